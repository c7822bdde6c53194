#pragma once
// An endlessly moving band of colours over the letters of one text field: the custom name colours of players whose
// colour setting holds several colours. The sweeps in force are kept in a class-level list so that a sweep can be
// found again by its text field and removed.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::display {
class TextField;
}

namespace dw {

class GradientText {
 public:
  GradientText() = delete;

  static constexpr double TILE_WIDTH = 120;
  static constexpr double DEFAULT_SECONDS = 3;
  static constexpr uint32_t DEFAULT_PALETTE[] = { 0x7EC8E3, 0xC88FD0, 0x8B7EC8, 0xE3A87E,
                                                  0x7EC8A0, 0xD4A87E, 0xA07EC8, 0x7EC8E3 };

  // How a sweep looks: its gradient stops (opaque colours at ratios 0..255), the seconds of one step and its way.
  struct Style {
    std::vector<uint32_t> colors;
    std::vector<int> ratios;
    double seconds { DEFAULT_SECONDS };
    bool right { false };
  };
  // The style of the colour setting in Character::rgb_data under the key (the callers pass the character id). Only
  // a record with `colors` sets the colours (and its `speed` and `direction` the motion); no key, no entry, a
  // plain colour or list, or fewer than two valid colours give the default palette.
  static Style styleFor(std::optional<std::string_view> key);

  // Lays a sweep over the field, which must sit in a parent: a copy of its text masks a band of colour tiles placed
  // just above it, and the band slides by one tile per step for ever. It does not look for a sweep already on the
  // field (callers remove the old one first). The sweep goes by itself when the field leaves the stage.
  static void apply(const std::shared_ptr<platform::display::TextField>& field,
                    std::optional<std::string_view> colourKey = std::nullopt);
  // Removes the field's newest sweep; nothing when it has none.
  static void remove(const platform::display::TextField* field);
  static void removeAll();
  // How many sweeps are in force.
  static size_t count();
};

}  // namespace dw
