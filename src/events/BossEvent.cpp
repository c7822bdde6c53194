/*
 * Carries an event's boss fight from start request to battle, and turns server records and replies
 * into rows, figures and rewards for the event screens. There are two start routes: a StartRow
 * picks the digest and readStart checks the answer, or a plain service name uses SHA-256 and
 * acceptedCode checks it. Both sendStart overloads store the boss id in Character, and the reply
 * checks read it back from there, so a send must come before its check. The accepted code then
 * goes to startEventBattle. The remaining helpers add claimed rewards to the character and draw
 * previews, drops and hearts.
 */
#include "events/BossEvent.h"

#include <algorithm>
#include <cmath>

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Managers/AmfManager.h"
#include "Managers/OutfitManager.h"
#include "Managers/REVAD.h"
#include "Managers/StatManager.h"
#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "Storage/EnemyInfo.h"
#include "Storage/OwnedList.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/EventHandler.h"
#include "com/utils/Util.h"
#include "components/PreviewItem.h"
#include "components/SkillPreviewPane.h"
#include "platform/crypto/Digest.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "shell/Screen.h"
#include "shell/main.h"

namespace dw::bossevent {

std::string digest(std::string_view text) { return platform::crypto::sha256Hex(text); }

std::string figureText(double figure) { return Character::textOf(figure); }

// The text goes into the start digest and also travels beside it in the request, so its labels,
// order and separators are part of what gets hashed.
std::string enemyStatsText(std::string_view enemyId) {
  const EnemyRecord enemy = EnemyInfo::getCopy(enemyId);
  return "id:" + enemy.enemy_id.toString() + "|hp:" + enemy.enemy_hp.toString() +
         "|agility:" + enemy.enemy_agility.toString();
}

// The four parts are joined without separators, in this order. Agility is hashed as figureText
// writes the double, not rounded to a whole number as startRequest does.
std::string startHash(std::string_view charId, std::string_view bossKey, std::string_view enemyStats, double agility) {
  return digest(std::string(charId) + std::string(bossKey) + std::string(enemyStats) + figureText(agility));
}

// The reply is hashed over boss id, code and character id, an order unlike the request's, where
// the character id comes first.
bool startReplyHolds(std::string_view bossId, std::string_view code, std::string_view charId, std::string_view hash) {
  return digest(std::string(bossId) + std::string(code) + std::string(charId)) == hash;
}

// Each row gives the service, its digest, the address of its flag in Character, and whether the
// reply's hash is compared. The table is static, so the span and the pointers startRow hands out
// stay valid for the whole run.
std::span<const StartRow> startRows() {
  static const StartRow rows[] = {
    { "ShadowCircusEvent2026", StartDigest::RevadBattle, &Character::is_circus_event, false },
    { "FortuneFestivalEvent", StartDigest::Revad, &Character::is_fortune_event, false },
    { "HanamiEvent2026", StartDigest::Revad, &Character::is_hanami_event, true },
    { "EasterEvent2026", StartDigest::Revad, &Character::is_easter_event, true },
    { "WorldMasterGames2025", StartDigest::Sha256, &Character::is_world_master_games_event, true },
    { "SummerEvent2025", StartDigest::Sha256, &Character::is_summer_event_2025, true },
    { "SummerEvent2026", StartDigest::Sha256, &Character::is_summer_event, true },
    { "IndependenceEvent2025", StartDigest::Sha256, &Character::is_independence_event, true },
    { "YinYangEvent", StartDigest::Sha256, &Character::is_yinyang_event, true },
    { "HalloweenEvent2025", StartDigest::Sha256, &Character::is_halloween_event, true },
    { "ConfrontingDeathEvent2025", StartDigest::Sha256, &Character::is_confronting_death_event, false },
    { "ThanksGivingEvent2025", StartDigest::Sha256, &Character::is_thanksgiving_event, true },
    { "WorldCupEvent2026", StartDigest::Sha256, &Character::is_worldcup_event, true },
  };
  return rows;
}

// The match is exact, and a service without a row yields null, which the caller has to test before
// using the row.
const StartRow* startRow(std::string_view service) {
  for (const StartRow& row : startRows())
    if (row.service == service) return &row;
  return nullptr;
}

// SHA-256 is the fallthrough: a kind added to StartDigest without a branch here would be hashed
// with it.
std::string digestBy(StartDigest kind, std::string_view text) {
  if (kind == StartDigest::RevadBattle) return REVAD::battleHash(text);
  return kind == StartDigest::Revad ? REVAD::hash(text) : digest(text);
}

StartRequest startRequest(const StartRow& row, std::string_view bossId) {
  const double raw = platform::toNumber(StatManager::calculate_stats_with_data("agility"));
  // Agility is rounded to a whole number, so 12.5 becomes 13, and a value that is not finite
  // counts as 0, since llround has no defined result for it.
  const int64_t agility = std::isfinite(raw) ? std::llround(raw) : 0;
  const std::string charId = Character::textOf(Character::char_id);
  const std::string summary = enemyStatsText(bossId);
  StartRequest out;
  // The digest covers the same boss id, summary and rounded agility that are sent as arguments
  // below. Changing one without the other would make the hash disagree with its own request.
  out.digestInput = charId + std::string(bossId) + summary + std::to_string(agility);
  out.args = platform::Value::array({ Character::char_id, std::string(bossId), agility, summary,
                                      digestBy(row.digest, out.digestInput), Character::sessionkey });
  return out;
}

void sendStart(main& shell, const StartRow& row, std::string_view bossId, int bossNum,
               std::function<void(const platform::Value&)> onReply) {
  // Stored before the call goes out, because readStart rebuilds the expected hash from this boss
  // id once the answer arrives.
  Character::christmas_boss_num = bossNum;
  Character::christmas_boss_id = std::string(bossId);
  const StartRequest request = startRequest(row, bossId);
  shell.amf_manager->service(std::string(row.service) + ".startBattle", request.args, std::move(onReply));
}

// Fills either the code or the text to show, leaving the other empty. A reply that is ok but has
// no code, or whose hash differs, is treated like a refusal and gets the reply's message or the
// fallback text.
StartAnswer readStart(const StartRow& row, const platform::Value& raw) {
  const Reply reply(raw);
  if (!reply.ok()) return { "", refusalText(reply) };
  const std::string code = reply.text("code");
  if (code.empty()) return { "", refusalText(reply) };
  if (row.checksReply) {
    const std::string expected =
        digestBy(row.digest, Character::christmas_boss_id + code + Character::textOf(Character::char_id));
    if (reply.text("hash") != expected) return { "", refusalText(reply) };
  }
  return { code, "" };
}

// The code and mission id are set before the battle panel loads, and the panel must exist before
// BattleManager::init, which is handed it. The teams are filled next, the player first and the
// enemies in list order, and startBattle comes last.
void startEventBattle(main& shell, bool& flag, const std::string& code, const std::string& missionId,
                      const std::vector<std::string>& enemyIds) {
  flag = true;
  Character::battle_code = code;
  Character::mission_id = missionId;
  shell.combat = shell.loadPanel("Combat.Battle", true);
  BattleManager::init(std::dynamic_pointer_cast<Battle>(shell.combat), &shell, BattleVars::EVENT_MATCH, missionId,
                      "BattleBG");
  BattleManager::addPlayerToTeam("player", "char_" + Character::textOf(Character::char_id));
  for (const std::string& id : enemyIds) BattleManager::addPlayerToTeam("enemy", id);
  BattleManager::startBattle();
}

// The route without a StartRow: the boss number is reset to 0, and agility goes out as the
// unrounded double, matching what startHash covers. The answer belongs to acceptedCode, which uses
// the boss id stored here.
void sendStart(main& shell, std::string_view service, const std::string& bossKey,
               std::function<void(const platform::Value&)> onReply) {
  Character::christmas_boss_num = 0;
  Character::christmas_boss_id = bossKey;
  const double agility = platform::toNumber(StatManager::calculate_stats_with_data("agility"));
  const std::string stats = enemyStatsText(bossKey);
  const std::string hash = startHash(Character::textOf(Character::char_id), bossKey, stats, agility);
  shell.amf_manager->service(
      std::string(service) + ".startBattle",
      platform::Value::array({ Character::char_id, bossKey, agility, stats, hash, Character::sessionkey }),
      std::move(onReply));
}

// An empty result means the refusal has already been shown, so the caller only has to stop. The
// hash is compared only when there is a code.
std::string acceptedCode(main& shell, const platform::Value& raw) {
  const Reply reply(raw);
  const std::string code = reply.ok() ? reply.text("code") : std::string();
  if (code.empty() ||
      !startReplyHolds(Character::christmas_boss_id, code, Character::textOf(Character::char_id), reply.text("hash"))) {
    shell.showMessage(refusalText(reply));
    return {};
  }
  return code;
}

// Null, objects and lists read as empty text, while numbers and booleans are converted to theirs.
std::string recordText(const platform::Value& record, std::string_view key) {
  const platform::Value& v = platform::at(record, key);
  return v.is_null() || v.is_object() || v.is_array() ? std::string() : platform::toString(v);
}

// Entries that are neither text nor number are dropped, not left blank, so later entries move up.
// Anything but a list gives an empty result.
std::vector<std::string> recordTexts(const platform::Value& list) {
  std::vector<std::string> out;
  if (list.is_array())
    for (const platform::Value& v : list)
      if (v.is_string() || v.is_number()) out.push_back(platform::toString(v));
  return out;
}

// Cuts toward zero: 7.9 gives 7 and -7.9 gives -7. The finite check comes first because casting
// NaN or infinity to an integer is undefined.
int64_t recordWhole(const platform::Value& v) {
  const double n = platform::toNumber(v);
  return std::isfinite(n) ? static_cast<int64_t>(std::trunc(n)) : 0;
}

// The record's gold is a formula evaluated with the character's level as "level". A result of
// 1250.9 is cut to 1250, and one that is not finite becomes 0.
int64_t bossGold(const platform::Value& boss) {
  const int level = Character::intOf(Character::character_lvl);
  const double gold = Util::calculateFromString(recordText(boss, "gold"), platform::Value { { "level", level } });
  return std::isfinite(gold) ? static_cast<int64_t>(std::trunc(gold)) : 0;
}

std::vector<BossRow> bossRows(const platform::Value& record) {
  std::vector<BossRow> out;
  const platform::Value& list = platform::at(record, "bosses");
  if (!list.is_array()) return out;
  const int level = Character::intOf(Character::character_lvl);
  for (const platform::Value& b : list) {
    BossRow boss;
    boss.ids = recordTexts(platform::at(b, "id"));
    boss.name = recordText(b, "name");
    boss.description = recordText(b, "description");
    boss.background = recordText(b, "background");
    const platform::Value& levels = platform::at(b, "levels");
    // The two entries are offsets from the character's level: at level 40, [-2, 5] gives 38 to 45.
    // With fewer than two entries the row keeps its default levels.
    if (levels.is_array() && levels.size() >= 2) {
      boss.levelLow = level + static_cast<int>(recordWhole(levels[0]));
      boss.levelHigh = level + static_cast<int>(recordWhole(levels[1]));
    }
    // XP takes the same figure as gold; no separate XP is read from the record.
    boss.gold = boss.xp = bossGold(b);
    boss.rewards = recordTexts(platform::at(b, "rewards"));
    out.push_back(std::move(boss));
  }
  return out;
}

// Rows keep the record's order, and a missing list gives no rows. Ids pass through gendered here,
// so callers receive them already resolved.
std::vector<Milestone> milestoneRows(const platform::Value& record, std::string_view key) {
  std::vector<Milestone> out;
  if (const platform::Value& rows = platform::at(record, std::string(key)); rows.is_array())
    for (const platform::Value& row : rows)
      out.push_back({ gendered(recordText(row, "id")), recordWhole(platform::at(row, "requirement")),
                      recordWhole(platform::at(row, "quantity")) });
  return out;
}

// Requires at least one claimed flag for each slot the event draws: with 8 slots, 7 flags are
// refused, while 9 pass and the extra one is kept.
Typed<BattleMilestones> battleMilestones(const Reply& reply, size_t slots) {
  static constexpr size_t MOST = 100;
  return reply.read([slots](Figures& f) {
    BattleMilestones m { f.get("milestone", range::count), {} };
    for (const platform::Value& flag : f.list("rewards", MOST)) m.claimed.push_back(platform::toBoolean(flag));
    if (m.claimed.size() < slots) f.refuse("fewer milestones than the event shows");
    return m;
  });
}

// One entry that is not text refuses the reply's whole list, so a claim is not granted in part.
Typed<platform::Value> rewardIds(const Reply& reply, std::string_view key) {
  // More entries than a reply's list can sensibly hold.
  static constexpr size_t MOST = 100;
  return reply.read([key](Figures& f) {
    platform::Value ids = platform::Value::array();
    for (const platform::Value& id : f.list(key, MOST))
      if (id.is_string())
        ids.push_back(id);
      else
        f.refuse("a reward that is no id");
    return ids;
  });
}

// Rewards are added to the character first, and only then is the HUD redrawn and the reward window
// shown, so a refusal changes neither. False means the player has already been told why.
bool grantClaim(main& shell, const Reply& reply, std::string_view key, std::string_view theme) {
  const auto rewards = rewardIds(reply, key);
  if (!rewards) {
    shell.showMessage(rewards.refusal());
    return false;
  }
  if (const std::string refused = Character::addRewards(*rewards); !refused.empty()) {
    shell.showMessage(refused);
    return false;
  }
  refreshHud(shell);
  shell.giveReward(1, *rewards, theme);
  return true;
}

// The loading cover is lifted first, so it goes on every path. The server's refusal outranks the
// unreadable text, and rewards are added only when neither applies. Unlike grantClaim, this leaves
// the HUD and the reward window to the caller.
bool grantFinish(main& shell, const Reply& reply, const std::string& unreadable, const platform::Value& rewards) {
  shell.loading(false);
  std::string told;
  if (!reply.ok())
    told = refusalText(reply);
  else if (!unreadable.empty())
    told = unreadable;
  else
    told = Character::addRewards(rewards);
  if (told.empty()) return true;
  shell.showMessage(told);
  return false;
}

// Accepts comma-separated text or a list of texts. Empty text gives an empty list, which is
// distinct from nullopt, the answer for a value that cannot be read.
std::optional<platform::Value> rewardIds(const platform::Value& raw) {
  platform::Value out = platform::Value::array();
  if (raw.is_string()) {
    const std::string text = raw.get<std::string>();
    for (size_t at = 0; at <= text.size();) {
      // The min turns "no more commas" into the end of the text, so the last piece is taken and
      // the next start lies past the end. For "a,,b" the pieces end at 1, 2 and 4; the empty
      // middle one is skipped, leaving a and b.
      const size_t comma = std::min(text.find(',', at), text.size());
      if (comma > at) out.push_back(text.substr(at, comma - at));
      at = comma + 1;
    }
    return out;
  }
  if (!raw.is_array()) return std::nullopt;
  for (const platform::Value& id : raw) {
    if (!id.is_string()) return std::nullopt;
    out.push_back(id);
  }
  return out;
}

std::string refusalText(const Reply& reply) {
  const std::string text = reply.message();
  return text.empty() ? std::string(UNKNOWN_ERROR) : text;
}

// Replaces any refused handler the caller set and keeps the other settings. The handler holds the
// shell by reference, so the shell must outlive the call.
Screen::Call toldShort(main& shell, Screen::Call how) {
  how.refused = [&shell](const Reply& reply) { shell.showMessage(refusalText(reply)); };
  return how;
}

void refreshHud(main& shell) {
  if (auto* hud = dynamic_cast<CharacterHud*>(shell.HUD.get())) hud->setBasicData();
}

// Nullopt means the reason has been shown. An unreadable reward stops before addRewards, which is
// what lets the message say nothing was changed.
std::optional<platform::Value> claimedRewards(main& shell, const Reply& reply) {
  auto rewards = rewardIds(reply["reward"]);
  if (!rewards) {
    shell.showMessage("The milestone's reward could not be read. Nothing was changed.");
    return std::nullopt;
  }
  if (const std::string refusal = Character::addRewards(*rewards); !refusal.empty()) {
    shell.showMessage(refusal);
    return std::nullopt;
  }
  return rewards;
}

namespace {

// A null slot, or one that holds no children, gives null, so lookups can be nested without a test
// at each step.
DisplayObjectPtr child(const DisplayObjectPtr& slot, std::string_view name) {
  auto* holder = dynamic_cast<DisplayObjectContainer*>(slot.get());
  return holder ? holder->getChildByName(name) : nullptr;
}

}  // namespace

OutfitPreview::~OutfitPreview() { close(); }

// Every call adds another builder, and all are kept until close destroys them together.
void OutfitPreview::show(const std::shared_ptr<DisplayObjectContainer>& figure, const std::string& id) {
  if (!figure) return;
  auto builder = OutfitManager::create(false);
  const auto outfit = PreviewItem::outfitFor(id);
  builder->fillOutfit(figure, outfit[0], outfit[1], outfit[2], outfit[3], outfit[4], outfit[5], outfit[6]);
  m_outfits.push_back(std::move(builder));
}

// The early return makes a second close harmless, as when the destructor follows an explicit one,
// and leaves OutfitManager's static clips alone if this preview built nothing.
void OutfitPreview::close() {
  if (m_outfits.empty()) return;
  for (auto& builder : m_outfits) builder->destroy();
  m_outfits.clear();
  OutfitManager::clearStaticMc();
}

namespace {
// The order is the row number on screen: hair is item_0 and skill is item_4.
constexpr std::string_view PREVIEW_KINDS[] = { "hair", "set", "back", "weapon", "skill" };
constexpr int PREVIEW_ICONS = 4;
DisplayObjectPtr previewSlot(const DisplayObjectPtr& list, size_t row, int k) {
  return child(child(list, "item_" + std::to_string(row)), "iconMC_" + std::to_string(k));
}
}  // namespace

// Each kind fills its row from the left: three ids draw icons 0 to 2 and hide icon 3, and ids past
// the fourth are not drawn. A slot absent from the art is skipped.
void drawPreviewList(main& shell, EventHandler& events, const DisplayObjectPtr& list, const platform::Value& previews,
                     const std::function<void(const std::string&)>& onPreview) {
  for (size_t r = 0; r < std::size(PREVIEW_KINDS); ++r) {
    std::vector<std::string> ids;
    if (const platform::Value& kind = platform::at(previews, PREVIEW_KINDS[r]); kind.is_array())
      for (const platform::Value& v : kind)
        if (v.is_string() || v.is_number()) ids.push_back(platform::toString(v));
    for (int k = 0; k < PREVIEW_ICONS; ++k) {
      auto slot = previewSlot(list, r, k);
      if (!slot) continue;
      const bool shown = static_cast<size_t>(k) < ids.size();
      slot->setVisible(shown);
      if (shown) drawPrize(shell, events, slot, { gendered(ids[static_cast<size_t>(k)]), "", true }, onPreview);
    }
  }
}

void emptyPreviewList(const DisplayObjectPtr& list) {
  for (size_t r = 0; r < std::size(PREVIEW_KINDS); ++r)
    for (int k = 0; k < PREVIEW_ICONS; ++k) emptyPrize(previewSlot(list, r, k));
}

// Filters are set on every enemy, so the previous glow goes as the new one appears. An index
// outside the range, such as -1, clears them all.
void glowBoss(const Screen& screen, int count, int index, const platform::display::FilterList& glow) {
  for (int i = 0; i < count; ++i)
    screen.part("battleMC.enemy_" + std::to_string(i))
        ->setFilters(i == index ? glow : platform::display::FilterList {});
}

void drawBossDrops(const Screen& screen, int64_t gold, int64_t xp, const std::vector<std::string>& rewards, int icons,
                   const std::function<void(const std::string& slot, const std::string& id)>& draw) {
  screen.part<TextField>("battleMC.goldMc.txt")->setText(std::to_string(gold));
  screen.part<TextField>("battleMC.xpMc.txt")->setText(std::to_string(xp));
  for (int j = 0; j < icons; ++j) {
    const std::string slot = "battleMC.iconMc_" + std::to_string(j);
    // Hidden before drawing, so a slot without a reward stays hidden; making a filled one visible
    // is left to draw.
    screen.part(slot)->setVisible(false);
    if (static_cast<size_t>(j) < rewards.size()) draw(slot, gendered(rewards[static_cast<size_t>(j)]));
    // Both texts are blanked after draw, so an amount or owned count that draw writes during its
    // call does not remain.
    screen.part<TextField>(slot + ".amountTxt")->setText("");
    screen.part<TextField>(slot + ".ownedTxt")->setText("");
  }
}

void showPreview(const std::string& id, const DisplayObjectPtr& skillPane, SkillPreviewPane* player,
                 const DisplayObjectPtr& itemPane, const std::shared_ptr<DisplayObjectContainer>& figure,
                 OutfitPreview& outfits) {
  // The mark may stand anywhere in the id, and such ids never reach the outfit builder. Only the
  // chosen pane is shown; hiding the other is up to the caller.
  if (id.find("skill_") != std::string::npos) {
    if (skillPane) skillPane->setVisible(true);
    if (player) player->play(id);
    return;
  }
  if (itemPane) itemPane->setVisible(true);
  outfits.show(figure, id);
}

// Heart i shows while energy is above i: with energy 3 and five hearts, 0 to 2 show and 3 and 4
// are hidden. Zero or less hides them all.
void drawHearts(const DisplayObjectPtr& holder, std::string_view prefix, int count, int64_t energy) {
  for (int i = 0; i < count; ++i)
    if (auto heart = child(holder, std::string(prefix) + std::to_string(i))) heart->setVisible(energy > i);
}

}  // namespace dw::bossevent
