/*
 * Exercises the player's record, which is held in static fields of Character: reading figures from
 * text, name lookups, balances, battle set-up, server clock and start values. Since every test
 * writes to the same fields, the fixture resets them before and after each case. The tests mostly
 * write values that differ from the start values, call one method and then read the fields back,
 * both those that should change and those that should not. Assigning to a balance also redraws a
 * HUD if one is registered, which the counting HUD makes visible.
 */
#include <gtest/gtest.h>

#include <memory>

#include "CharacterFixture.h"
#include "Storage/Character.h"
#include "com/net/Deployment.h"
#include "support/ListReads.h"

namespace dw {
namespace {

using CharacterRecord = test::CharacterTest;
using test::CountingHud;

// The record keeps several figures as text, and intOf is how they become numbers; text that is no
// number reads as 0 and raises no error.
TEST_F(CharacterRecord, DecimalTextFiguresReadAsWholeNumbers) {
  struct Case {
    const char* text;
    int32_t value;
  };
  // The whole text must be a number, so "12abc" gives 0 and not 12, though spaces around it are
  // allowed. Fractions are cut towards zero: -3.7 gives -3. Too large a value wraps at 32 bits:
  // 99999999999 less 23 times 4294967296 is 1215752191.
  const Case cases[] = { { "", 0 },    { "abc", 0 }, { "12abc", 0 }, { "42", 42 },
                         { " 7 ", 7 }, { "2.9", 2 }, { "-3.7", -3 }, { "99999999999", 1215752191 } };
  for (const auto& c : cases) EXPECT_EQ(Character::intOf(c.text), c.value) << c.text;
  // The way back to text writes a whole number without a decimal point, so that 1500 does not
  // become "1500.0".
  EXPECT_EQ(Character::textOf(1500), "1500");
  EXPECT_EQ(Character::textOf(2.5), "2.5");
}

TEST_F(CharacterRecord, PricesAndNames) {
  // Only type 0 uses the first price. Any other value tried here, the negative one included, gives
  // index 1, so the result stays within a pair of prices.
  const std::pair<int32_t, int32_t> prices[] = { { 0, 0 }, { 1, 1 }, { 99, 1 }, { -1, 1 } };
  for (auto [type, index] : prices) {
    Character::account_type = type;
    EXPECT_EQ(Character::priceIndex(), index) << type;
  }
  EXPECT_EQ(Character::getSquadName(0), "assault");
  EXPECT_EQ(Character::getSquadName(4), "hq");
  // Valid squads are 0 to 4. An index on either side of the range gives the fallback name instead
  // of reading outside the list.
  EXPECT_EQ(Character::getSquadName(5), "No Squad");
  EXPECT_EQ(Character::getSquadName(-1), "No Squad");
  EXPECT_EQ(Character::getSquadFullName(2), "Medic Squad");
  EXPECT_EQ(Character::getSquadFullName(9), "No Squad");
  // The reverse lookup takes the short name, not the full one, and answers -1 when nothing
  // matches, so the result must be checked before it is used as an index.
  EXPECT_EQ(Character::getSquadId("kage"), 3);
  EXPECT_EQ(Character::getSquadId("HQ"), -1);  // names are case-sensitive
  EXPECT_EQ(Character::getLeagueFullName(0), "Genin");
  EXPECT_EQ(Character::getLeagueFullName(7), "Legend");
  // Leagues run from 0 to 7, and 8 is the first index past the end.
  EXPECT_EQ(Character::getLeagueFullName(8), "No League");
  EXPECT_EQ(ITEM_OF(Character::RANK_NAMES, 9), "Senior Ninja Tutor");
}

// A cosmetic part is shown only if two things hold: cosmetics are switched on, and that part's own
// text is not empty. Otherwise the real equipment shows, part by part.
TEST_F(CharacterRecord, CosmeticLookReplacesOnlyWhatItNames) {
  Character::character_set = "set_1_0";
  Character::character_weapon = "wpn_1";
  Character::character_color_hair = "1|2";
  Character::cosmetic_weapon = "wpn_9";
  Character::cosmetic_hair_color = "5|6";
  EXPECT_EQ(Character::displayWeapon(), "wpn_1");  // cosmetics off
  Character::cosmetic_active = true;
  EXPECT_EQ(Character::displayWeapon(), "wpn_9");
  EXPECT_EQ(Character::displaySet(), "set_1_0");  // cosmetic_set is ""
  EXPECT_EQ(Character::displayHairColor(), "5|6");
}

TEST_F(CharacterRecord, BalanceSettersRedrawARegisteredHudOnly) {
  Character::account_tokens = 50;  // no HUD: only stored
  EXPECT_EQ(Character::account_tokens, 50);

  // This local pointer is what keeps the HUD alive. Registering it with the record does not, which
  // is why releasing it further down destroys it.
  auto hud = std::make_shared<CountingHud>();
  Character::hud = hud;
  Character::account_tokens = 70;
  Character::character_gold = "300";
  // One redraw for each of the two assignments, and none for the token value stored before the HUD
  // was registered. Balances refresh the basic data and leave the frame alone.
  EXPECT_EQ(hud->basic, 2);
  EXPECT_EQ(hud->frame, 0);
  EXPECT_EQ(Character::character_gold.get(), "300");

  hud.reset();  // a destroyed HUD is not reached
  Character::account_tokens = 1;
  EXPECT_EQ(Character::account_tokens, 1);
}

TEST_F(CharacterRecord, SpendRecruitsKeepsOnlyPlayerAlliesWhenAsked) {
  // Only ids that start with "char_" are player allies. The list also has an NPC and an empty
  // entry, and both must go even while recruits are kept; the order of the rest stays.
  Character::character_recruit_ids = { "char_12", "npc_3", "", "char_40" };
  Character::keep_recruits = true;
  Character::spendRecruits();
  EXPECT_EQ(Character::character_recruit_ids, (std::vector<std::string> { "char_12", "char_40" }));
  // Without the switch the whole list is emptied, players included.
  Character::keep_recruits = false;
  Character::spendRecruits();
  EXPECT_TRUE(Character::character_recruit_ids.empty());
}

// The mode and event flags that the battle set-up reset clears.
std::vector<bool*> clearedFlags() {
  using C = Character;
  // Pointers to the static fields let one list serve both to set the flags and to check them. A
  // flag that resetBattleInfo clears is covered by the tests only if it is entered here; those it
  // keeps, such as is_hard_mode, must stay out.
  return { &C::auto_cfg_server,
           &C::is_clan_war,
           &C::is_squad_war,
           &C::is_hunting_house,
           &C::is_crew_war,
           &C::is_eudemon_garden,
           &C::is_friend_berantem,
           &C::teammate_controllable,
           &C::is_jounin_stage_5_1,
           &C::is_jounin_stage_5_2,
           &C::is_jounin_stage_5_2_set,
           &C::is_jounin_stage_4,
           &C::is_christmas_event,
           &C::is_valentine_event,
           &C::is_valentine_special_event,
           &C::is_hanami_event,
           &C::is_fortune_event,
           &C::is_ramadhan_event,
           &C::is_easter_event,
           &C::is_circus_event,
           &C::is_summer_event,
           &C::is_summer_event_2025,
           &C::is_summer_special_event,
           &C::is_independence_event,
           &C::is_halloween_event,
           &C::is_thanksgiving_event,
           &C::is_thanksgiving_special_event,
           &C::is_cny_event,
           &C::is_anniversary_event,
           &C::is_anniversary_spenemy_event,
           &C::is_salus_event,
           &C::is_monster_hunter_event,
           &C::is_delivery_event,
           &C::is_poseidon_event,
           &C::is_confronting_death_event,
           &C::is_world_master_games_event,
           &C::is_yinyang_event,
           &C::is_kyunoki_event,
           &C::is_batarizord_event,
           &C::is_worldcup_event };
}

// Gives each field a value that the reset would visibly change, since a field still at its start
// value would pass whether or not the reset touched it.
TEST_F(CharacterRecord, ResetBattleInfoClearsTheBattleSetUpAndNothingElse) {
  // Everything that resetBattleInfo clears...
  for (bool* flag : clearedFlags()) *flag = true;
  Character::clan_id = 77;
  Character::hunting_zone = 3;
  Character::clan_name = "Leaf";
  Character::ext_event_panel = std::array<std::string, 2> { "EventPanel", "event_movie" };
  Character::stage_mode = "fire";
  Character::hunting_house_boss_id = "ene_5";
  Character::ext_event_service = "SomeEvent";
  Character::christmas_boss_id = "ene_9";
  Character::battle_code = "abc";
  Character::hunting_house_boss_num = 2;
  Character::christmas_boss_num = 4;
  Character::temp_recruit_ids = { "npc_1" };
  // ...and what it keeps.
  Character::clan_banner = "logo_3";
  // The start value is true, so false is what shows that the reset leaves this field alone.
  Character::clan_show_logo = false;
  Character::mission_id = "msn_4";
  Character::mission_level = 30;
  // Kept here only because no shell is passed to the reset. The next test passes one, and the same
  // field then goes to 0.
  Character::stage_grade_s_mission = 2;
  Character::is_kojima_tower = true;
  Character::is_kojima_tower_return = true;
  Character::kojima_floor = 8;
  Character::eudemon_boss_num = 1;
  Character::is_hard_mode = true;
  Character::auto_cfg = { { "order", { "skill_1" } } };
  Character::character_recruit_ids = { "char_5" };
  Character::clan_season_number = 12;

  Character::resetBattleInfo();

  for (bool* flag : clearedFlags()) EXPECT_FALSE(*flag);
  EXPECT_EQ(Character::clan_id, 0);
  EXPECT_EQ(Character::hunting_zone, 0);
  // These two are optionals and end with no value at all, which is different from an empty text;
  // the plain strings checked below do end as "".
  EXPECT_FALSE(Character::clan_name.has_value());
  EXPECT_FALSE(Character::ext_event_panel.has_value());
  for (const std::string* text :
       { &Character::stage_mode, &Character::hunting_house_boss_id, &Character::ext_event_service,
         &Character::christmas_boss_id, &Character::battle_code })
    EXPECT_EQ(*text, "");
  // The cleared state of a boss number is -1, not 0, so code that tests for "none" must not
  // compare with 0.
  EXPECT_EQ(Character::hunting_house_boss_num, -1);
  EXPECT_EQ(Character::christmas_boss_num, -1);
  EXPECT_TRUE(Character::temp_recruit_ids.empty());

  EXPECT_EQ(Character::clan_banner, "logo_3");
  EXPECT_FALSE(Character::clan_show_logo);
  EXPECT_EQ(Character::mission_id, "msn_4");
  EXPECT_EQ(Character::mission_level, 30);
  EXPECT_EQ(Character::stage_grade_s_mission, 2);
  EXPECT_TRUE(Character::is_kojima_tower && Character::is_kojima_tower_return && Character::is_hard_mode);
  EXPECT_EQ(Character::kojima_floor, 8);
  EXPECT_EQ(Character::eudemon_boss_num, 1);
  // Looks inside the configuration, so that emptying the list while keeping its key would be
  // noticed too.
  EXPECT_EQ(ITEM_OF(Character::auto_cfg["order"], 0), "skill_1");
  EXPECT_EQ(Character::character_recruit_ids, (std::vector<std::string> { "char_5" }));
  EXPECT_EQ(Character::clan_season_number, 12);
}

// With a shell passed in, the reset clears the record's battle fields as before and also the exam
// state held by the shell, along with the grade-S stage.
TEST_F(CharacterRecord, ResetBattleInfoClearsTheShellsExamFlagsWhenGiven) {
  ShellBattleFlags shell;
  ShellBattleFlags& s = shell;
  // The list points into the local shell object and is used before and after the reset, so the
  // reset has to change that same object and not a copy.
  const std::vector<bool*> examFlags { &s.is_jounin_exam_stage2,
                                       &s.is_jounin_exam_stage3,
                                       &s.is_jounin_exam_stage4,
                                       &s.is_jounin_exam_stage5,
                                       &s.is_special_jounin_exam_s1c2,
                                       &s.is_special_jounin_exam_s2c2,
                                       &s.is_special_jounin_exam_s3c2,
                                       &s.is_special_jounin_exam_s4c2,
                                       &s.is_special_jounin_exam_s5c2,
                                       &s.is_special_jounin_exam_s6c1,
                                       &s.is_special_jounin_exam_s6c2,
                                       &s.is_special_jounin_exam_s6c3,
                                       &s.is_ninja_tutor_exam_s1c2,
                                       &s.is_ninja_tutor_exam_s2c2,
                                       &s.is_ninja_tutor_exam_s3c2,
                                       &s.is_ninja_tutor_exam_s4c2,
                                       &s.is_ninja_tutor_exam_s5c2,
                                       &s.is_ninja_tutor_exam_s6c1,
                                       &s.is_ninja_tutor_exam_s6c2,
                                       &s.is_exam_stage2,
                                       &s.is_exam_stage3,
                                       &s.is_exam_stage4,
                                       &s.is_exam_stage5,
                                       &s.is_grade_s_stage_4,
                                       &s.is_grade_s_stage_5,
                                       &s.is_special_jounin_exam_s1c1,
                                       &s.is_special_jounin_exam_s2c1,
                                       &s.is_special_jounin_exam_s3c1,
                                       &s.is_special_jounin_exam_s4c1,
                                       &s.is_special_jounin_exam_s5c1,
                                       &s.is_ninja_tutor_exam_s1c1,
                                       &s.is_ninja_tutor_exam_s2c1,
                                       &s.is_ninja_tutor_exam_s3c1,
                                       &s.is_ninja_tutor_exam_s4c1,
                                       &s.is_ninja_tutor_exam_s5c1 };
  for (bool* flag : examFlags) *flag = true;
  shell.exam_enemy = "ene_100";
  shell.stage3_battle = 2;
  shell.remainingStatus = { { { "hp", 10 } } };
  Character::battle_code = "x";
  Character::stage_grade_s_mission = 2;

  Character::resetBattleInfo(&shell);

  EXPECT_EQ(Character::battle_code, "");
  EXPECT_EQ(Character::stage_grade_s_mission, 0) << "the grade-S run ends with the battle set-up";
  for (bool* flag : examFlags) EXPECT_FALSE(*flag);
  // The enemy is a Value that can hold text or other data; cleared means null here, not "".
  EXPECT_TRUE(shell.exam_enemy.is_null());
  EXPECT_EQ(shell.stage3_battle, 0);
  EXPECT_TRUE(shell.remainingStatus.empty());
}

TEST_F(CharacterRecord, ServerClock) {
  // After a reset no server time is known. Callers are expected to ask this before they rely on
  // the clock.
  EXPECT_FALSE(Character::hasServerClock());
  // The units differ: server_time and the UTC offset are in seconds, while server_time_at and the
  // argument of serverClockMs are in milliseconds on the local clock. Here 7500 - 5000 is 2.5 s
  // since the reply, so the result is 1700003602.5 s, times 1000.
  Character::server_time = 1700000000;
  Character::server_time_at = 5000;
  Character::server_utc_offset = 3600;
  ASSERT_TRUE(Character::hasServerClock());
  // 2.5 s after the reply, one hour ahead of UTC.
  EXPECT_DOUBLE_EQ(Character::serverClockMs(7500), (1700000000.0 + 2.5 + 3600) * 1000);
}

TEST_F(CharacterRecord, AttributesAndEquippedSkills) {
  Character::character_lvl = "20";
  Character::atrrib_lightning = 20;
  Character::atrrib_water = 7;
  // The skill type is passed as text: "3" reads lightning and "5" water. A type with no attribute,
  // such as "0", gives 0.
  EXPECT_EQ(Character::getSkillAttributes("3"), 20);
  EXPECT_EQ(Character::getSkillAttributes("5"), 7);
  EXPECT_EQ(Character::getSkillAttributes("0"), 0);
  // At level 20, lightning with 20 only equals the level and is still allowed. The 27 points that
  // lightning and water make together do not count as too many either, so the sum is not what is
  // held against the level.
  EXPECT_FALSE(Character::isAttributesExcedingLevel());
  // One point above the level is enough to turn the answer.
  Character::atrrib_free = 21;
  EXPECT_TRUE(Character::isAttributesExcedingLevel());

  // Without an argument the method splits the record's own text; with one it splits that text
  // instead.
  Character::character_equipped_skills = "skill_1,skill_7";
  EXPECT_EQ(Character::getEquippedSkillsAsArray(), (std::vector<std::string> { "skill_1", "skill_7" }));
  // Empty text gives an empty list, not a list with one empty entry, so callers can loop over it
  // without a special case.
  EXPECT_TRUE(Character::getEquippedSkillsAsArray("").empty());
}

// Changes fields of different kinds, a text, a flag, a nested value and a balance, and then
// expects the values a new record has. The last three checks read fields that were not touched
// here, to pin their start values.
TEST_F(CharacterRecord, ResetRestoresStartValues) {
  Character::build_num = "x";
  Character::clan_show_logo = false;
  // Writes into the nested value in place, so the reset has to restore its content as well, not
  // just leave the object there.
  Character::encyclopedia_battle["multiplier"] = 4;
  Character::character_gold = "5";
  Character::reset();
  EXPECT_EQ(Character::build_num, "Beta");
  EXPECT_EQ(Character::client_version, "1.0.22");
  EXPECT_TRUE(Character::clan_show_logo);
  EXPECT_EQ(Character::encyclopedia_battle["multiplier"], 1);
  EXPECT_EQ(Character::encyclopedia_battle["background"], "mission_155");
  EXPECT_EQ(Character::character_gold.get(), "");
  EXPECT_EQ(Character::bulk_use_max, 1);
  EXPECT_EQ(Character::name_color, 0xEBCF34u);
  EXPECT_EQ(Character::kojima_floor, -1);
}

// The co-op host is worked out from the deployment's web address while the record is reset, so a
// later change of that address has no effect here until the next reset.
TEST_F(CharacterRecord, CoopEndpointIsTheWebHostName) {
  struct Case {
    const char* webHost;
    const char* pveHost;
  };
  const Case cases[] = { { "https://game.example:8443", "game.example" },
                         { "http://127.0.0.1", "127.0.0.1" },
                         { "https://[::1]:9000", "[::1]" },
                         { "", "" } };
  // The web host is not part of the player's record, so the fixture does not restore it; the test
  // saves it and puts it back at the end. The loop uses EXPECT so that a failed case does not skip
  // that step.
  const std::string before = Deployment::webHost();
  for (const auto& c : cases) {
    Deployment::setWebHost(c.webHost);
    // Must follow setWebHost, since this is the step that takes over the new address.
    Character::reset();
    EXPECT_EQ(Character::pveHost, c.pveHost) << c.webHost;
    // The co-op port is fixed and does not follow the one in the web address, 8443 and 9000
    // included.
    EXPECT_EQ(Character::pvePort, "6668");
  }
  Deployment::setWebHost(before);
}

}  // namespace
}  // namespace dw
