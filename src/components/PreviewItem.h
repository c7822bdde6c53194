#pragma once
// The item preview ("Popups.PreviewItem"): the player's figure wearing the previewed weapon, back item, set or hair
// over the rest of the current outfit. An identifier of none of these kinds (an accessory, a pet, the empty one)
// shows the outfit unchanged: a screen makes it with "" to get a figure dressed as the player (`char_mc`).
//
// Art (fixtures/art/Previews.cpp): `btn_close` and the figure `char_mc`.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class OutfitManager;

class PreviewItem : public Screen {
 public:
  static constexpr std::string_view NAME = "Popups.PreviewItem";

  // The argument is the item's identifier.
  PreviewItem(main& shell, const platform::Value& itemId);

  // Weapon, back item, set, hair, face, hair colours and skin colours: the identifier in its kind's place, the
  // player's own everywhere else.
  static std::array<std::string, 7> outfitFor(std::string_view itemId);

  std::shared_ptr<platform::display::DisplayObjectContainer> char_mc() const;
  const std::vector<std::shared_ptr<OutfitManager>>& builders() const { return m_builders; }

 private:
  void teardown() override;

  std::vector<std::shared_ptr<OutfitManager>> m_builders;
};

}  // namespace dw
