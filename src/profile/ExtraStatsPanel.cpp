/*
 * Draws a pop-up panel with three tabs of stats, gear and passives, scaled so that the chosen
 * tab's content fills the area at the largest size that fits. init() builds the fixed parts once
 * and showTab() redraws the body on each tab or filter click. A redraw tries column counts, and
 * for each one scaleFor() searches for a scale by building the blocks again and again. Those trial
 * builds leave their results in shared members (m_need, m_lastHeights, m_colW, m_pendingIcons), so
 * measurements are valid only for the latest build() call. The last build is the one put on screen
 * by place(), and only its icons are requested.
 */
#include "profile/ExtraStatsPanel.h"

#include <algorithm>
#include <cmath>

#include "com/utils/DisplayNames.h"
#include "platform/display/Event.h"
#include "platform/display/Filters.h"
#include "platform/display/Graphics.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/fonts/EmbeddedFonts.h"
#include "platform/movie/ClassSpace.h"

namespace dw {

using platform::display::GlowFilter;
using platform::display::Matrix;
using platform::display::Shape;
using platform::display::TextAlign;
using platform::display::TextFormat;

namespace {

// The order matters: a position here is the number given to showTab(), which compares it with
// STATS and GEAR.
constexpr const char* TABS[] = { "Stats", "Gear", "Passives" };
// Position 1 is the one that turns showAll on.
constexpr const char* FILTERS[] = { "Owned", "All" };
// Pairs a gear entry's slot text with the art class drawn beside its heading. A slot with no pair
// here gets a heading without a picture.
constexpr std::pair<std::string_view, std::string_view> SLOT_ART[] = { { "Weapon", "StatsSlotWeapon" },
                                                                       { "Back Item", "StatsSlotBack" },
                                                                       { "Accessory", "StatsSlotAccessory" } };
// Sizes by which shapeOfSize() recognises unnamed shapes inside borrowed art. With a slack of 6, a
// frame 1005 to 1017 wide and 602 to 614 high is accepted.
constexpr double FRAME_W = 1011, FRAME_H = 608, SWIRL_W = 737, SWIRL_H = 362, SIZE_SLACK = 6;

// An edge of 0 leaves the outline out. The shape also serves as a mask for icons, where only its
// area counts and not its colour.
std::shared_ptr<Shape> roundRect(double x, double y, double w, double h, double corner, uint32_t color, double alpha,
                                 double edge = 0, uint32_t edgeColor = 0) {
  auto shape = std::make_shared<Shape>();
  auto& g = shape->graphics();
  if (edge > 0) g.lineStyle(edge, edgeColor);
  g.beginFill(color, alpha);
  g.drawRoundRect(x, y, w, h, corner);
  g.endFill();
  return shape;
}

// The first direct child that is a plain shape of about the size (its own bounds).
std::shared_ptr<Shape> shapeOfSize(const DisplayObjectContainer& art, double w, double h) {
  // The first match wins and nested containers are not searched, so a null result is normal when
  // the art differs; callers must handle it.
  for (const DisplayObjectPtr& child : art.children()) {
    auto shape = std::dynamic_pointer_cast<Shape>(child);
    if (!shape) continue;
    const auto box = shape->ownBounds(true);
    if (std::abs(box.width - w) <= SIZE_SLACK && std::abs(box.height - h) <= SIZE_SLACK) return shape;
  }
  return nullptr;
}

// Detaches a piece from the art it came with and clears its transform, so that the scale and
// position set next start from nothing. The caller's own pointer keeps the piece alive once its
// parent lets go.
void takeOut(const DisplayObjectPtr& object) {
  object->removeFromParent();
  object->setMatrix(Matrix {});
}

}  // namespace

std::shared_ptr<ExtraStatsPanel> ExtraStatsPanel::create(std::vector<StatSection> stats,
                                                         std::vector<StatGearEntry> gear,
                                                         std::vector<StatPassiveEntry> passives, StatIconLoader icons,
                                                         std::shared_ptr<const platform::movie::ClassSpace> art) {
  auto panel = std::make_shared<ExtraStatsPanel>(std::move(stats), std::move(gear), std::move(passives),
                                                 std::move(icons), std::move(art));
  // Runs after construction because shared_from_this() does not work until a shared_ptr owns the
  // object.
  panel->init();
  return panel;
}

// Without an art space of its own the panel uses the application's. Whether the embedded font
// exists is asked once here, and label() relies on that answer for each text.
ExtraStatsPanel::ExtraStatsPanel(std::vector<StatSection> stats, std::vector<StatGearEntry> gear,
                                 std::vector<StatPassiveEntry> passives, StatIconLoader icons,
                                 std::shared_ptr<const platform::movie::ClassSpace> art)
    : Screen(nullptr, NAME, nullptr),
      m_stats(std::move(stats)),
      m_gear(std::move(gear)),
      m_passives(std::move(passives)),
      m_icons(std::move(icons)),
      m_art(art ? std::move(art) : platform::movie::ClassSpace::applicationSpace()),
      m_embedded(platform::EmbeddedFonts::has(FONT)) {}

std::shared_ptr<DisplayObjectContainer> ExtraStatsPanel::makeArt(std::string_view className) const {
  // Null means either that the class is not defined or that what it makes is not a container.
  // Callers then draw a substitute or leave the ornament out.
  if (!m_art->hasDefinition(className)) return nullptr;
  return std::dynamic_pointer_cast<DisplayObjectContainer>(m_art->make(className));
}

void ExtraStatsPanel::init() {
  // Comes first for two reasons: children added later lie above the frame, and it may set m_close,
  // which is tested further down.
  addFrame();
  addChild(roundRect(WELL_X, WELL_Y, W - 2 * WELL_X, WELL_BOTTOM - WELL_Y, WELL_CORNER, WELL_FILL, 1, 6, WELL_EDGE));
  addSwirl(1150, 30, 1, 1);
  addSwirl(150, 800, -1.2, 0.45);
  addSwirl(1328, 800, 1.2, 0.45);

  double x = 84;
  for (int i = 0; i < 3; ++i) {
    auto tab = clickable(TABS[i], 68);
    tab->setPosition(x, 58);
    // Tabs are spaced by their measured width, so a longer caption moves the ones after it instead
    // of overlapping them.
    x += std::floor(tab->width()) + 48;
    wire(tab, [this, i] { showTab(i); });
    addChild(tab);
    m_tabs.push_back(tab);
  }
  m_filterBox = std::make_shared<Sprite>();
  double fx = 0;
  for (int i = 0; i < 2; ++i) {
    auto filter = clickable(FILTERS[i], 40);
    filter->setX(fx);
    fx += std::floor(filter->width()) + 28;
    wire(filter, [this, i] {
      // Redraws the current tab, because the filter changes which rows build() lets through.
      showAll = i == 1;
      showTab(m_current);
    });
    m_filterBox->addChild(filter);
    m_filters.push_back(filter);
  }
  // Placed only after both filters are inside, since the width is measured here: the box's right
  // edge stays 300 from the panel's right side however wide the captions are.
  m_filterBox->setPosition(W - 300 - m_filterBox->width(), 76);
  addChild(m_filterBox);

  m_body = std::make_shared<Sprite>();
  addChild(m_body);

  // Fallback for when the frame art gave no close button.
  if (!m_close) {
    auto x = clickable("X", 56);
    m_close = x;
  }
  m_close->setPosition(W - m_close->width() - 46, 41);
  wire(m_close, [this] { close(); });
  addChild(m_close);

  setPosition((STAGE_W - W) / 2, (STAGE_H - H) / 2);
  // Must be last: it recolours the entries of m_tabs and m_filters and fills m_body, so these have
  // to exist.
  showTab(STATS);
}

void ExtraStatsPanel::addFrame() {
  // The donation popup is made for its art alone: with no shell, village or hall, and none of its buttons wired.
  auto donation = makeArt(FRAME_ART);
  double scale = 1;
  if (donation) {
    if (auto shape = shapeOfSize(*donation, FRAME_W, FRAME_H)) {
      takeOut(shape);
      const auto box = shape->ownBounds(true);
      // Scales the frame to the panel's width, then shifts it so that its bounds start at 0,0.
      // With a box.x of -20 and a scale of 1.2 the shape goes to x 24, and its left edge lands at
      // 24 - 24 = 0.
      scale = W / box.width;
      shape->setScale(scale);
      shape->setPosition(-box.x * scale, -box.y * scale);
      m_frame = shape;
    }
    if (auto button = donation->getChildByName("btn_close")) {
      takeOut(button);
      // Uses the frame's scale so the button keeps its proportion to it; the scale is still 1 if
      // no frame shape was found.
      button->setScale(scale);
      m_close = button;
    }
  }
  if (!m_frame) m_frame = roundRect(0, 0, W, H, 40, 0xD6A573, 1, 8, 0x5C3A1E);
  addChild(m_frame);
}

// Places one cropped corner ornament. A negative scale mirrors it horizontally only. A new art
// instance is made per call, as the shape is moved out of it into the holder.
void ExtraStatsPanel::addSwirl(double x, double y, double scale, double alpha) {
  auto screen = makeArt(ORNAMENT_ART);
  auto shape = screen ? shapeOfSize(*screen, SWIRL_W, SWIRL_H) : nullptr;
  if (!shape) return;
  takeOut(shape);
  const auto box = shape->ownBounds(true);
  // Only the lower right part shows: from 505 right and 205 down of the bounds' origin to their end.
  const double cutX = box.x + 505, cutY = box.y + 205;
  auto holder = std::make_shared<Sprite>();
  holder->addChild(shape);
  // The mask sits in the same holder as the shape, whose transform was cleared, so the cut can be
  // given in the coordinates of the shape's bounds.
  auto mask = std::make_shared<Shape>();
  mask->graphics().beginFill(0, 1);
  mask->graphics().drawRect(cutX, cutY, box.x + box.width - cutX, box.y + box.height - cutY);
  mask->graphics().endFill();
  holder->addChild(mask);
  shape->setMask(mask);
  holder->setScaleX(scale);
  holder->setScaleY(std::abs(scale));
  holder->setAlpha(alpha);
  holder->setMouseEnabled(false);
  holder->setMouseChildren(false);
  // The visible part's top-left corner goes to (x, y); a mirrored part starts at its far edge.
  const double left = scale >= 0 ? cutX * scale : (box.x + box.width) * scale;
  holder->setPosition(x - left, y - cutY * std::abs(scale));
  addChild(holder);
}

// Makes text in one of three layouts: wrap fixes the width and lets the height grow, a width alone
// gives a fixed box 44 high, and neither lets the field size itself to its text. Block heights,
// and so the whole fitting, rest on the sizes that come out of this.
std::shared_ptr<TextField> ExtraStatsPanel::label(std::string_view text, double size, uint32_t color, bool title,
                                                  double width, bool wrap, TextAlign align) const {
  auto field = std::make_shared<TextField>();
  TextFormat format;
  // The device font is set bold; the embedded one is used as it is.
  format.font = std::string(m_embedded ? FONT : DEVICE_FONT);
  format.bold = !m_embedded;
  format.size = size;
  format.color = color;
  format.align = align;
  // Set before the text, because a default format applies to text assigned afterwards.
  field->setDefaultTextFormat(format);
  field->setSelectable(false);
  field->setMouseEnabled(false);
  if (wrap) {
    field->setWordWrap(true);
    field->setMultiline(true);
    field->setWidth(width);
    field->setAutoSize(TextField::AutoSize::Left);
  } else if (width > 0) {
    field->setWidth(width);
    field->setHeight(44);
  } else {
    field->setAutoSize(TextField::AutoSize::Left);
  }
  field->setText(text);
  GlowFilter glow;
  if (title) {
    glow.color = LINE;
    glow.blurX = glow.blurY = 7;
    glow.strength = 10;
  } else {
    glow.color = 0x000000;
    glow.blurX = glow.blurY = 4;
    glow.strength = 8;
  }
  glow.alpha = 1;
  field->setFilters({ glow });
  return field;
}

// Wraps a label in a button. The text field must stay child 0, as showTab() fetches it by that
// index to recolour it.
std::shared_ptr<Sprite> ExtraStatsPanel::clickable(std::string_view text, double size) {
  auto field = label(text, size, WHITE, true);
  auto area = std::make_shared<Sprite>();
  // A fully transparent fill over the text's box makes the gaps between letters clickable too.
  area->graphics().beginFill(0, 0);
  area->graphics().drawRect(0, 0, field->width(), field->height());
  area->graphics().endFill();
  area->addChild(field);
  area->setButtonMode(true);
  area->setMouseChildren(false);
  area->setName(std::string(text));
  return area;
}

// --- redraw --------------------------------------------------------------------------------------------------------

void ExtraStatsPanel::showTab(int tab) {
  // Tab and filter handlers end up here, so a late click on a destroyed panel does nothing.
  if (destroyed()) return;
  tab = std::clamp(tab, 0, 2);
  for (int i = 0; i < 3; ++i)
    std::static_pointer_cast<TextField>(m_tabs[i]->getChildAt(0))->setTextColor(i == tab ? GOLD : WHITE);
  m_current = tab;
  m_filterBox->setVisible(tab == STATS);
  std::static_pointer_cast<TextField>(m_filters[0]->getChildAt(0))->setTextColor(showAll ? WHITE : GOLD);
  std::static_pointer_cast<TextField>(m_filters[1]->getChildAt(0))->setTextColor(showAll ? GOLD : WHITE);

  // Counts the builds of this redraw, trials included.
  m_builds = 0;
  std::vector<int> candidates;
  if (tab == GEAR) {
    // One column per gear entry, at most three; an empty list still needs one for its "Nothing
    // equipped" block.
    candidates.push_back(std::clamp(static_cast<int>(m_gear.size()), 1, 3));
  } else {
    candidates = { 3, 4 };
  }
  int bestN = candidates.front();
  double bestScale = -1;
  for (int n : candidates) {
    const double s = scaleFor(tab, n);
    // The first candidate is taken unconditionally. A later one must be better by more than 0.001,
    // so tiny differences from the search do not add a column: 0.8005 with four columns loses to
    // 0.8 with three.
    if (bestScale < 0 || s > bestScale + 0.001) {
      bestN = n;
      bestScale = s;
    }
  }

  // The last trial was not necessarily at the winning scale, so the blocks are built again.
  // limitFor() and place() read the heights and column width this build leaves behind and must
  // follow it directly.
  m_pendingIcons.clear();
  const double colW = widthAt(bestN, bestScale);
  auto blocks = build(tab, colW);
  const double limit = limitFor(tab, bestN);
  m_body->removeChildren();
  place(blocks, tab, bestN, limit);
  // The list is moved out before the loader runs, so the loop does not depend on the member if a
  // loader call changes it. Icons are requested only now, when their holders are in the displayed
  // body.
  std::vector<Pending> icons = std::move(m_pendingIcons);
  m_pendingIcons.clear();
  if (m_icons)
    for (const Pending& p : icons) m_icons(p.id, p.holder);

  m_columns = bestN;
  m_scale = bestScale;
  m_colW = colW;
  m_body->setScale(bestScale);
  m_body->setPosition(LEFT + (CW - (colW * bestN + (bestN - 1) * GAP) * bestScale) / 2, TOP);
}

// Column width in unscaled units, such that the columns and the gaps between them fill CW once
// scaled. If CW were 1200 and GAP 30, three columns at scale 0.5 would each be (2400 - 60) / 3 =
// 780 wide. A smaller scale therefore gives wider columns, and text wraps less.
double ExtraStatsPanel::widthAt(int columns, double scale) { return (CW / scale - (columns - 1) * GAP) / columns; }

// Builds the tab just to measure it. The build must come before the comparison, which reads the
// m_need and m_lastHeights it sets; the height limit is unscaled, so it is multiplied before being
// held against AVAIL.
bool ExtraStatsPanel::fits(int tab, int columns, double scale) {
  const double colW = widthAt(columns, scale);
  build(tab, colW);
  m_pendingIcons.clear();  // trial builds ask for no icons
  return colW >= m_need && limitFor(tab, columns) * scale <= AVAIL;
}

// Finds the largest usable scale by halving the range, on the assumption that content fitting at
// one scale also fits at smaller ones. lo is the largest scale found to fit so far, or MIN_SCALE,
// which is thus returned when no tried scale fits. Each step costs a full build.
double ExtraStatsPanel::scaleFor(int tab, int columns) {
  if (fits(tab, columns, MAX_SCALE)) return MAX_SCALE;
  double lo = MIN_SCALE, hi = MAX_SCALE;
  for (int i = 0; i < HALVINGS; ++i) {
    const double mid = (lo + hi) / 2;
    (fits(tab, columns, mid) ? lo : hi) = mid;
  }
  return lo;
}

double ExtraStatsPanel::limitFor(int tab, int columns) const { return limitOf(m_lastHeights, columns, tab == GEAR); }

// Finds the column height the blocks need. Gear has one entry to a column, so the tallest decides.
// Otherwise it starts from an even share and grows by ROW_H until the blocks, kept in order, fit.
// Heights 300, 200, 200 in two columns start at 350, which breaks into three columns; the limit
// grows until it reaches at least 400, giving 300 and 200 + 200.
double ExtraStatsPanel::limitOf(const std::vector<double>& heights, int columns, bool gear) {
  double tallest = 0, total = 0;
  for (double h : heights) {
    tallest = std::max(tallest, h);
    total += h;
  }
  if (gear) return tallest;
  double limit = std::max(tallest, std::ceil(total / columns));
  while (columnsFor(heights, limit) > columns) limit += ROW_H;
  return limit;
}

// Counts the columns that filling in order takes. Its break rule must match the one in place(), or
// the measured layout would differ from the drawn one.
int ExtraStatsPanel::columnsFor(const std::vector<double>& heights, double limit) {
  int columns = 1;
  double height = 0;
  bool holds = false;
  for (double h : heights) {
    // holds keeps a block taller than the limit from leaving an empty first column behind.
    if (holds && height + h > limit) {
      ++columns;
      height = 0;
    }
    height += h;
    holds = true;
  }
  return columns;
}

void ExtraStatsPanel::place(const std::vector<std::shared_ptr<Sprite>>& blocks, int tab, int columns, double limit) {
  int column = 0;
  double height = 0;
  bool holds = false;
  for (const auto& block : blocks) {
    const double h = block->height() + BLOCK_GAP;
    // The last column takes whatever remains, so no block lands outside the columns counted for
    // the width.
    if (holds && (tab == GEAR || height + h > limit) && column < columns - 1) {
      ++column;
      height = 0;
    }
    block->setPosition(column * (m_colW + GAP), height);
    height += h;
    holds = true;
    m_body->addChild(block);
  }
}

// Makes the blocks of a tab without showing them. It resets m_need, which the block functions then
// raise to the narrowest width they can bear, and records the heights. It also appends to
// m_pendingIcons, which the caller has to clear or use.
std::vector<std::shared_ptr<Sprite>> ExtraStatsPanel::build(int tab, double colW) {
  ++m_builds;
  m_need = 1;
  m_colW = colW;
  std::vector<std::shared_ptr<Sprite>> blocks;
  if (tab == STATS) {
    for (const StatSection& s : m_stats) {
      std::vector<StatRow> rows;
      // A row is hidden only under "Owned", and only if it carries ownership and is not owned. A
      // section left with no rows is dropped along with its heading.
      for (const StatRow& r : s.rows)
        if (showAll || !r.hasOwned || r.owned) rows.push_back(r);
      if (!rows.empty()) blocks.push_back(section(s.title, rows, colW));
    }
  } else if (tab == GEAR) {
    for (const StatGearEntry& e : m_gear) blocks.push_back(gearBlock(e, colW));
    if (m_gear.empty()) blocks.push_back(section("Gear", { { "Nothing equipped", "", true, false } }, colW));
  } else {
    for (const StatPassiveEntry& e : m_passives) blocks.push_back(passiveBlock(e, colW));
    if (m_passives.empty())
      blocks.push_back(section("Passives", { { "No passive talents or senjutsu", "", true, false } }, colW));
  }
  m_lastHeights.clear();
  // The gap is counted after each block, the last one too, just as place() does.
  for (const auto& b : blocks) m_lastHeights.push_back(b->height() + BLOCK_GAP);
  return blocks;
}

// --- blocks --------------------------------------------------------------------------------------------------------

std::shared_ptr<Sprite> ExtraStatsPanel::section(const std::string& title, const std::vector<StatRow>& rows,
                                                 double colW) {
  auto block = std::make_shared<Sprite>();
  block->addChild(label(title, HEAD, GOLD, true));
  auto underline = std::make_shared<Shape>();
  underline->graphics().beginFill(LINE, 0.75);
  underline->graphics().drawRect(-4, HEAD_H - 6, colW + 8, 3);
  underline->graphics().endFill();
  block->addChild(underline);
  for (size_t i = 0; i < rows.size(); ++i) {
    const double y = HEAD_H + static_cast<double>(i) * ROW_H;
    if (i % 2 == 0) block->addChild(roundRect(-4, y, colW + 8, ROW_H, 10, STRIPE, 0.7));
    auto name = label(rows[i].label, TEXT, WHITE, false, colW - 12);
    name->setPosition(6, y + 1);
    auto value = label(rows[i].value, TEXT, WHITE, false, 240, false, TextAlign::Right);
    value->setPosition(colW - 246, y + 1);
    block->addChild(name);
    block->addChild(value);
    // The 34 covers the margins of 6 at both ends and 22 between the texts. A name 180 wide with a
    // value 60 wide needs a column of 274; in a narrower one the scale is refused by fits().
    m_need = std::max(m_need, name->textWidth() + value->textWidth() + 34);
  }
  return block;
}

std::shared_ptr<Sprite> ExtraStatsPanel::gearBlock(const StatGearEntry& entry, double colW) {
  m_need = std::max(m_need, ICON + 240);
  auto block = std::make_shared<Sprite>();
  DisplayObjectPtr picture;
  for (const auto& [slot, art] : SLOT_ART)
    if (slot == entry.slot) picture = makeArt(art);
  if (picture) {
    // Stops the slot art on its first frame.
    if (auto clip = std::dynamic_pointer_cast<MovieClip>(picture)) clip->gotoAndStop(1);
    picture->setMouseEnabled(false);
    if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(picture)) holder->setMouseChildren(false);
    block->addChild(picture);
  }
  auto title = label(entry.slot, HEAD, GOLD, true);
  const double pictureW = picture ? picture->width() : 0, pictureH = picture ? picture->height() : 0;
  title->setX(picture ? pictureW + 12 : 0);
  // The heading row is as high as the taller of picture and title, plus 10. With a picture 80 high
  // and a title 50 high, top is 90 and the title is centred at y 15.
  const double top = std::max(pictureH, title->height()) + 10;
  if (picture) title->setY((top - 10 - title->height()) / 2);
  block->addChild(title);

  block->addChild(roundRect(0, top, ICON, ICON, 14, STRIPE, 0.7));
  auto holder = std::make_shared<Sprite>();
  holder->setScale(1.2);
  // The icon's origin goes to the middle of the tile's bottom edge, and the scale of 1.2 works
  // from there.
  holder->setPosition(ICON / 2, top + ICON);
  // A second shape of the tile's outline is needed, because a shape used as a mask is not drawn
  // itself.
  auto clip = roundRect(0, top, ICON, ICON, 14, 0, 1);
  block->addChild(clip);
  block->addChild(holder);
  holder->setMask(clip);
  m_pendingIcons.push_back({ entry.itemId, holder });

  auto name = label(entry.name, 32, GOLD, true, colW - 132, true);
  name->setPosition(132, top - 2);
  block->addChild(name);
  auto level = label(entry.levelLine, 26, WHITE, false, colW - 132, true);
  level->setPosition(132, name->y() + name->height());
  block->addChild(level);
  if (!entry.description.empty()) {
    auto description = label(entry.description, DESC, WHITE, false, colW, true);
    // Starts below the tile or below the level text, whichever ends lower: if the level ends at
    // top + 150, the description begins at top + 152 instead of top + 126.
    description->setPosition(0, std::max(top + 126, level->y() + level->height() + 2));
    block->addChild(description);
  }
  return block;
}

std::shared_ptr<Sprite> ExtraStatsPanel::passiveBlock(const StatPassiveEntry& entry, double colW) {
  m_need = std::max(m_need, 340.0);
  auto block = std::make_shared<Sprite>();
  auto head = std::make_shared<Sprite>();
  double headH;
  // With a skill id the head shows an icon and has the level under the name; without one the level
  // stands at the right, beside the name.
  if (!entry.skillId.empty()) {
    head->addChild(roundRect(0, 0, PIC, PIC, 12, STRIPE, 0.9));
    auto holder = std::make_shared<Sprite>();
    holder->setScale(1.8);
    // Cancels the icon's inner margin: its point 5.6, 5.15 lands exactly on the tile's corner
    // after scaling by 1.8.
    holder->setPosition(-5.6 * 1.8, -5.15 * 1.8);
    auto clip = roundRect(0, 0, PIC, PIC, 12, 0, 1);
    head->addChild(clip);
    head->addChild(holder);
    holder->setMask(clip);
    m_pendingIcons.push_back({ entry.skillId, holder });
    auto name = label(entry.name, 32, GOLD, true, colW - 88, true);
    name->setPosition(82, 0);
    auto level = label(entry.level, 27, WHITE, false);
    level->setPosition(82, name->height() - 4);
    head->addChild(name);
    head->addChild(level);
    headH = std::max(PIC, level->y() + level->height()) + 2;
  } else {
    auto level = label(entry.level, 27, WHITE, false, 120, false, TextAlign::Right);
    level->setPosition(colW - 126, 4);
    auto name = label(entry.name, 32, GOLD, true, colW - 136, true);
    name->setPosition(6, 0);
    head->addChild(level);
    head->addChild(name);
    headH = name->height() + 2;
  }
  // Made after the head because it needs headH, but added before it so that it lies underneath.
  block->addChild(roundRect(-4, 0, colW + 8, headH, 10, STRIPE, 0.7));
  block->addChild(head);
  auto description = label(entry.description, DESC, WHITE, false, colW - 12, true);
  description->setPosition(6, headH + 2);
  block->addChild(description);
  return block;
}

// --- attach and close ----------------------------------------------------------------------------------------------

void ExtraStatsPanel::attachTo(const Container& parent) {
  if (!parent || destroyed()) return;
  // Added before the panel, so it covers what lies behind and the panel stays above it. A click on
  // it closes the panel.
  auto dimmer = std::make_shared<Sprite>();
  dimmer->graphics().beginFill(0x000000, 0.55);
  dimmer->graphics().drawRect(0, 0, STAGE_W, STAGE_H);
  dimmer->graphics().endFill();
  wire(dimmer, [this] { close(); });
  dimmer->setButtonMode(false);  // the dimmed screen takes the click without looking like a button
  m_dimmer = dimmer;
  parent->addChild(dimmer);
  parent->addChild(shared_from_this());
}

void ExtraStatsPanel::teardown() {
  // The dimmer is the panel's sibling and not its child, so it does not go when the panel is
  // removed. Its click handler captures this, so it must not stay on the stage after the panel.
  if (m_dimmer) {
    m_dimmer->removeFromParent();
    m_dimmer = nullptr;
  }
  m_body->removeChildren();
}

}  // namespace dw
