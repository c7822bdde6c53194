#include "skills/SenjutsuSkillShop.h"

#include <algorithm>

#include "Managers/AmfManager.h"
#include "Managers/Tolvenhart.h"
#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "amf/Reply.h"
#include "amf/ReplyBalance.h"
#include "com/utils/GF.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/EscapeKeyManager.h"
#include "shell/main.h"
#include "skills/SageScreen.h"
#include "skills/SenjutsuProfile.h"

namespace dw {

using namespace platform::display;
using platform::Value;

DW_REGISTER_FEATURE(SenjutsuSkillShop::NAME, SenjutsuSkillShop);

namespace {

constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.btn_close", Screen::Object, Screen::OPTIONAL },
};
DW_REGISTER_PARTS(SenjutsuSkillShop::NAME, PARTS);

constexpr std::string_view GET_DATA = "SenjutsuSkillShop.getData";
constexpr std::string_view LEARN = "SenjutsuSkillShop.learnSkill";
constexpr std::string_view UNKNOWN = "Unknown Error";

// The first of the reply's fields that it has, as text.
std::string firstOf(const Reply& r, std::initializer_list<std::string_view> fields, std::string_view fallback) {
  for (std::string_view f : fields)
    if (r.has(f) && !r[f].is_null()) return platform::toString(r[f]);
  return std::string(fallback);
}

std::vector<std::string> ownedIds(const Value& data) {
  std::vector<std::string> ids;
  if (!data.is_array()) return ids;
  for (const Value& e : data)
    if (e.is_object() && platform::has(e, "id")) ids.push_back(platform::toString(platform::at(e, "id")));
  return ids;
}

}  // namespace

std::vector<std::string> SenjutsuSkillShop::skillList() {
  static const Value none;
  auto blob = GameData::get("senjutsu_skill_shop");
  const Value& skills = blob ? platform::at(*blob, "skills") : none;
  if (!skills.is_array() || skills.empty()) return { "skill_3501", "skill_3502" };
  std::vector<std::string> ids;
  for (const Value& id : skills) ids.push_back(platform::toString(id));
  return ids;
}

SenjutsuSkillShop::SenjutsuSkillShop(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(&shell, NAME, sage::artOf(movie), PARTS) {
  m_panel = part<DisplayObjectContainer>("panelMC");
  shell.handleVillageHUDVisibility(false);
  m_skills = skillList();
  m_escape = std::make_unique<EscapeKeyManager>(m_panel);
  m_escape->addListener(m_panel, guard([this] { destroy(); }));
  wire("panelMC.btn_close", [this] { destroy(); });
  overlay(true);
  shell.amf_manager->service(std::string(GET_DATA), Value::array({ Character::char_id, Character::sessionkey }),
                             guard([this](const Value& reply) { onData(reply); }), false,
                             guard([this](const Value&) { overlay(false); }));
}

SenjutsuSkillShop::~SenjutsuSkillShop() = default;

std::shared_ptr<DisplayObject> SenjutsuSkillShop::at(std::string_view path) const {
  return m_panel->getChildByPath(std::string(path));
}
void SenjutsuSkillShop::setText(std::string_view path, std::string_view text) const {
  if (auto t = std::dynamic_pointer_cast<TextField>(at(path))) t->setText(text);
}
void SenjutsuSkillShop::setVisible(std::string_view path, bool visible) const {
  if (auto o = at(path)) o->setVisible(visible);
}
void SenjutsuSkillShop::button(std::string_view path, std::function<void()> onClick) {
  if (auto target = at(path)) wire(target, std::move(onClick));
}

void SenjutsuSkillShop::overlay(bool on) {
  if (on == m_overlay) return;
  m_overlay = on;
  shell().loading(on);
}

int SenjutsuSkillShop::pageCount() const {
  return std::max(1, (static_cast<int>(m_skills.size()) + PAGE_SIZE - 1) / PAGE_SIZE);
}

bool SenjutsuSkillShop::isOwned(std::string_view id) const {
  return std::find(m_owned.begin(), m_owned.end(), id) != m_owned.end();
}

std::string SenjutsuSkillShop::selected() const { return m_selected ? m_selected->skill_id.toString() : std::string(); }

void SenjutsuSkillShop::onData(const Value& reply) {
  overlay(false);
  Reply r(reply);
  if (!r.ok()) {
    shell().showMessage(firstOf(r, { "result", "error" }, UNKNOWN));
    return;
  }
  for (std::string& id : ownedIds(r["data"])) m_owned.push_back(std::move(id));
  draw();
}

void SenjutsuSkillShop::draw() {
  button("btn_prev", [this] { changePage(-1); });
  button("btn_next", [this] { changePage(1); });
  button("btn_preview", [this] { preview(); });
  button("btn_learn", [this] { learn(); });
  setText("txt_token", std::to_string(static_cast<int32_t>(Character::account_tokens)));
  setText("txt_name", "Select a Skill");
  for (const char* t : { "txt_sp", "txt_dmg", "txt_cd", "txt_level" }) setText(t, "0");
  setText("txt_desc", "Click a skill to show details.");
  setText("iconMC.amountTxt", "");
  setText("iconMC.ownedTxt", "");
  setVisible("iconMC.btn_preview", false);
  drawSlots();
}

void SenjutsuSkillShop::drawSlots() {
  setText("txt_page", std::to_string(m_page) + "/" + std::to_string(pageCount()));
  m_slotRows.assign(PAGE_SIZE, nullptr);
  for (int i = 0; i < PAGE_SIZE; ++i) {
    const std::string slot = "item_" + std::to_string(i);
    setVisible(slot, false);
    const size_t entry = static_cast<size_t>(i + (m_page - 1) * PAGE_SIZE);
    if (entry >= m_skills.size()) continue;
    const std::string& id = m_skills[entry];
    setVisible(slot, true);
    for (const char* p : { ".iconMC.ownedTxt", ".iconMC.amountTxt", ".iconMC.btn_preview" })
      setVisible(slot + p, false);
    if (isOwned(id)) {
      setVisible(slot + ".iconMC.ownedTxt", true);
      setText(slot + ".iconMC.ownedTxt", "Owned");
    }
    auto row = SkillLibrary::getSkillInfo(id);
    if (!row || row->skill_id.toString() == "null") {
      setVisible(slot, false);
      continue;
    }
    if (auto icon = std::dynamic_pointer_cast<DisplayObjectContainer>(at(slot + ".iconMC")))
      Tolvenhart::loadItemIcon(icon, id);
    setText(slot + ".txt_name", row->skill_name.toString());
    setText(slot + ".txt_level", "Lv " + row->skill_level.toString());
    setText(slot + ".txt_price", row->skill_price_tokens.toString());
    m_slotRows[static_cast<size_t>(i)] = row;
    wire(at(slot), [this, i] { select(i); });
  }
}

void SenjutsuSkillShop::select(int slot) {
  auto row = m_slotRows[static_cast<size_t>(slot)];
  if (!row) return;
  m_selected = row;
  const std::string id = row->skill_id.toString();
  if (auto icon = std::dynamic_pointer_cast<DisplayObjectContainer>(at("iconMC"))) Tolvenhart::loadItemIcon(icon, id);
  setText("txt_name", row->skill_name.toString());
  setText("txt_level", row->skill_level.toString());
  setText("txt_sp", row->skill_cp_cost.toString());
  setText("txt_dmg", row->skill_damage.toString());
  setText("txt_cd", row->skill_cooldown.toString());
  setText("txt_desc", row->skill_description.toString());
  setText("iconMC.amountTxt", "");
  setText("iconMC.ownedTxt", "");
}

void SenjutsuSkillShop::changePage(int step) {
  const int before = m_page;
  if (step > 0 && m_page < pageCount()) ++m_page;
  if (step < 0 && m_page > 1) --m_page;
  if (m_page != before) drawSlots();
  setText("txt_page", std::to_string(m_page) + "/" + std::to_string(pageCount()));
}

void SenjutsuSkillShop::preview() {
  if (!m_selected) return shell().showMessage("Please select a skill to preview");
  if (auto b = at("btn_preview")) b->setProperty("metaData", Value { { "itemId", selected() } });
  shell().openPreview(selected());
}

void SenjutsuSkillShop::learn() {
  if (!m_selected) return shell().showMessage("Please select a skill to learn");
  const std::string id = selected();
  if (isOwned(id)) return shell().showMessage("You already own this skill");
  shell().showConfirmation("Are you sure to learn " + m_selected->skill_name.toString() + " for " +
                               m_selected->skill_price_tokens.toString() + " tokens?",
                           guard([this, id] { sendLearn(id); }));
}

void SenjutsuSkillShop::sendLearn(const std::string& id) {
  // One call at a time: a second confirmation before the reply would pay twice.
  if (m_learnSent) return;
  m_learnSent = true;
  overlay(true);
  shell().amf_manager->service(std::string(LEARN), Value::array({ Character::char_id, Character::sessionkey, id }),
                               guard([this](const Value& reply) { onLearned(reply); }), false,
                               guard([this](const Value&) {
                                 m_learnSent = false;
                                 overlay(false);
                               }));
}

void SenjutsuSkillShop::onLearned(const Value& reply) {
  m_learnSent = false;
  overlay(false);
  Reply r(reply);
  if (!r.ok()) {
    shell().showMessage(firstOf(r, { "result" }, UNKNOWN));
    return;
  }
  shell().showMessage(firstOf(r, { "result" }, "Skill succesfully learned."));
  m_owned = ownedIds(r["data"]);
  if (!setTokensFrom(reply, "tokens")) shell().showMessage(WRONG_BALANCE);
  SenjutsuProfile::syncSkillsFromReply(reply);
  if (auto* hud = dynamic_cast<CharacterHud*>(shell().HUD.get())) hud->setBasicData();
  setText("txt_token", std::to_string(static_cast<int32_t>(Character::account_tokens)));
  drawSlots();
}

void SenjutsuSkillShop::teardown() {
  auto keepAlive = shared_from_this();
  main& m = shell();
  overlay(false);
  m.handleVillageHUDVisibility(true);
  m_escape.reset();
  if (m.extContent == art())
    m.removeExternalSwfPanel();
  else if (art() && art()->parent() != this)
    art()->removeFromParent();
  if (art()) Tolvenhart::clearLoader(*art());
  m_skills.clear();
  m_owned.clear();
  m_slotRows.clear();
  m_selected.reset();
  GF::removeAllChild(m_panel.get());
}

}  // namespace dw
