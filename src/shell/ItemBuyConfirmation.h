#pragma once
// The item quantity popup: an item's level and icon, a text, the quantity with four buttons to change it, a price
// with its currency, and the buy, sell and close buttons. It has no behaviour of its own: whoever opens it fills it
// and wires its buttons through onPress(), and the popup's teardown revokes them.
//
// Art (fixtures/art/AccountPopups.cpp): `item` (with `lvlTxt` and `iconMc.iconHolder`), `desctxt`, `txt_quality`,
// `txt_gold`, `currencyIcon` (may be missing), `btn_buy`, `btn_sell`, `btn_prev`, `btn_prev_10`, `btn_next`,
// `btn_next_10`, `btn_close`.
#include <functional>
#include <memory>
#include <string_view>

#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/Screen.h"

namespace dw {

class ItemBuyConfirmation : public Screen {
 public:
  static constexpr std::string_view NAME = "ItemBuyConfirmation";

  ItemBuyConfirmation();

  std::shared_ptr<platform::display::TextField> text(std::string_view name) const {
    return part<platform::display::TextField>(name);
  }
  std::shared_ptr<platform::display::DisplayObjectContainer> iconHolder() const {
    return part<platform::display::DisplayObjectContainer>("item.iconMc.iconHolder");
  }
  // Wires a click on one of the popup's parts, or on a button placed into it; revoked when the popup goes.
  void onPress(std::string_view name, std::function<void()> handler) { wire(name, std::move(handler)); }
  void onPress(const platform::display::DisplayObjectPtr& target, std::function<void()> handler) {
    wire(target, std::move(handler));
  }
};

}  // namespace dw
