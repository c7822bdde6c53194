#include "Combat/FloatingTexts.h"

#include "Combat/Effects.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/log/Log.h"
#include "platform/tween/DisplayTween.h"
#include "platform/tween/Tweener.h"

namespace dw {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::DisplayObjectPtr;
using platform::display::MovieClip;
using platform::display::TextField;

namespace {

std::shared_ptr<TextField> textOf(const DisplayObjectPtr& clip) {
  auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(clip);
  return container ? container->getChild<TextField>("txt") : nullptr;
}

// A record's text field, when it holds a non-empty text.
std::optional<std::string> nonEmptyText(const Value& record, std::string_view key) {
  const Value& v = platform::at(record, key);
  if (!v.is_string() || v.get_ref<const std::string&>().empty()) return std::nullopt;
  return v.get<std::string>();
}

std::string nameOf(const Value& record, std::string_view preferredKey) {
  if (auto name = nonEmptyText(record, preferredKey)) return *name;
  const std::string id = platform::getString(record, "effect");
  if (auto name = Effects::getEffectName(id)) return std::string(*name);
  return id;
}

}  // namespace

std::shared_ptr<FloatingTexts> FloatingTexts::create(std::weak_ptr<FloatingTextHost> host, platform::Runtime* runtime,
                                                     platform::Tweener* tweener) {
  return std::shared_ptr<FloatingTexts>(new FloatingTexts(std::move(host), runtime, tweener));
}

FloatingTexts::FloatingTexts(std::weak_ptr<FloatingTextHost> host, platform::Runtime* runtime,
                             platform::Tweener* tweener)
    : m_host(std::move(host)),
      m_runtime(runtime ? runtime : platform::Runtime::current()),
      m_tweener(tweener) {}

FloatingTexts::~FloatingTexts() { destroy(); }

void FloatingTexts::init() {
  if (m_timer || !m_runtime) return;
  // The queue's destroy(), which its destructor calls, clears this timer: while it is set, the queue stands, and a
  // callback holding only the address needs no heap block of its own.
  m_timer = m_runtime->setTimeout(PACE_MS, [this] {
    auto self = shared_from_this();  // kept for the step
    m_timer = 0;
    buffOverlay();
    init();
  });
}

void FloatingTexts::destroy() {
  if (m_timer && m_runtime) m_runtime->clearTimer(m_timer);
  m_timer = 0;
  m_queue.clear();
  m_spare.clear();
}

FloatingTexts::Spare* FloatingTexts::spareOf(std::string_view className) {
  for (Spare& spare : m_spare)
    if (spare.className == className) return &spare;
  return nullptr;
}

DisplayObjectPtr FloatingTexts::takeSpare(std::string_view className) {
  Spare* spare = spareOf(className);
  if (!spare || spare->clips.empty()) return nullptr;
  DisplayObjectPtr clip = std::move(spare->clips.back());
  spare->clips.pop_back();
  if (auto txt = textOf(clip)) txt->setTextColor(spare->color);
  return clip;
}

void FloatingTexts::keepSpare(const std::string& className, const DisplayObjectPtr& clip) {
  Spare* spare = spareOf(className);
  if (!spare || clip->parent() || spare->clips.size() >= SPARE_CLIPS) return;
  spare->clips.push_back(clip);
}

DisplayObjectPtr FloatingTexts::clipOf(FloatingTextHost& host, std::string_view className) {
  if (DisplayObjectPtr clip = takeSpare(className)) return clip;
  DisplayObjectPtr clip = host.makeTextClip(className);
  if (!clip) {
    platform::Log::warning("battle texts: no clip class \"" + std::string(className) + "\"");
    return nullptr;
  }
  if (!spareOf(className)) {
    auto txt = textOf(clip);
    m_spare.push_back({ std::string(className), txt ? txt->textColor() : 0, {} });
  }
  return clip;
}

bool FloatingTexts::queueText(const DisplayObject& holder, std::string_view className, std::string text,
                              std::optional<uint32_t> color) {
  auto host = m_host.lock();
  if (!host) return false;
  // The first text of a class makes a clip at once, to learn that the class has one and the colour of its text;
  // that clip waits among the kept ones.
  if (!spareOf(className)) {
    DisplayObjectPtr clip = clipOf(*host, className);
    if (!clip) return false;
    keepSpare(std::string(className), clip);
  }
  m_queue.push_back({ std::move(text), std::string(className), holder.x() + OFFSET_X, holder.y() + OFFSET_Y, color });
  return true;
}

void FloatingTexts::showMcAndPlay(const DisplayObjectPtr& holder, std::string_view text) {
  if (!holder) return;
  const std::string_view className = Effects::getMcModel(text);
  std::string shown = className == Effects::HEALING_CLIP ? Effects::getNumberFromText(text) : std::string(text);
  queueText(*holder, className, std::move(shown));
}

void FloatingTexts::queueOver(std::string_view team, int slot, std::string_view text) {
  auto host = m_host.lock();
  if (!host) return;
  if (DisplayObjectPtr holder = host->getObjectHolder(team, slot)) showMcAndPlay(holder, text);
}

void FloatingTexts::showEffectInfo(std::string team, int slot, std::string_view text, bool toPet) {
  auto host = m_host.lock();
  if (!host) return;
  if (toPet && host->attackerType() == "PET" && team.find("_pet") == std::string::npos) team += "_pet";
  queueOver(team, slot, text);
}

void FloatingTexts::showEffectAdded(std::string_view team, int slot, const Value& record) {
  queueOver(team, slot, nameOf(record, "display_name"));
}

void FloatingTexts::showEffectResisted(std::string_view team, int slot, std::string_view text) {
  queueOver(team, slot, text);
}

void FloatingTexts::displayEffect(std::string_view team, int slot, const Value& record) {
  auto host = m_host.lock();
  if (!host) return;
  DisplayObjectPtr holder = host->getObjectHolder(team, slot);
  if (!holder) return;
  std::string name = nameOf(record, "effect_name");
  const std::string_view className = Effects::getMcModel(name);
  std::optional<uint32_t> color;
  const std::string type = platform::getString(record, "type");
  if (type == "Buff") color = Effects::BUFF_TEXT_COLOR;
  if (type == "Debuff") color = Effects::DEBUFF_TEXT_COLOR;
  queueText(*holder, className, std::move(name), color);
}

void FloatingTexts::changeBuffTextColor(const DisplayObjectPtr& clip) {
  auto txt = textOf(clip);
  if (!txt) return;
  if (auto color = Effects::textColorFor(txt->text())) txt->setTextColor(*color);
}

void FloatingTexts::buffOverlay() {
  if (m_queue.empty()) return;
  auto host = m_host.lock();
  DisplayObjectContainer* layer = host ? host->textLayer() : nullptr;
  Item item = std::move(m_queue.front());
  const double raise = STACK_PX * static_cast<double>(m_queue.size());
  m_queue.pop_front();
  if (!layer) return;
  DisplayObjectPtr clip = clipOf(*host, item.className);
  if (!clip) return;
  clip->setPosition(item.x, item.y - raise);
  if (auto movie = std::dynamic_pointer_cast<MovieClip>(clip)) movie->gotoAndStop(1);
  if (auto txt = textOf(clip)) {
    txt->setText(item.text);
    if (item.color) txt->setTextColor(*item.color);
  }
  layer->addChild(clip);
  clip->setVisible(host->showsInterface());
  std::weak_ptr<DisplayObject> weakClip = clip;
  std::weak_ptr<FloatingTexts> weakSelf = weak_from_this();
  auto takeOff = [weakClip, weakSelf, className = std::move(item.className)] {
    auto c = weakClip.lock();
    if (!c) return;
    c->removeFromParent();
    if (auto self = weakSelf.lock()) self->keepSpare(className, c);
  };
  if (platform::Tweener* tweener = m_tweener ? m_tweener : platform::Tweener::shared()) {
    platform::TweenOptions options;
    options.ease = platform::ease::linear;
    options.onComplete = takeOff;
    platform::tweenTo(*tweener, clip, RISE_SECONDS, {{"y", clip->y() - RISE_PX}}, std::move(options));
  } else {
    // Without a tween library the text stands still for its time and goes.
    m_runtime->setTimeout(static_cast<int64_t>(RISE_SECONDS * 1000), takeOff);
  }
  changeBuffTextColor(clip);
}

}  // namespace dw
