#include "events/PackageEventMenu.h"

#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "amf/Reply.h"
#include "components/SkillPreviewPane.h"
#include "events/PanelParts.h"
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

PartsTable PackageEventMenu::pages() {
  using eventparts::NONE;
  using eventparts::PRIZE;
  // Every icon is a prize slot.
  return PartsTable {
    { "menuMC", Screen::Holder }, { "battleMC", Screen::Holder }, { "battleMC.tokenTxt", Screen::Text }
  }.rows("battleMC.heart_", HEARTS, NONE, Screen::Object)
      .add(
          { { "milestoneMC", Screen::Holder }, { "milestoneMC.btn_close" }, { "milestoneMC.txt_draws", Screen::Text } })
      .rows("milestoneMC.reward_", MILESTONES, eventparts::milestoneTier(), Screen::Object)
      .add(bossevent::RewardList::parts("", "btn_close", true, eventparts::PRIZE))
      .add({ { "storyMC", Screen::Holder }, { "storyMC.btn_close" }, { "storyMC.txt_story", Screen::Text } })
      .add({ { "packageMC", Screen::Holder }, { "packageMC.btn_close" } })
      .rows("packageMC.iconMC_", PACKAGE_ICONS, PRIZE)
      .rows("packageMC.char_mc", 2, NONE, Screen::Holder)
      .add({ { "btn_buy_0" },
             { "btn_buy_1" },
             { "btn_emblem" },
             { "tick" },
             { "price_0", Screen::Text },
             { "price_1", Screen::Text } },
           "packageMC.priceMC")
      .add(bossevent::Previews::parts());
}

PackageEventMenu::PackageEventMenu(main& shell, std::string_view name,
                                   const std::shared_ptr<platform::display::DisplayObject>& movie,
                                   std::span<const Part> parts, const Names& names, double skillScale)
    : Screen(shell, name,
             Options { .parts = parts, .movie = movie, .root = "panelMC", .hidesVillage = true, .external = true }),
      m_names(names) {
  readRecord();
  m_previews = std::make_unique<bossevent::Previews>(*this, bossevent::Previews::Row { .skillScale = skillScale });
  // The plain material market, on its own service.
  m_rewardList = std::make_unique<bossevent::RewardList>(
      *this, bossevent::RewardList::Row { .record = std::string(names.record),
                                          .market = true,
                                          .preview = [this](const std::string& id) { preview(id); } });
  m_energyPage = std::make_unique<bossevent::EnergyPage>(
      *this, bossevent::EnergyPage::Row { .service = std::string(names.service) }, [this](int64_t energy) {
        m_energy = energy;
        text("battleMC.tokenTxt", std::to_string(Character::account_tokens.get()));
        drawHearts();
      });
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

bool PackageEventMenu::readOpening(const Reply& reply) {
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

// The question over the menu: closed first by Escape, and with the menu.
void PackageEventMenu::confirm(const std::string& text, std::function<void()> onConfirm) {
  Screen::confirm(text, std::move(onConfirm));
}

void PackageEventMenu::openPanel(std::string_view name) {
  hidePanels();
  part(name)->setVisible(true);
}

void PackageEventMenu::closePanel(std::string_view name) {
  part(name)->setVisible(false);
  part("menuMC")->setVisible(true);
}

void PackageEventMenu::drawSlot(const std::string& slotPath, const std::string& id, const std::string& amount,
                                bool ownership) {
  part(slotPath)->setVisible(true);
  // The slot's preview button shows for a skill, a hair, a set, a back item or a weapon.
  bossevent::drawPrize(shell(), events(), part(slotPath), { id, amount, ownership },
                       [this](const std::string& shown) { preview(shown); });
}

// --- the energy ------------------------------------------------------------------------------------------------

void PackageEventMenu::drawHearts() { bossevent::drawHearts(part("battleMC"), "heart_", HEARTS, m_energy.value_or(0)); }

void PackageEventMenu::confirmRefill() {
  confirm(bossevent::EnergyPage::question(m_energyPage->price()), [this] { m_energyPage->refill(); });
}

// --- the battle ------------------------------------------------------------------------------------------------

void PackageEventMenu::startBattle(int index) {
  const bossevent::StartRow* row = bossevent::startRow(m_names.service);
  if (static_cast<size_t>(index) >= m_bosses.size() || m_bosses[static_cast<size_t>(index)].ids.empty() || !row)
    return shell().showMessage("The event's boss could not be read.");
  cover(true);
  // These events keep no boss number: the chosen boss goes by its id alone.
  bossevent::sendStart(shell(), *row, m_bosses[static_cast<size_t>(index)].ids.front(), 0,
                       guard([this, index](const Value& reply) { onStart(index, reply); }));
}

void PackageEventMenu::onStart(int index, const Value& raw) {
  cover(false);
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
  part("menuMC")->setVisible(false);
  wire("milestoneMC.btn_close", [this] { closeMilestones(); });
  call(
      std::string(m_names.service) + "." + std::string(m_names.milestones), Value::array(),
      [this](const Reply& reply) { onMilestones(reply); }, bossevent::toldShort(shell()));
  for (int i = 0; i < MILESTONES; ++i) {
    const Milestone& ms = m_milestones[static_cast<size_t>(i)];
    const std::string base = "milestoneMC.reward_" + std::to_string(i);
    part<TextField>(base + ".txt_requiredBattle")->setText(std::to_string(ms.requirement) + " Battles");
    drawSlot(base + ".iconMc", ms.id, ms.quantity > 1 ? "x" + std::to_string(ms.quantity) : "", true);
  }
}

void PackageEventMenu::onMilestones(const Reply& reply) {
  const auto state = bossevent::battleMilestones(reply, MILESTONES);
  if (!state) return shell().showMessage(state.refusal());
  part<TextField>("milestoneMC.txt_draws")->setText(std::string(m_names.battlesLabel) + std::to_string(state->battles));
  for (int i = 0; i < MILESTONES; ++i) {
    const std::string button = "milestoneMC.reward_" + std::to_string(i) + ".btn_claim";
    const bool claimable =
        !state->claimed[static_cast<size_t>(i)] && state->battles >= m_milestones[static_cast<size_t>(i)].requirement;
    part(button)->setVisible(claimable);
    if (claimable) wire(button, [this, i] { claim(i); });
  }
}

void PackageEventMenu::claim(int index) {
  call(
      std::string(m_names.service) + "." + std::string(m_names.claim), Value::array({ index }),
      [this](const Reply& reply) {
        const auto reward = bossevent::claimedRewards(shell(), reply);
        if (!reward) return;
        Character::addRewards(*reward);
        bossevent::refreshHud(shell());
        shell().giveReward(1, *reward, m_names.theme);
        openMilestones();
      },
      bossevent::toldShort(shell(), { .cover = false, .single = true }));
}

void PackageEventMenu::closeMilestones() {
  closePanel("milestoneMC");
  for (int i = 0; i < MILESTONES; ++i)
    bossevent::emptyPrize(part("milestoneMC.reward_" + std::to_string(i) + ".iconMc"));
}

// --- the reward list and the story -----------------------------------------------------------------------------

void PackageEventMenu::openRewardList() { m_rewardList->open(); }
void PackageEventMenu::closeRewardList() { m_rewardList->close(); }

void PackageEventMenu::openStory() {
  part("storyMC")->setVisible(true);
  part<TextField>("storyMC.txt_story")->setText(m_story);
  wire("storyMC.btn_close", [this] { closeStory(); });
}

void PackageEventMenu::closeStory() { part("storyMC")->setVisible(false); }

// --- the package -----------------------------------------------------------------------------------------------

void PackageEventMenu::openPackage() {
  call(
      std::string(m_names.service) + "." + std::string(m_names.package), Value::array(),
      [this](const Reply&) { drawPackage(); }, bossevent::toldShort(shell()));
}

void PackageEventMenu::drawPackage() {
  openPanel("packageMC");
  // The menu stays visible beneath the package.
  part("menuMC")->setVisible(true);
  wire("packageMC.btn_close", [this] { closePackage(); });
  const int gender = Character::character_gender;
  for (int i = 0; i < PACKAGE_ICONS; ++i) {
    const std::string slot = "packageMC.iconMC_" + std::to_string(i);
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
      auto figure = part<DisplayObjectContainer>("packageMC.char_mc" + std::to_string(g));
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
  part(price + "btn_buy_0")->setVisible(free && !m_bought);
  part(price + "btn_emblem")->setVisible(free);
  part(price + "btn_buy_1")->setVisible(!free && !m_bought);
  part(price + "tick")->setVisible(m_bought);
  part<TextField>(price + "price_0")->setText(std::to_string(m_package.price[0]));
  part<TextField>(price + "price_1")->setText(std::to_string(m_package.price[1]));
  wire(price + "btn_emblem", [this] { shell().loadPanel("Panels.Recharge"); });
  wire(price + "btn_buy_0", [this] { confirmBuyPackage(); });
  wire(price + "btn_buy_1", [this] { confirmBuyPackage(); });
}

void PackageEventMenu::confirmBuyPackage() {
  if (m_bought || m_buying) return;
  const int64_t price = m_package.price[Character::priceIndex() == 0 ? 0 : 1];
  confirm("Confirm buying " + m_package.name + " for " + std::to_string(price) + " tokens?", [this] {
    if (m_buying) return;
    m_buying = true;
    call(
        std::string(m_names.service) + "." + std::string(m_names.buy), Value::array(),
        [this](const Reply& reply) { onPackageBought(reply); },
        bossevent::toldShort(shell(), { .first = [this] { m_buying = false; } }));
  });
}

void PackageEventMenu::onPackageBought(const Reply& reply) {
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
  bossevent::refreshHud(shell());
}

void PackageEventMenu::releaseFigures() {
  if (m_figures.empty()) return;
  for (auto& outfit : m_figures) outfit->destroy();
  m_figures.clear();
  OutfitManager::clearStaticMc();
}

void PackageEventMenu::closePackage() {
  closePanel("packageMC");
  for (int i = 0; i < PACKAGE_ICONS; ++i) bossevent::emptyPrize(part("packageMC.iconMC_" + std::to_string(i)));
  releaseFigures();
}

// --- previews --------------------------------------------------------------------------------------------------

void PackageEventMenu::preview(const std::string& id) { m_previews->show(id); }
void PackageEventMenu::closeSkillPreview() { m_previews->closeSkill(); }
void PackageEventMenu::closeItemPreview() { m_previews->closeItem(); }

// --- closing ---------------------------------------------------------------------------------------------------

void PackageEventMenu::releaseAll() {
  releaseFigures();
  m_bosses.clear();
  m_milestones.clear();
  m_package = {};
}

}  // namespace dw
