// The anniversary's three draw screens on their generated art against a scripted gateway: the card-and-box gacha's
// board taken from its replies in order and its guards refusing before any call, its tracks, catalogue and winners;
// the lucky choice's frame machine stepped frame by frame; the ice-cream machine by account type and its one claim a
// animation.
#include <gtest/gtest.h>

#include <map>

#include "EventScreenFixture.h"
#include "events/Anniversary4th_Gacha.h"
#include "events/Anniversary4th_IceCream.h"
#include "events/Anniversary4th_LuckyChoice.h"
#include "net/AssetLoaders.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// The screens share this one gateway command; the first value inside its parameters names the
// sub-command. The helpers below therefore filter by sub-command, because a match on the command
// alone cannot tell a draw from a claim.
constexpr const char* DRAWS_CALL = "AnniversaryService.executeService";

// Base of the three screen fixtures. It opens one screen at a time, keeps it in `screen`, and
// reaches its parts by dotted paths in the art, so most checks read what a player would see rather
// than the screen's own fields.
class Anniversary4thDrawsTest : public EventScreenFixture {
 protected:
  void SetUp() override {
    EventScreenFixture::SetUp();
    // The prize icons load through this test's asset loader, whose reads stop with the test.
    AssetLoaders::use(assets.get());
  }
  // The screen goes first, while the loader it draws icons through is still set; then the global
  // loader pointer is cleared before the base fixture is torn down. `screen` may still be null
  // here if a test ended before opening one.
  void TearDown() override {
    if (screen) screen->destroy();
    screen.reset();
    AssetLoaders::use(nullptr);
    EventScreenFixture::TearDown();
  }
  // Loads the panel by T::NAME and finds it again as the loader's child of that same name. A wrong
  // type gives null, which is reported with EXPECT because ASSERT cannot be used in a function
  // that returns a value.
  template <class T>
  std::shared_ptr<T> openDraw() {
    shell->loadPanel(std::string(T::NAME));
    auto made = std::dynamic_pointer_cast<T>(shell->loader()->getChildByName(std::string(T::NAME)));
    EXPECT_TRUE(made) << T::NAME;
    screen = made;
    step(60);
    return made;
  }
  std::shared_ptr<DisplayObject> partAt(const std::string& path) const { return screen->art()->getChildByPath(path); }
  std::string textAt(const std::string& path) const {
    auto t = std::dynamic_pointer_cast<TextField>(partAt(path));
    return t ? t->text() : "<none>";
  }
  // A part that does not exist reads as hidden, so a false result alone does not prove that the
  // path names anything.
  bool shownAt(const std::string& path) const {
    auto o = partAt(path);
    return o && o->visible();
  }
  // A click with no time let pass, for the frame machines.
  void clickAt(const std::string& path) {
    auto target = partAt(path);
    // A fatal assertion in a helper leaves the helper only; the test that called it runs on with
    // the failure recorded.
    ASSERT_TRUE(target) << path;
    feedback_test::click(*target);
  }
  std::shared_ptr<MovieClip> clipAt(const std::string& path) const {
    return std::dynamic_pointer_cast<MovieClip>(partAt(path));
  }
  // Unlike clickAt, this lets time pass after the click, so the screen can act on it, but a
  // playing clip also moves on. Use clickAt where the exact frame after the click matters.
  void pressAt(const std::string& path) {
    auto target = partAt(path);
    ASSERT_TRUE(target) << path;
    feedback_test::click(*target);
    step(40);
  }
  // The calls of a sub-command, each its list of arguments after char_id and sessionkey.
  std::vector<Value> sent(const std::string& sub) const {
    std::vector<Value> out;
    for (const auto& c : gateway.calls()) {
      if (c->command != DRAWS_CALL) continue;
      const Value p = ITEM_OF(c->parametersValue(), 0);
      if (platform::toString(ITEM_OF(p, 0)) != sub) continue;
      Value rest = Value::array();
      for (size_t i = 2; i < ITEM_OF(p, 1).size(); ++i) rest.push_back(ITEM_OF(p, 1)[i]);
      out.push_back(rest);
    }
    return out;
  }
  // Counts the calls of every sub-command together, so a guard test also notices a call it did not
  // expect by name.
  size_t drawCalls() const { return callsOf(DRAWS_CALL); }
  // Answers the waiting call of the sub-command.
  bool reply(const std::string& sub, const Value& body) {
    for (int wait = 0; wait < 10; ++wait, step(20))
      for (const auto& c : gateway.unanswered())
        if (c->command == DRAWS_CALL && platform::toString(ITEM_OF(ITEM_OF(c->parametersValue(), 0), 0)) == sub) {
          gateway.reply(*c, body);
          step(40);
          return true;
        }
    return false;
  }
  // Counts the visible parts among prefix0 to prefix(n-1); each true adds 1.
  int shownCount(const std::string& prefix, int n) const {
    int shownParts = 0;
    for (int i = 0; i < n; ++i) shownParts += shownAt(prefix + std::to_string(i));
    return shownParts;
  }
  // Any filter on the part counts as dimmed. The part is dereferenced without a check, so the path
  // must exist.
  bool dimmed(const std::string& path) const { return !partAt(path)->filters().empty(); }
  // A frame at a time until the clip stands on the frame (false after `most` frames).
  bool stepTo(const std::string& clip, int frame, int most = 120) {
    for (int i = 0; i < most; ++i) {
      if (clipAt(clip)->currentFrame() == frame) return true;
      stage->tick();
    }
    return clipAt(clip)->currentFrame() == frame;
  }

  // Held as the base type; the derived fixtures cast it down to the screen they opened, so their
  // accessors are valid only after that screen has been opened.
  std::shared_ptr<Screen> screen;
};

// Builds a successful board reply. `opened` maps a box index to its prize; the other boxes of the
// nine get a null reward and status 0. For example board(2, 2, 3, 1, {{4, "wpn_503"}}) is step 2
// with card 2, three boxes to open and one opened, which is box 4.
Value board(int ready, int card, int play, int played, std::map<int, std::string> opened = {}) {
  Value rewards = Value::array(), status = Value::array();
  for (int i = 0; i < 9; ++i) {
    rewards.push_back(opened.count(i) ? Value(opened[i]) : Value(nullptr));
    status.push_back(opened.count(i) ? 1 : 0);
  }
  return { { "status", 1 },         { "ready", ready },          { "card_type", card },
           { "play_amount", play }, { "played_amount", played }, { "rewards", rewards },
           { "box_status", status } };
}

// --- the card-and-box gacha ---------------------------------------------------------------------------------------

class Anniversary4thGachaTest : public Anniversary4thDrawsTest {
 protected:
  // The screen asks for its board on opening, so that first call is answered here, and each test
  // starts from the board it passes in.
  void openGacha(const Value& first) {
    openDraw<Anniversary4th_Gacha>();
    ASSERT_TRUE(reply("getGachaData", first));
  }
  const Anniversary4th_Gacha::Board& state() const {
    return std::static_pointer_cast<Anniversary4th_Gacha>(screen)->board();
  }
  // Reads the item id set on the box's prize slot. The empty string stands both for a missing slot
  // and for a slot with no prize drawn yet.
  std::string prize(int box) const {
    auto slot = partAt("btn.btnEma_" + std::to_string(box) + ".ema0");
    const std::string* id = slot ? slot->property<std::string>("item_id") : nullptr;
    return id ? *id : "";
  }
};

// One long session in which each step builds on the last: the balances checked near the end depend
// on the spending of every earlier reply.
TEST_F(Anniversary4thGachaTest, AGachaStateReplyIsAppliedInItsOrderFromEveryExtraField) {
  Character::addMaterials("material_260", 5);
  Character::addEssentials("essential_121", 2);
  openGacha(board(0, 0, 0, 0));
  EXPECT_EQ(textAt("txt_tokens"), "500");
  EXPECT_EQ(textAt("txt_platinum_coins"), "5");
  EXPECT_EQ(textAt("txt_silver_coins"), "2");
  // At step 0 the cards can be chosen and the draw buttons are dimmed; the reply that moves the
  // board to step 1 swaps the two groups.
  for (const char* card : { "usecard_1", "usecard_2", "usecard_3" }) EXPECT_FALSE(dimmed(card)) << card;
  for (const char* draw : { "play_coin_1", "play_token_100" }) EXPECT_TRUE(dimmed(draw)) << draw;

  // A card spends the material it names.
  pressAt("usecard_2");
  EXPECT_EQ(LAST_OF(sent("selectCardType")), Value::array({ 2 }));
  Value card = board(1, 2, 0, 0);
  // The button pressed does not decide what is paid: the reply's used_material does, so
  // essential_121 drops from 2 to 1.
  card["extra_data"] = { { "changed_card", true }, { "used_material", "essential_121" } };
  ASSERT_TRUE(reply("selectCardType", card));
  EXPECT_EQ(Character::getEssentialAmount("essential_121"), 1);
  // The card clip's frame number is the card type, so type 2 stands on frame 2.
  EXPECT_EQ(clipAt("card.card")->currentFrame(), 2);
  EXPECT_TRUE(dimmed("usecard_1"));
  EXPECT_FALSE(dimmed("play_token_60"));

  // A draw: tokens lowered by reduce_tokens, new_gacha clears the prize clips.
  pressAt("play_token_60");
  EXPECT_EQ(LAST_OF(sent("startGacha")), Value::array({ "tokens", 60 }));
  Value draw = board(2, 2, 3, 0);
  // The spending is taken from extra_data, not from the button: 500 - 60 leaves 440.
  draw["extra_data"] = { { "reduce_tokens", 60 }, { "new_gacha", true } };
  ASSERT_TRUE(reply("startGacha", draw));
  EXPECT_EQ(Character::account_tokens.get(), 440);
  EXPECT_EQ(textAt("txt_tokens"), "440");
  for (const char* b : { "usecard_3", "play_coin_3" }) EXPECT_TRUE(dimmed(b)) << "step 2 enables neither group: " << b;

  // A box: its prize added, its clip plays from the opening frame and draws the prize from the clip's own hook.
  pressAt("card.box4");
  EXPECT_EQ(LAST_OF(sent("selectGachaBox")), Value::array({ 4 }));
  Value opened = board(2, 2, 3, 1, { { 4, "wpn_503" } });
  // The reward comes apart from the board's own `rewards`: this one is added to the character,
  // while the board entry decides what the opened box shows.
  opened["reward"] = Value::array({ "wpn_503" });
  ASSERT_TRUE(reply("selectGachaBox", opened));
  EXPECT_TRUE(shownAt("btn.btnEma_4"));
  EXPECT_GT(clipAt("btn.btnEma_4")->currentFrame(), 1);
  EXPECT_NE(Character::character_weapons.find("wpn_503"), std::string::npos) << Character::character_weapons;
  EXPECT_FALSE(rewardPopup()) << "the opening box shows the prize, no popup";
  // The prize is checked only once the clip stands on frame 24, where its hook has drawn it and
  // the clip stops.
  EXPECT_TRUE(stepTo("btn.btnEma_4", 24));
  EXPECT_EQ(prize(4), "wpn_503");
  EXPECT_FALSE(clipAt("btn.btnEma_4")->isPlaying());

  // A second reply leaves an opened clip where it is; only the newly opened box plays.
  pressAt("card.box0");
  // This reply lists box 4 again beside the new box 0. Replaying every opened box would put box 4
  // below frame 24; this is what the next two checks tell apart.
  ASSERT_TRUE(reply("selectGachaBox", board(2, 2, 3, 2, { { 4, "wpn_503" }, { 0, "gold_500" } })));
  EXPECT_EQ(clipAt("btn.btnEma_4")->currentFrame(), 24);
  EXPECT_LT(clipAt("btn.btnEma_0")->currentFrame(), 24);

  // Every extra field at once: tokens and coins spent, a card spent of the same material, the board cleared.
  Value all = board(1, 3, 0, 0);
  // Coins and the card are both taken from used_material, so material_260 goes 5 - 3 - 1 = 1, and
  // the tokens go 440 - 20 = 420.
  all["extra_data"] = { { "reduce_tokens", 20 },
                        { "reduce_coins", 3 },
                        { "used_material", "material_260" },
                        { "changed_card", true },
                        { "new_gacha", true } };
  // The reward here is a comma-separated string where the earlier one was an array; both forms are
  // accepted. An entry with no ":amount" counts as one.
  all["reward"] = "material_201:2,essential_131";
  pressAt("card.box1");
  ASSERT_TRUE(reply("selectGachaBox", all));
  EXPECT_EQ(Character::account_tokens.get(), 420);
  EXPECT_EQ(Character::getMaterialAmount("material_260"), 1) << "3 coins and one card";
  EXPECT_EQ(Character::getMaterialAmount("material_201"), 2);
  EXPECT_EQ(Character::getEssentialAmount("essential_131"), 1);
  // new_gacha must hide and rewind all nine clips, including boxes 4 and 0 opened above; a clip
  // left on a later frame would not play its opening in the next draw.
  for (int i = 0; i < 9; ++i) {
    EXPECT_FALSE(shownAt("btn.btnEma_" + std::to_string(i))) << i;
    EXPECT_EQ(clipAt("btn.btnEma_" + std::to_string(i))->currentFrame(), 1) << i;
  }
  EXPECT_EQ(clipAt("card.card")->currentFrame(), 3);
  EXPECT_EQ(textAt("txt_platinum_coins"), "1");
}

// Each row opens the screen on a fresh board, presses one part and expects no call at all, with
// either one exact notice or silence.
TEST_F(Anniversary4thGachaTest, EachGuardRefusesBeforeAnyCall) {
  struct Case {
    Value state;
    const char* press;
    const char* message;  // nullptr: nothing shown
  };
  // Two coins are enough for play_coin_1 and too few for play_coin_3, so the first can be refused
  // only for the missing card and the second for the price.
  Character::addMaterials("material_260", 2);
  // Three boxes to open with one opened is a pending board, and that is reported for cards and
  // draws alike. The last row uses a step number the screen does not act on, so its box click
  // passes without a notice.
  const Case cases[] = {
    { board(2, 1, 3, 1, { { 0, "gold_500" } }), "usecard_1", Anniversary4th_Gacha::PENDING.data() },
    { board(2, 1, 3, 1, { { 0, "gold_500" } }), "play_token_20", Anniversary4th_Gacha::PENDING.data() },
    { board(2, 1, 3, 1, { { 0, "gold_500" } }), "btn.btnEma_0", nullptr },  // an opened box: its prize on top
    { board(1, 0, 0, 0), "play_coin_1", Anniversary4th_Gacha::NO_CARD.data() },
    { board(1, 1, 0, 0), "play_coin_3", Anniversary4th_Gacha::NOT_ENOUGH.data() },  // 2 coins of 3
    { board(0, 0, 0, 0), "card.box5", Anniversary4th_Gacha::NO_CARD.data() },
    { board(1, 1, 0, 0), "card.box5", Anniversary4th_Gacha::NO_METHOD.data() },
    { board(7, 1, 0, 0), "card.box5", nullptr },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.press) + " on " + c.state.dump());
    // The screen of the previous row is taken down first, so that row's board and listeners cannot
    // affect this one. On the first pass there is none.
    if (screen) screen->destroy();
    openGacha(c.state);
    // Counted after the opening call has been answered, so any rise comes from the press alone.
    const size_t before = drawCalls();
    const size_t toastsBefore = toasts().size();
    pressAt(c.press);
    EXPECT_EQ(drawCalls(), before) << "nothing sent";
    const auto shownNow = toasts();
    if (c.message) {
      ASSERT_EQ(shownNow.size(), toastsBefore + 1);
      EXPECT_EQ(LAST_OF(shownNow), c.message);
    } else {
      EXPECT_EQ(shownNow.size(), toastsBefore);
    }
  }
  // The tokens run short for a 100-token draw, then a card click still goes out with no pending-box notice.
  Character::account_tokens = 90;
  pressAt("usecard_1");
  ASSERT_TRUE(reply("selectCardType", board(1, 1, 0, 0)));
  pressAt("play_token_100");
  EXPECT_EQ(LAST_OF(toasts()), Anniversary4th_Gacha::NOT_ENOUGH);
  EXPECT_FALSE(state().pending()) << "a refused draw leaves the board as it was";
  const size_t shownBefore = toasts().size();
  // After a refusal the same board must still accept a draw that can be paid for, with no further
  // notice.
  pressAt("play_token_60");
  EXPECT_EQ(LAST_OF(sent("startGacha")), Value::array({ "tokens", 60 }));
  EXPECT_EQ(toasts().size(), shownBefore);
}

// Presses the draws in the order of the screen's own table and refuses each one, so the board
// stays at step 1, nothing is spent and the next button can still be pressed.
TEST_F(Anniversary4thGachaTest, ADrawSendsTheTokenPriceOrTheCoinCount) {
  // Three coins cover the dearest coin draw, so none of the presses is stopped by the balance
  // guard.
  Character::addMaterials("material_260", 3);
  openGacha(board(1, 1, 0, 0));
  for (const auto& d : Anniversary4th_Gacha::DRAWS) {
    SCOPED_TRACE(std::string(d.button));
    pressAt(std::string(d.button));
    ASSERT_FALSE(sent("startGacha").empty());
    EXPECT_EQ(LAST_OF(sent("startGacha")), Value::array({ std::string(d.kind), d.argument }));
    ASSERT_TRUE(reply("startGacha", { { "status", 2 }, { "result", "The machine is resting." } }));
    EXPECT_EQ(LAST_OF(toasts()), "The machine is resting.");
  }
  EXPECT_EQ(sent("startGacha").size(), 5u);
  // Written out by hand instead of read from DRAWS: the loop above compares the calls with the
  // table, so a wrong price in the table would go unnoticed there.
  const std::pair<std::string, int> expected[] = {
    { "coins", 1 }, { "coins", 3 }, { "tokens", 20 }, { "tokens", 60 }, { "tokens", 100 }
  };
  for (size_t i = 0; i < 5; ++i)
    EXPECT_EQ(sent("startGacha")[i], Value::array({ expected[i].first, expected[i].second }));
  EXPECT_EQ(Character::account_tokens.get(), 500) << "a refused draw spends nothing";
}

// Each bad reply differs from a usable board in one field, so the notice can be tied to that
// field, and the checks afterwards show that nothing was applied in part.
TEST_F(Anniversary4thGachaTest, AReplyTheBoardCannotUseChangesNothingAndSaysSo) {
  openGacha(board(1, 1, 0, 0));
  struct Case {
    Value reply;
    const char* says;
  };
  // Values just past what a board can hold: a card type with no such card, twelve boxes on a board
  // of nine, and a box status that is neither 0 nor 1.
  Value badCard = board(1, 7, 0, 0);
  Value badBoxes = board(1, 1, 12, 0);
  Value badStatus = board(1, 1, 0, 0);
  ITEM_OF(badStatus["box_status"], 3) = 2;
  Value badSpend = board(1, 1, 0, 0);
  // A negative reduction would raise the balance if it were simply subtracted.
  badSpend["extra_data"] = { { "reduce_tokens", -5 } };
  Value namelessCoin = board(1, 1, 0, 0);
  // Coins are spent from the material that the reply names; with no used_material there is nothing
  // to take them from, so the reply is refused.
  namelessCoin["extra_data"] = { { "reduce_coins", 2 } };
  const Case cases[] = {
    { { { "status", 2 }, { "result", "Event closed." } }, "Event closed." },
    { badCard, "card" },
    { badBoxes, "box count" },
    { badStatus, "box status" },
    { badSpend, "token balance" },
    { namelessCoin, "does not name" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    // A new draw is sent for each case, which also shows that the refused reply before it did not
    // leave the buttons blocked.
    pressAt("play_token_20");
    ASSERT_TRUE(reply("startGacha", c.reply));
    EXPECT_NE(LAST_OF(toasts()).find(c.says), std::string::npos) << LAST_OF(toasts());
    EXPECT_EQ(Character::account_tokens.get(), 500);
    EXPECT_EQ(state().card_type, 1);
    EXPECT_EQ(state().play_amount, 0);
  }
}

// Follows one claim through paging: the row on the page, the index sent, and the page drawn again
// from the reply.
TEST_F(Anniversary4thGachaTest, TheTracksPageTheirMilestonesAndClaimByIndex) {
  // Set before the screen opens, because the track's set prize carries the gender as its last
  // digit.
  Character::character_gender = 1;
  openGacha(board(0, 0, 0, 0));
  pressAt("btn_coin_rewards");
  EXPECT_TRUE(shownAt("bonusMC"));
  // Twelve milestones at six a page make two pages. The first two are claimed already, so page 1
  // shows ticks and claim buttons side by side.
  Value claims = Value::array({ 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 });
  ASSERT_TRUE(reply("getCoinData", { { "status", 1 }, { "coins", 320 }, { "claim_status", claims } }));
  EXPECT_EQ(textAt("bonusMC.txt_total"), "Total Coins: 320");
  EXPECT_EQ(textAt("bonusMC.txt_page"), "1/2");
  EXPECT_EQ(textAt("bonusMC.txt_required_0"), "10");
  EXPECT_EQ(textAt("bonusMC.iconMc0.amtTxt"), "x5") << "essential_108_5";
  // Reached and claimed: the tick only; reached and unclaimed: the claim only.
  EXPECT_TRUE(shownAt("bonusMC.mc_tick_0"));
  EXPECT_FALSE(shownAt("bonusMC.btn_claim_0"));
  EXPECT_TRUE(shownAt("bonusMC.btn_claim_2"));
  EXPECT_FALSE(shownAt("bonusMC.mc_tick_2"));
  pressAt("bonusMC.btn_prev");
  EXPECT_EQ(textAt("bonusMC.txt_page"), "1/2") << "no page before the first";
  pressAt("bonusMC.btn_next");
  EXPECT_EQ(textAt("bonusMC.txt_page"), "2/2");
  // With 320 coins the 250 milestone is reached and the 350 one in row 2 is not, so one page
  // covers both sides of the limit.
  EXPECT_EQ(textAt("bonusMC.txt_required_0"), "250") << "the seventh milestone";
  EXPECT_EQ(*partAt("bonusMC.iconMc1")->property<std::string>("item_id"), "set_1196_1") << "the player's gender";
  // The trailing number of essential_108_5 is an amount, but that of set_1196_1 is the gender;
  // reading it the same way would show a false "x1".
  EXPECT_EQ(textAt("bonusMC.iconMc1.amtTxt"), "") << "a set keeps its whole id";
  EXPECT_TRUE(shownAt("bonusMC.btn_claim_0"));
  EXPECT_TRUE(shownAt("bonusMC.btn_claim_1"));
  EXPECT_FALSE(shownAt("bonusMC.btn_claim_2")) << "350 coins not reached";
  EXPECT_FALSE(shownAt("bonusMC.mc_tick_2"));
  pressAt("bonusMC.btn_next");
  EXPECT_EQ(textAt("bonusMC.txt_page"), "2/2");
  pressAt("bonusMC.btn_claim_0");
  EXPECT_EQ(LAST_OF(sent("claimCoinReward")), Value::array({ 6 })) << "page 2's first milestone is the seventh";
  // The reply carries the whole claim list again. Index 6 is row 0 of page 2, so its tick also
  // shows that the claim kept the page instead of returning to the first.
  ITEM_OF(claims, 6) = 1;
  ASSERT_TRUE(reply("claimCoinReward", { { "status", 1 },
                                         { "coins", 320 },
                                         { "claim_status", claims },
                                         { "reward", Value::array({ "essential_55:5" }) } }));
  EXPECT_TRUE(rewardPopup());
  EXPECT_EQ(Character::getEssentialAmount("essential_55"), 5);
  EXPECT_TRUE(shownAt("bonusMC.mc_tick_0"));
  EXPECT_FALSE(shownAt("bonusMC.btn_claim_0"));
  closeReward();

  // The draw track: 8 a page, its requirement written out; past its end, "-/-".
  pressAt("bonusMC.btn_close");
  EXPECT_FALSE(shownAt("bonusMC"));
  pressAt("btn_bonus");
  // An empty claim list counts as nothing claimed: the 25-draw row can be claimed at 30 draws, and
  // the row after it is still out of reach.
  ASSERT_TRUE(reply("getBonusRewardData", { { "status", 1 }, { "draws", 30 }, { "claim_status", Value::array() } }));
  EXPECT_EQ(textAt("bonusDrawsMC.txt_total"), "Total Draws: 30");
  EXPECT_EQ(textAt("bonusDrawsMC.txt_required_1"), "Draw 25 times");
  EXPECT_EQ(textAt("bonusDrawsMC.iconMc1.amtTxt"), "x15");
  EXPECT_TRUE(shownAt("bonusDrawsMC.btn_claim_1"));
  EXPECT_FALSE(shownAt("bonusDrawsMC.btn_claim_2"));
  pressAt("bonusDrawsMC.btn_claim_1");
  ASSERT_TRUE(reply("claimBonusReward", { { "status", 2 }, { "result", "Claimed already." } }));
  EXPECT_EQ(LAST_OF(toasts()), "Claimed already.");
  EXPECT_EQ(LAST_OF(sent("claimBonusReward")), Value::array({ 1 }));
}

// First checks the two static lists on their own, then the panel that pages them: 240 entries at
// 30 icons a page fill exactly eight pages.
TEST_F(Anniversary4thGachaTest, TheCatalogueHoldsItsGroupsInOrderOnEightPages) {
  const auto grand = Anniversary4th_Gacha::grandPrizes(1);
  ASSERT_EQ(grand.size(), 24u);
  EXPECT_EQ(grand.front(), "tokens_3000");
  EXPECT_EQ(grand[11], "hair_315_1");
  EXPECT_EQ(grand.back(), "skill_318");
  const auto list = Anniversary4th_Gacha::catalogue(0);
  ASSERT_EQ(list.size(), 240u);
  struct Group {
    const char* prefix;
    size_t count;
  };
  // The counts add up to 240 and the order matters. The material group appears twice, so a list
  // sorted by kind would fail.
  const Group groups[] = { { "skill_", 12 },     { "pet_", 10 },     { "wpn_", 38 },       { "back_", 30 },
                           { "hair_", 30 },      { "set_", 30 },     { "accessory_", 15 }, { "material_", 7 },
                           { "essential_", 37 }, { "material_", 6 }, { "item_", 23 },      { "gold_", 1 },
                           { "tokens_", 1 } };
  size_t at = 0;
  for (const Group& g : groups)
    for (size_t k = 0; k < g.count; ++k, ++at) EXPECT_EQ(list[at].rfind(g.prefix, 0), 0u) << at << " " << list[at];
  EXPECT_EQ(list.front(), "skill_1231");
  // Duplicates in the list are kept, not merged; dropping one would shift every later index and
  // break the count of 240.
  EXPECT_EQ(std::count(list.begin(), list.end(), "wpn_511"), 2);
  // Index 90 is the first hair entry, after 12 skills, 10 pets, 38 weapons and 30 back items. Its
  // last two characters are the gender passed in.
  EXPECT_EQ(list[12 + 10 + 38 + 30].substr(list[90].size() - 2), "_0") << "hair with the gender digit";
  // Counted from the end: 240 less gold and tokens, 23 items and 6 materials is 209, the first
  // entry of the second material group.
  EXPECT_EQ(list[240 - 2 - 23 - 6], "material_260");
  EXPECT_EQ(list[238], "gold_");
  EXPECT_EQ(list[239], "tokens_");

  openGacha(board(0, 0, 0, 0));
  pressAt("btn_all_rewards");
  EXPECT_TRUE(shownAt("rewardListMC"));
  EXPECT_EQ(*partAt("rewardListMC.iconMC0")->property<std::string>("item_id"), "tokens_3000");
  // Gathers the ids of the visible icons in slot order, so both the number shown and the first or
  // last entry can be checked for whichever page is open.
  auto page = [&] {
    std::vector<std::string> ids;
    for (int i = 0; i < 30; ++i)
      if (shownAt("rewardListMC.icon" + std::to_string(i)))
        ids.push_back(*partAt("rewardListMC.icon" + std::to_string(i))->property<std::string>("item_id"));
    return ids;
  };
  EXPECT_EQ(page().size(), 30u);
  EXPECT_EQ(FIRST_OF(page()), "skill_1231");
  pressAt("rewardListMC.btn_prev");
  EXPECT_EQ(std::static_pointer_cast<Anniversary4th_Gacha>(screen)->cataloguePage(), 1);
  // Seven presses go from page 1 to page 8; the eighth shows that paging stops there.
  for (int i = 0; i < 8; ++i) pressAt("rewardListMC.btn_next");
  EXPECT_EQ(std::static_pointer_cast<Anniversary4th_Gacha>(screen)->cataloguePage(), 8);
  EXPECT_EQ(LAST_OF(page()), "tokens_");
  pressAt("rewardListMC.btn_close");
  EXPECT_FALSE(shownAt("rewardListMC"));
}

TEST_F(Anniversary4thGachaTest, TheWinnersListShowsAtMostTenRows) {
  openGacha(board(0, 0, 0, 0));
  // Builds n winners whose level and name follow the row index, so a row drawn from the wrong
  // entry shows up in its text.
  auto winners = [](int n) {
    Value rows = Value::array();
    for (int i = 0; i < n; ++i)
      rows.push_back({ { "character_level", 40 + i },
                       { "character_name", "Ninja " + std::to_string(i) },
                       { "date", "2026-12-3" + std::to_string(i % 2) },
                       { "reward", "wpn_50" + std::to_string(i % 9 + 1) } });
    return Value { { "status", 1 }, { "result", rows } };
  };
  auto rows = [&] {
    std::vector<int> out;
    for (int i = 0; i < 10; ++i)
      if (shownAt("mcWorld.item_" + std::to_string(i))) out.push_back(i);
    return out;
  };
  pressAt("btn_history");
  EXPECT_TRUE(shownAt("mcWorld"));
  ASSERT_TRUE(reply("getAnnivGachaHistory", winners(12)));
  EXPECT_EQ(rows().size(), 10u);
  // The rows are numbered from 1 while the parts count from 0, so item_9 shows 10; entries 11 and
  // 12 of the reply have no row.
  EXPECT_EQ(textAt("mcWorld.item_9.no"), "10");
  EXPECT_EQ(textAt("mcWorld.item_9.facebookName"), "Ninja 9");
  EXPECT_EQ(textAt("mcWorld.item_0.lv"), "40");
  pressAt("mcWorld.btn_close");
  pressAt("btn_history");
  ASSERT_TRUE(reply("getAnnivGachaHistory", winners(3)));
  // Fewer winners than before must hide rows 3 to 9 again; otherwise names from the longer list
  // would stay on screen.
  EXPECT_EQ(rows(), (std::vector<int> { 0, 1, 2 }));
  // A row the list cannot use leaves the panel as it was.
  Value bad = winners(2);
  // The first row of this reply is good and the second is not. Applying rows one by one would
  // leave two shown; the three rows of the earlier reply show that the whole list is checked
  // first.
  ITEM_OF(bad["result"], 1)["character_level"] = "high";
  pressAt("mcWorld.btn_close");
  pressAt("btn_history");
  ASSERT_TRUE(reply("getAnnivGachaHistory", bad));
  EXPECT_EQ(rows(), (std::vector<int> { 0, 1, 2 }));
  EXPECT_NE(LAST_OF(toasts()).find("could not be used"), std::string::npos);
}

// --- the lucky choice ---------------------------------------------------------------------------------------------

class Anniversary4thLuckyChoiceTest : public Anniversary4thDrawsTest {
 protected:
  // Builds the opening record. `others` sets how many ordinary prizes fill the reward list, their
  // ids cycling through material_201 to material_207; a null `waiting` means that no draw is left
  // unfinished.
  static Value record(int coins, int others, Value waiting = nullptr) {
    Value other = Value::array();
    for (int i = 0; i < others; ++i) other.push_back("material_20" + std::to_string(i % 7 + 1));
    return {
      { "data",
        { { "coins", coins },
          { "rewards", { { "grand_rewards", Value::array({ "wpn_1202", "back_423" }) }, { "other_rewards", other } } },
          { "right_hand_reward", waiting } } }
    };
  }
  std::shared_ptr<Anniversary4th_LuckyChoice> lucky() const {
    return std::static_pointer_cast<Anniversary4th_LuckyChoice>(screen);
  }
  std::shared_ptr<MovieClip> animation() const { return clipAt("playDrawAnimation"); }
  // Returns the prize only if its slot is visible, so "" also covers a slot that holds an id but
  // is still hidden.
  std::string ballPrize(const char* ball) const {
    auto slot = partAt(std::string("playDrawAnimation.") + ball + ".iconMc0");
    const std::string* id = slot ? slot->property<std::string>("item_id") : nullptr;
    return slot && slot->visible() && id ? *id : "";
  }
};

TEST_F(Anniversary4thLuckyChoiceTest, TheDrawStopsAtThePickAndOpensTheBallTheReplyNames) {
  openDraw<Anniversary4th_LuckyChoice>();
  EXPECT_EQ(animation()->currentFrame(), 1);
  EXPECT_FALSE(animation()->isPlaying());
  ASSERT_TRUE(reply("getLuckyChoiceData", record(3, 31)));
  // Three coins light coins 1 to 3 and leave 4 and 5 dimmed.
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(dimmed("coinsMc.coin_" + std::to_string(i)), i > 3) << i;

  pressAt("play_token_20");
  EXPECT_EQ(LAST_OF(sent("startLuckyChoice")), Value::array({ "play_token_20" }));
  // The account_tokens value of 100 is a decoy: the price is taken from the play button, so 500 -
  // 20 = 480 is expected.
  ASSERT_TRUE(reply("startLuckyChoice", { { "status", 1 },
                                          { "coins", 3 },
                                          { "playType", "play_token_20" },
                                          { "right_hand_reward", "wpn_504" },
                                          { "account_tokens", 100 } }));
  EXPECT_EQ(Character::account_tokens.get(), 480) << "20 off, whatever the server says it charged";
  EXPECT_EQ(textAt("txt_tokens"), "480");
  EXPECT_TRUE(animation()->isPlaying());
  // A pick before the pick frame counts for nothing.
  ASSERT_TRUE(stepTo("playDrawAnimation", 40));
  pressAt("playDrawAnimation.leftBall");
  EXPECT_TRUE(sent("chooseLuckyBall").empty());
  // The right prize is known from the start reply, so it can be drawn before the pick; the left
  // one arrives only with the reply to the pick.
  ASSERT_TRUE(stepTo("playDrawAnimation", Anniversary4th_LuckyChoice::REVEAL_FRAME));
  EXPECT_EQ(ballPrize("rightBall"), "wpn_504");
  EXPECT_EQ(ballPrize("leftBall"), "") << "the left prize stays behind the question mark";
  ASSERT_TRUE(stepTo("playDrawAnimation", Anniversary4th_LuckyChoice::PICK_FRAME));
  // Enough time for a playing clip to leave the frame, so standing still here proves that it has
  // stopped.
  step(400);
  EXPECT_EQ(animation()->currentFrame(), 70) << "it waits for the pick";

  // A refused pick waits on at the pick.
  pressAt("playDrawAnimation.leftBall");
  EXPECT_EQ(LAST_OF(sent("chooseLuckyBall")), Value::array({ "leftBall" }));
  // The second click below must send a new call, so a refusal has to release the pick as well as
  // keep the clip on its frame.
  ASSERT_TRUE(reply("chooseLuckyBall", { { "status", 2 }, { "result", "Try again." } }));
  EXPECT_EQ(LAST_OF(toasts()), "Try again.");
  step(400);
  EXPECT_EQ(animation()->currentFrame(), 70);
  EXPECT_FALSE(animation()->isPlaying());

  // The reply's ball, not the one clicked, opens.
  pressAt("playDrawAnimation.leftBall");
  ASSERT_EQ(sent("chooseLuckyBall").size(), 2u);
  ASSERT_TRUE(reply("chooseLuckyBall", { { "status", 1 },
                                         { "ball", "rightBall" },
                                         { "left_hand_reward", "gold_1000" },
                                         { "right_hand_reward", "wpn_504" },
                                         { "reward_got", "wpn_504" } }));
  // At or after the opening frame, not exactly on it, because reply() lets the clip play on after
  // the answer.
  EXPECT_GE(animation()->currentFrame(), Anniversary4th_LuckyChoice::RIGHT_OPENING);
  ASSERT_TRUE(stepTo("playDrawAnimation", Anniversary4th_LuckyChoice::RIGHT_SHOWN));
  step(400);
  EXPECT_EQ(animation()->currentFrame(), 86);
  EXPECT_EQ(ballPrize("leftBall"), "gold_1000");
  EXPECT_EQ(ballPrize("rightBall"), "wpn_504");
  EXPECT_NE(Character::character_weapons.find("wpn_504"), std::string::npos);
  EXPECT_FALSE(rewardPopup());
  // After the prizes are shown the draw lies over the balls: a click at a ball sends nothing and puts the draw back.
  const platform::display::Rectangle ball = partAt("playDrawAnimation.rightBall")->getBounds(stage.get());
  EXPECT_TRUE(clickOnStageAt(*animation(), ball.x + ball.width / 2, ball.y + ball.height / 2));
  step(60);
  EXPECT_EQ(sent("chooseLuckyBall").size(), 2u);
  EXPECT_EQ(animation()->currentFrame(), 1);
  EXPECT_FALSE(animation()->isPlaying());
  EXPECT_EQ(sent("startLuckyChoice").size(), 1u) << "one call a draw";
}

// Covers the empty and overfull ends: no coins and no ordinary prizes at first, then nine coins
// for five coin clips.
TEST_F(Anniversary4thLuckyChoiceTest, ACoinPlayLeavesTheTokensAndALeftPickOpensTheLeftBall) {
  openDraw<Anniversary4th_LuckyChoice>();
  ASSERT_TRUE(reply("getLuckyChoiceData", record(0, 0)));
  for (int i = 1; i <= 5; ++i) EXPECT_TRUE(dimmed("coinsMc.coin_" + std::to_string(i))) << i;
  // With no prizes there are no pages, yet the current page stays 1 and "next" must not move past
  // it or show an icon.
  EXPECT_EQ(lucky()->totalPages(), 0);
  pressAt("btn_rewards");
  pressAt("rewardListMC.btn_next");
  EXPECT_EQ(lucky()->currentPage(), 1);
  EXPECT_EQ(shownCount("rewardListMC.icon", 30), 0);
  pressAt("rewardListMC.btn_close");
  pressAt("play_coin_1");
  ASSERT_TRUE(
      reply("startLuckyChoice",
            { { "status", 1 }, { "coins", 9 }, { "playType", "play_coin_1" }, { "right_hand_reward", "back_603" } }));
  EXPECT_EQ(Character::account_tokens.get(), 500);
  for (int i = 1; i <= 5; ++i) EXPECT_FALSE(dimmed("coinsMc.coin_" + std::to_string(i))) << "at most five: " << i;
  ASSERT_TRUE(stepTo("playDrawAnimation", 70));
  // The right ball is clicked and the reply names the left, the mirror of the test above.
  pressAt("playDrawAnimation.rightBall");
  ASSERT_TRUE(reply("chooseLuckyBall", { { "status", 1 },
                                         { "ball", "leftBall" },
                                         { "left_hand_reward", "gold_2000" },
                                         { "right_hand_reward", "back_603" },
                                         { "reward_got", Value::array({ "gold_2000" }) } }));
  // A limit of ten frames is enough from the pick at 70 to the shown frame at 75, but not for a
  // clip that started over from frame 1.
  ASSERT_TRUE(stepTo("playDrawAnimation", Anniversary4th_LuckyChoice::LEFT_SHOWN, 10));
  step(400);
  EXPECT_EQ(animation()->currentFrame(), 75);
  EXPECT_EQ(ballPrize("leftBall"), "gold_2000");
}

// A prize in the opening record's right_hand_reward means that a draw was started and not picked.
// The animation then starts by itself, with no button pressed and no startLuckyChoice sent.
TEST_F(Anniversary4thLuckyChoiceTest, AWaitingDrawPlaysAgainToThePickWithoutANewPlay) {
  openDraw<Anniversary4th_LuckyChoice>();
  ASSERT_TRUE(reply("getLuckyChoiceData", record(2, 31, "essential_132:2")));
  // 31 prizes at 30 a page need a second page for the last one.
  EXPECT_EQ(lucky()->totalPages(), 2);
  pressAt("btn_rewards");
  EXPECT_EQ(shownCount("rewardListMC.icon", 30), 30);
  pressAt("rewardListMC.btn_next");
  EXPECT_EQ(shownCount("rewardListMC.icon", 30), 1) << "the 31st prize alone on page 2";
  EXPECT_TRUE(shownAt("rewardListMC.icon0"));
  EXPECT_TRUE(animation()->isPlaying());
  ASSERT_TRUE(stepTo("playDrawAnimation", 70));
  step(200);
  EXPECT_EQ(animation()->currentFrame(), 70);
  EXPECT_EQ(ballPrize("rightBall"), "essential_132:2");
  EXPECT_TRUE(sent("startLuckyChoice").empty());
}

TEST_F(Anniversary4thLuckyChoiceTest, APlayOverAShownDrawDoesNotLetThePickClickResetIt) {
  openDraw<Anniversary4th_LuckyChoice>();
  ASSERT_TRUE(reply("getLuckyChoiceData", record(3, 3)));
  // Plays one coin draw up to the pick. A fatal failure inside leaves this lambda only, not the
  // test.
  auto play = [&](const char* prize) {
    pressAt("play_coin_1");
    ASSERT_TRUE(
        reply("startLuckyChoice",
              { { "status", 1 }, { "coins", 2 }, { "playType", "play_coin_1" }, { "right_hand_reward", prize } }));
    ASSERT_TRUE(stepTo("playDrawAnimation", 70));
  };
  play("wpn_505");
  pressAt("playDrawAnimation.leftBall");
  ASSERT_TRUE(reply("chooseLuckyBall", { { "status", 1 },
                                         { "ball", "leftBall" },
                                         { "left_hand_reward", "gold_1000" },
                                         { "right_hand_reward", "wpn_505" },
                                         { "reward_got", "gold_1000" } }));
  ASSERT_TRUE(stepTo("playDrawAnimation", 75, 10));
  // Played again while the prizes show: the pick of the new draw is a pick, not a reset of the old one.
  play("wpn_506");
  // While prizes are shown, a click resets the draw. If that handler outlived the new play, this
  // click would send the clip to frame 1; instead it sends the second pick, one for each play.
  pressAt("playDrawAnimation.rightBall");
  EXPECT_EQ(sent("chooseLuckyBall").size(), 2u);
  EXPECT_EQ(animation()->currentFrame(), 70) << "still at the pick while the reply is out";
}

// --- the ice cream ------------------------------------------------------------------------------------------------

class Anniversary4thIceCreamTest : public Anniversary4thDrawsTest {
 protected:
  // Builds the machine's record: three fixed prizes and the number of claims left.
  static Value record(int spins) {
    return { { "rewards", Value::array({ "gold_1500", "material_205:2", "back_607" }) },
             { "data", { { "spin_left", spins } } } };
  }
};

TEST_F(Anniversary4thIceCreamTest, TheAccountTypeChoosesTheMachineAndTheOffers) {
  struct Case {
    int type;
    bool upgrade;
    const char* machine;
  };
  // Type 0 alone gets the upgrade offer and type 2 alone the other machine; 99 stands for a type
  // with no rule of its own and falls in with the rest.
  const Case cases[] = { { 0, true, "claimBtn2" },
                         { 1, false, "claimBtn2" },
                         { 99, false, "claimBtn2" },
                         { 3, false, "claimBtn2" },
                         { 2, false, "claimBtn" } };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const auto controls = Anniversary4th_IceCream::machineFor(c.type);
    EXPECT_EQ(controls.upgrade, c.upgrade);
    EXPECT_FALSE(controls.upgrade2) << "no popup exists for the second-tier offer";
    EXPECT_EQ(controls.machine, c.machine);

    Character::account_type = c.type;
    // Calls from earlier cases stay in the history, so the opening is measured as a rise of one,
    // not as a total.
    const size_t asked = sent("getIceCreamData").size();
    openDraw<Anniversary4th_IceCream>();
    EXPECT_EQ(sent("getIceCreamData").size(), asked + 1) << "asked for in the constructor";
    ASSERT_TRUE(reply("getIceCreamData", record(1)));
    EXPECT_EQ(shownAt("btn_upgrade"), c.upgrade);
    EXPECT_FALSE(shownAt("btn_upgrade2"));
    EXPECT_TRUE(shownAt(c.machine));
    EXPECT_FALSE(shownAt(c.machine == std::string("claimBtn") ? "claimBtn2" : "claimBtn"));
    EXPECT_FALSE(dimmed(c.machine));
    clickAt(c.machine);
    // The click leaves the clip on frame 1, where stepTo would return at once; one tick moves it
    // off, so the wait is for its return after the full run.
    stage->tick();
    ASSERT_TRUE(stepTo(c.machine, 1, 80)) << "back to frame 1 after the last";
    step(40);
    EXPECT_EQ(LAST_OF(sent("getIceCreamRewards")), Value::array({ c.machine }));
    screen->destroy();
    screen.reset();
    // The claim of this case is still waiting when its screen is destroyed. Refusing it here
    // leaves no old call for the next case to answer by mistake.
    for (const auto& call : gateway.unanswered()) gateway.reply(*call, { { "status", 2 } });
    step(40);
  }
}

// Steps by single frames around the claim frame, since the claim must go out once, at the end of
// the animation, and not on the click.
TEST_F(Anniversary4thIceCreamTest, OneClaimAnAnimationThenComeBackTomorrow) {
  openDraw<Anniversary4th_IceCream>();
  ASSERT_TRUE(reply("getIceCreamData", record(1)));
  pressAt("rewards");
  EXPECT_TRUE(shownAt("rewardsMC"));
  EXPECT_EQ(*partAt("rewardsMC.iconMc1")->property<std::string>("item_id"), "material_205:2");
  pressAt("rewardsMC.btn_close");
  EXPECT_FALSE(shownAt("rewardsMC"));

  clickAt("claimBtn2");
  ASSERT_TRUE(stepTo("claimBtn2", 30));
  // clickAt lets no time pass, so the restart can be seen on frame 1 itself; pressAt would already
  // have moved the clip on.
  clickAt("claimBtn2");
  EXPECT_EQ(clipAt("claimBtn2")->currentFrame(), 1) << "a click while it plays starts it again";
  stage->tick();
  EXPECT_EQ(clipAt("claimBtn2")->currentFrame(), 2);
  EXPECT_TRUE(sent("getIceCreamRewards").empty()) << "nothing before the last frame";
  // One frame short of the claim nothing may have gone out; the next tick is the one that sends
  // it.
  ASSERT_TRUE(stepTo("claimBtn2", Anniversary4th_IceCream::CLAIM_FRAME_2 - 1));
  EXPECT_TRUE(sent("getIceCreamRewards").empty());
  stage->tick();
  step(20);
  EXPECT_EQ(sent("getIceCreamRewards").size(), 1u);
  EXPECT_EQ(clipAt("claimBtn2")->currentFrame(), 1);
  EXPECT_FALSE(clipAt("claimBtn2")->isPlaying());
  step(400);
  EXPECT_EQ(sent("getIceCreamRewards").size(), 1u) << "one claim an animation";

  ASSERT_TRUE(
      reply("getIceCreamRewards", { { "status", 1 }, { "rewards", Value::array({ "gold_1500", "material_205:2" }) } }));
  EXPECT_TRUE(rewardPopup());
  EXPECT_EQ(Character::getMaterialAmount("material_205"), 2);
  // The number of claims left is read again from the server after a claim. Until that record is
  // answered with 0, the machine is not dimmed.
  ASSERT_EQ(sent("getIceCreamData").size(), 2u) << "the machine asked for again";
  ASSERT_TRUE(reply("getIceCreamData", record(0)));
  EXPECT_TRUE(dimmed("claimBtn2"));
  closeReward();
  // With no claims left the click gives a notice and does not start the animation, so the end
  // frame that sends a claim is never reached.
  pressAt("claimBtn2");
  EXPECT_EQ(LAST_OF(toasts()), Anniversary4th_IceCream::COME_BACK);
  step(400);
  EXPECT_EQ(sent("getIceCreamRewards").size(), 1u);
  EXPECT_EQ(clipAt("claimBtn2")->currentFrame(), 1);
}

// A refusal must not use up the claim: the record is not asked for again, and the count from the
// first reply still allows a new run.
TEST_F(Anniversary4thIceCreamTest, ARefusedClaimLeavesTheMachineIdleWithItsClaim) {
  openDraw<Anniversary4th_IceCream>();
  ASSERT_TRUE(reply("getIceCreamData", record(1)));
  clickAt("claimBtn2");
  stage->tick();
  // As above, the tick before this call makes it wait for the clip's return to frame 1, not its
  // start.
  ASSERT_TRUE(stepTo("claimBtn2", 1));
  step(40);
  ASSERT_TRUE(reply("getIceCreamRewards", { { "status", 2 }, { "result", "The machine is empty." } }));
  EXPECT_EQ(LAST_OF(toasts()), "The machine is empty.");
  EXPECT_EQ(sent("getIceCreamData").size(), 1u);
  EXPECT_EQ(clipAt("claimBtn2")->currentFrame(), 1);
  pressAt("claimBtn2");
  EXPECT_TRUE(clipAt("claimBtn2")->isPlaying()) << "its claim is still there";
  // An unreadable record changes nothing and says so.
  Value bad = record(-1);
  screen->destroy();
  openDraw<Anniversary4th_IceCream>();
  ASSERT_TRUE(reply("getIceCreamData", bad));
  EXPECT_NE(LAST_OF(toasts()).find("could not be used"), std::string::npos);
  EXPECT_FALSE(shownAt("claimBtn2"));
}

}  // namespace
}  // namespace dw::test
