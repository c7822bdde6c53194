/*
 * Turns the item id on a hovered object into a text and has the shared ToolTip show it. Substrings
 * of the id decide the wording and which library is asked: skills, items or pets. The text is
 * built before a stage is looked for, and leaving the object hides the same ToolTip instance.
 */
#include <exception>

#include "Storage/Library.h"
#include "Storage/PetInfo.h"
#include "Storage/SkillLibrary.h"
#include "platform/display/Stage.h"
#include "shell/ToolTip.h"
#include "shell/main.h"

namespace dw {

namespace {

bool has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The id's second "_"-separated field, "" when it has none.
std::string secondField(std::string_view id) {
  size_t first = id.find('_');
  if (first == std::string_view::npos) return "";
  std::string_view rest = id.substr(first + 1);
  return std::string(rest.substr(0, rest.find('_')));
}

// Null when the object has no such string property, which is what lets the caller fall back to
// another name.
const std::string* idOf(platform::display::DisplayObject& object, std::string_view name) {
  return object.property<std::string>(name);
}

}  // namespace

std::string main::getTooltipTextForItem(std::string_view id) {
  // The words are looked for anywhere in the id and the first hit returns, so the order of these
  // tests decides. "gold_500" has no "token", matches "gold" and gives "(Golds) 500".
  if (has(id, "token")) return "(Tokens) " + secondField(id);
  if (has(id, "gold")) return "(Golds) " + secondField(id);
  if (has(id, "tp")) return "(Talent Points) " + secondField(id);
  if (has(id, "skill_")) {
    auto s = SkillLibrary::getSkillInfo(id);
    return s->skill_name.toString() + "\n(Skill)\n" + "\nLevel " + s->skill_level.toString() +
           "\nDamage: " + s->skill_damage.toString() + "\nCP Cost: " + s->skill_cp_cost.toString() +
           "\nCooldown: " + s->skill_cooldown.toString() + "\n\n" + s->skill_description.toString();
  }
  if (has(id, "wpn_")) {
    auto i = Library::getItemInfo(id);
    return i->item_name.toString() + "\n(Weapon)\n" + "\nLevel " + i->item_level.toString() +
           "\nDamage : " + i->item_damage.toString() + "\n\n" + i->item_description.toString();
  }
  if (has(id, "pet_")) {
    auto p = PetInfo::getPetStats(id);
    return p->pet_name.toString() + "\n(Pet)\n" + "\n\n" + p->description.toString();
  }
  // These tests don't return, so a later match overwrites an earlier one; an id with none of the
  // words stays "Item".
  std::string kind = "Item";
  if (has(id, "back_")) kind = "Back Item";
  if (has(id, "set_")) kind = "Clothing";
  if (has(id, "hair_")) kind = "Hairstyle";
  if (has(id, "accessory_")) kind = "Accessory";
  auto i = Library::getItemInfo(id);
  return i->item_name.toString() + "\n(" + kind + ")\n" + "\nLevel " + i->item_level.toString() + "\n\n" +
         i->item_description.toString();
}

void main::newToolTiponOver(platform::display::Event& event) {
  try {
    platform::display::DisplayObject* over = event.currentTargetObject();
    if (!over) return;
    const std::string* id = idOf(*over, "item_id_2");
    // item_id is read when item_id_2 is missing, but not when it is present and empty: then no
    // tooltip is shown.
    if (!id) id = idOf(*over, "item_id");
    if (!id || id->empty()) return;
    std::string text = getTooltipTextForItem(*id);
    auto tip = ToolTip::getInstance();
    platform::display::Stage* on = over->stage();
    // An object without a stage of its own uses the shell's.
    if (!on) on = stage().get();
    if (!on) return;
    tip->showFollowing(on, 350, text);
  } catch (const std::exception&) {
    // A hover never breaks the screen: no tooltip then.
  }
}

void main::toolTiponOut(platform::display::Event*) { ToolTip::getInstance()->hide(); }

}  // namespace dw
