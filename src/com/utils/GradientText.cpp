/*
 * Animates colours across a text field by sliding a tiled gradient band behind a mask made from a
 * copy of the text. apply builds the mask and band from a Style, puts them above the field,
 * records the sweep and starts step, which starts itself again each time its tween completes. The
 * shared list owns the sweeps, while tween callbacks hold them weakly, so taking a sweep off the
 * list and destroying it ends its motion. Removal is by the field's address, from the field's own
 * stage event or from a caller.
 */
#include "com/utils/GradientText.h"

#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/HtmlText.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "platform/tween/Tweener.h"
#include "platform/value/Value.h"

namespace dw {

GradientText::Style GradientText::styleFor(std::optional<std::string_view> key) {
  Style style;
  platform::Value colors;
  if (key) {
    const platform::Value& entry = platform::at(Character::rgb_data, *key);
    // Speed and direction are read before the colours are checked, so a record with too few valid
    // colours keeps its motion and gets the default palette. Any speed but "slow" or "fast" keeps
    // the default seconds, and any direction but "right" means left.
    if (platform::has(entry, "colors")) {
      const platform::Value& speed = platform::at(entry, "speed");
      if (speed == "slow")
        style.seconds = 6;
      else if (speed == "fast")
        style.seconds = 1.5;
      style.right = platform::at(entry, "direction") == "right";
      colors = platform::at(entry, "colors");
    }
  }
  if (colors.is_array() && colors.size() > 1) {
    // Colours that are not "#" and six hexadecimal digits are passed over.
    for (const auto& text : colors) {
      if (auto c = text.is_string() ? HtmlText::parseColor(text.get_ref<const std::string&>()) : std::nullopt)
        style.colors.push_back(*c);
    }
    // The band closes on itself so that the loop shows no seam.
    if (style.colors.size() > 1 && style.colors.front() != style.colors.back())
      style.colors.push_back(style.colors.front());
  }
  // The default palette already ends on its first colour, so it needs no closing stop. It also
  // guarantees at least two stops, which keeps the division by n - 1 below from dividing by zero.
  if (style.colors.size() < 2) style.colors.assign(std::begin(DEFAULT_PALETTE), std::end(DEFAULT_PALETTE));
  const size_t n = style.colors.size();
  // Spreads the stops evenly over 0 to 255: two different colours, closed to three stops, get 0,
  // 128 and 255, the middle one being 127.5 rounded up.
  for (size_t i = 0; i < n; ++i)
    style.ratios.push_back(static_cast<int>(platform::roundHalfUp(i * 255.0 / static_cast<double>(n - 1))));
  return style;
}

}  // namespace dw

// --- sweeps -----------------------------------------------------------------------------------------------------------

namespace dw {

namespace {

using platform::display::EventListenerId;
using platform::display::Shape;

struct Sweep {
  // Serves as a key for comparison and is not dereferenced, so it may outlive the field; access to
  // the field goes through fieldRef.
  const TextField* field { nullptr };
  std::weak_ptr<TextField> fieldRef;
  std::shared_ptr<TextField> mask;
  std::shared_ptr<Shape> band;
  double bandWidth { 0 };
  double seconds { GradientText::DEFAULT_SECONDS };
  bool right { false };
  EventListenerId removedListener { 0 };
  platform::TweenId tween { 0 };
};

// Newest last.
std::vector<std::shared_ptr<Sweep>>& sweeps() {
  static std::vector<std::shared_ptr<Sweep>> list;
  return list;
}

void step(const std::shared_ptr<Sweep>& sweep) {
  platform::Tweener* tweener = platform::Tweener::shared();
  if (!tweener) return;  // no tween library running: the band stays where it is
  const double from = sweep->right ? -GradientText::TILE_WIDTH : 0;
  const double to = sweep->right ? 0 : -GradientText::TILE_WIDTH;
  Shape* band = sweep->band.get();
  // Each step starts again from the same end. The jump back is exactly one tile, and the tiles are
  // alike, so the picture does not change.
  band->setX(from);
  std::weak_ptr<Sweep> weak = sweep;
  platform::TweenOptions options;
  options.ease = platform::ease::linear;
  options.target = band;
  options.owner = std::weak_ptr<const void>(sweep->band);
  options.onComplete = [weak] {
    if (auto s = weak.lock()) step(s);
  };
  sweep->tween = tweener->to(
      sweep->seconds,
      { platform::TweenProperty { "x", [band] { return band->x(); }, [band](double v) { band->setX(v); }, to, from } },
      std::move(options));
}

void destroy(Sweep& sweep) {
  if (auto field = sweep.fieldRef.lock()) field->removeEventListener(sweep.removedListener);
  // The tween's getter and setter hold the band as a bare pointer, so the tween is killed before
  // the band is released.
  if (platform::Tweener* tweener = platform::Tweener::shared()) tweener->kill(sweep.tween);
  if (sweep.band) {
    sweep.band->setMask(nullptr);
    sweep.band->removeFromParent();
  }
  if (sweep.mask) sweep.mask->removeFromParent();
  sweep.band.reset();
  sweep.mask.reset();
}

}  // namespace

void GradientText::apply(const std::shared_ptr<TextField>& field, std::optional<std::string_view> colourKey) {
  if (!field) return;
  DisplayObjectContainer* parent = field->parent();
  if (!parent) return;
  // Sweeps whose field is gone take their band and mask with them.
  std::erase_if(sweeps(), [](const std::shared_ptr<Sweep>& s) {
    if (!s->fieldRef.expired()) return false;
    destroy(*s);
    return true;
  });
  // Measured in the parent's coordinates, because the band is drawn in them and becomes a child of
  // that same parent.
  const auto box = field->getBounds(parent);

  auto sweep = std::make_shared<Sweep>();
  sweep->field = field.get();
  sweep->fieldRef = field;
  sweep->bandWidth = box.width;

  // The letters of a copy of the field's text are the window through which the colours show.
  auto mask = std::make_shared<TextField>();
  mask->setPosition(field->x(), field->y());
  mask->setWidth(field->width());
  mask->setHeight(field->height());
  const auto format = field->getTextFormat();
  mask->setDefaultTextFormat(format);
  mask->setText(field->text());
  mask->setTextFormat(format);
  mask->setSelectable(false);
  mask->setMouseEnabled(false);
  mask->setCacheAsBitmap(true);
  sweep->mask = mask;

  const Style style = styleFor(colourKey);
  sweep->seconds = style.seconds;
  sweep->right = style.right;

  // Tiles of the whole colour cycle, covering the box plus one tile so that the slide never shows an edge.
  auto band = std::make_shared<Shape>();
  platform::display::GradientStyle gradient;
  gradient.type = platform::display::GradientStyle::Type::Linear;
  gradient.colors = style.colors;
  gradient.alphas.assign(style.colors.size(), 1.0);
  gradient.ratios.assign(style.ratios.begin(), style.ratios.end());
  // For a box 200 wide at 0, tiles start at 0, 120 and 240 and reach 360. Slid left by a full 120,
  // they still cover up to 240.
  for (double x = box.x; x < box.x + sweep->bandWidth + TILE_WIDTH; x += TILE_WIDTH) {
    gradient.matrix = platform::display::GradientStyle::box(TILE_WIDTH, box.height, 0, x, box.y);
    band->graphics().beginGradientFill(gradient);
    band->graphics().drawRect(x, box.y, TILE_WIDTH, box.height);
    band->graphics().endFill();
  }
  band->setCacheAsBitmap(true);
  sweep->band = band;

  const int index = parent->getChildIndex(field.get());
  parent->addChildAt(mask, index + 1);
  parent->addChildAt(band, index + 2);
  band->setMask(mask);

  // The listener keeps just the address: a shared pointer held by the field's own listener would
  // keep the field alive.
  const TextField* key = field.get();
  sweep->removedListener =
      field->addEventListener(Event::REMOVED_FROM_STAGE, [key](Event&) { GradientText::remove(key); });

  sweeps().push_back(sweep);
  step(sweep);
}

void GradientText::remove(const TextField* field) {
  auto& list = sweeps();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if ((*it)->field != field) continue;
    // This copy keeps the sweep alive after its entry is erased. The entry goes first, so a
    // removal set off during the teardown does not find the same sweep again.
    std::shared_ptr<Sweep> sweep = *it;
    // A reverse iterator's base lies one element further on, so the base of the next one is the
    // element found.
    list.erase(std::next(it).base());
    destroy(*sweep);
    return;
  }
}

void GradientText::removeAll() {
  // The list is emptied before the teardown, so calls to remove made meanwhile find nothing and
  // cannot disturb the loop.
  auto list = std::move(sweeps());
  sweeps().clear();
  for (auto it = list.rbegin(); it != list.rend(); ++it) destroy(**it);
}

// A sweep whose field has expired may still be counted until the next apply clears it out.
size_t GradientText::count() { return sweeps().size(); }

}  // namespace dw
