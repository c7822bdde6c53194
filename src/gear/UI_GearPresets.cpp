// Gear presets on the gear screen: named outfits the server keeps (weapon, clothing, back item, hair, accessory and
// hair colours), shown as four cards with a small dressed figure each. Wearing one changes the player record and
// the screen only; the server learns the outfit when the screen closes. Saving, renaming and unlocking a further
// slot are the server's to decide, and each success is followed by a new list from the server.
//
// Art parts (fixtures/art/Gear.cpp): the button `btn_preset` and the view `presetMC` with `btnClose`, the cards
// `presetItem0` .. `presetItem3` (`yellowBorder`, `nameTxt`, `char_mc`, `btnSave`, `btnUsePreset`, `btnRename`, the
// cells `iconMC0` .. `iconMC4`, each `rewardIcon` with `noItem` and `iconHolder`), the holders `plusHolder0` ..
// `plusHolder3` of the unlock button (the art class "PlusButton") and the rename box `renameMC` (`nameTxt`,
// `btn_close`, `btn_confirm`).
#include <algorithm>

#include "Managers/AmfManager.h"
#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "Storage/OwnedList.h"
#include "amf/ReplyBalance.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "components/ItemTooltip.h"
#include "gear/UI_Gear.h"
#include "platform/display/Stage.h"
#include "shell/Confirmation.h"
#include "shell/Tolvenhart.h"
#include "shell/ToolTip.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;

namespace {

// The cells show, in order: hair, clothing, back item, weapon, accessory.
constexpr std::string_view CELL_FIELDS[] = { "hair", "clothing", "back_item", "weapon", "accessory" };

// A null field reads as empty text, so callers need only one test for a missing item; values of
// other types are turned into text.
std::string field(const Value& preset, std::string_view name) {
  const Value& v = platform::at(preset, name);
  return v.is_null() ? std::string() : platform::toString(v);
}

// Gives null when the parent is null or holds no children, when the path finds nothing, or when
// the part is not a T. Calls can therefore be nested, with one check at the end.
template <class T = DisplayObject>
std::shared_ptr<T> child(const DisplayObjectPtr& parent, std::string_view path) {
  auto* container = dynamic_cast<DisplayObjectContainer*>(parent.get());
  return container ? std::dynamic_pointer_cast<T>(container->getChildByPath(path)) : nullptr;
}

}  // namespace

// A preset's colour counts only if it is text with a '|' after its first character: "5|7" is
// taken, "|7" is not. Anything else falls back to the colour the character has now.
std::string UI_Gear::presetHairColor(const Value& preset) {
  const Value& colour = platform::at(preset, "hair_color");
  if (colour.is_string()) {
    const std::string& text = colour.get_ref<const std::string&>();
    if (text.find('|', 1) != std::string::npos) return text;
  }
  return Character::character_color_hair;
}

// An empty path stands for the view itself. The result is null when the view or the part is
// missing or is no container.
std::shared_ptr<DisplayObjectContainer> UI_Gear::presetPart(std::string_view path) const {
  auto view = part<DisplayObjectContainer>("presetMC");
  if (!view) return nullptr;
  if (path.empty()) return view;
  return std::dynamic_pointer_cast<DisplayObjectContainer>(view->getChildByPath(path));
}

// Turns a card number into an index in the whole list: with four cards, card 2 on page 3 is 2 + 4
// * 2 = 10. Outside the list it gives a shared null value. The result is a reference into presets,
// so a caller that needs it beyond the next list must copy it.
const Value& UI_Gear::presetAt(int card) const {
  static const Value none;
  const int index = card + PRESET_CARDS * (preset_curr_page - 1);
  if (!presets.is_array() || index < 0 || index >= static_cast<int>(presets.size())) return none;
  return presets[static_cast<size_t>(index)];
}

// Adds up the loads still pending in the card figures; an empty entry counts as none.
size_t UI_Gear::presetFigureLoads() const {
  size_t n = 0;
  for (const auto& outfit : m_presetOutfits) n += outfit ? outfit->pendingLoads() : 0;
  return n;
}

// --- the list ------------------------------------------------------------------------------------------------------

void UI_Gear::getPresetData() {
  call("CharacterService.getGearPresets", nullptr, [this](const Reply& reply) { getPresetResponse(reply); });
}

void UI_Gear::getPresetResponse(const Reply& reply) {
  // A reply without a list becomes an empty array, which openPreset shows as a single unlock
  // button.
  presets = reply["presets"].is_array() ? reply["presets"] : Value::array();
  // Saving, renaming and unlocking ask for the list again, so the view is also rebuilt through
  // this call while it is already open.
  openPreset();
}

// --- the view ------------------------------------------------------------------------------------------------------

void UI_Gear::openPreset() {
  auto view = presetPart("");
  if (!view) return;
  view->setVisible(true);
  shell().handleVillageHUDVisibility(false);
  show(doll(), false);
  // The view covers every slot of the page; closing it draws the page again.
  for (int i = 0; i < PAGE_SIZE; ++i) show(slot(i), false);
  show(presetPart("renameMC"), false);
  // The cards are wired anew: what the view before heard goes with it.
  m_presetWiring = std::make_unique<Wiring>(*this);
  if (auto close = presetPart("btnClose")) wire(close, [this] { closePreset(); });
  // Each outfit is destroyed explicitly before its pointer is dropped; clearing the vector alone
  // would only give up this class's share of it.
  for (auto& outfit : m_presetOutfits)
    if (outfit) outfit->destroy();
  m_presetOutfits.clear();
  for (auto& button : m_plusButtons) button->removeFromParent();
  m_plusButtons.clear();
  // Everything is hidden first, then only what the list fills is shown again. Otherwise a card
  // from a longer earlier list would stay on view.
  for (int n = 0; n < PRESET_CARDS; ++n) {
    auto card = presetPart("presetItem" + std::to_string(n));
    show(card, false);
    show(child(card, "yellowBorder"), false);
    show(presetPart("plusHolder" + std::to_string(n)), false);
  }
  const int count = presets.is_array() ? static_cast<int>(presets.size()) : 0;
  if (count == 0) return placePlusButton(0);
  for (int n = 0; n < PRESET_CARDS; ++n) {
    const Value& preset = presetAt(n);
    if (preset.is_null()) continue;
    fillPresetCard(n, preset);
  }
  // The button takes the first free place: with two presets, cards 0 and 1 are filled and holder 2
  // gets it. Once the list has as many presets as there are cards, no button is placed.
  if (count < PRESET_CARDS) placePlusButton(count);
}

// Needs m_presetWiring, which openPreset makes before any call to this. If the holder or the art
// is missing, no button appears and the holder stays hidden.
void UI_Gear::placePlusButton(int index) {
  auto holder = presetPart("plusHolder" + std::to_string(index));
  if (!holder) return;
  holder->removeChildren();
  DisplayObjectPtr button = shell().makeArt("PlusButton");
  if (!button) return;
  holder->addChild(button);
  holder->setVisible(true);
  // Remembered so that the next openPreset can take the button out of whichever holder it is in.
  m_plusButtons.push_back(button);
  m_presetWiring->wire(button, [this] { presetBuyConfirmation(); });
}

void UI_Gear::fillPresetCard(int n, const Value& preset) {
  auto card = presetPart("presetItem" + std::to_string(n));
  if (!card) return;
  card->setVisible(true);
  // A preset is marked as worn when all five items equal the player record; the hair colour plays
  // no part. A missing item reads as empty text, so it matches only if the record is empty there
  // too.
  const bool worn = field(preset, "hair") == Character::character_hair &&
                    field(preset, "clothing") == Character::character_set &&
                    field(preset, "back_item") == Character::character_back_item &&
                    field(preset, "weapon") == Character::character_weapon &&
                    field(preset, "accessory") == Character::character_accessory;
  show(child(card, "yellowBorder"), worn);
  // An earlier, shorter list may have put the unlock button in this card's place.
  if (auto holder = presetPart("plusHolder" + std::to_string(n))) holder->removeChildren();
  if (auto name = child<TextField>(card, "nameTxt")) name->setText(field(preset, "name"));
  if (auto figure = child<DisplayObjectContainer>(card, "char_mc")) {
    // Made anew at each rebuild; the one before lets go of its parts and leaves the card's figure itself.
    auto outfit = OutfitManager::create(false);
    outfit->freezeParts = true;
    outfit->useLoader();
    // A missing item asks for nothing, so that the figure keeps its own part in that place.
    auto item = [&](std::string_view name) -> OutfitManager::Text {
      std::string id = field(preset, name);
      if (id.empty()) return std::nullopt;
      return id;
    };
    // Face and skin colour come from the character, since only the items and the hair colour are
    // read from the preset.
    outfit->fillOutfit(figure, item("weapon"), item("back_item"), item("clothing"), item("hair"),
                       Character::character_face, presetHairColor(preset), Character::character_color_skin,
                       OutfitManager::ownLogo(platform::toString(Character::char_id)));
    // Kept for two uses: presetFigureLoads counts its pending loads, and the next openPreset
    // destroys it.
    m_presetOutfits.push_back(outfit);
  }
  // Listeners made here belong to m_presetWiring, so the next rebuild drops them together and a
  // click is not answered twice.
  auto listen = [&](const DisplayObjectPtr& target, std::function<void()> handler,
                    std::string_view type = EventHandler::CLICK) {
    m_presetWiring->wire(target, std::move(handler), type);
  };
  // The handlers take the card number, not the index in the list; each adds the page offset
  // itself.
  listen(child(card, "btnSave"), [this, n] { savePresetConfirmation(n); });
  listen(child(card, "btnUsePreset"), [this, n] { selectPreset(n); });
  listen(child(card, "btnRename"), [this, n] { renamePreset(n); });
  // The same number picks the cell and the field, so the order of CELL_FIELDS is tied to the art:
  // cell iconMC3 shows the weapon.
  for (size_t c = 0; c < std::size(CELL_FIELDS); ++c) {
    auto cell = child<DisplayObjectContainer>(card, "iconMC" + std::to_string(c));
    auto icon = child<DisplayObjectContainer>(cell, "rewardIcon");
    if (!icon) continue;
    // The cell is first put in its empty state, because a field without an id leaves the loop just
    // below and an icon from an earlier list must not remain.
    show(icon->getChildByName("noItem"), true);
    if (auto holder = icon->getChild<DisplayObjectContainer>("iconHolder")) holder->removeChildren();
    // The record's ids may stand for both genders ("set_01_%s"); the cell shows the character's.
    const std::string id = OwnedList::withGender(field(preset, CELL_FIELDS[c]), Character::character_gender);
    if (id.empty()) continue;
    show(icon->getChildByName("noItem"), false);
    Tolvenhart::loadIconSWF("items", id, icon, {}, true);
    const Library::Ptr record = Library::getItemInfo(id);
    // The part of the id before the first underscore is passed as the kind: "set" for an id that
    // starts with "set_01".
    const std::string text = itemTooltipText(*record, id.substr(0, id.find('_')), id);
    // The handler holds the card weakly, so the wiring does not keep it alive. If the card is gone
    // or is no MovieClip, the frame change is skipped.
    std::weak_ptr<MovieClip> weakCard = std::dynamic_pointer_cast<MovieClip>(card);
    listen(
        cell,
        [this, weakCard, text] {
          if (auto c = weakCard.lock()) c->gotoAndStop(2);
          // The shell's stage stands in when this screen is on no stage of its own.
          Stage* on = stage() ? stage() : shell().stage().get();
          if (!m_tooltip || text.empty() || !on) return;
          m_tooltip->showFollowing(on, Tolvenhart::ITEM_TOOLTIP_WIDTH, text);
        },
        MouseEvent::MOUSE_OVER);
    listen(
        cell,
        [this, weakCard] {
          if (auto c = weakCard.lock()) c->gotoAndStop(1);
          if (m_tooltip) m_tooltip->hide();
        },
        MouseEvent::MOUSE_OUT);
  }
}

void UI_Gear::closePreset() {
  show(doll(), true);
  shell().handleVillageHUDVisibility(true);
  show(presetPart(""), false);
  // Hidden explicitly, because the pointer may still be over a cell when the view closes and the
  // tooltip must not wait for a mouse-out.
  if (m_tooltip) m_tooltip->hide();
  // Brings back the page's slots, which openPreset had hidden.
  redraw();
}

// --- wearing -------------------------------------------------------------------------------------------------------

void UI_Gear::selectPreset(int card) {
  presetTarget = card + PRESET_CARDS * (preset_curr_page - 1);
  const Value preset = presetAt(card);
  if (preset.is_null()) return;
  // A preset without an item keeps the one worn in its place.
  auto take = [&](auto& worn, std::string_view name) {
    const std::string id = field(preset, name);
    if (!id.empty()) worn = id;
  };
  take(Character::character_hair, "hair");
  take(Character::character_set, "clothing");
  take(Character::character_back_item, "back_item");
  take(Character::character_weapon, "weapon");
  take(Character::character_accessory, "accessory");
  // Worked out while the record still has the old colour, which is what a preset without a usable
  // colour falls back to. selectedHairColor then follows, so the screen's choice and the record
  // agree.
  Character::character_color_hair = presetHairColor(preset);
  selectedHairColor = Character::character_color_hair;
  shell().showMessage("Preset Changed to " + field(preset, "name"));
  currentPage = 1;
  // The tab lists put the newly worn items first.
  for (const TabInfo& tab : tabs())
    if (tab.list && tab.owned) this->*tab.list = sortItems(ownedEntries(*tab.owned));
  for (size_t i = 0; i < tabButton.size(); ++i)
    if (auto tab = part<MovieClip>(tabButton[i])) tab->gotoAndStop(1);
  // The record is already changed here, so the rebuild that follows the reply puts the yellow
  // border on this preset.
  getPresetData();
  // Comes after the tab lists and currentPage are renewed; the page count is then taken from the
  // rebuilt list.
  setDefaultArray();
  setTotalPage();
  show(doll(), true);
  initUI();
  refreshHud(false);
}

// --- confirmations -------------------------------------------------------------------------------------------------

void UI_Gear::savePresetConfirmation(int card) {
  // Stores the index in the whole list, not the card, so the choice holds while the question is
  // open.
  presetTarget = card + PRESET_CARDS * (preset_curr_page - 1);
  confirm("Are you sure that you want to save your preset to " + field(presetAt(card), "name") + " ?",
          [this] { savePreset(); });
}

void UI_Gear::savePreset() {
  // presetAt adds the page offset again, so it is taken off first. With index 5 on page 2 and four
  // cards, 5 - 4 gives card 1, and presetAt(1) looks up index 5. The two offsets cancel, so the
  // page shown does not matter.
  const Value preset = presetAt(presetTarget - PRESET_CARDS * (preset_curr_page - 1));
  const std::string name = field(preset, "name");
  // What the character wears now is sent under the preset's id. The server receives these values
  // by position: weapon, clothing, hair, back item, accessory, hair colour, which is not the order
  // of the cells.
  call(
      "CharacterService.updateGearPreset",
      Value::array({ platform::at(preset, "id"), Character::character_weapon, Character::character_set,
                     Character::character_hair, Character::character_back_item, Character::character_accessory,
                     Character::character_color_hair }),
      [this, name](const Reply&) {
        // The name was copied before the call, so the message does not depend on the list as it is
        // when the reply arrives.
        shell().showMessage("Preset Saved to " + name);
        getPresetData();
      },
      Call { .cover = false });
}

void UI_Gear::renamePreset(int card) {
  presetTarget = card + PRESET_CARDS * (preset_curr_page - 1);
  auto box = presetPart("renameMC");
  if (!box) return;
  box->setVisible(true);
  if (auto close = box->getChildByName("btn_close")) wire(close, [this] { closePresetRename(); });
  if (auto confirm = box->getChildByName("btn_confirm")) wire(confirm, [this] { presetRenameConfirmation(); });
}

// Besides hiding and emptying the box, this closes the confirmation, whose question may quote the
// name just cleared.
void UI_Gear::closePresetRename() {
  auto box = presetPart("renameMC");
  if (!box) return;
  box->setVisible(false);
  if (auto name = box->getChild<TextField>("nameTxt")) name->setText("");
  closeConfirmation();
}

void UI_Gear::presetRenameConfirmation() {
  auto name = presetPart("renameMC") ? presetPart("renameMC")->getChild<TextField>("nameTxt") : nullptr;
  // This text is only for the question; onPresetRename reads the box again when the player agrees.
  const std::string typed = name ? name->text() : "";
  const std::string old = field(presetAt(presetTarget - PRESET_CARDS * (preset_curr_page - 1)), "name");
  confirm("Are you sure that you want to rename your " + old + " preset name to " + typed + " ?",
          [this] { onPresetRename(); });
}

void UI_Gear::onPresetRename() {
  auto name = presetPart("renameMC") ? presetPart("renameMC")->getChild<TextField>("nameTxt") : nullptr;
  const std::string typed = name ? name->text() : "";
  const Value preset = presetAt(presetTarget - PRESET_CARDS * (preset_curr_page - 1));
  const std::string old = field(preset, "name");
  call(
      "CharacterService.renameGearPreset", Value::array({ platform::at(preset, "id"), typed }),
      [this, old, typed](const Reply&) {
        shell().showMessage("Preset " + old + " Renamed to " + typed);
        // Only the text is emptied here. The box itself is hidden by openPreset when the new list
        // arrives.
        if (auto box = presetPart("renameMC"))
          if (auto field = box->getChild<TextField>("nameTxt")) field->setText("");
        getPresetData();
      },
      Call { .cover = false });
}

void UI_Gear::presetBuyConfirmation() {
  // With no preset yet, the question names a price of 0. The figure is for display only: the
  // request sends no amount.
  const bool none = !presets.is_array() || presets.empty();
  confirm("Are you sure that you want to unlock new preset for " + std::to_string(none ? 0 : PRESET_SLOT_TOKENS) +
              " tokens?",
          [this] { onPresetBuy(); });
}

void UI_Gear::onPresetBuy() {
  call(
      "CharacterService.unlockGearPresetSlot", nullptr,
      [this](const Reply& reply) {
        // The balance comes from the reply and is not reckoned here. If it cannot be taken, the
        // player is told, yet the list is still fetched, as the server has already answered the
        // unlock with success.
        if (!setTokensFrom(reply.raw(), "tokens")) shell().showMessage(WRONG_BALANCE);
        refreshHud(true);
        getPresetData();
      },
      Call { .cover = false });
}

}  // namespace dw
