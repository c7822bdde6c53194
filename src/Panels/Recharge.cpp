/*
 * Registers the screen with its required parts, then wires the pack buttons to one shared top-up
 * action and the close button to destroy().
 */
#include "Panels/Recharge.h"

#include "com/utils/GF.h"

namespace dw {

DW_REGISTER_SCREEN(Recharge::NAME, Recharge);

namespace {

constexpr Screen::Part PARTS[] = {
  { "btn_pack_1", Screen::Object, Screen::REQUIRED }, { "btn_pack_2", Screen::Object, Screen::REQUIRED },
  { "btn_pack_3", Screen::Object, Screen::REQUIRED }, { "btn_pack_4", Screen::Object, Screen::REQUIRED },
  { "btn_close", Screen::Object, Screen::REQUIRED },
};
DW_REGISTER_PARTS(Recharge::NAME, PARTS);

}  // namespace

Recharge::Recharge(main& shell, const platform::Value&) : Screen(shell, NAME, PARTS) {
  // Button names count from 1, so PACKS has to match the btn_pack_ entries in PARTS.
  for (int i = 1; i <= PACKS; ++i) wire("btn_pack_" + std::to_string(i), [] { GF::openTopUp(); });
  wire("btn_close", [this] { destroy(); });
}

}  // namespace dw
