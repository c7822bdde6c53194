#pragma once
// The older status-effect page ("Panels.Encyclopedia_Effect", art of the same name): one scrolling rich-text field
// with every buff or every debuff of the game data's "encyclopedia" setting, in list order, and a name search. The
// menu opens the newer page (encyclopedia/EncyclopediaEffect.h); this one is kept for the screens that name it.
//
// Parts: btn_buff, btn_debuff (tabs; the chosen one glows), txt_search, btn_search, btn_clearSearch, btn_close,
// effectTxt (rich text).
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class Encyclopedia_Effect : public Screen {
 public:
  static constexpr std::string_view NAME = "Panels.Encyclopedia_Effect";
  Encyclopedia_Effect(main& shell, const platform::Value& argument);

  // The field's rich text for a list: each element's name in the tab's colour, a line break, its description and a
  // line break, the elements separated by one more line break.
  static std::string listText(const std::vector<platform::Value>& list, bool buffTab);
  bool buffTab() const { return m_buffTab; }

 private:
  void selectTab(bool buff);
  void show(const std::vector<platform::Value>& list);
  void search();
  void clearSearch();
  void teardown() override;

  std::vector<platform::Value> m_buffs, m_debuffs;
  bool m_buffTab { true };
};

}  // namespace dw
