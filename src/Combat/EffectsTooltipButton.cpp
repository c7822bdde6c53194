/*
 * Sorts effect records into three lists and builds the tooltip's content from them and the last
 * live stats each time it is asked. Feeding new data just stores it; the roll-over handler opens
 * the panel and hands it a callback into tooltipData, which is how an open panel picks up later
 * changes. That callback holds a weak reference, so the panel doesn't keep the button alive, but
 * the button itself must be owned by a shared_ptr before the pointer can reach it. destroy undoes
 * the listeners and drops what the handlers and the lists hold.
 */
#include "Combat/EffectsTooltipButton.h"

#include <cmath>

#include "com/utils/DisplayNames.h"
#include "platform/display/Event.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/log/Log.h"
#include "shell/ToolTip.h"

namespace dw {

using namespace platform::display;

namespace {

// A record's shown duration: `display_duration` when it has one, else `duration`, else 0.
int32_t shownDuration(const Value& record) {
  // A present `display_duration` wins even at 0: a record with 0 here and a `duration` of 3 gets
  // no tooltip row.
  if (platform::has(record, "display_duration")) return platform::getInt(record, "display_duration");
  return platform::getInt(record, "duration");
}

// Rounded to one decimal, without the point when whole; not a number counts as 0.
std::string statValue(const Value& stats, std::string_view key) {
  double v = platform::getNumber(stats, key);
  if (!std::isfinite(v)) v = 0;
  return EffectTooltipView::statText(v);
}

}  // namespace

// With mouse children off, the button itself takes the pointer events, whatever lies inside it.
// The skin may be any display object, so the frame calls here and in the roll handlers go through
// a cast that does nothing for a skin without frames.
EffectsTooltipButton::EffectsTooltipButton(std::shared_ptr<DisplayObject> skin) : m_skin(std::move(skin)) {
  setButtonMode(true);
  setMouseChildren(false);
  if (m_skin) {
    m_skin->setPosition(0, 0);
    m_skin->setVisible(true);
    m_skin->setMouseEnabled(false);
    if (auto* clip = dynamic_cast<MovieClip*>(m_skin.get())) clip->gotoAndStop(1);
    addChild(m_skin);
  } else {
    m_face = std::make_shared<Shape>();
    addChild(m_face);
    drawFace(FACE);
    auto mark = EffectTooltipView::label("?", 10, TEXT);
    mark->setPosition((SIZE - mark->width()) / 2 - 1, (SIZE - mark->height()) / 2 - 2);
    addChild(mark);
  }
  // The ids are kept because destroy needs them to take the listeners off.
  m_over = addEventListener(MouseEvent::ROLL_OVER, [this](Event&) { rollOver(); });
  m_out = addEventListener(MouseEvent::ROLL_OUT, [this](Event&) { rollOut(); });
}

EffectsTooltipButton::~EffectsTooltipButton() = default;

// Does nothing when a skin is in use, so the roll handlers can call it either way. The old drawing
// is cleared first, or each hover would add another disc on top.
void EffectsTooltipButton::drawFace(uint32_t color) {
  if (!m_face) return;
  Graphics& g = m_face->graphics();
  g.clear();
  g.lineStyle(1, BORDER, 0.9);
  g.beginFill(color, 0.85);
  g.drawCircle(SIZE / 2, SIZE / 2, SIZE / 2);
  g.endFill();
}

// Appends to the lists, so callers clear them first. Duration is tested before type: a "Debuff" of
// 999 turns lands in the passives.
void EffectsTooltipButton::split(const Value& records) {
  if (!records.is_array()) return;
  for (const Value& record : records) {
    if (record.is_null()) continue;
    if (platform::getInt(record, "duration") >= 999)
      m_passives.push_back(record);
    else if (platform::getString(record, "type") == "Debuff")
      m_debuffs.push_back(record);
    else
      m_buffs.push_back(record);
  }
}

void EffectsTooltipButton::updateEffectsFromArray(const Value& records) {
  m_passives.clear();
  m_buffs.clear();
  m_debuffs.clear();
  split(records);
}

// The record's own type decides its list, not the argument it came in: a "Debuff" among the buffs
// is still shown as a debuff.
void EffectsTooltipButton::updateEffects(const Value& buffs, const Value& debuffs) {
  m_passives.clear();
  m_buffs.clear();
  m_debuffs.clear();
  split(buffs);
  split(debuffs);
}

// Without live stats the bars keep the defaults of EffectTooltipData and the stat grid is left
// out, but the effect rows are still built.
EffectTooltipData EffectsTooltipButton::tooltipData() const {
  EffectTooltipData data;
  const Value& s = m_liveStats;
  const bool live = s.is_object();
  if (live) {
    // The live stats carry the bars under the record's own names.
    const EffectTooltipData bars = EffectTooltipData::fromValue(s);
    data.hp = bars.hp, data.maxHp = bars.maxHp, data.cp = bars.cp, data.maxCp = bars.maxCp;
    data.sp = bars.sp, data.maxSp = bars.maxSp;
  }
  if (showStats && live) {
    data.stats = std::vector<std::pair<std::string, std::string>> {
      { "Agility", statValue(s, "agility") },
      { "Critical", statValue(s, "crit") + "%" },
      { "Dodge", statValue(s, "dodge") + "%" },
      { "Purify", statValue(s, "purify") + "%" },
      { "Accuracy", statValue(s, "accuracy") + "%" },
      { "Combustion", statValue(s, "combustion") + "%" },
      { "Reactive Force", statValue(s, "reactive") + "%" },
    };
  }
  // Buffs come before debuffs, and the address of the list tells the row which kind it is.
  for (const auto* list : { &m_buffs, &m_debuffs })
    for (const Value& record : *list) {
      const int32_t turns = shownDuration(record);
      if (turns > 0) data.rows.push_back(EffectTooltipView::row(record, list == &m_debuffs, turns));
    }
  return data;
}

void EffectsTooltipButton::rollOver() {
  if (auto* clip = dynamic_cast<MovieClip*>(m_skin.get())) clip->gotoAndStop(2);
  drawFace(FACE_HOVER);
  if (!stage()) return;
  auto onStage = std::static_pointer_cast<Stage>(stage()->shared_from_this());
  // The flag marks the attempt, not its success: if there is no shared tooltip, it isn't asked for
  // again until destroy resets the flag.
  if (!m_tooltipTaken) {
    m_tooltipTaken = true;
    m_tooltip = ToolTip::getInstance();
    if (m_tooltip) {
      m_tooltip->setFollowMouse(true);
      m_tooltip->fixedWidth(300);
      m_tooltip->multiLine(true);
      onStage->addChild(m_tooltip);
    }
  }
  if (!m_tooltip) return;
  onStage->addChild(m_tooltip);  // on top
  // The shared tooltip is hidden so that its earlier text doesn't stand beside the effect panel.
  m_tooltip->hide();
  std::weak_ptr<EffectsTooltipButton> weak = std::static_pointer_cast<EffectsTooltipButton>(shared_from_this());
  // Once the button is gone, the callback answers with no data instead of touching freed memory.
  EffectTooltipView::show(onStage, tooltipData(), [weak]() -> std::optional<EffectTooltipData> {
    if (auto self = weak.lock()) return self->tooltipData();
    return std::nullopt;
  });
}

void EffectsTooltipButton::rollOut() {
  if (auto* clip = dynamic_cast<MovieClip*>(m_skin.get())) clip->gotoAndStop(1);
  drawFace(FACE);
  EffectTooltipView::hide();
  if (m_tooltip) m_tooltip->hide();
}

// The ids are zeroed and the skin pointer reset, so a second call finds no listener or skin to
// remove.
void EffectsTooltipButton::destroy() {
  if (m_over) removeEventListener(m_over);
  if (m_out) removeEventListener(m_out);
  m_over = m_out = 0;
  EffectTooltipView::hide();
  m_passives.clear();
  m_buffs.clear();
  m_debuffs.clear();
  m_liveStats = nullptr;
  m_tooltip.reset();
  m_tooltipTaken = false;
  if (m_skin) m_skin->removeFromParent();
  m_skin.reset();
}

}  // namespace dw
