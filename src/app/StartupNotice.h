#pragma once
// What the client shows when it cannot start the game: no server address given, or its own art library could not
// be loaded (the content host unreachable, the file missing, truncated or not a movie). Drawn with plain shapes and
// text, since the art it would use is what is missing: a title, what failed, and, when trying again can help, a
// "Retry" button.
#include <functional>
#include <memory>
#include <string>

#include "platform/display/DisplayObject.h"

namespace dw::app {

class StartupNotice : public platform::display::Sprite {
 public:
  // retry: called on a click of the button; none shows no button.
  static std::shared_ptr<StartupNotice> create(double width, double height, const std::string& title,
                                               const std::string& detail, std::function<void()> retry = {});

  const std::string& title() const { return m_title; }
  const std::string& detail() const { return m_detail; }
  // The button, or null without a retry.
  const std::shared_ptr<platform::display::Sprite>& retryButton() const { return m_button; }

  // The texts of the two cases.
  static std::string noServerTitle();
  static std::string noServerDetail();
  static std::string noArtTitle();
  static std::string noArtDetail(const std::string& address, const std::string& why);

 private:
  StartupNotice() = default;

  std::string m_title, m_detail;
  std::shared_ptr<platform::display::Sprite> m_button;
};

}  // namespace dw::app
