/*
 * Puts a Graphics drawing into the display tree: bounds, hit tests and pixel version are all
 * answered from the one member that callers draw into.
 */
#pragma once
// A leaf of vector drawing. Not interactive: a pointer over it targets its container.
#include "platform/display/DisplayObject.h"
#include "platform/display/Graphics.h"

namespace platform::display {

class Shape : public DisplayObject {
 public:
  Shape() { m_graphics.setOwner(this); }
  Graphics& graphics() { return m_graphics; }
  const Graphics& graphics() const { return m_graphics; }

  // With false here, the stage's hit search reports a hit as content, and the container takes it
  // if its mouseEnabled is set.
  bool isInteractive() const override { return false; }
  Rectangle ownBounds(bool withStrokes) const override { return m_graphics.bounds(withStrokes); }
  bool hitOwnContent(Point local) const override { return m_graphics.hitTest(local); }
  uint64_t pixelsVersion() const override { return m_graphics.pixelsVersion(); }

 protected:
  void resetForReuse() override {
    m_graphics = Graphics();
    DisplayObject::resetForReuse();
  }

 private:
  Graphics m_graphics;
};

}  // namespace platform::display
