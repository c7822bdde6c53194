#pragma once
// The notice ("Panels.GetNotice": a text and a close button; a click on the button or the backdrop takes it away)
// and the update-required popup ("Panels.Update": one button that opens the game's front page once; it has no
// close and stays until the program ends).
//
// Art (fixtures/art/Popups.cpp): the notice has the text field `txt_msg`, the button `btn_close` and the backdrop
// `bg`; the update popup has the button `btn_site`.
#include <memory>
#include <string>

#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/ListenerList.h"

namespace dw {

class GetNotice : public platform::display::Sprite {
 public:
  explicit GetNotice(std::string text);
  // Made directly by screens that fill the text themselves.
  std::shared_ptr<platform::display::TextField> txt_msg() const;
  void close();
  const std::shared_ptr<platform::display::MovieClip>& art() const { return m_art; }

 private:
  std::shared_ptr<platform::display::MovieClip> m_art;
  ListenerList m_listeners;
};

class Update : public platform::display::Sprite {
 public:
  // The page opened: the game's web host's front page.
  explicit Update(std::string frontPage);
  const std::shared_ptr<platform::display::MovieClip>& art() const { return m_art; }

 private:
  std::shared_ptr<platform::display::MovieClip> m_art;
  ListenerList m_listeners;
};

}  // namespace dw
