// The skill preview popup as the player meets it: the input script (fixtures/scripts/skill-preview.txt) opens it from
// the sage-mode skill shop's preview button, and the selected skill's animation has played once to its end.
#include "RoadScript.h"
#include "components/PreviewSkill.h"
#include "shell/main.h"

namespace dw::test {
namespace {

TEST(ScriptedPreviews, TheSageSkillShopsPreviewPlaysTheSkillOnceToItsEnd) {
  auto run = playRoad("skill-preview.txt", { "skill-preview-playing.png", "skill-preview-end.png" });
  ASSERT_TRUE(run);
  std::shared_ptr<PreviewSkill> preview;
  for (const auto& child : run->app->document()->loader()->children())
    if (auto p = std::dynamic_pointer_cast<PreviewSkill>(child)) preview = p;
  ASSERT_TRUE(preview) << "the shop's preview button opens the popup";
  EXPECT_EQ(preview->skillId(), "skill_3001");
  EXPECT_FALSE(preview->status()) << "the movie loaded: no loading or failure text";
  auto clip = preview->skillClip();
  ASSERT_TRUE(clip);
  // It starts on frame 2; its last frame puts it back on the first, stopped.
  EXPECT_EQ(clip->currentFrame(), 1);
  EXPECT_FALSE(clip->isPlaying()) << "played once, then stopped";
  auto replay = preview->part<platform::display::DisplayObject>("btn_replay");
  ASSERT_TRUE(replay);
  EXPECT_TRUE(replay->visible());
}

}  // namespace
}  // namespace dw::test
