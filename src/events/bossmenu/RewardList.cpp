/*
 * Draws the id lists of an event record as a grid of prize slots, one row for each kind. open()
 * looks the record up on each call, so the page shows what GameData holds at that moment. kinds()
 * and slots() give the grid's size to both open() and close(), so closing empties the same slots
 * that opening went through.
 */
#include "events/bossmenu/RewardList.h"

#include <utility>
#include <vector>

#include "Storage/GameData.h"
#include "com/utils/DisplayNames.h"
#include "events/BossEvent.h"
#include "events/PanelParts.h"
#include "platform/display/TextField.h"
#include "shell/main.h"

namespace dw::bossevent {

namespace {

// The position is the row number in slot() and the text is the key looked up in `rewards_preview`:
// "back" stands third, so its ids go to item_2.
constexpr std::string_view KINDS[LIST_ROWS] = { "hair", "set", "back", "weapon", "skill" };

std::string below(std::string_view path) { return std::string(RewardList::PAGE) + "." + std::string(path); }

}  // namespace

RewardList::RewardList(Screen& host, Row row) : View(host), m_row(std::move(row)) {
  wire(host.part(below(m_row.close)), [this] { close(); });
  if (m_row.market)
    wire(host.part(below("btn_mm")), [this] {
      if (m_row.marketFrom.empty())
        shell().loadPanel("Panels.MaterialMarket");
      else
        shell().loadPanel("Panels.MaterialMarket", false, m_row.marketFrom);
    });
}

PartsTable RewardList::parts(std::string_view rows, std::string_view close, bool market,
                             std::span<const Screen::Part> each) {
  PartsTable t { { PAGE, Screen::Holder }, { below(close) } };
  if (market) t.add({ { below("btn_mm") } });
  return t.add(eventparts::listRows(LIST_ROWS, LIST_SLOTS, each), rows.empty() ? std::string(PAGE) : below(rows));
}

// With rows "listMC" and below ".icon", slot(1, 2) gives
// "rewardListMC.listMC.item_1.iconMC_2.icon"; with both empty it gives
// "rewardListMC.item_1.iconMC_2".
std::string RewardList::slot(int row, int k) const {
  return (m_row.rows.empty() ? std::string(PAGE) : below(m_row.rows)) + ".item_" + std::to_string(row) + ".iconMC_" +
         std::to_string(k) + m_row.below;
}

std::span<const std::string_view> RewardList::kinds() const { return m_row.kinds.empty() ? KINDS : m_row.kinds; }

int RewardList::slots(int row) const {
  // A short list is allowed: { 3, 2 } gives row 0 three slots, row 1 two, and later rows
  // LIST_SLOTS.
  return static_cast<size_t>(row) < m_row.slots.size() ? m_row.slots[static_cast<size_t>(row)] : LIST_SLOTS;
}

bool RewardList::isOpen() const {
  auto page = host() ? host()->part(PAGE) : nullptr;
  return page && page->visible();
}

void RewardList::open() {
  Screen* menu = host();
  if (!menu) return;
  if (m_row.show)
    m_row.show();
  else
    menu->part(PAGE)->setVisible(true);
  const auto record = GameData::get(m_row.record);
  // The page is already visible here, so returning leaves it open with its rows untouched.
  if (m_row.keepsMissing && !(record && platform::has(*record, "rewards_preview"))) return;
  // Without a record an empty object stands in, so each kind comes out empty and its slots are
  // hidden.
  const Value& lists = record ? platform::at(*record, "rewards_preview") : Value::object();
  const auto kinds = this->kinds();
  for (int r = 0; r < static_cast<int>(kinds.size()); ++r) {
    const std::string_view kindName = kinds[static_cast<size_t>(r)];
    if (m_row.keepsMissing && !platform::has(lists, kindName)) continue;
    std::vector<std::string> ids;
    // Entries that are neither text nor number are dropped without leaving a gap: the ids after
    // them move up a slot.
    if (const Value& kind = platform::at(lists, kindName); kind.is_array())
      for (const Value& v : kind)
        if (v.is_string() || v.is_number()) ids.push_back(platform::toString(v));
    for (int k = 0; k < slots(r); ++k) {
      auto place = menu->part(slot(r, k));
      if (!place) continue;
      // Three ids in a row of four show slots 0 to 2 and hide slot 3; ids beyond the row's slots
      // are not drawn.
      const bool shown = static_cast<size_t>(k) < ids.size();
      place->setVisible(shown);
      if (shown && m_row.draw)
        m_row.draw(slot(r, k), gendered(ids[static_cast<size_t>(k)]));
      else if (shown)
        drawPrize(shell(), events(), place, { gendered(ids[static_cast<size_t>(k)]), "", true }, m_row.preview);
      // A hidden slot shows no amount when it is shown again.
      else if (auto amount = menu->part<platform::display::TextField>(slot(r, k) + ".amountTxt"))
        amount->setText("");
    }
  }
}

void RewardList::close() {
  Screen* menu = host();
  if (!menu) return;
  menu->part(PAGE)->setVisible(false);
  for (int r = 0; r < static_cast<int>(kinds().size()); ++r)
    for (int k = 0; k < slots(r); ++k) emptyPrize(menu->part(slot(r, k)));
  if (m_row.closed) m_row.closed();
}

}  // namespace dw::bossevent
