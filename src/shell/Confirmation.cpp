/*
 * Builds the popup from placeholder art without a shell, declaring its text field and both buttons
 * as required parts; no click is wired here.
 */
#include "shell/Confirmation.h"

#include "shell/PlaceholderArt.h"

namespace dw {

namespace {

// clang-format off
constexpr Screen::Part PARTS[] = {
  { "txtMc.txt", Screen::Text, Screen::REQUIRED },
  { "btn_confirm", Screen::Object, Screen::REQUIRED },
  { "btn_close", Screen::Object, Screen::REQUIRED },
};
// clang-format on
DW_REGISTER_PARTS("Confirmation", PARTS);

}  // namespace

Confirmation::Confirmation() : Screen(nullptr, "Confirmation", placeholder::art("Confirmation"), PARTS) {}

}  // namespace dw
