#pragma once
// The icon loads of a screen, on a queue of the screen's own: the shops' tiles and previews, the skill screens' cells
// and slots, the encyclopedia's cells and preview. Each request belongs to a group of places (a page of tiles, the
// equip slots, the preview) and to that group's current round: redrawing a group drops what its earlier round still
// waited for, so a movie that arrives late never lands in a place drawn since. A group is fetched all at once
// (request, or a whole page with page) or one movie at a time (next); an id that names no movie is never asked for.
//
// What a caller may rely on:
// - Every request of a group's current round ends in exactly one call of the arrival callback, with the movie's
//   bytes or as failed; a request of a dropped round ends in none, and so does everything after clear().
// - The callback is the caller's own (guard it); the chain holds no pointer back to its owner.
// - An arrived movie leaves the queue, unless the chain was made to keep them (a shop's queue keeps what it fetched
//   and empties itself every so many loads).
// - The chain's queue is its own (made on the asset loader under the name given) and ends with clear().
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/loader/AssetLoader.h"

namespace dw {

class IconChain {
 public:
  struct Arrival {
    int group { 0 }, index { 0 };
    std::string id, tag;  // tag: what the caller asked with the request (a shop's tab)
    std::string bytes;  // empty when the load failed
    bool failed { false };
  };
  using Arrived = std::function<void(const Arrival&)>;

  // A chain on a queue of its own with the given connections (no asset loader: every request is refused).
  IconChain(platform::AssetLoader* assets, int connections, std::string name, Arrived arrived,
            bool keepArrived = false);
  ~IconChain();
  IconChain(const IconChain&) = delete;
  IconChain& operator=(const IconChain&) = delete;

  // Starts a new round of the group: what its earlier round still waits for is taken out of the queue.
  void redraw(int group);
  // Asks for the movie at `address` for place `index` of the group. False, with nothing asked, when the id names no
  // movie or there is no queue.
  bool request(int group, int index, const std::string& id, const std::string& address, const std::string& tag = {});
  // One movie at a time: walks the entries from `index` up to `end` and asks for the first whose id names a movie
  // (idAt gives the id, addressOf its movie); entries that name none are stepped over, moving index and count on.
  // False when no entry is left, which ends the walk.
  bool next(int group, int& index, int& count, int end, const std::function<std::string(int)>& idAt,
            const std::function<std::string(const std::string&)>& addressOf);
  // A page at once: a new round of the group, and the movie of every place asked for together (place i, the arrival's
  // index, is ids[i]). Which places were asked for: false where the id names no movie (or there is no queue).
  std::vector<bool> page(int group, const std::vector<std::string>& ids,
                         const std::function<std::string(const std::string&)>& addressOf);
  // The requests of the group's current round still on their way.
  int pending(int group) const;
  // The movies the queue holds loaded (a chain that keeps them), and dropping all it holds and waits for.
  size_t loaded() const { return m_queue ? m_queue->itemsLoaded() : 0; }
  void emptyQueue();
  // Drops every request and stops calling back; the queue is finished with.
  void clear();

  platform::LoaderQueue* queue() const { return m_queue.get(); }

 private:
  struct Request {
    int group { 0 }, index { 0 };
    std::string id, tag;
  };
  void arrived(const platform::LoaderEvent& event, bool failed);

  std::shared_ptr<platform::LoaderQueue> m_queue;
  Arrived m_arrived;
  bool m_keep { false };
  uint64_t m_serial { 0 };
  std::map<std::string, Request> m_requests;  // by queue key
};

}  // namespace dw
