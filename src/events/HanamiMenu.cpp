/*
 * Adds boss choice and a training page to the shared package event menu. The constructor gives the
 * training chain its offers before it opens the screen; opened() then reads the package and the
 * lock from the reply and wires the hub. On the battle page m_selected decides which boss is drawn
 * and how the buttons are marked, while m_locked decides whether the third may be chosen. The
 * training page is rebuilt whole at each opening, which is also how the chain refreshes it.
 */
#include "events/HanamiMenu.h"

#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "events/BossEvent.h"
#include "events/PanelParts.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE(HanamiMenu::NAME, HanamiMenu);

namespace {

using eventparts::NONE;

constexpr Screen::Part SKILL[] = { { "price_0", Screen::Text },
                                   { "price_1", Screen::Text },
                                   { "btn_buy_0" },
                                   { "btn_buy_1" },
                                   { "btn_emblem" },
                                   { "btn_preview" } };
// The parts of a training row, its buttons and its icon slot, are repeated under skill_0 to
// skill_2, the paths openTraining builds. The row's name text is a part of its own, outside the
// row.
const PartsTable PARTS = PackageEventMenu::pages(HanamiMenu::BOSS_ICONS)
                             .add({ { "menuMC.btn_training" }, { "battleMC.txt_desc", Screen::Text } })
                             .rows("battleMC.boss_", HanamiMenu::BOSSES, NONE, Screen::Clip)
                             .add({ { "trainingMC", Screen::Holder }, { "trainingMC.btn_close" } })
                             .rows("trainingMC.txt_skill_", HanamiMenu::TRAINING_ROWS, NONE, Screen::Text)
                             .rows("trainingMC.skill_", HanamiMenu::TRAINING_ROWS,
                                   PartsTable {}.add(SKILL).add(eventparts::prize("iconMC")), Screen::Object);
DW_REGISTER_PARTS_UNDER(HanamiMenu::NAME, "panelMC", PARTS);

constexpr std::string_view HANAMI_PANELS[] = { "battleMC",  "milestoneMC", "rewardListMC", "trainingMC",
                                               "packageMC", "storyMC",     "previewMC",    "previewItemMC" };

constexpr PackageEventMenu::Names HANAMI_NAMES = { HanamiMenu::SERVICE, HanamiMenu::RECORD,  HanamiMenu::THEME,
                                                   "getBonusRewards",   "claimBonusRewards", "getPackage",
                                                   "buyItem",           "Battles: " };

}  // namespace

HanamiMenu::HanamiMenu(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : PackageEventMenu(shell, movie, packageRow<HanamiMenu>(HANAMI_PANELS, "getBattleData", Row::Escape::None), PARTS,
                       HANAMI_NAMES, SKILL_SCALE) {
  // The chain gets openTraining as its callback, so when it calls back, all rows are drawn again
  // from the highest skill owned at that time.
  m_training = std::make_unique<bossevent::TrainingChain>(
      *this, bossevent::TrainingChain::Row { std::string(SERVICE), std::string(THEME) }, [this] { openTraining(); });
  m_training->setOffers(bossevent::TrainingChain::readOffers(platform::at(record(), "training")));
  open();
}

HanamiMenu::~HanamiMenu() = default;

// --- opening and the sub-panels --------------------------------------------------------------------------------

bool HanamiMenu::readable(const Reply&) const { return holdsRecord(BOSSES); }

void HanamiMenu::opened(const Reply& reply) {
  readPackage(reply);
  // Only the exact text "locked" closes the third boss; with other text it can be chosen.
  m_locked = reply.text("ene_2122") == "locked";
  wireHub([this] { openBattle(); });
  wire("menuMC.btn_training", [this] { openTraining(); });
}

// --- the bosses ------------------------------------------------------------------------------------------------

void HanamiMenu::openBattle() {
  openBattlePage([this] { closePanel("battleMC"); });
  // Draws whichever boss m_selected names at this point, so the page and the marks set by
  // markBosses show the same choice.
  drawBoss();
  for (int i = 0; i < BOSSES; ++i) wire("battleMC.boss_" + std::to_string(i), [this, i] { selectBoss(i); });
  markBosses();
}

// Being selected is tested before being locked. With boss 0 selected and the lock on, the frames
// are "selected", "idle", "locked"; with the lock off the third is "idle".
void HanamiMenu::markBosses() {
  for (int i = 0; i < BOSSES; ++i) {
    auto button = part<MovieClip>("battleMC.boss_" + std::to_string(i));
    if (i == m_selected)
      button->gotoAndStop("selected");
    else
      button->gotoAndStop(i == 2 && m_locked ? "locked" : "idle");
  }
}

// A press on the boss already shown does nothing, and a press on the locked third gives the
// message and keeps the choice. The new index must be stored before the two redraws, as both read
// m_selected.
void HanamiMenu::selectBoss(int index) {
  if (index == m_selected) return;
  if (index == 2 && m_locked) return shell().showMessage(LOCKED_BOSS);
  m_selected = index;
  markBosses();
  drawBoss();
}

void HanamiMenu::drawBoss() {
  // Needs m_selected to be a valid index; the buttons hand selectBoss only 0 to BOSSES - 1.
  const Boss& boss = m_bosses[static_cast<size_t>(m_selected)];
  part<TextField>("battleMC.txt_name")->setText(boss.name);
  part<TextField>("battleMC.txt_desc")->setText(boss.description);
  drawBossDrops(boss, BOSS_ICONS);
}

// --- training --------------------------------------------------------------------------------------------------

void HanamiMenu::openTraining() {
  openPanel("trainingMC");
  wire("trainingMC.btn_close", [this] { closePanel("trainingMC"); });
  // Every row at or below the highest one owned has no buy or emblem button.
  const int highestOwned = m_training->highestOwned(TRAINING_ROWS);
  for (int row = 0; row < TRAINING_ROWS; ++row) {
    const std::string base = "trainingMC.skill_" + std::to_string(row);
    const std::string name = "trainingMC.txt_skill_" + std::to_string(row);
    // The row itself is reached as the parent of its icon slot, so that the whole row can be
    // hidden at once.
    auto rowArt = part<DisplayObjectContainer>(base + ".iconMC")->parent();
    const bool shown = static_cast<size_t>(row) < m_training->offers().size();
    if (rowArt) rowArt->setVisible(shown);
    // The name lies outside the row's art and has to be hidden separately when the chain has fewer
    // offers than there are rows.
    part(name)->setVisible(shown);
    if (!shown) continue;
    const Skill& s = m_training->offers()[static_cast<size_t>(row)];
    part<TextField>(name)->setText(s.name);
    drawSlot(base + ".iconMC", s.id, "", false);
    // The handler keeps its own copy of the id, since the reference s ends with this pass of the
    // loop.
    wire(base + ".btn_preview", [this, id = s.id] { preview(id); });
    // With row 1 the highest owned, rows 0 and 1 are drawn with false and row 2 with true.
    m_training->drawRow(base, row, row > highestOwned);
  }
}

// --- closing ---------------------------------------------------------------------------------------------------

void HanamiMenu::closing() { releaseAll(); }

}  // namespace dw
