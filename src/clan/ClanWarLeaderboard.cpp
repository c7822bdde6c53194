#include "clan/ClanWarLeaderboard.h"

#include <cmath>
#include <utility>

#include "clan/ShadowWarBoardView.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/net/socketio/SocketIo.h"
#include "platform/render/Renderer.h"
#include "platform/tween/DisplayTween.h"
#include "platform/tween/Tweener.h"
#include "shell/Log.h"
#include "shell/main.h"

namespace dw {

using platform::display::Bitmap;
using platform::display::BitmapData;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::Sprite;
using platform::display::TextField;

namespace {

// clang-format off
#define DW_BOARD_ROW(N)                                                               \
  { "panelMC.rankInfoMc_" #N, Screen::Holder, Screen::REQUIRED },                      \
  { "panelMC.rankInfoMc_" #N ".txt_rank", Screen::Text, Screen::REQUIRED },            \
  { "panelMC.rankInfoMc_" #N ".txt_name", Screen::Text, Screen::REQUIRED },            \
  { "panelMC.rankInfoMc_" #N ".txt_reputation", Screen::Text, Screen::REQUIRED },      \
  { "panelMC.rankInfoMc_" #N ".txt_gap", Screen::Text, Screen::REQUIRED },             \
  { "panelMC.rankInfoMc_" #N ".txt_rp1s", Screen::Text, Screen::REQUIRED },            \
  { "panelMC.rankInfoMc_" #N ".txt_rp1m", Screen::Text, Screen::REQUIRED },            \
  { "panelMC.rankInfoMc_" #N ".txt_rp15m", Screen::Text, Screen::REQUIRED }
constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.btn_close", Screen::Object, Screen::REQUIRED },
  { "panelMC.lbl_rank", Screen::Text, Screen::REQUIRED },
  { "panelMC.lbl_name", Screen::Text, Screen::REQUIRED },
  { "panelMC.lbl_reputation", Screen::Text, Screen::REQUIRED },
  { "panelMC.lbl_gap", Screen::Text, Screen::REQUIRED },
  { "panelMC.lbl_rp1s", Screen::Text, Screen::REQUIRED },
  { "panelMC.lbl_rp1m", Screen::Text, Screen::REQUIRED },
  { "panelMC.lbl_rp15m", Screen::Text, Screen::REQUIRED },
  DW_BOARD_ROW(0), DW_BOARD_ROW(1), DW_BOARD_ROW(2), DW_BOARD_ROW(3), DW_BOARD_ROW(4),
  DW_BOARD_ROW(5), DW_BOARD_ROW(6), DW_BOARD_ROW(7), DW_BOARD_ROW(8), DW_BOARD_ROW(9),
  DW_BOARD_ROW(10), DW_BOARD_ROW(11), DW_BOARD_ROW(12), DW_BOARD_ROW(13), DW_BOARD_ROW(14),
};
#undef DW_BOARD_ROW
// clang-format on
DW_REGISTER_PARTS(ClanWarLeaderboard::NAME, PARTS);

constexpr double STAGE_WIDTH = 1920;

}  // namespace

DW_REGISTER_SCREEN(ClanWarLeaderboard::NAME, ClanWarLeaderboard);

ClanWarLeaderboard::ClanWarLeaderboard(main& shell, const platform::Value&) : Screen(shell, NAME, PARTS) {
  slideIn();
  wire("panelMC.btn_close", [this] { closePanel(); });
  for (int i = 0; i < ROWS; ++i) row(i)->setVisible(false);
  m_live = true;
  openChannel();
}

ClanWarLeaderboard::ClanWarLeaderboard(main& shell, const Options& options) : Screen(shell, NAME, PARTS) {
  slideIn();
  wire("panelMC.btn_close", [this] { closePanel(); });
  for (int i = 0; i < ROWS; ++i) row(i)->setVisible(false);
  if (options.view == "shadow_war") {
    m_view = std::make_shared<ShadowWarBoardView>(*this, options.squadIcon, options.leagueIcon, options.arrow);
    return;
  }
  if (options.season) {
    buildSeason(options);
    return;
  }
  Log::warning(this, "ClanWarLeaderboard", "a board of view \"" + options.view + "\" is not built here");
}

// The panel comes up from below the stage into its place.
void ClanWarLeaderboard::slideIn() {
  auto p = panel();
  auto* tweener = platform::Tweener::shared();
  if (!tweener) return;
  const double y = p->y();
  p->setY(y + STAGE_WIDTH);
  platform::TweenOptions options;
  options.ease = platform::ease::quadOut;
  m_slide = platform::tweenTo(*tweener, p, SLIDE_SECONDS, { { "y", y } }, options);
}

ClanWarLeaderboard::~ClanWarLeaderboard() = default;

std::shared_ptr<DisplayObjectContainer> ClanWarLeaderboard::panel() const {
  return part<DisplayObjectContainer>("panelMC");
}

std::shared_ptr<DisplayObjectContainer> ClanWarLeaderboard::row(int i) const {
  return part<DisplayObjectContainer>("panelMC.rankInfoMc_" + std::to_string(i));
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

void ClanWarLeaderboard::hideNamed(const std::vector<std::string_view>& names) {
  for (std::string_view name : names)
    if (auto child = panel()->getChildByName(name)) child->setVisible(false);
}

void ClanWarLeaderboard::replaceTitle(std::string_view text) {
  for (const auto& child : panel()->children())
    if (auto field = std::dynamic_pointer_cast<TextField>(child))
      if (field->text().find("Leaderboard") != std::string::npos) return setFieldText(*field, text);
}

std::shared_ptr<Sprite> ClanWarLeaderboard::arrowCopy(const std::shared_ptr<DisplayObject>& art, bool mirrored) {
  auto holder = std::make_shared<Sprite>();
  holder->setButtonMode(true);
  holder->setUseHandCursor(true);
  if (!art) return holder;
  const auto box = art->getBounds(art.get());
  if (box.width <= 0 || box.height <= 0) return holder;
  auto data = std::make_shared<BitmapData>(static_cast<int>(std::ceil(box.width)),
                                           static_cast<int>(std::ceil(box.height)), true, 0x00000000);
  platform::display::Matrix m;
  m.tx = -box.x;
  m.ty = -box.y;
  if (mirrored) {
    m.a = -1;
    m.tx = box.x + box.width;
  }
  platform::Renderer().draw(*data, *art, m);
  auto picture = std::make_shared<Bitmap>(data, true);
  picture->setY(-box.height / 2);
  holder->addChild(picture);
  return holder;
}

void ClanWarLeaderboard::teardown() {
  auto keepAlive = shared_from_this();
  if (auto* tweener = platform::Tweener::shared(); tweener && m_slide) tweener->kill(std::exchange(m_slide, 0));
  if (auto socket = std::move(m_socket)) {
    // The listeners go before the disconnect, so that no event reaches the closed board.
    socket->offAll();
    socket->onConnect = nullptr;
    socket->onDisconnect = nullptr;
    socket->onError = nullptr;
    socket->onReconnectFailed = nullptr;
    socket->disconnect();
  }
  m_records.clear();
  if (m_view) m_view->destroy();
  m_view.reset();
  if (auto p = panel()) p->removeChildren();
}

}  // namespace dw
