/*
 * Runs a two-boss event screen on the shared event-menu classes, with one milestone track object
 * serving both the Yin and the Yang tiers. The constructor reads bosses and tiers from the event
 * record before it starts the opening, and onBattleData() then writes the texts and wires the
 * buttons. From there each press picks the state: openBoss() sets m_boss, which the attack button
 * reads, and openTrack() sets m_type and loads the chosen tiers. closing() lets the tiers go.
 */
#include "events/YinYangMenu.h"

#include <cmath>

#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/Util.h"
#include "events/BossEvent.h"
#include "events/PanelParts.h"
#include "platform/display/TextField.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE(YinYangMenu::NAME, YinYangMenu);

namespace {

using eventparts::NONE;
using eventparts::SLOT;

// The milestone and reward list icons are prize slots without a preview button.
constexpr Screen::Part BOSS_BUTTON[] = { { "txt", Screen::Text } };
// The Yin and the Yang milestones share one page, its parts numbered on it; the fetch and the claim name the track
// (0 Yin, 1 Yang).
bossevent::MilestoneTrack::Row trackRow() {
  // The parts table and the constructor both build on this row, so the parts declared and the
  // parts the track looks for stay the same.
  return { .theme = "winter",
           .tiers = YinYangMenu::MILESTONES,
           .battles = ClassicEventMenu::battlesText,
           .close = "btnClose",
           .content = "panel",
           .numbered = bossevent::MilestoneTrack::Row::Numbered { "btn_claim_%", "requiredBattleTxt%", "IconMc_%" } };
}
// Paths here must match the ones the methods below use: the two "enemy" rows are the buttons
// enemy0 and enemy1, each with its "txt".
const PartsTable PARTS =
    PartsTable { { "btn_close" },
                 { "rewardListBtn" },
                 { "milestoneYinBtn" },
                 { "milestoneYangBtn" },
                 { "trainingBtn" },
                 { "materialMarketBtn" },
                 { "txt_title", Screen::Text },
                 { "energyMC", Screen::Holder },
                 { "energyMC.heartBtn" },
                 { "tokenMC.tokenTxt", Screen::Text },
                 { "tokenMC.getMoreBtn" } }
        .rows("enemy", YinYangMenu::BOSSES, BOSS_BUTTON, Screen::Object)
        .rows("energyMC.heart_", YinYangMenu::HEARTS, NONE, Screen::Object)
        .add({ { "bossDetailMc", Screen::Holder },
               { "bossDetailMc.panel.btnClose" },
               { "bossDetailMc.panel.attackBtn" } })
        .add(ClassicEventMenu::bossDetailParts(YinYangMenu::BOSS_REWARDS, "bossHolder"), "bossDetailMc.panel.detailMc0")
        .add({ { "milestoneMC", Screen::Holder },
               { "milestoneMC.panel", Screen::Holder },
               { "milestoneMC.panel.txt_title", Screen::Text } })
        .add(bossevent::MilestoneTrack::parts(trackRow()), "milestoneMC.panel")
        .add(bossevent::RewardList::parts("panel", "panel.btnClose", false, eventparts::SLOT));
DW_REGISTER_PARTS_UNDER(YinYangMenu::NAME, "panelMC", PARTS);

// The row holds only a span over this array, so the array needs static storage to outlive every
// menu.
constexpr std::string_view TOKENS[] = { "tokenMC.tokenTxt" };

bossevent::BossEventMenu::Row menuRow() {
  auto row = ClassicEventMenu::classicRow<YinYangMenu>("btn_close", "energyMC", YinYangMenu::HEARTS);
  row.tokens = TOKENS;
  return row;
}

}  // namespace

YinYangMenu::YinYangMenu(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : ClassicEventMenu(shell, movie, menuRow(), PARTS) {
  setRewardList({ .rows = "panel", .close = "panel.btnClose" });
  // The base constructor has already read the record. It may hold fewer than BOSSES bosses, so
  // later code checks the list's size before indexing it.
  m_bosses = readBosses(record(), Xp::Gold, BOSSES);
  m_yin = bossevent::milestoneRows(record(), "milestone_battle_yin");
  m_yang = bossevent::milestoneRows(record(), "milestone_battle_yang");
  // A claim closes its track.
  bossevent::MilestoneTrack::Row row = trackRow();
  // Set before the row is moved into the track below; the moved-from row is not used again.
  row.claimed = [this] {
    writeTokens();
    milestoneTrack().close();
  };
  setTrack(std::move(row), {});
  // The pages open over the menu at a press only: a refused opening leaves the menu and its close uncovered.
  for (const char* sub : { "milestoneMC", "rewardListMC", "bossDetailMc" }) part(sub)->setVisible(false);
  // Comes last: the reply handlers rely on the bosses, tiers and track set above, and virtual
  // calls made from this body already reach this class's overrides.
  open();
}

YinYangMenu::~YinYangMenu() = default;

// --- opening ---------------------------------------------------------------------------------------------------

void YinYangMenu::onBattleData(const Reply&) {
  // The host's opening draws the hearts but not the balance, so the token text is written here.
  writeTokens();
  part<TextField>("txt_title")->setText("Yin & Yang");
  // A button without a boss keeps an empty label but is still wired. With one boss in the record,
  // enemy0 shows its name, enemy1 shows nothing, and a press on enemy1 gets openBoss()'s message.
  for (int i = 0; i < BOSSES; ++i) {
    const std::string button = "enemy" + std::to_string(i);
    part<TextField>(button + ".txt")
        ->setText(static_cast<size_t>(i) < m_bosses.size() ? m_bosses[static_cast<size_t>(i)].bossName : "");
    wire(button, [this, i] { openBoss(i); });
  }
  wire("rewardListBtn", [this] { openRewardList(); });
  wire("milestoneYinBtn", [this] { openTrack(0); });
  wire("milestoneYangBtn", [this] { openTrack(1); });
  wire("energyMC.heartBtn", [this] { confirmRefill(); });
  wire("trainingBtn", [this] { openOver("YinYangTraining"); });
  wire("materialMarketBtn", [this] { shell().loadPanel("Panels.MaterialMarket"); });
  wire("tokenMC.getMoreBtn", [this] { shell().loadPanel("Panels.Recharge"); });
}

// --- the boss detail -------------------------------------------------------------------------------------------

void YinYangMenu::openBoss(int index) {
  // The cast turns a negative index into a huge one, so this single test refuses both ends. It
  // returns before m_boss changes, leaving the last selection as it was.
  if (static_cast<size_t>(index) >= m_bosses.size()) return shell().showMessage("The event's boss could not be read.");
  m_boss = index;
  const Boss& b = m_bosses[static_cast<size_t>(index)];
  part("bossDetailMc")->setVisible(true);
  drawBossDetail("bossDetailMc.panel.detailMc0", b, BOSS_REWARDS, "bossHolder", BOSS_SCALE);
  wire("bossDetailMc.panel.btnClose", [this] { part("bossDetailMc")->setVisible(false); });
  // The boss is looked up through m_boss at the press, so the attack goes to the boss opened last.
  wire("bossDetailMc.panel.attackBtn", [this] { startBossBattle(m_bosses[static_cast<size_t>(m_boss)], m_boss); });
}

// --- the Yin and Yang milestones -------------------------------------------------------------------------------

void YinYangMenu::openTrack(int type) {
  m_type = type;
  part<TextField>("milestoneMC.panel.txt_title")->setText(type == 0 ? "Yin Milestone" : "Yang Milestone");
  // Tiers and arguments go in before open(), since the one track object still holds those of the
  // previous press. The Yang button gives type 1: the title "Yang Milestone", the tiers of m_yang
  // and the argument list [1].
  milestoneTrack().setTiers(track(type));
  milestoneTrack().setArgs(Value::array({ type }));
  milestoneTrack().open();
}

// --- closing ---------------------------------------------------------------------------------------------------

void YinYangMenu::closing() {
  // The host's teardown() calls this as its last step; track() gives empty lists from then on.
  m_yin.clear();
  m_yang.clear();
}

}  // namespace dw
