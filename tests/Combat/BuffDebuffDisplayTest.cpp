/*
 * Checks the strip of pills that shows a unit's buffs and debuffs, from the text of one label to
 * the placing of a whole row. Records are parsed from JSON and passed to the strip as pointers;
 * pillsOf then reads the drawn result back from the display children, so the layout is tested
 * without rendering an image. No battle is needed for any of it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Combat/BuffDebuffDisplay.h"
#include "platform/display/Graphics.h"
#include "platform/display/TextField.h"
#include "support/ListReads.h"

namespace dw {
namespace {

using platform::Value;
using namespace platform::display;

TEST(BuffDebuffDisplay, LabelsNameTheEffectAndItsTurns) {
  struct Case {
    const char* record;
    const char* label;
  };
  // A display_duration goes before duration, even when it is 0: 999 turns with a display_duration
  // of 0 read "(0)". An empty effect_name gives way to display_name, and covid has a fixed label
  // whatever its name says.
  const Case cases[] = {
    { R"({"effect":"pet_burn","effect_name":"Burn","duration":3,"display_duration":2})", "Burn (Pet) (2)" },
    { R"({"effect":"covid","effect_name":"Covid","duration":3})", "Virus (3)" },
    { R"({"effect":"burn","effect_name":"Burn","duration":"3"})", "Burn" },  // not a number: no turns
    { R"({"effect":"burn","effect_name":"Burn"})", "Burn" },
    { R"({"effect":"kira_kuin","duration":1})", "kira_kuin (1)" },  // no name: the id
    { R"({"effect":"strengthen","effect_name":"","display_name":"Iron Will","duration":2})", "Iron Will (2)" },
    { R"({"effect":"rampage","effect_name":"Rampage","duration":999,"display_duration":0})", "Rampage (0)" },
  };
  for (const Case& c : cases) EXPECT_EQ(BuffDebuffDisplay::labelFor(Value::parse(c.record)), c.label) << c.record;
}

struct Pill {
  std::string label;
  double x, y, width;
  uint32_t color;
};

// Reads the drawing commands by position: the rounded rectangle must be the second command, with
// width and height as its third and fourth values. Drawing anything before it breaks every test
// that uses this helper.
std::vector<Pill> pillsOf(const BuffDebuffDisplay& strip) {
  std::vector<Pill> out;
  for (const auto& child : strip.children()) {
    auto pill = std::dynamic_pointer_cast<Sprite>(child);
    auto text = std::dynamic_pointer_cast<TextField>(pill->getChildAt(0));
    const auto& g = *pill->graphicsIfAny();
    EXPECT_EQ(ITEM_OF(g.commands(), 1).op, GraphicsCommand::Op::RoundRect);
    EXPECT_EQ(ITEM_OF(ITEM_OF(g.commands(), 1).v, 3), BuffDebuffDisplay::PILL_HEIGHT);
    EXPECT_EQ(ITEM_OF(g.fills(), 0).alpha, 0.85);
    EXPECT_EQ(text->x(), BuffDebuffDisplay::MARGIN);
    EXPECT_EQ(text->textColor(), 0xFFFFFFu);
    EXPECT_EQ(ITEM_OF(ITEM_OF(g.commands(), 1).v, 2),
              text->textWidth() + 14);  // the label's width and both margins, plus 4
    out.push_back(
        { text->text(), pill->x(), pill->y(), ITEM_OF(ITEM_OF(g.commands(), 1).v, 2), ITEM_OF(g.fills(), 0).color });
  }
  return out;
}

TEST(BuffDebuffDisplay, PillsRunLeftToRightAndWrapAtTheStripsWidth) {
  std::vector<Value> buffs, debuffs;
  for (int i = 0; i < 6; ++i)
    buffs.push_back(
        Value::parse(R"({"effect":"strengthen","effect_name":"Strengthen","duration":)" + std::to_string(i + 1) + "}"));
  debuffs.push_back(Value::parse(R"({"effect":"burn","effect_name":"Burn","duration":2})"));
  // The null stands for a missing record and must be skipped without leaving a gap: six buffs and
  // one debuff make seven pills.
  std::vector<const Value*> buffPtrs, debuffPtrs = { nullptr, &ITEM_OF(debuffs, 0) };
  for (const Value& v : buffs) buffPtrs.push_back(&v);
  BuffDebuffDisplay strip;
  EXPECT_FALSE(strip.mouseEnabled());
  strip.refresh(buffPtrs, debuffPtrs);
  const auto pills = pillsOf(strip);
  ASSERT_EQ(pills.size(), 7u);  // the missing debuff left out
  // Repeats the layout rule on its own: 3 between pills, 18 down to the next row, and a wrap when
  // a pill would pass 320. The x > 0 condition keeps a pill at the start of a row from wrapping
  // again.
  double x = 0, y = 0;
  int rows = 1;
  for (const Pill& p : pills) {
    SCOPED_TRACE(p.label);
    if (x > 0 && x + p.width > 320) {
      x = 0;
      y += 18;
      ++rows;
    }
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
    EXPECT_LE(p.x + p.width, 320);
    x += p.width + 3;
  }
  EXPECT_GE(rows, 2);  // seven pills do not fit one row
  EXPECT_EQ(pills.front().label, "Strengthen (1)");
  EXPECT_EQ(pills.front().color, 0x2E7D32u);
  EXPECT_EQ(pills.back().label, "Burn (2)");
  EXPECT_EQ(pills.back().color, 0xC62828u);

  // A single pill wider than the strip stays on the first row; a refresh replaces every pill.
  const Value wide = Value::parse(R"({"effect":"x","effect_name":")" + std::string(120, 'W') + R"("})");
  const Value* one[] = { &wide };
  // With no buffs this time, the seven earlier pills must all be gone.
  strip.refresh({}, one);
  const auto after = pillsOf(strip);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_GT(after[0].width, 320);
  EXPECT_EQ(after[0].x, 0);
  EXPECT_EQ(after[0].y, 0);
}

}  // namespace
}  // namespace dw
