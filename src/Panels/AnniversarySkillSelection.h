#pragma once
// The event's trial-skill picker: the external screen "AnniversarySkillSelection" (art
// swfpanels/AnniversarySkillSelection, fixtures/art/SkillPages.cpp; every part inside `panelMC`), opened from the
// HUD while the event catalogue names it. The server lends the trial skills ("AnniversaryEvent2026.getJutsus"); the
// screen lists them by type (buff, debuff) and category (offense, defense), five a page, with a name search and a
// detail card, and fills the eight equip slots, which swap and clear. Closing saves the whole set
// ("CharacterService.equipSkillSet"); an empty set is refused before anything is sent. Reset goes back to the set of
// the character select.
//
// The record changes only with a saved set: a Reset, like every other edit, lives in the screen until the server
// takes the set, so a refused save leaves Character as it was.
//
// Icons come from the skills' movies on the screen's own queue (SkillIconQueue): an icon of a page or a set drawn
// since never fills a cell or slot; a cell whose movie cannot be had stays hidden, a slot stays empty while the
// later ones fill.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Panels/SkillIconQueue.h"
#include "platform/display/MovieClip.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class AnniversarySkillSelection : public Screen {
 public:
  static constexpr std::string_view NAME = "AnniversarySkillSelection";
  static constexpr int CELLS = 5, SLOTS = 8, ICON_CONNECTIONS = 12;
  static constexpr std::string_view UNKNOWN_ERROR = "Unknown Error";
  static constexpr std::string_view EMPTY_SET = "Equipped skill cannot empty";
  static constexpr std::string_view HELP_TEXT =
      "Equipped trial skills will NOT applied on competitive mode, such as Exam, Clan, Crew, PvP, and Shadow War.\n\n"
      "Trial skill that equipped will also not be applied as recruited friend.\n\n"
      "You need to equip at least 1 owned skill from your skill inventory to use trial skills, otherwise you will "
      "not be able to use trial skills.";

  AnniversarySkillSelection(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~AnniversarySkillSelection() override;

  // --- what the player does -----------------------------------------------------------------------------------
  void changeType(bool buff);
  void changeCategory(bool offense);
  void equipSkill(int cell);
  void showSkillDetail(int cell);
  void selectSwitchingSkill(int slot);
  void removeEquippedSkill(int slot);
  void removeAllEquippedSkill();
  void searchItem();
  void onSearchClear();
  void changePage(bool next);
  void closePanel();

  // --- state, for tests and the script player ------------------------------------------------------------------
  bool opened() const { return m_opened; }
  const std::vector<std::string>& equippedSkill() const { return m_equipped; }
  const std::vector<std::string>& selectedCategory() const { return m_shown; }
  const std::string& currentType() const { return m_type; }
  const std::string& currentCategory() const { return m_category; }
  const std::optional<std::string>& selectedSkill() const { return m_selectedSkill; }
  int currentPage() const { return m_currentPage; }
  int totalPage() const { return m_totalPage; }
  bool isLoading() const { return m_isLoading; }
  // The skill a cell or slot shows ("" for none).
  std::string cellSkill(int cell) const;
  std::string slotSkill(int slot) const;
  std::shared_ptr<platform::display::MovieClip> cell(int index) const;
  std::shared_ptr<platform::display::MovieClip> slot(int index) const;
  // The tooltip text a cell or slot keeps once its pointer rested on it.
  std::string cellTooltip(int c) const;
  // The tooltip text of a skill, in simple markup.
  static std::string skillTooltip(std::string_view id);

 private:
  void jutsusReply(const platform::Value& reply);
  void failed(std::string_view message);
  void wireButtons();
  void buildShown();
  void refreshList();
  void recountPages();
  void updatePageNumber();
  void resetIconHolder();
  void loadPage();
  void fillCell(int cell, const std::string& id, const platform::display::DisplayObjectPtr& icon);
  void cellDone();
  void resetEquippedIconHolder();
  void loadEquippedSkills();
  void fillSlot(int slot, const std::string& id, const platform::display::DisplayObjectPtr& icon);
  void redrawSetAndCells();
  void iconDone(SkillIconQueue::Group group, int index, const std::string& id,
                const platform::display::DisplayObjectPtr& icon);
  void resetSkillDetail();
  void tabFrames();
  void hover(const platform::display::DisplayObjectPtr& target, bool over, const std::string* tooltip = nullptr);
  void equipResponse(const platform::Value& reply, const std::string& list);
  void teardown() override;

  std::unique_ptr<SkillIconQueue> m_icons;
  platform::Value m_trial;
  std::vector<std::string> m_shown;
  std::vector<std::string> m_equipped;
  std::string m_type { "buff" }, m_category { "offense" };
  int m_currentPage { 1 }, m_totalPage { 1 };
  bool m_isLoading { false };
  bool m_requesting { false };
  bool m_opened { false };
  bool m_saving { false };
  std::vector<int> m_switchPicks;
  std::optional<std::string> m_selectedSkill;
  std::array<std::string, CELLS> m_cellSkills;
  std::array<std::string, CELLS> m_cellTips;
  std::array<std::string, SLOTS> m_slotSkills;
  std::array<std::string, SLOTS> m_slotTips;
};

}  // namespace dw
