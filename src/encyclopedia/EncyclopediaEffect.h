#pragma once
// The status-effect page, the external screen "EncyclopediaEffect" (art swfpanels/EncyclopediaEffect,
// fixtures/art/Encyclopedia.cpp), opened by the encyclopedia menu: the buffs and debuffs that the game data's
// "encyclopedia" setting describes (`effect`: `buffs`, `debuffs`, each element {`name`, `description`,
// `category`}), by tab and category, sorted by name without regard to case, eight a page, with a name search over
// the whole tab. It asks the server nothing and stores nothing.
//
// The parts are the table in EncyclopediaEffect.cpp, below the movie's `panelMC`: the tabs and the category buttons
// (with a text `txt`) show frame 1 idle, 2 hovered, 3 selected; each cell `content.effect_<n>` holds
// `txt_effect_title` and `txt_effect_description`.
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "components/Pager.h"
#include "platform/display/TextField.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class EncyclopediaEffect : public Screen {
 public:
  static constexpr std::string_view NAME = "EncyclopediaEffect";
  static constexpr int PAGE_SIZE = 8;
  static constexpr int CATEGORY_BUTTONS = 5;
  static constexpr double DEFAULT_FONT_SIZE = 20, SMALLEST_FONT_SIZE = 8;
  static constexpr std::array<std::string_view, 4> BUFF_CATEGORIES = { "All", "Offense", "Defense", "Hybrid" };
  static constexpr std::array<std::string_view, 5> DEBUFF_CATEGORIES = { "All", "Offense", "Defense", "Control",
                                                                         "Hybrid" };

  EncyclopediaEffect(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);

  // The elements of one list of the setting's `effect` ("buffs" or "debuffs"), as listed; none when it is missing.
  static std::vector<platform::Value> effectList(std::string_view key);
  // The colour of a text by the tab and the selected category index.
  static std::string formatColor(bool buffTab, int categoryIndex, std::string_view text);
  // Puts the description into the field as rich text at 20 points, then, when it is taller than the field, lowers
  // the size one point at a time while it is taller or wider and above 8. Returns the size it ends at.
  static double adjustDescriptionFontSize(platform::display::TextField& field, std::string_view description);

  // --- state, for the tests and scripts ---------------------------------------------------------------------------
  const std::string& currentTab() const { return m_currentTab; }
  int categoryIndex() const { return m_currentCategoryIndex; }
  int currentPage() const { return m_pager.page(); }
  int totalPage() const { return m_pager.pages(); }
  // The names shown, in order.
  std::vector<std::string> shownNames() const;

 protected:
  void teardown() override;

 private:
  std::shared_ptr<platform::display::MovieClip> clip(std::string_view path) const;
  void initButton();
  void initCategoryButton();
  std::span<const std::string_view> categories() const;
  const std::vector<platform::Value>& tabList() const;
  void sortEffect();
  void showPage(std::vector<platform::Value> list);
  void showStatusEffect();
  void updatePageNumber();
  void drawEffect(int cell, std::optional<size_t> effect);
  void changeTab(bool buff);
  void changeCategory(int index);
  void searchEffect();
  void clearSearch();
  void changePage(bool forward);
  void over(const std::string& path, bool in);

  std::vector<platform::Value> m_buffList, m_debuffList, m_selectedEffect;
  std::string m_currentTab { "buff" };
  int m_currentCategoryIndex { 0 };
  Pager m_pager { PAGE_SIZE };
  bool m_categoryWired[CATEGORY_BUTTONS] {};
};

}  // namespace dw
