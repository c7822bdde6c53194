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

#include "components/TypedSkillList.h"
#include "platform/display/MovieClip.h"
#include "platform/value/Value.h"

namespace dw {

class AnniversarySkillSelection : public TypedSkillList {
 public:
  static constexpr std::string_view NAME = "AnniversarySkillSelection";
  static constexpr std::string_view UNKNOWN_ERROR = "Unknown Error";
  static constexpr std::string_view EMPTY_SET = "Equipped skill cannot empty";
  static constexpr std::string_view HELP_TEXT =
      "Equipped trial skills will NOT applied on competitive mode, such as Exam, Clan, Crew, PvP, and Shadow War.\n\n"
      "Trial skill that equipped will also not be applied as recruited friend.\n\n"
      "You need to equip at least 1 owned skill from your skill inventory to use trial skills, otherwise you will "
      "not be able to use trial skills.";

  AnniversarySkillSelection(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~AnniversarySkillSelection() override;

  // --- what the player does (the list's own in SkillList) ---------------------------------------------------
  // Back to the character-select set.
  void removeAllEquippedSkill() override;
  void closePanel();

  // --- state, for tests and the script player ------------------------------------------------------------------
  bool opened() const { return m_opened; }
  // The tooltip text of a skill, in simple markup.
  static std::string skillTooltip(std::string_view id);

 private:
  void jutsusReply(const Reply& reply);
  void failed(std::string_view message);
  void wireButtons();
  bool listReady() const override { return m_opened; }
  void equipResponse(const std::string& list);
  void teardown() override;

  bool m_opened { false };
};

}  // namespace dw
