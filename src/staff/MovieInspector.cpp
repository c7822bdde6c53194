/*
 * Shows a movie over the running shell so that staff can check it: it logs the display tree, tests
 * for the parts that the asset's file name calls for, centres the art and offers buttons for its
 * longest timeline. A movie comes from chosen local files or by name through the shell's "panels"
 * queue, and both ways end in showDebugPanelContent(). That method closes the previous panel
 * first, then builds the overlay that the banner, the chip and the animation strip hang on.
 * Loading and listener callbacks hold the inspector weakly and do nothing once it is gone.
 * closeDebugPanel() undoes all of this, so a listener or field added for a panel has to be
 * released there too.
 */
#include "staff/MovieInspector.h"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <typeinfo>

#include "com/utils/DisplayNames.h"
#include "platform/display/Event.h"
#include "platform/display/Graphics.h"
#include "platform/display/Stage.h"
#include "platform/display/Timeline.h"
#include "platform/loader/AssetLoader.h"
#include "platform/log/Log.h"
#include "platform/movie/ClassSpace.h"
#include "platform/movie/Movie.h"
#include "platform/runtime/Runtime.h"
#include "shell/main.h"
#include "staff/StaffWidgets.h"

namespace dw {

using platform::FileDialog;
using platform::display::KeyboardEvent;

namespace {

constexpr uint32_t KEY_LEFT = 37, KEY_RIGHT = 39;
// The parts counted for a clothing set; two of the six are enough to pass.
constexpr const char* BODY_PARTS[] = {
  "upper_body", "lower_body", "left_hand", "right_hand", "left_shoe", "right_shoe"
};
// Classes whose presence in the movie lets an enemy or pet pass even when no child bears the
// asset's name.
constexpr const char* ENEMY_CLASSES[] = { "StaticFullBody", "StatichuntingHouse", "PetStaticFullBody", "enemy_head" };

std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
  return out;
}

// One row of the file name table: the prefixes that select it and the word that the banner shows.
// checkAssetCompat() branches on the same word, so changing it here means changing it there.
struct Kind {
  std::vector<std::string_view> prefixes;
  std::string_view word;
};

// The first row whose prefix starts the asset name decides ("back_hair" before "back_").
const Kind* kindOf(const std::string& asset) {
  static const std::vector<Kind> KINDS = {
    { { "wpn_" }, "WEAPON" },
    { { "back_hair" }, "HAIR" },
    { { "back_" }, "BACK ITEM" },
    { { "hair_" }, "HAIRSTYLE" },
    { { "face_" }, "FACE" },
    { { "set_" }, "CLOTHING SET" },
    { { "accessory_", "acsy_" }, "ACCESSORY" },
    { { "essential_", "material_", "item_" }, "ICON ITEM" },
    { { "skill_", "sen_" }, "SKILL" },
    { { "ene_" }, "ENEMY" },
    { { "pet_" }, "PET" },
    { { "mission_", "bg_" }, "BATTLE BACKGROUND" },
  };
  for (const Kind& kind : KINDS)
    for (std::string_view prefix : kind.prefixes)
      if (asset.starts_with(prefix)) return &kind;
  // No row fits: the caller then looks for panel art instead.
  return nullptr;
}

}  // namespace

std::shared_ptr<MovieInspector> MovieInspector::of(main& shell) {
  return staff::toolOf<MovieInspector>(shell, "staff.movieInspector");
}

// Closing here takes the key listener off the stage, which outlives this object.
MovieInspector::~MovieInspector() { closeDebugPanel(); }

void MovieInspector::notice(const std::string& text) { m_main->getNotice(text); }

// Gives the dynamic type of the object with dots between the scopes, so platform::display::Sprite
// reads platform.display.Sprite. If demangling fails, the raw type name is used.
std::string MovieInspector::qualifiedClassName(const DisplayObject& object) {
  const char* raw = typeid(object).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : raw;
  // The demangler allocates its result with malloc, so it is released with free, after the copy
  // into name. Freeing null after a failure is harmless.
  std::free(demangled);
  for (size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at + 1)) name.replace(at, 2, ".");
  return name;
}

// --- choosing and reading local files ------------------------------------------------------------------------------

void MovieInspector::browseForPanel() {
  FileDialog* dialog = FileDialog::current();
  if (!dialog) return notice("[debug] no file dialog on this machine");
  // The dialog answers later, perhaps after the inspector has gone, so the callback keeps only a
  // weak pointer.
  std::weak_ptr<MovieInspector> weak = weak_from_this();
  dialog->browse({ { "Movies (*.dwm)", "*.dwm" } }, true, [weak](std::vector<FileDialog::File> files) {
    if (auto self = weak.lock()) self->onDebugFilesSelected(std::move(files));
  });
}

void MovieInspector::onDebugFilesSelected(std::vector<FileDialog::File> files) {
  // The arrow keys step through the files in this order. It is a plain character comparison, so
  // "a10" comes before "a2".
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  m_files = std::move(files);
  // A new choice is new files: what was read for the last choice is read again.
  m_bytes.clear();
  // An empty choice stops in loadDebugFileAt() with the index still at -1, and a panel already
  // open stays open.
  m_index = -1;
  loadDebugFileAt(0);
}

// Takes any index and wraps it round, so the keys can simply ask for one less or one more. A file
// read before is shown from m_bytes; another is read from disk first.
void MovieInspector::loadDebugFileAt(int i) {
  if (m_files.empty()) return;
  const int n = static_cast<int>(m_files.size());
  // The remainder of a negative number is negative in C++, hence the added n. With 5 files, -1
  // becomes 4 and 5 becomes 0.
  m_index = ((i % n) + n) % n;
  m_current = m_files[static_cast<size_t>(m_index)];
  m_hasCurrent = true;
  if (auto known = m_bytes.find(m_current.path); known != m_bytes.end()) return showBytes(known->second);
  readCurrent();
}

// Starts a read of the current file. The serial and the path are captured now and compared when
// the read ends, because m_current may have changed by then.
void MovieInspector::readCurrent() {
  auto* rt = platform::Runtime::current();
  if (!rt) return;
  ++m_reads;
  // The serial tells two reads of the same path apart. The path check is needed as well, since
  // moving to a file held in m_bytes starts no read and leaves the serial as it was.
  const uint64_t serial = ++m_readSerial;
  const std::string path = m_current.path;
  std::weak_ptr<MovieInspector> weak = weak_from_this();
  platform::readLocalFile(*rt, path, [weak, serial, path](platform::Result<std::string> read) {
    auto self = weak.lock();
    // A read that finishes after the user moved on is dropped.
    if (!self || serial != self->m_readSerial || self->m_current.path != path) return;
    if (!read) return self->notice("[debug] could not read the selected file");
    // Stored before showing, so bytes that turn out not to be a movie are kept too, and coming
    // back to that file gives the same notice without another read.
    self->m_bytes[path] = read.value();
    self->showBytes(read.value());
  });
}

void MovieInspector::showBytes(const std::string& bytes) {
  auto loaded = platform::movie::Movie::load(bytes);
  if (!loaded) return notice("[debug] could not read the selected file");
  // The movie's classes go into a child space of their own and not into the application's space.
  auto space = platform::movie::ClassSpace::childOf(platform::movie::ClassSpace::applicationSpace());
  space->addMovie(loaded.movie);
  showDebugPanelContent(loaded.movie->makeRoot(), m_hasCurrent ? m_current.name : "panel", loaded.movie);
}

// --- a screen movie by name ----------------------------------------------------------------------------------------

void MovieInspector::previewSwfPanel(std::string name) {
  if (name.empty()) name = std::string(DEBUG_PANEL_NAME);
  closeDebugPanel();
  const std::string path = "swfpanels/" + name + MOVIE_EXTENSION;
  notice("[debug] loading " + path);
  auto queue = m_main->getLoader("panels");
  if (!queue) return;
  platform::LoadOptions options;
  // The queue is the shell's and may carry other items. The handlers recognise theirs by this key
  // and ignore events for the rest.
  options.key = "debug:" + path;
  struct Tokens {
    platform::LoaderQueue::ListenerToken complete { 0 }, error { 0 };
  };
  // The handlers have to remove both listeners, but the tokens exist only after the listeners are
  // added. The shared struct is captured now and filled in below.
  auto tokens = std::make_shared<Tokens>();
  std::weak_ptr<MovieInspector> weak = weak_from_this();
  // The listeners live in the queue, so a strong pointer to it inside them would keep it alive in
  // a circle.
  std::weak_ptr<platform::LoaderQueue> weakQueue = queue;
  auto stop = [weakQueue, tokens] {
    if (auto q = weakQueue.lock()) {
      q->removeListener(tokens->complete);
      q->removeListener(tokens->error);
    }
  };
  const std::string key = options.key, label = name + MOVIE_EXTENSION;
  tokens->complete = queue->addListener(
      platform::LoaderEventKind::ItemComplete, [weak, weakQueue, stop, key, label](const platform::LoaderEvent& e) {
        if (!e.item || e.item->key != key) return;
        auto q = weakQueue.lock();
        // The content is taken out before the item is removed from the queue further down.
        const std::string bytes = q ? q->takeContent(key) : std::string();
        stop();
        // Removing the item frees its key, so the same movie can be asked for again later.
        if (q) q->remove(key);
        auto self = weak.lock();
        if (!self) return;
        auto loaded = platform::movie::Movie::load(bytes);
        if (!loaded) return self->notice("[debug] could not read the selected file");
        auto space = platform::movie::ClassSpace::childOf(platform::movie::ClassSpace::applicationSpace());
        space->addMovie(loaded.movie);
        self->showDebugPanelContent(loaded.movie->makeRoot(), label, loaded.movie);
      });
  tokens->error = queue->addListener(
      platform::LoaderEventKind::Error, [weak, weakQueue, stop, key, path](const platform::LoaderEvent& e) {
        if (!e.item || e.item->key != key) return;
        // Either outcome ends both listeners; otherwise a later load of the same movie would also
        // be answered by the old ones.
        stop();
        if (auto q = weakQueue.lock()) q->remove(key);
        if (auto self = weak.lock())
          self->notice("[debug] FAILED to load " + path + " \xE2\x80\x94 wrong name or not deployed?");
      });
  // One try, so a wrong name is reported after the first failure. The listeners are in place
  // before the item is added and the queue started, so no event is missed.
  options.maxTries = 1;
  queue->add(path, options);
  queue->start();
}

// --- showing a movie -----------------------------------------------------------------------------------------------

void MovieInspector::showDebugPanelContent(const DisplayObjectPtr& content, const std::string& label,
                                           std::shared_ptr<const platform::movie::Movie> movie) {
  // Ends the previous panel even when the new content is then refused, so two overlays are never
  // stacked.
  closeDebugPanel();
  if (!std::dynamic_pointer_cast<MovieClip>(content))
    return notice("[debug] " + label + " loaded, but its content is not a clip: nothing to show");
  auto stage = m_main->stage();
  m_content = content;
  // Set before the asset check below, which asks the movie for its classes when the asset is an
  // enemy or a pet.
  m_movie = std::move(movie);
  m_overlay = std::make_shared<Sprite>();
  m_overlay->setName("debugPanelOverlay");
  m_overlay->addChild(content);
  std::weak_ptr<MovieInspector> weak = weak_from_this();
  // The close button sits 190 in from the right edge; without a stage the shell's nominal width is
  // used.
  const double width = stage ? stage->stageWidth() : main::STAGE_WIDTH;
  m_overlay->addChild(staff::makeTestButton(
      "CLOSE \xE2\x9C\x95", width - 190, 20, 170, 50,
      [weak] {
        if (auto self = weak.lock()) self->closeDebugPanel();
      },
      0x6A1F1F));
  // Browsing makes sense from two files on. With fewer there is no chip and no key listener.
  if (m_files.size() > 1) {
    addDebugNavChip(label);
    if (stage)
      m_keyListener = stage->addEventListener(KeyboardEvent::KEY_DOWN, [weak](Event& e) {
        auto self = weak.lock();
        if (auto* key = dynamic_cast<KeyboardEvent*>(&e); self && key) self->onDebugNavKey(key->keyCode);
      });
  }
  m_main->loader()->addChild(m_overlay);
  notice("[debug] " + label + " loaded \xE2\x80\x94 structure dumped to trace:");
  logDebugTree(content.get(), "root");
  // The check and the controls need m_overlay: without it the banner, the centring listener and
  // the strip are not made.
  checkAssetCompat(content, label);
  buildAnimControls(content);
}

void MovieInspector::addDebugNavChip(const std::string& label) {
  // The index counts from 0 and is shown from 1, so the first of three files reads 1/3.
  m_navChip =
      staff::makeTestLabel("\xE2\x97\x80 " + std::to_string(m_index + 1) + "/" + std::to_string(m_files.size()) +
                               " \xE2\x96\xB6   " + label + "   (\xE2\x86\x90/\xE2\x86\x92 to browse)",
                           20, 0xF2C46D, true, 900);
  m_navChip->setX(20);
  m_navChip->setY(20);
  m_overlay->addChild(m_navChip);
}

void MovieInspector::onDebugNavKey(uint32_t keyCode) {
  // The same condition as for adding the listener, tested again because the file list may have
  // changed since.
  if (!m_overlay || m_files.size() < 2) return;
  if (keyCode == KEY_LEFT)
    loadDebugFileAt(m_index - 1);
  else if (keyCode == KEY_RIGHT)
    loadDebugFileAt(m_index + 1);
}

// --- the tree dump -------------------------------------------------------------------------------------------------

void MovieInspector::logDebugTree(const DisplayObject* node, const std::string& name, int depth) {
  if (depth > MAX_TREE_DEPTH) return;
  const std::string indent(static_cast<size_t>(depth) * 2, ' ');
  if (!node) {
    platform::Log::debug(indent + name + "  <failed to construct: the movie may need the whole game around it>");
    return;
  }
  platform::Log::debug(indent + name + "  (" + qualifiedClassName(*node) + ")");
  auto* container = dynamic_cast<const DisplayObjectContainer*>(node);
  if (!container) return;
  for (int i = 0; i < container->numChildren(); ++i) {
    // The try is per child: one that throws gets a line with its error, and its later siblings are
    // still written.
    try {
      auto child = container->getChildAt(i);
      if (!child) {
        platform::Log::debug(indent + "  <child @ " + std::to_string(i) +
                             " failed to construct: the movie may need the whole game around it>");
        continue;
      }
      logDebugTree(child.get(), child->name(), depth + 1);
    } catch (const std::exception& e) {
      platform::Log::debug(indent + "  <child @ " + std::to_string(i) + " errored: " + e.what() + ">");
    }
  }
}

// --- the asset check -----------------------------------------------------------------------------------------------

void MovieInspector::checkAssetCompat(const DisplayObjectPtr& content, const std::string& label) {
  auto root = std::dynamic_pointer_cast<DisplayObjectContainer>(content);
  if (!root) return;
  // Compared in lower case and without the extension, so "Wpn_12" plus the extension becomes
  // "wpn_12" and matches the weapon row.
  std::string asset = lowered(label);
  const std::string ext = MOVIE_EXTENSION;
  if (asset.size() > 4 && asset.ends_with(ext)) asset.resize(asset.size() - ext.size());
  const Kind* kind = kindOf(asset);
  if (!kind) {
    // With no prefix match, a root child named panelMC marks the movie as panel art. These two
    // results return before the centring below, so such a movie stays where it was placed.
    if (root->getChildByName("panelMC"))
      showCompatBanner("\xE2\x9C\x93 PANEL ART OK",
                       "panelMC found on root \xE2\x80\x94 usable with loadExternalSwfPanel");
    else
      showCompatBanner("? UNKNOWN ASSET TYPE",
                       "no filename prefix match \xE2\x80\x94 check the trace dump (instance tree) manually");
    return;
  }
  std::vector<std::string> found, missing;
  // Files the name under found or missing, depending on whether the root has such a direct child;
  // deeper children do not count.
  auto need = [&](const std::string& child) { (root->getChildByName(child) ? found : missing).push_back(child); };
  const std::string_view word = kind->word;
  if (word == "WEAPON") {
    need("weapon");
    need("icon");
  } else if (word == "HAIR") {
    need("back_hair");
  } else if (word == "BACK ITEM") {
    need("back_item");
    need("icon");
  } else if (word == "HAIRSTYLE") {
    need("hair");
  } else if (word == "FACE") {
    need("face");
  } else if (word == "CLOTHING SET") {
    int present = 0;
    for (const char* part : BODY_PARTS)
      if (root->getChildByName(part)) {
        found.push_back(part);
        ++present;
      }
    // With one part present the banner lists it as found and also says "body parts (found 1/6
    // checked)" as missing.
    if (present < 2) missing.push_back("body parts (found " + std::to_string(present) + "/6 checked)");
  } else if (word == "ACCESSORY") {
    need("accessory");
    need("icon");
  } else if (word == "ICON ITEM") {
    need("icon");
  } else if (word == "SKILL") {
    // A skill's main clip must bear the asset's own name: "skill_7" needs a child "skill_7" next
    // to the icon.
    need(asset);
    need("icon");
  } else if (word == "ENEMY" || word == "PET") {
    // For these kinds any single match is enough, so nothing is called missing until both the
    // named child and the classes have been tried.
    if (root->getChildByName(asset)) found.push_back("root \"" + asset + "\"");
    for (const char* cls : ENEMY_CLASSES)
      if (m_movie && m_movie->hasClass(cls)) found.push_back(std::string(cls) + " class");
    if (found.empty()) missing.push_back("named root or StaticFullBody class");
  } else if (word == "BATTLE BACKGROUND") {
    need("BattleBG");
  }
  if (word == "SKILL" && missing.empty()) {
    if (auto clip = root->getChild<MovieClip>(asset)) {
      if (clip->totalFrames() > 1) {
        clip->gotoAndPlay(1);
        found.push_back("animation " + std::to_string(clip->totalFrames()) + " frames \xE2\x96\xB6 playing");
      } else {
        found.push_back("static art (1 frame)");
      }
    }
  }
  startDebugAutoCenter(content);
  const std::string kindWord(word);
  if (missing.empty()) return showCompatBanner("\xE2\x9C\x93 " + kindWord + " OK", "found: " + joined(found));
  showCompatBanner("\xE2\x9C\x97 " + kindWord + " NOT COMPATIBLE",
                   "missing: " + joined(missing) + (found.empty() ? "" : "  |  found: " + joined(found)));
}

// Replaces the banner with a new one, so at most one is on the overlay.
void MovieInspector::showCompatBanner(const std::string& title, const std::string& detail) {
  if (!m_overlay) return;
  if (m_banner) m_banner->removeFromParent();
  m_banner = std::make_shared<Sprite>();
  // The banner is information only and must not catch clicks meant for the movie beneath it.
  m_banner->setMouseEnabled(false);
  m_banner->graphics().beginFill(0x000000, 0.75);
  m_banner->graphics().drawRoundRect(0, 0, 1200, 110, 14);
  m_banner->graphics().endFill();
  m_bannerTitle = staff::makeTestLabel(title, 34, 0xFFFFFF, true, 1160);
  m_bannerTitle->setX(20);
  m_bannerTitle->setY(8);
  m_bannerDetail = staff::makeTestLabel(detail, 18, 0xDDDDDD, false, 1160);
  m_bannerDetail->setX(20);
  m_bannerDetail->setY(66);
  m_banner->addChild(m_bannerTitle);
  m_banner->addChild(m_bannerDetail);
  m_banner->setX(360);
  m_banner->setY(80);
  m_overlay->addChild(m_banner);
}

std::string MovieInspector::bannerTitle() const {
  // The title field outlives a closed panel, so the text counts only while the banner still has a
  // parent; the detail follows the same rule.
  return m_bannerTitle && m_banner && m_banner->parent() ? m_bannerTitle->text() : "";
}
std::string MovieInspector::bannerDetail() const {
  return m_bannerDetail && m_banner && m_banner->parent() ? m_bannerDetail->text() : "";
}

// --- centring ------------------------------------------------------------------------------------------------------

void MovieInspector::startDebugAutoCenter(const DisplayObjectPtr& clip) {
  stopDebugAutoCenter();
  m_centerTarget = clip;
  m_centerTries = 0;
  onDebugCenterFrame();
  if (m_centerTarget && m_overlay) {
    std::weak_ptr<MovieInspector> weak = weak_from_this();
    m_centerListener = m_overlay->addEventListener(Event::ENTER_FRAME, [weak](Event&) {
      if (auto self = weak.lock()) self->onDebugCenterFrame();
    });
  }
}

void MovieInspector::stopDebugAutoCenter() {
  // The token belongs to the overlay, so this has to run while m_overlay is still set.
  if (m_centerListener && m_overlay) m_overlay->removeEventListener(m_centerListener);
  m_centerListener = 0;
  m_centerTarget = nullptr;
}

void MovieInspector::onDebugCenterFrame() {
  ++m_centerTries;
  // Gives up after CENTRE_FRAMES tries, counting the immediate one, so a clip that stays empty is
  // not measured for ever.
  if (!m_centerTarget || !m_overlay || m_centerTries > CENTRE_FRAMES) return stopDebugAutoCenter();
  // Measured in the clip's own coordinates, so its present position and scale do not enter into
  // it.
  const platform::display::Rectangle b = m_centerTarget->getBounds(m_centerTarget.get());
  // Written as a negation so that a bound that is not a number also counts as no size yet.
  if (!(b.width > 0) || !(b.height > 0)) return;
  // Fits the longer side to CENTRE_SIZE, within the scale limits, so tiny art is not blown up
  // without end.
  const double s = std::clamp(CENTRE_SIZE / std::max(b.width, b.height), MIN_SCALE, MAX_SCALE);
  m_centerTarget->setScaleX(s);
  m_centerTarget->setScaleY(s);
  // The registration point need not be the middle of the art. With b.x = -50, a width of 200 and a
  // scale of 2, the middle lies at 50 in the clip, so the clip goes 100 to the left of CENTRE_X.
  m_centerTarget->setX(CENTRE_X - (b.x + b.width / 2) * s);
  m_centerTarget->setY(CENTRE_Y - (b.y + b.height / 2) * s);
  // Centring is done once; later changes of size do not move the clip again.
  stopDebugAutoCenter();
}

// --- the animation controls ----------------------------------------------------------------------------------------

void MovieInspector::buildAnimControls(const DisplayObjectPtr& content) {
  if (!m_overlay || !content) return;
  m_animContent = content;
  m_animClip = nullptr;
  m_animTicks = 0;
  std::weak_ptr<MovieInspector> weak = weak_from_this();
  // Stays on after the search has ended, because the same frame call also keeps the readout in
  // step with the playing clip.
  m_animListener = m_overlay->addEventListener(Event::ENTER_FRAME, [weak](Event&) {
    if (auto self = weak.lock()) self->onDebugAnimFrame();
  });
  // The first search runs now, so a timeline that is already there gets its controls without
  // waiting for a frame.
  onDebugAnimFrame();
}

// Walks the node and everything below it for the clip with the most frames, and returns null
// unless one has more than best. The comparison is strict, so of two equally long clips the first
// met wins, a parent before its children.
std::shared_ptr<MovieClip> MovieInspector::findAnimClip(const DisplayObjectPtr& node, int best) {
  std::shared_ptr<MovieClip> found;
  std::function<void(const DisplayObjectPtr&)> walk = [&](const DisplayObjectPtr& at) {
    if (!at) return;
    if (auto clip = std::dynamic_pointer_cast<MovieClip>(at); clip && clip->totalFrames() > best) {
      found = clip;
      best = clip->totalFrames();
    }
    auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(at);
    if (!container) return;
    for (int i = 0; i < container->numChildren(); ++i) {
      try {
        walk(container->getChildAt(i));
      } catch (const std::exception&) {
        // A child that fails is passed over.
      }
    }
  };
  walk(node);
  return found;
}

void MovieInspector::onDebugAnimFrame() {
  // Children may appear only after the movie has run a little, so the search is repeated for
  // SEARCH_FRAMES frames. Starting from the present clip's length, or 1, means that single-frame
  // clips are never picked and the strip is rebuilt only for a longer clip.
  if (m_animContent && m_animTicks < SEARCH_FRAMES) {
    ++m_animTicks;
    auto longer = findAnimClip(m_animContent, m_animClip ? m_animClip->totalFrames() : 1);
    if (longer && longer != m_animClip) {
      m_animClip = longer;
      rebuildAnimStrip();
    }
  }
  updateReadout();
}

void MovieInspector::updateReadout() {
  if (!m_animClip || !m_readout) return;
  std::string text = m_animClip->name() + "   frame " + std::to_string(m_animClip->currentFrame()) + "/" +
                     std::to_string(m_animClip->totalFrames());
  if (const std::string label = m_animClip->currentFrameLabel(); !label.empty()) text += "   label=" + label;
  if (m_animClip->totalFrames() <= 1)
    text += "   (single frame \xE2\x80\x94 no timeline animation)";
  else if (m_animClip->currentLabels().empty())
    text += "   (no labels \xE2\x80\x94 use Play / Frame step)";
  else
    text += "   \xE2\x80\x94 click a label to play that animation";
  m_readout->setText(text);
}

double MovieInspector::addDebugAnimButton(double x, double y, double width, const std::string& caption,
                                          std::function<void()> action) {
  m_strip->addChild(staff::makeTestButton(caption, x, y, width, 44, std::move(action)));
  // Returns the button's right edge; the caller adds the gap and uses the sum as the next x.
  return x + width;
}

void MovieInspector::rebuildAnimStrip() {
  // The strip always belongs to m_animClip, so it is rebuilt whenever the search finds a longer
  // clip.
  if (!m_overlay || !m_animClip) return;
  if (m_strip) m_strip->removeFromParent();
  auto stage = m_main->stage();
  const double height = stage ? stage->stageHeight() : main::STAGE_HEIGHT;
  m_strip = std::make_shared<Sprite>();
  m_strip->setName("debugCtrlStrip");
  m_strip->graphics().beginFill(0x000000, 0.7);
  m_strip->graphics().drawRect(0, 0, main::STAGE_WIDTH, 100);
  m_strip->graphics().endFill();
  m_strip->setY(height - 100);
  m_readout = staff::makeTestLabel("", 16, 0xFFFFFF, false, 1880);
  m_readout->setX(20);
  m_readout->setY(4);
  m_strip->addChild(m_readout);
  std::weak_ptr<MovieInspector> weak = weak_from_this();
  // Wraps an action so that it looks up the inspector and its clip at the moment of the click. The
  // strip can then hold its buttons without keeping the inspector alive, and a click after closing
  // does nothing.
  auto act = [weak](auto f) {
    return [weak, f] {
      if (auto self = weak.lock(); self && self->m_animClip) {
        try {
          f(*self);
        } catch (const std::exception&) {
          // A clip's own errors do not stop the tool.
        }
      }
    };
  };
  const double y = 46;
  double x = 20;
  x = addDebugAnimButton(x, y, 86, "\xE2\x96\xB6 Play", act([](MovieInspector& s) { s.m_animClip->play(); })) + 8;
  x = addDebugAnimButton(x, y, 86, "\xE2\x8F\xB8 Stop", act([](MovieInspector& s) { s.m_animClip->stop(); })) + 8;
  x = addDebugAnimButton(x, y, 90, "\xE2\x97\x80 Frame", act([](MovieInspector& s) { s.debugAnimStep(-1); })) + 8;
  x = addDebugAnimButton(x, y, 90, "Frame \xE2\x96\xB6", act([](MovieInspector& s) { s.debugAnimStep(1); })) + 8;
  x += 16;
  for (const auto& label : m_animClip->currentLabels()) {
    // Nine units per byte of the name plus 26, and at least 62: "idle" gives 62 and "attack" gives
    // 80.
    const double width = std::max(62.0, 26 + 9.0 * static_cast<double>(label.name.size()));
    // Tests where the next button would start; once past the limit, the remaining labels get no
    // button.
    if (x > STRIP_LIMIT) break;
    const std::string name = label.name;
    x = addDebugAnimButton(x, y, width, name, act([name](MovieInspector& s) { s.debugAnimPlayLabel(name); })) + 6;
  }
  m_overlay->addChild(m_strip);
  m_animClip->gotoAndStop(1);
  updateReadout();
}

void MovieInspector::debugAnimPlayLabel(const std::string& label) {
  if (!m_animClip) return;
  // A label that the clip cannot go to falls back to frame 1, stopped.
  if (!m_animClip->gotoAndPlay(label)) m_animClip->gotoAndStop(1);
}

void MovieInspector::debugAnimStep(int delta) {
  if (!m_animClip || m_animClip->totalFrames() <= 1) return;
  // Frames count from 1 and wrap at both ends. In a clip of 10 frames, a step back from 1 gives 0
  // and becomes 10, and a step on from 10 gives 11 and becomes 1.
  int frame = m_animClip->currentFrame() + delta;
  if (frame < 1) frame = m_animClip->totalFrames();
  if (frame > m_animClip->totalFrames()) frame = 1;
  m_animClip->gotoAndStop(frame);
  updateReadout();
}

// --- closing -------------------------------------------------------------------------------------------------------

void MovieInspector::closeDebugPanel() {
  // The centring and animation listeners go first, because they are removed through m_overlay,
  // which is dropped further down.
  stopDebugAutoCenter();
  if (m_animListener && m_overlay) m_overlay->removeEventListener(m_animListener);
  m_animListener = 0;
  m_animClip = nullptr;
  m_animContent = nullptr;
  m_animTicks = 0;
  m_strip = nullptr;
  m_readout = nullptr;
  if (m_keyListener)
    if (auto stage = m_main->stage()) stage->removeEventListener(m_keyListener);
  m_keyListener = 0;
  if (m_overlay) m_overlay->removeFromParent();
  m_overlay = nullptr;
  m_banner = nullptr;
  m_navChip = nullptr;
  m_content = nullptr;
  // Released last, after the overlay and the content made from the movie.
  m_movie = nullptr;
}

}  // namespace dw
