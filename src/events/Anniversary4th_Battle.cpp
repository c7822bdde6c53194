/*
 * Runs both battle screens of the event, the one with separate bosses and the global one, from a
 * single base class whose Kind supplies the field and command names that differ. Set-up wires the
 * buttons and asks for the event record, which fills the energy bar and, on the global screen, the
 * enemy pictures. From there a player can start a fight, open a kill track and claim from it, or
 * restore energy. Each reply is read completely into local values before the screen's state
 * changes, so a refused one leaves that state as it was. m_bossIndex links these steps: it goes
 * out with fights and claims and is updated by kill track replies.
 */
#include "events/Anniversary4th_Battle.h"

#include <cmath>
#include <utility>

#include "Managers/SWFLoader.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "events/AnniversaryParts.h"
#include "events/PanelParts.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_SCREEN(Anniversary4th_Battle::NAME, Anniversary4th_Battle);
DW_REGISTER_SCREEN(Anniversary4th_GlobalBattle::NAME, Anniversary4th_GlobalBattle);

namespace {

using eventparts::NONE;

// The energy and the kill track every battle screen has.
PartsTable battleParts() {
  constexpr int M = Anniversary4thBattleScreen::MILESTONES;
  return PartsTable { { "btn_restore" },
                      { "btn_close" },
                      { "txt_energy", Screen::Text },
                      { "bar_energy" },
                      { "progressMC", Screen::Holder },
                      { "progressMC.txt_kills", Screen::Text },
                      { "progressMC.btn_close" } }
      .rows("progressMC.iconMc", M, NONE, Screen::Holder)
      .rows("progressMC.krTxt_", M, NONE, Screen::Text)
      .rows("progressMC.btn_claim_", M, NONE, Screen::Object)
      .rows("progressMC.tick_", M, NONE, Screen::Object);
}
// Each table adds its own controls to the shared ones. Both must stay above the registrations that
// use them, since objects in one source file are initialised from top to bottom.
const PartsTable BOSS_PARTS =
    battleParts().rows("boss", 5, NONE, Screen::Object).rows("btn_progress_", 5, NONE, Screen::Object);
const PartsTable GLOBAL_PARTS =
    battleParts().add({ { "btn_fight" }, { "btn_progress" } }).rows("enemylist", 3, NONE, Screen::Clip);
DW_REGISTER_PARTS(Anniversary4th_Battle::NAME, BOSS_PARTS);
DW_REGISTER_PARTS(Anniversary4th_GlobalBattle::NAME, GLOBAL_PARTS);

constexpr Range BOSS_INDEX { "boss index", 0, Anniversary4thBattleScreen::GLOBAL_BOSS };
constexpr Range CLAIMED { "claim", 0, 1 };
constexpr size_t MOST_ENEMIES = 3;

std::string indexed(std::string_view prefix, int i) { return std::string(prefix) + std::to_string(i); }

}  // namespace

// The values are positional: screen name, global flag, energy field, maximum field, start command,
// restore command. A new member in Kind has to be added at the same place in both records.
const Anniversary4thBattleScreen::Kind Anniversary4thBattleScreen::BOSSES = {
  Anniversary4th_Battle::NAME, false, "energy", "max_energy", "startBattleCapture", "restoreEnergy",
};
const Anniversary4thBattleScreen::Kind Anniversary4thBattleScreen::GLOBAL = {
  Anniversary4th_GlobalBattle::NAME,
  true,
  "global_energy",
  "global_max_energy",
  "startGlobalBattle",
  "restoreGlobalEnergy",
};

Anniversary4th_Battle::Anniversary4th_Battle(main& host, const Value&)
    : Anniversary4thBattleScreen(host, BOSSES, BOSS_PARTS) {}
Anniversary4th_GlobalBattle::Anniversary4th_GlobalBattle(main& host, const Value&)
    : Anniversary4thBattleScreen(host, GLOBAL, GLOBAL_PARTS) {}

Anniversary4thBattleScreen::Anniversary4thBattleScreen(main& host, const Kind& kind, std::span<const Part> parts)
    : Anniversary4thScreen(host, kind.name, parts), m_kind(kind) {
  // The global screen has just this one index; onFightBoss leaves it alone there.
  if (kind.global) m_bossIndex = GLOBAL_BOSS;
}

// Shortens only whole numbers from 1000 up, and only on the global screen: 5000 reads "5k", while
// 999, 1000.5 or the text "5000" appear as received. A value that is neither text nor number gives
// an empty label.
std::string Anniversary4thBattleScreen::killLabel(const Value& kills, bool global) {
  const std::string asReceived = kills.is_string() || kills.is_number() ? platform::toString(kills) : "";
  if (!global || !kills.is_number()) return asReceived;
  const double n = kills.get<double>();
  if (n < 1000 || n != std::floor(n)) return asReceived;
  return std::to_string(static_cast<int64_t>(n / 1000)) + "k";
}

// --- set-up and the event record ------------------------------------------------------------------------------------

void Anniversary4thBattleScreen::setUp() {
  // Stays hidden until a kill track reply has filled it.
  part("progressMC")->setVisible(false);
  if (m_kind.global) {
    wire("btn_fight", [this] { onFightBoss(GLOBAL_BOSS); });
    wire("btn_progress", [this] { onGetProgress(GLOBAL_BOSS); });
  } else {
    for (int i = 0; i < GLOBAL_BOSS; ++i) {
      // A boss is a button: a click anywhere on it counts.
      if (auto boss = part<DisplayObjectContainer>(indexed("boss", i))) boss->setMouseChildren(false);
      wire(indexed("boss", i), [this, i] { onFightBoss(i); });
      wire(indexed("btn_progress_", i), [this, i] { onGetProgress(i); });
    }
  }
  // The claim buttons are wired once for good; each kill track reply then decides which of them
  // are visible.
  for (int j = 0; j < MILESTONES; ++j)
    wire(indexed("progressMC.btn_claim_", j), [this, j] { onClaimProgressReward(j); });
  wire("progressMC.btn_close", [this] { part("progressMC")->setVisible(false); });
  wire("btn_restore", [this] { onRestore(); });
  wire("btn_close", [this] { closeTo(); });
  getData();
}

void Anniversary4thBattleScreen::getData() {
  command(
      "getData", Value::array(), [this](const Reply& reply) { getDataResponse(reply.raw()); }, Replies::Every);
}

void Anniversary4thBattleScreen::getDataResponse(const Value& raw) {
  // The record is read whatever the status; one that is missing or whose figures do not stand changes nothing.
  const Value& record = platform::at(raw, "data");
  if (!record.is_object()) {
    shell().showMessage(NO_RECORD);
    return;
  }
  // Both figures are read as a pair, so a bad maximum also keeps the new energy from being taken
  // over.
  const auto figures = Reply(record).read([this](Figures& f) {
    return std::pair { f.get(m_kind.energyField, range::amount), f.get(m_kind.maxField, range::amount) };
  });
  if (!figures) {
    shell().showMessage(figures.refusal());
    return;
  }
  // The whole record is kept, and restoreResponse later writes the new energy back into it.
  m_data = record;
  std::tie(m_energy, m_maxEnergy) = *figures;
  if (m_kind.global) m_globalEnemies = anniv4th::split(anniversary::textAt(record, "global_enemies"));
  drawEnergy();
  if (m_kind.global) drawEnemies();
}

// Label and bar both come from the stored figures: 30 of 100 reads "30/100" and scales the bar to
// 0.3. Call it after any change to either figure.
void Anniversary4thBattleScreen::drawEnergy() {
  part<TextField>("txt_energy")->setText(std::to_string(m_energy) + "/" + std::to_string(m_maxEnergy));
  // A maximum of 0 draws an empty bar.
  part("bar_energy")->setScaleX(m_maxEnergy > 0 ? static_cast<double>(m_energy) / static_cast<double>(m_maxEnergy) : 0);
}

void Anniversary4thBattleScreen::drawEnemies() {
  for (int i = 0; i < 3; ++i) {
    auto picture = part<MovieClip>(indexed("enemylist", i));
    // Stopped first, so a picture with no id to show does not keep playing. With fewer than three
    // ids the remaining pictures just stand still.
    picture->stop();
    // A picture without the id's frame stays where it is.
    if (static_cast<size_t>(i) < m_globalEnemies.size() && !m_globalEnemies[i].empty())
      picture->gotoAndStop(m_globalEnemies[i]);
  }
}

// --- the fight ------------------------------------------------------------------------------------------------------

void Anniversary4thBattleScreen::onFightBoss(int boss) {
  // Remembered before the request, because the reply handler uses it to choose the background and
  // to record the boss number.
  if (!m_kind.global) m_bossIndex = boss;
  // Checked against the energy last received, so no start command is sent when it is too low; the
  // restore question is opened instead, followed by the message.
  if (m_energy < FIGHT_ENERGY) {
    onRestore();
    shell().showMessage(LOW_ENERGY);
    return;
  }
  command(m_kind.startCommand, Value::array({ m_bossIndex }),
          [this](const Reply& reply) { startBattleResponse(reply); });
}

// Collects code, enemies and background first and touches the Character fields only once all three
// are there, so a refused start leaves no half-set battle behind.
void Anniversary4thBattleScreen::startBattleResponse(const Reply& reply) {
  struct Start {
    std::string code;
    std::vector<std::string> enemies;
    std::string background;
  };
  const auto start = reply.read([this, &reply](Figures& f) {
    Start s { reply.text("battle_code"), {}, std::string(Anniversary4th_GlobalBattle::BACKGROUND) };
    if (m_kind.global) {
      // Empty ids are skipped and the list stops at three: "a,,b,c,d" gives a, b and c.
      for (std::string& id : anniv4th::split(anniversary::textAt(reply["data"], "global_enemies")))
        if (!id.empty() && s.enemies.size() < MOST_ENEMIES) s.enemies.push_back(std::move(id));
    } else {
      if (const std::string enemy = reply.text("enemy_id"); !enemy.empty()) s.enemies.push_back(enemy);
      const auto backgrounds = anniversary::texts(f.list("missionBackgrounds", 16));
      // The background is picked by the boss's index. Index 3 in a list of two gives an empty
      // text, which the check below refuses.
      s.background =
          m_bossIndex >= 0 && static_cast<size_t>(m_bossIndex) < backgrounds.size() ? backgrounds[m_bossIndex] : "";
    }
    if (s.code.empty() || s.enemies.empty() || s.background.empty())
      f.refuse("it names no battle code, enemy or background");
    return s;
  });
  if (!start) {
    shell().showMessage(start.refusal());
    return;
  }
  // The battle takes the place of every screen, this one included: it is kept alive until it has been torn down.
  const auto self = shared_from_this();
  // The battle's Character fields are filled before startFight, so they are in place when the
  // fight begins.
  Character::battle_code = start->code;
  if (m_kind.global)
    Character::is_anniversary_spenemy_event = true;
  else
    Character::is_anniversary_event = true;
  // The finish call and its digest name the boss fought.
  Character::christmas_boss_id = start->enemies.front();
  Character::christmas_boss_num = m_bossIndex;
  shell().startFight("EventMatch", { "char_" + platform::toString(Character::char_id) }, start->enemies,
                     start->background);
  // The battle has taken the place of every screen.
  destroy();
}

// --- the kill tracks ------------------------------------------------------------------------------------------------

void Anniversary4thBattleScreen::onGetProgress(int boss) {
  command("getBattleProgress", Value::array({ boss }),
          [this](const Reply& reply) { getBattleProgressResponse(reply); });
}

// The claim is answered in the same form as a progress request, so one handler redraws the track
// and hands out the reward.
void Anniversary4thBattleScreen::onClaimProgressReward(int milestone) {
  command("claimProgressReward", Value::array({ m_bossIndex, milestone }),
          [this](const Reply& reply) { getBattleProgressResponse(reply); });
}

void Anniversary4thBattleScreen::getBattleProgressResponse(const Reply& reply) {
  const auto track = reply.read([this, &reply](Figures& f) {
    Track t;
    // The global reply's own index is not read, as that screen has only one track.
    t.bossIndex = m_kind.global ? GLOBAL_BOSS : static_cast<int>(f.get("bossIndex", BOSS_INDEX));
    t.totalKills = f.get("totalKills", range::amount);
    for (const Value& v : f.list("killsRequired", MILESTONES)) {
      // The read only checks the figure; the value itself is kept as received because killLabel
      // treats numbers and texts differently.
      f.of(v, "kill count", range::amount);
      t.killsRequired.push_back(v);
    }
    for (const Value& v : f.list("claimStatus", MILESTONES)) t.claimStatus.push_back(f.of(v, "claim", CLAIMED));
    t.rewards = anniversary::texts(f.list("rewards", MILESTONES));
    t.rewardGot = reply.text("reward_got");
    return t;
  });
  if (!track) {
    shell().showMessage(track.refusal());
    return;
  }
  // Later claims are sent for the boss whose track is now on show.
  m_bossIndex = track->bossIndex;
  auto panel = part<DisplayObjectContainer>("progressMC");
  panel->setVisible(true);
  part<TextField>("progressMC.txt_kills")->setText("Total Kills: " + std::to_string(track->totalKills));
  SWFLoader::loadItems(track->rewards, panel, "iconMc");
  for (int j = 0; j < MILESTONES; ++j) {
    // The lists may be shorter than the milestone count. A milestone with no kill count gets an
    // empty label and no claim button; one with no claim status counts as unclaimed.
    const bool listed = static_cast<size_t>(j) < track->killsRequired.size();
    // Mixing an element with a temporary makes the expression a new value, and the const reference
    // keeps it alive until the end of this pass.
    const Value& required = listed ? track->killsRequired[j] : Value();
    const bool claimed = static_cast<size_t>(j) < track->claimStatus.size() && track->claimStatus[j] == 1;
    // With 120 kills against 100 required, an unclaimed milestone shows its button and a claimed
    // one shows only its tick. At 80 kills an unclaimed one shows neither.
    const bool reached = listed && track->totalKills >= anniversary::whole(required);
    part<TextField>(indexed("progressMC.krTxt_", j))
        ->setText(listed ? killLabel(required, m_kind.global) + " Kills" : "");
    part(indexed("progressMC.btn_claim_", j))->setVisible(reached && !claimed);
    part(indexed("progressMC.tick_", j))->setVisible(claimed);
  }
  // An ordinary progress reply without a reward text grants nothing. The single reward is wrapped
  // in an array because grant passes on a list.
  if (!track->rewardGot.empty()) grant(Value::array({ track->rewardGot }));
}

// --- the restore ----------------------------------------------------------------------------------------------------

void Anniversary4thBattleScreen::onRestore() {
  // Nothing is sent until the player confirms, so dismissing the question leaves energy and tokens
  // alone.
  confirm(RESTORE_QUESTION, [this] {
    command(m_kind.restoreCommand, Value::array(), [this](const Reply& reply) { restoreResponse(reply); });
  });
}

// The reply names its figure "energy" on both screens, while the stored record uses the kind's own
// field name. The maximum is not part of the reply and stays as it was.
void Anniversary4thBattleScreen::restoreResponse(const Reply& reply) {
  const auto after = reply.read([](Figures& f) {
    return std::pair { f.get("energy", range::amount), f.get("account_tokens", range::tokens) };
  });
  if (!after) {
    shell().showMessage(after.refusal());
    return;
  }
  m_energy = after->first;
  // There is no record to update until a getData reply has been accepted.
  if (m_data.is_object()) m_data[std::string(m_kind.energyField)] = m_energy;
  drawEnergy();
  // The reply carries the new balance, not a cost, so it is set directly and not subtracted.
  setTokens(after->second);
}

}  // namespace dw
