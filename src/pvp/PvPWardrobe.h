#pragma once
// The room wardrobe of a custom PvP room, as far as its pet tab goes: it edits the room's gear record for the
// player's own fighter in place (`pet`, `pet_swf`, `pet_skills_off`), opens the pet page in room mode on the preset
// movie's page "PetInventory" (swfpanels/ArenaPreset, loaded once), and on its close sends the whole record to the
// PvP server as "Room.gear.set". The gear tabs of the room wardrobe are not part of it.
//
// Art: "PvPWardrobe" (fixtures/art/Presets.cpp): the pet tab `mcPet` (icon slot `rewardIcon.iconHolder`) and
// `btn_close`. The room gives the record, shared with it, and the way to its server (the room's "/pvp" socket).
//
// What a caller may rely on: the record is never copied; "Room.gear.set" goes out on every close, changed or not;
// a pet movie that arrives after the wardrobe closed is dropped.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "features/LoadoutPages.h"
#include "platform/display/MovieClip.h"
#include "platform/loader/AssetLoader.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class PvPWardrobe : public Screen, public RoomPetHost {
 public:
  static constexpr std::string_view NAME = "PvPWardrobe";
  static constexpr std::string_view GEAR_EVENT = "Room.gear.set";
  static constexpr std::string_view PET_PANEL_MOVIE = "swfpanels/ArenaPreset";
  static constexpr std::string_view PET_PANEL = "PetInventory";
  static constexpr std::string_view NO_PET_PANEL = "Could not open the pet panel";
  static constexpr int LOADER_CONNECTIONS = 10;

  using Emit = std::function<void(const std::string& event, platform::Value payload)>;

  PvPWardrobe(main& shell, std::shared_ptr<platform::Value> equippedGear, Emit emit);

  void openPetTab();
  void closePanel();

  // --- the pet page's room-mode contract ---------------------------------------------------------------------------
  const platform::Value& roomGear() const override { return *equippedGear; }
  // Takes the pet's id and movie; a pet other than the record's empties the skill switches.
  void setRoomPet(const platform::Value& pet) override;
  // Six flags, the first "0"; the flag at index 1 to 5 flipped.
  void toggleRoomPetSkill(int index) override;

  std::shared_ptr<platform::Value> equippedGear;
  const std::shared_ptr<Destroyable>& petInventory() const { return m_petInventory; }

 private:
  void onPanelMovie(bool failed, const std::string& key);
  void showPetPage();
  void teardown() override;

  Emit m_emit;
  std::shared_ptr<platform::LoaderQueue> m_queue;
  std::shared_ptr<platform::display::MovieClip> m_petPanel;
  std::shared_ptr<Destroyable> m_petInventory;
  bool m_loadingPanel { false };
};

}  // namespace dw
