#pragma once
// The sage-mode profile, the external screen "SenjutsuProfile" (art swfpanels/SenjutsuProfile,
// fixtures/art/Senjutsu.cpp). Two views, by the opening type:
// - "equip" (the default, and what the HUD's button opens): the owned sage-mode skills as cards of 8 a page on two
//   tabs (the character's own mode and "Other") and up to 8 equip slots; the close button saves the equipped list
//   ("SenjutsuService.equipSkill") and closes only once the server has it.
// - any other type ("upgrade", from the sage-mode scroll menus): the ten-skill tree of the character's mode, learned
//   and raised with senjutsu points (SS), the SS packages bought for tokens, SS training and the reset.
// A character without a sage mode always gets the equip view.
//
// What a caller may rely on:
// - syncSkillsFromReply(reply) rewrites Character::character_senjutsu_skills from a reply's complete `data` list and
//   redraws the HUD's status frame; a reply that failed or has no list changes nothing. refreshHud() only redraws.
// - An upgrade or an SS purchase that is confirmed sends one call; further presses of "Yes" wait for its reply.
// - A remoting fault takes the loading overlay away, says so and changes nothing.
// - destroy() shows the village and the HUD again and takes the movie out of the screen host, also when a scroll
//   menu, not the shell, placed it there (openFromMenu: the screen is then the movie's holder in the host).
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/Pager.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class ToolTip;

class SenjutsuProfile : public Screen {
 public:
  static constexpr std::string_view NAME = "SenjutsuProfile";
  static constexpr int PAGE_SIZE = 8, EQUIP_SLOTS = 8, TREE_SIZE = 10, MAX_LEVEL = 10, PREREQUISITE_LEVEL = 5;
  static constexpr int FIRST_SLOT_LEVEL = 80;
  static constexpr double TOOLTIP_WIDTH = 350;
  static constexpr std::array<std::string_view, 5> EXTRA_TABS = { "Monkey", "Shark", "Wood", "Kyubi", "Fire" };
  static constexpr std::string_view NOT_AVAILABLE = "This Sage Mode's skills are not available yet.";
  static constexpr std::string_view NO_PACKAGE = "Select a package before convert";

  struct Package {
    int ss, tokens;
  };
  static constexpr std::array<Package, 4> sageScrollShop = { { { 10, 20 }, { 55, 100 }, { 120, 200 }, { 250, 400 } } };

  // One entry of the server's sage-mode skill list.
  struct Entry {
    std::string id;
    int level { 0 };
    std::string type;  // the sage mode, or "other"
  };
  // Where an upgrade goes and what it costs.
  struct Target {
    int level { 0 };
    int price { 0 };
    bool operator==(const Target&) const = default;
  };

  SenjutsuProfile(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie,
                  std::string openType = "equip");
  ~SenjutsuProfile() override;

  // The screen's movie, below the content root.
  static constexpr std::string_view MOVIE_ADDRESS = "swfpanels/SenjutsuProfile.dwm";
  // Loads the movie and opens the screen in the opening type inside the screen host.
  static void openFromMenu(main& shell, std::string openType);
  // Opens the screen on its loaded movie in the opening type inside the screen host (the scroll menus' way).
  static void openWithMovie(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie,
                            std::string openType);

  static void syncSkillsFromReply(const platform::Value& reply);
  static void refreshHud();

  // The number of skills the level lets the character equip: 0 below level 80, then int((L - 60) / 10) + 4.
  static int checkEquipableSlot(int level);
  // The first equip slot that the level shows disabled (slots from it up to 7 are "disable").
  static int firstDisabledSlot(int level) { return (level - 60) / 10 + 4; }
  // From the current level: one level, or with max as many as the balance pays (the single level when none fits).
  static Target upgradeTarget(int current, int balance, bool max);
  static bool hasSageMode();

  // --- state, for the tests and scripts ---------------------------------------------------------------------------
  const std::string& openType() const { return m_openType; }
  const std::vector<Entry>& senjutsuSkills() const { return m_senjutsuSkills; }
  const std::vector<Entry>& senjutsuOther() const { return m_senjutsuOther; }
  const std::vector<std::string>& equipped() const { return m_equipped; }
  int equipLimit() const { return m_equipLimit; }
  int currentPage() const { return m_pager.page(); }
  int totalPage() const { return m_pager.pages(); }
  const std::string& upgradeSkillId() const { return m_upgradeSkillId; }
  Target pendingUpgrade() const { return { m_upgradeSkillLevel, m_upgradePrice }; }
  bool isMax() const { return m_isMax; }
  std::optional<int> selectedBuySS() const { return m_selectedBuySS; }
  // The outer panel ("panelMC" of the movie) and, in the upgrade view, the inner one.
  std::shared_ptr<platform::display::MovieClip> outer() const;
  std::shared_ptr<platform::display::MovieClip> inner() const;

 protected:
  void teardown() override;

 private:
  struct Tip {
    bool learned { false };
    std::string name, description;
    std::string level, damage, sp, cooldown;
  };
  struct TreeSlot {
    std::string skillId, key;
    int level { 0 };
    bool upgradable { false }, full { false };
  };

  std::shared_ptr<platform::display::MovieClip> clipAt(std::string_view path) const;
  void stopAt(std::string_view path, std::string_view label) const;
  void button(std::string_view path, std::function<void()> onClick, std::string_view label = "");
  void hover(std::string_view path, std::function<void()> onOver);

  // Loading and the view.
  void getSenjutsuFromAmf();
  void onSkills(const Reply& reply);
  void getBasicData();
  std::optional<Entry> getCurrentSkillInfo(std::string_view skillId, std::string_view mode) const;
  bool canLvlUP(const platform::Value& row, std::string_view mode) const;

  // The upgrade view.
  void initBasicUpgradeUI();
  void loadSkillTree();
  void showNewLevelInfo(int slot);
  void setUpgradeInfo();
  void setMaxTrue();
  // The damage, SP cost, cooldown and description of the column ("curr" or "next"); zeros without a row.
  void showFigures(std::string_view column, const platform::Value* row);
  void closeUpgradePanel();
  void showFullLevelInfo(int slot);
  void upgradeConfirmation();
  void upgradeAMF();
  void onUpgradedSenjutsu(const Reply& reply);
  void buySageScroll();
  void selectPackage(int index);
  void convertConfirmation();
  void buyPackage();
  void onPackageBought(const platform::Value& reply);
  void redrawBalances();

  // The equip view.
  void setEquipModeButton();
  void initEquipUI();
  void loadSenjutsuSkill(bool reloadIcons = true);
  void drawEquipSlots();
  int treePosition(const Entry& entry) const;
  platform::Value cardRow(const Entry& entry) const;
  void showRightInfo(int card);
  void equipSkill(int card);
  void removeEquippedSkill(int slot);
  void changePage(int step);
  void changeCategory(std::string_view tab);
  void closePanel();
  void onSenjutsuSkillEquipped(const Reply& reply);
  void leaveFor(std::function<void(main&)> open);

  void showTip(const Tip& tip);
  void hideTip();

  std::string m_openType;
  std::shared_ptr<platform::display::MovieClip> m_outer;
  std::shared_ptr<ToolTip> m_tooltip;
  std::vector<Entry> m_senjutsuSkills, m_senjutsuOther;
  const std::vector<Entry>* m_selectedCategorySkill { nullptr };
  std::string m_selectedCategoryType;
  // The cards of the tab on show; an empty tab has no pages ("1/0").
  Pager m_pager { Pager::Options { .slots = PAGE_SIZE, .emptyHasPage = false } };
  std::vector<std::string> m_equipped;
  int m_equipLimit { 0 };
  std::array<int, PAGE_SIZE> m_cardEntry {};
  std::array<TreeSlot, TREE_SIZE> m_tree {};
  std::array<Tip, TREE_SIZE> m_treeTips {};
  std::array<Tip, PAGE_SIZE> m_cardTips {};
  std::string m_upgradeSkillId, m_upgradeKey;
  int m_upgradeCurrent { 0 }, m_upgradeSkillLevel { 0 }, m_upgradePrice { 0 };
  bool m_isMax { false };
  std::optional<int> m_selectedBuySS;
  bool m_upgradeSent { false }, m_buySent { false };
  bool m_viewReady { false };
};

}  // namespace dw
