/*
 * Runs the lobby's room screen, from entering a room until the battle starts or the player leaves.
 * activate reads the room from the lobby, resets the art and sets up the host's or the guest's
 * side; the opponent's card follows later through askInfo and infoReply, and socket events drive
 * the rest. Slot A is the host's and slot B the guest's on both screens. Matchmaking, custom and
 * tournament rooms share this code and differ in which buttons, marks and timers they use.
 * deactivate clears m_lobby and raises m_visit, and the asynchronous handlers check one or both
 * before they touch the screen.
 */
#include "pvp/BattleRoom.h"

#include <cmath>

#include "Managers/AmfManager.h"
#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/log/Log.h"
#include "pvp/PvP.h"
#include "pvp/PvPWardrobe.h"
#include "pvp/SkillSelection.h"
#include "pvp/StageBackground.h"
#include "pvp/battle/CharacterManager.h"
#include "shell/main.h"

namespace dw {

using platform::SocketIoEvent;
using platform::display::KeyboardEvent;

namespace {

// activate hides and resets all six places; slotPath leads only to teamA_0 and teamB_0, the two
// that are filled.
constexpr const char* SLOTS[] = { "teamA_0", "teamA_1", "teamA_2", "teamB_0", "teamB_1", "teamB_2" };
// The holders emptyBody clears. The list in dressBody that stops animations is separate and leaves
// out head.face, so a new holder has to be considered in both.
constexpr const char* WORN[] = { "weapon", "back", "skirt", "head.hair", "head.face", "back_hair" };
// 0 means no element: drawCard hides the second or third badge for it.
constexpr Range ELEMENT { "element", 0, 10 };
constexpr Range RANK { "rank", 0, 100 };

std::string yesNo(bool v) { return v ? "Yes" : "No"; }

// The player's own gear, the room gear a custom room starts from.
Value startingGear() {
  // updateOwnOutfit reads weapon, back_item, set and hair from this value by these key names, so a
  // renamed key would silently fall back to the character's own item.
  return Value { { "weapon", Character::character_weapon }, { "back_item", Character::character_back_item },
                 { "set", Character::character_set },       { "accessory", Character::character_accessory },
                 { "hair", Character::character_hair },     { "pet", Character::character_pet_id },
                 { "pet_swf", Character::character_pet } };
}

// A figure of the fighter info, "" when missing.
std::string shownText(const Value& v) { return v.is_null() ? "" : platform::toString(v); }

}  // namespace

BattleRoom::BattleRoom(Screen& lobby, std::shared_ptr<DisplayObjectContainer> art)
    : View(lobby), m_art(std::move(art)) {
  if (m_art) m_art->setVisible(false);
}

// Called here and not left to a base destructor, where a virtual call would no longer reach this
// class's teardown.
BattleRoom::~BattleRoom() { destroy(); }

// Null when there is no art or the path leads nowhere, so callers test the result or cast it and
// test that.
DisplayObjectPtr BattleRoom::at(std::string_view path) const { return m_art ? m_art->getChildByPath(path) : nullptr; }

// slotPath(false, "readyMC") gives "teamB_0.readyMC"; an empty part gives the slot itself.
std::string BattleRoom::slotPath(bool hostSlot, std::string_view part) const {
  std::string path = hostSlot ? "teamA_0" : "teamB_0";
  if (!part.empty()) path += "." + std::string(part);
  return path;
}

// A state below 0 hides the mark, 0 shows frame 1 (not ready) and anything above shows frame 2
// (ready).
void BattleRoom::setMark(bool hostSlot, int state) {
  auto mark = std::dynamic_pointer_cast<MovieClip>(at(slotPath(hostSlot, "readyMC")));
  if (!mark) return;
  mark->setVisible(state >= 0);
  if (state >= 0) mark->gotoAndStop(state > 0 ? 2 : 1);
}

bool BattleRoom::matchmaking() const { return m_lobby && m_lobby->isMatchMaking(); }

// The words for slot B. Matchmaking counts as ready from the start; a custom room begins as not
// ready, and enemyReady changes the text later.
std::string_view BattleRoom::guestWords() const {
  // In a tournament the host's opponent may be ready before its info comes: the words stay with the mark.
  return matchmaking() || (tournament() && m_room.host && m_opponentReady) ? READY : NOT_READY;
}
// Matchmaking wins over the room's own custom flag. With m_lobby cleared matchmaking() is false,
// so this then rests on the flag alone.
bool BattleRoom::custom() const { return m_room.custom && !matchmaking(); }

// --- activation ----------------------------------------------------------------------------------------------------

void BattleRoom::activate() {
  // The lobby must be set before this call. Room info that does not read leaves the panel closed
  // and m_room as it was.
  if (!m_lobby || !m_art) return;
  const Typed<pvp::Room> room = pvp::readRoom(m_lobby->roomInfo());
  if (!room) return;
  m_room = *room;
  // askInfo and loadBackground carry this number with their requests, and an answer holding an
  // older one is dropped. Without it, a slow reply for the last room could fill this one.
  ++m_visit;
  m_art->setVisible(true);
  m_opponentGear.reset();
  m_opponentSets.reset();
  m_opponentGender = -1;
  m_count = 0;
  auto socket = PvPSocket::getInstance();
  // The opponent's gear can arrive before its info. It is then only collected in m_opponentGear,
  // and the body is dressed when infoReply brings the sets; later gear events merge into what is
  // there and dress it again at once.
  m_gearListener = socket->on(pvp::event::ROOM_OPPONENT_GEAR, guard([this](const SocketIoEvent& e) {
                                const Value& gear = platform::at(e.arg(0), "gear");
                                if (!m_lobby || !gear.is_object()) return;
                                if (!m_opponentGear) m_opponentGear = Value::object();
                                mergeGear(*m_opponentGear, gear);
                                if (m_opponentSets && !Character::is_stickman) dressOpponent();
                              }));

  // The common set-up.
  socket->emit(pvp::event::ROOM_SKILLS_LIST);
  show("btn_close", !matchmaking());
  setText("roomInfoMC.roomId", m_room.room_id);
  setText("roomInfoMC.roomPassword", m_room.password ? *m_room.password : "-");
  setText("roomInfoMC.battle_mode", m_room.mode ? *m_room.mode : "1 VS 1");
  setText("roomInfoMC.allow_scrolls", yesNo(m_room.allow_scrolls));
  setText("roomInfoMC.allow_spectators", yesNo(m_room.allow_spectators));
  show("roomInfoMC.btn_start", false);
  show("roomInfoMC.btn_ready", false);
  if (auto details = at("roomInfoMC.btn_roomDetail")) {
    details->setX(DETAILS_X);
    details->setY(DETAILS_Y);
    details->setScaleX(DETAILS_SCALE);
    details->setScaleY(DETAILS_SCALE);
  }
  if (auto line = at("roomInfoMC.startCountdown")) {
    // The line's place in the art is remembered once, because startTournament moves it level with
    // the invite button. Restoring it here keeps that shift out of the next room.
    if (!m_countdownY) m_countdownY = line->y();
    line->setY(*m_countdownY);
    line->setVisible(matchmaking());
  }
  setText("roomInfoMC.startCountdown", STARTING);
  for (const char* slot : SLOTS) {
    if (auto mark = at(std::string(slot) + ".readyMC")) mark->setVisible(false);
  }
  m_roomFull = false;
  // Room gear does not outlive the room. The next use starts again from the player's own gear
  // through startingGear.
  m_equippedGear.reset();
  show("btn_gear", custom());
  for (const char* button : { "btn_gear", "btn_pet" })
    if (auto b = at(button)) b->setColorTransform({});
  show("roomSettingMC", false);
  setText("roomSettingMC.txt_battle_mode", "1 VS 1");
  setText("roomSettingMC.txt_allow_scrolls", yesNo(m_room.allow_scrolls));
  setText("roomSettingMC.txt_allow_spectate", yesNo(m_room.allow_spectators));
  setText("roomSettingMC.txt_password", m_room.password ? *m_room.password : "-");
  setText("roomSettingMC.txt_allow_pets", "Yes");
  setText("roomSettingMC.txt_allow_rematch", yesNo(custom()));
  setText("roomSettingMC.txt_ending_scenario", "High HP");
  setText("roomSettingMC.txt_battle_duration", "No limit");

  wireControls();

  // The chat.
  m_chat.clear();
  m_chatListener =
      socket->on(pvp::event::ROOM_MESSAGE, guard([this](const SocketIoEvent& e) { onChatMessage(e.arg(0)); }));
  m_chat.redraw();

  // Everything is hidden first, so the set-up below only has to show the slots and parts it uses.
  for (const char* slot : SLOTS) {
    show(slot, false);
    setText(std::string(slot) + ".userInfoMc.char_name", "");
    show(std::string(slot) + ".noPlayer", false);
    show(std::string(slot) + ".char_mc", true);
  }
  // A host without a loaded character takes the other branch too, which then draws no card and
  // asks for no info.
  if (m_room.host && m_lobby->character)
    setupRoomAsHost();
  else
    setupRoomAsEnemy();
  if (matchmaking()) startCountdown();
  // The first attempt to leave a tournament room has to warn again in each room, so the armed
  // state is cleared on entry.
  m_leaveArmed = false;
  m_stalled = false;
  loadBackground();
  drawInvite();
  // Comes last because it overrides what was set above: the mode text becomes the "Bo" figure, the
  // countdown line is moved and shown, and both marks appear.
  if (tournament()) startTournament();
}

void BattleRoom::wireControls() {
  // Wired once for the screen's life; each acts on the room open when it is pressed.
  if (m_controlsWired) return;
  m_controlsWired = true;
  // A path missing from the art is skipped without a word, so art that lacks a button still works
  // with the others.
  auto wire = [this](const char* path, std::function<void()> f) {
    if (auto target = at(path))
      events().addListener(target, EventHandler::CLICK, guard([f = std::move(f)](Event&) { f(); }));
  };
  // In matchmaking the close button works only after battleNeverStarted has set m_stalled.
  // closePanel repeats this test for its other callers.
  wire("btn_close", [this] {
    if (m_lobby && (!matchmaking() || m_stalled)) closePanel();
  });
  wire("roomInfoMC.btn_start", [this] {
    if (m_lobby && m_room.host && !matchmaking()) start();
  });
  // One button serves two kinds of room: a tournament sends an empty payload and marks the
  // player's own slot, a custom room sends the room and character ids.
  wire("roomInfoMC.btn_ready", [this] {
    if (!m_lobby || matchmaking()) return;
    if (tournament())
      tournamentReady();
    else
      ready();
  });
  wire("teamB_0.userInfoMc.btn_kick", [this] {
    if (m_lobby && m_room.host && !matchmaking()) kick();
  });
  wire("roomInfoMC.roomId", [this] { copy("roomInfoMC.roomId", ID_COPIED); });
  wire("roomInfoMC.roomPassword", [this] { copy("roomInfoMC.roomPassword", PASSWORD_COPIED); });
  wire("roomInfoMC.btn_roomDetail", [this] { show("roomSettingMC", true); });
  wire("roomSettingMC.btn_close", [this] { show("roomSettingMC", false); });
  wire("btn_gear", [this] { openWardrobe(false); });
  wire("btn_pet", [this] { openWardrobe(true); });
  wire("btn_skill", [this] { openSkills(); });
  wire("roomInfoMC.btn_invite", [this] {
    if (m_lobby && canInvite()) openInvite();
  });
  if (auto input = at("roomInfoMC.chatBoxMc.chatInputMc"))
    events().addListener(input, KeyboardEvent::KEY_UP, guard([this](Event& e) {
                           auto* key = dynamic_cast<KeyboardEvent*>(&e);
                           onChatKey(key ? key->charCode : 0);
                         }));
}

// Replaces the room's listeners instead of adding to them. It is called on the host's set-up and
// again after each opponent info that reads; without the drop one event would run its handler
// several times.
void BattleRoom::listenRoomSet() {
  dropRoomSet();
  auto socket = PvPSocket::getInstance();
  auto on = [&](const char* event, std::function<void(const Value&)> f) {
    // Handlers get the event's first argument only, so an event with more arguments needs its own
    // subscription.
    m_roomSet.push_back(socket->on(event, guard([f = std::move(f)](const SocketIoEvent& e) { f(e.arg(0)); })));
  };
  on(pvp::event::ROOM_KICKED, [this](const Value& p) { onKicked(p); });
  on(pvp::event::ROOM_NEW_PLAYER, [this](const Value& p) { getEnemyData(p); });
  on(pvp::event::ROOM_ALL_READY, [this](const Value&) { enemyReady(); });
  on(pvp::event::ROOM_COUNTDOWN, [this](const Value& n) { onCountdown(n); });
  // A payload that is not a list is ignored and the last good list stays. openSkills needs this
  // list to be filled before it opens the selection.
  on(pvp::event::ROOM_SKILLS_LIST, [this](const Value& list) {
    if (list.is_array()) customSkills = list;
  });
  on(pvp::event::ROOM_SKILLS_SET, [this](const Value& list) {
    if (list.is_array()) equippedSkills = list;
  });
  on(pvp::event::ROOM_LOBBY_LIST, [this](const Value& payload) {
    if (m_invitePopup) m_invitePopup->onLobbyList(payload);
  });
  on(pvp::event::ROOM_PRESENCE, [this](const Value& payload) {
    if (m_invitePopup) m_invitePopup->onPresence(payload);
  });
  // The change is merged into the same shared value that openWardrobe hands to the wardrobe, and
  // the own body is dressed again from it.
  on(pvp::event::ROOM_GEAR_SET, [this](const Value& gear) {
    if (!m_lobby) return;
    if (!m_equippedGear) m_equippedGear = std::make_shared<Value>(startingGear());
    mergeGear(*m_equippedGear, gear);
    updateOwnOutfit();
  });
}

void BattleRoom::dropRoomSet() {
  auto socket = PvPSocket::getInstance();
  for (PvPSocket::Id id : m_roomSet) socket->off(id);
  m_roomSet.clear();
}

// --- the two sides -------------------------------------------------------------------------------------------------

void BattleRoom::setupRoomAsHost() {
  // Slot B gets its empty state here. The guest is drawn later, when ROOM_NEW_PLAYER leads through
  // getEnemyData to infoReply.
  show(slotPath(true), true);
  drawOwnCard(true);
  show(slotPath(true, "userInfoMc.btn_kick"), false);
  setText(slotPath(false, "readyTxt"), guestWords());
  // The host has no ready step in a custom room, so its mark is green from the start and only the
  // guest's waits. Tournament marks belong to startTournament.
  if (custom() && !tournament()) {
    setMark(true, 1);
    setMark(false, 0);
  }
  show(slotPath(false, "userInfoMc"), false);
  show(slotPath(false, "noPlayer"), true);
  show(slotPath(false, "char_mc"), false);
  show(slotPath(false, "userInfoMc.btn_kick"), false);
  listenRoomSet();
}

// The guest draws itself in slot B at once and asks for the host's info to fill slot A. On this
// side enemy_id therefore names the host, which is why askInfo is called with forHost true. The
// ready button and the room's listeners come up only with that info, in infoReply.
void BattleRoom::setupRoomAsEnemy() {
  m_count = 0;
  if (matchmaking()) {
    setText("roomInfoMC.startCountdown", STARTING);
    show("roomInfoMC.startCountdown", true);
  }
  if (m_lobby->character) {
    show(slotPath(false), true);
    drawOwnCard(false);
    show(slotPath(false, "noPlayer"), false);
    setText(slotPath(false, "readyTxt"), guestWords());
    show(slotPath(false, "userInfoMc.btn_kick"), false);
  }
  show("btn_close", !matchmaking());
  // Outside matchmaking the overlay is up only while the host's info is awaited.
  if (m_room.enemy_id && m_lobby->character) askInfo(*m_room.enemy_id, true);
}

// Outside matchmaking the loading overlay goes up here and infoReply takes it down. The manager is
// tested before that, so a missing one cannot leave the overlay standing with no request behind
// it.
void BattleRoom::askInfo(int64_t id, bool forHost) {
  main& shell = m_lobby->getMain();
  if (!shell.amf_manager) return;
  if (!matchmaking()) shell.loading(true);
  const uint64_t visit = m_visit;
  shell.amf_manager->service("CharacterService.getInfo",
                             Value::array({ Character::char_id, Character::sessionkey, id, "PVP" }),
                             guard([this, forHost, visit](const Value& reply) { infoReply(reply, forHost, visit); }));
}

void BattleRoom::getEnemyData(const Value& payload) {
  if (!m_lobby) return;
  // The last opponent's gear, sets and gender are forgotten before the new request, or the
  // newcomer could be dressed in them. -1 stands for a gender not known yet.
  m_opponentGear.reset();
  m_opponentSets.reset();
  m_opponentGender = -1;
  m_roomFull = true;
  if (m_invitePopup) m_invitePopup->close();
  drawInvite();
  const Value& id = platform::at(payload, "enemy_id");
  if (!id.is_number()) {
    m_lobby->getMain().showMessage(NO_ENEMY);
    return;
  }
  askInfo(static_cast<int64_t>(id.get<double>()), false);
}

// Fills the opponent's card for either side. Figures are read and checked as a group before
// anything is drawn, so a refused reply shows its reason and leaves the slot untouched. The
// overlay is taken down before the data is looked at, so an answer without character data clears
// it too.
void BattleRoom::infoReply(const Value& reply, bool forHost, uint64_t visit) {
  if (!m_lobby || visit != m_visit) return;
  if (!matchmaking()) m_lobby->getMain().loading(false);
  const Value& data = platform::at(reply, "character_data");
  if (!data.is_object()) return;
  // The card's figures stand, or the slot stays as it was.
  struct Card {
    int64_t id, rank;
    int elements[3];
  };
  const Typed<Card> card = Reply(data).read([&](Figures& f) {
    Card c { f.get("character_id", range::id, 0), f.get("character_rank", RANK, 0), {} };
    // The reply counts elements from 1: index 0 here is "character_element_1".
    for (int i = 0; i < 3; ++i)
      c.elements[i] = static_cast<int>(f.get("character_element_" + std::to_string(i + 1), ELEMENT, 0));
    // Read only for its range check; the card shows the level as the reply wrote it, and an empty
    // text when it is missing.
    f.get("character_level", range::level, 1);
    return c;
  });
  if (!card) {
    m_lobby->getMain().showMessage(card.refusal());
    return;
  }
  const bool slotA = forHost;  // the host's info fills slot A on the guest's side, the guest's info slot B
  show(slotPath(slotA), true);
  drawCard(slotA, platform::getString(data, "character_name"), shownText(platform::at(data, "character_level")),
           static_cast<int>(card->rank), card->elements);
  show(slotPath(slotA, "noPlayer"), false);
  show(slotPath(slotA, "char_mc"), true);
  if (!slotA) {
    // Kept for kick, which sends nothing while this is 0.
    m_kickId = card->id;
    show(slotPath(false, "userInfoMc.btn_kick"), !matchmaking() && !tournament());
  } else {
    show(slotPath(true, "userInfoMc.btn_kick"), false);
  }
  const Value& sets = platform::at(reply, "character_sets");
  // The sets are kept for stickman play as well, because prefetchBattle takes the opponent's
  // skills from them. Dressing the body below is what stickman play leaves out.
  if (sets.is_object()) {
    m_opponentSets = sets;
    prefetchBattle();
  }
  if (!Character::is_stickman && sets.is_object()) {
    m_opponentSets = sets;
    const Value& gender = platform::at(data, "character_gender");
    // 1 stays 1 and other numbers become 0. A missing gender leaves -1, for which dressBody sets
    // no override.
    if (gender.is_number()) m_opponentGender = gender.get<int>() == 1 ? 1 : 0;
    dressOpponent();
  }
  if (!slotA) {
    setText(slotPath(false, "readyTxt"), guestWords());
    if (custom() && !tournament()) {
      setMark(true, 1);
      setMark(false, 0);
    }
    if (matchmaking()) {
      show("btn_close", false);
      m_count = 0;
    }
  } else if (matchmaking()) {
    m_count = 0;
    setText("roomInfoMC.startCountdown", STARTING);
  } else {
    show("btn_close", true);
    // A custom room's guest can only get ready once the host's card is up. In a tournament the
    // button is left to tournamentTick.
    if (!tournament()) show("roomInfoMC.btn_ready", true);
  }
  listenRoomSet();
}

// --- cards and bodies ----------------------------------------------------------------------------------------------

void BattleRoom::drawOwnCard(bool hostSlot) {
  const auto& own = *m_lobby->character;
  const int elements[3] = { own.getElementType(1), own.getElementType(2), own.getElementType(3) };
  drawCard(hostSlot, own.getName(), std::to_string(own.getLevel()), own.getRank(), elements);
  updateOwnOutfit();
}

// Writes one fighter's card into a slot. Elements 3, 0, 5 put the first badge on frame 3, hide the
// second and put the third on frame 5; a first element of 0 selects frame 6 instead of hiding its
// badge.
void BattleRoom::drawCard(bool hostSlot, const std::string& name, const std::string& level, int rank,
                          const int elements[3]) {
  show(slotPath(hostSlot, "userInfoMc"), true);
  setText(slotPath(hostSlot, "userInfoMc.char_name"), name);
  setText(slotPath(hostSlot, "userInfoMc.charLevelMC.levelTxt"), level);
  if (auto badge = std::dynamic_pointer_cast<MovieClip>(at(slotPath(hostSlot, "userInfoMc.rankIcon"))))
    badge->gotoAndStop(rank);
  if (auto first = std::dynamic_pointer_cast<MovieClip>(at(slotPath(hostSlot, "userInfoMc.element_1"))))
    first->gotoAndStop(elements[0] > 0 ? elements[0] : 6);
  for (int i = 1; i < 3; ++i) {
    auto badge =
        std::dynamic_pointer_cast<MovieClip>(at(slotPath(hostSlot, "userInfoMc.element_" + std::to_string(i + 1))));
    if (!badge) continue;
    badge->setVisible(elements[i] > 0);
    if (elements[i] > 0) badge->gotoAndStop(elements[i]);
  }
}

void BattleRoom::emptyBody(bool hostSlot) {
  auto body = std::dynamic_pointer_cast<DisplayObjectContainer>(at(slotPath(hostSlot, "char_mc")));
  if (!body) return;
  for (const char* holder : WORN) GF::removeAllChild(body->getChildByPath(holder).get());
}

// Puts the given items on a slot's body; callers empty it first with emptyBody. The outfit object
// is kept in m_outfits until deactivate destroys it, so each change of clothes adds one. Stickman
// play adds no outfit and only stops the holders' animations.
void BattleRoom::dressBody(bool hostSlot, const std::string& weapon, const std::string& back,
                           const std::string& clothing, const std::string& hair, const std::string& face,
                           const std::string& hairColor, const std::string& skinColor, int gender) {
  auto body = std::dynamic_pointer_cast<DisplayObjectContainer>(at(slotPath(hostSlot, "char_mc")));
  if (!body) return;
  if (!Character::is_stickman) {
    auto outfit = OutfitManager::create(false);
    if (gender >= 0) outfit->genderOverride = gender;
    outfit->fillOutfit(body, weapon, back, clothing, hair, face, hairColor, skinColor);
    m_outfits.push_back(outfit);
  }
  for (const char* holder : { "weapon", "back", "skirt", "head.hair", "back_hair" })
    GF::stopAll(body->getChildByPath(holder).get());
}

// In a custom room the room gear comes first and the character's own item fills what it leaves
// empty: gear with a weapon and an empty "set" gives the room's weapon over the character's own
// clothing. Face and colours come from the character in both cases.
void BattleRoom::updateOwnOutfit() {
  if (!m_lobby || !m_lobby->character || Character::is_stickman) return;
  const auto& own = *m_lobby->character;
  const bool hostSlot = m_room.host;
  if (!at(slotPath(hostSlot, "char_mc"))) return;
  emptyBody(hostSlot);
  const Value& sets = platform::at(own.record(), "character_sets");
  const Value gear = m_equippedGear && custom() ? *m_equippedGear : Value::object();
  auto pick = [&](const char* key, std::string_view fallback) {
    const std::string v = platform::getString(gear, key);
    return v.empty() ? std::string(fallback) : v;
  };
  dressBody(hostSlot, pick("weapon", own.getWeapon()), pick("back_item", own.getBackItem()),
            pick("set", own.getClothing()), pick("hair", own.getHair()), std::string(own.getFace()),
            platform::getString(sets, "hair_color"), platform::getString(sets, "skin_color"), -1);
}

// The opponent sits in the slot the player does not use. Without sets there is nothing to fall
// back on, so the call returns and infoReply dresses the body later.
void BattleRoom::dressOpponent() {
  if (!m_opponentSets) return;
  const bool hostSlot = !m_room.host;
  emptyBody(hostSlot);
  const Value& sets = *m_opponentSets;
  const Value gear = m_opponentGear ? *m_opponentGear : Value::object();
  // Room gear and character sets name the same item differently, hence two keys: "set" answers to
  // "clothing" and "hair" to "hairstyle".
  auto pick = [&](const char* gearKey, const char* setKey) {
    const std::string v = platform::getString(gear, gearKey);
    return v.empty() ? platform::getString(sets, setKey) : v;
  };
  dressBody(hostSlot, pick("weapon", "weapon"), pick("back_item", "back_item"), pick("set", "clothing"),
            pick("hair", "hairstyle"), platform::getString(sets, "face"), platform::getString(sets, "hair_color"),
            platform::getString(sets, "skin_color"), m_opponentGender);
}

// Copies the known gear keys that carry a value; null and "" are skipped, so a merge can replace
// an item but not take it off. Merging a new hair and an empty weapon into full gear changes the
// hair and keeps the weapon. Values are stored as text, since the dressing code compares and
// passes strings.
void BattleRoom::mergeGear(Value& into, const Value& from) {
  if (!from.is_object()) return;
  if (!into.is_object()) into = Value::object();
  for (const char* key : GEAR_KEYS) {
    const Value& v = platform::at(from, key);
    if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) continue;
    into[key] = platform::toString(v);
  }
}

// --- ready, start, kick, leave -------------------------------------------------------------------------------------

void BattleRoom::ready() {
  if (m_room.room_id.empty() || !m_lobby->character) return;
  PvPSocket::getInstance()->emit(pvp::event::ROOM_READY,
                                 { Value { { "roomId", m_room.room_id }, { "charId", m_lobby->character->getID() } } });
}

// Runs on both sides: the guest loses its ready button, and the host of a room outside matchmaking
// gains the start button.
void BattleRoom::enemyReady() {
  if (!m_lobby) return;
  show("roomInfoMC.btn_ready", false);
  setText(slotPath(false, "readyTxt"), ALL_READY);
  if (custom() && !tournament()) {
    setMark(true, 1);
    setMark(false, 1);
  }
  if (m_room.host && !matchmaking()) show("roomInfoMC.btn_start", true);
}

// Reached from the host's start button and, in matchmaking, from countdownTick when the count runs
// out. The payload is the bare room id, not an object as for ready and kick.
void BattleRoom::start() {
  if (m_room.room_id.empty()) return;
  PvPSocket::getInstance()->emit(pvp::event::BATTLE_START, { m_room.room_id });
}

void BattleRoom::kick() {
  if (m_room.room_id.empty() || !m_kickId) return;
  PvPSocket::getInstance()->emit(pvp::event::ROOM_KICK,
                                 { Value { { "roomId", m_room.room_id }, { "charId", m_kickId } } });
}

// Three cases: no id closes the room; the player's own id shows why and leaves; another id empties
// slot B. The ids are compared as text, so the payload's type need not match getID's.
void BattleRoom::onKicked(const Value& payload) {
  if (!m_lobby) return;
  const Value& id = platform::at(payload, "charId");
  if (id.is_null()) return closePanel(true);
  const bool me = m_lobby->character && platform::toString(id) == std::to_string(m_lobby->character->getID());
  if (me) {
    m_lobby->getMain().showMessage(tournament() ? ROOM_CLOSED : KICKED);
    // closePanel refuses during matchmaking unless the wait has stalled, so the slot is cleared by
    // this way instead.
    if (matchmaking()) return clearEnemyUI();
    return closePanel(true);
  }
  clearEnemyUI();
}

// Returns slot B to its empty state and forgets who sat there. The host stays and waits for
// another guest; a guest goes back to the lobby, and tells the server so only when leave is set.
void BattleRoom::clearEnemyUI(bool leave) {
  if (!m_lobby) return;
  show("btn_close", !matchmaking());
  m_roomFull = false;
  drawInvite();
  m_kickId = 0;
  show("roomInfoMC.btn_start", false);
  emptyBody(false);
  m_opponentReady = false;
  setText(slotPath(false, "readyTxt"), NOT_READY);
  if (custom() && !tournament()) {
    setMark(true, 1);
    setMark(false, -1);
  }
  show(slotPath(false, "userInfoMc"), false);
  show(slotPath(false, "noPlayer"), true);
  show(slotPath(false, "char_mc"), false);
  show(slotPath(false), true);
  if (!m_room.host) {
    // The guest whose slot the server emptied (another id named) is back in the lobby; the room was left for it.
    if (leave) PvPSocket::getInstance()->emit(pvp::event::ROOM_EXIT);
    // Copied first because deactivate clears m_lobby, and the lobby is still needed on the next
    // line.
    PvP* lobby = m_lobby;
    deactivate();
    lobby->goToLobby();
  }
}

// Leaving a tournament takes two presses: the first shows the warning and arms m_leaveArmed, the
// second goes through. A closing ordered by the server skips the question. In matchmaking nothing
// happens until the wait has stalled.
void BattleRoom::closePanel(bool fromServer) {
  if (!m_lobby || (matchmaking() && !m_stalled)) return;
  if (tournament() && !fromServer && !m_leaveArmed) {
    m_leaveArmed = true;
    m_lobby->getMain().getNotice(LEAVE_CONFIRM);
    return;
  }
  stopTimer(m_tournamentTimer);
  // Leaving ends the opponent's ready mark; a room the lobby closes for the battle keeps it (inert once closed).
  PvPSocket::getInstance()->off(m_opponentReadyListener);
  m_opponentReadyListener = 0;
  // Held in a local because deactivate clears m_lobby.
  PvP* lobby = m_lobby;
  lobby->goToLobby();
  deactivate();
  PvPSocket::getInstance()->emit(pvp::event::ROOM_EXIT);
  m_chat.clear();
  m_chat.redraw();
}

// --- the matchmaking countdown -------------------------------------------------------------------------------------

void BattleRoom::onCountdown(const Value& seconds) {
  if (!m_lobby || !matchmaking()) return;
  // The bare number is wrapped in a record so that it passes the same range check as other
  // figures. A value outside one day either way shows the refusal and leaves the running count
  // alone.
  const Value record { { "n", seconds } };
  Figures f(record);
  const int64_t n = f.get("n", Range { "countdown", -86400, 86400 }, 0);
  if (!f.ok()) return m_lobby->getMain().showMessage(f.refusal());
  m_count = static_cast<int>(n);
  startCountdown();
}

// A room with no stage, or with the word "null" as its stage, uses the lobby's first mission. With
// none there either, the background stays as it is.
void BattleRoom::loadBackground() {
  std::string stage = m_room.stage;
  if (stage.empty() || stage == "null") {
    const auto& stages = m_lobby->getMissionIDs();
    stage = stages.empty() ? "" : stages.front();
  }
  if (stage.empty()) return;
  const uint64_t visit = m_visit;
  pvp::loadStage(m_lobby->getMain(), stage, guard([this, visit](DisplayObjectPtr clip) {
                   if (!m_lobby || visit != m_visit || !clip) return;
                   auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(at("bgHolder"));
                   if (!holder) return;
                   // The scale is reset before the width is read, because width depends on scale;
                   // a clip that came scaled would otherwise be widened from the wrong size.
                   clip->setScaleX(1);
                   clip->setScaleY(1);
                   clip->setWidth(clip->width() + pvp::STAGE_WIDEN);
                   // The old background goes only now, when its replacement is ready to be added.
                   holder->removeChildren();
                   holder->addChild(clip);
                 }));
}

// Starts loading the files of the coming battle while the room is still open. The player's own
// skills are put under the same two keys as a character's sets, so battleFiles can read both
// fighters alike.
void BattleRoom::prefetchBattle() {
  std::vector<Value> sets;
  if (m_opponentSets) sets.push_back(*m_opponentSets);
  if (m_lobby->character) {
    const auto& own = m_lobby->character->fighter().set;
    Value mine { { "skills", Value::array() }, { "senjutsu_skills", Value::array() } };
    for (const std::string& id : own.skills) mine["skills"].push_back(id);
    for (const std::string& id : own.senjutsus) mine["senjutsu_skills"].push_back(id);
    sets.push_back(std::move(mine));
  }
  pvp::prefetch(pvp::battleFiles(m_room.stage, sets), m_prefetched);
}

// Runs when the count has ended and BATTLE_WAIT_MS has passed. Still being in matchmaking with the
// room visible means no battle took over, so m_stalled is set, which lets the close button and
// closePanel work again.
void BattleRoom::battleNeverStarted() {
  m_stallTimer = 0;
  if (!m_lobby || !matchmaking() || !m_art->visible()) return;
  m_stalled = true;
  m_lobby->getMain().loading(false);
  setText("roomInfoMC.startCountdown", NO_BATTLE);
  show("btn_close", true);
  m_lobby->getMain().getNotice(NO_BATTLE);
}

// A new count from the server replaces the running timer, since two would count twice as fast. A
// count of 0 or less starts nothing.
void BattleRoom::startCountdown() {
  if (!matchmaking() || m_count <= 0) return;
  stopTimer(m_countTimer);
  m_countTimer = every(COUNTDOWN_MS, [this] { countdownTick(); });
  setText("roomInfoMC.startCountdown", std::string(STARTING_IN) + std::to_string(m_count));
}

// One step of the count. From 2 the first tick shows 1; the second reaches 0, stops the timer,
// arms the stall timer, and the host sends the start while the guest waits for it.
void BattleRoom::countdownTick() {
  if (!m_lobby) return;
  if (!matchmaking()) return stopTimer(m_countTimer);
  --m_count;
  show("roomInfoMC.startCountdown", true);
  // An open skill selection shows the same count, held at 0 so that it does not go negative.
  if (skillSelection && !skillSelection->destroyed())
    if (auto timer = skillSelection->part<TextField>("txt_timer"))
      timer->setText(std::to_string(std::max(m_count, 0)) + "s");
  if (m_art->visible() && m_count <= 0) {
    stopTimer(m_countTimer);
    m_count = 0;
    stopTimer(m_stallTimer);
    // Armed on both sides before the host sends the start, so that a start without effect still
    // gives the player a way out.
    m_stallTimer = after(BATTLE_WAIT_MS, [this] { battleNeverStarted(); });
    if (m_room.host) {
      setText("roomInfoMC.startCountdown", STARTING);
      start();
    } else {
      setText("roomInfoMC.startCountdown", WAITING_MASTER);
    }
    return;
  }
  setText("roomInfoMC.startCountdown",
          m_count > 0 ? std::string(STARTING_IN) + std::to_string(m_count) : std::string(STARTING));
}

// --- copying, chat -------------------------------------------------------------------------------------------------

void BattleRoom::copy(std::string_view path, std::string_view message) {
  auto field = std::dynamic_pointer_cast<TextField>(at(path));
  if (!field || !m_lobby) return;
  platform::Clipboard::current().setText(field->text());
  m_lobby->getMain().showMessage(message);
}

// Sends on Enter, and only when there is text and a room. The message is not added to the log
// here; it appears when ROOM_MESSAGE brings it to onChatMessage.
void BattleRoom::onChatKey(uint32_t charCode) {
  if (!m_lobby || charCode != ENTER || m_room.room_id.empty()) return;
  auto input = std::dynamic_pointer_cast<TextField>(at("roomInfoMC.chatBoxMc.chatInputMc"));
  if (!input || input->text().empty()) return;
  PvPSocket::getInstance()->emit(pvp::event::ROOM_SEND,
                                 { Value { { "roomId", m_room.room_id }, { "message", input->text() } } });
  input->setText("");
}

void BattleRoom::onChatMessage(const Value& record) { m_chat.add(pvp::formatLobbyMessage(record)); }

void BattleRoom::drawChat(const std::deque<std::string>& lines) {
  auto pane = std::dynamic_pointer_cast<TextField>(at("roomInfoMC.chatBoxMc.pvp_room_chat_outputMC.txt"));
  if (!pane) return;
  // Plain text: names and messages show as typed.
  pane->setText(std::string(CHAT_HEADER) + ChatLog::joined("", lines));
  // Scrolled after the text is set, because the furthest scroll position depends on it.
  pane->setScrollV(pane->maxScrollV());
}

// --- room loadout --------------------------------------------------------------------------------------------------

void BattleRoom::openWardrobe(bool petTab) {
  if (!m_lobby) return;
  main& shell = m_lobby->getMain();
  // Gear and pets can be changed for the room in custom rooms only; elsewhere the button just
  // explains that.
  if (!custom()) return shell.getNotice(petTab ? PET_CUSTOM_ONLY : GEAR_CUSTOM_ONLY);
  if (m_wardrobe) m_wardrobe->destroy();
  // The wardrobe gets this shared value, so it has to exist before the wardrobe opens, even if no
  // gear event has come yet.
  if (!m_equippedGear) m_equippedGear = std::make_shared<Value>(startingGear());
  m_wardrobe = std::make_shared<PvPWardrobe>(shell, [](const std::string& event, Value payload) {
    PvPSocket::getInstance()->emit(event, { std::move(payload) });
  });
  m_wardrobe->setContext(m_lobby);
  if (auto host = shell.loader()) host->addChild(m_wardrobe);
  m_wardrobe->setEquippedGear(m_equippedGear);
  if (petTab) m_wardrobe->openPetTab();
}

void BattleRoom::openSkills() {
  if (!m_lobby) return;
  main& shell = m_lobby->getMain();
  GF::destroyAndRelease(skillSelection);
  auto socket = PvPSocket::getInstance();
  // Without the list there is nothing to choose from: it is asked for again and the player has to
  // press the button once more. deactivate empties the list, so a new room waits for its own.
  if (!customSkills.is_array() || customSkills.empty()) {
    shell.showMessage(LOADING_SKILLS);
    socket->emit(pvp::event::ROOM_SKILLS_LIST);
    return;
  }
  // During matchmaking an answer under this name reaches onCountdown, whose ticks also feed the
  // selection's timer text.
  socket->emit(pvp::event::ROOM_COUNTDOWN);
  // The room's list follows what was sent (and the server's answer), never choices left unsent.
  skillSelection =
      std::make_shared<SkillSelection>(shell, guard([this](const std::vector<std::string>& ids) {
                                         Value list = Value::array();
                                         for (const std::string& id : ids) list.push_back(id);
                                         equippedSkills = list;
                                         PvPSocket::getInstance()->emit(pvp::event::ROOM_SKILLS_SET, { list });
                                       }));
  skillSelection->setContext(m_lobby);
  skillSelection->setEquippedSkills(equippedSkills);
  skillSelection->setSkillList(customSkills);
  if (auto host = shell.loader()) host->addChild(skillSelection);
}

// Only the host of a custom room outside a tournament sees the button. When canInvite says no, it
// stays visible but darkened by 100 on each colour channel, so 180 is drawn as 80.
void BattleRoom::drawInvite() {
  auto button = at("roomInfoMC.btn_invite");
  if (!button) return;
  button->setVisible(m_lobby && custom() && !tournament() && m_room.host);
  platform::display::ColorTransform dark;
  if (!canInvite()) dark.redOffset = dark.greenOffset = dark.blueOffset = -100;
  button->setColorTransform(dark);
  if (m_invitePopup) m_invitePopup->refresh();
}

void BattleRoom::openInvite() {
  // Built on the first opening and reused until deactivate releases it, which is why the listeners
  // and drawInvite test for it.
  if (!m_invitePopup) {
    auto art = m_lobby->part<DisplayObjectContainer>("inviteFriendMC");
    m_invitePopup = std::make_unique<InvitePopup>(*m_lobby, art, this);
  }
  m_invitePopup->open();
}

// --- tournament rooms ----------------------------------------------------------------------------------------------

void BattleRoom::startTournament() {
  auto& runtime = m_lobby->getMain().runtime();
  // A fixed end time in milliseconds: 90 seconds from a clock of 5000 ends at 95000. The ticks
  // only measure the distance to it, so late ticks do not stretch the wait.
  m_tournamentEnds = runtime.now() + m_room.tournament->seconds * 1000;
  const std::string bestOf = "Bo" + std::to_string(m_room.tournament->best_of);
  setText("roomInfoMC.battle_mode", bestOf);
  setText("roomSettingMC.txt_battle_mode", bestOf);
  if (auto line = at("roomInfoMC.startCountdown")) {
    // Level with the Invite button's top; tournament rooms have no invitations.
    if (auto invite = at("roomInfoMC.btn_invite")) line->setY(invite->y());
    line->setVisible(true);
  }
  setMark(true, 0);
  setMark(false, 0);
  m_readyPressed = false;
  m_opponentReady = false;
  // Kept apart from the room's set, which the opponent's info renews: the mark must turn however late the info comes.
  auto socket = PvPSocket::getInstance();
  // deactivate leaves this listener in place, so one from an earlier game may still be registered
  // and has to go before the new one is added.
  socket->off(m_opponentReadyListener);
  // The opponent's words follow its mark: a green mark beside "Not ready!" said both.
  m_opponentReadyListener = socket->on(pvp::event::TOURNAMENT_OPPONENT_READY, guard([this](const SocketIoEvent&) {
                                         if (!m_lobby || !tournament()) return;
                                         m_opponentReady = true;
                                         setMark(!m_room.host, 1);
                                         setText(slotPath(!m_room.host, "readyTxt"), READY);
                                       }));
  stopTimer(m_tournamentTimer);
  m_tournamentTimer = every(TOURNAMENT_TICK_MS, [this] { tournamentTick(); });
  // Drawn once at once, so the buttons and the time are right before the first interval has
  // passed.
  tournamentTick();
}

// Sets the buttons again on each tick, because infoReply and enemyReady also change them; a start
// button shown by enemyReady is gone by the next tick.
void BattleRoom::tournamentTick() {
  if (!m_lobby || !tournament() || !m_art->visible()) return stopTimer(m_tournamentTimer);
  show("roomInfoMC.btn_start", false);
  show("roomInfoMC.btn_ready", !m_readyPressed);
  show("roomInfoMC.btn_invite", false);
  show("teamB_0.userInfoMc.btn_kick", false);
  // Rounded up, so 1200 ms left shows 2s and 0s appears only when the time is over; past the end
  // it stays 0.
  const double left = std::max(0.0, std::ceil(double(m_tournamentEnds - m_lobby->getMain().runtime().now()) / 1000.0));
  setText("roomInfoMC.startCountdown", "Game " + std::to_string(m_room.tournament->game) + "/" +
                                           std::to_string(m_room.tournament->best_of) + " - " +
                                           std::to_string(static_cast<int64_t>(left)) + "s");
}

void BattleRoom::tournamentReady() {
  // Keeps the next tick from showing the ready button again; that tick is also what hides it.
  m_readyPressed = true;
  setMark(m_room.host, 1);
  PvPSocket::getInstance()->emit(pvp::event::ROOM_READY, { Value::object() });
}

// --- closing -------------------------------------------------------------------------------------------------------

void BattleRoom::deactivate() {
  auto socket = PvPSocket::getInstance();
  socket->off(m_gearListener);
  socket->off(m_chatListener);
  m_gearListener = m_chatListener = 0;
  emptyBody(true);
  emptyBody(false);
  setText("roomInfoMC.chatBoxMc.chatInputMc", "");
  GF::destroyAndRelease(m_wardrobe);
  GF::destroyAndRelease(skillSelection);
  GF::destroyAndRelease(m_invitePopup);
  show("roomSettingMC", false);
  if (m_art) m_art->setVisible(false);
  dropRoomSet();
  stopTimer(m_countTimer);
  stopTimer(m_tournamentTimer);
  stopTimer(m_stallTimer);
  m_stalled = false;
  customSkills = Value::array();
  m_count = 0;
  for (auto& outfit : m_outfits) outfit->destroy();
  m_outfits.clear();
  m_chat.clear();
  // Handlers that are still to come see the null and return. activate returns without a lobby too,
  // so the lobby has to be set again before the next room.
  m_lobby = nullptr;
  // Raised here as well as in activate, so requests still on their way are stale as soon as the
  // room closes.
  ++m_visit;
  if (auto bg = std::dynamic_pointer_cast<DisplayObjectContainer>(at("bgHolder"))) bg->removeChildren();
}

void BattleRoom::teardown() {
  deactivate();
  // deactivate keeps this listener, so it has to be dropped here before the screen goes.
  PvPSocket::getInstance()->off(m_opponentReadyListener);
  m_opponentReadyListener = 0;
  // Clears the whole body of each slot, where emptyBody clears only the holders in WORN.
  for (bool slotA : { true, false }) GF::removeAllChild(at(slotPath(slotA, "char_mc")).get());
  if (m_art) m_art->setVisible(false);
}

}  // namespace dw
