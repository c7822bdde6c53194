#pragma once
// The special class change, the external screen "SpecialClassChange" (swfpanels/SpecialClassChange; the board at
// panelMC.panelMC, the class tooltip `skillToolTip` exported by the art library): the five class skills, the current
// one marked "Learnt", a hover card with each class's figure, and a change for a fee in tokens, asked at the
// emblem price on a premium account and at the free price on any other. The profile's class panel opens it.
// Art: fixtures/art/Resets.cpp.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/Screen.h"

namespace dw {

class SpecialClassChange : public Screen {
 public:
  static constexpr std::string_view NAME = "SpecialClassChange";
  static constexpr std::string_view TOOLTIP_CLASS = "skillToolTip";
  static constexpr int DEFAULT_EMBLEM_PRICE = 2000, DEFAULT_FREE_PRICE = 3000;
  static constexpr int END_OF_SHOW_FRAME = 37;
  static constexpr std::string_view NO_TOKENS = "Token is not enough!";

  struct ClassRow {
    std::string_view button, skill, name;
  };
  // In the board's order; a class's type is its row number from 1.
  static constexpr std::array<ClassRow, 5> CLASSES = { {
      { "select_info", "skill_4002", "Intelligence Class" },
      { "select_surprise", "skill_4004", "Assault Class" },
      { "select_perceive", "skill_4001", "Sensation Class" },
      { "select_attack", "skill_4003", "Offense Class" },
      { "select_heal", "skill_4000", "Medical Class" },
  } };

  // The tooltip figure of a class type at a level, -1 for the classes without one, and its colour.
  static int figure(int type, int level);
  static uint32_t figureColor(int type);
  static std::string priceSentence(int emblemPrice, int freePrice);

  SpecialClassChange(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);

  // The index of the current class (type - 1), none when the record's class is none of the five.
  std::optional<int> currentIndex() const { return m_current; }
  int picked() const { return m_picked; }
  int price() const { return m_price; }
  const std::string& sentence() const { return m_sentence; }
  std::shared_ptr<platform::display::MovieClip> tooltip() const { return m_tooltip; }

  void pickClass(int type);
  void showTooltip(int type);
  void hideTooltip(int type);
  void openConfirmation();
  void openFee();
  void pay();

 private:
  // The prices of the reply, or none: the default pair.
  void onPrices(const Reply* prices);
  void showBoard();
  void drawRows();
  void markRows();
  void wireRow(int type);
  void resetChangeButton();
  void onChanged(const Reply& reply, int type);
  void teardown() override;

  std::shared_ptr<platform::display::MovieClip> m_tooltip;
  int m_emblemPrice { DEFAULT_EMBLEM_PRICE }, m_freePrice { DEFAULT_FREE_PRICE };
  int m_price { 0 };
  std::string m_sentence;
  std::optional<int> m_current;
  int m_picked { 0 };
};

}  // namespace dw
