// The battle's item bag in headless PvE battles on the virtual clock: the list and its pages, the refusals, the
// server's word, recovery with the item bonuses, the capture scrolls, the sushi, the run-away item, and a battle torn
// down while an item's steps are still to come.
#include "support/BattleFixture.h"

#include "Combat/Battle_UI_Gear.h"
#include "Combat/CharacterManager.h"
#include "Managers/AmfManager.h"
#include "Managers/BattleAnimationEvent.h"
#include "Storage/SkillLevelTables.h"
#include "amf/amfConnect.h"
#include "platform/display/TextField.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "shell/Messages.h"
#include "shell/MissionReward.h"
#include "support/FeedbackFixture.h"
#include "support/ListReads.h"
#include "support/StageClick.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObjectPtr;
using platform::display::TextField;

// Fixture for the bag tests. A test sets the owned items, builds the battle with field(), opens
// the bag through the battle and clicks real buttons on the stage. Items are owned as one string
// of "id:count" entries joined by commas, so the tests compare that string to see what was spent.
class BattleGear : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    // Replaces the empty catalogue the base set-up has just loaded, so it has to come after that
    // call. The entry named "luck" changes none of the pools the tests check, and damage_bonus is
    // keyed "effect" instead of "name" because it is a buff, not a recovery.
    Library::constructData(Value::parse(R"([
      {"id":"item_01","type":"item","name":"Smoke Bomb","level":1,"usable":true,"effect":[]},
      {"id":"item_2","type":"item","name":"Pill","level":1,"usable":true},
      {"id":"item_13","type":"item","name":"Tonic","level":1,"usable":true,
       "effect":[{"name":"hp_percent","recover":30},{"name":"cp_number","recover":50},{"name":"sp_percent","recover":10},
                 {"name":"luck","recover":90},{"effect":"damage_bonus","type":"Buff","duration":2,"amount":10}]},
      {"id":"item_40","type":"item","name":"Elixir","level":90,"usable":true},
      {"id":"item_52","type":"item","name":"Sealing Scroll","level":1,"effect":[]},
      {"id":"item_53","type":"item","name":"Grand Sealing Scroll","level":1,"effect":[]},
      {"id":"item_54","type":"item","name":"Sushi","level":1,"effect":[{"name":"hp_number","recover":5}]},
      {"id":"item_58","type":"item","name":"Lantern Scroll","level":1,"effect":[]},
      {"id":"material_1","type":"material","name":"Shard","level":1}])"));
    // Between the catalogue's levels 1 and 90, so that item_40 is the one locked item.
    Character::character_lvl = "20";
  }
  void TearDown() override {
    // The factory set by withServer() captures this fixture, so it is dropped while the fixture is
    // still alive.
    amfConnect::useGateway({});
    amfConnect::resetAll();
    // The base tear-down does not reset the talent table, and one test's item bonus would
    // otherwise reach the next.
    TalentSkillLevel::reset();
    BattleTest::TearDown();
  }
  // The battle screen of the mode with the lead character (1000 HP, 200 CP, 100 SP; half of each) and the boss
  // (1000 HP) placed, and no agility bar.
  void field(const std::string& mode) {
    // Empty teams keep the loader's makers out of it: both units are built, placed and listed by
    // hand below, and no script or load time applies to them.
    battle = openBattle(mode, {}, {});
    lead = std::make_shared<FieldUnit>(UnitKind::Character, "player", 0, "char_1");
    boss = std::make_shared<FieldUnit>(UnitKind::Enemy, "enemy", 0, "ene_84");
    for (const auto& unit : { lead, boss }) {
      units.push_back(unit);
      battle->placeUnit(unit->getPlayerTeam(), 0, unit, std::make_shared<platform::display::Sprite>());
    }
    // The team lists are filled before linkUnits() runs at the end, once the pools have their
    // values too.
    battle->character_team_players.push_back(lead);
    battle->enemy_team_players.push_back(boss);
    auto& h = *lead->health_manager;
    // Half-full pools leave room for a gain to show: 30 % of 1000 HP takes 500 to 800, still under
    // the maximum.
    h.max_hp = h.original_max_hp = 1000;
    h.current_hp = 500;
    h.max_cp = h.original_max_cp = 200;
    h.current_cp = 100;
    h.max_sp = h.original_max_sp = 100;
    h.current_sp = 50;
    boss->health_manager->max_hp = boss->health_manager->current_hp = 1000;
    battle->linkUnits();
  }
  std::shared_ptr<Battle_UI_Gear> openBag() {
    // Goes the way the battle itself opens the bag, so battle->gear is set and the tests can see
    // it cleared on closing. The result is null if the gear is not a Battle_UI_Gear.
    battle->onOpenGear();
    return std::dynamic_pointer_cast<Battle_UI_Gear>(battle->gear);
  }
  // The use button of the item on the bag's page.
  void use(const std::shared_ptr<Battle_UI_Gear>& bag, const std::string& id) {
    // Turns a slot on the current page into an index in the whole list. With ten slots a page,
    // slot 0 on page 2 is 0 + 10 * (2 - 1) = 10.
    const auto& items = bag->character_usable_items();
    for (int n = 0; n < Battle_UI_Gear::PAGE_SIZE; ++n) {
      const size_t at = static_cast<size_t>(n + Battle_UI_Gear::PAGE_SIZE * (bag->current_page() - 1));
      // The size check covers a last page that is not full. The colon belongs to the prefix so
      // that one id cannot match a longer one that begins with it. With duplicate entries the
      // first on the page is used.
      if (at < items.size() && items[at].rfind(id + ":", 0) == 0) {
        auto button = bag->art()->getChildByPath("item_" + std::to_string(n) + ".btn_use");
        // A failed assertion here leaves use() but not the calling test, which runs on to its own
        // checks.
        ASSERT_TRUE(button && button->visible()) << id;
        ASSERT_TRUE(dw::test::clickOnStage(*button));
        return;
      }
    }
    FAIL() << id << " is not on the page";
  }
  // Looks at what the loader and shell hold now, so a test that loops over cases clears the
  // loader's children between them, or an earlier message would still count.
  bool shown(const std::string& text) const { return feedback_test::showsMessage(*shell->loader(), *shell, text); }
  void advance(int64_t ms) { runtime.advance(ms); }
  bool played(const std::shared_ptr<FieldUnit>& unit, const std::string& label) const {
    // The labels are never cleared, so this means "at some time since the unit was made"; field()
    // makes new units, which gives every case a fresh record.
    return std::find(unit->played.begin(), unit->played.end(), label) != unit->played.end();
  }
  // The item calls the bag sent; the shell on the stage asks for its event catalogue of its own accord.
  std::vector<std::shared_ptr<platform::amf::ScriptedGateway::Call>> itemCalls() const {
    std::vector<std::shared_ptr<platform::amf::ScriptedGateway::Call>> out;
    for (const auto& call : gateway.calls())
      if (call->command == "CharacterService.useBattleItem") out.push_back(call);
    return out;
  }
  // The shell's calls go to a scripted gateway.
  void withServer() {
    // Tests that skip this call expect the item to work within the click, with no reply to wait
    // for. Those that use it must answer the call before the item takes effect.
    amfConnect::useGateway([this] { return gateway.connect(); });
    shell->amf_manager = std::make_shared<AmfManager>();
  }

  // Built on the base fixture's runtime, which is constructed before this member and destroyed
  // after it.
  platform::amf::ScriptedGateway gateway { runtime };
  std::shared_ptr<Battle> battle;
  std::shared_ptr<FieldUnit> lead, boss;
};

TEST_F(BattleGear, TheListKeepsTheOwnedOrderWithTheBattlesScrollsFirst) {
  struct Case {
    const char* name;
    std::string mode;
    bool newYear;
    std::string owned;
    std::vector<std::string> shown;
    std::string page;
  };
  // In the hunt case 13, 53, 58, 52 becomes 53, 52, 13, 58: the seals move up in their owned order
  // and the rest keep theirs. The new year flag is set there too, yet item_58 stays last, so the
  // hunt's order wins. An empty list still reads as page 1 of 1.
  const Case cases[] = {
    { "nothing owned", "MISSION", false, "", {}, "1/1" },
    { "nothing the catalogue lists as a consumable", "MISSION", false, "material_1:3,item_99:1", {}, "1/1" },
    { "the owned order outside the hunt",
      "MISSION",
      false,
      "item_13:2,item_53:1,item_52:4,item_58:1",
      { "item_13:2", "item_53:1", "item_52:4", "item_58:1" },
      "1/1" },
    { "the hunt's scrolls first, each group in its order",
      "DRAGONHUNT",
      true,
      "item_13:2,item_53:1,item_58:1,item_52:4",
      { "item_53:1", "item_52:4", "item_13:2", "item_58:1" },
      "1/1" },
    { "the new year's scroll first while its flag is set",
      "MISSION",
      true,
      "item_13:2,item_52:4,item_58:1",
      { "item_58:1", "item_13:2", "item_52:4" },
      "1/1" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Character::character_consumables = c.owned;
    Character::is_cny_event = c.newYear;
    field(c.mode);
    auto bag = openBag();
    ASSERT_TRUE(bag);
    EXPECT_EQ(bag->character_usable_items(), c.shown);
    EXPECT_EQ(std::dynamic_pointer_cast<TextField>(bag->art()->getChildByPath("txt_page"))->text(), c.page);
    bag->closePanel();
    EXPECT_FALSE(battle->gear);
    // The cases share one fixture, so each battle is taken down by hand, in the same order as the
    // tear-down, before the next opens.
    battle->destroy();
    BattleManager::destroyCombat();
  }
}

TEST_F(BattleGear, PagesStopAtTheEndsAndALockedItemHasNoUseButton) {
  std::string owned = "item_40:1";
  // Eleven entries with the locked one first. The repeated id is not merged, so ten fill page 1
  // and the last, item_2:10, stands alone on page 2.
  for (int i = 0; i < 10; ++i) owned += ",item_2:" + std::to_string(i + 1);
  Character::character_consumables = owned;
  field("MISSION");
  auto bag = openBag();
  ASSERT_TRUE(bag);
  auto at = [&](const std::string& path) { return bag->art()->getChildByPath(path); };
  auto page = [&] { return std::dynamic_pointer_cast<TextField>(at("txt_page"))->text(); };
  EXPECT_EQ(page(), "1/2");
  EXPECT_TRUE(at("item_0.lockMc")->visible()) << "level 90 above the character's 20";
  EXPECT_FALSE(at("item_0.btn_use")->visible());
  EXPECT_TRUE(at("item_1.btn_use")->visible());
  EXPECT_FALSE(at("item_1.lockMc")->visible());
  EXPECT_EQ(std::dynamic_pointer_cast<TextField>(at("item_1.amtTxt"))->text(), "x1");
  // Previous on the first page and next on the last leave the page as it is, with no wrapping
  // round.
  ASSERT_TRUE(dw::test::clickOnStage(*at("btn_prev")));
  EXPECT_EQ(page(), "1/2");
  ASSERT_TRUE(dw::test::clickOnStage(*at("btn_next")));
  EXPECT_EQ(page(), "2/2");
  EXPECT_TRUE(at("item_0")->visible());
  EXPECT_FALSE(at("item_1")->visible());
  ASSERT_TRUE(dw::test::clickOnStage(*at("btn_next")));
  EXPECT_EQ(page(), "2/2");
}

TEST_F(BattleGear, ScrollsOutsideTheirBattleAreRefusedAndTheBagComesBack) {
  struct Case {
    std::string id;
    bool newYear;
    std::string message;
  };
  // item_53 runs with the new year flag set to show that the flag does not open the seals outside
  // the hunt.
  const Case cases[] = {
    { "item_52", false, std::string(Battle_UI_Gear::SEAL_REFUSED) },
    { "item_53", true, std::string(Battle_UI_Gear::SEAL_REFUSED) },
    { "item_54", false, std::string(Battle_UI_Gear::SEAL_REFUSED) },
    { "item_58", false, std::string(Battle_UI_Gear::NEW_YEAR_REFUSED) },
  };
  // With a gateway in place, an empty call list shows that the bag itself refused the item.
  withServer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Character::is_cny_event = c.newYear;
    Character::character_consumables = c.id + ":2";
    field("MISSION");
    auto bag = openBag();
    use(bag, c.id);
    EXPECT_TRUE(shown(c.message));
    EXPECT_TRUE(bag->visible()) << "the bag shows again";
    EXPECT_FALSE(bag->destroyed());
    EXPECT_EQ(itemCalls().size(), 0u) << "nothing is sent";
    // Three of the cases expect the same text, so a message left over would let the next case pass
    // without its own.
    shell->loader()->removeChildren();
    EXPECT_EQ(Character::character_consumables, c.id + ":2");
    battle->destroy();
    BattleManager::destroyCombat();
  }
}

TEST_F(BattleGear, TheServerIsToldFirstAndItsRefusalSpendsNothing) {
  withServer();
  Character::sessionkey = "key-1";
  Character::char_id = 70001;
  Character::character_consumables = "item_13:2";
  field("MISSION");
  auto bag = openBag();
  std::vector<std::string> events;
  // Records how many calls had gone out when the event fired, which is how the order of event and
  // call is proved.
  bag->addEventListener(BattleAnimationEvent::ITEM_USE, [&](platform::display::Event& e) {
    events.push_back(dynamic_cast<BattleAnimationEvent&>(e).id + " calls " + std::to_string(itemCalls().size()));
  });
  use(bag, "item_13");
  runtime.advance(10);
  ASSERT_EQ(itemCalls().size(), 1u);
  EXPECT_EQ(events, std::vector<std::string> { "item_13 calls 0" }) << "the event comes before the call";
  auto call = LAST_OF(itemCalls());
  EXPECT_EQ(call->command, "CharacterService.useBattleItem");
  EXPECT_EQ(ITEM_OF(call->parametersValue(), 0), Value::array({ "key-1", 70001, "item_13" }))
      << "the session key first";
  // Status 2 is a refusal: the bag shows again, the count stays at 2 and the HP at 500. The same
  // bag is then used a second time, so a refusal must leave it working.
  gateway.reply(*call, { { "status", 2 }, { "result", "Not now." } });
  runtime.advance(10);
  EXPECT_TRUE(bag->visible());
  EXPECT_EQ(Character::character_consumables, "item_13:2");
  EXPECT_EQ(lead->health_manager->current_hp, 500);

  use(bag, "item_13");
  runtime.advance(10);
  // Status 1 accepts the second call. Only now does the count drop to 1, the bag close and the HP
  // rise by 300 to 800.
  gateway.reply(*LAST_OF(itemCalls()), { { "status", 1 } });
  runtime.advance(10);
  EXPECT_EQ(Character::character_consumables, "item_13:1");
  EXPECT_TRUE(bag->destroyed());
  EXPECT_FALSE(battle->gear);
  EXPECT_EQ(lead->health_manager->current_hp, 800);
}

TEST_F(BattleGear, RecoveryGivesTheShareOfTheMaximaRaisedByTheItemBonus) {
  // The bonus raises the recovered amount, not the maximum: 300 HP plus 10 % is 330, so 500
  // becomes 830. The row with no talents is the baseline.
  struct Case {
    const char* talents;
    int32_t hp, cp, sp;
  };
  // 30 % of 1000 HP, 50 CP, 10 % of 100 SP; a 10 % item HP bonus raises the HP alone.
  const Case cases[] = { { "", 800, 150, 60 }, { "skill_1045:1", 830, 150, 60 } };
  TalentSkillLevel::constructData(
      Value::parse(R"([{"id":"skill_1045:1","effects":[{"effect":"item_restore_hp_bonus","amount":10}]}])"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.talents);
    Character::character_consumables = "item_13:3";
    field("MISSION");
    // The talent is written as "id:level", the same form as the id in the talent table above, so
    // the two strings must match.
    auto manager = std::make_shared<CharacterManager>(
        Value { { "char_id", 7 },
                { "character_data", { { "character_id", 7 }, { "character_level", 60 } } },
                { "character_inventory", { { "char_talent_skills", c.talents }, { "char_senjutsu_skills", "" } } } });
    // Unit and manager are linked both ways before the item is used. The lead is made anew by
    // field(), so this cannot move out of the loop.
    lead->character_manager = manager;
    manager->setModel(lead);
    use(openBag(), "item_13");
    EXPECT_EQ(lead->health_manager->current_hp, c.hp);
    EXPECT_EQ(lead->health_manager->current_cp, c.cp);
    EXPECT_EQ(lead->health_manager->current_sp, c.sp);
    EXPECT_TRUE(lead->effects_manager->hadEffect("damage_bonus")) << "the buff record";
    EXPECT_TRUE(played(lead, "item"));
    EXPECT_EQ(Character::character_consumables, "item_13:2");
    battle->destroy();
    BattleManager::destroyCombat();
  }
}

TEST_F(BattleGear, SealingScrollsCaptureWithinTheRange) {
  struct Case {
    std::string id;
    int32_t hp;
    bool captured;
  };
  // The boss has 1000 HP and the range is 20 to 30 %. 250 is 25 % and is caught, 400 is 40 % and
  // is not, while item_53 catches at 90 %, outside the range.
  const Case cases[] = { { "item_52", 250, true }, { "item_52", 400, false }, { "item_53", 900, true } };
  withServer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id + " at " + std::to_string(c.hp));
    Character::character_consumables = c.id + ":1";
    field("DRAGONHUNT");
    BattleVars::CAPTURE_RANGE_START = 20;
    BattleVars::CAPTURE_RANGE_END = 30;
    boss->health_manager->current_hp = c.hp;
    // The gateway keeps the calls of earlier cases, so the check is for one more than before.
    const size_t sent = itemCalls().size();
    use(openBag(), c.id);
    ASSERT_EQ(itemCalls().size(), sent + 1) << "the server is told of the scroll";
    gateway.reply(*LAST_OF(itemCalls()), { { "status", 1 } });
    EXPECT_TRUE(shown(c.captured ? "Capture Success!" : "Capture failed, try again"));
    // The message comes at once, the boss falls 200 ms later and the win follows 1000 ms after
    // that. Each step is checked one millisecond early and then on time.
    advance(199);
    EXPECT_FALSE(played(boss, "dead"));
    advance(1);
    EXPECT_EQ(played(boss, "dead"), c.captured);
    advance(999);
    EXPECT_TRUE(linesStarting("won").empty());
    advance(1);
    EXPECT_EQ(linesStarting("won").size(), c.captured ? 1u : 0u);
    // The value is the boss's HP in percent: 250 of 1000 gives 25.
    if (c.captured) { EXPECT_EQ(BattleVars::CAPTURED_AT, c.hp / 10); }
    // The scroll is spent on a failed capture as well.
    EXPECT_EQ(Character::character_consumables, "");
    battle->destroy();
    BattleManager::destroyCombat();
    // Without a fresh journal, the win of an earlier case would be counted in the next.
    journal = {};
    shell->loader()->removeChildren();
  }
}

TEST_F(BattleGear, TheSushiShowsTheBossAndTheTurnGoesOnWhenItsPanelCloses) {
  Character::character_consumables = "item_54:1";
  field("DRAGONHUNT");
  boss->health_manager->current_hp = 333;
  auto panel = battle->art()->getChildByPath("sushiMc");
  ASSERT_TRUE(panel);
  panel->setVisible(false);  // as the battle's set-up leaves it
  auto bag = openBag();
  // Counted just before the use, so that the difference is what the sushi alone scheduled.
  const size_t timers = battle->pendingTimeouts.size();
  use(bag, "item_54");
  EXPECT_EQ(battle->pendingTimeouts.size(), timers + 1) << "the panel's timer, no turn timer beside it";
  advance(499);
  EXPECT_FALSE(panel->visible());
  EXPECT_EQ(lead->health_manager->current_hp, 500) << "the sushi heals after its panel step";
  advance(1);
  EXPECT_TRUE(panel->visible());
  EXPECT_EQ(lead->health_manager->current_hp, 505);
  EXPECT_EQ(std::dynamic_pointer_cast<TextField>(battle->art()->getChildByPath("sushiMc.txt_hp"))->text(), "333/1000");
}

TEST_F(BattleGear, TheRunAwayItemEndsTheBattleAsARunWithoutAFinishCall) {
  withServer();
  Character::character_consumables = "item_01:2";
  // Given a value so that its clearing by the run can be seen.
  Character::character_class = "class_1";
  field("EXAM");
  auto bag = openBag();
  use(bag, "item_01");
  runtime.advance(10);
  gateway.reply(*LAST_OF(itemCalls()), { { "status", 1 } });
  runtime.advance(10);
  EXPECT_EQ(Character::character_consumables, "item_01:1") << "the run spends its item";
  EXPECT_FALSE(played(lead, "smoke"));
  advance(200);
  EXPECT_TRUE(played(lead, "smoke"));
  EXPECT_FALSE(Character::character_class.has_value()) << "an exam battle's run clears the class";
  std::shared_ptr<MissionReward> result;
  for (const auto& c : shell->loader()->children())
    if (auto r = std::dynamic_pointer_cast<MissionReward>(c)) result = r;
  ASSERT_TRUE(result);
  EXPECT_EQ(std::dynamic_pointer_cast<TextField>(result->art()->getChildByPath("battleStatus"))->text(),
            "You ran away !");
  // Leaves time for any late call or battle end to appear before the checks that there was none.
  advance(2000);
  EXPECT_EQ(itemCalls().size(), 1u);
  for (const auto& call : gateway.calls()) {
    if (call->command != "CharacterService.useBattleItem") {
      EXPECT_EQ(call->command, "EventsService.get") << "only the use call: no finish call";
    }
  }
  EXPECT_TRUE(linesStarting("won").empty() && linesStarting("lost").empty());
}

TEST_F(BattleGear, ABattleTornDownMidUseRunsNoneOfTheItemsSteps) {
  Character::character_consumables = "item_52:1";
  field("DRAGONHUNT");
  // A range of 0 to 100 makes the capture certain, so the boss staying up can come only from the
  // tear-down and not from a failed scroll.
  BattleVars::CAPTURE_RANGE_START = 0;
  BattleVars::CAPTURE_RANGE_END = 100;
  use(openBag(), "item_52");
  ASSERT_FALSE(battle->pendingTimeouts.empty());
  // Halfway to the fall at 200 ms, so the scroll's steps are still waiting when the battle is
  // destroyed. The 5000 ms afterwards run well past the point where the win would have come.
  advance(100);
  battle->destroy();
  EXPECT_TRUE(battle->pendingTimeouts.empty());
  advance(5000);
  EXPECT_FALSE(played(boss, "dead"));
  EXPECT_TRUE(linesStarting("won").empty());
}

}  // namespace
}  // namespace dw::test
