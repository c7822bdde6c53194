#pragma once
// The promotion certificate that closes an exam, a view of the stage that shows it: its animation filled with the
// character's name, the rank and the head at FILL_FRAME and stopped at CLICK_FRAME, where one click anywhere on it
// hands over to the stage, once.
#include <functional>
#include <memory>

#include "platform/display/MovieClip.h"
#include "shell/ScreenView.h"

namespace dw {

class ExamCertificate : public Screen::View, public std::enable_shared_from_this<ExamCertificate> {
 public:
  static constexpr int FILL_FRAME = 80, CLICK_FRAME = 103;
  static constexpr double HEAD_SCALE = 3;

  struct Look {
    const char* namePrefix;  // before the character's name in nameTxt
    const char* rank;  // rankTxt
    // The click and the end stop the animation and empty it: a certificate in a movie of its own, which nothing else
    // clears.
    bool emptiedWhenDone;
  };

  // Its frame scripts set on the panel (an empty clip for none); onClick is the stage's part of the click.
  static std::shared_ptr<ExamCertificate> create(std::shared_ptr<platform::display::MovieClip> panel, Screen& host,
                                                 Look look, std::function<void()> onClick);
  ~ExamCertificate() override;

  // The click: the listening stopped, then the stage's part.
  void onClick();
  bool listening() const { return m_listening; }
  const std::shared_ptr<platform::display::MovieClip>& panel() const { return m_panel; }

 private:
  ExamCertificate(std::shared_ptr<platform::display::MovieClip> panel, Screen& host, Look look,
                  std::function<void()> onClick);
  void wireFrames();
  void fill();
  void waitForClick();
  // Its frame scripts detached, its head dropped; with emptiedWhenDone, the animation stopped and emptied.
  void teardown() override;

  std::shared_ptr<platform::display::MovieClip> m_panel;
  std::shared_ptr<platform::display::DisplayObjectContainer> m_head;
  Look m_look;
  std::function<void()> m_onClick;
  bool m_listening { false };
};

}  // namespace dw
