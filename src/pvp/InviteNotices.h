#pragma once
// Invitations from other players as a small stack of notices: the inviter's name and level, a subject, an accept
// and a reject button and a draining time bar; a notice nobody answers goes when its time runs out. A plain
// object over notice panels that the owning screen draws, so each screen gives it its own art (the PvP lobby
// three panels for room invitations, the PvP result screen one for rematch offers).
//
// Each panel has the parts "txt" (the notice text), "timerMC" with its child "bar" (the time bar), "btn_accept"
// and "btn_reject". The panels and their time-bar masks are made once and reused; a notice costs its text and
// tweens only. The owner calls hideAll when it leaves the situation in which the invitations apply; the notices are
// a sub-view of the owning screen and go with it at the latest.
//
// Keys are any value the owner chooses (a room id, "rematch"), compared by equality; at most one notice per key.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/tween/Tweener.h"
#include "platform/value/Value.h"
#include "shell/ScreenView.h"

namespace dw {

class InviteNotices : public Screen::View {
 public:
  static constexpr double SECONDS = 30;  // the default lifetime of a notice
  static constexpr double SLIDE = 60;  // how far right of its rest a notice enters from and leaves to
  static constexpr double SLIDE_IN = 0.3, SLIDE_OUT = 0.25;

  using Panel = std::shared_ptr<platform::display::DisplayObjectContainer>;
  using Callback = std::function<void(const platform::Value& key)>;

  // The tweener must outlive this object.
  InviteNotices(Screen& owner, std::vector<Panel> panels, Callback onAccept, Callback onReject = {},
                platform::Tweener* tweener = platform::Tweener::shared());
  ~InviteNotices() override;
  InviteNotices(const InviteNotices&) = delete;
  InviteNotices& operator=(const InviteNotices&) = delete;

  // Shows a notice. The inviter is a record with an optional `name` and an optional `level`, or null; a lifetime
  // of 0 or one that is not a number means SECONDS.
  void show(const platform::Value& key, const platform::Value& inviter, const std::string& subject,
            const platform::Value& seconds = 0);
  // Removes the notice of the key, sliding it out; false when none shows.
  bool drop(const platform::Value& key);
  // Hides every panel at once, without animation, and empties the stack.
  void hideAll();

  // The notices showing, oldest first (the one at index i stands in slot i).
  const std::vector<Panel>& stack() const { return m_stack; }
  // The key a panel shows, null when it shows none.
  platform::Value keyOf(const Panel& panel) const;

  // The notice's text for an inviter and a subject.
  static std::string noticeText(const platform::Value& inviter, const std::string& subject);

 private:
  struct Slot {
    Panel panel;
    double y { 0 };
    std::shared_ptr<platform::display::Sprite> mask;
    platform::Value key;
    platform::TweenId timer { 0 };
  };
  Slot* slotOf(const platform::display::DisplayObject* panel);
  bool dropPanel(Slot& slot);
  void clicked(const platform::display::DisplayObject* button, bool accept);
  void slideTo(Slot& slot, double x, double y, double alpha, double seconds, std::function<void()> done = {});
  void stopTweens();
  void teardown() override { stopTweens(); }

  std::vector<Slot> m_slots;
  std::vector<Panel> m_stack;
  double m_restX { 0 };
  Callback m_onAccept, m_onReject;
  platform::Tweener* m_tweener;
};

}  // namespace dw
