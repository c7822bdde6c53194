#pragma once
// What the boss event screens share: the event's integrity hashes, the "EVENT" battle set-up on the PvE battle
// engine, the prize slots (icon, amount, ownership, preview button; components/PrizeSlot.h), the energy hearts and
// the short reading of a refused reply. Each screen keeps its own parts and calls; this is the part of their shape
// that is the same.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "com/amf/Reply.h"
#include "components/PrizeSlot.h"
#include "platform/display/DisplayObject.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class main;
class EventHandler;
class OutfitManager;
class SkillPreviewPane;

namespace bossevent {

// The lower-case hexadecimal SHA-256 of the text.
std::string digest(std::string_view text);
// A figure in its shortest decimal form: a whole number has no decimal point (75, not 75.0).
std::string figureText(double figure);
// "id:" + enemy id + "|hp:" + its HP + "|agility:" + its agility, of the boss's battle copy.
std::string enemyStatsText(std::string_view enemyId);
// The start request hash: the digest of char_id, the boss key, the enemy stats text and the agility, written one
// after another with nothing between them.
std::string startHash(std::string_view charId, std::string_view bossKey, std::string_view enemyStats, double agility);
// The start reply check: the reply's hash must be the digest of the boss id, the reply's code and char_id.
bool startReplyHolds(std::string_view bossId, std::string_view code, std::string_view charId, std::string_view hash);

// --- the signed start of the seasonal event battles ------------------------------------------------------------
// The seasonal events start their boss battles alike: the menu sends service + ".startBattle" with char_id, the boss id,
// the character's agility (rounded), the boss's enemy summary (enemyStatsText), the request digest and the session
// key; the digest is made of char_id, the boss id, the summary and the agility joined with nothing between them. The
// reply's `hash` must be the same digest of the boss id, the reply's `code` and char_id. The rows differ in how they
// digest and in the flag their battle is fought under.
// Lower-case hexadecimal SHA-256, the digest kit's hash, or the digest kit's battle hash (REVAD).
enum class StartDigest { Sha256, Revad, RevadBattle };
struct StartRow {
  std::string_view service;
  StartDigest digest;
  bool* flag;  // the record's flag of the event's battles
  bool checksReply;  // false: the reply's hash is not compared (a run whose battles the shell launches)
};
// The rows, in the order the battle engine tests their flags when a battle ends.
std::span<const StartRow> startRows();
// The row of a service; null for a service that has none.
const StartRow* startRow(std::string_view service);
std::string digestBy(StartDigest kind, std::string_view text);

struct StartRequest {
  platform::Value args;  // in the order the call takes them
  std::string digestInput;  // the text the digest was made of
};
// The start request for the boss by the record as it stands (char_id, the character's stats).
StartRequest startRequest(const StartRow& row, std::string_view bossId);
// Sends the row's start for the boss after writing christmas_boss_num and christmas_boss_id; `onReply` is the
// screen's guarded reply handler.
void sendStart(main& shell, const StartRow& row, std::string_view bossId, int bossNum,
               std::function<void(const platform::Value&)> onReply);
// What a start reply allows: the battle code when its status is 1, it has a code and (where the row compares it)
// its hash holds for christmas_boss_id and char_id; otherwise the text the player is told, and nothing may change.
struct StartAnswer {
  std::string code;
  std::string refusal;
  bool accepted() const { return refusal.empty(); }
};
StartAnswer readStart(const StartRow& row, const platform::Value& reply);

// The "EVENT" battle, once its start was accepted: the event's flag, the battle code and the mission whose movie is
// the background are set, the battle screen is made and kept in main::combat, the character and the boss's enemies
// (three at most) make the teams, and the battle starts.
void startEventBattle(main& shell, bool& flag, const std::string& code, const std::string& missionId,
                      const std::vector<std::string>& enemyIds);

// The start of a boss battle: the boss key and index 0 on the record, the agility with gear, the boss's stats text
// and the start hash, then "<service>.startBattle" with char_id, the key, the agility, the stats, the hash and the
// session key. onReply gets the reply (guard it).
void sendStart(main& shell, std::string_view service, const std::string& bossKey,
               std::function<void(const platform::Value&)> onReply);
// The code of an accepted start reply whose check holds; "" after telling the player why there is none.
std::string acceptedCode(main& shell, const platform::Value& reply);

// An event record's fields: a text (numbers as text, "" for none), a list of ids, a whole figure (0 for none).
std::string recordText(const platform::Value& record, std::string_view key);
std::vector<std::string> recordTexts(const platform::Value& list);
int64_t recordWhole(const platform::Value& v);
// A boss's gold figure (the experience figure too): the whole part of its `gold` formula at the character's level.
int64_t bossGold(const platform::Value& boss);
// A boss block of an event record: the enemy team (the first id is the boss key), its texts, its levels offset by
// the character's level, the gold figure (the experience figure too, from the same formula) and its drops.
struct BossRow {
  std::vector<std::string> ids;
  std::string name, description, background;
  int levelLow { 0 }, levelHigh { 0 };
  int64_t gold { 0 }, xp { 0 };
  std::vector<std::string> rewards;
};
// The record's `bosses` blocks, in card order.
std::vector<BossRow> bossRows(const platform::Value& record);
// The record's `milestone_battle` rows (or those of the list named), their ids with "%s" replaced.
struct Milestone {
  std::string id;
  int64_t requirement { 0 }, quantity { 0 };
};
std::vector<Milestone> milestoneRows(const platform::Value& record, std::string_view key = "milestone_battle");
// A battle milestone reply: `milestone`, the battles fought, and `rewards`, a claimed flag a slot; fewer flags than
// the slots shown refuse it.
struct BattleMilestones {
  int64_t battles { 0 };
  std::vector<bool> claimed;
};
Typed<BattleMilestones> battleMilestones(const Reply& reply, size_t slots);
// A reply's list of reward ids under the key, read once: an entry that is no id refuses the reply.
Typed<platform::Value> rewardIds(const Reply& reply, std::string_view key);
// A claim reply's reward list: a list of ids, or one text of ids separated by commas; nullopt for anything else
// (an entry that is no id).
std::optional<platform::Value> rewardIds(const platform::Value& raw);

// The reward list of the event record's `rewards_preview`: five rows (hair, set, back, weapon, skill) of four prize
// slots (bossmenu/RewardList.h draws it).
inline constexpr int LIST_ROWS = 5, LIST_SLOTS = 4;

// The text a refused or failed reply is told with: its `result`, else "Unknown Error".
std::string refusalText(const Reply& reply);
inline constexpr std::string_view UNKNOWN_ERROR = "Unknown Error";
// A call of an event screen told the short way (Screen::Call::refused): a reply whose status is not 1 shows its
// `result`, else "Unknown Error", and goes no further; the error screen is never opened. `how` gives the rest.
Screen::Call toldShort(main& shell, Screen::Call how = {});
// The HUD's figures drawn again after a call changed the player record.
void refreshHud(main& shell);
// A claim's accepted reply: its reward ids under `key` (rewardIds) granted to the player record, the HUD refreshed
// and the reward popup shown in `theme`. An unreadable list, or rewards the record refuses, is told, changes nothing
// and returns false.
bool grantClaim(main& shell, const Reply& reply, std::string_view key, std::string_view theme);
// A minigame's finish reply while the game is open, as its reader read it (`unreadable` its refusal, "" when it
// read `rewards`): the loading cover comes down, and the rewards are granted to the player record. A refusal, an
// unreadable reply or rewards the record refuses are told, change nothing and return false.
bool grantFinish(main& shell, const Reply& reply, const std::string& unreadable, const platform::Value& rewards);
// A milestone claim's accepted reply: its reward ids, granted to the player record (Character::addRewards, all or
// nothing), or nullopt once the player is told that its reward list cannot be read, or holds a reward out of range,
// and nothing changed.
std::optional<platform::Value> claimedRewards(main& shell, const Reply& reply);

// The prize slots (components/PrizeSlot.h), which the package and shop screens share with the events.
using prize::drawPrize;
using prize::emptyPrize;
using prize::gendered;
using prize::owned;
using prize::previewable;
using prize::Prize;

// The preview of an item on the player's figure: the id in its kind's place (weapon, back item, set, hair), the
// player's own outfit everywhere else. Each preview's composer is kept until close(), which empties them all.
class OutfitPreview {
 public:
  ~OutfitPreview();
  void show(const std::shared_ptr<platform::display::DisplayObjectContainer>& figure, const std::string& id);
  void close();
  size_t size() const { return m_outfits.size(); }

 private:
  std::vector<std::shared_ptr<OutfitManager>> m_outfits;
};

// The reward preview list: rows item_0 .. item_4 of the holder, one for each kind of the record's `rewards_preview`
// (hair, set, back, weapon, skill), each of four prize slots iconMC_0 .. iconMC_3 showing the kind's ids ("%s"
// replaced) with the ownership rule; the slots beyond a kind's ids are hidden. Emptying it empties every slot.
void drawPreviewList(main& shell, EventHandler& events, const platform::display::DisplayObjectPtr& list,
                     const platform::Value& previews, const std::function<void(const std::string&)>& onPreview);
void emptyPreviewList(const platform::display::DisplayObjectPtr& list);

// The boss page of a screen whose parts stand under battleMC: the glow on the figure enemy_<index> alone
// among the `count` figures.
void glowBoss(const Screen& screen, int count, int index, const platform::display::FilterList& glow);
// Its drops: the boss's gold and experience, and its rewards drawn into the prize slots iconMc_0.. (`icons` of them)
// by `draw` (the slot's path and the gendered id), the slots past the rewards hidden; the page shows neither counts
// nor ownership.
void drawBossDrops(const Screen& screen, int64_t gold, int64_t xp, const std::vector<std::string>& rewards, int icons,
                   const std::function<void(const std::string& slot, const std::string& id)>& draw);

// The preview of a prize: a skill's animation in the skill pane (shown, played by the pane's player when there is
// one), any other id on the player's figure in the item pane.
void showPreview(const std::string& id, const platform::display::DisplayObjectPtr& skillPane, SkillPreviewPane* player,
                 const platform::display::DisplayObjectPtr& itemPane,
                 const std::shared_ptr<platform::display::DisplayObjectContainer>& figure, OutfitPreview& outfits);

// Shows heart i (0 to count - 1) of the holder, named prefix + i, exactly when energy > i.
void drawHearts(const platform::display::DisplayObjectPtr& holder, std::string_view prefix, int count, int64_t energy);

}  // namespace bossevent
}  // namespace dw
