#pragma once
// Raw input as the window reports it, in window pixels, before it meets the display tree. Key codes are the
// client's own (see KeyCodes.h), independent of the windowing library.
#include <cstdint>
#include <string>

namespace platform {

struct InputEvent {
  enum class Kind {
    MouseMove,
    MouseDown,
    MouseUp,
    Wheel,
    MouseLeave,
    KeyDown,
    KeyUp,
    Text,
    TouchBegin,
    TouchMove,
    TouchEnd
  };
  enum class Button { Left, Middle, Right };

  Kind kind { Kind::MouseMove };
  double x { 0 }, y { 0 };  // window pixels (mouse and touch)
  Button button { Button::Left };
  int wheelDelta { 0 };  // lines; positive turns away from the user
  uint32_t keyCode { 0 };
  uint32_t charCode { 0 };  // the character a key gives, 0 for none
  bool shift { false }, ctrl { false }, alt { false };
  std::string text;  // Text: the UTF-8 characters typed
  int64_t touchId { 0 };
};

}  // namespace platform
