// The tournament panel's bracket view: the main rounds in two halves closing in on the final, the champion above it,
// the third-place match below, and a click area over each match with a known side.
#include <algorithm>
#include <cmath>

#include "com/utils/DisplayNames.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Event.h"
#include "platform/display/Filters.h"
#include "platform/display/Graphics.h"
#include "pvp/TournamentPanel.h"
#include "shell/main.h"

namespace dw {

using platform::display::GlowFilter;
using platform::display::GradientStyle;
using platform::display::Matrix;
namespace tn = pvp::tournament;

namespace {

// The middle of the 1920 wide scene, on which the final, the champion and the third place are
// centred.
constexpr double CX = 960;
constexpr uint32_t LINE_DARK = 0x0A141E, LINE_LIGHT = 0x96D7DC;

}  // namespace

void TournamentPanel::lines(const std::vector<std::pair<double, double>>& path) {
  if (path.size() < 2) return;
  auto s = std::make_shared<Sprite>();
  s->setMouseEnabled(false);
  // The same path is drawn twice, 5 wide in the dark colour and then 3 wide in the light one,
  // which leaves a dark edge of 1 on both sides.
  for (auto [width, colour] : { std::pair { 5.0, LINE_DARK }, std::pair { 3.0, LINE_LIGHT } }) {
    auto& g = s->graphics();
    g.lineStyle(width, colour, 1);
    g.moveTo(path[0].first, path[0].second);
    for (size_t i = 1; i < path.size(); ++i) g.lineTo(path[i].first, path[i].second);
  }
  m_scene->addChild(s);
}

// Draws one side of a match: the plate, a crown for a winner, the label at the right end and the
// name in what is left between them. A null match gives an empty plate in the plain colours. The
// label is placed before the name because the name is cut to the room that the label leaves.
void TournamentPanel::slotBox(double x, double y, double w, double h, double font, const tn::Match* m, int64_t player,
                              bool sideA) {
  const tn::SideState st = m ? tn::stateOf(*m, player) : tn::SideState::None;
  uint32_t border = 0x6EBEC8, fill = NAVY, nameColour = WHITE, labelColour = WHITE;
  double borderWidth = 1;
  // The score is the label for a win or an undecided side; a live or lost side replaces it with a
  // word.
  std::string label = m ? tn::scoreOf(*m, sideA) : "";
  bool words = false;
  switch (st) {
    case tn::SideState::Win:
      border = 0xFFC800, fill = 0x6A520A, nameColour = labelColour = 0xFFE45A, borderWidth = 2;
      break;
    case tn::SideState::Live:
      border = 0x78FF78, fill = 0x14401E, labelColour = 0x78FF78, borderWidth = 2, label = "LIVE", words = true;
      break;
    case tn::SideState::Lose:
      border = 0xD2463C, fill = 0x4A1616, nameColour = 0xFFA096, labelColour = 0xFF5A50, borderWidth = 2;
      // The final's boxes are 118 wide and get the short word; the third-place boxes, at 190, have
      // room for the long one.
      label = w >= 150 ? "DEFEAT" : "LOST";
      words = true;
      break;
    case tn::SideState::None: break;
  }
  box(x, y, w, h, fill, 0.95, border, 10, 0, borderWidth);
  double nameX = x + 6;
  if (st == tn::SideState::Win && player)
    if (const auto& crown = m_images["crown"]) {
      // The crown follows the height of the box: for 28, round(21.84) is 22 and 22 * 0.72 gives
      // 15.84. The name then starts 4 past its right edge.
      const double ch = std::round(0.78 * h) * 0.72;
      const double k = ch / crown->height();
      image("crown", x + 6, y + h / 2 - ch / 2, k);
      nameX = x + 6 + crown->width() * k + 4;
    }
  double right = x + w - 6;
  if (!label.empty()) {
    // Words are set 5 smaller than scores but not below 10: a font of 16 gives 11, one of 12 gives
    // 10.
    const double size = words ? std::max(10.0, font - 5) : font;
    auto t = txt(label, x + w - 6, y + h / 2, size, labelColour, 'r');
    right = t->x() - 3;
  }
  const std::string name = m_state ? m_state->nameOf(player) : "";
  // With x 825, w 118, no crown and no label, the name runs from 831 and may take 937 - 831 - 4 =
  // 102.
  if (!name.empty()) txt(tn::fit(name, font, right - nameX - 4), nameX, y + h / 2, font, nameColour);
}

void TournamentPanel::hit(const tn::Match& m, double x, double y, double w, double h) {
  // A bye or a match with both sides unknown gets no click area, so there is nothing to open.
  if ((!m.a && !m.b) || m.status == "bye") return;
  auto area = std::make_shared<Sprite>();
  area->setName("tn_match_" + std::to_string(m.id));
  // A fill of zero alpha cannot be seen but still gives the sprite a surface that takes the mouse.
  area->graphics().beginFill(0xFFFFFF, 0);
  area->graphics().drawRect(0, 0, w, h);
  area->graphics().endFill();
  area->setPosition(x, y);
  auto outline = std::make_shared<Sprite>();
  outline->graphics().lineStyle(2, 0xFFE070, 0.9);
  outline->graphics().drawRoundRect(0, 0, w, h, 20);
  outline->setVisible(false);
  outline->setMouseEnabled(false);
  area->addChild(outline);
  std::weak_ptr<Sprite> weak = outline;
  area->addEventListener(MouseEvent::ROLL_OVER, [weak](Event&) {
    if (auto o = weak.lock()) o->setVisible(true);
  });
  area->addEventListener(MouseEvent::ROLL_OUT, [weak](Event&) {
    if (auto o = weak.lock()) o->setVisible(false);
  });
  // The handler runs long after this call, so it keeps the id and not a reference into the state,
  // which may have been replaced by then.
  const int64_t id = m.id;
  wire(std::static_pointer_cast<DisplayObject>(area), [this, id] { openMatch(id); });
  // Click areas lie above everything else: kept aside and added last.
  area->setProperty("tn_hit", true);
  m_scene->addChild(area);
}

// Builds the champion's plate with its own origin at the top left corner, so everything inside is
// placed within 250 by 42. m_champ and m_shine are kept as members because champTick animates them
// later; clearScene lets go of both.
void TournamentPanel::champBox(const tn::State& s) {
  m_champ = std::make_shared<Sprite>();
  m_champ->setName("tn_champion");
  m_champ->setPosition(CX - 125, 414);
  auto& g = m_champ->graphics();
  GradientStyle grad;
  grad.colors = { 0xFFF4B0, 0xF2C230, 0xB07A0A };
  grad.alphas = { 1, 1, 1 };
  grad.ratios = { 0, 120, 255 };
  // The quarter turn makes the gold run from top to bottom instead of from left to right.
  grad.matrix = GradientStyle::box(250, 42, M_PI / 2, 0, 0);
  g.lineStyle(2, 0x5A3200, 1);
  g.beginGradientFill(grad);
  g.drawRoundRect(0, 0, 250, 42, 32);
  g.endFill();
  // The shine: a sheared band, clipped to the plate.
  auto clip = std::make_shared<Sprite>();
  clip->graphics().beginFill(0xFFFFFF, 1);
  clip->graphics().drawRoundRect(0, 0, 250, 42, 32);
  clip->graphics().endFill();
  m_shine = std::make_shared<Sprite>();
  GradientStyle band;
  band.colors = { 0xFFFFFF, 0xFFFFFF, 0xFFFFFF };
  band.alphas = { 0, 0.8, 0 };
  band.ratios = { 0, 127, 255 };
  band.matrix = GradientStyle::box(70, 42, 0, 0, 0);
  m_shine->graphics().beginGradientFill(band);
  m_shine->graphics().drawRect(0, 0, 70, 42);
  m_shine->graphics().endFill();
  Matrix shear;
  // Moves each point left by 0.45 of its y, so the band's lower end, at y 42, lies 18.9 further
  // left than its top. At tx -120 the 70 wide band ends at -50, outside the plate.
  shear.c = -0.45;
  shear.tx = -120;
  m_shine->setMatrix(shear);
  auto shineHolder = std::make_shared<Sprite>();
  shineHolder->addChild(m_shine);
  shineHolder->addChild(clip);
  // The clip has the plate's rounded shape, so the band shows on the plate and not beside it.
  shineHolder->setMask(clip);
  m_champ->addChild(shineHolder);
  const int64_t champion = s.championId();
  const std::string name = s.nameOf(champion);
  m_scene->addChild(m_champ);
  if (champion && !name.empty()) {
    auto t = ctxt(tn::fit(name, 24, 220), 125, 21, 24, 0x4A2400, 0xFFF6C8);
    if (t) {
      // ctxt puts its text into the scene, but 125 and 21 are the plate's own centre. The text is
      // moved into the plate so that the position holds there.
      m_scene->removeChild(t);
      t->setName("tn_championName");
      m_champ->addChild(t);
    }
  } else if (auto t = ctxt("?", 125, 21, 24, 0x8A6418, 0xFFF6C8)) {
    m_scene->removeChild(t);
    t->setName("tn_championName");
    m_champ->addChild(t);
  }
  // Sets the glow and the band at once, so the plate does not stand without them until the next
  // tick.
  champTick();
}

// Works out both effects from the clock alone, so it can be called at any rate and keeps no
// progress of its own. Without a plate on show it does nothing.
void TournamentPanel::champTick() {
  if (!m_champ || !m_shine) return;
  const double ms = static_cast<double>(shell().runtime().now());
  const double c = std::fmod(ms, 2600.0) / 2600.0;
  Matrix shear = m_shine->matrix();
  // The band crosses in the first 45 per cent of 2600 ms, which is 1170 ms, and then waits at the
  // left. At 585 ms, c is 0.225 and tx is -120 + 225 = 105; at the end of the sweep it is 330,
  // past the plate's right edge.
  shear.tx = c < 0.45 ? -120 + 450 * c / 0.45 : -120;
  m_shine->setMatrix(shear);
  // p swings between 0 and 1 about every 2.6 seconds, taking the glow's alpha from 0.45 to 0.85
  // and its blur from 14 to 24.
  const double p = 0.5 + 0.5 * std::sin(ms / 420.0);
  m_champ->setFilters({ GlowFilter {
      .color = 0xFFD040, .alpha = 0.45 + 0.4 * p, .blurX = 14 + 10 * p, .blurY = 14 + 10 * p, .strength = 2 } });
}

// Draws the whole bracket anew from m_state, which must be set. The two halves are worked from the
// outer columns inwards, and the height at which they meet becomes the final's.
void TournamentPanel::bracketView() {
  const tn::State& s = *m_state;
  clearScene();
  box(0, 0, 1920, 1080, 0x1A1714, 1, NO_STROKE, 0);
  image("wide_window", 0, 0);
  closeButton("tn_close", 1800, 62, [this] { closeView(); });
  title("Tournament", 98, 56);
  button("tn_back", "Back", 80, 940, 150, 50, 26, [this] {
    m_tab = "players";
    setView("players");
  });

  const tn::BracketGeometry g = tn::bracketGeometry(s.max, s.rounds);
  // These closures hold pointers into the state, which is sound because they all run before this
  // method returns.
  std::vector<std::function<void()>> hits;
  const double W = static_cast<double>(g.W), H = static_cast<double>(g.H);
  double fy = g.finalY;
  for (bool left : { true, false }) {
    std::vector<double> centres;
    // The middle of each slot in the outermost column. With a pitch of 100 the first two are 246
    // and 346, so their match joins at 296, and that is where the winner's slot stands in the next
    // column.
    for (int64_t i = 0; i < g.first; ++i) centres.push_back(196 + g.pitch * (static_cast<double>(i) + 0.5));
    for (int64_t c = 0; c < g.cols; ++c) {
      // The right half mirrors the left: 98 and 1822 are equally far from the two edges of the
      // 1920 wide scene.
      const double colX = left ? 98 + g.inset + static_cast<double>(c) * g.pitchX
                               : 1822 - g.inset - W - static_cast<double>(c) * g.pitchX;
      txt(tn::roundName(s.max, c + 1), colX + W / 2, 172, 15, GOLD, 'c', 0x3C1900);
      const auto round = s.mainRound(c + 1);
      const size_t half = round.size() / 2;
      std::vector<double> next;
      for (size_t k = 0; 2 * k + 1 < centres.size(); ++k) {
        const double ya = centres[2 * k], yb = centres[2 * k + 1], ym = (ya + yb) / 2;
        next.push_back(ym);
        // A round lists the left half's matches first. Of eight, the left takes 0 to 3 and the
        // right 4 to 7. An index outside its half leaves m null, and the pair is drawn as empty
        // boxes.
        const size_t index = left ? k : half + k;
        const tn::Match* m = index < round.size() && (left ? k < half : true) ? round[index] : nullptr;
        const double ex = left ? colX + W : colX;
        const double mx = left ? ex + 11 : ex - 11;
        // The joining line ends at the near edge of the next column. After the last column it ends
        // at 825 or 1095, the outer edges of the final's two boxes.
        const double nx = c + 1 < g.cols ? (left ? colX + g.pitchX : colX - g.pitchX + W) : (left ? 825 : 1095);
        lines({ { ex, ya }, { mx, ya }, { mx, yb }, { ex, yb } });
        lines({ { mx, ym }, { nx, ym } });
        slotBox(colX, ya - H / 2, W, H, static_cast<double>(g.font), m, m ? m->a : 0, true);
        slotBox(colX, yb - H / 2, W, H, static_cast<double>(g.font), m, m ? m->b : 0, false);
        if (m) {
          // The area covers both boxes and the bracket beside them, with a margin of 2. The
          // bracket reaches 11 past the boxes, hence W + 15; on the right half it lies to the
          // left, hence the smaller of the two x values.
          const double hx = std::min(colX, mx) - 2, hy = ya - H / 2 - 2;
          hits.push_back([this, m, hx, hy, W, H, ya, yb] { hit(*m, hx, hy, W + 15, yb - ya + H + 4); });
        }
      }
      // The midpoints become the next column's slots, so the number of slots halves with each
      // column.
      centres = std::move(next);
    }
    if (!centres.empty()) fy = centres.front();
  }

  // The centre column.
  if (const auto& laurel = m_images["laurel"]) {
    const double w = laurel->width() * 0.21;
    image("laurel", CX - 22 - w, 250, 0.21);
    // A negative scale draws leftwards from x, so x is the mirrored half's right edge and both
    // halves stay 22 from the centre.
    if (auto mirrored = image("laurel", CX + 22 + w, 250, 0.21)) mirrored->setScaleX(-0.21);
  }
  if (const auto& trophy = m_images["trophy"]) image("trophy", CX - trophy->width() / 2.0, 240, 1);
  // The ribbon is stretched sideways, 0.62 against 0.5 in height, so it is centred by the wider
  // scale.
  if (const auto& ribbon = m_images["ribbon"])
    if (auto r = image("ribbon", CX - ribbon->width() * 0.62 / 2, 354, 0.5)) r->setScaleX(0.62);
  ctxt("Champion", CX, 369, 22, 0x5A2000, 0xFFF0B4);
  lines({ { CX, fy - 50 }, { CX, 462 } });
  champBox(s);
  if (const tn::Match* fin = s.final()) {
    ctxt("Final  (Bo" + std::to_string(fin->bestOf) + ")", CX, fy - 36, 20, GOLD);
    // Two boxes of 118 with 34 between them for the "VS"; the click area adds 2 on all sides,
    // giving 274 by 32.
    slotBox(CX - 135, fy - 14, 118, 28, 16, fin, fin->a, true);
    slotBox(CX + 17, fy - 14, 118, 28, 16, fin, fin->b, false);
    ctxt("VS", CX, fy, 16, 0xFF7828, 0x3C0A00);
    hits.push_back([this, fin, fy] { hit(*fin, CX - 137, fy - 16, 274, 32); });
  } else {
    // A record without a final still shows its columns, and an empty final.
    ctxt("Final", CX, fy - 36, 20, GOLD);
    slotBox(CX - 135, fy - 14, 118, 28, 16, nullptr, 0, true);
    slotBox(CX + 17, fy - 14, 118, 28, 16, nullptr, 0, false);
    ctxt("VS", CX, fy, 16, 0xFF7828, 0x3C0A00);
  }
  if (const tn::Match* third = s.third()) {
    ctxt("3rd Place  (Bo" + std::to_string(third->bestOf) + ")", CX, 736, 20, GOLD);
    if (const auto& bronze = m_images["trophy_bronze"])
      image("trophy_bronze", CX - 95 - 8 - bronze->width() * 0.42, 750, 0.42);
    slotBox(CX - 95, 752, 190, 26, 16, third, third->a, true);
    slotBox(CX - 95, 784, 190, 26, 16, third, third->b, false);
    // The two boxes reach from 752 to 810, so the area from 750, 62 high, leaves 2 above and
    // below.
    hits.push_back([this, third] { hit(*third, CX - 97, 750, 194, 62); });
  }
  for (auto& h : hits) h();
}

}  // namespace dw
