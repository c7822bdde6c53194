// The battle screen's effect tooltips: the record of each side and slot with the lead's live stats, which effects
// are listed for how many turns, the info buttons bound on the holders (the pointer reaches them, the body does
// not, the enemy holders keep theirs), the panel that follows the unit while the pointer rests, and the limb cache.
#include "support/BattleFixture.h"

#include "platform/display/Event.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Timeline.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObjectContainer;
using platform::display::DisplayObjectPtr;
using platform::display::MouseEvent;
using platform::display::MovieClip;

// The tests call field() themselves, not SetUp, because one of them supplies its own body for the
// lead. After that they ask the battle for its records or send pointer events to the parts of its
// art.
class EffectTooltips : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    stage->addChild(shell);
  }
  void TearDown() override {
    // The tooltip view is static, so a panel left open by a failed test would still be there for
    // the next one.
    EffectTooltipView::hide();
    BattleTest::TearDown();
  }
  // The lead and an ally on the player side, one enemy; the bodies given are placed as they are.
  void field(DisplayObjectPtr leadBody = nullptr) {
    // The battle opens with no units of its own, so the three placed below are the only ones in
    // it.
    battle = openBattle("MISSION", {}, {});
    const std::tuple<std::string, int, UnitKind> placed[] = { { "player", 0, UnitKind::Character },
                                                              { "player", 1, UnitKind::Character },
                                                              { "enemy", 0, UnitKind::Enemy } };
    for (const auto& [team, slot, kind] : placed) {
      auto unit = std::make_shared<FieldUnit>(kind, team, slot, team + std::to_string(slot));
      units.push_back(unit);
      DisplayObjectPtr body =
          team == "player" && slot == 0 && leadBody ? leadBody : std::make_shared<platform::display::Sprite>();
      battle->placeUnit(team, slot, unit, body);
      (team == "player" ? battle->character_team_players : battle->enemy_team_players).push_back(unit);
    }
    // Runs once, after all three units stand in their places and in the team lists.
    battle->linkUnits();
  }
  std::shared_ptr<FieldUnit> at(const std::string& team, int slot) {
    return std::static_pointer_cast<FieldUnit>(battle->getUnit(team, slot));
  }
  DisplayObjectPtr part(const std::string& path) { return battle->art()->getChildByPath(path); }
  // The event goes straight to the target without a hit test. It would arrive even at an object
  // closed to the pointer, so the mouse flags have to be checked separately.
  static void mouse(const DisplayObjectPtr& target, std::string_view type) {
    MouseEvent event { std::string(type) };
    target->dispatchEvent(event);
  }

  std::shared_ptr<Battle> battle;
};

TEST_F(EffectTooltips, TheLeadAloneCarriesTheSevenLiveStats) {
  field();
  auto lead = at("player", 0);
  // 41.25 is exact in binary, so it is a true tie between 41.2 and 41.3. The expected "41.3" pins
  // down rounding upwards, where formatting that rounds ties to even would give 41.2. Agility is
  // also the one stat shown without a percent sign.
  lead->agility = 41.25;
  lead->critical = 12;
  lead->dodge = 7;
  lead->purify = 3;
  lead->accuracy = 90;
  lead->combustion = 5;
  lead->health_manager->current_cp = 40;
  lead->health_manager->max_cp = 80;
  lead->health_manager->max_sp = lead->health_manager->current_sp = 100;
  // The tooltips call the player's side "character", whereas the units call their team "player".
  const EffectTooltipData data = battle->getEffectTooltipData("character", 0);
  EXPECT_EQ(data.hp, 100);
  EXPECT_EQ(data.maxHp, 100);
  EXPECT_EQ(data.cp, 40);
  EXPECT_EQ(data.maxCp, 80);
  EXPECT_EQ(data.maxSp, 100);
  ASSERT_TRUE(data.stats);
  const std::vector<std::pair<std::string, std::string>> stats {
    { "Agility", "41.3" }, { "Critical", "12%" },  { "Dodge", "7%" },          { "Purify", "3%" },
    { "Accuracy", "90%" }, { "Combustion", "5%" }, { "Reactive Force", "0%" },
  };
  EXPECT_EQ(*data.stats, stats);
  // The ally is on the same side as the lead and still has no stats, so the slot decides as well
  // as the side.
  EXPECT_FALSE(battle->getEffectTooltipData("character", 1).stats);
  EXPECT_FALSE(battle->getEffectTooltipData("enemy", 0).stats);

  // A unit without a health manager: zeros and no stats, its effects still listed.
  lead->health_manager = nullptr;
  lead->effects_manager->pushBuff(makeEffectRecord({ { "effect", "strengthen" }, { "duration", 2 } }));
  const EffectTooltipData bare = battle->getEffectTooltipData("character", 0);
  EXPECT_EQ(bare.maxHp, 0);
  EXPECT_FALSE(bare.stats);
  EXPECT_EQ(bare.rows.size(), 1u);
  // No unit in the slot: the empty record.
  EXPECT_EQ(battle->getEffectTooltipData("enemy", 2).json(), EffectTooltipData {}.json());
}

TEST_F(EffectTooltips, EffectsAreListedBuffsFirstForTheirDisplayDuration) {
  // A positive "shown_duration" comes first: 2 beats a duration of 3, while 0 passes on to the
  // next key. "display_duration" counts as soon as it is present, so 0 or null gives 0 and doesn't
  // fall back to 3. "duration" is the last resort. Fractions are cut off, 2.7 to 2, and text gives
  // 0.
  struct Case {
    const char* record;
    int32_t turns;
  } cases[] = {
    { R"({"duration":3})", 3 },
    { R"({"shown_duration":2,"duration":3})", 2 },
    { R"({"shown_duration":0,"display_duration":1,"duration":3})", 1 },
    { R"({"display_duration":0,"duration":3})", 0 },
    { R"({"display_duration":null,"duration":3})", 0 },
    { R"({"duration":0})", 0 },
    { R"({"duration":2.7})", 2 },
    { R"({"duration":"soon"})", 0 },
    { R"({})", 0 },
  };
  for (const Case& c : cases) {
    const Value record = Value::parse(c.record);
    EXPECT_EQ(Battle::displayDurationOf(&record), c.turns) << c.record;
  }
  EXPECT_EQ(Battle::displayDurationOf(nullptr), 0);

  field();
  auto enemy = at("enemy", 0);
  // The debuff is pushed before the buffs and still has to come last in the rows, so the order
  // isn't simply that of arrival.
  enemy->effects_manager->pushDebuff(
      makeEffectRecord({ { "effect", "poison" }, { "effect_name", "Poison" }, { "duration", 2 } }));
  enemy->effects_manager->pushBuff(
      makeEffectRecord({ { "effect", "strengthen" }, { "effect_name", "Power" }, { "duration", 1 } }));
  // This effect has four turns left but a display duration of 0, which keeps it off the list. That
  // is why four effects make three rows.
  enemy->effects_manager->pushBuff(makeEffectRecord(
      { { "effect", "protection" }, { "effect_name", "Guard" }, { "display_duration", 0 }, { "duration", 4 } }));
  enemy->effects_manager->pushBuff(
      makeEffectRecord({ { "effect", "dodge_up" }, { "effect_name", "Swift" }, { "duration", 3 } }));
  enemy->die();
  const EffectTooltipData data = battle->getEffectTooltipData("enemy", 0);
  EXPECT_EQ(data.hp, 0) << "a fallen unit still shows its record";
  // The rows are indexed below, so a wrong count has to stop the test here.
  ASSERT_EQ(data.rows.size(), 3u);
  EXPECT_EQ(data.rows[0].kind, "buff");
  EXPECT_EQ(data.rows[0].turns, 1);
  EXPECT_EQ(data.rows[1].kind, "buff");
  EXPECT_EQ(data.rows[1].turns, 3);
  EXPECT_EQ(data.rows[2].kind, "debuff");
  EXPECT_EQ(data.rows[2].turns, 2);
}

TEST_F(EffectTooltips, TheInfoButtonsShowTheLiveRecordWhileThePointerRests) {
  field();
  // As the loader leaves the player holders: no pointer for them or their children.
  auto holder = std::static_pointer_cast<DisplayObjectContainer>(part("charMc_0"));
  holder->setMouseChildren(false);
  auto enemyHolder = std::static_pointer_cast<DisplayObjectContainer>(part("enemyMc_0"));
  // The enemy's flags are noted before the setup and not assumed, so the later comparison holds
  // whatever values the loader gave them.
  const bool enemyChildren = enemyHolder->mouseChildren(), enemyEnabled = enemyHolder->mouseEnabled();
  battle->setupBattleEffectTooltips();

  auto info = part("charMc_0.btn_info");
  EXPECT_TRUE(info->visible());
  EXPECT_TRUE(holder->mouseChildren()) << "the info button reacts";
  auto body = std::static_pointer_cast<DisplayObjectContainer>(holder->getChildByName("charMc"));
  // Opening the holder to the pointer would open the body along with it, so the body is closed
  // separately. Otherwise it could take the clicks in place of the button.
  EXPECT_FALSE(body->mouseEnabled()) << "the body does not";
  EXPECT_FALSE(body->mouseChildren());
  // Later children are drawn above earlier ones, so the last index means that nothing in the
  // holder covers the button.
  EXPECT_EQ(holder->getChildIndex(info.get()), holder->numChildren() - 1) << "the button on top";
  EXPECT_EQ(enemyHolder->mouseChildren(), enemyChildren);
  EXPECT_EQ(enemyHolder->mouseEnabled(), enemyEnabled);

  mouse(info, MouseEvent::ROLL_OVER);
  ASSERT_TRUE(EffectTooltipView::panel());
  // Taken before the debuffs arrive. Their three extra rows are what must make the panel taller.
  const double tall = EffectTooltipView::panelHeight();
  // The panel follows the battle while the pointer rests: debuffs arrive and their rows are drawn.
  for (const char* id : { "poison", "bleeding", "burn" })
    at("player", 0)
        ->effects_manager->pushDebuff(makeEffectRecord({ { "effect", id }, { "effect_name", id }, { "duration", 2 } }));
  // Just past one refresh period, so the panel redraws with no further pointer event.
  runtime.advance(EffectTooltipView::REFRESH_MS + 10);
  EXPECT_GT(EffectTooltipView::panelHeight(), tall);
  mouse(info, MouseEvent::ROLL_OUT);
  EXPECT_FALSE(EffectTooltipView::panel());

  mouse(part("enemyMc_0.btn_info"), MouseEvent::ROLL_OVER);
  EXPECT_TRUE(EffectTooltipView::panel());
  // The pointer is still over the button and no roll-out follows, so only the teardown can take
  // the panel away.
  battle->destroy();
  EXPECT_FALSE(EffectTooltipView::panel()) << "the teardown hides it";
}

TEST_F(EffectTooltips, StillLimbsAreCachedAndAnimatedOnesNever) {
  // A body with a still head, an arm with a two-frame clip somewhere below it, and a weapon that is no clip.
  auto body = std::make_shared<MovieClip>();
  auto head = std::make_shared<MovieClip>();
  head->setName("head");
  auto arm = std::make_shared<MovieClip>();
  arm->setName("left_upper_arm");
  auto inner = std::make_shared<MovieClip>();
  auto twoFrames = std::make_shared<platform::display::Timeline>();
  // Two frames are what makes this clip count as animated. The head has no such timeline anywhere
  // in it.
  twoFrames->frames.resize(2);
  twoFrames->states.resize(1);
  twoFrames->scenes.push_back({ "Scene 1", 0, 2, {} });
  auto blinking = std::make_shared<MovieClip>(twoFrames, nullptr);
  inner->addChild(blinking);
  // The animated clip sits two levels below the arm, so looking at the limb or its direct children
  // alone would miss it. Caching the arm would freeze the moving part in one picture.
  arm->addChild(inner);
  auto weapon = std::make_shared<platform::display::Sprite>();
  weapon->setName("weapon");
  for (const DisplayObjectPtr& limb : std::initializer_list<DisplayObjectPtr> { head, arm, weapon })
    body->addChild(limb);

  BattleVars::CACHE_CHARACTER_PARTS = false;
  // The body has to be placed before the cache is primed, since priming works on the bodies
  // standing in the battle.
  field(body);
  battle->primeCharacterPartCache();
  EXPECT_FALSE(head->cacheAsBitmap()) << "the switch is off";

  BattleVars::CACHE_CHARACTER_PARTS = true;
  battle->primeCharacterPartCache();
  EXPECT_TRUE(head->cacheAsBitmap());
  // The cache matrix is the identity, so the picture is kept at the limb's own scale and without
  // rotation.
  EXPECT_EQ(head->cacheAsBitmapMatrix(), platform::display::Matrix {});
  EXPECT_FALSE(arm->cacheAsBitmap());
  EXPECT_FALSE(weapon->cacheAsBitmap());
}

}  // namespace
}  // namespace dw::test
