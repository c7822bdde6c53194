#include "events/EasterMenu.h"

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "amf/Reply.h"
#include "events/BossEvent.h"
#include "events/EventMenu.h"
#include "events/PanelParts.h"
#include "platform/display/Event.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/Confirmation.h"
#include "shell/EscapeKeyManager.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;
using platform::display::TextField;

DW_REGISTER_FEATURE(EasterMenu::NAME, EasterMenu);

namespace {

// clang-format off
#define DW_HEART(N) DW_BUTTON("battleMC.heart_" #N)
#define DW_BOSS(N) { "panelMC.battleMC.boss_" #N, Screen::Holder, Screen::REQUIRED },                 \
  DW_TEXT("battleMC.boss_" #N ".txt_name"), { "panelMC.battleMC.boss_" #N ".enemyMC", Screen::Clip, Screen::REQUIRED }, \
  DW_BUTTON("battleMC.boss_" #N ".selected")
#define DW_TIER(N) DW_TEXT("milestoneMC.reward_" #N ".txt_requiredBattle"), \
  DW_BUTTON("milestoneMC.reward_" #N ".btn_claim"), DW_PRIZE("milestoneMC.reward_" #N ".iconMc")
#define DW_LIST_ROW(N)                                                                      \
  DW_PRIZE("rewardListMC.item_" #N ".iconMC_0"), DW_PRIZE("rewardListMC.item_" #N ".iconMC_1"), \
  DW_PRIZE("rewardListMC.item_" #N ".iconMC_2"), DW_PRIZE("rewardListMC.item_" #N ".iconMC_3")
constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.menuMC", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("menuMC.btn_close"), DW_BUTTON("menuMC.btn_rewardList"), DW_BUTTON("menuMC.btn_battle"),
  DW_BUTTON("menuMC.btn_gacha"), DW_BUTTON("menuMC.btn_milestone"), DW_BUTTON("menuMC.btn_story"),
  DW_BUTTON("menuMC.btn_package"),
  { "panelMC.menuMC.eggs", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("menuMC.eggs.egg_0"), DW_BUTTON("menuMC.eggs.egg_1"), DW_BUTTON("menuMC.eggs.egg_2"),
  DW_BUTTON("menuMC.eggs.egg_3"),
  { "panelMC.battleMC", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("battleMC.btn_close"), DW_BUTTON("battleMC.btn_start"), DW_BUTTON("battleMC.getMoreBtn"),
  DW_BUTTON("battleMC.heartBtn"), DW_BUTTON("battleMC.btn_recruit"), DW_TEXT("battleMC.tokenTxt"),
  DW_HEART(0), DW_HEART(1), DW_HEART(2), DW_HEART(3), DW_HEART(4),
  DW_HEART(5), DW_HEART(6), DW_HEART(7), DW_HEART(8), DW_HEART(9),
  DW_BOSS(0), DW_BOSS(1), DW_BOSS(2), DW_BOSS(3), DW_BOSS(4),
  DW_TEXT("battleMC.txt_name"), DW_TEXT("battleMC.goldMc.txt"), DW_TEXT("battleMC.xpMc.txt"),
  DW_PRIZE("battleMC.iconMc_0"), DW_PRIZE("battleMC.iconMc_1"), DW_PRIZE("battleMC.iconMc_2"),
  DW_PRIZE("battleMC.iconMc_3"), DW_PRIZE("battleMC.iconMc_4"),
  { "panelMC.milestoneMC", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("milestoneMC.btn_close"), DW_TEXT("milestoneMC.txt_draws"),
  DW_TIER(0), DW_TIER(1), DW_TIER(2), DW_TIER(3), DW_TIER(4), DW_TIER(5), DW_TIER(6), DW_TIER(7),
  { "panelMC.rewardListMC", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("rewardListMC.btn_close"), DW_BUTTON("rewardListMC.btn_mm"),
  DW_LIST_ROW(0), DW_LIST_ROW(1), DW_LIST_ROW(2), DW_LIST_ROW(3), DW_LIST_ROW(4),
  { "panelMC.packageMC", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("packageMC.btn_close"),
  DW_PRIZE("packageMC.iconMC_0"), DW_PRIZE("packageMC.iconMC_1"), DW_PRIZE("packageMC.iconMC_2"),
  DW_PRIZE("packageMC.iconMC_3"), DW_PRIZE("packageMC.iconMC_4"), DW_PRIZE("packageMC.iconMC_5"),
  { "panelMC.packageMC.char_mc0", Screen::Holder, Screen::REQUIRED },
  { "panelMC.packageMC.char_mc1", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("packageMC.priceMC.btn_buy_0"), DW_BUTTON("packageMC.priceMC.btn_buy_1"),
  DW_BUTTON("packageMC.priceMC.btn_emblem"), DW_BUTTON("packageMC.priceMC.tick"),
  DW_TEXT("packageMC.priceMC.price_0"), DW_TEXT("packageMC.priceMC.price_1"),
  { "panelMC.storyMC", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("storyMC.btn_close"), DW_TEXT("storyMC.txt_story"),
  { "panelMC.previewMC", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("previewMC.btn_close"), DW_BUTTON("previewMC.btn_replay"),
  { "panelMC.previewMC.skillMc", Screen::Holder, Screen::REQUIRED },
  { "panelMC.previewItemMC", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("previewItemMC.btn_close"),
  { "panelMC.previewItemMC.char_mc", Screen::Holder, Screen::REQUIRED },
};
#undef DW_HEART
#undef DW_BOSS
#undef DW_TIER
#undef DW_LIST_ROW
// clang-format on
DW_REGISTER_PARTS(EasterMenu::NAME, PARTS);

constexpr std::string_view EASTER_PANELS[] = { "battleMC", "milestoneMC", "rewardListMC", "packageMC",
                                               "storyMC",  "previewMC",   "previewItemMC" };

Screen::Art easterArtOf(const std::shared_ptr<DisplayObject>& movie) {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(movie);
}
constexpr PackageEventMenu::Names EASTER_NAMES = { EasterMenu::SERVICE, EasterMenu::RECORD, EasterMenu::THEME,
                                                   "getMilestones",     "claimMilestone",   "getPackageData",
                                                   "buyPackage",        "Total Battles: " };

}  // namespace

EasterMenu::EasterMenu(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : PackageEventMenu(shell, NAME, easterArtOf(movie), PARTS, EASTER_NAMES, SKILL_SCALE) {
  m_escape = std::make_unique<EscapeKeyManager>(part("panelMC"));
  // The close and the screen's Escape entry are there from the start: a refused opening still leaves the way back.
  wire(path("menuMC.btn_close"), [this] { destroy(); });
  m_escape->addListener(part("panelMC"), [this] { destroy(); });
  hidePanels();
  overlay(true);
  shell.amf_manager->service(std::string(SERVICE) + ".getData",
                             Value::array({ Character::char_id, Character::sessionkey }),
                             guard([this](const Value& reply) { onOpening(reply); }));
}

EasterMenu::~EasterMenu() = default;

bool EasterMenu::eggsMatch(const std::vector<int>& eggs) { return eggs == std::vector<int> { 1, 2, 3, 4 }; }

// --- opening, sub-panels and Escape ----------------------------------------------------------------------------

void EasterMenu::onOpening(const Value& raw) {
  overlay(false);
  if (!readOpening(raw)) return;
  if (m_bosses.size() < BOSSES)
    return shell().showMessage("The event's bosses and milestones could not be read. Nothing was changed.");
  drawHearts();
  hidePanels();
  part(path("menuMC"))->setVisible(true);
  wire(path("menuMC.btn_rewardList"), [this] { openRewardList(); });
  wire(path("menuMC.btn_battle"), [this] { openBattle(); });
  wire(path("menuMC.btn_gacha"), [this] { openOver(std::string(GACHA)); });
  wire(path("menuMC.btn_milestone"), [this] { openMilestones(); });
  wire(path("menuMC.btn_story"), [this] { openStory(); });
  wire(path("menuMC.btn_package"), [this] { openPackage(); });
  wire(path("battleMC.heartBtn"), [this] { confirmRefill(); });
  wire(path("battleMC.btn_recruit"), [this] { openOver("Social"); });
  // The entries in this order: the newest visible one closes first.
  m_escape->addListener(part(path("battleMC")), [this] { closeBattle(); });
  m_escape->addListener(part(path("milestoneMC")), [this] { closeMilestones(); });
  m_escape->addListener(part(path("rewardListMC")), [this] { closeRewardList(); });
  m_escape->addListener(part(path("packageMC")), [this] { closePackage(); });
  m_escape->addListener(part(path("storyMC")), [this] { closeStory(); });
  m_escape->addListener(part(path("previewItemMC")), [this] { closeItemPreview(); });
  m_escape->addListener(part(path("previewMC")), [this] { closeSkillPreview(); });
  for (int egg = 0; egg < EGGS; ++egg)
    wire(path("menuMC.eggs.egg_" + std::to_string(egg)), [this, egg] { clickEgg(egg); });
}

void EasterMenu::hidePanels() {
  for (std::string_view name : EASTER_PANELS) part(path(name))->setVisible(false);
}

// An external screen over the menu, which stays open beneath it; one this client has not says so.
void EasterMenu::openOver(const std::string& name) {
  if (!FeatureRegistry::instance().has(featureClassName(name))) return shell().showMessage(EventMenu::NOT_AVAILABLE);
  m_keep = std::static_pointer_cast<EasterMenu>(shared_from_this());
  shell().loadExternalSwfPanel(name, name);
}

// A confirmation over the screen with an Escape entry of its own; closing it by its button, by Escape or by its
// confirm removes that entry and forgets it.
void EasterMenu::confirm(const std::string& text, std::function<void()> onConfirm) {
  closeConfirmation();
  shell().showConfirmation(text, guard([this, onConfirm] {
                             closeConfirmation();
                             onConfirm();
                           }),
                           guard([this] { closeConfirmation(); }));
  auto popup = std::dynamic_pointer_cast<Confirmation>(shell().confirmation);
  if (!popup) return;
  m_confirmation = popup;
  std::weak_ptr<Confirmation> weak = popup;
  m_escape->addListener(popup, [weak] {
    auto c = weak.lock();
    if (!c || !c->btn_close()) return;
    platform::display::MouseEvent click { std::string(platform::display::MouseEvent::CLICK) };
    c->btn_close()->dispatchEvent(click);
  });
}

void EasterMenu::closeConfirmation() {
  if (!m_confirmation) return;
  if (m_escape) m_escape->removeListener(m_confirmation.get());
  m_confirmation.reset();
}

// --- the bosses ------------------------------------------------------------------------------------------------

void EasterMenu::openBattle() {
  openPanel("battleMC");
  part(path("menuMC"))->setVisible(false);
  part<TextField>(path("battleMC.tokenTxt"))->setText(std::to_string(Character::account_tokens.get()));
  wire(path("battleMC.btn_close"), [this] { closeBattle(); });
  wire(path("battleMC.btn_start"), [this] { startBattle(m_selected); });
  wire(path("battleMC.getMoreBtn"), [this] { shell().loadPanel("Panels.Recharge"); });
  m_selected = 0;
  drawBoss();
  for (int n = 0; n < BOSSES; ++n) {
    const std::string button = "battleMC.boss_" + std::to_string(n);
    part<TextField>(path(button + ".txt_name"))->setText(m_bosses[static_cast<size_t>(n)].name);
    part<MovieClip>(path(button + ".enemyMC"))->gotoAndStop(n + 1);
    wire(path(button), [this, n] { selectBoss(n); });
  }
}

void EasterMenu::selectBoss(int index) {
  // The chosen boss is drawn again, also when it already was the selected one.
  m_selected = index;
  drawBoss();
}

void EasterMenu::drawBoss() {
  const Boss& boss = m_bosses[static_cast<size_t>(m_selected)];
  part<TextField>(path("battleMC.txt_name"))->setText(boss.name);
  part<TextField>(path("battleMC.goldMc.txt"))->setText(std::to_string(boss.gold));
  part<TextField>(path("battleMC.xpMc.txt"))->setText(std::to_string(boss.xp));
  for (int i = 0; i < BOSS_ICONS; ++i) {
    const std::string slot = path("battleMC.iconMc_" + std::to_string(i));
    bossevent::emptyPrize(part(slot));
    part(slot)->setVisible(false);
    if (static_cast<size_t>(i) < boss.rewards.size()) drawSlot(slot, boss.rewards[static_cast<size_t>(i)], "", false);
    part<TextField>(slot + ".amountTxt")->setText("");
    part<TextField>(slot + ".ownedTxt")->setText("");
  }
  // Exactly one marker shows: the selected boss's.
  for (int n = 0; n < BOSSES; ++n)
    part(path("battleMC.boss_" + std::to_string(n) + ".selected"))->setVisible(n == m_selected);
}

void EasterMenu::closeBattle() {
  for (int n = 0; n < BOSS_ICONS; ++n) bossevent::emptyPrize(part(path("battleMC.iconMc_" + std::to_string(n))));
  closePanel("battleMC");
}

// --- the hidden egg sequence -----------------------------------------------------------------------------------

void EasterMenu::clickEgg(int egg) {
  if (m_eggs.size() < EGGS) m_eggs.push_back(egg + 1);
  // The list is never emptied while the screen lives: once it matches, each further click claims again.
  if (eggsMatch(m_eggs)) claimEggs();
}

void EasterMenu::claimEggs() {
  overlay(true);
  Value sequence = Value::array();
  for (int n : m_eggs) sequence.push_back(n);
  shell().amf_manager->service(std::string(SERVICE) + ".claimEggReward",
                               Value::array({ Character::char_id, Character::sessionkey, sequence }),
                               guard([this](const Value& raw) {
                                 overlay(false);
                                 const Reply reply(raw);
                                 if (!reply.ok()) return shell().showMessage(bossevent::refusalText(reply));
                                 const auto rewards = bossevent::rewardIds(reply, "rewards");
                                 if (!rewards) return shell().showMessage(rewards.refusal());
                                 Character::addRewards(*rewards);
                                 refreshHud();
                                 shell().giveReward(1, *rewards, THEME);
                               }));
}

// --- closing ---------------------------------------------------------------------------------------------------

void EasterMenu::teardown() {
  auto keepAlive = shared_from_this();
  m_keep.reset();
  closeConfirmation();
  if (m_escape) std::exchange(m_escape, nullptr)->destroy();
  releaseAll();
  m_eggs.clear();
}

}  // namespace dw
