#pragma once
// The PvP battle's agility bar: a head for each unit of the battle on a bar BAR_LENGTH long, moved where each
// "Battle.startAttackBar" puts it. The server decides the turns; the bar shows them.
//
// What the battle may rely on:
//   - A head is made (by the maker given) the first time a bar names its unit, and kept for the battle.
//   - A fighter's head moves from where the record starts it to where it puts it, in HEAD_MOVE_SECONDS. A spectator
//     sees its first bar's heads at once where the record puts them, and every later bar's at their spectator places.
//   - The turn is the unit of the head the record marks; when none is marked, run() works it out here as the heads
//     would race to the end by their agility, for the battle to report it.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "pvp/PvPEvents.h"

namespace platform {
class Tweener;
}

namespace dw::multiplayer {

class AgilityBar {
 public:
  static constexpr double HEAD_MOVE_SECONDS = 0.8;
  static constexpr double HEAD_SCALE = 1;
  static constexpr double HEAD_MOST = 48;
  // Heads of the player's side ride above the bar, the others below it, this far from its line.
  static constexpr double HEAD_GAP = 22;

  using HeadMaker = std::function<platform::display::DisplayObjectPtr(const std::string& unit)>;
  using IsPlayerSide = std::function<bool(const std::string& unit)>;

  AgilityBar(const std::shared_ptr<platform::display::DisplayObjectContainer>& holder, HeadMaker makeHead,
             IsPlayerSide playerSide, bool spectator, platform::Tweener* tweener);
  ~AgilityBar();
  AgilityBar(const AgilityBar&) = delete;
  AgilityBar& operator=(const AgilityBar&) = delete;

  // Moves the heads as the record says; the unit whose turn it is ("" when the record names none).
  std::string show(const pvp::AttackBar& bar);

  // The bar raced here: from their starts, every head moves by its agility until the first reaches the end (the
  // first named wins a tie). The winner and where every head stands then; no winner when no head can move.
  struct Run {
    std::string unit;
    std::vector<std::pair<std::string, double>> places;
  };
  static Run run(const pvp::AttackBar& bar);
  // Moves the heads where a run here left them.
  void place(const Run& run);

  // Where the unit's head stands now, or is going (-1 for a unit the bar has not shown).
  double headX(const std::string& unit) const;
  platform::display::DisplayObjectPtr head(const std::string& unit) const;
  size_t heads() const { return m_heads.size(); }
  int bars() const { return m_bars; }

  void destroy();

 private:
  struct Head {
    std::string unit;
    platform::display::DisplayObjectPtr clip;
    double target { 0 };
  };
  Head* headOf(const std::string& unit);
  void moveTo(Head& head, double from, double to, bool animate);

  std::weak_ptr<platform::display::DisplayObjectContainer> m_holder;
  HeadMaker m_makeHead;
  IsPlayerSide m_playerSide;
  bool m_spectator;
  platform::Tweener* m_tweener;
  std::vector<Head> m_heads;
  int m_bars { 0 };
};

}  // namespace dw::multiplayer
