/*
 * Shows invitations on a fixed set of reusable panels and reports the player's answer through two
 * callbacks. m_slots pairs each panel with its home height, mask, key and timer, while m_stack
 * lists the panels now showing, oldest first, and a panel's index there sets the height it moves
 * to. show() fills a free panel and starts its drain; a click, drop() or the end of the drain
 * leads to dropPanel(), which takes the panel off the stack and then fades it. A panel can
 * therefore be visible and yet off the stack.
 */
#include "pvp/InviteNotices.h"

#include <algorithm>
#include <cmath>

#include "com/utils/DisplayNames.h"
#include "platform/display/Graphics.h"
#include "platform/display/TextField.h"
#include "platform/tween/DisplayTween.h"
#include "platform/tween/Ease.h"

namespace dw {

using namespace platform::display;

InviteNotices::InviteNotices(Screen& owner, std::vector<Panel> panels, Callback onAccept, Callback onReject,
                             platform::Tweener* tweener)
    : View(owner), m_onAccept(std::move(onAccept)), m_onReject(std::move(onReject)), m_tweener(tweener) {
  if (!panels.empty() && panels.front()) m_restX = panels.front()->x();
  for (Panel& panel : panels) {
    if (!panel) continue;
    Slot slot;
    slot.panel = panel;
    slot.y = panel->y();
    panel->setVisible(false);
    // A rectangle over the bar masks it; shrinking its horizontal scale drains the bar toward its left end.
    auto timer = std::dynamic_pointer_cast<DisplayObjectContainer>(panel->getChildByName("timerMC"));
    auto bar = timer ? timer->getChildByName("bar") : nullptr;
    if (bar) {
      slot.mask = std::make_shared<Sprite>();
      const Rectangle box = bar->getBounds(timer.get());
      slot.mask->graphics().beginFill(0xFFFFFF);
      // Drawn from 0,0 and moved into place afterwards, so that scaleX shrinks it toward its left
      // edge; drawn at box.x it would also drift sideways while shrinking.
      slot.mask->graphics().drawRect(0, 0, box.width, box.height);
      slot.mask->graphics().endFill();
      slot.mask->setPosition(box.x, box.y);
      timer->addChild(slot.mask);
      bar->setMask(slot.mask);
    }
    for (bool accept : { true, false }) {
      // The button must be a direct child of the panel, because clicked() finds the slot through
      // the button's parent.
      auto button = panel->getChildByName(accept ? "btn_accept" : "btn_reject");
      if (!button) continue;
      events().addListener(button, MouseEvent::CLICK,
                           guard([this, accept](Event& e) { clicked(e.currentTargetObject(), accept); }));
    }
    m_slots.push_back(std::move(slot));
  }
}

InviteNotices::~InviteNotices() { destroy(); }

void InviteNotices::stopTweens() {
  if (!m_tweener) return;
  for (Slot& slot : m_slots) {
    m_tweener->killTweensOf(slot.panel.get());
    if (slot.mask) m_tweener->killTweensOf(slot.mask.get());
  }
}

// A name that is missing, empty or not a string becomes "A player". Name "Ann", level 12 and
// subject "a duel" give "Ann (Lv 12) invites you to a duel".
std::string InviteNotices::noticeText(const Value& inviter, const std::string& subject) {
  const Value& name = platform::at(inviter, "name");
  std::string text = name.is_string() && !name.get<std::string>().empty() ? name.get<std::string>() : "A player";
  if (platform::has(inviter, "level")) text += " (Lv " + platform::toString(platform::at(inviter, "level")) + ")";
  return text + " invites you to " + subject;
}

void InviteNotices::show(const Value& key, const Value& inviter, const std::string& subject, const Value& seconds) {
  if (m_slots.empty()) return;
  drop(key);
  // A full stack gives up its oldest notice. With three panels showing A, B and C, a fourth notice
  // drops A, B and C move to heights 0 and 1, and the new one takes A's panel at height 2, even
  // while A is still fading.
  if (m_stack.size() == m_slots.size()) dropPanel(*slotOf(m_stack.front().get()));

  // The first panel neither showing nor fading out; when every free one still fades out, the last of them.
  Slot* chosen = nullptr;
  for (Slot& slot : m_slots) {
    if (std::find(m_stack.begin(), m_stack.end(), slot.panel) != m_stack.end()) continue;
    if (!slot.panel->visible()) {
      chosen = &slot;
      break;
    }
    chosen = &slot;
  }
  if (!chosen) return;
  Slot& slot = *chosen;

  slot.key = key;
  if (auto txt = std::dynamic_pointer_cast<TextField>(slot.panel->getChildByName("txt")))
    txt->setText(noticeText(inviter, subject));
  const double lifetime =
      seconds.is_number() && platform::toNumber(seconds) > 0 ? platform::toNumber(seconds) : SECONDS;

  slot.panel->setPosition(m_restX + SLIDE, m_slots[m_stack.size()].y);
  slot.panel->setAlpha(0);
  slot.panel->setVisible(true);
  m_stack.push_back(slot.panel);
  slideTo(slot, m_restX, slot.panel->y(), 1, SLIDE_IN);

  if (!slot.mask || !m_tweener) return;
  m_tweener->kill(slot.timer);
  slot.mask->setScaleX(1);
  platform::TweenOptions drain;
  drain.ease = platform::ease::linear;
  const DisplayObject* panel = slot.panel.get();
  drain.onComplete = guard([this, panel] {
    if (Slot* s = slotOf(panel)) {
      // The drain has just ended, so its id is cleared first and dropPanel() does not kill a
      // finished tween.
      s->timer = 0;
      dropPanel(*s);
    }
  });
  slot.timer = platform::tweenTo(*m_tweener, slot.mask, lifetime, { { "scaleX", 0 } }, drain);
}

bool InviteNotices::drop(const Value& key) {
  for (const Panel& panel : m_stack) {
    Slot* slot = slotOf(panel.get());
    if (slot && slot->key == key) return dropPanel(*slot);
  }
  return false;
}

bool InviteNotices::dropPanel(Slot& slot) {
  auto it = std::find(m_stack.begin(), m_stack.end(), slot.panel);
  if (it == m_stack.end()) return false;
  const size_t from = static_cast<size_t>(it - m_stack.begin());
  m_stack.erase(it);
  // A drain left running would end later and drop whatever notice the panel had been given by
  // then.
  if (m_tweener && slot.timer) m_tweener->kill(slot.timer);
  slot.timer = 0;
  const Panel panel = slot.panel;
  // The panel has to be off the stack before this call: without a tweener the callback runs at
  // once, and it hides only a panel it no longer finds there.
  slideTo(slot, m_restX + SLIDE, panel->y(), 0, SLIDE_OUT, [this, panel] {
    // A panel shown again meanwhile stays.
    if (std::find(m_stack.begin(), m_stack.end(), panel) == m_stack.end()) panel->setVisible(false);
  });
  // Later notices close the gap. Removing B from A, B, C gives from = 1, so C, now at index 1,
  // slides to the height of slot 1.
  for (size_t i = from; i < m_stack.size(); ++i)
    if (Slot* later = slotOf(m_stack[i].get())) slideTo(*later, m_restX, m_slots[i].y, 1, SLIDE_OUT);
  return true;
}

// Calls neither callback. Position and alpha stay as the killed tweens left them, since show()
// sets both before a panel appears again.
void InviteNotices::hideAll() {
  for (Slot& slot : m_slots) {
    if (m_tweener) {
      m_tweener->killTweensOf(slot.panel.get());
      if (slot.mask) m_tweener->killTweensOf(slot.mask.get());
    }
    slot.timer = 0;
    slot.key = nullptr;
    slot.panel->setVisible(false);
  }
  m_stack.clear();
}

Value InviteNotices::keyOf(const Panel& panel) const {
  for (const Slot& slot : m_slots)
    if (slot.panel == panel) return slot.key;
  return nullptr;
}

InviteNotices::Slot* InviteNotices::slotOf(const DisplayObject* panel) {
  for (Slot& slot : m_slots)
    if (slot.panel.get() == panel) return &slot;
  return nullptr;
}

void InviteNotices::clicked(const DisplayObject* button, bool accept) {
  Slot* slot = button ? slotOf(button->parent()) : nullptr;
  if (!slot) return;
  // Copied before any callback runs, because the owner may call show() from it and give this slot
  // a new key.
  const Value key = slot->key;
  if (!dropPanel(*slot)) return;  // already fading out
  if (accept && m_onAccept) m_onAccept(key);
  if (!accept && m_onReject) m_onReject(key);
}

void InviteNotices::slideTo(Slot& slot, double x, double y, double alpha, double seconds, std::function<void()> done) {
  // Without a tweener the panel jumps to its end state and done runs before this returns.
  if (!m_tweener) {
    slot.panel->setPosition(x, y);
    slot.panel->setAlpha(alpha);
    if (done) done();
    return;
  }
  platform::TweenOptions options;
  if (done) options.onComplete = guard(std::move(done));
  platform::tweenTo(*m_tweener, slot.panel, seconds, { { "x", x }, { "y", y }, { "alpha", alpha } }, options);
}

}  // namespace dw
