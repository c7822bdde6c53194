// The welcome login calendar and the welcome package against the local server (devserver/fixtures/welcome.json:
// Asahi has logged in on three days and claimed the first; his package is unclaimed): the calendar's day states as a
// table, a claim, the failures and a close that removes only the calendar's own listeners; the package's outfit as a
// table, the figure dressed, a claim and a second claim answered "You already claimed this bonus!", the stick-figure
// mode and the failures.
#include <gtest/gtest.h>

#include "daily/Package_Welcome.h"
#include "daily/WelcomeLogin.h"
#include "shell/GetReward.h"
#include "support/CloseRewards.h"
#include "support/DailyFixture.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

constexpr const char* WELCOME_GET = "WelcomeLogin.get";

class WelcomeTest : public DailyScreensTest {
 protected:
  std::shared_ptr<WelcomeLogin> openCalendar() {
    shell->messages.clear();
    shell->extClassLoaded = nullptr;
    shell->loadExternalSwfPanel("WelcomeLogin", "WelcomeLogin");
    EXPECT_TRUE(until([&] { return shell->extClassLoaded != nullptr; })) << "the calendar's movie never came";
    auto screen = std::dynamic_pointer_cast<WelcomeLogin>(std::static_pointer_cast<Destroyable>(shell->extClassLoaded));
    EXPECT_TRUE(screen);
    if (screen) {
      EXPECT_TRUE(until([&] { return !overlayUp(); }));
    }
    return screen;
  }
  std::shared_ptr<Package_Welcome> openPackage() {
    shell->loadPanel(std::string(Package_Welcome::NAME));
    auto screen = top<Package_Welcome>();
    EXPECT_TRUE(screen);
    if (screen) {
      EXPECT_TRUE(until([&] { return !overlayUp(); }));
    }
    return screen;
  }
  // Each day: "v" claimed, "c" open, "L" locked, "?" anything else.
  static std::string days(const std::shared_ptr<WelcomeLogin>& s) {
    std::string out;
    for (int i = 0; i < WelcomeLogin::DAYS; ++i) {
      const std::string d = "panelMC.day_" + std::to_string(i) + ".";
      const bool tick = path(s->art(), d + "tick")->visible(), claim = path(s->art(), d + "claimBtn")->visible(),
                 lock = path(s->art(), d + "lock")->visible();
      out += tick && !claim && !lock ? 'v' : claim && !tick && !lock ? 'c' : lock && !tick && !claim ? 'L' : '?';
    }
    return out;
  }
  static Value calendar(int logins, Value claimed) {
    Value rewards = Value::array();
    for (int i = 0; i < 7; ++i)
      rewards.push_back({ { "r", i == 2 ? "material_69:5" : "gold_1000" }, { "c", claimed[static_cast<size_t>(i)] } });
    return { { "status", 1 }, { "rewards", rewards }, { "logins", logins } };
  }
};

TEST(WelcomeLoginRule, ADaysState) {
  using S = WelcomeLogin::DayState;
  struct Case {
    int index;
    bool claimed;
    int64_t logins;
    S state;
  } cases[] = { { 0, false, 0, S::Locked }, { 0, false, 1, S::Open },  { 2, false, 3, S::Open },
                { 3, false, 3, S::Locked }, { 6, false, 10, S::Open }, { 4, true, 0, S::Claimed } };
  for (const Case& c : cases)
    EXPECT_EQ(WelcomeLogin::stateOf(c.index, c.claimed, c.logins), c.state) << c.index << " " << c.logins;
}

TEST_F(WelcomeTest, TheCalendarsDaysByLogins) {
  const Value none = Value::array({ 0, 0, 0, 0, 0, 0, 0 }), first = Value::array({ 1, 0, 0, 0, 0, 0, 0 });
  struct Case {
    int logins;
    Value claimed;
    std::string days;
  } cases[] = { { 0, none, "LLLLLLL" }, { 3, first, "vccLLLL" }, { 10, first, "vcccccc" } };
  for (const Case& c : cases) {
    hostile(Value::array({ rule(WELCOME_GET, "reply", calendar(c.logins, c.claimed)) }));
    auto screen = openCalendar();
    ASSERT_TRUE(screen) << c.logins;
    EXPECT_EQ(days(screen), c.days) << c.logins << " logins";
    EXPECT_EQ(text(screen->art(), "panelMC.day_0.dayTxt"), "Day 1");
    EXPECT_EQ(text(screen->art(), "panelMC.day_2.iconMc.rewardIcon.amountTxt"), "x5");
    EXPECT_EQ(text(screen->art(), "panelMC.day_1.iconMc.rewardIcon.amountTxt"), "");
    screen->destroy();
  }
}

TEST_F(WelcomeTest, AClaimTakesItsDayAndTheCloseRemovesOnlyTheCalendarsListeners) {
  // A listener of the shell's registry that is none of the calendar's.
  auto other = std::make_shared<platform::display::Sprite>();
  int heard = 0;
  shell->eventHandler->addListener(other, "click", [&](platform::display::Event&) { ++heard; });
  const size_t shellListeners = shell->eventHandler->size();
  auto screen = openCalendar();
  ASSERT_TRUE(screen);
  EXPECT_EQ(days(screen), "vccLLLL");
  const int32_t before = Character::getMaterialAmount("material_69");
  click(path(screen->art(), "panelMC.day_2.claimBtn"));
  EXPECT_EQ(screen->selectedLogin(), 2);
  ASSERT_TRUE(until([&] { return !overlayUp(); }));
  EXPECT_EQ(days(screen), "vcvLLLL") << "day 2 stays open";
  EXPECT_EQ(Character::getMaterialAmount("material_69"), before + 5);
  EXPECT_EQ(rewardPopups(), 1u);
  EXPECT_EQ(shell->eventHandler->size(), shellListeners) << "the calendar's buttons are in its own registry";
  EXPECT_TRUE(closeRewards(*shell->loader())) << "the reward popup covers the calendar";
  click(path(screen->art(), "panelMC.closeBtn"));
  EXPECT_TRUE(screen->destroyed());
  EXPECT_EQ(shell->extContent, nullptr);
  EXPECT_EQ(shell->eventHandler->size(), shellListeners);
  // The test's own sprite is never on a stage: the event goes to it straight, to see its listener kept.
  platform::display::MouseEvent event { std::string(platform::display::MouseEvent::CLICK) };
  other->dispatchEvent(event);
  EXPECT_EQ(heard, 1) << "the shell's other listeners stay";
}

TEST_F(WelcomeTest, TheCalendarsFailures) {
  // Refused with a reason: told, and the calendar closes.
  hostile(Value::array({ rule(WELCOME_GET, "reply", { { "status", 2 }, { "result", "Welcome days are over." } }) }));
  auto screen = openCalendar();
  ASSERT_TRUE(screen);
  EXPECT_EQ(LAST_OF(shell->messages), "Welcome days are over.");
  EXPECT_TRUE(screen->destroyed());
  // Failed: the error screen, nothing drawn.
  hostile(Value::array({ rule(WELCOME_GET, "reply", { { "status", 0 }, { "error", "5001" } }) }));
  screen = openCalendar();
  EXPECT_EQ(errorCodeLine(), "Error Code: 5001");
  EXPECT_FALSE(screen->drawn());
  dismissErrors();
  screen->destroy();
  // A refused claim keeps the day open.
  hostile(Value::array({ rule("WelcomeLogin.claim", "reply", { { "status", 2 }, { "result", "Not yet." } }) }));
  screen = openCalendar();
  click(path(screen->art(), "panelMC.day_1.claimBtn"));
  ASSERT_TRUE(until([&] { return !overlayUp(); }));
  EXPECT_EQ(LAST_OF(shell->messages), "Not yet.");
  EXPECT_EQ(days(screen), "vccLLLL");
}

TEST(WelcomePackageOutfit, TheLaterOfAKindAndTheOwnForAMissingKind) {
  Character::character_weapon = "wpn_05";
  Character::character_back_item = "back_01";
  Character::character_set = "set_01_0";
  Character::character_hair = "hair_03_0";
  Character::character_gender = 1;
  using Outfit = std::array<std::string, 4>;
  struct Case {
    const char* what;
    Value rewards;
    Outfit outfit;
  } cases[] = {
    { "two sets, no weapon",
      Value::array({ "back_7", "set_02_%s", "set_04_%s", "hair_07_%s", "tokens_100" }),
      { "wpn_05", "back_7", "set_04_1", "hair_07_1" } },
    { "a weapon with a count",
      Value::array({ "wpn_12:1", "material_69:10" }),
      { "wpn_12", "back_01", "set_01_0", "hair_03_0" } },
    { "nothing to wear", Value::array({ "gold_1000" }), { "wpn_05", "back_01", "set_01_0", "hair_03_0" } },
    { "no list", Value(nullptr), { "wpn_05", "back_01", "set_01_0", "hair_03_0" } },
  };
  for (const Case& c : cases) EXPECT_EQ(Package_Welcome::outfitOf(c.rewards), c.outfit) << c.what;
  Character::character_gender = 0;
}

TEST_F(WelcomeTest, ThePackageDressesTheFigureAndIsClaimedOnce) {
  const std::string weapon = Character::character_weapon;
  auto screen = openPackage();
  ASSERT_TRUE(screen);
  EXPECT_TRUE(path(screen->art(), "btn_claim")->visible());
  EXPECT_EQ(screen->dressedIn(), (std::array<std::string, 4> { weapon, "back_7", "set_04_0", "hair_07_0" }));
  click(path(screen->art(), "btn_claim"));
  ASSERT_TRUE(until([&] { return screen->destroyed(); }));
  EXPECT_EQ(Character::welcome_package_status, 1);
  EXPECT_EQ(Character::account_tokens.get(), 1300);
  EXPECT_EQ(rewardPopups(), 1u);
  // From a HUD built before the claim: the server's status 2 and the notice, the record as it was.
  auto again = openPackage();
  click(path(again->art(), "btn_claim"));
  ASSERT_TRUE(until([&] { return again->destroyed(); }));
  ASSERT_FALSE(notices().empty());
  EXPECT_EQ(LAST_OF(notices()), "You already claimed this bonus!");
  EXPECT_EQ(Character::account_tokens.get(), 1300);
}

TEST_F(WelcomeTest, ThePackageInStickFigureModeAndItsFailures) {
  Character::is_stickman = true;
  auto screen = openPackage();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->dressedIn(), (std::array<std::string, 4> {})) << "the figure is not dressed";
  EXPECT_TRUE(path(screen->art(), "btn_claim")->visible());
  Character::is_stickman = false;
  screen->destroy();
  // The package does not come: the claim is offered all the same.
  hostile(Value::array({ rule("WelcomePackage.getData", "reply", { { "status", 0 } }),
                         rule("WelcomePackage.claimFreePackage", "reply", { { "status", 0 }, { "error", "6001" } }) }));
  screen = openPackage();
  EXPECT_TRUE(path(screen->art(), "btn_claim")->visible());
  EXPECT_EQ(screen->dressedIn(), (std::array<std::string, 4> {}));
  // A failed claim: the error screen, the package stays open.
  click(path(screen->art(), "btn_claim"));
  ASSERT_TRUE(until([&] { return !errorCodeLine().empty(); }));
  EXPECT_EQ(errorCodeLine(), "Error Code: 6001");
  EXPECT_FALSE(screen->destroyed());
  EXPECT_EQ(Character::welcome_package_status, 0);
}

}  // namespace
}  // namespace dw::test
