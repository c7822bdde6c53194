#pragma once
// The notice ("Panels.GetNotice": a text and a close button; a click on the button or the backdrop takes it away)
// and the update-required popup ("Panels.Update": one button that opens the game's front page once; it has no
// close and stays until the program ends).
//
// Art (fixtures/art/Popups.cpp): the notice has the text field `txt_msg`, the button `btn_close` and the backdrop
// `bg`; the update popup has the button `btn_site`.
#include <memory>
#include <string>

#include "platform/display/TextField.h"
#include "shell/Screen.h"
#include "shell/ScreenView.h"

namespace dw {

class GetNotice : public Screen {
 public:
  explicit GetNotice(std::string text);
  // Made directly by screens that fill the text themselves.
  std::shared_ptr<platform::display::TextField> txt_msg() const;
  void close() { destroy(); }
};

class Update : public Screen {
 public:
  // The page opened: the game's web host's front page.
  explicit Update(std::string frontPage);

 private:
  void openSite();

  std::string m_frontPage;
  Wirings m_wirings { *this };
};

}  // namespace dw
