#pragma once
// The talent tree's three popups, each a named part of the tree's art ("lvl_up_mc", "boost_mc", "skill_info_mc")
// of the art class of its own name (fixtures/art/Talents.cpp). They live as long as the tree screen, which hides
// them when it builds its areas, shows one when the player asks for it and calls its init; closing only hides.
//
// - TalentLvlUP raises one talent skill with talent points, by one level or, in max mode, by as many levels as the
//   balance pays for. "Upgrade" asks through the tree's confirmation box; the server decides (it is told the skill
//   and the mode, not the target). Success: the new balance into the record, the popup hides, the tree redraws its
//   figure and refills the area that asked.
// - TalentBoost buys one of four TP packages for tokens; the server's charged price and added TP go into the
//   record, and the choice stays so the same package can be bought again.
// - TalentSkillInfo shows a skill at the maximum level.
//
// Parts of each popup's art:
//   TalentLvlUP      skill_icon (frame "enable", `holder`, `typeSkill`), skillNameTxt, skillDescTxt, bpTxt, bpPrice,
//                    currSkillLv, nextSkillLv, currDamageTxt, currCPTxt, currCooldownTxt, currskillTxt,
//                    nextDamageTxt, nextCPTxt, nextCooldownTxt, nextskillTxt, lbl_PassiveTxt, btnTrain, btnTrainMax,
//                    btnClose
//   TalentBoost      info_mc.tokenTxt, info_mc.bpTxt, p1..p4 (each `highlight` with frames 1 and "show", `bpTxt`,
//                    `tokenTxt`), convertBtn, btnClose
//   TalentSkillInfo  skill_icon, skillNameTxt, skillDescTxt, nextDamageTxt, nextCPTxt, nextCDTxt, lvMaxTxt,
//                    lbl_PassiveTxt, btnClose
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display/MovieClip.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class TalentPanel;

// What the level-up popup and the skill card show of a level row: damage and CP are per character level.
struct TalentFigures {
  std::string damage, cp, cooldown, description;
  bool passive { false };  // the cooldown, as a whole number, is 0
};

class TalentLvlUP : public Screen {
 public:
  static constexpr std::string_view NAME = "TalentLvlUP";
  static constexpr std::string_view PASSIVE = "(Passive Skill)";

  TalentLvlUP(main& shell, Art art);

  // The TP needed to reach a level (1 to 10), none outside the table.
  static std::optional<int> costOf(int level);
  struct Target {
    int level;
    int cost;
  };
  // The level shown and its cost from the current level: one level up, or in max mode as many as the balance pays
  // for (at least one level, shown at its own cost when not even that fits).
  static Target target(int current, int balance, bool maxMode);
  // A row's value per character level as shown: value x level, halves rounded up.
  static std::string figure(const platform::Value& perLevel, int characterLevel);
  // The figures of the skill's row at a level (none for a level row that is missing).
  static std::optional<TalentFigures> figuresOf(std::string_view skillId, int level);

  void init(TalentPanel& panel);
  void setInfo(std::string skillId, std::string key, int level, std::string area);
  void setMaxTrue();
  bool maxMode() const { return m_isMax; }
  int shownTarget() const { return m_clevel; }
  int shownCost() const { return m_price; }
  const std::string& area() const { return m_ref; }

 private:
  void show();
  void onTrainAMF();
  void onTrainAMFSend();
  void onTrainResponse(const Reply& reply);
  void teardown() override;

  TalentPanel* m_panel { nullptr };
  std::string m_skillId, m_key, m_ref, m_name;
  int m_level { 0 };
  bool m_isMax { false };
  int m_clevel { 1 };
  int m_price { 0 };
};

class TalentBoost : public Screen {
 public:
  static constexpr std::string_view NAME = "TalentBoost";
  struct Package {
    std::string_view part;
    std::string_view tpLabel, tokenLabel;
    int tp, tokens;  // as the confirmation names them
  };
  static constexpr std::array<Package, 4> PACKAGES = { { { "p1", "20 TP", "20 Token", 20, 20 },
                                                         { "p2", "100 + 25 TP", "100 Token", 125, 100 },
                                                         { "p3", "200 + 50 TP", "200 Token", 250, 200 },
                                                         { "p4", "400 + 200 TP", "400 Token", 600, 400 } } };

  TalentBoost(main& shell, Art art);

  void init(TalentPanel& panel);
  int selected() const { return m_selected; }

 private:
  void clearChoice();
  void choose(int index);
  void boostTP();
  void onBoostTPAMF();
  void onTPBoosted(const Reply& reply);
  void setTexts();
  void close();

  TalentPanel* m_panel { nullptr };
  int m_selected { -1 };
};

class TalentSkillInfo : public Screen {
 public:
  static constexpr std::string_view NAME = "TalentSkillInfo";

  TalentSkillInfo(main& shell, Art art);

  void init(TalentPanel& panel);
  void setInfo(const std::string& skillId, const std::string& key);
};

}  // namespace dw
