#include "pvp/PvpLeague.h"

#include "Managers/AmfManager.h"
#include "Managers/Tolvenhart.h"
#include "Storage/Character.h"
#include "amf/Reply.h"
#include "com/utils/GF.h"
#include "platform/display/TextField.h"
#include "pvp/LeagueScreens.h"
#include "shell/EscapeKeyManager.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::TextField;

DW_REGISTER_FEATURE(PvpLeague::NAME, PvpLeague);
DW_REGISTER_FEATURE(PvpMilestoneRewards::NAME, PvpMilestoneRewards);

namespace {

// clang-format off
constexpr Screen::Part LEAGUE_PARTS[] = {
  { "panelMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.btn_close", Screen::Object, Screen::REQUIRED },
  { "panelMC.amount_0", Screen::Text, Screen::REQUIRED }, { "panelMC.name_0", Screen::Text, Screen::REQUIRED },
  { "panelMC.amount_1", Screen::Text, Screen::REQUIRED }, { "panelMC.name_1", Screen::Text, Screen::REQUIRED },
  { "panelMC.amount_2", Screen::Text, Screen::REQUIRED }, { "panelMC.name_2", Screen::Text, Screen::REQUIRED },
  { "panelMC.amount_3", Screen::Text, Screen::REQUIRED }, { "panelMC.name_3", Screen::Text, Screen::REQUIRED },
  { "panelMC.amount_4", Screen::Text, Screen::REQUIRED }, { "panelMC.name_4", Screen::Text, Screen::REQUIRED },
  { "panelMC.amount_5", Screen::Text, Screen::REQUIRED }, { "panelMC.name_5", Screen::Text, Screen::REQUIRED },
};
#define DW_MILESTONE(N)                                                                  \
  { "panelMC.reward_" #N, Screen::Holder, Screen::REQUIRED },                            \
  { "panelMC.reward_" #N ".txt_requirement", Screen::Text, Screen::REQUIRED },           \
  { "panelMC.reward_" #N ".icon", Screen::Holder, Screen::REQUIRED },                    \
  { "panelMC.reward_" #N ".icon.amountTxt", Screen::Text, Screen::REQUIRED },            \
  { "panelMC.reward_" #N ".icon.ownedTxt", Screen::Text, Screen::REQUIRED },             \
  { "panelMC.reward_" #N ".icon.btn_preview", Screen::Object, Screen::REQUIRED }
constexpr Screen::Part MILESTONE_PARTS[] = {
  { "panelMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.btn_close", Screen::Object, Screen::REQUIRED },
  { "panelMC.txt_desc", Screen::Text, Screen::REQUIRED },
  { "panelMC.reward_4.txt_notice", Screen::Text, Screen::REQUIRED },
  DW_MILESTONE(0), DW_MILESTONE(1), DW_MILESTONE(2), DW_MILESTONE(3), DW_MILESTONE(4),
};
#undef DW_MILESTONE
// clang-format on
DW_REGISTER_PARTS(PvpLeague::NAME, LEAGUE_PARTS);
DW_REGISTER_PARTS(PvpMilestoneRewards::NAME, MILESTONE_PARTS);

constexpr Range TROPHIES { "trophies", 0, 1e9 };
constexpr Range QUANTITY { "quantity", 0, 1e6 };

// A league field as text: absent, null, zero and "" are all the empty text.
std::string fieldText(const Value& v) {
  if (v.is_null()) return "";
  if (v.is_number() && v.get<double>() == 0) return "";
  return platform::toString(v);
}

}  // namespace

// --- the league table ----------------------------------------------------------------------------------------------

PvpLeague::PvpLeague(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(&shell, NAME, league::artOf(movie), LEAGUE_PARTS) {
  auto panel = part<DisplayObjectContainer>("panelMC");
  m_escape = std::make_unique<EscapeKeyManager>(panel);
  m_escape->addListener(panel, guard([this] { closePanel(); }));
  wire("panelMC.btn_close", [this] { closePanel(); });
  if (!shell.amf_manager) return;
  shell.loading(true);
  m_overlay = true;
  shell.amf_manager->service("PvpLeague.getLeagues", Value::array({ Character::char_id, Character::sessionkey }),
                             guard([this](const Value& reply) { onLeagueResponse(reply); }));
}

PvpLeague::~PvpLeague() = default;

std::string PvpLeague::rangeText(const Value& min, const Value& max) {
  // The bottom league starts at 0, which reads "0" here (the field rule would make it empty).
  std::string low = min.is_number() && min.get<double>() == 0 ? "0" : fieldText(min);
  const std::string high = fieldText(max);
  return high.empty() ? low + "+" : low + " - " + high;
}

void PvpLeague::onLeagueResponse(const Value& raw) {
  shell().loading(false);
  m_overlay = false;
  const Reply reply(raw);
  if (!reply.ok()) {
    const std::string text = reply.message();
    return shell().getNotice(text.empty() ? UNKNOWN_ERROR : text);
  }
  // The range's figures stand, or nothing is written.
  auto got = reply.read([&](Figures& f) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const Value& l : f.list("leagues", LEAGUES)) {
      Figures lf = f.in(l);
      lf.get("min", TROPHIES, 0);
      lf.get("max", TROPHIES, 0);
      rows.emplace_back(rangeText(platform::at(l, "min"), platform::at(l, "max")), fieldText(platform::at(l, "name")));
    }
    return rows;
  });
  if (!got) return shell().getNotice(got.refusal());
  for (size_t i = 0; i < got->size(); ++i) {
    part<TextField>("panelMC.amount_" + std::to_string(i))->setText((*got)[i].first);
    part<TextField>("panelMC.name_" + std::to_string(i))->setText((*got)[i].second);
  }
}

void PvpLeague::teardown() {
  auto keepAlive = shared_from_this();
  if (m_overlay) shell().loading(false);
  if (m_escape) m_escape->destroy();
  m_escape.reset();
  league::closeExternal(*this, shell());
}

// --- the milestones ------------------------------------------------------------------------------------------------

PvpMilestoneRewards::PvpMilestoneRewards(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(&shell, NAME, league::artOf(movie), MILESTONE_PARTS) {
  auto panel = part<DisplayObjectContainer>("panelMC");
  m_escape = std::make_unique<EscapeKeyManager>(panel);
  m_escape->addListener(panel, guard([this] { closePanel(); }));
  if (!shell.amf_manager) return;
  shell.loading(true);
  m_overlay = true;
  shell.amf_manager->service("PvpLeague.getMilestones", Value::array({ Character::char_id, Character::sessionkey }),
                             guard([this](const Value& reply) { getDataResponse(reply); }));
}

PvpMilestoneRewards::~PvpMilestoneRewards() = default;

bool PvpMilestoneRewards::checkIsItemOrSkill(std::string_view id) {
  for (const char* kind : { "skill_", "hair_", "set_", "back_", "wpn_" })
    if (id.find(kind) != std::string_view::npos) return true;
  return false;
}

void PvpMilestoneRewards::getDataResponse(const Value& raw) {
  shell().loading(false);
  m_overlay = false;
  const Reply reply(raw);
  if (!reply.ok()) {
    shell().showMessage(reply.has("result") ? reply.message() : std::string(UNKNOWN_ERROR));
    return destroy();
  }
  auto got = reply.read([&](Figures& f) {
    std::vector<Milestone> out;
    for (const Value& r : f.list("rewards", MILESTONES)) {
      Figures rf = f.in(r);
      out.push_back(
          { rf.get("requirement", TROPHIES, 0), platform::getString(r, "id"), rf.get("quantity", QUANTITY, 1) });
    }
    return out;
  });
  if (!got) {
    shell().showMessage(got.refusal());
    return destroy();
  }
  m_rewards = *got;
  wire("panelMC.btn_close", [this] { closePanel(); });
  part<TextField>("panelMC.reward_4.txt_notice")->setText(NOTICE);
  part<TextField>("panelMC.txt_desc")->setText(DESCRIPTION);
  renderRewards();
}

void PvpMilestoneRewards::renderRewards() {
  for (size_t i = 0; i < m_rewards.size(); ++i) {
    const Milestone& m = m_rewards[i];
    const std::string base = "panelMC.reward_" + std::to_string(i);
    part<TextField>(base + ".txt_requirement")->setText(std::to_string(m.requirement) + " Trophy");
    Tolvenhart::loadItemIcon(part<DisplayObjectContainer>(base + ".icon"), m.id);
    part<TextField>(base + ".icon.amountTxt")->setText(m.quantity <= 1 ? "" : "x" + std::to_string(m.quantity));
    auto owned = part<TextField>(base + ".icon.ownedTxt");
    const bool has = Character::hasSkill(m.id) > 0 || Character::isItemOwned(m.id);
    owned->setVisible(has);
    if (has) owned->setText(OWNED);
    auto preview = part(base + ".icon.btn_preview");
    preview->setVisible(checkIsItemOrSkill(m.id));
    events().removeListener(preview.get(), EventHandler::CLICK);
    if (checkIsItemOrSkill(m.id)) {
      const std::string id = m.id;
      wire(preview, [this, id] { shell().openPreview(id); });
    }
  }
}

void PvpMilestoneRewards::teardown() {
  auto keepAlive = shared_from_this();
  if (m_overlay) shell().loading(false);
  if (m_escape) m_escape->destroy();
  m_escape.reset();
  if (art()) Tolvenhart::clearLoader(*art());
  m_rewards.clear();
  league::closeExternal(*this, shell());
}

}  // namespace dw
