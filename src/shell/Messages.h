#pragma once
// The toast ("Popups.Messages") and the small floating message ("Popup_msg"): clips that show a text for the
// length of their timeline and then take themselves away. Nothing keeps a reference to them.
//
// Art (fixtures/art/Popups.cpp): the toast's clip has the text field `msgTxt` and the label "show"; its frame 16
// fills the text in, its frame 49 ends it. The small message's clip has the text field `txt_msg`; frame 14 fills
// the text in (an empty text keeps what the art shows), frame 98 ends it: the message stops and leaves its parent.
#include <memory>
#include <optional>
#include <string>

#include "platform/display/MovieClip.h"
#include "shell/Screen.h"

namespace dw {

class Messages : public Screen {
 public:
  static constexpr std::string_view NAME = "Popups.Messages";
  static constexpr int SHOW_FRAME = 16, END_FRAME = 49;
  explicit Messages(std::string text);
  // Starts the toast from its label "show".
  void show();
  void showMessageNow();
  void deleteMsg() { destroy(); }

 private:
  void teardown() override;

  std::shared_ptr<platform::display::MovieClip> m_clip;
  std::optional<std::string> m_text;
};

class Popup_msg : public Screen {
 public:
  static constexpr std::string_view NAME = "Popup_msg";
  static constexpr int SHOW_FRAME = 14, END_FRAME = 98;
  // The text room its field takes when it is made: the names a battle announces fit in it.
  static constexpr size_t TEXT_ROOM = 64;
  explicit Popup_msg(std::string text);
  // The text it shows from SHOW_FRAME on.
  const std::string& text() const { return m_text; }
  // Whether it may show another text: off the display list and not destroyed.
  bool reusable() const { return !destroyed() && !parent(); }
  // Shows the text from the first frame on, as a new message would: the art's own text until SHOW_FRAME.
  void replay(std::string_view text);

 private:
  void end();
  void teardown() override;

  std::shared_ptr<platform::display::MovieClip> m_clip;
  std::string m_text;
  std::string m_drawn;  // what the art's text field shows before SHOW_FRAME
};

}  // namespace dw
