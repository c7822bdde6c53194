/*
 * Builds the tooltip's HTML text from an item record: name, kind, level and description, with a
 * red damage line for weapons.
 */
#include "components/ItemTooltip.h"

#include "Storage/Library.h"

namespace dw {

std::string itemTooltipText(const ItemRecord& record, std::string_view kindPrefix, std::string_view id) {
  struct Kind {
    std::string_view prefix, label;
  };
  static constexpr Kind KINDS[] = {
    { "wpn", "Weapon" },           { "back", "Back Item" },        { "set", "Clothes" },
    { "hair", "Hairstyle" },       { "accessory", "Accessories" }, { "material", "Material" },
    { "essential", "Essentials" }, { "item", "Consumables" }
  };
  const Kind* kind = nullptr;
  for (const Kind& k : KINDS)
    if (k.prefix == kindPrefix) kind = &k;
  // A prefix outside the table gives an empty text, whatever the record holds.
  if (!kind) return "";
  std::string text = record.item_name.toString();
  // An empty id leaves out the grey bracket; "wpn_12" adds "[wpn_12]" after the name.
  if (!id.empty()) text += " <font color=\"#aaaaaa\">[" + std::string(id) + "]</font>";
  text += "<br>(" + std::string(kind->label) + ")<br><br>Level " + record.item_level.toString();
  if (kind->prefix == "wpn") text += "<br><font color=\"#ff0000\">Damage: " + record.item_damage.toString() + "</font>";
  text += "<br><br>" + record.item_description.toString();
  return text;
}

}  // namespace dw
