#pragma once
// The special offers, the external screen "SpecialOffer" (swfpanels/SpecialOffer, parts under panelMC), opened by
// the HUD's btn_SpecialOffer: the real-money offers of "SpecialOffer.getData", one a page, each with its title, its
// picture, its contents in a reward scroll pane and a buy button labelled with its price, which opens the profile
// page of the game's web host in the browser (there is no in-app store). Escape closes the screen.
// Art: fixtures/art/Packages.cpp.
//
// Pictures: an offer's `url` is fetched as it stands, only over https (or plain http from the local machine, where
// the local server runs), and decoded as a still picture of at most PICTURE_PIXELS pixels, never as a movie; each
// address is fetched once per opening and kept. An address that is refused, or a picture that does not come or is no
// picture, leaves the picture place empty and says so; the rest of the offer shows.
//
// What a caller may rely on:
// - A data reply that is no success, or whose figures do not stand, or that has no offers, gives a notice and
//   closes the screen; so does showing an offer without `url`.
// - Closing drops the picture loader, takes the movie out of the host and cancels only its own icon loads and
//   tooltips.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com/amf/Reply.h"
#include "components/Pager.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace platform {
class LoaderQueue;
struct LoaderEvent;
}  // namespace platform
namespace platform::display {
class BitmapData;
}

namespace dw {

class RewardScrollPane;

class SpecialOffer : public Screen {
 public:
  static constexpr std::string_view NAME = "SpecialOffer";
  static constexpr std::string_view GET = "SpecialOffer.getData";
  static constexpr std::string_view NO_OFFERS = "There is no special offer at the moment.";
  static constexpr std::string_view LOAD_FAILED = "The offers could not be loaded. Please try again.";
  static constexpr std::string_view PICTURE_FAILED = "The offer's picture could not be shown.";
  static constexpr size_t PICTURE_PIXELS = 4096 * 4096;
  static constexpr double PICTURE_WIDTH = 1046, PICTURE_HEIGHT = 830;

  struct Offer {
    std::optional<std::string> url;
    std::string title, price;
    std::vector<std::string> rewards;
  };
  static Typed<std::vector<Offer>> readOffers(const platform::Value& reply);
  // Whether a picture may be fetched from the address: an http or https address on the content host (the base
  // given) or on the deployment's web host.
  static bool pictureAddressAllowed(std::string_view url, std::string_view contentBase);

  SpecialOffer(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~SpecialOffer() override;

  const std::vector<Offer>& offers() const { return m_offers; }
  int currentPage() const { return m_pager.page(); }
  // Pictures asked of the loader since opening.
  size_t pictureLoads() const { return m_loads; }
  bool pictureShown() const;
  const RewardScrollPane* pane() const { return m_pane.get(); }

 private:
  void onData(const Reply& reply);
  void end(std::string_view notice);
  void build();
  void showOffer();
  void arrived(const platform::LoaderEvent& e, bool failed);
  void place(const std::shared_ptr<platform::display::BitmapData>& picture);
  void teardown() override;

  std::vector<Offer> m_offers;
  Pager m_pager { 1 };
  std::unique_ptr<RewardScrollPane> m_pane;
  std::shared_ptr<platform::LoaderQueue> m_loader;
  // Each address's picture once it has come; null for one that failed or was refused.
  std::map<std::string, std::shared_ptr<platform::display::BitmapData>, std::less<>> m_pictures;
  size_t m_loads { 0 };
  bool m_placed { false };
};

}  // namespace dw
