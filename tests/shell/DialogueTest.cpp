// The dialogue box: lines stepped by clicks, the callback after the last one, the portraits, and the player's name
// in the lines.
#include <gtest/gtest.h>

#include "shell/Dialogue.h"
#include "support/FeedbackFixture.h"
#include "support/ShellFixture.h"
#include "support/StageClick.h"

namespace dw::test {
namespace {

using platform::display::DisplayObjectPtr;
using platform::display::MovieClip;

// Fixture for the tests below: it puts the shell on the stage, loads the art and gives the player
// a known name.
class DialogueBox : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    stage->addChild(shell);  // the player's clicks reach the screens through the stage
    // The name is a static that a test may overwrite, so it is set again before each test; "second
    // Kaito" in the last test relies on this.
    Character::character_name = "Kaito";
  }
  // Reads shell->dialogue at the moment of the call, so the click goes to the box that is current
  // then, not to one a test kept earlier.
  void clickBox() {
    ASSERT_TRUE(shell->dialogue);
    EXPECT_TRUE(dw::test::clickOnStage(*shell->dialogue->part("clickMc")));
  }
  // A box that a test still holds but that has left the shell counts as not shown, and so does a
  // null one.
  bool boxShown(const std::shared_ptr<Dialogue>& box) const { return box && box->parent() == shell.get(); }
};

TEST_F(DialogueBox, ClicksStepThroughTheLinesAndTheCallbackRunsOnceTheBoxHasClosed) {
  struct Case {
    std::vector<std::string> lines;
  };
  for (const Case& c : { Case { { "one" } }, Case { { "one", "two", "three" } } }) {
    SCOPED_TRACE(c.lines.size());
    int calls = 0;
    bool closedFirst = false;
    // The callback looks at the shell while it runs, so closedFirst becomes true only if the box
    // was already off the shell by then.
    shell->showDialogue(c.lines, [&] {
      ++calls;
      closedFirst = !boxShown(shell->dialogue);
    });
    // A reference of the test's own, so the box can still be examined after it has closed.
    auto box = shell->dialogue;
    ASSERT_TRUE(box);
    // On top of the shell object, above the screen host.
    EXPECT_EQ(shell->getChildIndex(box.get()), shell->numChildren() - 1);
    EXPECT_GT(shell->getChildIndex(box.get()), shell->getChildIndex(shell->loader().get()));
    // With three lines there are three clicks: the first two bring up "two" and "three", the third
    // closes the box. The count is checked before each click, so a callback that ran one line
    // early would fail here.
    for (size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(box->line(), c.lines[i]);
      EXPECT_TRUE(boxShown(box));
      EXPECT_EQ(calls, 0);
      clickBox();
    }
    EXPECT_FALSE(boxShown(box));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(closedFirst);
  }
}

TEST_F(DialogueBox, APlayerNameReplacesTheFirstPlaceholderOfEachLineAndStaysPlainText) {
  struct Case {
    std::string name, line, shown;
  };
  const Case cases[] = {
    { "Kaito", "Welcome, [playername]!", "Welcome, Kaito!" },
    { "Kaito", "[playername] and [playername]", "Kaito and [playername]" },
    { "Kaito", "No name here", "No name here" },
    // A name is never markup, and a name holding the placeholder is not expanded again.
    { "<b>Rin</b>", "Hi [playername]", "Hi <b>Rin</b>" },
    { "[playername]", "[playername]!", "[playername]!" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + " / " + c.name);
    Character::character_name = c.name;
    // The same line twice shows that the replacement starts afresh for each line rather than once
    // for the list.
    std::vector<std::string> lines { c.line, c.line };
    // The list is changed in place, and the pointer returned is to that same list.
    EXPECT_EQ(&main::replaceVariables(lines), &lines);
    EXPECT_EQ(lines, (std::vector<std::string> { c.shown, c.shown }));
    shell->showDialogue({ c.line });
    EXPECT_EQ(shell->dialogue->line(), c.shown);
    // Matters for the name "<b>Rin</b>": the line shows the tag's characters, so the field's HTML
    // must not hold it as a raw tag.
    EXPECT_EQ(shell->dialogue->part<platform::display::TextField>("dialogueTxt")->htmlText().find("<b>"),
              std::string::npos);
  }
}

TEST_F(DialogueBox, PortraitsByNameAndTheCallersClip) {
  struct Case {
    std::string asked, shown;
  };
  for (const Case& c :
       { Case { "shin", "shin" }, Case { "kazekage", "kazekage" }, Case { "nobody", "" }, Case { "", "" } }) {
    SCOPED_TRACE(c.asked);
    shell->showDialogue({ "line" }, {}, c.asked);
    EXPECT_EQ(shell->dialogue->portrait(), c.shown);
    EXPECT_TRUE(shell->dialogue->missingParts().empty());
  }
  // Looks the holder up through shell->dialogue on each call, because every showDialogueNew makes
  // another box the current one.
  auto holder = [&] { return shell->dialogue->part<platform::display::DisplayObjectContainer>("npcHolder"); };
  auto clip = std::make_shared<MovieClip>();
  shell->showDialogueNew({ "line" }, {}, clip);
  EXPECT_EQ(shell->dialogue->portrait(), "");
  ASSERT_EQ(holder()->numChildren(), 1);
  EXPECT_EQ(holder()->getChildAt(0), clip);
  shell->showDialogueNew({ "line" }, {}, nullptr);
  EXPECT_EQ(holder()->numChildren(), 0);
}

TEST_F(DialogueBox, ReopeningReplacesTheBoxAndDropsItsCallbackWhileANewBoxStacksOverIt) {
  int first = 0, second = 0, third = 0;
  shell->showDialogue({ "a", "b" }, [&] { ++first; });
  auto older = shell->dialogue;
  // Opened while "a" is still up: the older box leaves the shell with its second line unread, and
  // its callback is dropped, so first stays 0 after the click.
  shell->showDialogue({ "c" }, [&] { ++second; });
  EXPECT_FALSE(boxShown(older));
  clickBox();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);

  shell->showDialogue({ "d" }, [&] { ++second; });
  auto under = shell->dialogue;
  // Unlike showDialogue, this leaves the open box in place and makes the new one current. The
  // click then answers "e" alone: third becomes 1, while second keeps the 1 it had from "c".
  shell->showDialogueNew({ "e" }, [&] { ++third; });
  EXPECT_TRUE(boxShown(under));
  EXPECT_NE(shell->dialogue, under);
  clickBox();
  EXPECT_EQ(third, 1);
  EXPECT_EQ(second, 1);
  EXPECT_TRUE(boxShown(under));
}

TEST_F(DialogueBox, AChainedCallbackOpensTheNextBoxAndANullCallbackJustCloses) {
  std::vector<std::string> seen;
  // The second box opens while the click on the first is still being handled, so closing the first
  // must not take the new one with it. Its own callback is empty.
  shell->showDialogue({ "first" }, [&] { shell->showDialogue({ "second [playername]" }, {}, "ken"); });
  seen.push_back(shell->dialogue->line());
  clickBox();
  auto next = shell->dialogue;
  ASSERT_TRUE(boxShown(next));
  seen.push_back(next->line());
  EXPECT_EQ(next->portrait(), "ken");
  clickBox();
  EXPECT_FALSE(boxShown(next));
  EXPECT_EQ(seen, (std::vector<std::string> { "first", "second Kaito" }));
}

}  // namespace
}  // namespace dw::test
