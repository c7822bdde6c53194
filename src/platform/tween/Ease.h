#pragma once
// Easing curves: each maps the elapsed fraction of a tween (0..1) to the fraction of the change applied. In and out
// curves end exactly at 0 and 1; back and elastic ones overshoot between.
#include <string_view>

namespace platform::ease {

using Fn = double (*)(double);

double linear(double t);
double quadIn(double t);
double quadOut(double t);
double quadInOut(double t);
double cubicIn(double t);
double cubicOut(double t);
double cubicInOut(double t);
double quartIn(double t);
double quartOut(double t);
double quartInOut(double t);
double quintIn(double t);  // also known as "strong"
double quintOut(double t);
double quintInOut(double t);
double sineIn(double t);
double sineOut(double t);
double sineInOut(double t);
double expoIn(double t);
double expoOut(double t);
double expoInOut(double t);
double circIn(double t);
double circOut(double t);
double circInOut(double t);
double backIn(double t);
double backOut(double t);
double backInOut(double t);
double elasticIn(double t);
double elasticOut(double t);
double elasticInOut(double t);
double bounceIn(double t);
double bounceOut(double t);
double bounceInOut(double t);

// The ease used when a tween names none.
inline constexpr Fn DEFAULT = quadOut;

// Looks a curve up by its written name: "Linear.easeNone", "Quad.easeOut", "Strong.easeInOut", "Back.easeOut",
// "power2.out", "sine.inOut", "none", ... (letter case ignored). Unknown names give nullptr.
Fn byName(std::string_view name);

}  // namespace platform::ease
