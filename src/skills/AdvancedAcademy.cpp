/*
 * Lets the player raise skills along upgrade chains supplied by the server. The constructor asks
 * for the chains, onChainsLoaded files them by kind, and showSkills turns one kind into cards that
 * record the owned step and the one after it. Clicking an upgradable card opens a comparison
 * through onUpgradeSkill, which copies the card into m_upgrade only when level and tokens suffice.
 * onUpgradeSkillAmf sends the next step of that copy, and onUpgradeResponse needs the copy still
 * in place to exchange the old skill for the new one before the cards are rebuilt.
 */
#include "skills/AdvancedAcademy.h"

#include <algorithm>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "Storage/SkillLibrary.h"
#include "amf/ReplyBalance.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "components/HoverFrames.h"
#include "components/SkillScreenKit.h"
#include "platform/display/TextField.h"
#include "shell/PartsTable.h"
#include "shell/Tolvenhart.h"
#include "shell/ToolTip.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;

DW_REGISTER_SCREEN(AdvancedAcademy::NAME, AdvancedAcademy);

namespace {

// Cards hold iconMC.iconHolder, maxTxt, lvTxt and percentBar; curSkill and upgrSkill hold iconMC0.iconHolder,
// iconType and their six texts; costBar holds iconMC0.iconHolder, levelTxt, tokenTxt and btn_upgrade.
const PartsTable PARTS =
    PartsTable {
      { "btn_close" },
      { "buyGold" },
      { "buyTokens" },
      { "upIcon" },
      { "txt_gold", Screen::Text },
      { "txt_token", Screen::Text },
      { "curSkill", Screen::Holder },
      { "upgrSkill", Screen::Holder },
      { "costBar", Screen::Holder },
      { "iconType", Screen::Clip },
    }
        .numbered("element_mc", 5, Screen::Clip)
        .numbered("skill_", AdvancedAcademy::CARDS, Screen::Clip);
DW_REGISTER_PARTS(AdvancedAcademy::NAME, PARTS);

// The position is the kind number less one: 4 is "earth", 6 "taijutsu". The same numbers select
// the frames of iconType and are compared with the character's element fields, so the order must
// not change.
constexpr std::string_view KIND_WORDS[] = { "wind", "fire", "thunder", "earth", "water", "taijutsu", "genjutsu" };

using skillkit::child;
MovieClip* asClip(const DisplayObjectPtr& o) { return skillkit::clip(o); }
std::string str(const Field& f) { return skillkit::text(f); }
std::shared_ptr<DisplayObjectContainer> holderIn(const DisplayObjectPtr& owner, std::string_view iconMC) {
  return skillkit::iconHolder(owner, iconMC);
}
// Returns the character's own field by reference, not a copy. 0 and 1 give the first two elements,
// and other values the third.
std::string& elementField(int k) {
  return k == 0   ? Character::character_element_1
         : k == 1 ? Character::character_element_2
                  : Character::character_element_3;
}

}  // namespace

AdvancedAcademy::AdvancedAcademy(main& host, const Value&) : Screen(host, NAME, PARTS) {
  ToolTip::getInstance();
  displayCharacterStats();
  wire("btn_close", [this] { onClose(); });
  wire("buyGold", [this] { shell().loadPanel("Panels.Recharge"); });
  wire("buyTokens", [this] { shell().loadPanel("Panels.Recharge"); });
  // The upgrade view and the cards are hidden before the request, so nothing empty shows while the
  // answer is on its way.
  init(false);
  hideSkills();
  // Without chains (a refusal, or a call that failed for good) the screen stays usable.
  call(
      "AdvanceAcademy.getChains", nullptr, [this](const Reply& reply) { onChainsLoaded(reply.raw()); },
      Call { .refused = [this](const Reply& reply) { onChainsLoaded(reply.raw()); },
             .faulted = [this](const Value&) { onChainsLoaded(nullptr); } });
}

void AdvancedAcademy::displayCharacterStats() {
  part<TextField>("txt_gold")->setText(Character::character_gold.get());
  part<TextField>("txt_token")->setText(std::to_string(Character::account_tokens.get()));
}

std::shared_ptr<MovieClip> AdvancedAcademy::cardClip(int i) const {
  return i >= 0 && i < CARDS ? part<MovieClip>("skill_" + std::to_string(i)) : nullptr;
}

// The static empty card lets an index out of range return a reference too; callers test it just
// like an unfilled card.
const std::optional<AdvancedAcademy::Card>& AdvancedAcademy::card(int i) const {
  static const std::optional<Card> none;
  return i >= 0 && i < CARDS ? m_cards[i] : none;
}

// The cost bar can stand for the whole view because init switches its four parts together.
bool AdvancedAcademy::upgradeViewShown() const { return part("costBar")->visible(); }

std::optional<std::string> AdvancedAcademy::getSkillElementType(int n) {
  if (n < 1 || n > 7) return std::nullopt;
  return std::string(KIND_WORDS[n - 1]);
}

// Chain names come in the order the server sent them. A number outside 1 to 7, or a kind without
// chains, gives an empty list.
std::vector<std::string> AdvancedAcademy::getElementTypeSkills(int n) const {
  auto kind = getSkillElementType(n);
  if (!kind) return {};
  auto it = m_chainOrder.find(*kind);
  return it == m_chainOrder.end() ? std::vector<std::string> {} : it->second;
}

// Files the chains twice: m_skills finds the steps by kind and name, m_chainOrder keeps the order
// of the names. A refused or null answer leaves both empty, yet the buttons are still set up
// below.
void AdvancedAcademy::onChainsLoaded(const Value& raw) {
  m_skills.clear();
  m_chainOrder.clear();
  Reply reply(raw);
  const Value& chains = reply["chains"];
  if (reply.ok() && chains.is_object()) {
    for (const auto& [kind, list] : chains.items()) {
      auto& table = m_skills[kind];
      auto& order = m_chainOrder[kind];
      if (!list.is_array()) continue;
      for (const auto& record : list) {
        const std::string name = platform::toString(platform::at(record, "name"));
        std::vector<std::string> steps;
        const Value& skills = platform::at(record, "skills");
        if (skills.is_array())
          for (const auto& id : skills) steps.push_back(platform::toString(id));
        table[name] = std::move(steps);
        order.push_back(name);
      }
    }
  }
  // The buttons come first because they mark the first element as chosen, which is the kind shown
  // next.
  handleElementButtons();
  showSkills(platform::parseInt(Character::character_element_1));
}

void AdvancedAcademy::hover(const DisplayObjectPtr& target, bool over) { showHoverFrame(target, over); }

// Sets up three buttons for the character's elements and two fixed ones. An element button uses
// its own frame for the element's picture and its inner "element" clip for the highlight; the
// fixed buttons carry the highlight on their own frame. In both places frame 3 means chosen and
// frame 1 not.
void AdvancedAcademy::handleElementButtons() {
  for (int k = 0; k < 3; ++k) part("element_mc" + std::to_string(k))->setVisible(false);
  auto hovers = [this](const DisplayObjectPtr& target) {
    wire(
        target, [this, target] { hover(target, true); }, MouseEvent::MOUSE_OVER);
    wire(
        target, [this, target] { hover(target, false); }, MouseEvent::MOUSE_OUT);
  };
  for (int k = 0; k < 3; ++k) {
    const int element = platform::parseInt(elementField(k));
    // An element field of 0 or less is an empty place, and its button stays hidden.
    if (element <= 0) continue;
    auto button = part<MovieClip>("element_mc" + std::to_string(k));
    button->gotoAndStop(element);
    button->setVisible(true);
    auto mark = button->getChildByName("element");
    if (auto* m = asClip(mark)) m->gotoAndStop(k == 0 ? 3 : 1);
    wire(button, [this, k] { onSelectElement(k); });
    if (mark) hovers(mark);
  }
  for (int k = 3; k < 5; ++k) {
    auto button = part<MovieClip>("element_mc" + std::to_string(k));
    button->setVisible(true);
    button->gotoAndStop(1);
    wire(button, [this, k] { onSelectElement(k); });
    hovers(button);
  }
}

// The records are cleared with the clips, so a click or tooltip that still holds an index finds no
// card.
void AdvancedAcademy::hideSkills() {
  for (int i = 0; i < CARDS; ++i) {
    cardClip(i)->setVisible(false);
    m_cards[i].reset();
  }
}

// Hiding the view also drops the pending upgrade, so nothing can be bought from a cost bar that is
// not shown.
void AdvancedAcademy::init(bool shown) {
  for (const char* name : { "curSkill", "upgrSkill", "upIcon", "costBar" }) part(name)->setVisible(shown);
  if (!shown) m_upgrade.reset();
}

// Builds the cards of one kind from the character's present skills. It must run again after an
// upgrade, since level, current and next are worked out only here.
void AdvancedAcademy::showSkills(int e) {
  hideSkills();
  m_shownKind = e;
  if (e >= 1 && e <= 7) part<MovieClip>("iconType")->gotoAndStop(e);
  auto kind = getSkillElementType(e);
  const auto names = getElementTypeSkills(e);
  for (size_t i = 0; i < names.size() && i < CARDS; ++i) {
    // Dereferencing kind is sound because an unknown kind gives no names and the loop does not
    // run.
    const auto& steps = m_skills[*kind][names[i]];
    // A chain without steps leaves its card place hidden; later chains keep their own positions.
    if (steps.empty()) continue;
    const int n = static_cast<int>(steps.size());
    // Searches from the top, so the highest owned step counts even when lower ones are owned too.
    // -1 means that none is owned.
    int j = -1;
    for (int s = n - 1; s >= 0; --s)
      if (Character::isItemOwned(steps[s])) {
        j = s;
        break;
      }
    Card c;
    c.kind = *kind;
    c.chain = names[i];
    c.kindNumber = e;
    c.level = j;
    c.steps = n;
    // With four steps and the second owned, j is 1, current is steps[1] and next is steps[2]. At
    // the last step both are steps[3], and with none owned both are steps[0].
    c.current = j >= 0 ? steps[j] : steps[0];
    c.next = j >= 0 ? (j + 1 < n ? steps[j + 1] : steps[j]) : steps[0];
    auto clip = cardClip(static_cast<int>(i));
    text(clip, "maxTxt", "");
    text(clip, "lvTxt", "");
    // Cards are reused between kinds, so the texts and the bar's width are reset first. A maxed
    // card keeps this full width.
    auto bar = child(clip, "percentBar");
    if (bar) bar->setScaleX(1);
    const int index = static_cast<int>(i);
    wire(clip, [this, index] { onSkillCardClick(index); });
    if (auto holder = holderIn(clip, "iconMC")) {
      holder->removeChildren();
      Tolvenhart::loadIconSWF("skills", c.current, holder, "icon");
    }
    if (j >= 0) {
      if (bar) bar->setVisible(true);
      shell().enableButton(*clip);
      if (j == n - 1) {
        text(clip, "maxTxt", "MAX.");
        c.maxed = true;
      } else {
        // The cast avoids whole-number division, which would give 0: with j at 1 and n at 4 the
        // bar is half wide and the text reads "2 / 4".
        if (bar) bar->setScaleX(static_cast<double>(j + 1) / n);
        text(clip, "lvTxt", std::to_string(j + 1) + " / " + std::to_string(n));
      }
    } else {
      if (bar) bar->setVisible(false);
      text(clip, "maxTxt", "LEARN.");
      c.baseNotOwned = true;
      shell().disableButton(*clip);
    }
    clip->setVisible(true);
    // The record is copied in only after maxed and baseNotOwned are settled; a flag set on c later
    // would not reach the card.
    m_cards[i] = c;
    std::weak_ptr<MovieClip> weak = clip;
    // The text is composed at each hover from the card then at this index, so it follows the
    // latest skills.
    wire(
        clip,
        [this, index, weak] {
          auto tip = ToolTip::getInstance();
          tip->showFollowing(shell().stage().get(), 350, cardTooltip(index));
        },
        MouseEvent::MOUSE_OVER);
    wire(
        clip, [] { ToolTip::getInstance()->hide(); }, MouseEvent::MOUSE_OUT);
  }
}

// Describes the current step, not the one on offer; for a chain with nothing owned that is its
// first step. An unfilled card gives an empty text.
std::string AdvancedAcademy::cardTooltip(int i) const {
  const auto& c = card(i);
  if (!c) return {};
  auto info = SkillLibrary::getSkillInfo(c->current);
  std::string text = str(info->skill_name) + "\n(Skill)\n" + "\nLevel " + str(info->skill_level) +
                     "\nDamage: " + str(info->skill_damage) + "\nCP Cost: " + str(info->skill_cp_cost) +
                     "\nCooldown: " + str(info->skill_cooldown) + "\n\n" + str(info->skill_description);
  if (c->baseNotOwned) text += "\n\nPlease obtain the base skill first.";
  return text;
}

// Clears the cards and the upgrade view, then moves the highlight. All marks go back to frame 1
// before one is set to 3, because onUpgradeResponse later reads the chosen kind from these frames.
void AdvancedAcademy::onSelectElement(int k) {
  hideSkills();
  init(false);
  for (int b = 0; b < 3; ++b)
    if (auto* m = asClip(child(part("element_mc" + std::to_string(b)), "element"))) m->gotoAndStop(1);
  part<MovieClip>("element_mc3")->gotoAndStop(1);
  part<MovieClip>("element_mc4")->gotoAndStop(1);
  // 0 to 2 look their kind up in the character's elements, 3 is kind 6, and the remaining button
  // is kind 7.
  if (k >= 0 && k <= 2) {
    if (auto* m = asClip(child(part("element_mc" + std::to_string(k)), "element"))) m->gotoAndStop(3);
    showSkills(platform::parseInt(elementField(k)));
  } else if (k == 3) {
    part<MovieClip>("element_mc3")->gotoAndStop(3);
    showSkills(6);
  } else {
    part<MovieClip>("element_mc4")->gotoAndStop(3);
    showSkills(7);
  }
}

void AdvancedAcademy::onSkillCardClick(int i) {
  const auto& c = card(i);
  if (!c) return;
  if (c->baseNotOwned) {
    return shell().showMessage(
        "Please obtain the base skill first: " + str(SkillLibrary::getSkillInfo(c->current)->skill_name) +
        "\n(Available in the Academy)");
  }
  // At the last step current and next are the same skill, so there is nothing to buy.
  if (c->maxed) return;
  onUpgradeSkill(i);
}

// Adds the icon without emptying its holder; onUpgradeSkill does that beforehand for all its
// views.
void AdvancedAcademy::fillView(const DisplayObjectPtr& view, const std::string& id, int kindNumber) {
  auto info = SkillLibrary::getSkillInfo(id);
  if (auto* type = asClip(child(view, "iconType"))) type->gotoAndStop(std::max(1, kindNumber));
  text(view, "nameTxt", str(info->skill_name));
  text(view, "levelTxt", str(info->skill_level));
  text(view, "cpTxt", str(info->skill_cp_cost));
  text(view, "damageTxt", str(info->skill_damage));
  text(view, "cooldownTxt", str(info->skill_cooldown));
  text(view, "descriptionTxt", str(info->skill_description));
  if (auto holder = holderIn(view, "iconMC0")) Tolvenhart::loadIconSWF("skills", id, holder, "icon");
}

// Shows the current and next steps side by side with the price. The view opens even when the
// player cannot pay or is too low in level, but then without the upgrade button.
void AdvancedAcademy::onUpgradeSkill(int i) {
  const auto& c = card(i);
  if (!c) return;
  auto cur = part("curSkill"), up = part("upgrSkill"), cost = part("costBar");
  for (const auto& view : { cur, up, cost })
    if (auto holder = holderIn(view, "iconMC0")) holder->removeChildren();
  fillView(cur, c->current, c->kindNumber);
  fillView(up, c->next, c->kindNumber);
  auto next = SkillLibrary::getSkillInfo(c->next);
  if (auto holder = holderIn(cost, "iconMC0")) Tolvenhart::loadIconSWF("skills", c->current, holder, "icon");
  text(cost, "levelTxt", str(next->skill_level));
  text(cost, "tokenTxt", str(next->skill_price_tokens));
  auto button = child(cost, "btn_upgrade");
  // The button and the earlier pending upgrade are both withdrawn first, so a card that fails the
  // checks cannot leave the previous one for sale.
  if (button) button->setVisible(false);
  m_upgrade.reset();
  // Level and price are those of the next step. Equality is enough: 200 tokens pay a price of 200.
  const bool levelOk = platform::parseInt(Character::character_lvl) >= next->skill_level.toInt();
  const bool tokensOk = Character::account_tokens.get() >= next->skill_price_tokens.toInt();
  init(true);
  if (levelOk && tokensOk && button) {
    wire(button, [this] { onUpgradeSkillAmf(); });
    // A copy, so it outlasts changes to m_cards until init(false) or another card drops it.
    m_upgrade = c;
    button->setVisible(true);
  }
}

// Sends only the id of the next step. Accepted and refused answers go to the same handler, which
// tells them apart.
void AdvancedAcademy::onUpgradeSkillAmf() {
  if (!m_upgrade) return;
  auto answered = [this](const Reply& reply) { onUpgradeResponse(reply.raw()); };
  call("AdvanceAcademy.upgradeSkill", Value::array({ m_upgrade->next }), answered, Call { .refused = answered });
}

void AdvancedAcademy::onUpgradeResponse(const Value& raw) {
  const Reply reply(raw);
  // A refusal returns before any change here, so the view and the pending upgrade stay as they
  // are.
  if (!reply.ok()) return tell(reply);
  if (!m_upgrade) return shell().getError(reply.error());
  // An unusable balance is reported, but the skill changes below are still made.
  if (!setTokensFrom(reply.raw(), "account_tokens")) shell().showMessage(WRONG_BALANCE);
  Character::character_equipped_skills = reply.text("character_skills");
  Character::character_skill_set = reply.text("character_set_skills");
  // The old step is taken away and the new one added while m_upgrade still holds both ids, as
  // init(false) below clears it. showSkills then looks up ownership with the change in place.
  Character::updateSkills(m_upgrade->current, false);
  Character::updateSkills(m_upgrade->next, true);
  displayCharacterStats();
  shell().showMessage(reply.message());
  hideSkills();
  init(false);
  // Finds the kind on show from the highlighted button, so the player returns to the same cards.
  // Kind 7 is the default because its button is the one not tested.
  int kind = 7;
  auto selected = [this](int b) {
    auto* m = asClip(child(part("element_mc" + std::to_string(b)), "element"));
    return m && m->currentFrame() == 3;
  };
  if (selected(0))
    kind = platform::parseInt(Character::character_element_1);
  else if (selected(1))
    kind = platform::parseInt(Character::character_element_2);
  else if (selected(2))
    kind = platform::parseInt(Character::character_element_3);
  else if (part<MovieClip>("element_mc3")->currentFrame() == 3)
    kind = 6;
  showSkills(kind);
}

// The tooltip is a shared object and not part of this screen, so it is hidden by hand; otherwise
// it could stay on the stage after closing.
void AdvancedAcademy::teardown() {
  ToolTip::getInstance()->hide();
  m_skills.clear();
  m_chainOrder.clear();
  m_upgrade.reset();
  GF::removeAllChild(this);
}

}  // namespace dw
