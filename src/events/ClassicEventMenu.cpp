/*
 * Gives event menus of the older kind their common steps on top of the boss menu: reading bosses
 * and milestones from the game data, starting battles, asking for and claiming bonus rewards, and
 * drawing the boss detail. readBosses() turns record entries into Boss rows, which
 * drawBossDetail() shows and startBossBattle() launches. Requests take their service name from
 * row(), so one code path serves different events. A track and a reward list exist only after
 * setTrack() and setRewardList() were called.
 */
#include "events/ClassicEventMenu.h"

#include <cmath>

#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Util.h"
#include "platform/display/TextField.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

namespace {

// Drops the fraction towards zero, so 12.9 gives 12 and -12.9 gives -12. Infinity and NaN give 0,
// because converting them to an integer is undefined.
int64_t cut(double n) { return std::isfinite(n) ? static_cast<int64_t>(std::trunc(n)) : 0; }

}  // namespace

// Levels, gold and xp are worked out from the character's level at the moment of reading. A Boss
// kept across a level-up still holds the old numbers until it is read again.
ClassicEventMenu::Boss ClassicEventMenu::readBoss(const Value& entry, Xp xp) {
  const int level = Character::intOf(Character::character_lvl);
  const Value variables { { "level", level } };
  Boss b;
  b.bossId = bossevent::recordTexts(platform::at(entry, "id"));
  b.bossName = bossevent::recordText(entry, "name");
  b.bossDescription = bossevent::recordText(entry, "description");
  b.bossBackground = bossevent::recordText(entry, "background");
  const Value& levels = platform::at(entry, "levels");
  // The record holds offsets from the character's level: at level 40, offsets -2 and 5 give 38 and
  // 45. A missing offset counts as 0.
  for (size_t k = 0; k < 2; ++k)
    b.bossLevel[k] =
        level + static_cast<int>(levels.is_array() && levels.size() > k ? bossevent::recordWhole(levels[k]) : 0);
  const std::string gold = bossevent::recordText(entry, "gold");
  // The xp formula is read only when the caller asks for it. If it is not asked for, or is empty,
  // the xp equals the gold.
  const std::string own = xp == Xp::OwnFormula ? bossevent::recordText(entry, "xp") : std::string();
  b.bossGold = cut(Util::calculateFromString(gold, variables));
  b.bossXp = own.empty() ? b.bossGold : cut(Util::calculateFromString(own, variables));
  // Reward ids are kept as the record has them; drawBossDetail() passes them through gendered()
  // when it draws.
  b.bossReward = bossevent::recordTexts(platform::at(entry, "rewards"));
  return b;
}

std::vector<ClassicEventMenu::Boss> ClassicEventMenu::readBosses(const Value& record, Xp xp, size_t most) {
  std::vector<Boss> out;
  if (const Value& list = platform::at(record, "bosses"); list.is_array())
    for (const Value& entry : list) {
      // Tested before the entry is read, so a limit of 0 gives an empty list. A record without a
      // boss array gives an empty list too.
      if (out.size() == most) break;
      out.push_back(readBoss(entry, xp));
    }
  return out;
}

std::vector<ClassicEventMenu::Milestone> ClassicEventMenu::readMilestones(const Value& rows, size_t most) {
  std::vector<Milestone> out;
  if (rows.is_array())
    for (const Value& row : rows) {
      if (out.size() == most) break;
      // Unlike boss rewards, milestone ids are already passed through gendered() here.
      out.push_back({ bossevent::gendered(bossevent::recordText(row, "id")),
                      bossevent::recordWhole(platform::at(row, "requirement")),
                      bossevent::recordWhole(platform::at(row, "quantity")) });
    }
  return out;
}

// A quantity of 3 gives "x3"; 1, 0 and negative numbers give an empty text.
std::string ClassicEventMenu::amountText(int64_t quantity) {
  return quantity > 1 ? "x" + std::to_string(quantity) : "";
}

ClassicEventMenu::ClassicEventMenu(main& shell, const std::shared_ptr<DisplayObject>& movie, const Row& row,
                                   std::span<const Part> parts)
    : BossEventMenu(shell, movie, row, parts) {}

ClassicEventMenu::~ClassicEventMenu() = default;

// --- the energy refill -----------------------------------------------------------------------------------------

void ClassicEventMenu::confirmRefill() { energyPage().ask(); }

// Refills at once, without the ask() step that confirmRefill() goes through.
void ClassicEventMenu::refillAmf() { energyPage().refill(); }

// --- the battle ------------------------------------------------------------------------------------------------

void ClassicEventMenu::startBossBattle(const Boss& boss, int bossNum) {
  const bossevent::StartRow* row = bossevent::startRow(this->row().service);
  // Both checks come before cover(true), so leaving here does not leave the screen covered.
  if (!row || boss.bossId.empty()) return shell().showMessage("The event's boss could not be read.");
  cover(true);
  // A copy: the launch replaces the screen, and its boss list goes with it.
  bossevent::sendStart(shell(), *row, boss.bossId.front(), bossNum, guard([this, row, boss](const Value& raw) {
                         // The start request carries only the first boss id, while the launch gets
                         // the whole list and the background.
                         launchStarted(*row, raw, boss.bossBackground, boss.bossId);
                       }));
}

// --- the battle milestones -------------------------------------------------------------------------------------

void ClassicEventMenu::askMilestones(const Value& extra, size_t slots,
                                     std::function<void(const bossevent::BattleMilestones&)> drawn) {
  call(
      std::string(row().service) + ".getBonusRewards", extra,
      [this, slots, drawn = std::move(drawn)](const Reply& reply) {
        const auto got = bossevent::battleMilestones(reply, slots);
        // A reply that cannot be read is told to the player and drawn is not called, so the
        // caller's page keeps its former state.
        if (!got) return shell().showMessage(got.refusal());
        drawn(*got);
      },
      bossevent::toldShort(shell()));
}

// The claimed callback runs only when rewards could be read from the reply. Showing them is left
// to that callback, for which granted() is at hand.
void ClassicEventMenu::claimMilestone(const Value& args, std::function<void(const Value& rewards)> claimed,
                                      std::function<void()> answered) {
  call(
      std::string(row().service) + ".claimBonusRewards", args,
      [this, claimed = std::move(claimed)](const Reply& reply) {
        const auto rewards = bossevent::claimedRewards(shell(), reply);
        if (rewards) claimed(*rewards);
      },
      bossevent::toldShort(shell(), { .cover = false, .first = std::move(answered), .single = true }));
}

void ClassicEventMenu::granted(const Value& rewards, std::string_view theme) {
  bossevent::refreshHud(shell());
  shell().giveReward(1, rewards, theme);
}

// --- the boss detail -------------------------------------------------------------------------------------------

void ClassicEventMenu::drawBossDetail(const std::string& detail, const Boss& b, int rewards, const std::string& figure,
                                      double scale) {
  // Builds the full part path: "nameTxt" in a detail called "page" becomes "page.nameTxt".
  const auto at = [&detail](std::string_view part) { return detail + "." + std::string(part); };
  part<TextField>(at("nameTxt"))->setText(b.bossName);
  part<TextField>(at("decTxt"))->setText(b.bossDescription);
  part<TextField>(at("lvMc.lvLow.txt"))->setText(std::to_string(b.bossLevel[0]));
  part<TextField>(at("lvMc.lvHigh.txt"))->setText(std::to_string(b.bossLevel[1]));
  part<TextField>(at("goldMc.txt"))->setText(std::to_string(b.bossGold));
  part<TextField>(at("xpMc.txt"))->setText(std::to_string(b.bossXp));
  for (int i = 0; i < rewards; ++i) {
    const std::string slot = at("rewardItem" + std::to_string(i));
    auto holder = part<DisplayObjectContainer>(slot + ".holder");
    // Emptied before the slot is shown or hidden, so the icon of a boss drawn earlier cannot
    // remain. With 5 slots and 3 rewards, slots 0 to 2 get icons, while 3 and 4 are emptied and
    // hidden.
    GF::removeAllChild(holder.get());
    const bool shown = static_cast<size_t>(i) < b.bossReward.size();
    part(slot)->setVisible(shown);
    if (shown) Tolvenhart::loadItemIcon(holder, bossevent::gendered(b.bossReward[static_cast<size_t>(i)]), "icon");
  }
  // An empty name means this detail has no figure; bossDetailParts() then declares no holder for
  // one.
  if (figure.empty()) return;
  auto holder = part<DisplayObjectContainer>(at(figure));
  holder->setScaleX(scale);
  holder->setScaleY(scale);
  GF::removeAllChild(holder.get());
  // A boss without ids leaves the holder empty, because front() on an empty list is undefined.
  if (!b.bossId.empty()) Tolvenhart::loadIconSWF("enemy", b.bossId.front(), holder, "StaticFullBody");
}

// Pass the same reward count and figure name here as to drawBossDetail(), which looks up the parts
// declared by this table.
PartsTable ClassicEventMenu::bossDetailParts(int rewards, std::string_view figure, std::span<const Part> reward) {
  PartsTable parts { { "nameTxt", Screen::Text },        { "decTxt", Screen::Text },
                     { "lvMc.lvLow.txt", Screen::Text }, { "lvMc.lvHigh.txt", Screen::Text },
                     { "goldMc.txt", Screen::Text },     { "xpMc.txt", Screen::Text } };
  if (!figure.empty()) parts.add({ { figure, Screen::Holder } });
  return parts.rows("rewardItem", rewards, reward, Screen::Object);
}

// --- the milestone track ---------------------------------------------------------------------------------------

void ClassicEventMenu::setTrack(bossevent::MilestoneTrack::Row row, std::vector<bossevent::Milestone> tiers) {
  // The menu's own service replaces whatever the caller put in the row.
  row.service = std::string(this->row().service);
  m_track = std::make_unique<bossevent::MilestoneTrack>(
      *this, std::move(row), [this](const std::string& slot, const std::string& id, const std::string& amount) {
        bossevent::drawPrize(shell(), events(), part(slot), { id, amount, true }, {});
      });
  // The tiers are handed over after the track is built; calling setTrack() again replaces both.
  m_track->setTiers(std::move(tiers));
}

std::string ClassicEventMenu::battlesText(int64_t battles) {
  return "You've Battles " + std::to_string(battles) + " times !";
}

// --- the reward list -------------------------------------------------------------------------------------------

void ClassicEventMenu::setRewardList(bossevent::RewardList::Row row) {
  // The record name and keepsMissing are set here for every such menu, overriding the caller's
  // values; the other settings pass through unchanged.
  row.record = std::string(this->row().record);
  row.keepsMissing = true;
  m_rewardList = std::make_unique<bossevent::RewardList>(*this, std::move(row));
}

void ClassicEventMenu::openRewardList() {
  // Does nothing in a menu that never set a reward list.
  if (m_rewardList) m_rewardList->open();
}

}  // namespace dw
