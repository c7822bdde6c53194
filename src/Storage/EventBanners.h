#pragma once
// The loaded banner pictures of the seasonal events. The event catalogue (Character::event_data) is a JSON value,
// so a seasonal entry's `image` holds the key of its picture here (the banner's address), and the event menu
// finds the picture with get(). The pictures live for the run of the client, like the catalogue.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/BitmapData.h"
#include "platform/value/Value.h"

namespace dw {

class EventBanners {
 public:
  using Picture = std::shared_ptr<platform::display::BitmapData>;
  // Largest banner decoded, in pixels.
  static constexpr size_t MAX_PIXELS = 4096 * 4096;

  // Keeps the picture under the key (replacing an older one of the same key).
  static void put(const std::string& key, Picture picture);
  // Decodes the PNG bytes of a banner (at most MAX_PIXELS) and keeps the picture under the key; false, with the
  // reason logged, when the bytes are no picture.
  static bool putPng(const std::string& key, std::string_view bytes);
  // The picture of a key, or null.
  static Picture get(std::string_view key);
  // The picture of a seasonal entry (its `image`), or null.
  static Picture of(const platform::Value& entry);
  static size_t size();
  // Forgets every picture (tests).
  static void clear();
};

}  // namespace dw
