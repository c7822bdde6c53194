#pragma once
// The redeem ticket exchange, the external screen "RedeemTicket" (swfpanels/RedeemTicket, parts under panelMC),
// opened over the top-up screen by its btn_RedeemTicket. The server lists the exchanges on offer and the tickets
// held ("RedeemTicket.getData"); the list shows five cards a page, each at the frame of its exchange's code. "Select"
// opens, for the chosen exchange, the quantity popup `qtyMC` (tickets to spend, up to those held; or a pet of the
// exchange's list, which wraps; or the single pet it gives) or, for "dragon_ball", the colour popup `dbSelectMC`
// ("material_819" to "material_823"). After a confirmation, "RedeemTicket.exchange" [char_id, sessionkey, code,
// amount, choice] trades them: the reply's materials and balances are written to the record, its granted rewards
// added and shown. Art: fixtures/art/Exchanges.cpp.
//
// The cards item_0..4 and the quantity popup's iconMC show the frame of an exchange's code and hold
// itemType.{highlightMC ("selected", "unselected"), nameTxt, descTxt}; the table in RedeemTicket.cpp lists the rest.
//
// What a caller may rely on:
// - Every material the exchange's reply lists is written, a count of 0 taking it off the record, so a ticket spent
//   does not stay in the inventory.
// - A failed or refused opening wires the close buttons only: the player can always leave.
// - One exchange is sent at a time; a refused one changes nothing.
// - The village and the HUD stay as they are; the top-up screen stays beneath.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com/amf/Reply.h"
#include "components/Pager.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class RedeemTicket : public Screen {
 public:
  static constexpr std::string_view NAME = "RedeemTicket";
  static constexpr std::string_view GET = "RedeemTicket.getData";
  static constexpr std::string_view EXCHANGE = "RedeemTicket.exchange";
  static constexpr std::string_view TICKET = "material_2063";
  static constexpr std::string_view DRAGON_BALL = "dragon_ball";
  static constexpr std::string_view PET = "pet";
  static constexpr int CARDS = 5, COLOURS = 5;
  static constexpr std::string_view COLOUR_MATERIALS[COLOURS] = { "material_819", "material_820", "material_821",
                                                                  "material_822", "material_823" };
  // The materials and balances an exchange's reply brings.
  static constexpr std::string_view MATERIALS[] = { "material_2063", "material_1002", "material_874",
                                                    "material_69",   "material_939",  "material_941" };

  struct Pet {
    std::string id, name;
  };
  struct Exchange {
    std::string code;
    int64_t qty { 0 };
    std::vector<Pet> pets;
    std::string swf, expiry;
  };
  struct Offer {
    std::vector<Exchange> exchanges;
    int64_t tickets { 0 };
  };
  // A "RedeemTicket.getData" reply of status 1, or its refusal.
  static Typed<Offer> readOffer(const platform::Value& reply);

  struct Result {
    std::vector<std::pair<std::string, int64_t>> materials;  // as the reply lists them
    int64_t tokens { 0 }, gold { 0 }, tp { 0 }, ss { 0 }, prestige { 0 }, merit { 0 }, pvpPoints { 0 };
    platform::Value granted = platform::Value::array();
  };
  // A "RedeemTicket.exchange" reply of status 1, or its refusal.
  static Typed<Result> readResult(const platform::Value& reply);

  static std::string confirmText(int64_t amount, int64_t cost, std::string_view name);

  RedeemTicket(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~RedeemTicket() override;

  int page() const { return m_pager.page(); }
  int pages() const { return m_pager.pages(); }
  int64_t tickets() const { return m_tickets; }
  int64_t amount() const { return m_amount; }
  int64_t cost() const { return m_cost; }
  int selected() const { return m_selected; }
  bool exchanging() const { return m_exchanging; }

 private:
  void onData(const Reply& reply);
  void wireClose();
  void showList();
  void drawCard(int card, std::optional<size_t> exchange);
  void select(int card);
  void pressSelect();
  void openQuantity();
  void showPet(size_t index);
  void step(int by);
  void drawQuantity();
  void closeQuantity();
  void openColours();
  void chooseColour(int index);
  void closeColours();
  void askExchange();
  void exchange();
  void onExchanged(const Reply& reply);
  const Exchange* chosen() const;
  void teardown() override;

  std::vector<Exchange> m_exchanges;
  int64_t m_tickets { 0 };
  int m_selected { -1 };
  std::string m_selectedName;
  // No exchanges, no pages: both arrows hide.
  Pager m_pager { Pager::Options { .slots = CARDS, .emptyHasPage = false } };
  int64_t m_amount { 1 }, m_price { 1 }, m_cost { 1 };
  bool m_petChoice { false };
  size_t m_pet { 0 };
  // The dragon-ball colour chosen (-1 none) and its material, under the names the screen's design gives them.
  // NOLINTBEGIN(readability-identifier-naming)
  int selectedDragonBall { -1 };
  std::string selectedDragonBallMaterial;
  // NOLINTEND(readability-identifier-naming)
  bool m_listWired { false }, m_exchanging { false };
};

}  // namespace dw
