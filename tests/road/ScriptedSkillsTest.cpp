// The skill screens as the player meets them: their input script (fixtures/scripts/skills.txt) played headless
// against the local server through the application object, with a picture of each screen (snapshots/skills/), and
// the played previews of the skill set and the academy.
#include <gtest/gtest.h>

#include <filesystem>

#include "RoadScript.h"
#include "app/RealStart.h"
#include "platform/render/Png.h"

namespace dw::test {
namespace {

TEST(ScriptedSkills, TheAcademyAndTheAdvancedAcademyOpenFromTheVillage) {
  RealStart start;
  ASSERT_TRUE(start.serverUp()) << start.serverError();
  const std::string pictures = std::string(DW_BINARY_DIR) + "/snapshots/skills";
  std::filesystem::remove_all(pictures);
  {
    app::Application app(start.options(std::string(DW_SOURCE_DIR) + "/fixtures/scripts/skills.txt", pictures));
    PictureTexts texts;
    texts.watch(app, true);
    ASSERT_EQ(app.run(), 0) << app.script()->error();
    expectReadablePictures(texts);
  }
  for (const char* picture :
       { "academy.png", "academy-info.png", "advanced-academy.png", "advanced-upgrade.png", "skills-village.png" }) {
    auto read = platform::readPng(pictures + "/" + picture);
    ASSERT_TRUE(read) << picture;
    EXPECT_EQ(read->width(), 1920) << picture;
  }
}

// The played previews of the skill set and the academy (fixtures/scripts/skill-previews.txt; snapshots/skill-previews/).
TEST(ScriptedSkills, TheSkillSetAndTheAcademyPlayTheirPreviews) {
  RealStart start;
  ASSERT_TRUE(start.serverUp()) << start.serverError();
  const std::string pictures = std::string(DW_BINARY_DIR) + "/snapshots/skill-previews";
  std::filesystem::remove_all(pictures);
  {
    app::Application app(start.options(std::string(DW_SOURCE_DIR) + "/fixtures/scripts/skill-previews.txt", pictures));
    PictureTexts texts;
    texts.watch(app, true);
    ASSERT_EQ(app.run(), 0) << app.script()->error();
    expectReadablePictures(texts);
  }
  for (const char* picture : { "skillset-preview.png", "skillset-preview-later.png", "skillset-preview-closed.png",
                               "academy-preview.png", "academy-preview-later.png", "academy-preview-closed.png" }) {
    auto read = platform::readPng(pictures + "/" + picture);
    ASSERT_TRUE(read) << picture;
    EXPECT_EQ(read->width(), 1920) << picture;
  }
}

}  // namespace
}  // namespace dw::test
