#include <gtest/gtest.h>

#include "platform/browser/Browser.h"
#include "platform/display/Bitmap.h"
#include "platform/display/TextField.h"
#include "shell/FeedbackServices.h"
#include "shell/Messages.h"
#include "shell/Notices.h"
#include "shell/PlaceholderArt.h"
#include "support/FeedbackFixture.h"
#include "support/ListReads.h"

namespace dw {
namespace {

using namespace feedback_test;
using platform::display::DisplayObjectPtr;

// The shell's layers: the object itself on the stage, the screen host inside it, the overlay slot beside.
struct Shell : World {
  std::shared_ptr<platform::display::MovieClip> shellObject = clip("main");
  std::shared_ptr<platform::display::MovieClip> host = clip("loader");
  DisplayObjectPtr loaderMC;
  EventHandler eventHandler { &sounds };
  FeedbackServices services { { host, shellObject, &loaderMC }, eventHandler };

  Shell() {
    stage->addChild(shellObject);
    shellObject->addChild(host);
  }
  void frames(int n) { runtime.advance(n * 25); }  // 40 frames a second
};

// The art library declares every surface with the frames, labels and parts its code wires; without the library the
// bare stand-in carries the same, so the surfaces still work (and toasts still end).
TEST(SurfaceArt, TheLibraryAndTheBareStandInCarryThePartsTheCodeWires) {
  ASSERT_TRUE(useArtLibrary()) << "build the dw_content target";
  struct Case {
    const char* className;
    int frames;
    const char* label;  // on frame 1, or none
    std::vector<std::string> parts;
  };
  const Case cases[] = {
    { "Popups.Messages", 49, "show", { "msgTxt" } },
    { "Popup_msg", 98, nullptr, { "txt_msg" } },
    { "Panels.GetNotice", 1, nullptr, { "txt_msg", "btn_close", "bg" } },
    { "Panels.Update", 1, nullptr, { "btn_site" } },
    { "Panels.GetPromotion", 1, nullptr, { "bg", "btn_close", "imageHolder", "titleTxt", "loadingTxt" } },
    { "Confirmation", 1, nullptr, { "txtMc.txt", "btn_confirm", "btn_close" } },
    { "LoadingMC", 1, nullptr, { "bg", "logo" } },
  };
  for (const auto& c : cases) {
    const std::pair<const char*, std::shared_ptr<platform::display::MovieClip>> sources[] = {
      { "library", std::dynamic_pointer_cast<platform::display::MovieClip>(
                       platform::movie::ClassSpace::applicationSpace()->make(c.className)) },
      { "bare", placeholder::bare(c.className) },
    };
    for (const auto& [source, art] : sources) {
      SCOPED_TRACE(std::string(c.className) + " from the " + source);
      ASSERT_TRUE(art);
      EXPECT_GE(art->totalFrames(), c.frames);
      if (c.label) {
        ASSERT_FALSE(art->currentLabels().empty());
        EXPECT_EQ(ITEM_OF(art->currentLabels(), 0).name, c.label);
        EXPECT_EQ(ITEM_OF(art->currentLabels(), 0).frame, 1);
      }
      for (const auto& part : c.parts) EXPECT_TRUE(art->getChildByPath(part)) << part;
    }
  }
  EXPECT_EQ(placeholder::bare("Panels.Nowhere"), nullptr);
}

TEST(Confirmation, YesAndNoEachCloseThePopupThenRunTheirCallback) {
  Shell shell;
  std::vector<std::string> calls;
  shell.services.showConfirmation(
      "Sell it?", [&] { calls.push_back("yes"); }, [&] { calls.push_back("no"); });
  auto lower = shell.services.confirmation;
  shell.services.showConfirmation("Really?", [&] { calls.push_back("yes 2"); });  // no close callback
  auto upper = shell.services.confirmation;
  ASSERT_NE(lower, upper);
  EXPECT_EQ(lower->txt()->text(), "Sell it?");
  EXPECT_EQ(shell.host->numChildren(), 2);

  click(*upper->btn_close());  // "no" without a callback only closes
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(upper->parent(), nullptr);
  EXPECT_EQ(lower->parent(), shell.host.get());  // the lower one stays open

  click(*lower->btn_confirm());
  EXPECT_EQ(calls, (std::vector<std::string> { "yes" }));
  EXPECT_EQ(shell.host->numChildren(), 0);
  EXPECT_EQ(shell.clicksHeard(), 2u);  // through the shell's registry, so each answer clicks
  EXPECT_EQ(shell.eventHandler.size(), 0u);

  shell.services.showConfirmation(
      "Leave?", [&] { calls.push_back("yes 3"); }, [&] { calls.push_back("no 3"); });
  auto third = shell.services.confirmation;
  click(*third->btn_close());
  // Answered, the popup is off the stage where no player reaches it; its button, clicked directly, does nothing more.
  EXPECT_FALSE(third->stage());
  mouse(*third->btn_confirm(), platform::display::MouseEvent::CLICK);
  EXPECT_EQ(calls, (std::vector<std::string> { "yes", "no 3" }));

  // Questions that go with their host unanswered do not pile up in the shell's long-lived registry.
  for (int i = 0; i < 200; ++i) {
    shell.services.showConfirmation("Gone?", [&] { calls.push_back("never"); });
    shell.host->removeChildren();
    shell.services.confirmation.reset();
  }
  EXPECT_LE(shell.eventHandler.size(), 64u);
  EXPECT_EQ(calls.size(), 2u);
}

TEST(LoadingOverlay, SharesTheSlotWithTheErrorScreenWithoutEitherRemovingTheOther) {
  Shell shell;
  shell.services.loading(true);
  auto overlay = shell.services.loadingOverlay();
  ASSERT_TRUE(overlay);
  EXPECT_EQ(shell.loaderMC, overlay);
  EXPECT_EQ(shell.shellObject->getChildAt(shell.shellObject->numChildren() - 1), overlay);  // above the host

  // The error screen comes while a call is still out: it goes on top and takes the slot.
  auto error = clip("ErrorScreen");
  shell.services.showInOverlaySlot(error);
  EXPECT_EQ(shell.loaderMC, error);
  EXPECT_EQ(overlay->parent(), shell.shellObject.get());
  // The late reply's loading(false) takes the overlay away and leaves the error screen.
  shell.services.loading(false);
  EXPECT_EQ(overlay->parent(), nullptr);
  EXPECT_EQ(shell.loaderMC, error);
  EXPECT_EQ(error->parent(), shell.shellObject.get());

  // A call started while the error screen shows: its overlay goes beneath, the error screen keeps the slot.
  shell.services.loading(true);
  auto second = shell.services.loadingOverlay();
  EXPECT_EQ(shell.loaderMC, error);
  EXPECT_LT(shell.shellObject->getChildIndex(second.get()), shell.shellObject->getChildIndex(error.get()));
  shell.services.loading(true);  // a second overlay replaces the first: none is left without an owner
  EXPECT_EQ(second->parent(), nullptr);
  shell.services.loading(false);
  shell.services.loading(false);  // nothing up: nothing happens
  EXPECT_EQ(shell.shellObject->numChildren(), 2);  // the host and the error screen
  EXPECT_EQ(shell.loaderMC, error);
}

TEST(LoadingOverlay, TheLogoFillsOverACycleOfSixtyFramesAndANewOverlayStartsUnlit) {
  Shell shell;
  shell.services.loading(true);
  auto overlay = shell.services.loadingOverlay();
  ASSERT_TRUE(overlay->maskShift().has_value());
  const double height = *overlay->maskShift();  // nothing lit at first: the mask sits a full height down
  EXPECT_GT(height, 0);
  shell.frames(1);
  EXPECT_EQ(overlay->cycleStep(), 1);
  shell.frames(58);
  EXPECT_EQ(overlay->cycleStep(), 59);
  EXPECT_NEAR(*overlay->maskShift(), 0, 1e-9);  // all lit
  shell.frames(1);
  EXPECT_EQ(overlay->cycleStep(), 0);
  EXPECT_NEAR(*overlay->maskShift(), height, 1e-9);

  // The status line sits centred under the logo (the dimmed snapshot stands where the logo was), 16 px below it,
  // however long its text.
  std::shared_ptr<platform::display::Bitmap> logo;
  for (const auto& child : overlay->children())
    if (!logo) logo = std::dynamic_pointer_cast<platform::display::Bitmap>(child);
  ASSERT_TRUE(logo);
  const auto under = logo->getBounds(overlay.get());
  for (const char* status :
       { "Waiting for player to load", "Ready", "A rather longer line of status than the others" }) {
    SCOPED_TRACE(status);
    overlay->setStatus(status);
    EXPECT_EQ(overlay->statusLine()->text(), status);
    const auto line = overlay->statusLine()->getBounds(overlay.get());
    EXPECT_NEAR(line.x + line.width / 2, under.x + under.width / 2, 0.5);
    EXPECT_NEAR(line.y, under.y + under.height + 16, 0.5);
  }
  overlay->setStatus(std::nullopt);
  EXPECT_EQ(overlay->statusLine()->text(), "");

  shell.services.loading(false);
  EXPECT_EQ(shell.loaderMC, nullptr);
  EXPECT_FALSE(overlay->maskShift().has_value());  // the fill stopped when it left the display
  shell.services.loading(true);
  EXPECT_EQ(shell.services.loadingOverlay()->cycleStep(), 0);
  EXPECT_NEAR(*shell.services.loadingOverlay()->maskShift(), height, 1e-9);
}

TEST(Toasts, TheTextShowsOnItsFrameAndTheClipTakesItselfAway) {
  Shell shell;
  shell.services.showMessage("Saved");
  shell.services.giveMessage("");
  ASSERT_EQ(shell.host->numChildren(), 2);
  auto toast = std::dynamic_pointer_cast<Messages>(shell.host->getChildAt(0));
  auto small = std::dynamic_pointer_cast<Popup_msg>(shell.host->getChildAt(1));
  ASSERT_TRUE(toast && small);
  EXPECT_EQ(toast->scaleX(), 2);
  auto msgTxt = toast->art()->getChild<platform::display::TextField>("msgTxt");
  auto smallTxt = small->art()->getChild<platform::display::TextField>("txt_msg");
  const std::string drawn = smallTxt->text();
  shell.frames(Messages::SHOW_FRAME - 2);
  EXPECT_EQ(msgTxt->text(), "");
  shell.frames(1);
  EXPECT_EQ(msgTxt->text(), "Saved");
  shell.frames(Messages::END_FRAME - Messages::SHOW_FRAME);
  EXPECT_EQ(toast->parent(), nullptr);
  EXPECT_EQ(smallTxt->text(), drawn);  // an empty text keeps what the art shows
  shell.frames(Popup_msg::END_FRAME - Messages::END_FRAME);
  EXPECT_EQ(small->parent(), nullptr);
}

// A toast that comes while others are up stands at the toasts' place and those still up move above it: every text
// can be read, none over another's.
TEST(Toasts, ANewToastStandsBelowTheOnesStillUp) {
  Shell shell;
  auto toastAt = [&](int i) { return std::dynamic_pointer_cast<Messages>(shell.host->getChildAt(i)); };
  shell.services.showMessage("Saved");
  shell.frames(Messages::SHOW_FRAME);
  shell.services.showMessage("Refused");
  shell.services.showMessage("The server's reply could not be used.");
  ASSERT_EQ(shell.host->numChildren(), 3);
  shell.frames(Messages::SHOW_FRAME);
  std::vector<platform::display::Rectangle> inks;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(toastAt(i));
    auto field = toastAt(i)->art()->getChild<platform::display::TextField>("msgTxt");
    ASSERT_FALSE(field->text().empty()) << i;
    inks.push_back(field->getBounds(shell.host.get()));
  }
  EXPECT_EQ(toastAt(2)->y(), 0) << "the newest at the toasts' place";
  for (int i = 0; i < 2; ++i) EXPECT_LE(inks[i].y + inks[i].height, inks[i + 1].y) << "toast " << i << " above";
  // Once the older ones are gone, the next one stands alone at the place.
  shell.frames(Messages::END_FRAME);
  shell.services.showMessage("Saved again");
  ASSERT_GE(shell.host->numChildren(), 1);
  EXPECT_EQ(toastAt(shell.host->numChildren() - 1)->y(), 0);
}

// A toast lets clicks through, and still it never lies over a button the player can click: where one stands under its
// place, it moves to the nearest band of the stage where none does (and no other toast stands); a button out of the
// player's reach under a popup's cover does not move it.
TEST(Toasts, AToastStandsOffTheButtonsThePlayerCanClick) {
  struct Case {
    const char* what;
    bool cover;  // a popup's cover over the button
    bool moves;
  } cases[] = { { "a Confirm under the toast", false, true }, { "a Confirm under a cover", true, false } };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Shell shell;
    shell.services.showMessage("Purchase complete.");
    shell.frames(Messages::SHOW_FRAME);
    auto toast = std::dynamic_pointer_cast<Messages>(shell.host->getChildAt(0));
    ASSERT_TRUE(toast);
    const auto place = toast->getBounds(shell.stage.get());
    ASSERT_GT(place.height, 0);
    // A popup opens with its Confirm right under the toast's words.
    auto confirm = clip("btn_confirm");
    auto face = std::make_shared<platform::display::Shape>();
    face->graphics().beginFill(0x2f5a3a, 1);
    face->graphics().drawRect(0, 0, 280, 70);
    face->graphics().endFill();
    confirm->addChild(face);
    confirm->setPosition(820, place.y + place.height / 2 - 35);
    shell.host->addChildAt(confirm, 0);
    if (c.cover) {
      auto cover = clip("cover");
      auto dim = std::make_shared<platform::display::Shape>();
      dim->graphics().beginFill(0, 0.6);
      dim->graphics().drawRect(0, 0, 1920, 1080);
      dim->graphics().endFill();
      cover->addChild(dim);
      shell.host->addChildAt(cover, 1);
    }
    shell.frames(1);
    const auto now = toast->getBounds(shell.stage.get());
    const auto button = confirm->getBounds(shell.stage.get());
    EXPECT_EQ(now.intersects(button), !c.moves);
    if (c.moves) {
      EXPECT_NEAR(now.bottom(), button.y - Messages::TOAST_GAP, now.height + Messages::TOAST_GAP) << "the nearest band";
      shell.services.showMessage("Saved");
      shell.frames(Messages::SHOW_FRAME + 1);
      auto second = std::dynamic_pointer_cast<Messages>(shell.host->getChildAt(shell.host->numChildren() - 1));
      ASSERT_TRUE(second);
      EXPECT_FALSE(second->getBounds(shell.stage.get()).intersects(button)) << "the next one too";
      EXPECT_FALSE(second->getBounds(shell.stage.get()).intersects(toast->getBounds(shell.stage.get())));
    }
  }
}

// How long a toast holds beyond its timeline follows the length of its text, at the frame rate it plays at: none for
// a short text, the reading time for a sentence, and no more than its ceiling for a page.
TEST(Toasts, TheReadingTimeOfATextDecidesHowLongItHolds) {
  const std::string sentence(95, 'x'), page(2000, 'x');
  struct Case {
    std::string_view text;
    double rate;
    int frames;
  } cases[] = {
    { "Saved", 40, 0 },    { "Reconnecting...", 40, 3 },  // 900 ms against the timeline's 825
    { sentence, 40, 195 },  // 5.7 s in all
    { sentence, 24, 104 }, { page, 40, 447 },  // 12 s in all
    { sentence, 0, 0 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.text.size()) + " at " + std::to_string(c.rate));
    EXPECT_EQ(Messages::holdFrames(c.text, c.rate), c.frames);
  }
}

// A refusal's sentence is shown whole, and for its reading time; one that wraps grows its field and its backing.
TEST(Toasts, ALongTextIsShownWholeUntilItHasBeenRead) {
  Shell shell;
  const std::string refusal =
      "The server's reply could not be used (its XP (xp) \"NaN\" is not a figure). Nothing was changed.";
  shell.services.showMessage(refusal);
  auto toast = std::dynamic_pointer_cast<Messages>(shell.host->getChildAt(0));
  ASSERT_TRUE(toast);
  auto field = toast->art()->getChild<platform::display::TextField>("msgTxt");
  shell.frames(Messages::END_FRAME);
  ASSERT_EQ(toast->parent(), shell.host.get()) << "still up past the timeline";
  EXPECT_EQ(field->text(), refusal);
  EXPECT_EQ(field->numLines(), 1);
  EXPECT_LE(field->textWidth(), field->width());
  // Up for its reading time (give or take the few frames the fade takes), then gone.
  const int hold = Messages::holdFrames(refusal, 40);
  shell.frames(hold - 10);
  EXPECT_EQ(toast->parent(), shell.host.get());
  shell.frames(20);
  EXPECT_EQ(toast->parent(), nullptr) << "and gone once read";

  const std::string longer = refusal + " " + refusal + " " + refusal;
  shell.services.showMessage(longer);
  toast = std::dynamic_pointer_cast<Messages>(shell.host->getChildAt(0));
  ASSERT_TRUE(toast);
  field = toast->art()->getChild<platform::display::TextField>("msgTxt");
  auto box = toast->art()->getChildByName("box");
  ASSERT_TRUE(box);
  const double boxHeight = box->height();
  shell.frames(Messages::HOLD_FRAME);
  EXPECT_GT(field->numLines(), 1);
  EXPECT_LE(field->textHeight(), field->height()) << "every line within the field";
  EXPECT_GT(box->height(), boxHeight) << "the backing grew under the lines";
}

// The toast wraps a long refusal itself: art whose field holds one line (as an art library may draw it) still shows
// every line within the field, none cut at the stage's edges.
TEST(Toasts, ALongRefusalWrapsInAFieldTheArtDrewForOneLine) {
  Shell shell;
  const std::string refusal =
      "The server's reply could not be used (its XP (xp) \"NaN\" is not a figure). Nothing "
      "was changed, and the purchase can be tried again once the shop has been opened anew.";
  shell.services.showMessage(refusal);
  auto toast = std::dynamic_pointer_cast<Messages>(shell.host->getChildAt(0));
  ASSERT_TRUE(toast);
  auto field = toast->art()->getChild<platform::display::TextField>("msgTxt");
  ASSERT_TRUE(field);
  field->setWordWrap(false);
  field->setMultiline(false);
  shell.frames(Messages::HOLD_FRAME);
  ASSERT_EQ(field->text(), refusal);
  EXPECT_GT(field->numLines(), 1) << "wrapped";
  EXPECT_LE(field->textWidth(), field->width()) << "no line wider than the field";
  EXPECT_LE(field->textHeight(), field->height()) << "every line within the field";
}

TEST(Toasts, ASmallMessageAfterOthersHaveEndedShowsAsANewOneWould) {
  Shell shell;
  auto smallAt = [&](int i) { return std::dynamic_pointer_cast<Popup_msg>(shell.host->getChildAt(i)); };
  shell.services.giveMessage("First");
  shell.services.giveMessage("Second");  // while the first shows: a message of its own
  ASSERT_EQ(shell.host->numChildren(), 2);
  const auto first = smallAt(0), second = smallAt(1);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  const std::string drawn = first->art()->getChild<platform::display::TextField>("txt_msg")->text();
  shell.frames(Popup_msg::END_FRAME);
  ASSERT_EQ(shell.host->numChildren(), 0);

  for (const std::string text : { "Third", "" }) {
    shell.services.giveMessage(text);
    ASSERT_EQ(shell.host->numChildren(), 1);
    const auto next = smallAt(0);
    ASSERT_TRUE(next);
    EXPECT_TRUE(next == first || next == second) << "a message that has ended shows the next text";
    EXPECT_EQ(next->scaleX(), 1.9);
    auto txt = next->art()->getChild<platform::display::TextField>("txt_msg");
    shell.frames(Popup_msg::SHOW_FRAME - 2);
    EXPECT_EQ(txt->text(), drawn) << "the art's own text until the message's frame";
    shell.frames(1);
    EXPECT_EQ(txt->text(), text.empty() ? drawn : text);
    shell.frames(Popup_msg::END_FRAME - Popup_msg::SHOW_FRAME - 1);
    EXPECT_EQ(next->parent(), shell.host.get());
    shell.frames(1);
    EXPECT_EQ(next->parent(), nullptr);
  }
}

TEST(Toasts, SmallMessagesMadeAheadShowNothingUntilGivenAndThenShowAsNewOnesWould) {
  Shell shell;
  shell.services.keepMessagesReady();
  EXPECT_EQ(shell.host->numChildren(), 0);
  shell.frames(Popup_msg::END_FRAME + 1);  // however long they wait
  const std::string drawn =
      std::make_shared<Popup_msg>("")->art()->getChild<platform::display::TextField>("txt_msg")->text();
  const std::string texts[] = { "Wind Blade", "", std::string(Popup_msg::TEXT_ROOM + 9, 'x') };
  for (const std::string& text : texts) shell.services.giveMessage(text);  // all three show at once
  ASSERT_EQ(shell.host->numChildren(), 3);
  std::vector<std::shared_ptr<platform::display::TextField>> fields;
  for (int i = 0; i < 3; ++i) {
    auto small = std::dynamic_pointer_cast<Popup_msg>(shell.host->getChildAt(i));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->scaleX(), 1.9);
    fields.push_back(small->art()->getChild<platform::display::TextField>("txt_msg"));
  }
  shell.frames(Popup_msg::SHOW_FRAME - 2);
  for (const auto& field : fields) EXPECT_EQ(field->text(), drawn) << "the art's own text until the message's frame";
  shell.frames(1);
  for (size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(fields[i]->text(), texts[i].empty() ? drawn : texts[i]);
  shell.frames(Popup_msg::END_FRAME - Popup_msg::SHOW_FRAME - 1);
  EXPECT_EQ(shell.host->numChildren(), 3);
  shell.frames(1);
  EXPECT_EQ(shell.host->numChildren(), 0);
}

TEST(Toasts, TheSmallMessageLetsAClickThroughToTheButtonBeneath) {
  Shell shell;
  auto button = std::make_shared<platform::display::Sprite>();
  button->graphics().beginFill(0x336699);
  button->graphics().drawRect(0, 0, 1920, 1080);
  button->graphics().endFill();
  shell.host->addChild(button);
  shell.services.giveMessage("Wrong password.");
  auto small = std::dynamic_pointer_cast<Popup_msg>(shell.host->getChildAt(1));
  ASSERT_TRUE(small);
  shell.frames(Popup_msg::SHOW_FRAME);
  const platform::display::Rectangle box = small->getBounds(shell.stage.get());
  ASSERT_GT(box.width, 0);
  EXPECT_EQ(shell.stage->hitTarget(box.x + box.width / 2, box.y + box.height / 2), button)
      << "the message took the click";
}

TEST(Notices, TheBackdropClosesANoticeAndTheUpdateButtonOpensThePageOnce) {
  Shell shell;
  auto browser = std::make_shared<platform::RecordingBrowser>();
  platform::Browser::setCurrent(browser);
  shell.services.getNotice("Not enough gold");
  auto notice = std::dynamic_pointer_cast<GetNotice>(shell.host->getChildAt(0));
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->txt_msg()->text(), "Not enough gold");
  EXPECT_DOUBLE_EQ(notice->x(), 55);
  EXPECT_NEAR(notice->width(), 1950, 1e-6);
  // The player clicks the backdrop where the message leaves it bare.
  EXPECT_TRUE(dw::test::clickBackdrop(*notice->art()->getChildByName("bg")));
  EXPECT_EQ(notice->parent(), nullptr);

  shell.services.getUpdate("https://game.example/");
  auto update = std::dynamic_pointer_cast<Update>(shell.host->getChildAt(0));
  ASSERT_TRUE(update);
  auto site = update->art()->getChildByName("btn_site");
  click(*site);
  click(*site);
  EXPECT_EQ(browser->opened(), (std::vector<std::string> { "https://game.example/" }));
  EXPECT_EQ(update->parent(), shell.host.get());  // it has no way to close
  platform::Browser::setCurrent(nullptr);
}

}  // namespace
}  // namespace dw
