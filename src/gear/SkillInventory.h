#pragma once
// The preset skill page: the skills of the Shadow War defender preset under edit, chosen from the skills the
// character owns. The preset wardrobe builds it on the preset screen's page clip `SkillInventory`
// (LoadoutPages::make("SkillInventory", shell, skillMC, wardrobe); art fixtures/art/SkillPages.cpp, inside the
// preset screen's movie); the clip stays where it is and the page hides it when it closes. It reads the preset's
// skills from PresetData.preset_skill and writes its equipped list back there when it closes; it sends nothing.
//
// The page: tabs of the character's elements, taijutsu and genjutsu; twelve cells a page with a name or description
// search and a go-to-page field; eight equip slots that swap and clear; a detail card with the preview of the
// skill's animation played in the character's own outfit (PreviewManager); the skill reset screen ("ResetSkill");
// and the "Defense Setup" button it draws, which opens the auto-battle setup ("AutoBattlePanel") for the preset
// with a request in Character::defense_setup_request and DefenseSetupRequest's two calls back.
//
// Icons come from the skills' movies on the page's own queue (SkillIconQueue): a page or set drawn since never gets
// an icon asked for before it; a listed skill whose movie cannot be had leaves every list of the page; a slot whose
// movie cannot be had stays empty while the later ones fill, its skill kept in the list.
//
// Parts (on the page clip): `item_0`..`item_11` (frames 1 normal, 2 hover, 3 selected; iconMC.iconHolder,
// txt_name, txt_level, btn_equip_skill, txt_equipped), `skill_0`..`skill_7` (iconHolder), `btn_close_slot0`..7,
// `element_mc0`..`element_mc2` (frame n element n, child `element` of three frames), `element_mc3` (taijutsu) and
// `element_mc4` (genjutsu), `txt_page`, `btn_prev`, `btn_next`, `txt_goToPage`, `btn_to_page`, `txt_search`,
// `btn_search`, `btn_clearSearch`, `btn_filter` (filter_on, filter_off), `btn_clear`, `btn_ResetSkill`,
// `skillInfoMC` (iconMC.iconHolder, iconType, txt_name, txt_level, txt_cp, txt_dmg, txt_cd, txt_description),
// `btn_preview`, `preview` (skillMc, exitBtn, replayBtn), `btn_close`.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/SkillList.h"
#include "components/SkillPreviewPane.h"
#include "gear/LoadoutPages.h"
#include "platform/display/MovieClip.h"
#include "platform/value/Value.h"
#include "shell/main.h"

namespace dw {

class PreviewManager;

class SkillInventory : public LoadoutPlace, public SkillList {
 public:
  static constexpr std::string_view NAME = "SkillInventory";
  static constexpr std::string_view ART = "ArenaPreset#SkillInventory";
  static constexpr int CELLS = 12, SLOTS = 8, TYPES = 7, TABS = 5, ICON_CONNECTIONS = 12;
  static constexpr std::string_view EMPTY_SET = "Equipped skill cannot empty";
  static constexpr std::string_view DEFENSE_LABEL = "Defense Setup";
  static constexpr std::string_view PREVIEW_UNAVAILABLE = SkillPreviewPane::UNAVAILABLE;
  // The words of the type lists 1 to 7.
  static constexpr std::array<std::string_view, TYPES> TYPE_WORDS = { "wind",  "fire",     "thunder", "earth",
                                                                      "water", "taijutsu", "genjutsu" };

  SkillInventory(main& shell, const std::shared_ptr<platform::display::MovieClip>& page,
                 const std::shared_ptr<platform::display::DisplayObject>& opener);
  ~SkillInventory() override;

  // --- what the player does (the list's own in SkillList) ---------------------------------------------------
  void changeCategory(int tab);
  void openExternalPanel();
  void closePanel();
  // The preview of the detail's skill.
  void loadSkillAndPreview();
  void handleReplay();
  void closePreview();
  // The defence setup of the preset.
  void openDefenseSetup();
  static void onDefenseSetupSaved(const platform::Value& setup);
  void onDefenseSetupClosed();
  // The preset of the last fetch under edit, or null.
  static platform::Value* editedPreset();

  // --- state, for tests and the script player ------------------------------------------------------------------
  const std::vector<std::string>& typeList(int type) const;
  const std::optional<std::string>& currentElement() const { return m_currentElement; }
  const std::shared_ptr<platform::display::Sprite>& defenseButton() const { return m_defenseButton; }
  const std::shared_ptr<platform::display::MovieClip>& previewClip() const { return m_preview->clip(); }
  const std::shared_ptr<PreviewManager>& previewPlayer() const { return m_preview->player(); }
  bool holdsShellRecord() const { return m_defenseExtContent != nullptr; }

 private:
  void setOwnedSkillsArray();
  void setElementCategory();
  void initButton();
  void initUI();
  void addDefenseSetupButton();

  std::vector<std::string> wholeList() const override;
  void removeUnavailableSkill(const std::string& id) override;
  void detailChanged() override;
  void resetAllElementsTab();

  void resetPreviewHolder();
  void teardown() override;

  std::array<std::vector<std::string>, TYPES> m_lists;
  std::optional<std::string> m_currentElement;
  bool m_open { true };

  std::shared_ptr<platform::display::Sprite> m_defenseButton;
  platform::display::DisplayObjectPtr m_defenseExtContent;
  std::shared_ptr<void> m_defenseExtClass;

  std::unique_ptr<SkillPreviewPane> m_preview;
};

}  // namespace dw
