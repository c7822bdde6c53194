#pragma once
// A text measurer that lays every text out on one line 1000 px wide and 10 px high, whatever its words: a stage given
// it measures its texts unlike the default measurer, which tests of what follows a measurer's change need.
#include <string>
#include <vector>

#include "platform/display/TextMeasurer.h"

namespace dw::test {

struct WideTextMeasurer : platform::display::TextMeasurer {
  static constexpr double WIDTH = 1000;
  platform::display::TextLayout layout(const std::string& text, const std::vector<platform::display::TextRun>&, double,
                                       bool) const override {
    platform::display::TextLayout l;
    l.lines.push_back({ 0, text.size(), 0, 0, WIDTH, 8, 2, 10 });
    l.textWidth = WIDTH;
    l.textHeight = 10;
    return l;
  }
};

}  // namespace dw::test
