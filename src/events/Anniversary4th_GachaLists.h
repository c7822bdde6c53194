#pragma once
// What the anniversary's two draw screens with a prize list and a winners' list share (the card-and-box gacha and
// the lucky choice): a prize slot drawn from a reward id (its amount split off into `amtTxt`, its icon and tooltip
// by the icon hub), and the winners' panel `mcWorld`, ten rows item_0 .. item_9 of the texts no, lv, facebookName,
// rDate and the prize slot iconMC0, read from a history reply's `result`.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "com/amf/Reply.h"
#include "platform/display/DisplayObject.h"
#include "platform/value/Value.h"
#include "shell/PartsTable.h"
#include "shell/Screen.h"

namespace dw {

class main;

namespace anniversary4th {

inline constexpr int WINNER_ROWS = 10;

// A table of required parts from their names, each of the kind kindOf names.
PartsTable requiredParts(const std::vector<std::string>& names, Screen::Kind (*kindOf)(std::string_view));

// The prize id into the slot: "essential_108_5" shows "x5" in the slot's amtTxt and the icon of essential_108.
void drawPrize(main& shell, const platform::display::DisplayObjectPtr& slot, const std::string& id);
// Empties the slot: its icon (iconHolder, or icon.iconHolder) and its amount texts (amtTxt, icon.amtTxt).
void emptyPrize(const platform::display::DisplayObjectPtr& slot);
// Dims or undims a clip through the shell, once per change: dimming a clip twice would keep the dim as the look its
// undimming brings back.
void setDimmed(main& shell, platform::display::DisplayObject& clip, bool dimmed);
// An entry of a reply that names a prize: its id text; "" for null, a record or a list.
std::string idText(const platform::Value& v);

struct Winner {
  int64_t level { 0 };
  std::string name, date, reward;
};
// The first ten winners of a history reply's `result`; a row that is no record, or a level out of its range,
// refuses the reply.
Typed<std::vector<Winner>> readWinners(const platform::Value& reply);
// Hides the ten rows, then fills one row for each winner. part(path) finds a part of the screen by its path.
void showWinners(main& shell, const std::function<platform::display::DisplayObjectPtr(const std::string&)>& part,
                 const std::vector<Winner>& winners);
// The winners of a history reply shown so; a reply they cannot be read from is told and changes nothing.
void showWinners(main& shell, const std::function<platform::display::DisplayObjectPtr(const std::string&)>& part,
                 const platform::Value& reply);
// The part paths of the winners' panel, for a screen's parts table.
std::vector<std::string> winnerPartNames();

}  // namespace anniversary4th
}  // namespace dw
