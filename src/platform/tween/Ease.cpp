/*
 * Computes easing curves as plain functions of one number and finds them by name. Most families
 * define only their "in" curve, and two templates derive the "out" and "in-out" forms from it, so
 * a change to an "in" curve changes all three; bounce starts from its "out" curve instead.
 * byName() normalises a written name, splits it into family and kind, and picks the function from
 * a table.
 */
#include "platform/tween/Ease.h"

#include <cctype>
#include <cmath>
#include <string>

namespace platform::ease {

namespace {
constexpr double PI = 3.14159265358979323846;
// Sets how far the back curves overshoot: backIn(0.5) is 0.25 * (1.35079 - 1.70158), about -0.088.
constexpr double BACK = 1.70158;

// Runs the curve backwards and upside down: quadOut(0.25) is 1 - 0.75 * 0.75 = 0.4375.
template <Fn In>
double outOf(double t) {
  return 1.0 - In(1.0 - t);
}
// Squeezes the curve into the first half and its mirror image into the second: quadInOut gives
// 0.125 at 0.25 and 0.875 at 0.75. The halves meet at 0.5 when the "in" curve ends at 1.
template <Fn In>
double inOutOf(double t) {
  return t < 0.5 ? In(t * 2.0) / 2.0 : 1.0 - In((1.0 - t) * 2.0) / 2.0;
}
}  // namespace

double linear(double t) { return t; }
double quadIn(double t) { return t * t; }
double quadOut(double t) { return outOf<quadIn>(t); }
double quadInOut(double t) { return inOutOf<quadIn>(t); }
double cubicIn(double t) { return t * t * t; }
double cubicOut(double t) { return outOf<cubicIn>(t); }
double cubicInOut(double t) { return inOutOf<cubicIn>(t); }
double quartIn(double t) { return t * t * t * t; }
double quartOut(double t) { return outOf<quartIn>(t); }
double quartInOut(double t) { return inOutOf<quartIn>(t); }
double quintIn(double t) { return t * t * t * t * t; }
double quintOut(double t) { return outOf<quintIn>(t); }
double quintInOut(double t) { return inOutOf<quintIn>(t); }
// The cosine of the rounded PI / 2 is not quite zero, so the end value is returned outright.
double sineIn(double t) { return t >= 1.0 ? 1.0 : 1.0 - std::cos(t * PI / 2.0); }
double sineOut(double t) { return outOf<sineIn>(t); }
double sineInOut(double t) { return inOutOf<sineIn>(t); }
double expoIn(double t) { return t <= 0.0 ? 0.0 : std::pow(2.0, 10.0 * (t - 1.0)); }
double expoOut(double t) { return t >= 1.0 ? 1.0 : outOf<expoIn>(t); }
double expoInOut(double t) { return t <= 0.0 ? 0.0 : t >= 1.0 ? 1.0 : inOutOf<expoIn>(t); }
// The max keeps the square root's argument from going negative when t is above 1.
double circIn(double t) { return 1.0 - std::sqrt(std::max(0.0, 1.0 - t * t)); }
double circOut(double t) { return outOf<circIn>(t); }
double circInOut(double t) { return inOutOf<circIn>(t); }
double backIn(double t) { return t * t * ((BACK + 1.0) * t - BACK); }
double backOut(double t) { return outOf<backIn>(t); }
double backInOut(double t) { return inOutOf<backIn>(t); }
double elasticIn(double t) {
  // At 0 the formula below would give about -0.0005, so the ends are returned as exact values.
  if (t <= 0.0 || t >= 1.0) return t <= 0.0 ? 0.0 : 1.0;
  const double period = 0.3;
  return -std::pow(2.0, 10.0 * (t - 1.0)) * std::sin((t - 1.0 - period / 4.0) * 2.0 * PI / period);
}
double elasticOut(double t) { return outOf<elasticIn>(t); }
double elasticInOut(double t) { return inOutOf<elasticIn>(t); }
// Four parabolas of the same steepness. As 7.5625 is 2.75 squared, the first reaches 1 at t = 1 /
// 2.75; the added constants make each later piece start and end at 1 too. For t = 0.5 the second
// piece gives 0.015625 + 0.75 = 0.765625.
double bounceOut(double t) {
  if (t < 1.0 / 2.75) return 7.5625 * t * t;
  if (t < 2.0 / 2.75) {
    t -= 1.5 / 2.75;
    return 7.5625 * t * t + 0.75;
  }
  if (t < 2.5 / 2.75) {
    t -= 2.25 / 2.75;
    return 7.5625 * t * t + 0.9375;
  }
  t -= 2.625 / 2.75;
  return 7.5625 * t * t + 0.984375;
}
double bounceIn(double t) { return 1.0 - bounceOut(1.0 - t); }
double bounceInOut(double t) { return inOutOf<bounceIn>(t); }

Fn byName(std::string_view name) {
  std::string n;
  // The cast to unsigned char matters: tolower() is undefined for negative values other than EOF.
  for (char c : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string family = n, kind;
  // "Back.easeInOut" becomes family "back" and kind "easeinout", then "inout" once the prefix is
  // cut. Without a dot the kind stays empty.
  if (auto dot = n.find('.'); dot != std::string::npos) {
    family = n.substr(0, dot);
    kind = n.substr(dot + 1);
  }
  if (kind.rfind("ease", 0) == 0) kind = kind.substr(4);
  // Decided before the kind is looked at, so "linear" with any ending gives the same curve.
  if (family == "linear" || family == "none" || family == "power0") return linear;
  struct Family {
    const char* name;
    Fn in, out, inOut;
  };
  static const Family families[] = {
    { "quad", quadIn, quadOut, quadInOut },
    { "power1", quadIn, quadOut, quadInOut },
    { "regular", quadIn, quadOut, quadInOut },
    { "cubic", cubicIn, cubicOut, cubicInOut },
    { "power2", cubicIn, cubicOut, cubicInOut },
    { "quart", quartIn, quartOut, quartInOut },
    { "power3", quartIn, quartOut, quartInOut },
    { "quint", quintIn, quintOut, quintInOut },
    { "strong", quintIn, quintOut, quintInOut },
    { "power4", quintIn, quintOut, quintInOut },
    { "sine", sineIn, sineOut, sineInOut },
    { "expo", expoIn, expoOut, expoInOut },
    { "circ", circIn, circOut, circInOut },
    { "back", backIn, backOut, backInOut },
    { "elastic", elasticIn, elasticOut, elasticInOut },
    { "bounce", bounceIn, bounceOut, bounceInOut },
  };
  for (const auto& f : families) {
    if (family != f.name) continue;
    if (kind == "in") return f.in;
    if (kind == "inout") return f.inOut;
    // A bare family name means its "out" curve, so "quad" equals "quad.out". A known family with
    // an unknown kind gives null.
    if (kind == "out" || kind.empty()) return f.out;
    return nullptr;
  }
  return nullptr;
}

}  // namespace platform::ease
