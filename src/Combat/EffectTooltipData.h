#pragma once
// What the effect tooltip panel shows of one unit: its bars, the optional stat grid and one row per effect. The
// record is plain data, built afresh for every show and re-poll; two records are the same when their JSON text is.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/value/Value.h"

namespace dw {

class Combatant;
class EffectIdList;

struct EffectTooltipRow {
  std::string kind;  // "buff" or "debuff"
  std::string icon;  // the name the chip looks up in the effect map
  std::string text;  // the shown name followed by the amount text
  int32_t turns = -1;  // the turns badge; -1 for no badge
  bool locked = false;  // purify (debuffs) or disperse (buffs) cannot remove it

  platform::Value toValue() const;
  static EffectTooltipRow fromValue(const platform::Value& v);
  bool operator==(const EffectTooltipRow&) const = default;
};

struct EffectTooltipData {
  int32_t hp = 0, maxHp = 0;
  int32_t cp = 0, maxCp = 0;
  int32_t sp = 0, maxSp = 0;  // a maximum of 0 or less hides the SP bar
  // The stat grid in order, as (name, value text); none hides it.
  std::optional<std::vector<std::pair<std::string, std::string>>> stats;
  std::vector<EffectTooltipRow> rows;

  platform::Value toValue() const;
  // Lenient: a missing number reads 0, a missing or malformed `stats` none, a missing `rows` empty.
  static EffectTooltipData fromValue(const platform::Value& v);
  std::string json() const { return toValue().dump(); }
};

// The row building of the effect tooltip; the panel itself is built on these.
class EffectTooltipView {
 public:
  // Debuffs whose amount is shown with "+", buffs whose amount is shown with "-", and the CP-to-HP shields.
  static const EffectIdList& INCREASING_DEBUFFS();
  static const EffectIdList& REDUCING_BUFFS();
  static const EffectIdList& CP_SHIELDS();

  static EffectTooltipRow row(const platform::Value& record, bool isDebuff, int32_t turnsLeft);
  // Empty, or a text beginning with a blank (" -10%", " 1 CP = 2 HP").
  static std::string amountOf(const platform::Value& record, bool isDebuff = false);

  // A stat as the grid writes it: rounded to one decimal, halves up, without decimals when whole ("12", "12.5").
  static std::string statText(double value);

  // The data of a battle unit: its bars from the health manager, the stat grid when withStats, then its buffs and
  // its debuffs in list order. Records whose shown duration (`shown_duration` when above 0, else
  // `display_duration` when present, else `duration`) is not above 0 are left out. No unit, or a unit without an
  // effect engine, gives zeros, no stats and no rows.
  static EffectTooltipData forUnit(Combatant* unit, bool withStats);

  // The data from a server's list of active effects (records with `type`, `duration`, `display_duration`):
  // passives (a duration of 999 or more) are left out, `type` "Debuff" rows are debuffs, all others buffs.
  static std::vector<EffectTooltipRow> rowsFromServerList(const platform::Value& effects);
};

}  // namespace dw
