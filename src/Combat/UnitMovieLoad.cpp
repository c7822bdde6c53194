/*
 * Fetches one movie through the shell's shared queue and turns the queue's events into a single
 * call of the stored callback. The constructor registers both listeners before it adds the item
 * and starts the queue, so no event can be missed. Whichever listener first sees this request's
 * key ends in finish, which detaches both and hands over the result. Destruction goes through stop
 * instead, which drops the item without calling back.
 */
#include "Combat/UnitMovieLoad.h"

#include "Combat/Battle.h"

#include "Combat/BattleManager.h"
#include "shell/main.h"

namespace dw {

namespace {
// Keeps keys distinct when two requests name the same movie: "pets/" with "a" gives
// "unit_pets/a_1" at first and "unit_pets/a_2" next.
uint64_t nextSerial() {
  static uint64_t serial = 0;
  return ++serial;
}
}  // namespace

UnitMovieLoad::UnitMovieLoad(std::string folder, std::string id, Done done) : m_done(std::move(done)) {
  auto shell = BattleManager::getMain();
  auto queue = shell ? shell->getLoader("combat") : nullptr;
  std::weak_ptr<bool> alive = m_alive;
  if (!queue) {
    // Told on the next step, as a load would be, never inside the constructor.
    if (auto battle = BattleManager::getBattle())
      battle->runtime().setTimeout(0, [this, alive] {
        if (!alive.expired()) finish(nullptr, "has no loader");
      });
    return;
  }
  m_queue = queue;
  m_key = "unit_" + folder + id + "_" + std::to_string(nextSerial());
  m_complete =
      queue->addListener(platform::LoaderEventKind::ItemComplete, [this, alive](const platform::LoaderEvent& event) {
        // The queue also reports other requests' items here, so the key decides whose event it is.
        if (alive.expired() || !event.item || event.item->key != m_key) return;
        const std::string bytes = m_queue->takeContent(m_key);
        auto loaded = platform::movie::Movie::load(bytes);
        if (!loaded.movie)
          finish(nullptr, "is unreadable: " + loaded.error);
        else
          finish(loaded.movie, "");
      });
  m_error = queue->addListener(platform::LoaderEventKind::Error, [this, alive](const platform::LoaderEvent& event) {
    if (alive.expired() || !event.item || event.item->key != m_key) return;
    finish(nullptr, "did not load");
  });
  platform::LoadOptions options;
  options.key = m_key;
  queue->add(folder + id + EXTENSION, options);
  queue->start();
}

UnitMovieLoad::~UnitMovieLoad() {
  *m_alive = false;
  stop();
}

void UnitMovieLoad::stop() {
  if (!m_queue) return;
  m_queue->removeListener(m_complete);
  m_queue->removeListener(m_error);
  m_queue->remove(m_key);
  m_queue = nullptr;
}

void UnitMovieLoad::finish(std::shared_ptr<const platform::movie::Movie> movie, const std::string& why) {
  Done done = std::move(m_done);
  m_done = nullptr;
  // The queue may be in the middle of its event: drop the item after it.
  auto queue = m_queue;
  if (queue) {
    queue->removeListener(m_complete);
    queue->removeListener(m_error);
    const std::string key = m_key;
    m_queue = nullptr;
    if (auto battle = BattleManager::getBattle()) battle->runtime().setTimeout(0, [queue, key] { queue->remove(key); });
  }
  // This must stay last: the callback may delete this object, so no member may be touched after
  // it.
  if (done) done(std::move(movie), why);
}

}  // namespace dw
