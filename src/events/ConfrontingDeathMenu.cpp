/*
 * Runs the event's menu as a set of pages inside one movie, shown and hidden by visibility. The
 * constructor reads the game data record once, builds the training and preview helpers and then
 * opens; the host's reply reaches onBattleData(), which wires the hub buttons. From the boss page
 * an accepted start stores the battle code, loads the first story scene and destroys the menu. The
 * milestone page asks for its state at each opening, and a claim leads back into that same
 * opening. The training page redraws itself whole from the offers and the character's skills.
 */
#include "events/ConfrontingDeathMenu.h"

#include <cmath>

#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "Storage/GameData.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Util.h"
#include "components/SkillPreviewPane.h"
#include "events/BossEvent.h"
#include "events/PanelParts.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/ScreenRegistry.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE(ConfrontingDeathMenu::NAME, ConfrontingDeathMenu);

namespace {

using eventparts::NONE;
using eventparts::SLOT;

// The milestone, reward list and boss reward icons are prize slots without a preview button.
constexpr Screen::Part TIER[] = {
  { "txt_requiredBattle", Screen::Text },
  { "iconMc", Screen::Holder },
  { "iconMc.amountTxt", Screen::Text },
  { "iconMc.ownedTxt", Screen::Text },
  { "btn_claim" },
  { "lock" },
  { "skullMc.greenSkull" },
};
// A training row, drawn where the art has it.
constexpr Screen::Part TRAINING_ROW[] = {
  { "iconMC", Screen::Holder },
  { "iconMC.amountTxt", Screen::Text },
  { "iconMC.ownedTxt", Screen::Text },
  { "txt_name", Screen::Text },
  { "price_0", Screen::Text },
  { "price_1", Screen::Text },
  { "btn_buy_0" },
  { "btn_buy_1" },
  { "btn_emblem" },
  { "btn_preview" },
  { "txt_bought_0" },
  { "txt_bought_1" },
};
// The training rows are optional, so drawTraining() has to test that a row exists before it fills
// it.
const PartsTable PARTS =
    eventparts::hub({ { "btn_training" }, { "btn_leaderboard" } })
        .add({ { "bossDetailMc", Screen::Holder } })
        .add({ { "btn_close" },
               { "btn_start" },
               { "btn_milestone" },
               { "energyMC", Screen::Holder },
               { "energyMC.heartBtn" },
               { "txt_level", Screen::Text },
               { "txt_name", Screen::Text },
               { "txt_description", Screen::Text },
               { "rewardMC.goldMc.txt", Screen::Text },
               { "rewardMC.xpMc.txt", Screen::Text } },
             "bossDetailMc")
        .rows("bossDetailMc.energyMC.heart_", ConfrontingDeathMenu::HEARTS, NONE, Screen::Object)
        .rows("bossDetailMc.rewardMC.iconMc_", ConfrontingDeathMenu::BOSS_REWARDS, SLOT)
        .add({ { "milestoneMC", Screen::Holder } })
        .add({ { "txt_title", Screen::Text }, { "txt_draws", Screen::Text }, { "btn_close" } }, "milestoneMC")
        .rows("milestoneMC.reward_", ConfrontingDeathMenu::MILESTONES, TIER)
        .add(bossevent::RewardList::parts("", "btn_close", true, eventparts::SLOT))
        .add({ { "trainingMC", Screen::Holder } })
        .add({ { "btn_close" },
               { "previewMC", Screen::Holder },
               { "previewMC.btn_close" },
               { "previewMC.btn_replay" },
               { "previewMC.skillMc", Screen::Holder } },
             "trainingMC")
        .rows("trainingMC.skill_", ConfrontingDeathMenu::TRAINING_ROWS, TRAINING_ROW, Screen::Holder, 0,
              Screen::OPTIONAL);
DW_REGISTER_PARTS_UNDER(ConfrontingDeathMenu::NAME, "panelMC", PARTS);

std::string bossPart(std::string_view part) { return "bossDetailMc." + std::string(part); }
std::string slotPart(int i, std::string_view part) {
  return "milestoneMC.reward_" + std::to_string(i) + "." + std::string(part);
}
// Without a part this names the row itself: rowPart(2) is "trainingMC.skill_2", and rowPart(2,
// "price_0") is "trainingMC.skill_2.price_0".
std::string rowPart(int i, std::string_view part = "") {
  return "trainingMC.skill_" + std::to_string(i) + (part.empty() ? "" : "." + std::string(part));
}

}  // namespace

// The id sent to start the run is the first one of "battle_2", whichever battle is fought first; a
// list of ["a", "b"] gives "a". An empty result makes startRun() stop with a message.
std::string ConfrontingDeathMenu::Page::runBoss() const {
  const std::vector<std::string> second = bossevent::recordTexts(platform::at(battles, "battle_2"));
  return second.empty() ? std::string() : second.front();
}

ConfrontingDeathMenu::ConfrontingDeathMenu(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : ClassicEventMenu(shell, movie,
                       classicRow<ConfrontingDeathMenu>("menuMC.btn_close", "bossDetailMc.energyMC", HEARTS), PARTS),
      m_training(std::make_unique<bossevent::TrainingChain>(
          *this,
          bossevent::TrainingChain::Row { .service = std::string(SERVICE),
                                          .theme = std::string(THEME),
                                          .replaces = bossevent::TrainingChain::Replaces::First },
          [this] { drawTraining(); })) {
  setRewardList({ .close = "btn_close", .market = true });
  readRecord();
  // drawTraining() and the training page's close use the preview without a null check, so it has
  // to exist before either can run.
  m_preview = std::make_unique<SkillPreviewPane>(shell, events(), part<DisplayObjectContainer>("trainingMC.previewMC"),
                                                 "btn_close", "btn_replay", true);
  // Opening comes last because the reply leads to handlers that need the record, the training
  // chain and the preview.
  open();
}

ConfrontingDeathMenu::~ConfrontingDeathMenu() = default;

void ConfrontingDeathMenu::readRecord() {
  const auto record = GameData::get(RECORD);
  // Without a record the lookups below run on this empty object, so the reading needs no separate
  // path for that case.
  const Value empty = Value::object();
  const Value& data = record ? *record : empty;
  const Value& boss = platform::at(data, "bosses");
  // The experience shown is the gold formula's figure too; the record's xp is not read.
  m_page.boss = readBoss(boss, Xp::Gold);
  // Here the boss's id is a map from battle name to a list of ids. Anything else is replaced by an
  // empty object, so runBoss() can still look up its key.
  m_page.battles = platform::at(boss, "id").is_object() ? platform::at(boss, "id") : Value::object();
  m_page.backgrounds = bossevent::recordTexts(platform::at(boss, "background"));
  m_training->setOffers(bossevent::TrainingChain::readOffers(platform::at(data, "training")));
  m_milestones = readMilestones(platform::at(data, "milestone_battle"));
}

// --- opening ---------------------------------------------------------------------------------------------------

void ConfrontingDeathMenu::onBattleData(const Reply&) {
  // The pages share the movie with the hub, so they are all hidden before it shows. The hub's page
  // buttons are wired only here, once the energy reply has been accepted.
  for (const char* sub : { "milestoneMC", "rewardListMC", "trainingMC", "bossDetailMc" }) part(sub)->setVisible(false);
  part("menuMC")->setVisible(true);
  wire("menuMC.btn_rewardList", [this] { openRewardList(); });
  wire("menuMC.btn_milestone", [this] { openMilestones(); });
  wire("menuMC.btn_battle", [this] { openBoss(); });
  wire("menuMC.btn_training", [this] { openTraining(); });
  wire("menuMC.btn_leaderboard", [this] { openOver("Leaderboard"); });
}

// --- the boss page ---------------------------------------------------------------------------------------------

void ConfrontingDeathMenu::openBoss() {
  // The texts and icons are filled again at each opening from the boss read in the constructor; no
  // call is made until the run is started.
  part("bossDetailMc")->setVisible(true);
  wire(bossPart("btn_close"), [this] { part("bossDetailMc")->setVisible(false); });
  wire(bossPart("btn_start"), [this] { startRun(); });
  wire(bossPart("energyMC.heartBtn"), [this] { confirmRefill(); });
  wire(bossPart("btn_milestone"), [this] { openMilestones(); });
  const Boss& boss = m_page.boss;
  part<TextField>(bossPart("rewardMC.goldMc.txt"))->setText(std::to_string(boss.bossGold));
  part<TextField>(bossPart("rewardMC.xpMc.txt"))->setText(std::to_string(boss.bossXp));
  // Only the upper end of the level range is shown: a range of 20 to 25 reads "Lv. 25".
  part<TextField>(bossPart("txt_level"))->setText("Lv. " + std::to_string(boss.bossLevel[1]));
  part<TextField>(bossPart("txt_name"))->setText(boss.bossName);
  part<TextField>(bossPart("txt_description"))->setText(boss.bossDescription);
  for (int i = 0; i < BOSS_REWARDS; ++i) {
    const std::string slot = "rewardMC.iconMc_" + std::to_string(i);
    // With two reward ids, slots 0 and 1 are shown and the later ones hidden, which also keeps the
    // index below inside the list.
    const bool shown = static_cast<size_t>(i) < boss.bossReward.size();
    part(bossPart(slot))->setVisible(shown);
    if (shown)
      Tolvenhart::loadItemIcon(part<DisplayObjectContainer>(bossPart(slot)),
                               bossevent::gendered(boss.bossReward[static_cast<size_t>(i)]));
    // Boss rewards carry no quantity or ownership, so the art's sample texts are blanked, in
    // hidden slots too.
    part<TextField>(bossPart(slot + ".amountTxt"))->setText("");
    part<TextField>(bossPart(slot + ".ownedTxt"))->setText("");
  }
}

// --- the start of the run --------------------------------------------------------------------------------------

void ConfrontingDeathMenu::startRun() {
  // Checked before the cover goes up, since no reply would come to lift it again.
  const std::string bossId = m_page.runBoss();
  if (bossId.empty()) return shell().showMessage("The event's boss could not be read.");
  cover(true);
  bossevent::sendStart(shell(), *bossevent::startRow(SERVICE), bossId, 0,
                       guard([this](const Value& reply) { onStarted(reply); }));
}

void ConfrontingDeathMenu::onStarted(const Value& raw) {
  // Lifted before the answer is read, so that a refusal also leaves the menu usable.
  cover(false);
  const bossevent::StartAnswer answer = bossevent::readStart(*bossevent::startRow(SERVICE), raw);
  if (!answer.accepted()) return shell().showMessage(answer.refusal);
  // destroy() may drop the last outside reference, so the menu is held until this method returns.
  auto keep = shared_from_this();
  main& m = shell();
  // The code and the zeroed counter live on the character and the shell, not on the menu, so they
  // outlast destroy().
  Character::battle_code = answer.code;
  m.confronting_death_battle_counter = 0;
  // The run's battles come from the story's scenes; the menu starts none itself.
  m.loadConfrontingDeathDialogue("scene_1");
  destroy();
}

// --- the battle milestones -------------------------------------------------------------------------------------

void ConfrontingDeathMenu::openMilestones() {
  part("milestoneMC")->setVisible(true);
  part<TextField>("milestoneMC.txt_title")->setText("Milestone");
  wire("milestoneMC.btn_close", [this] { closeMilestones(); });
  // The second argument is the least number of claimed flags a reply must carry. It matches the
  // count onMilestones() loops over, so its indexing of the flags stays in range.
  askMilestones(Value::array(), std::min<size_t>(MILESTONES, m_milestones.size()),
                [this](const bossevent::BattleMilestones& got) { onMilestones(got); });
  // Requirements and prizes come from the record and are drawn without waiting for the reply,
  // which settles only the battle count and the claim state.
  for (int i = 0; i < MILESTONES && static_cast<size_t>(i) < m_milestones.size(); ++i) {
    const Milestone& ms = m_milestones[static_cast<size_t>(i)];
    part<TextField>(slotPart(i, "txt_requiredBattle"))->setText(std::to_string(ms.rewardReq) + " Battles");
    bossevent::drawPrize(shell(), events(), part(slotPart(i, "iconMc")),
                         { ms.rewardId, amountText(ms.rewardQty), true }, {});
  }
}

void ConfrontingDeathMenu::onMilestones(const bossevent::BattleMilestones& got) {
  part<TextField>("milestoneMC.txt_draws")->setText("You've Battles " + std::to_string(got.battles) + " times !");
  // The slots beyond the record's milestones are left as the art has them.
  const size_t slots = std::min<size_t>(MILESTONES, m_milestones.size());
  for (int i = 0; i < static_cast<int>(slots); ++i) {
    const size_t at = static_cast<size_t>(i);
    const bool claimed = got.claimed[at];
    // For a requirement of 10: at 8 battles the lock shows alone; at 12, unclaimed, the button and
    // the green skull show; once claimed, only the green skull remains.
    const bool claimable = !claimed && got.battles >= m_milestones[at].rewardReq;
    auto button = part(slotPart(i, "btn_claim"));
    button->setVisible(claimable);
    part(slotPart(i, "lock"))->setVisible(!claimable && !claimed);
    part(slotPart(i, "skullMc.greenSkull"))->setVisible(claimable || claimed);
    // The claim sends the row's position counted from 0, so the third row sends [2]. The button is
    // wired only while the row can be claimed.
    if (claimable)
      wire(button, [this, i] { claimMilestone(Value::array({ i }), [this](const Value& r) { onClaimed(r); }); });
  }
}

// Opening the page again asks for the milestones afresh, so the buttons follow the service's new
// flags instead of a local change.
void ConfrontingDeathMenu::onClaimed(const Value& rewards) {
  granted(rewards, THEME);
  openMilestones();
}

void ConfrontingDeathMenu::closeMilestones() {
  part("milestoneMC")->setVisible(false);
  // Every slot is emptied, including those the record had no milestone for; the next opening draws
  // the prizes again.
  for (int i = 0; i < MILESTONES; ++i) bossevent::emptyPrize(part(slotPart(i, "iconMc")));
}

// --- the training ----------------------------------------------------------------------------------------------

void ConfrontingDeathMenu::openTraining() {
  part("trainingMC")->setVisible(true);
  wire("trainingMC.btn_close", [this] {
    // The preview is ended first so that it does not go on behind the hidden page.
    m_preview->close();
    part("trainingMC")->setVisible(false);
  });
  drawTraining();
}

// Each call starts from the full unowned look and then marks what is owned, so it can be repeated
// whenever the character's skills change. It also ends a running preview.
void ConfrontingDeathMenu::drawTraining() {
  m_preview->close();
  // Account type 0 gets the first buy button and the emblem button; any other type gets the second
  // buy button alone.
  const bool free = Character::account_type == 0;
  // Has to run after the row's ordinary drawing, which shows a buy button and clears the "Owned"
  // text. That is why the base skill's extra check waits until the loop is over. A type 0 account
  // keeps its emblem button even on an owned row.
  auto markOwned = [&](int i) {
    show(part(rowPart(i, "btn_buy_0")), false);
    show(part(rowPart(i, "btn_buy_1")), false);
    if (!free) show(part(rowPart(i, "btn_emblem")), false);
    text(rowPart(i, "iconMC.ownedTxt"), "Owned");
  };
  // Bounded by both counts: offers beyond the art's rows are not drawn, and rows beyond the offers
  // are left as they are.
  for (int i = 0; i < static_cast<int>(m_training->offers().size()) && i < TRAINING_ROWS; ++i) {
    if (!part(rowPart(i))) continue;
    const Skill& s = m_training->offers()[static_cast<size_t>(i)];
    text(rowPart(i, "iconMC.amountTxt"), "");
    text(rowPart(i, "iconMC.ownedTxt"), "");
    text(rowPart(i, "txt_name"), s.name);
    text(rowPart(i, "price_0"), std::to_string(s.price[0]));
    text(rowPart(i, "price_1"), std::to_string(s.price[1]));
    if (auto icon = part<DisplayObjectContainer>(rowPart(i, "iconMC"))) Tolvenhart::loadItemIcon(icon, s.id);
    wire(rowPart(i, "btn_emblem"), [this] { shell().loadPanel("Panels.Recharge"); });
    wire(rowPart(i, "btn_preview"), [this, i] { openPreview(i); });
    wire(rowPart(i, "btn_buy_0"), [this, i] { confirmBuy(i); });
    wire(rowPart(i, "btn_buy_1"), [this, i] { confirmBuy(i); });
    show(part(rowPart(i, "btn_buy_0")), free);
    show(part(rowPart(i, "btn_emblem")), free);
    show(part(rowPart(i, "txt_bought_0")), free);
    show(part(rowPart(i, "btn_buy_1")), !free);
    show(part(rowPart(i, "txt_bought_1")), !free);
    // The skill is looked up on the character at each draw, so a purchase shows as soon as the
    // page is drawn again.
    if (Character::hasSkill(s.id) > 0) markOwned(i);
  }
  // The later skill replaces the base one: owning it counts as owning the base.
  if (m_training->offers().size() > 1 && Character::hasSkill(m_training->offers()[1].id) > 0 && part(rowPart(0)))
    markOwned(0);
}

void ConfrontingDeathMenu::confirmBuy(int index) {
  // The index comes from a row drawn for an existing offer, so it is not checked here; a new
  // caller must keep it below the number of offers.
  const Skill& s = m_training->offers()[static_cast<size_t>(index)];
  // The price follows the account, whichever buy button was used.
  const int64_t price = bossevent::TrainingChain::accountPrice(s);
  m_training->ask(index, price);
}

void ConfrontingDeathMenu::openPreview(int index) {
  // Closing the page or redrawing it ends the preview, so the holder is made visible again for
  // each one played.
  part("trainingMC.previewMC")->setVisible(true);
  // The pane ends the preview before it asks for the next one, and ends it on its close.
  m_preview->play(m_training->offers()[static_cast<size_t>(index)].id);
}

// --- closing ---------------------------------------------------------------------------------------------------

void ConfrontingDeathMenu::closing() {
  // The pointer is empty until the constructor has built the pane, hence the test.
  if (m_preview) m_preview->close();
}

}  // namespace dw
