#pragma once
// The main clip of a clothing-set movie made from pictures rather than drawn. The art exports the movie's main clip
// as `SetMain` and places one bitmap per drawn part in its first frame, each named after the part and drawn at three
// times display resolution; the label of that frame ("A", "B" or "C", none for "A") names which of the three layouts
// of picture offsets the set uses. The clip builds its sixteen part clips from them, so the appearance composer
// dresses a figure from it like from a drawn set:
//
//   upper_body lower_body skirt left_upper_arm ... right_shoe icon   (bottom to top; skirt is always empty)
//
// Each part clip sits at the main clip's origin; its picture lies at the layout's offset, scaled by a third, with
// smoothing. The icon's picture is masked to the 100 by 100 square above its registration point; picture and mask
// stand in the icon clip's child ICON_BOX_NAME, moved by (50, 100), so that the square shows from (0, 0) to
// (100, 100) of the icon clip, where every other item movie draws its icon and a holder shows it. The parts have no
// colour hooks, so skin colours leave such a set as drawn.
#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/display/Geometry.h"
#include "platform/display/MovieClip.h"

namespace dw {

class SetMain : public platform::display::MovieClip {
 public:
  static constexpr const char* CLASS_NAME = "SetMain";
  // Made in this order, each above the ones before it.
  static constexpr std::array<std::string_view, 16> PART_NAMES {
    "upper_body",      "lower_body",      "skirt",           "left_upper_arm",
    "left_lower_arm",  "left_hand",       "left_upper_leg",  "left_lower_leg",
    "left_shoe",       "right_upper_arm", "right_lower_arm", "right_hand",
    "right_upper_leg", "right_lower_leg", "right_shoe",      "icon"
  };
  static constexpr double PICTURE_SCALE = 0.33333333333333;
  // The square the icon's picture shows, in the icon clip's space.
  static constexpr platform::display::Rectangle ICON_BOX { -50, -100, 100, 100 };
  static constexpr const char* ICON_BOX_NAME = "box";
  enum class Layout { A, B, C };

  SetMain(std::shared_ptr<const platform::display::Timeline> timeline,
          std::shared_ptr<const platform::display::SymbolMaker> maker);

  Layout layout() const { return m_layout; }
  // The part clip of that name (the same object as getChildByName); null for a name not in PART_NAMES.
  std::shared_ptr<platform::display::MovieClip> part(std::string_view name) const;
  // Where a part's picture lies inside its clip in a layout; none for `skirt` and names not in PART_NAMES.
  static std::optional<platform::display::Point> offset(Layout layout, std::string_view part);

 private:
  Layout m_layout { Layout::A };
};

}  // namespace dw
