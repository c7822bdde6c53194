// The skill clip driver: which frame actions a skill record installs and in which order they run when frames share
// one, the attack positions, the readiness test, the battle operation of each skill kind, the "rip:" frame-label
// commands, filter cheapening and the full-screen effect held in an outer layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Combat/BattleVars.h"
#include "Combat/SkillHandler.h"
#include "Combat/base/SkillHandlerBase.h"
#include "Storage/Character.h"
#include "platform/display/Filters.h"
#include "platform/movie/Movie.h"
#include "platform/runtime/Runtime.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;
using platform::display::Sprite;

// A skill clip of `frames` frames with the children a skill movie may carry; `labels` puts labels on 0-based frames.
// With `everyFrame` each frame places its full-screen effect anew (at a depth of its own), a new one every frame.
std::shared_ptr<MovieClip> skillClip(int frames, const std::vector<std::pair<int, std::string>>& labels = {},
                                     const std::string& name = "skill_t", bool everyFrame = false) {
  // Frames count from 0 in `labels` and in the loop, as they do in the skill records, while the
  // movie clip itself counts from 1: a label given for 3 is reached when currentFrame() returns 4.
  Value timeline = Value::array();
  for (int f = 0; f < frames; ++f) {
    Value frame = Value::object();
    for (const auto& [at, label] : labels)
      if (at == f) frame["label"] = label;
    // Children placed on frame 0 stay through the timeline. With `everyFrame` the effect's depth
    // is 10 + f, so frame 2 places it at 12 and frame 3 at 13; the differing depth is what makes
    // each one a new object rather than the same one carried on.
    if (f == 0 || everyFrame)
      frame["children"] = Value::array({
          { { "symbol", 1 }, { "name", "effectMc" } },
          { { "symbol", 2 }, { "name", "fullScreenEffect" }, { "depth", everyFrame ? 10 + f : 2 } },
          { { "symbol", 3 }, { "name", "splash" } },
          { { "symbol", 1 }, { "name", "shandow1" } },
      });
    timeline.push_back(frame);
  }
  // The numbers in "symbol" are indexes into this list: 0 is the skill clip, 1 an empty clip of
  // three frames, 2 the effect whose "glow" child has a filter of quality 3, 3 the splash with one
  // child per gender, 4 the shape they draw. Inserting a symbol before the end shifts them all.
  const Value doc = {
    { "format", "dwmovie" },
    { "version", 1 },
    { "symbols",
      Value::array({
          { { "type", "clip" }, { "class", "skill_t" }, { "frames", timeline } },
          { { "type", "clip" }, { "frames", Value::array({ Value::object(), Value::object(), Value::object() }) } },
          { { "type", "clip" },
            { "frames",
              Value::array({ { { "children",
                                 Value::array({ { { "symbol", 4 },
                                                  { "name", "glow" },
                                                  { "filters", Value::array({ { { "type", "glow" },
                                                                                { "quality", 3 } } }) } } }) } } }) } },
          { { "type", "clip" },
            { "frames",
              Value::array({ { { "children", Value::array({ { { "symbol", 4 }, { "name", "splash_0" } },
                                                            { { "symbol", 4 }, { "name", "splash_1" } } }) } } }) } },
          { { "type", "shape" }, { "draw", Value::array({ Value::array({ "drawRect", 0, 0, 10, 10 }) }) } },
      }) },
  };
  static std::vector<std::shared_ptr<platform::movie::Movie>> keep;  // the symbols a clip is made of
  auto loaded = platform::movie::Movie::load(std::string_view(doc.dump()));
  EXPECT_TRUE(loaded) << loaded.error;
  keep.push_back(loaded.movie);
  // The class name in the movie is the same for each clip made here; only the instance name set
  // below varies, which lets a test pass for a particular skill without another movie.
  auto clip = std::dynamic_pointer_cast<MovieClip>(loaded.movie->make("skill_t"));
  clip->setName(name);
  return clip;
}

// A handler that notes each frame action with the frame it ran on (the end also removes the full-screen effect).
class NotingHandler : public SkillHandlerBase {
 public:
  // Entries read "frame:action" in the order the actions ran, so one comparison checks both the
  // frames and the order within a frame.
  std::vector<std::string> log;
  void handleHitAnimation() override { note("hit"); }
  void handleEndAnimation() override {
    note("end");
    SkillHandlerBase::handleEndAnimation();
  }
  // Noting comes first and the base's work second, so anything the base calls in turn is logged
  // after its cause.
  void handleCooldown() override {
    note("cooldown");
    SkillHandlerBase::handleCooldown();
  }
  // This and the two full-screen overrides only note the call: the clip neither moves nor loses
  // its effect while the order is being tested.
  void handlePosition() override { note("position"); }
  void addFullScreen() override { note("fullscreen+"); }
  void removeFullScreen() override { note("fullscreen-"); }
  // A null clone is logged as "bunshin?", so the expected "4:bunshin" also proves that the handler
  // found an object to pass.
  void handleBunshin(const DisplayObjectPtr& clone) override { note(clone ? "bunshin" : "bunshin?"); }

 protected:
  using SkillHandlerBase::SkillHandlerBase;
  // The inherited constructor stays protected; the friendship lets the base's create build this
  // type. A new subclass made through create needs the same two lines.
  friend class SkillHandlerBase;

 private:
  // The clip's frame is 1-based and the records are 0-based, hence the - 1. It reads skill_mc, so
  // it must not be called once destroy has set that to null.
  void note(const std::string& what) { log.push_back(std::to_string(skill_mc->currentFrame() - 1) + ":" + what); }
};

// For a clip of 10 frames this advances 12 times: nine reach the last frame, and three more show
// that the cast has stopped. A clip that went round again would log a second "1:cooldown".
std::vector<std::string> playThrough(NotingHandler& h) {
  h.skill_mc->gotoAndPlay(1);
  for (int i = 0; i < h.skill_mc->totalFrames() + 2; ++i) h.skill_mc->advanceFrame();
  return h.log;
}

class SkillHandlerTest : public ::testing::Test {
 protected:
  // The battle variables are static and tests below change the targets and the filter settings, so
  // they are reset before and after each test to keep one from steering the next.
  void SetUp() override { BattleVars::resetAll(); }
  void TearDown() override { BattleVars::resetAll(); }
};

TEST_F(SkillHandlerTest, FrameActionsRunInTheirOrderWhenTheyShareAFrame) {
  struct Case {
    const char* what;
    // The "anims" part of a record. Where it names no "position" frame, the expected lists place
    // that action on frame 2.
    Value anims;
    // When frames coincide the order is cooldown, position, hit, full screen, clone, end. With
    // everything on frame 4 the log has position, hit, fullscreen+ and bunshin there; the removal
    // asked for on 8 does not spare the one the end makes on 9, so "fullscreen-" appears twice.
    std::vector<std::string> expected;
  } cases[] = {
    { "position on the third frame by default",
      { { "hit", { 4 } } },
      { "1:cooldown", "2:position", "4:hit", "9:end", "9:fullscreen-" } },
    { "position 1: cooldown, then position",
      { { "position", 1 }, { "hit", { 5 } } },
      { "1:cooldown", "1:position", "5:hit", "9:end", "9:fullscreen-" } },
    { "a hit on the last frame still ends the cast",
      { { "position", 3 }, { "hit", { 6, 9 } } },
      { "1:cooldown", "3:position", "6:hit", "9:hit", "9:end", "9:fullscreen-" } },
    { "a hit on frame 1 keeps the cooldown",
      { { "position", 1 }, { "hit", { 1 } } },
      { "1:cooldown", "1:position", "1:hit", "9:end", "9:fullscreen-" } },
    { "position, hit, full screen and clone on one frame",
      { { "position", 4 },
        { "hit", { 4 } },
        { "fullscreen", { { "add", 4 }, { "remove", 8 } } },
        { "bunshin", { 4 } } },
      { "1:cooldown", "4:position", "4:hit", "4:fullscreen+", "4:bunshin", "8:fullscreen-", "9:end",
        "9:fullscreen-" } },
    { "a hit beyond the last frame is left out",
      { { "hit", { 3, 40 } } },
      { "1:cooldown", "2:position", "3:hit", "9:end", "9:fullscreen-" } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto h = SkillHandlerBase::create<NotingHandler>(skillClip(10), "player", 0,
                                                     Value { { "skill_id", "skill_t" }, { "anims", c.anims } }, 0.42);
    // Creating the handler must leave the clip stopped: it waits there until a cast starts it with
    // gotoAndPlay.
    EXPECT_EQ(h->skill_mc->currentFrame(), 1) << "rests on its first frame";
    EXPECT_FALSE(h->skill_mc->isPlaying());
    EXPECT_EQ(playThrough(*h), c.expected);
    EXPECT_EQ(h->skill_mc->currentFrame(), 1) << "back on its first frame";
    EXPECT_FALSE(h->skill_mc->isPlaying());
  }
}

// The short record keys "type" and "cooldown" turn up in skill_info as "skill_type" and
// "skill_cooldown", whichever spelling the record used.
TEST_F(SkillHandlerTest, TheRecordSetsScaleTypeAndCooldownAndTheCooldownStartsOnTheSecondFrame) {
  auto player = SkillHandler::create(skillClip(6), "player", 0,
                                     Value { { "skill_id", "skill_t" }, { "type", 2 }, { "cooldown", 3 } });
  EXPECT_DOUBLE_EQ(player->skill_mc->scaleX(), -BattleVars::SKILL_SCALE) << "mirrored for the player side";
  EXPECT_DOUBLE_EQ(player->skill_mc->scaleY(), BattleVars::SKILL_SCALE);
  EXPECT_EQ(player->skill_info["skill_type"], 2);
  EXPECT_EQ(player->skill_info["skill_cooldown"], 3);
  // The record's cooldown is only the length; nothing counts yet, as the cast has not begun. One
  // advance from the first frame reaches record frame 1, where it becomes 3.
  EXPECT_EQ(player->getCurrentCooldown(), 0);
  player->skill_mc->gotoAndPlay(1);
  player->skill_mc->advanceFrame();
  EXPECT_EQ(player->getCurrentCooldown(), 3);

  // Two fallbacks at once: a null "type" gives way to "talent_type", and "skill_cooldown" wins
  // over "cooldown" when both are there, so 4 is taken and 9 ignored.
  auto talent = SkillHandler::create(
      skillClip(6), "enemy", 1,
      Value { { "type", nullptr }, { "talent_type", "secret" }, { "skill_cooldown", 4 }, { "cooldown", 9 } });
  EXPECT_DOUBLE_EQ(talent->skill_mc->scaleX(), BattleVars::SKILL_SCALE);
  EXPECT_EQ(talent->skill_info["skill_type"], "secret");
  EXPECT_EQ(talent->skill_info["skill_cooldown"], 4);
}

// A record whose lock_position is true holds a clip that accepts target anchors where its position frame put it, frame
// after frame, whatever else moves it, until its last frame; a plain clip is not held, nor one whose handler has gone.
TEST_F(SkillHandlerTest, ALockedPositionHoldsAClipThatAcceptsAnchorsWhileItsHandlerPlaysIt) {
  struct Case {
    const char* what;
    bool answers, handlerGoes, held;
  };
  for (const Case& c : { Case { "accepts anchors", true, false, true }, Case { "plain", false, false, false },
                         Case { "its handler gone", true, true, false } }) {
    SCOPED_TRACE(c.what);
    auto clip = skillClip(8);
    // Setting setTarget is what makes the clip accept anchors. It has to happen before the handler
    // is created, so that the handler meets a clip that already has it.
    if (c.answers) SkillClipInterface::on(*clip).setTarget = [](const auto&) {};
    auto h = SkillHandler::create(
        clip, "player", 0,
        Value { { "skill_id", "skill_t" }, { "lock_position", true }, { "attack_hit_position", "meele_1" } });
    // The clip is on no stage here, so the test sends "enterFrame" itself after each advance, in
    // the order timeline first, event second.
    auto step = [&] {
      clip->advanceFrame();
      platform::display::Event entered { std::string(platform::display::Event::ENTER_FRAME) };
      clip->dispatchEvent(entered);
    };
    clip->gotoAndPlay(1);
    step();
    step();  // the position frame
    const double x = clip->x(), y = clip->y();
    // Were the clip still at 0, the later check that it went back to its start would prove
    // nothing.
    ASSERT_NE(x, 0) << "at its attack position";
    // This drops the only owner, while the clip lives on; whatever the clip still runs must cope
    // with the handler being gone.
    if (c.handlerGoes) h = nullptr;
    // A shove from outside between two frames: a held clip is back at x after the next step, the
    // others stay at x + 40.
    clip->setPosition(x + 40, y - 30);
    step();
    EXPECT_EQ(clip->x(), c.held ? x : x + 40);
    EXPECT_EQ(clip->y(), c.held ? y : y - 30);
    // With no handler left nothing ends the cast, so the checks on the return and the release do
    // not apply.
    if (c.handlerGoes) continue;
    // The steps so far have reached record frame 3; four more make 7, the last of the 8 frames.
    for (int i = 0; i < 4; ++i) step();  // the last frame
    EXPECT_EQ(clip->x(), 0) << "back at its start";
    // The same kind of shove after the end now has to last: a hold that outlived its cast would
    // pull the clip away from 12.
    clip->setPosition(12, 7);
    step();
    EXPECT_EQ(clip->x(), 12) << "let go at the end";
  }
}

// In the table the y values match rows at 0, -80 and 80 for slots 0, 1 and 2, target minus
// attacker: slot 1 to target 2 gives 160, slot 2 to target 1 gives -160. The enemy side moves
// towards negative x. "startpos" stays at 0, 0 whatever the slots, and an empty or unknown name
// still moves the clip.
TEST_F(SkillHandlerTest, AttackPositionsMoveTheClipByPositionAndSlots) {
  struct Case {
    const char* position;
    const char* team;
    int slot, target;
    double x, y;
  } cases[] = {
    { "range_2", "player", 1, 0, 280, 80 },   { "range_2", "enemy", 1, 0, -280, 80 },
    { "startpos", "player", 2, 1, 0, 0 },     { "startpos", "enemy", 1, 2, 0, 0 },
    { "range_3", "player", 0, 2, 130, 80 },   { "range_3", "enemy", 2, 1, -310, -160 },
    { "custom:250", "player", 0, 0, 250, 0 }, { "custom:250", "enemy", 0, 1, -380, -80 },
    { "meele_1", "player", 0, 0, 460, 0 },    { "", "player", 1, 2, 310, 160 },
    { "nowhere", "enemy", 2, 0, -170, -80 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.position) + " " + c.team + " " + std::to_string(c.slot) + "->" +
                 std::to_string(c.target));
    // Both sides' targets get the same value, so a row need not say which of them its team reads.
    BattleVars::PLAYER_TARGET = BattleVars::ENEMY_TARGET = c.target;
    auto h = SkillHandler::create(skillClip(6), c.team, c.slot, Value { { "attack_hit_position", c.position } });
    h->handlePosition();
    EXPECT_DOUBLE_EQ(h->skill_mc->x(), c.x);
    EXPECT_DOUBLE_EQ(h->skill_mc->y(), c.y);
    EXPECT_EQ(h->player_target, c.target);
  }
  // The counter strikes stand at a fixed place.
  BattleVars::PLAYER_TARGET = 2;
  // The record has no skill id: the strike is known by the instance name of its clip.
  auto counter =
      SkillHandler::create(skillClip(6, {}, "skill_7038"), "player", 1, Value { { "attack_hit_position", "range_1" } });
  counter->handlePosition();
  EXPECT_DOUBLE_EQ(counter->skill_mc->x(), 490);
  EXPECT_DOUBLE_EQ(counter->skill_mc->y(), 160);
}

TEST_F(SkillHandlerTest, WithoutForceThePositionRequestOnlyAsksForReadiness) {
  // The position is one that would move the clip, so staying at 0, 0 below shows that the request
  // only answered.
  auto h = SkillHandler::create(skillClip(6), "player", 1, Value { { "attack_hit_position", "meele_1" } });
  h->setCurrentCooldown(2);
  // A cooldown of 2 left means not ready; the same request succeeds once it is 0.
  EXPECT_FALSE(h->setPositionAndAttack("player", 0, 1));
  h->setCurrentCooldown(0);
  EXPECT_TRUE(h->setPositionAndAttack("player", 0, 1));
  EXPECT_DOUBLE_EQ(h->skill_mc->x(), 0);
  EXPECT_DOUBLE_EQ(h->skill_mc->y(), 0);
}

TEST_F(SkillHandlerTest, EachSkillKindNamesItsHitAndFinishOperations) {
  struct Case {
    // A Value because a kind may come as text or as a number: 10 and "10" must lead to the same
    // operations, and a null or ordinary number to the plain skill's.
    Value type;
    const char *hit, *end;
  } cases[] = {
    { "secret", "hitByTalentSkill", "talentSkillAttackFinished" },
    { "extreme", "hitByTalentSkill", "talentSkillAttackFinished" },
    { "fire", "hitBySenjutsuSkill", "senjutsuSkillAttackFinished" },
    { "kyubi", "hitBySenjutsuSkill", "senjutsuSkillAttackFinished" },
    { 10, "hitBySpecialSkill", "specialSkillAttackFinished" },
    { "10", "hitBySpecialSkill", "specialSkillAttackFinished" },
    { 2, "playHitAnimation", "skillAttackFinished" },
    { nullptr, "playHitAnimation", "skillAttackFinished" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type.dump());
    EXPECT_EQ(SkillHandlerBase::getActionType(c.type, "hit"), c.hit);
    EXPECT_EQ(SkillHandlerBase::getActionType(c.type, "end"), c.end);
  }
}

// Commands in a label run from left to right and share one target point that keeps its shifts
// between frames. On frame 2 "ex=-40" turns (300, 100) into (260, 100) before summonEffect uses
// it; the unknown name, the empty command and "x=abc" are passed over. On frame 4 "ey=5" makes it
// (260, 105), and moveToTarget takes the clip there.
TEST_F(SkillHandlerTest, RipLabelsAimTheClipAndItsEffectEachTimeTheirFrameIsEntered) {
  auto stage = std::make_shared<Sprite>();
  auto target = std::make_shared<Sprite>();
  target->setPosition(300, 100);
  stage->addChild(target);
  auto clip = skillClip(10, { { 2, "rip:ex=-40;summonEffect;bogus=1;;x=abc" },
                              { 4, "rip:summonEffect=missing;ey=5;moveToTarget" },
                              { 6, "rip:summonEffectAtCenter;ey=10" },
                              { 7, "rip:moveToCenter" } });
  stage->addChild(clip);
  // The position is moved to frame 9 because its default frame 2 carries a label, and a record
  // action on the same frame would displace that label.
  auto h = SkillHandler::create(clip, "enemy", 0, Value { { "anims", { { "position", 9 } } } });
  clip->setScale(1);  // the points are easier to read unscaled
  SkillClipInterface* api = SkillClipInterface::of(clip.get());
  // The clip had none of these functions before; creating the handler put them there.
  ASSERT_TRUE(api && api->setTarget && api->setCenter && api->setSpecialEffectHolder);
  api->setTarget(target);  // target point (300, 100): the target's origin, moved down by its height (0)
  auto effect = clip->getChildByName("effectMc");
  h->skill_mc->gotoAndPlay(1);
  clip->advanceFrame();  // frame 1
  clip->advanceFrame();  // frame 2
  EXPECT_DOUBLE_EQ(effect->x(), 260);
  EXPECT_DOUBLE_EQ(effect->y(), 100);
  EXPECT_DOUBLE_EQ(clip->x(), 0) << "a value that is no number moves nothing";
  clip->advanceFrame();
  clip->advanceFrame();  // frame 4: only the point moves, then the clip goes there
  // "summonEffect=missing" names a child that does not exist, so effectMc keeps its place.
  EXPECT_DOUBLE_EQ(effect->y(), 100);
  EXPECT_DOUBLE_EQ(clip->x(), 260);
  EXPECT_DOUBLE_EQ(clip->y(), 105);

  // Put on the centre, the target point and the centre move together until the next setTarget.
  clip->setPosition(0, 0);
  clip->advanceFrame();
  clip->advanceFrame();  // frame 6
  // The effect was put on the centre before "ey=10" ran, so it shows the old point (0, 0); the
  // shift is seen only on the next frame, when the clip moves to (0, 10).
  EXPECT_DOUBLE_EQ(effect->x(), 0);
  EXPECT_DOUBLE_EQ(effect->y(), 0);
  clip->advanceFrame();  // frame 7: the centre moved with the target point
  EXPECT_DOUBLE_EQ(clip->x(), 0);
  EXPECT_DOUBLE_EQ(clip->y(), 10);
}

TEST_F(SkillHandlerTest, ARipLabelGivesWayToARecordActionOnItsFrameAndAScriptedClipGetsNoShim) {
  auto clip = skillClip(6, { { 3, "rip:x=50" } });
  // The hit shares frame 3 with the label. The action takes the frame and "x=50" is not carried
  // out, so the clip stays at 0.
  auto h = SkillHandler::create(clip, "enemy", 0, Value { { "anims", { { "hit", { 3 } } } } });
  clip->gotoAndPlay(1);
  for (int i = 0; i < 3; ++i) clip->advanceFrame();
  // Confirms that the labelled frame was really entered; otherwise an unmoved clip would say
  // nothing.
  EXPECT_EQ(clip->currentFrame(), 4);
  EXPECT_DOUBLE_EQ(clip->x(), 0);

  auto scripted = skillClip(6, { { 3, "rip:x=50" } });
  int aimed = 0;
  // A setTarget present before creation marks the clip as scripted: the handler leaves the
  // function alone and does not read the labels as commands.
  SkillClipInterface::on(*scripted).setTarget = [&](const auto&) { ++aimed; };
  auto own = SkillHandler::create(scripted, "enemy", 0, Value::object());
  scripted->gotoAndPlay(1);
  for (int i = 0; i < 3; ++i) scripted->advanceFrame();
  EXPECT_DOUBLE_EQ(scripted->x(), 0) << "its labels are not commands";
  SkillClipInterface::of(scripted.get())->setTarget(nullptr);
  EXPECT_EQ(aimed, 1) << "its own setTarget stays";
}

TEST_F(SkillHandlerTest, FilterCheapeningChangesEachObjectOnceAndIsOffByDefault) {
  // Reads the glow inside the full-screen effect. The -1 returned here means the filters are gone,
  // which is not the same as the setting of -1 that leaves them unchanged.
  auto quality = [](const std::shared_ptr<MovieClip>& clip) {
    auto glow = clip->getChild<DisplayObjectContainer>("fullScreenEffect")->getChildByName("glow");
    return glow->filters().empty() ? -1 : std::get<platform::display::GlowFilter>(ITEM_OF(glow->filters(), 0)).quality;
  };
  auto shipped = SkillHandler::create(skillClip(4), "player", 0, Value { { "skill_id", "skill_t" } });
  EXPECT_EQ(quality(shipped->skill_mc), 3) << "the shipped setting (-1) changes nothing";

  // The setting acts while the handler is being created, so it has to be set before create; the
  // handler made above keeps its quality of 3.
  BattleVars::SKILL_FILTER_QUALITY = 1;
  auto lowered = SkillHandler::create(skillClip(4), "player", 0, Value { { "skill_id", "skill_t" } });
  EXPECT_EQ(quality(lowered->skill_mc), 1);
  // Zeros would otherwise take the filter off, so the remaining 1 shows that an object is changed
  // once and then skipped.
  SkillHandlerBase::cheapenSkillFilters(lowered->skill_mc.get(), 0, 0);
  EXPECT_EQ(quality(lowered->skill_mc), 1) << "a cheapened object is left alone";

  // The test id is compared with the record's "skill_id". For a match the test quality wins over
  // the general setting, which is still 1 here.
  BattleVars::SKILL_FILTER_TEST_ID = "skill_t";  // test quality 0: filters go
  auto tested = SkillHandler::create(skillClip(4), "player", 0, Value { { "skill_id", "skill_t" } });
  EXPECT_EQ(quality(tested->skill_mc), -1);
}

TEST_F(SkillHandlerTest, AHeldFullScreenEffectLivesInTheLayerAndIsDroppedOnRelease) {
  // The base keeps the effect in the clip; a subclass holds it in an outer layer (the PvE one in the shell's).
  class Holding : public SkillHandlerBase {
   public:
    std::shared_ptr<DisplayObjectContainer> layer = std::make_shared<Sprite>();
    // The base prepares the effect inside the clip first, and only then is it moved to the layer;
    // holding it earlier would skip that preparation.
    void addFullScreen() override {
      SkillHandlerBase::addFullScreen();
      holdFullScreen(layer);
    }
    // The base version is not called: the effect no longer sits in the clip, and releasing it is
    // what takes it out of the layer.
    void removeFullScreen() override { releaseFullScreen(); }

   protected:
    using SkillHandlerBase::SkillHandlerBase;
    friend class SkillHandlerBase;
  };
  // A clip whose timeline places its effect once, and one that places it on every frame: there each frame while the
  // effect is held brings a new one, which takes the place of the one before in the layer.
  for (bool everyFrame : { false, true }) {
    SCOPED_TRACE(everyFrame ? "placed on every frame" : "placed once");
    auto h = SkillHandlerBase::create<Holding>(
        skillClip(8, {}, "skill_t", everyFrame), "player", 0,
        Value { { "anims", { { "fullscreen", { { "add", 2 }, { "remove", 5 }, { "scale", 1.5 } } } } } }, 0.42);
    // A frame as the stage plays it: the timeline moves on, then the clip hears "enterFrame".
    auto step = [&] {
      h->skill_mc->advanceFrame();
      platform::display::Event entered { std::string(platform::display::Event::ENTER_FRAME) };
      h->skill_mc->dispatchEvent(entered);
    };
    h->skill_mc->gotoAndPlay(1);
    step();
    step();
    // An assertion rather than an expectation, because getChildAt(0) below needs a child to
    // return.
    ASSERT_EQ(h->layer->numChildren(), 1);
    auto added = h->layer->getChildAt(0);
    EXPECT_EQ(added->name(), "fullScreenEffect");
    EXPECT_DOUBLE_EQ(added->scaleX(), 1.5);
    // Two more steps end on frame 4, the last one before the removal on 5, so the effect has been
    // held over two timeline changes.
    step();
    step();
    ASSERT_EQ(h->layer->numChildren(), 1) << "one effect shows, however often the timeline made it";
    auto shown = h->layer->getChildAt(0);
    EXPECT_DOUBLE_EQ(shown->scaleX(), 1.5);
    // Placed once, it must still be the same object; placed on every frame, it must be a later
    // one, to which the scale of 1.5 was applied again.
    EXPECT_EQ(shown == added, !everyFrame);
    if (everyFrame) { EXPECT_EQ(added->parent(), nullptr) << "the one it replaced left the layer"; }
    step();  // frame 5: released
    EXPECT_NE(shown->parent(), h->layer.get());
    EXPECT_EQ(h->layer->numChildren(), 0);
  }
}

TEST_F(SkillHandlerTest, DestroyEmptiesTheClipAndStopsItsActions) {
  auto clip = skillClip(6);
  auto h = SkillHandlerBase::create<NotingHandler>(clip, "player", 0, Value { { "anims", { { "hit", { 2 } } } } }, 1.0);
  // The test keeps its own pointer to the clip, since the handler gives up its own here.
  h->destroy();
  EXPECT_EQ(clip->numChildren(), 0);
  EXPECT_EQ(h->skill_mc, nullptr);
  clip->gotoAndPlay(1);
  // Eight advances take the clip past the hit on 2 and the last of its 6 frames, so any action
  // left behind would have had its turn.
  for (int i = 0; i < 8; ++i) clip->advanceFrame();
  EXPECT_TRUE(h->log.empty());
}

// A handler whose hit ends its cast for good, as a follow-up's finish does: destroyed, and its last owner lets it go.
class DroppedOnHitHandler : public NotingHandler {
 public:
  // Static, so that the reference lies outside the handler and can be dropped from within one of
  // its own methods.
  static inline std::shared_ptr<SkillHandlerBase> owner;
  // A copy of the log that outlives the handler, since `log` goes with it.
  static inline std::vector<std::string> seen;
  // The order matters: the note needs skill_mc, which destroy sets to null, and the log must be
  // copied before the last owner lets go.
  void handleHitAnimation() override {
    NotingHandler::handleHitAnimation();
    seen = log;
    destroy();
    owner.reset();
  }
  // Writes to the static list only, so a call that came after the destruction would show up in the
  // comparison.
  void handleEndAnimation() override { seen.push_back("end"); }

 protected:
  using NotingHandler::NotingHandler;
  friend class SkillHandlerBase;
};

TEST_F(SkillHandlerTest, AHitThatDestroysItsHandlerEndsItsFrameThere) {
  auto clip = skillClip(10);
  DroppedOnHitHandler::seen.clear();
  // Frame 9 is the last of the 10, so the hit and the end fall on the same frame, with the hit
  // first.
  DroppedOnHitHandler::owner = SkillHandlerBase::create<DroppedOnHitHandler>(
      clip, "player", 0, Value { { "skill_id", "skill_t" }, { "anims", { { "hit", { 9 } } } } }, 1.0);
  // A weak pointer, as a shared one in the test would itself keep the handler alive and hide
  // whether it was let go.
  const std::weak_ptr<SkillHandlerBase> handler = DroppedOnHitHandler::owner;
  clip->gotoAndPlay(1);
  for (int i = 0; i < 12; ++i) clip->advanceFrame();
  EXPECT_EQ(DroppedOnHitHandler::seen, (std::vector<std::string> { "1:cooldown", "2:position", "9:hit" }))
      << "the end sharing the hit's frame does not run after the handler is destroyed";
  EXPECT_TRUE(handler.expired()) << "let go once its frame has run";
  EXPECT_EQ(clip->numChildren(), 0);
  EXPECT_FALSE(clip->isPlaying());
}

// Dressing asks the outfit composer for the item movies, which load on the game's runtime.
class SkillHandlerDressTest : public SkillHandlerTest {
 protected:
  // Members are built before the constructor's body runs, so the runtime exists by the time it is
  // made current.
  SkillHandlerDressTest() { runtime.makeCurrent(); }
  // Declared before the runtime because members are initialised in this order and the runtime is
  // built from the clock.
  std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
  platform::Runtime runtime { clock };
};

TEST_F(SkillHandlerDressTest, TheGenderOfTheClothingPicksTheSplash) {
  auto h = SkillHandler::create(skillClip(6), "player", 0,
                                Value { { "anims", { { "splash", { { "add", 2 }, { "remove", 4 } } } } } });
  // The gender is the last number of the clothing id: "set_01_1" gives 1, so splash_1 shows and
  // splash_0 is hidden.
  h->fillOutfit("wpn_01", "back_01", "set_01_1", "hair_01_1", "face_01_1", "", "");
  EXPECT_EQ(h->gender, 1);
  EXPECT_TRUE(h->isOutfitFilled()) << "the clip's body is dressed through a composer of its own";
  EXPECT_EQ(h->outfits.size(), 1u);
  h->skill_mc->gotoAndPlay(1);
  h->skill_mc->advanceFrame();
  // The second advance reaches frame 2, where the record adds the splash; visibility is checked
  // before the removal on 4.
  h->skill_mc->advanceFrame();
  auto splash = h->skill_mc->getChild<DisplayObjectContainer>("splash");
  EXPECT_FALSE(splash->getChildByName("splash_0")->visible());
  EXPECT_TRUE(splash->getChildByName("splash_1")->visible());
}

// With the stick-figure setting the gender still picks the splash, but the clip keeps the body its art draws.
TEST_F(SkillHandlerDressTest, TheStickFigureSettingLeavesTheClipUndressed) {
  Character::is_stickman = true;
  auto h = SkillHandler::create(skillClip(6), "player", 0, Value::object());
  h->fillOutfit("wpn_01", "back_01", "set_01_0", "hair_01_0", "face_01_0", "", "");
  // Put back at once, before the checks, because the fixture resets only the battle variables and
  // this static flag would reach later tests.
  Character::is_stickman = false;
  EXPECT_EQ(h->gender, 0);
  EXPECT_FALSE(h->isOutfitFilled());
  EXPECT_TRUE(h->outfits.empty());
}

}  // namespace
}  // namespace dw::test
