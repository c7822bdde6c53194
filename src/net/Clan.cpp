/*
 * Turns each clan operation into path pieces and a body, and hands both with the caller's callback
 * to the post of the shared service client. Ids and search texts in a path go through seg, while
 * fixed pieces are written as they are. A manual attack needs its calls in order: the start, the
 * recording of manualStartedAt, then reportManualAttack, which may hold back a win before
 * finishManualAttack sends it. The static helpers fetch the client through instance() when they
 * send, so they hold no pointer to it.
 */
#include "net/Clan.h"

#include "Storage/Character.h"
#include "com/net/Deployment.h"
#include "com/net/Network.h"
#include "platform/runtime/Runtime.h"

namespace dw {

using Value = platform::Value;

// OneInstance is the first base in the class, so its refusal of a second client comes before the
// Client base is built.
Clan::Clan()
    : OneInstance("Cannot create double instance of clan"), Client({ .path = PATH, .name = "clan", .signs = true }) {}

std::string Clan::baseAddress() { return Deployment::webAddress(PATH); }

// --- the player and the clan ---------------------------------------------------------------------------------------

void Clan::getClanData(HttpCallback callback) { post({ "/player/clan" }, empty(), std::move(callback)); }

void Clan::createClan(const std::string& name, HttpCallback callback) {
  post({ "/create" }, { { "name", name } }, std::move(callback));
}

void Clan::renameClan(const std::string& name, HttpCallback callback) {
  post({ "/rename" }, { { "name", name } }, std::move(callback));
}

void Clan::setClanBanner(const Value& bannerId, HttpCallback callback) {
  post({ "/set-banner" }, { { "banner", bannerId } }, std::move(callback));
}

void Clan::setShowLogo(bool show, HttpCallback callback) {
  // The flag travels as the number 1 or 0, unlike demote and won, which are sent as booleans.
  post({ "/player/show-logo" }, { { "show", show ? 1 : 0 } }, std::move(callback));
}

void Clan::quitFromClan(HttpCallback callback) { post({ "/player/quit" }, empty(), std::move(callback)); }
void Clan::disbandClan(HttpCallback callback) { post({ "/player/disband" }, empty(), std::move(callback)); }
void Clan::swapMaster(HttpCallback callback) { post({ "/swap-master" }, empty(), std::move(callback)); }

void Clan::updateAnnouncement(const std::string& text, HttpCallback callback) {
  post({ "/announcement/save" }, { { "announcement", text } }, std::move(callback));
}

void Clan::upgradeBuilding(const Value& buildingId, HttpCallback callback) {
  post({ "/upgrade-building/", seg(buildingId) }, empty(), std::move(callback));
}

void Clan::increaseMaxMembers(HttpCallback callback) {
  post({ "/member/increase-max-members" }, empty(), std::move(callback));
}

// --- members and join requests -------------------------------------------------------------------------------------

void Clan::getMembersInfo(HttpCallback callback) { post({ "/player/clan-members" }, empty(), std::move(callback)); }

void Clan::kickMember(const Value& charId, HttpCallback callback) {
  post({ "/member/", seg(charId), "/kick" }, empty(), std::move(callback));
}

void Clan::promoteElder(const Value& charId, HttpCallback callback) {
  post({ "/member/", seg(charId), "/promote-elder" }, empty(), std::move(callback));
}

void Clan::demoteElder(const Value& charId, HttpCallback callback) {
  // The path is the one promoteElder uses, and only the demote field tells the two requests apart.
  // Without it this call would ask for a promotion.
  post({ "/member/", seg(charId), "/promote-elder" }, { { "demote", true } }, std::move(callback));
}

void Clan::inviteCharacter(const Value& charId, HttpCallback callback) {
  post({ "/invite-character/", seg(charId) }, empty(), std::move(callback));
}

// --- clan battles --------------------------------------------------------------------------------------------------

void Clan::getClansForBattle(HttpCallback callback) { post({ "/battle/opponents" }, empty(), std::move(callback)); }

void Clan::searchClansForBattle(const std::string& query, HttpCallback callback) {
  post({ "/battle/opponents/", seg(query) }, empty(), std::move(callback));
}

void Clan::getDefenders(HttpCallback callback) { post({ "/battle/defenders" }, empty(), std::move(callback)); }

void Clan::quickAttack(const Value& clanId, const std::string& code, HttpCallback callback) {
  post({ "/battle/quick/", seg(clanId) }, { { "code", code } }, std::move(callback));
}

void Clan::startManualAttack(const Value& clanId, const Value& recruits, HttpCallback callback) {
  post({ "/battle/manual/start/", seg(clanId) }, { { "recruits", recruits } }, std::move(callback));
}

void Clan::finishManualAttack(const Value& values, HttpCallback callback, bool won) {
  // The array is read by position, and its order is not the body's: index 1 gives id and index 0
  // gives stats. A caller that builds values must keep that order.
  Value body = {
    { "id", platform::at(values, 1) },
    { "stats", platform::at(values, 0) },
    { "code", platform::at(values, 2) },
    { "hash", platform::at(values, 3) },
  };
  if (!won) body["won"] = false;
  post({ "/battle/manual/finish" }, body, std::move(callback));
}

void Clan::turnManualAttack(const Value& battleCode, int32_t turnSeq, const Value& action, HttpCallback callback) {
  post({ "/battle/manual/turn" }, { { "code", battleCode }, { "turnSeq", turnSeq }, { "action", action } },
       std::move(callback));
}

std::string Clan::manualFinishHash(const Value& clanId, const Value& battleCode) {
  // The character id and session key are read at the time of the call, so a check value made
  // before a new login still carries the old key.
  return service::checkValue({ Character::char_id, Character::sessionkey, clanId, battleCode });
}

int64_t Clan::manualFinishDelay() {
  // With no start recorded there is nothing to measure from, so the finish need not wait.
  if (manualStartedAt <= 0) return 0;
  // A battle started at 10000 and finished at 12500 has used 2500 of the 7000 ms, which leaves
  // 4500. At 18000 the difference is -1000, which is returned as 0.
  const int64_t wait = MANUAL_FINISH_FLOOR_MS - (Network::now() - manualStartedAt);
  return wait > 0 ? wait : 0;
}

void Clan::reportManualAttack(const Value& values, bool won, HttpCallback callback) {
  const int64_t wait = won ? manualFinishDelay() : 0;
  platform::Runtime* runtime = platform::Runtime::current();
  // Without a current runtime there is no timer to wait on, so even a win inside the floor is sent
  // at once.
  if (wait <= 0 || !runtime) {
    instance().finishManualAttack(values, std::move(callback), won);
    return;
  }
  // The closure owns its copy of values, because the caller's reference may be gone when the timer
  // fires, and it is mutable so that the callback can be moved out. Passing true is right here: a
  // loss has a wait of 0 and has already returned above.
  runtime->setTimeout(wait, [values, callback = std::move(callback)]() mutable {
    instance().finishManualAttack(values, std::move(callback), true);
  });
}

// --- life of the client --------------------------------------------------------------------------------------------

void Clan::destroy() {
  // The flag is not cleared here and the skipped call is not remembered. After delayDestroy(false)
  // the caller has to call destroy again.
  if (m_delayDestroy) return;
  dropHeaders();
  forget();  // deletes this when instance() made it: nothing may follow
}

}  // namespace dw
