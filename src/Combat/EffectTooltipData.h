#pragma once
// What the effect tooltip panel shows of one unit: its bars, the optional stat grid and one row per effect. The
// record is plain data, built afresh for every show and re-poll; two records are the same when their JSON text is.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/value/Value.h"

namespace platform::display {
class DisplayObjectContainer;
class Stage;
class TextField;
}  // namespace platform::display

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

// The effect tooltip: its rows, and the one floating panel that shows a unit's bars, stat grid and effect rows while
// the pointer rests on the unit's info button. The panel follows the pointer and re-polls its source every
// REFRESH_MS, rebuilding only when the data changed; badges at their last turn blink. It dresses itself with art
// captured once from a battle screen (the enemy info card for its frame, the bar icons and fills) and draws vector
// stand-ins for whatever art is missing. At most one panel is open at a time.
class EffectTooltipView {
 public:
  static constexpr std::string_view LOGO_PATH = "swfpanels/EffectTooltipLogo.png";
  static constexpr double LOGO_ALPHA = 0.18;
  static constexpr double SCALE = 1.7;
  static constexpr int64_t REFRESH_MS = 200;
  static constexpr int64_t BLINK_MS = 450;
  static constexpr double X0 = 18;
  static constexpr uint32_t INK = 0x1E160C, GOLD = 0xF0BE28, STAT_TEXT = 0x3C2D19, RULE = 0x968C6E;
  static constexpr uint32_t BAR_BG = 0x463C28, BAR_EDGE = 0x3A2412;
  static constexpr uint32_t HP_COLOR = 0xD6342A, CP_COLOR = 0x2A78D4, SP_COLOR = 0xDEA814;
  static constexpr uint32_t BADGE_LAST = 0xB8322C, BADGE = 0x6E4C28;

  // Builds the unit's data again for a re-poll; none (or a throw) counts as no data for that tick.
  using Source = std::function<std::optional<EffectTooltipData>()>;

  // Captures from the battle screen whatever art is still missing, and starts the logo's one load. None does
  // nothing.
  static void captureArt(const platform::display::DisplayObjectContainer* screen);
  // Closes any open panel and opens one for the data on top of the stage; with a source, re-polls it.
  static void show(const std::shared_ptr<platform::display::Stage>& stage, const EffectTooltipData& data,
                   Source source = {});
  // Closes the panel and stops its timers; harmless when nothing is open.
  static void hide();

  // The open panel, or none; its size in panel units (before SCALE).
  static std::shared_ptr<platform::display::DisplayObjectContainer> panel();
  static double panelWidth();
  static double panelHeight();
  // The art captured so far (frame, hp/cp/sp icons, hp/cp/sp fills, track) and the logo, as present or not.
  static std::vector<bool> capturedArt();
  static bool hasLogo();
  // Forgets the captured art and the logo (a new run; tests).
  static void forgetArt();

  // "Critical" reads "Critical Chance", ...; other stat names unchanged.
  static std::string statLabel(std::string_view name);
  // "1 Turn", "2 Turns".
  static std::string turnsText(int32_t turns);
  // A label of the battle's small displays: bold Arial, one line sized to its text, not selectable, transparent to
  // the pointer; outlined ones carry a dark glow.
  static std::shared_ptr<platform::display::TextField> label(std::string_view text, double size, uint32_t color,
                                                             bool outlined = false);

  // Debuffs whose amount is shown with "+", buffs whose amount is shown with "-", and the CP-to-HP shields.
  static const EffectIdList& INCREASING_DEBUFFS();
  static const EffectIdList& REDUCING_BUFFS();
  static const EffectIdList& CP_SHIELDS();

  static EffectTooltipRow row(const platform::Value& record, bool isDebuff, int32_t turnsLeft);
  // Empty, or a text beginning with a blank (" -10%", " 1 CP = 2 HP").
  static std::string amountOf(const platform::Value& record, bool isDebuff = false);

  // The turns a record is listed for (see forUnit); 0 for none.
  static int32_t displayDuration(const platform::Value* record);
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
