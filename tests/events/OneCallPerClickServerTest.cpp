// The claim, draw and buy buttons of the event menus and gachas against the local server: each pressed twice at its
// place before the first press's reply has come (a double click) sends its call once, as the server received it.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "EventServerFixture.h"
#include "amf/amfConnect.h"
#include "support/StageClick.h"

namespace dw::test {
namespace {

using platform::Value;

class OneCallPerClickServerTest : public EventServerTest {
 protected:
  OneCallPerClickServerTest() : EventServerTest("dw_one_call_per_click_test") {}

  // The part at a path as the input scripts name it: the first name anywhere on the stage, the rest each a child of
  // the one before; of several, the one drawn on top; only a part shown up to the stage counts. Null when none is.
  platform::display::DisplayObjectPtr onStage(const std::string& path) const {
    const size_t dot = path.find('.');
    const std::string first = path.substr(0, dot);
    platform::display::DisplayObjectPtr found;
    std::function<void(const platform::display::DisplayObjectPtr&)> walk = [&](const auto& object) {
      if (!object || !object->visible()) return;
      auto container = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(object);
      if (object->name() == first) {
        platform::display::DisplayObjectPtr part = object;
        if (dot != std::string::npos) part = container ? container->getChildByPath(path.substr(dot + 1)) : nullptr;
        bool shown = part != nullptr;
        for (auto* o = part.get(); shown && o && o != object.get(); o = o->parent()) shown = o->visible();
        if (shown) found = part;
      }
      if (container)
        for (const auto& child : container->children()) walk(child);
    };
    walk(stage);
    return found;
  }
  // The calls the event services received, by name, in order.
  std::string receivedNames() {
    std::string names;
    const Value all = send("DevServer.eventCalls");
    for (const Value& c : platform::at(all, "result")) names += platform::toString(platform::at(c, "call")) + " ";
    return names;
  }
  size_t received(const std::string& call) {
    size_t n = 0;
    const Value all = send("DevServer.eventCalls");
    for (const Value& c : platform::at(all, "result")) n += platform::toString(platform::at(c, "call")) == call;
    return n;
  }
};

struct Step {
  std::string click;  // pressed once, as a player presses it
  std::string waitFor;  // then shown before the next step
};

struct Case {
  const char* name;
  const char* account;
  const char* password;
  // The screen the shell opens first: an external movie, or a "Panels." screen.
  const char* screen;
  const char* ready;  // a part of that screen shown once it is up
  std::vector<Step> steps;
  // The button pressed twice, and the call it sends.
  std::string button;
  std::string call;
};

const std::vector<Case> CASES = {
  { "Halloween draw",
    "kazan",
    "emberfall",
    "HalloweenGacha",
    "panelMC.IconTxt",
    {},
    "panelMC.ticketBtn_1",
    "HalloweenEvent2025.getGachaRewards" },
  { "Summer 2025 draw",
    "kazan",
    "emberfall",
    "SummerGacha2025",
    "panelMC.IconTxt",
    {},
    "panelMC.btnPanelMc.ticketBtn_1",
    "SummerEvent2025.getGachaRewards" },
  { "Independence draw",
    "kazan",
    "emberfall",
    "IndependenceGacha",
    "panelMC.IconTxt",
    {},
    "panelMC.btnPanelMc.ticketBtn_1",
    "IndependenceEvent2025.getGachaRewards" },
  { "Easter draw",
    "kazan",
    "emberfall",
    "EasterGacha",
    "panelMC.IconTxt",
    {},
    "panelMC.ticketBtn_1",
    "EasterEvent2026.playGacha" },
  { "Independence spending tier claim",
    "kazan",
    "emberfall",
    "IndependenceMenu",
    "panelMC.spendingBtn",
    // The hearts refilled for 50 tokens first, which reaches the first tier.
    { { "panelMC.battleBtn", "panelMC.battleMC.energyMC.heartBtn" },
      { "panelMC.battleMC.energyMC.heartBtn", "btn_confirm" },
      { "btn_confirm", "panelMC.battleMC.btnClose" },
      { "panelMC.battleMC.btnClose", "panelMC.spendingBtn" },
      { "panelMC.spendingBtn", "panelMC.IconMc_0.claimBtn" } },
    "panelMC.IconMc_0.claimBtn",
    "IndependenceEvent2025.claimSpendingRewards" },
  { "Independence global milestone claim",
    "kazan",
    "emberfall",
    "IndependenceMenu",
    "panelMC.globalMilestoneBtn",
    { { "panelMC.globalMilestoneBtn", "panelMC.globalMilestoneMC.btn_claim_0" } },
    "panelMC.globalMilestoneMC.btn_claim_0",
    "IndependenceEvent2025.claimGlobalBonusRewards" },
  { "Hanami package buy",
    "kazan",
    "emberfall",
    "HanamiMenu",
    "panelMC.menuMC.btn_package",
    { { "panelMC.menuMC.btn_package", "panelMC.packageMC.priceMC.btn_buy_0" },
      { "panelMC.packageMC.priceMC.btn_buy_0", "btn_confirm" } },
    "btn_confirm",
    "HanamiEvent2026.buyItem" },
  { "fourth anniversary point reward claim",
    "matsuri",
    "fourcandles",
    "Panels.Anniversary4th_Menu",
    "btn_PointRewards",
    { { "btn_PointRewards", "IconMc_0.btn_confirm" } },
    "IconMc_0.btn_confirm",
    "AnniversaryService.claimPointReward" },
  { "fourth anniversary package buy",
    "matsuri",
    "fourcandles",
    "Panels.Anniversary4th_Menu",
    "btn_Package2",
    { { "btn_Package2", "btn_buy_0" }, { "btn_buy_0", "btn_confirm" } },
    "btn_confirm",
    "AnniversaryService.buyPackage" },
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class OneCallPerClick : public OneCallPerClickServerTest, public ::testing::WithParamInterface<Case> {};

TEST_P(OneCallPerClick, TheButtonClickedTwiceSendsOneCall) {
  const Case& c = GetParam();
  {
    enter(c.account, c.password);
    if (HasFatalFailure()) return;
    if (std::string(c.screen).rfind("Panels.", 0) == 0)
      shell->loadPanel(c.screen);
    else
      shell->loadExternalSwfPanel(c.screen, c.screen);
    ASSERT_TRUE(settle([&] { return onStage(c.ready) != nullptr && !overlayUp(); })) << c.screen;
    for (const Step& step : c.steps) {
      ASSERT_TRUE(clickOnStage(onStage(step.click)));
      ASSERT_TRUE(settle([&] { return onStage(step.waitFor) != nullptr && !overlayUp(); })) << step.waitFor;
    }
    const size_t before = received(c.call);
    auto button = onStage(c.button);
    ASSERT_TRUE(button) << c.button;
    const platform::display::Rectangle box = button->getBounds(stage.get());
    ASSERT_TRUE(clickOnStage(button));
    // The second press at the same place, before the network has been let answer the first.
    stage->handleMouseDown(box.x + box.width / 2, box.y + box.height / 2);
    stage->handleMouseUp(box.x + box.width / 2, box.y + box.height / 2);
    ASSERT_TRUE(settle([&] { return received(c.call) > before && !overlayUp(); }))
        << lastMessage() << "; received: " << receivedNames();
    // A second of game time for a second call to start, then until every call the client started has its answer:
    // the server has had each of them, however slowly a busy machine brought them.
    for (int i = 0; i < 40; ++i) runtime.advance(25);
    ASSERT_TRUE(settle([] { return amfConnect::inFlightCount() == 0; })) << "calls still on their way";
    EXPECT_EQ(received(c.call), before + 1) << "a double click sends one " << c.call;
  }
}

INSTANTIATE_TEST_SUITE_P(EventMenusAndGachas, OneCallPerClick, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char ch : std::string(info.param.name))
                             if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                           return name;
                         });

}  // namespace
}  // namespace dw::test
