// The skill and entity preview player on small clips of its own: the fit into the box, the frame actions a record
// sets, dressing and the stick-figure mode, the gender splash, the full-screen layer and its scale, flights to the
// fixed point, and what destroy leaves behind (music restarted by the kind of screen that runs).
#include "platform/display/Shape.h"
#include "platform/movie/Movie.h"
#include "platform/sound/SoundManager.h"
#include "platform/tween/Tweener.h"
#include "shell/PreviewManager.h"
#include "support/ShellFixture.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::MovieClip;
using MovieClipPtr = std::shared_ptr<MovieClip>;

// A movie whose clip "Preview" has `frames` frames, each showing a box from (left, top) of the given size, plus the
// named children given (each a small clip of `childFrames` frames), and the labels given at their frames (1-based).
MovieClipPtr previewClip(int frames, double left, double top, double width, double height,
                         const std::vector<std::string>& children = {}, int childFrames = 1,
                         const std::vector<std::pair<std::string, int>>& labels = {}) {
  // Children name their symbol by its index in this array, so the order counts: 0 is the box
  // shape, 1 the small clip that the named children share, 2 the clip "Preview" itself.
  Value symbols = Value::array();
  symbols.push_back({ { "type", "shape" },
                      { "draw", Value::array({ Value::array({ "beginFill", "#336699", 1 }),
                                               Value::array({ "drawRect", left, top, width, height }),
                                               Value::array({ "endFill" }) }) } });
  Value small = { { "type", "clip" }, { "frames", Value::array() } };
  for (int i = 0; i < childFrames; ++i) small["frames"].push_back(Value::object());
  symbols.push_back(small);
  Value frameList = Value::array();
  for (int f = 1; f <= frames; ++f) {
    Value frame = Value::object();
    // Only frame 1 lists children. They stay on the later frames, which is why a test can still
    // look one up by name at frame 13.
    if (f == 1) {
      Value kids = Value::array({ { { "symbol", 0 }, { "name", "box" } } });
      for (const std::string& name : children) kids.push_back({ { "symbol", 1 }, { "name", name } });
      frame["children"] = kids;
    }
    for (const auto& [label, at] : labels)
      if (at == f) frame["label"] = label;
    frameList.push_back(frame);
  }
  symbols.push_back({ { "type", "clip" }, { "class", "Preview" }, { "frames", frameList } });
  auto loaded =
      platform::movie::Movie::load(Value({ { "format", "dwmovie" }, { "version", 1 }, { "symbols", symbols } }).dump());
  EXPECT_TRUE(loaded) << loaded.error;
  // A failed load is recorded by the EXPECT above, which does not stop the test, and the caller
  // then gets null.
  return loaded ? std::dynamic_pointer_cast<MovieClip>(loaded.movie->make("Preview")) : nullptr;
}

class PreviewManagerTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // The flag is static and outlives a test, so it is set again before each one. A test that
    // wants dressing clears it before it calls create.
    Character::is_stickman = true;  // most cases need no dressing
  }
  // With null anims the key is left out altogether, so the record is one without "anims" rather
  // than one with an empty value.
  static Value skill(Value anims = nullptr) {
    Value r = { { "skill_id", "skill_1" } };
    if (!anims.is_null()) r["anims"] = std::move(anims);
    return r;
  }
  // Gives the frames that carry a script as 0-based indices, while currentFrame and the labels
  // count from 1: the last of 20 frames appears here as 19.
  static std::vector<int> scripted(const MovieClip& clip) {
    std::vector<int> frames;
    for (int i = 0; i < clip.totalFrames(); ++i)
      if (clip.hasFrameScript(i)) frames.push_back(i);
    return frames;
  }
};

TEST_F(PreviewManagerTest, ASkillIsFittedIntoTheBoxOnlyWhenItsAnimationLeavesIt) {
  // The expected rest place follows from the centre of the drawn box. The 2600 by 550 box spans x
  // -1400 to 1200 and y -450 to 100, so its centre is (-100, -175); the scale halves to 0.35 and
  // the rest place is 0.7 * 300 = 210 and 0.7 * -87.5 = -61.25. The box 5000 wide is not shrunk at
  // all: it keeps 0.7 and rests at 0, like one that fits.
  struct Case {
    const char* what;
    double left, top, width, height;
    double scale, restX, restY;
  } cases[] = {
    { "inside", -900, -400, 1100, 450, 0.7, 0, 0 },
    { "2600 by 550", -1400, -450, 2600, 550, 0.35, 0.7 * (0.5 * -100 + 350), 0.7 * (-175 - 0.5 * -175) },
    { "too tall, not too wide", -100, -1000, 200, 1100, 0.35, 0.7 * (0.5 * 0 + 350), 0.7 * (-175 - 0.5 * -450) },
    { "beyond measuring", -3000, -100, 5000, 100, 0.7, 0, 0 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto clip = previewClip(10, c.left, c.top, c.width, c.height);
    auto player = PreviewManager::create(shell.get(), clip, skill());
    EXPECT_EQ(player->preview_type, "skill");
    // The clip is mirrored: the horizontal scale is negative and the vertical one positive, both
    // of the same size.
    EXPECT_DOUBLE_EQ(clip->scaleX(), -c.scale);
    EXPECT_DOUBLE_EQ(clip->scaleY(), c.scale);
    EXPECT_NEAR(player->restX(), c.restX, 1e-9);
    EXPECT_NEAR(player->restY(), c.restY, 1e-9);
    // Whatever create does to measure the animation, the clip must be back on its first frame
    // afterwards.
    EXPECT_EQ(clip->currentFrame(), 1);
  }
}

// The full-screen effect goes onto the screen as it shows: a screen-wide one in the clip takes no room in the box, so
// the figure keeps its size and place.
TEST_F(PreviewManagerTest, TheFullScreenEffectTakesNoRoomInTheFit) {
  // The same box as the "inside" case above. Were the wash counted, the bounds would grow from
  // 1100 by 450 to 1860 by 940.
  auto clip = previewClip(10, -900, -400, 1100, 450);
  auto wash = std::make_shared<platform::display::Shape>();
  wash->graphics().beginFill(0x336699, 0.25);
  wash->graphics().drawRect(0, 0, 960, 540);
  wash->graphics().endFill();
  // The wash is left out of the fit by this name, so it has to be set before create does the
  // fitting.
  wash->setName("fullScreenEffect");
  clip->addChild(wash);
  auto player = PreviewManager::create(shell.get(), clip, skill());
  EXPECT_DOUBLE_EQ(clip->scaleY(), PreviewManager::BASE_SCALE);
  EXPECT_EQ(player->restX(), 0);
  EXPECT_EQ(player->restY(), 0);
}

TEST_F(PreviewManagerTest, TheRecordSetsTheFrameActionsAndTheFramesRunThem) {
  // No anims: the first-frame stop and the last-frame return only.
  auto plain = previewClip(20, 0, 0, 10, 10);
  auto player = PreviewManager::create(shell.get(), plain, skill());
  EXPECT_EQ(scripted(*plain), (std::vector<int> { 0, 19 }));

  // The frame numbers in a record are 0-based indices, so "add" 5 runs on frame 6. "scale" is a
  // factor and not a frame, hence no script at index 3 in the list expected below.
  Value anims = { { "hit", Value::array({ 4, 6 }) },
                  { "fullscreen", { { "add", 5 }, { "remove", 9 }, { "scale", 3 } } },
                  { "splash", { { "add", 7 } } },
                  { "bunshin", Value::array({ 10, 11 }) },
                  { "effects", Value::array({ { { "add", 12 }, { "name", "kunai" }, { "type", "target" } } }) } };
  auto clip = previewClip(20, 0, 0, 10, 10, { "fullScreenEffect", "splash", "shandow1", "shandow2", "kunai" });
  // The children made by previewClip are empty, so the two variants are added by hand. The number
  // after the underscore is matched against character_gender, here 1.
  auto splash = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(clip->getChildByName("splash"));
  for (const char* name : { "splash_0", "splash_1" }) {
    auto s = std::make_shared<platform::display::Sprite>();
    s->setName(name);
    splash->addChild(s);
  }
  Character::character_gender = 1;
  // Must come before create, which dresses the figure at once: one outfit builder exists before
  // any frame has played.
  Character::is_stickman = false;
  player = PreviewManager::create(shell.get(), clip, skill(anims));
  EXPECT_EQ(scripted(*clip), (std::vector<int> { 0, 4, 5, 6, 7, 9, 10, 11, 12, 19 }));
  ASSERT_EQ(player->outfitBuilders().size(), 1u) << "the figure is dressed";
  stage->addChild(shell);
  shell->loader()->addChild(clip);
  // Starting at frame 2 passes over the stop on the first frame, which would otherwise hold the
  // clip there.
  clip->gotoAndPlay(2);
  // Ticks the stage until the clip shows the given 1-based frame, whose actions have then run. The
  // clip must be playing and the frame still ahead, as reaching it is the only way out of the
  // loop.
  auto step = [&](int toFrame) {
    while (clip->currentFrame() < toFrame) stage->tick();
  };
  step(6);  // index 5: the full-screen layer moves onto the screen host
  ASSERT_TRUE(player->fullScreenLayer());
  EXPECT_EQ(player->fullScreenLayer()->parent(), shell->loader().get());
  EXPECT_EQ(player->fullScreenLayer()->scaleX(), 3);
  step(8);  // index 7: the gender's splash
  EXPECT_FALSE(splash->getChildByName("splash_0")->visible());
  EXPECT_TRUE(splash->getChildByName("splash_1")->visible());
  step(10);  // index 9: the layer is dropped
  EXPECT_FALSE(player->fullScreenLayer());
  step(12);  // indices 10 and 11: the two clones are dressed
  EXPECT_EQ(player->outfitBuilders().size(), 3u);
  step(13);  // index 12: the kunai is put at the fixed point at once
  // FLY_X and FLY_Y are stage coordinates while a child's x is relative to its clip, so the point
  // is converted before the two are compared. A "target" effect is placed without a flight, hence
  // the 0 seconds below.
  auto point = clip->globalToLocal({ PreviewManager::FLY_X, PreviewManager::FLY_Y });
  EXPECT_NEAR(clip->getChildByName("kunai")->x(), point.x, 1e-6);
  EXPECT_EQ(player->lastFlightSeconds(), 0);
  // Stops one short of the end on purpose. The action of frame 20 sends the clip back to frame 1
  // within the same tick, so a wait for frame 20 would never see it.
  step(19);
  stage->tick();  // index 19, the last frame
  EXPECT_EQ(clip->currentFrame(), 1) << "the last frame returns to frame 1";
  EXPECT_FALSE(clip->isPlaying());
}

TEST_F(PreviewManagerTest, AWholeFullScreenScaleCutsTheRecordsScale) {
  // The scale is cut down, not rounded: 1.5 becomes 1, where rounding would give 2. A record
  // without a scale shows the default of 2.
  struct Case {
    bool whole;
    Value scale;
    double shown;
  } cases[] = { { false, 2.5, 2.5 }, { true, 2.5, 2 }, { true, 1.5, 1 }, { true, nullptr, 2 } };
  stage->addChild(shell);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Value fullscreen = { { "add", 2 } };
    if (!c.scale.is_null()) fullscreen["scale"] = c.scale;
    auto clip = previewClip(6, 0, 0, 10, 10, { "fullScreenEffect" });
    auto player = PreviewManager::create(shell.get(), clip, skill({ { "fullscreen", fullscreen } }));
    // The flag is set after create and still counts, because the layer is only added once index 2
    // is played.
    player->whole_fullscreen_scale = c.whole;
    shell->loader()->addChild(clip);
    clip->gotoAndPlay(2);
    while (clip->currentFrame() < 3) stage->tick();
    ASSERT_TRUE(player->fullScreenLayer());
    EXPECT_EQ(player->fullScreenLayer()->scaleX(), c.shown);
    // All cases share one shell, so each layer has to leave the loader before the next case adds
    // its own.
    player->destroy();
  }
}

TEST_F(PreviewManagerTest, InStickFigureModeNeitherFigureNorClonesAreDressed) {
  auto clip = previewClip(5, 0, 0, 10, 10, { "shandow1" });
  auto player = PreviewManager::create(shell.get(), clip, skill({ { "bunshin", Value::array({ 2 }) } }));
  // Dressing a clone is asked for directly, without playing up to index 2, so the empty list
  // covers the handler as well as create.
  player->handleBunshin(clip->getChildByName("shandow1"));
  EXPECT_TRUE(player->outfitBuilders().empty());
}

TEST_F(PreviewManagerTest, AnEntityTakesTheFullScreenScaleOfItsAttackAndReturnsToStandby) {
  // Attack names are padded to two digits, "attack_09" and then "attack_10". Only the twelfth has
  // the scale 1.5 and the others have 9, so picking a wrong attack, say by a shared beginning such
  // as "attack_1", would show.
  Value attacks = Value::array();
  for (int n = 1; n <= 12; ++n)
    attacks.push_back({ { "animation", n < 10 ? "attack_0" + std::to_string(n) : "attack_" + std::to_string(n) },
                        { "anims", { { "fullscreen", { { "add", 30 + n }, { "scale", n == 12 ? 1.5 : 9 } } } } } });
  // The labels split the 60 frames into runs ending at frames 10, 20, 40 and 60, which are the
  // indices 9, 19, 39 and 59 checked for scripts below.
  auto clip = previewClip(60, 0, 0, 10, 10, { "fullScreenEffect" }, 1,
                          { { "standby", 1 }, { "dodge", 11 }, { "attack_12", 21 }, { "dead", 41 } });
  auto player = PreviewManager::create(shell.get(), clip, { { "attacks", attacks } });
  EXPECT_EQ(player->preview_type, "entity");
  EXPECT_DOUBLE_EQ(clip->scaleX(), -0.7);
  EXPECT_TRUE(player->outfitBuilders().empty());
  EXPECT_TRUE(clip->hasFrameScript(9) && clip->hasFrameScript(19) && clip->hasFrameScript(39) &&
              clip->hasFrameScript(59));

  clip->gotoAndStop("attack_12");
  // The scale is looked up by the label the clip stands on when the layer is added, so the same
  // player gives 1.5 here and the default on "dodge".
  player->addFullScreen();
  EXPECT_EQ(player->fullScreenScale(), 1.5);
  clip->gotoAndStop("dodge");
  player->removeFullScreen();
  player->addFullScreen();
  EXPECT_EQ(player->fullScreenScale(), 2) << "not an attack: the default scale";

  clip->gotoAndStop(40);  // the end of attack_12 goes back to standby
  stage->addChild(clip);
  // Ticks come from the stage, so the clip has to be on it before it plays. Unlike a skill, which
  // stops on frame 1, an entity keeps playing once it is back in standby.
  clip->play();
  stage->tick();
  stage->tick();
  EXPECT_EQ(clip->currentLabel(), "standby");
  EXPECT_TRUE(clip->isPlaying());
}

TEST_F(PreviewManagerTest, AFlightLastsTheObjectsFramesOverForty) {
  // The player is handed no tweener, so this one is made the shared one before the flight starts.
  // It runs on the fixture's clock, which the test moves by hand.
  platform::Tweener tweens(runtime);
  tweens.makeShared();
  auto clip = previewClip(5, 0, 0, 10, 10, { "orb" }, 80);
  stage->addChild(clip);
  auto player = PreviewManager::create(shell.get(), clip, skill());
  auto orb = clip->getChildByName("orb");
  player->handleFlyingObject(orb, "throw");
  // The orb has 80 frames, and 80 / 40 = 2 seconds, so the two advances of 1000 ms below reach the
  // middle and the end. The flight starts from where the orb stands, so x is still 0 here.
  EXPECT_EQ(player->lastFlightSeconds(), 2);
  EXPECT_EQ(orb->x(), 0);
  auto point = clip->globalToLocal({ PreviewManager::FLY_X, PreviewManager::FLY_Y });
  runtime.advance(1000);
  EXPECT_GT(std::abs(orb->x() - point.x), 1) << "halfway";
  runtime.advance(1000);
  EXPECT_NEAR(orb->x(), point.x, 1e-6);
  EXPECT_NEAR(orb->y(), point.y, 1e-6);
  EXPECT_TRUE(std::dynamic_pointer_cast<MovieClip>(orb)->isPlaying());
}

TEST_F(PreviewManagerTest, DestroyEmptiesTheClipSilencesAndRestartsTheMusicOfTheScreenThatRuns) {
  platform::SoundManager sounds { runtime, std::make_unique<platform::SilentBackend>() };
  sounds.makeShared();
  std::vector<std::string> fetched;
  // Stands in for the network: it notes the file name after the last slash and answers at once, so
  // the list shows which tracks were asked for.
  sounds.setFetcher([&](const std::string& address, platform::SoundManager::FetchDone done) {
    fetched.push_back(address.substr(address.rfind('/') + 1));
    done({ 'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0 }, "");
  });
  struct Case {
    bool music, battle;
    std::vector<std::string> fetched;
  } cases[] = { { false, false, {} }, { true, false, { "anniv.mp3" } }, { true, true, { "battle.mp3" } } };
  for (const Case& c : cases) {
    fetched.clear();
    shell->bgm_enabled = c.music;
    // Only the presence of combat tells a battle from another screen, so an empty sprite is
    // enough.
    shell->combat = c.battle ? std::make_shared<platform::display::Sprite>() : nullptr;
    auto clip = previewClip(5, 0, 0, 10, 10, { "upper_body", "weapon", "fullScreenEffect" });
    auto body =
        std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(clip->getChildByName("upper_body"));
    body->addChild(std::make_shared<platform::display::Sprite>());
    auto player = PreviewManager::create(shell.get(), clip, skill({ { "fullscreen", { { "add", 1 } } } }));
    player->addFullScreen();
    // The layer is held here, as body is above, so that both can still be examined after destroy
    // has taken them out of their parents.
    auto layer = player->fullScreenLayer();
    ASSERT_TRUE(layer);
    player->destroy();
    // Moves the clock on before the requests are read, so that work left to the runtime gets its
    // turn.
    runtime.advance(10);
    EXPECT_EQ(fetched, c.fetched);
    EXPECT_EQ(body->numChildren(), 0);
    EXPECT_EQ(clip->numChildren(), 0);
    EXPECT_FALSE(layer->parent()) << "the layer leaves the screen host";
    EXPECT_TRUE(scripted(*clip).empty());
    EXPECT_FALSE(player->preview_mc);
  }
  // The last case leaves a battle set, and the shell is used again below.
  shell->combat = nullptr;

  auto inert = PreviewManager::create(shell.get(), nullptr, skill());
  // Music is switched on, which made the second case fetch a track. The empty list is therefore
  // due to the absent clip and not to the setting.
  shell->bgm_enabled = true;
  fetched.clear();
  inert->destroy();
  runtime.advance(10);
  EXPECT_TRUE(fetched.empty()) << "a player without a clip changes nothing";
}

}  // namespace
}  // namespace dw::test
