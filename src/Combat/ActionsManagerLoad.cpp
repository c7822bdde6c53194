// The action bar's set-up: the bar's preparation and the loading chain of the character's skill movies, one at a
// time: jutsu, talent skills, the class skill, senjutsu, then completion.
#include <algorithm>

#include "Combat/ActionsManager.h"
#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Combat/CharacterManager.h"
#include "Combat/Combatant.h"
#include "Combat/SkillHandler.h"
#include "Storage/Character.h"
#include "Storage/SkillLevelTables.h"
#include "Storage/SkillLibrary.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "com/utils/TalentLogoFix.h"
#include "platform/movie/Movie.h"
#include "platform/tween/Tweener.h"
#include "shell/main.h"
#include "tools/TalentLogoLab.h"

namespace dw {

namespace {

using ContainerPtr = std::shared_ptr<DisplayObjectContainer>;

constexpr size_t COOLDOWN_TEXT_ROOM = 3;  // a slot's count of turns

// A property that was never set reads as false, so a slot without a "filled" mark counts as free.
bool flag(DisplayObject& slot, std::string_view name) {
  const bool* value = slot.property<bool>(name);
  return value && *value;
}

// Cuts the first occurrence of the part, wherever it stands, and returns the id unchanged if there
// is none: "skill_1059" without "skill_10" is "59".
std::string without(std::string id, std::string_view part) {
  if (auto at = id.find(part); at != std::string::npos) id.erase(at, part.size());
  return id;
}

// A talent or senjutsu handler joins its list; one shown in a slot of the bar is also noted with that slot and its
// id without the kind's prefix.
void addSlotted(std::vector<ActionsManager::HandlerPtr>& handlers, std::vector<ActionsManager::SkillSlotInfo>& slots,
                const ActionsManager::HandlerPtr& handler, const std::string& slotName, std::string_view prefix) {
  // The handler joins even when it is null, so later entries keep the positions they would have
  // had. The recorded index is taken after the push: the first handler gets 0.
  handlers.push_back(handler);
  if (handler && !slotName.empty())
    slots.push_back({ static_cast<int32_t>(handlers.size()) - 1, slotName,
                      without(platform::getString(handler->skill_info, "skill_id"), prefix) });
}

// "id:level" items as entries, missing items skipped, order kept.
std::vector<ActionsManager::SkillEntry> entriesOf(const std::vector<std::string>& items) {
  // The first colon splits the item: "skill_1001:5" gives the id "skill_1001" and the level "5".
  // Without a colon the whole item is the id and the level is empty.
  std::vector<ActionsManager::SkillEntry> out;
  for (const std::string& item : items) {
    if (item.empty()) continue;
    const auto colon = item.find(':');
    out.push_back({ item.substr(0, colon), colon == std::string::npos ? "" : item.substr(colon + 1) });
  }
  return out;
}

// An id for which the library yields no object still gives a record, holding just its skill_id, so
// callers can read fields from it without a check.
Value catalogueCopy(const std::string& id) {
  Value record = SkillLibrary::getCopy(id).toValue();
  if (!record.is_object()) record = Value::object();
  record["skill_id"] = id;
  return record;
}

// The shell's battle skill loader; a load that fails or never arrives completes with no movie.
void fetchFromShell(const std::string& skillId, ActionsManager::SkillMovieDone done) {
  // Without a shell the completion runs at once, inside the request, with no movie. Callers must
  // therefore have their state ready before they ask for a load.
  auto shell = BattleManager::getMain();
  if (!shell) {
    done({});
    return;
  }
  // Exactly one of the two callbacks runs; both share the completion.
  auto once = std::make_shared<ActionsManager::SkillMovieDone>(std::move(done));
  shell->battleLoadSkillSWF(
      skillId,
      [once](const main::MovieLoad& load) {
        if (!*once) return;
        // The shared completion is emptied before it is called. The call moves the chain on and
        // may start the next load, and a second report for this skill then finds nothing to run.
        auto callback = std::exchange(*once, nullptr);
        callback({ load.movie, load.content });
      },
      [once, skillId](const std::string& reason) {
        Log::warning("ActionsManager", "loadSkill", "skill movie " + skillId + " left out: " + reason);
        if (!*once) return;
        auto callback = std::exchange(*once, nullptr);
        callback({});
      });
}

}  // namespace

// --- start --------------------------------------------------------------------------------------------------------

void ActionsManager::init() {
  // Both branches end in getEquippedSkillsAndLoad. A unit that is not controllable skips the bar,
  // and its skills are then loaded as handlers without slots.
  if (m_destroyed) return;
  m_battle = BattleManager::getBattle();
  Character::syncAutoCfg();
  auto_recent.clear();
  auto_sequence = 0;
  if (isControllable())
    fillActionBar();
  else
    getEquippedSkillsAndLoad();
}

void ActionsManager::fillActionBar() {
  // The bar has to be in place before the chain starts, because each completion looks at
  // action_bar to decide whether to fill a slot. If the battle has no such part it stays null and
  // the skills load without slots.
  auto b = battle();
  if (b) action_bar = b->part(Battle::getActionBarName(player_number));
  hideTalents();
  addButtonListeners();
  getEquippedSkillsAndLoad();
}

// The logo is drawn by TalentLogoFix where that yields something; otherwise the bar's own clip is
// sent to the frame labelled with the talent's name. A unit without a first talent type leaves the
// logo untouched.
void ActionsManager::drawTalentLogo() {
  auto unit = playerModel();
  auto logo = barPart("bloodline_Logo");
  if (!unit || !unit->character_manager || !logo) return;
  const std::string talent = unit->character_manager->getTalentType(1);
  if (talent.empty()) return;
  if (auto drawn = TalentLogoFix::renderInto(logo, talent, "COMBAT"))
    TalentLogoLab::attach(drawn, talent, "COMBAT");
  else if (auto clip = std::dynamic_pointer_cast<MovieClip>(logo))
    GF::gotoLabelSafe(clip.get(), talent);
}

// Brings the bar to its empty state before loading. The loaders search for free slots, and what
// marks one as free differs by kind: talent and senjutsu slots by "filled" being false, passive
// slots by being hidden. Skipping this reset would let old marks block slots.
void ActionsManager::hideTalents() {
  setActionBarVisible(false);
  if (!action_bar) return;
  if (auto p = barPart("starMC")) p->setVisible(false);
  if (auto p = barPart("boardMC")) p->setVisible(false);
  if (auto p = barPart("bloodline_Logo")) p->setVisible(true);
  if (auto p = barPart("btnClassSkill_1")) p->setVisible(false);
  for (int i = 0; i < JUTSU_SLOTS; ++i)
    if (auto s = barPart(numbered("senjutsu_", i))) {
      s->setVisible(false);
      s->setProperty("filled", false);
    }
  for (int i = 0; i < PASSIVE_SLOTS; ++i)
    if (auto s = barPart(numbered("pass_", i))) s->setVisible(false);
  // Every talent index has two slots, one "bl_" and one "se_" numbered four higher; secret talents
  // go into the second kind.
  for (int i = 0; i < TALENT_SLOTS; ++i)
    for (const std::string& name : { numbered("bl_", i), numbered("se_", i + 4) })
      if (auto s = barPart(name)) {
        s->setVisible(true);
        s->setProperty("filled", false);
      }
  drawTalentLogo();
  // The two switch buttons get their click handlers only when the bar shows the senjutsu button.
  if (auto open = barPart("btn_senjutsu"); open && open->visible()) {
    addClick(open, [this](const Click& c) { toggleSenjutsu(&c); });
    addClick(barPart("btn_ninjutsu"), [this](const Click& c) { toggleSenjutsu(&c); });
  }
}

// --- the chain ----------------------------------------------------------------------------------------------------

void ActionsManager::request(const std::string& skillId, Phase phase) {
  // Set before the fetch, because the completion can run inside it and onSkillSWFLoaded reads this
  // id.
  loading_skill_id = skillId;
  // The completion holds a weak reference, so a pending load does not keep this object alive.
  std::weak_ptr<ActionsManager> weak = weakSelf();
  const uint64_t chain = m_chain;
  SkillMovieDone done = [weak, chain, phase, skillId](SkillMovie loaded) {
    auto self = weak.lock();
    // A late completion is dropped if the object is gone, was destroyed, or has moved to a newer
    // chain. A load asked for under chain 4 is ignored once reloadTalentsOnly has raised the
    // number to 5; without this it would advance the new chain's cursor.
    if (!self || self->m_destroyed || chain != self->m_chain) return;
    self->onLoaded(phase, skillId, loaded);
  };
  fetchSkillMovie(skillId, std::move(done));
}

// A loadSkillMovie function, when set, takes the shell's place. It has to call the completion for
// failed loads too, or the chain stops there.
void ActionsManager::fetchSkillMovie(const std::string& skillId, SkillMovieDone done) {
  if (loadSkillMovie)
    loadSkillMovie(skillId, std::move(done));
  else
    fetchFromShell(skillId, std::move(done));
}

// The id is not passed on: each phase's method finds its skill from loading_skill_id,
// class_skill_id or the cursor in equipped_entries. That works because one load at a time belongs
// to the current chain.
void ActionsManager::onLoaded(Phase phase, const std::string&, const SkillMovie& loaded) {
  switch (phase) {
    case Phase::Jutsu: onSkillSWFLoaded(loaded); break;
    case Phase::Talent: onTalentSkillSWFLoaded(loaded); break;
    case Phase::ClassSkill: onClassSkillSWFLoaded(loaded); break;
    case Phase::Senjutsu: onSenjutsuSkillSWFLoaded(loaded); break;
  }
}

// Looks for the skill's clip first as a class of the movie named after the id, then as a child of
// the loaded content with that name. With detach the child is also taken out of the content; a
// made instance has no need of it. Anything that is not a MovieClip counts as not found.
ActionsManager::DisplayObjectPtr ActionsManager::resolveClip(const SkillMovie& loaded, const std::string& skillId,
                                                             bool detach) {
  if (!loaded) return nullptr;
  DisplayObjectPtr clip = loaded.movie->hasClass(skillId) ? loaded.movie->make(skillId) : nullptr;
  if (!clip && loaded.content) {
    clip = loaded.content->getChildByName(skillId);
    if (clip && detach) clip->removeFromParent();
  }
  return std::dynamic_pointer_cast<MovieClip>(clip) ? clip : nullptr;
}

// Same order as for the clip: a class named "icon" first, then a child of that name. Null is a
// valid answer, and putIcon then leaves the slot empty.
ActionsManager::DisplayObjectPtr ActionsManager::resolveIcon(const SkillMovie& loaded) {
  if (!loaded) return nullptr;
  if (loaded.movie->hasClass("icon")) return loaded.movie->make("icon");
  return loaded.content ? loaded.content->getChildByName("icon") : nullptr;
}

void ActionsManager::prepareClip(const DisplayObjectPtr& clip) {
  if (auto mc = std::dynamic_pointer_cast<MovieClip>(clip)) mc->gotoAndStop(1);
  GF::stopAll(clip.get());
}

// Gives null for a clip that is not a MovieClip. The record must already carry its skill_id, since
// addSlotted later reads the id back from the handler.
ActionsManager::HandlerPtr ActionsManager::makeHandler(const SkillMovie& loaded, const DisplayObjectPtr& clip,
                                                       const Value& record) {
  auto mc = std::dynamic_pointer_cast<MovieClip>(clip);
  if (!mc) return nullptr;
  auto handler = SkillHandler::create(mc, player_team, player_number, record);
  // A cast that holds its full-screen wash on the screen takes it out of the clip, whose next frame makes another
  // while the first is still shown: that one is made now rather than at the first cast.
  if (handler && loaded && handler->holdsFullScreen())
    if (auto wash = mc->getChild<MovieClip>("fullScreenEffect")) loaded.movie->prepareAnother(*wash);
  return handler;
}

// Replaces whatever the slot's holder shows, so a holder never collects a second icon. A null icon
// simply empties it, which is how the reload and the teardown use it.
void ActionsManager::putIcon(const ContainerPtr& slot, const DisplayObjectPtr& icon) {
  if (!slot) return;
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(slot->getChildByName("holder"));
  if (!holder) return;
  holder->removeChildren();
  // A slot dims in the fight, an emptied one too (an ambush dims the whole bar): its dimmed look takes its room now.
  if (auto shell = BattleManager::getMain()) shell->keepRoomToDim(*holder);
  if (!icon) return;
  holder->addChild(icon);
  // A filled slot counts down: its count's text takes its room now.
  if (auto cd = slot->getChild<platform::display::TextField>("cdTxt")) cd->reserveText(COOLDOWN_TEXT_ROOM);
}

// Phase 1: jutsu.

void ActionsManager::getEquippedSkillsAndLoad() {
  // Without a unit or its character manager the list is empty, and the chain passes straight on to
  // the talents.
  auto unit = playerModel();
  equipped_skills =
      unit && unit->character_manager ? unit->character_manager->getEquippedSkills() : std::vector<std::string> {};
  loading_skill_number = 0;
  loadEquippedSkills();
}

// Takes one step of the jutsu phase: requests the entry at the cursor, or moves on to the talents
// when the cursor has passed the end. onSkillSWFLoaded calls it again after every jutsu, which
// forms the loop.
void ActionsManager::loadEquippedSkills() {
  if (loading_skill_number < static_cast<int32_t>(equipped_skills.size())) {
    request(equipped_skills[static_cast<size_t>(loading_skill_number)], Phase::Jutsu);
    return;
  }
  getTalentSkillsAndLoad();
}

void ActionsManager::onSkillSWFLoaded(const SkillMovie& loaded) {
  const std::string id = loading_skill_id;
  if (loaded && id == "skill_100077" && loaded.content)
    for (const char* name : { "specialEffect", "fullScreenEffect", "fullscreen" })
      if (auto child = loaded.content->getChildByName(name)) loaded.content->removeChild(child.get());
  DisplayObjectPtr clip = resolveClip(loaded, id, true);
  if (!clip) {
    // Left out: the next jutsu takes this one's slot.
    equipped_skills.erase(equipped_skills.begin() + loading_skill_number);
    loadEquippedSkills();
    return;
  }
  prepareClip(clip);
  HandlerPtr handler = makeHandler(loaded, clip, catalogueCopy(id));
  DisplayObjectPtr icon = resolveIcon(loaded);
  if (icon) skill_icons.push_back(icon);
  loaded_skill_movies.push_back(id);
  if (action_bar) {
    if (auto slot = barPart(numbered("skill_", loading_skill_number))) {
      putIcon(slot, icon);
      slot->setProperty("item_id", id);
      slot->setProperty("is_talent", false);
      slot->setProperty("is_passive", false);
      addClick(slot, [this](const Click& c) { onUseSkill(c); });
      addTooltipHover(slot);
    }
  }
  // Pushed even if null, so that a jutsu's place in the list equals the number of its slot.
  // updateSkillsCooldownDisplay names the slots by that index.
  character_skills_mc.push_back(handler);
  ++loading_skill_number;
  loadEquippedSkills();
}

// Phase 2: talent skills.

void ActionsManager::getTalentSkillsAndLoad() {
  // The entry list and the cursor are shared with the senjutsu phase, so both are reset before the
  // talents use them. reloadTalentsOnly starts its chain here as well.
  equipped_entries.clear();
  loading_skill_number = 0;
  loading_skill_id.clear();
  auto unit = playerModel();
  std::vector<SkillEntry> entries = unit && unit->character_manager
                                        ? entriesOf(unit->character_manager->getTalentsSkills())
                                        : std::vector<SkillEntry> {};
  loadTalentSkills(&entries);
}

// A phase passes its list once, at its start; later steps pass null and go on with the stored
// copy. Because of that copy the caller's list may be a local variable. False means that no entry
// is left and nothing was requested.
bool ActionsManager::requestNextEntry(const std::vector<SkillEntry>* entries, Phase phase) {
  if (entries) equipped_entries = *entries;
  if (loading_skill_number >= static_cast<int32_t>(equipped_entries.size())) return false;
  request(equipped_entries[static_cast<size_t>(loading_skill_number)].item_id, phase);
  return true;
}

void ActionsManager::loadTalentSkills(const std::vector<SkillEntry>* entries) {
  if (requestNextEntry(entries, Phase::Talent)) return;
  // A talent reload ends here. The class skill and the senjutsu are not loaded again, and
  // completeLoading is not run. The flag is cleared so that it counts for one chain.
  if (talent_reload) {
    talent_reload = false;
    return;
  }
  auto unit = playerModel();
  // The record writes "0" (or null) for a character without a class.
  std::string klass = unit ? platform::getString(unit->character_info, "character_class") : "";
  if (klass == "0" || klass == "null") klass.clear();
  if (!klass.empty()) {
    // Stored before the request, because onClassSkillSWFLoaded takes the id from here and may run
    // before request returns.
    class_skill_id = klass;
    can_use_class_skill = true;
    can_use_talent_skill = true;
    // This class skill starts out as not usable; checkFillOutfit is called for it once its clip
    // has loaded.
    if (klass == "skill_4002") can_use_class_skill = false;
    request(class_skill_id, Phase::ClassSkill);
    return;
  }
  getSenjutsuSkillAndLoad();
}

// Puts a passive into the first hidden slot and shows that slot, which also marks it as taken.
// False means that all passive slots are in use; the callers still add the passive to their lists.
bool ActionsManager::placePassive(const DisplayObjectPtr& icon, const std::string& skillId, bool senjutsu) {
  if (auto p = barPart("starMC")) p->setVisible(true);
  if (auto p = barPart("boardMC")) p->setVisible(true);
  for (int i = 0; i < PASSIVE_SLOTS; ++i) {
    auto slot = barPart(numbered("pass_", i));
    if (!slot || slot->visible()) continue;
    slot->setVisible(true);
    putIcon(slot, icon);
    // The holder carries the id as well, because greyOutPassives reads it from there and not from
    // the slot's item_id.
    if (auto holder = slot->getChildByName("holder")) holder->setProperty("skill_id", skillId);
    slot->setProperty("item_id", skillId);
    slot->setProperty(senjutsu ? "is_senjutsu" : "is_talent", true);
    slot->setProperty("is_passive", true);
    addTooltipHover(slot);
    return true;
  }
  return false;
}

void ActionsManager::onTalentSkillSWFLoaded(const SkillMovie& loaded) {
  const SkillEntry entry = equipped_entries[static_cast<size_t>(loading_skill_number)];
  const std::string& id = entry.item_id;
  auto unit = playerModel();
  DisplayObjectPtr clip = resolveClip(loaded, id, false);
  const int32_t level = unit && unit->character_manager ? unit->character_manager->getTalentLevel(id) : 0;
  auto row = TalentSkillLevel::getTalentSkillLevels(id, Field(level));
  // A talent without a level row for the character's level cannot be cast: it shows as a passive.
  Value record = row ? *row : Value::object();
  if (row) (*row)["skill_id"] = id;
  record["skill_id"] = id;
  // A talent is passive if it has no clip or no level row, is one of two fixed ids, or has a
  // cooldown of 0 under either field name. The field's presence is tested first so that a record
  // without it is not mistaken for a cooldown of 0.
  const bool passive = !clip || !row || id == "skill_1023" || id == "skill_1050" ||
                       (platform::has(record, "cooldown") && platform::getNumber(record, "cooldown") == 0) ||
                       (platform::has(record, "skill_cooldown") && platform::getNumber(record, "skill_cooldown") == 0);
  HandlerPtr handler;
  if (clip) {
    prepareClip(clip);
    handler = makeHandler(loaded, clip, record);
  }
  const bool secret = platform::getString(record, "type") == "secret";
  // Blanks are put in front of a secret talent while the list has fewer than four places. After
  // two ordinary talents two nulls are added, and after three one null, so in both cases the
  // secret talent lands at index 4. With none or one before it, it gets a single blank. Code that
  // walks this list must therefore expect nulls.
  if (!passive && secret && character_talent_skills_mc.size() < 4) {
    const size_t blanks = character_talent_skills_mc.size() == 2 ? 2 : 1;
    for (size_t i = 0; i < blanks; ++i) character_talent_skills_mc.push_back(nullptr);
  }
  // Stays empty if there is no bar or no free slot of the right kind; the handler then joins the
  // list without a slot record.
  std::string placedIn;
  if (action_bar) {
    DisplayObjectPtr icon = resolveIcon(loaded);
    if (icon) talent_icons.push_back(icon);
    if (passive) {
      placePassive(icon, id, false);
    } else {
      // Takes the first slot of the talent's kind that is not marked as filled and marks it at
      // once, so the next talent finds the following one. The loop ends when placedIn is set.
      for (int i = 0; i < TALENT_SLOTS && placedIn.empty(); ++i) {
        const std::string name = secret ? numbered("se_", i + 4) : numbered("bl_", i);
        auto slot = barPart(name);
        if (!slot || flag(*slot, "filled")) continue;
        slot->setProperty("filled", true);
        putIcon(slot, icon);
        if (auto cd = slot->getChild<platform::display::TextField>("cdTxt")) cd->setText("");
        slot->setProperty("item_id", id);
        slot->setProperty("skill_handler", handler);
        slot->setProperty("is_talent", true);
        slot->setProperty("is_passive", false);
        slot->setProperty("is_secondary", secret);
        addClick(slot, [this](const Click& c) { useTalentSkill(c); });
        addTooltipHover(slot);
        placedIn = name;
      }
    }
  }
  if (!passive) {
    addTalentSkillMcToArray(handler, placedIn);
  } else {
    addTalentPassiveSkillMcToArray(entry);
  }
  // The cursor always advances here, unlike in the jutsu phase: a talent without a clip is kept as
  // a passive, so no entry is removed.
  ++loading_skill_number;
  loadTalentSkills();
}

// Phase 3: the class skill.

void ActionsManager::onClassSkillSWFLoaded(const SkillMovie& loaded) {
  const std::string id = class_skill_id;
  DisplayObjectPtr clip = resolveClip(loaded, id, false);
  Value record = catalogueCopy(id);
  HandlerPtr handler;
  if (clip) {
    prepareClip(clip);
    handler = makeHandler(loaded, clip, record);
    if (id == "skill_4002") checkFillOutfit(handler);
  }
  // Null when the movie had no usable clip. The button is still shown below, and the chain still
  // goes on to the senjutsu.
  class_skill = handler;
  const int32_t cooldown = platform::getInt(record, "skill_cooldown");
  // This class skill begins the fight on its full cooldown. Its button shows the count, its holder
  // is dimmed, and no click handler is added to it below.
  if (id == "skill_4003" && class_skill) class_skill->setCurrentCooldown(cooldown);
  if (action_bar) {
    auto button = barPart("btnClassSkill_1");
    if (button) {
      if (id == "skill_4003" && class_skill) {
        if (auto cd = button->getChild<platform::display::TextField>("cdTxt")) cd->setText(std::to_string(cooldown));
        if (auto holder = button->getChildByName("holder"); holder && BattleManager::getMain())
          BattleManager::getMain()->disableButton(*holder);
      }
      button->setVisible(true);
      specialclass_icon = resolveIcon(loaded);
      putIcon(button, specialclass_icon);
      button->setProperty("item_id", id);
      button->setProperty("is_class", true);
      button->setProperty("is_passive", false);
      if (id != "skill_4003") addClick(button, [this](const Click& c) { onUseClassSkill(&c); });
      addTooltipHover(button);
    }
  }
  getSenjutsuSkillAndLoad();
}

// Phase 4: senjutsu.

void ActionsManager::getSenjutsuSkillAndLoad() {
  equipped_entries.clear();
  loading_skill_number = 0;
  loading_skill_id.clear();
  std::vector<SkillEntry> entries;
  auto unit = playerModel();
  if (unit && unit->character_manager) {
    const auto& manager = *unit->character_manager;
    // Keeps the level text of each owned senjutsu, so that the equipped ids, which come without
    // levels, can be completed from it.
    std::map<std::string, std::string, std::less<>> levels;
    for (const SkillEntry& owned : entriesOf(manager.getSenjutsuSkills())) {
      levels[owned.item_id] = owned.item_level;
      auto row =
          SenjutsuSkillLevel::getSenjutsuSkillLevels(owned.item_id, Field(manager.getSenjutsuLevel(owned.item_id)));
      // An owned senjutsu whose level row says cooldown 0 is passive and is loaded whether
      // equipped or not. Others must be in the equipped list. If A, B and C are owned, A has
      // cooldown 0 and C alone is equipped, the entries are A and then C, and B is left out.
      if (row && platform::has(*row, "cooldown") && platform::getNumber(*row, "cooldown") == 0)
        entries.push_back(owned);
    }
    for (const std::string& id : manager.getEquippedSenjutsuSkills()) {
      auto owned = levels.find(id);
      // An equipped id that the character does not own is skipped, as there is no level for it.
      if (id.empty() || owned == levels.end()) continue;
      entries.push_back({ id, owned->second });
    }
  }
  loadSenjutsuSkills(&entries);
}

// The last phase: when its entries run out, the whole set-up is completed.
void ActionsManager::loadSenjutsuSkills(const std::vector<SkillEntry>* entries) {
  if (requestNextEntry(entries, Phase::Senjutsu)) return;
  completeLoading();
}

void ActionsManager::onSenjutsuSkillSWFLoaded(const SkillMovie& loaded) {
  const SkillEntry entry = equipped_entries[static_cast<size_t>(loading_skill_number)];
  const std::string& id = entry.item_id;
  auto unit = playerModel();
  const int32_t level = unit && unit->character_manager ? unit->character_manager->getSenjutsuLevel(id) : 0;
  auto row = SenjutsuSkillLevel::getSenjutsuSkillLevels(id, Field(level));
  // Without a level row the library's record is used instead, so the senjutsu stays castable
  // unless that record gives a cooldown of 0. A talent in the same position becomes a passive.
  Value record = row ? *row : catalogueCopy(id);
  if (row) (*row)["skill_id"] = id;
  record["skill_id"] = id;
  const bool passive = platform::has(record, "cooldown") && platform::getNumber(record, "cooldown") == 0;
  DisplayObjectPtr clip = resolveClip(loaded, id, false);
  HandlerPtr handler;
  // A passive gets no handler, since it is never cast. An active senjutsu without a clip keeps a
  // null handler, and yet takes a slot and a place in the list, which keeps the two in step.
  if (clip && !passive) {
    prepareClip(clip);
    handler = makeHandler(loaded, clip, record);
  }
  std::string placedIn;
  if (action_bar) {
    DisplayObjectPtr icon = resolveIcon(loaded);
    if (icon) senjutsu_icons.push_back(icon);
    if (passive) {
      placePassive(icon, id, true);
    } else {
      // Fills the first free slot in order. updateSenjutsuSkillsCooldownDisplay relies on this
      // when it names slots by list index.
      for (int i = 0; i < JUTSU_SLOTS && placedIn.empty(); ++i) {
        auto slot = barPart(numbered("senjutsu_", i));
        if (!slot || flag(*slot, "filled")) continue;
        slot->setProperty("filled", true);
        putIcon(slot, icon);
        if (auto cd = slot->getChild<platform::display::TextField>("cdTxt")) cd->setText("");
        slot->setProperty("item_id", id);
        slot->setProperty("skill_handler", handler);
        slot->setProperty("is_senjutsu", true);
        slot->setProperty("is_passive", false);
        addClick(slot, [this](const Click& c) { useSenjutsuSkill(c); });
        addTooltipHover(slot);
        placedIn = slot->name();
      }
    }
  }
  if (!passive)
    addSenjutsuSkillMcToArray(handler, placedIn);
  else
    addSenjutsuPassiveSkillMcToArray(entry);
  ++loading_skill_number;
  loadSenjutsuSkills();
}

void ActionsManager::completeLoading() {
  // Reached at the end of the full chain and not after a talent reload, which stops when its
  // talents are done.
  all_loaded = true;
  // The auto picker's lists take their room now that the bar's skills are known: a turn's pick grows none of them.
  const size_t skills = character_skills_mc.size() + 1;  // and the class skill
  // The shared lists can hold every kind at once, so they get the sum: 8 jutsu, 4 talent places
  // and 3 senjutsu with the class skill make 16.
  const size_t all = skills + character_talent_skills_mc.size() + character_senjutsu_skills_mc.size();
  m_autoPools.normal.reserve(skills);
  m_autoPools.talent.reserve(character_talent_skills_mc.size());
  m_autoPools.senjutsu.reserve(character_senjutsu_skills_mc.size());
  m_autoPool.reserve(all);
  m_autoCandidates.reserve(all);
  auto_recent.reserve(3);  // the last two picks and the one that pushes the oldest out
  // Every use from this bar is announced by a small message: they are made with the bar, not at the first casts.
  if (auto b = battle(); b && b->showGUI && isControllable())
    if (auto shell = BattleManager::getMain()) shell->keepMessagesReady();
  reloadInfo();
}

// --- lists --------------------------------------------------------------------------------------------------------

void ActionsManager::addTalentSkillMcToArray(const HandlerPtr& handler, const std::string& slotName) {
  // The slot record keeps the id without "skill_10", so "skill_1024" is stored as "24". The range
  // checks of the talent count-down work on that number.
  addSlotted(character_talent_skills_mc, character_talent_skills_info, handler, slotName, "skill_10");
}

// A passive is kept as its id and level alone, apart from the handlers, so no count-down or
// cooldown effect reaches it.
void ActionsManager::addTalentPassiveSkillMcToArray(const SkillEntry& entry) {
  character_talent_passive_skills_mc.push_back(entry);
}

void ActionsManager::addSenjutsuSkillMcToArray(const HandlerPtr& handler, const std::string& slotName) {
  // Here the part cut from the id is "skill_30": "skill_3005" is recorded as "05".
  addSlotted(character_senjutsu_skills_mc, character_senjutsu_skills_info, handler, slotName, "skill_30");
}

void ActionsManager::addSenjutsuPassiveSkillMcToArray(const SkillEntry& entry) {
  character_senjutsu_passive_skills_mc.push_back(entry);
}

// --- talent reload ------------------------------------------------------------------------------------------------

void ActionsManager::reloadTalentsOnly() {
  // Clears the talent part of the bar and runs the talent phase again, leaving jutsu, class skill
  // and active senjutsu in place. The slots must be marked free before the new chain starts, since
  // a completion can come at once and looks for free ones.
  if (!action_bar || m_destroyed) return;
  for (int i = 0; i < PASSIVE_SLOTS; ++i)
    if (auto slot = barPart(numbered("pass_", i))) {
      slot->setVisible(false);
      putIcon(slot, nullptr);
      slot->deleteProperty("item_id");
    }
  for (int i = 0; i < TALENT_SLOTS; ++i)
    for (const std::string& name : { numbered("bl_", i), numbered("se_", i + 4) })
      if (auto slot = barPart(name)) {
        slot->setProperty("filled", false);
        slot->setVisible(true);
        if (auto cd = slot->getChild<platform::display::TextField>("cdTxt")) cd->setText("");
        slot->deleteProperty("item_id");
        // The slot lets go of its handler before the handlers are destroyed below, so a click
        // cannot reach a destroyed one through this property.
        slot->deleteProperty("skill_handler");
        putIcon(slot, nullptr);
      }
  if (auto p = barPart("starMC")) p->setVisible(false);
  if (auto p = barPart("boardMC")) p->setVisible(false);
  drawTalentLogo();
  for (auto& handler : character_talent_skills_mc)
    if (handler) handler->destroy();
  for (auto& icon : talent_icons)
    if (icon) icon->removeFromParent();
  // The lists and the slot records are cleared together, because the records hold positions in the
  // handler list and would point at the wrong talents afterwards.
  character_talent_skills_mc.clear();
  character_talent_passive_skills_mc.clear();
  character_talent_skills_info.clear();
  talent_icons.clear();
  // Tells loadTalentSkills to stop after the last talent. It has to be set before the chain
  // starts, because with no talents that end is reached within the call below.
  talent_reload = true;
  // A reload in flight is superseded: only the newest chain's completions count.
  ++m_chain;
  getTalentSkillsAndLoad();
}

// --- teardown -----------------------------------------------------------------------------------------------------

void ActionsManager::releaseSlot(const DisplayObjectPtr& slot) {
  // Running tweens on the slot are stopped first, so none goes on changing it after it has been
  // emptied. The handler property is removed so that the slot no longer refers to its handler.
  if (!slot) return;
  if (auto* tweens = platform::Tweener::shared()) tweens->killTweensOf(slot.get());
  slot->setCacheAsBitmap(false);
  slot->deleteProperty("skill_handler");
  if (auto c = std::dynamic_pointer_cast<DisplayObjectContainer>(slot)) putIcon(c, nullptr);
}

// Can be called again without effect, since the flag set below ends a second call at once.
void ActionsManager::destroy() {
  if (m_destroyed) return;
  disableKeyboardShortcuts();
  m_destroyed = true;
  // Loads still under way hold the old chain number, so their completions are dropped, as they are
  // by the destroyed flag.
  ++m_chain;
  onRunClose();
  m_events.removeAllEventListeners();
  // Handlers are destroyed first and dropped from the list after that; blanks among the talents
  // are passed over.
  auto release = [](std::vector<HandlerPtr>& list) {
    for (auto& handler : list)
      if (handler) handler->destroy();
    list.clear();
  };
  release(character_skills_mc);
  release(character_talent_skills_mc);
  release(character_senjutsu_skills_mc);
  if (class_skill) class_skill->destroy();
  class_skill = nullptr;
  // This may refer to a handler from one of the lists just released, so it is cleared along with
  // them.
  last_used_skill_mc = nullptr;
  character_talent_passive_skills_mc.clear();
  character_senjutsu_passive_skills_mc.clear();
  character_talent_skills_info.clear();
  character_senjutsu_skills_info.clear();
  auto empty = [](std::vector<DisplayObjectPtr>& icons) {
    for (auto& icon : icons) {
      if (auto c = std::dynamic_pointer_cast<DisplayObjectContainer>(icon)) c->removeChildren();
      GF::stopAll(icon.get());
      if (icon) icon->removeFromParent();
    }
    icons.clear();
  };
  empty(skill_icons);
  empty(talent_icons);
  empty(senjutsu_icons);
  if (specialclass_icon) specialclass_icon->removeFromParent();
  specialclass_icon = nullptr;
  // The slots are released by name while they are still in the bar; removing the bar's children
  // first would leave barPart nothing to find.
  if (action_bar) {
    action_bar->setCacheAsBitmap(false);
    for (int i = 0; i < JUTSU_SLOTS; ++i) {
      releaseSlot(barPart(numbered("skill_", i)));
      releaseSlot(barPart(numbered("senjutsu_", i)));
    }
    for (int i = 0; i < TALENT_SLOTS; ++i) {
      releaseSlot(barPart(numbered("bl_", i)));
      releaseSlot(barPart(numbered("se_", i + 4)));
    }
    for (int i = 0; i < PASSIVE_SLOTS; ++i)
      if (auto slot = barPart(numbered("pass_", i))) {
        putIcon(slot, nullptr);
        if (auto holder = slot->getChildByName("holder")) holder->deleteProperty("skill_id");
        for (const char* key : { "item_id", "is_senjutsu", "is_passive" }) slot->deleteProperty(key);
      }
    releaseSlot(barPart("btnClassSkill_1"));
    if (auto bar = std::dynamic_pointer_cast<DisplayObjectContainer>(action_bar)) bar->removeChildren();
  }
  // From here on, methods that test action_bar leave the slots alone.
  action_bar = nullptr;
  equipped_skills.clear();
  equipped_entries.clear();
}

}  // namespace dw
