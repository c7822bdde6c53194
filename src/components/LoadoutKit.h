#pragma once
// What the loadout editors (the preset screen, the preset wardrobe and the pet page) share: reaching into the
// named parts of a page clip and the brightness of a dimmed cell. Their calls and refusals are the screen kit's.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/DisplayObject.h"
#include "platform/value/Value.h"

namespace dw {

class main;
class Reply;

namespace loadout {

// A descendant of a part by path, of the type asked for; null when there is none.
template <class T = platform::display::DisplayObject>
std::shared_ptr<T> child(const platform::display::DisplayObjectPtr& parent, std::string_view path) {
  auto* container = dynamic_cast<platform::display::DisplayObjectContainer*>(parent.get());
  return container ? std::dynamic_pointer_cast<T>(container->getChildByPath(path)) : nullptr;
}
void show(const platform::display::DisplayObjectPtr& object, bool visible);
// -1 black, 0 as drawn.
void brightness(platform::display::DisplayObject& object, double amount);
std::string lower(std::string text);

}  // namespace loadout
}  // namespace dw
