#pragma once
// The Shadow War defender presets: the external screen "ArenaPreset" (art swfpanels/ArenaPreset,
// fixtures/art/Presets.cpp), opened from the Shadow War home. It lists the four presets, marks the one the server
// fights with in defence, switches to another (use), and opens the preset wardrobe on one (edit) after copying it
// into PresetData. The movie's root holds the list `panelMC` and the editor pages `Wardrobe`, `SkillInventory`
// and `PetInventory`, hidden until an editor shows them.
//
// Parts: `panelMC.titleTxt`, `panelMC.currentPresetTxt`, `panelMC.btnClose`, the rows `panelMC.preset_0` to
// `preset_3` (each `nameTxt`, `btn_use`, `btn_edit`); the page clips `Wardrobe`, `SkillInventory`, `PetInventory`.
//
// What a caller may rely on: getData() redraws after every reply (with the presets last stored); replies and loads
// reaching a closed screen do nothing; PresetData keeps its values after the screen closes.
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/MovieClip.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class ArenaPreset : public Screen {
 public:
  static constexpr std::string_view NAME = "ArenaPreset";
  static constexpr std::string_view SERVICE = "ShadowWar.executeService";
  static constexpr int ROWS = 4;
  static constexpr std::string_view TITLE = "Defender Preset Selection";
  static constexpr std::string_view CURRENT = "Current Preset: ";

  ArenaPreset(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);

  // Fetches the presets and redraws the rows.
  void getData();
  void initUI();
  void usePreset(int row);
  void editPreset(int row);
  // Builds the wardrobe on `tempWardrobeMC` and shows it.
  void loadWardrobe();
  void closePanel() { destroy(); }

  // The page clips of the movie, which the wardrobe builds its pages on.
  std::shared_ptr<platform::display::MovieClip> skillMC, petMC, tempWardrobeMC;
  // The wardrobe last built.
  std::shared_ptr<Destroyable> wardrobeMC;

 private:
  const platform::Value& presetAt(int row) const;
  // A "ShadowWar.executeService" command ([command, its arguments...]) whose every outcome reaches the handler.
  void send(platform::Value commandAndArgs, void (ArenaPreset::*onReply)(const Reply&));
  void onPresets(const Reply& reply);
  void onUsed(const Reply& reply);
  void teardown() override;

  int32_t m_using { 0 };  // the id a use in flight asks for
};

}  // namespace dw
