#pragma once
// The staff logo-fitting lab over the register of drawn talent logos (tools/TalentLogoLab.h). Once a registered
// logo is on the stage it shows a readout band at (10, 10) and takes the keys: move, scale, rotate and reset the
// current logo, switch it to the previous or next talent that has a logo (or step by itself every AUTO_FRAMES
// frames), go to the next registered logo, refit all of them with the other fitting mode, and print the fit line in
// the form of an entry of the placement tables. It consumes no key. It lets go on the first frame on which the
// current logo is off the stage (its screen has closed).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/TextField.h"

namespace dw::staff {

class TalentLogoLabTool {
 public:
  static constexpr int WAIT_FRAMES = 300;
  static constexpr double BAND_WIDTH = 760, BAND_HEIGHT = 54;

  // Gives the register its hooks (a staff program's start, or a test); uninstall takes them away and forgets the
  // stage, the band and the talent list.
  static void install();
  static void uninstall();
  // The readout band and its text (created at the first hook of a stage).
  static std::shared_ptr<platform::display::Sprite> band();
  static std::shared_ptr<platform::display::TextField> readout();
  // Whether the lab holds a stage (its key handler and readout).
  static bool hooked();
  static bool autoMode();
  // A key as the stage's handler takes it.
  static void onKey(uint32_t keyCode, bool shift);
  // The talents that have a logo class: the keys of the "talent_info" setting with a class "<key>_logo", sorted;
  // built at first use.
  static const std::vector<std::string>& talents();
  // The current logo's slot shows the previous (-1) or next (+1) talent of the list that draws.
  static void step(int direction);
};

}  // namespace dw::staff
