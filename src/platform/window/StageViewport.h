#pragma once
// How the stage maps onto the window. Exact fit stretches the stage (or the full-screen source rectangle, when one
// is set) over the whole window, each axis on its own; no-scale shows the stage at one stage pixel per window pixel
// from the window's top-left corner, and the stage takes the window's size.
#include <optional>

namespace platform {

enum class ScaleMode { ExactFit, NoScale };

struct Rect {
  double x { 0 }, y { 0 }, width { 0 }, height { 0 };
  bool operator==(const Rect&) const = default;
};

struct StageViewport {
  double scaleX { 1 }, scaleY { 1 };
  double offsetX { 0 }, offsetY { 0 };  // window position of stage point (0, 0)

  // Window pixel -> stage point, and back.
  void toStage(double wx, double wy, double& sx, double& sy) const {
    sx = (wx - offsetX) / scaleX;
    sy = (wy - offsetY) / scaleY;
  }
  void toWindow(double sx, double sy, double& wx, double& wy) const {
    wx = sx * scaleX + offsetX;
    wy = sy * scaleY + offsetY;
  }

  // stageWidth/Height: the stage's own size. source: the part of the stage to fill the window with (exact fit).
  static StageViewport compute(ScaleMode mode, double stageWidth, double stageHeight, double windowWidth,
                               double windowHeight, const std::optional<Rect>& source = std::nullopt);
};

}  // namespace platform
