// The "rip:" shim: older skill movies carry no code of their own, only commands in their frame labels, such as
// "rip:ex=-40;summonEffect=effectMc". The shim gives such a clip the aiming interface that newer movies bring
// (setTarget, setCenter, setSpecialEffectHolder) and runs a label's commands each time its frame is entered.
#include <cmath>

#include "Combat/base/SkillHandlerBase.h"
#include "com/utils/DisplayNames.h"
#include "platform/display/Timeline.h"
#include "platform/tween/DisplayTween.h"

namespace dw {

using Point = platform::display::Point;

namespace {

// The property key the state hangs on. The clip holds the only lasting reference to it, so the
// points live as long as the clip does and the closures below need only find the clip.
constexpr const char* RIP_STATE = "__ripState";
constexpr std::string_view RIP_PREFIX = "rip:";

// The shim's points, in the skill clip's own space. After a command that puts the target on the centre the two are
// one point until the next setTarget.
struct RipState {
  Point enemy;
  Point center;
  // While set, a move of either point is copied to the other, so later commands of this or another
  // label still see one point.
  bool joined { false };
  std::weak_ptr<DisplayObjectContainer> holder;
};

// Null until installRipShim has run on the clip. The setters installed there use the result
// unchecked, because the property is set before they are; keep that order.
RipState* stateOf(MovieClip& clip) {
  auto* held = clip.property<std::shared_ptr<RipState>>(RIP_STATE);
  return held ? held->get() : nullptr;
}

// A point of another clip in the skill clip's space: its origin, moved down by its height.
Point anchorPoint(MovieClip& skill, const platform::display::DisplayObjectPtr& clip) {
  // No clip gives the point 0,0.
  if (!clip) return {};
  Point p = skill.globalToLocal(clip->localToGlobal({ 0, 0 }));
  // With y growing downwards this lands on the lower edge of a clip whose art starts at its
  // origin: an origin at 100,50 and a height of 80 give 100,130.
  p.y += clip->height();
  return p;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

void SkillHandlerBase::installRipShim(const MovieClipPtr& clip) {
  // This also makes a second call harmless: the first one fills setTarget, so the label scripts
  // are not installed twice.
  if (!clip || SkillClipInterface::answersSetTarget(clip.get())) return;
  std::vector<std::pair<int, std::string>> labels;  // 0-based frame, label
  // Label frames count from 1 inside their scene. With a scene that starts at frame 10, a label on
  // its frame 3 belongs to clip frame 10 + 3 - 1 = 12.
  for (const auto& scene : clip->scenes())
    for (const auto& label : scene.labels)
      if (std::string_view(label.name).starts_with(RIP_PREFIX))
        labels.emplace_back(scene.firstFrame + label.frame - 1, label.name);
  if (labels.empty()) return;

  auto state = std::make_shared<RipState>();
  clip->setProperty(RIP_STATE, state);
  // The clip owns every closure made below, so a strong pointer in one of them would keep the clip
  // alive for good.
  std::weak_ptr<MovieClip> weakClip = clip;
  SkillClipInterface& api = SkillClipInterface::on(*clip);
  api.setTarget = [weakClip](const DisplayObjectPtr& target) {
    auto c = weakClip.lock();
    if (!c || !target) return;
    RipState* s = stateOf(*c);
    s->enemy = anchorPoint(*c, target);
    // A new target ends the joining, otherwise the next setCenter would overwrite the point just
    // set.
    s->joined = false;
  };
  api.setCenter = [weakClip](const DisplayObjectPtr& centre) {
    auto c = weakClip.lock();
    if (!c || !centre) return;
    RipState* s = stateOf(*c);
    s->center = anchorPoint(*c, centre);
    if (s->joined) s->enemy = s->center;
  };
  api.setSpecialEffectHolder = [weakClip](const std::shared_ptr<DisplayObjectContainer>& holder) {
    if (auto c = weakClip.lock()) stateOf(*c)->holder = holder;
  };
  for (const auto& [frame, label] : labels) {
    clip->addFrameScript(frame, [weakClip, label] {
      if (auto c = weakClip.lock()) ripStep(c, label);
    });
  }
}

void SkillHandlerBase::ripStep(const MovieClipPtr& clip, std::string_view label) {
  if (!clip || !label.starts_with(RIP_PREFIX)) return;
  RipState* s = stateOf(*clip);
  if (!s) return;
  std::string_view rest = label.substr(RIP_PREFIX.size());
  // Commands run from left to right and each sees what the earlier ones changed. With the enemy
  // point at x 200, "rip:ex=-40;summonEffect=effectMc" first cuts off "ex=-40", which moves the
  // point to 160, then takes the rest as the last command and places effectMc at 160.
  for (bool more = true; more;) {
    const size_t end = rest.find(';');
    const std::string_view command = trim(rest.substr(0, end));
    more = end != std::string_view::npos;
    rest = more ? rest.substr(end + 1) : std::string_view {};
    // Skips the gap left by a doubled or trailing semicolon; the loop still ends, since its
    // condition was settled above.
    if (command.empty()) continue;
    const size_t eq = command.find('=');
    // Without "=" the whole command is the key and the value stays empty, which lets the effect
    // commands fall back on their default child name.
    const std::string_view key = trim(command.substr(0, eq));
    const std::string_view value = eq == std::string_view::npos ? std::string_view {} : trim(command.substr(eq + 1));
    const std::string childName(value);
    auto child = [&](std::string_view fallback) { return clip->getChildByName(value.empty() ? fallback : value); };
    // A value that does not read as a number moves nothing.
    const double number = platform::parseNumber(value);
    const bool numeric = !value.empty() && std::isfinite(number);
    auto moveEnemy = [&](double dx, double dy) {
      s->enemy.x += dx;
      s->enemy.y += dy;
      if (s->joined) s->center = s->enemy;
    };
    auto moveCenter = [&](double dx, double dy) {
      s->center.x += dx;
      s->center.y += dy;
      if (s->joined) s->enemy = s->center;
    };

    // The four offsets change the stored points, not the clip, and add up across labels until
    // setTarget or setCenter sets the point anew.
    if (key == "ex") {
      if (numeric) moveEnemy(number, 0);
    } else if (key == "ey") {
      if (numeric) moveEnemy(0, number);
    } else if (key == "cx") {
      if (numeric) moveCenter(number, 0);
    } else if (key == "cy") {
      if (numeric) moveCenter(0, number);
    } else if (key == "x") {
      if (numeric) clip->setX(clip->x() + number);
    } else if (key == "stop") {
      if (auto target = std::dynamic_pointer_cast<MovieClip>(clip->getChildByName(childName))) {
        std::weak_ptr<MovieClip> weak = target;
        target->addFrameScript(target->totalFrames() - 1, [weak] {
          if (auto t = weak.lock()) t->stop();
        });
      }
    } else if (key == "moveToTarget") {
      clip->setPosition(s->enemy.x, s->enemy.y);
    } else if (key == "moveNearTarget") {
      clip->setPosition(s->enemy.x + RIP_NEAR_TARGET_DX, s->enemy.y);
    } else if (key == "moveToCenter") {
      clip->setPosition(s->center.x, s->center.y);
    } else if (key == "throwEffect" || key == "throwObject") {
      ripThrow(child("effectMc"), s->enemy);
    } else if (key == "throwEffectAtCenter") {
      s->enemy = s->center;
      // From here on "ex=10" shifts the centre as well, through moveEnemy.
      s->joined = true;
      ripThrow(child("effectMc"), s->enemy);
    } else if (key == "summonEffect") {
      ripSummon(child("effectMc"), s->enemy);
    } else if (key == "summonEffectAtCenter") {
      s->enemy = s->center;
      s->joined = true;
      ripSummon(child("effectMc"), s->enemy);
    } else if (key == "playSpecialEffect") {
      ripFullScreen(clip, child("fullScreenEffect"), s->holder.lock());
    }
  }
}

void SkillHandlerBase::ripThrow(const DisplayObjectPtr& child, Point point) {
  if (!child) return;
  auto clip = std::dynamic_pointer_cast<MovieClip>(child);
  // The glide lasts as long as the child's own animation: 48 frames take 48 / 24 = 2 seconds. A
  // child that is no movie clip counts as one frame.
  const double seconds = (clip ? clip->totalFrames() : 1) / RIP_GLIDE_FRAMES_PER_SECOND;
  // Without a shared tweener the child goes straight to the end point.
  if (platform::Tweener* tweener = platform::Tweener::shared())
    platform::tweenTo(*tweener, child, seconds, { { "x", point.x }, { "y", point.y } });
  else
    child->setPosition(point.x, point.y);
}

void SkillHandlerBase::ripSummon(const DisplayObjectPtr& child, Point point) {
  if (child) child->setPosition(point.x, point.y);
}

void SkillHandlerBase::ripFullScreen(const MovieClipPtr& clip, const DisplayObjectPtr& child,
                                     const std::shared_ptr<DisplayObjectContainer>& holder) {
  // Without a holder, or once it has gone, the child stays where it is in the clip.
  if (!child || !holder) return;
  if (child->parent() == clip.get()) child->removeFromParent();
  holder->addChild(child);
  child->setScaleX(RIP_FULL_SCREEN_SCALE_X);
  child->setScaleY(RIP_FULL_SCREEN_SCALE_Y);
  if (auto effect = std::dynamic_pointer_cast<MovieClip>(child)) {
    // Weak because the script below is stored in the effect itself.
    std::weak_ptr<MovieClip> weakEffect = effect;
    std::weak_ptr<DisplayObjectContainer> weakHolder = holder;
    effect->addFrameScript(effect->totalFrames() - 1, [weakEffect, weakHolder] {
      auto e = weakEffect.lock();
      if (!e) return;
      e->stop();
      auto h = weakHolder.lock();
      // The effect is taken out only while it is still in this holder, so one that has been moved
      // to another parent stays there. The locked pointer keeps it alive through its own removal.
      if (h && e->parent() == h.get()) e->removeFromParent();
    });
  }
}

}  // namespace dw
