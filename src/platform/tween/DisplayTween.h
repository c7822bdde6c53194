#pragma once
// Tweens of display objects by property name: "x", "y", "scaleX", "scaleY", "scale" (both), "alpha", "rotation",
// "width", "height", and "autoAlpha" (alpha that also hides the object at 0 and shows it as soon as it rises).
// The object is the tween's target (for killTweensOf) and its owner: a dropped object ends its tweens silently.
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/display/DisplayObject.h"
#include "platform/tween/Tweener.h"

namespace platform {

// One named property of the object going to `to`; nothing for an unknown name.
std::optional<TweenProperty> displayProperty(const display::DisplayObjectPtr& object, std::string_view name, double to);

// Animates the named properties (unknown names are left out with a log line).
TweenId tweenTo(Tweener& tweener, const display::DisplayObjectPtr& object, double seconds,
                std::initializer_list<std::pair<std::string_view, double>> properties, TweenOptions options = {});
// The same from the given values to the object's present ones.
TweenId tweenFrom(Tweener& tweener, const display::DisplayObjectPtr& object, double seconds,
                  std::initializer_list<std::pair<std::string_view, double>> properties, TweenOptions options = {});

}  // namespace platform
