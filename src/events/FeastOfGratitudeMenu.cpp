#include "events/FeastOfGratitudeMenu.h"

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "Storage/GameData.h"
#include "Storage/SkillLibrary.h"
#include "amf/Reply.h"
#include "components/SkillPreviewPane.h"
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

DW_REGISTER_FEATURE(FeastOfGratitudeMenu::NAME, FeastOfGratitudeMenu);

namespace {

// clang-format off
#define DW_CARD(N)                                                                          \
  { "panelMC.bossDetailMc.enemy_" #N, Screen::Holder, Screen::REQUIRED },                    \
  { "panelMC.bossDetailMc.enemy_" #N ".enemyMC", Screen::Clip, Screen::REQUIRED },           \
  { "panelMC.bossDetailMc.enemy_" #N ".btn_openDetail", Screen::Object, Screen::REQUIRED }
#define DW_MILESTONE(N)                                                                     \
  { "panelMC.milestoneMC.reward_" #N ".txt_requiredBattle", Screen::Text, Screen::REQUIRED }, \
  { "panelMC.milestoneMC.reward_" #N ".btn_claim", Screen::Object, Screen::REQUIRED },       \
  { "panelMC.milestoneMC.reward_" #N ".lock", Screen::Object, Screen::REQUIRED },            \
  DW_PRIZE("milestoneMC.reward_" #N ".iconMc")
#define DW_LIST_ROW(N)                                                                      \
  DW_PRIZE("rewardListMC.item_" #N ".iconMC_0"), DW_PRIZE("rewardListMC.item_" #N ".iconMC_1"), \
  DW_PRIZE("rewardListMC.item_" #N ".iconMC_2"), DW_PRIZE("rewardListMC.item_" #N ".iconMC_3")
#define DW_HEART(N) DW_BUTTON("bossDetailMc.content.energyMC.heart_" #N)
#define DW_DETAIL_PRIZE(N) DW_PRIZE("bossDetailMc.content.rewardMC.iconMc_" #N)
#define DW_PACKAGE_PRIZE(N) DW_PRIZE("packageMC.iconMC_" #N)
constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.menuMC", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("menuMC.btn_close"), DW_BUTTON("menuMC.btn_rewardList"), DW_BUTTON("menuMC.btn_milestone"),
  DW_BUTTON("menuMC.btn_battle"), DW_BUTTON("menuMC.btn_package"), DW_BUTTON("menuMC.btn_materialmarket"),
  { "panelMC.bossDetailMc", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("bossDetailMc.btn_close"), DW_BUTTON("bossDetailMc.btn_milestone"),
  DW_CARD(0), DW_CARD(1), DW_CARD(2), DW_CARD(3),
  { "panelMC.bossDetailMc.content", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("bossDetailMc.content.btn_close"), DW_BUTTON("bossDetailMc.content.btn_start"),
  { "panelMC.bossDetailMc.content.energyMC", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("bossDetailMc.content.energyMC.heartBtn"),
  DW_HEART(0), DW_HEART(1), DW_HEART(2), DW_HEART(3), DW_HEART(4),
  DW_HEART(5), DW_HEART(6), DW_HEART(7), DW_HEART(8), DW_HEART(9),
  { "panelMC.bossDetailMc.content.tokenTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.bossDetailMc.content.enemyMC", Screen::Clip, Screen::REQUIRED },
  { "panelMC.bossDetailMc.content.rewardMC.goldMc.txt", Screen::Text, Screen::REQUIRED },
  { "panelMC.bossDetailMc.content.rewardMC.xpMc.txt", Screen::Text, Screen::REQUIRED },
  { "panelMC.bossDetailMc.content.txt_level", Screen::Text, Screen::REQUIRED },
  { "panelMC.bossDetailMc.content.txt_name", Screen::Text, Screen::REQUIRED },
  { "panelMC.bossDetailMc.content.txt_description", Screen::Text, Screen::REQUIRED },
  DW_DETAIL_PRIZE(0), DW_DETAIL_PRIZE(1), DW_DETAIL_PRIZE(2), DW_DETAIL_PRIZE(3), DW_DETAIL_PRIZE(4),
  { "panelMC.milestoneMC", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("milestoneMC.btn_close"),
  { "panelMC.milestoneMC.txt_draws", Screen::Text, Screen::REQUIRED },
  DW_MILESTONE(0), DW_MILESTONE(1), DW_MILESTONE(2), DW_MILESTONE(3),
  DW_MILESTONE(4), DW_MILESTONE(5), DW_MILESTONE(6), DW_MILESTONE(7),
  { "panelMC.packageMC", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("packageMC.btn_close"),
  { "panelMC.packageMC.tokenTxt", Screen::Text, Screen::REQUIRED },
  DW_PACKAGE_PRIZE(0), DW_PACKAGE_PRIZE(1), DW_PACKAGE_PRIZE(2), DW_PACKAGE_PRIZE(3), DW_PACKAGE_PRIZE(4),
  DW_PACKAGE_PRIZE(5),
  DW_BUTTON("packageMC.priceMC.freeMC.btn_buy"),
  { "panelMC.packageMC.priceMC.freeMC.txt_price", Screen::Text, Screen::REQUIRED },
  DW_BUTTON("packageMC.priceMC.emblemMC.btn_emblem"), DW_BUTTON("packageMC.priceMC.emblemMC.btn_buy"),
  { "panelMC.packageMC.priceMC.emblemMC.txt_price", Screen::Text, Screen::REQUIRED },
  { "panelMC.rewardListMC", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("rewardListMC.btn_close"), DW_BUTTON("rewardListMC.btn_mm"),
  DW_LIST_ROW(0), DW_LIST_ROW(1), DW_LIST_ROW(2), DW_LIST_ROW(3), DW_LIST_ROW(4),
  { "panelMC.previewMC", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("previewMC.btn_close"), DW_BUTTON("previewMC.btn_replay"),
  { "panelMC.previewMC.skillMc", Screen::Holder, Screen::REQUIRED },
  { "panelMC.previewMC.txt_name", Screen::Text, Screen::REQUIRED },
};
#undef DW_CARD
#undef DW_MILESTONE
#undef DW_LIST_ROW
#undef DW_HEART
#undef DW_DETAIL_PRIZE
#undef DW_PACKAGE_PRIZE
// clang-format on
DW_REGISTER_PARTS(FeastOfGratitudeMenu::NAME, PARTS);

constexpr std::string_view FEAST_OVERLAYS[] = { "milestoneMC",  "rewardListMC",         "packageMC",
                                                "bossDetailMc", "bossDetailMc.content", "previewMC" };
constexpr std::string_view FEAST_PREVIEW_KINDS[] = { "hair", "set", "back", "weapon", "skill" };

std::string feastPath(std::string_view path) { return "panelMC." + std::string(path); }
bool feastSkill(std::string_view id) { return id.find("skill_") != std::string_view::npos; }

}  // namespace

FeastOfGratitudeMenu::FeastOfGratitudeMenu(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : ClassicEventMenu(shell, NAME, movie, PARTS, SERVICE, RECORD) {
  readRecord();
  hideOverlays();
  part(feastPath("previewMC.skillMc"))->setScaleX(1.5);
  part(feastPath("previewMC.skillMc"))->setScaleY(1.5);
  m_skillPreview = std::make_unique<SkillPreviewPane>(
      shell, events(), part<DisplayObjectContainer>(feastPath("previewMC")), "btn_close", "btn_replay");
  open(feastPath("menuMC.btn_close"));
}

FeastOfGratitudeMenu::~FeastOfGratitudeMenu() = default;

std::string FeastOfGratitudeMenu::purchaseText(const Package& package, int64_t price) {
  return "Confirm buying " + package.name + " for " + std::to_string(price) + " tokens?";
}

void FeastOfGratitudeMenu::readRecord() {
  using bossevent::recordText;
  using bossevent::recordTexts;
  using bossevent::recordWhole;
  const auto record = GameData::get(RECORD);
  const Value empty = Value::object();
  const Value& data = record ? *record : empty;
  m_bosses = readBosses(data, Xp::Gold);
  const Value& paket = platform::at(data, "paket");
  m_package.name = recordText(paket, "name");
  if (const Value& price = platform::at(paket, "price"); price.is_array() && price.size() >= 2)
    m_package.price = { recordWhole(price[0]), recordWhole(price[1]) };
  for (const std::string& id : recordTexts(platform::at(paket, "rewards")))
    m_package.rewards.push_back(bossevent::gendered(id));
  m_milestones = readMilestones(platform::at(data, "milestone_battle"));
}

void FeastOfGratitudeMenu::drawSlot(const std::string& path, const std::string& id, const std::string& amount,
                                    bool ownership) {
  auto slot = part(path);
  slot->setVisible(true);
  bossevent::drawPrize(shell(), events(), slot, { id, amount, ownership },
                       [this](const std::string& shown) { preview(shown); });
  // Only skills are previewed here.
  part(path + ".btn_preview")->setVisible(feastSkill(id));
}

// --- the state and the hub -------------------------------------------------------------------------------------

void FeastOfGratitudeMenu::onBattleData(const Reply& reply) {
  const auto energy = reply.read([](Figures& f) { return f.get("energy", range::count); });
  if (!energy) return shell().showMessage(energy.refusal());
  if (m_bosses.size() < BOSSES || m_milestones.size() < MILESTONES)
    return shell().showMessage("The event's bosses and milestones could not be read. Nothing was changed.");
  m_energy = *energy;
  drawHearts();
  hideOverlays();
  part(feastPath("menuMC"))->setVisible(true);
  wire(feastPath("menuMC.btn_rewardList"), [this] { openRewardList(); });
  wire(feastPath("menuMC.btn_milestone"), [this] { openMilestones(); });
  wire(feastPath("menuMC.btn_battle"), [this] { openBossList(); });
  wire(feastPath("menuMC.btn_package"), [this] { fetchPackage(); });
  wire(feastPath("menuMC.btn_materialmarket"), [this] { shell().loadPanel("Panels.MaterialMarket"); });
}

void FeastOfGratitudeMenu::hideOverlays() {
  for (std::string_view name : FEAST_OVERLAYS) part(feastPath(name))->setVisible(false);
  m_packageShown = false;
}

void FeastOfGratitudeMenu::openOverlay(std::string_view name) {
  hideOverlays();
  part(feastPath("menuMC"))->setVisible(false);
  part(feastPath(name))->setVisible(true);
}

void FeastOfGratitudeMenu::closeOverlay(std::string_view name) {
  part(feastPath(name))->setVisible(false);
  if (name == "packageMC") m_packageShown = false;
  part(feastPath("menuMC"))->setVisible(true);
}

// --- the energy ------------------------------------------------------------------------------------------------

void FeastOfGratitudeMenu::drawHearts() {
  bossevent::drawHearts(part(feastPath("bossDetailMc.content.energyMC")), "heart_", HEARTS, m_energy.value_or(0));
}

void FeastOfGratitudeMenu::refilled(int64_t energy) {
  m_energy = energy;
  part<TextField>(feastPath("bossDetailMc.content.tokenTxt"))->setText(std::to_string(Character::account_tokens.get()));
  drawHearts();
}

// --- the bosses ------------------------------------------------------------------------------------------------

void FeastOfGratitudeMenu::openBossList() {
  openOverlay("bossDetailMc");
  wire(feastPath("bossDetailMc.btn_close"), [this] { closeOverlay("bossDetailMc"); });
  wire(feastPath("bossDetailMc.btn_milestone"), [this] { openMilestones(); });
  for (int i = 0; i < BOSSES; ++i) {
    const std::string card = "bossDetailMc.enemy_" + std::to_string(i);
    part<MovieClip>(feastPath(card + ".enemyMC"))->gotoAndStop(i + 1);
    wire(feastPath(card + ".btn_openDetail"), [this, i] { openBoss(i); });
  }
}

void FeastOfGratitudeMenu::openBoss(int index) {
  m_boss = index;
  const Boss& boss = m_bosses[static_cast<size_t>(index)];
  const std::string base = "bossDetailMc.content.";
  part(feastPath("bossDetailMc.content"))->setVisible(true);
  part<MovieClip>(feastPath(base + "enemyMC"))->gotoAndStop(index + 1);
  wire(feastPath(base + "btn_close"), [this] { part(feastPath("bossDetailMc.content"))->setVisible(false); });
  wire(feastPath(base + "btn_start"), [this] { startBattle(); });
  wire(feastPath(base + "energyMC.heartBtn"), [this] { confirmRefill(); });
  part<TextField>(feastPath(base + "tokenTxt"))->setText(std::to_string(Character::account_tokens.get()));
  part<TextField>(feastPath(base + "rewardMC.goldMc.txt"))->setText(std::to_string(boss.bossGold));
  part<TextField>(feastPath(base + "rewardMC.xpMc.txt"))->setText(std::to_string(boss.bossXp));
  part<TextField>(feastPath(base + "txt_level"))->setText("Lv. " + std::to_string(boss.bossLevel[1]));
  part<TextField>(feastPath(base + "txt_name"))->setText(boss.bossName);
  part<TextField>(feastPath(base + "txt_description"))->setText(boss.bossDescription);
  for (int j = 0; j < BOSS_ICONS; ++j) {
    const std::string slot = feastPath(base + "rewardMC.iconMc_" + std::to_string(j));
    part(slot)->setVisible(false);
    if (static_cast<size_t>(j) >= boss.bossReward.size()) continue;
    // A boss's drops show neither a preview nor "Owned".
    drawSlot(slot, bossevent::gendered(boss.bossReward[static_cast<size_t>(j)]), "", false);
    part(slot + ".btn_preview")->setVisible(false);
  }
  drawHearts();
}

void FeastOfGratitudeMenu::startBattle() { startBossBattle(m_bosses[static_cast<size_t>(m_boss)], 0); }

// --- the battle milestones -------------------------------------------------------------------------------------

void FeastOfGratitudeMenu::openMilestones() {
  openOverlay("milestoneMC");
  wire(feastPath("milestoneMC.btn_close"), [this] { closeMilestones(); });
  askMilestones(Value::array(), MILESTONES, [this](const bossevent::BattleMilestones& state) { onMilestones(state); });
  for (int i = 0; i < MILESTONES; ++i) {
    const Milestone& ms = m_milestones[static_cast<size_t>(i)];
    const std::string base = "milestoneMC.reward_" + std::to_string(i);
    part<TextField>(feastPath(base + ".txt_requiredBattle"))->setText(std::to_string(ms.rewardReq) + " Battles");
    drawSlot(feastPath(base + ".iconMc"), ms.rewardId, amountText(ms.rewardQty), true);
  }
}

void FeastOfGratitudeMenu::onMilestones(const bossevent::BattleMilestones& state) {
  part<TextField>(feastPath("milestoneMC.txt_draws"))
      ->setText("You've Battles " + std::to_string(state.battles) + " times !");
  for (int i = 0; i < MILESTONES; ++i) {
    const std::string base = "milestoneMC.reward_" + std::to_string(i);
    const bool claimed = state.claimed[static_cast<size_t>(i)];
    const bool claimable = !claimed && state.battles >= m_milestones[static_cast<size_t>(i)].rewardReq;
    part(feastPath(base + ".btn_claim"))->setVisible(claimable);
    part(feastPath(base + ".lock"))->setVisible(!claimable && !claimed);
    if (claimable) wire(feastPath(base + ".btn_claim"), [this, i] { claim(i); });
  }
}

void FeastOfGratitudeMenu::claim(int index) {
  if (m_claiming) return;
  m_claiming = true;
  claimMilestone(
      Value::array({ index }),
      [this](const Value& rewards) {
        granted(rewards, THEME);
        openMilestones();
      },
      [this] { m_claiming = false; });
}

void FeastOfGratitudeMenu::closeMilestones() {
  closeOverlay("milestoneMC");
  for (int i = 0; i < MILESTONES; ++i)
    bossevent::emptyPrize(part(feastPath("milestoneMC.reward_" + std::to_string(i) + ".iconMc")));
}

// --- the event package -----------------------------------------------------------------------------------------

void FeastOfGratitudeMenu::fetchPackage() {
  shell().amf_manager->service(std::string(SERVICE) + ".getPackage",
                               Value::array({ Character::char_id, Character::sessionkey }),
                               guard([this](const Value& raw) {
                                 // Any reply opens the package; a refused one draws it as not bought.
                                 const Reply reply(raw);
                                 openPackage(reply.ok() && reply.flag("bought"));
                               }));
}

void FeastOfGratitudeMenu::openPackage(bool bought) {
  m_bought = bought;
  openOverlay("packageMC");
  m_packageShown = true;
  wire(feastPath("packageMC.btn_close"), [this] { closeOverlay("packageMC"); });
  part<TextField>(feastPath("packageMC.tokenTxt"))->setText(std::to_string(Character::account_tokens.get()));
  for (int i = 0; i < PACKAGE_ICONS; ++i) {
    const std::string slot = feastPath("packageMC.iconMC_" + std::to_string(i));
    if (static_cast<size_t>(i) < m_package.rewards.size())
      drawSlot(slot, m_package.rewards[static_cast<size_t>(i)], "", true);
    else
      part(slot)->setVisible(false);
  }
  const std::string price = "packageMC.priceMC.";
  const bool premium = Character::account_type >= 1;
  part(feastPath(price + "freeMC.btn_buy"))->setVisible(!premium && !bought);
  part(feastPath(price + "emblemMC.btn_emblem"))->setVisible(!premium);
  part(feastPath(price + "emblemMC.btn_buy"))->setVisible(premium && !bought);
  part<TextField>(feastPath(price + "freeMC.txt_price"))->setText(std::to_string(m_package.price[0]));
  part<TextField>(feastPath(price + "emblemMC.txt_price"))->setText(std::to_string(m_package.price[1]));
  wire(feastPath(price + "emblemMC.btn_emblem"), [this] { shell().loadPanel("Panels.Recharge"); });
  wire(feastPath(price + "freeMC.btn_buy"), [this] { confirmPurchase(); });
  wire(feastPath(price + "emblemMC.btn_buy"), [this] { confirmPurchase(); });
}

void FeastOfGratitudeMenu::confirmPurchase() {
  if (m_bought || m_buying) return;
  const int64_t price = m_package.price[Character::priceIndex() == 0 ? 0 : 1];
  shell().showConfirmation(purchaseText(m_package, price), guard([this, price] { buy(price); }));
}

void FeastOfGratitudeMenu::buy(int64_t price) {
  if (m_buying) return;
  m_buying = true;
  overlay(true);
  shell().amf_manager->service(std::string(SERVICE) + ".buyPackage",
                               Value::array({ Character::char_id, Character::sessionkey }),
                               guard([this, price](const Value& raw) {
                                 m_buying = false;
                                 overlay(false);
                                 const Reply reply(raw);
                                 if (!reply.ok()) return shell().showMessage(bossevent::refusalText(reply));
                                 // The contents as the character gets them: "%s" already replaced by the gender.
                                 Value rewards = Value::array();
                                 for (const std::string& id : m_package.rewards) rewards.push_back(id);
                                 shell().giveReward(1, rewards, THEME);
                                 Character::addRewards(rewards);
                                 Character::account_tokens = Character::account_tokens.get() - price;
                                 fetchPackage();
                                 refreshHud();
                               }));
}

// --- the reward preview list and the skill preview -------------------------------------------------------------

void FeastOfGratitudeMenu::openRewardList() {
  openOverlay("rewardListMC");
  wire(feastPath("rewardListMC.btn_close"), [this] {
    closeOverlay("rewardListMC");
    bossevent::emptyPreviewList(part(feastPath("rewardListMC")));
  });
  wire(feastPath("rewardListMC.btn_mm"), [this] { shell().loadPanel("Panels.MaterialMarket"); });
  const auto record = GameData::get(RECORD);
  const Value& lists = record ? platform::at(*record, "rewards_preview") : Value::object();
  bossevent::drawPreviewList(shell(), events(), part(feastPath("rewardListMC")), lists,
                             [this](const std::string& id) { preview(id); });
  // Only skills are previewed here.
  for (int r = 0; r < bossevent::LIST_ROWS; ++r) {
    const auto ids = bossevent::recordTexts(platform::at(lists, FEAST_PREVIEW_KINDS[static_cast<size_t>(r)]));
    for (int k = 0; k < bossevent::LIST_SLOTS; ++k) {
      const bool skill = static_cast<size_t>(k) < ids.size() && feastSkill(ids[static_cast<size_t>(k)]);
      part(feastPath("rewardListMC.item_" + std::to_string(r) + ".iconMC_" + std::to_string(k) + ".btn_preview"))
          ->setVisible(skill);
    }
  }
}

void FeastOfGratitudeMenu::preview(const std::string& id) {
  if (!feastSkill(id) || !m_skillPreview) return;
  std::string name;
  if (auto row = SkillLibrary::getSkillInfo(id)) name = row->skill_name.present() ? row->skill_name.toString() : "";
  part<TextField>(feastPath("previewMC.txt_name"))->setText(name);
  part(feastPath("previewMC"))->setVisible(true);
  // From the package, the figure wears it: its weapon, back item, set and hair, with the character's own face and
  // colours; anywhere else the character's own outfit.
  m_outfit.reset();
  if (m_packageShown && m_package.rewards.size() >= 4) {
    const auto& r = m_package.rewards;
    m_outfit = PreviewManager::Outfit { r[3],
                                        r[2],
                                        r[1],
                                        r[0],
                                        Character::character_face,
                                        Character::character_color_hair,
                                        Character::character_color_skin };
  }
  m_skillPreview->play(id, m_outfit);
}

// --- closing ---------------------------------------------------------------------------------------------------

void FeastOfGratitudeMenu::closing() {
  // A skill movie still on its way then finds nothing to show, and its loading overlay goes with it.
  if (m_skillPreview) m_skillPreview->close();
  m_skillPreview.reset();
  m_package = {};
}

}  // namespace dw
