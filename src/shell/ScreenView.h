#pragma once
// A sub-view of a screen: a part of the screen's work with a life of its own inside the screen's (a board's ranking,
// a task board drawn in code, a slot machine, a reward pane, an invitation popup). It is built with its host and
// wires, guards and times through a registry of its own, so that it can go before its host does; and it goes at
// the latest with its host, whose destroy() destroys every view it still has before anything else.
//
//   class RankingView : public Screen::View {
//    public:
//     explicit RankingView(Screen& host) : View(host) { wire(host.part("btn_next"), [this] { next(); }); }
//    protected:
//     void teardown() override { m_rows.clear(); }
//   };
//
// What a caller may rely on:
// - destroy() runs once, however often it is called (by the owner, or by the host's destroy): every listener wired,
//   callback guarded and timer set through the view is revoked, then teardown() runs.
// - A guarded callback of the view does nothing once the view or its host is destroyed or gone.
// - host() is the screen while both live: the view lets go of it at its own destroy (after teardown()), and after
//   the host has gone (a view kept longer than its screen) there is none, and the view is destroyed. call() and
//   confirm() go to host() and so reach nothing once either is gone.
// - cover(true/false): the shell's loading cover for the view's own waits, up once however often it is asked, down
//   at the view's destroy.
// - call() and serve(): the host's call and request (the session arguments, the one way of telling a refusal or a
//   fault), guarded by the view: nothing of them reaches the view once the view is destroyed, and their cover is the
//   view's.
// - confirm(): the host's question, its Yes guarded by the view.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "com/utils/EventHandler.h"
#include "shell/Screen.h"

namespace dw {

class Screen::View {
 public:
  explicit View(Screen& host);
  virtual ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  void destroy();
  bool destroyed() const { return m_destroyed; }
  // The host screen, null once it or the view is gone.
  Screen* host() const { return m_host; }

 protected:
  main& shell() const { return *m_shell; }
  EventHandler& events() { return m_events; }

  platform::display::EventListenerId wire(const platform::display::DisplayObjectPtr& target,
                                          std::function<void()> handler, std::string_view type = EventHandler::CLICK);
  // The shell's kind of button, as Screen::wireButton makes it, through the view's registry.
  void wireButton(const platform::display::DisplayObjectPtr& target, std::function<void()> handler,
                  std::string_view label = "");
  template <class F>
  auto guard(F f) const {
    return [host = m_hostLife, own = m_events.guard(std::move(f))](auto&&... args) mutable {
      if (host.expired()) return;
      own(std::forward<decltype(args)>(args)...);
    };
  }
  uint64_t after(int64_t ms, std::function<void()> fn);
  uint64_t every(int64_t ms, std::function<void()> fn);
  void stopTimer(uint64_t& id);
  void cover(bool show);
  bool covered() const { return m_covered; }
  void call(std::string service, platform::Value args, std::function<void(const Reply&)> onOk, Call how = {});
  // The host's serve(), guarded by the view as call() is.
  void serve(const Request& send, OnServed onOk, Serve how = {});
  // The host's question (Screen::confirm: one at a time, closed by No, Escape and the host's destroy); its Yes does
  // nothing once the view is destroyed.
  void confirm(std::string_view question, std::function<void()> onYes);

  virtual void teardown() {}

 private:
  friend class Screen;

  // Uncovers the view, marks it destroyed, takes it off its host's list and revokes its timers and listeners; false
  // (nothing done) when it was destroyed already.
  bool revoke();

  Screen* m_host { nullptr };
  main* m_shell { nullptr };
  std::weak_ptr<const int> m_hostLife;
  EventHandler m_events;
  std::vector<uint64_t> m_timers;
  bool m_destroyed { false }, m_covered { false };
};

// A view that only listens: the wiring of what a screen draws anew (a page's cells, a view's cards, a popup's buttons
// drawn again), revoked all at once when the screen makes it again or goes.
class Wiring : public Screen::View {
 public:
  using View::View;
  using View::wire;
  using View::wireButton;
};

// The wirings of what a screen draws anew, one under each name (a popup opened again, a list's rows drawn again): a
// fresh one made under a name revokes the one made under it before, and all of them go with the set, at the latest
// with the screen. Where a screen would take a button's listener off by hand before it wires the button again, it
// wires it through the set.
class Wirings {
 public:
  explicit Wirings(Screen& host) : m_host(&host) {}
  // A fresh wiring under the name.
  Wiring& fresh(std::string_view name);
  // The wiring under the name, null when none was made or it was dropped.
  Wiring* find(std::string_view name) const;
  // Revokes what was wired under the name.
  void drop(std::string_view name);
  void clear() { m_wirings.clear(); }

 private:
  Screen* m_host;
  std::map<std::string, std::unique_ptr<Wiring>, std::less<>> m_wirings;
};

// A page that the screen's art brings on one of its frames (a tab whose controls the frame makes anew each time it is
// shown), with a parts table of its own: its parts are resolved below the page when the page is made, as a screen's
// are when it is built (a missing required part is one logged error and a detached stand-in, a missing optional one
// null), and its wiring is revoked all at once when the screen makes the page again or goes.
class Page : public Wiring {
 public:
  Page(Screen& host, const platform::display::DisplayObjectPtr& page, std::span<const Screen::Part> parts,
       std::string_view name);

  template <class T = platform::display::DisplayObject>
  std::shared_ptr<T> part(std::string_view name) const {
    return std::dynamic_pointer_cast<T>(Screen::findIn(m_parts, name, m_name));
  }
  const std::vector<std::string>& missingParts() const { return m_missing; }

 private:
  std::string m_name;
  Screen::Resolved m_parts;
  std::vector<std::string> m_missing;
};

}  // namespace dw
