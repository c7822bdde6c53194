#include "events/PackageEventMenu.h"

#include "Managers/AmfManager.h"
#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "Storage/GameData.h"
#include "amf/Reply.h"
#include "components/SkillPreviewPane.h"
#include "platform/display/TextField.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::DisplayObjectContainer;
using platform::display::TextField;

namespace {

// An id with every "%s" replaced by the digit.
std::string withDigit(std::string id, int digit) {
  const std::string d = std::to_string(digit);
  for (size_t at = id.find("%s"); at != std::string::npos; at = id.find("%s", at + d.size())) id.replace(at, 2, d);
  return id;
}

}  // namespace

PackageEventMenu::PackageEventMenu(main& shell, std::string_view name, Art art, std::span<const Part> parts,
                                   const Names& names, double skillScale)
    : Screen(&shell, name, std::move(art), parts), m_names(names) {
  readRecord();
  shell.handleVillageHUDVisibility(false);
  part(path("previewMC.skillMc"))->setScaleX(skillScale);
  part(path("previewMC.skillMc"))->setScaleY(skillScale);
  m_skillPreview = std::make_unique<SkillPreviewPane>(shell, events(), part<DisplayObjectContainer>(path("previewMC")),
                                                      "btn_close", "btn_replay");
  wire(path("previewItemMC.btn_close"), [this] { closeItemPreview(); });
}

PackageEventMenu::~PackageEventMenu() = default;

std::array<std::string, 4> PackageEventMenu::figureOutfit(const Package& package, int digit) {
  const auto& r = package.rewards;
  if (r.size() < 4) return {};
  return { withDigit(r[3], digit), withDigit(r[2], digit), withDigit(r[1], digit), withDigit(r[0], digit) };
}

const Value& PackageEventMenu::readRecord() {
  using bossevent::recordText;
  using bossevent::recordTexts;
  using bossevent::recordWhole;
  static const Value empty = Value::object();
  const auto record = GameData::get(m_names.record);
  const Value& data = record ? *record : empty;
  m_bosses = bossevent::bossRows(data);
  m_milestones = bossevent::milestoneRows(data);
  m_story = recordText(data, "story");
  const Value& paket = platform::at(data, "paket");
  m_package.name = recordText(paket, "name");
  if (const Value& price = platform::at(paket, "price"); price.is_array() && price.size() >= 2)
    m_package.price = { recordWhole(price[0]), recordWhole(price[1]) };
  m_package.rewards = recordTexts(platform::at(paket, "rewards"));
  return data;
}

bool PackageEventMenu::readOpening(const Value& raw) {
  const Reply reply(raw);
  if (!reply.ok()) {
    shell().showMessage(bossevent::refusalText(reply));
    return false;
  }
  const auto energy = reply.read([](Figures& f) { return f.get("energy", range::count); });
  if (!energy) {
    shell().showMessage(energy.refusal());
    return false;
  }
  if (m_bosses.empty() || m_milestones.size() < MILESTONES) {
    shell().showMessage("The event's bosses and milestones could not be read. Nothing was changed.");
    return false;
  }
  m_energy = *energy;
  m_bought = reply.flag("package_bought");
  return true;
}

void PackageEventMenu::confirm(const std::string& text, std::function<void()> onConfirm) {
  shell().showConfirmation(text, guard(std::move(onConfirm)));
}

void PackageEventMenu::openPanel(std::string_view name) {
  hidePanels();
  part(path(name))->setVisible(true);
}

void PackageEventMenu::closePanel(std::string_view name) {
  part(path(name))->setVisible(false);
  part(path("menuMC"))->setVisible(true);
}

void PackageEventMenu::overlay(bool show) {
  if (m_overlay == show) return;
  m_overlay = show;
  shell().loading(show);
}

void PackageEventMenu::refreshHud() {
  if (auto* hud = dynamic_cast<CharacterHud*>(shell().HUD.get())) hud->setBasicData();
}

void PackageEventMenu::drawSlot(const std::string& slotPath, const std::string& id, const std::string& amount,
                                bool ownership) {
  part(slotPath)->setVisible(true);
  // The slot's preview button shows for a skill, a hair, a set, a back item or a weapon.
  bossevent::drawPrize(shell(), events(), part(slotPath), { id, amount, ownership },
                       [this](const std::string& shown) { preview(shown); });
}

// --- the energy ------------------------------------------------------------------------------------------------

void PackageEventMenu::drawHearts() {
  bossevent::drawHearts(part(path("battleMC")), "heart_", HEARTS, m_energy.value_or(0));
}

void PackageEventMenu::confirmRefill() {
  confirm("Are you sure to refill full energy for " + std::to_string(REFILL_PRICE) + " tokens?", [this] { refill(); });
}

void PackageEventMenu::refill() {
  overlay(true);
  shell().amf_manager->service(
      std::string(m_names.service) + ".refillEnergy", Value::array({ Character::char_id, Character::sessionkey }),
      guard([this](const Value& raw) {
        overlay(false);
        const Reply reply(raw);
        if (!reply.ok()) return shell().showMessage(bossevent::refusalText(reply));
        const auto got = reply.read([](Figures& f) { return f.get("energy", range::count); });
        if (!got) return shell().showMessage(got.refusal());
        m_energy = *got;
        Character::account_tokens = Character::account_tokens.get() - REFILL_PRICE;
        part<TextField>(path("battleMC.tokenTxt"))->setText(std::to_string(Character::account_tokens.get()));
        refreshHud();
        drawHearts();
      }));
}

// --- the battle ------------------------------------------------------------------------------------------------

void PackageEventMenu::startBattle(int index) {
  const bossevent::StartRow* row = bossevent::startRow(m_names.service);
  if (static_cast<size_t>(index) >= m_bosses.size() || m_bosses[static_cast<size_t>(index)].ids.empty() || !row)
    return shell().showMessage("The event's boss could not be read.");
  overlay(true);
  bossevent::sendStart(shell(), *row, m_bosses[static_cast<size_t>(index)].ids.front(), index,
                       guard([this, index](const Value& reply) { onStart(index, reply); }));
}

void PackageEventMenu::onStart(int index, const Value& raw) {
  overlay(false);
  const bossevent::StartRow& row = *bossevent::startRow(m_names.service);
  const bossevent::StartAnswer answer = bossevent::readStart(row, raw);
  if (!answer.accepted()) return shell().showMessage(answer.refusal);
  auto keep = shared_from_this();
  const Boss boss = m_bosses[static_cast<size_t>(index)];
  bossevent::startEventBattle(shell(), *row.flag, answer.code, boss.background, boss.ids);
  destroy();
}

// --- the milestone track ---------------------------------------------------------------------------------------

void PackageEventMenu::openMilestones() {
  openPanel("milestoneMC");
  part(path("menuMC"))->setVisible(false);
  wire(path("milestoneMC.btn_close"), [this] { closeMilestones(); });
  overlay(true);
  shell().amf_manager->service(std::string(m_names.service) + "." + std::string(m_names.milestones),
                               Value::array({ Character::char_id, Character::sessionkey }),
                               guard([this](const Value& reply) { onMilestones(reply); }));
  for (int i = 0; i < MILESTONES; ++i) {
    const Milestone& ms = m_milestones[static_cast<size_t>(i)];
    const std::string base = "milestoneMC.reward_" + std::to_string(i);
    part<TextField>(path(base + ".txt_requiredBattle"))->setText(std::to_string(ms.requirement) + " Battles");
    drawSlot(path(base + ".iconMc"), ms.id, ms.quantity > 1 ? "x" + std::to_string(ms.quantity) : "", true);
  }
}

void PackageEventMenu::onMilestones(const Value& raw) {
  overlay(false);
  const Reply reply(raw);
  if (!reply.ok()) return shell().showMessage(bossevent::refusalText(reply));
  const auto state = bossevent::battleMilestones(reply, MILESTONES);
  if (!state) return shell().showMessage(state.refusal());
  part<TextField>(path("milestoneMC.txt_draws"))
      ->setText(std::string(m_names.battlesLabel) + std::to_string(state->battles));
  for (int i = 0; i < MILESTONES; ++i) {
    const std::string button = path("milestoneMC.reward_" + std::to_string(i) + ".btn_claim");
    const bool claimable =
        !state->claimed[static_cast<size_t>(i)] && state->battles >= m_milestones[static_cast<size_t>(i)].requirement;
    part(button)->setVisible(claimable);
    if (claimable) wire(button, [this, i] { claim(i); });
  }
}

void PackageEventMenu::claim(int index) {
  shell().amf_manager->service(std::string(m_names.service) + "." + std::string(m_names.claim),
                               Value::array({ Character::char_id, Character::sessionkey, index }),
                               guard([this](const Value& raw) {
                                 const auto reward = bossevent::claimedRewards(shell(), raw);
                                 if (!reward) return;
                                 Character::addRewards(*reward);
                                 refreshHud();
                                 shell().giveReward(1, *reward, m_names.theme);
                                 openMilestones();
                               }));
}

void PackageEventMenu::closeMilestones() {
  closePanel("milestoneMC");
  for (int i = 0; i < MILESTONES; ++i)
    bossevent::emptyPrize(part(path("milestoneMC.reward_" + std::to_string(i) + ".iconMc")));
}

// --- the reward list and the story -----------------------------------------------------------------------------

void PackageEventMenu::openRewardList() {
  part(path("rewardListMC"))->setVisible(true);
  wire(path("rewardListMC.btn_close"), [this] { closeRewardList(); });
  // The plain material market, on its own service.
  wire(path("rewardListMC.btn_mm"), [this] { shell().loadPanel("Panels.MaterialMarket"); });
  const auto record = GameData::get(m_names.record);
  bossevent::drawPreviewList(shell(), events(), part(path("rewardListMC")),
                             record ? platform::at(*record, "rewards_preview") : Value::object(),
                             [this](const std::string& id) { preview(id); });
}

void PackageEventMenu::closeRewardList() {
  part(path("rewardListMC"))->setVisible(false);
  bossevent::emptyPreviewList(part(path("rewardListMC")));
}

void PackageEventMenu::openStory() {
  part(path("storyMC"))->setVisible(true);
  part<TextField>(path("storyMC.txt_story"))->setText(m_story);
  wire(path("storyMC.btn_close"), [this] { closeStory(); });
}

void PackageEventMenu::closeStory() { part(path("storyMC"))->setVisible(false); }

// --- the package -----------------------------------------------------------------------------------------------

void PackageEventMenu::openPackage() {
  overlay(true);
  shell().amf_manager->service(std::string(m_names.service) + "." + std::string(m_names.package),
                               Value::array({ Character::char_id, Character::sessionkey }),
                               guard([this](const Value& raw) {
                                 overlay(false);
                                 const Reply reply(raw);
                                 if (!reply.ok()) return shell().showMessage(bossevent::refusalText(reply));
                                 drawPackage();
                               }));
}

void PackageEventMenu::drawPackage() {
  openPanel("packageMC");
  // The menu stays visible beneath the package.
  part(path("menuMC"))->setVisible(true);
  wire(path("packageMC.btn_close"), [this] { closePackage(); });
  const int gender = Character::character_gender;
  for (int i = 0; i < PACKAGE_ICONS; ++i) {
    const std::string slot = path("packageMC.iconMC_" + std::to_string(i));
    bossevent::emptyPrize(part(slot));
    if (static_cast<size_t>(i) < m_package.rewards.size())
      drawSlot(slot, withDigit(m_package.rewards[static_cast<size_t>(i)], gender), "", true);
    else
      part(slot)->setVisible(false);
  }
  // The package on one figure of each gender digit: its weapon, back item, set and hair, the face of that digit and
  // the character's own colours.
  releaseFigures();
  if (m_package.rewards.size() >= 4)
    for (int g = 0; g < 2; ++g) {
      const auto ids = figureOutfit(m_package, g);
      auto figure = part<DisplayObjectContainer>(path("packageMC.char_mc" + std::to_string(g)));
      auto outfit = OutfitManager::create(false);
      outfit->fillOutfit(figure, ids[0], ids[1], ids[2], ids[3], "face_01_" + std::to_string(g),
                         Character::character_color_hair, Character::character_color_skin);
      m_figures.push_back(std::move(outfit));
    }
  drawPrices();
}

void PackageEventMenu::drawPrices() {
  const std::string price = "packageMC.priceMC.";
  const bool free = Character::account_type == 0;
  part(path(price + "btn_buy_0"))->setVisible(free && !m_bought);
  part(path(price + "btn_emblem"))->setVisible(free);
  part(path(price + "btn_buy_1"))->setVisible(!free && !m_bought);
  part(path(price + "tick"))->setVisible(m_bought);
  part<TextField>(path(price + "price_0"))->setText(std::to_string(m_package.price[0]));
  part<TextField>(path(price + "price_1"))->setText(std::to_string(m_package.price[1]));
  wire(path(price + "btn_emblem"), [this] { shell().loadPanel("Panels.Recharge"); });
  wire(path(price + "btn_buy_0"), [this] { confirmBuyPackage(); });
  wire(path(price + "btn_buy_1"), [this] { confirmBuyPackage(); });
}

void PackageEventMenu::confirmBuyPackage() {
  if (m_bought || m_buying) return;
  const int64_t price = m_package.price[Character::priceIndex() == 0 ? 0 : 1];
  confirm("Confirm buying " + m_package.name + " for " + std::to_string(price) + " tokens?", [this] {
    if (m_buying) return;
    m_buying = true;
    overlay(true);
    shell().amf_manager->service(std::string(m_names.service) + "." + std::string(m_names.buy),
                                 Value::array({ Character::char_id, Character::sessionkey }),
                                 guard([this](const Value& reply) { onPackageBought(reply); }));
  });
}

void PackageEventMenu::onPackageBought(const Value& raw) {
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
  shell().giveReward(1, rewards, m_names.theme);
  Character::addRewards(rewards);
  m_bought = true;
  // The server's balance stands; nothing is taken off here.
  Character::account_tokens = static_cast<int32_t>(*tokens);
  drawPrices();
  refreshHud();
}

void PackageEventMenu::releaseFigures() {
  if (m_figures.empty()) return;
  for (auto& outfit : m_figures) outfit->destroy();
  m_figures.clear();
  OutfitManager::clearStaticMc();
}

void PackageEventMenu::closePackage() {
  closePanel("packageMC");
  for (int i = 0; i < PACKAGE_ICONS; ++i) bossevent::emptyPrize(part(path("packageMC.iconMC_" + std::to_string(i))));
  releaseFigures();
}

// --- previews --------------------------------------------------------------------------------------------------

void PackageEventMenu::preview(const std::string& id) {
  bossevent::showPreview(id, part(path("previewMC")), m_skillPreview.get(), part(path("previewItemMC")),
                         part<DisplayObjectContainer>(path("previewItemMC.char_mc")), m_outfits);
}

void PackageEventMenu::closeSkillPreview() {
  if (m_skillPreview) m_skillPreview->close();
}

void PackageEventMenu::closeItemPreview() {
  part(path("previewItemMC"))->setVisible(false);
  m_outfits.close();
}

// --- closing ---------------------------------------------------------------------------------------------------

void PackageEventMenu::releaseAll() {
  overlay(false);
  main& m = shell();
  m.handleVillageHUDVisibility(true);
  closeSkillPreview();
  m_skillPreview.reset();
  m_outfits.close();
  releaseFigures();
  bossevent::releaseArt(m, art(), part("panelMC"));
  m_bosses.clear();
  m_milestones.clear();
  m_package = {};
}

}  // namespace dw
