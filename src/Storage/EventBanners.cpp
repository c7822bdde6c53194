/*
 * Decodes banner PNGs and keeps the bitmaps in one map shared by the whole program. Readers get a
 * shared pointer, so a bitmap that is replaced or cleared here lives on for whoever still holds
 * it.
 */
#include "Storage/EventBanners.h"

#include "platform/log/Log.h"
#include "platform/movie/Png.h"

namespace dw {
namespace {

std::map<std::string, EventBanners::Picture, std::less<>>& pictures() {
  static std::map<std::string, EventBanners::Picture, std::less<>> kept;
  return kept;
}

}  // namespace

void EventBanners::put(const std::string& key, Picture picture) {
  // A null picture is ignored, so an older picture under the key stays.
  if (picture) pictures()[key] = std::move(picture);
}

bool EventBanners::putPng(const std::string& key, std::string_view bytes) {
  auto png = platform::movie::decodePng({ reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size() }, MAX_PIXELS);
  if (!png.bitmap) {
    platform::Log::warning("event banner " + key + " is no picture: " + png.error);
    return false;
  }
  put(key, png.bitmap);
  return true;
}

EventBanners::Picture EventBanners::get(std::string_view key) {
  auto it = pictures().find(key);
  return it == pictures().end() ? nullptr : it->second;
}

EventBanners::Picture EventBanners::of(const platform::Value& entry) {
  // An `image` that is not text gives null without a lookup.
  const platform::Value& image = platform::at(entry, "image");
  return image.is_string() ? get(image.get<std::string>()) : nullptr;
}

size_t EventBanners::size() { return pictures().size(); }

void EventBanners::clear() { pictures().clear(); }

}  // namespace dw
