#include "events/HanamiMenu.h"

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "Storage/GameData.h"
#include "amf/Reply.h"
#include "events/BossEvent.h"
#include "events/PanelParts.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;
using platform::display::TextField;

DW_REGISTER_FEATURE(HanamiMenu::NAME, HanamiMenu);

namespace {

// clang-format off
#define DW_HEART(N) DW_BUTTON("battleMC.heart_" #N)
#define DW_TIER(N) DW_TEXT("milestoneMC.reward_" #N ".txt_requiredBattle"), \
  DW_BUTTON("milestoneMC.reward_" #N ".btn_claim"), DW_PRIZE("milestoneMC.reward_" #N ".iconMc")
#define DW_LIST_ROW(N)                                                                      \
  DW_PRIZE("rewardListMC.item_" #N ".iconMC_0"), DW_PRIZE("rewardListMC.item_" #N ".iconMC_1"), \
  DW_PRIZE("rewardListMC.item_" #N ".iconMC_2"), DW_PRIZE("rewardListMC.item_" #N ".iconMC_3")
#define DW_SKILL(N) DW_TEXT("trainingMC.txt_skill_" #N), DW_TEXT("trainingMC.skill_" #N ".price_0"),     \
  DW_TEXT("trainingMC.skill_" #N ".price_1"), DW_BUTTON("trainingMC.skill_" #N ".btn_buy_0"),             \
  DW_BUTTON("trainingMC.skill_" #N ".btn_buy_1"), DW_BUTTON("trainingMC.skill_" #N ".btn_emblem"),        \
  DW_BUTTON("trainingMC.skill_" #N ".btn_preview"), DW_PRIZE("trainingMC.skill_" #N ".iconMC")
constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.menuMC", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("menuMC.btn_close"), DW_BUTTON("menuMC.btn_rewardList"), DW_BUTTON("menuMC.btn_battle"),
  DW_BUTTON("menuMC.btn_training"), DW_BUTTON("menuMC.btn_milestone"), DW_BUTTON("menuMC.btn_story"),
  DW_BUTTON("menuMC.btn_package"),
  { "panelMC.battleMC", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("battleMC.btn_close"), DW_BUTTON("battleMC.btn_start"), DW_BUTTON("battleMC.getMoreBtn"),
  DW_BUTTON("battleMC.heartBtn"), DW_TEXT("battleMC.tokenTxt"),
  DW_HEART(0), DW_HEART(1), DW_HEART(2), DW_HEART(3), DW_HEART(4),
  DW_HEART(5), DW_HEART(6), DW_HEART(7), DW_HEART(8), DW_HEART(9),
  { "panelMC.battleMC.boss_0", Screen::Clip, Screen::REQUIRED },
  { "panelMC.battleMC.boss_1", Screen::Clip, Screen::REQUIRED },
  { "panelMC.battleMC.boss_2", Screen::Clip, Screen::REQUIRED },
  DW_TEXT("battleMC.txt_name"), DW_TEXT("battleMC.txt_desc"), DW_TEXT("battleMC.goldMc.txt"), DW_TEXT("battleMC.xpMc.txt"),
  DW_PRIZE("battleMC.iconMc_0"), DW_PRIZE("battleMC.iconMc_1"), DW_PRIZE("battleMC.iconMc_2"),
  DW_PRIZE("battleMC.iconMc_3"), DW_PRIZE("battleMC.iconMc_4"),
  { "panelMC.milestoneMC", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("milestoneMC.btn_close"), DW_TEXT("milestoneMC.txt_draws"),
  DW_TIER(0), DW_TIER(1), DW_TIER(2), DW_TIER(3), DW_TIER(4), DW_TIER(5), DW_TIER(6), DW_TIER(7),
  { "panelMC.rewardListMC", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("rewardListMC.btn_close"), DW_BUTTON("rewardListMC.btn_mm"),
  DW_LIST_ROW(0), DW_LIST_ROW(1), DW_LIST_ROW(2), DW_LIST_ROW(3), DW_LIST_ROW(4),
  { "panelMC.trainingMC", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("trainingMC.btn_close"), DW_SKILL(0), DW_SKILL(1), DW_SKILL(2),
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
#undef DW_TIER
#undef DW_LIST_ROW
#undef DW_SKILL
// clang-format on
DW_REGISTER_PARTS(HanamiMenu::NAME, PARTS);

constexpr std::string_view HANAMI_PANELS[] = { "battleMC",  "milestoneMC", "rewardListMC", "trainingMC",
                                               "packageMC", "storyMC",     "previewMC",    "previewItemMC" };

Screen::Art hanamiArtOf(const std::shared_ptr<DisplayObject>& movie) {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(movie);
}
constexpr PackageEventMenu::Names HANAMI_NAMES = { HanamiMenu::SERVICE, HanamiMenu::RECORD,  HanamiMenu::THEME,
                                                   "getBonusRewards",   "claimBonusRewards", "getPackage",
                                                   "buyItem",           "Battles: " };

}  // namespace

HanamiMenu::HanamiMenu(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : PackageEventMenu(shell, NAME, hanamiArtOf(movie), PARTS, HANAMI_NAMES, SKILL_SCALE) {
  using bossevent::recordText;
  using bossevent::recordWhole;
  const Value& data = readRecord();
  if (const Value& rows = platform::at(data, "training"); rows.is_array())
    for (const Value& row : rows) {
      Skill s { recordText(row, "id"), recordText(row, "name") };
      const Value& price = platform::at(row, "price");
      for (size_t k = 0; k < 2; ++k) s.price[k] = price.is_array() && price.size() > k ? recordWhole(price[k]) : 0;
      m_skills.push_back(std::move(s));
    }
  // The close is there from the start: a refused opening still leaves the way back to the village.
  wire(path("menuMC.btn_close"), [this] { destroy(); });
  hidePanels();
  overlay(true);
  shell.amf_manager->service(std::string(SERVICE) + ".getBattleData",
                             Value::array({ Character::char_id, Character::sessionkey }),
                             guard([this](const Value& reply) { onOpening(reply); }));
}

HanamiMenu::~HanamiMenu() = default;

// --- opening and the sub-panels --------------------------------------------------------------------------------

void HanamiMenu::onOpening(const Value& raw) {
  overlay(false);
  if (!readOpening(raw)) return;
  if (m_bosses.size() < BOSSES)
    return shell().showMessage("The event's bosses and milestones could not be read. Nothing was changed.");
  m_locked = Reply(raw).text("ene_2122") == "locked";
  drawHearts();
  hidePanels();
  part(path("menuMC"))->setVisible(true);
  wire(path("menuMC.btn_rewardList"), [this] { openRewardList(); });
  wire(path("menuMC.btn_battle"), [this] { openBattle(); });
  wire(path("menuMC.btn_training"), [this] { openTraining(); });
  wire(path("menuMC.btn_milestone"), [this] { openMilestones(); });
  wire(path("menuMC.btn_story"), [this] { openStory(); });
  wire(path("menuMC.btn_package"), [this] { openPackage(); });
  wire(path("battleMC.heartBtn"), [this] { confirmRefill(); });
}

void HanamiMenu::hidePanels() {
  for (std::string_view name : HANAMI_PANELS) part(path(name))->setVisible(false);
}

// --- the bosses ------------------------------------------------------------------------------------------------

void HanamiMenu::openBattle() {
  openPanel("battleMC");
  part(path("menuMC"))->setVisible(false);
  part<TextField>(path("battleMC.tokenTxt"))->setText(std::to_string(Character::account_tokens.get()));
  wire(path("battleMC.btn_close"), [this] { closePanel("battleMC"); });
  wire(path("battleMC.btn_start"), [this] { startBattle(m_selected); });
  wire(path("battleMC.getMoreBtn"), [this] { shell().loadPanel("Panels.Recharge"); });
  m_selected = 0;
  drawBoss();
  for (int i = 0; i < BOSSES; ++i) wire(path("battleMC.boss_" + std::to_string(i)), [this, i] { selectBoss(i); });
  markBosses();
}

void HanamiMenu::markBosses() {
  for (int i = 0; i < BOSSES; ++i) {
    auto button = part<MovieClip>(path("battleMC.boss_" + std::to_string(i)));
    if (i == m_selected)
      button->gotoAndStop("selected");
    else
      button->gotoAndStop(i == 2 && m_locked ? "locked" : "idle");
  }
}

void HanamiMenu::selectBoss(int index) {
  if (index == m_selected) return;
  if (index == 2 && m_locked) return shell().showMessage(LOCKED_BOSS);
  m_selected = index;
  markBosses();
  drawBoss();
}

void HanamiMenu::drawBoss() {
  const Boss& boss = m_bosses[static_cast<size_t>(m_selected)];
  part<TextField>(path("battleMC.txt_name"))->setText(boss.name);
  part<TextField>(path("battleMC.txt_desc"))->setText(boss.description);
  part<TextField>(path("battleMC.goldMc.txt"))->setText(std::to_string(boss.gold));
  part<TextField>(path("battleMC.xpMc.txt"))->setText(std::to_string(boss.xp));
  for (int j = 0; j < BOSS_ICONS; ++j) {
    const std::string slot = path("battleMC.iconMc_" + std::to_string(j));
    bossevent::emptyPrize(part(slot));
    part(slot)->setVisible(false);
    if (static_cast<size_t>(j) < boss.rewards.size()) drawSlot(slot, boss.rewards[static_cast<size_t>(j)], "", false);
    part<TextField>(slot + ".amountTxt")->setText("");
    part<TextField>(slot + ".ownedTxt")->setText("");
  }
}

// --- training --------------------------------------------------------------------------------------------------

void HanamiMenu::openTraining() {
  openPanel("trainingMC");
  wire(path("trainingMC.btn_close"), [this] { closePanel("trainingMC"); });
  const bool free = Character::account_type == 0;
  int highestOwned = -1;
  for (int row = 0; row < TRAINING_ROWS && static_cast<size_t>(row) < m_skills.size(); ++row)
    if (Character::hasSkill(m_skills[static_cast<size_t>(row)].id) > 0) highestOwned = row;
  for (int row = 0; row < TRAINING_ROWS; ++row) {
    const std::string base = "trainingMC.skill_" + std::to_string(row);
    const std::string name = "trainingMC.txt_skill_" + std::to_string(row);
    auto rowArt = part<DisplayObjectContainer>(path(base + ".iconMC"))->parent();
    const bool shown = static_cast<size_t>(row) < m_skills.size();
    if (rowArt) rowArt->setVisible(shown);
    part(path(name))->setVisible(shown);
    if (!shown) continue;
    const Skill& s = m_skills[static_cast<size_t>(row)];
    part<TextField>(path(name))->setText(s.name);
    part<TextField>(path(base + ".price_0"))->setText(std::to_string(s.price[0]));
    part<TextField>(path(base + ".price_1"))->setText(std::to_string(s.price[1]));
    drawSlot(path(base + ".iconMC"), s.id, "", false);
    part<TextField>(path(base + ".iconMC.ownedTxt"))->setText("");
    wire(path(base + ".btn_preview"), [this, id = s.id] { preview(id); });
    wire(path(base + ".btn_emblem"), [this] { shell().loadPanel("Panels.Recharge"); });
    wire(path(base + ".btn_buy_0"), [this, row] { confirmBuySkill(row); });
    wire(path(base + ".btn_buy_1"), [this, row] { confirmBuySkill(row); });
    // Every row at or below the highest one owned has no buy or emblem button.
    const bool buyable = row > highestOwned;
    part(path(base + ".btn_buy_0"))->setVisible(buyable && free);
    part(path(base + ".btn_emblem"))->setVisible(buyable && free);
    part(path(base + ".btn_buy_1"))->setVisible(buyable && !free);
    if (Character::hasSkill(s.id) > 0) {
      auto owned = part<TextField>(path(base + ".iconMC.ownedTxt"));
      owned->setVisible(true);
      owned->setText("Owned");
    }
  }
}

void HanamiMenu::confirmBuySkill(int row) {
  const Skill& s = m_skills[static_cast<size_t>(row)];
  const int64_t price = s.price[Character::priceIndex() == 0 ? 0 : 1];
  confirm("Confirm buying " + s.name + " for " + std::to_string(price) + " tokens?", [this, row, price] {
    overlay(true);
    shell().amf_manager->service(std::string(SERVICE) + ".buySkill",
                                 Value::array({ Character::char_id, Character::sessionkey, row }),
                                 guard([this, row, price](const Value& reply) { onSkillBought(row, price, reply); }));
  });
}

void HanamiMenu::onSkillBought(int row, int64_t price, const Value& raw) {
  overlay(false);
  const Reply reply(raw);
  if (!reply.ok()) return shell().showMessage(bossevent::refusalText(reply));
  const Skill& s = m_skills[static_cast<size_t>(row)];
  shell().giveReward(1, Value::array({ s.id }), THEME);
  Character::updateSkills(s.id, true);
  Character::account_tokens = static_cast<int32_t>(Character::account_tokens.get() - price);
  if (row > 0) Character::updateSkills(m_skills[static_cast<size_t>(row - 1)].id, false);
  openTraining();
  refreshHud();
}

// --- closing ---------------------------------------------------------------------------------------------------

void HanamiMenu::teardown() {
  auto keepAlive = shared_from_this();
  releaseAll();
  m_skills.clear();
}

}  // namespace dw
