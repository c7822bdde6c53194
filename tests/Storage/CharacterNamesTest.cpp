/*
 * Checks how a player's id and name become coloured HTML, and what the same call does to a text
 * field that is passed along. The colours come from Character::rgb_data, which the fixture fills
 * with well-formed and malformed entries. A single colour ends up in a font tag, while a gradient
 * on a field starts a sweep that GradientText keeps count of. Glows go into the field's filter
 * list, beside a filter the field already had, and the tests follow both through repeated
 * colouring and reset.
 */
#include <gtest/gtest.h>

#include "CharacterFixture.h"
#include "com/utils/GradientText.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/runtime/Runtime.h"
#include "platform/tween/Tweener.h"

namespace dw {
namespace {

using namespace platform::display;

class CharacterNames : public test::CharacterTest {
 protected:
  // The base step resets the record, so it has to run before rgb_data is filled.
  void SetUp() override {
    test::CharacterTest::SetUp();
    // Entries come in three shapes: a colour text, a list of colours, or an object with "colors"
    // and "glow". The later ones are incomplete or malformed on purpose, such as 10 with a text
    // where a list belongs and 12 with no colours.
    Character::rgb_data = platform::parseJson(R"({
      "1": "#ff8800",
      "2": ["#112233", "#445566", "#778899"],
      "3": [],
      "4": ["#abcdef"],
      "5": {"colors": ["#00ff00"], "glow": "strong"},
      "6": {"colors": ["#00ff00", "#0000ff"], "glow": "soft"},
      "7": {"colors": ["#ff0000"], "glow": "sparkly"},
      "8": {"colors": ["#ff0000"], "glow": "off"},
      "9": "red\" onmouseover=\"x",
      "10": {"colors": "#123456", "glow": "strong"},
      "11": {"colors": []},
      "12": {"speed": "fast"}
    })");
    tweener.makeShared();
    stage->addChild(field);
    // A filter that the field had before any colouring. The tests expect it to stay first in the
    // list whatever is added or removed after it.
    own = DropShadowFilter {};
    field->setFilters({ own });
  }
  void TearDown() override {
    // The sweeps are counted outside the field, so they are removed here; otherwise the next test
    // would not start from a count of 0.
    GradientText::removeAll();
    test::CharacterTest::TearDown();
  }

  // Members are built in this order and destroyed in reverse: the runtime takes the clock, and the
  // tweener and the stage take the runtime, so each must come after what it uses.
  std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
  platform::Runtime runtime { clock };
  platform::Tweener tweener { runtime };
  std::shared_ptr<Stage> stage = Stage::create(&runtime);
  std::shared_ptr<TextField> field = std::make_shared<TextField>();
  Filter own;
};

TEST_F(CharacterNames, TextWithoutAField) {
  struct Case {
    // A Value rather than an int, so that the number 1 and the text "1" can both be shown to find
    // the same entry.
    platform::Value id;
    const char* name;
    const char* html;
  };
  const Case cases[] = {
    { 99, "Ren", "Ren" },  // no entry
    { 1, "Ren", "<font color=\"#ff8800\">Ren</font>" },
    { "1", "Ren", "<font color=\"#ff8800\">Ren</font>" },
    { 2, "Ren", "<font color=\"#112233\">Ren</font>" },  // a gradient without a field: its first colour
    { 3, "Ren", "Ren" },
    { 4, "Ren", "<font color=\"#abcdef\">Ren</font>" },
    { 5, "Ren", "<font color=\"#00ff00\">Ren</font>" },
    { 10, "Ren", "<font color=\"#123456\">Ren</font>" },
    // Names are escaped, and a colour that is not "#" and six hexadecimal digits is not used.
    { 1, "<b>Ren & \"Co\"</b>", "<font color=\"#ff8800\">&lt;b&gt;Ren &amp; &quot;Co&quot;&lt;/b&gt;</font>" },
    { 99, "<i>x</i>", "&lt;i&gt;x&lt;/i&gt;" },
    { 9, "Ren", "Ren" },
  };
  for (const auto& c : cases) EXPECT_EQ(Character::colorifyText(c.id, c.name), c.html) << c.id.dump();
}

TEST_F(CharacterNames, GlowsNeverStackOnAField) {
  struct Case {
    int id;
    std::optional<GlowFilter> glow;
  };
  const Case cases[] = {
    { 99, std::nullopt },
    { 1, std::nullopt },  // a plain colour has no glow
    { 5, GlowFilter { 0x00FF00, 0.85, 8, 8, 2, 1 } },
    { 7, GlowFilter { 0xFF0000, 0.85, 5, 5, 1, 1 } },  // any other value is soft
    { 8, std::nullopt },
    { 10, GlowFilter { 0xFFFFFF, 0.85, 8, 8, 2, 1 } },  // no colour list: white
  };
  for (const auto& c : cases) {
    // Each id is applied twice, and the field is shared by all cases. A glow that was added
    // instead of replaced would show up in the second round or in the next case.
    for (int times = 0; times < 2; ++times) Character::colorifyText(c.id, "Ren", field);
    FilterList want { own };
    if (c.glow) want.push_back(*c.glow);
    EXPECT_EQ(field->filters(), want) << c.id;
  }
}

// A sweep colours the field itself, so the returned text is only escaped and has no font tag,
// while the field receives the plain, unescaped name.
TEST_F(CharacterNames, GradientsSweepOverTheField) {
  std::string html = Character::colorifyText(6, "Ren & Mia", field);
  EXPECT_EQ(html, "Ren &amp; Mia");
  EXPECT_EQ(field->text(), "Ren & Mia");
  EXPECT_EQ(GradientText::count(), 1u);
  EXPECT_EQ(field->filters(), (FilterList { own, GlowFilter { 0x00FF00, 0.85, 5, 5, 1, 1 } }));

  // Colouring again replaces the sweep; an empty list sweeps in the default colours.
  Character::colorifyText(3, "Ren", field);
  EXPECT_EQ(GradientText::count(), 1u);
  // Entry 3 names no glow, so the one left by entry 6 must be gone.
  EXPECT_EQ(field->filters(), FilterList { own });
  Character::colorifyText(11, "Ren", field);
  EXPECT_EQ(GradientText::count(), 1u);

  // A single colour takes the sweep away.
  EXPECT_EQ(Character::colorifyText(4, "Ren", field), "<font color=\"#abcdef\">Ren</font>");
  EXPECT_EQ(GradientText::count(), 0u);

  Character::colorifyText(2, "Ren", field);
  Character::colorifyText(5, "Ren", field);
  // The field's own filter plus the strong glow of entry 5; the reset below must take only the
  // second.
  ASSERT_EQ(field->filters().size(), 2u);
  Character::resetNameTextField(field);
  EXPECT_EQ(GradientText::count(), 0u);
  EXPECT_EQ(field->filters(), FilterList { own });
  // A null field is accepted; the check is that the call returns.
  Character::resetNameTextField(nullptr);
}

TEST_F(CharacterNames, HasCustomNameColor) {
  struct Case {
    int id;
    bool has;
  };
  // This is not the same question as whether a name gets coloured: entry 10 colours the text but
  // counts as false because its "colors" is no list, and entry 12 counts as true without any
  // colours.
  const Case cases[] = { { 99, false }, { 1, true },   { 2, true },   { 3, false },
                         { 5, true },   { 10, false }, { 11, false }, { 12, true } };
  for (const auto& c : cases) EXPECT_EQ(Character::hasCustomNameColor(c.id), c.has) << c.id;
}

TEST_F(CharacterNames, Recolor) {
  field->setText("Ren");
  Character::recolor(field);
  // With no colour given, the field gets the same value that the record's name_color starts with.
  EXPECT_EQ(field->textColor(), 0xEBCF34u);
  Character::recolor(field, 0x102030);
  EXPECT_EQ(field->getTextFormat().color, 0x102030u);
  Character::recolor(nullptr);
}

}  // namespace
}  // namespace dw
