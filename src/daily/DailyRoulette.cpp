#include "daily/DailyRoulette.h"

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "amf/Reply.h"
#include "amf/ReplyBalance.h"
#include "platform/display/MovieClip.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::MovieClip;

DW_REGISTER_SCREEN(DailyRoulette::NAME, DailyRoulette);

namespace {

constexpr Screen::Part PARTS[] = {
  { "panel", Screen::Holder, Screen::REQUIRED },           { "panel.roulette", Screen::Clip, Screen::REQUIRED },
  { "panel.consecutive", Screen::Clip, Screen::REQUIRED }, { "panel.btn_spin", Screen::Object, Screen::REQUIRED },
  { "panel.btn_close", Screen::Object, Screen::REQUIRED },
};
DW_REGISTER_PARTS(DailyRoulette::NAME, PARTS);

constexpr Range STREAK { "streak", 0, 100000 };
constexpr Range SLICE { "slice", 1, 1000 };

struct Spin {
  int64_t slice { 0 }, streak { 0 }, xp { 0 }, tokens { 0 }, gold { 0 };
};

}  // namespace

DailyRoulette::DailyRoulette(main& shell, const Value&) : Screen(shell, NAME, PARTS) {
  part<MovieClip>("panel.roulette")->gotoAndStop(IDLE_FRAME);
  part<MovieClip>("panel.consecutive")->gotoAndStop(1);
  wire("panel.btn_close", [this] { closePanel(); });
  wire("panel.btn_spin", [this] { spin(); });
  getData();
}

void DailyRoulette::overlay(bool show) {
  if (m_overlay == show) return;
  m_overlay = show;
  shell().loading(show);
}

void DailyRoulette::getData() {
  overlay(true);
  shell().amf_manager->service("DailyRoulette.getData", Value::array({ Character::char_id, Character::sessionkey }),
                               guard([this](const Value& reply) { onData(reply); }));
}

void DailyRoulette::onData(const Value& raw) {
  overlay(false);
  Reply reply(raw);
  if (reply.status().value_or(0) > 1) {
    shell().getNotice(reply.message());
    return;
  }
  if (!reply.ok()) {
    shell().getNotice("Unknown error");
    return;
  }
  const auto streak = reply.read([](Figures& f) { return f.get("bonus", STREAK, 1); });
  if (!streak) {
    shell().getNotice(streak.refusal());
    return;
  }
  part<MovieClip>("panel.consecutive")->gotoAndStop(static_cast<int>(*streak));
  if (reply.integer("can_spin") == 1) {
    part("panel.btn_spin")->setVisible(true);
  } else {
    shell().giveMessage("You can spin again tomorrow");
    part("panel.btn_spin")->setVisible(false);
  }
}

void DailyRoulette::spin() {
  if (m_spun) return;
  m_spun = true;
  part<MovieClip>("panel.roulette")->gotoAndPlay(1);
  // A guarded timer: closing within the delay sends nothing.
  shell().runtime().setTimeout(SPIN_DELAY_MS, guard([this] { sendSpin(); }));
}

void DailyRoulette::sendSpin() {
  main& m = shell();
  std::weak_ptr<DailyRoulette> self = std::static_pointer_cast<DailyRoulette>(shared_from_this());
  m.amf_manager->service("DailyRoulette.spin", Value::array({ Character::char_id, Character::sessionkey }),
                         [&m, self](const Value& reply) { onSpin(m, self, reply); });
}

void DailyRoulette::onSpin(main& m, const std::weak_ptr<DailyRoulette>& weak, const Value& raw) {
  auto screen = weak.lock();
  if (screen && screen->destroyed()) screen = nullptr;
  Reply reply(raw);
  if (reply.ok()) {
    const auto got = reply.read([](Figures& f) {
      return Spin { f.get("reward", SLICE), f.get("bonus", STREAK, 1), f.get("xp", range::xp),
                    f.get("tokens", range::tokens), f.get("gold", range::balance) };
    });
    if (!got) {
      // Nothing of a reply that does not stand is taken; the wheel stops as on a failure.
      if (screen) {
        m.getNotice(got.refusal());
        screen->showResult(FAILED_FRAME, 1);
      }
      return;
    }
    Character::character_xp = std::to_string(got->xp);
    setTokensFrom(raw, "tokens");
    Character::character_gold = std::to_string(got->gold);
    const bool levelUp = reply.flag("level_up");
    if (levelUp) Character::character_lvl = std::to_string(platform::parseInt(Character::character_lvl) + 1);
    if (!screen) return;
    m.giveReward(1, reply["reward_string"]);
    screen->showResult(static_cast<int>(got->slice), static_cast<int>(got->streak));
    if (levelUp) m.levelUp();
    return;
  }
  if (!screen) return;
  if (reply.is(2))
    m.giveMessage("You Can Spin Again Tomorrow!");
  else
    m.getNotice("Unknown Error");
  screen->showResult(FAILED_FRAME, 1);
}

void DailyRoulette::showResult(int wheelFrame, int streakFrame) {
  auto wheel = part<MovieClip>("panel.roulette");
  wheel->gotoAndStop(wheelFrame);
  part<MovieClip>("panel.consecutive")->gotoAndStop(streakFrame);
  // Each frame of the wheel brings its own pointer clip: the one of the frame shown.
  if (auto pointer = std::dynamic_pointer_cast<MovieClip>(wheel->getChildByName("last_frame")))
    pointer->gotoAndStop(LAST_FRAME);
}

void DailyRoulette::teardown() { overlay(false); }

}  // namespace dw
