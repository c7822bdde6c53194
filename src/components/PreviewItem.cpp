/*
 * A popup showing the player's character with one item tried on. The constructor works out the
 * outfit from the item's id, has an OutfitManager dress the clip and keeps that manager until
 * teardown.
 */
#include "components/PreviewItem.h"

#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_SCREEN(PreviewItem::NAME, PreviewItem);

namespace {

// Optional: art without them gives an empty popup.
// clang-format off
constexpr Screen::Part PARTS[] = {
  { "btn_close", Screen::Object, Screen::OPTIONAL },
  { "char_mc", Screen::Holder, Screen::OPTIONAL },
};
// clang-format on
DW_REGISTER_PARTS(PreviewItem::NAME, PARTS);

}  // namespace

std::array<std::string, 7> PreviewItem::outfitFor(std::string_view id) {
  // The kind is searched for anywhere in the id. An id such as "wpn_12" replaces the weapon and
  // leaves the player's own back item, set and hair.
  auto either = [&](std::string_view kind, const std::string& own) {
    return id.find(kind) != std::string_view::npos ? std::string(id) : own;
  };
  // The order is that of fillOutfit's arguments, which the constructor passes by index. Face and
  // colours are always the player's own.
  return { either("wpn", Character::character_weapon),
           either("back", Character::character_back_item),
           either("set", Character::character_set),
           either("hair", Character::character_hair),
           Character::character_face,
           Character::character_color_hair,
           Character::character_color_skin };
}

PreviewItem::PreviewItem(main& shell, const Value& itemId) : Screen(shell, NAME, PARTS) {
  // Without both parts the popup stays empty and no manager is created.
  if (!part("btn_close") || !char_mc()) {
    removeChildren();
    return;
  }
  wire("btn_close", [this] { destroy(); });
  auto builder = OutfitManager::create(false);
  // An id that is not text matches no kind, so the player's own outfit is shown.
  const auto parts = outfitFor(itemId.is_string() ? itemId.get_ref<const std::string&>() : std::string());
  builder->fillOutfit(char_mc(), parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], parts[6]);
  m_builders.push_back(std::move(builder));
}

std::shared_ptr<DisplayObjectContainer> PreviewItem::char_mc() const { return part<DisplayObjectContainer>("char_mc"); }

void PreviewItem::teardown() {
  // The managers are destroyed before the clips they dressed are removed.
  for (auto& builder : m_builders) builder->destroy();
  m_builders.clear();
  removeChildren();
}

}  // namespace dw
