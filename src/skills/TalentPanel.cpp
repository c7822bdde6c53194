/*
 * Builds the talent tree screen out of one server list, which fetchTalents asks for on opening,
 * after a level-up and on exit. The first reply passes through onOpened to buildAreas, where each
 * of the three areas either offers discovery or waits for its tree frame and is then filled slot
 * by slot. Filling a slot stores its skill, level and texts in m_slots and m_tooltips, and the
 * click and hover handlers read them from there by area and slot number. The popups call back
 * through showConfirmationBox and reloadTalentInfo. Departures that open another panel go through
 * leaveFor, which destroys this screen first.
 */
#include "skills/TalentPanel.h"

#include "Storage/Character.h"
#include "Storage/SkillLevelTables.h"
#include "Storage/SkillTreeTexts.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "shell/Tolvenhart.h"
#include "shell/ToolTip.h"
#include "shell/main.h"
#include "skills/TalentPopups.h"

namespace dw {

DW_REGISTER_SCREEN(TalentPanel::NAME, TalentPanel);

namespace {

// The area clips, the balance text, the confirmation box and the popup clips are dereferenced
// below without a null test, which rests on their being REQUIRED here. The area names must also
// stay equal to those in AREAS.
constexpr Screen::Part PARTS[] = {
  { "BloodlineMC", Screen::Clip, Screen::REQUIRED },  { "SecretMC_1", Screen::Clip, Screen::REQUIRED },
  { "SecretMC_2", Screen::Clip, Screen::REQUIRED },   { "yourBPTxt", Screen::Text, Screen::REQUIRED },
  { "btnBPMission", Screen::Clip, Screen::REQUIRED }, { "btnConvertBP", Screen::Clip, Screen::REQUIRED },
  { "btnReset", Screen::Clip, Screen::REQUIRED },     { "btnExit", Screen::Clip, Screen::REQUIRED },
  { "confirmBox", Screen::Clip, Screen::REQUIRED },   { "lvl_up_mc", Screen::Clip, Screen::REQUIRED },
  { "boost_mc", Screen::Clip, Screen::REQUIRED },     { "skill_info_mc", Screen::Clip, Screen::REQUIRED },
};
DW_REGISTER_PARTS(TalentPanel::NAME, PARTS);

constexpr std::string_view GET_TALENT_SKILLS = "TalentService.getTalentSkills";

// A prerequisite named by a description row: absent, null, "" and "0" name none.
std::optional<std::string> linkedSkill(const Value& row, std::string_view field) {
  // The value is turned into text before the test, so an id is compared the same way whatever type
  // the row stores it as.
  const Value& v = platform::at(row, field);
  if (v.is_null()) return std::nullopt;
  std::string id = platform::toString(v);
  if (id.empty() || id == "0") return std::nullopt;
  return id;
}

// Returns a reference into the character record, so buildAreas can clear a field through it. Any
// number other than 1 or 2 selects the third talent.
std::optional<std::string>& talentField(int field) {
  return field == 1   ? Character::character_talent_1
         : field == 2 ? Character::character_talent_2
                      : Character::character_talent_3;
}

void redrawHud(main& shell) {
  // The cast yields null when there is no HUD or it is of another type, and the redraw is then
  // skipped.
  if (auto* hud = dynamic_cast<CharacterHud*>(shell.HUD.get())) {
    hud->setBasicData();
    hud->loadFrame();
  }
}

}  // namespace

TalentPanel::TalentPanel(main& shell, const Value&) : Screen(shell, NAME, PARTS) {
  m_confirmBox = part<MovieClip>("confirmBox");
  m_tooltip = ToolTip::getInstance();
  addChild(m_tooltip);
  // The popups must exist before the fetch: a reply without a list destroys the screen, and
  // teardown calls destroy() on all three without a null test.
  m_lvlUp = adoptPopup<TalentLvlUP>("lvl_up_mc");
  m_boost = adoptPopup<TalentBoost>("boost_mc");
  m_skillInfo = adoptPopup<TalentSkillInfo>("skill_info_mc");
  fetchTalents([this](const Value& reply) { onOpened(reply); }, true);
}

TalentPanel::~TalentPanel() = default;

// A popup is a screen of its own over its part of the art: it takes the part's place, position and name.
template <class Popup>
std::shared_ptr<Popup> TalentPanel::adoptPopup(std::string_view partName) {
  auto clip = part<MovieClip>(partName);
  DisplayObjectContainer* holder = clip->parent() ? clip->parent() : art().get();
  // The child index is taken while the clip is still in its holder, so the popup comes in at the
  // same depth and covers the same siblings. A clip without a parent goes on top of the art
  // instead.
  const int index = clip->parent() ? holder->getChildIndex(clip.get()) : holder->numChildren();
  const double x = clip->x(), y = clip->y();
  auto popup = std::make_shared<Popup>(shell(), clip);
  // The offset moves from the clip to the popup; kept on both, it would count twice. A clip at
  // (120, 80) ends at (0, 0) under a popup at (120, 80).
  clip->setX(0);
  clip->setY(0);
  popup->setX(x);
  popup->setY(y);
  popup->setName(std::string(partName));
  holder->addChildAt(popup, index);
  return popup;
}

// --- the server's list -------------------------------------------------------------------------------------------

void TalentPanel::fetchTalents(std::function<void(const Value&)> onReply, bool overlay) {
  // Every outcome reaches onReply: a refusal or a call that brought no list (an empty record) ends in its failure
  // path.
  auto read = [onReply](const Reply& reply) { onReply(reply.raw()); };
  // A refusal is read like a success, so only the presence of a list in `data` decides what the
  // caller does. A fault hands over an empty object, in which readList finds no array.
  call(std::string(GET_TALENT_SKILLS), nullptr, read,
       Call { .cover = overlay, .refused = read, .faulted = [onReply](const Value&) { onReply(Value::object()); } });
}

std::optional<std::vector<TalentSkillEntry>> TalentPanel::readList(const Value& reply) {
  const Value& data = Reply(reply)["data"];
  // No array means failure, while an empty array is a valid list of no skills: the first closes
  // the screen, the second shows every skill as not owned.
  if (!data.is_array()) return std::nullopt;
  std::vector<TalentSkillEntry> list;
  list.reserve(data.size());
  for (const Value& entry : data) {
    // Entries that are not objects are dropped, so the result can be shorter than `data`.
    if (!entry.is_object()) continue;
    list.push_back({ platform::getString(entry, "item_id"), platform::getInt(entry, "item_level"),
                     platform::getString(entry, "talent_type") });
  }
  return list;
}

// Entries skill_12 at level 3 and skill_7 at level 10 give "skill_12:3,skill_7:10"; an empty list
// gives an empty text.
std::string TalentPanel::talentSkillsText(const std::vector<TalentSkillEntry>& list) {
  std::string text;
  for (const TalentSkillEntry& e : list) {
    if (!text.empty()) text += ",";
    text += e.item_id + ":" + std::to_string(e.item_level);
  }
  return text;
}

bool TalentPanel::hasTalent(const std::optional<std::string>& field) {
  return field && !field->empty() && *field != "0" && *field != "null";
}

// Both ids must match, so the same skill listed under another talent does not count as owned here.
// The first match wins and is returned as a copy, which stays valid when m_list is replaced.
std::optional<TalentSkillEntry> TalentPanel::getCurrentSkillInfo(std::string_view skillId,
                                                                 std::string_view talentId) const {
  for (const TalentSkillEntry& e : m_list)
    if (e.item_id == skillId && e.talent_type == talentId) return e;
  return std::nullopt;
}

// A row that names no prerequisite is open. With one named, level 5 in the same talent opens the
// slot, while level 4 or a missing entry locks it.
bool TalentPanel::canLvlUP(const Value& row, std::string_view talentId) const {
  for (std::string_view field : { "talent_link_skill_id", "talent_link_skill_id2" }) {
    auto linked = linkedSkill(row, field);
    if (!linked) continue;
    auto owned = getCurrentSkillInfo(*linked, talentId);
    if (!owned || owned->item_level < PREREQUISITE_LEVEL) return false;
  }
  return true;
}

// --- opening and the areas ---------------------------------------------------------------------------------------

void TalentPanel::onOpened(const Value& reply) {
  auto list = readList(reply);
  if (!list) {
    shell().getNotice(NO_DATA);
    destroy();
    return;
  }
  // The list is stored before buildAreas runs, because an area whose slots are already present is
  // filled within that call and reads m_list.
  m_list = std::move(*list);
  wireButton(
      part("btnBPMission"), [this] { leaveFor([](main& s) { s.loadExternalSwfPanel("MissionRoom", "MissionRoom"); }); },
      "TP Training");
  wireButton(
      part("btnConvertBP"), [this] { openBoost(); }, "Boost TP");
  wireButton(
      part("btnReset"), [this] { leaveFor([](main& s) { s.loadPanel("Panels.ResetTalent"); }); }, "Reset");
  wireButton(part("btnExit"), [this] { closeThis(); });
  setTexts();
  buildAreas();
}

void TalentPanel::setTexts() { part<TextField>("yourBPTxt")->setText(Character::character_tp); }

std::shared_ptr<MovieClip> TalentPanel::area(size_t index) const { return part<MovieClip>(AREAS[index].name); }

std::optional<std::string> TalentPanel::talentOf(size_t index) const { return talentField(AREAS[index].field); }

void TalentPanel::buildAreas() {
  shell().handleVillageHUDVisibility(false);
  for (const auto& popup : { std::static_pointer_cast<Screen>(m_lvlUp), std::static_pointer_cast<Screen>(m_boost),
                             std::static_pointer_cast<Screen>(m_skillInfo) })
    popup->setVisible(false);
  // Writes every spelling of "no talent" back to the record as an empty optional, so the loop
  // below needs only a plain test of the field.
  for (const Area& a : AREAS)
    if (!hasTalent(talentField(a.field))) talentField(a.field) = std::nullopt;
  for (size_t i = 0; i < AREAS.size(); ++i) {
    auto talent = talentOf(i);
    // A talent id that TalentInfo does not know is treated like an empty field and gets the
    // discovery button.
    if (talent && TalentInfo::getTalentInfos(*talent)) {
      // The first area has a tree frame for each talent, labelled with its id; the two secret
      // areas use one common label whatever their talent is.
      whenSlotsReady(i, i == 0 ? *talent : std::string(SECRET_TREE));
      continue;
    }
    auto clip = area(i);
    clip->gotoAndStop(1);
    wireButton(
        clip->getChildByName("btnDiscover"), [this] { leaveFor([](main& s) { s.loadPanel("Panels.TalentShop"); }); },
        "Discover");
  }
  m_confirmBox->gotoAndStop(1);
}

void TalentPanel::whenSlotsReady(size_t index, const std::string& label) {
  auto clip = area(index);
  GF::gotoLabelSafe(clip.get(), label, 1);
  // The children of a frame may not be there right after the jump. If the first slot is present
  // the area is filled at once and no listener is added.
  if (clip->getChildByName("skill_1")) return fillArea(index);
  m_waited[index] = 0;
  // Each tick looks for the first slot and, failing that, asks for the label again. Slots that
  // appear on tick 30 are still filled, since the search comes before the limit; after that tick
  // the waiting ends.
  wire(
      clip,
      [this, index, label] {
        auto c = area(index);
        ++m_waited[index];
        if (c->getChildByName("skill_1")) {
          // The listener goes first, so the area is filled once and not again on every later
          // frame.
          stopWaiting(index);
          if (stage()) fillArea(index);
        } else if (m_waited[index] >= SLOT_WAIT_TICKS) {
          stopWaiting(index);
        } else {
          GF::gotoLabelSafe(c.get(), label, 1);
        }
      },
      Event::ENTER_FRAME);
}

void TalentPanel::stopWaiting(size_t index) { events().removeListener(area(index).get(), Event::ENTER_FRAME); }

void TalentPanel::fillArea(size_t index) {
  const Area& a = AREAS[index];
  const std::string talent = talentOf(index).value_or("");
  auto clip = area(index);
  if (auto info = TalentInfo::getTalentInfos(talent))
    text(clip, a.titlePart, platform::getString(*info, "talent_name"));
  for (int n = 1; n <= a.slots; ++n) fillSlot(index, n, talent);
}

void TalentPanel::fillSlot(size_t index, int n, const std::string& talent) {
  auto clip = area(index);
  const std::string num = std::to_string(n);
  auto slot = clip->getChild<MovieClip>("skill_" + num);
  auto buttons = clip->getChild<DisplayObjectContainer>("btnUpgrade_" + num);
  auto levelText = clip->getChild<TextField>("skillLvTxt_" + num);
  if (!slot || !buttons) return;
  auto holder = slot->getChild<DisplayObjectContainer>("holder");
  auto addBtn = buttons->getChildByName("addBtn");
  auto dimBtn = buttons->getChildByName("addBtnDim");
  auto detailBtn = buttons->getChildByName("detailBtn");

  // A refill after a level-up runs over a slot that was already drawn, so everything is put back
  // to blank first. Otherwise a skill going from 9 to 10 would show its add button beside the
  // detail button.
  slot->gotoAndStop("enable");
  if (auto type = slot->getChild<MovieClip>("typeIcon")) type->gotoAndStop(1);
  if (holder) holder->removeChildren();
  for (const auto& b : { addBtn, dimBtn, detailBtn })
    if (b) b->setVisible(false);
  if (levelText) levelText->setText("Lv: 0/10");

  // Talent "3" and slot 2 give "talent_3_skill_2". Without a row for that key, or without a skill
  // id in it, the slot stays blank and gets no handlers.
  const std::string key = "talent_" + talent + "_skill_" + num;
  auto row = TalentSkillDescriptions::getTalentSkillDescriptions(key);
  if (!row || platform::getString(*row, "talent_skill_id").empty()) return;
  const std::string skillId = platform::getString(*row, "talent_skill_id");
  SlotValues& values = m_slots[index][n - 1];
  Tooltip& tip = m_tooltips[index][n - 1];
  values = { skillId, 0, key };
  auto icon = [&] {
    if (holder) Tolvenhart::loadIconSWF("skills", skillId, holder, "with_holder");
  };
  auto locked = [&] {
    slot->gotoAndStop("queston_mark");
    if (dimBtn) dimBtn->setVisible(true);
  };
  auto raise = [&] {
    if (!addBtn) return;
    addBtn->setVisible(true);
    // The handler keeps only the area and slot number, so a click reads the values of the latest
    // fill from m_slots.
    wire(addBtn, [this, index, n] { showNewLevelInfo(index, n); });
  };
  const bool open = canLvlUP(*row, talent);

  // An owned skill at level 7 gets its icon and the add button if its prerequisites hold, or the
  // question mark and dimmed button if not. At level 10 prerequisites no longer matter and the
  // detail button shows. A skill not owned follows the same open or locked split at level 0.
  if (auto owned = getCurrentSkillInfo(skillId, talent)) {
    const int level = owned->item_level;
    values.level = level;
    if (levelText) levelText->setText("Lv. " + std::to_string(level) + "/10");
    if (level < MAX_LEVEL && open) {
      icon();
      raise();
    } else if (level < MAX_LEVEL) {
      locked();
    } else {
      icon();
      if (detailBtn) {
        detailBtn->setVisible(true);
        wire(detailBtn, [this, index, n] { showFullLevelInfo(index, n); });
      }
    }
    // Without a row for the owned level the tooltip keeps the slot's own texts.
    auto levelRow = TalentSkillLevel::getTalentSkillLevels(skillId, Field(static_cast<double>(level)));
    const Value& texts = levelRow ? *levelRow : *row;
    tip = { platform::getString(texts, "talent_skill_name"), platform::getString(texts, "talent_skill_description"),
            level };
  } else {
    if (open) {
      raise();
      icon();
    } else {
      locked();
    }
    tip = { platform::getString(*row, "talent_skill_name"), platform::getString(*row, "talent_skill_description"), 0 };
  }
  // Hovering is wired for locked slots too, so the player can read about a skill before it opens.
  wire(
      slot, [this, index, n] { showTooltip(index, n); }, MouseEvent::ROLL_OVER);
  wire(
      slot, [this] { m_tooltip->hide(); }, MouseEvent::ROLL_OUT);
}

void TalentPanel::showTooltip(size_t index, int n) {
  const Tooltip& tip = m_tooltips[index][n - 1];
  // The tooltip stays where the panel put it when it opened (its own top).
  m_tooltip->showFollowing(nullptr, TOOLTIP_WIDTH,
                           tip.name + "\n(Level " + std::to_string(tip.level) + ")\n\n" + tip.description);
}

// --- the confirmation box ----------------------------------------------------------------------------------------

void TalentPanel::showConfirmationBox(std::string_view text, std::function<void()> onYes) {
  m_confirmBox->setVisible(true);
  // The text and both buttons belong to the "show" frame, so the jump has to come before they are
  // looked up.
  m_confirmBox->gotoAndStop("show");
  Screen::text(m_confirmBox, "displayTxt", text);
  m_pending = std::move(onYes);
  wire(m_confirmBox->getChildByName("yesBtn"), [this] { confirmYes(); });
  wire(m_confirmBox->getChildByName("noBtn"), [this] { closeConfirmBox(); });
}

void TalentPanel::closeConfirmBox() {
  m_confirmBox->setVisible(false);
  m_pending = nullptr;
}

void TalentPanel::confirmYes() {
  // The action is moved out and the member cleared before the call, so a second "yes" finds
  // nothing, and an action that asks for another confirmation does not have it wiped afterwards.
  // The box is not hidden here; that is left to the action.
  auto action = std::move(m_pending);
  m_pending = nullptr;
  if (action) action();
}

// --- popups and the refill ---------------------------------------------------------------------------------------

void TalentPanel::showNewLevelInfo(size_t index, int n) {
  const SlotValues& v = m_slots[index][n - 1];
  m_lvlUp->setVisible(true);
  m_lvlUp->init(*this);
  // Level 0 stands for a skill not owned yet. The area goes by its part name, the form
  // reloadTalentInfo accepts.
  m_lvlUp->setInfo(v.skillId, v.key, v.level, std::string(AREAS[index].name));
}

void TalentPanel::showFullLevelInfo(size_t index, int n) {
  const SlotValues& v = m_slots[index][n - 1];
  m_skillInfo->setVisible(true);
  m_skillInfo->init(*this);
  m_skillInfo->setInfo(v.skillId, v.key);
}

void TalentPanel::openBoost() {
  m_boost->setVisible(true);
  m_boost->init(*this);
}

void TalentPanel::reloadTalentInfo(std::string_view areaName) {
  m_ref = std::string(areaName);
  fetchTalents(
      [this](const Value& reply) {
        auto list = readList(reply);
        // A refill that brings no list closes the whole screen, without a notice.
        if (!list) return destroy();
        m_list = std::move(*list);
        // Battles read the record: it follows the raised level however the player leaves.
        Character::character_talent_skills = talentSkillsText(m_list);
        m_recordChanged = true;
        // Any name other than the two secret areas selects the first one. One area is enough to
        // refill, because canLvlUP looks only at skills of the same talent.
        size_t index = m_ref == "SecretMC_2" ? 2 : m_ref == "SecretMC_1" ? 1 : 0;
        fillArea(index);
      },
      false);
}

// --- leaving -----------------------------------------------------------------------------------------------------

void TalentPanel::leaveFor(std::function<void(main&)> open) {
  main& m = shell();
  // This screen's teardown shows the village and the HUD: it goes first, so that it does not show them under
  // the screen opened next, which hides them.
  const bool changed = m_recordChanged;
  // The shell reference and the flag were copied to locals beforehand, so nothing after this call
  // reads a member of the destroyed screen.
  destroy();
  if (changed) redrawHud(m);
  open(m);
}

void TalentPanel::closeThis() {
  // The screen stays open until the reply arrives, because the record is written from that reply
  // and not from m_list.
  fetchTalents([this](const Value& reply) { onClosing(reply); }, true);
}

void TalentPanel::onClosing(const Value& reply) {
  // Without a list the record keeps its previous text, and the screen closes all the same.
  if (auto list = readList(reply)) {
    Character::character_talent_skills = talentSkillsText(*list);
    redrawHud(shell());
  }
  destroy();
}

void TalentPanel::teardown() {
  // The areas hid the village and the HUD when they were built.
  shell().handleVillageHUDVisibility(true);
  for (size_t i = 0; i < AREAS.size(); ++i) {
    auto clip = area(i);
    // Frame 6 has the slots, so the icon holders can be reached and emptied whichever frame the
    // area was on, including the discovery frame.
    clip->gotoAndStop(6);
    for (int n = 1; n <= AREAS[i].slots; ++n)
      if (auto slot = clip->getChild<DisplayObjectContainer>("skill_" + std::to_string(n)))
        if (auto holder = slot->getChild<DisplayObjectContainer>("holder")) holder->removeChildren();
  }
  if (m_tooltip) {
    m_tooltip->hide();
    // The tooltip comes from getInstance() and is not this panel's own, so it is detached only
    // while it is still a child here.
    if (m_tooltip->parent() == this) removeChild(m_tooltip);
  }
  m_pending = nullptr;
  // The popups are screens of their own, so each is destroyed explicitly before the remaining
  // children are removed.
  m_lvlUp->destroy();
  m_boost->destroy();
  m_skillInfo->destroy();
  GF::removeAllChild(this);
}

}  // namespace dw
