// The battle's floating texts: what the units and the battle say rises through the screen's one queue, in the
// battle art's text clips, and only the battle's own teardown stops it.
#include "Combat/BattleUnitLink.h"
#include "Combat/BuffDebuffDisplay.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "platform/tween/Tweener.h"
#include "support/BattleFixture.h"
#include "support/ListReads.h"
#include "support/RisingTexts.h"
#include "support/TextOverlaps.h"

#include <functional>
#include <optional>
#include <set>

namespace dw::test {
namespace {

using platform::display::DisplayObjectContainer;
using platform::display::TextField;

class BattleTexts : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    battle = openBattle("MISSION", {}, {});
    ASSERT_TRUE(battle);
    BattleManager::startBattle();
    for (const auto& [team, slot, kind] : { std::tuple { "player", 0, UnitKind::Character },
                                            { "enemy", 0, UnitKind::Enemy },
                                            { "enemy", 1, UnitKind::Enemy } })
      place(team, slot, kind);
  }

  // A unit of the team in its slot, with an empty body, on its side of the battle.
  void place(const std::string& team, int slot, UnitKind kind) {
    auto unit = std::make_shared<FieldUnit>(kind, team, slot, team + std::to_string(slot));
    units.push_back(unit);
    battle->placeUnit(team, slot, unit, std::make_shared<platform::display::Sprite>());
    (team == "player" ? battle->character_team_players : battle->enemy_team_players).push_back(unit);
  }

  // Watches the screen for texts between steps of the clock.
  void advanceWatching(int64_t ms) {
    for (int64_t t = 0; t < ms; t += 50) {
      runtime.advance(50);
      for (const auto& child : battle->textLayer()->children()) {
        auto clip = std::dynamic_pointer_cast<DisplayObjectContainer>(child);
        auto txt = clip ? clip->getChild<TextField>("txt") : nullptr;
        if (!txt || m_seenClips.contains(child.get())) continue;
        m_seenClips.insert(child.get());
        m_seen.push_back(txt->text());
        m_places.push_back({ child->x(), child->y() });
        m_bottoms.push_back(txt->getBounds(nullptr).bottom());
      }
      for (std::string& fault : risingTextFaults(*stage, "battle")) m_faults.insert(std::move(fault));
    }
  }

  // Moves `moved` within its parent so that the middle of `measured` (itself or an object inside it) lands on the
  // middle of a place on the stage.
  static void centreOver(platform::display::DisplayObject& moved, const platform::display::DisplayObject& measured,
                         const platform::display::Rectangle& spot) {
    const platform::display::Rectangle now = measured.getBounds(nullptr);
    const auto want = moved.parent()->globalToLocal({ spot.x + spot.width / 2, spot.y + spot.height / 2 });
    const auto have = moved.parent()->globalToLocal({ now.x + now.width / 2, now.y + now.height / 2 });
    moved.setPosition(moved.x() + want.x - have.x, moved.y() + want.y - have.y);
  }
  // A first text over the enemy in front, rising until it has gone: where its field stood on the stage as it rose.
  std::vector<platform::display::Rectangle> firstTextSpots() {
    battle->floatingTexts().showEffectInfo("enemy", 0, "Dodge", false);
    runtime.advance(250);
    std::vector<platform::display::Rectangle> spots;
    for (const auto& child : battle->textLayer()->children()) {
      auto clip = std::dynamic_pointer_cast<DisplayObjectContainer>(child);
      auto txt = clip ? clip->getChild<TextField>("txt") : nullptr;
      if (txt && txt->text() == "Dodge") spots.push_back(txt->getBounds(nullptr));
    }
    runtime.advance(2000);
    return spots;
  }
  // The same text again, from the same place: it keeps clear of what now stands there on its whole way.
  void expectTheSecondTextClear() {
    m_faults.clear();
    battle->floatingTexts().showEffectInfo("enemy", 0, "Dodge", false);
    advanceWatching(2000);
    for (const std::string& fault : m_faults) ADD_FAILURE() << fault;
  }

  std::shared_ptr<Battle> battle;
  std::vector<std::string> m_seen;
  std::vector<std::pair<double, double>> m_places;
  std::vector<double> m_bottoms;  // where each text's field ended on the stage as it appeared
  std::set<const void*> m_seenClips;
  // What the rising texts crossed or where they ran past the stage, at any step (RisingTexts.h).
  std::set<std::string> m_faults;
};

TEST_F(BattleTexts, UnitsAndTheBattleSpeakThroughOneQueueThatOnlyTheBattleStops) {
  auto enemy0 = std::static_pointer_cast<FieldUnit>(battle->getUnit("enemy", 0));
  auto enemy1 = std::static_pointer_cast<FieldUnit>(battle->getUnit("enemy", 1));
  const auto holder = battle->getObjectHolder("enemy", 1);
  enemy0->health_manager->createDisplay("- 40 HP");
  enemy1->health_manager->createDisplay("HealMC 25", "Health");  // a heal: its amount, over the character
  battle->showEffectInfo("enemy", 1, "Dodge");
  // The first unit's effects go away mid-battle: the others' texts still appear.
  enemy0->effects_manager->destroy();
  advanceWatching(1000);
  ASSERT_EQ(m_seen.size(), 3u);
  EXPECT_EQ(m_seen[0], "- 40 HP");
  EXPECT_EQ(m_seen[1], "25");
  EXPECT_EQ(m_seen[2], "Dodge");
  EXPECT_EQ(ITEM_OF(m_places, 2).first, holder->x() + 120) << "in its unit's column";
  // On their whole way the texts crossed no name plate, none of the interface, and stood on the stage.
  for (const std::string& fault : m_faults) ADD_FAILURE() << fault;
  // Their layer lies right above the battle's art, over the units' bodies however the screen raises them, and
  // under what the screen puts over its art.
  auto* layer = battle->textLayer();
  ASSERT_TRUE(battle->art() && layer->parent() == battle.get());
  EXPECT_EQ(battle->getChildIndex(layer), battle->getChildIndex(battle->art().get()) + 1);
  // The battle's teardown drops what waits.
  battle->showEffectInfo("enemy", 1, "Parry");
  battle->destroy();
  advanceWatching(1000);
  EXPECT_EQ(m_seen.size(), 3u);
}

// Every unit of both sides stands, with the longest name and both its buttons shown; the units standing under others
// (each side's lead, and its bottom unit under both others) speak in bursts, the long texts first. However high a
// burst raises them, their texts never cross a plate, a button or the interface, never stand on one another or past
// the stage, and each is seen rising.
TEST_F(BattleTexts, ARisingTextNeverStandsOverThePlatesOfTheUnitsStandingHigher) {
  ASSERT_TRUE(battle->stage());
  // The texts rise as the client's do, on the tweener its screens share (without one a text stands for its time).
  std::optional<platform::Tweener> tweener;
  if (!platform::Tweener::shared()) tweener.emplace(runtime);
  place("player", 1, UnitKind::Character);
  place("player", 2, UnitKind::Character);
  place("enemy", 2, UnitKind::Enemy);
  for (const char* team : { "player", "enemy" })
    for (int slot = 0; slot < 3; ++slot) {
      auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(battle->getObjectHolder(team, slot));
      ASSERT_TRUE(holder) << team << slot;
      holder->setVisible(true);
      holder->getChild<TextField>("nameTxt")->setText("Lv.92 Ember Valley Puppeteer");
      for (const char* button : { "btn_info", "btnEffectsTooltip" }) holder->getChildByName(button)->setVisible(true);
    }
  const struct {
    const char* team;
    int slot;
  } speakers[] = { { "enemy", 2 }, { "player", 2 }, { "enemy", 0 }, { "player", 0 } };
  for (const auto& speaker : speakers) {
    SCOPED_TRACE(std::string(speaker.team) + " " + std::to_string(speaker.slot));
    for (const char* text :
         { "Reactive Force HP -27 HP", "Internal Injury Immune", "Damage Blocked", "- 1250 HP", "Resisted", "Dodge" })
      battle->floatingTexts().showEffectInfo(speaker.team, speaker.slot, text, false);
    const auto plateOf = battle->getObjectHolder(speaker.team, speaker.slot)->name();
    double highest = 1e9, lowest = -1e9;
    std::set<std::string> faults;
    for (int64_t t = 0; t < 3000; t += 50) {
      runtime.advance(50);
      for (const TextOverlap& o : textOverlaps(*stage, "battle")) {
        const bool aRises = o.a.path.find(".floatingTexts.") != std::string::npos;
        const bool bRises = o.b.path.find(".floatingTexts.") != std::string::npos;
        if (aRises || bRises) faults.insert(o.describe());
      }
      for (std::string& fault : risingTextFaults(*stage, "battle")) faults.insert(std::move(fault));
      for (const ShownText& shown : shownTexts(*stage)) {
        if (shown.path.find(".floatingTexts.") == std::string::npos || shown.text != "Dodge") continue;
        highest = std::min(highest, shown.ink.y);
        lowest = std::max(lowest, shown.ink.y);
      }
    }
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
    // The last text of the burst was seen on its way up, at least as far as a text rises where room is short.
    EXPECT_GE(lowest - highest, FloatingTexts::LEAST_RISE_PX - 20) << plateOf;
  }
}

// The interface's parts are measured again only once they changed: a text that appears after the status panel moved
// over its place, or grew over it, keeps clear of the panel where it stands now.
TEST_F(BattleTexts, ATextKeepsClearOfTheStatusPanelWhereItStandsNow) {
  std::optional<platform::Tweener> tweener;
  if (!platform::Tweener::shared()) tweener.emplace(runtime);
  auto panel = battle->part<DisplayObjectContainer>("char_hpcp");
  ASSERT_TRUE(panel && panel->parent());
  panel->setVisible(true);
  runtime.advance(1000);  // the screen's set-up fills the panel in
  using platform::display::Point;
  using platform::display::Rectangle;
  const struct {
    const char* change;
    std::function<void(DisplayObjectContainer&, const Rectangle&)> over;  // puts the panel over a place on the stage
  } changes[] = {
    { "moved", [](DisplayObjectContainer& p, const Rectangle& spot) { centreOver(p, p, spot); } },
    { "grown",
      [](DisplayObjectContainer& p, const Rectangle& spot) {
        auto cover = std::make_shared<platform::display::Shape>();
        const Point from = p.globalToLocal({ spot.x - 10, spot.y - 10 });
        const Point to = p.globalToLocal({ spot.right() + 10, spot.bottom() + 10 });
        cover->graphics().beginFill(0x203040);
        cover->graphics().drawRect(from.x, from.y, to.x - from.x, to.y - from.y);
        p.addChild(cover);
      } },
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.change);
    // The first text is shown while the panel stands apart from it.
    const std::vector<Rectangle> spots = firstTextSpots();
    ASSERT_EQ(spots.size(), 1u);
    const Rectangle spot = FIRST_OF(spots);
    c.over(*panel, spot);
    ASSERT_TRUE(panel->getBounds(nullptr).intersects(spot)) << "the panel stands there";
    expectTheSecondTextClear();
  }
}

// The units' holders are walked again only once they changed: a text that appears after a unit's information button
// moved over its place, a button added there or the whole art moved to put one there keeps clear of the button where
// it stands now.
TEST_F(BattleTexts, ATextKeepsClearOfAUnitsButtonWhereItStandsNow) {
  std::optional<platform::Tweener> tweener;
  if (!platform::Tweener::shared()) tweener.emplace(runtime);
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(battle->getObjectHolder("enemy", 1));
  ASSERT_TRUE(holder);
  holder->setVisible(true);
  runtime.advance(1000);
  using platform::display::Rectangle;
  const struct {
    const char* change;
    bool infoShown;  // while the first text rises
    std::function<platform::display::DisplayObjectPtr(const Rectangle&)> put;  // the button standing over the place
  } changes[] = {
    { "moved", true,
      [&](const Rectangle& spot) {
        auto button = holder->getChildByName("btn_info");
        centreOver(*button, *button, spot);
        return button;
      } },
    { "added", false,
      [&](const Rectangle& spot) {
        auto button = std::make_shared<platform::display::Sprite>();
        button->setName("addedBtn");
        button->graphics().beginFill(0x203040);
        button->graphics().drawRect(0, 0, 60, 30);
        holder->addChild(button);
        centreOver(*button, *button, spot);
        return std::static_pointer_cast<platform::display::DisplayObject>(button);
      } },
    { "the art moved", true,
      [&](const Rectangle& spot) {
        // The holder stays as it was in the art: the whole art moves to put its button there.
        auto button = holder->getChildByName("btn_info");
        centreOver(*battle->art(), *button, spot);
        return button;
      } },
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.change);
    holder->getChildByName("btn_info")->setVisible(c.infoShown);
    // The first text is shown while the button stands apart from it.
    const std::vector<Rectangle> spots = firstTextSpots();
    ASSERT_EQ(spots.size(), 1u);
    const Rectangle spot = FIRST_OF(spots);
    const auto button = c.put(spot);
    ASSERT_TRUE(button->getBounds(nullptr).intersects(spot)) << "the button stands there";
    expectTheSecondTextClear();
  }
}

// Only the acting unit draws over the others; the unit of the turn before goes back among them, the back row under
// the front, so that no body stands over the name plate of a unit in front of it.
TEST_F(BattleTexts, TheUnitOfTheLastTurnGoesBackBehindTheUnitsInFront) {
  place("player", 1, UnitKind::Character);
  place("player", 2, UnitKind::Character);
  auto index = [&](const char* name) {
    auto holder = battle->part(name);
    return holder->parent()->getChildIndex(holder.get());
  };
  auto back = battle->getUnit("player", 1), front = battle->getUnit("player", 0);
  ASSERT_TRUE(back && front);
  battle->handleObjectLayers(back);
  EXPECT_GT(index("charMc_1"), index("charMc_0")) << "the actor draws over the others";
  EXPECT_GT(index("charMc_1"), index("charMc_2"));
  battle->handleObjectLayers(front);
  EXPECT_GT(index("charMc_0"), index("charMc_2")) << "the actor draws over the others";
  EXPECT_LT(index("charMc_1"), index("charMc_2")) << "the back unit went back behind the one in front";
  EXPECT_LT(index("charPetMc_0"), index("charPetMc_2")) << "the pets stand likewise";
}

TEST_F(BattleTexts, TheDebugSwitchGivesAHolderItsStripOfEffectPills) {
  auto enemy = std::static_pointer_cast<FieldUnit>(battle->getUnit("enemy", 0));
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(battle->getObjectHolder("enemy", 0));
  auto& effects = *enemy->effects_manager;
  effects.pushDebuff(makeEffectRecord({ { "effect", "pet_burn" },
                                        { "effect_name", "Burn" },
                                        { "duration", 3 },
                                        { "display_duration", 2 },
                                        { "type", "Debuff" } }));
  effects.refreshBuffDebuffIcons();
  EXPECT_FALSE(holder->getChildByName(BattleUnitLink::PILLS_NAME));  // switch off: none
  BattleVars::DEBUG_BUFF_DEBUFF_DISPLAY = true;
  effects.refreshBuffDebuffIcons();
  effects.refreshBuffDebuffIcons();
  int strips = 0;
  for (const auto& child : holder->children()) strips += child->name() == BattleUnitLink::PILLS_NAME;
  EXPECT_EQ(strips, 1);  // made once
  auto strip = holder->getChild<BuffDebuffDisplay>(BattleUnitLink::PILLS_NAME);
  ASSERT_TRUE(strip);
  EXPECT_EQ(strip->x(), 0);
  EXPECT_EQ(strip->y(), 55);
  ASSERT_EQ(strip->numChildren(), 1);
  auto pill = std::dynamic_pointer_cast<DisplayObjectContainer>(strip->getChildAt(0));
  EXPECT_EQ(std::dynamic_pointer_cast<TextField>(pill->getChildAt(0))->text(), "Burn (Pet) (2)");
  BattleVars::DEBUG_BUFF_DEBUFF_DISPLAY = false;
}

}  // namespace
}  // namespace dw::test
