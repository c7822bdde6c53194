#pragma once
// Client of the clan web service (the web host's "/clan"): one instance at a time, one operation per request, on the
// request glue and the calls it shares with the crew's (service::Client): the fixed headers, after login the bearer
// token, and last the signed "X-Request-Id" (HttpCache). Replies go to the caller's callback unchanged; a refusal is
// a body with errorMessage and as a rule statusCode (404 on getClanData: the player is in no clan).
//
// Ids, amounts, names and search texts that go into a path are percent-encoded segments (see ServiceRequest.h):
// whatever the player types stays a search text and cannot reach another endpoint.
#include <memory>
#include <string>

#include "net/Http.h"
#include "net/ServiceClient.h"
#include "net/ServiceRequest.h"
#include "platform/net/http/HttpClient.h"
#include "platform/value/Value.h"

namespace dw {

class Clan : public service::OneInstance<Clan>, public service::Client {
 public:
  using Value = platform::Value;
  static constexpr std::string_view PATH = "/clan";

  static constexpr int64_t MANUAL_FINISH_FLOOR_MS = 7000;
  // Run-time clock value when the current manual battle started (set by the caller that gets `enemies`); 0 before.
  static inline int64_t manualStartedAt = 0;

  // Clan::instance() is the one client, made on first use; making a second one while one exists throws
  // "Cannot create double instance of clan".
  Clan();
  Clan(const Clan&) = delete;
  Clan& operator=(const Clan&) = delete;

  // The player and the clan.
  void getClanData(HttpCallback callback);
  void createClan(const std::string& name, HttpCallback callback);
  void renameClan(const std::string& name, HttpCallback callback);
  void setClanBanner(const Value& bannerId, HttpCallback callback);
  void setShowLogo(bool show, HttpCallback callback);
  void quitFromClan(HttpCallback callback);
  void disbandClan(HttpCallback callback);
  void swapMaster(HttpCallback callback);
  void updateAnnouncement(const std::string& text, HttpCallback callback);
  void upgradeBuilding(const Value& buildingId, HttpCallback callback);
  void increaseMaxMembers(HttpCallback callback);

  // Members and join requests.
  void getMembersInfo(HttpCallback callback);
  void kickMember(const Value& charId, HttpCallback callback);
  void promoteElder(const Value& charId, HttpCallback callback);
  void demoteElder(const Value& charId, HttpCallback callback);
  void inviteCharacter(const Value& charId, HttpCallback callback);
  void getClansForRequest(HttpCallback callback) { listOpen(std::move(callback)); }
  void searchClansForRequest(const std::string& query, HttpCallback callback) {
    searchOpen(query, std::move(callback));
  }
  void sendRequestToClan(const Value& clanId, HttpCallback callback) { requestToJoin(clanId, std::move(callback)); }

  // Clan battles.
  void getClansForBattle(HttpCallback callback);
  void searchClansForBattle(const std::string& query, HttpCallback callback);
  void getDefenders(HttpCallback callback);
  // code: a random text of 24 characters (service::randomText).
  void quickAttack(const Value& clanId, const std::string& code, HttpCallback callback);
  // recruits: the chosen teammates' character ids as integers.
  void startManualAttack(const Value& clanId, const Value& recruits, HttpCallback callback);
  // values: [encoded result (stats), attacked clan's id (id), battle code (code), check value (hash)]; won false
  // adds "won": false, won true sends no won field.
  void finishManualAttack(const Value& values, HttpCallback callback, bool won = true);
  // One turn of a manual attack that the service plays: the player's action (type, skillId, targetTeam,
  // targetSlot) for the battle's code and the turn number the service gave last.
  void turnManualAttack(const Value& battleCode, int32_t turnSeq, const Value& action, HttpCallback callback);

  // The check value of a manual attack's finish: MD5 of char id | session key | clan id | battle code.
  static std::string manualFinishHash(const Value& clanId, const Value& battleCode);
  // Milliseconds a won manual attack must still wait before its finish is sent (0: send at once).
  static int64_t manualFinishDelay();
  // Reports a manual attack's end: a lost battle at once with won false, a won one once MANUAL_FINISH_FLOOR_MS
  // have passed since manualStartedAt (through the runtime's timer). The request goes through the instance of
  // the moment it is sent.
  static void reportManualAttack(const Value& values, bool won, HttpCallback callback);

  // Life of the client.
  void delayDestroy(bool flag) { m_delayDestroy = flag; }
  // Unless delayed: drops the headers and the token, stops signing and forgets the instance (deleting this one
  // when instance() made it).
  void destroy();

  // Web host + "/clan".
  static std::string baseAddress();

 private:
  bool m_delayDestroy { false };
};

}  // namespace dw
