#pragma once
// The event skill training panels: one panel, a member table each. The panel lists the event's skill offers (the
// game data's `training` of the event's record: id, [free, emblem] price, name), sells an offer for tokens after a
// question asked over the panel and sends a free account to the top-up page. The purchase is the event's training
// chain (bossevent::TrainingChain); the panel draws itself again once the server has sold an offer.
// Members (external screens of swfpanels/ opened over their event menu, parts under panelMC; art:
// fixtures/art/SeasonalEvents.cpp):
//   HalloweenTraining   the first offer for sale, the price of the box clicked, "HalloweenEvent2025.buySkill"
//   SummerTraining      the first two offers, the price of the box clicked, "SummerEvent2025.buySkill" with the offer
//   YinYangTraining     two offers in boxes, the account's price, "YinYangEvent.buySkill" with the offer; owning the
//                       second skill marks both rows; buying offer k takes offer k - 1's skill away
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "events/bossmenu/TrainingChain.h"
#include "shell/Screen.h"

namespace dw {

class EventTraining : public Screen {
 public:
  enum class Layout { Rows, Boxes };
  struct Member {
    std::string_view name, record, service, theme;
    Layout layout;
    int forSale;  // the offers that can be bought, from the first
    bool sendsOffer;  // the buy call carries the offer's index
    bool accountPrice;  // the account's price, else the price of the box clicked
    bool chainBack;  // buying offer k takes offer k - 1's skill away, else offer 0's
    bool secondMarksAll;  // owning the second offer's skill marks every row
    std::string_view confirmEnd;  // the confirmation's last words
  };
  static const Member HALLOWEEN, SUMMER, YINYANG;
  static constexpr int ROWS = 3, BOXES = 2;

  using Offer = bossevent::TrainingOffer;

  EventTraining(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie, const Member& member);
  ~EventTraining() override;

  // The parts table of a member's art.
  static std::span<const Screen::Part> partsOf(const Member& member);
  const Member& member() const { return m_member; }
  const std::vector<Offer>& offers() const { return m_training->offers(); }
  // Whether a row shows as owned.
  bool owned(int offer) const;
  // What a buy of the offer (from the box of price index `box`) charges.
  int64_t priceOf(int offer, int box) const;

 private:
  void readRecord();
  void draw();
  void drawRows();
  void drawBoxes();
  void ask(int offer, int box);

  const Member& m_member;
  std::unique_ptr<bossevent::TrainingChain> m_training;
};

}  // namespace dw
