/*
 * Runs the Easter hub on top of PackageEventMenu: its own code covers the bosses, the egg sequence
 * and the Escape handling of confirmations. The constructor hands the base the parts, pages and
 * call names and then calls open(); readable() decides whether the game-data record will do, and
 * opened() wires the buttons, eggs and Escape entries. The battle panel works on m_bosses and
 * m_selected: each choice goes through selectBoss() to drawBoss(). The egg clicks gather in m_eggs
 * until the sequence matches and claimEggs() sends it.
 */
#include "events/EasterMenu.h"

#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "events/BossEvent.h"
#include "events/PanelParts.h"
#include "platform/display/Event.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/Confirmation.h"
#include "shell/EscapeKeyManager.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE(EasterMenu::NAME, EasterMenu);

namespace {

using eventparts::NONE;

constexpr Screen::Part BOSS[] = { { "txt_name", Screen::Text }, { "enemyMC", Screen::Clip }, { "selected" } };
// The row prefixes and counts must agree with the paths built later in this file: egg_0 to egg_3
// in opened(), boss_0 to boss_4 in openBattle() and drawBoss(). Each boss row also carries the
// three parts of BOSS.
const PartsTable PARTS = PackageEventMenu::pages(EasterMenu::BOSS_ICONS)
                             .add({ { "menuMC.btn_gacha" }, { "menuMC.eggs", Screen::Holder } })
                             .rows("menuMC.eggs.egg_", EasterMenu::EGGS, NONE, Screen::Object)
                             .add({ { "battleMC.btn_recruit" } })
                             .rows("battleMC.boss_", EasterMenu::BOSSES, BOSS);
DW_REGISTER_PARTS_UNDER(EasterMenu::NAME, "panelMC", PARTS);

constexpr std::string_view EASTER_PANELS[] = { "battleMC", "milestoneMC", "rewardListMC", "packageMC",
                                               "storyMC",  "previewMC",   "previewItemMC" };

// These entries are positional, so two call names swapped here would still compile and send the
// wrong call.
constexpr PackageEventMenu::Names EASTER_NAMES = { EasterMenu::SERVICE, EasterMenu::RECORD, EasterMenu::THEME,
                                                   "getMilestones",     "claimMilestone",   "getPackageData",
                                                   "buyPackage",        "Total Battles: " };

}  // namespace

EasterMenu::EasterMenu(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : PackageEventMenu(shell, movie, packageRow<EasterMenu>(EASTER_PANELS, "getData", Row::Escape::FromStart), PARTS,
                       EASTER_NAMES, SKILL_SCALE) {
  // Called in this body because a virtual call made from a base constructor would not reach the
  // overrides of readable(), opened() and confirm() given here.
  open();
}

EasterMenu::~EasterMenu() = default;

size_t EasterMenu::escapeEntries() { return escapeKeys().listenerCount(); }

bool EasterMenu::eggsMatch(const std::vector<int>& eggs) { return eggs == std::vector<int> { 1, 2, 3, 4 }; }

// --- opening, sub-panels and Escape ----------------------------------------------------------------------------

bool EasterMenu::readable(const Reply&) const { return holdsRecord(BOSSES); }

void EasterMenu::opened(const Reply& reply) {
  readPackage(reply);
  wireHub([this] { openBattle(); });
  wire("menuMC.btn_gacha", [this] { openOver(GACHA); });
  wire("battleMC.btn_recruit", [this] { openOver("Social"); });
  // The entries in this order: the newest visible one closes first.
  onEscape("battleMC", [this] { closeBattle(); });
  onEscape("milestoneMC", [this] { closeMilestones(); });
  onEscape("rewardListMC", [this] { closeRewardList(); });
  onEscape("packageMC", [this] { closePackage(); });
  onEscape("storyMC", [this] { closeStory(); });
  onEscape("previewItemMC", [this] { closeItemPreview(); });
  onEscape("previewMC", [this] { closeSkillPreview(); });
  // The index is captured by value and counts from 0, like the part names; clickEgg() turns it
  // into the 1-based number that the sequence uses.
  for (int egg = 0; egg < EGGS; ++egg) wire("menuMC.eggs.egg_" + std::to_string(egg), [this, egg] { clickEgg(egg); });
}

// A confirmation over the screen with an Escape entry of its own; closing it by its button, by Escape or by its
// confirm removes that entry and forgets it.
void EasterMenu::confirm(const std::string& text, std::function<void()> onConfirm) {
  // An earlier question is dropped first; otherwise m_confirmation would be overwritten and the
  // old Escape entry could no longer be removed through it.
  closeConfirmation();
  shell().showConfirmation(text, guard([this, onConfirm] {
                             // The entry goes before onConfirm runs, since that callback may open
                             // another confirmation; in the reverse order the newer question would
                             // lose its entry.
                             closeConfirmation();
                             onConfirm();
                           }),
                           guard([this] { closeConfirmation(); }));
  // The popup is picked up from the shell after showConfirmation; when there is no Confirmation
  // there, no Escape entry is made and m_confirmation stays empty.
  auto popup = std::dynamic_pointer_cast<Confirmation>(shell().confirmation);
  if (!popup) return;
  m_confirmation = popup;
  // The callback holds the popup weakly, so it adds no ownership of its own; once the popup is
  // gone, the callback does nothing.
  std::weak_ptr<Confirmation> weak = popup;
  escapeKeys().addListener(popup, [weak] {
    auto c = weak.lock();
    if (!c || !c->btn_close()) return;
    // Escape clicks the close button instead of closing directly, so both ways run the same
    // handler.
    platform::display::MouseEvent click { std::string(platform::display::MouseEvent::CLICK) };
    c->btn_close()->dispatchEvent(click);
  });
}

void EasterMenu::closeConfirmation() {
  if (!m_confirmation) return;
  // The listener is removed by the popup's raw pointer, so this has to come before the reset. A
  // further call finds m_confirmation empty and returns.
  escapeKeys().removeListener(m_confirmation.get());
  m_confirmation.reset();
}

// --- the bosses ------------------------------------------------------------------------------------------------

void EasterMenu::openBattle() {
  // Opening does not set m_selected, so the panel starts on whichever boss it holds by then. The
  // loop reads m_bosses up to index BOSSES - 1 without a check and relies on readable() having
  // asked for that many.
  openBattlePage([this] { closeBattle(); });
  drawBoss();
  for (int n = 0; n < BOSSES; ++n) {
    const std::string button = "battleMC.boss_" + std::to_string(n);
    part<TextField>(button + ".txt_name")->setText(m_bosses[static_cast<size_t>(n)].name);
    // Frames count from 1, so boss 0 stands on frame 1 and boss 4 on frame 5.
    part<MovieClip>(button + ".enemyMC")->gotoAndStop(n + 1);
    wire(button, [this, n] { selectBoss(n); });
  }
}

void EasterMenu::selectBoss(int index) {
  // The chosen boss is drawn again, also when it already was the selected one.
  m_selected = index;
  drawBoss();
}

void EasterMenu::drawBoss() {
  const Boss& boss = m_bosses[static_cast<size_t>(m_selected)];
  part<TextField>("battleMC.txt_name")->setText(boss.name);
  drawBossDrops(boss, BOSS_ICONS);
  // Exactly one marker shows: the selected boss's.
  for (int n = 0; n < BOSSES; ++n)
    part("battleMC.boss_" + std::to_string(n) + ".selected")->setVisible(n == m_selected);
}

void EasterMenu::closeBattle() {
  // Empties the slots that drawBossDrops() filled, iconMc_0 to iconMc_4, before the panel goes.
  for (int n = 0; n < BOSS_ICONS; ++n) bossevent::emptyPrize(part("battleMC.iconMc_" + std::to_string(n)));
  closePanel("battleMC");
}

// --- the hidden egg sequence -----------------------------------------------------------------------------------

void EasterMenu::clickEgg(int egg) {
  // Only the first four clicks are kept. Clicking eggs 2, 1, 2, 3, 4 leaves the list at 2, 1, 2,
  // 3, which no later click can mend while the screen lives.
  if (m_eggs.size() < EGGS) m_eggs.push_back(egg + 1);
  // The list is never emptied while the screen lives: once it matches, each further click claims again.
  if (eggsMatch(m_eggs)) claimEggs();
}

void EasterMenu::claimEggs() {
  Value sequence = Value::array();
  // The sequence travels as a single argument that is itself a list, so the arguments are [[1, 2,
  // 3, 4]].
  for (int n : m_eggs) sequence.push_back(n);
  call(
      std::string(SERVICE) + ".claimEggReward", Value::array({ sequence }),
      [this](const Reply& reply) { bossevent::grantClaim(shell(), reply, "rewards", THEME); },
      bossevent::toldShort(shell()));
}

// --- closing ---------------------------------------------------------------------------------------------------

// The screen's Escape entries are gone by now, the question's with them.
void EasterMenu::closing() {
  m_confirmation.reset();
  releaseAll();
  m_eggs.clear();
}

}  // namespace dw
