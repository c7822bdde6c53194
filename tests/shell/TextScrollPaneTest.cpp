// The scrolling text pane: links taken out of the text as a table of cases, the lines built from them, the pane's
// defaults, link clicks in the browser (only web addresses open), dragging and the clean-up.
#include <gtest/gtest.h>

#include "platform/browser/Browser.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Runtime.h"
#include "shell/TextScrollPane.h"
#include "support/ListReads.h"
#include "support/StageClick.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::MouseEvent;

// Splitting returns the text without its links, and the links in order. The body loses blanks at
// its ends but keeps those inside, so "1 L 2 L 3" leaves two blanks between the digits. A bold or
// italic wrapper goes out together with its link.
TEST(TextScrollPane, LinksAreTakenOutOfTheText) {
  struct Case {
    const char* what;
    std::string html;
    std::string body;
    // Fields a row leaves out take the defaults of Link, so a row spells out just what its case is
    // about.
    std::vector<TextScrollPane::Link> links;
  } cases[] = {
    { "a bold link before the rules", "<b><a href='shop'>Visit</a></b> Rules", "Rules", { { "shop", "Visit", true } } },
    { "an upper-case bold tag is cut out but not bold", "<B><a href=\"x\">Go</a></B>", "", { { "x", "Go", false } } },
    { "event: is cut off", "<a href=\"event:news\">News</a> after", "after", { { "news", "News" } } },
    { "no href, inner tags dropped",
      "<i> <a class=\"k\"><font color='#fff'>Plain</font></a> </i>tail",
      "tail",
      { { "", "Plain", false, true } } },
    { "style colours",
      "<a href='a' style='color: Orange;'>A</a><a href='b' style=\"color:#00ff00\">B</a>"
      "<a href='c' style='color:teal'>C</a>",
      "",
      { { "a", "A", false, false, 0xFF9900 },
        { "b", "B", false, false, 0x00FF00 },
        { "c", "C", false, false, 0x3399FF } } },
    { "an anchor without a blank, and one left open, stay text",
      "<a>no</a> and <a href='x'>open",
      "<a>no</a> and <a href='x'>open",
      {} },
    { "links in text order, the same link twice",
      "1 <a href='x'>L</a> 2 <a href='x'>L</a> 3",
      "1  2  3",
      { { "x", "L" }, { "x", "L" } } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto split = TextScrollPane::splitLinks(c.html);
    EXPECT_EQ(split.body, c.body);
    // Stops here when the counts differ, since the loop below indexes both lists by the expected
    // count.
    ASSERT_EQ(split.links.size(), c.links.size());
    for (size_t i = 0; i < c.links.size(); ++i) {
      EXPECT_EQ(split.links[i].address, c.links[i].address) << i;
      EXPECT_EQ(split.links[i].text, c.links[i].text) << i;
      EXPECT_EQ(split.links[i].bold, c.links[i].bold) << i;
      EXPECT_EQ(split.links[i].italic, c.links[i].italic) << i;
      EXPECT_EQ(split.links[i].color, c.links[i].color) << i;
    }
  }
}

TEST(TextScrollPane, ColoursAndAddresses) {
  // Names match in either case, and both "#" and "0x" introduce hex digits. A "#" without valid
  // digits gives black, while an unknown name or an empty value gives the link blue 0x3399FF.
  struct Case {
    const char* value;
    uint32_t color;
  } colours[] = { { "RED", 0xFF3333 }, { "pink", 0xFF66CC }, { "#00FF00", 0x00FF00 }, { "0x123abc", 0x123ABC },
                  { "#zz", 0x000000 }, { "teal", 0x3399FF }, { "", 0x3399FF } };
  for (const Case& c : colours) EXPECT_EQ(TextScrollPane::colorOf(c.value), c.color) << c.value;
  EXPECT_EQ(TextScrollPane::openAddress("shop"), "https://shop");
  EXPECT_EQ(TextScrollPane::openAddress("http://a.test/x"), "http://a.test/x");
  EXPECT_EQ(TextScrollPane::openAddress("javascript:alert(1)"), "https://javascript:alert(1)");
}

// Gives each test a runtime on a virtual clock, a stage and a browser that records addresses where
// a real one would open them, so a link click can be checked by reading opened().
class TextScrollPaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime.makeCurrent();
    platform::Browser::setCurrent(browser);
  }
  // The current browser is shared by the whole program, so it is cleared to keep later tests from
  // recording into this one's.
  void TearDown() override { platform::Browser::setCurrent(nullptr); }
  static void click(const platform::display::DisplayObjectPtr& target) { EXPECT_TRUE(dw::test::clickOnStage(target)); }

  // Declaration order matters: the runtime is built from the clock, and the stage is given a
  // pointer to the runtime. Destruction runs the other way, so the stage goes before the runtime
  // it points to.
  std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
  platform::Runtime runtime { clock };
  std::shared_ptr<platform::display::Stage> stage = platform::display::Stage::create(&runtime);
  std::shared_ptr<platform::RecordingBrowser> browser = std::make_shared<platform::RecordingBrowser>();
};

TEST_F(TextScrollPaneTest, TheContentIsBuiltFromTheRecordAndLinksOpenInTheBrowser) {
  TextScrollPane pane;
  stage->addChild(pane.getScrollPane());  // where the player's pointer reaches its links
  // An empty record shows the defaults: 300 by 400 with scrolling off.
  pane.updatePane(Value::object());
  EXPECT_EQ(pane.getScrollPane()->paneWidth(), 300);
  EXPECT_EQ(pane.getScrollPane()->paneHeight(), 400);
  EXPECT_EQ(pane.getScrollPane()->verticalScrollPolicy(), platform::ScrollPane::Policy::Off);
  EXPECT_FALSE(pane.body()) << "no text, no body";

  // Only links: the first line sits at y.
  pane.updatePane({ { "text", "<a href='one'>One</a><a href='two' style='color:red'>Two</a>" },
                    { "y", 30 },
                    { "font_color", 0x00FF00 },
                    { "scroll_visible", "auto" },
                    { "width", 500 } });
  // Once both links are cut out nothing is left of the text, so no body field is made and the
  // first link takes the record's y of 30 itself.
  EXPECT_FALSE(pane.body());
  ASSERT_EQ(pane.links().size(), 2u);
  EXPECT_EQ(ITEM_OF(pane.links(), 0)->y(), 30);
  EXPECT_EQ(ITEM_OF(pane.links(), 0)->name(), "link_0");
  // Each link gets a line of its own, more than 18 pixels below the one before, even though the
  // two stand side by side in the text.
  EXPECT_GT(ITEM_OF(pane.links(), 1)->y(), ITEM_OF(pane.links(), 0)->y() + 18);
  EXPECT_EQ(ITEM_OF(pane.links(), 0)->getTextFormat().color, 0x00FF00u) << "no colour of its own: the font colour";
  EXPECT_EQ(ITEM_OF(pane.links(), 1)->getTextFormat().color, 0xFF3333u);
  EXPECT_EQ(ITEM_OF(pane.links(), 0)->getTextFormat().underline, true);
  EXPECT_EQ(pane.getScrollPane()->paneWidth(), 500);
  EXPECT_EQ(pane.getScrollPane()->verticalScrollPolicy(), platform::ScrollPane::Policy::Auto);
  click(ITEM_OF(pane.links(), 0));
  click(ITEM_OF(pane.links(), 1));
  EXPECT_EQ(browser->opened(), (std::vector<std::string> { "https://one", "https://two" }));

  // A body takes the pane's format throughout, and the link lines follow it.
  pane.updatePane({ { "text", "Rules <b>bold</b><br>line two <a href='http://a.test'>Site</a>" },
                    { "font_size", 20 },
                    { "text_width", 400 } });
  ASSERT_TRUE(pane.body());
  // The break becomes a newline, and the blank that stood before the link is trimmed from the end.
  EXPECT_EQ(pane.body()->text(), "Rules bold\nline two");
  // The <b> in the text has no lasting effect, because one format is laid over the whole body.
  EXPECT_EQ(pane.body()->getTextFormat().bold, false);
  EXPECT_EQ(pane.body()->getTextFormat().size, 20);
  EXPECT_EQ(pane.body()->width(), 400);
  ASSERT_EQ(pane.links().size(), 1u);
  // The link stands 4 pixels under the body. This record gives no y, and the 30 of the previous
  // one is not carried over.
  EXPECT_DOUBLE_EQ(ITEM_OF(pane.links(), 0)->y(), pane.body()->height() + 4);
  // The body and one link: an update replaces the earlier content, so the two old link lines are
  // gone from the holder.
  EXPECT_EQ(pane.holder()->numChildren(), 2);
  // An unknown name opens nothing. The count of three below proves it: two clicks before this
  // update and one after it.
  pane.openLink("link_7");  // no such line
  click(ITEM_OF(pane.links(), 0));
  EXPECT_EQ(LAST_OF(browser->opened()), "http://a.test");
  EXPECT_EQ(browser->opened().size(), 3u);
}

TEST_F(TextScrollPaneTest, DraggingScrollsAndDestroyLeavesThePaneEmpty) {
  // Held by pointer so that the test can send events between destroy() and the destructor.
  auto pane = std::make_unique<TextScrollPane>();
  stage->addChild(pane->getScrollPane());
  std::string lines;
  // Eighty lines in a pane 100 high leave plenty to scroll.
  for (int i = 0; i < 80; ++i) lines += "line " + std::to_string(i) + "<br>";
  pane->updatePane({ { "text", lines + "<a href='x'>X</a>" }, { "height", 100 }, { "scroll_visible", "on" } });
  auto scroll = pane->getScrollPane();
  // The drag below must end at 90. With a smaller maximum the position would be cut off and the
  // check would say nothing about dragging.
  ASSERT_GT(scroll->maxVerticalScrollPosition(), 100);
  scroll->setVerticalScrollPosition(60);
  // The press goes to the pane, but the move and the release go to the stage. A drag therefore
  // works only while the pane listens on the stage, which is also what destroy() has to end.
  auto drag = [&](double fromY, double toY) {
    MouseEvent down { std::string(MouseEvent::MOUSE_DOWN) };
    down.stageX = 50;
    down.stageY = fromY;
    scroll->dispatchEvent(down);
    MouseEvent move { std::string(MouseEvent::MOUSE_MOVE) };
    move.stageX = 50;
    move.stageY = toY;
    stage->dispatchEvent(move);
    MouseEvent up { std::string(MouseEvent::MOUSE_UP) };
    stage->dispatchEvent(up);
  };
  // The position grows by the distance the pointer rises: 60 + (80 - 50) = 90.
  drag(80, 50);  // the finger goes up 30: the content follows it
  EXPECT_EQ(scroll->verticalScrollPosition(), 90);

  auto link = FIRST_OF(pane->links());
  // Taken before destroy(), because afterwards the link is off the stage and its bounds there can
  // no longer be asked for.
  const auto place = link->getBounds(stage.get());
  const double x = place.x + place.width / 2, y = place.y + place.height / 2;
  pane->destroy();
  EXPECT_EQ(scroll->verticalScrollPolicy(), platform::ScrollPane::Policy::Off);
  EXPECT_FALSE(scroll->source());
  EXPECT_EQ(scroll->parent(), stage.get()) << "the pane stays in the caller's art";
  EXPECT_FALSE(link->stage()) << "the link left the pane";
  // Goes through the stage's own pointer handling, not straight to the link, so whatever still
  // lies at that point would get the click.
  stage->handleMouseMove(x, y);  // the player clicks where the link was
  stage->handleMouseDown(x, y);
  stage->handleMouseUp(x, y);
  drag(80, 20);
  EXPECT_TRUE(browser->opened().empty());
  // The destructor now runs on a pane that has already been cleaned up.
  pane.reset();
}

}  // namespace
}  // namespace dw::test
