#pragma once
// The display list's types and the dynamic value under the short names the game's code uses everywhere. A file
// that needs one of the rarer display types (Shape, Bitmap, KeyboardEvent...) still names it itself.
#include "platform/display/DisplayObject.h"
#include "platform/display/Event.h"
#include "platform/value/Value.h"

namespace dw {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::DisplayObjectPtr;
using platform::display::Event;
using platform::display::MouseEvent;
using platform::display::MovieClip;
using platform::display::Sprite;
using platform::display::TextField;

}  // namespace dw
