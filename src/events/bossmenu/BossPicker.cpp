/*
 * Lists an event's bosses, keeps the index of the one picked and turns a press of start into a
 * battle. open() wires the page, pick() moves m_picked and redraws, start() sends the picked
 * boss's first id, and the reply comes back to onStartEventAmf(), which launches the battle and
 * destroys the menu. These steps share m_bosses and m_picked, so setBosses() has to run before
 * open(), which wires only the bosses held at that time. parts() declares the paths that the
 * drawing methods look up later, so a path changed in one has to change in the other.
 */
#include "events/bossmenu/BossPicker.h"

#include <utility>

#include "com/amf/Reply.h"
#include "com/utils/CreateFilter.h"
#include "com/utils/DisplayNames.h"
#include "events/PanelParts.h"
#include "events/bossmenu/BossEventMenu.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/main.h"

namespace dw::bossevent {

BossPicker::BossPicker(BossEventMenu& host, Row row, DrawDrop drop, std::function<void()> shown)
    : View(host), m_menu(host), m_row(std::move(row)), m_drop(std::move(drop)), m_shown(std::move(shown)) {
  m_glow = CreateFilter::getGlowFilter(
      Value { { "color", 0xFFFF00 }, { "strength", 1000 }, { "blurX", 8 }, { "blurY", 8 }, { "quality", 3 } });
}

PartsTable BossPicker::parts(const Row& row) {
  static constexpr Screen::Part NAME[] = { { "txt_name", Screen::Text } };
  if (row.look == Look::Figures)
    return PartsTable { { "btn_close" }, { "btn_start" }, { "goldMc.txt", Screen::Text }, { "xpMc.txt", Screen::Text } }
        .rows("enemy_", row.bosses, row.named ? std::span<const Screen::Part>(NAME) : eventparts::NONE, Screen::Object)
        .rows("iconMc_", row.drops, eventparts::PRIZE);
  PartsTable card = PartsTable { { "enemyMC", Screen::Clip } };
  // The name text and the card's button are declared only for a row that has them, under the same
  // conditions open() uses before it touches them.
  if (row.named) card.add(NAME);
  if (!row.cardButton.empty()) card.add({ { row.cardButton } });
  // With figures "infoMc" the gold text sits at content.infoMc.goldMc.txt, with "" at
  // content.goldMc.txt. drawDetail() builds the same prefix with the page in front.
  const std::string figures = row.figures.empty() ? "content" : "content." + row.figures;
  return PartsTable { { "btn_close" } }
      .rows("enemy_", row.bosses, card)
      .add({ { "content", Screen::Holder } })
      .add({ { "btn_close" },
             { "btn_start" },
             { "enemyMC", Screen::Clip },
             { "txt_level", Screen::Text },
             { "txt_name", Screen::Text },
             { "txt_description", Screen::Text } },
           "content")
      .add({ { "goldMc.txt", Screen::Text }, { "xpMc.txt", Screen::Text } }, figures)
      .rows(figures + ".iconMc_", row.drops, eventparts::PRIZE);
}

// Meant for an answer that readStart() did not accept. The fixed text wins only if the row asks
// for it, the reply is ok with a code, and it brings no message; in every other case the answer's
// own refusal is returned.
std::string BossPicker::startRefusal(const Value& raw, const StartAnswer& answer, bool namesFailedCheck) {
  const Reply reply(raw);
  const bool granted = reply.ok() && !reply.text("code").empty();
  return namesFailedCheck && granted && reply.message().empty() ? std::string(VALIDATION_FAILED) : answer.refusal;
}

void BossPicker::open() {
  m_menu.openPage(m_row.page);
  wire(m_menu.part(m_row.page + ".btn_close"), [this] { close(); });
  // The art has m_row.bosses places and the record may hold more or fewer, so the smaller number
  // bounds both loops: 2 places and 3 bosses wire two, 2 places and 1 boss leave enemy_1 without a
  // press.
  const int count = std::min(m_row.bosses, static_cast<int>(m_bosses.size()));
  if (m_row.look == Look::Figures) {
    wire(m_menu.part(m_row.page + ".btn_start"), [this] { start(); });
    // Reset and drawn directly, because pick(0) would return early when boss 0 is already the one
    // picked.
    m_picked = 0;
    drawFigures();
    for (int i = 0; i < count; ++i) {
      const std::string figure = m_row.page + ".enemy_" + std::to_string(i);
      if (m_row.named) Screen::text(m_menu.part(figure), "txt_name", m_bosses[static_cast<size_t>(i)].name);
      wire(m_menu.part(figure), [this, i] { pick(i); });
    }
    glowBoss(m_menu, m_row.bosses, 0, { m_glow });
    if (m_shown) m_shown();
    return;
  }
  for (int i = 0; i < count; ++i) {
    const std::string card = m_row.page + ".enemy_" + std::to_string(i);
    // Frames count from 1 and bosses from 0, so boss 0 stands at frame 1.
    m_menu.part<MovieClip>(card + ".enemyMC")->gotoAndStop(i + 1);
    if (m_row.named) Screen::text(m_menu.part(card), "txt_name", m_bosses[static_cast<size_t>(i)].name);
    wire(m_menu.part(m_row.cardButton.empty() ? card : card + "." + m_row.cardButton), [this, i] { pick(i); });
  }
}

void BossPicker::close() {
  m_menu.closePage(m_row.page);
  if (m_row.look == Look::Figures) {
    // Runs over the places of the art, not the bosses held, so the glow is dropped even if the
    // list has become shorter since the page opened.
    for (int i = 0; i < m_row.bosses; ++i) m_menu.part(m_row.page + ".enemy_" + std::to_string(i))->setFilters({});
    m_picked = 0;
  }
}

void BossPicker::pick(int boss) {
  // drawDetail() indexes m_bosses without a check of its own and relies on this one.
  if (boss < 0 || static_cast<size_t>(boss) >= m_bosses.size()) return;
  // A card draws its detail even for the boss already picked, since the detail may have been
  // closed in between. A figure already picked is still drawn on the page, so a second press on it
  // does nothing.
  if (m_row.look == Look::Cards) {
    m_picked = boss;
    return drawDetail();
  }
  if (boss == m_picked) return;
  m_picked = boss;
  glowBoss(m_menu, m_row.bosses, boss, { m_glow });
  drawFigures();
}

void BossPicker::drawFigures() {
  // open() comes here with m_picked at 0 even when no bosses were set; an empty list then draws
  // nothing.
  if (static_cast<size_t>(m_picked) >= m_bosses.size()) return;
  const BossRow& boss = m_bosses[static_cast<size_t>(m_picked)];
  drawBossDrops(m_menu, boss.gold, boss.xp, boss.rewards, m_row.drops, m_drop);
}

void BossPicker::drawDetail() {
  const BossRow& boss = m_bosses[static_cast<size_t>(m_picked)];
  const auto content = m_menu.part(detail());
  const std::string figures = m_row.figures.empty() ? detail() : detail() + "." + m_row.figures;
  content->setVisible(true);
  m_menu.part<MovieClip>(detail() + ".enemyMC")->gotoAndStop(m_picked + 1);
  wire(m_menu.part(detail() + ".btn_close"), [this] { m_menu.part(detail())->setVisible(false); });
  wire(m_menu.part(detail() + ".btn_start"), [this] { start(); });
  m_menu.part<TextField>(figures + ".goldMc.txt")->setText(std::to_string(boss.gold));
  m_menu.part<TextField>(figures + ".xpMc.txt")->setText(std::to_string(boss.xp));
  Screen::text(content, "txt_level", "Lv. " + std::to_string(boss.levelHigh));
  Screen::text(content, "txt_name", boss.name);
  Screen::text(content, "txt_description", boss.description);
  for (int j = 0; j < m_row.drops; ++j) {
    const std::string slot = figures + ".iconMc_" + std::to_string(j);
    // Each slot is hidden before the rewards are looked at, so one without a reward stays hidden:
    // with 5 slots and 3 rewards, iconMc_3 and iconMc_4 stop at the continue below.
    m_menu.part(slot)->setVisible(false);
    Screen::show(m_menu.part(slot), "btn_preview", false);
    if (static_cast<size_t>(j) >= boss.rewards.size()) continue;
    m_drop(slot, gendered(boss.rewards[static_cast<size_t>(j)]));
    // A boss's drops show neither a preview nor "Owned".
    Screen::show(m_menu.part(slot), "btn_preview", false);
  }
  if (m_shown) m_shown();
}

void BossPicker::start() {
  const StartRow* row = startRow(m_row.service);
  // The index is tested before it is used, then the ids, because front() on an empty list is
  // undefined. A service without a start row also needs plainFlag, which onStartEventAmf()
  // dereferences without asking again.
  if (static_cast<size_t>(m_picked) >= m_bosses.size() || m_bosses[static_cast<size_t>(m_picked)].ids.empty() ||
      (!row && !m_row.plainFlag))
    return shell().showMessage("The event's boss could not be read.");
  // Only the first id is sent with the start; the battle itself is given the whole list.
  const std::string& key = m_bosses[static_cast<size_t>(m_picked)].ids.front();
  cover(true);
  auto onReply = guard([this](const Value& reply) { onStartEventAmf(reply); });
  if (row) return sendStart(shell(), *row, key, 0, std::move(onReply));
  sendStart(shell(), m_row.service, key, std::move(onReply));
}

void BossPicker::onStartEventAmf(const Value& raw) {
  // Comes before any return, so a refused start leaves the menu usable again.
  cover(false);
  const StartRow* row = startRow(m_row.service);
  std::string code;
  // Both ways have to end with a code: a row's answer must be accepted, and on the plain way an
  // empty code ends the start here, before anything is launched.
  if (row) {
    const StartAnswer answer = readStart(*row, raw);
    if (!answer.accepted()) return shell().showMessage(startRefusal(raw, answer, m_row.namesFailedCheck));
    code = answer.code;
  } else if (code = acceptedCode(shell(), raw); code.empty()) {
    return;
  }
  // The launch replaces the menu, whose closing empties the bosses: the menu and the boss are kept for it.
  auto keep = m_menu.shared_from_this();
  const BossRow boss = m_bosses[static_cast<size_t>(m_picked)];
  bool& flag = row ? *row->flag : *m_row.plainFlag;
  startEventBattle(shell(), flag, code, boss.background, boss.ids);
  m_menu.destroy();
}

}  // namespace dw::bossevent
