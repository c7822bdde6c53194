/*
 * Builds the game data, level rows and character record that the talent tests read, and holds the
 * steps they share. SetUp fills static tables and the static record, then puts the shell on the
 * stage, so a test changes data or record before it opens a screen. A list answer must be set
 * before the call it serves; openPanel does so and then advances the runtime until the reply is
 * in. TearDown empties the level table before the base class takes down the rest.
 */
#pragma once
// The talent screens on their generated art against a scripted gateway: a small game data of two talents (the
// extreme "eye" with six skills, the secret "ember" with three), their level rows, and helpers to open the screens,
// answer their calls and read what they show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Storage/SkillLevelTables.h"
#include "shell/Messages.h"
#include "shell/ToolTip.h"
#include "skills/TalentPanel.h"
#include "skills/TalentPopups.h"
#include "skills/TalentShop.h"
#include "support/GatewayScreenFixture.h"
#include "support/StageClick.h"

namespace dw::test {

// The talent defaults to eye, so an ember skill has to name its own: the panel counts an entry for
// the talent it is sent under.
inline Value entry(const std::string& id, int level, const std::string& talent = "eye") {
  return { { "item_id", id }, { "item_level", level }, { "talent_type", talent } };
}

class TalentFixture : public GatewayScreenTest {
 protected:
  void SetUp() override {
    GatewayScreenTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone; this check keeps the
    // rest from running on a half-built stage.
    if (HasFatalFailure()) return;
    Value descriptions = Value::object();
    // eye: 1 root; 2 needs 1; 3 needs 1; 4 needs 2; 5 needs 3; 6 needs 4 and 5. ember: a chain.
    const char* links[6][2] = { { "0", nullptr },          { "skill_1001", nullptr }, { "skill_1001", "" },
                                { "skill_1002", nullptr }, { "skill_1003", nullptr }, { "skill_1004", "skill_1005" } };
    // The first column is the first prerequisite, the second an optional further one. A null there
    // leaves the key out of the row, while any string is written.
    for (int n = 1; n <= 6; ++n) {
      Value row = { { "talent_skill_id", "skill_100" + std::to_string(n) },
                    { "talent_skill_name", "Eye " + std::to_string(n) },
                    { "talent_skill_description", "Eye skill " + std::to_string(n) },
                    { "talent_link_skill_id", links[n - 1][0] } };
      if (links[n - 1][1]) row["talent_link_skill_id2"] = links[n - 1][1];
      descriptions["talent_eye_skill_" + std::to_string(n)] = row;
    }
    // Ember's root has no link key at all, where eye's root carries "0", so the data holds both
    // forms of a skill without a prerequisite.
    for (int n = 1; n <= 3; ++n) {
      Value row = { { "talent_skill_id", "skill_101" + std::to_string(n) },
                    { "talent_skill_name", "Ember " + std::to_string(n) },
                    { "talent_skill_description", "Ember skill " + std::to_string(n) } };
      if (n > 1) row["talent_link_skill_id"] = "skill_101" + std::to_string(n - 1);
      descriptions["talent_ember_skill_" + std::to_string(n)] = row;
    }
    // ghost has a name but no prices, no skill rows and no entry in the shop lists: a talent the
    // record can hold without a tree to show.
    Value info = {
      { "eye",
        { { "talent_name", "Eye Bloodline" },
          { "talent_description", "Sees all." },
          { "price_gold", 1500000 },
          { "price_token", 300 },
          { "is_emblem", false } } },
      { "steel",
        { { "talent_name", "Steel Bloodline" },
          { "talent_description", "Hard." },
          { "price_gold", 0 },
          { "price_token", 900 },
          { "is_emblem", true } } },
      { "ember",
        { { "talent_name", "Ember Secret" },
          { "talent_description", "Burns." },
          { "price_gold", 200000 },
          { "price_token", 50 },
          { "is_emblem", false } } },
      { "ghost", { { "talent_name", "Ghost" }, { "talent_description", "No tree." } } },
    };
    Value shop = { { "extreme", Value::array({ { { "id", "eye" }, { "lab", "tree_6" }, { "skill", 6 } },
                                               { { "id", "steel" }, { "lab", "tree_6" }, { "skill", 6 } } }) },
                   { "secret", Value::array({ { { "id", "ember" }, { "lab", "tree_3" }, { "skill", 3 } } }) } };
    GameData::constructData(Value::array({ { { "id", "talent_description" }, { "data", descriptions } },
                                           { { "id", "talent_info" }, { "data", info } },
                                           { { "id", "talent_shop" }, { "data", shop } } }));
    // Four skills get level rows; the others, such as skill_1004, have their description row
    // alone. Damage runs from 1.25 at level 1 to 12.5 at level 10, and skill_1003's cooldown of 0
    // makes it the passive one.
    Value rows = Value::array();
    for (const char* skill : { "skill_1001", "skill_1002", "skill_1003", "skill_1011" })
      for (int level = 1; level <= 10; ++level)
        rows.push_back({ { "id", std::string(skill) + ":" + std::to_string(level) },
                         { "talent_skill_name", std::string(skill) + " at " + std::to_string(level) },
                         { "talent_skill_description", "level " + std::to_string(level) + " text" },
                         { "talent_skill_damage", 1.25 * level },
                         { "talent_skill_cp_cost", level },
                         { "skill_cooldown", std::string(skill) == "skill_1003" ? 0 : 3 } });
    TalentSkillLevel::constructData(rows);
    Character::char_id = 70101;
    Character::sessionkey = "session-1";
    // Level 2 doubles the damage and CP figures on screen: the level-4 row's damage of 5 shows as
    // 10.
    Character::character_lvl = "2";
    Character::character_rank = "6";
    Character::character_tp = "40";
    Character::account_tokens = 500;
    Character::character_gold = "3000000";
    Character::character_talent_1 = "eye";
    Character::character_talent_2 = "ember";
    Character::character_talent_3 = "null";
    stage->addChild(shell);
    for (const char* name : { "Panels.TalentShop", "Panels.ResetTalent", "Panels.Recharge" }) addScreen(name);
  }
  void TearDown() override {
    TalentSkillLevel::reset();
    GatewayScreenTest::TearDown();
  }

  // Answers the list calls from now on with this list (null: a reply without data).
  void answerList(Value list) {
    Value reply { { "status", 1 } };
    if (!list.is_null()) reply["data"] = std::move(list);
    gateway.answerWith("TalentService.getTalentSkills", std::move(reply));
  }
  std::shared_ptr<TalentPanel> openPanel(Value list) {
    // Set before the panel exists, because opening it already sends the list call.
    answerList(std::move(list));
    auto panel = std::make_shared<TalentPanel>(*shell);
    shell->loader()->addChild(panel);
    runtime.advance(50);
    return panel;
  }
  // The toasts in the host, once their texts are drawn.
  std::vector<std::string> toasts() {
    runtime.advance(500);
    std::vector<std::string> out;
    for (const auto& child : shell->loader()->children())
      if (auto* toast = dynamic_cast<Messages*>(child.get()))
        out.push_back(toast->art()->getChild<TextField>("msgTxt")->text());
    return out;
  }
  static void click(const std::shared_ptr<DisplayObject>& target) {
    // ASSERT needs a void function and leaves this helper only, so a test goes on after a missing
    // target, with the failure recorded.
    ASSERT_TRUE(target);
    EXPECT_TRUE(dw::test::clickOnStage(*target));
  }
  static std::string text(const DisplayObjectContainer& holder, const std::string& path) {
    // A wrong path or a child that is no text field gives a marker with the path, so it can't pass
    // for a field that is there but empty.
    auto field = std::dynamic_pointer_cast<TextField>(holder.getChildByPath(path));
    return field ? field->text() : "<missing " + path + ">";
  }
};

}  // namespace dw::test
