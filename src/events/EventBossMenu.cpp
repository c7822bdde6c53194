#include "events/EventBossMenu.h"

#include "Managers/AmfManager.h"
#include "Panels/SkillPreviewPane.h"
#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "Storage/GameData.h"
#include "amf/Reply.h"
#include "com/utils/CreateFilter.h"
#include "com/utils/GF.h"
#include "events/EventMenu.h"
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

const EventBossMenu::Member ShadowCircusMenu::MEMBER = {
  ShadowCircusMenu::NAME, "ShadowCircusEvent2026", "circus2026", "getBattleData", "getBonusRewards",
  "claimBonusRewards", "default",
};

DW_REGISTER_FEATURE(ShadowCircusMenu::NAME, ShadowCircusMenu);

namespace {

// clang-format off
#define DW_PRIZE(PATH)                                                      \
  { "panelMC." PATH, Screen::Holder, Screen::REQUIRED },                    \
  { "panelMC." PATH ".amountTxt", Screen::Text, Screen::REQUIRED },         \
  { "panelMC." PATH ".ownedTxt", Screen::Text, Screen::REQUIRED },          \
  { "panelMC." PATH ".btn_preview", Screen::Object, Screen::REQUIRED }
#define DW_BUTTON(PATH) { "panelMC." PATH, Screen::Object, Screen::REQUIRED }
#define DW_TEXT(PATH) { "panelMC." PATH, Screen::Text, Screen::REQUIRED }
#define DW_PAGE(PATH) { "panelMC." PATH, Screen::Holder, Screen::REQUIRED }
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
#undef DW_PRIZE
#undef DW_BUTTON
#undef DW_TEXT
#undef DW_PAGE
#undef DW_HEARTS
#undef DW_TIER
#undef DW_LIST_ROW
#undef DW_SKILL
// clang-format on
DW_REGISTER_PARTS(ShadowCircusMenu::NAME, CIRCUS_PARTS);

// The pages, in the order of their Escape entries after the screen's own.
constexpr std::string_view PAGES[] = { "battleMC", "milestoneMC", "rewardListMC", "trainingMC", "previewItemMC",
                                       "previewMC" };

using bossevent::recordText;
using bossevent::recordTexts;
using bossevent::recordWhole;

Screen::Art artOf(const std::shared_ptr<DisplayObject>& movie) {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(movie);
}

}  // namespace

ShadowCircusMenu::ShadowCircusMenu(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : EventBossMenu(shell, movie, MEMBER, CIRCUS_PARTS) {}

EventBossMenu::EventBossMenu(main& shell, const std::shared_ptr<DisplayObject>& movie, const Member& member,
                             std::span<const Part> parts)
    : Screen(&shell, member.name, artOf(movie), parts), m_member(member) {
  readRecord();
  m_escape = std::make_unique<EscapeKeyManager>(part("panelMC"));
  m_glow = CreateFilter::getGlowFilter(
      Value { { "color", 0xFFFF00 }, { "strength", 1000 }, { "blurX", 8 }, { "blurY", 8 }, { "quality", 3 } });
  shell.handleVillageHUDVisibility(false);
  // The menu alone until the opening reply, and the way out from the start, whatever that reply says.
  hidePanels();
  wire(p("menuMC.btn_close"), [this] { destroy(); });
  m_escape->addListener(part("panelMC"), [this] { destroy(); });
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

void EventBossMenu::overlay(bool show) {
  if (m_overlay == show) return;
  m_overlay = show;
  shell().loading(show);
}

void EventBossMenu::refreshHud() {
  if (auto* hud = dynamic_cast<CharacterHud*>(shell().HUD.get())) hud->setBasicData();
}

void EventBossMenu::writeTokens() {
  part<TextField>(p("battleMC.tokenTxt"))->setText(std::to_string(Character::account_tokens.get()));
}

void EventBossMenu::drawSlot(const std::string& path, const std::string& id, const std::string& amount,
                             bool ownership) {
  part(path)->setVisible(true);
  bossevent::drawPrize(shell(), events(), part(path), { id, amount, ownership },
                       [this](const std::string& shown) { openPreview(shown); });
}

// A question on the panel, one at a time, with an Escape entry of its own that leaves with it.
void EventBossMenu::confirm(const std::string& question, std::function<void()> onConfirm) {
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

void EventBossMenu::closeConfirmation() {
  if (!m_confirmation) return;
  auto gone = std::move(m_confirmation);
  if (m_escape) m_escape->removeListener(gone.get());
  gone->destroy();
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
  if (m_bosses.size() < BOSSES || m_milestones.size() < MILESTONES || m_skills.size() < TRAINING ||
      !bossevent::startRow(m_member.service))
    return shell().showMessage(std::string(UNREADABLE));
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
  wire(p("battleMC.heartBtn"), [this] { confirm(std::string(REFILL_QUESTION), [this] { refillAmf(); }); });
  m_escape->addListener(page("battleMC"), [this] { closeBossBattle(); });
  m_escape->addListener(page("milestoneMC"), [this] { closeMilestone(); });
  m_escape->addListener(page("rewardListMC"), [this] { closeRewardList(); });
  m_escape->addListener(page("trainingMC"), [this] { closePage("trainingMC"); });
  m_escape->addListener(page("previewItemMC"), [this] { closeItemPreview(); });
  m_escape->addListener(page("previewMC"), [this] { closePreview(); });
  auto pane = part<DisplayObjectContainer>(p("previewMC"));
  m_skillPreview = std::make_unique<SkillPreviewPane>(shell(), events(), pane, "btn_close", "btn_replay");
}

void EventBossMenu::hidePanels() {
  for (std::string_view name : PAGES) page(name)->setVisible(false);
}

void EventBossMenu::closePage(std::string_view name) {
  page(name)->setVisible(false);
  page("menuMC")->setVisible(true);
}

// --- bosses and energy -------------------------------------------------------------------------------------------

void EventBossMenu::updateEnergy() { bossevent::drawHearts(page("battleMC"), "heart_", HEARTS, m_energy.value_or(0)); }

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
  updateBossUI();
  page("battleMC.enemy_0")->setFilters({ m_glow });
  for (int i = 0; i < BOSSES; ++i) wire(p("battleMC.enemy_" + std::to_string(i)), [this, i] { selectBoss(i); });
}

void EventBossMenu::selectBoss(int index) {
  if (index == m_selected) return;
  for (int i = 0; i < BOSSES; ++i) page("battleMC.enemy_" + std::to_string(i))->setFilters({});
  m_selected = index;
  page("battleMC.enemy_" + std::to_string(index))->setFilters({ m_glow });
  updateBossUI();
}

void EventBossMenu::updateBossUI() {
  const Boss& boss = m_bosses[static_cast<size_t>(m_selected)];
  part<TextField>(p("battleMC.goldMc.txt"))->setText(std::to_string(boss.bossGold));
  part<TextField>(p("battleMC.xpMc.txt"))->setText(std::to_string(boss.bossXp));
  for (int j = 0; j < BOSS_ICONS; ++j) {
    const std::string slot = p("battleMC.iconMc_" + std::to_string(j));
    part(slot)->setVisible(false);
    if (static_cast<size_t>(j) < boss.bossReward.size())
      drawSlot(slot, bossevent::gendered(boss.bossReward[static_cast<size_t>(j)]), "", false);
    // The boss page shows neither counts nor ownership.
    part<TextField>(slot + ".amountTxt")->setText("");
    part<TextField>(slot + ".ownedTxt")->setText("");
  }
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
  if (!answer.accepted()) return shell().showMessage(answer.refusal);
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
    const bool claimable = !state->claimed[static_cast<size_t>(i)] &&
                           state->battles >= m_milestones[static_cast<size_t>(i)].requirement;
    part(button)->setVisible(claimable);
    if (claimable) wire(button, [this, i] { onClaimBonusRequest(i); });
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
    for (int k = 0; k < LIST_CELLS; ++k) {
      const std::string slot = p("rewardListMC.item_" + std::to_string(r) + ".iconMC_" + std::to_string(k));
      part(slot)->setVisible(false);
      part<TextField>(slot + ".amountTxt")->setText("");
      if (static_cast<size_t>(k) < ids.size()) drawSlot(slot, bossevent::gendered(ids[static_cast<size_t>(k)]), "", true);
    }
  }
}

void EventBossMenu::closeRewardList() {
  page("rewardListMC")->setVisible(false);
  for (int r = 0; r < LIST_ROWS; ++r)
    for (int k = 0; k < LIST_CELLS; ++k)
      bossevent::emptyPrize(part(p("rewardListMC.item_" + std::to_string(r) + ".iconMC_" + std::to_string(k))));
}

// --- training ----------------------------------------------------------------------------------------------------

void EventBossMenu::openTraining() {
  hidePanels();
  page("trainingMC")->setVisible(true);
  wire(p("trainingMC.btn_close"), [this] { closePage("trainingMC"); });
  const bool free = Character::account_type == 0;
  for (int i = 0; i < TRAINING; ++i) {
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
  main& host = shell();
  closeConfirmation();
  overlay(false);
  m_skillPreview.reset();
  m_outfits.close();
  if (m_escape) m_escape->destroy();
  m_escape.reset();
  host.handleVillageHUDVisibility(true);
  bossevent::releaseArt(host, art(), part("panelMC"));
  m_keep.reset();
}

}  // namespace dw
