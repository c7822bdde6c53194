/*
 * Runs an event menu with a paged boss panel on top of the classic menu core. The constructor
 * reads the bosses and milestones from the record and calls open(); onBattleData() then takes the
 * unlock states from the reply, wires the menu and sets the page count. From there m_page drives
 * the panel: it picks the enemy clip's frame, the boss row drawn and the boss number sent into
 * battle, so the three must stay in step.
 */
#include "events/SummerMenu2025.h"

#include <algorithm>
#include <cmath>

#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/Util.h"
#include "events/BossEvent.h"
#include "events/PanelParts.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE(SummerMenu2025::NAME, SummerMenu2025);

namespace {

using eventparts::NONE;
using eventparts::SLOT;

// The milestone and reward list icons are prize slots without a preview button; the menu's feature buttons carry
// their labels.
constexpr Screen::Part LABELLED[] = { { "txt", Screen::Text } };
// The battle milestones: their parts numbered on the page.
bossevent::MilestoneTrack::Row trackRow() {
  // Serves both the parts table and setTrack(), so the declared parts and the track built on them
  // cannot drift apart.
  return { .theme = "winter",
           .tiers = SummerMenu2025::MILESTONES,
           .battles = ClassicEventMenu::battlesText,
           .close = "btnClose",
           .numbered = bossevent::MilestoneTrack::Row::Numbered { "btn_claim_%", "requiredBattleTxt%", "IconMc_%" } };
}
const PartsTable PARTS =
    PartsTable { { "menuMC.btnClose" }, { "menuMC.btnHelp" } }
        .add(PartsTable {}
                 .add({ { "battleBtn" }, { "rewardListBtn" }, { "milestoneBtn" }, { "gachaBtn" }, { "trainingBtn" } })
                 .add(LABELLED, "battleBtn")
                 .add(LABELLED, "rewardListBtn")
                 .add(LABELLED, "milestoneBtn")
                 .add(LABELLED, "gachaBtn")
                 .add(LABELLED, "trainingBtn"),
             "menuMC")
        .add({ { "tutorialMC", Screen::Holder }, { "tutorialMC.btnClose" }, { "battleMC", Screen::Holder } })
        .add({ { "btnClose" },
               { "attackBtn" },
               { "energyMC", Screen::Holder },
               { "energyMC.heartBtn" },
               { "pageMC.btn_prev" },
               { "pageMC.btn_next" },
               { "pageMC.txt_page", Screen::Text },
               { "enemyMC", Screen::Clip } },
             "battleMC")
        .rows("battleMC.energyMC.heart_", SummerMenu2025::HEARTS, NONE, Screen::Object)
        .add(ClassicEventMenu::bossDetailParts(SummerMenu2025::PAGE_REWARDS), "battleMC.detailMc0")
        .add({ { "milestoneMC", Screen::Holder } })
        .add(bossevent::MilestoneTrack::parts(trackRow()), "milestoneMC")
        .add(bossevent::RewardList::parts("panel", "panel.btnClose", false, eventparts::SLOT));
DW_REGISTER_PARTS_UNDER(SummerMenu2025::NAME, "panelMC", PARTS);

std::string battlePart(std::string_view part) { return "battleMC." + std::string(part); }

}  // namespace

// Joins the ids in the order the record gives them: "a" and "b" make "a,b", a single id stands
// without a comma, and no ids give an empty key. The order counts, because drawPage() looks the
// key up as it is.
std::string SummerMenu2025::keyOf(const Boss& boss) {
  std::string out;
  for (const std::string& id : boss.bossId) out += (out.empty() ? "" : ",") + id;
  return out;
}

SummerMenu2025::SummerMenu2025(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : ClassicEventMenu(shell, movie, classicRow<SummerMenu2025>("menuMC.btnClose", "battleMC.energyMC", HEARTS),
                       PARTS) {
  // These paths repeat the ones given to RewardList::parts in PARTS; change them together.
  setRewardList({ .rows = "panel", .close = "panel.btnClose" });
  // The order of the bosses is the order of the pages: page 1 shows the first. Bosses and track
  // are set before open(), whose reply handler counts the bosses.
  m_bosses = readBosses(record(), Xp::Gold);
  setTrack(trackRow(), bossevent::milestoneRows(record()));
  open();
}

SummerMenu2025::~SummerMenu2025() = default;

// --- opening ---------------------------------------------------------------------------------------------------

void SummerMenu2025::onBattleData(const Reply& reply) {
  // A reply whose bosses are missing or not an object leaves an empty object here, so the lookup
  // in drawPage() finds no boss unlocked.
  m_unlocked = reply["bosses"].is_object() ? reply["bosses"] : Value::object();
  m_ready = true;
  // The sub-panels start hidden, whatever state the art has them in.
  for (const char* sub : { "tutorialMC", "milestoneMC", "rewardListMC", "battleMC" }) part(sub)->setVisible(false);
  wire("menuMC.btnHelp", [this] { part("tutorialMC")->setVisible(true); });
  wire("tutorialMC.btnClose", [this] { part("tutorialMC")->setVisible(false); });
  // The feature buttons are buttons of the screen's own registry: they go with it.
  wireButton(
      part("menuMC.battleBtn"), [this] { openBattle(); }, "Battle");
  wireButton(
      part("menuMC.rewardListBtn"), [this] { openRewardList(); }, "Reward List");
  wireButton(
      part("menuMC.milestoneBtn"), [this] { milestoneTrack().open(); }, "Milestone");
  wireButton(
      part("menuMC.gachaBtn"), [this] { openOver("SummerGacha2025"); }, "Gacha");
  wireButton(
      part("menuMC.trainingBtn"), [this] { openOver("SummerTraining"); }, "Training");
  // One page a boss the art pictures and the record names: no page starts a boss the record lacks.
  const int frames = std::max(1, part<MovieClip>(battlePart("enemyMC"))->totalFrames());
  m_page = 1;
  // Four frames and three bosses give three pages; two frames and three bosses give two. With no
  // bosses there is still one page, "1/1", which is why drawPage() and startBattle() test for an
  // empty list. Otherwise m_page - 1 is a valid index, as long as m_page stays from 1 to m_pages.
  m_pages = std::max(1, std::min(frames, static_cast<int>(m_bosses.size())));
  part<TextField>(battlePart("pageMC.txt_page"))->setText(std::to_string(m_page) + "/" + std::to_string(m_pages));
}

// --- the battle panel ------------------------------------------------------------------------------------------

void SummerMenu2025::openBattle() {
  part("battleMC")->setVisible(true);
  wire(battlePart("btnClose"), [this] { part("battleMC")->setVisible(false); });
  wire(battlePart("attackBtn"), [this] { startBattle(); });
  wire(battlePart("energyMC.heartBtn"), [this] { confirmRefill(); });
  wire(battlePart("pageMC.btn_prev"), [this] { turn(false); });
  wire(battlePart("pageMC.btn_next"), [this] { turn(true); });
  drawPage();
}

// Stops at both ends without wrapping: on page 3 of 3, next changes nothing and the boss is not
// drawn again.
void SummerMenu2025::turn(bool next) {
  const int before = m_page;
  if (next && m_page < m_pages) ++m_page;
  if (!next && m_page > 1) --m_page;
  if (m_page != before) drawPage();
  part<TextField>(battlePart("pageMC.txt_page"))->setText(std::to_string(m_page) + "/" + std::to_string(m_pages));
}

void SummerMenu2025::drawPage() {
  auto enemy = part<MovieClip>(battlePart("enemyMC"));
  // The frame must change before the marks are looked up below, or they would be those of the
  // previous boss. Frames count from 1 like the pages, while m_bosses counts from 0: page 2 shows
  // frame 2 and m_bosses[1].
  enemy->gotoAndStop(m_page);
  part<TextField>(battlePart("pageMC.txt_page"))->setText(std::to_string(m_page) + "/" + std::to_string(m_pages));
  if (m_bosses.empty()) return;
  const Boss& b = m_bosses[static_cast<size_t>(m_page - 1)];
  const bool unlocked = platform::toBoolean(platform::at(m_unlocked, keyOf(b)));
  // Each frame has its own picture and marks: they are looked up in the frame shown.
  if (auto mark = enemy->getChildByName("unlocked")) mark->setVisible(unlocked);
  if (auto mark = enemy->getChildByName("locked")) mark->setVisible(!unlocked);
  drawBossDetail(battlePart("detailMc0"), b, PAGE_REWARDS);
}

// --- the battle ------------------------------------------------------------------------------------------------

void SummerMenu2025::startBattle() {
  // Without this test an empty list would be indexed at 0, as the page count never falls below 1.
  if (m_bosses.empty()) return shell().showMessage("The event's boss could not be read.");
  // This event numbers its bosses by the page, from 1.
  startBossBattle(m_bosses[static_cast<size_t>(m_page - 1)], m_page);
}

}  // namespace dw
