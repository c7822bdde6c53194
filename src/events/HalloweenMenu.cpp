/*
 * Runs an event screen as a hub with pages laid over it: bosses, rules, milestones and rewards.
 * The constructor reads bosses and milestones from the event record, hides the pages and opens;
 * the battle data reply then fills m_state and wires the hub buttons. m_page is shared by paging,
 * drawing and the battle start, and counts from 1 where the boss list counts from 0. The milestone
 * page asks the server at each opening, and a claim runs through that same opening again. m_state
 * is empty before an accepted reply and after closing, so its readers test it first.
 */
#include "events/HalloweenMenu.h"

#include <cmath>

#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Util.h"
#include "events/BossEvent.h"
#include "events/PanelParts.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/ScreenRegistry.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE(HalloweenMenu::NAME, HalloweenMenu);

namespace {

using eventparts::NONE;

// The milestone and reward list icons are prize slots without a preview button, whose amount may be missing; the
// parts marked optional are drawn only where the art has them.
constexpr Screen::Part SLOT[] = { { "amountTxt", Screen::Text, Screen::OPTIONAL }, { "ownedTxt", Screen::Text } };
constexpr Screen::Part REWARD[] = { { "holder", Screen::Holder } };
// The numbered rows must agree with the names built further down: rewardItem0 to rewardItem4 in
// drawPage, iconMc0 to iconMc7 and btn_claim_0 to btn_claim_7 on the milestone page. A changed
// prefix or count has to change in both places.
const PartsTable PARTS =
    PartsTable {}
        .add({ { "btn_close" },
               { "rewardListBtn" },
               { "gachaBtn" },
               { "battleBtn" },
               { "trainingBtn" },
               { "materialMarketBtn" } },
             "menuMC.content")
        .add({ { "bossDetailMc", Screen::Holder } })
        .add({ { "btnClose" },
               { "attackBtn" },
               { "milestoneBtn" },
               { "rulesBtn" },
               { "energyMC", Screen::Holder },
               { "energyMC.heartBtn" },
               { "pageMC.btn_prev" },
               { "pageMC.btn_next" },
               { "pageMC.txt_page", Screen::Text },
               { "nameTxt", Screen::Text, Screen::OPTIONAL },
               { "lvMc.lvLow.txt", Screen::Text, Screen::OPTIONAL },
               { "lvMc.lvHigh.txt", Screen::Text, Screen::OPTIONAL },
               { "goldMc.txt", Screen::Text, Screen::OPTIONAL },
               { "xpMc.txt", Screen::Text, Screen::OPTIONAL },
               { "enemyMc", Screen::Clip, Screen::OPTIONAL },
               { "killMC.killTxt", Screen::Text, Screen::OPTIONAL } },
             "bossDetailMc.content")
        .rows("bossDetailMc.content.energyMC.heart_", HalloweenMenu::HEARTS, NONE, Screen::Object)
        .rows("bossDetailMc.content.rewardItem", HalloweenMenu::PAGE_REWARDS, REWARD, Screen::Object, 0,
              Screen::OPTIONAL)
        .add({ { "rulesMC", Screen::Holder }, { "rulesMC.content.btnClose" }, { "milestoneMC", Screen::Holder } })
        .add({ { "btnClose" },
               { "txt_title", Screen::Text, Screen::OPTIONAL },
               { "txt_draws", Screen::Text, Screen::OPTIONAL } },
             "milestoneMC.content")
        .rows("milestoneMC.content.iconMc", HalloweenMenu::MILESTONES, SLOT)
        .rows("milestoneMC.content.btn_claim_", HalloweenMenu::MILESTONES, NONE, Screen::Object)
        .rows("milestoneMC.content.requiredBattleTxt", HalloweenMenu::MILESTONES, NONE, Screen::Text, 0,
              Screen::OPTIONAL)
        .add(bossevent::RewardList::parts("content", "content.btnClose", false, SLOT));
DW_REGISTER_PARTS_UNDER(HalloweenMenu::NAME, "panelMC", PARTS);

// Kills shown for a boss: more than any event counts.
constexpr Range KILLS { "kill count", 0, 1000000 };

// Turns a name on the boss page into its full path: "nameTxt" becomes
// "bossDetailMc.content.nameTxt". track() does the same for the milestone page.
std::string bossPart(std::string_view part) { return "bossDetailMc.content." + std::string(part); }
std::string track(std::string_view part) { return "milestoneMC.content." + std::string(part); }

int64_t whole(const Value& v) { return bossevent::recordWhole(v); }

}  // namespace

HalloweenMenu::HalloweenMenu(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : ClassicEventMenu(shell, movie,
                       classicRow<HalloweenMenu>("menuMC.content.btn_close", "bossDetailMc.content.energyMC", HEARTS),
                       PARTS) {
  setRewardList({ .rows = "content", .close = "content.btnClose" });
  // The bosses have to be in place before a reply is handled, since onBattleData checks the kill
  // counts against this list and pages() is its size.
  m_bosses = readBosses(record(), Xp::OwnFormula);
  m_milestones = readMilestones(platform::at(record(), "milestone_battle"));
  // The pages open over the menu at a press only: a refused opening leaves the menu and its close uncovered.
  for (const char* sub : { "milestoneMC", "rewardListMC", "bossDetailMc", "rulesMC" }) part(sub)->setVisible(false);
  open();
}

HalloweenMenu::~HalloweenMenu() = default;

// --- opening ---------------------------------------------------------------------------------------------------

void HalloweenMenu::onBattleData(const Reply& reply) {
  // The kills per boss, where the reply has them: each boss's count must stand.
  const Value& kills = reply["kill_counts"];
  // Energy and kill counts are read as one step that yields either a whole State or a refusal, so
  // a half-read reply never reaches m_state.
  const auto state = reply.read([&](Figures& f) {
    State s { f.get("energy", range::count) };
    if (kills.is_object()) {
      Figures counts = f.in(kills);
      // The figures got here are dropped: the loop only checks them. A boss without an id has no
      // key to look up and is passed over.
      for (const Boss& b : m_bosses)
        if (!b.bossId.empty()) counts.get(b.bossId.front(), KILLS, 0);
      // Keeps its own copy, because drawPage reads the counts long after this handler has
      // returned. If the reply held no object here, killCounts stays empty and the kill text is
      // left alone.
      s.killCounts = kills;
    }
    return s;
  });
  // Leaves before the wiring below, so a refused reply gives the hub buttons no handlers here and
  // does not touch m_state.
  if (!state) return shell().showMessage(state.refusal());
  State s = *state;
  // Keeps three cases apart: true, false, and not said. A missing or null field leaves the
  // optional empty, and drawPage shows the lock only for a definite false.
  if (reply.has("final_boss_unlocked") && !reply["final_boss_unlocked"].is_null())
    s.finalBossUnlocked = reply.flag("final_boss_unlocked");
  m_state = std::move(s);
  wire("menuMC.content.rewardListBtn", [this] { openRewardList(); });
  wire("menuMC.content.battleBtn", [this] { openBossPages(); });
  wire("menuMC.content.gachaBtn", [this] { openOver("HalloweenGacha"); });
  wire("menuMC.content.trainingBtn", [this] { openOver("HalloweenTraining"); });
  wire("menuMC.content.materialMarketBtn", [this] { shell().loadPanel("Panels.MaterialMarket"); });
}

// --- the boss pages --------------------------------------------------------------------------------------------

void HalloweenMenu::openBossPages() {
  part("bossDetailMc")->setVisible(true);
  wire(bossPart("btnClose"), [this] { part("bossDetailMc")->setVisible(false); });
  wire(bossPart("attackBtn"), [this] { startBattle(); });
  wire(bossPart("energyMC.heartBtn"), [this] { confirmRefill(); });
  wire(bossPart("milestoneBtn"), [this] { openMilestones(); });
  wire(bossPart("rulesBtn"), [this] { part("rulesMC")->setVisible(true); });
  wire("rulesMC.content.btnClose", [this] { part("rulesMC")->setVisible(false); });
  wire(bossPart("pageMC.btn_prev"), [this] { turn(false); });
  wire(bossPart("pageMC.btn_next"), [this] { turn(true); });
  // Starts from the first boss at each opening, whatever page was shown last. It must be set
  // before drawPage, which reads it.
  m_page = 1;
  drawPage();
  drawHearts();
}

// Keeps m_page between 1 and pages(). With three bosses, a press on next at page 3 stays at 3;
// with no bosses pages() is 0 and neither test passes, so the page stays 1. The page is redrawn
// even when the number did not move.
void HalloweenMenu::turn(bool next) {
  if (next && m_page < pages()) ++m_page;
  if (!next && m_page > 1) --m_page;
  drawPage();
}

void HalloweenMenu::drawPage() {
  part<TextField>(bossPart("pageMC.txt_page"))->setText(std::to_string(m_page) + "/" + std::to_string(pages()));
  // Everything below needs a boss, and the index would run past an empty list.
  if (m_bosses.empty()) return;
  // Pages count from 1 and the list from 0: page 3 shows m_bosses[2].
  const Boss& b = m_bosses[static_cast<size_t>(m_page - 1)];
  text(bossPart("nameTxt"), b.bossName);
  text(bossPart("lvMc.lvLow.txt"), std::to_string(b.bossLevel[0]));
  text(bossPart("lvMc.lvHigh.txt"), std::to_string(b.bossLevel[1]));
  text(bossPart("goldMc.txt"), std::to_string(b.bossGold));
  text(bossPart("xpMc.txt"), std::to_string(b.bossXp));
  if (auto enemy = part<MovieClip>(bossPart("enemyMc"))) {
    // The clip's frames follow the page number, so the order of its frames must be the order of
    // the bosses in the record. The lock can show on the last page alone, and there only when the
    // reply said the final boss is not unlocked.
    enemy->gotoAndStop(m_page);
    // Each frame has its own picture and lock: the lock is looked up in the frame shown.
    if (auto lock = enemy->getChildByPath("mc.lock"))
      lock->setVisible(m_page == pages() && m_state && m_state->finalBossUnlocked == false);
  }
  // Without a state or without counts the text keeps what it had, instead of claiming zero kills.
  if (auto kills = part<TextField>(bossPart("killMC.killTxt")); kills && m_state && m_state->killCounts) {
    // A boss's first id is the key into the counts. A count of 7 reads "7/25 Kills"; the goal is a
    // constant of the screen and the count is not capped at it.
    const Value& count = b.bossId.empty() ? Value() : platform::at(*m_state->killCounts, b.bossId.front());
    kills->setText(std::to_string(whole(count)) + "/" + std::to_string(KILLS_GOAL) + " Kills");
  }
  for (int i = 0; i < PAGE_REWARDS; ++i) {
    auto slot = part(bossPart("rewardItem" + std::to_string(i)));
    if (!slot) continue;
    // Hidden first and shown again only for a reward, so turning from a boss with five rewards to
    // one with two leaves slots 2 to 4 hidden.
    slot->setVisible(false);
    auto holder = part<DisplayObjectContainer>(bossPart("rewardItem" + std::to_string(i) + ".holder"));
    // Clears the icon of the page shown before. This comes ahead of the reward test, so a slot
    // that is now unused is emptied too and icons do not pile up in the holder.
    if (holder) GF::removeAllChild(holder.get());
    if (static_cast<size_t>(i) >= b.bossReward.size() || !holder) continue;
    slot->setVisible(true);
    Tolvenhart::loadItemIcon(holder, bossevent::gendered(b.bossReward[static_cast<size_t>(i)]), "icon");
  }
}

// --- the energy refill -----------------------------------------------------------------------------------------

void HalloweenMenu::refilled() {
  // Brings the stored figure in line with the base menu's energy after a refill; an unknown energy
  // counts as 0. Without a state there is nothing to update.
  if (m_state) m_state->energy = energy().value_or(0);
}

// --- the battle ------------------------------------------------------------------------------------------------

void HalloweenMenu::startBattle() {
  if (m_bosses.empty()) return shell().showMessage("The event's boss could not be read.");
  // Passes the boss together with its index from 0: a start from page 2 sends m_bosses[1] and 1.
  startBossBattle(m_bosses[static_cast<size_t>(m_page - 1)], m_page - 1);
}

// --- the milestone track ---------------------------------------------------------------------------------------

void HalloweenMenu::openMilestones() {
  part("milestoneMC")->setVisible(true);
  text(track("txt_title"), "Halloween Milestone");
  wire(track("btnClose"), [this] { closeMilestones(); });
  // Asked anew at each opening, so the claim buttons follow the server's present flags. The
  // requirements and icons below come from the record and do not wait for this answer.
  askMilestones(Value::array({ 0 }), 0, [this](const bossevent::BattleMilestones& got) { onMilestones(got); });
  // Bounded by the slots in the art and by the record: a record with five milestones fills slots 0
  // to 4, and one with ten stops at slot 7.
  for (int i = 0; i < MILESTONES && static_cast<size_t>(i) < m_milestones.size(); ++i) {
    const Milestone& ms = m_milestones[static_cast<size_t>(i)];
    text(track("requiredBattleTxt" + std::to_string(i)), std::to_string(ms.rewardReq) + " Battles");
    bossevent::drawPrize(shell(), events(), part(track("iconMc" + std::to_string(i))),
                         { ms.rewardId, amountText(ms.rewardQty), true }, {});
  }
}

void HalloweenMenu::onMilestones(const bossevent::BattleMilestones& got) {
  // Runs for each answer and sets all eight buttons, hidden ones included, so a button shown
  // earlier disappears once its milestone is claimed.
  text(track("txt_draws"), "You've Battled " + std::to_string(got.battles) + " times !");
  for (int i = 0; i < MILESTONES; ++i) {
    auto button = part(track("btn_claim_" + std::to_string(i)));
    const size_t at = static_cast<size_t>(i);
    // A slot without a milestone of the record, or without the reply's flag, keeps its button hidden.
    const bool claimable = at < m_milestones.size() && at < got.claimed.size() && !got.claimed[at] &&
                           got.battles >= m_milestones[at].rewardReq;
    // An unclaimed milestone that asks for 25 battles shows its button at exactly 25 and not at
    // 24. The size tests come first in the condition and keep both lookups inside their lists.
    button->setVisible(claimable);
    if (claimable)
      wire(button, [this, i] { claimMilestone(Value::array({ i }), [this](const Value& r) { onClaimed(r); }); });
  }
}

void HalloweenMenu::onClaimed(const Value& rewards) {
  // Reopening sends for the flags again, which is what takes the claimed button away; the rewards
  // are handed to granted() after that.
  openMilestones();
  granted(rewards, THEME);
}

void HalloweenMenu::closeMilestones() {
  part("milestoneMC")->setVisible(false);
  // Empties all eight slots, though opening fills only as many as the record has milestones.
  for (int i = 0; i < MILESTONES; ++i) bossevent::emptyPrize(part(track("iconMc" + std::to_string(i))));
}

// --- closing ---------------------------------------------------------------------------------------------------

void HalloweenMenu::closing() { m_state.reset(); }

}  // namespace dw
