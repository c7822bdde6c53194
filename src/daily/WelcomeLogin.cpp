/*
 * Shows a seven-day reward calendar and lets the player claim the open days. The constructor asks
 * the server for the calendar; onData checks the figures, keeps the raw reply in m_data and has
 * draw fill in each day. A press on a day's button runs claim, which notes the day in
 * m_selectedLogin and sends it, and onClaimed then books the reward and marks that day. Both
 * requests pass their refusals to failed, but only the first can close the screen over one.
 */
#include "daily/WelcomeLogin.h"

#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/display/TextField.h"
#include "shell/PartsTable.h"
#include "shell/ScreenRegistry.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE(WelcomeLogin::NAME, WelcomeLogin);

namespace {

// Names are relative to one day: draw and day() reach them with the day's prefix, as in
// "day_0.claimBtn".
constexpr Screen::Part DAY[] = {
  { "dayTxt", Screen::Text },
  { "claimBtn" },
  { "tick" },
  { "lock" },
  { "iconMc", Screen::Holder },
  { "iconMc.rewardIcon.amountTxt", Screen::Text },
};
// The parts below panelMC.
const PartsTable PARTS = PartsTable { { "closeBtn" } }.rows("day_", WelcomeLogin::DAYS, DAY);
constexpr std::string_view ROOT = "panelMC";
DW_REGISTER_PARTS_UNDER(WelcomeLogin::NAME, ROOT, PARTS);

constexpr Range LOGINS { "number of logins", 0, 100000 };

}  // namespace

WelcomeLogin::WelcomeLogin(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME, Options { .parts = PARTS, .movie = movie, .root = ROOT, .external = true }) {
  // The player may leave before the calendar comes.
  wire("closeBtn", [this] { destroy(); });
  call(
      "WelcomeLogin.get", nullptr, [this](const Reply& reply) { onData(reply); },
      Call { .refused = [this](const Reply& reply) {
        // A refusal that says why closes the calendar.
        if (failed(reply)) destroy();
      } });
}

// An empty name, which is also the default, gives null, so callers that use the result directly
// must name a part.
DisplayObjectPtr WelcomeLogin::day(int index, std::string_view name) const {
  return name.empty() ? nullptr : part("day_" + std::to_string(index) + "." + std::string(name));
}

// A claimed flag wins over the login count. Indexes start at 0 while logins count from 1: with 3
// logins, days 0 to 2 are open and day 3 is locked; with 0 logins none is open.
WelcomeLogin::DayState WelcomeLogin::stateOf(int index, bool claimed, int64_t logins) {
  if (claimed) return DayState::Claimed;
  return index <= logins - 1 ? DayState::Open : DayState::Locked;
}

// A refusal with a status above 1 and a reason says it (and is true); any other goes to the error screen.
bool WelcomeLogin::failed(const Reply& reply) {
  // A missing status counts as 0 and so takes the error screen.
  if (reply.status().value_or(0) > 1 && !reply.message().empty()) {
    shell().showMessage(reply.message());
    return true;
  }
  shell().getError(reply.error());
  return false;
}

void WelcomeLogin::onData(const Reply& reply) {
  const auto stands = reply.read([](Figures& f) {
    f.get("logins", LOGINS, 0);
    const Value& days = f.list("rewards", DAYS);
    for (const Value& d : days) f.in(d).get("c", range::count, 0);
    return true;
  });
  if (!stands) {
    shell().showMessage(stands.refusal());
    return;
  }
  // Kept only once the figures stand, so drawn() stays false after a bad reply.
  m_data = reply.raw();
  draw();
}

void WelcomeLogin::draw() {
  const int64_t logins = platform::toInt(platform::at(m_data, "logins"));
  const Value& rewards = platform::at(m_data, "rewards");
  for (int i = 0; i < DAYS; ++i) {
    text("day_" + std::to_string(i) + ".dayTxt", "Day " + std::to_string(i + 1));
    shell().initButtonOn(
        events(), day(i, "claimBtn"), [this, i](platform::display::Event&) { claim(i); }, "Claim");
    // A list shorter than seven days gives the null value here instead of an index past its end.
    const Value& record =
        static_cast<size_t>(i) < rewards.size() ? rewards[static_cast<size_t>(i)] : platform::nullValue();
    showState(i, stateOf(i, platform::toInt(platform::at(record, "c")) == 1, logins));
    const std::string reward = platform::toString(platform::at(record, "r"));
    // A reward splits at its first colon: "abc:5" loads icon "abc" and shows "x5". Without a colon
    // the whole string names the icon and the amount stays blank.
    const size_t colon = reward.find(':');
    text("day_" + std::to_string(i) + ".iconMc.rewardIcon.amountTxt",
         colon == std::string::npos ? "" : "x" + reward.substr(colon + 1));
    if (!reward.empty())
      Tolvenhart::loadItemIcon(std::dynamic_pointer_cast<DisplayObjectContainer>(day(i, "iconMc")),
                               reward.substr(0, colon));
  }
}

void WelcomeLogin::showState(int i, DayState state) {
  day(i, "tick")->setVisible(state == DayState::Claimed);
  day(i, "claimBtn")->setVisible(state == DayState::Open);
  day(i, "lock")->setVisible(state == DayState::Locked);
}

void WelcomeLogin::claim(int index) {
  if (index < 0 || index >= DAYS || covered()) return;
  // onClaimed takes the day from here, not from the reply.
  m_selectedLogin = index;
  call(
      "WelcomeLogin.claim", Value::array({ index }), [this](const Reply& reply) { onClaimed(reply); },
      Call { .refused = [this](const Reply& reply) { failed(reply); } });
}

void WelcomeLogin::onClaimed(const Reply& reply) {
  const Value& rewards = reply["rewards"];
  // Rewards must be booked before the popup and the HUD update; a refusal text stops here and
  // leaves the day's button as it was.
  if (const std::string refused = Character::addRewards(rewards); !refused.empty()) return shell().showMessage(refused);
  shell().giveReward(1, rewards);
  if (auto* hud = dynamic_cast<CharacterHud*>(shell().HUD.get())) hud->setBasicData();
  if (m_selectedLogin >= 0) showState(m_selectedLogin, DayState::Claimed);
}

void WelcomeLogin::teardown() {
  // Makes drawn() false again.
  m_data = nullptr;
  GF::removeAllChild(art().get());
}

}  // namespace dw
