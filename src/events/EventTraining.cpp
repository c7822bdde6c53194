/*
 * Draws and sells event skills in a panel whose art, service, record and rules come from one of
 * three constant member tables. At program start each member is registered with its parts table;
 * on opening, the constructor reads the offers from the game data into the training chain and
 * draws them as rows or boxes. A click on a buy button goes through ask(), which prices the offer
 * and hands the question to the chain, whose callback draws the panel again. Ownership and account
 * type are read afresh on each drawing, so no drawn state is kept.
 */
#include "events/EventTraining.h"

#include <cmath>
#include <map>

#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "events/BossEvent.h"
#include "events/PanelParts.h"
#include "platform/display/TextField.h"
#include "shell/ScreenRegistry.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

// The fields are given by position, so they must keep the order of Member. Here forSale is 1,
// which leaves rows 1 and 2 with a name and an icon but nothing to buy.
const EventTraining::Member EventTraining::HALLOWEEN = {
  "HalloweenTraining", "halloween2025", "HalloweenEvent2025", "halloween", Layout::Rows, 1, false, false, false, false,
  " tokens?",
};
const EventTraining::Member EventTraining::SUMMER = {
  "SummerTraining", "summer2025", "SummerEvent2025", "summer", Layout::Rows, 2, true, false, false, false, " tokens?",
};
// The one member with all four flags set. Its forSale of 2 does not limit the boxes: only
// drawRows() reads that field, and drawBoxes() goes by BOXES and the number of offers.
const EventTraining::Member EventTraining::YINYANG = {
  "YinYangTraining", "yinyang2025", "YinYangEvent", "anniversary", Layout::Boxes, 2, true, true, true, true,
  " tokens ?",
};

namespace {

std::string item(int i) { return "contentMC.Item_" + std::to_string(i); }
std::string row(int i, std::string_view part) { return item(i) + "." + std::string(part); }
std::string box(int i, std::string_view part) { return "box" + std::to_string(i) + "." + std::string(part); }

using eventparts::NONE;

// Each buy button sits in a holder of its own. drawRows() shows the holder by account type and the
// button inside it by ownership, so the two conditions are set independently.
constexpr Screen::Part ROW[] = {
  { "skillName", Screen::Text },
  { "iconMC", Screen::Holder },
  { "tick" },
  { "skill", Screen::Holder },
  { "skill.buyBtn_1" },
  { "skill.buyBtn_1.buyBtn" },
  { "skill.buyBtn_2" },
  { "skill.buyBtn_2.buyBtn" },
  { "skill.getEmblemBtn" },
  { "skill.price_1", Screen::Text },
  { "skill.price_2", Screen::Text },
};
constexpr Screen::Part BOX[] = {
  { "price_0", Screen::Text }, { "price_1", Screen::Text }, { "buyBtn_0" }, { "buyBtn_1" }, { "getEmblemBtn" },
};

}  // namespace

DW_REGISTER_FEATURE_MEMBER(EventTraining, EventTraining::HALLOWEEN);
DW_REGISTER_FEATURE_MEMBER(EventTraining, EventTraining::SUMMER);
DW_REGISTER_FEATURE_MEMBER(EventTraining, EventTraining::YINYANG);
DW_REGISTER_PARTS_UNDER(EventTraining::HALLOWEEN.name, "panelMC", EventTraining::partsOf(EventTraining::HALLOWEEN));
DW_REGISTER_PARTS_UNDER(EventTraining::SUMMER.name, "panelMC", EventTraining::partsOf(EventTraining::SUMMER));
DW_REGISTER_PARTS_UNDER(EventTraining::YINYANG.name, "panelMC", EventTraining::partsOf(EventTraining::YINYANG));

// First called during static initialisation by the registrations above, then again for each panel
// built. The map is local to the function so that it exists by the first call, and a map's nodes
// do not move when another member is added, so a span handed out earlier stays valid.
std::span<const Screen::Part> EventTraining::partsOf(const Member& m) {
  // Built once per member; the tables live as long as the program.
  static std::map<std::string_view, PartsTable> tables;
  auto [it, added] = tables.try_emplace(m.name);
  // An entry that was already there is complete; a new one is empty until the assignment below.
  if (!added) return it->second;
  // The icons are prize slots without a preview button.
  it->second =
      m.layout == Layout::Rows
          ? PartsTable { { "btnClose" } }.rows("contentMC.Item_", ROWS, ROW)
          : PartsTable { { "btnClose" }, { "tokenTxt", Screen::Text }, { "txt_title", Screen::Text }, { "getMoreBtn" } }
                .rows("Icon_", BOXES, NONE, Screen::Holder)
                .rows("skillName", BOXES, NONE, Screen::Text)
                .rows("tick", BOXES, NONE, Screen::Object)
                .rows("box", BOXES, BOX);
  return it->second;
}

// Keeps a reference to the member, not a copy, so a member must outlive its panels, as the three
// constants do. The offers are set before the first draw(), which takes the number of rows from
// them.
EventTraining::EventTraining(main& shell, const std::shared_ptr<DisplayObject>& movie, const Member& member)
    : Screen(shell, member.name,
             Options { .parts = partsOf(member), .movie = movie, .root = "panelMC", .external = true }),
      m_member(member),
      m_training(std::make_unique<bossevent::TrainingChain>(
          *this,
          bossevent::TrainingChain::Row { .service = std::string(member.service),
                                          .theme = std::string(member.theme),
                                          .replaces = member.chainBack ? bossevent::TrainingChain::Replaces::Previous
                                                                       : bossevent::TrainingChain::Replaces::First,
                                          .sendsOffer = member.sendsOffer },
          [this] { draw(); })) {
  readRecord();
  wire("btnClose", [this] { destroy(); });
  draw();
}

EventTraining::~EventTraining() = default;

void EventTraining::readRecord() {
  // When the event has no record, the reader is given a null value in place of the training list.
  const auto record = GameData::get(m_member.record);
  m_training->setOffers(bossevent::TrainingChain::readOffers(record ? platform::at(*record, "training") : Value()));
}

// An index outside the list counts as not owned. With secondMarksAll, holding offer 1's skill
// marks offer 0 as well: buying offer 1 takes offer 0's skill away, and without this rule box 0
// would be back on sale.
bool EventTraining::owned(int offer) const {
  const std::vector<Offer>& list = offers();
  if (offer < 0 || static_cast<size_t>(offer) >= list.size()) return false;
  if (Character::hasSkill(list[static_cast<size_t>(offer)].id) > 0) return true;
  return m_member.secondMarksAll && list.size() > 1 && Character::hasSkill(list[1].id) > 0;
}

// With prices [400, 200], box 0 costs 400 and box 1 costs 200; a member with accountPrice ignores
// the box. An offer past the end of the list throws from at(), so callers check the range first.
int64_t EventTraining::priceOf(int offer, int boxIndex) const {
  const Offer& o = offers().at(static_cast<size_t>(offer));
  if (m_member.accountPrice) return bossevent::TrainingChain::accountPrice(o);
  return o.price[boxIndex == 0 ? 0 : 1];
}

// --- drawing ---------------------------------------------------------------------------------------------------

void EventTraining::draw() {
  if (m_member.layout == Layout::Rows)
    drawRows();
  else
    drawBoxes();
}

void EventTraining::drawRows() {
  const bool premium = Character::account_type >= 1;
  for (int i = 0; i < ROWS; ++i) {
    const bool shown = static_cast<size_t>(i) < offers().size();
    part(item(i))->setVisible(shown);
    if (!shown) continue;
    const Offer& o = offers()[static_cast<size_t>(i)];
    part<TextField>(row(i, "skillName"))->setText(o.name);
    Tolvenhart::loadItemIcon(part<DisplayObjectContainer>(row(i, "iconMC")), o.id);
    // Cleared before the sale test, because a row that is not for sale skips the line below that
    // sets the tick by ownership.
    part(row(i, "tick"))->setVisible(false);
    // A row that is not for sale shows its name and icon only.
    const bool forSale = i < m_member.forSale;
    part(row(i, "skill"))->setVisible(forSale);
    if (!forSale) continue;
    wireButton(
        part(row(i, "skill.buyBtn_1.buyBtn")), [this, i] { ask(i, 0); }, "Buy");
    wireButton(
        part(row(i, "skill.buyBtn_2.buyBtn")), [this, i] { ask(i, 1); }, "Buy");
    part<TextField>(row(i, "skill.price_1"))->setText(std::to_string(o.price[0]));
    part<TextField>(row(i, "skill.price_2"))->setText(std::to_string(o.price[1]));
    // Without the skill, a free account sees buyBtn_1 and a premium one buyBtn_2. Once it is held,
    // both inner buttons go and the tick shows, while the prices stay.
    const bool has = owned(i);
    part(row(i, "tick"))->setVisible(has);
    part(row(i, "skill.buyBtn_1.buyBtn"))->setVisible(!has);
    part(row(i, "skill.buyBtn_2.buyBtn"))->setVisible(!has);
    // A premium account buys at the emblem price, a free one at the free price or gets the emblem.
    part(row(i, "skill.buyBtn_1"))->setVisible(!premium);
    part(row(i, "skill.buyBtn_2"))->setVisible(premium);
    auto emblem = part(row(i, "skill.getEmblemBtn"));
    emblem->setVisible(!premium);
    if (!premium)
      wireButton(
          emblem, [this] { shell().loadPanel("Panels.Recharge"); }, "GET EMBLEM");
  }
}

void EventTraining::drawBoxes() {
  const bool premium = Character::account_type >= 1;
  // Written on each drawing, so the redraw after a sale also brings the balance up to date.
  part<TextField>("tokenTxt")->setText(std::to_string(Character::account_tokens.get()));
  part<TextField>("txt_title")->setText("Get Now!");
  wire("getMoreBtn", [this] { shell().loadPanel("Panels.Recharge"); });
  for (int i = 0; i < BOXES; ++i) {
    const std::string n = std::to_string(i);
    const bool shown = static_cast<size_t>(i) < offers().size();
    // The trailing underscore keeps the loop variable from hiding the method part(), which the
    // body calls.
    for (const std::string& part_ : { "Icon_" + n, "skillName" + n, "box" + n }) part(part_)->setVisible(shown);
    part("tick" + n)->setVisible(false);
    if (!shown) continue;
    const Offer& o = offers()[static_cast<size_t>(i)];
    Tolvenhart::loadItemIcon(part<DisplayObjectContainer>("Icon_" + n), o.id);
    part<TextField>("skillName" + n)->setText(o.name);
    part<TextField>(box(i, "price_0"))->setText(std::to_string(o.price[0]));
    part<TextField>(box(i, "price_1"))->setText(std::to_string(o.price[1]));
    wire(box(i, "buyBtn_0"), [this, i] { ask(i, 0); });
    wire(box(i, "buyBtn_1"), [this, i] { ask(i, 1); });
    // The emblem button leads to the top-up page, as on the other panels.
    wire(box(i, "getEmblemBtn"), [this] { shell().loadPanel("Panels.Recharge"); });
    part(box(i, "getEmblemBtn"))->setVisible(!premium);
    part(box(i, "buyBtn_0"))->setVisible(!premium);
    part(box(i, "buyBtn_1"))->setVisible(premium);
    // Comes after the account type has picked a button, so that ownership has the last word.
    // Placed earlier, the lines above would show a buy button on an owned box again.
    if (owned(i)) {
      part(box(i, "buyBtn_0"))->setVisible(false);
      part(box(i, "buyBtn_1"))->setVisible(false);
      part("tick" + n)->setVisible(true);
    }
  }
}

// --- the purchase ----------------------------------------------------------------------------------------------

void EventTraining::ask(int offer, int boxIndex) {
  // Both priceOf() and the name lookup below index the list, so the range is checked before
  // either.
  if (offer < 0 || static_cast<size_t>(offer) >= offers().size()) return;
  const int64_t price = priceOf(offer, boxIndex);
  // An offer named N at 400 asks "Confirm buying N for 400 tokens?" under SUMMER. The space before
  // the last word belongs to confirmEnd, so a new member's text must begin with one.
  m_training->ask(offer, price,
                  "Confirm buying " + offers()[static_cast<size_t>(offer)].name + " for " + std::to_string(price) +
                      std::string(m_member.confirmEnd));
}

}  // namespace dw
