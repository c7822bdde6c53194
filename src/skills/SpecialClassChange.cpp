#include "skills/SpecialClassChange.h"

#include "Managers/AmfManager.h"
#include "Managers/Tolvenhart.h"
#include "Storage/Character.h"
#include "Storage/SkillLibrary.h"
#include "amf/Reply.h"
#include "com/utils/CreateFilter.h"
#include "com/utils/GF.h"
#include "platform/display/Event.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/movie/ClassSpace.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::DisplayObjectPtr;
using platform::display::MouseEvent;
using platform::display::MovieClip;
using platform::display::TextField;

DW_REGISTER_FEATURE(SpecialClassChange::NAME, SpecialClassChange);

namespace {

// clang-format off
#define DW_CLASS_ROW(B, I, T)                                                   \
  { "panelMC.panelMC." B, Screen::Clip, Screen::REQUIRED },                     \
  { "panelMC.panelMC." B ".classTitle", Screen::Text, Screen::REQUIRED },       \
  { "panelMC.panelMC." B ".highlightMC", Screen::Object, Screen::REQUIRED },    \
  { "panelMC.panelMC." B ".clickMask", Screen::Object, Screen::REQUIRED },      \
  { "panelMC.panelMC.arrow_" #I, Screen::Object, Screen::REQUIRED },            \
  { "panelMC.panelMC.skillLearned_txt_" #I, Screen::Text, Screen::REQUIRED },   \
  { "panelMC.panelMC.tooltipHolder" #T, Screen::Holder, Screen::REQUIRED }
#define DW_CLASS_CARD(C)                                                                  \
  { "panelMC.panelMC.showPopupConfirmMc.panel." C, Screen::Holder, Screen::REQUIRED },             \
  { "panelMC.panelMC.showPopupConfirmMc.panel." C ".icon", Screen::Clip, Screen::REQUIRED },       \
  { "panelMC.panelMC.showPopupConfirmMc.panel." C ".classIcon", Screen::Clip, Screen::REQUIRED },  \
  { "panelMC.panelMC.showPopupConfirmMc.panel." C ".classTitle", Screen::Text, Screen::REQUIRED }, \
  { "panelMC.panelMC.showPopupConfirmMc.panel." C ".highlightMC", Screen::Object, Screen::REQUIRED }
constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Clip, Screen::REQUIRED },
  { "panelMC.panelMC", Screen::Clip, Screen::REQUIRED },
  { "panelMC.panelMC.btnClose", Screen::Object, Screen::REQUIRED },
  { "panelMC.panelMC.titleTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.panelMC.displayTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.panelMC.displayTxt2", Screen::Text, Screen::REQUIRED },
  { "panelMC.panelMC.btnComfirm", Screen::Clip, Screen::REQUIRED },
  { "panelMC.panelMC.btnComfirm.clickMask", Screen::Object, Screen::REQUIRED },
  DW_CLASS_ROW("select_info", 0, 1),
  DW_CLASS_ROW("select_surprise", 1, 2),
  DW_CLASS_ROW("select_perceive", 2, 3),
  DW_CLASS_ROW("select_attack", 3, 4),
  DW_CLASS_ROW("select_heal", 4, 5),
  { "panelMC.panelMC.showPopupConfirmMc", Screen::Holder, Screen::REQUIRED },
  DW_CLASS_CARD("oldClass"),
  DW_CLASS_CARD("newClass"),
  { "panelMC.panelMC.showPopupConfirmMc.panel.btnClose", Screen::Object, Screen::REQUIRED },
  { "panelMC.panelMC.showPopupConfirmMc.panel.btnOk", Screen::Object, Screen::REQUIRED },
  { "panelMC.panelMC.showPopupConfirmMc.panel.oldClassTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.panelMC.showPopupConfirmMc.panel.newClassTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.panelMC.showPopupConfirmMc.panel.detailTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.panelMC.showPopupConfirmMc.panel.skillLearned_txt_1", Screen::Text, Screen::REQUIRED },
  { "panelMC.panelMC.showPopupMc", Screen::Holder, Screen::REQUIRED },
  { "panelMC.panelMC.showPopupMc.panel.btnClose", Screen::Object, Screen::REQUIRED },
  { "panelMC.panelMC.showPopupMc.panel.btnOk", Screen::Object, Screen::REQUIRED },
  { "panelMC.panelMC.showPopupMc.panel.detailTxt_1", Screen::Text, Screen::REQUIRED },
  { "panelMC.panelMC.showPopupMc.panel.detailTxt_2", Screen::Text, Screen::REQUIRED },
  { "panelMC.panelMC.showPopupMc.panel.tokenReauire", Screen::Text, Screen::REQUIRED },
  { "panelMC.panelMC.showPopupMc.panel.tokenAmount", Screen::Text, Screen::REQUIRED },
};
#undef DW_CLASS_ROW
#undef DW_CLASS_CARD
// clang-format on
DW_REGISTER_PARTS(SpecialClassChange::NAME, PARTS);

constexpr std::string_view BOARD = "panelMC.panelMC.";
constexpr std::string_view CONFIRM = "showPopupConfirmMc.panel.";
constexpr std::string_view FEE = "showPopupMc.panel.";
constexpr std::string_view LEARNT = "Learnt";
constexpr std::string_view NO_CLASS = "No Class";
constexpr uint32_t RED = 0xFF0000, GREEN = 0x00FF00, WHITE = 0xFFFFFF;

Screen::Art artOf(const std::shared_ptr<DisplayObject>& movie) {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(movie);
}
void stopAt(const DisplayObjectPtr& object, int frame) {
  if (auto* c = dynamic_cast<MovieClip*>(object.get())) c->gotoAndStop(frame);
}
void setText(const DisplayObjectPtr& object, std::string_view text) {
  if (auto* field = dynamic_cast<TextField*>(object.get())) field->setText(text);
}
DisplayObjectPtr childOf(const DisplayObjectPtr& owner, std::string_view name) {
  auto* c = dynamic_cast<DisplayObjectContainer*>(owner.get());
  return c ? c->getChildByPath(name) : nullptr;
}
std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}
std::string rowPart(int type, std::string_view name) {
  return std::string(SpecialClassChange::CLASSES[static_cast<size_t>(type - 1)].button) +
         (name.empty() ? "" : "." + std::string(name));
}

}  // namespace

int SpecialClassChange::figure(int type, int level) {
  if (type == 2) return 700 + (level - 60) * 64;
  if (type == 5) return 1000 + (level - 60) * 70;
  return -1;
}
uint32_t SpecialClassChange::figureColor(int type) { return type == 2 ? RED : type == 5 ? GREEN : WHITE; }

std::string SpecialClassChange::priceSentence(int emblemPrice, int freePrice) {
  return "Emblem Ninjas cost " + std::to_string(emblemPrice) + " tokens while Free Ninjas cost " +
         std::to_string(freePrice) + " tokens respectively for following class changes.";
}

SpecialClassChange::SpecialClassChange(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(&shell, NAME, artOf(movie), PARTS) {
  m_tooltip =
      std::dynamic_pointer_cast<MovieClip>(platform::movie::ClassSpace::applicationSpace()->make(TOOLTIP_CLASS));
  if (m_tooltip) {
    m_tooltip->gotoAndStop(1);
    m_tooltip->setScale(0.8);
  }
  m_price = Character::account_type == 1 ? m_emblemPrice : m_freePrice;
  m_sentence = priceSentence(m_emblemPrice, m_freePrice);
  overlay(true);
  shell.amf_manager->service("CharacterService.getClassChangePrice",
                             Value::array({ Character::char_id, Character::sessionkey }),
                             guard([this](const Value& reply) { onPrices(reply); }));
}

DisplayObjectPtr SpecialClassChange::board(std::string_view name) const {
  return part(std::string(BOARD) + std::string(name));
}

void SpecialClassChange::overlay(bool show) {
  if (m_overlay == show) return;
  m_overlay = show;
  shell().loading(show);
}

void SpecialClassChange::onPrices(const Value& raw) {
  overlay(false);
  Reply reply(raw);
  // A failed price request keeps the default pair, silently.
  if (reply.ok()) {
    m_emblemPrice = reply.integer("price_emblem");
    m_freePrice = reply.integer("price_free");
    m_sentence = priceSentence(m_emblemPrice, m_freePrice);
  }
  m_price = Character::account_type == 1 ? m_emblemPrice : m_freePrice;
  showBoard();
}

// --- the board -----------------------------------------------------------------------------------------------------

void SpecialClassChange::showBoard() {
  if (auto outer = part<MovieClip>("panelMC")) outer->stop();
  auto boardClip = part<MovieClip>("panelMC.panelMC");
  boardClip->addFrameScript(END_OF_SHOW_FRAME - 1, [this] { markRows(); });
  board("showPopupConfirmMc")->setVisible(false);
  board("showPopupMc")->setVisible(false);
  wire(std::string(BOARD) + "btnClose", [this] { destroy(); });
  setText(board("titleTxt"), "Class Exchange Platform");
  setText(board("displayTxt"), "");
  if (auto* display = dynamic_cast<TextField*>(board("displayTxt").get()))
    display->setHtmlText("Class skill can be used ONCE for each battle.");
  board("displayTxt2")->setVisible(false);
  resetChangeButton();
  const DisplayObjectPtr change = board("btnComfirm");
  events().addListener(change, MouseEvent::MOUSE_OVER, [change](platform::display::Event&) { stopAt(change, 2); });
  events().addListener(change, MouseEvent::MOUSE_OUT, [change](platform::display::Event&) { stopAt(change, 1); });
  wire(change, [this] {
    if (m_picked > 0) openConfirmation();
  });
  boardClip->gotoAndPlay("show");
  drawRows();
}

void SpecialClassChange::resetChangeButton() {
  const DisplayObjectPtr change = board("btnComfirm");
  main& m = shell();
  m.initButtonOn(events(), change, {}, "Change");
  m.initButtonDisable(change, {}, "Change");
}

void SpecialClassChange::drawRows() {
  m_current.reset();
  for (int type = 1; type <= static_cast<int>(CLASSES.size()); ++type)
    if (Character::character_class && *Character::character_class == CLASSES[static_cast<size_t>(type - 1)].skill)
      m_current = type - 1;
  for (int type = 1; type <= static_cast<int>(CLASSES.size()); ++type) {
    const int index = type - 1;
    board("arrow_" + std::to_string(index))->setVisible(false);
    board("skillLearned_txt_" + std::to_string(index))->setVisible(false);
    const DisplayObjectPtr button = board(rowPart(type, ""));
    stopAt(button, 1);
    button->setFilters({});
    setText(board(rowPart(type, "classTitle")), CLASSES[static_cast<size_t>(index)].name);
    board(rowPart(type, "highlightMC"))->setVisible(false);
    for (std::string_view kind : { MouseEvent::CLICK, MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_OUT })
      events().removeListener(button.get(), kind);
    if (m_current != index) wireRow(type);
  }
}

void SpecialClassChange::wireRow(int type) {
  const DisplayObjectPtr button = board(rowPart(type, ""));
  wire(button, [this, type] { pickClass(type); });
  events().addListener(button, MouseEvent::MOUSE_OVER, [this, type](platform::display::Event&) { showTooltip(type); });
  events().addListener(button, MouseEvent::MOUSE_OUT, [this, type](platform::display::Event&) { hideTooltip(type); });
}

// The end of the board's show: the current class dimmed and marked, arrows towards the others.
void SpecialClassChange::markRows() {
  if (auto boardClip = part<MovieClip>("panelMC.panelMC")) boardClip->stop();
  for (int index = 0; index < static_cast<int>(CLASSES.size()); ++index) {
    if (m_current == index) {
      board(rowPart(index + 1, ""))->setFilters({ CreateFilter::getSaturationFilter(0) });
      setText(board("skillLearned_txt_" + std::to_string(index)), LEARNT);
      board("skillLearned_txt_" + std::to_string(index))->setVisible(true);
    } else {
      board("arrow_" + std::to_string(index))->setVisible(true);
    }
  }
}

void SpecialClassChange::pickClass(int type) {
  if (type < 1 || type > static_cast<int>(CLASSES.size()) || m_current == type - 1) return;
  board("btnComfirm")->setFilters({});
  m_picked = type;
  const DisplayObjectPtr picked = board(rowPart(type, ""));
  events().removeListener(picked.get(), MouseEvent::CLICK);
  stopAt(picked, 3);
  board(rowPart(type, "highlightMC"))->setVisible(true);
  for (int other = 1; other <= static_cast<int>(CLASSES.size()); ++other) {
    if (other == type || m_current == other - 1) continue;
    const DisplayObjectPtr button = board(rowPart(other, ""));
    wire(button, [this, other] { pickClass(other); });
    stopAt(button, 1);
    if (auto* mask = dynamic_cast<platform::display::Sprite*>(board(rowPart(other, "clickMask")).get()))
      mask->setButtonMode(true);
    board(rowPart(other, "highlightMC"))->setVisible(false);
    button->setFilters({});
  }
  shell().initButtonOn(events(), board("btnComfirm"), {}, "Change");
}

// --- the tooltip ---------------------------------------------------------------------------------------------------

void SpecialClassChange::showTooltip(int type) {
  stopAt(board(rowPart(type, "")), 2);
  if (!m_tooltip) return;
  const std::string skill(CLASSES[static_cast<size_t>(type - 1)].skill);
  auto info = SkillLibrary::getSkillInfo(skill);
  const int value = figure(type, platform::parseInt(Character::character_lvl));
  if (auto heal = std::dynamic_pointer_cast<TextField>(childOf(m_tooltip, "healTxt"))) {
    heal->setText(value < 0 ? "-" : std::to_string(value));
    heal->setTextColor(figureColor(type));
  }
  stopAt(childOf(m_tooltip, "classMC"), type + 1);
  setText(childOf(m_tooltip, "cooldownTxt"), "-");
  setText(childOf(m_tooltip, "skillNameTxt"), info ? info->skill_name.toString() : "");
  setText(childOf(m_tooltip, "currskillTxt"),
          replaceAll(info ? info->skill_description.toString() : "", "[valamount]", std::to_string(value)));
  stopAt(childOf(m_tooltip, "iconMC"), 1);
  if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(childOf(m_tooltip, "iconMC.iconHolder"))) {
    GF::removeAllChild(holder.get());
    Tolvenhart::loadIconSWF("skills", skill, holder, "icon");
  }
  if (auto damage = childOf(m_tooltip, "damageIcon")) damage->setVisible(type <= 4);
  if (auto heal = childOf(m_tooltip, "healIcon")) heal->setVisible(type == 5);
  part<DisplayObjectContainer>(std::string(BOARD) + "tooltipHolder" + std::to_string(type))->addChild(m_tooltip);
}

void SpecialClassChange::hideTooltip(int type) {
  stopAt(board(rowPart(type, "")), 1);
  GF::removeAllChild(part<DisplayObjectContainer>(std::string(BOARD) + "tooltipHolder" + std::to_string(type)).get());
}

// --- changing ------------------------------------------------------------------------------------------------------

void SpecialClassChange::openConfirmation() {
  const std::string c(CONFIRM);
  const DisplayObjectPtr oldCard = board(c + "oldClass"), newCard = board(c + "newClass");
  stopAt(oldCard, 1);
  stopAt(newCard, 1);
  wire(std::string(BOARD) + c + "btnClose", [this] { board("showPopupConfirmMc")->setVisible(false); });
  wire(std::string(BOARD) + c + "btnOk", [this] { openFee(); });
  setText(board(c + "oldClassTxt"), "Current Class");
  setText(board(c + "newClassTxt"), "New Class");
  const std::string_view oldName = m_current ? CLASSES[static_cast<size_t>(*m_current)].name : NO_CLASS;
  const std::string_view newName = CLASSES[static_cast<size_t>(m_picked - 1)].name;
  setText(board(c + "detailTxt"), replaceAll(replaceAll("Do you want to change from \"[oldClassName]\" to "
                                                        "\"[newClassName]\"? ",
                                                        "[oldClassName]", oldName),
                                             "[newClassName]", newName));
  stopAt(board(c + "newClass.icon"), m_picked);
  stopAt(board(c + "newClass.classIcon"), m_picked);
  setText(board(c + "newClass.classTitle"), newName);
  // Without a class the old card shows the first look, named as none.
  stopAt(board(c + "oldClass.icon"), m_current ? *m_current + 1 : 1);
  stopAt(board(c + "oldClass.classIcon"), m_current ? *m_current + 1 : 1);
  setText(board(c + "oldClass.classTitle"), oldName);
  board(c + "oldClass.highlightMC")->setVisible(false);
  oldCard->setFilters({ CreateFilter::getSaturationFilter(0) });
  setText(board(c + "skillLearned_txt_1"), LEARNT);
  board("showPopupConfirmMc")->setVisible(true);
}

void SpecialClassChange::openFee() {
  board("showPopupConfirmMc")->setVisible(false);
  const std::string f(FEE);
  wire(std::string(BOARD) + f + "btnClose", [this] { board("showPopupMc")->setVisible(false); });
  wire(std::string(BOARD) + f + "btnOk", [this] { pay(); });
  setText(board(f + "detailTxt_1"), m_sentence);
  setText(board(f + "detailTxt_2"), "Class change requires learning fee. Are you sure?");
  setText(board(f + "tokenReauire"), "Require:");
  setText(board(f + "tokenAmount"), std::to_string(m_price));
  board("showPopupMc")->setVisible(true);
}

void SpecialClassChange::pay() {
  board("showPopupMc")->setVisible(false);
  if (m_picked < 1) return;
  if (Character::account_tokens.get() < m_price) {
    shell().showMessage(NO_TOKENS);
    return;
  }
  const int type = m_picked;
  overlay(true);
  shell().amf_manager->service("CharacterService.changeSpecialClass",
                               Value::array({ Character::char_id, Character::sessionkey,
                                              std::string(CLASSES[static_cast<size_t>(type - 1)].skill) }),
                               guard([this, type](const Value& reply) { onChanged(reply, type); }));
}

void SpecialClassChange::onChanged(const Value& raw, int type) {
  overlay(false);
  Reply reply(raw);
  if (reply.ok()) {
    Character::character_class = std::string(CLASSES[static_cast<size_t>(type - 1)].skill);
    Character::account_tokens = Character::account_tokens.get() - m_price;
    shell().showMessage(reply.message());
    // The board follows the change: the new class is the one marked, and nothing is picked.
    m_picked = 0;
    drawRows();
    markRows();
    resetChangeButton();
  } else if (reply.status().value_or(0) > 1) {
    shell().showMessage(reply.message());
  } else {
    shell().getError(reply.error());
  }
}

// --- closing -------------------------------------------------------------------------------------------------------

void SpecialClassChange::teardown() {
  overlay(false);
  auto keepAlive = shared_from_this();
  if (m_tooltip) {
    if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(childOf(m_tooltip, "iconMC.iconHolder")))
      GF::removeAllChild(holder.get());
    m_tooltip->removeFromParent();
  }
  if (art()) Tolvenhart::clearLoader(*art());
  main& m = shell();
  if (m.extContent == art())
    m.removeExternalSwfPanel();
  else if (art())
    art()->removeFromParent();
  m_tooltip.reset();
  if (auto outer = part("panelMC")) GF::removeAllChild(outer.get());
}

}  // namespace dw
