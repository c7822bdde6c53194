// The thanksgiving event menu on its generated movie against a scripted gateway (the opening and its refusals are in
// tests/events/BossEventMenuTest.cpp): the ten hearts and the boss detail, the refill, the signed start and the battle under the event's flag, the battle
// milestones from the hub and from the boss list, the event package's buttons by account and purchase, the skill
// preview's figure in the package's outfit or the character's own, and what closing releases.
#include <gtest/gtest.h>

#include "Combat/BattleManager.h"
#include "EventScreenFixture.h"
#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "Storage/SkillLibrary.h"
#include "components/SkillPreviewPane.h"
#include "events/FeastOfGratitudeMenu.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// Drives the feast menu from hub to boss list, battle start, milestones, package and skill
// preview, playing the server by answering each call by hand. A test first lets build() answer the
// opening data call, then presses parts by path and replies to the call each press sends; most
// checks read the parts shown afterwards. The made-up record supplies bosses, milestones and
// package contents, while the replies supply energy, claimed flags and purchase state. Tokens,
// items and the event flag sit in static fields of Character, so they outlast a menu and are set
// anew where a test runs several cases.
std::string feastCall(const char* method) { return std::string(FeastOfGratitudeMenu::SERVICE) + "." + method; }

// Builds the event record that the expected values below are worked out from. Three bosses stand
// alone and the fourth is a team of three ids, the first of which names the battle. An id ending
// in %s is a pattern that the character's gender completes.
Value feastRecord() {
  Value bosses = Value::array();
  const char* names[] = { "Harvest Tengu", "Scarecrow Oni", "Golden Boar", "Kappa Chief" };
  for (int i = 0; i < 4; ++i)
    bosses.push_back({ { "id", i < 3 ? Value::array({ "ene_924" + std::to_string(i + 1) })
                                     : Value::array({ "ene_2074", "ene_2072", "ene_2073" }) },
                       { "name", names[i] },
                       { "description", "Hungry." },
                       { "levels", Value::array({ 0, 2 }) },
                       { "gold", "level * 90" },
                       { "rewards", Value::array({ "wpn_1", "skill_5", "hair_1_%s" }) },
                       { "background", "mission_" + std::to_string(i + 1) } });
  Value milestones = Value::array();
  // Milestone i asks for (i + 1) * 2 battles, so index 5 asks for 12 and grants material_6, and
  // index 6 asks for 14.
  for (int i = 0; i < 8; ++i)
    milestones.push_back(
        { { "id", "material_" + std::to_string(i + 1) }, { "requirement", (i + 1) * 2 }, { "quantity", 1 } });
  return { { "bosses", bosses },
           { "milestone_battle", milestones },
           { "paket",
             { { "name", "Feast Package" },
               { "price", Value::array({ 600, 400 }) },
               { "rewards", Value::array({ "hair_7_%s", "set_7_%s", "back_7", "wpn_7", "skill_9" }) } } },
           { "rewards_preview", { { "skill", Value::array({ "skill_9" }) } } } };
}

class FeastOfGratitudeMenuTest : public EventScreenFixture {
 protected:
  void SetUp() override {
    EventScreenFixture::SetUp();
    GameData::constructData(Value::array({ { { "id", "thanksgiving2025" }, { "data", feastRecord() } } }));
    // The preview takes its title from this row, so skill_9 needs an entry here as well as in the
    // package.
    SkillLibrary::constructData(Value::parse(R"([{"id":"skill_9","name":"Harvest Moon Strike","level":1}])"));
    for (const char* name : { "Panels.Recharge", "Panels.MaterialMarket" }) addScreen(name);
    shell->loadPanel("Panels.Village");
    shell->loadPanel("Panels.HUD");
  }
  void TearDown() override {
    // The started battle sets this static flag, which would otherwise still be up in the next
    // test.
    Character::is_thanksgiving_event = false;
    if (menu) menu->destroy();
    EventScreenFixture::TearDown();
  }
  // Opens the menu and answers its first call with the given energy. It does not destroy an
  // earlier menu, so a test that builds twice does that first.
  void build(int energy = 5) {
    menu = open<FeastOfGratitudeMenu>("FeastOfGratitudeMenu");
    ASSERT_TRUE(answerPending(feastCall("getBattleData"), { { "status", 1 }, { "energy", energy } }));
  }
  // Opens the package from the hub and answers its fetch. The overlay is checked between the press
  // and the reply, the only time at which it could be up for this call.
  void openPackage(const Value& reply) {
    press("menuMC.btn_package");
    EXPECT_FALSE(overlayUp()) << "the package is fetched without the loading overlay";
    ASSERT_TRUE(answerPending(feastCall("getPackage"), reply));
  }

  std::shared_ptr<FeastOfGratitudeMenu> menu;
};

TEST_F(FeastOfGratitudeMenuTest, TheBossDetailShowsTenHeartsAtMostInItsEnergyAndItsFiguresInItsRewards) {
  // Pairs of the energy in the reply and the hearts shown: none, a part, and 15, which is capped
  // at the ten hearts there are.
  const std::pair<int, size_t> cases[] = { { 0, 0 }, { 7, 7 }, { 15, 10 } };
  for (const auto& [energy, hearts] : cases) {
    SCOPED_TRACE(energy);
    if (menu) menu->destroy();
    build(energy);
    press("menuMC.btn_battle");
    EXPECT_FALSE(visible("menuMC"));
    // Movie frames count from 1, so enemy_0 stands on frame 1 and enemy_3 on frame 4.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(frame("bossDetailMc.enemy_" + std::to_string(i) + ".enemyMC"), i + 1);
    press("bossDetailMc.enemy_2.btn_openDetail");
    EXPECT_TRUE(visible("bossDetailMc.content"));
    EXPECT_EQ(shown("bossDetailMc.content.energyMC.heart_", 10).size(), hearts);
  }
  // From here on the checks read the detail left open by the last case, boss index 2 with energy
  // 15.
  EXPECT_EQ(text("bossDetailMc.content.txt_name"), "Golden Boar");
  EXPECT_EQ(frame("bossDetailMc.content.enemyMC"), 3);
  EXPECT_EQ(text("bossDetailMc.content.rewardMC.goldMc.txt"), "5400") << "level 60 times 90";
  // The record has no formula for xp; the panel shows the same amount as for gold.
  EXPECT_EQ(text("bossDetailMc.content.rewardMC.xpMc.txt"), "5400");
  // The record's levels are 0 and 2, and the detail shows the upper end: 60 + 2 = 62.
  EXPECT_EQ(text("bossDetailMc.content.txt_level"), "Lv. 62");
  EXPECT_EQ(text("bossDetailMc.content.tokenTxt"), "500");
  EXPECT_EQ(shown("bossDetailMc.content.rewardMC.iconMc_", 5), (std::vector<int> { 0, 1, 2 }));
  // Index 1 is skill_5, and even a skill has no preview button in the boss detail.
  for (int j = 0; j < 3; ++j)
    EXPECT_FALSE(visible("bossDetailMc.content.rewardMC.iconMc_" + std::to_string(j) + ".btn_preview"));
  press("bossDetailMc.content.btn_close");
  EXPECT_FALSE(visible("bossDetailMc.content"));
  EXPECT_TRUE(visible("bossDetailMc")) << "the detail closes alone";
}

TEST_F(FeastOfGratitudeMenuTest, ARefillFillsTheHeartsForFiftyTokensAndARefusalChangesNothing) {
  build(1);
  press("menuMC.btn_battle");
  press("bossDetailMc.enemy_0.btn_openDetail");
  press("bossDetailMc.content.energyMC.heartBtn");
  EXPECT_EQ(confirmationText(), "Are you sure to refill full energy for 50 tokens?");
  confirm();
  ASSERT_TRUE(answerPending(feastCall("refillEnergy"), { { "status", 2 }, { "result", "Not enough tokens." } }));
  EXPECT_EQ(toasts(), std::vector<std::string> { "Not enough tokens." });
  EXPECT_EQ(Character::account_tokens.get(), 500);
  // The refused refill leaves the one heart from build(1), so the same button can be pressed
  // again.
  EXPECT_EQ(shown("bossDetailMc.content.energyMC.heart_", 10).size(), 1u);
  press("bossDetailMc.content.energyMC.heartBtn");
  confirm();
  ASSERT_TRUE(answerPending(feastCall("refillEnergy"), { { "status", 1 }, { "energy", 10 } }));
  EXPECT_EQ(menu->energy(), 10);
  // 500 - 50 = 450, taken only once although the refill was confirmed twice.
  EXPECT_EQ(Character::account_tokens.get(), 450);
  EXPECT_EQ(text("bossDetailMc.content.tokenTxt"), "450");
  EXPECT_EQ(shown("bossDetailMc.content.energyMC.heart_", 10).size(), 10u);
}

TEST_F(FeastOfGratitudeMenuTest, TheStartIsSignedAndOnlyAReplyWhoseHashHoldsStartsTheKappaBattle) {
  build();
  press("menuMC.btn_battle");
  press("bossDetailMc.enemy_3.btn_openDetail");
  press("bossDetailMc.content.btn_start");
  const auto* row = bossevent::startRow(FeastOfGratitudeMenu::SERVICE);
  ASSERT_TRUE(row);
  // The expected arguments come from the same request builder the events share, given the first id
  // of the boss's team.
  const auto request = bossevent::startRequest(*row, "ene_2074");
  EXPECT_EQ(lastArgs(feastCall("startBattle")), request.args);
  // Set as soon as the start is sent, before any reply has come.
  EXPECT_EQ(Character::christmas_boss_id, "ene_2074");
  // A reply whose hash is of another code starts nothing; the boss key stays.
  ASSERT_TRUE(answerPending(feastCall("startBattle"),
                            { { "status", 1 }, { "code", "c0de" }, { "hash", "00" }, { "result", "Bad battle." } }));
  EXPECT_EQ(toasts(), std::vector<std::string> { "Bad battle." });
  EXPECT_FALSE(Character::is_thanksgiving_event);
  EXPECT_FALSE(menu->destroyed());
  EXPECT_EQ(Character::christmas_boss_id, "ene_2074");
  press("bossDetailMc.content.btn_start");
  // The hash covers the boss id, the battle code and the character id joined without separators:
  // ene_2074, c0de and 70401.
  const std::string hash = bossevent::digestBy(row->digest, "ene_2074c0de70401");
  ASSERT_TRUE(answerPending(feastCall("startBattle"), { { "status", 1 }, { "code", "c0de" }, { "hash", hash } }));
  EXPECT_TRUE(Character::is_thanksgiving_event);
  EXPECT_EQ(Character::battle_code, "c0de");
  // Taken from the background of the chosen boss, which is mission_4 for index 3.
  EXPECT_EQ(Character::mission_id, "mission_4");
  EXPECT_TRUE(menu->destroyed()) << "the menu closes once the battle starts";
  EXPECT_EQ(BattleManager::getEnemyTeam(), (std::vector<std::string> { "ene_2074", "ene_2072", "ene_2073" }))
      << "the boss with its two Kappa";
}

TEST_F(FeastOfGratitudeMenuTest, MilestonesCountTheBattlesClaimAndAskAgainAndCloseToTheHubFromTheBossList) {
  build();
  press("menuMC.btn_battle");
  press("bossDetailMc.btn_milestone");
  EXPECT_TRUE(visible("milestoneMC"));
  EXPECT_FALSE(visible("bossDetailMc"));
  // Read before the reply: the requirement comes from the record, so it is drawn while the claimed
  // flags are still on their way.
  EXPECT_EQ(text("milestoneMC.reward_0.txt_requiredBattle"), "2 Battles");
  // True means already claimed. Here that is indexes 0 to 5, and 6 and 7 are still out of reach
  // with 12 battles.
  Value flags = Value::array({ true, true, true, true, true, true, false, false });
  ASSERT_TRUE(
      answerPending(feastCall("getBonusRewards"), { { "status", 1 }, { "milestone", 12 }, { "rewards", flags } }));
  EXPECT_EQ(text("milestoneMC.txt_draws"), "You've Battles 12 times !");
  EXPECT_FALSE(visible("milestoneMC.reward_5.btn_claim")) << "claimed";
  EXPECT_TRUE(visible("milestoneMC.reward_6.lock")) << "twelve battles are short of fourteen";
  // Opens reward 5 again for the second visit: its requirement of 12 is just met, so its claim
  // button has to show.
  ITEM_OF(flags, 5) = false;
  press("milestoneMC.btn_close");
  EXPECT_TRUE(visible("menuMC")) << "opened from the boss list, closed to the hub";
  press("menuMC.btn_milestone");
  ASSERT_TRUE(
      answerPending(feastCall("getBonusRewards"), { { "status", 1 }, { "milestone", 12 }, { "rewards", flags } }));
  ASSERT_TRUE(visible("milestoneMC.reward_5.btn_claim"));
  press("milestoneMC.reward_5.btn_claim");
  // The last argument is the reward's index counted from 0, not the number in material_6.
  EXPECT_EQ(lastArgs(feastCall("claimBonusRewards")), Value::array({ 70401, "session-1", 5 }));
  EXPECT_FALSE(overlayUp());
  ASSERT_TRUE(
      answerPending(feastCall("claimBonusRewards"), { { "status", 1 }, { "reward", Value::array({ "material_6" }) } }));
  EXPECT_EQ(Character::getMaterialAmount("material_6"), 1);
  EXPECT_TRUE(rewardPopup());
  // One fetch for each of the two openings and one more after the claim.
  EXPECT_EQ(callsOf(feastCall("getBonusRewards")), 3u) << "asked afresh after the claim";
}

TEST_F(FeastOfGratitudeMenuTest, ThePackageShowsTheAccountsBuyButtonsAndBothPrices) {
  struct Case {
    int accountType;
    bool bought;
    // The buttons expected to show. Buying hides the buy buttons, but a free account keeps the
    // emblem button, and account types 1 and 2 are treated alike.
    bool freeBuy, emblem, emblemBuy;
  } cases[] = {
    { 0, false, true, true, false }, { 1, false, false, false, true }, { 2, false, false, false, true },
    { 0, true, false, true, false }, { 1, true, false, false, false },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.accountType) + (c.bought ? " bought" : ""));
    Character::account_type = c.accountType;
    if (menu) menu->destroy();
    build();
    openPackage({ { "status", 1 }, { "bought", c.bought } });
    EXPECT_TRUE(visible("packageMC"));
    EXPECT_FALSE(visible("menuMC"));
    EXPECT_EQ(menu->bought(), c.bought);
    EXPECT_EQ(visible("packageMC.priceMC.freeMC.btn_buy"), c.freeBuy);
    EXPECT_EQ(visible("packageMC.priceMC.emblemMC.btn_emblem"), c.emblem);
    EXPECT_EQ(visible("packageMC.priceMC.emblemMC.btn_buy"), c.emblemBuy);
    EXPECT_EQ(text("packageMC.priceMC.freeMC.txt_price"), "600");
    EXPECT_EQ(text("packageMC.priceMC.emblemMC.txt_price"), "400");
    EXPECT_EQ(text("packageMC.tokenTxt"), "500");
  }
  // The package has five rewards, so the sixth icon stays hidden.
  EXPECT_EQ(shown("packageMC.iconMC_", 6), (std::vector<int> { 0, 1, 2, 3, 4 }));
  // Index 4 is skill_9, which can be previewed; index 3 is a weapon and cannot.
  EXPECT_TRUE(visible("packageMC.iconMC_4.btn_preview"));
  EXPECT_FALSE(visible("packageMC.iconMC_3.btn_preview"));
  // A refused fetch still opens the package, drawn as not bought.
  Character::account_type = 0;
  menu->destroy();
  build();
  // The reply says bought on purpose: with status 0 that field must not count, so the buy button
  // still shows.
  openPackage({ { "status", 0 }, { "bought", true } });
  EXPECT_TRUE(visible("packageMC"));
  EXPECT_TRUE(visible("packageMC.priceMC.freeMC.btn_buy"));
  press("packageMC.priceMC.emblemMC.btn_emblem");
  EXPECT_EQ(LAST_OF(journal->made), "Panels.Recharge") << "the emblem button leads to the top-up screen";
  EXPECT_FALSE(menu->destroyed()) << "the menu stays beneath";
  press("packageMC.btn_close");
  EXPECT_TRUE(visible("menuMC"));
}

TEST_F(FeastOfGratitudeMenuTest, ARefusedPurchaseChangesNothing) {
  build();
  openPackage({ { "status", 1 }, { "bought", false } });
  press("packageMC.priceMC.freeMC.btn_buy");
  confirm();
  EXPECT_TRUE(overlayUp());
  ASSERT_TRUE(
      answerPending(feastCall("buyPackage"), { { "status", 2 }, { "result", "You don't have enough tokens." } }));
  EXPECT_FALSE(overlayUp());
  EXPECT_EQ(toasts(), std::vector<std::string> { "You don't have enough tokens." });
  EXPECT_EQ(Character::account_tokens.get(), 500);
  EXPECT_FALSE(Character::isItemOwned("back_7"));
  EXPECT_FALSE(rewardPopup());
  // Still the one fetch from opening: a refusal does not ask for the package again.
  EXPECT_EQ(callsOf(feastCall("getPackage")), 1u);
  EXPECT_TRUE(visible("packageMC.priceMC.freeMC.btn_buy")) << "the player may try again";
}

TEST_F(FeastOfGratitudeMenuTest, APurchaseAtTheAccountsPriceGrantsTheGenderedContentsAndRedrawsThePackageBought) {
  struct Case {
    int accountType;
    int64_t price;
    const char* button;
  } cases[] = { { 0, 600, "packageMC.priceMC.freeMC.btn_buy" }, { 1, 400, "packageMC.priceMC.emblemMC.btn_buy" } };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.accountType);
    Character::account_type = c.accountType;
    // Set for each case, as the first purchase would otherwise lower the balance the second is
    // measured from.
    Character::account_tokens = 1000;
    Character::character_gender = 1;
    if (menu) menu->destroy();
    build();
    openPackage({ { "status", 1 }, { "bought", false } });
    // Taken before the purchase because the call count runs on through both cases; only the
    // difference shows the new fetch.
    const size_t fetched = callsOf(feastCall("getPackage"));
    press(c.button);
    EXPECT_EQ(confirmationText(), "Confirm buying Feast Package for " + std::to_string(c.price) + " tokens?");
    confirm();
    EXPECT_EQ(lastArgs(feastCall("buyPackage")), Value::array({ 70401, "session-1" }));
    ASSERT_TRUE(answerPending(feastCall("buyPackage"), { { "status", 1 } }));
    // 1000 - 600 = 400 for the free account and 1000 - 400 = 600 for the premium one.
    EXPECT_EQ(Character::account_tokens.get(), 1000 - c.price);
    EXPECT_TRUE(Character::isItemOwned("back_7"));
    EXPECT_TRUE(Character::isItemOwned("hair_7_1")) << "the gender's hair, not the record's pattern";
    EXPECT_FALSE(Character::isItemOwned("hair_7_%s"));
    EXPECT_GT(Character::hasSkill("skill_9"), 0);
    EXPECT_TRUE(rewardPopup());
    EXPECT_EQ(callsOf(feastCall("getPackage")), fetched + 1) << "fetched again after the purchase";
    // The buttons follow this second fetch, whose bought flag hides both of them.
    ASSERT_TRUE(answerPending(feastCall("getPackage"), { { "status", 1 }, { "bought", true } }));
    EXPECT_TRUE(visible("packageMC"));
    EXPECT_FALSE(visible("packageMC.priceMC.freeMC.btn_buy"));
    EXPECT_FALSE(visible("packageMC.priceMC.emblemMC.btn_buy"));
  }
}

TEST_F(FeastOfGratitudeMenuTest, TheSkillPreviewWearsThePackageFromThePackageAndTheCharactersOwnOutfitElsewhere) {
  Character::character_face = "face_02_0";
  build();
  openPackage({ { "status", 1 }, { "bought", false } });
  press("packageMC.iconMC_4.btn_preview");
  EXPECT_TRUE(visible("previewMC"));
  EXPECT_EQ(text("previewMC.txt_name"), "Harvest Moon Strike");
  ASSERT_TRUE(menu->previewOutfit());
  const auto& outfit = *menu->previewOutfit();
  // The outfit has its own order, weapon, back, set, hair, face, while the record lists hair, set,
  // back, weapon.
  EXPECT_EQ(ITEM_OF(outfit, 0), "wpn_7");
  EXPECT_EQ(ITEM_OF(outfit, 1), "back_7");
  // The fixture's character has gender 0, so set_7_%s becomes set_7_0, and the hair follows in the
  // same way.
  EXPECT_EQ(ITEM_OF(outfit, 2), "set_7_0");
  EXPECT_EQ(ITEM_OF(outfit, 3), "hair_7_0");
  // The package holds no face, so this one stays the character's own.
  EXPECT_EQ(ITEM_OF(outfit, 4), "face_02_0");
  press("previewMC.btn_close");
  EXPECT_FALSE(visible("previewMC"));
  EXPECT_TRUE(visible("packageMC")) << "the preview closes alone";
  press("packageMC.btn_close");
  press("menuMC.btn_rewardList");
  press("rewardListMC.item_4.iconMC_0.btn_preview");
  EXPECT_TRUE(visible("previewMC"));
  EXPECT_FALSE(menu->previewOutfit()) << "from the reward list, the character's own outfit";
}

// The package's skill preview on this build's art and skill movies: the figure, enlarged 1.5 times, plays inside
// the preview's frame on every frame.
using FeastOfGratitudePreviewTest = ServedSkillMovies<FeastOfGratitudeMenuTest>;

TEST_F(FeastOfGratitudePreviewTest, ThePackagesSkillPlaysInsideThePreviewsFrame) {
  build();
  openPackage({ { "status", 1 }, { "bought", false } });
  press("packageMC.iconMC_4.btn_preview");
  const SkillPreviewPane* preview = menu->skillPreview();
  ASSERT_TRUE(preview);
  // The movie loads while the test's clock runs, so the clip is null at first; the wait ends as
  // soon as it is there.
  ASSERT_TRUE(runtime.runUntil([&] { return preview->clip() != nullptr; }, 10000)) << "the skill movie came";
  EXPECT_DOUBLE_EQ(at("previewMC.skillMc")->scaleX(), 1.5);
  // The overlay's frame, above its full-screen backdrop.
  const auto frame = preview->pane()->getChildAt(1);
  ASSERT_TRUE(frame);
  // The frame is measured with getBounds(nullptr), just as the helper measures the clip's
  // children, so both boxes are in the same coordinates.
  expectPlaysInside(*preview->clip(), frame->getBounds(nullptr));
}

TEST_F(FeastOfGratitudeMenuTest, ClosingReleasesAPreviewOnItsWayAndOnlyTheMenusOwnListeners) {
  auto target = std::make_shared<platform::display::Sprite>();
  int heard = 0;
  // A listener that does not belong to the menu, placed in the registry the menu uses too; it has
  // to outlive the menu.
  shell->eventHandler->addListener(target, "click", [&](platform::display::Event&) { ++heard; });
  // As a web client the movie is asked for at its address at once (no copy to local storage first).
  Character::web = true;
  build();
  openPackage({ { "status", 1 }, { "bought", false } });
  // Clicked directly because press() would also let 60 ms pass, in which the movie could arrive
  // and nothing would be waiting any more.
  feedback_test::click(*at("packageMC.iconMC_4.btn_preview"));
  ASSERT_TRUE(menu->skillPreview());
  ASSERT_TRUE(menu->skillPreview()->waiting()) << "the skill's movie is on its way";
  EXPECT_FALSE(overlayUp()) << "no overlay over the preview and its close button";
  // Held here so that it can still be asked about its items after the menu has dropped the
  // preview.
  const auto queue = menu->skillPreview()->queue();
  ASSERT_TRUE(queue) << "the preview's own queue";
  EXPECT_EQ(queue->itemsTotal(), 1u);
  menu->destroy();
  EXPECT_EQ(menu->skillPreview(), nullptr);
  EXPECT_EQ(queue->itemsTotal(), 0u) << "the preview's queue is emptied with it";
  // Gives a late movie two seconds to arrive, to show that it brings back no overlay once the menu
  // is closed.
  step(2000);
  EXPECT_FALSE(overlayUp());
  EXPECT_TRUE(villageShown());
  // The registry's own object is on no stage by design: its click is sent to it directly.
  platform::display::MouseEvent click { std::string(platform::display::MouseEvent::CLICK) };
  target->dispatchEvent(click);
  EXPECT_EQ(heard, 1) << "the shell's registry keeps what others put there";
}

}  // namespace
}  // namespace dw::test
