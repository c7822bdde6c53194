// Selling and using items from the gear screen: sell mode with its per-slot sell buttons, and the one quantity popup
// in its sell form and its use form. The server decides each sale and use; only its success changes the player
// record, and then the lists and the page are rebuilt from it.
#include <algorithm>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "Storage/OwnedList.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "gear/UI_Gear.h"
#include "shell/Confirmation.h"
#include "shell/ItemBuyConfirmation.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;

namespace {

// Gives the text before the first underscore, "wpn" for "wpn_12". An id without an underscore
// comes back whole, since substr takes npos as "to the end".
std::string prefixOf(std::string_view id) { return std::string(id.substr(0, id.find('_'))); }

// The owned list of an item's kind loses the quantity (a hair leaves whole).
void removeOwned(const std::string& id, int quantity) {
  // An id with a prefix not named here changes nothing.
  const std::string prefix = prefixOf(id);
  if (prefix == "wpn")
    Character::removeWeapon(id, quantity);
  else if (prefix == "set")
    Character::removeSet(id, quantity);
  else if (prefix == "accessory")
    Character::removeAccesory(id, quantity);
  else if (prefix == "hair")
    Character::removeHair(id);
  else if (prefix == "back")
    Character::removeBackItem(id, quantity);
  else if (prefix == "material")
    Character::removeMaterials(id, quantity);
  else if (prefix == "essential")
    Character::removeEssentials(id, quantity);
  else if (prefix == "item")
    Character::removeConsumables(id, quantity);
}

// Every text in the popup whose text names the price, down to three levels below it, is hidden.
void hidePriceLabel(DisplayObject& object, int depth = 0) {
  if (auto* text = dynamic_cast<TextField*>(&object)) {
    // The match is case-sensitive: "Price: 10" is hidden, "price" is not.
    if (text->text().find("Price") != std::string::npos) text->setVisible(false);
    return;
  }
  auto* container = dynamic_cast<DisplayObjectContainer*>(&object);
  // Containers at depths 0 to 3 are opened, so the deepest text tested lies at depth 4.
  if (!container || depth > 3) return;
  for (const auto& c : container->children())
    if (c) hidePriceLabel(*c, depth + 1);
}

}  // namespace

// --- sell mode -----------------------------------------------------------------------------------------------------

void UI_Gear::toggleSellMode() {
  // Where the art has a tick, its visibility is the state and sellMode copies it; without one,
  // sellMode flips by itself.
  if (auto tick = part("btn_sell_mode.tick")) {
    tick->setVisible(!tick->visible());
    sellMode = tick->visible();
  } else {
    sellMode = !sellMode;
  }
  currentPage = 1;
  redraw();
}

// --- the quantity popup --------------------------------------------------------------------------------------------

std::shared_ptr<ItemBuyConfirmation> UI_Gear::makeQuantityPopup(const Library::Ptr& record) {
  // Only one quantity popup is open at a time. Closing the former one resets useMode and
  // sellQuantity, so the callers must set theirs after this call, not before.
  onCloseConfItem();
  auto popup = std::make_shared<ItemBuyConfirmation>();
  m_sellPanel = popup;
  selectedSellItem = record;
  // The handlers may keep these string_views because they point at literals, which last as long as
  // the program.
  for (std::string_view name : { "btn_prev", "btn_prev_10", "btn_next", "btn_next_10" })
    popup->onPress(name, [this, name] { onChangeQuantity(name); });
  popup->onPress("btn_close", [this] { onCloseConfItem(); });
  popup->text("item.lvlTxt")->setText(record->item_level.toString());
  if (auto item = popup->part<MovieClip>("item")) item->gotoAndStop(1);
  const std::string id = record->item_id.toString();
  if (auto holder = popup->iconHolder()) Tolvenhart::loadIconSWF(getAssetPath(id), id, holder, "icon", true);
  return popup;
}

void UI_Gear::showQuantity() {
  if (!m_sellPanel) return;
  m_sellPanel->text("txt_quality")->setText(std::to_string(sellQuantity));
  // The gold text belongs to the sell form only. Three items at a price of 250 show 750.
  if (!useMode && selectedSellItem)
    m_sellPanel->text("txt_gold")->setText(std::to_string(sellQuantity * selectedSellItem->item_sell_price.toInt()));
}

void UI_Gear::openSellConfirmation(const Library::Ptr& record, int owned) {
  if (!record) return;
  auto popup = makeQuantityPopup(record);
  useMode = false;
  sellQuantity = 1;
  // The count never drops below one, so the limits in onChangeQuantity keep a valid range even if
  // owned is 0.
  sellMaxQuantity = std::max(owned, 1);
  popup->part("btn_buy")->setVisible(false);
  popup->onPress("btn_sell", [this] { sellItemAmf(); });
  popup->text("desctxt")->setText("Confirm selling " + record->item_name.toString() + "?");
  showQuantity();
  shell().loader()->addChild(popup);
}

void UI_Gear::onChangeQuantity(std::string_view button) {
  // In the use form the limit is already the most that can be used. In the sell form it is
  // SELL_LIMIT, and the owned count is applied at the end.
  const int limit = useMode ? sellMaxQuantity : SELL_LIMIT;
  int q = sellQuantity;
  if (button == "btn_prev")
    q = std::max(q - 1, 1);
  else if (button == "btn_prev_10")
    q = !useMode && q > 10 ? q - 10 : 1;
  else if (button == "btn_next")
    q = q < limit ? q + 1 : q;
  else if (button == "btn_next_10")
    q = useMode ? limit : (q < SELL_LIMIT ? q + 10 : q);
  // The steps above may overshoot, and this line brings the result back into range. Selling with 7
  // owned, ten forward from 1 gives 11, which is cut to 7 if SELL_LIMIT is no lower. Ten back from
  // 15 gives 5, and from 10 it gives 1. In the use form the ten-step buttons go straight to 1 or
  // to the limit.
  sellQuantity = std::max(std::min({ q, limit, sellMaxQuantity }), 1);
  showQuantity();
}

void UI_Gear::onCloseConfItem() {
  if (!m_sellPanel) return;
  // The member is emptied first, so a second call during the teardown returns at once, while the
  // local pointer keeps the popup alive until the end.
  auto popup = std::exchange(m_sellPanel, nullptr);
  if (auto holder = popup->iconHolder()) {
    Tolvenhart::clearLoader(*popup);
    holder->removeChildren();
  }
  popup->destroy();
  useMode = false;
  m_useConfirmBtn = nullptr;
  sellQuantity = 1;
}

// --- selling -------------------------------------------------------------------------------------------------------

void UI_Gear::sellItemAmf() {
  if (!selectedSellItem) return;
  // Id and quantity are copied, because the player can change the quantity or close the popup
  // before the reply arrives.
  const std::string id = selectedSellItem->item_id.toString();
  const int quantity = sellQuantity;
  // The next press sends one, and the open popup says so.
  auto oneAgain = [this] {
    sellQuantity = 1;
    // Does nothing once the popup is closed, as after a completed sale.
    showQuantity();
  };
  call(
      "CharacterService.sellItem", Value::array({ id, quantity }),
      [this, id, quantity, oneAgain](const Reply& reply) {
        const Library::Ptr record = Library::getItemInfo(id);
        // The new balance is read before anything of the sale is kept.
        const Typed<int64_t> gold =
            Reply(reply["data"]).read([](Figures& f) { return f.get("character_gold", range::balance); });
        // Without a readable balance the record keeps its gold and items and the popup stays open.
        if (!gold) {
          shell().showMessage(gold.refusal());
        } else {
          shell().showMessage(std::to_string(quantity) + " " + record->item_name.toString() + " succesfully sold!");
          Character::character_gold = Character::textOf(static_cast<double>(*gold));
          refreshHud(true);
          // Must come before the list is rebuilt, as the rebuild reads the owned list that this
          // shortens.
          removeOwned(id, quantity);
          if (const TabInfo* tab = tabOf(getItemTypeFromId(id)); tab && tab->owned)
            this->*tab->list = sortItems(ownedEntries(*tab->owned));
          onCloseConfItem();
          refreshShownList();
        }
        oneAgain();
      },
      Call { .refused = [this, oneAgain](const Reply& reply) {
        tell(reply);
        oneAgain();
      } });
}

// The order matters: the list gives the page count, and the count bounds the page. If the only
// item on page 4 is sold, the clamp moves the player back before the redraw. A search result is
// replaced by the tab's full list.
void UI_Gear::refreshShownList() {
  setDefaultArray();
  setTotalPage();
  clampCurrentPage();
  redraw();
}

// --- using ---------------------------------------------------------------------------------------------------------

void UI_Gear::useItem(const std::string& id, const Library::Ptr& record, int owned) {
  usableItem = id;
  // This item opens a panel of its own; no use request is sent from here.
  if (id == SCROLL_OF_WISDOM) return shell().loadExternalSwfPanel("ScrollOfWisdom", "ScrollOfWisdom");
  // The popup is worth opening only when more than one can be used. Otherwise one item is sent at
  // once, and sellQuantity must be set because sendUseItem reads it.
  if (owned > 1 && Character::bulk_use_max > 1) return openUseConfirmation(record, owned);
  sellQuantity = 1;
  sendUseItem();
}

void UI_Gear::openUseConfirmation(const Library::Ptr& record, int owned) {
  if (!record) return;
  auto popup = makeQuantityPopup(record);
  // Set after makeQuantityPopup, which clears it when it closes an older popup.
  useMode = true;
  sellQuantity = 1;
  // With 8 owned and a bulk limit of 5 the most is 5; the result is at least 1.
  sellMaxQuantity = std::max(std::min(owned, static_cast<int>(Character::bulk_use_max)), 1);
  popup->part("btn_sell")->setVisible(false);
  popup->part("txt_gold")->setVisible(false);
  if (auto currency = popup->part("currencyIcon")) currency->setVisible(false);
  hidePriceLabel(*popup->art());
  borrowConfirmTick();
  popup->text("desctxt")->setText("How many " + record->item_name.toString() + " do you want to use?");
  showQuantity();
  shell().loader()->addChild(popup);
}

// The use form confirms with the yes/no popup's own button, placed over the buy button.
void UI_Gear::borrowConfirmTick() {
  auto buy = m_sellPanel->part("btn_buy");
  auto confirmation = std::make_shared<Confirmation>();
  // The button is borrowed only from a confirmation that has all its parts. If that fails, the
  // popup's buy button stays visible and confirms the use itself.
  DisplayObjectPtr confirm = confirmation->missingParts().empty() ? confirmation->btn_confirm() : nullptr;
  DisplayObjectContainer* holder = buy ? buy->parent() : nullptr;
  if (!confirm || !holder) {
    confirmation->destroy();
    m_sellPanel->onPress(buy, [this] { useItemAmf(); });
    return;
  }
  // The button is taken out of its popup before the popup is destroyed, so that it is no longer
  // one of its children then.
  confirm->removeFromParent();
  confirmation->destroy();
  // Measured in the parent of the buy button, because the borrowed button is placed in that same
  // parent.
  const auto own = buy->getBounds(holder);
  const auto size = confirm->getBounds(confirm.get());
  // Centres one button on the other; size.x corrects for a button whose origin is not at its left
  // edge. With own.x 100 and width 80, and a button of width 60 starting at -30, x is 100 + 40 -
  // 30 + 30 = 140, so it spans 110 to 170.
  confirm->setX(own.x + own.width / 2 - size.width / 2 - size.x);
  confirm->setY(own.y + own.height / 2 - size.height / 2 - size.y);
  buy->setVisible(false);
  holder->addChild(confirm);
  m_useConfirmBtn = confirm;
  m_sellPanel->onPress(confirm, [this] { useItemAmf(); });
}

void UI_Gear::useItemAmf() {
  // The request must go first: closing the popup sets sellQuantity back to 1, and that would be
  // the number sent.
  sendUseItem();
  onCloseConfItem();
}

void UI_Gear::sendUseItem() {
  call(
      "CharacterService.useItem", Value::array({ usableItem, sellQuantity }),
      [this, id = usableItem](const Reply& reply) {
        usableItem = id;
        onUseItem(reply);
      },
      Call { .cover = false, .refused = [this, id = usableItem](const Reply& reply) {
              usableItem = id;
              if (useMode) onCloseConfItem();
              tell(reply);
            } });
}

void UI_Gear::onUseItem(const Reply& reply) {
  // Closes only a popup in the use form; one open for selling stays.
  if (useMode) onCloseConfItem();
  const Value& rewards = reply["rewards"];
  // A text from addRewards ends the handling here: it is shown, and no item is taken from the
  // record.
  if (const std::string refused = Character::addRewards(rewards); !refused.empty()) return shell().showMessage(refused);
  shell().showMessage(reply.message());
  const int used = reply.integer("used");
  // A count of zero or less is taken as one: a reply with 3 removes 3, a reply with 0 removes 1.
  const int spent = used > 0 ? used : 1;
  const std::string prefix = prefixOf(usableItem);
  if (prefix == "material")
    Character::removeMaterials(usableItem, spent);
  else if (prefix == "essential")
    Character::removeEssentials(usableItem, spent);
  else
    Character::removeConsumables(usableItem, spent);
  // The three lists are rebuilt whichever kind was used. The owned pointer is not checked, so each
  // of these tabs must have one.
  for (std::string_view kind : { "material", "essential", "consumable" })
    if (const TabInfo* tab = tabOf(kind)) this->*tab->list = sortItems(ownedEntries(*tab->owned));
  refreshShownList();
  refreshHud(true);
  // Null, an empty array and an empty text all mean that there is nothing to show; giveReward is
  // called for any other value.
  const bool none = rewards.is_null() || (rewards.is_array() && rewards.empty()) ||
                    (rewards.is_string() && rewards.get_ref<const std::string&>().empty());
  if (!none) shell().giveReward(1, rewards);
}

}  // namespace dw
