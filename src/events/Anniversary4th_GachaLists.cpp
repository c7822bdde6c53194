#include "events/Anniversary4th_GachaLists.h"

#include "Managers/Tolvenhart.h"
#include "com/utils/GF.h"
#include "platform/display/TextField.h"
#include "shell/main.h"

namespace dw::anniversary4th {

using platform::Value;
using platform::display::DisplayObjectContainer;
using platform::display::DisplayObjectPtr;
using platform::display::TextField;

namespace {

// More winners than any history holds; the panel shows the first ten.
constexpr size_t MOST_WINNERS = 1000;

std::string row(int i, std::string_view child = "") {
  return "mcWorld.item_" + std::to_string(i) + (child.empty() ? "" : "." + std::string(child));
}

}  // namespace

std::vector<Screen::Part> requiredParts(const std::vector<std::string>& names,
                                        Screen::Kind (*kindOf)(std::string_view)) {
  std::vector<Screen::Part> out;
  for (const std::string& name : names) out.push_back({ name, kindOf(name), Screen::REQUIRED });
  return out;
}

void setText(const DisplayObjectPtr& part, std::string_view text) {
  if (auto t = std::dynamic_pointer_cast<TextField>(part)) t->setText(std::string(text));
}

std::string idText(const Value& v) { return v.is_string() || v.is_number() ? platform::toString(v) : std::string(); }

void drawPrize(main& shell, const DisplayObjectPtr& slot, const std::string& id) {
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(slot);
  if (!holder || id.empty()) return;
  const std::string plain = shell.setAmountAndReturnItemIdIfNeeded(id, holder.get());
  holder->setProperty("item_id", plain);
  Tolvenhart::loadItemIcon(holder, plain);
}

void emptyPrize(const DisplayObjectPtr& slot) {
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(slot);
  if (!holder) return;
  auto icon = holder->getChild<DisplayObjectContainer>("icon");
  for (const auto& place : { holder, icon }) {
    if (!place) continue;
    if (auto inner = place->getChild<DisplayObjectContainer>("iconHolder")) GF::removeAllChild(inner.get());
    setText(place->getChildByName("amtTxt"), "");
  }
}

void setDimmed(main& shell, platform::display::DisplayObject& clip, bool dimmed) {
  const bool* now = clip.property<bool>("dimmed");
  if ((now && *now) == dimmed) return;
  clip.setProperty("dimmed", dimmed);
  if (dimmed)
    shell.disableClip(clip);
  else
    shell.enableClip(clip);
}

Typed<std::vector<Winner>> readWinners(const Value& reply) {
  return Reply(reply).read([](Figures& f) {
    std::vector<Winner> out;
    for (const Value& entry : f.list("result", MOST_WINNERS)) {
      if (out.size() == static_cast<size_t>(WINNER_ROWS)) break;
      if (!entry.is_object()) {
        f.refuse("a winner that is no record");
        break;
      }
      Winner w;
      w.level = f.in(entry).get("character_level", range::level);
      w.name = idText(platform::at(entry, "character_name"));
      w.date = idText(platform::at(entry, "date"));
      w.reward = idText(platform::at(entry, "reward"));
      out.push_back(std::move(w));
    }
    return out;
  });
}

void showWinners(main& shell, const std::function<DisplayObjectPtr(const std::string&)>& part,
                 const std::vector<Winner>& winners) {
  for (int i = 0; i < WINNER_ROWS; ++i)
    if (auto r = part(row(i))) r->setVisible(false);
  for (size_t k = 0; k < winners.size() && k < static_cast<size_t>(WINNER_ROWS); ++k) {
    const int i = static_cast<int>(k);
    const Winner& w = winners[k];
    if (auto r = part(row(i))) r->setVisible(true);
    setText(part(row(i, "no")), std::to_string(i + 1));
    setText(part(row(i, "lv")), std::to_string(w.level));
    setText(part(row(i, "facebookName")), w.name);
    setText(part(row(i, "rDate")), w.date);
    drawPrize(shell, part(row(i, "iconMC0")), w.reward);
  }
}

std::vector<std::string> winnerPartNames() {
  std::vector<std::string> out = { "mcWorld", "mcWorld.btn_close" };
  for (int i = 0; i < WINNER_ROWS; ++i) {
    out.push_back(row(i));
    for (const char* child : { "no", "lv", "facebookName", "rDate", "iconMC0" }) out.push_back(row(i, child));
  }
  return out;
}

}  // namespace dw::anniversary4th
