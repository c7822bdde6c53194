/*
 * Runs one spin of the wheel, from the day's state to the prize. `getData` and `onData` set the
 * streak clip and decide whether the spin button is offered. `spin` latches `m_spun`, sets the
 * wheel turning and, after the delay, `sendSpin` asks the server for the result. The success,
 * unreadable and refused branches of that reply all end in `showResult`, which is what stops the
 * wheel. The figures are read by `spinOf` both for the drawing and for the player record.
 */
#include "daily/DailyRoulette.h"

#include "Storage/Character.h"
#include "amf/ReplyBalance.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "platform/display/MovieClip.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_SCREEN(DailyRoulette::NAME, DailyRoulette);

namespace {

constexpr Screen::Part PARTS[] = {
  { "panel", Screen::Holder, Screen::REQUIRED },           { "panel.roulette", Screen::Clip, Screen::REQUIRED },
  { "panel.consecutive", Screen::Clip, Screen::REQUIRED }, { "panel.btn_spin", Screen::Object, Screen::REQUIRED },
  { "panel.btn_close", Screen::Object, Screen::REQUIRED },
};
DW_REGISTER_PARTS(DailyRoulette::NAME, PARTS);

constexpr Range STREAK { "streak", 0, 100000 };
// The slice is used directly as a frame number of the wheel, and frames count from 1.
constexpr Range SLICE { "slice", 1, 1000 };

// `xp` and `gold` are new totals, not gains; `slice` and `streak` are the frames to stop on.
struct Spin {
  int64_t slice { 0 }, streak { 0 }, xp { 0 }, tokens { 0 }, gold { 0 };
};

}  // namespace

DailyRoulette::DailyRoulette(main& shell, const Value&) : Screen(shell, NAME, PARTS) {
  part<MovieClip>("panel.roulette")->gotoAndStop(IDLE_FRAME);
  part<MovieClip>("panel.consecutive")->gotoAndStop(1);
  // The buttons are wired before the day's state is known; `onData` later shows or hides the spin
  // button.
  wire("panel.btn_close", [this] { closePanel(); });
  wire("panel.btn_spin", [this] { spin(); });
  getData();
}

void DailyRoulette::getData() {
  call(
      "DailyRoulette.getData", nullptr, [this](const Reply& reply) { onData(reply); },
      Call { .refused = [this](const Reply& reply) {
        shell().getNotice(reply.status().value_or(0) > 1 ? reply.message() : std::string("Unknown error"));
      } });
}

void DailyRoulette::onData(const Reply& reply) {
  // A missing streak counts as 1, the first day. One out of range returns before the spin button
  // is touched.
  const auto streak = reply.read([](Figures& f) { return f.get("bonus", STREAK, 1); });
  if (!streak) {
    shell().getNotice(streak.refusal());
    return;
  }
  part<MovieClip>("panel.consecutive")->gotoAndStop(static_cast<int>(*streak));
  // Only an explicit 1 offers the spin; a missing `can_spin` hides the button just as 0 does.
  if (reply.integer("can_spin") == 1) {
    part("panel.btn_spin")->setVisible(true);
  } else {
    shell().giveMessage("You can spin again tomorrow");
    part("panel.btn_spin")->setVisible(false);
  }
}

void DailyRoulette::spin() {
  // The latch is not reset, even after a failure, so an open screen sends at most one spin however
  // often the button is clicked.
  if (m_spun) return;
  m_spun = true;
  part<MovieClip>("panel.roulette")->gotoAndPlay(1);
  // Closing within the delay sends nothing.
  after(SPIN_DELAY_MS, [this] { sendSpin(); });
}

namespace {

Typed<Spin> spinOf(const Reply& reply) {
  // The figures stand or fall together: one out of range refuses the reply, so XP is not taken
  // without the gold. Only the streak has a default.
  return reply.read([](Figures& f) {
    return Spin { f.get("reward", SLICE), f.get("bonus", STREAK, 1), f.get("xp", range::xp),
                  f.get("tokens", range::tokens), f.get("gold", range::balance) };
  });
}

}  // namespace

// A spin's record changes hold also when the screen has closed meanwhile; the wheel stops only while it is open.
void DailyRoulette::sendSpin() {
  call(
      "DailyRoulette.spin", nullptr,
      [this](const Reply& reply) {
        const auto got = spinOf(reply);
        if (!got) {
          // Nothing of a reply that does not stand is taken; the wheel stops as on a failure.
          shell().getNotice(got.refusal());
          return showResult(FAILED_FRAME, 1);
        }
        // `reward_string` is the prize to show; the number in `reward` only picks the slice.
        shell().giveReward(1, reply["reward_string"]);
        showResult(static_cast<int>(got->slice), static_cast<int>(got->streak));
        if (reply.flag("level_up")) shell().levelUp();
      },
      Call { .cover = false,
             .refused =
                 [this](const Reply& reply) {
                   // Status 2 means that today's spin is already used.
                   if (reply.is(2))
                     shell().giveMessage("You Can Spin Again Tomorrow!");
                   else
                     shell().getNotice("Unknown Error");
                   // The wheel has been turning since `spin`, so a refusal must stop it too, on
                   // the failure frame.
                   showResult(FAILED_FRAME, 1);
                 },
             .record =
                 [](const Reply& reply, bool) {
                   // The reply is read again here because this part may run without the screen,
                   // and so captures nothing of it.
                   const auto got = spinOf(reply);
                   if (!got) return;
                   Character::character_xp = std::to_string(got->xp);
                   // Tokens go from the raw reply through the shared helper; the `tokens` figure
                   // in `Spin` serves as a range check.
                   setTokensFrom(reply.raw(), "tokens");
                   Character::character_gold = std::to_string(got->gold);
                   // The reply gives no level, only that one was gained, so the record's is raised
                   // by one: "7" becomes "8".
                   if (reply.flag("level_up"))
                     Character::character_lvl = std::to_string(platform::parseInt(Character::character_lvl) + 1);
                 } });
}

void DailyRoulette::showResult(int wheelFrame, int streakFrame) {
  auto wheel = part<MovieClip>("panel.roulette");
  // The wheel must reach its frame before `last_frame` is looked up, or the pointer found would
  // belong to the frame just left.
  wheel->gotoAndStop(wheelFrame);
  part<MovieClip>("panel.consecutive")->gotoAndStop(streakFrame);
  // Each frame of the wheel brings its own pointer clip: the one of the frame shown.
  if (auto pointer = std::dynamic_pointer_cast<MovieClip>(wheel->getChildByName("last_frame")))
    pointer->gotoAndStop(LAST_FRAME);
}

}  // namespace dw
