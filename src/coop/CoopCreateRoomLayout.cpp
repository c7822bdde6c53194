/*
 * Rebuilds the co-op create-room popup on top of its loaded art: build() copies titles and plates
 * out of the art as bitmaps, then adds a layer of boss rows, tabs, preview, rewards, mode picker,
 * visibility switch and score line. Input afterwards runs through setTab, select, setMode and
 * setPublic, which keep the new choice and redraw only once m_built is set. Boss and mode facts
 * stay in m_data and are looked up again at each use, by boss id or mode name. Loading, animation,
 * room creation and the info view go out through callbacks that may be unset. Mode, visibility and
 * password are remembered between popups by restoreChoices and saveChoices.
 */
#include "coop/CoopCreateRoomLayout.h"

#include <algorithm>
#include <cmath>

#include "com/utils/DisplayNames.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Event.h"
#include "platform/display/Graphics.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/log/Log.h"
#include "platform/render/Renderer.h"
#include "platform/store/Credentials.h"
#include "platform/store/LocalStore.h"

namespace dw {

using platform::display::Bitmap;
using platform::display::BitmapData;
using platform::display::ColorMatrixFilter;
using platform::display::DropShadowFilter;
using platform::display::GlowFilter;
using platform::display::Graphics;
using platform::display::Matrix;
using platform::display::Rectangle;
using platform::display::Shape;
using platform::display::TextFormat;
using CredentialStore = platform::store::CredentialStore;
using LocalStore = platform::store::LocalStore;

namespace {

// Rows are 62 high at a pitch of 66, which leaves a gap of 4. Their right edge, 744 + 312 = 1056,
// stays 16 short of the preview box at 1072.
constexpr double ROW_X = 744, ROW_TOP = 274, ROW_STEP = 66, ROW_W = 312, ROW_H = 62;
constexpr double TAB_Y = 232, TAB_AREA_W = 380, TAB_AREA_H = 66;
constexpr double BODY_X = 732, BODY_Y = 262, BODY_W = 832, BODY_H = 614;
// The clip is the box drawn in by 2 on each side, so a boss cut off by it does not paint over the
// inner half of the box's 3-wide outline.
constexpr Rectangle PREVIEW_BOX { 1072, 274, 480, 290 }, PREVIEW_CLIP { 1074, 276, 476, 286 };
constexpr double MODE_X = 513, MODE_Y = 336;
constexpr uint32_t DOT = 0x8A847A, SWITCH_ON = 0x3A2000, SWITCH_OFF = 0xBDB2A0, PALE = 0xE8E2D8, LIGHT_GOLD = 0xFAC775;

// Any name but "event" gets the world tab's centre. With areas 380 wide the two tabs meet at x
// 1148 (958 + 190 and 1338 - 190), which is also the middle of the body.
double tabCentre(std::string_view tab) { return tab == "event" ? 1338 : 958; }

int64_t intOf(const Value& v) { return static_cast<int64_t>(platform::toNumber(v)); }

// A record's number that counts as 1 when it is missing (or, with zeroIsOne, 0).
double factor(const Value& v, bool zeroIsOne) {
  if (v.is_null()) return 1;
  const double n = platform::toNumber(v);
  if (std::isnan(n)) return 1;
  // showRewards passes true, so a reward multiplier of 0 leaves rewards unscaled; refreshScores
  // passes false, so a score multiplier of 0 really gives a score of 0.
  return zeroIsOne && n == 0 ? 1 : n;
}

// A boss without a tab belongs to the world list. A name other than "world" or "event" is returned
// as it is, and such a boss gets no row.
std::string tabOf(const Value& boss) {
  const Value& t = platform::at(boss, "tab");
  return t.is_null() ? "world" : platform::toString(t);
}

// Bosses are enabled unless the record says otherwise, so a missing field must not be read as
// false.
bool enabledOf(const Value& boss) {
  const Value& e = platform::at(boss, "enabled");
  return e.is_null() || platform::toBoolean(e);
}

// Entries that are not strings are dropped, so callers that test the size, such as showPreview
// looking for exactly three, count usable names only.
std::vector<std::string> swfsOf(const Value& boss) {
  std::vector<std::string> out;
  for (const Value& id : platform::at(boss, "swfs"))
    if (id.is_string()) out.push_back(id.get<std::string>());
  return out;
}

// A path of a rectangle whose four corners each have their own radius, clockwise from the top-left.
void roundedRect(Graphics& g, double x, double y, double w, double h, double tl, double tr, double br, double bl) {
  g.moveTo(x + tl, y);
  g.lineTo(x + w - tr, y);
  // Each corner is a quadratic curve with the rectangle's own corner as control point. With radius
  // 0 the line before it already ends in the corner, so the curve is left out.
  if (tr > 0) g.curveTo(x + w, y, x + w, y + tr);
  g.lineTo(x + w, y + h - br);
  if (br > 0) g.curveTo(x + w, y + h, x + w - br, y + h);
  g.lineTo(x + bl, y + h);
  if (bl > 0) g.curveTo(x, y + h, x, y + h - bl);
  g.lineTo(x, y + tl);
  if (tl > 0) g.curveTo(x, y, x + tl, y);
}

// Measures the object in the given space, then shifts its position by the distance still missing:
// a box from 10 to 30 has its centre at 20, so a target of 34 adds 14. The shift is applied in the
// parent's units, so parent and space must share scale and rotation.
void centreOn(DisplayObject& object, const DisplayObject* space, double cx, double cy) {
  const Rectangle box = object.getBounds(space);
  object.setPosition(object.x() + cx - (box.x + box.width / 2), object.y() + cy - (box.y + box.height / 2));
}

// Adding a child its parent already holds moves it to the end of the child list, which puts it on
// top.
void raise(const std::shared_ptr<DisplayObjectContainer>& parent, const DisplayObjectPtr& child) {
  if (child && parent) parent->addChild(child);
}

// A copy of a region of the art (in the art's space) of one drawing, with its transform and colour transform.
std::shared_ptr<BitmapData> copyRegion(const DisplayObject& drawing, const Rectangle& region) {
  auto out = std::make_shared<BitmapData>(static_cast<int>(region.width), static_cast<int>(region.height), true, 0);
  // The translation comes after the drawing's own matrix, so the region's top-left corner lands on
  // pixel 0,0: for the region at 352,200 an art point 362,210 goes to pixel 10,10.
  const Matrix place = drawing.matrix().concat(Matrix::translation(-region.x, -region.y));
  platform::drawIntoBitmap(*out, drawing, place, drawing.colorTransform(), true);
  return out;
}

// The plate stretched to w by h: the caps keep the scale k = h / plate height, the middle fills what is left.
std::shared_ptr<BitmapData> threeSlice(const std::shared_ptr<BitmapData>& plate, double w, double h) {
  auto out = std::make_shared<BitmapData>(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)), true, 0);
  // Without a plate the result is a fully transparent bitmap of the requested size, so a row can
  // still be built when the art has no button to copy.
  if (!plate || plate->empty()) return out;
  const double ph = plate->height(), pw = plate->width();
  const double k = h / ph;
  // A cap is 60% of the plate's height but at most half its width, so that the two caps cannot
  // overlap in the source. A 300 x 100 plate has caps of 60; stretched to 312 x 62, k is 0.62,
  // each cap 37.2 wide and the middle 237.6.
  const double cap = std::min(std::round(0.6 * ph), std::floor(pw / 2));
  // The middle shrinks to 0 when the caps alone fill w. The source middle is at least one pixel,
  // so a plate that is all caps still has a column to stretch.
  const double capW = cap * k, middle = std::max(0.0, w - 2 * capW), middleSrc = std::max(1.0, pw - 2 * cap);
  Bitmap source(plate, true);
  auto slice = [&](double srcX, double srcW, double dstX, double dstW) {
    if (dstW <= 0 || srcW <= 0) return;
    const double sx = dstW / srcW;
    // Source x srcX maps exactly to dstX. The whole plate is drawn each time, and the clip
    // rectangle passed along keeps just this slice of it.
    const Matrix m { sx, 0, 0, k, dstX - srcX * sx, 0 };
    platform::drawIntoBitmap(*out, source, m, {}, true, Rectangle { dstX, 0, dstW, h });
  };
  slice(0, cap, 0, capW);
  slice(cap, middleSrc, capW, middle);
  slice(pw - cap, cap, capW + middle, capW);
  return out;
}

}  // namespace

// Each colour channel becomes the same weighted brightness less 20, and alpha is kept: 200, 100,
// 50 gives 60 + 59 + 5.5 - 20 = 104.5 in all three.
const ColorMatrixFilter CoopCreateRoomLayout::GREY = { { 0.3, 0.59, 0.11, 0, -20,  //
                                                         0.3, 0.59, 0.11, 0, -20,  //
                                                         0.3, 0.59, 0.11, 0, -20,  //
                                                         0,   0,    0,    1, 0 } };

// Shifts for the parts of a three-part preview, keyed by the id that loadPart reports and applied
// by onPartArrived after centring. The table is one static object handed out by non-const
// reference, so a change made through it holds for every popup.
std::map<std::string, CoopCreateRoomLayout::Offset, std::less<>>& CoopCreateRoomLayout::PREVIEW_OFFSET() {
  static std::map<std::string, Offset, std::less<>> table = {
    { "ene_258", { 16.5, 174.1, 1 } },  { "ene_256", { 58.5, 129.9, 1 } },  { "ene_257", { 285.8, 160, 1 } },
    { "ene_270", { -26.8, 163.9, 1 } }, { "ene_268", { 100, 130.9, 1 } },   { "ene_269", { 351, 101.4, 1 } },
    { "ene_274", { 84.3, 173.6, 1 } },  { "ene_276", { 153.6, 116.9, 1 } }, { "ene_275", { 250.7, 115.9, 1 } },
  };
  return table;
}

// Data that is not an object is replaced by an empty one, so the lookups have an object to start
// from whatever the caller passed.
CoopCreateRoomLayout::CoopCreateRoomLayout(Container art, Value data)
    : m_art(std::move(art)), m_data(data.is_object() ? std::move(data) : Value::object()) {}

// dispose() returns at once on a second call, so an owner may have called it already.
CoopCreateRoomLayout::~CoopCreateRoomLayout() { dispose(); }

// --- looking things up ------------------------------------------------------------------------------------------------

DisplayObjectPtr CoopCreateRoomLayout::artPart(std::string_view name) const {
  return m_art ? m_art->getChildByName(name) : nullptr;
}

// The pointers lead into m_data and hold only while its boss list is unchanged. The record's order
// is kept; it decides the order of the rows and which enabled boss setTab picks first.
std::vector<const Value*> CoopCreateRoomLayout::listOf(std::string_view tab) const {
  std::vector<const Value*> out;
  for (const Value& boss : platform::at(m_data, "bosses"))
    if (boss.is_object() && tabOf(boss) == tab) out.push_back(&boss);
  return out;
}

// With duplicate ids the first boss in the record wins. Null means the id is unknown, which
// callers must check.
const Value* CoopCreateRoomLayout::findBoss(int64_t id) const {
  for (const Value& boss : platform::at(m_data, "bosses"))
    if (boss.is_object() && intOf(platform::at(boss, "id")) == id) return &boss;
  return nullptr;
}

bool CoopCreateRoomLayout::inTab(const Value& boss, std::string_view tab) const { return tabOf(boss) == tab; }

// Difficulties are keyed by mode name, so scores, reward multiplier and energy cost follow
// m_fightMode without being copied anywhere.
const Value& CoopCreateRoomLayout::modeEntry() const {
  return platform::at(platform::at(m_data, "difficulties"), m_fightMode);
}

// Lists the rows that were built, which can be fewer than listOf gives: makeRow may refuse a boss
// and layOutRows stops at ROWS.
std::vector<int64_t> CoopCreateRoomLayout::rowIds(std::string_view tab) const {
  std::vector<int64_t> out;
  for (const Row& row : m_rows)
    if (row.tab == tab) out.push_back(row.id);
  return out;
}

DisplayObjectPtr CoopCreateRoomLayout::rowOf(int64_t bossId) const {
  for (const Row& row : m_rows)
    if (row.id == bossId) return row.sprite;
  return nullptr;
}

DisplayObjectPtr CoopCreateRoomLayout::tabLabel(std::string_view tab) const {
  auto it = m_tabLabels.find(tab);
  return it == m_tabLabels.end() ? nullptr : it->second;
}

// Null for an index past the end and also for a slot the art did not have.
DisplayObjectPtr CoopCreateRoomLayout::itemSlot(size_t i) const { return i < ITEM_SLOTS ? m_slots[i] : nullptr; }

// layOutScoreLine moves this field out of the art into m_scoreLine, so both places are searched
// and the text can be read before and after that.
std::string CoopCreateRoomLayout::hostScoreText() const {
  auto t = std::dynamic_pointer_cast<TextField>(artPart("host_score_txt"));
  if (!t && m_scoreLine) t = m_scoreLine->getChild<TextField>("host_score_txt");
  return t ? t->text() : "";
}

// The join field stays in the art, merely hidden, when a score caption was supplied; otherwise it
// moves to the score line. Hence the same two lookups.
std::string CoopCreateRoomLayout::joinScoreText() const {
  auto t = std::dynamic_pointer_cast<TextField>(artPart("join_score_txt"));
  if (!t && m_scoreLine) t = m_scoreLine->getChild<TextField>("join_score_txt");
  return t ? t->text() : "";
}

std::string CoopCreateRoomLayout::password() const { return m_passwordField ? m_passwordField->text() : ""; }

std::shared_ptr<TextField> CoopCreateRoomLayout::text(std::string_view words, double size, uint32_t colour,
                                                      std::optional<uint32_t> outline) const {
  auto field = std::make_shared<TextField>();
  TextFormat format;
  format.font = FONT;
  format.size = size;
  format.color = colour;
  format.bold = true;
  // A default format applies to text set after it, so this has to come before setText. Auto-size
  // then makes width() and height() match the words, which callers use for centring.
  field->setDefaultTextFormat(format);
  field->setAutoSize(TextField::AutoSize::Left);
  field->setSelectable(false);
  // Labels ignore the mouse so that they do not become the target of clicks meant for what lies
  // around them.
  field->setMouseEnabled(false);
  field->setText(words);
  if (outline) field->setFilters({ GlowFilter { *outline, 1, 4, 4, 10, 1 } });
  return field;
}

// --- building ---------------------------------------------------------------------------------------------------------

bool CoopCreateRoomLayout::build() {
  // A second call after success just returns true, and without art the result is false. After a
  // failed build m_built is still false, so build() can be tried again.
  if (m_built || !m_art) return m_built;
  if (!copyTitles()) {
    m_error = std::string(TITLE_NOT_FOUND);
    platform::Log::error(m_error);
    return false;
  }
  // Set before the layout steps because setTab, select, setMode and saveChoices stop early without
  // it, and they are needed further down.
  m_built = true;
  m_layer = std::make_shared<Sprite>();
  m_layer->setName("createRoomLayer");
  m_art->addChild(m_layer);
  m_folderLayer = std::make_shared<Sprite>();
  // Index 1 puts the folder directly above the art's lowest child and below all the rest, so its
  // dark shape lies behind the controls.
  m_art->addChildAt(m_folderLayer, std::min(1, m_art->numChildren()));
  m_folder = std::make_shared<Shape>();
  m_folderLayer->addChild(m_folder);
  // The order matters: the rows need the plates taken here, layOutPreview adds the notice that
  // layOutRows makes, and the raising in layOutButtons has to follow the layers added above.
  takePlates();
  layOutRows();
  layOutTabs();
  layOutPreview();
  layOutRewards();
  layOutModes();
  layOutVisibility();
  layOutScoreLine();
  layOutButtons();
  for (const char* hidden : { "petsModeMc", "prev_pet_mode", "next_pet_mode" })
    if (auto part = artPart(hidden)) part->setVisible(false);
  // The event tab opens first only when the record has no world boss at all.
  setTab(listOf("world").empty() ? "event" : "world");
  // Needs the password field from layOutVisibility and must run before setMode, which saves: the
  // other way round the default choices would overwrite the stored ones.
  restoreChoices();
  setMode(m_fightMode);
  if (auto* stage = m_art->stage()) {
    m_pressStage = std::static_pointer_cast<platform::display::Stage>(stage->shared_from_this());
    // Listening on the stage in the capture phase with a high priority lets this see a press
    // before the pressed object does. Presses on a row are left alone, because the click that
    // follows is handled by clickRow.
    m_pressListener = stage->addEventListener(
        MouseEvent::MOUSE_DOWN,
        [this](Event& e) {
          auto* target = dynamic_cast<DisplayObject*>(e.target());
          for (const Row& row : m_rows)
            if (target && row.sprite->contains(target)) return;
          pressOutsideRows();
        },
        true, 1000);
  }
  // restoreChoices sets m_public directly without drawing, so the switch and the password field
  // are brought into line here.
  drawVisibility();
  saveChoices();
  return true;
}

// Nothing is hidden until both shapes have been found, so a failed build leaves the art as it was.
bool CoopCreateRoomLayout::copyTitles() {
  // The title shapes are recognised by position, not by name: the first Shape among the art's
  // direct children whose bounds contain both points. The width limit of 1600 rules out large
  // backgrounds that would contain them too.
  auto find = [this](double x1, double y1, double x2, double y2) -> DisplayObjectPtr {
    for (const auto& child : m_art->children()) {
      if (!std::dynamic_pointer_cast<Shape>(child)) continue;
      const Rectangle box = child->getBounds(m_art.get());
      if (box.width < 1600 && box.contains(x1, y1) && box.contains(x2, y2)) return child;
    }
    return nullptr;
  };
  auto title = find(360, 210, 1300, 440);
  auto score = find(740, 620, 1470, 860);
  if (!title || !score) return false;
  m_difficultyTitle = copyRegion(*title, { 352, 200, 320, 68 });
  m_worldTitle = copyRegion(*title, { 952, 200, 364, 68 });
  m_rewardsTitle = copyRegion(*title, { 1000, 392, 262, 66 });
  m_scoreWords = copyRegion(*score, { 1244, 668, 236, 96 });
  // The originals are hidden only after the copies are taken; left visible, they would show beside
  // the rearranged copies.
  title->setVisible(false);
  score->setVisible(false);
  return true;
}

// Turns frames 1 and 2 of one mode button into the plain and highlighted row plates. Without that
// button both stay null and threeSlice gives transparent plates.
void CoopCreateRoomLayout::takePlates() {
  auto button = std::dynamic_pointer_cast<MovieClip>(artPart("btn_mode_normal"));
  if (!button) return;
  auto take = [&](int frame) {
    button->gotoAndStop(frame);
    std::vector<DisplayObjectPtr> hidden;
    const double buttonWidth = button->getBounds(button.get()).width;
    for (const auto& child : button->children()) {
      const bool isText = std::dynamic_pointer_cast<TextField>(child) != nullptr;
      // Text and anything narrower than 80% of the button counts as lettering and is hidden for
      // the copy: on a button 250 wide a caption of 180 goes and a plate of 240 stays. Children
      // already invisible are not noted, so they are not switched on afterwards.
      if (child->visible() && (isText || child->getBounds(button.get()).width < 0.8 * buttonWidth)) {
        child->setVisible(false);
        hidden.push_back(child);
      }
    }
    const Rectangle box = button->getBounds(button.get());
    const double s = button->scaleX();
    auto out = std::make_shared<BitmapData>(static_cast<int>(std::ceil(box.width * s + 4)),
                                            static_cast<int>(std::ceil(box.height * s + 4)), true, 0);
    // Two pixels of margin on each side account for the + 4 in the size: the box's top-left corner
    // lands on 2,2 at the button's own scale.
    const Matrix m { s, 0, 0, s, 2 - box.x * s, 2 - box.y * s };
    platform::drawIntoBitmap(*out, *button, m, {}, true);
    for (const auto& child : hidden) child->setVisible(true);
    return out;
  };
  m_restPlate = take(1);
  m_hiPlate = take(2);
}

DisplayObjectPtr CoopCreateRoomLayout::roundBadge(const Value& boss) {
  auto badge = std::make_shared<Sprite>();
  badge->graphics().lineStyle(4, DARK);
  badge->graphics().beginFill(0x2A2140, 1);
  badge->graphics().drawCircle(0, 0, 48);
  badge->graphics().endFill();
  auto holder = std::make_shared<Sprite>();
  holder->setName("badgeHolder");
  // The holder's origin sits at the lowest point of the clip circle, whose radius is 46; whatever
  // is loaded into it shows only inside that circle.
  holder->setY(46);
  auto clip = std::make_shared<Shape>();
  clip->graphics().beginFill(0xFFFFFF, 1);
  clip->graphics().drawCircle(0, 0, 46);
  clip->graphics().endFill();
  badge->addChild(clip);
  badge->addChild(holder);
  holder->setMask(clip);
  const auto swfs = swfsOf(boss);
  // Of several drawings the second one represents the boss. With no drawing or no loader the badge
  // remains a plain disc.
  if (!swfs.empty() && loadBoss) loadBoss(swfs.size() > 1 ? swfs[1] : swfs[0], holder, 96, 120);
  return badge;
}

// Builds one row with its origin at its top-left corner and leaves position and click listener to
// layOutRows. made is true only when a row is returned.
std::shared_ptr<Sprite> CoopCreateRoomLayout::makeRow(const Value& boss, bool& made) {
  made = false;
  const bool world = tabOf(boss) == "world";
  const bool enabled = enabledOf(boss);
  DisplayObjectPtr icon;
  if (world) {
    const Value& portrait = platform::at(boss, "portrait");
    const std::string art = platform::getString(boss, "portrait_art");
    if (!portrait.is_null()) {
      icon = artPart("boss_" + platform::toString(portrait));
      if (!icon) return nullptr;  // a world boss whose portrait the art lacks gets no row
      icon->setFilters({});
      icon->setVisible(true);
    } else if (auto it = portraitArt.find(art); !art.empty() && it != portraitArt.end() && it->second) {
      icon = std::make_shared<Bitmap>(it->second, true);
    }
  }
  // Event bosses end up here without exception, and world bosses when they name no portrait and no
  // supplied picture fits.
  if (!icon) icon = roundBadge(boss);
  auto row = std::make_shared<Sprite>();
  row->setName("row_" + std::to_string(intOf(platform::at(boss, "id"))));
  auto rest = std::make_shared<Bitmap>(threeSlice(m_restPlate, ROW_W, ROW_H), true);
  // The highlighted plate lies on top of the plain one, and showSelection merely toggles it.
  // layOutRows finds it by the name "hi".
  auto hi = std::make_shared<Bitmap>(threeSlice(m_hiPlate, ROW_W, ROW_H), true);
  hi->setName("hi");
  hi->setVisible(false);
  row->addChild(rest);
  row->addChild(hi);
  auto disc = std::make_shared<Shape>();
  disc->graphics().lineStyle(3, DARK);
  disc->graphics().beginFill(0x14101F, 1);
  // Centred on the row's half height, 31. With radius 34 and a row 62 high, the disc stands out 3
  // above and below.
  disc->graphics().drawCircle(34, 31, 34);
  disc->graphics().endFill();
  row->addChild(disc);
  // The icon, its larger side 74, centred on the disc.
  auto iconHolder = std::make_shared<Sprite>();
  iconHolder->setName("icon");
  // Position and scale are reset so that the bounds below give the natural size. Adding an art
  // portrait to the holder also takes it out of the art, so one portrait serves one row.
  icon->setPosition(0, 0);
  icon->setScale(1);
  iconHolder->addChild(icon);
  const Rectangle box = icon->getBounds(iconHolder.get());
  const double side = std::max(box.width, box.height);
  // A 303 x 329 portrait gets 74 / 329, about 0.225, and shows at roughly 68 x 74. An empty
  // picture has side 0 and keeps its scale, which avoids a division by zero.
  if (side > 0) icon->setScale(74 / side);
  row->addChild(iconHolder);
  // Bounds are measured in the row's space, so the holder must already be inside the row.
  centreOn(*icon, row.get(), 34, 31);
  std::string second;
  // World bosses always have a second line, chosen by their enabled flag. Event bosses have one
  // only when the record says when they end, and otherwise the name is larger and centred
  // vertically.
  if (world)
    second = enabled ? SEASON_BOSS : NOT_THIS_SEASON;
  else if (platform::has(boss, "ends_in"))
    second = "Ends in " + platform::getString(boss, "ends_in");
  auto name = text(platform::getString(boss, "name"), second.empty() ? 28 : 24, 0x2B1D14);
  name->setName("name");
  name->setFilters({ GlowFilter { 0xFFFFFF, 1, 4, 4, 12, 1 }, GlowFilter { DARK, 1, 3, 3, 6, 1 } });
  // Long names shrink to 214, so from x 84 they end by 298 inside the 312-wide row: a name 428
  // wide is halved. This comes before positioning because the centring reads the scaled height.
  if (name->width() > 214) name->setScale(214 / name->width());
  name->setPosition(84, second.empty() ? (ROW_H - name->height()) / 2 : 2);
  row->addChild(name);
  if (!second.empty()) {
    auto line = text(second, 15, enabled ? LIGHT_GOLD : PALE, DARK);
    line->setName("second");
    line->setPosition(88, 37);
    row->addChild(line);
  }
  // The row itself becomes the mouse target instead of the picture or text under the pointer.
  row->setMouseChildren(false);
  row->setButtonMode(true);
  made = true;
  return row;
}

void CoopCreateRoomLayout::layOutRows() {
  std::vector<bool> used(8, false);
  for (std::string_view tab : { std::string_view("world"), std::string_view("event") }) {
    size_t i = 0;
    for (const Value* boss : listOf(tab)) {
      // Checked before makeRow, so a boss beyond the limit does not take its portrait out of the
      // art; the loop at the end hides that portrait instead.
      if (i >= ROWS) break;
      bool made = false;
      auto row = makeRow(*boss, made);
      // A refused boss does not advance i, so the next one fills its place and the column has no
      // gap.
      if (!made) continue;
      const int64_t id = intOf(platform::at(*boss, "id"));
      const Value& portrait = platform::at(*boss, "portrait");
      if (tab == "world" && !portrait.is_null()) {
        const int64_t p = intOf(portrait);
        if (p >= 0 && p < 8) used[static_cast<size_t>(p)] = true;
      }
      // Both tabs use the same places and setTab shows one set at a time. The third row, i = 2,
      // lies at 274 + 132 = 406.
      const double x = ROW_X, y = ROW_TOP + ROW_STEP * static_cast<double>(i);
      row->setPosition(x, y);
      m_layer->addChild(row);
      // x and y are the row's resting place; showSelection returns every row there before it
      // enlarges the chosen one.
      m_rows.push_back({ id, std::string(tab), row, row->getChildByName("hi"), x, y });
      m_events.addListener(row, MouseEvent::CLICK, [this, id](Event&) { clickRow(id); });
      ++i;
    }
  }
  // Portraits boss_0 to boss_7 that no row has taken are still in the art and would show at their
  // old places.
  for (size_t p = 0; p < 8; ++p)
    if (!used[p])
      if (auto portrait = artPart("boss_" + std::to_string(p))) portrait->setVisible(false);
  // Only made and placed here; layOutPreview adds it to the layer. x 1148 is the middle of the
  // body, 732 + 832 / 2.
  m_noEvent = text(NO_EVENT_BOSS, 24, 0xF4EAD2, DARK);
  centreOn(*m_noEvent, m_layer.get(), 1148, 390);
}

void CoopCreateRoomLayout::layOutTabs() {
  for (std::string_view tab : { std::string_view("world"), std::string_view("event") }) {
    auto area = std::make_shared<Sprite>();
    area->setName(std::string(tab) + "Tab");
    area->graphics().beginFill(0, 0);
    // The invisible fill makes the whole 380 x 66 area clickable, not just the lettering. It is
    // drawn around the origin so that the smaller scale of the inactive tab shrinks it towards its
    // centre.
    area->graphics().drawRect(-TAB_AREA_W / 2, -TAB_AREA_H / 2, TAB_AREA_W, TAB_AREA_H);
    area->graphics().endFill();
    DisplayObjectPtr label;
    if (tab == "world") {
      label = std::make_shared<Bitmap>(m_worldTitle, true);
    } else if (eventLabel) {
      label = std::make_shared<Bitmap>(eventLabel, true);
      label->setScale(43.0 / 41.0);
    } else {
      // A small magenta square stands in when no event label was supplied.
      auto square = std::make_shared<Shape>();
      square->graphics().beginFill(0xFF00FF, 0.5);
      square->graphics().drawRect(0, 0, 8, 8);
      square->graphics().endFill();
      label = square;
    }
    label->setName("label");
    area->addChild(label);
    centreOn(*label, area.get(), 0, 0);
    area->setPosition(tabCentre(tab), TAB_Y);
    area->setButtonMode(true);
    area->setMouseChildren(false);
    m_layer->addChild(area);
    m_tabLabels[std::string(tab)] = area;
    const std::string t(tab);
    m_events.addListener(area, MouseEvent::CLICK, [this, t](Event&) { setTab(t); });
  }
  // Goes by the bosses in the record, not by the rows built: without event bosses the tab cannot
  // be clicked at all.
  m_tabLabels["event"]->setVisible(!listOf("event").empty());
}

// Redrawn at each tab change as one translucent fill. The tab ends at y 198 + 64 = 262, exactly
// where the body starts, so the two do not overlap and darken.
void CoopCreateRoomLayout::drawFolder() {
  Graphics& g = m_folder->graphics();
  g.clear();
  g.beginFill(0x000000, 0.28);
  const double tabX = tabCentre(m_tab) - TAB_AREA_W / 2, tabY = 198, tabW = 380, tabH = 64;
  roundedRect(g, tabX, tabY, tabW, tabH, 14, 14, 0, 0);
  // A top corner of the body turns square where the tab reaches that side. With the present
  // numbers the tabs span 768 to 1148 and 1148 to 1528 within 732 to 1564, so both corners stay
  // rounded at 16.
  const double left = tabX <= BODY_X ? 0 : 16, right = tabX + tabW >= BODY_X + BODY_W ? 0 : 16;
  roundedRect(g, BODY_X, BODY_Y, BODY_W, BODY_H, left, right, 16, 16);
  g.endFill();
}

void CoopCreateRoomLayout::layOutPreview() {
  auto box = std::make_shared<Shape>();
  box->graphics().lineStyle(3, DARK);
  box->graphics().beginFill(0x0E0B16, 0.85);
  box->graphics().drawRoundRect(PREVIEW_BOX.x, PREVIEW_BOX.y, PREVIEW_BOX.width, PREVIEW_BOX.height, 32);
  box->graphics().endFill();
  m_layer->addChild(box);
  auto clip = std::make_shared<Shape>();
  clip->graphics().beginFill(0xFFFFFF, 1);
  clip->graphics().drawRoundRect(PREVIEW_CLIP.x, PREVIEW_CLIP.y, PREVIEW_CLIP.width, PREVIEW_CLIP.height, 28);
  clip->graphics().endFill();
  m_layer->addChild(clip);
  m_preview = std::make_shared<Sprite>();
  m_preview->setName("preview");
  m_layer->addChild(m_preview);
  // Mask and preview both sit unmoved in m_layer, so the clip's coordinates are the preview's own.
  // The name line is a separate child added later, so it is neither clipped nor covered.
  m_preview->setMask(clip);
  m_nameLine = text("", 26, GOLD, DARK);
  m_nameLine->setName("nameLine");
  m_nameLine->setY(520);
  m_layer->addChild(m_nameLine);
  // The empty event tab's notice reaches into the preview box: above it.
  m_layer->addChild(m_noEvent);
}

void CoopCreateRoomLayout::layOutRewards() {
  auto title = std::make_shared<Bitmap>(m_rewardsTitle, true);
  title->setPosition(CENTRE_X - title->width() / 2 + 3, 572);
  m_layer->addChild(title);
  m_xpHolder = std::make_shared<Sprite>();
  m_xpHolder->setName("xpHolder");
  m_xpHolder->setPosition(1210, 648);
  m_goldHolder = std::make_shared<Sprite>();
  m_goldHolder->setName("goldHolder");
  m_goldHolder->setPosition(1318, 648);
  m_layer->addChild(m_xpHolder);
  m_layer->addChild(m_goldHolder);
  // Six slots at a pitch of 80, less the gap after the last one: a slot counts as 126 x 0.62 =
  // 78.12 wide, so the row is 478.12 wide and starts half of that left of CENTRE_X.
  const double x0 = CENTRE_X - (6 * 80 - (80 - 126 * 0.62)) / 2;
  for (size_t i = 0; i < ITEM_SLOTS; ++i) {
    auto slot = std::dynamic_pointer_cast<DisplayObjectContainer>(artPart("iconMC" + std::to_string(i)));
    // A slot missing from the art leaves null in m_slots and m_slotHolders, which showRewards
    // checks before use.
    if (!slot) continue;
    slot->setScale(0.62);
    // Kept as the position for a full row; showRewards shifts from it when there are fewer items.
    m_slotX[i] = x0 + 80 * static_cast<double>(i);
    slot->setPosition(m_slotX[i], 762);
    auto holder = std::make_shared<Sprite>();
    holder->setName("iconHolder");
    holder->setPosition(10, 10);
    auto amount = slot->getChild<TextField>("amtTxt");
    if (amount) {
      // The icon goes directly below the amount text, so the percentage stays readable on top of
      // it.
      slot->addChildAt(holder, slot->getChildIndex(amount.get()));
      amount->setText("");
    } else {
      slot->addChild(holder);
    }
    m_slots[i] = slot;
    m_slotHolders[i] = holder;
  }
}

void CoopCreateRoomLayout::layOutModes() {
  auto title = std::make_shared<Bitmap>(m_difficultyTitle, true);
  title->setScale(43.0 / 47.0);
  title->setPosition(352 + (320 - title->width()) / 2, 200 + (68 - title->height()) / 2);
  m_layer->addChild(title);
  // All mode plates are stacked on the same point and hidden; setMode shows the one that applies.
  // They ignore the mouse because m_modeArea takes the clicks for them.
  for (std::string_view mode : MODES) {
    auto plate = std::dynamic_pointer_cast<MovieClip>(artPart("btn_mode_" + std::string(mode)));
    if (!plate) continue;
    plate->gotoAndStop(2);
    const double w = plate->getBounds(plate.get()).width;
    // The width is measured in the plate's own space, so its earlier scale does not matter and the
    // result is 252 wide: a plate of 360 gets 0.7.
    if (w > 0) plate->setScale(252 / w);
    centreOn(*plate, m_art.get(), MODE_X, MODE_Y);
    plate->setVisible(false);
    plate->setMouseEnabled(false);
    plate->setMouseChildren(false);
  }
  m_modeArea = std::make_shared<Sprite>();
  m_modeArea->setName("modeArea");
  m_modeArea->graphics().beginFill(0, 0);
  m_modeArea->graphics().drawRect(0, 0, 260, 100);
  m_modeArea->graphics().endFill();
  // From 383,286 an area of 260 x 100 has its centre at 513,336, which is MODE_X, MODE_Y.
  m_modeArea->setPosition(383, 286);
  m_layer->addChild(m_modeArea);
  m_events.addListener(m_modeArea, MouseEvent::CLICK, [this](Event&) { cycle(1); });
  m_events.addListener(m_modeArea, MouseEvent::MOUSE_WHEEL, [this](Event& e) {
    // A positive wheel delta steps back to the previous mode, any other steps forward.
    if (auto* wheel = dynamic_cast<MouseEvent*>(&e)) cycle(wheel->delta > 0 ? -1 : 1);
  });
  m_dots = std::make_shared<Shape>();
  m_layer->addChild(m_dots);
  // The arrows sit 156 to either side of MODE_X, at 357 and 669.
  for (auto [name, x, step] :
       { std::tuple { "prev_room_mode", 357.0, -1 }, std::tuple { "next_room_mode", 669.0, 1 } }) {
    auto arrow = artPart(name);
    if (!arrow) continue;
    centreOn(*arrow, m_art.get(), x, MODE_Y);
    arrow->setVisible(true);
    const int s = step;
    m_events.addListener(arrow, MouseEvent::CLICK, [this, s](Event&) { cycle(s); });
  }
}

void CoopCreateRoomLayout::layOutVisibility() {
  if (auto picture = std::dynamic_pointer_cast<MovieClip>(artPart("roomModeMc"))) {
    if (auto inner = picture->getChildByName("password")) inner->setVisible(false);
    auto window = std::make_shared<Sprite>();
    window->setName("roomModeWindow");
    // Shows just this region of the picture through a window. At scale 0.7 the 251 become 175.7
    // wide, so from x 425.15 the window is centred on MODE_X.
    window->setScrollRect(Rectangle { 729, 672, 251, 200 });
    window->addChild(picture);
    window->setPosition(425.15, 428);
    window->setScale(0.7);
    window->setButtonMode(true);
    m_layer->addChild(window);
    m_picture = window;
    m_events.addListener(window, MouseEvent::CLICK, [this](Event& e) {
      // A click in a text field inside the picture must not flip the room between public and
      // private.
      if (dynamic_cast<TextField*>(e.target())) return;
      setPublic(!m_public);
    });
  }
  m_switch = std::make_shared<Sprite>();
  m_switch->setName("visibilitySwitch");
  m_switch->setPosition(393, 578);
  m_switch->setButtonMode(true);
  m_switch->setMouseChildren(false);
  m_layer->addChild(m_switch);
  m_events.addListener(m_switch, MouseEvent::CLICK, [this](Event&) { setPublic(!m_public); });
  m_passwordLabel = text(ROOM_PASSWORD, 19, 0xF4EAD2, DARK);
  m_passwordLabel->setPosition(MODE_X - m_passwordLabel->width() / 2, 628);
  m_layer->addChild(m_passwordLabel);
  m_passwordField = std::make_shared<TextField>();
  m_passwordField->setName("passwordInput");
  TextFormat format;
  format.font = FONT;
  format.size = 20;
  format.color = DARK;
  format.bold = true;
  format.align = platform::display::TextAlign::Center;
  m_passwordField->setDefaultTextFormat(format);
  m_passwordField->setType(TextField::Type::Input);
  m_passwordField->setMaxChars(PASSWORD_MAX);
  m_passwordField->setBackground(true);
  m_passwordField->setBackgroundColor(0xFFFFFF);
  m_passwordField->setBorder(true);
  m_passwordField->setBorderColor(DARK);
  m_passwordField->setPosition(393, 655);
  m_passwordField->setWidth(240);
  m_passwordField->setHeight(32);
  m_layer->addChild(m_passwordField);
  // Each edit is saved at once, so there is no separate step for keeping the password when the
  // popup closes.
  m_events.addListener(m_passwordField, Event::CHANGE, [this](Event&) { saveChoices(); });
}

// With a supplied caption the line is that picture plus the host score, and the join score is
// hidden. Without one it is the words copied from the art plus both fields. Everything inside
// keeps art coordinates, with 1244,668 as the line's corner.
void CoopCreateRoomLayout::layOutScoreLine() {
  auto host = std::dynamic_pointer_cast<TextField>(artPart("host_score_txt"));
  auto join = std::dynamic_pointer_cast<TextField>(artPart("join_score_txt"));
  m_scoreLine = std::make_shared<Sprite>();
  m_scoreLine->setName("scoreLine");
  double width = 0;
  if (scoreLabel) {
    auto caption = std::make_shared<Bitmap>(scoreLabel, true);
    caption->setPosition(1244, 668 + (96 - caption->height()) / 2);
    m_scoreLine->addChild(caption);
    if (host) {
      // The score follows 6 behind the caption, with the middles of both at the same height.
      host->setPosition(caption->x() + caption->width() + 6, caption->y() + caption->height() / 2 - host->height() / 2);
      m_scoreLine->addChild(host);
      width = host->x() + host->width() - 1244;
    } else {
      width = caption->width();
    }
    if (join) join->setVisible(false);
  } else {
    auto words = std::make_shared<Bitmap>(m_scoreWords, true);
    words->setPosition(1244, 668);
    m_scoreLine->addChild(words);
    if (host) m_scoreLine->addChild(host);
    if (join) m_scoreLine->addChild(join);
    width = 336;
  }
  // The pair moves as one from x 1244, y 668 and shows at 0.88.
  m_scoreLine->setScale(0.88);
  // Undoes the scaled corner so that local 1244,668 lands at the wanted left edge and y 702. 0.44
  // is half of 0.88: at width 336 the line runs from 365.16 to 660.84, centred on 513.
  m_scoreLine->setPosition(MODE_X - 0.44 * width - 1244 * 0.88, 702 - 668 * 0.88);
  m_layer->addChild(m_scoreLine);
}

void CoopCreateRoomLayout::layOutButtons() {
  if (auto createButton = artPart("btn_create")) {
    createButton->setScale(createButton->scaleX() * 0.86);
    centreOn(*createButton, m_art.get(), MODE_X, 838);
    createButton->setVisible(true);
    m_events.addListener(createButton, MouseEvent::CLICK, [this](Event&) { create(); });
    // m_layer was placed above the art, so the create button and then the arrows are lifted over
    // it again.
    raise(m_art, createButton);
  }
  for (const char* arrow : { "prev_room_mode", "next_room_mode" }) raise(m_art, artPart(arrow));
  if (infoButton) {
    infoButton->setPosition(0, 0);
    m_layer->addChild(infoButton);
    // Puts the button in the upper right of the preview box. It stays hidden until select shows a
    // boss.
    centreOn(*infoButton, m_layer.get(), 1514, 312);
    infoButton->setVisible(false);
    m_events.addListener(infoButton, MouseEvent::CLICK, [this](Event&) { info(); });
  }
}

// --- the rules ---------------------------------------------------------------------------------------------------------

void CoopCreateRoomLayout::setTab(std::string_view tab) {
  m_tab = std::string(tab);
  if (!m_built) return;
  for (const auto& [name, area] : m_tabLabels) {
    const bool current = name == m_tab;
    auto label = std::dynamic_pointer_cast<DisplayObjectContainer>(area)->getChildByName("label");
    area->setScale(current ? 1 : 0.86);
    area->setAlpha(current ? 1 : 0.75);
    // Only the label is greyed, while scale and alpha act on the whole area; the active tab gets
    // an empty list to clear an earlier grey.
    if (label) label->setFilters(current ? platform::display::FilterList {} : platform::display::FilterList { GREY });
  }
  for (const Row& row : m_rows) row.sprite->setVisible(row.tab == m_tab);
  m_noEvent->setVisible(m_tab == "event" && rowIds("event").empty());
  drawFolder();
  const Value* selected = findBoss(m_bossId);
  // Keeps the current boss when it belongs to this tab and is enabled, else takes the tab's first
  // enabled boss. With none, nothing counts as shown.
  if (selected && inTab(*selected, m_tab) && enabledOf(*selected)) return select(m_bossId);
  for (const Value* boss : listOf(m_tab))
    if (enabledOf(*boss)) return select(intOf(platform::at(*boss, "id")));
  hideBossShown();
}

// m_bossId is left as it is: the scores still use that boss's multiplier, and returning to its tab
// selects it again. The cleared flag is what hides the rewards.
void CoopCreateRoomLayout::hideBossShown() {
  m_hasBossShown = false;
  m_nameLine->setText("");
  if (infoButton) infoButton->setVisible(false);
  refreshScores();
}

void CoopCreateRoomLayout::select(int64_t id) {
  const Value* boss = findBoss(id);
  if (!boss) return;
  // An unknown or disabled boss leaves the earlier selection untouched.
  if (!enabledOf(*boss)) {
    platform::Log::debug("Boss Inactive!");
    return;
  }
  m_bossId = id;
  if (!m_built) return;
  // Has to be set before refreshScores, whose call to showRewards hides everything without it.
  m_hasBossShown = true;
  showSelection();
  std::string name = platform::getString(*boss, "name");
  if (tabOf(*boss) == "event" && platform::has(*boss, "ends_in"))
    name += "   (ends in " + platform::getString(*boss, "ends_in") + ")";
  m_nameLine->setText(name);
  // Follows setText because the width depends on the new words.
  m_nameLine->setX(CENTRE_X - m_nameLine->width() / 2);
  showPreview(*boss);
  if (infoButton) infoButton->setVisible(true);
  refreshScores();
}

void CoopCreateRoomLayout::showSelection() {
  std::shared_ptr<Sprite> chosen;
  for (const Row& row : m_rows) {
    // Every row first returns to its resting place and size, which undoes the enlargement of the
    // row chosen before.
    row.sprite->setScale(1);
    row.sprite->setPosition(row.x, row.y);
    const Value* boss = findBoss(row.id);
    const bool disabled = boss && !enabledOf(*boss);
    row.sprite->setFilters(disabled ? platform::display::FilterList { GREY } : platform::display::FilterList {});
    if (row.hi) row.hi->setVisible(row.id == m_bossId);
    if (row.id == m_bossId) chosen = row.sprite;
  }
  if (!chosen) return;
  chosen->setScale(1.02);
  // Scaling grows a row from its top-left corner, so it moves back by half the growth: 312 x 0.01
  // = 3.12 left and 0.62 up keep its centre in place.
  chosen->setPosition(chosen->x() - ROW_W * 0.01, chosen->y() - ROW_H * 0.01);
  // Replaces the filter list set in the loop. No grey is lost, since select refuses disabled
  // bosses.
  chosen->setFilters({ GlowFilter { GOLD, 0.95, 9, 9, 2.5, 1 }, DropShadowFilter { 4, 90, 0, 0.5, 8, 8, 1, 1 } });
  // Lifts the row to the top so that neighbouring rows do not cover its glow and shadow.
  m_layer->addChild(chosen);
}

void CoopCreateRoomLayout::showPreview(const Value& boss) {
  // Dropping the old content also releases an unfinished trio, whose callbacks hold it only weakly
  // and then do nothing.
  m_preview->removeChildren();
  const auto swfs = swfsOf(boss);
  if (swfs.empty() || !loadBoss) return;
  // Exactly three drawings with a part loader make a trio; in any other case the first drawing
  // alone is loaded as a whole body.
  if (swfs.size() == 3 && loadPart) {
    auto group = std::make_shared<Sprite>();
    group->setName("trio");
    // Hidden until the third part is in, because the common scale can only be worked out from the
    // complete group.
    group->setVisible(false);
    m_preview->addChild(group);
    auto arrived = std::make_shared<int>(0);
    // All three holders exist before the first load starts, so a callback that comes at once
    // already finds its slot by index.
    for (size_t i = 0; i < 3; ++i) {
      auto holder = std::make_shared<Sprite>();
      holder->setPosition(TRIO_SLOTS[i][0], TRIO_SLOTS[i][1]);
      group->addChild(holder);
    }
    for (size_t i = 0; i < 3; ++i) {
      auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(group->getChildAt(static_cast<int>(i)));
      std::weak_ptr<Sprite> weakGroup = group;
      loadPart(swfs[i], holder, [this, weakGroup, i, arrived](const DisplayObjectPtr& part, const std::string& id) {
        auto g = weakGroup.lock();
        if (!g || m_disposed || !part) return;
        onPartArrived(g, i, part, id);
        // The count is shared by the three callbacks. Null parts return before this point and are
        // not counted.
        if (++*arrived == 3) {
          const Rectangle box = g->getBounds(g.get());
          // Written as a negated test so that NaN is turned away along with zero, before the
          // division below.
          if (!(box.width > 0) || !(box.height > 0)) return;
          // Fits the group into 440 x 250, smaller than the 476 x 286 clip, keeping its
          // proportions: 880 x 400 gives the smaller of 0.5 and 0.625.
          g->setScale(std::min(440 / box.width, 250 / box.height));
          g->setPosition(0, 0);
          centreOn(*g, m_preview.get(), CENTRE_X, 412);
          g->setVisible(true);
          // Parts may arrive after the row was clicked, so the animation state is read now and not
          // when loading began.
          if (animate) animate(g, previewAnimated(g.get()));
        }
      });
    }
    return;
  }
  auto holder = std::make_shared<Sprite>();
  holder->setName("body");
  holder->setPosition(CENTRE_X, 514);
  m_preview->addChild(holder);
  loadBoss(swfs[0], holder, 430, 226);
}

void CoopCreateRoomLayout::onPartArrived(const std::shared_ptr<Sprite>& group, size_t slot,
                                         const DisplayObjectPtr& part, const std::string& id) {
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(group->getChildAt(static_cast<int>(slot)));
  if (!holder) return;
  // The loader may have put the part into its holder already.
  if (part->parent() != holder.get()) holder->addChild(part);
  part->setScale(part->scaleX() * 0.8);
  // Centred on the holder's origin first, since the table's shifts are measured from there:
  // ene_268 then moves by 100 and 130.9. Ids not in the table stay centred.
  centreOn(*part, holder.get(), 0, 0);
  auto it = PREVIEW_OFFSET().find(id);
  if (it == PREVIEW_OFFSET().end()) return;
  part->setPosition(part->x() + it->second.x, part->y() + it->second.y);
  if (it->second.scale > 0) {
    part->setScaleX(part->scaleX() * it->second.scale);
    part->setScaleY(part->scaleY() * it->second.scale);
  }
}

void CoopCreateRoomLayout::clickRow(int64_t id) {
  // Set before select so that a preview loaded by this click already counts as animated.
  m_animating = true;
  // A click on the boss already on view starts its animation without loading it again. An empty
  // preview falls through to select, which loads it.
  if (id == m_bossId && m_hasBossShown && m_preview->numChildren() > 0) {
    if (animate) animate(m_preview, true);
    return;
  }
  select(id);
}

void CoopCreateRoomLayout::pressOutsideRows() {
  if (!m_animating) return;
  m_animating = false;
  if (animate) animate(m_preview, false);
}

bool CoopCreateRoomLayout::previewAnimated(const DisplayObject* holder) const {
  return m_animating && holder && m_preview && m_preview->contains(holder);
}

void CoopCreateRoomLayout::cycle(int steps) {
  const auto it = std::find(MODES.begin(), MODES.end(), m_fightMode);
  // A mode not in the list counts as index 1.
  const int i = it == MODES.end() ? 1 : static_cast<int>(it - MODES.begin());
  const int n = static_cast<int>(MODES.size());
  // The remainder of a negative number is negative in C++, so n is added and the remainder taken
  // again: with three modes, stepping back from 0 gives (-1 + 3) % 3 = 2.
  setMode(MODES[static_cast<size_t>(((i + steps) % n + n) % n)]);
}

void CoopCreateRoomLayout::setMode(std::string_view mode) {
  // Unknown names are ignored, so m_fightMode does not take a value from here that has no plate or
  // dot.
  if (std::find(MODES.begin(), MODES.end(), mode) == MODES.end()) return;
  m_fightMode = std::string(mode);
  if (!m_built) return;
  for (std::string_view m : MODES)
    if (auto plate = artPart("btn_mode_" + std::string(m))) plate->setVisible(m == mode);
  drawDots();
  refreshScores();
  saveChoices();
}

void CoopCreateRoomLayout::drawDots() {
  Graphics& g = m_dots->graphics();
  g.clear();
  for (size_t i = 0; i < MODES.size(); ++i) {
    g.lineStyle(2, DARK);
    g.beginFill(MODES[i] == m_fightMode ? GOLD : DOT, 1);
    g.drawCircle(469 + 22 * static_cast<double>(i), 400, 6);
    g.endFill();
  }
}

void CoopCreateRoomLayout::setPublic(bool publicRoom) {
  m_public = publicRoom;
  if (!m_built) return;
  drawVisibility();
  saveChoices();
}

void CoopCreateRoomLayout::drawVisibility() {
  Graphics& g = m_switch->graphics();
  g.clear();
  g.lineStyle(3, DARK);
  g.beginFill(0x2A2140, 1);
  g.drawRoundRect(0, 0, 240, 44, 44);
  g.endFill();
  // Clears the outline so that the knob is drawn without the track's border.
  g.lineStyle();
  platform::display::GradientStyle gold;
  gold.colors = { 0xFFE58A, 0xD9A232 };
  gold.alphas = { 1, 1 };
  gold.ratios = { 0, 255 };
  // The knob is 116 wide with a margin of 4 in the 240-wide track: it spans 4 to 120 for public
  // and 120 to 236 for private. The words are centred on those halves, at 62 and 178.
  const double knobX = m_public ? 4 : 120;
  // The quarter turn makes the gradient run from top to bottom, and the box moves along with the
  // knob.
  gold.matrix = platform::display::GradientStyle::box(116, 36, M_PI / 2, knobX, 4);
  g.beginGradientFill(gold);
  g.drawRoundRect(knobX, 4, 116, 36, 36);
  g.endFill();
  m_switch->removeChildren();
  for (auto [word, centre, on] :
       { std::tuple { "PUBLIC", 62.0, m_public }, std::tuple { "PRIVATE", 178.0, !m_public } }) {
    auto label = text(word, 19, on ? SWITCH_ON : SWITCH_OFF);
    label->setPosition(centre - label->width() / 2, 22 - label->height() / 2);
    m_switch->addChild(label);
  }
  if (auto window = std::dynamic_pointer_cast<DisplayObjectContainer>(m_picture))
    if (auto clip = window->getChild<MovieClip>("roomModeMc")) clip->gotoAndStop(m_public ? 1 : 2);
  m_passwordLabel->setVisible(!m_public);
  m_passwordField->setVisible(!m_public);
}

void CoopCreateRoomLayout::setPassword(std::string_view text) {
  if (!m_passwordField) return;
  std::string kept(text);
  // The field's character limit governs typing, so text set from code is cut here.
  m_passwordField->setText(kept.substr(0, PASSWORD_MAX));
  saveChoices();
}

// Each figure is the mode's score times the boss's multiplier, rounded down: 25 x 1.5 = 37.5 shows
// as 37. An unknown boss counts as multiplier 1.
void CoopCreateRoomLayout::refreshScores() {
  const Value& entry = modeEntry();
  const Value* boss = findBoss(m_bossId);
  const double m = boss ? factor(platform::at(*boss, "score_mult"), false) : 1;
  auto set = [this](const char* name, double figure) {
    auto field = std::dynamic_pointer_cast<TextField>(artPart(name));
    if (!field && m_scoreLine) field = m_scoreLine->getChild<TextField>(name);
    if (field) field->setText(platform::numberToString(std::floor(figure)));
  };
  set("host_score_txt", platform::toNumber(platform::at(entry, "host_score")) * m);
  set("join_score_txt", platform::toNumber(platform::at(entry, "join_score")) * m);
  showRewards();
}

void CoopCreateRoomLayout::showRewards() {
  if (!m_built) return;
  const Value* boss = findBoss(m_bossId);
  // A boss from the other tab gives no rewards to show, even while m_bossId still names it.
  const bool shown = m_hasBossShown && boss && inTab(*boss, m_tab);
  m_xpHolder->removeChildren();
  m_goldHolder->removeChildren();
  m_xpHolder->setVisible(shown);
  m_goldHolder->setVisible(shown);
  for (size_t i = 0; i < ITEM_SLOTS; ++i) {
    if (!m_slots[i]) continue;
    m_slots[i]->setVisible(false);
    m_slotHolders[i]->removeChildren();
  }
  if (!shown) return;
  const double r = factor(platform::at(modeEntry(), "reward_mult"), true);
  const auto whole = [](double v) { return platform::numberToString(std::floor(v)); };
  if (loadIcon) {
    // The amount is part of the icon's name: 120 xp at a multiplier of 1.5 asks for "xp_180".
    loadIcon("xp_" + whole(platform::toNumber(platform::at(*boss, "xp")) * r), m_xpHolder, 96);
    loadIcon("gold_" + whole(platform::toNumber(platform::at(*boss, "gold")) * r), m_goldHolder, 96);
  }
  const Value& items = platform::at(*boss, "items");
  const size_t n = std::min(ITEM_SLOTS, items.is_array() ? items.size() : 0);
  for (size_t i = 0; i < n; ++i) {
    if (!m_slots[i]) continue;
    const Value& item = items[i];
    // An item is either a bare id or a record with item_id and an optional chance.
    const std::string id = item.is_string() ? item.get<std::string>() : platform::getString(item, "item_id");
    const Value& chance = platform::at(item, "chance");
    m_slots[i]->setVisible(true);
    // Each unused slot moves the row right by half the pitch of 80, which keeps it centred: 4
    // items in 6 slots shift by 80.
    m_slots[i]->setX(m_slotX[i] + static_cast<double>(ITEM_SLOTS - n) * 40);
    if (auto amount = std::dynamic_pointer_cast<DisplayObjectContainer>(m_slots[i])->getChild<TextField>("amtTxt")) {
      const double c = platform::toNumber(chance);
      // A chance of 100 or more is shown without a figure.
      amount->setText(!chance.is_null() && c < 100 ? platform::numberToString(c) + "%" : "");
    }
    if (loadIcon) loadIcon(id, m_slotHolders[i], 104);
  }
}

Value CoopCreateRoomLayout::creationRecord() const {
  const std::string typed = password();
  // A private room without a password is sent as public. For a public room the password goes out
  // empty, though the field may still hold one.
  const bool open = m_public || typed.empty();
  const int64_t cost = intOf(platform::at(modeEntry(), "energy_cost"));
  return Value { { "action", "pveManager" },
                 { "function", "createRoom" },
                 { "bossId", m_bossId },
                 { "fightMode", m_fightMode },
                 { "petsAllowed", true },
                 { "publicRoom", open },
                 { "password", m_public ? "" : typed },
                 { "hostCostEnergy", cost },
                 { "joinCostEnergy", cost } };
}

void CoopCreateRoomLayout::create() {
  if (onCreate) onCreate(creationRecord());
}

void CoopCreateRoomLayout::info() {
  const Value* boss = findBoss(m_bossId);
  if (boss && onInfo) onInfo(*boss);
}

// --- remembered choices -----------------------------------------------------------------------------------------------

void CoopCreateRoomLayout::restoreChoices() {
  try {
    auto store = LocalStore::current();
    const Value mode = store->get(STORE, "mode");
    // A stored mode counts only when it is still in MODES; otherwise the current one stays.
    if (mode.is_string() && std::find(MODES.begin(), MODES.end(), mode.get<std::string>()) != MODES.end())
      m_fightMode = mode.get<std::string>();
    const Value open = store->get(STORE, "publicRoom");
    if (open.is_boolean()) m_public = open.get<bool>();
    auto secrets = CredentialStore::current();
    // A password an older client kept in the clear moves to protected storage once and leaves the local store.
    if (store->has(STORE, "password")) {
      const Value legacy = store->get(STORE, "password");
      if (legacy.is_string() && !legacy.get<std::string>().empty() && secrets)
        (void)secrets->save(PASSWORD_SECRET, legacy.get<std::string>());
      store->remove(STORE, "password");
      (void)store->flush(STORE);
    }
    // Loading follows the move above, so a password just taken over is found in the same run.
    if (secrets && secrets->available()) {
      auto loaded = secrets->load(PASSWORD_SECRET);
      if (loaded.ok() && loaded.value()) {
        m_passwordField->setText(loaded.value()->substr(0, PASSWORD_MAX));
        // Holds the full stored value while the field holds the shortened one, so if they differ
        // the next save writes the shortened password.
        m_savedPassword = *loaded.value();
      } else if (loaded.ok()) {
        // Loading worked and nothing was stored: noting the empty string spares saveChoices a
        // pointless removal.
        m_savedPassword = std::string();
      }
    }
  } catch (const std::exception& e) { platform::Log::debug(std::string("create-room choices not read: ") + e.what()); }
}

void CoopCreateRoomLayout::saveChoices() {
  if (!m_built) return;
  try {
    auto store = LocalStore::current();
    store->set(STORE, "mode", m_fightMode);
    store->set(STORE, "publicRoom", m_public);
    (void)store->flush(STORE);
    // The password goes to the credential store alone; the local store receives just mode and
    // visibility.
    const std::string typed = password();
    auto secrets = CredentialStore::current();
    // Only a change reaches the protected storage.
    if (!secrets || !secrets->available() || m_savedPassword == typed) return;
    const bool done =
        typed.empty() ? secrets->remove(PASSWORD_SECRET).ok() : secrets->save(PASSWORD_SECRET, typed).ok();
    // Noted only after success, so a failed write is tried again at the next save.
    if (done) m_savedPassword = typed;
  } catch (const std::exception& e) { platform::Log::debug(std::string("create-room choices not saved: ") + e.what()); }
}

// --- closing ------------------------------------------------------------------------------------------------------------

void CoopCreateRoomLayout::dispose() {
  if (m_disposed) return;
  // Set first, so a trio part that arrives from now on is ignored.
  m_disposed = true;
  // The stage is held weakly and may be gone already, in which case there is nothing to unhook.
  if (auto stage = m_pressStage.lock(); stage && m_pressListener) stage->removeEventListener(m_pressListener);
  m_pressStage.reset();
  m_pressListener = 0;
  m_events.removeAllEventListeners();
  m_animating = false;
  if (m_preview) {
    // The animation is stopped while the preview still has its children, since animate is given
    // the container and not the single parts.
    if (animate) animate(m_preview, false);
    m_preview->removeChildren();
  }
}

}  // namespace dw
