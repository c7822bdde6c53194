#pragma once
// The toast ("Popups.Messages") and the small floating message ("Popup_msg"): clips that show a text for the
// length of their timeline and then take themselves away. Nothing keeps a reference to them.
//
// Art (fixtures/art/Popups.cpp): the toast's clip has the text field `msgTxt` (over its backing `box`) and the label
// "show"; its frame 16 fills the text in, its frame 49 ends it. A text that takes longer to read than the timeline
// shows it holds on HOLD_FRAME until it has been up for its reading time, and one that wraps grows the field and the
// backing to its lines, so that it is shown whole. The small message's clip has the text field `txt_msg`; frame 14 fills
// the text in (an empty text keeps what the art shows), frame 98 ends it: the message stops and leaves its parent.
//
// A toast only tells, and lets clicks through; still it never lies over a button a player can click where it stands
// (a popup's Confirm, a screen's Back, a row of tools): at every frame, when the stage's hit test reaches a button
// under its place, it moves to the nearest band up or down the stage where none is reached and no other toast stands.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display/MovieClip.h"
#include "shell/Screen.h"

namespace dw {

class Messages : public Screen {
 public:
  static constexpr std::string_view NAME = "Popups.Messages";
  static constexpr int SHOW_FRAME = 16, END_FRAME = 49;
  // A frame of the timeline's steady part, where a long text holds.
  static constexpr int HOLD_FRAME = 40;
  // Reading time: this much a character, at most MOST_SHOWN_MS in all.
  static constexpr int64_t READ_MS_PER_CHARACTER = 60, MOST_SHOWN_MS = 12000;
  // The most of a text a toast shows (in bytes, cut where a character starts and "..." added): a few lines, so that
  // a text of any length is laid out at once and stays on the screen.
  static constexpr size_t MOST_TEXT_BYTES = 300;
  // Between a toast moved off a button and the toast beside it, in stage pixels.
  static constexpr double TOAST_GAP = 8;
  explicit Messages(std::string text);
  // The frames a text holds on HOLD_FRAME beyond the timeline, at a frame rate.
  static int holdFrames(std::string_view text, double frameRate);
  // Starts the toast from its label "show".
  void show();
  void showMessageNow();
  void deleteMsg() { destroy(); }

 private:
  void teardown() override;

  void fitText();
  // Moves the toast off the buttons a player can click where it stands (see above).
  void keepOffButtons();

  std::shared_ptr<platform::display::MovieClip> m_clip;
  std::optional<std::string> m_text;
  int m_holdFrames { 0 };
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
