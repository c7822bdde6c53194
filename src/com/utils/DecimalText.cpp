/*
 * Rounds first, then formats and trims the text.
 */
#include "com/utils/DecimalText.h"

#include <cmath>
#include <cstdio>

namespace dw {

std::string decimalText(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  // Floor after adding a half sends ties upwards: with two decimals 0.125 gives 0.13 and -0.125
  // gives -0.12.
  double rounded = std::floor(value * scale + 0.5) / scale;
  if (rounded == 0) rounded = 0;  // no "-0"
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, rounded);
  std::string out = text;
  // Only zeros behind a point may go; "100" stays whole.
  if (out.find('.') != std::string::npos) {
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
  }
  return out;
}

}  // namespace dw
