#pragma once
// The event a battle's item bag dispatches on itself when an item is chosen, before the server is told: the PvP
// battle handler relays it to the PvP server; the PvE battle does not listen.
#include <string>
#include <string_view>

#include "platform/display/Event.h"

namespace dw {

class BattleAnimationEvent : public platform::display::Event {
 public:
  static constexpr std::string_view ITEM_USE = "item_use";

  BattleAnimationEvent(std::string_view type, std::string usedId) : Event(std::string(type)), id(std::move(usedId)) {}

  std::string id;  // the used item's id
};

}  // namespace dw
