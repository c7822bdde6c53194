#pragma once
// Places a talent's logo art (the class "<talent>_logo" of the application's class space) into a slot of a screen:
// hides the slot's own art and either fits the logo to the space that art's drawn pixels took, or, for a circular
// badge on the profile screen, gives it the fixed badge placement with a hover and press effect. Per-slot state
// lives on the slot ("__talentLogo", "__talentHidden").
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/display/DisplayObject.h"
#include "platform/display/Geometry.h"

namespace dw {

class TalentLogoFix {
 public:
  using Entry = std::array<double, 6>;  // a, b, c, d, tx, ty (translation in twentieths of a pixel)
  using ObjectPtr = platform::display::DisplayObjectPtr;

  static const std::set<std::string>& BADGED();
  static const std::map<std::string, Entry>& FIX();
  static const std::map<std::string, std::map<std::string, Entry>>& PANEL();
  static const std::map<std::string, std::array<double, 2>>& PANEL_NUDGE();

  static inline double FIT_FILL = 1;
  static inline bool PIXEL_FIT = true;
  static inline int PIXEL_SAMPLE = 256;

  static constexpr double BADGE_CENTRE = 25.2;
  static constexpr double BADGE_RADIUS = 23;
  static constexpr double SLOT_X = 23.2, SLOT_Y = 22.6;
  static constexpr double BADGE_SCALE = 49.8 / 45.95;
  static constexpr double HOVER = 1.068, PRESSED = 0.95;

  static ObjectPtr renderInto(const std::shared_ptr<platform::display::DisplayObjectContainer>& slot,
                              const std::string& talentId, const std::string& screen = "PROFILE");
  static void clearFrom(platform::display::DisplayObjectContainer* slot);
  static void apply(platform::display::DisplayObjectContainer& logo, const std::string& talentId);
  static bool refit(const ObjectPtr& logo, const std::string& talentId, const std::string& screen);

  static std::optional<Entry> entryFor(const std::string& screen, const std::string& talentId);
  static std::optional<platform::display::Rectangle> visibleBounds(const platform::display::DisplayObjectContainer& c);
  static std::optional<platform::display::Rectangle> pixelBounds(const platform::display::DisplayObject& logo,
                                                                 const platform::display::DisplayObjectContainer& c);
  static std::optional<platform::display::Rectangle> measure(const platform::display::DisplayObject& logo,
                                                             const platform::display::DisplayObjectContainer& slot);
  static void fitToBox(platform::display::DisplayObject& logo, const platform::display::DisplayObjectContainer& slot,
                       const std::optional<platform::display::Rectangle>& box, const std::string& talentId);
  static void applyNudge(platform::display::DisplayObject& logo, const std::string& screen);
  static void writeMatrix(platform::display::DisplayObjectContainer& clip, const std::optional<Entry>& entry);
  static void scaleBadge(platform::display::DisplayObject& badge, double factor);
  static void wireBadge(const std::shared_ptr<platform::display::Sprite>& badge);
};

}  // namespace dw
