#pragma once
// The small button beside a unit's HP bar: while the pointer rests on it, the effect tooltip panel shows the unit's
// live HP, CP and SP, the stat grid when showStats is set (the local player's own unit), and one row per active buff
// and debuff; the panel follows the pointer and re-reads this button's data every 200 ms while open.
//
// The battle client that owns the unit feeds it: every new effect list through updateEffectsFromArray (or
// updateEffects), every live-stats update through updateLiveStats. Records of 999 turns or more are passives and
// never reach the tooltip; records whose shown duration is 0 are left out too.
//
// Look: the skin given (frame 1 normally, frame 2 under the pointer), or a drawn disc with a "?".
#include <memory>
#include <optional>
#include <vector>

#include "Combat/EffectTooltipData.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/value/Value.h"

namespace dw {

class ToolTip;

class EffectsTooltipButton : public platform::display::Sprite {
 public:
  static constexpr double SIZE = 16;
  static constexpr uint32_t FACE = 0x333333, FACE_HOVER = 0x555555, BORDER = 0x888888, TEXT = 0xFFFFFF;

  explicit EffectsTooltipButton(std::shared_ptr<platform::display::DisplayObject> skin = nullptr);
  ~EffectsTooltipButton() override;

  bool showStats { false };

  // Splits the records: 999 turns or more passive, else "Debuff" debuffs, else buffs. No list leaves all empty.
  void updateEffectsFromArray(const platform::Value& records);
  // The same split over the buffs followed by the debuffs (a missing list counts as empty).
  void updateEffects(const platform::Value& buffs, const platform::Value& debuffs);
  // hp, maxHp, cp, maxCp, sp, maxSp and, for the local player's unit, agility, crit, dodge, purify, accuracy,
  // combustion, reactive.
  void updateLiveStats(const platform::Value& stats) { m_liveStats = stats; }

  // What the tooltip shows now.
  EffectTooltipData tooltipData() const;

  // Listeners off, the panel hidden, lists, stats and skin dropped.
  void destroy();

  size_t passiveCount() const { return m_passives.size(); }

 private:
  void rollOver();
  void rollOut();
  void drawFace(uint32_t color);
  void split(const platform::Value& records);

  std::shared_ptr<platform::display::DisplayObject> m_skin;
  std::shared_ptr<platform::display::Shape> m_face;
  platform::Value m_liveStats;
  std::vector<platform::Value> m_passives, m_buffs, m_debuffs;
  std::shared_ptr<ToolTip> m_tooltip;  // the shared tooltip, taken on the first roll-over
  bool m_tooltipTaken { false };
  platform::display::EventListenerId m_over { 0 }, m_out { 0 };
};

}  // namespace dw
