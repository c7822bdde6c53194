#include "events/JusticeBadge.h"

#include <cmath>

#include "Managers/AmfManager.h"
#include "Managers/ExpManager.h"
#include "Managers/Tolvenhart.h"
#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "com/utils/GF.h"
#include "com/utils/Util.h"
#include "platform/display/TextField.h"
#include "shell/Confirmation.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::TextField;

namespace {

// clang-format off
#define DW_ROW(N) { "panelMC.priceTxt_" #N, Screen::Text, Screen::REQUIRED }, \
  { "panelMC.exchangeBtn_" #N, Screen::Object, Screen::REQUIRED }, { "panelMC.rewardTxt_" #N, Screen::Text, Screen::REQUIRED }
constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.closeBtn", Screen::Object, Screen::REQUIRED },
  { "panelMC.endTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.ownedTxt", Screen::Text, Screen::REQUIRED },
  DW_ROW(0), DW_ROW(1), DW_ROW(2), DW_ROW(3),
};
#undef DW_ROW
// clang-format on

DW_REGISTER_FEATURE(JusticeBadge::NAME, JusticeBadge);
DW_REGISTER_PARTS(JusticeBadge::NAME, PARTS);

constexpr size_t MOST_REWARDS = 100;
constexpr Range XP_PREVIEW { "XP preview", 0, 2147483647 };
constexpr std::string_view LOAD_FAILED = "The exchange could not be loaded. Please try again.";
constexpr std::string_view EXCHANGE_FAILED = "The exchange could not be completed. Nothing was spent.";
constexpr const char* UNITS[] = { " XP", " Gold", " TP", " SS" };

Screen::Art artOf(const std::shared_ptr<DisplayObject>& movie) {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(movie);
}
std::string shown(const Value& v) { return v.is_null() || v.is_object() || v.is_array() ? "" : platform::toString(v); }
std::string grouped(int64_t n) { return Util::formatNumberWithDot(static_cast<double>(n)); }

}  // namespace

std::vector<JusticeBadge::Row> JusticeBadge::readRows() {
  std::vector<Row> rows;
  const auto record = GameData::get("justice_badge");
  if (!record) return rows;
  const Value& list = platform::at(*record, "rewards");
  if (!list.is_array()) return rows;
  for (const Value& r : list) {
    if (rows.size() == ROWS) break;
    const double price = platform::toNumber(platform::at(r, "requirement"));
    rows.push_back(
        { shown(platform::at(r, "id")), std::isfinite(price) && price > 0 ? static_cast<int64_t>(price) : 0 });
  }
  return rows;
}

int64_t JusticeBadge::xpOf(int64_t percent, int64_t levelRequirement, int64_t preview) {
  if (preview > 0) return preview;
  return levelRequirement * percent / 100;
}

int64_t JusticeBadge::amountOf(std::string_view id) {
  const auto cut = id.find('_');
  if (cut == std::string_view::npos) return 0;
  const double n = platform::parseNumber(std::string(id.substr(cut + 1)));
  return std::isfinite(n) && n > 0 ? static_cast<int64_t>(n) : 0;
}

// --- opening ----------------------------------------------------------------------------------------------------

JusticeBadge::JusticeBadge(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(&shell, NAME, artOf(movie), PARTS), m_rows(readRows()) {
  wire(p("closeBtn"), [this] { destroy(); });
  overlay(true);
  shell.amf_manager->service(std::string(SERVICE) + ".getEventData",
                             Value::array({ Character::char_id, Character::sessionkey }),
                             guard([this](const Value& reply) { onData(reply); }), false, guard([this](const Value&) {
                               overlay(false);
                               this->shell().showMessage(LOAD_FAILED);
                               draw();
                             }));
}

JusticeBadge::~JusticeBadge() = default;

std::string JusticeBadge::p(std::string_view path) const { return "panelMC." + std::string(path); }
void JusticeBadge::setText(std::string_view path, std::string_view text) const {
  part<TextField>(p(path))->setText(text);
}

void JusticeBadge::overlay(bool on) {
  if (on == m_overlay) return;
  m_overlay = on;
  shell().loading(on);
}

void JusticeBadge::readXpPreview(const Value& reply) {
  // Kept from the last reply that carried one.
  if (platform::at(reply, "xp_preview").is_null()) return;
  const auto preview = Reply(reply).read([](Figures& f) { return f.get("xp_preview", XP_PREVIEW); });
  if (preview) m_xpPreview = *preview;
}

void JusticeBadge::onData(const Value& raw) {
  overlay(false);
  const Reply reply(raw);
  if (!reply.ok()) {
    if (reply.status().value_or(0) > 1 && reply.has("result")) {
      shell().showMessage(reply.message());
      return destroy();
    }
    shell().getError(reply.error());
    return draw();
  }
  const auto got = reply.read([](Figures& f) {
    f.get("xp_preview", XP_PREVIEW, 0);
    return f.get("materials", range::count);
  });
  if (!got) {
    shell().showMessage(got.refusal());
    return draw();
  }
  m_owned = *got;
  setText("endTxt", shown(platform::at(raw, "end")));
  readXpPreview(raw);
  draw();
}

void JusticeBadge::draw() {
  setText("ownedTxt", "x" + std::to_string(m_owned));
  for (int i = 0; i < ROWS; ++i) {
    const std::string n = std::to_string(i);
    const bool has = static_cast<size_t>(i) < m_rows.size();
    const int64_t price = has ? m_rows[static_cast<size_t>(i)].requirement : 0;
    setText("priceTxt_" + n, has ? "x" + std::to_string(price) : "");
    auto button = part(p("exchangeBtn_" + n));
    if (has && m_owned >= price)
      shell().initButtonOn(
          events(), button, [this, i](platform::display::Event&) { confirm(i); }, "Exchange");
    else
      shell().initButtonDisable(button, {}, "Exchange");
    if (!has) {
      setText("rewardTxt_" + n, "");
      continue;
    }
    int64_t amount = amountOf(m_rows[static_cast<size_t>(i)].id);
    if (i == 0) {
      const double level = platform::parseNumber(Character::character_lvl);
      const int32_t base = ExpManager::calculate_xp(std::isfinite(level) ? static_cast<int32_t>(level) : 0);
      amount = xpOf(amount, base, m_xpPreview);
    }
    setText("rewardTxt_" + n, (i == 0 ? "+" : "") + grouped(amount) + UNITS[i]);
  }
}

// --- exchanging -------------------------------------------------------------------------------------------------

void JusticeBadge::confirm(int row) {
  if (static_cast<size_t>(row) >= m_rows.size() || m_owned < m_rows[static_cast<size_t>(row)].requirement) return;
  m_selected = row;
  closeConfirmation();
  m_confirmation = std::make_shared<Confirmation>();
  m_confirmation->txt()->setText("Are you sure that you want to exchange " +
                                 part<TextField>(p("rewardTxt_" + std::to_string(row)))->text() + " for " +
                                 std::to_string(m_rows[static_cast<size_t>(row)].requirement) + " Justice Badge?");
  wire(m_confirmation->btn_close(), [this] { closeConfirmation(); });
  wire(m_confirmation->btn_confirm(), [this] { exchange(); });
  part<DisplayObjectContainer>("panelMC")->addChild(m_confirmation);
}

void JusticeBadge::closeConfirmation() {
  if (!m_confirmation) return;
  auto gone = std::move(m_confirmation);
  gone->destroy();
}

void JusticeBadge::exchange() {
  closeConfirmation();
  if (m_overlay || m_selected < 0) return;
  overlay(true);
  shell().amf_manager->service(
      std::string(SERVICE) + ".exchange",
      Value::array({ Character::char_id, Character::sessionkey, m_rows[static_cast<size_t>(m_selected)].requirement }),
      guard([this](const Value& reply) { onExchanged(reply); }), false, guard([this](const Value&) {
        overlay(false);
        shell().showMessage(EXCHANGE_FAILED);
      }));
}

void JusticeBadge::onExchanged(const Value& raw) {
  overlay(false);
  const Reply reply(raw);
  if (!reply.ok()) {
    if (reply.status().value_or(0) > 1 && reply.has("result")) return shell().showMessage(reply.message());
    return shell().getError(reply.error());
  }
  struct Got {
    Value rewards = Value::array();
    int64_t owned { 0 }, level { 1 }, xp { 0 };
  };
  const auto got = reply.read([](Figures& f) {
    Got g;
    for (const Value& r : f.list("rewards", MOST_REWARDS)) {
      if (!r.is_string()) f.refuse("a reward that is no reward id");
      g.rewards.push_back(r);
    }
    g.owned = f.get("materials", range::count);
    g.level = f.get("level", range::level);
    g.xp = f.get("xp", range::xp);
    f.get("xp_preview", XP_PREVIEW, 0);
    return g;
  });
  if (!got) return shell().showMessage(got.refusal());
  Character::addRewards(got->rewards);
  Character::removeMaterials(MATERIAL_BADGE, static_cast<int32_t>(m_rows[static_cast<size_t>(m_selected)].requirement));
  m_owned = got->owned;
  readXpPreview(raw);
  if (platform::getBool(raw, "level_up")) shell().levelUp();
  Character::character_lvl = std::to_string(got->level);
  Character::character_xp = std::to_string(got->xp);
  shell().giveReward(1, got->rewards);
  if (auto* hud = dynamic_cast<CharacterHud*>(shell().HUD.get())) {
    hud->loadFrame();
    hud->setBasicData();
  }
  draw();
}

// --- closing ----------------------------------------------------------------------------------------------------

void JusticeBadge::teardown() {
  auto keepAlive = shared_from_this();
  overlay(false);
  closeConfirmation();
  m_rows.clear();
  main& m = shell();
  if (art()) {
    Tolvenhart::clearLoader(*art());
    Tolvenhart::clearEventListener(*art());
  }
  if (m.extContent == art())
    m.removeExternalSwfPanel();
  else if (art())
    art()->removeFromParent();
  GF::removeAllChild(part("panelMC").get());
}

}  // namespace dw
