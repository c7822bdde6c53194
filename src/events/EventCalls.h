#pragma once
// What the event screens share for their calls to the server: the loading cover while a call is out, the HUD's
// figures drawn again after a call changed them, and the call itself, whose refusal is told and goes no further.
#include <functional>
#include <string>

#include "amf/Reply.h"
#include "shell/Screen.h"

namespace dw {

class EventCallScreen : public Screen {
 public:
  using Screen::Screen;

 protected:
  // The shell's loading cover, shown and taken away once however often either is asked.
  void overlay(bool show);
  void refreshHud();
  // Sends the call with char_id, the session key and then `more`, under the loading cover. `first` runs on every
  // reply; a reply whose status is not 1 is told (its `result`, else "Unknown Error") and goes no further; onOk gets
  // the others. A reply after the close is dropped.
  void ask(const std::string& call, platform::Value more, std::function<void(const Reply&)> onOk,
           std::function<void()> first = {});

  bool m_overlay { false };
};

}  // namespace dw
