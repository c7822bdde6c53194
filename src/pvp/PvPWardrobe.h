#pragma once
// The room wardrobe of a custom PvP room: the player picks, for this room only, the hairstyle, clothing set, back
// item, weapon, accessory and pet to fight with, and switches single pet skills off. It edits the room's gear record
// for the player's own fighter in place (`weapon`, `back_item`, `set`, `accessory`, `hair`, `pet`, `pet_swf`,
// `pet_skills_off`); on its close the whole record goes to the PvP server as "Room.gear.set" and the room redraws
// the player's fighter from it. It changes nothing of the character's saved equipment and makes no call of its own.
//
// The grid, tabs, paging, search, tooltips, preview and equip are the preset wardrobe's (gear/Wardrobe) over
// this record; only what the character owns is offered. The pet tab opens the pet page in room mode on the preset
// movie's page "PetInventory" (swfpanels/ArenaPreset, loaded once through the wardrobe's queue).
//
// Art: "PvPWardrobe" (fixtures/art/Presets.cpp): the preset wardrobe's parts without its skill button and pet figure.
// Order of calls: constructor, setContext, setEquippedGear, maybe openPetTab; then closePanel, or destroy (the room,
// unsent).
//
// What a caller may rely on: the record is never copied; "Room.gear.set" goes out on every close, changed or not,
// also while a page loads; a pet movie that arrives after the wardrobe closed is dropped; destroy releases only the
// wardrobe's own loads and tooltips.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "gear/LoadoutPages.h"
#include "gear/Wardrobe.h"
#include "platform/display/MovieClip.h"
#include "platform/value/Value.h"

namespace dw {

class EscapeKeyManager;
class PvP;

class PvPWardrobe : public Wardrobe, public RoomPetHost {
 public:
  static constexpr std::string_view NAME = "PvPWardrobe";
  static constexpr std::string_view PET_PANEL_MOVIE = "swfpanels/ArenaPreset";
  static constexpr std::string_view PET_PANEL = "PetInventory";
  static constexpr std::string_view NO_PET_PANEL = "Could not open the pet panel";

  using Emit = std::function<void(const std::string& event, platform::Value payload)>;

  PvPWardrobe(main& shell, Emit emit);
  ~PvPWardrobe() override;

  // The lobby whose room redraws the fighter after the close.
  void setContext(PvP* lobby);
  // Takes the record itself, builds the five lists, wires the controls and opens on the hair tab.
  void setEquippedGear(std::shared_ptr<platform::Value> gear);
  void openPetTab();
  void closePanel();

  // The record's item first (the first entry that any of its five items names), others in their order; a list that
  // starts with a back item or an accessory keeps its order while the record wears "back_00" or "accessory_00".
  static std::vector<std::string> sortItems(const std::vector<std::string>& entries, const platform::Value& gear);

  // --- the pet page's room-mode contract ---------------------------------------------------------------------------
  const platform::Value& roomGear() const override { return *equippedGear; }
  // Takes the pet's id and movie; a pet other than the record's empties the skill switches.
  void setRoomPet(const platform::Value& pet) override;
  // Six flags, the first "0"; the flag at index 1 to 5 flipped.
  void toggleRoomPetSkill(int index) override;

  std::shared_ptr<platform::Value> equippedGear;
  const std::shared_ptr<Destroyable>& petInventory() const { return m_petInventory; }

 private:
  std::string worn(int tab) const override;
  void wear(int tab, const std::string& id) override;
  std::vector<std::string> sortList(const std::vector<std::string>& entries) const override;
  void initOwnButtons() override;
  void drawPetTab() override;
  void openPetInventory() override { openPetTab(); }
  void onOtherLoad(const std::string& key, bool failed) override;
  void showPetPage();
  void teardown() override;

  Emit m_emit;
  std::weak_ptr<PvP> m_lobby;
  std::shared_ptr<platform::display::MovieClip> m_petPanel;
  std::shared_ptr<Destroyable> m_petInventory;
  bool m_loadingPanel { false };
};

}  // namespace dw
