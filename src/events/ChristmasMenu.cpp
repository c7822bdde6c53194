/*
 * Fills in the winter event's own parts on top of the shared boss menu. The constructor builds the
 * picker, the milestone track and the reward list from the game data record, keeps the gift and
 * minigame prize ids, and calls open() last; opened() then wires the hub buttons. The minigame
 * runs as a chain: openMinigame() fetches its state, drawCover() wires the start button, and the
 * start's reply builds the game and hides this menu until showThisPanel() brings it back. The
 * cover's hearts are drawn from minigameResponse, which closing() resets to an empty object.
 */
#include "events/ChristmasMenu.h"

#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "components/SkillPreviewPane.h"
#include "events/BossEvent.h"
#include "events/PanelParts.h"
#include "events/PetFrenzy.h"
#include "shell/main.h"

namespace dw {

namespace {

using eventparts::NONE;
using eventparts::PRIZE;

// Used twice, for the parts table and for the picker built in the constructor, so the parts asked
// of the art and the picker that uses them come from the same settings.
bossevent::BossPicker::Row pickerRow() {
  return bossevent::BossEventMenu::cardPicker<ChristmasMenu>(
      { .named = true, .plainFlag = &Character::is_christmas_event });
}

// Every icon is a prize slot.
const PartsTable PARTS =
    eventparts::hub(
        { { "btn_newYear" }, { "btn_minigame" }, { "btn_leaderboard" }, { "btn_gacha" }, { "btn_materialmarket" } })
        .add({ { "bossDetailMc", Screen::Holder } })
        .add(bossevent::BossPicker::parts(pickerRow()), "bossDetailMc")
        .add(bossevent::EnergyPage::parts(ChristmasMenu::BATTLE_HEARTS), "bossDetailMc.content")
        .add({ { "milestoneMC", Screen::Holder } })
        .add(bossevent::MilestoneTrack::parts(ChristmasMenu::MILESTONES, "lock"), "milestoneMC")
        .add({ { "newYearMC", Screen::Holder }, { "newYearMC.btn_close" }, { "newYearMC.btn_claim" } })
        .rows("newYearMC.iconMc_", ChristmasMenu::NEW_YEAR_ICONS, PRIZE)
        .add({ { "minigameCoverMC", Screen::Holder } })
        .add({ { "btn_close" }, { "btn_start" }, { "getMoreBtn" } }, "minigameCoverMC")
        .add(bossevent::EnergyPage::parts(ChristmasMenu::MINIGAME_HEARTS), "minigameCoverMC")
        .rows("minigameCoverMC.iconMc_", 2, PRIZE)
        .add(eventparts::rewardList(bossevent::LIST_ROWS, bossevent::LIST_SLOTS))
        .add(eventparts::SKILL_PREVIEW);
DW_REGISTER_BOSS_EVENT_MENU(ChristmasMenu, PARTS);

constexpr std::string_view OVERLAYS[] = { "milestoneMC", "rewardListMC", "bossDetailMc",   "bossDetailMc.content",
                                          "previewMC",   "newYearMC",    "minigameCoverMC" };
constexpr std::string_view TOKENS[] = { "bossDetailMc.content.tokenTxt", "minigameCoverMC.tokenTxt" };

using bossevent::recordTexts;
using bossevent::recordWhole;
// The milestone theme goes to the track; the New Year one to the reward popup of the gift.
constexpr std::string_view THEME_MILESTONE = "winter", THEME_NEW_YEAR = "christmas";

// Matches the text anywhere in the id, not only at its start: "skill_12" passes, "skill12" does
// not.
bool isSkill(std::string_view id) { return id.find("skill_") != std::string_view::npos; }

}  // namespace

namespace {

// The energy of the battles; the minigame's is its cover's.
const auto ROW =
    bossevent::BossEventMenu::memberRow<ChristmasMenu>({ .pages = OVERLAYS,
                                                         .hearts = "bossDetailMc.content",
                                                         .heartCount = ChristmasMenu::BATTLE_HEARTS,
                                                         .tokens = TOKENS,
                                                         .escape = bossevent::BossEventMenu::Row::Escape::None,
                                                         .skillPreview = "previewMC" });

}  // namespace

ChristmasMenu::ChristmasMenu(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : BossEventMenu(shell, movie, ROW, PARTS) {
  // readable() and opened() dereference the picker and the track, and the hub's list button the
  // reward list, all without a null check, so they are built before open() is called at the end.
  m_picker = cardsOnRecord(pickerRow());
  m_track = trackOnRecord({ .service = std::string(SERVICE), .theme = std::string(THEME_MILESTONE), .lock = "lock" });
  // Sends the minigame's refill to the same refilled() that the base class overrides, so hearts
  // are redrawn in one place.
  addMinigameEnergy(*this, [this] { refilled(); });
  // The list hides the hub meanwhile; only skills are previewed.
  using bossevent::RewardList;
  m_rewardList = std::make_unique<RewardList>(
      *this, RewardList::Row {
                 .record = std::string(RECORD),
                 .market = true,
                 .closed = [this] { closePage(RewardList::PAGE); },
                 .show = [this] { openPage(RewardList::PAGE); },
                 .draw = [this](const std::string& slot, const std::string& id) { drawSlot(slot, id, "", true); } });
  // Ids go through gendered() once, here, so the icons drawn and the ownership test in
  // openNewYear() work on the same ids.
  for (const std::string& id : recordTexts(platform::at(record(), "new_year")))
    m_newYear.push_back(bossevent::gendered(id));
  for (const std::string& id : recordTexts(platform::at(record(), "minigame")))
    m_minigameIds.push_back(bossevent::gendered(id));
  open();
}

ChristmasMenu::~ChristmasMenu() = default;

// --- the state and the hub -------------------------------------------------------------------------------------

bool ChristmasMenu::readable(const Reply&) const { return holds(*m_picker, BOSSES, *m_track, MILESTONES); }

void ChristmasMenu::opened(const Reply&) {
  wireCardHub(*m_picker, *m_track, [this] { m_rewardList->open(); });
  wire("menuMC.btn_newYear", [this] { openNewYear(); });
  wire("menuMC.btn_minigame", [this] { openMinigame(); });
  wire("menuMC.btn_leaderboard", [this] { openOver("Leaderboard"); });
  wire("menuMC.btn_gacha", [this] { openOver("ChristmasGacha"); });
  wire("bossDetailMc.content.heartBtn", [this] { energyPage().ask(); });
}

// --- the two energies ------------------------------------------------------------------------------------------

void ChristmasMenu::drawMinigameHearts() {
  // Reads the energy from the stored response on every call and keeps no copy, so whoever changes
  // minigameResponse has to call this again.
  bossevent::drawHearts(part("minigameCoverMC"), "heart_", MINIGAME_HEARTS,
                        recordWhole(platform::at(minigameResponse, "energy")));
}

void ChristmasMenu::refilled() {
  // A refill can come before the cover was ever opened; without the flag, hearts would then be
  // drawn from a state not yet fetched. Once set, the flag stays set for the life of the menu.
  if (m_minigameFetched) drawMinigameHearts();
}

// --- the New Year gift -----------------------------------------------------------------------------------------

void ChristmasMenu::openNewYear() {
  // Also called after a successful claim, so everything below must bear being wired and drawn
  // again.
  openPage("newYearMC");
  wire("newYearMC.btn_close", [this] { closePage("newYearMC"); });
  wire("newYearMC.btn_claim", [this] { claimNewYear(); });
  bool anyOwned = false;
  for (int i = 0; i < NEW_YEAR_ICONS; ++i) {
    const std::string slot = "newYearMC.iconMc_" + std::to_string(i);
    // With two gift ids and three slots, slots 0 and 1 are drawn and slot 2 is hidden.
    if (static_cast<size_t>(i) >= m_newYear.size()) {
      part(slot)->setVisible(false);
      continue;
    }
    drawSlot(slot, m_newYear[static_cast<size_t>(i)], "", true);
  }
  // Goes over all gift ids, even those beyond the drawn slots. Owning a single one is enough to
  // hide the claim button.
  for (const std::string& id : m_newYear) anyOwned = anyOwned || bossevent::owned(id);
  part("newYearMC.btn_claim")->setVisible(!anyOwned);
}

void ChristmasMenu::claimNewYear() {
  // The gift's refusal is told in the notice popup.
  call(std::string(NEW_YEAR_CLAIM), Value::array(),
       [this](const Reply& reply) {
         const auto rewards = bossevent::rewardIds(reply, "rewards");
         if (!rewards) return shell().getNotice(rewards.refusal());
         // An empty string means the rewards were added. Otherwise the text is shown as a notice
         // and the page stays as it was, with no reward popup.
         if (const std::string refused = Character::addRewards(*rewards); !refused.empty())
           return shell().getNotice(refused);
         shell().giveReward(1, *rewards, THEME_NEW_YEAR);
         // Repeats the ownership test now that the rewards are added, which hides the claim button
         // if a gift id is owned.
         openNewYear();
       },
       { .refused = [this](const Reply& reply) { shell().getNotice(bossevent::refusalText(reply)); }, .single = true });
}

// --- the slime minigame ----------------------------------------------------------------------------------------

void ChristmasMenu::openMinigame() {
  // The cover is drawn only from the callback, so its hearts have a fetched energy to read.
  fetchMinigame(*this, [this] {
    m_minigameFetched = true;
    drawCover();
  });
}

void ChristmasMenu::drawCover() {
  // The cover is shown through its visibility and this flag, not through openPage(); the close
  // button must change both together, or coverOpen() would disagree with the screen.
  m_coverOpen = true;
  part("minigameCoverMC")->setVisible(true);
  wire("minigameCoverMC.btn_close", [this] {
    m_coverOpen = false;
    part("minigameCoverMC")->setVisible(false);
  });
  // Asks for the minigame's refill; the heart button in the boss detail goes to energyPage()
  // instead.
  wire("minigameCoverMC.heartBtn", [this] { minigameRefill().ask(); });
  wire("minigameCoverMC.btn_start", [this] { startMinigame(); });
  wire("minigameCoverMC.getMoreBtn", [this] { shell().loadPanel("Panels.Recharge"); });
  writeTokens();
  drawMinigameHearts();
  // The two slots match the two icon rows declared in PARTS. With one prize id, slot 0 is drawn
  // and slot 1 hidden; ids after the second are not shown.
  for (int k = 0; k < 2; ++k) {
    const std::string slot = "minigameCoverMC.iconMc_" + std::to_string(k);
    if (static_cast<size_t>(k) < m_minigameIds.size())
      drawSlot(slot, m_minigameIds[static_cast<size_t>(k)], "", true);
    else
      part(slot)->setVisible(false);
  }
}

void ChristmasMenu::startMinigame() {
  call(
      std::string(SERVICE) + ".startMinigame", Value::array(), [this](const Reply& reply) { onMinigameStart(reply); },
      bossevent::toldShort(shell()));
}

void ChristmasMenu::onMinigameStart(const Reply& reply) {
  // The game gets its own art and a maker for further classes. The maker holds the shell by
  // reference, so the shell must outlive the game.
  const bool started = playMinigame(reply.text("code"), *this, [](main& m, const std::shared_ptr<MinigameHost>& host) {
    return std::make_shared<PetFrenzy>(m, host, m.makeArt(PetFrenzy::NAME),
                                       [&m](std::string_view name) { return m.makeArt(name); });
  });
  // The menu is hidden only if the game was really started; otherwise the cover stays in view.
  if (started) hideThisPanel();
}

void ChristmasMenu::showThisPanel() {
  // The game may hand the screen back after this menu was destroyed; its art must not be touched
  // then.
  if (destroyed()) return;
  art()->setVisible(true);
  drawMinigameHearts();
}

// Changes visibility only. The cover, the flags and the stored response stay in place, which is
// what lets showThisPanel() resume without fetching again.
void ChristmasMenu::hideThisPanel() { art()->setVisible(false); }

// --- the skill preview -----------------------------------------------------------------------------------------

void ChristmasMenu::previewSkill(const std::string& id) {
  // Ids that are no skill, and a menu without a preview pane, are ignored before the overlay is
  // shown, so no empty overlay appears.
  if (!isSkill(id) || !skillPreview()) return;
  part("previewMC")->setVisible(true);
  skillPreview()->play(id);
}

// --- closing ---------------------------------------------------------------------------------------------------

void ChristmasMenu::closing() { minigameResponse = Value::object(); }

}  // namespace dw
