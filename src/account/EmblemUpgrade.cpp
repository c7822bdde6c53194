/*
 * Both buttons are required parts and are bound once, in the constructor: return destroys the
 * popup, while the upgrade handler captures nothing and so does not depend on the popup's state.
 */
#include "account/EmblemUpgrade.h"

#include "com/utils/GF.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_SCREEN(EmblemUpgrade::NAME, EmblemUpgrade);

namespace {

// clang-format off
constexpr Screen::Part PARTS[] = {
  { "btn_return", Screen::Object, Screen::REQUIRED },
  { "btn_upgrade", Screen::Object, Screen::REQUIRED },
};
// clang-format on
DW_REGISTER_PARTS(EmblemUpgrade::NAME, PARTS);

}  // namespace

EmblemUpgrade::EmblemUpgrade(main& shell, const platform::Value&) : Screen(shell, NAME, PARTS) {
  wire("btn_return", [this] { destroy(); });
  wire("btn_upgrade", [] { GF::openTopUp(); });
}

}  // namespace dw
