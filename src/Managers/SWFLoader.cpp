/*
 * Sorts reward ids by the markers in their text and fills one numbered slot for each. Currencies
 * and emblems are made at once from the application's class space, while other ids go to a
 * NinjaLoader with the folder findPath gives. The markers are matched as substrings, so the order
 * of the tests decides the result wherever an id holds several of them.
 */
#include "Managers/SWFLoader.h"

#include "Managers/NinjaLoader.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "platform/display/TextField.h"
#include "platform/movie/ClassSpace.h"

namespace dw {

namespace {

bool has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Splits at every "_" and keeps empty pieces: "material_2_3" gives "material", "2", "3". Even an
// empty id gives one piece, so p[0] always exists for the callers.
std::vector<std::string> parts(std::string_view id) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t cut = id.find('_', start);
    out.emplace_back(id.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start));
    if (cut == std::string_view::npos) break;
    start = cut + 1;
  }
  return out;
}

// A null parent gives null, so lookups can be nested without a check between them.
std::shared_ptr<DisplayObjectContainer> child(const std::shared_ptr<DisplayObjectContainer>& parent,
                                              std::string_view name) {
  return parent ? parent->getChild<DisplayObjectContainer>(name) : nullptr;
}

// A library clip into the slot: into its `icon`'s `iconHolder` when it has `icon`, else into its `iconHolder`.
void placeLibraryClip(const std::shared_ptr<DisplayObjectContainer>& slot,
                      const std::shared_ptr<DisplayObjectContainer>& clip) {
  if (auto skill = slot->getChildByName("skillIcon")) skill->setVisible(false);
  std::shared_ptr<DisplayObjectContainer> place;
  if (auto icon = child(slot, "icon"))
    place = child(icon, "iconHolder");
  else
    place = child(slot, "iconHolder");
  // A slot that has `icon` is not searched for a holder of its own, so an `icon` without
  // `iconHolder` ends here with nothing placed.
  if (!place) return;
  // Emptied first, so that filling a slot again does not stack a second clip on the old one.
  GF::removeAllChild(place.get());
  place->addChild(clip);
}

bool isCurrency(std::string_view id) {
  if (has(id, "pet_")) return false;
  // "tokens_5" does not contain "token_", so both spellings are listed. The "_" is part of each
  // marker: plain "gold" is no currency.
  for (std::string_view marker : { "tokens_", "token_", "gold_", "tp_", "xp_", "trophy_" })
    if (has(id, marker)) return true;
  return false;
}

}  // namespace

std::string SWFLoader::findPath(std::string_view id) {
  // An id with both "skill" and "pet_" passes this line and can still reach "pets".
  if (has(id, "skill") && !has(id, "pet_")) return "skills";
  if (has(id, "essential")) return "essentials";
  if (has(id, "material")) return "materials";
  if (has(id, "item_")) return "consumables";
  // "back_pet_1" and "wpn_pet_1" contain "pet_" but are worn pieces. They fall through to the
  // wearables below and give "items".
  if (has(id, "pet_") && !has(id, "back_pet_") && !has(id, "wpn_pet_")) return "pets";
  for (std::string_view wearable : { "accessory_", "back_", "hair_", "face_", "set_", "wpn_" })
    if (has(id, wearable)) return "items";
  if (has(id, "ene_")) return "enemy";
  if (has(id, "npc_")) return "npcs";
  if (has(id, "mission_")) return "mission";
  return "items";
}

SWFLoader::ContainerPtr SWFLoader::currencyClip(std::string_view id) {
  if (!isCurrency(id)) return nullptr;
  const std::vector<std::string> p = parts(id);
  // "token_5" uses the clip "tokens" and shows "5".
  const std::string className = p[0] == "token" ? "tokens" : p[0];
  auto clip = std::dynamic_pointer_cast<DisplayObjectContainer>(
      platform::movie::ClassSpace::applicationSpace()->make(className));
  if (!clip) return nullptr;
  if (auto txt = clip->getChild<platform::display::TextField>("txt")) txt->setText(p.size() > 1 ? p[1] : "");
  return clip;
}

void SWFLoader::loadItems(const std::vector<std::string>& ids, const ContainerPtr& parent, const std::string& prefix) {
  if (!parent) return;
  // The index counts skipped ids too: "gold_5", "", "xp_9" fill slots 0 and 2.
  for (size_t i = 0; i < ids.size(); ++i) {
    if (ids[i].empty() || ids[i] == "empty") continue;
    // A reward id may carry its count after ":" ("material_2:3"), as the server's reward lists do; the older form
    // puts a material's or essential's count after a third "_" ("material_2_3").
    const size_t colon = ids[i].find(':');
    // Without a colon the cut is npos, and substr then returns the whole id.
    const std::string id = ids[i].substr(0, colon);
    const std::string count = colon == std::string::npos ? "" : ids[i].substr(colon + 1);
    auto slot = child(parent, prefix + std::to_string(i));
    if (!slot) {
      Log::warning("SWFLoader", "loadItems", "no slot " + prefix + std::to_string(i) + " for " + id);
      continue;
    }
    slot->setProperty("item_id", id);
    slot->setVisible(true);
    auto amountField = slot->getChild<platform::display::TextField>("amtTxt");
    if (amountField && !count.empty()) amountField->setText("x" + count);
    if (isCurrency(id)) {
      if (auto clip = currencyClip(id)) placeLibraryClip(slot, clip);
      // Moves on even when the library lacks the clip, so a currency id never reaches the icon
      // loader.
      continue;
    }
    if (has(id, "emblem")) {
      if (auto clip = std::dynamic_pointer_cast<DisplayObjectContainer>(
              platform::movie::ClassSpace::applicationSpace()->make("emblem")))
        placeLibraryClip(slot, clip);
      continue;
    }
    std::string icon = id;
    const std::vector<std::string> p = parts(id);
    // "material_2_3" becomes the icon "material_2" with "x3", and `item_id` loses the amount as
    // well. "material_2:3" was cut at the colon, has only two pieces here and keeps the "x3" set
    // above.
    if ((p[0] == "essential" || p[0] == "material") && p.size() >= 3) {
      icon = p[0] + "_" + p[1];
      slot->setProperty("item_id", icon);
      if (amountField) amountField->setText("x" + p[2]);
    }
    // The list holds a single icon, so i goes along to name its slot.
    NinjaLoader::create()->loadIcons({ icon }, parent, prefix, findPath(icon), i);
  }
}

void SWFLoader::hideIconMcs(DisplayObjectContainer* container, std::string_view prefix, int count, bool clear) {
  if (!container) return;
  for (int i = 0; i < count; ++i) {
    auto slot = container->getChild<DisplayObjectContainer>(std::string(prefix) + std::to_string(i));
    // A gap in the numbering does not end the loop; later slots are still hidden.
    if (!slot) continue;
    slot->setVisible(false);
    if (!clear) continue;
    if (auto h = child(slot, "iconHolder"))
      GF::removeAllChild(h.get());
    else if (auto h2 = child(child(slot, "icon"), "iconHolder"))
      GF::removeAllChild(h2.get());
  }
}

}  // namespace dw
