#include "missions/SpinMission.h"

#include <algorithm>
#include <cmath>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/NumberUtil.h"
#include "missions/BoardValues.h"
#include "platform/display/TextField.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;
using board::textOf;

DW_REGISTER_FEATURE(SpinMission::NAME, SpinMission);

namespace {

constexpr Screen::Part PARTS[] = {
  { "panel.titleTxt", Screen::Text, Screen::OPTIONAL },
  { "panel.chanceTxt", Screen::Text, Screen::OPTIONAL },
  { "panel.btnClose", Screen::Object, Screen::OPTIONAL },
  { "panel.btnSpin", Screen::Object, Screen::OPTIONAL },
};
DW_REGISTER_PARTS_UNDER(SpinMission::NAME, "panelMC", PARTS);

constexpr const char* PANEL = "panel.";
// The first two steps of the walk light no slot.
constexpr int UNLIT_STEPS = 2;
// The light stops on the target once it has passed it this often, each further pass with this chance.
constexpr int MIN_PASSES = 10;
constexpr double STOP_CHANCE = 0.1;
constexpr double STEP = 0.001;

std::string idOf(const std::string& prize) { return prize.substr(0, prize.find(':')); }

}  // namespace

std::vector<int> SpinMission::schedule(int target, const std::function<double()>& random) {
  std::vector<int> delays;
  if (target < 0 || target >= SLOTS) return delays;
  int passes = 0;
  double sum = 0;
  for (int m = 0;; ++m) {
    const bool atTarget = m >= UNLIT_STEPS && (m - UNLIT_STEPS) % SLOTS == target;
    if (atTarget) {
      if (random() <= STOP_CHANCE && passes >= MIN_PASSES) break;
      ++passes;
    }
    // Added step by step, as the light's slowing has always been computed: the tenth delay from the end is 99.
    sum += STEP;
    delays.push_back(static_cast<int>(std::floor(1 / sum)));
  }
  std::reverse(delays.begin(), delays.end());
  return delays;
}

bool SpinMission::isCurrency(std::string_view id) {
  for (std::string_view kind : { "gold_", "tokens_", "tp_", "xp_", "ss_" })
    if (id.find(kind) != std::string_view::npos) return true;
  return false;
}

SpinMission::SpinMission(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME, Options { .parts = PARTS, .movie = movie, .root = "panelMC", .external = true }) {
  m_panelMC = std::dynamic_pointer_cast<MovieClip>(childAt(""));
  if (m_panelMC) m_panelMC->stop();
  // A refusal with the server's words closes the spinner.
  call(
      "DailyReward.getMissionGradeSSpin", nullptr, [this](const Reply& reply) { onSpinData(reply); },
      Call { .refused = [this](const Reply& reply) {
        tell(reply);
        if (reply.status().value_or(0) > 1) destroy();
      } });
  if (m_panelMC) {
    m_panelMC->addFrameScript(FILL_FRAME - 1, guard([this] { fill(); }));
    m_panelMC->addFrameScript(HOLD_FRAME - 1, guard([this] { m_panelMC->stop(); }));
  }
  // The way out stands from the start, so that a spinner whose rewards never come can still be closed.
  wire("panel.btnClose", [this] { destroy(); });
}

std::shared_ptr<MovieClip> SpinMission::slot(int index) const {
  return std::dynamic_pointer_cast<MovieClip>(childAt(std::string(PANEL) + "iconMc2_" + std::to_string(index)));
}

void SpinMission::onSpinData(const Reply& reply) {
  m_rewardsArray.clear();
  m_rewardsQty.clear();
  if (reply["rewards"].is_array())
    for (const Value& entry : reply["rewards"]) {
      const std::string id = textOf(platform::at(entry, "id"));
      m_rewardsArray.push_back(id);
      m_rewardsQty.push_back(isCurrency(id) ? std::nullopt : std::optional(textOf(platform::at(entry, "qty"))));
    }
  m_chance = platform::getInt(reply["spin"], "chance");
  m_max = platform::getInt(reply["spin"], "max");
  if (m_panelMC) m_panelMC->gotoAndPlay(1);
}

void SpinMission::fill() {
  if (auto title = part<TextField>("panel.titleTxt")) title->setText(TITLE);
  showChance();
  for (int i = 0; i < SLOTS; ++i) {
    auto s = slot(i);
    if (!s) continue;
    s->gotoAndStop(1);
    const bool shown = i < static_cast<int>(m_rewardsArray.size());
    const auto index = static_cast<size_t>(i);
    if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(s->getChildByPath("rewardIcon.iconHolder"))) {
      holder->removeChildren();
      if (shown) Tolvenhart::loadItemIcon(holder, m_rewardsArray[index], "icon");
    }
    if (auto amount = s->getChild<TextField>("amountTxt"))
      amount->setText(shown && m_rewardsQty[index] ? "x" + *m_rewardsQty[index] : "");
  }
  wire("panel.btnSpin", [this] { spin(); });
}

void SpinMission::showChance() {
  if (auto chance = part<TextField>("panel.chanceTxt"))
    chance->setText("Chance: " + std::to_string(m_chance) + "/" + std::to_string(m_max));
}

// --- the spin ------------------------------------------------------------------------------------------------------

void SpinMission::spin() {
  // A second request would replace the prize under way before it reached the player.
  if (spinning()) return;
  m_itemGet = std::string();
  // The server grants the prize as it answers: a spinner closed meanwhile still hands it to the player record, so
  // the reply is the record's before it is the screen's.
  auto onScreen = guard([this](const Value& reply) { onSpinReply(reply); });
  auto open = guard([](bool& shown) { shown = true; });
  shell().amf_manager->service("DailyReward.getRewardMissionGradeS",
                               Value::array({ Character::char_id, Character::sessionkey }),
                               [onScreen, open](const Value& reply) mutable {
                                 bool shown = false;
                                 open(shown);
                                 if (shown)
                                   onScreen(reply);
                                 else if (Reply(reply).ok())
                                   Character::addRewards(Value(Reply(reply).text("reward")));
                               });
}

void SpinMission::onSpinReply(const Value& raw) {
  Reply reply(raw);
  main& m = shell();
  if (!reply.ok()) {
    m_itemGet.reset();
    return tell(reply);
  }
  const std::string prize = reply.text("reward");
  // A prize out of range is told at once, and no spin shows it.
  if (const std::string refused = Character::rewardsRefusal(Value(prize)); !refused.empty()) {
    m_itemGet.reset();
    return m.showMessage(refused);
  }
  const auto found = std::find(m_rewardsArray.begin(), m_rewardsArray.end(), idOf(prize));
  const int target = static_cast<int>(found - m_rewardsArray.begin());
  if (found == m_rewardsArray.end() || target >= SLOTS) {
    // The light cannot reach it, but the server has granted it.
    m_itemGet.reset();
    grant(prize);
    m.showMessage(NOT_FOUND);
    return;
  }
  m_itemGet = prize;
  m_timeArray = schedule(
      target, random ? random : [] { return NumberUtil::getRandom(); });
  m_nextDelay = 0;
  m_loopPosition = -1;
  tick();
}

void SpinMission::tick() {
  stopTimer(m_timer);
  for (int i = 0; i < SLOTS; ++i)
    if (auto s = slot(i)) s->gotoAndStop(i == m_loopPosition ? 2 : 1);
  if (m_nextDelay >= m_timeArray.size()) {
    finishSpin();
    return;
  }
  m_loopPosition = (m_loopPosition + 1) % SLOTS;
  m_timer = after(m_timeArray[m_nextDelay++], [this] {
    m_timer = 0;
    tick();
  });
}

void SpinMission::finishSpin() {
  for (int i = 0; i < SLOTS; ++i)
    if (auto s = slot(i)) s->gotoAndStop(1);
  const std::string prize = m_itemGet.value_or("");
  m_itemGet.reset();
  grant(prize);
  const std::string id = idOf(prize);
  shell().giveReward(1, Value(isCurrency(id) ? id : prize));
}

void SpinMission::grant(const std::string& prize) {
  if (prize.empty()) return;
  Character::addRewards(Value(prize));
  if (auto* hud = dynamic_cast<CharacterHud*>(shell().HUD.get())) hud->setBasicData();
  --m_chance;
  showChance();
}

// --- closing -------------------------------------------------------------------------------------------------------

void SpinMission::teardown() {
  // A prize whose light was still running is the player's all the same.
  if (m_itemGet) grant(*m_itemGet);
  m_itemGet.reset();
  if (m_panelMC) m_panelMC->clearFrameScripts();
  m_rewardsArray.clear();
  m_rewardsQty.clear();
  m_timeArray.clear();
}

}  // namespace dw
