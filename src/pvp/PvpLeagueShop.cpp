/*
 * Reads the shop's lists from one server reply, shows the chosen tab a page at a time through a
 * ShopGrid, and turns a confirmed choice into a purchase call. The grid draws by calling back
 * through its hooks, which read the list that m_tab names. A filled slot keeps its entry in
 * m_slots, where the tooltip, try-on and exchange handlers find it by slot number. The reply runs
 * initButton for the wiring and then initUI, which runs again after an exchange to redraw from the
 * new balances. teardown restores what the opening changed outside the shop.
 */
#include "pvp/PvpLeagueShop.h"

#include <algorithm>

#include "Managers/AssetsLoader.h"
#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/display/Event.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/EscapeKeyManager.h"
#include "shell/PartsTable.h"
#include "shell/ScreenRegistry.h"
#include "shell/ScreenView.h"
#include "shell/Tolvenhart.h"
#include "shell/ToolTip.h"
#include "shell/main.h"
#include "shops/BaseShop.h"

namespace dw {

DW_REGISTER_FEATURE(PvpLeagueShop::NAME, PvpLeagueShop);

namespace {

constexpr Screen::Part SLOT[] = {
  { "iconMC", Screen::Holder },
  { "iconMC.rewardIcon.iconHolder", Screen::Holder },
  { "iconMC.skillIcon.iconHolder", Screen::Holder },
  { "iconMC.btn_preview" },
  { "iconMC.ownedTxt", Screen::Text },
  { "iconMC.amountTxt", Screen::Text },
  { "clickMask" },
  { "currencyMC", Screen::Clip },
  { "btn_exchange" },
};
constexpr Screen::Part CONFIRMATION[] = {
  { "txt_title", Screen::Text },
  { "currencyMC", Screen::Clip },
  { "iconMC", Screen::Holder },
  { "btn_confirm" },
  { "btn_cancel" },
};
const PartsTable PARTS =
    PartsTable {
      { "btn_close" },
      { "mcWeapon", Screen::Clip },
      { "mcBackItem", Screen::Clip },
      { "mcSkill", Screen::Clip },
      { "btn_prev" },
      { "btn_next" },
      { "txt_page", Screen::Text },
      { "txt_coin", Screen::Text },
      { "txt_gold", Screen::Text },
      { "txt_purple", Screen::Text },
      { "btn_help" },
      { "char_mc", Screen::Holder },
    }
        .rows("item_", PvpLeagueShop::itemPerPage, SLOT, Screen::Clip)
        .add({ { "confirmationMC", Screen::Holder } })
        .add(CONFIRMATION, "confirmationMC");
DW_REGISTER_PARTS_UNDER(PvpLeagueShop::NAME, "panelMC", PARTS);

// One range serves all three price figures. Its ceiling of 1,000,000,000 lies below the int32
// limit of 2,147,483,647, so the narrowing casts in buyResponse keep the value; a ceiling above
// that limit would break them.
constexpr Range POINTS { "price", 0, 1e9 };
constexpr size_t MOST_ENTRIES = 10000;
// The order matters: getItemResponse takes lists 0, 1 and 2 as weapons, backs and skills and joins
// those from 3 on into m_others. A new key belongs after the first three.
constexpr const char* LISTS[] = { "weapons", "backs", "skills", "accs", "items", "essentials", "hairs", "sets" };

// The part of a code before its first underscore: "weapon_12" gives "weapon". Without an
// underscore find returns npos, and substr then yields the whole code.
std::string kindOf(std::string_view code) { return std::string(code.substr(0, code.find('_'))); }

// Does nothing when the object is null, is no container, or has no child at the path, so callers
// need not check the art first.
void emptyHolder(const DisplayObjectPtr& within, std::string_view path) {
  auto* c = dynamic_cast<DisplayObjectContainer*>(within.get());
  if (auto p = c ? c->getChildByPath(path) : nullptr) GF::removeAllChild(p.get());
}

// Takes the pointer by reference and resets it, so a second call on the same member finds null and
// returns at once. The animation is stopped before the piece leaves its parent.
void release(DisplayObjectPtr& piece) {
  if (!piece) return;
  GF::stopAll(piece.get());
  piece->removeFromParent();
  piece.reset();
}

}  // namespace

// --- opening -------------------------------------------------------------------------------------------------------

PvpLeagueShop::PvpLeagueShop(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME, Options { .parts = PARTS, .movie = movie, .root = "panelMC", .external = true }) {
  escapeKeys().addListener(childAt(""), guard([this] { closePanel(); }));
  m_tooltip = ToolTip::getInstance();
  // The hooks are the grid's only view of the shop's data: entries and idAt go through
  // selectedCategory on each call, so a tab change needs no new grid. They capture this, which
  // holds because the shop owns the grid.
  m_grid =
      std::make_unique<ShopGrid>(*this, shell.platformServices().assets, "pvpLeagueShop", itemPerPage,
                                 // The arrows go to changePage, which turns the grid's page.
                                 Pager::Controls { .label = part<TextField>("txt_page") },
                                 ShopGrid::Hooks {
                                     .entries = [this] { return selectedCategory().size(); },
                                     .idAt = [this](size_t i) { return selectedCategory()[i].code; },
                                     .movieOf = BaseShop::movieOf,
                                     .emptyTile = [this](int n) { emptyTile(n); },
                                     .fillTile = [this](int n, size_t entry, const ShopGrid::Movie& movie,
                                                        Wiring& page) { return completeIcon(n, entry, movie, page); },
                                     .previewArrived =
                                         [this](const IconChain::Arrival& a) {
                                           // It goes to the part of its own tab's kind, or nowhere.
                                           if (!a.failed && !a.tag.empty()) previewItem(a.bytes, a.tag);
                                         },
                                 });
  // What the shop found is what it gives back when it closes.
  if (auto village = shell.keptScreen("Panels.Village")) m_villageWasVisible = village->visible();
  if (shell.HUD) m_hudWasVisible = shell.HUD->visible();
  // Must stay below the two visibility readings: it changes what they record, and teardown would
  // otherwise put back the hidden state instead of the one found at opening.
  shell.handleVillageHUDVisibility(false);
  wire("btn_close", [this] { closePanel(); });
  part("confirmationMC")->setVisible(false);
  // The slots stay hidden until the reply has come and completeIcon shows them one by one.
  for (int n = 0; n < itemPerPage; ++n) slot(n)->setVisible(false);
  call("PvpLeague.getShopItems", nullptr, [this](const Reply& reply) { getItemResponse(reply); });
}

PvpLeagueShop::~PvpLeagueShop() = default;

std::shared_ptr<DisplayObjectContainer> PvpLeagueShop::slot(int n) const {
  return part<DisplayObjectContainer>("item_" + std::to_string(n));
}

// The test for both materials has to come first, or a price with y 5 and p 3 would stop at frame 2
// and leave out its purple part. With y 0 and p 3 the result is 3; with both 0 it is 4, whatever
// the points are.
int PvpLeagueShop::getCurrencyType(const Price& price) {
  if (price.y > 0 && price.p > 0) return 1;
  if (price.y > 0) return 2;
  if (price.p > 0) return 3;
  return 4;
}

std::string PvpLeagueShop::getAssetPath(std::string_view code) { return BaseShop::getAssetPath(code); }

// Returns a reference into the member list, so it must not be held across a new reply or teardown,
// which replace or empty the lists. A tab name other than the back and skill ones falls back to
// the weapons.
const std::vector<PvpLeagueShop::Entry>& PvpLeagueShop::selectedCategory() const {
  if (m_tab == "mcBackItem") return m_backs;
  if (m_tab == "mcSkill") return m_skills;
  return m_weapons;
}

// Parses the whole reply into local lists before touching a member, so a refused reply leaves the
// shop's lists as they were and only shows the refusal.
void PvpLeagueShop::getItemResponse(const Reply& reply) {
  auto got = reply.read([&](Figures& f) {
    std::vector<std::vector<Entry>> lists;
    Figures data = f.in(reply["data"]);
    for (const char* key : LISTS) {
      std::vector<Entry> list;
      for (const Value& e : data.list(key, MOST_ENTRIES)) {
        // The three prices sit in a nested object "p", which itself has a "p" figure for the
        // purple material. Each of them defaults to 0, meaning that currency is not asked for.
        Figures ef = f.in(platform::at(e, "p"));
        Entry entry { platform::at(e, "id"), platform::getString(e, "code"), {} };
        entry.price = { ef.get("pts", POINTS, 0), ef.get("y", POINTS, 0), ef.get("p", POINTS, 0) };
        list.push_back(std::move(entry));
      }
      lists.push_back(std::move(list));
    }
    return lists;
  });
  if (!got) return shell().showMessage(got.refusal());
  m_weapons = (*got)[0];
  m_backs = (*got)[1];
  m_skills = (*got)[2];
  m_others.clear();
  for (size_t i = 3; i < got->size(); ++i) m_others.insert(m_others.end(), (*got)[i].begin(), (*got)[i].end());
  initButton();
  initUI();
}

// Tab frames are 1 at rest, 2 under the mouse and 3 for the open tab. The wiring lives here and
// not in initUI because initUI runs again after each exchange, while this runs once per accepted
// reply.
void PvpLeagueShop::initButton() {
  for (std::string_view name : tabButton) {
    auto tab = part<MovieClip>(name);
    tab->gotoAndStop(1);
    const std::string tabName(name);
    wire(tab, [this, tabName] { changeCategory(tabName); });
    wire(
        tab,
        [tab] {
          // Frame 3 is left alone on both roll over and roll out; otherwise passing the mouse over
          // the open tab would wipe its mark.
          if (tab->currentFrame() != 3) tab->gotoAndStop(2);
        },
        MouseEvent::ROLL_OVER);
    wire(
        tab,
        [tab] {
          if (tab->currentFrame() != 3) tab->gotoAndStop(1);
        },
        MouseEvent::ROLL_OUT);
  }
  wire("btn_prev", [this] { changePage("btn_prev"); });
  wire("btn_next", [this] { changePage("btn_next"); });
}

// Puts the shop in its starting state: the player's own outfit on the figure, current balances, no
// confirmation and the weapon tab. Pieces tried on earlier are released first, so they do not stay
// on the figure beside the outfit filled in below.
void PvpLeagueShop::initUI() {
  auto figure = part<DisplayObjectContainer>("char_mc");
  if (m_previewWeapon) release(m_previewWeapon);
  if (m_previewBack) release(m_previewBack);
  if (!Character::is_stickman) {
    auto outfit = OutfitManager::create(false);
    // Each run adds one outfit manager to the list. They are kept until teardown, which destroys
    // them all, so the shop holds on to earlier ones after an exchange too.
    m_outfits.push_back(outfit);
    outfit->fillOutfit(figure, Character::displayWeapon(), Character::displayBackItem(), Character::displaySet(),
                       Character::displayHair(), Character::character_face, Character::displayHairColor(),
                       Character::character_color_skin);
  }
  updatePlayerCurrency();
  Tolvenhart::showDynamicTooltip(part("btn_help"), HELP);
  part("confirmationMC")->setVisible(false);
  m_tab = "mcWeapon";
  m_tabIndicator = "weapon";
  for (std::string_view name : tabButton) part<MovieClip>(name)->gotoAndStop(name == m_tab ? 3 : 1);
  // Comes last because the hooks read m_tab; shown earlier, the grid would list the tab that was
  // open before.
  m_grid->show();
}

void PvpLeagueShop::updatePlayerCurrency() {
  part<TextField>("txt_coin")->setText(std::to_string(Character::character_pvp_point));
  part<TextField>("txt_gold")->setText(std::to_string(Character::getMaterialAmount(GOLD_MATERIAL)));
  part<TextField>("txt_purple")->setText(std::to_string(Character::getMaterialAmount(PURPLE_MATERIAL)));
}

// --- tabs and pages ------------------------------------------------------------------------------------------------

void PvpLeagueShop::changeCategory(std::string_view name) {
  // A click while icons are still loading is dropped, not queued. Icons are fetched for an index
  // into the current list, so switching lists midway would put entries of the new tab into slots
  // meant for the old one.
  if (isLoading()) return;
  std::string indicator;
  if (name == "mcWeapon")
    indicator = "weapon";
  else if (name == "mcBackItem")
    indicator = "back";
  else if (name == "mcSkill")
    indicator = "skill";
  else
    return;
  for (std::string_view t : tabButton) part<MovieClip>(t)->gotoAndStop(t == name ? 3 : 1);
  m_tab = std::string(name);
  m_tabIndicator = indicator;
  m_grid->show();
}

void PvpLeagueShop::changePage(std::string_view button) {
  if (button == "btn_next" || button == "btn_prev") m_grid->turn(button == "btn_next");
}

// --- the page's tiles ----------------------------------------------------------------------------------------------

void PvpLeagueShop::emptyTile(int n) {
  // Resetting the state also drops the cached tooltip and the entry. The slot handlers return
  // early without an entry, so an emptied slot can neither open a confirmation nor start a try-on.
  m_slots[static_cast<size_t>(n)] = SlotState {};
  auto s = slot(n);
  emptyHolder(s, "iconMC.rewardIcon.iconHolder");
  emptyHolder(s, "iconMC.skillIcon.iconHolder");
  if (auto clip = std::dynamic_pointer_cast<MovieClip>(s)) clip->gotoAndStop(1);
  s->setVisible(false);
  show(s, "iconMC.skillIcon", false);
  show(s, "iconMC.amountTxt", false);
}

// The frame is chosen before any text is written, so the texts go to the fields of the frame on
// show. A price of 50 points and 2 gold goes to frame 2, with 50 in txt_coin, 2 in txt_gold and no
// purple text.
void PvpLeagueShop::drawPrice(const std::shared_ptr<DisplayObjectContainer>& currency, const Price& price) {
  auto clip = std::dynamic_pointer_cast<MovieClip>(currency);
  if (!clip) return;
  const int frame = getCurrencyType(price);
  clip->gotoAndStop(frame);
  text(clip, "content.txt_coin", std::to_string(price.pts));
  if (frame == 1 || frame == 2) text(clip, "content.txt_gold", std::to_string(price.y));
  if (frame == 1 || frame == 3) text(clip, "content.txt_purple", std::to_string(price.p));
}

// Fills slot n from the loaded movie of one entry and returns whether it could. The checks come
// before the slot is made visible, so a false return leaves it as emptyTile left it.
bool PvpLeagueShop::completeIcon(int n, size_t index, const ShopGrid::Movie& movie, Wiring& page) {
  const Entry entry = selectedCategory()[index];
  auto s = slot(n);
  auto icon = movie.root ? GF::getContentChild(movie.root.get(), "icon", movie.classes.get()) : nullptr;
  auto record = BaseShop::recordOf(entry.code);
  // A movie without its icon, or a code the catalogue cannot give, leaves its slot hidden; the chain goes on.
  if (!icon || !record) return false;
  if (!Character::play_items_animation) GF::stopAll(icon.get());
  // The icon is handed to the grid's keeping as well as to the slot, under the group name
  // iconMCArray.
  m_grid->keep(ShopGrid::iconMCArray, icon);
  s->setVisible(true);
  std::dynamic_pointer_cast<MovieClip>(s)->gotoAndStop(1);
  show(s, "iconMC.btn_preview", false);
  // The code decides between the two holders, not the open tab: any code containing "skill" uses
  // skillIcon and gets the preview button.
  const bool skill = entry.code.find("skill") != std::string::npos;
  show(s, "iconMC.rewardIcon", !skill);
  show(s, "iconMC.skillIcon", skill);
  auto place = std::dynamic_pointer_cast<DisplayObjectContainer>(
      s->getChildByPath(skill ? "iconMC.skillIcon.iconHolder" : "iconMC.rewardIcon.iconHolder"));
  if (place) place->addChild(icon);
  if (skill) {
    if (auto own = std::dynamic_pointer_cast<MovieClip>(movie.root->getChildByName(entry.code))) own->gotoAndStop(1);
    auto preview = s->getChildByPath("iconMC.btn_preview");
    preview->setVisible(true);
    const std::string code = entry.code;
    page.wire(preview, [this, code] { shell().openPreview(code); });
  }
  // Only the weapon and back tabs have a wearable piece. It is taken out of the icon's movie and
  // handed to the grid under its own group; trying an item on uses a separately opened movie, in
  // previewItem.
  const char* wearable = m_tab == "mcWeapon" ? "weapon" : m_tab == "mcBackItem" ? "back_item" : nullptr;
  if (wearable)
    if (auto piece = movie.root->getChildByName(wearable)) {
      piece->removeFromParent();
      if (!Character::play_items_animation) GF::stopAll(piece.get());
      m_grid->keep(ShopGrid::itemEquipMC, piece);
    }
  // The entry's code is the item sold, whatever the catalogue row calls it.
  const bool owned = Character::hasSkill(entry.code) > 0 || Character::isItemOwned(entry.code);
  show(s, "iconMC.ownedTxt", owned);
  if (owned) text(s, "iconMC.ownedTxt", "Owned");
  SlotState& state = m_slots[static_cast<size_t>(n)];
  state.entry = entry;
  state.kind = kindOf(entry.code);
  auto mask = s->getChildByName("clickMask");
  // Tile handlers go on the page's Wiring rather than the screen's, since they belong to this
  // filling of the slot. They capture the slot number and look the entry up when they fire.
  page.wire(
      mask, [this, n] { toolTiponOver(n); }, MouseEvent::ROLL_OVER);
  page.wire(
      mask, [this, n] { toolTiponOut(n); }, MouseEvent::ROLL_OUT);
  const std::string& id = entry.code;
  // The words are searched anywhere in the code, not just at its start, so "weapon_12" can be
  // tried on while any code containing "item" cannot. Such slots still have their tooltip and
  // exchange button.
  const bool noPreview = id.find("material") != std::string::npos || id.find("essential") != std::string::npos ||
                         id.find("item") != std::string::npos || id.find("skill") != std::string::npos;
  if (!noPreview) page.wire(mask, [this, n] { loadItem(n); });
  drawPrice(std::dynamic_pointer_cast<DisplayObjectContainer>(s->getChildByName("currencyMC")), entry.price);
  page.wire(s->getChildByName("btn_exchange"), [this, n] { openBuyConfirmation(n); });
  return true;
}

// --- tooltips and previews -----------------------------------------------------------------------------------------

void PvpLeagueShop::toolTiponOver(int n) {
  auto s = slot(n);
  std::dynamic_pointer_cast<MovieClip>(s)->gotoAndStop(2);
  SlotState& state = m_slots[static_cast<size_t>(n)];
  if (!state.entry) return;
  // The text is built on the first roll over and then reused. The optional tells "not built yet"
  // from an empty text, which is what a code without a catalogue record gets, so the lookup is not
  // repeated.
  if (!state.tooltip) {
    auto record = BaseShop::recordOf(state.entry->code);
    state.tooltip = record ? BaseShop::tooltipText(*record, record->skill ? "skill" : state.kind) : std::string();
  }
  if (!m_tooltip) return;
  if (auto stage = shell().stage()) stage->addChild(m_tooltip);
  m_tooltip->setFollowMouse(true);
  m_tooltip->fixedWidth(TOOLTIP_WIDTH);
  m_tooltip->multiLine(true);
  m_tooltip->show(*state.tooltip);
}

void PvpLeagueShop::toolTiponOut(int n) {
  std::dynamic_pointer_cast<MovieClip>(slot(n))->gotoAndStop(1);
  if (m_tooltip) m_tooltip->hide();
}

// The open tab travels along as the request's tag and comes back with the bytes, so previewArrived
// dresses the right part even if the player has changed tabs meanwhile.
void PvpLeagueShop::loadItem(int n) {
  const auto& entry = m_slots[static_cast<size_t>(n)].entry;
  if (!entry) return;
  m_grid->preview(n, entry->code, "items/" + entry->code + std::string(AssetsLoader::MOVIE_EXTENSION), m_tab);
}

void PvpLeagueShop::previewItem(const std::string& bytes, const std::string& tab) {
  const ShopGrid::Movie movie = ShopGrid::open(bytes);
  if (!movie.root) return;
  auto figure = part<DisplayObjectContainer>("char_mc");
  // Both the figure's holder and the movie's piece are checked before anything is removed, so a
  // movie lacking the piece leaves the figure dressed as it was. The reference parameter makes the
  // member point to the new piece, ready for the next release.
  auto put = [&](std::string_view slotName, DisplayObjectPtr& tried, std::string_view partName) {
    auto place = std::dynamic_pointer_cast<DisplayObjectContainer>(figure->getChildByName(slotName));
    auto piece = movie.root->getChildByName(partName);
    if (!place || !piece) return;
    GF::removeAllChild(place.get());
    release(tried);
    piece->removeFromParent();
    tried = piece;
    place->addChild(piece);
  };
  if (tab == "mcWeapon")
    put("weapon", m_previewWeapon, "weapon");
  else if (tab == "mcBackItem")
    put("back", m_previewBack, "back_item");
}

// --- buying --------------------------------------------------------------------------------------------------------

void PvpLeagueShop::openBuyConfirmation(int n) {
  const auto& entry = m_slots[static_cast<size_t>(n)].entry;
  if (!entry) return;
  // A copy, not a slot number: the purchase then still concerns this entry if the slot is refilled
  // while the confirmation is open.
  m_selectedBuyItem = entry;
  auto record = BaseShop::recordOf(entry->code);
  const std::string name = record ? record->item_name : entry->code;
  const std::string id = record ? record->item_id : entry->code;
  part("confirmationMC")->setVisible(true);
  part<TextField>("confirmationMC.txt_title")->setText(std::string(CONFIRM) + name + "?");
  drawPrice(part<DisplayObjectContainer>("confirmationMC.currencyMC"), entry->price);
  auto icon = part<DisplayObjectContainer>("confirmationMC.iconMC");
  Tolvenhart::loadItemIcon(icon, id);
  for (const char* hidden : { "amountTxt", "ownedTxt", "btn_preview" }) show(icon, hidden, false);
  wire("confirmationMC.btn_confirm", [this] { buyItemAmf(); });
  wire("confirmationMC.btn_cancel", [this] { onCloseConfItem(); });
}

void PvpLeagueShop::buyItemAmf() {
  if (!m_selectedBuyItem) return;
  // Sends the id just as the server gave it, kept as a Value, and not the item code; the code
  // serves for icons and the player's inventory.
  call("PvpLeague.buyItem", Value::array({ m_selectedBuyItem->id }), [this](const Reply&) { buyResponse(); });
}

void PvpLeagueShop::buyResponse() {
  if (!m_selectedBuyItem) return;
  const Entry bought = *m_selectedBuyItem;
  shell().showMessage(EXCHANGED);
  // The subtraction runs in 64 bits and stops at 0: with 100 points held locally and a price of
  // 150 the balance becomes 0, not -50.
  Character::character_pvp_point =
      static_cast<int32_t>(std::max<int64_t>(0, Character::character_pvp_point - bought.price.pts));
  if (bought.price.y > 0) Character::removeMaterials(GOLD_MATERIAL, static_cast<int32_t>(bought.price.y));
  if (bought.price.p > 0) Character::removeMaterials(PURPLE_MATERIAL, static_cast<int32_t>(bought.price.p));
  // The item is added before initUI runs, because completeIcon asks Character whether an entry is
  // owned when it redraws the tiles.
  Character::addRewards(Value::array({ bought.code }));
  shell().giveReward(1, Value::array({ bought.code }));
  onCloseConfItem();
  initUI();
}

void PvpLeagueShop::onCloseConfItem() {
  auto icon = part<DisplayObjectContainer>("confirmationMC.iconMC");
  emptyHolder(icon, "rewardIcon.iconHolder");
  emptyHolder(icon, "skillIcon.iconHolder");
  part("confirmationMC")->setVisible(false);
}

// --- closing -------------------------------------------------------------------------------------------------------

void PvpLeagueShop::teardown() {
  // Gives back the visibility read in the constructor, then refreshes the HUD's figures, which an
  // exchange may have changed.
  main& m = shell();
  // The village and the HUD as the shop found them: under the PvP lobby they stay hidden.
  if (auto village = m.keptScreen("Panels.Village")) village->setVisible(m_villageWasVisible);
  if (m.HUD) m.HUD->setVisible(m_hudWasVisible);
  if (auto* hud = dynamic_cast<CharacterHud*>(m.HUD.get())) hud->setBasicData();
  for (std::string_view name : tabButton)
    if (auto sprite = std::dynamic_pointer_cast<platform::display::Sprite>(part(name))) sprite->setButtonMode(false);
  release(m_previewWeapon);
  release(m_previewBack);
  for (auto& outfit : m_outfits) outfit->destroy();
  m_outfits.clear();
  // The grid is cleared while the lists its hooks index into are still filled; emptying those
  // lists first would leave idAt and completeIcon with indexes past the end.
  m_grid->clear();
  if (m_tooltip) {
    m_tooltip->hide();
    m_tooltip->destroy();
  }
  if (auto assets = m.getLoader("assets")) assets->removeAll();
  m_weapons.clear();
  m_backs.clear();
  m_skills.clear();
  m_others.clear();
  if (auto figure = part<DisplayObjectContainer>("char_mc")) GF::removeAllChild(figure.get());
}

}  // namespace dw
