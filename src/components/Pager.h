#pragma once
// A list shown a page at a time: the page on show, the page count, previous and next, a typed page, the label
// ("page/pages") and the slice of the list that each slot of the page shows. The screen gives the list's length and
// draws one slot; bound to the screen's page controls (attach), the pager wires the arrows and the go-to button,
// writes the label, shows or hides the arrows at the ends, and draws the page after every turn.
//
//   m_pager.attach(*this, { .label = part<TextField>("txt_page"), .previous = part("btn_prev"),
//                           .next = part("btn_next"),
//                           .drawSlot = [this](int slot, std::optional<size_t> row) { drawRow(slot, row); } });
//   m_pager.show(m_rows.size());                                  // page 1 of the fresh list, drawn
//
// What a caller may rely on:
// - Pages count from 1. An empty list has one page ("1/1"), or none ("1/0") where the screen's pager is made so
//   (Options::emptyHasPage); the page on show is 1 then.
// - A turn past either end, a typed page outside 1..pages and an empty go-to field change nothing and draw nothing;
//   a typed page in range is drawn, the page on show too. While Controls::ready says no, the arrows and the go-to
//   button do nothing.
// - show() is a fresh list from page 1; recount() keeps the page, moved back to the last one when the list shrank.
//   Both draw the page.
// - Rows ahead of the pages (Options::before: a podium drawn apart) belong to no page and count for none.
// - Nothing is drawn before attach() nor once the screen is destroyed; the model (page, pages, row) still answers.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display/DisplayObject.h"

namespace platform::display {
class TextField;
}

namespace dw {

class Screen;
class Wiring;

class Pager {
 public:
  struct Options {
    int slots { 1 };  // rows a page shows
    bool emptyHasPage { true };  // an empty list reads "1/1"; false: "1/0"
    size_t before { 0 };  // rows ahead of the first page, drawn apart
    std::string_view between { "/" };  // the label's text between the page and the count
  };
  // The screen's page controls; each may be missing.
  struct Controls {
    std::shared_ptr<platform::display::TextField> label;
    platform::display::DisplayObjectPtr previous, next;
    // Hides previous on the first page and next on the last one (else the arrows are left as they are).
    bool hideArrowsAtEnds { false };
    // The screen wires the arrows to a handler of its own that steps the pager; the pager only hides them.
    bool screenWiresArrows { false };
    // A typed page: the field and the button that goes to it.
    std::shared_ptr<platform::display::TextField> goToField;
    platform::display::DisplayObjectPtr goToButton;
    // One slot of the page on show and the list's row in it; none past the list's end.
    std::function<void(int slot, std::optional<size_t> row)> drawSlot;
    // After every draw: what the page shows beyond its slots.
    std::function<void()> drawn;
    // A turn by the arrows or the go-to button calls this instead of drawing (a screen that loads or asks for the
    // page first, and draws it itself).
    std::function<void()> turned;
    // Whether the controls may turn now (false while a page still loads).
    std::function<bool()> ready;
  };

  explicit Pager(int slots) : Pager(Options { .slots = slots }) {}
  explicit Pager(Options options);
  ~Pager();
  Pager(const Pager&) = delete;
  Pager& operator=(const Pager&) = delete;

  // Binds the pager to the screen's controls and wires them (through a wiring of its own, revoked with the screen).
  void attach(Screen& host, Controls controls);

  // A fresh list of that many rows, from page 1; and the same list grown or shrunk, its page kept within the pages
  // (true when the page had to move back). Both draw.
  void show(size_t rows);
  bool recount(size_t rows);

  int page() const { return m_page; }
  int pages() const;
  int slots() const { return m_options.slots; }
  size_t rows() const { return m_rows; }
  // The list's rows of the page on show: first to end (past its last).
  size_t first() const;
  size_t end() const;
  // The row a slot of the page on show holds, none past the list's end or for a slot that is none.
  std::optional<size_t> row(int slot) const;
  // "page/pages", with the screen's text between.
  std::string label() const;

  // One page on or back, a page by number or as typed; false (nothing changed, nothing drawn) where there is none.
  // A turn that moves draws, or calls Controls::turned.
  bool step(bool forward);
  bool goTo(int page);
  bool goTo(std::string_view typed);

  // Draws the page: every slot, then the label and the arrows, then Controls::drawn.
  void draw() const;

 private:
  void turn();
  bool live() const;

  Options m_options;
  Controls m_controls;
  std::unique_ptr<Wiring> m_wiring;
  size_t m_rows { 0 };
  int m_page { 1 };
};

}  // namespace dw
