// The item and skill previews on the real loader against a local content host: preview buttons open the popup of
// the identifier's kind, a skill preview plays the skill's placeholder movie to its end and again on replay, movies
// without a usable clip or that cannot be had say so, an off-centre animation is moved to the middle, closing while
// loading leaves nothing running, and the item preview puts the previewed part over the player's outfit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "components/PreviewItem.h"
#include "components/PreviewSkill.h"
#include "platform/display/Event.h"
#include "platform/display/Graphics.h"
#include "shell/AppManager.h"
#include "shell/PreviewManager.h"
#include "shell/Tolvenhart.h"
#include "support/DevServer.h"
#include "support/FeedbackFixture.h"
#include "support/GameHarness.h"
#include "support/ListReads.h"
#include "support/TempFolder.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::MovieClip;

// A skill movie whose root holds one unnamed clip of the given frames, a 100 by 100 box centred at (cx, cy).
std::string skillMovie(const std::string& clipName, int frames, double cx, double cy) {
  Value frameList = Value::array();
  for (int f = 0; f < frames; ++f) frameList.push_back(Value::object());
  // Only the first frame places the box and the later frames are empty objects, so `frames` must
  // be at least 1. The skill_902 test reads the box on frame 2, so it relies on a placed child
  // staying until a later frame changes it.
  ITEM_OF(frameList, 0)["children"] = Value::array({ { { "symbol", 0 } } });
  Value child = { { "symbol", 1 } };
  // With an empty name the key is left out altogether, which makes the clip one that can't be
  // found by the skill's id.
  if (!clipName.empty()) child["name"] = clipName;
  // Symbols are referred to by their position in the list: 0 is the box, 1 the clip that places
  // it, 2 the root that places the clip. Reordering the list means changing these numbers with it.
  Value doc = { { "format", "dwmovie" },
                { "version", 1 },
                { "root", 2 },
                { "symbols",
                  Value::array({ { { "type", "shape" },
                                   { "draw", Value::array({ Value::array({ "beginFill", "#cc6633", 1 }),
                                                            Value::array({ "drawRect", cx - 50, cy - 50, 100, 100 }),
                                                            Value::array({ "endFill" }) }) } },
                                 { { "type", "clip" }, { "frames", frameList } },
                                 { { "type", "clip" },
                                   { "frames", Value::array({ { { "children", Value::array({ child }) } } }) } } }) } };
  return doc.dump();
}

// Each test gets its own content folder and server, a running client and a shell on the stage.
// Popups are opened through a real click and then looked up in the shell's loader.
class PreviewTest : public ::testing::Test, protected GameHarness {
 protected:
  void SetUp() override {
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    auto skills = content.path() / "skills";
    std::filesystem::create_directories(skills);
    std::filesystem::copy_file(std::string(DW_BINARY_DIR) + "/content/skills/skill_1.dwm", skills / "skill_1.dwm");
    // This clip bears the skill's id as its name but has a single frame, so there is no frame 2 to
    // play from.
    write(skills / "skill_901.dwm", skillMovie("skill_901", 1, 0, 0));
    // Frame 2's centre shows at (400, -50) once mirrored at the base scale.
    write(skills / "skill_902.dwm",
          skillMovie("", 30, -400 / PreviewManager::BASE_SCALE, -50 / PreviewManager::BASE_SCALE));
    // The server is a member and was built before SetUp ran, so the files above are added to a
    // folder it already knows. They need to be there before a preview asks for them.
    ASSERT_TRUE(server.ok()) << server.error();
    start(server.httpUrl("/"));
    shell = main::create(services());
    stage->addChild(shell);
  }
  // Both resets are static calls, so the state they clear would otherwise pass from one test to
  // the next.
  void TearDown() override {
    AppManager::reset();
    Tolvenhart::reset();
    stop();
  }
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the next line runs.
  static void write(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }
  // Looks only at the loader's last child, the one in front. Null means the loader is empty or
  // that child is of another type, so asking for a popup type also checks which kind was opened.
  template <class T>
  std::shared_ptr<T> top() const {
    auto host = shell->loader();
    return host->numChildren() ? std::dynamic_pointer_cast<T>(host->getChildAt(host->numChildren() - 1)) : nullptr;
  }
  // A preview button as the screens make one: the item in its metadata, the shell's opener on its click, on the
  // stage under the player's pointer until the popup is up.
  void clickPreviewButton(const std::string& itemId) {
    auto button = std::make_shared<platform::display::Sprite>();
    button->graphics().beginFill(0x336699);
    button->graphics().drawRect(0, 0, 40, 20);
    button->graphics().endFill();
    button->setProperty("metaData", Value { { "itemId", itemId } });
    button->addEventListener(platform::display::MouseEvent::CLICK,
                             [this](platform::display::Event& e) { shell->openPreview(e); });
    stage->addChild(button);
    // The popup is up when the click returns, without a tick of the clock, so the button can go at
    // once and callers can look for the popup straight away.
    feedback_test::click(*button);
    button->removeFromParent();
  }
  // Waits for the load to end either way, so callers must check for themselves whether a clip or
  // the unavailable text came of it.
  std::shared_ptr<PreviewSkill> openSkill(const std::string& id) {
    clickPreviewButton(id);
    auto popup = top<PreviewSkill>();
    // ASSERT macros need a function returning void, so this one only records the failure. A
    // missing popup comes back as null, and the caller has to assert on it.
    EXPECT_TRUE(popup);
    if (popup) {
      EXPECT_TRUE(runtime.runUntil([&] { return !popup->loading(); }, 10000));
    }
    return popup;
  }
  // Frames until the clip stops.
  int playToEnd(MovieClip& clip) {
    int ticks = 0;
    // The limit of 500 turns a clip that doesn't stop into a failed count instead of a hanging
    // test.
    while (clip.isPlaying() && ticks < 500) {
      stage->tick();
      ++ticks;
    }
    return ticks;
  }
  bool previewQueueLeft() const {
    // Matches by prefix, so a queue counts whatever follows "previewSkill" in its name.
    for (const std::string& name : assets->queueNames())
      if (name.starts_with("previewSkill")) return true;
    return false;
  }

  // Must stay declared before the server, whose options read this folder's path while the members
  // are being built. It also outlives the server on the way down.
  TempFolder content { "dw_preview" };
  DevServer server { DevServer::Options { .content = content.path().string() } };
  std::shared_ptr<main> shell;
};

TEST_F(PreviewTest, ASkillPreviewPlaysTheSkillMovieToItsEndAndAgainOnReplay) {
  auto popup = openSkill("skill_1");
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->skillId(), "skill_1");
  auto clip = popup->skillClip();
  ASSERT_TRUE(clip) << "the clip named after the skill";
  EXPECT_FALSE(popup->status()) << "the status text goes";
  EXPECT_TRUE(popup->part("btn_replay")->visible());
  EXPECT_EQ(popup->part("skillMc")->scaleX(), PreviewSkill::PREVIEW_SCALE);
  EXPECT_EQ(clip->parent(), popup->centringHolder().get());
  EXPECT_LT(clip->scaleX(), 0) << "mirrored";
  // The clip may have moved on while the load was being waited for, so the exact frame isn't known
  // here. For the same reason the first run is only held to an upper limit of ticks.
  EXPECT_GE(clip->currentFrame(), 2) << "played from frame 2";
  EXPECT_TRUE(clip->isPlaying());
  EXPECT_FALSE(previewQueueLeft());

  EXPECT_LE(playToEnd(*clip), clip->totalFrames());
  EXPECT_EQ(clip->currentFrame(), 1) << "played to its last frame, then back to rest";
  EXPECT_FALSE(clip->isPlaying());
  EXPECT_EQ(clip->soundVolume(), 0);

  popup->replay();
  EXPECT_EQ(clip->currentFrame(), 2);
  EXPECT_TRUE(clip->isPlaying());
  EXPECT_EQ(clip->soundVolume(), 1);
  // No tick has passed since replay() set frame 2, so this count is exact. A clip of 30 frames
  // would take 28 ticks, and the return to frame 1 falls in the last of them.
  EXPECT_EQ(playToEnd(*clip), clip->totalFrames() - 2) << "from frame 2 to the last";
  EXPECT_EQ(clip->currentFrame(), 1);

  // Taken before the close so that it can still be examined once the popup is destroyed.
  auto player = popup->player();
  feedback_test::click(*popup->part("btn_close"));
  EXPECT_TRUE(popup->destroyed());
  EXPECT_FALSE(popup->parent());
  EXPECT_FALSE(player->preview_mc) << "the player is destroyed with the popup";
}

TEST_F(PreviewTest, MoviesWithoutAUsableClipOrThatCannotBeHadAreUnavailable) {
  // The first has a clip of one frame, the second has no file in the content folder, and the third
  // has a path step in its id.
  for (const char* id : { "skill_901", "skill_404", "skill_../x" }) {
    SCOPED_TRACE(id);
    auto popup = openSkill(id);
    ASSERT_TRUE(popup);
    ASSERT_TRUE(popup->status());
    EXPECT_EQ(popup->status()->text(), PreviewSkill::UNAVAILABLE);
    EXPECT_FALSE(popup->part("btn_replay")->visible());
    EXPECT_FALSE(popup->skillClip());
    EXPECT_FALSE(previewQueueLeft());
    // The load has already ended, so letting its whole time limit go by must not change what the
    // popup says.
    runtime.advance(PreviewSkill::TIMEOUT_MS);
    EXPECT_EQ(popup->status()->text(), PreviewSkill::UNAVAILABLE);
    popup->destroy();
  }
}

TEST_F(PreviewTest, AnOffCentreAnimationIsMovedToTheMiddleAndCloseWhileLoadingLeavesNothing) {
  auto popup = openSkill("skill_902");
  ASSERT_TRUE(popup);
  ASSERT_TRUE(popup->skillClip()) << "the root's only clip";
  // The box is centred at -400 / BASE_SCALE, which the mirrored scale turns into +400, so the
  // holder moves by -400 to bring it to the middle. The centre's height of -50 is left as it is.
  EXPECT_NEAR(popup->centringHolder()->x(), -400, 1e-6);
  EXPECT_NEAR(popup->centringHolder()->y(), 0, 1e-6);
  popup->destroy();

  // Counted after the first popup is gone and before the next one opens, so the figure holds no
  // preview's time-out.
  const size_t timers = runtime.timerCount();
  clickPreviewButton("skill_1");
  popup = top<PreviewSkill>();
  ASSERT_TRUE(popup);
  // The clock has not moved since the click, so the load can't have finished yet.
  ASSERT_TRUE(popup->loading());
  EXPECT_EQ(popup->status()->text(), PreviewSkill::LOADING);
  EXPECT_TRUE(previewQueueLeft());
  popup->destroy();
  EXPECT_FALSE(previewQueueLeft());
  EXPECT_EQ(runtime.timerCount(), timers) << "the time-out is stopped";
  // Gives a late answer time to arrive before the last check.
  runtime.advance(2000);
  EXPECT_FALSE(popup->skillClip()) << "nothing arrives after the close";
}

TEST_F(PreviewTest, PreviewButtonsOpenThePopupOfTheKindAndTheItemPreviewDressesThePlayer) {
  // The outfit worn before any preview. The weapon, back item, set and hair differ from the
  // previewed ids, so a replaced part shows up in the comparison.
  Character::character_weapon = "wpn_02";
  Character::character_back_item = "back_01";
  Character::character_set = "set_01_0";
  Character::character_hair = "hair_03_0";
  Character::character_face = "face_01_0";
  Character::character_color_hair = "1|2";
  Character::character_color_skin = "3|4";
  struct Case {
    const char* id;
    std::array<std::string, 4> changed;  // weapon, back, set, hair
  } cases[] = {
    { "wpn_01", { "wpn_01", "back_01", "set_01_0", "hair_03_0" } },
    { "back_02", { "wpn_02", "back_02", "set_01_0", "hair_03_0" } },
    { "set_04_0", { "wpn_02", "back_01", "set_04_0", "hair_03_0" } },
    { "hair_05_0", { "wpn_02", "back_01", "set_01_0", "hair_05_0" } },
    { "pet_1", { "wpn_02", "back_01", "set_01_0", "hair_03_0" } },
    { "accessory_02", { "wpn_02", "back_01", "set_01_0", "hair_03_0" } },
  };
  // An id replaces the part its prefix names and leaves the others. With "back_02" only the second
  // entry changes, while a pet or an accessory has no place in the outfit and changes nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    auto outfit = PreviewItem::outfitFor(c.id);
    EXPECT_EQ(
        (std::array<std::string, 4> { ITEM_OF(outfit, 0), ITEM_OF(outfit, 1), ITEM_OF(outfit, 2), ITEM_OF(outfit, 3) }),
        c.changed);
    // No case previews a face or a colour, so these three come straight from the character.
    EXPECT_EQ(ITEM_OF(outfit, 4), "face_01_0");
    EXPECT_EQ(ITEM_OF(outfit, 5), "1|2");
    EXPECT_EQ(ITEM_OF(outfit, 6), "3|4");
    clickPreviewButton(c.id);
    auto popup = top<PreviewItem>();
    ASSERT_TRUE(popup);
    ASSERT_TRUE(popup->char_mc());
    EXPECT_EQ(popup->builders().size(), 1u);
    auto figure = popup->char_mc();
    popup->destroy();
    EXPECT_FALSE(popup->parent());
    EXPECT_TRUE(figure) << "the builder leaves the figure clip itself";
  }
  // The content folder has no such movie, which doesn't matter here: the popup's kind is settled
  // by the id before anything is loaded.
  clickPreviewButton("skill_1001");
  EXPECT_TRUE(top<PreviewSkill>());
  top<PreviewSkill>()->destroy();
}

}  // namespace
}  // namespace dw::test
