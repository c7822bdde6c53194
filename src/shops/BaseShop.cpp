/*
 * Runs a shop screen: tabs of catalogue ids shown as pages of tiles, with tooltips, a mannequin to
 * try things on and a purchase popup. initShopData has to run after the constructor, since it
 * makes the grid, fills the lists, wires the buttons and shows the first tab. The grid asks for
 * the current list through hooks and hands loaded movies to completeIcon, which fills a tile and
 * chooses its price. A tile click goes through loadItem and previewArrived to previewItem, a buy
 * press through the popup and the server to buyResponse, which updates Character on the client.
 * The preview leans on OutfitManager's static clip lists, which initUI empties before it dresses
 * the mannequin.
 */
#include "shops/BaseShop.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Managers/AmfManager.h"
#include "Managers/AssetsLoader.h"
#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "Storage/OwnedList.h"
#include "Storage/SkillLibrary.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/ItemFolder.h"
#include "components/ItemTooltip.h"
#include "components/LinkMenu.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "shell/ItemBuyConfirmation.h"
#include "shell/ScreenView.h"
#include "shell/Tolvenhart.h"
#include "shell/ToolTip.h"
#include "shell/main.h"

namespace dw {

namespace {

// The list of each tab: its indicator and the catalogue key.
struct TabInfo {
  // button names the tab's clip in the art and is also the tab's id in this class; key names its
  // list in the shop's catalogue record.
  std::string_view button, indicator, key;
};
constexpr TabInfo TABS[] = {
  { "mcWeapon", "weapon", "weapons" },
  { "mcSet", "set", "sets" },
  { "mcBackItem", "back", "backs" },
  { "mcAccessory", "accessory", "accs" },
  { "mcHairstyle", "hair", "hairs" },
  { "mcItems", "consumable", "items" },
  { "mcEssentials", "essential", "essentials" },
  { "mcSkill", "skill", "skills" },
};
const TabInfo* tabInfo(std::string_view button) {
  // An unknown name gives null, and changeCategory then does nothing.
  for (const TabInfo& t : TABS)
    if (t.button == button) return &t;
  return nullptr;
}

constexpr std::string_view STANDARD_BUTTONS[] = { "btn_buy_token", "btn_buy_gold", "btn_buy_pvp", "btn_buy_prestige",
                                                  "btn_buy_merit" };
constexpr std::string_view PRICE_FIELDS[] = { "item_price_gold",    "item_price_tokens", "item_price_prestige",
                                              "item_price_pvp",     "item_price_merit",  "item_price_coop",
                                              "item_price_referral" };

// "wpn_12" gives "wpn". An id without "_" comes back whole, because substr accepts npos as its
// length.
std::string kindOf(std::string_view id) { return std::string(id.substr(0, id.find('_'))); }

std::shared_ptr<DisplayObjectContainer> holder(const std::shared_ptr<DisplayObjectContainer>& parent,
                                               std::string_view path) {
  // Null when the parent is null, the path leads nowhere or its end is not a container, so callers
  // can pass the result on to emptySlot unchecked.
  return parent ? std::dynamic_pointer_cast<DisplayObjectContainer>(parent->getChildByPath(path)) : nullptr;
}
void stopAt(const DisplayObjectPtr& object, int frame) {
  if (auto clip = std::dynamic_pointer_cast<MovieClip>(object)) clip->gotoAndStop(frame);
}
int frameOf(const DisplayObjectPtr& object) {
  auto clip = std::dynamic_pointer_cast<MovieClip>(object);
  // 0 for something that is not a movie clip. It can't be mistaken for the chosen frame 3, and
  // stopAt ignores such objects as well.
  return clip ? clip->currentFrame() : 0;
}
// Stops, empties and detaches the part, then clears the caller's own pointer, so a second release
// of the same variable does nothing.
void release(DisplayObjectPtr& part) {
  if (!part) return;
  GF::stopAll(part.get());
  GF::removeAllChild(part.get());
  part->removeFromParent();
  part.reset();
}
void emptySlot(const std::shared_ptr<DisplayObjectContainer>& slot) {
  if (slot) GF::removeAllChild(slot.get());
}
// A whole, finite price, 0 for none.
double priceFigure(const Field& field) {
  const double v = field.number();
  // 99.9 becomes 99; a negative, infinite or NaN value becomes 0, which priceRule reads as not
  // sold for that currency.
  return std::isfinite(v) && v > 0 ? std::floor(v) : 0;
}
std::string figureText(double v) { return platform::numberToString(v); }

// Detaches the named child from its movie. The shared pointer taken beforehand keeps the part
// alive once the parent has let go of it.
DisplayObjectPtr take(const std::shared_ptr<MovieClip>& root, std::string_view name) {
  auto part = root ? root->getChildByName(name) : nullptr;
  if (part) part->removeFromParent();
  return part;
}
void paint(DisplayObject* part, std::string_view hookName, const std::string& colour) {
  auto* container = dynamic_cast<DisplayObjectContainer*>(part);
  auto hook = container ? container->getChildByName(hookName) : nullptr;
  // A part without the hook stays unpainted, and so does a colour that is empty or the word
  // "null", which halves gives for a missing second colour.
  if (!hook || colour == "null" || colour.empty()) return;
  // parseColours reads a pair, so a second half of "null" is added and just the first result is
  // used.
  if (const auto parsed = OutfitManager::parseColours(colour + "|null").first)
    OutfitManager::paint(hook.get(), *parsed);
}
// Splits at the first "|": "a|b" gives "a" and "b", and "a" alone gives "a" and "null".
std::pair<std::string, std::string> halves(const std::string& colours) {
  const size_t bar = colours.find('|');
  if (bar == std::string::npos) return { colours, "null" };
  return { colours.substr(0, bar), colours.substr(bar + 1) };
}

std::string tileName(int n) { return "item_" + std::to_string(n); }

// A tab's or a buy button's hover look: frame 2 under the pointer, 1 else, unless it shows frame 3 (chosen).
template <class Wire>
void wireHover(const DisplayObjectPtr& target, const Wire& wire) {
  // The wiring function is passed in because the owners differ: tabs are wired by the screen, buy
  // buttons by the Wiring of the page they are on.
  wire(
      target,
      [target] {
        if (frameOf(target) != 3) stopAt(target, 2);
      },
      MouseEvent::ROLL_OVER);
  wire(
      target,
      [target] {
        if (frameOf(target) != 3) stopAt(target, 1);
      },
      MouseEvent::ROLL_OUT);
}

}  // namespace

// clang-format off
constexpr Screen::Part SHOP_PARTS[] = {
  { "mcWeapon", Screen::Clip, Screen::REQUIRED }, { "mcSet", Screen::Clip, Screen::REQUIRED },
  { "mcBackItem", Screen::Clip, Screen::REQUIRED }, { "mcAccessory", Screen::Clip, Screen::REQUIRED },
  { "mcHairstyle", Screen::Clip, Screen::REQUIRED }, { "mcItems", Screen::Clip, Screen::REQUIRED },
  { "mcEssentials", Screen::Clip, Screen::REQUIRED }, { "mcSkill", Screen::Clip, Screen::REQUIRED },
  { "item_0", Screen::Holder, Screen::REQUIRED }, { "item_1", Screen::Holder, Screen::REQUIRED },
  { "item_2", Screen::Holder, Screen::REQUIRED }, { "item_3", Screen::Holder, Screen::REQUIRED },
  { "item_4", Screen::Holder, Screen::REQUIRED }, { "item_5", Screen::Holder, Screen::REQUIRED },
  { "item_6", Screen::Holder, Screen::REQUIRED }, { "item_7", Screen::Holder, Screen::REQUIRED },
  { "item_8", Screen::Holder, Screen::REQUIRED }, { "item_9", Screen::Holder, Screen::REQUIRED },
  { "item_10", Screen::Holder, Screen::OPTIONAL }, { "item_11", Screen::Holder, Screen::OPTIONAL },
  { "item_12", Screen::Holder, Screen::OPTIONAL }, { "item_13", Screen::Holder, Screen::OPTIONAL },
  { "item_14", Screen::Holder, Screen::OPTIONAL },
  { "char_mc", Screen::Holder, Screen::REQUIRED },
  { "txt_page", Screen::Text, Screen::REQUIRED },
  { "btn_prev", Screen::Object, Screen::REQUIRED }, { "btn_next", Screen::Object, Screen::REQUIRED },
  { "btn_clear", Screen::Object, Screen::REQUIRED }, { "btn_close", Screen::Object, Screen::REQUIRED },
  { "popup", Screen::Object, Screen::OPTIONAL },
  { "txt_gold", Screen::Text, Screen::REQUIRED },
  { "currencyType", Screen::Clip, Screen::REQUIRED },
  { "currencyType.txt", Screen::Text, Screen::REQUIRED },
  { "currencyType.getMore", Screen::Object, Screen::REQUIRED },
  { "buyGold", Screen::Object, Screen::REQUIRED },
};
// clang-format on

std::span<const Screen::Part> BaseShop::parts() { return SHOP_PARTS; }

// --- rules -----------------------------------------------------------------------------------------------------------

const BaseShop::MaterialShop* BaseShop::materialShop(std::string_view shopKey) {
  // Null for a key outside the table, which callers take as "not a material shop".
  for (const MaterialShop& row : MATERIAL_SHOPS)
    if (row.key == shopKey) return &row;
  return nullptr;
}

double BaseShop::Item::price(std::string_view field) const {
  for (const auto& [name, value] : prices)
    if (name == field) return value;
  // A price the record doesn't list reads as 0. A skill has no merit price, for example, so the
  // merit rule passes it over.
  return 0;
}

std::shared_ptr<BaseShop::Item> BaseShop::recordOf(const std::string& id) {
  auto item = std::make_shared<Item>();
  // The word is looked for anywhere in the id, and it decides which library is asked. An id that
  // library doesn't know gives null, and the tile is then skipped.
  if (id.find("skill") != std::string::npos) {
    const auto row = SkillLibrary::getSkillInfo(id);
    if (!row) return nullptr;
    item->skill = true;
    item->item_id = row->skill_id.toString();
    item->item_level = row->skill_level.toString();
    item->item_name = row->skill_name.toString();
    item->item_description = row->skill_description.toString();
    item->item_damage = row->skill_damage.toString();
    item->skill_cp_cost = row->skill_cp_cost.toString();
    item->skill_cooldown = row->skill_cooldown.toString();
    // Skills list three currencies; the other price fields read as 0 through price().
    item->prices = { { "item_price_gold", priceFigure(row->skill_price_gold) },
                     { "item_price_tokens", priceFigure(row->skill_price_tokens) },
                     { "item_price_pvp", priceFigure(row->item_price_pvp) } };
    return item;
  }
  const auto row = Library::getItemInfo(id);
  if (!row) return nullptr;
  item->item_id = row->item_id.toString();
  item->item_level = row->item_level.toString();
  item->item_name = row->item_name.toString();
  item->item_description = row->item_description.toString();
  item->item_damage = row->item_damage.toString();
  item->item_premium = row->item_premium.isTrue();
  item->prices = { { "item_price_gold", priceFigure(row->item_price_gold) },
                   { "item_price_tokens", priceFigure(row->item_price_tokens) },
                   { "item_price_prestige", priceFigure(row->item_price_prestige) },
                   { "item_price_pvp", priceFigure(row->item_price_pvp) },
                   { "item_price_merit", priceFigure(row->item_price_merit) },
                   { "item_price_coop", priceFigure(row->item_price_coop) } };
  return item;
}

std::optional<BaseShop::Price> BaseShop::priceRule(std::string_view shopKey, const Item& item,
                                                   const std::function<bool(std::string_view)>& hasButton) {
  if (const MaterialShop* row = materialShop(shopKey)) {
    // A material shop sells through its own button when the tile's art has it and the item has a
    // price there; otherwise the table below is tried.
    if (hasButton(row->button) && item.price(row->priceKey) > 0)
      return Price { std::string(row->button), std::string(row->buyType), item.price(row->priceKey) };
  }
  struct Rule {
    std::string_view shop, field, word, button;
  };
  // Rows are tried from the top, so in the "normal" shop tokens come before gold: an item at 30
  // tokens and 5000 gold is sold for 30 tokens. One with neither price gets no rule, and its tile
  // no buy button.
  static constexpr Rule RULES[] = {
    { "crew", "item_price_merit", "merit", "btn_buy_merit" },
    { "clan", "item_price_prestige", "prestige", "btn_buy_prestige" },
    { "pvp", "item_price_pvp", "pvp", "btn_buy_pvp" },
    { "normal", "item_price_tokens", "token", "btn_buy_token" },
    { "normal", "item_price_gold", "gold", "btn_buy_gold" },
  };
  for (const Rule& r : RULES)
    if (r.shop == shopKey && item.price(r.field) > 0)
      return Price { std::string(r.button), std::string(r.word), item.price(r.field) };
  return std::nullopt;
}

int BaseShop::stepQuantity(int quantity, std::string_view button, bool skill) {
  // Skills can't be bought in numbers, so the arrows leave the quantity as it is.
  if (skill) return quantity;
  if (button == "btn_prev") {
    if (quantity > 1) quantity -= 1;
  } else if (button == "btn_prev_10") {
    // 14 goes to 4, while 10 goes to 1, because subtracting would give 0.
    quantity = quantity > 10 ? quantity - 10 : 1;
  } else if (button == "btn_next") {
    if (quantity < MAX_QUANTITY) quantity += 1;
  } else if (button == "btn_next_10") {
    if (quantity < MAX_QUANTITY) quantity += 10;
  }
  // A step of ten may run past MAX_QUANTITY; the clamp brings it back, and does the same for a
  // starting value outside the range.
  return std::clamp(quantity, 1, MAX_QUANTITY);
}

// The word is the frame label for the currency icon. "clan" gives "prestige", a material shop
// gives the buyType of its row, and an unknown key gives "gold".
std::string BaseShop::getCurrencyType(std::string_view shopKey) {
  if (shopKey == "normal") return "token";
  if (shopKey == "clan") return "prestige";
  if (shopKey == "crew") return "merit";
  if (shopKey == "pvp") return "pvp";
  if (const MaterialShop* row = materialShop(shopKey)) return std::string(row->buyType);
  return "gold";
}

// Must keep the same cases as getCurrencyType, or the icon would show one currency and the figure
// beside it another.
double BaseShop::getPlayerCurrency(std::string_view shopKey) {
  if (shopKey == "normal") return Character::account_tokens.get();
  if (shopKey == "clan") return platform::parseNumber(Character::character_prestige);
  if (shopKey == "crew") return Character::character_merit;
  if (shopKey == "pvp") return Character::character_pvp_point;
  // In a material shop the balance is the number of that material the player holds.
  if (const MaterialShop* row = materialShop(shopKey)) return Character::getMaterialAmount(row->material);
  return platform::parseNumber(Character::character_gold.get());
}

std::string BaseShop::getAssetPath(std::string_view id) {
  const std::string kind = kindOf(id);
  // Skills have a folder of their own; for other ids the part before the first "_" picks the
  // folder.
  return kind == "skill" ? "skills" : std::string(itemFolder(kind));
}

bool BaseShop::movieIdOk(std::string_view id) { return AssetsLoader::isMovieId(id); }

std::string BaseShop::tooltipText(const Item& item, std::string_view kind) {
  if (kind == "skill") {
    return item.item_name + "<br>(Skill)<br><br>Level " + item.item_level +
           "<br><font color=\"#ff0000\">Damage: " + item.item_damage +
           "</font><br><font color=\"#0000ff\">CP Cost: " + item.skill_cp_cost +
           "</font><br><font color=\"#ffcc00\">Cooldown: " + item.skill_cooldown + "</font><br><br>" +
           item.item_description;
  }
  // The fields are copied into an ItemRecord so that itemTooltipText, shared through components,
  // can build the text. An empty result is returned before the owned line is considered.
  ItemRecord record;
  record.item_name = item.item_name;
  record.item_level = item.item_level;
  record.item_damage = item.item_damage;
  record.item_description = item.item_description;
  std::string text = itemTooltipText(record, kind, "");
  if (text.empty()) return text;
  // -1 marks a kind whose amount isn't shown. An amount of 0 does count and reads "Owned: 0".
  int32_t owned = -1;
  if (kind == "material")
    owned = Character::getMaterialAmount(item.item_id);
  else if (kind == "essential")
    owned = Character::getEssentialAmount(item.item_id);
  else if (kind == "item")
    owned = Character::getConsumableAmount(item.item_id);
  if (owned >= 0) {
    // The owned line stands between the level lines and the description.
    const size_t tail = std::string("<br><br>").size() + item.item_description.size();
    // Counts back from the end over the two line breaks and the description: with a description of
    // 20 characters the tail is 8 + 20 = 28, so in a text of 100 the line goes in at 72. The min
    // keeps the unsigned subtraction from wrapping when the text is shorter than the tail.
    text.insert(text.size() - std::min(tail, text.size()),
                "<br><font color=\"#00cc00\">Owned: " + std::to_string(owned) + "</font>");
  }
  return text;
}

// --- opening ---------------------------------------------------------------------------------------------------------

BaseShop::BaseShop(main& shell, std::string_view name)
    : Screen(shell, name, Options { .parts = SHOP_PARTS, .hidesVillage = true }), m_name(name) {
  // The shared tooltip is held from here to teardown; the hover handlers check for null after
  // that.
  m_tooltip = ToolTip::getInstance();
}

BaseShop::~BaseShop() = default;

void BaseShop::initShopData(std::string_view shopKey, int tilesPerPage) {
  m_shopType = std::string(shopKey);
  // The hooks read selectedCategory() at the time of the call, so a tab switch changes what the
  // grid shows without a new grid. The tile count is held between 1 and MAX_TILES, the bound used
  // for m_tiles.
  m_grid = std::make_unique<ShopGrid>(
      *this, shell().platformServices().assets, "shop", std::clamp(tilesPerPage, 1, MAX_TILES),
      // The arrows go to changePage, which turns the grid's page.
      Pager::Controls { .label = part<TextField>("txt_page") },
      ShopGrid::Hooks {
          .entries = [this] { return selectedCategory().size(); },
          .idAt = [this](size_t i) { return selectedCategory()[i]; },
          .movieOf = movieOf,
          .emptyTile = [this](int n) { emptyTile(n); },
          .fillTile = [this](int n, size_t entry, const ShopGrid::Movie& movie,
                             Wiring& page) { return completeIcon(n, entry, movie, page); },
          .previewArrived = [this](const IconChain::Arrival& a) { previewArrived(a); },
      });
  const auto setting = GameData::get("shop");
  // The conditional yields a Value of its own, and binding it to the reference keeps it alive
  // while the loop reads ids out of it. Without a "shop" setting it is null and the tabs stay
  // empty.
  const Value& record = setting ? platform::at(*setting, shopKey) : Value();
  for (const TabInfo& t : TABS) {
    auto& into = listOf(t.button);
    // Emptied before the check below, so a key missing from the catalogue leaves an empty tab and
    // a second call doesn't append to the first.
    into.clear();
    const Value& ids = platform::at(record, t.key);
    if (!ids.is_array()) continue;
    // Sets and hairstyles are the kinds whose ids depend on the character's gender.
    const bool gendered = t.button == "mcSet" || t.button == "mcHairstyle";
    for (const Value& entry : ids) {
      const std::string id = platform::toString(entry);
      into.push_back(gendered ? OwnedList::withGender(id, Character::character_gender) : id);
    }
  }
  // The lists are complete by now, as they must be: initUI ends by showing the grid, which reads
  // them.
  initButton();
  initUI();
}

std::vector<std::string>& BaseShop::listOf(std::string_view tab) {
  // Reuses the const lookup so that the mapping of tabs to lists stands in one place. The cast is
  // allowed because this method runs on a non-const shop.
  return const_cast<std::vector<std::string>&>(std::as_const(*this).list(tab));
}

const std::vector<std::string>& BaseShop::list(std::string_view tab) const {
  if (tab == "mcSet") return setArray;
  if (tab == "mcBackItem") return backArray;
  if (tab == "mcAccessory") return accArray;
  if (tab == "mcHairstyle") return hairArray;
  if (tab == "mcItems") return consumableArray;
  if (tab == "mcEssentials") return essentialArray;
  if (tab == "mcSkill") return skillArray;
  // Serves "mcWeapon" and also any other name, including the empty m_selectedTab from before
  // initUI.
  return weaponArray;
}

const std::vector<std::string>& BaseShop::selectedCategory() const { return list(m_selectedTab); }

std::shared_ptr<DisplayObjectContainer> BaseShop::tile(int n) const {
  // Tiles past the page size give null even when the art has them, as it may for item_10 to
  // item_14.
  if (n < 0 || n >= itemPerPage()) return nullptr;
  return part<DisplayObjectContainer>(tileName(n));
}

std::shared_ptr<MovieClip> BaseShop::tab(std::string_view name) const { return part<MovieClip>(name); }

void BaseShop::hideTab(std::string_view name) {
  if (auto t = tab(name)) t->setVisible(false);
}

// Closes the gaps that hidden tabs leave. With tabs at x 0, 50 and 100 and the middle one hidden,
// the third moves to 50.
void BaseShop::packTabs() {
  struct Slot {
    std::shared_ptr<MovieClip> button;
    double x, y;
  };
  // The places are copied before a button moves, because the loop below gives a button the place
  // of another. Hidden tabs are collected too, since their places are the ones to be filled.
  std::vector<Slot> slots;
  for (std::string_view name : tabButton)
    if (auto t = tab(name)) slots.push_back({ t, t->x(), t->y() });
  // The stable sort keeps the order of tabButton for tabs with the same x.
  std::stable_sort(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) { return a.x < b.x; });
  size_t counter = 0;
  for (const Slot& s : slots) {
    if (!s.button->visible()) continue;
    s.button->setX(slots[counter].x);
    s.button->setY(slots[counter].y);
    ++counter;
  }
}

void BaseShop::initButton() {
  for (std::string_view name : tabButton) {
    auto t = tab(name);
    if (!t) continue;
    t->gotoAndStop(1);
    t->setButtonMode(true);
    wire(t, [this, name] { changeCategory(name); });
    wireHover(t, [this](auto&&... a) { wire(a...); });
  }
  wire("btn_close", [this] { closePanel(); });
  wire("btn_clear", [this] { clearPreview(); });
  wire("btn_prev", [this] { changePage(false); });
  wire("btn_next", [this] { changePage(true); });
  wire("buyGold", [this] { openRecharge(); });
  wire("currencyType.getMore", [this] { onGetMore(); });
}

void BaseShop::initUI() {
  auto mannequin = part<DisplayObjectContainer>("char_mc");
  // The outfit loader's lists hold this mannequin's parts from their first entries on, for clearPreview.
  OutfitManager::clearStaticMc();
  // A stickman gets no outfit, so no clips are loaded for it here and mannequinDressed has nothing
  // to wait for.
  if (!Character::is_stickman) {
    auto outfit = OutfitManager::create(false);
    outfit->fillOutfit(mannequin, Character::displayWeapon(), Character::displayBackItem(), Character::displaySet(),
                       Character::displayHair(), Character::character_face, Character::displayHairColor(),
                       Character::character_color_skin);
    outfits.push_back(outfit);
  }
  updatePlayerCurrency();
  // Hair and body parts tried on are painted in the character's own colours, which previewItem
  // reads from these two.
  selectedHairColor = Character::character_color_hair;
  selectedSkinColor = Character::character_color_skin;
  if (auto popup = part("popup")) popup->setVisible(false);
  for (std::string_view name : tabButton)
    if (auto t = tab(name)) t->gotoAndStop(name == "mcWeapon" ? 3 : 1);
  // The tab must be set before the grid is shown, since its hooks and completeIcon read
  // m_selectedTab.
  m_selectedTab = "mcWeapon";
  m_tabIndicator = "weapon";
  m_grid->show();
}

// True once the outfits have no pending loads and their heads are in, and also when there is no
// outfit at all.
bool BaseShop::mannequinDressed() const {
  for (const auto& outfit : outfits)
    if (outfit->pendingLoads() > 0 || !outfit->char_head_loaded()) return false;
  return true;
}

// --- tabs and pages --------------------------------------------------------------------------------------------------

void BaseShop::changeCategory(std::string_view name) {
  // completeIcon reads the selected tab and its list while a page fills, so a switch is refused as
  // long as isLoading() holds.
  if (destroyed() || isLoading()) return;
  const TabInfo* info = tabInfo(name);
  if (!info) return;
  for (std::string_view t : tabButton)
    if (auto button = tab(t)) button->gotoAndStop(t == name ? 3 : 1);
  // Changed before the grid is shown, which then asks for the entries of the new list.
  m_selectedTab = std::string(name);
  m_tabIndicator = std::string(info->indicator);
  m_grid->show();
}

void BaseShop::changePage(bool next) {
  // There is no grid until initShopData has run.
  if (!destroyed() && m_grid) m_grid->turn(next);
}

// --- the tiles -------------------------------------------------------------------------------------------------------

void BaseShop::emptyTile(int n) {
  // Drops the id, the record and the cached tooltip before the art is touched, so they are gone
  // even if the tile isn't there.
  m_tiles[static_cast<size_t>(n)] = TileState {};
  auto t = tile(n);
  if (!t) return;
  // Both holders are emptied, because the same tile may have shown an item before and a skill
  // next.
  emptySlot(holder(t, "iconMc.iconHolder"));
  emptySlot(holder(t, "skillIcon.iconHolder"));
  stopAt(t, 1);
  t->setVisible(false);
  for (const char* name : { "skillIcon", "lockMc", "emblemMC", "amtTxt" }) show(t, name, false);
  resetBuyButtons(*t);
}

void BaseShop::resetBuyButtons(DisplayObjectContainer& t) {
  // The standard buttons and those of the material shops together. A tile needn't have them all; a
  // missing one is passed over.
  std::vector<std::string_view> names(std::begin(STANDARD_BUTTONS), std::end(STANDARD_BUTTONS));
  for (const MaterialShop& row : MATERIAL_SHOPS) names.push_back(row.button);
  for (std::string_view name : names) {
    auto button = t.getChildByName(name);
    if (!button) continue;
    stopAt(button, 1);
    button->setVisible(false);
    if (auto sprite = std::dynamic_pointer_cast<platform::display::Sprite>(button)) sprite->setButtonMode(false);
  }
}

std::string BaseShop::movieOf(const std::string& id) {
  return getAssetPath(id) + "/" + id + std::string(AssetsLoader::MOVIE_EXTENSION);
}

// The tag is the name of the tab that was open when loadItem asked for the movie.
void BaseShop::previewArrived(const IconChain::Arrival& arrival) {
  // One clicked before a tab switch is dropped.
  if (arrival.failed || arrival.tag.empty() || arrival.tag != m_selectedTab) return;
  previewItem(arrival.bytes, arrival.tag);
}

// True when the tile is filled, false when the entry is to be skipped. The checks come before the
// tile is changed, so a skipped entry leaves nothing half drawn.
bool BaseShop::completeIcon(int n, size_t entry, const ShopGrid::Movie& movie, Wiring& page) {
  const std::string id = selectedCategory()[entry];
  auto t = tile(n);
  auto icon = movie.root ? GF::getContentChild(movie.root.get(), "icon", movie.classes.get()) : nullptr;
  auto record = recordOf(id);
  // A movie without its icon, or an id the catalogue cannot give, is skipped like a failed load.
  if (!t || !icon || !record) return false;
  if (!Character::play_items_animation) GF::stopAll(icon.get());
  // The grid keeps the icon in its lists besides the tile, so that it can release it later.
  m_grid->keep(ShopGrid::iconMCArray, icon);
  t->setVisible(true);
  stopAt(t, 1);
  if (record->skill) {
    // A skill's movie may also hold a clip named after the skill itself; it is stopped so that it
    // doesn't play unseen behind the icon.
    stopAt(movie.root->getChildByName(id), 1);
    show(t, "skillIcon", true);
    show(t, "iconMc", false);
    if (auto h = holder(t, "skillIcon.iconHolder")) h->addChild(icon);
  } else {
    show(t, "iconMc", true);
    show(t, "skillIcon", false);
    if (auto h = holder(t, "iconMc.iconHolder")) h->addChild(icon);
  }
  // The wearable parts of the selected tab, kept for release.
  auto keep = [&](ShopGrid::Release list, std::string_view name) {
    // A part the movie lacks gives null and is not kept, so a hairstyle without "back_hair" needs
    // no case of its own.
    if (auto p = take(movie.root, name)) {
      if (!Character::play_items_animation) GF::stopAll(p.get());
      m_grid->keep(list, p);
    }
  };
  if (m_selectedTab == "mcWeapon")
    keep(ShopGrid::itemEquipMC, "weapon");
  else if (m_selectedTab == "mcBackItem")
    keep(ShopGrid::itemEquipMC, "back_item");
  else if (m_selectedTab == "mcHairstyle") {
    keep(ShopGrid::itemEquipMC, "hair");
    keep(ShopGrid::backHairMC, "back_hair");
  } else if (m_selectedTab == "mcSet") {
    // A set is made of the body parts of bodyArray and a skirt, which has a list of its own.
    for (std::string_view body : bodyArray) keep(ShopGrid::itemEquipMC, body);
    keep(ShopGrid::skirtMC, "skirt");
  }
  text(t, "lvlTxt", record->item_level);
  // Skills and items are recorded in different places, so both are asked with the same id.
  const bool owned = Character::hasSkill(record->item_id) > 0 || Character::isItemOwned(record->item_id);
  show(t, "amtTxt", owned);
  if (owned) text(t, "amtTxt", "Owned");
  show(t, "emblemMC", record->item_premium);
  TileState& state = m_tiles[static_cast<size_t>(n)];
  // From here the hover and click handlers find the tile's content; they look it up by tile number
  // when they run.
  state.id = id;
  state.record = record;
  if (auto mask = t->getChildByName("clickMask")) {
    // These go through the page's Wiring and not the screen's, since they belong to what this page
    // put in the tile.
    page.wire(
        mask, [this, n] { toolTiponOver(n); }, MouseEvent::ROLL_OVER);
    page.wire(
        mask, [this, n] { toolTiponOut(n); }, MouseEvent::ROLL_OUT);
    const std::string kind = kindOf(id);
    // Materials, essentials and consumables have no preview.
    if (kind != "material" && kind != "essential" && kind != "item" && !record->skill)
      page.wire(mask, [this, n] { loadItem(n); });
  }
  // The buy button by the price rule.
  for (const MaterialShop& row : MATERIAL_SHOPS) show(t, row.button, false);
  // The test looks at this very tile, so a material shop's rule applies just where the art carries
  // its button.
  const auto rule =
      priceRule(m_shopType, *record, [&](std::string_view name) { return t->getChildByName(name) != nullptr; });
  if (rule) {
    // Written into the shared record, because the popup and buyResponse take the price and
    // currency from it and don't work out the rule again.
    record->buy_price = rule->price;
    record->buy_type = rule->buyType;
    if (auto button = std::dynamic_pointer_cast<DisplayObjectContainer>(t->getChildByName(rule->button))) {
      button->setVisible(true);
      if (auto sprite = std::dynamic_pointer_cast<platform::display::Sprite>(button)) sprite->setButtonMode(true);
      text(button, "txt_price", figureText(rule->price));
      wireHover(button, [&page](auto&&... a) { page.wire(a...); });
      // Holds the record and not the tile number, so the popup gets the item that was on the
      // button.
      page.wire(button, [this, record] { openBuyConfirmation(record); });
    }
  }
  return true;
}

std::string BaseShop::tileId(int n) const {
  return n >= 0 && n < MAX_TILES ? m_tiles[static_cast<size_t>(n)].id : std::string();
}
std::shared_ptr<BaseShop::Item> BaseShop::tileRecord(int n) const {
  return n >= 0 && n < MAX_TILES ? m_tiles[static_cast<size_t>(n)].record : nullptr;
}
const std::optional<std::string>& BaseShop::tooltipCache(int n) const {
  // The method returns a reference, so a number out of range needs an empty object that outlives
  // the call.
  static const std::optional<std::string> none;
  return n >= 0 && n < MAX_TILES ? m_tiles[static_cast<size_t>(n)].tooltipCache : none;
}

// --- tooltips --------------------------------------------------------------------------------------------------------

void BaseShop::toolTiponOver(int n) {
  auto t = tile(n);
  if (!t) return;
  stopAt(t, 2);
  TileState& state = m_tiles[static_cast<size_t>(n)];
  if (!state.record) return;
  // Built at the first hover and kept until emptyTile resets the state. The owned amount in the
  // text is therefore the one at that first hover.
  if (!state.tooltipCache) {
    state.tooltipCache = tooltipText(*state.record, state.record->skill ? "skill" : kindOf(state.id));
    ++m_tooltipBuilds;
  }
  if (!m_tooltip) return;
  // Reached with the text already cached, so hovering the tile again costs no catalogue or amount
  // lookups.
  m_tooltip->showFollowing(shell().stage().get(), TOOLTIP_WIDTH, *state.tooltipCache);
}

void BaseShop::toolTiponOut(int n) {
  stopAt(tile(n), 1);
  if (m_tooltip) m_tooltip->hide();
}

// --- the preview -----------------------------------------------------------------------------------------------------

void BaseShop::loadItem(int n) {
  const std::string id = tileId(n);
  // The id becomes part of a file path, so it must pass as a movie id before it is used.
  if (!m_grid || !movieIdOk(id)) return;
  m_grid->preview(0, id, "items/" + id + std::string(AssetsLoader::MOVIE_EXTENSION), m_selectedTab);
}

void BaseShop::addHairColor(DisplayObject* part) const {
  // Hair has two colours, one for each hook; a single stored colour leaves the second hook as
  // drawn.
  const auto [first, second] = halves(selectedHairColor);
  paint(part, "hair_color_1", first);
  paint(part, "hair_color_2", second);
}

// Body parts have one skin hook, so the second half of the skin colours isn't used here.
void BaseShop::addSkinColor(DisplayObject* part) const { paint(part, "skin_color", halves(selectedSkinColor).first); }

void BaseShop::previewItem(const std::string& bytes, const std::string& tabName) {
  const ShopGrid::Movie movie = ShopGrid::open(bytes);
  if (!movie.root) return;
  auto mannequin = part<DisplayObjectContainer>("char_mc");
  // Empties the slot, releases the part tried on before and takes the new one from the movie. The
  // slot is emptied even if the movie lacks the part: a hairstyle without "back_hair" also removes
  // the back hair now worn.
  auto put = [&](std::string_view slot, DisplayObjectPtr& temp, std::string_view partName) {
    auto place = holder(mannequin, slot);
    emptySlot(place);
    release(temp);
    temp = take(movie.root, partName);
    return place;
  };
  if (tabName == "mcWeapon") {
    if (auto place = put("weapon", tempWeaponMC, "weapon"); place && tempWeaponMC) place->addChild(tempWeaponMC);
  } else if (tabName == "mcBackItem") {
    if (auto place = put("back", tempBackItemMC, "back_item"); place && tempBackItemMC) place->addChild(tempBackItemMC);
  } else if (tabName == "mcHairstyle") {
    if (auto place = put("head.hair", tempHairMC, "hair"); place && tempHairMC) {
      addHairColor(tempHairMC.get());
      place->addChild(tempHairMC);
    }
    if (auto place = put("back_hair", tempBackHairMC, "back_hair"); place && tempBackHairMC) {
      addHairColor(tempBackHairMC.get());
      place->addChild(tempBackHairMC);
    }
  } else if (tabName == "mcSet") {
    for (auto& p : tempSetArray) release(p);
    // Sized to bodyArray and filled with nulls, so that an index means the same body part in both,
    // with gaps where the set has none.
    tempSetArray.assign(bodyArray.size(), nullptr);
    for (size_t i = 0; i < bodyArray.size(); ++i) {
      auto place = holder(mannequin, bodyArray[i]);
      auto bodyPart = take(movie.root, bodyArray[i]);
      // Unlike put, this leaves the slot untouched when the set has no such part.
      if (!bodyPart) continue;
      emptySlot(place);
      // Painted before it is placed, so it doesn't appear in the wrong skin colour.
      addSkinColor(bodyPart.get());
      if (place) place->addChild(bodyPart);
      tempSetArray[i] = bodyPart;
    }
    if (auto place = put("skirt", tempSkirtMC, "skirt"); place && tempSkirtMC) place->addChild(tempSkirtMC);
  }
}

void BaseShop::clearPreview() {
  if (destroyed()) return;
  auto mannequin = part<DisplayObjectContainer>("char_mc");
  std::vector<std::string_view> slots = { "weapon", "back", "head.hair", "back_hair", "skirt" };
  slots.insert(slots.end(), bodyArray.begin(), bodyArray.end());
  // Every slot is emptied first, tried on or not; adding the worn clips back then can't leave two
  // parts in one place.
  for (std::string_view slot : slots) emptySlot(holder(mannequin, slot));
  auto putBack = [&](std::string_view slot, const OutfitManager::Clips& list, size_t i) {
    auto place = holder(mannequin, slot);
    // A list may be shorter, for example when the character wears nothing there or the clip hasn't
    // loaded; the slot then stays empty.
    if (place && i < list.size() && list[i]) place->addChild(list[i]);
  };
  // The positions are those in which the outfit loader files its clips: set_mc has the body parts
  // in the order of bodyArray and the skirt at 14, hair_mc the hair at 0 and the back hair at 1. A
  // change of order there has to be followed here.
  for (size_t i = 0; i < bodyArray.size(); ++i) putBack(bodyArray[i], OutfitManager::set_mc, i);
  putBack("weapon", OutfitManager::weapon_mc, 0);
  putBack("head.hair", OutfitManager::hair_mc, 0);
  putBack("back_hair", OutfitManager::hair_mc, 1);
  putBack("skirt", OutfitManager::set_mc, 14);
  putBack("back", OutfitManager::back_mc, 0);
}

// --- balances and the purchase ---------------------------------------------------------------------------------------

void BaseShop::updatePlayerCurrency() {
  part<TextField>("txt_gold")->setText(Character::character_gold.get());
  auto currency = part<MovieClip>("currencyType");
  // The icon and the figure come from the same shop key: "clan" shows the "prestige" label and the
  // player's prestige.
  GF::gotoLabelSafe(currency.get(), getCurrencyType(m_shopType), 1);
  part<TextField>("currencyType.txt")->setText(figureText(getPlayerCurrency(m_shopType)));
}

void BaseShop::openRecharge() {
  if (!destroyed()) shell().loadPanel("Panels.Recharge");
}

void BaseShop::onGetMore() {
  if (destroyed()) return;
  main& m = shell();
  (void)m;
  // Clan, pvp and crew points are earned elsewhere, so those shops lead to the matching link; the
  // others go to the recharge screen.
  const std::string_view route = m_shopType == "clan"   ? LinkMenu::ClanWar
                                 : m_shopType == "pvp"  ? LinkMenu::PvP
                                 : m_shopType == "crew" ? LinkMenu::CrewWar
                                                        : std::string_view();
  if (route.empty()) return openRecharge();
  LinkMenu::open(route);
  // Following a link closes the shop, whereas the recharge route above leaves it open.
  destroy();
}

void BaseShop::openBuyConfirmation(const std::shared_ptr<Item>& item) {
  if (destroyed() || !item) return;
  // A popup still open is closed first. It has to happen before the new item is stored, because
  // closing clears selectedBuyitem and the quantity.
  if (m_buyPanel) onCloseConfItem();
  selectedBuyitem = item;
  m_buyQuantity = 1;
  m_buyPanel = std::make_shared<ItemBuyConfirmation>();
  auto& popup = *m_buyPanel;
  if (auto sell = popup.part("btn_sell")) sell->setVisible(false);
  popup.onPress("btn_buy", guard([this] { buyItemAmf(); }));
  for (std::string_view name : { "btn_prev", "btn_prev_10", "btn_next", "btn_next_10" })
    popup.onPress(name, guard([this, name] { onChangeQuantity(name); }));
  popup.onPress("btn_close", guard([this] { onCloseConfItem(); }));
  popup.text("item.lvlTxt")->setText(item->item_level);
  stopAt(popup.part("item"), 1);
  // The popup's currency icon uses the buy_type that completeIcon stored, for instance "token".
  GF::gotoLabelSafe(popup.part("currencyIcon").get(), item->buy_type, 1);
  popup.text("desctxt")->setText("Confirm buying " + item->item_name + "?");
  // Needs both the popup and the selected item, and returns without writing if one is missing.
  writeQuantity();
  if (auto h = popup.iconHolder()) {
    GF::removeAllChild(h.get());
    if (movieIdOk(item->item_id)) Tolvenhart::loadIconSWF(getAssetPath(item->item_id), item->item_id, h, "icon", true);
  }
  shell().loader()->addChild(m_buyPanel);
}

void BaseShop::writeQuantity() {
  if (!m_buyPanel || !selectedBuyitem) return;
  m_buyPanel->text("txt_quality")->setText(std::to_string(m_buyQuantity));
  // The popup shows the total, not the unit price: 3 at 250 reads 750.
  m_buyPanel->text("txt_gold")->setText(figureText(m_buyQuantity * selectedBuyitem->buy_price));
}

void BaseShop::onChangeQuantity(std::string_view button) {
  if (!selectedBuyitem) return;
  // The same word test as in recordOf tells a skill, whose quantity then stays at 1.
  m_buyQuantity = stepQuantity(m_buyQuantity, button, selectedBuyitem->item_id.find("skill") != std::string::npos);
  writeQuantity();
}

void BaseShop::buyItemAmf() {
  if (destroyed() || !selectedBuyitem) return;
  // Item and quantity are copied for the reply. The popup can be changed or closed while the
  // server answers, and buyResponse must charge what was sent.
  auto item = selectedBuyitem;
  const int quantity = m_buyQuantity;
  // The server gets the id, the quantity and the shop key but no price. Success and refusal both
  // end in resetQuantity.
  call(
      std::string(BUY_CALL), Value::array({ item->item_id, quantity, m_shopType }),
      [this, item, quantity](const Reply&) {
        buyResponse(item, quantity);
        resetQuantity();
      },
      Call { .refused =
                 [this](const Reply& reply) {
                   tell(reply);
                   resetQuantity();
                 },
             .coverUntilAnswered = true });
}

void BaseShop::buyResponse(const std::shared_ptr<Item>& item, int quantity) {
  shell().showMessage(std::to_string(quantity) + " " + item->item_name + " succesfully bought!");
  // The client lowers the balance itself: 3 at 250 takes 750, so 1000 gold becomes 250.
  const double total = quantity * item->buy_price;
  auto lowered = [total](double balance) { return balance - total; };
  // Bounded before the cast, because converting a double outside the range of int32_t is
  // undefined.
  auto clamp32 = [](double v) {
    return static_cast<int32_t>(
        std::clamp(v, double(std::numeric_limits<int32_t>::min()), double(std::numeric_limits<int32_t>::max())));
  };
  // Gold and prestige are kept as text and written back through figureText, while tokens, pvp and
  // merit are whole numbers. A material is paid by adding a negative amount.
  const std::string& type = item->buy_type;
  if (type == "gold")
    Character::character_gold = figureText(lowered(platform::parseNumber(Character::character_gold.get())));
  else if (type == "prestige")
    Character::character_prestige = figureText(lowered(platform::parseNumber(Character::character_prestige)));
  else if (type == "token")
    Character::account_tokens = clamp32(lowered(Character::account_tokens.get()));
  else if (type == "pvp")
    Character::character_pvp_point = clamp32(lowered(Character::character_pvp_point));
  else if (type == "merit")
    Character::character_merit = clamp32(lowered(Character::character_merit));
  else if (const MaterialShop* row = materialShop(m_shopType); row && type == row->buyType)
    Character::addMaterials(row->material, -clamp32(total));
  // The bought goods are entered in the form "id:quantity", for example "wpn_5:3".
  Character::addRewards(Value(item->item_id + ":" + std::to_string(quantity)));
  updatePlayerCurrency();
  if (auto* hud = dynamic_cast<CharacterHud*>(shell().HUD.get())) hud->setBasicData();
  // Clears selectedBuyitem, while item stays valid through the reply handler's own copy.
  onCloseConfItem();
  // Fills the tiles again after Character has changed, so a newly bought item gets its "Owned"
  // mark.
  m_grid->redraw();
}

// Whatever the reply, the quantity is 1 again; a confirmation still open shows the quantity its "Buy" now sends.
void BaseShop::resetQuantity() {
  m_buyQuantity = 1;
  // Does nothing when the purchase has already closed the popup; after a refusal it brings
  // quantity and total back in line.
  writeQuantity();
}

void BaseShop::onCloseConfItem() {
  if (m_buyPanel) {
    if (auto h = m_buyPanel->iconHolder()) GF::removeAllChild(h.get());
    // m_buyPanel is null before the popup is destroyed, so a call that comes back here meanwhile
    // finds nothing to close. The local pointer keeps the popup alive until the end of the block.
    auto panel = std::exchange(m_buyPanel, nullptr);
    Tolvenhart::clearLoader(*panel);
    panel->destroy();
  }
  // Reset even without a popup, so the next purchase starts from one piece and no item.
  m_buyQuantity = 1;
  selectedBuyitem = nullptr;
}

// --- closing ---------------------------------------------------------------------------------------------------------

void BaseShop::teardown() {
  main& m = shell();
  // The HUD is brought up to date with what was bought while the shop was open; the cast skips a
  // missing HUD or one of another type.
  if (auto* hud = dynamic_cast<CharacterHud*>(m.HUD.get())) {
    hud->setBasicData();
    hud->loadFrame();
  }
  onCloseConfItem();
  // There is no grid when the shop closes before initShopData has run.
  if (m_grid) m_grid->clear();
  // The parts tried on are released while the mannequin that holds them still exists.
  for (DisplayObjectPtr* p : { &tempWeaponMC, &tempBackItemMC, &tempHairMC, &tempBackHairMC, &tempSkirtMC })
    release(*p);
  for (auto& p : tempSetArray) release(p);
  tempSetArray.clear();
  for (auto& outfit : outfits)
    if (outfit) outfit->destroy();
  outfits.clear();
  if (m_tooltip) {
    m_tooltip->hide();
    m_tooltip->destroy();
    m_tooltip.reset();
  }
  // The lists are static and outlive this shop, so they would go on holding the mannequin's clips
  // if they weren't emptied.
  OutfitManager::clearStaticMc();
  for (auto* l :
       { &weaponArray, &backArray, &accArray, &setArray, &hairArray, &essentialArray, &consumableArray, &skillArray })
    l->clear();
  m_buyQuantity = 1;
  // Comes last, when the parts tried on and the outfits are gone and the mannequin can be emptied.
  removeCharMCItems(part<DisplayObjectContainer>("char_mc"));
}

void BaseShop::removeCharMCItems(const std::shared_ptr<DisplayObjectContainer>& mannequin) {
  if (!mannequin) return;
  // The inner slots are emptied before the mannequin itself, because paths such as "head.hair" no
  // longer resolve once its children are removed.
  for (std::string_view worn : { "weapon", "back", "skirt", "head.hair", "head.face", "back_hair" })
    emptySlot(holder(mannequin, worn));
  GF::removeAllChild(mannequin.get());
}

}  // namespace dw
