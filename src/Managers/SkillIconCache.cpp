/*
 * Draws an icon once into a bitmap, trims its transparent border and later builds new clips around
 * the same pixels. The map, the key queue and the byte total describe the same entries and must
 * change together, as put and reset make them do. Reading does not reorder the queue, so the
 * entries put in first are dropped first.
 */
#include "Managers/SkillIconCache.h"

#include <cmath>
#include <cstring>
#include <exception>

#include "platform/display/Bitmap.h"
#include "platform/render/Renderer.h"

namespace dw {

using namespace platform::display;

namespace {

// The pixels of a rectangle of the bitmap (whole pixels inside it), as a bitmap of their own.
std::shared_ptr<BitmapData> crop(const BitmapData& source, int left, int top, int width, int height) {
  auto out = std::make_shared<BitmapData>(width, height, true, 0);
  if (out->empty()) return nullptr;
  // Copied row by row, since a source row is wider than the cut-out or starts further left. The
  // rectangle must lie inside the source; nothing here checks it.
  for (int row = 0; row < height; ++row)
    std::memcpy(out->data() + static_cast<size_t>(row) * width,
                source.data() + static_cast<size_t>(top + row) * source.width() + left, static_cast<size_t>(width) * 4);
  return out;
}

}  // namespace

std::unordered_map<std::string, SkillIconCache::Entry, SkillIconCache::Hash, std::equal_to<>>&
SkillIconCache::entries() {
  static std::unordered_map<std::string, Entry, Hash, std::equal_to<>> map;
  return map;
}

std::deque<std::string>& SkillIconCache::order() {
  static std::deque<std::string> keys;
  return keys;
}

size_t& SkillIconCache::keptBytes() {
  static size_t bytes = 0;
  return bytes;
}

// Four bytes per pixel: a 60 by 40 picture counts 9600.
size_t SkillIconCache::bytesOf(const Entry& entry) {
  return entry.bd ? static_cast<size_t>(entry.bd->width()) * static_cast<size_t>(entry.bd->height()) * 4 : 0;
}

// Leaves the key in order(), which the caller must remove. The size is subtracted before erase,
// while the iterator is still valid.
void SkillIconCache::drop(const std::string& key) {
  auto it = entries().find(key);
  if (it == entries().end()) return;
  keptBytes() -= bytesOf(it->second);
  entries().erase(it);
}

size_t SkillIconCache::bytes() { return keptBytes(); }

bool SkillIconCache::has(std::string_view key) { return !key.empty() && entries().find(key) != entries().end(); }

size_t SkillIconCache::size() { return entries().size(); }

std::deque<std::string> SkillIconCache::keys() { return order(); }

void SkillIconCache::reset() {
  entries().clear();
  order().clear();
  keptBytes() = 0;
}

void SkillIconCache::put(std::string_view key, DisplayObject* object) {
  // The first picture under a key stays. Adding a key twice would also queue it twice.
  if (key.empty() || !object || has(key)) return;
  try {
    const Rectangle bounds = object->boundsThrough(Matrix {}, true);  // in its own space
    const double w = std::ceil(bounds.width * SCALE), h = std::ceil(bounds.height * SCALE);
    // Written as a negation so that NaN sizes are refused along with zero ones.
    if (!(w > 0 && h > 0) || w > MAX_SIDE || h > MAX_SIDE) return;
    BitmapData drawn(static_cast<int>(w), static_cast<int>(h), true, 0);
    if (drawn.empty()) return;
    // The drawing takes the object's colour transform (the renderer applies the object's own at its root) but
    // not its filters: those go onto every clip made from the entry, so they must not be in the pixels as well.
    FilterList filters = object->filters();
    {
      struct Restore {
        DisplayObject* object;
        const FilterList& filters;
        // Runs on every way out of the block, so the object gets its filters back even if the
        // drawing throws.
        ~Restore() { object->setFilters(filters); }
      } restore { object, filters };
      object->setFilters({});
      // Moves the corner of the bounds to pixel (0, 0): a point x lands at (x - bounds.x) * SCALE,
      // so with bounds.x = -10 the left edge -10 gives 0.
      const Matrix transform { SCALE, 0, 0, SCALE, -bounds.x * SCALE, -bounds.y * SCALE };
      platform::drawIntoBitmap(drawn, *object, transform, {}, true);
    }

    const Rectangle visible = platform::opaqueBounds(drawn);
    // A fully transparent drawing is not kept, so has() stays false for its key.
    if (visible.isEmpty()) return;
    const int left = static_cast<int>(visible.x), top = static_cast<int>(visible.y);
    const int vw = static_cast<int>(visible.width), vh = static_cast<int>(visible.height);
    std::shared_ptr<BitmapData> pixels = (vw == drawn.width() && vh == drawn.height())
                                             ? std::make_shared<BitmapData>(std::move(drawn))
                                             : crop(drawn, left, top, vw, vh);
    if (!pixels) return;
    // The trimmed pixels are turned back into the object's units: were SCALE 2, bounds.x = -10 and
    // left = 6 would give x = -7.
    Entry entry { std::move(pixels), bounds.x + left / SCALE, bounds.y + top / SCALE, object->matrix(),
                  std::move(filters) };
    keptBytes() += bytesOf(entry);
    entries().emplace(std::string(key), std::move(entry));
    order().emplace_back(key);
    // The newest entry always stays, even when it exceeds MAX_BYTES alone.
    while (order().size() > 1 && (order().size() > MAX || keptBytes() > MAX_BYTES)) {
      // drop takes the key by reference to the queue's front, so pop_front must come after it.
      drop(order().front());
      order().pop_front();
    }
  } catch (const std::exception&) {
    // A failure while drawing or copying leaves the cache as it was; the caller loads the movie instead.
  }
}

std::shared_ptr<MovieClip> SkillIconCache::get(std::string_view key) {
  auto it = entries().find(key);
  if (it == entries().end()) return nullptr;
  const Entry& entry = it->second;
  auto bitmap = std::make_shared<Bitmap>(entry.bd, true);
  bitmap->setPosition(entry.x, entry.y);
  // Undoes the enlargement of the drawing, so the icon shows at its original size.
  bitmap->setScale(1 / SCALE);
  auto clip = std::make_shared<MovieClip>();
  clip->addChild(bitmap);
  // The object's matrix goes on the clip, not the bitmap, because the trim offset is measured in
  // the object's own space, before that matrix applies.
  clip->setMatrix(entry.m);
  clip->setFilters(entry.f);
  clip->setMouseEnabled(false);
  clip->setMouseChildren(false);
  return clip;
}

}  // namespace dw
