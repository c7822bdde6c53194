/*
 * Builds a seasonal event menu out of shared page helpers and adds a minigame cover that has an
 * energy of its own. The constructor fills the helpers from the game-data record and then calls
 * open(); opened() ties the menu buttons and the Escape actions to them. The battle hearts belong
 * to the base class, while the minigame's figures lie in minigameResponse, which the cover's
 * hearts read and a start reply updates. Starting the minigame only hides the menu, and
 * showThisPanel() later brings it back with the cover open.
 */
#include "events/SummerMenu.h"

#include <algorithm>

#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "events/BossEvent.h"
#include "events/CatchingLantern.h"
#include "events/PanelParts.h"
#include "platform/display/TextField.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE(SummerMenu::NAME, SummerMenu);

namespace {

using eventparts::PRIZE;

constexpr std::string_view TOKENS[] = { "battleMC.tokenTxt", "minigameCoverMC.tokenTxt" };

// Called both for the parts table and for the picker itself, so the parts declared and the parts
// the picker works with come from the same figures.
bossevent::BossPicker::Row pickerRow() {
  return { .service = std::string(SummerMenu::SERVICE),
           .bosses = SummerMenu::BOSSES,
           .drops = SummerMenu::BOSS_ICONS,
           .named = true };
}

// Every icon is a prize slot.
const PartsTable PARTS =
    PartsTable { { "menuMC", Screen::Holder } }
        .add({ { "btn_close" },
               { "btn_rewardList" },
               { "btn_battle" },
               { "btn_training" },
               { "btn_milestone" },
               { "btn_story" },
               { "btn_gacha" },
               { "btn_minigame" } },
             "menuMC")
        .add({ { "battleMC", Screen::Holder } })
        .add(bossevent::BossPicker::parts(pickerRow()), "battleMC")
        .add({ { "getMoreBtn" }, { "btn_recruit" } }, "battleMC")
        .add(bossevent::EnergyPage::parts(SummerMenu::HEARTS), "battleMC")
        .add({ { "milestoneMC", Screen::Holder } })
        .add(bossevent::MilestoneTrack::parts(SummerMenu::MILESTONES), "milestoneMC")
        .add(eventparts::rewardList(bossevent::LIST_ROWS, bossevent::LIST_SLOTS))
        .add({ { "trainingMC", Screen::Holder }, { "trainingMC.btn_close" } })
        .rows("trainingMC.skill_", SummerMenu::TRAINING_ROWS, eventparts::trainingRow(), Screen::Object)
        .add({ { "minigameCoverMC", Screen::Holder } })
        .add({ { "btn_close" },
               { "btn_start" },
               { "btn_tutorial" },
               { "getMoreBtn" },
               { "tutorialMC", Screen::Holder },
               { "tutorialMC.btn_close" } },
             "minigameCoverMC")
        .add(bossevent::EnergyPage::parts(SummerMenu::HEARTS), "minigameCoverMC")
        .rows("minigameCoverMC.iconMc_", SummerMenu::PRIZES, PRIZE)
        .add(bossevent::StoryPage::parts());
DW_REGISTER_PARTS_UNDER(SummerMenu::NAME, "panelMC", PARTS);

using bossevent::recordText;
using bossevent::recordTexts;
using bossevent::recordWhole;

}  // namespace

namespace {

// The base draws hearts on the battle page only; those of the cover are drawn by
// drawMinigameHearts() from other data.
const bossevent::BossEventMenu::Row ROW = {
  .name = SummerMenu::NAME,
  .service = SummerMenu::SERVICE,
  .record = SummerMenu::RECORD,
  .pages = SummerMenu::PANELS,
  .hearts = "battleMC",
  .heartCount = SummerMenu::HEARTS,
  .tokens = TOKENS,
  .escape = bossevent::BossEventMenu::Row::Escape::FromAnswer,
};

}  // namespace

// The order matters: each helper must exist and hold its rows before open() on the last line,
// because readable() and opened() use them without a null check. The base constructor could not
// make that call itself, since the overrides of this class are not yet in force while it runs.
SummerMenu::SummerMenu(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : BossEventMenu(shell, movie, ROW, PARTS) {
  // Boss drops show neither an amount nor an ownership mark; the milestone slots below show both.
  auto drop = [this](const std::string& slot, const std::string& id) { drawSlot(slot, id, "", false); };
  m_picker = std::make_unique<bossevent::BossPicker>(*this, pickerRow(), drop, [this] {
    writeTokens();
    // Inside the constructor the parameter shell hides the member function of the same name, hence
    // this->shell().
    wire("battleMC.getMoreBtn", [this] { this->shell().loadPanel("Panels.Recharge"); });
    wire("battleMC.btn_recruit", [this] { openOver("Social"); });
  });
  m_track = std::make_unique<bossevent::MilestoneTrack>(
      *this, bossevent::MilestoneTrack::Row { .service = std::string(SERVICE), .theme = std::string(THEME) },
      [this](const std::string& slot, const std::string& id, const std::string& amount) {
        drawSlot(slot, id, amount, true);
      });
  // The callback is openTraining() itself, so the ticks, the highest owned tier and the buy
  // buttons are all worked out afresh when the chain calls it.
  m_training = std::make_unique<bossevent::TrainingChain>(
      *this, bossevent::TrainingChain::Row { std::string(SERVICE), std::string(THEME) }, [this] { openTraining(); });
  addMinigameEnergy(*this, [this] { drawMinigameHearts(); });
  m_picker->setBosses(bossevent::bossRows(record()));
  m_track->setTiers(bossevent::milestoneRows(record()));
  m_training->setOffers(bossevent::TrainingChain::readOffers(platform::at(record(), "training")));
  // The order of the record is kept: entry k of the list lands in slot iconMc_k of the cover.
  for (const std::string& id : recordTexts(platform::at(record(), "minigame")))
    m_prizes.push_back(bossevent::gendered(id));
  m_story = std::make_unique<bossevent::StoryPage>(*this, recordText(record(), "story"));
  // The event's own material market.
  m_rewardList = std::make_unique<bossevent::RewardList>(
      *this, bossevent::RewardList::Row {
                 .record = std::string(RECORD),
                 .market = true,
                 .marketFrom = std::string(RECORD),
                 .draw = [this](const std::string& slot, const std::string& id) { drawSlot(slot, id, "", true); } });
  open();
}

SummerMenu::~SummerMenu() = default;

// Shows the slot before drawing it, because openCover() hides each prize slot first and relies on
// this call to bring back the filled ones. The preview opens the id that drawPrize hands to the
// callback, not the id passed in here.
void SummerMenu::drawSlot(const std::string& path, const std::string& id, const std::string& amount, bool ownership) {
  part(path)->setVisible(true);
  bossevent::drawPrize(shell(), events(), part(path), { id, amount, ownership },
                       [this](const std::string& shown) { shell().openPreview(shown); });
}

// --- opening and the pages -------------------------------------------------------------------------------------

bool SummerMenu::readable(const Reply&) const {
  // Judges the record's lists, not the reply, which is ignored. Three bosses and eight tiers are
  // the least accepted: eight tiers pass, seven do not, and extra rows do no harm.
  return m_picker->bosses().size() >= BOSSES && m_track->tiers().size() >= MILESTONES;
}

void SummerMenu::opened(const Reply&) {
  wire("menuMC.btn_rewardList", [this] { m_rewardList->open(); });
  wire("menuMC.btn_battle", [this] { m_picker->open(); });
  wire("menuMC.btn_training", [this] { openTraining(); });
  wire("menuMC.btn_milestone", [this] { m_track->open(); });
  wire("menuMC.btn_story", [this] { m_story->open(); });
  wire("menuMC.btn_gacha", [this] { openOver("SummerGacha"); });
  wire("menuMC.btn_minigame", [this] { openMinigame(); });
  // This heart and the cover's own heart share one handler, which picks the energy by
  // m_minigameOpen.
  wire("battleMC.heartBtn", [this] { refillQuestion(); });
  onEscape("battleMC", [this] { m_picker->close(); });
  onEscape("milestoneMC", [this] { m_track->close(); });
  onEscape("rewardListMC", [this] { m_rewardList->close(); });
  onEscape("trainingMC", [this] { closePage("trainingMC"); });
  onEscape("storyMC", [this] { m_story->close(); });
  // Escape has to go through closeCover() and not just hide the part: with m_minigameOpen left
  // true, the heart of the battle page would ask about the minigame's energy.
  onEscape("minigameCoverMC", [this] { closeCover(); });
}

// --- the two energies ------------------------------------------------------------------------------------------

void SummerMenu::drawMinigameHearts() {
  // Reads minigameResponse on every call, so code that changes the energy stores it there first
  // and then calls this.
  bossevent::drawHearts(part("minigameCoverMC"), "heart_", HEARTS,
                        recordWhole(platform::at(minigameResponse, "energy")));
}

// The cover open at the question decides which energy is refilled.
void SummerMenu::refillQuestion() { (m_minigameOpen ? minigameRefill() : energyPage()).ask(); }

// --- training and the story ------------------------------------------------------------------------------------

void SummerMenu::openTraining() {
  // The pages are hidden before trainingMC is shown, as it is one of those listed in PANELS.
  hidePages();
  part("trainingMC")->setVisible(true);
  wire("trainingMC.btn_close", [this] { closePage("trainingMC"); });
  const std::vector<Skill>& offers = m_training->offers();
  // Every tier at or below the highest one owned has no buy button.
  const int highestOwned = m_training->highestOwned(TRAINING_ROWS);
  for (int row = 0; row < TRAINING_ROWS; ++row) {
    const std::string base = "trainingMC.skill_" + std::to_string(row);
    auto rowArt = part<DisplayObjectContainer>(base + ".iconMC")->parent();
    // The loop runs over the rows of the art, not over the offers. With two offers, row 2 is
    // hidden and skipped, so offers[2] is never read.
    const bool shown = static_cast<size_t>(row) < offers.size();
    if (rowArt) rowArt->setVisible(shown);
    if (!shown) continue;
    const Skill& s = offers[static_cast<size_t>(row)];
    part<TextField>(base + ".txt_skill")->setText(s.name);
    // The tick asks for this very skill, while the buy button depends on the highest owned tier. A
    // lower tier that a later one replaced can thus have neither tick nor button.
    part(base + ".tick")->setVisible(Character::hasSkill(s.id) > 0);
    drawSlot(base + ".iconMC", s.id, "", false);
    // With highestOwned at 1, rows 0 and 1 pass false and row 2 passes true.
    m_training->drawRow(base, row, row > highestOwned);
  }
}

// --- the lantern minigame --------------------------------------------------------------------------------------

void SummerMenu::openMinigame() {
  // The cover opens only from the callback, so its hearts are drawn after the fetch and
  // m_minigameOpen stays as it was until then.
  fetchMinigame(*this, [this] { openCover(); });
}

// Runs after a fetch and again when the game hands the menu back, so it sets everything anew: the
// flag, the closed tutorial, the buttons, the tokens, the hearts and the prizes.
void SummerMenu::openCover() {
  m_minigameOpen = true;
  part("minigameCoverMC")->setVisible(true);
  part("minigameCoverMC.tutorialMC")->setVisible(false);
  wire("minigameCoverMC.btn_close", [this] { closeCover(); });
  wire("minigameCoverMC.tutorialMC.btn_close", [this] { part("minigameCoverMC.tutorialMC")->setVisible(false); });
  wire("minigameCoverMC.heartBtn", [this] { refillQuestion(); });
  wire("minigameCoverMC.btn_start", [this] { startMinigame(); });
  wire("minigameCoverMC.btn_tutorial", [this] { part("minigameCoverMC.tutorialMC")->setVisible(true); });
  wire("minigameCoverMC.getMoreBtn", [this] { shell().loadPanel("Panels.Recharge"); });
  writeTokens();
  drawMinigameHearts();
  for (int k = 0; k < PRIZES; ++k) {
    const std::string slot = "minigameCoverMC.iconMc_" + std::to_string(k);
    // Hidden first, so that a slot without a prize stays empty: three prizes leave iconMc_3
    // hidden. Prizes beyond the fourth are not drawn.
    part(slot)->setVisible(false);
    if (static_cast<size_t>(k) < m_prizes.size()) drawSlot(slot, m_prizes[static_cast<size_t>(k)], "", true);
  }
}

void SummerMenu::closeCover() {
  part("minigameCoverMC")->setVisible(false);
  m_minigameOpen = false;
}

// Nothing is taken off the energy here; the hearts change only once the reply brings the new
// figure.
void SummerMenu::startMinigame() {
  call(
      std::string(SERVICE) + ".startMinigame", Value::array(), [this](const Reply& reply) { onMinigameStart(reply); },
      bossevent::toldShort(shell()));
}

// An energy that cannot be read as a count ends the start with a message. The new figure is stored
// before playMinigame(), and only when the reply carries a battle code; without one the old figure
// stays. If the game does not start, the menu remains visible.
void SummerMenu::onMinigameStart(const Reply& reply) {
  const auto energy = reply.read([](Figures& f) { return f.get("energy", range::count); });
  if (!energy) return shell().showMessage(energy.refusal());
  const std::string code = reply.text("battle_code");
  // The game reads its energy from the menu as it starts.
  if (!code.empty()) minigameResponse["energy"] = *energy;
  // The menu passes itself as the host, through which the game returns to showThisPanel(). The
  // inner function captures the shell only, so making art does not depend on the menu.
  const bool started = playMinigame(code, *this, [](main& m, const std::shared_ptr<MinigameHost>& host) {
    return std::make_shared<CatchingLantern>(m, host, m.makeArt(CatchingLantern::NAME),
                                             [&m](std::string_view name) { return m.makeArt(name); });
  });
  if (!started) return;
  drawMinigameHearts();
  hideThisPanel();
}

// Leaves at once if the screen has been destroyed, since everything after that touches its parts.
// Otherwise it undoes hideThisPanel() and draws the cover again, with the energy last stored in
// minigameResponse.
void SummerMenu::showThisPanel() {
  if (destroyed()) return;
  // The game has shown the village and the HUD again as it closed; the menu, still open, hides them once more.
  shell().handleVillageHUDVisibility(false);
  show(childAt(""), true);
  drawMinigameHearts();
  openCover();
}

void SummerMenu::hideThisPanel() { show(childAt(""), false); }

// --- closing ---------------------------------------------------------------------------------------------------

void SummerMenu::closing() { minigameResponse = Value::object(); }

}  // namespace dw
