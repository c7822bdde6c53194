/*
 * Provides the pages that several package events share: battle, milestones, reward list, story,
 * package and previews. The names passed to the constructor pick the service, its calls and the
 * theme, so one body of code serves them all. Bosses, drops and milestone requirements come from
 * the event record through readRecord, while battles fought and steps claimed come from server
 * replies. The reward list, story, package and previews are run by helper objects, to which the
 * methods here only forward. Code that indexes m_milestones counts on holdsRecord having been
 * true.
 */
#include "events/PackageEventMenu.h"

#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "components/SkillPreviewPane.h"
#include "events/PanelParts.h"
#include "platform/display/TextField.h"
#include "shell/main.h"

namespace dw {

namespace {

// Used both to declare the package's parts and to build the offer, so the parts declared and the
// parts drawn agree.
constexpr bossevent::PackageOffer::Look PACKAGE_LOOK { .icons = PackageEventMenu::PACKAGE_ICONS, .figures = true };

}  // namespace

// drops is the number of "battleMC.iconMc_" slots in the art. drawBossDrops must not be given more
// icons than that, as higher slots are not declared here.
PartsTable PackageEventMenu::pages(int drops) {
  using eventparts::NONE;
  using eventparts::PRIZE;
  // Every icon is a prize slot.
  return PartsTable { { "menuMC", Screen::Holder },
                      { "battleMC", Screen::Holder },
                      { "battleMC.tokenTxt", Screen::Text } }
      .add({ { "btn_close" },
             { "btn_rewardList" },
             { "btn_battle" },
             { "btn_milestone" },
             { "btn_story" },
             { "btn_package" } },
           "menuMC")
      .add({ { "btn_close" },
             { "btn_start" },
             { "getMoreBtn" },
             { "heartBtn" },
             { "txt_name", Screen::Text },
             { "goldMc.txt", Screen::Text },
             { "xpMc.txt", Screen::Text } },
           "battleMC")
      .rows("battleMC.iconMc_", drops, PRIZE)
      .rows("battleMC.heart_", HEARTS, NONE, Screen::Object)
      .add(
          { { "milestoneMC", Screen::Holder }, { "milestoneMC.btn_close" }, { "milestoneMC.txt_draws", Screen::Text } })
      .rows("milestoneMC.reward_", MILESTONES, eventparts::milestoneTier(), Screen::Object)
      .add(bossevent::RewardList::parts("", "btn_close", true, eventparts::PRIZE))
      .add(bossevent::StoryPage::parts())
      .add(bossevent::PackageOffer::parts(PACKAGE_LOOK))
      .add(bossevent::Previews::parts());
}

PackageEventMenu::PackageEventMenu(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie,
                                   const Row& row, std::span<const Part> parts, const Names& names, double skillScale)
    : BossEventMenu(shell, movie, row, parts), m_names(names) {
  // The offer and the story page have to exist before readRecord runs, because it writes into
  // both.
  m_packageOffer = std::make_unique<bossevent::PackageOffer>(
      *this, bossevent::PackageOffer::Row {
                 .service = std::string(names.service),
                 .fetch = std::string(names.package),
                 .buy = std::string(names.buy),
                 .theme = std::string(names.theme),
                 .look = PACKAGE_LOOK,
                 // The menu stays visible beneath the package.
                 .show =
                     [this] {
                       hidePages();
                       part("menuMC")->setVisible(true);
                     },
                 .closed = [this] { part("menuMC")->setVisible(true); },
                 .draw = [this](const std::string& slot, const std::string& id) { drawSlot(slot, id, "", true); },
                 .ask = [this](const std::string& question,
                               std::function<void()> yes) { confirm(question, std::move(yes)); } });
  m_storyPage = std::make_unique<bossevent::StoryPage>(*this);
  readRecord();
  // Made after the record is read, which does not touch it. The reward list's callback reaches it
  // through preview(), at a click rather than during construction.
  m_previews = std::make_unique<bossevent::Previews>(*this, bossevent::Previews::Row { .skillScale = skillScale });
  // The plain material market, on its own service.
  m_rewardList = std::make_unique<bossevent::RewardList>(
      *this, bossevent::RewardList::Row { .record = std::string(names.record),
                                          .market = true,
                                          .preview = [this](const std::string& id) { preview(id); } });
}

PackageEventMenu::~PackageEventMenu() = default;

void PackageEventMenu::readRecord() {
  using bossevent::recordText;
  // Replaces bosses, milestones, story and package together, so the pages draw from the same
  // record.
  const Value& data = record();
  m_bosses = bossevent::bossRows(data);
  m_milestones = bossevent::milestoneRows(data);
  m_storyPage->setStory(recordText(data, "story"));
  m_packageOffer->setPackage(bossevent::PackageOffer::read(data));
}

bool PackageEventMenu::holdsRecord(size_t bosses) const {
  // At least one boss is demanded even when bosses is 0. The milestone test protects
  // openMilestones and onMilestones, which index MILESTONES rows without looking at the size.
  return !m_bosses.empty() && m_bosses.size() >= bosses && m_milestones.size() >= MILESTONES;
}

// Whether the package is bought comes from the server's reply, whereas its contents come from the
// record.
void PackageEventMenu::readPackage(const Reply& reply) { m_packageOffer->setBought(reply.flag("package_bought")); }

// The question over the menu: closed first by Escape, and with the menu.
void PackageEventMenu::confirm(const std::string& text, std::function<void()> onConfirm) {
  // The qualified name is needed: a plain confirm(...) would find this method again and recurse
  // without end.
  Screen::confirm(text, std::move(onConfirm));
}

// The battle button's action is handed in by the caller, since events reach their battle page in
// different ways; the other buttons lead to pages handled here.
void PackageEventMenu::wireHub(std::function<void()> battle) {
  wire("menuMC.btn_rewardList", [this] { openRewardList(); });
  wire("menuMC.btn_battle", std::move(battle));
  wire("menuMC.btn_milestone", [this] { openMilestones(); });
  wire("menuMC.btn_story", [this] { openStory(); });
  wire("menuMC.btn_package", [this] { openPackage(); });
  wire("battleMC.heartBtn", [this] { confirmRefill(); });
}

void PackageEventMenu::openBattlePage(std::function<void()> close) {
  // openPanel hides the other pages first and then shows this one, so it has to come before the
  // page is filled.
  openPanel("battleMC");
  part("menuMC")->setVisible(false);
  part<TextField>("battleMC.tokenTxt")->setText(std::to_string(Character::account_tokens.get()));
  wire("battleMC.btn_close", std::move(close));
  // Reads m_selected at the click, not now, so a boss picked while the page is open is the one
  // that starts.
  wire("battleMC.btn_start", [this] { startBattle(m_selected); });
  wire("battleMC.getMoreBtn", [this] { shell().loadPanel("Panels.Recharge"); });
  // A freshly opened page starts on the first boss, whatever was chosen last time.
  m_selected = 0;
}

void PackageEventMenu::openPanel(std::string_view name) {
  // Hiding comes first; the other way round, the page just shown would be hidden as well.
  hidePages();
  part(name)->setVisible(true);
}

void PackageEventMenu::closePanel(std::string_view name) { closePage(name); }

void PackageEventMenu::drawSlot(const std::string& slotPath, const std::string& id, const std::string& amount,
                                bool ownership) {
  // Callers such as drawBossDrops hide a slot beforehand, so drawing has to show it again.
  part(slotPath)->setVisible(true);
  // The slot's preview button shows for a skill, a hair, a set, a back item or a weapon.
  bossevent::drawPrize(shell(), events(), part(slotPath), { id, amount, ownership },
                       [this](const std::string& shown) { preview(shown); });
}

void PackageEventMenu::drawBossDrops(const Boss& boss, int icons) {
  part<TextField>("battleMC.goldMc.txt")->setText(std::to_string(boss.gold));
  part<TextField>("battleMC.xpMc.txt")->setText(std::to_string(boss.xp));
  for (int i = 0; i < icons; ++i) {
    const std::string slot = "battleMC.iconMc_" + std::to_string(i);
    // Emptied and hidden before drawing, so a boss with fewer drops leaves nothing of the former
    // boss behind. With 3 rewards and 5 icons, slots 3 and 4 stay hidden.
    bossevent::emptyPrize(part(slot));
    part(slot)->setVisible(false);
    if (static_cast<size_t>(i) < boss.rewards.size()) drawSlot(slot, boss.rewards[static_cast<size_t>(i)], "", false);
    // Drops carry neither an amount nor an ownership mark here, so both texts are blanked after
    // the slot is drawn.
    part<TextField>(slot + ".amountTxt")->setText("");
    part<TextField>(slot + ".ownedTxt")->setText("");
  }
}

// --- the energy ------------------------------------------------------------------------------------------------

void PackageEventMenu::confirmRefill() {
  // The price is read when the question is put, and the refill runs only once the player confirms.
  confirm(bossevent::EnergyPage::question(energyPage().price()), [this] { energyPage().refill(); });
}

// --- the battle ------------------------------------------------------------------------------------------------

void PackageEventMenu::startBattle(int index) {
  const bossevent::StartRow* row = bossevent::startRow(m_names.service);
  // A negative index becomes huge through the cast and fails the size test. The ids must not be
  // empty because the call below takes the first one, and a service without a start row cannot be
  // started.
  if (static_cast<size_t>(index) >= m_bosses.size() || m_bosses[static_cast<size_t>(index)].ids.empty() || !row)
    return shell().showMessage("The event's boss could not be read.");
  // Covers the screen only after the checks, so a refused start never leaves the cover lying over
  // the menu.
  cover(true);
  // These events keep no boss number: the chosen boss goes by its id alone.
  bossevent::sendStart(shell(), *row, m_bosses[static_cast<size_t>(index)].ids.front(), 0,
                       guard([this, row, index](const Value& reply) {
                         // A copy, so the background and ids stay valid even if the launch closes
                         // the menu and releaseAll clears m_bosses.
                         const Boss boss = m_bosses[static_cast<size_t>(index)];
                         launchStarted(*row, reply, boss.background, boss.ids);
                       }));
}

// --- the milestone track ---------------------------------------------------------------------------------------

void PackageEventMenu::openMilestones() {
  openPanel("milestoneMC");
  part("menuMC")->setVisible(false);
  wire("milestoneMC.btn_close", [this] { closeMilestones(); });
  // The record gives the rewards and requirements drawn below; this reply adds the battle count
  // and decides which claim buttons show.
  call(
      std::string(m_names.service) + "." + std::string(m_names.milestones), Value::array(),
      [this](const Reply& reply) { onMilestones(reply); }, bossevent::toldShort(shell()));
  for (int i = 0; i < MILESTONES; ++i) {
    const Milestone& ms = m_milestones[static_cast<size_t>(i)];
    const std::string base = "milestoneMC.reward_" + std::to_string(i);
    part<TextField>(base + ".txt_requiredBattle")->setText(std::to_string(ms.requirement) + " Battles");
    // An amount appears only above one: a quantity of 5 reads "x5", a quantity of 1 stays blank.
    drawSlot(base + ".iconMc", ms.id, ms.quantity > 1 ? "x" + std::to_string(ms.quantity) : "", true);
  }
}

void PackageEventMenu::onMilestones(const Reply& reply) {
  const auto state = bossevent::battleMilestones(reply, MILESTONES);
  // A reply that cannot be read changes nothing on the page; only its message is shown.
  if (!state) return shell().showMessage(state.refusal());
  part<TextField>("milestoneMC.txt_draws")->setText(std::string(m_names.battlesLabel) + std::to_string(state->battles));
  for (int i = 0; i < MILESTONES; ++i) {
    const std::string button = "milestoneMC.reward_" + std::to_string(i) + ".btn_claim";
    // A step can be claimed once its requirement is reached and it has not been taken. With 60
    // battles, an unclaimed step of 50 shows its button and one of 100 does not.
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
        // Without a usable reward the method stops here, so neither the HUD nor the page changes.
        const auto reward = bossevent::claimedRewards(shell(), reply);
        if (!reward) return;
        bossevent::refreshHud(shell());
        shell().giveReward(1, *reward, m_names.theme);
        // Opening the page again asks the server afresh, so the claimed step loses its button by
        // the server's word rather than by a local guess.
        openMilestones();
      },
      bossevent::toldShort(shell(), { .cover = false, .single = true }));
}

void PackageEventMenu::closeMilestones() {
  // The page goes first, then its prize slots are emptied; openMilestones draws them anew next
  // time.
  closePanel("milestoneMC");
  for (int i = 0; i < MILESTONES; ++i)
    bossevent::emptyPrize(part("milestoneMC.reward_" + std::to_string(i) + ".iconMc"));
}

// --- the reward list and the story -----------------------------------------------------------------------------

void PackageEventMenu::openRewardList() { m_rewardList->open(); }
void PackageEventMenu::closeRewardList() { m_rewardList->close(); }

void PackageEventMenu::openStory() { m_storyPage->open(); }
void PackageEventMenu::closeStory() { m_storyPage->close(); }

// --- the package -----------------------------------------------------------------------------------------------

void PackageEventMenu::openPackage() { m_packageOffer->open(); }
void PackageEventMenu::closePackage() { m_packageOffer->close(); }

// --- previews --------------------------------------------------------------------------------------------------

void PackageEventMenu::preview(const std::string& id) { m_previews->show(id); }
void PackageEventMenu::closeSkillPreview() { m_previews->closeSkill(); }
void PackageEventMenu::closeItemPreview() { m_previews->closeItem(); }

// --- closing ---------------------------------------------------------------------------------------------------

void PackageEventMenu::releaseAll() {
  // The offer is told to let go before the rows are cleared. From then on m_milestones is empty
  // and holdsRecord is false, so the milestone page must not be opened again.
  m_packageOffer->destroy();
  m_bosses.clear();
  m_milestones.clear();
}

}  // namespace dw
