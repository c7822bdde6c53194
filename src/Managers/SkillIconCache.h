#pragma once
// Bitmap snapshots of icon pictures by key, kept for the whole run, so that an icon drawn once is drawn again at
// once, without loading and decoding its movie. The icon hub (Tolvenhart) snapshots every static icon it places
// and serves later requests for the same folder and id from here; the skill set screen does the same for its
// skill icons. Keys: the bare id for skill icons ("skill_12"), folder + "/" + id for any other ("items/wpn_12").
//
// What a caller may rely on:
// - put never fails visibly: an object with nothing visible, one whose snapshot would be wider or higher than
//   MAX_SIDE pixels, or one that cannot be drawn is simply not stored, and has() stays false for its key.
// - An entry is never refreshed or replaced: a second put under a stored key is ignored.
// - At most MAX entries are kept, holding at most MAX_BYTES of pixels together; storing one more than either allows
//   drops the oldest stored (as many as it takes), however recently they were fetched.
// - get makes a new clip at every call; it shows the picture where and at the size the object was shown when it was
//   stored (its transform in its parent and its filters included) and takes no pointer events. Clips of one entry
//   share its pixels, which stay alive while any such clip does, even after the entry was dropped.
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Filters.h"
#include "platform/display/Geometry.h"
#include "platform/display/MovieClip.h"

namespace dw {

class SkillIconCache {
 public:
  SkillIconCache() = delete;

  // Snapshots are drawn at twice the object's size and shown at half scale.
  static constexpr double SCALE = 2;
  static constexpr size_t MAX = 800;
  // The pixels of all entries together: a hundred skill icons of 100 by 100 units, or eight of the largest.
  static constexpr size_t MAX_BYTES = size_t(32) << 20;
  // Largest side of a snapshot, in snapshot pixels.
  static constexpr int MAX_SIDE = 1024;

  static bool has(std::string_view key);
  // A new clip showing the entry, or null when there is none.
  static std::shared_ptr<platform::display::MovieClip> get(std::string_view key);
  static void put(std::string_view key, platform::display::DisplayObject* object);

  // How many entries are kept, their pixels' bytes, and the keys oldest first (for tests and the profiler).
  static size_t size();
  static size_t bytes();
  static std::deque<std::string> keys();
  // Empties the cache. The game never does during a run; tests start each case from an empty cache.
  static void reset();

 private:
  struct Entry {
    std::shared_ptr<platform::display::BitmapData> bd;
    double x { 0 }, y { 0 };
    platform::display::Matrix m;
    platform::display::FilterList f;
  };
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view> {}(s); }
  };
  static std::unordered_map<std::string, Entry, Hash, std::equal_to<>>& entries();
  static std::deque<std::string>& order();
  static size_t& keptBytes();
  static size_t bytesOf(const Entry& entry);
  static void drop(const std::string& key);
};

}  // namespace dw
