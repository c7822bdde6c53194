/*
 * Keeps one display clip per battle unit and slides it along the bar as attack-bar records arrive.
 * Both show() and place() look heads up through headOf(), which builds a missing one on demand,
 * and then hand them to moveTo(), which sets or tweens the x position. run() is static and touches
 * no clip: it only computes a race, whose result place() can then display.
 */
#include "pvp/battle/AgilityBar.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "com/utils/DisplayNames.h"
#include "platform/tween/DisplayTween.h"
#include "platform/tween/Tweener.h"

namespace dw::multiplayer {

using pvp::AttackBar;

AgilityBar::AgilityBar(const std::shared_ptr<platform::display::DisplayObjectContainer>& holder, HeadMaker makeHead,
                       IsPlayerSide playerSide, bool spectator, platform::Tweener* tweener)
    : m_holder(holder),
      m_makeHead(std::move(makeHead)),
      m_playerSide(std::move(playerSide)),
      m_spectator(spectator),
      m_tweener(tweener) {}

AgilityBar::~AgilityBar() { destroy(); }

// The pointer returned points into m_heads, so it holds only until a later call adds another head.
// Null means the unit has no head yet and the holder is gone.
AgilityBar::Head* AgilityBar::headOf(const std::string& unit) {
  for (Head& h : m_heads)
    if (h.unit == unit) return &h;
  auto holder = m_holder.lock();
  if (!holder) return nullptr;
  DisplayObjectPtr clip = m_makeHead ? m_makeHead(unit) : nullptr;
  if (!clip) clip = std::make_shared<platform::display::Sprite>();
  const bool player = m_playerSide && m_playerSide(unit);
  // A head looks toward the end of the bar; it is kept within the bar's height.
  clip->setScaleX(player ? HEAD_SCALE : -HEAD_SCALE);
  clip->setScaleY(HEAD_SCALE);
  const auto bounds = clip->getBounds(clip.get());
  const double w = bounds.width * HEAD_SCALE, h = bounds.height * HEAD_SCALE;
  // An empty clip has no size to divide by, so it keeps its scale. A 96 by 60 head gets f =
  // min(0.5, 0.8) and ends up 48 by 30.
  if (w > 0 && h > 0) {
    const double f = std::min(HEAD_MOST / w, HEAD_MOST / h);
    if (f < 1) {
      clip->setScaleX(clip->scaleX() * f);
      clip->setScaleY(clip->scaleY() * f);
    }
  }
  // Off the bar's line whatever the head's own origin: a player's head stands on it, another hangs below it.
  const double scale = clip->scaleY();
  clip->setY(player ? -HEAD_GAP - (bounds.y + bounds.height) * scale : HEAD_GAP - bounds.y * scale);
  clip->setMouseEnabled(false);
  holder->addChild(clip);
  m_heads.push_back({ unit, clip, 0 });
  return &m_heads.back();
}

void AgilityBar::moveTo(Head& head, double from, double to, bool animate) {
  // Set before the tween ends, so headX() reports the destination while the clip is still
  // travelling.
  head.target = to;
  if (m_tweener) m_tweener->killTweensOf(head.clip.get());
  if (!animate || !m_tweener) {
    head.clip->setX(to);
    return;
  }
  head.clip->setX(from);
  platform::TweenOptions options;
  options.ease = platform::ease::linear;
  platform::tweenTo(*m_tweener, head.clip, HEAD_MOVE_SECONDS, { { "x", to } }, std::move(options));
}

std::string AgilityBar::show(const AttackBar& bar) {
  const bool first = m_bars++ == 0;
  for (const AttackBar::Head& h : bar.heads) {
    Head* head = headOf(h.unit);
    if (!head) continue;
    // On later bars a spectator's head starts from wherever its clip is now, even in mid-move.
    if (!m_spectator)
      moveTo(*head, h.from, h.to, true);
    else if (first)
      moveTo(*head, h.to, h.to, false);
    else
      moveTo(*head, head->clip->x(), h.spectator, true);
  }
  const AttackBar::Head* turn = bar.turnOf();
  return turn ? turn->unit : "";
}

AgilityBar::Run AgilityBar::run(const AttackBar& bar) {
  Run out;
  double soonest = std::numeric_limits<double>::infinity();
  for (const AttackBar::Head& h : bar.heads) {
    if (h.agility <= 0) continue;
    // Time to the end: 300 short at agility 30 takes 10, 100 short at agility 5 takes 20, so the
    // first wins and the second advances 50.
    const double t = (AttackBar::BAR_LENGTH - h.from) / h.agility;
    if (t < soonest) {
      soonest = t;
      out.unit = h.unit;
    }
  }
  if (out.unit.empty()) return out;
  for (const AttackBar::Head& h : bar.heads) {
    // The winner is put exactly at the end, free of floating-point error.
    const double x = h.unit == out.unit ? AttackBar::BAR_LENGTH : h.from + h.agility * soonest;
    out.places.emplace_back(h.unit, std::min(AttackBar::BAR_LENGTH, std::round(x)));
  }
  return out;
}

void AgilityBar::place(const Run& run) {
  for (const auto& [unit, x] : run.places)
    if (Head* head = headOf(unit)) moveTo(*head, head->clip->x(), x, true);
}

double AgilityBar::headX(const std::string& unit) const {
  for (const Head& h : m_heads)
    if (h.unit == unit) return h.target;
  return -1;
}

DisplayObjectPtr AgilityBar::head(const std::string& unit) const {
  for (const Head& h : m_heads)
    if (h.unit == unit) return h.clip;
  return nullptr;
}

void AgilityBar::destroy() {
  for (Head& h : m_heads) {
    if (m_tweener) m_tweener->killTweensOf(h.clip.get());
    h.clip->removeFromParent();
  }
  // Emptying the list makes a second call, such as the destructor's, harmless.
  m_heads.clear();
}

}  // namespace dw::multiplayer
