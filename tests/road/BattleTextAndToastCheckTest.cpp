// The picture checks of what stands in a player's way: a battle's rising text over a name plate, the status panel, a
// chat box or a button, or past the stage's edges (RisingTexts.h); a toast over a button the player can click, or a
// toast without words (ToastCheck.h). Each is planted on a small screen of its own.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "shell/Messages.h"
#include "support/ListReads.h"
#include "support/RisingTexts.h"
#include "support/ToastCheck.h"

namespace dw::test {
// Named: the test programs build their files together, and the other checks' tests have helpers of these names.
namespace in_the_way {

using namespace platform::display;

std::shared_ptr<Shape> drawing(double x, double y, double w, double h) {
  auto shape = std::make_shared<Shape>();
  shape->graphics().beginFill(0x405060, 1);
  shape->graphics().drawRect(0, 0, w, h);
  shape->graphics().endFill();
  shape->setPosition(x, y);
  return shape;
}

std::shared_ptr<Sprite> part(const std::string& name, double x = 0, double y = 0) {
  auto sprite = std::make_shared<Sprite>();
  sprite->setName(name);
  sprite->setPosition(x, y);
  return sprite;
}

std::shared_ptr<TextField> text(const std::string& name, const std::string& words, double w, double h) {
  auto field = std::make_shared<TextField>();
  field->setName(name);
  field->setWidth(w);
  field->setHeight(h);
  field->setText(words);
  return field;
}

std::shared_ptr<Sprite> button(const std::string& name, double x, double y, double w, double h) {
  auto b = part(name, x, y);
  b->addChild(drawing(0, 0, w, h));
  return b;
}

// A battle screen in small: the status panel at the top left, the top buttons, a raid's chat box in the middle, a
// unit whose name plate stands at (300, 400), and one text rising over it from (560, 500).
struct Battle {
  std::shared_ptr<Stage> stage = Stage::create(nullptr);
  std::shared_ptr<Sprite> art = part("art"), layer = part("floatingTexts"), rising = part("?", 560, 500);
  std::shared_ptr<TextField> words = text("txt", "Critical -835 HP", 300, 40);
  Battle() {
    stage->addChild(art);
    auto status = part("char_hpcp", 30, 30);
    status->addChild(drawing(0, 0, 470, 110));
    status->addChild(text("txt_hp", "1740 / 1740", 100, 20));
    art->addChild(status);
    art->addChild(button("btnOption", 1620, 40, 140, 50));
    auto chat = part("coopChatBox", 670, 110);
    chat->addChild(drawing(0, 0, 480, 290));
    art->addChild(chat);
    auto holder = part("charMc_1", 400, 700);
    holder->addChild(text("nameTxt", "Lv.42 Kaito", 200, 30));
    holder->getChildAt(0)->setPosition(-100, -300);
    art->addChild(holder);
    art->addChild(layer);
    rising->addChild(words);
    layer->addChild(rising);
  }
};

TEST(RisingTextCheck, ATextOverWhatThePlayerReadsOrClicksOrPastTheStageFails) {
  struct Case {
    const char* what;
    std::function<void(Battle&)> change;
    std::vector<std::string> faults;  // what each fault names, in order
  };
  const Case cases[] = {
    { "clear of everything", [](Battle&) {}, {} },
    { "over the name plate of a unit", [](Battle& b) { b.rising->setPosition(250, 390); }, { "the name plate" } },
    { "over the status panel", [](Battle& b) { b.rising->setPosition(200, 80); }, { "the status panel" } },
    { "under the raid's chat box", [](Battle& b) { b.rising->setPosition(800, 300); }, { "the chat box" } },
    { "over a top button", [](Battle& b) { b.rising->setPosition(1600, 50); }, { "the button" } },
    { "cut at the stage's top edge", [](Battle& b) { b.rising->setPosition(1200, -20); }, { "past the stage" } },
    { "cut at the stage's right edge", [](Battle& b) { b.rising->setPosition(1870, 500); }, { "past the stage" } },
    { "hidden with the interface",
      [](Battle& b) {
        b.rising->setPosition(250, 390);
        b.layer->setVisible(false);
      },
      {} },
    { "a plate without a name is no plate",
      [](Battle& b) {
        b.rising->setPosition(250, 390);
        std::dynamic_pointer_cast<DisplayObjectContainer>(b.art->getChildByName("charMc_1"))
            ->getChild<TextField>("nameTxt")
            ->setText("");
      },
      {} },
  };
  for (const Case& c : cases) {
    Battle screen;
    c.change(screen);
    const auto faults = risingTextFaults(*screen.stage, "battle.png");
    ASSERT_EQ(faults.size(), c.faults.size()) << c.what << (faults.empty() ? "" : ": " + FIRST_OF(faults));
    for (size_t i = 0; i < faults.size(); ++i) {
      EXPECT_NE(faults[i].find(c.faults[i]), std::string::npos) << c.what << ": " << faults[i];
      EXPECT_NE(faults[i].find("\"Critical -835 HP\""), std::string::npos) << faults[i];
    }
  }
}

// A popup's Confirm button at the bottom of the screen and a toast in the shell's screen host, standing where the
// shell puts it (at scale 2); the toast's backing is its own drawing, whatever the art library draws.
struct Screen {
  std::shared_ptr<Stage> stage = Stage::create(nullptr);
  std::shared_ptr<Sprite> host = part("loader"), popup = part("popup");
  std::shared_ptr<Sprite> confirm = button("btn_confirm", 840, 920, 240, 60);
  std::shared_ptr<Messages> toast = std::make_shared<Messages>("Purchase complete.");
  explicit Screen(bool words = true) {
    stage->addChild(host);
    popup->addChild(drawing(560, 300, 800, 700));
    popup->addChild(confirm);
    host->addChild(popup);
    toast->addChild(drawing(20, 452, 920, 34));
    if (words) toast->showMessageNow();
    toast->setScale(2);
    host->addChild(toast);
  }
};

TEST(ToastCheck, AToastOverAButtonThePlayerCanClickOrWithoutWordsFails) {
  struct Case {
    const char* what;
    std::function<void(Screen&)> change;
    std::vector<std::string> faults;
  };
  const Case cases[] = {
    { "over the popup's Confirm", [](Screen&) {}, { "lies over the button loader.popup.btn_confirm" } },
    { "above the popup's Confirm", [](Screen& s) { s.toast->setY(-400); }, {} },
    { "over a button the popup's cover keeps out of reach",
      [](Screen& s) {
        auto cover = part("cover");
        cover->addChild(drawing(0, 0, 1920, 1080));
        s.host->addChildAt(cover, 1);
      },
      {} },
    { "over a sprite in button mode",
      [](Screen& s) {
        s.confirm->setName("accept");
        s.confirm->setButtonMode(true);
      },
      { "lies over the button loader.popup.accept" } },
    { "gone from sight", [](Screen& s) { s.toast->setVisible(false); }, {} },
  };
  for (const Case& c : cases) {
    Screen screen;
    c.change(screen);
    const auto faults = toastFaults(*screen.stage, "market-bought.png");
    ASSERT_EQ(faults.size(), c.faults.size()) << c.what << (faults.empty() ? "" : ": " + FIRST_OF(faults));
    for (size_t i = 0; i < faults.size(); ++i)
      EXPECT_NE(faults[i].find(c.faults[i]), std::string::npos) << c.what << ": " << faults[i];
  }
  Screen bare(false);
  bare.toast->setY(-400);
  const auto faults = toastFaults(*bare.stage, "grade-s-bought.png");
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("shows no words"), std::string::npos) << faults[0];
}

}  // namespace in_the_way
}  // namespace dw::test
