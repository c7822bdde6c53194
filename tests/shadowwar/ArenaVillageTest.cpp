// The Shadow War home on its generated movie against a scripted gateway: the status, the season card and the
// countdown, the enemy popup (its page remembered in the local store, the opponent's skills, the squad effect it
// announces), the paid refresh and refill, the battle start and what it hands to the battle, the squad panel, and
// the replies the home cannot use.
#include <gtest/gtest.h>

#include "../events/EventScreenFixture.h"
#include "Combat/BattleManager.h"
#include "Storage/CharacterFields.h"
#include "Storage/GearBuffs.h"
#include "gear/ArenaPreset.h"
#include "platform/store/LocalStore.h"
#include "shadowwar/ArenaVillage.h"
#include "shell/Confirmation.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// Every request of the home travels under this command. The helpers below therefore tell requests
// apart by the method name in the parameters, not by the command.
constexpr const char* VILLAGE_SW = "ShadowWar.executeService";

// The season record as the home finds it in Character::shadow_war_season. A null time leaves the
// key out altogether, which is a different case from a time of zero or less.
Value season(const Value& time) {
  Value s = { { "num", 7 }, { "date", "1 Jan - 31 Jan" } };
  if (!time.is_null()) s["time"] = time;
  return { { "status", 1 }, { "active", true }, { "season", s } };
}
// The player in the Assault Squad (0), league 3; squads in standing order.
Value status(std::vector<int> squads = { 3, 0, 1, 4, 2 }, bool showProfile = false) {
  Value rows = Value::array();
  for (int s : squads) rows.push_back({ { "squad", s }, { "trophy", 100 } });
  return { { "status", 1 },    { "show_profile", showProfile },
           { "squad", 0 },     { "rank", 3 },
           { "trophy", 1240 }, { "energy", 60 },
           { "squads", rows } };
}
// An opponent as the server sends one. Passing null for the skills leaves the key out of the set.
// The default three skills fill the first three of the popup's four slots.
Value enemy(int id, int squad, Value skills = Value::array({ "skill_1", "skill_2", "skill_7" })) {
  Value set = { { "weapon", "wpn_01" },       { "back_item", "back_01" }, { "clothing", "set_01_0" },
                { "hairstyle", "hair_01_0" }, { "face", "face_01_0" },    { "hair_color", "0|0" },
                { "skin_color", "null|null" } };
  if (!skills.is_null()) set["skills"] = skills;
  return { { "id", id }, { "squad", squad }, { "rank", 2 }, { "set", set } };
}
Value enemies(Value list) { return { { "status", 1 }, { "enemies", std::move(list) } }; }
// The middle opponent sends no skill list, so paging across it shows whether the icons of the one
// before are cleared.
Value three() { return enemies(Value::array({ enemy(80003, 3), enemy(80004, 4, nullptr), enemy(80005, 0) })); }

// Several requests can follow one another in a test, so the helpers pick a call by its method
// name. Most tests run build, then openEnemies, then press the popup's buttons. The results are
// read from the movie, the local store and the static Character fields.
class ArenaVillageTest : public EventScreenFixture {
 protected:
  void SetUp() override {
    EventScreenFixture::SetUp();
    Character::char_id = 70001;
    Character::character_name = "Kaito";
    Character::account_tokens = 250;
    // 90061 seconds are 1 day, 1 hour, 1 minute and 1 second, so each of the three countdown
    // fields starts at 1.
    Character::shadow_war_season = season(90061);
    // Only the assault and kage squads have rows. The other three squads stand for those without
    // any effect to announce.
    ArenaBuffs::constructData(Value::parse(R"([
      {"id":"assault","buff":{"name":"Iron Banner","description":"Attackers hit harder.","effect":{}},
                      "debuff":{"name":"Iron Burden","description":"The leader is slowed.","effect":{}}},
      {"id":"kage","buff":{"name":"Shade Banner","description":"Attackers dodge more.","effect":{}},
                   "debuff":{"name":"Shade Burden","description":"The leader bleeds.","effect":{}}}])"));
    // The battle start takes its background from this list, so it must be there before a fight is
    // pressed.
    GameData::constructData(
        Value::array({ { { "id", "encyclopedia" },
                         { "data", { { "background", Value::array({ "mission_1", "mission_2" }) } } } } }));
    // A store in memory for each test, so that a remembered page passes neither to another test
    // nor to disk.
    store = platform::store::LocalStore::inMemory();
    platform::store::LocalStore::setCurrent(store);
    // Both screens must be loaded for the home to have something to hide and bring back.
    // villageShown is false when either is missing.
    shell->loadPanel("Panels.Village");
    shell->loadPanel("Panels.HUD");
  }
  // The home is destroyed first, while the store and the catalogue it uses still stand. The
  // Character fields are static and outlive the fixture, so what a status or a battle start wrote
  // is cleared by hand.
  void TearDown() override {
    if (home) home->destroy();
    platform::store::LocalStore::setCurrent(nullptr);
    ArenaBuffs::reset();
    Character::shadow_war_season = nullptr;
    Character::squad_data = nullptr;
    Character::shadow_war_battle_data = nullptr;
    Character::is_squad_war = false;
    Character::battle_code = "";
    EventScreenFixture::TearDown();
  }
  // The parameters hold one array of the method name and its arguments. This finds an unanswered
  // call by that name, or gives null when there is none.
  std::shared_ptr<ScriptedGateway::Call> waiting(const std::string& sub) const {
    for (const auto& c : gateway.unanswered())
      if (c->command == VILLAGE_SW && platform::at(ITEM_OF(c->parametersValue(), 0), size_t { 0 }) == sub) return c;
    return nullptr;
  }
  // False when no such request is waiting, so asserting the result also proves that the home sent
  // it. The 60 ms step afterwards lets the screen act on the answer.
  bool reply(const std::string& sub, const Value& answer) {
    auto call = waiting(sub);
    if (!call) return false;
    gateway.reply(*call, answer);
    step(60);
    return true;
  }
  // Looks from the newest call back and counts answered ones too, so it gives the arguments of the
  // latest request of that name, or null if none was made.
  Value argsOf(const std::string& sub) const {
    for (auto it = gateway.calls().rbegin(); it != gateway.calls().rend(); ++it)
      if ((*it)->command == VILLAGE_SW && platform::at(ITEM_OF((*it)->parametersValue(), 0), size_t { 0 }) == sub)
        return ITEM_OF(ITEM_OF((*it)->parametersValue(), 0), 1);
    return nullptr;
  }
  // Replaces an earlier home with a new one whose status has been answered.
  // Character::shadow_war_season must be set before this call, because the countdown starts during
  // it.
  void build(const Value& answer = status()) {
    if (home) home->destroy();
    home = open<ArenaVillage>("ArenaVillage");
    ASSERT_TRUE(home);
    ASSERT_TRUE(reply("getStatus", answer));
  }
  void openEnemies(const Value& answer = three()) {
    press("btn_battle");
    ASSERT_TRUE(reply("getEnemies", answer));
  }
  // Paid actions ask first. This clicks the button of the home's own confirmation, after which the
  // request is on its way.
  void confirm() {
    auto confirmation = home->confirmation();
    ASSERT_TRUE(confirmation && confirmation->btn_confirm());
    feedback_test::click(*confirmation->btn_confirm());
    step(60);
  }
  // The key ends in the character's id, so the page is remembered for each character. The stored
  // value is compared as text, whatever type it was written with.
  std::string slot() const { return platform::toString(store->get("tolven_hart", "sw_slot_70001")); }
  std::vector<int> skillSlots() {
    std::vector<int> out;
    for (int i = 0; i < 4; ++i)
      if (visible("battleMC.iconMc" + std::to_string(i))) out.push_back(i);
    return out;
  }
  // True only when both screens are kept and visible.
  bool villageShown() {
    auto village = shell->keptScreen("Panels.Village"), hud = shell->keptScreen("Panels.HUD");
    return village && hud && village->visible() && hud->visible();
  }

  std::shared_ptr<platform::store::LocalStore> store;
  std::shared_ptr<ArenaVillage> home;
};

TEST_F(ArenaVillageTest, CountdownSplitsTheRemainingTime) {
  // Whole minutes only: 59 seconds count as none, and 86399, one second short of a day, gives 23
  // hours and 59 minutes. 2509230 is 29 days (2505600) and 3630 seconds, that is 1 hour, no
  // minutes and 30 seconds dropped.
  const std::pair<int64_t, ArenaVillage::Countdown> cases[] = {
    { 90061, { 1, 1, 1 } }, { 86399, { 0, 23, 59 } }, { 59, { 0, 0, 0 } }, { 2509230, { 29, 1, 0 } }
  };
  for (const auto& [t, want] : cases) {
    SCOPED_TRACE(t);
    const auto got = ArenaVillage::countdown(t);
    EXPECT_EQ(std::vector<int64_t>({ got.days, got.hours, got.minutes }),
              std::vector<int64_t>({ want.days, want.hours, want.minutes }));
  }
}

TEST_F(ArenaVillageTest, TheCountdownTicksEveryTenSecondsInTheSharedSeasonRecord) {
  build();
  EXPECT_EQ(argsOf("getStatus"), Value::array({ 70001, "session-1" }));
  EXPECT_EQ(std::vector<std::string>(
                { text("arenaSeasonEnd.daysTxt"), text("arenaSeasonEnd.hoursTxt"), text("arenaSeasonEnd.minutesTxt") }),
            std::vector<std::string>({ "1", "1", "1" }));
  EXPECT_EQ(text("arenaSeasonEnd.seasonTxt"), "7");
  // The first tick comes with the status. It draws the time and then takes 10 seconds off the
  // record, so the texts above still show 1 minute although 90051 seconds would show 0.
  EXPECT_EQ(platform::toNumber(Character::shadow_war_season["season"]["time"]), 90051);
  // With the 60 ms already run inside reply this stays just under ten seconds, and the next 200 ms
  // pass the mark.
  step(9900);
  EXPECT_EQ(platform::toNumber(Character::shadow_war_season["season"]["time"]), 90051) << "no tick before 10 s";
  step(200);
  EXPECT_EQ(platform::toNumber(Character::shadow_war_season["season"]["time"]), 90041);
  EXPECT_FALSE(villageShown()) << "the village and the HUD are hidden once the status came";
  home->destroy();
  // Long enough for two more ticks, had the timer outlived its home.
  step(20000);
  EXPECT_EQ(platform::toNumber(Character::shadow_war_season["season"]["time"]), 90041) << "a closed home ticks no more";
}

TEST_F(ArenaVillageTest, AnAbsentOrSpentSeasonTimeStopsTheCountdown) {
  // The time key is missing here, while the second half of the test has a time that has run out.
  // Only the latter ends the season and blocks the battle button.
  Character::shadow_war_season = season(nullptr);
  build();
  EXPECT_EQ(text("arenaSeasonEnd.daysTxt"), "--") << "the art's own text stays";
  EXPECT_FALSE(home->tickPending());
  press("btn_battle");
  EXPECT_TRUE(waiting("getEnemies")) << "no time is no season end";

  Character::shadow_war_season = season(-5);
  build();
  EXPECT_EQ(text("arenaSeasonEnd.daysTxt") + text("arenaSeasonEnd.hoursTxt") + text("arenaSeasonEnd.minutesTxt"),
            "000");
  // The negative time is raised to 0 in the shared record as well, not only in the texts.
  EXPECT_EQ(Character::shadow_war_season["season"]["time"], 0);
  EXPECT_FALSE(home->tickPending());
  // Counted before the press, to show that an ended season is answered with a notice and sends no
  // request.
  const size_t asked = callsOf(VILLAGE_SW);
  press("btn_battle");
  EXPECT_EQ(callsOf(VILLAGE_SW), asked);
  EXPECT_EQ(LAST_OF(notices()), ArenaVillage::SEASON_ENDED);
}

TEST_F(ArenaVillageTest, TheSeasonCardPlaysToItsLastFrameAndFillsThere) {
  Value answer = status({ 3, 0 }, true);
  // The key is taken out so that the card has to fill in a value of its own.
  answer.erase("trophy");
  build(answer);
  EXPECT_TRUE(visible("cardMC"));
  // The card's texts are filled on its last frame, so the movie needs time to play there before
  // they can be read.
  step(3000);
  EXPECT_EQ(frame("cardMC"), ArenaVillage::CARD_FRAME);
  EXPECT_EQ(text("cardMC.seasonTxt"), "Shadow War Season 7");
  EXPECT_EQ(text("cardMC.trophyTxt"), "0") << "a status without trophies shows 0";
  EXPECT_EQ(text("cardMC.nicknameTxt"), "[70001] Kaito");
  EXPECT_EQ(text("cardMC.squadTxt"), "You are assigned to Assault Squad");
  // Rank 3 of the status, on an icon whose frames count from 1.
  EXPECT_EQ(frame("cardMC.leagueIcon"), 4);
  press("cardMC.confirmBtn");
  EXPECT_FALSE(visible("cardMC"));
  // Confirming winds the card back to its first frame as well as hiding it.
  EXPECT_EQ(frame("cardMC"), 1);

  build(status());
  step(3000);
  EXPECT_FALSE(visible("cardMC")) << "no card without show_profile";
}

TEST_F(ArenaVillageTest, TheEnemyPopupOpensOnTheRememberedPageBounded) {
  struct Case {
    Value stored;
    int enemies;
    const char* page;
    bool prev, next;
  };
  // The remembered page is held between 1 and the number of opponents: 5 of 3 opens on 3, and 0 or
  // a word opens on 1. With a single opponent both arrows are hidden, whatever page was stored.
  const Case cases[] = {
    { 5, 3, "3/3", true, false }, { nullptr, 3, "1/3", false, true },      { 2, 3, "2/3", true, true },
    { 0, 3, "1/3", false, true }, { "not a page", 3, "1/3", false, true }, { 4, 1, "1/1", false, false }
  };
  build();
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::toString(c.stored) + " of " + std::to_string(c.enemies));
    // A null case means that nothing was ever stored, so the key is removed instead of being
    // written as null.
    if (c.stored.is_null())
      store->remove("tolven_hart", "sw_slot_70001");
    else
      store->set("tolven_hart", "sw_slot_70001", c.stored);
    Value list = Value::array();
    for (int i = 0; i < c.enemies; ++i) list.push_back(enemy(80003 + i, 3));
    openEnemies(enemies(list));
    EXPECT_EQ(text("battleMC.txt_page"), c.page);
    EXPECT_EQ(visible("battleMC.btn_prev"), c.prev);
    EXPECT_EQ(visible("battleMC.btn_next"), c.next);
    // One home serves all the cases, so the popup is closed before the next list is asked for.
    press("battleMC.btn_close");
  }
}

TEST_F(ArenaVillageTest, ArrowsPageWriteThePageAndHideAtTheEnds) {
  build();
  openEnemies();
  EXPECT_FALSE(visible("battleMC.btn_prev"));
  press("battleMC.btn_next");
  EXPECT_EQ(text("battleMC.txt_page"), "2/3");
  // Each arrow press writes the new page to the store at once, without waiting for the popup to
  // close.
  EXPECT_EQ(slot(), "2");
  press("battleMC.btn_next");
  EXPECT_EQ(text("battleMC.txt_page"), "3/3");
  EXPECT_EQ(slot(), "3");
  // On the last page the next arrow is hidden: a click at its place pages nothing.
  EXPECT_FALSE(visible("battleMC.btn_next"));
  EXPECT_TRUE(clickOnStageMissing(*at("battleMC.btn_next")));
  EXPECT_EQ(text("battleMC.txt_page"), "3/3");
  press("battleMC.btn_prev");
  EXPECT_EQ(home->currentPageEnemy(), 2);
  // All three opponents have been shown by now. The composers are made as their pages come up and
  // kept, so the count must not grow when a page is seen again.
  EXPECT_EQ(home->outfitCount(), 3u) << "one composer per opponent";
  press("battleMC.btn_next");
  EXPECT_EQ(home->outfitCount(), 3u) << "paging back reuses it";
  press("battleMC.btn_close");
  // The page in memory starts over while the stored one stays at 3, and the next opening goes by
  // the stored one.
  EXPECT_EQ(home->currentPageEnemy(), 1);
  EXPECT_EQ(slot(), "3") << "the close leaves the stored page";
}

TEST_F(ArenaVillageTest, AnOpponentWithoutSkillsShowsNoneOfThePreviousOnes) {
  build();
  openEnemies();
  EXPECT_EQ(skillSlots(), std::vector<int>({ 0, 1, 2 }));
  press("battleMC.btn_next");
  EXPECT_EQ(skillSlots(), std::vector<int>()) << "the second opponent sends no skill list";
  press("battleMC.btn_next");
  EXPECT_EQ(skillSlots(), std::vector<int>({ 0, 1, 2 }));
}

// The leading squad decides the text. If it is the player's own, its debuff applies, even against
// an opponent of the same squad. If it is the opponent's, its buff applies. If neither leads, or
// the leader has no catalogue row, there is no effect.
TEST_F(ArenaVillageTest, TheBattlefieldTextAndTheBattleDataFollowTheFirstSquad) {
  // The player is in squad 0; the opponent's squad and the standing order vary.
  struct Case {
    std::vector<int> squads;
    int enemySquad;
    const char* text;
    Value ranks;
  };
  // The ranks are the places of the player's and the opponent's squads, counted from 1. In the
  // order 1, 3, 0 the player's squad 0 is third and squad 3 second, giving 3 and 2. A squad that
  // is not in the order has rank 0.
  const Case cases[] = {
    { { 0, 3, 1 }, 3, "Applied Effect:  Iron Burden\nThe leader is slowed.", Value::array({ 1, 2 }) },
    { { 3, 0, 1 }, 3, "Applied Effect:  Shade Banner\nAttackers dodge more.", Value::array({ 2, 1 }) },
    { { 0, 3 }, 0, "Applied Effect:  Iron Burden\nThe leader is slowed.", Value::array({ 1, 1 }) },
    { { 1, 3, 0 }, 3, "No Applied Effect.", Value::array({ 3, 2 }) },
    { { 1, 2 }, 4, "No Applied Effect.", Value::array({ 0, 0 }) },
    { { 2, 0 }, 2, "No Applied Effect.", Value::array({ 2, 1 }) },  // the medic squad has no catalogue row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text("battleMC.txt_battlefield_situation"));
    build(status(c.squads));
    openEnemies(enemies(Value::array({ enemy(80003, c.enemySquad) })));
    EXPECT_EQ(text("battleMC.txt_battlefield_situation"), c.text);
    press("battleMC.btn_fight");
    EXPECT_EQ(argsOf("startBattle"), Value::array({ 70001, "session-1", 80003 }));
    ASSERT_TRUE(reply("startBattle", { { "status", 1 }, { "id", "code-1" } }));
    EXPECT_TRUE(Character::is_squad_war);
    EXPECT_EQ(Character::battle_code, "code-1");
    EXPECT_EQ(Character::shadow_war_battle_data["ranks"], c.ranks);
    EXPECT_EQ(Character::shadow_war_battle_data["player"], 0);
    EXPECT_EQ(Character::shadow_war_battle_data["enemy"], c.enemySquad);
    // The squad that leads the standing, whether or not either fighter belongs to it.
    EXPECT_EQ(Character::shadow_war_battle_data["rank_1"], FIRST_OF(c.squads));
    EXPECT_TRUE(home->destroyed()) << "the battle takes the stage";
    EXPECT_FALSE(villageShown()) << "the battle start does not bring the village back";
    ASSERT_TRUE(BattleManager::BATTLE_VARS);
    EXPECT_EQ(BattleManager::BATTLE_VARS->BATTLE_MODE, "SHADOWWAR");
    EXPECT_EQ(BattleManager::getPlayerTeam(), (std::vector<std::string> { "char_70001" }));
    EXPECT_EQ(BattleManager::getEnemyTeam(), (std::vector<std::string> { "char_80003" }));
    // Either of the game data's two backgrounds may be chosen, so the test asks only that it is
    // one of the home's list.
    EXPECT_NE(
        std::find(home->missionIds().begin(), home->missionIds().end(), BattleManager::BATTLE_VARS->BATTLE_BACKGROUND),
        home->missionIds().end())
        << "the background is one of the game data's";
    // The started battle is taken down before the next round builds a new home. The flag is
    // cleared too, or the next round's check of it would pass on the value left by this one.
    if (shell->combat)
      if (auto b = std::dynamic_pointer_cast<Destroyable>(shell->combat)) b->destroy();
    shell->combat = nullptr;
    home = nullptr;
    Character::is_squad_war = false;
  }
}

TEST_F(ArenaVillageTest, ARefusedStartKeepsTheHomeAndSetsNothing) {
  build();
  openEnemies();
  store->remove("tolven_hart", "sw_slot_70001");
  press("battleMC.btn_next");
  // Removed a second time, because the arrow has just written the page. What the store holds after
  // the next press can then only come from the battle request.
  store->remove("tolven_hart", "sw_slot_70001");
  press("battleMC.btn_fight");
  EXPECT_EQ(slot(), "2") << "a battle request writes the page";
  // Page 2 shows the second opponent, so the request must carry that one's id.
  EXPECT_EQ(ITEM_OF(argsOf("startBattle"), 2), 80004);
  ASSERT_TRUE(reply("startBattle", { { "status", 2 }, { "result", "You do not have enough energy." } }));
  EXPECT_EQ(LAST_OF(notices()), "You do not have enough energy.");
  EXPECT_FALSE(home->destroyed());
  EXPECT_TRUE(visible("battleMC"));
  EXPECT_FALSE(Character::is_squad_war);
  EXPECT_EQ(Character::battle_code, "");
}

TEST_F(ArenaVillageTest, TheRefreshTakesFortyTokensAndReopensOnTheRememberedPage) {
  // The player starts with 250 tokens, and the refresh costs 40, which leaves 210.
  build();
  openEnemies();
  press("battleMC.btn_next");
  press("battleMC.btn_change_enemy");
  confirm();
  // The accepted refresh brings no opponents itself. The home takes the tokens and then asks for
  // the list with a new getEnemies, which has to be answered separately.
  ASSERT_TRUE(reply("refreshEnemies", { { "status", 1 }, { "result", "New enemies found!" } }));
  EXPECT_EQ(Character::account_tokens.get(), 210);
  EXPECT_EQ(LAST_OF(toasts()), "New enemies found!");
  ASSERT_TRUE(reply("getEnemies", enemies(Value::array({ enemy(80006, 1), enemy(80007, 2), enemy(80008, 3) }))));
  EXPECT_EQ(text("battleMC.txt_page"), "2/3");
  // Page 2 of the new list is its second entry, which shows that the remembered page is applied to
  // the new opponents.
  EXPECT_EQ(ITEM_OF(home->enemies(), 1).id, 80007);

  press("battleMC.btn_change_enemy");
  confirm();
  ASSERT_TRUE(reply("refreshEnemies", { { "status", 2 }, { "result", "" } }));
  EXPECT_EQ(LAST_OF(notices()), "Unknown Error");
  EXPECT_EQ(Character::account_tokens.get(), 210) << "a refusal costs nothing";
}

// The energy must be read from the reply before any tokens are taken: a reply without a usable
// figure leaves both as they were. A good one costs 50, from 250 down to 200, and sets text and
// bar together.
TEST_F(ArenaVillageTest, TheRefillSetsTheEnergyTheReplySends) {
  build();
  openEnemies();
  EXPECT_EQ(text("battleMC.txt_stamina"), "60/100");
  // The bar's scale is the energy over its full 100, so 60 gives 0.6.
  EXPECT_DOUBLE_EQ(at("battleMC.bar_stamina")->scaleX(), 0.6);
  press("battleMC.btn_restore");
  confirm();
  ASSERT_TRUE(reply("refillEnergy", { { "status", 1 }, { "energy", "not a figure" } }));
  EXPECT_EQ(text("battleMC.txt_stamina"), "60/100") << "a reply whose energy does not stand changes nothing";
  EXPECT_EQ(Character::account_tokens.get(), 250);
  ASSERT_EQ(notices().size(), 1u) << "and says so";
  closeNotice();
  press("battleMC.btn_restore");
  confirm();
  ASSERT_TRUE(reply("refillEnergy", { { "status", 1 }, { "energy", 100 } }));
  EXPECT_EQ(text("battleMC.txt_stamina"), "100/100");
  EXPECT_DOUBLE_EQ(at("battleMC.bar_stamina")->scaleX(), 1.0);
  EXPECT_EQ(Character::account_tokens.get(), 200);
  EXPECT_EQ(LAST_OF(toasts()), "Energy refilled");
}

TEST_F(ArenaVillageTest, AnEmptyEnemyListGivesANoticeInsteadOfThePopup) {
  build();
  openEnemies(enemies(Value::array()));
  EXPECT_FALSE(visible("battleMC"));
  EXPECT_EQ(LAST_OF(notices()), ArenaVillage::NO_ENEMIES);
}

// A refusal closes the home and brings the village back. A reply that breaks the expected form is
// a different case: no status is kept, the shared squad record stays empty and the notice names
// the field at fault.
TEST_F(ArenaVillageTest, StatusRepliesTheHomeCannotUse) {
  build({ { "status", 2 }, { "result", "Shadow War is closed." } });
  EXPECT_EQ(LAST_OF(notices()), "Shadow War is closed.");
  EXPECT_TRUE(home->destroyed());
  EXPECT_TRUE(villageShown());

  Value bad = status();
  bad["squad"] = 9;
  build(bad);
  EXPECT_FALSE(home->status()) << "a squad outside 0..4 is refused";
  EXPECT_TRUE(Character::squad_data.is_null());
  EXPECT_NE(LAST_OF(notices()).find("squad"), std::string::npos);
}

TEST_F(ArenaVillageTest, TheSquadPanelPagesEightPlayersAndKeepsNoStaleStanding) {
  build(status({ 3, 0, 1 }));
  // Squad 0 stands second in the order 3, 0, 1. The name, place and effects are already shown
  // before the player list has been answered.
  press("btn_AssaultSquad");
  EXPECT_EQ(text("leaderboardMC.txt_squad_name"), "Assault Squad");
  EXPECT_EQ(text("leaderboardMC.rankMc.numberTxt"), "2");
  EXPECT_EQ(text("leaderboardMC.txt_battlefield_desc"),
            "Debuff  Iron Burden\nThe leader is slowed.\n\nBuff  Iron Banner\nAttackers hit harder.");
  EXPECT_EQ(argsOf("squadLeaderboard"), Value::array({ 70001, "session-1", 0 }));
  Value players = Value::array();
  // At eight players a page, 17 fill two pages and leave one row on the third, whose place is 2 *
  // 8 + 1 = 17.
  for (int i = 0; i < 17; ++i)
    players.push_back(
        { { "id", 80001 + i }, { "name", "P" + std::to_string(i + 1) }, { "trophy", 900 - i }, { "rank", 2 } });
  ASSERT_TRUE(reply("squadLeaderboard", { { "status", 1 }, { "players", players } }));
  EXPECT_EQ(text("leaderboardMC.txt_page"), "1/3");
  press("leaderboardMC.btn_next");
  press("leaderboardMC.btn_next");
  EXPECT_EQ(text("leaderboardMC.txt_page"), "3/3");
  EXPECT_EQ(text("leaderboardMC.rankInfoMc_0.txt_rank"), "17");
  EXPECT_TRUE(visible("leaderboardMC.rankInfoMc_0"));
  EXPECT_FALSE(visible("leaderboardMC.rankInfoMc_1"));
  press("leaderboardMC.btn_close");
  // Closing puts the panel back on page 1, so the next squad does not open on a page left by this
  // one.
  EXPECT_EQ(home->currentPageLeaderboard(), 1);

  // The medic squad is not in the standing order and has no catalogue row.
  press("btn_MedicGuardSquad");
  EXPECT_EQ(text("leaderboardMC.txt_squad_name"), "Medic Guard");
  // A dash stands for a squad without a place. The same panel showed another squad just before, so
  // old values would be seen here.
  EXPECT_EQ(text("leaderboardMC.rankMc.numberTxt"), "-") << "not the assault squad's 2";
  EXPECT_EQ(text("leaderboardMC.txt_battlefield_desc"), "");
  ASSERT_TRUE(reply("squadLeaderboard", { { "status", 1 }, { "players", Value::array() } }));
  EXPECT_EQ(text("leaderboardMC.txt_page"), "1/0");
  for (int i = 0; i < 8; ++i) EXPECT_FALSE(visible("leaderboardMC.rankInfoMc_" + std::to_string(i)));
}

// Unlike a refused battle start, which leaves the home open with a notice, a refused squad board
// closes the whole home and tells the reason in a toast.
TEST_F(ArenaVillageTest, ARefusedSquadBoardClosesTheHome) {
  build();
  press("btn_HqGuardSquad");
  ASSERT_TRUE(reply("squadLeaderboard", { { "status", 2 }, { "result", "The board is being counted." } }));
  EXPECT_EQ(LAST_OF(toasts()), "The board is being counted.");
  EXPECT_TRUE(home->destroyed());
  EXPECT_TRUE(villageShown());
}

// Whether a hover tooltip of the icon hub sits on the slot or one of its parts.
bool hovers(const std::shared_ptr<DisplayObject>& slot) {
  if (!slot) return false;
  if (slot->hasEventListener(platform::display::MouseEvent::MOUSE_OVER)) return true;
  // Anything that is not a container has no parts to look into, so the search ends there.
  auto* holder = dynamic_cast<DisplayObjectContainer*>(slot.get());
  if (!holder) return false;
  for (const auto& child : holder->children())
    if (hovers(child)) return true;
  return false;
}

// Two screens with icon tooltips are open at once. Closing the upper one must remove its own
// listeners and leave those of the home beneath it.
TEST_F(ArenaVillageTest, ClosingASideScreenLeavesTheHomesIconTooltips) {
  build();
  openEnemies();
  const auto slot = at("battleMC.iconMc0");
  ASSERT_TRUE(hovers(slot)) << "the skill icon has its tooltip";
  auto presets = open<ArenaPreset>("ArenaPreset");
  ASSERT_TRUE(presets);
  presets->destroy();
  // Gives work that runs only after the close a chance to happen before the tooltip is checked
  // again.
  step(100);
  EXPECT_TRUE(hovers(slot)) << "the preset screen took only its own tooltips";
  EXPECT_FALSE(home->destroyed());
}

TEST_F(ArenaVillageTest, TheCloseButtonBringsTheVillageBackAndReleasesTheMovie) {
  build();
  openEnemies();
  // Held from before the close, so that its parent can be checked once the home has let go of it.
  auto art = home->art();
  // The enemy popup lies over the home's close button: the player closes the popup first.
  EXPECT_TRUE(clickOnStageMissing(*at("btn_close")));
  EXPECT_FALSE(home->destroyed());
  press("battleMC.btn_close");
  press("btn_close");
  EXPECT_TRUE(home->destroyed());
  EXPECT_TRUE(villageShown());
  EXPECT_FALSE(art->parent()) << "the home takes its movie off the stage";
  // Closing also drops the composers made for the opponents and stops the countdown, so nothing of
  // the home runs on after it.
  EXPECT_EQ(home->outfitCount(), 0u);
  EXPECT_FALSE(home->tickPending());
}

}  // namespace
}  // namespace dw::test
