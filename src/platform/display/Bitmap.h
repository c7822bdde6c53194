#pragma once
// Shows a BitmapData at its own size from (0, 0). Not interactive: a pointer over it targets its container.
#include <memory>

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"

namespace platform::display {

class Bitmap : public DisplayObject {
 public:
  explicit Bitmap(std::shared_ptr<BitmapData> data = nullptr, bool smoothing = false)
      : m_data(std::move(data)), m_smoothing(smoothing) {}

  const std::shared_ptr<BitmapData>& bitmapData() const { return m_data; }
  void setBitmapData(std::shared_ptr<BitmapData> data) {
    if (data == m_data) return;
    m_data = std::move(data);
    markChanged();
    watchPixels();
  }
  bool smoothing() const { return m_smoothing; }
  void setSmoothing(bool v) {
    if (v == m_smoothing) return;
    m_smoothing = v;
    markChanged();
  }
  // Any bitmap is watched, also one that has none yet (0 would leave it out of the stage's list).
  uint64_t pixelsVersion() const override { return m_data ? m_data->version() : 1; }

  bool isInteractive() const override { return false; }
  Rectangle ownBounds(bool) const override { return m_data ? m_data->rect() : Rectangle {}; }

 protected:
  void resetForReuse() override {
    m_data.reset();
    m_smoothing = false;
    DisplayObject::resetForReuse();
  }

 private:
  std::shared_ptr<BitmapData> m_data;
  bool m_smoothing;
};

}  // namespace platform::display
