// The exotic sets, their menu and the Chunin packages against the local server (haruka / blossomgate: Haruka, a
// female genin of level 22 with 5000 tokens; the packages of devserver/fixtures/packages.json): the menu's table and
// pages, the reading of a package entry and of the Chunin reply, sets bought, refused and failing, the generic
// screen's key, and both Chunin packages bought, with a picture of each screen.
#include <gtest/gtest.h>

#include <functional>

#include "account/Recharge.h"
#include "packages/ChuninPackages.h"
#include "packages/ExoticPackage.h"
#include "packages/ExoticSet.h"
#include "support/CloseRewards.h"
#include "support/ListReads.h"
#include "support/PackagesFixture.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::TextField;

TEST(PackageRules, EachMenuButtonOpensTheSetOfItsPageAndPlace) {
  const std::tuple<int, int, std::string_view> cases[] = {
    { 1, 0, "SpiritOfOrientSet" },
    { 1, 4, "MechbuserSet" },
    { 2, 0, "FireBeastSet" },
    { 2, 2, "MonolithSet" },
    { 2, 4, "DesertDwellerSet" },
    { 3, 0, "" },
    { 0, 1, "" },
    { 1, 5, "" },
  };
  for (const auto& [page, button, set] : cases)
    EXPECT_EQ(ExoticPackage::setOf(page, button), set) << page << " " << button;
}

TEST(PackageRules, ASetsEntryIsReadWholeOrRefused) {
  const Value good = { { "name", "Monolith" }, { "price", 600 }, { "items", Value::array({ "set_01_%s", "wpn_73" }) } };
  const auto read = ExoticSet::readEntry({ { "status", 1 }, { "packages", { { "monolith", good } } } }, "monolith");
  ASSERT_TRUE(read && *read);
  EXPECT_EQ((*read)->name, "Monolith");
  EXPECT_EQ((*read)->price, 600);
  EXPECT_EQ((*read)->items, (std::vector<std::string> { "set_01_%s", "wpn_73" }));
  EXPECT_EQ(ExoticSet::confirmText(**read), "Confirm buying Monolith for 600 Token(s) ?");
  struct Case {
    const char* what;
    Value reply;
    bool refused;
  };
  const Case cases[] = {
    { "no packages", { { "status", 1 } }, false },
    { "another key only", { { "status", 1 }, { "packages", { { "necromancer", good } } } }, false },
    { "a price that is no figure",
      { { "status", 1 }, { "packages", { { "monolith", { { "name", "M" }, { "price", "abc" } } } } } },
      true },
    { "a negative price",
      { { "status", 1 }, { "packages", { { "monolith", { { "name", "M" }, { "price", -5 } } } } } },
      true },
    { "an item that is no id",
      { { "status", 1 }, { "packages", { { "monolith", { { "price", 5 }, { "items", Value::array({ 7 }) } } } } } },
      true },
    { "an entry that is no record", { { "status", 1 }, { "packages", { { "monolith", "set" } } } }, true },
  };
  for (const Case& c : cases) {
    const auto r = ExoticSet::readEntry(c.reply, "monolith");
    EXPECT_EQ(!r, c.refused) << c.what;
    if (r) { EXPECT_FALSE(*r) << c.what << ": no entry"; }
  }
}

TEST(PackageRules, TheAncestorItemsAreReadInTheCharactersGender) {
  const Value reply = { { "status", 1 },
                        { "chunin_package", { { "items", Value::array({ "wpn_72", "set_02_%s" }) }, { "cost", 300 } } },
                        { "ancestor_package",
                          { { "items", Value::array({ "set_02_%s", "hair_01_%s" }) }, { "cost", 500 } } } };
  const auto female = ChuninPackages::read(reply, 1);
  ASSERT_TRUE(female);
  EXPECT_EQ(female->ancestor.items, (std::vector<std::string> { "set_02_1", "hair_01_1" }));
  EXPECT_EQ(female->chunin.items, (std::vector<std::string> { "wpn_72", "set_02_%s" }))
      << "the reward popup and the record resolve it";
  EXPECT_EQ(female->ancestor.cost, 500);
  EXPECT_EQ(ITEM_OF(ChuninPackages::read(reply, 0)->ancestor.items, 0), "set_02_0");
  Value noAncestor = reply;
  noAncestor.erase("ancestor_package");
  EXPECT_FALSE(ChuninPackages::read(noAncestor, 1));
  Value badCost = reply;
  badCost["chunin_package"]["cost"] = "x";
  EXPECT_FALSE(ChuninPackages::read(badCost, 1));
}

class PackagesTest : public PackageScreensTest {
 protected:
  PackagesTest() : PackageScreensTest("dw_packages_test") {}
  void SetUp() override {
    PackageScreensTest::SetUp();
    if (HasFatalFailure()) return;
    enter("haruka", "blossomgate");
  }
  void TearDown() override {
    ExoticSet::nextKey.clear();
    PackageScreensTest::TearDown();
  }

  std::shared_ptr<ExoticSet> buyOnce(const std::shared_ptr<ExoticSet>& set) {
    click(at(set, "panelMC.panelMC.tokenMC.tokenBuy"));
    auto popup = confirmation(set);
    EXPECT_TRUE(popup);
    if (popup) click(popup->btn_confirm());
    EXPECT_TRUE(until([&] { return !set->buying() && !overlayUp(); }));
    return set;
  }
};

TEST_F(PackagesTest, TheFourthButtonOfEachPageOpensMechbuserAndDesertDweller) {
  auto menu = openExternal<ExoticPackage>("ExoticPackage");
  ASSERT_TRUE(menu);
  EXPECT_TRUE(menu->missingParts().empty());
  EXPECT_EQ(text(menu, "panelMC.pageMC.txt_page"), "1/2");
  click(at(menu, "panelMC.pageMC.btn_prev"));
  EXPECT_EQ(text(menu, "panelMC.pageMC.txt_page"), "1/2");
  click(at(menu, "panelMC.exoticMC.content.btn_4"));
  ASSERT_TRUE(until([&] { return controller<ExoticSet>() && !overlayUp(); }));
  auto mechbuser = controller<ExoticSet>();
  EXPECT_EQ(mechbuser->name(), "MechbuserSet");
  EXPECT_EQ(mechbuser->packageKey(), "mechbuser");
  EXPECT_EQ(text(mechbuser, "panelMC.panelMC.titleTxt"), "Mechbuser");
  click(at(mechbuser, "panelMC.panelMC.btnClose"));
  EXPECT_FALSE(mechbuser->art()->parent());
  // The menu is seen again on its page, and its buttons still work.
  EXPECT_TRUE(menu->art()->parent());
  EXPECT_FALSE(menu->destroyed());
  click(at(menu, "panelMC.pageMC.btn_next"));
  EXPECT_EQ(text(menu, "panelMC.pageMC.txt_page"), "2/2");
  click(at(menu, "panelMC.pageMC.btn_next"));
  EXPECT_EQ(menu->currentPage(), 2);
  click(at(menu, "panelMC.exoticMC.content.btn_4"));
  ASSERT_TRUE(until([&] { return controller<ExoticSet>() && controller<ExoticSet>() != mechbuser && !overlayUp(); }));
  auto desert = controller<ExoticSet>();
  EXPECT_EQ(desert->name(), "DesertDwellerSet");
  EXPECT_EQ(desert->packageKey(), "desertdweller");
  EXPECT_EQ(text(desert, "panelMC.panelMC.titleTxt"), "Desert Dweller");
  desert->destroy();
  snapshot(menu, "exotic_menu");
  click(at(menu, "panelMC.btnClose"));
  EXPECT_TRUE(menu->destroyed());
  EXPECT_FALSE(menu->art()->parent()) << "the menu leaves the view";
}

TEST_F(PackagesTest, ASetBoughtTwiceShowsTwoRewardPopupsAndPaysTwice) {
  auto set = openExternal<ExoticSet>("MechbuserSet");
  ASSERT_TRUE(set);
  EXPECT_TRUE(set->missingParts().empty());
  EXPECT_EQ(text(set, "panelMC.panelMC.tokenMC.tokenTxt"), "1000");
  EXPECT_EQ(text(set, "panelMC.panelMC.tokenTxt"), "5000");
  EXPECT_EQ(text(set, "panelMC.panelMC.goldTxt"), "80000");
  EXPECT_FALSE(at(set, "panelMC.panelMC.goldMC")->visible());
  // Slot 4 holds the skill: its picture goes into the skill icon.
  EXPECT_TRUE(at(set, "panelMC.panelMC.icon_4.skillIcon")->visible());
  EXPECT_FALSE(at(set, "panelMC.panelMC.icon_4.rewardIcon")->visible());
  click(at(set, "panelMC.panelMC.tokenMC.tokenBuy"));
  ASSERT_TRUE(confirmation(set));
  EXPECT_EQ(confirmation(set)->txt()->text(), "Confirm buying Mechbuser for 1000 Token(s) ?");
  click(confirmation(set)->btn_close());
  EXPECT_FALSE(confirmation(set));
  const size_t popups = rewardPopups();
  buyOnce(set);
  EXPECT_EQ(Character::account_tokens.get(), 4000);
  EXPECT_EQ(rewardPopups(), popups + 1);
  // The popup covers the set: the player confirms it before buying again.
  EXPECT_TRUE(closeRewards(*shell->loader()));
  buyOnce(set);
  EXPECT_EQ(Character::account_tokens.get(), 3000);
  EXPECT_EQ(rewardPopups(), popups + 1) << "the second purchase's own popup";
  EXPECT_EQ(text(set, "panelMC.panelMC.tokenTxt"), "3000");
  EXPECT_EQ(hudTokens(), "3000");
  EXPECT_TRUE(Character::isItemOwned("set_01_1")) << "the female variant";
  EXPECT_NE(Character::character_weapons.find("wpn_72:2"), std::string::npos) << Character::character_weapons;
  for (const auto& child : std::vector(shell->loader()->children()))
    if (std::dynamic_pointer_cast<GetReward>(child)) child->removeFromParent();
  snapshot(set, "exotic_set");
}

// The reward popup of a purchase lies over the set screen with its own icons and hover tooltips; closing the set
// screen takes only the set's own off.
TEST_F(PackagesTest, ClosingASetLeavesTheTooltipsOfTheRewardPopupOverIt) {
  auto set = openExternal<ExoticSet>("SpiritOfOrientSet");
  ASSERT_TRUE(set);
  const size_t popups = rewardPopups();
  buyOnce(set);
  ASSERT_EQ(rewardPopups(), popups + 1);
  std::shared_ptr<GetReward> popup;
  for (const auto& child : shell->loader()->children())
    if (auto p = std::dynamic_pointer_cast<GetReward>(child)) popup = p;
  ASSERT_TRUE(popup);
  const std::function<size_t(const DisplayObject&)> hovered = [&](const DisplayObject& o) {
    size_t n = o.hasEventListener(platform::display::MouseEvent::MOUSE_OVER);
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o))
      for (const auto& child : c->children()) n += hovered(*child);
    return n;
  };
  auto cells = popup->art()->getChildByPath("rewardMC");
  ASSERT_TRUE(cells);
  ASSERT_TRUE(until([&] { return hovered(*cells) == 4; }))
      << "each of the set's four items has its tooltip: " << hovered(*cells);
  ASSERT_GT(hovered(*set->art()), 0u);
  set->destroy();
  EXPECT_EQ(hovered(*cells), 4u);
}

TEST_F(PackagesTest, ARefusedOrFailedPurchaseLeavesTheBalanceAndTheHud) {
  auto set = openExternal<ExoticSet>("NecromancerSet");
  ASSERT_TRUE(set);
  const std::string hud = hudTokens();
  struct Case {
    const char* what;
    Value rule;
    std::string toast;
  };
  const Case cases[] = {
    { "refused",
      { { "target", "ExoticPackage.buy" },
        { "kind", "reply" },
        { "reply", { { "status", 2 }, { "result", "Not today." } } } },
      "Not today." },
    { "failed with a code",
      { { "target", "ExoticPackage.buy" }, { "kind", "reply" }, { "reply", { { "status", 0 }, { "error", "E42" } } } },
      "E42" },
    { "a fault", { { "target", "ExoticPackage.buy" }, { "kind", "fault" } }, std::string(ExoticSet::BUY_FAILED) },
    { "rewards that are no list",
      { { "target", "ExoticPackage.buy" }, { "kind", "reply" }, { "reply", { { "status", 1 }, { "rewards", 5 } } } },
      "" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hostile(c.rule);
    const size_t popups = rewardPopups();
    buyOnce(set);
    EXPECT_EQ(Character::account_tokens.get(), 5000);
    EXPECT_EQ(hudTokens(), hud);
    EXPECT_EQ(rewardPopups(), popups);
    if (!c.toast.empty()) { EXPECT_EQ(lastMessage(), c.toast); }
    EXPECT_TRUE(errorScreens().empty()) << "a purchase never opens the error screen";
  }
}

TEST_F(PackagesTest, TheGenericScreenTakesTheStoredKeyOnceThenMeetsAMissingKey) {
  ExoticSet::nextKey = "monolith";
  auto monolith = openExternal<ExoticSet>("ExoticSet");
  ASSERT_TRUE(monolith);
  EXPECT_EQ(monolith->packageKey(), "monolith");
  EXPECT_TRUE(ExoticSet::nextKey.empty());
  EXPECT_EQ(text(monolith, "panelMC.panelMC.titleTxt"), "Monolith");
  buyOnce(monolith);
  EXPECT_EQ(Character::account_tokens.get(), 4400);
  monolith->destroy();
  auto none = openExternal<ExoticSet>("ExoticSet");
  ASSERT_TRUE(none);
  EXPECT_EQ(none->packageKey(), "");
  EXPECT_EQ(lastMessage(), ExoticSet::NOT_CONFIGURED);
  EXPECT_EQ(text(none, "panelMC.panelMC.titleTxt"), "");
  click(at(none, "panelMC.panelMC.tokenMC.tokenBuy"));
  EXPECT_FALSE(confirmation(none)) << "the buy button does nothing";
  click(at(none, "panelMC.panelMC.getMoreBtn"));
  EXPECT_FALSE(screen<Recharge>()) << "nor does get-more";
  click(at(none, "panelMC.panelMC.btnClose"));
  EXPECT_TRUE(none->destroyed());
}

TEST_F(PackagesTest, TheCloseButtonWaitsForTheDataAndAFaultTakesTheOverlayDown) {
  hostile({ { "target", "ExoticPackage.get" }, { "kind", "hold" } });
  shell->loadExternalSwfPanel("HanyaoniSet", "HanyaoniSet");
  ASSERT_TRUE(until([&] { return controller<ExoticSet>() != nullptr; }));
  auto held = controller<ExoticSet>();
  ASSERT_TRUE(overlayUp());
  EXPECT_TRUE(clickOnStageMissing(*at(held, "panelMC.panelMC.btnClose"))) << "the loading cover takes the click";
  EXPECT_FALSE(held->destroyed()) << "no close before the data";
  send("DevServer.release", Value::array({ "ExoticPackage.get" }));
  ASSERT_TRUE(until([&] { return !overlayUp(); }));
  click(at(held, "panelMC.panelMC.btnClose"));
  EXPECT_TRUE(held->destroyed());
  hostile({ { "target", "ExoticPackage.get" }, { "kind", "fault" } });
  auto failed = openExternal<ExoticSet>("FireBeastSet");
  ASSERT_TRUE(failed);
  EXPECT_FALSE(overlayUp());
  EXPECT_EQ(lastMessage(), ExoticSet::LOAD_FAILED);
  click(at(failed, "panelMC.panelMC.btnClose"));
  EXPECT_TRUE(failed->destroyed());
}

TEST_F(PackagesTest, BothChuninPackagesAreBoughtByAFemaleCharacter) {
  auto hud = std::dynamic_pointer_cast<Screen>(shell->HUD);
  ASSERT_TRUE(hud);
  auto button = hud->art()->getChildByPath("btn_ChuninPackages");
  ASSERT_TRUE(button && button->visible()) << "level 22, rank 1";
  clickHudButton("btn_ChuninPackages");
  ASSERT_TRUE(until([&] { return controller<ChuninPackages>() && !overlayUp(); }));
  auto packages = controller<ChuninPackages>();
  EXPECT_TRUE(packages->missingParts().empty());
  ASSERT_TRUE(packages->packages());
  EXPECT_EQ(ITEM_OF(packages->packages()->ancestor.items, 0), "set_01_1");
  const size_t popups = rewardPopups();
  const auto buy = [&](const std::string& package, const std::string& confirmText) {
    click(at(packages, "panelMC." + package + ".btn_buy"));
    auto popup = confirmation(packages);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->txt()->text(), confirmText);
    click(popup->btn_confirm());
    ASSERT_TRUE(until([&] { return !packages->buying() && !overlayUp(); }));
  };
  // Each purchase shows its rewards in a popup over the screen, confirmed before the next purchase.
  buy("chuninPackage", "Confirm buying Chunin Packages for 300 Tokens ?");
  EXPECT_EQ(Character::account_tokens.get(), 4700);
  EXPECT_TRUE(Character::isItemOwned("back_71"));
  EXPECT_EQ(rewardPopups(), popups + 1);
  EXPECT_TRUE(closeRewards(*shell->loader()));
  const size_t confirmed = rewardPopups();
  buy("ancestorPackage", "Confirm buying Ancestor Packages for 500 Tokens ?");
  EXPECT_EQ(Character::account_tokens.get(), 4200);
  EXPECT_EQ(hudTokens(), "4200");
  EXPECT_EQ(rewardPopups(), confirmed + 1);
  EXPECT_TRUE(Character::isItemOwned("set_01_1"));
  EXPECT_TRUE(Character::isItemOwned("hair_01_1"));
  EXPECT_TRUE(closeRewards(*shell->loader()));
  // A refusal is a toast and changes nothing.
  hostile({ { "target", "PackageEvent.buyChuninPackage" },
            { "kind", "reply" },
            { "reply", { { "status", 2 }, { "result", "You don't have enough tokens." } } } });
  buy("chuninPackage", "Confirm buying Chunin Packages for 300 Tokens ?");
  EXPECT_EQ(lastMessage(), "You don't have enough tokens.");
  EXPECT_EQ(Character::account_tokens.get(), 4200);
  EXPECT_EQ(rewardPopups(), confirmed);
  snapshot(packages, "chunin_packages");
}

TEST_F(PackagesTest, AChuninDataReplyThatIsNoSuccessWiresNoBuyButton) {
  hostile({ { "target", "PackageEvent.getChuninPackagesData" },
            { "kind", "reply" },
            { "reply", { { "status", 0 }, { "error", "Closed for today" } } } });
  auto packages = openExternal<ChuninPackages>("ChuninPackages");
  ASSERT_TRUE(packages);
  EXPECT_EQ(lastMessage(), "Closed for today");
  click(at(packages, "panelMC.chuninPackage.btn_buy"));
  EXPECT_FALSE(confirmation(packages));
  click(at(packages, "panelMC.btn_close"));
  EXPECT_TRUE(packages->destroyed());
}

}  // namespace
}  // namespace dw::test
