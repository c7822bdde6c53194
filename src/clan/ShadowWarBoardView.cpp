/*
 * Turns the board's fifteen rows into a paged player ranking with squad tabs, a pager and a line
 * for the player's own standing. The constructor first renders the lent art to bitmaps and takes
 * the font and icon sizes from row 0, because the whole layout is derived from them; it then
 * rearranges the columns, adds the tabs and the footer and requests the first list. A reply
 * replaces the players, the own position and the own record, and drawPage() puts that state on the
 * rows. Tabs request a new list, while the arrows, the wheel and the "You" line just change the
 * page and redraw.
 */
#include "clan/ShadowWarBoardView.h"

#include <algorithm>
#include <cmath>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "clan/ClanWarLeaderboard.h"
#include "com/amf/Reply.h"
#include "com/utils/Caption.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Event.h"
#include "platform/display/Filters.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "platform/display/Timeline.h"
#include "platform/render/Renderer.h"
#include "profile/UI_Friend_Profile.h"
#include "shell/main.h"

namespace dw {

using platform::display::Bitmap;
using platform::display::BitmapData;
using platform::display::Shape;

namespace {

// The order is a contract: a squad's number is the index into these frames, the number a tab sends
// with its request and the argument of getSquadFullName(). Number 2, for example, draws "medic"
// and belongs to tab 3, since tab 0 is the list of all players.
constexpr const char* SQUAD_FRAMES[] = { "assault", "ambush", "medic", "kage", "hq" };
// The longer side of the rendered bitmaps. Displayed icons are scaled by the wanted size over this
// value, so a change here alters their resolution and not their size on the panel.
constexpr double ICON_SIDE = 96;
// Deliberately wide, as is the league range: a number that has no icon, such as the default -1,
// passes the reading and merely has its icon hidden by setIcon().
constexpr Range SQUAD_ANY { "squad", -1000000, 1000000 };
constexpr Range LEAGUE_ANY { "league", -1000000, 1000000 };
constexpr size_t MOST_PLAYERS = 1000;
constexpr const char* LOOKS[] = { "up", "over", "down" };

// Each frame of the clip drawn so that its longer side is 96 px; the clip goes back to the frame it showed.
std::vector<std::shared_ptr<BitmapData>> drawFrames(const std::shared_ptr<DisplayObject>& art,
                                                    const std::vector<std::string>& labels, int frames) {
  std::vector<std::shared_ptr<BitmapData>> out;
  auto clip = std::dynamic_pointer_cast<MovieClip>(art);
  // Null art, or art that is no movie clip, yields an empty list, and every icon looked up in it
  // is then hidden.
  if (!clip) return out;
  const int shown = clip->currentFrame();
  platform::Renderer renderer;
  // Labels take precedence over the frame count: the squads are drawn by label, the leagues as
  // frames 1 to 8.
  const int count = labels.empty() ? frames : static_cast<int>(labels.size());
  for (int i = 0; i < count; ++i) {
    if (labels.empty())
      clip->gotoAndStop(i + 1);
    else
      clip->gotoAndStop(std::string_view(labels[static_cast<size_t>(i)]));
    const auto box = clip->getBounds(clip.get());
    if (box.width <= 0 || box.height <= 0) {
      // An empty frame still takes a place in the list, otherwise the icons after it would move to
      // the wrong index.
      out.push_back(nullptr);
      continue;
    }
    // One factor for both axes keeps the proportions: a frame of 48 by 24 gets k = 2 and a bitmap
    // of 96 by 48.
    const double k = ICON_SIDE / std::max(box.width, box.height);
    auto data = std::make_shared<BitmapData>(static_cast<int>(std::ceil(box.width * k)),
                                             static_cast<int>(std::ceil(box.height * k)), true, 0x00000000);
    platform::display::Matrix m;
    m.a = m.d = k;
    // Moves the frame's top left corner to the bitmap's origin, since art may extend to the left
    // of or above its own origin. A box starting at x = -10 with k = 2 is shifted by 20.
    m.tx = -box.x * k;
    m.ty = -box.y * k;
    renderer.draw(*data, *clip, m);
    out.push_back(data);
  }
  // The art is lent by the opener, so it is left on the frame it came with.
  clip->gotoAndStop(shown);
  return out;
}

// A shape of six corners around the origin.
void hexagon(Shape& shape, double radius, uint32_t colour) {
  shape.graphics().beginFill(colour);
  // The seventh point repeats the first and closes the outline.
  for (int k = 0; k <= 6; ++k) {
    const double a = M_PI / 3 * k;
    const double x = std::cos(a) * radius, y = std::sin(a) * radius;
    if (k == 0)
      shape.graphics().moveTo(x, y);
    else
      shape.graphics().lineTo(x, y);
  }
  shape.graphics().endFill();
}

// The width of a one-line text in a field's format.
double widthOf(const TextField& field, std::string_view text) {
  // Measured in a throwaway field, so the real one keeps its text.
  TextField probe;
  probe.setDefaultTextFormat(field.defaultTextFormat());
  probe.setText(text);
  return probe.textWidth();
}

std::shared_ptr<Bitmap> iconBitmap(const std::string& name, double size) {
  // Starts without a picture, which setIcon() supplies. The scale presumes bitmaps with a longer
  // side of ICON_SIDE: a size of 48 gives 0.5.
  auto icon = std::make_shared<Bitmap>(nullptr, true);
  icon->setName(name);
  icon->setScaleX(size / ICON_SIDE);
  icon->setScaleY(size / ICON_SIDE);
  return icon;
}

void setIcon(Bitmap& icon, const std::vector<std::shared_ptr<BitmapData>>& icons, int index) {
  // The sign is tested before the cast, because -1 as size_t would be a huge index. The resulting
  // visibility is also read by drawPage() to decide whether the icon takes up room in the "You"
  // line.
  const bool has = index >= 0 && static_cast<size_t>(index) < icons.size() && icons[static_cast<size_t>(index)];
  icon.setVisible(has);
  if (has) icon.setBitmapData(icons[static_cast<size_t>(index)]);
}

}  // namespace

std::shared_ptr<TextField> ShadowWarBoardView::label(std::string_view text, double size, uint32_t colour) const {
  platform::display::TextFormat format { .size = size, .color = colour, .bold = true };
  // Without a known font the format's font is left unset. The constructor must therefore have read
  // row 0's format before any label is made.
  if (!m_font.empty()) format.font = m_font;
  return makeCaption(text, format,
                     platform::display::GlowFilter { .color = 0x000000, .blurX = 3, .blurY = 3, .strength = 3 });
}

namespace {

// The icon of an index in a row's holder, made once and hidden for an index without an icon.
void showIcon(DisplayObjectContainer& row, const std::string& name,
              const std::vector<std::shared_ptr<BitmapData>>& icons, int index, double size, double x, double y) {
  // The name is what finds the icon again on the next drawing; without it every page change would
  // add another bitmap to the row. The size counts only when the icon is made.
  auto icon = row.getChild<Bitmap>(name);
  if (!icon) {
    icon = iconBitmap(name, size);
    row.addChild(icon);
  }
  icon->setX(x);
  icon->setY(y);
  setIcon(*icon, icons, index);
}

}  // namespace

std::optional<uint32_t> ShadowWarBoardView::tintOf(size_t index, int64_t ownPosition) {
  // The first three places take precedence, so a player who is second sees the colour of second
  // place and not YOU. Positions count from 1: position 5 matches index 4.
  if (index < 3) return TOP3[index];
  if (ownPosition > 0 && static_cast<int64_t>(index) + 1 == ownPosition) return YOU;
  return std::nullopt;
}

int64_t ShadowWarBoardView::ownPosition(const std::vector<Player>& players, int64_t charId, const Value& me) {
  // A place in the loaded list wins over the one the server states in `me`, so the number agrees
  // with the rows shown.
  for (size_t i = 0; i < players.size(); ++i)
    if (players[i].id == charId) return static_cast<int64_t>(i) + 1;
  const double pos = platform::toNumber(platform::at(me, "pos"));
  // Reached when the player is not in the list. The checks come before the cast, which is
  // undefined for NaN or infinity; 0 stands for unranked.
  return me.is_object() && std::isfinite(pos) && pos > 0 ? static_cast<int64_t>(pos) : 0;
}

ShadowWarBoardView::ShadowWarBoardView(ClanWarLeaderboard& board, const std::shared_ptr<DisplayObject>& squadIcon,
                                       const std::shared_ptr<DisplayObject>& leagueIcon,
                                       const std::shared_ptr<DisplayObject>& arrow)
    : View(board), m_board(board) {
  m_squadIcons = drawFrames(squadIcon, { SQUAD_FRAMES, SQUAD_FRAMES + 5 }, 0);
  m_leagueIcons = drawFrames(leagueIcon, {}, 8);
  // The view's texts take the font of row 0's name field, and the icons the height of its background.
  if (auto name = board.row(0)->getChild<TextField>("txt_name")) {
    // Font and size are optional in a format; where one is absent the member keeps its initial
    // value.
    const auto& format = name->defaultTextFormat();
    if (format.font) m_font = *format.font;
    if (format.size && *format.size > 0) m_fontSize = *format.size;
  }
  // Icons take four fifths of the background's height: 32 for a background 40 high.
  if (auto bg = board.row(0)->getChildByName("bg"); bg && bg->height() > 0) m_icon = 0.8 * bg->height();
  auto panel = board.panel();
  const double width = panel->width();
  panel->setScaleX(0.92);
  panel->setScaleY(0.92);
  // The width was taken before scaling, so 0.04 of it is half of the 8 percent lost: a panel 1000
  // wide moves right by 40.
  panel->setX(panel->x() + width * 0.04);
  board.setLabel("lbl_rank", "Rank");
  board.setLabel("lbl_name", "Char Name");
  board.setLabel("lbl_reputation", "Squad");
  board.setLabel("lbl_gap", "League");
  board.setLabel("lbl_rp1m", "Points");
  board.hideNamed({ "lbl_rp1s", "lbl_rp15m" });
  board.replaceTitle("Shadow War Leaderboard");
  // The order counts. The footer measures the panel with the tab column already on it, and the
  // arrows further down are placed around the page text that the footer makes.
  buildRows();
  placeColumns();
  buildTabs();
  buildFooter();
  m_prev = arrowButton(arrow, true);
  m_next = arrowButton(arrow, false);
  m_prev->setName("prevArrow");
  m_next->setName("nextArrow");
  ClanWarLeaderboard::placePageArrows(*panel, *m_pageText, m_prev, m_next, 30);
  wire(m_prev, [this] { changePage(-1); });
  wire(m_next, [this] { changePage(1); });
  events().addListener(panel, platform::display::MouseEvent::MOUSE_WHEEL, [this](platform::display::Event& e) {
    if (auto* wheel = dynamic_cast<platform::display::MouseEvent*>(&e)) changePage(wheel->delta < 0 ? 1 : -1);
  });
  // Comes last because the reply is drawn into the rows, arrows and footer made above.
  loadTab(-1);
}

ShadowWarBoardView::~ShadowWarBoardView() = default;

// Art without an "over" or "down" label, or that is no clip at all, becomes the board's plain
// arrow. Past that test the clip is known to exist.
std::shared_ptr<Sprite> ShadowWarBoardView::arrowButton(const std::shared_ptr<DisplayObject>& art, bool mirrored) {
  auto clip = std::dynamic_pointer_cast<MovieClip>(art);
  bool button = false;
  if (clip)
    for (const auto& l : clip->currentLabels()) button = button || l.name == "over" || l.name == "down";
  if (!button) return m_board.arrowCopy(art, mirrored);
  // Each look drawn as the button shows it (a look the art lacks takes the up look), one shown at a time.
  auto holder = std::make_shared<Sprite>();
  holder->setButtonMode(true);
  holder->setUseHandCursor(true);
  const int shown = clip->currentFrame();
  for (const char* look : LOOKS) {
    bool has = false;
    for (const auto& l : clip->currentLabels()) has = has || l.name == look;
    if (has)
      clip->gotoAndStop(std::string_view(look));
    else
      clip->gotoAndStop(1);
    // A snapshot of the frame just selected, so each copy keeps its look when the clip moves on.
    auto copy = m_board.arrowCopy(clip, mirrored);
    // The listeners choose the look to show by comparing this name.
    copy->setName(look);
    // Clicks and hand cursor belong to the holder; the copies underneath must not take the mouse
    // from it.
    copy->setButtonMode(false);
    copy->setMouseEnabled(false);
    copy->setVisible(std::string_view(look) == "up");
    holder->addChild(copy);
  }
  clip->gotoAndStop(shown);
  // The listeners sit on the holder itself, so they refer to it weakly and do not keep it alive.
  auto show = [weak = std::weak_ptr<Sprite>(holder)](std::string_view look) {
    if (auto h = weak.lock())
      for (const auto& child : h->children()) child->setVisible(child->name() == look);
  };
  using platform::display::Event;
  using platform::display::MouseEvent;
  events().addListener(holder, MouseEvent::ROLL_OVER, [show](Event&) { show("over"); });
  events().addListener(holder, MouseEvent::ROLL_OUT, [show](Event&) { show("up"); });
  events().addListener(holder, MouseEvent::MOUSE_DOWN, [show](Event&) { show("down"); });
  // The pointer is still on the button when it is released there, hence the over look and not the
  // up look.
  events().addListener(holder, MouseEvent::MOUSE_UP, [show](Event&) { show("over"); });
  return holder;
}

void ShadowWarBoardView::buildRows() {
  for (int i = 0; i < ROWS; ++i) {
    auto row = m_board.row(i);
    for (const char* hidden : { "txt_rp1s", "txt_rp15m" }) Screen::show(row, hidden, false);
    auto name = row->getChild<TextField>("txt_name");
    // One entry per row even where the field is missing, so that the row number stays the index.
    // The art's format is saved because drawPage() changes the field's own: scaling that one again
    // at each drawing would make leaders' names grow.
    m_nameFormats.push_back(name ? name->defaultTextFormat() : platform::display::TextFormat {});
    auto rankText = row->getChild<TextField>("txt_rank");
    m_rankColors.push_back(rankText ? rankText->textColor() : DISC_INK);
    // The leaders' disc, under the rank number.
    auto disc = std::make_shared<Shape>();
    disc->setName("rankDisc");
    disc->setVisible(false);
    disc->setMouseEnabled(false);
    auto rank = row->getChildByName("txt_rank");
    // Inserting at the rank text's index pushes the text one place up, which puts the disc beneath
    // it.
    row->addChildAt(disc, rank ? row->getChildIndex(rank.get()) : row->numChildren());
    // The click carries the row number and not a player, because paging changes who stands on the
    // row; openProfile() works out the player at that moment.
    wire(row, [this, i] { openProfile(i); });
  }
}

// The squad and league columns become an icon followed by a one-line left-aligned name, each pair centred: the squad
// pair on its field, the league pair between the league and the hidden change column (its heading moving with it);
// the points and their heading move right by half the way to the hidden last column.
void ShadowWarBoardView::placeColumns() {
  auto centre = [](const DisplayObject& d) { return d.x() + d.width() / 2; };
  const double gap = 0.2 * m_icon;
  double leagueShift = 0, pointsShift = 0;
  // Filled with zeros first, so that a row lacking one of the fields still has an entry.
  m_squadIconX.assign(ROWS, 0);
  m_leagueIconX.assign(ROWS, 0);
  for (int i = 0; i < ROWS; ++i) {
    auto row = m_board.row(i);
    auto squad = row->getChild<TextField>("txt_reputation");
    auto league = row->getChild<TextField>("txt_gap");
    auto change = row->getChild<TextField>("txt_rp1s");
    auto points = row->getChild<TextField>("txt_rp1m");
    auto last = row->getChild<TextField>("txt_rp15m");
    for (const auto& field : { squad, league }) {
      if (!field) continue;
      field->setMultiline(false);
      field->setWordWrap(false);
      platform::display::TextFormat format = field->defaultTextFormat();
      format.align = platform::display::TextAlign::Left;
      field->setDefaultTextFormat(format);
    }
    if (squad) {
      double widest = 0;
      // The widest of all five names sets the column, not the name shown, so the icons line up
      // from row to row and stay put when the page changes.
      for (int k = 0; k < 5; ++k) widest = std::max(widest, widthOf(*squad, Character::getSquadFullName(k)));
      // With an icon of 32, a gap of 6.4 and a widest name of 100 the pair is 138.4 wide: it
      // starts 69.2 left of the field's centre, and the name follows 38.4 further on.
      const double left = centre(*squad) - (m_icon + gap + widest) / 2;
      squad->setX(left + m_icon + gap);
      m_squadIconX[static_cast<size_t>(i)] = left;
    }
    if (league) {
      double widest = 0;
      for (int k = 0; k < 8; ++k) widest = std::max(widest, widthOf(*league, Character::getLeagueFullName(k)));
      const double before = centre(*league);
      // With the league centred at 400 and the hidden change column at 500, the pair is centred at
      // 450.
      const double middle = change ? (before + centre(*change)) / 2 : before;
      const double left = middle - (m_icon + gap + widest) / 2;
      // There is one heading for fifteen rows, so row 0's shift stands for the column.
      if (i == 0) leagueShift = middle - before;
      league->setX(left + m_icon + gap);
      m_leagueIconX[static_cast<size_t>(i)] = left;
    }
    if (points && last) {
      const double shift = (last->x() - points->x()) / 2;
      if (i == 0) pointsShift = shift;
      points->setX(points->x() + shift);
    }
  }
  auto panel = m_board.panel();
  if (auto heading = panel->getChildByName("lbl_gap")) heading->setX(heading->x() + leagueShift);
  if (auto heading = panel->getChildByName("lbl_rp1m")) heading->setX(heading->x() + pointsShift);
}

void ShadowWarBoardView::buildTabs() {
  auto panel = m_board.panel();
  const auto top = m_board.row(0)->getBounds(panel.get());
  const auto bottom = m_board.row(ROWS - 1)->getBounds(panel.get());
  // The six tabs share the height of the fifteen rows: rows spanning 600 give each tab 100.
  const double spacing = (bottom.y + bottom.height - top.y) / 6;
  // The second limit keeps the icons apart on a low board. With m_icon 32 and spacing 100 the
  // choice is between 54.4 and 66, so 54.4 is used.
  const double size = std::min(1.7 * m_icon, 0.66 * spacing);
  auto plate = std::make_shared<Shape>();
  plate->graphics().beginFill(0x000000, 0.6);
  plate->graphics().drawRoundRect(0, 0, size + 40, spacing * 6, 20, 20);
  // The plate is size + 40 wide, so its right edge ends 20 short of the rows.
  plate->setX(top.x - size - 60);
  plate->setY(top.y);
  panel->addChild(plate);
  for (int t = 0; t < 6; ++t) {
    auto tab = std::make_shared<Sprite>();
    tab->setName("swTab_" + std::to_string(t));
    tab->setButtonMode(true);
    // The chosen tab's gold hexagon, behind its icon: seen as a rim.
    auto rim = std::make_shared<Shape>();
    rim->setName("rim");
    // The radius exceeds half the icon's size, which leaves a rim to be seen: for size 50 it is 31
    // against 25.
    hexagon(*rim, 0.62 * size, CHOSEN);
    tab->addChild(rim);
    if (t == 0) {
      auto hex = std::make_shared<Shape>();
      hexagon(*hex, size / 2, 0x3a2e5a);
      tab->addChild(hex);
      auto all = label("ALL", m_fontSize, 0xFFFFFF);
      all->setX(-all->width() / 2);
      all->setY(-all->height() / 2);
      tab->addChild(all);
    } else if (static_cast<size_t>(t - 1) < m_squadIcons.size() && m_squadIcons[static_cast<size_t>(t - 1)]) {
      // Tab t shows squad t - 1. A squad whose art is missing still gets its tab, with the name
      // alone.
      auto icon = std::make_shared<Bitmap>(m_squadIcons[static_cast<size_t>(t - 1)], true);
      icon->setScaleX(size / ICON_SIDE);
      icon->setScaleY(size / ICON_SIDE);
      icon->setX(-icon->width() / 2);
      icon->setY(-icon->height() / 2);
      tab->addChild(icon);
    }
    auto name = label(TAB_NAMES[t], 0.8 * m_fontSize, 0xAAAAAA);
    name->setName("tabName");
    name->setX(-name->width() / 2);
    name->setY(size / 2 + 2);
    tab->addChild(name);
    tab->setX(plate->x() + (size + 40) / 2);
    // Placed slightly above the middle of its share, as the name hangs below the icon. With
    // spacing 100, tab 2 stands 245 below the top of the rows.
    tab->setY(top.y + spacing * (t + 0.45));
    panel->addChild(tab);
    // A click on the chosen tab sends no request.
    wire(tab, [this, t] {
      if (t - 1 != m_tab) loadTab(t - 1);
    });
    m_tabs.push_back(tab);
  }
}

void ShadowWarBoardView::buildFooter() {
  auto panel = m_board.panel();
  const auto box = panel->getBounds(panel.get());
  const double y = box.y + box.height + 34;
  m_pageText = label("1 / 1", m_fontSize, 0xFFFFFF);
  m_pageText->setName("pageTxt");
  m_pageText->setX(box.x + box.width / 2 - m_pageText->width() / 2);
  m_pageText->setY(y);
  panel->addChild(m_pageText);
  // "You:" and the position, the squad and league icons, the points.
  m_you = std::make_shared<Sprite>();
  m_you->setName("youMc");
  m_you->setButtonMode(true);
  m_youText = label("You:", 1.1 * m_fontSize, YOU);
  m_youText->setName("youTxt");
  m_you->addChild(m_youText);
  m_youSquad = iconBitmap("squadIcon", m_icon);
  m_youLeague = iconBitmap("leagueIcon", m_icon);
  m_youPoints = label("", 1.1 * m_fontSize, POINTS);
  m_youPoints->setName("pointsTxt");
  // The parts get no positions here: they depend on the width of the text before them, so
  // drawPage() sets them.
  for (const auto& part :
       std::initializer_list<std::shared_ptr<DisplayObject>> { m_youSquad, m_youLeague, m_youPoints })
    m_you->addChild(part);
  m_you->setX(box.x + 40);
  m_you->setY(y);
  m_you->setVisible(false);
  panel->addChild(m_you);
  wire(m_you, [this] { showOwnPage(); });
  m_empty = label(NO_PLAYERS, 1.2 * m_fontSize, 0xFFFFFF);
  const auto first = m_board.row(0)->getBounds(panel.get());
  m_empty->setX(box.x + box.width / 2 - m_empty->width() / 2);
  m_empty->setY(first.y);
  // Hidden until a reply has been drawn, so the text does not show while the first list is still
  // loading.
  m_empty->setVisible(false);
  panel->addChild(m_empty);
}

void ShadowWarBoardView::drawTabs() {
  for (int t = 0; t < static_cast<int>(m_tabs.size()); ++t) {
    const bool chosen = t - 1 == m_tab;
    auto& tab = m_tabs[static_cast<size_t>(t)];
    tab->setAlpha(chosen ? 1 : 0.55);
    if (auto rim = tab->getChildByName("rim")) rim->setVisible(chosen);
    if (auto name = tab->getChild<TextField>("tabName")) name->setTextColor(chosen ? 0xFFD200 : 0xAAAAAA);
  }
}

void ShadowWarBoardView::loadTab(int tab) {
  // One request at a time: a click during a running one is dropped and m_tab stays, so the
  // highlighted tab remains the one that was asked for.
  if (m_pending || destroyed() || !shell().amf_manager) return;
  m_pending = true;
  m_tab = tab;
  drawTabs();
  // The list of all players is asked for by name alone; a squad's list adds the squad's number, as
  // in "squadLeaderboard", 2.
  Value args = Value::array({ tab < 0 ? "globalLeaderboard" : "squadLeaderboard" });
  if (tab >= 0) args.push_back(tab);
  // The flag is released in the `first` callback and not in onReply(), whose early return on a
  // refused list therefore cannot leave the tabs locked.
  m_board.call("ShadowWar.executeService", std::move(args), guard([this](const Reply& reply) { onReply(reply); }),
               Screen::Call { .session = Screen::Session::InCommand, .first = guard([this] { m_pending = false; }) });
}

void ShadowWarBoardView::onReply(const Reply& reply) {
  const Value& raw = reply.raw();
  const auto list = reply.read([&raw](Figures& f) {
    std::vector<Player> out;
    const Value& entries = platform::at(raw, "players");
    // A reply without a player array counts as an empty ranking, which shows the text for no
    // players instead of a refusal.
    if (!entries.is_array()) return out;
    for (const Value& entry : f.list("players", MOST_PLAYERS)) {
      Figures p = f.in(entry);
      Player player;
      // The range bounds the value so that it fits the cast. An entry without an id gets 0, for
      // which openProfile() opens nothing.
      player.id = static_cast<int64_t>(p.real("id", { "id", -range::EXACT, range::EXACT }, 0));
      player.trophy = p.get("trophy", range::count, 0);
      player.squad = static_cast<int>(p.get("squad", SQUAD_ANY, -1));
      player.rank = static_cast<int>(p.get("rank", LEAGUE_ANY, -1));
      const Value& name = platform::at(entry, "name");
      // A name that arrives as a number is turned into text; other types give an empty name.
      player.name = name.is_string() || name.is_number() ? platform::toString(name) : std::string();
      out.push_back(std::move(player));
    }
    return out;
  });
  // The return leaves the players, position and page untouched.
  if (!list) return shell().showMessage(list.refusal());
  m_players = *list;
  const int64_t own = platform::toInt(Character::char_id);
  m_position = ownPosition(m_players, own, reply["me"]);
  // Cleared first, so that the record of the previously loaded tab is not shown for this one.
  m_ownRecord = nullptr;
  for (size_t i = 0; i < m_players.size(); ++i)
    if (m_players[i].id == own) {
      const Player& p = m_players[i];
      m_ownRecord = Value { { "squad", p.squad }, { "rank", p.rank }, { "trophy", p.trophy } };
    }
  // The player's own row is preferred, and `me` serves for a position the list does not reach.
  // With neither the record stays null and drawPage() turns to Character::squad_data.
  if (m_ownRecord.is_null() && m_position > 0) m_ownRecord = reply["me"];
  m_page = 1;
  drawPage();
}

// 16 players give (16 + 14) / 15 = 2 pages. An empty list still has one, which also keeps the
// upper bound of the clamp in drawPage() from falling below 1.
int ShadowWarBoardView::pages() const { return std::max(1, static_cast<int>((m_players.size() + ROWS - 1) / ROWS)); }

std::string ShadowWarBoardView::youText() const {
  return m_position > 0 ? "You: #" + std::to_string(m_position) : "You: Unranked";
}

void ShadowWarBoardView::drawPage() {
  m_page = std::clamp(m_page, 1, pages());
  for (int i = 0; i < ROWS; ++i) {
    auto row = m_board.row(i);
    // The place in the whole list: page 2, row 0 is index 15 and shows rank 16.
    const size_t index = static_cast<size_t>((m_page - 1) * ROWS + i);
    const bool shown = index < m_players.size();
    row->setVisible(shown);
    if (!shown) continue;
    const Player& p = m_players[index];
    auto field = [&](const char* name) { return row->getChild<TextField>(name); };
    const bool leader = index < 3;
    if (auto f = field("txt_rank")) {
      f->setText(std::to_string(index + 1));
      // A leader's rank stands on its pale disc: in dark ink there, to be read; the art's colour on the others.
      f->setTextColor(leader ? DISC_INK : m_rankColors[static_cast<size_t>(i)]);
    }
    if (auto f = field("txt_name")) {
      // A leader's name is bold at 1.12 times the art's size; the others keep the art's size and weight.
      platform::display::TextFormat format = m_nameFormats[static_cast<size_t>(i)];
      if (leader) {
        format.size = format.size.value_or(m_fontSize) * LEADER_NAME;
        format.bold = true;
      }
      // Set before the text, because a default format applies to text that is set afterwards.
      f->setDefaultTextFormat(format);
      f->setHtmlText(Character::colorifyText(p.id, p.name, f));
    }
    // Centres the icon on the height of its field: a field at y 4 and 40 high puts an icon of 32
    // at y 8.
    auto iconY = [&](const TextField& f) { return f.y() + (f.height() - m_icon) / 2; };
    if (auto f = field("txt_reputation")) {
      f->setText(Character::getSquadFullName(p.squad));
      showIcon(*row, "squadIcon", m_squadIcons, p.squad, m_icon, m_squadIconX[static_cast<size_t>(i)], iconY(*f));
    }
    if (auto f = field("txt_gap")) {
      f->setHtmlText("<font color=\"#78d2ff\">" + Character::getLeagueFullName(p.rank) + "</font>");
      showIcon(*row, "leagueIcon", m_leagueIcons, p.rank, m_icon, m_leagueIconX[static_cast<size_t>(i)], iconY(*f));
    }
    if (auto f = field("txt_rp1m")) f->setHtmlText("<font color=\"#ff66ff\">" + std::to_string(p.trophy) + "</font>");
    if (auto disc = row->getChild<Shape>("rankDisc")) {
      // Rows are reused across pages and tabs, so the old circle is removed before a new one may
      // be drawn.
      disc->graphics().clear();
      disc->setVisible(leader);
      if (auto rank = field("txt_rank"); rank && leader) {
        disc->graphics().lineStyle(2, 0x000000);
        disc->graphics().beginFill(TOP3[index]);
        disc->graphics().drawCircle(rank->x() + rank->width() / 2, rank->y() + rank->height() / 2, m_icon / 2);
        disc->graphics().endFill();
      }
    }
    const auto tint = tintOf(index, m_position);
    // Starts neutral for each row; applying it without a tint is what clears the colour left from
    // an earlier page.
    platform::display::ColorTransform ct;
    if (tint) {
      // A tint channel of 153 leaves the background's channel as it is, 255 multiplies it by 5/3
      // and lower values darken it.
      ct.redMultiplier = ((*tint >> 16) & 0xFF) / 153.0;
      ct.greenMultiplier = ((*tint >> 8) & 0xFF) / 153.0;
      ct.blueMultiplier = (*tint & 0xFF) / 153.0;
      ct.alphaOffset = 40;
    }
    if (auto bg = row->getChildByName("bg")) bg->setColorTransform(ct);
    // The tint is also kept on the row as a property, with -1 for none.
    row->setProperty("tint", tint ? static_cast<int64_t>(*tint) : int64_t { -1 });
  }
  m_empty->setVisible(m_players.empty());
  m_pageText->setText(std::to_string(m_page) + " / " + std::to_string(pages()));
  m_prev->setVisible(m_page > 1);
  m_next->setVisible(m_page < pages());
  // The "You" line is hidden while the player's own row is on the page shown; a position the list does not reach
  // (from `me`) has no row, so the line stays.
  const bool ownShown = m_position > 0 && m_position <= static_cast<int64_t>(m_players.size()) &&
                        (m_position + ROWS - 1) / ROWS == m_page;
  m_you->setVisible(!ownShown);
  // "You:" and the position, then the record's squad icon, league icon and points; the text alone without a record.
  const Value& record = m_ownRecord.is_null() ? Character::squad_data : m_ownRecord;
  m_youText->setText(youText());
  const bool has = record.is_object();
  const double middle = m_youText->height() / 2;
  // A running left edge: each part that is shown moves it on by its width and a fifth of an icon.
  double x = m_youText->width() + 0.2 * m_icon;
  m_youSquad->setVisible(false);
  m_youLeague->setVisible(false);
  for (const auto& [icon, icons, field] :
       { std::tuple { m_youSquad, &m_squadIcons, "squad" }, std::tuple { m_youLeague, &m_leagueIcons, "rank" } }) {
    if (!has) break;
    setIcon(*icon, *icons, platform::getInt(record, field, -1));
    icon->setX(x);
    icon->setY(middle - m_icon / 2);
    // A hidden icon takes no room, so the points close up to what stands before them.
    if (icon->visible()) x += m_icon + 0.2 * m_icon;
  }
  m_youPoints->setText(has ? std::to_string(platform::getInt(record, "trophy")) : "");
  m_youPoints->setVisible(has);
  m_youPoints->setX(x);
}

void ShadowWarBoardView::changePage(int step) {
  // May step outside the range, since drawPage() clamps the page before using it.
  m_page += step;
  drawPage();
}

void ShadowWarBoardView::showOwnPage() {
  if (m_position <= 0) return;
  // Position 31 gives (31 + 14) / 15 = page 3. A position beyond the loaded list is clamped to the
  // last page.
  m_page = static_cast<int>((m_position + ROWS - 1) / ROWS);
  drawPage();
}

void ShadowWarBoardView::openProfile(int slot) {
  if (destroyed()) return;
  const size_t index = static_cast<size_t>((m_page - 1) * ROWS + slot);
  // The first test guards a row past the end of the list, the second an entry that came without a
  // usable id.
  if (index >= m_players.size() || m_players[index].id <= 0) return;
  shell().loader()->addChild(std::make_shared<UI_Friend_Profile>(shell(), std::to_string(m_players[index].id), true));
}

void ShadowWarBoardView::teardown() {
  m_squadIcons.clear();
  m_leagueIcons.clear();
  m_players.clear();
  m_tabs.clear();
}

}  // namespace dw
