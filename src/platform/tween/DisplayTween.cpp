#include "platform/tween/DisplayTween.h"

#include <array>
#include <span>
#include <string>
#include <vector>

#include "platform/log/Log.h"

namespace platform {

using display::DisplayObject;

namespace {

using Getter = double (*)(const DisplayObject&);
using Setter = void (*)(DisplayObject&, double);

struct Named {
  std::string_view name;
  Getter get;
  Setter set;
};

const Named NAMED[] = {
  { "x", [](const DisplayObject& o) { return o.x(); }, [](DisplayObject& o, double v) { o.setX(v); } },
  { "y", [](const DisplayObject& o) { return o.y(); }, [](DisplayObject& o, double v) { o.setY(v); } },
  { "scaleX", [](const DisplayObject& o) { return o.scaleX(); }, [](DisplayObject& o, double v) { o.setScaleX(v); } },
  { "scaleY", [](const DisplayObject& o) { return o.scaleY(); }, [](DisplayObject& o, double v) { o.setScaleY(v); } },
  { "scale", [](const DisplayObject& o) { return o.scaleX(); }, [](DisplayObject& o, double v) { o.setScale(v); } },
  { "alpha", [](const DisplayObject& o) { return o.alpha(); }, [](DisplayObject& o, double v) { o.setAlpha(v); } },
  { "rotation", [](const DisplayObject& o) { return o.rotation(); },
    [](DisplayObject& o, double v) { o.setRotation(v); } },
  { "width", [](const DisplayObject& o) { return o.width(); }, [](DisplayObject& o, double v) { o.setWidth(v); } },
  { "height", [](const DisplayObject& o) { return o.height(); }, [](DisplayObject& o, double v) { o.setHeight(v); } },
  { "autoAlpha", [](const DisplayObject& o) { return o.visible() ? o.alpha() : 0.0; },
    [](DisplayObject& o, double v) {
      o.setAlpha(v);
      o.setVisible(v > 0);
    } },
};

const Named* named(std::string_view name) {
  for (const auto& n : NAMED)
    if (n.name == name) return &n;
  return nullptr;
}

// A property of a tween the object owns: the tweener calls it only while the owner stands, so it may hold the
// object's address, which a callback keeps without a heap block of its own.
std::optional<TweenProperty> ownedProperty(DisplayObject* object, std::string_view name, double to) {
  const Named* n = named(name);
  if (!n) return std::nullopt;
  TweenProperty p;
  p.name = std::string(name == "autoAlpha" ? "alpha" : name);
  p.get = [object, get = n->get] { return get(*object); };
  p.set = [object, set = n->set](double v) { set(*object, v); };
  p.to = to;
  return p;
}

TweenId tween(Tweener& tweener, const display::DisplayObjectPtr& object, double seconds,
              std::initializer_list<std::pair<std::string_view, double>> properties, TweenOptions options, bool from) {
  // A few properties stand in room of their own here; the tweener moves them into the tween's kept list.
  constexpr size_t FEW = 4;
  std::array<TweenProperty, FEW> few;
  std::vector<TweenProperty> many;
  if (properties.size() > FEW) many.reserve(properties.size());
  size_t count = 0;
  for (const auto& [name, value] : properties) {
    auto p = object ? ownedProperty(object.get(), name, value) : std::nullopt;
    if (!p) {
      Log::warning("tween: no property \"" + std::string(name) + "\" on a display object");
      continue;
    }
    if (from) {
      p->from = value;
      p->to = p->get();
    }
    if (properties.size() > FEW)
      many.push_back(std::move(*p));
    else
      few[count] = std::move(*p);
    ++count;
  }
  options.target = object.get();
  options.owner = object;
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
  std::weak_ptr<DisplayObject> weak = object;
  TweenProperty p;
  p.name = std::string(name == "autoAlpha" ? "alpha" : name);
  p.get = [weak, get = n->get] {
    auto o = weak.lock();
    return o ? get(*o) : 0.0;
  };
  p.set = [weak, set = n->set](double v) {
    if (auto o = weak.lock()) set(*o, v);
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
