/*
 * Supplies the category grid with ids for two pickers, one limited to what the player owns and one
 * showing what is tradable at large. The first loads the pets, then the market data, and keeps a
 * record beside each id with its equipped state and pet number. These records must stay in step
 * with the grid's list, because pick reads both with one index before it hands a reference to the
 * sell screen.
 */
#include "shops/MarketSelectItem.h"

#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "shell/PartsTable.h"
#include "shell/main.h"
#include "shops/MarketMain.h"

namespace dw {

DW_REGISTER_SCREEN(MarketSelectItem::NAME, MarketSelectItem);
DW_REGISTER_SCREEN(MarketTradableItems::NAME, MarketTradableItems);

namespace {

const PartsTable SELECT_PARTS = PartsTable {}.add(MARKET_GRID_PARTS).add({ { "btn_MarketTradableItems" } });
constexpr std::span<const Screen::Part> TRADABLE_PARTS = MARKET_GRID_PARTS;
DW_REGISTER_PARTS(MarketSelectItem::NAME, SELECT_PARTS);
DW_REGISTER_PARTS(MarketTradableItems::NAME, TRADABLE_PARTS);

constexpr size_t MOST_PETS = 1000;

}  // namespace

// --- the item selection ----------------------------------------------------------------------------------------------

bool MarketSelectItem::isItemEquipped(std::string_view id) {
  // substr stops at the end of a short id, so an id shorter than the prefix simply does not match.
  const auto starts = [id](std::string_view prefix) { return id.substr(0, prefix.size()) == prefix; };
  if (starts("wpn_") && id == Character::character_weapon) return true;
  if (starts("back_") && id == Character::character_back_item) return true;
  if (starts("accessory_") && id == Character::character_accessory) return true;
  if (starts("set_") && id == Character::character_set) return true;
  if (starts("hair_") && id == Character::character_hair) return true;
  std::string_view skills = Character::character_equipped_skills;
  // Compares whole entries between commas, so "skill_1" does not match "skill_10". The last entry
  // has no comma after it: substr then takes the rest and the loop ends.
  while (!skills.empty()) {
    const size_t comma = skills.find(',');
    if (skills.substr(0, comma) == id) return true;
    if (comma == std::string_view::npos) break;
    skills.remove_prefix(comma + 1);
  }
  return false;
}

MarketSelectItem::MarketSelectItem(main& shell, const Value&)
    : MarketGrid(shell, NAME, SELECT_PARTS, PAGE), m_sell(MarketMain::current(shell)) {
  setUpGrid();
  for (int i = 0; i < PAGE; ++i)
    if (auto select = art()->getChildByName("select" + std::to_string(i))) wire(select, [this, i] { pick(i); });
  wire("btn_MarketTradableItems",
       [this] { this->shell().loadPanel(std::string(MarketTradableItems::NAME), false, Value(category())); });
  // A refused answer counts as no pets.
  call(
      std::string(market::PETS_CALL), Value::array({ "getPets" }), [this](const Reply& reply) { onPets(reply.raw()); },
      Call { .session = Session::InCommand,
             .refused = [this](const Reply& reply) { onPets(reply.raw()); },
             .coverUntilAnswered = true });
}

void MarketSelectItem::onPets(const Value& raw) {
  m_pets.clear();
  const auto pets = Reply(raw).read([](Figures& f) {
    std::vector<Pet> out;
    for (const Value& pet : f.list("pets", MOST_PETS))
      out.push_back({ platform::getString(pet, "pet_swf"), f.in(pet).get("pet_id", range::id) });
    return out;
  });
  // A failed or unreadable answer counts as no pets.
  if (Reply(raw).ok() && pets) m_pets = *pets;
  // Sent only once the pets are settled, because available and source look pets up in m_pets while
  // the grid is being filled.
  send("getData", {}, [this](const market::MarketReply& reply) {
    firstReply(reply);
    if (noneAvailable()) this->shell().showMessage(NOTHING_TO_SELL);
  });
}

// With several pets of one pet_swf the first in the server's order stands for them: of numbers 7
// and 9, 7 is used. The pointer is valid only until m_pets changes.
const MarketSelectItem::Pet* MarketSelectItem::firstPet(std::string_view swf) const {
  for (const Pet& p : m_pets)
    if (p.pet_swf == swf) return &p;
  return nullptr;
}

bool MarketSelectItem::available(const market::MarketCategory& c) const {
  for (const std::string& id : m_data->tradable(c.listKey))
    if (c.button == "mcPet" ? firstPet(id) != nullptr : Character::isItemOwned(id)) return true;
  return false;
}

// Each id pushed gets its record in the same step, so ids and m_sourceRecords share their indexes;
// kept relies on this.
std::vector<std::string> MarketSelectItem::source(const market::MarketCategory& c) {
  std::vector<std::string> ids;
  m_sourceRecords.clear();
  for (const std::string& id : m_data->tradable(c.listKey)) {
    if (c.button == "mcPet") {
      const Pet* pet = firstPet(id);
      if (!pet) continue;
      ids.push_back(id);
      m_sourceRecords.push_back({ pet->pet_id == Character::character_pet_id, pet->pet_id });
    } else if (Character::isItemOwned(id)) {
      ids.push_back(id);
      m_sourceRecords.push_back({ isItemEquipped(id), 0 });
    }
  }
  return ids;
}

// Picks out the records of the entries the grid kept, in the same order: for indexes 0, 2 and 5,
// m_records[1] is the source record 2. Without this, pick would pair an id with another entry's
// record.
void MarketSelectItem::kept(const std::vector<size_t>& indexes) {
  m_records.clear();
  for (size_t i : indexes) m_records.push_back(m_sourceRecords[i]);
}

void MarketSelectItem::hideSlots() {
  MarketGrid::hideSlots();
  for (int i = 0; i < PAGE; ++i)
    if (auto select = art()->getChildByName("select" + std::to_string(i))) select->setVisible(false);
}

void MarketSelectItem::showSlot(int i, size_t index) {
  if (auto select = art()->getChildByName("select" + std::to_string(i))) select->setVisible(true);
  MarketGrid::showSlot(i, index);
}

void MarketSelectItem::pick(int i) {
  const std::optional<size_t> shown = shownIndex(i);
  // A slot number counts within the page, so it is first turned into an index of the whole list;
  // an empty slot has none and the click is ignored.
  if (!shown || *shown >= m_records.size()) return;
  const size_t index = *shown;
  const Record& record = m_records[index];
  if (record.equipped) return shell().showMessage(EQUIPPED);
  std::string ref = currItems()[index];
  if (category() == "mcPet") ref += "|" + std::to_string(record.petId);
  // The sell screen is held weakly and may be gone by now; the popup then just closes.
  if (auto sell = m_sell.lock(); sell && !sell->destroyed()) sell->selectItem(ref);
  destroy();
}

// --- the tradable items browser --------------------------------------------------------------------------------------

MarketTradableItems::MarketTradableItems(main& shell, const Value& category)
    : MarketGrid(shell, NAME, TRADABLE_PARTS, PAGE) {
  m_distinctWhenSearching = true;
  setUpGrid();
  // An argument that is no text or no known category becomes an empty string, which leaves the
  // choice of category to the grid. The reply handler holds its own copy, since this local is gone
  // when the answer arrives.
  const std::string wanted = category.is_string() && market::categoryOf(platform::toString(category))
                                 ? platform::toString(category)
                                 : std::string();
  send("getData", {}, [this, wanted](const market::MarketReply& reply) { firstReply(reply, wanted); });
}

bool MarketTradableItems::available(const market::MarketCategory& c) const {
  return !m_data->tradable(c.listKey).empty();
}

std::vector<std::string> MarketTradableItems::source(const market::MarketCategory& c) {
  return m_data->tradable(c.listKey);
}

}  // namespace dw
