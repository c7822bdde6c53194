#include "daily/DailyRewards.h"

#include <algorithm>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "amf/Reply.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::MovieClip;
using platform::display::TextField;

DW_REGISTER_SCREEN(DailyRewards::NAME, DailyRewards);

namespace {

constexpr Screen::Part PARTS[] = {
  { "claim_0", Screen::Object, Screen::REQUIRED },  { "claim_1", Screen::Object, Screen::REQUIRED },
  { "claim_2", Screen::Object, Screen::REQUIRED },  { "claim_3", Screen::Object, Screen::REQUIRED },
  { "btnClose", Screen::Object, Screen::REQUIRED }, { "txt_0", Screen::Text, Screen::REQUIRED },
  { "txt_1", Screen::Text, Screen::REQUIRED },      { "txt_2", Screen::Object, Screen::REQUIRED },
  { "tokenAni", Screen::Clip, Screen::REQUIRED },   { "xpAni", Screen::Clip, Screen::REQUIRED },
};
DW_REGISTER_PARTS(DailyRewards::NAME, PARTS);

constexpr Range SECONDS { "time left", 0, range::EXACT };

bool fromLevel80() { return platform::parseInt(Character::character_lvl) >= DailyRewards::SCROLL_LEVEL; }

}  // namespace

DailyRewards::DailyRewards(main& shell, const Value&) : Screen(shell, NAME, PARTS) {
  overlay(true);
  updateDisplay();
  for (const char* ani : { "tokenAni", "xpAni" })
    part<MovieClip>(ani)->addFrameScript(REFRESH_FRAME - 1, guard([this] { updateDisplay(); }));
}

void DailyRewards::overlay(bool show) {
  if (m_overlay == show) return;
  m_overlay = show;
  shell().loading(show);
}

void DailyRewards::hud(bool frameToo) const {
  if (auto* h = dynamic_cast<CharacterHud*>(shell().HUD.get())) {
    h->setBasicData();
    if (frameToo) h->loadFrame();
  }
}

std::string DailyRewards::timeLeft(int64_t t) {
  const int64_t days = t / 86400, hours = (t - days * 86400) / 3600, minutes = (t - days * 86400 - hours * 3600) / 60;
  return std::to_string(days) + ":" + std::to_string(hours) + ":" + std::to_string(minutes);
}

// --- the day --------------------------------------------------------------------------------------------------------

void DailyRewards::updateDisplay() {
  part<TextField>("txt_0")->setText("");
  part<TextField>("txt_1")->setText("");
  for (const char* button : { "claim_0", "claim_1", "claim_2", "claim_3" }) part(button)->setVisible(false);
  if (fromLevel80()) {
    part("txt_2")->setVisible(false);
    part("claim_2")->setVisible(true);
    wire("claim_2", [this] { claimScroll(); });
  }
  part<MovieClip>("tokenAni")->gotoAndStop("idle");
  part<MovieClip>("xpAni")->gotoAndStop("idle");
  wire("btnClose", [this] { onClose(); });
  shell().amf_manager->service("DailyReward.getDailyData", Value::array({ Character::char_id, Character::sessionkey }),
                               guard([this](const Value& reply) { onDayState(reply); }));
  hud(false);
}

void DailyRewards::failed(const Value& raw) {
  Reply reply(raw);
  if (reply.status().value_or(0) > 1)
    shell().getNotice(reply.message());
  else
    shell().getError(reply.error());
}

void DailyRewards::onDayState(const Value& raw) {
  overlay(false);
  Reply reply(raw);
  if (!reply.ok()) {
    failed(raw);
    return;
  }
  const auto timer = reply.read([](Figures& f) { return f.get("timer", SECONDS, 0); });
  if (!timer) {
    shell().getNotice(timer.refusal());
    return;
  }
  const bool tokens = reply.flag("tokens"), xp = reply.flag("xp");
  part<TextField>("txt_0")->setText(tokens ? "" : std::string(TOMORROW));
  if (!xp) {
    if (*timer > 0)
      startCountdown(*timer);
    else
      part<TextField>("txt_1")->setText(TOMORROW);
  }
  part("claim_0")->setVisible(tokens);
  part("claim_1")->setVisible(xp);
  part("claim_3")->setVisible(xp);
  // The scroll is open while the day's `scroll` is false; true or none keeps it hidden.
  if (fromLevel80())
    part("claim_2")->setVisible(reply.has("scroll") && !reply["scroll"].is_null() && !reply.flag("scroll"));
  wire("claim_0", [this] { claimTokens(); });
  wire("claim_1", [this] { claimXp(); });
  wire("claim_3", [this] { claimDoubleXp(); });
}

// --- claims ---------------------------------------------------------------------------------------------------------

void DailyRewards::claim(std::string_view call, Done done) {
  overlay(true);
  main& m = shell();
  std::weak_ptr<DailyRewards> self = std::static_pointer_cast<DailyRewards>(shared_from_this());
  m.amf_manager->service(std::string(call), Value::array({ Character::char_id, Character::sessionkey }),
                         [&m, self, done = std::move(done)](const Value& reply) {
                           auto screen = self.lock();
                           DailyRewards* open = screen && !screen->destroyed() ? screen.get() : nullptr;
                           if (open) open->overlay(false);
                           if (!Reply(reply).ok()) {
                             if (open) open->failed(reply);
                             return;
                           }
                           done(m, open, reply);
                         });
}

void DailyRewards::claimTokens() {
  claim("DailyReward.getDailyTokenData", [](main& m, DailyRewards* open, const Value& raw) {
    const auto amount = Reply(raw).read([](Figures& f) { return f.get("amount", range::tokens); });
    if (!amount) {
      if (open) m.getNotice(amount.refusal());
      return;
    }
    const int64_t sum = static_cast<int64_t>(Character::account_tokens.get()) + *amount;
    Character::account_tokens = static_cast<int32_t>(std::min<int64_t>(sum, static_cast<int64_t>(range::tokens.high)));
    if (!open) return;
    open->part<MovieClip>("tokenAni")->gotoAndPlay("show");
    open->part("claim_0")->setVisible(false);
  });
}

void DailyRewards::claimXp() {
  claim("DailyReward.claimDailyXP", [](main& m, DailyRewards* open, const Value& raw) {
    Reply reply(raw);
    const auto xp = reply.read([](Figures& f) {
      f.get("reward", range::xp);
      return f.get("xp", range::xp);
    });
    if (!xp) {
      if (open) m.getNotice(xp.refusal());
      return;
    }
    if (open) {
      open->part<MovieClip>("xpAni")->gotoAndPlay("show");
      m.giveReward(1, Value("xp_" + reply.text("reward")));
    }
    Character::character_xp = std::to_string(*xp);
    if (reply.flag("level_up")) {
      Character::character_lvl = std::to_string(platform::parseInt(Character::character_lvl) + 1);
      if (open) {
        m.levelUp();
        open->hud(true);
      }
    }
    if (open) open->part("claim_1")->setVisible(false);
  });
}

void DailyRewards::claimDoubleXp() {
  claim("DailyReward.claimDoubleXP", [](main& m, DailyRewards* open, const Value& raw) {
    const auto timer = Reply(raw).read([](Figures& f) { return f.get("timer", SECONDS); });
    if (!open) return;
    if (!timer) {
      m.getNotice(timer.refusal());
      return;
    }
    open->part<MovieClip>("xpAni")->gotoAndPlay("show");
    open->part("claim_1")->setVisible(false);
    open->part("claim_3")->setVisible(false);
    open->startCountdown(*timer);
  });
}

void DailyRewards::claimScroll() {
  claim("DailyReward.claimScrollOfWisdom", [](main& m, DailyRewards* open, const Value&) {
    if (open) m.giveReward(1, Value(std::string(SCROLL)));
    Character::addEssentials(SCROLL);
    if (open) open->part("claim_2")->setVisible(false);
  });
}

// --- the double-XP countdown ------------------------------------------------------------------------------------

void DailyRewards::startCountdown(int64_t seconds) {
  m_timestamp = seconds;
  updateTimeLeft();
}

void DailyRewards::updateTimeLeft() {
  if (m_timeout) shell().runtime().clearTimer(m_timeout);
  m_timeout = 0;
  m_timestamp = std::max<int64_t>(0, m_timestamp);
  part<TextField>("txt_1")->setText(timeLeft(m_timestamp));
  if (m_timestamp == 0) return;
  m_timeout = shell().runtime().setTimeout(TICK_MS, guard([this] {
                                             m_timeout = 0;
                                             m_timestamp -= TICK_SECONDS;
                                             updateTimeLeft();
                                           }));
}

void DailyRewards::teardown() {
  if (m_timeout) shell().runtime().clearTimer(m_timeout);
  m_timeout = 0;
  overlay(false);
  hud(false);
}

}  // namespace dw
