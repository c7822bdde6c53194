// The divine tree on its generated movie against a scripted gateway: the growth bar by level and requirement table,
// planting from the list and the preview, watering with its animation, water bought through the confirmation, the
// harvest, the milestone slots' states and a claim, the leaderboard's pages, the bonus tiers, a record the game data
// lacks, and replies that cannot be used.
#include <gtest/gtest.h>

#include "EventScreenFixture.h"
#include "Storage/GameData.h"
#include "events/DivineTree.h"
#include "shell/ToolTip.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// Entry L of the experience table is what level L needs, so level 1 needs 100. A null table leaves
// the key out of the record, which is a different case from an empty array, and the bar is tested
// with both.
Value divineTreeRecord(Value experience = Value::array({ 0, 100, 150, 150 })) {
  Value trees = Value::array();
  // Three numberings meet here. The list's entry i has the id 101 + i, which planting sends, and
  // shows frame i + 1. Entry 3, for example, sends 104 and shows frame 4.
  for (int i = 0; i < 6; ++i)
    trees.push_back({ { "id", 101 + i },
                      { "name", "Tree " + std::to_string(i + 1) },
                      { "description", "About tree " + std::to_string(i + 1) },
                      { "rewards", Value::array({ "material_" + std::to_string(i + 1), "gold_100" }) } });
  Value milestones = Value::array();
  // The steps are uneven so that a slot's index cannot pass for its requirement: slot 3 needs 5
  // harvests and slot 7 needs 20.
  const int requirements[] = { 1, 2, 3, 5, 8, 12, 16, 20 };
  for (int i = 0; i < 8; ++i)
    milestones.push_back({ { "id", i == 2 ? "hair_1_%s" : "material_" + std::to_string(i + 1) },
                           { "requirement", requirements[i] },
                           { "quantity", i == 0 ? 5 : 1 } });
  Value buffs = Value::array();
  const int tiers[] = { 1, 3, 6, 10, 20 };
  for (int i = 0; i < 5; ++i)
    buffs.push_back({ { "rewards", "+" + std::to_string(5 * (i + 1)) + "%" },
                      { "harvest_requirement", tiers[i] },
                      { "description", "Tier " + std::to_string(i + 1) } });
  Value record = { { "trees", trees }, { "milestone", milestones }, { "buffs", buffs }, { "rules", "<b>Rules</b>" } };
  if (!experience.is_null()) record["experience"] = experience;
  return record;
}
// The tree is the picture's number counted from 1, not the id from the record, so tree 2 is the
// one planted with id 102. Level 0 is the empty ground and level 3 the grown tree.
Value divineTreeState(int level, int experience = 0, int chance = 3, int tree = 2, int harvests = 0) {
  return { { "level", level },
           { "experience", experience },
           { "chance", chance },
           { "tree", tree },
           { "total_harvest", harvests } };
}
// The wrapper of an accepted reply. Refusals and replies with balances are written out in the
// tests instead.
Value divineTreeReply(const Value& data) { return { { "status", 1 }, { "data", data } }; }

class DivineTreeTest : public EventScreenFixture {
 protected:
  // The screen is destroyed before the base takes down what it was opened on.
  void TearDown() override {
    if (screen) screen->destroy();
    EventScreenFixture::TearDown();
  }
  // The record is loaded before the screen opens, because a screen that finds none closes at once
  // and sends no call to answer. ASSERT_TRUE ends build() alone, so the calling test goes on after
  // a failure here.
  void build(const Value& state, const Value& record = divineTreeRecord()) {
    if (screen) screen->destroy();
    GameData::constructData(Value::array({ { { "id", "divinetree" }, { "data", record } } }));
    screen = open<DivineTree>("DivineTree");
    ASSERT_TRUE(answerPending("DivineTree.getData", divineTreeReply(state)));
  }
  // A missing clip gives -1, which no expected value equals, so it fails the comparison instead of
  // passing for an empty bar.
  double barScale(const std::string& path) {
    auto o = at(path);
    return o ? o->scaleX() : -1;
  }
  // Lets the watering animation play to its end.
  void letWaterFall() { step(2000); }

  std::shared_ptr<DivineTree> screen;
};

TEST_F(DivineTreeTest, TheGrowthBarAndTheControlsByLevel) {
  // A case gives the table and the state, then the label, the figures, the bar's scale and which
  // of the seed, the tree and the water controls are shown.
  struct Case {
    const char* what;
    Value experienceTable;
    int level, experience;
    const char* label;
    const char* value;
    double bar;
    bool seed, tree, can;
  };
  // The bar is experience over requirement, held between 0 and 1: 75 / 150 gives 0.5, while 400 /
  // 150 gives 1 although the text keeps the 400. A requirement of 0 must not be divided by, so it
  // gives an empty bar.
  const Case cases[] = {
    { "a seedling shows the first level's requirement", Value::array({ 0, 100, 150, 150 }), 0, 0, "Seedling", "0 / 100",
      0, true, false, false },
    { "below 0 is a seedling too", Value::array({ 0, 100, 150, 150 }), -2, 0, "Seedling", "0 / 100", 0, true, false,
      false },
    { "level 1 half way", Value::array({ 0, 100, 150, 150 }), 1, 50, "Level 1", "50 / 100", 0.5, false, true, true },
    { "level 2 of its own requirement", Value::array({ 0, 100, 150, 150 }), 2, 75, "Level 2", "75 / 150", 0.5, false,
      true, true },
    { "points beyond the requirement fill the bar only", Value::array({ 0, 100, 150, 150 }), 2, 400, "Level 2",
      "400 / 150", 1, false, true, true },
    { "grown: the requirement on both sides", Value::array({ 0, 100, 150, 200 }), 3, 0, "Level 3", "200 / 200", 1,
      false, true, false },
    { "a level above the table takes the last entry", Value::array({ 0, 100, 150 }), 3, 0, "Level 3", "150 / 150", 1,
      false, true, false },
    { "no table: a requirement of 0 and an empty bar", Value(), 1, 30, "Level 1", "30 / 0", 0, false, true, true },
    { "an empty table the same", Value::array(), 2, 30, "Level 2", "30 / 0", 0, false, true, true },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    build(divineTreeState(c.level, c.experience), divineTreeRecord(c.experienceTable));
    EXPECT_EQ(text("xpBar.txt_label"), c.label);
    EXPECT_EQ(text("xpBar.txt_value"), c.value);
    EXPECT_DOUBLE_EQ(barScale("xpBar.bar"), c.bar);
    EXPECT_EQ(visible("btn_seed"), c.seed);
    EXPECT_EQ(visible("tree"), c.tree);
    // Water controls belong to levels 1 and 2. There is nothing to water on empty ground, and a
    // grown tree waits for its harvest.
    EXPECT_EQ(visible("wateringMC.btn_watering_can"), c.can);
    EXPECT_EQ(visible("wateringMC.btn_buy_water"), c.can);
    EXPECT_EQ(text("wateringMC.txt_watering_chances"), "Watering Chances: 3");
  }
  // The level is held to the table's range from 1 up: -5 reads entry 1 and gives 100, and 99 reads
  // the last entry and gives 150. Entry 0 is passed over, since a seedling shows what level 1
  // needs. An empty table gives 0.
  EXPECT_EQ(DivineTree::requirementOf({ 0, 100, 150 }, -5), 100);
  EXPECT_EQ(DivineTree::requirementOf({ 0, 100, 150 }, 99), 150);
  EXPECT_EQ(DivineTree::requirementOf({}, 2), 0);
}

TEST_F(DivineTreeTest, ThePictureShowsTheTreeAndItsLevelAndOnlyAGrownTreeHarvests) {
  // Tree and level differ, 4 and 2, so that exchanging the outer frame with the one of levelMC
  // would show.
  build(divineTreeState(2, 10, 3, 4));
  EXPECT_EQ(frame("tree"), 4);
  EXPECT_EQ(frame("tree.levelMC"), 2);
  press("tree");
  EXPECT_EQ(callsOf("DivineTree.claimReward"), 0u) << "a growing tree is no button";

  // The same press on a level 3 tree now claims. The call sends no tree, just the character and
  // the session.
  build(divineTreeState(3, 0, 0, 5));
  EXPECT_EQ(frame("tree.levelMC"), 3);
  press("tree");
  EXPECT_EQ(lastArgs("DivineTree.claimReward"), Value::array({ 70401, "session-1" }));
  // One reply brings the reward, both balances and the new state, and all of them have to be taken
  // over: the popup, the material, the gold and tokens, and the ground empty again for the next
  // seed.
  ASSERT_TRUE(answerPending("DivineTree.claimReward", Value { { "status", 1 },
                                                              { "reward", Value::array({ "material_5", "gold_100" }) },
                                                              { "gold", 12345 },
                                                              { "tokens", 480 },
                                                              { "data", divineTreeState(0, 0, 0, 0, 1) } }));
  EXPECT_TRUE(rewardPopup());
  EXPECT_EQ(Character::getMaterialAmount("material_5"), 1);
  EXPECT_EQ(Character::character_gold.get(), "12345") << "the reply's balance, not the old one plus the reward";
  EXPECT_EQ(Character::account_tokens.get(), 480);
  EXPECT_EQ(text("txt_gold"), "12345");
  EXPECT_EQ(text("xpBar.txt_label"), "Seedling");
  EXPECT_TRUE(visible("btn_seed"));
}

TEST_F(DivineTreeTest, PlantingFromTheListAndFromThePreview) {
  build(divineTreeState(0));
  press("btn_seed");
  ASSERT_TRUE(visible("treeListMC"));
  EXPECT_EQ(text("treeListMC.tree_5.txt_name"), "Tree 6");
  EXPECT_EQ(frame("treeListMC.tree_3.treeMC"), 4);

  // The list entry's own control plants its tree; a refusal keeps the list open and the ground empty.
  press("treeListMC.tree_3.btn_plant");
  // Entry 3 of the list sends 104, the id from the record, and neither the index 3 nor the picture
  // number 4.
  EXPECT_EQ(lastArgs("DivineTree.plantTree"), Value::array({ 70401, "session-1", 104 }));
  ASSERT_TRUE(answerPending("DivineTree.plantTree", Value { { "status", 2 }, { "result", "Not now." } }));
  EXPECT_EQ(LAST_OF(toasts()), "Not now.");
  EXPECT_TRUE(visible("treeListMC"));
  EXPECT_EQ(text("xpBar.txt_label"), "Seedling");

  press("treeListMC.tree_1.btn_preview");
  // The preview remembers the list's index, counted from 0, and -1 stands for no preview. Index 1
  // is therefore "Tree 2".
  EXPECT_EQ(screen->previewTree(), 1);
  EXPECT_EQ(text("previewMC.txt_name"), "Tree 2");
  EXPECT_EQ(text("previewMC.txt_description"), "About tree 2");
  // Three pictures of the same tree, one for each level: the outer frame stays at 2 while the
  // inner one runs from 1 to 3.
  for (int k = 1; k <= 3; ++k) {
    const std::string level = "previewMC.level_" + std::to_string(k);
    EXPECT_EQ(text(level + ".txt"), "Level " + std::to_string(k));
    EXPECT_EQ(frame(level + ".treeMC"), 2);
    EXPECT_EQ(frame(level + ".treeMC.levelMC"), k);
  }
  // The preview's pictures plant the tree it shows, as its button does.
  press("previewMC.level_2");
  EXPECT_EQ(lastArgs("DivineTree.plantTree"), Value::array({ 70401, "session-1", 102 }));
  // An accepted planting closes the preview and the list beneath it and clears the remembered
  // index, so that a later plant cannot refer to this preview.
  ASSERT_TRUE(answerPending("DivineTree.plantTree", divineTreeReply(divineTreeState(1, 0, 3, 2))));
  EXPECT_FALSE(visible("previewMC"));
  EXPECT_FALSE(visible("treeListMC"));
  EXPECT_EQ(screen->previewTree(), -1);
  EXPECT_EQ(text("xpBar.txt_label"), "Level 1");
  EXPECT_EQ(frame("tree"), 2);
}

TEST_F(DivineTreeTest, APreviewClosedForgetsItsTreeAndItsPlantButtonThenSendsNothing) {
  build(divineTreeState(0));
  press("btn_seed");
  press("treeListMC.tree_0.btn_preview");
  press("previewMC.btn_close");
  EXPECT_EQ(screen->previewTree(), -1);
  EXPECT_FALSE(visible("previewMC"));
  // clickOnStage goes through the stage's own hit test and tells whether anything took the click,
  // which a click sent straight to the button would not show.
  EXPECT_FALSE(clickOnStage(at("previewMC.btn_plant"))) << "the closed preview's button takes no click";
  EXPECT_EQ(callsOf("DivineTree.plantTree"), 0u);
}

TEST_F(DivineTreeTest, WateringDrawsTheReplyAtOnceAndShowsTheCanAgainOnlyAfterTheWater) {
  // Two chances are enough for the two waterings that succeed. The third press is made with none
  // left.
  build(divineTreeState(1, 0, 2));
  press("wateringMC.btn_watering_can");
  ASSERT_TRUE(answerPending("DivineTree.waterTree", divineTreeReply(divineTreeState(1, 50, 1))));
  // Figures and chances are checked while the animation still runs. They come from the reply and
  // do not wait for the water.
  EXPECT_EQ(text("xpBar.txt_value"), "50 / 100");
  EXPECT_EQ(text("wateringMC.txt_watering_chances"), "Watering Chances: 1");
  EXPECT_TRUE(visible("ani_watering"));
  EXPECT_FALSE(visible("wateringMC.btn_watering_can")) << "hidden while the water falls";
  letWaterFall();
  EXPECT_FALSE(visible("ani_watering"));
  EXPECT_TRUE(visible("wateringMC.btn_watering_can"));

  // A watering that ends the level: the next level's bar; a refused one changes nothing.
  press("wateringMC.btn_watering_can");
  // Level 2 starts again at 0 of 150: the experience is counted within the level and not added up
  // over all of them.
  ASSERT_TRUE(answerPending("DivineTree.waterTree", divineTreeReply(divineTreeState(2, 0, 0))));
  letWaterFall();
  EXPECT_EQ(text("xpBar.txt_label"), "Level 2");
  EXPECT_EQ(text("xpBar.txt_value"), "0 / 150");
  press("wateringMC.btn_watering_can");
  // With no chances left the can still sends its call and leaves the refusal to the server. This
  // refusal has no text of its own, so the general message is told.
  ASSERT_TRUE(answerPending("DivineTree.waterTree", Value { { "status", 2 } }));
  EXPECT_EQ(LAST_OF(toasts()), "Unknown Error");
  EXPECT_EQ(text("xpBar.txt_label"), "Level 2");
  EXPECT_EQ(screen->state()->chance, 0);
  // A refusal plays no water, so the can is there again at once, even with 0 chances.
  EXPECT_TRUE(visible("wateringMC.btn_watering_can"));
}

TEST_F(DivineTreeTest, WaterIsBoughtOnlyOnConfirmationAtTheServersPrice) {
  build(divineTreeState(2, 50, 0));
  press("wateringMC.btn_buy_water");
  // Looks the question up afresh on each call among the panel's children and gives null when there
  // is none. Pressing the buy button creates a new one every time, so a pointer kept from the
  // first would be stale.
  auto confirmation = [this]() -> std::shared_ptr<Confirmation> {
    for (const auto& child :
         std::dynamic_pointer_cast<DisplayObjectContainer>(screen->art()->getChildByName("panelMC"))->children())
      if (auto c = std::dynamic_pointer_cast<Confirmation>(child)) return c;
    return nullptr;
  };
  ASSERT_TRUE(confirmation());
  EXPECT_EQ(confirmation()->txt()->text(), DivineTree::BUY_WATER);
  // Refusing comes first, to show that opening the question alone sends nothing.
  feedback_test::click(*confirmation()->btn_close());
  step(60);
  EXPECT_FALSE(confirmation());
  EXPECT_EQ(callsOf("DivineTree.buyWater"), 0u);

  press("wateringMC.btn_buy_water");
  feedback_test::click(*confirmation()->btn_confirm());
  step(60);
  EXPECT_FALSE(confirmation());
  // An unusable balance refuses the whole reply: neither the tokens nor the chances change.
  ASSERT_TRUE(answerPending("DivineTree.buyWater",
                            Value { { "status", 1 }, { "tokens", -5 }, { "data", divineTreeState(2, 50, 3) } }));
  EXPECT_NE(LAST_OF(toasts()).find("-5"), std::string::npos) << LAST_OF(toasts());
  // The tokens and the state arrive in the same reply, and the state in it is usable. It still may
  // not be applied, or the player would have 3 chances with a balance that was never updated.
  EXPECT_EQ(Character::account_tokens.get(), 500);
  EXPECT_EQ(screen->state()->chance, 0);

  press("wateringMC.btn_buy_water");
  feedback_test::click(*confirmation()->btn_confirm());
  step(60);
  ASSERT_TRUE(answerPending("DivineTree.buyWater",
                            Value { { "status", 1 }, { "tokens", 490 }, { "data", divineTreeState(2, 50, 3) } }));
  // The new balance is the 490 in the reply. The screen works out no price, and the 10 tokens of
  // difference stand nowhere in the record.
  EXPECT_EQ(Character::account_tokens.get(), 490);
  EXPECT_EQ(text("txt_token"), "490");
  EXPECT_EQ(text("wateringMC.txt_watering_chances"), "Watering Chances: 3");
}

TEST_F(DivineTreeTest, TheMilestoneSlotsByHarvestsAndFlagsAndAClaim) {
  build(divineTreeState(0, 0, 0, 0, 3));
  press("btn_milestone");
  EXPECT_EQ(text("milestoneMC.txt_title"), "Harvest Milestone");
  EXPECT_EQ(text("milestoneMC.reward_3.txt_requirement"), "5 Harvest");
  EXPECT_EQ(text("milestoneMC.reward_0.amountTxt"), "x5");
  EXPECT_EQ(text("milestoneMC.reward_1.amountTxt"), "") << "a quantity of 1 shows no amount";
  // The flags mix true and false with 1 and 0, and both spellings have to mean the same. Slot 2 is
  // unclaimed by 0 and slot 3 claimed by 1.
  ASSERT_TRUE(answerPending("DivineTree.getBonusRewards",
                            Value { { "status", 1 },
                                    { "milestone", 3 },
                                    { "rewards", Value::array({ true, false, 0, 1, false, false, false, false }) } }));
  EXPECT_EQ(text("milestoneMC.txt_total_harvest"), "Harvest 3");
  struct Slot {
    int slot;
    bool claim, lock, star;
  };
  // With 3 harvests the requirements 1, 2 and 3 are reached, while 5, 8 and 20 are not. Slot 3
  // shows that the claimed flag decides before the count does: it gets the star and no lock.
  const Slot slots[] = {
    { 0, false, false, true },  // claimed
    { 1, true, false, true },  // reached, not claimed
    { 2, true, false, true },  // reached exactly; the flag as 0
    { 3, false, false, true },  // claimed (flag 1) though not reached
    { 4, false, true, false },  // not reached
    { 7, false, true, false },
  };
  for (const Slot& s : slots) {
    SCOPED_TRACE(s.slot);
    const std::string slot = "milestoneMC.reward_" + std::to_string(s.slot);
    EXPECT_EQ(visible(slot + ".btn_claim"), s.claim);
    EXPECT_EQ(visible(slot + ".lock"), s.lock);
    EXPECT_EQ(visible(slot + ".star_unlock"), s.star);
  }

  press("milestoneMC.reward_1.btn_claim");
  // The claim sends the slot's index 1, not its requirement of 2 or the reward's id.
  EXPECT_EQ(lastArgs("DivineTree.claimBonusRewards"), Value::array({ 70401, "session-1", 1 }));
  ASSERT_TRUE(
      answerPending("DivineTree.claimBonusRewards",
                    Value { { "status", 1 }, { "reward", Value::array({ "material_2" }) }, { "tokens", 450 } }));
  EXPECT_TRUE(rewardPopup());
  EXPECT_EQ(Character::getMaterialAmount("material_2"), 1);
  // The claim's reply may bring a balance as well, and the figure on the screen has to follow it.
  EXPECT_EQ(text("txt_token"), "450");
  EXPECT_EQ(callsOf("DivineTree.getBonusRewards"), 2u) << "the pane asks again after a claim";
  EXPECT_TRUE(pending("DivineTree.getBonusRewards"));
}

TEST_F(DivineTreeTest, TheLeaderboardTenAPageWithEscapedNamesAndThePlayersOwnRow) {
  build(divineTreeState(0));
  Value rows = Value::array();
  for (int i = 0; i < 14; ++i)
    rows.push_back({ { "char_id", 80001 + i },
                     { "name", i == 11 ? "<b>Taro</b>" : "P" + std::to_string(i + 1) },
                     { "kill", 100 - i },
                     { "sets", { { "hair_style", "hair_1_0" }, { "face", "face_01_0" } } } });
  // The second case has an empty board and no player_rank. It still counts as one page, shows "-"
  // for the rank, and pressing next has nothing to turn to.
  struct Case {
    Value reply;
    const char* page;
    std::vector<int> shownOnPageTwo;
    const char* rank;
  };
  const Case cases[] = {
    { Value { { "status", 1 }, { "data", rows }, { "player_rank", 3 }, { "player_kill", 98 } },
      "1/2",
      { 0, 1, 2, 3 },
      "3" },
    { Value { { "status", 1 }, { "data", Value::array() }, { "player_kill", 0 } }, "1/1", {}, "-" },
  };
  for (const Case& c : cases) {
    // Each opening sends its own call, so the board has to be closed at the end of a case before
    // the next reply can be given.
    press("btn_leaderboard");
    ASSERT_TRUE(answerPending("DivineTree.getLeaderboard", c.reply));
    EXPECT_TRUE(visible("leaderboardMC"));
    EXPECT_EQ(text("leaderboardMC.txt_page"), c.page);
    EXPECT_EQ(text("leaderboardMC.playerRankInfoMc.rankTxt"), c.rank);
    press("leaderboardMC.btn_next");
    EXPECT_EQ(shown("leaderboardMC.rankInfoMc", 10), c.shownOnPageTwo);
    press("leaderboardMC.btn_close");
  }
  press("btn_leaderboard");
  ASSERT_TRUE(answerPending("DivineTree.getLeaderboard", ITEM_OF(cases, 0).reply));
  EXPECT_EQ(shown("leaderboardMC.rankInfoMc", 10).size(), 10u);
  EXPECT_EQ(text("leaderboardMC.rankInfoMc0.killTxt"), "100 Total Harvest");
  EXPECT_EQ(text("leaderboardMC.playerRankInfoMc.killTxt"), "98 Total Harvest");
  // Kept in a variable so that the same holder can be looked at again after the pane has closed.
  // It must be empty by then.
  auto head = std::dynamic_pointer_cast<DisplayObjectContainer>(at("leaderboardMC.rankInfoMc0.headHolder"));
  ASSERT_TRUE(head);
  EXPECT_EQ(head->numChildren(), 1);
  press("leaderboardMC.btn_next");
  EXPECT_EQ(text("leaderboardMC.rankInfoMc1.nameTxt"), "<b>Taro</b>") << "the name escaped, not taken for markup";
  EXPECT_EQ(text("leaderboardMC.rankInfoMc1.rankTxt"), "12");
  press("leaderboardMC.btn_next");
  // Pages count from 1, so 2 is the last one here and a further press stays on it.
  EXPECT_EQ(screen->boardPage(), 2) << "held at the last page";
  press("leaderboardMC.btn_close");
  EXPECT_EQ(head->numChildren(), 0) << "the heads go with the pane";
}

TEST_F(DivineTreeTest, TheBonusTiersUnlockByTotalHarvests) {
  // Six harvests meet the third tier exactly, which has to count as unlocked.
  build(divineTreeState(1, 0, 3, 2, 6));
  press("buffMC.btn_open");
  ASSERT_TRUE(visible("buffMC.content"));
  EXPECT_EQ(text("buffMC.content.buff_1.txt_percent"), "+10%");
  EXPECT_EQ(shown("buffMC.content.buff_", 5), (std::vector<int> { 0, 1, 2, 3, 4 }));
  // Locked tiers stay visible under their lock, so the lock clips are what is collected and not
  // the tiers.
  std::vector<int> locked;
  for (int i = 0; i < 5; ++i)
    if (visible("buffMC.content.buff_" + std::to_string(i) + ".lockMC")) locked.push_back(i);
  EXPECT_EQ(locked, (std::vector<int> { 3, 4 })) << "tiers of 10 and 20 harvests, 6 made";
  // The bar measures the harvests against the last tier: 6 of 20 gives 0.3, without regard to the
  // uneven steps between the tiers.
  EXPECT_DOUBLE_EQ(barScale("buffMC.content.bar"), 6.0 / 20.0);
  press("buffMC.content.btn_close");
  EXPECT_FALSE(visible("buffMC.content"));
}

TEST_F(DivineTreeTest, TheBonusTiersAndTheBarTellTheirTooltipUnderThePointer) {
  build(divineTreeState(1, 0, 3, 2, 6));
  press("buffMC.btn_open");
  const std::pair<const char*, const char*> cases[] = {
    { "buffMC.content.buff_0.clickmask", "Tier 1" },
    { "buffMC.content.buff_3.clickmask", "Tier 4" },  // locked
    { "buffMC.content.clickmask_bar", "Total Harvest: 6" },
  };
  for (const auto& [mask, label] : cases) {
    SCOPED_TRACE(mask);
    // Moves the pointer off first, so that each hover enters its mask anew and the label cannot be
    // left over from the case before.
    stage->handleMouseMove(2, 2);
    hover(mask);
    EXPECT_EQ(ToolTip::getInstance()->label(), label);
  }
}

TEST_F(DivineTreeTest, WithoutItsRecordTheScreenSaysSoAndClosesBeforeAnyCall) {
  // No record at all, one without milestones and one without trees: each of the three is taken as
  // missing.
  for (const Value& record :
       { Value(), Value { { "trees", Value::array() } }, Value { { "milestone", Value::array() } } }) {
    GameData::constructData(record.is_null() ? Value::array()
                                             : Value::array({ { { "id", "divinetree" }, { "data", record } } }));
    // build() cannot be used, since it waits for a getData call that must not be sent here. The
    // screen is held locally and has closed itself by the time it is checked.
    auto tree = open<DivineTree>("DivineTree");
    step(60);
    EXPECT_TRUE(tree->destroyed());
    EXPECT_EQ(LAST_OF(toasts()), DivineTree::UNAVAILABLE);
    EXPECT_FALSE(pending("DivineTree.getData"));
  }
}

TEST_F(DivineTreeTest, ARefusedOrUnreadableStateChangesNothing) {
  build(divineTreeState(1, 40, 2));
  // told is a part of the expected toast. For the unreadable replies it is the offending value
  // itself, such as -3 or "high", so the message has to name what it could not use.
  struct Case {
    Value reply;
    const char* told;
  };
  const Case cases[] = {
    { Value { { "status", 0 }, { "result", "Try later." } }, "Try later." },
    { Value { { "status", 1 } }, "no tree" },
    { divineTreeReply(divineTreeState(1, -3, 2)), "-3" },
    { divineTreeReply(Value { { "level", "high" } }), "high" },
  };
  // All four replies go to the same screen one after another, so each of them must also leave the
  // can visible and ready for the next press.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    press("wateringMC.btn_watering_can");
    ASSERT_TRUE(answerPending("DivineTree.waterTree", c.reply));
    EXPECT_NE(LAST_OF(toasts()).find(c.told), std::string::npos) << LAST_OF(toasts());
    // Still the 40 from build(). The third reply also has a usable level and chance, and none of
    // it may be taken over in part.
    EXPECT_EQ(text("xpBar.txt_value"), "40 / 100");
    EXPECT_FALSE(visible("ani_watering"));
  }
}

}  // namespace
}  // namespace dw::test
