/*
 * Shows the battle animations of one kind in pages of slots and lets the player try, buy and wear
 * them. The constructor reads the records of the five kinds; a tab click copies one kind's list
 * into m_categoryData, and the pager then draws through renderSlot. That method also fills
 * m_slotRecords, where the slot handlers look up their record by slot number. Buying and wearing
 * ask the server first: Character changes in the reply handlers, and the page is then redrawn from
 * it. Trying an animation puts frame scripts on the body and, for attacks, an enter-frame listener
 * that has to be taken off before the next one starts and at closing.
 */
#include "shops/Animation_Shop.h"

#include <cctype>
#include <utility>

#include "Managers/AmfManager.h"
#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "Storage/Library.h"
#include "Storage/OwnedList.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/display/TextField.h"
#include "platform/display/Timeline.h"
#include "shell/PartsTable.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_SCREEN(Animation_Shop::NAME, Animation_Shop);

namespace {

// The parts below panelMC.
const PartsTable PARTS = PartsTable { { "char_mc", Screen::Clip } }
                             .rows("anim_", Animation_Shop::SLOTS)
                             .add({ { "btn_prev" },
                                    { "btn_next" },
                                    { "txt_page", Screen::Text },
                                    { "txt_gold", Screen::Text },
                                    { "txt_token", Screen::Text },
                                    { "btn_getGold" },
                                    { "btn_getToken" },
                                    { "btn_close" },
                                    // A missing tab drops its kind.
                                    { "btn_standby", Screen::Clip, Screen::OPTIONAL },
                                    { "btn_dodge", Screen::Clip, Screen::OPTIONAL },
                                    { "btn_win", Screen::Clip, Screen::OPTIONAL },
                                    { "btn_dead", Screen::Clip, Screen::OPTIONAL },
                                    { "btn_attack", Screen::Clip, Screen::OPTIONAL } });
constexpr std::string_view ROOT = "panelMC";
DW_REGISTER_PARTS_UNDER(Animation_Shop::NAME, ROOT, PARTS);

// A null record reads as kind "" here and as price 0 in priceOf.
std::string kindOf(const Animation_Shop::Record& r) { return r ? r->category.toString() : ""; }
double priceOf(const Animation_Shop::Record& r) { return r ? r->price.number() : 0; }
// A field that is not present counts as false without being converted.
bool truthy(const Field& f) { return f.present() && f.toBoolean(); }

DisplayObjectPtr child(const std::shared_ptr<DisplayObjectContainer>& slot, const char* name) {
  return slot ? slot->getChildByName(name) : nullptr;
}

// Labels come from the catalogue while the frames come from the art, so a jump is preceded by this
// test where the art may lack the label.
bool hasLabel(const MovieClip& clip, std::string_view label) {
  for (const auto& l : clip.currentLabels())
    if (l.name == label) return true;
  return false;
}

}  // namespace

// --- the rules -------------------------------------------------------------------------------------------------------

bool Animation_Shop::hasAnimation(const Record& r) {
  if (!r) return false;
  // An attack of price 0 belongs to the player even when the owned list doesn't name it.
  if (kindOf(r) == "attack" && priceOf(r) == 0) return true;
  return OwnedList::has(Character::character_animations, r->id.toString());
}

bool Animation_Shop::isEquipped(const Record& r, std::string_view kind) {
  if (!r) return false;
  const Value& worn = platform::at(Character::equipped_animations, kind);
  const std::string id = worn.is_null() ? "" : platform::toString(worn);
  // A stored id decides alone. With none stored for the kind, the attack of price 0 counts as
  // worn, so a new character already shows one as equipped.
  if (!id.empty()) return id == r->id.toString();
  return kindOf(r) == "attack" && priceOf(r) == 0;
}

// onSale and locked exclude each other, since one needs a price above 0 and the other a price of
// 0. A buyable record at 50 tokens that isn't owned is on sale; one at 0 that is neither buyable
// nor owned is locked.
bool Animation_Shop::onSale(const Record& r) { return r && priceOf(r) > 0 && truthy(r->buyable) && !hasAnimation(r); }

bool Animation_Shop::locked(const Record& r) { return r && priceOf(r) == 0 && !truthy(r->buyable) && !hasAnimation(r); }

int Animation_Shop::pagesOf(size_t records) {
  // A temporary pager with the shop's own options does the counting, so the result follows the
  // same rule as the screen: 17 records give 3 pages.
  Pager pager(PAGING);
  pager.show(records);
  return pager.pages();
}

// --- opening ---------------------------------------------------------------------------------------------------------

Animation_Shop::Animation_Shop(main& shell, const Value&)
    : Screen(shell, NAME, Options { .parts = PARTS, .root = ROOT }) {
  // The records are loaded for the kinds without a tab too; m_tabButtons then takes the kinds
  // whose tab exists, in the order of KINDS, and the first of them is the one shown at opening.
  for (std::string_view kind : KINDS) m_animationShopData[std::string(kind)] = AnimationLibrary::getCategory(kind);
  for (std::string_view kind : KINDS)
    if (tab(kind)) m_tabButtons.emplace_back(kind);
  if (!m_tabButtons.empty()) m_currentTab = m_tabButtons.front();
  // Without a single tab m_currentTab is "", and operator[] adds an empty list under it, so the
  // shop opens with no records.
  m_categoryData = m_animationShopData[m_currentTab];

  for (const std::string& kind : m_tabButtons) {
    auto button = tab(kind);
    std::string name = kind;
    // "standby" becomes "Standby" for the tooltip. The cast to unsigned char is needed because
    // toupper is undefined for negative values.
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    Tolvenhart::showDynamicTooltip(button, name);
    wire(button, [this, kind] { onTabButtonClick(kind); });
    // The hover handlers leave the current tab alone, or its selected frame 3 would be lost as
    // soon as the pointer crossed it.
    wire(
        button,
        [this, kind] {
          if (kind != m_currentTab) tab(kind)->gotoAndStop(2);
        },
        platform::display::MouseEvent::MOUSE_OVER);
    wire(
        button,
        [this, kind] {
          if (kind != m_currentTab) tab(kind)->gotoAndStop(1);
        },
        platform::display::MouseEvent::MOUSE_OUT);
  }
  resetTabs();

  dressBody();
  standBody();
  auto figure = body();
  // The resting positions that followBody works against, read before a tried attack can shift the
  // body. m_holdBodyX stays empty when the figure has no lower_body, and following is then off.
  m_holdX = figure->x();
  if (auto lower = figure->getChildByName("lower_body")) m_holdBodyX = lower->x();

  m_pager.attach(*this, { .label = part<TextField>("txt_page"),
                          .previous = part("btn_prev"),
                          .next = part("btn_next"),
                          .drawSlot = [this](int n, std::optional<size_t> index) { renderSlot(n, index); } });
  wire("btn_getGold", [this] { openRecharge(true); });
  wire("btn_getToken", [this] { openRecharge(false); });
  wire("btn_close", [this] { closePanel(); });
  // The handlers keep the slot number, not a record, because the record in a slot changes with the
  // page and the tab.
  for (int n = 0; n < SLOTS; ++n) {
    auto cell = slot(n);
    wire(child(cell, "clickmask"), [this, n] { onPlayAnimation(n); });
    shell.initButtonOn(events(), child(cell, "btn_buy"), [this, n](Event&) { buyConfirmation(n); });
    wire(child(cell, "btn_equip"), [this, n] { onEquipAnimation(n); });
  }
  showCurrencies();
  // Draws the slots through renderSlot, so the pager must be attached and m_categoryData set
  // before this.
  m_pager.show(m_categoryData.size());
}

std::shared_ptr<MovieClip> Animation_Shop::body() const { return part<MovieClip>("char_mc"); }

std::shared_ptr<DisplayObjectContainer> Animation_Shop::slot(int n) const {
  // Null for a number outside the slots; child() passes that null on.
  return n >= 0 && n < SLOTS ? part<DisplayObjectContainer>("anim_" + std::to_string(n)) : nullptr;
}

std::shared_ptr<MovieClip> Animation_Shop::tab(std::string_view kind) const {
  return part<MovieClip>("btn_" + std::string(kind));
}

Animation_Shop::Record Animation_Shop::slotRecord(int n) const {
  return n >= 0 && n < SLOTS ? m_slotRecords[static_cast<size_t>(n)] : nullptr;
}

void Animation_Shop::resetTabs() {
  for (const std::string& kind : m_tabButtons) tab(kind)->gotoAndStop(kind == m_currentTab ? 3 : 1);
}

void Animation_Shop::showCurrencies() {
  text("txt_gold", Character::character_gold.get());
  text("txt_token", std::to_string(Character::account_tokens.get()));
}

void Animation_Shop::dressBody() {
  // A stickman is not dressed and m_outfits stays null, which teardown allows for.
  if (Character::is_stickman) return;
  m_outfits = OutfitManager::create(false);
  m_outfits->fillOutfit(body(), Character::character_weapon, Character::character_back_item, Character::character_set,
                        Character::character_hair, Character::character_face, Character::character_color_hair,
                        Character::character_color_skin);
}

// The body loops the label of the record worn for the first kind shown, or the weapon's own standing animation.
void Animation_Shop::standBody() {
  auto figure = body();
  std::string label;
  if (!m_currentTab.empty()) {
    // First choice: the label of the record worn for the current kind. Nothing worn is looked up
    // as an empty id.
    const Value& worn = platform::at(Character::equipped_animations, m_currentTab);
    if (auto record = AnimationLibrary::getAnimation(worn.is_null() ? "" : platform::toString(worn)))
      label = record->label.toString();
  }
  // The weapon's "standby" animation is read second and so wins over the worn record. If the
  // weapon names none, or the library has no record for it, the earlier label stays.
  if (auto weapon = Library::getItemInfo(Character::character_weapon); weapon && weapon->anims.isObject()) {
    const Value& standby = platform::at(weapon->anims.toValue(), "standby");
    const std::string id = standby.is_null() ? "" : platform::toString(standby);
    if (!id.empty())
      if (auto record = AnimationLibrary::getAnimation(id)) label = record->label.toString();
  }
  // A worn record without a label the body has: the body's own standing loop.
  if (label.empty() || !hasLabel(*figure, label)) label = "standby";
  // A body that lacks "standby" as well is left as it is.
  if (!hasLabel(*figure, label)) return;
  Tolvenhart::addStandByFrameScript(figure, label);
  figure->gotoAndPlay(label);
}

// --- kinds and pages -------------------------------------------------------------------------------------------------

void Animation_Shop::onTabButtonClick(const std::string& kind) {
  if (destroyed()) return;
  // Set before resetTabs, which compares the tabs with m_currentTab to choose frame 3 or 1.
  m_currentTab = kind;
  resetTabs();
  m_categoryData = m_animationShopData[kind];
  m_pager.show(m_categoryData.size());
}

// Just the sign of the step counts: 1 and 5 both go one page forward, 0 and negative values one
// page back.
void Animation_Shop::changePage(int step) { m_pager.step(step > 0); }

void Animation_Shop::renderAnimationList() { m_pager.draw(); }

void Animation_Shop::renderSlot(int n, std::optional<size_t> index) {
  auto cell = slot(n);
  Record record = index ? m_categoryData[*index] : nullptr;
  // Stored before the early return, so an emptied slot holds null and a late click on it finds no
  // record instead of one from the previous page.
  m_slotRecords[static_cast<size_t>(n)] = record;
  cell->setVisible(false);
  if (!record) return;
  cell->setVisible(true);
  // Slots are reused from page to page, so the marks of the previous record are cleared before
  // those of the new one are set.
  show(child(cell, "emblemMC"), false);
  show(child(cell, "equippedTxt"), false);
  if (auto pose = std::dynamic_pointer_cast<MovieClip>(child(cell, "pose"))) {
    const std::string label = record->label.toString();
    // A record without a label poses as "attack_01"; onPlayAnimation tries the weapon's own attack
    // first for such a record.
    const std::string shown = label.empty() ? "attack_01" : label;
    if (hasLabel(*pose, shown))
      pose->gotoAndStop(std::string_view(shown));
    else
      pose->gotoAndStop(1);
  }
  Tolvenhart::showDynamicTooltip(child(cell, "clickmask"), record->name.toString());
  if (truthy(record->premium)) show(child(cell, "emblemMC"), true);
  auto buy = child(cell, "btn_buy");
  // Three states: on sale shows the price button under the overlay, locked shows the overlay
  // without buttons, and the rest have no overlay.
  if (onSale(record)) {
    show(buy, true);
    if (auto label = std::dynamic_pointer_cast<TextField>(
            std::static_pointer_cast<DisplayObjectContainer>(buy)->getChildByName("txt")))
      label->setText(platform::numberToString(priceOf(record)));
    show(child(cell, "overlay"), true);
    show(child(cell, "btn_equip"), false);
  } else if (locked(record)) {
    show(buy, false);
    show(child(cell, "btn_equip"), false);
    show(child(cell, "overlay"), true);
  } else {
    show(buy, false);
    show(child(cell, "overlay"), false);
    const bool worn = hasAnimation(record) && isEquipped(record, m_currentTab);
    // The text and the equip button are opposites: a worn record shows the text, the others in
    // this branch the button.
    show(child(cell, "equippedTxt"), worn);
    show(child(cell, "btn_equip"), !worn);
  }
}

// --- playing ---------------------------------------------------------------------------------------------------------

void Animation_Shop::onPlayAnimation(int n) {
  Record record = slotRecord(n);
  auto figure = body();
  if (!record || !figure) return;
  std::string label = record->label.toString();
  // An empty label stands for the weapon's own attack: its attack_type is played, or "attack_01"
  // when there is no weapon record or no type.
  if (label.empty()) {
    auto weapon = Library::getItemInfo(Character::character_weapon);
    const std::string attack = weapon && weapon->attack_type.isString() ? std::string(weapon->attack_type.text()) : "";
    label = attack.empty() ? "attack_01" : attack;
  }
  auto range = Tolvenhart::getLabelFrames(figure.get(), label);
  // Leaves before the scripts are cleared, so an unknown label doesn't disturb the animation now
  // running.
  if (!range) return;
  // Scripts of the previous animation would otherwise still fire, stopping or looping the new one
  // when it passes their frame.
  figure->clearFrameScripts();
  if (truthy(record->loop)) {
    Tolvenhart::addStandByFrameScript(figure, label);
  } else {
    // Played once, the body stays on the label's last frame until the next animation.
    std::weak_ptr<MovieClip> weak = figure;
    // Script positions count from 0 and frame numbers from 1, so a label ending at frame 40 gets
    // its stop at 39. The clip holds the script, and a shared pointer back to the clip would keep
    // it alive for good; hence the weak one.
    figure->addFrameScript(range->end - 1, [weak] {
      if (auto c = weak.lock()) c->stop();
    });
  }
  // Called for the other kinds too, because passing false ends the following of an earlier attack
  // and puts the body back at its resting x.
  followBody(kindOf(record) == "attack");
  figure->gotoAndPlay(label);
}

// Takes the listener off and undoes the shift it made. An id of 0 means that nothing is being
// followed, which following() reports.
void Animation_Shop::stopFollowing() {
  if (auto figure = body()) {
    if (m_following) events().removeListener(figure.get(), Event::ENTER_FRAME, false, m_following);
    figure->setX(m_holdX);
  }
  m_following = 0;
}

// While an attack plays, the lower body keeps its place on the screen: the body moves against it.
void Animation_Shop::followBody(bool attack) {
  // Ends the previous following first; otherwise a second attack would leave two listeners running
  // and the id of just the newer one.
  stopFollowing();
  auto figure = body();
  if (!attack || !m_holdBodyX || !figure) return;
  m_following = events().addListener(figure, Event::ENTER_FRAME, [this](Event&) {
    auto f = body();
    auto lower = f ? f->getChildByName("lower_body") : nullptr;
    if (!lower) return;
    // The shift of the lower body, scaled to the parent's units, is taken off the resting x. With
    // m_holdX 200, a resting lower x of 10, a current one of 30 and scale 1, the body goes to 180,
    // and the lower body stays at 180 + 30 = 210, as at rest. A mirrored body has a negative
    // scaleX, which turns the shift round.
    f->setX(m_holdX - (lower->x() - *m_holdBodyX) * f->scaleX());
  });
}

// --- buying and wearing ----------------------------------------------------------------------------------------------

void Animation_Shop::buyConfirmation(int n) {
  Record record = slotRecord(n);
  if (!record) return;
  // onBuyAnimation takes no argument and reads the choice from here once the player has confirmed.
  m_selectedAnimData = record;
  confirm("Are you sure want to buy " + record->name.toString() + " animation for " +
              platform::numberToString(priceOf(record)) + " tokens?",
          [this] { onBuyAnimation(); });
}

void Animation_Shop::onBuyAnimation() {
  Record record = m_selectedAnimData;
  if (!record) return;
  // Checked before the balance: a premium record on an account of type 0 leads to the recharge
  // screen, however many tokens there are.
  if (Character::account_type == 0 && truthy(record->premium)) {
    shell().loadPanel("Panels.Recharge");
    return;
  }
  if (Character::account_tokens.get() < priceOf(record)) {
    shell().showMessage("You don't have enough tokens to buy this animation");
    return;
  }
  // The reply handler holds its own copy of the record, because the selection may have moved on
  // when the answer comes.
  call(
      std::string(BUY_CALL), Value::array({ record->id.toString() }),
      [this, record](const Reply&) { buyResponse(record); }, refusalTold());
}

void Animation_Shop::buyResponse(const Record& record) {
  std::string owned = Character::character_animations;
  // The list is comma-separated: "ani_1" becomes "ani_1,ani_2", and hasAnimation finds the new
  // entry at the redraw.
  owned += "," + record->id.toString();
  Character::character_animations = owned;
  Character::account_tokens = platform::toInt(Character::account_tokens.get() - priceOf(record));
  // The balance line, the HUD and the slots are refreshed after Character has changed, since they
  // show what it holds. The redraw swaps the buy button for the equip button.
  showCurrencies();
  if (auto* hud = dynamic_cast<CharacterHud*>(shell().HUD.get())) hud->setBasicData();
  renderAnimationList();
}

void Animation_Shop::onEquipAnimation(int n) {
  Record record = slotRecord(n);
  if (!record) return;
  m_selectedAnimData = record;
  // The kind is copied at the click. By the time of the reply another tab may be open, and the id
  // has to go under the kind it was chosen for.
  const std::string kind = m_currentTab;
  call(
      std::string(USE_CALL), Value::array({ record->id.toString() }),
      [this, record, kind](const Reply&) { equipResponse(record, kind); }, refusalTold());
}

void Animation_Shop::equipResponse(const Record& record, const std::string& kind) {
  // The stored value may be something other than an object, for example null, and is replaced by
  // an empty one before a key is set.
  if (!Character::equipped_animations.is_object()) Character::equipped_animations = Value::object();
  Character::equipped_animations[kind] = record->id.toString();
  renderAnimationList();
}

Screen::Call Animation_Shop::refusalTold() {
  return { .refused =
               [this](const Reply& reply) {
                 // A null reply ends without a message. A "result" that is present but null counts
                 // as no text, and the faulted handler adds no message of its own.
                 if (reply.raw().is_null()) return;
                 shell().showMessage(reply.has("result") && !reply["result"].is_null() ? reply.message()
                                                                                       : std::string(UNKNOWN_ERROR));
               },
           .faulted = [](const Value&) {},
           .coverUntilAnswered = true };
}

// The headquarters converts tokens to gold; tokens come from the top-up screen. The shop stays open beneath.
void Animation_Shop::openRecharge(bool gold) {
  if (gold)
    shell().loadExternalSwfPanel("Headquarter", "Headquarter");
  else
    shell().loadPanel("Panels.Recharge");
}

// --- closing ---------------------------------------------------------------------------------------------------------

void Animation_Shop::teardown() {
  // Needs the figure to remove the listener and reset its x, so it comes before the children are
  // removed below.
  stopFollowing();
  if (m_outfits) m_outfits->destroy();
  m_outfits = nullptr;
  m_animationShopData.clear();
  m_tabButtons.clear();
  m_categoryData.clear();
  m_slotRecords = {};
  m_selectedAnimData = nullptr;
  // The figure is emptied while it still hangs in the screen; the screen's own children go last.
  if (auto figure = body()) GF::removeAllChild(figure.get());
  GF::removeAllChild(this);
}

}  // namespace dw
