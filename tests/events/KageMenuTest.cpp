// The Path to Kage against the local server on the virtual clock (devserver/fixtures/kage_event.json: Hikari follows
// no Kage yet and owns 40 of each essence; the fifth Kage cannot be followed): the mission tree, the claim rule and
// the essences spent as tables; the menu's list and a plan, following once, the fourteen missions claimed in the
// tree's order, the hand-over to the apprenticeship screen, the advanced skill bought and the way back to the tree;
// a fault on each call, which lifts the loading cover and says so.
#include <gtest/gtest.h>

#include "EventPopupClicks.h"
#include "Storage/Character.h"
#include "events/KageMenu.h"
#include "events/KageSkillPackage.h"
#include "platform/display/TextField.h"
#include "shell/Confirmation.h"
#include "support/DailyFixture.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

// The character id passed to the sign-in, so each KageTest case starts as this character.
constexpr int HIKARI = 73201;

// A mission opens once all its direct prerequisites are claimed. Mission 3 needs both 1 and 2:
// with { 0, 1 } or { 0, 2 } claimed it stays shut, with { 0, 1, 2 } it opens. An index outside the
// tree, 14 or -1, is never open.
TEST(KageRules, TheTreeOpensEachMissionAfterItsPrerequisites) {
  struct Case {
    std::vector<int> claimed;
    int mission;
    bool open;
  } cases[] = {
    { {}, 0, true },
    { {}, 1, false },
    { { 0 }, 1, true },
    { { 0 }, 2, true },
    { { 0, 1 }, 3, false },
    { { 0, 2 }, 3, false },
    { { 0, 1, 2 }, 3, true },
    { { 0, 1, 2, 3 }, 4, true },
    { { 0, 1, 2, 3, 4 }, 6, false },
    { { 0, 1, 2, 3, 4, 5 }, 6, true },
    { { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }, 13, false },
    { { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }, 13, true },
    { {}, 14, false },
    { {}, -1, false },
  };
  // Entry m lists the missions directly before mission m, not the whole chain behind it. The path
  // forks after 0, 3, 6 and 9 and joins again at 3, 6, 9 and 12, so a change to the tree has to be
  // made here as well as in the cases above.
  const std::vector<std::vector<int>> prerequisites = { {},    { 0 }, { 0 },    { 1, 2 }, { 3 }, { 3 },      { 4, 5 },
                                                        { 6 }, { 6 }, { 7, 8 }, { 9 },    { 9 }, { 10, 11 }, { 12 } };
  for (int m = 0; m < kage::MISSIONS; ++m) {
    const auto p = kage::prerequisites(m);
    // The prerequisites are copied into a vector so that they compare, and print on failure, like
    // the table's rows.
    EXPECT_EQ(std::vector<int>(p.begin(), p.end()), prerequisites[static_cast<size_t>(m)]) << m;
  }
  for (const Case& c : cases) {
    std::array<bool, kage::MISSIONS> claimed {};
    // The claimed list indexes the array directly, so its numbers must lie between 0 and MISSIONS
    // - 1. The mission asked about is not used as an index here, which leaves the range check for
    // 14 and -1 to unlocked itself.
    for (int m : c.claimed) claimed[static_cast<size_t>(m)] = true;
    EXPECT_EQ(kage::unlocked(c.mission, claimed), c.open) << "mission " << c.mission;
  }
}

// Builds a state in which Kage 0 is followed and nothing is claimed yet; only the owned essences
// differ between callers. Essence 2 has an empty id on purpose: the claim rule and the spent list
// both have to treat it as an essence that does not exist.
kage::State stateWith(std::array<int64_t, kage::ESSENCES> owned) {
  kage::State s;
  s.kage = 0;
  s.essences = { "material_1", "material_2", "", "material_4", "material_5" };
  s.owned = owned;
  kage::Kage k;
  k.missions.resize(kage::MISSIONS);
  for (auto& m : k.missions) m.reward = "gold_100";
  // Mission 0 asks for two of essence 0, so owning 2 is just enough and owning 1 is too little.
  ITEM_OF(k.missions, 0).need = { 2, 0, 0, 0, 0 };
  ITEM_OF(k.missions, 1).need = { 0, 0, 1, 0, 0 };  // an essence the event does not name
  // Mission 2 has an empty reward, which alone must stop its claim.
  ITEM_OF(k.missions, 2).reward = "";
  s.kages = { k };
  return s;
}

// Each refused row breaks one condition and meets the others, so a failure points at the condition
// that was lost. Mission 1, for example, is unlocked by the claim of 0 and nine of essence 2 are
// owned, yet it is refused because that essence has no id.
TEST(KageRules, TheClaimRule) {
  struct Case {
    const char* what;
    std::array<int64_t, kage::ESSENCES> owned;
    std::vector<int> claimed;
    int mission;
    bool claimable;
  } cases[] = {
    { "enough essence", { 2, 0, 0, 0, 0 }, {}, 0, true },
    { "too little", { 1, 0, 0, 0, 0 }, {}, 0, false },
    { "none selected", { 9, 9, 9, 9, 9 }, {}, -1, false },
    { "already claimed", { 9, 9, 9, 9, 9 }, { 0 }, 0, false },
    { "still locked", { 9, 9, 9, 9, 9 }, {}, 3, false },
    { "a need of an essence without id", { 9, 9, 9, 9, 9 }, { 0 }, 1, false },
    { "no reward", { 9, 9, 9, 9, 9 }, { 0 }, 2, false },
  };
  for (const Case& c : cases) {
    kage::State s = stateWith(c.owned);
    for (int m : c.claimed) s.claimed[static_cast<size_t>(m)] = true;
    EXPECT_EQ(kage::claimable(s, c.mission), c.claimable) << c.what;
  }
  kage::State none = stateWith({ 9, 9, 9, 9, 9 });
  // With Kage 0 followed this state could claim mission 0, as it owns 9 and needs 2; the -1 for no
  // Kage is the one thing that turns the answer to false.
  none.kage = -1;
  EXPECT_FALSE(kage::claimable(none, 0)) << "no Kage followed";
}

// What was spent is the drop from before to after for each essence that has an id, listed in the
// order of the essences. In the third case essence 0 rises from 1 to 3 and is left out, while
// essence 3 falls from 4 to 1 and gives material_4 with 3.
TEST(KageRules, TheEssencesSpentBetweenTwoStates) {
  struct Case {
    std::array<int64_t, kage::ESSENCES> before, after;
    std::vector<std::pair<std::string, int32_t>> spent;
  } cases[] = {
    { { 0, 0, 7, 0, 0 }, { 0, 0, 2, 0, 0 }, {} },  // essence 2 has no id
    { { 0, 7, 0, 0, 0 }, { 0, 2, 0, 0, 0 }, { { "material_2", 5 } } },
    { { 1, 2, 0, 4, 5 }, { 3, 2, 0, 1, 5 }, { { "material_4", 3 } } },  // a rise takes nothing
    { { 9, 9, 9, 9, 9 }, { 8, 9, 9, 9, 0 }, { { "material_1", 1 }, { "material_5", 9 } } },
  };
  for (const Case& c : cases) { EXPECT_EQ(kage::spentEssences(stateWith(c.before), stateWith(c.after)), c.spent); }
}

// Runs the real screens against the local server. The shell holds the screen now open in
// extClassLoaded, and open and current both read it from there, so a test follows a hand-over from
// one screen to the next without keeping its own record.
class KageTest : public DailyScreensTest {
 protected:
  void SetUp() override {
    DailyScreensTest::SetUp();
    // A fatal failure in the base's set-up returns only from that function; without this check the
    // sign-in would run on a half-built fixture.
    if (HasFatalFailure()) return;
    signInAs("hikari", "shadowpath", HIKARI);
    // The flag is static and outlives a test, so it is cleared here to keep one test from changing
    // how the next one's menu opens.
    KageMenu::stayOnTree = false;
  }
  // Loads a screen by name and waits until it is there and its loading cover has gone. It returns
  // null when the loaded screen is of another type, so callers assert the result before they use
  // it.
  template <class T>
  std::shared_ptr<T> open(std::string_view name) {
    // Cleared first, or the wait below would end at once on the screen that was open before.
    shell->extClassLoaded = nullptr;
    shell->loadExternalSwfPanel(std::string(name), std::string(name));
    EXPECT_TRUE(until([&] { return shell->extClassLoaded != nullptr; })) << name << "'s movie never came";
    // The static cast checks nothing at run time, so whatever the shell keeps here must be a
    // Destroyable; the dynamic cast then decides whether it is the expected screen.
    auto screen = std::dynamic_pointer_cast<T>(std::static_pointer_cast<Destroyable>(shell->extClassLoaded));
    if (screen) {
      EXPECT_TRUE(until([&] { return !overlayUp(); }));
    }
    return screen;
  }
  // Reads the open screen without loading or waiting. It gives null while no screen is there or
  // while another type is open, which makes it fit for polling inside until during a hand-over.
  template <class T>
  std::shared_ptr<T> current() {
    return shell->extClassLoaded
               ? std::dynamic_pointer_cast<T>(std::static_pointer_cast<Destroyable>(shell->extClassLoaded))
               : nullptr;
  }
  static platform::display::DisplayObjectPtr at(const platform::display::DisplayObjectPtr& from,
                                                std::string_view dotted) {
    return path(from, dotted);
  }
  // A button counts as live when it exists and carries no filter; the screens mark a disabled
  // button with one. A null button counts as not live.
  static bool live(const platform::display::DisplayObjectPtr& button) { return button && button->filters().empty(); }
  // Finds the first Confirmation among the direct children of root, not deeper, and returns null
  // if there is none. Root must be a container, because the cast result is used unchecked.
  std::shared_ptr<Confirmation> question(const platform::display::DisplayObjectPtr& root) {
    auto holder = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(root);
    for (const auto& child : holder->children())
      if (auto c = std::dynamic_pointer_cast<Confirmation>(child)) return c;
    return nullptr;
  }
  // Confirms the open question and waits until the cover of the call that follows has lifted, so
  // the caller can check the outcome at once. Its assertions return only from this helper, not
  // from the test.
  void accept(const platform::display::DisplayObjectPtr& root) {
    auto q = question(root);
    ASSERT_TRUE(q);
    click(q->btn_confirm());
    ASSERT_TRUE(until([&] { return !overlayUp(); }));
  }
  int material(const std::string& id) { return Character::getMaterialAmount(id); }
};

// One pass through the whole event, where each stage needs the state left by the one before: the
// follow opens the tree, the fourteen claims complete the path, and the complete path opens the
// shop.
TEST_F(KageTest, FollowAKageClaimItsPathAndBuyTheAdvancedSkill) {
  auto menu = open<KageMenu>(KageMenu::NAME);
  ASSERT_TRUE(menu);
  const auto panel = at(menu->art(), "panel.panel");
  EXPECT_TRUE(live(at(panel, "List_1")));
  EXPECT_FALSE(live(at(panel, "List_5"))) << "a Kage that cannot be followed";
  click(at(panel, "List_1"));
  const auto plan = at(panel, "yellowplan.panel");
  ASSERT_TRUE(plan);
  EXPECT_TRUE(at(plan, "skillIcon_2")->visible());
  EXPECT_TRUE(at(plan, "ticket_1Btn")->visible());
  click(at(plan, "ticket_1Btn"));
  auto q = question(menu->art());
  ASSERT_TRUE(q);
  EXPECT_EQ(q->txt()->text(), "Follow Ember Kage?\nYou can follow only ONE Kage, and this cannot be changed.");
  accept(menu->art());
  ASSERT_TRUE(menu->state());
  // The list and its buttons count from 1 while the state counts from 0, so List_1 and ticket_1Btn
  // lead to Kage 0.
  EXPECT_EQ(menu->state()->kage, 0);
  EXPECT_EQ(menu->openedPlan(), -1);
  EXPECT_EQ(text(panel, "List_1.txt"), " (Following)");
  auto tree = menu->treePanel();
  ASSERT_TRUE(tree);
  EXPECT_EQ(text(tree, "requireTxt"), "Requirements");
  // No mission is selected yet, so there is nothing to claim; mission 1 stays dimmed until mission
  // 0 is claimed.
  EXPECT_FALSE(live(at(tree, "missionclaim")));
  EXPECT_FALSE(live(at(tree, "mission_1")));

  // The fourteen missions in the tree's order; each claim spends its essences.
  const int before = material("material_1");
  for (int m = 0; m < kage::MISSIONS; ++m) {
    SCOPED_TRACE(m);
    auto shown = current<KageMenu>();
    ASSERT_TRUE(shown);
    tree = shown->treePanel();
    // This also proves that the claims of the earlier passes opened mission m. The click only
    // selects it; the claim button comes alive if the claim rule allows the selected mission.
    ASSERT_TRUE(live(at(tree, "mission_" + std::to_string(m))));
    click(at(tree, "mission_" + std::to_string(m)));
    ASSERT_TRUE(live(at(tree, "missionclaim")));
    click(at(tree, "missionclaim"));
    ASSERT_TRUE(until([&] { return !overlayUp(); }));
    // The last mission is left out because closing its reward popup starts the hand-over, which is
    // checked step by step after the loop.
    if (m < kage::MISSIONS - 1) {
      EXPECT_TRUE(shown->state()->claimed[static_cast<size_t>(m)]);
      EXPECT_FALSE(at(tree, "mission_" + std::to_string(m))->visible());
      EXPECT_TRUE(at(tree, "skill_" + std::to_string(m) + ".tickMC")->visible());
      EXPECT_TRUE(closeRewardIn(*shell->loader())) << "each claim's reward popup, closed before the next";
    }
  }
  // The needs of all fourteen missions for material_1 add up to 13 in the fixture, so 27 of the 40
  // owned remain.
  EXPECT_EQ(material("material_1"), before - 13) << "the essences the claims took";
  // The last claim's reward popup first; the hand-over follows its close.
  EXPECT_FALSE(menu->destroyed());
  std::shared_ptr<GetReward> last;
  for (const auto& child : shell->loader()->children())
    if (auto popup = std::dynamic_pointer_cast<GetReward>(child)) last = popup;
  ASSERT_TRUE(last);
  click(last->btn_confirm());
  EXPECT_TRUE(menu->destroyed()) << "a complete path hands over";
  auto package = [&] {
    std::shared_ptr<KageSkillPackage> p;
    // The assignment inside the condition keeps the screen found last. The wait asks for three
    // things, since the screen object exists before its cover lifts and its state arrives.
    until([&] { return (p = current<KageSkillPackage>()) && !overlayUp() && p->state(); });
    return p;
  }();
  ASSERT_TRUE(package);
  const auto shop = package->panel();
  EXPECT_TRUE(live(at(shop, "skill1.buyBtn_free")));
  EXPECT_FALSE(live(at(shop, "skill1.buyBtn_emb")));
  EXPECT_TRUE(at(shop, "discount")->visible());
  EXPECT_TRUE(at(shop, "e1")->visible());
  EXPECT_FALSE(at(shop, "l1")->visible());
  // A fault on the purchase lifts the cover, says so and buys nothing.
  hostile(Value::array({ rule("KageEvent.buyAdvanced", "fault") }));
  click(at(shop, "skill1.buyBtn_free"));
  accept(package->art());
  EXPECT_EQ(LAST_OF(shell->messages), KageMenu::FAULT);
  EXPECT_FALSE(package->state()->owns_advanced);
  EXPECT_TRUE(at(shop, "skill1")->visible());
  // An empty rule list takes the fault away, so the same click now reaches the local server.
  hostile(Value::array());
  click(at(shop, "skill1.buyBtn_free"));
  q = question(package->art());
  ASSERT_TRUE(q);
  EXPECT_EQ(q->txt()->text(),
            "Buy " + text(shop, "skill_info_1.skillName") + " for 500 tokens and 5 of each Kage Essence?");
  accept(package->art());
  EXPECT_TRUE(package->state()->owns_advanced);
  EXPECT_TRUE(at(shop, "tick1")->visible());
  EXPECT_FALSE(at(shop, "skill1")->visible());
  // 900 and the missions' 110 tokens, less the free price: the reply's balance.
  EXPECT_EQ(Character::account_tokens.get(), 900 + 110 - 500);
  EXPECT_GT(Character::hasSkill("skill_4001"), 0);
  EXPECT_TRUE(closeRewardIn(*shell->loader())) << "the skill's reward popup";

  click(at(shop, "MaterialsMarket"));
  EXPECT_TRUE(package->destroyed());
  std::shared_ptr<KageMenu> again;
  ASSERT_TRUE(until([&] { return (again = current<KageMenu>()) && !overlayUp() && again->state(); }));
  EXPECT_TRUE(again->treePanel()) << "the tree of a complete path";
  // The flag is false again by the time the tree shows, so the way back leaves nothing set for a
  // later opening.
  EXPECT_FALSE(KageMenu::stayOnTree);
}

// The blocks build on each other: after each failed call the same action is repeated with success
// where the next block needs its result, so their order matters.
TEST_F(KageTest, AFaultOnEachCallLiftsTheCoverAndSaysSo) {
  // The opening: the screen closes.
  hostile(Value::array({ rule("KageEvent.getData", "fault") }));
  // Emptied so that a size of one can only mean the message of this opening. The open helper is
  // not used because it waits for a screen, and this opening is expected to end in a message.
  shell->messages.clear();
  shell->extClassLoaded = nullptr;
  shell->loadExternalSwfPanel("KageMenu", "KageMenu");
  ASSERT_TRUE(until([&] { return shell->messages.size() == 1u; }));
  EXPECT_EQ(shell->messages.back(), KageMenu::FAULT);
  EXPECT_FALSE(overlayUp());
  // The follow: the plan stays open.
  auto menu = open<KageMenu>(KageMenu::NAME);
  ASSERT_TRUE(menu);
  const auto panel = at(menu->art(), "panel.panel");
  click(at(panel, "List_2"));
  click(at(panel, "raikplan.panel.ticket_2Btn"));
  hostile(Value::array({ rule("KageEvent.selectKage", "fault") }));
  accept(menu->art());
  EXPECT_EQ(shell->messages.back(), KageMenu::FAULT);
  // The second Kage's plan has index 1 and is still open, while the state's kage is still -1. That
  // is why its ticket can be clicked again below without choosing the Kage anew.
  EXPECT_EQ(menu->openedPlan(), 1);
  EXPECT_EQ(menu->state()->kage, -1);
  // The claim: the tree stays as it was.
  hostile(Value::array());
  click(at(panel, "raikplan.panel.ticket_2Btn"));
  accept(menu->art());
  ASSERT_EQ(menu->state()->kage, 1);
  auto tree = menu->treePanel();
  click(at(tree, "mission_0"));
  hostile(Value::array({ rule("KageEvent.claimMission", "fault") }));
  click(at(tree, "missionclaim"));
  ASSERT_TRUE(until([&] { return !overlayUp(); }));
  EXPECT_EQ(shell->messages.back(), KageMenu::FAULT);
  EXPECT_FALSE(ITEM_OF(menu->state()->claimed, 0));
  // The selection survives the fault too, so the next click on the claim button needs no new
  // choice of mission.
  EXPECT_TRUE(live(at(tree, "missionclaim")));
  // A refusal: its text, nothing changed.
  hostile(Value::array({ rule("KageEvent.claimMission", "reply", { { "status", 2 }, { "result", "Not today." } }) }));
  click(at(tree, "missionclaim"));
  ASSERT_TRUE(until([&] { return !overlayUp(); }));
  EXPECT_EQ(shell->messages.back(), "Not today.");
  EXPECT_FALSE(ITEM_OF(menu->state()->claimed, 0));
}

// The free button needs price index 0 and the emblem button price index 1. Both also need the base
// skill to be owned, but only if the shop names one: the last case has no base and still offers
// the emblem price. At index 2 neither is offered. The banner follows the index alone, as the
// fourth case shows it over a dead button.
TEST_F(KageTest, TheApprenticeshipScreenOffersWhatThePriceIndexAllows) {
  struct Case {
    int priceIndex;
    bool ownsBase;
    std::string base;
    bool free, emblem, banner;
  } cases[] = {
    { 0, true, "skill_4000", true, false, true },   { 1, true, "skill_4000", false, true, false },
    { 2, true, "skill_4000", false, false, false }, { 0, false, "skill_4000", false, false, true },
    { 1, false, "", false, true, false },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.priceIndex);
    Value kages = Value::array();
    // Five equal entries, so that the followed index 2 finds its shop and the outcome depends on
    // the case's fields only.
    for (int i = 0; i < 5; ++i)
      kages.push_back({ { "name", "K" },
                        { "enabled", true },
                        { "shop",
                          { { "base", c.base },
                            { "advanced", "skill_4001" },
                            { "price", Value::array({ 500, 800 }) },
                            { "essences", 0 } } } });
    Value state = { { "status", 1 },
                    { "kage", 2 },
                    { "completed", true },
                    { "kages", kages },
                    { "essences", Value::array({ "material_1", "", "", "", "" }) },
                    { "owned", Value::array({ 4, 0, 0, 0, 0 }) },
                    { "tokens", 900 },
                    { "owns_base", c.ownsBase },
                    { "owns_advanced", false },
                    { "price_index", c.priceIndex } };
    hostile(Value::array({ rule("KageEvent.getData", "reply", state) }));
    auto package = open<KageSkillPackage>(KageSkillPackage::NAME);
    ASSERT_TRUE(package);
    const auto shop = package->panel();
    EXPECT_EQ(live(at(shop, "skill1.buyBtn_free")), c.free);
    EXPECT_EQ(live(at(shop, "skill1.buyBtn_emb")), c.emblem);
    EXPECT_EQ(at(shop, "discount")->visible(), c.banner);
    EXPECT_EQ(at(shop, "skill1.getEmblemBtn")->visible(), c.priceIndex == 0);
    EXPECT_EQ(at(shop, "skill_info_0")->visible(), !c.base.empty());
    EXPECT_FALSE(at(shop, "aand")->visible()) << "no essences asked";
    EXPECT_TRUE(at(shop, "f1")->visible());
    if (c.emblem) {
      click(at(shop, "skill1.buyBtn_emb"));
      auto q = question(package->art());
      ASSERT_TRUE(q);
      // The price index picks the price, so index 1 gives 800 and not 500. Ending right after the
      // tokens shows that a shop asking 0 essences adds no essence part to the question.
      EXPECT_TRUE(q->txt()->text().ends_with(" for 800 tokens?")) << q->txt()->text();
    }
    package->destroy();
  }
}

}  // namespace
}  // namespace dw::test
