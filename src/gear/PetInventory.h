#pragma once
// The pet page of the loadout editors: the player's pets four a page with search, the selected pet's level, stats,
// figure and six skill buttons; equip (and, for a preset, unequip) of the loadout's pet, release, rename with the
// rename-badge purchase box, learning pet skills and switching single learned skills off for the loadout.
//
// Two hosts build it by class name on the preset movie's clip "PetInventory" (fixtures/art/Presets.cpp): the preset
// wardrobe (preset mode: the pet goes into PresetData and is saved with the preset; skill switches are sent at once
// with "togglePetSkill", for the pet last saved in the preset only) and the room wardrobe (room mode, a RoomPetHost:
// the pet and the switches go into the room gear, which the room wardrobe sends when it closes).
//
// Parts: `slot_0`..`slot_3` (frames 1 idle, 2 hovered, 3 selected; `nameTxt`, `levelTxt`, `iconActive`),
// `txt_page`, `btn_prev`, `btn_next`, `txt_goToPage`, `btn_to_page`, `txt_search`, `btn_search`,
// `btn_clearSearch`; the details `nameTxt`, `lvTxt`, `hpTxt`, `mpTxt`, `xpTxt`, `xpBar`, `damageTxt`,
// `criticalTxt`, `dodgeTxt`, `agilityTxt`, `pet_mc`; `skill_1`..`skill_6` (frames 1 empty, 2 not learned,
// 3 known; each with `skill_N_lvTxt`); the learn dialog `confMC`; `btn_equip`, `btn_unequip`, `btn_rename`,
// `btn_delete`, `btn_close`, `btn_preview`; the rename panel `renameMc` with its purchase box `buyItemMC`; `preview`.
// Pet movies (pets/<pet_swf>) hold `PetStaticFullBody` and the skill icons `Skill_0`..`Skill_5`.
//
// What a caller may rely on:
// - Only the movie of the pet selected last fills the figure and the skill buttons; selecting a pet clears the
//   buttons first, so no action of another pet's buttons survives a selection.
// - A closed page (and one that handed the shell back after a rename) does nothing on refreshSkillToggles().
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "components/Pager.h"
#include "gear/LoadoutPages.h"
#include "platform/display/MovieClip.h"
#include "platform/loader/AssetLoader.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace platform::movie {
class ClassSpace;
class Movie;
}  // namespace platform::movie

namespace dw {

class ToolTip;

class PetInventory : private LoadoutPlace, public Screen, public PetSkillSwitches {
 public:
  static constexpr std::string_view NAME = "PetInventory";
  static constexpr std::string_view ART = "ArenaPreset#PetInventory";
  static constexpr std::string_view PET_SERVICE = "PetService.executeService";
  static constexpr std::string_view RENAME_CALL = "PetService.renamePet";
  static constexpr std::string_view BADGE_CALL = "CharacterService.buyRenameBadge";
  static constexpr std::string_view SHADOW_WAR = "ShadowWar.executeService";
  static constexpr std::string_view RENAME_BADGE = "essential_01";
  static constexpr int PAGE_SIZE = 4;
  static constexpr int SKILLS = 6;
  static constexpr int LOADER_CONNECTIONS = 12;
  static constexpr int BADGE_PRICE = 200;
  static constexpr double FIGURE_SCALE = 1.5, RENAME_FIGURE_SCALE = 0.2;
  static constexpr double DARK = -0.5, OFF_ALPHA = 0.55;

  PetInventory(main& shell, const std::shared_ptr<platform::display::MovieClip>& clip,
               const std::shared_ptr<platform::display::DisplayObject>& host);
  ~PetInventory() override;

  // --- the list, the details, the loadout ---------------------------------------------------------------------------
  void getPets();
  void selectSlot(int slot, bool clicked);
  void changePage(bool next);
  void goToPage();
  void searchPet();
  void clearSearch();
  void equipPet();
  void unequipPet();
  void releasePet();
  void openRename();
  void renamePet();
  void openBadgeBox();
  void changeBadgeAmount(int by);
  void buyBadge();
  // Closes the page; the room wardrobe calls it when it closes with the page open.
  void onClose() { destroy(); }
  bool isOpen() const { return !destroyed() && m_holdsShell; }

  // --- the skill buttons ----------------------------------------------------------------------------------------
  enum class Action { None, Learn, Switch };
  // Repaints the switches of the selected pet (after a preset save, after a room equip).
  void refreshSkillToggles() override;
  void clickSkill(int position);
  void learnSkill(std::string_view method);
  void closeLearnDialog();
  // The tooltip text of a skill button; "" when it has no stored skill.
  std::string skillTooltipText(int position) const;
  Action skillAction(int position) const { return m_skills[static_cast<size_t>(position - 1)].action; }

  // --- state ----------------------------------------------------------------------------------------------------
  bool roomMode() const { return m_room; }
  platform::Value original_pet_array = platform::Value::array();
  platform::Value pets = platform::Value::array();
  int curr_page() const { return m_pager.page(); }
  int total_page() const { return m_pager.pages(); }
  int selectedSlot { -1 };
  int badgeAmount { 1 }, badgePrice { BADGE_PRICE }, badgeCost { 0 };
  // The selected pet's record, null for none.
  const platform::Value& selectedPet() const { return m_selected; }
  // The chosen pet id (the active mark), the switchable pet id and the off flags of the loadout, by the mode.
  int32_t chosenPetId() const;
  int32_t switchablePetId() const;
  std::string offFlags() const;
  bool selectedIsSwitchable() const;
  size_t pendingLoads() const { return m_movieKey.empty() ? 0 : 1; }

 private:
  struct SkillData {
    std::string name, level, description, cooldown;
  };
  struct SkillButton {
    Action action { Action::None };
    platform::display::DisplayObjectPtr icon;
    std::optional<SkillData> data;
  };

  std::shared_ptr<platform::display::MovieClip> slot(int index) const;
  std::shared_ptr<platform::display::MovieClip> skillButton(int position) const;
  void showPage(int keepSlot);
  void showDetails(const platform::Value& pet);
  void loadPetMovie(const std::string& kind);
  void onPetMovie(const std::string& key, bool failed);
  void setFigure(const platform::display::DisplayObjectPtr& figure);
  void callHostAfterChange();
  // The call with the session's arguments first, or inside the command's list when there is a command.
  void send(std::string_view service, platform::Value args, void (PetInventory::*onReply)(const platform::Value&),
            std::string_view command = "");
  void onPets(const platform::Value& reply);
  void onReleased(const platform::Value& reply);
  void onRenamed(const platform::Value& reply);
  void onBadgeBought(const platform::Value& reply);
  void onLearned(const platform::Value& reply);
  void onToggled(const platform::Value& reply);

  // Skill buttons (PetInventorySkills.cpp).
  void wireSkillButtons();
  void resetSkills();
  void fillSkills(const std::shared_ptr<platform::display::MovieClip>& root,
                  const std::shared_ptr<platform::movie::ClassSpace>& classes, const std::string& kind,
                  const std::string& learned, int level);
  void paintSwitch(int position, bool off);
  bool skillOff(int index) const;
  void showSkillTooltip(int position);
  void switchSkill(int position);
  void openLearnDialog(int position);

  void teardown() override;

  std::weak_ptr<platform::display::DisplayObject> m_host;
  bool m_room { false };
  bool m_holdsShell { true };
  std::shared_ptr<ToolTip> m_tooltip;
  std::shared_ptr<platform::LoaderQueue> m_queue;
  std::string m_movieKey;  // the pet movie that still counts
  uint64_t m_requests { 0 };
  platform::Value m_selected;
  platform::display::DisplayObjectPtr m_figure;
  std::string m_releasing;  // the name of the pet a release is sent for
  std::array<SkillButton, SKILLS> m_skills;
  std::string m_learnedFlags;  // the selected pet's `pet_skills` at the last fill
  int m_learnPosition { 0 };
  std::string m_learnMethod;
  platform::Value m_learnCost;
  int m_switching { 0 };
  // The list's pages; an empty list reads "1/0".
  Pager m_pager { Pager::Options { .slots = PAGE_SIZE, .emptyHasPage = false } };
};

}  // namespace dw
