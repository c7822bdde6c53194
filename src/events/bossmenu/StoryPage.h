#pragma once
// The story page of an event menu (storyMC): the event record's `story` in txt_story, over the hub, which stays as
// it is beneath. Opening shows the page with the story; its close (and the menu's Escape, where the menu gives it
// one) hides it.
//
//   m_story = std::make_unique<bossevent::StoryPage>(*this, bossevent::recordText(record(), "story"));
//   wire("menuMC.btn_story", [this] { m_story->open(); });
#include <string>
#include <string_view>

#include "shell/PartsTable.h"
#include "shell/ScreenView.h"

namespace dw::bossevent {

class StoryPage : public Screen::View {
 public:
  static constexpr std::string_view PAGE = "storyMC";

  StoryPage(Screen& host, std::string story = {});

  // The page's parts below the menu's root: the page, its close and its text.
  static PartsTable parts();

  void setStory(std::string story) { m_story = std::move(story); }
  const std::string& story() const { return m_story; }
  void open();
  void close();
  bool isOpen() const;

 private:
  std::string m_story;
};

}  // namespace dw::bossevent
