/*
 * Checks how Character keeps its auto-battle switch in a LocalStore and how it picks an
 * auto-battle preset for the equipped skills. The state under test is static in Character, so the
 * fixture attaches a fresh in-memory store and a hook for each test and detaches both afterwards.
 */
#include <gtest/gtest.h>

#include "CharacterFixture.h"
#include "platform/store/LocalStore.h"

namespace dw {
namespace {

class CharacterSettings : public test::CharacterTest {
 protected:
  void SetUp() override {
    test::CharacterTest::SetUp();
    Character::localStore = store;
    // The lambda captures this, so TearDown has to clear the hook before the fixture object goes.
    Character::battleAutoBattleHook = [this](bool on) { battleSwitch = on; };
  }
  void TearDown() override {
    Character::localStore.reset();
    Character::battleAutoBattleHook = nullptr;
    test::CharacterTest::TearDown();
  }

  std::shared_ptr<platform::store::LocalStore> store = platform::store::LocalStore::inMemory();
  // Empty until the hook runs, which tells "never called" apart from "called with false".
  std::optional<bool> battleSwitch;
};

TEST_F(CharacterSettings, AutoBattleSwitchRoundTrips) {
  Character::loadClientSettings();  // nothing stored: nothing changes
  EXPECT_FALSE(Character::auto_battle);
  EXPECT_FALSE(battleSwitch.has_value());

  Character::auto_battle = true;
  Character::saveClientSettings();
  EXPECT_EQ(store->get("vey_client_settings", "auto_battle"), true);

  Character::reset();
  Character::loadClientSettings();
  EXPECT_TRUE(Character::auto_battle);
  EXPECT_EQ(battleSwitch, true);

  // Without a battle state to reach, only the record changes.
  Character::battleAutoBattleHook = nullptr;
  // The record holds the number 0 here, not a bool, and the load must still read it as off.
  store->set("vey_client_settings", "auto_battle", 0);
  Character::loadClientSettings();
  EXPECT_FALSE(Character::auto_battle);

  // No store at all: nothing is read or kept, and nothing fails.
  Character::localStore.reset();
  // The record still says 0, so a load that reached it would turn the switch off again.
  Character::auto_battle = true;
  Character::saveClientSettings();
  Character::loadClientSettings();
  EXPECT_TRUE(Character::auto_battle);
}

TEST_F(CharacterSettings, PresetFollowsTheEquippedSkills) {
  // The entry's key is "c" plus char_id. Preset "b" is null and has to be skipped, and "skills"
  // may be a comma-joined string or an array.
  store->set("vey_auto_battle", "c42", platform::parseJson(R"({"presets": {
    "b": null,
    "a": {"skills": "skill_1,skill_2", "order": ["skill_2"], "hp": 40},
    "c": {"skills": ["skill_3", "skill_4"], "fallback": "charge"}
  }})"));
  Character::char_id = 42;

  struct Case {
    const char* skillSet;
    platform::Value expected;
  };
  const Case cases[] = {
    { "skill_1,skill_2", platform::parseJson(R"({"skills": "skill_1,skill_2", "order": ["skill_2"], "hp": 40})") },
    { "skill_3,skill_4", platform::parseJson(R"({"skills": ["skill_3", "skill_4"], "fallback": "charge"})") },
    { "skill_9", nullptr },
  };
  for (const auto& c : cases) {
    // The leftover value shows that a skill set without a preset, such as skill_9, sets the
    // configuration to null and doesn't keep the old one.
    Character::auto_cfg = { { "stale", true } };
    Character::character_skill_set = c.skillSet;
    Character::syncAutoCfg();
    EXPECT_EQ(Character::auto_cfg, c.expected) << c.skillSet;
  }

  // A preset from the server stays in place.
  Character::auto_cfg = { { "from", "server" } };
  // The equipped set is still skill_9 from the last case, so without this flag the sync would
  // replace the configuration with null.
  Character::auto_cfg_server = true;
  Character::syncAutoCfg();
  EXPECT_EQ(Character::auto_cfg["from"], "server");

  // Another character has no entry.
  Character::auto_cfg_server = false;
  Character::char_id = 7;
  // Character 42 has a preset for this very set, so a null result shows that presets aren't shared
  // between characters.
  Character::character_skill_set = "skill_1,skill_2";
  Character::syncAutoCfg();
  EXPECT_TRUE(Character::auto_cfg.is_null());
}

}  // namespace
}  // namespace dw
