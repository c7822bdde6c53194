#include "Managers/OutfitManager.h"

#include "Storage/Character.h"
#include "platform/value/Value.h"

namespace dw {

using platform::display::ColorTransform;

namespace {

std::optional<uint32_t> colourOf(std::string_view text) {
  if (text == "null") return std::nullopt;
  return static_cast<uint32_t>(platform::toInt(platform::parseNumber(text))) & 0xFFFFFF;
}

}  // namespace

bool OutfitManager::bodyLogoOn() { return ENABLE_CLAN_LOGO_ON_BODY || Character::account_type == 99; }

OutfitManager::Colours OutfitManager::parseColours(std::string_view text) {
  size_t bar = text.find('|');
  std::string_view first = text.substr(0, bar);
  std::string_view second = bar == std::string_view::npos ? std::string_view() : text.substr(bar + 1);
  // Only the first "|" separates: anything after a second one belongs to colour 2 and makes it unreadable.
  return Colours { colourOf(first), colourOf(second) };
}

void OutfitManager::paint(DisplayObject* hook, uint32_t colour) {
  if (!hook) return;
  ColorTransform tint = hook->colorTransform();
  tint.setColor(colour);
  hook->setColorTransform(tint);
}

void OutfitManager::addHairColor(DisplayObject* part) const {
  if (!part) return;
  Colours colours = parseColours(hair_colors ? *hair_colors : Character::character_color_hair);
  if (colours.first) paint(findNamedDescendant(part, "hair_color_1"), *colours.first);
  if (colours.second) paint(findNamedDescendant(part, "hair_color_2"), *colours.second);
}

void OutfitManager::addSkinColor(DisplayObject* part) const {
  auto* container = dynamic_cast<DisplayObjectContainer*>(part);
  if (!container) return;
  Colours colours = parseColours(skin_colors ? *skin_colors : Character::character_color_skin);
  if (colours.first) paint(container->getChildByName("skin_color").get(), *colours.first);
}

void OutfitManager::addFaceColor(DisplayObject* face) const {
  auto* container = dynamic_cast<DisplayObjectContainer*>(face);
  if (!container) return;
  Colours colours = parseColours(face_colors ? *face_colors : Character::character_color_skin);
  if (colours.second) paint(container->getChildByName("skin_color").get(), *colours.second);
}

void OutfitManager::removeChildsFromClips(DisplayObjectContainer* container) {
  if (!container) return;
  while (container->numChildren() > 0) container->removeChildAt(0);
}

OutfitManager::DisplayObject* OutfitManager::findNamedDescendant(DisplayObject* root, std::string_view name,
                                                                 int depth) {
  auto* container = dynamic_cast<DisplayObjectContainer*>(root);
  if (!container || depth > MAX_HOOK_DEPTH) return nullptr;
  if (auto direct = container->getChildByName(name)) return direct.get();
  for (const auto& child : container->children())
    if (auto* found = findNamedDescendant(child.get(), name, depth + 1)) return found;
  return nullptr;
}

}  // namespace dw
