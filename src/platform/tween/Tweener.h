#pragma once
// Timed property animation on the runtime clock. A tween moves numbers (any property with a getter and a setter)
// from their values when it starts to their targets over a duration, shaped by an ease, after an optional delay.
// Intermediate values are written on frame ticks; the start and the end run on timers, so on the virtual clock a
// tween starts and completes at exactly its delay and duration.
//
// The runtime must outlive the tweener. Callbacks run on the game thread and may start or kill tweens.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/Runtime.h"
#include "platform/tween/Ease.h"

namespace platform {

using TweenId = uint64_t;

// One animated number.
struct TweenProperty {
  std::string name;  // for overwriting: a new tween of the same target takes this name from older ones
  std::function<double()> get;
  std::function<void(double)> set;
  double to { 0 };
  std::optional<double> from;  // start here instead of at the value the property has when the tween starts
  // Instead of get and set: plain functions of an object that outlives the tween's writes (a display tween's, whose
  // owner it is), called with its address. A tween's every write then takes one call instead of a std::function's.
  void* object { nullptr };
  double (*getOf)(const void* object) { nullptr };
  void (*setOn)(void* object, double value) { nullptr };

  double read() const { return getOf ? getOf(object) : (get ? get() : 0.0); }
  void write(double v) const {
    if (setOn)
      setOn(object, v);
    else if (set)
      set(v);
  }
};

struct TweenOptions {
  double delay { 0 };  // seconds
  ease::Fn ease { ease::DEFAULT };
  std::function<void()> onStart;
  std::function<void()> onUpdate;
  std::function<void()> onComplete;
  // What is animated: the key of killTweensOf and isTweening, and of overwriting.
  const void* target { nullptr };
  // When given and gone, the tween ends without calling back (the animated object was dropped).
  std::weak_ptr<const void> owner;
  // When the tween starts, older tweens of the same target stop animating the properties it animates.
  bool overwrite { true };
};

class Tweener {
 public:
  explicit Tweener(Runtime& runtime);
  ~Tweener();
  Tweener(const Tweener&) = delete;
  Tweener& operator=(const Tweener&) = delete;

  // The tweener screens use: the first one made, or the one that called makeShared().
  static Tweener* shared();
  void makeShared();

  Runtime& runtime() { return m_runtime; }

  // Animates properties to their targets over the given seconds.
  TweenId to(double seconds, std::vector<TweenProperty> properties, TweenOptions options = {});
  // The same, the properties moved out of the given ones into the tween's own list, which keeps its room from one
  // tween to the next.
  TweenId to(double seconds, std::span<TweenProperty> properties, TweenOptions options = {});
  // Calls back after the given seconds (a tween of nothing), killable like any tween.
  TweenId delayedCall(double seconds, std::function<void()> callback, const void* target = nullptr);

  // Stops a tween where it stands; with complete, first jumps it to its end and runs its completion.
  bool kill(TweenId id, bool complete = false);
  size_t killTweensOf(const void* target, bool complete = false);
  void killAll();

  bool isActive(TweenId id) const { return find(id) != m_tweens.end(); }
  bool isTweening(const void* target) const;
  size_t activeCount() const { return m_tweens.size(); }

 private:
  struct Tween {
    std::vector<TweenProperty> properties;
    std::vector<double> starts;
    TweenOptions options;
    int64_t durationMs { 0 };
    int64_t startedAt { -1 };  // -1 while delayed
    TimerId timer { 0 };
    bool hasOwner { false };
    bool listed { true };  // false once killed or finished: ids are never listed again
    int rendering { 0 };  // frames writing it now (one inside a callback of another counts too)
  };
  void start(TweenId id);
  void finish(TweenId id);
  void render(Tween& tween, double fraction);
  // Lets go of a tween that has left the list: kept for the next one, or, while a frame writes it, once that is over.
  void release(std::shared_ptr<Tween>&& tween);
  void releaseRendered();
  void onFrame();
  bool ownerGone(const Tween& tween) const;
  void takeOver(TweenId id, const Tween& tween);

  // By id, which only grows: a new tween goes at the end, and no tween costs a node of its own.
  using Entry = std::pair<TweenId, std::shared_ptr<Tween>>;
  using Tweens = std::vector<Entry>;
  Tweens::iterator find(TweenId id);
  Tweens::const_iterator find(TweenId id) const;

  Runtime& m_runtime;
  Tweens m_tweens;
  uint64_t m_left { 0 };  // how many times tweens have left the list (a frame's walk then finds its place again)
  std::vector<std::shared_ptr<Tween>> m_leftWhileRendering;
  TweenId m_next { 1 };
  ListenerId m_frameListener { 0 };
};

}  // namespace platform
