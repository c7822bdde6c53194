/*
 * Shows one promotion picture in a popup and turns a click on it into a web page or a screen. The
 * constructor brings the banner to record form and queues its picture; the queue's events then
 * lead to pictureLoaded, which fills the holder and picks the click handler, or to pictureFailed,
 * which closes. Both click handlers close after acting. Teardown lets go of the queue, so the
 * destructor finds one only when the popup was never closed.
 */
#include "shell/GetPromotion.h"

#include "com/utils/DisplayNames.h"
#include "platform/browser/Browser.h"
#include "platform/display/Bitmap.h"
#include "platform/log/Log.h"
#include "platform/movie/Png.h"
#include "shell/PlaceholderArt.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

namespace {

// clang-format off
constexpr Screen::Part PARTS[] = {
  { "btn_close", Screen::Object, Screen::REQUIRED },
  { "bg", Screen::Object, Screen::OPTIONAL },  // the backdrop closes it too
  { "imageHolder", Screen::Holder, Screen::REQUIRED },
  { "titleTxt", Screen::Text, Screen::OPTIONAL },
  { "loadingTxt", Screen::Text, Screen::OPTIONAL },
};
// clang-format on
DW_REGISTER_PARTS("Panels.GetPromotion", PARTS);

}  // namespace

GetPromotion::GetPromotion(main& shell, const platform::Value& banner)
    : Screen(&shell, "Panels.GetPromotion", placeholder::art("Panels.GetPromotion"), PARTS) {
  // A plain text serves as both picture address and link. A value that is neither text nor record
  // becomes an empty record, which has no url and so closes below.
  if (banner.is_string()) {
    m_banner = { { "url", banner }, { "link", banner }, { "title", "" }, { "action", "open:link" } };
  } else if (banner.is_object()) {
    m_banner = banner;
  } else {
    m_banner = platform::Value::object();
  }
  wire("btn_close", [this] { close(); });
  wire("bg", [this] { close(); });
  const std::string url = platform::getString(m_banner, "url");
  if (url.empty()) {
    // No queue exists yet at this point, so teardown has to test m_queue before using it.
    close();
    return;
  }
  m_queue = shell.getTempLoader();
  if (!m_queue) return;
  m_queue->add(url, { url });
  // Both listeners are in place before start, so that a result that comes at once is not missed.
  m_token = m_queue->addListener(platform::LoaderEventKind::ItemComplete,
                                 guard([this](const platform::LoaderEvent& e) { pictureLoaded(e.item); }));
  m_errorToken = m_queue->addListener(platform::LoaderEventKind::Error,
                                      guard([this](const platform::LoaderEvent& e) { pictureFailed(e.item); }));
  m_queue->start();
}

GetPromotion::~GetPromotion() {
  // Dropped without being closed (its host emptied): its queue goes too, picture and all.
  if (m_queue) m_queue->clear();
}

// Without its picture the popup has nothing to show: it closes, as one without an address does.
void GetPromotion::pictureFailed(const std::shared_ptr<platform::LoaderItem>& item) {
  platform::Log::warning("promotion banner: picture not loaded, popup closed: " +
                         (item ? item->url + ": " + item->error : platform::getString(m_banner, "url")));
  close();
}

void GetPromotion::pictureLoaded(const std::shared_ptr<platform::LoaderItem>& item) {
  if (!item || !item->loaded()) return;
  std::string bytes = m_queue->takeContent(item->key);
  auto png = platform::movie::decodePng({ reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size() }, 4096 * 4096);
  auto holder = part<platform::display::DisplayObjectContainer>("imageHolder");
  if (!png.bitmap) {
    // Set first because pictureFailed puts the item's error in its log line.
    item->error = "not a PNG picture";
    return pictureFailed(item);
  }
  holder->addChild(std::make_shared<platform::display::Bitmap>(png.bitmap, true));
  // The size is fixed: a picture of other proportions is stretched to 1670 by 728.
  holder->setWidth(PICTURE_WIDTH);
  holder->setHeight(PICTURE_HEIGHT);
  if (m_banner.contains("title")) {
    if (auto title = part<TextField>("titleTxt")) title->setText(platform::getString(m_banner, "title"));
  }
  // A record without an action still shows its picture, but the picture gets no click listener. An
  // action other than "open:link" leads to openMenu.
  if (!m_banner.contains("action")) return;
  if (platform::getString(m_banner, "action") == "open:link")
    events().addListener(holder, MouseEvent::CLICK, [this](Event& e) { openLink(e); });
  else
    events().addListener(holder, MouseEvent::CLICK, [this](Event& e) { openMenu(e); });
}

void GetPromotion::openLink(Event&) {
  platform::Browser::current().open(platform::getString(m_banner, "link"));  // refuses anything but http and https
  close();
}

void GetPromotion::openMenu(Event&) {
  const std::string menu = platform::getString(m_banner, "menu");
  if (ScreenRegistry::instance().has(menu)) shell().loadPanel(menu);
  close();
}

void GetPromotion::teardown() {
  part<platform::display::DisplayObjectContainer>("imageHolder")->removeChildren();
  if (m_queue) {
    // The listeners go before clear, so that emptying the queue cannot call back into a popup
    // being torn down.
    m_queue->removeListener(m_token);
    m_queue->removeListener(m_errorToken);
    m_queue->clear();
  }
  m_queue.reset();
  removeChildren();
}

}  // namespace dw
