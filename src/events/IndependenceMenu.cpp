/*
 * Runs an event hub that leads to a battle page, a kill milestone track, a reward list, a page of
 * global milestones and other screens. The constructor reads the bosses and sets up the reward
 * list and track before opening; the battle data reply then stores the state, hides the sub-pages
 * and wires the hub. Choosing a boss goes from the battle page to the detail page, where
 * m_selected tells the attack button whom to fight. The global page keeps no data between
 * openings: it asks the server each time, and a successful claim opens it again.
 */
#include "events/IndependenceMenu.h"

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
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE(IndependenceMenu::NAME, IndependenceMenu);

namespace {

using eventparts::NONE;
using eventparts::SLOT;

// The hub's buttons, each with its label and icon; the milestone and reward list icons are prize slots without a
// preview button.
constexpr Screen::Part HUB_BUTTON[] = { { "txt", Screen::Text }, { "icon", Screen::Clip } };
constexpr Screen::Part BOSS_BUTTON[] = { { "txt", Screen::Text }, { "headMC", Screen::Clip } };
constexpr Screen::Part REWARD[] = { { "txt", Screen::Text }, { "holder", Screen::Holder } };
// The first eight are wired from HUB in onBattleData, the last two by openBattleMenu. All are
// built alike, so they share one list of parts.
constexpr std::string_view HUB_BUTTONS[] = { "battleBtn",
                                             "milestoneBtn",
                                             "spendingBtn",
                                             "gachaBtn",
                                             "leaderboardBtn",
                                             "materialMarketBtn",
                                             "rewardListBtn",
                                             "globalMilestoneBtn",
                                             "battleMC.milestoneBtn",
                                             "battleMC.globalMilestoneBtn" };
// Declares each button as a clip and then the label and icon inside it, giving for example
// "battleBtn", "battleBtn.txt" and "battleBtn.icon".
PartsTable hubButtons() {
  PartsTable t;
  for (std::string_view b : HUB_BUTTONS) t.add({ { b, Screen::Clip } }).add(HUB_BUTTON, b);
  return t;
}
// A kill track's tiers: their prize slots, claim buttons and requirements.
PartsTable tiers(int count) {
  // The names are relative, and the caller supplies the page they sit under. onGlobal and
  // closeGlobal build the same names with a number from 0.
  return PartsTable {}
      .rows("iconMc", count, SLOT)
      .rows("btn_claim_", count, NONE, Screen::Object)
      .rows("requiredBattleTxt", count, NONE, Screen::Text);
}
// The kill milestones: their parts numbered on the page.
bossevent::MilestoneTrack::Row trackRow() {
  // Used twice, for the parts table and for the track set in the constructor, so the names
  // declared and the names the track works with come from one place.
  return { .theme = std::string(IndependenceMenu::THEME),
           .tiers = IndependenceMenu::MILESTONES,
           .battles = [](int64_t n) { return "You've killed " + std::to_string(n) + " times !"; },
           .close = "btnClose",
           .unit = " Kills",
           .numbered = bossevent::MilestoneTrack::Row::Numbered { "btn_claim_%", "requiredBattleTxt%", "iconMc%" } };
}
// The holder path and reward count given to bossDetailParts are the ones openBoss passes to
// drawBossDetail. They have to stay equal, or the drawing would ask for parts that were not
// declared.
const PartsTable PARTS =
    PartsTable { { "btnClose" },
                 { "battleMC", Screen::Holder },
                 { "battleMC.btnClose" },
                 { "battleMC.energyMC", Screen::Holder },
                 { "battleMC.energyMC.heartBtn" } }
        .add(hubButtons())
        .rows("battleMC.boss_", IndependenceMenu::BOSSES, BOSS_BUTTON, Screen::Clip)
        .rows("battleMC.energyMC.heart_", IndependenceMenu::HEARTS, NONE, Screen::Object)
        .add({ { "bossDetailMC", Screen::Holder },
               { "bossDetailMC.panel.btnClose" },
               { "bossDetailMC.panel.attackBtn" } })
        .add(ClassicEventMenu::bossDetailParts(IndependenceMenu::BOSS_REWARDS, "detailMc0.bossHolder", REWARD),
             "bossDetailMC.panel")
        .add({ { "milestoneMC", Screen::Holder } })
        .add(bossevent::MilestoneTrack::parts(trackRow()), "milestoneMC")
        .add({ { "globalMilestoneMC", Screen::Holder },
               { "globalMilestoneMC.btnClose" },
               { "globalMilestoneMC.txt_draws", Screen::Text },
               { "globalMilestoneMC.txt_notice", Screen::Text } })
        .add(tiers(IndependenceMenu::GLOBAL_TIERS), "globalMilestoneMC")
        .add(bossevent::RewardList::parts("panel", "panel.btnClose", false, eventparts::SLOT));
DW_REGISTER_PARTS_UNDER(IndependenceMenu::NAME, "panelMC", PARTS);

// More entries than a reply's list can sensibly hold.
constexpr size_t MOST_ENTRIES = 100;
// The kills of all players: any count a whole figure holds.
constexpr Range GLOBAL_KILLS { "global kill count", 0, range::EXACT };

std::string detailPart(std::string_view part) { return "bossDetailMC.panel." + std::string(part); }
std::string globalPart(std::string_view part) { return "globalMilestoneMC." + std::string(part); }
std::string bossButton(int i) { return "battleMC.boss_" + std::to_string(i); }
// Does nothing when the pointer is null or the object is not a movie clip, because the cast then
// gives null. The overload below does the same for a frame number.
void showFrame(const DisplayObjectPtr& clip, std::string_view label) {
  if (auto* c = dynamic_cast<MovieClip*>(clip.get())) c->gotoAndStop(label);
}
void showFrame(const DisplayObjectPtr& clip, int frame) {
  if (auto* c = dynamic_cast<MovieClip*>(clip.get())) c->gotoAndStop(frame);
}

// The hub's buttons: the icon frame, the label and the way each leads.
struct HubButton {
  // The name has two uses: it is the path of the button and the key by which the press handler
  // picks its branch. The icon is a frame label.
  std::string_view name, icon, label;
};
// A new entry needs a branch of its own in onBattleData, because a name that matches none of the
// tests there opens the global milestones.
constexpr HubButton HUB[] = {
  { "battleBtn", "battle", "Battle" },
  { "milestoneBtn", "milestone", "Milestone" },
  { "spendingBtn", "spending", "Spending" },
  { "gachaBtn", "gacha", "Gacha" },
  { "leaderboardBtn", "leaderboard", "Leaderboard" },
  { "materialMarketBtn", "materialmarket", "Material Market" },
  { "rewardListBtn", "rewardlist", "Reward List" },
  { "globalMilestoneBtn", "milestone", "Global Milestone" },
};

}  // namespace

IndependenceMenu::IndependenceMenu(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : ClassicEventMenu(shell, movie, classicRow<IndependenceMenu>("btnClose", "battleMC.energyMC", HEARTS), PARTS) {
  setRewardList({ .rows = "panel", .close = "panel.btnClose" });
  // The experience shown is the gold formula's figure too; the record's xp is not read.
  m_bosses = readBosses(record(), Xp::Gold);
  // The track has to be set before the hub is wired, since two of the buttons call
  // milestoneTrack().open().
  setTrack(trackRow(), bossevent::milestoneRows(record()));
  open();
}

IndependenceMenu::~IndependenceMenu() = default;

// --- opening ---------------------------------------------------------------------------------------------------

void IndependenceMenu::onBattleData(const Reply& reply) {
  // Filled by position, so the order must match the fields of State: energy, the last boss's
  // unlock, the notice for the global page. The energy is taken from the base menu, with 0 where
  // it has none.
  m_state = State { energy().value_or(0), reply.flag("boss_unlocked"), reply.text("global_milestone") };
  for (const char* sub : { "rewardListMC", "milestoneMC", "globalMilestoneMC", "battleMC", "bossDetailMC" })
    part(sub)->setVisible(false);
  // The hub's buttons are buttons of the screen's own registry: they go with it.
  for (const HubButton& b : HUB) {
    showFrame(part(std::string(b.name) + ".icon"), b.icon);
    // The handler captures this string by value and compares it at the press, after the loop has
    // ended.
    const std::string name(b.name);
    wireButton(
        part(name),
        [this, name] {
          if (name == "battleBtn")
            openBattleMenu();
          else if (name == "milestoneBtn")
            milestoneTrack().open();
          else if (name == "spendingBtn")
            openOver("IndependenceSpending");
          else if (name == "gachaBtn")
            openOver("IndependenceGacha");
          else if (name == "leaderboardBtn")
            openOver("Leaderboard");
          else if (name == "materialMarketBtn")
            shell().loadPanel("Panels.MaterialMarket");
          else if (name == "rewardListBtn")
            openRewardList();
          else
            openGlobal();
        },
        b.label);
  }
}

// --- the battle menu -------------------------------------------------------------------------------------------

void IndependenceMenu::openBattleMenu() {
  part("battleMC")->setVisible(true);
  for (int i = 0; i < BOSSES; ++i) {
    // A boss the record lacks gets an empty label. Its button can still be pressed if open, and
    // openBoss then tells the player that the boss could not be read.
    const std::string name = i < static_cast<int>(m_bosses.size()) ? m_bosses[static_cast<size_t>(i)].bossName : "";
    auto button = part(bossButton(i));
    auto head = part<MovieClip>(bossButton(i) + ".headMC");
    // Frames count from 1 and bosses from 0, so boss 0 has head frame 1. The frame must be set
    // before the lock is looked up in it.
    head->gotoAndStop(i + 1);
    // Each frame of the head has its own lock: it is looked up in the frame shown.
    auto lock = head->getChildByName("locked");
    // Only the last boss can be locked. If BOSSES were 4, bosses 0 to 2 would be open whatever the
    // server says, and boss 3 would wait for the flag; without a state it counts as locked.
    const bool open = i < BOSSES - 1 || (m_state && m_state->bossUnlocked);
    if (lock) lock->setVisible(!open);
    if (open) {
      wireButton(
          button, [this, i] { openBoss(i); }, name);
    } else {
      // A locked button is given no handler here, so its resting frame and its label, which
      // wireButton is handed for an open boss, are set by hand.
      showFrame(button, 1);
      part<TextField>(bossButton(i) + ".txt")->setText(name);
    }
  }
  showFrame(part("battleMC.milestoneBtn.icon"), 2);
  wireButton(
      part("battleMC.milestoneBtn"), [this] { milestoneTrack().open(); }, "Milestone");
  showFrame(part("battleMC.globalMilestoneBtn.icon"), 1);
  wireButton(
      part("battleMC.globalMilestoneBtn"), [this] { openGlobal(); }, "Global Milestone");
  wire("battleMC.energyMC.heartBtn", [this] { confirmRefill(); });
  wire("battleMC.btnClose", [this] { part("battleMC")->setVisible(false); });
}

// --- the boss detail -------------------------------------------------------------------------------------------

void IndependenceMenu::openBoss(int index) {
  // Guards the lookups below and the attack handler. The cast turns a negative index into a huge
  // number, so that is turned away by the same test.
  if (static_cast<size_t>(index) >= m_bosses.size()) return shell().showMessage("The event's boss could not be read.");
  // Kept for the attack button, whose handler reads it at the press and so starts the boss of the
  // latest opening.
  m_selected = index;
  part("bossDetailMC")->setVisible(true);
  drawBossDetail("bossDetailMC.panel", m_bosses[static_cast<size_t>(index)], BOSS_REWARDS, "detailMc0.bossHolder",
                 BOSS_SCALE);
  // Every reward is shown as one.
  for (int i = 0; i < BOSS_REWARDS; ++i)
    part<TextField>(detailPart("rewardItem" + std::to_string(i) + ".txt"))->setText("x1");
  wire(detailPart("btnClose"), [this] { closeBoss(); });
  wire(detailPart("attackBtn"), [this] { startBossBattle(m_bosses[static_cast<size_t>(m_selected)], m_selected); });
}

void IndependenceMenu::closeBoss() {
  // Takes the boss's art out of the holder, so the hidden page does not go on holding it. openBoss
  // draws it again.
  GF::removeAllChild(part<DisplayObjectContainer>(detailPart("detailMc0.bossHolder")).get());
  part("bossDetailMC")->setVisible(false);
}

// --- the energy refill -----------------------------------------------------------------------------------------

void IndependenceMenu::refilled() {
  // Keeps the stored energy equal to the base menu's figure after a refill, with 0 for an unknown
  // one.
  if (m_state) m_state->energy = energy().value_or(0);
}

// --- the global milestones -------------------------------------------------------------------------------------

void IndependenceMenu::openGlobal() {
  // The page is shown at once and filled by onGlobal when the answer comes. Nothing is cached, so
  // the kills and claimed flags are as fresh as the last opening.
  part("globalMilestoneMC")->setVisible(true);
  wire(globalPart("btnClose"), [this] { closeGlobal(); });
  call(
      std::string(SERVICE) + ".getGlobalBonusRewards", Value::array(), [this](const Reply& reply) { onGlobal(reply); },
      bossevent::toldShort(shell()));
}

void IndependenceMenu::onGlobal(const Reply& reply) {
  // The tiers come from the reply alone: four claimed flags and four pairs of requirement and reward id.
  struct Global {
    int64_t kills { 0 };
    std::vector<GlobalTier> tiers;
  };
  // Checks and copies the whole reply before anything is drawn. After a refusal the early return
  // only leaves the lambda; the tiers gathered so far are dropped, and the player sees the
  // refusal.
  const auto got = reply.read([](Figures& f) {
    Global g { f.get("global", GLOBAL_KILLS) };
    const Value& claims = f.list("claims", MOST_ENTRIES);
    const Value& items = f.list("items", MOST_ENTRIES);
    // Both lists must cover all the tiers shown, because the loop indexes them side by side.
    // Longer lists are accepted and their further entries ignored.
    if (claims.size() < GLOBAL_TIERS || items.size() < GLOBAL_TIERS) {
      f.refuse("fewer global milestones than the event shows");
      return g;
    }
    for (size_t i = 0; i < GLOBAL_TIERS; ++i) {
      const Value& pair = items[i];
      // The order of the tests matters: the entry must be known to be an array of at least two
      // before its second element is looked at. The requirement is checked below by f.of, against
      // the same range as the kills.
      if (!pair.is_array() || pair.size() < 2 || !pair[1].is_string()) {
        f.refuse("a global milestone that is no requirement and reward");
        return g;
      }
      // Requirement, reward and flag come from two lists joined by position: items[2] and
      // claims[2] make tier 2.
      g.tiers.push_back({ f.of(pair[0], "global milestone requirement", GLOBAL_KILLS), pair[1].get<std::string>(),
                          platform::toBoolean(claims[i]) });
    }
    return g;
  });
  if (!got) return shell().showMessage(got.refusal());
  part<TextField>(globalPart("txt_draws"))->setText("Total Kills: " + std::to_string(got->kills) + " times !");
  // The notice came with the battle data, not with this reply, so it is empty when there is no
  // state.
  part<TextField>(globalPart("txt_notice"))->setText(m_state ? m_state->globalNotice : "");
  for (int i = 0; i < GLOBAL_TIERS; ++i) {
    const GlobalTier& tier = got->tiers[static_cast<size_t>(i)];
    // Reaching the requirement exactly is enough: with 5000 kills an unclaimed tier of 5000 can be
    // claimed, one of 5001 cannot.
    const bool claimable = !tier.claimed && got->kills >= tier.requirement;
    auto button = part(globalPart("btn_claim_" + std::to_string(i)));
    // Set for all tiers on each answer, so the button of a tier claimed meanwhile is hidden by the
    // next one.
    button->setVisible(claimable);
    if (claimable) wire(button, [this, i] { claimGlobal(i); });
    part<TextField>(globalPart("requiredBattleTxt" + std::to_string(i)))
        ->setText(std::to_string(tier.requirement) + " Kills");
    bossevent::drawPrize(shell(), events(), part(globalPart("iconMc" + std::to_string(i))),
                         { bossevent::gendered(tier.rewardId), "", true }, {});
  }
}

// Sends only the tier's index from 0. The page stays as it is until onGlobalClaimed has read the
// answer.
void IndependenceMenu::claimGlobal(int index) {
  call(
      std::string(SERVICE) + ".claimGlobalBonusRewards", Value::array({ index }),
      [this](const Reply& reply) { onGlobalClaimed(reply); },
      bossevent::toldShort(shell(), { .cover = false, .single = true }));
}

void IndependenceMenu::onGlobalClaimed(const Reply& reply) {
  const auto rewards = bossevent::claimedRewards(shell(), reply);
  // Without rewards nothing is granted and the page is not asked for again, so its buttons stay as
  // they were.
  if (!rewards) return;
  granted(*rewards, THEME);
  // Asks the server for the tiers again; the claimed flag in that answer is what hides the button
  // just used.
  openGlobal();
}

void IndependenceMenu::closeGlobal() {
  part("globalMilestoneMC")->setVisible(false);
  // Empties the slots onGlobal filled, so the icons do not stay loaded behind the hidden page.
  for (int i = 0; i < GLOBAL_TIERS; ++i) bossevent::emptyPrize(part(globalPart("iconMc" + std::to_string(i))));
}

// --- closing ---------------------------------------------------------------------------------------------------

void IndependenceMenu::closing() { m_state.reset(); }

}  // namespace dw
