#pragma once
// The account headquarters, the external screen "Headquarter": its art comes from swfpanels/Headquarter
// (fixtures/art/AccountShops.cpp) and this compiled controller drives it. The player's overview of the character and
// the account (name, id, rank, special class, elements, head, emblem status, gold and tokens), with a conversion of
// tokens into gold, a gift-code redemption, the game's web site and top-up page, and the Academy for a missing
// element. Opened by the "btn_Headquarter" buttons of the HUD, the village and the shops; the village and the HUD
// are hidden while it is open.
//
// Its parts lie inside `panelMC` (the table in Headquarter.cpp); the panel plays its opening animation, frames 1 to
// 42, and is set up at frame 43. Without redeemMc, its code field and button and btn_redeem there is no redeem view.
//
// A conversion or redemption holds the loading overlay until its reply; a reply that comes after the screen closed
// only takes the overlay down.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace platform::display {
class TextField;
}

namespace dw {

class Headquarter : public Screen {
 public:
  static constexpr std::string_view NAME = "Headquarter";
  static constexpr int GOLD_PER_TOKEN = 1000;
  static constexpr double MAX_CONVERT = 1000000;
  static constexpr int SETUP_FRAME = 43;
  static constexpr double HEAD_SCALE = 2.1;
  static constexpr int CODE_MAX_CHARS = 32;
  static constexpr std::array<std::string_view, 5> CLASS_NAME_ARR = { "Medical Class", "Sensor Class",
                                                                      "Intelligence Class", "Heavy Attack Class",
                                                                      "Surprise Attack Class" };
  static constexpr std::string_view CONVERT_CALL = "CharacterService.convertTokensToGold";
  static constexpr std::string_view REDEEM_CALL = "RedeemCode.redeem";

  Headquarter(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);

  // What the conversion panel shows for a typed amount, given the player's balances; refused (with the notice to
  // show) above the conversion limit or above the tokens owned. The whole part of the amount is converted.
  struct Preview {
    std::string refusal;  // empty when accepted
    double gainedGold { 0 }, ownedGold { 0 }, ownedTokens { 0 };
  };
  static Preview preview(std::string_view typed, double gold, double tokens);

  bool isSetUp() const { return m_setUp; }
  bool hasRedeemView() const { return m_redeemMc != nullptr; }
  void showProfile();
  void showConvert();
  void showRedeem();
  void onTokenEdit();
  void convert();
  void redeem();
  void closePanel() { destroy(); }

 protected:
  void teardown() override;

 private:
  void setUp();
  void showBalances();
  void resetConvert();
  void onConverted(const Reply& reply);
  void onRedeemed(const Reply& reply);
  void openAcademy();

  std::shared_ptr<platform::display::MovieClip> m_panel;
  std::shared_ptr<platform::display::DisplayObjectContainer> m_convertMc, m_redeemMc;
  std::shared_ptr<platform::display::DisplayObjectContainer> m_head;
  bool m_setUp { false };
  bool m_tokenEditWired { false };
};

}  // namespace dw
