// The screen kit: the art made from the screen's name, the parts table resolved once (a missing required part is
// one logged error and a stand-in, never a null), wiring and guarded callbacks that end with the screen, and a
// teardown that runs once.
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "platform/log/Log.h"
#include "platform/movie/ClassSpace.h"
#include "support/ShellFixture.h"

namespace dw::test {
namespace {

using platform::display::DisplayObjectContainer;
using platform::display::MouseEvent;
using platform::display::MovieClip;
using platform::display::Sprite;
using platform::display::TextField;

// Art of "Test.KitScreen": a clip btn_ok, a text txt_title, and a holder box with a text inside (box.txt).
void send(const platform::display::DisplayObjectPtr& target, std::string_view type) {
  MouseEvent event { std::string(type) };
  target->dispatchEvent(event);
}

constexpr std::string_view KIT_ART = R"({"format":"dwmovie","version":1,"symbols":[
  {"type":"clip","class":"Test.KitScreen","frames":[{"children":[
    {"symbol":1,"name":"btn_ok"},{"symbol":2,"name":"txt_title"},{"symbol":3,"name":"box"}]}]},
  {"type":"clip","frames":[{},{}]},
  {"type":"text","width":100,"height":20,"text":"Title"},
  {"type":"clip","frames":[{"children":[{"symbol":2,"name":"txt"}]}]}]})";

class KitScreen : public Screen {
 public:
  KitScreen(main& shell, std::span<const Part> parts) : Screen(shell, "Test.KitScreen", parts) {}
  KitScreen(main& shell, Art art, std::span<const Part> parts)
      : Screen(&shell, "Test.KitScreen", std::move(art), parts) {}
  using Screen::guard;
  using Screen::wire;
  void teardown() override { ++teardowns; }
  int teardowns { 0 };
};

class ScreenKit : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    auto loaded = platform::movie::Movie::load(KIT_ART);
    ASSERT_TRUE(loaded) << loaded.error;
    platform::movie::ClassSpace::applicationSpace()->addMovie(loaded.movie);
    platform::Log::setSink([this](platform::Log::Level level, std::string_view line) {
      if (level == platform::Log::Level::Error) errors.emplace_back(line);
    });
  }
  void TearDown() override {
    platform::Log::setSink({});
    ShellTest::TearDown();
  }
  std::vector<std::string> errors;
};

TEST_F(ScreenKit, ResolvesEachPartOfTheTableByNameKindAndNeed) {
  constexpr Screen::Part parts[] = {
    { "btn_ok", Screen::Clip, Screen::REQUIRED },     { "txt_title", Screen::Text, Screen::REQUIRED },
    { "box.txt", Screen::Text, Screen::REQUIRED },    { "box", Screen::Holder, Screen::OPTIONAL },
    { "btn_gone", Screen::Object, Screen::OPTIONAL }, { "txt_gone", Screen::Text, Screen::REQUIRED },
    { "txt_title", Screen::Clip, Screen::OPTIONAL },  // there, but a text: counts as missing
    { "btn_ok", Screen::Text, Screen::REQUIRED },
  };
  auto screen = std::make_shared<KitScreen>(*shell, parts);
  ASSERT_EQ(screen->numChildren(), 1);
  EXPECT_EQ(screen->getChildAt(0), screen->art());
  EXPECT_EQ(screen->name(), "Test.KitScreen");

  struct Case {
    const char* name;
    bool inArt;  // the art's own object (else a stand-in or null)
    bool null;
  } cases[] = {
    { "btn_ok", true, false }, { "txt_title", true, false }, { "box.txt", true, false },
    { "box", true, false },    { "btn_gone", false, true },  { "txt_gone", false, false },
  };
  for (const Case& c : cases) {
    auto found = screen->part(c.name);
    EXPECT_EQ(found == nullptr, c.null) << c.name;
    if (!found) continue;
    EXPECT_EQ(found == screen->art()->getChildByPath(c.name), c.inArt) << c.name;
    // A stand-in is on no display list: nothing of it shows.
    if (!c.inArt) { EXPECT_EQ(found->parent(), nullptr) << c.name; }
  }
  EXPECT_TRUE(screen->part<TextField>("txt_gone"));
  EXPECT_EQ(screen->missingParts(), (std::vector<std::string> { "txt_gone", "btn_ok" }));
  ASSERT_EQ(errors.size(), 1u) << "one error for all the missing parts";
  EXPECT_NE(errors[0].find("txt_gone, btn_ok"), std::string::npos) << errors[0];

  // A name the table does not declare is a programming error, found at once.
  EXPECT_EQ(screen->part("btn_undeclared"), nullptr);
  EXPECT_EQ(errors.size(), 2u);
}

TEST_F(ScreenKit, AScreenWithoutArtStillRunsAndTearsDown) {
  constexpr Screen::Part parts[] = { { "btn_ok", Screen::Clip, Screen::REQUIRED } };
  auto screen = std::make_shared<KitScreen>(*shell, nullptr, parts);
  shell->loader()->addChild(screen);
  ASSERT_TRUE(std::dynamic_pointer_cast<Sprite>(screen->art()));
  int clicks = 0;
  EXPECT_NE(screen->wire("btn_ok", [&] { ++clicks; }), 0u);
  send(screen->part("btn_ok"), MouseEvent::CLICK);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(errors.size(), 1u);
  screen->destroy();
  EXPECT_EQ(screen->teardowns, 1);
  EXPECT_EQ(screen->parent(), nullptr);
}

TEST_F(ScreenKit, DestroyRunsOnceAndEndsEveryWiredListenerAndGuardedCallback) {
  constexpr Screen::Part parts[] = { { "btn_ok", Screen::Clip, Screen::REQUIRED },
                                     { "txt_title", Screen::Text, Screen::REQUIRED } };
  auto screen = std::make_shared<KitScreen>(*shell, parts);
  shell->loader()->addChild(screen);
  int clicks = 0, overs = 0, replies = 0;
  auto button = screen->part("btn_ok");
  screen->wire("btn_ok", [&] { ++clicks; });
  screen->wire(
      button, [&] { ++overs; }, MouseEvent::MOUSE_OVER);
  EXPECT_EQ(screen->wire("btn_ok", [&] { clicks += 100; }), 0u) << "the first click listener of a target wins";
  auto reply = screen->guard([&](int n) { replies += n; });
  std::function<void(int)> kept = reply;  // held elsewhere, as a pending call would

  auto click = [&] { send(button, MouseEvent::CLICK); };
  click();
  send(button, MouseEvent::MOUSE_OVER);
  kept(2);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(overs, 1);
  EXPECT_EQ(replies, 2);

  screen->destroy();
  screen->destroy();
  EXPECT_TRUE(screen->destroyed());
  EXPECT_EQ(screen->teardowns, 1);
  EXPECT_EQ(screen->parent(), nullptr);
  click();
  send(button, MouseEvent::MOUSE_OVER);
  kept(5);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(overs, 1);
  EXPECT_EQ(replies, 2);

  // A callback guarded by a screen that is gone without a destroy does nothing either.
  std::function<void(int)> orphan;
  {
    auto dropped = std::make_shared<KitScreen>(*shell, parts);
    orphan = dropped->guard([&](int n) { replies += n; });
  }
  orphan(7);
  EXPECT_EQ(replies, 2);
}

}  // namespace
}  // namespace dw::test
