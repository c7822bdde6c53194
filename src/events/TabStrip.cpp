/*
 * Drives a row of tab clips by their frames: clicks report a tab's index, and the pointer switches
 * only tabs not marked as picked. The picked state lives in the clips' frames alone, so the host
 * must call mark() itself after a click.
 */
#include "events/TabStrip.h"

#include "com/utils/DisplayNames.h"
#include "platform/display/MovieClip.h"

namespace dw {

namespace {

// Gives 0 for anything but a movie clip, which matches no tab frame.
int frameOf(const DisplayObjectPtr& clip) {
  auto* c = dynamic_cast<MovieClip*>(clip.get());
  return c ? c->currentFrame() : 0;
}
void toFrame(const DisplayObjectPtr& clip, int frame) {
  if (auto* c = dynamic_cast<MovieClip*>(clip.get())) c->gotoAndStop(frame);
}

}  // namespace

TabStrip::TabStrip(Screen& host, std::vector<DisplayObjectPtr> tabs, const std::function<void(size_t)>& picked)
    : View(host), m_tabs(std::move(tabs)) {
  for (size_t t = 0; t < m_tabs.size(); ++t) {
    const DisplayObjectPtr& tab = m_tabs[t];
    wire(tab, [picked, t] { picked(t); });
    wire(
        tab,
        [tab] {
          if (frameOf(tab) != SELECTED) toFrame(tab, HOVERED);
        },
        MouseEvent::ROLL_OVER);
    wire(
        tab,
        [tab] {
          if (frameOf(tab) != SELECTED) toFrame(tab, NORMAL);
        },
        MouseEvent::ROLL_OUT);
  }
}

// An index past the last tab leaves them all at rest.
void TabStrip::mark(size_t picked) const {
  for (size_t t = 0; t < m_tabs.size(); ++t) toFrame(m_tabs[t], t == picked ? SELECTED : NORMAL);
}

}  // namespace dw
