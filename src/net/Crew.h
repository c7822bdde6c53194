#pragma once
// Client of the crew web service (the web host's "/crew") and keeper of the crew-war state that the crew screens
// share while the player is in the crew area: the war's phase, the phase-1 battle in progress, the choice to skip
// battle animations, the phase rewards and the open crew screens. One instance at a time, on the request glue and the
// calls it shares with the clan's (service::Client); every request is a POST with a JSON body, the fixed headers and
// after login the bearer token (no "X-Request-Id"). A refusal is a body
// with errorMessage and as a rule code (404 on getCrewData: in no crew; 402 no stamina; 406 castle already held;
// 429 too many requests) or statusCode.
//
// Ids, amounts, names and search texts that go into a path are percent-encoded segments (see ServiceRequest.h).
#include <map>
#include <memory>
#include <string>

#include "net/Http.h"
#include "net/ServiceClient.h"
#include "net/ServiceRequest.h"
#include "platform/net/http/HttpClient.h"
#include "platform/value/Value.h"

namespace dw {

// A screen the crew client can close when the player leaves the crew area.
class CrewScreen {
 public:
  virtual ~CrewScreen() = default;
  virtual void destroy() = 0;
};

class Crew : public service::OneInstance<Crew>, public service::Client {
 public:
  using Value = platform::Value;
  static constexpr std::string_view PATH = "/crew";

  // Crew::instance() is the one client, made on first use; making a second one while one exists throws
  // "Cannot create double instance of crew".
  Crew();
  Crew(const Crew&) = delete;
  Crew& operator=(const Crew&) = delete;

  // Season.
  void getTokenPool(HttpCallback callback);
  void getLastSeasonRewards(HttpCallback callback);

  // The player and the crew.
  void getCrewData(HttpCallback callback);
  void createCrew(const std::string& name, HttpCallback callback);
  void renameCrew(const std::string& name, HttpCallback callback);
  void quitFromCrew(HttpCallback callback);
  void changeCrewMaster(const Value& charId, HttpCallback callback);
  void updateAnnouncement(const std::string& text, HttpCallback callback);
  void upgradeBuilding(const Value& buildingId, HttpCallback callback);
  void increaseMaxMembers(HttpCallback callback);

  // Members and join requests.
  void getMembersInfo(HttpCallback callback);
  void kickMember(const Value& charId, HttpCallback callback);
  void promoteElder(const Value& charId, HttpCallback callback);
  void inviteCharacter(const Value& charId, HttpCallback callback);
  void getCrewsForRequest(HttpCallback callback) { listOpen(std::move(callback)); }
  void searchCrewsForRequest(const std::string& query, HttpCallback callback) {
    searchOpen(query, std::move(callback));
  }
  void sendRequestToCrew(const Value& crewId, HttpCallback callback) { requestToJoin(crewId, std::move(callback)); }

  // Crew war.
  // castleId 0: the list of castles ("/battle/castles/"); otherwise that castle, as a whole number.
  void getCastles(HttpCallback callback, const Value& castleId = 0);
  void getCrewRanks(const Value& castleNumber, HttpCallback callback);
  void getDefenders(const Value& castleId, HttpCallback callback);
  void getAttackers(HttpCallback callback);
  void switchRole(const Value& castleId, HttpCallback callback);
  void getRecoverLifeBar(const Value& castleId, const Value& body, HttpCallback callback);
  void recoverCastle(const Value& castleId, const Value& body, HttpCallback callback);
  // "/battle/phase" + phase + "/start" and "/finish".
  void startBattle(const Value& body, HttpCallback callback);
  void finishBattle(const Value& body, HttpCallback callback);
  void getCrewsForBattle(HttpCallback callback);
  void searchCrewsForBattle(const std::string& query, HttpCallback callback);
  void getMiniGame(HttpCallback callback);
  void startMiniGame(HttpCallback callback);
  void finishMiniGame(const Value& body, HttpCallback callback);
  // what: 1 more time, 2 a heart.
  void buyMiniGame(const Value& what, HttpCallback callback);

  // The bodies the service expects from the callers, with their check values `h` (MD5 of the named fields joined
  // by "|", the character id from the player record). Times are passed in: whole seconds or ms as named.
  static Value recoveryBody(int64_t seconds);
  // lastRecovery: the `n` of the latest "/recovery" reply.
  static Value recoverBody(int r, int64_t seconds, const Value& lastRecovery);
  // b: a random text of 22 characters; castle: its number, 1-based; teammates: character ids; boss: the boss id.
  static Value phase1StartBody(const std::string& b, const Value& castle, int64_t ms, const Value& teammates,
                               const Value& boss);
  // b: a random text of 24 characters.
  static Value phase2StartBody(const Value& castleId, const std::string& b, int64_t seconds);
  // From the kept battleData: b, c, t; s the encoded result; f the accepted teammates' unit ids ("char_" + id).
  Value phase1FinishBody(const Value& encodedResult, const Value& acceptedTeammates) const;
  // From the mini-game's start reply: c, t; r the result; n the time in ms.
  static Value miniGameFinishBody(const Value& startReply, const Value& result, int64_t ms);

  // Crew-war state.
  void setPhase(int phase) { m_phase = phase; }
  int getPhase() const { return m_phase; }
  void setBattleData(const Value& reply) { m_battleData = reply; }
  const Value& getBattleData() const { return m_battleData; }
  void setSkipAnimation(bool flag) { m_isSkipAnimation = flag; }
  bool getSkipAnimation() const { return m_isSkipAnimation; }
  void setRewardData(const Value& rewards) { m_rewardData = rewards; }
  const Value& getRewardData() const { return m_rewardData; }

  // Registry of open crew screens (held weakly: the screen host owns them).
  void addUI(const std::string& key, std::weak_ptr<CrewScreen> screen);
  // Calls the registered screen's destroy (a failure in it is ignored); the screen stays registered.
  void removeUI(const std::string& key);

  // Life of the client.
  void delayDestroy(bool flag) { m_delayDestroy = flag; }
  // Unless delayed: closes every registered screen, drops the battle data, the registry and the headers (and the
  // token), and forgets the instance (deleting this one when instance() made it). A screen's own destroy may call
  // it again; that inner call leaves the tear-down to the outer one.
  void destroy();

  // Web host + "/crew".
  static std::string baseAddress();

 private:
  int m_phase { 0 };
  Value m_battleData;
  bool m_isSkipAnimation { false };
  Value m_rewardData = Value::object();
  std::map<std::string, std::weak_ptr<CrewScreen>> m_ui;
  bool m_delayDestroy { false };
  bool m_destroying { false };
};

}  // namespace dw
