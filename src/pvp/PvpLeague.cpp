/*
 * Two screens that each ask the server once on opening and fill their parts from the reply. Both
 * read the reply to its end before they write anything, so a refused figure never leaves a
 * half-filled panel. The league table turns its rows straight into text, keeps none of them and
 * stays open when something fails. The milestone screen keeps its list in m_rewards, draws icons,
 * owned marks and previews from it, and closes itself on a failure.
 */
#include "pvp/PvpLeague.h"

#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/display/TextField.h"
#include "shell/EscapeKeyManager.h"
#include "shell/PartsTable.h"
#include "shell/ScreenRegistry.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE(PvpLeague::NAME, PvpLeague);
DW_REGISTER_FEATURE(PvpMilestoneRewards::NAME, PvpMilestoneRewards);

namespace {

// The amount_ and name_ rows are text fields themselves and have no children, so their list of
// child parts is empty.
constexpr std::span<const Screen::Part> TEXT_ONLY {};
const PartsTable LEAGUE_PARTS = PartsTable { { "btn_close" } }
                                    .rows("amount_", PvpLeague::LEAGUES, TEXT_ONLY, Screen::Text)
                                    .rows("name_", PvpLeague::LEAGUES, TEXT_ONLY, Screen::Text);
DW_REGISTER_PARTS_UNDER(PvpLeague::NAME, "panelMC", LEAGUE_PARTS);

// The dotted names reach into the icon holder: amount, owned mark and preview button sit inside
// it, the requirement beside it.
constexpr Screen::Part MILESTONE[] = {
  { "txt_requirement", Screen::Text }, { "icon", Screen::Holder }, { "icon.amountTxt", Screen::Text },
  { "icon.ownedTxt", Screen::Text },   { "icon.btn_preview" },
};
// The notice field is listed by itself because it is asked for on reward_4 alone, not on each
// milestone row.
const PartsTable MILESTONE_PARTS =
    PartsTable { { "btn_close" }, { "txt_desc", Screen::Text }, { "reward_4.txt_notice", Screen::Text } }.rows(
        "reward_", PvpMilestoneRewards::MILESTONES, MILESTONE);
DW_REGISTER_PARTS_UNDER(PvpMilestoneRewards::NAME, "panelMC", MILESTONE_PARTS);

constexpr Range TROPHIES { "trophies", 0, 1e9 };
constexpr Range QUANTITY { "quantity", 0, 1e6 };

// A league field as text: absent, null, zero and "" are all the empty text.
std::string fieldText(const Value& v) {
  if (v.is_null()) return "";
  // Just a numeric zero is emptied; a zero that arrives as the text "0" is kept.
  if (v.is_number() && v.get<double>() == 0) return "";
  return platform::toString(v);
}

}  // namespace

// --- the league table ----------------------------------------------------------------------------------------------

PvpLeague::PvpLeague(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME, Options { .parts = LEAGUE_PARTS, .movie = movie, .root = "panelMC", .external = true }) {
  escapeKeys().addListener(childAt(""), guard([this] { closePanel(); }));
  wire("btn_close", [this] { closePanel(); });
  // A refused reply is told in the notice popup, and the table stays open.
  call(
      "PvpLeague.getLeagues", nullptr, [this](const Reply& reply) { onLeagueResponse(reply); },
      Call { .refused = [this](const Reply& reply) {
        // A refusal without a text of its own gets the general error text, so the popup is never
        // empty.
        const std::string text = reply.message();
        this->shell().getNotice(text.empty() ? UNKNOWN_ERROR : text);
      } });
}

PvpLeague::~PvpLeague() = default;

// Writes a league's trophy range. 0 and 499 give "0 - 499"; 2000 with no upper end, or with 0 as
// its upper end, gives "2000+".
std::string PvpLeague::rangeText(const Value& min, const Value& max) {
  // The bottom league starts at 0, which reads "0" here (the field rule would make it empty).
  std::string low = min.is_number() && min.get<double>() == 0 ? "0" : fieldText(min);
  const std::string high = fieldText(max);
  return high.empty() ? low + "+" : low + " - " + high;
}

void PvpLeague::onLeagueResponse(const Reply& reply) {
  // The range's figures stand, or nothing is written.
  auto got = reply.read([&](Figures& f) {
    std::vector<std::pair<std::string, std::string>> rows;
    // The list is bounded by the same LEAGUES that sets the number of amount_ and name_ fields, so
    // each row written below has its two fields.
    for (const Value& l : f.list("leagues", LEAGUES)) {
      Figures lf = f.in(l);
      // Both results are dropped on purpose: the calls check the figures against their range. The
      // text is made from the raw values, because the fallback 0 would make an absent minimum look
      // like the bottom league's 0.
      lf.get("min", TROPHIES, 0);
      lf.get("max", TROPHIES, 0);
      rows.emplace_back(rangeText(platform::at(l, "min"), platform::at(l, "max")), fieldText(platform::at(l, "name")));
    }
    return rows;
  });
  if (!got) return shell().getNotice(got.refusal());
  // Fewer leagues than fields leave the remaining fields with the text the movie gave them.
  for (size_t i = 0; i < got->size(); ++i) {
    part<TextField>("amount_" + std::to_string(i))->setText((*got)[i].first);
    part<TextField>("name_" + std::to_string(i))->setText((*got)[i].second);
  }
}

// --- the milestones ------------------------------------------------------------------------------------------------

PvpMilestoneRewards::PvpMilestoneRewards(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME, Options { .parts = MILESTONE_PARTS, .movie = movie, .root = "panelMC", .external = true }) {
  // Escape works from the start, while btn_close is wired only after the rewards have been read.
  escapeKeys().addListener(childAt(""), guard([this] { closePanel(); }));
  // A refused reply says so in a short message and closes the screen.
  call(
      "PvpLeague.getMilestones", nullptr, [this](const Reply& reply) { getDataResponse(reply); },
      Call { .refused = [this](const Reply& reply) {
        // The reply's message is used when it carries "result"; a reply without one gets the
        // general error text.
        this->shell().showMessage(reply.has("result") ? reply.message() : std::string(UNKNOWN_ERROR));
        destroy();
      } });
}

PvpMilestoneRewards::~PvpMilestoneRewards() = default;

// Decides which rewards get a preview button. The marker may stand anywhere in the id, not just at
// its start: "wpn_12" qualifies, "material_3" does not.
bool PvpMilestoneRewards::checkIsItemOrSkill(std::string_view id) {
  for (const char* kind : { "skill_", "hair_", "set_", "back_", "wpn_" })
    if (id.find(kind) != std::string_view::npos) return true;
  return false;
}

void PvpMilestoneRewards::getDataResponse(const Reply& reply) {
  auto got = reply.read([&](Figures& f) {
    std::vector<Milestone> out;
    for (const Value& r : f.list("rewards", MILESTONES)) {
      Figures rf = f.in(r);
      // A reward without a requirement counts as 0 trophies, and one without a quantity as a
      // single piece.
      out.push_back(
          { rf.get("requirement", TROPHIES, 0), platform::getString(r, "id"), rf.get("quantity", QUANTITY, 1) });
    }
    return out;
  });
  if (!got) {
    shell().showMessage(got.refusal());
    // Returning here keeps the code below from wiring and drawing on a screen that has just been
    // destroyed.
    return destroy();
  }
  // Stored before renderRewards, which takes no argument and draws from this member.
  m_rewards = *got;
  wire("btn_close", [this] { closePanel(); });
  part<TextField>("reward_4.txt_notice")->setText(NOTICE);
  part<TextField>("txt_desc")->setText(DESCRIPTION);
  renderRewards();
}

void PvpMilestoneRewards::renderRewards() {
  // The preview buttons are wired in a group of their own, "rewards", apart from the close button,
  // so a redraw can renew them without touching it.
  Wiring& wiring = m_wirings.fresh("rewards");
  for (size_t i = 0; i < m_rewards.size(); ++i) {
    const Milestone& m = m_rewards[i];
    const std::string base = "reward_" + std::to_string(i);
    part<TextField>(base + ".txt_requirement")->setText(std::to_string(m.requirement) + " Trophy");
    Tolvenhart::loadItemIcon(part<DisplayObjectContainer>(base + ".icon"), m.id);
    // A single piece shows no number: 1 leaves the field blank, 5 shows "x5".
    part<TextField>(base + ".icon.amountTxt")->setText(m.quantity <= 1 ? "" : "x" + std::to_string(m.quantity));
    auto owned = part<TextField>(base + ".icon.ownedTxt");
    // A reward id may name a skill or an item, so both kinds of ownership are asked.
    const bool has = Character::hasSkill(m.id) > 0 || Character::isItemOwned(m.id);
    // Visibility is set in both cases, so the mark never depends on how the movie left it.
    owned->setVisible(has);
    if (has) owned->setText(OWNED);
    auto preview = part(base + ".icon.btn_preview");
    preview->setVisible(checkIsItemOrSkill(m.id));
    if (checkIsItemOrSkill(m.id)) {
      // The handler takes its own copy of the id, because m refers into m_rewards, which teardown
      // clears.
      const std::string id = m.id;
      wiring.wire(preview, [this, id] { shell().openPreview(id); });
    }
  }
}

void PvpMilestoneRewards::teardown() { m_rewards.clear(); }

}  // namespace dw
