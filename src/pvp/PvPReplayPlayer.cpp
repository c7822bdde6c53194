/*
 * Turns a recorded battle into a checked Record and plays it back through a chain of timers.
 * replayUrl builds the address, download hands over the raw bytes and decode makes a Record of
 * them or refuses; the constructor takes a Record as given, with no checks of its own. Playback
 * waits for the battle client: onEmit answers its questions about fighters and starts the event
 * clock at its ready message. From then on one event timer at a time delivers through
 * PvPSocket::receive and sets the next. The player must be owned by a shared_ptr, since its timers
 * reach it through a weak pointer.
 */
#include "pvp/PvPReplayPlayer.h"

#include <cstdio>

#include "com/net/Deployment.h"
#include "com/net/Network.h"
#include "com/utils/DisplayNames.h"
#include "net/ContentAddress.h"
#include "net/Zlib.h"
#include "platform/log/Log.h"
#include "pvp/PvPEvents.h"

namespace dw {

namespace {

constexpr size_t EVENTS_MOST = 100000;
// In milliseconds, so the latest time accepted is 24 hours after the start (24 x 3600 x 1000).
constexpr Range EVENT_TIME { "event time", 0, 86'400'000 };

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Bytes are taken as unsigned: a negative char is no valid argument for isalnum, and %02X would
// print it with more than two digits. The buffer just fits the percent sign, two digits and the
// closing null; "a/b" becomes "a%2Fb".
std::string percentEncoded(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      char buffer[4];
      std::snprintf(buffer, sizeof buffer, "%%%02X", c);
      out += buffer;
    }
  }
  return out;
}

// Both header bytes, read as one big-endian number, must divide by 31: 0x78 0x9C is 30876 = 31 x
// 996. An HTML page, which starts with '<', already fails on the first byte.
bool zlibHeader(const std::string& body) {
  if (body.size() <= 2) return false;
  const auto b0 = static_cast<unsigned char>(body[0]), b1 = static_cast<unsigned char>(body[1]);
  return b0 == 0x78 && ((b0 << 8) | b1) % 31 == 0;
}

}  // namespace

std::optional<std::string> PvPReplayPlayer::replayUrl(std::string_view base, std::string_view battleId) {
  if (battleId.empty() || !(startsWith(base, "http://") || startsWith(base, "https://"))) return std::nullopt;
  // Replays come from the deployment's own hosts, whatever other address the PvP server names.
  if (!ContentAddress::onHost(base, Deployment::pvpHost()) && !ContentAddress::onHost(base, Deployment::webHost()))
    return std::nullopt;
  // No separator is added, so the base has to end where the file name begins.
  return std::string(base) + percentEncoded(battleId) + ".bin";
}

platform::HttpRequestId PvPReplayPlayer::download(const std::string& url, Bytes onBytes, Failed onFailed) {
  // This failure is reported before download returns, and 0 is the handle that cancelDownload
  // ignores.
  if (!(startsWith(url, "http://") || startsWith(url, "https://"))) {
    if (onFailed) onFailed();
    return 0;
  }
  return Network::http().get(url,
                             [onBytes = std::move(onBytes), onFailed = std::move(onFailed)](platform::HttpResponse& r) {
                               if (!r.ok() || !zlibHeader(r.body)) {
                                 if (onFailed) onFailed();
                                 return;
                               }
                               if (onBytes) onBytes(platform::Bytes(r.body.begin(), r.body.end()));
                             });
}

void PvPReplayPlayer::cancelDownload(platform::HttpRequestId handle) {
  if (handle) Network::http().cancel(handle);
}

Typed<PvPReplayPlayer::Record> PvPReplayPlayer::decode(platform::Bytes bytes, size_t limit) {
  const auto unreadable = Typed<Record>::refused(std::string(UNREADABLE));
  auto text = Zlib::decompress(bytes, limit);
  if (!text) return unreadable;
  const Value doc = platform::parseJson(*text);
  if (doc.is_discarded() || !doc.is_object()) return unreadable;
  const Value& v = platform::at(doc, "v");
  // The version is judged before the fields, so that a file of a later layout gets its own
  // message: v 2 gives NEWER_VERSION, v 1 is read on, v 0 or a text gives UNREADABLE.
  if (v.is_number() && v.get<double>() > 1) return Typed<Record>::refused(std::string(NEWER_VERSION));
  if (!(v.is_number() && v.get<double>() == 1)) return unreadable;
  const Value& events = platform::at(doc, "events");
  const Value& players = platform::at(doc, "players");
  if (!events.is_array() || events.size() > EVENTS_MOST || !players.is_object()) return unreadable;
  Figures f(doc);
  Record out;
  out.battleId = platform::getString(doc, "battleId");
  out.hostId = f.get("hostId", range::id);
  out.enemyId = f.get("enemyId", range::id);
  out.stage = platform::getString(doc, "stage");
  if (!f.ok()) return unreadable;
  // onEmit looks fighters up by the id as text, so both sides need a record under that key before
  // playback.
  for (int64_t id : { out.hostId, out.enemyId })
    if (!platform::at(players, std::to_string(id)).is_object()) return unreadable;
  out.players = players;
  for (const Value& e : events) {
    // One bad event refuses the whole file; none is skipped. The times need not rise, as playback
    // follows the order of the list.
    if (!e.is_array() || !platform::at(e, size_t(1)).is_string()) return unreadable;
    const int64_t at = f.of(platform::at(e, size_t(0)), "event time", EVENT_TIME);
    if (!f.ok()) return unreadable;
    out.events.push_back({ at, e[1].get<std::string>(), platform::at(e, size_t(2)) });
  }
  return out;
}

PvPReplayPlayer::PvPReplayPlayer(Record record) : m_record(std::move(record)) {}

PvPReplayPlayer::~PvPReplayPlayer() {
  if (auto* rt = platform::Runtime::current())
    for (platform::TimerId t : m_timers) rt->clearTimer(t);
}

void PvPReplayPlayer::later(int64_t ms, std::function<void()> f) {
  auto* rt = platform::Runtime::current();
  if (!rt) return;
  std::weak_ptr<PvPReplayPlayer> weak = weak_from_this();
  m_timers.push_back(rt->setTimeout(ms, [weak, f = std::move(f)] {
    auto self = weak.lock();
    // The locked pointer keeps the player alive while f runs, which lets f capture a plain this.
    if (self && !self->m_stopped) f();
  }));
}

void PvPReplayPlayer::onEmit(const std::string& event, const Value& payload) {
  if (m_stopped) return;
  if (event == pvp::event::GET_PLAYER_INFO) {
    // The answer comes as the server's would, after the ask, never inside it.
    const Value fighter = platform::at(m_record.players, platform::toString(platform::at(payload, "char_id")));
    later(0, [fighter] { PvPSocket::getInstance()->receive(pvp::event::GET_PLAYER_INFO, fighter); });
    return;
  }
  if (event == pvp::event::READY_TO_FIGHT || event == pvp::event::SPECTATOR_READY) start();
  // Every other battle emit of the client has no one to reach during a replay.
}

void PvPReplayPlayer::start() {
  // A second ready message must not reset the clock or start a second chain of timers.
  if (m_started) return;
  m_started = true;
  m_startedAt = platform::Runtime::current() ? platform::Runtime::current()->now() : 0;
  scheduleNext();
}

void PvPReplayPlayer::scheduleNext() {
  if (m_stopped || m_next >= m_record.events.size()) return;
  const auto* rt = platform::Runtime::current();
  const int64_t elapsed = rt ? rt->now() - m_startedAt : 0;
  // Waits count from the start, not from the previous event, so delays don't add up: for an event
  // at 5000 the wait is 20 at 4980 ms elapsed and 0 at 5030.
  const int64_t wait = std::max<int64_t>(0, m_record.events[m_next].at - elapsed);
  later(wait, [this] {
    // m_next moves on before the delivery, so delivered() already counts this event for its
    // subscribers. If one of them stops the player, scheduleNext sees m_stopped and sets no
    // further timer.
    const Record::Event& e = m_record.events[m_next++];
    PvPSocket::getInstance()->receive(e.name, e.payload);
    scheduleNext();
  });
}

void PvPReplayPlayer::stop() {
  // Nothing resets this flag, so a stopped player stays stopped and another playback takes a new
  // player.
  m_stopped = true;
  if (auto* rt = platform::Runtime::current())
    for (platform::TimerId t : m_timers) rt->clearTimer(t);
  m_timers.clear();
}

}  // namespace dw
