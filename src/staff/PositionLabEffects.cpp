// The skill test lab's effect rows: the effects the game data declares for a skill (the Declared Effects card) and
// the editor over the middle column that loads them into a working copy, edits, adds and deletes rows, looks their
// keys up in the server's effect catalogue, steps through the levels of a talent or senjutsu skill with the server's
// amount series, and writes the copy into the live record (APPLY LIVE), so that the next cast uses it. Nothing is
// written to the server; the change lasts until the client restarts.
#include <algorithm>
#include <cctype>
#include <exception>

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/CharacterManager.h"
#include "Combat/Combatant.h"
#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "Storage/SkillBuffs.h"
#include "Storage/SkillLevelTables.h"
#include "Storage/SkillLibrary.h"
#include "amf/amfConnect.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "shell/main.h"
#include "staff/LabKit.h"
#include "staff/PositionLab.h"

namespace dw::staff {

namespace {

constexpr const char* CATALOG_MISSING = "(effect catalog not loaded \u2014 free text still works)";
constexpr const char* PRESERVED = "--- not edited here, preserved on save ---";
// Highest level looked up for a talent or senjutsu skill; stepLevel wraps at it and leveledEntry
// searches down from it.
constexpr int LEVELS = 10;
constexpr size_t SEARCH_SHOWN = 12;
// An effect row's amount in the server's series: far beyond any the game data holds, either way.
constexpr Range EFFECT_AMOUNT { "effect amount", -1000000000, 1000000000 };

// The keys the raw view lists first. Five of them are written from the text inputs by
// commitEffectRow; target, type and calc_type are written by their buttons. A row's other keys are
// shown beneath the PRESERVED line and are left alone by the editor.
constexpr std::string_view EDITED[] = { "effect",    "effect_name", "target",   "type",
                                        "calc_type", "amount",      "duration", "chance" };
// Fixes the order in which describeEffect prints the known keys, so that rows can be compared by
// eye; keys outside this list follow after them.
constexpr std::string_view DESCRIBED[] = { "effect", "effect_name", "target",    "type",     "calc_type",
                                           "amount", "amount_cp",   "amount_hp", "duration", "chance" };
// The order in which the calc button cycles. The empty string is a real value in the row and is
// shown as "none" on the button.
constexpr std::string_view CALC_MODES[] = { "", "number", "percent", "added_percent" };
constexpr std::string_view AMOUNT_MODES[] = { "flat", "linear", "curve", "manual" };

std::string trimmedText(std::string_view text) {
  const size_t begin = text.find_first_not_of(" \t\r\n");
  // A text of nothing but blanks has no first character to keep, and returns here before the
  // subtraction below could work on npos. For "  Burn \n" begin is 2 and end is 5, so four
  // characters are taken.
  if (begin == std::string_view::npos) return "";
  const size_t end = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(begin, end - begin + 1));
}

std::string lowered(std::string text) {
  // The unsigned char parameter is needed: tolower is undefined for negative values other than
  // EOF, which bytes of UTF-8 text would give where char is signed.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string valueText(const Value& v) { return platform::toString(v); }

// A row's field as the inputs show it: the fallback when the row lacks it.
std::string fieldText(const Value& row, std::string_view key, std::string_view fallback) {
  // A key that is present but holds null gets the fallback as well.
  const Value& v = platform::at(row, key);
  return v.is_null() ? std::string(fallback) : valueText(v);
}

// The array's length is deduced from the argument, so one function serves both EDITED and
// DESCRIBED.
template <size_t N>
bool listed(const std::string_view (&list)[N], std::string_view key) {
  return std::find(std::begin(list), std::end(list), key) != std::end(list);
}

// Gives the manager of the first player character, or null outside a battle or with an empty team.
// The pointer is borrowed from that character, so use it at once and do not store it.
const CharacterManager* playerManager() {
  auto battle = BattleManager::getBattle();
  if (!battle || battle->character_team_players.empty() || !battle->character_team_players.front()) return nullptr;
  return battle->character_team_players.front()->character_manager.get();
}

// The two level tables are looked up alike but are separate; the flag picks one. The result is a
// shared pointer, which is what lets onFxApplyLive write through it later.
std::shared_ptr<Value> levelRecord(bool talent, std::string_view id, int level) {
  return talent ? TalentSkillLevel::getTalentSkillLevels(id, Field(level))
                : SenjutsuSkillLevel::getSenjutsuSkillLevels(id, Field(level));
}

}  // namespace

// --- where a skill's rows live ------------------------------------------------------------------------------------

PositionLab::LeveledEntry PositionLab::leveledEntry(bool talent, std::string_view id, int level) {
  // The level asked for is tried first. A learned level of 0, or one without a record, falls
  // through to the search below.
  if (level > 0)
    if (auto entry = levelRecord(talent, id, level)) return { entry, level };
  // Counts down so that the highest level with a record wins: with records for levels 1 to 6 and
  // nothing learned, the result is level 6. The level found is returned with the entry, as it may
  // differ from the one asked for. No record at all gives an empty entry.
  for (int l = LEVELS; l >= 1; --l)
    if (auto entry = levelRecord(talent, id, l)) return { entry, l };
  return {};
}

PositionLab::EffectSource PositionLab::resolveEffectSource(const std::string& id) {
  EffectSource found;
  found.id = id;
  if (id.empty()) return found;
  try {
    const CharacterManager* manager = playerManager();
    // Talents are searched before senjutsu, and both before the plain skill buffs, so an id found
    // in several tables is taken from the first. Without a battle the learned level counts as 0,
    // which makes leveledEntry pick the highest level on record.
    for (const bool talent : { true, false }) {
      const int learned = !manager ? 0 : talent ? manager->getTalentLevel(id) : manager->getSenjutsuLevel(id);
      if (auto leveled = leveledEntry(talent, id, learned); leveled.entry) {
        found.source = talent ? "talents.json" : "senjutsu.json";
        found.level = leveled.level;
        // Keeps the shared record itself as well as its effects, because APPLY LIVE writes into
        // the record. A result from skill-effect.json has no entry and is written through
        // SkillBuffs instead.
        found.entry = leveled.entry;
        found.effects = platform::at(*leveled.entry, "effects");
        found.known = true;
        return found;
      }
    }
    const SkillBuffs::Ptr buff = SkillBuffs::getSkillBuff(id);
    if (!buff) return found;
    Value record = buff->toValue();
    found.source = "skill-effect.json";
    found.effects = platform::at(record, "skill_effect");
    // A buff object alone does not prove that the skill has an entry; its skill_id must match too.
    // The source name stays set either way, so rows can still be applied for a skill whose label
    // reads "NO ENTRY YET".
    found.known = platform::getString(record, "skill_id") == id;
    found.record = std::move(record);
  } catch (const std::exception&) {
    // The record stays as far as it was filled.
  }
  return found;
}

std::string PositionLab::describeEffect(const Value& row) {
  std::string line;
  for (std::string_view field : DESCRIBED)
    if (platform::has(row, field)) line += std::string(field) + "=" + valueText(platform::at(row, field)) + "  ";
  // Second pass for the keys DESCRIBED does not name, so that unfamiliar fields of a row are shown
  // too. A row that is not an object is skipped here.
  if (row.is_object())
    for (auto it = row.begin(); it != row.end(); ++it)
      if (!listed(DESCRIBED, it.key())) line += it.key() + "=" + valueText(it.value()) + "  ";
  return line;
}

// --- the Declared Effects card ------------------------------------------------------------------------------------

void PositionLab::showDeclaredEffects(const std::string& id) {
  auto box = control<TextField>("declaredBox");
  if (!box) return;
  // A skill the catalogue lacks reads as a record of defaults, which names no skill.
  const Value copy = SkillLibrary::getCopy(id).toValue();
  if (!copy.is_object() || platform::toString(platform::at(copy, "skill_id")) != id) {
    box->setText("(no skill data for " + id + ")");
    return;
  }
  const EffectSource found = resolveEffectSource(id);
  std::string text = id + "  target=" + valueText(platform::at(copy, "skill_target")) +
                     "  type=" + valueText(platform::at(copy, "skill_type")) + "\nsource:  " + found.source +
                     (found.level > 0 ? "  (level " + std::to_string(found.level) + ")" : "");
  // An entry with an empty effect list and a skill without an entry look the same in effects;
  // known tells them apart.
  if (!found.effects.is_array() || found.effects.empty()) {
    text += found.known ? "\nentry exists but declares NO effects" : "\nno entry authored for this skill";
  } else {
    for (const Value& row : found.effects) text += "\n\u2022 " + describeEffect(row);
  }
  box->setText(text);
}

// --- the editor's card --------------------------------------------------------------------------------------------

bool PositionLab::effectEditorOpen() const {
  auto card = control("effectEditor");
  return card && card->visible();
}

void PositionLab::toggleEffectEditor() {
  if (destroyed()) return;
  auto panel = std::static_pointer_cast<Sprite>(art());
  // The card is built on first use and starts hidden, so the state read on the next line is
  // "closed" and the first press opens it.
  if (!control("effectEditor")) buildEffectEditor(*panel);
  const bool open = !effectEditorOpen();
  if (auto card = control("effectEditor")) card->setVisible(open);
  if (auto middle = control("middleColumn")) middle->setVisible(!open);
  paintToggle("fxEditor", open, open ? "BACK TO CARDS" : "EFFECTS EDITOR");
  if (!open) return;
  // Reopening the editor on the same skill keeps the rows as edited, since the load is skipped
  // when the id has not changed. With no skill id the current state is simply redrawn.
  if (const std::string id = currentSkillId(); !id.empty())
    loadEffectRowsIfChanged(id);
  else
    showEffectRow();
  // The catalogue is asked for once the editor is first shown, and again after a reply that brought none.
  if (!m_fxCatalogLoaded && !m_fxCatalogAsked) fetchEffectCatalog();
}

void PositionLab::buildEffectEditor(Sprite& panel) {
  // The card is 320 wide, and the full-width parts use W - 20, or 300, which leaves a margin of 10
  // on both sides. Positions given to put are relative to the card.
  constexpr double X = 344, W = 320;
  const double h = HEIGHT - TITLE_HEIGHT - 22;
  auto card = labkit::card("Effect Editor", W, h);
  card->setName("effectEditor");
  card->setX(X);
  card->setY(TITLE_HEIGHT + 10);
  card->setVisible(false);
  auto put = [&](const std::shared_ptr<DisplayObject>& c, double x, double y) {
    c->setX(x);
    c->setY(y);
    card->addChild(c);
  };
  // The names given to the controls in this method are the keys by which the rest of the editor
  // finds them through control, setText, textOf and intInput. Renaming one here means changing it
  // at every use.
  auto named = [](std::shared_ptr<TextField> field, std::string_view name) {
    field->setName(std::string(name));
    return field;
  };
  auto arrow = [&](std::string_view name, labkit::Arrow direction, double x, double y, std::function<void()> action) {
    auto b = labkit::arrowButton(name, direction, 30, 22);
    put(b, x, y);
    wire(b, std::move(action));
  };
  // The name is set apart from the caption because the captions of these buttons change while the
  // editor runs, and the name has to stay findable.
  auto toggle = [&](std::string_view name, std::string_view caption, double x, double y, double w,
                    std::function<void()> action) {
    auto b = addButton(*card, caption, x, y, w, 22, labkit::BUTTON, std::move(action));
    b->setName(std::string(name));
  };

  put(named(labkit::label("", W - 20, 34), "fxSource"), 10, 28);
  put(named(labkit::label("no rows", 110, 20), "fxRowLabel"), 10, 68);
  arrow("fxRowPrev", labkit::Arrow::Left, 124, 66, [this] { stepEffectRow(-1); });
  arrow("fxRowNext", labkit::Arrow::Right, 158, 66, [this] { stepEffectRow(1); });
  addButton(*card, "+ ADD", 194, 66, 56, 22, labkit::GREEN, [this] { onFxAddRow(); })->setName(std::string("fxAdd"));
  addButton(*card, "DELETE", 254, 66, 56, 22, labkit::RED, [this] {
    onFxDeleteRow();
  })->setName(std::string("fxDelete"));

  put(labkit::label("KEY:", 36, 20), 10, 98);
  put(labkit::input("fxKeyInput", "", 186, 22), 46, 96);
  arrow("fxKeyPrev", labkit::Arrow::Left, 240, 96, [this] { stepEffectKey(-1); });
  arrow("fxKeyNext", labkit::Arrow::Right, 276, 96, [this] { stepEffectKey(1); });
  put(labkit::input("fxSearchInput", "", 210, 22), 10, 124);
  addButton(*card, "SEARCH", 226, 124, 84, 22, labkit::BUTTON, [this] { onFxSearch(); });
  put(labkit::box("fxInfo", CATALOG_MISSING, W - 20, 70, false), 10, 152);

  put(labkit::label("NAME:", 44, 20), 10, 230);
  put(labkit::input("fxNameInput", "", 254, 22), 56, 228);
  put(labkit::label("DUR:", 32, 20), 10, 258);
  put(labkit::input("fxDurationInput", "0", 50, 22), 42, 256);
  put(labkit::label("AMT:", 32, 20), 98, 258);
  put(labkit::input("fxAmountInput", "0", 70, 22), 130, 256);
  put(labkit::label("CH%:", 36, 20), 206, 258);
  put(labkit::input("fxChanceInput", "100", 66, 22), 244, 256);
  toggle("fxTarget", "TARGET: enemy", 10, 284, 112, [this] { onFxToggleTarget(); });
  toggle("fxType", "TYPE: Debuff", 126, 284, 100, [this] { onFxToggleType(); });
  toggle("fxCalc", "none", 230, 284, 80, [this] { onFxCycleCalc(); });
  put(labkit::box("fxRaw", "", W - 20, 200), 10, 314);

  addButton(*card, "APPLY LIVE", 10, 522, 190, 30, labkit::GREEN, [this] {
    onFxApplyLive();
  })->setName(std::string("fxApply"));
  addButton(*card, "RELOAD", 206, 522, 104, 30, labkit::BUTTON, [this] { onFxReload(); });
  put(named(labkit::label("", W - 20, 34, GREY_TEXT), "fxStatus"), 10, 558);

  put(named(labkit::label("no levels", 110, 20), "fxLevelLabel"), 10, 600);
  arrow("fxLevelPrev", labkit::Arrow::Left, 124, 598, [this] { stepLevel(-1); });
  arrow("fxLevelNext", labkit::Arrow::Right, 158, 598, [this] { stepLevel(1); });
  toggle("fxScale", "THIS LEVEL", 194, 598, 116, [this] { onFxToggleScale(); });
  toggle("fxAmtMode", "flat", 10, 628, 90, [this] { onFxCycleAmountMode(); });
  put(labkit::label("L1:", 24, 20), 108, 630);
  put(labkit::input("fxL1Input", "", 60, 22), 132, 628);
  put(labkit::label("L10:", 32, 20), 198, 630);
  put(labkit::input("fxL10Input", "", 80, 22), 230, 628);
  put(labkit::label("APPLY LIVE writes the level shown into this client's game data until it restarts; nothing "
                    "is sent to the server.",
                    W - 20, 48, labkit::MUTED),
      10, 662);
  panel.addChild(card);
}

// --- loading the rows ---------------------------------------------------------------------------------------------

void PositionLab::loadEffectRowsIfChanged(const std::string& id) {
  if (!m_fxSource || m_fxSource->id != id) loadEffectRows(id);
}

void PositionLab::loadEffectRows(const std::string& id) {
  // This label exists once buildEffectEditor has run. Before that nothing is loaded and m_fxSource
  // is left as it was, so that opening the editor later still performs the load.
  if (!control("fxSource")) return;
  EffectSource found = resolveEffectSource(id);
  // A missing or malformed effect list becomes an empty array, so the row operations can rely on
  // m_fxRows being an array.
  m_fxRows = found.effects.is_array() ? found.effects : Value::array();
  m_fxIndex = 0;
  std::string label = id + "\n" + found.source +
                      (found.level > 0 ? "  (level " + std::to_string(found.level) + ")" : "") + "  \u00b7  " +
                      std::to_string(m_fxRows.size()) + " row(s)";
  if (!found.known) label += "  \u00b7  NO ENTRY YET";
  setText("fxSource", label);
  // The series belong to the skill loaded before; left in place, they would be shown beside the
  // new rows until a reply arrives.
  m_fxSeries.clear();
  m_fxLevel = found.level;
  // Read before the move below, after which found no longer holds usable contents.
  const bool leveled = found.leveled();
  // Has to be set before the series is requested, because onSeriesReply compares the reply's id
  // with the one stored here and drops a mismatch.
  m_fxSource = std::move(found);
  if (leveled) fetchLeveledSeries(id);
  showLevelLabel();
  showEffectRow();
}

// Null when the index is outside the rows: 0 with an empty list, or -1 after the last row was
// deleted. The pointer leads into m_fxRows, so fetch it anew after adding, erasing or replacing
// rows.
Value* PositionLab::currentRow() {
  if (m_fxIndex < 0 || static_cast<size_t>(m_fxIndex) >= m_fxRows.size()) return nullptr;
  return &m_fxRows[static_cast<size_t>(m_fxIndex)];
}

// --- showing and committing a row ---------------------------------------------------------------------------------

void PositionLab::showEffectRow() {
  const size_t count = m_fxRows.size();
  // The index counts from 0 and the label from 1: index 0 of 3 rows reads "row 1 / 3".
  setText("fxRowLabel",
          count == 0 ? std::string("no rows") : "row " + std::to_string(m_fxIndex + 1) + " / " + std::to_string(count));
  const Value* row = currentRow();
  // With no row, the inputs go back to the same defaults that fieldText uses below for missing
  // keys, so values of an earlier row do not linger in them.
  if (!row) {
    setText("fxKeyInput", "");
    setText("fxNameInput", "");
    setText("fxDurationInput", "0");
    setText("fxAmountInput", "0");
    setText("fxChanceInput", "100");
    setText("fxRaw", count == 0 ? "(this skill has no effect rows \u2014 press + ADD)" : "(no row selected)");
    return;
  }
  setText("fxKeyInput", fieldText(*row, "effect", ""));
  setText("fxNameInput", fieldText(*row, "effect_name", ""));
  setText("fxDurationInput", fieldText(*row, "duration", "0"));
  setText("fxAmountInput", fieldText(*row, "amount", "0"));
  setText("fxChanceInput", fieldText(*row, "chance", "100"));
  // Any target other than "self" is shown as enemy, and below any type other than "Buff" as
  // Debuff. This affects the captions alone; the row keeps its value until the button is pressed.
  const bool self = platform::getString(*row, "target") == "self";
  const bool buff = platform::getString(*row, "type") == "Buff";
  if (auto b = control<Sprite>("fxTarget"))
    labkit::repaint(*b, labkit::BUTTON, self ? "TARGET: self" : "TARGET: enemy");
  if (auto b = control<Sprite>("fxType")) labkit::repaint(*b, labkit::BUTTON, buff ? "TYPE: Buff" : "TYPE: Debuff");
  const std::string calc = platform::getString(*row, "calc_type");
  if (auto b = control<Sprite>("fxCalc")) labkit::repaint(*b, labkit::BUTTON, calc.empty() ? "none" : calc);
  // Reads the key from its input, not from the row, so it must come after fxKeyInput has been
  // filled above.
  describeCurrentKey();
  showRowSeries();
  refreshRawView();
}

void PositionLab::refreshRawView() {
  const Value* row = currentRow();
  if (!row) return;
  std::string text;
  for (std::string_view field : EDITED)
    if (platform::has(*row, field)) text += std::string(field) + ": " + valueText(platform::at(*row, field)) + "\n";
  std::string others;
  if (row->is_object())
    for (auto it = row->begin(); it != row->end(); ++it)
      if (!listed(EDITED, it.key())) others += it.key() + ": " + valueText(it.value()) + "\n";
  // The heading appears only when the row has such keys. They come from the row itself, so what is
  // listed here is what APPLY LIVE will write along with the edited fields.
  if (!others.empty()) text += std::string(PRESERVED) + "\n" + others;
  setText("fxRaw", text);
}

// Moves the five text inputs into the current row; without a row nothing happens. All five keys
// are assigned, so a row that had no chance gets the one its input shows. Call it before anything
// that changes m_fxIndex or reads m_fxRows, or what was typed since the last commit is missing.
void PositionLab::commitEffectRow() {
  Value* row = currentRow();
  if (!row) return;
  (*row)["effect"] = trimmedText(textOf("fxKeyInput"));
  (*row)["effect_name"] = trimmedText(textOf("fxNameInput"));
  (*row)["duration"] = intInput("fxDurationInput");
  (*row)["amount"] = intInput("fxAmountInput");
  (*row)["chance"] = intInput("fxChanceInput");
  refreshRawView();
}

// Searches the list from the start for an exact, case-sensitive match. The pointer is good until
// the next catalogue reply replaces the list; null means the key is unknown.
const PositionLab::CatalogueEntry* PositionLab::catalogueEntry(std::string_view key) const {
  auto at = std::find_if(m_fxCatalog.begin(), m_fxCatalog.end(), [&](const auto& e) { return e.key == key; });
  return at == m_fxCatalog.end() ? nullptr : &*at;
}

void PositionLab::describeCurrentKey() {
  const std::string key = trimmedText(textOf("fxKeyInput"));
  if (key.empty()) {
    // An empty key has two hints: how to search once the catalogue is there, or that it has not
    // been loaded.
    setText("fxInfo", m_fxCatalogLoaded ? "type an effect key, or SEARCH to filter \u2014 then < > walk the matches"
                                        : CATALOG_MISSING);
    return;
  }
  const CatalogueEntry* entry = catalogueEntry(key);
  if (!entry) {
    setText("fxInfo", key + "\n! not in the effect catalog \u2014 the engine will silently ignore an unknown name");
    return;
  }
  // The three flags say which inputs matter for this effect: an entry with duration and amount but
  // no calc_type ends in "uses: duration amount".
  setText("fxInfo", entry->group + " \u00b7 " + entry->name + "\n" + entry->desc +
                        "\nuses: " + (entry->duration ? "duration " : "") + (entry->amount ? "amount " : "") +
                        (entry->calcType ? "calc_type" : ""));
}

// --- row operations -----------------------------------------------------------------------------------------------

void PositionLab::stepEffectRow(int step) {
  const int count = static_cast<int>(m_fxRows.size());
  if (count == 0) return;
  // The inputs still belong to the row being left, so they are stored before the index moves.
  commitEffectRow();
  // Wraps both ways. In C++ the remainder of a negative number is negative, hence the added count:
  // stepping back from row 0 of 3 gives -1 % 3 = -1, then 2, then 2 % 3 = 2, the last row.
  m_fxIndex = ((m_fxIndex + step) % count + count) % count;
  showEffectRow();
}

void PositionLab::onFxAddRow() {
  // Saves the row on display first; the new row becomes current below and its blanks replace the
  // inputs.
  commitEffectRow();
  m_fxRows.push_back({ { "target", "enemy" },
                       { "type", "Debuff" },
                       { "effect", "" },
                       { "effect_name", "" },
                       { "duration", 0 },
                       { "calc_type", "" },
                       { "amount", 0 },
                       { "chance", 100 } });
  // The new row is the last one, so this index makes it current, and showEffectRow puts its
  // defaults into the inputs.
  m_fxIndex = static_cast<int>(m_fxRows.size()) - 1;
  showEffectRow();
}

void PositionLab::onFxDeleteRow() {
  // The second test covers an index outside the list, for which the erase below would be
  // undefined.
  if (m_fxRows.empty() || !currentRow()) return;
  m_fxRows.erase(m_fxRows.begin() + m_fxIndex);
  // After the erase the same index names the following row. Only when the last row went does it
  // step back: deleting index 2 of 3 leaves 2 rows and index 1, and deleting a sole row gives -1,
  // which currentRow reads as no row.
  if (m_fxIndex >= static_cast<int>(m_fxRows.size())) m_fxIndex = static_cast<int>(m_fxRows.size()) - 1;
  showEffectRow();
}

void PositionLab::onFxToggleTarget() {
  Value* row = currentRow();
  if (!row) return;
  // The row changes at once, without a commit. A target that is missing or unfamiliar becomes
  // "self" on the first press, in step with the caption showEffectRow gave it.
  const std::string next = platform::getString(*row, "target") == "self" ? "enemy" : "self";
  (*row)["target"] = next;
  if (auto b = control<Sprite>("fxTarget")) labkit::repaint(*b, labkit::BUTTON, "TARGET: " + next);
  refreshRawView();
}

void PositionLab::onFxToggleType() {
  Value* row = currentRow();
  if (!row) return;
  // Anything but "Buff" turns into "Buff", as showEffectRow captions it as Debuff.
  const std::string next = platform::getString(*row, "type") == "Buff" ? "Debuff" : "Buff";
  (*row)["type"] = next;
  if (auto b = control<Sprite>("fxType")) labkit::repaint(*b, labkit::BUTTON, "TYPE: " + next);
  refreshRawView();
}

void PositionLab::onFxCycleCalc() {
  Value* row = currentRow();
  if (!row) return;
  const std::string current = platform::getString(*row, "calc_type");
  // The step follows the row's own value: "" to number, percent, added_percent and back to "". A
  // value outside the list also goes to the first mode, since find then returns the end.
  auto at = std::find(std::begin(CALC_MODES), std::end(CALC_MODES), current);
  const std::string_view next =
      at == std::end(CALC_MODES) || at + 1 == std::end(CALC_MODES) ? CALC_MODES[0] : *(at + 1);
  (*row)["calc_type"] = std::string(next);
  if (auto b = control<Sprite>("fxCalc")) labkit::repaint(*b, labkit::BUTTON, next.empty() ? "none" : next);
  refreshRawView();
}

// --- the effect catalogue -----------------------------------------------------------------------------------------

void PositionLab::fetchEffectCatalog() {
  // Leaves the asked flag unset when there is no connection object, so the next opening of the
  // editor tries again.
  if (!shell().amf()) return;
  // Set before the call so that closing and reopening the editor while waiting does not send a
  // second request. The reply and the fault handler both clear it.
  m_fxCatalogAsked = true;
  // The lab's status line tells every outcome.
  auto answered = [this](const Reply& reply) { onCatalogReply(reply.raw()); };
  // A refusal goes to the same handler as a success, since onCatalogReply checks ok() itself; a
  // fault brings no reply to read and is dealt with here.
  call("SkillLab.getEffectCatalog", nullptr, answered,
       Call { .cover = false, .refused = answered, .faulted = [this](const Value& fault) {
               m_fxCatalogAsked = false;
               setStatus("fxStatus",
                         "effect catalog failed: " + amfConnect::faultText(fault) +
                             " \u2014 free text still works; open the editor again to retry",
                         RED_TEXT);
             } });
}

void PositionLab::onCatalogReply(const Value& raw) {
  // Cleared ahead of every return below, so that a refused or unusable reply can be followed by
  // another request.
  m_fxCatalogAsked = false;
  const Reply reply(raw);
  auto refuse = [&](const std::string& why) {
    setStatus("fxStatus", "effect catalog " + why + " \u2014 free text still works; open the editor again to retry",
              RED_TEXT);
  };
  if (!reply.ok()) {
    const std::string message = Reply::shortened(reply.message(), 120);
    return refuse("refused" + (message.empty() ? std::string() : ": " + message));
  }
  // The entries are gathered in a local list, and m_fxCatalog is replaced only after the whole
  // reply has been accepted. A bad reply therefore leaves the earlier state untouched.
  const auto got = reply.read([&](Figures& f) {
    std::vector<CatalogueEntry> entries;
    if (!reply["effects"].is_array()) f.refuse("it holds no effect list");
    for (const Value& e : f.list("effects", MOST_CATALOGUE)) {
      // A non-object entry is treated as one with an empty key, and the first such entry makes the
      // reply unusable as a whole instead of being skipped.
      const std::string key = e.is_object() ? platform::getString(e, "key") : std::string();
      if (key.empty()) {
        f.refuse("an effect entry has no key");
        break;
      }
      entries.push_back({ key, platform::getString(e, "name"), platform::getString(e, "group"),
                          platform::getString(e, "desc"), platform::toBoolean(platform::at(e, "duration")),
                          platform::toBoolean(platform::at(e, "amount")),
                          platform::toBoolean(platform::at(e, "calc_type")) });
    }
    return entries;
  });
  if (!got) return refuse("unusable. " + got.refusal());
  m_fxCatalog = *got;
  m_fxCatalogLoaded = true;
  // Until a search narrows it, the walk holds every key in catalogue order. With the index at -1,
  // one step forward from a key not in the walk lands on (-1 + 1) = 0, the first entry.
  m_fxWalk.clear();
  for (const CatalogueEntry& e : m_fxCatalog) m_fxWalk.push_back(e.key);
  m_fxWalkIdx = -1;
  describeCurrentKey();
}

void PositionLab::onFxSearch() {
  const std::string query = lowered(trimmedText(textOf("fxSearchInput")));
  if (!m_fxCatalogLoaded) {
    setText("fxInfo", CATALOG_MISSING);
    return;
  }
  m_fxWalk.clear();
  // Looks in the key and the description but not in the name. Both sides are lowered, so case does
  // not matter, and an empty query is found in every key, which restores the full walk.
  for (const CatalogueEntry& e : m_fxCatalog)
    if (lowered(e.key).find(query) != std::string::npos || lowered(e.desc).find(query) != std::string::npos)
      m_fxWalk.push_back(e.key);
  m_fxWalkIdx = -1;
  if (m_fxWalk.empty()) {
    setText("fxInfo", "no effect matches \"" + query + "\"");
    return;
  }
  std::string shown;
  // Names at most 12 keys; with 30 matches the text lists 12 followed by an ellipsis, while the
  // arrows still walk all 30.
  for (size_t i = 0; i < std::min(m_fxWalk.size(), SEARCH_SHOWN); ++i) shown += (i ? ", " : "") + m_fxWalk[i];
  setText("fxInfo", std::to_string(m_fxWalk.size()) + " match(es) \u2014 < > walks them:\n" + shown +
                        (m_fxWalk.size() > SEARCH_SHOWN ? " \u2026" : ""));
}

void PositionLab::stepEffectKey(int step) {
  if (m_fxWalk.empty()) {
    setText("fxInfo", CATALOG_MISSING);
    return;
  }
  const int count = static_cast<int>(m_fxWalk.size());
  // Continues from the key in the input when that is part of the walk, even if it was typed by
  // hand. Otherwise the place last reached is used.
  auto at = std::find(m_fxWalk.begin(), m_fxWalk.end(), trimmedText(textOf("fxKeyInput")));
  const int place = at == m_fxWalk.end() ? m_fxWalkIdx : static_cast<int>(at - m_fxWalk.begin());
  // The same two-way wrap as in stepEffectRow: forward from place 4 of 5 gives 5 % 5 = 0.
  m_fxWalkIdx = ((place + step) % count + count) % count;
  const std::string& key = m_fxWalk[static_cast<size_t>(m_fxWalkIdx)];
  setText("fxKeyInput", key);
  if (const CatalogueEntry* entry = catalogueEntry(key)) {
    // The name follows the key when it is blank or is itself some catalogue name, which a former
    // step may have filled in. A name typed by hand that matches no entry is kept.
    const std::string name = textOf("fxNameInput");
    const bool catalogueName =
        std::any_of(m_fxCatalog.begin(), m_fxCatalog.end(), [&](const CatalogueEntry& e) { return e.name == name; });
    if (trimmedText(name).empty() || catalogueName) setText("fxNameInput", entry->name);
  }
  // Comes after both inputs are set, so the row receives the new key together with its name.
  commitEffectRow();
  describeCurrentKey();
}

// --- levels and the amount series ---------------------------------------------------------------------------------

void PositionLab::fetchLeveledSeries(const std::string& id) {
  if (!shell().amf()) return;
  // The lab's status line tells every outcome.
  auto answered = [this, id](const Reply& reply) { onSeriesReply(id, reply.raw()); };
  // The id is captured by value in both handlers, as the reply comes later, when another skill may
  // be loaded; a late fault is then ignored just like a late reply.
  call("SkillLab.getLeveledEffects", Value::array({ id }), answered,
       Call { .cover = false, .refused = answered, .faulted = [this, id](const Value& fault) {
               if (!m_fxSource || m_fxSource->id != id) return;
               setStatus("fxStatus",
                         "level series failed: " + amfConnect::faultText(fault) + " \u2014 RELOAD to ask again",
                         RED_TEXT);
             } });
}

void PositionLab::onSeriesReply(const std::string& id, const Value& raw) {
  // A reply for a skill that is no longer loaded would give its figures to another skill's rows.
  if (!m_fxSource || m_fxSource->id != id) return;
  const Reply reply(raw);
  auto refuse = [&](const std::string& why) {
    setStatus("fxStatus", "level series " + why + " \u2014 RELOAD to ask again", RED_TEXT);
  };
  if (!reply.ok()) {
    const std::string message = Reply::shortened(reply.message(), 120);
    return refuse("refused" + (message.empty() ? std::string() : ": " + message));
  }
  // Read into a local list first, so that an unusable reply leaves the amounts already shown in
  // place.
  const auto got = reply.read([&](Figures& f) {
    std::vector<AmountSeries> series;
    if (!reply["series"].is_array()) f.refuse("it holds no series");
    for (const Value& e : f.list("series", MOST_SERIES)) {
      Figures entry = f.in(e);
      // Both ends of the series go through the EFFECT_AMOUNT range; the mode is taken as text
      // without a check.
      series.push_back(
          { platform::getString(e, "mode"), entry.get("l1", EFFECT_AMOUNT), entry.get("l10", EFFECT_AMOUNT) });
    }
    return series;
  });
  if (!got) return refuse("unusable. " + got.refusal());
  m_fxSeries = *got;
  showRowSeries();
}

void PositionLab::showRowSeries() {
  // Series and rows are paired by position. This also runs before the reply has come, when the
  // list is empty, and then leaves the mode button and both amount inputs unchanged.
  if (m_fxIndex < 0 || static_cast<size_t>(m_fxIndex) >= m_fxSeries.size()) return;
  const AmountSeries& s = m_fxSeries[static_cast<size_t>(m_fxIndex)];
  if (auto b = control<Sprite>("fxAmtMode")) labkit::repaint(*b, labkit::BUTTON, s.mode);
  setText("fxL1Input", std::to_string(s.l1));
  setText("fxL10Input", std::to_string(s.l10));
}

void PositionLab::showLevelLabel() {
  const bool leveled = m_fxSource && m_fxSource->leveled();
  setText("fxLevelLabel", leveled ? "level " + std::to_string(m_fxLevel) + " / 10" : std::string("no levels"));
}

void PositionLab::stepLevel(int step) {
  if (!m_fxSource || !m_fxSource->leveled()) {
    setStatus("fxStatus", "this skill has no levels \u2014 its effects are in skill-effect.json", YELLOW_TEXT);
    return;
  }
  // Moves by one and wraps: up from 10 gives 11 and then 1, down from 1 gives 0 and then 10.
  m_fxLevel += step;
  if (m_fxLevel < 1) m_fxLevel = LEVELS;
  if (m_fxLevel > LEVELS) m_fxLevel = 1;
  auto entry = levelRecord(m_fxSource->source == "talents.json", currentSkillId(), m_fxLevel);
  // The level keeps its new value here, so another press moves on past the gap. The rows and the
  // entry stay those of the level loaded before.
  if (!entry) {
    setStatus("fxStatus", "no entry at level " + std::to_string(m_fxLevel), RED_TEXT);
    showLevelLabel();
    return;
  }
  // Entry, level and effects are replaced together, since APPLY LIVE writes m_fxRows into this
  // entry. The rows are taken afresh from the record, so edits to the former level that were not
  // applied are dropped.
  m_fxSource->entry = entry;
  m_fxSource->level = m_fxLevel;
  m_fxSource->effects = platform::at(*entry, "effects");
  m_fxRows = m_fxSource->effects.is_array() ? m_fxSource->effects : Value::array();
  m_fxIndex = 0;
  showLevelLabel();
  showEffectRow();
}

void PositionLab::onFxToggleScale() {
  m_fxScaleAll = !m_fxScaleAll;
  paintToggle("fxScale", m_fxScaleAll, m_fxScaleAll ? "ALL 10 LEVELS" : "THIS LEVEL");
}

void PositionLab::onFxCycleAmountMode() {
  auto b = control<Sprite>("fxAmtMode");
  if (!b) return;
  // The button's caption is the mode's only store in the editor: showRowSeries sets it from the
  // server's series and this method reads it back. A caption outside AMOUNT_MODES goes to "flat",
  // as does the step after "manual".
  const std::string current = labkit::caption(*b);
  auto at = std::find(std::begin(AMOUNT_MODES), std::end(AMOUNT_MODES), current);
  const std::string_view next =
      at == std::end(AMOUNT_MODES) || at + 1 == std::end(AMOUNT_MODES) ? AMOUNT_MODES[0] : *(at + 1);
  labkit::repaint(*b, labkit::BUTTON, next);
}

// --- APPLY LIVE and reload ----------------------------------------------------------------------------------------

void PositionLab::onFxApplyLive() {
  // Takes in what was typed since the last commit; without it the rows written below would lack
  // it.
  commitEffectRow();
  const std::string id = currentSkillId();
  if (id.empty()) {
    setStatus("fxStatus", "no skill id", RED_TEXT);
    return;
  }
  // The rows must belong to the skill now selected, or one skill's effects would be written to
  // another. On a mismatch the right rows are loaded and nothing is applied, so the user sees them
  // before pressing again.
  if (!m_fxSource || m_fxSource->id != id) {
    loadEffectRows(id);
    setStatus("fxStatus", "loaded " + id + " \u2014 press APPLY LIVE again", YELLOW_TEXT);
    return;
  }
  const std::string source = m_fxSource->source;
  try {
    // Plain skills are replaced through SkillBuffs by id; talents and senjutsu are written through
    // the shared record that was kept when the level was loaded. A skill with no source at all
    // also takes the second path and stops at the missing entry.
    if (source == "skill-effect.json") {
      SkillBuffs::setSkillEffect(id, m_fxRows);
    } else {
      if (!m_fxSource->entry) {
        setStatus("fxStatus", "no live entry to write to", RED_TEXT);
        return;
      }
      (*m_fxSource->entry)["effects"] = m_fxRows;
    }
  } catch (const std::exception& e) {
    setStatus("fxStatus", std::string("apply failed: ") + e.what(), RED_TEXT);
    return;
  }
  const std::string count = std::to_string(m_fxRows.size());
  setStatus("fxStatus", "OK applied " + count + " row(s) to the live " + source + " \u2014 CAST to see it", GREEN_TEXT);
  appendLog("FX", "APPLY LIVE " + id + " -> " + count + " row(s) (" + source + ")");
  // Looks the skill up again, so the card shows what the live data now holds. For a levelled skill
  // that lookup starts from the learned level, so the card can show another level than the one
  // just written.
  showDeclaredEffects(id);
}

void PositionLab::onFxReload() {
  const std::string id = currentSkillId();
  if (id.empty()) return;
  // Loads even when the id is unchanged, unlike loadEffectRowsIfChanged. It also returns to the
  // learned level and asks for the series again, which is why the series messages point to RELOAD.
  loadEffectRows(id);
  setStatus("fxStatus", "reloaded from the live data \u2014 unsaved edits discarded", GREY_TEXT);
}

}  // namespace dw::staff
