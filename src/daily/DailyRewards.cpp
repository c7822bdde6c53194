/*
 * Shows which of the day's rewards are open and sends the player's claims to the server. One path
 * draws everything: `updateDisplay` blanks the screen and asks for the day, and `onDayState` turns
 * the reply into texts, buttons and, where double XP is running, a countdown. The claims go
 * through `claim`, which splits the handling of a reply into what is drawn and what is written to
 * the player record. A token or XP claim starts an animation whose frame script calls
 * `updateDisplay` again, so the buttons end up as the server has them. `m_timestamp` holds the
 * seconds left and `m_timeout` the one pending tick.
 */
#include "daily/DailyRewards.h"

#include <algorithm>

#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_SCREEN(DailyRewards::NAME, DailyRewards);

namespace {

// `txt_2` is asked for as a plain object because only its visibility is changed; `txt_0` and
// `txt_1` must be texts because they are written to.
constexpr Screen::Part PARTS[] = {
  { "claim_0", Screen::Object, Screen::REQUIRED },  { "claim_1", Screen::Object, Screen::REQUIRED },
  { "claim_2", Screen::Object, Screen::REQUIRED },  { "claim_3", Screen::Object, Screen::REQUIRED },
  { "btnClose", Screen::Object, Screen::REQUIRED }, { "txt_0", Screen::Text, Screen::REQUIRED },
  { "txt_1", Screen::Text, Screen::REQUIRED },      { "txt_2", Screen::Object, Screen::REQUIRED },
  { "tokenAni", Screen::Clip, Screen::REQUIRED },   { "xpAni", Screen::Clip, Screen::REQUIRED },
};
DW_REGISTER_PARTS(DailyRewards::NAME, PARTS);

constexpr Range SECONDS { "time left", 0, range::EXACT };

// The record keeps the level as text, so it is parsed anew on each call; a level gained by an XP
// claim therefore counts at the next refresh.
bool fromLevel80() { return platform::parseInt(Character::character_lvl) >= DailyRewards::SCROLL_LEVEL; }

}  // namespace

DailyRewards::DailyRewards(main& shell, const Value&) : Screen(shell, NAME, PARTS) {
  // The first day state comes under the cover; the refreshes after a claim's animation come without.
  cover(true);
  // Comes after the cover is up, because the `first` handler of the call made here is what takes
  // it down.
  updateDisplay();
  // Frame scripts count from 0, so frame 26 is registered as 25. The refresh puts both clips back
  // on "idle", which also ends the animation that triggered it.
  for (const char* ani : { "tokenAni", "xpAni" })
    part<MovieClip>(ani)->addFrameScript(REFRESH_FRAME - 1, guard([this] { updateDisplay(); }));
}

void DailyRewards::hud(bool frameToo) const {
  // A HUD that is absent or of another type is passed over. The frame is reloaded only on request,
  // which is after a level-up.
  if (auto* h = dynamic_cast<CharacterHud*>(shell().HUD.get())) {
    h->setBasicData();
    if (frameToo) h->loadFrame();
  }
}

std::string DailyRewards::timeLeft(int64_t t) {
  // Whole units only, with no leading zeros and the odd seconds dropped: 93784 gives 1 day, 2
  // hours and 3 minutes, so "1:2:3", and the last 4 seconds are not shown.
  const int64_t days = t / 86400, hours = (t - days * 86400) / 3600, minutes = (t - days * 86400 - hours * 3600) / 60;
  return std::to_string(days) + ":" + std::to_string(hours) + ":" + std::to_string(minutes);
}

// --- the day --------------------------------------------------------------------------------------------------------

void DailyRewards::updateDisplay() {
  // Texts and buttons are cleared before the call goes out, so a refused or unreadable reply
  // leaves no token or XP claim on show from an earlier state.
  part<TextField>("txt_0")->setText("");
  part<TextField>("txt_1")->setText("");
  for (const char* button : { "claim_0", "claim_1", "claim_2", "claim_3" }) part(button)->setVisible(false);
  // From the scroll level on, the note about the level gives way to the scroll's button. It is
  // shown and wired before the reply, and `onDayState` then settles whether it stays.
  if (fromLevel80()) {
    part("txt_2")->setVisible(false);
    part("claim_2")->setVisible(true);
    wire("claim_2", [this] { claimScroll(); });
  }
  part<MovieClip>("tokenAni")->gotoAndStop("idle");
  part<MovieClip>("xpAni")->gotoAndStop("idle");
  wire("btnClose", [this] { onClose(); });
  // The call brings no cover of its own, since a refresh after an animation should not hide the
  // screen.
  call(
      "DailyReward.getDailyData", nullptr, [this](const Reply& reply) { onDayState(reply); },
      Call { .cover = false,
             .refused = [this](const Reply& reply) { failed(reply); },
             .first = [this] { cover(false); } });
  hud(false);
}

// A status above 1 carries a message for the player; a lower or absent status goes to the error
// screen.
void DailyRewards::failed(const Reply& reply) {
  if (reply.status().value_or(0) > 1)
    shell().getNotice(reply.message());
  else
    shell().getError(reply.error());
}

void DailyRewards::onDayState(const Reply& reply) {
  // A missing timer counts as 0. One out of range ends the method before any button is changed.
  const auto timer = reply.read([](Figures& f) { return f.get("timer", SECONDS, 0); });
  if (!timer) {
    shell().getNotice(timer.refusal());
    return;
  }
  const bool tokens = reply.flag("tokens"), xp = reply.flag("xp");
  part<TextField>("txt_0")->setText(tokens ? "" : std::string(TOMORROW));
  // While the day's XP is still open, `txt_1` stays blank. Once it is taken, a timer above 0 means
  // double XP is running, and 0 means there is nothing until tomorrow.
  if (!xp) {
    if (*timer > 0)
      startCountdown(*timer);
    else
      part<TextField>("txt_1")->setText(TOMORROW);
  }
  // `claim_1` and `claim_3` follow the same flag, being two ways to take the same day's XP.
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

// A claim's record changes hold also when the screen has closed meanwhile; what it shows, only while it is open.
void DailyRewards::claim(std::string_view service, std::function<void(const Reply&)> shown,
                         std::function<void(const Reply&, bool open)> record) {
  // `record` can run after the screen has closed, so the callers' `record` functions capture no
  // `this`; keep it so in new claims.
  call(std::string(service), nullptr, std::move(shown),
       Call { .refused = [this](const Reply& reply) { failed(reply); }, .record = std::move(record) });
}

void DailyRewards::claimTokens() {
  // Both halves of the claim read the amount through this one function, so a reply refused on
  // screen is refused for the record too.
  const auto amountOf = [](const Reply& reply) {
    return reply.read([](Figures& f) { return f.get("amount", range::tokens); });
  };
  claim(
      "DailyReward.getDailyTokenData",
      [this, amountOf](const Reply& reply) {
        if (const auto amount = amountOf(reply); !amount) return shell().getNotice(amount.refusal());
        part<MovieClip>("tokenAni")->gotoAndPlay("show");
        part("claim_0")->setVisible(false);
      },
      [amountOf](const Reply& reply, bool) {
        const auto amount = amountOf(reply);
        if (!amount) return;
        // Added in 64 bits, so the sum cannot overflow before it is capped and narrowed.
        const int64_t sum = static_cast<int64_t>(Character::account_tokens.get()) + *amount;
        Character::account_tokens =
            static_cast<int32_t>(std::min<int64_t>(sum, static_cast<int64_t>(range::tokens.high)));
      });
}

void DailyRewards::claimXp() {
  const auto xpOf = [](const Reply& reply) {
    // `reward` is read only for its range check: a bad value refuses the whole reply, although
    // just `xp` is returned.
    return reply.read([](Figures& f) {
      f.get("reward", range::xp);
      return f.get("xp", range::xp);
    });
  };
  claim(
      "DailyReward.claimDailyXP",
      [this, xpOf](const Reply& reply) {
        if (const auto xp = xpOf(reply); !xp) return shell().getNotice(xp.refusal());
        part<MovieClip>("xpAni")->gotoAndPlay("show");
        // The gain is shown as an item id made from the reply's text: a `reward` of 500 becomes
        // "xp_500".
        shell().giveReward(1, Value("xp_" + reply.text("reward")));
        if (reply.flag("level_up")) {
          shell().levelUp();
          hud(true);
        }
        part("claim_1")->setVisible(false);
      },
      [xpOf](const Reply& reply, bool) {
        const auto xp = xpOf(reply);
        if (!xp) return;
        // `xp` is the new total and replaces the old one, while a level-up is counted from the
        // record: "79" becomes "80".
        Character::character_xp = std::to_string(*xp);
        if (reply.flag("level_up"))
          Character::character_lvl = std::to_string(platform::parseInt(Character::character_lvl) + 1);
      });
}

void DailyRewards::claimDoubleXp() {
  claim("DailyReward.claimDoubleXP", [this](const Reply& reply) {
    // The timer has no default here, unlike in `onDayState`: a reply without a usable one starts
    // no countdown and leaves both XP buttons as they are.
    const auto timer = reply.read([](Figures& f) { return f.get("timer", SECONDS); });
    if (!timer) return shell().getNotice(timer.refusal());
    part<MovieClip>("xpAni")->gotoAndPlay("show");
    part("claim_1")->setVisible(false);
    part("claim_3")->setVisible(false);
    startCountdown(*timer);
  });
}

void DailyRewards::claimScroll() {
  // The item is the fixed `SCROLL`, so nothing is read from the reply; `giveReward` shows it and
  // the record function adds it.
  claim(
      "DailyReward.claimScrollOfWisdom",
      [this](const Reply&) {
        shell().giveReward(1, Value(std::string(SCROLL)));
        part("claim_2")->setVisible(false);
      },
      [](const Reply&, bool) { Character::addEssentials(SCROLL); });
}

// --- the double-XP countdown ------------------------------------------------------------------------------------

void DailyRewards::startCountdown(int64_t seconds) {
  m_timestamp = seconds;
  updateTimeLeft();
}

void DailyRewards::updateTimeLeft() {
  // Stopping the pending tick first keeps a restarted countdown from running two chains of ticks.
  stopTimer(m_timeout);
  m_timestamp = std::max<int64_t>(0, m_timestamp);
  part<TextField>("txt_1")->setText(timeLeft(m_timestamp));
  // The chain ends here. From 25 seconds it goes 15, 5, then -5, which is held at 0, written once
  // and not ticked again.
  if (m_timestamp == 0) return;
  m_timeout = after(TICK_MS, [this] {
    // This tick has fired, so its id is cleared before `updateTimeLeft` would try to stop it.
    m_timeout = 0;
    m_timestamp -= TICK_SECONDS;
    updateTimeLeft();
  });
}

void DailyRewards::teardown() { hud(false); }

}  // namespace dw
