// The fourth anniversary's hub against a scripted gateway: the HUD's button opens it over the village and the HUD,
// its one call has the event's shape, each building opens the screen named after it (the overlay screens leaving the
// hub beneath, the others taking its place and opening a new hub when they close), and the close button uncovers the
// village.
#include <gtest/gtest.h>

#include "EventScreenFixture.h"
#include "Storage/Character.h"
#include "events/Anniversary4th.h"
#include "events/Anniversary4th_Menu.h"
#include "shell/main.h"
#include "support/ListReads.h"
#include "village/HUD.h"

namespace dw::test {
namespace {

class Anniversary4thMenuTest : public EventScreenFixture {
 protected:
  void SetUp() override {
    EventScreenFixture::SetUp();
    Character::hide_event = { "anniversary4th" };
    // The real HUD, built under the word.
    shell->setScreenClass("Panels.HUD",
                          [](main& m, const Value& argument) { return std::make_shared<HUD>(m, argument); });
    shell->loadPanel("Panels.Village");
    shell->loadPanel("Panels.HUD");
  }
  void TearDown() override {
    Character::hide_event.clear();
    EventScreenFixture::TearDown();
  }
  // The screens of the host of that name.
  std::vector<std::shared_ptr<DisplayObject>> screensNamed(std::string_view name) const {
    std::vector<std::shared_ptr<DisplayObject>> out;
    for (const auto& child : shell->loader()->children())
      if (child->name() == name) out.push_back(child);
    return out;
  }
  std::shared_ptr<Anniversary4th_Menu> hub() const {
    auto found = screensNamed(Anniversary4th_Menu::NAME);
    return found.size() == 1 ? std::dynamic_pointer_cast<Anniversary4th_Menu>(ITEM_OF(found, 0)) : nullptr;
  }
  void pressOn(const std::shared_ptr<DisplayObject>& screen, const std::string& path) {
    auto kit = std::dynamic_pointer_cast<Screen>(screen);
    auto container = kit ? kit->art() : std::dynamic_pointer_cast<DisplayObjectContainer>(screen);
    ASSERT_TRUE(container);
    auto target = container->getChildByPath(path);
    ASSERT_TRUE(target) << path;
    feedback_test::click(*target);
    step(60);
  }
  static std::shared_ptr<DisplayObject> findNamed(DisplayObject& root, std::string_view name) {
    auto* box = dynamic_cast<DisplayObjectContainer*>(&root);
    if (!box) return nullptr;
    for (const auto& child : box->children()) {
      if (child->name() == name) return child;
      if (auto found = findNamed(*child, name)) return found;
    }
    return nullptr;
  }
  // Opens the hub from the HUD and answers its "getData".
  std::shared_ptr<Anniversary4th_Menu> openHub(const Value& reply) {
    auto button = findNamed(*shell->HUD, "btn_Anniversary4th_Menu");
    EXPECT_TRUE(button && button->visible());
    if (button) feedback_test::click(*button);
    step(60);
    EXPECT_TRUE(answerPending("AnniversaryService.executeService", reply));
    return hub();
  }
};

const Value anniv4thRecord = { { "status", 1 },
                               { "data",
                                 { { "energy", 40 },
                                   { "max_energy", 100 },
                                   { "global_energy", 100 },
                                   { "global_max_energy", 100 },
                                   { "global_enemies", "ene_9406,ene_9407" } } } };

TEST_F(Anniversary4thMenuTest, TheHudButtonOpensTheHubOverTheVillageWithTheEventsCallShape) {
  auto menu = openHub(anniv4thRecord);
  ASSERT_TRUE(menu);
  EXPECT_EQ(lastArgs("AnniversaryService.executeService"),
            Value::array({ "getData", Value::array({ 70401, "session-1" }) }));
  EXPECT_EQ(menu->data()["energy"], 40) << "the record is kept";
  EXPECT_EQ(menu->scaleX(), 2);
  EXPECT_EQ(menu->scaleY(), 2);
  EXPECT_FALSE(overlayUp());
  EXPECT_TRUE(villageShown()) << "the village and the HUD stay beneath";
  // The set-up runs once: added again, it sends nothing more.
  shell->loader()->addChild(menu);
  step(60);
  EXPECT_EQ(callsOf("AnniversaryService.executeService"), 1u);

  // A refused record is kept as it came and shows nothing; the buildings still work.
  pressOn(menu, "btn_close");
  EXPECT_FALSE(hub());
  EXPECT_TRUE(villageShown());
  const size_t toastsBefore = toasts().size();
  menu = openHub({ { "status", 0 }, { "result", "Closed." } });
  ASSERT_TRUE(menu);
  EXPECT_TRUE(menu->data().is_null());
  EXPECT_EQ(toasts().size(), toastsBefore);
}

TEST_F(Anniversary4thMenuTest, EachBuildingOpensItsScreenAndTheOverlaysLeaveTheHubBeneath) {
  for (std::string_view building : Anniversary4th_Menu::BUILDINGS) {
    const std::string screen = Anniversary4th_Menu::screenOf(building);
    shell->setScreenClass(screen, [screen](main&, const Value&) {
      auto stand = std::make_shared<platform::display::Sprite>();
      stand->setName(screen);
      return stand;
    });
  }
  struct Case {
    const char* button;
    const char* screen;
    bool hubStays;
  };
  const Case cases[] = {
    { "btn_Battle", "Panels.Anniversary4th_Battle", false },
    { "btn_GlobalBattle", "Panels.Anniversary4th_GlobalBattle", false },
    { "btn_LuckyChoice", "Panels.Anniversary4th_LuckyChoice", false },
    { "btn_IceCream", "Panels.Anniversary4th_IceCream", false },
    { "btn_Package1", "Panels.Anniversary4th_Package1", true },
    { "btn_Package2", "Panels.Anniversary4th_Package2", true },
    { "btn_PointRewards", "Panels.Anniversary4th_PointRewards", false },
    { "btn_Gacha", "Panels.Anniversary4th_Gacha", false },
    { "btn_Sento", "Panels.Anniversary4th_Sento", false },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    shell->loadPanel(std::string(Anniversary4th_Menu::NAME));
    ASSERT_TRUE(answerPending("AnniversaryService.executeService", anniv4thRecord));
    auto menu = hub();
    ASSERT_TRUE(menu);
    const size_t calls = callsOf("AnniversaryService.executeService");
    pressOn(menu, c.button);
    ASSERT_EQ(screensNamed(c.screen).size(), 1u);
    EXPECT_EQ(hub() != nullptr, c.hubStays);
    EXPECT_EQ(menu->destroyed(), !c.hubStays);
    EXPECT_EQ(callsOf("AnniversaryService.executeService"), calls) << "no new getData";
    if (c.hubStays) {
      // Closing the overlay uncovers the same hub, whose buttons still work.
      ITEM_OF(screensNamed(c.screen), 0)->removeFromParent();
      EXPECT_EQ(hub(), menu);
      pressOn(menu, "btn_close");
    } else {
      ITEM_OF(screensNamed(c.screen), 0)->removeFromParent();
    }
    EXPECT_FALSE(hub());
  }
  // The screen's name comes from the button's own name.
  EXPECT_EQ(Anniversary4th_Menu::screenOf("btn_Ranking"), "Panels.Anniversary4th_Ranking");
  EXPECT_EQ(anniv4th::OVERLAYS.size(), 5u);
  EXPECT_TRUE(anniv4th::isOverlay("Panels.Anniversary4th_Rewards"));
  EXPECT_FALSE(anniv4th::isOverlay("Panels.Anniversary4th_Battle"));
}

TEST_F(Anniversary4thMenuTest, ABuildingWithoutItsScreenSaysSoAndKeepsTheHub) {
  shell->loadPanel(std::string(Anniversary4th_Menu::NAME));
  ASSERT_TRUE(answerPending("AnniversaryService.executeService", anniv4thRecord));
  auto menu = hub();
  ASSERT_TRUE(menu);
  auto button = menu->art()->getChildByPath("btn_Sento");
  ASSERT_TRUE(button);
  button->setName("btn_NoSuchBuilding");
  pressOn(menu, "btn_NoSuchBuilding");
  EXPECT_EQ(hub(), menu);
  EXPECT_FALSE(menu->destroyed());
  EXPECT_EQ(LAST_OF(toasts()), Anniversary4th_Menu::NOT_OPEN);
}

}  // namespace
}  // namespace dw::test
