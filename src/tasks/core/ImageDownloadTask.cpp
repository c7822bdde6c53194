/*
 * Asks the server for the event catalogue, then works through it in two stages: missing banner
 * copies are downloaded one after another, and all banners are then loaded through one queue. Two
 * lists parallel to the seasonal entries hold file names and addresses, and an entry's index ties
 * its download, its queue key and its picture together. Callbacks hold weak pointers and m_done is
 * checked on the way in, so late results change nothing. The paths meet in complete(), which
 * reports first and then lets go of the queue and the splash.
 */
#include "tasks/core/ImageDownloadTask.h"

#include <charconv>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "Storage/EventBanners.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/StoreAsset.h"
#include "com/utils/Util.h"
#include "net/ShellServices.h"
#include "platform/files/Files.h"
#include "platform/log/Log.h"
#include "tasks/ProgressSink.h"

namespace dw {

using platform::LoaderEventKind;

namespace {

// The prefix and the share done of the total, in whole percent rounded down.
std::string percentText(std::string_view prefix, size_t done, size_t total) {
  // Multiplying first keeps the integer share: 1 of 3 gives 100 / 3 = 33, while 1 / 3 would give
  // 0. The total must not be zero.
  return std::string(prefix) + " (" + std::to_string(done * 100 / total) + "%)";
}

}  // namespace

std::shared_ptr<ImageDownloadTask> ImageDownloadTask::create(ShellServices& shell) {
  return std::shared_ptr<ImageDownloadTask>(new ImageDownloadTask(shell));
}

ImageDownloadTask::ImageDownloadTask(ShellServices& shell) : m_main(&shell), m_tempLoader(shell.getTempLoader()) {}

ImageDownloadTask::~ImageDownloadTask() {
  // After complete() the pointer is already empty; this covers a task dropped before it finished.
  if (m_tempLoader) m_tempLoader->clear();
}

std::string ImageDownloadTask::bannerFileName(std::string_view img) {
  if (img.empty()) return "";
  size_t slash = img.rfind('/');
  // "events/a.png" gives "a.png". An address ending in "/" is kept whole, so the check below
  // refuses it for its slash.
  std::string_view name = slash == std::string_view::npos || slash + 1 == img.size() ? img : img.substr(slash + 1);
  bool safe = name != "." && name != ".." && name.find('/') == std::string_view::npos;
  // Unsigned, so that UTF-8 bytes from 0x80 up pass; as negative chars they would count as control
  // characters.
  for (unsigned char c : name) safe = safe && c != '\\' && c >= 0x20 && c != 0x7f;
  if (!safe) {
    platform::Log::warning("event banner: file name refused: " + std::string(img));
    return "";
  }
  return std::string(name);
}

void ImageDownloadTask::status(const std::string& text) {
  if (m_splash) m_splash->status(text);
}

void ImageDownloadTask::increase(double fraction) {
  if (m_splash) m_splash->increase(fraction);
}

// The [] would add a missing key, so call this only after seasonalCount() has shown that the list
// has entries.
Value& ImageDownloadTask::seasonal() { return m_data["seasonal"]; }

size_t ImageDownloadTask::seasonalCount() const {
  const Value& list = platform::at(m_data, "seasonal");
  return list.is_array() ? list.size() : 0;
}

void ImageDownloadTask::start(std::shared_ptr<ProgressSink> splash) {
  m_splash = std::move(splash);
  status("Loading events images...");
  AmfManager* amf = m_main ? m_main->amf() : nullptr;
  if (!amf) {
    // Kept as a member because the reply comes back after start() may have returned.
    m_ownAmf = std::make_unique<AmfManager>();
    amf = m_ownAmf.get();
  }
  std::weak_ptr<ImageDownloadTask> weak = weak_from_this();
  amf->service(
      CALL, nullptr,
      [weak](const Value& reply) {
        if (auto self = weak.lock()) self->onReply(reply);
      },
      true,
      [weak](const Value&) {
        if (auto self = weak.lock()) self->onFault();
      });
}

void ImageDownloadTask::onFault() {
  if (m_done) return;
  status("Unable to get event images.");
  complete();
}

void ImageDownloadTask::onReply(const Value& reply) {
  if (m_done) return;
  const Value& events = platform::at(reply, "events");
  // A failed reply, or one without events, completes without touching Character::event_data, just
  // as a fault does.
  if (!Reply(reply).ok() || !platform::has(reply, "events")) return complete();
  if (!events.is_object()) {
    platform::Log::warning("event catalogue: the reply's events is not an object");
    return complete();
  }
  m_data = events;
  if (const Value& list = platform::at(m_data, "seasonal"); list.is_array()) {
    if (list.size() > MOST_BANNERS)
      platform::Log::warning("event catalogue: " + std::to_string(list.size()) +
                             " seasonal events; the banners of the first " + std::to_string(MOST_BANNERS) +
                             " are loaded");
    // Each entry adds exactly one element to both lists, even an empty one, so index i means the
    // same entry in m_files, m_addresses and the seasonal list.
    for (const Value& entry : list) {
      const std::string img = platform::getString(entry, "img");
      // Past the bound an entry has no banner: nothing is fetched or stored for it.
      std::string file = m_files.size() < MOST_BANNERS ? bannerFileName(img) : std::string();
      std::string address = file.empty() || !m_tempLoader ? std::string() : m_tempLoader->remoteAddress(img);
      if (!file.empty() && address.empty()) {
        platform::Log::warning("event banner: address refused: " + img);
        file.clear();
      }
      m_files.push_back(std::move(file));
      m_addresses.push_back(std::move(address));
    }
  }
  // The web build skips the copying stage and loads from the addresses. Elsewhere a catalogue with
  // no seasonal entries is still stored, replacing the previous one.
  if (Character::web) return loadBanners();
  if (seasonalCount() == 0) return storeAndComplete();
  queueDownloads();
}

void ImageDownloadTask::queueDownloads() {
  auto app = platform::files::applicationFolder();
  auto storage = platform::files::applicationStorage();
  for (size_t i = 0; i < m_files.size(); ++i) {
    if (m_files[i].empty()) continue;
    const std::string file = std::string(STORAGE_FOLDER) + m_files[i];
    if (app.isFile(file) || storage.isFile(file)) continue;
    m_downloadQueue.push_back({ i, m_addresses[i], file });
  }
  if (m_downloadQueue.empty()) return loadBanners();
  status("Downloading events images...");
  if (m_splash) m_splash->startSubProgress();
  downloadNext();
}

void ImageDownloadTask::downloadNext() {
  if (m_done) return;
  if (m_downloadQueue.empty()) return loadBanners();
  Download next = std::move(m_downloadQueue.front());
  m_downloadQueue.pop_front();
  auto storage = platform::files::applicationStorage();
  std::string folder = next.file.substr(0, next.file.rfind('/'));
  if (!storage.exists(folder)) {
    if (auto made = storage.createFolder(folder); !made) platform::Log::warning("event banners: " + made.error());
  }
  // Counted before the call, because a download refused at once runs downloadEnded(), which takes
  // it off again, from inside StoreAsset::download.
  ++m_downloading;
  std::weak_ptr<ImageDownloadTask> weak = weak_from_this();
  const size_t index = next.index;
  auto download = StoreAsset::download(
      next.address, next.file,
      [weak, index](const std::string&) {
        if (auto self = weak.lock()) self->downloadEnded(index, true);
      },
      [weak, index](const std::string&) {
        if (auto self = weak.lock()) self->downloadEnded(index, false);
      });
  // A download refused at once has ended already (and the next one may be running).
  if (download) m_pendingDownloads[index] = std::move(download);
}

// A failure only skips the progress update: the chain goes on, and loadBanners() falls back to the
// banner's address when no copy exists.
void ImageDownloadTask::downloadEnded(size_t index, bool ok) {
  if (m_done) return;
  m_pendingDownloads.erase(index);
  --m_downloading;
  if (ok) {
    // Counts what is left against all seasonal entries, so those that needed no download are
    // already done: with 5 entries and 3 queued, the first success leaves 2 and shows 60%. Failed
    // downloads leave the queue too and count at the next success.
    const size_t n = seasonalCount(), left = m_downloadQueue.size() + static_cast<size_t>(m_downloading);
    const size_t done = n > left ? n - left : 0;
    status(percentText("Downloading events images...", done, n));
    increase(static_cast<double>(done) / static_cast<double>(n));
  }
  downloadNext();
}

void ImageDownloadTask::loadBanners() {
  if (m_done) return;
  auto app = platform::files::applicationFolder();
  auto storage = platform::files::applicationStorage();
  for (size_t i = 0; i < m_files.size() && m_tempLoader; ++i) {
    if (m_files[i].empty()) continue;
    const std::string file = std::string(STORAGE_FOLDER) + m_files[i];
    platform::LoadOptions options;
    // The index travels in the key: "img:3" leads bannerEnded() back to seasonal entry 3.
    options.key = std::string(ITEM_PREFIX) + std::to_string(i);
    options.maxTries = 1;
    std::string address = m_addresses[i];
    if (!Character::web && (app.isFile(file) || storage.isFile(file))) {
      address = Util::url(file);
      options.localFile = true;  // our own copy, by a name checked above
    }
    m_tempLoader->add(address, options);
    // The total has to be final before the queue starts, since bannerEnded() finishes the task
    // when m_loaded reaches it.
    ++m_added;
  }
  if (m_added == 0) return storeAndComplete();
  if (m_splash) m_splash->startSubProgress();
  std::weak_ptr<ImageDownloadTask> weak = weak_from_this();
  m_tokens.push_back(m_tempLoader->addListener(LoaderEventKind::ItemComplete, [weak](const platform::LoaderEvent& e) {
    if (auto self = weak.lock()) self->bannerEnded(e.item, true);
  }));
  m_tokens.push_back(m_tempLoader->addListener(LoaderEventKind::Error, [weak](const platform::LoaderEvent& e) {
    if (auto self = weak.lock()) self->bannerEnded(e.item, false);
  }));
  // A second way to the end beside the count in bannerEnded(); whichever comes later finds m_done
  // set.
  m_tokens.push_back(m_tempLoader->addListener(LoaderEventKind::Complete, [weak](const platform::LoaderEvent&) {
    if (auto self = weak.lock()) self->storeAndComplete();
  }));
  m_tempLoader->start();
}

void ImageDownloadTask::bannerEnded(const std::shared_ptr<platform::LoaderItem>& item, bool ok) {
  if (m_done || !item || item->key.rfind(ITEM_PREFIX, 0) != 0) return;
  size_t index = 0;
  const char* number = item->key.data() + ITEM_PREFIX.size();
  const bool numbered = std::from_chars(number, item->key.data() + item->key.size(), index).ec == std::errc();
  if (ok && numbered && index < seasonalCount() && seasonal()[index].is_object()) {
    const std::string key = platform::getString(seasonal()[index], "img");
    // `image` is set only when the picture was accepted, so an entry without a stored picture gets
    // no key from here.
    if (EventBanners::putPng(key, m_tempLoader->takeContent(item->key))) seasonal()[index]["image"] = key;
  }
  // Failures count as well, otherwise one broken banner would keep m_loaded below m_added.
  ++m_loaded;
  // Out of the banners being loaded: an entry without one never ends, and would keep the line short of 100%.
  const size_t n = std::max<size_t>(m_added, 1);
  status(percentText("Loading events images...", m_loaded, n));
  increase(static_cast<double>(m_loaded) / static_cast<double>(n));
  if (m_loaded >= m_added) storeAndComplete();
}

void ImageDownloadTask::storeAndComplete() {
  if (m_done) return;
  // Stored before the report, so that whatever starts on COMPLETE already sees the new catalogue.
  Character::event_data = m_data;
  complete();
}

void ImageDownloadTask::complete() {
  if (m_done) return;
  m_done = true;
  // A listener may drop the last other reference during the report, and the cleanup below still
  // uses the members.
  auto keep = shared_from_this();
  // Reset before the report, because the next task can start inside it and use the same splash.
  if (m_splash) m_splash->reset();
  report(TaskEvent::COMPLETE);
  if (m_tempLoader) {
    // Listeners go before clear(), so nothing the queue raises while emptying comes back here.
    for (auto token : m_tokens) m_tempLoader->removeListener(token);
    m_tempLoader->clear();
    m_tempLoader.reset();
  }
  m_tokens.clear();
  m_downloadQueue.clear();
  m_pendingDownloads.clear();
  m_splash.reset();
  m_main = nullptr;
}

}  // namespace dw
