// The Confronting Death menu, its dialogue player and the shell's run of two battles on their generated movies
// against a scripted gateway: the boss page and the start (the second battle's first enemy, the counter set to 0,
// the first scene asked for), the skull milestones, the training by account with its purchase and preview, the
// dialogue's lines, speakers, dimming and backgrounds and the battle each scene leads to, and the shell's battles of
// the run with the step the battle end hands over to (the engine's side: tests/Combat/BattleFinishTest.cpp).
#include <gtest/gtest.h>

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "EventScreenFixture.h"
#include "Storage/EnemyInfo.h"
#include "Storage/Library.h"
#include "Storage/SkillBuffs.h"
#include "Storage/SkillLibrary.h"
#include "components/SkillPreviewPane.h"
#include "events/ConfrontingDeathDialogue.h"
#include "events/ConfrontingDeathMenu.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::display::ColorTransform;

// A null scene leaves the key out altogether, which is how a line says that the background stays
// as it is. The scene may be a name or a number: scene_1 below uses both "graveyard" and 3.
Value deathLine(const char* npc, const char* position, const char* text, Value scene = nullptr) {
  Value l { { "npc", npc }, { "position", position }, { "dialogue", text } };
  if (!scene.is_null()) l["scene"] = std::move(scene);
  return l;
}

// The record is shaped so that wrong readings show. battle_1 lists one enemy more than a team
// holds, battle_2 opens with a different enemy than battle_1, the xp formula gives another figure
// than the gold one, and scene_2 has no lines at all.
Value deathRecord() {
  // Slot i asks for i + 1 battles, so three battles reach slots 0 to 2. Slot 0 alone has a
  // quantity above 1, and slot 1 has an id with a %s that must be filled before the reward can be
  // found among the player's items.
  Value milestones = Value::array();
  for (int i = 0; i < 8; ++i)
    milestones.push_back({ { "id", i == 1 ? "hair_1_%s" : "material_" + std::to_string(i + 1) },
                           { "requirement", i + 1 },
                           { "quantity", i == 0 ? 2 : 1 } });
  return {
    { "bosses",
      { { "id",
          { { "battle_1", Value::array({ "ene_9317", "ene_9319", "ene_9320", "ene_9321" }) },
            { "battle_2", Value::array({ "ene_9318", "ene_9317" }) } } },
        { "name", "The Reaper" },
        { "description", "It waits." },
        { "levels", Value::array({ 2, 6 }) },
        { "gold", "level * 90 + 0.5" },
        { "xp", "level * 999" },
        { "rewards", Value::array({ "wpn_3", "material_3", "skill_9" }) },
        { "background", Value::array({ "mission_1", "mission_4" }) } } },
    { "training",
      Value::array(
          { { { "id", "skill_10" }, { "price", Value::array({ 500, 400 }) }, { "name", "Soul Reap" } },
            { { "id", "skill_11" }, { "price", Value::array({ 900, 700 }) }, { "name", "Soul Reap: Harvest" } } }) },
    { "milestone_battle", milestones },
    { "rewards_preview", { { "skill", Value::array({ "skill_9" }) } } },
    { "dialogues",
      { { "scene_1", Value::array({ deathLine("Kazan", "left", "One."), deathLine("Kazan", "left", "Two."),
                                    deathLine("Reaper", "right", "Three.", "graveyard"),
                                    deathLine("Grave Wisp", "up", "Four."), deathLine("Kazan", "left", "Five.", 3) }) },
        { "scene_2", Value::array() },
        { "scene_3", Value::array({ deathLine("Reaper", "right", "The end.") }) } } }
  };
}

// Holds at most one menu and one dialogue, since build() and play() each destroy the one before. A
// battle is not held here but read from the shell, where the code under test puts it.
class ConfrontingDeathTest : public EventScreenFixture {
 protected:
  // The record has to be in GameData before a menu or a dialogue opens, because both are built
  // from it. The base set-up runs first, as the lines after it use the shell it provides.
  void SetUp() override {
    EventScreenFixture::SetUp();
    GameData::constructData(Value::array({ { { "id", "confrontingdeath2025" }, { "data", deathRecord() } } }));
    // The one enemy with an entry is ene_9318, which the boss page's start names. The other ids in
    // the record have no entry here, and the tests compare them as team ids.
    EnemyInfo::constructData(
        Value::parse(R"([{"id":"ene_9318","name":"Reaper","level":95,"hp":1,"cp":1,"agility":60,"accuracy":100}])"));
    for (const char* name : { "Panels.MaterialMarket", "Panels.Recharge" }) addScreen(name);
    // The catalogues a battle screen asks for before it opens.
    Library::constructData(Value::parse("[]"));
    // Empty lists are enough here: the battles are started and their set-up is read, but no turn
    // is fought.
    SkillLibrary::constructData(Value::parse("[]"));
    SkillBuffs::constructData(Value::parse("[]"));
    shell->loadPanel("Panels.Village");
    shell->loadPanel("Panels.HUD");
  }
  // Screens and battle go before the catalogues are reset, so nothing is alive that could still
  // read them. The battle must be destroyed before shell->combat is cleared, because battle()
  // finds it through that pointer. The resets keep static data from reaching the next test, and
  // the base tear-down comes last since the shell is used until then.
  void TearDown() override {
    if (menu) menu->destroy();
    if (scene) scene->destroy();
    if (auto b = battle()) b->destroy();
    shell->combat = nullptr;
    Character::resetBattleInfo(shell.get());
    EnemyInfo::reset();
    Library::reset();
    SkillLibrary::reset();
    SkillBuffs::reset();
    EventScreenFixture::TearDown();
  }
  // Opens a fresh menu and answers its first call, so the caller finds the page ready. It may be
  // called repeatedly within a test. A failed ASSERT_TRUE here leaves build() but not the test
  // that called it, so later failures in that test may just follow from this one.
  void build(int energy = 3) {
    if (menu) menu->destroy();
    menu = open<ConfrontingDeathMenu>("ConfrontingDeathMenu");
    ASSERT_TRUE(
        answerPending("ConfrontingDeathEvent2025.getBattleData", Value { { "status", 1 }, { "energy", energy } }));
  }
  // The scene pointer is kept after the dialogue ends, so that a test can still ask destroyed()
  // and lines(). A scene without lines is already over when this returns.
  void play(const std::string& name) {
    if (scene) scene->destroy();
    scene = open<ConfrontingDeathDialogue>("ConfrontingDeathDialogue", name);
    scene->start();
  }
  size_t callsOf(const std::string& command) const {
    size_t n = 0;
    for (const auto& c : gateway.calls()) n += c->command == command;
    return n;
  }
  // The path must name a clip that exists at that moment, as the result of at() is used without a
  // check.
  ColorTransform colourOf(const std::string& path) const { return at(path)->colorTransform(); }
  // Null while the shell has no combat, and also when the combat is something other than a Battle.
  std::shared_ptr<Battle> battle() const { return std::dynamic_pointer_cast<Battle>(shell->combat); }

  std::shared_ptr<ConfrontingDeathMenu> menu;
  std::shared_ptr<ConfrontingDeathDialogue> scene;
};

TEST_F(ConfrontingDeathTest, TheBossPageAndTheStartHandOverToTheFirstScene) {
  build();
  EXPECT_TRUE(visible("menuMC"));
  for (const char* sub : { "milestoneMC", "rewardListMC", "trainingMC", "bossDetailMc" })
    EXPECT_FALSE(visible(sub)) << sub;
  // The page's figures follow from a level of 60: the upper entry of levels adds 6 and gives 66,
  // while the gold formula works with 60 itself, 60 * 90 + 0.5 = 5400.5, shown without its
  // fraction. With 66 it would read 5940.
  press("menuMC.btn_battle");
  EXPECT_EQ(text("bossDetailMc.txt_name"), "The Reaper");
  EXPECT_EQ(text("bossDetailMc.txt_level"), "Lv. 66") << "the upper level only";
  EXPECT_EQ(text("bossDetailMc.rewardMC.goldMc.txt"), "5400");
  EXPECT_EQ(text("bossDetailMc.rewardMC.xpMc.txt"), "5400") << "the gold formula's figure, not the record's xp";
  EXPECT_EQ(shown("bossDetailMc.rewardMC.iconMc_", 5), (std::vector<int> { 0, 1, 2 }));
  // One heart for each point of energy: build() answered with 3, so hearts 0 to 2 of the eight are
  // shown.
  EXPECT_EQ(shown("bossDetailMc.energyMC.heart_", 8), (std::vector<int> { 0, 1, 2 }));
  // Any value but 0 serves here. It tells a refused start, which must leave the 5 alone, from an
  // accepted one, which must set the counter to 0.
  shell->confronting_death_battle_counter = 5;
  press("bossDetailMc.btn_start");
  auto call = pending("ConfrontingDeathEvent2025.startBattle");
  ASSERT_TRUE(call);
  // The call carries a single parameter that is itself the argument list, hence the two nested
  // reads. Index 1 of that list is the enemy.
  EXPECT_EQ(ITEM_OF(ITEM_OF(call->parametersValue(), 0), 1), "ene_9318") << "the first enemy of the second battle";
  EXPECT_EQ(Character::christmas_boss_id, "ene_9318");
  EXPECT_EQ(Character::christmas_boss_num, 0);
  // The refusal is sent first because the page has to survive it: the second press below works on
  // the same button without the page being opened again.
  gateway.reply(*call, Value { { "status", 2 }, { "result", "You do not have enough energy." } });
  EXPECT_EQ(LAST_OF(toasts()), "You do not have enough energy.");
  EXPECT_TRUE(visible("bossDetailMc")) << "a refusal keeps the boss page";
  EXPECT_EQ(shell->confronting_death_battle_counter, 5);
  press("bossDetailMc.btn_start");
  ASSERT_TRUE(answerPending("ConfrontingDeathEvent2025.startBattle", Value { { "status", 1 }, { "code", "run-1" } }));
  EXPECT_TRUE(menu->destroyed()) << "the menu closes; it starts no battle itself";
  EXPECT_EQ(Character::battle_code, "run-1");
  EXPECT_EQ(shell->confronting_death_battle_counter, 0);
  // The menu leaves its result in shared state, the battle code, the counter and the scene's name.
  // The dialogue is what goes on from there, so no combat may exist yet.
  EXPECT_EQ(shell->confronting_death_scene, "scene_1");
  EXPECT_FALSE(shell->combat);
  EXPECT_TRUE(villageShown());
}

TEST_F(ConfrontingDeathTest, TheSkullSlotsFollowTheBattlesAndTheClaimedFlags) {
  build();
  press("menuMC.btn_milestone");
  EXPECT_EQ(text("milestoneMC.txt_title"), "Milestone");
  auto call = pending("ConfrontingDeathEvent2025.getBonusRewards");
  ASSERT_TRUE(call);
  EXPECT_EQ(ITEM_OF(call->parametersValue(), 0).size(), 2u);
  EXPECT_EQ(text("milestoneMC.reward_0.txt_requiredBattle"), "1 Battles");
  EXPECT_EQ(text("milestoneMC.reward_0.iconMc.amountTxt"), "x2");
  // Flags and battle count disagree on purpose. Slot 3 needs 4 battles and is flagged as claimed
  // at 3, and slot 2 needs exactly 3, which catches a comparison that asks for more instead of at
  // least as many.
  gateway.reply(*call, Value { { "status", 1 },
                               { "milestone", 3 },
                               { "rewards", Value::array({ true, false, false, true, false, false, false, false }) } });
  step(60);
  EXPECT_EQ(text("milestoneMC.txt_draws"), "You've Battles 3 times !");
  // Each slot has three exclusive states. Claimed shows the skull without button or lock, reached
  // adds the claim button, and not reached shows the lock alone. The claimed flag is looked at
  // before the battle count, as slot 3 proves.
  struct Slot {
    int i;
    bool claim, lock, skull;
  } slots[] = {
    { 0, false, false, true },  // claimed
    { 1, true, false, true },  // reached
    { 2, true, false, true },  // the requirement equals the battles
    { 3, false, false, true },  // claimed before it was reached
    { 4, false, true, false },  // not reached
  };
  for (const Slot& s : slots) {
    SCOPED_TRACE(s.i);
    const std::string r = "milestoneMC.reward_" + std::to_string(s.i) + ".";
    EXPECT_EQ(visible(r + "btn_claim"), s.claim);
    EXPECT_EQ(visible(r + "lock"), s.lock);
    EXPECT_EQ(visible(r + "skullMc.greenSkull"), s.skull);
  }
  press("milestoneMC.reward_1.btn_claim");
  auto claim = pending("ConfrontingDeathEvent2025.claimBonusRewards");
  ASSERT_TRUE(claim);
  // The third argument is the slot's index, not its requirement: slot 1 sends 1 although it asks
  // for 2 battles.
  EXPECT_EQ(ITEM_OF(ITEM_OF(claim->parametersValue(), 0), 2), 1);
  // The reply names the finished id, hair_1_0, where the record has hair_1_%s. The slot reads
  // "Owned" afterwards only if the menu fills the placeholder the same way when it counts what the
  // player has.
  gateway.reply(*claim, Value { { "status", 1 }, { "reward", Value::array({ "hair_1_0" }) } });
  step(60);
  EXPECT_TRUE(rewardPopup());
  EXPECT_EQ(text("milestoneMC.reward_1.iconMc.ownedTxt"), "Owned") << "the reopened track counts the new reward";
  // A claim makes the menu ask for the track again, and this second call is left open. The next
  // reply answers it without a rewards list, which is the unusable case.
  EXPECT_TRUE(pending("ConfrontingDeathEvent2025.getBonusRewards"));
  // A refused track changes nothing and says so.
  ASSERT_TRUE(
      answerPending("ConfrontingDeathEvent2025.getBonusRewards", Value { { "status", 1 }, { "milestone", 3 } }));
  EXPECT_NE(LAST_OF(toasts()).find("fewer milestones"), std::string::npos);
  closeReward();
  press("milestoneMC.btn_close");
  EXPECT_FALSE(visible("milestoneMC"));
}

TEST_F(ConfrontingDeathTest, TheTrainingRowsFollowTheAccountAndTheOwnedSkills) {
  // An empty price marks the cases where skill_11 is owned. Neither buy button is left then, so
  // the confirmation part of the loop is skipped.
  struct Case {
    int account;
    std::string owned;
    bool buy0, buy1, emblem, owned0;
    std::string price;  // of the confirmation for skill 1, pressed on the button shown
  } cases[] = {
    { 0, "", true, false, true, false, "900" },
    { 1, "", false, true, false, false, "700" },
    // Owning the later skill marks the base one owned.
    { 0, "skill_11", false, false, true, true, "" },
    { 1, "skill_11", false, false, false, true, "" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.account) + " " + c.owned);
    // Account and skills are set before build(), so the new menu draws its rows from them. The
    // loop builds a menu per case for that reason.
    Character::account_type = c.account;
    Character::character_skills = c.owned;
    build();
    press("menuMC.btn_training");
    EXPECT_TRUE(visible("trainingMC"));
    EXPECT_FALSE(visible("trainingMC.previewMC"));
    EXPECT_EQ(text("trainingMC.skill_0.txt_name"), "Soul Reap");
    EXPECT_EQ(text("trainingMC.skill_1.price_0"), "900");
    EXPECT_EQ(text("trainingMC.skill_1.price_1"), "700");
    EXPECT_EQ(visible("trainingMC.skill_0.btn_buy_0"), c.buy0);
    EXPECT_EQ(visible("trainingMC.skill_0.btn_buy_1"), c.buy1);
    // The emblem button is offered to account 0 while the skill can still be bought. Owning
    // skill_11 removes it together with the buy buttons.
    EXPECT_EQ(visible("trainingMC.skill_0.btn_emblem"), c.emblem);
    // These two follow the account alone. With skill_11 owned on account 0, txt_bought_0 is still
    // visible although both buy buttons are gone.
    EXPECT_EQ(visible("trainingMC.skill_0.txt_bought_0"), c.account == 0);
    EXPECT_EQ(visible("trainingMC.skill_0.txt_bought_1"), c.account != 0);
    EXPECT_EQ(text("trainingMC.skill_0.iconMC.ownedTxt"), c.owned0 ? "Owned" : "");
    if (!c.price.empty()) {
      // Button and price go together by account: 0 presses btn_buy_0 and must be asked about 900,
      // 1 presses btn_buy_1 and must be asked about 700.
      press(std::string("trainingMC.skill_1.") + (c.account == 0 ? "btn_buy_0" : "btn_buy_1"));
      EXPECT_EQ(confirmationText(), "Confirm buying Soul Reap: Harvest for " + c.price + " tokens?");
      // The question's No closes it over the menu.
      auto question = shownQuestion();
      ASSERT_TRUE(question && question->btn_close());
      feedback_test::click(*question->btn_close());
      // The question takes a moment to close, so time has to pass before it can be checked. An
      // open question would also stay over the menu of the next case.
      step(60);
      EXPECT_FALSE(shownQuestion());
    }
  }
}

// The player starts with the base skill and 1000 tokens, enough for the 900 of account 0. The same
// purchase is refused first and then accepted, so each change can be tied to the accepted reply.
TEST_F(ConfrontingDeathTest, BuyingTheLaterSkillReplacesTheBaseOneAndTakesTheAccountsPrice) {
  Character::account_type = 0;
  Character::account_tokens = 1000;
  Character::character_skills = "skill_10";
  build();
  press("menuMC.btn_training");
  // The preview's replay before any movie came does nothing (no frame has run that could bring one); the pane lies
  // over the rows and closes by its button.
  feedback_test::click(*at("trainingMC.skill_1.btn_preview"));
  EXPECT_TRUE(visible("trainingMC.previewMC"));
  feedback_test::click(*at("trainingMC.previewMC.btn_replay"));
  EXPECT_FALSE(menu->preview()->player());
  step(60);
  press("trainingMC.previewMC.btn_close");
  EXPECT_FALSE(visible("trainingMC.previewMC"));
  press("trainingMC.skill_1.btn_buy_0");
  confirm();
  ASSERT_TRUE(
      answerPending("ConfrontingDeathEvent2025.buySkill", Value { { "status", 2 }, { "result", "No tokens." } }));
  // Nothing may be taken ahead of the answer: after the refusal the tokens are still 1000 and the
  // base skill is still there.
  EXPECT_EQ(Character::account_tokens.get(), 1000);
  EXPECT_GT(Character::hasSkill("skill_10"), 0);
  press("trainingMC.skill_1.btn_buy_0");
  confirm();
  auto call = pending("ConfrontingDeathEvent2025.buySkill");
  ASSERT_TRUE(call);
  EXPECT_EQ(ITEM_OF(ITEM_OF(call->parametersValue(), 0), 2), 1);
  // This reply carries no balance, so the menu works the new one out itself: 1000 - 900 = 100.
  // With the 700 of the other account type it would be 300.
  gateway.reply(*call, Value { { "status", 1 } });
  step(60);
  EXPECT_TRUE(rewardPopup());
  EXPECT_EQ(Character::account_tokens.get(), 100) << "the free price";
  EXPECT_GT(Character::hasSkill("skill_11"), 0);
  EXPECT_EQ(Character::hasSkill("skill_10"), 0) << "the base skill is replaced";
  EXPECT_FALSE(visible("trainingMC.previewMC"));
  EXPECT_EQ(text("trainingMC.skill_1.iconMC.ownedTxt"), "Owned");
}

TEST_F(ConfrontingDeathTest, TheDialogueShowsALineAClickWithItsSpeakerAtFullColour) {
  play("scene_1");
  // Both colours come from portraitColour, so the comparisons in the loop cover multipliers and
  // offsets together. The four checks below pin the dimmed one down to figures, which keeps the
  // loop from comparing two equally wrong colours.
  const ColorTransform full = ConfrontingDeathDialogue::portraitColour(1);
  const ColorTransform dim = ConfrontingDeathDialogue::portraitColour(0.4);
  EXPECT_DOUBLE_EQ(dim.redMultiplier, 0.4);
  EXPECT_DOUBLE_EQ(dim.alphaMultiplier, 1);
  EXPECT_DOUBLE_EQ(dim.blueOffset, 1) << "+1, not 0";
  EXPECT_DOUBLE_EQ(dim.alphaOffset, 0);
  // A step holds the whole picture after i clicks, including the side that is silent. A name,
  // portrait or background wrongly cleared by a later line therefore fails at that line, for
  // example the background 2 that "Four." inherits from "Three.".
  struct Step {
    std::string left, right, line;
    int leftFrame, rightFrame, bg;
    bool leftSpeaks;
  } steps[] = {
    // Before the right side speaks it shows frame 2 and no name; a line without a scene keeps background 1.
    { "Kazan", "", "One.", 3, 2, 1, true },
    { "Kazan", "", "Two.", 3, 2, 1, true },
    { "Kazan", "Reaper", "Three.", 3, 5, 2, false },
    // Any position but "left" is the right side; the silent side keeps its speaker.
    { "Kazan", "Grave Wisp", "Four.", 3, 6, 2, false },
    { "Kazan", "Grave Wisp", "Five.", 3, 6, 3, true },
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    SCOPED_TRACE(s.line);
    EXPECT_EQ(scene->lineIndex(), i);
    EXPECT_EQ(text("npc_name_left"), s.left);
    EXPECT_EQ(text("npc_name_right"), s.right);
    EXPECT_EQ(text("dialogueTxt"), s.line);
    EXPECT_EQ(frame("npc_left"), s.leftFrame);
    EXPECT_EQ(frame("npc_right"), s.rightFrame);
    EXPECT_EQ(frame("bg"), s.bg);
    EXPECT_EQ(colourOf("npc_left"), s.leftSpeaks ? full : dim);
    EXPECT_EQ(colourOf("npc_right"), s.leftSpeaks ? dim : full);
    // The last line is not clicked away here, so that the check after the loop can show that no
    // battle starts while it is still on screen.
    if (i + 1 < std::size(steps)) press("clickmask");
  }
  EXPECT_FALSE(shell->combat);
  // This click ends the scene and starts the battle in one go. The counter goes from 0 to 1, and
  // mission_1 is the first entry of the record's backgrounds.
  press("clickmask");
  EXPECT_TRUE(scene->destroyed()) << "the last line clicked away";
  EXPECT_FALSE(at("clickmask")) << "the panel is emptied";
  EXPECT_EQ(shell->confronting_death_battle_counter, 1) << "scene 1 leads to battle 1";
  EXPECT_TRUE(Character::is_confronting_death_event);
  EXPECT_EQ(Character::mission_id, "mission_1");
}

TEST_F(ConfrontingDeathTest, EachSceneLeadsToItsBattleAndTheLastToNothing) {
  // The three cases are a scene without lines that leads to a battle, the closing scene that leads
  // nowhere, and a name the record does not have, which ends at once and leads nowhere either.
  struct Case {
    const char* scene;
    size_t lines;
    bool battle;
  } cases[] = { { "scene_2", 0, true }, { "scene_3", 1, false }, { "scene_9", 0, false } };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    // The first case leaves the event flag set, so without this reset the two cases that expect no
    // battle would find it true. The counter goes back to 1 for the same reason: 2 then means
    // exactly one battle was started.
    Character::resetBattleInfo(shell.get());
    shell->loading(false);  // the battle of the case before has loaded
    shell->confronting_death_battle_counter = 1;
    play(c.scene);
    EXPECT_EQ(scene->lines(), c.lines);
    // A scene without lines has emptied its panel by now, and there would be no clickmask left to
    // press.
    if (c.lines > 0) {
      EXPECT_FALSE(scene->destroyed());
      press("clickmask");
    }
    EXPECT_TRUE(scene->destroyed());
    EXPECT_EQ(Character::is_confronting_death_event, c.battle);
    EXPECT_EQ(shell->confronting_death_battle_counter, c.battle ? 2 : 1);
    if (c.battle) { EXPECT_EQ(Character::mission_id, "mission_4") << "battle 2's background"; }
  }
  // The mapping is checked by itself as well, where an empty string means that no battle follows.
  EXPECT_EQ(ConfrontingDeathDialogue::battleAfter("scene_1"), "battle_1");
  EXPECT_EQ(ConfrontingDeathDialogue::battleAfter("scene_2"), "battle_2");
  EXPECT_EQ(ConfrontingDeathDialogue::battleAfter("scene_3"), "");
}

TEST_F(ConfrontingDeathTest, TheShellsBattlesTakeTheirEnemiesAndBackgroundFromTheRecord) {
  struct Case {
    const char* battle;
    // The expected team keeps the record's order and stops at three: ene_9321, the fourth of
    // battle_1, is left out.
    std::vector<std::string> enemies;
    const char* background;
  } cases[] = {
    { "battle_1", { "ene_9317", "ene_9319", "ene_9320" }, "mission_1" },  // a team of three at most
    { "battle_2", { "ene_9318", "ene_9317" }, "mission_4" },
  };
  // Set once, before both battles. Starting a battle must not clear it, because the second battle
  // still belongs to the run the server opened with this code.
  Character::battle_code = "run-1";
  shell->confronting_death_battle_counter = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.battle);
    shell->startConfrontingDeathBattle(c.battle);
    EXPECT_TRUE(Character::is_confronting_death_event);
    EXPECT_EQ(Character::mission_id, c.background);
    EXPECT_EQ(Character::battle_code, "run-1") << "the run's code stays";
    EXPECT_EQ(BattleManager::getEnemyTeam(), c.enemies);
    EXPECT_EQ(BattleManager::getPlayerTeam(), (std::vector<std::string> { "char_70401" }));
    // The battle end finds its way back through this name, so each start has to leave the step
    // registered.
    EXPECT_TRUE(shell->battleChains.count("loadConfrontingDeathDialogue"));
  }
  // One for each start, 0 + 1 + 1. The counter is not tied to the battle's name, which is why it
  // is set to 0 before the loop.
  EXPECT_EQ(shell->confronting_death_battle_counter, 2);
}

TEST_F(ConfrontingDeathTest, TheBattleEndsStepPlaysTheSceneItNames) {
  EXPECT_FALSE(shell->battleChains.count("loadConfrontingDeathDialogue")) << "registered by the run's first battle";
  shell->startConfrontingDeathBattle("battle_1");
  ASSERT_TRUE(shell->battleChains.count("loadConfrontingDeathDialogue"));
  // The engine hands a won first battle on with 2, an accepted finish with 3.
  for (const auto& [step, name] : { std::pair { 2, "scene_2" }, std::pair { 3, "scene_3" } }) {
    // True means a step was found under that name and run. The scene's name it leaves in the shell
    // shows which number it was given.
    EXPECT_TRUE(shell->continueBattleChain("loadConfrontingDeathDialogue", step));
    EXPECT_EQ(shell->confronting_death_scene, name);
  }
  // A record without the battle's enemies starts nothing and says so.
  GameData::constructData(Value::array({ { { "id", "confrontingdeath2025" }, { "data", Value::object() } } }));
  // Read only now, because the battles started above have already moved it. The check needs the
  // value just before the failing start.
  const int counter = shell->confronting_death_battle_counter;
  shell->startConfrontingDeathBattle("battle_2");
  EXPECT_EQ(shell->confronting_death_battle_counter, counter);
  // The whole list is searched, so another toast told after the message does not matter.
  const auto told = toasts();
  EXPECT_NE(std::find(told.begin(), told.end(), "The event's battle could not be read."), told.end());
}

}  // namespace
}  // namespace dw::test
