// The co-op room screen against the local server's co-op channel, with a second player on it: a host alone may
// start, a joiner shows in its slot with the host's kick button, Ready and the start that needs every filled slot
// ready, a kick as the server hears it, the guest's view, the room chat, the close that tells the server, slots of
// a record that hold no character, figures dressed only when a slot's character changes, and the boss preview.
#include <algorithm>

#include "Combat/BossGimmicks.h"
#include "CoopFixture.h"
#include "coop/PVE_RoomInfo.h"
#include "coop/PveLayoutMode.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "platform/log/Log.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::KeyboardEvent;
using platform::display::TextField;

// These tests work the room screen as a player does, with clicks and key events, and check it
// against the frames the server received. createRoom asks through the lobby's network and returns
// once the screen is open; the tests then read its parts by dotted path. A CoopPeer acts over its
// own connection, so its join or ready shows here only after the server has passed it on, and such
// changes are waited for. Some records go straight to setMenu to bring in entries that the play in
// the test does not produce.
class CoopRoomInfoTest : public CoopTest {
 protected:
  // Null while no room screen is open, which lets waitFor poll it; LAST_OF is reached only with a
  // list that holds something.
  std::shared_ptr<PVE_RoomInfo> roomScreen() {
    auto found = all<PVE_RoomInfo>();
    return found.empty() ? nullptr : LAST_OF(found);
  }
  // The lobby's player makes a room; the server's answer opens the room screen.
  std::shared_ptr<PVE_RoomInfo> createRoom(const std::shared_ptr<PVE_Menu>& lobby, int bossId = 0) {
    lobby->network()->send({ { "action", "pveManager" },
                             { "function", "createRoom" },
                             { "bossId", bossId },
                             { "fightMode", "hard" },
                             { "petsAllowed", true },
                             { "publicRoom", true },
                             { "password", "" },
                             { "hostCostEnergy", 12 },
                             { "joinCostEnergy", 12 } });
    // An EXPECT, since gtest's fatal asserts cannot stand in a function that returns a value. On a
    // timeout the result is null, so callers assert it before use.
    EXPECT_TRUE(waitFor([&] { return roomScreen() != nullptr; }));
    return roomScreen();
  }
  // The path has to name an existing part, as the result is used without a check.
  bool visible(const std::shared_ptr<PVE_RoomInfo>& room, const std::string& part) {
    return room->part(part)->visible();
  }
  std::string roomId(const std::shared_ptr<PVE_RoomInfo>& room) { return platform::getString(room->room(), "roomId"); }
  // Filters what the server received, so a size of 1 proves that the request went out and was not
  // repeated.
  std::vector<Value> calls(const char* function) { return framesOf(received(), "pveManager", function); }
};

TEST_F(CoopRoomInfoTest, TheHostAloneStartsAJoinerMustBeReadyAndTheHostKicks) {
  auto lobby = openLobby();
  auto room = createRoom(lobby);
  ASSERT_TRUE(room);
  EXPECT_TRUE(room->isHost());
  EXPECT_TRUE(visible(room, "detailBox.btnStart")) << "the server marks the host ready";
  EXPECT_FALSE(visible(room, "detailBox.btnReady"));
  // Slots count from 0: the host is in teamA_0, joiners go to teamA_1 and teamA_2, and
  // btn_recruit_1 belongs to teamA_1.
  EXPECT_FALSE(visible(room, "teamA_0.userInfoMc.kickBtn")) << "never on the host's own slot";
  EXPECT_TRUE(visible(room, "teamA_0.hostMc"));
  EXPECT_TRUE(visible(room, "btn_recruit_1"));
  EXPECT_TRUE(visible(room, "teamA_1.noPlayer"));
  EXPECT_EQ(room->part<TextField>("detailBox.roomId")->text(), "ID:   " + roomId(room));
  EXPECT_EQ(room->part<TextField>("detailBox.cost_energy_txt")->text(), "12");
  // The running count of figures dressed: 1 for the host, 2 once Hana is in, and still 2 after her
  // ready update.
  EXPECT_EQ(room->dressings(), 1);

  CoopPeer& guest = peer(80002, "Hana");
  guest.send(
      { { "action", "pveManager" }, { "function", "joinRoom" }, { "roomId", roomId(room) }, { "password", "" } });
  // charIdLoaded holds a character id per slot, and -1 for a slot that has been emptied, as the
  // kick below shows. The name, level and buttons are read only after this wait, because the join
  // travels through the server first.
  ASSERT_TRUE(waitFor([&] { return ITEM_OF(room->charIdLoaded(), 1) == 80002; }));
  EXPECT_EQ(room->part<TextField>("teamA_1.userInfoMc.char_name")->text(), "Hana");
  EXPECT_EQ(room->part<TextField>("teamA_1.userInfoMc.txt_lvl")->text(), "50");
  EXPECT_TRUE(visible(room, "teamA_1.userInfoMc.kickBtn"));
  EXPECT_FALSE(visible(room, "teamA_1.tick_0"));
  EXPECT_FALSE(visible(room, "btn_recruit_1"));
  EXPECT_FALSE(visible(room, "detailBox.btnStart")) << "the joiner is not ready";
  EXPECT_EQ(room->dressings(), 2);

  guest.send({ { "action", "pveManager" }, { "function", "setReady" } });
  // The tick comes with the server's update. The start button is then read without a further wait,
  // so both have to follow from the same update.
  ASSERT_TRUE(waitFor([&] { return visible(room, "teamA_1.tick_0"); }));
  EXPECT_TRUE(visible(room, "detailBox.btnStart"));
  EXPECT_EQ(room->dressings(), 2) << "an update that changes nobody dresses nobody";

  LoginRoadTest::click(room->part("teamA_1.userInfoMc.kickBtn"));
  // Read before the next waitFor: waiting lets the server's answer in, and that answer takes the
  // overlay down again.
  EXPECT_TRUE(overlayUp());
  ASSERT_TRUE(waitFor([&] { return ITEM_OF(room->charIdLoaded(), 1) == -1; }));
  const auto kicks = calls("kickPlayer");
  ASSERT_EQ(kicks.size(), 1u);
  // The index sent is the slot's own, 1 for teamA_1. Of the resource id only its presence is
  // checked.
  EXPECT_EQ(kicks[0]["kickIndex"], 1);
  EXPECT_FALSE(platform::getString(kicks[0], "kickResourceId").empty());
  EXPECT_TRUE(waitFor([&] { return guest.find("backToLobby") != nullptr; }));
  EXPECT_EQ((*guest.find("backToLobby"))["message"], "You have been kicked from the room.");
  EXPECT_FALSE(overlayUp());
}

TEST_F(CoopRoomInfoTest, AGuestMarksItselfReadyOnceAndSeesNoKickOrStart) {
  CoopPeer& host = peer(80003, "Ren");
  // The two costs differ, 5 for the host and 4 for a joiner, so the cost shown below tells which
  // of them the screen took. With the 12 and 12 of createRoom a mix-up would not be seen.
  host.send({ { "action", "pveManager" },
              { "function", "createRoom" },
              { "bossId", 3 },
              { "fightMode", "easy" },
              { "publicRoom", true },
              { "password", "" },
              { "hostCostEnergy", 5 },
              { "joinCostEnergy", 4 } });
  // The room's id is the server's to give, so the guest cannot join before this answer has come.
  ASSERT_TRUE(waitFor([&] { return host.find("createRoomResponse") != nullptr; }));
  const std::string id = (*host.find("createRoomResponse"))["room"]["roomId"];
  auto lobby = openLobby();
  lobby->joinRoomWithData(id);
  ASSERT_TRUE(waitFor([&] { return roomScreen() != nullptr; }));
  auto room = roomScreen();
  EXPECT_FALSE(room->isHost());
  EXPECT_TRUE(visible(room, "detailBox.btnReady"));
  EXPECT_FALSE(visible(room, "detailBox.btnStart"));
  EXPECT_FALSE(visible(room, "teamA_0.userInfoMc.kickBtn"));
  EXPECT_FALSE(visible(room, "teamA_1.userInfoMc.kickBtn"));
  EXPECT_EQ(room->part<TextField>("detailBox.cost_energy_txt")->text(), "4") << "a joiner pays the join cost";

  LoginRoadTest::click(room->part("detailBox.btnReady"));
  // The click alone does not settle it: isReady is waited for, and the button is checked only
  // afterwards.
  ASSERT_TRUE(waitFor([&] { return room->isReady(); }));
  EXPECT_FALSE(visible(room, "detailBox.btnReady")) << "no way back to not ready";
  // A press on the stage where the button was must not reach it; the single setReady counted next
  // confirms that no second request left.
  EXPECT_TRUE(dw::test::clickOnStageMissing(*room->part("detailBox.btnReady")));
  EXPECT_EQ(calls("setReady").size(), 1u);

  // The limb boss of boss 3 is one body in the single-body holder.
  EXPECT_EQ(room->enemyToLoad(), 1);
  // enemyToLoad is known at once, while enemyLoaded rises as bodies arrive, so the holder's
  // children are counted only after this wait.
  EXPECT_TRUE(waitFor([&] { return room->enemyLoaded() == 1; }));
  EXPECT_EQ(room->part<platform::display::DisplayObjectContainer>("teamB.enemy_mc_000")->numChildren(), 1);
}

TEST_F(CoopRoomInfoTest, TheRoomChatTheCloseAndSlotsWithoutACharacter) {
  auto lobby = openLobby();
  auto room = createRoom(lobby);
  ASSERT_TRUE(room);
  auto input = room->part<TextField>("detailBox.chatInputMc");
  // Puts the text in and dispatches the Enter key-down on the input itself. Refusals are reported
  // during the dispatch, so the shell's last message can be read on the next line.
  auto enter = [&](const std::string& text) {
    input->setText(text);
    KeyboardEvent key(std::string(KeyboardEvent::KEY_DOWN), 13, PVE_Menu::ENTER);
    input->dispatchEvent(key);
  };
  // The refused line must not start the gap between messages: the next one is entered with no time
  // in between and still reaches the chat.
  enter(std::string(51, 'x'));
  EXPECT_EQ(LAST_OF(shell->messages), PVE_Menu::TOO_LONG);
  enter("<b>ready</b> <a href='x'>go</a>");
  EXPECT_FALSE(overlayUp()) << "the chat shows no overlay";
  // Stops 100 ms short of the gap, so "again" is still too early. It must not show in the output
  // either, which is compared as a whole below.
  runtime.advance(PVE_Menu::CHAT_GAP_MS - 100);
  enter("again");
  EXPECT_EQ(LAST_OF(shell->messages), PVE_Menu::TOO_SOON);
  ASSERT_TRUE(waitFor([&] { return !room->part<TextField>("detailBox.pvp_room_chat_outputMC")->text().empty(); }));
  EXPECT_EQ(room->part<TextField>("detailBox.pvp_room_chat_outputMC")->text(), "Kaito: ready <a href='x'>go</a>")
      << "bold is kept as markup, the link shows as text";

  // Slot 1 holds a null, slot 2 an entry without a character: both are empty.
  Value record = room->room();
  // A reference into the copied record, so the pushes change what setMenu is given. With the host
  // alone at index 0 they land at 1 and 2, the slots teamA_1 and teamA_2; another player in the
  // list would shift them.
  Value& players = record["players"];
  ASSERT_EQ(players.size(), 1u) << "the host alone";
  players.push_back(nullptr);
  players.push_back({ { "characterName", "ghost" } });
  // The same call on an open room works as an update, so the slots can be read right after it.
  room->setMenu(lobby, record);
  for (const char* slot : { "teamA_1", "teamA_2" }) {
    EXPECT_TRUE(visible(room, std::string(slot) + ".noPlayer")) << slot;
    EXPECT_FALSE(visible(room, std::string(slot) + ".userInfoMc")) << slot;
  }

  // Closing is immediate on this side: the screen is destroyed and the lobby lets go of it before
  // the server has answered. Only the backToLobby frame and the overlay need a wait.
  LoginRoadTest::click(room->part("btn_close"));
  EXPECT_TRUE(room->destroyed());
  EXPECT_EQ(lobby->pveRoomInfo(), nullptr);
  EXPECT_TRUE(waitFor([&] { return calls("backToLobby").size() == 1; }));
  EXPECT_TRUE(waitFor([&] { return !overlayUp(); })) << "the server's answer takes the overlay down";
}

TEST_F(CoopRoomInfoTest, ARecordWhoseFiguresDoNotStandKeepsTheRoomAndABossBeyondTheTableIsBoss) {
  auto lobby = openLobby();
  auto room = createRoom(lobby, 0);
  ASSERT_TRUE(room);
  EXPECT_EQ(room->bossTitle(), "Kyunoki");
  EXPECT_EQ(room->enemyToLoad(), 3);
  ASSERT_TRUE(waitFor([&] { return room->enemyLoaded() == 3; })) << "three parts, one after another";
  auto team = room->part<platform::display::DisplayObjectContainer>("teamB");
  // Later children are drawn over earlier ones, so the last index is the front.
  EXPECT_EQ(team->getChildAt(team->numChildren() - 1), room->part("teamB.enemy_mc_2")) << "the third stands in front";
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(
        room->part<platform::display::DisplayObjectContainer>("teamB.enemy_mc_" + std::to_string(i))->numChildren(), 1);
  // The three stand inside the preview's box, whatever the width of their bodies.
  ASSERT_GT(team->numChildren(), 0);
  // Child 0 of teamB is the box the parts are measured against. All bounds are taken in the room's
  // coordinates, as boxes from different parents could not be compared otherwise; 2 units of
  // overhang are allowed on each side.
  const auto frame = team->getChildAt(0)->getBounds(room.get());
  for (int i = 0; i < 3; ++i) {
    const auto part = room->part("teamB.enemy_mc_" + std::to_string(i))->getBounds(room.get());
    EXPECT_TRUE(part.x >= frame.x - 2 && part.right() <= frame.right() + 2 && part.y >= frame.y - 2 &&
                part.bottom() <= frame.bottom() + 2)
        << "part " << i << " " << part.x << "," << part.y << " " << part.width << "x" << part.height << " in "
        << frame.x << "," << frame.y << " " << frame.width << "x" << frame.height;
  }
  // An empty slot's words stand clear of its recruit button.
  for (int slot : { 1, 2 }) {
    const auto none =
        room->part<platform::display::DisplayObjectContainer>("teamA_" + std::to_string(slot) + ".noPlayer");
    ASSERT_TRUE(none);
    const auto button = room->part("btn_recruit_" + std::to_string(slot))->getBounds(room.get());
    for (const auto& child : none->children()) {
      // Only text fields are held to this; other children of noPlayer may lie under the button.
      if (auto words = std::dynamic_pointer_cast<platform::display::TextField>(child)) {
        EXPECT_FALSE(words->getBounds(room.get()).intersects(button)) << "\"" << words->text() << "\" " << slot;
      }
    }
  }
  const Value good = room->room();
  Value bad = good;
  // A word where a number belongs. One such field refuses the whole record: the room keeps the
  // earlier one unchanged and the player gets a message.
  ITEM_OF(bad["players"], 0)["characterLevel"] = "high";
  room->setMenu(lobby, bad);
  EXPECT_EQ(room->room(), good);
  EXPECT_NE(LAST_OF(shell->messages).find("Nothing was changed"), std::string::npos);

  Value beyond = good;
  // Unlike the bad level, a boss id past the table does not refuse the record here. The room opens
  // with a general title and no bodies to load, and the info panel must still come up.
  beyond["bossId"] = 10;
  auto fresh = std::make_shared<PVE_RoomInfo>(*shell);
  shell->loader()->addChild(fresh);
  fresh->setMenu(lobby, beyond);
  EXPECT_EQ(fresh->bossTitle(), "Boss");
  EXPECT_EQ(fresh->enemyToLoad(), 0);
  fresh->showBossInfo();
  EXPECT_TRUE(fresh->getChildByName(BossGimmicks::PANEL_NAME));
  fresh->onClose();
}

TEST_F(CoopRoomInfoTest, TheBossInfoButtonIsTheRoundHelpButtonSizedByTheDifficultyLabel) {
  auto lobby = openLobby();
  auto room = createRoom(lobby, 3);
  ASSERT_TRUE(room);
  // The cast gives null both for a missing child and for one of another type, so the assert below
  // covers the two.
  auto button = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(
      room->getChildByName(PVE_RoomInfo::INFO_BUTTON));
  ASSERT_TRUE(button);
  auto states = button->getChild<platform::display::DisplayObjectContainer>("button");
  ASSERT_TRUE(states) << "the help button's three pictures";
  for (const char* state : { "up", "over", "down" }) EXPECT_TRUE(states->getChildByName(state)) << state;
  // 1.2 times the label's height, kept between 24 and 56; the picture is 90 by 102 at size / 102.
  const double label = room->part("teamB.fightModeMc")->getBounds(room.get()).height;
  // A label 30 high gives 36; one of 10 gives 12, raised to 24; one of 60 gives 72, cut to 56.
  const double size = std::clamp(1.2 * label, PVE_RoomInfo::INFO_MIN, PVE_RoomInfo::INFO_MAX);
  EXPECT_NEAR(states->getChildByName("up")->getBounds(room.get()).height, size, 0.5);
  LoginRoadTest::click(states);
  EXPECT_TRUE(room->getChildByName(BossGimmicks::PANEL_NAME)) << "a click on it shows the boss's mechanics";
}

// The staff layout mode: only a staff build (its tools on) with a staff account has it. There each preview part is
// dragged by the pointer and scaled by the wheel, the readout at the screen's top left shows the parts' entries and a
// drop writes them to the debug log.
TEST_F(CoopRoomInfoTest, AStaffAccountMovesAndScalesThePreviewPartsAndReadsTheirEntries) {
  const bool tools = Character::DEBUG_TOOLS;
  const int32_t type = Character::account_type;
  struct Case {
    bool tools;
    int32_t type;
    bool on;
  } cases[] = { { false, 99, false }, { true, 1, false }, { true, 0, false }, { true, 99, true } };
  // Both conditions are needed: type 99 without the tools is refused, and so are types 0 and 1
  // with them.
  for (const Case& c : cases) {
    Character::DEBUG_TOOLS = c.tools;
    Character::account_type = c.type;
    EXPECT_EQ(PveLayoutMode::available(), c.on) << c.tools << " " << c.type;
  }
  std::vector<std::string> debug;
  // Keeps debug lines only, so the last entry after the drop can be compared with the layout's own
  // output.
  platform::Log::setSink([&debug](platform::Log::Level level, std::string_view line) {
    if (level == platform::Log::Level::Debug) debug.emplace_back(line);
  });
  Character::DEBUG_TOOLS = true;
  Character::account_type = 99;
  auto lobby = openLobby();
  auto room = createRoom(lobby, 0);
  ASSERT_TRUE(room);
  ASSERT_TRUE(waitFor([&] { return room->enemyLoaded() == 3; }));
  PveLayoutMode* layout = room->layoutMode();
  ASSERT_TRUE(layout);
  ASSERT_TRUE(layout->box() && layout->box()->parent());
  const auto corner = layout->box()->getBounds(stage.get());
  EXPECT_NEAR(corner.x, 0, 0.5);
  EXPECT_NEAR(corner.y, 0, 0.5);
  EXPECT_TRUE(layout->box()->selectable());
  std::vector<std::string> lines;
  // Cuts the readout at each line break: "a\nb\n" gives "a" and "b". Text after the last break
  // would not be collected, so the four lines expected are the title and three parts, each ended
  // by a break.
  for (size_t at = 0, next; (next = layout->readout().find('\n', at)) != std::string::npos; at = next + 1)
    lines.push_back(layout->readout().substr(at, next - at));
  ASSERT_EQ(lines.size(), 4u) << layout->readout();
  EXPECT_EQ(lines[0], PveLayoutMode::TITLE);
  // The row's ids stand in the same order as the readout's lines, with the title before them,
  // hence i + 1.
  const auto ids = PVE_Menu::bossRow(0);
  for (size_t i = 0; i < 3; ++i) {
    const std::string id(ids[i]);
    const bool listed = PVE_RoomInfo::PREVIEW_OFFSET().count(id) > 0;
    EXPECT_EQ(lines[i + 1].rfind("PREVIEW_OFFSET[\"" + id + "\"] = {x: ", 0), 0u) << lines[i + 1];
    // A part with no entry in the table must read as unmoved and at full scale.
    if (!listed) { EXPECT_NE(lines[i + 1].find("{x: 0, y: 0, scale: 1};"), std::string::npos) << lines[i + 1]; }
  }

  // The front part, pressed where it is drawn, dragged 40 px to the right and dropped.
  auto front = std::dynamic_pointer_cast<platform::display::Sprite>(
      room->part<platform::display::DisplayObjectContainer>("teamB.enemy_mc_2")->getChildAt(0));
  ASSERT_TRUE(front);
  // The middle of the drawn box in stage coordinates, where the mouse events are given. The front
  // part is used, so no other part lies over the point.
  const auto box = front->getBounds(stage.get());
  const double x = box.x + box.width / 2, y = box.y + box.height / 2;
  const double before = front->x();
  stage->handleMouseMove(x, y);
  stage->handleMouseDown(x, y);
  stage->handleMouseMove(x + 40, y);
  stage->handleMouseUp(x + 40, y);
  // The pointer moves in stage pixels but x is in the parent's units. With a parent drawn at half
  // size, 40 pixels are 80 units, so the expected distance is converted through the parent.
  const double moved = front->parent()->globalToLocal({ x + 40, y }).x - front->parent()->globalToLocal({ x, y }).x;
  EXPECT_NEAR(front->x() - before, moved, 0.01);
  ASSERT_FALSE(debug.empty());
  EXPECT_EQ(debug.back(), std::string(PveLayoutMode::LOG_MARK) + "\n" + layout->readout());
  EXPECT_EQ(layout->box()->text(), layout->readout());

  // The wheel over it: 1.02 a step up, 0.98 down; a step that would bring it to 0.01 or below is refused.
  const double scale = front->scaleX();
  // Measured again, because the drag has moved the part away from the first box.
  const auto now = front->getBounds(stage.get());
  stage->handleMouseWheel(now.x + now.width / 2, now.y + now.height / 2, 1);
  EXPECT_NEAR(front->scaleX(), scale * 1.02, 1e-9);
  layout->wheel(*front, -1);
  EXPECT_NEAR(front->scaleX(), scale * 1.02 * 0.98, 1e-9);
  // One step down would give 0.0101 * 0.98 = 0.009898, below the limit, so the scale has to stay
  // exactly as it was.
  front->setScaleX(0.0101);
  front->setScaleY(0.0101);
  layout->wheel(*front, -1);
  EXPECT_DOUBLE_EQ(front->scaleX(), 0.0101);
  platform::Log::setSink(nullptr);
  Character::DEBUG_TOOLS = tools;
  Character::account_type = type;
}

}  // namespace
}  // namespace dw::test
