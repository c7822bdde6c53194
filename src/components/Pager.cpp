/*
 * Does the page arithmetic for a list it never sees, knowing only its row count, and drives the
 * screen's controls from it. Arrows and the go-to button lead through step() or goTo() to turn(),
 * which either draws or hands the turn to the screen. The model works without controls; drawing
 * waits for attach().
 */
#include "components/Pager.h"

#include <algorithm>

#include "platform/display/TextField.h"
#include "platform/value/Value.h"
#include "shell/ScreenView.h"

namespace dw {

// At least one slot, because pages() divides by this number.
Pager::Pager(Options options) : m_options(options) { m_options.slots = std::max(1, m_options.slots); }

Pager::~Pager() = default;

void Pager::attach(Screen& host, Controls controls) {
  m_controls = std::move(controls);
  // Bound again: the earlier controls' listeners go first, so that the new ones are not refused.
  m_wiring.reset();
  m_wiring = std::make_unique<Wiring>(host);
  auto ready = [this] { return !m_controls.ready || m_controls.ready(); };
  if (!m_controls.screenWiresArrows) {
    m_wiring->wire(m_controls.previous, [this, ready] {
      if (ready()) step(false);
    });
    m_wiring->wire(m_controls.next, [this, ready] {
      if (ready()) step(true);
    });
  }
  m_wiring->wire(m_controls.goToButton, [this, ready] {
    if (ready() && m_controls.goToField) goTo(std::string_view(m_controls.goToField->text()));
  });
}

void Pager::show(size_t rows) {
  m_rows = rows;
  m_page = 1;
  draw();
}

bool Pager::recount(size_t rows) {
  m_rows = rows;
  // Never below 1, even when pages() is 0 for an empty list, since the offsets are computed from
  // page - 1.
  const int last = std::max(1, pages());
  const bool movedBack = m_page > last;
  m_page = std::min(m_page, last);
  draw();
  return movedBack;
}

int Pager::pages() const {
  // Rounds up. With 25 rows, 3 of them ahead and 10 slots, 22 rows are paged and (22 + 9) / 10
  // gives 3 pages. The test avoids unsigned wraparound when there are fewer rows than are set
  // ahead.
  const size_t paged = m_rows > m_options.before ? m_rows - m_options.before : 0;
  const size_t slots = static_cast<size_t>(m_options.slots);
  const int count = static_cast<int>((paged + slots - 1) / slots);
  return std::max(m_options.emptyHasPage ? 1 : 0, count);
}

size_t Pager::first() const {
  return std::min(m_rows, m_options.before + static_cast<size_t>(m_page - 1) * static_cast<size_t>(m_options.slots));
}

size_t Pager::end() const { return std::min(m_rows, first() + static_cast<size_t>(m_options.slots)); }

std::optional<size_t> Pager::row(int slot) const {
  if (slot < 0 || slot >= m_options.slots) return std::nullopt;
  // With 3 rows ahead and 10 slots, slot 4 of page 2 holds row 3 + 10 + 4 = 17.
  const size_t at = m_options.before + static_cast<size_t>(m_page - 1) * static_cast<size_t>(m_options.slots) +
                    static_cast<size_t>(slot);
  if (at >= m_rows) return std::nullopt;
  return at;
}

std::string Pager::label() const {
  return std::to_string(m_page) + std::string(m_options.between) + std::to_string(pages());
}

bool Pager::step(bool forward) {
  if (forward ? m_page >= pages() : m_page <= 1) return false;
  m_page += forward ? 1 : -1;
  turn();
  return true;
}

bool Pager::goTo(int page) {
  if (page < 1 || page > pages()) return false;
  m_page = page;
  turn();
  return true;
}

bool Pager::goTo(std::string_view typed) { return !typed.empty() && goTo(platform::parseInt(typed)); }

void Pager::turn() {
  // The page number has already changed here, so a screen that loads first can read page() and
  // call draw() later.
  if (m_controls.turned && live())
    m_controls.turned();
  else
    draw();
}

bool Pager::live() const { return m_wiring && !m_wiring->destroyed(); }

void Pager::draw() const {
  if (!live()) return;
  // Slots past the list's end are drawn too, with no row, so that the screen can clear what they
  // showed before.
  if (m_controls.drawSlot)
    for (int slot = 0; slot < m_options.slots; ++slot) m_controls.drawSlot(slot, row(slot));
  if (m_controls.label) m_controls.label->setText(label());
  if (m_controls.hideArrowsAtEnds) {
    if (m_controls.previous) m_controls.previous->setVisible(m_page > 1);
    if (m_controls.next) m_controls.next->setVisible(m_page < pages());
  }
  if (m_controls.drawn) m_controls.drawn();
}

}  // namespace dw
