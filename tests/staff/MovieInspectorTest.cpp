// The staff movie inspector on placeholder movies of the content folder and small movies of its own: the tree dump
// in the debug output, the compatibility verdict of each kind of asset, browsing several files with the arrow keys
// (a file shown before is not read again), the centring and the animation strip, and the way there from the staff
// key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Storage/Character.h"
#include "platform/display/Event.h"
#include "platform/files/FileDialog.h"
#include "platform/log/Log.h"
#include "shell/AppManager.h"
#include "shell/Notices.h"
#include "shell/Tolvenhart.h"
#include "staff/MovieInspector.h"
#include "staff/StaffTools.h"
#include "support/FeedbackFixture.h"
#include "support/GameHarness.h"
#include "support/ListReads.h"
#include "support/TempFolder.h"

namespace dw::test {
namespace {

using platform::FileDialog;
using platform::Value;

// A dialog that hands over the files it was given.
class GivenFiles : public FileDialog {
 public:
  // The choice is handed over inside the call, before browse returns, so a caller needs no clock
  // step to get its files, only to get their contents. The cancel callback has no name and is not
  // called: an empty list reaches onChosen as an empty choice.
  bool browse(const std::vector<Filter>& filters, bool multiple, Chosen onChosen, std::function<void()>) override {
    asked.push_back(filters.empty() ? "" : ITEM_OF(filters, 0).patterns);
    if (onChosen) onChosen(files);
    return true;
  }
  std::vector<File> files;
  // One entry per opening, holding the patterns of the first filter, so its size also counts how
  // often the dialog was asked for.
  std::vector<std::string> asked;
};

// A movie whose root holds the named children, each a clip of the given frames (labels "a", "b", ... on its first
// frames when labelled), with a box of the given size in the first child.
std::string movieWith(const std::vector<std::pair<std::string, int>>& children, double boxW = 100, double boxH = 100,
                      int labels = 0, const std::string& exported = "") {
  // Symbols refer to each other by their place in this array, so the order of the pushes matters.
  // With children x and y, the box is 0, x is 1, y is 2 and the root is 3, or 4 when an exported
  // class is pushed between.
  Value symbols = Value::array();
  symbols.push_back(
      { { "type", "shape" },
        { "draw", Value::array({ Value::array({ "beginFill", "#cc6633", 1 }),
                                 Value::array({ "drawRect", 0, 0, boxW, boxH }), Value::array({ "endFill" }) }) } });
  Value kids = Value::array();
  for (const auto& [name, frames] : children) {
    Value frameList = Value::array();
    for (int f = 0; f < frames; ++f) {
      Value frame = Value::object();
      // The first frames get the labels in alphabetical order: with labels = 3, frames 1 to 3 are
      // "a_anim", "b_anim" and "c_anim". More than 26 would run past the letter z.
      if (f < labels) frame["label"] = std::string(1, static_cast<char>('a' + f)) + "_anim";
      frameList.push_back(frame);
    }
    // Needs at least one frame in the clip. The line runs for each child, so each of them shows
    // the box, on its first frame.
    ITEM_OF(frameList, 0)["children"] = Value::array({ { { "symbol", 0 } } });
    symbols.push_back({ { "type", "clip" }, { "frames", frameList } });
    // The index is that of the clip pushed on the line above; another push between the two would
    // point the child at the wrong symbol.
    kids.push_back({ { "symbol", symbols.size() - 1 }, { "name", name } });
  }
  // The exported clip is only defined, not placed on the root, so a verdict that reports it has
  // found the class and not an instance.
  if (!exported.empty()) symbols.push_back({ { "type", "clip" }, { "class", exported } });
  symbols.push_back({ { "type", "clip" }, { "frames", Value::array({ { { "children", kids } } }) } });
  return Value({ { "format", "dwmovie" }, { "version", 1 }, { "root", symbols.size() - 1 }, { "symbols", symbols } })
      .dump();
}

// Runs the real shell on the headless harness, with the file dialog replaced and the debug log
// caught. The tests work through choose() and key(), which both step the clock so that reads
// arrive before anything is checked.
class MovieInspectorTest : public ::testing::Test, protected GameHarness {
 protected:
  void SetUp() override {
    // A fatal failure here ends SetUp and GoogleTest skips the test body, though TearDown still
    // runs.
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    start();
    shell = main::create(services());
    stage->addChild(shell);
    platform::FileDialog::setCurrent(dialog);
    // The sink holds a pointer to this fixture and keeps debug lines only. The lines pile up over
    // a whole test, so a search finds the oldest match first.
    platform::Log::setSink([this](platform::Log::Level level, std::string_view line) {
      if (level == platform::Log::Level::Debug) trace.emplace_back(line);
    });
    inspector = MovieInspector::of(*shell);
  }
  void TearDown() override {
    // The sink goes first: it writes into the trace member, and the resets below may still log.
    platform::Log::setSink({});
    platform::FileDialog::setCurrent(nullptr);
    inspector.reset();
    AppManager::reset();
    Tolvenhart::reset();
    stop();
  }
  // The stream is a temporary that closes at the end of its statement, so the text is on disk
  // before the path is handed out. Using a name again replaces the earlier file.
  FileDialog::File file(const std::string& name, const std::string& text) {
    auto path = folder.path() / name;
    std::ofstream(path) << text;
    return { name, path.string() };
  }
  // Only the last part of the path survives as the name, so "items/wpn_01.dwm" is offered as
  // "wpn_01.dwm", and the prefix of that name takes part in the verdict.
  FileDialog::File placeholder(const std::string& relative) {
    auto from = std::filesystem::path(DW_BINARY_DIR) / "content" / relative;
    auto to = folder.path() / from.filename();
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    return { to.filename().string(), to.string() };
  }
  // Chooses the files and lets their reads arrive.
  void choose(std::vector<FileDialog::File> files) {
    dialog->files = std::move(files);
    inspector->browseForPanel();
    runtime.advance(1);
  }
  std::vector<std::string> notices() const {
    std::vector<std::string> out;
    // Walks the tree depth first, in child order, and stops at a notice without looking inside it.
    // The last entry is therefore the notice that stands topmost, which is how the tests pick the
    // newest.
    std::function<void(const platform::display::DisplayObject&)> walk = [&](const platform::display::DisplayObject& o) {
      if (auto* n = dynamic_cast<const GetNotice*>(&o)) return out.push_back(n->txt_msg()->text());
      if (auto* c = dynamic_cast<const platform::display::DisplayObjectContainer*>(&o))
        for (const auto& child : c->children()) walk(*child);
    };
    walk(*shell);
    return out;
  }
  // The event is dispatched on the stage itself, and the clock step afterwards lets a read started
  // by the key finish.
  void key(uint32_t code) {
    platform::display::KeyboardEvent e(std::string(platform::display::KeyboardEvent::KEY_DOWN), code);
    stage->dispatchEvent(e);
    runtime.advance(1);
  }

  TempFolder folder { "dw_inspector" };
  std::shared_ptr<GivenFiles> dialog = std::make_shared<GivenFiles>();
  std::shared_ptr<main> shell;
  std::shared_ptr<MovieInspector> inspector;
  std::vector<std::string> trace;
};

TEST_F(MovieInspectorTest, APlaceholderMovieIsDumpedAndJudgedAndASkillsAnimationPlays) {
  choose({ placeholder("items/wpn_01.dwm") });
  EXPECT_EQ(dialog->asked, std::vector<std::string> { "*.dwm" });
  ASSERT_TRUE(inspector->overlay());
  EXPECT_EQ(inspector->overlay()->parent(), shell->loader().get());
  EXPECT_EQ(LAST_OF(notices()), "[debug] wpn_01.dwm loaded \xE2\x80\x94 structure dumped to trace:");
  auto root = std::find(trace.begin(), trace.end(), "root  (platform.display.MovieClip)");
  ASSERT_NE(root, trace.end());
  // The search starts at the root's line, so the weapon has to be listed below it; the two leading
  // blanks are its depth in the tree.
  EXPECT_NE(std::find(root, trace.end(), "  weapon  (platform.display.MovieClip)"), trace.end());
  EXPECT_EQ(inspector->bannerTitle(), "\xE2\x9C\x93 WEAPON OK");
  EXPECT_EQ(inspector->bannerDetail(), "found: weapon, icon");
  EXPECT_FALSE(inspector->navChip()) << "one file: no chip";

  // A skill movie with its clip of 64 frames on the root.
  choose({ file("skill_77.dwm", movieWith({ { "skill_77", 64 }, { "icon", 1 } })) });
  EXPECT_EQ(inspector->bannerTitle(), "\xE2\x9C\x93 SKILL OK");
  EXPECT_EQ(inspector->bannerDetail(), "found: skill_77, icon, animation 64 frames \xE2\x96\xB6 playing");
  ASSERT_TRUE(inspector->animClip());
  EXPECT_EQ(inspector->animClip()->totalFrames(), 64);
  EXPECT_NE(inspector->readout().find("frame 1/64"), std::string::npos);
  EXPECT_NE(inspector->readout().find("(no labels"), std::string::npos);

  // Stepping wraps at both ends.
  inspector->debugAnimStep(-1);
  EXPECT_EQ(inspector->animClip()->currentFrame(), 64);
  inspector->debugAnimStep(1);
  EXPECT_EQ(inspector->animClip()->currentFrame(), 1);
  // Held here because the inspector drops its own pointer on closing; this one shows that the
  // overlay has also left the display tree.
  auto overlay = inspector->overlay();
  inspector->closeDebugPanel();
  EXPECT_FALSE(inspector->overlay());
  EXPECT_FALSE(overlay->parent());
}

// The name's prefix picks the checks, whatever its capitals, and the content decides the outcome.
// One body part of a clothing set fails and two pass. "Village" has no known prefix and passes by
// the panelMC on its root, while "thing" has neither and stays unknown.
TEST_F(MovieInspectorTest, EachKindOfAssetGetsItsVerdict) {
  struct Case {
    std::string name, movie, title, detail;
  } cases[] = {
    { "Back_Hair_12.dwm", movieWith({ { "back_hair", 1 } }), "\xE2\x9C\x93 HAIR OK", "found: back_hair" },
    { "set_09_0.dwm", movieWith({ { "upper_body", 1 } }), "\xE2\x9C\x97 CLOTHING SET NOT COMPATIBLE",
      "missing: body parts (found 1/6 checked)  |  found: upper_body" },
    { "set_09_1.dwm", movieWith({ { "upper_body", 1 }, { "left_shoe", 1 } }), "\xE2\x9C\x93 CLOTHING SET OK",
      "found: upper_body, left_shoe" },
    { "ene_77.dwm", movieWith({ { "body", 1 } }, 100, 100, 0, "StaticFullBody"), "\xE2\x9C\x93 ENEMY OK",
      "found: StaticFullBody class" },
    { "pet_9.dwm", movieWith({ { "body", 1 } }), "\xE2\x9C\x97 PET NOT COMPATIBLE",
      "missing: named root or StaticFullBody class" },
    { "wpn_9.dwm", movieWith({ { "weapon", 1 } }), "\xE2\x9C\x97 WEAPON NOT COMPATIBLE",
      "missing: icon  |  found: weapon" },
    { "thing.dwm", movieWith({ { "x", 1 } }), "? UNKNOWN ASSET TYPE",
      "no filename prefix match \xE2\x80\x94 check the trace dump (instance tree) manually" },
    { "Village.dwm", movieWith({ { "panelMC", 1 } }), "\xE2\x9C\x93 PANEL ART OK",
      "panelMC found on root \xE2\x80\x94 usable with loadExternalSwfPanel" },
  };
  // The rows share one inspector, each choice replacing the one before, so after the loop the
  // movie of the last row is still on show for the checks below.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    choose({ file(c.name, c.movie) });
    EXPECT_EQ(inspector->bannerTitle(), c.title);
    EXPECT_EQ(inspector->bannerDetail(), c.detail);
  }
  // An unknown kind keeps its art's size and place.
  EXPECT_EQ(inspector->content()->scaleX(), 1);
  EXPECT_EQ(inspector->content()->x(), 0);

  // Not a movie: the notice, and nothing else changes.
  auto shown = inspector->overlay();
  // The name alone would count as a weapon, so it is the content that makes the read fail.
  choose({ file("wpn_1.dwm", "not a movie") });
  EXPECT_EQ(LAST_OF(notices()), "[debug] could not read the selected file");
  EXPECT_EQ(inspector->overlay(), shown) << "the open overlay stays as it was";
}

// The figures fit a box of 420 with the scale held between 0.5 and 4: 210 wide gives 420 / 210 =
// 2, 50 would give 8.4 and stops at 4, 2000 would give 0.21 and stops at 0.5.
TEST_F(MovieInspectorTest, ArtIsCentredWithinItsScaleLimits) {
  struct Case {
    double w, h, scale;
  } cases[] = { { 2000, 800, 0.5 }, { 50, 50, 4 }, { 840, 210, 0.5 }, { 210, 100, 2 } };
  for (const Case& c : cases) {
    choose({ file("hair_1.dwm", movieWith({ { "hair", 1 } }, c.w, c.h)) });
    auto content = inspector->content();
    ASSERT_TRUE(content);
    EXPECT_DOUBLE_EQ(content->scaleX(), c.scale) << c.w;
    // The box is drawn from its top left corner, so half its scaled size is taken off the centre
    // at 960, 480. For 2000 by 800 at 0.5 that is x = 960 - 500 = 460 and y = 480 - 200 = 280.
    EXPECT_DOUBLE_EQ(content->x(), 960 - c.w / 2 * c.scale);
    EXPECT_DOUBLE_EQ(content->y(), 480 - c.h / 2 * c.scale);
  }
}

TEST_F(MovieInspectorTest, ThreeFilesAreBrowsedWithTheArrowKeysAndReadOnce) {
  choose({ file("c_three.dwm", movieWith({ { "x", 1 } })), file("A_one.dwm", movieWith({ { "x", 1 } })),
           file("b_two.dwm", movieWith({ { "x", 1 } })) });
  ASSERT_EQ(inspector->files().size(), 3u);
  EXPECT_EQ(ITEM_OF(inspector->files(), 0).name, "A_one.dwm") << "capitals first";
  ASSERT_TRUE(inspector->navChip());
  // Only the file on show has been read; the others wait until they are browsed to.
  EXPECT_EQ(inspector->reads(), 1);
  key(37);
  // The left arrow wraps from the first file to the last. The index counts from 0 and the chip
  // from 1, so index 2 reads "3/3".
  EXPECT_EQ(inspector->index(), 2);
  EXPECT_EQ(inspector->navChip()->text(),
            "\xE2\x97\x80 3/3 \xE2\x96\xB6   c_three.dwm   (\xE2\x86\x90/\xE2\x86\x92 to browse)");
  key(39);
  EXPECT_EQ(inspector->index(), 0);
  EXPECT_EQ(inspector->reads(), 2) << "back to a file shown before: no read";
  key(39);
  EXPECT_EQ(inspector->index(), 1);
  EXPECT_EQ(inspector->reads(), 3);
  inspector->closeDebugPanel();
  key(39);
  EXPECT_EQ(inspector->index(), 1) << "no keys while closed";
}

TEST_F(MovieInspectorTest, TheLongestTimelineGetsTheStripWithALabelButtonPerLabelThatFits) {
  choose({ file("thing.dwm", movieWith({ { "short", 5 }, { "long", 30 }, { "same", 30 } }, 100, 100, 0)) });
  ASSERT_TRUE(inspector->animClip());
  EXPECT_EQ(inspector->animClip()->name(), "long") << "the first of the longest";

  choose({ file("thing.dwm", movieWith({ { "many", 400 } }, 100, 100, 26)) });
  ASSERT_TRUE(inspector->strip());
  int labelButtons = 0;
  // The strip holds other controls too; the label buttons are told apart by carrying the label as
  // their name. (1770 - 420) / 86 is 15.7, cut to 15, so with the first one 16 of the 26 labels
  // get a button.
  for (const auto& child : inspector->strip()->children())
    if (child->name().ends_with("_anim")) ++labelButtons;
  // 20 + 86 + 8 + 86 + 8 + 90 + 8 + 90 + 8 + 16 = 420 to the first label; each "x_anim" is 80 wide and 6 apart.
  EXPECT_EQ(labelButtons, 1 + static_cast<int>((1770 - 420) / 86));
  inspector->debugAnimPlayLabel("c_anim");
  // "c_anim" is the third label and so sits on frame 3. The clock has not moved since the jump, so
  // the clip is still there although it plays.
  EXPECT_EQ(inspector->animClip()->currentFrame(), 3);
  EXPECT_TRUE(inspector->animClip()->isPlaying());
}

TEST_F(MovieInspectorTest, TheHudsStaffKeyOpensTheChooserForStaffOnly) {
  dialog->files = { placeholder("skills/skill_1.dwm") };
  // An empty sprite will do for the HUD: the rows only change whether it hangs in the shell's
  // loader.
  shell->HUD = std::make_shared<platform::display::Sprite>();
  struct Case {
    const char* what;
    bool debugTools, hudShown;
    int accountType;
    uint32_t key;
    bool opened;
  } cases[] = {
    { "staff, F10", true, true, 99, 121, true },   { "switch off", false, true, 99, 121, false },
    { "a player", true, true, 1, 121, false },     { "no HUD shown", true, false, 99, 121, false },
    { "another key", true, true, 99, 119, false },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptied for each row, so that the size below counts the openings of this key press alone.
    dialog->asked.clear();
    Character::DEBUG_TOOLS = c.debugTools;
    Character::account_type = c.accountType;
    if (c.hudShown)
      shell->loader()->addChild(shell->HUD);
    else
      shell->HUD->removeFromParent();
    EXPECT_EQ(onStaffHudKey(*shell, c.key), c.opened);
    EXPECT_EQ(dialog->asked.size(), c.opened ? 1u : 0u);
  }
  // The first row is the only one that opens the dialog; its file is read now, and the overlay
  // appears.
  runtime.advance(1);
  EXPECT_TRUE(MovieInspector::of(*shell)->overlay());
  shell->HUD = nullptr;
}

}  // namespace
}  // namespace dw::test
