/*
 * Drives SoundManager on a virtual clock with SilentBackend, so positions, loops, fades and
 * failures can be checked to the millisecond. A test loads a sound, moves time with
 * runtime.advance, then compares the manager's view (state, position, volume) with what the
 * backend's voice was given. voiceOf joins the two, and 0 means nothing sounds even where the
 * manager counts the sound as playing. The tests on a real clock cover decoding on workers, whose
 * results arrive while runtime.runUntil turns.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/sound/SoundManager.h"

using namespace platform;

namespace {

// A mono 16-bit WAV of the given length.
std::vector<uint8_t> makeWav(int ms, int rate = 8000) {
  // Bytes per second times duration: 1000 ms at 8000 Hz gives 8000 * 2 * 1000 / 1000 = 16000
  // bytes.
  uint32_t dataSize = uint32_t(rate) * 2 * uint32_t(ms) / 1000;
  std::vector<uint8_t> b;
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
  };
  auto put16 = [&](uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i]));
  };
  tag("RIFF");
  // The RIFF size leaves out its own tag and size field: 44 header bytes minus 8 is 36, plus the
  // samples.
  put32(36 + dataSize);
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(1);
  put16(1);
  put32(uint32_t(rate));
  put32(uint32_t(rate) * 2);
  put16(2);
  put16(16);
  tag("data");
  put32(dataSize);
  // A square wave with a 40-sample period, 200 Hz at the default rate. The cast keeps the two's
  // complement bits of -3000, which is how 16-bit PCM stores it.
  for (uint32_t i = 0; i < dataSize / 2; ++i) put16(uint16_t((i % 40) < 20 ? 3000 : -3000));
  return b;
}

struct Fixture : ::testing::Test {
  // Declaration order matters: runtime needs the clock, and sounds needs runtime and the backend.
  // Destruction runs backwards, so the manager goes while its runtime still stands.
  std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
  Runtime runtime { clock };
  // Owned by sounds through the unique_ptr below; this raw pointer only looks at the voices and
  // must not be deleted here.
  SilentBackend* silent = new SilentBackend;
  SoundManager sounds { runtime, std::unique_ptr<SoundBackend>(silent) };
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("dw_sound_" + std::to_string(::getpid()));

  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    auto path = dir / name;
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before its path is handed out.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
  }
};

}  // namespace

TEST_F(Fixture, LoadRegistersAtOnceAndPlaysWhileArrivingThenLoopsAroundItsLength) {
  std::string path = writeFile("anniv.wav", makeWav(1000));
  sounds.load("anniv", "file://" + path, "music");
  EXPECT_TRUE(sounds.has("anniv"));
  EXPECT_EQ(sounds.state("anniv"), SoundManager::State::Loading);
  EXPECT_TRUE(sounds.play("anniv", 0.5, true));
  EXPECT_EQ(sounds.voiceOf("anniv"), 0);  // nothing to sound yet

  runtime.advance(10);
  EXPECT_EQ(sounds.state("anniv"), SoundManager::State::Ready);
  EXPECT_EQ(sounds.length("anniv"), 1000);
  ASSERT_NE(sounds.voiceOf("anniv"), 0);
  EXPECT_DOUBLE_EQ(silent->voiceVolume(sounds.voiceOf("anniv")), 0.5);

  // 10 + 1240 = 1250 ms have passed since play was called; one whole loop of 1000 comes off, which
  // leaves 250.
  runtime.advance(1240);
  EXPECT_EQ(sounds.position("anniv"), 250);
  EXPECT_TRUE(sounds.isPlaying("anniv"));

  // A sound played once ends at its length.
  ASSERT_TRUE(sounds.loadBytes("click", makeWav(300), "sfx"));
  sounds.play("click", 0.3);
  runtime.advance(400);
  EXPECT_FALSE(sounds.isPlaying("click"));
  EXPECT_EQ(sounds.voiceOf("click"), 0);
}

TEST_F(Fixture, PauseAllThenResumeContinuesFromThePausePositionOtherwiseFromTheStart) {
  ASSERT_TRUE(sounds.loadBytes("anniv", makeWav(5000)));
  ASSERT_TRUE(sounds.loadBytes("battle", makeWav(5000)));
  sounds.play("anniv", 0.5, true);
  sounds.play("battle", 0.5, true);
  runtime.advance(1200);
  // Pausing gives up the voices but keeps each position, so the 3000 ms that follow do not count:
  // 1200 before them, 1300 after resuming for 100 ms.
  sounds.pauseAll();
  EXPECT_EQ(silent->voiceCount(), 0u);
  runtime.advance(3000);
  EXPECT_EQ(sounds.position("anniv"), 1200);
  EXPECT_TRUE(sounds.isPaused("anniv"));

  EXPECT_TRUE(sounds.resume("anniv"));
  runtime.advance(100);
  EXPECT_EQ(sounds.position("anniv"), 1300);
  EXPECT_TRUE(sounds.isLooping("anniv"));
  EXPECT_DOUBLE_EQ(sounds.volume("anniv"), 0.5);

  // Not paused since it last started: resume starts it over.
  EXPECT_TRUE(sounds.resume("anniv"));
  EXPECT_EQ(sounds.position("anniv"), 0);
  EXPECT_EQ(silent->voiceCount(), 1u);

  // A loaded sound that never started is simply started by resume; a name that was never loaded
  // gives false.
  ASSERT_TRUE(sounds.loadBytes("fresh", makeWav(500)));
  EXPECT_FALSE(sounds.isStarted("fresh"));
  EXPECT_TRUE(sounds.resume("fresh"));
  EXPECT_TRUE(sounds.isStarted("fresh"));
  EXPECT_FALSE(sounds.resume("nothing"));
}

TEST_F(Fixture, LoadFailuresAreNamedToListenersAndLeaveTheNameUnplayable) {
  std::vector<std::pair<std::string, std::string>> heard;
  ListenerId id = sounds.addLoadErrorListener(
      [&](const std::string& name, const std::string& error) { heard.emplace_back(name, error); });
  struct Case {
    const char* name;
    std::string address;
  };
  const Case cases[] = {
    { "anniv_sakura", (dir / "missing.mp3").string() },
    { "garbage", writeFile("garbage.mp3", { 'h', 'e', 'l', 'l', 'o', '!' }) },
    { "remote", "https://localhost/sounds/x.mp3" },  // the default fetcher reads local files only
  };
  for (const auto& c : cases) sounds.load(c.name, c.address);
  runtime.advance(10);
  ASSERT_EQ(heard.size(), 3u);
  for (size_t i = 0; i < heard.size(); ++i) {
    EXPECT_EQ(heard[i].first, cases[i].name);
    EXPECT_FALSE(heard[i].second.empty());
    EXPECT_EQ(sounds.state(cases[i].name), SoundManager::State::Failed);
    EXPECT_FALSE(sounds.play(cases[i].name));
  }
  // Bytes handed over directly are decoded at once on this backend, so the failure comes back as
  // false. The removed listener hears nothing and the count stays 3.
  sounds.removeLoadErrorListener(id);
  EXPECT_FALSE(sounds.loadBytes("again", { 1, 2, 3 }));
  EXPECT_EQ(heard.size(), 3u);
}

TEST_F(Fixture, GroupsSwitchAndScaleVolumesAndFadesEndOnTheClock) {
  ASSERT_TRUE(sounds.loadBytes("click", makeWav(2000), "sfx"));
  ASSERT_TRUE(sounds.loadBytes("anniv", makeWav(2000), "music"));
  sounds.setGroupEnabled("sfx", false);
  sounds.play("click", 0.3, true);
  EXPECT_TRUE(sounds.isPlaying("click"));
  EXPECT_EQ(sounds.voiceOf("click"), 0);  // silent, but its position runs on
  runtime.advance(500);
  EXPECT_EQ(sounds.position("click"), 500);
  sounds.setGroupEnabled("sfx", true);
  ASSERT_NE(sounds.voiceOf("click"), 0);

  // A voice gets its own volume times group times master: 0.8 * 0.5 * 0.5 = 0.2 for anniv. Only
  // the master changed for click, so its voice, already sounding, drops to 0.3 * 0.5 = 0.15.
  sounds.setMasterVolume(0.5);
  sounds.setGroupVolume("music", 0.5);
  sounds.play("anniv", 0.8, true);
  EXPECT_DOUBLE_EQ(silent->voiceVolume(sounds.voiceOf("anniv")), 0.8 * 0.5 * 0.5);
  EXPECT_DOUBLE_EQ(silent->voiceVolume(sounds.voiceOf("click")), 0.3 * 0.5);

  // Half of the 1000 ms takes 0.8 down to 0.4. volume() reports the sound's own level; with group
  // and master it would read 0.1. The sound no longer counts as playing once the fade ends.
  sounds.fade("anniv", 0.0, 1000, true);
  runtime.advance(500);
  EXPECT_NEAR(sounds.volume("anniv"), 0.4, 1e-9);
  EXPECT_TRUE(sounds.isPlaying("anniv"));
  runtime.advance(500);
  EXPECT_DOUBLE_EQ(sounds.volume("anniv"), 0.0);
  EXPECT_FALSE(sounds.isPlaying("anniv"));

  sounds.stopGroup("sfx");
  EXPECT_FALSE(sounds.isPlaying("click"));
  EXPECT_EQ(silent->voiceCount(), 0u);
}

// The final 0 given to setenv keeps a driver the environment already names. Where the mixer cannot
// open, the test is skipped, not failed.
TEST(MixerBackend, DecodesAndPlaysOnTheDummyDevice) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::string error;
  auto mixer = openMixerBackend(&error);
  if (!mixer) GTEST_SKIP() << error;
  auto decoded = mixer->decode(makeWav(1000));
  ASSERT_NE(decoded.sample, 0) << decoded.error;
  EXPECT_NEAR(double(decoded.lengthMs), 1000.0, 2.0);
  EXPECT_EQ(mixer->decode({ 'n', 'o', 'p', 'e' }).sample, 0);
  int voice = mixer->start(decoded.sample, 400, true, 0.5);
  ASSERT_NE(voice, 0);
  EXPECT_FALSE(mixer->finished(voice));
  mixer->update();
  mixer->stop(voice);
  EXPECT_TRUE(mixer->finished(voice));
  mixer->release(decoded.sample);

  // Through the manager, which decodes on a worker.
  Runtime runtime(std::make_shared<RealClock>());
  // mixer is empty after this move, so the direct calls all come earlier. The clock is real
  // because the worker needs real time to decode.
  SoundManager sounds(runtime, std::move(mixer));
  ASSERT_TRUE(sounds.loadBytes("anniv", makeWav(800)));
  sounds.play("anniv", 0.5, true);
  ASSERT_TRUE(runtime.runUntil([&] { return sounds.state("anniv") == SoundManager::State::Ready; }));
  EXPECT_NE(sounds.voiceOf("anniv"), 0);
  sounds.pauseAll();
  EXPECT_EQ(sounds.voiceOf("anniv"), 0);
}

TEST_F(Fixture, SoundsStartedFromArtFollowTheirSpritesVolumesLive) {
  ASSERT_TRUE(sounds.loadBytes("hit", makeWav(5000), "sfx"));
  auto outer = std::make_shared<display::Sprite>();
  auto inner = std::make_shared<display::Sprite>();
  outer->addChild(inner);
  outer->setSoundVolume(0.5);
  inner->setSoundVolume(0.5);
  // Sprite volumes multiply down the tree: 0.5 * 0.5 = 0.25, so the voice gets 0.8 * 0.25 = 0.2.
  // With outer raised to 1.0 it becomes 0.8 * 0.5 = 0.4.
  ASSERT_TRUE(sounds.playFrom(inner, "hit", 0.8));
  EXPECT_DOUBLE_EQ(silent->voiceVolume(sounds.voiceOf("hit")), 0.8 * 0.25);
  outer->setSoundVolume(1.0);
  runtime.advance(25);  // picked up on the next frame
  EXPECT_DOUBLE_EQ(silent->voiceVolume(sounds.voiceOf("hit")), 0.8 * 0.5);
  // A plain start forgets the art.
  sounds.play("hit", 0.8);
  EXPECT_DOUBLE_EQ(silent->voiceVolume(sounds.voiceOf("hit")), 0.8);
}

namespace {
// A device whose decoding is slow and runs on workers, as the mixer's does.
class SlowBackend final : public SoundBackend {
 public:
  const char* name() const override { return "slow"; }
  bool decodesInBackground() const override { return true; }
  Decoded decode(const std::vector<uint8_t>& bytes) override {
    // Sleeps before taking the lock, so a start or release on the game thread does not wait out
    // the 30 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    std::lock_guard lock(m_mutex);
    return m_inner.decode(bytes);
  }
  void release(int sample) override {
    std::lock_guard lock(m_mutex);
    m_inner.release(sample);
  }
  int start(int sample, int64_t offsetMs, bool loop, double volume) override {
    std::lock_guard lock(m_mutex);
    return m_inner.start(sample, offsetMs, loop, volume);
  }
  void setVolume(int voice, double volume) override { m_inner.setVolume(voice, volume); }
  void stop(int voice) override { m_inner.stop(voice); }
  bool finished(int) override { return false; }

 private:
  std::mutex m_mutex;
  SilentBackend m_inner;
};
}  // namespace

TEST(SoundManagerBackground, SlowDecodesFinishOnTheGameThreadAndOutliveTheirManager) {
  auto clock = std::make_shared<RealClock>();
  Runtime runtime(clock);
  {
    SoundManager sounds(runtime, std::make_unique<SlowBackend>());
    EXPECT_TRUE(sounds.loadBytes("anniv", makeWav(1000)));
    EXPECT_EQ(sounds.state("anniv"), SoundManager::State::Loading);
    sounds.play("anniv", 0.5, true);
    std::string failed;
    sounds.addLoadErrorListener([&](const std::string& name, const std::string&) { failed = name; });
    EXPECT_TRUE(sounds.loadBytes("bad", { 'x', 'y', 'z', 'w' }));  // known bad only once decoded
    ASSERT_TRUE(
        runtime.runUntil([&] { return sounds.state("anniv") == SoundManager::State::Ready && !failed.empty(); }));
    EXPECT_NE(sounds.voiceOf("anniv"), 0);
    EXPECT_EQ(failed, "bad");
    EXPECT_EQ(sounds.state("bad"), SoundManager::State::Failed);
    // A decode still running when the manager goes.
    sounds.loadBytes("late", makeWav(500));
  }
  // The condition is never true, so the runtime turns for the full 100 ms. That outlasts the 30 ms
  // sleep, giving the late result time to arrive with its manager gone.
  runtime.runUntil([] { return false; }, 100);
}
