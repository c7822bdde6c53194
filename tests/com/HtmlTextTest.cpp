#include "com/utils/HtmlText.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace dw {
namespace {

TEST(HtmlText, EscapesMarkupAndQuotes) {
  EXPECT_EQ(HtmlText::escape("plain name"), "plain name");
  EXPECT_EQ(HtmlText::escape("<b>\"Ko\" & 'Mi'</b>"), "&lt;b&gt;&quot;Ko&quot; &amp; &apos;Mi&apos;&lt;/b&gt;");
}

TEST(HtmlText, ColoursMustBeHashAndSixHexDigits) {
  struct Case {
    const char* text;
    std::optional<uint32_t> color;
  };
  const Case cases[] = {
    { "#ff8000", 0xFF8000 },
    { "#ABCDEF", 0xABCDEF },
    { "#000000", 0 },
    { "ff8000", std::nullopt },
    { "#ff800", std::nullopt },
    { "#ff80000", std::nullopt },
    { "#gg0000", std::nullopt },
    { "#ff0000\" onclick=\"x", std::nullopt },
    { "", std::nullopt },
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HtmlText::parseColor(c.text), c.color) << c.text;
    EXPECT_EQ(HtmlText::isColorText(c.text), c.color.has_value()) << c.text;
  }
}

TEST(HtmlText, FontTagWrapsOnlyAValidColour) {
  EXPECT_EQ(HtmlText::fontTag("#12ab34", "Ren & Co"), "<font color=\"#12ab34\">Ren &amp; Co</font>");
  EXPECT_EQ(HtmlText::fontTag("red\"><script>", "Ren"), "Ren");
}

TEST(HtmlText, ChatMarkupKeepsColourBoldItalicAndBreaksOnly) {
  struct Case {
    const char* text;
    const char* shown;
  };
  const Case cases[] = {
    { "plain & simple", "plain &amp; simple" },
    { "<font color=\"#ff0000\">Ren</font>: hi", "<font color=\"#ff0000\">Ren</font>: hi" },
    { "<FONT COLOR='#00ff00'>x</FONT>", "<font color=\"#00ff00\">x</font>" },
    { "<b>bold</b> <i>it</i><br>next<br />last", "<b>bold</b> <i>it</i><br/>next<br/>last" },
    { "<a href=\"http://x\">link</a>", "&lt;a href=&quot;http://x&quot;&gt;link&lt;/a&gt;" },
    { "<img src=\"x.png\">", "&lt;img src=&quot;x.png&quot;&gt;" },
    { "<font color=\"red\" face=\"x\">n</font>", "&lt;font color=&quot;red&quot; face=&quot;x&quot;&gt;n" },
    { "<font color=\"#ff0000\" size=\"40\">n</font>", "&lt;font color=&quot;#ff0000&quot; size=&quot;40&quot;&gt;n" },
    { "</b>stray</font>", "stray" },
    { "<b><i>open", "<b><i>open</i></b>" },
    { "<b>a<i>b</b>c</i>", "<b>a<i>b</i></b>c" },
  };
  for (const auto& c : cases) EXPECT_EQ(HtmlText::allowSimpleMarkup(c.text), c.shown) << c.text;
}

// A history of 200,000 opening tags and then 200,000 closing tags of a name never opened (1.4 MB), ten times that, and
// the same nesting closed all at once by one closing tag of its outermost: the strays go, the open tags close at the
// end, and the text keeps its place (bench/markup_filter.cpp times them).
TEST(HtmlText, ChatMarkupOfAHugeRunOfTagsKeepsItsShape) {
  constexpr size_t TAGS = 200000;
  const auto repeated = [](std::string_view piece, size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t n = 0; n < times; ++n) out += piece;
    return out;
  };
  const std::string strays = repeated("<b>", TAGS) + "x" + repeated("</i>", TAGS);
  EXPECT_EQ(strays.size(), 1400001u);
  EXPECT_TRUE(HtmlText::allowSimpleMarkup(strays) == repeated("<b>", TAGS) + "x" + repeated("</b>", TAGS));
  // Ten times as many, 14 MB: a filter whose cost grows with the square of the strays, which takes about a minute on
  // the 1.4 MB history, takes hours here, and the run's time-out ends it.
  const std::string more = repeated("<b>", TAGS * 10) + "x" + repeated("</i>", TAGS * 10);
  EXPECT_TRUE(HtmlText::allowSimpleMarkup(more) == repeated("<b>", TAGS * 10) + "x" + repeated("</b>", TAGS * 10));
  const std::string nested = "<i>" + repeated("<b>", TAGS) + "x" + repeated("</i>", TAGS);
  EXPECT_TRUE(HtmlText::allowSimpleMarkup(nested) ==
              "<i>" + repeated("<b>", TAGS) + "x" + repeated("</b>", TAGS) + "</i>");
}

}  // namespace
}  // namespace dw
