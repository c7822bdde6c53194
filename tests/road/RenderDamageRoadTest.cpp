// Road scripts of fixtures/scripts/ played through the application against the local server, headless, with every
// frame of the stage drawn into a kept picture as the window's frames are (only what changed drawn again, unchanged
// subtrees from kept rasters) and compared with the same frame drawn whole, within the tolerance of
// tests/support/RenderDamage.h (a level or two, an anti-aliased edge up to two pixels apart, a few stray pixels of
// glyph edges). A missed change
// leaves the kept picture behind the stage and fails the frame it shows in.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/RealStart.h"
#include "app/ScriptPlayer.h"
#include "platform/runtime/Runtime.h"
#include "support/RenderDamage.h"
#include "support/TempFolder.h"

namespace dw::test {
namespace {

class RenderDamageRoad : public ::testing::TestWithParam<const char*> {};

TEST_P(RenderDamageRoad, EveryFrameOfTheKeptPictureLooksLikeAWholeRedraw) {
  const std::string script = GetParam();
  RealStart start;
  ASSERT_TRUE(start.serverUp()) << start.serverError();
  TempFolder pictures { "dw_render_damage_road" };
  app::Application app(
      start.options(std::string(DW_SOURCE_DIR) + "/fixtures/scripts/" + script, pictures.path().string()));
  KeptAgainstWhole check(1920, 1080);
  int64_t frame = 0;
  // After the stage's own tick (its listener came first), as the program draws its frame.
  const auto listener = app.runtime().addFrameListener([&] {
    ++frame;
    check.frame(app.stage(), script + " frame " + std::to_string(frame));
  });
  const int code = app.run();
  app.runtime().removeFrameListener(listener);
  EXPECT_EQ(code, 0) << (app.script() ? app.script()->error() : std::string());
  // Every input of the script takes a frame of its own, so at least that many frames were compared, however few
  // frames a second a busy machine draws (the waits in game time hold fewer frames there).
  const auto commands = app::ScriptPlayer::load(std::string(DW_SOURCE_DIR) + "/fixtures/scripts/" + script);
  ASSERT_TRUE(commands.ok()) << commands.error();
  int inputs = 0;
  for (const app::ScriptCommand& c : *commands)
    inputs += c.kind == app::ScriptCommand::Kind::ClickPart || c.kind == app::ScriptCommand::Kind::ClickPoint ||
              c.kind == app::ScriptCommand::Kind::Type || c.kind == app::ScriptCommand::Kind::Key;
  ASSERT_GT(inputs, 10) << script << ": a road of a few inputs shows little";
  EXPECT_GE(check.framesCompared(), inputs) << script;
  EXPECT_GT(check.framesDrawnInPart(), check.framesCompared() / 2) << script << ": most frames draw only what changed";
  RecordProperty("frames", check.framesCompared());
  RecordProperty("worst_channel", check.worstChannel());
  RecordProperty("most_edge_pixels", static_cast<int>(check.mostEdgePixels()));
  RecordProperty("most_stray_pixels", static_cast<int>(check.mostStrayPixels()));
  if (std::getenv("DW_DAMAGE_REPORT"))
    std::printf("%s: %d frames, %d drawn in part, worst channel %d, at most %zu edge and %zu stray pixels\n",
                script.c_str(), check.framesCompared(), check.framesDrawnInPart(), check.worstChannel(),
                check.mostEdgePixels(), check.mostStrayPixels());
}

// The village and its popups, a mission battle to its result, the shop, the skills and gear screens, the HUD.
INSTANTIATE_TEST_SUITE_P(Scripts, RenderDamageRoad,
                         ::testing::Values("village.txt", "mission-battle-won.txt", "shop.txt", "skills.txt",
                                           "gear.txt", "hud.txt"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           name = name.substr(0, name.find('.'));
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
}  // namespace dw::test
