#pragma once
// Chores shared by the market and anniversary screens: their yes/no popup, rows of slots shown and hidden, and
// copies of lists and records.
//
// showConfirmation uses the art "Confirmation" (fixtures/art/Popups.cpp: `txtMc.txt`, `btn_confirm`, `btn_close`).
// Either button takes the popup away first and then runs its callback. The popup goes into the screen host when
// the owner is on the client's display tree, onto the topmost container above the owner when that is not the
// client, onto the owner itself when it has no parent; with no owner nothing is shown.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/DisplayObject.h"
#include "platform/value/Value.h"

namespace dw {

class NLHelper {
 public:
  using Callback = std::function<void()>;

  NLHelper() = delete;

  // The listing being traded, kept between the trade confirmation and its confirm handler.
  static inline std::string product_id;

  // The popup, or null when none was shown.
  static std::shared_ptr<platform::display::DisplayObjectContainer> showConfirmation(
      const platform::display::DisplayObjectPtr& owner = nullptr, std::string_view text = "", Callback onConfirm = {},
      bool html = false, Callback onClose = {});

  // Slots prefix + 0 .. count-1 hidden (with clear, each one's `iconHolder` emptied) or shown; missing ones skipped.
  static void hideIconMcs(platform::display::DisplayObjectContainer* container, std::string_view prefix, int count,
                          bool clear = false);
  static void showIconMcs(platform::display::DisplayObjectContainer* container, std::string_view prefix, int count);

  // A new list whose record elements are shallow copies; other elements copied as they are.
  static platform::Value copyArr(const platform::Value& list);
  // A new record with the same keys and values.
  static platform::Value cloneObject(const platform::Value& record);
  // A copy that shares nothing with the record.
  static platform::Value deepCopy(const platform::Value& record);
};

}  // namespace dw
