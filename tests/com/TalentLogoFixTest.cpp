// Talent logos placed into slots: profile badges with their hover and press looks, logos fitted by their drawn
// pixels, screen nudges, and slots cleared back to their own art.
#include <gtest/gtest.h>

#include "com/utils/TalentLogoFix.h"
#include "platform/display/Event.h"
#include "platform/display/Graphics.h"
#include "platform/log/Log.h"
#include "platform/movie/ClassSpace.h"

namespace dw {
namespace {

using namespace platform::display;

std::shared_ptr<Sprite> rect(double x, double y, double w, double h, double alpha = 1) {
  auto s = std::make_shared<Sprite>();
  s->graphics().beginFill(0x884422, alpha);
  s->graphics().drawRect(x, y, w, h);
  s->graphics().endFill();
  return s;
}

class TalentLogoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto space = platform::movie::ClassSpace::applicationSpace();
    // A badge talent: a disc of radius 25.2 around the badge centre.
    space->define("sharingan_logo", [] {
      auto s = std::make_shared<Sprite>();
      s->graphics().beginFill(0xcc0000);
      s->graphics().drawCircle(25.2, 25.2, 25.2);
      s->graphics().endFill();
      return s;
    });
    // Drawn pixels in the middle half of a transparent frame.
    space->define("framed_logo", [] {
      auto s = rect(0, 0, 100, 100, 0);
      s->graphics().beginFill(0x00aa00);
      s->graphics().drawRect(25, 25, 50, 50);
      s->graphics().endFill();
      return s;
    });
  }
  // A slot whose own art covers (10, 10) to (50, 50).
  std::shared_ptr<Sprite> slot(bool withArt = true) {
    auto s = std::make_shared<Sprite>();
    if (withArt) s->addChild(rect(10, 10, 40, 40));
    return s;
  }
  static Rectangle drawn(const DisplayObjectPtr& logo) { return *TalentLogoFix::pixelBounds(*logo, *logo->parent()); }
};

TEST_F(TalentLogoTest, ProfileBadgeSitsOnTheSlotPointAndReactsToThePointer) {
  auto s = slot();
  auto logo = TalentLogoFix::renderInto(s, "sharingan", "PROFILE");
  ASSERT_TRUE(logo);
  EXPECT_NEAR(logo->scaleX(), 1.0838, 1e-4);
  const Point centre = logo->matrix().apply({ 25.2, 25.2 });
  EXPECT_NEAR(centre.x, 23.2, 1e-9);
  EXPECT_NEAR(centre.y, 22.6, 1e-9);
  struct Step {
    std::string_view event;
    double factor;
  };
  const Step steps[] = { { MouseEvent::ROLL_OVER, 1.068 },
                         { MouseEvent::MOUSE_DOWN, 0.95 },
                         { MouseEvent::MOUSE_UP, 1.068 },
                         { MouseEvent::ROLL_OUT, 1 } };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.event));
    logo->dispatchEvent(step.event);
    EXPECT_NEAR(logo->scaleX(), TalentLogoFix::BADGE_SCALE * step.factor, 1e-9);
    const Point c = logo->matrix().apply({ 25.2, 25.2 });
    EXPECT_NEAR(c.x, 23.2, 1e-9);
  }

  // On a friend's profile the same badge is fitted to the slot's art and has no hover look.
  auto f = slot();
  auto fitted = TalentLogoFix::renderInto(f, "sharingan", "FRIEND");
  ASSERT_TRUE(fitted);
  const Rectangle r = drawn(fitted);
  EXPECT_NEAR(r.width, 40, 0.5);
  EXPECT_NEAR(r.x + r.width / 2, 30, 0.5);
  const double scale = fitted->scaleX();
  fitted->dispatchEvent(MouseEvent::ROLL_OVER);
  EXPECT_EQ(fitted->scaleX(), scale);
}

TEST_F(TalentLogoTest, SlotsHoldOneLogoAndGetTheirArtBack) {
  auto s = slot();
  auto art = s->getChildAt(0);
  ASSERT_TRUE(TalentLogoFix::renderInto(s, "sharingan", "MISSION"));
  ASSERT_TRUE(TalentLogoFix::renderInto(s, "sharingan", "MISSION"));
  EXPECT_EQ(s->numChildren(), 2);  // the art and one logo
  EXPECT_FALSE(art->visible());
  TalentLogoFix::clearFrom(s.get());
  EXPECT_EQ(s->numChildren(), 1);
  EXPECT_TRUE(art->visible());

  EXPECT_FALSE(TalentLogoFix::renderInto(s, "nosuchtalent", "MISSION"));
  EXPECT_FALSE(TalentLogoFix::renderInto(s, "", "MISSION"));
  EXPECT_FALSE(TalentLogoFix::renderInto(nullptr, "sharingan"));
  EXPECT_TRUE(art->visible());
  EXPECT_EQ(s->numChildren(), 1);
}

TEST_F(TalentLogoTest, WhyNoLogoWasDrawnIsALogLineOnlyWhileTheLogIsOn) {
  std::vector<std::string> lines;
  platform::Log::setSink([&](platform::Log::Level, std::string_view line) { lines.emplace_back(line); });
  const bool was = platform::Log::enabled();
  struct Case {
    bool withSlot;
    std::string id, line;
  } cases[] = {
    { true, "nosuchtalent", "[TLAB] renderInto: no class nosuchtalent_logo" },
    { true, "", "[TLAB] renderInto: no slot/id (slot=true id=)" },
    { false, "sharingan", "[TLAB] renderInto: no slot/id (slot=false id=sharingan)" },
  };
  for (const Case& c : cases) {
    for (bool on : { true, false }) {
      lines.clear();
      platform::Log::setEnabled(on);
      EXPECT_FALSE(TalentLogoFix::renderInto(c.withSlot ? slot() : nullptr, c.id, "MISSION"));
      EXPECT_EQ(lines, on ? std::vector<std::string> { c.line } : std::vector<std::string> {}) << c.line;
    }
  }
  platform::Log::setEnabled(was);
  platform::Log::setSink({});
}

TEST_F(TalentLogoTest, LogosAreFittedByTheirDrawnPixelsAndNudgedPerScreen) {
  struct Case {
    const char* screen;
    bool pixelFit;
    double scale;
    double dx;  // shift of the drawn centre from the art's centre
  };
  const Case cases[] = {
    { "MISSION", true, 0.8, 0 },
    { "PVPHISTORY", true, 0.8, 0 },
    { "PVPLOBBY", true, 0.8, -6 },
    { "MISSION", false, 0.4, 0 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + (c.pixelFit ? " by pixels" : " by bounds"));
    TalentLogoFix::PIXEL_FIT = c.pixelFit;
    auto s = slot();
    auto logo = TalentLogoFix::renderInto(s, "framed", c.screen);
    TalentLogoFix::PIXEL_FIT = true;
    ASSERT_TRUE(logo);
    EXPECT_NEAR(logo->scaleX(), c.scale, 0.01);
    const Rectangle r = drawn(logo);
    EXPECT_NEAR(r.x + r.width / 2, 30 + c.dx, 0.5);
    EXPECT_NEAR(r.y + r.height / 2, 30, 0.5);
    // Refitting from scratch lands in the same place.
    ASSERT_TRUE(TalentLogoFix::refit(logo, "framed", c.screen));
    EXPECT_NEAR(logo->scaleX(), c.pixelFit ? c.scale : 0.8, 0.01);
  }
  // No art in the slot: no box, the logo keeps its built size (and the lobby's shift).
  auto empty = slot(false);
  auto kept = TalentLogoFix::renderInto(empty, "sharingan", "PVPLOBBY");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->scaleX(), 1);
  EXPECT_EQ(kept->x(), -6);
}

}  // namespace
}  // namespace dw
