#pragma once
// The bounds of a few objects in another object's space, kept between asks: an object's subtree is measured again
// only when what its bounds there follow from may have changed: its look (its content or anything below it: its
// look version), the transform from its space into the target's, or the text measurer its texts are laid out by. A
// screen that asks many times where the same parts stand while they stay as they were (the battle, at every text
// it shows, for its interface) walks each part's subtree once per change instead of at every ask. The answer is
// getBounds' own, to the bit: the same transform through the same subtree.
//
// An object is known by its address while it lives (it is held weakly); an object that no shared pointer holds is
// measured at every ask. The room is taken when the keeper is made: past it, the oldest kept object gives way.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/Geometry.h"

namespace platform::display {

class TextMeasurer;

class KeptBounds {
 public:
  explicit KeptBounds(size_t room = 16);
  // object.getBounds(targetSpace), measured only when it may have changed since the last ask.
  Rectangle getBounds(const DisplayObject& object, const DisplayObject* targetSpace) {
    return getBounds(object, SpaceOf(targetSpace));
  }
  Rectangle getBounds(const DisplayObject& object, const SpaceOf& space) {
    return getBounds(object, space.transformOf(object));
  }
  // The same with the transform from the object's space into the target's worked out by the caller (for one that
  // walks down a tree: SpaceOf::transformFrom). What is kept is known by that transform.
  Rectangle getBounds(const DisplayObject& object, const Matrix& change);
  // How many asks measured the subtree (the others were answered from what was kept).
  uint64_t measured() const { return m_measured; }

 private:
  struct Kept {
    const DisplayObject* object { nullptr };
    std::weak_ptr<const DisplayObject> alive;
    uint64_t look { 0 };
    Matrix change;
    const TextMeasurer* measurer { nullptr };
    Rectangle bounds;
  };
  std::vector<Kept> m_kept;
  size_t m_room;
  size_t m_oldest { 0 };  // the kept object that gives way next when the room is full
  uint64_t m_measured { 0 };
};

}  // namespace platform::display
