#pragma once
// The sage-mode skill shop, the external screen "SenjutsuSkillShop" (art swfpanels/SenjutsuSkillShop,
// fixtures/art/Senjutsu.cpp): the game data's "senjutsu_skill_shop" list (else "skill_3501" and "skill_3502"),
// four a page, each skill marked "Owned" once learned; a skill's details, its preview and learning it for tokens
// ("SenjutsuSkillShop.learnSkill") after a confirmation. Closed by its close button or Escape.
//
// What a caller may rely on:
// - A confirmed learn sends one call until its reply; a skill that is owned asks the server nothing.
// - After a learn the owned list, the token balance and Character::character_senjutsu_skills follow the reply.
// - A remoting fault takes the loading overlay away, says so and changes nothing.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Storage/SkillLibrary.h"
#include "components/Pager.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class SenjutsuSkillShop : public Screen {
 public:
  static constexpr std::string_view NAME = "SenjutsuSkillShop";
  static constexpr int PAGE_SIZE = 4;

  SenjutsuSkillShop(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~SenjutsuSkillShop() override;

  // The shop's list of skill ids, in display order.
  static std::vector<std::string> skillList();

  // --- state, for the tests and scripts ---------------------------------------------------------------------------
  const std::vector<std::string>& skills() const { return m_skills; }
  int page() const { return m_pager.page(); }
  int pageCount() const;
  bool isOwned(std::string_view id) const;
  std::string selected() const;
  // The screen's panel ("panelMC" of the movie).
  std::shared_ptr<platform::display::DisplayObjectContainer> panel() const;

 protected:
  void teardown() override;

 private:
  void onData(const Reply& reply);
  void draw();
  void drawSlots();
  void changePage(int step);
  void select(int slot);
  void drawSlot(int slot, std::optional<size_t> entry);
  void preview();
  void learn();
  void sendLearn(const std::string& id);
  void onLearned(const Reply& reply);

  std::vector<std::string> m_skills;
  std::vector<std::string> m_owned;
  std::vector<SkillLibrary::Ptr> m_slotRows = std::vector<SkillLibrary::Ptr>(PAGE_SIZE);
  SkillLibrary::Ptr m_selected;
  Pager m_pager { PAGE_SIZE };
  bool m_learnSent { false };
};

}  // namespace dw
