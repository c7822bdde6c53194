// Background music through the sound manager on the virtual clock: nothing while music is off, the village
// theme's variant and its fall-back, resuming a paused track and restarting the battle track.
#include "platform/sound/SoundManager.h"
#include "support/ListReads.h"
#include "support/ShellFixture.h"
#include "support/TempFolder.h"

namespace dw::test {
namespace {

class BackgroundMusicTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    sounds.makeShared();
    // Every file is there but the halloween variant of the village track.
    sounds.setFetcher([this](const std::string& address, platform::SoundManager::FetchDone done) {
      fetched.push_back(address.substr(address.rfind('/') + 1));
      if (LAST_OF(fetched) == "anniv_halloween.mp3") return done({}, "404");
      done({ 'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0 }, "");
    });
  }

  platform::SoundManager sounds { runtime, std::make_unique<platform::SilentBackend>() };
  std::vector<std::string> fetched;
};

TEST_F(BackgroundMusicTest, ThemedTrackFallsBackOnceAndPausedTracksResumeButBattleRestarts) {
  Character::village_theme = "halloween";
  shell->startBgm();
  EXPECT_TRUE(fetched.empty() && sounds.names().empty()) << "music is off: nothing loads";

  shell->bgm_enabled = true;
  shell->startBgm();
  runtime.advance(10);
  EXPECT_EQ(fetched, (std::vector<std::string> { "anniv_halloween.mp3", "anniv.mp3" }));
  EXPECT_TRUE(shell->bgmThemeFailed.count("anniv_halloween"));
  EXPECT_TRUE(sounds.isPlaying("anniv"));
  EXPECT_TRUE(sounds.isLooping("anniv"));
  EXPECT_DOUBLE_EQ(sounds.volume("anniv"), 0.5);
  EXPECT_EQ(shell->themedBgmId("anniv"), "anniv") << "the failed variant is not tried again";
  EXPECT_EQ(shell->themedBgmId("battle"), "battle_halloween");
  EXPECT_EQ(shell->themedBgmId("mission"), "mission") << "not a themed track";

  // Paused and started again, the village track goes on from where it stopped.
  runtime.advance(1000);
  shell->stopAllBgm();
  int64_t at = sounds.position("anniv");
  runtime.advance(500);
  shell->startBgm();
  EXPECT_TRUE(sounds.isPlaying("anniv"));
  EXPECT_EQ(sounds.position("anniv"), at);

  // The stock battle track starts from its beginning each time; starting it leaves the village track on.
  Character::village_theme = "";
  shell->startBgm("battle");
  runtime.advance(800);
  EXPECT_TRUE(sounds.isPlaying("anniv") && sounds.isPlaying("battle"));
  shell->stopAllBgm();
  shell->startBgm("battle");
  EXPECT_EQ(sounds.position("battle"), 0);
  EXPECT_EQ(std::count(fetched.begin(), fetched.end(), "battle.mp3"), 1) << "loaded once for the run";
}

// A new character plays the tutorial first, and enters the village with the HUD and the music at its end.
TEST_F(BackgroundMusicTest, ANewCharacterEntersTheVillageWithTheHudAndTheMusicAtTheTutorialsEnd) {
  shell->loader()->removeChildren();
  shell->bgm_enabled = true;
  Character::is_new_char = true;
  shell->loadVillageAndHUD(true);
  EXPECT_TRUE(hostNames().empty()) << "no village before the tutorial";
  EXPECT_TRUE(shell->dialogue) << "the tutorial's opening line";
  shell->completeTutorial();
  EXPECT_EQ(hostNames(), (std::vector<std::string> { "Panels.Village", "Panels.HUD" }));
  EXPECT_TRUE(sounds.isPlaying("anniv"));
  EXPECT_FALSE(Character::is_new_char);
}

// The tracks the client starts are in the content: whole sounds that loop for a while.
TEST_F(BackgroundMusicTest, TheContentCarriesTheVillageAndBattleTracks) {
  for (std::string track : { "anniv", "battle" }) {
    std::string bytes = readFileBytes(std::string(DW_BINARY_DIR) + "/content/sounds/" + track + ".mp3");
    ASSERT_TRUE(sounds.loadBytes(track, std::vector<uint8_t>(bytes.begin(), bytes.end()), "music")) << track;
    EXPECT_GT(sounds.length(track), 10000) << track;
  }
}

}  // namespace
}  // namespace dw::test
