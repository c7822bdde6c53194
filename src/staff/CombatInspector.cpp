/*
 * Draws a text overlay that samples the display tree under the shell's screen host and lists what
 * is costly to draw. One Inspector in g_inspector holds all state while the overlay is up, and its
 * existence is what isVisible reports. The ticker's frame event drives onFrame, which lets runScan
 * through once per REPORT_MS. A scan walks the tree once, tallying through classify, then visits
 * the unit holders for their own lines. Whether a clip animates is judged by comparing its frame
 * with the one stored by the previous scan, so that map may be replaced only after both passes
 * have read it.
 */
#include "staff/CombatInspector.h"

#include <exception>
#include <fstream>
#include <optional>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "com/utils/DisplayNames.h"
#include "platform/display/Bitmap.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/files/Files.h"
#include "platform/log/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/window/Device.h"
#include "shell/Screen.h"
#include "shell/main.h"
#include "staff/LabKit.h"
#include "staff/MovieInspector.h"

namespace dw::staff {

namespace {

// The frame each clip of more than one frame showed at a scan. The clips are held weakly: one taken off the screen
// is not kept alive here, and a new object at a freed address is not taken for the old one.
struct SeenFrame {
  std::weak_ptr<DisplayObject> clip;
  int frame { 0 };
};
using FrameMap = std::unordered_map<const DisplayObject*, SeenFrame>;

// The frame stored for this very clip, or nothing when it was not seen. The map is keyed by raw
// address, so a hit alone proves little: the owner comparison asks whether the stored weak pointer
// and the clip share one control block, which a new object at a reused address does not.
std::optional<int> frameAt(const FrameMap& frames, const DisplayObjectPtr& clip) {
  auto it = frames.find(clip.get());
  if (it == frames.end()) return std::nullopt;
  const std::weak_ptr<DisplayObject>& seen = it->second.clip;
  if (seen.owner_before(clip) || clip.owner_before(seen)) return std::nullopt;
  return it->second.frame;
}

// Counts each entry but keeps only the first LIST_CAP names, so the report stays short: with eight
// filtered objects, total is 8 and six are named.
struct Hotspots {
  size_t total { 0 };
  std::vector<std::string> names;
  void add(std::string entry) {
    ++total;
    if (names.size() < CombatInspector::LIST_CAP) names.push_back(std::move(entry));
  }
  std::string written() const {
    if (names.empty()) return "";
    std::string out = "  -> ";
    for (size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + names[i];
    if (names.size() == CombatInspector::LIST_CAP) out += " \u2026";
    return out;
  }
};

// The tallies of one walk. The stage size given here stands in when the root has no stage; only
// frames outlives the scan, as the next one's point of comparison.
struct Scan {
  size_t containers { 0 }, shapes { 0 }, bitmaps { 0 }, texts { 0 }, others { 0 };
  size_t animating { 0 }, standing { 0 }, oneFrame { 0 };
  Hotspots filters, blends, cached, large;
  double stageWidth { 1920 }, stageHeight { 1080 };
  FrameMap frames;
};

// The shell is held weakly, so an open overlay does not keep it alive; runScan locks it anew at
// each scan.
struct Inspector {
  std::weak_ptr<main> shell;
  std::shared_ptr<Sprite> ticker;
  std::shared_ptr<TextField> text;
  std::optional<int64_t> lastReport;  // none until the first scan, which runs on the first frame
  // Empty at the first scan, so each clip of several frames then counts as stopped; movement can
  // show from the second scan on.
  FrameMap previous;
};
std::unique_ptr<Inspector> g_inspector;

using labkit::fixed;

// At most `most` bytes of the text, cut where a character starts.
std::string cut(const std::string& text, size_t most) {
  if (text.size() <= most) return text;
  // The byte at the cut is the first one dropped. While it is a UTF-8 continuation byte (10xxxxxx)
  // the cut moves back, so a character is dropped whole: with most = 18 and a two-byte character
  // at bytes 17 and 18, the cut lands at 17.
  size_t end = most;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// Keeps what follows the last dot, so "a.b.Hero" gives "Hero"; a name without a dot stays whole.
std::string className(const DisplayObject& object) {
  std::string name = MovieInspector::qualifiedClassName(object);
  if (size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(0, dot + 1);
  return name;
}

// The instance name says more than the class, so the class only steps in where the name is empty.
// The 18-byte limit keeps the hotspot lists readable.
std::string shortName(const DisplayObject& object) {
  return cut(object.name().empty() ? className(object) : object.name(), 18);
}

std::string filterKinds(const platform::display::FilterList& filters) {
  // Indexed by the variant's alternative number, so the order here must follow the order of the
  // types in Filter. The assertion below catches a differing count, not a differing order.
  static constexpr const char* KINDS[] = { "Glow", "DropShadow", "Blur", "ColorMatrix", "Bevel" };
  static_assert(std::size(KINDS) == std::variant_size_v<platform::display::Filter>);
  std::string out = "[";
  for (size_t i = 0; i < filters.size(); ++i) out += (i ? "," : "") + std::string(KINDS[filters[i].index()]);
  return out + "]";
}

// A clip of more than one frame: its frame goes into the scan's map; animating when the previous scan saw it on
// another frame.
bool animating(const DisplayObjectPtr& object, const FrameMap& previous, FrameMap* frames) {
  auto* clip = dynamic_cast<MovieClip*>(object.get());
  if (!clip || clip->totalFrames() <= 1) return false;
  const int frame = clip->currentFrame();
  // Recorded even when the clip stands still, since the next scan needs a frame to compare with.
  // Callers that only want the answer pass null.
  if (frames) (*frames)[object.get()] = SeenFrame { object, frame };
  const std::optional<int> before = frameAt(previous, object);
  // A clip not seen before has no earlier frame and counts as not animating, as does one found on
  // the same frame again.
  return before && *before != frame;
}

// Puts the object under exactly one kind, then checks it for each hotspot independently, so one
// object can appear in several lists. MovieClip is tested ahead of the plain container, because a
// clip is a container too and would otherwise never have its frames looked at.
void classify(const DisplayObjectPtr& object, const FrameMap& previous, Scan& scan) {
  DisplayObject& o = *object;
  if (auto* clip = dynamic_cast<MovieClip*>(&o)) {
    ++scan.containers;
    if (clip->totalFrames() > 1) {
      if (animating(object, previous, &scan.frames))
        ++scan.animating;
      else
        ++scan.standing;
    } else {
      ++scan.oneFrame;
    }
  } else if (dynamic_cast<DisplayObjectContainer*>(&o)) {
    ++scan.containers;
  } else if (dynamic_cast<platform::display::Shape*>(&o)) {
    ++scan.shapes;
  } else if (dynamic_cast<platform::display::Bitmap*>(&o)) {
    ++scan.bitmaps;
  } else if (dynamic_cast<TextField*>(&o)) {
    ++scan.texts;
  } else {
    ++scan.others;
  }
  // The kind is already counted here, so an object whose properties throw still belongs to the
  // total, with the hotspots added before the failure kept.
  try {
    if (!o.filters().empty()) scan.filters.add(shortName(o) + filterKinds(o.filters()));
    if (o.blendMode() != platform::display::BlendMode::Normal)
      scan.blends.add(shortName(o) + "[" + platform::display::blendModeName(o.blendMode()) + "]");
    if (o.cacheAsBitmap()) scan.cached.add(shortName(o));
    const double w = o.width(), h = o.height();
    // Both sides must reach half the stage: on 1920x1080 a 960x540 object is listed, while a
    // 1920x500 strip is not.
    if (w >= scan.stageWidth / 2 && h >= scan.stageHeight / 2)
      scan.large.add(shortName(o) + " " + std::to_string(static_cast<long long>(w)) + "x" +
                     std::to_string(static_cast<long long>(h)) + (o.cacheAsBitmap() ? " cacheY" : " cacheN"));
  } catch (const std::exception&) {
    // What cannot be read adds nothing.
  }
}

// Every object under the container, each before its own children; a child that fails is passed over.
template <class Visit>
void walk(const DisplayObjectContainer& root, Visit&& visit) {
  const int count = root.numChildren();
  for (int i = 0; i < count; ++i) {
    // The descent shares the try with the visit, so a child whose visit throws is skipped together
    // with everything beneath it, and its siblings still get their turn.
    try {
      DisplayObjectPtr child = root.getChildAt(i);
      if (!child) continue;
      visit(child);
      if (auto* inner = dynamic_cast<DisplayObjectContainer*>(child.get())) walk(*inner, visit);
    } catch (const std::exception&) { continue; }
  }
}

// A match counts only at the start of the name: rfind with position 0 looks nowhere else, so
// "old_charMc_1" is no holder.
bool isHolder(const DisplayObject& object) {
  const std::string& name = object.name();
  for (std::string_view prefix : CombatInspector::PARTICIPANT_PREFIXES)
    if (name.rfind(prefix, 0) == 0) return true;
  return false;
}

// One line for a holder. holderBox is the same object seen as a container, or null when it is
// none; then no child is looked up and the counts stay 0. Values not reached before a failure keep
// their "-" or "?" marks.
std::string holderLine(const DisplayObjectContainer* holderBox, const DisplayObject& holder, const FrameMap& previous) {
  std::string name = holder.name();
  // Pads short names so the columns line up: "charMc_0" has 8 characters and gets 5 spaces.
  if (name.size() < 13) name.append(13 - name.size(), ' ');
  std::string frame = "-", label, cache = "?", play = "-";
  size_t kids = 0, anim = 0, filtered = 0;
  try {
    // Frame, label and cache are read from the child named "charMc" where there is one, else from
    // the holder itself. The raw pointer stays good after the lookup's own pointer is gone,
    // because the container still owns the child.
    const DisplayObject* rig = &holder;
    if (holderBox)
      if (auto named = holderBox->getChildByName("charMc")) rig = named.get();
    if (auto* clip = dynamic_cast<const MovieClip*>(rig)) {
      frame = std::to_string(clip->currentFrame()) + "/" + std::to_string(clip->totalFrames());
      if (std::string at = clip->currentFrameLabel(); !at.empty()) label = "'" + at + "'";
      cache = clip->cacheAsBitmap() ? "Y" : "N";
    }
    if (holderBox)
      walk(*holderBox, [&](const DisplayObjectPtr& o) {
        // Counts descendants at any depth, without the holder itself. Null is passed for the map
        // because the main walk has already recorded these frames.
        ++kids;
        if (animating(o, previous, nullptr)) ++anim;
        if (!o->filters().empty()) ++filtered;
      });
    play = anim > 0 ? "Y" : "N";
  } catch (const std::exception&) { play = "-"; }
  return "  " + name + " vis=" + (holder.visible() ? "Y" : "N") + " play=" + play + " f=" + frame + " " + label +
         " cache=" + cache + " kids=" + std::to_string(kids) + " anim=" + std::to_string(anim) +
         " filt=" + std::to_string(filtered);
}

// Looks for holders directly under the root first, and only if none is there one level further
// down, inside each screen. It takes the previous scan's frames, so it must run before runScan
// replaces them.
std::string participantLines(const DisplayObjectContainer& root, const FrameMap& previous) {
  std::string out;
  size_t lines = 0;
  for (const DisplayObjectPtr& child : root.children()) {
    if (!child || !isHolder(*child)) continue;
    // The counter rises before the break, so it ends above zero whenever a holder was met, which
    // the test after the loop relies on.
    if (lines++ == CombatInspector::HOLDER_LINES) break;
    out += holderLine(dynamic_cast<const DisplayObjectContainer*>(child.get()), *child, previous) + "\n";
  }
  if (lines > 0) return out;
  // In a battle the holders belong to the battle screen, a screen of the kit, whose art is its content.
  for (const DisplayObjectPtr& screen : root.children()) {
    // Casting a null child gives null, which the check below skips. A Screen with art is replaced
    // by that art, so the holders are sought among the art's children.
    auto* box = dynamic_cast<const DisplayObjectContainer*>(screen.get());
    if (auto* kit = dynamic_cast<const Screen*>(box); kit && kit->art()) box = kit->art().get();
    if (!box) continue;
    for (const DisplayObjectPtr& child : box->children())
      if (child && isHolder(*child)) {
        ++lines;
        out += holderLine(dynamic_cast<const DisplayObjectContainer*>(child.get()), *child, previous) + "\n";
      }
  }
  return lines > 0 ? out : "  (no charMc_/enemyMc_ holders found)\n";
}

void appendToLog(const std::string& report) {
  const platform::files::Folder storage = platform::files::applicationStorage();
  std::error_code ec;
  // The error code form does not throw. If the folder cannot be made, opening the file fails and
  // the writes below do nothing.
  std::filesystem::create_directories(storage.root(), ec);
  auto path = storage.resolve(CombatInspector::LOG_FILE);
  if (!path) return;
  std::ofstream out(*path, std::ios::binary | std::ios::app);
  out << report << "\n\n";  // a failure to write is let go: the overlay and the debug log have the report
}

void runScan(Inspector& in) {
  auto shell = in.shell.lock();
  auto root = shell ? shell->loader() : nullptr;
  if (!root) {
    in.text->setText(CombatInspector::NO_LOADER);
    return;
  }
  Scan scan;
  platform::display::Stage* stage = root->stage();
  // Set before the walk, because classify measures "large" against these sizes.
  if (stage) {
    scan.stageWidth = stage->stageWidth();
    scan.stageHeight = stage->stageHeight();
  }
  walk(*root, [&](const DisplayObjectPtr& o) { classify(o, in.previous, scan); });
  // Each object falls under one kind only, so the five counters add up to the number of objects.
  const size_t objects = scan.containers + scan.shapes + scan.bitmaps + scan.texts + scan.others;
  const std::string quality = stage ? shell->displayQuality() : "?";
  std::string report = "COMBAT INSPECTOR (F4)   mem " +
                       fixed(static_cast<double>(platform::device::memoryInUse()) / 1048576, 1) + " MB   objs " +
                       std::to_string(objects) + "   q " + quality + "\n" + "  types: cont " +
                       std::to_string(scan.containers) + "  shape " + std::to_string(scan.shapes) + "  bmp " +
                       std::to_string(scan.bitmaps) + "  text " + std::to_string(scan.texts) + "  other " +
                       std::to_string(scan.others) + "\n" + "  clips: ANIMATING " + std::to_string(scan.animating) +
                       "   stopped " + std::to_string(scan.standing) + "   1-frame " + std::to_string(scan.oneFrame) +
                       "\n" + "RENDER HOTSPOTS  (filters/blend recompute per frame; cache thrashes if animated)\n" +
                       "  filters:  " + std::to_string(scan.filters.total) + scan.filters.written() + "\n" +
                       "  blend!=norm: " + std::to_string(scan.blends.total) + scan.blends.written() + "\n" +
                       "  cacheAsBitmap: " + std::to_string(scan.cached.total) + scan.cached.written() + "\n" +
                       "  large(>=half stage): " + std::to_string(scan.large.total) + scan.large.written() + "\n" +
                       "PARTICIPANTS  (play/f/label = idle-anim state; cache=Y+anim>0 = thrash)\n" +
                       participantLines(*root, in.previous);
  // Must follow participantLines, which compares with the old map; swapped earlier, each holder
  // would be compared with this very scan and show no movement.
  in.previous = std::move(scan.frames);
  in.text->setText(report);
  platform::Log::debug("[COMBAT_INSPECTOR]\n" + report);
  if (CombatInspector::FILE_LOG) appendToLog(report);
}

void onFrame() {
  Inspector& in = *g_inspector;
  platform::display::Stage* stage = in.ticker->stage();
  const int64_t now = stage && stage->runtime() ? stage->runtime()->now() : 0;
  if (in.lastReport && now - *in.lastReport < CombatInspector::REPORT_MS) return;
  // Noted before the scan runs, so one that throws is tried again after a full interval and not on
  // each frame.
  in.lastReport = now;
  try {
    runScan(in);
  } catch (const std::exception& e) { in.text->setText(std::string("COMBAT INSPECTOR error: ") + e.what()); }
}

}  // namespace

void CombatInspector::toggle(main& shell) {
  if (isVisible()) return hide();
  auto stage = shell.stage();
  if (!stage) return;
  g_inspector = std::make_unique<Inspector>();
  Inspector& in = *g_inspector;
  in.shell = std::static_pointer_cast<main>(shell.shared_from_this());
  in.ticker = std::make_shared<Sprite>();
  in.ticker->setName("combatInspector");
  in.ticker->setMouseEnabled(false);
  in.ticker->setMouseChildren(false);
  in.text = labkit::overlayText("combatInspectorText", X, Y, 12);
  in.text->setText(FIRST_TEXT);
  in.ticker->addChild(in.text);
  stage->addChild(in.ticker);
  // The listener captures nothing and asks for the global each time, so a frame event that arrives
  // after hide finds null and does nothing.
  in.ticker->addEventListener(Event::ENTER_FRAME, [](Event&) {
    if (g_inspector) onFrame();
  });
}

void CombatInspector::hide() {
  if (!g_inspector) return;
  // Taken out of the global first, so the inspector already counts as hidden while it is
  // dismantled; the local pointer keeps the ticker and text alive until the end of the function.
  std::unique_ptr<Inspector> in = std::move(g_inspector);
  in->ticker->removeEventListeners(Event::ENTER_FRAME);
  in->ticker->removeFromParent();
}

bool CombatInspector::isVisible() { return g_inspector != nullptr; }

std::shared_ptr<TextField> CombatInspector::field() { return g_inspector ? g_inspector->text : nullptr; }

}  // namespace dw::staff
