// The Path to Kage essence battles against the local server on the virtual clock (devserver/fixtures/kage_event.json:
// Hikari, once she follows the first Kage, has 10 of 10 stamina; a battle takes 2; the first Kage's only lineup is the
// straw dummy, the second Kage has a lineup of two and one of three): the element table, the row's height and a Kage
// that can be fought as tables; the figures of a row laid out as they arrive, in any order; the pickers, the battle
// start with its digest as the server received it and the hand-over to the battle in the event mode; another pick's
// row; a refill; a refused opening and a reply that cannot be used; a fault on each call, which lifts the loading
// cover.
#include <gtest/gtest.h>

#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Managers/REVAD.h"
#include "Storage/Character.h"
#include "Storage/Library.h"
#include "Storage/SkillBuffs.h"
#include "Storage/SkillLibrary.h"
#include "events/BossEvent.h"
#include "events/KageBattle.h"
#include "events/KageMenu.h"
#include "platform/display/Graphics.h"
#include "shell/Confirmation.h"
#include "support/DailyFixture.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;
using namespace platform::display;

// Hikari's character id. It returns as the text "73201" at the front of the signed digest input.
constexpr int KAGE_BATTLE_HIKARI = 73201;

TEST(KageBattleRules, TheElementOfAKagesEssence) {
  struct Case {
    std::optional<int64_t> essence;
    std::string kanji;
    uint32_t color;
  } cases[] = {
    { 0, "\xE7\x81\xAB", 0xFF6E1E },  { 1, "\xE5\x9C\x9F", 0xF5BE3C },
    { 2, "\xE9\x9B\xB7", 0xB978FF },  { 3, "\xE6\xB0\xB4", 0x46BEFF },
    { 4, "\xE9\xA2\xA8", 0x6EDC5A },  { 5, "\xE5\xBD\xB1", 0xFFD746 },
    { -1, "\xE5\xBD\xB1", 0xFFD746 }, { std::nullopt, "\xE7\x81\xAB", 0xFF6E1E },
  };
  // A missing essence and one out of range are treated differently: nullopt gets the kanji and
  // color of element 0, while -1 gets those of element 5. The -99 merely labels the missing case
  // in a failure message.
  for (const Case& c : cases) {
    EXPECT_EQ(KageBattle::elementKanji(c.essence), c.kanji) << c.essence.value_or(-99);
    EXPECT_EQ(KageBattle::elementColor(c.essence), c.color) << c.essence.value_or(-99);
  }
  // The figures fit 620 / (1 + 0.35 * (n - 1)): 620 / 1.35 = 459.259 for two and 620 / 1.7 =
  // 364.706 for three. An empty row is given the height of a row of one.
  const std::pair<size_t, double> heights[] = { { 0, 620 }, { 1, 620 }, { 2, 459.259 }, { 3, 364.706 } };
  for (const auto& [n, h] : heights) EXPECT_NEAR(KageBattle::targetHeight(n), h, 0.001) << n;
}

// A Kage can be fought if it has a lineup and is not expressly disabled. Being enabled does not
// make up for a missing lineup.
TEST(KageBattleRules, WhichKageCanBeFought) {
  kage::State s;
  s.kages.resize(4);
  ITEM_OF(s.kages, 0).lineups = { { "ene_1" } };  // enabled missing: can be fought
  ITEM_OF(s.kages, 1).lineups = { { "ene_1" } };
  ITEM_OF(s.kages, 1).enabled = false;
  ITEM_OF(s.kages, 2).enabled = true;  // no lineup
  ITEM_OF(s.kages, 3).lineups = { { "ene_1" } };
  ITEM_OF(s.kages, 3).enabled = true;
  // With four Kages, 4 is one past the end and -1 stands before the start. Both must give false
  // and not reach into the list.
  const std::pair<int, bool> cases[] = { { 0, true }, { 1, false }, { 2, false },
                                         { 3, true }, { 4, false }, { -1, false } };
  for (const auto& [i, fights] : cases) EXPECT_EQ(KageBattle::canFight(s, i), fights) << i;
}

TEST(KageBattleRules, TheStartsDigestInput) {
  const std::string stats = "id:ene_9101|hp:1|agility:1";
  // The parts are joined without separators, so their order and the spelling of the number matter:
  // 12 must be written "12", not "12.0", while 12.5 keeps its fraction. Any other spelling would
  // give a different hash.
  EXPECT_EQ(KageBattle::digestInput("73201", "ene_9101", stats, 12), "73201ene_9101" + stats + "12");
  EXPECT_EQ(KageBattle::digestInput("73201", "ene_9101", stats, 12.5), "73201ene_9101" + stats + "12.5");
}

// A figure of w by h drawn from (10, 20) of its own space.
DisplayObjectPtr kageBattleFigure(double w, double h) {
  auto s = std::make_shared<Sprite>();
  s->graphics().beginFill(0xffffff);
  // The offset of (10, 20) keeps the figure's bounds away from its own origin, so a layout that
  // set x and y without regard to the bounds would miss the expected places.
  s->graphics().drawRect(10, 20, w, h);
  s->graphics().endFill();
  return s;
}

TEST(KageBattleRules, ARowOfThreeIsLaidOutAsItsFiguresArrive) {
  std::vector<DisplayObjectPtr> row(3);
  auto a = kageBattleFigure(100, 200), b = kageBattleFigure(300, 100), c = kageBattleFigure(50, 1000);
  const double h = KageBattle::targetHeight(3);
  // With h = 364.706, figure a of height 200 is scaled by 1.824 and c of height 1000 by 0.365.
  // Figure b of height 100 would need 3.647 and is held at 3.
  const double sa = h / 200, sb = 3, sc = h / 1000;
  // The third arrives first: alone, and as the row's third it has a gap before it.
  ITEM_OF(row, 2) = c;
  KageBattle::layoutRow(row);
  // c is 18.24 wide once scaled. With the gap of 40 the row counts as 58.24 wide, so c starts at
  // -29.12 and stands 20 left of the centre until another figure arrives.
  EXPECT_NEAR(c->getBounds(nullptr).x, -(50 * sc + 40) / 2, 1e-6);
  // Then the first: the two share the row.
  ITEM_OF(row, 0) = a;
  KageBattle::layoutRow(row);
  // The empty second slot adds neither width nor a gap: 182.35 + 40 + 18.24 = 240.59, so a starts
  // at -120.29.
  EXPECT_NEAR(a->getBounds(nullptr).x, -(100 * sa + 50 * sc + 40) / 2, 1e-6);
  EXPECT_NEAR(c->getBounds(nullptr).x, a->getBounds(nullptr).x + 100 * sa + 40, 1e-6);
  // The second last.
  ITEM_OF(row, 1) = b;
  KageBattle::layoutRow(row);
  EXPECT_DOUBLE_EQ(a->scaleX(), sa);
  EXPECT_DOUBLE_EQ(b->scaleX(), sb) << "a small figure is enlarged at most threefold";
  EXPECT_DOUBLE_EQ(c->scaleX(), sc) << "a tall one is shrunk to the row's height";
  // 182.35 + 900 + 18.24 and two gaps make about 1180.59, so the full row runs from -590.29 to
  // 590.29. The figures placed earlier have to move when the last one arrives.
  const double width = 100 * sa + 300 * sb + 50 * sc + 2 * 40;
  const auto ba = a->getBounds(nullptr), bb = b->getBounds(nullptr), bc = c->getBounds(nullptr);
  EXPECT_NEAR(ba.x, -width / 2, 1e-6);
  EXPECT_NEAR(bb.x, ba.x + ba.width + 40, 1e-6);
  EXPECT_NEAR(bc.x, bb.x + bb.width + 40, 1e-6);
  EXPECT_NEAR(bc.x + bc.width, width / 2, 1e-6) << "the row is centred on the holder's origin";
  for (const auto& box : { ba, bb, bc }) EXPECT_NEAR(box.y + box.height, 0, 1e-6) << "standing on the origin line";
}

class KageBattleTest : public DailyScreensTest {
 protected:
  void SetUp() override {
    DailyScreensTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone. Without this check the
    // sign-in would go on against a fixture that never came up.
    if (HasFatalFailure()) return;
    signInAs("hikari", "shadowpath", KAGE_BATTLE_HIKARI);
    // The last pick is static and outlives a screen. Left over from another test, it would take
    // precedence over the Kage followed here.
    KageBattle::lastPick = -1;
    // The lineup is drawn at random, and 0.0 fixes it to the first one. Tests that need another
    // lineup replace this function.
    KageBattle::random = [] { return 0.0; };
    KageMenu::stayOnTree = false;
    Library::constructData(Value::parse("[]"));
    SkillLibrary::constructData(Value::parse("[]"));
    SkillBuffs::constructData(Value::parse("[]"));
  }
  void TearDown() override {
    // A started battle replaces the screen and is still held by the shell, so it is destroyed here
    // before the base fixture is taken down.
    if (shell && shell->combat)
      if (auto* battle = dynamic_cast<Destroyable*>(shell->combat.get())) battle->destroy();
    // The event hand-over is static too. The fault test expects the panel to be unset, which a
    // battle started in an earlier test would spoil.
    Character::ext_event_panel.reset();
    Character::ext_event_service.clear();
    KageBattle::random = nullptr;
    KageMenu::stayOnTree = false;
    DailyScreensTest::TearDown();
    Library::reset();
    SkillLibrary::reset();
    SkillBuffs::reset();
  }
  // Chooses the Kage by a direct call to the server, without going through the menu. It needs the
  // character id and session key, so it works after the sign-in in SetUp.
  void follow(int kage) {
    ASSERT_EQ(send("KageEvent.selectKage", Value::array({ Character::char_id, Character::sessionkey, kage }))["status"],
              Value(1));
  }
  // The first cast is unchecked and relies on the shell's slot holding a Destroyable. The second
  // is checked and gives null while another screen, such as the menu, is loaded.
  std::shared_ptr<KageBattle> current() {
    return shell->extClassLoaded
               ? std::dynamic_pointer_cast<KageBattle>(std::static_pointer_cast<Destroyable>(shell->extClassLoaded))
               : nullptr;
  }
  std::shared_ptr<KageBattle> open() {
    // Emptied first, so that current() cannot hand back the screen opened before.
    shell->extClassLoaded = nullptr;
    shell->loadExternalSwfPanel("KageBattle", "KageBattle");
    std::shared_ptr<KageBattle> screen;
    // Being loaded is not enough: the loading cover must be gone and the server's state must have
    // arrived, since the tests read the figures right away. A timeout is recorded as a failure
    // without stopping the caller.
    EXPECT_TRUE(until([&] { return (screen = current()) && !overlayUp() && screen->state(); }))
        << "the battle screen never stood";
    return screen;
  }
  // A disabled button is recognised by a filter laid on it. A button that was not found counts as
  // disabled as well.
  static bool live(const DisplayObjectPtr& button) { return button && button->filters().empty(); }
  static DisplayObjectPtr at(const std::shared_ptr<KageBattle>& s, std::string_view dotted) {
    return path(s->art(), std::string("panelMC.") + std::string(dotted));
  }
  // The question is sought among the direct children of the screen's art, not in its panel. After
  // the click this waits for the cover to lift, so a call that left the cover up would fail here
  // and not in the caller.
  void accept(const std::shared_ptr<KageBattle>& s) {
    for (const auto& c : std::dynamic_pointer_cast<DisplayObjectContainer>(s->art())->children())
      if (auto q = std::dynamic_pointer_cast<Confirmation>(c)) {
        click(q->btn_confirm());
        ASSERT_TRUE(until([&] { return !overlayUp(); }));
        return;
      }
    ADD_FAILURE() << "no question";
  }
  Value lastCall(std::string_view call) {
    Value calls = send("DevServer.eventCalls", Value::array())["result"];
    Value last;
    // The loop does not stop at the first match, so the latest call of that name wins. The result
    // stays a null value if there was none.
    for (const Value& c : calls)
      if (c["call"] == Value(std::string(call))) last = c;
    return last;
  }
  // Counts what is really attached to the holder. The screen's own list of figures could be right
  // while figures of an earlier pick were still standing.
  size_t standing(const std::shared_ptr<KageBattle>& s) {
    auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(at(s, "bossHolder"));
    return holder ? static_cast<size_t>(holder->numChildren()) : 0;
  }
  // A state of one Kage whose stamina, cost and lineup the case sets.
  static Value kageBattleState(int stamina, Value battleCost, Value lineup) {
    // The cost is passed as a Value and not as a number so that a case can leave it null, which is
    // how a missing cost is tried.
    Value kages = Value::array();
    kages.push_back({ { "name", "Ember Kage" },
                      { "enabled", true },
                      { "essence", 0 },
                      { "lineups", Value::array({ std::move(lineup) }) } });
    return Value { { "status", 1 },
                   { "kage", 0 },
                   { "kages", kages },
                   { "essences", Value::array({ "material_1" }) },
                   { "owned", Value::array({ 3 }) },
                   { "tokens", 900 },
                   { "stamina", stamina },
                   { "stamina_max", 10 },
                   { "battle_cost", std::move(battleCost) },
                   { "refill_cost", 20 } };
  }
};

TEST_F(KageBattleTest, TheFollowedKageIsFoughtWithItsSignedStart) {
  follow(0);
  auto screen = open();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->pick(), 0);
  EXPECT_EQ(screen->lineup(), 0);
  EXPECT_EQ(text(screen->art(), "panelMC.titleTxt"), "Ember Kage");
  EXPECT_EQ(text(screen->art(), "panelMC.staminaTxt"), "10/10");
  EXPECT_DOUBLE_EQ(at(screen, "staminaFill")->scaleX(), 1);
  EXPECT_EQ(text(screen->art(), "panelMC.refillTxt"), "T 20");
  EXPECT_EQ(text(screen->art(), "panelMC.tokenTxt"), "900");
  EXPECT_TRUE(live(at(screen, "btn_battle")));
  EXPECT_FALSE(live(at(screen, "btn_refill"))) << "stamina is full";
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(screen->picker(i)->visible()) << i;
  EXPECT_FALSE(screen->picker(4)->visible()) << "a Kage that cannot be fought";
  EXPECT_EQ(screen->picker(2)->name(), "kagePick_2");
  EXPECT_DOUBLE_EQ(screen->picker(2)->x(), 442.5);
  EXPECT_DOUBLE_EQ(screen->picker(0)->scaleX(), 1.17);
  EXPECT_FALSE(screen->picker(0)->filters().empty()) << "the picked Kage glows";
  EXPECT_TRUE(screen->picker(1)->filters().empty());
  EXPECT_FALSE(at(screen, "slot_0")->filters().empty()) << "the picked Kage's essence glows";
  EXPECT_TRUE(at(screen, "slot_1")->filters().empty());
  EXPECT_EQ(text(screen->art(), "panelMC.slot_0.txt"), "x40");
  // The figures load after the screen stands. Their slots exist before their movies arrive, so the
  // size alone would be met too early and the pointer is checked too.
  ASSERT_TRUE(until([&] { return screen->figures().size() == 1 && ITEM_OF(screen->figures(), 0); }))
      << "the dummy's figure";
  EXPECT_EQ(standing(screen), 1u);

  click(at(screen, "btn_battle"));
  // An accepted start closes the screen by itself, which makes this the sign that the hand-over
  // has happened.
  ASSERT_TRUE(until([&] { return screen->destroyed(); }));
  const Value start = lastCall("KageEvent.startBattle");
  const std::string stats = bossevent::enemyStatsText("ene_9101");
  const std::string input = platform::toString(start["digestInput"]);
  EXPECT_EQ(ITEM_OF(start["args"], 2), Value(0)) << "the lineup";
  EXPECT_EQ(ITEM_OF(start["args"], 4), Value(stats));
  // Two checks work together: the hash sent must be that of the input the server recorded, and
  // below, that input must equal the screen's own formula. Either one alone would let the two
  // sides differ on what is signed.
  EXPECT_EQ(ITEM_OF(start["args"], 5), Value(REVAD::battleHash(input)));
  EXPECT_EQ(ITEM_OF(start["args"], 6), Value(0)) << "the Kage";
  // Argument 3 is the number that ends the digest input. It is taken from the call itself, so the
  // test does not have to know its value.
  EXPECT_EQ(input, KageBattle::digestInput("73201", "ene_9101", stats, platform::toNumber(ITEM_OF(start["args"], 3))));
  EXPECT_EQ(start["answer"]["status"], Value(1));
  ASSERT_TRUE(Character::ext_event_panel);
  // The hand-over is written once the start is accepted. After a fault or an empty list of enemies
  // it must still be unset, as the fault test checks.
  EXPECT_EQ(ITEM_OF(*Character::ext_event_panel, 0), "KageBattle");
  EXPECT_EQ(ITEM_OF(*Character::ext_event_panel, 1), "KageBattle");
  EXPECT_EQ(Character::ext_event_service, "KageEvent");
  EXPECT_EQ(Character::christmas_boss_id, "ene_9101");
  EXPECT_EQ(Character::battle_code, platform::toString(start["answer"]["code"]));
  EXPECT_EQ(BattleManager::getEnemyTeam(), (std::vector<std::string> { "ene_9101" }));
  EXPECT_EQ(BattleManager::BATTLE_VARS->BATTLE_MODE, BattleVars::EVENT_MATCH);
  // Asked of the server, since the screen is gone by now: 10 less the cost of 2.
  EXPECT_EQ(platform::toInt(
                send("KageEvent.getData", Value::array({ Character::char_id, Character::sessionkey }))["stamina"]),
            8);
}

TEST_F(KageBattleTest, ARowOfThreeStandsAndAnotherPickDropsTheFiguresOfTheOneBefore) {
  follow(0);
  auto screen = open();
  ASSERT_TRUE(screen);
  // The second Kage's second lineup, of three.
  KageBattle::random = [] { return 0.99; };
  click(screen->picker(1));
  EXPECT_EQ(screen->pick(), 1);
  EXPECT_EQ(screen->lineup(), 1);
  EXPECT_EQ(KageBattle::lastPick, 1);
  EXPECT_EQ(text(screen->art(), "panelMC.titleTxt"), "Stone Kage");
  EXPECT_FALSE(at(screen, "slot_1")->filters().empty());
  EXPECT_TRUE(at(screen, "slot_0")->filters().empty());
  ASSERT_TRUE(until([&] {
    const auto& f = screen->figures();
    return f.size() == 3 && ITEM_OF(f, 0) && ITEM_OF(f, 1) && ITEM_OF(f, 2);
  })) << "the three figures";
  const auto& row = screen->figures();
  // The running right edge is compared from the second figure on, so its starting value is never
  // tested against. The left edge is kept as the smallest x for the symmetry check after the loop.
  double right = -1e9, left = 1e9;
  for (size_t i = 0; i < 3; ++i) {
    // Measured in the holder's own space, where the origin line is y = 0 and the centre of the row
    // is x = 0.
    const Rectangle box = row[i]->getBounds(at(screen, "bossHolder").get());
    EXPECT_NEAR(box.y + box.height, 0, 1e-6) << i;
    if (i > 0) { EXPECT_NEAR(box.x, right + 40, 1e-6) << i; }
    right = box.x + box.width;
    left = std::min(left, box.x);
  }
  EXPECT_NEAR(left, -right, 1e-6) << "centred on the holder's origin";
  // A click on the picked Kage draws nothing new.
  const auto first = ITEM_OF(row, 0);
  // The random function still returns 0.99, so a fresh draw would give the same lineup again. Only
  // the identity of the figure object shows that nothing was reloaded.
  click(screen->picker(1));
  EXPECT_EQ(ITEM_OF(screen->figures(), 0), first);
  // Two picks in a row: only the last one's figure stands.
  KageBattle::random = [] { return 0.0; };
  // No wait between the two clicks, so the first pick's figure may still be loading when the
  // second pick is made.
  click(screen->picker(0));
  click(screen->picker(3));
  EXPECT_EQ(screen->pick(), 3);
  // Time for a late figure to turn up. Waiting until one figure stands could end before the
  // unwanted one arrives.
  settle(1500);
  EXPECT_EQ(screen->figures().size(), 1u);
  EXPECT_EQ(standing(screen), 1u) << "the figures of the earlier picks were dropped";
  EXPECT_TRUE(screen->picker(1)->filters().empty());
  // A reopened screen picks the Kage picked last.
  screen->destroy();
  auto again = open();
  ASSERT_TRUE(again);
  // The server still has Kage 0 as the one followed, so the 3 comes from the remembered pick.
  EXPECT_EQ(again->pick(), 3);
}

TEST_F(KageBattleTest, TheRowsOfAStateTheScreenCanUseOrNot) {
  follow(0);
  // A battle needs at least the cost in stamina and never less than 1: with a cost of 0 and no
  // stamina the button is off, with a missing cost 1 is enough. The refill is live as long as the
  // stamina is below its maximum.
  struct Case {
    const char* what;
    int stamina;
    Value cost;
    Value lineup;
    bool battle, refill;
    std::string staminaText;
    double fill;
  } cases[] = {
    { "7 of 10", 7, 2, Value::array({ "ene_9101" }), true, true, "7/10", 0.7 },
    { "no stamina", 0, 2, Value::array({ "ene_9101" }), false, true, "0/10", 0.001 },
    { "a cost of 0 still needs one", 0, 0, Value::array({ "ene_9101" }), false, true, "0/10", 0.001 },
    { "a missing cost too", 1, Value(), Value::array({ "ene_9101" }), true, true, "1/10", 0.1 },
    { "an enemy id naming no movie", 10, 2, Value::array({ "../ene_9101" }), true, false, "10/10", 1 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The scripted reply takes the place of the server's answer, so each round opens the screen on
    // its own state.
    hostile(Value::array({ rule("KageEvent.getData", "reply", kageBattleState(c.stamina, c.cost, c.lineup)) }));
    auto screen = open();
    ASSERT_TRUE(screen);
    EXPECT_EQ(text(screen->art(), "panelMC.staminaTxt"), c.staminaText);
    // The bar is scaled by stamina over maximum, 7 of 10 giving 0.7. At no stamina it keeps a
    // scale of 0.001 instead of 0.
    EXPECT_NEAR(at(screen, "staminaFill")->scaleX(), c.fill, 1e-9);
    EXPECT_EQ(live(at(screen, "btn_battle")), c.battle);
    EXPECT_EQ(live(at(screen, "btn_refill")), c.refill);
    settle(500);
    // An id that names no movie leaves the holder empty, yet the battle button stays live: a
    // missing figure does not block the start.
    EXPECT_EQ(standing(screen), std::string_view(c.what).starts_with("an enemy") ? 0u : 1u);
    screen->destroy();
  }
  // A reply with a figure out of its range: said so, and back to the tree.
  Value bad = kageBattleState(7, 2, Value::array({ "ene_9101" }));
  bad["stamina"] = -3;
  hostile(Value::array({ rule("KageEvent.getData", "reply", bad) }));
  shell->messages.clear();
  // The opening is done by hand because open() waits for a screen with a state, which this reply
  // never yields.
  shell->extClassLoaded = nullptr;
  shell->loadExternalSwfPanel("KageBattle", "KageBattle");
  ASSERT_TRUE(until([&] { return !shell->messages.empty(); }));
  // The message names the offending field, so "stamina" is looked for instead of a whole sentence.
  EXPECT_NE(LAST_OF(shell->messages).find("stamina"), std::string::npos) << LAST_OF(shell->messages);
  EXPECT_TRUE(until([&] { return shell->extSwfPanel == "KageMenu"; })) << "back to the menu";
}

TEST_F(KageBattleTest, AnOpeningWithoutAFollowedKageGoesBackToTheTree) {
  shell->messages.clear();
  shell->extClassLoaded = nullptr;
  shell->loadExternalSwfPanel("KageBattle", "KageBattle");
  ASSERT_TRUE(until([&] { return !shell->messages.empty(); }));
  EXPECT_EQ(LAST_OF(shell->messages), "Follow a Kage first.");
  EXPECT_TRUE(until([&] { return shell->extSwfPanel == "KageMenu" && !overlayUp(); }));
  // SetUp cleared this flag, so it was this opening that set it.
  EXPECT_TRUE(KageMenu::stayOnTree);
}

TEST_F(KageBattleTest, ARefillAndAFaultOnEachCall) {
  follow(0);
  // The opening: back to the menu's tree.
  hostile(Value::array({ rule("KageEvent.getData", "fault") }));
  shell->messages.clear();
  shell->extClassLoaded = nullptr;
  shell->loadExternalSwfPanel("KageBattle", "KageBattle");
  ASSERT_TRUE(until([&] { return !shell->messages.empty(); }));
  EXPECT_EQ(LAST_OF(shell->messages), KageMenu::FAULT);
  EXPECT_FALSE(overlayUp());
  EXPECT_TRUE(until([&] { return shell->extSwfPanel == "KageMenu"; })) << "back to the menu's tree";
  // No stamina left: the refill.
  hostile(Value::array({ rule("KageEvent.getData", "reply", kageBattleState(0, 2, Value::array({ "ene_9101" }))) }));
  auto screen = open();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(live(at(screen, "btn_refill")));
  // Each call of hostile() replaces the rules before it, so the refill is now the call that fails
  // while the screen keeps the state it has drawn.
  hostile(Value::array({ rule("KageEvent.refillStamina", "fault") }));
  click(at(screen, "btn_refill"));
  accept(screen);
  EXPECT_EQ(LAST_OF(shell->messages), KageMenu::FAULT);
  EXPECT_FALSE(overlayUp());
  EXPECT_EQ(text(screen->art(), "panelMC.staminaTxt"), "0/10");
  // A refusal with a reason shows the server's own words, where a fault shows the fixed message.
  // The stamina stays as it was in both cases.
  hostile(Value::array({ rule("KageEvent.refillStamina", "reply", { { "status", 2 }, { "result", "Not now." } }) }));
  click(at(screen, "btn_refill"));
  accept(screen);
  EXPECT_EQ(LAST_OF(shell->messages), "Not now.");
  EXPECT_EQ(text(screen->art(), "panelMC.staminaTxt"), "0/10");
  // An empty list lifts the rules, and the local server answers the refill itself.
  hostile(Value::array());
  click(at(screen, "btn_refill"));
  accept(screen);
  EXPECT_EQ(text(screen->art(), "panelMC.staminaTxt"), "10/10");
  // The 900 tokens less the refill cost of 20.
  EXPECT_EQ(Character::account_tokens.get(), 880) << "the reply's balance";
  EXPECT_EQ(text(screen->art(), "panelMC.tokenTxt"), "880");
  // The start: a fault and a refusal leave the screen as it was.
  hostile(Value::array({ rule("KageEvent.startBattle", "fault") }));
  // The battle button was off at no stamina. The refill has to have made it live, or the clicks
  // below would test nothing.
  ASSERT_TRUE(live(at(screen, "btn_battle")));
  click(at(screen, "btn_battle"));
  ASSERT_TRUE(until([&] { return !overlayUp(); }));
  EXPECT_EQ(LAST_OF(shell->messages), KageMenu::FAULT);
  EXPECT_FALSE(screen->destroyed());
  // Accepted, but with nobody to fight: the screen must notice this before it writes the
  // hand-over, since the panel is checked to be unset just after.
  hostile(Value::array({ rule("KageEvent.startBattle", "reply", { { "status", 1 }, { "enemies", Value::array() } }) }));
  click(at(screen, "btn_battle"));
  ASSERT_TRUE(until([&] { return !overlayUp(); }));
  EXPECT_EQ(LAST_OF(shell->messages), KageBattle::NO_ENEMIES);
  EXPECT_FALSE(screen->destroyed());
  EXPECT_FALSE(Character::ext_event_panel);
  // A refusal without a "result" has no words to show, so a fixed text takes their place.
  hostile(Value::array({ rule("KageEvent.startBattle", "reply", { { "status", 2 } }) }));
  click(at(screen, "btn_battle"));
  ASSERT_TRUE(until([&] { return !overlayUp(); }));
  EXPECT_EQ(LAST_OF(shell->messages), "Unknown Error");
  EXPECT_FALSE(screen->destroyed());
  // The close: back to the tree.
  click(at(screen, "btn_close"));
  EXPECT_TRUE(screen->destroyed());
  EXPECT_TRUE(until([&] { return shell->extSwfPanel == "KageMenu"; }));
}

}  // namespace
}  // namespace dw::test
