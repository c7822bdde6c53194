/*
 * Matches finished loads to the places that asked for them. Each request is stored under a unique
 * queue key; the queue's events lead to arrived, which looks the key up, removes the entry and
 * reports the result. Dropping an entry is what silences a request, since an event whose key is
 * unknown is ignored.
 */
#include "components/IconChain.h"

#include "Managers/AssetsLoader.h"

namespace dw {

IconChain::IconChain(platform::AssetLoader* assets, int connections, std::string name, Arrived onArrival,
                     bool keepArrived)
    : m_arrived(std::move(onArrival)), m_keep(keepArrived) {
  if (!assets) return;
  m_queue = assets->createUniqueQueue(connections, std::move(name));
  // The queue lives no longer than this chain, which its owner keeps: a plain pointer is safe here.
  m_queue->addListener(platform::LoaderEventKind::ItemComplete,
                       [this](const platform::LoaderEvent& e) { arrived(e, false); });
  m_queue->addListener(platform::LoaderEventKind::Error, [this](const platform::LoaderEvent& e) {
    // An error event counts only once its item has failed, so other errors leave the request
    // waiting.
    if (e.item && e.item->failed()) arrived(e, true);
  });
}

IconChain::~IconChain() { clear(); }

void IconChain::redraw(int group) {
  // Keys are collected first, because erasing inside the loop would invalidate its iterator.
  std::vector<std::string> stale;
  for (const auto& [key, r] : m_requests)
    if (r.group == group) stale.push_back(key);
  for (const std::string& key : stale) {
    m_requests.erase(key);
    if (m_queue) m_queue->remove(key);
  }
}

bool IconChain::request(int group, int index, const std::string& id, const std::string& address,
                        const std::string& tag) {
  if (!m_queue || !AssetsLoader::isMovieId(id)) return false;
  platform::LoadOptions options;
  // The serial makes every request's key its own, so a place asked for again never answers the earlier request.
  options.key = std::to_string(group) + ":" + std::to_string(++m_serial) + ":" + id;
  // One try only, so the first failure is reported to the caller.
  options.maxTries = 1;
  // Stored before the queue starts, so even an immediate arrival finds its request.
  m_requests[options.key] = Request { group, index, id, tag };
  m_queue->add(address, options);
  m_queue->start();
  return true;
}

bool IconChain::next(int group, int& index, int& count, int end, const std::function<std::string(int)>& idAt,
                     const std::function<std::string(const std::string&)>& addressOf) {
  for (; index < end; ++index, ++count) {
    const std::string id = idAt(index);
    // On success index still points at the entry asked for; the caller must move it on before the
    // next call, or the same entry is requested again.
    if (request(group, index, id, addressOf(id))) return true;
  }
  return false;
}

std::vector<bool> IconChain::page(int group, const std::vector<std::string>& ids,
                                  const std::function<std::string(const std::string&)>& addressOf) {
  redraw(group);
  std::vector<bool> asked;
  asked.reserve(ids.size());
  for (size_t i = 0; i < ids.size(); ++i)
    asked.push_back(request(group, static_cast<int>(i), ids[i], addressOf(ids[i])));
  return asked;
}

int IconChain::pending(int group) const {
  int n = 0;
  for (const auto& [key, r] : m_requests) n += r.group == group;
  return n;
}

void IconChain::arrived(const platform::LoaderEvent& event, bool failed) {
  if (!event.item || !m_queue) return;
  const std::string key = event.item->key;
  auto found = m_requests.find(key);
  if (found == m_requests.end()) return;
  Arrival arrival { found->second.group, found->second.index, found->second.id, found->second.tag, {}, failed };
  // Removed before the callback runs, so pending no longer counts this request there.
  m_requests.erase(found);
  // The bytes are taken before the item is removed from the queue.
  if (!failed) arrival.bytes = m_queue->takeContent(key);
  if (!m_keep) m_queue->remove(key);
  // A copy: the callback may clear this chain (its screen closes) while it runs.
  if (auto done = m_arrived) done(arrival);
}

void IconChain::emptyQueue() {
  m_requests.clear();
  if (m_queue) m_queue->removeAll();
}

void IconChain::clear() {
  // Callback, requests and queue pointer are let go first, so an event raised while the queue
  // clears finds nothing to report.
  m_arrived = nullptr;
  m_requests.clear();
  if (auto queue = std::exchange(m_queue, nullptr)) queue->clear();
}

}  // namespace dw
