/*
 * Turns progress figures into three views kept in step: the height of a mask over the lit logo, a
 * percentage text and the bar's horizontal scale. Both constructors end in build(), which readies
 * the bar, lays a black backdrop and lets buildLogoFill() swap the logo for bitmaps. increase()
 * and reset() both go through setProgress(), the one place where m_shown changes. Between
 * startSubProgress() and reset(), increase() reads its value as a fraction of one task's share,
 * counted from m_subBase.
 */
#include "account/SplashScreen.h"

#include <algorithm>
#include <cmath>

#include "Storage/Character.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/render/Renderer.h"
#include "platform/value/Value.h"

namespace dw {

using namespace platform::display;

DW_REGISTER_SCREEN(SplashScreen::NAME, SplashScreen);

namespace {

// clang-format off
constexpr Screen::Part PARTS[] = {
  { "progressBar", Screen::Holder, Screen::OPTIONAL },                        // the status line and the bar
  { "progressBar.titleTxt", Screen::Text, Screen::OPTIONAL },                 // the status line
  { "progressBar.loadingIcon.progressbarNow", Screen::Object, Screen::OPTIONAL },  // stretched with the progress
  { "logo", Screen::Object, Screen::OPTIONAL },  // the game logo; replaced at once by the lit logo fill
  { "bg", Screen::Object, Screen::OPTIONAL },    // background art; hidden at once
  { "versionTxt", Screen::Text, Screen::OPTIONAL },
};
// clang-format on
DW_REGISTER_PARTS(SplashScreen::NAME, PARTS);

constexpr double BACKDROP_MARGIN = 400;
constexpr double PCT_MIN_WIDTH = 120;
constexpr double PCT_HEIGHT = 34;
constexpr double PCT_GAP = 10;

}  // namespace

SplashScreen::SplashScreen(main& shell, const platform::Value&) : Screen(shell, NAME, PARTS) { build(); }

SplashScreen::SplashScreen(Art art) : Screen(nullptr, NAME, std::move(art), PARTS) { build(); }

std::shared_ptr<SplashScreen> SplashScreen::create(std::shared_ptr<DisplayObjectContainer> art) {
  return std::make_shared<SplashScreen>(std::move(art));
}

void SplashScreen::build() {
  if (auto bar = part("progressBar.loadingIcon.progressbarNow")) {
    // The bar's scale in the art is its full length, so it has to be read before the bar is set to
    // 0.
    m_maxScale = bar->scaleX();
    bar->setScaleX(0);
  }
  status("Loading...");
  if (auto version = part<TextField>("versionTxt")) version->setText(Character::build_num);

  // Measured before the backdrop is added, which would otherwise widen the bounds. With no art to
  // measure, 1920 by 1080 stands in, and the margin makes the backdrop 2720 by 1880 from (-400,
  // -400).
  Rectangle bounds = getBounds(this);
  if (bounds.width < 1 || bounds.height < 1) bounds = { 0, 0, 1920, 1080 };
  auto backdrop = std::make_shared<Shape>();
  backdrop->graphics().beginFill(0x000000);
  backdrop->graphics().drawRect(bounds.x - BACKDROP_MARGIN, bounds.y - BACKDROP_MARGIN,
                                bounds.width + 2 * BACKDROP_MARGIN, bounds.height + 2 * BACKDROP_MARGIN);
  backdrop->graphics().endFill();
  addChildAt(backdrop, 0);
  if (auto bg = part("bg")) bg->setVisible(false);

  buildLogoFill();
}

void SplashScreen::buildLogoFill() {
  auto logo = part("logo");
  if (!logo || !logo->parent()) return;
  DisplayObjectContainer* holder = logo->parent();
  const Rectangle bounds = logo->getBounds(holder);
  // Written as a negated "both at least 1", so a NaN size also leaves here and no bitmap is made
  // from it.
  if (!(bounds.width >= 1 && bounds.height >= 1)) return;

  // Rounded up so a part pixel at the edge is kept: a width of 200.3 gives 201 pixels.
  auto pixels = std::make_shared<BitmapData>(static_cast<int>(std::ceil(bounds.width)),
                                             static_cast<int>(std::ceil(bounds.height)), true, 0);
  // The logo's own matrix places it in the holder; the added shift brings the top left of its
  // bounds to pixel (0, 0).
  platform::drawIntoBitmap(*pixels, *logo, logo->matrix().concat(Matrix::translation(-bounds.x, -bounds.y)), {}, true);
  logo->setVisible(false);
  m_fillHeight = pixels->height();

  // The new children go in directly above the hidden logo, in the order dim, lit, mask, text, so
  // the lit copy covers the dim one.
  int at = holder->getChildIndex(logo.get()) + 1;
  m_fillDim = std::make_shared<Bitmap>(pixels, true);
  m_fillDim->setPosition(bounds.x, bounds.y);
  ColorTransform dim;
  dim.redMultiplier = dim.greenMultiplier = dim.blueMultiplier = DIM;
  m_fillDim->setColorTransform(dim);
  holder->addChildAt(m_fillDim, at++);
  m_fillLit = std::make_shared<Bitmap>(pixels, true);
  m_fillLit->setPosition(bounds.x, bounds.y);
  holder->addChildAt(m_fillLit, at++);

  m_fillMask = std::make_shared<Shape>();
  m_fillMask->graphics().beginFill(0xFFFFFF);
  m_fillMask->graphics().drawRect(bounds.x, bounds.y, bounds.width, bounds.height);
  m_fillMask->graphics().endFill();
  // Moved down by the full bitmap height, the mask lies wholly below the lit copy.
  m_fillMask->setY(m_fillHeight);  // nothing lit yet
  holder->addChildAt(m_fillMask, at++);
  m_fillLit->setMask(m_fillMask);

  m_pctTxt = std::make_shared<TextField>();
  TextFormat format;
  format.font = "_sans";
  format.size = 26;
  format.bold = true;
  format.color = 0xFFFFFF;
  format.align = TextAlign::Center;
  m_pctTxt->setDefaultTextFormat(format);
  m_pctTxt->setSelectable(false);
  m_pctTxt->setMouseEnabled(false);
  m_pctTxt->setWidth(std::max(PCT_MIN_WIDTH, bounds.width));
  m_pctTxt->setHeight(PCT_HEIGHT);
  // Centred under the logo even when the text is wider: for a logo 80 wide the text is 120, so it
  // starts 20 to the left.
  m_pctTxt->setPosition(bounds.x + (bounds.width - m_pctTxt->width()) / 2, bounds.bottom() + PCT_GAP);
  DropShadowFilter shadow;
  shadow.distance = 2;
  shadow.angle = 90;
  shadow.color = 0x000000;
  shadow.alpha = 0.8;
  shadow.blurX = shadow.blurY = 4;
  shadow.strength = 1;
  shadow.quality = 2;
  m_pctTxt->setFilters({ shadow });
  m_pctTxt->setText("0%");
  holder->addChildAt(m_pctTxt, at);
}

void SplashScreen::status(std::string_view text) {
  if (auto title = part<TextField>("progressBar.titleTxt")) title->setText(text);
}

void SplashScreen::increase(double value) {
  // A base of -1 means no sub-progress is running and value is the overall progress. Otherwise,
  // with a base of 0.4 and a share of 0.1, a value of 0.5 shows 0.45.
  setProgress(m_subBase == -1 ? value : m_subBase + value * m_percentagePerTask);
}

void SplashScreen::startSubProgress() {
  // A second start while one is running keeps the first base, so the share isn't counted from a
  // point already inside it.
  if (m_subBase != -1) return;
  m_tempVal = m_subBase = m_shown;
}

void SplashScreen::reset() {
  m_subBase = -1;
  setProgress(m_tempVal);
}

void SplashScreen::setPercentagePerTask(double count) { m_percentagePerTask = calculateTask(1, count); }

void SplashScreen::setProgress(double p) {
  // NaN would pass through the clamp and the maximum below and stay in m_shown.
  if (std::isnan(p)) return;
  p = std::clamp(p, 0.0, 1.0);
  p = std::max(p, m_shown);
  m_shown = p;
  // The mask rises as p grows: at a height of 200 and p = 0.25 it sits 150 down and the lowest 50
  // are lit.
  if (m_fillMask) m_fillMask->setY(m_fillHeight * (1 - p));
  if (m_pctTxt) m_pctTxt->setText(platform::numberToString(platform::roundHalfUp(p * 100)) + "%");
  if (auto bar = part("progressBar.loadingIcon.progressbarNow")) bar->setScaleX(p * m_maxScale);
}

}  // namespace dw
