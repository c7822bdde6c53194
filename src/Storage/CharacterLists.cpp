// Rewards and owned lists of the player record: they mirror on the client what the server has already granted or
// spent, so that screens show the new state without asking again.
#include <cmath>

#include "Storage/Character.h"
#include "Storage/OwnedList.h"
#include "Storage/RewardString.h"

namespace dw {

namespace {

// Applies a count to an item list; "id:count" in the first argument carries its own count.
void addToList(std::string& list, std::string_view idOrIdCount, int32_t count,
               void (*apply)(std::string&, std::string_view, int32_t)) {
  size_t colon = idOrIdCount.find(':');
  if (colon == std::string_view::npos) return apply(list, idOrIdCount, count);
  apply(list, idOrIdCount.substr(0, colon), Character::intOf(idOrIdCount.substr(colon + 1)));
}

// A quantity as a count: the record's whole numbers wrap at 32 bits.
int32_t asCount(double quantity) { return platform::toInt(quantity); }

// A decimal-text balance plus a figure; an old value that is empty or not a number counts as 0.
void addToText(std::string& balance, double amount) {
  double old = platform::parseNumber(balance);
  if (std::isnan(old)) old = 0;
  balance = Character::textOf(old + amount);
}

}  // namespace

// --- rewards ------------------------------------------------------------------------------------------------------------

void Character::addRewards(const platform::Value& rewards) {
  std::vector<std::string> list;
  if (rewards.is_string()) {
    list = OwnedList::split(rewards.get_ref<const std::string&>());
  } else if (rewards.is_array()) {
    for (const auto& r : rewards) list.push_back(platform::toString(r));
  } else {
    return;
  }

  bool statusChanged = false;
  for (const auto& text : list) {
    RewardString r = RewardString::parse(text);
    const std::string item = OwnedList::withGender(r.id, character_gender);
    const std::string& k = r.kind;
    // A weapon reward of quantity q adds q at once rather than looping q times: same list, bounded work.
    if (k == "wpn")
      OwnedList::addCount(character_weapons, item, asCount(r.quantity));
    else if (k == "back")
      OwnedList::addCount(character_back_items, item, asCount(r.quantity));
    else if (k == "accessory")
      OwnedList::addCount(character_accessories, item, asCount(r.quantity));
    else if (k == "set")
      OwnedList::addCount(character_sets, item, asCount(r.quantity));
    else if (k == "hair")
      addHair(item);
    else if (k == "material")
      addMaterials(item, asCount(r.quantity));
    else if (k == "item")
      addConsumables(item, asCount(r.quantity));
    else if (k == "essential")
      addEssentials(item, asCount(r.quantity));
    else if (k == "skill")
      updateSkills(item, true);
    else if (k == "token" || k == "tokens")
      account_tokens = platform::toInt(account_tokens + r.amount);
    else if (k == "gold" || k == "golds") {
      std::string gold = character_gold;
      addToText(gold, r.amount);
      character_gold = gold;
    } else if (k == "tp" || k == "tps") {
      addToText(character_tp, r.amount);
      statusChanged = true;
    } else if (k == "ss") {
      character_ss = platform::toInt(character_ss + r.amount);
      statusChanged = true;
    } else if (k == "xp" || k == "exp") {
      std::string xp = character_xp;
      addToText(xp, r.amount);
      character_xp.setWithoutRedraw(std::move(xp));
      statusChanged = true;
    } else if (k == "prestige") {
      addToText(character_prestige, r.amount);
      statusChanged = true;
    } else if (k == "merit") {
      character_merit = platform::toInt(character_merit + r.amount);
      statusChanged = true;
    }
    // Any other kind ("pet", "ani", "emblem", ...) is granted by the server alone and changes nothing here.
  }

  if (!statusChanged) return;
  auto shown = hud.lock();
  if (!shown) return;
  // A HUD that cannot redraw keeps its old figures; the record is already up to date.
  try {
    shown->setBasicData();
  } catch (...) {}
  try {
    shown->loadFrame();
  } catch (...) {}
}

std::vector<std::string> Character::fillRewards(const std::vector<std::string>& ids) {
  std::vector<std::string> out;
  out.reserve(ids.size());
  for (const auto& id : ids) out.push_back(OwnedList::withGender(id, character_gender));
  return out;
}

// --- gear -------------------------------------------------------------------------------------------------------------

void Character::addWeapon(const std::string& id) { OwnedList::addCount(character_weapons, id, 1); }
void Character::addBack(const std::string& id) { OwnedList::addCount(character_back_items, id, 1); }
void Character::addAccessory(const std::string& id) { OwnedList::addCount(character_accessories, id, 1); }
void Character::addSet(const std::string& id) { OwnedList::addCount(character_sets, id, 1); }

void Character::addTimes(void (*operation)(const std::string&), const std::string& id, int32_t times) {
  for (int32_t i = 0; i < times; ++i) operation(id);
}

void Character::removeWeapon(std::string_view id, int32_t count) {
  OwnedList::removeCount(character_weapons, id, count);
}
void Character::removeBackItem(std::string_view id, int32_t count) {
  OwnedList::removeCount(character_back_items, id, count);
}
void Character::removeAccesory(std::string_view id, int32_t count) {
  OwnedList::removeCount(character_accessories, id, count);
}
void Character::removeSet(std::string_view id, int32_t count) { OwnedList::removeCount(character_sets, id, count); }

// --- hairstyles and skills --------------------------------------------------------------------------------------------

void Character::addHair(const std::string& id) { OwnedList::addFront(character_hairs, id); }
void Character::removeHair(std::string_view id) { OwnedList::removeAll(character_hairs, id); }

void Character::updateSkills(std::string_view id, bool add) {
  if (add)
    OwnedList::addFront(character_skills, id);
  else
    OwnedList::removeAll(character_skills, id);
  OwnedList::dropEmpty(character_skills);
}

int32_t Character::hasSkill(std::string_view id) {
  return OwnedList::has(character_skills_upgraded, id) || OwnedList::has(character_skills, id) ? 1 : 0;
}

// --- materials, essentials, consumables -------------------------------------------------------------------------------

void Character::addMaterials(std::string_view idOrIdCount, int32_t count) {
  addToList(character_materials, idOrIdCount, count, OwnedList::addCount);
}
void Character::addEssentials(std::string_view idOrIdCount, int32_t count) {
  addToList(character_essentials, idOrIdCount, count, OwnedList::addCount);
}
void Character::addConsumables(std::string_view idOrIdCount, int32_t count) {
  addToList(character_consumables, idOrIdCount, count, OwnedList::addCount);
}
void Character::replaceMaterials(std::string_view idOrIdCount, int32_t count) {
  addToList(character_materials, idOrIdCount, count, OwnedList::setCount);
}

void Character::removeMaterials(std::string_view id, int32_t count) {
  OwnedList::removeCount(character_materials, id, count);
}
void Character::removeEssentials(std::string_view id, int32_t count) {
  OwnedList::removeCount(character_essentials, id, count);
}
void Character::removeConsumables(std::string_view id, int32_t count) {
  OwnedList::removeCount(character_consumables, id, count);
}

int32_t Character::getMaterialAmount(std::string_view id) { return OwnedList::countOf(character_materials, id); }
int32_t Character::getEssentialAmount(std::string_view id) { return OwnedList::countOf(character_essentials, id); }
int32_t Character::getConsumableAmount(std::string_view id) { return OwnedList::countOf(character_consumables, id); }

std::vector<std::string> Character::getMaterialsAsArray() { return OwnedList::split(character_materials); }
std::vector<std::string> Character::getEssentialsAsArray() { return OwnedList::split(character_essentials); }

// --- ownership --------------------------------------------------------------------------------------------------------

bool Character::checkIfItemExists(std::string_view list, std::string_view id) {
  for (const auto& entry : OwnedList::split(list)) {
    if (entry == id) return true;
  }
  return false;
}

bool Character::isItemOwned(std::string_view id) {
  if (hasSkill(id) == 1 || checkIfItemExists(character_hairs, id)) return true;
  for (const std::string* list : { &character_materials, &character_essentials, &character_sets, &character_accessories,
                                   &character_back_items, &character_weapons }) {
    if (OwnedList::has(*list, id)) return true;
  }
  // Animations are owned as whole entries: "ani_20" does not make "ani_2" owned. Consumables never count.
  return checkIfItemExists(character_animations, id);
}

}  // namespace dw
