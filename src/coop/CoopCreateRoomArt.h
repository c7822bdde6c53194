#pragma once
// The six pictures that the co-op create-room popup and the room screen carry inside the client, each a PNG file
// (8-bit RGBA, not interlaced) as Base64 text: the portrait of boss 8, the battle-score caption, the event tab's
// label, and the round help button in its normal, pointer-over and pressed states.
#include <memory>
#include <string_view>

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"

namespace dw {

class CoopCreateRoomArt {
 public:
  static const std::string_view GEDO_PORTRAIT_PNG;  // 303 x 329
  static const std::string_view BATTLE_SCORE_PNG;  // 260 x 35
  static const std::string_view EVENT_BOSS_PNG;  // 320 x 51
  static const std::string_view HELP_UP_PNG;  // 90 x 102 each
  static const std::string_view HELP_OVER_PNG;
  static const std::string_view HELP_DOWN_PNG;

  static constexpr std::string_view HELP_BUTTON = "bossInfoBtn";
  static constexpr double HELP_WIDTH = 90, HELP_HEIGHT = 102;

  // The picture of one of the constants: Base64 to bytes, then the PNG decoder; null when either refuses it.
  static std::shared_ptr<platform::display::BitmapData> decode(std::string_view base64);

  // A container named HELP_BUTTON holding one button of the three help pictures, each centred on the origin and
  // scaled by size / 102, with a round hit area of diameter size around the origin. The caller adds the click.
  static std::shared_ptr<platform::display::DisplayObjectContainer> helpButton(double size);
};

}  // namespace dw
