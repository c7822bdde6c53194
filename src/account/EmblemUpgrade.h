#pragma once
// The premium-membership offer ("Popups.EmblemUpgrade"): its upgrade button opens the web top-up page in the browser
// (as often as it is clicked) and leaves the popup open; the return button closes it.
//
// Art (fixtures/art/AccountPopups.cpp): buttons `btn_return` and `btn_upgrade`.
#include <string_view>

#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class EmblemUpgrade : public Screen {
 public:
  static constexpr std::string_view NAME = "Popups.EmblemUpgrade";
  // The store product the upgrade button is labelled with.
  static constexpr std::string_view PACKAGE_ID = "id.tolvenhart.emblem";

  EmblemUpgrade(main& shell, const platform::Value& argument = nullptr);
};

}  // namespace dw
