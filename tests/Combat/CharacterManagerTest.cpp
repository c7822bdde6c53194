/*
 * Checks what CharacterManager makes of a character record: its skill lists, talent levels, battle
 * info and class. Some tests build the manager straight from a Value, others let a unit in a
 * BattleScope create it and hand it the record. The static fields of Character are a second source
 * beside the record, used for the unit in slot 0 of the player team, so tests that set them clear
 * them again at their end.
 */
#include <gtest/gtest.h>

#include "Managers/StatManager.h"
#include "Storage/Character.h"
#include "UnitFixture.h"

namespace dw::test {
namespace {

using platform::Value;

// Skills may be one text, split at commas with the blanks around each entry dropped, or a ready
// array. A text of blanks or a missing key gives an empty list. Talents are read from
// character_inventory, the other two lists from character_sets.
TEST(CharacterManagerTest, RecordLists) {
  struct Case {
    Value sets;
    Value inventory;
    std::vector<std::string> skills, senjutsu, talents;
  } cases[] = {
    { { { "skills", "  skill_1 , skill_2,skill_3  " }, { "senjutsu_skills", "skill_3001" } },
      { { "char_talent_skills", "skill_1003:3,skill_1003:5" } },
      { "skill_1", "skill_2", "skill_3" },
      { "skill_3001" },
      { "skill_1003:3", "skill_1003:5" } },
    { { { "skills", "   " }, { "senjutsu_skills", "" } }, { { "char_talent_skills", "" } }, {}, { "" }, {} },
    { { { "skills", Value::array({ "a", "b" }) }, { "senjutsu_skills", "x,y" } },
      Value::object(),
      { "a", "b" },
      { "x", "y" },
      {} },
    { Value::object(), Value::object(), {}, {}, {} },
  };
  for (const auto& c : cases) {
    CharacterManager manager(Value { { "character_sets", c.sets }, { "character_inventory", c.inventory } });
    EXPECT_EQ(manager.getEquippedSkills(), c.skills) << c.sets.dump();
    EXPECT_EQ(manager.getEquippedSenjutsuSkills(), c.senjutsu) << c.sets.dump();
    EXPECT_EQ(manager.getTalentsSkills(), c.talents) << c.inventory.dump();
  }
  CharacterManager levels(
      Value { { "character_inventory", { { "char_talent_skills", "skill_1003:3,skill_1003:5,skill_9" } } } });
  // The talent list keeps both skill_1003 entries, but the level lookup gives one number per id,
  // so the 5 replaces the 3.
  EXPECT_EQ(levels.getTalentLevel("skill_1003"), 5) << "a later entry wins";
  EXPECT_TRUE(levels.hasTalentSkill("skill_9"));
  // An entry without a colon still counts as owned; its level reads as 0.
  EXPECT_EQ(levels.getTalentLevel("skill_9"), 0);
  EXPECT_EQ(levels.getElementType(1), 0);
  EXPECT_EQ(levels.getTalentType(4), "");
}

TEST(CharacterManagerTest, BattleInfoFromARecord) {
  const Value record {
    { "char_id", 42 },
    { "character_data",
      { { "character_id", 42 },
        { "character_name", "Rin" },
        { "character_level", 30 },
        { "character_rank", 3 },
        { "character_xp", 900 },
        { "character_class", "skill_4001" } } },
    { "character_sets",
      { { "weapon", "wpn_1" },
        { "back_item", "back_item_00" },
        { "accessory", "accessory_00" },
        { "clothing", "set_1_0" },
        { "hairstyle", "hair_1_0" },
        { "face", "face_1" },
        { "hair_color", "0|0" },
        { "skin_color", "1|1" },
        { "skills", "skill_1,skill_2" } } },
    { "character_points", { { "atrrib_water", 10 }, { "atrrib_wind", 10 } } },
    { "character_inventory", { { "char_talent_skills", "skill_1003:1" }, { "char_senjutsu_skills", "" } } },
  };
  // The second row is the player team's slot 0 with the exam flag on: it takes the trial class
  // skill_4003 and the static talent list. The third row has the same flag and slot but stands on
  // the enemy side, so it keeps the record's skill_4001 and skill_1003:1.
  struct Case {
    int32_t slot;
    const char* team;
    bool examFlag;
    Value wantClass;
    const char* talents;
  } cases[] = {
    { 1, "player", false, "skill_4001", "skill_1003:1" },
    { 0, "player", true, "skill_4003", "skill_1:1" },
    { 0, "enemy", true, "skill_4001", "skill_1003:1" },
  };
  for (const auto& c : cases) {
    BattleScope b;
    ShellBattleFlags flags;
    flags.is_special_jounin_exam_s4c2 = c.examFlag;
    b->shell = &flags;
    // Differs from the record's skill_1003:1 on purpose, so the check on getTalentSkillsString
    // shows which source was read.
    Character::character_talent_skills = "skill_1:1";
    auto unit = b->add(Kind::Character, c.team, c.slot, "char_42");
    unit->record(record);
    CharacterManager& manager = *unit->character_manager;
    const Value info = manager.getAllCharacterInfo();
    EXPECT_EQ(info["character_name"], "Rin");
    EXPECT_EQ(info["character_weapon"], "wpn_1");
    EXPECT_EQ(info["character_set"], "set_1_0");
    EXPECT_EQ(info["character_hair"], "hair_1_0");
    EXPECT_EQ(info["character_equipped_skills"], "skill_1,skill_2");
    EXPECT_EQ(info["character_hp"], info["character_max_hp"]);
    EXPECT_EQ(info["character_cp"], info["original_character_max_cp"]);
    EXPECT_EQ(info["character_hp"], StatManager::getHp(manager));
    EXPECT_EQ(info["character_agility"], StatManager::getAgility(manager));
    EXPECT_EQ(info["character_class"], c.wantClass) << c.team << c.slot;
    EXPECT_EQ(manager.getTalentSkillsString(), c.talents) << c.team << c.slot;
    EXPECT_EQ(manager.getTalentLevel("skill_1003"), 1) << "the level maps always come from the record";
    // The info object goes into the health manager as it is, so the keys getAllCharacterInfo
    // writes and those fillHealth reads have to agree.
    unit->health_manager->fillHealth(info);
    EXPECT_EQ(unit->health_manager->max_hp, platform::getInt(info, "character_max_hp"));
    EXPECT_EQ(unit->health_manager->current_cp, platform::getInt(info, "character_cp"));
  }
  // Static fields outlive the battle; a list left here would reach the own unit of a later test.
  Character::character_talent_skills.clear();
  Character::character_class.reset();
}

TEST(CharacterManagerTest, TheChaptersOfSeveralBattlesFightOnlyTheirLastWithTheTrialClass) {
  struct Case {
    // A pointer to member lets a row name the flag it switches on. The flags object is made anew
    // in each pass, so a flag from an earlier row does not linger.
    bool ShellBattleFlags::*flag;
    const char* mission;
    Value wantClass;
  } cases[] = {
    { &ShellBattleFlags::is_special_jounin_exam_s1c2, "special_jounin_s1c2_2", "skill_4000" },
    { &ShellBattleFlags::is_special_jounin_exam_s1c2, "special_jounin_s1c2_3", "skill_4002" },
    { &ShellBattleFlags::is_special_jounin_exam_s2c2, "special_jounin_s2c2_1", "skill_4000" },
    { &ShellBattleFlags::is_special_jounin_exam_s2c2, "special_jounin_s2c2_3", "skill_4004" },
    { &ShellBattleFlags::is_special_jounin_exam_s3c2, "special_jounin_s3c2_1", "skill_4000" },
    { &ShellBattleFlags::is_special_jounin_exam_s3c2, "special_jounin_s3c2_2", "skill_4001" },
  };
  for (const auto& c : cases) {
    ShellBattleFlags flags;
    flags.*c.flag = true;
    // The flag gives the chapter, mission_id the battle within it. With the s1c2 flag on,
    // special_jounin_s1c2_2 hands back the class passed in, skill_4000, while
    // special_jounin_s1c2_3 yields skill_4002.
    Character::mission_id = c.mission;
    EXPECT_EQ(CharacterManager::examClassOverride(&flags, "skill_4000"), c.wantClass) << c.mission;
  }
  Character::mission_id.clear();
  Character::character_class.reset();
}

TEST(CharacterManagerTest, ContractKindsAndAttackerTypes) {
  BattleScope b;
  struct Case {
    Kind kind;
    const char* type;
    const char* managerTeam;
  } cases[] = { { Kind::Character, "CHARACTER", "player" },
                { Kind::Npc, "NPC", "player" },
                { Kind::Enemy, "ENEMY", "player" },
                { Kind::Pet, "PET", "player_pet" } };
  for (const auto& c : cases) {
    auto unit = b->add(c.kind, "player", 2, "unit");
    EXPECT_EQ(attackerTypeOf(*unit), c.type);
    EXPECT_EQ(unit->getPlayerTeam(), "player");
    // A pet's managers carry the team name player_pet, although getPlayerTeam on the pet itself
    // still answers player.
    EXPECT_EQ(unit->health_manager->player_team, c.managerTeam);
    EXPECT_EQ(unit->effects_manager->user_team, c.managerTeam);
    EXPECT_EQ(unit->checkBlockDamage(), 0);
    // The four fields come back as one array in the order given here, with the effect list nested
    // as its second element.
    unit->attack_result = { 120, Value::array({ Value { { "effect", "burn" } } }), true, false };
    EXPECT_EQ(unit->getAttackResults(), Value::parse(R"([120,[{"effect":"burn"}],true,false])"));
  }
}

// The player's own unit reads the character's talent and senjutsu lists; once its unit is gone, the manager reads
// its record like any other unit's.
TEST(CharacterManagerTest, TheOwnUnitsListsAreTheCharactersOnlyWhileTheUnitLives) {
  const Value record { { "character_inventory",
                         { { "char_talent_skills", "skill_1003:1" }, { "char_senjutsu_skills", "skill_3001" } } } };
  Character::character_talent_skills = "skill_1:1";
  Character::character_senjutsu_skills = "skill_3002";
  // Declared outside the block so that it keeps the manager alive after the unit and the battle
  // are gone.
  std::shared_ptr<CharacterManager> manager;
  {
    BattleScope b;
    auto unit = b->add(Kind::Character, "player", 0, "char_42");
    unit->record(record);
    manager = unit->character_manager;
    EXPECT_EQ(manager->getTalentSkillsString(), "skill_1:1");
    EXPECT_EQ(manager->getSenjutsuSkillsString(), "skill_3002");
  }
  // Character's static lists still hold skill_1:1 and skill_3002 at this point, so the new answer
  // comes from the unit being gone, not from emptied lists. It also means the manager has to
  // choose its source at each call.
  EXPECT_EQ(manager->getTalentSkillsString(), "skill_1003:1");
  EXPECT_EQ(manager->getSenjutsuSkillsString(), "skill_3001");
  Character::character_talent_skills.clear();
  Character::character_senjutsu_skills.clear();
}

}  // namespace
}  // namespace dw::test
