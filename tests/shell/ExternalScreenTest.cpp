// External screens over the local server: the movie comes from swfpanels/ on the content host and is driven by
// the compiled controller of the screen's name, made before its art is shown.
#include "support/DevServer.h"
#include "support/ShellFixture.h"

namespace dw::test {
namespace {

struct Seen {
  bool artShownAtConstruction { true };
  bool hadCloseButton { false };
  int made { 0 };
};
Seen g_seen;

class SlotsController : public Destroyable {
 public:
  SlotsController(main&, const std::shared_ptr<platform::display::DisplayObject>& art) {
    ++g_seen.made;
    g_seen.artShownAtConstruction = art->parent() != nullptr;
    auto container = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(art);
    g_seen.hadCloseButton = container && container->getChildByPath("panelMC.btnClose");
  }
  void destroy() override {}
};
DW_REGISTER_FEATURE("ShellTestSlots", SlotsController);

TEST_F(ShellTest, ExternalScreenArtComesFromTheContentHostAndMeetsItsControllerFirst) {
  DevServer::Options options;
  options.content = std::string(DW_BINARY_DIR) + "/content";
  DevServer server(options);
  ASSERT_TRUE(server.ok()) << server.error();
  platform::AssetLoader content(Network::http(), server.httpUrl("/"));
  main::Platform services;
  services.assets = &content;
  auto host = main::create(services);

  host->loadExternalSwfPanel("ShellTestSlots", "GAMBA");
  ASSERT_TRUE(runtime.runUntil([&] { return g_seen.made > 0; }, 10000));
  EXPECT_FALSE(g_seen.artShownAtConstruction);
  EXPECT_TRUE(g_seen.hadCloseButton);
  ASSERT_TRUE(host->extContent);
  EXPECT_EQ(host->extContent->parent(), host->loader().get());
  EXPECT_FALSE(host->extContent->cacheAsBitmap()) << "its buttons have two frames: not kept as a bitmap";
  EXPECT_TRUE(host->extClassLoaded);

  host->removeExternalSwfPanel();
  EXPECT_EQ(host->loader()->numChildren(), 0);

  // A movie that is not there opens nothing.
  host->loadExternalSwfPanel("ShellTestSlots", "NoSuchMovie");
  runtime.runUntil([] { return false; }, 300);
  EXPECT_EQ(g_seen.made, 1);
  EXPECT_EQ(host->loader()->numChildren(), 0);
}

}  // namespace
}  // namespace dw::test
