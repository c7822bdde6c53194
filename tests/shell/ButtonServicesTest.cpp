/*
 * Exercises the shell's services for buttons and its feedback: wiring and dimming a button,
 * splitting counts off reward ids, and the message, confirmation, loading and promotion popups. A
 * button's state lives in several places, namely its filters, its is_enabled and last_filters
 * properties and the registry holding its click, and the tests check that these stay in step. Most
 * button tests compare two roads to the same state or repeat one road over several registries. The
 * promotion tests replace the program-wide browser with a recording one, load pictures from a
 * local server and put the browser back at the end.
 */
#include <gtest/gtest.h>

#include <optional>

#include "Managers/NLOptimizer.h"
#include "Managers/Optimizer.h"
#include "platform/browser/Browser.h"
#include "platform/display/BitmapData.h"
#include "platform/movie/Png.h"
#include "shell/Confirmation.h"
#include "shell/GetPromotion.h"
#include "shell/LoadingMC.h"
#include "shell/PlaceholderArt.h"
#include "support/DevServer.h"
#include "support/FeedbackFixture.h"
#include "support/ListReads.h"
#include "support/ShellFixture.h"
#include "support/TempFolder.h"

namespace dw {
namespace {

using feedback_test::click;
using feedback_test::clip;
using feedback_test::mouse;
using platform::display::FilterList;
using platform::display::MouseEvent;

// The states a battle slot's button is in when its look is refreshed.
struct SlotCase {
  const char* what;
  // The filters worn before any dimming. With dimmedBefore set, the test dims the button on top of
  // these, so they become the saved ones.
  FilterList before;
  bool dimmedBefore;
};
// All four pairings of glow and dimming, since the saved filters depend on both.
std::vector<SlotCase> slotCases() {
  const FilterList glow = { platform::display::GlowFilter {} };
  return {
    { "plain", {}, false },
    { "glowing", glow, false },
    { "dimmed already", {}, true },
    { "glowing and dimmed", glow, true },
  };
}

class ButtonServices : public test::ShellTest {
 protected:
  // The name matters beyond the lookup: modifyButton saves filters under it, so tests that must
  // not share them pass different names.
  std::shared_ptr<platform::display::MovieClip> button(const std::string& name = "btn_buy") {
    // A clip button: frame 1 idle, frame 2 lit, its label in `txt`.
    auto b = placeholder::framesClip(2);
    // Without the stop the two frames would play on by themselves and the frame checks would not
    // show what the mouse did.
    b->stop();
    b->setName(name);
    b->addChild(feedback_test::text("txt", "Buy"));
    // On the stage, as a screen's button is, each at a place of its own, so that the clicks reach it through the
    // hit test.
    b->setPosition(120.0 * stage->numChildren(), 0);
    stage->addChild(b);
    return b;
  }
};

TEST_F(ButtonServices, TheFirstHandlerStaysAndDisablingTakesTheClickAwayUntilTheButtonIsMadeLiveAgain) {
  auto b = button();
  std::vector<std::string> ran;
  shell->initButton(
      b, [&](auto&) { ran.push_back("first"); }, "Sell");
  // The button already has a click handler, so this one is ignored. With no label given, "Sell"
  // stays as well.
  shell->initButton(b, [&](auto&) { ran.push_back("second"); });
  EXPECT_EQ(b->getChild<platform::display::TextField>("txt")->text(), "Sell");
  mouse(*b, MouseEvent::MOUSE_OVER);
  EXPECT_EQ(b->currentFrame(), 2);
  click(*b);
  EXPECT_EQ(ran, (std::vector<std::string> { "first" }));

  // Disabling removes the click but leaves the hover listeners, which is why the mouse-out below
  // still brings back frame 1.
  shell->initButtonDisable(b, [&](auto&) {});
  EXPECT_EQ(b->filters(), shell->dimFilter);
  click(*b);
  EXPECT_EQ(ran.size(), 1u);
  mouse(*b, MouseEvent::MOUSE_OUT);
  EXPECT_EQ(b->currentFrame(), 1);  // still changes frames under the mouse

  // The disable cleared the old registration, so this handler is accepted where "second" was not,
  // and "first" does not come back with it.
  shell->initButton(b, [&](auto&) { ran.push_back("again"); });
  click(*b);
  EXPECT_EQ(ran, (std::vector<std::string> { "first", "again" }));
  EXPECT_TRUE(b->filters().empty());

  // No handler: the look only, nothing registered.
  auto plain = button("btn_plain");
  shell->initButton(plain);
  EXPECT_FALSE(plain->hasEventListener(MouseEvent::MOUSE_OVER));
  // The count stays at 2: after the removal not even the latest handler runs.
  shell->removeButtonListener(b);
  click(*b);
  EXPECT_EQ(ran.size(), 2u);
}

// However the button's click was wired, the dimmed button answers no click and plays no sound until it is made
// live again through the same road; its hover frames keep changing.
TEST_F(ButtonServices, ADimmedButtonTakesNoClickFromAnyRegistryUntilItIsMadeLiveAgain) {
  // The sound manager owns the device through the unique_ptr. The raw pointer is kept only to read
  // its counts, and is good for as long as sounds lives.
  auto* device = new feedback_test::CountingBackend;
  platform::SoundManager sounds(runtime, std::unique_ptr<platform::SoundBackend>(device));
  // The click sound must be loaded under its own name, or there would be nothing to count when a
  // button is clicked.
  sounds.loadBytes(std::string(EventHandler::CLICK_SOUND), { 'R', 'I', 'F', 'F' }, "sfx");
  shell->eventHandler = std::make_shared<EventHandler>(&sounds);
  EventHandler screenRegistry(&sounds);
  NLOptimizer cleanup(&runtime);
  using Wire = std::function<void(const std::shared_ptr<platform::display::MovieClip>&, main::ButtonHandler)>;
  struct Case {
    const char* road;
    Wire wire;
    // One for the two roads that end in an EventHandler, which plays the click sound, and zero for
    // the clean-up and program-wide registries, which only run the handler.
    size_t soundsPerClick;
  };
  const Case cases[] = {
    { "the shell's registry", [&](auto b, auto h) { shell->initButton(b, h); }, 1 },
    { "a screen's own registry", [&](auto b, auto h) { shell->initButtonOn(screenRegistry, b, h); }, 1 },
    { "a clean-up registry", [&](auto b, auto h) { shell->modifyButton(b, cleanup, "enable", h); }, 0 },
    { "the program-wide registry", [&](auto b, auto h) { Optimizer::addListeners(b, MouseEvent::CLICK, h); }, 0 },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.road);
    auto b = button();
    int clicks = 0;
    c.wire(b, [&](auto&) { ++clicks; });
    click(*b);
    ASSERT_EQ(clicks, 1);
    // Taken after the first click, so the checks below count only the sounds that came later.
    const size_t heard = device->volumes.size();

    // The handler passed to the disable must never run, so it fails the test if it does.
    shell->initButtonDisable(b, [&](auto&) { ADD_FAILURE() << "the dimmed button's handler ran"; });
    click(*b);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(device->volumes.size(), heard);  // no click sound either
    EXPECT_EQ(b->filters(), shell->dimFilter);
    mouse(*b, MouseEvent::MOUSE_OVER);
    EXPECT_EQ(b->currentFrame(), 2);
    mouse(*b, MouseEvent::MOUSE_OUT);
    EXPECT_EQ(b->currentFrame(), 1);

    // Adding 10 tells the handlers apart: 1 + 10 = 11 means only the new one ran, while 12 would
    // mean the old one had come back too.
    c.wire(b, [&](auto&) { clicks += 10; });
    click(*b);
    EXPECT_EQ(clicks, 11);
    EXPECT_EQ(device->volumes.size(), heard + c.soundsPerClick);
  }
  // Registries that never held the button's click keep theirs: the rule takes only that button's click.
  auto other = button("btn_other");
  // This button shares screenRegistry with a button dimmed earlier, and another one is dimmed just
  // before the click. Neither may cost it its handler.
  int otherClicks = 0;
  shell->initButtonOn(screenRegistry, other, [&](auto&) { ++otherClicks; });
  shell->initButtonDisable(button("btn_dimmed"), [](auto&) {});
  click(*other);
  EXPECT_EQ(otherClicks, 1);
  // The program-wide registry outlives the test, so its listeners are dropped here.
  Optimizer::killAllListeners();
  shell->clearEvents();
}

TEST_F(ButtonServices, DimmedLooksAndTheFiltersTheyPutBack) {
  const FilterList glow = { platform::display::GlowFilter {} };
  auto b = button();
  // Dimming replaces the filters and keeps the old ones in last_filters. enableButton and
  // enableClip differ in what follows: the first leaves the button with no filters, the second
  // puts the saved ones back.
  b->setFilters(glow);
  shell->disableButton(*b);
  EXPECT_EQ(*b->property<bool>("is_enabled"), false);
  EXPECT_EQ(*b->property<FilterList>("last_filters"), glow);
  shell->enableButton(*b);
  EXPECT_TRUE(b->filters().empty());  // the saved filters are not put back

  auto c = button("clip");
  c->setFilters(glow);
  shell->disableClip(*c);
  EXPECT_EQ(c->filters(), shell->dimFilter);
  // Unlike enableButton above, this restores the glow that was on the clip before it was dimmed.
  shell->enableClip(*c);
  EXPECT_EQ(c->filters(), glow);
  auto never = button("never");
  never->setFilters(glow);
  shell->enableClip(*never);  // never dimmed: no filters
  EXPECT_TRUE(never->filters().empty());

  // Two buttons of one name share the saved filters.
  NLOptimizer registry(&runtime);
  auto first = button("btn_claim"), second = button("btn_claim");
  first->setFilters(glow);
  // The registry keeps the glow under the name "btn_claim" and not under the object. Enabling
  // second, which never had a filter, therefore gives it first's glow.
  shell->modifyButton(first, registry, "disable");
  EXPECT_EQ(first->filters(), shell->dimFilter);
  shell->modifyButton(second, registry, "enable");
  EXPECT_EQ(second->filters(), glow);
}

// disableThenEnableButton must leave the same filters, saved filters and enabled flag as the two
// separate calls. Each starting state is tried, because dimming a button that is already dimmed
// saves different filters from dimming a fresh one.
TEST_F(ButtonServices, ALiveButtonRefreshedInOneStepEndsAsDimmedThenMadeLive) {
  for (const SlotCase& c : slotCases()) {
    SCOPED_TRACE(c.what);
    auto twoSteps = button("a"), oneStep = button("b");
    for (const auto& b : { twoSteps, oneStep }) {
      b->setFilters(c.before);
      if (c.dimmedBefore) shell->disableButton(*b);
    }
    shell->disableButton(*twoSteps);
    shell->enableButton(*twoSteps);
    shell->disableThenEnableButton(*oneStep);
    EXPECT_EQ(oneStep->filters(), twoSteps->filters());
    // property() gives a pointer that is null when nothing was stored, so it is asserted before
    // the values are compared.
    ASSERT_NE(oneStep->property<FilterList>("last_filters"), nullptr);
    EXPECT_EQ(*oneStep->property<FilterList>("last_filters"), *twoSteps->property<FilterList>("last_filters"));
    EXPECT_EQ(*oneStep->property<bool>("is_enabled"), true);
  }
}

TEST_F(ButtonServices, RoomMadeAheadForTheDimmedLookChangesNothingTheButtonShows) {
  // What a battle slot goes through: dimmed, dimmed again, refreshed live, dimmed, made live.
  using Step = void (main::*)(platform::display::DisplayObject&);
  // Pointers to members let one list drive both buttons through the same calls. The doubled first
  // step covers dimming a button that is dimmed already.
  const Step steps[] = { &main::disableButton, &main::disableButton, &main::disableThenEnableButton,
                         &main::disableButton, &main::enableButton };
  for (const SlotCase& c : slotCases()) {
    SCOPED_TRACE(c.what);
    // Only kept gets keepRoomToDim. plain goes through the same steps without it and is the
    // measure for every comparison.
    auto kept = button("a"), plain = button("b");
    for (const auto& b : { kept, plain }) {
      b->setFilters(c.before);
      if (c.dimmedBefore) shell->disableButton(*b);
    }
    const FilterList shown = kept->filters();
    const bool* enabled = kept->property<bool>("is_enabled");
    // Copied out, because the stored value could change during the call. nullopt stands for a
    // property that was never set, which is not the same as false.
    const std::optional<bool> enabledBefore = enabled ? std::optional<bool>(*enabled) : std::nullopt;
    shell->keepRoomToDim(*kept);
    EXPECT_EQ(kept->filters(), shown);
    ASSERT_NE(kept->property<FilterList>("last_filters"), nullptr);
    // A button dimmed before already has saved filters and they must survive. Otherwise the call
    // may add the entry, but an empty one.
    if (c.dimmedBefore)
      EXPECT_EQ(*kept->property<FilterList>("last_filters"), *plain->property<FilterList>("last_filters"));
    else
      EXPECT_TRUE(kept->property<FilterList>("last_filters")->empty());
    enabled = kept->property<bool>("is_enabled");
    EXPECT_EQ(enabled ? std::optional<bool>(*enabled) : std::nullopt, enabledBefore);
    // Compared after every step and not only at the end, since a later step could cover up a
    // difference.
    for (size_t i = 0; i < std::size(steps); ++i) {
      SCOPED_TRACE("step " + std::to_string(i));
      ((*shell).*steps[i])(*kept);
      ((*shell).*steps[i])(*plain);
      EXPECT_EQ(kept->filters(), plain->filters());
      EXPECT_EQ(*kept->property<FilterList>("last_filters"), *plain->property<FilterList>("last_filters"));
      EXPECT_EQ(*kept->property<bool>("is_enabled"), *plain->property<bool>("is_enabled"));
    }
  }
}

TEST_F(ButtonServices, AQuantityIsSplitOffARewardIdIntoTheSlot) {
  struct Case {
    const char* id;
    const char* returned;
    const char* shown;
  };
  // Only a count after an essential or material id is taken off: "essential_03_2" returns
  // "essential_03" and shows "x2". Pet and set ids end in a number that belongs to the id,
  // "tokens_100" has no third part, and "item_question_mark" has no number to split. Those come
  // back whole and the field stays empty.
  const Case cases[] = {
    { "essential_03_2", "essential_03", "x2" },
    { "material_01_5", "material_01", "x5" },
    { "item_question_mark", "item_question_mark", "" },
    { "pet_12_3", "pet_12_3", "" },
    { "set_01_0", "set_01_0", "" },
    { "tokens_100", "tokens_100", "" },
    { "item_pet_4", "item_pet_4", "" },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    auto slot = clip("slot");
    slot->addChild(feedback_test::text("amtTxt"));
    // The slot is changed as a side effect, while the returned id is the one to look the item up
    // with.
    EXPECT_EQ(shell->setAmountAndReturnItemIdIfNeeded(c.id, slot.get()), c.returned);
    EXPECT_EQ(slot->getChild<platform::display::TextField>("amtTxt")->text(), c.shown);
  }
}

TEST_F(ButtonServices, TheShellsFeedbackGoesIntoItsHostAndOverlaySlot) {
  // The confirmation on its art, so that its button has a place on the stage to be clicked at.
  ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
  stage->addChild(shell);
  // Counted relative to what the host already holds, so the test does not depend on how the
  // fixture fills it.
  const int before = shell->loader()->numChildren();
  shell->showMessage("Reconnecting...");
  EXPECT_EQ(shell->loader()->numChildren(), before + 1);
  bool yes = false;
  shell->showConfirmation("Sure?", [&] { yes = true; });
  auto popup = std::dynamic_pointer_cast<Confirmation>(shell->confirmation);
  ASSERT_TRUE(popup);
  // Clicked through the stage, which is why the shell was put on it above.
  click(*popup->btn_confirm());
  EXPECT_TRUE(yes);
  shell->loading(true);
  EXPECT_TRUE(std::dynamic_pointer_cast<LoadingMC>(shell->loaderMC));
  // Hiding must also let go of the overlay: the slot is null again, ready for the next
  // loading(true).
  shell->loading(false);
  EXPECT_EQ(shell->loaderMC, nullptr);
}

}  // namespace
}  // namespace dw

namespace dw {
namespace {

TEST_F(ButtonServices, PromotionLinksOpenOnlyWebPagesAndMenusOnlyKnownScreens) {
  auto browser = std::make_shared<platform::RecordingBrowser>();
  platform::Browser::setCurrent(browser);
  struct Case {
    // Either a plain string, taken as the picture's address, or an object with url, link, title,
    // action and menu.
    platform::Value banner;
    std::vector<std::string> opened;
  };
  const Case cases[] = {
    { "https://game.example/sale.png", { "https://game.example/sale.png" } },
    { platform::Value {
          { "url", "https://game.example/a.png" }, { "link", "file:///etc/passwd" }, { "action", "open:link" } },
      {} },
    { platform::Value {
          { "url", "https://game.example/a.png" }, { "link", "javascript:alert(1)" }, { "action", "open:link" } },
      {} },
  };
  for (const auto& c : cases) {
    browser->clear();
    auto popup = std::make_shared<GetPromotion>(*shell, c.banner);
    shell->loader()->addChild(popup);
    platform::display::Event e("click");
    // Called directly instead of through a click, so the test does not have to wait for the
    // picture to load.
    popup->openLink(e);
    EXPECT_EQ(browser->opened(), c.opened);
    EXPECT_EQ(popup->parent(), nullptr);  // the click closes it either way
  }
  // A screen name the registry does not know opens nothing.
  const size_t before = journal->made.size();
  auto menu = std::make_shared<GetPromotion>(
      *shell, platform::Value { { "url", "u" }, { "action", "x" }, { "menu", "Panels.Nowhere" } });
  platform::display::Event e("click");
  menu->openMenu(e);
  EXPECT_EQ(journal->made.size(), before);
  // No picture address: nothing is shown.
  auto empty = std::make_shared<GetPromotion>(*shell, platform::Value { { "title", "t" } });
  EXPECT_EQ(empty->numChildren(), 0);
  // A popup dropped with its host, never closed, leaves no queue of its own behind.
  const size_t queues = assets->queueNames().size();
  auto dropped = std::make_shared<GetPromotion>(*shell, "https://game.example/late.png");
  EXPECT_EQ(assets->queueNames().size(), queues + 1);
  dropped.reset();
  EXPECT_EQ(assets->queueNames().size(), queues);
  const int hosted = shell->loader()->numChildren();
  shell->getPromotion(platform::Value { { "title", "t" } });
  EXPECT_EQ(shell->loader()->numChildren(), hosted) << "nothing left in the host";
  // The current browser is shared by the whole program, so the recording one must not stay in
  // place for later tests.
  platform::Browser::setCurrent(nullptr);
}

// The banner's picture, once loaded, fills the holder at 1670 by 728 with the title above it; what a click on it
// does follows the banner's action, and without an action the picture takes no click.
TEST_F(ButtonServices, ABannersPictureShowsWithItsTitleAndItsActionDecidesWhatAClickOpens) {
  stage->addChild(shell);
  auto browser = std::make_shared<platform::RecordingBrowser>();
  platform::Browser::setCurrent(browser);
  test::TempFolder folder("dw_banner");
  {
    // The inner block closes the stream, so the whole picture is on disk before the server is
    // asked for it.
    std::ofstream out(folder / "banner.png", std::ios::binary);
    // 40 by 20 has other proportions than the holder, so the size checks below prove that width
    // and height are each stretched to fit.
    out << platform::movie::encodePng(platform::display::BitmapData(40, 20, true, 0xFFCC3300));
  }
  test::DevServer::Options content;
  content.content = folder.path().string();
  test::DevServer server(content);
  ASSERT_TRUE(server.ok()) << server.error();
  const std::string picture = server.httpUrl("/banner.png");
  struct Case {
    const char* what;
    platform::Value banner;
    const char* title;
    std::vector<std::string> opened;
    // False only for the banner without an action: its picture ignores the click and the popup
    // stays.
    bool closesOnClick;
  };
  const Case cases[] = {
    { "a text", picture, "", { picture }, true },  // its link is the picture's own (web) address
    { "a web link",
      { { "url", picture },
        { "link", "https://game.example/sale" },
        { "title", "Winter Sale" },
        { "action", "open:link" } },
      "Winter Sale",
      { "https://game.example/sale" },
      true },
    { "a menu",
      { { "url", picture }, { "title", "Clan Wars" }, { "action", "menu" }, { "menu", "Panels.Nowhere" } },
      "Clan Wars",
      {},
      true },
    { "no action", { { "url", picture }, { "title", "Just news" } }, "Just news", {}, false },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    browser->clear();
    shell->getPromotion(c.banner);
    auto popup = std::dynamic_pointer_cast<GetPromotion>(LAST_OF(shell->loader()->children()));
    ASSERT_TRUE(popup);
    auto holder = popup->art()->getChild<platform::display::DisplayObjectContainer>("imageHolder");
    ASSERT_TRUE(holder);
    // Loading finishes on the runtime's loop, so the loop is run until the picture has become a
    // child of the holder.
    ASSERT_TRUE(runtime.runUntil([&] { return holder->numChildren() > 0; }));
    EXPECT_NEAR(holder->width(), GetPromotion::PICTURE_WIDTH, 1e-6);
    EXPECT_NEAR(holder->height(), GetPromotion::PICTURE_HEIGHT, 1e-6);
    EXPECT_EQ(popup->art()->getChild<platform::display::TextField>("titleTxt")->text(), c.title);
    click(*holder);
    EXPECT_EQ(browser->opened(), c.opened);
    EXPECT_EQ(popup->parent() == nullptr, c.closesOnClick);
    // Needed for the banner whose click does not close it; for the others it is a second close
    // after the one made by the click.
    popup->close();
  }
  platform::Browser::setCurrent(nullptr);
}

// A banner whose picture does not arrive, is not a picture or may not be loaded closes its popup instead of
// leaving it on "Loading..." for good.
TEST_F(ButtonServices, ABannerWhosePictureFailsClosesItsPopup) {
  test::TempFolder folder("dw_banner");
  std::ofstream(folder / "text.png", std::ios::binary) << "not a picture";
  test::DevServer::Options content;
  content.content = folder.path().string();
  test::DevServer server(content);
  ASSERT_TRUE(server.ok()) << server.error();
  struct Case {
    const char* what;
    std::string url;
  };
  // Three ways to fail at different points: the server has no such file, the bytes arrive but do
  // not decode, and the address is not one the loader accepts, although the file exists.
  const Case cases[] = {
    { "missing on the server", server.httpUrl("/banners/none.png") },
    { "not a picture", server.httpUrl("/text.png") },
    { "a local file", "file://" + (folder / "text.png").string() },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    shell->getPromotion(platform::Value { { "url", c.url }, { "title", "t" } });
    auto popup = std::dynamic_pointer_cast<GetPromotion>(LAST_OF(shell->loader()->children()));
    ASSERT_TRUE(popup);
    // The failure is handled later on the runtime's loop and not within getPromotion, so even the
    // refused address leaves the popup open at this point.
    EXPECT_FALSE(popup->closed());
    // The limit turns a popup that never closes into a failed check instead of an endless wait.
    EXPECT_TRUE(runtime.runUntil([&] { return popup->closed(); }, 5000));
    EXPECT_EQ(popup->parent(), nullptr);
  }
}

}  // namespace
}  // namespace dw
