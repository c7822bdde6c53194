/*
 * Turns the bytes of a movie into symbols, bitmaps and sounds, and makes display objects from
 * them. load() unwraps the container or takes bare JSON, MovieBuilder fills a fresh Movie in one
 * pass over the text, and its resolve() then checks the references, which may point forward. After
 * that the symbol data is only read: makeSymbol() builds or reuses an instance through the pool,
 * which has one slot for each symbol index, and the prepare methods fill those slots ahead of
 * time. Code after loading indexes the tables without tests, relying on the checks in resolve().
 */
#include "platform/movie/Movie.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/InstancePool.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "platform/movie/ClipClasses.h"
#include "platform/movie/JsonReader.h"
#include "platform/movie/Png.h"

namespace platform::movie {

using display::FrameAction;
using display::Placement;

// Settings of a text symbol; the defaults stand for members that the JSON leaves out. Plain text
// and markup share the one string, and html tells makeSymbol() which setter to use for it.
struct TextData {
  double width { 100 };
  double height { 100 };
  std::string text;
  bool html { false };
  display::TextFormat format;
  bool input { false };
  bool password { false };
  bool wordWrap { false };
  bool multiline { false };
  bool selectable { true };
  bool border { false };
  bool background { false };
  uint32_t borderColor { 0 };
  uint32_t backgroundColor { 0xFFFFFF };
  int maxChars { 0 };
  std::string restrict;
  display::TextField::AutoSize autoSize { display::TextField::AutoSize::None };
};

// One entry of the movie's symbol table. The kind decides which other members count: timeline for
// a clip, text for a field, bitmap and smoothing for a bitmap, graphics for a shape or for a
// drawing on the clip itself. A clip has a timeline once MovieBuilder::symbol() returns, and later
// code follows that pointer without a test.
struct SymbolData {
  enum class Kind { Clip, Shape, Text, Bitmap };
  Kind kind { Kind::Clip };
  std::string className;
  std::shared_ptr<display::Timeline> timeline;
  display::Graphics graphics;
  TextData text;
  // Stays -1 when the JSON names no bitmap, which resolve() refuses for a bitmap symbol.
  int bitmap { -1 };
  bool smoothing { false };
};

namespace {

constexpr char SIGNATURE[4] = { 'D', 'W', 'M', 'V' };
// Layout, low byte first: signature at 0, version in two bytes at 4, flags in two bytes at 6,
// length of the JSON text at 8, length of the stored body at 12, body from 16. pack() writes it
// and load() reads it, so the two must change together.
constexpr size_t HEADER = 16;
constexpr uint16_t FLAG_DEFLATE = 1;
// References are checked against what the movie holds once it is read; this only keeps them in an int.
constexpr size_t MAX_INDEX = 1u << 30;

// Put together byte by byte, so neither the machine's byte order nor alignment matters: 2C 01 00
// 00 gives 0x2C + 0x100 = 300. The top byte is widened to unsigned first because shifting it by 24
// as an int could reach the sign bit.
uint32_t readU32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t readU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Inflates into a buffer of exactly the size the header gives, so a body that expands further
// stops at the buffer's end and does not take more memory. The buffer is allocated before anything
// is inflated, so the caller must check the expected size against its limit first.
std::string inflateBody(const uint8_t* data, size_t size, size_t expected) {
  std::string out(expected, '\0');
  z_stream z {};
  if (inflateInit(&z) != Z_OK) throw MovieError("cannot start inflating the movie");
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(size);
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(expected);
  // Z_FINISH asks for the whole stream in this one call, so any result but Z_STREAM_END is a
  // failure. Z_BUF_ERROR with the output full means that more was still to come; with room left it
  // means that the input ran out.
  int rc = inflate(&z, Z_FINISH);
  size_t produced = expected - z.avail_out;
  bool trailing = z.avail_in != 0;
  inflateEnd(&z);
  if (rc == Z_BUF_ERROR && z.avail_out == 0) throw MovieError("the movie inflates to more than its header says");
  if (rc != Z_STREAM_END) throw MovieError("the movie's compressed body is damaged or cut short");
  if (produced != expected) throw MovieError("the movie inflates to less than its header says");
  if (trailing) throw MovieError("bytes after the movie's compressed body");
  return out;
}

// Collects six bits for each letter and emits a byte whenever eight are there. For "TWFu", T (19)
// and W (22) make twelve bits, 0x4D6; the upper eight give 0x4D, and four bits wait for the next
// letter. Four letters give three bytes. White space is not in the table, so it is refused like
// any other foreign character.
std::vector<uint8_t> decodeBase64(std::string_view in) {
  static const auto table = [] {
    std::array<int8_t, 256> t {};
    t.fill(-1);
    const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(abc[i])] = static_cast<int8_t>(i);
    return t;
  }();
  std::vector<uint8_t> out;
  out.reserve(in.size() / 4 * 3);
  uint32_t acc = 0;
  int bits = 0;
  size_t pad = 0;
  for (char c : in) {
    if (c == '=') {
      ++pad;
      continue;
    }
    int v = table[static_cast<unsigned char>(c)];
    // Once a padding sign has been seen, another letter is an error: padding may stand only at the
    // end.
    if (v < 0 || pad) throw MovieError("bad base64 in a bitmap");
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      // Old bits above the byte are cut off by the cast, so the accumulator needs no masking as it
      // shifts left.
      out.push_back(static_cast<uint8_t>(acc >> bits));
    }
  }
  if (pad > 2) throw MovieError("bad base64 in a bitmap");
  return out;
}

// Takes "#FF8000", "0xFF8000", a bare "FF8000" or a number, and keeps the low 24 bits, so an alpha
// byte on top is dropped: 0xFFFF8000 also gives 0xFF8000. The prefix is cut off here because
// from_chars does not accept one.
uint32_t colorOf(JsonReader& r) {
  if (r.peek() == JsonReader::Kind::String) {
    std::string_view s = r.stringView();
    if (!s.empty() && s[0] == '#')
      s.remove_prefix(1);
    else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
      s.remove_prefix(2);
    uint32_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    if (ec != std::errc() || p != s.data() + s.size() || s.empty()) r.fail("bad colour");
    return v & 0xFFFFFF;
  }
  double d = r.number();
  // The range is tested before the cast, since converting a double that does not fit a uint32_t is
  // undefined.
  if (!(d >= 0 && d <= 0xFFFFFFFF)) r.fail("bad colour");
  return static_cast<uint32_t>(d) & 0xFFFFFF;
}

double finite(JsonReader& r) {
  double v = r.number();
  if (!std::isfinite(v)) r.fail("number out of range");
  return v;
}

int index(JsonReader& r, size_t limit, const char* what) {
  double v = r.number();
  if (!(v >= 0 && v < static_cast<double>(limit)) || v != std::floor(v)) r.fail(std::string("bad ") + what);
  return static_cast<int>(v);
}

}  // namespace

// Fills one Movie from one document. References to things that may come later in the text are
// noted in the lists below and settled by resolve(), so the members of the document can come in
// any order.
class MovieBuilder {
 public:
  MovieBuilder(Movie& movie, const LoadLimits& limits) : m(movie), lim(limits) {}

  // The format and version are checked where they are met, and their presence once the text has
  // ended, because JSON members have no fixed order. resolve() must come last: it needs the full
  // symbol, bitmap and sound tables.
  void document(JsonReader& r) {
    bool sawFormat = false, sawVersion = false;
    r.object([&](std::string_view key) {
      if (key == "format") {
        if (r.stringView() != "dwmovie") r.fail("not a movie (format is not \"dwmovie\")");
        sawFormat = true;
      } else if (key == "version") {
        double v = r.number();
        if (v != Movie::VERSION) {
          char text[32];
          std::snprintf(text, sizeof text, "%g", v);
          throw MovieError(std::string("unsupported movie version ") + text);
        }
        sawVersion = true;
      } else if (key == "frameRate") {
        m.m_frameRate = finite(r);
      } else if (key == "root") {
        m.m_root = index(r, MAX_INDEX, "root symbol");
      } else if (key == "bitmaps") {
        r.array([&](size_t i) { bitmap(r, i); });
      } else if (key == "sounds") {
        r.array([&](size_t) { m.m_sounds.push_back(r.string()); });
      } else if (key == "symbols") {
        r.array([&](size_t i) {
          if (i >= lim.maxSymbols) r.fail("more than " + std::to_string(lim.maxSymbols) + " symbols");
          m.m_symbols.emplace_back();
          // The reference to the new entry holds only while m_symbols does not grow, so nothing
          // called from symbol() may add a symbol.
          symbol(r, m.m_symbols.back(), static_cast<int>(i));
        });
      } else {
        r.skip();  // later versions may add members
      }
    });
    r.finish();
    if (!sawFormat) throw MovieError("not a movie (no \"format\")");
    if (!sawVersion) throw MovieError("the movie has no \"version\"");
    resolve();
  }

 private:
  void bitmap(JsonReader& r, size_t i) {
    std::vector<uint8_t> png;
    r.object([&](std::string_view key) {
      if (key == "png")
        png = decodeBase64(r.stringView());
      else
        r.skip();
    });
    PngResult decoded = decodePng(png, lim.maxBitmapPixels);
    if (!decoded.bitmap) throw MovieError("bitmap " + std::to_string(i) + ": " + decoded.error);
    m.m_bitmaps.push_back(std::move(decoded.bitmap));
  }

  // Reads one symbol; self is its index, which notes kept for resolve() use in place of a pointer,
  // since the entry moves as m_symbols grows.
  void symbol(JsonReader& r, SymbolData& s, int self) {
    std::string type;
    r.object([&](std::string_view key) {
      if (key == "type") {
        type = r.string();
        if (type == "clip")
          s.kind = SymbolData::Kind::Clip;
        else if (type == "shape")
          s.kind = SymbolData::Kind::Shape;
        else if (type == "text")
          s.kind = SymbolData::Kind::Text;
        else if (type == "bitmap")
          s.kind = SymbolData::Kind::Bitmap;
        else
          r.fail("unknown symbol type \"" + type + "\"");
      } else if (key == "class") {
        s.className = r.string();
      } else if (key == "frames") {
        // Frames keep references into their timeline while the movie is read; a second list would leave them behind.
        if (s.timeline) r.fail("a symbol with two frame lists");
        frames(r, s);
      } else if (key == "scenes") {
        r.array([&](size_t) {
          display::Scene sc;
          // Cleared so that a scene without "frames" keeps a length of 0, which scenes() reports
          // as an error.
          sc.numFrames = 0;
          r.object([&](std::string_view k) {
            if (k == "name")
              sc.name = r.string();
            else if (k == "frames")
              sc.numFrames = index(r, lim.maxFrames + 1, "scene length");
            else
              r.skip();
          });
          m_scenes.push_back({ self, sc });
        });
      } else if (key == "draw") {
        draw(r, s.graphics, self);
      } else if (key == "bitmap") {
        s.bitmap = index(r, MAX_INDEX, "bitmap index");
      } else if (key == "smoothing") {
        s.smoothing = r.boolean();
      } else if (s.kind == SymbolData::Kind::Text || type.empty()) {
        // Until "type" has been read the symbol may still turn out to be a text, so text members
        // are taken on trial; a symbol of another type leaves them unused. This keeps a "width"
        // written before the type.
        textMember(r, key, s.text);
      } else {
        r.skip();
      }
    });
    if (type.empty()) r.fail("symbol " + std::to_string(self) + " has no type");
    // Gives the clip its one empty frame, as the rest of the code reads the timeline of each clip.
    if (s.kind == SymbolData::Kind::Clip && !s.timeline) frames(s);
  }

  // A clip without "frames" has one empty frame.
  void frames(SymbolData& s) {
    s.timeline = std::make_shared<display::Timeline>();
    s.timeline->frames.resize(1);
    s.timeline->states.resize(1);
  }

  // Reads the frame list. A state is a list of children, and frames refer to states by index, so
  // frames that show the same children share one. Entries with children, without, and with
  // children again get states 0, 0 and 1.
  void frames(JsonReader& r, SymbolData& s) {
    auto t = std::make_shared<display::Timeline>();
    m_labels.clear();
    r.array([&](size_t) {
      display::TimelineFrame f;
      bool hasChildren = false;
      std::vector<Placement> children;
      std::string label;
      size_t repeat = 1;
      r.object([&](std::string_view key) {
        if (key == "label")
          label = r.string();
        else if (key == "children") {
          hasChildren = true;
          placements(r, children);
        } else if (key == "actions")
          r.array([&](size_t) { f.actions.push_back(action(r)); });
        else if (key == "sound")
          m_frameSounds.push_back({ t.get(), t->frames.size(), index(r, MAX_INDEX, "sound index") });
        else if (key == "repeat")
          repeat = static_cast<size_t>(index(r, lim.maxFrames + 1, "repeat count"));
        else
          r.skip();
      });
      if (repeat < 1) r.fail("repeat count below 1");
      // An entry without "children" goes on showing the previous state. The first entry has none
      // before it, so it gets an empty state, and the index taken below cannot fall under zero.
      if (hasChildren || t->states.empty()) {
        // The order in the JSON is free, so the children are put in order of depth; equal depths
        // then stand side by side and the loop below finds them by comparing neighbours.
        std::stable_sort(children.begin(), children.end(),
                         [](const Placement& a, const Placement& b) { return a.depth < b.depth; });
        for (size_t i = 1; i < children.size(); ++i)
          if (children[i].depth == children[i - 1].depth)
            r.fail("two children at depth " + std::to_string(children[i].depth));
        t->states.push_back(std::move(children));
      }
      f.state = static_cast<uint32_t>(t->states.size() - 1);
      // Tested before the frames are added, so a large repeat count cannot allocate beyond the
      // limit.
      if (t->frames.size() + repeat > lim.maxFrames) r.fail("more than " + std::to_string(lim.maxFrames) + " frames");
      if (!label.empty()) m_labels.push_back({ label, static_cast<int>(t->frames.size()) });
      t->frames.push_back(std::move(f));
      // The copies share only the state. With a repeat of 3, a label, sound or actions belong to
      // the first of the three frames and do not come again on the other two.
      for (size_t k = 1; k < repeat; ++k) {
        display::TimelineFrame same;
        same.state = t->frames.back().state;
        t->frames.push_back(std::move(same));
      }
    });
    // An empty list still gives one empty frame, because later code reads frames[0] and its state
    // without a test.
    if (t->frames.empty()) {
      t->frames.resize(1);
      t->states.resize(1);
    }
    // Labels are kept by absolute frame until the scenes are known.
    for (auto& l : m_labels) t->scenes.push_back({ "\x01" + l.name, l.frame, 0, {} });
    s.timeline = std::move(t);
  }

  // Reads the children of one state. Values that depend on each other are gathered in locals and
  // combined after the object has ended, so the order of its members does not matter for them.
  void placements(JsonReader& r, std::vector<Placement>& out) {
    r.array([&](size_t i) {
      if (i >= lim.maxChildren) r.fail("more than " + std::to_string(lim.maxChildren) + " children in a frame");
      Placement p;
      // Without a "depth" a child takes its place in the list, counted from 1: three such children
      // get 1, 2 and 3. A given depth may collide with one of these, which frames() refuses.
      p.depth = static_cast<int>(i) + 1;
      double x = 0, y = 0, sx = 1, sy = 1, rot = 0, alpha = 1;
      bool hasMatrix = false;
      bool hasSymbol = false;
      r.object([&](std::string_view key) {
        if (key == "symbol") {
          p.symbol = index(r, MAX_INDEX, "symbol index");
          hasSymbol = true;
        } else if (key == "depth")
          p.depth = index(r, 1u << 30, "depth");
        else if (key == "name")
          p.name = r.string();
        else if (key == "x")
          x = finite(r);
        else if (key == "y")
          y = finite(r);
        else if (key == "scaleX")
          sx = finite(r);
        else if (key == "scaleY")
          sy = finite(r);
        else if (key == "scale")
          sx = sy = finite(r);
        else if (key == "rotation")
          rot = finite(r);
        else if (key == "alpha")
          alpha = finite(r);
        else if (key == "visible")
          p.visible = r.boolean();
        else if (key == "blendMode")
          p.blendMode = display::blendModeFromName(r.stringView());
        else if (key == "matrix") {
          double v[6] = { 1, 0, 0, 1, 0, 0 };
          size_t n = 0;
          r.array([&](size_t k) {
            double d = finite(r);
            // Numbers past the sixth are read but not stored, so a list that is too long stays
            // within the array and is still counted for the check below. The colour transform and
            // the colour matrix work the same way.
            if (k < 6) v[k] = d;
            n = k + 1;
          });
          if (n != 6) r.fail("a matrix has six numbers");
          p.matrix = { v[0], v[1], v[2], v[3], v[4], v[5] };
          hasMatrix = true;
        } else if (key == "color") {
          double v[8] = { 1, 1, 1, 1, 0, 0, 0, 0 };
          size_t n = 0;
          r.array([&](size_t k) {
            double d = finite(r);
            if (k < 8) v[k] = d;
            n = k + 1;
          });
          if (n != 8) r.fail("a colour transform has eight numbers");
          p.colorTransform = { v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7] };
        } else if (key == "tint") {
          p.colorTransform.setColor(colorOf(r));
        } else if (key == "filters") {
          r.array([&](size_t) { p.filters.push_back(filter(r)); });
        } else {
          r.skip();
        }
      });
      if (!hasSymbol) r.fail("a child without a symbol");
      // A full matrix wins over position, scale and rotation, wherever they stand in the object.
      if (!hasMatrix) p.matrix = display::Matrix::compose(x, y, sx, sy, rot);
      // Multiplied in at the end, so it adds to a colour transform: an alpha multiplier of 0.5
      // there with an "alpha" of 0.5 gives 0.25.
      p.colorTransform.alphaMultiplier *= alpha;
      out.push_back(std::move(p));
    });
  }

  // The type may come after the values it governs, so each value is written to all candidate
  // filters that have such a setting, and the type picks one at the end. The others are dropped.
  // Settings left out keep the defaults of the chosen filter's class.
  display::Filter filter(JsonReader& r) {
    std::string type;
    display::GlowFilter glow;
    display::DropShadowFilter shadow;
    display::BlurFilter blur;
    display::ColorMatrixFilter matrix;
    display::BevelFilter bevel;
    r.object([&](std::string_view key) {
      if (key == "type") {
        type = r.string();
        return;
      }
      if (key == "matrix") {
        size_t n = 0;
        r.array([&](size_t k) {
          double d = finite(r);
          if (k < 20) matrix.matrix[k] = d;
          n = k + 1;
        });
        if (n != 20) r.fail("a colour matrix has twenty numbers");
        return;
      }
      if (key == "color") {
        glow.color = shadow.color = colorOf(r);
        return;
      }
      if (key == "highlightColor") {
        bevel.highlightColor = colorOf(r);
        return;
      }
      if (key == "shadowColor") {
        bevel.shadowColor = colorOf(r);
        return;
      }
      if (key == "inner" || key == "knockout" || key == "hideObject") {
        bool b = r.boolean();
        if (key == "inner")
          glow.inner = shadow.inner = b;
        else if (key == "knockout")
          glow.knockout = shadow.knockout = b;
        else
          shadow.hideObject = b;
        return;
      }
      // Names that are not in this list are skipped before a number is read, so an unknown member
      // may hold any kind of value. A new numeric setting has to be added both here and in the
      // chain below.
      if (key != "alpha" && key != "blurX" && key != "blurY" && key != "strength" && key != "quality" &&
          key != "distance" && key != "angle" && key != "highlightAlpha" && key != "shadowAlpha") {
        r.skip();
        return;
      }
      double v = finite(r);
      if (key == "alpha")
        glow.alpha = shadow.alpha = v;
      else if (key == "blurX")
        glow.blurX = shadow.blurX = blur.blurX = bevel.blurX = v;
      else if (key == "blurY")
        glow.blurY = shadow.blurY = blur.blurY = bevel.blurY = v;
      else if (key == "strength")
        glow.strength = shadow.strength = bevel.strength = v;
      else if (key == "quality")
        glow.quality = shadow.quality = blur.quality = bevel.quality = static_cast<int>(std::clamp(v, 0.0, 15.0));
      else if (key == "distance")
        shadow.distance = bevel.distance = v;
      else if (key == "angle")
        shadow.angle = bevel.angle = v;
      else if (key == "highlightAlpha")
        bevel.highlightAlpha = v;
      else if (key == "shadowAlpha")
        bevel.shadowAlpha = v;
    });
    if (type == "glow") return glow;
    if (type == "dropShadow") return shadow;
    if (type == "blur") return blur;
    if (type == "colorMatrix") return matrix;
    if (type == "bevel") return bevel;
    r.fail("unknown filter \"" + type + "\"");
  }

  // Reads a frame action. A label to go to and the name of an event to dispatch share a.label,
  // since an action has one "op" and so needs just one of them. What the action requires is
  // checked after the object, when the op is known.
  FrameAction action(JsonReader& r) {
    FrameAction a;
    std::string op;
    bool target = false;
    r.object([&](std::string_view key) {
      if (key == "op")
        op = r.string();
      else if (key == "frame") {
        a.frame = index(r, lim.maxFrames + 1, "frame number");
        target = true;
      } else if (key == "label") {
        a.label = r.string();
        target = true;
      } else if (key == "scene")
        a.scene = r.string();
      else if (key == "event")
        a.label = r.string();
      else if (key == "bubbles")
        a.bubbles = r.boolean();
      else
        r.skip();
    });
    if (op == "stop")
      a.op = FrameAction::Op::Stop;
    else if (op == "play")
      a.op = FrameAction::Op::Play;
    else if (op == "gotoAndStop")
      a.op = FrameAction::Op::GotoAndStop;
    else if (op == "gotoAndPlay")
      a.op = FrameAction::Op::GotoAndPlay;
    else if (op == "dispatch")
      a.op = FrameAction::Op::Dispatch;
    else
      r.fail("unknown frame action \"" + op + "\"");
    // The flag tells a missing target from one that was given, which the frame number alone would
    // not show.
    if ((a.op == FrameAction::Op::GotoAndStop || a.op == FrameAction::Op::GotoAndPlay) && !target)
      r.fail("a goto action needs a frame or a label");
    if (a.op == FrameAction::Op::Dispatch && a.label.empty()) r.fail("a dispatch action needs an event");
    return a;
  }

  // Reads drawing commands, each an array of a name and its arguments. Arguments are sorted by
  // kind into numbers, words and lists, so command() knows them by their place within their own
  // kind. For example ["beginFill", "#FF0000", 0.5] gives the numbers 16711680 and 0.5.
  void draw(JsonReader& r, display::Graphics& g, int self) {
    size_t count = 0;
    std::string op;
    std::vector<double> nums;
    std::vector<std::string> words;
    std::vector<std::vector<double>> lists;
    r.array([&](size_t) {
      if (++count > lim.maxCommands) r.fail("more than " + std::to_string(lim.maxCommands) + " drawing commands");
      // The buffers are declared outside the loop and only cleared here, so their memory serves
      // one command after another.
      op.clear();
      nums.clear();
      words.clear();
      lists.clear();
      r.array([&](size_t k) {
        auto kind = r.peek();
        if (k == 0) {
          if (kind != JsonReader::Kind::String) r.fail("a drawing command starts with its name");
          op = r.string();
        } else if (kind == JsonReader::Kind::String) {
          std::string_view s = r.stringView();
          // At this level only a leading # marks a colour, and it joins the numbers; any other
          // string is a word. Strings inside a nested list are all read as colours.
          if (!s.empty() && s[0] == '#') {
            uint32_t v = 0;
            auto [p, ec] = std::from_chars(s.data() + 1, s.data() + s.size(), v, 16);
            if (ec != std::errc() || p != s.data() + s.size()) r.fail("bad colour");
            nums.push_back(v & 0xFFFFFF);
          } else {
            words.emplace_back(s);
          }
        } else if (kind == JsonReader::Kind::Array) {
          lists.emplace_back();
          r.array([&](size_t) {
            if (r.peek() == JsonReader::Kind::String)
              lists.back().push_back(colorOf(r));
            else
              lists.back().push_back(finite(r));
          });
        } else if (kind == JsonReader::Kind::Bool) {
          // Flags travel as 1 and 0 among the numbers, so command() can give them defaults with
          // opt() as it does for the rest.
          nums.push_back(r.boolean() ? 1 : 0);
        } else {
          nums.push_back(finite(r));
        }
      });
      command(r, g, op, nums, words, lists, self);
    });
  }

  // Carries out one command on the graphics. need() refuses a command with too few numbers, opt()
  // fills in trailing ones that were left out, and extra arguments are ignored. An empty command
  // arrives with an empty name and fails at the last branch.
  void command(JsonReader& r, display::Graphics& g, const std::string& op, const std::vector<double>& n,
               const std::vector<std::string>& words, const std::vector<std::vector<double>>& lists, int self) {
    auto need = [&](size_t k) {
      if (n.size() < k) r.fail("\"" + op + "\" needs " + std::to_string(k) + " numbers");
    };
    auto opt = [&](size_t i, double fallback) { return i < n.size() ? n[i] : fallback; };
    auto color = [&](double v) {
      if (!(v >= 0 && v <= 0xFFFFFFFF)) r.fail("bad colour");
      return static_cast<uint32_t>(v) & 0xFFFFFF;
    };
    if (op == "beginFill") {
      need(1);
      g.beginFill(color(n[0]), opt(1, 1));
    } else if (op == "endFill")
      g.endFill();
    else if (op == "lineStyle") {
      if (n.empty())
        g.lineStyle();
      else
        g.lineStyle(n[0], color(opt(1, 0)), opt(2, 1));
    } else if (op == "moveTo") {
      need(2);
      g.moveTo(n[0], n[1]);
    } else if (op == "lineTo") {
      need(2);
      g.lineTo(n[0], n[1]);
    } else if (op == "curveTo") {
      need(4);
      g.curveTo(n[0], n[1], n[2], n[3]);
    } else if (op == "cubicCurveTo") {
      need(6);
      g.cubicCurveTo(n[0], n[1], n[2], n[3], n[4], n[5]);
    } else if (op == "drawRect") {
      need(4);
      g.drawRect(n[0], n[1], n[2], n[3]);
    } else if (op == "drawRoundRect") {
      need(5);
      g.drawRoundRect(n[0], n[1], n[2], n[3], n[4], opt(5, -1));
    } else if (op == "drawCircle") {
      need(3);
      g.drawCircle(n[0], n[1], n[2]);
    } else if (op == "drawEllipse") {
      need(4);
      g.drawEllipse(n[0], n[1], n[2], n[3]);
    } else if (op == "beginGradientFill") {
      if (words.empty() || lists.size() < 3) r.fail("\"beginGradientFill\" needs a type, colours, alphas and ratios");
      display::GradientStyle gs;
      // Any word but "radial" gives a linear gradient; the word must be there, but it is not
      // checked further.
      gs.type = words[0] == "radial" ? display::GradientStyle::Type::Radial : display::GradientStyle::Type::Linear;
      for (double c : lists[0]) gs.colors.push_back(color(c));
      gs.alphas = lists[1];
      gs.ratios = lists[2];
      // The three lists run in parallel, one entry of each for a colour stop, so their lengths
      // must agree and there must be at least one stop.
      if (gs.colors.size() != gs.alphas.size() || gs.colors.size() != gs.ratios.size() || gs.colors.empty())
        r.fail("a gradient needs as many colours, alphas and ratios");
      if (lists.size() > 3) {
        const auto& b = lists[3];
        if (b.size() < 2) r.fail("a gradient box needs a width and a height");
        gs.matrix = display::GradientStyle::box(b[0], b[1], b.size() > 2 ? b[2] : 0, b.size() > 3 ? b[3] : 0,
                                                b.size() > 4 ? b[4] : 0);
      }
      g.beginGradientFill(std::move(gs));
    } else if (op == "beginBitmapFill") {
      need(1);
      display::Matrix mx;
      if (!lists.empty()) {
        if (lists[0].size() != 6) r.fail("a matrix has six numbers");
        mx = { lists[0][0], lists[0][1], lists[0][2], lists[0][3], lists[0][4], lists[0][5] };
      }
      if (!(n[0] >= 0 && n[0] < MAX_INDEX) || n[0] != std::floor(n[0])) r.fail("bad bitmap index");
      // The fill starts without its bitmap, because "bitmaps" may come later in the document. The
      // note below holds the symbol and the fill's index, the last one now that it has been added,
      // and resolve() puts the bitmap in.
      g.beginBitmapFill(nullptr, mx, opt(1, 1) != 0, opt(2, 0) != 0);
      m_bitmapFills.push_back({ self, g.fills().size() - 1, static_cast<size_t>(n[0]) });
    } else {
      r.fail("unknown drawing command \"" + op + "\"");
    }
  }

  // Reads one member of a text symbol; symbol() calls it for names it does not know itself. "text"
  // and "html" write the same string and set the flag with it, so when both are present the later
  // one stands.
  void textMember(JsonReader& r, std::string_view key, TextData& t) {
    auto& f = t.format;
    if (key == "width")
      t.width = finite(r);
    else if (key == "height")
      t.height = finite(r);
    else if (key == "text") {
      t.text = r.string();
      t.html = false;
    } else if (key == "html") {
      t.text = r.string();
      t.html = true;
    } else if (key == "input")
      t.input = r.boolean();
    else if (key == "password")
      t.password = r.boolean();
    else if (key == "wordWrap")
      t.wordWrap = r.boolean();
    else if (key == "multiline")
      t.multiline = r.boolean();
    else if (key == "selectable")
      t.selectable = r.boolean();
    else if (key == "border")
      t.border = r.boolean();
    else if (key == "background")
      t.background = r.boolean();
    else if (key == "borderColor")
      t.borderColor = colorOf(r);
    else if (key == "backgroundColor")
      t.backgroundColor = colorOf(r);
    else if (key == "maxChars")
      t.maxChars = index(r, 1u << 30, "maxChars");
    else if (key == "restrict")
      t.restrict = r.string();
    else if (key == "autoSize") {
      std::string a = r.string();
      using A = display::TextField::AutoSize;
      // An unknown name is not an error here: it means no automatic size, as an unknown alignment
      // below means left.
      t.autoSize = a == "left" ? A::Left : a == "center" ? A::Center : a == "right" ? A::Right : A::None;
    } else if (key == "format") {
      r.object([&](std::string_view k) {
        if (k == "font")
          f.font = r.string();
        else if (k == "size")
          f.size = finite(r);
        else if (k == "color")
          f.color = colorOf(r);
        else if (k == "bold")
          f.bold = r.boolean();
        else if (k == "italic")
          f.italic = r.boolean();
        else if (k == "underline")
          f.underline = r.boolean();
        else if (k == "leading")
          f.leading = finite(r);
        else if (k == "letterSpacing")
          f.letterSpacing = finite(r);
        else if (k == "align") {
          std::string a = r.string();
          using TA = display::TextAlign;
          f.align = a == "center" ? TA::Center : a == "right" ? TA::Right : a == "justify" ? TA::Justify : TA::Left;
        } else
          r.skip();
      });
    } else {
      r.skip();
    }
  }

  // Cross references, scenes and labels, once everything is read.
  void resolve() {
    // Members were read in any order, so only now can indexes be compared with the sizes of the
    // tables. Negative ones need a test just where -1 can stand for a value that was not given,
    // because index() accepts none.
    size_t n = m.m_symbols.size();
    if (m.m_root >= static_cast<int>(n))
      throw MovieError("the root symbol " + std::to_string(m.m_root) + " does not exist");
    // A negative root means that the movie names none, which is allowed; makeRoot() then gives an
    // empty clip.
    if (m.m_root >= 0 && m.m_symbols[static_cast<size_t>(m.m_root)].kind != SymbolData::Kind::Clip)
      throw MovieError("the root symbol is not a clip");
    // Grouped by symbol in the order read, because scenes() lays them one after another along the
    // timeline.
    for (auto& [sym, sc] : m_scenes) m_sceneList[sym].push_back(sc);
    m.m_pool = std::make_shared<display::InstancePool>(n);  // none of its instances exists yet
    for (size_t i = 0; i < n; ++i) {
      SymbolData& s = m.m_symbols[i];
      // emplace() reports a name that is already there, so each exported name leads to exactly one
      // symbol.
      if (!s.className.empty() && !m.m_classes.emplace(s.className, static_cast<int>(i)).second)
        throw MovieError("two symbols are exported as \"" + s.className + "\"");
      if (s.kind == SymbolData::Kind::Bitmap && (s.bitmap < 0 || s.bitmap >= static_cast<int>(m.m_bitmaps.size())))
        throw MovieError("symbol " + std::to_string(i) + " shows a bitmap that does not exist");
      // Only clips place children; a timeline that the JSON gave to another kind is neither
      // checked nor used.
      if (s.kind != SymbolData::Kind::Clip) continue;
      auto& t = *s.timeline;
      for (const auto& state : t.states)
        for (const Placement& p : state)
          if (p.symbol >= static_cast<int>(n))
            throw MovieError("symbol " + std::to_string(i) + " places symbol " + std::to_string(p.symbol) +
                             ", which does not exist");
      t.prepare();
      scenes(static_cast<int>(i), t);
    }
    for (const auto& [t, frame, sound] : m_frameSounds) {
      if (sound >= static_cast<int>(m.m_sounds.size())) throw MovieError("a frame starts a sound that does not exist");
      // The frame gets the sound's text from the table, so the index is not needed after loading.
      t->frames[frame].sound = m.m_sounds[static_cast<size_t>(sound)];
    }
    for (const auto& [sym, fill, bmp] : m_bitmapFills) {
      if (bmp >= m.m_bitmaps.size()) throw MovieError("a bitmap fill uses a bitmap that does not exist");
      m.m_symbols[static_cast<size_t>(sym)].graphics.setFillBitmap(fill, m.m_bitmaps[bmp]);
    }
    // Comes after the loop above because it uses the placed symbols as indexes into its own
    // tables.
    nesting();
  }

  // Replaces the temporary entries that frames() left in t.scenes with the real scenes and hands
  // the labels out among them. The labels are copied out first, without their one-character mark,
  // since the list is then cleared.
  void scenes(int sym, display::Timeline& t) {
    std::vector<display::FrameLabel> labels;
    for (const auto& s : t.scenes) labels.push_back({ s.name.substr(1), s.firstFrame });
    t.scenes.clear();
    int total = t.totalFrames();
    auto it = m_sceneList.find(sym);
    // Without a scene list the whole timeline becomes one scene, so later code finds at least one.
    if (it == m_sceneList.end()) {
      t.scenes.push_back({ "Scene 1", 0, total, {} });
    } else {
      int at = 0;
      for (auto sc : it->second) {
        if (sc.numFrames < 1) throw MovieError("scene \"" + sc.name + "\" has no frames");
        sc.firstFrame = at;
        at += sc.numFrames;
        t.scenes.push_back(sc);
      }
      // The scenes must cover the timeline exactly, which also means that each label falls within
      // one of them.
      if (at != total)
        throw MovieError("the scenes of symbol " + std::to_string(sym) + " cover " + std::to_string(at) +
                         " frames of " + std::to_string(total));
    }
    for (const auto& l : labels) {
      for (auto& sc : t.scenes) {
        if (l.frame >= sc.firstFrame && l.frame < sc.firstFrame + sc.numFrames) {
          // Turns a frame counted from 0 on the timeline into one counted from 1 in its scene.
          // With scenes of 10 and 5 frames, a label at 12 belongs to the second, which starts at
          // 10, and becomes 12 - 10 + 1 = 3.
          sc.labels.push_back({ l.name, l.frame - sc.firstFrame + 1 });
          break;
        }
      }
    }
  }

  // Clips may hold clips, but not themselves (at any depth), and not too deep: making one would never end.
  void nesting() {
    // Walks the graph of symbols depth first with its own stack, so a long chain of clips cannot
    // use up the call stack before the limit is tested. Children are finished before the clip that
    // places them. Code that recurses through placements later, such as makeSymbol's clips and
    // Preparation, ends because cycles are refused here.
    size_t n = m.m_symbols.size();
    std::vector<std::vector<int>> edges(n);
    for (size_t i = 0; i < n; ++i) {
      const SymbolData& s = m.m_symbols[i];
      if (s.kind != SymbolData::Kind::Clip) continue;
      for (const auto& state : s.timeline->states)
        for (const Placement& p : state) edges[i].push_back(p.symbol);
      // A child placed in many frames is one edge; going over it again would not change the
      // height.
      std::sort(edges[i].begin(), edges[i].end());
      edges[i].erase(std::unique(edges[i].begin(), edges[i].end()), edges[i].end());
    }
    std::vector<int> height(n, -1);  // -1 unvisited, -2 on the current path
    m_made.assign(n, 1);
    for (size_t start = 0; start < n; ++start) {
      if (height[start] != -1) continue;
      std::vector<std::pair<int, size_t>> stack { { static_cast<int>(start), 0 } };
      height[start] = -2;
      while (!stack.empty()) {
        // next refers into the stack and remembers how far the children of this node have been
        // tried. push_back() below may move the stack's memory, so neither name may be used after
        // it; the loop starts again with a fresh reference.
        auto& [node, next] = stack.back();
        if (next < edges[static_cast<size_t>(node)].size()) {
          int child = edges[static_cast<size_t>(node)][next++];
          // A child marked -2 is still on the path above this node, so it places itself through
          // the clips between them.
          if (height[static_cast<size_t>(child)] == -2)
            throw MovieError("symbol " + std::to_string(child) + " contains itself");
          if (height[static_cast<size_t>(child)] == -1) {
            height[static_cast<size_t>(child)] = -2;
            stack.push_back({ child, 0 });
          }
          continue;
        }
        // All children have their heights now. A symbol that places nothing has 0; if A places B
        // and B places C, then C has 0, B has 1 and A has 2.
        int h = 0;
        for (int c : edges[static_cast<size_t>(node)]) h = std::max(h, height[static_cast<size_t>(c)] + 1);
        if (h > lim.maxSymbolNesting)
          throw MovieError("clips nest deeper than " + std::to_string(lim.maxSymbolNesting));
        height[static_cast<size_t>(node)] = h;
        // Objects made at once with an instance (its first frame, all the way down): a few symbols that each
        // place the next many times would otherwise multiply into millions.
        const SymbolData& s = m.m_symbols[static_cast<size_t>(node)];
        size_t made = 1;
        if (s.kind == SymbolData::Kind::Clip)
          for (const Placement& p : s.timeline->states[s.timeline->frames[0].state])
            made = std::min(made + m_made[static_cast<size_t>(p.symbol)], lim.maxInstanceObjects + 1);
        if (made > lim.maxInstanceObjects)
          throw MovieError("symbol " + std::to_string(node) + " makes more than " +
                           std::to_string(lim.maxInstanceObjects) + " objects");
        m_made[static_cast<size_t>(node)] = made;
        stack.pop_back();
      }
    }
  }

  // A label as read, its frame counted from 0 over the whole timeline; scenes() turns it into a
  // place in a scene.
  struct Label {
    std::string name;
    int frame;
  };
  // A sound start waiting for resolve(). The timeline is owned by its symbol, which keeps it alive
  // until then.
  struct FrameSound {
    display::Timeline* timeline;
    size_t frame;
    int sound;
  };
  // A bitmap fill waiting for its bitmap; all three members are indexes, as the symbols still move
  // while the table grows.
  struct BitmapFill {
    int symbol;
    size_t fill;
    size_t bitmap;
  };

  Movie& m;
  const LoadLimits& lim;
  std::vector<Label> m_labels;
  std::vector<std::pair<int, display::Scene>> m_scenes;
  std::unordered_map<int, std::vector<display::Scene>> m_sceneList;
  std::vector<FrameSound> m_frameSounds;
  std::vector<BitmapFill> m_bitmapFills;
  // For each symbol, the number of objects made at once with one instance, itself included.
  std::vector<size_t> m_made;
};

// Starts with a pool that knows no symbols; resolve() replaces it with one that has a slot for
// each symbol once their number is known.
Movie::Movie() : m_pool(std::make_shared<display::InstancePool>()) {}
Movie::~Movie() { m_pool->close(); }

size_t Movie::symbolCount() const { return m_symbols.size(); }

Movie::Result Movie::load(std::string_view bytes, const LoadLimits& limits) {
  return load(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), limits);
}

// Accepts the container or bare JSON text and reports failures in the result, not by an exception,
// for malformed movies and for lack of memory. A movie is returned only after the whole document
// has been read and resolved, so a caller does not see one that is half built.
Movie::Result Movie::load(std::span<const uint8_t> bytes, const LoadLimits& limits) {
  Result out;
  try {
    if (bytes.size() > limits.maxFileBytes)
      throw MovieError("the movie is larger than " + std::to_string(limits.maxFileBytes) + " bytes");
    // Declared out here because the text may be a view into it, and the reader uses that view
    // until the document has been read.
    std::string inflated;
    std::string_view text;
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), SIGNATURE, 4) == 0) {
      if (bytes.size() < HEADER) throw MovieError("the movie's header is cut short");
      uint16_t version = readU16(bytes.data() + 4), flags = readU16(bytes.data() + 6);
      uint32_t textLength = readU32(bytes.data() + 8), stored = readU32(bytes.data() + 12);
      if (version != VERSION) throw MovieError("unsupported movie container version " + std::to_string(version));
      if (flags & ~FLAG_DEFLATE) throw MovieError("unknown flags in the movie's header");
      // Checked before inflateBody() sets aside this many bytes: the length comes from the file
      // and may be any 32-bit value.
      if (textLength > limits.maxTextBytes)
        throw MovieError("the movie's text is larger than " + std::to_string(limits.maxTextBytes) + " bytes");
      // The header is subtracted from the size, which was found to be large enough above; adding
      // it to the stored length could wrap where size_t has 32 bits. A stored length of 100 fits a
      // file of 116 bytes and no other.
      if (stored > bytes.size() - HEADER) throw MovieError("the movie is cut short");
      if (stored < bytes.size() - HEADER) throw MovieError("bytes after the end of the movie");
      const uint8_t* body = bytes.data() + HEADER;
      if (flags & FLAG_DEFLATE) {
        inflated = inflateBody(body, stored, textLength);
        text = inflated;
      } else {
        // An uncompressed body is the text itself, so both lengths must be the same.
        if (stored != textLength) throw MovieError("the movie's lengths disagree");
        text = std::string_view(reinterpret_cast<const char*>(body), stored);
      }
    } else {
      text = std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      if (text.size() > limits.maxTextBytes) throw MovieError("the movie's text is too large");
      if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
      size_t first = text.find_first_not_of(" \t\r\n");
      // Text that does not open with a brace is turned away here, so a file of some other format
      // is reported as not being a movie and not as a JSON error at some byte.
      if (first == std::string_view::npos || text[first] != '{') throw MovieError("not a movie (no signature)");
    }
    auto movie = std::make_shared<Movie>();
    JsonReader reader(text, limits.maxDepth);
    MovieBuilder(*movie, limits).document(reader);
    out.movie = std::move(movie);
  } catch (const MovieError& e) { out.error = e.what(); } catch (const std::bad_alloc&) {
    out.error = "out of memory reading the movie";
  }
  return out;
}

// Compares the file's size with the limit before any memory is taken for it. Errors from load()
// get the file's name in front, as load() sees only the bytes.
Movie::Result Movie::loadFile(const std::filesystem::path& path, const LoadLimits& limits) {
  Result out;
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    out.error = "cannot read movie " + path.string() + ": " + ec.message();
    return out;
  }
  if (size > limits.maxFileBytes) {
    out.error = "movie " + path.string() + " is larger than " + std::to_string(limits.maxFileBytes) + " bytes";
    return out;
  }
  std::ifstream in(path, std::ios::binary);
  std::string bytes(static_cast<size_t>(size), '\0');
  // Reading fewer bytes than the size measured above counts as a failure, for example when the
  // file has been cut in the meantime.
  if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) {
    out.error = "cannot read movie " + path.string();
    return out;
  }
  out = load(std::string_view(bytes), limits);
  if (!out.movie) out.error = path.filename().string() + ": " + out.error;
  return out;
}

// Wraps JSON text in the container that load() reads; it does not check that the text is a movie.
// An empty vector means that compression failed, as a packed result has at least its header.
std::vector<uint8_t> Movie::pack(std::string_view json, bool compress) {
  std::string body;
  if (compress) {
    // compressBound() gives the worst case, so the buffer is large enough; compress2() then sets
    // len to the size really used, and the body is cut to it.
    uLongf len = compressBound(static_cast<uLong>(json.size()));
    body.resize(len);
    if (compress2(reinterpret_cast<Bytef*>(body.data()), &len, reinterpret_cast<const Bytef*>(json.data()),
                  static_cast<uLong>(json.size()), Z_BEST_COMPRESSION) != Z_OK)
      return {};
    body.resize(len);
  } else {
    body.assign(json);
  }
  std::vector<uint8_t> out(HEADER + body.size());
  std::memcpy(out.data(), SIGNATURE, 4);
  auto put16 = [&](size_t at, uint16_t v) {
    out[at] = v & 0xFF;
    out[at + 1] = v >> 8;
  };
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = (v >> (8 * i)) & 0xFF;
  };
  put16(4, VERSION);
  put16(6, compress ? FLAG_DEFLATE : 0);
  // The length of the text before compression comes first, then that of the body as stored. For
  // 300 bytes packed without compression both are 300, and the result has 316 bytes.
  put32(8, static_cast<uint32_t>(json.size()));
  put32(12, static_cast<uint32_t>(body.size()));
  std::memcpy(out.data() + HEADER, body.data(), body.size());
  return out;
}

// Makes one instance of a symbol, or gives nullptr for an index outside the table. Content is set
// on each hand-out, not just on creation, because an object from the pool may be a bare one that
// prepare() put there. The movie must be owned by a shared_ptr, as shared_from_this() is used for
// clips.
std::shared_ptr<display::DisplayObject> Movie::makeSymbol(int symbol) const {
  if (symbol < 0 || symbol >= static_cast<int>(m_symbols.size())) return nullptr;
  const SymbolData& s = m_symbols[static_cast<size_t>(symbol)];
  const auto slot = static_cast<size_t>(symbol);
  // Plain clips, shapes, bitmaps and texts come back to the movie's pool when nobody holds them, and are handed out
  // again as new ones; a clip of a class of the program is always made new.
  switch (s.kind) {
    case SymbolData::Kind::Clip: {
      if (!s.className.empty()) {
        // A null result means that the program has no class of this name, so the symbol falls
        // through to a plain clip.
        if (auto clip = ClipClasses::instance().make(s.className, s.timeline, shared_from_this())) {
          if (!s.graphics.empty()) clip->graphics() = s.graphics;
          return clip;
        }
      }
      // The cast holds because a slot belongs to one symbol, and all objects put into it are of
      // that symbol's kind.
      auto* clip = static_cast<display::MovieClip*>(m_pool->take(slot, shared_from_this()));
      if (!clip) {
        // With the room for its children that a clip the pool prepares has: a holder the art leaves empty takes its
        // first child (an outfit part, a body) later, on a turn, without a block of its own then.
        clip = new display::MovieClip(s.timeline, shared_from_this());
        clip->reserveFrameRoom();
      }
      auto shared = m_pool->share(clip, slot);
      if (!s.graphics.empty()) clip->graphics() = s.graphics;
      return shared;
    }
    case SymbolData::Kind::Shape: {
      auto* shape = static_cast<display::Shape*>(m_pool->take(slot, nullptr));
      // The assignment inside the call keeps the raw pointer for the lines below, while share()
      // gives the handle that owns the object.
      auto shared = m_pool->share(shape ? shape : (shape = new display::Shape()), slot);
      shape->graphics() = s.graphics;
      return shared;
    }
    case SymbolData::Kind::Bitmap: {
      auto* bitmap = static_cast<display::Bitmap*>(m_pool->take(slot, nullptr));
      auto shared = m_pool->share(bitmap ? bitmap : (bitmap = new display::Bitmap()), slot);
      // The index was checked in resolve(), so the table is read directly.
      bitmap->setBitmapData(m_bitmaps[static_cast<size_t>(s.bitmap)]);
      bitmap->setSmoothing(s.smoothing);
      return shared;
    }
    case SymbolData::Kind::Text: {
      const TextData& t = s.text;
      auto* f = static_cast<display::TextField*>(m_pool->take(slot, nullptr));
      auto shared = m_pool->share(f ? f : (f = new display::TextField()), slot);
      // Every setting is written, defaults included, so a field from the pool does not depend on
      // what it held before.
      f->setDefaultTextFormat(t.format);
      f->setWidth(t.width);
      f->setHeight(t.height);
      f->setType(t.input ? display::TextField::Type::Input : display::TextField::Type::Dynamic);
      f->setDisplayAsPassword(t.password);
      f->setWordWrap(t.wordWrap);
      f->setMultiline(t.multiline);
      f->setSelectable(t.selectable);
      f->setBorder(t.border);
      f->setBorderColor(t.borderColor);
      f->setBackground(t.background);
      f->setBackgroundColor(t.backgroundColor);
      f->setMaxChars(t.maxChars);
      f->setRestrict(t.restrict);
      f->setAutoSize(t.autoSize);
      if (t.html)
        f->setHtmlText(t.text);
      else
        f->setText(t.text);
      return shared;
    }
  }
  return nullptr;
}

// A name the movie does not export gives nullptr. The class name here is the exported one; whether
// the program has a class for it is decided in makeSymbol().
std::shared_ptr<display::DisplayObject> Movie::make(std::string_view className) const {
  auto it = m_classes.find(std::string(className));
  return it == m_classes.end() ? nullptr : makeSymbol(it->second);
}

bool Movie::hasClass(std::string_view className) const { return m_classes.count(std::string(className)) != 0; }

std::vector<std::string> Movie::classNames() const {
  std::vector<std::string> out;
  for (const auto& [name, i] : m_classes) out.push_back(name);
  // Sorted so that the result does not depend on the order in which the map yields its entries.
  std::sort(out.begin(), out.end());
  return out;
}

// What preparing a movie's pool counts and makes: of each symbol, what making it from nothing makes, and the
// instances the pool is missing.
class Preparation {
 public:
  using Counts = std::map<int, size_t>;

  explicit Preparation(const Movie& movie)
      : m(movie), n(movie.m_symbols.size()), m_made(n), wanted(n, 0), longestName(n, nullptr) {}

  const SymbolData& symbol(int index) const { return m.m_symbols[static_cast<size_t>(index)]; }
  // The symbol whose instance the clip is, -1 for a clip of another movie.
  int symbolOf(const display::MovieClip& clip) const {
    // Each clip symbol has a timeline object of its own, so comparing the pointers identifies the
    // symbol. The test for null comes first because symbols of other kinds usually have none.
    const auto own = std::find_if(m.m_symbols.begin(), m.m_symbols.end(),
                                  [&](const SymbolData& s) { return s.timeline && s.timeline == clip.timeline(); });
    return own == m.m_symbols.end() ? -1 : static_cast<int>(own - m.m_symbols.begin());
  }
  // A clip of a class of the program is always made new (makeSymbol), so none is kept for it; what it places is.
  bool pooled(int index) const {
    const SymbolData& s = symbol(index);
    // Must agree with the choice in makeSymbol(): counting a clip that is not taken from the pool
    // would leave instances there that nobody uses.
    return s.kind != SymbolData::Kind::Clip || s.className.empty() || !ClipClasses::instance().has(s.className);
  }
  // Adds what making the symbol from nothing makes: itself and, for a clip, what its first frame places.
  void add(Counts& to, int index) {
    for (const auto& [child, count] : madeBy(index)) to[child] += count;
  }
  // Takes the larger count, not the sum, because the situations counted do not occur at the same
  // time: if one frame change needs 3 of a symbol and another needs 5, then 5 are enough.
  void raise(const Counts& counts) {
    for (const auto& [index, count] : counts)
      wanted[static_cast<size_t>(index)] = std::max(wanted[static_cast<size_t>(index)], count);
  }
  // The name a placement gives a symbol's instance is kept with it, the longest one noted.
  void noteName(int index, const std::string& name) {
    const std::string*& longest = longestName[static_cast<size_t>(index)];
    // Keeps a pointer and copies nothing, so the string must live until makeMissing() has used it;
    // names from placements live as long as the movie.
    if (!longest || longest->size() < name.size()) longest = &name;
  }
  // The wanted instances the pool is missing, less those held in the counts, are made bare (the pool gives them
  // their content as it hands them out) and let go together, so that the blocks of their shared counts are kept too.
  void makeMissing(const Counts& held) {
    std::vector<display::DisplayObjectPtr> prepared;
    for (size_t index = 0; index < n; ++index) {
      const SymbolData& s = m.m_symbols[index];
      const auto h = held.find(static_cast<int>(index));
      // Subtracts without going below zero, which an unsigned count could not show. With 5 wanted
      // and 2 held, 3 should be in the pool; if 1 is there already, the loop makes 2.
      const size_t want = wanted[index] - std::min(wanted[index], h == held.end() ? 0 : h->second);
      for (size_t have = m.m_pool->kept(index); have < want; ++have) {
        display::DisplayObject* object = nullptr;
        switch (s.kind) {
          case SymbolData::Kind::Clip: {
            // Made without a symbol maker; makeSymbol() passes the movie to the pool when the clip
            // is taken out.
            auto* c = new display::MovieClip(s.timeline, nullptr);
            c->reserveFrameRoom();
            object = c;
            break;
          }
          case SymbolData::Kind::Shape: object = new display::Shape(); break;
          case SymbolData::Kind::Bitmap: object = new display::Bitmap(); break;
          case SymbolData::Kind::Text: object = new display::TextField(); break;
        }
        if (longestName[index]) object->setName(*longestName[index]);  // its room stays when it is reset
        prepared.push_back(m.m_pool->share(object, index));
      }
    }
  }

 private:
  // Counts are worked out once for each symbol and kept. If clip A places shape S twice and clip B
  // once, and B places S once, A gives one A, one B and three S. A clip of a program class leaves
  // itself out but still counts its children.
  const Counts& madeBy(int index) {
    // This reference stays good through the recursion below because m_made has its full size from
    // the start.
    auto& out = m_made[static_cast<size_t>(index)];
    if (out) return *out;
    Counts counts;
    if (pooled(index)) counts[index] = 1;
    const SymbolData& s = symbol(index);
    if (s.kind == SymbolData::Kind::Clip)
      for (const Placement& p : s.timeline->states[s.timeline->frames[0].state]) {
        noteName(p.symbol, p.name);
        for (const auto& [child, count] : madeBy(p.symbol)) counts[child] += count;
      }
    out = std::move(counts);
    return *out;
  }

  const Movie& m;
  const size_t n;
  std::vector<std::optional<Counts>> m_made;
  std::vector<size_t> wanted;
  std::vector<const std::string*> longestName;
};

// Fills the pool with what the clip will need as it changes frames, so that the changes can reuse
// objects and need not create them. It works in two steps: the loop finds the largest need for
// each symbol, then makeMissing() creates the difference. A clip of another movie is left alone.
void Movie::prepare(const display::MovieClip& clip) const {
  Preparation prep(*this);
  const int own = prep.symbolOf(clip);
  if (own < 0) return;
  using Counts = Preparation::Counts;
  // Going from one frame to another, the children of the first are held until the second is built, and the second's
  // children at other depths or of other symbols are made: both at once. Over the frame changes a clip makes as it
  // plays and as it goes to its labels and scenes, in the clip and in the clips it places at any depth: the most of
  // each symbol held at once, and the longest name a frame gives it.
  std::vector<char> seen(symbolCount(), 0);
  // A list of clip symbols still to be looked at. A symbol is marked as seen when it is added, so
  // one that is placed in many frames or by many clips is worked through once.
  std::vector<int> clips { own };
  seen[static_cast<size_t>(own)] = 1;
  while (!clips.empty()) {
    const display::Timeline& t = *prep.symbol(clips.back()).timeline;
    clips.pop_back();
    // What going from one frame to another makes: the children of the second that do not stay from the first.
    const auto addNew = [&](Counts& counts, uint32_t from, uint32_t to) {
      // Frames that share a state change nothing between them. Otherwise a child stays only if
      // both depth and symbol match: going from S at 1 and T at 2 to S at 1, U at 2 and S at 3
      // makes one U and one S.
      if (from == to) return;
      const std::vector<Placement>& before = t.states[from];
      for (const Placement& p : t.states[to]) {
        const bool stays = std::any_of(before.begin(), before.end(),
                                       [&](const Placement& b) { return b.depth == p.depth && b.symbol == p.symbol; });
        if (!stays) prep.add(counts, p.symbol);
      }
    };
    // The states a clip can jump to: the start of each scene and each label. Labels count from 1
    // within their scene, so one at 3 in a scene that starts at 10 means frame 12.
    std::set<uint32_t> targets;
    for (const display::Scene& scene : t.scenes) {
      targets.insert(t.frames[static_cast<size_t>(scene.firstFrame)].state);
      for (const display::FrameLabel& label : scene.labels)
        targets.insert(t.frames[static_cast<size_t>(scene.firstFrame + label.frame - 1)].state);
    }
    std::set<std::pair<uint32_t, uint32_t>> changes;
    // Steps while playing, with the last frame going back to the first: four frames give 0 to 1, 1
    // to 2, 2 to 3 and 3 to 0. Pairs of states are kept in a set, so repeated frames cost nothing
    // more. A timeline of one frame gives a pair of equal states, which counts just what that
    // frame holds.
    for (size_t f = 0; f < t.frames.size(); ++f)
      changes.insert({ t.frames[f].state, t.frames[(f + 1) % t.frames.size()].state });
    // A jump can start from any state, so each target is paired with all of them.
    for (uint32_t to : targets)
      for (uint32_t from = 0; from < t.states.size(); ++from) changes.insert({ from, to });
    // Old and new children exist together during the change: if the first state holds 2 of a
    // symbol and the second brings 3 at new depths, 5 are needed.
    for (const auto& [from, to] : changes) {
      Counts counts;
      for (const Placement& p : t.states[from]) prep.add(counts, p.symbol);
      addNew(counts, from, to);
      prep.raise(counts);
    }
    // Children that leave a clip while a frame tick runs are held by the stage until the tick ends: a clip sent from
    // one of its labels to another and back within one tick (two hits on one step) makes the first one's new
    // children again while the first ones are still held.
    for (uint32_t there : targets)
      for (uint32_t away : targets) {
        if (there == away) continue;
        // Counts three sets at once: the children at the first label, the new ones at the second,
        // and those made again on the way back.
        Counts counts;
        for (const Placement& p : t.states[there]) prep.add(counts, p.symbol);
        addNew(counts, there, away);
        addNew(counts, away, there);
        prep.raise(counts);
      }
    for (const auto& state : t.states)
      for (const Placement& p : state) {
        prep.noteName(p.symbol, p.name);
        // Looks through all states, not just the first frame, since a clip placed later plays its
        // own timeline too.
        if (prep.symbol(p.symbol).kind == SymbolData::Kind::Clip && !seen[static_cast<size_t>(p.symbol)]) {
          seen[static_cast<size_t>(p.symbol)] = 1;
          clips.push_back(p.symbol);
        }
      }
  }
  // The clip holds what its frame shows now; those come back to the pool as it changes frames.
  const display::Timeline& ownTimeline = *prep.symbol(own).timeline;
  // The current frame counts from 1 within its scene, so the scene's start is added to find its
  // place on the timeline.
  const display::Scene& scene = clip.currentScene();
  Counts held;
  for (const Placement& p :
       ownTimeline.states[ownTimeline.frames[static_cast<size_t>(scene.firstFrame + clip.currentFrame() - 1)].state])
    prep.add(held, p.symbol);
  prep.makeMissing(held);
}

// Prepares for one more whole instance of the same symbol, with all that its first frame places.
// Nothing is taken off as held, because the given clip stays in use beside the new one. A clip of
// a program class is skipped, since its instances do not come from the pool.
void Movie::prepareAnother(const display::MovieClip& clip) const {
  Preparation prep(*this);
  const int own = prep.symbolOf(clip);
  if (own < 0 || !prep.pooled(own)) return;
  Preparation::Counts counts;
  prep.add(counts, own);
  prep.raise(counts);
  // The clip's own name is noted as well, so a prepared instance has room for a name of that
  // length.
  prep.noteName(own, clip.name());
  prep.makeMissing({});
}

// Counts the instances that wait in the symbol's slot; a negative index, such as that of a missing
// root, gives 0.
size_t Movie::kept(int symbol) const { return symbol < 0 ? 0 : m_pool->kept(static_cast<size_t>(symbol)); }

std::shared_ptr<display::MovieClip> Movie::makeRoot() const {
  // The cast finds a clip because resolve() accepts only a clip symbol as the root.
  if (m_root >= 0) return std::dynamic_pointer_cast<display::MovieClip>(makeSymbol(m_root));
  return std::make_shared<display::MovieClip>();
}

}  // namespace platform::movie
