// The news board on its own art against a scripted gateway: the colour, interval and bold-tag rules, the carousel
// with no, one and three slides (wrapping both ways), links and claims with every reply, the tabs and the scroll
// box, and the plain form.
#include <gtest/gtest.h>

#include "Managers/AmfManager.h"
#include "amf/amfConnect.h"
#include "platform/browser/Browser.h"
#include "platform/display/Filters.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "platform/render/FontMap.h"
#include "shell/Messages.h"
#include "support/FeedbackFixture.h"
#include "support/ListReads.h"
#include "support/ShellFixture.h"
#include "support/StageClick.h"
#include "village/News.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::amf::ScriptedGateway;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::MouseEvent;
using platform::display::Sprite;
using platform::display::TextField;

// The body and the icon are the same for every slide. Tests tell slides apart by title and by
// buttons, which are none unless given.
Value slide(const std::string& title, Value buttons = Value::array()) {
  return { { "title", title }, { "body", "b" }, { "icon", "news" }, { "buttons", std::move(buttons) } };
}

// Shared ground of the news tests. A test opens the board with its data as the server would give
// it, presses parts through the stage, and answers claims by hand through the gateway, so it
// decides what happens between a press and its reply.
class NewsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    // The function keeps this fixture's address, so TearDown has to take it out again before the
    // fixture is gone.
    amfConnect::useGateway([this] { return gateway.connect(); });
    shell->amf_manager = std::make_shared<AmfManager>();
    platform::Browser::setCurrent(browser);
    Character::char_id = 501;
    Character::sessionkey = "s-1";
    stage->addChild(shell);
  }
  void TearDown() override {
    // The pointer is still set when a test has closed the board itself, so destroy() may be called
    // a second time here and must bear it. It is null only when no board was opened.
    if (news) news->destroy();
    platform::Browser::setCurrent(nullptr);
    amfConnect::useGateway({});
    amfConnect::resetAll();
    ShellTest::TearDown();
  }
  // Goes through the shell's panel loader, as the game does, and hands the board data along. The
  // result is null if the panel made is not a News.
  void open(const Value& board) {
    news = std::dynamic_pointer_cast<News>(shell->loadPanel("Panels.News", true, board));
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) stage->tick();
  }
  // Timers run with the clock, and one frame after them lets the display catch up.
  void wait(int64_t ms) {
    runtime.advance(ms);
    frames(1);
  }
  // Lets the strip ease to its target (well within one rotation interval).
  void settle() { runtime.advance(1500); }
  // Paths start at the board's layer. A missing part gives null, which the tests use to show that
  // something was not built; after closing there is no layer to search.
  std::shared_ptr<DisplayObject> find(const std::string& path) { return news->layer()->getChildByPath(path); }
  void click(const std::shared_ptr<DisplayObject>& target) {
    ASSERT_TRUE(target);
    EXPECT_TRUE(dw::test::clickOnStage(*target));
    runtime.advance(1);
  }
  // Every claim button of a name in the strip (the slide and its copy).
  std::vector<std::shared_ptr<Sprite>> claims(const std::string& name) {
    // With more than one slide the strip ends in a copy of the first, so a button on the first
    // slide is found twice and a button on any other slide once.
    std::vector<std::shared_ptr<Sprite>> out;
    for (const auto& s : news->strip()->children())
      if (auto b = std::static_pointer_cast<DisplayObjectContainer>(s)->getChild<Sprite>(name)) out.push_back(b);
    return out;
  }
  // Both signs are needed: the filter gives the look, and the disabled mouse is what keeps a press
  // from reaching the button.
  static bool grey(const Sprite& button) { return !button.filters().empty() && !button.mouseEnabled(); }
  static std::string caption(const Sprite& holder) {
    auto button = std::static_pointer_cast<DisplayObjectContainer>(holder.getChildAt(0));
    return std::static_pointer_cast<TextField>(button->getChildAt(0))->text();
  }
  std::vector<std::string> toasts() {
    // A toast has its text only once its animation has reached this frame, so the frames are
    // played before the fields are read.
    frames(Messages::SHOW_FRAME);
    std::vector<std::string> out;
    for (const auto& child : shell->loader()->children())
      if (auto toast = std::dynamic_pointer_cast<Messages>(child))
        out.push_back(toast->art()->getChild<TextField>("msgTxt")->text());
    return out;
  }
  // Collects the claims of the whole test. Where a test runs several cases, it has to compare with
  // the number from before the press.
  std::vector<std::shared_ptr<ScriptedGateway::Call>> claimCalls() {
    std::vector<std::shared_ptr<ScriptedGateway::Call>> out;
    for (const auto& c : gateway.calls())
      if (c->command == "NewsBoard.claim") out.push_back(c);
    return out;
  }

  ScriptedGateway gateway { runtime };
  std::shared_ptr<platform::RecordingBrowser> browser = std::make_shared<platform::RecordingBrowser>();
  std::shared_ptr<News> news;
};

TEST_F(NewsTest, ColourIntervalAndBoldRules) {
  struct Colour {
    Value text;
    // A colour must be a text of seven characters, or the fallback is used: "#12345" is too short
    // and 0x123456 is a number. The first character is dropped without being checked, so "1234567"
    // gives 0x234567, and digits that are not hexadecimal give 0.
    uint32_t expected;
  } colours[] = { { "#1a2B3c", 0x1A2B3C }, { "#12345", 0xABCDEF }, { "#zz0000", 0 },
                  { 0x123456, 0xABCDEF },  { nullptr, 0xABCDEF },  { "1234567", 0x234567 } };
  for (const Colour& c : colours) EXPECT_EQ(News::colourOf(c.text, 0xABCDEF), c.expected) << c.text.dump();
  struct Interval {
    Value ms;
    // Below 2000 ms the default of 4000 is used, not the nearest allowed value. A number written
    // as text also counts as missing.
    int64_t expected;
  } intervals[] = { { 1999, 4000 }, { 2000, 2000 }, { 6500, 6500 }, { nullptr, 4000 }, { "3000", 4000 } };
  for (const Interval& c : intervals)
    EXPECT_EQ(News::intervalOf(Value { { "interval_ms", c.ms } }), c.expected) << c.ms.dump();
  // Bold tags go in either case, while <br> and <bold> stay although they begin with the same
  // letters.
  EXPECT_EQ(News::withoutBold("<B>Hi</b> <br><b>x</B><bold>"), "Hi <br>x<bold>");
}

TEST_F(NewsTest, NoSlidesLeaveTheBoardBelowAnEmptyCarouselArea) {
  open(Value { { "announcement", "Hello" } });
  ASSERT_TRUE(news);
  EXPECT_FALSE(news->txt()->visible());
  EXPECT_FALSE(find("carousel"));
  EXPECT_EQ(news->dotCount(), 0);
  EXPECT_FALSE(news->rotating());
  // The carousel's corner is worked out from the text field, which sits 3 pixels inside it in both
  // directions. The tabs and the box must keep their distance from that corner even though no
  // carousel is drawn.
  const double carX = news->txt()->x() - 3, carY = news->txt()->y() - 3;
  EXPECT_DOUBLE_EQ(find("tabs")->y(), carY + News::TAB_DY);
  EXPECT_DOUBLE_EQ(find("box")->x(), carX);
  EXPECT_DOUBLE_EQ(find("box")->y(), carY + News::BOX_DY);
  EXPECT_EQ(news->selectedTab(), "Announcement");
  // The last child is drawn above the others, so the parts built in code must go in below the
  // button from the art.
  EXPECT_EQ(news->getChildAt(news->numChildren() - 1)->name(), "btn_close") << "the close button stays on top";
}

TEST_F(NewsTest, OneSlideHasNoArrowsMarksOrRotation) {
  open(Value { { "banners", Value::array({ slide("Only") }) }, { "interval_ms", 2000 } });
  EXPECT_TRUE(find("carousel"));
  EXPECT_FALSE(find("carousel.arrow_next"));
  EXPECT_EQ(news->dotCount(), 0);
  EXPECT_EQ(news->strip()->numChildren(), 1);
  // More than two intervals of 2000 ms, so a rotation would have shown.
  wait(5000);
  EXPECT_EQ(news->idx(), 0);
  EXPECT_FALSE(news->rotating());
}

TEST_F(NewsTest, ThreeSlidesRotateAndWrapBothWaysThroughTheCopy) {
  open(Value { { "banners", Value::array({ slide("A"), slide("B"), slide("C") }) }, { "interval_ms", 2000 } });
  // Three slides and the copy of the first. The copy gets no mark of its own, so there are only
  // three marks.
  EXPECT_EQ(news->strip()->numChildren(), 4);
  EXPECT_EQ(news->dotCount(), 3);
  auto lit = [&](int i) { return find("carousel.dot_" + std::to_string(i))->alpha() == 1; };
  std::vector<int> order;
  for (int tick = 0; tick < 3; ++tick) {
    runtime.advance(2000);
    order.push_back(news->idx());
  }
  // Index 3 is the copy. Going on to it lets the strip glide forward from the last slide; when it
  // has come to rest, the index and the position are set back to 0, which shows the same picture.
  EXPECT_EQ(order, (std::vector<int> { 1, 2, 3 }));
  EXPECT_TRUE(lit(0)) << "the copy of the first slide lights the first mark";
  settle();
  EXPECT_EQ(news->idx(), 0) << "and the strip stands on the first";
  EXPECT_DOUBLE_EQ(news->stripX(), 0);
  EXPECT_FALSE(lit(2));

  // Back from the first: the strip stands on the copy and glides to the last.
  click(find("carousel.arrow_prev"));
  EXPECT_EQ(news->idx(), 2);
  // The strip is first put on the copy at three widths, which looks like slide 0, and then eases
  // to two widths. The player sees one step back instead of a run across all slides.
  EXPECT_DOUBLE_EQ(news->stripX(), -3 * News::CAR_W);
  settle();
  EXPECT_DOUBLE_EQ(news->stripX(), -2 * News::CAR_W);
  EXPECT_TRUE(lit(2));

  // The pointer over the carousel holds the rotation.
  feedback_test::mouse(*find("carousel"), MouseEvent::ROLL_OVER);
  EXPECT_FALSE(news->rotating());
  // Longer than two intervals; the index still stands at 2 because the pointer rests on the
  // carousel.
  wait(5000);
  EXPECT_EQ(news->idx(), 2);
  feedback_test::mouse(*find("carousel"), MouseEvent::ROLL_OUT);
  EXPECT_TRUE(news->rotating());
}

TEST_F(NewsTest, AClaimUnlockedByItsLinkPaysOnceAndMarksBothCopies) {
  const Value buttons = Value::array(
      { { { "label", "Visit" }, { "url", "https://example.org/page" } }, { { "label", "Get 5" }, { "claim", 12 } } });
  Value board { { "banners", Value::array({ slide("Like us", buttons), slide("Other") }) } };
  open(board);
  auto before = claims("claim_12");
  ASSERT_EQ(before.size(), 2u) << "the slide and its copy";
  EXPECT_TRUE(grey(*before[0]));
  EXPECT_EQ(caption(*before[0]), "Get 5");
  // A grey button takes no pointer: the player's click at it lands on the slide and claims nothing.
  EXPECT_FALSE(dw::test::clickOnStage(before[0]));
  // A real press at the middle of the grey button, sent through the stage by position, so that
  // whatever lies there receives it.
  const auto grey0 = before[0]->getBounds(stage.get());
  stage->handleMouseDown(grey0.x + grey0.width / 2, grey0.y + grey0.height / 2);
  stage->handleMouseUp(grey0.x + grey0.width / 2, grey0.y + grey0.height / 2);
  EXPECT_TRUE(claimCalls().empty()) << "a grey button takes no claim";

  click(std::static_pointer_cast<DisplayObjectContainer>(news->strip()->getChildAt(0))->getChildByName("link"));
  EXPECT_EQ(browser->opened(), (std::vector<std::string> { "https://example.org/page" }));
  // Opening the link unlocks the claim on the slide and on its copy, since either can be the one
  // the player sees.
  for (const auto& b : claims("claim_12")) EXPECT_FALSE(grey(*b));

  auto button = ITEM_OF(claims("claim_12"), 0);
  click(button);
  click(button);  // before the reply: nothing more is sent
  auto sent = claimCalls();
  ASSERT_EQ(sent.size(), 1u);
  // The board gave the claim as the number 12, but it is sent as text, the same form that a claim
  // such as "g1" has.
  EXPECT_EQ(ITEM_OF(sent[0]->parametersValue(), 0), (Value::array({ 501, "s-1", "12" })));
  EXPECT_TRUE(news->claiming());
  gateway.reply(*sent[0], Value { { "status", 1 }, { "tokens", 250.7 }, { "paid", 5 } });
  runtime.advance(1);
  EXPECT_FALSE(news->claiming());
  // tokens is the new balance and replaces the old one, with its fraction cut off: 250.7 becomes
  // 250. paid is used only for the message.
  EXPECT_EQ(static_cast<int32_t>(Character::account_tokens), 250);
  for (const auto& b : claims("claim_12")) {
    EXPECT_TRUE(grey(*b));
    EXPECT_EQ(caption(*b), "Claimed");
  }
  EXPECT_EQ(toasts(), (std::vector<std::string> { "You received 5 Tokens. Thank you for the like!" }));
}

TEST_F(NewsTest, ClaimRefusalsAndFailures) {
  struct Case {
    // Status 2 with claimed set turns the button grey without a message. A refusal shows the
    // server's text or a standard one, and a failed call adds no toast; in these cases the button
    // stays ready.
    const char* what;
    std::optional<Value> reply;  // none: the call fails
    bool claimed;
    std::vector<std::string> toasts;
  } cases[] = {
    { "claimed elsewhere", Value { { "status", 2 }, { "claimed", true } }, true, {} },
    { "refused with a text", Value { { "status", 0 }, { "error", "Come back later" } }, false, { "Come back later" } },
    { "refused", Value { { "status", 0 } }, false, { "That reward is not available." } },
    { "failed", std::nullopt, false, {} },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (news) news->destroy();
    // Toasts stay on the loader after the board is closed, so they are cleared here; toasts()
    // would otherwise report those of the case before.
    shell->loader()->removeChildren();
    open(Value {
        { "banners", Value::array({ slide("Gift", Value::array({ { { "label", "Take" }, { "claim", "g1" } } })) }) } });
    auto button = ITEM_OF(claims("claim_g1"), 0);
    EXPECT_FALSE(grey(*button)) << "a claim without a link is ready at once";
    const size_t callsBefore = claimCalls().size();
    click(button);
    ASSERT_EQ(claimCalls().size(), callsBefore + 1);
    if (c.reply)
      gateway.reply(*LAST_OF(claimCalls()), *c.reply);
    else
      gateway.fault(*LAST_OF(claimCalls()), Value { { "faultString", "down" } });
    runtime.advance(1);
    EXPECT_FALSE(news->claiming());
    EXPECT_EQ(grey(*ITEM_OF(claims("claim_g1"), 0)), c.claimed);
    EXPECT_EQ(toasts(), c.toasts);
    if (!c.claimed) {
      // This second call is left without a reply. The next case destroys the board and counts from
      // its own starting number.
      click(ITEM_OF(claims("claim_g1"), 0));
      EXPECT_EQ(claimCalls().size(), callsBefore + 2) << "the button can be clicked again";
    }
  }
}

TEST_F(NewsTest, ALinkThatIsNotHttpsOpensNothingAndUnlocksNothing) {
  const Value buttons = Value::array(
      { { { "label", "Visit" }, { "url", "http://example.org/" } }, { { "label", "Get" }, { "claim", 3 } } });
  open(Value { { "banners", Value::array({ slide("S", buttons) }) } });
  click(std::static_pointer_cast<DisplayObjectContainer>(news->strip()->getChildAt(0))->getChildByName("link"));
  EXPECT_TRUE(browser->opened().empty());
  // The claim waits for a link that was really opened, so pressing a refused link must leave it
  // grey.
  EXPECT_TRUE(grey(*ITEM_OF(claims("claim_3"), 0)));
}

TEST_F(NewsTest, TabsListTheirItemsAndAnUnknownTabOnlyUnderAll) {
  Value board { { "tabs", Value::array({ { { "name", "Events" }, { "tag", "EVENT" }, { "color", "#33aa55" } } }) },
                { "news", Value::array({ { { "tab", "Events" }, { "title", "Festival" }, { "date", "Dec 1" } },
                                         { { "tab", "patch" }, { "title", "Fixes" }, { "body", "Many" } } }) } };
  open(board);
  auto tabs = std::static_pointer_cast<DisplayObjectContainer>(find("tabs"));
  // The two fixed tabs and the one from the board. The item filed under "patch" does not create a
  // tab.
  EXPECT_EQ(tabs->numChildren(), 3);
  // Tabs are laid out by the width of their captions, each starting 50 pixels plus the text width
  // of the one before after that one's left edge.
  const double allX = tabs->getChildAt(1)->x(), eventsX = tabs->getChildAt(2)->x();
  EXPECT_DOUBLE_EQ(
      eventsX - allX,
      std::static_pointer_cast<DisplayObjectContainer>(tabs->getChildAt(1))->getChild<TextField>("label")->textWidth() +
          50);
  click(find("tabs.tab_All"));
  EXPECT_EQ(news->content()->numChildren(), 2);
  // The first chip takes its colour from the tab's definition. The second item's tab is not
  // defined, so it gets the grey 0x777777, and its tag is the tab name in capitals.
  EXPECT_EQ(news->chipColours(), (std::vector<uint32_t> { 0x33AA55, 0x777777 }));
  auto tag = [&](int item) {
    auto entry = std::static_pointer_cast<DisplayObjectContainer>(news->content()->getChildAt(item));
    return std::static_pointer_cast<DisplayObjectContainer>(entry->getChildByName("tag"))
        ->getChild<TextField>("label")
        ->text();
  };
  EXPECT_EQ(tag(0), "EVENT");
  EXPECT_EQ(tag(1), "PATCH");
  click(find("tabs.tab_Events"));
  EXPECT_EQ(news->content()->numChildren(), 1);
  EXPECT_EQ(tag(0), "EVENT");
}

TEST_F(NewsTest, TheBoxScrollsOnlyWhatLiesBeyondItsHeight) {
  std::string tall;
  for (int i = 0; i < 60; ++i) tall += "Line " + std::to_string(i) + "<br>";
  open(Value { { "announcement", "short" } });
  // The content is shorter than the box, so there is nothing to scroll: the thumb is hidden and
  // the wheel has no effect.
  EXPECT_EQ(news->maxScroll(), 0);
  EXPECT_FALSE(news->thumb()->visible());
  feedback_test::mouse(*find("box"), MouseEvent::MOUSE_WHEEL);
  EXPECT_EQ(news->scrollY(), 0);
  news->destroy();

  open(Value { { "announcement", tall } });
  ASSERT_GT(news->maxScroll(), 0);
  EXPECT_TRUE(news->thumb()->visible());
  MouseEvent wheel { std::string(MouseEvent::MOUSE_WHEEL) };
  // Three notches down move the content by 90, so 30 each. The content starts at 18 and then
  // stands at -72.
  wheel.delta = -3;
  find("box.content")->dispatchEvent(wheel);
  EXPECT_DOUBLE_EQ(news->scrollY(), 90);
  EXPECT_DOUBLE_EQ(news->content()->y(), 18 - 90);
  // Far beyond the end on purpose: the position is held at the maximum, where the thumb's lower
  // edge must meet the end of its track.
  news->scrollTo(1e6);
  EXPECT_DOUBLE_EQ(news->scrollY(), news->maxScroll());
  EXPECT_NEAR(news->thumb()->y() + news->thumb()->height(), 12 + News::TRACK, 1e-6);
  news->selectTab("All");
  // Changing the tab starts at the top again, because the old position may lie beyond the end of
  // the new content.
  EXPECT_EQ(news->scrollY(), 0);
}

TEST_F(NewsTest, BoldTagsGoOnlyWhenTheBoardFontIsInUse) {
  // Kept as a copy, since the loop overwrites the shared map itself. It is put back at the end so
  // that later tests find their fonts.
  const platform::FontMap saved = platform::FontMap::current();
  for (bool font : { true, false }) {
    SCOPED_TRACE(font ? "with the font" : "without it");
    platform::FontMap::current() = font ? saved : platform::FontMap {};
    open(Value { { "announcement", "<b>Big</b> news" } });
    auto text = std::static_pointer_cast<TextField>(news->content()->getChildByName("announcement"));
    // Looks for the tag in both cases, as the field may write its HTML back in capitals.
    EXPECT_EQ(text->htmlText().find("<B>") != std::string::npos || text->htmlText().find("<b>") != std::string::npos,
              !font);
    news->destroy();
  }
  platform::FontMap::current() = saved;
}

TEST_F(NewsTest, ClosingStopsTheCarouselAndALateReplyChangesNothing) {
  open(Value { { "banners",
                 Value::array({ slide("A", Value::array({ { { "label", "G" }, { "claim", 1 } } })), slide("B") }) } });
  click(ITEM_OF(claims("claim_1"), 0));
  // Set while the claim is still out. The late reply names 99, so a board that still listened
  // after closing would change this value.
  Character::account_tokens = 10;
  click(news->part("btn_close"));
  EXPECT_TRUE(news->destroyed());
  EXPECT_FALSE(news->rotating());
  EXPECT_EQ(news->layer(), nullptr);
  gateway.reply(*LAST_OF(claimCalls()), Value { { "status", 1 }, { "tokens", 99 }, { "paid", 5 } });
  runtime.advance(1);
  EXPECT_EQ(static_cast<int32_t>(Character::account_tokens), 10);
}

}  // namespace
}  // namespace dw::test
