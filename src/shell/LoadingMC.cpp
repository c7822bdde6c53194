/*
 * Builds the loading overlay once and then animates it by moving a mask. The constructor lays the
 * backdrop at the bottom, takes the logo's picture and stacks a darkened copy, a full-colour copy
 * and the mask above it; step() runs on each ENTER_FRAME and raises the mask. stopFill() ends this
 * for good, and a null m_mask is the sign that there is no fill.
 */
#include "shell/LoadingMC.h"

#include <cmath>

#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/render/Renderer.h"
#include "shell/PlaceholderArt.h"

namespace dw {

using namespace platform::display;

namespace {

// clang-format off
constexpr Screen::Part PARTS[] = {
  { "bg", Screen::Object, Screen::OPTIONAL },    // hidden: the backdrop replaces it
  { "logo", Screen::Object, Screen::OPTIONAL },  // without it the overlay is the backdrop alone
};
// clang-format on

}  // namespace

DW_REGISTER_PARTS(LoadingMC::NAME, PARTS);

LoadingMC::LoadingMC() : Screen(nullptr, NAME, placeholder::art(NAME), PARTS) {
  setPosition(0, 0);
  Rectangle bounds = art()->getBounds(this);
  // Art with no measurable size falls back to a 1920 x 1080 stage; with the margin the rectangle
  // then starts at -400, -400 and measures 2720 x 1880.
  if (bounds.width < 1 || bounds.height < 1) bounds = { 0, 0, 1920, 1080 };
  auto backdrop = std::make_shared<Shape>();
  backdrop->graphics().beginFill(0x000000, 1);
  backdrop->graphics().drawRect(bounds.x - BACKDROP_MARGIN, bounds.y - BACKDROP_MARGIN,
                                bounds.width + 2 * BACKDROP_MARGIN, bounds.height + 2 * BACKDROP_MARGIN);
  backdrop->graphics().endFill();
  addChildAt(backdrop, 0);
  if (auto bg = part("bg")) bg->setVisible(false);

  auto logo = part("logo");
  if (!logo) return;
  m_logoBounds = logo->getBounds(this);
  // Leaving here, or above without a logo, means no mask and no listeners, so maskShift() gives
  // nullopt and stopFill() has nothing to undo.
  if (m_logoBounds.width < 1 || m_logoBounds.height < 1) return;
  // Rounded up so that a fraction of a pixel at the right or bottom edge is not cut off.
  auto picture = std::make_shared<BitmapData>(static_cast<int>(std::ceil(m_logoBounds.width)),
                                              static_cast<int>(std::ceil(m_logoBounds.height)), true, 0);
  // The logo as shown (its own transform), moved to the picture's origin.
  Matrix shown = logo->matrix().concat(art()->matrix()).concat(Matrix::translation(-m_logoBounds.x, -m_logoBounds.y));
  platform::drawIntoBitmap(*picture, *logo, shown, {}, true);
  logo->setVisible(false);

  m_dark = std::make_shared<Bitmap>(picture, true);
  m_dark->setPosition(m_logoBounds.x, m_logoBounds.y);
  ColorTransform dark;
  dark.redMultiplier = dark.greenMultiplier = dark.blueMultiplier = DARKEN;
  m_dark->setColorTransform(dark);
  addChild(m_dark);
  // Both bitmaps share the one picture; only the colour transform on the dark one tells them
  // apart.
  m_lit = std::make_shared<Bitmap>(picture, true);
  m_lit->setPosition(m_logoBounds.x, m_logoBounds.y);
  addChild(m_lit);
  m_mask = std::make_shared<Shape>();
  m_mask->graphics().beginFill(0xFFFFFF, 1);
  m_mask->graphics().drawRect(0, 0, m_logoBounds.width, m_logoBounds.height);
  m_mask->graphics().endFill();
  m_maskTop = m_logoBounds.y;
  m_mask->setPosition(m_logoBounds.x, m_maskTop + m_logoBounds.height);  // nothing lit yet
  addChild(m_mask);
  m_lit->setMask(m_mask);

  m_frameListener = addEventListener(Event::ENTER_FRAME, [this](Event&) { step(); });
  m_removedListener = addEventListener(Event::REMOVED_FROM_STAGE, [this](Event& e) {
    // Acts only when the overlay itself is the event's target, not for an event that concerns
    // another object.
    if (e.targetObject() == this) stopFill();
  });
}

LoadingMC::~LoadingMC() = default;

void LoadingMC::step() {
  if (!m_mask) return;
  m_step = (m_step + 1) % CYCLE_FRAMES;
  // Step 0 shifts the mask down by the full logo height and step 59 by nothing. For a logo 118
  // high, step 1 gives 118 x 58/59 = 116, so 2 pixels are lit.
  m_mask->setY(m_maskTop + m_logoBounds.height * (1 - m_step / double(CYCLE_FRAMES - 1)));
}

std::optional<double> LoadingMC::maskShift() const {
  if (!m_mask) return std::nullopt;
  return m_mask->y() - m_maskTop;
}

// Reached both from leaving the stage and from teardown. The ids set to 0 and the mask reset make
// a second call harmless, but the fill does not start again if the overlay is put back.
void LoadingMC::stopFill() {
  if (m_frameListener) removeEventListener(m_frameListener);
  if (m_removedListener) removeEventListener(m_removedListener);
  m_frameListener = m_removedListener = 0;
  if (m_lit) {
    m_lit->setMask(nullptr);
    m_lit->setBitmapData(nullptr);
  }
  if (m_dark) m_dark->setBitmapData(nullptr);
  if (m_mask) m_mask->removeFromParent();
  m_mask.reset();
}

void LoadingMC::setStatus(const std::optional<std::string>& text) {
  // The field is made on the first call and reused after that.
  if (!m_status) {
    m_status = std::make_shared<TextField>();
    m_status->setName("txt_status");
    m_status->setSelectable(false);
    m_status->setMouseEnabled(false);
    m_status->setAutoSize(TextField::AutoSize::Center);
    TextFormat f;
    f.font = "Arial";
    f.size = 20;
    f.bold = true;
    f.color = 0xFFFFFF;
    m_status->setDefaultTextFormat(f);
    GlowFilter glow;
    glow.color = 0x000000;
    glow.alpha = 1;
    glow.blurX = glow.blurY = 4;
    glow.strength = 4;
    m_status->setFilters({ glow });
    addChild(m_status);
  }
  m_status->setText(text.value_or(""));
  // Placed by the box it draws: a field sized about its centre need not start at its own origin.
  m_status->setPosition(0, 0);
  const Rectangle box = m_status->getBounds(this);
  // With a logo at x 860 and 200 wide the centre is 960; a box drawn from -50 to 50 puts the field
  // at 960, one drawn from 0 to 100 at 910.
  m_status->setPosition(m_logoBounds.x + m_logoBounds.width / 2 - (box.x + box.width / 2),
                        m_logoBounds.y + m_logoBounds.height + STATUS_GAP - box.y);
}

}  // namespace dw
