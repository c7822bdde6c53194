#include "events/HanamiMenu.h"

#include "Managers/AmfManager.h"
#include "Managers/OutfitManager.h"
#include "Panels/SkillPreviewPane.h"
#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "Storage/GameData.h"
#include "amf/Reply.h"
#include "events/BossEvent.h"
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
#define DW_PRIZE(PATH)                                                      \
  { "panelMC." PATH, Screen::Holder, Screen::REQUIRED },                    \
  { "panelMC." PATH ".amountTxt", Screen::Text, Screen::REQUIRED },         \
  { "panelMC." PATH ".ownedTxt", Screen::Text, Screen::REQUIRED },          \
  { "panelMC." PATH ".btn_preview", Screen::Object, Screen::REQUIRED }
#define DW_BUTTON(PATH) { "panelMC." PATH, Screen::Object, Screen::REQUIRED }
#define DW_TEXT(PATH) { "panelMC." PATH, Screen::Text, Screen::REQUIRED }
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
#undef DW_PRIZE
#undef DW_BUTTON
#undef DW_TEXT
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
std::string hanamiPath(std::string_view path) { return "panelMC." + std::string(path); }
// An id with every "%s" replaced by the digit.
std::string withDigit(std::string id, int digit) {
  const std::string d = std::to_string(digit);
  for (size_t at = id.find("%s"); at != std::string::npos; at = id.find("%s", at + d.size())) id.replace(at, 2, d);
  return id;
}

}  // namespace

HanamiMenu::HanamiMenu(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(&shell, NAME, hanamiArtOf(movie), PARTS) {
  readRecord();
  shell.handleVillageHUDVisibility(false);
  // The close is there from the start: a refused opening still leaves the way back to the village.
  wire(hanamiPath("menuMC.btn_close"), [this] { destroy(); });
  hidePanels();
  part(hanamiPath("previewMC.skillMc"))->setScaleX(SKILL_SCALE);
  part(hanamiPath("previewMC.skillMc"))->setScaleY(SKILL_SCALE);
  m_skillPreview = std::make_unique<SkillPreviewPane>(shell, events(), part<DisplayObjectContainer>(hanamiPath("previewMC")),
                                                      "btn_close", "btn_replay");
  overlay(true);
  shell.amf_manager->service(std::string(SERVICE) + ".getBattleData",
                             Value::array({ Character::char_id, Character::sessionkey }),
                             guard([this](const Value& reply) { onOpening(reply); }));
}

HanamiMenu::~HanamiMenu() = default;

std::array<std::string, 4> HanamiMenu::figureOutfit(const Package& package, int digit) {
  const auto& r = package.rewards;
  if (r.size() < 4) return {};
  return { withDigit(r[3], digit), withDigit(r[2], digit), withDigit(r[1], digit), withDigit(r[0], digit) };
}

void HanamiMenu::readRecord() {
  using bossevent::recordText;
  using bossevent::recordTexts;
  using bossevent::recordWhole;
  const auto record = GameData::get(RECORD);
  const Value empty = Value::object();
  const Value& data = record ? *record : empty;
  m_bosses = bossevent::bossRows(data);
  if (const Value& rows = platform::at(data, "training"); rows.is_array())
    for (const Value& row : rows) {
      Skill s { recordText(row, "id"), recordText(row, "name") };
      const Value& price = platform::at(row, "price");
      for (size_t k = 0; k < 2; ++k) s.price[k] = price.is_array() && price.size() > k ? recordWhole(price[k]) : 0;
      m_skills.push_back(std::move(s));
    }
  m_milestones = bossevent::milestoneRows(data);
  m_story = recordText(data, "story");
  const Value& paket = platform::at(data, "paket");
  m_package.name = recordText(paket, "name");
  if (const Value& price = platform::at(paket, "price"); price.is_array() && price.size() >= 2)
    m_package.price = { recordWhole(price[0]), recordWhole(price[1]) };
  m_package.rewards = recordTexts(platform::at(paket, "rewards"));
}

void HanamiMenu::overlay(bool show) {
  if (m_overlay == show) return;
  m_overlay = show;
  shell().loading(show);
}

void HanamiMenu::refreshHud() {
  if (auto* hud = dynamic_cast<CharacterHud*>(shell().HUD.get())) hud->setBasicData();
}

void HanamiMenu::drawSlot(const std::string& path, const std::string& id, const std::string& amount, bool ownership) {
  part(path)->setVisible(true);
  // The slot's preview button shows for a skill, a hair, a set, a back item or a weapon.
  bossevent::drawPrize(shell(), events(), part(path), { id, amount, ownership },
                       [this](const std::string& shown) { preview(shown); });
}

// --- opening and the sub-panels --------------------------------------------------------------------------------

void HanamiMenu::onOpening(const Value& raw) {
  overlay(false);
  const Reply reply(raw);
  if (!reply.ok()) return shell().showMessage(bossevent::refusalText(reply));
  const auto energy = reply.read([](Figures& f) { return f.get("energy", range::count); });
  if (!energy) return shell().showMessage(energy.refusal());
  if (m_bosses.size() < BOSSES || m_milestones.size() < MILESTONES)
    return shell().showMessage("The event's bosses and milestones could not be read. Nothing was changed.");
  m_energy = *energy;
  m_locked = reply.text("ene_2122") == "locked";
  m_bought = reply.flag("package_bought");
  drawHearts();
  hidePanels();
  part(hanamiPath("menuMC"))->setVisible(true);
  wire(hanamiPath("menuMC.btn_rewardList"), [this] { openRewardList(); });
  wire(hanamiPath("menuMC.btn_battle"), [this] { openBattle(); });
  wire(hanamiPath("menuMC.btn_training"), [this] { openTraining(); });
  wire(hanamiPath("menuMC.btn_milestone"), [this] { openMilestones(); });
  wire(hanamiPath("menuMC.btn_story"), [this] { openStory(); });
  wire(hanamiPath("menuMC.btn_package"), [this] { openPackage(); });
  wire(hanamiPath("battleMC.heartBtn"), [this] {
    shell().showConfirmation("Are you sure to refill full energy for " + std::to_string(REFILL_PRICE) + " tokens?",
                             guard([this] { refill(); }));
  });
  wire(hanamiPath("previewItemMC.btn_close"), [this] { closeItemPreview(); });
}

void HanamiMenu::hidePanels() {
  for (std::string_view name : HANAMI_PANELS) part(hanamiPath(name))->setVisible(false);
}

// The battle, milestone, training and package panels hide the others (the previews keep what they hold).
void HanamiMenu::openPanel(std::string_view name) {
  hidePanels();
  part(hanamiPath(name))->setVisible(true);
}

void HanamiMenu::closePanel(std::string_view name) {
  part(hanamiPath(name))->setVisible(false);
  part(hanamiPath("menuMC"))->setVisible(true);
}

// --- the energy ------------------------------------------------------------------------------------------------

void HanamiMenu::drawHearts() { bossevent::drawHearts(part(hanamiPath("battleMC")), "heart_", HEARTS, m_energy.value_or(0)); }

void HanamiMenu::refill() {
  overlay(true);
  shell().amf_manager->service(std::string(SERVICE) + ".refillEnergy", Value::array({ Character::char_id, Character::sessionkey }),
                               guard([this](const Value& raw) {
                                 overlay(false);
                                 const Reply reply(raw);
                                 if (!reply.ok()) return shell().showMessage(bossevent::refusalText(reply));
                                 const auto got = reply.read([](Figures& f) { return f.get("energy", range::count); });
                                 if (!got) return shell().showMessage(got.refusal());
                                 m_energy = *got;
                                 Character::account_tokens = Character::account_tokens.get() - REFILL_PRICE;
                                 part<TextField>(hanamiPath("battleMC.tokenTxt"))
                                     ->setText(std::to_string(Character::account_tokens.get()));
                                 refreshHud();
                                 drawHearts();
                               }));
}

// --- the bosses ------------------------------------------------------------------------------------------------

void HanamiMenu::openBattle() {
  openPanel("battleMC");
  part(hanamiPath("menuMC"))->setVisible(false);
  part<TextField>(hanamiPath("battleMC.tokenTxt"))->setText(std::to_string(Character::account_tokens.get()));
  wire(hanamiPath("battleMC.btn_close"), [this] { closePanel("battleMC"); });
  wire(hanamiPath("battleMC.btn_start"), [this] { startBattle(); });
  wire(hanamiPath("battleMC.getMoreBtn"), [this] { shell().loadPanel("Panels.Recharge"); });
  m_selected = 0;
  drawBoss();
  for (int i = 0; i < BOSSES; ++i) wire(hanamiPath("battleMC.boss_" + std::to_string(i)), [this, i] { selectBoss(i); });
  markBosses();
}

void HanamiMenu::markBosses() {
  for (int i = 0; i < BOSSES; ++i) {
    auto button = part<MovieClip>(hanamiPath("battleMC.boss_" + std::to_string(i)));
    if (i == m_selected) button->gotoAndStop("selected");
    else button->gotoAndStop(i == 2 && m_locked ? "locked" : "idle");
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
  part<TextField>(hanamiPath("battleMC.txt_name"))->setText(boss.name);
  part<TextField>(hanamiPath("battleMC.txt_desc"))->setText(boss.description);
  part<TextField>(hanamiPath("battleMC.goldMc.txt"))->setText(std::to_string(boss.gold));
  part<TextField>(hanamiPath("battleMC.xpMc.txt"))->setText(std::to_string(boss.xp));
  for (int j = 0; j < BOSS_ICONS; ++j) {
    const std::string slot = hanamiPath("battleMC.iconMc_" + std::to_string(j));
    bossevent::emptyPrize(part(slot));
    part(slot)->setVisible(false);
    if (static_cast<size_t>(j) < boss.rewards.size()) drawSlot(slot, boss.rewards[static_cast<size_t>(j)], "", false);
    part<TextField>(slot + ".amountTxt")->setText("");
    part<TextField>(slot + ".ownedTxt")->setText("");
  }
}

void HanamiMenu::startBattle() {
  const Boss& boss = m_bosses[static_cast<size_t>(m_selected)];
  const bossevent::StartRow* row = bossevent::startRow(SERVICE);
  if (boss.ids.empty() || !row) return shell().showMessage("The event's boss could not be read.");
  overlay(true);
  bossevent::sendStart(shell(), *row, boss.ids.front(), m_selected, guard([this](const Value& reply) { onStart(reply); }));
}

void HanamiMenu::onStart(const Value& raw) {
  overlay(false);
  const bossevent::StartRow& row = *bossevent::startRow(SERVICE);
  const bossevent::StartAnswer answer = bossevent::readStart(row, raw);
  if (!answer.accepted()) return shell().showMessage(answer.refusal);
  auto keep = shared_from_this();
  const Boss boss = m_bosses[static_cast<size_t>(m_selected)];
  bossevent::startEventBattle(shell(), *row.flag, answer.code, boss.background, boss.ids);
  destroy();
}

// --- the milestone track ---------------------------------------------------------------------------------------

void HanamiMenu::openMilestones() {
  openPanel("milestoneMC");
  part(hanamiPath("menuMC"))->setVisible(false);
  wire(hanamiPath("milestoneMC.btn_close"), [this] { closeMilestones(); });
  overlay(true);
  shell().amf_manager->service(std::string(SERVICE) + ".getBonusRewards",
                               Value::array({ Character::char_id, Character::sessionkey }),
                               guard([this](const Value& reply) { onMilestones(reply); }));
  for (int i = 0; i < MILESTONES; ++i) {
    const Milestone& ms = m_milestones[static_cast<size_t>(i)];
    const std::string base = "milestoneMC.reward_" + std::to_string(i);
    part<TextField>(hanamiPath(base + ".txt_requiredBattle"))->setText(std::to_string(ms.requirement) + " Battles");
    drawSlot(hanamiPath(base + ".iconMc"), ms.id, ms.quantity > 1 ? "x" + std::to_string(ms.quantity) : "", true);
  }
}

void HanamiMenu::onMilestones(const Value& raw) {
  overlay(false);
  const Reply reply(raw);
  if (!reply.ok()) return shell().showMessage(bossevent::refusalText(reply));
  const auto state = bossevent::battleMilestones(reply, MILESTONES);
  if (!state) return shell().showMessage(state.refusal());
  part<TextField>(hanamiPath("milestoneMC.txt_draws"))->setText("Battles: " + std::to_string(state->battles));
  for (int i = 0; i < MILESTONES; ++i) {
    const std::string button = hanamiPath("milestoneMC.reward_" + std::to_string(i) + ".btn_claim");
    const bool claimable = !state->claimed[static_cast<size_t>(i)] &&
                           state->battles >= m_milestones[static_cast<size_t>(i)].requirement;
    part(button)->setVisible(claimable);
    if (claimable) wire(button, [this, i] { claim(i); });
  }
}

void HanamiMenu::claim(int index) {
  shell().amf_manager->service(std::string(SERVICE) + ".claimBonusRewards",
                               Value::array({ Character::char_id, Character::sessionkey, index }),
                               guard([this](const Value& raw) {
                                 const auto reward = bossevent::claimedRewards(shell(), raw);
                                 if (!reward) return;
                                 Character::addRewards(*reward);
                                 refreshHud();
                                 shell().giveReward(1, *reward, THEME);
                                 openMilestones();
                               }));
}

void HanamiMenu::closeMilestones() {
  closePanel("milestoneMC");
  for (int i = 0; i < MILESTONES; ++i)
    bossevent::emptyPrize(part(hanamiPath("milestoneMC.reward_" + std::to_string(i) + ".iconMc")));
}

// --- the reward list, training and the story -------------------------------------------------------------------

void HanamiMenu::openRewardList() {
  part(hanamiPath("rewardListMC"))->setVisible(true);
  wire(hanamiPath("rewardListMC.btn_close"), [this] { closeRewardList(); });
  // The plain material market, on its own service.
  wire(hanamiPath("rewardListMC.btn_mm"), [this] { shell().loadPanel("Panels.MaterialMarket"); });
  const auto record = GameData::get(RECORD);
  bossevent::drawPreviewList(shell(), events(), part(hanamiPath("rewardListMC")),
                             record ? platform::at(*record, "rewards_preview") : Value::object(),
                             [this](const std::string& id) { preview(id); });
}

void HanamiMenu::closeRewardList() {
  part(hanamiPath("rewardListMC"))->setVisible(false);
  bossevent::emptyPreviewList(part(hanamiPath("rewardListMC")));
}

void HanamiMenu::openTraining() {
  openPanel("trainingMC");
  wire(hanamiPath("trainingMC.btn_close"), [this] { closePanel("trainingMC"); });
  const bool free = Character::account_type == 0;
  int highestOwned = -1;
  for (int row = 0; row < TRAINING_ROWS && static_cast<size_t>(row) < m_skills.size(); ++row)
    if (Character::hasSkill(m_skills[static_cast<size_t>(row)].id) > 0) highestOwned = row;
  for (int row = 0; row < TRAINING_ROWS; ++row) {
    const std::string base = "trainingMC.skill_" + std::to_string(row);
    auto rowArt = part<DisplayObjectContainer>(hanamiPath(base + ".iconMC"))->parent();
    const bool shown = static_cast<size_t>(row) < m_skills.size();
    if (rowArt) rowArt->setVisible(shown);
    part(hanamiPath("trainingMC.txt_skill_" + std::to_string(row)))->setVisible(shown);
    if (!shown) continue;
    const Skill& s = m_skills[static_cast<size_t>(row)];
    part<TextField>(hanamiPath("trainingMC.txt_skill_" + std::to_string(row)))->setText(s.name);
    part<TextField>(hanamiPath(base + ".price_0"))->setText(std::to_string(s.price[0]));
    part<TextField>(hanamiPath(base + ".price_1"))->setText(std::to_string(s.price[1]));
    drawSlot(hanamiPath(base + ".iconMC"), s.id, "", false);
    part<TextField>(hanamiPath(base + ".iconMC.ownedTxt"))->setText("");
    wire(hanamiPath(base + ".btn_preview"), [this, id = s.id] { preview(id); });
    wire(hanamiPath(base + ".btn_emblem"), [this] { shell().loadPanel("Panels.Recharge"); });
    wire(hanamiPath(base + ".btn_buy_0"), [this, row] { confirmBuySkill(row); });
    wire(hanamiPath(base + ".btn_buy_1"), [this, row] { confirmBuySkill(row); });
    // Every row at or below the highest one owned has no buy or emblem button.
    const bool buyable = row > highestOwned;
    part(hanamiPath(base + ".btn_buy_0"))->setVisible(buyable && free);
    part(hanamiPath(base + ".btn_emblem"))->setVisible(buyable && free);
    part(hanamiPath(base + ".btn_buy_1"))->setVisible(buyable && !free);
    if (Character::hasSkill(s.id) > 0) {
      auto owned = part<TextField>(hanamiPath(base + ".iconMC.ownedTxt"));
      owned->setVisible(true);
      owned->setText("Owned");
    }
  }
}

void HanamiMenu::confirmBuySkill(int row) {
  const Skill& s = m_skills[static_cast<size_t>(row)];
  const int64_t price = s.price[Character::priceIndex() == 0 ? 0 : 1];
  shell().showConfirmation("Confirm buying " + s.name + " for " + std::to_string(price) + " tokens?",
                           guard([this, row, price] {
                             overlay(true);
                             shell().amf_manager->service(
                                 std::string(SERVICE) + ".buySkill",
                                 Value::array({ Character::char_id, Character::sessionkey, row }),
                                 guard([this, row, price](const Value& reply) { onSkillBought(row, price, reply); }));
                           }));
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

void HanamiMenu::openStory() {
  part(hanamiPath("storyMC"))->setVisible(true);
  part<TextField>(hanamiPath("storyMC.txt_story"))->setText(m_story);
  wire(hanamiPath("storyMC.btn_close"), [this] { part(hanamiPath("storyMC"))->setVisible(false); });
}

// --- the package -----------------------------------------------------------------------------------------------

void HanamiMenu::openPackage() {
  overlay(true);
  shell().amf_manager->service(std::string(SERVICE) + ".getPackage", Value::array({ Character::char_id, Character::sessionkey }),
                               guard([this](const Value& raw) {
                                 overlay(false);
                                 const Reply reply(raw);
                                 if (!reply.ok()) return shell().showMessage(bossevent::refusalText(reply));
                                 drawPackage();
                               }));
}

void HanamiMenu::drawPackage() {
  openPanel("packageMC");
  // The menu stays visible beneath the package.
  part(hanamiPath("menuMC"))->setVisible(true);
  wire(hanamiPath("packageMC.btn_close"), [this] { closePackage(); });
  const int gender = Character::character_gender;
  for (int i = 0; i < PACKAGE_ICONS; ++i) {
    const std::string slot = hanamiPath("packageMC.iconMC_" + std::to_string(i));
    bossevent::emptyPrize(part(slot));
    if (static_cast<size_t>(i) < m_package.rewards.size())
      drawSlot(slot, withDigit(m_package.rewards[static_cast<size_t>(i)], gender), "", true);
    else part(slot)->setVisible(false);
  }
  // The package on one figure of each gender digit: its weapon, back item, set and hair, the face of that digit and
  // the character's own colours.
  releaseFigures();
  if (m_package.rewards.size() >= 4)
    for (int g = 0; g < 2; ++g) {
      const auto ids = figureOutfit(m_package, g);
      auto figure = part<DisplayObjectContainer>(hanamiPath("packageMC.char_mc" + std::to_string(g)));
      auto outfit = OutfitManager::create(false);
      outfit->fillOutfit(figure, ids[0], ids[1], ids[2], ids[3], "face_01_" + std::to_string(g),
                         Character::character_color_hair, Character::character_color_skin);
      m_figures.push_back(std::move(outfit));
    }
  drawPrices();
}

void HanamiMenu::drawPrices() {
  const std::string price = "packageMC.priceMC.";
  const bool free = Character::account_type == 0;
  part(hanamiPath(price + "btn_buy_0"))->setVisible(free && !m_bought);
  part(hanamiPath(price + "btn_emblem"))->setVisible(free);
  part(hanamiPath(price + "btn_buy_1"))->setVisible(!free && !m_bought);
  part(hanamiPath(price + "tick"))->setVisible(m_bought);
  part<TextField>(hanamiPath(price + "price_0"))->setText(std::to_string(m_package.price[0]));
  part<TextField>(hanamiPath(price + "price_1"))->setText(std::to_string(m_package.price[1]));
  wire(hanamiPath(price + "btn_emblem"), [this] { shell().loadPanel("Panels.Recharge"); });
  wire(hanamiPath(price + "btn_buy_0"), [this] { confirmBuyPackage(); });
  wire(hanamiPath(price + "btn_buy_1"), [this] { confirmBuyPackage(); });
}

void HanamiMenu::confirmBuyPackage() {
  if (m_bought || m_buying) return;
  const int64_t price = m_package.price[Character::priceIndex() == 0 ? 0 : 1];
  shell().showConfirmation("Confirm buying " + m_package.name + " for " + std::to_string(price) + " tokens?",
                           guard([this] {
                             if (m_buying) return;
                             m_buying = true;
                             overlay(true);
                             shell().amf_manager->service(std::string(SERVICE) + ".buyItem",
                                                          Value::array({ Character::char_id, Character::sessionkey }),
                                                          guard([this](const Value& reply) { onPackageBought(reply); }));
                           }));
}

void HanamiMenu::onPackageBought(const Value& raw) {
  m_buying = false;
  overlay(false);
  const Reply reply(raw);
  if (!reply.ok()) return shell().showMessage(bossevent::refusalText(reply));
  const auto tokens = reply.read([](Figures& f) { return f.get("account_tokens", range::count); });
  if (!tokens) return shell().showMessage(tokens.refusal());
  // The contents as the character gets them, "%s" replaced by the gender digit.
  const int gender = Character::character_gender;
  Value rewards = Value::array();
  for (const std::string& id : m_package.rewards) rewards.push_back(withDigit(id, gender));
  shell().giveReward(1, rewards, THEME);
  Character::addRewards(rewards);
  m_bought = true;
  // The server's balance stands; nothing is taken off here.
  Character::account_tokens = static_cast<int32_t>(*tokens);
  drawPrices();
  refreshHud();
}

void HanamiMenu::releaseFigures() {
  if (m_figures.empty()) return;
  for (auto& outfit : m_figures) outfit->destroy();
  m_figures.clear();
  OutfitManager::clearStaticMc();
}

void HanamiMenu::closePackage() {
  closePanel("packageMC");
  for (int i = 0; i < PACKAGE_ICONS; ++i) bossevent::emptyPrize(part(hanamiPath("packageMC.iconMC_" + std::to_string(i))));
  releaseFigures();
}

// --- previews --------------------------------------------------------------------------------------------------

void HanamiMenu::preview(const std::string& id) {
  bossevent::showPreview(id, part(hanamiPath("previewMC")), m_skillPreview.get(), part(hanamiPath("previewItemMC")),
                         part<DisplayObjectContainer>(hanamiPath("previewItemMC.char_mc")), m_outfits);
}

void HanamiMenu::closeSkillPreview() {
  if (m_skillPreview) m_skillPreview->close();
}

void HanamiMenu::closeItemPreview() {
  part(hanamiPath("previewItemMC"))->setVisible(false);
  m_outfits.close();
}

// --- closing ---------------------------------------------------------------------------------------------------

void HanamiMenu::teardown() {
  auto keepAlive = shared_from_this();
  overlay(false);
  main& m = shell();
  m.handleVillageHUDVisibility(true);
  closeSkillPreview();
  m_skillPreview.reset();
  m_outfits.close();
  releaseFigures();
  bossevent::releaseArt(m, art(), part("panelMC"));
  m_bosses.clear();
  m_skills.clear();
  m_milestones.clear();
  m_package = {};
}

}  // namespace dw
