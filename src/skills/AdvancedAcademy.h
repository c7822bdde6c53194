#pragma once
// The advanced academy: the server's upgrade chains (a base skill and its stronger steps) by kind (the character's
// elements, taijutsu, genjutsu), one card a chain with the owned step's progress; a card opens the upgrade view of
// its next step, whose upgrade button shows only when the character's level and tokens reach the step's. The
// upgrade replaces the owned step with the next one, on the server and in the player record.
//
// Art: "Panels.AdvancedAcademy" (fixtures/art/Skills.cpp); the parts table is at the top of AdvancedAcademy.cpp.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/MovieClip.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class AdvancedAcademy : public Screen {
 public:
  static constexpr std::string_view NAME = "Panels.AdvancedAcademy";
  static constexpr int CARDS = 12;

  // What a drawn card stands for.
  struct Card {
    std::string kind;  // kind word
    std::string chain;  // chain name
    int kindNumber { 0 };
    int level { -1 };  // index of the owned step, -1 when none is owned
    std::string current, next;
    bool baseNotOwned { false };
    bool maxed { false };
    int steps { 0 };
  };

  explicit AdvancedAcademy(main& shell, const platform::Value& argument = nullptr);

  void onChainsLoaded(const platform::Value& reply);
  void showSkills(int kindNumber);
  void onSelectElement(int button);
  void onSkillCardClick(int card);
  void onUpgradeSkill(int card);
  void onUpgradeSkillAmf();
  void onUpgradeResponse(const platform::Value& reply);
  void onClose() { destroy(); }

  static std::optional<std::string> getSkillElementType(int kindNumber);
  std::vector<std::string> getElementTypeSkills(int kindNumber) const;
  // The tooltip text of a card.
  std::string cardTooltip(int card) const;

  // --- state, for tests and the script player ------------------------------------------------------------------
  const std::optional<Card>& card(int index) const;
  std::shared_ptr<platform::display::MovieClip> cardClip(int index) const;
  // The card whose next step the cost bar offers for upgrade; none while the view is closed or its button hidden.
  const std::optional<Card>& upgrade() const { return m_upgrade; }
  bool upgradeViewShown() const;

 private:
  void handleElementButtons();
  void hideSkills();
  void init(bool shown);
  void displayCharacterStats();
  void fillView(const platform::display::DisplayObjectPtr& view, const std::string& id, int kindNumber);
  void hover(const platform::display::DisplayObjectPtr& target, bool over);
  void teardown() override;

  std::map<std::string, std::map<std::string, std::vector<std::string>>> m_skills;
  std::map<std::string, std::vector<std::string>> m_chainOrder;
  std::vector<std::optional<Card>> m_cards = std::vector<std::optional<Card>>(CARDS);
  std::optional<Card> m_upgrade;
  int m_shownKind { 0 };
};

}  // namespace dw
