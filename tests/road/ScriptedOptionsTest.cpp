// The options screen as the player meets it (fixtures/scripts/options.txt through the application object against
// the local server): opened from the HUD's options button on its graphics page, the quality, frame rate and sound
// effects chosen on its pages act at once and are in the store `tolven_hart` once it closes.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "platform/sound/SoundManager.h"
#include "shell/main.h"
#include "village/UI_Option.h"

namespace dw::test {
namespace {

TEST(ScriptedOptions, TheHudOpensTheOptionsWhoseChoicesActAtOnceAndAreKeptOnClose) {
  auto run = playRoad("options.txt", { "options-general.png", "options-graphics.png", "options-audio.png",
                                       "options-social.png", "village-after-options.png" });
  ASSERT_TRUE(run);
  main& shell = *run->app->document();
  EXPECT_EQ(shell.displayQuality(), "MEDIUM");
  EXPECT_EQ(shell.runtime().frameRate(), 30);
  const auto store = shell.platformServices().store->named(UI_Option::STORE);
  EXPECT_EQ(store.get("option_quality"), platform::Value("MEDIUM"));
  EXPECT_EQ(platform::toNumber(store.get("option_framerate")), 30);
  // No sound-effects key in a fresh store shows the switch off: the one click turned them on.
  EXPECT_EQ(store.get("option_enable_sfx"), platform::Value(true));
  ASSERT_TRUE(platform::SoundManager::shared());
  EXPECT_TRUE(platform::SoundManager::shared()->groupEnabled("sfx"));
}

}  // namespace
}  // namespace dw::test
