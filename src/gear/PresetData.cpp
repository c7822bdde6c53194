/*
 * Looks up, loads and clears the one shared set of preset values. editFrom spreads a record of the
 * stored list reply over separate fields, so later edits to those fields leave the record itself
 * unchanged.
 */
#include "gear/PresetData.h"
#include "com/utils/DisplayNames.h"

namespace dw {

// The pointer aims into presetCallback: writing through it changes the stored reply, and it must
// not be kept once that value is replaced, as reset does. The first record with the id wins.
Value* PresetData::findPreset(int32_t id) {
  Value* list = presetCallback.is_object() && presetCallback.contains("presets") ? &presetCallback["presets"] : nullptr;
  if (!list || !list->is_array()) return nullptr;
  for (Value& preset : *list)
    if (preset.is_object() && platform::getInt(preset, "id") == id) return &preset;
  return nullptr;
}

void PresetData::editFrom(const Value& preset) {
  preset_id_edit = platform::getInt(preset, "id");
  preset_hair = platform::getString(preset, "hair");
  preset_set = platform::getString(preset, "clothing");
  preset_back = platform::getString(preset, "back_item");
  preset_wpn = platform::getString(preset, "weapon");
  preset_acc = platform::getString(preset, "accessory");
  preset_hair_color = platform::getString(preset, "hair_color");
  preset_skin_color = platform::getString(preset, "skin_color");
  preset_skill = platform::getString(preset, "skills");
  const Value& pet = platform::at(preset, "pet");
  preset_pet = platform::getString(pet, "pet_swf");
  preset_pet_id = platform::getInt(pet, "pet_id");
  // Both ids start out equal, since a record just taken from the list holds no unsaved change of
  // pet.
  preset_pet_saved_id = preset_pet_id;
  preset_pet_skills_off = platform::getString(pet, "skills_off");
  selected_preset_name = platform::getString(preset, "name");
}

void PresetData::reset() {
  preset_id_used = preset_id_edit = 0;
  preset_hair.clear();
  preset_set.clear();
  preset_back.clear();
  preset_wpn.clear();
  preset_acc.clear();
  preset_hair_color.clear();
  preset_skin_color.clear();
  preset_skill.clear();
  preset_pet.clear();
  preset_pet_id = preset_pet_saved_id = 0;
  preset_pet_skills_off.clear();
  selected_preset_name.clear();
  presetCallback = Value::object();
}

}  // namespace dw
