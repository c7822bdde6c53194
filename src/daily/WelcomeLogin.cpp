#include "daily/WelcomeLogin.h"

#include "Managers/AmfManager.h"
#include "Managers/Tolvenhart.h"
#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "amf/Reply.h"
#include "com/utils/GF.h"
#include "platform/display/TextField.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::DisplayObjectPtr;
using platform::display::TextField;

DW_REGISTER_FEATURE(WelcomeLogin::NAME, WelcomeLogin);

namespace {

// clang-format off
#define DW_WELCOME_DAY(N)                                                                    \
  { "panelMC.day_" #N ".dayTxt", Screen::Text, Screen::REQUIRED },                           \
  { "panelMC.day_" #N ".claimBtn", Screen::Object, Screen::REQUIRED },                       \
  { "panelMC.day_" #N ".tick", Screen::Object, Screen::REQUIRED },                           \
  { "panelMC.day_" #N ".lock", Screen::Object, Screen::REQUIRED },                           \
  { "panelMC.day_" #N ".iconMc", Screen::Holder, Screen::REQUIRED },                         \
  { "panelMC.day_" #N ".iconMc.rewardIcon.amountTxt", Screen::Text, Screen::REQUIRED }
constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.closeBtn", Screen::Object, Screen::REQUIRED },
  DW_WELCOME_DAY(0), DW_WELCOME_DAY(1), DW_WELCOME_DAY(2), DW_WELCOME_DAY(3),
  DW_WELCOME_DAY(4), DW_WELCOME_DAY(5), DW_WELCOME_DAY(6),
};
#undef DW_WELCOME_DAY
// clang-format on
DW_REGISTER_PARTS(WelcomeLogin::NAME, PARTS);

constexpr Range LOGINS { "number of logins", 0, 100000 };

Screen::Art artOf(const std::shared_ptr<DisplayObject>& movie) {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(movie);
}

}  // namespace

WelcomeLogin::WelcomeLogin(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(&shell, NAME, artOf(movie), PARTS) {
  // The player may leave before the calendar comes.
  wire("panelMC.closeBtn", [this] { destroy(); });
  overlay(true);
  shell.amf_manager->service("WelcomeLogin.get", Value::array({ Character::char_id, Character::sessionkey }),
                             guard([this](const Value& reply) { onData(reply); }));
}

DisplayObjectPtr WelcomeLogin::day(int index, std::string_view name) const {
  const std::string path = "panelMC.day_" + std::to_string(index);
  return name.empty() ? nullptr : part(path + "." + std::string(name));
}

void WelcomeLogin::overlay(bool show) {
  if (m_overlay == show) return;
  m_overlay = show;
  shell().loading(show);
}

WelcomeLogin::DayState WelcomeLogin::stateOf(int index, bool claimed, int64_t logins) {
  if (claimed) return DayState::Claimed;
  return index <= logins - 1 ? DayState::Open : DayState::Locked;
}

bool WelcomeLogin::failed(const Value& raw) {
  overlay(false);
  Reply reply(raw);
  if (reply.ok()) return false;
  if (reply.status().value_or(0) > 1 && !reply.message().empty())
    shell().showMessage(reply.message());
  else
    shell().getError(reply.error());
  return true;
}

void WelcomeLogin::onData(const Value& raw) {
  if (failed(raw)) {
    Reply reply(raw);
    if (reply.status().value_or(0) > 1 && !reply.message().empty()) destroy();
    return;
  }
  const auto stands = Reply(raw).read([](Figures& f) {
    f.get("logins", LOGINS, 0);
    const Value& days = f.list("rewards", DAYS);
    for (const Value& d : days) f.in(d).get("c", range::count, 0);
    return true;
  });
  if (!stands) {
    shell().showMessage(stands.refusal());
    return;
  }
  m_data = raw;
  draw();
}

void WelcomeLogin::draw() {
  const int64_t logins = platform::toInt(platform::at(m_data, "logins"));
  const Value& rewards = platform::at(m_data, "rewards");
  for (int i = 0; i < DAYS; ++i) {
    part<TextField>("panelMC.day_" + std::to_string(i) + ".dayTxt")->setText("Day " + std::to_string(i + 1));
    shell().initButtonOn(
        events(), day(i, "claimBtn"), [this, i](platform::display::Event&) { claim(i); }, "Claim");
    const Value& record =
        static_cast<size_t>(i) < rewards.size() ? rewards[static_cast<size_t>(i)] : platform::nullValue();
    showState(i, stateOf(i, platform::toInt(platform::at(record, "c")) == 1, logins));
    const std::string reward = platform::toString(platform::at(record, "r"));
    const size_t colon = reward.find(':');
    part<TextField>("panelMC.day_" + std::to_string(i) + ".iconMc.rewardIcon.amountTxt")
        ->setText(colon == std::string::npos ? "" : "x" + reward.substr(colon + 1));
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
  if (index < 0 || index >= DAYS || m_overlay) return;
  m_selectedLogin = index;
  overlay(true);
  shell().amf_manager->service("WelcomeLogin.claim", Value::array({ Character::char_id, Character::sessionkey, index }),
                               guard([this](const Value& reply) { onClaimed(reply); }));
}

void WelcomeLogin::onClaimed(const Value& raw) {
  if (failed(raw)) return;
  const Value& rewards = Reply(raw)["rewards"];
  Character::addRewards(rewards);
  shell().giveReward(1, rewards);
  if (auto* hud = dynamic_cast<CharacterHud*>(shell().HUD.get())) hud->setBasicData();
  if (m_selectedLogin >= 0) showState(m_selectedLogin, DayState::Claimed);
}

void WelcomeLogin::teardown() {
  overlay(false);
  auto keepAlive = shared_from_this();
  if (art()) {
    Tolvenhart::clearLoader(*art());
    Tolvenhart::clearEventListener(*art());
  }
  m_data = nullptr;
  main& m = shell();
  if (m.extContent == art())
    m.removeExternalSwfPanel();
  else if (art())
    art()->removeFromParent();
  GF::removeAllChild(art().get());
}

}  // namespace dw
