/*
 * Draws one rounded pill per effect record and lays the pills out left to right, wrapping into
 * rows. Nothing is kept between refreshes: each call drops the old pills and measures new ones
 * from their text.
 */
#include "Combat/BuffDebuffDisplay.h"

#include "Combat/EffectTooltipData.h"
#include "Combat/Effects.h"
#include "com/utils/DisplayNames.h"
#include "platform/display/Graphics.h"
#include "platform/display/TextField.h"

namespace dw {

BuffDebuffDisplay::BuffDebuffDisplay() {
  // The strip lies over the unit, so it lets clicks through.
  setMouseEnabled(false);
  setMouseChildren(false);
}

std::string BuffDebuffDisplay::labelFor(const Value& record) {
  std::string name = platform::getString(record, "effect_name");
  if (name.empty()) name = platform::getString(record, "effect");
  std::string label = Effects::displayNameFor(&record, name);
  const Value& duration = platform::at(record, "duration");
  if (duration.is_number()) {
    // Without a numeric duration no turns are shown, even if display_duration is present.
    const Value& shown =
        platform::has(record, "display_duration") ? platform::at(record, "display_duration") : duration;
    label += " (" + platform::toString(shown) + ")";
  }
  return label;
}

std::shared_ptr<Sprite> BuffDebuffDisplay::makePill(const std::string& label, uint32_t color, double& width) const {
  auto text = EffectTooltipView::label(label, FONT_SIZE, TEXT_COLOR);
  // The width is handed back because refresh needs it to decide on wrapping.
  width = text->textWidth() + 2 * MARGIN + 4;
  text->setPosition(MARGIN, (PILL_HEIGHT - text->height()) / 2 - 2);

  auto pill = std::make_shared<Sprite>();
  pill->setMouseEnabled(false);
  auto& g = pill->graphics();
  g.beginFill(color, PILL_ALPHA);
  g.drawRoundRect(0, 0, width, PILL_HEIGHT, CORNER);
  g.endFill();
  pill->addChild(text);
  return pill;
}

void BuffDebuffDisplay::refresh(std::span<const Value* const> buffs, std::span<const Value* const> debuffs) {
  removeChildren();
  double x = 0, y = 0;
  auto place = [&](std::span<const Value* const> records, uint32_t color) {
    for (const Value* record : records) {
      if (!record || record->is_null()) continue;
      double width = 0;
      auto pill = makePill(labelFor(*record), color, width);
      // The x > 0 test keeps a pill wider than the strip on its own row. With pills 100 wide, the
      // third ends at 306 and fits; the fourth would end at 409, so it starts at x 0, y 18.
      if (x > 0 && x + width > STRIP_WIDTH) {
        x = 0;
        y += PILL_HEIGHT + GAP_Y;
      }
      pill->setPosition(x, y);
      addChild(pill);
      x += width + GAP_X;
    }
  };
  place(buffs, BUFF_COLOR);
  place(debuffs, DEBUFF_COLOR);
}

}  // namespace dw
