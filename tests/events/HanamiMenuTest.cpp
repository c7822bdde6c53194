// The Hanami event menu on its generated movie against a scripted gateway: the opening and its ten hearts, the boss
// buttons' frames with the third boss locked by the server, the signed start under the event's flag, the training
// rows, the package's buttons by account, its two figures and the purchase whose reply's balance stands, the item
// and skill previews inside the screen, and Escape closing nothing.
#include <gtest/gtest.h>

#include "Combat/BattleManager.h"
#include "EventScreenFixture.h"
#include "Storage/GameData.h"
#include "components/SkillPreviewPane.h"
#include "events/HanamiMenu.h"
#include "shell/EscapeKeyManager.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// Joins the service name and a method with a dot, the form in which answerPending() and lastArgs()
// look a gateway call up. Taking the service from HanamiMenu keeps these tests on the same name as
// the menu.
std::string hanamiCall(const char* method) { return std::string(HanamiMenu::SERVICE) + "." + method; }

// The event record the menu reads from GameData. Checks below count on its figures: boss i has the
// id ene_925(i+1), so the second boss is ene_9252, and its three rewards are a back item, a skill
// and a material, while the other two bosses have five rewards and fill the five icon slots.
Value hanamiTestRecord() {
  Value bosses = Value::array();
  const char* names[] = { "Petal Fox", "Sakura Oni", "Moonlit Tengu" };
  for (int i = 0; i < 3; ++i)
    bosses.push_back(
        { { "id", Value::array({ "ene_925" + std::to_string(i + 1) }) },
          { "name", names[i] },
          { "description", std::string(names[i]) + " dances." },
          { "gold", "level * 70" },
          { "rewards", i == 1 ? Value::array({ "back_3", "skill_5", "material_2" })
                              : Value::array({ "wpn_1", "material_1", "skill_10", "gold_10", "hair_1_%s" }) },
          { "background", "mission_2" } });
  // Ids and requirements count from 1 while the loop counts from 0: tier 0 gives material_1 at a
  // requirement of 1, tier 7 gives material_8 at 8.
  Value milestones = Value::array();
  for (int i = 0; i < 8; ++i)
    milestones.push_back(
        { { "id", "material_" + std::to_string(i + 1) }, { "requirement", i + 1 }, { "quantity", 1 } });
  // Each price is a pair chosen by the account kind: the first figure for account type 0, the
  // second for type 1, so skill_10 costs 300 or 200. The "%s" in a reward id stands for the gender
  // digit, which turns hair_4_%s into hair_4_0 or hair_4_1.
  return { { "bosses", bosses },
           { "milestone_battle", milestones },
           { "training",
             Value::array(
                 { { { "id", "skill_10" }, { "name", "Petal Step" }, { "price", Value::array({ 300, 200 }) } },
                   { { "id", "skill_11" }, { "name", "Petal Storm" }, { "price", Value::array({ 600, 400 }) } } }) },
           { "paket",
             { { "name", "Hanami Package" },
               { "price", Value::array({ 800, 500 }) },
               { "rewards", Value::array({ "hair_4_%s", "set_4_%s", "back_4", "wpn_4", "skill_12" }) } } },
           { "story", "Blossoms." } };
}

// Holds one menu at a time over a shell with the village and the HUD loaded. A test calls build()
// to open the menu and answer its first request, then works it through press() and the scripted
// replies.
class HanamiMenuTest : public EventScreenFixture {
 protected:
  // The record goes into GameData before any build(), since the menu is opened there. The village
  // is loaded so that a test can check that closing the menu brings it back.
  void SetUp() override {
    EventScreenFixture::SetUp();
    GameData::constructData(Value::array({ { { "id", "hanami2026" }, { "data", hanamiTestRecord() } } }));
    for (const char* name : { "Panels.Recharge", "Panels.MaterialMarket" }) addScreen(name);
    shell->loadPanel("Panels.Village");
    shell->loadPanel("Panels.HUD");
  }
  // The event flag is static and would otherwise carry over from the start test into the next one.
  // The menu goes before the base fixture is torn down, and the null check covers a test that
  // never built one.
  void TearDown() override {
    Character::is_hanami_event = false;
    if (menu) menu->destroy();
    EventScreenFixture::TearDown();
  }
  // Destroys the previous menu first, so a test can call this in a loop with a different reply
  // each time. A failed ASSERT_TRUE here leaves this helper alone; the calling test carries on
  // with its next line.
  void build(Value reply = { { "status", 1 }, { "energy", 5 } }) {
    if (menu) menu->destroy();
    menu = open<HanamiMenu>("HanamiMenu");
    ASSERT_TRUE(answerPending(hanamiCall("getBattleData"), reply));
  }
  // A path that is missing or is no MovieClip gives "", so a comparison with a frame label fails
  // with a readable message instead of dereferencing null.
  std::string bossFrame(int i) const {
    auto clip = std::dynamic_pointer_cast<MovieClip>(at("battleMC.boss_" + std::to_string(i)));
    return clip ? clip->currentLabel() : "";
  }
  // The package is fetched on the press: the loading overlay must be up while the request is on
  // its way, and the panel's checks belong after this reply. A test of a refused fetch therefore
  // presses the button itself.
  void openPackage() {
    press("menuMC.btn_package");
    EXPECT_TRUE(overlayUp());
    ASSERT_TRUE(answerPending(hanamiCall("getPackage"), { { "status", 1 } }));
  }
  // Sends the key to the stage, where a real key press would arrive, and then steps on so that
  // anything the key set off would have shown before the checks.
  void escape() {
    platform::display::KeyboardEvent key(std::string(platform::display::KeyboardEvent::KEY_DOWN),
                                         EscapeKeyManager::ESCAPE);
    shell->stage()->dispatchEvent(key);
    step(20);
  }

  // Null until the first build(). The shared pointer keeps the object alive after the menu closes
  // itself, so destroyed() can still be asked.
  std::shared_ptr<HanamiMenu> menu;
};

TEST_F(HanamiMenuTest, TheOpeningShowsTenHeartsAtMostAndARefusalStillLeavesTheClose) {
  // Energy against the hearts expected: none, exactly the full ten, and 14, which must be cut to
  // ten rather than reach for an eleventh heart.
  const std::pair<int, size_t> cases[] = { { 0, 0 }, { 10, 10 }, { 14, 10 } };
  for (const auto& [energy, hearts] : cases) {
    SCOPED_TRACE(energy);
    build({ { "status", 1 }, { "energy", energy } });
    EXPECT_TRUE(menu->missingParts().empty());
    EXPECT_EQ(lastArgs(hanamiCall("getBattleData")), Value::array({ 70401, "session-1" }));
    EXPECT_TRUE(visible("menuMC"));
    for (const char* panel : { "battleMC", "milestoneMC", "rewardListMC", "trainingMC", "packageMC", "storyMC",
                               "previewMC", "previewItemMC" })
      EXPECT_FALSE(visible(panel)) << panel;
    EXPECT_EQ(shown("battleMC.heart_", 10).size(), hearts);
  }
  // Status 0 refuses the opening. The reply's own text is told, the battle button does nothing,
  // and the close button still has to work or the player would be stuck in the screen.
  build({ { "status", 0 }, { "result", "The blossoms have fallen." } });
  EXPECT_EQ(LAST_OF(toasts()), "The blossoms have fallen.");
  press("menuMC.btn_battle");
  EXPECT_FALSE(visible("battleMC")) << "nothing but the close is wired";
  press("menuMC.btn_close");
  EXPECT_TRUE(menu->destroyed());
  EXPECT_TRUE(villageShown());
}

TEST_F(HanamiMenuTest, TheThirdBossIsLockedOnlyWhileTheServerSaysSo) {
  // A null lock means that the reply has no lock key at all. That case must count as open, like
  // the value "open"; the word "locked" is what shuts the boss.
  struct Case {
    Value lock;
    bool locked;
  } cases[] = { { "locked", true }, { "open", false }, { nullptr, false } };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lock.dump());
    Value reply = { { "status", 1 }, { "energy", 5 } };
    // The lock comes under the fixed key ene_2122, which is not the id of the third boss in the
    // record (ene_9253). The menu must therefore look for this key and not build one from the
    // boss's id.
    if (!c.lock.is_null()) reply["ene_2122"] = c.lock;
    build(reply);
    press("menuMC.btn_battle");
    EXPECT_EQ(bossFrame(0), "selected");
    EXPECT_EQ(bossFrame(1), "idle");
    EXPECT_EQ(bossFrame(2), c.locked ? "locked" : "idle");
    // Counted before the press, so that the message found afterwards is known to be a new one and
    // not left from an earlier pass of the loop.
    const size_t toldBefore = toasts().size();
    press("battleMC.boss_2");
    // A press on the locked boss keeps selection 0 and the first boss's texts; on an open one it
    // moves the selection to 2 and sets the first button back to "idle".
    EXPECT_EQ(menu->selectedBoss(), c.locked ? 0 : 2);
    if (c.locked) {
      EXPECT_EQ(toasts().size(), toldBefore + 1);
      EXPECT_EQ(LAST_OF(toasts()), HanamiMenu::LOCKED_BOSS);
      EXPECT_EQ(bossFrame(2), "locked");
      EXPECT_EQ(text("battleMC.txt_name"), "Petal Fox") << "the selection stays";
    } else {
      EXPECT_EQ(bossFrame(2), "selected");
      EXPECT_EQ(bossFrame(0), "idle");
      EXPECT_EQ(text("battleMC.txt_name"), "Moonlit Tengu");
    }
  }
}

TEST_F(HanamiMenuTest, TheBossPanelDrawsTheSelectedBossAndOpensOnTheFirstAgain) {
  build();
  press("menuMC.btn_battle");
  EXPECT_FALSE(visible("menuMC"));
  EXPECT_EQ(text("battleMC.tokenTxt"), "500");
  // Selecting the second boss redraws the name, the text, the figures and the icons. Its three
  // rewards leave slots 3 and 4 of the five hidden.
  press("battleMC.boss_1");
  EXPECT_EQ(text("battleMC.txt_name"), "Sakura Oni");
  EXPECT_EQ(text("battleMC.txt_desc"), "Sakura Oni dances.");
  EXPECT_EQ(text("battleMC.goldMc.txt"), "4200") << "level 60 times 70";
  EXPECT_EQ(text("battleMC.xpMc.txt"), "4200");
  EXPECT_EQ(shown("battleMC.iconMc_", 5), (std::vector<int> { 0, 1, 2 }));
  EXPECT_TRUE(visible("battleMC.iconMc_0.btn_preview")) << "a back item";
  EXPECT_TRUE(visible("battleMC.iconMc_1.btn_preview")) << "a skill";
  EXPECT_FALSE(visible("battleMC.iconMc_2.btn_preview")) << "a material";
  // Closing with the second boss selected and opening again must start from boss 0. The five icons
  // counted at the end show that the two slots hidden for the second boss are brought back.
  press("battleMC.btn_close");
  EXPECT_TRUE(visible("menuMC"));
  press("menuMC.btn_battle");
  EXPECT_EQ(menu->selectedBoss(), 0);
  EXPECT_EQ(bossFrame(0), "selected");
  EXPECT_EQ(text("battleMC.txt_name"), "Petal Fox");
  EXPECT_EQ(shown("battleMC.iconMc_", 5).size(), 5u);
}

TEST_F(HanamiMenuTest, TheStartIsSignedWithTheKitsHashAndTheBattleGoesUnderTheEventsFlag) {
  build();
  press("menuMC.btn_battle");
  press("battleMC.boss_1");
  press("battleMC.btn_start");
  // Looks up how this service signs its start. The pointer is checked before use, because the
  // digest kind and the expected arguments below are both taken from the row.
  const auto* row = bossevent::startRow(HanamiMenu::SERVICE);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->digest, bossevent::StartDigest::Revad);
  EXPECT_EQ(lastArgs(hanamiCall("startBattle")), bossevent::startRequest(*row, "ene_9252").args);
  EXPECT_EQ(Character::christmas_boss_num, 0) << "the second boss is chosen by its id; the number stays 0";
  // The reply's hash is made over the boss id, the reply's code and the character id joined
  // without separators: ene_9252, c0de and 70401. The code in the reply has to be the one hashed
  // here, or the two no longer belong together.
  const std::string hash = bossevent::digestBy(row->digest, "ene_9252c0de70401");
  ASSERT_TRUE(answerPending(hanamiCall("startBattle"), { { "status", 1 }, { "code", "c0de" }, { "hash", hash } }));
  // With the hash accepted, the event flag is set, the mission is the boss's background and the
  // enemy team is the one id of the selected boss; the menu then closes.
  EXPECT_TRUE(Character::is_hanami_event);
  EXPECT_EQ(Character::mission_id, "mission_2");
  EXPECT_EQ(BattleManager::getEnemyTeam(), (std::vector<std::string> { "ene_9252" }));
  EXPECT_TRUE(menu->destroyed());
}

TEST_F(HanamiMenuTest, TrainingNamesItsRowsOnThePanelAndAnOwnedRowLosesItsButtonsWithTheRowsBefore) {
  // Just the second row's skill is granted, before the menu is built. Row 0 is expected to lose
  // its buttons as well, because owning a later skill covers the rows before it.
  Character::updateSkills("skill_11", true);
  build();
  press("menuMC.btn_training");
  EXPECT_EQ(text("trainingMC.txt_skill_0"), "Petal Step");
  EXPECT_EQ(text("trainingMC.txt_skill_1"), "Petal Storm");
  EXPECT_FALSE(visible("trainingMC.txt_skill_2")) << "two rows in the record";
  for (int row = 0; row < 2; ++row) {
    const std::string base = "trainingMC.skill_" + std::to_string(row);
    EXPECT_FALSE(visible(base + ".btn_buy_0")) << row;
    EXPECT_FALSE(visible(base + ".btn_emblem")) << row;
  }
  EXPECT_EQ(text("trainingMC.skill_1.iconMC.ownedTxt"), "Owned");
  press("trainingMC.skill_0.btn_preview");
  EXPECT_TRUE(visible("previewMC")) << "the row's own preview button";
  EXPECT_TRUE(visible("trainingMC")) << "over the training";
}

TEST_F(HanamiMenuTest, ASkillCostsTheAccountKindsPriceInTheConfirmationAndTheBalance) {
  struct Case {
    int accountType;
    const char* button;
    int price;
  };
  // Starting from 1000 tokens, account type 0 pays 300 and keeps 700, and type 1 pays 200 and
  // keeps 800.
  for (const Case& c : { Case { 0, "btn_buy_0", 300 }, Case { 1, "btn_buy_1", 200 } }) {
    SCOPED_TRACE(c.accountType);
    Character::account_type = c.accountType;
    // Balance and skill are set back in each pass: the first purchase leaves fewer tokens and an
    // owned skill_10, and an owned row has no buy button for the second pass to press.
    Character::account_tokens = 1000;
    Character::updateSkills("skill_10", false);
    build();
    press("menuMC.btn_training");
    press(std::string("trainingMC.skill_0.") + c.button);
    EXPECT_EQ(confirmationText(), "Confirm buying Petal Step for " + std::to_string(c.price) + " tokens?");
    confirm();
    // This reply carries no balance, so the price is taken off on the client. The package purchase
    // differs: there the reply names the new balance.
    ASSERT_TRUE(answerPending(hanamiCall("buySkill"), { { "status", 1 } }));
    EXPECT_EQ(Character::account_tokens.get(), 1000 - c.price);
    EXPECT_GT(Character::hasSkill("skill_10"), 0);
    // The reward shown for the skill is taken off before the other account kind buys.
    for (int i = shell->loader()->numChildren() - 1; i >= 0; --i)
      if (std::dynamic_pointer_cast<GetReward>(shell->loader()->getChildAt(i)))
        shell->loader()->removeChild(shell->loader()->getChildAt(i));
  }
}

TEST_F(HanamiMenuTest, ThePackageShowsTheAccountsButtonsAndTwoFiguresOfBothGenderDigits) {
  // A purchase swaps the token buttons for the tick, while the emblem button depends on the
  // account alone: type 0 shows it before and after buying, types 1 and 3 do not. The last row has
  // type 3 so that an account above 1 is tried too.
  struct Case {
    int accountType;
    bool bought;
    bool buy0, emblem, buy1, tick;
  } cases[] = {
    { 0, false, true, true, false, false },
    { 1, false, false, false, true, false },
    { 0, true, false, true, false, true },
    { 3, true, false, false, false, true },
  };
  // One gender is set for the whole test, so the two different digits expected in the outfits
  // below cannot come from the character.
  Character::character_gender = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.accountType) + (c.bought ? " bought" : ""));
    Character::account_type = c.accountType;
    build({ { "status", 1 }, { "energy", 5 }, { "package_bought", c.bought } });
    openPackage();
    EXPECT_FALSE(overlayUp());
    EXPECT_TRUE(visible("packageMC"));
    EXPECT_TRUE(visible("menuMC")) << "the menu stays beneath";
    EXPECT_EQ(visible("packageMC.priceMC.btn_buy_0"), c.buy0);
    EXPECT_EQ(visible("packageMC.priceMC.btn_emblem"), c.emblem);
    EXPECT_EQ(visible("packageMC.priceMC.btn_buy_1"), c.buy1);
    EXPECT_EQ(visible("packageMC.priceMC.tick"), c.tick);
    EXPECT_EQ(text("packageMC.priceMC.price_0"), "800");
    EXPECT_EQ(text("packageMC.priceMC.price_1"), "500");
    // Each pass builds a new menu and opens its package once, which must dress exactly two
    // figures.
    EXPECT_EQ(menu->packageFigures().size(), 2u);
  }
  // The five rewards fill slots 0 to 4, and the sixth slot stays hidden.
  EXPECT_EQ(shown("packageMC.iconMC_", 6), (std::vector<int> { 0, 1, 2, 3, 4 }));
  using Outfit = std::array<std::string, 4>;
  // The outfit is ordered weapon, back, set, hair, the reverse of the first four rewards in the
  // record. The second argument is the digit put in place of "%s", so figure 0 wears set_4_0 and
  // hair_4_0.
  EXPECT_EQ(HanamiMenu::figureOutfit(menu->package(), 0), (Outfit { "wpn_4", "back_4", "set_4_0", "hair_4_0" }));
  EXPECT_EQ(HanamiMenu::figureOutfit(menu->package(), 1), (Outfit { "wpn_4", "back_4", "set_4_1", "hair_4_1" }))
      << "the figures take their own digit, whatever the character's gender";
  // Cutting the list to three leaves hair, set and back but no weapon. The result is then four
  // empty strings, not an outfit with one part missing.
  HanamiMenu::Package short_ = menu->package();
  short_.rewards.resize(3);
  EXPECT_EQ(HanamiMenu::figureOutfit(short_, 0), Outfit {});
  press("packageMC.btn_close");
  EXPECT_TRUE(menu->packageFigures().empty()) << "closing undresses both figures";
  // A refused fetch leaves the package closed.
  press("menuMC.btn_package");
  // This refusal has no "result" text, so the message falls back to "Unknown Error".
  ASSERT_TRUE(answerPending(hanamiCall("getPackage"), { { "status", 2 } }));
  EXPECT_EQ(LAST_OF(toasts()), "Unknown Error");
  EXPECT_FALSE(visible("packageMC"));
}

TEST_F(HanamiMenuTest, APurchaseTakesTheServersBalanceAndARefusalChangesNothing) {
  Character::character_gender = 1;
  build();
  openPackage();
  press("packageMC.priceMC.btn_buy_0");
  EXPECT_EQ(confirmationText(), "Confirm buying Hanami Package for 800 tokens?");
  confirm();
  // The refusal comes first, so that the balance of 500, the unbought state and the buy button can
  // be seen unchanged before the same button is used again.
  ASSERT_TRUE(answerPending(hanamiCall("buyItem"), { { "status", 2 }, { "result", "Not enough tokens." } }));
  EXPECT_EQ(LAST_OF(toasts()), "Not enough tokens.");
  EXPECT_EQ(Character::account_tokens.get(), 500);
  EXPECT_FALSE(menu->bought());
  EXPECT_TRUE(visible("packageMC.priceMC.btn_buy_0"));
  press("packageMC.priceMC.btn_buy_0");
  confirm();
  // The request names the character and the session and nothing else; neither price nor item is
  // sent. It goes out although 500 tokens do not cover 800, which leaves the decision to the
  // server.
  EXPECT_EQ(lastArgs(hanamiCall("buyItem")), Value::array({ 70401, "session-1" }));
  ASSERT_TRUE(answerPending(hanamiCall("buyItem"), { { "status", 1 }, { "account_tokens", 123 } }));
  EXPECT_EQ(Character::account_tokens.get(), 123) << "the server's balance, not 500 less 800";
  EXPECT_TRUE(menu->bought());
  // The package's rewards are given out by kind: the hair becomes an owned item with the
  // character's own gender digit, 1, and skill_12 joins the skills.
  EXPECT_TRUE(Character::isItemOwned("hair_4_1"));
  EXPECT_GT(Character::hasSkill("skill_12"), 0);
  EXPECT_TRUE(rewardPopup());
  EXPECT_TRUE(visible("packageMC.priceMC.tick"));
  EXPECT_FALSE(visible("packageMC.priceMC.btn_buy_0"));
  EXPECT_TRUE(visible("packageMC.priceMC.btn_emblem")) << "a free account keeps its emblem button";
}

TEST_F(HanamiMenuTest, PreviewsOpenInsideTheScreenAndEscapeClosesNothing) {
  build();
  press("menuMC.btn_battle");
  press("battleMC.boss_1");
  press("battleMC.iconMc_0.btn_preview");
  EXPECT_TRUE(visible("previewItemMC")) << "a back item on the figure";
  // itemPreviews() counts the previews that still hold an outfit manager. It must return to 0 on
  // each close, or opening previews again and again would pile them up.
  EXPECT_EQ(menu->itemPreviews(), 1u);
  // The preview lies over the prize row: the player closes it before opening the next.
  press("previewItemMC.btn_close");
  EXPECT_EQ(menu->itemPreviews(), 0u) << "the closed preview's outfit manager gone";
  press("battleMC.iconMc_0.btn_preview");
  EXPECT_EQ(menu->itemPreviews(), 1u) << "a preview opened again dresses the figure again";
  escape();
  EXPECT_TRUE(visible("previewItemMC")) << "Escape closes nothing here";
  EXPECT_TRUE(visible("battleMC"));
  EXPECT_FALSE(menu->destroyed());
  press("previewItemMC.btn_close");
  EXPECT_FALSE(visible("previewItemMC"));
  EXPECT_EQ(menu->itemPreviews(), 0u) << "its outfit manager gone";
  press("battleMC.iconMc_1.btn_preview");
  EXPECT_TRUE(visible("previewMC")) << "a skill's animation";
  // The preview panel is already up while its movie loads. That is the moment to close it, since a
  // movie arriving later must not bring the panel back.
  ASSERT_TRUE(menu->skillPreview()->waiting()) << "its movie on its way";
  EXPECT_FALSE(overlayUp()) << "no overlay over the preview and its close button";
  press("previewMC.btn_close");
  EXPECT_FALSE(visible("previewMC"));
  EXPECT_FALSE(overlayUp());
  EXPECT_FALSE(menu->skillPreview()->waiting());
  // A long step gives the abandoned load ample time to finish, so a late show would be caught
  // here.
  step(5000);
  EXPECT_FALSE(visible("previewMC")) << "nothing shows after the close";
}

}  // namespace
}  // namespace dw::test
