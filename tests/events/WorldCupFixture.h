#pragma once
// The World Cup menu on its generated movie against a scripted gateway, for its pages beyond the boss menu's: an
// event record of two bosses (the striker), eight milestones and no training, with the page's own fields added.
#include <string>

#include "EventScreenFixture.h"
#include "events/WorldCupMenu.h"

namespace dw::test {

class WorldCupFixture : public BossMenuFixture<WorldCupMenu> {
 protected:
  static std::string call(const char* method) { return std::string(WorldCupMenu::SERVICE) + "." + method; }
  // Sets up the record with the fields given beside the boss menu's.
  void setUpRecord(const Value& fields) {
    Value milestones = Value::array();
    for (int i = 0; i < 8; ++i)
      milestones.push_back({ { "id", "material_1" }, { "requirement", i + 1 }, { "quantity", 1 } });
    const Value boss = { { "id", Value::array({ "ene_9325" }) },
                         { "name", "Striker Oni" },
                         { "gold", "level * 90" },
                         { "rewards", Value::array() },
                         { "background", "mission_1" } };
    Value record = { { "bosses", Value::array({ boss, boss }) },
                     { "training", Value::array() },
                     { "milestone_battle", milestones },
                     { "rewards_preview", Value::object() } };
    for (const auto& [key, value] : fields.items()) record[key] = value;
    setUpMenu(R"([{"id":"ene_9325","name":"Striker Oni","level":90,"hp":5000,"cp":1,"agility":40,"accuracy":100}])",
              "worldcup2026", record);
  }
};

}  // namespace dw::test
