#include "events/EventBossMenu.h"

#include <algorithm>

#include "Managers/AmfManager.h"
#include "Managers/Tolvenhart.h"
#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "Storage/GameData.h"
#include "amf/Reply.h"
#include "com/utils/CreateFilter.h"
#include "com/utils/GF.h"
#include "components/SkillPreviewPane.h"
#include "events/EventMenu.h"
#include "events/PanelParts.h"
#include "platform/display/TextField.h"
#include "shell/Confirmation.h"
#include "shell/EscapeKeyManager.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::DisplayObjectPtr;
using platform::display::TextField;

namespace {
// The pages beside the menu.
constexpr std::string_view CIRCUS_PAGES[] = { "battleMC",   "milestoneMC",   "rewardListMC",
                                              "trainingMC", "previewItemMC", "previewMC" };
}  // namespace

const EventBossMenu::Member ShadowCircusMenu::MEMBER = {
  ShadowCircusMenu::NAME, "ShadowCircusEvent2026", "circus2026", "getBattleData",
  "getBonusRewards",      "claimBonusRewards",     "default",    CIRCUS_PAGES,
};

DW_REGISTER_FEATURE(ShadowCircusMenu::NAME, ShadowCircusMenu);

namespace {

// clang-format off
#define DW_HEARTS(PANEL) DW_BUTTON(PANEL ".heart_0"), DW_BUTTON(PANEL ".heart_1"), DW_BUTTON(PANEL ".heart_2"), \
  DW_BUTTON(PANEL ".heart_3"), DW_BUTTON(PANEL ".heart_4"), DW_BUTTON(PANEL ".heart_5"), DW_BUTTON(PANEL ".heart_6"), \
  DW_BUTTON(PANEL ".heart_7")
#define DW_TIER(N) DW_TEXT("milestoneMC.reward_" #N ".txt_requiredBattle"), \
  DW_BUTTON("milestoneMC.reward_" #N ".btn_claim"), DW_PRIZE("milestoneMC.reward_" #N ".iconMc")
#define DW_LIST_ROW(N)                                                                          \
  DW_PRIZE("rewardListMC.item_" #N ".iconMC_0"), DW_PRIZE("rewardListMC.item_" #N ".iconMC_1"), \
  DW_PRIZE("rewardListMC.item_" #N ".iconMC_2"), DW_PRIZE("rewardListMC.item_" #N ".iconMC_3"), \
  DW_PRIZE("rewardListMC.item_" #N ".iconMC_4")
#define DW_SKILL(N) DW_TEXT("trainingMC.skill_" #N ".txt_skill"), DW_TEXT("trainingMC.skill_" #N ".price_0"), \
  DW_TEXT("trainingMC.skill_" #N ".price_1"), DW_BUTTON("trainingMC.skill_" #N ".tick"),                   \
  DW_BUTTON("trainingMC.skill_" #N ".btn_buy_0"), DW_BUTTON("trainingMC.skill_" #N ".btn_buy_1"),         \
  DW_BUTTON("trainingMC.skill_" #N ".btn_emblem"), DW_PRIZE("trainingMC.skill_" #N ".iconMC")
constexpr Screen::Part CIRCUS_PARTS[] = {
  { "panelMC", Screen::Holder, Screen::REQUIRED },
  DW_PAGE("menuMC"),
  DW_BUTTON("menuMC.btn_close"), DW_BUTTON("menuMC.btn_rewardList"), DW_BUTTON("menuMC.btn_battle"),
  DW_BUTTON("menuMC.btn_training"), DW_BUTTON("menuMC.btn_milestone"),
  DW_PAGE("battleMC"),
  DW_BUTTON("battleMC.btn_close"), DW_BUTTON("battleMC.btn_start"), DW_BUTTON("battleMC.getMoreBtn"),
  DW_BUTTON("battleMC.btn_recruit"), DW_BUTTON("battleMC.heartBtn"), DW_TEXT("battleMC.tokenTxt"),
  DW_HEARTS("battleMC"), DW_BUTTON("battleMC.enemy_0"), DW_BUTTON("battleMC.enemy_1"),
  DW_TEXT("battleMC.goldMc.txt"), DW_TEXT("battleMC.xpMc.txt"),
  DW_PRIZE("battleMC.iconMc_0"), DW_PRIZE("battleMC.iconMc_1"), DW_PRIZE("battleMC.iconMc_2"),
  DW_PRIZE("battleMC.iconMc_3"), DW_PRIZE("battleMC.iconMc_4"),
  DW_PAGE("milestoneMC"),
  DW_BUTTON("milestoneMC.btn_close"), DW_TEXT("milestoneMC.txt_draws"),
  DW_TIER(0), DW_TIER(1), DW_TIER(2), DW_TIER(3), DW_TIER(4), DW_TIER(5), DW_TIER(6), DW_TIER(7),
  DW_PAGE("rewardListMC"),
  DW_BUTTON("rewardListMC.btn_close"), DW_BUTTON("rewardListMC.btn_mm"),
  DW_LIST_ROW(0), DW_LIST_ROW(1), DW_LIST_ROW(2), DW_LIST_ROW(3), DW_LIST_ROW(4), DW_LIST_ROW(5),
  DW_PAGE("trainingMC"),
  DW_BUTTON("trainingMC.btn_close"), DW_SKILL(0), DW_SKILL(1),
  DW_PAGE("previewMC"), DW_BUTTON("previewMC.btn_close"), DW_BUTTON("previewMC.btn_replay"),
  DW_PAGE("previewMC.skillMc"),
  DW_PAGE("previewItemMC"), DW_BUTTON("previewItemMC.btn_close"), DW_PAGE("previewItemMC.char_mc"),
};
#undef DW_HEARTS
#undef DW_TIER
#undef DW_LIST_ROW
#undef DW_SKILL
// clang-format on
DW_REGISTER_PARTS(ShadowCircusMenu::NAME, CIRCUS_PARTS);

using bossevent::recordText;
using bossevent::recordTexts;
using bossevent::recordWhole;

Screen::Art artOf(const std::shared_ptr<DisplayObject>& movie) {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(movie);
}

}  // namespace

ShadowCircusMenu::ShadowCircusMenu(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : EventBossMenu(shell, movie, MEMBER, CIRCUS_PARTS) {}

EventBossScreen::EventBossScreen(main& shell, const std::shared_ptr<DisplayObject>& movie, std::string_view name,
                                 std::span<const Part> parts)
    : EventCallScreen(&shell, name, artOf(movie), parts) {
  m_escape = std::make_unique<EscapeKeyManager>(part("panelMC"));
  m_escape->addListener(part("panelMC"), [this] { destroy(); });
  shell.handleVillageHUDVisibility(false);
}

EventBossScreen::~EventBossScreen() = default;

// A question on the panel, one at a time, with an Escape entry of its own that leaves with it.
void EventBossScreen::confirm(const std::string& question, std::function<void()> onConfirm) {
  closeConfirmation();
  m_confirmation = std::make_shared<Confirmation>();
  m_confirmation->txt()->setText(question);
  wire(m_confirmation->btn_close(), [this] { closeConfirmation(); });
  wire(m_confirmation->btn_confirm(), [this, onConfirm = std::move(onConfirm)] {
    closeConfirmation();
    onConfirm();
  });
  part<DisplayObjectContainer>("panelMC")->addChild(m_confirmation);
  m_escape->addListener(m_confirmation, [this] { closeConfirmation(); });
}

void EventBossScreen::closeConfirmation() {
  if (!m_confirmation) return;
  auto gone = std::move(m_confirmation);
  if (m_escape) m_escape->removeListener(gone.get());
  gone->destroy();
}

std::string EventBossScreen::startRefusal(const Value& raw, const bossevent::StartAnswer& answer) {
  const Reply reply(raw);
  const bool granted = reply.ok() && !reply.text("code").empty();
  return granted && reply.message().empty() ? std::string(VALIDATION_FAILED) : answer.refusal;
}

void EventBossScreen::release() {
  main& host = shell();
  closeConfirmation();
  overlay(false);
  if (m_escape) m_escape->destroy();
  m_escape.reset();
  host.handleVillageHUDVisibility(true);
  bossevent::releaseArt(host, art(), part("panelMC"));
}

EventBossMenu::EventBossMenu(main& shell, const std::shared_ptr<DisplayObject>& movie, const Member& member,
                             std::span<const Part> parts)
    : EventBossScreen(shell, movie, member.name, parts), m_member(member) {
  readRecord();
  m_glow = CreateFilter::getGlowFilter(
      Value { { "color", 0xFFFF00 }, { "strength", 1000 }, { "blurX", 8 }, { "blurY", 8 }, { "quality", 3 } });
  // The menu alone until the opening reply, and the way out from the start, whatever that reply says.
  hidePanels();
  wire(p("menuMC.btn_close"), [this] { destroy(); });
  getEventData();
}

EventBossMenu::~EventBossMenu() = default;

void EventBossMenu::readRecord() {
  const auto record = GameData::get(m_member.record);
  const Value empty = Value::object();
  const Value& data = record ? *record : empty;
  if (const Value& list = platform::at(data, "bosses"); list.is_array())
    for (const Value& b : list) {
      Boss boss { recordTexts(platform::at(b, "id")), recordText(b, "name"), recordText(b, "background") };
      // The experience figure comes from the gold formula as well.
      boss.bossGold = boss.bossXp = bossevent::bossGold(b);
      boss.bossReward = recordTexts(platform::at(b, "rewards"));
      m_bosses.push_back(std::move(boss));
    }
  if (const Value& rows = platform::at(data, "training"); rows.is_array())
    for (const Value& row : rows) {
      Skill s { recordText(row, "id"), recordText(row, "name") };
      const Value& price = platform::at(row, "price");
      for (size_t k = 0; k < 2; ++k) s.skillPrice[k] = price.is_array() && price.size() > k ? recordWhole(price[k]) : 0;
      m_skills.push_back(std::move(s));
    }
  m_milestones = bossevent::milestoneRows(data);
}

void EventBossMenu::writeTokens() {
  part<TextField>(p("battleMC.tokenTxt"))->setText(std::to_string(Character::account_tokens.get()));
}

std::string EventBossMenu::listSlot(int row, int cell) const {
  return p("rewardListMC.item_" + std::to_string(row) + ".iconMC_" + std::to_string(cell)) +
         std::string(m_member.cellSlot);
}

void EventBossMenu::drawSlot(const std::string& path, const std::string& id, const std::string& amount,
                             bool ownership) {
  part(path)->setVisible(true);
  bossevent::drawPrize(shell(), events(), part(path), { id, amount, ownership },
                       [this](const std::string& shown) { openPreview(shown); });
}

// --- opening and the menu ----------------------------------------------------------------------------------------

void EventBossMenu::getEventData() {
  overlay(true);
  shell().amf_manager->service(std::string(m_member.service) + "." + std::string(m_member.dataCall),
                               Value::array({ Character::char_id, Character::sessionkey }),
                               guard([this](const Value& reply) { onGetEventData(reply); }));
}

void EventBossMenu::onGetEventData(const Value& raw) {
  overlay(false);
  const Reply reply(raw);
  if (!reply.ok()) return shell().showMessage(bossevent::refusalText(reply));
  const auto energy = reply.read([](Figures& f) { return f.get("energy", range::count); });
  if (!energy) return shell().showMessage(energy.refusal());
  if (m_bosses.size() < BOSSES || m_milestones.size() < MILESTONES ||
      m_skills.size() < static_cast<size_t>(m_member.trainingNeeded) || !bossevent::startRow(m_member.service))
    return shell().showMessage(std::string(UNREADABLE));
  m_response = raw;
  m_energy = *energy;
  updateEnergy();
  initUI();
}

void EventBossMenu::initUI() {
  hidePanels();
  page("menuMC")->setVisible(true);
  wire(p("menuMC.btn_rewardList"), [this] { openRewardList(); });
  wire(p("menuMC.btn_battle"), [this] { openBossBattle(); });
  wire(p("menuMC.btn_training"), [this] { openTraining(); });
  wire(p("menuMC.btn_milestone"), [this] { openMilestone(); });
  wire(p("battleMC.heartBtn"), [this] { refillQuestion(); });
  m_escape->addListener(page("battleMC"), [this] { closeBossBattle(); });
  m_escape->addListener(page("milestoneMC"), [this] { closeMilestone(); });
  m_escape->addListener(page("rewardListMC"), [this] { closeRewardList(); });
  m_escape->addListener(page("trainingMC"), [this] { closePage("trainingMC"); });
  initPages();
}

void EventBossMenu::initPages() {}

void ShadowCircusMenu::initPages() {
  m_escape->addListener(page("previewItemMC"), [this] { closeItemPreview(); });
  m_escape->addListener(page("previewMC"), [this] { closePreview(); });
  auto pane = part<DisplayObjectContainer>(p("previewMC"));
  m_skillPreview = std::make_unique<SkillPreviewPane>(shell(), events(), pane, "btn_close", "btn_replay");
}

void EventBossMenu::refillQuestion() {
  confirm(std::string(REFILL_QUESTION), [this] { refillAmf(); });
}

void EventBossMenu::hidePanels() {
  for (std::string_view name : m_member.pages) page(name)->setVisible(false);
}

void EventBossMenu::closePage(std::string_view name) {
  page(name)->setVisible(false);
  page("menuMC")->setVisible(true);
}

// --- bosses and energy -------------------------------------------------------------------------------------------

void EventBossMenu::updateEnergy() {
  bossevent::drawHearts(page("battleMC"), "heart_", m_member.hearts, m_energy.value_or(0));
}

void EventBossMenu::openBossBattle() {
  hidePanels();
  page("menuMC")->setVisible(false);
  page("battleMC")->setVisible(true);
  writeTokens();
  wire(p("battleMC.btn_close"), [this] { closeBossBattle(); });
  wire(p("battleMC.btn_start"), [this] { startBattle(); });
  wire(p("battleMC.getMoreBtn"), [this] { shell().loadPanel("Panels.Recharge"); });
  wire(p("battleMC.btn_recruit"), [this] {
    m_keep = std::static_pointer_cast<EventBossMenu>(shared_from_this());
    shell().loadExternalSwfPanel("Social", "Social");
  });
  if (m_member.namesBosses)
    for (int i = 0; i < BOSSES; ++i)
      part<TextField>(p("battleMC.enemy_" + std::to_string(i) + ".txt_name"))
          ->setText(m_bosses[static_cast<size_t>(i)].bossName);
  updateBossUI();
  page("battleMC.enemy_0")->setFilters({ m_glow });
  for (int i = 0; i < BOSSES; ++i) wire(p("battleMC.enemy_" + std::to_string(i)), [this, i] { selectBoss(i); });
}

void EventBossMenu::selectBoss(int index) {
  if (index == m_selected) return;
  m_selected = index;
  bossevent::glowBoss(*this, BOSSES, index, { m_glow });
  updateBossUI();
}

void EventBossMenu::updateBossUI() {
  const Boss& boss = m_bosses[static_cast<size_t>(m_selected)];
  bossevent::drawBossDrops(*this, boss.bossGold, boss.bossXp, boss.bossReward, BOSS_ICONS,
                           [this](const std::string& slot, const std::string& id) { drawSlot(slot, id, "", false); });
}

void EventBossMenu::closeBossBattle() {
  closePage("battleMC");
  for (int i = 0; i < BOSSES; ++i) page("battleMC.enemy_" + std::to_string(i))->setFilters({});
  m_selected = 0;
}

void EventBossMenu::refillAmf() {
  overlay(true);
  shell().amf_manager->service(std::string(m_member.service) + ".refillEnergy",
                               Value::array({ Character::char_id, Character::sessionkey }),
                               guard([this](const Value& raw) {
                                 overlay(false);
                                 const Reply reply(raw);
                                 if (!reply.ok()) return shell().showMessage(bossevent::refusalText(reply));
                                 const auto got = reply.read([](Figures& f) { return f.get("energy", range::count); });
                                 if (!got) return shell().showMessage(got.refusal());
                                 m_energy = *got;
                                 Character::account_tokens = Character::account_tokens.get() - REFILL_PRICE;
                                 writeTokens();
                                 refreshHud();
                                 updateEnergy();
                               }));
}

void EventBossMenu::startBattle() {
  const Boss& boss = m_bosses[static_cast<size_t>(m_selected)];
  if (boss.bossId.empty()) return shell().showMessage(std::string(UNREADABLE));
  overlay(true);
  bossevent::sendStart(shell(), *bossevent::startRow(m_member.service), boss.bossId.front(), 0,
                       guard([this](const Value& reply) { onStartEventAmf(reply); }));
}

void EventBossMenu::onStartEventAmf(const Value& raw) {
  overlay(false);
  const bossevent::StartRow& row = *bossevent::startRow(m_member.service);
  const bossevent::StartAnswer answer = bossevent::readStart(row, raw);
  if (!answer.accepted()) return shell().showMessage(startRefusal(raw, answer));
  auto keep = shared_from_this();
  const Boss boss = m_bosses[static_cast<size_t>(m_selected)];
  bossevent::startEventBattle(shell(), *row.flag, answer.code, boss.bossBackground, boss.bossId);
  destroy();
}

// --- milestones --------------------------------------------------------------------------------------------------

void EventBossMenu::openMilestone() {
  hidePanels();
  page("menuMC")->setVisible(false);
  page("milestoneMC")->setVisible(true);
  wire(p("milestoneMC.btn_close"), [this] { closeMilestone(); });
  overlay(true);
  shell().amf_manager->service(std::string(m_member.service) + "." + std::string(m_member.milestoneCall),
                               Value::array({ Character::char_id, Character::sessionkey }),
                               guard([this](const Value& reply) { openMilestoneRewards(reply); }));
  for (int i = 0; i < MILESTONES; ++i) {
    const bossevent::Milestone& ms = m_milestones[static_cast<size_t>(i)];
    const std::string base = "milestoneMC.reward_" + std::to_string(i);
    // No claim until the reply says which are open.
    part(p(base + ".btn_claim"))->setVisible(false);
    if (m_member.milestoneLocks) page(base + ".lockMc")->setVisible(true);
    part<TextField>(p(base + ".txt_requiredBattle"))->setText(std::to_string(ms.requirement) + " Battles");
    drawSlot(p(base + ".iconMc"), ms.id, ms.quantity > 1 ? "x" + std::to_string(ms.quantity) : "", true);
  }
}

void EventBossMenu::openMilestoneRewards(const Value& raw) {
  overlay(false);
  const Reply reply(raw);
  if (!reply.ok()) return shell().showMessage(bossevent::refusalText(reply));
  const auto state = bossevent::battleMilestones(reply, MILESTONES);
  if (!state) return shell().showMessage(state.refusal());
  part<TextField>(p("milestoneMC.txt_draws"))->setText("Battles: " + std::to_string(state->battles));
  for (int i = 0; i < MILESTONES; ++i) {
    const std::string button = p("milestoneMC.reward_" + std::to_string(i) + ".btn_claim");
    const bool claimable =
        !state->claimed[static_cast<size_t>(i)] && state->battles >= m_milestones[static_cast<size_t>(i)].requirement;
    part(button)->setVisible(claimable);
    if (claimable) wire(button, [this, i] { onClaimBonusRequest(i); });
    if (m_member.milestoneLocks)
      page("milestoneMC.reward_" + std::to_string(i) + ".lockMc")
          ->setVisible(!claimable && !state->claimed[static_cast<size_t>(i)]);
  }
}

void EventBossMenu::onClaimBonusRequest(int index) {
  // The claim runs without the loading cover.
  shell().amf_manager->service(std::string(m_member.service) + "." + std::string(m_member.claimCall),
                               Value::array({ Character::char_id, Character::sessionkey, index }),
                               guard([this](const Value& raw) {
                                 const auto reward = bossevent::claimedRewards(shell(), raw);
                                 if (!reward) return;
                                 Character::addRewards(*reward);
                                 refreshHud();
                                 shell().giveReward(1, *reward, "default");
                                 openMilestone();
                               }));
}

void EventBossMenu::closeMilestone() {
  closePage("milestoneMC");
  for (int i = 0; i < MILESTONES; ++i)
    bossevent::emptyPrize(part(p("milestoneMC.reward_" + std::to_string(i) + ".iconMc")));
}

// --- the reward list ---------------------------------------------------------------------------------------------

void EventBossMenu::openRewardList() {
  page("rewardListMC")->setVisible(true);
  wire(p("rewardListMC.btn_close"), [this] { closeRewardList(); });
  wire(p("rewardListMC.btn_mm"), [this] { shell().loadPanel("Panels.MaterialMarket"); });
  const auto record = GameData::get(m_member.record);
  const Value& lists = record ? platform::at(*record, "rewards_preview") : Value::object();
  for (int r = 0; r < LIST_ROWS; ++r) {
    const std::vector<std::string> ids = recordTexts(platform::at(lists, LIST_KINDS[static_cast<size_t>(r)]));
    for (int k = 0; k < listCells(r); ++k) {
      const std::string slot = listSlot(r, k);
      part(slot)->setVisible(false);
      part<TextField>(slot + ".amountTxt")->setText("");
      if (static_cast<size_t>(k) < ids.size())
        drawSlot(slot, bossevent::gendered(ids[static_cast<size_t>(k)]), "", true);
    }
  }
}

void EventBossMenu::closeRewardList() {
  page("rewardListMC")->setVisible(false);
  for (int r = 0; r < LIST_ROWS; ++r)
    for (int k = 0; k < listCells(r); ++k) bossevent::emptyPrize(part(listSlot(r, k)));
}

// --- training ----------------------------------------------------------------------------------------------------

void EventBossMenu::openTraining() {
  hidePanels();
  page("trainingMC")->setVisible(true);
  wire(p("trainingMC.btn_close"), [this] { closePage("trainingMC"); });
  const bool free = Character::account_type == 0;
  const int shown = std::min(static_cast<int>(m_skills.size()), m_member.trainingSlots);
  for (int i = 0; i < shown; ++i) {
    const Skill& s = m_skills[static_cast<size_t>(i)];
    const std::string base = "trainingMC.skill_" + std::to_string(i);
    part<TextField>(p(base + ".txt_skill"))->setText(s.skillName);
    part<TextField>(p(base + ".price_0"))->setText(std::to_string(s.skillPrice[0]));
    part<TextField>(p(base + ".price_1"))->setText(std::to_string(s.skillPrice[1]));
    drawSlot(p(base + ".iconMC"), s.skillId, "", false);
    wire(p(base + ".btn_emblem"), [this] { shell().loadPanel("Panels.Recharge"); });
    wire(p(base + ".btn_buy_0"), [this, i] { showConfirmationSkill(i); });
    wire(p(base + ".btn_buy_1"), [this, i] { showConfirmationSkill(i); });
    const bool owned = Character::hasSkill(s.skillId) > 0;
    part(p(base + ".btn_buy_0"))->setVisible(!owned && free);
    part(p(base + ".btn_emblem"))->setVisible(!owned && free);
    part(p(base + ".btn_buy_1"))->setVisible(!owned && !free);
    part(p(base + ".tick"))->setVisible(owned);
    auto ownedText = part<TextField>(p(base + ".iconMC.ownedTxt"));
    ownedText->setText(owned ? "Owned" : "");
    ownedText->setVisible(owned);
  }
}

void EventBossMenu::showConfirmationSkill(int index) {
  const Skill& s = m_skills[static_cast<size_t>(index)];
  const int64_t price = s.skillPrice[Character::priceIndex() == 0 ? 0 : 1];
  confirm("Confirm buying " + s.skillName + " for " + std::to_string(price) + " tokens?",
          [this, index, price] { buySkill(index, price); });
}

void EventBossMenu::buySkill(int index, int64_t price) {
  overlay(true);
  shell().amf_manager->service(std::string(m_member.service) + ".buySkill",
                               Value::array({ Character::char_id, Character::sessionkey, index }),
                               guard([this, index, price](const Value& reply) { buyResponse(index, price, reply); }));
}

void EventBossMenu::buyResponse(int index, int64_t price, const Value& raw) {
  overlay(false);
  const Reply reply(raw);
  if (!reply.ok()) return shell().showMessage(bossevent::refusalText(reply));
  const Skill& s = m_skills[static_cast<size_t>(index)];
  shell().giveReward(1, Value::array({ s.skillId }), m_member.theme);
  Character::updateSkills(s.skillId, true);
  Character::account_tokens = Character::account_tokens.get() - static_cast<int32_t>(price);
  // The chain: each skill bought replaces the one before it.
  if (index > 0) Character::updateSkills(m_skills[static_cast<size_t>(index - 1)].skillId, false);
  openTraining();
  refreshHud();
}

// --- previews ----------------------------------------------------------------------------------------------------

void EventBossMenu::openPreview(const std::string& id) {
  wire(p("previewItemMC.btn_close"), [this] { closeItemPreview(); });
  bossevent::showPreview(id, page("previewMC"), m_skillPreview.get(), page("previewItemMC"),
                         part<DisplayObjectContainer>(p("previewItemMC.char_mc")), m_outfits);
}

void EventBossMenu::closeItemPreview() {
  page("previewItemMC")->setVisible(false);
  m_outfits.close();
}

void EventBossMenu::closePreview() {
  if (m_skillPreview) m_skillPreview->close();
  page("previewMC")->setVisible(false);
}

// --- closing -----------------------------------------------------------------------------------------------------

void EventBossMenu::teardown() {
  m_skillPreview.reset();
  m_outfits.close();
  release();
  m_keep.reset();
}

}  // namespace dw

// --- the server-configured member ----------------------------------------------------------------------------------

namespace dw {

DW_REGISTER_FEATURE(WorldMasterGamesMenu::NAME, WorldMasterGamesMenu);

namespace {

// clang-format off
#define DW_OBJ(PATH) { "panelMC." PATH, Screen::Object, Screen::REQUIRED }
#define DW_TXT(PATH) { "panelMC." PATH, Screen::Text, Screen::REQUIRED }
#define DW_HOLD(PATH) { "panelMC." PATH, Screen::Holder, Screen::REQUIRED }
#define DW_TIER(N) DW_TXT("milestoneMC.requiredBattleTxt" #N), DW_HOLD("milestoneMC.IconMc_" #N ".IconMc"), \
  DW_OBJ("milestoneMC.IconMc_" #N ".btn_claim")
#define DW_CELL(N) DW_HOLD("rewardListMC.IconMc_" #N ".icon")
constexpr Screen::Part GAMES_PARTS[] = {
  { "panelMC", Screen::Holder, Screen::REQUIRED },
  DW_HOLD("menuMC"), DW_OBJ("menuMC.btnClose"), DW_OBJ("menuMC.btn_battle"), DW_OBJ("menuMC.btn_milestone"),
  DW_OBJ("menuMC.btn_RewardList"),
  DW_HOLD("bossMC"), DW_OBJ("bossMC.btnClose"), DW_HOLD("bossMC.energyMC"), DW_OBJ("bossMC.energyMC.heartBtn"),
  DW_TXT("bossMC.tokenMC.tokenTxt"), DW_OBJ("bossMC.tokenMC.getMoreBtn"),
  DW_HOLD("milestoneMC"), DW_OBJ("milestoneMC.btnClose"),
  DW_TIER(0), DW_TIER(1), DW_TIER(2), DW_TIER(3), DW_TIER(4), DW_TIER(5), DW_TIER(6), DW_TIER(7),
  DW_HOLD("rewardListMC"), DW_OBJ("rewardListMC.btnClose"),
  DW_CELL(0), DW_CELL(1), DW_CELL(2), DW_CELL(3), DW_CELL(4), DW_CELL(5), DW_CELL(6), DW_CELL(7), DW_CELL(8),
  DW_CELL(9), DW_CELL(10),
};
#undef DW_OBJ
#undef DW_TXT
#undef DW_HOLD
#undef DW_TIER
#undef DW_CELL
// clang-format on
DW_REGISTER_PARTS(WorldMasterGamesMenu::NAME, GAMES_PARTS);

constexpr Range LEVEL_OFFSET { "level offset", -1000, 1000 };
constexpr std::string_view FLAT_KINDS[] = { "skill", "weapon", "back", "hair", "set", "pet" };
// More bosses and milestones than the art shows: a reply naming more is no event.
constexpr size_t MOST_ROWS = 100;

struct GamesData {
  int64_t energy { 0 };
  std::vector<WorldMasterGamesMenu::Boss> bosses;
  std::vector<bossevent::Milestone> milestones;
};

Typed<GamesData> readGamesData(const Reply& reply) {
  return reply.read([&](Figures& f) {
    GamesData d;
    d.energy = f.get("energy", range::count);
    const Value& bosses = reply["bosses"];
    if (bosses.is_array())
      for (const Value& b : f.list("bosses", MOST_ROWS)) {
        WorldMasterGamesMenu::Boss boss { bossevent::recordTexts(platform::at(b, "id")), recordText(b, "name"),
                                          recordText(b, "background"), recordText(b, "gold"), recordText(b, "xp") };
        const Value& levels = platform::at(b, "levels");
        if (levels.is_array())
          for (size_t k = 0; k < 2 && k < levels.size(); ++k)
            boss.levels[k] = f.in(b).of(levels[k], "level offset", LEVEL_OFFSET);
        boss.rewards = recordTexts(platform::at(b, "rewards"));
        d.bosses.push_back(std::move(boss));
      }
    const Value& milestones = reply["milestones"];
    if (milestones.is_array())
      for (const Value& m : f.list("milestones", MOST_ROWS)) {
        Figures mf = f.in(m);
        d.milestones.push_back(
            { recordText(m, "id"), mf.get("requirement", range::count, 0), mf.get("quantity", range::count, 0) });
      }
    return d;
  });
}

}  // namespace

std::vector<std::string> WorldMasterGamesMenu::flattenPreview(const Value& preview) {
  std::vector<std::string> out;
  if (!preview.is_object()) return out;
  for (std::string_view kind : FLAT_KINDS) {
    const Value& list = platform::at(preview, kind);
    if (!list.is_array()) continue;
    for (const std::string& id : recordTexts(list)) out.push_back(id);
  }
  return out;
}

int64_t WorldMasterGamesMenu::refillCostOf(const Value& reply) {
  const Value& cost = platform::at(reply, "refill_cost");
  if (!cost.is_number()) return REFILL_PRICE;
  const int64_t whole = recordWhole(cost);
  return whole > 0 ? whole : REFILL_PRICE;
}

WorldMasterGamesMenu::WorldMasterGamesMenu(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : EventBossScreen(shell, movie, NAME, GAMES_PARTS) {
  hidePanels();
  wire(p("menuMC.btnClose"), [this] { destroy(); });
  overlay(true);
  shell.amf_manager->service(std::string(SERVICE) + ".getData",
                             Value::array({ Character::char_id, Character::sessionkey }),
                             guard([this](const Value& reply) { onGetEventData(reply); }));
}

void WorldMasterGamesMenu::onGetEventData(const Value& raw) {
  overlay(false);
  const Reply reply(raw);
  if (!reply.ok()) return shell().showMessage(bossevent::refusalText(reply));
  auto data = readGamesData(reply);
  if (!data) return shell().showMessage(data.refusal());
  m_energy = data->energy;
  m_bosses = std::move(data->bosses);
  m_milestones = std::move(data->milestones);
  m_refillCost = refillCostOf(raw);
  m_rewardPreview = flattenPreview(reply["rewards_preview"]);
  initUI();
}

void WorldMasterGamesMenu::hidePanels() {
  for (const char* name : { "bossMC", "milestoneMC", "rewardListMC" }) page(name)->setVisible(false);
  if (auto minigame = part<DisplayObjectContainer>("panelMC")->getChildByPath("minigameMC"))
    minigame->setVisible(false);
}

void WorldMasterGamesMenu::initUI() {
  hidePanels();
  page("menuMC")->setVisible(true);
  wire(p("menuMC.btn_battle"), [this] { openBossBattle(); });
  wire(p("menuMC.btn_milestone"), [this] { openMilestone(); });
  wire(p("menuMC.btn_RewardList"), [this] { openRewardList(); });
  for (const char* name : { "btn_minigame", "btn_SpecialDeals", "btn_Leaderboard" })
    if (auto button = part<DisplayObjectContainer>(p("menuMC"))->getChildByPath(name)) button->setVisible(false);
  m_escape->addListener(page("bossMC"), [this] { closeBossBattle(); });
  m_escape->addListener(page("milestoneMC"), [this] { closeMilestone(); });
  m_escape->addListener(page("rewardListMC"), [this] { closeRewardList(); });
}

void WorldMasterGamesMenu::closePage(std::string_view name) {
  page(name)->setVisible(false);
  page("menuMC")->setVisible(true);
}

// --- the boss cards ------------------------------------------------------------------------------------------------

void WorldMasterGamesMenu::updateEnergy() {
  bossevent::drawHearts(page("bossMC.energyMC"), "heart_", HEARTS, m_energy.value_or(0));
}

void WorldMasterGamesMenu::openBossBattle() {
  hidePanels();
  page("menuMC")->setVisible(false);
  page("bossMC")->setVisible(true);
  wire(p("bossMC.btnClose"), [this] { closeBossBattle(); });
  wire(p("bossMC.energyMC.heartBtn"), [this] {
    confirm("Refill full energy for " + std::to_string(m_refillCost) + " tokens?", [this] { refillAmf(); });
  });
  wire(p("bossMC.tokenMC.getMoreBtn"), [this] { shell().loadPanel("Panels.Recharge"); });
  part<TextField>(p("bossMC.tokenMC.tokenTxt"))->setText(std::to_string(Character::account_tokens.get()));
  updateEnergy();
  for (int card = 0; card < CARDS; ++card) renderBoss(card);
}

void WorldMasterGamesMenu::renderBoss(int card) {
  auto panel = part<DisplayObjectContainer>(p("bossMC"));
  auto box = panel->getChildByPath("boss_" + std::to_string(card));
  if (!box) return;
  if (static_cast<size_t>(card) >= m_bosses.size()) {
    box->setVisible(false);
    return;
  }
  box->setVisible(true);
  const Boss& boss = m_bosses[static_cast<size_t>(card)];
  auto at = [&](std::string_view path) {
    return std::dynamic_pointer_cast<DisplayObjectContainer>(box)->getChildByPath(path);
  };
  auto write = [&](std::string_view path, const std::string& text) {
    if (auto field = std::dynamic_pointer_cast<TextField>(at(path))) field->setText(text);
  };
  write("nameTxt", boss.name);
  const int64_t level = Character::intOf(Character::character_lvl);
  for (const auto& [path, offset] : { std::pair { "detailMc0.lvMc.lvLow.txt", boss.levels[0] },
                                      std::pair { "detailMc0.lvMc.lvHigh.txt", boss.levels[1] } }) {
    if (auto field = std::dynamic_pointer_cast<TextField>(at(path))) {
      field->setAutoSize(TextField::AutoSize::Left);
      field->setText(std::to_string(level + offset));
    }
  }
  write("detailMc0.goldMc.txt", boss.gold);
  write("detailMc0.xpMc.txt", boss.xp);
  for (int n = 0; n < CARD_REWARDS; ++n) {
    auto cell = at("detailMc0.rewardItem" + std::to_string(n));
    if (!cell) continue;
    const bool shown = static_cast<size_t>(n) < boss.rewards.size();
    cell->setVisible(shown);
    auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(
        std::dynamic_pointer_cast<DisplayObjectContainer>(cell)->getChildByPath("holder"));
    if (!holder) continue;
    GF::removeAllChild(holder.get());
    if (shown) Tolvenhart::loadItemIcon(holder, bossevent::gendered(boss.rewards[static_cast<size_t>(n)]), "icon");
  }
  if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(at("detailMc0.bossHolder"))) {
    GF::removeAllChild(holder.get());
    if (!boss.id.empty()) Tolvenhart::loadIconSWF("enemy", boss.id.front(), holder, "StatichuntingHouse");
  }
  if (auto button = at("battleBtn")) wire(button, [this, card] { startBattle(card); });
}

void WorldMasterGamesMenu::closeBossBattle() {
  auto panel = part<DisplayObjectContainer>(p("bossMC"));
  for (int card = 0; card < CARDS; ++card) {
    const std::string base = "boss_" + std::to_string(card) + ".detailMc0.";
    if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(panel->getChildByPath(base + "bossHolder")))
      GF::removeAllChild(holder.get());
    for (int n = 0; n < CARD_REWARDS; ++n)
      if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(
              panel->getChildByPath(base + "rewardItem" + std::to_string(n) + ".holder")))
        GF::removeAllChild(holder.get());
  }
  closePage("bossMC");
}

void WorldMasterGamesMenu::refillAmf() {
  overlay(true);
  const int64_t cost = m_refillCost;
  shell().amf_manager->service(
      std::string(SERVICE) + ".refillEnergy", Value::array({ Character::char_id, Character::sessionkey }),
      guard([this, cost](const Value& raw) {
        overlay(false);
        const Reply reply(raw);
        if (!reply.ok()) return shell().showMessage(bossevent::refusalText(reply));
        const auto got = reply.read([](Figures& f) { return f.get("energy", range::count); });
        if (!got) return shell().showMessage(got.refusal());
        m_energy = *got;
        Character::account_tokens = Character::account_tokens.get() - static_cast<int32_t>(cost);
        part<TextField>(p("bossMC.tokenMC.tokenTxt"))->setText(std::to_string(Character::account_tokens.get()));
        refreshHud();
        updateEnergy();
      }));
}

void WorldMasterGamesMenu::startBattle(int card) {
  if (card < 0 || static_cast<size_t>(card) >= m_bosses.size() || m_bosses[static_cast<size_t>(card)].id.empty())
    return;
  m_selected = card;
  overlay(true);
  bossevent::sendStart(shell(), *bossevent::startRow(SERVICE), m_bosses[static_cast<size_t>(card)].id.front(), 0,
                       guard([this](const Value& reply) { onStartBattle(reply); }));
}

void WorldMasterGamesMenu::onStartBattle(const Value& raw) {
  overlay(false);
  const bossevent::StartRow& row = *bossevent::startRow(SERVICE);
  const bossevent::StartAnswer answer = bossevent::readStart(row, raw);
  if (!answer.accepted()) { return shell().showMessage(startRefusal(raw, answer)); }
  auto keep = shared_from_this();
  const Boss boss = m_bosses[static_cast<size_t>(m_selected)];
  bossevent::startEventBattle(shell(), *row.flag, answer.code, boss.background, boss.id);
  destroy();
}

// --- milestones and the reward list --------------------------------------------------------------------------------

void WorldMasterGamesMenu::openMilestone() {
  hidePanels();
  page("menuMC")->setVisible(false);
  page("milestoneMC")->setVisible(true);
  wire(p("milestoneMC.btnClose"), [this] { closeMilestone(); });
  for (int i = 0; i < MILESTONES && static_cast<size_t>(i) < m_milestones.size(); ++i) {
    const bossevent::Milestone& ms = m_milestones[static_cast<size_t>(i)];
    const std::string base = "milestoneMC.IconMc_" + std::to_string(i);
    part<TextField>(p("milestoneMC.requiredBattleTxt" + std::to_string(i)))
        ->setText(std::to_string(ms.requirement) + " Battles");
    part(p(base + ".btn_claim"))->setVisible(false);
    bossevent::drawPrize(shell(), events(), part(p(base + ".IconMc")),
                         { ms.id, ms.quantity > 1 ? "x" + std::to_string(ms.quantity) : "", true }, {});
  }
  overlay(true);
  shell().amf_manager->service(std::string(SERVICE) + ".getMilestones",
                               Value::array({ Character::char_id, Character::sessionkey }),
                               guard([this](const Value& reply) { onMilestones(reply); }));
}

void WorldMasterGamesMenu::onMilestones(const Value& raw) {
  overlay(false);
  const Reply reply(raw);
  if (!reply.ok()) return shell().showMessage(bossevent::refusalText(reply));
  const auto battles = reply.read([](Figures& f) { return f.get("milestone", range::count); });
  if (!battles) return shell().showMessage(battles.refusal());
  if (auto draws = std::dynamic_pointer_cast<TextField>(
          part<DisplayObjectContainer>(p("milestoneMC"))->getChildByPath("txt_draws")))
    draws->setText("Battles: " + std::to_string(*battles));
  const Value& flags = reply["rewards"];
  for (int i = 0; i < MILESTONES && static_cast<size_t>(i) < m_milestones.size(); ++i) {
    // A flag the reply lacks counts as unclaimed.
    const bool claimed =
        flags.is_array() && static_cast<size_t>(i) < flags.size() && platform::toBoolean(flags[static_cast<size_t>(i)]);
    const bool claimable = !claimed && *battles >= m_milestones[static_cast<size_t>(i)].requirement;
    const std::string button = p("milestoneMC.IconMc_" + std::to_string(i) + ".btn_claim");
    part(button)->setVisible(claimable);
    if (claimable) wire(button, [this, i] { onClaimMilestone(i); });
  }
}

void WorldMasterGamesMenu::onClaimMilestone(int index) {
  overlay(true);
  shell().amf_manager->service(std::string(SERVICE) + ".claimMilestone",
                               Value::array({ Character::char_id, Character::sessionkey, index }),
                               guard([this](const Value& raw) {
                                 overlay(false);
                                 const auto reward = bossevent::claimedRewards(shell(), raw);
                                 if (!reward) return;
                                 Character::addRewards(*reward);
                                 refreshHud();
                                 shell().giveReward(1, *reward, "default");
                                 openMilestone();
                               }));
}

void WorldMasterGamesMenu::closeMilestone() {
  for (int i = 0; i < MILESTONES; ++i)
    bossevent::emptyPrize(part(p("milestoneMC.IconMc_" + std::to_string(i) + ".IconMc")));
  closePage("milestoneMC");
}

void WorldMasterGamesMenu::openRewardList() {
  hidePanels();
  page("menuMC")->setVisible(false);
  page("rewardListMC")->setVisible(true);
  wire(p("rewardListMC.btnClose"), [this] { closeRewardList(); });
  if (auto market = part<DisplayObjectContainer>(p("rewardListMC"))->getChildByPath("btn_MaterialMarket"))
    wire(market, [this] { shell().loadPanel("Panels.MaterialMarket"); });
  for (int i = 0; i < LIST_SLOTS; ++i) {
    const std::string slot = p("rewardListMC.IconMc_" + std::to_string(i) + ".icon");
    const bool shown = static_cast<size_t>(i) < m_rewardPreview.size();
    part(slot)->setVisible(shown);
    if (auto box = part(slot)->parent()) box->setVisible(shown);
    if (shown)
      bossevent::drawPrize(shell(), events(), part(slot),
                           { bossevent::gendered(m_rewardPreview[static_cast<size_t>(i)]), "", true }, {});
  }
}

void WorldMasterGamesMenu::closeRewardList() {
  for (int i = 0; i < LIST_SLOTS; ++i)
    bossevent::emptyPrize(part(p("rewardListMC.IconMc_" + std::to_string(i) + ".icon")));
  closePage("rewardListMC");
}

void WorldMasterGamesMenu::teardown() { release(); }

}  // namespace dw
