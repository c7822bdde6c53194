/*
 * Draws the server's room list one page at a time and turns a click on a slot into a join. setMenu
 * stores the lobby and asks for the rooms; the answer reaches displayRooms, which checks the whole
 * list before replacing m_rooms and m_list together and gives the new count to the pager. The
 * pager works in slots and list indexes: drawSlot fills a slot from an index, and joinSlot asks
 * for the index behind a clicked slot. The lobby is held weakly, so it is locked before each use.
 */
#include "coop/PVE_RoomList.h"

#include <algorithm>
#include <array>

#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "coop/PveNetwork.h"
#include "platform/display/Graphics.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "shell/main.h"

namespace dw {

using platform::display::Shape;
using platform::display::TextFormat;

DW_REGISTER_SCREEN(PVE_RoomList::NAME, PVE_RoomList);

namespace {

// These names are also the frame labels drawSlot passes to a slot's fightModeMc, so displayRooms
// refuses a room whose mode is not among them.
constexpr std::array<std::string_view, 5> FIGHT_MODES = { "easy", "normal", "hard", "extreme", "ultimate" };
// The bounds matter to drawing too: drawSlot turns the index into a frame of bossMc by adding 1.
constexpr Range BOSS_INDEX { "boss index", 0, 9 };

std::string slotName(int slot) { return "mcRoomSlot" + std::to_string(slot); }

// The parts of the art: the eight room slots with their labels, lock, boss and difficulty clips and player plates.
const std::vector<Screen::Part>& parts() {
  // Both tables are function-local statics, built on the first call whoever makes it, so the parts
  // registration and the constructor share one table. Each slot gives 5 names and 3 plates of 3
  // names, 14 in all; eight slots make 112, and the five page controls bring the list to 117.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (int s = 0; s < PVE_RoomList::ROOMS_PER_PAGE; ++s) {
      const std::string slot = slotName(s);
      for (const char* inner : { "", ".lbl_room_name", ".lockMc", ".bossMc", ".fightModeMc" })
        out.push_back(slot + inner);
      for (int p = 0; p < PVE_RoomList::PLAYERS_PER_ROOM; ++p) {
        const std::string plate = slot + ".display_right_" + std::to_string(p);
        out.push_back(plate);
        out.push_back(plate + ".levelTxt");
        out.push_back(plate + ".nameTxt");
      }
    }
    for (const char* name : { "btn_prev", "btn_next", "btn_refresh", "btn_close", "pageTxt.pageTxt" })
      out.push_back(name);
    return out;
  }();
  static const std::vector<Screen::Part> table = [] {
    std::vector<Screen::Part> out;
    for (const std::string& name : names) {
      // The kind follows from the name: "mcRoomSlot3" has no dot and becomes a Clip,
      // "mcRoomSlot3.display_right_0" has a dot and no known ending and stays an Object, and its
      // ".levelTxt" becomes a Text.
      Screen::Kind kind = Screen::Object;
      if (name.ends_with("Txt") || name.ends_with("lbl_room_name") || name == "pageTxt.pageTxt")
        kind = Screen::Text;
      else if (name.ends_with("Mc") || name.find('.') == std::string::npos)
        kind = Screen::Clip;
      // A name such as "btn_prev" has no dot, so the rule above has just made it a Clip; this puts
      // it back to Object.
      if (name.starts_with("btn_")) kind = Screen::Object;
      out.push_back({ name, kind, Screen::REQUIRED });
    }
    return out;
  }();
  return table;
}
DW_REGISTER_PARTS(PVE_RoomList::NAME, parts());

std::shared_ptr<TextField> promptText(std::string_view text, double width, double size, bool input) {
  auto field = std::make_shared<TextField>();
  TextFormat format;
  format.size = size;
  format.color = input ? 0x000000 : 0xFFFFFF;
  field->setDefaultTextFormat(format);
  field->setWidth(width);
  field->setHeight(size + 10);
  if (input) {
    field->setType(TextField::Type::Input);
    field->setBackground(true);
    field->setBackgroundColor(0xFFFFFF);
  } else {
    field->setSelectable(false);
    field->setMouseEnabled(false);
  }
  field->setText(text);
  return field;
}

std::shared_ptr<Sprite> promptButton(std::string_view name, std::string_view label) {
  auto button = std::make_shared<Sprite>();
  button->setName(std::string(name));
  button->graphics().beginFill(0x8a3b1f, 1);
  button->graphics().drawRect(0, 0, 100, 32);
  button->graphics().endFill();
  auto text = promptText(label, 100, 18, false);
  // promptText has already set the label in its left-aligned format. A default format governs text
  // set after it, so the label is set once more below to come out centred.
  text->setDefaultTextFormat([] {
    TextFormat f;
    f.size = 18;
    f.color = 0xFFFFFF;
    f.align = platform::display::TextAlign::Center;
    return f;
  }());
  text->setText(label);
  text->setY(4);
  button->addChild(text);
  button->setButtonMode(true);
  return button;
}

}  // namespace

// --- wiring ---------------------------------------------------------------------------------------------------------

PVE_RoomList::PVE_RoomList(main& shell, const Value&) : Screen(shell, NAME, parts()) {
  for (int s = 0; s < ROOMS_PER_PAGE; ++s) {
    const std::string slot = slotName(s);
    wire(slot, [this, s] { joinSlot(s); });
    // Frame 2 is the hover look and frame 1 the resting one; drawSlot also goes back to frame 1,
    // so a redraw under the pointer drops the hover look.
    wire(
        slot, [this, slot] { part<MovieClip>(slot)->gotoAndStop(2); }, MouseEvent::ROLL_OVER);
    wire(
        slot, [this, slot] { part<MovieClip>(slot)->gotoAndStop(1); }, MouseEvent::ROLL_OUT);
  }
  m_pager.attach(*this, { .label = part<TextField>("pageTxt.pageTxt"),
                          .previous = part("btn_prev"),
                          .next = part("btn_next"),
                          .drawSlot = [this](int s, std::optional<size_t> index) { drawSlot(s, index); } });
  wire("btn_refresh", [this] { getRooms(); });
  wire("btn_close", [this] { onClose(); });
  m_pager.show(0);
}

void PVE_RoomList::setMenu(const std::shared_ptr<PVE_Menu>& lobby, const Value&) {
  m_lobby = lobby;
  getRooms();
}

// Does nothing without a lobby or its connection. The request puts the loading overlay up, and
// displayRooms takes it down.
void PVE_RoomList::getRooms() {
  auto lobby = m_lobby.lock();
  if (!lobby || !lobby->network()) return;
  lobby->network()->request({ { "action", "pveManager" }, { "function", "getRooms" } });
}

// --- drawing --------------------------------------------------------------------------------------------------------

void PVE_RoomList::displayRooms(const Value& rooms) {
  // The overlay goes down before the list is checked, so a refused list does not leave it
  // standing.
  shell().loading(false);
  // The bare list is wrapped under the key "rooms" because the reader fetches its lists by key.
  const Typed<std::vector<Room>> read = Reply(Value { { "rooms", rooms } }).read([](Figures& f) {
    std::vector<Room> out;
    for (const Value& entry : f.list("rooms", MOST_ROOMS)) {
      Figures room = f.in(entry);
      Room r;
      r.roomId = platform::getString(entry, "roomId");
      r.publicRoom = platform::toBoolean(platform::at(entry, "publicRoom"));
      r.bossId = room.get("bossId", BOSS_INDEX);
      r.fightMode = platform::getString(entry, "fightMode");
      if (std::find(FIGHT_MODES.begin(), FIGHT_MODES.end(), r.fightMode) == FIGHT_MODES.end())
        room.refuse("its difficulty \"" + r.fightMode + "\" is none of the five");
      for (const Value& player : room.list("players", PLAYERS_PER_ROOM))
        r.players.push_back(
            { platform::getString(player, "characterName"), room.in(player).get("characterLevel", range::level) });
      // One bad room refuses the whole answer, so reading stops here and the partial list is not
      // used.
      if (!f.ok()) break;
      out.push_back(std::move(r));
    }
    return out;
  });
  if (!read) {
    shell().showMessage(read.refusal());
    return;
  }
  // Both are replaced only after the whole list was read. The indexes the pager hands out point
  // into m_list, so it must be in place before recount.
  m_rooms = rooms;
  m_list = *read;
  // A refresh keeps the page on view while it still exists.
  m_pager.recount(m_list.size());
}

void PVE_RoomList::drawSlot(int s, std::optional<size_t> index) {
  const std::string slot = slotName(s);
  auto clip = part<MovieClip>(slot);
  // The same clips serve every page, so all is reset before the early return. Without this a room
  // with one player, drawn where one with three stood, would keep two old plates.
  clip->gotoAndStop(1);
  clip->setVisible(false);
  part(slot + ".lockMc")->setVisible(false);
  for (int p = 0; p < PLAYERS_PER_ROOM; ++p) part(slot + ".display_right_" + std::to_string(p))->setVisible(false);
  if (!index) return;
  const Room& room = m_list[*index];
  clip->setVisible(true);
  part<TextField>(slot + ".lbl_room_name")->setText("Room ID: " + room.roomId);
  part(slot + ".lockMc")->setVisible(!room.publicRoom);
  // Frames count from 1 and boss indexes from 0: boss 0 shows frame 1, boss 9 frame 10.
  part<MovieClip>(slot + ".bossMc")->gotoAndStop(static_cast<int>(room.bossId) + 1);
  part<MovieClip>(slot + ".fightModeMc")->gotoAndStop(room.fightMode);
  // displayRooms read at most PLAYERS_PER_ROOM players a room, so each plate named here is in the
  // parts table.
  for (size_t p = 0; p < room.players.size(); ++p) {
    const std::string plate = slot + ".display_right_" + std::to_string(p);
    part(plate)->setVisible(true);
    part<TextField>(plate + ".levelTxt")->setText(std::to_string(room.players[p].level));
    part<TextField>(plate + ".nameTxt")->setText(room.players[p].name);
  }
}

// --- joining --------------------------------------------------------------------------------------------------------

void PVE_RoomList::joinSlot(int slot) {
  const std::optional<size_t> index = m_pager.row(slot);
  // A slot with no room behind it has no row, and a click on it is ignored.
  if (!index) return;
  const Room& room = m_list[*index];
  // Checked before the password, so nobody is asked to type one for a room already listed as full.
  if (room.players.size() >= static_cast<size_t>(PLAYERS_PER_ROOM)) return shell().showMessage(ROOM_FULL);
  if (!room.publicRoom) return openPasswordPrompt(room.roomId);
  auto lobby = m_lobby.lock();
  if (!lobby) return;
  // The lobby's join shows the overlay and sends the same "joinRoom"; the answer is the lobby's.
  lobby->joinRoomWithData(room.roomId, "");
  onClose();
}

void PVE_RoomList::openPasswordPrompt(const std::string& roomId) {
  // Closes a prompt still open, so there is at most one and m_promptRoomId belongs to it.
  closePasswordPrompt();
  m_promptRoomId = roomId;
  m_prompt = std::make_shared<Sprite>();
  m_prompt->setName("passwordPrompt");
  auto backdrop = std::make_shared<Shape>();
  backdrop->graphics().beginFill(0x000000, 0.6);
  backdrop->graphics().drawRect(0, 0, STAGE_WIDTH, STAGE_HEIGHT);
  backdrop->graphics().endFill();
  m_prompt->addChild(backdrop);
  // The panel in the middle; its label, input and buttons stand on the prompt itself, placed over it.
  const double left = (STAGE_WIDTH - PROMPT_WIDTH) / 2, top = (STAGE_HEIGHT - PROMPT_HEIGHT) / 2;
  // The panel's corner is at (1920 - 280) / 2 = 820 and (1080 - 140) / 2 = 470. It is added after
  // the backdrop and before the label, input and buttons, which keeps it between them.
  auto panel = std::make_shared<Shape>();
  panel->graphics().beginFill(0x2b1d14, 1);
  panel->graphics().drawRect(0, 0, PROMPT_WIDTH, PROMPT_HEIGHT);
  panel->graphics().endFill();
  panel->setPosition(left, top);
  auto label = promptText(PASSWORD_LABEL, PROMPT_WIDTH - 20, 18, false);
  label->setPosition(left + 10, top + 10);
  auto input = promptText("", PROMPT_WIDTH - 20, 18, true);
  input->setName("passwordInput");
  input->setPosition(left + 10, top + 46);
  auto join = promptButton("btn_join", "Join");
  join->setPosition(left + 20, top + 94);
  auto cancel = promptButton("btn_cancel", "Cancel");
  // The button is 100 wide, so starting 120 before the panel's right edge leaves a margin of 20,
  // the same as Join has on the left.
  cancel->setPosition(left + PROMPT_WIDTH - 120, top + 94);
  for (const platform::display::DisplayObjectPtr& child :
       std::initializer_list<platform::display::DisplayObjectPtr> { panel, label, input, join, cancel })
    m_prompt->addChild(child);
  addChild(m_prompt);
  wire(join, [this, input] {
    // The typed text and the room id are copied first, because closePasswordPrompt clears
    // m_promptRoomId.
    const std::string typed = input->text();
    const std::string roomId = m_promptRoomId;
    closePasswordPrompt();
    auto lobby = m_lobby.lock();
    if (roomId.empty() || !lobby) return;
    lobby->joinRoomWithData(roomId, typed);
    onClose();
  });
  wire(cancel, [this] { closePasswordPrompt(); });
  if (auto* st = stage()) st->setFocus(input);
}

// Can be called with no prompt open; onClose and teardown both rely on that.
void PVE_RoomList::closePasswordPrompt() {
  if (m_prompt && m_prompt->parent()) m_prompt->removeFromParent();
  m_prompt = nullptr;
  m_promptRoomId.clear();
}

// --- closing --------------------------------------------------------------------------------------------------------

void PVE_RoomList::onClose() {
  closePasswordPrompt();
  // The lobby is told while this popup still exists; destroy comes last, after the lobby reference
  // is dropped.
  if (auto lobby = m_lobby.lock()) lobby->forgetPopup(this);
  m_lobby.reset();
  destroy();
}

void PVE_RoomList::teardown() {
  closePasswordPrompt();
  if (art()) GF::removeAllChild(art().get());
}

}  // namespace dw
