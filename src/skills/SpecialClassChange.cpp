/*
 * Lets the player exchange the special class for tokens, on a board of class rows with two popups.
 * The price request comes first, and its answer or refusal opens the board; a picked row enables
 * the change button, which leads through the confirmation and the fee popup to pay() and the
 * server call. Two members carry the state: m_current is the zero-based row of the present class,
 * empty without one, and m_picked is a one-based class number, 0 for none. Methods that take a
 * "type" use the one-based form, so type 1 is CLASSES[0]. After a change the rows are reset and
 * marked again in the same way as at the opening.
 */
#include "skills/SpecialClassChange.h"

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "Storage/SkillLibrary.h"
#include "com/amf/Reply.h"
#include "com/utils/CreateFilter.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/display/Event.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/movie/ClassSpace.h"
#include "shell/PartsTable.h"
#include "shell/ScreenRegistry.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE(SpecialClassChange::NAME, SpecialClassChange);

namespace {

constexpr Screen::Part ROW[] = {
  { "classTitle", Screen::Text },
  { "highlightMC" },
  { "clickMask" },
};
// Shared by the old and the new card of the confirmation, which have the same children.
constexpr Screen::Part CARD[] = {
  { "icon", Screen::Clip },
  { "classIcon", Screen::Clip },
  { "classTitle", Screen::Text },
  { "highlightMC" },
};
// Names are relative to the board here; the table PARTS puts "panelMC" in front, giving the full
// paths that the methods use.
PartsTable boardParts() {
  PartsTable board {
    { "btnClose" },
    { "titleTxt", Screen::Text },
    { "displayTxt", Screen::Text },
    { "displayTxt2", Screen::Text },
    { "btnComfirm", Screen::Clip },
    { "btnComfirm.clickMask" },
  };
  for (size_t i = 0; i < SpecialClassChange::CLASSES.size(); ++i)
    board.add({ { SpecialClassChange::CLASSES[i].button, Screen::Clip } })
        .add(ROW, SpecialClassChange::CLASSES[i].button);
  // An empty list of children: the numbered parts below have none of their own to declare.
  const std::span<const Screen::Part> alone;
  // The arrows and learnt texts count from 0 and are addressed by index, while the tooltip holders
  // start at 1 (the last argument) and are addressed by type. The second row thus has "arrow_1"
  // but "tooltipHolder2".
  board.rows("arrow_", 5, alone, Screen::Object)
      .rows("skillLearned_txt_", 5, alone, Screen::Text)
      .rows("tooltipHolder", 5, alone, Screen::Holder, 1);
  board.add({ { "showPopupConfirmMc", Screen::Holder } })
      .add({ { "oldClass", Screen::Holder } }, "showPopupConfirmMc.panel")
      .add(CARD, "showPopupConfirmMc.panel.oldClass")
      .add({ { "newClass", Screen::Holder } }, "showPopupConfirmMc.panel")
      .add(CARD, "showPopupConfirmMc.panel.newClass")
      .add({ { "btnClose" },
             { "btnOk" },
             { "oldClassTxt", Screen::Text },
             { "newClassTxt", Screen::Text },
             { "detailTxt", Screen::Text },
             { "skillLearned_txt_1", Screen::Text } },
           "showPopupConfirmMc.panel")
      .add({ { "showPopupMc", Screen::Holder } })
      .add({ { "btnClose" },
             { "btnOk" },
             { "detailTxt_1", Screen::Text },
             { "detailTxt_2", Screen::Text },
             { "tokenReauire", Screen::Text },
             { "tokenAmount", Screen::Text } },
           "showPopupMc.panel");
  return board;
}
// The board is the movie's inner panelMC.
const PartsTable PARTS = PartsTable { { "panelMC", Screen::Clip } }.add(boardParts(), "panelMC");
DW_REGISTER_PARTS_UNDER(SpecialClassChange::NAME, "panelMC", PARTS);

// Both prefixes end in a dot, so a part name can be appended directly.
constexpr std::string_view CONFIRM = "panelMC.showPopupConfirmMc.panel.";
constexpr std::string_view FEE = "panelMC.showPopupMc.panel.";
constexpr std::string_view LEARNT = "Learnt";
constexpr std::string_view NO_CLASS = "No Class";
constexpr uint32_t RED = 0xFF0000, GREEN = 0x00FF00, WHITE = 0xFFFFFF;

// Does nothing for null or for an object that is no movie clip, so callers need not check what
// they pass.
void stopAt(const DisplayObjectPtr& object, int frame) {
  if (auto* c = dynamic_cast<MovieClip*>(object.get())) c->gotoAndStop(frame);
}
// Null for a missing owner or one without children, which lets the results be passed on to stopAt
// or tested once.
DisplayObjectPtr childOf(const DisplayObjectPtr& owner, std::string_view name) {
  auto* c = dynamic_cast<DisplayObjectContainer*>(owner.get());
  return c ? c->getChildByPath(name) : nullptr;
}
// The search goes on behind the inserted text, so a replacement that contains the placeholder is
// not replaced again and the loop ends. The placeholder must not be empty.
std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}
// Takes the one-based type. An empty name gives the path of the row itself, without a trailing
// dot.
std::string rowPart(int type, std::string_view name) {
  return "panelMC." + std::string(SpecialClassChange::CLASSES[static_cast<size_t>(type - 1)].button) +
         (name.empty() ? "" : "." + std::string(name));
}

}  // namespace

// Only types 2 and 5 have a number, which grows with the level from a base at 60. At level 70,
// type 2 gives 700 + 10 * 64 = 1340 and type 5 gives 1000 + 10 * 70 = 1700. The -1 means "no
// number" and is shown as a dash.
int SpecialClassChange::figure(int type, int level) {
  if (type == 2) return 700 + (level - 60) * 64;
  if (type == 5) return 1000 + (level - 60) * 70;
  return -1;
}
// Follows the cases of figure(): the two types with a number get a colour, the dash stays white.
uint32_t SpecialClassChange::figureColor(int type) { return type == 2 ? RED : type == 5 ? GREEN : WHITE; }

std::string SpecialClassChange::priceSentence(int emblemPrice, int freePrice) {
  return "Emblem Ninjas cost " + std::to_string(emblemPrice) + " tokens while Free Ninjas cost " +
         std::to_string(freePrice) + " tokens respectively for following class changes.";
}

SpecialClassChange::SpecialClassChange(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME, Options { .parts = PARTS, .movie = movie, .root = "panelMC", .external = true }) {
  m_tooltip =
      std::dynamic_pointer_cast<MovieClip>(platform::movie::ClassSpace::applicationSpace()->make(TOOLTIP_CLASS));
  // The tooltip can be missing, as when the class cannot be made; the board works without it, and
  // showTooltip and teardown test for it.
  if (m_tooltip) {
    m_tooltip->gotoAndStop(1);
    m_tooltip->setScale(0.8);
  }
  // Set from the default pair, so price and sentence agree with each other even before the server
  // answers.
  m_price = Character::account_type == 1 ? m_emblemPrice : m_freePrice;
  m_sentence = priceSentence(m_emblemPrice, m_freePrice);
  // A refused price request keeps the default pair, silently.
  call(
      "CharacterService.getClassChangePrice", nullptr, [this](const Reply& reply) { onPrices(&reply); },
      Call { .refused = [this](const Reply&) { onPrices(nullptr); } });
}

// Null stands for a refused request: the default prices stay, and the board opens all the same.
void SpecialClassChange::onPrices(const Reply* prices) {
  if (prices) {
    m_emblemPrice = prices->integer("price_emblem");
    m_freePrice = prices->integer("price_free");
    m_sentence = priceSentence(m_emblemPrice, m_freePrice);
  }
  // Chosen again because the pair may just have been replaced; account type 1 pays the emblem
  // price, any other the free one.
  m_price = Character::account_type == 1 ? m_emblemPrice : m_freePrice;
  showBoard();
}

// --- the board -----------------------------------------------------------------------------------------------------

void SpecialClassChange::showBoard() {
  if (auto outer = std::dynamic_pointer_cast<MovieClip>(childAt(""))) outer->stop();
  auto boardClip = part<MovieClip>("panelMC");
  // Frame scripts count from 0 and timeline frames from 1, hence the minus one. It is added before
  // the clip starts playing, so it is in place when the playhead arrives.
  boardClip->addFrameScript(END_OF_SHOW_FRAME - 1, [this] { markRows(); });
  part("panelMC.showPopupConfirmMc")->setVisible(false);
  part("panelMC.showPopupMc")->setVisible(false);
  wire("panelMC.btnClose", [this] { destroy(); });
  text("panelMC.titleTxt", "Class Exchange Platform");
  text("panelMC.displayTxt", "");
  if (auto* display = dynamic_cast<TextField*>(part("panelMC.displayTxt").get()))
    display->setHtmlText("Class skill can be used ONCE for each battle.");
  part("panelMC.displayTxt2")->setVisible(false);
  // Starts the button disabled, as no class is picked yet.
  resetChangeButton();
  const DisplayObjectPtr change = part("panelMC.btnComfirm");
  // The listeners hold the button itself, so they need no lookup by path when they run.
  events().addListener(change, MouseEvent::MOUSE_OVER, [change](platform::display::Event&) { stopAt(change, 2); });
  events().addListener(change, MouseEvent::MOUSE_OUT, [change](platform::display::Event&) { stopAt(change, 1); });
  wire(change, [this] {
    // With nothing picked a click has no effect; openConfirmation relies on this, since it indexes
    // CLASSES with m_picked - 1.
    if (m_picked > 0) openConfirmation();
  });
  boardClip->gotoAndPlay("show");
  // Leaves the rows plain while the opening plays; markRows adds the marks when it ends.
  drawRows();
}

// Puts the label and the disabled look on the change button; pickClass is the counterpart that
// makes it usable again.
void SpecialClassChange::resetChangeButton() {
  const DisplayObjectPtr change = part("panelMC.btnComfirm");
  wireButton(change, {}, "Change");
  shell().initButtonDisable(change, {}, "Change");
}

void SpecialClassChange::drawRows() {
  // Worked out afresh from the character's class. It stays empty when there is none or when it
  // matches no row.
  m_current.reset();
  for (int type = 1; type <= static_cast<int>(CLASSES.size()); ++type)
    if (Character::character_class && *Character::character_class == CLASSES[static_cast<size_t>(type - 1)].skill)
      m_current = type - 1;
  for (int type = 1; type <= static_cast<int>(CLASSES.size()); ++type) {
    const int index = type - 1;
    // Takes back all that markRows and pickClass may have set, so that the method can also run
    // after a change.
    part("panelMC.arrow_" + std::to_string(index))->setVisible(false);
    part("panelMC.skillLearned_txt_" + std::to_string(index))->setVisible(false);
    const DisplayObjectPtr button = part(rowPart(type, ""));
    stopAt(button, 1);
    button->setFilters({});
    text(rowPart(type, "classTitle"), CLASSES[static_cast<size_t>(index)].name);
    part(rowPart(type, "highlightMC"))->setVisible(false);
    // Old handlers go first: the row of the present class must end up without any, and after a
    // change that is a row which had them.
    for (std::string_view kind : { MouseEvent::CLICK, MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_OUT })
      events().removeListener(button.get(), kind);
    // An empty m_current equals no index, so a character without a class gets all rows wired.
    if (m_current != index) wireRow(type);
  }
}

// Called for rows other than the present class, which therefore shows no tooltip and cannot be
// picked.
void SpecialClassChange::wireRow(int type) {
  const DisplayObjectPtr button = part(rowPart(type, ""));
  wire(button, [this, type] { pickClass(type); });
  events().addListener(button, MouseEvent::MOUSE_OVER, [this, type](platform::display::Event&) { showTooltip(type); });
  events().addListener(button, MouseEvent::MOUSE_OUT, [this, type](platform::display::Event&) { hideTooltip(type); });
}

// The end of the board's show: the current class dimmed and marked, arrows towards the others.
void SpecialClassChange::markRows() {
  // Holds the board on its last frame of the opening; the call from onChanged finds it stopped
  // already.
  if (auto boardClip = part<MovieClip>("panelMC")) boardClip->stop();
  for (int index = 0; index < static_cast<int>(CLASSES.size()); ++index) {
    // Without a present class this never matches, and each row gets its arrow.
    if (m_current == index) {
      part(rowPart(index + 1, ""))->setFilters({ CreateFilter::getSaturationFilter(0) });
      text("panelMC.skillLearned_txt_" + std::to_string(index), LEARNT);
      part("panelMC.skillLearned_txt_" + std::to_string(index))->setVisible(true);
    } else {
      part("panelMC.arrow_" + std::to_string(index))->setVisible(true);
    }
  }
}

void SpecialClassChange::pickClass(int type) {
  // Refuses numbers outside the list and the present class, so m_picked can be used as an index
  // afterwards.
  if (type < 1 || type > static_cast<int>(CLASSES.size()) || m_current == type - 1) return;
  // Removes the filters of the disabled look now that there is something to confirm.
  part("panelMC.btnComfirm")->setFilters({});
  m_picked = type;
  const DisplayObjectPtr picked = part(rowPart(type, ""));
  // A second click on the picked row would do nothing new, so its handler is taken away until
  // another row is picked.
  events().removeListener(picked.get(), MouseEvent::CLICK);
  stopAt(picked, 3);
  part(rowPart(type, "highlightMC"))->setVisible(true);
  for (int other = 1; other <= static_cast<int>(CLASSES.size()); ++other) {
    if (other == type || m_current == other - 1) continue;
    const DisplayObjectPtr button = part(rowPart(other, ""));
    // Gives the click back to the row picked before. After picking 2 and then 4, row 2 is
    // clickable again, on frame 1 and without its highlight.
    wire(button, [this, other] { pickClass(other); });
    stopAt(button, 1);
    if (auto* mask = dynamic_cast<platform::display::Sprite*>(part(rowPart(other, "clickMask")).get()))
      mask->setButtonMode(true);
    part(rowPart(other, "highlightMC"))->setVisible(false);
    button->setFilters({});
  }
  wireButton(part("panelMC.btnComfirm"), {}, "Change");
}

// --- the tooltip ---------------------------------------------------------------------------------------------------

void SpecialClassChange::showTooltip(int type) {
  // Comes before the tooltip test, so the row's hover look does not depend on the tooltip.
  stopAt(part(rowPart(type, "")), 2);
  if (!m_tooltip) return;
  const std::string skill(CLASSES[static_cast<size_t>(type - 1)].skill);
  auto info = SkillLibrary::getSkillInfo(skill);
  // The level is kept as text or a similar value and is parsed for each show, so the figure
  // follows the present level.
  const int value = figure(type, platform::parseInt(Character::character_lvl));
  if (auto heal = std::dynamic_pointer_cast<TextField>(childOf(m_tooltip, "healTxt"))) {
    heal->setText(value < 0 ? "-" : std::to_string(value));
    heal->setTextColor(figureColor(type));
  }
  // Class looks start at frame 2 of this clip: type 1 shows frame 2, type 5 frame 6.
  stopAt(childOf(m_tooltip, "classMC"), type + 1);
  text(m_tooltip, "cooldownTxt", "-");
  text(m_tooltip, "skillNameTxt", info ? info->skill_name.toString() : "");
  text(m_tooltip, "currskillTxt",
       replaceAll(info ? info->skill_description.toString() : "", "[valamount]", std::to_string(value)));
  stopAt(childOf(m_tooltip, "iconMC"), 1);
  if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(childOf(m_tooltip, "iconMC.iconHolder"))) {
    // One tooltip serves all rows, so the icon of the row shown before has to go before the next
    // is loaded.
    GF::removeAllChild(holder.get());
    Tolvenhart::loadIconSWF("skills", skill, holder, "icon");
  }
  // Types 1 to 4 show the damage icon and type 5 the healing one, never both.
  if (auto damage = childOf(m_tooltip, "damageIcon")) damage->setVisible(type <= 4);
  if (auto heal = childOf(m_tooltip, "healIcon")) heal->setVisible(type == 5);
  // A display object has one parent, so adding the tooltip here also takes it out of any holder it
  // was in.
  part<DisplayObjectContainer>("panelMC.tooltipHolder" + std::to_string(type))->addChild(m_tooltip);
}

void SpecialClassChange::hideTooltip(int type) {
  stopAt(part(rowPart(type, "")), 1);
  // Takes the tooltip off the board only; m_tooltip still holds the clip for the next row.
  GF::removeAllChild(part<DisplayObjectContainer>("panelMC.tooltipHolder" + std::to_string(type)).get());
}

// --- changing ------------------------------------------------------------------------------------------------------

void SpecialClassChange::openConfirmation() {
  const std::string c(CONFIRM);
  const DisplayObjectPtr oldCard = part(c + "oldClass"), newCard = part(c + "newClass");
  stopAt(oldCard, 1);
  stopAt(newCard, 1);
  // Closing leaves m_picked as it is, so the change button opens the same question again.
  wire(c + "btnClose", [this] { show("panelMC.showPopupConfirmMc", false); });
  wire(c + "btnOk", [this] { openFee(); });
  text(c + "oldClassTxt", "Current Class");
  text(c + "newClassTxt", "New Class");
  // The old class may be missing and has a substitute name; the new one always comes from the
  // list.
  const std::string_view oldName = m_current ? CLASSES[static_cast<size_t>(*m_current)].name : NO_CLASS;
  const std::string_view newName = CLASSES[static_cast<size_t>(m_picked - 1)].name;
  text(c + "detailTxt", replaceAll(replaceAll("Do you want to change from \"[oldClassName]\" to "
                                              "\"[newClassName]\"? ",
                                              "[oldClassName]", oldName),
                                   "[newClassName]", newName));
  // The icon clips have one frame per class, numbered like the types, so m_picked is used as it
  // is.
  stopAt(part(c + "newClass.icon"), m_picked);
  stopAt(part(c + "newClass.classIcon"), m_picked);
  text(c + "newClass.classTitle", newName);
  // Without a class the old card shows the first look, named as none.
  stopAt(part(c + "oldClass.icon"), m_current ? *m_current + 1 : 1);
  // The index counts from 0 and the frames from 1: row 2 shows frame 3.
  stopAt(part(c + "oldClass.classIcon"), m_current ? *m_current + 1 : 1);
  text(c + "oldClass.classTitle", oldName);
  part(c + "oldClass.highlightMC")->setVisible(false);
  // Gives the old card the same colourless look that markRows gives the present class on the
  // board.
  oldCard->setFilters({ CreateFilter::getSaturationFilter(0) });
  text(c + "skillLearned_txt_1", LEARNT);
  part("panelMC.showPopupConfirmMc")->setVisible(true);
}

// Hides the confirmation first, so the two popups are not shown together.
void SpecialClassChange::openFee() {
  part("panelMC.showPopupConfirmMc")->setVisible(false);
  const std::string f(FEE);
  wire(f + "btnClose", [this] { show("panelMC.showPopupMc", false); });
  wire(f + "btnOk", [this] { pay(); });
  text(f + "detailTxt_1", m_sentence);
  text(f + "detailTxt_2", "Class change requires learning fee. Are you sure?");
  text(f + "tokenReauire", "Require:");
  // The same m_price is compared in pay() and taken off in onChanged, so what is shown is what is
  // counted.
  text(f + "tokenAmount", std::to_string(m_price));
  part("panelMC.showPopupMc")->setVisible(true);
}

void SpecialClassChange::pay() {
  part("panelMC.showPopupMc")->setVisible(false);
  if (m_picked < 1) return;
  // Stops before the call when the tokens fall short; a balance equal to the price goes through.
  if (Character::account_tokens.get() < m_price) {
    shell().showMessage(NO_TOKENS);
    return;
  }
  // Copied for the reply: m_picked can change while the call is under way, and the reply belongs
  // to the class that was sent.
  const int type = m_picked;
  call("CharacterService.changeSpecialClass",
       Value::array({ std::string(CLASSES[static_cast<size_t>(type - 1)].skill) }),
       [this, type](const Reply& reply) { onChanged(reply, type); });
}

void SpecialClassChange::onChanged(const Reply& reply, int type) {
  // Must be set before drawRows below, which finds the present class from it.
  Character::character_class = std::string(CLASSES[static_cast<size_t>(type - 1)].skill);
  // The new balance is reckoned here from the price; the reply is read just for its message.
  Character::account_tokens = Character::account_tokens.get() - m_price;
  shell().showMessage(reply.message());
  // The board follows the change: the new class is the one marked, and nothing is picked.
  m_picked = 0;
  // Order matters: drawRows hides the old marks and finds the new m_current, which markRows then
  // uses. The opening is not played again, so its frame script cannot do the marking.
  drawRows();
  markRows();
  // With the pick gone, the button goes back to its disabled look.
  resetChangeButton();
}

// --- closing -------------------------------------------------------------------------------------------------------

void SpecialClassChange::teardown() {
  // The tooltip is not part of the movie but made by this screen, so it is emptied, taken from its
  // holder and released here.
  if (m_tooltip) {
    if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(childOf(m_tooltip, "iconMC.iconHolder")))
      GF::removeAllChild(holder.get());
    m_tooltip->removeFromParent();
  }
  m_tooltip.reset();
}

}  // namespace dw
