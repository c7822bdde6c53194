#pragma once
// What the boss event screens share: the event's integrity hashes, the "EVENT" battle set-up on the PvE battle
// engine, the prize slots (icon, amount, ownership, preview button), the energy hearts and the short reading of a
// refused reply. Each screen keeps its own parts and calls; this is the part of their shape that is the same.
//
// Prize slot parts: rewardIcon and skillIcon (each with iconHolder; drawn by the icon hub), amountTxt, ownedTxt,
// btn_preview. A slot's preview button shows only for ids the screen can preview and names the id it previews.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/value/Value.h"

namespace dw {

class main;
class EventHandler;
class OutfitManager;
class Reply;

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

// The "EVENT" battle, once its start was accepted: the event's flag, the battle code and the mission whose movie is
// the background are set, the battle screen is made and kept in main::combat, the character and the boss's enemies
// (three at most) make the teams, and the battle starts.
void startEventBattle(main& shell, bool& flag, const std::string& code, const std::string& missionId,
                      const std::vector<std::string>& enemyIds);

// The text a refused or failed reply is told with: its `result`, else "Unknown Error".
std::string refusalText(const Reply& reply);
inline constexpr std::string_view UNKNOWN_ERROR = "Unknown Error";

// An id with "%s" replaced by the character's gender digit.
std::string gendered(std::string_view id);
// Whether an id can be previewed: a skill, a hair, a set, a back item or a weapon.
bool previewable(std::string_view id);
// Whether the character owns the id (a skill learnt or an item held).
bool owned(std::string_view id);

struct Prize {
  std::string id;          // "%s" already replaced
  std::string amount;      // the amount text ("" hides it)
  bool ownership { false };  // the ownership rule applies: "Owned" when owned, hidden otherwise
};
// Draws the prize into the slot: its icon, its amount, its ownership, and the preview button (wired once per slot
// through the registry, calling onPreview with the id the slot shows now). A null slot draws nothing.
void drawPrize(main& shell, EventHandler& events, const platform::display::DisplayObjectPtr& slot, const Prize& prize,
               const std::function<void(const std::string&)>& onPreview);
// Empties a slot's icon holders.
void emptyPrize(const platform::display::DisplayObjectPtr& slot);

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

// Shows heart i (0 to count - 1) of the holder, named prefix + i, exactly when energy > i.
void drawHearts(const platform::display::DisplayObjectPtr& holder, std::string_view prefix, int count, int64_t energy);

}  // namespace bossevent
}  // namespace dw
