// Invite notices on three hand-made panels: the stack and its slots, replacing a key, the texts, the lifetimes,
// timeouts, the buttons with and without a reject callback, and hideAll during a slide-out.
#include <gtest/gtest.h>

#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Runtime.h"
#include "platform/tween/Tweener.h"
#include "pvp/InviteNotices.h"
#include "shell/Screen.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using namespace platform::display;
using platform::Value;

// Runs the notices on a virtual clock, so lifetimes of half a minute pass at once and always in
// the same frames.
class InviteNoticesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime.makeCurrent();
    for (int i = 0; i < 3; ++i) {
      auto panel = std::make_shared<Sprite>();
      // The panels' starting places double as the three slots, at y 200, 300 and 400. The tests
      // check these positions after a notice has moved up.
      panel->setPosition(1500, 200 + 100 * i);
      auto txt = std::make_shared<TextField>();
      // The children are found by name, so these names have to agree with the ones that the
      // notices and the helpers below look up.
      txt->setName("txt");
      auto timer = std::make_shared<Sprite>();
      timer->setName("timerMC");
      auto bar = std::make_shared<Shape>();
      bar->setName("bar");
      bar->graphics().beginFill(0x00ff00);
      bar->graphics().drawRect(0, 0, 200, 8);
      timer->addChild(bar);
      for (const char* name : { "btn_accept", "btn_reject" }) {
        auto button = std::make_shared<Sprite>();
        button->setName(name);
        panel->addChild(button);
      }
      panel->addChild(txt);
      panel->addChild(timer);
      stage->addChild(panel);
      panels.push_back(panel);
    }
  }
  // Wires new notices to the same panels. Without a reject callback the reject button must still
  // dismiss the notice.
  void make(bool withReject = true) {
    InviteNotices::Callback reject;
    notices.reset();  // as the owner's close does before a new owner wires the panels
    if (withReject) reject = [this](const Value& key) { rejected.push_back(key); };
    // make_unique finishes before the assignment destroys the previous object. Without the reset
    // above, the old and the new notices would be wired to the panels at the same time, and the
    // old one's cleanup would run after the new one's setup.
    notices = std::make_unique<InviteNotices>(
        *owner, std::vector<InviteNotices::Panel>(panels.begin(), panels.end()),
        [this](const Value& key) { accepted.push_back(key); }, reject, &tweener);
  }
  // Advances in frames of 20 ms, so tweens and timers run step by step. The count is cut to whole
  // frames: 0.5 seconds is 25 of them.
  void wait(double seconds) {
    const int frames = static_cast<int>(seconds * 1000 / 20);
    for (int i = 0; i < frames; ++i) runtime.advance(20);
  }
  std::string text(int panel) { return panels[panel]->getChild<TextField>("txt")->text(); }
  // Sends the click straight to the button without a hit test, so it also arrives while the panel
  // is sliding or fading. Ignoring it then is up to the notices.
  void press(int panel, const char* button) {
    MouseEvent e { std::string(MouseEvent::CLICK) };
    panels[panel]->getChildByName(button)->dispatchEvent(e);
  }
  // Gives the shown notices as panel indices in slot order, the oldest first.
  std::vector<int> stackOrder() {
    std::vector<int> out;
    for (const auto& p : notices->stack())
      for (int i = 0; i < 3; ++i)
        if (panels[i] == p) out.push_back(i);
    return out;
  }
  Value who(const char* name, int level) { return { { "name", name }, { "level", level } }; }

  // The order of these members matters, since they are destroyed in reverse: the notices go before
  // the panels, the owner, the tweener and the runtime that they use.
  std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
  platform::Runtime runtime { clock };
  std::shared_ptr<Stage> stage = Stage::create(&runtime);
  platform::Tweener tweener { runtime };
  std::shared_ptr<Screen> owner = std::make_shared<Screen>(nullptr, "Test.InviteOwner", nullptr);
  std::vector<std::shared_ptr<Sprite>> panels;
  std::unique_ptr<InviteNotices> notices;
  std::vector<Value> accepted, rejected;
};

// The level is added in brackets when it is known, as a number or as text. An inviter without a
// name, or none at all, becomes "A player".
TEST_F(InviteNoticesTest, NoticeTexts) {
  struct Case {
    Value inviter;
    std::string text;
  } cases[] = {
    { Value { { "level", 12 } }, "A player (Lv 12) invites you to a PvP Room\nJoin?" },
    { Value { { "name", "Rin" } }, "Rin invites you to a PvP Room\nJoin?" },
    { Value { { "name", "" }, { "level", "7" } }, "A player (Lv 7) invites you to a PvP Room\nJoin?" },
    { nullptr, "A player invites you to a PvP Room\nJoin?" },
  };
  for (const Case& c : cases) EXPECT_EQ(InviteNotices::noticeText(c.inviter, "a PvP Room\nJoin?"), c.text);
}

// With only three panels, the one that is pushed out has to be used again while its slide-out is
// still running.
TEST_F(InviteNoticesTest, AFourthInvitationPushesTheOldestOutAndTakesTheThirdSlot) {
  make();
  // Rooms 1 to 3 take panels 0 to 2, and the room number is the key.
  for (int room = 1; room <= 3; ++room) notices->show(room, who("P", room), "a PvP Room\nJoin?");
  wait(0.5);
  EXPECT_EQ(stackOrder(), (std::vector<int> { 0, 1, 2 }));
  notices->show(4, who("Four", 40), "a PvP Room\nJoin?");
  wait(0.5);
  // The oldest (panel 0) slides out and, being the only free panel, takes the fourth at once.
  ASSERT_EQ(notices->stack().size(), 3u);
  // Keys 2, 3 and 4 remain, so room 2 has moved into the first slot and the new one stands last.
  EXPECT_EQ(notices->keyOf(ITEM_OF(notices->stack(), 0)), Value(2));
  EXPECT_EQ(notices->keyOf(ITEM_OF(notices->stack(), 2)), Value(4));
  EXPECT_DOUBLE_EQ(ITEM_OF(notices->stack(), 0)->y(), 200) << "the others moved up";
  EXPECT_DOUBLE_EQ(ITEM_OF(notices->stack(), 1)->y(), 300);
  EXPECT_DOUBLE_EQ(ITEM_OF(notices->stack(), 2)->y(), 400);
  // The reused panel must end in its place and fully opaque, so the broken-off slide-out may not
  // keep pulling at its position or alpha.
  EXPECT_DOUBLE_EQ(ITEM_OF(notices->stack(), 2)->x(), 1500);
  EXPECT_DOUBLE_EQ(ITEM_OF(notices->stack(), 2)->alpha(), 1);
  // Being pushed out is not an answer by the player, so neither callback is called.
  EXPECT_EQ(rejected.size() + accepted.size(), 0u);
}

// A key is shown once at most. The second "a" does not update its notice in place: the old one
// leaves, "b" moves up to the first slot, and the new one joins at the end on another panel.
TEST_F(InviteNoticesTest, ShowingAShownKeyReplacesItAtTheEnd) {
  make();
  notices->show("a", who("A", 1), "x");
  notices->show("b", who("B", 2), "x");
  wait(0.5);
  notices->show("a", who("A2", 3), "y");
  wait(0.5);
  ASSERT_EQ(notices->stack().size(), 2u);
  EXPECT_EQ(notices->keyOf(ITEM_OF(notices->stack(), 0)), Value("b"));
  EXPECT_EQ(notices->keyOf(ITEM_OF(notices->stack(), 1)), Value("a"));
  EXPECT_DOUBLE_EQ(ITEM_OF(notices->stack(), 0)->y(), 200);
  EXPECT_EQ(std::dynamic_pointer_cast<TextField>(ITEM_OF(notices->stack(), 1)->getChildByName("txt"))->text(),
            "A2 (Lv 3) invites you to y");
  EXPECT_FALSE(ITEM_OF(panels, 0)->visible()) << "the old notice slid out";
}

// A lifetime that is 0, missing or not a number falls back to 30 seconds.
TEST_F(InviteNoticesTest, LifetimesAndTimeoutsCallNoCallback) {
  struct Case {
    Value seconds;
    double lasts;
  } cases[] = { { 0, 30 }, { "soon", 30 }, { nullptr, 30 }, { 5, 5 } };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds.dump());
    make();
    notices->show("rematch", nullptr, "a Rematch\nAccept?", c.seconds);
    // Looks a tenth of a second before the end and, after the next wait, a tenth after it, so for
    // a lifetime of 5 the checks fall at 4.9 and 5.1 seconds.
    wait(c.lasts - 0.1);
    EXPECT_EQ(notices->stack().size(), 1u);
    wait(0.2);
    EXPECT_TRUE(notices->stack().empty());
    // The notice leaves the stack as soon as its time is up, but its panel needs this extra time
    // to slide out before it is hidden.
    wait(0.3);
    EXPECT_FALSE(ITEM_OF(panels, 0)->visible());
    notices.reset();
  }
  // Checked after the loop, as the two lists gather the answers from all the cases.
  EXPECT_TRUE(rejected.empty());
  EXPECT_TRUE(accepted.empty());
}

TEST_F(InviteNoticesTest, ButtonsAnswerOnceAndRejectDismissesWithoutACallback) {
  make();
  notices->show(7, who("Rin", 30), "a PvP Room\nJoin?");
  notices->show(8, who("Kai", 31), "a PvP Room\nJoin?");
  wait(0.5);
  press(0, "btn_accept");
  press(0, "btn_accept");  // fading out: nothing
  // A single entry despite two presses: the first answer takes the notice off the stack, and the
  // fading panel no longer reacts.
  EXPECT_EQ(accepted, (std::vector<Value> { 7 }));
  press(1, "btn_reject");
  EXPECT_EQ(rejected, (std::vector<Value> { 8 }));

  // From here on there is no reject callback, so a press must neither fail nor leave the notice
  // standing.
  make(false);
  notices->show(9, who("Lee", 9), "a PvP Room\nJoin?");
  wait(0.5);
  press(0, "btn_reject");
  // The stack is empty at once; only the panel's slide-out takes time.
  EXPECT_TRUE(notices->stack().empty());
  wait(0.3);
  EXPECT_FALSE(ITEM_OF(panels, 0)->visible());
}

TEST_F(InviteNoticesTest, HideAllHidesNoticesThatAreSlidingOut) {
  make();
  notices->show(1, nullptr, "x");
  notices->show(2, nullptr, "x");
  wait(0.5);
  // The first drop takes the key off the stack at once, so the second finds nothing, although the
  // panel is still sliding out.
  EXPECT_TRUE(notices->drop(1));
  EXPECT_FALSE(notices->drop(1));
  // Short enough that the slide-out is still under way when hideAll comes.
  wait(0.1);
  notices->hideAll();
  // Covers both kinds of panel: the dropped one, which is no longer on the stack, and the one
  // still shown.
  for (const auto& p : panels) EXPECT_FALSE(p->visible());
  EXPECT_TRUE(notices->stack().empty());
  // Gives any tween or timer that is left over the time to do harm before the next notice is
  // shown.
  wait(1);
  notices->show(3, nullptr, "x");
  EXPECT_EQ(stackOrder(), (std::vector<int> { 0 })) << "every panel is free again";
}

}  // namespace
}  // namespace dw::test
