#include "events/MonsterHunter.h"

#include "Managers/AmfManager.h"
#include "Managers/Tolvenhart.h"
#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "amf/Reply.h"
#include "com/utils/GF.h"
#include "events/BossEvent.h"
#include "platform/display/TextField.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::TextField;

DW_REGISTER_FEATURE(MonsterHunter::NAME, MonsterHunter);

namespace {

// clang-format off
#define DW_P(PATH, KIND) { "panelMC.panelMC." PATH, Screen::KIND, Screen::REQUIRED }
#define DW_REWARD(N) DW_P("rewardItem" #N, Holder), DW_P("rewardItem" #N ".iconHolder", Holder)
constexpr Screen::Part PARTS[] = {
  DW_P("btnClose", Object), DW_P("convertBtn", Object), DW_P("getMoreBtn", Object), DW_P("goBattleBtn", Object),
  DW_P("materialMarketBtn", Object),
  DW_P("lvMc.lvLow.txt", Text), DW_P("lvMc.lvHigh.txt", Text), DW_P("detailGoldTxt", Text), DW_P("detailXpTxt", Text),
  DW_P("goldTxt", Text), DW_P("tokenTxt", Text), DW_P("teamMemberTxt", Text), DW_P("energyTxt", Text),
  DW_P("EnergyProcessBar", Object), DW_P("enemyHolder", Holder),
  DW_REWARD(0), DW_REWARD(1), DW_REWARD(2), DW_REWARD(3), DW_REWARD(4),
};
#undef DW_P
#undef DW_REWARD
// clang-format on
DW_REGISTER_PARTS(MonsterHunter::NAME, PARTS);

Screen::Art artOf(const std::shared_ptr<DisplayObject>& movie) {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(movie);
}
std::string p(std::string_view path) { return "panelMC.panelMC." + std::string(path); }

}  // namespace

MonsterHunter::MonsterHunter(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(&shell, NAME, artOf(movie), PARTS) {
  if (const auto record = GameData::get(RECORD); record && platform::at(*record, "rewards").is_array())
    for (const Value& id : platform::at(*record, "rewards"))
      if (id.is_string()) m_rewards.push_back(id.get<std::string>());
  // The close is there from the start: a refused first state call still leaves the way back.
  wire(p("btnClose"), [this] { destroy(); });
  overlay(true);
  shell.amf_manager->service(std::string(STATE_CALL), Value::array({ Character::char_id, Character::sessionkey }),
                             guard([this](const Value& reply) { onState(reply); }));
}

MonsterHunter::~MonsterHunter() = default;

void MonsterHunter::overlay(bool show) {
  if (m_overlay == show) return;
  m_overlay = show;
  shell().loading(show);
}

// A refused call shows its own text; any other failure goes to the error screen. True when the reply is no success.
bool MonsterHunter::refused(const Value& raw) {
  const Reply reply(raw);
  if (reply.ok()) return false;
  if (reply.status().value_or(0) > 1)
    shell().showMessage(reply.message());
  else
    shell().getError(reply.error());
  return true;
}

void MonsterHunter::onState(const Value& raw) {
  overlay(false);
  if (refused(raw)) return;
  struct State {
    int64_t energy;
    std::string boss;
  };
  const auto state = Reply(raw).read([](Figures& f) { return State { f.get("energy", range::count), "" }; });
  if (!state) return shell().showMessage(state.refusal());
  m_bossId = Reply(raw).text("boss_id");
  if (m_bossId.empty())
    return shell().showMessage("The server's reply could not be used (it names no boss). Nothing was changed.");
  shell().handleVillageHUDVisibility(false);
  wire(p("convertBtn"), [this] { shell().loadPanel("Panels.Recharge"); });
  wire(p("getMoreBtn"), [this] { shell().loadPanel("Panels.Recharge"); });
  wire(p("goBattleBtn"), [this] { startBattle(); });
  wire(p("materialMarketBtn"), [this] { shell().loadPanel("Panels.MaterialMarket"); });
  const int level = Character::intOf(Character::character_lvl);
  part<TextField>(p("lvMc.lvLow.txt"))->setText(std::to_string(level));
  part<TextField>(p("lvMc.lvHigh.txt"))->setText(std::to_string(level + 5));
  const std::string figure = bossevent::figureText(figureOf(level));
  part<TextField>(p("detailGoldTxt"))->setText(figure);
  part<TextField>(p("detailXpTxt"))->setText(figure);
  part<TextField>(p("goldTxt"))->setText(Character::character_gold.get());
  part<TextField>(p("tokenTxt"))->setText(std::to_string(Character::account_tokens.get()));
  part<TextField>(p("teamMemberTxt"))->setText(std::to_string(Character::character_recruit_ids.size()) + "/2");
  part<TextField>(p("energyTxt"))->setText(std::to_string(state->energy) + "/100");
  part(p("EnergyProcessBar"))->setScaleX(barScale(static_cast<double>(state->energy)));
  for (int i = 0; i < REWARD_SLOTS; ++i) {
    auto slot = part(p("rewardItem" + std::to_string(i)));
    slot->setVisible(static_cast<size_t>(i) < m_rewards.size());
    if (static_cast<size_t>(i) < m_rewards.size())
      Tolvenhart::loadItemIcon(part<DisplayObjectContainer>(p("rewardItem" + std::to_string(i))),
                               bossevent::gendered(m_rewards[static_cast<size_t>(i)]), "icon");
  }
  auto holder = part<DisplayObjectContainer>(p("enemyHolder"));
  holder->setScaleX(0.5);
  holder->setScaleY(0.5);
  Tolvenhart::loadIconSWF("enemy", m_bossId, holder, IconType(m_bossId));
}

void MonsterHunter::startBattle() {
  if (Character::character_skill_set.empty()) return shell().showMessage(NO_SKILL);
  Character::christmas_boss_num = 0;
  Character::christmas_boss_id = m_bossId;
  const std::string charId = Character::textOf(Character::char_id);
  const std::string hash = bossevent::digest(charId + m_bossId);
  overlay(true);
  shell().amf_manager->service(std::string(START_CALL),
                               Value::array({ Character::char_id, m_bossId, hash, Character::sessionkey }),
                               guard([this](const Value& reply) { onStart(reply); }));
}

void MonsterHunter::onStart(const Value& raw) {
  overlay(false);
  if (refused(raw)) return;
  const Reply reply(raw);
  const std::string code = reply.text("code");
  if (code.empty() || !bossevent::startReplyHolds(Character::christmas_boss_id, code,
                                                  Character::textOf(Character::char_id), reply.text("hash")))
    return shell().showMessage(bossevent::refusalText(reply));
  auto keep = shared_from_this();
  bossevent::startEventBattle(shell(), Character::is_monster_hunter_event, code, std::string(BACKGROUND), { m_bossId });
  destroy();
}

void MonsterHunter::teardown() {
  auto keepAlive = shared_from_this();
  overlay(false);
  main& m = shell();
  m.handleVillageHUDVisibility(true);
  if (art()) Tolvenhart::clearLoader(*art());
  if (m.extContent == art())
    m.removeExternalSwfPanel();
  else if (art())
    art()->removeFromParent();
  if (art()) Tolvenhart::clearEventListener(*art());
  for (int i = 0; i < REWARD_SLOTS; ++i)
    GF::removeAllChild(part(p("rewardItem" + std::to_string(i) + ".iconHolder")).get());
  GF::removeAllChild(part(p("enemyHolder")).get());
  GF::removeAllChild(art().get());
}

}  // namespace dw
