/*
 * Builds the clan ranking board inside the art's "panelMC" and gives board views helpers for
 * labels, titles and page arrows. One constructor makes the live board and opens its channel; the
 * other picks a shadow war view or a season board from its options. Both slide the panel in and
 * hide the rows first, so a row shows nothing until it is filled. Teardown stops the slide, drops
 * the socket and empties the panel.
 */
#include "clan/ClanWarLeaderboard.h"

#include <cmath>
#include <utility>

#include "clan/ShadowWarBoardView.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/Log.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/net/socketio/SocketIo.h"
#include "platform/render/Renderer.h"
#include "platform/tween/DisplayTween.h"
#include "platform/tween/Tweener.h"
#include "shell/PartsTable.h"
#include "shell/main.h"

namespace dw {

using platform::display::Bitmap;
using platform::display::BitmapData;

namespace {

constexpr Screen::Part ROW[] = {
  { "txt_rank", Screen::Text },  { "txt_name", Screen::Text }, { "txt_reputation", Screen::Text },
  { "txt_gap", Screen::Text },   { "txt_rp1s", Screen::Text }, { "txt_rp1m", Screen::Text },
  { "txt_rp15m", Screen::Text },
};
// Names here are relative to "panelMC". The prefix "rankInfoMc_" must match the one row() builds
// its names from, with indices from 0 to ROWS - 1.
const PartsTable PARTS =
    PartsTable {
      { "btn_close" },
      { "lbl_rank", Screen::Text },
      { "lbl_name", Screen::Text },
      { "lbl_reputation", Screen::Text },
      { "lbl_gap", Screen::Text },
      { "lbl_rp1s", Screen::Text },
      { "lbl_rp1m", Screen::Text },
      { "lbl_rp15m", Screen::Text },
    }
        .rows("rankInfoMc_", ClanWarLeaderboard::ROWS, ROW);
DW_REGISTER_PARTS_UNDER(ClanWarLeaderboard::NAME, "panelMC", PARTS);
const Screen::Options OPTIONS { .parts = PARTS, .root = "panelMC" };

constexpr double STAGE_WIDTH = 1920;

}  // namespace

DW_REGISTER_SCREEN(ClanWarLeaderboard::NAME, ClanWarLeaderboard);

ClanWarLeaderboard::ClanWarLeaderboard(main& shell, const platform::Value&) : Screen(shell, NAME, OPTIONS) {
  slideIn();
  wire("btn_close", [this] { closePanel(); });
  for (int i = 0; i < ROWS; ++i) row(i)->setVisible(false);
  // Set before the channel opens, so whatever runs during the opening already finds the board
  // live.
  m_live = true;
  openChannel();
}

ClanWarLeaderboard::ClanWarLeaderboard(main& shell, const Options& options) : Screen(shell, NAME, OPTIONS) {
  slideIn();
  wire("btn_close", [this] { closePanel(); });
  for (int i = 0; i < ROWS; ++i) row(i)->setVisible(false);
  if (options.view == "shadow_war") {
    m_view = std::make_unique<ShadowWarBoardView>(*this, options.squadIcon, options.leagueIcon, options.arrow);
    return;
  }
  if (options.season) {
    buildSeason(options);
    return;
  }
  // The board stays open without rows or a view, and its close button still works.
  Log::warning(this, "ClanWarLeaderboard", "a board of view \"" + options.view + "\" is not built here");
}

// The panel comes up from below the stage into its place.
void ClanWarLeaderboard::slideIn() {
  // The panel is moved only once a tweener is found; without one it simply stays in its place. Its
  // own y is read first, as the goal of the slide.
  auto p = panel();
  auto* tweener = platform::Tweener::shared();
  if (!tweener) return;
  const double y = p->y();
  p->setY(y + STAGE_WIDTH);
  platform::TweenOptions options;
  options.ease = platform::ease::quadOut;
  m_slide = platform::tweenTo(*tweener, p, SLIDE_SECONDS, { { "y", y } }, options);
}

// Defined here, where ShadowWarBoardView is a complete type, which deleting the view held by
// m_view requires.
ClanWarLeaderboard::~ClanWarLeaderboard() = default;

std::shared_ptr<DisplayObjectContainer> ClanWarLeaderboard::panel() const {
  // Without its panel the board draws into its art, whose parts are all stand-ins then.
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(childAt(""));
  return holder ? holder : art();
}

std::shared_ptr<DisplayObjectContainer> ClanWarLeaderboard::row(int i) const {
  return part<DisplayObjectContainer>("rankInfoMc_" + std::to_string(i));
}

void ClanWarLeaderboard::setFieldText(TextField& field, std::string_view text) {
  // A centred auto-size keeps the field's requested box, so its text stays on the old centre.
  field.setWordWrap(false);
  field.setAutoSize(TextField::AutoSize::Center);
  field.setText(text);
}

void ClanWarLeaderboard::setLabel(std::string_view child, std::string_view text) {
  if (auto field = panel()->getChild<TextField>(child)) setFieldText(*field, text);
}

// Names the panel does not have are skipped, so a list may hold parts that some art lacks.
void ClanWarLeaderboard::hideNamed(const std::vector<std::string_view>& names) {
  for (std::string_view name : names)
    if (auto child = panel()->getChildByName(name)) child->setVisible(false);
}

// Finds the title by its present text, since it asks for no name, and changes only the first
// match. Once the new text lacks the word "Leaderboard", a later call finds nothing.
void ClanWarLeaderboard::replaceTitle(std::string_view text) {
  for (const auto& child : panel()->children())
    if (auto field = std::dynamic_pointer_cast<TextField>(child))
      if (field->text().find("Leaderboard") != std::string::npos) return setFieldText(*field, text);
}

// Draws the art into a bitmap of its own, so one arrow can serve for both directions. The result
// is never null: missing or empty art gives an empty button.
std::shared_ptr<Sprite> ClanWarLeaderboard::arrowCopy(const std::shared_ptr<DisplayObject>& art, bool mirrored) {
  auto holder = std::make_shared<Sprite>();
  holder->setButtonMode(true);
  holder->setUseHandCursor(true);
  if (!art) return holder;
  const auto box = art->getBounds(art.get());
  if (box.width <= 0 || box.height <= 0) return holder;
  // Rounded up so that a part pixel is not cut off: a width of 20.3 needs 21.
  auto data = std::make_shared<BitmapData>(static_cast<int>(std::ceil(box.width)),
                                           static_cast<int>(std::ceil(box.height)), true, 0x00000000);
  platform::display::Matrix m;
  // Moves the art's top left corner to 0, 0, since its bounds may start elsewhere: a box.x of -5
  // gives a tx of 5.
  m.tx = -box.x;
  m.ty = -box.y;
  // Flipping sends x to tx - x. With box.x -5 and width 20, tx is 15, so the left edge at -5 lands
  // on 20 and the right edge at 15 lands on 0, still inside the bitmap.
  if (mirrored) {
    m.a = -1;
    m.tx = box.x + box.width;
  }
  platform::Renderer().draw(*data, *art, m);
  auto picture = std::make_shared<Bitmap>(data, true);
  // Centres the picture on the holder's y, which lets placePageArrows set y to the middle of the
  // page text.
  picture->setY(-box.height / 2);
  holder->addChild(picture);
  return holder;
}

// Expects arrows whose left edge lies at their own x, as arrowCopy makes them. For a page text at
// x 100, 60 wide, with a gap of 10 and a prev 20 wide, prev goes to 70 and next to 170.
void ClanWarLeaderboard::placePageArrows(DisplayObjectContainer& panel, const TextField& page,
                                         const std::shared_ptr<Sprite>& prev, const std::shared_ptr<Sprite>& next,
                                         double gap) {
  const double middle = page.y() + page.height() / 2;
  prev->setX(page.x() - gap - prev->width());
  next->setX(page.x() + page.width() + gap);
  prev->setY(middle);
  next->setY(middle);
  panel.addChild(prev);
  panel.addChild(next);
}

void ClanWarLeaderboard::teardown() {
  // The exchange zeroes m_slide as it hands the id over, so a slide is killed at most once.
  if (auto* tweener = platform::Tweener::shared(); tweener && m_slide) tweener->kill(std::exchange(m_slide, 0));
  // No event reaches the closed board, not even the disconnect.
  if (auto socket = std::move(m_socket)) socket->disconnectQuietly();
  m_records.clear();
  if (auto p = panel()) p->removeChildren();
}

}  // namespace dw
