#include "shell/ScreenView.h"

#include <algorithm>

#include "amf/amfConnect.h"
#include "com/utils/DisplayNames.h"
#include "platform/runtime/Runtime.h"
#include "shell/main.h"

namespace dw {

Screen::View::View(Screen& host) : m_host(&host), m_shell(host.m_main), m_hostLife(host.m_events.lifeToken()) {
  host.m_views.push_back(this);
}

Screen::View::~View() {
  // An owner that lets a view go without destroy() still revokes everything of it; its teardown() is its owner's to
  // have called (a destructor cannot reach the subclass's).
  revoke();
}

void Screen::View::destroy() {
  if (!revoke()) return;
  teardown();  // may still put the host's parts back
  m_host = nullptr;
}

bool Screen::View::revoke() {
  if (m_destroyed) return false;
  cover(false);
  m_destroyed = true;
  if (m_host) std::erase(m_host->m_views, this);
  Screen::stopTimersIn(m_timers);
  m_events.removeAllEventListeners();
  return true;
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

void Screen::View::cover(bool show) {
  if (m_covered == show || !m_shell || (show && m_destroyed)) return;
  m_covered = show;
  m_shell->loading(show);
}

void Screen::View::call(std::string service, platform::Value args, std::function<void(const Reply&)> onOk, Call how) {
  Screen* host = m_host;
  if (!host) return;
  // A cover that waits for the answer is the host's to hold; any other is the view's.
  const bool covers = how.cover && !how.coverUntilAnswered;
  if (covers) cover(true);
  // The host sends and reads; each step of the view's own runs only while the view lives.
  Call through { .cover = how.cover && how.coverUntilAnswered,
                 .session = how.session,
                 .coverUntilAnswered = how.coverUntilAnswered,
                 .single = how.single };
  through.first = guard([this, covers, first = std::move(how.first)] {
    if (covers) cover(false);
    if (first) first();
  });
  through.refused = guard([host, refused = std::move(how.refused)](const Reply& reply) {
    if (refused)
      refused(reply);
    else
      host->tell(reply);
  });
  through.faulted = guard([this, fault = std::move(how.faulted)](const platform::Value& f) {
    if (fault)
      fault(f);
    else
      m_shell->showMessage(amfConnect::faultText(f));
  });
  if (how.record)
    through.record = [record = std::move(how.record), life = m_events.lifeToken()](const Reply& reply, bool open) {
      record(reply, open && !life.expired());
    };
  std::function<void(const Reply&)> reached;
  if (onOk) reached = guard(std::move(onOk));
  host->call(std::move(service), std::move(args), std::move(reached), std::move(through));
}

void Screen::View::serve(const Request& send, OnServed onOk, Serve how) {
  Screen* host = m_host;
  if (!host || (how.single && host->m_singleServe)) return;
  const bool covers = how.cover && !how.quiet;
  if (covers) cover(true);
  // The host sends and reads; each step of the view's own runs only while the view lives.
  Serve through { .cover = false, .prefix = how.prefix, .needs = how.needs, .single = how.single, .quiet = how.quiet };
  through.first = guard([this, covers, first = std::move(how.first)] {
    if (covers) cover(false);
    if (first) first();
  });
  through.refused = guard([shell = m_shell, quiet = how.quiet, prefix = how.prefix,
                           refused = std::move(how.refused)](const service::Result& result) {
    if (refused)
      refused(result);
    else if (!quiet)
      Screen::tellRefusal(*shell, result, prefix);
  });
  through.faulted =
      guard([shell = m_shell, quiet = how.quiet, faulted = std::move(how.faulted)](const service::Error& error) {
        if (faulted)
          faulted(error);
        else if (!quiet)
          Screen::tellFault(*shell);
      });
  OnServed reached;
  if (onOk) reached = guard(std::move(onOk));
  host->serve(send, std::move(reached), std::move(through));
}

void Screen::View::confirm(std::string_view question, std::function<void()> onYes) {
  if (m_host) m_host->confirm(question, guard(std::move(onYes)));
}

Page::Page(Screen& host, const DisplayObjectPtr& page, std::span<const Screen::Part> parts, std::string_view name)
    : Wiring(host), m_name(name) {
  auto holder = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(page);
  // No page at all: every part is missing, as from an empty one.
  if (!holder) holder = std::make_shared<platform::display::Sprite>();
  Screen::resolveIn(*holder, "", parts, m_name, m_parts, m_missing);
}

Wiring& Wirings::fresh(std::string_view name) {
  auto& wiring = m_wirings[std::string(name)];
  wiring.reset();  // the old one revoked before the new one wires the same targets
  wiring = std::make_unique<Wiring>(*m_host);
  // A screen that has gone wires nothing more.
  if (m_host->destroyed()) wiring->destroy();
  return *wiring;
}

Wiring* Wirings::find(std::string_view name) const {
  const auto found = m_wirings.find(name);
  return found == m_wirings.end() ? nullptr : found->second.get();
}

void Wirings::drop(std::string_view name) {
  if (const auto found = m_wirings.find(name); found != m_wirings.end()) m_wirings.erase(found);
}

}  // namespace dw
