/*
 * Trades badges for XP, gold, TP or SS over a fixed table of rows. Opening reads the rows from the
 * game data and asks the server for the badge count. That reply, or most failures, leads to
 * initUI, which redraws every row from m_rows, m_owned and m_xpPreview. A click confirms the row
 * and stores it in m_selected, which both the request and the handling of its reply read. A good
 * reply books the rewards, takes the server's figures and draws the table again.
 */
#include "events/JusticeBadge.h"

#include <cmath>

#include "Managers/ExpManager.h"
#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/Util.h"
#include "events/PanelParts.h"
#include "platform/display/TextField.h"
#include "shell/main.h"

namespace dw {

namespace {

const PartsTable PARTS = PartsTable { { "closeBtn" }, { "endTxt", Screen::Text }, { "ownedTxt", Screen::Text } }
                             .rows("priceTxt_", JusticeBadge::ROWS, eventparts::NONE, Screen::Text)
                             .rows("exchangeBtn_", JusticeBadge::ROWS, eventparts::NONE, Screen::Object)
                             .rows("rewardTxt_", JusticeBadge::ROWS, eventparts::NONE, Screen::Text);

DW_REGISTER_FEATURE(JusticeBadge::NAME, JusticeBadge);
DW_REGISTER_PARTS_UNDER(JusticeBadge::NAME, "panelMC", PARTS);

constexpr size_t MOST_REWARDS = 100;
constexpr Range XP_PREVIEW { "XP preview", 0, 2147483647 };
constexpr std::string_view LOAD_FAILED = "The exchange could not be loaded. Please try again.";
constexpr std::string_view EXCHANGE_FAILED = "The exchange could not be completed. Nothing was spent.";
// Indexed by row position, not by reward id, so the record has to list its rows in this order: XP,
// gold, TP, SS.
constexpr const char* UNITS[] = { " XP", " Gold", " TP", " SS" };

std::string shown(const Value& v) { return v.is_null() || v.is_object() || v.is_array() ? "" : platform::toString(v); }
std::string grouped(int64_t n) { return Util::formatNumberWithDot(static_cast<double>(n)); }

}  // namespace

// A missing record or a list that is no array gives no rows, and initUI then blanks the table.
// Rows beyond ROWS are ignored, because the panel has no parts for them.
std::vector<JusticeBadge::Row> JusticeBadge::readRows() {
  std::vector<Row> rows;
  const auto record = GameData::get("justice_badge");
  if (!record) return rows;
  const Value& list = platform::at(*record, "rewards");
  if (!list.is_array()) return rows;
  for (const Value& r : list) {
    if (rows.size() == ROWS) break;
    // A price that is not finite or not above 0 becomes 0; a fraction is cut, so 12.7 becomes 12.
    const double price = platform::toNumber(platform::at(r, "requirement"));
    rows.push_back(
        { shown(platform::at(r, "id")), std::isfinite(price) && price > 0 ? static_cast<int64_t>(price) : 0 });
  }
  return rows;
}

// Whole-number division drops the remainder: 3 percent of 1250 is 3750 / 100, which gives 37. With
// a preview of 40 the result is 40, whatever the percent.
int64_t JusticeBadge::xpOf(int64_t percent, int64_t levelRequirement, int64_t preview) {
  if (preview > 0) return preview;
  return levelRequirement * percent / 100;
}

// Cuts at the first "_": "tp_250" gives 250, while an id without "_" gives 0, as does a figure
// that is not finite or not above 0.
int64_t JusticeBadge::amountOf(std::string_view id) {
  const auto cut = id.find('_');
  if (cut == std::string_view::npos) return 0;
  const double n = platform::parseNumber(std::string(id.substr(cut + 1)));
  return std::isfinite(n) && n > 0 ? static_cast<int64_t>(n) : 0;
}

// --- opening ----------------------------------------------------------------------------------------------------

JusticeBadge::JusticeBadge(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME, Options { .parts = PARTS, .movie = movie, .root = "panelMC", .external = true }),
      m_rows(readRows()) {
  // Wired before the request goes out, so the screen can be closed while the reply is still
  // awaited.
  wire("closeBtn", [this] { destroy(); });
  getEventData();
}

JusticeBadge::~JusticeBadge() = default;

// A refusal with the server's text closes the screen; any other is the error screen over the table as it stands.
void JusticeBadge::getEventData() {
  call(std::string(SERVICE) + ".getEventData", Value::array(), [this](const Reply& reply) { eventDataResponse(reply); },
       { .refused =
             [this](const Reply& reply) {
               // Returning here keeps initUI from drawing on a screen that was just destroyed. The
               // other failures do draw: with m_owned still 0, the rows with a price come up
               // disabled.
               if (reply.status().value_or(0) > 1 && reply.has("result")) {
                 shell().showMessage(reply.message());
                 return destroy();
               }
               shell().getError(reply.error());
               initUI();
             },
         .faulted =
             [this](const Value&) {
               shell().showMessage(LOAD_FAILED);
               initUI();
             } });
}

void JusticeBadge::readXpPreview(const Value& reply) {
  // Kept from the last reply that carried one.
  if (platform::at(reply, "xp_preview").is_null()) return;
  const auto preview = Reply(reply).read([](Figures& f) { return f.get("xp_preview", XP_PREVIEW); });
  if (preview) m_xpPreview = *preview;
}

void JusticeBadge::eventDataResponse(const Reply& reply) {
  // The preview is checked together with the count but its value is dropped here; readXpPreview
  // takes it afterwards. A refused reply leaves m_owned as it was.
  const auto got = reply.read([](Figures& f) {
    f.get("xp_preview", XP_PREVIEW, 0);
    return f.get("materials", range::count);
  });
  if (!got) {
    shell().showMessage(got.refusal());
    return initUI();
  }
  m_owned = *got;
  text("endTxt", shown(reply["end"]));
  readXpPreview(reply.raw());
  initUI();
}

void JusticeBadge::initUI() {
  text("ownedTxt", "x" + std::to_string(m_owned));
  // Runs over the panel's rows rather than m_rows, so a row the record lacks is blanked and its
  // button disabled.
  for (int i = 0; i < ROWS; ++i) {
    const std::string n = std::to_string(i);
    const bool has = static_cast<size_t>(i) < m_rows.size();
    const int64_t price = has ? m_rows[static_cast<size_t>(i)].requirement : 0;
    text("priceTxt_" + n, has ? "x" + std::to_string(price) : "");
    auto button = part("exchangeBtn_" + n);
    if (has && m_owned >= price)
      wireButton(
          button, [this, i] { exchangeConfirmation(i); }, "Exchange");
    else
      shell().initButtonDisable(button, {}, "Exchange");
    if (!has) {
      text("rewardTxt_" + n, "");
      continue;
    }
    int64_t amount = amountOf(m_rows[static_cast<size_t>(i)].id);
    // The first row's id carries a percent, the others a plain amount. The percent is turned into
    // XP from the current level's requirement, which is why the table must be redrawn after a
    // level change.
    if (i == 0) {
      const double level = platform::parseNumber(Character::character_lvl);
      const int32_t base = ExpManager::calculate_xp(std::isfinite(level) ? static_cast<int32_t>(level) : 0);
      amount = xpOf(amount, base, m_xpPreview);
    }
    text("rewardTxt_" + n, (i == 0 ? "+" : "") + grouped(amount) + UNITS[i]);
  }
}

// --- exchanging -------------------------------------------------------------------------------------------------

void JusticeBadge::exchangeConfirmation(int row) {
  // The price is checked again at the click, before the row is remembered for exchangeBadge.
  if (static_cast<size_t>(row) >= m_rows.size() || m_owned < m_rows[static_cast<size_t>(row)].requirement) return;
  m_selected = row;
  // The reward is quoted from the drawn label, so the player confirms the same figure the table
  // shows.
  confirm("Are you sure that you want to exchange " + part<TextField>("rewardTxt_" + std::to_string(row))->text() +
              " for " + std::to_string(m_rows[static_cast<size_t>(row)].requirement) + " Justice Badge?",
          [this] { exchangeBadge(); });
}

void JusticeBadge::exchangeBadge() {
  // Before a row is chosen m_selected is -1, which would index far outside m_rows once cast.
  if (covered() || m_selected < 0) return;
  // The row is named by its price.
  call(std::string(SERVICE) + ".exchange", Value::array({ m_rows[static_cast<size_t>(m_selected)].requirement }),
       [this](const Reply& reply) { onExchangeBadge(reply); },
       { .refused =
             [this](const Reply& reply) {
               if (reply.status().value_or(0) > 1 && reply.has("result")) return shell().showMessage(reply.message());
               shell().getError(reply.error());
             },
         .faulted = [this](const Value&) { shell().showMessage(EXCHANGE_FAILED); } });
}

void JusticeBadge::onExchangeBadge(const Reply& reply) {
  struct Got {
    Value rewards = Value::array();
    int64_t owned { 0 }, level { 1 }, xp { 0 };
  };
  // Everything is read into one Got before anything is changed, so a malformed reply leaves the
  // player record and the table untouched.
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
  // The rewards go first: if the record refuses them, the method stops before the badges are taken
  // off and the counts change.
  if (const std::string refused = Character::addRewards(got->rewards); !refused.empty())
    return shell().showMessage(refused);
  // The record is lowered by the row's price, while the count on the screen is the one the server
  // sent.
  Character::removeMaterials(MATERIAL_BADGE, static_cast<int32_t>(m_rows[static_cast<size_t>(m_selected)].requirement));
  m_owned = got->owned;
  readXpPreview(reply.raw());
  if (reply.flag("level_up")) shell().levelUp();
  // The level's and the XP's writes redraw the HUD, its frame with them.
  Character::character_lvl = std::to_string(got->level);
  Character::character_xp = std::to_string(got->xp);
  shell().giveReward(1, got->rewards);
  // The redraw disables the rows the remaining badges no longer reach and works out the XP row for
  // the new level.
  initUI();
}

// --- closing ----------------------------------------------------------------------------------------------------

void JusticeBadge::teardown() { m_rows.clear(); }

}  // namespace dw
