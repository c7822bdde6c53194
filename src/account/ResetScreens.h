#pragma once
// The reset screens: one family of three that undo an earlier choice for "Ninja Seal Gan", the reset material.
//
//   ResetSkill     the external screen "ResetSkill" (swfpanels/ResetSkill, board at panelMC.panel): the elements
//   ResetTalent    the screen "Panels.ResetTalent" (its own art in the library, board at the top): one talent
//   ResetSenjutsu  the external screen "ResetSenjutsu" (swfpanels/ResetSenjutsu, board at panelMC): the sage mode
//
// One flow for all three (the Member rows say where they differ): two reset buttons by account, the free one asking
// for 5 Seal Gan and the premium one for 1, each opening the confirmation when that many are held and the buy box
// when not; the buy box sells Seal Gan at 200 tokens each; the player picks what to reset by clicking the slots; the
// confirmation sends the reset only when "RESET" is typed exactly. The server does every reset and purchase; the
// screens gate by the held count and write the answer into the record. Art: fixtures/art/Resets.cpp.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/Screen.h"

namespace dw {

class ResetScreen : public Screen {
 public:
  enum class Kind { Element, Talent, Senjutsu };

  // Where the three members differ.
  struct Member {
    Kind kind;
    std::string_view title, subtitle, description;
    std::string_view buyBoxTitle;  // the screen's title once the buy box opens; empty: unchanged
    std::string_view material;  // the Seal Gan id
    bool inEssentials;  // its count is kept in character_essentials (else character_materials)
    std::string_view tokenText;  // the part that shows the token balance
    std::string_view headerLabel, priceLabel, iconLabel;  // empty: frame 1
    std::string_view resetCall, buyCall;
    std::string_view notPicked;  // the message of a reset answered with status 0
    std::string_view resetDone;  // the notice after a reset
    bool boxesTakeActions;  // an open box takes the actions off the close and reset buttons
    bool emblemUpsellForLifetime;  // "emblemBtn" opens the upsell for a premium account of lasting membership
  };
  static const Member& member(Kind kind);

  static constexpr int FREE_PRICE = 5, PREMIUM_PRICE = 1, GAN_TOKENS = 200;
  static constexpr std::string_view BUY_TITLE = "Buy More Seal Gan", ITEM_NAME = "Ninja Seal Gan";
  static constexpr std::string_view BOUGHT = " Essence Gan Succesfully Bought!";
  static constexpr std::string_view NO_TOKENS = "You Don't Have Enough Token";
  static constexpr std::string_view WRONG_WORD = "Wrong Input! Must Type RESET in Uppercase";
  static constexpr std::string_view CONFIRM_WORD = "RESET";
  static constexpr std::string_view SENJUTSU_FIRST = "Please select a senjutsu first!";

  // The count text of the first entry of the list whose id is the material, as a number; 0 when there is none.
  static int getMaterial(std::string_view list, std::string_view material);
  // The held Seal Gan of this screen's material.
  int held() const;

  // Which reset button the account gets: "btn_reset", "btn_resetemblem" or none (empty).
  static std::string_view resetButtonFor(int accountType, int emblemDuration);
  // The Seal Gan the shown button asks for (5 free, 1 premium and staff).
  static int priceFor(std::string_view button) { return button == "btn_reset" ? FREE_PRICE : PREMIUM_PRICE; }

  const Member& member() const { return *m_member; }
  int quantity() const { return m_quantity; }
  int cost() const { return m_cost; }
  // The pick sent with the reset: element values, or one talent id, or one sage mode.
  const std::vector<std::string>& pick() const { return m_pick; }
  bool buyBoxOpen() const;
  bool confirmationOpen() const;
  // A board part by its name below the board's root ("panelMC.btn_reset").
  platform::display::DisplayObjectPtr board(std::string_view name) const;

  // The handlers a player meets, by the names the buttons give them.
  void pickSlot(int slot);
  void removeSelectedSkill();
  void pressReset(std::string_view button);
  void buyItem();
  void addQuantity();
  void subQuantity();
  void closeReset();
  void buyMaterial();
  void resetAmf();
  void closePanel();

 protected:
  ResetScreen(main& shell, Kind kind, std::string_view name, const Options& options);
  // Draws and wires the board; the member's constructor calls it once its art is in place.
  void build();

 private:
  void loadBasicData();
  void drawSlots();
  void drawPreview();
  void drawTalent(const platform::display::DisplayObjectPtr& picture, const std::optional<std::string>& talent,
                  std::string_view panel, std::string_view fallback);
  bool showTalentLogo(const platform::display::DisplayObjectPtr& picture, const std::string& talent,
                      std::string_view panel = "RESET");
  void confirmation();
  void showQuantity();
  void buyMaterialRes(const Reply& reply);
  void resetReply(const Reply& reply);
  void resetDone();
  void teardown() override;

  const Member* m_member;
  int m_quantity { 1 }, m_cost { GAN_TOKENS };
  std::vector<std::string> m_pick;  // element values, a talent id or a sage mode
  std::vector<int> m_pickedSlots;  // the slots picked, "1" to "3"
  int m_selectedTalentIndex { 0 };
  int m_asked { 0 };  // the Seal Gan the button that opened the confirmation asked for
  bool m_closeActs { true }, m_resetActs { true };
};

class ResetSkill : public ResetScreen {
 public:
  static constexpr std::string_view NAME = "ResetSkill";
  ResetSkill(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
};

class ResetTalent : public ResetScreen {
 public:
  static constexpr std::string_view NAME = "Panels.ResetTalent";
  ResetTalent(main& shell, const platform::Value& argument);
};

class ResetSenjutsu : public ResetScreen {
 public:
  static constexpr std::string_view NAME = "ResetSenjutsu";
  ResetSenjutsu(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
};

}  // namespace dw
