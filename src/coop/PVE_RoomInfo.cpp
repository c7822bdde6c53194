/*
 * Shows one co-op room: its players, the boss to be fought, the chat line and the buttons for
 * ready, start, kick and close. Buttons are wired when the popup first reaches the stage; setMenu
 * takes a room, parses it and redraws from the parsed copy. Enemy figures are loaded one after
 * another, each finished load starting the next, with m_enemyLoaded as both the count and the next
 * index. What the player does goes out as a message through the lobby's network, so requests must
 * be sent before onClose lets go of the lobby.
 */
#include "coop/PVE_RoomInfo.h"

#include <algorithm>

#include "Combat/BossGimmicks.h"
#include "Combat/BossTables.h"
#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "coop/CoopCreateRoomArt.h"
#include "coop/PveLayoutMode.h"
#include "coop/PveNetwork.h"
#include "platform/display/Event.h"
#include "platform/display/Graphics.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/movie/Movie.h"
#include "shell/main.h"

namespace dw {

using platform::display::KeyboardEvent;

DW_REGISTER_SCREEN(PVE_RoomInfo::NAME, PVE_RoomInfo);

namespace {

// A boss beyond the table is shown as "Boss" with no preview.
constexpr Range BOSS_INDEX { "boss index", 0, 1000000 };
constexpr Range ENERGY { "energy cost", 0, 1000000 };

std::string slotName(int slot) { return "teamA_" + std::to_string(slot); }

// Both lists are function statics, built on the first call, so the registration below can use them
// during static initialisation. The names are kept in a static of their own because the table's
// parts are made from these strings and must not outlive them.
const std::vector<Screen::Part>& parts() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (int s = 0; s < PVE_RoomInfo::SLOTS; ++s)
      for (const char* inner : { "", ".noPlayer", ".userInfoMc", ".userInfoMc.kickBtn", ".userInfoMc.char_name",
                                 ".userInfoMc.txt_lvl", ".hostMc", ".tick_0", ".char_mc" })
        out.push_back(slotName(s) + inner);
    return out;
  }();
  static const std::vector<Screen::Part> table = [] {
    std::vector<Screen::Part> out = {
      { "btn_close", Screen::Object },
      { "btn_recruit_1", Screen::Object },
      { "btn_recruit_2", Screen::Object },
      { "detailBox", Screen::Holder },
      { "detailBox.roomId", Screen::Text },
      { "detailBox.roomPassword", Screen::Text },
      { "detailBox.host_score_txt", Screen::Text, Screen::OPTIONAL },
      { "detailBox.join_score_txt", Screen::Text, Screen::OPTIONAL },
      { "detailBox.cost_energy_txt", Screen::Text, Screen::OPTIONAL },
      { "detailBox.btnReady", Screen::Object },
      { "detailBox.btnStart", Screen::Object },
      { "detailBox.chatInputMc", Screen::Text },
      { "detailBox.pvp_room_chat_outputMC", Screen::Text },
      { "teamB", Screen::Holder },
      { "teamB.fightModeMc", Screen::Clip, Screen::OPTIONAL },
      { "teamB.enemy_mc_0", Screen::Holder },
      { "teamB.enemy_mc_1", Screen::Holder },
      { "teamB.enemy_mc_2", Screen::Holder },
      { "teamB.enemy_mc_000", Screen::Holder, Screen::OPTIONAL },
    };
    for (const std::string& name : names) {
      // The kind has to fit the type the drawing code asks for: displayRoom stops the slot itself,
      // noPlayer and userInfoMc as MovieClips, writes char_name and txt_lvl as text and passes
      // char_mc as a container. What matches no test, such as kickBtn or tick_0, stays a plain
      // Object.
      Screen::Kind kind = Screen::Object;
      if (name.ends_with("char_name") || name.ends_with("txt_lvl"))
        kind = Screen::Text;
      else if (name.ends_with("char_mc"))
        kind = Screen::Holder;
      else if (name.find('.') == std::string::npos || name.ends_with("noPlayer") || name.ends_with("userInfoMc"))
        kind = Screen::Clip;
      out.push_back({ name, kind, Screen::REQUIRED });
    }
    return out;
  }();
  return table;
}
DW_REGISTER_PARTS(PVE_RoomInfo::NAME, parts());

// Sends a whole tree of clips to frame 1 and halts it, children included, so that a preview stands
// still. A null object matches neither cast and is ignored.
void stopAll(const DisplayObjectPtr& object) {
  if (auto clip = std::dynamic_pointer_cast<MovieClip>(object)) clip->gotoAndStop(1);
  if (auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(object))
    for (const auto& child : container->children()) stopAll(child);
}

}  // namespace

// onEnemyLoad applies an entry after centring the figure: the first two numbers are added to its
// position, the third multiplies its scale. So "ene_256" moves up by 10 and grows by a tenth,
// while an id without an entry stays centred.
const std::map<std::string, PVE_RoomInfo::Offset, std::less<>>& PVE_RoomInfo::PREVIEW_OFFSET() {
  // Placed for the room art's preview holders: the limb bosses' one wide body sits lower and smaller, the parts of
  // the three-part bosses stand as they are.
  static const std::map<std::string, Offset, std::less<>> table = {
    { "ene_501", { 0, 40, 0.6 } }, { "ene_533", { 0, 40, 0.6 } },   { "ene_546", { 0, 40, 0.6 } },
    { "ene_561", { 0, 40, 0.6 } }, { "ene_570", { 0, 40, 0.6 } },   { "ene_40568", { 0, 40, 0.6 } },
    { "ene_258", { 0, 0, 1 } },    { "ene_256", { 0, -10, 1.1 } },  { "ene_257", { 0, 0, 1 } },
    { "ene_270", { 0, 0, 1 } },    { "ene_268", { 0, -10, 1.1 } },  { "ene_269", { 0, 0, 1 } },
    { "ene_2069", { 0, 0, 1 } },   { "ene_2071", { 0, -10, 1.1 } }, { "ene_2070", { 0, 0, 1 } },
    { "ene_274", { 0, 0, 1 } },    { "ene_276", { 0, -10, 1.1 } },  { "ene_275", { 0, 0, 1 } },
  };
  return table;
}

// --- wiring ---------------------------------------------------------------------------------------------------------

PVE_RoomInfo::PVE_RoomInfo(main& shell, const Value&) : Screen(shell, NAME, parts()) {
  addEventListener(Event::ADDED_TO_STAGE, guard([this](Event&) { onAddedToStage(); }));
}

void PVE_RoomInfo::onAddedToStage() {
  // The event can come again if the popup is taken off the stage and put back; without the flag
  // the listeners would be attached twice and one click would send two requests.
  if (m_wired) return;
  m_wired = true;
  for (int s = 0; s < SLOTS; ++s) wire(slotName(s) + ".userInfoMc.kickBtn", [this, s] { onKick(s); });
  wire("detailBox.btnReady", [this] { onReady(); });
  wire("detailBox.btnStart", [this] { onStart(); });
  // Only the player's own close tells the server; the lobby's closes do not.
  wire("btn_close", [this] {
    // The request goes first, because onClose resets m_lobby and request() drops whatever it is
    // given once the lobby is gone.
    request("backToLobby");
    onClose();
  });
  events().addListener(part("detailBox.chatInputMc"), KeyboardEvent::KEY_DOWN, guard([this](Event& e) {
                         if (auto* key = dynamic_cast<KeyboardEvent*>(&e)) onChatKey(key->charCode);
                       }));
}

void PVE_RoomInfo::setMenu(const std::shared_ptr<PVE_Menu>& lobby, const Value& room) {
  // Set before the room is read, since drawing the enemies looks up the boss row through the
  // lobby.
  m_lobby = lobby;
  const Typed<Room> read = Reply(room).read([&room](Figures& f) {
    Room r;
    r.hostId = f.get("hostCharacterId", range::id);
    r.bossId = f.get("bossId", BOSS_INDEX);
    r.hostCost = f.get("hostCostEnergy", ENERGY, 0);
    r.joinCost = f.get("joinCostEnergy", ENERGY, 0);
    // The place in the list is the slot number, and the limit of SLOTS is what keeps i inside
    // r.players.
    const Value& players = f.list("players", SLOTS);
    for (size_t i = 0; i < players.size(); ++i) {
      const Value& entry = players[i];
      // An entry that is no object or has no characterId leaves its slot empty without moving the
      // others: a null followed by a player fills slot 1 and leaves slot 0 open.
      if (!entry.is_object() || !platform::has(entry, "characterId")) continue;
      Figures p = f.in(entry);
      Player& player = r.players[i];
      player.filled = true;
      player.id = p.get("characterId", range::id);
      player.level = p.get("characterLevel", range::level);
      player.name = platform::getString(entry, "characterName");
      player.resourceId = platform::getString(entry, "resourceId");
      player.ready = platform::toBoolean(platform::at(entry, "isReady"));
      player.entry = entry;
    }
    (void)room;
    return r;
  });
  if (!read) {
    shell().loading(false);
    shell().showMessage(read.refusal());
    return;
  }
  // Both copies are replaced only after a full read, so a refused room leaves the earlier one in
  // place. They must be set before displayRoom, which reaches methods that read m_room and
  // m_parsed directly.
  m_room = room;
  m_parsed = *read;
  displayRoom(m_parsed);
  addInfoButton();
}

// --- drawing --------------------------------------------------------------------------------------------------------

void PVE_RoomInfo::displayRoom(const Room& room) {
  // The player's own id decides three things below: who is host, which slot supplies m_isReady and
  // which energy cost is shown.
  const int64_t me = static_cast<int64_t>(platform::toNumber(Character::char_id));
  m_isHost = room.hostId == me;
  // Reset on each drawing, since it is set again only if the player is found in a slot.
  m_isReady = false;
  part<TextField>("detailBox.roomId")->setText("ID:   " + platform::getString(m_room, "roomId"));
  part<TextField>("detailBox.roomPassword")->setText("Password:  " + platform::getString(m_room, "roomPassword"));
  for (const char* key : { "hostScore", "joinScore" }) {
    auto field = part<TextField>(std::string("detailBox.") + (key[0] == 'h' ? "host_score_txt" : "join_score_txt"));
    if (field) field->setText(platform::has(m_room, key) ? platform::getString(m_room, key) : "0");
  }
  displayEnemy();
  part("detailBox.btnReady")->setVisible(true);
  part("detailBox.btnStart")->setVisible(false);
  int filled = 0, ready = 0;
  for (int s = 0; s < SLOTS; ++s) {
    const std::string slot = slotName(s);
    const Player& player = room.players[s];
    for (const char* clip : { "", ".noPlayer", ".userInfoMc" }) part<MovieClip>(slot + clip)->stop();
    // Extras are switched off for the slot first, then turned on where they apply, so nothing from
    // the previous occupant remains visible.
    for (const char* hidden : { ".hostMc", ".tick_0", ".char_mc", ".userInfoMc.kickBtn" })
      part(slot + hidden)->setVisible(false);
    // Slot 0 has no recruit button; slot 1 goes with btn_recruit_1, and so on.
    auto recruit = s > 0 ? part("btn_recruit_" + std::to_string(s)) : nullptr;
    if (!player.filled) {
      part(slot + ".noPlayer")->setVisible(true);
      part(slot + ".userInfoMc")->setVisible(false);
      // Forgetting the id makes the next player in this slot get dressed, even if it is the same
      // character coming back.
      m_charIdLoaded[s] = -1;
      if (recruit) recruit->setVisible(true);
      continue;
    }
    ++filled;
    part(slot + ".userInfoMc")->setVisible(true);
    part(slot + ".noPlayer")->setVisible(false);
    part(slot + ".hostMc")->setVisible(player.id == room.hostId);
    part(slot + ".userInfoMc.kickBtn")->setVisible(m_isHost && player.id != me);
    part<TextField>(slot + ".userInfoMc.char_name")->setText(player.name);
    part<TextField>(slot + ".userInfoMc.txt_lvl")->setText(std::to_string(player.level));
    if (player.ready) {
      part(slot + ".tick_0")->setVisible(true);
      ++ready;
    }
    if (player.id == me) {
      m_isReady = player.ready;
      if (auto cost = part<TextField>("detailBox.cost_energy_txt"))
        cost->setText(std::to_string(m_isHost ? room.hostCost : room.joinCost));
    }
    // Dressing is done only when the slot's character id changes. A room update that merely flips
    // a ready flag keeps the figure already standing there, and m_dressings counts the times it
    // was really filled.
    if (m_charIdLoaded[s] != player.id) {
      if (!m_outfits[s]) m_outfits[s] = OutfitManager::create(false);
      const Value& e = player.entry;
      m_outfits[s]->fillOutfit(part<DisplayObjectContainer>(slot + ".char_mc"), platform::getString(e, "weapon"),
                               platform::getString(e, "backItem"), platform::getString(e, "clothing"),
                               platform::getString(e, "hairstyle"), platform::getString(e, "face"),
                               platform::getString(e, "hairColor"), platform::getString(e, "skinColor"));
      m_charIdLoaded[s] = player.id;
      ++m_dressings;
    }
    part(slot + ".char_mc")->setVisible(true);
    if (recruit) recruit->setVisible(false);
  }
  // Start appears for the host once the ready count equals the filled count. The host's own slot
  // counts too: with three players and two ready flags it stays hidden, whoever lacks the third.
  part("detailBox.btnReady")->setVisible(!m_isHost && !m_isReady);
  part("detailBox.btnStart")->setVisible(m_isHost && filled > 0 && ready == filled);
}

void PVE_RoomInfo::displayEnemy() {
  if (auto mode = part<MovieClip>("teamB.fightModeMc")) mode->gotoAndStop(platform::getString(m_room, "fightMode"));
  // The row is looked up once and then kept, so later room updates neither reload nor duplicate
  // the figures. While it is empty, each drawing tries again.
  if (m_enemies.empty()) {
    m_enemies = bossRow();
    // For these bosses the first file stands for the whole row, so just one load is made even when
    // the row holds more ids.
    const bool oneBody =
        !m_enemies.empty() && (BossTables::isLimbBossSwf(m_enemies[0]) || BossTables::isTripleBossSwf(m_enemies[0]));
    m_enemyToLoad = oneBody ? 1 : static_cast<int>(m_enemies.size());
  }
  // A load under way will start the next one itself; starting another here would request the same
  // index twice.
  if (!m_enemyLoading && m_enemyLoaded < m_enemyToLoad) loadNextEnemy();
}

void PVE_RoomInfo::loadNextEnemy() {
  if (m_enemyLoaded >= m_enemyToLoad) return;
  m_enemyLoading = true;
  const std::string id = m_enemies[static_cast<size_t>(m_enemyLoaded)];
  // The id is captured by value because the callback can run after this function has returned.
  shell().loadEnemySWF(
      id, guard([this, id](const main::MovieLoad& load) {
        DisplayObjectPtr figure;
        if (load.movie) {
          for (const char* name : { "StaticFullBody", "StatichuntingHouse" })
            if (!figure && load.movie->hasClass(name)) figure = load.movie->make(name);
        }
        // If no class was found in the movie, the search goes on in the loaded content, from a
        // child with a known name or the id, to the first child, to the content itself.
        if (!figure && load.content) {
          for (const std::string& name : { std::string("StaticFullBody"), std::string("StatichuntingHouse"), id })
            if (!figure) figure = load.content->getChildByName(name);
          if (!figure && load.content->numChildren() > 0) figure = load.content->getChildAt(0);
          if (!figure) figure = load.content;
        }
        onEnemyLoad(id, figure);
      }));
}

void PVE_RoomInfo::onEnemyLoad(const std::string& id, const DisplayObjectPtr& figure) {
  // The index is taken and the count moved on even when no figure was found, so one failed load
  // leaves its holder empty and does not block the rest.
  const int index = m_enemyLoaded++;
  m_enemyLoading = false;
  if (figure) {
    stopAll(figure);
    std::shared_ptr<DisplayObjectContainer> holder;
    // A lone figure goes into enemy_mc_000 if the art has it, otherwise into enemy_mc_0. With
    // several, load order picks the holder: index 1 goes to enemy_mc_1.
    if (m_enemyToLoad == 1)
      holder = part<DisplayObjectContainer>("teamB.enemy_mc_000") ? part<DisplayObjectContainer>("teamB.enemy_mc_000")
                                                                  : part<DisplayObjectContainer>("teamB.enemy_mc_0");
    else
      holder = part<DisplayObjectContainer>("teamB.enemy_mc_" + std::to_string(index));
    figure->setScaleX(PREVIEW_SCALE);
    figure->setScaleY(PREVIEW_SCALE);
    holder->addChild(figure);
    // Measured after scaling and in the holder's coordinates, so that the shift puts the middle of
    // the figure on the holder's origin. A figure at x 0 whose box starts at -30 and is 100 wide
    // has its middle at 20 and moves to -20.
    const auto box = figure->getBounds(holder.get());
    figure->setPosition(figure->x() - (box.x + box.width / 2), figure->y() - (box.y + box.height / 2));
    if (PveLayoutMode::available()) {
      if (!m_layout) m_layout = std::make_shared<PveLayoutMode>(*this, events());
      // The figure is handed over centred, before the table's offset is applied; refresh() follows
      // once position and scale are final.
      m_layout->add(id, std::dynamic_pointer_cast<platform::display::Sprite>(figure));
    }
    if (auto it = PREVIEW_OFFSET().find(id); it != PREVIEW_OFFSET().end()) {
      figure->setPosition(figure->x() + it->second.x, figure->y() + it->second.y);
      if (it->second.scale > 0) {
        figure->setScaleX(figure->scaleX() * it->second.scale);
        figure->setScaleY(figure->scaleY() * it->second.scale);
      }
    }
    if (m_layout) m_layout->refresh();
    // With the third figure in, the holders are added to teamB again in the order 0, 1, 2, which
    // fixes their stacking and leaves enemy_mc_2 in front.
    if (m_enemyToLoad == 3 && index == 2) {
      auto team = part<DisplayObjectContainer>("teamB");
      for (int i = 0; i < 3; ++i) team->addChild(part("teamB.enemy_mc_" + std::to_string(i)));
    }
  }
  loadNextEnemy();
}

// --- boss info ------------------------------------------------------------------------------------------------------

std::string PVE_RoomInfo::bossTitle() const {
  // A missing bossId reads as -1 and, like an index past BOSS_NAMES, gives the plain title.
  const int64_t boss = platform::getInt(m_room, "bossId", -1);
  return boss >= 0 && boss < static_cast<int64_t>(BOSS_NAMES.size())
             ? std::string(BOSS_NAMES[static_cast<size_t>(boss)])
             : "Boss";
}

void PVE_RoomInfo::addInfoButton() {
  // setMenu can run more than once, and this lookup keeps it from adding a second button. It works
  // by name, so the button that helpButton returns must carry INFO_BUTTON.
  if (getChildByName(INFO_BUTTON)) return;
  // fightModeMc is optional in the parts table; teamB is required and stands in for it.
  auto picture = part("teamB.fightModeMc") ? part("teamB.fightModeMc") : part("teamB");
  const auto box = picture->getBounds(this);
  // The size follows the picture's height, held between INFO_MIN and INFO_MAX.
  const double size = std::max(INFO_MIN, std::min(INFO_GROWTH * box.height, INFO_MAX));
  // The round help button of the create-room popup, its centre beside the picture.
  auto button = CoopCreateRoomArt::helpButton(size);
  button->setPosition(box.x + box.width + INFO_GAP + size / 2, box.y + box.height / 2);
  addChild(button);
  wire(button, [this] { showBossInfo(); });
}

// While the lobby lives, its own list is the one source, and an index past its end gives an empty
// row. The static table is used only after the lobby has gone.
std::vector<std::string> PVE_RoomInfo::bossRow() const {
  auto lobby = m_lobby.lock();
  // BOSS_INDEX starts at 0, so a parsed id is not negative and the cast cannot wrap round.
  const size_t boss = static_cast<size_t>(m_parsed.bossId);
  if (lobby && boss < lobby->bossSwfs.size()) return { lobby->bossSwfs[boss].begin(), lobby->bossSwfs[boss].end() };
  if (!lobby && boss < BossTables::bossSwfsStatic().size()) {
    const auto row = PVE_Menu::bossRow(boss);
    return { row.begin(), row.end() };
  }
  return {};
}

void PVE_RoomInfo::showBossInfo() { BossGimmicks::showInfo(this, bossTitle(), bossRow()); }

// --- the player's requests ------------------------------------------------------------------------------------------

void PVE_RoomInfo::request(std::string_view function, Value extra) {
  auto lobby = m_lobby.lock();
  // Without a lobby or a network the request is dropped silently.
  if (!lobby || !lobby->network()) return;
  Value message { { "action", "pveManager" }, { "function", function } };
  // Extra fields are merged at the top level, so one called "action" or "function" would replace
  // the value set above.
  for (auto& [key, value] : extra.items()) message[key] = value;
  // The room chat waits for nothing; every other request for its reply.
  if (function == "sendRoomMessage")
    lobby->network()->send(message);
  else
    lobby->network()->request(message);
}

void PVE_RoomInfo::onKick(int slot) {
  // The slot is looked up at the time of the click, so it names whoever the last drawn room had
  // there. An empty slot sends nothing.
  const Player& player = m_parsed.players[static_cast<size_t>(slot)];
  if (!player.filled) return;
  request("kickPlayer", { { "kickIndex", slot }, { "kickResourceId", player.resourceId } });
}

void PVE_RoomInfo::onReady() {
  // Nothing is marked ready here: m_isReady changes when a later room is drawn, so the button
  // stays until then.
  if (m_isHost || m_isReady) return;
  request("setReady");
}

// No condition is tested here; displayRoom shows the button just to a host whose players are all
// ready.
void PVE_RoomInfo::onStart() { request("startBattle"); }

void PVE_RoomInfo::onChatKey(uint32_t charCode) {
  if (charCode != PVE_Menu::ENTER) return;
  auto input = part<TextField>("detailBox.chatInputMc");
  const std::string text = input->text();
  if (text.empty()) return;
  const int64_t now = shell().runtime().now();
  // A refused message stays in the input for another try, and the time of the last message does
  // not move.
  if (auto refusal = PVE_Menu::chatRefusal(text, m_lastMessageTime, now)) return shell().showMessage(*refusal);
  // The text was copied out above, so clearing the field does not touch what is sent.
  input->setText("");
  m_lastMessageTime = now;
  request("sendRoomMessage", { { "message", text } });
}

// --- closing --------------------------------------------------------------------------------------------------------

void PVE_RoomInfo::onClose() {
  // The local reference keeps the popup alive if forgetPopup releases the lobby's own, since
  // destroy() still has to run on it.
  auto keep = shared_from_this();
  auto lobby = m_lobby.lock();
  if (lobby) lobby->forgetPopup(this);
  m_lobby.reset();
  destroy();
}

void PVE_RoomInfo::teardown() {
  for (auto& outfit : m_outfits)
    if (outfit) outfit->destroy();
  if (art()) GF::removeAllChild(art().get());
}

}  // namespace dw
