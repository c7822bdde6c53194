#pragma once
// A promotion banner popup ("Panels.GetPromotion"): the banner's picture, fetched on a temporary loader queue,
// with its title; a click on the picture opens the banner's web page (http and https pages only) or the screen
// it names (only a screen the screen registry knows), then closes the popup. The close button and the backdrop
// close it too. A banner without a picture address shows nothing, and one whose picture does not load or is not a
// picture closes (and says so in the log).
//
// The banner is a record {url, link, title, action ("open:link" or another value), menu}, or a text standing for
// {url: text, link: text, title: "", action: "open:link"}.
//
// Art (fixtures/art/Popups.cpp): backdrop `bg`, button `btn_close`, holder `imageHolder`, texts `titleTxt` and
// `loadingTxt`.
#include <memory>

#include "platform/loader/AssetLoader.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class main;

class GetPromotion : public Screen {
 public:
  static constexpr double PICTURE_WIDTH = 1670, PICTURE_HEIGHT = 728;

  GetPromotion(main& shell, const platform::Value& banner);
  ~GetPromotion() override;
  void openLink(platform::display::Event& event);
  void openMenu(platform::display::Event& event);
  void close() { destroy(); }
  // Whether it was closed (a banner without a picture address closes it before it is ever shown).
  bool closed() const { return destroyed(); }
  const platform::Value& banner() const { return m_banner; }

 private:
  void pictureLoaded(const std::shared_ptr<platform::LoaderItem>& item);
  void pictureFailed(const std::shared_ptr<platform::LoaderItem>& item);
  void teardown() override;

  platform::Value m_banner;
  std::shared_ptr<platform::LoaderQueue> m_queue;
  platform::LoaderQueue::ListenerToken m_token { 0 };
  platform::LoaderQueue::ListenerToken m_errorToken { 0 };
};

}  // namespace dw
