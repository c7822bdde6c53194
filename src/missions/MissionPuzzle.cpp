/*
 * Loads a puzzle's movie and hands it over, or tells the failure and leaves. The path runs from
 * loadMovie through the local copy and the loader queue to onMovie. Callbacks reach the load
 * through a weak pointer and a cancelled flag, so nothing arrives after teardown.
 */
#include "missions/MissionPuzzle.h"

#include <utility>

#include "com/utils/GF.h"
#include "com/utils/Util.h"
#include "platform/loader/AssetLoader.h"
#include "platform/log/Log.h"
#include "platform/movie/Movie.h"
#include "shell/main.h"

namespace dw {

using platform::movie::Movie;

// One load in flight: its queue and the hold on the puzzle.
struct MissionPuzzle::Load {
  std::shared_ptr<platform::LoaderQueue> queue;
  std::shared_ptr<platform::display::DisplayObject> hold;
  // For a callback that locked the load before the teardown dropped it.
  bool cancelled { false };
};

MissionPuzzle::MissionPuzzle(main& shell, std::string_view name, std::string_view loadFailed)
    : Screen(&shell, name, std::make_shared<platform::display::Sprite>()), m_tag(name), m_loadFailed(loadFailed) {}

MissionPuzzle::~MissionPuzzle() = default;

void MissionPuzzle::loadMovie(std::string_view file, Loaded loaded) {
  cover(true);
  m_loaded = std::move(loaded);
  auto load = std::make_shared<Load>();
  load->hold = shared_from_this();
  m_load = load;
  // Weak, since the load owns the queue and the queue its listeners: a strong pointer would close
  // a ring.
  const std::weak_ptr<Load> weak = load;
  const std::function<void(const std::shared_ptr<Movie>&, const std::string&)> outcome =
      guard([this](const std::shared_ptr<Movie>& movie, const std::string& why) { onMovie(movie, why); });
  // The hold ends once the outcome has reached the puzzle; the caller of finish keeps the load itself alive.
  const std::function<void(Load&, const std::shared_ptr<Movie>&, const std::string&)> finish =
      [outcome](Load& self, const std::shared_ptr<Movie>& movie, const std::string& why) {
        // Taken out before the outcome runs, so a teardown inside it finds no hold to release;
        // this local keeps the puzzle alive until the call returns.
        const auto hold = std::exchange(self.hold, nullptr);
        outcome(movie, why);
      };
  auto* assets = shell().platformServices().assets;
  Util::ensureLocal(file, [weak, finish, assets, tag = m_tag](const std::string& address) {
    auto self = weak.lock();
    if (!self || self->cancelled) return;
    self->queue = address.empty() || !assets ? nullptr : assets->createUniqueQueue(1, tag);
    if (!self->queue) return finish(*self, nullptr, address.empty() ? "no address" : "no loader");
    const auto queue = self->queue;
    queue->addListener(platform::LoaderEventKind::ItemComplete, [weak, finish](const platform::LoaderEvent&) {
      auto self = weak.lock();
      if (!self || self->cancelled || !self->queue) return;
      // Keeps the queue alive while its own listener runs, even if the outcome tears the puzzle
      // down.
      const auto queue = self->queue;
      auto read = Movie::load(queue->takeContent("movie"));
      queue->clear();
      finish(*self, read.movie, read.error);
    });
    queue->addListener(platform::LoaderEventKind::Error, [weak, finish](const platform::LoaderEvent& e) {
      auto self = weak.lock();
      if (!self || self->cancelled || !self->queue) return;
      const auto queue = self->queue;
      queue->clear();
      finish(*self, nullptr, e.item && !e.item->error.empty() ? e.item->error : "did not load");
    });
    platform::LoadOptions options;
    options.key = "movie";
    options.localFile = address.rfind("file:", 0) == 0;
    queue->add(address, options);
    queue->start();
  });
}

void MissionPuzzle::onMovie(const std::shared_ptr<Movie>& movie, const std::string& why) {
  // On success the cover is not lowered here; that is left to the `loaded` callback.
  if (movie && m_loaded && m_loaded(movie)) return;
  platform::Log::warning(m_tag + ": " + (movie ? std::string("the movie does not hold the puzzle") : why));
  cover(false);
  shell().showMessage(m_loadFailed);
  leave();
}

void MissionPuzzle::later(int64_t ms, std::function<void()> f) {
  stopTimer(m_timer);
  m_timer = after(ms, [this, f = std::move(f)] {
    // Cleared before f runs: f may call later() again, and clearing afterwards would lose the new
    // timer's id.
    m_timer = 0;
    f();
  });
}

void MissionPuzzle::leave() {
  if (destroyed()) return;
  // Fetched before destroy(), as the panels are loaded after it.
  main& host = shell();
  destroy();
  host.loadPanel("Panels.Village");
  host.loadPanel("Panels.HUD");
}

void MissionPuzzle::teardown() {
  if (m_load) {
    m_load->cancelled = true;
    if (m_load->queue) m_load->queue->clear();
    m_load->queue.reset();
    // Not from inside the teardown: the hold may be the last one on the puzzle.
    if (m_load->hold) shell().runtime().setTimeout(0, [hold = std::exchange(m_load->hold, nullptr)] {});
    m_load.reset();
  }
  m_loaded = nullptr;
  if (m_shown) {
    GF::stopAll(m_shown.get());
    GF::removeAllChild(m_shown.get());
    m_shown->removeFromParent();
  }
  m_shown.reset();
  // Last: the shown clip is already emptied and let go, so a puzzle's release() cannot count on
  // it.
  release();
}

}  // namespace dw
