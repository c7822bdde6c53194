#pragma once
// The appearance screen "Warderobe", opened over the gear screen by its appearance button as an external screen:
// its art comes from swfpanels/Warderobe (fixtures/art/Gear.cpp) and this compiled controller drives it, as no code
// comes with a movie. It shows the character's current look (hairstyle, clothing, hair and skin colours) and
// closes with `btn_close`, leaving the gear screen beneath as it was.
#include <memory>
#include <string>

#include "shell/Screen.h"

namespace dw {

class Warderobe : public Screen {
 public:
  static constexpr std::string_view NAME = "Warderobe";

  Warderobe(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);

  // The text of the look shown.
  static std::string lookText();
  void closePanel() { destroy(); }
};

}  // namespace dw
