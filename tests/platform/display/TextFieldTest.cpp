#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "support/ListReads.h"
#include "support/WideTextMeasurer.h"

using namespace platform::display;

TEST(TextField, SimpleHtmlBecomesStyledRuns) {
  TextField t;
  t.setHtmlText("<font color=\"#cc6633\" size='20'>Obtained from: </font><b>Shop</b> &amp; more<br>x&lt;y&#33;");
  EXPECT_EQ(t.text(), "Obtained from: Shop & more\nx<y!");
  ASSERT_EQ(t.runs().size(), 3u);
  EXPECT_EQ(ITEM_OF(t.runs(), 0).style.color, 0xCC6633u);
  EXPECT_EQ(ITEM_OF(t.runs(), 0).style.size, 20);
  EXPECT_EQ(t.text().substr(ITEM_OF(t.runs(), 1).begin, ITEM_OF(t.runs(), 1).end - ITEM_OF(t.runs(), 1).begin), "Shop");
  EXPECT_TRUE(ITEM_OF(t.runs(), 1).style.bold);
  EXPECT_FALSE(ITEM_OF(t.runs(), 2).style.bold);
  EXPECT_EQ(t.numLines(), 2);

  // Whatever htmlText gives back reads as the same text and styles.
  TextField u;
  u.setHtmlText(t.htmlText());
  EXPECT_EQ(u.text(), t.text());
  EXPECT_EQ(u.runs(), t.runs());

  // Broken markup keeps its text and never throws.
  struct Case {
    const char* html;
    const char* text;
  };
  // A lone less-than sign, an unknown entity and character zero stay as written, an unknown tag
  // goes but its content stays, and a newline stands between paragraphs but not after the last.
  for (const Case& c : { Case { "a < b", "a < b" }, Case { "<b>bold", "bold" }, Case { "x</i>y", "xy" },
                         Case { "&bogus; &#0; &", "&bogus; &#0; &" }, Case { "<unknown a=1>t</unknown>", "t" },
                         Case { "<p align=\"center\">one</p><p>two</p>", "one\ntwo" } }) {
    TextField f;
    f.setHtmlText(c.html);
    EXPECT_EQ(f.text(), c.text) << c.html;
  }
}

TEST(TextField, FormatsOnRanges) {
  TextField t;
  TextFormat def;
  def.size = 14;
  def.color = 0x112233;
  t.setDefaultTextFormat(def);
  t.setText("Level 12");
  TextFormat red;
  red.color = 0xFF0000;
  // The end index is exclusive: in "Level 12" the digits are characters 6 and 7, so the runs
  // become 0 to 6 and 6 to 8.
  t.setTextFormat(red, 6, 8);
  EXPECT_EQ(*t.getTextFormat(0, 5).color, 0x112233u);
  EXPECT_EQ(*t.getTextFormat(6, 8).color, 0xFF0000u);
  EXPECT_EQ(t.runs().size(), 2u);
  // Another field formatted in between keeps its own runs and leaves these alone.
  TextField other;
  other.setText("abc");
  other.setTextFormat(red, 1, 2);
  ASSERT_EQ(other.runs().size(), 3u);
  EXPECT_EQ(ITEM_OF(other.runs(), 1).style.color, 0xFF0000u);
  EXPECT_EQ(t.runs().size(), 2u);
  TextFormat mixed = t.getTextFormat();
  // A property is empty when the range does not agree on it: two colours leave no colour, while
  // the size is 14 throughout.
  EXPECT_FALSE(mixed.color.has_value());
  EXPECT_EQ(*mixed.size, 14);
  t.setTextColor(0x00FF00);
  EXPECT_EQ(*t.getTextFormat().color, 0x00FF00u);
  EXPECT_EQ(t.runs().size(), 1u) << "one colour over the whole text is one run";
  EXPECT_EQ(other.runs().size(), 3u);
  t.appendText("!");
  EXPECT_EQ(*t.getTextFormat(8).color, 0x00FF00u);
}

TEST(TextField, RoomReservedChangesNeitherTextNorStyles) {
  TextFormat big;
  big.size = 20;
  struct Case {
    const char* what;
    const char* html;
    size_t room;
  } cases[] = {
    { "empty", "", 64 },
    { "styled runs", "<b>Fire</b> Ball <font color=\"#ff0000\">x2</font>", 8 },
    { "longer than the room", "Rewind Cooldown 2", 4 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both fields get the same calls apart from reserveText, so any difference comes from it. Room
    // for 4 is less than the 17 characters of the last case, which must not be cut.
    TextField kept, plain;
    for (TextField* f : { &kept, &plain }) {
      f->setDefaultTextFormat(big);
      f->setHtmlText(c.html);
    }
    kept.reserveText(c.room);
    EXPECT_EQ(kept.text(), plain.text());
    EXPECT_EQ(kept.runs(), plain.runs());
    EXPECT_EQ(kept.htmlText(), plain.htmlText());
    // A text set later takes the default format as in any field.
    kept.setText("Rewind Cooldown 2");
    plain.setText("Rewind Cooldown 2");
    EXPECT_EQ(kept.runs(), plain.runs());
    EXPECT_EQ(kept.text(), "Rewind Cooldown 2");
  }
}

TEST(TextField, TypingHonoursRestrictMaxCharsAndPassword) {
  struct Case {
    const char* restrict;
    int maxChars;
    bool multiline;
    const char* typed;
    const char* text;
  };
  // An empty restrict and a maximum of 0 set no limit. A leading ^ accepts all but what follows, a
  // later ^ takes characters out again ("a-z^q" drops the q of "quiz"), and a backslash makes the
  // hyphen a plain character instead of a range. A single-line field drops a typed newline; a
  // multiline one stores a carriage return as a newline.
  std::vector<Case> cases {
    { "", 0, false, "Hello World", "Hello World" },
    { "0-9", 0, false, "a1b2c3", "123" },
    { "a-zA-Z0-9_", 0, false, "ni-nja_42!", "ninja_42" },
    { "^0-9", 0, false, "r2d2", "rd" },
    { "a-z^q", 0, false, "quiz", "uiz" },
    { "\\-0-9", 0, false, "-12a-", "-12-" },
    { "", 4, false, "abcdef", "abcd" },
    { "", 0, false, "one\ntwo", "onetwo" },
    { "", 0, true, "one\rtwo", "one\ntwo" },
  };
  for (const Case& c : cases) {
    TextField t;
    t.setType(TextField::Type::Input);
    t.setRestrict(c.restrict);
    t.setMaxChars(c.maxChars);
    t.setMultiline(c.multiline);
    t.typeText(c.typed);
    EXPECT_EQ(t.text(), c.text) << c.restrict << " / " << c.typed;
  }

  // Code may set what the user could not type.
  TextField t;
  t.setRestrict("0-9");
  t.setMaxChars(2);
  t.setText("abcdef");
  EXPECT_EQ(t.text(), "abcdef");

  TextField pw;
  pw.setType(TextField::Type::Input);
  pw.setDisplayAsPassword(true);
  pw.typeText("sécret");
  EXPECT_EQ(pw.text(), "sécret");
  // The mask counts characters, not bytes: é takes two bytes in UTF-8 but one asterisk.
  EXPECT_EQ(pw.displayText(), "******");
  EXPECT_EQ(pw.getLineText(0), "******");

  // Editing keys and selection.
  TextField e;
  e.setType(TextField::Type::Input);
  e.typeText("abcd");
  // The caret goes from 4 to 3, so backspace removes "c". Typing over the selected "ab" leaves the
  // caret at 1, just after the "X", where delete takes the "d".
  e.typeKey(Keyboard::LEFT);
  e.typeKey(Keyboard::BACKSPACE);
  EXPECT_EQ(e.text(), "abd");
  e.setSelection(0, 2);
  e.typeText("X");
  EXPECT_EQ(e.text(), "Xd");
  EXPECT_EQ(e.caretIndex(), 1u);
  e.typeKey(Keyboard::DELETE);
  EXPECT_EQ(e.text(), "X");

  // A cancelled "textInput" keeps the text.
  TextField c;
  c.setType(TextField::Type::Input);
  c.addEventListener("textInput", [](Event& ev) { ev.preventDefault(); });
  EXPECT_FALSE(c.typeText("x"));
  EXPECT_EQ(c.text(), "");
}

TEST(TextField, MetricsFromTheFallbackMeasurer) {
  TextField t;
  TextFormat f;
  f.size = 10;
  t.setDefaultTextFormat(f);
  t.setText("abcd");
  EXPECT_DOUBLE_EQ(t.textWidth(), 24);  // 4 x 0.6 x 10
  EXPECT_DOUBLE_EQ(t.textHeight(), 12);  // 1.2 x 10
  EXPECT_DOUBLE_EQ(t.width(), 100);  // the box stays without auto size

  t.setAutoSize(TextField::AutoSize::Left);
  EXPECT_DOUBLE_EQ(t.width(), 28);  // text + two 2-pixel gutters
  EXPECT_DOUBLE_EQ(t.height(), 16);
  t.setAutoSize(TextField::AutoSize::Center);
  // The declared 100 pixels still count after left sizing shrank the field to 28: (100 - 28) / 2 =
  // 36.
  EXPECT_DOUBLE_EQ(t.getBounds(&t).x, 36);  // grows from the centre of the 100-pixel box

  // Word wrap breaks after spaces; a single long word breaks where it must.
  TextField w;
  w.setDefaultTextFormat(f);
  w.setWordWrap(true);
  w.setWidth(4 + 6 * 6);  // room for six characters
  w.setText("aa bbb cccccccccc");
  // The space after a word counts towards the width: "aa bbb" would just fill six characters, but
  // "aa bbb " needs seven, so "bbb " moves down. The ten-letter word splits into 6 and 4.
  ASSERT_EQ(w.numLines(), 4);
  EXPECT_EQ(w.getLineText(0), "aa ");
  EXPECT_EQ(w.getLineText(1), "bbb ");
  EXPECT_EQ(w.getLineText(2), "cccccc");
  EXPECT_EQ(w.getLineText(3), "cccc");

  // Scrolling limits follow the box.
  w.setHeight(4 + 24);  // two lines
  EXPECT_EQ(w.bottomScrollV(), 2);
  EXPECT_EQ(w.maxScrollV(), 3);
  w.setScrollV(10);
  EXPECT_EQ(w.scrollV(), 3);

  // Alignment places lines inside the box.
  TextField a;
  a.setDefaultTextFormat(f);
  a.setHtmlText("<p align=\"right\">ab</p>");
  EXPECT_DOUBLE_EQ(ITEM_OF(a.layout().lines, 0).x, 96 - 12);
}

TEST(TextField, StageMeasurerReplacesTheDefault) {
  auto stage = Stage::create(nullptr);
  auto t = std::make_shared<TextField>();
  t->setText("x");
  EXPECT_LT(t->textWidth(), 100);
  stage->setTextMeasurer(std::make_shared<dw::test::WideTextMeasurer>());
  // The width was already read once off the stage, so a measurement kept from then must not
  // outlive joining a stage with its own measurer.
  stage->addChild(t);
  EXPECT_DOUBLE_EQ(t->textWidth(), dw::test::WideTextMeasurer::WIDTH);
}

TEST(TextField, EventLinksAnnounceTheirName) {
  auto stage = Stage::create(nullptr);
  auto t = std::make_shared<TextField>();
  TextFormat f;
  f.size = 10;
  t->setDefaultTextFormat(f);
  t->setHtmlText("Lost it? <a href=\"event:forgot\">[Forgot]</a> <a href=\"http://x\">web</a>");
  t->setWidth(300);
  t->setHeight(20);
  t->setPosition(100, 100);
  stage->addChild(t);
  // Characters are 6 pixels wide after the 2-pixel gutter: "[" is character 9.
  EXPECT_EQ(t->getCharIndexAtPoint(2 + 9 * 6 + 1, 5), 9);
  // Still inside the 300-pixel box, but past the 21 characters of the line, so no character is
  // hit.
  EXPECT_EQ(t->getCharIndexAtPoint(2 + 40 * 6, 5), -1);
  EXPECT_EQ(t->linkAt(2 + 9 * 6 + 1, 5), "event:forgot");

  std::vector<std::string> links;
  // Listening on the stage also shows that the event travels up from the field. Its text is the
  // address without the "event:" prefix.
  stage->on<TextEvent>("link", [&](TextEvent& e) { links.push_back(e.text); });
  auto click = [&](double x) {
    stage->handleMouseDown(100 + x, 105);
    stage->handleMouseUp(100 + x, 105);
  };
  click(2 + 10 * 6);  // on the event link
  click(2 + 1 * 6);  // plain text
  click(2 + 19 * 6);  // a web address: not an event link
  EXPECT_EQ(links, (std::vector<std::string> { "forgot" }));
}
