/*
 * Runs modifyChance over a table of effect records and compares the integer it returns. Each row
 * holds a JSON array, a mode, a start value and a stat name; the loop parses the array, gathers
 * pointers to its records in their order and passes them on. The rows pin down the sign, the
 * rounding and the field an effect's amount is read from.
 */
#include <gtest/gtest.h>

#include "Managers/ChanceModifier.h"

namespace dw {
namespace {

using platform::Value;

TEST(ModifyChance, RecordsChangeTheValueInOrder) {
  struct Case {
    const char* records;  // JSON array
    const char* mode;
    double value;
    const char* stat;
    int32_t expected;
  };
  // Rounding differs by effect. Half of 7 is 3.5 and counts as 4 for increase_agility, hence 11
  // and 3, while 15 percent of 30 is 4.5 and counts as 4 for cp_cost, hence 34. The number amount
  // of increase_agility is cut on its own, as is the start value: 12 + 15 = 27, not 28. In the
  // last row the sum wraps from the largest int32_t to the smallest.
  const Case cases[] = {
    { R"([{"effect":"increase_agility","calc_type":"percent","amount":15}])", "ADD", 200, "", 230 },
    { R"([{"effect":"increase_agility","calc_type":"percent","amount":15}])", "RM", 200, "", 170 },
    { R"([{"effect":"increase_agility","calc_type":"percent","amount":50}])", "ADD", 7, "", 11 },  // halves up
    { R"([{"effect":"increase_agility","calc_type":"percent","amount":50}])", "RM", 7, "", 3 },
    { R"([{"effect":"increase_agility","calc_type":"number","amount":15.9}])", "ADD", 12.9, "", 27 },
    { R"([{"effect":"evade","calc_type":"percent","amount":20}])", "ADD", 30, "dodge", 50 },  // whole points
    { R"([{"effect":"increase_purify","amount":10}])", "ADD", 12, "purify", 22 },
    { R"([{"effect":"increase_agility","calc_type":"percent","amount":20}])", "ADD", 100, "", 120 },
    { R"([{"effect":"slow","calc_type":"percent","amount":30}])", "RM", 120, "", 84 },
    { R"([{"effect":"soul_chain","amount_agility":30,"amount_cp":90}])", "ADD", 150, "", 105 },
    { R"([{"effect":"soul_chain","amount_agility":30}])", "RM", 150, "dodge", 105 },
    { R"([{"effect":"soul_chain","amount_agility":null,"amount_cp":10}])", "RM", 150, "", 135 },
    { R"([{"effect":"slow","calc_type":"number","amount":20}])", "ADD", 150, "", 130 },
    { R"([{"effect":"slow_oil","calc_type":"percent","amount":25}])", "RM", 150, "", 113 },
    { R"([{"effect":"slow","calc_type":"number","amount":0.5}])", "RM", 150, "", 149 },  // not cut first
    { R"([{"effect":"cp_cost","calc_type":"flat","amount":5}])", "RM", 100, "", 105 },
    { R"([{"effect":"cp_cost","calc_type":"percent","amount":15}])", "RM", 30, "", 34 },
    { R"([{"effect":"transform","amount":50,"amount_cp":10,"calc_type":"number"}])", "RM", 100, "", 90 },
    { R"([{"effect":"pet_frenzy","amount":50,"amount_cp":4}])", "ADD", 10, "critical", 14 },
    { R"([{"effect":"meditation","amount":50,"amount_dodge":6}])", "ADD", 10, "dodge", 16 },
    { R"([{"effect":"aqua_regia","amount":3,"increase_accuracy":8,"increase_purify":5}])", "ADD", 10, "accuracy", 18 },
    { R"([{"effect":"aqua_regia","amount":3,"increase_accuracy":8,"increase_purify":5}])", "ADD", 10, "purify", 15 },
    { R"([{"effect":"aqua_regia","amount":3,"increase_accuracy":8}])", "RM", 10, "accuracy", 7 },
    { R"([{"effect":"increase_agility","amount":5},{"effect":"slow","amount":10}])", "OTHER", 100, "", 90 },
    { R"([])", "ADD", 42.7, "", 42 },
    { R"([{"effect":"increase_agility","calc_type":"number","amount":1}])", "ADD", 2147483647, "", -2147483647 - 1 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.records);
    const Value records = Value::parse(c.records);
    std::vector<const Value*> list;
    // The list holds addresses of elements inside records, so records has to outlive the
    // modifyChance call; both are local to one pass of the loop.
    for (const Value& r : records) list.push_back(&r);
    EXPECT_EQ(modifyChance(list, c.mode, c.value, c.stat), c.expected);
  }
}

}  // namespace
}  // namespace dw
