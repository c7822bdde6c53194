// The Fortune Festival's slot screen on the staff movie GAMBA against a scripted gateway, its reels on the test's
// clock: a spin of two wins (texts, lines, ids, items booked and currencies not, one popup), a second click while a
// spin is out or the reels move, refused and faulted spins, a bad board, a spin without a win; the reward ids of the
// payout table and the percent texts as tables; the help sheet fetched once, cached until the next spin, its odds,
// pity and gear; and the close.
#include <gtest/gtest.h>

#include "EventScreenFixture.h"
#include "events/SlotMachine.h"
#include "events/SlotMachineEvent.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/display/Shape.h"
#include "platform/render/Renderer.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// A successful spin reply. The default balance of 490 is the 500 tokens at the start less a spin
// of 10; gold and xp are fixed odd values, so a test can tell that they came from the reply.
Value slotSpin(const Value& board, const Value& wins, int tokens = 490) {
  return {
    { "status", 1 }, { "board", board }, { "wins", wins }, { "tokens", tokens }, { "gold", 1234 }, { "xp", 77 }
  };
}
// The texts a sprite holds, its own and its children's, depth first.
void slotTexts(const platform::display::DisplayObjectPtr& object, std::vector<std::string>& out) {
  // A text field adds its text and a container is then searched through its children. The two
  // casts are tried separately, since an object may be one, the other or neither.
  if (auto field = std::dynamic_pointer_cast<TextField>(object)) out.push_back(field->text());
  if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(object))
    for (const auto& child : holder->children()) slotTexts(child, out);
}
// A drawing of 60 by 40 in an icon holder of the help sheet, as the icon hub would give the holder its movie.
void giveDrawing(DisplayObjectContainer& holder) {
  // The size is known so that a fitted scale can be worked out by hand: the longer side, 60, in a
  // square of 150 gives 2.5 before the multiplier.
  auto art = std::make_shared<platform::display::Shape>();
  art->graphics().beginFill(0xFF0000);
  art->graphics().drawRect(0, 0, 60, 40);
  art->graphics().endFill();
  holder.addChild(art);
}
// Compares whole texts, not parts of them, so the runs of spaces in the expected lines count.
bool slotSays(const std::vector<std::string>& texts, const std::string& wanted) {
  return std::find(texts.begin(), texts.end(), wanted) != texts.end();
}

class SlotMachineEventTest : public EventScreenFixture {
 protected:
  // The callback counts how often the screen asks for the token display to be redrawn. The
  // assertion stops the test here if the movie did not open, before a null screen is used.
  void SetUp() override {
    EventScreenFixture::SetUp();
    screen = open<SlotMachineEvent>("GAMBA");
    ASSERT_TRUE(screen);
    screen->onTokens = [this] { ++tokenRedraws; };
  }
  // The close test has already destroyed its screen, hence the check; otherwise the screen goes
  // before the fixture it was opened in.
  void TearDown() override {
    if (screen && !screen->destroyed()) screen->destroy();
    EventScreenFixture::TearDown();
  }
  // The reels stopped and the settle done: at most ten seconds of frames.
  bool settled() {
    // 400 steps of 25 ms make the ten seconds. The reels stopping is not enough: the status leaves
    // "Spinning..." when the wins are told and booked, so the loop waits for both.
    for (int i = 0; i < 400 && (screen->machine()->busy() || screen->status() == "Spinning..."); ++i) step(25);
    return !screen->machine()->busy();
  }
  std::vector<std::string> sheetTexts() {
    // With the sheet closed the list is empty, and any search in it fails.
    std::vector<std::string> out;
    if (screen->help()) slotTexts(screen->help(), out);
    return out;
  }

  std::shared_ptr<SlotMachineEvent> screen;
  int tokenRedraws { 0 };
};

TEST(SlotMachineEventRules, RewardIdsAndPercents) {
  // The id is chosen by symbol and run length. The empty ones are those without a fixed reward:
  // symbols 0, 3 and 12 at a run of five, and symbol 4 at a run of two, though the same symbol at
  // four pays "gold_25000".
  struct Id {
    int symbol, run;
    const char* id;
  } ids[] = { { 2, 3, "material_999:3" },
              { 7, 5, "tokens_1200" },
              { 4, 4, "gold_25000" },
              { 8, 3, "tp_20" },
              { 10, 5, "ss_250" },
              { 9, 4, "xp_percent_30" },
              { 0, 5, "" },
              { 3, 5, "" },
              { 4, 2, "" },
              { 12, 5, "" } };
  for (const Id& c : ids) EXPECT_EQ(SlotMachineEvent::rewardId(c.symbol, c.run), c.id) << c.symbol << "x" << c.run;
  // The smaller the chance, the more decimals: none from 10% up, one from 1% up, two below that.
  // So 0.0234 is "2.3%" and 0.0015 is "0.15%", while 0.1 and 0.01 sit on the borders and take the
  // shorter form.
  struct Percent {
    double fraction;
    const char* text;
  } percents[] = { { 0.5, "50%" }, { 0.0234, "2.3%" }, { 0.0015, "0.15%" },
                   { 0, "0.00%" }, { 0.1, "10%" },     { 0.01, "1.0%" } };
  for (const Percent& c : percents) EXPECT_EQ(SlotMachineEvent::percent(c.fraction), c.text) << c.fraction;
  EXPECT_EQ(SlotMachineEvent::kindLabel("back"), "BACK ITEM");
  EXPECT_EQ(SlotMachineEvent::kindLabel("jutsu"), "JUTSU");
  EXPECT_EQ(SlotMachineEvent::kindLabel("pet"), "PET");
}

TEST_F(SlotMachineEventTest, ASpinOfTwoWinsDrawsTellsBooksAndShowsThemOnce) {
  EXPECT_EQ(screen->status(), "Press SPIN  (10 tokens)");
  EXPECT_FALSE(visible("sheetMC")) << "the machine copied the sheet and hid it";
  press("spinBtn");
  // The status while the request is out; "Spinning..." comes with the reply, when the reels start.
  EXPECT_EQ(screen->status(), "...");
  EXPECT_EQ(lastArgs("FortuneFestivalEvent.spinSlot"), Value::array({ 70401, "session-1" }));
  EXPECT_FALSE(overlayUp());
  press("spinBtn");
  EXPECT_EQ(callsOf("FortuneFestivalEvent.spinSlot"), 1u) << "one request at a time";
  const Value wins =
      Value::array({ { { "line", 1 },
                       { "run", 3 },
                       { "symbol", 4 },
                       { "label", "Gold" },
                       { "amount", 25000 },
                       { "id", "gold_25000" } },
                     { { "line", 0 }, { "run", 3 }, { "symbol", 2 } },
                     { { "line", 2 }, { "run", 5 }, { "symbol", 11 }, { "ids", Value::array({ "wpn_2", "" }) } } });
  ASSERT_TRUE(answerPending("FortuneFestivalEvent.spinSlot", slotSpin(Value::array({ 3, 13, 10, 13, 10 }), wins)));
  // The balances are taken as soon as the reply arrives, while the reels still turn; the items and
  // the popup wait for them to stop.
  EXPECT_EQ(Character::account_tokens.get(), 490) << "the balances at the reply";
  EXPECT_EQ(Character::character_gold.get(), "1234");
  EXPECT_EQ(tokenRedraws, 1);
  EXPECT_EQ(screen->status(), "Spinning...");
  EXPECT_TRUE(screen->machine()->busy());
  press("spinBtn");
  EXPECT_EQ(callsOf("FortuneFestivalEvent.spinSlot"), 1u) << "nothing while the reels move";
  ASSERT_TRUE(settled());
  EXPECT_EQ(screen->status(), "Gold x25000 (top)     3 Fortune Token (middle)     Random Weapon (bottom)");
  EXPECT_EQ(Character::getMaterialAmount("material_999"), 3) << "the chips booked";
  EXPECT_TRUE(Character::isItemOwned("wpn_2")) << "the item booked";
  // Adding the win's 25000 to the balance would count it twice, because the reply's gold is
  // already the balance after the spin.
  EXPECT_EQ(Character::character_gold.get(), "1234") << "the gold came with the balances, not booked again";
  // One redraw came with the reply and a second with the settled spin.
  EXPECT_EQ(tokenRedraws, 2);
  EXPECT_TRUE(rewardPopup());
  EXPECT_FALSE(screen->machine()->winLines()->graphics().empty());
  // The board holds the five symbols the reels stop on in the middle row. Rows count from the top
  // here, so the middle is row 1, although the middle win line is number 0.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(screen->machine()->reel(i)->cellOnRow(1), (std::vector<int> { 3, 13, 10, 13, 10 })[i]);
}

TEST_F(SlotMachineEventTest, RefusalsFaultsBadBoardsAndNoWin) {
  // The cases run in order on one screen, so each balance starts from what the case before it
  // left. An empty status means that the text is not checked; spins tells whether the reels start.
  struct Case {
    Value reply;
    std::string status;
    int tokens;
    bool spins;
  } cases[] = {
    { { { "status", 2 }, { "result", "You need 10 tokens to spin." } }, "You need 10 tokens to spin.", 500, false },
    { { { "status", 0 } }, "Spin failed.", 500, false },
    { slotSpin(Value::array({ 1, 2, 3, 4 }), Value::array(), 480), "Bad spin response.", 480, false },
    { slotSpin(Value::array({ 1, 2, 3, 4, 15 }), Value::array(), 470), "Bad spin response.", 470, false },
    { slotSpin(Value::array({ 0, 1, 2, 3, 4 }), Value::array(), 460), "No win", 460, true },
    // A win the machine cannot draw is a reply that cannot stand: nothing changes.
    { slotSpin(Value::array({ 0, 1, 2, 3, 4 }), Value::array({ { { "line", 7 }, { "run", 3 }, { "symbol", 2 } } }), 1),
      "", 460, false },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    press("spinBtn");
    ASSERT_TRUE(answerPending("FortuneFestivalEvent.spinSlot", c.reply));
    EXPECT_EQ(screen->machine()->busy(), c.spins);
    if (c.spins) { ASSERT_TRUE(settled()); }
    if (!c.status.empty()) { EXPECT_EQ(screen->status(), c.status); }
    EXPECT_EQ(Character::account_tokens.get(), c.tokens);
    // The request must no longer count as outstanding after any of these replies, or the press of
    // the next case would send nothing.
    EXPECT_FALSE(screen->paying());
  }
  EXPECT_FALSE(rewardPopup());

  // A fault clears the outstanding request and says so; the button answers again.
  press("spinBtn");
  auto call = pending("FortuneFestivalEvent.spinSlot");
  ASSERT_TRUE(call);
  // A fault arrives in place of a result, so it has to release the button by its own path; the
  // frames stepped afterwards let it be handled.
  gateway.fault(*call, Value { { "faultCode", "Server.Processing" }, { "faultString", "down" } });
  step(100);
  EXPECT_FALSE(screen->paying());
  EXPECT_EQ(screen->status(), "Spin failed.");
  press("spinBtn");
  EXPECT_TRUE(pending("FortuneFestivalEvent.spinSlot"));
}

// A balance the spin's reply leaves empty (null or "") is not one: the record keeps it, and the others are taken.
TEST_F(SlotMachineEventTest, ABalanceTheSpinLeavesEmptyIsKept) {
  // Six spins, one for each pairing of an empty value with a balance. With "gold" left null, for
  // example, the gold stays 5000 while tokens become 490 and xp 77.
  for (const Value& empty : { Value(nullptr), Value("") }) {
    for (const char* key : { "gold", "tokens", "xp" }) {
      SCOPED_TRACE(std::string(key) + " " + empty.dump());
      // The balances are put back before each spin, because the previous one has overwritten two
      // of them.
      Character::character_gold = "5000";
      Character::account_tokens = 500;
      Character::character_xp = "40";
      Value reply = slotSpin(Value::array({ 0, 1, 2, 3, 4 }), Value::array(), 490);
      reply[key] = empty;
      press("spinBtn");
      ASSERT_TRUE(answerPending("FortuneFestivalEvent.spinSlot", reply));
      ASSERT_TRUE(settled());
      EXPECT_EQ(Character::character_gold.get(), std::string(key) == "gold" ? "5000" : "1234");
      EXPECT_EQ(Character::account_tokens.get(), std::string(key) == "tokens" ? 500 : 490);
      EXPECT_EQ(Character::character_xp, std::string(key) == "xp" ? "40" : "77");
    }
  }
}

TEST_F(SlotMachineEventTest, TheHelpSheetIsFetchedOnceAndCachedUntilTheNextSpin) {
  press("button");
  press("button");
  EXPECT_EQ(callsOf("FortuneFestivalEvent.getSlotRewards"), 1u) << "two quick clicks, one request";
  // The values are picked to differ from the defaults and to pass a limit: a cost of 12 instead of
  // 10, and a pity progress of 12 out of 10, which must read "10 / 10".
  const Value rewards = {
    { "status", 1 },
    { "spin_cost", 12 },
    { "gear",
      Value::array({ { { "kind", "weapon" }, { "ids", Value::array({ "wpn_2" }) }, { "owned", true } },
                     { { "kind", "set" }, { "ids", Value::array({ "set_1_0", "hair_1_0" }) }, { "owned", false } } }) },
    { "odds", { { "gear", 0.0015 }, { "run3", 0.5 }, { "run4", 0.0234 }, { "run5", 0.0015 } } },
    { "pity", 10 },
    { "pity_progress", 12 }
  };
  ASSERT_TRUE(answerPending("FortuneFestivalEvent.getSlotRewards", rewards));
  ASSERT_TRUE(screen->help());
  auto texts = sheetTexts();
  EXPECT_TRUE(slotSays(texts, "REWARDS"));
  EXPECT_TRUE(slotSays(texts, "Spin costs 12 tokens.   Line up 5 of a kind for gear."));
  EXPECT_TRUE(slotSays(
      texts, "ODDS per spin:   Gear 0.15%   |   3 of a kind 50%   |   4 of a kind 2.3%   |   5 of a kind 0.15%"));
  EXPECT_TRUE(slotSays(
      texts, "GEAR  -  collect them all (5 of a kind)        |        Pity 10 / 10 spins  -  guarantees gear"));
  EXPECT_TRUE(slotSays(texts, "WEAPON"));
  EXPECT_TRUE(slotSays(texts, "BACK ITEM") == false);
  EXPECT_TRUE(slotSays(texts, "owned \xE2\x9C\x93"));
  EXPECT_TRUE(slotSays(texts, "not collected"));
  EXPECT_TRUE(slotSays(texts, "Gold"));
  EXPECT_TRUE(slotSays(texts, "100000"));
  EXPECT_TRUE(slotSays(texts, "Click the ? again to close."));
  {
    // Nothing reads through the sheet: a bright box put under it, beside the reels, changes none of its pixels.
    auto sheet = screen->help();
    auto under = std::make_shared<platform::display::Shape>();
    under->graphics().beginFill(0xFF0000);
    under->graphics().drawRect(0, 0, 1920, 1080);
    under->graphics().endFill();
    // The parent is needed to slip the box in at the sheet's own depth.
    auto* panel = sheet->parent();
    ASSERT_TRUE(panel);
    platform::Renderer renderer;
    renderer.setKeepsPicture(false);
    const auto plain = renderer.renderStage(*stage);
    // Adding at the sheet's index moves the sheet up by one, so the box lies directly beneath it,
    // above whatever was there before.
    panel->addChildAt(under, panel->getChildIndex(sheet.get()));
    const auto tinted = renderer.renderStage(*stage);
    under->removeFromParent();
    // The bounds are taken in stage coordinates, the same ones the rendered pixels are read in.
    const platform::display::Rectangle box = sheet->getBounds(stage.get());
    int through = 0;
    // Samples a grid inside the sheet, 20 pixels in from its edges, and counts the points where
    // the two pictures differ. One see-through point is enough to fail.
    for (double x = box.x + 20; x < box.right() - 20; x += 37)
      for (double y = box.y + 20; y < box.bottom() - 20; y += 29)
        through += plain.getPixel32(static_cast<int>(x), static_cast<int>(y)) !=
                   tinted.getPixel32(static_cast<int>(x), static_cast<int>(y));
    EXPECT_EQ(through, 0) << "pixels of the sheet that show what lies under it";
  }
  // The button works as a switch: this click closes the sheet, and the next opens it without a new
  // request.
  press("button");
  EXPECT_FALSE(screen->help());
  press("button");
  EXPECT_TRUE(screen->help()) << "from the cache";
  EXPECT_EQ(callsOf("FortuneFestivalEvent.getSlotRewards"), 1u);
  press("button");

  // A spin clears the cache; a refused fetch shows the sheet with the default cost and no gear.
  press("spinBtn");
  ASSERT_TRUE(
      answerPending("FortuneFestivalEvent.spinSlot", slotSpin(Value::array({ 0, 1, 2, 3, 4 }), Value::array())));
  ASSERT_TRUE(settled());
  press("button");
  EXPECT_EQ(callsOf("FortuneFestivalEvent.getSlotRewards"), 2u);
  // Even a refused fetch opens the sheet, so the click is not lost. The odds line is then left out
  // altogether instead of showing zeros.
  ASSERT_TRUE(answerPending("FortuneFestivalEvent.getSlotRewards", Value { { "status", 2 }, { "result", "No." } }));
  texts = sheetTexts();
  EXPECT_TRUE(slotSays(texts, "Spin costs 10 tokens.   Line up 5 of a kind for gear."));
  EXPECT_TRUE(slotSays(texts, "No gear configured yet."));
  EXPECT_FALSE(slotSays(
      texts, "ODDS per spin:   Gear 0.00%   |   3 of a kind 0.00%   |   4 of a kind 0.00%   |   5 of a kind 0.00%"));
  press("button");

  // "all collected" when no gear chance is left and every piece is owned.
  press("spinBtn");
  ASSERT_TRUE(
      answerPending("FortuneFestivalEvent.spinSlot", slotSpin(Value::array({ 0, 1, 2, 3, 4 }), Value::array())));
  ASSERT_TRUE(settled());
  press("button");
  // A copy of the first reply with no gear chance and the second piece owned too; the first was
  // owned from the start. The gear odds then read "all collected" where a bare zero would read
  // "0.00%".
  Value allOwned = rewards;
  allOwned["odds"]["gear"] = 0;
  ITEM_OF(allOwned["gear"], 1)["owned"] = true;
  ASSERT_TRUE(answerPending("FortuneFestivalEvent.getSlotRewards", allOwned));
  EXPECT_TRUE(slotSays(
      sheetTexts(),
      "ODDS per spin:   Gear all collected   |   3 of a kind 50%   |   4 of a kind 2.3%   |   5 of a kind 0.15%"));
}

TEST(SlotMachineEventRules, TheIconLabNeedsItsSwitchTheStaffToolsAndAStaffAccount) {
  // One row with all three conditions met, then one row for each condition missing, so that none
  // of them can be dropped unnoticed.
  struct Case {
    bool lab, tools;
    int type;
    bool on;
  } cases[] = {
    { true, true, 99, true }, { false, true, 99, false }, { true, false, 99, false }, { true, true, 1, false }
  };
  for (const Case& c : cases) {
    SlotMachineEvent::ICON_LAB = c.lab;
    Character::DEBUG_TOOLS = c.tools;
    Character::account_type = c.type;
    EXPECT_EQ(SlotMachineEvent::labOn(), c.on) << c.lab << c.tools << c.type;
  }
  // These are static and outlive the test; left on, they would switch the lab on for tests that
  // run later.
  SlotMachineEvent::ICON_LAB = false;
  Character::DEBUG_TOOLS = false;
  Character::account_type = 0;
}

TEST_F(SlotMachineEventTest, TheIconLabSizesMovesResetsAndCopiesThePickedIcon) {
  SlotMachineEvent::ICON_LAB = true;
  Character::DEBUG_TOOLS = true;
  Character::account_type = 99;
  // Keys are sent to the stage, not to the sheet.
  auto key = [&](uint32_t code, bool shift = false) {
    platform::display::KeyboardEvent e(std::string(platform::display::KeyboardEvent::KEY_DOWN), code);
    e.shiftKey = shift;
    stage->dispatchEvent(e);
  };
  press("button");
  const Value rewards = {
    { "status", 1 },
    { "gear",
      Value::array({ { { "kind", "weapon" }, { "ids", Value::array({ "wpn_2" }) }, { "owned", false } },
                     { { "kind", "set" }, { "ids", Value::array({ "set_1_0", "hair_1_0" }) }, { "owned", false } } }) }
  };
  ASSERT_TRUE(answerPending("FortuneFestivalEvent.getSlotRewards", rewards));
  EXPECT_EQ(screen->labLine(), SlotMachineEvent::LAB_HELP);
  // The icon holders of the cards (the weapon's, then the set's two), each given a drawing; the sheet fits them on its
  // next frame.
  std::vector<std::shared_ptr<MovieClip>> holders;
  for (const auto& card : screen->help()->children())
    if (auto sprite = std::dynamic_pointer_cast<DisplayObjectContainer>(card))
      for (const auto& child : sprite->children())
        if (auto holder = std::dynamic_pointer_cast<MovieClip>(child)) holders.push_back(holder);
  // One holder for the weapon and two for the set, which shows an icon for each of its two ids.
  ASSERT_EQ(holders.size(), 3u);
  for (const auto& holder : holders) giveDrawing(*holder);
  step(50);
  ASSERT_EQ(screen->fittedIcons(), 3u);
  // The drawing is 60 wide and 40 high, so its width decides the fit: 150 / 60 = 2.5, times 1.15
  // makes 2.875.
  EXPECT_DOUBLE_EQ(holders[0]->scaleX(), 150.0 / 60 * 1.15) << "the weapon's square of 150 and its multiplier";
  key(187);
  EXPECT_EQ(screen->labLine(), SlotMachineEvent::LAB_HELP) << "no icon picked yet";
  const std::shared_ptr<MovieClip> weapon = holders[0];
  const double fitted = weapon->scaleX();
  feedback_test::click(*weapon);
  // Each step goes on from the last. A size key changes 0.02, or 0.10 with Shift: 1.15, 1.17,
  // 1.27, 1.25. An arrow moves by 1, or 10 with Shift: 0, -1, 9. The last key has no meaning to
  // the lab and must leave the line as it was.
  struct Step {
    uint32_t code;
    bool shift;
    const char* line;
  } steps[] = {
    { 187, false, "size x1.17   move [0, 0]" }, { 107, true, "size x1.27   move [0, 0]" },
    { 189, false, "size x1.25   move [0, 0]" }, { 37, false, "size x1.25   move [-1, 0]" },
    { 39, true, "size x1.25   move [9, 0]" },   { 38, false, "size x1.25   move [9, -1]" },
    { 40, true, "size x1.25   move [9, 9]" },   { 65, false, "size x1.25   move [9, 9]" },
  };
  for (const Step& st : steps) {
    key(st.code, st.shift);
    EXPECT_EQ(screen->labLine(), std::string("ICON LAB  wpn_2   ") + st.line +
                                     "        +/- size    arrows move    Shift x10    R reset    P copy all")
        << st.code;
  }
  // The new size replaces the multiplier in the fitted scale instead of being applied on top of
  // it, hence the division by the starting 1.15.
  EXPECT_NEAR(weapon->scaleX(), fitted * 1.25 / 1.15, 1e-9);
  // Twenty steps of 0.10 from 1.25 would go far below zero, and a negative scale would mirror the
  // icon; the size stops at 0.05.
  for (int i = 0; i < 20; ++i) key(109, true);
  EXPECT_NE(screen->labLine().find("size x0.05"), std::string::npos) << "never below 0.05";
  key(82);
  // The reset goes to a plain 1.00, not back to the 1.15 the icon started with.
  EXPECT_NE(screen->labLine().find("size x1.00   move [0, 0]"), std::string::npos);
  key(80);
  const std::string copied = platform::Clipboard::current().text();
  // The copy lists all three icons, though only the weapon was picked, with one row for each id
  // prefix.
  for (const char* row : { "\"wpn_\": 1.00,   // nudge [0, 0]  wpn_2\n", "\"set_\": 1.00,   // nudge [0, 0]  set_1_0\n",
                           "\"hair_\": 1.00,   // nudge [0, 0]  hair_1_0\n" })
    EXPECT_NE(copied.find(row), std::string::npos) << row << copied;
  EXPECT_EQ(screen->labLine().rfind("COPIED TO CLIPBOARD:  \"", 0), 0u) << screen->labLine();

  // Closed, the sheet takes its keys and its pick with it.
  press("button");
  // This key must reach nobody. Had it still acted on the old pick, the reopened sheet would not
  // show the plain help line; the sheet comes from the cache, so no reply is needed.
  key(187);
  press("button");
  EXPECT_EQ(screen->labLine(), SlotMachineEvent::LAB_HELP);
  SlotMachineEvent::ICON_LAB = false;
  Character::DEBUG_TOOLS = false;
  Character::account_type = 0;
}

// Each card's icons stay on their card, whatever the multiplier makes of a drawing: a jutsu's (1.71, raised by 53)
// and a set's pair (1.72 each, side by side) stay off the lines above, each other and the card's texts.
TEST_F(SlotMachineEventTest, TheHelpSheetsIconsStayInTheirPlacesOnTheirCards) {
  press("button");
  const Value rewards = {
    { "status", 1 },
    { "gear",
      Value::array({ { { "kind", "skill" }, { "ids", Value::array({ "skill_11" }) }, { "owned", false } },
                     { { "kind", "set" }, { "ids", Value::array({ "set_1_0", "hair_1_0" }) }, { "owned", false } },
                     { { "kind", "weapon" }, { "ids", Value::array({ "wpn_2" }) }, { "owned", false } } }) }
  };
  ASSERT_TRUE(answerPending("FortuneFestivalEvent.getSlotRewards", rewards));
  // The card is kept beside its holder so that places can be measured on the card and icons of one
  // card told from those of another.
  struct Icon {
    std::shared_ptr<DisplayObjectContainer> card;
    std::shared_ptr<MovieClip> holder;
  };
  std::vector<Icon> icons;
  for (const auto& child : screen->help()->children())
    if (auto card = std::dynamic_pointer_cast<DisplayObjectContainer>(child))
      for (const auto& part : card->children())
        if (auto holder = std::dynamic_pointer_cast<MovieClip>(part)) icons.push_back({ card, holder });
  // One icon for the skill, two for the set and one for the weapon.
  ASSERT_EQ(icons.size(), 4u);
  for (const Icon& icon : icons) giveDrawing(*icon.holder);
  // The drawings are fitted on a later frame, so the places can be measured only after this step.
  step(50);
  ASSERT_EQ(screen->fittedIcons(), 4u);
  // Measured in the card's own coordinates, so the card's edges are 0 and its width, and two icons
  // of one card can be compared directly.
  auto shown = [](const Icon& icon) { return icon.holder->getBounds(icon.card.get()); };
  for (size_t i = 0; i < icons.size(); ++i) {
    const auto area = shown(icons[i]);
    SCOPED_TRACE(i);
    EXPECT_GE(area.left(), 0);
    EXPECT_GE(area.top(), 0);
    EXPECT_LE(area.right(), icons[i].card->width());
    EXPECT_LE(area.bottom(), 176) << "above the kind's label";
    // Each pair is looked at once. Icons on different cards are passed over, since their
    // coordinates have different origins and an overlap between them would mean nothing.
    for (size_t k = i + 1; k < icons.size(); ++k)
      EXPECT_FALSE(icons[k].card == icons[i].card && area.intersects(shown(icons[k]))) << k;
  }
}

TEST_F(SlotMachineEventTest, TheCloseRemovesTheExternalScreen) {
  // The machine is held from before the close, so that it can still be asked whether the screen
  // destroyed it along with itself.
  auto machine = screen->machine();
  press("btnClose");
  EXPECT_TRUE(screen->destroyed());
  EXPECT_TRUE(machine->destroyed());
  EXPECT_EQ(shell->extContent, nullptr);
}

}  // namespace
}  // namespace dw::test
