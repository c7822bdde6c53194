#include "shell/GetPromotion.h"

#include "platform/browser/Browser.h"
#include "platform/display/Bitmap.h"
#include "platform/movie/Png.h"
#include "shell/PlaceholderArt.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

using platform::display::Event;
using platform::display::MouseEvent;
using platform::display::TextField;

GetPromotion::GetPromotion(main& shell, const platform::Value& banner)
    : m_shell(shell), m_art(placeholder::art("Panels.GetPromotion")) {
  addChild(m_art);
  if (banner.is_string()) {
    m_banner = { { "url", banner }, { "link", banner }, { "title", "" }, { "action", "open:link" } };
  } else if (banner.is_object()) {
    m_banner = banner;
  } else {
    m_banner = platform::Value::object();
  }
  auto closes = [this](Event&) { close(); };
  m_events.addListener(m_art->getChildByName("btn_close"), MouseEvent::CLICK, closes);
  m_events.addListener(m_art->getChildByName("bg"), MouseEvent::CLICK, closes);
  const std::string url = platform::getString(m_banner, "url");
  if (url.empty()) {
    close();
    return;
  }
  m_queue = m_shell.getTempLoader();
  if (!m_queue) return;
  m_queue->add(url, { url });
  m_token = m_queue->addListener(platform::LoaderEventKind::ItemComplete, m_events.guard([this](const platform::LoaderEvent& e) {
    pictureLoaded(e.item);
  }));
  m_queue->start();
}

GetPromotion::~GetPromotion() {
  // Dropped without being closed (its host emptied): its queue goes too, picture and all.
  if (m_queue) m_queue->clear();
}

void GetPromotion::pictureLoaded(const std::shared_ptr<platform::LoaderItem>& item) {
  if (!item || !item->loaded()) return;
  std::string bytes = m_queue->takeContent(item->key);
  auto png = platform::movie::decodePng({ reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size() }, 4096 * 4096);
  auto holder = m_art->getChild<platform::display::DisplayObjectContainer>("imageHolder");
  if (!png.bitmap || !holder) return;  // a picture that cannot be shown leaves the art as it is
  holder->addChild(std::make_shared<platform::display::Bitmap>(png.bitmap, true));
  holder->setWidth(PICTURE_WIDTH);
  holder->setHeight(PICTURE_HEIGHT);
  if (m_banner.contains("title")) {
    if (auto title = m_art->getChild<TextField>("titleTxt")) title->setText(platform::getString(m_banner, "title"));
  }
  if (!m_banner.contains("action")) return;
  if (platform::getString(m_banner, "action") == "open:link")
    m_events.addListener(holder, MouseEvent::CLICK, [this](Event& e) { openLink(e); });
  else
    m_events.addListener(holder, MouseEvent::CLICK, [this](Event& e) { openMenu(e); });
}

void GetPromotion::openLink(Event&) {
  platform::Browser::current().open(platform::getString(m_banner, "link"));  // refuses anything but http and https
  close();
}

void GetPromotion::openMenu(Event&) {
  const std::string menu = platform::getString(m_banner, "menu");
  if (ScreenRegistry::instance().has(menu)) m_shell.loadPanel(menu);
  close();
}

void GetPromotion::close() {
  auto keep = weak_from_this().lock();  // a click handler may be running inside this popup
  m_closed = true;
  if (auto holder = m_art->getChild<platform::display::DisplayObjectContainer>("imageHolder")) holder->removeChildren();
  m_events.removeAllEventListeners();
  if (m_queue) {
    m_queue->removeListener(m_token);
    m_queue->clear();
  }
  m_queue.reset();
  removeChildren();
  removeFromParent();
}

}  // namespace dw
