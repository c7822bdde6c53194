#pragma once
// Talent discovery, where a character gains its extreme talent and its two secret talents: the entrance
// "Panels.TalentShop" (a "Go" button, the exit and a confirmation box) and its popup `TalentsShow`, which lists the
// talent families of the game data ("talent_shop") four cards a page in two lists, "Extreme" and "Secret", shows the
// selected family's tree, description, price and level requirement, and asks the server to grant the talent.
//
// Art: "Panels.TalentShop" and its part `show_mc` of the art class "TalentsShow" (fixtures/art/Talents.cpp).
//   entrance  btnEnter ("Go"), btnExit, confirmBox (frame 1 closed, "show": displayTxt, yesBtn, noBtn), show_mc
//   popup     btnClose, btn_Headquarter, getMoreBtn, btnNextPage, btnPrevPage, pageTxt, goldTxt, tokenTxt,
//             panelMC (frame "BL" with btnSecret, "SE" with btnBloodline), the cards skill_0..skill_3 (icon with
//             holder and typeIcon, highlight, iconBlock, emblemMC, nameTxt), treeMC (a frame per family's "lab",
//             slots skill_0 upward with holder and typeIcon), treeDescMC (treeNameTxt, treeDescTxt), treePriceMC
//             (treePriceTxt, priceIcon, priceIcon1, priceGold, priceToken), emblemMC, btnDiscover, btnLearnPad.txt
//
// What a caller may rely on:
// - Every opening of the popup reads the game data afresh and starts on the extreme list, page 1, first family.
// - The level and rank rules only hide the Discover button; the server decides about balances and refuses with a
//   message. A success writes the talent that was sent into the slot the reply names (`newt`) and takes the
//   server's balances as they come.
// - The village's and the talent tree's ways in share one gate (jouninGateOpen).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "components/Pager.h"
#include "platform/display/MovieClip.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class ToolTip;
class TalentsShow;

class TalentShop : public Screen {
 public:
  static constexpr std::string_view NAME = "Panels.TalentShop";
  static constexpr std::string_view GATE_NOTICE = "Must clear Jounin Exam first!";

  // Talent screens open from level 41 or from the Jounin rank (4) up.
  static bool jouninGateOpen();

  TalentShop(main& shell, const platform::Value& argument = nullptr);

  void openTalentShop();
  void showConfirmationBox(std::string_view text, std::function<void()> onYes);
  void closeConfirmBox();
  void closeThis() { destroy(); }
  const std::shared_ptr<platform::display::MovieClip>& confirmBox() const { return m_confirmBox; }
  main& shellRef() const { return shell(); }
  std::shared_ptr<TalentsShow> popup() const { return m_popup; }

 private:
  void teardown() override;

  std::shared_ptr<platform::display::MovieClip> m_confirmBox;
  std::shared_ptr<TalentsShow> m_popup;
  std::function<void()> m_pending;
};

class TalentsShow : public Screen {
 public:
  static constexpr std::string_view NAME = "TalentsShow";
  static constexpr int CARDS = 4;
  static constexpr int MIN_LEVEL_EXTREME = 40, MIN_LEVEL_SECRET_1 = 50, MIN_LEVEL_SECRET_2 = 60;
  static constexpr int SPECIAL_JOUNIN = 6;
  static constexpr double TOOLTIP_WIDTH = 350;
  static constexpr std::string_view LEARNED = "You have successfully learned new talent!";

  struct Family {
    std::string id, lab;
    int skills { 0 };
  };

  TalentsShow(main& shell, Art art);

  // What the learn pad reads for the family (none when the family may be discovered), from the record.
  static std::optional<std::string> learnPadText(bool extreme, std::string_view familyId);

  void openThis(TalentShop& entrance);
  void init();
  void initSecret();
  void changePage(std::string_view button);
  void loadNewTalent(int card);
  void closeThis();

  bool extremeMode() const { return m_extreme; }
  int page() const { return m_pager.page(); }
  int totalPages() const { return m_pager.pages(); }
  int selected() const { return m_selected; }
  const std::vector<Family>& families() const { return m_extreme ? m_extremeList : m_secretList; }

 private:
  void open(bool extreme);
  void drawPage();
  void fillTree(const Family& family);
  void fillTalentInfo(const Family& family);
  void addButtonListeners();
  void setTexts();
  void showTreeTooltip(int slot);
  void discoverTalent();
  void discoverTalentAMF();
  void onTalentDiscovered(const Reply& reply);
  const Family* selectedFamily() const;
  void teardown() override;

  TalentShop* m_entrance { nullptr };
  std::vector<Family> m_extremeList, m_secretList;
  bool m_extreme { true };
  Pager m_pager { CARDS };
  int m_selected { 0 };
  std::vector<std::pair<std::string, std::string>> m_infoHolder;  // the tree slots' name and description
  std::shared_ptr<ToolTip> m_tooltip;
  // The family sent with the pending discovery.
  std::string m_sentId;
};

}  // namespace dw
