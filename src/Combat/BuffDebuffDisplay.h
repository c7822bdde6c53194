#pragma once
// The debug strip of effect pills under a battle unit: one coloured pill per buff and debuff record, with the shown
// name and the turns left. It exists only while the battle's debug switch for effect displays is on; the effect
// engine makes it in the unit's holder and refreshes it after every change of the unit's records.
//
// What callers may rely on: refresh rebuilds the whole strip from the records given (missing ones skipped), buffs
// first; the strip never takes the pointer.
#include <cstdint>
#include <span>
#include <string>

#include "platform/display/DisplayObject.h"
#include "platform/value/Value.h"

namespace dw {

class BuffDebuffDisplay : public platform::display::Sprite {
 public:
  static constexpr double PILL_HEIGHT = 16;
  static constexpr double GAP_X = 3;
  static constexpr double GAP_Y = 2;
  static constexpr double MARGIN = 5;
  static constexpr double STRIP_WIDTH = 320;
  static constexpr double CORNER = 8;
  static constexpr double PILL_ALPHA = 0.85;
  static constexpr double FONT_SIZE = 9;
  static constexpr uint32_t BUFF_COLOR = 0x2E7D32;
  static constexpr uint32_t DEBUFF_COLOR = 0xC62828;
  static constexpr uint32_t TEXT_COLOR = 0xFFFFFF;
  // Where the effect engine puts the strip in a unit's holder.
  static constexpr double HOLDER_X = 0;
  static constexpr double HOLDER_Y = 55;

  BuffDebuffDisplay();

  void refresh(std::span<const platform::Value* const> buffs, std::span<const platform::Value* const> debuffs);

  // A pill's label: the record's display name (from its `effect_name`, else its id), followed by the turns in round
  // brackets when its `duration` is a number (its `display_duration` when it has one).
  static std::string labelFor(const platform::Value& record);

 private:
  std::shared_ptr<platform::display::Sprite> makePill(const std::string& label, uint32_t color, double& width) const;
};

}  // namespace dw
