#pragma once
// The state of the battle screen's skill casting (Battle's casting operations are in SkillCast.cpp): the maps that
// tie a skill clip to its anchors and effect layer, and the watchdog with its probe that finishes a turn whose clip
// never reaches its end frame.
//
// The maps are keyed weakly: a clip of an ended cast is not kept alive by them, and its entries are dropped the next
// time a map is looked through.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/Event.h"
#include "platform/display/MovieClip.h"
#include "platform/runtime/Runtime.h"

namespace dw {

// A small map from a weakly held display object to a value, looked up by identity.
template <class V>
class WeakObjectMap {
 public:
  using Key = platform::display::DisplayObject;
  V* find(const Key* key) {
    prune();
    for (auto& [k, v] : m_entries)
      if (k.lock().get() == key) return &v;
    return nullptr;
  }
  V& set(const std::shared_ptr<Key>& key, V value) {
    if (V* found = find(key.get())) return *found = std::move(value);
    m_entries.emplace_back(key, std::move(value));
    return m_entries.back().second;
  }
  void clear() { m_entries.clear(); }
  void reserve(size_t n) { m_entries.reserve(n); }
  size_t size() {
    prune();
    return m_entries.size();
  }

 private:
  void prune() {
    std::erase_if(m_entries, [](const auto& e) { return e.first.expired(); });
  }
  std::vector<std::pair<std::weak_ptr<Key>, V>> m_entries;
};

struct SkillCastState {
  using DisplayObject = platform::display::DisplayObject;
  using DisplayObjectContainer = platform::display::DisplayObjectContainer;

  // The maps and the waiting casts get their room with the battle: a cast and the follow-ups after it hold a few
  // clips at once, and entries of ended casts give theirs back.
  static constexpr size_t KEPT_CASTS = 8;
  SkillCastState() {
    _compatAnchors.reserve(KEPT_CASTS);
    _compatTargetClips.reserve(KEPT_CASTS);
    _compatFxHolders.reserve(KEPT_CASTS);
    _castStarts.reserve(KEPT_CASTS);
  }

  // the caster's holder while a cast runs, and whether its clip has been seen with a child
  std::weak_ptr<DisplayObjectContainer> _castHolder;
  bool _castSawArt { false };
  // anchors by holder, target holders and special-effect layers by skill clip
  WeakObjectMap<std::shared_ptr<platform::display::MovieClip>> _compatAnchors;
  WeakObjectMap<std::weak_ptr<DisplayObject>> _compatTargetClips;
  WeakObjectMap<std::shared_ptr<platform::display::Sprite>> _compatFxHolders;
  // casts waiting for their start (playTheSkillAnimation's delay), each under its token; the list keeps its room
  struct PendingStart {
    uint64_t token { 0 };
    std::weak_ptr<platform::display::MovieClip> clip;
    std::weak_ptr<DisplayObject> caster, defender;
  };
  std::vector<PendingStart> _castStarts;
  uint64_t _castStartToken { 0 };
  // the watchdog
  platform::TimerId _castWatchId { 0 };
  uint64_t _castWatchToken { 0 };
  std::weak_ptr<platform::display::MovieClip> _castClip;
  int32_t _castWatchLastMax { 0 };
  int32_t _castWatchExtends { 0 };
  // the probe (frames are the clip's 1-based frame numbers)
  int32_t _castMaxFrame { 0 }, _castTicks { 0 }, _castLastFrame { 0 }, _castBackwards { 0 };
  int32_t _castNudgedAt { -1 }, _castAfterNudge { -1 };
  platform::display::EventListenerId probeListener { 0 };
};

}  // namespace dw
