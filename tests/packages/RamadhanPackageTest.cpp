// The Ramadhan package against the local server (the game data's "ramadhan2026" package: 800 tokens for a free
// account, 600 for a premium one; a set, a hair, wpn_73, skill_3, back_71 and five of material_1). nadia /
// crescentmoon is a free account and farid / lanternlight a premium one (both of female characters), each with 2000 tokens and wpn_73 already
// owned. The purchase by both kinds of account, the reading of the package's definition, refusals and faults, the
// skill preview and its loading overlay, and the screen left unopened without its definition.
#include <gtest/gtest.h>

#include "Storage/GameData.h"
#include "components/SkillPreviewPane.h"
#include "packages/RamadhanPackage.h"
#include "platform/movie/Movie.h"
#include "shell/Tolvenhart.h"
#include "shell/ToolTip.h"
#include "support/CloseRewards.h"
#include "support/ListReads.h"
#include "support/PackagesFixture.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObjectContainer;

TEST(RamadhanRules, ThePackageDefinitionIsReadWholeOrRefused) {
  const Value good = { { "paket",
                         { { "name", "Ramadhan Package" },
                           { "price", Value::array({ 800, 600 }) },
                           { "rewards", Value::array({ "set_01_%s", "skill_3" }) } } } };
  const auto read = RamadhanPackage::readPackage(good);
  ASSERT_TRUE(read) << read.refusal();
  EXPECT_EQ(read->name, "Ramadhan Package");
  EXPECT_EQ(ITEM_OF(read->price, 0), 800);
  EXPECT_EQ(ITEM_OF(read->price, 1), 600);
  EXPECT_EQ(read->rewards, (std::vector<std::string> { "set_01_%s", "skill_3" }));
  EXPECT_EQ(RamadhanPackage::confirmText(*read, 600), "Confirm buying Ramadhan Package for 600 tokens?");
  const auto with = [&](const char* key, Value v) {
    Value entry = good;
    entry["paket"][key] = std::move(v);
    return entry;
  };
  const std::pair<const char*, Value> refused[] = {
    { "no definition", Value::object() },
    { "a definition that is no record", { { "paket", "soon" } } },
    { "one price", with("price", Value::array({ 800 })) },
    { "three prices", with("price", Value::array({ 800, 600, 400 })) },
    { "a price that is no figure", with("price", Value::array({ "a lot", 600 })) },
    { "a negative price", with("price", Value::array({ 800, -1 })) },
    { "a reward that is no id", with("rewards", Value::array({ "skill_3", 7 })) },
  };
  for (const auto& [what, entry] : refused) EXPECT_FALSE(RamadhanPackage::readPackage(entry)) << what;
}

struct Account {
  const char* user;
  const char* password;
  bool premium;
  int64_t price;
};

class RamadhanPackageTest : public PackageScreensTest, public ::testing::WithParamInterface<Account> {
 protected:
  RamadhanPackageTest() : PackageScreensTest("dw_ramadhan_test") {}
  void SetUp() override {
    PackageScreensTest::SetUp();
    if (HasFatalFailure()) return;
    enter(GetParam().user, GetParam().password);
  }
  // The screen from the HUD's button, with its package reply read.
  std::shared_ptr<RamadhanPackage> openFromHud() {
    auto hud = std::dynamic_pointer_cast<Screen>(shell->HUD);
    EXPECT_TRUE(hud);
    if (!hud) return nullptr;
    auto button = hud->art()->getChildByPath("btn_RamadhanPackage");
    EXPECT_TRUE(button && button->visible()) << "the account's events name ramadhan2026";
    if (!button) return nullptr;
    click(button);
    EXPECT_TRUE(until([&] { return controller<RamadhanPackage>() && !overlayUp(); }));
    return controller<RamadhanPackage>();
  }
  void buy(const std::shared_ptr<RamadhanPackage>& screen) {
    click(at(screen, GetParam().premium ? "panelMC.priceMC.btn_buy_1" : "panelMC.priceMC.btn_buy_0"));
    auto popup = confirmation(screen);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->txt()->text(),
              "Confirm buying Ramadhan Package for " + std::to_string(GetParam().price) + " tokens?");
    click(popup->btn_confirm());
    ASSERT_TRUE(until([&] { return !screen->buying() && !overlayUp(); }));
  }
};

TEST_P(RamadhanPackageTest, ThePackageIsBoughtOnceAtTheAccountsPrice) {
  const Account& account = GetParam();
  auto screen = openFromHud();
  ASSERT_TRUE(screen);
  EXPECT_TRUE(screen->missingParts().empty());
  EXPECT_FALSE(screen->bought());
  EXPECT_EQ(text(screen, "panelMC.tokenTxt"), "2000");
  EXPECT_EQ(text(screen, "panelMC.priceMC.price_0"), "800");
  EXPECT_EQ(text(screen, "panelMC.priceMC.price_1"), "600");
  EXPECT_EQ(shown(screen, "panelMC.priceMC.btn_buy_0"), !account.premium);
  EXPECT_EQ(shown(screen, "panelMC.priceMC.btn_emblem"), !account.premium);
  EXPECT_EQ(shown(screen, "panelMC.priceMC.btn_buy_1"), account.premium);
  EXPECT_FALSE(shown(screen, "panelMC.priceMC.tick"));
  // Only the skill has a preview; only the weapon the player has is owned.
  for (int i = 0; i < RamadhanPackage::SLOTS; ++i) {
    const std::string slot = "panelMC.iconMC_" + std::to_string(i);
    EXPECT_EQ(shown(screen, slot + ".btn_preview"), i == 3) << i;
    EXPECT_EQ(text(screen, slot + ".ownedTxt"), i == 2 ? "Owned" : "") << i;
  }
  EXPECT_FALSE(shell->HUD->visible()) << "the screen hides the village and the HUD";
  const size_t popups = rewardPopups();
  buy(screen);
  EXPECT_TRUE(screen->bought());
  EXPECT_EQ(rewardPopups(), popups + 1);
  EXPECT_EQ(Character::account_tokens.get(), 2000 - account.price);
  EXPECT_EQ(text(screen, "panelMC.tokenTxt"), std::to_string(2000 - account.price));
  EXPECT_EQ(hudTokens(), std::to_string(2000 - account.price));
  EXPECT_TRUE(shown(screen, "panelMC.priceMC.tick"));
  EXPECT_FALSE(shown(screen, "panelMC.priceMC.btn_buy_0"));
  EXPECT_FALSE(shown(screen, "panelMC.priceMC.btn_buy_1"));
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(text(screen, "panelMC.iconMC_" + std::to_string(i) + ".ownedTxt"), "Owned") << i;
  EXPECT_GT(Character::hasSkill("skill_3"), 0);
  EXPECT_TRUE(Character::isItemOwned("set_01_1")) << "the character's gender";
  // Bought once: the buttons are gone, and the server says so when the screen is opened again.
  EXPECT_TRUE(closeRewards(*shell->loader()));
  EXPECT_FALSE(dw::test::clickOnStage(at(screen, "panelMC.priceMC.btn_buy_0"))) << "the hidden button takes no click";
  EXPECT_FALSE(confirmation(screen));
  click(at(screen, "panelMC.btn_close"));
  EXPECT_TRUE(screen->destroyed());
  EXPECT_TRUE(shell->HUD->visible());
  auto again = openFromHud();
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->bought());
  EXPECT_TRUE(shown(again, "panelMC.priceMC.tick"));
  EXPECT_EQ(Character::account_tokens.get(), 2000 - account.price);
  // The picture leaves only the screen in the host, so it comes last.
  ASSERT_TRUE(until([&] { return !Tolvenhart::waitingFor(*again->art()); }));
  if (!account.premium) snapshot(again, "ramadhan_package");
}

TEST_P(RamadhanPackageTest, ARefusedOrFailedPurchaseChangesNothing) {
  auto screen = openFromHud();
  ASSERT_TRUE(screen);
  struct Case {
    const char* what;
    Value rule;
    std::string toast;
  };
  const Case cases[] = {
    { "refused",
      { { "target", std::string(RamadhanPackage::BUY) },
        { "kind", "reply" },
        { "reply", { { "status", 2 }, { "result", "You don't have enough tokens." } } } },
      "You don't have enough tokens." },
    { "refused without a text",
      { { "target", std::string(RamadhanPackage::BUY) }, { "kind", "reply" }, { "reply", { { "status", 0 } } } },
      "Unknown Error" },
    { "a fault",
      { { "target", std::string(RamadhanPackage::BUY) }, { "kind", "fault" } },
      std::string(RamadhanPackage::BUY_FAILED) },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hostile(c.rule);
    const size_t popups = rewardPopups();
    buy(screen);
    EXPECT_EQ(lastMessage(), c.toast);
    EXPECT_FALSE(screen->bought());
    EXPECT_EQ(Character::account_tokens.get(), 2000);
    EXPECT_EQ(hudTokens(), "2000");
    EXPECT_EQ(rewardPopups(), popups);
    EXPECT_FALSE(shown(screen, "panelMC.priceMC.tick"));
  }
}

INSTANTIATE_TEST_SUITE_P(Accounts, RamadhanPackageTest,
                         ::testing::Values(Account { "nadia", "crescentmoon", false, 800 },
                                           Account { "farid", "lanternlight", true, 600 }),
                         [](const auto& info) { return std::string(info.param.premium ? "Premium" : "Free"); });

class RamadhanScreenTest : public PackageScreensTest {
 protected:
  RamadhanScreenTest() : PackageScreensTest("dw_ramadhan_screen_test") {}
  void SetUp() override {
    PackageScreensTest::SetUp();
    if (HasFatalFailure()) return;
    enter("nadia", "crescentmoon");
  }
};

// Whether the shared hover text stands on the stage with words.
bool tooltipShown(const platform::display::DisplayObject& object) {
  if (!object.visible() || object.alpha() < 0.05) return false;
  if (const auto* tip = dynamic_cast<const ToolTip*>(&object)) return !tip->label().empty();
  if (const auto* container = dynamic_cast<const DisplayObjectContainer*>(&object))
    for (const auto& child : container->children())
      if (child && tooltipShown(*child)) return true;
  return false;
}

TEST_F(RamadhanScreenTest, TheSkillPreviewPlaysClosesAndNeverLeavesTheOverlayUp) {
  auto screen = openExternal<RamadhanPackage>("RamadhanPackage");
  ASSERT_TRUE(screen);
  ASSERT_TRUE(screen->preview());
  // The pointer rests on the slot's Preview button: the slot's hover text shows, and goes as the preview opens over
  // the slot (the pointer has not left it).
  const auto button = at(screen, "panelMC.iconMC_3.btn_preview");
  ASSERT_TRUE(button);
  const auto place = button->getBounds(stage.get());
  stage->handleMouseMove(place.x + place.width / 2, place.y + place.height / 2);
  runtime.advance(100);
  EXPECT_TRUE(tooltipShown(*stage)) << "the slot's hover text";
  click(button);
  ASSERT_TRUE(until([&] { return !overlayUp(); }));
  ASSERT_TRUE(screen->preview()->player()) << lastMessage();
  EXPECT_FALSE(overlayUp());
  EXPECT_FALSE(tooltipShown(*stage)) << "no hover text over the preview";
  EXPECT_TRUE(shown(screen, "panelMC.previewMC"));
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(at(screen, "panelMC.previewMC.skillMc"));
  ASSERT_TRUE(holder);
  EXPECT_EQ(holder->numChildren(), 1);
  click(at(screen, "panelMC.previewMC.btn_close"));
  EXPECT_FALSE(shown(screen, "panelMC.previewMC"));
  EXPECT_FALSE(screen->preview()->player());
  EXPECT_EQ(holder->numChildren(), 0);
  // While the skill's movie is on its way the loading cover takes the close button's click.
  click(at(screen, "panelMC.iconMC_3.btn_preview"));
  ASSERT_TRUE(screen->preview()->waiting());
  ASSERT_TRUE(overlayUp());
  EXPECT_TRUE(clickOnStageMissing(*at(screen, "panelMC.btn_close")));
  EXPECT_FALSE(screen->destroyed());
  // Torn down then all the same (by its owner, not by a click), it takes the overlay down with it, and the movie
  // that comes after changes nothing.
  screen->destroy();
  EXPECT_FALSE(overlayUp());
  EXPECT_TRUE(until([&] { return shell->skillLoadsRunning() == 0; }));
  runtime.advance(500);
  EXPECT_FALSE(overlayUp());
  EXPECT_EQ(holder->numChildren(), 0);
}

TEST_F(RamadhanScreenTest, AFailedPackageReplyLeavesOnlyTheCloseButton) {
  const std::pair<Value, std::string> cases[] = {
    { { { "target", std::string(RamadhanPackage::GET) },
        { "kind", "reply" },
        { "reply", { { "status", 2 }, { "result", "The event has ended." } } } },
      "The event has ended." },
    { { { "target", std::string(RamadhanPackage::GET) }, { "kind", "fault" } },
      std::string(RamadhanPackage::LOAD_FAILED) },
  };
  for (const auto& [rule, toast] : cases) {
    SCOPED_TRACE(toast);
    hostile(rule);
    auto screen = openExternal<RamadhanPackage>("RamadhanPackage");
    ASSERT_TRUE(screen);
    EXPECT_EQ(lastMessage(), toast);
    EXPECT_FALSE(overlayUp());
    click(at(screen, "panelMC.priceMC.btn_buy_0"));
    EXPECT_FALSE(confirmation(screen));
    click(at(screen, "panelMC.btn_close"));
    EXPECT_TRUE(screen->destroyed());
    EXPECT_TRUE(shell->HUD->visible());
  }
}

TEST_F(RamadhanScreenTest, WithoutItsDefinitionTheScreenDoesNotOpen) {
  auto entry = GameData::get(RamadhanPackage::GAME_DATA);
  const Value kept = *entry;
  entry->erase("paket");
  // Built as the host builds it: the controller on the movie's root, then the root placed.
  auto loaded = platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/swfpanels/RamadhanPackage.dwm");
  ASSERT_TRUE(loaded) << loaded.error;
  auto art = loaded.movie->makeRoot();
  auto screen = std::make_shared<RamadhanPackage>(*shell, art);
  shell->loader()->addChild(art);
  EXPECT_FALSE(screen->package());
  EXPECT_FALSE(art->visible()) << "nothing is shown";
  EXPECT_FALSE(overlayUp()) << "no call is made";
  EXPECT_TRUE(shell->HUD->visible());
  runtime.advance(50);
  EXPECT_TRUE(screen->destroyed());
  EXPECT_FALSE(art->parent());
  EXPECT_TRUE(shell->HUD->visible());
  *entry = kept;
}

}  // namespace
}  // namespace dw::test
