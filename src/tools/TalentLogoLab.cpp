/*
 * Keeps one register for the whole program of the logos drawn on screen, and writes the current
 * one's placement as a table entry. attach() drops dead entries, finds or adds the logo, makes it
 * current and then calls the lab's hook. select() and replaceCurrent() move the current mark later
 * on, and line() formats whatever is current through fitLine().
 */
#include "tools/TalentLogoLab.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Storage/Character.h"
#include "com/utils/DecimalText.h"
#include "com/utils/DisplayNames.h"
#include "platform/log/Log.h"

namespace dw {

namespace {

// The current logo is held beside the slots, not looked up through them. Its weak pointer can
// expire while currentId and index still hold their last values; line() then gives an empty
// string.
struct Register {
  std::vector<TalentLogoLab::Attached> slots;
  std::weak_ptr<DisplayObject> current;
  std::string currentId;
  int index { -1 };
  std::string table { "PANEL" };
};

// Built on first use, so it does not depend on the order in which statics of different sources are
// initialised.
Register& state() {
  static Register r;
  return r;
}

constexpr int STAFF_ACCOUNT = 99;

}  // namespace

bool TalentLogoLab::enabled() { return Character::DEBUG_TOOLS; }

void TalentLogoLab::attach(const DisplayObjectPtr& logo, const std::string& talentId, const std::string& table) {
  if (!logo || !enabled() || Character::account_type != STAFF_ACCOUNT) {
    if (platform::Log::enabled()) platform::Log::debug("[TLAB] attach " + talentId + " (" + table + "): not taken");
    return;
  }
  Register& r = state();
  // Pruned before the search, because erasing shifts the positions that index refers to.
  std::erase_if(r.slots, [](const Attached& a) {
    auto held = a.logo.lock();
    return !held || !held->parent();
  });
  // Matched by object, so a logo drawn again keeps its slot.
  auto at = std::find_if(r.slots.begin(), r.slots.end(), [&](const Attached& a) { return a.logo.lock() == logo; });
  if (at == r.slots.end())
    at = r.slots.insert(r.slots.end(), Attached { logo, talentId, table });
  else
    at->table = table;
  r.current = logo;
  r.currentId = talentId;
  r.index = static_cast<int>(at - r.slots.begin());
  r.table = table;
  platform::Log::debug("[TLAB] attach " + talentId + " (" + table + ") slot " + std::to_string(r.index + 1) + "/" +
                       std::to_string(r.slots.size()));
  // Called last, so that the hook already finds the new logo through current(), index() and
  // table().
  if (hooks.attached) hooks.attached(logo);
}

void TalentLogoLab::detach() {
  Register& r = state();
  r.slots.clear();
  r.current.reset();
  r.currentId.clear();
  r.index = -1;
  if (hooks.detached) hooks.detached();
}

std::string TalentLogoLab::fitLine(const DisplayObject& logo, const std::string& table, const std::string& talentId) {
  platform::display::Matrix m = logo.matrix();
  // A logo wrapped in a box with one child has its placement split over two matrices. The child's
  // is applied first and the box's after it, which gives the placement in the box's parent.
  if (auto* box = dynamic_cast<const DisplayObjectContainer*>(&logo); box && box->numChildren() == 1)
    if (auto child = box->getChildAt(0)) m = child->matrix().concat(m);
  return "PANEL." + table + "   \"" + talentId + "\":[" + decimalText(m.a, 4) + "," + decimalText(m.b, 4) + "," +
         decimalText(m.c, 4) + "," + decimalText(m.d, 4) + "," + decimalText(m.tx * 20, 0) + "," +
         decimalText(m.ty * 20, 0) + "],";
}

std::string TalentLogoLab::line() {
  auto logo = current();
  return logo ? fitLine(*logo, state().table, state().currentId) : "";
}

std::vector<TalentLogoLab::Attached>& TalentLogoLab::attached() { return state().slots; }

DisplayObjectPtr TalentLogoLab::current() { return state().current.lock(); }

const std::string& TalentLogoLab::currentId() { return state().currentId; }

int TalentLogoLab::index() { return state().index; }

const std::string& TalentLogoLab::table() { return state().table; }

void TalentLogoLab::select(int position) {
  Register& r = state();
  // A position outside the register leaves the current logo as it is.
  if (position < 0 || position >= static_cast<int>(r.slots.size())) return;
  const Attached& a = r.slots[static_cast<size_t>(position)];
  r.current = a.logo;
  r.currentId = a.talentId;
  r.index = position;
}

void TalentLogoLab::replaceCurrent(const DisplayObjectPtr& logo, const std::string& talentId) {
  Register& r = state();
  r.current = logo;
  r.currentId = talentId;
  // The slot is overwritten too, so that a later select() of this position finds the new logo and
  // not the replaced one.
  if (r.index >= 0 && r.index < static_cast<int>(r.slots.size()))
    r.slots[static_cast<size_t>(r.index)] = Attached { logo, talentId, r.table };
}

}  // namespace dw
