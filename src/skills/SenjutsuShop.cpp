/*
 * Runs the sage-mode shop screen: a three-page tutorial, a paged picker of modes, a page per mode
 * with its skill icons and tooltips, and the dialog that pays for a mode. Frame scripts on the
 * screen clip start it: the clip plays from frame 2, hides the village and opens the tutorial,
 * whose Enter button leads to the picker. A picked mode is stored in m_selectedSenjutsu and
 * m_selectedSkillArray, which the icon tree, the dialog and the purchase read. The reply to a
 * purchase changes the shared Character record, then the learned skill list is fetched into it
 * through SenjutsuProfile. Parts are looked up after each timeline jump, because a jump can
 * replace the content panel and its buttons.
 */
#include "skills/SenjutsuShop.h"

#include <algorithm>
#include <cmath>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "Storage/SkillTreeTexts.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "platform/crypto/Encoding.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Event.h"
#include "platform/display/Filters.h"
#include "platform/display/Stage.h"
#include "platform/render/Png.h"
#include "shell/Tolvenhart.h"
#include "shell/ToolTip.h"
#include "shell/main.h"
#include "skills/SageScreen.h"
#include "skills/SenjutsuProfile.h"
#include "skills/SenjutsuShopPictures.h"

namespace dw {

using namespace platform::display;

DW_REGISTER_FEATURE(SenjutsuShop::NAME, SenjutsuShop);

namespace {

constexpr std::string_view DISCOVER = "SenjutsuService.discoverSenjutsu";
// Text for display: the tutorial adds a price line to it where a column has one, and a mode's page
// shows it as it stands.
constexpr std::string_view REQUIREMENT = "- Level: 80\n- Pass Ninja Tutor Exam";

// The art's screen-clip frames (0-based indexes of addFrameScript).
constexpr int FRAME_STOP = 0, FRAME_HIDE_VILLAGE = 4, FRAME_TUTORIAL = 59, FRAME_CONFIRM = 63, FRAME_STOP_2 = 68,
              FRAME_STOP_3 = 73;

// Reads a numeric cell, with 0 for a value that is not a number, so that a price without a usable
// figure cannot spread NaN into the balances.
double number(const Value& row, std::string_view name) {
  const double n = platform::toNumber(platform::at(row, name));
  return std::isnan(n) ? 0 : n;
}

// Digits with "," between each group of three from the right.
std::string grouped(double amount) {
  // The fraction is dropped before grouping, so the inserted commas count whole digits.
  std::string digits = platform::numberToString(std::trunc(amount));
  std::string sign;
  // The minus sign is taken off first, or it would count as a digit: "-100" has four characters
  // and would become "-,100".
  if (!digits.empty() && digits[0] == '-') {
    sign = "-";
    digits.erase(0, 1);
  }
  // Works from the right so that earlier insertions do not shift later places: "2000000" has 7
  // digits, so commas go in at 4 and then at 1, giving "2,000,000". The size is cast to int
  // because an unsigned size below 3 would wrap round instead of ending the loop.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
  return sign + digits;
}

// Staff pass the release check in initSenjutsuUI and can open a mode that is not released yet.
bool isStaff() { return Character::account_type == 99 || Character::is_staff; }

// The built-in trees, slots 1 to 10.
const std::vector<std::string>& builtInSkills(std::string_view type) {
  // Built once, on the first call, and kept for the life of the program, so the returned
  // references stay valid.
  static const std::vector<std::pair<std::string_view, std::vector<std::string>>> lists = [] {
    auto numbered = [](int base) {
      // The base is added to 1 to 10: numbered(3000) gives "skill_3001" to "skill_3010".
      std::vector<std::string> ids;
      for (int n = 1; n <= 10; ++n) ids.push_back("skill_" + std::to_string(base + n));
      return ids;
    };
    auto sen = [](std::string_view stem) {
      // The slot digit goes between the stem and a closing 1: sen("sen_8014") gives "sen_801401",
      // "sen_801411" and so on to "sen_801491".
      std::vector<std::string> ids;
      for (int n = 0; n < 10; ++n) ids.push_back(std::string(stem) + std::to_string(n) + "1");
      return ids;
    };
    std::vector<std::pair<std::string_view, std::vector<std::string>>> all = {
      { "toad", numbered(3000) },   { "snake", numbered(3100) },   { "slug", numbered(3200) },
      { "shark", sen("sen_8014") }, { "monkey", sen("sen_8016") }, { "wood", sen("sen_8015") },
      { "kyubi", sen("sen_8013") }, { "fire", sen("sen_8017") },
    };
    // Two ids do not follow the pattern and replace the generated ones: wood's second slot (index
    // 1) and kyubi's ninth (index 8).
    for (auto& [type, ids] : all) {
      if (type == "wood") ids[1] = "sen_111511_v2";
      if (type == "kyubi") ids[8] = "sen_111381_v2";
    }
    return all;
  }();
  // An unknown type gets a reference to this empty list, which has to be static to outlive the
  // call.
  static const std::vector<std::string> none;
  for (const auto& [t, ids] : lists)
    if (t == type) return ids;
  return none;
}

// The tutorial's columns: head, description, price line ("" for none), "You Can Have".
struct Column {
  // The views point at string literals. A column written as {} has four empty texts.
  std::string_view head, description, price, have;
};
// Indexed by tutorial page, then by column; the third page fills its first column and
// renderTutorialPage hides the other three. The prices are fixed text, while the dialog and the
// deduction take theirs from the SenjutsuInfo row, so a changed price has to be changed in both
// places.
constexpr Column PAGES[3][4] = {
  { { "Toad Sage Mode", "Toad Elder art. Focuses on strength & melee power.", "- 2,000,000 Gold",
      "1 of the Sage Mode only" },
    { "Snake Sage Mode", "Snake God art. Focuses on Ninjutsu & skill mastery.", "- 2,000,000 Gold",
      "1 of the Sage Mode only" },
    { "Slug Sage Mode", "Great Slug art. Focuses on Vitality & healing.", "- 3,500 Tokens", "1 of the Sage Mode only" },
    { "Common Senjutsu", "Universal Senjutsu skills from Senjutsu Skill Shop.", "", "No Limit" } },
  { { "Shark Sage Mode", "Deep sea shark art. Ferocious battle power & control.", "- 3,500 Tokens",
      "1 of the Sage Mode only" },
    { "Monkey Sage Mode", "Monkey Elder art. Balances body & chakra strength.", "- 3,500 Tokens",
      "1 of the Sage Mode only" },
    { "Nature Sage Mode", "Living wood forest art. Shields allies & binds foes.", "- 3,500 Tokens",
      "1 of the Sage Mode only" },
    { "Kyubi Sage Mode", "Nine-Tailed Fox art. Blazing chakra & raw power.", "- 3,500 Tokens",
      "1 of the Sage Mode only" } },
  { { "Burning Heart",
      "Unbreakable spirit turned into living battle flame. Unleashes relentless fiery strikes and scorching chakra "
      "bursts.",
      "- 3,500 Tokens", "1 of the Sage Mode only" },
    {},
    {},
    {} },
};
// The texts of columns 1 to 4: head, description, requirement, "You Can Have".
constexpr std::string_view COLUMN_TEXTS[4][4] = {
  { "lbl_table_toad", "txtToadDesc", "txReqToad", "txtHaveToad" },
  { "lbl_table_snake", "txtSnakeDesc", "txReqSnake", "txtHaveSnake" },
  { "lbl_table_slug", "txtSlugDesc", "txReqSlug", "txtHaveSlug" },
  { "lbl_table_other", "txtOtherDesc", "txReqOther", "txtHaveOther" },
};

// A type without a case of its own gets the fire picture, so a new picture type needs a line here.
std::string_view pictureOf(std::string_view type) {
  if (type == "shark") return ICON_B64_SHARK;
  if (type == "monkey") return ICON_B64_MONKEY;
  if (type == "wood") return ICON_B64_WOOD;
  if (type == "kyubi") return ICON_B64_KYUBI;
  return ICON_B64_FIRE;
}

// Paired by index with PICTURE_TYPES, so both must keep the same order. The fifth entry comes back
// to x 247, the place of the first column.
constexpr double PICTURE_X[] = { 247, 403, 568, 735, 247 };
constexpr double PICTURE_Y = 141;
// The drawn table and the picture layer share this offset, so coordinates in one match those in
// the other.
constexpr double OVERLAY_X = -99.7, OVERLAY_Y = -12.58;

}  // namespace

// --- the statics ---------------------------------------------------------------------------------------------------

bool SenjutsuShop::isReleased(std::string_view type) {
  // A "released" value in the mode's row decides, also when it is false; the built-in list is
  // asked when there is no row or the row has no such value.
  if (auto row = SenjutsuInfo::getSenjutsuInfo(type); row && platform::has(*row, "released"))
    return platform::toBoolean(platform::at(*row, "released"));
  return std::find(RELEASED_TYPES.begin(), RELEASED_TYPES.end(), type) != RELEASED_TYPES.end();
}

// The list in the mode's row comes before the built-in tree, which serves when the row is missing
// or its list is empty or not an array.
std::vector<std::string> SenjutsuShop::getSkillArrayForType(std::string_view type) {
  if (auto row = SenjutsuInfo::getSenjutsuInfo(type)) {
    const Value& skills = platform::at(*row, "skills");
    if (skills.is_array() && !skills.empty()) {
      std::vector<std::string> ids;
      // A null id becomes an empty string instead of being left out, so later skills keep their
      // slot; loadSenjutsuSkillTree loads no icon for an empty id.
      for (const Value& id : skills) ids.push_back(id.is_null() ? std::string() : platform::toString(id));
      return ids;
    }
  }
  return builtInSkills(type);
}

std::optional<std::vector<uint8_t>> SenjutsuShop::decodeBase64(std::string_view text) {
  auto bytes = platform::crypto::base64Decode(text);
  if (!bytes) return std::nullopt;
  return std::vector<uint8_t>(bytes->begin(), bytes->end());
}

// --- opening -------------------------------------------------------------------------------------------------------

SenjutsuShop::SenjutsuShop(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME, Options { .movie = movie, .root = "panelMC", .external = true }) {
  m_screen = std::dynamic_pointer_cast<MovieClip>(childAt(""));
  if (!m_screen) {
    // Art without its screen clip: the screen runs on an empty one, as on a stand-in for a missing part.
    Log::error(std::string(NAME) + ": the art lacks its panelMC");
    // With an empty clip in place m_screen is never null, so the code below can use it without a
    // check; lookups by name then find nothing.
    m_screen = std::make_shared<MovieClip>();
  }
  m_tooltip = ToolTip::getInstance();
  m_screen->addFrameScript(FRAME_STOP, guard([this] { m_screen->stop(); }));
  m_screen->addFrameScript(FRAME_HIDE_VILLAGE, guard([this] { this->shell().handleVillageHUDVisibility(false); }));
  // The tutorial is built from this frame's script and not in the constructor, since it needs the
  // content panel that the timeline has placed by then.
  m_screen->addFrameScript(FRAME_TUTORIAL, guard([this] {
                             m_screen->stop();
                             onShowTutorial();
                           }));
  m_screen->addFrameScript(FRAME_CONFIRM, guard([this] {
                             if (auto box = m_screen->getChild<MovieClip>("confirmBox")) box->gotoAndStop(1);
                             m_screen->stop();
                           }));
  for (int frame : { FRAME_STOP_2, FRAME_STOP_3 }) m_screen->addFrameScript(frame, guard([this] { m_screen->stop(); }));
  // Timeline frames count from 1 and script indexes from 0, so this starts just past the stop at
  // index 0. Playing from frame 1 would halt there and never reach the tutorial.
  m_screen->gotoAndPlay(2);
}

SenjutsuShop::~SenjutsuShop() = default;

// The panel inside the screen clip, which has the same name as the screen's own root. It is looked
// up on each call and not kept, because a timeline jump can put another one in its place.
std::shared_ptr<MovieClip> SenjutsuShop::content() const { return m_screen->getChild<MovieClip>("panelMC"); }

// Finds a part by its dotted path below the content panel, such as "confirmBox.panelMC.yesBtn".
// The result is null when the panel is missing, so callers check it.
std::shared_ptr<DisplayObject> SenjutsuShop::at(std::string_view path) const {
  auto panel = content();
  return panel ? panel->getChildByPath(std::string(path)) : nullptr;
}
void SenjutsuShop::button(std::string_view path, std::function<void()> onClick, std::string_view label) {
  wireButton(at(path), std::move(onClick), label);
}

// Finds a picture holder while the tutorial is up; before it and after cleanupTutorialOverlay the
// list is empty and the result is null.
std::shared_ptr<Sprite> SenjutsuShop::picture(std::string_view type) const {
  for (const auto& [t, holder] : m_pictures)
    if (t == type) return holder;
  return nullptr;
}

// --- the tutorial --------------------------------------------------------------------------------------------------

void SenjutsuShop::onShowTutorial() {
  // Drops the layers of an earlier run first, or a second pass would stack another table and add
  // each picture to the list twice.
  cleanupTutorialOverlay();
  m_tutPage = 0;
  auto panel = content();
  if (!panel) return;
  text(content(), "lbl_table_desc", "Description");
  text(content(), "lbl_table_require", "Requirement");
  text(content(), "lbl_table_youhave", "You Can Have");
  auto textAt = [&](std::string_view name) { return std::dynamic_pointer_cast<TextField>(at(name)); };
  // Raises a field's width to a minimum and leaves a wider one alone.
  auto widen = [](const std::shared_ptr<TextField>& t, double least) {
    if (t && t->width() < least) t->setWidth(least);
  };
  widen(textAt("lbl_table_toad"), 146);
  widen(textAt("lbl_table_snake"), 168);
  // Measured after the toad head was widened, so this head is at least 146 + 16 = 162 wide.
  if (auto toad = textAt("lbl_table_toad")) widen(textAt("lbl_table_other"), toad->width() + 16);
  widen(textAt("txtToadDesc"), 143);
  for (std::string_view name : { "txtToadDesc", "txtSnakeDesc", "txtOtherDesc", "txtSlugDesc" })
    if (auto t = textAt(name)) t->setWordWrap(true);
  // Kept after the widening above: the third page stretches these four fields, and going back to
  // another page restores them from here.
  for (size_t i = 0; i < 4; ++i)
    if (auto t = textAt(COLUMN_TEXTS[0][i])) m_firstColumnWidths[i] = t->width();

  findArtTable();

  m_singleTable = buildSingleColTableShape();
  m_singleTable->setX(OVERLAY_X);
  m_singleTable->setY(OVERLAY_Y);
  m_singleTable->setVisible(false);
  // Index 0 puts the table beneath the panel's texts, and the picture layer then goes in at index
  // 1, between the table and the texts.
  panel->addChildAt(m_singleTable, 0);

  m_pictureLayer = std::make_shared<Sprite>();
  m_pictureLayer->setX(OVERLAY_X);
  m_pictureLayer->setY(OVERLAY_Y);
  m_pictureLayer->setVisible(false);
  // The layer ignores the mouse so that its pictures do not take clicks or hovers meant for what
  // lies below.
  m_pictureLayer->setMouseEnabled(false);
  m_pictureLayer->setMouseChildren(false);
  panel->addChildAt(m_pictureLayer, 1);
  for (size_t i = 0; i < PICTURE_TYPES.size(); ++i) {
    auto holder = createCustomIconSprite(pictureOf(PICTURE_TYPES[i]));
    holder->setX(PICTURE_X[i]);
    holder->setY(PICTURE_Y);
    m_pictureLayer->addChild(holder);
    m_pictures.emplace_back(std::string(PICTURE_TYPES[i]), holder);
  }

  // The page buttons are placed from Enter: one ends 24 to its left, the other starts 24 to its
  // right. Without Enter in the art they are placed from 0.
  auto enter = at("btnEnter");
  const double enterX = enter ? enter->x() : 0, enterY = enter ? enter->y() : 0;
  const double enterW = enter ? enter->width() : 0;
  m_prevBtn = makeTutNavButton("< Prev Modes", NAV_W, NAV_H);
  m_prevBtn->setName("btnTutPrev");
  m_prevBtn->setX(enterX - 24 - NAV_W);
  m_prevBtn->setY(enterY + 6);
  m_nextBtn = makeTutNavButton("More Modes (1/3) >", NAV_W, NAV_H);
  m_nextBtn->setName("btnTutNext");
  m_nextBtn->setX(enterX + enterW + 24);
  m_nextBtn->setY(enterY + 6);
  panel->addChild(m_prevBtn);
  panel->addChild(m_nextBtn);
  wire(m_prevBtn, [this] { onTutPrev(); });
  wire(m_nextBtn, [this] { onTutNext(); });
  button("btnClose", [this] { closePanel(); });
  button(
      "btnEnter", [this] { onShowSelectSenjutsu(); }, "Enter");
  renderTutorialPage();
}

// Picks out the art's own table and mode icons by type, size and place, not by name, so that the
// tutorial can hide them on other pages. New art with other measures needs new limits here.
void SenjutsuShop::findArtTable() {
  m_artTable.reset();
  m_artIcons.clear();
  auto panel = content();
  // The search covers the children that lie beneath the content panel, or all of them when there
  // is no panel.
  const int below = panel ? m_screen->getChildIndex(panel.get()) : m_screen->numChildren();
  for (int i = 0; i < below; ++i) {
    auto child = m_screen->getChildAt(i);
    if (!child || child->name() == "noClanMc") continue;
    // Measured in the screen clip's coordinates, so a child's own scale and position are included
    // in the limits.
    const Rectangle b = child->getBounds(m_screen.get());
    if (std::dynamic_pointer_cast<Shape>(child)) {
      // A shape of 1300 by 500 at y 300 would count as the table. If several shapes fit, the last
      // one found is kept.
      if (b.width > 1200 && b.width < 1700 && b.height > 450 && b.height < 640 && b.y > 240 && b.y < 360)
        m_artTable = child;
    } else if (child->y() >= 240 && child->y() <= 320 && child->x() > 300) {
      // Other children are judged by their registration point, not their bounds.
      m_artIcons.push_back(child);
    }
  }
}

// Draws the one-column table of the third page with plain fills. Later boxes cover earlier ones,
// so the order of the calls is part of the picture.
std::shared_ptr<Shape> SenjutsuShop::buildSingleColTableShape() const {
  auto shape = std::make_shared<Shape>();
  Graphics& g = shape->graphics();
  // Takes two opposite corners and turns them into a size: x 130.4 to 894.45 is drawn 764.05 wide.
  auto box = [&](uint32_t colour, double x0, double y0, double x1, double y1, double corner = 0) {
    g.beginFill(colour);
    if (corner > 0)
      g.drawRoundRect(x0, y0, x1 - x0, y1 - y0, corner);
    else
      g.drawRect(x0, y0, x1 - x0, y1 - y0);
    g.endFill();
  };
  box(0x221100, 130.4, 160.05, 894.45, 425.55, 16);
  // Rounded top corners: a rounded band with its lower half squared off.
  box(0x432200, 125.7, 154.6, 892.2, 187.5, 16);
  box(0x432200, 125.7, 171, 892.2, 187.5);
  box(0xDABAAB, 245.9, 187.45, 892.2, 254.3);
  box(0xF0E9E3, 245.9, 254.3, 892.2, 359.5);
  // Three fills make a box with one round corner: the rectangle ending at x 880 squares the left
  // corners and the one ending at y 400 squares the top ones, which leaves the bottom right
  // rounded.
  box(0xDABAAB, 245.9, 359.5, 892.2, 420.1, 16);
  box(0xDABAAB, 245.9, 359.5, 880, 420.1);
  box(0xDABAAB, 245.9, 359.5, 892.2, 400);
  // The same method mirrored: starting at x 140 and stopping at y 400 leaves just the bottom left
  // corner round.
  box(0x663200, 125.7, 187.5, 245.9, 420.1, 16);
  box(0x663200, 140, 187.5, 245.9, 420.1);
  box(0x663200, 125.7, 187.5, 245.9, 400);
  for (double y : { 251.5, 358.15 }) box(0xC89884, 126.1, y, 126.1 + 119, y + 3);
  return shape;
}

// Returns a holder in every case, empty when the text does not decode to a PNG, so the caller can
// place it and add it to the list without a check and the indexes stay in step.
std::shared_ptr<Sprite> SenjutsuShop::createCustomIconSprite(std::string_view base64) {
  auto holder = std::make_shared<Sprite>();
  holder->setMouseEnabled(false);
  holder->setMouseChildren(false);
  auto bytes = decodeBase64(base64);
  // Only a PNG is drawn: its signature first, then the decoder.
  static constexpr uint8_t SIGNATURE[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
  if (!bytes || bytes->size() < sizeof(SIGNATURE) ||
      !std::equal(std::begin(SIGNATURE), std::end(SIGNATURE), bytes->begin()))
    return holder;
  auto decoded = platform::decodePng(*bytes);
  // An image without width or height is refused because the scales below divide by both.
  if (!decoded || decoded->width() <= 0 || decoded->height() <= 0) return holder;
  auto bitmap = std::make_shared<Bitmap>(std::make_shared<BitmapData>(std::move(*decoded)), true);
  bitmap->setScaleX(PICTURE_W / decoded->width());
  bitmap->setScaleY(PICTURE_H / decoded->height());
  holder->addChild(bitmap);
  return holder;
}

std::shared_ptr<Sprite> SenjutsuShop::makeTutNavButton(std::string_view label, double w, double h) {
  auto b = std::make_shared<Sprite>();
  b->setButtonMode(true);
  // The label must not become the mouse target itself, so that the whole button reacts as one.
  b->setMouseChildren(false);
  Graphics& g = b->graphics();
  g.lineStyle(2.5, 0x260F04);
  g.beginFill(0xC56A0A);
  g.drawRoundRect(0, 0, w, h, 12);
  g.endFill();
  // Ends the outline, or the lighter band drawn next over the upper part would get a border too.
  g.lineStyle();
  g.beginFill(0xFFD64C, 0.28);
  g.drawRoundRect(3, 2, w - 6, h * 0.44, 8);
  g.endFill();
  auto text = std::make_shared<TextField>();
  // renderTutorialPage finds the label by this name to change the text of the next button.
  text->setName("lbl");
  text->setWidth(w);
  text->setHeight(h - 4);
  text->setY(5);
  text->setSelectable(false);
  TextFormat format;
  format.font = "Arial";
  format.size = 15;
  format.bold = true;
  format.color = 0xFFFFFF;
  format.align = TextAlign::Center;
  text->setDefaultTextFormat(format);
  text->setText(label);
  DropShadowFilter shadow;
  shadow.distance = 1;
  shadow.blurX = shadow.blurY = 2;
  shadow.alpha = 0.8;
  text->setFilters({ shadow });
  b->addChild(text);
  return b;
}

// Sets every page-dependent part from m_tutPage alone, what to hide as well as what to show, so it
// gives the same result whichever page was up before.
void SenjutsuShop::renderTutorialPage() {
  const int page = m_tutPage;
  text(content(), "txtTitle", "Sage Mode Shop (" + std::to_string(page + 1) + "/3)");
  auto textAt = [&](std::string_view name) { return std::dynamic_pointer_cast<TextField>(at(name)); };
  // On the third page the single column has the table's width to itself: its head gets 220 and its
  // description, requirement and "You Can Have" texts get 580.
  for (size_t i = 0; i < 4; ++i)
    if (auto t = textAt(COLUMN_TEXTS[0][i])) t->setWidth(page == 2 ? (i == 0 ? 220 : 580) : m_firstColumnWidths[i]);
  for (int c = 0; c < 4; ++c) {
    const Column& column = PAGES[page][c];
    const bool shown = page < 2 || c == 0;
    // Toad's column gets a third line, "- 2,000,000 Gold"; Common Senjutsu has an empty price and
    // keeps the two lines.
    std::string requirement(REQUIREMENT);
    if (!column.price.empty()) requirement += "\n" + std::string(column.price);
    // The third view points into the local requirement string, which has to live until the inner
    // loop has set the texts.
    const std::string_view values[4] = { column.head, column.description, requirement, column.have };
    for (int k = 0; k < 4; ++k) {
      auto t = textAt(COLUMN_TEXTS[c][k]);
      if (!t) continue;  // the slug column is optional in the art
      t->setVisible(shown);
      t->setText(shown ? values[k] : std::string_view());
    }
  }
  if (m_artTable) m_artTable->setVisible(page < 2);
  if (m_singleTable) m_singleTable->setVisible(page == 2);
  for (const auto& icon : m_artIcons) icon->setVisible(page == 0);
  if (m_pictureLayer) {
    m_pictureLayer->setVisible(page > 0);
    for (size_t i = 0; i < m_pictures.size(); ++i) {
      const bool fire = m_pictures[i].first == "fire";
      // The second page shows all pictures but fire, the third shows fire alone; on the first the
      // whole layer is hidden.
      m_pictures[i].second->setVisible(page == 1 ? !fire : page == 2 && fire);
    }
  }
  if (m_prevBtn) m_prevBtn->setVisible(page > 0);
  if (m_nextBtn)
    if (auto lbl = m_nextBtn->getChild<TextField>("lbl"))
      lbl->setText(page < 2 ? "More Modes (" + std::to_string(page + 1) + "/3) >" : std::string("Back to Page 1/3"));
}

void SenjutsuShop::onTutPrev() {
  if (m_tutPage == 0) return;
  --m_tutPage;
  renderTutorialPage();
}

void SenjutsuShop::onTutNext() {
  // Wraps round, so the button on the last page leads back to the first. TUTORIAL_PAGES must not
  // exceed the rows of PAGES, which m_tutPage indexes.
  m_tutPage = (m_tutPage + 1) % TUTORIAL_PAGES;
  renderTutorialPage();
}

void SenjutsuShop::cleanupTutorialOverlay() {
  // The art's table and icons belong to the movie and may be hidden by the page last shown, so
  // they are made visible before the pointers to them are dropped.
  if (m_artTable) m_artTable->setVisible(true);
  for (const auto& icon : m_artIcons) icon->setVisible(true);
  if (m_singleTable) m_singleTable->removeFromParent();
  if (m_pictureLayer) {
    GF::removeAllChild(m_pictureLayer.get());
    m_pictureLayer->removeFromParent();
  }
  m_singleTable.reset();
  m_pictureLayer.reset();
  m_pictures.clear();
  m_prevBtn.reset();
  m_nextBtn.reset();
  m_artTable.reset();
  m_artIcons.clear();
}

// --- the picker ----------------------------------------------------------------------------------------------------

void SenjutsuShop::onShowSelectSenjutsu() {
  // Needed when coming from the tutorial, whose layers must go before the timeline moves. On the
  // way back from a mode's page they are already gone and this does nothing.
  cleanupTutorialOverlay();
  m_screen->gotoAndStop("show");
  m_pickerPage = 0;
  button("btnClose", [this] { closePanel(); });
  showPickerPage(0);
}

void SenjutsuShop::showPickerPage(int page) {
  auto panel = content();
  if (!panel) return;
  // The panel's frame is the page plus 1, so going from the second page to the first tests 1 < 2
  // and rebuilds, while opening the first page or going forward does not.
  if (page + 1 < panel->currentFrame()) {
    // Back to an earlier page: the content panel is built again from its first frame.
    m_screen->gotoAndStop(1);
    m_screen->gotoAndStop("show");
    panel = content();
    if (!panel) return;
    // The rebuilt panel has a new close button without a handler.
    button("btnClose", [this] { closePanel(); });
  }
  panel->gotoAndStop(page + 1);
  Log::debug("[SENJ] page=" + std::to_string(page) + " landed frame=" + std::to_string(panel->currentFrame()) + "/" +
             std::to_string(panel->totalFrames()));
  // Empty for a character without a sage mode, so no marker below matches.
  const std::string learned = SenjutsuProfile::hasSageMode() ? *Character::character_senjutsu : std::string();
  for (int s = 0; s < PICKER_PER_PAGE; ++s) {
    // Position in the whole list of types; the last page may run past its end, where the loop
    // stops.
    const size_t place = static_cast<size_t>(page * PICKER_PER_PAGE + s);
    if (place >= senjutsuTypes.size()) break;
    const std::string type(senjutsuTypes[place]);
    // The art names its parts after the capitalised type, so "toad" leads to "isToad" and
    // "btnToad".
    const std::string Type = sage::capitalised(type);
    if (auto marker = std::dynamic_pointer_cast<MovieClip>(at("is" + Type))) {
      marker->setVisible(type == learned);
      if (type == learned) marker->gotoAndStop("show");
    }
    button(
        "btn" + Type, [this, type] { selectSenjutsuMode(type); }, SenjutsuInfo::displayName(type));
  }
  show(content(), "btn_prev", page >= 1);
  show(content(), "btn_next", (page + 1) * PICKER_PER_PAGE < static_cast<int>(senjutsuTypes.size()));
  button("btn_prev", [this] {
    // The handlers test the range themselves and do not rely on the button being hidden, so
    // m_pickerPage stays within the pages.
    if (m_pickerPage > 0) showPickerPage(--m_pickerPage);
  });
  button("btn_next", [this] {
    if ((m_pickerPage + 1) * PICKER_PER_PAGE < static_cast<int>(senjutsuTypes.size())) showPickerPage(++m_pickerPage);
  });
}

// Frame labels, the row lookup and the built-in trees use the lower-case type.
void SenjutsuShop::selectSenjutsuMode(std::string_view type) { initSenjutsuUI(sage::lower(type)); }

// --- a mode's page -------------------------------------------------------------------------------------------------

void SenjutsuShop::initSenjutsuUI(const std::string& type) {
  // Checked before the timeline moves or the selection changes, so a refused mode leaves the
  // picker as it was.
  if (!isReleased(type) && !isStaff()) {
    shell().showMessage(COMING_SOON);
    return;
  }
  // The mode's page is the frame labelled with its type. Without that label the mode counts as not
  // available, and the previous selection stays.
  if (!GF::gotoLabelSafe(m_screen.get(), type)) {
    shell().showMessage(COMING_SOON);
    return;
  }
  if (auto box = std::dynamic_pointer_cast<MovieClip>(at("confirmBox"))) box->gotoAndStop(1);
  m_selectedSenjutsu = type;
  m_selectedSkillArray = getSkillArrayForType(type);
  auto row = SenjutsuInfo::getSenjutsuInfo(type);
  // Without a row the page is filled from an empty object.
  const Value info = row ? *row : Value::object();
  const std::string Type = sage::capitalised(type);
  // A character has one sage mode at a time, so once any is learned the Learn button is hidden on
  // every mode's page. With toad learned, the toad page says "Learned" and the others add toad's
  // display name in brackets.
  if (SenjutsuProfile::hasSageMode()) {
    const std::string& learned = *Character::character_senjutsu;
    show(content(), "txtLearnedDesc", true);
    show(content(), "btnLearn" + Type, false);
    text(content(), "txtLearnedDesc",
         learned == type ? std::string("Learned") : "Learned (" + SenjutsuInfo::displayName(learned) + ")");
  } else {
    show(content(), "txtLearnedDesc", false);
    show(content(), "btnLearn" + Type, true);
    button(
        "btnLearn" + Type, [this] { learnSenjutsuConfirmation(); }, "Learn");
  }
  text(content(), "txtTitle", SenjutsuInfo::displayName(type));
  text(content(), "txtSs", std::to_string(Character::character_ss));
  text(content(), "goldTxt", std::string(Character::character_gold));
  text(content(), "txtTypeName", sage::field(info, "name"));
  text(content(), "txtTypeDesc", sage::field(info, "description"));
  text(content(), "txtRequest", "Requirement");
  text(content(), "txtRequestDesc", REQUIREMENT);
  // On this page the close button goes back to the picker; on the tutorial and the picker it
  // closes the shop.
  button("btnClose", [this] { closeSkillTree(); });
  button("getMoreBtn2", [this] { shell().loadExternalSwfPanel("Headquarter", "Headquarter"); });
  button(
      "btnReset", [this] { shell().loadExternalSwfPanel("ResetSenjutsu", "ResetSenjutsu"); }, "Reset");
  loadSenjutsuSkillTree();
}

void SenjutsuShop::loadSenjutsuSkillTree() {
  // Cleared first, so a slot without a description in this mode does not show the text of the mode
  // opened before.
  m_toolTipInfoHolder = {};
  for (int i = 0; i < TREE_SIZE; ++i) {
    const std::string slot = "skill_" + std::to_string(i);
    auto clip = std::dynamic_pointer_cast<MovieClip>(at(slot));
    if (clip) clip->gotoAndStop("enable");
    // The clips count from 0 and the descriptions from 1: clip "skill_0" of toad takes
    // "senjutsu_toad_skill_1".
    auto row = SenjutsuSkillDescriptions::getSenjutsuSkillDescriptions("senjutsu_" + m_selectedSenjutsu + "_skill_" +
                                                                       std::to_string(i + 1));
    if (!row || !clip) continue;
    if (auto holder = clip->getChild<DisplayObjectContainer>("holder")) {
      // Takes out the icon of an earlier visit, which would otherwise remain beneath the new one.
      GF::removeAllChild(holder.get());
      // The server's list may be shorter than the tree or hold empty ids; such a slot keeps its
      // tooltip but gets no icon.
      if (static_cast<size_t>(i) < m_selectedSkillArray.size() && !m_selectedSkillArray[i].empty())
        Tolvenhart::loadIconSWF("skills", m_selectedSkillArray[i], holder, "with_holder");
    }
    m_toolTipInfoHolder[i] = std::make_pair(sage::field(*row, "name"), sage::field(*row, "description"));
    wire(
        clip,
        [this, i] {
          // Read when the mouse enters, not when wired, so the tip shows the texts of the mode now
          // open.
          const auto& tip = m_toolTipInfoHolder[i];
          if (!tip || !m_tooltip) return;
          m_tooltip->showFollowing(shell().stage().get(), TOOLTIP_WIDTH, "<b>" + tip->first + "</b>\n\n" + tip->second);
        },
        MouseEvent::ROLL_OVER);
    wire(
        clip,
        [this] {
          if (m_tooltip) m_tooltip->hide();
        },
        MouseEvent::ROLL_OUT);
  }
}

void SenjutsuShop::learnSenjutsuConfirmation() {
  auto box = std::dynamic_pointer_cast<MovieClip>(at("confirmBox"));
  if (!box) return;
  // The box goes to its "show" frame before the buttons and text inside it are looked up.
  box->gotoAndStop("show");
  show(content(), "confirmBox.panelMC.okBtn", false);
  auto row = SenjutsuInfo::getSenjutsuInfo(m_selectedSenjutsu);
  const Value info = row ? *row : Value::object();
  // A token price of 0 means the mode costs gold; any other token price is used even if the row
  // has gold as well. onBuySenjutsuResponse must apply the same test, or it would deduct something
  // other than what was shown.
  const bool gold = number(info, "token") == 0;
  const std::string price = "<font color='" + std::string(gold ? "#ffcc00" : "#33aaff") + "' size='22'>" +
                            grouped(number(info, gold ? "gold" : "token")) + (gold ? " Gold" : " Tokens") + "</font>";
  if (auto t = std::dynamic_pointer_cast<TextField>(at("confirmBox.panelMC.displayTxt")))
    t->setHtmlText("Are you sure you want to use " + price + " to learn " + sage::capitalised(m_selectedSenjutsu) +
                   " Sage Mode?" + " You can only learn 1 Sage Mode at a time.");
  button("confirmBox.panelMC.yesBtn", [this] { buySelectedSenjutsu(); });
  button("confirmBox.panelMC.noBtn", [this] { closeConfirmationBox(); });
}

void SenjutsuShop::buySelectedSenjutsu() {
  // One call at a time: a second "Yes" before the reply would pay twice.
  if (m_learnSent || m_selectedSenjutsu.empty()) return;
  // Set before the call goes out; the hook given as "first" clears it again and closes the box.
  m_learnSent = true;
  // The type and its row are copied for the reply, since the player may have opened another mode's
  // page by then and m_selectedSenjutsu would name the wrong one.
  const std::string type = m_selectedSenjutsu;
  auto row = SenjutsuInfo::getSenjutsuInfo(type);
  const Value info = row ? *row : Value::object();
  call(
      std::string(DISCOVER), Value::array({ type }),
      [this, type, info](const Reply& r) { onBuySenjutsuResponse(type, info, r); },
      Call { .cover = false, .first = [this] {
              m_learnSent = false;
              closeConfirmationBox();
            } });
}

void SenjutsuShop::onBuySenjutsuResponse(const std::string& type, const Value& info, const Reply& r) {
  shell().showMessage(r.message());
  if (number(info, "token") == 0) {
    // Gold is kept as text, so it is turned into a number, reduced and written back: "5000000"
    // less 2,000,000 becomes "3000000". Text that is not a number counts as 0.
    const double gold = platform::toNumber(Value(std::string(Character::character_gold)));
    Character::character_gold = platform::numberToString((std::isnan(gold) ? 0 : gold) - number(info, "gold"));
  } else {
    Character::account_tokens = Character::account_tokens - static_cast<int32_t>(number(info, "token"));
  }
  // The type named in the reply is recorded, with the requested one as the fallback.
  Character::character_senjutsu = r.text("type", type);
  // The page of the mode learned, when it is still the one shown.
  if (m_selectedSenjutsu == type && m_screen->currentLabel() == type) {
    text(content(), "txtSs", std::to_string(Character::character_ss));
    text(content(), "goldTxt", std::string(Character::character_gold));
    show(content(), "txtLearnedDesc", true);
    text(content(), "txtLearnedDesc", "Learned");
    show(content(), "btnLearn" + sage::capitalised(type), false);
  }
  // The record takes the new skills also when the shop has closed meanwhile: not the screen's call.
  shell().amf_manager->service(std::string(sage::GET_SKILLS),
                               Value::array({ Character::char_id, Character::sessionkey }),
                               [](const Value& skills) { SenjutsuProfile::syncSkillsFromReply(skills); });
}

void SenjutsuShop::closeConfirmationBox() {
  if (auto box = std::dynamic_pointer_cast<MovieClip>(at("confirmBox"))) box->gotoAndStop("idle");
}

void SenjutsuShop::closeSkillTree() {
  // Empties the icon holders while this mode's page is still the current one; after the jump to
  // the picker the paths may no longer lead to them.
  for (int i = 0; i < TREE_SIZE; ++i)
    if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(at("skill_" + std::to_string(i) + ".holder")))
      GF::removeAllChild(holder.get());
  onShowSelectSenjutsu();
}

// --- closing -------------------------------------------------------------------------------------------------------

void SenjutsuShop::teardown() {
  main& m = shell();
  // Done while the screen clip and its panel are still there, as the layers have to be taken out
  // of them.
  cleanupTutorialOverlay();
  // The screen clip hid the village on its fifth frame.
  m.handleVillageHUDVisibility(true);
  if (m_tooltip) {
    m_tooltip->hide();
    m_tooltip->destroy();
    m_tooltip.reset();
  }
  m_selectedSenjutsu.clear();
  m_selectedSkillArray.clear();
  m_toolTipInfoHolder = {};
  // The frame scripts point back at this object, so they are removed and the clip is stopped
  // before the screen goes away.
  m_screen->clearFrameScripts();
  m_screen->stop();
}

}  // namespace dw
