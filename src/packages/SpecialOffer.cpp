/*
 * Shows real-money offers one at a time and fetches their pictures on demand. The constructor sets
 * up the loader and asks for the offers; onData checks them and build starts the pager, which
 * calls showOffer. That either hands a kept picture to place at once or queues a fetch, which
 * arrived finishes later. m_pictures remembers the outcome by address, and m_placed tells whether
 * the current page has been completed.
 */
#include "packages/SpecialOffer.h"

#include <algorithm>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "com/net/Deployment.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "com/utils/RecordLists.h"
#include "components/RewardScrollPane.h"
#include "net/ContentAddress.h"
#include "platform/browser/Browser.h"
#include "platform/display/Bitmap.h"
#include "platform/display/TextField.h"
#include "platform/loader/AssetLoader.h"
#include "platform/movie/Png.h"
#include "platform/widgets/ScrollPane.h"
#include "shell/EscapeKeyManager.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE(SpecialOffer::NAME, SpecialOffer);

namespace {

// The parts below panelMC.
constexpr Screen::Part PARTS[] = {
  { "btn_buy", Screen::Clip },
  { "btn_next" },
  { "btn_prev" },
  { "btn_close" },
  { "txt_title", Screen::Text },
  { "imageHolder", Screen::Holder },
  { "scrollPaneHolder", Screen::Holder },
};
constexpr std::string_view ROOT = "panelMC";
DW_REGISTER_PARTS_UNDER(SpecialOffer::NAME, ROOT, PARTS);

constexpr size_t MOST_OFFERS = 100, MOST_REWARDS = 100;
std::string shown(const Value& v) { return v.is_null() || v.is_object() || v.is_array() ? "" : platform::toString(v); }

}  // namespace

Typed<std::vector<SpecialOffer::Offer>> SpecialOffer::readOffers(const Value& reply) {
  return Reply(reply).read([&](Figures& f) {
    return recordlists::records<Offer>(
        f, "offers", MOST_OFFERS, "an offer is no record", [](Figures& in, const Value& raw) {
          Offer offer;
          const Value& url = platform::at(raw, "url");
          // A missing, empty or non-string address leaves url unset, so showOffer has a single
          // case to test.
          if (url.is_string() && !url.get<std::string>().empty()) offer.url = url.get<std::string>();
          offer.title = shown(platform::at(raw, "title"));
          // The price is only a button label here, so it is kept as text without a range check.
          offer.price = shown(platform::at(raw, "price"));
          offer.rewards = recordlists::ids(in, "rewards", MOST_REWARDS, "a reward of an offer is no id");
          return offer;
        });
  });
}

bool SpecialOffer::pictureAddressAllowed(std::string_view url, std::string_view contentBase) {
  // An http or https address of the content host, or of the web host that names the offers.
  return platform::isWebAddress(url) &&
         (ContentAddress::onHost(url, contentBase) || ContentAddress::onHost(url, Deployment::webHost()));
}

// --- opening ----------------------------------------------------------------------------------------------------

SpecialOffer::SpecialOffer(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME, Options { .parts = PARTS, .movie = movie, .root = ROOT, .external = true }) {
  // Without a loader no listeners are set, and showOffer treats an address it has not kept as
  // refused.
  m_loader = shell.getTempLoader();
  if (m_loader) {
    m_loader->addListener(platform::LoaderEventKind::ItemComplete,
                          guard([this](const platform::LoaderEvent& e) { arrived(e, false); }));
    // An error that names no item, or an item that has not failed, does not complete the page.
    m_loader->addListener(platform::LoaderEventKind::Error, guard([this](const platform::LoaderEvent& e) {
                            if (e.item && e.item->failed()) arrived(e, true);
                          }));
  }
  m_pane = std::make_unique<RewardScrollPane>(*this);
  // Registered before the call goes out, so Escape also works while the offers load.
  escapeKeys().addListener(childAt(""), [this] { destroy(); });
  part<MovieClip>("btn_buy")->gotoAndStop(1);
  call(
      std::string(GET), nullptr, [this](const Reply& reply) { onData(reply); },
      Call { .refused =
                 [this](const Reply& reply) {
                   end(reply.has("result") && !reply.message().empty() ? reply.message() : std::string(UNKNOWN_ERROR));
                 },
             .faulted = [this](const Value&) { end(LOAD_FAILED); } });
}

// Defined here, where RewardScrollPane is complete, as the unique_ptr needs for deleting it.
SpecialOffer::~SpecialOffer() = default;

bool SpecialOffer::pictureShown() const { return part<DisplayObjectContainer>("imageHolder")->numChildren() > 0; }

void SpecialOffer::onData(const Reply& reply) {
  const auto read = readOffers(reply.raw());
  if (!read) return end(read.refusal());
  // showOffer, arrived and place index m_offers without a bounds check, so an empty list has to
  // stop here.
  if (read->empty()) return end(NO_OFFERS);
  m_offers = *read;
  build();
}

void SpecialOffer::end(std::string_view notice) {
  shell().getNotice(notice);
  destroy();
}

void SpecialOffer::build() {
  // One offer a page; the list is never empty here.
  m_pager.attach(*this,
                 { .previous = part("btn_prev"), .next = part("btn_next"), .hideArrowsAtEnds = true, .drawn = [this] {
                    showOffer();
                  } });
  wire("btn_close", [this] { destroy(); });
  part<DisplayObjectContainer>("scrollPaneHolder")->addChild(m_pane->getRewardPane());
  // Kept last, because showing an offer without an address destroys the screen.
  m_pager.show(m_offers.size());
}

void SpecialOffer::showOffer() {
  const Offer& offer = m_offers[m_pager.first()];
  if (!offer.url) {
    Log::warning(this, "showOffer", "an offer without a picture address ends the screen");
    return destroy();
  }
  GF::removeAllChild(part("imageHolder").get());
  // Marks the page as waiting for its picture; place sets it again.
  m_placed = false;
  text("txt_title", offer.title);
  const std::string& url = *offer.url;
  // A kept null counts as found too: returning to an offer whose picture failed completes the page
  // without another fetch.
  if (auto kept = m_pictures.find(url); kept != m_pictures.end()) return place(kept->second);
  if (!m_loader || !pictureAddressAllowed(url, m_loader->remoteAddress(""))) {
    Log::warning(this, "showOffer", "picture address refused: " + url);
    // Remembered like a failed load, so this address is not checked and logged again on the next
    // visit.
    m_pictures[url] = nullptr;
    return place(nullptr);
  }
  ++m_loads;
  platform::LoadOptions options;
  // The address doubles as the loader key, which is how arrived knows whose picture has come.
  options.key = url;
  m_loader->add(url, options);
  m_loader->start();
}

void SpecialOffer::arrived(const platform::LoaderEvent& e, bool failed) {
  if (!e.item) return;
  // Copied, since the address is still needed after remove has taken the item out of the loader.
  const std::string url = e.item->key;
  std::shared_ptr<platform::display::BitmapData> picture;
  if (!failed) {
    const std::string bytes = m_loader->takeContent(url);
    // The content is decoded as PNG, with a limit of 4096 * 4096 = 16777216 pixels. Without a
    // bitmap the picture stays null and is kept as a failure.
    picture =
        platform::movie::decodePng({ reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size() }, PICTURE_PIXELS)
            .bitmap;
  }
  m_loader->remove(url);
  m_pictures[url] = picture;
  // The offer on show now: a page turned while the picture came shows its own.
  const Offer& offer = m_offers[m_pager.first()];
  // If the player turns from offer A to offer B while A loads, A's picture is kept but not placed,
  // as the addresses differ. m_placed stops a second arrival of one address from completing the
  // page twice.
  if (!m_placed && offer.url && *offer.url == url) place(picture);
}

// Completes the page with or without a picture: a null one brings a message, while the rewards and
// the buy button are still set.
void SpecialOffer::place(const std::shared_ptr<platform::display::BitmapData>& picture) {
  m_placed = true;
  const Offer& offer = m_offers[m_pager.first()];
  RewardScrollPane::Settings settings;
  settings.rewards = offer.rewards;
  settings.item_per_line = 7;
  settings.height = 145;
  settings.x = 135;
  settings.y = 148;
  settings.scroll_direction = "vertical";
  settings.scroll_visible = true;
  m_pane->updateRewardPane(settings);
  auto holder = part<DisplayObjectContainer>("imageHolder");
  if (picture) {
    holder->addChild(std::make_shared<platform::display::Bitmap>(picture, true));
    // Width and height are set separately, so a picture of other proportions is stretched to 1046
    // by 830.
    holder->setWidth(PICTURE_WIDTH);
    holder->setHeight(PICTURE_HEIGHT);
  } else {
    shell().showMessage(PICTURE_FAILED);
  }
  if (!offer.title.empty()) text("txt_title", offer.title);
  // The click opens the same profile page whichever offer is on show; only the label differs.
  wireButton(
      part("btn_buy"), [] { platform::Browser::current().open(Deployment::webAddress("/profile")); }, offer.price);
}

// --- closing ----------------------------------------------------------------------------------------------------

void SpecialOffer::teardown() {
  GF::removeAllChild(part("imageHolder").get());
  if (m_loader) {
    // The loader is shared, so dropping this reference alone need not stop its queue; it is
    // cleared first.
    m_loader->clear();
    m_loader.reset();
  }
  if (m_pane) {
    m_pane->destroy();
    m_pane.reset();
  }
  m_offers.clear();
}

}  // namespace dw
