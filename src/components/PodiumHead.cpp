/*
 * Builds a head clip, dresses it through an OutfitManager and places it in the holder.
 */
#include "components/PodiumHead.h"

#include "Managers/OutfitManager.h"
#include "com/utils/DisplayNames.h"
#include "platform/value/Value.h"
#include "shell/main.h"

namespace dw {

namespace {

constexpr double HEAD_SCALE = 1.7, HEAD_X = 10, HEAD_Y = -20;

// Null, objects and arrays become empty text, so a malformed field is not passed on as a look.
std::string shown(const Value& v) { return v.is_null() || v.is_object() || v.is_array() ? "" : platform::toString(v); }

}  // namespace

std::shared_ptr<OutfitManager> addPodiumHead(main& shell, const Value& sets,
                                             const std::shared_ptr<DisplayObjectContainer>& holder) {
  auto head = shell.makeArt("CharHead");
  // Checked before the outfit is created, so a null return leaves nothing to destroy.
  if (!head || !holder) return nullptr;
  auto outfit = OutfitManager::create();
  outfit->fillHead(head, shown(platform::at(sets, "hair_style")), shown(platform::at(sets, "face")),
                   shown(platform::at(sets, "hair_color")), shown(platform::at(sets, "skin_color")));
  head->setScaleX(HEAD_SCALE);
  head->setScaleY(HEAD_SCALE);
  // The offsets add to the art's own position instead of replacing it.
  head->setX(head->x() + HEAD_X);
  head->setY(head->y() + HEAD_Y);
  holder->addChild(head);
  return outfit;
}

}  // namespace dw
