#pragma once
// A recorded PvP battle played back through the one PvP connection: set on the connection (PvPSocket::setReplay), it
// answers the battle client's own asks itself ("Battle.getPlayerInfo" with the recorded fighter, "Battle.readyToFight"
// and "Battle.spectator.ready" start the playback) and feeds the recorded server events to the battle's
// subscribers through the connection's local delivery, each at its recorded time after the playback started. Nothing
// of the battle reaches the server while it plays.
//
// A replay file is the zlib stream of one JSON record {v, battleId, hostId, enemyId, stage, players, events}: players
// by character id, events a list of [time in ms, event name, payload]. The address is the server's replay base, the
// battle id (percent-encoded) and ".bin", over http or https only; the inflated size is bounded by Zlib's limit.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com/amf/Reply.h"
#include "net/Zlib.h"
#include "platform/core/Bytes.h"
#include "platform/net/http/HttpClient.h"
#include "platform/runtime/Runtime.h"
#include "platform/value/Value.h"
#include "pvp/PvPSocket.h"

namespace dw {

class PvPReplayPlayer : public PvPSocket::Replay, public std::enable_shared_from_this<PvPReplayPlayer> {
 public:
  static constexpr std::string_view NEWER_VERSION = "This replay needs a newer version of the game.";
  static constexpr std::string_view UNREADABLE = "This replay could not be read.";

  struct Record {
    std::string battleId;
    int64_t hostId { 0 }, enemyId { 0 };
    std::string stage;
    platform::Value players;  // character id (text) -> fighter record
    struct Event {
      int64_t at { 0 };
      std::string name;
      platform::Value payload;
    };
    std::vector<Event> events;
  };

  // The address of a battle's replay, or none when the base is no http or https address on the PvP host or the
  // web host, or the id is empty.
  static std::optional<std::string> replayUrl(std::string_view base, std::string_view battleId);

  using Bytes = std::function<void(platform::Bytes bytes)>;
  using Failed = std::function<void()>;
  // Downloads a replay; exactly one of the two is called, the bytes only when they begin with a zlib header.
  static platform::HttpRequestId download(const std::string& url, Bytes onBytes, Failed onFailed);
  static void cancelDownload(platform::HttpRequestId handle);
  // Inflates (at most limit bytes) and reads a replay file; the refusal is NEWER_VERSION or UNREADABLE.
  static Typed<Record> decode(platform::Bytes bytes, size_t limit = Zlib::DEFAULT_LIMIT);

  explicit PvPReplayPlayer(Record record);
  ~PvPReplayPlayer() override;

  const Record& record() const { return m_record; }
  void onEmit(const std::string& event, const platform::Value& payload) override;
  void stop() override;
  bool playing() const { return m_started && !m_stopped; }
  bool stopped() const { return m_stopped; }
  // The recorded events delivered so far.
  size_t delivered() const { return m_next; }

 private:
  void start();
  void scheduleNext();
  void later(int64_t ms, std::function<void()> f);

  Record m_record;
  bool m_started { false }, m_stopped { false };
  size_t m_next { 0 };
  int64_t m_startedAt { 0 };
  std::vector<platform::TimerId> m_timers;
};

}  // namespace dw
