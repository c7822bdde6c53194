/*
 * Pairs display objects with menus in one process-wide list and keeps at most one menu open.
 * openAt searches from the hit object upwards, builds a sprite of rows and listens for presses on
 * the stage; a click on a row or a press outside ends in close, which undoes both. The state is
 * shared without locks, so calls belong on one thread.
 */
#include "platform/menu/ContextMenu.h"

#include <algorithm>

#include "platform/display/Event.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"

namespace platform {

using display::DisplayObject;
using display::DisplayObjectPtr;
using display::MouseEvent;
using display::Sprite;

namespace {

// The list owns the menu but not the object; a dead object's entry stays until setFor or openAt
// next prunes.
struct Attached {
  std::weak_ptr<DisplayObject> target;
  std::shared_ptr<ContextMenu> menu;
};

std::vector<Attached>& attached() {
  static std::vector<Attached> list;
  return list;
}

struct Open {
  std::shared_ptr<Sprite> sprite;
  std::weak_ptr<display::Stage> stage;
  display::EventListenerId pressListener { 0 };
};

Open& open() {
  static Open state;
  return state;
}

void prune() {
  std::erase_if(attached(), [](const Attached& a) { return a.target.expired(); });
}

}  // namespace

void ContextMenu::addItem(std::string caption, bool separatorBefore, std::function<void()> onSelect) {
  m_items.push_back({ std::move(caption), separatorBefore, std::move(onSelect) });
}

void ContextMenu::setFor(const DisplayObjectPtr& target, std::shared_ptr<ContextMenu> menu) {
  if (!target) return;
  prune();
  auto& list = attached();
  // Dropping the old entry first keeps one per object, and makes a null menu a plain removal.
  std::erase_if(list, [&](const Attached& a) { return a.target.lock() == target; });
  if (menu) list.push_back({ target, std::move(menu) });
}

std::shared_ptr<ContextMenu> ContextMenu::of(const DisplayObject* target) {
  for (const Attached& a : attached())
    if (auto t = a.target.lock(); t && t.get() == target) return a.menu;
  return nullptr;
}

std::shared_ptr<Sprite> ContextMenu::shown() { return open().sprite; }

void ContextMenu::close() {
  Open& state = open();
  if (auto stage = state.stage.lock(); stage && state.pressListener) stage->removeEventListener(state.pressListener);
  if (state.sprite) state.sprite->removeFromParent();
  state = {};
}

bool ContextMenu::openAt(display::Stage& stage, double x, double y) {
  // Runs even if no new menu opens, and before the hit test, so the old menu's sprite cannot be
  // what is hit.
  close();
  prune();
  std::shared_ptr<ContextMenu> menu;
  // The nearest menu wins even when it is empty: nothing opens then, rather than an ancestor's
  // menu.
  for (DisplayObject* o = stage.hitTarget(x, y).get(); o && !menu; o = o->parent()) menu = of(o);
  if (!menu || menu->m_items.empty()) return false;

  auto sprite = std::make_shared<Sprite>();
  sprite->setName("contextMenu");
  auto back = std::make_shared<display::Shape>(), lines = std::make_shared<display::Shape>();
  sprite->addChild(back);
  sprite->addChild(lines);
  double top = 0;
  std::weak_ptr<ContextMenu> weakMenu = menu;
  for (size_t i = 0; i < menu->m_items.size(); ++i) {
    const Item& item = menu->m_items[i];
    // A separator before the first item is ignored. With three items and one before the second,
    // rows sit at 0, 36 and 66, and the height is 96.
    if (item.separatorBefore && i > 0) {
      lines->graphics().lineStyle(1, 0x999999);
      lines->graphics().moveTo(4, top + 3);
      lines->graphics().lineTo(ITEM_WIDTH - 4, top + 3);
      top += 6;
    }
    auto row = std::make_shared<Sprite>();
    row->setName("item_" + std::to_string(i));
    row->setButtonMode(true);
    row->graphics().beginFill(0xFFFFFF, 0.01);
    row->graphics().drawRect(0, 0, ITEM_WIDTH, ITEM_HEIGHT);
    row->graphics().endFill();
    auto text = std::make_shared<display::TextField>();
    display::TextFormat format;
    format.font = "_sans";
    format.size = 16;
    format.color = 0x111111;
    text->setDefaultTextFormat(format);
    text->setText(item.caption);
    text->setWidth(ITEM_WIDTH - 16);
    text->setHeight(ITEM_HEIGHT - 6);
    text->setX(8);
    text->setY(4);
    text->setSelectable(false);
    text->setMouseEnabled(false);
    row->addChild(text);
    row->setY(top);
    row->addEventListener(MouseEvent::CLICK, [weakMenu, i](display::Event&) {
      auto chosen = weakMenu.lock();
      // Closing before onSelect lets the action open another menu without this click closing it.
      close();
      if (chosen && i < chosen->m_items.size() && chosen->m_items[i].onSelect) chosen->m_items[i].onSelect();
    });
    sprite->addChild(row);
    top += ITEM_HEIGHT;
  }
  // Drawn last because the height is known only now; added first, it still lies beneath the rows.
  auto& g = back->graphics();
  g.lineStyle(1, 0x666666);
  g.beginFill(0xF2F2F2);
  g.drawRect(0, 0, ITEM_WIDTH, top);
  g.endFill();
  // On a stage 800 wide, a press at x 700 puts the menu at 580. The inner max keeps the upper
  // bound from going below 0, which std::clamp requires.
  sprite->setX(std::clamp(x, 0.0, std::max(0.0, stage.stageWidth() - ITEM_WIDTH)));
  sprite->setY(std::clamp(y, 0.0, std::max(0.0, stage.stageHeight() - top)));
  stage.addChild(sprite);

  Open& state = open();
  state.sprite = sprite;
  state.stage = std::dynamic_pointer_cast<display::Stage>(stage.shared_from_this());
  std::weak_ptr<Sprite> weakSprite = sprite;
  state.pressListener = stage.addEventListener(MouseEvent::MOUSE_DOWN, [weakSprite](display::Event& e) {
    auto s = weakSprite.lock();
    DisplayObject* target = e.targetObject();
    // A press inside must leave the menu up, or its row would be gone before the click.
    if (s && target && (target == s.get() || s->contains(target))) return;
    close();
  });
  return true;
}

}  // namespace platform
