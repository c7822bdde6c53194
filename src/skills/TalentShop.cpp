/*
 * Lets the player browse talent families and discover one for gold and tokens. The entrance screen
 * builds the popup over its own art and lends it the confirmation box; the popup pages through the
 * families, draws the chosen one's tree and price, and sends the purchase. m_selected indexes the
 * whole current list, not the page, and the tree, the price, the Discover button and the purchase
 * follow it. Closing empties the lists and removes the listeners, so the popup has to be opened
 * again through openThis, which reloads both.
 */
#include "skills/TalentShop.h"

#include <algorithm>

#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "Storage/SkillTreeTexts.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/TalentLogoFix.h"
#include "com/utils/Util.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "shell/Tolvenhart.h"
#include "shell/ToolTip.h"
#include "shell/main.h"
#include "skills/TalentPanel.h"

namespace dw {

DW_REGISTER_SCREEN(TalentShop::NAME, TalentShop);

namespace {

constexpr Screen::Part ENTRANCE_PARTS[] = {
  { "btnEnter", Screen::Clip, Screen::REQUIRED },
  { "btnExit", Screen::Clip, Screen::REQUIRED },
  { "confirmBox", Screen::Clip, Screen::REQUIRED },
  { "show_mc", Screen::Clip, Screen::REQUIRED },
};
DW_REGISTER_PARTS(TalentShop::NAME, ENTRANCE_PARTS);

constexpr Screen::Part POPUP_PARTS[] = {
  { "btnClose", Screen::Clip, Screen::REQUIRED },    { "btn_Headquarter", Screen::Clip, Screen::REQUIRED },
  { "getMoreBtn", Screen::Clip, Screen::REQUIRED },  { "btnNextPage", Screen::Clip, Screen::REQUIRED },
  { "btnPrevPage", Screen::Clip, Screen::REQUIRED }, { "pageTxt", Screen::Text, Screen::REQUIRED },
  { "goldTxt", Screen::Text, Screen::REQUIRED },     { "tokenTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC", Screen::Clip, Screen::REQUIRED },     { "skill_0", Screen::Clip, Screen::REQUIRED },
  { "skill_1", Screen::Clip, Screen::REQUIRED },     { "skill_2", Screen::Clip, Screen::REQUIRED },
  { "skill_3", Screen::Clip, Screen::REQUIRED },     { "treeMC", Screen::Clip, Screen::REQUIRED },
  { "treeDescMC", Screen::Clip, Screen::REQUIRED },  { "treePriceMC", Screen::Clip, Screen::REQUIRED },
  { "emblemMC", Screen::Clip, Screen::REQUIRED },    { "btnDiscover", Screen::Clip, Screen::REQUIRED },
  { "btnLearnPad", Screen::Clip, Screen::REQUIRED },
};
DW_REGISTER_PARTS(TalentsShow::NAME, POPUP_PARTS);

// The position in this array is the card's row on the page, the same number that the pager and
// loadNewTalent use.
const std::string CARD_NAMES[TalentsShow::CARDS] = { "skill_0", "skill_1", "skill_2", "skill_3" };

// Uses the panel's own test for a filled talent slot, so both screens agree on what counts as
// empty.
bool isSet(const std::optional<std::string>& field) { return TalentPanel::hasTalent(field); }

int level() { return platform::parseInt(Character::character_lvl); }
int rank() { return platform::parseInt(Character::character_rank); }

// A missing field reads as empty text, so a confirmation can still be put together without it.
std::string textOf(const DisplayObjectContainer& holder, std::string_view name) {
  auto field = holder.getChild<TextField>(name);
  return field ? field->text() : "";
}
// Null and objects that are not movie clips are passed over, so callers can hand in the result of
// a child lookup unchecked.
void toFrame(const DisplayObjectPtr& object, std::string_view label) {
  if (auto clip = std::dynamic_pointer_cast<MovieClip>(object)) GF::gotoLabelSafe(clip.get(), label, 1);
}
void toFrame(const DisplayObjectPtr& object, int frame) {
  if (auto clip = std::dynamic_pointer_cast<MovieClip>(object)) clip->gotoAndStop(frame);
}

// A list that is missing or is not an array gives no families, and the popup then opens with no
// cards. The strings are copied, so the result does not depend on the shop data staying alive.
std::vector<TalentsShow::Family> familiesOf(const Value& shop, std::string_view list) {
  std::vector<TalentsShow::Family> out;
  const Value& rows = platform::at(shop, list);
  if (!rows.is_array()) return out;
  for (const Value& row : rows)
    out.push_back({ platform::getString(row, "id"), platform::getString(row, "lab"), platform::getInt(row, "skill") });
  return out;
}

}  // namespace

// Either condition is enough: level 41 opens the gate at any rank, while level 40 still needs rank
// 4.
bool TalentShop::jouninGateOpen() { return level() > 40 || rank() >= 4; }

// --- the entrance ------------------------------------------------------------------------------------------------

TalentShop::TalentShop(main& shell, const Value&)
    : Screen(shell, NAME, Options { .parts = ENTRANCE_PARTS, .hidesVillage = true }) {
  m_confirmBox = part<MovieClip>("confirmBox");
  // The popup is a screen of its own over its part of the art, in the part's place.
  auto clip = part<MovieClip>("show_mc");
  DisplayObjectContainer* holder = clip->parent() ? clip->parent() : art().get();
  // The position is read while the clip is still in place, so that the popup lands at the same
  // depth among its neighbours. A clip without a parent has no position, and the popup then goes
  // on top of the entrance's art.
  const int index = clip->parent() ? holder->getChildIndex(clip.get()) : holder->numChildren();
  m_popup = std::make_shared<TalentsShow>(shell, clip);
  m_popup->setName("show_mc");
  holder->addChildAt(m_popup, index);

  wireButton(
      part("btnEnter"), [this] { openTalentShop(); }, "Go");
  wireButton(part("btnExit"), [this] { closeThis(); });
  m_popup->setVisible(false);
  m_confirmBox->gotoAndStop(1);
}

void TalentShop::openTalentShop() {
  m_popup->setVisible(true);
  m_popup->openThis(*this);
}

// There is one box and one pending action, so a new question replaces the one before it. Yes does
// not close the box; the action has to do that itself.
void TalentShop::showConfirmationBox(std::string_view text, std::function<void()> onYes) {
  m_confirmBox->setVisible(true);
  m_confirmBox->gotoAndStop("show");
  Screen::text(m_confirmBox, "displayTxt", text);
  m_pending = std::move(onYes);
  wire(m_confirmBox->getChildByName("yesBtn"), [this] {
    // The action is copied before it runs, so it may clear or replace m_pending without destroying
    // the function being executed.
    if (auto action = m_pending) action();
  });
  wire(m_confirmBox->getChildByName("noBtn"), [this] { closeConfirmBox(); });
}

// Only hides the box. The pending action stays stored until the next question or teardown.
void TalentShop::closeConfirmBox() { m_confirmBox->setVisible(false); }

void TalentShop::teardown() {
  m_pending = nullptr;
  // The popup is closed while its parts still exist, because closeThis reaches into the tree to
  // empty the icon holders. Only then is it destroyed and its children removed.
  m_popup->closeThis();
  m_popup->destroy();
  GF::removeAllChild(m_popup.get());
  GF::removeAllChild(this);
}

// --- the popup ---------------------------------------------------------------------------------------------------

TalentsShow::TalentsShow(main& shell, Art art) : Screen(&shell, NAME, std::move(art), POPUP_PARTS) {}

// The lists are read again at each opening, since closeThis empties them. The entrance has to be
// stored before the player can click, because discovery asks its question through it.
void TalentsShow::openThis(TalentShop& entrance) {
  auto shop = GameData::get("talent_shop");
  const Value& blob = shop ? *shop : platform::nullValue();
  m_extremeList = familiesOf(blob, "extreme");
  m_secretList = familiesOf(blob, "secret");
  m_infoHolder.clear();
  m_entrance = &entrance;
  init();
}

void TalentsShow::init() { open(true); }
void TalentsShow::initSecret() { open(false); }

void TalentsShow::open(bool extreme) {
  // closeThis lets go of the tooltip, so a reopened popup has to fetch it again.
  if (!m_tooltip) m_tooltip = ToolTip::getInstance();
  m_extreme = extreme;
  m_pager.show(families().size());
  // drawPage wires the buttons only when it draws the selected card. This call covers an empty
  // list, where close and the other buttons must still work.
  addButtonListeners();
  auto tabs = part<MovieClip>("panelMC");
  // The frame is changed before the tab button is looked up, because each tab's frame is expected
  // to carry the button that leads to the other tab.
  tabs->gotoAndStop(extreme ? "BL" : "SE");
  if (extreme)
    wireButton(
        tabs->getChildByName("btnSecret"), [this] { initSecret(); }, "Secret");
  else
    wireButton(
        tabs->getChildByName("btnBloodline"), [this] { init(); }, "Extreme");
  m_selected = 0;
  drawPage();
  setTexts();
}

void TalentsShow::setTexts() {
  part<TextField>("goldTxt")->setText(Character::character_gold.get());
  part<TextField>("tokenTxt")->setText(std::to_string(Character::account_tokens.get()));
  part<TextField>("pageTxt")->setText(m_pager.label());
}

// Gives null when the list is empty or the selection lies outside it, and callers have to check.
// The pointer goes into the list itself, so it must not be kept across closeThis or a reload.
const TalentsShow::Family* TalentsShow::selectedFamily() const {
  const auto& list = families();
  if (m_selected < 0 || m_selected >= static_cast<int>(list.size())) return nullptr;
  return &list[static_cast<size_t>(m_selected)];
}

void TalentsShow::drawPage() {
  m_infoHolder.clear();
  // All cards are hidden first and only those with a family are shown again, so a short last page
  // leaves no cards over from the page before.
  for (const std::string& name : CARD_NAMES) part(name)->setVisible(false);
  const auto& list = families();
  for (int s = 0; s < CARDS; ++s) {
    const std::optional<size_t> shown = m_pager.row(s);
    if (!shown) break;
    const int i = static_cast<int>(*shown);
    const Family& family = list[*shown];
    auto info = TalentInfo::getTalentInfos(family.id);
    const Value& row = info ? *info : platform::nullValue();
    auto card = part<MovieClip>(CARD_NAMES[s]);
    auto icon = card->getChild<MovieClip>("icon");
    auto holder = icon ? icon->getChild<DisplayObjectContainer>("holder") : nullptr;
    // The cards are reused from page to page, so the old logo has to be taken out before another
    // is added.
    if (holder) holder->removeChildren();
    card->setVisible(true);
    toFrame(icon, "enable");
    toFrame(card->getChildByName("highlight"), "idle");
    // A talent without logo art keeps an empty holder.
    if (auto logo = holder ? shell().makeArt(family.id + "_logo") : nullptr) {
      TalentLogoFix::apply(*logo, family.id);
      holder->addChild(logo);
    }
    // An extreme talent can only sit in slot 1, a secret one in slot 2 or 3, so only the slots of
    // the open tab are compared.
    const bool owned = m_extreme
                           ? Character::character_talent_1 == family.id
                           : Character::character_talent_2 == family.id || Character::character_talent_3 == family.id;
    if (auto block = card->getChildByName("iconBlock")) block->setVisible(owned);
    toFrame(card->getChildByName("emblemMC"), platform::getBool(row, "is_emblem") ? "show" : "idle");
    text(card, "nameTxt", platform::getString(row, "talent_name"));
    if (icon) toFrame(icon->getChildByName("typeIcon"), 1);
    // The handler keeps the card's row, not the family's index; loadNewTalent adds the page's
    // first row when the click comes.
    wire(card, [this, s] { loadNewTalent(s); });
    // Only the selected card fills the tree, description and price. The selection must therefore
    // lie on the page being drawn, or those parts keep the previous family.
    if (i == m_selected) {
      toFrame(card->getChildByName("highlight"), "show");
      fillTree(family);
      fillTalentInfo(family);
      addButtonListeners();
    }
  }
}

void TalentsShow::fillTree(const Family& family) {
  auto tree = part<MovieClip>("treeMC");
  // The family's frame comes first, because the skill slots looked up below belong to it.
  GF::gotoLabelSafe(tree.get(), family.lab);
  // Sized for every skill before the loop, so that tooltip k stays at index k even when a slot is
  // missing from the art. A negative count from the data becomes 0.
  m_infoHolder.assign(static_cast<size_t>(std::max(family.skills, 0)), {});
  for (int k = 0; k < family.skills; ++k) {
    auto slot = tree->getChild<MovieClip>("skill_" + std::to_string(k));
    if (!slot) continue;
    auto row =
        TalentSkillDescriptions::getTalentSkillDescriptions("talent_" + family.id + "_skill_" + std::to_string(k + 1));
    const Value& r = row ? *row : platform::nullValue();
    m_infoHolder[static_cast<size_t>(k)] = { platform::getString(r, "talent_skill_name"),
                                             platform::getString(r, "talent_skill_description") };
    slot->gotoAndStop("enable");
    toFrame(slot->getChildByName("typeIcon"), m_extreme ? 1 : 2);
    wire(
        slot, [this, k] { showTreeTooltip(k); }, MouseEvent::ROLL_OVER);
    wire(
        slot, [this] { m_tooltip->hide(); }, MouseEvent::ROLL_OUT);
    auto holder = slot->getChild<DisplayObjectContainer>("holder");
    // The name, description and roll-over handlers are already set at this point, so a slot
    // without a holder loses only its icon.
    if (!holder) continue;
    holder->removeChildren();
    const std::string skillId = platform::getString(r, "talent_skill_id");
    // A skill without a row has no id; its holder stays empty and no load is started.
    if (!skillId.empty()) Tolvenhart::loadIconSWF("skills", skillId, holder, "with_holder", true);
  }
}

void TalentsShow::fillTalentInfo(const Family& family) {
  auto info = TalentInfo::getTalentInfos(family.id);
  const Value& row = info ? *info : platform::nullValue();
  const char* look = m_extreme ? "BL" : "SE";
  auto desc = part<MovieClip>("treeDescMC");
  desc->gotoAndStop(look);
  text(desc, "treeNameTxt", platform::getString(row, "talent_name"));
  text(desc, "treeDescTxt", platform::getString(row, "talent_description"));
  auto price = part<MovieClip>("treePriceMC");
  price->gotoAndStop(look);
  // This text only informs; learnPadText makes the decision, and the levels named in both places
  // have to agree. A secret talent asks for level 60 once the first secret slot is filled, and for
  // 50 before that.
  const char* requirement = m_extreme                              ? "Lv. 40 or Above"
                            : isSet(Character::character_talent_2) ? "Lv. 60 or Above"
                                                                   : "Lv. 50 or Above";
  text(price, "treePriceTxt", requirement);
  toFrame(price->getChildByName("priceIcon"), "gold");
  toFrame(price->getChildByName("priceIcon1"), "token");
  // The confirmation reads its amounts back from these two fields, so it quotes exactly what is
  // displayed here.
  text(price, "priceGold", Util::formatNumberWithDot(platform::getNumber(row, "price_gold")));
  text(price, "priceToken", Util::formatNumberWithDot(platform::getNumber(row, "price_token")));
  toFrame(part("emblemMC"), platform::getBool(row, "is_emblem") ? "show" : "idle");
}

// No value means the family can be discovered; otherwise the text says why not. The order of the
// tests decides which reason is given when several apply.
std::optional<std::string> TalentsShow::learnPadText(bool extreme, std::string_view familyId) {
  const auto& first = Character::character_talent_2;
  const auto& second = Character::character_talent_3;
  if (extreme) {
    if (isSet(Character::character_talent_1)) return "Learned";
    if (level() < MIN_LEVEL_EXTREME) return "Must Lv.40";
    return std::nullopt;
  }
  // A secret family counts as learned when it sits in either slot, and so does any other family
  // once both slots are full, since there is no room for a third.
  if ((isSet(first) && *first == familyId) || (isSet(second) && *second == familyId) || (isSet(first) && isSet(second)))
    return "Learned";
  // The first secret talent depends on level alone; rank matters only for the second.
  if (!isSet(first)) return level() < MIN_LEVEL_SECRET_1 ? std::optional<std::string>("Must Lv.50") : std::nullopt;
  // Rank is tested before level, so a player who lacks both is told about the rank first.
  if (rank() < SPECIAL_JOUNIN) return "Must Sp.Jounin";
  if (level() < MIN_LEVEL_SECRET_2) return "Must Lv.60";
  return std::nullopt;
}

// Runs again after a change of selection as well as at opening, because whether Discover shows
// depends on the selected family.
void TalentsShow::addButtonListeners() {
  wireButton(part("btnClose"), [this] { closeThis(); });
  wireButton(part("btn_Headquarter"), [this] {
    // Cutting four characters removes the prefix btn_, so btn_Headquarter becomes Headquarter,
    // which serves as both arguments of the load. The part's name therefore decides which panel
    // opens.
    const std::string name = part("btn_Headquarter")->name().substr(4);
    shell().loadExternalSwfPanel(name, name);
  });
  wireButton(part("btnNextPage"), [this] { changePage("btnNextPage"); });
  wireButton(part("btnPrevPage"), [this] { changePage("btnPrevPage"); });
  wireButton(part("getMoreBtn"), [this] { shell().loadPanel("Panels.Recharge"); });
  auto discover = part("btnDiscover");
  const Family* family = selectedFamily();
  // An empty list has no family to discover.
  auto pad = family ? learnPadText(m_extreme, family->id) : std::optional<std::string>("");
  // Discover is shown only when there is no reason against it. The empty text used for an empty
  // list hides the button without writing anything on the pad.
  discover->setVisible(!pad);
  if (!pad)
    wireButton(
        discover, [this] { discoverTalent(); }, "Discover");
  else if (!pad->empty())
    text(part("btnLearnPad"), "txt", *pad);
}

void TalentsShow::changePage(std::string_view button) {
  // The arrows are the shell's kind of button: the popup wires them itself and turns its pager.
  if (m_pager.step(button == "btnNextPage")) {
    // The selection moves to the first family of the new page, so that drawPage finds it among its
    // cards and refills the tree. When the pager does not move, the selection stays.
    m_selected = static_cast<int>(m_pager.first());
    drawPage();
  }
  part<TextField>("pageTxt")->setText(m_pager.label());
}

void TalentsShow::loadNewTalent(int card) {
  // Turns a card into an index in the whole list: card 2 on a page whose first row is 4 selects
  // family 6.
  m_selected = card + static_cast<int>(m_pager.first());
  drawPage();
  addButtonListeners();
}

void TalentsShow::showTreeTooltip(int slot) {
  // The stored texts are cleared on each redraw and on closing, so a slot number from an earlier
  // tree may no longer exist.
  if (slot < 0 || slot >= static_cast<int>(m_infoHolder.size())) return;
  const auto& [name, description] = m_infoHolder[static_cast<size_t>(slot)];
  m_tooltip->showFollowing(stage(), TOOLTIP_WIDTH, name + "\n(Skill)\n" + description);
}

// --- discovery ---------------------------------------------------------------------------------------------------

void TalentsShow::discoverTalent() {
  if (!m_entrance || !selectedFamily()) return;
  auto price = part<MovieClip>("treePriceMC");
  auto desc = part<MovieClip>("treeDescMC");
  m_entrance->showConfirmationBox("Are you sure want to use " + textOf(*price, "priceGold") + " Gold and " +
                                      textOf(*price, "priceToken") + " Token to discover " +
                                      textOf(*desc, "treeNameTxt"),
                                  guard([this] { discoverTalentAMF(); }));
}

void TalentsShow::discoverTalentAMF() {
  // The selection is looked up again, since it may have changed or vanished between the question
  // and the answer.
  const Family* family = selectedFamily();
  if (!m_entrance || !family) return;
  m_entrance->closeConfirmBox();
  // The id is remembered for the reply, so the talent is credited to the family that was sent,
  // even if the player selects another card while waiting.
  m_sentId = family->id;
  call("TalentService.discoverTalent", Value::array({ m_extreme ? "Extreme" : "Secret", m_sentId }),
       [this](const Reply& reply) { onTalentDiscovered(reply); });
}

void TalentsShow::onTalentDiscovered(const Reply& reply) {
  // The balances are read before the discovery is kept.
  struct Balances {
    int64_t tokens, gold;
  };
  const Typed<Balances> balances = reply.read([](Figures& f) {
    return Balances { f.get("tokens", range::tokens, Character::account_tokens.get()), f.get("golds", range::balance) };
  });
  // Refused balances end the handling here, with the talents, tokens and gold in the record
  // unchanged.
  if (!balances) return shell().showMessage(balances.refusal());
  // The server names the slot that was filled. Any other number leaves the three slots alone, but
  // the balances below are still taken over.
  switch (reply.integer("newt")) {
    case 1: Character::character_talent_1 = m_sentId; break;
    case 2: Character::character_talent_2 = m_sentId; break;
    case 3: Character::character_talent_3 = m_sentId; break;
    default: break;
  }
  Character::account_tokens = static_cast<int32_t>(balances->tokens);
  Character::character_gold = Character::textOf(static_cast<double>(balances->gold));
  shell().giveMessage(LEARNED);
  // The redraw has to follow the writes above, because the owned mark on the cards and the
  // Discover button are worked out from the record.
  drawPage();
  setTexts();
  part("btnDiscover")->setVisible(false);
  text(part("btnLearnPad"), "txt", "Learned");
}

void TalentsShow::closeThis() {
  // This comes before the lists are cleared, since the family gives both the tree's frame and the
  // number of slots whose icons must go.
  if (const Family* family = selectedFamily()) {
    auto tree = part<MovieClip>("treeMC");
    GF::gotoLabelSafe(tree.get(), family->lab);
    for (int k = 0; k < family->skills; ++k)
      if (auto slot = tree->getChild<DisplayObjectContainer>("skill_" + std::to_string(k)))
        if (auto holder = slot->getChild<DisplayObjectContainer>("holder")) holder->removeChildren();
  }
  Tolvenhart::clearLoader(*this);
  m_infoHolder.clear();
  m_extremeList.clear();
  m_secretList.clear();
  // The listeners go with the popup's contents; the next opening wires the buttons again.
  events().removeAllEventListeners();
  if (m_tooltip) {
    m_tooltip->hide();
    m_tooltip.reset();
  }
  // Without an entrance both discovery steps return early, so a late yes sends nothing.
  m_entrance = nullptr;
  setVisible(false);
}

// Repeats part of closeThis for a popup torn down without being closed. After a normal close the
// tooltip is already gone, hence the null test.
void TalentsShow::teardown() {
  if (m_tooltip) m_tooltip->hide();
  m_tooltip.reset();
  m_entrance = nullptr;
}

}  // namespace dw
