/*
 * Loads small movies written as JSON text, makes display objects from their symbols, and checks
 * timelines, refusals of malformed input, class lookup and the reuse of released instances. Helper
 * functions build the documents; described() and describedText() turn an object and its subtree
 * into a string, so that two can be compared in one check. The reuse tests load the same text
 * twice: instances of one movie are used, let go or prepared, and those of the other show what a
 * new instance looks like. Released instances wait in their movie's pool, which kept() counts by
 * symbol.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <span>
#include <sstream>
#include <string>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/movie/ClassRegistry.h"
#include "platform/movie/ClassSpace.h"
#include "platform/movie/ClipClasses.h"
#include "platform/movie/Movie.h"
#include "platform/movie/Png.h"
#include "support/ListReads.h"

using namespace platform;
using namespace platform::display;
using namespace platform::movie;

namespace {

// Standard base64 with padding, so that a bitmap can be embedded in the JSON text. Three input
// bytes become four characters; one or two bytes left over become two or three characters filled
// up with "=". For example, the single byte 0xFF gives v = 0xFF0000, whose top two groups of six
// bits are 63 and 48, so the result is "/w==".
std::string base64(const std::string& in) {
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  // The 2 is added to i rather than taken from size(), which is unsigned and would wrap round to a
  // huge number for an input shorter than two bytes.
  for (; i + 2 < in.size(); i += 3) {
    // The casts matter: char may be signed, and a byte from 0x80 upwards, which PNG data contains,
    // would otherwise be sign-extended and spill into the bits of its neighbours.
    uint32_t v = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8) | uint8_t(in[i + 2]);
    for (int k = 3; k >= 0; --k) out += abc[(v >> (6 * k)) & 63];
  }
  if (i + 1 == in.size()) {
    uint32_t v = uint8_t(in[i]) << 16;
    out += abc[(v >> 18) & 63];
    out += abc[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == in.size()) {
    uint32_t v = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8);
    out += abc[(v >> 18) & 63];
    out += abc[(v >> 12) & 63];
    out += abc[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

// One opaque pixel and one with alpha 0x80, so that a test can tell whether transparency survives
// encoding, loading and the conversion to premultiplied colour.
std::string pngOf2x1() {
  BitmapData b(2, 1, true, 0);
  b.setPixel32(0, 0, 0xFFFF0000);
  b.setPixel32(1, 0, 0x8000FF00);
  return encodePng(b);
}

// A screen's art: "Panels.Sample" is a clip with a close button on every frame, a title text, an icon bitmap on
// the frames after "open", two scenes, and frame actions.
std::string sampleJson() {
  // Symbols are referred to by their position in the list: 0 is the clip, 1 the button shape, 2
  // the text and 3 the bitmap. Four frames are listed, but "repeat": 2 makes the last one count
  // twice, which gives the five frames that the scenes divide into 3 and 2. The raw string is
  // closed and opened again around the PNG, because nothing is evaluated inside it.
  return R"({
  "format": "dwmovie", "version": 1, "frameRate": 40, "root": 0,
  "bitmaps": [ { "png": ")" +
         base64(pngOf2x1()) + R"(" } ],
  "sounds": [ "sounds/click" ],
  "symbols": [
    { "type": "clip", "class": "Panels.Sample", "draw": [ ["beginFill", 0], ["drawRect", -5, -5, 10, 10] ],
      "scenes": [ { "name": "scene_1", "frames": 3 }, { "name": "scene_2", "frames": 2 } ],
      "frames": [
        { "label": "idle", "actions": [ { "op": "stop" } ],
          "children": [ { "symbol": 1, "name": "btn_close", "x": 10, "y": 20, "filters": [ { "type": "glow", "color": "#ffcc00", "blurX": 8 } ] },
                        { "symbol": 2, "name": "txt_title", "x": 50, "tint": "#112233" } ] },
        { "label": "open", "sound": 0,
          "children": [ { "symbol": 1, "name": "btn_close", "x": 10, "y": 20 },
                        { "symbol": 2, "name": "txt_title", "x": 50 },
                        { "symbol": 3, "name": "icon", "depth": 5, "scale": 2, "alpha": 0.5, "blendMode": "multiply" } ] },
        { "actions": [ { "op": "dispatch", "event": "opened" }, { "op": "gotoAndStop", "label": "idle" } ] },
        { "label": "outro", "repeat": 2, "children": [] }
      ] },
    { "type": "shape", "class": "Parts.Button",
      "draw": [ ["beginFill", "#336699", 1], ["drawRoundRect", 0, 0, 80, 30, 8], ["endFill"],
                ["lineStyle", 2, 0], ["moveTo", 0, 40], ["lineTo", 80, 40],
                ["beginGradientFill", "linear", ["#ff0000", "#0000ff"], [1, 1], [0, 255], [80, 30, 0]], ["drawRect", 0, 50, 80, 10] ] },
    { "type": "text", "width": 200, "height": 30, "html": "<b>Hello</b> ninja",
      "format": { "font": "_sans", "size": 20, "color": "#ffffff", "align": "center" },
      "input": true, "maxChars": 12, "restrict": "a-z" },
    { "type": "bitmap", "bitmap": 0, "smoothing": true }
  ]
})";
}

// A load error is reported here with its text, but the function still returns, so a caller has to
// test the pointer before using it.
std::shared_ptr<Movie> loadSample() {
  auto r = Movie::load(std::string_view(sampleJson()));
  EXPECT_TRUE(r) << r.error;
  return r.movie;
}

}  // namespace

TEST(Movie, LoadsSymbolsTimelinesAndParts) {
  auto movie = loadSample();
  ASSERT_TRUE(movie);
  EXPECT_EQ(movie->classNames(), (std::vector<std::string> { "Panels.Sample", "Parts.Button" }));
  auto clip = std::dynamic_pointer_cast<MovieClip>(movie->make("Panels.Sample"));
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->totalFrames(), 5);
  ASSERT_TRUE(clip->graphicsIfAny());
  EXPECT_EQ(clip->graphicsIfAny()->bounds(false), (Rectangle { -5, -5, 10, 10 }));
  ASSERT_EQ(clip->scenes().size(), 2u);
  EXPECT_EQ(ITEM_OF(clip->scenes(), 1).name, "scene_2");
  ASSERT_EQ(ITEM_OF(clip->scenes(), 1).labels.size(), 1u);
  EXPECT_EQ(ITEM_OF(ITEM_OF(clip->scenes(), 1).labels, 0).name, "outro");
  // Label frames count from the start of their scene: "outro" begins on the fourth frame of the
  // clip, which is the first of scene_2.
  EXPECT_EQ(ITEM_OF(ITEM_OF(clip->scenes(), 1).labels, 0).frame, 1);

  auto close = clip->getChildByName("btn_close");
  ASSERT_TRUE(close);
  EXPECT_DOUBLE_EQ(close->x(), 10);
  ASSERT_EQ(close->filters().size(), 1u);
  EXPECT_EQ(std::get<GlowFilter>(ITEM_OF(close->filters(), 0)).color, 0xFFCC00u);
  EXPECT_DOUBLE_EQ(std::get<GlowFilter>(ITEM_OF(close->filters(), 0)).blurX, 8);
  // getRect leaves strokes out and getBounds includes them. The last rectangle ends at y = 60. The
  // line style is 2 wide, so half of it, 1, spreads beyond the left, right and lower edges: x runs
  // from -1 to 81 and y down to 61. The top stays at 0 because the round rectangle was drawn
  // before the line style was set.
  EXPECT_EQ(close->getRect(close.get()), (Rectangle { 0, 0, 80, 60 }));
  EXPECT_EQ(close->getBounds(close.get()), (Rectangle { -1, 0, 82, 61 }));  // the 2-pixel strokes
  auto title = clip->getChild<TextField>("txt_title");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text(), "Hello ninja");
  EXPECT_TRUE(ITEM_OF(title->runs(), 0).style.bold);
  EXPECT_EQ(ITEM_OF(title->runs(), 0).style.size, 20);
  EXPECT_EQ(title->type(), TextField::Type::Input);
  EXPECT_EQ(title->maxChars(), 12);
  EXPECT_FALSE(title->allowsChar('A'));
  EXPECT_EQ(title->colorTransform().color(), 0x112233u);
  EXPECT_EQ(clip->getChildByName("icon"), nullptr);

  // Frame 2 brings the bitmap in, and starts its sound.
  std::vector<std::string> sounds;
  // The handler is set on the class, not on this clip, and it refers to the local list, so it is
  // taken off again straight after the jump.
  MovieClip::setFrameSoundHandler([&](MovieClip&, const std::string& s) { sounds.push_back(s); });
  clip->gotoAndStop("open");
  MovieClip::setFrameSoundHandler(nullptr);
  EXPECT_EQ(sounds, (std::vector<std::string> { "sounds/click" }));
  auto icon = clip->getChild<Bitmap>("icon");
  ASSERT_TRUE(icon);
  EXPECT_EQ(clip->getChildByName("btn_close"), close);  // the same button across frames
  EXPECT_DOUBLE_EQ(icon->scaleX(), 2);
  EXPECT_DOUBLE_EQ(icon->colorTransform().alphaMultiplier, 0.5);
  EXPECT_TRUE(icon->smoothing());
  EXPECT_EQ(icon->blendMode(), BlendMode::Multiply);
  ASSERT_TRUE(icon->bitmapData());
  EXPECT_EQ(icon->bitmapData()->getPixel32(0, 0), 0xFFFF0000u);
  EXPECT_EQ(icon->bitmapData()->getPixel32(1, 0) >> 24, 0x80u);
  const BitmapData& pixels = *icon->bitmapData();
  // The bitmap stores premultiplied colour, so the raw pixel is compared with the premultiplied
  // form of the colour that pngOf2x1() wrote.
  EXPECT_EQ(ITEM_OF(std::span(pixels.data(), static_cast<size_t>(pixels.width() * pixels.height())), 1),
            BitmapData::premultiply(0x8000FF00));

  // Frame 3 announces "opened" and goes back to "idle", whose action stops the clip.
  int opened = 0;
  clip->addEventListener("opened", [&](Event&) { ++opened; });
  // Frame actions run inside the call, in the order they are listed: "opened" is dispatched first,
  // then the jump to "idle" runs that frame's stop. So no tick is needed, and the clip ends up
  // stopped although it was told to play.
  clip->gotoAndPlay(3);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(clip->currentLabel(), "idle");
  EXPECT_FALSE(clip->isPlaying());
  EXPECT_EQ(clip->getChildByName("icon"), nullptr);

  // "repeat" holds a frame's content for more frames; an empty children list clears them.
  clip->gotoAndStop(2, "scene_2");
  // Frame 2 of scene_2 is frame 5 of the clip, the repeated one: it has no entry of its own and
  // still answers to the label before it.
  EXPECT_EQ(clip->currentLabel(), "outro");
  EXPECT_EQ(clip->numChildren(), 0);

  EXPECT_TRUE(std::dynamic_pointer_cast<MovieClip>(movie->makeRoot()));
  EXPECT_EQ(movie->make("Nothing.Here"), nullptr);
}

TEST(Movie, PackedAndPlainFilesLoadAlike) {
  std::string json = sampleJson();
  auto dir = std::filesystem::temp_directory_path() / "dw_movie_test";
  std::filesystem::create_directories(dir);
  // The file is packed with and without compression; loadFile() is told nothing of the difference,
  // so it has to find it in the file.
  for (bool compress : { true, false }) {
    auto bytes = Movie::pack(json, compress);
    auto path = dir / (compress ? "packed.dwm" : "stored.dwm");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    auto r = Movie::loadFile(path);
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.movie->classNames().size(), 2u);
  }
  auto missing = Movie::loadFile(dir / "none.dwm");
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.error.find("none.dwm"), std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST(Movie, MalformedInputIsRefusedWithAReason) {
  // Wraps the symbols in a minimal document. The text in extra goes in front of the symbol list
  // and therefore has to bring its own closing comma.
  auto doc = [](const std::string& symbols, const std::string& extra = "") {
    return R"({"format":"dwmovie","version":1,)" + extra + R"("symbols":[)" + symbols + "]}";
  };
  // Two hundred balanced brackets are well-formed JSON, so what is left to object to is the depth,
  // which is over the limit of 64.
  std::string deep = R"({"format":"dwmovie","version":1,"x":)" + std::string(200, '[') + std::string(200, ']') + "}";
  struct Case {
    const char* what;
    std::string text;
    const char* reason;  // part of the error text
  };
  // In "mutual nesting" symbols 0 and 1 place each other, one of them on its second frame, so a
  // check of first frames alone would miss the loop. "raw control" is written as an ordinary
  // literal because a raw string would keep the backslash instead of producing the byte 1.
  std::vector<Case> cases {
    { "empty", "", "no signature" },
    { "not json", "hello", "no signature" },
    { "other json", R"({"a":1})", "no \"format\"" },
    { "wrong format", R"({"format":"swf","version":1})", "format is not" },
    { "no version", R"({"format":"dwmovie"})", "no \"version\"" },
    { "future version", R"({"format":"dwmovie","version":2})", "unsupported movie version 2" },
    { "cut short", doc(R"({"type":"clip")"), "at byte" },
    { "trailing text", doc("") + "x", "after the movie" },
    { "deep nesting", deep, "nesting deeper than 64" },
    { "unknown type", doc(R"({"type":"sound"})"), "unknown symbol type" },
    { "no type", doc(R"({"class":"A"})"), "has no type" },
    { "missing symbol", doc(R"({"type":"clip","frames":[{"children":[{"symbol":7}]}]})"), "does not exist" },
    { "child without symbol", doc(R"({"type":"clip","frames":[{"children":[{"name":"a"}]}]})"), "without a symbol" },
    { "self nesting", doc(R"({"type":"clip","frames":[{"children":[{"symbol":0}]}]})"), "contains itself" },
    { "mutual nesting",
      doc(R"({"type":"clip","frames":[{}, {"children":[{"symbol":1}]}]},{"type":"clip","frames":[{"children":[{"symbol":0}]}]})"),
      "contains itself" },
    { "same depth",
      doc(R"({"type":"shape"},{"type":"clip","frames":[{"children":[{"symbol":0,"depth":2},{"symbol":0,"depth":2}]}]})"),
      "two children at depth 2" },
    { "bad root", doc(R"({"type":"shape"})", R"("root":0,)"), "not a clip" },
    { "bad bitmap", doc(R"({"type":"bitmap","bitmap":0})"), "does not exist" },
    { "bad png", doc("", R"("bitmaps":[{"png":"aGVsbG8="}],)"), "bad PNG" },
    { "bad base64", doc("", R"("bitmaps":[{"png":"!!"}],)"), "bad base64" },
    { "bad action", doc(R"({"type":"clip","frames":[{"actions":[{"op":"eval"}]}]})"), "unknown frame action" },
    { "goto without target", doc(R"({"type":"clip","frames":[{"actions":[{"op":"gotoAndPlay"}]}]})"),
      "needs a frame or a label" },
    { "bad command", doc(R"({"type":"shape","draw":[["drawStar",1]]})"), "unknown drawing command" },
    { "short command", doc(R"({"type":"shape","draw":[["drawRect",1,2]]})"), "needs 4 numbers" },
    { "scenes disagree", doc(R"({"type":"clip","scenes":[{"name":"a","frames":3}],"frames":[{}]})"),
      "cover 3 frames of 1" },
    { "duplicate class", doc(R"({"type":"shape","class":"A"},{"type":"shape","class":"A"})"),
      "two symbols are exported" },
    { "bad colour", doc(R"({"type":"shape","draw":[["beginFill","#zz"]]})"), "bad colour" },
    { "huge number", doc(R"({"type":"shape","draw":[["drawRect",1e999,0,1,1]]})"), "out of range" },
    { "bad escape", doc(R"({"type":"shape","class":"\q"})"), "bad escape" },
    { "high surrogate alone", doc(R"({"type":"shape","class":"\ud800x"})"), "lone surrogate" },
    { "high surrogate, then no low one", doc(R"({"type":"shape","class":"\ud800\u0041"})"), "bad surrogate pair" },
    { "two frame lists", doc(R"({"type":"clip","frames":[{"sound":0}],"frames":[]})", R"("sounds":["a"],)"),
      "two frame lists" },
    { "raw control", doc("{\"type\":\"shape\",\"class\":\"a\x01\"}"), "control character" },
  };
  for (const Case& c : cases) {
    auto r = Movie::load(std::string_view(c.text));
    EXPECT_FALSE(r) << c.what;
    // A refusal alone is not enough: the error has to contain the expected fragment, so a case
    // that fails for another reason is noticed.
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.what << ": " << r.error;
  }
}

TEST(Movie, LimitsAndThePackedHeader) {
  std::string json = sampleJson();
  auto packed = Movie::pack(json);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    LoadLimits limits;
    const char* reason;
  };
  // Changes a copy, so that packed stays whole for the other cases. The offsets used below are 4
  // for the container version, 6 for the flags and 8 for the length that the header states.
  auto with = [&](auto change) {
    auto b = packed;
    change(b);
    return b;
  };
  // The limits are set under what the sample needs: it has 4 symbols against 2, 5 frames against 3
  // and 2 pixels against 1. File and text have separate limits, since one applies to the packed
  // bytes and the other to the text unpacked from them.
  LoadLimits tinyFile;
  tinyFile.maxFileBytes = 100;
  LoadLimits tinyText;
  tinyText.maxTextBytes = 100;
  LoadLimits fewSymbols;
  fewSymbols.maxSymbols = 2;
  LoadLimits fewFrames;
  fewFrames.maxFrames = 3;
  LoadLimits smallBitmaps;
  smallBitmaps.maxBitmapPixels = 1;
  std::vector<Case> cases {
    { "oversized file", packed, tinyFile, "larger than 100 bytes" },
    { "oversized text", packed, tinyText, "text is larger than 100 bytes" },
    { "too many symbols", packed, fewSymbols, "more than 2 symbols" },
    { "too many frames", packed, fewFrames, "more than 3 frames" },
    { "bitmap too large", packed, smallBitmaps, "too large" },
    { "header cut", std::vector<uint8_t>(packed.begin(), packed.begin() + 10), {}, "header is cut short" },
    { "body cut", std::vector<uint8_t>(packed.begin(), packed.end() - 5), {}, "cut short" },
    { "extra bytes", with([](auto& b) { b.push_back(0); }), {}, "bytes after the end" },
    { "container version", with([](auto& b) { ITEM_OF(b, 4) = 9; }), {}, "container version 9" },
    { "unknown flag", with([](auto& b) { ITEM_OF(b, 6) |= 4; }), {}, "unknown flags" },
    { "length lies", with([](auto& b) { ITEM_OF(b, 8) ^= 1; }), {}, "header says" },
    { "damaged body", with([](auto& b) { b[b.size() / 2] ^= 0xFF; }), {}, "" },
  };
  for (const Case& c : cases) {
    auto r = Movie::load(std::span<const uint8_t>(c.bytes), c.limits);
    EXPECT_FALSE(r) << c.what;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.what << ": " << r.error;
  }

  // A few symbols that each place the next many times would make millions of objects: refused.
  std::string bomb = R"({"format":"dwmovie","version":1,"symbols":[{"type":"shape"})";
  // Symbol 0 is a shape, and each later symbol places the one before it 16 times. Eight levels
  // need just 128 child entries but would make 16 to the power of 8, or 4,294,967,296, shapes, so
  // the size of the text says nothing about its cost.
  for (int i = 1; i <= 8; ++i) {
    std::string kids;
    for (int k = 0; k < 16; ++k) kids += std::string(k ? "," : "") + R"({"symbol":)" + std::to_string(i - 1) + "}";
    bomb += R"(,{"type":"clip","frames":[{"children":[)" + kids + "]}]}";
  }
  bomb += "]}";
  auto r = Movie::load(std::string_view(bomb));
  EXPECT_FALSE(r);
  EXPECT_NE(r.error.find("makes more than"), std::string::npos) << r.error;
}

TEST(Movie, EveryCutAndFlippedByteFailsCleanly) {
  std::string json = sampleJson();
  auto packed = Movie::pack(json);
  // A prefix can never be valid, since the text's last character is the brace that closes the
  // document. Steps of 7 keep the number of loads down while still cutting at many different
  // places.
  for (size_t n = 0; n < json.size(); n += 7) {
    auto r = Movie::load(std::string_view(json).substr(0, n));
    EXPECT_FALSE(r) << n;
    EXPECT_FALSE(r.error.empty());
  }
  // The fixed seed gives the same sequence on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int i = 0; i < 300; ++i) {
    std::string broken = json;
    broken[rng() % broken.size()] = static_cast<char>(rng());
    auto r = Movie::load(std::string_view(broken));
    // A changed byte may leave the document valid, for instance inside a name, so loading is
    // allowed to succeed; what is required is that a refusal carries an error text.
    EXPECT_TRUE(r || !r.error.empty());
    auto b = packed;
    // The change falls at offset 16 or later, past the header fields altered one by one in the
    // test above. The mask runs from 1 to 255 and is never 0, so the byte is certain to change.
    b[16 + rng() % (b.size() - 16)] ^= static_cast<uint8_t>(1 + rng() % 255);
    auto rp = Movie::load(std::span<const uint8_t>(b));
    EXPECT_TRUE(rp || !rp.error.empty());
  }
}

TEST(ClassSpace, ParentsKeepTheirDefinitions) {
  auto movie = loadSample();
  ASSERT_TRUE(movie);
  auto app = ClassSpace::childOf(ClassSpace::childOf(nullptr));
  // There are three levels: a top space, app below it and child below app. "Parts.Button" is
  // defined here in the top space and later by the movie in child. A lookup from child has to
  // return the top one's sprite, since a parent's definition comes before the child's own.
  app->parent()->define("Parts.Button", [] {
    auto s = std::make_shared<Sprite>();
    s->setName("from parent");
    return s;
  });
  auto child = ClassSpace::childOf(app);
  child->addMovie(movie);
  EXPECT_TRUE(child->hasDefinition("Panels.Sample"));
  EXPECT_FALSE(app->hasDefinition("Panels.Sample"));
  EXPECT_EQ(child->make("Parts.Button")->name(), "from parent");
  EXPECT_TRUE(std::dynamic_pointer_cast<MovieClip>(child->make("Panels.Sample")));
  EXPECT_EQ(child->make("Nope"), nullptr);

  // Instances keep their movie alive after the space lets it go.
  auto inst = child->make("Panels.Sample");
  // With the space and the local movie pointer gone, the instance still has to build a child it
  // has not shown before: "icon" is first placed on the frame "open".
  child.reset();
  movie.reset();
  auto clip = std::dynamic_pointer_cast<MovieClip>(inst);
  clip->gotoAndStop("open");
  EXPECT_NE(clip->getChildByName("icon"), nullptr);
}

namespace {
struct Screen {
  virtual ~Screen() = default;
  virtual std::string describe() const = 0;
};
struct Village : Screen {
  Village(int level, std::string who) : text("village " + std::to_string(level) + " " + who) {}
  std::string describe() const override { return text; }
  std::string text;
};
using TestScreens = ClassRegistry<Screen, int, std::string>;
// The registration runs during static initialisation, so the test below finds the name without
// adding it.
DW_REGISTER_CLASS(TestScreens, "Panels.Village", Village);
}  // namespace

TEST(ClassRegistry, MakesRegisteredClassesByName) {
  auto& reg = TestScreens::instance();
  EXPECT_TRUE(reg.has("Panels.Village"));
  auto v = reg.make("Panels.Village", 3, "kai");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->describe(), "village 3 kai");
  EXPECT_EQ(reg.make("Panels.Nowhere", 1, ""), nullptr);
  // A second registration under a taken name is refused and changes nothing. The factory offered
  // here would return null, so the next line would fail if it had replaced the first one.
  EXPECT_FALSE(reg.add("Panels.Village", [](int, std::string) { return std::shared_ptr<Screen>(); }));
  EXPECT_EQ(reg.make("Panels.Village", 1, "x")->describe(), "village 1 x");
}

namespace {

// A hit effect's art: a clip with a nested clip, a shape and a bitmap on its first frame, a second frame, and an
// action on frame 1.
std::string effectJson() {
  // Frame 2 lists "glow" alone and without its scale and tint, so going there takes the spark and
  // the picture off and changes what stays.
  return R"({
  "format": "dwmovie", "version": 1, "frameRate": 40, "root": 0,
  "bitmaps": [ { "png": ")" +
         base64(pngOf2x1()) + R"(" } ],
  "symbols": [
    { "type": "clip",
      "frames": [
        { "actions": [ { "op": "dispatch", "event": "began" } ],
          "children": [ { "symbol": 1, "name": "a_long_name_for_the_spark", "x": 3, "rotation": 30,
                          "filters": [ { "type": "glow", "color": "#ffcc00" } ] },
                        { "symbol": 2, "name": "glow", "scale": 2, "tint": "#336699" },
                        { "symbol": 3, "name": "pic", "depth": 4, "blendMode": "add" } ] },
        { "children": [ { "symbol": 2, "name": "glow" } ] }
      ] },
    { "type": "clip", "frames": [ { "children": [ { "symbol": 2, "name": "inner" } ] }, {} ] },
    { "type": "shape", "draw": [ ["beginFill", 0], ["drawRect", 0, 0, 4, 4] ] },
    { "type": "bitmap", "bitmap": 0, "smoothing": true }
  ]
})";
}

// What a caller can see of an object and its subtree.
std::string described(const DisplayObject& o) {
  // Pointers are written as present or absent and never as addresses, so trees made by two
  // different movies can give the same string. Numbers are printed with the stream's default six
  // significant digits, which hides smaller rounding differences. Children follow in display
  // order, so a wrong order shows as well.
  std::ostringstream out;
  const Matrix m = o.matrix();
  const ColorTransform& ct = o.colorTransform();
  out << '{' << o.name() << ' ' << m.a << ',' << m.b << ',' << m.c << ',' << m.d << ',' << m.tx << ',' << m.ty << ' '
      << o.scaleX() << ',' << o.scaleY() << ',' << o.rotation() << " a" << o.alpha() << " v" << o.visible() << " m"
      << o.mouseEnabled() << " c" << o.cacheAsBitmap() << o.cacheAsBitmapMatrix().has_value() << " b"
      << blendModeName(o.blendMode()) << " ct" << ct.redMultiplier << ',' << ct.alphaMultiplier << ',' << ct.blueOffset
      << " f" << o.filters().size() << (o.filters() == FilterList { GlowFilter { 0xFFCC00 } }) << " mask"
      << (o.mask() != nullptr) << o.isMask() << o.isHitArea() << " sr" << o.scrollRect().has_value() << " p"
      << o.hasProperty("hp") << " l" << o.listenerCount() << o.hasEnterFrameListener() << " up"
      << (o.parent() != nullptr) << (o.stage() != nullptr);
  // These branches are not exclusive: a clip is a sprite and a container too and passes through
  // several. For the graphics, -1 means that no drawing object exists, which differs from 0, one
  // without commands.
  if (auto* s = dynamic_cast<const Sprite*>(&o)) {
    out << " s" << s->buttonMode() << s->useHandCursor() << s->soundVolume() << (s->hitArea() != nullptr) << " g"
        << (s->graphicsIfAny() ? int(s->graphicsIfAny()->commands().size()) : -1) << " mc" << s->mouseChildren();
  }
  if (auto* clip = dynamic_cast<const MovieClip*>(&o)) {
    out << " frame" << clip->currentFrame() << " playing" << clip->isPlaying() << " script" << clip->hasFrameScript(0)
        << clip->hasFrameScript(1);
  }
  if (auto* shape = dynamic_cast<const Shape*>(&o)) out << " draw" << shape->graphics().commands().size();
  if (auto* bitmap = dynamic_cast<const Bitmap*>(&o))
    out << " bits" << (bitmap->bitmapData() != nullptr) << bitmap->smoothing();
  if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o))
    for (const auto& child : c->children()) out << ' ' << described(*child);
  out << '}';
  return out.str();
}

// Everything a caller can change on an instance, its children included.
void scribbleOn(const std::shared_ptr<MovieClip>& clip, const std::shared_ptr<Stage>& stage) {
  // The clip is shown and ticked first, so that it has really run. The trip to frame 2 and back
  // then takes the spark and the picture off and places them again.
  stage->addChild(clip);
  stage->tick();
  clip->gotoAndStop(2);
  clip->gotoAndStop(1);
  clip->setName("used");
  // The values from here on differ from those of a new instance, so a property that is not reset
  // on release shows up in described().
  clip->setMatrix({ 1, 0.5, 0.2, 1, 7, 8 });
  clip->setAlpha(0.3);
  clip->setVisible(false);
  clip->setMouseEnabled(false);
  clip->setMouseChildren(false);
  clip->setCacheAsBitmap(true);
  clip->setCacheAsBitmapMatrix(Matrix {});
  clip->setBlendMode(BlendMode::Screen);
  clip->setColorTransform(ColorTransform { 0.5, 1, 1, 0.5, 0, 0, 9, 0 });
  clip->setFilters({ BlurFilter {} });
  clip->setScrollRect(Rectangle { 0, 0, 5, 5 });
  clip->setProperty("hp", 12);
  clip->addEventListener(Event::ENTER_FRAME, [](Event&) {});
  clip->addEventListener("began", [](Event&) {});
  clip->setButtonMode(true);
  clip->setUseHandCursor(false);
  clip->setSoundVolume(0.25);
  clip->graphics().drawRect(0, 0, 1, 1);
  clip->addFrameScript(1, [] {});
  // The mask is added as a child, while the hit area below is held through the clip's property
  // alone, so two kinds of hold have to end when the clip is let go.
  auto mask = std::make_shared<Shape>();
  clip->addChild(mask);
  clip->setMask(mask);
  auto area = std::make_shared<Sprite>();
  clip->setHitArea(area);
  auto spark = clip->getChild<MovieClip>("a_long_name_for_the_spark");
  spark->setName("renamed");
  spark->setX(99);
  spark->addEventListener("x", [](Event&) {});
  spark->getChildByName("inner")->setProperty("hp", 1);
  std::static_pointer_cast<Shape>(spark->getChildByName("inner"))->graphics().clear();
  clip->removeChild(clip->getChildByName("glow"));
  clip->getChild<Bitmap>("pic")->setSmoothing(false);
  clip->play();
  // The stage must let go here, or the caller's pointer would not be the last one and its reset()
  // would not release the clip.
  stage->removeChild(clip);
}

}  // namespace

TEST(Movie, AnInstanceLetGoComesBackAsANewOneWouldBe) {
  auto r = Movie::load(std::string_view(effectJson()));
  auto fresh = Movie::load(std::string_view(effectJson()));  // its instances are new ones
  ASSERT_TRUE(r && fresh) << r.error;
  auto movie = r.movie;
  auto stage = Stage::create(nullptr);

  auto used = std::dynamic_pointer_cast<MovieClip>(movie->makeSymbol(0));
  ASSERT_TRUE(used);
  // A bare address, kept for comparison and not read through, because it must not keep the object
  // alive.
  const DisplayObject* address = used.get();
  std::weak_ptr<MovieClip> old = used;
  scribbleOn(used, stage);
  used.reset();
  EXPECT_TRUE(old.expired());  // holders of the old instance see it gone

  auto again = std::dynamic_pointer_cast<MovieClip>(movie->makeSymbol(0));
  auto made = std::dynamic_pointer_cast<MovieClip>(fresh.movie->makeSymbol(0));
  ASSERT_TRUE(again && made);
  EXPECT_EQ(again.get(), address);  // kept and handed out again
  // The object is back at its old address, but under a new owner count: a weak pointer to the
  // earlier use must not come back to life with it.
  EXPECT_TRUE(old.expired());
  EXPECT_EQ(described(*again), described(*made));
  EXPECT_EQ(again->getChildAt(1)->name(), "glow");  // its children in the timeline's order again

  // It plays as a new one: frame 1's action on the first tick, then on to frame 2.
  int began = 0;
  stage->addEventListener(
      "began", [&](Event&) { ++began; }, true);
  stage->addChild(again);
  stage->addChild(made);
  stage->tick();
  // The stage hears the event from both clips, so 2 means once for each.
  EXPECT_EQ(began, 2);
  stage->tick();
  EXPECT_EQ(described(*again), described(*made));
  EXPECT_EQ(again->currentFrame(), 2);
  EXPECT_EQ(again->numChildren(), 1);

  // An instance that outlives its movie goes with its last holder.
  auto shape = movie->makeSymbol(2);
  // r.movie and movie point to the same movie, so both are reset, and the stage and again let go
  // of the clip as well. The shape is then left to be released after the test has given up its
  // pointers to the movie it came from.
  r.movie.reset();
  movie.reset();
  stage->removeChildren();
  again.reset();
  EXPECT_TRUE(std::dynamic_pointer_cast<Shape>(shape));
  shape.reset();
}

namespace {

// A label of a panel: a text field inside a clip, as screens and popups place them.
std::string labelJson() {
  // The field sets many properties of its own, so a reused one has to return to these values and
  // not to the plain defaults of a text field.
  return R"({
  "format": "dwmovie", "version": 1, "frameRate": 40, "root": 0,
  "symbols": [
    { "type": "clip", "frames": [ { "children": [ { "symbol": 1, "name": "txt", "x": 4 } ] } ] },
    { "type": "text", "width": 120, "height": 24, "text": "Ready",
      "format": { "font": "_sans", "size": 14, "color": "#ffcc00", "align": "center" },
      "wordWrap": true, "border": true, "borderColor": "#112233", "maxChars": 20, "restrict": "A-Z" }
  ]
})";
}

// What a caller can see of a text field, over what it can see of any object.
std::string describedText(const TextField& t) {
  std::ostringstream out;
  // A part of the format that is not set is printed as a value no real one has: 1u << 30 lies
  // above the 24 bits of a colour, and -1 is no size. Line count and text width come from the
  // layout, so leftovers of an old layout show up here too.
  const TextFormat& f = t.defaultTextFormat();
  out << described(t) << " [" << t.text() << "] " << t.htmlText() << " runs" << t.runs().size() << " fmt"
      << f.font.value_or("-") << f.size.value_or(-1) << ',' << f.color.value_or(1u << 30) << ',' << f.bold.has_value()
      << f.url.has_value() << " type" << int(t.type()) << " pw" << t.displayAsPassword() << " max" << t.maxChars()
      << " r" << t.restrict() << t.allowsChar('a') << t.allowsChar('A') << " ww" << t.wordWrap() << t.multiline()
      << " as" << int(t.autoSize()) << " sel" << t.selectable() << t.mouseWheelEnabled() << " bd" << t.border()
      << t.borderColor() << " bg" << t.background() << t.backgroundColor() << " box" << t.boxWidth() << ','
      << t.boxHeight() << " w" << t.width() << ',' << t.height() << " lines" << t.numLines() << ',' << t.textWidth()
      << " scroll" << t.scrollV() << " caret" << t.caretIndex() << ',' << t.selectionBeginIndex() << ','
      << t.selectionEndIndex();
  return out.str();
}

}  // namespace

TEST(Movie, ATextLetGoComesBackAsANewOneWouldBe) {
  auto r = Movie::load(std::string_view(labelJson()));
  auto fresh = Movie::load(std::string_view(labelJson()));  // its instances are new ones
  ASSERT_TRUE(r && fresh) << r.error;
  auto stage = Stage::create(nullptr);

  auto panel = std::dynamic_pointer_cast<MovieClip>(r.movie->makeSymbol(0));
  ASSERT_TRUE(panel);
  auto txt = panel->getChild<TextField>("txt");
  ASSERT_TRUE(txt);
  const DisplayObject* address = txt.get();
  std::weak_ptr<TextField> old = txt;
  stage->addChild(panel);
  txt->setHtmlText("<font color=\"#00ff00\"><b>Long</b> text that wraps over more than one line of the box</font>");
  txt->setTextFormat(TextFormat { .size = 30, .url = "event:x" }, 2, 6);
  txt->setTextColor(0x445566);
  txt->setDefaultTextFormat(TextFormat { .font = "Courier", .bold = true });
  txt->setType(TextField::Type::Input);
  txt->setDisplayAsPassword(true);
  txt->setMaxChars(3);
  txt->setRestrict("0-9");
  txt->setWordWrap(false);
  txt->setMultiline(true);
  txt->setAutoSize(TextField::AutoSize::Right);
  txt->setSelectable(false);
  txt->setMouseWheelEnabled(false);
  txt->setBorder(false);
  txt->setBackground(true);
  txt->setBackgroundColor(0x010203);
  txt->setWidth(300);
  txt->setHeight(5);
  txt->setSelection(1, 4);
  txt->setScrollV(2);
  txt->setProperty("hp", 3);
  txt->addEventListener(Event::CHANGE, [](Event&) {});
  EXPECT_GT(txt->numLines(), 0);  // laid out once, in the used state
  stage->removeChild(panel);
  // The panel also holds the field as its child, so the field is released only once both pointers
  // are gone.
  txt.reset();
  panel.reset();
  EXPECT_TRUE(old.expired());  // holders of the old field see it gone

  auto again = std::dynamic_pointer_cast<MovieClip>(r.movie->makeSymbol(0));
  auto made = std::dynamic_pointer_cast<MovieClip>(fresh.movie->makeSymbol(0));
  ASSERT_TRUE(again && made);
  auto againTxt = again->getChild<TextField>("txt");
  auto madeTxt = made->getChild<TextField>("txt");
  ASSERT_TRUE(againTxt && madeTxt);
  // The address is that of the field inside the panel: reuse covers a clip's children, not just
  // the clip that was asked for.
  EXPECT_EQ(againTxt.get(), address);  // kept and handed out again
  EXPECT_TRUE(old.expired());
  EXPECT_EQ(describedText(*againTxt), describedText(*madeTxt));
  EXPECT_EQ(againTxt->text(), "Ready");
  // And it takes text as a new one does.
  againTxt->setText("Go\rnow");
  madeTxt->setText("Go\rnow");
  // Compared again after new text, since a leftover in the wrapping or the layout might show only
  // once the field is laid out anew.
  EXPECT_EQ(describedText(*againTxt), describedText(*madeTxt));
}

namespace {

// A clip of the program that art can place: never kept for reuse, since it is always made new.
class PreparedLantern : public MovieClip {
 public:
  using MovieClip::MovieClip;
};
// Ties the class to the "class" name of symbol 6 in bodyJson(), so that art can place a
// PreparedLantern by that name.
DW_REGISTER_CLASS(ClipClasses, "Tests.PreparedLantern", PreparedLantern);

// A unit's body: standing (a torso), hit (a flash over the torso, which moves a depth up), the flash again a depth up
// with a spark (a clip that places a dot, then a ring) and the lantern, and an action on the hit frame.
std::string bodyJson() {
  // Symbols by number: 0 is the body, 1 the torso, 2 the flash, 3 the spark, 4 the dot, 5 the
  // ring, 6 the lantern, and 7 a shape that no frame places. A move to another depth takes a
  // second instance of the same symbol, and the pool counts in the tests below follow from this.
  return R"({
  "format": "dwmovie", "version": 1, "frameRate": 40, "root": 0,
  "symbols": [
    { "type": "clip", "frames": [
        { "label": "standby", "children": [ { "symbol": 1, "name": "torso" } ] },
        { "label": "hit", "actions": [ { "op": "dispatch", "event": "struck" } ],
          "children": [ { "symbol": 2, "name": "flash" }, { "symbol": 1, "name": "torso", "depth": 2 } ] },
        { "children": [ { "symbol": 1, "name": "torso", "depth": 2 }, { "symbol": 2, "name": "flash_over_the_torso", "depth": 3 },
                        { "symbol": 3, "name": "spark", "depth": 4 }, { "symbol": 6, "name": "lantern", "depth": 5 } ] } ] },
    { "type": "shape", "draw": [ ["beginFill", "#336699", 1], ["drawRect", 0, 0, 20, 40] ] },
    { "type": "shape", "draw": [ ["beginFill", "#ff3030", 0.4], ["drawRect", -5, -5, 30, 50] ] },
    { "type": "clip", "frames": [ { "children": [ { "symbol": 4, "name": "dot" } ] },
                                  { "children": [ { "symbol": 5, "name": "ring" } ] } ] },
    { "type": "shape", "draw": [ ["beginFill", "#ffffff", 1], ["drawCircle", 0, 0, 2] ] },
    { "type": "shape", "draw": [ ["lineStyle", 1, "#ffffff"], ["drawCircle", 0, 0, 6] ] },
    { "type": "clip", "class": "Tests.PreparedLantern", "frames": [ { "children": [ { "symbol": 4, "name": "dot" } ] } ] },
    { "type": "shape", "draw": [ ["beginFill", "#000000", 1], ["drawRect", 0, 0, 1, 1] ] }
  ]
})";
}

}  // namespace

TEST(Movie, APreparedClipGoesThroughItsFramesFromThePoolAndShowsWhatANewOneWould) {
  auto r = Movie::load(std::string_view(bodyJson()));
  auto fresh = Movie::load(std::string_view(bodyJson()));
  ASSERT_TRUE(r && fresh) << r.error << fresh.error;
  auto body = r.movie->makeRoot();
  auto plain = fresh.movie->makeRoot();
  int struck = 0;
  // Both clips share one counter, so a visit of the pair to "hit" adds 2.
  for (const auto& clip : { body, plain }) clip->addEventListener("struck", [&](Event&) { ++struck; });
  const std::string before = described(*body);

  r.movie->prepare(*body);
  EXPECT_EQ(struck, 0);  // nothing of the timeline runs
  EXPECT_EQ(described(*body), before);
  EXPECT_EQ(body->currentFrame(), 1);
  // Of each symbol, as many as a change of frame holds at once, less what the body holds now.
  const struct {
    int symbol;
    size_t kept;
    const char* why;
  } cases[] = {
    { 0, 0, "the body itself" },
    { 1, 2,
      "the torso moves a depth up on \"hit\" and back on \"standby\": sent there and back within one tick, "
      "the standing one, the raised one and a new standing one are held at once" },
    { 2, 2, "the flash moves a depth up after \"hit\"" },
    { 3, 1, "the spark, made with what its first frame places" },
    { 4, 2, "a dot in the spark and one in the lantern" },
    { 5, 1, "the spark's ring, on its own second frame" },
    { 6, 0, "a clip of the program is always made new" },
    { 7, 0, "placed by no frame" },
  };
  for (const auto& c : cases) EXPECT_EQ(r.movie->kept(c.symbol), c.kept) << c.why;
  r.movie->prepare(*body);  // prepared once is enough: nothing more is made
  for (const auto& c : cases) EXPECT_EQ(r.movie->kept(c.symbol), c.kept) << c.why;

  // The frames show what they show on a clip of an unprepared movie, and take the kept instances.
  auto stage = Stage::create(nullptr);
  stage->addChild(body);
  stage->addChild(plain);
  // Goes to "hit" twice, so the second visit runs on instances that have been used and returned,
  // not on freshly prepared ones. Two visits by two clips make the 4 counted below.
  for (const char* label : { "hit", "standby", "hit" }) {
    body->gotoAndStop(label);
    plain->gotoAndStop(label);
    EXPECT_EQ(described(*body), described(*plain)) << label;
  }
  EXPECT_EQ(struck, 4);
  body->gotoAndStop(3);
  plain->gotoAndStop(3);
  EXPECT_EQ(described(*body), described(*plain));
  EXPECT_EQ(body->getChildAt(1)->name(), "flash_over_the_torso");
  // The count of flashes starts at 2, and "hit" leaves 1. Frame 3 takes that one for the higher
  // depth and the flash of "hit" comes back, which makes 1 again.
  EXPECT_EQ(r.movie->kept(2), 1u);  // the flash of "hit" went back; one is shown, one waits
  // The body is stopped on frame 3, but the spark inside it has a timeline of its own and goes on,
  // which is what takes the kept ring out of the pool.
  stage->tick();
  stage->tick();
  EXPECT_EQ(described(*body), described(*plain));  // the spark on its second frame, its ring from the pool
  EXPECT_EQ(r.movie->kept(5), 0u);
}

TEST(Movie, APreparedClipSentToALabelAndBackWithinOneTickTakesBothFromThePool) {
  auto r = Movie::load(std::string_view(bodyJson()));
  auto fresh = Movie::load(std::string_view(bodyJson()));
  ASSERT_TRUE(r && fresh) << r.error << fresh.error;
  auto body = r.movie->makeRoot();
  auto plain = fresh.movie->makeRoot();
  r.movie->prepare(*body);
  // The torsos the pool keeps, seen by taking them all and letting them go again.
  std::set<const DisplayObject*> kept;
  {
    // The torsos are held in a vector until the pool is empty; letting each go at once would put
    // it back, and the loop would not end. They return together when the block closes, so the pool
    // is again as prepare() left it.
    std::vector<DisplayObjectPtr> taken;
    while (r.movie->kept(1) > 0) taken.push_back(r.movie->makeSymbol(1));
    for (const auto& torso : taken) kept.insert(torso.get());
  }
  EXPECT_EQ(kept.size(), 2u);

  // Hit, then back to standing, in one frame tick: the stage holds what leaves the body until the tick ends.
  auto stage = Stage::create(nullptr);
  stage->addChild(body);
  stage->addChild(plain);
  const DisplayObject* raised = nullptr;
  const DisplayObject* standing = nullptr;
  // Let A be the torso shown and B and C the kept ones. "hit" takes B, and A leaves the body but
  // is still held by the stage; "standby" then takes C, because A is not back yet. With a single
  // torso kept, this second jump would have to make a new one. When the tick ends A and B return,
  // which gives the 2 checked below.
  stage->addEventListener(Event::ENTER_FRAME, [&](Event&) {
    for (const auto& clip : { body, plain }) clip->gotoAndStop("hit");
    raised = body->getChildByName("torso").get();
    EXPECT_EQ(described(*body), described(*plain));
    for (const auto& clip : { body, plain }) clip->gotoAndStop("standby");
    standing = body->getChildByName("torso").get();
    EXPECT_EQ(described(*body), described(*plain));
  });
  stage->tick();
  EXPECT_TRUE(kept.count(raised));
  EXPECT_TRUE(kept.count(standing));
  EXPECT_NE(raised, standing);
  EXPECT_EQ(r.movie->kept(1), 2u);  // the first standing torso and the raised one came back when the tick ended
}

namespace {

// A skill's clip with a wash over the screen on both its frames (a clip that places a shape), which the program
// takes out of the clip to show it on a layer of its own.
std::string castJson() {
  // The wash keeps its depth and changes only its x between the frames, so going from one to the
  // other normally moves the instance already there. A second one is needed just when the program
  // has taken the first away.
  return R"({
  "format": "dwmovie", "version": 1, "frameRate": 40, "root": 0,
  "symbols": [
    { "type": "clip", "frames": [
        { "children": [ { "symbol": 1, "name": "fullScreenEffect", "x": 0 } ] },
        { "children": [ { "symbol": 1, "name": "fullScreenEffect", "x": 4 } ] } ] },
    { "type": "clip", "frames": [ { "children": [ { "symbol": 2, "name": "wash" } ] } ] },
    { "type": "shape", "draw": [ ["beginFill", "#ffffff", 0.5], ["drawRect", 0, 0, 800, 600] ] }
  ]
})";
}

}  // namespace

TEST(Movie, AnotherInstanceOfATakenOutClipIsKeptAndLooksAsANewOneWould) {
  auto r = Movie::load(std::string_view(castJson()));
  auto fresh = Movie::load(std::string_view(castJson()));
  ASSERT_TRUE(r && fresh) << r.error << fresh.error;
  auto cast = r.movie->makeRoot();
  auto plain = fresh.movie->makeRoot();
  auto wash = cast->getChild<MovieClip>("fullScreenEffect");
  ASSERT_TRUE(wash);
  r.movie->prepare(*cast);
  EXPECT_EQ(r.movie->kept(1), 0u);  // the wash stays at its depth from frame to frame: prepare keeps none
  r.movie->prepareAnother(*wash);
  EXPECT_EQ(r.movie->kept(1), 1u);
  EXPECT_EQ(r.movie->kept(2), 1u);  // with what its first frame places
  r.movie->prepareAnother(*wash);  // at least one: nothing more is made
  EXPECT_EQ(r.movie->kept(1), 1u);
  // The spare is taken and let go again to learn its address and that of the shape in it. At the
  // end of the block it is back in the pool, ready for the frame change below.
  const DisplayObject* another = nullptr;
  const DisplayObject* inside = nullptr;
  {
    auto one = std::dynamic_pointer_cast<MovieClip>(r.movie->makeSymbol(1));
    ASSERT_TRUE(one && one->numChildren() == 1);
    another = one.get();
    inside = one->getChildAt(0).get();
  }

  // Taken out to a layer, as a cast holds it; the next frame places a new wash, the one kept.
  auto stage = Stage::create(nullptr);
  auto layer = std::make_shared<Sprite>();
  stage->addChild(cast);
  stage->addChild(plain);
  stage->addChild(layer);
  // Adding the wash to the layer takes it off the cast, so its depth is empty when frame 2 comes.
  // The plain clip is treated the same way to keep the two trees comparable.
  layer->addChild(wash);
  layer->addChild(plain->getChildByName("fullScreenEffect"));
  cast->gotoAndStop(2);
  plain->gotoAndStop(2);
  auto made = cast->getChild<MovieClip>("fullScreenEffect");
  ASSERT_TRUE(made);
  EXPECT_EQ(made.get(), another);
  // The inner shape is the same as well: the spare came out of the pool with its contents.
  EXPECT_EQ(made->getChildAt(0).get(), inside);
  EXPECT_NE(made, wash);
  EXPECT_EQ(described(*cast), described(*plain));
  EXPECT_EQ(r.movie->kept(1), 0u);
}
