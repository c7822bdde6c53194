// Skill casting on the battle screen: a skill from the placeholder art cast in a running battle, its hits on their
// frames and the turn handed on at its end; the watchdog that finishes a cast whose clip never ends, on the virtual
// clock; a cast that cannot play; the target anchors; the PvE handler's lightning cooldown and its calls by name.
#include "support/BattleFixture.h"

#include "Combat/BattleTimer.h"
#include "Combat/SkillHandler.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObjectContainer;
using platform::display::DisplayObjectPtr;
using platform::display::MovieClip;

class SkillCast : public BattleTest {
 protected:
  // The skill's clip as the battle gets it: the class named after the skill id in its movie.
  std::shared_ptr<MovieClip> skillArt(const std::string& id) {
    auto loaded = platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/skills/" + id + ".dwm");
    EXPECT_TRUE(loaded) << loaded.error;
    if (!loaded) return nullptr;
    movies.push_back(loaded.movie);
    auto clip = std::dynamic_pointer_cast<MovieClip>(loaded.movie->make(id));
    if (clip) clip->setName(id);
    return clip;
  }

  // A battle of one character against one enemy, opened on the character's turn (the enemy's turn, once opened,
  // waits for ever: its unit does nothing).
  std::shared_ptr<Battle> battleOnPlayersTurn() {
    stage->addChild(shell);  // frames reach what is on the stage
    scripts["char_1"] = { .agility = 100 };
    scripts["ene_1"] = { .agility = 90 };
    auto battle = openBattle("MISSION", { "char_1" }, { "ene_1" });
    BattleManager::startBattle();
    runtime.advance(5000);
    EXPECT_EQ(linesStarting("turn "), (std::vector<std::string> { "turn player 0" }));
    BattleTimer::stopTurnTimer();  // as the action bar does when the player acts
    return battle;
  }

  DisplayObjectPtr holder(const std::shared_ptr<Battle>& battle, const std::string& team) {
    return battle->getObjectHolder(team, 0);
  }
  static DisplayObjectPtr bodyIn(const DisplayObjectPtr& holder) {
    return std::dynamic_pointer_cast<DisplayObjectContainer>(holder)->getChildByName("charMc");
  }
  static std::shared_ptr<DisplayObjectContainer> skillLayerIn(const DisplayObjectPtr& holder) {
    return std::dynamic_pointer_cast<DisplayObjectContainer>(holder)->getChild<DisplayObjectContainer>("skillMc");
  }

  void expectWatchdogFinish(bool scripted);
  void expectWatchdogEndAt(int64_t frameStepMs, bool secondCast, int64_t endsAtMs);
  std::vector<std::shared_ptr<platform::movie::Movie>> movies;
};

TEST_F(SkillCast, APlaceholderSkillLandsItsHitsOnTheirFramesAndItsEndHandsTheTurnOn) {
  auto battle = battleOnPlayersTurn();
  auto clip = skillArt("skill_3");
  ASSERT_TRUE(clip);
  const int last = clip->totalFrames() - 1;
  auto handler = SkillHandler::create(clip, "player", 0,
                                      Value { { "skill_id", "skill_3" },
                                              { "skill_type", 2 },
                                              { "cooldown", 2 },
                                              { "attack_hit_position", "range_1" },
                                              { "anims", { { "position", 3 }, { "hit", { 20, last } } } } });
  std::vector<std::string> calls;
  battle->skillOperations["playHitAnimation"] = [&](const std::string& team, int slot, const std::string& id) {
    calls.push_back("hit " + team + " " + std::to_string(slot) + " " + id + " on frame " +
                    std::to_string(clip->currentFrame() - 1));
  };

  auto caster = holder(battle, "player");
  battle->playTheSkillAnimation(clip, holder(battle, "enemy"), caster);
  EXPECT_EQ(battle->art()->getChildIndex(caster.get()), battle->art()->numChildren() - 1) << "the caster is raised";
  runtime.advance(200);
  EXPECT_TRUE(bodyIn(caster)->visible()) << "the clip shows 250 ms after the cast starts";
  runtime.advance(100);
  EXPECT_FALSE(bodyIn(caster)->visible());
  EXPECT_EQ(clip->parent(), skillLayerIn(caster).get());

  runtime.advance(40 * 25 * 2);  // every frame of the clip, twice over
  EXPECT_EQ(calls, (std::vector<std::string> { "hit player 0 skill_3 on frame 20",
                                               "hit player 0 skill_3 on frame " + std::to_string(last) }));
  EXPECT_EQ(handler->getCurrentCooldown(), 2);
  EXPECT_TRUE(bodyIn(caster)->visible()) << "the caster shows again";
  EXPECT_EQ(skillLayerIn(caster)->numChildren(), 0) << "the skill layer is emptied";
  EXPECT_EQ(battle->skill_cast._castWatchId, 0u) << "the watchdog is cleared";
  runtime.advance(5000);
  EXPECT_EQ(linesStarting("turn "), (std::vector<std::string> { "turn player 0", "turn enemy 0" }))
      << "the cast's end hands the turn on, once";
  runtime.advance(120000);
  EXPECT_EQ(linesStarting("turn ").size(), 2u) << "no watchdog finishes it a second time";
}

// Casts a clip that never reaches its end and checks that the watchdog hands the turn on 30 s later: the first 15 s
// window sees new frames (the nudge, or the first run through the loop) and earns one more, the second sees none.
void SkillCast::expectWatchdogFinish(bool scripted) {
  auto battle = battleOnPlayersTurn();
  auto clip = skillArt("skill_5");
  ASSERT_TRUE(clip);
  if (scripted) {
    // A scripted clip whose start does nothing: it rests on its first frame.
    clip->gotoAndStop(1);
    SkillClipInterface::on(*clip).playAnimation = [](const auto&) {};
  }
  battle->playTheSkillAnimation(clip, holder(battle, "enemy"), holder(battle, "player"));
  runtime.advance(29900);
  EXPECT_EQ(linesStarting("turn ").size(), 1u) << "still casting";
  EXPECT_FALSE(bodyIn(holder(battle, "player"))->visible());
  runtime.advance(2000);
  EXPECT_EQ(linesStarting("turn "), (std::vector<std::string> { "turn player 0", "turn enemy 0" }));
  EXPECT_TRUE(bodyIn(holder(battle, "player"))->visible());
  EXPECT_FALSE(clip->isPlaying()) << "stopped, so a late end cannot finish the turn again";
  if (scripted) { EXPECT_EQ(clip->currentFrame(), 2) << "the nudge"; }
  runtime.advance(120000);
  EXPECT_EQ(linesStarting("turn ").size(), 2u);
}

TEST_F(SkillCast, TheWatchdogNudgesAClipThatNeverMovesAndFinishesItsCast) { expectWatchdogFinish(true); }

TEST_F(SkillCast, TheWatchdogFinishesACastWhoseClipLoopsWithoutNewFrames) { expectWatchdogFinish(false); }

// Casts a clip that rests on its third frame (no nudge: it is not on its first) and checks the virtual time at which
// the watchdog hands the turn on: with frameStepMs the clip shows a new frame that often; with secondCast another
// clip is cast 10 s in, whose watch replaces the first one's.
void SkillCast::expectWatchdogEndAt(int64_t frameStepMs, bool secondCast, int64_t endsAtMs) {
  auto battle = battleOnPlayersTurn();
  auto still = [this](const char* id) {
    auto clip = skillArt(id);
    if (!clip) return clip;
    clip->gotoAndStop(3);
    SkillClipInterface::on(*clip).playAnimation = [](const auto&) {};
    return clip;
  };
  auto clip = still("skill_5");
  ASSERT_TRUE(clip);
  battle->playTheSkillAnimation(clip, holder(battle, "enemy"), holder(battle, "player"));
  const int64_t start = now();
  while (now() - start < endsAtMs - 100) {
    runtime.advance(100);
    const int64_t at = now() - start;
    if (frameStepMs > 0 && at % frameStepMs == 0) clip->gotoAndStop(clip->currentFrame() + 1);
    if (secondCast && at == 10000) {
      clip = still("skill_5");
      ASSERT_TRUE(clip);
      battle->playTheSkillAnimation(clip, holder(battle, "enemy"), holder(battle, "player"));
    }
    if (at > 300 && !(secondCast && at > 10000 && at < 10300)) {
      ASSERT_FALSE(bodyIn(holder(battle, "player"))->visible()) << "finished early, at " << at << " ms";
    }
  }
  runtime.advance(200);
  EXPECT_TRUE(bodyIn(holder(battle, "player"))->visible()) << "the forced finish shows the caster again";
  EXPECT_FALSE(clip->isPlaying());
  runtime.advance(2000);
  EXPECT_EQ(linesStarting("turn "), (std::vector<std::string> { "turn player 0", "turn enemy 0" }));
  runtime.advance(120000);
  EXPECT_EQ(linesStarting("turn ").size(), 2u) << "once";
}

TEST_F(SkillCast, TheWatchdogFinishesAClipThatStandsStillAfter15s) { expectWatchdogEndAt(0, false, 15000); }

TEST_F(SkillCast, TheWatchdogGivesAClipThatKeepsAdvancingSixMoreWindows105sInAll) {
  expectWatchdogEndAt(10000, false, 105000);
}

TEST_F(SkillCast, OnlyTheNewestCastsWatchCanFinishTheAction) { expectWatchdogEndAt(0, true, 25000); }

TEST_F(SkillCast, ACastThatCannotPlayHandsTheTurnOnAtOnce) {
  auto battle = battleOnPlayersTurn();
  auto clip = skillArt("skill_1");
  battle->playTheSkillAnimation(clip, nullptr, holder(battle, "player"));
  runtime.advance(2000);
  EXPECT_EQ(linesStarting("turn "), (std::vector<std::string> { "turn player 0", "turn enemy 0" }));
  EXPECT_EQ(battle->skill_cast._castWatchId, 0u);
}

TEST_F(SkillCast, AScriptedClipIsAimedAtAnchorsThatFollowTheirHolders) {
  auto battle = battleOnPlayersTurn();
  auto clip = skillArt("skill_2");
  DisplayObjectPtr centre, target;
  SkillClipInterface& api = SkillClipInterface::on(*clip);
  int started = 0;
  api.playAnimation = [&](const auto&) { ++started; };
  api.setCenter = [&](const DisplayObjectPtr& c) { centre = c; };
  api.setTarget = [&](const DisplayObjectPtr& t) { target = t; };
  auto caster = holder(battle, "player");
  auto enemy = holder(battle, "enemy");
  battle->playTheSkillAnimation(clip, enemy, caster);
  runtime.advance(300);
  ASSERT_EQ(started, 1);
  ASSERT_TRUE(centre && target);
  EXPECT_DOUBLE_EQ(centre->x(), caster->x() + Battle::TARGET_ANCHOR_X);
  // The fixture's bodies are 200 high above the holder's origin: the anchor stands at the bottom of the body.
  const auto rig = bodyIn(caster)->getBounds(battle->art().get());
  EXPECT_DOUBLE_EQ(centre->y(), rig.y + rig.height);
  EXPECT_FALSE(target->visible());

  enemy->setX(enemy->x() - 300);
  auto anchor = battle->getCompatTargetClip(clip);
  ASSERT_TRUE(anchor);
  EXPECT_DOUBLE_EQ(anchor->x(), enemy->x() + Battle::TARGET_ANCHOR_X) << "the anchor follows its holder";
  EXPECT_EQ(battle->getCompatTargetClip(skillArt("skill_4")), nullptr);
}

// The special-effect layer a scripted clip is given lies over the whole screen and stands where the clip stands, frame
// after frame: after the caster is mirrored and moved, and after something else has moved the layer.
TEST_F(SkillCast, TheEffectLayerOfACastStandsWhereItsClipStandsEveryFrame) {
  auto battle = battleOnPlayersTurn();
  auto clip = skillArt("skill_2");
  ASSERT_TRUE(clip);
  SkillClipInterface& api = SkillClipInterface::on(*clip);
  api.playAnimation = [](const auto&) {};
  std::shared_ptr<DisplayObjectContainer> layer;
  api.setSpecialEffectHolder = [&](const std::shared_ptr<DisplayObjectContainer>& l) { layer = l; };
  auto caster = holder(battle, "player");
  battle->playTheSkillAnimation(clip, holder(battle, "enemy"), caster);
  runtime.advance(300);
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->parent(), shell->loader().get());
  const auto expectOverClip = [&](const char* when) {
    SCOPED_TRACE(when);
    const auto want = clip->concatenatedMatrix(), got = layer->concatenatedMatrix();
    for (auto [a, b] : { std::pair { want.a, got.a },
                         { want.b, got.b },
                         { want.c, got.c },
                         { want.d, got.d },
                         { want.tx, got.tx },
                         { want.ty, got.ty } })
      EXPECT_NEAR(a, b, 1e-6);
  };
  expectOverClip("handed");
  caster->setScaleX(-caster->scaleX());
  caster->setX(caster->x() + 120);
  runtime.advance(40);
  expectOverClip("the caster mirrored and moved");
  runtime.advance(200);
  expectOverClip("frames later, nothing changed");
  layer->setX(layer->x() + 50);
  layer->setRotation(30);
  runtime.advance(40);
  expectOverClip("the layer moved by something else");
}

// A clip keeps its effect layer from cast to cast, with what its effects left in it; between its casts the layer is off
// the screen. The room of a layer whose clip has gone serves the next clip's, which starts as a new one.
TEST_F(SkillCast, AClipsEffectLayerRestsBetweenItsCastsAndOneLetGoServesTheNextClipAsNew) {
  auto battle = battleOnPlayersTurn();
  auto caster = holder(battle, "player");
  auto* host = shell->loader().get();
  std::shared_ptr<DisplayObjectContainer> given;
  const auto scripted = [&](const char* id) {
    auto clip = skillArt(id);
    if (!clip) return clip;
    SkillClipInterface& api = SkillClipInterface::on(*clip);
    api.playAnimation = [](const auto&) {};
    api.setSpecialEffectHolder = [&given](const std::shared_ptr<DisplayObjectContainer>& l) { given = l; };
    return clip;
  };
  const auto castAndEnd = [&](const std::shared_ptr<MovieClip>& clip, const std::function<void()>& whileOn) {
    given = nullptr;
    battle->playTheSkillAnimation(clip, holder(battle, "enemy"), caster);
    runtime.advance(300);
    ASSERT_TRUE(given);
    EXPECT_EQ(given->parent(), host);
    whileOn();
    battle->finishCast(clip->name());
    runtime.advance(40);
    EXPECT_EQ(given->parent(), nullptr) << "off the screen once its clip has left it";
  };

  auto first = scripted("skill_2");
  ASSERT_TRUE(first);
  castAndEnd(first, [&] {
    given->addChild(std::make_shared<platform::display::Sprite>());  // an effect the clip leaves behind
    given->setName("used");
    given->setAlpha(0.5);
  });
  auto kept = given;
  castAndEnd(first, [&] {
    EXPECT_EQ(given, kept) << "the clip's own layer again";
    EXPECT_EQ(given->numChildren(), 1);
  });

  const auto* room = kept.get();
  first = nullptr;
  given = nullptr;
  kept = nullptr;
  auto second = scripted("skill_4");
  ASSERT_TRUE(second);
  castAndEnd(second, [&] {
    EXPECT_EQ(given.get(), room) << "the room of the layer let go";
    EXPECT_EQ(given->numChildren(), 0);
    EXPECT_EQ(given->name(), "");
    EXPECT_EQ(given->alpha(), 1);
    const auto want = second->concatenatedMatrix(), got = given->concatenatedMatrix();
    EXPECT_NEAR(want.tx, got.tx, 1e-6);
    EXPECT_NEAR(want.a, got.a, 1e-6);
  });
}

// The cast's probe listens to the clip, which may outlive the battle (the action bar keeps its clips): it leaves the
// clip when the battle goes.
TEST_F(SkillCast, AClipThatOutlivesItsBattleIsLeftWithoutItsProbe) {
  auto battle = battleOnPlayersTurn();
  auto clip = skillArt("skill_5");
  ASSERT_TRUE(clip);
  battle->playTheSkillAnimation(clip, holder(battle, "enemy"), holder(battle, "player"));
  runtime.advance(300);
  ASSERT_TRUE(clip->hasEventListener(platform::display::Event::ENTER_FRAME)) << "the probe watches the cast";
  battle->destroy();
  battle = nullptr;
  EXPECT_FALSE(clip->hasEventListener(platform::display::Event::ENTER_FRAME));
}

// Gear effect lists given straight, as a character's engine builds them from its weapon, back item and accessory.
class GearEffects : public EffectsManager {
 public:
  GearEffects(Value gear) : EffectsManager("player", 0), m_gear(std::move(gear)) {}
  const Value& getAllCharacterSetEffects() override { return m_gear; }

 private:
  Value m_gear;
};

TEST_F(SkillCast, LightningGearShortensALightningJutsusCooldownButNeverBelowOne) {
  struct Case {
    Value type;
    int cooldown;
    std::vector<int> amounts;
    int expected;
  } cases[] = {
    { 3, 5, { 1, 1 }, 3 }, { 3, 5, { 4, 5 }, 1 },        { "3", 1, { 2 }, 1 }, { 3, 0, { 2 }, 0 },
    { 2, 5, { 1, 1 }, 5 }, { "secret", 5, { 1, 1 }, 5 }, { 3, 5, { -3 }, 5 },  { 3, 4, {}, 4 },
  };
  auto battle = battleOnPlayersTurn();
  auto unit = battle->getUnit("player", 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type.dump() + " cooldown " + std::to_string(c.cooldown));
    Value weapon = Value::array(), back = Value::array({ { { "effect", "damage_bonus" }, { "amount", 7 } } });
    for (int amount : c.amounts) weapon.push_back({ { "effect", "reduce_cd_lightning" }, { "amount", amount } });
    unit->effects_manager = std::make_shared<GearEffects>(Value::array({ weapon, back }));
    auto h = SkillHandler::create(skillArt("skill_6"), "player", 0,
                                  Value { { "skill_type", c.type }, { "skill_cooldown", c.cooldown } });
    h->handleCooldown();
    EXPECT_EQ(h->getCurrentCooldown(), c.expected);
  }
}

TEST_F(SkillCast, TheEndOfTheDeathTriggerAnimationReleasesItsDamageOnceBeforeTheFinish) {
  auto battle = battleOnPlayersTurn();
  std::vector<std::string> calls;
  for (const char* name : { "resolveDeathTriggerDamage", "hitBySpecialSkill", "specialSkillAttackFinished" })
    battle->skillOperations[name] = [&calls, name](const std::string& team, int slot, const std::string& id) {
      calls.push_back(std::string(name) + " " + team + " " + std::to_string(slot) + " " + id + " anim '" +
                      BattleVars::DEATH_TRIGGER_ANIM_ID + "'");
    };
  BattleVars::DEATH_TRIGGER_ANIM_ID = "skill_7";
  auto clip = skillArt("skill_7");
  auto h = SkillHandler::create(
      clip, "enemy", 0, Value { { "skill_id", "skill_7" }, { "skill_type", 10 }, { "anims", { { "hit", { 30 } } } } });
  battle->playTheSkillAnimation(clip, holder(battle, "player"), holder(battle, "enemy"));
  runtime.advance(4000);
  EXPECT_EQ(calls, (std::vector<std::string> { "hitBySpecialSkill enemy 0 skill_7 anim 'skill_7'",
                                               "resolveDeathTriggerDamage enemy 0 skill_7 anim ''",
                                               "specialSkillAttackFinished enemy 0 skill_7 anim ''" }));
}

}  // namespace
}  // namespace dw::test
