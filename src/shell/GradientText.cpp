/*
 * Builds the colour band, loop time and direction of a gradient text from an entry of
 * Character::rgb_data, falling back to the default palette when there is no usable one.
 */
#include "shell/GradientText.h"

#include "Storage/Character.h"
#include "com/utils/HtmlText.h"
#include "platform/value/Value.h"

namespace dw {

GradientText::Style GradientText::styleFor(std::optional<std::string_view> key) {
  Style style;
  platform::Value colors;
  if (key) {
    const platform::Value& entry = platform::at(Character::rgb_data, *key);
    if (platform::has(entry, "colors")) {
      const platform::Value& speed = platform::at(entry, "speed");
      // Another speed keeps the default time. Speed and direction hold even if the colours prove
      // unusable.
      if (speed == "slow") style.seconds = 6;
      else if (speed == "fast") style.seconds = 1.5;
      style.right = platform::at(entry, "direction") == "right";
      colors = platform::at(entry, "colors");
    }
  }
  if (colors.is_array() && colors.size() > 1) {
    // Colours that are not "#" and six hexadecimal digits are passed over.
    for (const auto& text : colors) {
      if (auto c = text.is_string() ? HtmlText::parseColor(text.get_ref<const std::string&>()) : std::nullopt)
        style.colors.push_back(*c);
    }
    // The band closes on itself so that the loop shows no seam.
    if (style.colors.size() > 1 && style.colors.front() != style.colors.back())
      style.colors.push_back(style.colors.front());
  }
  // This also keeps n - 1 below from being zero, as a single colour would make it.
  if (style.colors.size() < 2) style.colors.assign(std::begin(DEFAULT_PALETTE), std::end(DEFAULT_PALETTE));
  const size_t n = style.colors.size();
  // Spreads the colours evenly over 0 to 255: three colours get 0, 128 (from 127.5) and 255.
  for (size_t i = 0; i < n; ++i)
    style.ratios.push_back(static_cast<int>(platform::roundHalfUp(i * 255.0 / static_cast<double>(n - 1))));
  return style;
}

}  // namespace dw
