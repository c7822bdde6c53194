/*
 * Draws a talent's logo into a slot in place of the slot's own art, and can undo or redo that.
 * renderInto clears the previous logo, measures the visible art, builds the class named after the
 * id, hides the art and places the logo by a fixed matrix, by badge geometry or by fitting it to
 * the measured box. The slot itself carries the state as two properties: the logo, and the list of
 * art hidden for it. clearFrom uses both to restore the slot, and refit uses the hidden list to
 * measure the box again.
 */
#include "com/utils/TalentLogoFix.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/display/Event.h"
#include "platform/display/Graphics.h"
#include "platform/display/MovieClip.h"
#include "platform/log/Log.h"
#include "platform/movie/ClassSpace.h"
#include "platform/render/Renderer.h"

namespace dw {
namespace {

using namespace platform::display;

constexpr const char* kLogo = "__talentLogo";
constexpr const char* kHidden = "__talentHidden";
constexpr const char* kRing = "__badgeRing";
constexpr const char* kOver = "__badgeOver";

using Hidden = std::vector<std::weak_ptr<DisplayObject>>;

bool positive(const Rectangle& r) { return r.width > 0 && r.height > 0; }

// The smallest box around both: {0, 0, 10, 10} and {5, 5, 10, 10} give {0, 0, 15, 15}. With no box
// so far it is b alone, so the origin is not pulled in.
Rectangle unite(const std::optional<Rectangle>& a, const Rectangle& b) {
  if (!a) return b;
  const double x = std::min(a->x, b.x), y = std::min(a->y, b.y);
  return { x, y, std::max(a->x + a->width, b.x + b.width) - x, std::max(a->y + a->height, b.y + b.height) - y };
}

}  // namespace

// A talent listed here bypasses FIX and PANEL wherever they are read; on the PROFILE screen it
// also gets the fixed badge placement and the hover button.
const std::set<std::string>& TalentLogoFix::BADGED() {
  static const std::set<std::string> set = { "abyssalvoid",
                                             "amaterasu",
                                             "archery",
                                             "beastscroll",
                                             "blackthunder",
                                             "bones",
                                             "butterfly",
                                             "byakugan",
                                             "cataclysm",
                                             "clay",
                                             "crystalsanctuary",
                                             "darkdevilbeast",
                                             "dragonforce",
                                             "gale",
                                             "glint",
                                             "haiken",
                                             "icekenjutsu",
                                             "infinity",
                                             "innerspirit",
                                             "insect2",
                                             "jogan",
                                             "karma",
                                             "katsuryugan",
                                             "kot",
                                             "lightninginfusion",
                                             "lunarfang",
                                             "magma",
                                             "magnetsand",
                                             "mangekyou",
                                             "mistforce",
                                             "paper",
                                             "puppeteering",
                                             "rajinflash",
                                             "rinnegan",
                                             "rinnesharingan",
                                             "sand",
                                             "sandburial",
                                             "shadowcontrol",
                                             "sharingan",
                                             "shinigami",
                                             "snow",
                                             "snowstorm",
                                             "soulgeneral",
                                             "soulmusic",
                                             "stormrelease",
                                             "sunfire",
                                             "thunderclap",
                                             "tremor",
                                             "underworld",
                                             "vampiric",
                                             "woodcontrol" };
  return set;
}

// Every talent here is a badge, so these rows only take effect if a talent leaves the badge set.
const std::map<std::string, TalentLogoFix::Entry>& TalentLogoFix::FIX() {
  // A row holds a, b, c, d, tx, ty, with the last two in twentieths of a pixel: 520 and 540 mean
  // 26 and 27 pixels.
  static const std::map<std::string, Entry> table = {
    { "beastscroll", { 0.6127, 0.0321, -0.0286, 0.5459, 15, -63 } },
    { "paper", { 0.81, 0, 0, 0.81, 520, 540 } },
    { "jogan", { 0.09, 0, 0, 0.09, 380, 540 } },
    { "mangekyou", { 2.08, 0, 0, 2.08, 500, 520 } },
    { "infinity", { 0.63, 0, 0, 0.63, -184, -158 } },
  };
  return table;
}

const std::map<std::string, std::map<std::string, TalentLogoFix::Entry>>& TalentLogoFix::PANEL() {
  static const std::map<std::string, Entry> shared = {
    { "tremor", { 0.6357, 0, 0, 0.6357, 410, 461 } },
    { "dragonforce", { 0.1609, 0, 0, 0.1609, 422, 412 } },
  };
  static const std::map<std::string, std::map<std::string, Entry>> table = [] {
    std::map<std::string, std::map<std::string, Entry>> t;
    t["PROFILE"] = shared;
    t["PROFILE"]["haiken"] = { 0.87, 0, 0, 0.87, 34, -75 };
    for (const char* key : { "FRIEND", "RESET", "RESETBIG", "SOCIAL" }) t[key] = shared;
    // An empty table gives the same answer as an unknown screen: no fixed matrix, so the logo is
    // placed by other means.
    for (const char* key : { "MISSION", "COMBAT", "PVP", "PVPLOBBY" }) t[key] = {};
    return t;
  }();
  return table;
}

const std::map<std::string, std::array<double, 2>>& TalentLogoFix::PANEL_NUDGE() {
  static const std::map<std::string, std::array<double, 2>> table = { { "PVPLOBBY", { -6, 0 } } };
  return table;
}

std::optional<TalentLogoFix::Entry> TalentLogoFix::entryFor(const std::string& screen, const std::string& id) {
  if (BADGED().count(id)) return std::nullopt;
  const auto table = PANEL().find(screen);
  if (table == PANEL().end()) return std::nullopt;
  const auto row = table->second.find(id);
  if (row == table->second.end()) return std::nullopt;
  return row->second;
}

void TalentLogoFix::writeMatrix(DisplayObjectContainer& clip, const std::optional<Entry>& entry) {
  if (!entry) return;
  Matrix m;
  m.a = (*entry)[0];
  m.b = (*entry)[1];
  m.c = (*entry)[2];
  m.d = (*entry)[3];
  m.tx = (*entry)[4] / 20;
  m.ty = (*entry)[5] / 20;
  // A clip with a single child passes the matrix to that child and keeps its own; otherwise the
  // whole clip takes it.
  if (clip.numChildren() == 1) {
    clip.getChildAt(0)->setMatrix(m);
  } else {
    clip.setMatrix(m);
  }
}

void TalentLogoFix::apply(DisplayObjectContainer& logo, const std::string& id) {
  if (BADGED().count(id)) return;
  if (const auto row = FIX().find(id); row != FIX().end()) writeMatrix(logo, row->second);
}

// Measured in c's own coordinates. Hidden children and those without a size do not count, so with
// nothing to see the result is empty, not a zero box.
std::optional<Rectangle> TalentLogoFix::visibleBounds(const DisplayObjectContainer& c) {
  std::optional<Rectangle> out;
  for (const auto& child : c.children()) {
    if (!child || !child->visible()) continue;
    const Rectangle r = child->getBounds(&c);
    if (positive(r)) out = unite(out, r);
  }
  return out;
}

std::optional<Rectangle> TalentLogoFix::pixelBounds(const DisplayObject& logo, const DisplayObjectContainer& c) {
  // The logo's matrix maps into its parent, so the result is in c's coordinates only when c is
  // that parent.
  if (logo.parent() != &c) return std::nullopt;
  const Rectangle bounds = logo.getBounds(&c);
  if (!positive(bounds)) return std::nullopt;
  // Large logos are shrunk until both sides fit PIXEL_SAMPLE; the 1.0 keeps small ones from being
  // enlarged.
  const double s = std::min({ double(PIXEL_SAMPLE) / bounds.width, double(PIXEL_SAMPLE) / bounds.height, 1.0 });
  const int w = int(std::ceil(bounds.width * s)), h = int(std::ceil(bounds.height * s));
  if (w < 1 || h < 1) return std::nullopt;
  BitmapData bitmap(w, h, true, 0x00000000);
  Matrix shift;
  shift.a = shift.d = s;
  shift.tx = -bounds.x * s;
  shift.ty = -bounds.y * s;
  platform::drawIntoBitmap(bitmap, logo, logo.matrix().concat(shift), {}, true);
  const Rectangle drawn = platform::opaqueBounds(bitmap);
  if (!positive(drawn)) return std::nullopt;
  // Undoes the scale and shift: at s = 0.5, pixels from x 10 and 40 wide become bounds.x + 20 and
  // 80 wide.
  return Rectangle { bounds.x + drawn.x / s, bounds.y + drawn.y / s, drawn.width / s, drawn.height / s };
}

std::optional<Rectangle> TalentLogoFix::measure(const DisplayObject& logo, const DisplayObjectContainer& slot) {
  // Pixels come first because bounds can include transparent margins; the bounds serve when no
  // opaque pixel is found or the slot is not the logo's parent.
  if (PIXEL_FIT) {
    if (auto r = pixelBounds(logo, slot)) return r;
  }
  const Rectangle r = logo.getBounds(&slot);
  return positive(r) ? std::optional<Rectangle>(r) : std::nullopt;
}

void TalentLogoFix::fitToBox(DisplayObject& logo, const DisplayObjectContainer& slot,
                             const std::optional<Rectangle>& box, const std::string& id) {
  // Without a box there is nothing to fit to: a talent that is no badge but has a FIX row takes
  // that row's two scales, and its position stays.
  if (!box || !positive(*box)) {
    if (const auto row = FIX().find(id); row != FIX().end() && !BADGED().count(id)) {
      logo.setScaleX(row->second[0]);
      logo.setScaleY(row->second[3]);
    }
    return;
  }
  // The second pass corrects a first result that still overshoots, as pixel measurements are
  // rounded to the sample grid. It is skipped within 2% of the box: up to 30.6 for a side of 30.
  for (int pass = 0; pass < 2; ++pass) {
    const auto m = measure(logo, slot);
    if (!m) return;
    if (pass == 1 && m->width <= box->width * 1.02 && m->height <= box->height * 1.02) return;
    // The smaller ratio keeps the proportions and fits both sides: a 60 x 40 logo in a 30 x 30 box
    // gives min(0.5, 0.75) = 0.5, times FIT_FILL.
    const double k = std::min(box->width / m->width, box->height / m->height) * FIT_FILL;
    logo.setScaleX(logo.scaleX() * k);
    logo.setScaleY(logo.scaleY() * k);
    // Scaling works about the logo's origin, not its middle, so it is measured again before
    // centring. A box centre of 25 against a logo centre of 20 moves x by 5.
    const auto after = measure(logo, slot);
    if (!after) return;
    logo.setX(logo.x() + (box->x + box->width / 2) - (after->x + after->width / 2));
    logo.setY(logo.y() + (box->y + box->height / 2) - (after->y + after->height / 2));
  }
}

// Has to run after the fit, which recentres the logo and would wipe the shift out.
void TalentLogoFix::applyNudge(DisplayObject& logo, const std::string& screen) {
  if (const auto row = PANEL_NUDGE().find(screen); row != PANEL_NUDGE().end()) {
    logo.setPosition(logo.x() + row->second[0], logo.y() + row->second[1]);
  }
}

void TalentLogoFix::scaleBadge(DisplayObject& badge, double factor) {
  const double s = BADGE_SCALE * factor;
  Matrix m;
  m.a = m.d = s;
  // Keeps the art's centre on the slot point at any scale: BADGE_CENTRE * s + tx = SLOT_X. The
  // whole matrix is replaced, so repeated hovers do not add up.
  m.tx = SLOT_X - BADGE_CENTRE * s;
  m.ty = SLOT_Y - BADGE_CENTRE * s;
  badge.setMatrix(m);
}

void TalentLogoFix::wireBadge(const std::shared_ptr<Sprite>& badge) {
  auto ring = std::make_shared<Sprite>();
  ring->setName(kRing);
  ring->setMouseEnabled(false);
  badge->addChildAt(ring, 0);
  auto hit = std::make_shared<Sprite>();
  hit->graphics().beginFill(0x000000, 0);
  hit->graphics().drawCircle(BADGE_CENTRE, BADGE_CENTRE, BADGE_RADIUS);
  hit->graphics().endFill();
  hit->setMouseEnabled(false);
  badge->addChild(hit);
  badge->setHitArea(hit);
  badge->setMouseEnabled(true);
  badge->setMouseChildren(false);
  badge->setButtonMode(true);
  badge->setUseHandCursor(true);
  // The listeners are stored on the badge itself; a strong pointer to it would form a cycle and
  // keep it alive.
  std::weak_ptr<Sprite> weak = badge;
  std::weak_ptr<Sprite> weakRing = ring;
  auto handle = [weak, weakRing](std::string_view type) {
    auto b = weak.lock();
    auto r = weakRing.lock();
    if (!b || !r) return;
    if (type == MouseEvent::ROLL_OVER) b->setProperty(kOver, true);
    if (type == MouseEvent::ROLL_OUT) b->deleteProperty(kOver);
    // The mark set on roll over outlasts that event, so releasing the button over the badge
    // returns it to HOVER rather than to 1.0.
    const bool over = b->hasProperty(kOver);
    scaleBadge(*b, type == MouseEvent::MOUSE_DOWN ? PRESSED : over ? HOVER : 1.0);
    r->graphics().clear();
    if (type == MouseEvent::ROLL_OUT) return;
    if (type == MouseEvent::MOUSE_DOWN) {
      r->graphics().beginFill(0x000000);
      r->graphics().drawCircle(BADGE_CENTRE, BADGE_CENTRE, BADGE_RADIUS + 1);
      r->graphics().endFill();
      return;
    }
    // Reached on roll over and mouse up. The black disc covers the yellow one except for a rim 0.7
    // wide (3.8 - 3.1).
    r->graphics().beginFill(0xFFFF00);
    r->graphics().drawCircle(BADGE_CENTRE, BADGE_CENTRE, BADGE_RADIUS + 3.8);
    r->graphics().endFill();
    r->graphics().beginFill(0x000000);
    r->graphics().drawCircle(BADGE_CENTRE, BADGE_CENTRE, BADGE_RADIUS + 3.1);
    r->graphics().endFill();
  };
  for (std::string_view type :
       { MouseEvent::ROLL_OVER, MouseEvent::ROLL_OUT, MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP }) {
    badge->addEventListener(type, [handle, type](Event&) { handle(type); });
  }
}

// Does nothing on a null slot or one without a logo. Only art that renderInto hid is shown again:
// children that were already invisible stay so, and ones gone since are skipped.
void TalentLogoFix::clearFrom(DisplayObjectContainer* slot) {
  if (!slot) return;
  if (auto* logo = slot->property<ObjectPtr>(kLogo)) {
    if (*logo) (*logo)->removeFromParent();
    slot->deleteProperty(kLogo);
  }
  if (auto* hidden = slot->property<Hidden>(kHidden)) {
    for (const auto& weak : *hidden) {
      if (auto child = weak.lock()) child->setVisible(true);
    }
    slot->deleteProperty(kHidden);
  }
}

// Why no logo was drawn is a "[TLAB] renderInto" debug line, built and written only while the log is on, as the logo
// lab's own lines are: a player's screens build no text for it.
TalentLogoFix::ObjectPtr TalentLogoFix::renderInto(const std::shared_ptr<DisplayObjectContainer>& slot,
                                                   const std::string& id, const std::string& screen) {
  if (!slot || id.empty()) {
    if (platform::Log::enabled())
      platform::Log::debug("[TLAB] renderInto: no slot/id (slot=" + std::string(slot ? "true" : "false") + " id=" + id +
                           ")");
    return nullptr;
  }
  // Must come before measuring: it removes the old logo and shows the art again, so the box is
  // that of the art alone. The failures below therefore leave the slot with its own art.
  clearFrom(slot.get());
  const std::optional<Rectangle> box = visibleBounds(*slot);
  const std::string className = id + "_logo";
  auto space = platform::movie::ClassSpace::applicationSpace();
  if (!space->hasDefinition(className)) {
    if (platform::Log::enabled()) platform::Log::debug("[TLAB] renderInto: no class " + className);
    return nullptr;
  }
  std::shared_ptr<DisplayObject> built;
  try {
    built = space->make(className);
    if (!built) throw std::runtime_error("no instance");
  } catch (const std::exception& e) {
    if (platform::Log::enabled()) platform::Log::debug("[TLAB] renderInto: " + className + " threw " + e.what());
    return nullptr;
  }
  auto logo = std::dynamic_pointer_cast<Sprite>(built);
  if (!logo) return nullptr;
  const std::optional<Entry> entry = entryFor(screen, id);
  if (entry) writeMatrix(*logo, entry);

  // A playing slot could bring in new art on a later frame, which the hidden list would not cover.
  if (auto* clip = dynamic_cast<MovieClip*>(slot.get())) clip->stop();
  // Gathered before the logo is added, so the logo itself is neither hidden nor recorded.
  Hidden hidden;
  for (const auto& child : slot->children()) {
    if (child && child->visible()) {
      child->setVisible(false);
      hidden.push_back(child);
    }
  }
  slot->setProperty(kHidden, hidden);
  logo->setMouseEnabled(false);
  logo->setMouseChildren(false);
  slot->addChild(logo);

  const bool profileBadge = screen == "PROFILE" && BADGED().count(id);
  // A logo with a fixed matrix is already placed and a profile badge has its own geometry; the
  // rest are fitted to the box of the hidden art, then nudged.
  if (!entry) {
    if (profileBadge) {
      scaleBadge(*logo, 1);
    } else {
      fitToBox(*logo, *slot, box, id);
      applyNudge(*logo, screen);
    }
  }
  if (profileBadge) wireBadge(logo);
  slot->setProperty(kLogo, ObjectPtr(logo));
  return logo;
}

// False when there is nothing to refit: no logo, a fixed matrix, no parent, or no hidden art left
// with a size.
bool TalentLogoFix::refit(const ObjectPtr& logo, const std::string& id, const std::string& screen) {
  if (!logo || entryFor(screen, id) || !logo->parent()) return false;
  DisplayObjectContainer& slot = *logo->parent();
  auto* hidden = slot.property<Hidden>(kHidden);
  if (!hidden) return false;
  // visibleBounds would skip the hidden art and count the logo, so the box is built from the
  // hidden list.
  std::optional<Rectangle> box;
  for (const auto& weak : *hidden) {
    auto child = weak.lock();
    if (!child) continue;
    const Rectangle r = child->getBounds(&slot);
    if (positive(r)) box = unite(box, r);
  }
  if (!box) return false;
  // The fit starts again from the logo's natural size, without the old scale and shift.
  logo->setMatrix(Matrix {});
  fitToBox(*logo, slot, box, id);
  applyNudge(*logo, screen);
  return true;
}

}  // namespace dw
