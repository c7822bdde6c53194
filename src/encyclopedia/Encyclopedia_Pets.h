#pragma once
// The encyclopedia's pet browser ("Panels.Encyclopedia_Pets", art of the same name): the pets the game data's
// "encyclopedia" setting lists (`pets`, in its order), in the browser frame (EncyclopediaBrowser.h), from the movies
// of the folder "pets". A pet's movie must hold its `icon`, its still body `PetStaticFullBody` (another clip than the
// icon), its animated body under its id and one `Skill_<i>` per attack of its record; a pet whose movie fails or
// lacks any of these leaves the browser's own list (its full list too while no search is shown: the setting itself
// keeps it), and the next pet takes its cell. The detail pane shows the still body and up to six skill icons, each
// with its tooltip; the preview replays up to six "attack_" labels, each with the attack's name as a toast.
//
// Parts beyond the frame's:
//   panelMC.pet_name                 text    the selected pet's name
//   panelMC.pet_mc                   holder  its still body
//   panelMC.skill_0 .. skill_5       clip    skill slots: frame 1 empty, 3 showing a skill; `iconHolder`
//   panelMC.priceMC, panelMC.btn_buy object  hidden at every reset of the detail pane (the browser sells nothing)
//   preview.petMc                    holder  the preview's clip; the preview has `attack_01` .. `attack_06`
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "encyclopedia/EncyclopediaBrowser.h"

namespace dw {

class Encyclopedia_Pets : public EncyclopediaBrowser {
 public:
  static constexpr std::string_view NAME = "Panels.Encyclopedia_Pets";
  static constexpr int SKILL_SLOTS = 6;
  static constexpr int PET_ATTACK_BUTTONS = 6;
  static constexpr std::string_view NO_PREVIEW = "Preview is not available for this pet.";
  static constexpr std::string_view COOLDOWN_COLOR = "#ffcc00";

  Encyclopedia_Pets(main& shell, const platform::Value& argument);
  ~Encyclopedia_Pets() override;

  // The pets the setting lists, in order ("" entries and non-texts left out).
  static std::vector<std::string> listedPets();
  // Whether a loaded pet movie can be shown for the record.
  static bool accepts(const CellMovie& movie, const std::string& id, const platform::Value& row);
  // The id handed to the staff tagger: the selected pet, "" for none.
  std::string encyTagId() const { return selectedId(); }
  // The tooltip text of a skill slot, "" while it shows no skill.
  std::string skillTooltip(int slot) const;

 protected:
  platform::Value rowOf(const std::string& id) const override;
  bool placeCell(int cell, const std::string& id, const CellMovie& movie, const platform::Value& row) override;
  void onCellsReset() override;
  void onDetailReset() override;
  void showSelected(int cell, const std::string& id, const platform::Value& row) override;
  size_t previewAttackCount(const platform::display::MovieClip& clip, const platform::Value& row) const override;
  void onAttackReplay(size_t attack, const platform::Value& row) override;
  void closeOwn() override;

 private:
  std::shared_ptr<platform::display::MovieClip> slot(int index) const;
  void slotOver(int index, bool in);
  void detachTagger();

  struct CellParts {
    platform::display::DisplayObjectPtr body;
    std::vector<platform::display::DisplayObjectPtr> skills;
  };
  std::array<CellParts, PAGE_SIZE> m_cells;
  std::array<platform::Value, SKILL_SLOTS> m_slotAttacks;
  std::array<std::string, SKILL_SLOTS> m_slotTooltips;
  bool m_taggerAttached { false };
};

}  // namespace dw
