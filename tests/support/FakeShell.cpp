/*
 * Supplies tests with a shell that has its own stage and screen host, records messages instead of
 * displaying them, and builds art from factories looked up by class name. A test constructs it,
 * may swap factories, and calls install() to make it the registered shell; the destructor undoes
 * that.
 */
#include "FakeShell.h"

#include "platform/display/Graphics.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "platform/runtime/Runtime.h"

namespace dw::test {

using namespace platform::display;

std::shared_ptr<DisplayObjectContainer> makeReconnectNoticeArt() {
  auto notice = std::make_shared<MovieClip>();
  auto text = std::make_shared<TextField>();
  text->setName("txt_msg");
  notice->addChild(text);
  auto button = std::make_shared<Sprite>();
  button->setName("btn_reconnect");
  button->graphics().beginFill(0x336699);
  // The button covers (100, 100) to (300, 160) within the notice.
  button->graphics().drawRect(0, 0, 200, 60);
  button->graphics().endFill();
  button->setPosition(100, 100);
  notice->addChild(button);
  return notice;
}

// Children go in from back to front, so the background must come first. This art is not registered
// by the constructor; a test passes it to setArt under the name it needs.
std::shared_ptr<DisplayObjectContainer> makeSplashArt(bool withLogo) {
  auto art = std::make_shared<MovieClip>();
  auto named = [](auto object, const char* name) {
    object->setName(name);
    return object;
  };
  auto bg = named(std::make_shared<Sprite>(), "bg");
  bg->graphics().beginFill(0x224466);
  bg->graphics().drawRect(0, 0, 1920, 1080);
  bg->graphics().endFill();
  art->addChild(bg);
  if (withLogo) {
    auto logo = named(std::make_shared<Sprite>(), "logo");
    logo->graphics().beginFill(0xFF0000);
    logo->graphics().drawRect(0, 0, 200, 100);
    logo->graphics().endFill();
    logo->setPosition(100, 100);
    art->addChild(logo);
  }
  auto bar = named(std::make_shared<Sprite>(), "progressBar");
  bar->setPosition(600, 900);
  bar->addChild(named(std::make_shared<TextField>(), "titleTxt"));
  auto icon = named(std::make_shared<Sprite>(), "loadingIcon");
  auto now = named(std::make_shared<Shape>(), "progressbarNow");
  now->graphics().beginFill(0x00FF00);
  now->graphics().drawRect(0, 0, 300, 10);
  now->graphics().endFill();
  now->setScaleX(2);
  icon->addChild(now);
  bar->addChild(icon);
  art->addChild(bar);
  art->addChild(named(std::make_shared<TextField>(), "versionTxt"));
  return art;
}

// Without a runtime argument the current one is taken at construction, so a runtime made current
// later goes unnoticed.
FakeShell::FakeShell(platform::Runtime* runtime) : m_runtime(runtime ? runtime : platform::Runtime::current()) {
  m_stage = Stage::create(nullptr);
  m_loader = std::make_shared<Sprite>();
  m_stage->addChild(m_loader);
  m_art["ReconnectNotice"] = makeReconnectNoticeArt;
}

FakeShell::~FakeShell() {
  // Unregisters only while this object is still the registered shell, so one installed after it
  // stays in place.
  if (m_installed && shell() == this) setShell(nullptr);
}

void FakeShell::install() {
  setShell(this);
  m_installed = true;
}

void FakeShell::showMessage(std::string_view text) {
  messages.emplace_back(text);
  // Pushed together with the text, so both lists share their indexes; the time is 0 when there is
  // no runtime.
  messageTimes.push_back(m_runtime ? m_runtime->now() : 0);
}

std::shared_ptr<DisplayObjectContainer> FakeShell::makeArt(std::string_view className) {
  auto it = m_art.find(className);
  // An unknown class name gives null; a known one gets whatever its factory returns on this call.
  return it == m_art.end() || !it->second ? nullptr : it->second();
}

void FakeShell::setArt(std::string className, ArtFactory factory) {
  if (factory)
    m_art[std::move(className)] = std::move(factory);
  else
    m_art.erase(className);
}

}  // namespace dw::test
