#include <string>

#include <gtest/gtest.h>

#include "platform/net/UrlEncode.h"

using namespace platform::url;

TEST(UrlEncode, EachSetKeepsItsCharactersAndEncodesEveryOtherByte) {
  struct Case {
    std::string in;
    const char* unreserved;
    const char* component;
  };
  const Case cases[] = {
    { "AZaz09-_.~", "AZaz09-_.~", "AZaz09-_.~" },
    // The characters the two sets differ on.
    { "!'()*", "%21%27%28%29%2A", "!'()*" },
    // Reserved and other ASCII characters: a space is %20, never "+".
    { " \"#$%&+,/:;<=>?@[\\]^`{|}", "%20%22%23%24%25%26%2B%2C%2F%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E%60%7B%7C%7D",
      "%20%22%23%24%25%26%2B%2C%2F%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E%60%7B%7C%7D" },
    // Multi-byte UTF-8 byte by byte, in upper-case hex: u-umlaut, a CJK character, an emoji.
    { "\xC3\xBC\xE5\xBF\x8D\xF0\x9F\x8D\x99", "%C3%BC%E5%BF%8D%F0%9F%8D%99", "%C3%BC%E5%BF%8D%F0%9F%8D%99" },
    // Control bytes, NUL and DEL, and bytes that are no valid UTF-8.
    { std::string("\0\n\x7F\xFF\x80", 5), "%00%0A%7F%FF%80", "%00%0A%7F%FF%80" },
    { "", "", "" },
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encode(c.in, Keep::Unreserved), c.unreserved) << c.in;
    EXPECT_EQ(encode(c.in, Keep::Component), c.component) << c.in;
  }
}

TEST(UrlEncode, PathsSegmentsAndForms) {
  EXPECT_EQ(encodePath("a b/c#d?e&f(1).swf"), "a%20b/c%23d%3Fe%26f(1).swf");
  EXPECT_EQ(encodePath("/x//y/"), "/x//y/");  // the separators stay, empty parts too
  EXPECT_EQ(encodeSegment("a/b c"), "a%2Fb%20c");
  EXPECT_EQ(encodeSegment("..."), "...");
  EXPECT_EQ(encodeSegment("."), std::nullopt);
  EXPECT_EQ(encodeSegment(".."), std::nullopt);
  EXPECT_EQ(encodeForm({ { "OS", "Linux" }, { "V", "1.2 beta&x=1" }, { "k=", "" } }),
            "OS=Linux&V=1.2%20beta%26x%3D1&k%3D=");
  EXPECT_EQ(encodeForm({}), "");
}
