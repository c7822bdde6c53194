/*
 * Shows the character's current look in a single text field and closes on one button; the text is
 * built once, in the constructor, so a later change to Character does not reach it.
 */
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

// The stored id goes through withGender() first, so the catalogue row is looked up for the
// character's gender.
std::string nameOf(const std::string& id) {
  return Library::getItemInfo(OwnedList::withGender(id, Character::character_gender))->item_name.toString();
}

}  // namespace

Warderobe::Warderobe(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME, Options { .parts = PARTS, .movie = movie, .external = true }) {
  part<TextField>("txt_info")->setText(lookText());
  wire("btn_close", [this] { closePanel(); });
}

std::string Warderobe::lookText() {
  // Hair and clothing are ids and need the catalogue for a readable name; the two colour strings
  // are printed as stored.
  return "Hairstyle: " + nameOf(Character::character_hair) + "\nClothing: " + nameOf(Character::character_set) +
         "\nHair colours: " + Character::character_color_hair + "\nSkin colours: " + Character::character_color_skin;
}

}  // namespace dw
