#pragma once
// Art that lies over a screen and must let the pointer through to what is below it: the object and everything in
// it stop taking the pointer.
#include "platform/display/DisplayObject.h"

namespace dw {

inline void ignorePointer(platform::display::DisplayObject& object) {
  object.setMouseEnabled(false);
  if (auto* container = dynamic_cast<platform::display::DisplayObjectContainer*>(&object)) {
    container->setMouseChildren(false);
    for (const platform::display::DisplayObjectPtr& child : container->children()) ignorePointer(*child);
  }
}

}  // namespace dw
