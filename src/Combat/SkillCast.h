#pragma once
// The state of the battle screen's skill casting (Battle's casting operations are in SkillCast.cpp): the maps that
// tie a skill clip to its anchors and effect layer, and the watchdog with its probe that finishes a turn whose clip
// never reaches its end frame.
//
// The maps are keyed weakly: a clip of an ended cast is not kept alive by them, and its entries are dropped the next
// time a map is looked through.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/Event.h"
#include "platform/display/Geometry.h"
#include "platform/display/InstancePool.h"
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

// The layer over the whole screen that a skill clip's special effects are shown in: one for each clip, kept with the
// clip. While a cast runs it stands, frame after frame, where its clip stands; once the clip, the screen or the match
// has gone it leaves the screen and rests until the clip is cast again. Its frame listener stays with it (a layer off
// the screen hears no frames, and one that rests does nothing on them).
class FxLayer : public platform::display::Sprite {
 public:
  // Stands over the clip from now on, in host (where the layer stands), placed at once.
  void follow(const std::shared_ptr<platform::display::MovieClip>& clip,
              const std::shared_ptr<platform::display::DisplayObjectContainer>& host);
  void rest() { m_following = false; }
  // Made ready to follow, its listener included, so that a cast finds it so.
  void prepare();

 protected:
  void resetForReuse() override;

 private:
  void onFrame();

  // The transform the layer was last set to, and the one it was set from. A transform given back to an object reads
  // back with rounding (a turn, a mirror), so the layer never reads as set; while neither the transform to set nor
  // anything the layer reads back has changed since, setting it again would leave the layer as it is.
  struct Placement {
    bool placed { false };
    platform::display::Matrix from, shown;
    double x { 0 }, y { 0 }, scaleX { 0 }, scaleY { 0 }, rotation { 0 };
  };
  bool standsAt(const platform::display::Matrix& m, const platform::display::Matrix& now) const;
  void note(const platform::display::Matrix& m);

  std::weak_ptr<platform::display::MovieClip> m_clip;
  std::weak_ptr<platform::display::DisplayObjectContainer> m_host;
  Placement m_placement;
  bool m_following { false };
  platform::display::EventListenerId m_listener { 0 };
};

struct SkillCastState {
  using DisplayObject = platform::display::DisplayObject;
  using DisplayObjectContainer = platform::display::DisplayObjectContainer;

  // The maps and the waiting casts get their room with the battle: a cast and the follow-ups after it hold a few
  // clips at once, and entries of ended casts give theirs back.
  static constexpr size_t KEPT_CASTS = 8;
  // Effect layers kept ready for the clips of follow-up casts, made while the battle loads: a follow-up's clip is new
  // each time, and the layer of the last one may not have been let go yet.
  static constexpr size_t KEPT_FX_LAYERS = 2;
  SkillCastState();
  ~SkillCastState();
  SkillCastState(const SkillCastState&) = delete;
  SkillCastState& operator=(const SkillCastState&) = delete;

  // The effect layer of a clip, made (or taken from the kept ones) when it has none.
  std::shared_ptr<FxLayer> fxLayerFor(const std::shared_ptr<platform::display::MovieClip>& clip);

  // the caster's holder while a cast runs, and whether its clip has been seen with a child
  std::weak_ptr<DisplayObjectContainer> _castHolder;
  bool _castSawArt { false };
  // anchors by holder, target holders and special-effect layers by skill clip
  WeakObjectMap<std::shared_ptr<platform::display::MovieClip>> _compatAnchors;
  WeakObjectMap<std::weak_ptr<DisplayObject>> _compatTargetClips;
  WeakObjectMap<std::shared_ptr<FxLayer>> _compatFxHolders;
  // effect layers let go come back here, as new
  std::shared_ptr<platform::display::InstancePool> _fxLayerPool;
  // casts waiting for their start (playTheSkillAnimation's delay), each under its token; the list keeps its room
  struct PendingStart {
    uint64_t token { 0 };
    std::weak_ptr<platform::display::MovieClip> clip;
    std::weak_ptr<DisplayObject> caster, defender;
  };
  std::vector<PendingStart> _castStarts;
  uint64_t _castStartToken { 0 };
  // follow-up casts whose movie is loading, each under its token (Battle::loadFollowUpCast)
  struct PendingLoad {
    uint64_t token { 0 };
    std::string skillId;
    std::shared_ptr<platform::display::MovieClip> keptClip;  // the clip of a kept movie, cast after a timer pass
  };
  std::vector<PendingLoad> _followUpLoads;
  // the watchdog
  platform::TimerId _castWatchId { 0 };
  uint64_t _castWatchToken { 0 };
  std::string _castWatchName;  // the cast id of the newest watch
  std::weak_ptr<platform::display::MovieClip> _castClip;
  int32_t _castWatchLastMax { 0 };
  int32_t _castWatchExtends { 0 };
  // the probe (frames are the clip's 1-based frame numbers)
  int32_t _castMaxFrame { 0 }, _castTicks { 0 }, _castLastFrame { 0 }, _castBackwards { 0 };
  int32_t _castNudgedAt { -1 }, _castAfterNudge { -1 };
  platform::display::EventListenerId probeListener { 0 };
};

}  // namespace dw
