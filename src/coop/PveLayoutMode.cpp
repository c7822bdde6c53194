/*
 * Lets preview parts be dragged and scaled by hand and prints the resulting offsets as text. add
 * records each part's place and scale and hooks its mouse events; wheel and drop change the part
 * or end its drag and then refresh the box. The readout is computed afresh from the live parts
 * against the recorded values, so no running offset is stored.
 */
#include "coop/PveLayoutMode.h"

#include "Storage/Character.h"
#include "com/utils/DecimalText.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/EventHandler.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "platform/log/Log.h"

namespace dw {

bool PveLayoutMode::available() { return Character::DEBUG_TOOLS && Character::account_type == STAFF_ACCOUNT; }

PveLayoutMode::PveLayoutMode(platform::display::DisplayObjectContainer& screen, EventHandler& events)
    : m_screen(screen), m_events(events) {}

void PveLayoutMode::add(const std::string& enemyId, const std::shared_ptr<Sprite>& part) {
  if (!part) return;
  m_parts.push_back({ enemyId, part, part->x(), part->y(), part->scaleX() });
  part->setButtonMode(true);
  // The listeners hold the part weakly, so they do not keep it alive after the screen lets it go.
  std::weak_ptr<Sprite> weak = part;
  m_events.addListener(part, MouseEvent::MOUSE_DOWN, [this, weak](Event&) {
    if (auto p = weak.lock()) {
      m_dragging = p;
      p->startDrag();
    }
  });
  m_events.addListener(part, MouseEvent::MOUSE_WHEEL, [this, weak](Event& e) {
    auto* wheelEvent = dynamic_cast<MouseEvent*>(&e);
    if (auto p = weak.lock(); p && wheelEvent) wheel(*p, wheelEvent->delta);
  });
  // Runs for the first part only, so there is one box and one MOUSE_UP listener. That listener
  // sits on the screen because the button may be released off the part.
  if (!m_box) {
    m_box = std::make_shared<TextField>();
    m_box->setName("pveLayoutTxt");
    platform::display::TextFormat format;
    format.size = 12;
    format.bold = true;
    format.color = 0xFFFFFF;
    m_box->setDefaultTextFormat(format);
    m_box->setBackground(true);
    m_box->setBackgroundColor(0x000000);
    m_box->setMultiline(true);
    m_box->setSelectable(true);
    m_box->setAutoSize(TextField::AutoSize::Left);
    const auto corner = m_screen.globalToLocal({ 0, 0 });
    m_box->setX(corner.x);
    m_box->setY(corner.y);
    m_events.addListener(m_screen.shared_from_this(), MouseEvent::MOUSE_UP, [this](Event&) { drop(); });
  }
  m_screen.addChild(m_box);  // on top of what the screen drew since
  refresh();
}

void PveLayoutMode::refresh() {
  if (m_box) m_box->setText(readout());
}

std::string PveLayoutMode::readout() const {
  std::string out = std::string(TITLE) + "\n";
  for (const Recorded& r : m_parts) {
    auto p = r.part.lock();
    if (!p) continue;
    // A part recorded at scale 0.8 and now at 0.816 reads 1.02. A recorded scale of 0 gives 0
    // instead of a division by zero.
    const double scale = r.scale != 0 ? p->scaleX() / r.scale : 0;
    out += "PREVIEW_OFFSET[\"" + r.id + "\"] = {x: " + decimalText(p->x() - r.x, 1) +
           ", y: " + decimalText(p->y() - r.y, 1) + ", scale: " + decimalText(scale, 3) + "};\n";
  }
  return out;
}

void PveLayoutMode::wheel(Sprite& part, int delta) {
  if (delta == 0) return;
  const double k = delta > 0 ? WHEEL_UP : WHEEL_DOWN;
  // Both axes are tested before either is changed, so a refused step leaves the proportions alone.
  // At 0.0101 a step down would give 0.009898 and is refused.
  if (part.scaleX() * k <= SMALLEST || part.scaleY() * k <= SMALLEST) return;
  part.setScaleX(part.scaleX() * k);
  part.setScaleY(part.scaleY() * k);
  refresh();
}

void PveLayoutMode::drop() {
  auto part = m_dragging.lock();
  // Any release on the screen arrives here; without a drag under way there is nothing to drop or
  // log.
  if (!part) return;
  m_dragging.reset();
  part->stopDrag();
  refresh();
  const std::string text = readout();
  platform::Log::debug(std::string(LOG_MARK) + "\n" + text);
}

}  // namespace dw
