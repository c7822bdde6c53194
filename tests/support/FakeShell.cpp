#include "FakeShell.h"

#include "platform/display/Graphics.h"
#include "platform/display/MovieClip.h"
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
  button->graphics().drawRect(0, 0, 200, 60);
  button->graphics().endFill();
  button->setPosition(100, 100);
  notice->addChild(button);
  return notice;
}

FakeShell::FakeShell(platform::Runtime* runtime) : m_runtime(runtime ? runtime : platform::Runtime::current()) {
  m_stage = Stage::create(nullptr);
  m_loader = std::make_shared<Sprite>();
  m_stage->addChild(m_loader);
  m_art["ReconnectNotice"] = makeReconnectNoticeArt;
}

FakeShell::~FakeShell() {
  if (m_installed && shell() == this) setShell(nullptr);
}

void FakeShell::install() {
  setShell(this);
  m_installed = true;
}

void FakeShell::showMessage(std::string_view text) {
  messages.emplace_back(text);
  messageTimes.push_back(m_runtime ? m_runtime->now() : 0);
}

std::shared_ptr<DisplayObjectContainer> FakeShell::makeArt(std::string_view className) {
  auto it = m_art.find(className);
  return it == m_art.end() || !it->second ? nullptr : it->second();
}

void FakeShell::setArt(std::string className, ArtFactory factory) {
  if (factory) m_art[std::move(className)] = std::move(factory);
  else m_art.erase(className);
}

}  // namespace dw::test
