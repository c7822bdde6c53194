// The special offers against the local server (devserver/fixtures/special_offers.json: the harvest offer of ten
// rewards and the winter offer, their pictures on the local server, and a night offer whose picture lies on another
// host over plain http; nadia / crescentmoon, whose features name special-offer): the reading of the offers, the
// picture addresses, the pages and the picture kept per address, the buy button, Escape, the replies that close the
// screen, and a picture.
#include <gtest/gtest.h>

#include "com/net/Deployment.h"
#include "components/RewardScrollPane.h"
#include "packages/SpecialOffer.h"
#include "platform/display/Stage.h"
#include "platform/widgets/ScrollPane.h"
#include "shell/Tolvenhart.h"
#include "support/ListReads.h"
#include "support/PackagesFixture.h"

namespace dw::test {
namespace {

using platform::Value;

TEST(SpecialOfferRules, OffersAreReadWholeAndPicturesComeOnlyFromSafeAddresses) {
  const Value offer = { { "url", "https://cdn.example.test/o.png" },
                        { "title", "Harvest Offer" },
                        { "price", "$4.99" },
                        { "rewards", Value::array({ "wpn_71" }) } };
  const auto read = SpecialOffer::readOffers({ { "status", 1 }, { "offers", Value::array({ offer }) } });
  ASSERT_TRUE(read) << read.refusal();
  EXPECT_EQ(ITEM_OF(*read, 0).url, "https://cdn.example.test/o.png");
  EXPECT_EQ(ITEM_OF(*read, 0).price, "$4.99");
  Value noUrl = offer;
  noUrl.erase("url");
  EXPECT_FALSE(SpecialOffer::readOffers({ { "status", 1 }, { "offers", Value::array({ noUrl }) } })->at(0).url);
  Value badReward = offer;
  badReward["rewards"] = Value::array({ 3 });
  EXPECT_FALSE(SpecialOffer::readOffers({ { "status", 1 }, { "offers", Value::array({ badReward }) } }));
  EXPECT_FALSE(SpecialOffer::readOffers({ { "status", 1 }, { "offers", "many" } }));
  // Pictures come from the content host or the web host that names the offers, never from another host.
  const std::string webHost = Deployment::webHost();
  Deployment::setWebHost("http://127.0.0.1:8080");
  const std::pair<const char*, bool> addresses[] = {
    { "https://cdn.example.test/offers/a.png", true },
    { "HTTPS://CDN.example.test/a.png", true },
    { "http://127.0.0.1:8080/events/harvest.png", true },
    { "https://evil.example.test/a.png", false },
    { "https://cdn.example.test.evil/a.png", false },
    { "https://cdn.example.test:444/a.png", false },
    { "http://127.0.0.1:9000/a.png", false },
    { "http://localhost/a.png", false },
    { "http://127.0.0.1.example.test/a.png", false },
    { "file:///etc/passwd", false },
    { "events/harvest.png", false },
    { "ftp://cdn.example.test/a.png", false },
    { "https:///a.png", false },
  };
  for (const auto& [url, allowed] : addresses)
    EXPECT_EQ(SpecialOffer::pictureAddressAllowed(url, "https://cdn.example.test/content/"), allowed) << url;
  Deployment::setWebHost(webHost);
}

class SpecialOfferTest : public PackageScreensTest {
 protected:
  SpecialOfferTest() : PackageScreensTest("dw_special_offer_test") {}
  void SetUp() override {
    PackageScreensTest::SetUp();
    if (HasFatalFailure()) return;
    enter("nadia", "crescentmoon");
  }
};

TEST_F(SpecialOfferTest, PagesKeepEachPictureAndTheBuyButtonOpensTheProfile) {
  auto hud = std::dynamic_pointer_cast<Screen>(shell->HUD);
  ASSERT_TRUE(hud);
  auto button = hud->art()->getChildByPath("btn_SpecialOffer");
  ASSERT_TRUE(button && button->visible()) << "the character's features name special-offer";
  click(button);
  ASSERT_TRUE(until([&] { return controller<SpecialOffer>() && !overlayUp(); }));
  auto s = controller<SpecialOffer>();
  EXPECT_TRUE(s->missingParts().empty());
  EXPECT_EQ(s->offers().size(), 3u);
  ASSERT_TRUE(until([&] { return s->pictureShown(); }));
  EXPECT_EQ(s->pictureLoads(), 1u);
  EXPECT_EQ(text(s, "panelMC.txt_title"), "Harvest Offer");
  EXPECT_EQ(text(s, "panelMC.btn_buy.txt"), "$4.99");
  EXPECT_FALSE(shown(s, "panelMC.btn_prev"));
  EXPECT_TRUE(shown(s, "panelMC.btn_next"));
  EXPECT_EQ(at(s, "panelMC.imageHolder")->width(), SpecialOffer::PICTURE_WIDTH);
  // Ten rewards: a row of seven and a row of three, 148 lower.
  ASSERT_TRUE(s->pane());
  ASSERT_EQ(s->pane()->icons().size(), 10u);
  EXPECT_EQ(ITEM_OF(s->pane()->icons(), 6)->x(), 810);
  EXPECT_EQ(ITEM_OF(s->pane()->icons(), 7)->x(), 0);
  EXPECT_EQ(ITEM_OF(s->pane()->icons(), 7)->y(), 148);
  EXPECT_EQ(s->pane()->getRewardPane()->paneHeight(), 145);
  EXPECT_EQ(s->pane()->getRewardPane()->verticalScrollPolicy(), platform::ScrollPane::Policy::Auto);
  ASSERT_TRUE(until([&] { return !Tolvenhart::waitingFor(*s->art()); }));
  snapshot(s, "special_offer");
  // The winter offer, then back: the harvest picture is placed at once, without a second load.
  click(at(s, "panelMC.btn_next"));
  ASSERT_TRUE(until([&] { return s->pictureShown(); }));
  EXPECT_EQ(s->pictureLoads(), 2u);
  EXPECT_EQ(text(s, "panelMC.txt_title"), "Winter Offer");
  EXPECT_TRUE(shown(s, "panelMC.btn_prev"));
  click(at(s, "panelMC.btn_prev"));
  EXPECT_TRUE(s->pictureShown()) << "placed at once";
  EXPECT_EQ(s->pictureLoads(), 2u);
  EXPECT_EQ(text(s, "panelMC.txt_title"), "Harvest Offer");
  // The night offer's picture lies on another host over plain http: it is refused and not fetched.
  click(at(s, "panelMC.btn_next"));
  click(at(s, "panelMC.btn_next"));
  EXPECT_EQ(s->currentPage(), 3);
  EXPECT_FALSE(shown(s, "panelMC.btn_next"));
  EXPECT_EQ(s->pictureLoads(), 2u);
  EXPECT_FALSE(s->pictureShown());
  EXPECT_EQ(lastMessage(), SpecialOffer::PICTURE_FAILED);
  EXPECT_EQ(text(s, "panelMC.txt_title"), "Night Offer");
  EXPECT_EQ(text(s, "panelMC.btn_buy.txt"), "$2.99");
  browser->clear();
  click(at(s, "panelMC.btn_buy"));
  ASSERT_EQ(browser->opened().size(), 1u);
  EXPECT_NE(ITEM_OF(browser->opened(), 0).find("/profile"), std::string::npos) << ITEM_OF(browser->opened(), 0);
  EXPECT_FALSE(s->destroyed());
  // Escape closes the screen.
  auto art = s->art();
  stage->handleKeyDown(27);
  EXPECT_TRUE(s->destroyed());
  EXPECT_FALSE(art->parent());
}

TEST_F(SpecialOfferTest, ADataReplyWithoutOffersGivesANoticeAndCloses) {
  const std::pair<Value, std::string> cases[] = {
    { { { "target", std::string(SpecialOffer::GET) },
        { "kind", "reply" },
        { "reply", { { "status", 1 }, { "offers", Value::array() } } } },
      std::string(SpecialOffer::NO_OFFERS) },
    { { { "target", std::string(SpecialOffer::GET) },
        { "kind", "reply" },
        { "reply", { { "status", 2 }, { "result", "Come back tomorrow." } } } },
      "Come back tomorrow." },
    { { { "target", std::string(SpecialOffer::GET) }, { "kind", "fault" } }, std::string(SpecialOffer::LOAD_FAILED) },
  };
  for (const auto& [rule, notice] : cases) {
    SCOPED_TRACE(notice);
    hostile(rule);
    shell->loadExternalSwfPanel("SpecialOffer", "SpecialOffer");
    ASSERT_TRUE(until([&] { return !notices().empty(); }));
    EXPECT_EQ(LAST_OF(notices()), notice);
    EXPECT_FALSE(overlayUp());
    EXPECT_FALSE(controller<SpecialOffer>()) << "the screen is closed";
    clearNotices();
  }
}

}  // namespace
}  // namespace dw::test
