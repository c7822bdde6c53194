/*
 * Turns the lobby's stage entry, button clicks, typed chat and incoming room messages into text on
 * the art and into popups. The first stage entry creates the connection and wires the buttons;
 * after that the connection's messages arrive through the public methods, and the room replies
 * among them open, refill or close popups. Three slots (room list, room screen, create-room popup)
 * hold what is open, and both sides of the exchange work on them: replies look in them for a
 * target, and a closing popup is taken out by forgetPopup. Chat and player-count updates are
 * dropped once onClose has cleared isActive.
 */
#include "coop/PVE_Menu.h"

#include "Combat/BossTables.h"
#include "Managers/AmfManager.h"
#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/HtmlText.h"
#include "coop/PVE_RoomList.h"
#include "coop/PveNetwork.h"
#include "platform/display/TextField.h"
#include "shell/main.h"

namespace dw {

using platform::display::KeyboardEvent;

DW_REGISTER_SCREEN(PVE_Menu::NAME, PVE_Menu);

namespace {

// The constructor hands this table to Screen. The names passed to part() and wire() below are all
// listed here, so a new button or field needs its row as well as its wiring.
constexpr Screen::Part PARTS[] = {
  { "title_txt", Screen::Text },          { "txt_stamina", Screen::Text },       { "bar_stamina", Screen::Object },
  { "active_players_txt", Screen::Text }, { "char_mc", Screen::Holder },         { "pvp_chat_input", Screen::Text },
  { "pvp_chat_outputMC", Screen::Text },  { "btn_restore", Screen::Object },     { "btn_blacksmith", Screen::Object },
  { "btn_coopstore", Screen::Object },    { "btn_create_room", Screen::Object }, { "btn_join_room", Screen::Object },
  { "btn_room_list", Screen::Object },    { "btn_ranking", Screen::Object },     { "btn_close", Screen::Object },
  { "createRoomMC", Screen::Object },     { "joinRoomMC", Screen::Object },
};
DW_REGISTER_PARTS(PVE_Menu::NAME, PARTS);

// The screens that closing the lobby leaves in the host.
constexpr std::string_view KEPT_SCREENS[] = { "Panels.Village", "Panels.HUD", "Panels.ClanVillage" };

// The chats' lines, kept as they came and passed through the chat markup allow-list once they are drawn.
std::string chatMarkup(const std::string& line) { return HtmlText::allowSimpleMarkup(line); }

// A field's text of chat lines below its heading, set at once, scrolled to the end.
void drawChatLines(TextField& field, std::string_view heading, const std::deque<std::string>& lines) {
  field.setHtmlText(ChatLog::joined(heading, lines));
  // The text must be set first, since maxScrollV depends on the lines the field holds.
  field.setScrollV(field.maxScrollV());
}

}  // namespace

// Length is tested before timing, so a text that is both too long and too early gets TOO_LONG.
std::optional<std::string_view> PVE_Menu::chatRefusal(std::string_view text, const std::optional<int64_t>& lastSent,
                                                      int64_t now) {
  size_t characters = 0;
  // Counts UTF-8 characters rather than bytes by skipping continuation bytes (binary 10xxxxxx). An
  // "é" is the two bytes C3 A9: C3 is counted, A9 is not, giving 1.
  for (unsigned char c : text) characters += (c & 0xC0) != 0x80;
  if (characters > CHAT_MAX_CHARS) return TOO_LONG;
  // Without an earlier send there is no wait. A gap of 2999 ms is refused, one of 3000 ms passes.
  if (lastSent && now - *lastSent < CHAT_GAP_MS) return TOO_SOON;
  return std::nullopt;
}

PVE_Menu::BossRow PVE_Menu::bossRow(size_t bossIndex) {
  const auto& table = BossTables::bossSwfsStatic();
  // An index past the end of the table takes row 0 instead of letting at() throw.
  const auto& row = table.at(bossIndex < table.size() ? bossIndex : 0);
  return { std::string(row[0]), std::string(row[1]), std::string(row[2]) };
}

// --- wiring ---------------------------------------------------------------------------------------------------------

PVE_Menu::PVE_Menu(main& shell, const Value&)
    : Screen(shell, NAME, PARTS),
      m_chat(
          CHAT_LINES, [this](const std::deque<std::string>& lines) { drawChat(lines); }, chatMarkup),
      m_roomChat(
          CHAT_LINES, [this](const std::deque<std::string>& lines) { drawRoomChat(lines); }, chatMarkup) {
  // Each lobby gets its own copy of the rows, so changing bossSwfs leaves the battle's table as it
  // is.
  for (size_t i = 0; i < BossTables::bossSwfsStatic().size(); ++i) bossSwfs.push_back(bossRow(i));
  // Listeners of the lobby itself, which go with it.
  addEventListener(Event::ADDED_TO_STAGE, guard([this](Event&) { onAddedToStage(); }));
  addEventListener(Event::REMOVED_FROM_STAGE, guard([this](Event&) {
                     // Cleared on a match alone, so that a lobby leaving late does not wipe the
                     // pointer to another one.
                     if (this->shell().pveMenu.get() == this) this->shell().pveMenu = nullptr;
                   }));
}

void PVE_Menu::onAddedToStage() {
  // ADDED_TO_STAGE comes again if the lobby is put back on the stage. Without this flag a second
  // connection would be made and the buttons wired twice.
  if (m_shown) return;
  m_shown = true;
  setScaleX(SCALE);
  setScaleY(SCALE);
  // This cannot move to the constructor: shared_from_this works once a shared_ptr owns the object.
  m_network = PveNetwork::create(shell(), std::static_pointer_cast<PVE_Menu>(shared_from_this()));
  m_outfit = OutfitManager::create(false);
  m_outfit->fillOutfitSelf(part<platform::display::DisplayObjectContainer>("char_mc"));
  part<TextField>("active_players_txt")->setText(std::string(ACTIVE_PLAYERS) + "0");
  part<TextField>("pvp_chat_outputMC")->setHtmlText(CHAT_TITLE);
  hideSpareClips();
  wire("btn_restore", [this] { openRestore(); });
  wire("btn_blacksmith", [this] { shell().loadPanel("Panels.Blacksmith"); });
  wire("btn_coopstore", [this] { shell().loadPanel("Panels.CooperativeShop"); });
  wire("btn_create_room", [this] { openCreateRoom(); });
  wire("btn_join_room", [this] { openRoomList(false); });
  wire("btn_room_list", [this] { openRoomList(true); });
  wire("btn_ranking", [this] { openRanking(); });
  wire("btn_close", [this] { onClose(true); });
  events().addListener(part("pvp_chat_input"), KeyboardEvent::KEY_DOWN, guard([this](Event& e) {
                         if (auto* key = dynamic_cast<KeyboardEvent*>(&e)) onChatKey(key->charCode);
                       }));
}

void PVE_Menu::hideSpareClips() {
  part("createRoomMC")->setVisible(false);
  part("joinRoomMC")->setVisible(false);
}

// --- the co-op data -------------------------------------------------------------------------------------------------

void PVE_Menu::getData() {
  // Without its data the lobby closes, saying why.
  call(
      "PveService.executeService", Value::array({ "getData" }), [this](const Reply& reply) { onData(reply); },
      Call { .session = Session::InCommand, .refused = [this](const Reply& reply) {
              const std::string result = reply.message();
              // The view points into the local result, which lives until onClose returns.
              onClose(false, result.empty() ? DATA_FAILED : std::string_view(result));
            } });
}

void PVE_Menu::onData(const Reply& reply) {
  struct Energy {
    bool shown { false };
    int64_t energy { 0 }, max { 0 };
  };
  const Value& data = reply["data"];
  const Typed<Energy> figures = Reply(data).read([&](Figures& f) {
    Energy e;
    // A record without "energy" is accepted with shown left false: the data is kept and the title
    // set, but the stamina text and bar stay untouched.
    if (!platform::has(data, "energy")) return e;
    e.shown = true;
    e.energy = f.get("energy", range::count);
    e.max = f.get("max_energy", range::count);
    // Keeps the division for the bar's scale away from a zero maximum.
    if (e.max <= 0) f.refuse("its maximum energy is not above 0");
    return e;
  });
  // Refused figures end here, before m_data is replaced, so the earlier data stays in use.
  if (!figures) {
    shell().showMessage(figures.refusal());
    return;
  }
  m_data = data.is_object() ? data : Value::object();
  part<TextField>("title_txt")->setText(TITLE);
  if (!figures->shown) return;
  part<TextField>("txt_stamina")->setText(std::to_string(figures->energy) + "/" + std::to_string(figures->max));
  // The scale is the filled share of the bar: 30 of 120 gives 0.25. The casts keep the integer
  // division from cutting it to 0.
  part("bar_stamina")->setScaleX(static_cast<double>(figures->energy) / static_cast<double>(figures->max));
}

// --- the lobby chat -------------------------------------------------------------------------------------------------

void PVE_Menu::onChatKey(uint32_t charCode) {
  if (charCode != ENTER) return;
  auto input = part<TextField>("pvp_chat_input");
  const std::string text = input->text();
  if (text.empty()) return;
  const int64_t now = shell().runtime().now();
  // A refusal returns before the field is cleared and the time noted, so the player keeps the text
  // and the wait does not start over.
  if (auto refusal = chatRefusal(text, m_lastMessageTime, now)) return shell().showMessage(*refusal);
  input->setText("");
  m_lastMessageTime = now;
  if (m_network) m_network->sendMessage("globalMessage", text);
}

void PVE_Menu::drawChat(const std::deque<std::string>& lines) {
  if (auto output = part<TextField>("pvp_chat_outputMC")) drawChatLines(*output, CHAT_TITLE, lines);
}

void PVE_Menu::updateGlobalMessages(const Value& message) {
  if (!isActive) return;
  m_chat.add(platform::getString(message, "message"));
}

void PVE_Menu::drawRoomChat(const std::deque<std::string>& lines) {
  // CoopPopup has no art of its own, so the room screen is reached through its Screen side. If
  // that or the field is missing, nothing is drawn.
  auto* room = dynamic_cast<Screen*>(m_roomInfo.get());
  auto output =
      room && room->art()
          ? std::dynamic_pointer_cast<TextField>(room->art()->getChildByPath("detailBox.pvp_room_chat_outputMC"))
          : nullptr;
  if (output) drawChatLines(*output, "", lines);
}

void PVE_Menu::updateRoomMessages(const Value& message) {
  // With no room screen open the line is dropped, not saved for the next room.
  if (!isActive || !m_roomInfo) return;
  m_roomChat.add(platform::getString(message, "message"));
}

void PVE_Menu::updateActivePlayers(const Value& message) {
  if (!isActive) return;
  const Typed<int64_t> count = Reply(message).read([](Figures& f) { return f.get("active_players", range::count); });
  // A count that cannot be read leaves the last shown number standing.
  if (!count) return;
  part<TextField>("active_players_txt")->setText(std::string(ACTIVE_PLAYERS) + std::to_string(*count));
}

// --- the buttons ----------------------------------------------------------------------------------------------------

std::shared_ptr<CoopPopup> PVE_Menu::openPopup(std::string_view name, const Value& data, const Value& argument) {
  // The result is null when the loaded panel is not a CoopPopup, and the caller's slot is then
  // empty.
  auto popup = std::dynamic_pointer_cast<CoopPopup>(shell().loadPanel(std::string(name), true, argument));
  if (popup) popup->setMenu(std::static_pointer_cast<PVE_Menu>(shared_from_this()), data);
  return popup;
}

void PVE_Menu::closePopup(std::shared_ptr<CoopPopup>& popup) {
  if (!popup) return;
  // The slot is emptied before onClose runs, so a forgetPopup call made from there finds nothing
  // to reset. The local pointer keeps the popup alive until its onClose has returned.
  auto closing = std::move(popup);
  closing->onClose();
}

void PVE_Menu::openRestore() {
  // Until a data record has arrived the popup is given 0 of 100.
  const Reply data(m_data);
  Value argument { { "competition", "pve" },
                   { "energy", m_data.is_object() ? data.integer("energy") : 0 },
                   { "max_energy", m_data.is_object() ? data.integer("max_energy", 100) : 100 } };
  shell().loadPanel(std::string(RECOVER_ENERGY), true, argument);
}

void PVE_Menu::openCreateRoom() {
  closePopup(m_createRoom);
  m_createRoom = openPopup(CREATE_ROOM, nullptr);
}

void PVE_Menu::openRoomList(bool evenIfOpen) {
  // The join button does nothing while a list is open; the room-list button passes true and loads
  // the panel regardless.
  if (m_roomList && !evenIfOpen) return;
  m_roomList = openPopup(ROOM_LIST, nullptr);
}

// The ranking is kept in no slot, so forgetPopup has no effect for it.
void PVE_Menu::openRanking() { openPopup(RANKING, nullptr); }

void PVE_Menu::forgetPopup(const CoopPopup* popup) {
  for (auto* slot : { &m_roomList, &m_roomInfo, &m_createRoom })
    if (slot->get() == popup) slot->reset();
}

// --- the room replies -----------------------------------------------------------------------------------------------

void PVE_Menu::joinRoomWithData(std::string_view roomId, std::string_view password) {
  if (m_network)
    m_network->request(
        { { "action", "pveManager" }, { "function", "joinRoom" }, { "roomId", roomId }, { "password", password } });
}

void PVE_Menu::openRoomInfo(const Value& room) {
  if (m_roomInfo) {
    // A room already on screen is refilled in place, which keeps its chat lines through each
    // updateRoom.
    m_roomInfo->setMenu(std::static_pointer_cast<PVE_Menu>(shared_from_this()), room);
    return;
  }
  // A room screen of its own: its chat starts empty.
  m_roomChat.clear();
  m_roomInfo = openPopup(ROOM_INFO, room);
}

void PVE_Menu::createRoomResponse(const Value& message) {
  // The overlay comes off before the outcome is examined, so a refused room does not leave it
  // covering the dialog.
  shell().loading(false);
  const Reply reply(message);
  if (reply.ok()) {
    closePopup(m_createRoom);
    openRoomInfo(reply["room"]);
  } else {
    shell().getNotice(reply.message());
  }
  hideSpareClips();
}

// Joining leaves the room list open beneath the room screen; backToLobby closes both.
void PVE_Menu::joinRoomResponse(const Value& message) {
  shell().loading(false);
  const Reply reply(message);
  if (reply.ok())
    openRoomInfo(reply["room"]);
  else
    shell().getNotice(reply.message());
}

void PVE_Menu::updateRoom(const Value& message) {
  shell().loading(false);
  openRoomInfo(platform::at(message, "room"));
}

void PVE_Menu::kickPlayerFailed(const Value& message) { shell().getNotice(platform::getString(message, "message")); }

void PVE_Menu::backToLobby(const Value& message) {
  shell().loading(false);
  const std::string text = platform::getString(message, "message");
  if (!text.empty()) shell().getNotice(text);
  hideSpareClips();
  closePopup(m_roomInfo);
  closePopup(m_roomList);
}

void PVE_Menu::displayRooms(const Value& message) {
  if (!m_roomList) return;
  if (auto* list = dynamic_cast<PVE_RoomList*>(m_roomList.get())) list->displayRooms(platform::at(message, "rooms"));
}

// --- closing --------------------------------------------------------------------------------------------------------

void PVE_Menu::onClose(bool notify, std::string_view message) {
  // The disconnect goes out first, while the lobby is still whole. Callers that pass false skip
  // it, as the failed data load does.
  if (notify && m_network) m_network->disconnectPlayer();
  isActive = false;
  closePopup(m_createRoom);
  // Copied because message is a view, and the notice is shown after the lobby has been destroyed.
  const std::string shown(message);
  main& host = shell();
  auto self = shared_from_this();  // kept alive through its own removal
  // Walks a copy of the list, as removing a child changes the host's own list during the loop.
  for (const auto& child : std::vector(host.loader()->children())) {
    bool kept = false;
    for (std::string_view name : KEPT_SCREENS) kept = kept || child->name() == name;
    // The lobby is passed over here and destroyed after the loop, once the other screens are gone.
    if (kept || child.get() == this) continue;
    if (auto* d = dynamic_cast<Destroyable*>(child.get())) d->destroy();
    // destroy may already have taken the child off its parent, hence the test.
    if (child->parent()) child->removeFromParent();
  }
  destroy();
  host.loadPanel("Panels.Village");
  host.loadPanel("Panels.HUD");
  if (!shown.empty()) host.getNotice(shown);
}

void PVE_Menu::teardown() {
  m_chat.clear();
  m_roomChat.clear();
  // Its guarded stage listener is revoked by now.
  if (shell().pveMenu.get() == this) shell().pveMenu = nullptr;
  // The outfit is made on the first stage entry, so a lobby that was not shown has none.
  if (m_outfit) m_outfit->destroy();
  m_outfit = nullptr;
  if (art()) GF::removeAllChild(art().get());
  // The connection stays with the shell (a raid uses it after the lobby is gone) and keeps its lobby reference.
}

}  // namespace dw
