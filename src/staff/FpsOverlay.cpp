/*
 * Keeps one staff overlay on the stage that measures frame times and prints a report once per
 * window, with the idle-animation switches below it. show() creates the overlay and its two
 * listeners: the frame listener feeds sample(), which gathers figures and hands a full window to
 * report(), and the key listener feeds onKey(). Both paths end in redraw(), which joins the last
 * report with the current switch states. All of them share g_overlay, which is null while the
 * overlay is hidden, so show() and hide() must stay the places that set and clear it.
 */
#include "staff/FpsOverlay.h"

#include "com/utils/DisplayNames.h"
#include "platform/display/Stage.h"
#include "platform/runtime/Runtime.h"
#include "platform/window/Device.h"
#include "shell/main.h"
#include "staff/LabKit.h"
#include "tools/FpsDebug.h"

namespace dw::staff {

using platform::display::KeyboardEvent;

namespace {

constexpr double MEGABYTE = 1048576;

// The one overlay and its window of figures.
struct Overlay {
  std::shared_ptr<TextField> text;
  std::weak_ptr<platform::display::Stage> stage;
  // Weak, like the stage above, so that an overlay left open keeps neither the shell nor the stage
  // alive.
  std::weak_ptr<main> shell;
  platform::display::EventListenerId frameListener { 0 }, keyListener { 0 };
  int frames { 0 }, slow { 0 };
  // Times in milliseconds on the runtime's clock: the start of the window, the previous frame, and
  // the longest gap between two frames in the window.
  int64_t lastReport { 0 }, lastFrame { 0 }, longest { 0 };
  uint64_t memoryAtReport { 0 };
  std::string stats { FpsOverlay::FIRST_TEXT };
};
std::unique_ptr<Overlay> g_overlay;

using labkit::fixed;

uint64_t memoryNow() {
  if (FpsOverlay::memory) return FpsOverlay::memory();
  return platform::device::memoryInUse();
}

void redraw() {
  if (g_overlay && g_overlay->text) g_overlay->text->setText(g_overlay->stats + "\n" + FpsOverlay::idleLine());
}

// Runs once a frame and needs g_overlay set; the frame listener checks that before the call.
void sample() {
  Overlay& o = *g_overlay;
  auto stage = o.stage.lock();
  // Without a runtime the clock stands still at the last frame, so the interval is 0 and no report
  // falls due.
  const int64_t now = stage && stage->runtime() ? stage->runtime()->now() : o.lastFrame;
  const int64_t interval = now - o.lastFrame;
  o.lastFrame = now;
  ++o.frames;
  if (interval > o.longest) o.longest = interval;
  const bool onStage = o.text && o.text->stage();
  const double nominal = onStage && stage && stage->runtime() ? stage->runtime()->frameRate() : 0;
  // Slow means longer than one and a half nominal frames. At 60 frames a second, 26 ms gives 1560
  // and counts, while 25 ms gives exactly 1500 and does not. A nominal rate of 0 counts none.
  if (static_cast<double>(interval) * nominal > 1500) ++o.slow;
  const int64_t elapsed = now - o.lastReport;
  if (elapsed < FpsOverlay::REPORT_MS) return;
  const uint64_t memory = memoryNow();
  std::string quality = "?";
  if (auto shell = o.shell.lock(); shell && onStage) quality = shell->displayQuality();
  o.stats = FpsOverlay::report(o.frames, elapsed, o.longest, o.slow, memory, o.memoryAtReport, nominal,
                               onStage && stage ? FpsOverlay::countTree(*stage) : 0, quality);
  // The next window starts empty, and this report's memory figure becomes the base for its growth.
  o.frames = o.slow = 0;
  o.longest = 0;
  o.memoryAtReport = memory;
  o.lastReport = now;
  redraw();
}

}  // namespace

std::string FpsOverlay::report(int frames, int64_t elapsedMs, int64_t longestMs, int slow, uint64_t memoryBytes,
                               uint64_t memoryBefore, double nominalFps, size_t objects, const std::string& quality) {
  const double e = static_cast<double>(elapsedMs), f = static_cast<double>(frames);
  // Converted to double before subtracting, because the unsigned difference would wrap round when
  // memory shrinks.
  const double rate = (static_cast<double>(memoryBytes) - static_cast<double>(memoryBefore)) / MEGABYTE * 1000 / e;
  const std::string rateText = fixed(rate, 2);
  return "FPS " + fixed(f * 1000 / e, 1) + " / " + fixed(nominalFps, 0) + "   avg " + fixed(e / f, 1) + "ms  max " +
         std::to_string(longestMs) + "ms  slow " + std::to_string(slow) + "\nMEM " +
         fixed(static_cast<double>(memoryBytes) / MEGABYTE, 1) + " MB  (" + (rateText[0] == '-' ? "" : "+") + rateText +
         " MB/s)\nOBJ " + std::to_string(objects) + " on stage   quality " + quality;
}

std::string FpsOverlay::idleLine() {
  // "ON " carries a trailing space to be as wide as "off", so the columns stay put in the
  // monospaced field.
  auto state = [](bool on) { return std::string(on ? "ON " : "off"); };
  return "IDLE  1 players " + state(FpsDebug::idle_players) + "   2 enemies " + state(FpsDebug::idle_enemies) +
         "   3 npcs " + state(FpsDebug::idle_npcs) + "   4 all";
}

size_t FpsOverlay::countTree(const DisplayObjectContainer& root) {
  size_t n = 0;
  for (const auto& child : root.children()) {
    ++n;
    if (auto* inner = dynamic_cast<const DisplayObjectContainer*>(child.get())) n += countTree(*inner);
  }
  return n;
}

bool FpsOverlay::onKey(uint32_t keyCode) {
  if (!g_overlay) return false;
  // Moves 97..100 down to 49..52, so both sets of keys share the cases below.
  if (keyCode >= 97 && keyCode <= 100) keyCode -= 48;  // the numeric pad's 1 to 4
  switch (keyCode) {
    case 49: FpsDebug::setIdle("players", !FpsDebug::idle_players); break;
    case 50: FpsDebug::setIdle("enemies", !FpsDebug::idle_enemies); break;
    case 51: FpsDebug::setIdle("npcs", !FpsDebug::idle_npcs); break;
    case 52:
      // Turns all three on unless all three are on already: with two on and one off, the key 4
      // switches the third on.
      FpsDebug::setIdle("all", !(FpsDebug::idle_players && FpsDebug::idle_enemies && FpsDebug::idle_npcs));
      break;
    default: return false;
  }
  redraw();
  return true;
}

void FpsOverlay::toggle(main& shell) {
  if (isVisible())
    hide();
  else
    show(shell);
}

void FpsOverlay::show(main& shell) {
  auto stage = shell.stage();
  // A second show() is a no-op; replacing the overlay here would leave the first one's key
  // listener on the stage.
  if (g_overlay || !stage) return;
  g_overlay = std::make_unique<Overlay>();
  Overlay& o = *g_overlay;
  o.stage = stage;
  o.shell = std::static_pointer_cast<main>(shell.shared_from_this());
  o.text = labkit::overlayText("fpsDebug", X, Y, 14);
  o.lastFrame = o.lastReport = stage->runtime() ? stage->runtime()->now() : 0;
  o.memoryAtReport = memoryNow();
  stage->addChild(o.text);
  redraw();
  o.frameListener = o.text->addEventListener(Event::ENTER_FRAME, [](Event&) {
    if (g_overlay) sample();
  });
  o.keyListener = stage->addEventListener(
      KeyboardEvent::KEY_DOWN,
      [](Event& e) {
        auto* key = dynamic_cast<KeyboardEvent*>(&e);
        // Keys that onKey() does not use travel on to the other listeners untouched.
        if (!key || !onKey(key->keyCode)) return;
        e.stopImmediatePropagation();
        e.preventDefault();
      },
      false, KEY_PRIORITY);
}

void FpsOverlay::hide() {
  if (!g_overlay) return;
  // Emptied first, so isVisible() is false and a callback arriving during the teardown finds no
  // overlay.
  std::unique_ptr<Overlay> o = std::move(g_overlay);
  if (o->text && o->frameListener) o->text->removeEventListener(o->frameListener);
  if (auto stage = o->stage.lock(); stage && o->keyListener) stage->removeEventListener(o->keyListener);
  if (o->text) o->text->removeFromParent();
}

bool FpsOverlay::isVisible() { return g_overlay != nullptr; }

std::shared_ptr<TextField> FpsOverlay::field() { return g_overlay ? g_overlay->text : nullptr; }

}  // namespace dw::staff
