/*
 * Lists a whole tab of buffs or debuffs as one block of rich text and narrows it by name on
 * request. The constructor copies both lists, wires the buttons and selects the buff tab. Tab
 * choice, search and clearing all end in show, which turns the given list into text using the
 * colour of m_buffTab, so that flag must be set before show runs.
 */
#include "encyclopedia/Encyclopedia_Effect.h"

#include "com/utils/CreateFilter.h"
#include "com/utils/GF.h"
#include "components/SkillScreenKit.h"
#include "encyclopedia/EncyclopediaEffect.h"
#include "platform/display/TextField.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::TextField;
using skillkit::lower;

DW_REGISTER_SCREEN(Encyclopedia_Effect::NAME, Encyclopedia_Effect);

namespace {

// clang-format off
constexpr Screen::Part PARTS[] = {
  { "btn_buff", Screen::Object, Screen::REQUIRED },
  { "btn_debuff", Screen::Object, Screen::REQUIRED },
  { "txt_search", Screen::Text, Screen::REQUIRED },
  { "btn_search", Screen::Object, Screen::REQUIRED },
  { "btn_clearSearch", Screen::Object, Screen::REQUIRED },
  { "btn_close", Screen::Object, Screen::REQUIRED },
  { "effectTxt", Screen::Text, Screen::REQUIRED },
};
// clang-format on
DW_REGISTER_PARTS(Encyclopedia_Effect::NAME, PARTS);

// Built anew for each call and used by selectTab to mark the chosen tab.
platform::display::GlowFilter glow() {
  return CreateFilter::getGlowFilter(
      Value { { "color", 0xFFFF00 }, { "strength", 1000 }, { "blurX", 6 }, { "blurY", 6 } });
}

}  // namespace

Encyclopedia_Effect::Encyclopedia_Effect(main& shell, const Value&) : Screen(shell, NAME, PARTS) {
  m_buffs = EncyclopediaEffect::effectList("buffs");
  m_debuffs = EncyclopediaEffect::effectList("debuffs");
  wire("btn_close", [this] { destroy(); });
  wire("btn_buff", [this] { selectTab(true); });
  wire("btn_debuff", [this] { selectTab(false); });
  wire("btn_search", [this] { search(); });
  wire("btn_clearSearch", [this] { clearSearch(); });
  // Comes last because it draws straight away and needs the lists loaded above.
  selectTab(true);
}

std::string Encyclopedia_Effect::listText(const std::vector<Value>& list, bool buffTab) {
  std::string text;
  for (size_t i = 0; i < list.size(); ++i) {
    // The extra break goes before each element but the first, so entries A and B read as A, its
    // description, an empty line, B, its description. An empty list gives an empty text.
    if (i > 0) text += "\n";
    text += "<font color=\"" + std::string(buffTab ? "#00ff00" : "#ff0000") + "\">" +
            platform::getString(list[i], "name") + "</font>\n" + platform::getString(list[i], "description") + "\n";
  }
  return text;
}

void Encyclopedia_Effect::selectTab(bool buff) {
  // Both tabs lose their filters first, so exactly one glows afterwards, even when the same tab is
  // chosen twice.
  part("btn_buff")->setFilters({});
  part("btn_debuff")->setFilters({});
  part(buff ? "btn_buff" : "btn_debuff")->setFilters({ glow() });
  // Set before show, which takes the name colour from it. The search text is left alone, yet the
  // full list of the tab appears.
  m_buffTab = buff;
  show(buff ? m_buffs : m_debuffs);
}

void Encyclopedia_Effect::show(const std::vector<Value>& list) {
  auto field = part<TextField>("effectTxt");
  // Read before the text is replaced and put back afterwards, so a new list opens at the scroll
  // position the reader had.
  const int scroll = field->scrollV();
  field->setHtmlText(listText(list, m_buffTab));
  field->setScrollV(scroll);
}

void Encyclopedia_Effect::search() {
  const std::string needle = lower(part<TextField>("txt_search")->text());
  std::vector<Value> found;
  // Both branches are members of the same type, so the loop walks the chosen list itself without
  // copying it. An empty needle matches every name and shows the whole tab.
  for (const Value& e : m_buffTab ? m_buffs : m_debuffs)
    if (lower(platform::getString(e, "name")).find(needle) != std::string::npos) found.push_back(e);
  show(found);
}

void Encyclopedia_Effect::clearSearch() {
  part<TextField>("txt_search")->setText("");
  show(m_buffTab ? m_buffs : m_debuffs);
}

void Encyclopedia_Effect::teardown() {
  // The parts are reset while they still sit in the art; taking the art's children away comes last
  // for that reason.
  part("btn_buff")->setFilters({});
  part("btn_debuff")->setFilters({});
  m_buffs.clear();
  m_debuffs.clear();
  part<TextField>("effectTxt")->setText("");
  if (art()) GF::removeAllChild(art().get());
}

}  // namespace dw
