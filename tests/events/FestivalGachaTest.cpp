// The Easter and Fortune Festival lucky draws of the gacha core on their generated movies against a scripted
// gateway: Easter's own call names and argument orders, its draw buttons held off until the machine is back at idle
// (free at once after a refusal or with the skip tick), Escape over its previews; the Fortune machine embedded in a
// host's clip: its call at the machine's 89th frame, its two popup themes, the close that hands back to the host and
// leaves the clip in place, a second opening on the same clip, and a detach that leaves nothing running.
#include <gtest/gtest.h>

#include "EventScreenFixture.h"
#include "events/GachaMachine.h"
#include "platform/movie/Movie.h"
#include "shell/GetReward.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// Eight milestones with requirements 1 to 8 and a quantity of 1 each, so the tier at index i asks
// for i + 1 spins: index 2 is material_3 at 3 spins. The order inside "mid" matters to the Escape
// test, which opens the preview of its second entry.
Value festivalGachaRecord() {
  Value milestone = Value::array();
  for (int i = 0; i < 8; ++i)
    milestone.push_back({ { "id", "material_" + std::to_string(i + 1) }, { "requirement", i + 1 }, { "quantity", 1 } });
  return { { "gacha",
             { { "top", Value::array({ "skill_9", "wpn_3" }) },
               { "mid", Value::array({ "hair_1_%s", "back_1", "material_2" }) },
               { "common", Value::array({ "gold_100" }) },
               { "milestone", milestone } } } };
}
// An accepted draw's answer. "coin" is the balance left after the draw, not the amount spent: a
// draw of 3 coins out of 10 is answered with 7.
Value festivalDrawn(const Value& rewards, int coins) {
  return { { "status", 1 }, { "rewards", rewards }, { "coin", coins } };
}

// Holds one machine per test, opened in one of two ways. buildEaster() opens it as a screen of its
// own, whose parts the base fixture's helpers find by path; the Fortune tests embed it in the clip
// from hostClip() and reach its parts through inHost() and hostPress().
class FestivalGachaTest : public EventScreenFixture {
 protected:
  // The base set-up runs first because the shell used here comes from it. The prize record is
  // stored under Easter's id alone; the Fortune tests check values that come from their scripted
  // answers. The Village and HUD are loaded so that the tests can ask whether an open machine
  // hides them.
  void SetUp() override {
    EventScreenFixture::SetUp();
    GameData::constructData(Value::array({ { { "id", "easter2026" }, { "data", festivalGachaRecord() } } }));
    addScreen("Panels.Recharge");
    shell->loadPanel("Panels.Village");
    shell->loadPanel("Panels.HUD");
  }
  void TearDown() override {
    // Runs before the base tear-down, while the shell is still there. In tests that already closed
    // or detached the machine this is a further call on the same object, so destroy() has to bear
    // being called again.
    if (machine) machine->destroy();
    EventScreenFixture::TearDown();
  }
  void buildEaster() {
    machine = open<GachaMachine>("EasterGacha", GachaMachine::EASTER);
    // Answers the opening call with ten draw coins. A failed ASSERT leaves this helper but not the
    // test that called it, so the test's later checks would still run and fail after it.
    ASSERT_TRUE(answerPending("EasterEvent2026.getGachaData", Value { { "status", 1 }, { "coin", 10 } }));
  }
  bool untilFrame(int target) {
    auto clip = std::dynamic_pointer_cast<MovieClip>(at("machineMC"));
    // Advances by the smallest step so that the target frame is not jumped over, and gives up
    // after 20000 steps so that a machine that never gets there fails the test instead of hanging
    // it. A clip already on the target returns true without advancing.
    for (int i = 0; i < 20000 && clip->currentFrame() != target; ++i) runtime.advance(1);
    return clip->currentFrame() == target;
  }
  // Reads a popup's theme from the frame label of its background clip. The result follows the
  // loader's child order, so its last entry is the popup added on top. A popup without that
  // background is left out, so the size counts themed popups.
  std::vector<std::string> popupThemes() {
    std::vector<std::string> out;
    for (const auto& child : shell->loader()->children())
      if (auto popup = std::dynamic_pointer_cast<GetReward>(child))
        if (auto bg = std::dynamic_pointer_cast<MovieClip>(popup->art()->getChildByPath("backgroundMC")))
          out.push_back(bg->currentLabel());
    return out;
  }
  void escape() {
    // Key code 27 is Escape. The event goes to the stage rather than to the machine, so the test
    // also covers the way the key reaches the open screen.
    platform::display::KeyboardEvent key(std::string(platform::display::KeyboardEvent::KEY_DOWN), 27);
    shell->stage()->dispatchEvent(key);
    step(20);
  }

  // The Fortune machine's movie root as a host's clip, in a host holder on the stage.
  std::shared_ptr<DisplayObjectContainer> hostClip() {
    // The movie is read from the build directory, so the generated content must have been built
    // before these tests run.
    auto loaded =
        platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/swfpanels/FortuneFestivalGacha.dwm");
    EXPECT_TRUE(loaded.movie);
    // ASSERT macros work only in functions that return void, so a failed load is recorded by the
    // EXPECT above and handed on as null. Callers assert the returned clip before they embed
    // anything in it.
    if (!loaded.movie) return nullptr;
    auto clip = std::dynamic_pointer_cast<DisplayObjectContainer>(loaded.movie->makeRoot());
    clip->setName("gachaMC");
    // The empty sprites before and after put the clip at index 1 of three. A screen added at the
    // end of the host, or a clip put back in the wrong place, would then show a different index.
    host->addChild(std::make_shared<platform::display::Sprite>());
    host->addChild(clip);
    host->addChild(std::make_shared<platform::display::Sprite>());
    shell->loader()->addChild(host);
    // Kept apart from the machine, so inHost() goes on resolving paths on the same clip across a
    // close and a second opening.
    gachaClip = clip;
    return clip;
  }
  platform::display::DisplayObjectPtr inHost(const std::string& path) const {
    // Paths are relative to the movie's panelMC. Before hostClip() has run the result is null,
    // which hostPress() turns into a failed assertion naming the path.
    return gachaClip ? gachaClip->getChildByPath("panelMC." + path) : nullptr;
  }
  void hostPress(const std::string& path) {
    auto target = inHost(path);
    ASSERT_TRUE(target) << path;
    feedback_test::click(*target);
    step(60);
  }

  // Shared ownership keeps the object alive after it closes, so a test can still ask it whether it
  // was destroyed.
  std::shared_ptr<GachaMachine> machine;
  std::shared_ptr<DisplayObjectContainer> gachaClip;
  std::shared_ptr<platform::display::Sprite> host = std::make_shared<platform::display::Sprite>();
};

// The steps share one character and one machine: the balances asserted in a later case include
// what the earlier cases spent.
TEST_F(FestivalGachaTest, EasterCallsByItsOwnNamesAndArgumentOrders) {
  buildEaster();
  EXPECT_EQ(lastArgs("EasterEvent2026.getGachaData"), Value::array({ 70401, "session-1", "" }));
  EXPECT_EQ(text("titleTxt"), "Lucky Draw");
  // Balances are those after the draw, starting from 500 tokens and 10 coins: the coin draw leaves
  // 500 and 7, the draw for 50 tokens leaves 450, the one for 100 leaves 350. The number in a
  // button's name is not the draw count: tokenBtn_2 sends 6, while both buttons ending in 3 send
  // 3.
  struct Case {
    const char* button;
    Value args;
    int tokens, coins;
  } cases[] = {
    { "ticketBtn_3", Value::array({ 70401, "session-1", "coins", 3 }), 500, 7 },
    { "tokenBtn_3", Value::array({ 70401, "session-1", "tokens", 3 }), 450, 7 },
    { "tokenBtn_2", Value::array({ 70401, "session-1", "tokens", 6 }), 350, 7 },
  };
  // Gives the character the same ten coins that the opening answer reported, so the local amount
  // and the server's balance start out equal.
  Character::addRewards(Value::array({ "material_2250:10" }));
  // One press keeps the skip tick on for all three draws. Without it the buttons would stay off
  // after the first draw until the machine had played out, and the second press would send
  // nothing.
  press("btnSkip");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // A token button shows its price in tokens, 100 or 50, and the coin button shows the number of
    // coins it takes.
    EXPECT_EQ(text(std::string(c.button) + ".txt"), std::string(c.button) == "tokenBtn_2"   ? "100"
                                                    : std::string(c.button) == "tokenBtn_3" ? "50"
                                                                                            : "3");
    press(c.button);
    EXPECT_EQ(lastArgs("EasterEvent2026.playGacha"), c.args);
    ASSERT_TRUE(answerPending("EasterEvent2026.playGacha", festivalDrawn(Value::array({ "material_6" }), c.coins)));
    EXPECT_EQ(Character::account_tokens.get(), c.tokens);
    EXPECT_EQ(Character::getMaterialAmount("material_2250"), c.coins);
    // Comparing the whole list also proves that a single popup is up, which holds because the
    // previous case closed its own.
    EXPECT_EQ(popupThemes(), (std::vector<std::string> { "easter" }));
    closeReward();
  }
  // This is the Fortune machine's name for the draw call, and Easter must not send it.
  EXPECT_EQ(callsOf("EasterEvent2026.getGachaRewards"), 0u);

  press("historyBtn");
  EXPECT_EQ(lastArgs("EasterEvent2026.getBonusMilestones"), Value::array({ 70401, "session-1", "" }));
  Value data = Value::array();
  for (int i = 0; i < 8; ++i) data.push_back({ { "claimed", false } });
  // Twelve spins lie above the highest requirement of 8 and no tier is claimed, so the tier
  // pressed next is open for claiming.
  ASSERT_TRUE(answerPending("EasterEvent2026.getBonusMilestones",
                            Value { { "status", 1 }, { "total_spins", 12 }, { "data", data } }));
  press("bonusMC.btn_claim_2");
  // The last argument is the tier's index, 2, and not its requirement, which is 3.
  EXPECT_EQ(lastArgs("EasterEvent2026.claimBonusMilestone"), Value::array({ 70401, "session-1", 2 }));
  ASSERT_TRUE(answerPending("EasterEvent2026.claimBonusMilestone",
                            Value { { "status", 1 }, { "reward", Value::array({ "material_3" }) } }));
  EXPECT_EQ(callsOf("EasterEvent2026.getBonusMilestones"), 2u) << "asked again after the claim";
  EXPECT_EQ(text("IconTxt"), "7") << "the local count of the draw coin";
  // The claim has put a second list request in flight. It is answered here so that the bonus page
  // is settled before the popup and the page are closed.
  ASSERT_TRUE(answerPending("EasterEvent2026.getBonusMilestones",
                            Value { { "status", 1 }, { "total_spins", 12 }, { "data", data } }));
  closeReward();
  press("bonusMC.btn_close");

  press("personalBtn");
  EXPECT_EQ(lastArgs("EasterEvent2026.getPersonalHistory"), Value::array({ 70401, "session-1" }));
  ASSERT_TRUE(
      answerPending("EasterEvent2026.getPersonalHistory", Value { { "status", 1 }, { "histories", Value::array() } }));
  // An empty history still counts as one page rather than "1/0".
  EXPECT_EQ(text("historyMC.pageTxt"), "1/1");
  press("historyMC.btnClose");
  press("worldBtn");
  EXPECT_EQ(lastArgs("EasterEvent2026.getGlobalHistory"), Value::array({ 70401, "session-1" }));
}

// Easter sends its call at the press and plays the machine after the answer, so the prizes are
// already known while the buttons are held off.
TEST_F(FestivalGachaTest, EastersDrawButtonsStayOffUntilTheMachineIsBackAtIdle) {
  buildEaster();
  press("tokenBtn_1");
  ASSERT_TRUE(answerPending("EasterEvent2026.playGacha", festivalDrawn(Value::array({ "material_5" }), 10)));
  // Frame 20 lies well before the reveal, so the press that follows falls into the running
  // animation.
  ASSERT_TRUE(untilFrame(20));
  press("tokenBtn_3");
  EXPECT_EQ(callsOf("EasterEvent2026.playGacha"), 1u) << "no second draw over the first one's animation";
  // One frame past the reveal, so that the reveal frame's own action has run by the time the
  // popups are counted.
  ASSERT_TRUE(untilFrame(GachaMachine::REVEAL_FRAME + 1));
  EXPECT_EQ(popupThemes().size(), 1u) << "the first draw's prizes at the 89th frame";
  closeReward();
  // With the popup closed and the machine still short of its idle frame, the next press shows that
  // it is the machine, and not the popup, that holds the buttons.
  ASSERT_LT(frame("machineMC"), GachaMachine::IDLE_FRAME) << "closed while the machine still plays";
  press("tokenBtn_3");
  EXPECT_EQ(callsOf("EasterEvent2026.playGacha"), 1u);
  // The machine has wrapped round to its first frame, which is where the buttons come free.
  ASSERT_TRUE(untilFrame(1));
  press("tokenBtn_3");
  EXPECT_EQ(callsOf("EasterEvent2026.playGacha"), 2u) << "free again once the machine is idle";

  // A refusal frees them at once, and so does a draw with the skip tick on.
  ASSERT_TRUE(
      answerPending("EasterEvent2026.playGacha", Value { { "status", 2 }, { "result", "Not enough tokens." } }));
  // No frame is waited for after the refusal, so this press goes out only if the refusal itself
  // released the buttons.
  press("tokenBtn_1");
  EXPECT_EQ(callsOf("EasterEvent2026.playGacha"), 3u);
  // The tick is set after the third call was sent but before its answer arrives. The answer still
  // counts as a skipped draw: its popup comes at once and the fourth call goes out without waiting
  // for a frame.
  press("btnSkip");
  ASSERT_TRUE(answerPending("EasterEvent2026.playGacha", festivalDrawn(Value::array({ "material_4" }), 10)));
  closeReward();
  press("tokenBtn_1");
  EXPECT_EQ(callsOf("EasterEvent2026.playGacha"), 4u);
}

TEST_F(FestivalGachaTest, EscapeClosesEastersOpenPreviewThenTheScreen) {
  buildEaster();
  press("prizelistBtn");
  press("popupPrizeListMC.IconMc1_1.btn_preview");  // back_1: the item preview
  ASSERT_TRUE(visible("previewItemMC"));
  // The first Escape takes away the topmost preview alone. The second closes the whole screen,
  // although the prize list under the preview was never closed by its own button.
  escape();
  EXPECT_FALSE(visible("previewItemMC"));
  EXPECT_FALSE(machine->destroyed());
  escape();
  EXPECT_TRUE(machine->destroyed());
}

TEST_F(FestivalGachaTest, TheFortuneMachineEmbeddedInItsHostsClip) {
  auto clip = hostClip();
  ASSERT_TRUE(clip);
  int closed = 0;
  // The second pass embeds a new machine in the clip that the first one gave back, so anything the
  // first left behind in the art, such as the skip tick or a wrong index, fails here.
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    machine = GachaMachine::embed(*shell, clip, GachaMachine::FORTUNE);
    // Set anew in each pass because the callback belongs to the machine object, and each opening
    // makes a new one.
    machine->onClosed = [&] { ++closed; };
    EXPECT_EQ(host->getChildIndex(machine.get()), 1) << "the screen stands where the clip stood";
    EXPECT_EQ(lastArgs("FortuneFestivalEvent.getData"), Value::array({ "session-1", 70401, "" }));
    // The opening call is in flight at this point, yet an embedded machine shows no loading
    // overlay for it.
    EXPECT_FALSE(overlayUp());
    ASSERT_TRUE(answerPending("FortuneFestivalEvent.getData", Value { { "status", 1 }, { "coin", 4 } }));
    EXPECT_FALSE(villageShown());
    auto title = std::dynamic_pointer_cast<platform::display::TextField>(inHost("titleTxt"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "Daily Lucky Draw");
    EXPECT_FALSE(inHost("btnSkip.tick")->visible()) << "the skip tick starts off at each opening";
    hostPress("btnSkip");
    hostPress("btnPanelMc.tokenBtn_2");
    // With the skip tick on the call goes out right after the press, without the run to the 89th
    // frame. Fortune puts the session key before the character number, the reverse of Easter.
    EXPECT_EQ(lastArgs("FortuneFestivalEvent.getGachaRewards"), Value::array({ "session-1", 70401, "tokens", 6 }));
    ASSERT_TRUE(
        answerPending("FortuneFestivalEvent.getGachaRewards", festivalDrawn(Value::array({ "material_6" }), 4)));
    // Six Fortune draws cost 250 tokens: 500 becomes 250 in the first pass, and 250 becomes 0 in
    // the second.
    EXPECT_EQ(Character::account_tokens.get(), opening == 0 ? 250 : 0);
    // Draw prizes and milestone prizes use different popup themes; the claim further down must
    // show the other one.
    EXPECT_EQ(LAST_OF(popupThemes()), "anniversary");
    closeReward();

    hostPress("btnPanelMc.historyBtn");
    const Value data = Value::array({ { { "id", "material_1:5" }, { "req", 1 }, { "claimed", false } } });
    ASSERT_TRUE(answerPending("FortuneFestivalEvent.getBonusRewards",
                              Value { { "status", 1 }, { "total_spins", 6 }, { "data", data } }));
    hostPress("bonusMC.btn_claim_0");
    ASSERT_TRUE(answerPending("FortuneFestivalEvent.claimBonusGachaRewards",
                              Value { { "status", 1 }, { "reward", Value::array({ "material_1:5" }) } }));
    EXPECT_EQ(LAST_OF(popupThemes()), "moyai");
    closeReward();

    hostPress("btnClose");
    EXPECT_EQ(closed, opening + 1);
    EXPECT_TRUE(machine->destroyed());
    // Closing destroys the machine but hands its art back to the host at the old index with its
    // children intact. The next pass, and a host that opens the machine again, depend on all
    // three.
    EXPECT_EQ(clip->parent(), host.get()) << "the clip stays in the host's art";
    EXPECT_EQ(host->getChildIndex(clip.get()), 1);
    EXPECT_GT(clip->numChildren(), 0);
    EXPECT_FALSE(villageShown()) << "the host keeps the village and HUD hidden";
    // Fixes the balance that the next pass starts from, so its expected 0 does not depend on what
    // the milestone claim did.
    Character::account_tokens = 250;
  }
}

// A Fortune milestone's id carries its count after ":": the count is the amount, the id before it is what the
// ownership test asks about; a claimed tier says nothing more than its hidden claim button.
TEST_F(FestivalGachaTest, FortuneMilestonesAskOwnershipOfTheIdWithoutItsCount) {
  auto clip = hostClip();
  ASSERT_TRUE(clip);
  machine = GachaMachine::embed(*shell, clip, GachaMachine::FORTUNE);
  ASSERT_TRUE(answerPending("FortuneFestivalEvent.getData", Value { { "status", 1 }, { "coin", 4 } }));
  // Two of material_1 are held while the tier gives five. Its rows still read as owned, because
  // ownership asks whether the item is held at all and does not compare counts.
  Character::addRewards(Value::array({ "material_1:2", "wpn_3" }));
  hostPress("btnPanelMc.historyBtn");
  // The rows cross held with claimed and vary the count, so that none of the three can stand in
  // for another: material_2:3 is claimed but not held, and wpn_3 is held but not claimed.
  const struct {
    const char* id;
    bool claimed;
    const char* amount;
    bool owned;
  } rows[] = {
    { "material_1:5", true, "x5", true },  // held, counted, claimed
    { "material_1:5", false, "x5", true },  // held, counted
    { "material_2:3", true, "x3", false },  // not held, claimed
    { "wpn_3", false, "", true },  // held, no count
    { "wpn_4:1", false, "", false },  // not held, a count of 1 shows no amount
  };
  // Every row requires 1 spin and the answer reports 6, so the claimed flag alone decides whether
  // a claim button shows.
  Value data = Value::array();
  for (const auto& row : rows) data.push_back({ { "id", row.id }, { "req", 1 }, { "claimed", row.claimed } });
  ASSERT_TRUE(answerPending("FortuneFestivalEvent.getBonusRewards",
                            Value { { "status", 1 }, { "total_spins", 6 }, { "data", data } }));
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].id);
    const std::string slot = "bonusMC.iconMc" + std::to_string(i);
    auto owned = std::dynamic_pointer_cast<platform::display::TextField>(inHost(slot + ".ownedTxt"));
    auto amount = std::dynamic_pointer_cast<platform::display::TextField>(inHost(slot + ".amountTxt"));
    ASSERT_TRUE(owned && amount);
    EXPECT_EQ(owned->visible(), rows[i].owned);
    EXPECT_EQ(owned->text(), rows[i].owned ? "Owned" : "");
    EXPECT_EQ(amount->text(), rows[i].amount);
    EXPECT_EQ(inHost("bonusMC.btn_claim_" + std::to_string(i))->visible(), !rows[i].claimed);
  }
}

// Detaching is not closing: the host lets go of a machine whose art it is about to release, and no
// callback, call or charge may follow.
TEST_F(FestivalGachaTest, ADetachedFortuneMachineRunsNothingMore) {
  auto clip = hostClip();
  ASSERT_TRUE(clip);
  machine = GachaMachine::embed(*shell, clip, GachaMachine::FORTUNE);
  int closed = 0;
  machine->onClosed = [&] { ++closed; };
  ASSERT_TRUE(answerPending("FortuneFestivalEvent.getData", Value { { "status", 1 }, { "coin", 4 } }));
  hostPress("btnPanelMc.tokenBtn_1");  // the machine plays towards its 89th frame
  machine->detach();
  // The art leaves the host right after the detach, so a frame action or timer still running would
  // be working on a clip that is no longer there.
  host->removeChildren();
  // Steps the clock in small portions, 4000 in all, so that frame actions and a delayed fallback
  // call both get their chance to fire.
  for (int i = 0; i < 200; ++i) step(20);
  EXPECT_EQ(callsOf("FortuneFestivalEvent.getGachaRewards"), 0u) << "neither the frame action nor the fallback sent it";
  EXPECT_EQ(closed, 0);
  // No tokens were taken at the press, so a draw dropped before its call costs nothing.
  EXPECT_EQ(Character::account_tokens.get(), 500);
  EXPECT_TRUE(popupThemes().empty());
}

}  // namespace
}  // namespace dw::test
