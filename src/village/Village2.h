#pragma once
// The second village map, the external screen "Village2" on the movie swfpanels/village2 (the village's Sky Village
// button opens it): its co-op house opens the co-op lobby from level 60 on and says COOP_LOCK below; its way back
// takes the map off the screen host, over the village it was opened from.
#include <memory>
#include <string_view>

#include "platform/display/DisplayObject.h"
#include "shell/Screen.h"

namespace dw {

class Village2 : public Screen {
 public:
  static constexpr std::string_view NAME = "Village2";
  static constexpr std::string_view COOP_LOCK = "You must be at least Level 60 to access Co-op PvE!";
  static constexpr int COOP_LEVEL = 60;

  Village2(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);

 private:
  void openCooperative();
  void back();
};

}  // namespace dw
