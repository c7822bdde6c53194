/*
 * Runs the profiler readout: menu, drawing and per-frame sampling. onSelect switches between
 * showStats and hideStats; showing adds a click and a frame listener, hiding removes both, so no
 * frame drives update while the readout is hidden. update and onClick rewrite lines of m_entries
 * and then call redraw, which joins the four lines into one HTML text. Clock and frame rate come
 * from the current runtime, with fallbacks when there is none.
 */
#include "shell/Stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "com/utils/DisplayNames.h"
#include "com/utils/Log.h"
#include "platform/display/Event.h"
#include "platform/display/Graphics.h"
#include "platform/display/Stage.h"
#include "platform/menu/ContextMenu.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/LocalStore.h"
#include "platform/value/Value.h"
#include "platform/window/Device.h"
#include "shell/main.h"

namespace dw {

namespace {

int64_t nowMs() {
  auto* rt = platform::Runtime::current();
  return rt ? rt->now() : 0;
}

}  // namespace

// The menu items hold the readout weakly, so the menu does not keep it alive: the returned pointer
// must be kept, and an item chosen after the readout has gone does nothing.
std::shared_ptr<Stats> Stats::create(main& target) {
  auto stats = std::make_shared<Stats>(target);
  auto menu = std::make_shared<platform::ContextMenu>();
  std::weak_ptr<Stats> weak = stats;
  menu->addItem(SHOW_ITEM, true, [weak] {
    if (auto s = weak.lock()) s->onSelect();
  });
  menu->addItem(RESET_ITEM, true, [weak] {
    if (auto s = weak.lock()) s->clearSharedObject();
  });
  platform::ContextMenu::setFor(target.shared_from_this(), menu);
  return stats;
}

Stats::Stats(main& target) : m_target(&target) { setName("Stats"); }

// The shared flag is cleared only if this readout was showing; a hidden one leaves it as it was.
Stats::~Stats() {
  if (m_showing) displayed = false;
}

std::string Stats::hex2css(uint32_t color) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%x", color);
  return std::string("#") + digits;
}

double Stats::frameRate() const {
  auto* rt = platform::Runtime::current();
  return rt ? rt->frameRate() : platform::Runtime::DEFAULT_FRAME_RATE;
}

void Stats::setFrameRate(double rate) {
  if (auto* rt = platform::Runtime::current()) rt->setFrameRate(rate);
}

// --- the menu ------------------------------------------------------------------------------------------------------

void Stats::onSelect() {
  if (m_showing)
    hideStats();
  else
    showStats();
}

void Stats::clearSharedObject() {
  // The target's own store comes first and the current one is the fallback; with neither, nothing
  // happens.
  auto store =
      m_target->platformServices().store ? m_target->platformServices().store : platform::store::LocalStore::current();
  if (!store) return;
  store->clear(SETTINGS_STORE);
  if (auto written = store->flush(SETTINGS_STORE); !written) Log::warning(this, "clearSharedObject", written.error());
}

// --- the readout ---------------------------------------------------------------------------------------------------

void Stats::showStats() {
  if (m_showing) return;
  m_showing = displayed = true;
  // The maximum starts again at each showing, so it covers only the current one.
  m_memMax = 0;
  m_entries = { "FPS:", "MS:", "MEM:", "MAX:" };
  m_field = std::make_shared<platform::display::TextField>();
  m_field->setName("txt_readout");
  m_field->setWidth(WIDTH);
  m_field->setHeight(HEIGHT);
  m_field->setSelectable(false);
  // The text takes no mouse input, so a click lands on the readout itself and localY is measured
  // over its full height.
  m_field->setMouseEnabled(false);
  m_field->setMultiline(true);
  graphics().clear();
  // The default background 4294967295 is 0xFFFFFFFF; the mask drops the top byte and leaves
  // 0xFFFFFF.
  graphics().beginFill(m_colors.bg & 0xFFFFFF);
  graphics().drawRect(0, 0, WIDTH, HEIGHT);
  graphics().endFill();
  addChild(m_field);
  redraw();
  m_clickListener = addEventListener(MouseEvent::CLICK, [this](Event& e) {
    if (auto* mouse = dynamic_cast<MouseEvent*>(&e)) onClick(mouse->localY);
  });
  m_frameListener = addEventListener(Event::ENTER_FRAME, [this](Event&) { update(); });
  // Above everything on the stage.
  if (auto* st = stage()) st->addChild(shared_from_this());
}

void Stats::hideStats() {
  m_showing = displayed = false;
  graphics().clear();
  removeChildren();
  m_field = nullptr;
  // The exchange zeroes the id as it is used, so a second hide removes nothing twice.
  if (m_clickListener) removeEventListener(std::exchange(m_clickListener, 0));
  if (m_frameListener) removeEventListener(std::exchange(m_frameListener, 0));
}

void Stats::update() {
  m_timer = nowMs();
  // Strictly more than 1000 ms must pass: after a sample at 5000, a frame at 6000 is skipped and
  // one at 6016 samples.
  if (m_timer - 1000 > m_msPrev) {
    m_msPrev = m_timer;
    const double bytes = memoryBytes ? memoryBytes() : static_cast<double>(platform::device::memoryInUse());
    // Rounds to three decimals: 123456789 bytes give 117.7777767, shown as 117.778.
    m_mem = std::round(bytes * BYTES_TO_MB * 1000) / 1000;
    m_memMax = std::max(m_memMax, m_mem);
    m_entries[0] = "FPS: " + std::to_string(m_fps) + " / " + platform::numberToString(frameRate());
    m_entries[2] = "MEM: " + platform::numberToString(m_mem);
    m_entries[3] = "MAX: " + platform::numberToString(m_memMax);
    m_fps = 0;
  }
  // Counted after the reset above, so the sampling frame belongs to the next period.
  ++m_fps;
  m_entries[1] = "MS: " + std::to_string(m_timer - m_ms);
  m_ms = m_timer;
  redraw();
}

void Stats::onClick(double localY) {
  // y = 60 gives 0.6 and lowers the rate; exactly 50 still raises it. The line below reads the
  // rate back, since the runtime may not accept the one asked for.
  setFrameRate(frameRate() + (localY / HEIGHT > 0.5 ? -1 : 1));
  m_entries[0] = "FPS: " + std::to_string(m_fps) + " / " + platform::numberToString(frameRate());
  redraw();
}

void Stats::redraw() {
  if (!m_field) return;
  // Same order as m_entries: a line added there needs a colour here.
  const uint32_t colours[4] = { m_colors.fps, m_colors.ms, m_colors.mem, m_colors.memmax };
  std::string html = "<textformat leading=\"-2\">";
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (i) html += "<br>";
    html += "<font face=\"_sans\" size=\"20\" color=\"" + hex2css(colours[i]) + "\">" + m_entries[i] + "</font>";
  }
  html += "</textformat>";
  m_field->setHtmlText(html);
}

}  // namespace dw
