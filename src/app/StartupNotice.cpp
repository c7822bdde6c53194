/*
 * Builds a full-size notice from plain shapes and system-font text, with a button only when the
 * caller passes a retry callback. The static text functions supply the wording for the two failure
 * cases, and create() takes a title and a detail, lays everything out from the given width and
 * height, and keeps both strings so that they can be read back. The layout is worked out once, so
 * a stage of another size needs a new notice.
 */
#include "StartupNotice.h"

#include <algorithm>

#include "platform/display/Graphics.h"
#include "platform/display/TextField.h"

namespace dw::app {

using namespace platform::display;

namespace {

// Wrapping and the fixed width go together: a long detail breaks into lines inside the box instead
// of running off the side.
std::shared_ptr<TextField> text(const std::string& content, double size, uint32_t color, bool bold, double width,
                                double height) {
  auto field = std::make_shared<TextField>();
  TextFormat format;
  format.font = "_sans";
  format.size = size;
  format.color = color;
  format.bold = bold;
  format.align = TextAlign::Center;
  field->setDefaultTextFormat(format);
  field->setWidth(width);
  field->setHeight(height);
  field->setWordWrap(true);
  field->setMultiline(true);
  field->setSelectable(false);
  field->setMouseEnabled(false);
  field->setText(content);
  return field;
}

}  // namespace

std::string StartupNotice::noServerTitle() { return "No game server given"; }

std::string StartupNotice::noServerDetail() {
  return "Start the client with --server http://host:port (or https://), or set DUSKWARDEN_WEB_HOST to that "
         "address.";
}

std::string StartupNotice::noArtTitle() { return "The game's art could not be loaded"; }

std::string StartupNotice::noArtDetail(const std::string& address, const std::string& why) {
  return address + ": " + why + ". Check the connection to the game server and try again.";
}

std::shared_ptr<StartupNotice> StartupNotice::create(double width, double height, const std::string& title,
                                                     const std::string& detail, std::function<void()> retry) {
  // The constructor is private, so make_shared cannot reach it and the object is made with new
  // here.
  std::shared_ptr<StartupNotice> notice(new StartupNotice());
  notice->m_title = title;
  notice->m_detail = detail;
  Graphics& g = notice->graphics();
  g.beginFill(0x14181F);
  g.drawRect(0, 0, width, height);
  g.endFill();
  // Leaves at least 40 px on each side and stops growing at 1200: a width of 1920 gives 1200 with
  // left at 360, a width of 1000 gives 920 with left at 40.
  const double textWidth = std::min(width - 80, 1200.0);
  const double left = (width - textWidth) / 2;
  const double top = height / 2 - 150;
  auto heading = text(title, 40, 0xF2E6D0, true, textWidth, 60);
  heading->setX(left);
  heading->setY(top);
  notice->addChild(heading);
  auto body = text(detail, 24, 0xC8C2B8, false, textWidth, 110);
  body->setX(left);
  body->setY(top + 80);
  notice->addChild(body);
  if (retry) {
    auto button = std::make_shared<Sprite>();
    Graphics& b = button->graphics();
    b.lineStyle(2, 0xF2E6D0);
    b.beginFill(0x8A3B1F);
    b.drawRoundRect(0, 0, 220, 64, 16);
    b.endFill();
    auto label = text("Retry", 28, 0xFFFFFF, true, 220, 40);
    label->setY(14);
    button->addChild(label);
    button->setButtonMode(true);
    // Makes the button itself the target over its label too, so the whole face acts as one.
    button->setMouseChildren(false);
    button->setX((width - 220) / 2);
    button->setY(top + 220);
    // The listener holds its own copy of the callback, since the parameter is gone once create()
    // returns.
    button->addEventListener(MouseEvent::CLICK, [retry](Event&) { retry(); });
    notice->addChild(button);
    notice->m_button = button;
  }
  return notice;
}

}  // namespace dw::app
