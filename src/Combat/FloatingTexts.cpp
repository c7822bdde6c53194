#include "Combat/FloatingTexts.h"

#include <algorithm>
#include <array>
#include <type_traits>

#include "Combat/Effects.h"
#include "com/utils/DisplayNames.h"
#include "platform/core/LiveMarks.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/TextMeasurer.h"
#include "platform/log/Log.h"
#include "platform/tween/DisplayTween.h"
#include "platform/tween/Tweener.h"

namespace dw {

namespace {

std::shared_ptr<TextField> textOf(const DisplayObjectPtr& clip) {
  auto container = platform::display::displayCast<DisplayObjectContainer>(clip);
  return container ? container->getChild<TextField>("txt") : nullptr;
}

// A record's text field, when it holds a non-empty text.
std::optional<std::string_view> nonEmptyText(const Value& record, std::string_view key) {
  const Value& v = platform::at(record, key);
  if (!v.is_string() || v.get_ref<const std::string&>().empty()) return std::nullopt;
  return v.get_ref<const std::string&>();
}

// The name read from the record or the catalogue, in place; an id that is not a text is written out in `scratch`.
std::string_view nameOf(const Value& record, std::string_view preferredKey, std::string& scratch) {
  if (auto name = nonEmptyText(record, preferredKey)) return *name;
  const Value& field = platform::at(record, "effect");
  std::string_view id;
  if (field.is_string()) {
    id = field.get_ref<const std::string&>();
  } else {
    scratch = platform::getString(record, "effect");
    id = scratch;
  }
  if (auto name = Effects::getEffectName(id)) return *name;
  return id;
}

// The live queues by their marks (the game thread's): a risen text's callback finds its queue here, or finds it
// gone.
platform::LiveMarks<FloatingTexts>& liveQueues() {
  static platform::LiveMarks<FloatingTexts> live;
  return live;
}

constexpr uint32_t NO_SPARE = UINT32_MAX;

using platform::display::Rectangle;
using platform::display::TextMeasurer;

bool crosses(const Rectangle& a, const Rectangle& b) {
  return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

// Where a text field draws its glyphs, in its own space: its laid-out lines inside its box.
std::optional<Rectangle> glyphsOf(const TextField& txt) {
  const auto& lines = txt.layout().lines;
  if (lines.empty() || txt.text().empty()) return std::nullopt;
  const Rectangle box = txt.ownBounds(true);
  double left = 1e18, right = -1e18;
  for (const auto& line : lines) {
    if (line.width <= 0) continue;
    left = std::min(left, box.x + TextField::GUTTER + line.x);
    right = std::max(right, box.x + TextField::GUTTER + line.x + line.width);
  }
  if (right <= left) return std::nullopt;
  const double top = box.y + TextField::GUTTER + lines.front().y;
  const double bottom =
      std::min(box.bottom(), box.y + TextField::GUTTER + lines.back().y + lines.back().ascent + lines.back().descent);
  if (bottom <= top) return std::nullopt;
  return Rectangle { left, top, right - left, bottom - top };
}

// Where a clip's text draws its glyphs, in the space of the clip's parent.
std::optional<Rectangle> inkAt(const DisplayObject& clip, const platform::display::Matrix& field,
                               const std::optional<Rectangle>& glyphs) {
  if (!glyphs) return std::nullopt;
  return field.concat(clip.matrix()).transformRect(*glyphs);
}

}  // namespace

FloatingTexts::Path FloatingTexts::pathFor(const Rectangle& ink, const std::optional<Rectangle>& room,
                                           std::span<const Rectangle> obstacles, std::span<const Rectangle> rising) {
  Path path;
  if (!room) return path;
  // Sideways only as far as the room asks: a text wider than the room keeps its middle.
  if (ink.width <= room->width) path.nudge = std::clamp(ink.x, room->x, room->right() - ink.width) - ink.x;
  // Every place tried stands in the same column (its edges worked out as each place's own are): one that leaves the
  // room sideways leaves it at every place, and only what stands across it can block a place or cap its rise. The
  // rest is left out once instead of at each of the places (most of what the screen keeps clear of stands beside the
  // text).
  const double left = ink.x + path.nudge;
  const double right = left + ink.width;
  if (left < room->x - 0.5 || right > room->right() + 0.5) return path;
  const auto inColumn = [&](const Rectangle& r) { return left < r.right() && r.x < right; };
  // Kept by the thread: a text's place is worked out at every text. A column that holds more than this, which the
  // screen never shows, is read whole.
  constexpr size_t COLUMN_ROOM = 96;
  thread_local std::array<Rectangle, COLUMN_ROOM> columnObstacles, columnRising;
  const auto keepColumn = [&](std::span<const Rectangle> all, std::array<Rectangle, COLUMN_ROOM>& kept) {
    size_t n = 0;
    for (const Rectangle& r : all)
      if (inColumn(r)) {
        if (n == kept.size()) return all;
        kept[n++] = r;
      }
    return std::span<const Rectangle>(kept.data(), n);
  };
  obstacles = keepColumn(obstacles, columnObstacles);
  rising = keepColumn(rising, columnRising);
  std::optional<Path> widest;
  const int steps = static_cast<int>(MOST_MOVED_PX / MOVE_STEP_PX);
  // The places are tried a step up, a step down, two up, two down and so on; each way keeps the step it goes on from
  // (the place itself is tried once, as the first step up). Going up a place's top and bottom only rise, and going
  // down they only sink: what stands across one place stands across each further one the same way up to the first
  // clear of it, and a place past the room's top going down comes into it further on (as one past its bottom going
  // up). That first step is looked for among the steps, and the way goes on from there, instead of trying each place
  // on the way (a text's way out from under a plate or into the room is tens of steps long). A way ends at the room's
  // edge: a place up that stands above the room's top leaves every place further up above it too, and so going down.
  enum Way { UP, DOWN };
  int from[2] = { 0, 1 };
  bool ended[2] = { false, false };
  const auto placeAt = [&](Way way, int k) {
    return Rectangle { left, ink.y + (way == UP ? -1.0 : 1.0) * k * MOVE_STEP_PX, ink.width, ink.height };
  };
  // The first step past k at which `out` no longer holds of the way's place: it holds at k, and then at each step
  // further the same way up to the first at which it does not.
  const auto firstPast = [&](Way way, int k, const auto& out) {
    int holds = k, past = steps + 1;
    while (past - holds > 1) {
      const int mid = holds + (past - holds) / 2;
      (out(placeAt(way, mid)) ? holds : past) = mid;
    }
    return past;
  };
  for (int k = 0; k <= steps; ++k) {
    if (ended[UP] && ended[DOWN]) break;
    const int nextUp = ended[UP] ? steps + 1 : from[UP], nextDown = ended[DOWN] ? steps + 1 : from[DOWN];
    k = std::max(k, std::min(nextUp, nextDown));
    if (k > steps) break;
    for (const Way way : { UP, DOWN }) {
      if (ended[way] || k < from[way]) continue;
      const double shift = (way == UP ? -1.0 : 1.0) * k * MOVE_STEP_PX;
      const Rectangle start = placeAt(way, k);
      // A place past the room's top going down (or its bottom going up) comes into the room further on.
      if (const auto aboveTop = [&](const Rectangle& p) { return p.y < room->y; }; aboveTop(start)) {
        if (way == UP)
          ended[UP] = true;
        else
          from[DOWN] = firstPast(DOWN, k, aboveTop);
        continue;
      }
      if (const auto belowBottom = [&](const Rectangle& p) { return p.bottom() > room->bottom(); };
          belowBottom(start)) {
        if (way == DOWN)
          ended[DOWN] = true;
        else
          from[UP] = firstPast(UP, k, belowBottom);
        continue;
      }
      auto blocks = [&](const Rectangle& r) { return crosses(start, r); };
      const Rectangle* blocker = nullptr;
      if (const auto o = std::find_if(obstacles.begin(), obstacles.end(), blocks); o != obstacles.end())
        blocker = &*o;
      else if (const auto r = std::find_if(rising.begin(), rising.end(), blocks); r != rising.end())
        blocker = &*r;
      if (blocker) {
        from[way] = firstPast(way, k, [&](const Rectangle& p) { return crosses(p, *blocker); });
        continue;
      }
      // Free up its column to the lowest obstacle above it, or the room's top.
      double ceiling = room->y;
      for (const Rectangle& o : obstacles)
        if (inColumn(o) && o.bottom() <= start.y) ceiling = std::max(ceiling, o.bottom());
      const double rise = std::min(RISE_PX, start.y - ceiling);
      if (rise >= LEAST_RISE_PX) return { shift, path.nudge, rise };
      if (!widest || rise > widest->rise) widest = Path { shift, path.nudge, rise };
    }
  }
  if (widest) return *widest;
  return path;
}

const FloatingTexts::KeptInk& FloatingTexts::keptInk(const DisplayObject& clip, const TextField* txt) {
  const uint64_t look = clip.lookVersion();
  const TextMeasurer* measurer = &platform::display::textMeasurerOf(clip);
  const auto same = [&](const KeptInk& k) { return k.clip == &clip; };
  auto kept = std::find_if(m_inks.begin(), m_inks.end(), same);
  if (kept != m_inks.end() && kept->look == look && kept->measurer == measurer) return *kept;
  if (kept == m_inks.end()) {
    if (m_inks.size() < KEPT_INKS) {
      kept = m_inks.emplace(m_inks.end());
    } else {
      kept = m_inks.begin() + static_cast<std::ptrdiff_t>(m_oldestInk);
      m_oldestInk = (m_oldestInk + 1) % KEPT_INKS;
    }
  }
  std::shared_ptr<TextField> found;
  if (!txt)
    if (const auto* container = platform::display::displayCast<DisplayObjectContainer>(&clip))
      txt = (found = container->getChild<TextField>("txt")).get();
  kept->clip = &clip;
  kept->look = look;
  kept->measurer = measurer;
  kept->field = txt ? txt->matrix() : platform::display::Matrix {};
  kept->glyphs = txt ? glyphsOf(*txt) : std::nullopt;
  return *kept;
}

FloatingTexts* FloatingTexts::liveQueue(uint32_t mark) { return liveQueues().find(mark); }

void FloatingTexts::markAnew() {
  liveQueues().remove(m_mark);
  m_mark = liveQueues().add(this);
}

void FloatingTexts::TakeOff::operator()() const {
  DisplayObjectPtr c = clip->weak_from_this().lock();
  if (!c) return;
  c->removeFromParent();
  if (FloatingTexts* queue = liveQueue(queueMark)) queue->keepSpare(spareIndex, c);
}

std::shared_ptr<FloatingTexts> FloatingTexts::create(std::weak_ptr<FloatingTextHost> host, platform::Runtime* runtime,
                                                     platform::Tweener* tweener) {
  return std::shared_ptr<FloatingTexts>(new FloatingTexts(std::move(host), runtime, tweener));
}

FloatingTexts::FloatingTexts(std::weak_ptr<FloatingTextHost> host, platform::Runtime* runtime,
                             platform::Tweener* tweener)
    : m_host(std::move(host)), m_runtime(runtime ? runtime : platform::Runtime::current()), m_tweener(tweener) {
  markAnew();
  m_queue.reserve(KEPT_PLACES);
  m_chars.reserve(KEPT_CHARS);
  m_obstacles.reserve(KEPT_OBSTACLES);
  m_rising.reserve(KEPT_OBSTACLES);
  m_inks.reserve(KEPT_INKS);
  // The names that colour the texts are worked out once in a run: at the first battle's set-up, not at its first text.
  Effects::getAllBuffsEffectNames();
  Effects::getAllDebuffsEffectNames();
}

FloatingTexts::~FloatingTexts() {
  destroy();
  liveQueues().remove(m_mark);
}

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
  m_first = m_queued = 0;  // the places keep their room
  m_chars.clear();
  m_spare.clear();
  markAnew();  // texts still rising keep no clip for the spares that went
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
  return clip;
}

void FloatingTexts::keepSpare(std::string_view className, const DisplayObjectPtr& clip) {
  Spare* spare = spareOf(className);
  if (spare) keepSpare(static_cast<size_t>(spare - m_spare.data()), clip);
}

void FloatingTexts::keepSpare(size_t spareIndex, const DisplayObjectPtr& clip) {
  if (spareIndex >= m_spare.size()) return;
  Spare& spare = m_spare[spareIndex];
  if (clip->parent() || spare.clips.size() >= SPARE_CLIPS) return;
  spare.clips.push_back(clip);
}

DisplayObjectPtr FloatingTexts::clipOf(FloatingTextHost& host, std::string_view className) {
  if (DisplayObjectPtr clip = takeSpare(className)) return clip;
  DisplayObjectPtr clip = host.makeTextClip(className);
  if (!clip) {
    platform::Log::warning("battle texts: no clip class \"" + std::string(className) + "\"");
    return nullptr;
  }
  // A clip is kept for the texts of the whole battle: its field takes the room of a long one now.
  auto txt = textOf(clip);
  if (txt) txt->reserveText(TEXT_ROOM);
  if (!spareOf(className)) {
    m_spare.push_back({ std::string(className), txt ? txt->textColor() : 0, {} });
    m_spare.back().clips.reserve(SPARE_CLIPS);
    // The class's first text: its spares are made with it, as many as may rise at once, so that the turns after
    // take a kept clip for each text however long the texts rise.
    for (size_t i = 1; i < SPARE_CLIPS; ++i)
      if (DisplayObjectPtr spare = host.makeTextClip(className)) {
        if (auto spareTxt = textOf(spare)) spareTxt->reserveText(TEXT_ROOM);
        m_spare.back().clips.push_back(std::move(spare));
      }
  }
  return clip;
}

bool FloatingTexts::queueText(const DisplayObject& holder, std::string_view className, std::string_view text,
                              std::optional<uint32_t> color) {
  auto host = m_host.lock();
  if (!host) return false;
  // The first text of a class makes a clip at once, to learn that the class has one and the colour of its text;
  // that clip waits among the kept ones.
  if (!spareOf(className)) {
    DisplayObjectPtr clip = clipOf(*host, className);
    if (!clip) return false;
    keepSpare(className, clip);
  }
  if (m_first == m_queued) {
    m_first = m_queued = 0;
    m_chars.clear();
  }
  if (m_queued == m_queue.size()) {
    // At the end of the places: once the texts gone fill half of them, the waiting ones move to the front (their
    // room trading places with the room of those gone); else one more place. Each text moves once on average.
    if (m_first >= m_queue.size() / 2 && m_first > 0) {
      std::swap_ranges(m_queue.begin() + static_cast<std::ptrdiff_t>(m_first), m_queue.end(), m_queue.begin());
      m_queued -= m_first;
      m_first = 0;
    } else {
      m_queue.emplace_back();
    }
  }
  const std::string_view stored = storeText(text);
  Item& item = m_queue[m_queued++];
  item.text = stored;
  item.className.assign(className);
  item.x = holder.x() + OFFSET_X;
  item.y = holder.y() + OFFSET_Y;
  item.color = color;
  return true;
}

std::string_view FloatingTexts::storeText(std::string_view text) {
  const char* old = m_chars.data();
  if (text.data() >= old && text.data() < old + m_chars.capacity()) {
    // A waiting text queued again: copied out first, since its place may move.
    const std::string copy(text);
    return storeText(copy);
  }
  if (m_chars.size() + text.size() > m_chars.capacity()) {
    const size_t from = m_first < m_queued ? static_cast<size_t>(m_queue[m_first].text.data() - old) : m_chars.size();
    const size_t live = m_chars.size() - from;
    std::string grown;  // holds the old room until the items have followed their texts
    if (from > 0 && live + text.size() <= m_chars.capacity()) {
      m_chars.erase(0, from);
    } else {
      grown.reserve(std::max(2 * m_chars.capacity(), live + text.size()));
      grown.append(m_chars, from, live);
      m_chars.swap(grown);
    }
    for (size_t i = m_first; i < m_queued; ++i) {
      Item& waiting = m_queue[i];
      const size_t at = static_cast<size_t>(waiting.text.data() - old) - from;
      waiting.text = std::string_view(m_chars.data() + at, waiting.text.size());
    }
  }
  const size_t at = m_chars.size();
  m_chars.append(text);
  return std::string_view(m_chars.data() + at, text.size());
}

void FloatingTexts::showMcAndPlay(const DisplayObjectPtr& holder, std::string_view text) {
  showMcAndPlay(holder, text, std::nullopt);
}

void FloatingTexts::showMcAndPlay(const DisplayObjectPtr& holder, std::string_view text,
                                  std::optional<uint32_t> color) {
  if (!holder) return;
  const std::string_view className = Effects::getMcModel(text);
  if (className == Effects::HEALING_CLIP)
    queueText(*holder, className, Effects::getNumberFromText(text), color);
  else
    queueText(*holder, className, text, color);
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
  std::string scratch;
  queueOver(team, slot, nameOf(record, "display_name", scratch));
}

void FloatingTexts::showEffectResisted(std::string_view team, int slot, std::string_view text) {
  queueOver(team, slot, text);
}

void FloatingTexts::displayEffect(std::string_view team, int slot, const Value& record) {
  auto host = m_host.lock();
  if (!host) return;
  DisplayObjectPtr holder = host->getObjectHolder(team, slot);
  if (!holder) return;
  std::string scratch;
  const std::string_view name = nameOf(record, "effect_name", scratch);
  const std::string_view className = Effects::getMcModel(name);
  std::optional<uint32_t> color;
  const std::string type = platform::getString(record, "type");
  if (type == "Buff") color = Effects::BUFF_TEXT_COLOR;
  if (type == "Debuff") color = Effects::DEBUFF_TEXT_COLOR;
  queueText(*holder, className, name, color);
}

void FloatingTexts::changeBuffTextColor(const DisplayObjectPtr& clip) {
  auto txt = textOf(clip);
  if (!txt) return;
  if (auto color = Effects::textColorFor(txt->text())) txt->setTextColor(*color);
}

void FloatingTexts::buffOverlay() {
  if (m_first == m_queued) return;
  auto host = m_host.lock();
  DisplayObjectContainer* layer = host ? host->textLayer() : nullptr;
  // The text taken out trades places with the one that appeared before it, so both keep their room.
  Item& item = m_appearing;
  std::swap(item, m_queue[m_first]);
  const double raise = STACK_PX * static_cast<double>(m_queued - m_first);
  if (++m_first == m_queued) m_first = m_queued = 0;
  if (!layer) return;
  DisplayObjectPtr clip = takeSpare(item.className);
  const bool kept = clip != nullptr;
  if (!kept) clip = clipOf(*host, item.className);
  if (!clip) return;
  double y = item.y - raise;
  if (const auto last = m_lastShown.lock();
      last && last->parent() && last->x() == item.x && y > last->y() - LINE_PX && y < last->y() + LINE_PX)
    y = last->y() + LINE_PX;
  clip->setPosition(item.x, y);
  m_lastShown = clip;
  if (auto* movie = platform::display::displayCast<MovieClip>(clip.get())) movie->gotoAndStop(1);
  if (const std::shared_ptr<TextField> txt = textOf(clip)) {
    txt->setText(item.text);
    // Its colour, set once: a kept clip's is a new one's, the record's type colour comes over it, and the colour
    // that belongs to its words over both.
    std::optional<uint32_t> color;
    if (const Spare* spare = kept ? spareOf(item.className) : nullptr) color = spare->color;
    if (item.color) color = item.color;
    if (auto own = Effects::textColorFor(txt->text())) color = own;
    if (color) txt->setTextColor(*color);
  }
  layer->addChild(clip);
  clip->setVisible(host->showsInterface());
  // Clear of what the screen keeps readable, and of the texts still rising.
  double rise = RISE_PX;
  if (const auto txt = textOf(clip); txt && clip->visible())
    if (const auto room = host->textRoom(); room)
      if (const KeptInk& own = keptInk(*clip, txt.get()); const auto ink = inkAt(*clip, own.field, own.glyphs)) {
        host->textObstacles(m_obstacles);
        m_rising.clear();
        for (const auto& other : layer->children())
          if (other && other != clip && other->visible())
            if (const KeptInk& kept = keptInk(*other, nullptr);
                const auto otherInk = inkAt(*other, kept.field, kept.glyphs))
              m_rising.push_back(*otherInk);
        const Path path = pathFor(*ink, room, m_obstacles, m_rising);
        clip->setPosition(clip->x() + path.nudge, clip->y() + path.shift);
        rise = path.rise;
      }
  const double seconds = rise * RISE_SECONDS / RISE_PX;
  const Spare* spare = spareOf(item.className);
  const TakeOff takeOff { m_mark, spare ? static_cast<uint32_t>(spare - m_spare.data()) : NO_SPARE, clip.get() };
  static_assert(std::is_trivially_copyable_v<TakeOff> && sizeof(TakeOff) <= 2 * sizeof(void*),
                "held inside a std::function without a heap block");
  if (platform::Tweener* tweener = m_tweener ? m_tweener : platform::Tweener::shared()) {
    // The tween completes only while its owner, the clip, stands: the callback may hold the clip's address.
    platform::TweenOptions options;
    options.ease = platform::ease::linear;
    options.onComplete = takeOff;
    platform::tweenTo(*tweener, clip, seconds, { { "y", clip->y() - rise } }, std::move(options));
  } else {
    // Without a tween library the text stands still for its time and goes; the timer holds the clip weakly.
    std::weak_ptr<DisplayObject> weakClip = clip;
    m_runtime->setTimeout(static_cast<int64_t>(seconds * 1000), [weakClip, takeOff] {
      if (auto c = weakClip.lock()) takeOff();
    });
  }
}

}  // namespace dw
