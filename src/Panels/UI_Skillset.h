#pragma once
// The skill set screen: the owned skills tab by tab (the character's elements, taijutsu, genjutsu and six special
// categories), twelve rows a page with a name or description search; the equipped set of at most eight skills in
// slots that swap and clear; up to four presets kept by the server and bought with tokens; a detail card of the
// chosen skill; the drawn auto-battle button. The set is sent when the screen closes (into the chosen preset, or
// as the plain equipped set) and a screen with an empty set does not close: battles need a set.
//
// Icons: each row and slot shows its skill's icon, from the snapshot cache (SkillIconCache) or from the skill's
// movie on the screen's own queue of 6 connections. A movie that cannot be had drops the skill from this screen's
// lists (the page closes up). Every drawing of the rows and of the slots has its own number; an icon that arrives
// for a drawing that has since been replaced fills nothing.
//
// Art: "Panels.UI_Skillset" (fixtures/art/Skills.cpp); its parts table is at the top of UI_Skillset.cpp.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/MovieClip.h"
#include "platform/display/DisplayObject.h"
#include "platform/loader/AssetLoader.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class UI_Skillset : public Screen {
 public:
  static constexpr std::string_view NAME = "Panels.UI_Skillset";
  static constexpr int ROWS = 12, SLOTS = 8, PRESETS = 4, TABS = 11, CATEGORIES = 13;
  static constexpr int ICON_CONNECTIONS = 6;
  static constexpr int PRESET_PRICE_FREE = 600, PRESET_PRICE_PREMIUM = 200;
  static constexpr double AUTO_BUTTON_Y = 708, AUTO_BUTTON_X = 1634, AUTO_BUTTON_X_ALONE = 1686;
  static constexpr std::string_view HELP_TEXT =
      "Select a preset, then edit its skills. Your changes are saved to that preset automatically when you switch "
      "preset or close this panel.";
  static constexpr std::string_view EMPTY_SET = "Equipped skill cannot empty";
  // The names of the 13 categories, in the order of their lists.
  static constexpr std::array<std::string_view, CATEGORIES> CATEGORY_NAMES = {
    "wind", "fire", "thunder", "earth", "water", "taijutsu", "genjutsu",
    "clan", "shadowwar", "package", "leaderboard", "spending", "crew",
  };

  struct Preset {
    platform::Value id;
    std::string skills;
  };

  explicit UI_Skillset(main& shell, const platform::Value& argument = nullptr);
  ~UI_Skillset() override;

  // --- what the player does -----------------------------------------------------------------------------------
  void changeCategory(int tab);
  void equipSkill(int row);
  void showSkillDetail(int row);
  void selectSwitchingSkill(int slot);
  void removeEquippedSkill(int slot);
  void removeAllEquippedSkill();
  void searchItem();
  void onSearchClear();
  void handleSearchFilter();
  void changePage(bool next);
  void goToPage();
  void changePreset(int button);
  void savePreset();
  void buyConfirmation();
  void closePanel();
  void showHelp();
  void openAutoBattle();
  void openExternalPanel();

  // --- replies ------------------------------------------------------------------------------------------------
  void getSkillSetsResponse(const platform::Value& reply);

  // The price of one more preset in tokens: 0 for the first, then 200 with a premium account, else 600.
  int presetPrice() const;
  // The preset being edited differs from its stored list.
  bool presetDirty() const;
  // The category list of a name ("wind" ... "crew"), empty for any other.
  const std::vector<std::string>& categoryList(std::string_view name) const;

  // --- state, for tests and the script player ------------------------------------------------------------------
  const std::vector<std::string>& equippedSkill() const { return m_equipped; }
  const std::vector<std::string>& selectedCategory() const { return m_selected; }
  const std::vector<Preset>& skillPreset() const { return m_presets; }
  const std::optional<std::string>& currentElement() const { return m_currentElement; }
  const std::optional<std::string>& selectedSkill() const { return m_selectedSkill; }
  int currentPage() const { return m_currentPage; }
  int totalPage() const { return m_totalPage; }
  int selectedPreset() const { return m_selectedPreset; }
  bool presetChosen() const { return m_presetChosen; }
  bool isLoading() const { return m_isLoading; }
  bool isDescription() const { return m_isDescription; }
  const std::shared_ptr<platform::display::Sprite>& autoButton() const { return m_autoButton; }
  // The skill a row shows ("" for an empty row), and the tooltip text a row or slot keeps.
  std::string rowSkill(int row) const;
  std::string slotSkill(int slot) const;
  std::shared_ptr<platform::display::MovieClip> row(int index) const;
  std::shared_ptr<platform::display::MovieClip> slot(int index) const;
  std::shared_ptr<platform::display::MovieClip> tab(int index) const;
  // The text shown for a row (kept from the first hover on), "" before.
  std::string rowTooltip(int row) const;

  // The tooltip text of a skill row, in simple markup.
  static std::string skillTooltip(std::string_view id);

 private:
  enum class Drawing { Rows, Slots };
  void setOwnedSkillsArray();
  void setElementCategory();
  void wireButtons();
  void addAutoButton();
  void placeAutoButton();
  void initUI();

  void setDefaultArray();
  void recountPages();
  void updatePageNumber();
  void resetRecursiveProperty();
  void resetIconHolder();
  void loadSwf();
  void fillIcon(int row, const platform::display::DisplayObjectPtr& icon);
  void finishIcon();
  void removeUnavailableSkill(const std::string& id);
  void dropQueued(Drawing which);
  void queueIcon(Drawing which, int32_t drawing, int index, const std::string& id);
  void iconArrived(const platform::LoaderEvent& event);
  void iconFailed(const platform::LoaderEvent& event);

  void resetEquippedIconHolder();
  void loadEquippedSkills();
  void fillEquipIcon(int slot, const platform::display::DisplayObjectPtr& icon);
  void redrawSetAndRows();

  void resetAllElementsTab();
  void resetSkillDetail();
  // Hover look of a tab, row or slot; with a tooltip text, the shared tooltip shows it (over) or hides (out).
  void hover(const platform::display::DisplayObjectPtr& target, bool over,
             const std::optional<std::string>& tooltip = std::nullopt);

  void setPresets(const platform::Value& list);
  void showPresetButtons();
  void switchToPreset(int button);
  void savePresetThen(int button);
  void createPreset(int price);
  void equipResponse(const platform::Value& reply);
  std::string joined() const;
  std::function<void(const platform::Value&)> overlayOff();
  bool presetSelected() const;

  void teardown() override;

  std::array<std::vector<std::string>, CATEGORIES> m_lists;
  std::vector<std::string> m_selected;
  std::optional<std::string> m_currentElement;
  int m_currentPage { 1 }, m_totalPage { 1 };
  int m_skillIndex { 0 }, m_skillLoading { 0 }, m_skillCount { 0 };
  int m_pendingIcons { 0 };
  bool m_iconsPageDirty { false };
  bool m_isLoading { false };
  std::vector<std::string> m_equipped;
  int m_equippedCount { 0 };
  std::vector<int> m_switchPicks;
  std::vector<Preset> m_presets;
  int m_selectedPreset { 1 };
  bool m_presetChosen { false };
  std::optional<std::string> m_selectedSkill;
  bool m_isDescription { false };

  // Per row and slot: the skill shown and the tooltip text once built.
  std::array<std::string, ROWS> m_rowSkills;
  std::array<std::string, ROWS> m_rowTips;
  std::array<std::string, SLOTS> m_slotSkills;
  std::array<std::string, SLOTS> m_slotTips;
  // The number of the current drawing of the rows and of the slots.
  int32_t m_rowDrawing { 0 }, m_slotDrawing { 0 };

  std::shared_ptr<platform::LoaderQueue> m_queue;
  std::shared_ptr<platform::display::Sprite> m_autoButton;
  std::weak_ptr<platform::display::DisplayObject> m_confirmation;
};

}  // namespace dw
