#pragma once
// The yes/no popup. Whoever makes it fills the text and wires the two buttons (the shell's showConfirmation
// does both; screens that make it directly do it themselves).
//
// Art (fixtures/art/Popups.cpp): the holder `txtMc` with the text field `txt`, the buttons `btn_confirm` and
// `btn_close`.
#include <memory>

#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"

namespace dw {

class Confirmation : public platform::display::Sprite {
 public:
  Confirmation();
  std::shared_ptr<platform::display::TextField> txt() const;
  platform::display::DisplayObjectPtr btn_confirm() const { return m_art->getChildByName("btn_confirm"); }
  platform::display::DisplayObjectPtr btn_close() const { return m_art->getChildByName("btn_close"); }
  const std::shared_ptr<platform::display::MovieClip>& art() const { return m_art; }

 private:
  std::shared_ptr<platform::display::MovieClip> m_art;
};

}  // namespace dw
