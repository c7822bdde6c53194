/*
 * Draws two pet screens: a showcase of one pet with its skills and their tooltips, and a paged
 * shop of packs showing six item icons, the outfit on two figures and the pet. Both load a pet
 * movie through SWFInventory, take the figure and the skill icons out of it in a callback, and put
 * the icons on numbered slots. The shop draws each page from the fixed PACKS table together with
 * m_status and m_packs, which getDataResponse fills. Buying goes through the popup to "buyPack",
 * whose reply adds the items, settles the tokens and requests the data again.
 */
#include "events/Anniversary4th_Pets.h"

#include <utility>

#include "Managers/OutfitManager.h"
#include "Managers/SWFLoader.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "events/AnniversaryParts.h"
#include "events/PanelParts.h"
#include "platform/display/Event.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/ScreenRegistry.h"
#include "shell/ToolTip.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_SCREEN(Anniversary4th_Pet::NAME, Anniversary4th_Pet);
DW_REGISTER_SCREEN(Anniversary4th_Pets::NAME, Anniversary4th_Pets);

namespace {

using eventparts::NONE;

// The final 1 starts the slot numbering at one, matching the loops below that build "skill_1" to
// "skill_6".
const PartsTable PET_PARTS =
    PartsTable { { "btn_PetShop" }, { "btn_Recharge" }, { "btn_close" }, { "pet_mc", Screen::Holder } }
        .rows("skill_", 6, NONE, Screen::Clip, 1)
        .add({ { "skill_1_lvTxt", Screen::Text },
               { "skill_2_lvTxt", Screen::Text },
               { "skill_3_lvTxt", Screen::Text },
               { "skill_4_lvTxt", Screen::Text },
               { "skill_5_lvTxt", Screen::Text },
               { "skill_6_lvTxt", Screen::Text } });
const PartsTable PETS_PARTS = PartsTable { { "btn_buy" },
                                           { "btn_close" },
                                           { "btn_next" },
                                           { "btn_prev" },
                                           { "char_mc", Screen::Holder },
                                           { "char_mc2", Screen::Holder },
                                           { "pet_mc", Screen::Holder },
                                           { "popup", Screen::Holder },
                                           { "popup.txt_desc", Screen::Text },
                                           { "popup.btn_close" },
                                           { "popup.btn_confirm" },
                                           { "tick" },
                                           { "titleTxt", Screen::Text },
                                           { "xMC1" },
                                           { "xMC2" } }
                                  .rows("iconMc", 6, NONE, Screen::Holder)
                                  .rows("skill_", 6, NONE, Screen::Clip, 1);
DW_REGISTER_PARTS(Anniversary4th_Pet::NAME, PET_PARTS);
DW_REGISTER_PARTS(Anniversary4th_Pets::NAME, PETS_PARTS);

// The name of the skill icon the screen gives a slot.
constexpr std::string_view SKILL_ICON = "skillIcon";
constexpr double PET_SCALE = 1.5;
// Negative values pass too, since updatePurchase only asks whether a status is 0.
constexpr Range PACK_STATUS { "pack status", -range::EXACT, range::EXACT };

std::string skill(int i) { return "skill_" + std::to_string(i); }

// The number of a gendered id ("hair_336_1" -> "336").
std::string numberOf(std::string_view id) {
  // In "hair_336_1" the underscores are at 4 and 8, so three characters are taken from 5. With no
  // second underscore, as in the PACKS ids, the rest of the string is taken; with none at all the
  // result is empty.
  const size_t first = id.find('_');
  if (first == std::string_view::npos) return "";
  const size_t second = id.find('_', first + 1);
  return std::string(
      id.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1));
}

// A slot back to its empty look: frame 1, and the icon the screen added taken out. The icon is known by its name,
// not by its place: the parts of the frame the slot goes to are put above it.
void emptySlot(MovieClip& slot) {
  // The loop below runs until no child has the icon's name, so a slot that was filled more than
  // once still ends up empty.
  slot.gotoAndStop(1);
  while (auto icon = slot.getChildByName(SKILL_ICON)) slot.removeChild(icon.get());
}

// The skill's icon on a slot at frame 3, above the frame's parts.
void showSkill(MovieClip& slot, const DisplayObjectPtr& icon) {
  GF::freezeArt(icon.get());
  // emptySlot finds the icon by this name; without it, icons would pile up as the slot is filled
  // again.
  icon->setName(std::string(SKILL_ICON));
  // The frame is changed before the icon is added, which is what puts the icon above that frame's
  // parts.
  slot.gotoAndStop(3);
  slot.addChild(icon);
}

}  // namespace

// --- the showcase ---------------------------------------------------------------------------------------------------

Anniversary4th_Pet::Anniversary4th_Pet(main& host, const Value&) : Anniversary4thScreen(host, NAME, PET_PARTS) {}

std::string Anniversary4th_Pet::tipText(const Tip& tip) {
  // Level 3 named "Skill 3" gives the lines "Skill 3" and "Level 3", a blank line, then the text.
  return tip.name + "\nLevel " + std::to_string(tip.level) + "\n\n" + tip.text;
}

void Anniversary4th_Pet::resetSlots() {
  for (int i = 1; i <= SLOTS; ++i) {
    emptySlot(*part<MovieClip>(skill(i)));
    part<TextField>(skill(i) + "_lvTxt")->setText("");
  }
}

void Anniversary4th_Pet::setUp() {
  // Clears the slots at once, so they are blank until the pet movie arrives and if it never does.
  resetSlots();
  for (int i = 1; i <= SLOTS; ++i) {
    // The roll handlers are wired before m_tooltip is set, which is fine because they test it each
    // time they run.
    wire(
        skill(i), [this, i] { showTip(i); }, platform::display::MouseEvent::ROLL_OVER);
    wire(
        skill(i),
        [this] {
          if (m_tooltip) m_tooltip->hide();
        },
        platform::display::MouseEvent::ROLL_OUT);
  }
  // This tooltip is one shared object. It becomes a child of this screen here and teardown has to
  // take it out again.
  m_tooltip = ToolTip::getInstance();
  if (m_tooltip) {
    m_tooltip->setFollowMouse(true);
    m_tooltip->fixedWidth(350);
    m_tooltip->multiLine(true);
    addChild(m_tooltip);
  }
  SWFInventory::load(std::string(PET), guard([this](const SWFInventory::Loaded& loaded) { onPetMovie(loaded); }));
  wire("btn_close", [this] { destroy(); });
  wire("btn_Recharge", [this] { shell().loadPanel("Panels.Recharge"); });
  wire("btn_PetShop", [this] { shell().loadPanel("Panels.PetShop"); });
}

void Anniversary4th_Pet::onPetMovie(const SWFInventory::Loaded& loaded) {
  auto root = loaded.movie ? loaded.movie->makeRoot() : nullptr;
  // Without a movie the screen stays as setUp left it: blank slots and no tips.
  if (!root) return;
  if (auto figure = GF::getContentChild(root.get(), "PetStaticFullBody", loaded.classSpace.get())) {
    GF::freezeArt(figure.get());
    // The negative horizontal scale mirrors the figure; both directions are enlarged one and a
    // half times.
    figure->setScaleX(-PET_SCALE);
    figure->setScaleY(PET_SCALE);
    part<DisplayObjectContainer>("pet_mc")->addChild(figure);
  }
  resetSlots();
  // Cleared along with the slots, so a tip exists only where the loop below finds an icon.
  m_tips = {};
  for (int i = 1; i <= SLOTS; ++i) {
    // The movie counts its icons from zero and the slots count from one: "Skill_0" goes on
    // "skill_1". A missing icon skips its slot, leaving it blank, and the loop goes on with the
    // next.
    auto icon = GF::getContentChild(root.get(), "Skill_" + std::to_string(i - 1), loaded.classSpace.get());
    if (!icon) continue;
    part<TextField>(skill(i) + "_lvTxt")->setText("Lv. " + std::to_string(i));
    showSkill(*part<MovieClip>(skill(i)), icon);
    m_tips[i - 1] = Tip { "Skill " + std::to_string(i), i, "Pet skill " + std::to_string(i) };
  }
}

void Anniversary4th_Pet::showTip(int slot) {
  // Slots are numbered from 1 and m_tips from 0. An empty entry means the slot has no icon, and
  // rolling over it shows nothing.
  if (!m_tooltip || !m_tips[slot - 1]) return;
  m_tooltip->show(tipText(*m_tips[slot - 1]));
}

void Anniversary4th_Pet::teardown() {
  // The shared tooltip leaves hidden and whole, for the other screens.
  if (m_tooltip) {
    m_tooltip->hide();
    m_tooltip->removeFromParent();
  }
  // With the pointer cleared, a late roll-over or roll-out finds no tooltip to touch.
  m_tooltip.reset();
  Anniversary4thScreen::teardown();
}

// --- the tailed-beast packs -----------------------------------------------------------------------------------------

// clang-format off
const std::array<Anniversary4th_Pets::Pack, Anniversary4th_Pets::PAGES> Anniversary4th_Pets::PACKS = { {
  { "Tornado Jyubi", "wpn_838", "back_455", "accessory_162", "hair_336", "set_729", "pet_tornado_jyubi" },
  { "Christmas Kyubi", "wpn_637", "back_316", "accessory_91", "hair_236", "set_579", "pet_christmas_kyubi" },
  { "Christmas Hachibi", "wpn_641", "back_320", "accessory_92", "hair_239", "set_581", "pet_christmas_hachibi" },
  { "Winter Nanabi", "wpn_673", "back_344", "accessory_98", "hair_256", "set_599", "pet_winter_nanabi" },
  { "Festival Rokubi", "wpn_693", "back_355", "accessory_106", "hair_260", "set_607", "pet_festival_rokubi" },
  { "Easter Gobi", "wpn_694", "back_356", "accessory_107", "hair_261", "set_608", "pet_easter_gobi" },
  { "Summer Yobi", "wpn_710", "back_370", "accessory_111", "hair_273", "set_625", "pet_summer_yobi" },
  { "Festival Sanbi", "wpn_743", "back_398", "accessory_130", "hair_295", "set_660", "pet_festival_sanbi" },
  { "Thunderstorm Nibi", "wpn_747", "back_402", "accessory_135", "hair_299", "set_666", "pet_thunderstorm_nibi" },
  { "Desert Ichibi", "wpn_787", "back_436", "accessory_152", "hair_325", "set_711", "pet_desert_ichibi" },
} };
// clang-format on

Anniversary4th_Pets::Anniversary4th_Pets(main& host, const Value&)
    : Anniversary4thScreen(host, NAME, PETS_PARTS), m_gender(Character::character_gender == 1 ? 1 : 0) {}

// The order of the result is relied on by index elsewhere: 0 weapon, 1 back item, 2 accessory, 3
// hair, 4 set, 5 pet. Only hair and set take the gender, so page 0 with gender 1 gives
// "hair_336_1" and "set_729_1" but plain "wpn_838".
std::array<std::string, 6> Anniversary4th_Pets::idsOf(int page, int gender) {
  const Pack& p = PACKS[static_cast<size_t>(page)];
  const std::string g = "_" + std::to_string(gender);
  return { std::string(p.weapon),   std::string(p.back),    std::string(p.accessory),
           std::string(p.hair) + g, std::string(p.set) + g, std::string(p.pet) };
}

int64_t Anniversary4th_Pets::priceOf(int page) const {
  // A positive price from the server wins. With no list, a list too short for the page or a price
  // of 0, the fixed price for the account type is used.
  if (m_packs && static_cast<size_t>(page) < m_packs->size() && (*m_packs)[page].price > 0)
    return (*m_packs)[page].price;
  return Character::account_type == 0 ? FREE_PRICE : PREMIUM_PRICE;
}

void Anniversary4th_Pets::setUp() {
  wire("btn_close", [this] { destroy(); });
  wire("btn_buy", [this] { onBuy(); });
  // A pack a page; its items, figures, purchase state and title are drawn at each turn.
  m_pager.show(PAGES);
  wire("btn_prev", [this] { changePage(-1); });
  wire("btn_next", [this] { changePage(1); });
  // The pager calls drawn to paint a page; the arrows are wired by this screen above, and
  // changePage passes their presses on.
  m_pager.attach(*this, { .previous = part("btn_prev"),
                          .next = part("btn_next"),
                          .hideArrowsAtEnds = true,
                          .screenWiresArrows = true,
                          .drawn = [this] {
                            drawItemsAndPet();
                            drawFigures();
                            updatePurchase();
                            part<TextField>("titleTxt")->setText(std::string(PACKS[pack()].title));
                          } });
  wire("popup.btn_close", [this] { part("popup")->setVisible(false); });
  wire("popup.btn_confirm", [this] {
    // page() is evaluated when confirm is pressed, so the pack requested is the one on show then.
    command(
        "buyPack", Value::array({ page() }), [this](const Reply& reply) { buyPackResponse(reply.raw()); },
        Replies::Every, SERVICE);
  });
  // Both account markers are hidden here so that exactly one can be shown below: "xMC2" for a free
  // account, "xMC1" for the others.
  for (const char* hidden : { "btn_prev", "popup", "tick", "xMC1", "xMC2" }) part(hidden)->setVisible(false);
  part<TextField>("titleTxt")->setText(std::string(PACKS[0].title));
  part(Character::account_type == 0 ? "xMC2" : "xMC1")->setVisible(true);
  getData();
}

void Anniversary4th_Pets::getData() {
  command(
      "getData", Value::array(), [this](const Reply& reply) { getDataResponse(reply.raw()); }, Replies::Every, SERVICE);
}

void Anniversary4th_Pets::getDataResponse(const Value& raw) {
  const Reply reply(raw);
  if (!reply.ok()) {
    shell().getError(reply.error());
    return;
  }
  struct State {
    std::vector<int64_t> status;
    std::optional<std::vector<PackInfo>> packs;
  };
  // Everything is gathered in a local State and copied to the members only once the whole reply
  // has been read, so a refused reply leaves the previous status and prices in use.
  const auto state = reply.read([&reply](Figures& f) {
    State s;
    for (const Value& v : f.list("package_status", PAGES)) s.status.push_back(f.of(v, "pack status", PACK_STATUS));
    // An absent or null "packs" leaves the optional empty; priceOf then uses the fixed prices and
    // updatePurchase finds no locks.
    if (reply.has("packs") && !reply["packs"].is_null()) {
      s.packs.emplace();
      for (const Value& entry : f.list("packs", PAGES)) {
        Figures p = f.in(entry);
        // The default price of 0 means that none was given, which priceOf answers with the fixed
        // price.
        s.packs->push_back({ p.get("price", range::tokens, 0), platform::at(entry, "locked") == Value(true) });
      }
    }
    return s;
  });
  if (!state) {
    shell().showMessage(state.refusal());
    return;
  }
  m_status = state->status;
  m_packs = state->packs;
  drawFigures();
  updatePurchase();
  drawItemsAndPet();
}

// Only the sign of the step counts: 1 goes forward, -1 back.
void Anniversary4th_Pets::changePage(int step) { m_pager.step(step > 0); }

void Anniversary4th_Pets::drawFigures() {
  const Pack& p = PACKS[pack()];
  // The bare number lets one pack dress both figures: page 0 puts "hair_336_0" on char_mc and
  // "hair_336_1" on char_mc2, whatever the player's gender. The hair and skin colours are the
  // player's own.
  const std::string hair = "hair_" + numberOf(p.hair), set = "set_" + numberOf(p.set);
  // A fresh composer for each drawing; the previous one goes first.
  if (m_outfit) m_outfit->destroy();
  m_outfit = OutfitManager::create(false);
  ++m_composers;
  for (const auto& [figure, g] : { std::pair { "char_mc", "_0" }, std::pair { "char_mc2", "_1" } })
    m_outfit->fillOutfit(part<DisplayObjectContainer>(figure), std::string(p.weapon), std::string(p.back), set + g,
                         hair + g, "face_01_1", Character::character_color_hair, Character::character_color_skin);
}

void Anniversary4th_Pets::updatePurchase() {
  // Status 0 offers the pack for sale and another value shows the tick. A page past the end of the
  // status list counts as not for sale, which also guards the index.
  const bool open = pack() < m_status.size() && m_status[pack()] == 0;
  part("tick")->setVisible(!open);
  part("btn_buy")->setVisible(open);
  // A lock overrides the status: neither the tick nor the buy button shows.
  if (m_packs && pack() < m_packs->size() && (*m_packs)[pack()].locked) {
    part("tick")->setVisible(false);
    part("btn_buy")->setVisible(false);
  }
}

void Anniversary4th_Pets::drawItemsAndPet() {
  const auto ids = idsOf(page(), m_gender);
  SWFLoader::loadItems(std::vector<std::string>(ids.begin(), ids.end()), art(), "iconMc");
  // The old pet goes at once, so the page does not show it beside the new items while the next
  // movie loads.
  part<DisplayObjectContainer>("pet_mc")->removeChildren();
  m_petShown.clear();
  // The callback keeps this number while m_petRequest moves on. If two page turns make requests 4
  // and 5 and movie 4 arrives last, 4 no longer matches 5 and it is ignored.
  const uint64_t request = ++m_petRequest;
  SWFInventory::load(ids[5],
                     guard([this, request](const SWFInventory::Loaded& loaded) { onPetMovie(request, loaded); }));
}

void Anniversary4th_Pets::onPetMovie(uint64_t request, const SWFInventory::Loaded& loaded) {
  // A movie asked for by a page no longer shown is dropped.
  if (request != m_petRequest) return;
  auto root = loaded.movie ? loaded.movie->makeRoot() : nullptr;
  if (!root) return;
  m_petShown = loaded.petId;
  if (auto figure = GF::getContentChild(root.get(), "PetStaticFullBody", loaded.classSpace.get())) {
    GF::freezeArt(figure.get());
    part<DisplayObjectContainer>("pet_mc")->addChild(figure);
  }
  for (int i = 1; i <= 6; ++i) {
    auto slot = part<MovieClip>(skill(i));
    // Emptied before the icon is looked up, so a pet with fewer skills does not keep icons from
    // the page before.
    emptySlot(*slot);
    auto icon = GF::getContentChild(root.get(), "Skill_" + std::to_string(i - 1), loaded.classSpace.get());
    if (icon) showSkill(*slot, icon);
  }
}

void Anniversary4th_Pets::onBuy() {
  // Nothing is sent yet: this only writes the title and price of the current page into the popup,
  // whose confirm button sends the purchase.
  part<TextField>("popup.txt_desc")
      ->setText("Confirm buying the " + std::string(PACKS[pack()].title) + " Package for " +
                std::to_string(priceOf(page())) + " Tokens ?");
  part("popup")->setVisible(true);
}

void Anniversary4th_Pets::buyPackResponse(const Value& raw) {
  // Hidden before the status is examined, so the popup closes whichever branch follows.
  part("popup")->setVisible(false);
  const Reply reply(raw);
  // Statuses 2 and 3 have notices of their own and are tested before ok(), which would otherwise
  // pass them to the general error message.
  if (reply.is(2)) {
    shell().getNotice(TOO_FEW);
    return;
  }
  if (reply.is(3)) {
    shell().getNotice(OWNED);
    return;
  }
  if (!reply.ok()) {
    shell().getError(reply.error());
    return;
  }
  // The default of -1 marks a reply without a balance and is told apart below from a true balance
  // of 0.
  const auto balance = reply.read([](Figures& f) { return f.get("account_tokens", range::tokens, -1); });
  if (!balance) {
    shell().showMessage(balance.refusal());
    return;
  }
  // Uses the player's gender, so the hair and set added are the variants that drawItemsAndPet
  // shows as icons.
  const auto ids = idsOf(page(), m_gender);
  Value added = Value::array();
  for (const std::string& id : ids) added.push_back(id);
  // An empty string means the rewards were accepted. Otherwise the text is shown and the steps
  // below are skipped.
  if (const std::string refused = Character::addRewards(added); !refused.empty()) return shell().showMessage(refused);
  part("tick")->setVisible(true);
  part("btn_buy")->setVisible(false);
  // Shown hair, set, back item, weapon, accessory, pet; added weapon, back item, accessory, hair, set, pet.
  shell().giveReward(1, ids[3] + "," + ids[4] + "," + ids[1] + "," + ids[0] + "," + ids[2] + "," + ids[5]);
  // A balance from the server, 0 included, replaces the tokens; without one the page's price is
  // subtracted instead.
  if (*balance >= 0)
    setTokens(*balance);
  else
    lowerTokens(priceOf(page()));
  // The tick set above holds only until this reply, which redraws the page from the new status
  // list.
  getData();
}

void Anniversary4th_Pets::teardown() {
  // Makes loads still under way stale, so onPetMovie returns before it touches the parts of a
  // closed screen.
  ++m_petRequest;
  if (m_outfit) m_outfit->destroy();
  m_outfit.reset();
  Anniversary4thScreen::teardown();
}

}  // namespace dw
