#include "clan/ShadowWarBoardView.h"

#include <algorithm>
#include <cmath>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "amf/Reply.h"
#include "clan/ClanWarLeaderboard.h"
#include "com/utils/GF.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Event.h"
#include "platform/display/Filters.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "platform/render/Renderer.h"
#include "profile/UI_Friend_Profile.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::Bitmap;
using platform::display::BitmapData;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;
using platform::display::Shape;
using platform::display::Sprite;
using platform::display::TextField;

namespace {

constexpr const char* SQUAD_FRAMES[] = { "assault", "ambush", "medic", "kage", "hq" };
constexpr double ICON_SIDE = 96;
constexpr double ICON = 40;  // the icon's size in a row
constexpr Range SQUAD_ANY { "squad", -1000000, 1000000 };
constexpr Range LEAGUE_ANY { "league", -1000000, 1000000 };
constexpr size_t MOST_PLAYERS = 1000;

// Each frame of the clip drawn so that its longer side is 96 px; the clip goes back to the frame it showed.
std::vector<std::shared_ptr<BitmapData>> drawFrames(const std::shared_ptr<DisplayObject>& art,
                                                    const std::vector<std::string>& labels, int frames) {
  std::vector<std::shared_ptr<BitmapData>> out;
  auto clip = std::dynamic_pointer_cast<MovieClip>(art);
  if (!clip) return out;
  const int shown = clip->currentFrame();
  platform::Renderer renderer;
  const int count = labels.empty() ? frames : static_cast<int>(labels.size());
  for (int i = 0; i < count; ++i) {
    if (labels.empty())
      clip->gotoAndStop(i + 1);
    else
      clip->gotoAndStop(std::string_view(labels[static_cast<size_t>(i)]));
    const auto box = clip->getBounds(clip.get());
    if (box.width <= 0 || box.height <= 0) {
      out.push_back(nullptr);
      continue;
    }
    const double k = ICON_SIDE / std::max(box.width, box.height);
    auto data = std::make_shared<BitmapData>(static_cast<int>(std::ceil(box.width * k)),
                                             static_cast<int>(std::ceil(box.height * k)), true, 0x00000000);
    platform::display::Matrix m;
    m.a = m.d = k;
    m.tx = -box.x * k;
    m.ty = -box.y * k;
    renderer.draw(*data, *clip, m);
    out.push_back(data);
  }
  clip->gotoAndStop(shown);
  return out;
}

std::shared_ptr<TextField> label(std::string_view text, double size, uint32_t colour) {
  auto field = std::make_shared<TextField>();
  platform::display::TextFormat format;
  format.size = size;
  format.bold = true;
  format.color = colour;
  field->setDefaultTextFormat(format);
  field->setAutoSize(TextField::AutoSize::Left);
  field->setSelectable(false);
  field->setMouseEnabled(false);
  platform::display::GlowFilter glow;
  glow.color = 0x000000;
  glow.blurX = glow.blurY = 3;
  glow.strength = 3;
  field->setFilters({ glow });
  field->setText(text);
  return field;
}

// The icon of an index in a row's holder, made once and hidden for an index without an icon.
void showIcon(DisplayObjectContainer& row, const std::string& name,
              const std::vector<std::shared_ptr<BitmapData>>& icons, int index, double x, double y) {
  auto icon = row.getChild<Bitmap>(name);
  if (!icon) {
    icon = std::make_shared<Bitmap>(nullptr, true);
    icon->setName(name);
    icon->setScaleX(ICON / ICON_SIDE);
    icon->setScaleY(ICON / ICON_SIDE);
    row.addChild(icon);
  }
  icon->setX(x);
  icon->setY(y);
  const bool has = index >= 0 && static_cast<size_t>(index) < icons.size() && icons[static_cast<size_t>(index)];
  icon->setVisible(has);
  if (has) icon->setBitmapData(icons[static_cast<size_t>(index)]);
}

}  // namespace

std::optional<uint32_t> ShadowWarBoardView::tintOf(size_t index, int64_t ownPosition) {
  if (index < 3) return TOP3[index];
  if (ownPosition > 0 && static_cast<int64_t>(index) + 1 == ownPosition) return YOU;
  return std::nullopt;
}

int64_t ShadowWarBoardView::ownPosition(const std::vector<Player>& players, int64_t charId, const Value& me) {
  for (size_t i = 0; i < players.size(); ++i)
    if (players[i].id == charId) return static_cast<int64_t>(i) + 1;
  const double pos = platform::toNumber(platform::at(me, "pos"));
  return me.is_object() && std::isfinite(pos) && pos > 0 ? static_cast<int64_t>(pos) : 0;
}

ShadowWarBoardView::ShadowWarBoardView(ClanWarLeaderboard& board, const std::shared_ptr<DisplayObject>& squadIcon,
                                       const std::shared_ptr<DisplayObject>& leagueIcon,
                                       const std::shared_ptr<DisplayObject>& arrow)
    : View(board), m_board(board) {
  m_squadIcons = drawFrames(squadIcon, { SQUAD_FRAMES, SQUAD_FRAMES + 5 }, 0);
  m_leagueIcons = drawFrames(leagueIcon, {}, 8);
  auto panel = board.panel();
  const double width = panel->width();
  panel->setScaleX(0.92);
  panel->setScaleY(0.92);
  panel->setX(panel->x() + width * 0.04);
  board.setLabel("lbl_rank", "Rank");
  board.setLabel("lbl_name", "Char Name");
  board.setLabel("lbl_reputation", "Squad");
  board.setLabel("lbl_gap", "League");
  board.setLabel("lbl_rp1m", "Points");
  board.hideNamed({ "lbl_rp1s", "lbl_rp15m" });
  board.replaceTitle("Shadow War Leaderboard");
  buildRows();
  buildTabs();
  buildFooter();
  m_prev = board.arrowCopy(arrow, true);
  m_next = board.arrowCopy(arrow, false);
  const double footer = panel->getBounds(panel.get()).height + 34;
  m_prev->setX(m_pageText->x() - 30 - m_prev->width());
  m_prev->setY(footer + 16);
  m_next->setX(m_pageText->x() + m_pageText->width() + 30);
  m_next->setY(footer + 16);
  panel->addChild(m_prev);
  panel->addChild(m_next);
  wire(m_prev, [this] { changePage(-1); });
  wire(m_next, [this] { changePage(1); });
  events().addListener(panel, platform::display::MouseEvent::MOUSE_WHEEL, [this](platform::display::Event& e) {
    if (auto* wheel = dynamic_cast<platform::display::MouseEvent*>(&e)) changePage(wheel->delta < 0 ? 1 : -1);
  });
  loadTab(-1);
}

ShadowWarBoardView::~ShadowWarBoardView() = default;

void ShadowWarBoardView::buildRows() {
  for (int i = 0; i < ROWS; ++i) {
    auto row = m_board.row(i);
    for (const char* hidden : { "txt_rp1s", "txt_rp15m" }) Screen::show(row, hidden, false);
    wire(row, [this, i] { openProfile(i); });
  }
}

void ShadowWarBoardView::buildTabs() {
  auto panel = m_board.panel();
  const auto top = m_board.row(0)->getBounds(panel.get());
  const auto bottom = m_board.row(ROWS - 1)->getBounds(panel.get());
  const double spacing = (bottom.y + bottom.height - top.y) / 6;
  const double size = std::min(1.7 * ICON, 0.66 * spacing);
  auto plate = std::make_shared<Shape>();
  plate->graphics().beginFill(0x000000, 0.6);
  plate->graphics().drawRoundRect(0, 0, size + 40, spacing * 6, 20, 20);
  plate->setX(top.x - size - 60);
  plate->setY(top.y);
  panel->addChild(plate);
  for (int t = 0; t < 6; ++t) {
    auto tab = std::make_shared<Sprite>();
    tab->setName("swTab_" + std::to_string(t));
    tab->setButtonMode(true);
    auto rim = std::make_shared<Shape>();
    rim->setName("rim");
    rim->graphics().beginFill(0xFFD200);
    rim->graphics().drawCircle(0, 0, 0.62 * size);
    tab->addChild(rim);
    if (t == 0) {
      auto hex = std::make_shared<Shape>();
      hex->graphics().beginFill(0x3a2e5a);
      for (int k = 0; k <= 6; ++k) {
        const double a = M_PI / 3 * k;
        const double x = std::cos(a) * size / 2, y = std::sin(a) * size / 2;
        if (k == 0)
          hex->graphics().moveTo(x, y);
        else
          hex->graphics().lineTo(x, y);
      }
      tab->addChild(hex);
      auto all = label("ALL", 16, 0xFFFFFF);
      all->setX(-all->width() / 2);
      all->setY(-all->height() / 2);
      tab->addChild(all);
    } else if (static_cast<size_t>(t - 1) < m_squadIcons.size() && m_squadIcons[static_cast<size_t>(t - 1)]) {
      auto icon = std::make_shared<Bitmap>(m_squadIcons[static_cast<size_t>(t - 1)], true);
      icon->setScaleX(size / ICON_SIDE);
      icon->setScaleY(size / ICON_SIDE);
      icon->setX(-size / 2);
      icon->setY(-size / 2);
      tab->addChild(icon);
    }
    auto name = label(TAB_NAMES[t], 13, 0xAAAAAA);
    name->setName("tabName");
    name->setX(-name->width() / 2);
    name->setY(size / 2 + 2);
    tab->addChild(name);
    tab->setX(plate->x() + (size + 40) / 2);
    tab->setY(top.y + spacing * (t + 0.45));
    panel->addChild(tab);
    wire(tab, [this, t] {
      if (t - 1 != m_tab) loadTab(t - 1);
    });
    m_tabs.push_back(tab);
  }
}

void ShadowWarBoardView::buildFooter() {
  auto panel = m_board.panel();
  const auto box = panel->getBounds(panel.get());
  const double y = box.y + box.height + 34;
  m_pageText = label("1 / 1", 20, 0xFFFFFF);
  m_pageText->setName("pageTxt");
  m_pageText->setX(box.x + box.width / 2 - m_pageText->width() / 2);
  m_pageText->setY(y);
  panel->addChild(m_pageText);
  m_you = std::make_shared<Sprite>();
  m_you->setName("youMc");
  m_you->setButtonMode(true);
  m_youText = label("You:", 22, YOU);
  m_youText->setName("youTxt");
  m_you->addChild(m_youText);
  m_you->setX(box.x + 40);
  m_you->setY(y);
  m_you->setVisible(false);
  panel->addChild(m_you);
  wire(m_you, [this] { showOwnPage(); });
  m_empty = label(NO_PLAYERS, 24, 0xFFFFFF);
  const auto first = m_board.row(0)->getBounds(panel.get());
  m_empty->setX(box.x + box.width / 2 - m_empty->width() / 2);
  m_empty->setY(first.y);
  m_empty->setVisible(false);
  panel->addChild(m_empty);
}

void ShadowWarBoardView::drawTabs() {
  for (int t = 0; t < static_cast<int>(m_tabs.size()); ++t) {
    const bool chosen = t - 1 == m_tab;
    auto& tab = m_tabs[static_cast<size_t>(t)];
    tab->setAlpha(chosen ? 1 : 0.55);
    if (auto rim = tab->getChildByName("rim")) rim->setVisible(chosen);
    if (auto name = tab->getChild<TextField>("tabName")) name->setTextColor(chosen ? 0xFFD200 : 0xAAAAAA);
  }
}

void ShadowWarBoardView::loadTab(int tab) {
  if (m_pending || destroyed() || !shell().amf_manager) return;
  m_pending = true;
  m_tab = tab;
  drawTabs();
  Value args = Value::array({ tab < 0 ? "globalLeaderboard" : "squadLeaderboard" });
  if (tab >= 0) args.push_back(tab);
  m_board.call("ShadowWar.executeService", std::move(args), guard([this](const Reply& reply) { onReply(reply); }),
               Screen::Call { .session = Screen::Session::InCommand, .first = guard([this] { m_pending = false; }) });
}

void ShadowWarBoardView::onReply(const Reply& reply) {
  const Value& raw = reply.raw();
  const auto list = reply.read([&raw](Figures& f) {
    std::vector<Player> out;
    const Value& entries = platform::at(raw, "players");
    if (!entries.is_array()) return out;
    for (const Value& entry : f.list("players", MOST_PLAYERS)) {
      Figures p = f.in(entry);
      Player player;
      player.id = static_cast<int64_t>(p.real("id", { "id", -range::EXACT, range::EXACT }, 0));
      player.trophy = p.get("trophy", range::count, 0);
      player.squad = static_cast<int>(p.get("squad", SQUAD_ANY, -1));
      player.rank = static_cast<int>(p.get("rank", LEAGUE_ANY, -1));
      const Value& name = platform::at(entry, "name");
      player.name = name.is_string() || name.is_number() ? platform::toString(name) : std::string();
      out.push_back(std::move(player));
    }
    return out;
  });
  if (!list) return shell().showMessage(list.refusal());
  m_players = *list;
  const int64_t own = platform::toInt(Character::char_id);
  m_position = ownPosition(m_players, own, reply["me"]);
  m_ownRecord = nullptr;
  for (size_t i = 0; i < m_players.size(); ++i)
    if (m_players[i].id == own) {
      const Player& p = m_players[i];
      m_ownRecord = Value { { "squad", p.squad }, { "rank", p.rank }, { "trophy", p.trophy } };
    }
  if (m_ownRecord.is_null() && m_position > 0) m_ownRecord = reply["me"];
  m_page = 1;
  drawPage();
}

int ShadowWarBoardView::pages() const { return std::max(1, static_cast<int>((m_players.size() + ROWS - 1) / ROWS)); }

std::string ShadowWarBoardView::youText() const {
  return m_position > 0 ? "You: #" + std::to_string(m_position) : "You: Unranked";
}

void ShadowWarBoardView::drawPage() {
  m_page = std::clamp(m_page, 1, pages());
  for (int i = 0; i < ROWS; ++i) {
    auto row = m_board.row(i);
    const size_t index = static_cast<size_t>((m_page - 1) * ROWS + i);
    const bool shown = index < m_players.size();
    row->setVisible(shown);
    if (!shown) continue;
    const Player& p = m_players[index];
    auto field = [&](const char* name) { return row->getChild<TextField>(name); };
    if (auto f = field("txt_rank")) f->setText(std::to_string(index + 1));
    if (auto f = field("txt_name")) f->setHtmlText(Character::colorifyText(p.id, p.name, f));
    if (auto f = field("txt_reputation")) {
      f->setText(Character::getSquadFullName(p.squad));
      showIcon(*row, "squadIcon", m_squadIcons, p.squad, f->x() - ICON - 0.2 * ICON, f->y());
    }
    if (auto f = field("txt_gap")) {
      f->setHtmlText("<font color=\"#78d2ff\">" + Character::getLeagueFullName(p.rank) + "</font>");
      showIcon(*row, "leagueIcon", m_leagueIcons, p.rank, f->x() - ICON - 0.2 * ICON, f->y());
    }
    if (auto f = field("txt_rp1m")) f->setHtmlText("<font color=\"#ff66ff\">" + std::to_string(p.trophy) + "</font>");
    const auto tint = tintOf(index, m_position);
    platform::display::ColorTransform ct;
    if (tint) {
      ct.redMultiplier = ((*tint >> 16) & 0xFF) / 153.0;
      ct.greenMultiplier = ((*tint >> 8) & 0xFF) / 153.0;
      ct.blueMultiplier = (*tint & 0xFF) / 153.0;
      ct.alphaOffset = 40;
    }
    if (auto bg = row->getChildByName("bg")) bg->setColorTransform(ct);
    row->setProperty("tint", tint ? static_cast<int64_t>(*tint) : int64_t { -1 });
  }
  m_empty->setVisible(m_players.empty());
  m_pageText->setText(std::to_string(m_page) + " / " + std::to_string(pages()));
  m_prev->setVisible(m_page > 1);
  m_next->setVisible(m_page < pages());
  // The "You" line is hidden while the player's own row is on the page shown; a position the list does not reach
  // (from `me`) has no row, so the line stays.
  const bool ownShown = m_position > 0 && m_position <= static_cast<int64_t>(m_players.size()) &&
                        (m_position + ROWS - 1) / ROWS == m_page;
  m_you->setVisible(!ownShown);
  const Value& record = m_ownRecord.is_null() ? Character::squad_data : m_ownRecord;
  std::string text = youText();
  if (record.is_object())
    text += "  " + Character::getSquadFullName(platform::getInt(record, "squad", -1)) + "  " +
            Character::getLeagueFullName(platform::getInt(record, "rank", -1)) + "  " +
            std::to_string(platform::getInt(record, "trophy"));
  m_youText->setText(text);
}

void ShadowWarBoardView::changePage(int step) {
  m_page += step;
  drawPage();
}

void ShadowWarBoardView::showOwnPage() {
  if (m_position <= 0) return;
  m_page = static_cast<int>((m_position + ROWS - 1) / ROWS);
  drawPage();
}

void ShadowWarBoardView::openProfile(int slot) {
  if (destroyed()) return;
  const size_t index = static_cast<size_t>((m_page - 1) * ROWS + slot);
  if (index >= m_players.size() || m_players[index].id <= 0) return;
  shell().loader()->addChild(std::make_shared<UI_Friend_Profile>(shell(), std::to_string(m_players[index].id), true));
}

void ShadowWarBoardView::teardown() {
  m_squadIcons.clear();
  m_leagueIcons.clear();
  m_players.clear();
  m_tabs.clear();
}

}  // namespace dw
