/*
 * Builds the path and JSON body of the crew calls and passes them, with the caller's callback, to
 * the shared post. The recovery, battle and mini-game calls take a finished body, which the
 * builders further down make, in most cases with a check value. State links some steps: setPhase
 * decides the address startBattle and finishBattle use, and the reply kept by setBattleData
 * supplies fields of phase1FinishBody. Screens register under a key, and destroy closes them
 * before it drops the battle data and lets go of the instance.
 */
#include "net/Crew.h"

#include <vector>

#include "Storage/Character.h"
#include "com/net/Deployment.h"
#include "platform/log/Log.h"

namespace dw {

using Value = platform::Value;

// OneInstance is the first base, so it is constructed before Client: a second crew is refused
// before any client set-up for it begins.
Crew::Crew() : OneInstance("Cannot create double instance of crew"), Client({ .path = PATH, .name = "crew" }) {}

std::string Crew::baseAddress() { return Deployment::webAddress(PATH); }

// --- season ----------------------------------------------------------------------------------------------------------

void Crew::getTokenPool(HttpCallback callback) { post({ "/season/pool" }, empty(), std::move(callback)); }
void Crew::getLastSeasonRewards(HttpCallback callback) { post({ "/season/previous" }, empty(), std::move(callback)); }

// --- the player and the crew ---------------------------------------------------------------------------------------

void Crew::getCrewData(HttpCallback callback) { post({ "/player/crew" }, empty(), std::move(callback)); }

void Crew::createCrew(const std::string& name, HttpCallback callback) {
  // The name travels in the JSON body, so it needs no path encoding; seg is for values that become
  // part of the path.
  post({ "/create" }, { { "name", name } }, std::move(callback));
}

void Crew::renameCrew(const std::string& name, HttpCallback callback) {
  post({ "/rename" }, { { "name", name } }, std::move(callback));
}

void Crew::quitFromCrew(HttpCallback callback) { post({ "/player/quit" }, empty(), std::move(callback)); }

void Crew::changeCrewMaster(const Value& charId, HttpCallback callback) {
  // seg encodes the id as one path segment, so id 42 gives "/player/switch-master/42" and a slash
  // inside an id cannot add another path step.
  post({ "/player/switch-master/", seg(charId) }, empty(), std::move(callback));
}

void Crew::updateAnnouncement(const std::string& text, HttpCallback callback) {
  post({ "/announcements" }, { { "announcement", text } }, std::move(callback));
}

void Crew::upgradeBuilding(const Value& buildingId, HttpCallback callback) {
  post({ "/upgrade/building/", seg(buildingId) }, empty(), std::move(callback));
}

void Crew::increaseMaxMembers(HttpCallback callback) { post({ "/upgrade/max-members" }, empty(), std::move(callback)); }

// --- members and join requests -------------------------------------------------------------------------------------

void Crew::getMembersInfo(HttpCallback callback) { post({ "/player/crew/members" }, empty(), std::move(callback)); }

void Crew::kickMember(const Value& charId, HttpCallback callback) {
  post({ "/player/kick/", seg(charId) }, empty(), std::move(callback));
}

void Crew::promoteElder(const Value& charId, HttpCallback callback) {
  post({ "/player/promote-elder/", seg(charId) }, empty(), std::move(callback));
}

void Crew::inviteCharacter(const Value& charId, HttpCallback callback) {
  // The id sits in the middle of the path here: 42 gives "/request/42/invite".
  post({ "/request/", seg(charId), "/invite" }, empty(), std::move(callback));
}

// --- crew war ------------------------------------------------------------------------------------------------------

void Crew::getCastles(HttpCallback callback, const Value& castleId) {
  // The argument is made a whole number first, and that number both picks the branch and goes into
  // the path. Whatever toInt turns into 0 therefore asks for the whole list, while 3 asks for
  // "/battle/castles/3".
  const int32_t id = platform::toInt(castleId);
  if (id == 0) {
    // The list's address keeps its closing slash. The callback is moved in just one of the two
    // branches, so it is still whole when post takes it.
    post({ "/battle/castles/" }, empty(), std::move(callback));
  } else {
    post({ "/battle/castles/", seg(id) }, empty(), std::move(callback));
  }
}

void Crew::getCrewRanks(const Value& castleNumber, HttpCallback callback) {
  post({ "/battle/castles/", seg(castleNumber), "/ranks" }, empty(), std::move(callback));
}

void Crew::getDefenders(const Value& castleId, HttpCallback callback) {
  post({ "/battle/castles/", seg(castleId), "/defenders" }, empty(), std::move(callback));
}

void Crew::getAttackers(HttpCallback callback) { post({ "/battle/attackers" }, empty(), std::move(callback)); }

void Crew::switchRole(const Value& castleId, HttpCallback callback) {
  // The service expects the JSON text of an empty string here, not an empty object.
  post({ "/battle/role/switch/", seg(castleId) }, Value(""), std::move(callback));
}

void Crew::getRecoverLifeBar(const Value& castleId, const Value& body, HttpCallback callback) {
  // Asks for the recovery state with a body from recoveryBody. The `n` of this reply goes into
  // recoverBody, so this call has to come before recoverCastle.
  post({ "/battle/castles/", seg(castleId), "/recovery" }, body, std::move(callback));
}

void Crew::recoverCastle(const Value& castleId, const Value& body, HttpCallback callback) {
  post({ "/battle/castles/", seg(castleId), "/recover" }, body, std::move(callback));
}

// The phase is read from m_phase at the time of the call: after setPhase(2) the path is
// "/battle/phase2/start", and without any setPhase it is "/battle/phase0/start".
void Crew::startBattle(const Value& body, HttpCallback callback) {
  const std::string path = "/battle/phase" + std::to_string(m_phase) + "/start";
  // The path is handed over as a bare character pointer, so the string is a named local that lives
  // until post returns.
  post({ path.c_str() }, body, std::move(callback));
}

// Reads m_phase afresh and does not remember what startBattle used. The phase must stay unchanged
// between the two calls, or the finish goes to another phase's address.
void Crew::finishBattle(const Value& body, HttpCallback callback) {
  const std::string path = "/battle/phase" + std::to_string(m_phase) + "/finish";
  post({ path.c_str() }, body, std::move(callback));
}

void Crew::getCrewsForBattle(HttpCallback callback) { post({ "/battle/opponents" }, empty(), std::move(callback)); }

void Crew::searchCrewsForBattle(const std::string& query, HttpCallback callback) {
  // The search text is a path segment too, so blanks and slashes typed by the player stay inside
  // it.
  post({ "/battle/opponents/", seg(query) }, empty(), std::move(callback));
}

void Crew::getMiniGame(HttpCallback callback) { post({ "/player/minigame" }, empty(), std::move(callback)); }
void Crew::startMiniGame(HttpCallback callback) { post({ "/player/minigame/start" }, empty(), std::move(callback)); }

void Crew::finishMiniGame(const Value& body, HttpCallback callback) {
  post({ "/player/minigame/finish" }, body, std::move(callback));
}

void Crew::buyMiniGame(const Value& what, HttpCallback callback) {
  post({ "/player/minigame/buy/", seg(what) }, empty(), std::move(callback));
}

// --- bodies with check values --------------------------------------------------------------------------------------

Value Crew::recoveryBody(int64_t seconds) { return { { "t", seconds } }; }

// The check value joins character id, r, seconds and lastRecovery in that order: id 7, r 2, 100
// seconds and lastRecovery 5 give "7|2|100|5" before hashing. lastRecovery is not a field of the
// body; it goes in only through `h`.
Value Crew::recoverBody(int r, int64_t seconds, const Value& lastRecovery) {
  return { { "r", r },
           { "t", seconds },
           { "h", service::checkValue({ Character::char_id, r, seconds, lastRecovery }) } };
}

// The check value takes character id, b, ms, castle, boss. That is not the order of the body's
// fields, and the teammates in `f` take no part in it. Reordering the list changes `h` even when
// the body stays the same.
Value Crew::phase1StartBody(const std::string& b, const Value& castle, int64_t ms, const Value& teammates,
                            const Value& boss) {
  return { { "b", b },    { "c", castle },
           { "t", ms },   { "f", teammates },
           { "e", boss }, { "h", service::checkValue({ Character::char_id, b, ms, castle, boss }) } };
}

// The castle is the first field of the body but the last part of the check value, after the
// seconds.
Value Crew::phase2StartBody(const Value& castleId, const std::string& b, int64_t seconds) {
  return { { "c", castleId },
           { "b", b },
           { "t", seconds },
           { "h", service::checkValue({ Character::char_id, b, seconds, castleId }) } };
}

// Takes b, c and t from m_battleData, so setBattleData must have stored the battle's start reply
// first, and destroy must not have run since. In the check value t stands before c.
Value Crew::phase1FinishBody(const Value& encodedResult, const Value& acceptedTeammates) const {
  const Value& b = platform::at(m_battleData, "b");
  const Value& c = platform::at(m_battleData, "c");
  const Value& t = platform::at(m_battleData, "t");
  // Starts as an array so that `f` is sent as [] when nobody was accepted or the argument is no
  // array. Ids 3 and 8 become "char_3" and "char_8".
  Value units = Value::array();
  if (acceptedTeammates.is_array()) {
    for (const Value& id : acceptedTeammates) units.push_back("char_" + platform::toString(id));
  }
  return { { "b", b },     { "c", c },
           { "t", t },     { "s", encodedResult },
           { "f", units }, { "h", service::checkValue({ Character::char_id, b, t, c, encodedResult }) } };
}

// Unlike the battle bodies, this check value leaves out the character id: it joins c, t, result
// and ms. c and t are passed on just as the start reply gave them.
Value Crew::miniGameFinishBody(const Value& startReply, const Value& result, int64_t ms) {
  const Value& c = platform::at(startReply, "c");
  const Value& t = platform::at(startReply, "t");
  return { { "c", c }, { "t", t }, { "r", result }, { "n", ms }, { "h", service::checkValue({ c, t, result, ms }) } };
}

// --- screens and life of the client --------------------------------------------------------------------------------

void Crew::addUI(const std::string& key, std::weak_ptr<CrewScreen> screen) { m_ui[key] = std::move(screen); }

// An unknown key, or a screen that is already gone, is passed over without a log entry. The entry
// itself stays in m_ui, so destroy can clear the map in one go.
void Crew::removeUI(const std::string& key) {
  auto found = m_ui.find(key);
  if (found == m_ui.end()) return;
  // The locked pointer keeps the screen alive until its destroy has returned, even if its owner
  // lets go of it meanwhile.
  std::shared_ptr<CrewScreen> screen = found->second.lock();
  if (!screen) return;
  // Exceptions stop here, so one failing screen cannot keep destroy from closing the others and
  // finishing the tear-down.
  try {
    screen->destroy();
  } catch (const std::exception& e) {
    platform::Log::warning("crew: closing screen " + key + " failed: " + e.what());
  } catch (...) { platform::Log::warning("crew: closing screen " + key + " failed"); }
}

void Crew::destroy() {
  // While the delay flag is set the call does nothing and is not remembered: after
  // delayDestroy(false) somebody has to call destroy again. m_destroying turns back a nested call
  // from a screen that is being closed.
  if (m_delayDestroy || m_destroying) return;
  m_destroying = true;
  // The keys are copied first because a screen's destroy may call back and change m_ui, which
  // would upset a loop running over the map itself.
  std::vector<std::string> keys;
  for (const auto& [key, screen] : m_ui) keys.push_back(key);
  for (const std::string& key : keys) removeUI(key);
  // Dropped only after the screens are closed, so a closing screen can still read the battle data.
  m_battleData = nullptr;
  m_ui.clear();
  dropHeaders();
  forget();  // deletes this when instance() made it: nothing may follow
}

}  // namespace dw
