#pragma once
// The yes/no popup. Whoever makes it fills the text and wires the two buttons (the shell's showConfirmation
// does both; screens that make it directly do it themselves).
//
// Art (fixtures/art/Popups.cpp): the holder `txtMc` with the text field `txt`, the buttons `btn_confirm` and
// `btn_close`.
#include <memory>

#include "platform/display/TextField.h"
#include "shell/Screen.h"

namespace dw {

class Confirmation : public Screen {
 public:
  Confirmation();
  std::shared_ptr<platform::display::TextField> txt() const { return part<platform::display::TextField>("txtMc.txt"); }
  platform::display::DisplayObjectPtr btn_confirm() const { return part("btn_confirm"); }
  platform::display::DisplayObjectPtr btn_close() const { return part("btn_close"); }
};

}  // namespace dw
