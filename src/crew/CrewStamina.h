#pragma once
// The crew stamina popup, shown by the crew village and by the crew war board, each in its own art (the clip
// `stamin_panel`): the golden rolls, the stamina and its bar, the maximum and its raise, and the refill price by roll
// or tokens. The refill restores 50 stamina; the request does not say how to pay: the service takes a golden roll
// or 10 tokens and its reply says which and what is left. The raise adds 50 to the maximum for 500 tokens below 200.
// After either the member record is asked for again and, its figures standing, kept and drawn.
//
// What differs between the two screens is theirs (Ways): whether the refill is offered when it cannot be paid, how a
// refused or lost refill, raise or refresh is told, and what a fresh member record redraws besides the popup. The
// questions are the screen's confirmations and stay open until the answer is drawn.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "net/CrewData.h"
#include "shell/Screen.h"

namespace platform::display {
class DisplayObject;
class DisplayObjectContainer;
}  // namespace platform::display

namespace dw {

class main;

class CrewStamina {
 public:
  using View = std::shared_ptr<platform::display::DisplayObjectContainer>;
  struct Ways {
    // The popup's controls (null while the art has none), and the popup opened or closed.
    std::function<View()> view;
    std::function<void(bool open)> show;
    // The screen's click on one of the popup's buttons.
    std::function<void(const std::shared_ptr<platform::display::DisplayObject>& button, std::function<void()> onClick)>
        wire;
    // The screen's question, kept open after the yes, its closing, and its requests (Screen::serve).
    std::function<void(std::string_view question, std::function<void()> onYes)> ask;
    std::function<void()> closeQuestion;
    std::function<void(Screen::Request send, Screen::OnServed onOk, Screen::Serve how)> serve;
    // The member record the popup draws, and what a fresh one redraws besides it (the record is kept already).
    std::function<const platform::Value&()> member;
    std::function<void(const platform::Value& member)> keep;
    // A refill the service refused (none: told as every refusal); a refill, raise or refresh that never arrived (a refill or raise answered with
    // what cannot be read is told the same way).
    std::function<void(const service::Result& reply)> refillRefused;
    std::function<void()> refillLost, raiseLost, refreshLost;
    // A refresh answered without a member record and without a failure, after a refusal is told (none: nothing
    // more happens).
    std::function<void()> refreshOther;
    // After a raise the service took.
    std::function<void()> raised;
    bool refillAlways { false };
  };

  // The ways that are the screen's own chores alike on every screen: its wire, its questions kept open after the
  // yes, their closing, and its requests. The screen names CrewStamina a friend for them.
  template <class S>
  static Ways screenWays(S& screen) {
    Ways w;
    w.wire = [&screen](const std::shared_ptr<platform::display::DisplayObject>& button, std::function<void()> onClick) {
      screen.wire(button, std::move(onClick));
    };
    w.ask = [&screen](std::string_view question, std::function<void()> onYes) {
      screen.confirm(question, std::move(onYes), Screen::OnYes::StaysOpen);
    };
    w.closeQuestion = [&screen] { screen.closeConfirmation(); };
    w.serve = [&screen](Screen::Request send, Screen::OnServed onOk, Screen::Serve how) {
      screen.serve(send, std::move(onOk), std::move(how));
    };
    return w;
  }

  CrewStamina(main& shell, Ways ways);
  ~CrewStamina();

  // Opens the popup with its buttons wired, and draws it.
  void open();
  void draw();
  void refill();
  void raise();
  // Asks for the member record and, its figures standing, keeps and draws it.
  void refresh();

  // Draws a stamina popup for the member record: rolls, stamina and its bar, the maximum and its raise (offered
  // below 200), the refill price by roll or tokens; the refill button shows when it can be paid, or always.
  static void draw(const View& panel, const platform::Value& member, bool refillAlways);
  // Applies a refill reply's data to the record (the rolls or the tokens left): the toast it gives, or the refusal.
  static Typed<std::string> applyRefill(const platform::Value& data);

 private:
  // The callback, run only while this popup lives.
  template <class F>
  auto alive(F f) const {
    return m_life.guard(std::move(f));
  }

  main& m_shell;
  Ways m_ways;
  // Its replies' guards, revoked when the popup goes.
  EventHandler m_life;
};

}  // namespace dw
