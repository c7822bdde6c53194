/*
 * Runs the three reset screens (element, talent, senjutsu) from one class, with a row of MEMBERS
 * supplying the texts, material, calls and flags in which they differ. Each constructor calls
 * build, which wires the buttons once and then paints through loadBasicData. Slot clicks fill
 * m_pick and m_pickedSlots, and a reset button compares the held material with its price to open
 * either the confirmation or the buy box. Confirming sends the pick to the server, and the reply
 * handler updates the static Character record and destroys the screen. A purchase writes the
 * record first and repaints afterwards, because the painting code reads its values from there.
 * m_closeActs and m_resetActs decide whether the close and reset buttons respond while a box is
 * open.
 */
#include "account/ResetScreens.h"

#include <algorithm>

#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "amf/ReplyBalance.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/TalentLogoFix.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/PartsTable.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"
#include "tools/TalentLogoLab.h"

namespace dw {

// The registrations differ as the constructors do: the two features receive a ready movie, while
// ResetTalent receives a Value and is given no movie.
DW_REGISTER_FEATURE(ResetSkill::NAME, ResetSkill);
DW_REGISTER_SCREEN(ResetTalent::NAME, ResetTalent);
DW_REGISTER_FEATURE(ResetSenjutsu::NAME, ResetSenjutsu);

namespace {

// The board's parts below the root where each member's art holds the board.
constexpr Screen::Part SLOT[] = { { "skill", Screen::Clip }, { "talent", Screen::Clip }, { "senjutsu", Screen::Clip } };
// Builds one table for all three screens, since only the name of the token text differs between
// their arts. Parts marked OPTIONAL may be missing, so code that looks them up tests for null
// first. The rows call yields secretMc.skill_1 to secretMc.skill_3, each with the three SLOT
// pictures, and drawSlots builds the same names by hand.
PartsTable boardParts(std::string_view tokenText) {
  return PartsTable { { "titleTxt", Screen::Text },
                      { "subTitle", Screen::Text },
                      { "descTxt", Screen::Text },
                      { "essenceSkillTxt", Screen::Text },
                      { tokenText, Screen::Text },
                      { "panelIcon", Screen::Clip },
                      { "academyBtn", Screen::Object, Screen::OPTIONAL },
                      { "btn_close" },
                      { "btn_getessence" },
                      { "btn_gettoken" },
                      { "btn_cancel" },
                      { "panelMC.btn_reset" },
                      { "panelMC.btn_resetemblem" },
                      { "panelMC.emblemBtn" },
                      { "panelMC.freeuserMc", Screen::Clip },
                      { "panelMC.freeuserMc.extremeTxt", Screen::Text },
                      { "panelMC.emblemuserMc", Screen::Clip },
                      { "panelMC.emblemuserMc.extremeTxt", Screen::Text },
                      { "secretMc", Screen::Clip } }
      .rows("secretMc.skill_", 3, SLOT, Screen::Clip, 1)
      .add({ { "secretMc.arrow2" },
             { "secretMc.arrow3" },
             { "ResetTypeMc", Screen::Clip },
             { "ResetTypeMc.resetTypeIcon", Screen::Clip },
             { "ResetTypeMc.resetTypeIcon.btnLearnSkill1", Screen::Clip },
             { "ResetTypeMc.resetTypeIcon.btnLearnSkill2", Screen::Clip },
             { "ResetTypeMc.resetTypeIcon.btnLearnSkill3", Screen::Clip },
             { "ResetTypeMc.resetTypeIcon.talent", Screen::Clip },
             { "ResetTypeMc.resetTypeIcon.senjutsu", Screen::Clip },
             { "buyItemMC", Screen::Holder },
             { "buyItemMC.titleTxt", Screen::Text },
             { "buyItemMC.itemNameTxt", Screen::Text },
             { "buyItemMC.numTxt", Screen::Text },
             { "buyItemMC.itemMC", Screen::Clip },
             { "buyItemMC.itemMC.IconMc", Screen::Clip },
             { "buyItemMC.itemMC.IconMc.itemMC", Screen::Clip },
             { "buyItemMC.TokenCost.txt_token", Screen::Text },
             { "buyItemMC.btn_buy" },
             { "buyItemMC.btnClose" },
             { "buyItemMC.btnNext" },
             { "buyItemMC.btnPrev" },
             { "buyItemMC.prevBtn", Screen::Object, Screen::OPTIONAL },
             { "buyItemMC.nextBtn", Screen::Object, Screen::OPTIONAL },
             { "confirmationMc", Screen::Holder },
             { "confirmationMc.txt_reset", Screen::Text },
             { "confirmationMc.btn_confirm" },
             { "confirmationMc.btn_close" } });
}
// The token text named here has to equal the tokenText of the same screen's MEMBERS row, because
// build and buyMaterialRes write the balance through that field.
const PartsTable ELEMENT_PARTS = boardParts("tokenTxt");
const PartsTable TALENT_PARTS = boardParts("txt_token");
const PartsTable SENJUTSU_PARTS = boardParts("txt_token");
// These roots are used twice, in the registrations below and in the constructors' Options; both
// must name the same place or the part paths no longer fit the art.
constexpr std::string_view ELEMENT_ROOT = "panelMC.panel", SENJUTSU_ROOT = "panelMC";
DW_REGISTER_PARTS_UNDER(ResetSkill::NAME, ELEMENT_ROOT, ELEMENT_PARTS);
DW_REGISTER_PARTS(ResetTalent::NAME, TALENT_PARTS);
DW_REGISTER_PARTS_UNDER(ResetSenjutsu::NAME, SENJUTSU_ROOT, SENJUTSU_PARTS);

// clang-format off
const ResetScreen::Member MEMBERS[] = {
  { ResetScreen::Kind::Element, "Reset Element Jutsu", "Reset Element Jutsu",
    "You can reset all the Elements Ninjutsu once you have enough Ninja Seal Gan.", "Reset Jutsu",
    "material_1001", false, "tokenTxt", "", "", "",
    "CharacterService.resetElements", "CharacterService.buyGanMaterial",
    "Please Select Element First!", "Your Element Has Been Reset.", true, false },
  { ResetScreen::Kind::Talent, "Reset Talent", "Reset Talent",
    "You can reset your Talent once you have enough Ninja Seal Gan.", "Reset Talent",
    "essential_02", true, "txt_token", "talent", "talent", "talent",
    "CharacterService.resetTalents", "CharacterService.buyTalentEssential",
    "Please Select Talent First!", "Your Talent Has Been Reset.", true, false },
  { ResetScreen::Kind::Senjutsu, "Secret Kinjutsu Ritual", "Sage Mode Reset",
    "You can reset Sage Mode once you have enough Ninja Seal Gan.", "",
    "essential_11", true, "txt_token", "senjutsu", "secret", "secret",
    "CharacterService.resetSenjutsu", "CharacterService.buySenjutsuEssential",
    "Please Select Senjutsu First!", "Your Senjutsu Has Been Reset.", false, true },
};
// clang-format on

// Frames of the art the screens rely on.
constexpr int ELEMENT_LOOK = 1, TALENT_LOOK = 2, SENJUTSU_LOOK = 3;
// BOARD_FRAME serves both secretMc and ResetTypeMc. The two preview frames belong to resetTypeIcon
// inside ResetTypeMc.
constexpr int BOARD_FRAME = 6, ELEMENT_PREVIEW = 6, TALENT_PREVIEW = 11, BUY_ICON_FRAME = 5;
constexpr int SENJUTSU_STOPS[] = { 26, 41 };

// Gives null for a null object or one that is not a MovieClip, so callers test the result. The
// pointer is borrowed and keeps nothing alive.
MovieClip* clip(const DisplayObjectPtr& object) { return dynamic_cast<MovieClip*>(object.get()); }
// Silently does nothing when the object is no MovieClip.
void stopAt(const DisplayObjectPtr& object, int frame) {
  if (auto* c = clip(object)) c->gotoAndStop(frame);
}
// A label, or frame 1 for an empty one.
void stopAt(const DisplayObjectPtr& object, std::string_view label) {
  // The Element row leaves its header, price and icon labels empty, so those pictures rest on
  // frame 1 through this branch.
  if (label.empty())
    stopAt(object, 1);
  else
    GF::gotoLabelSafe(object.get(), label);
}

// A missing value can be an unset optional or one of the strings "", "0" and "null"; all four
// count as empty. The unset case is tested first, so the value is not dereferenced when there is
// none.
bool emptyValue(const std::optional<std::string>& v) { return !v || v->empty() || *v == "0" || *v == "null"; }
// The element frame of an element value: its number + 1, frame 1 for none.
int elementFrame(std::string_view value) {
  // For example "3" gives frame 4, while "0" and "6" both give frame 1. pickSlot relies on this
  // too: frame 1 means there is nothing to pick.
  const int n = platform::parseInt(value);
  return n >= 1 && n <= 5 ? n + 1 : 1;
}
// Any slot other than 1 or 2 yields the third element, so callers must keep to 1 to 3. The result
// refers to the live record, not to a copy.
const std::string& elementOf(int slot) {
  return slot == 1   ? Character::character_element_1
         : slot == 2 ? Character::character_element_2
                     : Character::character_element_3;
}
// Slots map as in elementOf, but the value is optional: test it with emptyValue before
// dereferencing.
const std::optional<std::string>& talentOf(int slot) {
  return slot == 1   ? Character::character_talent_1
         : slot == 2 ? Character::character_talent_2
                     : Character::character_talent_3;
}

}  // namespace

// --- the family ----------------------------------------------------------------------------------------------------

const ResetScreen::Member& ResetScreen::member(Kind kind) { return MEMBERS[static_cast<int>(kind)]; }

// Reads a count from a list of "name:count" entries parted by commas. With
// "material_1001:12,material_69:3" and "material_69", the first entry ends at the comma at index
// 16, the search resumes at 17, and the second entry matches and returns 3. An absent name gives
// 0, and the first match wins if a name occurs twice.
int ResetScreen::getMaterial(std::string_view list, std::string_view material) {
  size_t start = 0;
  while (start < list.size()) {
    const size_t comma = list.find(',', start);
    // The last entry has no comma, so npos is passed on as the length instead of being used in the
    // subtraction.
    const std::string_view entry =
        list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    const size_t colon = entry.find(':');
    // The whole name is compared, so "material_10" does not match "material_1001". Without a colon
    // the substr covers the full entry, and a match then counts as 0.
    if (entry.substr(0, colon) == material)
      return colon == std::string_view::npos ? 0 : platform::toInt(platform::parseNumber(entry.substr(colon + 1)));
    if (comma == std::string_view::npos) break;
    // After a trailing comma start equals the list's size, which ends the loop.
    start = comma + 1;
  }
  return 0;
}

// Counted afresh from the record on each call, so a purchase shows up as soon as the record is
// written. The member's flag selects which of the two lists holds its material.
int ResetScreen::held() const {
  return getMaterial(m_member->inEssentials ? Character::character_essentials : Character::character_materials,
                     m_member->material);
}

// Names the one reset button an account may see. Type 1 with a duration of 30 or of -1 gets
// "btn_resetemblem"; type 1 with a duration of 0 gets an empty name, which matches neither button,
// so loadBasicData hides both.
std::string_view ResetScreen::resetButtonFor(int accountType, int emblemDuration) {
  if (accountType == 0) return "btn_reset";
  if (accountType == 99) return "btn_resetemblem";
  if (accountType == 1 && (emblemDuration > 0 || emblemDuration == -1)) return "btn_resetemblem";
  return "";
}

// The kind's integer value indexes MEMBERS, so the rows there must stay in the order of the Kind
// values. The table is static, so m_member stays valid for the life of the screen.
ResetScreen::ResetScreen(main& shell, Kind kind, std::string_view name, const Options& options)
    : Screen(shell, name, options), m_member(&member(kind)) {}

// Paths are relative to the screen's root. The result can be null for an optional part.
DisplayObjectPtr ResetScreen::board(std::string_view name) const { return part(name); }

// The box's visibility is itself the state; there is no separate flag to keep in step.
bool ResetScreen::buyBoxOpen() const { return board("buyItemMC")->visible(); }
bool ResetScreen::confirmationOpen() const { return board("confirmationMc")->visible(); }

// Both reset buttons start hidden here, and loadBasicData, called further down, shows the one that
// fits the account.
void ResetScreen::build() {
  for (const char* hidden : { "buyItemMC", "confirmationMc", "panelMC.btn_reset", "panelMC.btn_resetemblem" })
    board(hidden)->setVisible(false);
  // These two are optional parts, hence the null test. The quantity buttons that get wired are
  // btnNext and btnPrev.
  for (const char* hidden : { "buyItemMC.prevBtn", "buyItemMC.nextBtn" })
    if (auto b = board(hidden)) b->setVisible(false);
  text("titleTxt", m_member->title);
  text("subTitle", m_member->subtitle);
  text("descTxt", m_member->description);
  text(m_member->tokenText, std::to_string(Character::account_tokens.get()));
  text("panelMC.freeuserMc.extremeTxt", std::to_string(FREE_PRICE));
  text("panelMC.emblemuserMc.extremeTxt", std::to_string(PREMIUM_PRICE));
  wire("btn_close", [this] { closePanel(); });
  wire("btn_getessence", [this] { buyItem(); });
  wire("btn_gettoken", [this] { shell().loadPanel("Panels.Recharge"); });
  wire("btn_cancel", [this] { removeSelectedSkill(); });
  wire("panelMC.emblemBtn", [this] {
    // Staff, and on two of the screens a lasting membership, have nothing to upgrade to.
    const bool lasting = Character::account_type == 1 && Character::emblem_duration == -1;
    if (Character::account_type == 99 || (lasting && !m_member->emblemUpsellForLifetime)) return;
    shell().loadPanel("Popups.EmblemUpgrade");
  });
  // The button's own name is handed on, because pressReset uses it both to check that the button
  // is visible and to look up the price.
  wire("panelMC.btn_reset", [this] { pressReset("btn_reset"); });
  wire("panelMC.btn_resetemblem", [this] { pressReset("btn_resetemblem"); });
  wire("buyItemMC.btnNext", [this] { addQuantity(); });
  wire("buyItemMC.btnPrev", [this] { subQuantity(); });
  wire("buyItemMC.btnClose", [this] { closeReset(); });
  wire("buyItemMC.btn_buy", [this] { buyMaterial(); });
  wire("confirmationMc.btn_confirm", [this] { resetAmf(); });
  wire("confirmationMc.btn_close", [this] { closeReset(); });
  // The preview holds a picture of each kind; a screen shows its own.
  for (int p = 1; p <= 3; ++p)
    board("ResetTypeMc.resetTypeIcon.btnLearnSkill" + std::to_string(p))->setVisible(m_member->kind == Kind::Element);
  board("ResetTypeMc.resetTypeIcon.talent")->setVisible(m_member->kind == Kind::Talent);
  board("ResetTypeMc.resetTypeIcon.senjutsu")->setVisible(m_member->kind == Kind::Senjutsu);
  loadBasicData();
  for (int s = 1; s <= 3; ++s) wire("secretMc.skill_" + std::to_string(s), [this, s] { pickSlot(s); });
  // addFrameScript counts frames from 0, so the stops at frames 26 and 41 are registered as 25 and
  // 40. Without them the "switchLeft" animation started by pickSlot would play on past its resting
  // frame.
  if (m_member->kind == Kind::Senjutsu) {
    // The preview's switch animation ends at one of its two resting frames.
    if (auto* preview = clip(board("ResetTypeMc")))
      for (int frame : SENJUTSU_STOPS) preview->addFrameScript(frame - 1, [preview] { preview->stop(); });
  }
}

// --- the basic data ------------------------------------------------------------------------------------------------

void ResetScreen::loadBasicData() {
  // Runs from build and again after each successful purchase, so it must be repeatable. It leaves
  // m_pick alone, which lets a pick survive the purchase.
  stopAt(board("panelIcon"), m_member->headerLabel);
  stopAt(board("ResetTypeMc"), BOARD_FRAME);
  text("essenceSkillTxt", std::to_string(held()));
  stopAt(board("secretMc"), BOARD_FRAME);
  board("secretMc")->setVisible(true);
  if (auto academy = board("academyBtn")) academy->setVisible(false);
  drawSlots();
  stopAt(board("panelMC.freeuserMc"), m_member->priceLabel);
  stopAt(board("panelMC.emblemuserMc"), m_member->priceLabel);
  drawPreview();
  // Both buttons are set on every run, so at most one is visible afterwards, whatever was shown
  // before.
  const std::string_view shown = resetButtonFor(Character::account_type, Character::emblem_duration);
  board("panelMC.btn_reset")->setVisible(shown == "btn_reset");
  board("panelMC.btn_resetemblem")->setVisible(shown == "btn_resetemblem");
}

void ResetScreen::drawSlots() {
  for (int s = 1; s <= 3; ++s) {
    const std::string slot = "secretMc.skill_" + std::to_string(s);
    // A slot holds all three pictures at once, so each case below shows its own and hides the
    // other two.
    const DisplayObjectPtr skill = board(slot + ".skill"), talent = board(slot + ".talent"),
                           senjutsu = board(slot + ".senjutsu");
    switch (m_member->kind) {
      case Kind::Element:
        stopAt(board(slot), ELEMENT_LOOK);
        skill->setVisible(true);
        talent->setVisible(false);
        senjutsu->setVisible(false);
        stopAt(skill, elementFrame(elementOf(s)));
        break;
      case Kind::Talent:
        stopAt(board(slot), TALENT_LOOK);
        skill->setVisible(false);
        talent->setVisible(true);
        senjutsu->setVisible(false);
        // Slot 1 falls back to the "learnExTalent" frame when it has no talent, slots 2 and 3 to
        // "learnSecretTalent".
        drawTalent(talent, talentOf(s), "RESET", s == 1 ? "learnExTalent" : "learnSecretTalent");
        break;
      case Kind::Senjutsu:
        // Sage mode has a single slot: slots 2 and 3 are hidden and left before their pictures are
        // touched.
        board(slot)->setVisible(s == 1);
        if (s != 1) break;
        stopAt(board(slot), SENJUTSU_LOOK);
        skill->setVisible(false);
        talent->setVisible(false);
        senjutsu->setVisible(true);
        // The empty test comes first because the second half dereferences the optional. A value
        // without a frame of its own also ends on "learnSenjutsu".
        if (emptyValue(Character::character_senjutsu) ||
            !GF::gotoLabelSafe(senjutsu.get(), *Character::character_senjutsu))
          GF::gotoLabelSafe(senjutsu.get(), "learnSenjutsu");
        break;
    }
  }
  if (m_member->kind == Kind::Senjutsu)
    for (const char* arrow : { "secretMc.arrow2", "secretMc.arrow3" }) board(arrow)->setVisible(false);
}

// Tries three pictures in turn: a rendered logo, the frame labelled with the talent's id, then the
// fallback frame. An empty talent goes straight to the fallback.
void ResetScreen::drawTalent(const DisplayObjectPtr& picture, const std::optional<std::string>& talent,
                             std::string_view panel, std::string_view fallback) {
  // A logo from an earlier draw is removed first, or it could remain over the frame chosen below.
  TalentLogoFix::clearFrom(dynamic_cast<DisplayObjectContainer*>(picture.get()));
  if (!emptyValue(talent)) {
    if (showTalentLogo(picture, *talent, panel)) return;
    if (GF::gotoLabelSafe(picture.get(), *talent)) return;
  }
  GF::gotoLabelSafe(picture.get(), fallback);
}

// Returns true only when a logo was rendered. On false, for a picture that is no container or a
// talent without a logo, drawTalent goes on to the labelled frame.
bool ResetScreen::showTalentLogo(const DisplayObjectPtr& picture, const std::string& talent, std::string_view panel) {
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(picture);
  if (!holder) return false;
  DisplayObjectPtr logo = TalentLogoFix::renderInto(holder, talent, std::string(panel));
  if (!logo) return false;
  TalentLogoLab::attach(logo, talent, std::string(panel));
  return true;
}

// The preview shows what the pick holds, so a pick kept across a purchase is what the player sees.
void ResetScreen::drawPreview() {
  const DisplayObjectPtr icon = board("ResetTypeMc.resetTypeIcon");
  switch (m_member->kind) {
    case Kind::Element:
      stopAt(icon, ELEMENT_PREVIEW);
      for (int p = 1; p <= 3; ++p) {
        // Pictures fill in the order of picking, not by slot. If slot 3 holding "4" is picked
        // first and slot 1 holding "2" second, picture 1 shows frame 5, picture 2 shows frame 3
        // and picture 3 stays on frame 1.
        const size_t i = static_cast<size_t>(p - 1);
        stopAt(board("ResetTypeMc.resetTypeIcon.btnLearnSkill" + std::to_string(p)),
               i < m_pick.size() ? elementFrame(m_pick[i]) : 1);
      }
      break;
    case Kind::Talent: {
      const DisplayObjectPtr picture = board("ResetTypeMc.resetTypeIcon.talent");
      if (m_pick.empty()) {
        stopAt(icon, TALENT_PREVIEW);
        // This branch does not go through drawTalent, so it has to clear the old logo itself.
        TalentLogoFix::clearFrom(dynamic_cast<DisplayObjectContainer*>(picture.get()));
        GF::gotoLabelSafe(picture.get(), "learnExTalent");
      } else {
        GF::gotoLabelSafe(icon.get(), "talent");
        drawTalent(picture, m_pick.front(), "RESETBIG", "learnExTalent");
      }
      break;
    }
    case Kind::Senjutsu: {
      GF::gotoLabelSafe(icon.get(), "senjutsu");
      const DisplayObjectPtr picture = board("ResetTypeMc.resetTypeIcon.senjutsu");
      // The empty test guards front(), which must not be called on an empty vector.
      if (m_pick.empty() || !GF::gotoLabelSafe(picture.get(), m_pick.front()))
        GF::gotoLabelSafe(picture.get(), "learnSenjutsu");
      break;
    }
  }
}

// --- the pick ------------------------------------------------------------------------------------------------------

void ResetScreen::pickSlot(int slot) {
  // The lookups treat any other number as slot 3, so out-of-range slots are turned away here.
  if (slot < 1 || slot > 3) return;
  auto preview = clip(board("ResetTypeMc"));
  switch (m_member->kind) {
    case Kind::Element: {
      // Each slot that holds an element is picked once.
      const std::string& value = elementOf(slot);
      // Duplicates are judged by slot, not by value. A refused click returns before the redraw, as
      // nothing has changed.
      if (m_pickedSlots.size() >= 3 || elementFrame(value) == 1 ||
          std::find(m_pickedSlots.begin(), m_pickedSlots.end(), slot) != m_pickedSlots.end())
        return;
      // Both lists grow together, so entry i of m_pickedSlots is the slot that entry i of m_pick
      // came from.
      m_pickedSlots.push_back(slot);
      m_pick.push_back(value);
      break;
    }
    case Kind::Talent:
      // A talent click replaces the previous pick, where element clicks add to it. Clicking an
      // empty slot therefore leaves no pick, and confirmation then refuses.
      m_pick.clear();
      m_pickedSlots.clear();
      // Remembered because the reply handler needs the slot number, not the talent's id, to know
      // which field of the record to clear.
      m_selectedTalentIndex = slot;
      if (!emptyValue(talentOf(slot))) {
        m_pickedSlots.push_back(slot);
        m_pick.push_back(*talentOf(slot));
      }
      if (preview) preview->gotoAndPlay("switchLeft");
      break;
    case Kind::Senjutsu:
      m_pick.clear();
      m_pickedSlots.clear();
      if (slot == 1 && !emptyValue(Character::character_senjutsu)) {
        m_pickedSlots.push_back(1);
        m_pick.push_back(*Character::character_senjutsu);
      }
      if (preview) preview->gotoAndPlay("switchLeft");
      break;
  }
  drawPreview();
}

// Both lists must be emptied together: a slot left in m_pickedSlots could not be picked again on
// the element screen.
void ResetScreen::removeSelectedSkill() {
  m_pick.clear();
  m_pickedSlots.clear();
  drawPreview();
}

// --- the reset buttons and the boxes -------------------------------------------------------------------------------

void ResetScreen::pressReset(std::string_view button) {
  // Ignores the press while a box has switched the reset buttons off, or when the named button is
  // not the one shown.
  if (!m_resetActs || !board("panelMC." + std::string(button))->visible()) return;
  const int asked = priceFor(button);
  // Holding exactly the price is enough. The price is kept in m_asked on this path so that
  // resetReply can later take the same number off the record.
  if (held() >= asked) {
    m_asked = asked;
    confirmation();
  } else {
    buyItem();
  }
}

// Reached from btn_getessence and from a reset the player cannot afford. The quantity is not set
// back, so the box reopens with the last amount and its cost.
void ResetScreen::buyItem() {
  const DisplayObjectPtr box = board("buyItemMC");
  text("buyItemMC.titleTxt", BUY_TITLE);
  text("buyItemMC.itemNameTxt", ITEM_NAME);
  stopAt(board("buyItemMC.itemMC"), BUY_ICON_FRAME);
  stopAt(board("buyItemMC.itemMC.IconMc"), 1);
  stopAt(board("buyItemMC.itemMC.IconMc.itemMC"), m_member->iconLabel);
  showQuantity();
  if (!m_member->buyBoxTitle.empty()) text("titleTxt", m_member->buyBoxTitle);
  // From here the close and reset buttons do nothing until closeReset restores them; a completed
  // purchase restores the reset buttons only.
  if (m_member->boxesTakeActions) {
    m_closeActs = false;
    m_resetActs = false;
  }
  box->setVisible(true);
}

void ResetScreen::showQuantity() {
  text("buyItemMC.numTxt", std::to_string(m_quantity));
  text("buyItemMC.TokenCost.txt_token", std::to_string(m_cost));
}

// The cost is recomputed as unit price times quantity, and the single subtraction in subQuantity
// keeps that product.
void ResetScreen::addQuantity() {
  ++m_quantity;
  m_cost = GAN_TOKENS * m_quantity;
  showQuantity();
}

void ResetScreen::subQuantity() {
  // The quantity never steps below 1, so there is always something to buy.
  if (m_quantity <= 1) return;
  --m_quantity;
  m_cost -= GAN_TOKENS;
  showQuantity();
}

// Either box closes; the close button and the reset buttons act again, the reset buttons by the held count.
void ResetScreen::closeReset() {
  // Serves both boxes, as hiding one that is already hidden changes nothing. The pick and the
  // quantity stay as they were.
  board("buyItemMC")->setVisible(false);
  board("confirmationMc")->setVisible(false);
  m_closeActs = true;
  m_resetActs = true;
}

// Talent and senjutsu need a pick before the box opens. The element screen opens it without one,
// and an answer of status 0 to the reset request then brings the "not picked" message.
void ResetScreen::confirmation() {
  if (m_member->kind != Kind::Element && m_pick.empty()) {
    shell().getNotice(m_member->notPicked);
    return;
  }
  if (m_member->boxesTakeActions) {
    m_closeActs = false;
    // The talent screen leaves its reset buttons acting while the confirmation is open; only the
    // element screen turns them off.
    if (m_member->kind == Kind::Element) m_resetActs = false;
  }
  board("confirmationMc")->setVisible(true);
}

// --- purchase ------------------------------------------------------------------------------------------------------

void ResetScreen::buyMaterial() {
  // The sage mode screen hides its boxes as the request goes out, while the other two keep theirs
  // open until the player closes them.
  if (m_member->kind == Kind::Senjutsu) {
    board("buyItemMC")->setVisible(false);
    board("confirmationMc")->setVisible(false);
  }
  // The purchases name the session key before the character.
  call(
      std::string(m_member->buyCall), Value::array({ Character::sessionkey, Character::char_id, m_quantity }),
      [this](const Reply& reply) { buyMaterialRes(reply); },
      Call { .session = Session::None, .refused = [this](const Reply& reply) {
              // Status 2 is the refusal for too few tokens and gets its own message; other
              // refusals show the reply's error.
              if (!reply.is(2)) return shell().getError(reply.error());
              shell().giveMessage(NO_TOKENS);
            } });
}

void ResetScreen::buyMaterialRes(const Reply& reply) {
  {
    if (m_member->kind == Kind::Senjutsu)
      shell().showMessage(reply.message());
    else
      shell().giveMessage(std::to_string(m_quantity) + std::string(BOUGHT));
    // The element screen adds the count the server reports under "gan"; the other two add the
    // quantity bought. Both build a "name:count" entry, such as "essential_02:3" for three.
    if (m_member->kind == Kind::Element)
      Character::addMaterials(std::string(m_member->material) + ":" + reply.text("gan"));
    else
      Character::addEssentials(std::string(m_member->material) + ":" + std::to_string(m_quantity));
    if (m_member->kind == Kind::Senjutsu) {
      // Sage mode takes the new balance from the reply and reports one it cannot read. The other
      // screens subtract the displayed cost themselves.
      if (!setTokensFrom(reply.raw(), "tokens")) shell().showMessage(WRONG_BALANCE);
    } else
      Character::account_tokens = Character::account_tokens.get() - m_cost;
    text(m_member->tokenText, std::to_string(Character::account_tokens.get()));
    // Must follow the record updates above, because the held count it paints is read from there.
    loadBasicData();
    // The player can press reset right after buying, even with the buy box still open; the close
    // button is not restored here.
    m_resetActs = true;
  }
}

// --- reset ---------------------------------------------------------------------------------------------------------

void ResetScreen::resetAmf() {
  // Checked again because btn_cancel can empty the pick after the confirmation has opened.
  if (m_member->kind == Kind::Senjutsu && m_pick.empty()) {
    shell().showMessage(SENJUTSU_FIRST);
    return;
  }
  // The typed word must match exactly, including case. On a mismatch the box stays open for
  // another try.
  if (std::dynamic_pointer_cast<TextField>(board("confirmationMc.txt_reset"))->text() != CONFIRM_WORD) {
    shell().giveMessage(WRONG_WORD);
    return;
  }
  Value pick;
  // The element call takes an array of values in picking order, for example ["3", "1"]; the other
  // two take one string.
  if (m_member->kind == Kind::Element) {
    pick = Value::array();
    for (const std::string& value : m_pick) pick.push_back(value);
  } else {
    pick = m_pick.empty() ? Value("") : Value(m_pick.front());
  }
  call(
      std::string(m_member->resetCall), Value::array({ std::move(pick) }),
      [this](const Reply& reply) { resetReply(reply); }, Call { .refused = [this](const Reply& reply) {
        // Status 0 means the server found nothing picked and brings the member's own notice text;
        // other refusals show the error.
        if (!reply.is(0)) return shell().getError(reply.error());
        shell().giveMessage(m_member->notPicked);
      } });
}

void ResetScreen::resetReply(const Reply& reply) {
  switch (m_member->kind) {
    case Kind::Element: {
      // A reset of elements leaves for the character selection and returns early, so neither the
      // elements nor the Seal Gan count is changed in the record here.
      main& m = shell();
      Character::resetBattleInfo(&m);
      m.removeAllChildsFromLoader();
      m.removeAllLoadedPanels();
      m.loadPanel("Panels.CharacterSelect");
      destroy();
      m.getNotice(m_member->resetDone);
      return;
    }
    case Kind::Talent:
      shell().getNotice(m_member->resetDone);
      // Clearing slot 1 moves nothing up: talents 2 and 3 keep their places.
      if (m_selectedTalentIndex == 1) Character::character_talent_1 = std::nullopt;
      if (m_selectedTalentIndex == 3) Character::character_talent_3 = std::nullopt;
      if (m_selectedTalentIndex == 2) {
        Character::character_talent_2 = std::nullopt;
        // Slot 3 moves up so that slot 2 is not left empty before it. With "a" in slot 2 and "b"
        // in slot 3, resetting slot 2 leaves "b" in slot 2 and slot 3 unset. The copy has to come
        // before slot 3 is cleared.
        if (Character::character_talent_3) {
          Character::character_talent_2 = Character::character_talent_3;
          Character::character_talent_3 = std::nullopt;
        }
      }
      break;
    case Kind::Senjutsu: {
      shell().getNotice(m_member->resetDone);
      Character::character_senjutsu = std::nullopt;
      const Value& equipped = reply["senjutsu_equipped_skills"];
      const Value& skills = reply["senjutsu_skills"];
      // A null or absent list is stored as an empty string rather than as the text of a null
      // value.
      Character::character_equipped_senjutsu_skills = equipped.is_null() ? "" : platform::toString(equipped);
      Character::character_senjutsu_skills = skills.is_null() ? "" : platform::toString(skills);
      // The HUD reloads only after the senjutsu fields are written. The cast skips this when there
      // is no HUD of that type.
      if (auto* hud = dynamic_cast<CharacterHud*>(shell().HUD.get())) hud->loadFrame();
      break;
    }
  }
  // The Seal Gan the reset asked for is spent.
  if (m_asked > 0) Character::removeEssentials(m_member->material, m_asked);
  board("confirmationMc")->setVisible(false);
  destroy();
}

// --- closing -------------------------------------------------------------------------------------------------------

void ResetScreen::closePanel() {
  // While a box has taken over the actions the close button does nothing, so the player has to
  // close the box first.
  if (!m_closeActs) return;
  destroy();
}

void ResetScreen::teardown() {
  // The talent screen empties its own art and leaves the village and HUD alone. Sage mode does
  // nothing here; its village handling is requested through hidesVillage in its Options.
  if (m_member->kind == Kind::Talent) {
    GF::removeAllChild(art().get());
    return;
  }
  // The element screen hides nothing, yet its close shows the village and the HUD as the sage mode's does.
  if (m_member->kind == Kind::Element) shell().handleVillageHUDVisibility(true);
}

// --- the members ---------------------------------------------------------------------------------------------------

ResetSkill::ResetSkill(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : ResetScreen(shell, Kind::Element, NAME,
                  Options { .parts = ELEMENT_PARTS, .movie = movie, .root = ELEMENT_ROOT, .external = true }) {
  build();
}

// No movie and no root are given, so the part paths start at the screen's own art; the Value
// argument is not used.
ResetTalent::ResetTalent(main& shell, const Value&)
    : ResetScreen(shell, Kind::Talent, NAME, Options { .parts = TALENT_PARTS }) {
  build();
}

// This is the only one of the three that sets hidesVillage.
ResetSenjutsu::ResetSenjutsu(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : ResetScreen(shell, Kind::Senjutsu, NAME,
                  Options { .parts = SENJUTSU_PARTS,
                            .movie = movie,
                            .root = SENJUTSU_ROOT,
                            .hidesVillage = true,
                            .external = true }) {
  build();
}

}  // namespace dw
