/*
 * A shop for hairstyles and outfits with a dressed preview body. The catalogue gives two lists of
 * ids; the chosen tab picks one, and the pager calls renderSlot for the slots of the page, which
 * notes the id each slot holds. A click reads that id back, makes it the selection and dresses the
 * body in it. Buying sends the selection, and the reply updates the money and the belongings kept
 * in Character before the page is drawn again. A separate call may append hairs that can be tried
 * on but not bought.
 */
#include "shops/StyleShop.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Managers/AmfManager.h"
#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "Storage/OwnedList.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/display/Event.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "shell/EscapeKeyManager.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

using platform::display::Shape;

DW_REGISTER_FEATURE(StyleShop::NAME, StyleShop);

namespace {

// Every part is optional: a missing button is not wired, a missing text is not written.
// clang-format off
constexpr Screen::Part PARTS[] = {
  { "btnClose", Screen::Object, Screen::OPTIONAL },
  { "btnHair", Screen::Clip, Screen::OPTIONAL },
  { "btnColorskin", Screen::Clip, Screen::OPTIONAL },
  { "prevPageBtn", Screen::Object, Screen::OPTIONAL },
  { "nextPageBtn", Screen::Object, Screen::OPTIONAL },
  { "pageTxt", Screen::Text, Screen::OPTIONAL },
  { "getBtn", Screen::Holder, Screen::OPTIONAL },
  { "getMoreBtn", Screen::Holder, Screen::OPTIONAL },
  { "equipBtn", Screen::Holder, Screen::OPTIONAL },
  { "convertBtn", Screen::Object, Screen::OPTIONAL },
  { "displayMc_1", Screen::Holder, Screen::OPTIONAL },
  { "displayMc_2", Screen::Holder, Screen::OPTIONAL },
  { "displayMc_3", Screen::Holder, Screen::OPTIONAL },
  { "displayMc_4", Screen::Holder, Screen::OPTIONAL },
  { "displayMc_5", Screen::Holder, Screen::OPTIONAL },
  { "displayMc_6", Screen::Holder, Screen::OPTIONAL },
  { "displayMc_7", Screen::Holder, Screen::OPTIONAL },
  { "displayMc_8", Screen::Holder, Screen::OPTIONAL },
  { "displayMc_9", Screen::Holder, Screen::OPTIONAL },
  { "displayMc_10", Screen::Holder, Screen::OPTIONAL },
  { "displayMc_11", Screen::Holder, Screen::OPTIONAL },
  { "displayMc_12", Screen::Holder, Screen::OPTIONAL },
  { "charMc", Screen::Object, Screen::OPTIONAL },
  { "lbl_hairShop", Screen::Text, Screen::OPTIONAL },
  { "txt_npc", Screen::Text, Screen::OPTIONAL },
  { "goldTxt", Screen::Text, Screen::OPTIONAL },
  { "tokenTxt", Screen::Text, Screen::OPTIONAL },
  { "lbl_hairColour", Screen::Text, Screen::OPTIONAL },
  { "lbl_SkinColor", Screen::Text, Screen::OPTIONAL },
  { "lbl_colorRequire", Screen::Text, Screen::OPTIONAL },
};
// clang-format on
DW_REGISTER_PARTS(StyleShop::NAME, PARTS);

constexpr std::string_view NPC_GREETING = "Pick a new look, ninja.";

// Counts from 1 like the names in the art, while the pager counts slots from 0.
std::string slotName(int n) { return "displayMc_" + std::to_string(n); }

// A body: a clip with the parts `head` and `upper_body`.
std::shared_ptr<DisplayObjectContainer> asBody(const DisplayObjectPtr& object) {
  auto clip = std::dynamic_pointer_cast<MovieClip>(object);
  if (!clip || !clip->getChildByName("head") || !clip->getChildByName("upper_body")) return nullptr;
  return clip;
}

// Takes a null field, so callers can pass the result of a search or a cast without testing it.
void setLabel(const std::shared_ptr<TextField>& field, std::string_view text) {
  if (field) field->setText(text);
}

// The first text field directly inside the container.
std::shared_ptr<TextField> firstText(const std::shared_ptr<DisplayObjectContainer>& container) {
  if (!container) return nullptr;
  for (const auto& child : container->children())
    if (auto field = std::dynamic_pointer_cast<TextField>(child)) return field;
  return nullptr;
}

// The catalogue's list of one kind, each entry as text with its first "%s" the gender digit; empty unless a list.
std::vector<std::string> idList(const Value& record, std::string_view key) {
  std::vector<std::string> out;
  const Value& list = platform::at(record, key);
  if (!list.is_array()) return out;
  // The gender is written into the ids as they are read, so the lists hold finished ids that can
  // be compared directly with those in the preview reply.
  for (const Value& entry : list)
    out.push_back(OwnedList::withGender(platform::toString(entry), Character::character_gender));
  return out;
}

// The record's name. An id the catalogue lacks gets its default row (named "null"): such an item is named by its id.
std::string nameOf(const Library::Ptr& item, const std::string& id) {
  return item && item->item_id.sameAs(id) ? item->item_name.toString() : id;
}

}  // namespace

// --- price and ownership rules ---------------------------------------------------------------------------------------

std::string StyleShop::currencyOf(const Library::Ptr& item) {
  // A token price above zero wins over any gold price. A null item counts as gold, and so does a
  // token price that is not a number, since comparing NaN with 0 is false.
  return item && item->item_price_tokens.number() > 0 ? "tokens" : "gold";
}

// Follows the same rule as currencyOf, so amount and currency agree: an item with 5 tokens and 100
// gold costs 5 tokens, one with 0 tokens and 100 gold costs 100 gold. A gold price that is not a
// number becomes 0 rather than reaching the labels as NaN.
double StyleShop::priceOf(const Library::Ptr& item) {
  if (!item) return 0;
  const double tokens = item->item_price_tokens.number();
  if (tokens > 0) return tokens;
  const double gold = item->item_price_gold.number();
  return std::isnan(gold) ? 0 : gold;
}

// Gold carries its unit in the text, as in "250 G". A token price is the bare number because
// renderSlot shows the currency icon beside it.
std::string StyleShop::priceLabel(const Library::Ptr& item) {
  const std::string price = platform::numberToString(priceOf(item));
  return currencyOf(item) == "tokens" ? price : price + " G";
}

// Any kind other than "set" is looked up among the hairs, matching the two tabs.
bool StyleShop::owns(std::string_view kind, std::string_view id) {
  return OwnedList::has(kind == "set" ? Character::character_sets : Character::character_hairs, id);
}

// --- opening ---------------------------------------------------------------------------------------------------------

// The shop shows only on a movie whose root is a clip; on any other it stays closed and hides nothing.
StyleShop::StyleShop(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME,
             Options { .parts = PARTS,
                       .movie = std::dynamic_pointer_cast<MovieClip>(movie),
                       .hidesVillage = std::dynamic_pointer_cast<MovieClip>(movie) != nullptr,
                       .external = true }) {
  auto view = root();
  // Without a clip nothing below runs: no buttons are wired and no calls are sent.
  if (!view) return;
  view->gotoAndStop(VIEW_FRAME);
  view->setX(0);
  view->setY(0);
  // Width and height are scaled separately, so the art fills the stage even if the proportions
  // differ.
  view->setScaleX(STAGE_W / ART_W);
  view->setScaleY(STAGE_H / ART_H);
  escapeKeys().addListener(view, [this] { closePanel(); });
  // Must come before selectTab below, which hands the size of one of these lists to the pager.
  readCatalogue();

  wire("btnClose", [this] { closePanel(); });
  wire("btnHair", [this] { selectTab("hair"); });
  wire("btnColorskin", [this] { selectTab("set"); });
  wire("prevPageBtn", [this] { onPrevPage(); });
  wire("nextPageBtn", [this] { onNextPage(); });
  // The pager has to be attached before selectTab shows the first page. Its slot k is the art's
  // slot k + 1, so k = 0 draws displayMc_1.
  m_pager.attach(*this, { .label = part<TextField>("pageTxt"),
                          .drawSlot = [this](int k, std::optional<size_t> index) { renderSlot(k + 1, index); },
                          // The slots' art and the preview body stand still.
                          .drawn = [this] { GF::stopAll(art().get()); },
                          .ready = [this] { return open(); } });
  for (int n = 1; n <= SLOTS; ++n) wire(slotName(n), [this, n] { onSelectSlot(n); });
  wireButton(part("getBtn"), [this] { onBuy(); });
  wireButton(part("getMoreBtn"), [this] { onGetMore(); });
  wireButton(part("equipBtn"), [this] { onChangeGender(); });

  text("lbl_hairShop", "Style Shop");
  text("txt_npc", NPC_GREETING);
  for (const char* label : { "lbl_hairColour", "lbl_SkinColor", "lbl_colorRequire" }) text(label, "");
  show("convertBtn", false);
  restyleControls();
  // The body is looked for before the first renderOutfit, which does nothing while m_body is null.
  // The shop then opens with the look the player already wears.
  ensureBody();
  renderOutfit(Character::displaySet(), Character::displayHair());
  showCurrencies();
  selectTab("hair");

  // Sent last, when the shop can already be used. A refusal is ignored: the hair list simply stays
  // as the catalogue gave it.
  call(
      std::string(PREVIEW_CALL), nullptr, [this](const Reply& reply) { onPreviewResponse(reply.raw()); },
      Call { .cover = false, .refused = [](const Reply&) {} });
}

// The handlers ask this first, because a click, a dialog answer or a reply can arrive after the
// shop has closed.
bool StyleShop::open() const { return !destroyed() && root(); }

std::shared_ptr<MovieClip> StyleShop::root() const { return std::dynamic_pointer_cast<MovieClip>(art()); }

std::shared_ptr<DisplayObjectContainer> StyleShop::slot(int n) const {
  if (n < 1 || n > SLOTS) return nullptr;
  return part<DisplayObjectContainer>(slotName(n));
}

// An id is empty for a number outside 1 to SLOTS as well as for a slot with no item on this page,
// so callers have one case to test.
std::string StyleShop::slotId(int n) const { return n >= 1 && n <= SLOTS ? m_slotIds[static_cast<size_t>(n - 1)] : ""; }

void StyleShop::readCatalogue() {
  auto setting = GameData::get("shop");
  const Value& shop = setting ? *setting : platform::nullValue();
  // The "style" record is used when the catalogue has one, else "normal". The choice is kept in
  // m_shopType because the buy call sends it along. With no catalogue at all both lists end up
  // empty.
  const bool style = platform::at(shop, "style").is_object();
  m_shopType = style ? "style" : "normal";
  const Value& record = platform::at(shop, m_shopType);
  m_hairArray = idList(record, "hairs");
  m_setArray = idList(record, "sets");
}

void StyleShop::showCurrencies() {
  text("goldTxt", Character::character_gold.get());
  text("tokenTxt", std::to_string(Character::account_tokens.get()));
}

// "BUY" and "GET MORE" write their labels; the gender button becomes a wide button under the preview with a drawn
// swap icon before its label, sized to fit; the set tab's icon is narrowed.
void StyleShop::restyleControls() {
  setLabel(firstText(part<DisplayObjectContainer>("getBtn")), "BUY");
  setLabel(firstText(part<DisplayObjectContainer>("getMoreBtn")), "GET MORE");
  if (auto gender = part<DisplayObjectContainer>("equipBtn")) {
    // The width is derived from the button's height, and the two lines below centre the button on
    // PREVIEW_CX and GAP_CY.
    const double w = GENDER_BTN_H * GENDER_BTN_WIDE * 2.5;
    gender->setX(PREVIEW_CX - w / 2);
    gender->setY(GAP_CY - GENDER_BTN_H / 2);
    // Removing an icon of the same name first keeps a second run from stacking two of them.
    if (auto old = gender->getChildByName("swapIcon")) old->removeFromParent();
    auto icon = std::make_shared<Shape>();
    icon->setName("swapIcon");
    auto& g = icon->graphics();
    // Were s 20, the upper arrow would run from x 6 to 26 at y - 5 with its head stroke going back
    // to (21, y - 10). The lower one runs the other way at y + 5, ending at (11, y + 10).
    const double s = GENDER_ICON, y = GENDER_BTN_H / 2;
    // Two opposed arrows: a dark green stroke under a white one.
    for (const auto& [thickness, colour] : { std::pair { 5.0, 0x1f5a2a }, std::pair { 2.5, 0xffffff } }) {
      g.lineStyle(thickness, colour);
      g.moveTo(6, y - s / 4);
      g.lineTo(6 + s, y - s / 4);
      g.lineTo(6 + s - s / 4, y - s / 2);
      g.moveTo(6 + s, y + s / 4);
      g.lineTo(6, y + s / 4);
      g.lineTo(6 + s / 4, y + s / 2);
    }
    gender->addChild(icon);
    if (auto label = std::dynamic_pointer_cast<TextField>(gender->getChildByName("txt"))) {
      auto buy = firstText(part<DisplayObjectContainer>("getBtn"));
      platform::display::TextFormat format;
      // Font and size are taken from the "BUY" label so that the two buttons match; without that
      // label the field keeps its own.
      if (buy) {
        const auto buyFormat = buy->getTextFormat(0, 1);
        format.font = buyFormat.font;
        format.size = buyFormat.size;
      }
      format.align = platform::display::TextAlign::Center;
      label->setWordWrap(false);
      label->setMultiline(false);
      // Starts 4 to the right of the icon's end at 6 + s. The width below leaves 4 free at the
      // right edge and never drops under 1.
      label->setX(6 + s + 4);
      label->setWidth(std::max(1.0, w - label->x() - 4));
      label->setDefaultTextFormat(format);
      label->setText("Change Gender");
      // The largest size not above the "BUY" label's that fits between the icon and the right edge.
      double size = format.size.value_or(label->defaultTextFormat().size.value_or(12));
      // Goes down one point at a time and stops shrinking at 6 even if the text is still too wide.
      // The text is set again after each change of format so that textWidth measures the new size.
      while (size > 6 && label->textWidth() > label->width() - 2 * TextField::GUTTER) {
        size -= 1;
        format.size = size;
        label->setDefaultTextFormat(format);
        label->setText("Change Gender");
      }
    }
    gender->setVisible(true);
  }
}

// Runs on each tab change, so it must not narrow the same icon twice: a scaleX other than 1 marks
// one already done. If the tab holds several shapes directly, the last one is taken as the icon.
void StyleShop::narrowSetTabIcon() {
  auto tab = part<DisplayObjectContainer>("btnColorskin");
  if (!tab) return;
  std::shared_ptr<Shape> icon;
  for (const auto& child : tab->children())
    if (auto shape = std::dynamic_pointer_cast<Shape>(child)) icon = shape;
  if (!icon || icon->scaleX() != 1) return;
  // Read before the scale changes, because the shift below needs the full width. It moves the icon
  // by half of what was lost to keep its centre: at width 40 and scale 0.5, x grows by 10.
  const double width = icon->width();
  icon->setScaleX(OUTFIT_TAB_ICON_SCALE_X);
  icon->setX(icon->x() + width * (1 - OUTFIT_TAB_ICON_SCALE_X) / 2);
}

// --- tabs, pages and slots -------------------------------------------------------------------------------------------

const std::vector<std::string>& StyleShop::selectedCategory() const {
  return m_tab == "set" ? m_setArray : m_hairArray;
}

void StyleShop::selectTab(const std::string& tab) {
  if (!open()) return;
  // Anything but "set" becomes "hair", so m_tab holds one of two values and can serve as the kind
  // passed to owns().
  m_tab = tab == "set" ? "set" : "hair";
  if (auto b = part<MovieClip>("btnHair")) b->gotoAndStop(m_tab == "hair" ? "select" : "unselect");
  if (auto b = part<MovieClip>("btnColorskin")) b->gotoAndStop(m_tab == "set" ? "select" : "unselect");
  // Comes after the frame changes above, which may bring in an icon at its full width.
  narrowSetTabIcon();
  m_pager.show(selectedCategory().size());
}

void StyleShop::onPrevPage() {
  if (open()) m_pager.step(false);
}

void StyleShop::onNextPage() {
  if (open()) m_pager.step(true);
}

// Draws the current page again without leaving it, for when an item's state has changed but the
// list has not.
void StyleShop::renderPage() {
  if (open()) m_pager.draw();
}

// Slot n (from 1) of the page on show and its entry of the tab's list.
void StyleShop::renderSlot(int n, std::optional<size_t> index) {
  if (!open()) return;
  const std::string id = index ? selectedCategory()[*index] : "";
  // Noted even if the art lacks this slot. A slot without an entry gets the empty id, which
  // overwrites the one from the previous page and makes clicks on it do nothing.
  m_slotIds[static_cast<size_t>(n - 1)] = id;
  auto cell = slot(n);
  if (!cell) return;
  if (auto clip = std::dynamic_pointer_cast<MovieClip>(cell)) clip->gotoAndStop("enable");
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(cell->getChildByName("iconHolder"));
  // Slots are reused from page to page, so the old icon, texts and marks are cleared before
  // anything new is written.
  if (holder) holder->removeChildren();
  for (const auto& child : cell->children())
    if (auto field = std::dynamic_pointer_cast<TextField>(child)) field->setText("");
  for (const char* mark : { "newMc", "emblemMc", "lockMc", "priceMc" })
    if (auto m = cell->getChildByName(mark)) m->setVisible(false);
  cell->setVisible(!id.empty());
  if (id.empty()) return;
  if (holder) Tolvenhart::loadItemIcon(holder, id, "icon");
  // An owned item leaves here, so its price tag stays hidden. The word goes into "ownTxt", or into
  // "msgTxt" where the slot has no such field.
  if (owns(m_tab, id)) {
    auto own = std::dynamic_pointer_cast<TextField>(cell->getChildByName("ownTxt"));
    setLabel(own ? own : std::dynamic_pointer_cast<TextField>(cell->getChildByName("msgTxt")), "Owned");
    return;
  }
  auto tag = std::dynamic_pointer_cast<DisplayObjectContainer>(cell->getChildByName("priceMc"));
  if (!tag) return;
  const auto item = Library::getItemInfo(id);
  tag->setVisible(true);
  text(tag, "tokenTxt", priceLabel(item));
  // The currency icon: every part of the tag that is not a text.
  const bool tokens = currencyOf(item) == "tokens";
  // For gold the icon is hidden, since the label already ends in "G".
  for (const auto& child : tag->children())
    if (!std::dynamic_pointer_cast<TextField>(child)) child->setVisible(tokens);
}

// Selecting only previews and remembers; nothing is sent until onBuy.
void StyleShop::onSelectSlot(int n) {
  if (!open()) return;
  const std::string id = slotId(n);
  if (id.empty()) return;
  m_selectedItem = Library::getItemInfo(id);
  m_selectedId = id;
  // The tab may be changed before the purchase, so the kind is kept with the item. onBuy then
  // checks the right list of belongings even with the other tab on show.
  m_selectedKind = m_tab;
  text("txt_npc", nameOf(m_selectedItem, id));
  // Previews do not add up: a hair goes with the displayed set, a set with the displayed hair.
  if (m_tab == "set")
    renderOutfit(id, Character::displayHair());
  else
    renderOutfit(Character::displaySet(), id);
}

// --- the preview body ------------------------------------------------------------------------------------------------

void StyleShop::ensureBody() {
  if (m_bodySought) return;
  // Set before the search, so a search that finds nothing is not repeated either.
  m_bodySought = true;
  auto holder = part("charMc");
  if (!holder) return;
  // The search goes from near to far: charMc itself, then its direct children, and last a figure
  // borrowed from another screen, which is added only if charMc is a clip.
  if ((m_body = asBody(holder))) return;
  auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(holder);
  if (!container) return;
  for (const auto& child : container->children())
    if ((m_body = asBody(child))) return;
  if (!std::dynamic_pointer_cast<MovieClip>(holder)) return;
  // Borrowed from the item preview, made with the empty id: a figure dressed as the player.
  constexpr std::string_view PREVIEW = "Popups.PreviewItem";
  if (!ScreenRegistry::instance().has(PREVIEW)) return;
  auto popup = std::dynamic_pointer_cast<Screen>(ScreenRegistry::instance().make(PREVIEW, shell(), Value("")));
  auto figure = popup ? popup->part<DisplayObjectContainer>("char_mc") : nullptr;
  if (figure) {
    // The figure leaves the popup's art before the popup is destroyed below, and is then placed
    // and scaled for its new parent.
    figure->removeFromParent();
    figure->setX(BODY_OFFSET_X);
    figure->setY(BODY_OFFSET_Y);
    figure->setScaleX(BODY_SCALE);
    figure->setScaleY(BODY_SCALE);
    container->addChild(figure);
    m_body = figure;
  }
  // The popup's own dressing would race the shop's previews: it goes, the figure stays.
  if (popup) popup->destroy();
}

void StyleShop::renderOutfit(const std::string& set, const std::string& hair) {
  // Stickman characters are not dressed at all, so selecting an item for them changes only the
  // text.
  if (!open() || !m_body || Character::is_stickman) return;
  // The earlier outfit was filling the same body, so it is ended before another starts on it.
  if (m_outfit) m_outfit->destroy();
  m_outfit = OutfitManager::create(false);
  m_outfit->fillOutfit(m_body, Character::displayWeapon(), Character::displayBackItem(), set, hair,
                       Character::character_face, Character::displayHairColor(), Character::character_color_skin);
}

// --- the preview-only hairs -----------------------------------------------------------------------------------------

void StyleShop::onPreviewResponse(const Value& raw) {
  Reply reply(raw);
  // A late, failed or malformed reply changes nothing.
  if (!open() || !reply.ok() || !reply["hairs"].is_array()) return;
  const std::string ending = "_" + std::to_string(Character::character_gender);
  for (const Value& entry : reply["hairs"]) {
    const std::string id = platform::toString(entry);
    // These ids come with their gender digit in place, so those of the other gender are dropped:
    // for gender 0 the ending is "_0", and "hair_9_1" is skipped. The size test comes first
    // because the subtraction would wrap around on a shorter id.
    if (id.size() < ending.size() || id.compare(id.size() - ending.size(), ending.size(), ending) != 0) continue;
    // A hair already in the catalogue stays for sale, because it is skipped before it can be
    // marked as preview only. An id repeated in the reply is added once.
    if (std::find(m_hairArray.begin(), m_hairArray.end(), id) != m_hairArray.end()) continue;
    m_hairArray.push_back(id);
    m_previewOnly.insert(id);
  }
  // The pager is counting sets while the other tab is open. The longer hair list is then picked up
  // when selectTab next shows it.
  if (m_tab != "hair") return;
  m_pager.recount(m_hairArray.size());
}

// --- buying ----------------------------------------------------------------------------------------------------------

void StyleShop::onBuy() {
  if (!open()) return;
  // The checks run from no selection to not for sale to already owned, and the first that applies
  // is the message shown. Past them, m_selectedItem is known to be set, which the later steps rely
  // on.
  if (!m_selectedItem || m_selectedId.empty()) return shell().showMessage("Select an item first.");
  if (m_previewOnly.count(m_selectedId)) return shell().showMessage("Admin preview only - not for sale.");
  if (owns(m_selectedKind, m_selectedId)) return shell().showMessage("You already own this item.");
  const std::string text = "Buy " + nameOf(m_selectedItem, m_selectedId) + " for " +
                           platform::numberToString(priceOf(m_selectedItem)) + " " + currencyOf(m_selectedItem) + "?";
  shell().showConfirmation(text, guard([this] { confirmBuy(); }));
}

void StyleShop::confirmBuy() {
  // Checked again because the shop may have closed while the question was up; teardown also clears
  // the selection.
  if (!open() || !m_selectedItem) return;
  // The reply answers the item sent, whatever is selected by then.
  Library::Ptr item = m_selectedItem;
  const std::string id = m_selectedId;
  call(
      std::string(BUY_CALL), Value::array({ id, 1, m_shopType }),
      [this, item, id](const Reply&) { onBuyResponse(item, id); }, refusalTold());
}

void StyleShop::onBuyResponse(const Library::Ptr& item, const std::string& id) {
  shell().showMessage(nameOf(item, id) + " successfully bought!");
  // The same test as in currencyOf, so the purse reduced here is the one named in the question.
  // The new balance is worked out locally, not read from the reply.
  if (item->item_price_tokens.number() > 0)
    Character::account_tokens = platform::toInt(Character::account_tokens.get() - item->item_price_tokens.number());
  else {
    // Gold is kept as text, so it is parsed, reduced and written back: "1000" less 250 becomes
    // "750".
    const double gold = platform::parseNumber(Character::character_gold.get()) - priceOf(item);
    Character::character_gold = platform::numberToString(gold);
  }
  // Done before renderPage, which asks owns() again to decide between a price and "Owned".
  Character::addRewards(Value(id + ":1"));
  showCurrencies();
  // A HUD that is absent or of another type gives null here and is left alone.
  if (auto* hud = dynamic_cast<CharacterHud*>(shell().HUD.get())) hud->setBasicData();
  renderPage();
}

// A missing reply only takes the overlay down; status above 1 says why; anything else is the error screen.
Screen::Call StyleShop::refusalTold() {
  return { .refused =
               [this](const Reply& reply) {
                 if (!reply.raw().is_null()) tell(reply);
               },
           .faulted = [](const Value&) {},
           .coverUntilAnswered = true };
}

// --- the gender change -----------------------------------------------------------------------------------------------

void StyleShop::onChangeGender() {
  if (!open()) return;
  // Gender 0 is offered "female" and any other value "male". confirmChangeGender repeats this rule
  // to choose the digit it sends, so the two must change together.
  const std::string to = Character::character_gender == 0 ? "female" : "male";
  shell().showConfirmation("Change your character to " + to + " for " + std::to_string(GENDER_PRICE) + " tokens?",
                           guard([this] { confirmChangeGender(); }));
}

void StyleShop::confirmChangeGender() {
  if (!open()) return;
  const int gender = Character::character_gender == 0 ? 1 : 0;
  call(
      std::string(GENDER_CALL), Value::array({ gender }), [this](const Reply&) { onChangeGenderResponse(); },
      refusalTold());
}

void StyleShop::onChangeGenderResponse() {
  // Taken before closePanel, so that the steps after it work on the shell and no longer go through
  // this screen. onGetMore does the same.
  main& m = shell();
  closePanel();
  // The character select reloads the account's characters, and with them the new gender and the tokens left.
  Character::resetBattleInfo(&m);
  // Loaded panels are removed before the character select is loaded, or it would be swept away
  // with them. The notice comes last, over the new panel.
  m.removeAllChildsFromLoader();
  m.removeAllLoadedPanels();
  m.loadPanel("Panels.CharacterSelect");
  m.getNotice("Gender changed!");
}

void StyleShop::onGetMore() {
  if (!open()) return;
  main& m = shell();
  closePanel();
  m.loadPanel("Panels.Recharge");
}

// --- closing ---------------------------------------------------------------------------------------------------------

void StyleShop::teardown() {
  // The outfit goes first because it was given m_body to fill, and the art is emptied after it.
  if (m_outfit) m_outfit->destroy();
  m_outfit = nullptr;
  GF::removeAllChild(art().get());
  m_body = nullptr;
  // With the selection gone, a buy confirmed late stops at the test in confirmBuy. A purchase
  // already sent holds its own copies of item and id.
  m_selectedItem = nullptr;
  m_selectedId.clear();
  m_hairArray.clear();
  m_setArray.clear();
  m_previewOnly.clear();
}

}  // namespace dw
