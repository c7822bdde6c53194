/*
 * Checks the mapping between window pixels and stage points, the translation of key codes, a real
 * window's life from opening to closing, and what the device reports. The mapping and key tests
 * are plain calculations and need no display. The window test asks for an offscreen video driver
 * before opening and skips itself if no window can be had.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/input/KeyCodes.h"
#include "platform/window/Device.h"
#include "platform/window/Window.h"

using namespace platform;

TEST(StageViewport, MapsWindowPixelsToStagePointsPerScaleMode) {
  struct Case {
    ScaleMode mode;
    double ww, wh;
    std::optional<Rect> source;
    double wx, wy;  // a window pixel
    double sx, sy;  // the stage point under it
  };
  // The stage is 1920 by 1080. In a 960 by 540 window the scale is 0.5, so pixel 480 shows stage
  // point 480 / 0.5 = 960. With a source rectangle 960 wide in a 1920 window the scale is 2 and
  // its corner is added: 480 + 1920 / 2 = 1440. A window of size zero maps one to one, which keeps
  // the way back free of a division by zero.
  const Case cases[] = {
    { ScaleMode::ExactFit, 960, 540, std::nullopt, 480, 270, 960, 540 },
    { ScaleMode::ExactFit, 1920, 540, std::nullopt, 100, 100, 100, 200 },  // each axis on its own
    { ScaleMode::ExactFit, 1920, 1080, Rect { 480, 270, 960, 540 }, 0, 0, 480, 270 },
    { ScaleMode::ExactFit, 1920, 1080, Rect { 480, 270, 960, 540 }, 1920, 1080, 1440, 810 },
    { ScaleMode::NoScale, 800, 600, std::nullopt, 123, 45, 123, 45 },
    { ScaleMode::ExactFit, 0, 0, std::nullopt, 10, 10, 10, 10 },  // a collapsed window
  };
  for (const auto& c : cases) {
    auto v = StageViewport::compute(c.mode, 1920, 1080, c.ww, c.wh, c.source);
    double sx, sy, bx, by;
    v.toStage(c.wx, c.wy, sx, sy);
    EXPECT_NEAR(sx, c.sx, 1e-9);
    EXPECT_NEAR(sy, c.sy, 1e-9);
    // The stage point is mapped back and must land on the starting pixel, so the two directions
    // have to stay exact inverses.
    v.toWindow(sx, sy, bx, by);
    EXPECT_NEAR(bx, c.wx, 1e-9);
    EXPECT_NEAR(by, c.wy, 1e-9);
  }
}

TEST(Window, KeysTranslateToTheClientsCodes) {
  struct Case {
    int32_t sdl;
    uint32_t code;
  };
  // SDL uses the character itself as the code of a printable key, and the scancode with bit 30 set
  // for keys without one, such as F1 and the arrows.
  const Case cases[] = {
    { 'a', key::A },
    { 'z', key::A + 25 },
    { '0', key::NUMBER_0 },
    { '\r', key::ENTER },
    { 27, key::ESCAPE },
    { ' ', key::SPACE },
    { (1 << 30) | 58, key::F1 },
    { (1 << 30) | 80, key::LEFT },
    { (1 << 30) | 82, key::UP },
  };
  for (const auto& c : cases) EXPECT_EQ(keyCodeFromSdl(c.sdl), c.code) << c.sdl;
}

TEST(Window, OpensOffscreenWithBoundsStatesAndAFrame) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Window::Options options;
  options.hidden = true;
  options.bounds = WindowBounds { 40, 50, 640, 360 };
  std::string error;
  auto window = Window::open(options, &error);
  if (!window) GTEST_SKIP() << error;
  EXPECT_EQ(window->bounds().width, 640);
  EXPECT_EQ(window->bounds().height, 360);
  window->resize(800, 450);
  EXPECT_EQ(window->bounds().width, 800);

  auto v = window->viewport(1920, 1080);
  // The scale follows the width in pixels, not bounds(), as the two can differ on high-density
  // displays.
  EXPECT_NEAR(v.scaleX, window->pixelWidth() / 1920.0, 1e-9);
  window->setScaleMode(ScaleMode::NoScale);
  EXPECT_DOUBLE_EQ(window->viewport(1920, 1080).scaleX, 1.0);

  std::vector<bool> fullScreenNotices;
  window->onFullScreenChange = [&](bool on) { fullScreenNotices.push_back(on); };
  window->setFullScreen(true);
  window->setFullScreen(true);  // no change, no notice
  window->setFullScreen(false);
  // The driver may not report every change, so fewer notices are accepted; the order is checked
  // only when both arrived.
  EXPECT_LE(fullScreenNotices.size(), 2u);
  if (fullScreenNotices.size() == 2u) { EXPECT_EQ(fullScreenNotices, (std::vector<bool> { true, false })); }

  // Four bytes per pixel, rows packed without padding: 64 * 4 = 256 bytes a row, 36 rows.
  std::vector<uint8_t> pixels(64 * 36 * 4, 0x80);
  window->present(pixels.data(), 64, 36, 64 * 4, window->viewport(64, 36));
  window->pollEvents();
  window->close();
  EXPECT_FALSE(window->isOpen());
  // A closed window can still be asked for its bounds and answers with the default ones.
  EXPECT_EQ(window->bounds(), WindowBounds {});
}

TEST(Device, VersionTextStartsWithThePlatformPrefix) {
  std::string v = device::runtimeVersion();
  EXPECT_EQ(v.rfind("LNX ", 0), 0u) << v;
  auto r = device::screenResolution();
  EXPECT_GE(r.width, 0);
  // Width and height are either both zero or both set, never just one of them.
  EXPECT_EQ(r.width == 0, r.height == 0);
}
