/*
 * Runs the shop on two server calls and a pager. The constructor takes the skill ids from the game
 * data and asks for the owned ones; the reply leads to draw(), which wires the page, preview and
 * learn buttons and fills the slots. Each slot that can be shown keeps its library row in
 * m_slotRows, a click copies that row to m_selected, and preview() and learn() work on the copy.
 * After a learn, onLearned() brings the owned ids and the balance up to date before it draws the
 * slots again.
 */
#include "skills/SenjutsuSkillShop.h"

#include <algorithm>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "amf/ReplyBalance.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/EscapeKeyManager.h"
#include "shell/PartsTable.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"
#include "skills/SenjutsuProfile.h"

namespace dw {

using namespace platform::display;

DW_REGISTER_FEATURE(SenjutsuSkillShop::NAME, SenjutsuSkillShop);

namespace {

// The parts of one slot, repeated under each "item_" clip, so that drawSlot can address paths such
// as "item_0.txt_name".
constexpr Screen::Part SLOT[] = {
  { "iconMC", Screen::Holder },
  { "txt_name", Screen::Text },
  { "txt_level", Screen::Text },
  { "txt_price", Screen::Text },
};
// The close button alone is marked OPTIONAL; Escape is wired as a second way out.
const PartsTable PARTS =
    PartsTable {
      { "btn_close", Screen::Object, Screen::OPTIONAL },
      { "btn_prev" },
      { "btn_next" },
      { "txt_page", Screen::Text },
      { "txt_token", Screen::Text },
      { "iconMC", Screen::Holder },
      { "txt_name", Screen::Text },
      { "txt_level", Screen::Text },
      { "txt_sp", Screen::Text },
      { "txt_dmg", Screen::Text },
      { "txt_cd", Screen::Text },
      { "txt_desc", Screen::Text },
      { "btn_preview" },
      { "btn_learn" },
    }
        .rows("item_", SenjutsuSkillShop::PAGE_SIZE, SLOT);
DW_REGISTER_PARTS_UNDER(SenjutsuSkillShop::NAME, "panelMC", PARTS);

constexpr std::string_view GET_DATA = "SenjutsuSkillShop.getData";
constexpr std::string_view LEARN = "SenjutsuSkillShop.learnSkill";

// The first of the reply's fields that it has, as text.
std::string firstOf(const Reply& r, std::initializer_list<std::string_view> fields, std::string_view fallback) {
  // A field that is present but null counts as missing. With { "result", "error" }, a null
  // "result" gives the text of "error".
  for (std::string_view f : fields)
    if (r.has(f) && !r[f].is_null()) return platform::toString(r[f]);
  return std::string(fallback);
}

// Ids are turned into text so that they compare with the ids of the skill list. Entries that are
// no object or have no "id" are skipped, and data that is no list gives no ids.
std::vector<std::string> ownedIds(const Value& data) {
  std::vector<std::string> ids;
  if (!data.is_array()) return ids;
  for (const Value& e : data)
    if (e.is_object() && platform::has(e, "id")) ids.push_back(platform::toString(platform::at(e, "id")));
  return ids;
}

}  // namespace

std::vector<std::string> SenjutsuSkillShop::skillList() {
  // Gives the reference below something to name when the game data has no such entry; it is no
  // list, so the built-in pair is returned.
  static const Value none;
  auto blob = GameData::get("senjutsu_skill_shop");
  const Value& skills = blob ? platform::at(*blob, "skills") : none;
  // An empty list is treated like a missing one, so the shop has two skills to offer in either
  // case.
  if (!skills.is_array() || skills.empty()) return { "skill_3501", "skill_3502" };
  std::vector<std::string> ids;
  for (const Value& id : skills) ids.push_back(platform::toString(id));
  return ids;
}

SenjutsuSkillShop::SenjutsuSkillShop(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME,
             Options { .parts = PARTS, .movie = movie, .root = "panelMC", .hidesVillage = true, .external = true }) {
  // Read once at opening: the pager's entries are indexes into this list, so it must not change
  // while slots are shown.
  m_skills = skillList();
  escapeKeys().addListener(childAt(""), [this] { destroy(); });
  wire("btn_close", [this] { destroy(); });
  // The server's own words tell a refused list, whatever its status.
  call(
      std::string(GET_DATA), nullptr, [this](const Reply& r) { onData(r); }, Call { .refused = [this](const Reply& r) {
        this->shell().showMessage(firstOf(r, { "result", "error" }, UNKNOWN_ERROR));
      } });
}

SenjutsuSkillShop::~SenjutsuSkillShop() = default;

std::shared_ptr<DisplayObjectContainer> SenjutsuSkillShop::panel() const {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(childAt(""));
}

int SenjutsuSkillShop::pageCount() const { return m_pager.pages(); }

bool SenjutsuSkillShop::isOwned(std::string_view id) const {
  return std::find(m_owned.begin(), m_owned.end(), id) != m_owned.end();
}

// Empty text means that nothing has been picked yet.
std::string SenjutsuSkillShop::selected() const { return m_selected ? m_selected->skill_id.toString() : std::string(); }

void SenjutsuSkillShop::onData(const Reply& r) {
  // Adds to the list, which is still empty when the first reply comes.
  for (std::string& id : ownedIds(r["data"])) m_owned.push_back(std::move(id));
  draw();
}

void SenjutsuSkillShop::draw() {
  wire("btn_prev", [this] { changePage(-1); });
  wire("btn_next", [this] { changePage(1); });
  // The pager needs its label and its slot callback before drawSlots() at the end of this method
  // makes it count and draw.
  m_pager.attach(*this, { .label = part<TextField>("txt_page"),
                          .drawSlot = [this](int i, std::optional<size_t> entry) { drawSlot(i, entry); } });
  wire("btn_preview", [this] { preview(); });
  wire("btn_learn", [this] { learn(); });
  text("txt_token", std::to_string(static_cast<int32_t>(Character::account_tokens)));
  text("txt_name", "Select a Skill");
  for (const char* t : { "txt_sp", "txt_dmg", "txt_cd", "txt_level" }) text(t, "0");
  text("txt_desc", "Click a skill to show details.");
  text("iconMC.amountTxt", "");
  text("iconMC.ownedTxt", "");
  show("iconMC.btn_preview", false);
  drawSlots();
}

// Also serves as the redraw after a learn. With four slots a page, five skills take two pages.
void SenjutsuSkillShop::drawSlots() { m_pager.recount(m_skills.size()); }

// The entry is an index into m_skills and the slot a place on the page. With five skills the
// second page has entry 4 in slot 0 and no entry in slots 1 to 3.
void SenjutsuSkillShop::drawSlot(int i, std::optional<size_t> entry) {
  const std::string slot = "item_" + std::to_string(i);
  // Cleared and hidden first, so that each early return below leaves a slot that select() ignores.
  m_slotRows[static_cast<size_t>(i)] = nullptr;
  show(slot, false);
  if (!entry) return;
  const std::string& id = m_skills[*entry];
  show(slot, true);
  for (const char* p : { ".iconMC.ownedTxt", ".iconMC.amountTxt", ".iconMC.btn_preview" }) show(slot + p, false);
  if (isOwned(id)) {
    show(slot + ".iconMC.ownedTxt", true);
    text(slot + ".iconMC.ownedTxt", "Owned");
  }
  auto row = SkillLibrary::getSkillInfo(id);
  // An id without a usable library row hides its slot but keeps its place in the paging; the
  // skills after it do not move up.
  if (!row || row->skill_id.toString() == "null") {
    show(slot, false);
    return;
  }
  Tolvenhart::loadItemIcon(part<DisplayObjectContainer>(slot + ".iconMC"), id);
  text(slot + ".txt_name", row->skill_name.toString());
  text(slot + ".txt_level", "Lv " + row->skill_level.toString());
  text(slot + ".txt_price", row->skill_price_tokens.toString());
  // Stored only when the slot has been filled, since select() takes a stored row as one the player
  // can pick.
  m_slotRows[static_cast<size_t>(i)] = row;
  wire(slot, [this, i] { select(i); });
}

void SenjutsuSkillShop::select(int slot) {
  auto row = m_slotRows[static_cast<size_t>(slot)];
  if (!row) return;
  // Keeps its own hold on the row: turning the page overwrites m_slotRows, while the details and
  // the learn button still refer to this skill.
  m_selected = row;
  const std::string id = row->skill_id.toString();
  Tolvenhart::loadItemIcon(part<DisplayObjectContainer>("iconMC"), id);
  text("txt_name", row->skill_name.toString());
  text("txt_level", row->skill_level.toString());
  text("txt_sp", row->skill_cp_cost.toString());
  text("txt_dmg", row->skill_damage.toString());
  text("txt_cd", row->skill_cooldown.toString());
  text("txt_desc", row->skill_description.toString());
  text("iconMC.amountTxt", "");
  text("iconMC.ownedTxt", "");
}

// Only the direction counts, so any positive step means one call forward.
void SenjutsuSkillShop::changePage(int step) { m_pager.step(step > 0); }

void SenjutsuSkillShop::preview() {
  if (!m_selected) return shell().showMessage("Please select a skill to preview");
  // The id is put on the button before the preview opens; a missing button is passed over.
  if (auto b = part("btn_preview")) b->setProperty("metaData", Value { { "itemId", selected() } });
  shell().openPreview(selected());
}

void SenjutsuSkillShop::learn() {
  if (!m_selected) return shell().showMessage("Please select a skill to learn");
  // The id is copied into the confirmation, so the skill bought is the one named in the question,
  // whatever is selected by the time it is answered.
  const std::string id = selected();
  if (isOwned(id)) return shell().showMessage("You already own this skill");
  shell().showConfirmation("Are you sure to learn " + m_selected->skill_name.toString() + " for " +
                               m_selected->skill_price_tokens.toString() + " tokens?",
                           guard([this, id] { sendLearn(id); }));
}

void SenjutsuSkillShop::sendLearn(const std::string& id) {
  // One call at a time: a second confirmation before the reply would pay twice.
  if (m_learnSent) return;
  // Set before the call and cleared in the "first" hook. Clearing it in onLearned alone would
  // leave learning blocked after a refusal, which takes the other callback.
  m_learnSent = true;
  call(
      std::string(LEARN), Value::array({ id }), [this](const Reply& r) { onLearned(r); },
      Call { .refused = [this](const Reply& r) { this->shell().showMessage(firstOf(r, { "result" }, UNKNOWN_ERROR)); },
             .first = [this] { m_learnSent = false; } });
}

void SenjutsuSkillShop::onLearned(const Reply& r) {
  shell().showMessage(firstOf(r, { "result" }, "Skill succesfully learned."));
  // Replaces the list, unlike onData, so the reply has to name all owned skills and not just the
  // new one.
  m_owned = ownedIds(r["data"]);
  // A reply without a usable balance is reported, but the skills are still synced and the slots
  // drawn again.
  if (!setTokensFrom(r.raw(), "tokens")) shell().showMessage(WRONG_BALANCE);
  SenjutsuProfile::syncSkillsFromReply(r.raw());
  text("txt_token", std::to_string(static_cast<int32_t>(Character::account_tokens)));
  // Has to come after m_owned is replaced, as drawSlot reads it for the "Owned" mark.
  drawSlots();
}

void SenjutsuSkillShop::teardown() {
  // The lists shrink to nothing here, and drawSlot and select index m_slotRows without a check, so
  // neither may run after this.
  m_skills.clear();
  m_owned.clear();
  m_slotRows.clear();
  m_selected.reset();
}

}  // namespace dw
