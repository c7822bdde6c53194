#pragma once
// The news board "Panels.News": the first screen after the character select. Over the screens below it, a
// carousel of banner slides (each may carry web links and a claim button that pays tokens for visiting a
// community page), and under it a tabbed, scrollable board with the announcement and the dated news items. Every
// slide, tab and item comes from the server's `news_board` record; the board draws itself, the art gives only a
// backdrop, a close button and a text field.
//
// The character select opens it kept: with the record as the argument (the board form), or without one, filling
// `txt` with the announcements (the plain form). Closing uncovers what lies below; nothing else opens.
//
// Art (fixtures/art/News.cpp), under "Panels.News":
//   bg         object  the backdrop; a click closes the screen
//   btn_close  object  the close button, kept above the board
//   txt        text    the plain form's text; in the board form hidden, its position less 3 is the carousel's corner
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/loader/AssetLoader.h"
#include "platform/runtime/Runtime.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class News : public Screen {
 public:
  static constexpr std::string_view NAME = "Panels.News";
  static constexpr double CAR_W = 1478, CAR_H = 180, TAB_DY = 200, BOX_DY = 244, BOX_W = 1078, BOX_H = 476;
  static constexpr const char* FONT = "Franklin Gothic Demi";
  static constexpr double TRACK = BOX_H - 24;  // the scroll track's length
  static constexpr double CONTENT_W = BOX_W - 70;  // the width texts wrap at
  static constexpr double VISIBLE_H = BOX_H - 36;  // what the box shows of its content
  static constexpr uint32_t GOLD = 0xF2C46D;

  News(main& shell, const platform::Value& board = nullptr);
  ~News() override;

  // Builds the board form from a `news_board` record and starts the carousel.
  void showBoard(const platform::Value& board);
  std::shared_ptr<platform::display::TextField> txt() const;
  void close() { destroy(); }

  // The carousel: moves to slide t (wrapping both ways through the copy of the first slide).
  void goTo(int t);
  void selectTab(const std::string& tab);
  void scrollTo(double v);

  // Read by tests.
  int idx() const { return m_idx; }
  int dotCount() const { return static_cast<int>(m_dots.size()); }
  int64_t interval() const { return m_interval; }
  bool rotating() const { return m_timer != 0; }
  double stripX() const;
  double scrollY() const { return m_scrollY; }
  double maxScroll() const { return m_maxScroll; }
  bool claiming() const { return m_claiming; }
  const std::string& selectedTab() const { return m_tab; }
  const std::shared_ptr<platform::display::Sprite>& layer() const { return m_layer; }
  const std::shared_ptr<platform::display::Sprite>& content() const { return m_content; }
  const std::shared_ptr<platform::display::Sprite>& thumb() const { return m_thumb; }
  const std::shared_ptr<platform::display::Sprite>& strip() const { return m_strip; }
  // The tag chips' colours of the content, in order.
  const std::vector<uint32_t>& chipColours() const { return m_chipColours; }

  // Colour texts: exactly seven characters, read from the second on as six hexadecimal digits (digits that do not
  // read give black); anything else gives the fallback.
  static uint32_t colourOf(const platform::Value& text, uint32_t fallback);
  // The `interval_ms` in force: 2000 or more, else 4000.
  static int64_t intervalOf(const platform::Value& board);
  // Bold tags of any letter case, opening or closing, taken out.
  static std::string withoutBold(const std::string& html);

 private:
  struct Slide {
    std::shared_ptr<platform::display::Sprite> sprite;
    int record { 0 };  // index into `banners`
  };

  void buildCarousel(const platform::Value& banners);
  std::shared_ptr<platform::display::Sprite> buildSlide(int record);
  void addLogo(platform::display::Sprite& slide, const std::string& icon, uint32_t colour);
  void loadPicture(const std::string& address, const std::shared_ptr<platform::display::Sprite>& slide);
  std::shared_ptr<platform::display::Sprite> linkButton(int record, const platform::Value& button);
  std::shared_ptr<platform::display::Sprite> claimButton(int record, const platform::Value& button);
  void fillClaimButton(platform::display::Sprite& holder, int record, const std::string& label);
  void rebuildClaims(int record);
  void openLink(int record, const std::string& url);
  void claim(int record, const std::string& id);
  void claimReply(int record, const Reply& reply);
  void paintDots();
  void restartTimer();
  void stopRotation();
  void onFrame();
  void buildTabs();
  void layoutContent();
  void paintTabs();
  void onMouseMove();
  void teardown() override;

  platform::Value& slideRecord(int record);
  std::shared_ptr<platform::display::TextField> label(const std::string& text, double size, uint32_t colour,
                                                      bool outline, double wrap = 0) const;
  std::shared_ptr<platform::display::Sprite> goldButton(const std::string& text) const;

  platform::Value m_board;
  bool m_open { false };
  bool m_fontAvailable { false };
  std::shared_ptr<platform::display::Sprite> m_layer, m_carousel, m_strip, m_tabs, m_box, m_content, m_thumb;
  std::vector<Slide> m_slides;
  std::vector<std::shared_ptr<platform::display::Sprite>> m_dots, m_tabButtons;
  std::vector<std::string> m_tabNames;
  double m_carX { 0 }, m_carY { 0 }, m_boxY { 0 };
  int m_idx { 0 };
  int64_t m_interval { 4000 };
  uint64_t m_timer { 0 };
  platform::ListenerId m_frameListener { 0 };
  std::string m_tab;
  double m_scrollY { 0 }, m_maxScroll { 0 }, m_thumbH { 0 };
  std::vector<uint32_t> m_chipColours;
  int m_drag { 0 };  // 0 none, 1 the thumb, 2 the list
  double m_pressY { 0 }, m_pressScroll { 0 };
  bool m_claiming { false };
  std::vector<std::shared_ptr<platform::LoaderQueue>> m_pictureLoads;
  std::weak_ptr<platform::display::Stage> m_stage;
  std::vector<platform::display::EventListenerId> m_stageListeners;
};

}  // namespace dw
