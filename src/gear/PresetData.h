#pragma once
// The Shadow War defender preset under edit, shared by the preset screen (ArenaPreset) and the loadout editors it
// opens: the preset wardrobe, its skill page and its pet page. One set of values for the whole run, no instances.
// The preset screen fills it when a preset's edit button is pressed; the pages write their results into it, and
// only the wardrobe's save sends it to the server (the pet page's skill switches excepted, which go at once).
#include <cstdint>
#include <string>

#include "platform/value/Value.h"

namespace dw {

struct PresetData {
  // The preset the server fights with in defence: the list reply's `active`, and a successful use.
  static inline int32_t preset_id_used = 0;
  static inline int32_t preset_id_edit = 0;
  // Item ids of the preset's gear; "back_00" and "accessory_00" mean none.
  static inline std::string preset_hair, preset_set, preset_back, preset_wpn, preset_acc;
  // Colour pairs as the server gave them.
  static inline std::string preset_hair_color, preset_skin_color;
  // Skill ids joined by ",", in slot order.
  static inline std::string preset_skill;
  // The pet's kind id (its movie), "" for none; its pet id, 0 for none; the pet id as last saved on the server.
  static inline std::string preset_pet;
  static inline int32_t preset_pet_id = 0;
  static inline int32_t preset_pet_saved_id = 0;
  // "0"/"1" by pet skill index joined by ","; "1" = that skill is switched off in Shadow War.
  static inline std::string preset_pet_skills_off;
  static inline std::string selected_preset_name;
  // The last successful preset list reply: `status`, `active` and `presets`.
  static inline platform::Value presetCallback = platform::Value::object();

  // The preset of presetCallback whose `id` is the given one; null when there is none.
  static platform::Value* findPreset(int32_t id);
  // Copies one preset record of the list into the fields above (the edit of a preset row).
  static void editFrom(const platform::Value& preset);
  static void reset();
};

}  // namespace dw
