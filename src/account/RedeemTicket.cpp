/*
 * Lets the player trade redeem tickets for a reward. The constructor requests the exchanges,
 * onData checks the reply, and showList wires the buttons and the pager. From there control runs
 * through select and pressSelect, which opens either the quantity popup or the colour popup; both
 * lead on to askExchange, exchange and onExchanged. These steps share m_selected, m_amount,
 * m_price and m_cost, where m_cost counts the rewards to receive and m_amount the tickets to pay.
 * Replies are read into typed records first, so a refused one leads to a message and leaves the
 * character as it was.
 */
#include "account/RedeemTicket.h"

#include "Storage/Character.h"
#include "Storage/PetInfo.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "components/PrizeSlot.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/PartsTable.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

namespace {

// The child of one colour slot. Joined with the "dbSelectMC.iconMC" rows below, it gives paths
// such as "dbSelectMC.iconMC0.tick", which the colour popup's methods build by hand.
constexpr Screen::Part COLOUR[] = { { "tick" } };
// The parts below panelMC.
const PartsTable PARTS = PartsTable { { "btnClose" },
                                      { "prevBtn" },
                                      { "nextBtn" },
                                      { "buyTokens" },
                                      { "btnConfirm" },
                                      { "txt_ticket", Screen::Text },
                                      { "titleTxt", Screen::Text },
                                      { "displayTxt2", Screen::Text },
                                      { "displayTxt", Screen::Text } }
                             .rows("item_", RedeemTicket::CARDS, PartsTable {}, Screen::Clip)
                             .rows("arrow_", RedeemTicket::CARDS, PartsTable {}, Screen::Object)
                             .add({ { "qtyMC", Screen::Holder },
                                    { "qtyMC.nextBtn" },
                                    { "qtyMC.prevBtn" },
                                    { "qtyMC.btnClose" },
                                    { "qtyMC.buyBtn" },
                                    { "qtyMC.amountTxt", Screen::Text },
                                    { "qtyMC.iconMC", Screen::Clip },
                                    { "qtyMC.petIcon", Screen::Holder },
                                    { "qtyMC.petIcon.nameTxt", Screen::Text },
                                    { "qtyMC.petIcon.descTxt", Screen::Text },
                                    { "qtyMC.petIcon.dateTxt", Screen::Text },
                                    { "qtyMC.petIcon.iconMc.iconHolder", Screen::Holder },
                                    { "dbSelectMC", Screen::Holder },
                                    { "dbSelectMC.txt_title", Screen::Text },
                                    { "dbSelectMC.txt_notice", Screen::Text },
                                    { "dbSelectMC.btnClose" },
                                    { "dbSelectMC.buyBtn" } })
                             .rows("dbSelectMC.iconMC", RedeemTicket::COLOURS, COLOUR);
constexpr std::string_view ROOT = "panelMC";

DW_REGISTER_FEATURE(RedeemTicket::NAME, RedeemTicket);
DW_REGISTER_PARTS_UNDER(RedeemTicket::NAME, ROOT, PARTS);

// Upper bounds handed to the list reads: exchanges in an offer, pets within one exchange, and
// rewards granted by one exchange.
constexpr size_t MOST_EXCHANGES = 1000, MOST_PETS = 100, MOST_GRANTED = 100;
// The balances the record holds in 32 bits.
constexpr Range SMALL_BALANCE { "balance", 0, 2147483647 };
constexpr std::string_view LOAD_FAILED = "The exchanges could not be loaded. Please try again.";
constexpr std::string_view EXCHANGE_FAILED = "The exchange could not be completed. Nothing was spent.";

// Null, objects and arrays become "", so the readers' single test for an empty code or id also
// covers a missing field or one of the wrong shape.
std::string shown(const Value& v) { return v.is_null() || v.is_object() || v.is_array() ? "" : platform::toString(v); }
template <class T = DisplayObject>
std::shared_ptr<T> childOf(const std::shared_ptr<DisplayObject>& parent, std::string_view path) {
  // A failed cast gives null here and below, so the result is null when the parent is null or no
  // container, or when the child is of another type than T. Callers test for that.
  auto c = std::dynamic_pointer_cast<DisplayObjectContainer>(parent);
  return c ? std::dynamic_pointer_cast<T>(c->getChildByPath(std::string(path))) : nullptr;
}
std::string textOf(const std::shared_ptr<DisplayObject>& parent, std::string_view path) {
  auto t = childOf<TextField>(parent, path);
  return t ? t->text() : "";
}
void highlight(const std::shared_ptr<DisplayObject>& card, std::string_view label) {
  if (auto clip = childOf<MovieClip>(card, "itemType.highlightMC")) clip->gotoAndStop(label);
}
// A pet's shown name and description: the catalogue's, else the entry's name and nothing.
std::pair<std::string, std::string> petWords(const std::string& id, const std::string& fallback) {
  // A name that is empty or reads "null" counts as missing, and then the description is dropped
  // too, so the fallback name never appears beside another text. A description reading "null" is
  // blanked while the name is kept.
  const auto row = PetInfo::getPetStats(id);
  std::string name = row ? row->pet_name.toString() : "";
  if (name.empty() || name == "null") return { fallback, "" };
  std::string description = row->description.toString();
  return { name, description == "null" ? "" : description };
}
void hudRedraw(main& shell) {
  // Does nothing while the shell's HUD is absent or is not a CharacterHud.
  if (auto* hud = dynamic_cast<CharacterHud*>(shell.HUD.get())) hud->setBasicData();
}

}  // namespace

// --- the replies ------------------------------------------------------------------------------------------------

Typed<RedeemTicket::Offer> RedeemTicket::readOffer(const Value& reply) {
  // A refusal inside the lambda turns the whole offer into a refused one; onData tests for this
  // and shows the refusal text instead of a partial list.
  return Reply(reply).read([](Figures& f) {
    Offer offer;
    offer.tickets = f.get("tickets", range::count);
    for (const Value& raw : f.list("exchanges", MOST_EXCHANGES)) {
      // The loop stops here because the fields below can be read from a record alone. The other
      // refusals let the loop run on.
      if (!raw.is_object()) {
        f.refuse("an exchange that is no record");
        break;
      }
      Figures in = f.in(raw);
      Exchange e;
      e.code = shown(platform::at(raw, "code"));
      if (e.code.empty()) f.refuse("an exchange without a code");
      // The number of rewards one ticket buys, not a number of tickets. It becomes m_price in the
      // popups.
      e.qty = in.get("qty", range::amount);
      for (const Value& pet : in.list("pets", MOST_PETS)) {
        const std::string id = shown(platform::at(pet, "id"));
        if (id.empty()) f.refuse("a pet without an id");
        e.pets.push_back({ id, shown(platform::at(pet, "name")) });
      }
      e.swf = shown(platform::at(raw, "swf"));
      e.expiry = shown(platform::at(raw, "expiry"));
      offer.exchanges.push_back(std::move(e));
    }
    return offer;
  });
}

Typed<RedeemTicket::Result> RedeemTicket::readResult(const Value& reply) {
  return Reply(reply).read([&](Figures& f) {
    Result r;
    const Value& materials = platform::at(reply, "materials");
    // Materials may be left out of the reply, but if present they must form a record. The
    // currencies below are mandatory.
    if (!materials.is_null() && !materials.is_object()) f.refuse("its materials are no record");
    if (materials.is_object())
      for (auto it = materials.begin(); it != materials.end(); ++it) {
        // Keys must start with "material_", since onExchanged passes them on as material ids. The
        // count may be 0, which means the material is used up.
        if (it.key().rfind("material_", 0) != 0) f.refuse("a material that is no material id");
        r.materials.emplace_back(it.key(), f.of(it.value(), it.key(), SMALL_BALANCE));
      }
    // An empty stand-by record for a reply without currencies. Comparing addresses tells that case
    // apart, and the reads below still have a record to work on after the refusal. It is static,
    // so the reference stays valid.
    static const Value NONE = Value::object();
    const Value& currencies = platform::at(reply, "currencies").is_object() ? platform::at(reply, "currencies") : NONE;
    if (&currencies == &NONE) f.refuse("it names no balances");
    Figures c = f.in(currencies);
    r.tokens = c.get("tokens", range::tokens);
    r.gold = c.get("gold", range::balance);
    r.tp = c.get("tp", range::balance);
    // Bounded to 32 bits because onExchanged casts ss to int32_t; merit and pvp_points are bounded
    // for the same reason.
    r.ss = c.get("ss", SMALL_BALANCE);
    r.prestige = c.get("prestige", range::balance);
    r.merit = c.get("merit", SMALL_BALANCE);
    r.pvpPoints = c.get("pvp_points", SMALL_BALANCE);
    for (const Value& id : f.list("granted", MOST_GRANTED)) {
      if (!id.is_string()) f.refuse("a granted reward that is no reward id");
      r.granted.push_back(id);
    }
    return r;
  });
}

// With amount 3, cost 15 and name "Gem(s)" the text is "Are You Sure That You Want To Exchange 3
// Ticket To Redeem 15 Gem(s) ?".
std::string RedeemTicket::confirmText(int64_t amount, int64_t cost, std::string_view name) {
  return "Are You Sure That You Want To Exchange " + std::to_string(amount) + " Ticket To Redeem " +
         std::to_string(cost) + " " + std::string(name) + " ?";
}

// --- opening ----------------------------------------------------------------------------------------------------

RedeemTicket::RedeemTicket(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME, Options { .parts = PARTS, .movie = movie, .root = ROOT, .external = true }) {
  // Both popups are hidden before the request goes out, so they do not cover the panel while the
  // reply is awaited.
  show("qtyMC", false);
  show("dbSelectMC", false);
  call(
      std::string(GET), nullptr, [this](const Reply& reply) { onData(reply); },
      Call { .first = [this] { wireClose(); },
             .faulted = [this](const Value&) { this->shell().showMessage(LOAD_FAILED); } });
}

RedeemTicket::~RedeemTicket() = default;

// Closing is wired whatever the opening's fate, so a failed opening still lets the player leave.
void RedeemTicket::wireClose() {
  wire("btnClose", [this] { destroy(); });
  // This button closes the screen just as btnClose does. When the screen was opened from the
  // top-up panel, that panel is still beneath it.
  wire("buyTokens", [this] { destroy(); });
}

void RedeemTicket::onData(const Reply& reply) {
  const auto offer = readOffer(reply.raw());
  if (!offer) return shell().showMessage(offer.refusal());
  // The list must be stored before showList runs, because the pager's count and its drawing
  // callback both read m_exchanges.
  m_exchanges = offer->exchanges;
  m_tickets = offer->tickets;
  showList();
}

void RedeemTicket::showList() {
  // The pager calls drawCard with a card number and the index of the exchange to show there, or no
  // index when the card stays empty.
  m_pager.attach(*this, { .previous = part("prevBtn"),
                          .next = part("nextBtn"),
                          .hideArrowsAtEnds = true,
                          .drawSlot = [this](int c, std::optional<size_t> index) { drawCard(c, index); } });
  shell().initButtonOn(
      events(), part("btnConfirm"), [this](platform::display::Event&) { pressSelect(); }, "Select");
  for (int c = 0; c < CARDS; ++c) wire("item_" + std::to_string(c), [this, c] { select(c); });
  wire("qtyMC.nextBtn", [this] { step(1); });
  wire("qtyMC.prevBtn", [this] { step(-1); });
  wire("qtyMC.btnClose", [this] { closeQuantity(); });
  wire("dbSelectMC.btnClose", [this] { closeColours(); });
  for (int k = 0; k < COLOURS; ++k) wire("dbSelectMC.iconMC" + std::to_string(k), [this, k] { chooseColour(k); });
  for (const char* popup : { "qtyMC.buyBtn", "dbSelectMC.buyBtn" })
    shell().initButtonOn(
        events(), part(popup), [this](platform::display::Event&) { askExchange(); }, "Exchange");
  // Tells teardown that the list's parts have been set up, so that it may close the popups.
  m_listWired = true;
  m_pager.recount(m_exchanges.size());
  text("txt_ticket", std::to_string(m_tickets));
  text("titleTxt", "Redeem Ticket Rewards Selection");
  text("displayTxt2", "Please select ONE rewards below: ");
  text("displayTxt",
       "*Make sure you choose the reward wisely\n*Exchanged Reward Cannot Be Undone\n*Price Shown is per 1 ticket\n"
       "*Redeem Ticket Can Only Be Obtained From Recharge");
}

void RedeemTicket::drawCard(int c, std::optional<size_t> index) {
  auto card = part<MovieClip>("item_" + std::to_string(c));
  // A card beyond the end of the list is hidden together with its arrow, and nothing else on it is
  // touched.
  card->setVisible(index.has_value());
  part("arrow_" + std::to_string(c))->setVisible(index.has_value());
  if (!index) return;
  const Exchange& e = m_exchanges[*index];
  // The exchange's code doubles as the frame label. This jump must come before the name is read
  // below, since nameTxt is taken from the card's itemType as it stands on that frame.
  card->gotoAndStop(e.code);
  highlight(card, "unselected");
  text(card, "itemType.descTxt", std::to_string(e.qty) + "\n" + textOf(card, "itemType.nameTxt") + "(s)");
}

void RedeemTicket::select(int card) {
  // The pager translates the card's place on the page into an index of the whole list. A press on
  // an empty card has no index and leaves the old selection alone.
  const std::optional<size_t> shown = m_pager.row(card);
  if (!shown) return;
  const size_t index = *shown;
  for (int c = 0; c < CARDS; ++c) highlight(part("item_" + std::to_string(c)), "unselected");
  auto clip = part("item_" + std::to_string(card));
  highlight(clip, "selected");
  // An index into m_exchanges, not a card number, so turning the page does not change what is
  // selected.
  m_selected = static_cast<int>(index);
  // The name is copied now because the same card may show another exchange once the page is
  // turned. The popups, the question and the final message all use this copy.
  m_selectedName = textOf(clip, "itemType.nameTxt") + "(s)";
}

// Null when nothing is selected (-1) or the index lies past the end of the list. openQuantity,
// showPet and openColours dereference the result at once, so they may run only after a caller has
// found it non-null.
const RedeemTicket::Exchange* RedeemTicket::chosen() const {
  return m_selected >= 0 && static_cast<size_t>(m_selected) < m_exchanges.size()
             ? &m_exchanges[static_cast<size_t>(m_selected)]
             : nullptr;
}

void RedeemTicket::pressSelect() {
  const Exchange* e = chosen();
  if (!e) return shell().showMessage("Please Select 1");
  // The PET exchange is let through without tickets, so its popup can be opened with a balance of
  // 0. All other codes need at least one ticket.
  if (m_tickets <= 0 && e->code != PET) return shell().showMessage("You don't have Redeem Ticket");
  if (e->code == DRAGON_BALL) return openColours();
  openQuantity();
}

// --- the quantity popup -----------------------------------------------------------------------------------------

void RedeemTicket::openQuantity() {
  const Exchange& e = *chosen();
  part("qtyMC")->setVisible(true);
  m_price = e.qty;
  m_pet = 0;
  // Three cases follow: a list of pets to step through, a single pet named by swf, and a plain
  // reward with an adjustable amount. m_petChoice is true in the first case only and decides what
  // step does.
  m_petChoice = !e.pets.empty();
  auto icon = part<MovieClip>("qtyMC.iconMC");
  if (m_petChoice) {
    m_amount = 1;
    m_cost = m_price;
    // The arrows browse the pets here, so they are pointless for a single pet. The amount is fixed
    // at 1.
    part("qtyMC.nextBtn")->setVisible(e.pets.size() > 1);
    part("qtyMC.prevBtn")->setVisible(e.pets.size() > 1);
    icon->setVisible(false);
    part("qtyMC.petIcon")->setVisible(true);
    showPet(0);
    return;
  }
  if (!e.swf.empty()) {
    part("qtyMC.nextBtn")->setVisible(false);
    part("qtyMC.prevBtn")->setVisible(false);
    icon->setVisible(false);
    part("qtyMC.petIcon")->setVisible(true);
    showPet(0);
    m_cost = m_price * m_amount;
    return;
  }
  part("qtyMC.nextBtn")->setVisible(true);
  part("qtyMC.prevBtn")->setVisible(true);
  icon->setVisible(true);
  part("qtyMC.petIcon")->setVisible(false);
  icon->gotoAndStop(e.code);
  if (auto glow = childOf<MovieClip>(icon, "itemType.highlightMC")) glow->gotoAndStop(1);
  // m_amount is not set on this path; it relies on closeQuantity having put it back to 1.
  m_cost = m_price * m_amount;
  drawQuantity();
}

// Pet k of the exchange's list, or the single pet it gives.
void RedeemTicket::showPet(size_t index) {
  const Exchange& e = *chosen();
  // A pet taken from swf has no name of its own, so if the catalogue does not know it the text is
  // just "Pet ".
  const Pet pet = e.pets.empty() ? Pet { e.swf, "" } : e.pets[index];
  const auto [name, description] = petWords(pet.id, pet.name);
  text("qtyMC.petIcon.nameTxt", "Pet " + name);
  text("qtyMC.petIcon.descTxt", description);
  text("qtyMC.petIcon.dateTxt", e.expiry.empty() ? "" : "Pet will be refreshed in " + e.expiry);
  auto holder = part<DisplayObjectContainer>("qtyMC.petIcon.iconMc.iconHolder");
  // The previous icon must go first, or stepping through the pets would stack one icon on another
  // in the same holder.
  GF::removeAllChild(holder.get());
  Tolvenhart::loadIconSWF("pets", pet.id, holder, "with_holder");
}

void RedeemTicket::step(int by) {
  const Exchange* e = chosen();
  if (!e || !part("qtyMC")->visible()) return;
  if (m_petChoice) {
    const size_t n = e->pets.size();
    if (n < 2) return;
    // Wraps around at both ends. Adding n before subtracting keeps the unsigned value from going
    // below zero: with 3 pets, stepping back from 0 gives (0 + 3 - 1) % 3 = 2.
    m_pet = by > 0 ? (m_pet + 1) % n : (m_pet + n - 1) % n;
    return showPet(m_pet);
  }
  if (by < 0) {
    if (m_amount <= 1) return;
    --m_amount;
  } else {
    // The amount stays between 1 and the tickets owned. Going below 1 is ignored silently, going
    // above the balance shows a message.
    if (m_amount >= m_tickets) return shell().showMessage("Cannot exceed owned ticket");
    ++m_amount;
  }
  // With 5 rewards per ticket, an amount of 3 gives a cost of 15.
  m_cost = m_price * m_amount;
  drawQuantity();
}

void RedeemTicket::drawQuantity() {
  text("qtyMC.amountTxt", std::to_string(m_amount));
  text(part("qtyMC.iconMC"), "itemType.descTxt", std::to_string(m_cost) + " " + m_selectedName);
}

void RedeemTicket::closeQuantity() {
  part("qtyMC")->setVisible(false);
  GF::removeAllChild(part<DisplayObjectContainer>("qtyMC.petIcon.iconMc.iconHolder").get());
  // Back to 1 so that the next plain reward starts at one ticket. Code that still needs m_cost,
  // such as the message in onExchanged, has to read it before this.
  m_amount = m_price = m_cost = 1;
  m_petChoice = false;
  m_pet = 0;
}

// --- the dragon-ball colours ------------------------------------------------------------------------------------

void RedeemTicket::openColours() {
  const Exchange& e = *chosen();
  part("dbSelectMC")->setVisible(true);
  text("dbSelectMC.txt_title", "Select Dragon Ball");
  text("dbSelectMC.txt_notice", "Note: you will get all the dragon ball from selected color");
  // A colour is always exchanged for a single ticket, so the reward count equals the exchange's
  // qty.
  m_amount = 1;
  m_price = m_cost = e.qty;
  for (int k = 0; k < COLOURS; ++k) {
    const std::string slot = "dbSelectMC.iconMC" + std::to_string(k);
    part(slot + ".tick")->setVisible(false);
    Tolvenhart::loadItemIcon(part<DisplayObjectContainer>(slot), COLOUR_MATERIALS[k]);
  }
}

void RedeemTicket::chooseColour(int index) {
  // Exactly one tick is left visible, which makes the colours exclusive.
  for (int k = 0; k < COLOURS; ++k) part("dbSelectMC.iconMC" + std::to_string(k) + ".tick")->setVisible(k == index);
  selectedDragonBall = index;
  selectedDragonBallMaterial = COLOUR_MATERIALS[index];
}

void RedeemTicket::closeColours() {
  part("dbSelectMC")->setVisible(false);
  // -1 means no colour is chosen, and askExchange tests for it. The next opening therefore starts
  // without a choice.
  selectedDragonBall = -1;
  selectedDragonBallMaterial.clear();
  for (int k = 0; k < COLOURS; ++k) {
    const std::string slot = "dbSelectMC.iconMC" + std::to_string(k);
    part(slot + ".tick")->setVisible(false);
    prize::emptyPrize(part(slot));
  }
}

// --- exchanging -------------------------------------------------------------------------------------------------

void RedeemTicket::askExchange() {
  // Both popups' buy buttons lead here. A press is ignored while an exchange is still awaiting its
  // reply.
  const Exchange* e = chosen();
  if (!e || m_exchanging) return;
  if (e->code == DRAGON_BALL && selectedDragonBall < 0)
    return shell().showMessage("Please select at least 1 dragon ball package");
  confirm(confirmText(m_amount, m_cost, m_selectedName), [this] { exchange(); });
}

void RedeemTicket::exchange() {
  const Exchange* e = chosen();
  // Checked again because the player answers the question later, when another exchange may already
  // be under way or the selection may be gone.
  if (!e || m_exchanging) return;
  // The third argument is the chosen colour's material id, or the chosen pet's id, or null for any
  // other reward, including a single pet given by swf.
  Value choice = nullptr;
  if (e->code == DRAGON_BALL)
    choice = selectedDragonBallMaterial;
  else if (!e->pets.empty())
    choice = e->pets[m_pet].id;
  // Set before the call and cleared by its first callback, so one request runs at a time and a
  // failed one does not block the next.
  m_exchanging = true;
  call(
      std::string(EXCHANGE), Value::array({ e->code, m_amount, choice }),
      [this](const Reply& reply) { onExchanged(reply); },
      Call { .first = [this] { m_exchanging = false; },
             .faulted = [this](const Value&) { shell().showMessage(EXCHANGE_FAILED); } });
}

void RedeemTicket::onExchanged(const Reply& reply) {
  const auto got = readResult(reply.raw());
  if (!got) return shell().showMessage(got.refusal());
  // The granted rewards first: the reply's materials and balances, written after them, already count them.
  if (!got->granted.empty()) {
    if (const std::string refused = Character::addRewards(got->granted); !refused.empty())
      return shell().showMessage(refused);
  }
  // Reads m_cost, so it has to come before closeQuantity at the end resets it to 1.
  shell().showMessage(std::to_string(m_cost) + " " + m_selectedName + " Obtained");
  // The counts are new totals, not gains: a reply of 4 sets the material to 4 whatever was held
  // before.
  for (const auto& [id, count] : got->materials) {
    // A count of 0 takes the material off, so that a spent ticket does not stay in the inventory.
    if (count > 0)
      Character::replaceMaterials(id, static_cast<int32_t>(count));
    else
      Character::removeMaterials(id, Character::getMaterialAmount(id));
    // The ticket balance on screen follows the reply's own count. If the reply does not list the
    // ticket, m_tickets keeps its value.
    if (id == TICKET) m_tickets = count;
  }
  // These overwrite the stored balances with the reply's totals. Gold, tp and prestige are kept as
  // text, the others as 32-bit numbers.
  Character::account_tokens = static_cast<int32_t>(got->tokens);
  Character::character_gold = std::to_string(got->gold);
  Character::character_tp = std::to_string(got->tp);
  Character::character_ss = static_cast<int32_t>(got->ss);
  Character::character_prestige = std::to_string(got->prestige);
  Character::character_merit = static_cast<int32_t>(got->merit);
  Character::character_pvp_point = static_cast<int32_t>(got->pvpPoints);
  hudRedraw(shell());
  text("txt_ticket", std::to_string(m_tickets));
  if (!got->granted.empty()) shell().giveReward(1, got->granted);
  closeQuantity();
  closeColours();
}

// --- closing ----------------------------------------------------------------------------------------------------

void RedeemTicket::teardown() {
  // If the opening failed, showList never ran and there is no popup state to undo.
  if (m_listWired) {
    closeQuantity();
    closeColours();
  }
  // Dropping the selection along with the list makes chosen() return null from here on.
  m_selected = -1;
  m_exchanges.clear();
}

}  // namespace dw
