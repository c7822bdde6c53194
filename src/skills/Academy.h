#pragma once
// The academy: the skills the game data lists under "academy", in seven tabs (the five elements, taijutsu and
// genjutsu), seven a page, each shown with its price (gold when it has a gold price, else tokens) or as owned, and
// an info box from which a skill is previewed (SkillPreviewPane) and learned through the server. The client filters
// nothing: the server refuses what the character may not learn and the screen shows its notice.
//
// A page's skill movies load one after another on the shared "assets" queue, so slot k of a page is always the
// page's k-th skill; a movie that cannot be had is skipped and the page goes on with the next skill.
//
// Art: "Panels.Academy" (fixtures/art/Skills.cpp); the parts table is at the top of Academy.cpp.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "components/Pager.h"
#include "components/SkillPreviewPane.h"
#include "platform/display/MovieClip.h"
#include "platform/loader/AssetLoader.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"
#include "shell/ScreenView.h"

namespace dw {

class Academy : public Screen {
 public:
  static constexpr std::string_view NAME = "Panels.Academy";
  static constexpr int SLOTS = 7, TABS = 7;
  static constexpr std::array<std::string_view, TABS> LIST_KEYS = { "wind",  "fire",     "thunder", "earth",
                                                                    "water", "taijutsu", "genjutsu" };

  explicit Academy(main& shell, const platform::Value& argument = nullptr);
  ~Academy() override;

  void loadElement(int tab);
  // Reloads the page on show (after a purchase); nothing while a page loads.
  void reloadSame();
  void changeListNum(bool next);
  void openSkillInfo(int slot);
  void learnSkill();
  void buyResponse(const platform::Value& reply);
  void closePanel();
  static int hasSkill(std::string_view id);

  // --- state, for tests and the script player ------------------------------------------------------------------
  const std::vector<std::string>& currentList() const { return m_current; }
  int currentPage() const { return m_pager.page(); }
  int pages() const;
  bool loading() const { return m_loading; }
  int filled() const { return m_filled; }
  const std::string& selectedSkill() const { return m_selected; }
  // The skill a filled slot shows, "" for an empty one.
  std::string slotSkill(int slot) const;
  std::shared_ptr<platform::display::MovieClip> slot(int index) const;
  std::shared_ptr<platform::display::MovieClip> tab(int index) const;
  const SkillPreviewPane& preview() const { return *m_preview; }

 private:
  std::unique_ptr<SkillPreviewPane> m_preview;
  void loadPage();
  void loadNext();
  void completeIcon(const std::string& bytes);
  void writeBalances();
  void hover(const platform::display::DisplayObjectPtr& target, bool over);
  void teardown() override;

  std::array<std::vector<std::string>, TABS> m_lists;
  std::vector<std::string> m_current;
  // An empty list has no pages: the label reads "1 / 0".
  Pager m_pager { Pager::Options { .slots = SLOTS, .emptyHasPage = false, .between = " / " } };
  int m_next { 0 }, m_end { 0 }, m_filled { 0 };
  bool m_loading { false };
  std::array<std::string, SLOTS> m_slotIds;
  std::string m_selected;
  // The number of the page load in progress: a movie of an earlier load is dropped.
  int32_t m_pageLoad { 0 };
  std::string m_waitingKey;
  std::shared_ptr<platform::LoaderQueue> m_assets;
  platform::LoaderQueue::ListenerToken m_completeToken { 0 }, m_errorToken { 0 };
  // The page's slots and the info box's learn button, wired anew with each page and each skill shown.
  Wirings m_wirings { *this };
};

}  // namespace dw
