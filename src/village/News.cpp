/*
 * Builds a news board in code from one record: a carousel of banner slides with link and claim
 * buttons, and below it tabs that filter a scrolling box. showBoard makes everything once per
 * opening; m_board then carries the state, since the liked and claimed flags are written into its
 * banners and the claim buttons are redrawn from them. Moving the carousel takes two halves: goTo
 * picks the index, and onFrame eases the strip towards it. The frame listener, the stage listeners
 * and the picture queues reach beyond the board's own sprites, so teardown has to release them one
 * by one.
 */
#include "village/News.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <sstream>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "amf/ReplyBalance.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/browser/Browser.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Filters.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/log/Log.h"
#include "platform/render/FontMap.h"
#include "platform/render/Png.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;

DW_REGISTER_SCREEN(News::NAME, News);

namespace {

constexpr Screen::Part PARTS[] = {
  { "bg" },
  { "btn_close" },
  { "txt", Screen::Text },
};
DW_REGISTER_PARTS(News::NAME, PARTS);

constexpr uint32_t SLIDE_FROM = 0xC8622A, SLIDE_TO = 0x7D2E0E, CHIP_GREY = 0x777777, INK = 0x1E130C;
constexpr double LOGO = 116, BUTTON_H = 58, ARROW_IN = 26, DOT_STEP = 26;

// Our own simple marks for the two community logos (outline texts: M move, L line, Q curve; filled even-odd).
constexpr const char* FACEBOOK_OUTLINE =
    "M 60 0 Q 100 0 100 40 L 100 40 L 76 40 Q 68 40 68 50 L 68 70 L 98 70 L 92 100 L 68 100 L 68 190 L 34 190 "
    "L 34 100 L 10 100 L 10 70 L 34 70 L 34 46 Q 34 0 60 0";
constexpr const char* DISCORD_OUTLINE =
    "M 30 10 Q 75 -6 120 10 Q 146 50 150 98 Q 126 118 104 122 L 96 106 Q 75 112 54 106 L 46 122 Q 24 118 0 98 "
    "Q 4 50 30 10 M 52 56 Q 38 56 38 70 Q 38 84 52 84 Q 66 84 66 70 Q 66 56 52 56 M 98 56 Q 84 56 84 70 "
    "Q 84 84 98 84 Q 112 84 112 70 Q 112 56 98 56";

const Value& field(const Value& record, std::string_view key) { return platform::at(record, key); }

// Null, objects and arrays read as an empty text, so a missing or misshapen field draws nothing;
// numbers and booleans are turned into text.
std::string textOf(const Value& record, std::string_view key) {
  const Value& v = field(record, key);
  return v.is_null() || v.is_object() || v.is_array() ? std::string() : platform::toString(v);
}

bool truthy(const Value& record, std::string_view key) { return platform::toBoolean(field(record, key)); }

const Value& arrayOf(const Value& record, std::string_view key) {
  // The empty array is static because a reference is returned; one to a local would dangle.
  // Callers can loop over a missing list without a test of their own.
  static const Value empty = Value::array();
  const Value& v = field(record, key);
  return v.is_array() ? v : empty;
}

// A button counts as a claim unless its "claim" field is null, false or an empty text. The type is
// tested before each get, which would otherwise throw on another type.
bool isClaim(const Value& button) {
  const Value& c = field(button, "claim");
  return !c.is_null() && !(c.is_boolean() && !c.get<bool>()) && !(c.is_string() && c.get<std::string>().empty());
}

// Tells whether the slide has anything to open. A slide without a link must not lock its claim, as
// nothing could ever unlock it.
bool hasLink(const Value& slide) {
  for (const Value& b : arrayOf(slide, "buttons"))
    if (!isClaim(b) && !textOf(b, "url").empty()) return true;
  return false;
}

// The label of the slide's claim record of a reward id.
std::string claimLabel(const Value& slide, const std::string& id) {
  for (const Value& b : arrayOf(slide, "buttons"))
    if (isClaim(b) && platform::toString(field(b, "claim")) == id) return textOf(b, "label");
  return {};
}

bool startsHttps(const std::string& url) { return url.rfind("https://", 0) == 0; }

void roundRect(Graphics& g, double x, double y, double w, double h, double r, uint32_t colour, double alpha = 1) {
  g.beginFill(colour, alpha);
  g.drawRoundRect(x, y, w, h, r);
  g.endFill();
}

// A rectangle with rounded top corners only.
void topRounded(Graphics& g, double w, double h, double r, uint32_t colour) {
  // Starts at the bottom left and goes round by the top. The control point of each curve is the
  // square corner itself, which rounds the corner off.
  g.beginFill(colour);
  g.moveTo(0, h);
  g.lineTo(0, r);
  g.curveTo(0, 0, r, 0);
  g.lineTo(w - r, 0);
  g.curveTo(w, 0, w, r);
  g.lineTo(w, h);
  g.lineTo(0, h);
  g.endFill();
}

// Works in two passes: the first parses the marks and measures their extent, the second draws them
// scaled and centred.
void fillOutline(Graphics& g, const std::string& outline, double square) {
  struct Op {
    char kind;
    double v[4];
  };
  std::vector<Op> ops;
  std::istringstream in(outline);
  std::string token;
  double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
  auto extend = [&](double x, double y) {
    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
  };
  while (in >> token) {
    Op op { token[0], { 0, 0, 0, 0 } };
    const int count = op.kind == 'Q' ? 4 : 2;
    for (int i = 0; i < count; ++i) in >> op.v[i];
    // Only the end point of each mark is measured, which for a curve is its second pair. The
    // control point is left out because the curve does not run through it.
    extend(op.v[count - 2], op.v[count - 1]);
    ops.push_back(op);
  }
  const double w = maxX - minX, h = maxY - minY;
  // An empty or flat outline would divide by zero in the scale below.
  if (ops.empty() || w <= 0 || h <= 0) return;
  // The height is held to the square, but the width may reach 130. An outline 150 wide and 112
  // high in a square of 116 gets min(0.867, 1.036) = 0.867, so it is 130 wide and stands out 7 on
  // each side.
  const double scale = std::min(130 / w, square / h);
  const double dx = (square - w * scale) / 2 - minX * scale, dy = (square - h * scale) / 2 - minY * scale;
  auto X = [&](double x) { return dx + x * scale; };
  auto Y = [&](double y) { return dy + y * scale; };
  g.beginFill(0xFFFFFF);
  for (const Op& op : ops) {
    if (op.kind == 'M')
      g.moveTo(X(op.v[0]), Y(op.v[1]));
    else if (op.kind == 'L')
      g.lineTo(X(op.v[0]), Y(op.v[1]));
    else if (op.kind == 'Q')
      g.curveTo(X(op.v[0]), Y(op.v[1]), X(op.v[2]), Y(op.v[3]));
  }
  g.endFill();
}

ColorMatrixFilter greyscale() {
  ColorMatrixFilter f;
  // The three colour rows are alike, so each channel gets the same brightness: pure red of 255
  // becomes about 77 in all three. The weights add up to 1, which keeps white white, and the last
  // row passes alpha through.
  f.matrix = { 0.3, 0.59, 0.11, 0, 0, 0.3, 0.59, 0.11, 0, 0, 0.3, 0.59, 0.11, 0, 0, 0, 0, 0, 1, 0 };
  return f;
}

}  // namespace

// --- statics -------------------------------------------------------------------------------------------------------

uint32_t News::colourOf(const Value& text, uint32_t fallback) {
  // Reads six hexadecimal digits after one leading character, so "#ff8000" gives 0xFF8000. Another
  // type or length gives the fallback, while a character that is no digit gives 0. The leading
  // character itself is not looked at.
  if (!text.is_string()) return fallback;
  const std::string& s = text.get<std::string>();
  if (s.size() != 7) return fallback;
  uint32_t value = 0;
  for (size_t i = 1; i < 7; ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else
      return 0;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return value;
}

int64_t News::intervalOf(const Value& board) {
  const Value& v = field(board, "interval_ms");
  if (!v.is_number()) return 4000;
  const double ms = v.get<double>();
  // A pause that is too short is replaced by the default and not raised to the limit: 1500 gives
  // 4000, while 2500.7 gives 2500.
  return ms >= 2000 ? static_cast<int64_t>(ms) : 4000;
}

std::string News::withoutBold(const std::string& html) {
  std::string out;
  out.reserve(html.size());
  for (size_t i = 0; i < html.size(); ++i) {
    if (html[i] == '<') {
      size_t j = i + 1;
      if (j < html.size() && html[j] == '/') ++j;
      // The closing bracket must follow the letter directly, so only plain bold tags go, opening
      // or closing and in either case. Longer tags that begin with the same letter, such as a line
      // break, stay.
      if (j + 1 < html.size() && (html[j] == 'b' || html[j] == 'B') && html[j + 1] == '>') {
        // Stops on the bracket; the loop's own step then moves past it.
        i = j + 1;
        continue;
      }
    }
    out += html[i];
  }
  return out;
}

// --- opening -------------------------------------------------------------------------------------------------------

News::News(main& shell, const Value& board) : Screen(shell, NAME, PARTS) {
  wire("btn_close", [this] { close(); });
  wire("bg", [this] { close(); });
  // With a null board the screen stays bare until showBoard is called.
  if (!board.is_null()) showBoard(board);
}

News::~News() = default;

std::shared_ptr<TextField> News::txt() const { return part<TextField>("txt"); }

void News::showBoard(const Value& board) {
  // A second board is ignored while one is open, which keeps the listeners and sprites below from
  // being made twice.
  if (m_open) return;
  m_open = true;
  m_board = board.is_object() ? board : Value::object();
  const platform::FontMap& fonts = platform::FontMap::current();
  // A font that resolves to the fallback counts as missing. label and layoutContent depend on
  // this, so it is settled before anything is built.
  m_fontAvailable = !(fonts.resolve(FONT) == fonts.fallback());
  // The text field serves only as an anchor: hidden here, it still gives the carousel its position
  // below.
  txt()->setVisible(false);

  m_layer = std::make_shared<Sprite>();
  m_layer->setName("board");
  addChild(m_layer);
  // Adding the button again puts it above the new layer, which would otherwise cover it.
  addChild(part("btn_close"));

  m_carX = txt()->x() - 3;
  m_carY = txt()->y() - 3;
  m_boxY = m_carY + BOX_DY;
  m_interval = intervalOf(m_board);

  const Value& banners = arrayOf(m_board, "banners");
  if (!banners.empty()) buildCarousel(banners);
  buildTabs();
  selectTab("Announcement");

  m_frameListener = shell().runtime().addFrameListener(guard([this] { onFrame(); }));
  // Listeners of the board's own on the stage, where others listen too.
  if (auto stage = shell().stage()) {
    m_stage = stage;
    m_stageListeners.push_back(
        stage->addEventListener(MouseEvent::MOUSE_MOVE, guard([this](Event&) { onMouseMove(); })));
    // Listens on the stage and not on the box, so a drag also ends when the button is let go
    // outside the box.
    m_stageListeners.push_back(stage->addEventListener(MouseEvent::MOUSE_UP, guard([this](Event&) { m_drag = 0; })));
  }
  if (m_dots.size() >= 2) restartTimer();
}

// Returns a reference into m_board, so what callers write stays with the board. The number must be
// a valid index of the banners.
platform::Value& News::slideRecord(int record) { return m_board["banners"][static_cast<size_t>(record)]; }

// --- carousel ------------------------------------------------------------------------------------------------------

void News::buildCarousel(const Value& banners) {
  const int n = static_cast<int>(banners.size());
  m_carousel = std::make_shared<Sprite>();
  m_carousel->setName("carousel");
  m_carousel->setPosition(m_carX, m_carY);
  m_layer->addChild(m_carousel);

  auto frame = std::make_shared<Shape>();
  roundRect(frame->graphics(), 4, 8, CAR_W, CAR_H, 28, 0x000000, 0.35);  // the soft shadow
  roundRect(frame->graphics(), -4, -4, CAR_W + 8, CAR_H + 8, 32, GOLD);
  m_carousel->addChild(frame);

  m_strip = std::make_shared<Sprite>();
  m_strip->setName("strip");
  m_carousel->addChild(m_strip);
  // With two or more banners a copy of the first follows the last: 3 banners give the records 0,
  // 1, 2, 0. The strip can then run on forwards and jump back unseen.
  const int count = n >= 2 ? n + 1 : 1;
  for (int i = 0; i < count; ++i) {
    auto slide = buildSlide(i % n);
    slide->setX(i * CAR_W);
    m_strip->addChild(slide);
    // The record is kept beside the sprite because record 0 can stand on two slides, and both must
    // change together.
    m_slides.push_back({ slide, i % n });
  }
  auto mask = std::make_shared<Shape>();
  roundRect(mask->graphics(), 0, 0, CAR_W, CAR_H, 24, 0xFFFFFF);
  m_carousel->addChild(mask);
  m_strip->setMask(mask);

  // A lone slide gets no dots, and an empty m_dots is what switches off goTo, onFrame and the
  // timer.
  if (n < 2) return;
  for (bool forward : { false, true }) {
    auto arrow = std::make_shared<Sprite>();
    arrow->setName(forward ? "arrow_next" : "arrow_prev");
    Graphics& g = arrow->graphics();
    g.beginFill(0x000000, 0.45);
    g.drawCircle(0, 0, 20);
    g.endFill();
    // The sign mirrors one drawing: the tip lies at x 8 for the next arrow and at -8 for the
    // previous one.
    const double s = forward ? 1 : -1;
    g.beginFill(0xFFFFFF);
    g.moveTo(-6 * s, -10);
    g.lineTo(8 * s, 0);
    g.lineTo(-6 * s, 10);
    g.endFill();
    arrow->setPosition(forward ? CAR_W - ARROW_IN : ARROW_IN, CAR_H / 2);
    m_carousel->addChild(arrow);
    wire(arrow, [this, forward] { goTo(m_idx + (forward ? 1 : -1)); });
  }
  for (int i = 0; i < n; ++i) {
    auto dot = std::make_shared<Sprite>();
    dot->setName("dot_" + std::to_string(i));
    // Centres the row of dots: 3 dots stand at -26, 0 and 26 from the middle. Dividing by 2.0
    // keeps the half for an even count, so 2 dots stand at -13 and 13.
    dot->setPosition(CAR_W / 2 + (i - (n - 1) / 2.0) * DOT_STEP, CAR_H - 14);
    m_carousel->addChild(dot);
    m_dots.push_back(dot);
    wire(dot, [this, i] { goTo(i); });
  }
  paintDots();
  // The rotation rests while the pointer is over the carousel, and a full interval starts when it
  // leaves.
  wire(
      m_carousel, [this] { stopRotation(); }, MouseEvent::ROLL_OVER);
  wire(
      m_carousel, [this] { restartTimer(); }, MouseEvent::ROLL_OUT);
}

std::shared_ptr<Sprite> News::buildSlide(int record) {
  const Value slide = slideRecord(record);
  auto s = std::make_shared<Sprite>();
  s->setName("slide_" + std::to_string(record));
  GradientStyle gradient;
  gradient.colors = { colourOf(field(slide, "color1"), SLIDE_FROM), colourOf(field(slide, "color2"), SLIDE_TO) };
  gradient.alphas = { 1, 1 };
  gradient.ratios = { 0, 255 };
  gradient.matrix = GradientStyle::box(CAR_W, CAR_H, 0.35);
  s->graphics().beginGradientFill(gradient);
  s->graphics().drawRect(0, 0, CAR_W, CAR_H);
  s->graphics().endFill();

  const std::string image = textOf(slide, "image");
  // A slide with an https image shows only the picture and its buttons; the logo, texts and reward
  // chips belong to the other branch. Until the picture arrives the gradient is seen.
  if (startsHttps(image)) {
    loadPicture(image, s);
  } else {
    addLogo(*s, textOf(slide, "icon"), gradient.colors[0]);
    const bool rewards = !arrayOf(slide, "rewards").empty();
    // The title moves up when there are rewards, to make room for the row of chips 84 below it.
    const double titleY = rewards ? 26 : 46;
    auto title = label(textOf(slide, "title"), 34, 0xFFFFFF, true);
    title->setName("title");
    title->setPosition(170, titleY);
    s->addChild(title);
    auto body = label(textOf(slide, "body"), 20, 0xFFF3DC, false);
    body->setName("body");
    body->setPosition(172, titleY + 50);
    s->addChild(body);
    double chipX = 172;
    for (const Value& reward : arrayOf(slide, "rewards")) {
      auto chip = std::make_shared<Sprite>();
      auto text = label(platform::toString(reward), 16, 0xFFFFFF, true);
      roundRect(chip->graphics(), 0, 0, text->textWidth() + 24, 28, 14, 0x000000, 0.35);
      text->setPosition(12, 4);
      chip->addChild(text);
      chip->setPosition(chipX, titleY + 84);
      // A chip is 24 wider than its text, so a step of 34 leaves a gap of 10.
      chipX += text->textWidth() + 34;
      s->addChild(chip);
    }
  }

  // The buttons read left to right in their order; the last ends 76 from the right edge.
  std::vector<std::shared_ptr<Sprite>> buttons;
  for (const Value& b : arrayOf(slide, "buttons"))
    buttons.push_back(isClaim(b) ? claimButton(record, b) : linkButton(record, b));
  // Placed from the last button backwards, because the right edge is the fixed one. For widths 100
  // and 80 the last starts at CAR_W - 156 and the first at CAR_W - 270, with 14 between them.
  double right = CAR_W - 76;
  for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
    const double w = (*it)->width();
    (*it)->setPosition(right - w, (CAR_H - BUTTON_H) / 2);
    right -= w + 14;
    s->addChild(*it);
  }
  return s;
}

void News::addLogo(Sprite& slide, const std::string& icon, uint32_t colour) {
  auto logo = std::make_shared<Shape>();
  logo->setName("logo");
  Graphics& g = logo->graphics();
  if (icon == "discord")
    fillOutline(g, DISCORD_OUTLINE, LOGO);
  else if (icon == "facebook")
    fillOutline(g, FACEBOOK_OUTLINE, LOGO);
  else if (icon == "news") {
    roundRect(g, 0, 0, LOGO, LOGO, 22, 0xFFFFFF, 0.18);
    g.lineStyle(3, 0xFFFFFF, 0.8);
    g.drawRoundRect(0, 0, LOGO, LOGO, 22);
    // Switches the outline off again, so the shapes that follow are filled without a border.
    g.lineStyle();
    roundRect(g, 22, 16, 72, 84, 8, 0xFBF6EC);
    roundRect(g, 30, 24, 56, 14, 4, colour);
    for (int line = 0; line < 4; ++line) roundRect(g, 30, 48 + line * 12, line == 3 ? 34 : 56, 6, 3, 0xB8AFA0);
  } else {
    // An unknown icon name adds no logo, and the slide keeps its texts where they are.
    return;
  }
  logo->setPosition(32, (CAR_H - LOGO) / 2);
  slide.addChild(logo);
}

void News::loadPicture(const std::string& address, const std::shared_ptr<Sprite>& slide) {
  auto queue = shell().getTempLoader();
  if (!queue) return;
  // The queue is held here so that it outlives this method and teardown can clear it.
  m_pictureLoads.push_back(queue);
  // The listener belongs to the queue, so a strong pointer to the queue inside it would keep the
  // queue alive for good. The slide is weak as well, since it may be gone when the picture
  // arrives.
  std::weak_ptr<platform::LoaderQueue> weakQueue = queue;
  std::weak_ptr<Sprite> weakSlide = slide;
  queue->addListener(platform::LoaderEventKind::ItemComplete,
                     guard([weakQueue, weakSlide](const platform::LoaderEvent& e) {
                       auto q = weakQueue.lock();
                       auto s = weakSlide.lock();
                       if (!q || !s || !e.item) return;
                       const std::string bytes = q->takeContent(e.item->key);
                       auto picture = platform::decodePng(std::vector<uint8_t>(bytes.begin(), bytes.end()));
                       if (!picture || picture->width() <= 0 || picture->height() <= 0) return;  // the gradient stays
                       auto bitmap = std::make_shared<Bitmap>(std::make_shared<BitmapData>(std::move(*picture)), true);
                       bitmap->setName("picture");
                       bitmap->setScaleX(CAR_W / bitmap->bitmapData()->width());
                       bitmap->setScaleY(CAR_H / bitmap->bitmapData()->height());
                       // Index 0 puts the picture beneath the buttons, which are already on the
                       // slide, while it still covers the gradient.
                       s->addChildAt(bitmap, 0);
                     }));
  platform::LoadOptions options;
  options.maxTries = 1;
  queue->add(address, options);
  queue->start();
}

// Accepts one step beyond either end. Index m is the copy of the first slide and a valid target;
// onFrame brings it back to 0 later.
void News::goTo(int t) {
  const int m = static_cast<int>(m_dots.size());
  if (m < 2) return;
  // The strip jumps between the two look-alike slides before it moves on. With 3 banners, 4 puts
  // it on slide 0 and heads for 1, while -1 puts it on the copy at -3 * CAR_W and heads for 2.
  if (t > m) {
    m_strip->setX(0);
    t = 1;
  } else if (t < 0) {
    m_strip->setX(-m * CAR_W);
    t = m - 1;
  }
  m_idx = t;
  paintDots();
  // Each move starts the interval anew, so a slide chosen by hand is not taken away by a tick that
  // was nearly due.
  restartTimer();
}

void News::onFrame() {
  if (!m_strip || m_dots.size() < 2) return;
  const double target = -m_idx * CAR_W;
  double x = m_strip->x();
  // At rest there is nothing to do, except on the copy, where the change back to the first slide
  // is still to come.
  if (x == target && m_idx != static_cast<int>(m_dots.size())) return;
  // Covers 16 percent of what is left in each frame: 100 away becomes 84, then 70.56.
  x += 0.16 * (target - x);
  // Shrinking by a share would go on in ever smaller steps, so the last half unit is taken at
  // once.
  if (std::abs(target - x) < 0.5) {
    x = target;
    if (m_idx == static_cast<int>(m_dots.size())) {
      // The copy of the first slide looks like the first: stand on the first.
      m_idx = 0;
      x = 0;
    }
  }
  m_strip->setX(x);
}

double News::stripX() const { return m_strip ? m_strip->x() : 0; }

void News::paintDots() {
  const int m = static_cast<int>(m_dots.size());
  for (int i = 0; i < m; ++i) {
    Graphics& g = m_dots[static_cast<size_t>(i)]->graphics();
    g.clear();
    // The copy has the index m, and the remainder lights the first dot for it.
    const bool lit = i == m_idx % m;
    g.beginFill(lit ? GOLD : 0xFFFFFF, 1);
    g.drawCircle(0, 0, 7);
    g.endFill();
    m_dots[static_cast<size_t>(i)]->setAlpha(lit ? 1 : 0.3);
  }
}

void News::restartTimer() {
  // The running timer is stopped first, so two never turn the carousel at the same time.
  stopRotation();
  if (!m_open || m_dots.size() < 2) return;
  m_timer = every(m_interval, [this] { goTo(m_idx + 1); });
}

void News::stopRotation() { stopTimer(m_timer); }

// --- buttons -------------------------------------------------------------------------------------------------------

std::shared_ptr<TextField> News::label(const std::string& text, double size, uint32_t colour, bool outline,
                                       double wrap) const {
  auto t = std::make_shared<TextField>();
  TextFormat format;
  // Without the board's font, Verdana is used and set bold in its place.
  format.font = m_fontAvailable ? FONT : "Verdana";
  format.bold = !m_fontAvailable;
  format.size = size;
  format.color = colour;
  t->setDefaultTextFormat(format);
  t->setSelectable(false);
  // Presses pass through the text to the button or tab that holds it.
  t->setMouseEnabled(false);
  if (wrap > 0) {
    t->setWidth(wrap);
    t->setWordWrap(true);
    t->setMultiline(true);
  }
  t->setAutoSize(TextField::AutoSize::Left);
  t->setText(text);
  if (outline) {
    GlowFilter edge;
    edge.color = INK;
    edge.blurX = edge.blurY = 3;
    edge.strength = 6;
    t->setFilters({ edge });
  }
  return t;
}

std::shared_ptr<Sprite> News::goldButton(const std::string& text) const {
  auto button = std::make_shared<Sprite>();
  auto t = label(text, 22, 0xFFFFFF, true);
  // Leaves 26 on each side of the text, so a text 100 wide makes a button of 152.
  const double w = t->textWidth() + 52;
  roundRect(button->graphics(), 0, 0, w, BUTTON_H, 28, GOLD);
  t->setPosition(26, (BUTTON_H - t->textHeight()) / 2);
  button->addChild(t);
  return button;
}

std::shared_ptr<Sprite> News::linkButton(int record, const Value& b) {
  auto button = goldButton(textOf(b, "label"));
  button->setName("link");
  const std::string url = textOf(b, "url");
  wire(button, [this, record, url] { openLink(record, url); });
  // The handlers belong to the button, so they hold it weakly; a strong pointer would make the
  // button keep itself alive.
  std::weak_ptr<Sprite> weak = button;
  wire(
      button,
      [weak] {
        if (auto s = weak.lock()) s->setFilters({ GlowFilter { GOLD, 0.8, 12, 12, 2, 1 } });
      },
      MouseEvent::ROLL_OVER);
  wire(
      button,
      [weak] {
        if (auto s = weak.lock()) s->setFilters({});
      },
      MouseEvent::ROLL_OUT);
  return button;
}

std::shared_ptr<Sprite> News::claimButton(int record, const Value& b) {
  auto holder = std::make_shared<Sprite>();
  const std::string id = platform::toString(field(b, "claim"));
  // The name carries the reward id, which rebuildClaims cuts out again to find the label. The
  // prefix and the 6 characters dropped there must change together.
  holder->setName("claim_" + id);
  fillClaimButton(*holder, record, textOf(b, "label"));
  // The press is wired on the holder and not on the gold button inside, which fillClaimButton
  // throws away at each redraw.
  wire(holder, [this, record, id] { claim(record, id); });
  return holder;
}

// The claim button's look from the slide's state: claimed, locked until a link is opened, or ready.
void News::fillClaimButton(Sprite& holder, int record, const std::string& text) {
  const Value& slide = slideRecord(record);
  const bool claimed = truthy(slide, "claimed");
  // Locked means not claimed, not liked, and with a link still to open. A slide without links is
  // therefore ready from the start.
  const bool locked = !claimed && !truthy(slide, "liked") && hasLink(slide);
  holder.removeChildren();
  holder.addChild(goldButton(claimed ? "Claimed" : text));
  const bool grey = claimed || locked;
  holder.setFilters(grey ? FilterList { greyscale() } : FilterList {});
  // Grey also shuts out the mouse, on the holder and on its children, so neither answers a press.
  holder.setMouseEnabled(!grey);
  holder.setMouseChildren(!grey);
}

void News::rebuildClaims(int record) {
  // Goes through all slides without stopping at the first match, because the first record also
  // stands on the copy at the end.
  for (const Slide& s : m_slides) {
    if (s.record != record) continue;
    for (const auto& child : s.sprite->children())
      if (child->name().rfind("claim_", 0) == 0)
        if (auto holder = std::dynamic_pointer_cast<Sprite>(child))
          fillClaimButton(*holder, record, claimLabel(slideRecord(record), child->name().substr(6)));
  }
}

void News::openLink(int record, const std::string& url) {
  if (!startsHttps(url)) return;
  // The flag that unlocks the claim is set only after the browser took the address; a failed open
  // leaves the button locked.
  if (!platform::Browser::current().open(url)) {
    platform::Log::warning("news link not opened: " + url);
    return;
  }
  Value& slide = slideRecord(record);
  if (truthy(slide, "liked")) return;
  slide["liked"] = true;
  rebuildClaims(record);
}

void News::claim(int record, const std::string& id) {
  // One claim at a time for the whole board, whichever slide it belongs to.
  if (m_claiming || !m_open) return;
  const Value& slide = slideRecord(record);
  // The same rule as the button's grey look, tested again so that sending does not depend on the
  // look alone.
  if (truthy(slide, "claimed") || (!truthy(slide, "liked") && hasLink(slide))) return;
  m_claiming = true;
  // The reply answers every status itself; a failed call only lets the button be pressed again.
  auto answer = [this, record](const Reply& reply) { claimReply(record, reply); };
  call(
      "NewsBoard.claim", Value::array({ id }), answer,
      Call {
          .cover = false, .refused = answer, .first = [this] { m_claiming = false; }, .faulted = [](const Value&) {} });
}

void News::claimReply(int record, const Reply& r) {
  // A reply can arrive after the board was closed, when m_board is null and has no slide left to
  // mark.
  if (!m_open || r.raw().is_null()) return;
  if (r.ok()) {
    // A balance that cannot be taken is told to the player, but the claim still counts as paid and
    // the button changes below.
    if (!setTokensFrom(r.raw(), "tokens")) shell().showMessage(WRONG_BALANCE);
    if (auto* hud = dynamic_cast<CharacterHud*>(shell().HUD.get())) hud->setBasicData();
    shell().showMessage("You received " + r.text("paid") + " Tokens. Thank you for the like!");
  } else if (!r.flag("claimed")) {
    // A refusal that does not say "claimed" leaves the button ready for another press. One that
    // does say so runs on and marks the slide like a success, without the thanks.
    const std::string error = r.text("error");
    shell().showMessage(error.empty() ? "That reward is not available." : error);
    return;
  }
  slideRecord(record)["claimed"] = true;
  rebuildClaims(record);
}

// --- tabs and the box ----------------------------------------------------------------------------------------------

void News::buildTabs() {
  // The two built-in tabs come before the board's own. m_tabButtons is filled in the same order,
  // and paintTabs relies on equal indexes in both lists.
  m_tabNames = { "Announcement", "All" };
  for (const Value& tab : arrayOf(m_board, "tabs")) m_tabNames.push_back(textOf(tab, "name"));
  m_tabs = std::make_shared<Sprite>();
  m_tabs->setName("tabs");
  m_tabs->setPosition(m_carX, m_carY + TAB_DY);
  m_layer->addChild(m_tabs);
  double x = 0;
  for (const std::string& name : m_tabNames) {
    auto tab = std::make_shared<Sprite>();
    tab->setName("tab_" + name);
    auto t = label(name, 20, 0xFFFFFF, true);
    t->setName("label");
    t->setPosition(22, 8);
    tab->addChild(t);
    tab->setX(x);
    // A tab is painted 44 wider than its text, so a step of 50 leaves 6 between neighbours.
    x += t->textWidth() + 50;
    m_tabs->addChild(tab);
    m_tabButtons.push_back(tab);
    wire(tab, [this, name] { selectTab(name); });
  }

  m_box = std::make_shared<Sprite>();
  m_box->setName("box");
  m_box->setPosition(m_carX, m_boxY);
  // Opaque: the village's labels behind the board must not show through its texts.
  roundRect(m_box->graphics(), 0, 0, BOX_W, BOX_H, 18, 0x1E130C);
  m_layer->addChild(m_box);
  m_content = std::make_shared<Sprite>();
  m_content->setName("content");
  m_content->setX(22);
  m_box->addChild(m_content);
  auto clip = std::make_shared<Shape>();
  roundRect(clip->graphics(), 6, 6, BOX_W - 12, BOX_H - 12, 14, 0xFFFFFF);
  m_box->addChild(clip);
  m_content->setMask(clip);
  auto track = std::make_shared<Shape>();
  roundRect(track->graphics(), BOX_W - 18, 12, 8, TRACK, 4, 0xFFFFFF, 0.15);
  m_box->addChild(track);
  m_thumb = std::make_shared<Sprite>();
  m_thumb->setName("thumb");
  m_thumb->setX(BOX_W - 20);
  m_box->addChild(m_thumb);

  // m_drag is 0 when nothing is held, 1 for the thumb and 2 for the content; onMouseMove chooses
  // its sum by it.
  wire(
      m_thumb, [this] { m_drag = 1; }, MouseEvent::MOUSE_DOWN);
  wire(
      m_box,
      [this] {
        if (m_drag == 1) return;  // the thumb's press reaches the box too
        m_drag = 2;
        // The content drag is measured from this start point, so both the pointer and the scroll
        // position are remembered.
        m_pressY = shell().stage()->stageMouseY();
        m_pressScroll = m_scrollY;
      },
      MouseEvent::MOUSE_DOWN);
  events().addListener(m_box, MouseEvent::MOUSE_WHEEL, [this](Event& e) {
    if (auto* wheel = dynamic_cast<MouseEvent*>(&e)) scrollTo(m_scrollY - 30 * wheel->delta);
  });
}

void News::paintTabs() {
  for (size_t i = 0; i < m_tabButtons.size(); ++i) {
    const bool selected = m_tabNames[i] == m_tab;
    auto t = m_tabButtons[i]->getChild<TextField>("label");
    Graphics& g = m_tabButtons[i]->graphics();
    g.clear();
    topRounded(g, t->textWidth() + 44, 40, 12, selected ? 0x1E130C : 0x6A4A32);
    t->setTextColor(selected ? GOLD : 0xFFFFFF);
  }
}

// The tab's name is stored first, because painting and layout both read it. The colours are
// cleared with the old content, as layoutContent only appends to them.
void News::selectTab(const std::string& tab) {
  if (!m_open) return;
  m_tab = tab;
  paintTabs();
  GF::removeAllChild(m_content.get());
  m_chipColours.clear();
  layoutContent();
}

void News::layoutContent() {
  double height = 0;
  if (m_tab == "Announcement") {
    auto t = label("", 20, 0xFFFFFF, false, CONTENT_W);
    const std::string html = textOf(m_board, "announcement");
    // Bold tags are taken out when the board's own font is used and kept for the fallback.
    t->setHtmlText(m_fontAvailable ? withoutBold(html) : html);
    t->setName("announcement");
    m_content->addChild(t);
    height = t->textHeight() + 12;
  } else {
    double y = 0;
    for (const Value& item : arrayOf(m_board, "news")) {
      const std::string itemTab = textOf(item, "tab");
      // "All" lets every item through; any other tab shows only the items that carry its name.
      if (m_tab != "All" && itemTab != m_tab) continue;
      const Value* record = nullptr;
      for (const Value& tab : arrayOf(m_board, "tabs"))
        if (textOf(tab, "name") == itemTab) record = &tab;
      // An item whose tab is not in the board's list still gets a chip: its own tab name in
      // capitals, in grey.
      std::string tag = record ? textOf(*record, "tag") : itemTab;
      if (!record) std::transform(tag.begin(), tag.end(), tag.begin(), [](unsigned char c) { return std::toupper(c); });
      const uint32_t colour = record ? colourOf(field(*record, "color"), CHIP_GREY) : CHIP_GREY;

      auto entry = std::make_shared<Sprite>();
      entry->setName("item");
      entry->setY(y);
      auto date = label(textOf(item, "date"), 15, 0xB8AFA0, false);
      entry->addChild(date);
      auto chip = std::make_shared<Sprite>();
      chip->setName("tag");
      auto tagText = label(tag, 15, 0xFFFFFF, true);
      tagText->setName("label");
      roundRect(chip->graphics(), 0, 0, tagText->textWidth() + 20, 26, 13, colour);
      m_chipColours.push_back(colour);
      tagText->setPosition(10, 3);
      chip->addChild(tagText);
      chip->setY(26);
      entry->addChild(chip);
      auto title = label(textOf(item, "title"), 22, 0xFFFFFF, true);
      title->setPosition(tagText->textWidth() + 32, 24);
      entry->addChild(title);
      auto body = label(textOf(item, "body"), 18, 0xEDE3D0, false, CONTENT_W);
      body->setY(62);
      entry->addChild(body);
      // Follows the height of the wrapped body. A body 40 high puts the dashes at 116, and the
      // next item starts 134 below this one.
      const double lineY = 62 + body->textHeight() + 14;
      auto dashes = std::make_shared<Shape>();
      for (double x = 0; x < CONTENT_W; x += 14) roundRect(dashes->graphics(), x, lineY, 8, 2, 0, 0xFFFFFF, 0.3);
      entry->addChild(dashes);
      m_content->addChild(entry);
      y += lineY + 18;
    }
    height = y;
  }
  // Content shorter than the window gives 0, which hides the thumb and turns dragging off.
  m_maxScroll = std::max(0.0, height - VISIBLE_H);
  scrollTo(0);
}

// The wheel, the thumb and the content drag all end here, so this clamp is what keeps the position
// between 0 and m_maxScroll.
void News::scrollTo(double v) {
  if (!m_content) return;
  m_scrollY = std::clamp(v, 0.0, m_maxScroll);
  m_content->setY(18 - m_scrollY);
  Graphics& g = m_thumb->graphics();
  g.clear();
  m_thumb->setVisible(m_maxScroll > 0);
  if (m_maxScroll <= 0) return;
  // The thumb shrinks as the content grows: a scroll range equal to BOX_H makes it half of TRACK.
  // It never falls below 50, so it can still be gripped.
  const double h = std::max(50.0, TRACK * BOX_H / (BOX_H + m_maxScroll));
  roundRect(g, 0, 0, 12, h, 6, GOLD);
  // Runs from 12 at the top to 12 + TRACK - h at the end. The early return above keeps the divisor
  // over 0.
  m_thumb->setY(12 + (TRACK - h) * m_scrollY / m_maxScroll);
  m_thumbH = h;
}

void News::onMouseMove() {
  if (m_drag == 0 || m_maxScroll <= 0) return;
  const double mouseY = shell().stage()->stageMouseY();
  if (m_drag == 1) {
    const double h = m_thumbH;
    const double boxTop = m_box->localToGlobal({ 0, 0 }).y;
    // Turns the thumb's placing in scrollTo round, with half its height taken off so that its
    // middle follows the pointer.
    scrollTo((mouseY - boxTop - 12 - h / 2) / (TRACK - h) * m_maxScroll);
  } else {
    // The content moves with the pointer: dragging up by 30 scrolls 30 further down.
    scrollTo(m_pressScroll + (m_pressY - mouseY));
  }
}

// --- closing -------------------------------------------------------------------------------------------------------

void News::teardown() {
  // Cleared first, so claimReply, selectTab and restartTimer turn back from here on.
  m_open = false;
  m_timer = 0;
  if (m_frameListener) shell().runtime().removeFrameListener(m_frameListener);
  m_frameListener = 0;
  // The stage may be gone already; its listeners need removing only while it lives.
  if (auto stage = m_stage.lock())
    for (auto id : m_stageListeners) stage->removeEventListener(id);
  m_stageListeners.clear();
  for (const auto& queue : m_pictureLoads) queue->clear();
  m_pictureLoads.clear();
  if (m_layer) {
    GF::removeAllChild(m_layer.get());
    m_layer->removeFromParent();
  }
  // The null pointers are also signals: onFrame stops at a missing strip and scrollTo at missing
  // content.
  m_layer = m_carousel = m_strip = m_tabs = m_box = m_content = m_thumb = nullptr;
  m_slides.clear();
  m_dots.clear();
  m_tabButtons.clear();
  m_board = nullptr;
  if (auto t = txt()) t->setText("");
}

}  // namespace dw
