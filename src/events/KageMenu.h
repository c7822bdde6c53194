#pragma once
// The Path to Kage menu, the external screen "KageMenu" on the movie swfpanels/KageMenu, opened by name from the event
// catalogue: the five Kages, each Kage's plan with its skills and the follow button (one Kage is followed for good,
// "KageEvent.selectKage"), and the followed Kage's tree of fourteen missions, each claimed in the tree's order for the
// essences it needs ("KageEvent.claimMission"). A complete path hands over to the apprenticeship screen
// (KageSkillPackage), unless the menu was reopened to show its tree (stayOnTree).
//
// Every call shows the loading cover until its answer; a refused answer or a fault lifts it and says so, and changes
// nothing.
//
// Art: fixtures/art/KageMenu.cpp, the root's frame clip `panel` (stopped at REST_OUTER) holding the panel `panel`;
// a plan opens at its frame REST_PLAN, a tree at REST_TREE.
#include <memory>
#include <optional>
#include <string_view>

#include "events/KageEvent.h"
#include "events/KageScreen.h"
#include "platform/display/DisplayObject.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class KageMenu : public KageScreen {
 public:
  static constexpr std::string_view NAME = "KageMenu";
  static constexpr int REST_OUTER = 15, REST_PLAN = 16, REST_TREE = 25;
  static constexpr double MAX_SCALE = 1.4;
  static constexpr std::string_view PLANS[kage::KAGES] = { "yellowplan", "raikplan", "redplan", "blueplan",
                                                           "greenplan" };
  static constexpr std::string_view TREES[kage::KAGES] = { "yellowrealplan", "raikrealplan", "redrealplan",
                                                           "bluerealplan", "greenrealplan" };
  // Set by the event's other screens just before they reopen the menu: it then shows the tree of a complete path.
  static inline bool stayOnTree = false;

  KageMenu(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);

  // What the player can do.
  void openPlan(int kage);
  void closePlan();
  void askFollow();
  void select(int mission);
  void claim();
  void battle();
  void close();

  int openedPlan() const { return m_openPlan; }
  int selected() const { return m_selected; }
  platform::display::DisplayObjectPtr popup(std::string_view name) const;
  platform::display::DisplayObjectPtr treePanel() const;

 private:
  void getData();
  void onData(const Reply& reply);
  void drawMenu();
  void follow();
  void onFollow(const Reply& reply);
  void showTree();
  void drawTree();
  void drawRequirements();
  void onClaim(const Reply& reply);
  void handOver();
  void teardown() override;

  platform::display::DisplayObjectPtr m_outer, m_panel;
  int m_openPlan { -1 };
  int m_selected { -1 };
};

}  // namespace dw
