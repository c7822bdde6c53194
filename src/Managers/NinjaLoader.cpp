#include "Managers/NinjaLoader.h"

#include "Managers/AssetsLoader.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "com/utils/Util.h"
#include "net/AssetLoaders.h"
#include "platform/display/MovieClip.h"
#include "platform/movie/ClassSpace.h"
#include "platform/movie/Movie.h"

namespace dw {

using platform::movie::ClassSpace;
using platform::movie::Movie;

namespace {

std::shared_ptr<DisplayObjectContainer> child(const std::shared_ptr<DisplayObjectContainer>& parent,
                                              std::string_view name) {
  return parent ? parent->getChild<DisplayObjectContainer>(name) : nullptr;
}

// The named clip's `iconHolder`, else the clip itself; null when the slot has no such clip.
std::shared_ptr<DisplayObjectContainer> holderOrSelf(const std::shared_ptr<DisplayObjectContainer>& slot,
                                                     std::string_view name) {
  auto clip = child(slot, name);
  if (!clip) return nullptr;
  if (auto inner = child(clip, "iconHolder")) return inner;
  return clip;
}

// Where the icon of a slot goes; `recorded` is false for a skill slot's plain `holder`, which the row does not
// count among its filled slots.
std::shared_ptr<DisplayObjectContainer> placeFor(const std::shared_ptr<DisplayObjectContainer>& slot, bool skills,
                                                 bool& recorded) {
  recorded = true;
  if (skills) {
    if (auto h = child(slot, "holder")) {
      recorded = false;
      return h;
    }
    for (std::string_view name : { "skillIconMc", "iconMC", "iconMc" })
      if (auto place = holderOrSelf(slot, name)) return place;
    if (auto place = child(child(slot, "skillIcon"), "iconHolder")) return place;
    return child(slot, "iconHolder");
  }
  if (auto h = child(slot, "iconHolder")) return h;
  for (std::string_view name : { "iconMc", "iconMC" })
    if (auto place = holderOrSelf(slot, name)) return place;
  return child(child(slot, "icon"), "iconHolder");
}

}  // namespace

std::shared_ptr<NinjaLoader> NinjaLoader::create(DisplayObjectPtr frameSource) {
  return std::shared_ptr<NinjaLoader>(new NinjaLoader(std::move(frameSource)));
}

platform::Runtime* NinjaLoader::runtime() const { return platform::Runtime::current(); }

NinjaLoader::DisplayObjectPtr NinjaLoader::makeIcon(const std::string& bytes, std::string& why) {
  auto loaded = Movie::load(bytes);
  if (!loaded) {
    why = "unreadable movie: " + loaded.error;
    return nullptr;
  }
  if (loaded.movie->hasClass("icon")) {
    // The movie's own classes, above the program's: an icon never replaces a class of the client.
    auto space = ClassSpace::childOf(ClassSpace::applicationSpace());
    space->addMovie(loaded.movie);
    if (auto icon = space->make("icon")) return icon;
  }
  auto root = loaded.movie->makeRoot();
  if (auto icon = root ? root->getChildByName("icon") : nullptr) {
    icon->removeFromParent();
    return icon;
  }
  why = "the movie has no icon";
  return nullptr;
}

void NinjaLoader::loadIcons(std::vector<std::string> ids, ContainerPtr slots, std::string label, std::string folder,
                            size_t startIndex) {
  if (m_destroyed) return;
  cancelAttempt();
  m_position = startIndex;
  if (startIndex > 0) {
    std::vector<std::string> one(startIndex + 1);
    if (!ids.empty()) one[startIndex] = ids.front();
    icons = std::move(one);
  } else {
    icons = std::move(ids);
  }
  holder = std::move(slots);
  lbl = std::move(label);
  path = std::move(folder);
  m_watchdog = !_parent.expired();
  m_loading = true;
  m_self = shared_from_this();
  startLoading();
}

void NinjaLoader::startLoading() {
  while (!m_destroyed && m_position < icons.size()) {
    ContainerPtr slot = lbl.empty() ? holder : child(holder, lbl + std::to_string(m_position));
    const std::string& id = icons[m_position];
    if (!slot) {
      Log::warning("NinjaLoader", "no slot " + lbl + std::to_string(m_position) + " for " + id);
      ++m_position;
      continue;
    }
    if (!AssetsLoader::isMovieId(id)) {
      Log::warning("NinjaLoader", "not a movie id: " + id);
      ++m_position;
      continue;
    }
    slot->setVisible(true);
    m_slot = slot;
    m_attempt = 0;
    retryOrSkip("");
    return;
  }
  m_loading = false;
  m_self.reset();
}

// Starts the next attempt at the current position, or moves on when every attempt has been used.
void NinjaLoader::retryOrSkip(const std::string& why) {
  cancelAttempt();
  if (m_attempt >= MAX_ATTEMPTS) {
    Log::warning("NinjaLoader", icons[m_position] + " did not load (" + why + "); slot left as it was");
    next();
    return;
  }
  ++m_attempt;
  const uint64_t serial = ++m_serial;
  std::weak_ptr<NinjaLoader> self = weak_from_this();
  Util::ensureLocal(path + "/" + icons[m_position] + MOVIE_EXTENSION, [self, serial](const std::string& address) {
    if (auto loader = self.lock()) loader->onAddress(serial, address);
  });
}

void NinjaLoader::onAddress(uint64_t serial, const std::string& address) {
  if (m_destroyed || serial != m_serial || !m_queue.expired()) return;
  if (address.empty()) {
    onFailed(serial, "no address");
    return;
  }
  auto queue = AssetLoaders::loader().createUniqueQueue(1, "ninja");
  if (!queue) {
    onFailed(serial, "no loader");
    return;
  }
  m_queue = queue;
  // The queue's listeners hold the loader from here until the attempt ends (cancelAttempt takes it back).
  std::shared_ptr<NinjaLoader> self = shared_from_this();
  std::weak_ptr<DisplayObjectContainer> slot = m_slot;
  // A listener cleared during its own event stays whole until the event has been told (the queue's dispatch keeps
  // it), and so does the loader it holds.
  queue->addListener(platform::LoaderEventKind::ItemComplete, [self, serial, slot](const platform::LoaderEvent&) {
    if (auto target = slot.lock()) self->item_completeIcon(serial, target);
  });
  queue->addListener(platform::LoaderEventKind::Error, [self, serial](const platform::LoaderEvent& e) {
    self->onFailed(serial, e.item ? e.item->error : std::string("load error"));
  });
  m_self.reset();
  platform::LoadOptions options;
  options.key = "icon";
  options.maxTries = 1;  // the attempts are counted here
  // Util made a local file's address itself; it never comes from outside.
  options.localFile = address.rfind("file:", 0) == 0;
  queue->add(address, options);
  if (m_watchdog) {
    if (auto* rt = runtime())
      m_timer = rt->setTimeout(WATCHDOG_MS, [weak = weak_from_this(), serial] {
        if (auto loader = weak.lock()) loader->checkLoading(serial);
      });
  }
  queue->start();
}

void NinjaLoader::checkLoading(uint64_t serial) {
  m_timer = 0;
  if (m_destroyed || serial != m_serial) return;
  retryOrSkip("no answer in time");
}

void NinjaLoader::onFailed(uint64_t serial, const std::string& why) {
  if (m_destroyed || serial != m_serial) return;
  retryOrSkip(why);
}

namespace {
// The name a loaded icon takes in its place.
constexpr std::string_view LOADED_ICON = "icon";
}  // namespace

void NinjaLoader::item_completeIcon(uint64_t serial, const ContainerPtr& slot) {
  auto queue = m_queue.lock();
  if (m_destroyed || serial != m_serial || !queue) return;
  const std::string bytes = queue->takeContent("icon");
  std::string why;
  DisplayObjectPtr icon = makeIcon(bytes, why);
  if (!icon) {
    onFailed(serial, why);
    return;
  }
  cancelAttempt();
  bool recorded = true;
  if (auto place = placeFor(slot, path == "skills", recorded)) {
    // A slot filled again (a row redrawn after a claim) shows the new icon alone, not over the one loaded before.
    icon->setName(std::string(LOADED_ICON));
    while (auto earlier = place->getChildByName(LOADED_ICON)) place->removeChild(earlier);
    place->addChild(icon);
  }
  if (recorded) holders.push_back(slot);
  next();
}

void NinjaLoader::next() {
  ++m_position;
  startLoading();
}

// Stops the attempt under way: its download, its watchdog and any answer still on its way.
void NinjaLoader::cancelAttempt() {
  ++m_serial;
  if (m_timer) {
    if (auto* rt = runtime()) rt->clearTimer(m_timer);
    m_timer = 0;
  }
  if (auto queue = m_queue.lock()) {
    m_queue.reset();
    // The loader holds itself again before the queue's listeners, which held it, go with the queue. Clearing
    // inside the queue's own event is allowed.
    if (m_loading) m_self = shared_from_this();
    queue->clear();
  }
}

std::vector<NinjaLoader::ContainerPtr> NinjaLoader::filledSlots() const {
  std::vector<ContainerPtr> out;
  for (const auto& slot : holders)
    if (auto s = slot.lock()) out.push_back(s);
  return out;
}

void NinjaLoader::destroy() {
  if (m_destroyed) return;
  m_destroyed = true;
  cancelAttempt();
  for (const auto& slot : holders)
    if (auto s = slot.lock()) GF::removeAllChild(s.get());
  holders.clear();
  icons.clear();
  holder.reset();
  m_slot.reset();
  _parent.reset();
  m_loading = false;
  m_self.reset();
}

}  // namespace dw
