/*
 * Draws prize slots and fills the winners' panel for screens that hand in the shell and a lookup
 * from part path to display object; no state is kept here between calls. A history reply first
 * goes through readWinners, which gives checked Winner records or a refusal, and only a good read
 * reaches the rows. Each record's reward then goes through drawPrize, the same path the screens
 * use for their own prize lists.
 */
#include "events/Anniversary4th_GachaLists.h"

#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw::anniversary4th {

namespace {

// More winners than any history holds; the panel shows the first ten.
constexpr size_t MOST_WINNERS = 1000;

// row(3) gives "mcWorld.item_3" and row(3, "no") gives "mcWorld.item_3.no".
std::string row(int i, std::string_view child = "") {
  return "mcWorld.item_" + std::to_string(i) + (child.empty() ? "" : "." + std::string(child));
}

}  // namespace

PartsTable requiredParts(const std::vector<std::string>& names, Screen::Kind (*kindOf)(std::string_view)) {
  PartsTable out;
  for (const std::string& name : names) out.add({ { name, kindOf(name) } });
  return out;
}

std::string idText(const Value& v) { return v.is_string() || v.is_number() ? platform::toString(v) : std::string(); }

void drawPrize(main& shell, const DisplayObjectPtr& slot, const std::string& id) {
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(slot);
  if (!holder || id.empty()) return;
  // The amount comes off first, because both the item_id property and the icon loader take the
  // plain id.
  const std::string plain = shell.setAmountAndReturnItemIdIfNeeded(id, holder.get());
  holder->setProperty("item_id", plain);
  Tolvenhart::loadItemIcon(holder, plain);
}

void emptyPrize(const DisplayObjectPtr& slot) {
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(slot);
  if (!holder) return;
  auto icon = holder->getChild<DisplayObjectContainer>("icon");
  // A slot without an "icon" child puts a null in this pair, which the test below skips.
  for (const auto& place : { holder, icon }) {
    if (!place) continue;
    if (auto inner = place->getChild<DisplayObjectContainer>("iconHolder")) GF::removeAllChild(inner.get());
    Screen::text(place, "amtTxt", "");
  }
}

void setDimmed(main& shell, platform::display::DisplayObject& clip, bool dimmed) {
  // A clip that has no "dimmed" property yet counts as undimmed, so a first call with false does
  // nothing.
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
      // Entries from the eleventh on are not looked at by this loop, so a malformed one there
      // refuses nothing.
      if (out.size() == static_cast<size_t>(WINNER_ROWS)) break;
      if (!entry.is_object()) {
        f.refuse("a winner that is no record");
        break;
      }
      Winner w;
      // Only the level is held to a range; a name, date or reward that is null or a list becomes
      // empty text and the row is still kept.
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
  // With three winners, item_0 to item_2 come back numbered 1 to 3, and item_3 to item_9 stay
  // hidden whatever an earlier reply put there.
  for (int i = 0; i < WINNER_ROWS; ++i)
    if (auto r = part(row(i))) r->setVisible(false);
  for (size_t k = 0; k < winners.size() && k < static_cast<size_t>(WINNER_ROWS); ++k) {
    const int i = static_cast<int>(k);
    const Winner& w = winners[k];
    const auto r = part(row(i));
    Screen::show(r, true);
    Screen::text(r, "no", std::to_string(i + 1));
    Screen::text(r, "lv", std::to_string(w.level));
    Screen::text(r, "facebookName", w.name);
    Screen::text(r, "rDate", w.date);
    drawPrize(shell, part(row(i, "iconMC0")), w.reward);
  }
}

void showWinners(main& shell, const std::function<DisplayObjectPtr(const std::string&)>& part, const Value& reply) {
  const auto got = readWinners(reply);
  if (!got) return shell.showMessage(got.refusal());
  showWinners(shell, part, *got);
}

std::vector<std::string> winnerPartNames() {
  std::vector<std::string> out = { "mcWorld", "mcWorld.btn_close" };
  // Each row gives its own path and five children, so the table gets 2 + 10 * 6 = 62 paths.
  for (int i = 0; i < WINNER_ROWS; ++i) {
    out.push_back(row(i));
    for (const char* child : { "no", "lv", "facebookName", "rDate", "iconMC0" }) out.push_back(row(i, child));
  }
  return out;
}

}  // namespace dw::anniversary4th
