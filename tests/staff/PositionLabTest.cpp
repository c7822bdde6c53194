// The skill test lab over a headless practice battle of the real character unit (its action bar, the placeholder
// skill movies) against a real enemy unit: REPLAY at a preset and nudged, CAST through the action bar with its HP and
// CP deltas, a hit frame set in the editor landing on that frame at the next CAST, AUTO-SCAN of a fixture clip, the
// log's rules, and the battle controls' refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "Combat/ActionsManager.h"
#include "Combat/BattleTimer.h"
#include "Combat/EnemyModel.h"
#include "Combat/HealthManager.h"
#include "Combat/SkillHandler.h"
#include "Storage/EnemyInfo.h"
#include "Storage/SkillBuffs.h"
#include "Storage/SkillLevelTables.h"
#include "platform/display/Timeline.h"
#include "platform/movie/Movie.h"
#include "staff/LabKit.h"
#include "staff/PositionLab.h"
#include "support/CloseNotices.h"
#include "support/FeedbackFixture.h"
#include "support/ListReads.h"
#include "support/StageClick.h"
#include "support/UnitsBattleFixture.h"
#include "tools/PositionLabLog.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObjectContainer;
using platform::display::MouseEvent;
using platform::display::MovieClip;
using platform::display::Sprite;
using staff::PositionLab;

// A clip of 40 frames whose child `fullScreenEffect` stands on the frames first..last (counted from 1).
class LabLayerMaker : public platform::display::SymbolMaker {
 public:
  // The id is ignored and the sprite is empty: a layer is recognised by its instance name on the
  // timeline, so it needs no art.
  std::shared_ptr<platform::display::DisplayObject> makeSymbol(int) const override {
    return std::make_shared<Sprite>();
  }
};
// State 0 stays empty and state 1 holds the layer; a frame shows the layer by pointing at state 1.
// For 12 to 30 these are the entries 11 to 29. A range of 0 to -1 marks no frame at all, because
// the loop starts at 1. The last frame must not exceed the total, since the entries are indexed
// unchecked.
std::shared_ptr<MovieClip> labScanClip(int first, int last, int total = 40) {
  auto timeline = std::make_shared<platform::display::Timeline>();
  timeline->states.resize(2);
  platform::display::Placement layer;
  layer.depth = 1;
  layer.symbol = 0;
  layer.name = "fullScreenEffect";
  ITEM_OF(timeline->states, 1).push_back(layer);
  timeline->frames.resize(static_cast<size_t>(total));
  for (int f = std::max(first, 1); f <= last; ++f) timeline->frames[static_cast<size_t>(f - 1)].state = 1;
  timeline->scenes.push_back({ "Scene 1", 0, total, {} });
  // The maker has no state of its own, so one is shared by the clips of the whole run.
  static const auto maker = std::make_shared<LabLayerMaker>();
  return std::make_shared<MovieClip>(timeline, maker);
}

// Opens the lab over a practice battle and drives it the way a tester would, by pressing named
// controls and filling fields. The lab and the battle keep much of their state in statics, so what
// a test switches on has to be put back in TearDown.
class PositionLabBattle : public UnitsWithSkillsTest {
 protected:
  void SetUp() override {
    UnitsWithSkillsTest::SetUp();
    Character::DEBUG_TOOLS = true;
    Character::account_type = 99;
    EnemyInfo::setContextSource([] { return EnemyBattleContext {}; });
    // The order of the attacks gives their indices: attack_01 is 0 and attack_02 is 1, the range
    // "0..1" of the refusals. attack_02 has no name, which the listing shows as "?", and its
    // multi_hit shows as "all".
    EnemyInfo::constructData(Value::parse(R"([
      {"id":"ene_1","level":1,"hp":5000,"cp":100,"agility":1,"attacks":[
        {"animation":"attack_01","name":"Swipe","dmg":1,"cooldown":0,"anims":{"hit":[80]}},
        {"animation":"attack_02","dmg":2,"cooldown":1,"multi_hit":true,"effects":[{"effect":"burn"}]}]}])"));
    BattleLoader::makers.enemy = [](const std::string& side, int slot, const std::string& id) {
      auto unit = std::make_shared<EnemyModel>(side, slot, id);
      unit->startLoading();
      return std::static_pointer_cast<Combatant>(unit);
    };
    // A movie whose content holds the fixture clip, for the ids the placeholder art lacks.
    const auto real = ActionsManager::loadSkillMovie;
    // Ids in the table get a generated clip and the rest go to the real loader, which is captured
    // by value because the local variable is gone by the time the hook runs.
    ActionsManager::loadSkillMovie = [this, real](const std::string& id, ActionsManager::SkillMovieDone done) {
      static const std::map<std::string, std::pair<int, int>> layers = { { "skill_scan", { 12, 30 } },
                                                                         { "skill_scan_end", { 12, 40 } },
                                                                         { "skill_scan_all", { 1, 40 } },
                                                                         { "skill_scan_none", { 0, -1 } } };
      auto layer = layers.find(id);
      if (layer == layers.end()) return real(id, done);
      // The hook has to hand over a movie along with the content, so a placeholder movie is loaded
      // for that part; what is shown comes from the fixture clip.
      auto movie = platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/skills/skill_1.dwm");
      auto content = std::make_shared<MovieClip>();
      auto clip = labScanClip(layer->second.first, layer->second.second);
      // The clip carries the skill's id as its name, and the scan tests wait for that name to know
      // that the right movie is in place.
      clip->setName(id);
      content->addChild(clip);
      done({ movie.movie, content });
    };
    SkillLibrary::mergeData(
        Value::parse(R"([{"id":"skill_scan","name":"Scan","type":"1","cp_cost":0,"anims":{"hit":[3]}}])"));
    records = { { OWN_ID, record(OWN_ID, 10) } };
    records[OWN_ID]["character_sets"]["skills"] = "skill_1,skill_2";
  }
  // The lab goes first, while the shell and the battle it stands on still exist. The statics
  // follow, and the base fixture, which owns the battle, comes last.
  void TearDown() override {
    if (auto lab = staff::skillPositionLab(*shell)) lab->destroy();
    EnemyInfo::reset();
    EnemyInfo::setContextSource(nullptr);
    SkillBuffs::reset();
    TalentSkillLevel::reset();
    SenjutsuSkillLevel::reset();
    // A value of -1 means that no attack is forced. Left armed, the index would decide an enemy's
    // pick in a later test.
    EnemyModel::FORCE_ATTACK_INDEX = EnemyModel::FORCE_ATTACK_SLOT = -1;
    BattleVars::PVE_TURN_DEBUG = false;
    // Empties the setting, so its next use takes the debug-tools switch afresh.
    EnemyModel::ANIM_TIMER_DEBUG.reset();
    UnitsWithSkillsTest::TearDown();
  }

  // The practice battle on the player's first turn, and the lab open over it.
  std::shared_ptr<PositionLab> labOnPlayersTurn() {
    auto screen = openBattle(std::string(BattleVars::TEST_MATCH), { "char_70001" }, { "ene_1" });
    EXPECT_TRUE(screen);
    BattleManager::startBattle();
    // The unit's skills load over time, so being the attacker is not enough; a press before they
    // are there would meet a unit that cannot act yet. The checks here do not stop the helper, as
    // it returns a value, so each test asserts the lab it gets.
    EXPECT_TRUE(waitFor(
        [&] {
          auto own = character("player", 0);
          auto b = BattleManager::getBattle();
          return own && own->isActionsManagerLoaded() && b && b->getAttacker() == own;
        },
        20000));
    // Without its countdown the player's turn cannot run out while a test is pressing buttons.
    BattleTimer::stopTurnTimer();
    // This is a toggle: it opens the lab only because none is open yet.
    staff::toggleSkillPositionLab(*shell);
    auto lab = staff::skillPositionLab(*shell);
    EXPECT_TRUE(lab);
    return lab;
  }
  // A control keeps the name it was made with while its caption changes, so "DUMMY TARGET: OFF" is
  // the name to press for switching it off as well as on. A failed assertion leaves this helper
  // only; the calling test goes on.
  void press(const std::shared_ptr<PositionLab>& lab, std::string_view name) {
    auto button = lab->control(name);
    ASSERT_TRUE(button) << name;
    // The lab tells of each press in a notice, which the tester closes before the next press.
    ASSERT_TRUE(dw::test::closeNotices(*stage));
    ASSERT_TRUE(dw::test::clickOnStage(*button));
  }
  // The text is put straight into the field and no key passes the stage, so the lab's shortcuts
  // stay out of it. The lab picks the text up with a later press.
  void type(const std::shared_ptr<PositionLab>& lab, std::string_view name, std::string_view text) {
    auto field = lab->control<platform::display::TextField>(name);
    ASSERT_TRUE(field) << name;
    field->setText(text);
  }
  std::vector<std::string> notices() {
    std::vector<std::string> out;
    feedback_test::collectNotices(*stage, out);
    return out;
  }
  // A missing field or one without a colour gives 0, so a comparison fails with a figure instead
  // of reading through a null pointer.
  uint32_t colourOf(const std::shared_ptr<PositionLab>& lab, std::string_view name) {
    auto field = lab->control<platform::display::TextField>(name);
    return field ? field->defaultTextFormat().color.value_or(0) : 0;
  }
  std::string captionOf(const std::shared_ptr<PositionLab>& lab, std::string_view name) {
    auto button = lab->control<Sprite>(name);
    return button ? staff::labkit::caption(*button) : "(no " + std::string(name) + ")";
  }
  std::shared_ptr<Combatant> enemyUnit() { return BattleManager::getBattle()->getUnit("enemy", 0); }
  // Steps of 25 ms let the frame-by-frame code see the time pass bit by bit, not in one leap. A
  // length that is no multiple is rounded up: 30 runs 50 ms.
  void play(int64_t ms) {
    for (int64_t t = 0; t < ms; t += 25) runtime.advance(25);
  }
};

TEST_F(PositionLabBattle, ReplayPlacesTheArtOnThePlayersUnitAtThePresetAndTheNudgedOffset) {
  auto lab = labOnPlayersTurn();
  ASSERT_TRUE(lab);
  EXPECT_EQ(lab->parent(), shell->loader().get());
  EXPECT_EQ(lab->art()->width(), PositionLab::WIDTH);
  // The blanks around the id are dropped: the readout below shows the bare "skill_1".
  type(lab, "idInput", "  skill_1 ");
  press(lab, "REPLAY");
  ASSERT_TRUE(waitFor([&] { return lab->currentClip() != nullptr; }));
  auto clip = lab->currentClip();
  auto holder =
      std::dynamic_pointer_cast<DisplayObjectContainer>(BattleManager::getBattle()->getObjectHolder("player", 0));
  ASSERT_TRUE(holder);
  auto layer = holder->getChildByName("skillMc");
  // The art goes into the holder's skillMc layer when there is one and straight into the holder
  // otherwise; either is accepted.
  EXPECT_EQ(clip->parent(), layer ? layer.get() : holder.get());
  // The negative horizontal scale mirrors the art; its size is the same 0.42 both ways.
  EXPECT_DOUBLE_EQ(clip->scaleX(), -0.42);
  EXPECT_DOUBLE_EQ(clip->scaleY(), 0.42);
  EXPECT_DOUBLE_EQ(clip->x(), 160);
  EXPECT_EQ(lab->currentLabel(), "range_1");
  EXPECT_EQ(lab->textOf("readoutBox"), "skill:    skill_1\nposition: range_1\nX offset: 160 px");
  play(500);
  EXPECT_GT(clip->currentFrame(), 5) << "the art plays";
  EXPECT_EQ(lab->textOf("frameBox").rfind("frame  " + std::to_string(clip->currentFrame()) + "  /  ", 0), 0u)
      << lab->textOf("frameBox");
  EXPECT_NE(lab->textOf("frameBox").find("  /  " + std::to_string(clip->totalFrames())), std::string::npos);

  press(lab, "+25");
  // The nudge adds to the offset in place, 160 + 25 = 185, and the position turns from a preset
  // into a custom one.
  EXPECT_EQ(lab->currentLabel(), "custom:185");
  EXPECT_DOUBLE_EQ(clip->x(), 185);
  EXPECT_EQ(lab->textOf("labelInput"), "custom:185");
  EXPECT_EQ(lab->textOf("hintLine"), "In Skill Creator: set Attack Hit Position = custom:185.");
  EXPECT_EQ(clip->currentFrame(), 1) << "every placement change plays the clip again from frame 1";
  // The arrows go on from "custom": right gives the first preset; left from there "custom" keeps the offset.
  press(lab, "presetNext");
  EXPECT_EQ(lab->currentLabel(), "startpos");
  EXPECT_DOUBLE_EQ(clip->x(), 0);
  lab->onKey(39);  // Right: +5
  lab->onKey(40);  // Down: -25
  // From startpos at 0 the two keys give 0 + 5 - 25 = -20.
  EXPECT_EQ(lab->currentLabel(), "custom:-20") << "no bounds below 0";
  press(lab, "presetPrev");
  EXPECT_EQ(lab->currentLabel(), "range_3");
  press(lab, "presetNext");
  // Choosing custom takes over the offset in place at that moment, here the one left by range_3;
  // the earlier -20 does not come back.
  EXPECT_EQ(lab->currentLabel(), "custom:0") << "the custom preset keeps the offset that was there";

  // A REPLAY of an id without a movie takes the placed clip away and says nothing.
  const size_t before = notices().size();
  type(lab, "idInput", "skill_404404");
  press(lab, "REPLAY");
  play(200);
  EXPECT_FALSE(lab->currentClip());
  EXPECT_EQ(clip->parent(), nullptr);
  EXPECT_EQ(notices().size(), before);
  EXPECT_EQ(lab->textOf("frameBox"), "(press REPLAY to read the skill's frame number)");
}

TEST_F(PositionLabBattle, CastPlaysTheSkillThroughTheActionBarAndTheDeltasFollowIt) {
  auto lab = labOnPlayersTurn();
  ASSERT_TRUE(lab);
  auto own = character("player", 0);
  auto foe = enemyUnit();
  ASSERT_TRUE(foe);
  // A low figure makes the top-up visible: without it the skill's cost of 20 could not be paid.
  own->health_manager->current_cp = 5;  // the cast tops it up first
  const int foeHp = foe->health_manager->getCurrentHP();
  type(lab, "idInput", "skill_1");
  press(lab, "CAST SKILL  -  real effects");
  // The box still shows the CP from before the top-up. That is the base the deltas count from, so
  // the later CP delta contains the top-up as well as the cost.
  EXPECT_EQ(lab->textOf("deltaBox"), "self:   HP " + std::to_string(own->health_manager->getCurrentHP()) +
                                         " (\u03940)  CP 5 (\u03940, incl. test CP "
                                         "top-up)\ntarget: HP " +
                                         std::to_string(foeHp) + " (\u03940)  CP " +
                                         std::to_string(foe->health_manager->getCurrentCP()) + " (\u03940)");
  ASSERT_TRUE(waitFor([&] { return foe->health_manager->getCurrentHP() < foeHp; }, 8000)) << "the hit lands";
  // Gives the box time to follow the health that has just changed.
  play(100);
  // The loss is measured and not written down as a figure, since the hit may turn out critical;
  // the log check below accepts both wordings.
  const int lost = foeHp - foe->health_manager->getCurrentHP();
  EXPECT_NE(lab->textOf("deltaBox")
                .find("target: HP " + std::to_string(foeHp - lost) + " (\u0394-" + std::to_string(lost) + ")"),
            std::string::npos)
      << lab->textOf("deltaBox");
  // The CP was filled to the maximum, then the skill's cost (20) was paid.
  const int maxCp = own->health_manager->getMaxCP();
  // With a maximum of 100, the cast would leave 100 - 20 = 80, and the delta from the starting 5
  // would be 75, which is the maximum less 25.
  EXPECT_NE(lab->textOf("deltaBox").find("CP " + std::to_string(maxCp - 20) + " (\u0394" + std::to_string(maxCp - 25)),
            std::string::npos)
      << lab->textOf("deltaBox");
  // The log saw the top-up and the damage as the floating texts show them.
  const auto& lines = lab->logLines();
  auto has = [&](const std::string& text) { return std::find(lines.begin(), lines.end(), text) != lines.end(); };
  EXPECT_TRUE(has("[player0] SkillTest CP +" + std::to_string(maxCp - 5) + " CP")) << ::testing::PrintToString(lines);
  EXPECT_TRUE(has("[enemy0] -" + std::to_string(lost) + " HP") ||
              has("[enemy0] Critical -" + std::to_string(lost) + " HP"))
      << ::testing::PrintToString(lines);
  EXPECT_NE(lab->textOf("tooltipBox").find("Wind Blade"), std::string::npos) << lab->textOf("tooltipBox");
  EXPECT_NE(lab->textOf("declaredBox").find("skill_1  target=Single  type=1"), std::string::npos)
      << lab->textOf("declaredBox");
}

TEST_F(PositionLabBattle, AHitFrameSetInTheEditorLandsOnThatFrameAtTheNextCast) {
  auto lab = labOnPlayersTurn();
  ASSERT_TRUE(lab);
  type(lab, "idInput", "skill_1");
  type(lab, "hitInput", "12");
  press(lab, "AOE: OFF");
  // Two presses leave AOE as it was, but each of them has stored the editor's fields, the hit
  // frame among them, in the skill's record.
  press(lab, "AOE: OFF");  // on and off again: each press writes the visuals
  const Value anims = SkillLibrary::getSkillInfo("skill_1")->anims.toValue();
  EXPECT_EQ(platform::at(anims, "hit"), Value::array({ 11 })) << "stored counted from 0";
  EXPECT_EQ(SkillLibrary::getSkillInfo("skill_1")->attack_hit_position.toValue(), Value("range_1"));

  auto battle = BattleManager::getBattle();
  auto own = character("player", 0);
  std::vector<int> hitFrames;
  // Each operation is wrapped so that it first notes the frame of the caster's clip and then runs
  // as before. The old function is copied into the wrapper, because the map entry it came from is
  // overwritten by the same assignment.
  for (auto& [name, op] : battle->skillOperations) {
    auto original = op;
    op = [&, original](const std::string& team, int32_t slot, const std::string& id) {
      if (auto handler = own->actions_manager->last_used_skill_mc)
        hitFrames.push_back(handler->skill_mc->currentFrame());
      if (original) original(team, slot, id);
    };
  }
  press(lab, "CAST SKILL  -  real effects");
  ASSERT_TRUE(waitFor([&] { return !hitFrames.empty(); }, 8000));
  // The round trip: 12 typed, 11 stored counted from 0, and the hit comes when the clip, which
  // counts from 1, stands on 12.
  EXPECT_EQ(FIRST_OF(hitFrames), 12) << "the clip's twelfth frame, as the editor showed it";
}

TEST_F(PositionLabBattle, AutoScanFindsTheFullscreenLayerOfAFixtureClipAndWritesItsFrames) {
  auto lab = labOnPlayersTurn();
  ASSERT_TRUE(lab);
  press(lab, "AUTO-SCAN");
  EXPECT_EQ(lab->textOf("fsStatus"), "REPLAY a skill first");
  type(lab, "idInput", "skill_scan");
  press(lab, "REPLAY");
  ASSERT_TRUE(waitFor([&] { return lab->currentClip() != nullptr; }));
  // Moves the playhead off the first frame, so that the scan putting it back can be told from a
  // clip that merely starts over.
  play(150);
  const int playedTo = lab->currentClip()->currentFrame();
  press(lab, "AUTO-SCAN");
  // The layer leaves on the first frame without it, so a range of 12 to 30 gives 31 as the remove
  // frame.
  EXPECT_EQ(lab->textOf("fsStatus"), "present on frames 12-30 -> add 12, remove 31");
  EXPECT_EQ(lab->textOf("addInput"), "12");
  EXPECT_EQ(lab->textOf("remInput"), "31");
  EXPECT_EQ(lab->currentClip()->currentFrame(), playedTo) << "the scan puts the clip back";
  EXPECT_TRUE(lab->currentClip()->isPlaying());
  auto toggle = lab->control<Sprite>("FULLSCREEN: OFF");
  ASSERT_TRUE(toggle);
  EXPECT_EQ(staff::labkit::caption(*toggle), "FULLSCREEN: ON");
  const Value anims = SkillLibrary::getSkillInfo("skill_scan")->anims.toValue();
  // Both frames are stored one lower than shown, as the record counts from 0: 12 becomes 11 and 31
  // becomes 30.
  EXPECT_EQ(platform::at(anims, "fullscreen"), (Value { { "add", 11 }, { "remove", 30 } }));

  // Stepping wraps at both ends; switching FULLSCREEN off takes the record's frames away at once.
  lab->currentClip()->gotoAndStop(1);
  press(lab, "FRM -");
  // One step back from frame 1 lands on 40, which lies outside the layer's 12 to 30.
  EXPECT_EQ(lab->textOf("fsStatus"), "frame 40 / 40  \u2014  no fullScreenEffect here");
  press(lab, "FRM +");
  EXPECT_EQ(lab->currentClip()->currentFrame(), 1);
  press(lab, "FULLSCREEN: OFF");
  EXPECT_FALSE(platform::has(SkillLibrary::getSkillInfo("skill_scan")->anims.toValue(), "fullscreen"));
}

TEST_F(PositionLabBattle, AutoScanOfALayerToTheLastFrameOrOnEveryFrame) {
  auto lab = labOnPlayersTurn();
  ASSERT_TRUE(lab);
  // A layer that lasts to the end has no frame after it, so remove stays at 40 where 41 would not
  // exist. A layer on all frames or on none has no edge to read, and the fields keep what was
  // typed.
  struct Case {
    std::string id, status, add, rem;
  } cases[] = {
    { "skill_scan_end", "present on frames 12-40 -> add 12, remove 40", "12", "40" },
    { "skill_scan_all", "fullScreenEffect present on ALL 40 frames \u2014 can't infer; use <> + SET ADD/REM by eye",
      "7", "9" },
    { "skill_scan_none", "no fullScreenEffect on any of 40 frames \u2014 this skill has no fullscreen layer", "7",
      "9" },
  };
  for (const Case& c : cases) {
    // 7 and 9 are marks that no scan here would produce. They are set again for each row, since
    // the row before may have written its own result.
    type(lab, "addInput", "7");
    type(lab, "remInput", "9");
    type(lab, "idInput", c.id);
    press(lab, "REPLAY");
    // The clip of the row before may still be in place right after the press, so waiting for just
    // any clip could scan the wrong one.
    ASSERT_TRUE(waitFor([&] { return lab->currentClip() && lab->currentClip()->name() == c.id; })) << c.id;
    press(lab, "AUTO-SCAN");
    EXPECT_EQ(lab->textOf("fsStatus"), c.status) << c.id;
    EXPECT_EQ(lab->textOf("addInput"), c.add) << c.id;
    EXPECT_EQ(lab->textOf("remInput"), c.rem) << c.id;
  }
}

TEST_F(PositionLabBattle, PassTurnAndTheForcedAttackRefuseWithoutChangingTheBattle) {
  auto lab = labOnPlayersTurn();
  ASSERT_TRUE(lab);
  auto battle = BattleManager::getBattle();
  auto own = character("player", 0);
  auto foe = enemyUnit();
  // Both buttons are pressed in each state. Where several reasons could apply, the first one
  // tested is told: co-op, then no match, then whose turn it is. The forced attack checks the limb
  // before the index. With two attacks, index 2 is one too far, and "-1.7" is refused as below 0.
  struct Case {
    const char* what;
    bool coop, running, enemysTurn;
    std::string limb, idx, passNotice, forceStatus;
  } cases[] = {
    { "co-op", true, true, false, "-1", "0",
      "[SkillTest] PASS TURN is offline-only (online co-op passes via the turn timer)",
      "Offline only \u2014 the server picks enemy attacks in co-op." },
    { "no match", false, false, false, "-1", "0", "[SkillTest] no running battle",
      "No running battle \u2014 start one with F11 first." },
    { "no enemy in limb 2", false, true, true, "2", "0", "[SkillTest] not your turn \u2014 cannot pass",
      "No enemy in that limb slot." },
    { "index past the attacks", false, true, true, "-1", "2", "[SkillTest] not your turn \u2014 cannot pass",
      "Index out of range \u2014 ene_1 has 0..1." },
    { "index below 0", false, true, true, "0", "-1.7", "[SkillTest] not your turn \u2014 cannot pass",
      "Index out of range \u2014 ene_1 has 0..1." },
  };
  for (const Case& c : cases) {
    BattleVars::IS_ONLINE_PVE = c.coop;
    BattleVars::MATCH_RUNNING = c.running;
    // The turn is handed over by assignment, so no turn is actually played and no other state
    // moves with it.
    battle->attacker_model = c.enemysTurn ? foe : own;
    // This is a copy, not a reference, so the gauges can be compared with how they were before the
    // presses.
    const auto bars = battle->agility_bar_manager->team_headMc_agility;
    press(lab, "PASS TURN  -  enemy acts now");
    // Pressing closes the older notices first, so the last one left belongs to this button.
    EXPECT_EQ(LAST_OF(notices()), c.passNotice) << c.what;
    type(lab, "limbInput", c.limb);
    type(lab, "idxInput", c.idx);
    press(lab, "PLAY");
    EXPECT_EQ(lab->textOf("attackStatus"), c.forceStatus) << c.what;
    EXPECT_EQ(EnemyModel::FORCE_ATTACK_INDEX, -1) << c.what;
    // A refused attack must also leave the chosen target alone, not just the force.
    EXPECT_EQ(BattleVars::PLAYER_TARGET, 0) << c.what;
    for (size_t i = 0; i < bars.size(); ++i)
      EXPECT_EQ(battle->agility_bar_manager->team_headMc_agility[i].saved, bars[i].saved) << c.what;
  }
  // These switches outlive the test, and the battle still has to be torn down in its ordinary
  // state.
  BattleVars::IS_ONLINE_PVE = false;
  BattleVars::MATCH_RUNNING = true;
  battle->attacker_model = own;
}

TEST_F(PositionLabBattle, AForcedAttackIsArmedThePassedTurnGoesToTheEnemyAndItUsesTheForceOnce) {
  auto lab = labOnPlayersTurn();
  ASSERT_TRUE(lab);
  auto battle = BattleManager::getBattle();
  press(lab, "LIST ATTACKS");
  EXPECT_EQ(lab->textOf("attackStatus"), "Listed 2 attacks in the BATTLE LOG ->");
  // The newest line comes first, so the listing reads from the bottom up: the heading, then attack
  // 0, then attack 1.
  EXPECT_EQ(lab->logLines(), (std::vector<std::string> { "[BOSS]  1 attack_02 ? dmg=2 cd=1 all [burn]",
                                                         "[BOSS]  0 attack_01 Swipe dmg=1 cd=0 one",
                                                         "[BOSS] ene_1 limb 0 \u2014 2 attacks" }));
  type(lab, "idxInput", "1");
  type(lab, "limbInput", "-1");
  press(lab, "PLAY");
  EXPECT_EQ(lab->textOf("attackStatus"),
            "Playing 1 attack_02 on limb any...\n(armed \u2014 fires on that limb's next turn)");
  EXPECT_EQ(FIRST_OF(lab->logLines()), "[BOSS] FORCE 1 attack_02 limb=any");
  EXPECT_EQ(EnemyModel::FORCE_ATTACK_INDEX, 1);
  EXPECT_EQ(EnemyModel::FORCE_ATTACK_SLOT, -1);
  // The pass: the enemy's gauge at the end of the bar, the bar hidden, the enemy's turn next.
  ASSERT_TRUE(waitFor([&] { return battle->getAttacker() == enemyUnit(); }, 5000));
  ASSERT_TRUE(waitFor([&] { return EnemyModel::FORCE_ATTACK_INDEX == -1; }, 5000)) << "used by the enemy's pick";
  EXPECT_EQ(EnemyModel::FORCE_ATTACK_SLOT, -1) << "the slot stays as it was";

  // Armed again and the lab closed: the force does not outlive it.
  type(lab, "idxInput", "0");
  // PLAY passes the turn, which is refused outside the player's own, so the turn is given back
  // first.
  battle->attacker_model = character("player", 0);
  press(lab, "PLAY");
  EXPECT_EQ(EnemyModel::FORCE_ATTACK_INDEX, 0);
  // The clock has not run since PLAY, so the enemy has not used the force yet; it is the closing
  // that clears it.
  staff::toggleSkillPositionLab(*shell);
  EXPECT_EQ(EnemyModel::FORCE_ATTACK_INDEX, -1);
  EXPECT_EQ(EnemyModel::FORCE_ATTACK_SLOT, -1);
}

TEST_F(PositionLabBattle, TheDummyHealsEveryTurnAndGivesItsHealthBackWhenSwitchedOff) {
  auto lab = labOnPlayersTurn();
  ASSERT_TRUE(lab);
  auto foe = enemyUnit();
  HealthManager& health = *foe->health_manager;
  // Taken before the switch, as the dummy overwrites it with 999999.
  const int maxHp = health.max_hp;
  press(lab, "DUMMY TARGET: OFF");
  EXPECT_EQ(LAST_OF(notices()), "[SkillTest] target is now an immortal 999999 HP dummy (heals every turn)");
  EXPECT_EQ(health.max_hp, 999999);
  EXPECT_EQ(health.getCurrentHP(), 999999);
  EXPECT_TRUE(health.debugImmortal);
  auto toggle = lab->control<Sprite>("DUMMY TARGET: OFF");
  EXPECT_EQ(staff::labkit::caption(*toggle), "DUMMY TARGET: ON");
  // An immortal unit stops at 1 HP where another would fall to 0. That leaves 999999 - 1 = 999998
  // to heal, the figure in the log line below.
  health.setCurrentHP(-50);
  EXPECT_EQ(health.getCurrentHP(), 1) << "immortal";
  // A new turn: the missing health comes back with the unit's own heal, as the log shows.
  BattleManager::getBattle()->attacker_model = foe;
  // The lab notices the changed attacker while the clock runs, and takes it for a new turn.
  play(50);
  EXPECT_EQ(health.getCurrentHP(), 999999);
  EXPECT_EQ(FIRST_OF(lab->logLines()).rfind("[enemy0] Dummy Heal +999998", 0), 0u) << FIRST_OF(lab->logLines());
  EXPECT_EQ(PositionLab::logColour(FIRST_OF(lab->logLines())), 0x5FD08Au);
  press(lab, "DUMMY TARGET: OFF");
  EXPECT_EQ(health.max_hp, maxHp);
  EXPECT_EQ(health.getCurrentHP(), maxHp) << "cut down to the old maximum";
  EXPECT_FALSE(health.debugImmortal);
  EXPECT_EQ(staff::labkit::caption(*toggle), "DUMMY TARGET: OFF");
}

TEST_F(PositionLabBattle, KeysNudgeExceptInTheIdAndLabelFieldsAndClosingGivesThePillsSettingBack) {
  // Starts switched on, so that a lab which simply turned the display off on closing would be
  // caught.
  BattleVars::DEBUG_BUFF_DEBUFF_DISPLAY = true;  // already on before the lab
  auto lab = labOnPlayersTurn();
  ASSERT_TRUE(lab);
  auto key = [&](uint32_t code) { stage->handleKeyDown(code); };
  // The hit field is not one of the two that hold text, so the lab's keys work even while it has
  // the focus.
  stage->setFocus(lab->control("hitInput"));
  key(39);
  key(38);
  // Right adds 5 and up adds 25, so the preset's 160 becomes 190.
  EXPECT_EQ(lab->currentLabel(), "custom:190");
  key(76);
  EXPECT_TRUE(lab->lockEnabled());
  for (const char* field : { "idInput", "labelInput" }) {
    stage->setFocus(lab->control(field));
    key(39);
    key(76);
    // Had the keys come through, the offset would read 195 and the second L would have switched
    // the lock off again.
    EXPECT_EQ(lab->currentLabel(), "custom:190") << field;
    EXPECT_TRUE(lab->lockEnabled()) << field;
  }
  stage->setFocus(nullptr);
  staff::toggleSkillPositionLab(*shell);
  EXPECT_FALSE(staff::skillPositionLab(*shell));
  EXPECT_TRUE(BattleVars::DEBUG_BUFF_DEBUFF_DISPLAY);
  key(39);  // no lab listens any more
  EXPECT_TRUE(lab->destroyed());
}

// The text is split at commas, the blanks are trimmed and a fraction is cut off, so 20.7 is 20. A
// piece that is no number is left out without spoiling the rest: "x" vanishes between 14 and 20.
// Hexadecimal is read, 0x10 being 16, and negative frames are kept at this stage.
TEST(PositionLabHits, TheHitListKeepsEveryPieceThatReadsAsANumber) {
  struct Case {
    std::string text;
    std::vector<int> frames;
  } cases[] = {
    { "8, 14,x,20.7", { 8, 14, 20 } }, { "10", { 10 } }, { "", {} }, { " , ,", {} }, { "-3,0x10", { -3, 16 } },
  };
  for (const Case& c : cases) EXPECT_EQ(PositionLab::parseHitFrames(c.text), c.frames) << c.text;
}

// The rows pin the order of the tests as much as the words, since a line may contain several of
// them. A line that matches none gets the plain colour 0xC8CFDA.
TEST(PositionLabColours, TheFirstMatchingWordGivesTheLinesColour) {
  struct Case {
    std::string line;
    uint32_t colour;
  } cases[] = {
    { "[enemy0] +BUFF Strengthen (3t, amt=20)", 0x5FD08A },
    { "[enemy0] +DEBUFF Heal Block (2t, amt=0)", 0x5FD08A },  // "Heal" is tested before "+DEBUFF"
    { "[FX] APPLY LIVE skill_1 -> 2 row(s) (skill-effect.json)", 0x5FD08A },
    { "[enemy0] WATCHDOG forced finish (never reached end frame)", 0xFF6B6B },
    { "[enemy0] ANIM JUMP attack_01 30 -> 5 (range 20..40)", 0xFF6B6B },
    { "[enemy0] +DEBUFF burn (2t, amt=5)", 0x6EA8DC },
    { "[player0] INSTANT purify", 0x6EA8DC },
    { "[BOSS] FORCE 1 attack_02 limb=any", 0x8BB8E8 },
    { "[enemy0] getAttack attack_01 frames 1-40 total=40", 0x8BB8E8 },
    { "[qarv7] MISSION COMPLETE", 0xC8CFDA },
    { "[enemy0] -120 HP", 0xC8CFDA },
    { "[enemy0] heal", 0xC8CFDA },  // the tests are case-sensitive
  };
  for (const Case& c : cases) EXPECT_EQ(PositionLab::logColour(c.line), c.colour) << c.line;
}

TEST_F(PositionLabBattle, TheLogEscapesItsLinesKeepsTheNewest200AndClears) {
  auto lab = labOnPlayersTurn();
  ASSERT_TRUE(lab);
  // Drops whatever the opening of the lab may have logged, so that the box can be compared whole.
  lab->clearLog();
  PositionLabLog::logEvent("qarv7", "<b>bold</b> & more");
  auto box = lab->control<platform::display::TextField>("logBox");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text(), "[qarv7] <b>bold</b> & more\n") << "shown as typed, not taken as markup";
  // The newest line stands at the top, so the first character of the box has the colour of the
  // line just added.
  EXPECT_EQ(box->getTextFormat(0, 1).color, 0xC8CFDAu);
  lab->appendLog("enemy0", "+BUFF Strengthen (3t, amt=20)");
  EXPECT_EQ(box->text(), "[enemy0] +BUFF Strengthen (3t, amt=20)\n[qarv7] <b>bold</b> & more\n");
  EXPECT_EQ(box->getTextFormat(0, 1).color, 0x5FD08Au);
  // Together with the two lines above, 203 have been logged. The limit of 200 drops those two and
  // "[t] 1", which leaves 201 down to 2.
  for (int i = 1; i <= 201; ++i) lab->appendLog("t", std::to_string(i));
  ASSERT_EQ(lab->logLines().size(), PositionLab::LOG_LINES);
  EXPECT_EQ(FIRST_OF(lab->logLines()), "[t] 201") << "newest first";
  EXPECT_EQ(LAST_OF(lab->logLines()), "[t] 2") << "the oldest dropped";
  press(lab, "CLEAR");
  EXPECT_TRUE(lab->logLines().empty());
  EXPECT_EQ(box->text(), "");
  lab->appendLog("t", "after");
  EXPECT_EQ(lab->logLines(), std::vector<std::string> { "[t] after" });
  // Closed, the feed goes nowhere.
  staff::toggleSkillPositionLab(*shell);
  EXPECT_FALSE(PositionLabLog::open());
  // Logging without a lab must pass quietly, as the battle goes on reporting after it has closed.
  PositionLabLog::logEvent("t", "nobody");
  EXPECT_EQ(PositionLab::instance(), nullptr);
}

TEST_F(PositionLabBattle, ARowEditedAndAppliedLiveGivesTheNextCastItsEffect) {
  auto lab = labOnPlayersTurn();
  ASSERT_TRUE(lab);
  auto foe = enemyUnit();
  type(lab, "idInput", "skill_1");
  // The editor loads the rows of the id typed at this moment, so the id has to be in its field
  // first.
  press(lab, "fxEditor");
  ASSERT_TRUE(lab->effectEditorOpen());
  EXPECT_FALSE(lab->control("middleColumn")->visible()) << "the editor stands where the middle cards were";
  EXPECT_EQ(lab->textOf("fxSource"), "skill_1\nskill-effect.json  \u00b7  0 row(s)  \u00b7  NO ENTRY YET");
  EXPECT_EQ(lab->textOf("fxRaw"), "(this skill has no effect rows \u2014 press + ADD)");
  // The new row starts with target enemy and type Debuff, which the test does not touch and finds
  // again in the stored row.
  press(lab, "fxAdd");
  type(lab, "fxKeyInput", " burn ");
  type(lab, "fxNameInput", "Burn");
  type(lab, "fxDurationInput", "2");
  type(lab, "fxAmountInput", "5.8");
  press(lab, "fxApply");
  EXPECT_EQ(lab->textOf("fxStatus"), "OK applied 1 row(s) to the live skill-effect.json \u2014 CAST to see it");
  EXPECT_EQ(colourOf(lab, "fxStatus"), PositionLab::GREEN_TEXT);
  EXPECT_EQ(FIRST_OF(lab->logLines()), "[FX] APPLY LIVE skill_1 -> 1 row(s) (skill-effect.json)");
  // The rows are read back from the live data and not from the editor, which shows that APPLY LIVE
  // took in the typed fields and wrote them out.
  const Value stored = SkillBuffs::getCopy("skill_1").toValue();
  EXPECT_EQ(platform::at(stored, "skill_id"), Value("skill_1"));
  // A reference into stored, which therefore has to stay alive for the checks that follow.
  const Value& row = platform::at(platform::at(stored, "skill_effect"), size_t { 0 });
  EXPECT_EQ(platform::at(row, "effect"), Value("burn"));
  EXPECT_EQ(platform::at(row, "amount"), Value(5)) << "the fraction dropped";
  EXPECT_EQ(platform::at(row, "duration"), Value(2));
  EXPECT_EQ(platform::at(row, "target"), Value("enemy"));
  EXPECT_EQ(platform::at(row, "type"), Value("Debuff"));
  EXPECT_NE(lab->textOf("declaredBox").find("\n\u2022 effect=burn  effect_name=Burn  target=enemy  type=Debuff"),
            std::string::npos)
      << lab->textOf("declaredBox");

  // The cast proves nothing if the burn was there before.
  ASSERT_FALSE(foe->effects_manager->hadEffect("burn"));
  press(lab, "CAST SKILL  -  real effects");
  ASSERT_TRUE(waitFor([&] { return foe->effects_manager->hadEffect("burn"); }, 8000)) << "the applied row lands";
  const auto& lines = lab->logLines();
  // Only the beginning and the figures of the line are compared, so the effect's display name
  // between them is left open.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.rfind("[enemy0] +DEBUFF ", 0) == 0 && line.find("(2t, amt=5)") != std::string::npos;
  })) << ::testing::PrintToString(lines);
  EXPECT_EQ(lab->textOf("fxRowLabel"), "row 1 / 1") << "a CAST of the same skill keeps the working copy";
}

TEST_F(PositionLabBattle, TheEditorStepsEditsAddsAndDeletesRowsAndKeepsTheFieldsItDoesNotEdit) {
  // The first row has a field the editor does not offer. The second lacks a name, a duration and a
  // chance and has a calculation type outside the editor's cycle. Both are in the live data before
  // the lab reads it.
  SkillBuffs::setSkillEffect("skill_2", Value::parse(R"([
      {"effect":"burn","effect_name":"Burn","target":"enemy","type":"Debuff","calc_type":"percent","amount":5,
       "duration":2,"no_disperse":true},
      {"effect":"heal","target":"self","type":"Buff","calc_type":"weird","amount":30}])"));
  auto lab = labOnPlayersTurn();
  ASSERT_TRUE(lab);
  type(lab, "idInput", "skill_2");
  press(lab, "fxEditor");
  EXPECT_EQ(lab->textOf("fxSource"), "skill_2\nskill-effect.json  \u00b7  2 row(s)");
  EXPECT_EQ(lab->textOf("fxRowLabel"), "row 1 / 2");
  EXPECT_EQ(lab->textOf("fxKeyInput"), "burn");
  // The data has no chance for this row; the raw view fills in 100 as the default.
  EXPECT_EQ(lab->textOf("fxRaw").rfind("effect: burn\neffect_name: Burn\ntarget: enemy\ntype: Debuff\n"
                                       "calc_type: percent\namount: 5\nduration: 2\nchance: 100\n"
                                       "--- not edited here, preserved on save ---\n",
                                       0),
            0u)
      << lab->textOf("fxRaw");
  EXPECT_NE(lab->textOf("fxRaw").find("no_disperse: true\n"), std::string::npos);
  EXPECT_EQ(lab->textOf("fxLevelLabel"), "no levels");
  press(lab, "fxLevelNext");
  EXPECT_EQ(lab->textOf("fxStatus"), "this skill has no levels \u2014 its effects are in skill-effect.json");
  EXPECT_EQ(colourOf(lab, "fxStatus"), PositionLab::YELLOW_TEXT);

  // A step commits the inputs: a text that is no number is 0.
  type(lab, "fxAmountInput", "abc");
  type(lab, "fxChanceInput", " 40 ");
  press(lab, "fxRowNext");
  // "abc" is no number and turns into 0, while " 40 " loses its blanks and is taken as 40. Both
  // reach the working copy only because the step stored them before it moved on.
  EXPECT_EQ(platform::at(ITEM_OF(lab->fxRows(), 0), "amount"), Value(0));
  EXPECT_EQ(platform::at(ITEM_OF(lab->fxRows(), 0), "chance"), Value(40));
  EXPECT_EQ(platform::at(ITEM_OF(lab->fxRows(), 0), "no_disperse"), Value(true)) << "kept";
  EXPECT_EQ(lab->textOf("fxRowLabel"), "row 2 / 2");
  EXPECT_EQ(captionOf(lab, "fxTarget"), "TARGET: self");
  EXPECT_EQ(captionOf(lab, "fxType"), "TYPE: Buff");
  // An unknown calculation type is shown as it is, and stays so until the button is pressed.
  EXPECT_EQ(captionOf(lab, "fxCalc"), "weird");
  EXPECT_EQ(lab->textOf("fxNameInput"), "");
  // The toggles change the row at once; the calculation cycle starts over from a type outside it.
  struct Press {
    std::string button, caption, field, value;
  } presses[] = {
    { "fxCalc", "none", "calc_type", "" },
    { "fxCalc", "number", "calc_type", "number" },
    { "fxCalc", "percent", "calc_type", "percent" },
    { "fxCalc", "added_percent", "calc_type", "added_percent" },
    { "fxCalc", "none", "calc_type", "" },
    { "fxTarget", "TARGET: enemy", "target", "enemy" },
    { "fxTarget", "TARGET: self", "target", "self" },
    { "fxType", "TYPE: Debuff", "type", "Debuff" },
  };
  // The presses build on each other. From "weird" the cycle goes to none, number, percent,
  // added_percent and back to none, where none is stored as an empty text. The target starts at
  // self, so its first press gives enemy.
  for (const Press& p : presses) {
    press(lab, p.button);
    EXPECT_EQ(captionOf(lab, p.button), p.caption) << p.button << " " << p.caption;
    EXPECT_EQ(platform::getString(ITEM_OF(lab->fxRows(), 1), p.field), p.value) << p.button << " " << p.caption;
  }
  EXPECT_NE(lab->textOf("fxRaw").find("type: Debuff\n"), std::string::npos) << "the raw view follows";
  press(lab, "fxRowNext");
  EXPECT_EQ(lab->textOf("fxRowLabel"), "row 1 / 2") << "wraps";
  press(lab, "fxRowPrev");
  EXPECT_EQ(lab->textOf("fxRowLabel"), "row 2 / 2");

  press(lab, "fxDelete");
  // After the last row is deleted the selection falls back to the one before it, and its fields
  // are loaded.
  EXPECT_EQ(lab->textOf("fxRowLabel"), "row 1 / 1");
  EXPECT_EQ(lab->textOf("fxKeyInput"), "burn");
  press(lab, "fxDelete");
  EXPECT_EQ(lab->textOf("fxRowLabel"), "no rows");
  EXPECT_EQ(lab->textOf("fxRaw"), "(this skill has no effect rows \u2014 press + ADD)");
  EXPECT_EQ(lab->textOf("fxChanceInput"), "100");
  // Without a row both presses have nothing to work on, and must not create one either.
  press(lab, "fxDelete");
  press(lab, "fxTarget");
  EXPECT_TRUE(lab->fxRows().empty());
  press(lab, "fxAdd");
  EXPECT_EQ(lab->fxRows(), Value::parse(R"([{"target":"enemy","type":"Debuff","effect":"","effect_name":"",
                                              "duration":0,"calc_type":"","amount":0,"chance":100}])"));
  EXPECT_EQ(lab->textOf("fxRowLabel"), "row 1 / 1");
  EXPECT_EQ(captionOf(lab, "fxCalc"), "none");
  EXPECT_EQ(captionOf(lab, "fxTarget"), "TARGET: enemy");

  // Nothing was applied: RELOAD gives the live rows back.
  press(lab, "RELOAD");
  EXPECT_EQ(lab->textOf("fxStatus"), "reloaded from the live data \u2014 unsaved edits discarded");
  EXPECT_EQ(colourOf(lab, "fxStatus"), PositionLab::GREY_TEXT);
  ASSERT_EQ(lab->fxRows().size(), 2u);
  // The amount had been changed to 0 in the working copy, so the 5 shows that the live rows were
  // untouched.
  EXPECT_EQ(platform::at(ITEM_OF(lab->fxRows(), 0), "amount"), Value(5));

  // Letters typed into the editor's fields are text, not the lab's keys.
  stage->setFocus(lab->control("fxKeyInput"));
  stage->handleKeyDown(76);
  stage->handleKeyDown(39);
  EXPECT_FALSE(lab->lockEnabled());
  // Had the keys been taken, the lock would be on and the offset nudged away from the preset.
  EXPECT_EQ(lab->currentLabel(), "range_1");
  stage->setFocus(nullptr);
  press(lab, "fxEditor");
  EXPECT_FALSE(lab->effectEditorOpen());
  EXPECT_TRUE(lab->control("middleColumn")->visible());
}

TEST_F(PositionLabBattle, TheRowsComeFromTheLearnedTalentLevelElseTheHighestElseSenjutsuElseTheSkillEffects) {
  // Level 5 is the highest and has no effects, so a search that skipped empty entries would be
  // seen stopping at level 3.
  TalentSkillLevel::constructData(Value::parse(R"([
      {"id":"skill_tl:1","effects":[{"effect":"burn","amount":1}]},
      {"id":"skill_tl:3","effects":[{"effect":"burn","amount":3}]},
      {"id":"skill_tl:5","effects":[]}])"));
  SenjutsuSkillLevel::constructData(Value::parse(R"([{"id":"skill_sj:2","effects":[{"effect":"stun"}]}])"));
  SkillBuffs::constructData(Value::parse(R"([
      {"skill_id":"skill_fx","skill_effect":[{"effect":"weaken"},{"effect":"slow"}]},
      {"skill_id":"skill_empty","skill_effect":[]}])"));
  SkillLibrary::mergeData(Value::parse(R"([{"id":"skill_empty","name":"Empty","type":"1","target":"Single"},
                                            {"id":"skill_none","name":"None","type":"2","target":"Single"},
                                            {"id":"skill_tl","name":"Talent","type":"0","target":"Single"}])"));
  auto lab = labOnPlayersTurn();
  ASSERT_TRUE(lab);
  auto own = character("player", 0);
  // The learned level wins if it has an entry. Learned level 4 has none, so the search goes down
  // from 10 and stops at 5, with no rows, although level 3 has one. An entry that exists counts as
  // known even when it is empty; skill_none has no entry and does not.
  struct Case {
    std::string id, learned, source;
    int level;
    bool known;
    size_t rows;
  } cases[] = {
    { "skill_tl", "skill_tl:3", "talents.json", 3, true, 1 },
    { "skill_tl", "skill_tl:4", "talents.json", 5, true, 0 },  // no level 4: the highest from 10 down
    { "skill_tl", "", "talents.json", 5, true, 0 },
    { "skill_sj", "", "senjutsu.json", 2, true, 1 },
    { "skill_fx", "", "skill-effect.json", 0, true, 2 },
    { "skill_empty", "", "skill-effect.json", 0, true, 0 },
    { "skill_none", "", "skill-effect.json", 0, false, 0 },
    { "", "", "none", 0, false, 0 },
  };
  for (const Case& c : cases) {
    // Sets the learned talents anew for each row, so that a level from the row before cannot
    // decide this one.
    own->character_manager->refillTalentMap(c.learned);
    const auto found = PositionLab::resolveEffectSource(c.id);
    EXPECT_EQ(found.source, c.source) << c.id << " " << c.learned;
    EXPECT_EQ(found.level, c.level) << c.id << " " << c.learned;
    EXPECT_EQ(found.known, c.known) << c.id << " " << c.learned;
    EXPECT_EQ(found.effects.is_array() ? found.effects.size() : 0u, c.rows) << c.id << " " << c.learned;
    EXPECT_EQ(found.entry != nullptr, c.level > 0) << c.id << " " << c.learned;
  }
  // The declared view names what it found.
  lab->showDeclaredEffects("skill_none");
  EXPECT_EQ(lab->textOf("declaredBox"),
            "skill_none  target=Single  type=2\nsource:  skill-effect.json\nno entry authored for this skill");
  lab->showDeclaredEffects("skill_empty");
  EXPECT_EQ(lab->textOf("declaredBox"),
            "skill_empty  target=Single  type=1\nsource:  skill-effect.json\nentry exists but declares NO effects");
  lab->showDeclaredEffects("skill_tl");  // its highest level, 5, declares none
  EXPECT_EQ(lab->textOf("declaredBox"),
            "skill_tl  target=Single  type=0\nsource:  talents.json  (level 5)\nentry exists but declares NO effects");
  lab->showDeclaredEffects("skill_nowhere");
  EXPECT_EQ(lab->textOf("declaredBox"), "(no skill data for skill_nowhere)");

  // Levels: the learned one first; a level without an entry keeps the rows; below 1 is 10, above 10 is 1.
  own->character_manager->refillTalentMap("skill_tl:3");
  type(lab, "idInput", "skill_tl");
  press(lab, "fxEditor");
  EXPECT_EQ(lab->textOf("fxSource"), "skill_tl\ntalents.json  (level 3)  \u00b7  1 row(s)");
  EXPECT_EQ(lab->textOf("fxLevelLabel"), "level 3 / 10");
  // Starting at level 3, a step to a level without an entry moves the label and keeps the old
  // rows: at level 2 the amount is still 3, at level 10 still the 1 of level 1.
  struct Step {
    int step;
    std::string label, status, amount;
  } steps[] = {
    { -1, "level 2 / 10", "no entry at level 2", "3" },
    { -1, "level 1 / 10", "", "1" },
    { -1, "level 10 / 10", "no entry at level 10", "1" },
    { 1, "level 1 / 10", "", "1" },
  };
  for (const Step& s : steps) {
    // Clears the message of the step before, so that an empty status really means that this step
    // said nothing.
    type(lab, "fxStatus", "");
    press(lab, s.step < 0 ? "fxLevelPrev" : "fxLevelNext");
    EXPECT_EQ(lab->textOf("fxLevelLabel"), s.label);
    EXPECT_EQ(lab->textOf("fxStatus"), s.status) << s.label;
    EXPECT_EQ(lab->textOf("fxAmountInput"), s.amount) << s.label;
  }
  // The last step wrote no status, and clearing the text leaves its colour alone, so this is still
  // the red of "no entry at level 10".
  EXPECT_EQ(colourOf(lab, "fxStatus"), PositionLab::RED_TEXT);
  // APPLY LIVE writes the level shown into the live level record, and only that one.
  type(lab, "fxAmountInput", "7");
  press(lab, "fxApply");
  EXPECT_EQ(lab->textOf("fxStatus"), "OK applied 1 row(s) to the live talents.json \u2014 CAST to see it");
  auto level1 = TalentSkillLevel::getTalentSkillLevels("skill_tl", Field(1));
  auto level3 = TalentSkillLevel::getTalentSkillLevels("skill_tl", Field(3));
  EXPECT_EQ(platform::at(platform::at(platform::at(*level1, "effects"), size_t { 0 }), "amount"), Value(7));
  // Level 3 is where the editor was opened, so writing to the learned level in place of the shown
  // one would be caught here.
  EXPECT_EQ(platform::at(platform::at(platform::at(*level3, "effects"), size_t { 0 }), "amount"), Value(3));

  // A new id typed without a CAST or REPLAY: the first press only loads it.
  type(lab, "idInput", "skill_fx");
  // Applying at once would write the rows of the earlier skill under the new id, so the first
  // press swaps the working copy and stores nothing.
  press(lab, "fxApply");
  EXPECT_EQ(lab->textOf("fxStatus"), "loaded skill_fx \u2014 press APPLY LIVE again");
  EXPECT_EQ(colourOf(lab, "fxStatus"), PositionLab::YELLOW_TEXT);
  EXPECT_EQ(lab->textOf("fxSource"), "skill_fx\nskill-effect.json  \u00b7  2 row(s)");
  press(lab, "fxDelete");
  // The delete has changed the working copy only; the live entry shrinks with the next APPLY.
  EXPECT_EQ(platform::at(SkillBuffs::getCopy("skill_fx").toValue(), "skill_effect").size(), 2u) << "not yet";
  press(lab, "fxApply");
  EXPECT_EQ(platform::at(SkillBuffs::getCopy("skill_fx").toValue(), "skill_effect").size(), 1u);
  type(lab, "idInput", "");
  press(lab, "fxApply");
  EXPECT_EQ(lab->textOf("fxStatus"), "no skill id");
  EXPECT_EQ(colourOf(lab, "fxStatus"), PositionLab::RED_TEXT);
}

// The figures of a log line that matches the pattern, where each "#" stands for a whole number; none otherwise.
std::optional<std::vector<int>> labLineFigures(std::string_view line, std::string_view pattern) {
  std::vector<int> figures;
  size_t at = 0;
  for (char c : pattern) {
    // A character other than "#" has to match exactly, so "frames #-#" read against "frames 1-40"
    // gives 1 and 40: the first figure ends at the dash, which the pattern then takes as its own.
    if (c != '#') {
      if (at >= line.size() || line[at] != c) return std::nullopt;
      ++at;
      continue;
    }
    const size_t from = at;
    // A minus is taken as a sign only where a figure begins; the check below rejects one with no
    // digit after it.
    if (at < line.size() && line[at] == '-') ++at;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
    if (at == from || line[at - 1] == '-') return std::nullopt;
    figures.push_back(std::stoi(std::string(line.substr(from, at - from))));
  }
  // The whole line has to be used up, so a line that goes on after the pattern does not count as a
  // match.
  if (at != line.size()) return std::nullopt;
  return figures;
}
// The figures of every line of the log that matches, newest first.
std::vector<std::vector<int>> labLinesMatching(const std::vector<std::string>& lines, std::string_view pattern) {
  std::vector<std::vector<int>> found;
  for (const std::string& line : lines)
    if (auto figures = labLineFigures(line, pattern)) found.push_back(*figures);
  return found;
}

TEST_F(PositionLabBattle, AnEnemysAttackTraceAndAnimationTimerReachTheLogOnlyWithTheirSwitches) {
  auto lab = labOnPlayersTurn();
  ASSERT_TRUE(lab);
  auto battle = BattleManager::getBattle();
  auto own = character("player", 0);
  const std::string_view start = "[enemy0] getAttack attack_01 frames #-# total=#";
  const std::string_view hit = "[enemy0] attackHit frame=#";
  const std::string_view finish = "[enemy0] attackFinish frame=#";
  const std::string_view timer = "[enemy0] attack_01 #/#f  #ms (exp #ms)  FULL";
  // One forced attack_01 of the enemy, from the player's turn to the player's next turn.
  auto enemyAttack = [&] {
    // Starts each attack with an empty log, so the counts below belong to that attack alone.
    lab->clearLog();
    battle->attacker_model = own;
    type(lab, "idxInput", "0");
    type(lab, "limbInput", "-1");
    press(lab, "PLAY");
    EXPECT_TRUE(waitFor([&] { return battle->getAttacker() == enemyUnit(); }, 5000));
    EXPECT_TRUE(waitFor([&] { return battle->getAttacker() != enemyUnit(); }, 20000)) << "the attack ended";
  };

  // The timer's switch is the debug-tools switch when the class is first used, unless set.
  for (const bool tools : { false, true }) {
    Character::DEBUG_TOOLS = tools;
    // The setting is empty again after this, so the next question takes the switch as it stands.
    // Flipping the switch afterwards must no longer change the answer.
    EnemyModel::ANIM_TIMER_DEBUG.reset();
    EXPECT_EQ(EnemyModel::animTimerDebug(), tools);
    Character::DEBUG_TOOLS = !tools;
    EXPECT_EQ(EnemyModel::animTimerDebug(), tools) << "taken once";
  }
  Character::DEBUG_TOOLS = true;
  EnemyModel::ANIM_TIMER_DEBUG = false;
  // The run with both switches off comes first and shows that the lines found later are due to the
  // switches.
  enemyAttack();
  for (std::string_view pattern : { start, hit, finish, timer })
    EXPECT_TRUE(labLinesMatching(lab->logLines(), pattern).empty()) << "both switches are off: " << pattern;

  BattleVars::PVE_TURN_DEBUG = true;
  EnemyModel::ANIM_TIMER_DEBUG = true;
  enemyAttack();
  const auto starts = labLinesMatching(lab->logLines(), start);
  ASSERT_EQ(starts.size(), 1u) << ::testing::PrintToString(lab->logLines());
  const int first = ITEM_OF(starts[0], 0), last = ITEM_OF(starts[0], 1);
  EXPECT_LT(first, last);
  // The total is that of the unit's whole body clip; the attack covers only a part of it.
  EXPECT_EQ(ITEM_OF(starts[0], 2), std::dynamic_pointer_cast<MovieClip>(enemyUnit()->object_mc)->totalFrames());
  const auto hits = labLinesMatching(lab->logLines(), hit);
  ASSERT_FALSE(hits.empty()) << ::testing::PrintToString(lab->logLines());
  for (const auto& h : hits) {
    EXPECT_GE(ITEM_OF(h, 0), first);
    EXPECT_LE(ITEM_OF(h, 0), last);
  }
  const auto finishes = labLinesMatching(lab->logLines(), finish);
  ASSERT_EQ(finishes.size(), 1u) << "the first finish only";
  EXPECT_EQ(ITEM_OF(finishes[0], 0), last) << "the frame before the next label";
  const auto timed = labLinesMatching(lab->logLines(), timer);
  ASSERT_EQ(timed.size(), 1u) << ::testing::PrintToString(lab->logLines());
  // Both ends count: frames 11 to 50 would be 50 - 11 + 1 = 40. In a FULL report the frames played
  // and the frames expected both equal this.
  const int expected = last - first + 1;
  EXPECT_EQ(ITEM_OF(timed[0], 0), expected);
  EXPECT_EQ(ITEM_OF(timed[0], 1), expected);
  EXPECT_GT(ITEM_OF(timed[0], 2), 0);
  // The expected time is the frame count at the runtime's rate: 40 frames at 40 a second would be
  // 1000 ms. The measured time depends on the clock steps and is only required to be above 0.
  EXPECT_EQ(ITEM_OF(timed[0], 3), std::llround(expected / platform::Runtime::current()->frameRate() * 1000));
  // Newest first: the start, then its hits, then its finish and the timer's report.
  auto place = [&](std::string_view pattern) {
    // Gives the place of the newest match, or the number of lines if there is none. A larger place
    // means an older line, which is why the start is expected to be greater than the hit.
    const auto& lines = lab->logLines();
    for (size_t i = 0; i < lines.size(); ++i)
      if (labLineFigures(lines[i], pattern)) return i;
    return lines.size();
  };
  EXPECT_GT(place(start), place(hit));
  EXPECT_GT(place(hit), place(finish));
}

TEST_F(PositionLabBattle, APlayheadThatLeavesTheAttacksFramesIsReportedAndTheAttackCountedAsCut) {
  auto lab = labOnPlayersTurn();
  ASSERT_TRUE(lab);
  EnemyModel::ANIM_TIMER_DEBUG = true;
  type(lab, "idxInput", "0");
  press(lab, "PLAY");
  auto foe = enemyUnit();
  auto enemy = std::dynamic_pointer_cast<EnemyModel>(foe);
  ASSERT_TRUE(waitFor([&] { return enemy->attackInProgress(); }, 5000));
  // Lets the playhead get some way into the attack, so that there are frames left to lose.
  play(100);
  // The body is sent back to its first frame in the middle of the attack, as a clip with a bad script would.
  auto body = std::dynamic_pointer_cast<MovieClip>(foe->object_mc);
  ASSERT_TRUE(body);
  const int before = body->currentFrame();
  body->gotoAndPlay(1);
  play(50);
  const std::string_view jump = "[enemy0] ANIM JUMP attack_01 # -> # (range #..#)";
  const auto jumps = labLinesMatching(lab->logLines(), jump);
  ASSERT_EQ(jumps.size(), 1u) << ::testing::PrintToString(lab->logLines());
  // The last frame the timer saw may be one behind the one read here, hence the allowance of 1.
  EXPECT_GE(ITEM_OF(jumps[0], 0), before - 1);
  // Frame 1 lies in front of the attack's range, so the clip goes on playing outside it for a
  // while; still, just one jump is reported.
  EXPECT_LT(ITEM_OF(jumps[0], 1), ITEM_OF(jumps[0], 2)) << "before the attack's first frame";
  // The watchdog ends the attack; the timer reports the frames it never played.
  ASSERT_TRUE(waitFor([&] { return !enemy->attackInProgress(); }, 60000));
  const std::string_view cut = "[enemy0] attack_01 #/#f  #ms (exp #ms) jumps=1  CUT #f";
  const auto cuts = labLinesMatching(lab->logLines(), cut);
  ASSERT_EQ(cuts.size(), 1u) << ::testing::PrintToString(lab->logLines());
  // The figures must add up: 25 of 40 frames played would be reported as CUT 15.
  EXPECT_EQ(ITEM_OF(cuts[0], 1) - ITEM_OF(cuts[0], 0), ITEM_OF(cuts[0], 4));
  EXPECT_GT(ITEM_OF(cuts[0], 4), 0);
}

}  // namespace
}  // namespace dw::test
