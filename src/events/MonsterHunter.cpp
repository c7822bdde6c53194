/*
 * Shows one boss named by the server, with energy, figures and possible rewards, and starts the
 * battle against it. The constructor reads the rewards from the game data and asks for the state;
 * onState wires the remaining buttons and draws the page only once that reply is usable.
 * startBattle sends a digest of the character and boss ids, and onStart checks the reply before it
 * launches the battle and closes the screen. m_bossId, set by onState, feeds the picture, the
 * digest and the battle.
 */
#include "events/MonsterHunter.h"

#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "events/BossEvent.h"
#include "platform/display/TextField.h"
#include "shell/PartsTable.h"
#include "shell/ScreenRegistry.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE(MonsterHunter::NAME, MonsterHunter);

namespace {

// A reward slot is declared with just its icon holder, which teardown empties again.
constexpr Screen::Part REWARD[] = { { "iconHolder", Screen::Holder } };
const PartsTable PARTS = PartsTable {
  { "btnClose" },
  { "convertBtn" },
  { "getMoreBtn" },
  { "goBattleBtn" },
  { "materialMarketBtn" },
  { "lvMc.lvLow.txt", Screen::Text },
  { "lvMc.lvHigh.txt", Screen::Text },
  { "detailGoldTxt", Screen::Text },
  { "detailXpTxt", Screen::Text },
  { "goldTxt", Screen::Text },
  { "tokenTxt", Screen::Text },
  { "teamMemberTxt", Screen::Text },
  { "energyTxt", Screen::Text },
  { "EnergyProcessBar" },
  { "enemyHolder", Screen::Holder }
}.rows("rewardItem", MonsterHunter::REWARD_SLOTS, REWARD);
DW_REGISTER_PARTS_UNDER(MonsterHunter::NAME, "panelMC.panelMC", PARTS);

}  // namespace

MonsterHunter::MonsterHunter(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME, Options { .parts = PARTS, .movie = movie, .root = "panelMC.panelMC", .external = true }) {
  // The rewards stay empty when the record is missing or has no array, and entries that are not
  // text are skipped. onState then hides the slots left over.
  if (const auto record = GameData::get(RECORD); record && platform::at(*record, "rewards").is_array())
    for (const Value& id : platform::at(*record, "rewards"))
      if (id.is_string()) m_rewards.push_back(id.get<std::string>());
  // The close is there from the start: a refused first state call still leaves the way back.
  wire("btnClose", [this] { destroy(); });
  call(std::string(STATE_CALL), Value::array(), [this](const Reply& reply) { onState(reply); },
       { .refused = [this](const Reply& reply) { refused(reply); } });
}

MonsterHunter::~MonsterHunter() = default;

// A refused call shows its own text, with no fallback; any other failure goes to the error screen.
void MonsterHunter::refused(const Reply& reply) {
  // A missing status counts as 0 and takes the error screen, as 0 and 1 do; 2 and above show the
  // reply's message.
  if (reply.status().value_or(0) > 1)
    shell().showMessage(reply.message());
  else
    shell().getError(reply.error());
}

void MonsterHunter::onState(const Reply& reply) {
  struct State {
    int64_t energy;
    std::string boss;
  };
  const auto state = reply.read([](Figures& f) { return State { f.get("energy", range::count), "" }; });
  if (!state) return shell().showMessage(state.refusal());
  // Without a boss id there is nothing to draw or fight, so the method stops before it hides the
  // village or wires the battle button.
  m_bossId = reply.text("boss_id");
  if (m_bossId.empty())
    return shell().showMessage("The server's reply could not be used (it names no boss). Nothing was changed.");
  shell().handleVillageHUDVisibility(false);
  wire("convertBtn", [this] { shell().loadPanel("Panels.Recharge"); });
  wire("getMoreBtn", [this] { shell().loadPanel("Panels.Recharge"); });
  wire("goBattleBtn", [this] { startBattle(); });
  wire("materialMarketBtn", [this] { shell().loadPanel("Panels.MaterialMarket"); });
  const int level = Character::intOf(Character::character_lvl);
  part<TextField>("lvMc.lvLow.txt")->setText(std::to_string(level));
  // The range shown spans five levels upward: level 20 reads 20 to 25.
  part<TextField>("lvMc.lvHigh.txt")->setText(std::to_string(level + 5));
  // One figure serves both gold and experience. Level 20 gives 20 x 2500 / 40 = 1250, and level 1
  // gives 62.5.
  const std::string figure = bossevent::figureText(figureOf(level));
  part<TextField>("detailGoldTxt")->setText(figure);
  part<TextField>("detailXpTxt")->setText(figure);
  part<TextField>("goldTxt")->setText(Character::character_gold.get());
  part<TextField>("tokenTxt")->setText(std::to_string(Character::account_tokens.get()));
  part<TextField>("teamMemberTxt")->setText(std::to_string(Character::character_recruit_ids.size()) + "/2");
  part<TextField>("energyTxt")->setText(std::to_string(state->energy) + "/100");
  // Energy 97 draws the bar at scale 1, and 100 at about 1.03.
  part("EnergyProcessBar")->setScaleX(barScale(static_cast<double>(state->energy)));
  for (int i = 0; i < REWARD_SLOTS; ++i) {
    auto slot = part("rewardItem" + std::to_string(i));
    // Slots past the rewards are hidden; rewards past the slots are not drawn.
    slot->setVisible(static_cast<size_t>(i) < m_rewards.size());
    if (static_cast<size_t>(i) < m_rewards.size())
      Tolvenhart::loadItemIcon(part<DisplayObjectContainer>("rewardItem" + std::to_string(i)),
                               bossevent::gendered(m_rewards[static_cast<size_t>(i)]), "icon");
  }
  auto holder = part<DisplayObjectContainer>("enemyHolder");
  holder->setScaleX(0.5);
  holder->setScaleY(0.5);
  Tolvenhart::loadIconSWF("enemy", m_bossId, holder, IconType(m_bossId));
}

void MonsterHunter::startBattle() {
  // Checked before anything is stored or sent, so a character without skills leaves no trace of a
  // started battle.
  if (Character::character_skill_set.empty()) return shell().showMessage(NO_SKILL);
  Character::christmas_boss_num = 0;
  // onStart reads this id back to check the reply, so it must be set before the call goes out.
  Character::christmas_boss_id = m_bossId;
  const std::string charId = Character::textOf(Character::char_id);
  // Character id first, boss id second, with nothing between them; the digest depends on that
  // exact order.
  const std::string hash = bossevent::digest(charId + m_bossId);
  // The start takes the session key last.
  call(std::string(START_CALL), Value::array({ Character::char_id, m_bossId, hash, Character::sessionkey }),
       [this](const Reply& reply) { onStart(reply); },
       { .session = Session::None, .refused = [this](const Reply& reply) { refused(reply); } });
}

void MonsterHunter::onStart(const Reply& reply) {
  const std::string code = reply.text("code");
  // An empty code is refused before the check. Otherwise the reply's hash has to hold for the
  // boss, the code and this character, and if it does not, the screen stays open with a message.
  if (code.empty() || !bossevent::startReplyHolds(Character::christmas_boss_id, code,
                                                  Character::textOf(Character::char_id), reply.text("hash")))
    return shell().showMessage(bossevent::refusalText(reply));
  // Holds the screen alive to the end of this method: launching the battle or destroy() may drop
  // the last other reference while members are still in use.
  auto keep = shared_from_this();
  bossevent::startEventBattle(shell(), Character::is_monster_hunter_event, code, std::string(BACKGROUND), { m_bossId });
  destroy();
}

void MonsterHunter::teardown() {
  // The village and the HUD were hidden once the state came; they come back whatever it said.
  shell().handleVillageHUDVisibility(true);
  // Clears what onState loaded into the slots and the boss holder. It also runs when no state ever
  // came, and then the holders have nothing from onState.
  for (int i = 0; i < REWARD_SLOTS; ++i)
    GF::removeAllChild(part("rewardItem" + std::to_string(i) + ".iconHolder").get());
  GF::removeAllChild(part("enemyHolder").get());
  GF::removeAllChild(art().get());
}

}  // namespace dw
