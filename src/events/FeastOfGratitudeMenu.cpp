#include "events/FeastOfGratitudeMenu.h"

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

using eventparts::NONE;
using eventparts::PRIZE;

constexpr Screen::Part CARD[] = { { "enemyMC", Screen::Clip }, { "btn_openDetail" } };
const PartsTable PARTS =
    PartsTable { { "menuMC", Screen::Holder } }
        .add({ { "btn_close" },
               { "btn_rewardList" },
               { "btn_milestone" },
               { "btn_battle" },
               { "btn_package" },
               { "btn_materialmarket" } },
             "menuMC")
        .add({ { "bossDetailMc", Screen::Holder }, { "bossDetailMc.btn_close" }, { "bossDetailMc.btn_milestone" } })
        .rows("bossDetailMc.enemy_", FeastOfGratitudeMenu::BOSSES, CARD)
        .add({ { "bossDetailMc.content", Screen::Holder } })
        .add({ { "btn_close" },
               { "btn_start" },
               { "energyMC", Screen::Holder },
               { "energyMC.heartBtn" },
               { "tokenTxt", Screen::Text },
               { "enemyMC", Screen::Clip },
               { "rewardMC.goldMc.txt", Screen::Text },
               { "rewardMC.xpMc.txt", Screen::Text },
               { "txt_level", Screen::Text },
               { "txt_name", Screen::Text },
               { "txt_description", Screen::Text } },
             "bossDetailMc.content")
        .rows("bossDetailMc.content.energyMC.heart_", FeastOfGratitudeMenu::HEARTS, NONE, Screen::Object)
        .rows("bossDetailMc.content.rewardMC.iconMc_", FeastOfGratitudeMenu::BOSS_ICONS, PRIZE)
        .add({ { "milestoneMC", Screen::Holder },
               { "milestoneMC.btn_close" },
               { "milestoneMC.txt_draws", Screen::Text } })
        .rows("milestoneMC.reward_", FeastOfGratitudeMenu::MILESTONES, eventparts::milestoneTier("lock"),
              Screen::Object)
        .add({ { "packageMC", Screen::Holder }, { "packageMC.btn_close" }, { "packageMC.tokenTxt", Screen::Text } })
        .rows("packageMC.iconMC_", FeastOfGratitudeMenu::PACKAGE_ICONS, PRIZE)
        .add({ { "freeMC.btn_buy" },
               { "freeMC.txt_price", Screen::Text },
               { "emblemMC.btn_emblem" },
               { "emblemMC.btn_buy" },
               { "emblemMC.txt_price", Screen::Text } },
             "packageMC.priceMC")
        .add(eventparts::rewardList(bossevent::LIST_ROWS, bossevent::LIST_SLOTS))
        .add(eventparts::SKILL_PREVIEW)
        .add({ { "previewMC.txt_name", Screen::Text } });
DW_REGISTER_PARTS_UNDER(FeastOfGratitudeMenu::NAME, "panelMC", PARTS);

constexpr std::string_view FEAST_OVERLAYS[] = { "milestoneMC",  "rewardListMC",         "packageMC",
                                                "bossDetailMc", "bossDetailMc.content", "previewMC" };
constexpr std::string_view FEAST_PREVIEW_KINDS[] = { "hair", "set", "back", "weapon", "skill" };

bool feastSkill(std::string_view id) { return id.find("skill_") != std::string_view::npos; }

}  // namespace

FeastOfGratitudeMenu::FeastOfGratitudeMenu(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : ClassicEventMenu(shell, NAME, movie, PARTS, SERVICE, RECORD) {
  readRecord();
  hideOverlays();
  part("previewMC.skillMc")->setScaleX(1.5);
  part("previewMC.skillMc")->setScaleY(1.5);
  m_skillPreview = std::make_unique<SkillPreviewPane>(shell, events(), part<DisplayObjectContainer>("previewMC"),
                                                      "btn_close", "btn_replay", true);
  open("menuMC.btn_close");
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
  part("menuMC")->setVisible(true);
  wire("menuMC.btn_rewardList", [this] { openRewardList(); });
  wire("menuMC.btn_milestone", [this] { openMilestones(); });
  wire("menuMC.btn_battle", [this] { openBossList(); });
  wire("menuMC.btn_package", [this] { fetchPackage(); });
  wire("menuMC.btn_materialmarket", [this] { shell().loadPanel("Panels.MaterialMarket"); });
}

void FeastOfGratitudeMenu::hideOverlays() {
  for (std::string_view name : FEAST_OVERLAYS) part(name)->setVisible(false);
  m_packageShown = false;
}

void FeastOfGratitudeMenu::openOverlay(std::string_view name) {
  hideOverlays();
  part("menuMC")->setVisible(false);
  part(name)->setVisible(true);
}

void FeastOfGratitudeMenu::closeOverlay(std::string_view name) {
  part(name)->setVisible(false);
  if (name == "packageMC") m_packageShown = false;
  part("menuMC")->setVisible(true);
}

// --- the energy ------------------------------------------------------------------------------------------------

void FeastOfGratitudeMenu::drawHearts() {
  bossevent::drawHearts(part("bossDetailMc.content.energyMC"), "heart_", HEARTS, m_energy.value_or(0));
}

void FeastOfGratitudeMenu::refilled(int64_t energy) {
  m_energy = energy;
  part<TextField>("bossDetailMc.content.tokenTxt")->setText(std::to_string(Character::account_tokens.get()));
  drawHearts();
}

// --- the bosses ------------------------------------------------------------------------------------------------

void FeastOfGratitudeMenu::openBossList() {
  openOverlay("bossDetailMc");
  wire("bossDetailMc.btn_close", [this] { closeOverlay("bossDetailMc"); });
  wire("bossDetailMc.btn_milestone", [this] { openMilestones(); });
  for (int i = 0; i < BOSSES; ++i) {
    const std::string card = "bossDetailMc.enemy_" + std::to_string(i);
    part<MovieClip>(card + ".enemyMC")->gotoAndStop(i + 1);
    wire(card + ".btn_openDetail", [this, i] { openBoss(i); });
  }
}

void FeastOfGratitudeMenu::openBoss(int index) {
  m_boss = index;
  const Boss& boss = m_bosses[static_cast<size_t>(index)];
  const std::string base = "bossDetailMc.content.";
  part("bossDetailMc.content")->setVisible(true);
  part<MovieClip>(base + "enemyMC")->gotoAndStop(index + 1);
  wire(base + "btn_close", [this] { part("bossDetailMc.content")->setVisible(false); });
  wire(base + "btn_start", [this] { startBattle(); });
  wire(base + "energyMC.heartBtn", [this] { confirmRefill(); });
  part<TextField>(base + "tokenTxt")->setText(std::to_string(Character::account_tokens.get()));
  part<TextField>(base + "rewardMC.goldMc.txt")->setText(std::to_string(boss.bossGold));
  part<TextField>(base + "rewardMC.xpMc.txt")->setText(std::to_string(boss.bossXp));
  part<TextField>(base + "txt_level")->setText("Lv. " + std::to_string(boss.bossLevel[1]));
  part<TextField>(base + "txt_name")->setText(boss.bossName);
  part<TextField>(base + "txt_description")->setText(boss.bossDescription);
  for (int j = 0; j < BOSS_ICONS; ++j) {
    const std::string slot = base + "rewardMC.iconMc_" + std::to_string(j);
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
  wire("milestoneMC.btn_close", [this] { closeMilestones(); });
  askMilestones(Value::array(), MILESTONES, [this](const bossevent::BattleMilestones& state) { onMilestones(state); });
  for (int i = 0; i < MILESTONES; ++i) {
    const Milestone& ms = m_milestones[static_cast<size_t>(i)];
    const std::string base = "milestoneMC.reward_" + std::to_string(i);
    part<TextField>(base + ".txt_requiredBattle")->setText(std::to_string(ms.rewardReq) + " Battles");
    drawSlot(base + ".iconMc", ms.rewardId, amountText(ms.rewardQty), true);
  }
}

void FeastOfGratitudeMenu::onMilestones(const bossevent::BattleMilestones& state) {
  part<TextField>("milestoneMC.txt_draws")->setText("You've Battles " + std::to_string(state.battles) + " times !");
  for (int i = 0; i < MILESTONES; ++i) {
    const std::string base = "milestoneMC.reward_" + std::to_string(i);
    const bool claimed = state.claimed[static_cast<size_t>(i)];
    const bool claimable = !claimed && state.battles >= m_milestones[static_cast<size_t>(i)].rewardReq;
    part(base + ".btn_claim")->setVisible(claimable);
    part(base + ".lock")->setVisible(!claimable && !claimed);
    if (claimable) wire(base + ".btn_claim", [this, i] { claim(i); });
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
    bossevent::emptyPrize(part("milestoneMC.reward_" + std::to_string(i) + ".iconMc"));
}

// --- the event package -----------------------------------------------------------------------------------------

void FeastOfGratitudeMenu::fetchPackage() {
  // Any reply opens the package; a refused one draws it as not bought.
  call(std::string(SERVICE) + ".getPackage", Value::array(),
       [this](const Reply& reply) { openPackage(reply.flag("bought")); },
       { .cover = false, .refused = [this](const Reply&) { openPackage(false); } });
}

void FeastOfGratitudeMenu::openPackage(bool bought) {
  m_bought = bought;
  openOverlay("packageMC");
  m_packageShown = true;
  wire("packageMC.btn_close", [this] { closeOverlay("packageMC"); });
  part<TextField>("packageMC.tokenTxt")->setText(std::to_string(Character::account_tokens.get()));
  for (int i = 0; i < PACKAGE_ICONS; ++i) {
    const std::string slot = "packageMC.iconMC_" + std::to_string(i);
    if (static_cast<size_t>(i) < m_package.rewards.size())
      drawSlot(slot, m_package.rewards[static_cast<size_t>(i)], "", true);
    else
      part(slot)->setVisible(false);
  }
  const std::string price = "packageMC.priceMC.";
  const bool premium = Character::account_type >= 1;
  part(price + "freeMC.btn_buy")->setVisible(!premium && !bought);
  part(price + "emblemMC.btn_emblem")->setVisible(!premium);
  part(price + "emblemMC.btn_buy")->setVisible(premium && !bought);
  part<TextField>(price + "freeMC.txt_price")->setText(std::to_string(m_package.price[0]));
  part<TextField>(price + "emblemMC.txt_price")->setText(std::to_string(m_package.price[1]));
  wire(price + "emblemMC.btn_emblem", [this] { shell().loadPanel("Panels.Recharge"); });
  wire(price + "freeMC.btn_buy", [this] { confirmPurchase(); });
  wire(price + "emblemMC.btn_buy", [this] { confirmPurchase(); });
}

void FeastOfGratitudeMenu::confirmPurchase() {
  if (m_bought || m_buying) return;
  const int64_t price = m_package.price[Character::priceIndex() == 0 ? 0 : 1];
  shell().showConfirmation(purchaseText(m_package, price), guard([this, price] { buy(price); }));
}

void FeastOfGratitudeMenu::buy(int64_t price) {
  if (m_buying) return;
  m_buying = true;
  call(
      std::string(SERVICE) + ".buyPackage", Value::array(),
      [this, price](const Reply&) {
        // The contents as the character gets them: "%s" already replaced by the gender.
        Value rewards = Value::array();
        for (const std::string& id : m_package.rewards) rewards.push_back(id);
        shell().giveReward(1, rewards, THEME);
        Character::addRewards(rewards);
        Character::account_tokens = Character::account_tokens.get() - price;
        fetchPackage();
        bossevent::refreshHud(shell());
      },
      bossevent::toldShort(shell(), { .first = [this] { m_buying = false; } }));
}

// --- the reward preview list and the skill preview -------------------------------------------------------------

void FeastOfGratitudeMenu::openRewardList() {
  openOverlay("rewardListMC");
  wire("rewardListMC.btn_close", [this] {
    closeOverlay("rewardListMC");
    bossevent::emptyPreviewList(part("rewardListMC"));
  });
  wire("rewardListMC.btn_mm", [this] { shell().loadPanel("Panels.MaterialMarket"); });
  const auto record = GameData::get(RECORD);
  const Value& lists = record ? platform::at(*record, "rewards_preview") : Value::object();
  bossevent::drawPreviewList(shell(), events(), part("rewardListMC"), lists,
                             [this](const std::string& id) { preview(id); });
  // Only skills are previewed here.
  for (int r = 0; r < bossevent::LIST_ROWS; ++r) {
    const auto ids = bossevent::recordTexts(platform::at(lists, FEAST_PREVIEW_KINDS[static_cast<size_t>(r)]));
    for (int k = 0; k < bossevent::LIST_SLOTS; ++k) {
      const bool skill = static_cast<size_t>(k) < ids.size() && feastSkill(ids[static_cast<size_t>(k)]);
      part("rewardListMC.item_" + std::to_string(r) + ".iconMC_" + std::to_string(k) + ".btn_preview")
          ->setVisible(skill);
    }
  }
}

void FeastOfGratitudeMenu::preview(const std::string& id) {
  if (!feastSkill(id) || !m_skillPreview) return;
  std::string name;
  if (auto row = SkillLibrary::getSkillInfo(id)) name = row->skill_name.present() ? row->skill_name.toString() : "";
  part<TextField>("previewMC.txt_name")->setText(name);
  part("previewMC")->setVisible(true);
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
