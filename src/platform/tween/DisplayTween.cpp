/*
 * Turns property names into TweenProperty records through one table of getters and setters, then
 * hands them to a Tweener. tweenTo() and tweenFrom() share tween(), which builds records that use
 * the object's plain address and makes the object the tween's owner. displayProperty() builds a
 * single record for use without that ownership, so its callbacks hold a weak pointer and check it
 * at each call. Both routes look names up with named(), so a new table row serves them both.
 */
#include "platform/tween/DisplayTween.h"

#include <array>
#include <span>
#include <string>
#include <vector>

#include "platform/log/Log.h"

namespace platform {

using display::DisplayObject;

namespace {

// Plain functions of the object's address, as a tween that the object owns writes it (TweenProperty::setOn).
using Getter = double (*)(const void*);
using Setter = void (*)(void*, double);

// One row of the table. The functions capture nothing, so they convert to plain pointers that can
// be copied into a property.
struct Named {
  std::string_view name;
  Getter get;
  Setter set;
};

const DisplayObject& objectAt(const void* object) { return *static_cast<const DisplayObject*>(object); }
DisplayObject& objectAt(void* object) { return *static_cast<DisplayObject*>(object); }

// Names match exactly, letter case included. "scale" reads scaleX alone but sets through
// setScale(), so a tweenFrom() on it ends at the object's present scaleX. "autoAlpha" reads 0 for
// a hidden object whatever its alpha: hidden with alpha 0.8, it counts as 0.
const Named NAMED[] = {
  { "x", [](const void* o) { return objectAt(o).x(); }, [](void* o, double v) { objectAt(o).setX(v); } },
  { "y", [](const void* o) { return objectAt(o).y(); }, [](void* o, double v) { objectAt(o).setY(v); } },
  { "scaleX", [](const void* o) { return objectAt(o).scaleX(); }, [](void* o, double v) { objectAt(o).setScaleX(v); } },
  { "scaleY", [](const void* o) { return objectAt(o).scaleY(); }, [](void* o, double v) { objectAt(o).setScaleY(v); } },
  { "scale", [](const void* o) { return objectAt(o).scaleX(); }, [](void* o, double v) { objectAt(o).setScale(v); } },
  { "alpha", [](const void* o) { return objectAt(o).alpha(); }, [](void* o, double v) { objectAt(o).setAlpha(v); } },
  { "rotation", [](const void* o) { return objectAt(o).rotation(); },
    [](void* o, double v) { objectAt(o).setRotation(v); } },
  { "width", [](const void* o) { return objectAt(o).width(); }, [](void* o, double v) { objectAt(o).setWidth(v); } },
  { "height", [](const void* o) { return objectAt(o).height(); }, [](void* o, double v) { objectAt(o).setHeight(v); } },
  { "autoAlpha", [](const void* o) { return objectAt(o).visible() ? objectAt(o).alpha() : 0.0; },
    [](void* o, double v) {
      objectAt(o).setAlpha(v);
      // Zero and below hide the object; the smallest positive value shows it.
      objectAt(o).setVisible(v > 0);
    } },
};

// The pointer refers to the static table, so it stays valid; null means an unknown name.
const Named* named(std::string_view name) {
  for (const auto& n : NAMED)
    if (n.name == name) return &n;
  return nullptr;
}

// A property of a tween the object owns: the tweener writes it only while the owner stands, so it may write the
// object through its address with a plain function, without a callback's indirection at every write.
std::optional<TweenProperty> ownedProperty(DisplayObject* object, std::string_view name, double to) {
  const Named* n = named(name);
  if (!n) return std::nullopt;
  TweenProperty p;
  // "autoAlpha" goes under the name "alpha", so the tweener sees one name for both.
  p.name = std::string(name == "autoAlpha" ? "alpha" : name);
  p.object = object;
  p.getOf = n->get;
  p.setOn = n->set;
  p.to = to;
  return p;
}

TweenId tween(Tweener& tweener, const display::DisplayObjectPtr& object, double seconds,
              std::initializer_list<std::pair<std::string_view, double>> properties, TweenOptions options, bool from) {
  // A few properties stand in room of their own here; the tweener moves them into the tween's kept list.
  constexpr size_t FEW = 4;
  // The choice between array and vector follows the number of names given, not the number
  // recognised, so one call never splits its list. Five names with two unknown ones put three
  // properties in the vector.
  std::array<TweenProperty, FEW> few;
  std::vector<TweenProperty> many;
  if (properties.size() > FEW) many.reserve(properties.size());
  size_t count = 0;
  for (const auto& [name, value] : properties) {
    // A null object takes the same path as an unknown name: each property is logged and left out.
    auto p = object ? ownedProperty(object.get(), name, value) : std::nullopt;
    if (!p) {
      Log::warning("tween: no property \"" + std::string(name) + "\" on a display object");
      continue;
    }
    // The given value becomes the start and the present one the end. The read has to come before
    // the tween writes anything: with x at 100, a given 20 runs from 20 to 100.
    if (from) {
      p->from = value;
      p->to = p->read();
    }
    if (properties.size() > FEW)
      many.push_back(std::move(*p));
    else
      few[count] = std::move(*p);
    ++count;
  }
  // These replace any target or owner the caller put in the options. The owner is what makes the
  // plain address in each property usable.
  options.target = object.get();
  options.owner = object;
  // The array's span covers only the filled slots, so skipped names leave no blank properties in
  // the list.
  const std::span<TweenProperty> list =
      properties.size() > FEW ? std::span<TweenProperty>(many) : std::span<TweenProperty>(few.data(), count);
  return tweener.to(seconds, list, std::move(options));
}

}  // namespace

std::optional<TweenProperty> displayProperty(const display::DisplayObjectPtr& object, std::string_view name,
                                             double to) {
  if (!object) return std::nullopt;
  const Named* n = named(name);
  if (!n) return std::nullopt;
  // Capturing the shared pointer instead would let the callbacks keep the object alive.
  std::weak_ptr<DisplayObject> weak = object;
  TweenProperty p;
  p.name = std::string(name == "autoAlpha" ? "alpha" : name);
  p.get = [weak, get = n->get] {
    auto o = weak.lock();
    // Once the object is gone, reading gives 0 and writing does nothing.
    return o ? get(o.get()) : 0.0;
  };
  p.set = [weak, set = n->set](double v) {
    if (auto o = weak.lock()) set(o.get(), v);
  };
  p.to = to;
  return p;
}

TweenId tweenTo(Tweener& tweener, const display::DisplayObjectPtr& object, double seconds,
                std::initializer_list<std::pair<std::string_view, double>> properties, TweenOptions options) {
  return tween(tweener, object, seconds, properties, std::move(options), false);
}

TweenId tweenFrom(Tweener& tweener, const display::DisplayObjectPtr& object, double seconds,
                  std::initializer_list<std::pair<std::string_view, double>> properties, TweenOptions options) {
  return tween(tweener, object, seconds, properties, std::move(options), true);
}

}  // namespace platform
