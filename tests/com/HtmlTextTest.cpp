#include "com/utils/HtmlText.h"

#include <gtest/gtest.h>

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
    { "#ff8000", 0xFF8000 }, { "#ABCDEF", 0xABCDEF }, { "#000000", 0 },
    { "ff8000", std::nullopt }, { "#ff800", std::nullopt }, { "#ff80000", std::nullopt },
    { "#gg0000", std::nullopt }, { "#ff0000\" onclick=\"x", std::nullopt }, { "", std::nullopt },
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

}  // namespace
}  // namespace dw
