#pragma once
// The icons of a skill screen's list cells and equip slots, fetched from the skills' movies on the screen's icon
// chain (IconChain.h). Each group of places (the cells, the slots) is drawn in rounds: redraw() starts a new round
// and drops what the earlier round still waited for, so an icon that arrives late never lands in a place drawn
// since. A movie fetched once is kept as a still snapshot (SkillIconCache) and served at once the next time.
//
// What a caller may rely on:
// - Every request of the current round ends in exactly one call of the done callback: with the icon, or with null
//   when the movie could not be fetched or holds no `icon` part. A request of a dropped round ends in none.
// - A request whose icon is in the snapshot cache, or whose id names no movie, ends inside request() itself.
// - The done callback is the screen's own (guarded): it is never called after clear().
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "components/IconChain.h"
#include "platform/display/DisplayObject.h"
#include "platform/loader/AssetLoader.h"

namespace dw {

class main;

class SkillIconQueue {
 public:
  enum Group { Cells = 0, Slots = 1 };
  using Done = std::function<void(Group, int index, const std::string& id, platform::display::DisplayObjectPtr icon)>;

  SkillIconQueue(main& shell, int connections, std::string name, Done done);
  ~SkillIconQueue();
  SkillIconQueue(const SkillIconQueue&) = delete;
  SkillIconQueue& operator=(const SkillIconQueue&) = delete;

  // Starts a new round of the group; pending requests of the earlier round are dropped.
  void redraw(Group group);
  void request(Group group, int index, const std::string& id);
  // Pending requests of the group's current round.
  int pending(Group group) const { return m_chain.pending(group); }
  // Drops everything and stops calling back.
  void clear();

  // The skill's movie bytes to its `icon` part, stopped on its first frame; null when there is none.
  static platform::display::DisplayObjectPtr iconOf(const std::string& bytes);

 private:
  void arrived(const IconChain::Arrival& arrival);

  Done m_done;
  IconChain m_chain;
};

}  // namespace dw
