/*
 * Lists the parts the quantity popup's art has to offer and builds the popup on art from
 * placeholder::art. One table is both registered under the popup's name and handed to Screen, so a
 * part added or renamed here changes in both places at once.
 */
#include "shell/ItemBuyConfirmation.h"

#include "shell/PlaceholderArt.h"

namespace dw {

namespace {

// clang-format off
constexpr Screen::Part PARTS[] = {
  { "item", Screen::Clip, Screen::REQUIRED },
  { "item.lvlTxt", Screen::Text, Screen::REQUIRED },
  { "item.iconMc.iconHolder", Screen::Holder, Screen::REQUIRED },
  { "desctxt", Screen::Text, Screen::REQUIRED },
  { "txt_quality", Screen::Text, Screen::REQUIRED },
  { "txt_gold", Screen::Text, Screen::REQUIRED },
  { "currencyIcon", Screen::Object, Screen::OPTIONAL },
  { "btn_buy", Screen::Object, Screen::REQUIRED },
  { "btn_sell", Screen::Object, Screen::REQUIRED },
  { "btn_prev", Screen::Object, Screen::REQUIRED },
  { "btn_prev_10", Screen::Object, Screen::REQUIRED },
  { "btn_next", Screen::Object, Screen::REQUIRED },
  { "btn_next_10", Screen::Object, Screen::REQUIRED },
  { "btn_close", Screen::Object, Screen::REQUIRED },
};
// clang-format on
DW_REGISTER_PARTS(ItemBuyConfirmation::NAME, PARTS);

}  // namespace

// The popup is made without a shell (the null first argument).
ItemBuyConfirmation::ItemBuyConfirmation() : Screen(nullptr, NAME, placeholder::art(NAME), PARTS) {}

}  // namespace dw
