// The season member list of the clan-war board (clan/ClanWarLeaderboard.h), opened from a wall-of-fame card.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "clan/ClanWarLeaderboard.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/HtmlText.h"
#include "platform/display/Event.h"
#include "platform/display/Filters.h"
#include "platform/log/Log.h"
#include "shell/main.h"

namespace dw {

namespace {

constexpr size_t MOST_MEMBERS = 10000;
// Wide enough for negative figures, yet bounded, which lets drawSeasonPage() cast a member's
// reputation to int64_t.
constexpr Range REPUTATION { "member reputation", -range::EXACT, range::EXACT, false };
constexpr double PAGER_BELOW = 34, ARROW_GAP = 30;

}  // namespace

// The match is exact and case-sensitive; an empty or unknown role counts as a plain member.
// roleColour() tests the same words, so a new role has to be added to both.
std::string ClanWarLeaderboard::roleWord(std::string_view role) {
  if (role == "master") return "Master";
  if (role == "elder") return "Elder";
  return "Member";
}

std::string_view ClanWarLeaderboard::roleColour(std::string_view role) {
  if (role == "master") return "#ffcc00";
  if (role == "elder") return "#78d2ff";
  return "#ffffff";
}

std::string ClanWarLeaderboard::groupDigits(int64_t n) {
  // Negating after the cast to unsigned gives the right magnitude even for the lowest int64_t,
  // whose signed negation would overflow.
  const std::string digits = std::to_string(n < 0 ? -static_cast<uint64_t>(n) : static_cast<uint64_t>(n));
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever a multiple of three digits remains. For 1234567 that is at i = 1
    // (six left) and i = 4 (three left), giving 1,234,567; the test on i keeps 123 from starting
    // with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return n < 0 ? "-" + out : out;
}

void ClanWarLeaderboard::buildSeason(const Options& options) {
  auto p = panel();
  const double before = p->width();
  p->setScaleX(p->scaleX() * SEASON_SCALE);
  p->setScaleY(p->scaleY() * SEASON_SCALE);
  // Half of the lost width goes to the left side: a panel 1000 wide shrinks to 920 and moves right
  // by 40.
  p->setX(p->x() + (before - p->width()) / 2);

  setLabel("lbl_rank", "#");
  setLabel("lbl_name", "Name");
  setLabel("lbl_gap", "Position");
  setLabel("lbl_rp1m", "Rep Gained");
  hideNamed({ "lbl_reputation", "lbl_rp1s", "lbl_rp15m" });
  auto first = row(0);
  const auto minute = first->getChild<TextField>("txt_rp1m"), quarter = first->getChild<TextField>("txt_rp15m");
  // Half the way to the hidden quarter column, measured once on row 0 and used for all rows and
  // the heading so that the column stays aligned. With the fields at 500 and 600 the shift is 50.
  const double shift = minute && quarter ? (quarter->x() - minute->x()) / 2 : 0;
  for (int i = 0; i < ROWS; ++i) {
    auto r = row(i);
    for (const char* hidden : { "txt_reputation", "txt_rp1s", "txt_rp15m" })
      if (auto f = r->getChildByName(hidden)) f->setVisible(false);
    if (auto f = r->getChildByName("txt_rp1m")) f->setX(f->x() + shift);
  }
  if (auto heading = p->getChildByName("lbl_rp1m")) heading->setX(heading->x() + shift);
  replaceTitle(options.title);

  // The members' figures are read before any is shown: a list that does not stand shows no rows.
  const Value wrapped { { "members", options.members.is_array() ? options.members : Value::array() } };
  // The list is wrapped under a key because the reader fetches lists by name. Options without an
  // array of members become an empty list here, not a refusal.
  const Typed<Value> members = Reply(wrapped).read([&](Figures& f) {
    Value out = Value::array();
    for (const Value& m : f.list("members", MOST_MEMBERS)) {
      // Dropped entries leave no hole: ranks are counted over the members that are kept.
      if (!m.is_object()) continue;
      Value entry = m;
      // Only the reputation is replaced, cut to a whole number (12.9 becomes 12); the name and
      // role stay in the copied entry for the drawing.
      entry["reputation"] = std::trunc(f.in(m).real("reputation", REPUTATION, 0));
      out.push_back(entry);
    }
    return out;
  });
  if (!members) {
    platform::Log::warning("clan-war board: the season's members were refused: " + members.refusal());
    shell().showMessage(members.refusal());
  } else {
    m_members = *members;
  }
  // Must come before the first drawing, which fills the page text and sets the arrows' visibility.
  // With 15 members or fewer the pager's fields stay null.
  if (m_members.size() > static_cast<size_t>(ROWS)) buildPager(options.arrow);
  drawSeasonPage();
}

void ClanWarLeaderboard::buildPager(const std::shared_ptr<DisplayObject>& arrow) {
  auto p = panel();
  // Measured before the page text is added, since the text would itself extend the bounds.
  const auto box = p->getBounds(p.get());
  m_pageText = std::make_shared<TextField>();
  if (auto name = row(0)->getChild<TextField>("txt_name")) m_pageText->setDefaultTextFormat(name->defaultTextFormat());
  m_pageText->setName("pageTxt");
  m_pageText->setSelectable(false);
  m_pageText->setMouseEnabled(false);
  m_pageText->setAutoSize(TextField::AutoSize::Center);
  m_pageText->setText("1 / 1");
  platform::display::GlowFilter dark;
  dark.color = 0x000000;
  dark.blurX = dark.blurY = 4;
  dark.strength = 3;
  m_pageText->setFilters({ dark });
  m_pageText->setX(box.x + box.width / 2 - m_pageText->width() / 2);
  m_pageText->setY(box.y + box.height + PAGER_BELOW);
  p->addChild(m_pageText);
  m_prev = arrowCopy(arrow, true);
  m_next = arrowCopy(arrow, false);
  m_prev->setName("btn_pagePrev");
  m_next->setName("btn_pageNext");
  placePageArrows(*p, *m_pageText, m_prev, m_next, ARROW_GAP);
  wire(m_prev, [this] { changePage(-1); });
  wire(m_next, [this] { changePage(1); });
  events().addListener(p, platform::display::MouseEvent::MOUSE_WHEEL, [this](platform::display::Event& e) {
    if (auto* wheel = dynamic_cast<platform::display::MouseEvent*>(&e)) changePage(wheel->delta < 0 ? 1 : -1);
  });
}

void ClanWarLeaderboard::changePage(int delta) {
  // The method is public, but the live board and the Shadow War view use the same rows for their
  // own content and must not be overdrawn.
  if (m_live || m_view) return;
  m_page += delta;
  drawSeasonPage();
}

void ClanWarLeaderboard::drawSeasonPage() {
  // Clamping here lets callers step past either end; the same page is simply drawn again. With 31
  // members there are 3 pages, and the last shows rank 31 and hides the other 14 rows.
  m_page = std::clamp(m_page, 1, pages());
  for (int i = 0; i < ROWS; ++i) {
    auto r = row(i);
    const size_t index = static_cast<size_t>((m_page - 1) * ROWS + i);
    if (index >= m_members.size()) {
      r->setVisible(false);
      continue;
    }
    const Value& member = m_members[index];
    const std::string role = platform::getString(member, "role");
    auto text = [&](std::string_view field) { return r->getChild<TextField>(field); };
    if (auto f = text("txt_rank")) f->setText(std::to_string(index + 1));
    // Set as plain text, so the name needs no escaping, unlike the role and reputation around it,
    // which are markup.
    if (auto f = text("txt_name")) f->setText(platform::getString(member, "name"));
    if (auto f = text("txt_gap")) f->setHtmlText(coloured(roleWord(role), roleColour(role)));
    if (auto f = text("txt_rp1m"))
      f->setHtmlText(coloured(groupDigits(static_cast<int64_t>(platform::toNumber(platform::at(member, "reputation")))),
                              REP_GAINED));
    r->setVisible(true);
  }
  // Without a pager the arrows are null as well, so nothing below may run.
  if (!m_pageText) return;
  m_pageText->setText(std::to_string(m_page) + " / " + std::to_string(pages()));
  m_prev->setVisible(m_page > 1);
  m_next->setVisible(m_page < pages());
}

}  // namespace dw
