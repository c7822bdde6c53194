// The gear screen's source filter, search and favourites: each narrows or marks the shown list and redraws the
// page.
#include <algorithm>
#include <cctype>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "Storage/OwnedList.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "gear/UI_Gear.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;

namespace {

// Lowers a copy byte by byte. The cast to unsigned char matters because std::tolower is undefined
// for the negative values a plain char can hold.
std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// --- the shown list ------------------------------------------------------------------------------------------------

std::vector<std::string> UI_Gear::getSelectedArray(std::string_view kind, const std::string& owned) const {
  std::vector<std::string> entries = ownedEntries(owned);
  // Sort 0, or an index outside the list, means no filter: the owned entries are only sorted.
  if (selectedSort <= 0 || selectedSort >= static_cast<int>(sortListArray.size())) return sortItems(entries);
  const std::vector<std::string> allowed = Library::getItemIds(
      kind, Character::character_gender, sourceKey(sortListArray[static_cast<size_t>(selectedSort)]));
  std::vector<std::string> kept;
  // The id is taken out of each entry for the comparison, but the entry is kept whole, so whatever
  // else it holds goes on to the sort and the page.
  for (const std::string& entry : entries)
    if (std::find(allowed.begin(), allowed.end(), OwnedList::entryId(entry)) != allowed.end()) kept.push_back(entry);
  return sortItems(kept);
}

// Rebuilds selectedCategory for the current tab and so drops any search result in it. The page
// count and the screen are left alone, so callers follow with setTotalPage and redraw. The
// favourites tab takes its list as it is, without the source filter.
void UI_Gear::setDefaultArray() {
  if (tabIndicator == "favorite") {
    selectedCategory = favoriteArray;
    return;
  }
  const TabInfo* tab = tabOf(tabIndicator);
  // A tab without an owned list leaves selectedCategory unchanged.
  if (!tab || !tab->owned) return;
  selectedCategory = getSelectedArray(tab->filterKind, *tab->owned);
}

// --- source filter -------------------------------------------------------------------------------------------------

void UI_Gear::updateSortTooltip() {
  Tolvenhart::showDynamicTooltip(part("sortMC.btn_sort"), sortTooltip(selectedSort));
  // The clamp keeps the lookup to indexes 0 to 6, so sortListArray must hold at least seven
  // labels. A selectedSort of -1 would show label 0.
  if (auto label = part<DisplayObjectContainer>("sortMC.btn_sort")->getChild<TextField>("txt"))
    label->setText(std::string(sortListArray[static_cast<size_t>(std::clamp(selectedSort, 0, 6))]));
}

void UI_Gear::openSortList() {
  auto list = part<DisplayObjectContainer>("sortMC.sort_list");
  list->setVisible(true);
  for (size_t i = 0; i < sortListArray.size(); ++i) {
    auto entry = list->getChild<DisplayObjectContainer>("sort_" + std::to_string(i));
    if (!entry) continue;
    if (auto label = entry->getChild<TextField>("txt")) label->setText(std::string(sortListArray[i]));
    // The index is captured by value, as the handler runs long after the loop has ended.
    wire(entry, [this, i] { selectSort(static_cast<int>(i)); });
  }
}

void UI_Gear::selectSort(int index) {
  if (index < 0 || index >= static_cast<int>(sortListArray.size())) return;
  part("sortMC.sort_list")->setVisible(false);
  // Choosing the sort already in force only closes the list; the page and a search result stay.
  if (index == selectedSort) return;
  selectedSort = index;
  currentPage = 1;
  updateSortTooltip();
  setDefaultArray();
  setTotalPage();
  redraw();
}

// --- search --------------------------------------------------------------------------------------------------------

void UI_Gear::handleSearchFilter() {
  // The visible tick is the state and isDescription is read back from it. Flipping it starts no
  // search; the next searchItem uses it.
  auto on = part("btn_filter.filter_on");
  on->setVisible(!on->visible());
  isDescription = on->visible();
}

void UI_Gear::searchItem() {
  const std::string text = part<TextField>("txt_search")->text();
  if (text.empty()) return;
  const std::string wanted = lower(text);
  // Each search starts from the tab's full list, still under the source filter. Without this a
  // search for "axe" after "sword" would look only among the swords.
  setDefaultArray();
  std::vector<std::string> found;
  for (const std::string& entry : selectedCategory) {
    Library::Ptr record = Library::getItemInfo(OwnedList::entryId(entry));
    const std::string field = (isDescription ? record->item_description : record->item_name).toString();
    // Both sides are in lower case and a match may lie anywhere, so "Sword" finds "Longsword".
    if (lower(field).find(wanted) != std::string::npos) found.push_back(entry);
  }
  selectedCategory = sortItems(found);
  setTotalPage();
  currentPage = 1;
  redraw();
}

void UI_Gear::clearSearch() {
  part<TextField>("txt_search")->setText("");
  part<TextField>("txt_goToPage")->setText("");
  currentPage = 1;
  // Only the search is undone here: the chosen source filter is applied again.
  setDefaultArray();
  setTotalPage();
  redraw();
}

// --- favourites ----------------------------------------------------------------------------------------------------

void UI_Gear::hideFavoriteButtons(const std::shared_ptr<MovieClip>& s) {
  for (auto name : { "btn_addFavorite", "btn_removeFavorite" })
    if (auto button = s->getChildByName(name)) button->setVisible(false);
}

void UI_Gear::updateFavoriteButtons(const std::shared_ptr<MovieClip>& s, const std::string& id, bool stackable) {
  auto add = s->getChildByName("btn_addFavorite"), remove = s->getChildByName("btn_removeFavorite");
  if (!add || !remove) return;
  add->setProperty("metaData", Value { { "id", id } });
  remove->setProperty("metaData", Value { { "id", id } });
  // Stackable items offer neither button. The ids are set before this return, so the hidden pair
  // carries the current one too.
  if (stackable) return hideFavoriteButtons(s);
  // In the favourites tab an item counts as a favourite without a lookup.
  const bool favourite =
      tabIndicator == "favorite" || std::find(favoriteArray.begin(), favoriteArray.end(), id) != favoriteArray.end();
  add->setVisible(!favourite);
  remove->setVisible(favourite);
  // The remove button acts on every tab where it shows, not only in the favourites tab.
  if (favourite)
    wireSlot(remove, [this, id] { removeItemFavorite(id); });
  else
    wireSlot(add, [this, id] { addItemFavorite(id); });
}

void UI_Gear::addItemFavorite(const std::string& id) { sendFavorite("CharacterService.addItemFavorite", id, true); }

void UI_Gear::removeItemFavorite(const std::string& id) {
  sendFavorite("CharacterService.removeItemFavorite", id, false);
}

// Nothing is marked until the server agrees: favoriteResponse then takes the list from the reply,
// and the flag only picks the message.
void UI_Gear::sendFavorite(std::string service, const std::string& id, bool added) {
  // A refusal of any status shows the server's words.
  call(
      std::move(service), Value::array({ id }), [this, added](const Reply& reply) { favoriteResponse(reply, added); },
      Call { .refused = [this](const Reply& reply) {
        shell().showMessage(reply["result"].is_null() ? std::string(UNKNOWN_ERROR) : reply.message());
      } });
}

void UI_Gear::favoriteResponse(const Reply& reply, bool added) {
  setFavoriteData(reply["data"]);
  shell().showMessage(added ? "Item added to favorites" : "Item removed from favorites");
}

// The ids replace the whole list and are not merged into it, so a value that is no array empties
// the favourites.
void UI_Gear::setFavoriteData(const Value& ids) {
  std::vector<std::string> list;
  if (ids.is_array())
    for (const Value& id : ids) list.push_back(platform::toString(id));
  // The record keeps the order received, while favoriteArray holds the sorted copy for the screen.
  Character::character_item_favorites = OwnedList::join(list);
  favoriteArray = sortItems(list);
  if (tabIndicator == "favorite") selectedCategory = favoriteArray;
  setTotalPage();
  // Removing the only favourite on the last page leaves currentPage past the new total, so the
  // clamp must follow setTotalPage.
  clampCurrentPage();
  redraw();
}

}  // namespace dw
