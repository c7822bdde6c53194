#include "gear/Warderobe.h"

#include "Storage/Character.h"
#include "Storage/Library.h"
#include "Storage/OwnedList.h"
#include "platform/display/TextField.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;

DW_REGISTER_FEATURE(Warderobe::NAME, Warderobe);

namespace {

// clang-format off
constexpr Screen::Part PARTS[] = {
  { "txt_title", Screen::Text, Screen::OPTIONAL },
  { "txt_info", Screen::Text, Screen::REQUIRED },
  { "btn_close", Screen::Object, Screen::REQUIRED },
};
// clang-format on
DW_REGISTER_PARTS(Warderobe::NAME, PARTS);

Screen::Art artOf(const std::shared_ptr<DisplayObject>& movie) {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(movie);
}

std::string nameOf(const std::string& id) {
  return Library::getItemInfo(OwnedList::withGender(id, Character::character_gender))->item_name.toString();
}

}  // namespace

Warderobe::Warderobe(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(&shell, NAME, artOf(movie), PARTS) {
  part<TextField>("txt_info")->setText(lookText());
  wire("btn_close", [this] { closePanel(); });
}

std::string Warderobe::lookText() {
  return "Hairstyle: " + nameOf(Character::character_hair) + "\nClothing: " + nameOf(Character::character_set) +
         "\nHair colours: " + Character::character_color_hair + "\nSkin colours: " + Character::character_color_skin;
}

void Warderobe::teardown() {
  // The shell holds this controller as its external screen's; letting go of it must not end it mid-way.
  auto keepAlive = shared_from_this();
  main& m = shell();
  if (m.extContent == art())
    m.removeExternalSwfPanel();
  else if (art())
    art()->removeFromParent();
}

}  // namespace dw
