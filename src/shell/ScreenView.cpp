#include "shell/ScreenView.h"

#include <algorithm>

#include "platform/runtime/Runtime.h"
#include "shell/main.h"

namespace dw {

using platform::display::DisplayObjectPtr;
using platform::display::Event;

Screen::View::View(Screen& host) : m_host(&host), m_shell(host.m_main), m_hostLife(host.m_events.lifeToken()) {
  host.m_views.push_back(this);
}

Screen::View::~View() {
  // An owner that lets a view go without destroy() still revokes everything of it; its teardown() is its owner's to
  // have called (a destructor cannot reach the subclass's).
  if (m_destroyed) return;
  m_destroyed = true;
  if (m_host) std::erase(m_host->m_views, this);
  Screen::stopTimersIn(m_timers);
  m_events.removeAllEventListeners();
}

void Screen::View::destroy() {
  if (m_destroyed) return;
  m_destroyed = true;
  if (m_host) std::erase(m_host->m_views, this);
  Screen::stopTimersIn(m_timers);
  m_events.removeAllEventListeners();
  teardown();
}

platform::display::EventListenerId Screen::View::wire(const DisplayObjectPtr& target, std::function<void()> handler,
                                                      std::string_view type) {
  return m_destroyed ? 0 : Screen::wireOn(m_events, target, std::move(handler), type);
}

void Screen::View::wireButton(const DisplayObjectPtr& target, std::function<void()> handler, std::string_view label) {
  if (!m_destroyed) Screen::wireButtonOn(m_shell, m_events, target, std::move(handler), label);
}

uint64_t Screen::View::after(int64_t ms, std::function<void()> fn) {
  return m_destroyed || !fn ? 0 : Screen::startTimerIn(m_timers, false, ms, guard(std::move(fn)));
}

uint64_t Screen::View::every(int64_t ms, std::function<void()> fn) {
  return m_destroyed || !fn ? 0 : Screen::startTimerIn(m_timers, true, ms, guard(std::move(fn)));
}

void Screen::View::stopTimer(uint64_t& id) { Screen::stopTimerIn(m_timers, id); }

}  // namespace dw
