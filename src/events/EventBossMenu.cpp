/*
 * Drives boss event menus of two kinds. EventBossMenu is shaped by a Member row: it builds the
 * boss picker, milestone track, training chain and reward list from the row, fills them from the
 * game-data record and only then opens, so that readable() can count what they hold;
 * ShadowCircusMenu adds the preview pages to it. WorldMasterGamesMenu shares just the
 * BossEventMenu base and takes its bosses, milestones and reward preview from the data reply,
 * which readGamesData() checks before opened() stores it and the pages draw from it.
 */
#include "events/EventBossMenu.h"

#include <algorithm>

#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "Storage/GameData.h"
#include "com/amf/Reply.h"
#include "com/utils/CreateFilter.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "components/SkillPreviewPane.h"
#include "events/EventMenu.h"
#include "events/PanelParts.h"
#include "platform/display/TextField.h"
#include "shell/PartsTable.h"
#include "shell/ScreenRegistry.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

namespace {
// The pages beside the menu.
constexpr std::string_view CIRCUS_PAGES[] = { "battleMC",   "milestoneMC",   "rewardListMC",
                                              "trainingMC", "previewItemMC", "previewMC" };
}  // namespace

// The strings are positional, so the order has to follow Member's declaration. Whatever comes
// after the page list is not set here and keeps the value Member gives it.
const EventBossMenu::Member ShadowCircusMenu::MEMBER = {
  ShadowCircusMenu::NAME, "ShadowCircusEvent2026", "circus2026", "getBattleData",
  "getBonusRewards",      "claimBonusRewards",     "default",    CIRCUS_PAGES,
};

DW_REGISTER_FEATURE(ShadowCircusMenu::NAME, ShadowCircusMenu);

namespace {

// Depends on MEMBER, so it has to stay below it: objects at namespace scope that need run-time
// initialisation are set up in the order of their definitions within a file.
const PartsTable CIRCUS_PARTS =
    EventBossMenu::partsOf(ShadowCircusMenu::MEMBER).add(eventparts::SKILL_PREVIEW).add(eventparts::ITEM_PREVIEW);
DW_REGISTER_PARTS_UNDER(ShadowCircusMenu::NAME, "panelMC", CIRCUS_PARTS);

using bossevent::recordText;
using bossevent::recordTexts;
using bossevent::recordWhole;

}  // namespace

namespace {

// The boss page and the milestone track as a member shapes them.
bossevent::BossPicker::Row pickerRow(const EventBossMenu::Member& m) {
  // Used twice, by partsOf() to declare the boss page's parts and by the constructor to build the
  // picker, so both work from the same counts.
  return { .service = std::string(m.service),
           .bosses = EventBossMenu::BOSSES,
           .drops = EventBossMenu::BOSS_ICONS,
           .named = m.namesBosses,
           .namesFailedCheck = true };
}

bossevent::MilestoneTrack::Row trackRow(const EventBossMenu::Member& m) {
  // The lock name must match the one partsOf() passes to MilestoneTrack::parts; both derive it
  // from milestoneLocks, and an empty name stands for a member without locks.
  return { .service = std::string(m.service),
           .lock = m.milestoneLocks ? "lockMc" : "",
           .tiers = EventBossMenu::MILESTONES,
           .fetch = std::string(m.milestoneCall),
           .claim = std::string(m.claimCall) };
}

constexpr std::string_view BATTLE_TOKENS[] = { "battleMC.tokenTxt" };

bossevent::BossEventMenu::Row hostRow(const EventBossMenu::Member& m) {
  return { .name = m.name,
           .service = m.service,
           .record = m.record,
           .pages = m.pages,
           .hearts = "battleMC",
           .heartCount = m.hearts,
           .tokens = BATTLE_TOKENS,
           .dataCall = m.dataCall };
}

}  // namespace

// Derives the art's parts from the member's counts. A cellSlot is written with a leading
// separator, which substr(1) strips: ".icon" would become "icon". The test for an empty cellSlot
// has to come first, because substr(1) throws on an empty string.
PartsTable EventBossMenu::partsOf(const Member& m) {
  using eventparts::PRIZE;
  // Every icon is a prize slot; a reward list's cell holds it below cellSlot where the member names one.
  const PartsTable cell = m.cellSlot.empty() ? PartsTable {}.add(PRIZE) : eventparts::prize(m.cellSlot.substr(1));
  // The reward list is declared in two pieces: the rows from item_0 on have listCells cells each,
  // while the last row, at index LIST_ROWS - 1, has petCells. The constructor builds its cell
  // counts to the same pattern, and the two must stay in step.
  return PartsTable { { "menuMC", Screen::Holder } }
      .add({ { "btn_close" }, { "btn_rewardList" }, { "btn_battle" }, { "btn_training" }, { "btn_milestone" } },
           "menuMC")
      .add({ { "battleMC", Screen::Holder } })
      .add(bossevent::BossPicker::parts(pickerRow(m)), "battleMC")
      .add({ { "getMoreBtn" }, { "btn_recruit" } }, "battleMC")
      .add(bossevent::EnergyPage::parts(m.hearts), "battleMC")
      .add({ { "milestoneMC", Screen::Holder } })
      .add(bossevent::MilestoneTrack::parts(MILESTONES, m.milestoneLocks ? "lockMc" : ""), "milestoneMC")
      .add({ { "rewardListMC", Screen::Holder }, { "rewardListMC.btn_close" }, { "rewardListMC.btn_mm" } })
      .rows("rewardListMC.item_", LIST_ROWS - 1, PartsTable {}.rows("iconMC_", m.listCells, cell))
      .rows("rewardListMC.item_", 1, PartsTable {}.rows("iconMC_", m.petCells, cell), Screen::Holder, LIST_ROWS - 1)
      .add({ { "trainingMC", Screen::Holder }, { "trainingMC.btn_close" } })
      .rows("trainingMC.skill_", m.trainingSlots, eventparts::trainingRow(), Screen::Object);
}

ShadowCircusMenu::ShadowCircusMenu(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : EventBossMenu(shell, movie, MEMBER, CIRCUS_PARTS) {}

EventBossMenu::EventBossMenu(main& shell, const std::shared_ptr<DisplayObject>& movie, const Member& member,
                             std::span<const Part> parts)
    : BossEventMenu(shell, movie, hostRow(member), parts), m_member(member) {
  // Boss drops are drawn without an amount and without the ownership mark; the milestone track
  // passes an amount and asks for the mark, and the reward list asks for the mark alone.
  auto drop = [this](const std::string& slot, const std::string& id) { drawSlot(slot, id, "", false); };
  m_picker = std::make_unique<bossevent::BossPicker>(*this, pickerRow(member), drop, [this] {
    writeTokens();
    // The constructor's parameter hides the member function shell(), and the lambda captures only
    // this, hence the explicit this->shell().
    wire("battleMC.getMoreBtn", [this] { this->shell().loadPanel("Panels.Recharge"); });
    wire("battleMC.btn_recruit", [this] { openOver("Social"); });
  });
  m_track = std::make_unique<bossevent::MilestoneTrack>(
      *this, trackRow(member), [this](const std::string& slot, const std::string& id, const std::string& amount) {
        drawSlot(slot, id, amount, true);
      });
  // The callback goes through openTraining(), which asks Character::hasSkill again for each row,
  // so a skill gained since the last drawing shows as owned.
  m_training = std::make_unique<bossevent::TrainingChain>(
      *this, bossevent::TrainingChain::Row { std::string(member.service), std::string(member.theme) },
      [this] { openTraining(); });
  // Five rows of the member's cells and the pet row of its own count.
  std::vector<int> cells(LIST_ROWS - 1, member.listCells);
  // The pet row comes last because its position is its row number: with five ordinary rows at 0 to
  // 4 it becomes row 5, the item_5 that partsOf() declares.
  cells.push_back(member.petCells);
  m_rewardList = std::make_unique<bossevent::RewardList>(
      *this, bossevent::RewardList::Row {
                 .record = std::string(member.record),
                 .market = true,
                 .kinds = LIST_KINDS,
                 .slots = std::move(cells),
                 .below = std::string(member.cellSlot),
                 .draw = [this](const std::string& slot, const std::string& id) { drawSlot(slot, id, "", true); } });
  // The picker, track and training chain are filled before open(), since readable() compares their
  // sizes with what the pages need; opening first could refuse a good record as too short.
  m_picker->setBosses(bossevent::bossRows(record()));
  m_track->setTiers(bossevent::milestoneRows(record()));
  m_training->setOffers(bossevent::TrainingChain::readOffers(platform::at(record(), "training")));
  // While this constructor runs, virtual calls go no further down than EventBossMenu. A derived
  // class's initPages() is therefore reached only by a reply that is handled after construction
  // has finished.
  open();
}

EventBossMenu::~EventBossMenu() = default;

// The common way to draw an icon slot for drops, milestones, the reward list and training. The
// slot is made visible first, so one hidden earlier comes back, and a click opens the preview of
// the id that drawPrize reports.
void EventBossMenu::drawSlot(const std::string& path, const std::string& id, const std::string& amount,
                             bool ownership) {
  part(path)->setVisible(true);
  bossevent::drawPrize(shell(), events(), part(path), { id, amount, ownership },
                       [this](const std::string& shown) { openPreview(shown); });
}

// --- opening and the menu ----------------------------------------------------------------------------------------

bool EventBossMenu::readable(const Reply&) const {
  // The verdict rests on the record and ignores the reply. More rows than needed are accepted,
  // fewer are not, and the service must also have a start row, without which no battle could be
  // launched. Training is measured against trainingNeeded, not against the number of slots the art
  // has.
  return bosses().size() >= BOSSES && milestones().size() >= MILESTONES &&
         m_training->offers().size() >= static_cast<size_t>(m_member.trainingNeeded) &&
         bossevent::startRow(m_member.service);
}

void EventBossMenu::opened(const Reply& reply) {
  m_response = reply.raw();
  wire("menuMC.btn_rewardList", [this] { m_rewardList->open(); });
  wire("menuMC.btn_battle", [this] { m_picker->open(); });
  wire("menuMC.btn_training", [this] { openTraining(); });
  wire("menuMC.btn_milestone", [this] { m_track->open(); });
  wire("battleMC.heartBtn", [this] { energyPage().ask(); });
  onEscape("battleMC", [this] { m_picker->close(); });
  onEscape("milestoneMC", [this] { m_track->close(); });
  onEscape("rewardListMC", [this] { m_rewardList->close(); });
  onEscape("trainingMC", [this] { closePage("trainingMC"); });
  // Runs after the pages' Escape entries, so the entries a member adds for its previews are newer
  // and a preview lying over a page closes before that page.
  initPages();
}

// Does nothing by default; a member with pages of its own overrides it, as ShadowCircusMenu does
// for its previews.
void EventBossMenu::initPages() {}

void ShadowCircusMenu::initPages() {
  onEscape("previewItemMC", [this] { closeItemPreview(); });
  onEscape("previewMC", [this] { closePreview(); });
  auto pane = part<DisplayObjectContainer>("previewMC");
  // The pane is made once per opening and kept until closing(). Until then m_skillPreview is null,
  // which is why closePreview() tests it.
  m_skillPreview = std::make_unique<SkillPreviewPane>(shell(), events(), pane, "btn_close", "btn_replay", true);
}

// --- training ----------------------------------------------------------------------------------------------------

void EventBossMenu::openTraining() {
  // The other pages are hidden before this one is shown. The order matters because the training
  // chain's callback also comes here while the page may already be open; hiding last would take it
  // away again.
  hidePages();
  part("trainingMC")->setVisible(true);
  wire("trainingMC.btn_close", [this] { closePage("trainingMC"); });
  // The smaller number wins: 4 offers on 6 slots draw 4 rows, and 8 offers on 6 slots draw 6, so
  // neither the offers nor the art's rows are overrun.
  const int shown = std::min(static_cast<int>(m_training->offers().size()), m_member.trainingSlots);
  for (int i = 0; i < shown; ++i) {
    const Skill& s = m_training->offers()[static_cast<size_t>(i)];
    const std::string base = "trainingMC.skill_" + std::to_string(i);
    part<TextField>(base + ".txt_skill")->setText(s.name);
    drawSlot(base + ".iconMC", s.id, "", false);
    // An offer owned can be bought no more.
    const bool owned = Character::hasSkill(s.id) > 0;
    // All three marks hang on the one owned flag. drawSlot() was told not to show ownership, so
    // the tick and the owned label are set here, on every drawing and in both directions.
    m_training->drawRow(base, i, !owned);
    part(base + ".tick")->setVisible(owned);
    part(base + ".iconMC.ownedTxt")->setVisible(owned);
  }
}

// --- previews ----------------------------------------------------------------------------------------------------

void EventBossMenu::openPreview(const std::string& id) {
  // The close button is wired before the preview shows. showPreview receives both preview pages
  // and m_outfits; closeItemPreview() and closing() are the places that close m_outfits again.
  wire("previewItemMC.btn_close", [this] { closeItemPreview(); });
  bossevent::showPreview(id, part("previewMC"), m_skillPreview.get(), part("previewItemMC"),
                         part<DisplayObjectContainer>("previewItemMC.char_mc"), m_outfits);
}

void EventBossMenu::closeItemPreview() {
  part("previewItemMC")->setVisible(false);
  m_outfits.close();
}

void EventBossMenu::closePreview() {
  // A member that never made a skill pane has null here, as has any screen after closing(); the
  // page itself is hidden either way.
  if (m_skillPreview) m_skillPreview->close();
  part("previewMC")->setVisible(false);
}

// --- closing -----------------------------------------------------------------------------------------------------

void EventBossMenu::closing() {
  // The pane was built on this screen's events and art, so it is let go while the screen is being
  // closed instead of waiting for the destructor.
  m_skillPreview.reset();
  m_outfits.close();
}

}  // namespace dw

// --- the server-configured member ----------------------------------------------------------------------------------

namespace dw {

DW_REGISTER_FEATURE(WorldMasterGamesMenu::NAME, WorldMasterGamesMenu);

namespace {

// The parts every art of the member has; the cards and the menu's extra buttons are looked up where they are.
constexpr Screen::Part GAMES_TIER[] = { { "IconMc", Screen::Holder }, { "btn_claim" } };
constexpr Screen::Part GAMES_CELL[] = { { "icon", Screen::Holder } };
// The numbered names have two forms: requiredBattleTxt takes its index directly, as in
// requiredBattleTxt0, while the icons use an underscore, as in IconMc_0. The patterns in
// gamesTrack() have to spell the same names.
const PartsTable GAMES_PARTS =
    PartsTable { { "menuMC", Screen::Holder },    { "menuMC.btnClose" },
                 { "menuMC.btn_battle" },         { "menuMC.btn_milestone" },
                 { "menuMC.btn_RewardList" },     { "bossMC", Screen::Holder },
                 { "bossMC.btnClose" },           { "bossMC.energyMC", Screen::Holder },
                 { "bossMC.energyMC.heartBtn" },  { "bossMC.tokenMC.tokenTxt", Screen::Text },
                 { "bossMC.tokenMC.getMoreBtn" }, { "milestoneMC", Screen::Holder },
                 { "milestoneMC.btnClose" } }
        .rows("milestoneMC.requiredBattleTxt", WorldMasterGamesMenu::MILESTONES, eventparts::NONE, Screen::Text)
        .rows("milestoneMC.IconMc_", WorldMasterGamesMenu::MILESTONES, GAMES_TIER, Screen::Object)
        .add({ { "rewardListMC", Screen::Holder }, { "rewardListMC.btnClose" } })
        .rows("rewardListMC.IconMc_", WorldMasterGamesMenu::LIST_SLOTS, GAMES_CELL, Screen::Object);
DW_REGISTER_PARTS_UNDER(WorldMasterGamesMenu::NAME, "panelMC", GAMES_PARTS);

// The event's record is the server's: the bosses, milestones and reward list come with the data reply. The hub's
// buttons show from the start; Escape closes the pages and the screen from the start.
constexpr std::string_view GAMES_PAGES[] = { "bossMC", "milestoneMC", "rewardListMC" };
constexpr std::string_view GAMES_TOKENS[] = { "bossMC.tokenMC.tokenTxt" };
const bossevent::BossEventMenu::Row GAMES_ROW { .name = WorldMasterGamesMenu::NAME,
                                                .service = WorldMasterGamesMenu::SERVICE,
                                                .pages = GAMES_PAGES,
                                                .close = "menuMC.btnClose",
                                                .hubWaits = false,
                                                .hearts = "bossMC.energyMC",
                                                .heartCount = WorldMasterGamesMenu::HEARTS,
                                                .tokens = GAMES_TOKENS,
                                                .dataCall = "getData" };

// The milestones of the data reply: a tier's claim and prize on its slot, its claim under the cover, and a flag the
// state lacks counted as unclaimed.
bossevent::MilestoneTrack::Row gamesTrack() {
  // The percent sign in the numbered patterns stands for the slot's index: slot 3 uses
  // IconMc_3.btn_claim for its button, requiredBattleTxt3 for its text and IconMc_3.IconMc for its
  // prize.
  return { .service = std::string(WorldMasterGamesMenu::SERVICE),
           .tiers = WorldMasterGamesMenu::MILESTONES,
           .fetch = "getMilestones",
           .claim = "claimMilestone",
           .close = "btnClose",
           .numbered = bossevent::MilestoneTrack::Row::Numbered { "IconMc_%.btn_claim", "requiredBattleTxt%",
                                                                  "IconMc_%.IconMc" },
           .hub = "menuMC",
           .claimCovered = true,
           .absentUnclaimed = true };
}

// Offsets are added to the character's own level in renderBoss(), so negative ones are in order
// and put a boss below the player.
constexpr Range LEVEL_OFFSET { "level offset", -1000, 1000 };
constexpr std::string_view FLAT_KINDS[] = { "skill", "weapon", "back", "hair", "set", "pet" };
// More bosses and milestones than the art shows: a reply naming more is no event.
constexpr size_t MOST_ROWS = 100;

struct GamesData {
  int64_t energy { 0 };
  std::vector<WorldMasterGamesMenu::Boss> bosses;
  std::vector<bossevent::Milestone> milestones;
};

// Turns the reply into typed rows or a refusal. It keeps no state and is run anew by readable(),
// unreadable() and opened(), so the three come to the same verdict on the same reply.
Typed<GamesData> readGamesData(const Reply& reply) {
  return reply.read([&](Figures& f) {
    GamesData d;
    d.energy = f.get("energy", range::count);
    // A bosses entry that is no list leaves d.bosses empty instead of refusing the reply; the
    // cards without a boss are then hidden by renderBoss(). The milestones below are treated
    // alike.
    const Value& bosses = reply["bosses"];
    if (bosses.is_array())
      for (const Value& b : f.list("bosses", MOST_ROWS)) {
        // The braces fill the leading fields by position; levels and rewards are set below.
        WorldMasterGamesMenu::Boss boss { bossevent::recordTexts(platform::at(b, "id")), recordText(b, "name"),
                                          recordText(b, "background"), recordText(b, "gold"), recordText(b, "xp") };
        // Only the first two entries count, the low and the high offset. With a shorter list the
        // remaining offset keeps the value Boss starts with, and further entries are ignored.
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

// The order of the result is that of FLAT_KINDS, whatever order the reply uses: a preview with pet
// [p1] and skill [s1, s2] gives s1, s2, p1. Kinds outside that table are left out, duplicates
// stay, and anything but an object gives an empty list.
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

// The reply's price counts only when it is a number above zero: 30 gives 30, while 0, -5, a text
// or a missing entry fall back to REFILL_PRICE. A refill is thus never offered for nothing.
int64_t WorldMasterGamesMenu::refillCostOf(const Value& reply) {
  const Value& cost = platform::at(reply, "refill_cost");
  if (!cost.is_number()) return REFILL_PRICE;
  const int64_t whole = recordWhole(cost);
  return whole > 0 ? whole : REFILL_PRICE;
}

WorldMasterGamesMenu::WorldMasterGamesMenu(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : BossEventMenu(shell, movie, GAMES_ROW, GAMES_PARTS),
      m_track(std::make_unique<bossevent::MilestoneTrack>(
          *this, gamesTrack(), [this](const std::string& slot, const std::string& id, const std::string& amount) {
            // The empty callback means that a click on a milestone prize opens no preview; this
            // menu has no preview pages.
            bossevent::drawPrize(this->shell(), events(), part(slot), { id, amount, true }, {});
          })) {
  // Hidden before the request goes out, so it is out of sight while the reply is awaited and also
  // when the opening is refused; opened() repeats it.
  show("minigameMC", false);
  open();
}

bool WorldMasterGamesMenu::readable(const Reply& reply) const { return static_cast<bool>(readGamesData(reply)); }

// Reads the reply a second time for the reason, as readable() returns only a yes or no.
std::string WorldMasterGamesMenu::unreadable(const Reply& reply) const { return readGamesData(reply).refusal(); }

void WorldMasterGamesMenu::opened(const Reply& reply) {
  // The result is used without a test, which holds only because readable() has already accepted
  // this same reply. Calling opened() with a reply that was not checked would break that.
  auto data = readGamesData(reply);
  m_bosses = std::move(data->bosses);
  m_track->setTiers(data->milestones);
  // Set before any page can open, because the refill question and its cost are taken from
  // energyPage().price().
  energyPage().setPrice(refillCostOf(reply.raw()));
  m_rewardPreview = flattenPreview(reply["rewards_preview"]);
  show("minigameMC", false);
  wire("menuMC.btn_battle", [this] { openBossBattle(); });
  wire("menuMC.btn_milestone", [this] { m_track->open(); });
  wire("menuMC.btn_RewardList", [this] { openRewardList(); });
  // Not every art has these buttons, so they are looked up one by one and a missing one is passed
  // over; declaring them in GAMES_PARTS would make them required.
  for (const char* name : { "btn_minigame", "btn_SpecialDeals", "btn_Leaderboard" })
    if (auto button = part<DisplayObjectContainer>("menuMC")->getChildByPath(name)) button->setVisible(false);
  onEscape("bossMC", [this] { closeBossBattle(); });
  onEscape("milestoneMC", [this] { m_track->close(); });
  onEscape("rewardListMC", [this] { closeRewardList(); });
}

// --- the boss cards ------------------------------------------------------------------------------------------------

void WorldMasterGamesMenu::openBossBattle() {
  openPage("bossMC");
  wire("bossMC.btnClose", [this] { closeBossBattle(); });
  // The price is read when the heart button is clicked, not when it is wired, so the question
  // names the price valid at that moment.
  wire("bossMC.energyMC.heartBtn",
       [this] { energyPage().ask("Refill full energy for " + std::to_string(energyPage().price()) + " tokens?"); });
  wire("bossMC.tokenMC.getMoreBtn", [this] { shell().loadPanel("Panels.Recharge"); });
  writeTokens();
  drawHearts();
  for (int card = 0; card < CARDS; ++card) renderBoss(card);
}

// A card missing from the art is skipped, a card without a boss is hidden, and the others are
// filled. With 2 bosses, cards 0 and 1 are drawn and those from 2 on are hidden.
void WorldMasterGamesMenu::renderBoss(int card) {
  auto panel = part<DisplayObjectContainer>("bossMC");
  auto box = panel->getChildByPath("boss_" + std::to_string(card));
  if (!box) return;
  if (static_cast<size_t>(card) >= m_bosses.size()) {
    box->setVisible(false);
    return;
  }
  box->setVisible(true);
  const Boss& boss = m_bosses[static_cast<size_t>(card)];
  // Paths are resolved below this card's box. A path the art lacks gives null, which write() and
  // the blocks below test for, so a card with fewer fields is still drawn as far as it goes.
  auto at = [&](std::string_view path) {
    return std::dynamic_pointer_cast<DisplayObjectContainer>(box)->getChildByPath(path);
  };
  auto write = [&](std::string_view path, const std::string& text) {
    if (auto field = std::dynamic_pointer_cast<TextField>(at(path))) field->setText(text);
  };
  write("nameTxt", boss.name);
  // The two level texts are the character's level plus the boss's offsets: at level 40, offsets of
  // -2 and 3 read 38 and 43.
  const int64_t level = Character::intOf(Character::character_lvl);
  for (const auto& [path, offset] : { std::pair { "detailMc0.lvMc.lvLow.txt", boss.levels[0] },
                                      std::pair { "detailMc0.lvMc.lvHigh.txt", boss.levels[1] } }) {
    if (auto field = std::dynamic_pointer_cast<TextField>(at(path))) {
      // Set before the text, so the field keeps its left edge and grows to the right with the
      // number of digits.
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
    // Emptied before loading, also for a cell that stays hidden; otherwise each reopening of the
    // page would lay another icon over the last.
    GF::removeAllChild(holder.get());
    if (shown) Tolvenhart::loadItemIcon(holder, bossevent::gendered(boss.rewards[static_cast<size_t>(n)]), "icon");
  }
  if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(at("detailMc0.bossHolder"))) {
    GF::removeAllChild(holder.get());
    // The first id supplies the picture. The test is needed because front() on an empty list is
    // undefined; such a boss keeps an empty holder.
    if (!boss.id.empty()) Tolvenhart::loadIconSWF("enemy", boss.id.front(), holder, "StatichuntingHouse");
  }
  // The button carries the card's index, not a reference into m_bosses, and startBattle() checks
  // that index again at the click.
  if (auto button = at("battleBtn")) wire(button, [this, card] { startBattle(card); });
}

void WorldMasterGamesMenu::closeBossBattle() {
  // Takes down the pictures that renderBoss() loaded, card by card. The cast of a missing path
  // gives null, so cards and cells that the art lacks are passed over.
  auto panel = part<DisplayObjectContainer>("bossMC");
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

void WorldMasterGamesMenu::startBattle(int card) {
  // The tests run in this order so that a negative index is caught before the conversion to size_t
  // and the list is read only within its bounds. A boss without an id sends nothing, and the cover
  // is not raised for it.
  if (card < 0 || static_cast<size_t>(card) >= m_bosses.size() || m_bosses[static_cast<size_t>(card)].id.empty())
    return;
  // Kept because the reply comes later and onStartBattle() finds the boss through it.
  m_selected = card;
  cover(true);
  bossevent::sendStart(shell(), *bossevent::startRow(SERVICE), m_bosses[static_cast<size_t>(card)].id.front(), 0,
                       guard([this](const Value& reply) { onStartBattle(reply); }));
}

void WorldMasterGamesMenu::onStartBattle(const Value& raw) {
  // A copy, not a reference: the background and ids stay valid during launchStarted even if the
  // screen and its boss list go meanwhile.
  const Boss boss = m_bosses[static_cast<size_t>(m_selected)];
  launchStarted(*bossevent::startRow(SERVICE), raw, boss.background, boss.id, true);
}

// --- the reward list --------------------------------------------------------------------------------

void WorldMasterGamesMenu::openRewardList() {
  openPage("rewardListMC");
  wire("rewardListMC.btnClose", [this] { closeRewardList(); });
  // The market button is optional in the art and is wired only where it exists.
  if (auto market = part<DisplayObjectContainer>("rewardListMC")->getChildByPath("btn_MaterialMarket"))
    wire(market, [this] { shell().loadPanel("Panels.MaterialMarket"); });
  for (int i = 0; i < LIST_SLOTS; ++i) {
    const std::string slot = "rewardListMC.IconMc_" + std::to_string(i) + ".icon";
    // A slot without an id is hidden together with the box around it, so no empty frame remains;
    // ids beyond LIST_SLOTS are not shown. With 5 ids, slots 0 to 4 appear and the rest disappear.
    const bool shown = static_cast<size_t>(i) < m_rewardPreview.size();
    part(slot)->setVisible(shown);
    if (auto box = part(slot)->parent()) box->setVisible(shown);
    if (shown)
      bossevent::drawPrize(shell(), events(), part(slot),
                           { bossevent::gendered(m_rewardPreview[static_cast<size_t>(i)]), "", true }, {});
  }
}

void WorldMasterGamesMenu::closeRewardList() {
  // Goes through every slot, including those hidden for want of an id, so it need not know how
  // many openRewardList() filled.
  for (int i = 0; i < LIST_SLOTS; ++i)
    bossevent::emptyPrize(part("rewardListMC.IconMc_" + std::to_string(i) + ".icon"));
  closePage("rewardListMC");
}

}  // namespace dw
