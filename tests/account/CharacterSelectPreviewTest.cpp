// The movies and colours the preview asks for: ids in the character's gender, fallbacks for ids that are not file
// names, and the skin tint.
#include <gtest/gtest.h>

#include "account/CharacterSelect.h"

namespace dw::test {
namespace {

using platform::Value;

TEST(CharacterSelectPreview, IdsFallBackUnlessTheyNameAMovieAndTheSkinTintIsTheFirstColour) {
  struct Case {
    Value sets;
    int gender;
    std::string weapon, back, clothing, hair, face, hairColor;
    double skin;
  } cases[] = {
    { { { "weapon", "wpn_05" },
        { "back_item", "back_02" },
        { "clothing", "set_01_%s" },
        { "hairstyle", "hair_03_%s" },
        { "face", "face_01_%s" },
        { "hair_color", "3355443|0" },
        { "skin_color", "16764057|null" } },
      1,
      "wpn_05",
      "back_02",
      "set_01_1",
      "hair_03_1",
      "face_01_1",
      "3355443|0",
      16764057 },
    // Paths, queries, blanks and empty or missing ids never reach the loader.
    { { { "weapon", "../library" },
        { "back_item", "" },
        { "clothing", "set_01_0?x=1" },
        { "hairstyle", "hair_07_%s/../../x" },
        { "face", "face 1" },
        { "skin_color", "null|16764057" } },
      0,
      "wpn_01",
      "back_01",
      "set_01_0",
      "hair_01_0",
      "face_01_0",
      "",
      -1 },
    { Value::object(), 1, "wpn_01", "back_01", "set_01_1", "hair_01_1", "face_01_1", "", -1 },
    // Only the first "%s" stands for the gender; the second leaves an id that is no file name.
    { { { "hairstyle", "hair_%s_%s" }, { "skin_color", "abc|1" } },
      0,
      "wpn_01",
      "back_01",
      "set_01_0",
      "hair_01_0",
      "face_01_0",
      "",
      -1 },
    { { { "skin_color", "0" }, { "hair_color", 255 } },
      0,
      "wpn_01",
      "back_01",
      "set_01_0",
      "hair_01_0",
      "face_01_0",
      "255",
      0 },
  };
  for (const Case& c : cases) {
    auto ids = CharacterSelect::previewIds(c.sets, c.gender);
    EXPECT_EQ(ids.weapon, c.weapon) << c.sets.dump();
    EXPECT_EQ(ids.back, c.back) << c.sets.dump();
    EXPECT_EQ(ids.clothing, c.clothing) << c.sets.dump();
    EXPECT_EQ(ids.hair, c.hair) << c.sets.dump();
    EXPECT_EQ(ids.face, c.face) << c.sets.dump();
    EXPECT_EQ(ids.hairColor, c.hairColor) << c.sets.dump();
    EXPECT_EQ(ids.skinColor, c.skin) << c.sets.dump();
  }
}

}  // namespace
}  // namespace dw::test
