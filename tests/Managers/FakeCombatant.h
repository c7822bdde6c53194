/*
 * Implements the effects, health and unit interfaces of the battle figures on public fields that a
 * test writes directly. FakeCombatant is the entry point: it answers level, attributes, gear and
 * skill strings from its own fields and hands out its effects and health through pointers. Those
 * pointers are not owned, so the test must keep the objects alive, and a copied combatant shares
 * them with the original. With the default values no bonus is added and no record is found.
 */
#pragma once
// A character combatant for the battle figure tests: plain fields in place of the character manager, its effects
// engine and its health figures.
#include <functional>
#include <map>
#include <set>
#include <string>

#include "Managers/BattleStatUnit.h"

namespace dw::test {

class FakeEffects : public BattleStatEffects {
 public:
  // The transparent comparison lets a string_view be looked up without building a string.
  std::set<std::string, std::less<>> active;  // effects with a duration above 0
  bool passivesDisabled = false;
  // The hooks receive the figure reached so far, so a test can derive a bonus from it, check it,
  // or call back into the code under test.
  std::function<int32_t(int32_t)> talentHp = [](int32_t) { return 0; };
  std::function<int32_t(int32_t)> senjutsuHp = [](int32_t) { return 0; };
  std::function<int32_t(int32_t)> senjutsuCp = [](int32_t) { return 0; };
  // In percent, not points: 10 on a CP of 1410 is worth 141.
  double talentCpPercent = 0;
  std::map<std::string, platform::Value, std::less<>> buffs;  // kind -> array of records
  std::map<std::string, platform::Value, std::less<>> debuffs;  // kind -> array of records
  int32_t purifyFromCp = 0;
  double gearAgility = 0;
  // Starts as an empty array rather than null; each inner array holds the effect rows of one
  // source.
  platform::Value gearRows = platform::Value::array();  // array of row arrays

  bool hadEffect(std::string_view effect) const override { return active.count(effect) > 0; }
  bool arePassivesDisabled() const override { return passivesDisabled; }
  int32_t getIncreaseMaxHPByTalent(int32_t hp) override { return talentHp(hp); }
  int32_t getIncreaseMaxHPBySenjutsu(int32_t hp) override { return senjutsuHp(hp); }
  int32_t getIncreaseMaxCPBySenjutsu(int32_t cp) override { return senjutsuCp(cp); }
  double getIncreaseMaxCPByTalent() override { return talentCpPercent; }
  void getActiveBuff(std::string_view kind, std::vector<const platform::Value*>& out) const override {
    collect(buffs, kind, out);
  }
  void getActiveDebuff(std::string_view kind, std::vector<const platform::Value*>& out) const override {
    collect(debuffs, kind, out);
  }
  int32_t checkForIncreasePurifyFromHPPercentage() const override { return purifyFromCp; }
  double getGearAgilityFromMaxHp() override { return gearAgility; }
  const platform::Value& getAllCharacterSetEffects() override { return gearRows; }

 private:
  // Appends to the list without clearing it, and adds nothing for an unknown kind.
  static void collect(const std::map<std::string, platform::Value, std::less<>>& lists, std::string_view kind,
                      std::vector<const platform::Value*>& out) {
    auto it = lists.find(kind);
    if (it == lists.end()) return;
    // The loop variable must stay a reference: the pointers lead into the stored arrays, and the
    // address of a copy would dangle. They hold until the test replaces that kind's records.
    for (const platform::Value& record : it->second) out.push_back(&record);
  }
};

class FakeHealth : public BattleStatHealth {
 public:
  int32_t current = 0;
  int32_t max = 0;
  int32_t getCurrentHP() const override { return current; }
  int32_t getMaxHP() const override { return max; }
};

class FakeCombatant : public BattleStatUnit {
 public:
  int32_t level = 1;
  int32_t earth = 0, water = 0, wind = 0, lightning = 0;
  // The getters return views into these strings, so a view must not be kept past a change to its
  // field.
  std::string weapon, backItem, accessory, clothing, hair;
  std::string talents, senjutsu;
  // Loaded by default; a test clears it to see the figures without action bar bonuses.
  bool loaded = true;
  platform::Value clan;  // null: no clan record
  FakeEffects* fx = nullptr;
  FakeHealth* hp = nullptr;

  int32_t getLevel() const override { return level; }
  int32_t getEarthAttributes() const override { return earth; }
  int32_t getWaterAttributes() const override { return water; }
  int32_t getWindAttributes() const override { return wind; }
  int32_t getLightningAttributes() const override { return lightning; }
  std::string_view getWeapon() const override { return weapon; }
  std::string_view getBackItem() const override { return backItem; }
  std::string_view getAccessory() const override { return accessory; }
  std::string_view getClothing() const override { return clothing; }
  std::string_view getHair() const override { return hair; }
  std::string_view getTalentSkillsString() const override { return talents; }
  std::string_view getSenjutsuSkillsString() const override { return senjutsu; }
  bool isActionsManagerLoaded() const override { return loaded; }
  // A null value becomes a null pointer, so assigning nullptr to clan takes the clan record away.
  const platform::Value* characterClanData() const override { return clan.is_null() ? nullptr : &clan; }
  // The method is const but the engine it returns is not, as several of its bonus getters are
  // non-const.
  BattleStatEffects* effects() const override { return fx; }
  const BattleStatHealth* health() const override { return hp; }
};

}  // namespace dw::test
