// Chakra Flow, the pipe puzzle of mission msn_110: the tiles' openings and the path test as tables, the start replies
// that fit the art and those refused, and the puzzle on the ninja tutor's movie (from a content folder of its own)
// against a scripted gateway: the board laid out by the panel's own frames, turns spending chances, the finish as the
// server receives it, the win with its balances and the completion, and every way to the lose screen and out.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "missions/GatewayShellTest.h"
#include "missions/SteamMachine.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/ErrorManager.h"
#include "support/DialogueSteps.h"
#include "support/ListReads.h"
#include "support/StageClick.h"
#include "support/TempFolder.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::MovieClip;

// The rule tests call the puzzle's static functions with plain lists, while the fixture tests
// drive one whole game through its panel. A game runs in a fixed order: the movie loads, the
// opening words are read, the start is requested, the scripted reply is dealt, tiles are clicked
// and a connecting turn sends the finish. Nothing is answered until a test replies, so each stage
// can be checked while its call is still out. SteamBoard supplies both the lists and the replies,
// and finishesBefore carries the expected number of finish calls from a test into the lose-screen
// check. These four bits name a tile's open sides and are added together.
constexpr int steamLeft = 1, steamUp = 2, steamRight = 4, steamDown = 8;

// A board of elbows at rotation 1 (open up and left: nothing reaches them from tile 0's channel), with the given
// tiles set.
struct SteamBoard {
  // Kind 2 at rotation 1 opens up and left, so a channel coming along row 0 or down column 0
  // leaves the set tiles only where a test breaks it. Both lists hold 81 entries, nine rows of
  // nine, and tile i lies in row i / 9, column i % 9.
  std::vector<int> types = std::vector<int>(81, 2), rots = std::vector<int>(81, 1);
  // Returns the board itself so that changes chain; a later set on the same tile replaces the
  // earlier one, which is how the tests break a finished channel in one place.
  SteamBoard& set(int i, int type, int rot) {
    types[static_cast<size_t>(i)] = type;
    rots[static_cast<size_t>(i)] = rot;
    return *this;
  }
  // The channel along row 0 and down column 8 into the seal.
  SteamBoard& rowThenColumn() {
    // Tiles 0 to 7 are straights lying flat, tile 8 is an elbow open left and down, tiles 17 to 71
    // are straights standing up, and tile 80 is an elbow open up and right. The source enters tile
    // 0 from the left and the seal is met on the right of tile 80.
    for (int c = 0; c < 8; ++c) set(c, 1, 0);
    set(8, 2, 0);
    for (int r = 1; r < 8; ++r) set(r * 9 + 8, 1, 1);
    return set(80, 2, 2);
  }
};

// The 17 tiles of that channel in the order the flow meets them: 0 to 8, then 17, 26 and so on to
// 80. The order matters, because the path test compares whole lists.
std::vector<int> steamRowThenColumnPath() {
  std::vector<int> path;
  for (int c = 0; c <= 8; ++c) path.push_back(c);
  for (int r = 1; r <= 8; ++r) path.push_back(r * 9 + 8);
  return path;
}

// Writes the comma list used in the start reply's types and rots, without a trailing comma: 40,
// 40, 3 becomes "40,40,3". An empty list gives an empty string.
std::string steamJoined(const std::vector<int>& figures) {
  std::string out;
  for (int f : figures) out += (out.empty() ? "" : ",") + std::to_string(f);
  return out;
}

// A start reply that fits as long as the board does. The code "board-3" has to come back in the
// finish call, so the tests can tell which board was judged.
Value steamStart(const SteamBoard& board, int chances) {
  return { { "status", 1 },
           { "code", "board-3" },
           { "types", steamJoined(board.types) },
           { "rots", steamJoined(board.rots) },
           { "chances", chances } };
}

TEST(SteamMachineRules, OpeningsOfEachKindAndRotationAndTheNeighbours) {
  // Each rotation is a quarter turn clockwise, so an elbow goes from left and down, to up and
  // left, to right and up, to down and right. Two rows go past the usual figures: kind 5 opens
  // like an elbow, and rotation 4 of a straight counts as rotation 0.
  struct Case {
    int type, rotation, bits;
  } cases[] = {
    { 1, 0, steamLeft | steamRight }, { 1, 1, steamUp | steamDown },    { 1, 2, steamLeft | steamRight },
    { 1, 3, steamUp | steamDown },    { 2, 0, steamLeft | steamDown },  { 2, 1, steamUp | steamLeft },
    { 2, 2, steamRight | steamUp },   { 2, 3, steamDown | steamRight }, { 5, 0, steamLeft | steamDown },
    { 1, 4, steamLeft | steamRight },
  };
  for (const Case& c : cases) EXPECT_EQ(SteamMachine::opens(c.type, c.rotation), c.bits) << c.type << "@" << c.rotation;

  // A step off the board gives -1, and rows do not run into each other: right of tile 8 is not
  // tile 9, and left of tile 9 is not tile 8. Within the board, up from 40 is 40 - 9 = 31. Tile 81
  // is no tile, so it has no neighbours even to the left.
  struct Step {
    int tile, direction, next;
  } steps[] = {
    { 0, SteamMachine::LEFT, -1 },   { 0, SteamMachine::UP, -1 },    { 0, SteamMachine::RIGHT, 1 },
    { 0, SteamMachine::DOWN, 9 },    { 8, SteamMachine::RIGHT, -1 }, { 9, SteamMachine::LEFT, -1 },
    { 40, SteamMachine::UP, 31 },    { 40, SteamMachine::LEFT, 39 }, { 72, SteamMachine::DOWN, -1 },
    { 80, SteamMachine::RIGHT, -1 }, { 80, SteamMachine::UP, 71 },   { 81, SteamMachine::LEFT, -1 },
  };
  for (const Step& s : steps)
    EXPECT_EQ(SteamMachine::step(s.tile, s.direction), s.next) << s.tile << "/" << s.direction;
}

TEST(SteamMachineRules, ThePathTestFollowsTheChannelFromTheSourceToTheSeal) {
  // The second channel runs 0, 9 and so on to 72, then 73 to 80. Tile 0 is an elbow open left and
  // down, tile 72 one open up and right, and tile 80 a flat straight whose right side meets the
  // seal.
  std::vector<int> down;  // column 0 down, then row 8 across
  for (int r = 0; r <= 8; ++r) down.push_back(r * 9);
  for (int c = 1; c <= 8; ++c) down.push_back(72 + c);
  SteamBoard downThenAcross;
  downThenAcross.set(0, 2, 0);
  for (int r = 1; r < 8; ++r) downThenAcross.set(r * 9, 1, 1);
  downThenAcross.set(72, 2, 2);
  for (int c = 1; c <= 8; ++c) downThenAcross.set(72 + c, 1, 2);

  // Each broken board differs from the good one in a single tile. Tile 80 at rotation 1 opens up
  // and left, so the flow arrives from 71 but cannot leave to the right; tile 0 at rotation 2
  // opens right and up, so the source on its left finds it shut. Tile 44 is row 4 of column 8, and
  // lying flat it cuts the column.
  struct Case {
    const char* what;
    SteamBoard board;
    std::optional<std::vector<int>> path;
  } cases[] = {
    { "a run along row 0 then column 8", SteamBoard().rowThenColumn(), steamRowThenColumnPath() },
    { "an elbow at rotation 0 takes the source down", downThenAcross, down },
    { "tile 80 reached but shut on the right", SteamBoard().rowThenColumn().set(80, 2, 1), std::nullopt },
    { "tile 80 a straight standing up", SteamBoard().rowThenColumn().set(80, 1, 1), std::nullopt },
    { "an elbow at rotation 2 in tile 0 turns its back on the source", SteamBoard().rowThenColumn().set(0, 2, 2),
      std::nullopt },
    { "a straight standing up in tile 0", SteamBoard().rowThenColumn().set(0, 1, 1), std::nullopt },
    { "the channel broken in column 8", SteamBoard().rowThenColumn().set(44, 1, 0), std::nullopt },
  };
  for (const Case& c : cases) EXPECT_EQ(SteamMachine::reached(c.board.types, c.board.rots), c.path) << c.what;
  // A list of 80 has no tile 80 to end on; the test gives no path instead of reading past the end.
  EXPECT_EQ(SteamMachine::reached(std::vector<int>(80, 1), std::vector<int>(80, 0)), std::nullopt) << "a short board";
}

TEST(SteamMachineRules, StartRepliesThatDoNotFitTheTilesAreRefused) {
  const SteamBoard board = SteamBoard().rowThenColumn();
  // Builds a fresh good reply and replaces one key, so a refusal can only come from that key.
  auto with = [&](const char* key, Value v) {
    Value reply = steamStart(board, 5);
    reply[key] = std::move(v);
    return reply;
  };
  // One list too short, one too long, and two of the right length with one bad entry each. Kind 3
  // is refused where 1 and 2 pass, and rotation 4 is refused in a reply although the opening rule
  // takes it.
  std::vector<int> shortList(80, 1), longList(82, 1), badKind(81, 1), badRot(81, 0);
  ITEM_OF(badKind, 40) = 3;
  ITEM_OF(badRot, 7) = 4;
  struct Case {
    Value reply;
    bool fits;
  } cases[] = {
    { steamStart(board, 5), true },
    { steamStart(board, 0), true },
    { with("types", steamJoined(shortList)), false },
    { with("types", steamJoined(longList)), false },
    { with("types", steamJoined(badKind)), false },
    { with("rots", steamJoined(badRot)), false },
    { with("rots", steamJoined(board.rots) + ","), false },
    { with("types", "1,x" + steamJoined(shortList).substr(1)), false },
    { with("types", Value::array({ 1, 2 })), false },
    { with("code", ""), false },
    { with("chances", -1), false },
    { with("chances", nullptr), false },
  };
  // In the row with "1,x" the text has 1, x and 79 more ones, 81 entries in all, so the count is
  // right and only the x can cause the refusal. Zero chances fit, while a negative or null count
  // does not. The refusal text is printed when a row fails.
  for (const Case& c : cases) {
    const auto got = SteamMachine::boardOf(c.reply, 2);
    EXPECT_EQ(static_cast<bool>(got), c.fits) << c.reply.dump() << " " << got.refusal();
  }
  const auto got = SteamMachine::boardOf(steamStart(board, 7), 2);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->code, "board-3");
  EXPECT_EQ(got->types, board.types);
  EXPECT_EQ(got->rots, board.rots);
  EXPECT_EQ(got->chances, 7);
}

class SteamMachineTest : public GatewayShellTest {
 protected:
  void SetUp() override {
    GatewayShellTest::SetUp();
    serveMovie(content, "mission/mission_251.dwm");
  }
  // A test may stop halfway through a game, so the puzzle is destroyed here while the shell and
  // gateway of the base fixture still stand. One that has already destroyed itself is not
  // destroyed twice.
  void TearDown() override {
    if (puzzle && !puzzle->destroyed()) puzzle->destroy();
    GatewayShellTest::TearDown();
  }
  // Opens the puzzle and reads the opening words; true once the board's request is out.
  bool openPuzzle() {
    puzzle = SteamMachine::open(*shell);
    // Some tests open the puzzle several times on one gateway, so the calls are compared with this
    // count and not with zero.
    const size_t before = callsOf("SteamMachine.start");
    if (!runtime.runUntil([&] { return puzzle->panel() != nullptr || puzzle->left(); }, 5000) || !puzzle->panel())
      return false;
    EXPECT_TRUE(dialogueOpen(*shell));
    EXPECT_EQ(shell->dialogue_texts, std::vector<std::string> { std::string(SteamMachine::INTRO) });
    EXPECT_EQ(callsOf("SteamMachine.start"), before) << "the board is asked for once the words are read";
    // Reading the words is what sends the start, so the request must appear within this call. The
    // result is false if it did not, or if more than one went out.
    shell->nextDialog();
    return callsOf("SteamMachine.start") == before + 1;
  }
  // Answers the start and lets the panel's countdown play into the board.
  void deal(const Value& reply) {
    auto call = lastCall("SteamMachine.start");
    ASSERT_TRUE(call);
    gateway.reply(*call, reply);
    // Waits for whichever end the reply leads to: a board in play, a puzzle that has left, or the
    // lose frame when no chances were dealt. The wait's result is not checked here, so the caller
    // has to check the state it needs.
    frames([&] { return puzzle->playing() || puzzle->left() || currentLabel() == "lose"; });
  }
  // Lets game time pass a frame at a time, the stage ticking the panel's timeline, until done or 3 s have passed.
  bool frames(const std::function<bool()>& done, int ms = 3000) {
    // The clock is moved first, so that timers due in this frame have run before the timeline
    // moves on; advancing only one of the two would leave the countdown or the delays standing.
    // The condition is read before every frame, so one already met costs no time. A condition that
    // is never true simply lets ms pass: 25 is one frame, 3000 is 120.
    for (int t = 0; t < ms && !done(); t += 25) {
      runtime.advance(25);
      stage->tick();
    }
    return done();
  }
  bool play(const SteamBoard& board, int chances) {
    // Without a start request out there is nothing for deal to answer, so a failed opening ends
    // here.
    if (!openPuzzle()) return false;
    deal(steamStart(board, chances));
    return puzzle->playing();
  }
  platform::display::DisplayObjectPtr part(const std::string& path) const {
    return puzzle->panel()->getChildByPath(path);
  }
  int frameOf(const std::string& path) const { return frameIn(part(path)); }
  std::string textOf(const std::string& path) const { return textIn(part(path)); }
  std::string currentLabel() const { return puzzle->panel() ? puzzle->panel()->currentLabel() : ""; }
  // All the clicks go in before any frame passes, so several turns of one tile are counted click
  // by click and do not wait for one another. The single frame afterwards lets their effects show.
  void turn(int tile, int times = 1) {
    for (int k = 0; k < times; ++k) {
      auto target = part("Holder_" + std::to_string(tile));
      ASSERT_TRUE(target) << tile;
      feedback_test::click(*target);
    }
    frames([] { return false; }, 25);
  }
  void answerFinish(const Value& reply) {
    auto call = lastCall("SteamMachine.finish");
    // An already answered finish would hide a missing new one, so the last call must still be
    // open.
    ASSERT_TRUE(call && !call->answered);
    gateway.reply(*call, reply);
    frames([] { return false; }, 50);
  }
  size_t errorScreens() const {
    size_t n = 0;
    for (const auto& child : shell->children()) n += std::dynamic_pointer_cast<ErrorManager>(child) != nullptr;
    return n;
  }
  // The lose screen is up with its texts, over the whole board: a click on a tile meets the lose screen and turns
  // nothing.
  void lost() {
    // The panel needs frames to reach its lose label before loseMc carries its texts, so the title
    // is waited for and not read at once.
    ASSERT_TRUE(frames([&] { return textOf("loseMc.titleTxt") == "Failed"; })) << currentLabel();
    EXPECT_FALSE(puzzle->playing());
    EXPECT_EQ(textOf("loseMc.detailTxt"), SteamMachine::LOSE_DETAIL);
    EXPECT_EQ(textOf("loseMc.btnQuit.txt"), "Exit");
    const size_t turns = puzzle->clicks().size();
    EXPECT_TRUE(clickOnStageMissing(*part("Holder_0")));
    frames([] { return false; }, 25);
    EXPECT_EQ(puzzle->clicks().size(), turns) << "no turn after the loss";
    // Running out of chances sends nothing. A test that did send a finish must have raised
    // finishesBefore first, otherwise this comparison fails.
    EXPECT_EQ(callsOf("SteamMachine.finish"), finishesBefore);
  }
  // The lose screen, and its Exit leads into the village.
  void loseAndExit() {
    // A fatal check inside lost() returns only from lost(); the wrapper stops this method as well,
    // so no Exit is clicked on a screen that never came.
    ASSERT_NO_FATAL_FAILURE(lost());
    feedback_test::click(*part("loseMc.btnQuit"));
    EXPECT_TRUE(puzzle->left());
    EXPECT_TRUE(villageBack());
  }
  bool villageBack() const { return shell->keptScreen("Panels.Village") && shell->keptScreen("Panels.HUD"); }

  TempFolder content { "steam_machine" };
  std::shared_ptr<SteamMachine> puzzle;
  size_t finishesBefore { 0 };
};

TEST_F(SteamMachineTest, ThePanelsFramesLayOutTheBoardAndTurnsSpendChances) {
  // Tile 3 stands upright and breaks row 0. One turn takes it from rotation 1 to 2, flat again,
  // and completes the channel.
  const SteamBoard board = SteamBoard().rowThenColumn().set(3, 1, 1);
  ASSERT_TRUE(openPuzzle());
  EXPECT_EQ(lastCall("SteamMachine.start")->parametersValue(), Value::array({ Value::array({ 70001, "session-1" }) }));
  EXPECT_TRUE(overlayUp());
  deal(steamStart(board, 6));
  ASSERT_TRUE(puzzle->playing());
  EXPECT_FALSE(overlayUp());
  EXPECT_EQ(currentLabel(), "play");
  EXPECT_DOUBLE_EQ(puzzle->panel()->scaleX(), SteamMachine::PANEL_SCALE_X);
  EXPECT_DOUBLE_EQ(puzzle->panel()->scaleY(), SteamMachine::PANEL_SCALE_Y);
  EXPECT_EQ(textOf("stageLT"), "Chakra Flow");
  EXPECT_EQ(textOf("chanceTxt"), "6 Chances Left ");
  EXPECT_TRUE(part("chanceTxt")->visible());
  for (const char* extra : { "payPanel", "Token", "infoMC" }) EXPECT_FALSE(part(extra)->visible()) << extra;
  size_t stripHidden = 0;
  // The counter has no name to look it up by, so it is found by its place in the strip and must be
  // the only hidden nameless child there.
  for (const auto& child : puzzle->panel()->children())
    stripHidden += child->name().empty() && child->y() < 140 && child->x() >= 330 && !child->visible();
  EXPECT_EQ(stripHidden, 1u) << "the exam's step counter in the top strip";
  EXPECT_DOUBLE_EQ(part("startMC")->y(), SteamMachine::START_Y);
  EXPECT_DOUBLE_EQ(part("endMC")->y(), SteamMachine::END_Y);
  struct Tile {
    int i, frame;
    double rotation, x, y;
  } tiles[] = {
    { 0, 1, 0, 165.1, 198.95 },
    { 3, 1, 90, 165.1 + 3 * 600.0 / 9, 198.95 },
    { 8, 2, 0, 165.1 + 8 * 600.0 / 9, 198.95 },
    { 40, 2, 90, 165.1 + 4 * 600.0 / 9, 198.95 + 4 * 600.0 / 9 },
    { 80, 2, 180, 165.1 + 8 * 600.0 / 9, 198.95 + 8 * 600.0 / 9 },
  };
  // A tile's frame is its kind and its angle is its rotation times 90. Positions step by 600 / 9
  // from the first tile: tile 3 lies 200 to the right of it, and tile 40 is row 4, column 4, about
  // 266.67 across and down. Frame 1 of the inner item is a pipe not yet filled.
  for (const Tile& t : tiles) {
    const std::string name = "Holder_" + std::to_string(t.i);
    EXPECT_EQ(frameOf(name), t.frame) << name;
    EXPECT_EQ(frameOf(name + ".item"), 1) << name;
    EXPECT_NEAR(part(name)->rotation(), t.rotation, 1e-9) << name;
    EXPECT_NEAR(part(name)->x(), t.x, 1e-9) << name;
    EXPECT_NEAR(part(name)->y(), t.y, 1e-9) << name;
  }

  // Four turns of one tile: four chances, the first rotation again, the tile four times in the list.
  turn(40, 4);
  // The rotation goes 1, 2, 3, 0, 1, and the angle comes back to 90 and does not grow to 450.
  // Turning a tile back to where it was still costs its chances: 6 - 4 = 2.
  EXPECT_EQ(ITEM_OF(puzzle->rots(), 40), 1);
  EXPECT_NEAR(part("Holder_40")->rotation(), 90, 1e-9);
  EXPECT_EQ(puzzle->clicks(), (std::vector<int> { 40, 40, 40, 40 }));
  EXPECT_EQ(textOf("chanceTxt"), "2 Chances Left ");
  EXPECT_EQ(callsOf("SteamMachine.finish"), 0u);

  // The turn that connects the channel sends the turns; nothing turns while they are judged.
  turn(3);
  ASSERT_EQ(callsOf("SteamMachine.finish"), 1u);
  // The server gets the turns in the order they were made, those off the channel included,
  // together with the board's code.
  EXPECT_EQ(lastCall("SteamMachine.finish")->parametersValue(),
            Value::array({ Value::array({ 70001, "session-1", "board-3", "40,40,40,40,3" }) }));
  EXPECT_TRUE(overlayUp());
  EXPECT_TRUE(puzzle->judging());
  EXPECT_TRUE(clickOnStageMissing(*part("Holder_3"))) << "the loading cover takes the click";
  frames([] { return false; }, 25);
  EXPECT_EQ(puzzle->clicks().size(), 5u);
  EXPECT_EQ(callsOf("SteamMachine.finish"), 1u);

  // A start of 2 shows whether the reply's ss replaces the record or is added to it: adding the 9
  // would give 11.
  Character::character_ss = 2;
  answerFinish({ { "status", 1 },
                 { "result", "win" },
                 { "ss_gain", 7 },
                 { "ss", 9 },
                 { "tp", 30 },
                 { "xp", 1200 },
                 { "gold", 9000 },
                 { "level", 41 } });
  EXPECT_FALSE(overlayUp());
  for (int i : steamRowThenColumnPath()) EXPECT_EQ(frameOf("Holder_" + std::to_string(i) + ".item"), 2) << i;
  EXPECT_EQ(frameOf("Holder_40.item"), 1) << "off the channel";
  EXPECT_EQ(Character::character_ss, 9) << "the reply's balance, not added";
  EXPECT_EQ(Character::character_tp, "30");
  EXPECT_EQ(Character::character_xp, "1200");
  EXPECT_EQ(Character::character_gold.get(), "9000");
  EXPECT_EQ(Character::character_lvl, "41");
  EXPECT_EQ(puzzle->ssGain(), 7);
  // answerFinish has already let 50 ms pass, so this stops just short of the delay and the panel
  // must still be on its play frame.
  frames([] { return false; }, SteamMachine::COMPLETE_DELAY_MS - 100);
  EXPECT_EQ(currentLabel(), "play");
  ASSERT_TRUE(frames([&] { return dialogueOpen(*shell); })) << currentLabel();
  EXPECT_EQ(currentLabel(), "complete");
  EXPECT_EQ(shell->dialogue_texts, std::vector<std::string> { "Your chakra flows freely! You earned 7 SS." });
  // The gain drops to -1 once it has been told, which is why the repeated call below opens no
  // second dialogue.
  EXPECT_EQ(puzzle->ssGain(), -1);
  puzzle->onCheckResult(puzzle->panel().get());
  EXPECT_EQ(shell->dialogue_texts.size(), 1u) << "a second call shows nothing";
  shell->nextDialog();
  EXPECT_TRUE(puzzle->left());
  EXPECT_TRUE(villageBack());
}

TEST_F(SteamMachineTest, EveryFinishThatIsNoWinEndsOnTheLoseScreen) {
  struct Case {
    const char* what;
    bool fault;
    Value reply;
    std::string message;
    size_t errors;
  } cases[] = {
    { "refused in the server's words",
      false,
      { { "status", 2 }, { "result", "The channels are sealed today." } },
      "The channels are sealed today.",
      0 },
    { "judged and not won", false, { { "status", 1 }, { "result", "lose" } }, "", 0 },
    { "a fault", true, Value { { "faultCode", "Server.Processing" }, { "faultString", "down" } }, "down", 0 },
    // Last: the error screen it opens stays over everything.
    { "an error", false, { { "status", 0 }, { "error", "E-17" } }, "", 1 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One chance, and it connects the channel: judged rather than lost.
    ASSERT_TRUE(play(SteamBoard().rowThenColumn().set(8, 2, 3), 1));
    // Messages and error screens pile up over the cases on one shell, so each case is measured
    // against the counts from before its turn.
    const size_t messages = recording->messages.size(), errors = errorScreens();
    // Tile 8 starts at rotation 3, open down and right; this turn brings it round to 0, open left
    // and down, and joins the row to the column.
    turn(8);
    // Raised together with the check, so that lost() later expects exactly the finishes sent so
    // far.
    ASSERT_EQ(callsOf("SteamMachine.finish"), ++finishesBefore);
    EXPECT_EQ(textOf("chanceTxt"), "0 Chances Left ");
    if (c.fault) {
      gateway.fault(*lastCall("SteamMachine.finish"), c.reply);
      frames([] { return false; }, 50);
    } else {
      answerFinish(c.reply);
    }
    EXPECT_FALSE(overlayUp());
    EXPECT_FALSE(puzzle->judging());
    if (c.message.empty()) {
      EXPECT_EQ(recording->messages.size(), messages);
    } else {
      ASSERT_GT(recording->messages.size(), messages);
      EXPECT_NE(LAST_OF(recording->messages).find(c.message), std::string::npos) << LAST_OF(recording->messages);
    }
    EXPECT_EQ(errorScreens() - errors, c.errors);
    EXPECT_EQ(frameOf("Holder_0.item"), 1) << "nothing fills";
    if (c.errors == 0) {
      loseAndExit();
      continue;
    }
    // The error screen lies over the lose screen: its Exit cannot be reached, the error screen's way back to the
    // login is the only way on.
    ASSERT_TRUE(frames([&] { return textOf("loseMc.titleTxt") == "Failed"; })) << currentLabel();
    EXPECT_TRUE(clickOnStageMissing(*part("loseMc.btnQuit")));
    EXPECT_FALSE(puzzle->left());
  }
}

TEST_F(SteamMachineTest, AWinWhoseFiguresDoNotStandChangesNothingAndSaysSo) {
  ASSERT_TRUE(play(SteamBoard().rowThenColumn().set(8, 2, 3), 3));
  turn(8);
  Character::character_ss = 2;
  Character::character_lvl = "40";
  // The ss of 9 would stand by itself, but the level does not, and neither is written: a win is
  // taken whole or not at all. The puzzle then leaves straight for the village, without the lose
  // screen.
  answerFinish({ { "status", 1 }, { "result", "win" }, { "ss_gain", 7 }, { "ss", 9 }, { "level", 1000000000 } });
  ASSERT_FALSE(recording->messages.empty());
  EXPECT_NE(recording->messages.back().find("level"), std::string::npos) << recording->messages.back();
  EXPECT_EQ(Character::character_ss, 2);
  EXPECT_EQ(Character::character_lvl, "40");
  EXPECT_TRUE(puzzle->left());
  EXPECT_FALSE(overlayUp());
  EXPECT_TRUE(villageBack());
}

TEST_F(SteamMachineTest, ChancesRunOutOrThereAreNoneAndABoardDealtConnectedWaitsForATurn) {
  // Two turns that connect nothing: the lose screen.
  ASSERT_TRUE(play(SteamBoard().rowThenColumn().set(44, 1, 0), 2));
  // The channel is cut at tile 44, so turning tile 40 can never connect it, and the second turn
  // uses up the last chance.
  turn(40, 2);
  EXPECT_EQ(puzzle->chancesLeft(), 0);
  loseAndExit();

  // No chances at all: the lose screen at once, over the board as dealt.
  ASSERT_TRUE(openPuzzle());
  deal(steamStart(SteamBoard().rowThenColumn().set(44, 1, 0), 0));
  // The tiles were laid out before the loss: tile 80 already stands at rotation 2, which is 180
  // degrees.
  EXPECT_NEAR(part("Holder_80")->rotation(), 180, 1e-9);
  loseAndExit();

  // Dealt connected: nothing is sent until a turn (of a tile off the channel) leaves it so.
  ASSERT_TRUE(play(SteamBoard().rowThenColumn(), 3));
  frames([] { return false; }, 500);
  EXPECT_EQ(callsOf("SteamMachine.finish"), 0u);
  // The channel is tested over the whole board after a turn, whichever tile was turned. Tile 40 is
  // not on it, yet its turn sends the finish and costs one of the three chances.
  turn(40);
  EXPECT_EQ(callsOf("SteamMachine.finish"), 1u);
  EXPECT_EQ(puzzle->chancesLeft(), 2);
}

TEST_F(SteamMachineTest, AStartThatIsRefusedOrDoesNotFitLeavesForTheVillage) {
  std::vector<int> badKind = SteamBoard().rowThenColumn().types;
  // One kind 3 among 81 otherwise good tiles is enough to refuse the whole board.
  ITEM_OF(badKind, 12) = 3;
  Value tooManyKinds = steamStart(SteamBoard().rowThenColumn(), 5);
  tooManyKinds["types"] = steamJoined(badKind);
  struct Case {
    const char* what;
    bool fault;
    Value reply;
    std::string message;
  } cases[] = {
    { "refused in the server's words",
      false,
      { { "status", 2 }, { "result", "No entries left." } },
      "No entries left." },
    { "an error", false, { { "status", 0 }, { "error", "E-9" } }, "Error: E-9" },
    { "a kind the tiles have no frame for", false, tooManyKinds, std::string(SteamMachine::BAD_BOARD) },
    { "a fault", true, Value { { "faultCode", "Server.Processing" }, { "faultString", "down" } }, "down" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(openPuzzle());
    if (c.fault)
      gateway.fault(*lastCall("SteamMachine.start"), c.reply);
    else
      gateway.reply(*lastCall("SteamMachine.start"), c.reply);
    frames([] { return false; }, 50);
    // Whatever the reason, no board is shown: the puzzle has left, the loading cover is down and
    // the player has been told why.
    EXPECT_TRUE(puzzle->left());
    EXPECT_FALSE(overlayUp());
    ASSERT_FALSE(recording->messages.empty());
    EXPECT_NE(recording->messages.back().find(c.message), std::string::npos) << recording->messages.back();
    EXPECT_TRUE(villageBack());
  }
}

TEST_F(SteamMachineTest, AMovieThatDoesNotLoadLeavesAtOnce) {
  // The movie is removed after SetUp has served it and before the puzzle asks for it, so the load
  // itself fails. The player is told, and no board is requested from the server.
  std::filesystem::remove(content.path() / "mission/mission_251.dwm");
  EXPECT_FALSE(openPuzzle());
  EXPECT_TRUE(puzzle->left());
  EXPECT_EQ(LAST_OF(recording->messages), SteamMachine::LOAD_FAILED);
  EXPECT_FALSE(overlayUp());
  EXPECT_EQ(callsOf("SteamMachine.start"), 0u);
  EXPECT_TRUE(villageBack());
}

}  // namespace
}  // namespace dw::test
