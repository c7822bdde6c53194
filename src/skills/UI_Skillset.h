#pragma once
// The skill set screen: the owned skills tab by tab (the character's elements, taijutsu, genjutsu and six special
// categories), twelve rows a page with a name or description search; the equipped set of at most eight skills in
// slots that swap and clear; up to four presets kept by the server and bought with tokens; a detail card of the
// chosen skill with the played preview of its animation (SkillPreviewPane); the drawn auto-battle button. The set
// is sent when the screen closes (into the chosen preset, or as the plain equipped set) and a screen with an empty
// set does not close: battles need a set.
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

#include "components/SkillList.h"
#include "components/SkillPreviewPane.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/MovieClip.h"
#include "platform/value/Value.h"

namespace dw {

class UI_Skillset : public SkillList {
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
    "wind", "fire",      "thunder", "earth",       "water",    "taijutsu", "genjutsu",
    "clan", "shadowwar", "package", "leaderboard", "spending", "crew",
  };

  struct Preset {
    platform::Value id;
    std::string skills;
  };

  explicit UI_Skillset(main& shell, const platform::Value& argument = nullptr);
  ~UI_Skillset() override;

  // --- what the player does (the list's own in SkillList) ---------------------------------------------------
  void changeCategory(int tab);
  void changePreset(int button);
  void savePreset();
  void buyConfirmation();
  void closePanel();
  void showHelp();
  void openAutoBattle();
  void openExternalPanel();
  // The played preview of the detail card's skill.
  void loadSkillAndPreview();
  const SkillPreviewPane& preview() const { return *m_preview; }

  // --- replies ------------------------------------------------------------------------------------------------
  void getSkillSetsResponse(const platform::Value& reply);

  // The price of one more preset in tokens: 0 for the first, then 200 with a premium account, else 600.
  int presetPrice() const;
  // The preset being edited differs from its stored list.
  bool presetDirty() const;
  // The category list of a name ("wind" ... "crew"), empty for any other.
  const std::vector<std::string>& categoryList(std::string_view name) const;

  // --- state, for tests and the script player ------------------------------------------------------------------
  const std::vector<Preset>& skillPreset() const { return m_presets; }
  const std::optional<std::string>& currentElement() const { return m_currentElement; }
  int selectedPreset() const { return m_selectedPreset; }
  bool presetChosen() const { return m_presetChosen; }
  const std::shared_ptr<platform::display::Sprite>& autoButton() const { return m_autoButton; }
  // The list's cells are this screen's rows: the skill a row shows ("" for an empty row), the text shown for a row
  // (kept from the first hover on, "" before).
  std::shared_ptr<platform::display::MovieClip> row(int index) const { return cell(index); }
  std::string rowSkill(int row) const { return cellSkill(row); }
  std::string rowTooltip(int row) const { return cellTooltip(row); }
  std::shared_ptr<platform::display::MovieClip> tab(int index) const;

  // The tooltip text of a skill row, in simple markup.
  static std::string skillTooltip(std::string_view id);

 private:
  void detailChanged() override;
  void setOwnedSkillsArray();
  void setElementCategory();
  void wireButtons();
  void addAutoButton();
  void placeAutoButton();
  void initUI();

  std::vector<std::string> wholeList() const override;
  void removeUnavailableSkill(const std::string& id) override;
  std::string tooltipOf(const std::string& id) const override { return skillTooltip(id); }
  void resetAllElementsTab();

  void setPresets(const platform::Value& list);
  void showPresetButtons();
  void switchToPreset(int button);
  void savePresetThen(int button);
  void createPreset(int price);
  void equipResponse(const platform::Value& reply);
  std::string joined() const;
  bool presetSelected() const;

  void teardown() override;

  std::array<std::vector<std::string>, CATEGORIES> m_lists;
  std::optional<std::string> m_currentElement;
  std::vector<Preset> m_presets;
  int m_selectedPreset { 1 };
  bool m_presetChosen { false };

  std::shared_ptr<platform::display::Sprite> m_autoButton;
  std::unique_ptr<SkillPreviewPane> m_preview;
};

}  // namespace dw
