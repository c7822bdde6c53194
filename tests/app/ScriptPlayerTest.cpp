// The input-script player on a stage of its own (virtual clock): what it reads and includes, where its clicks land,
// what its typing reaches and how a wait ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>

#include "ScriptPlayer.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Event.h"
#include "platform/display/Graphics.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/menu/ContextMenu.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Runtime.h"
#include "support/ListReads.h"
#include "support/TempFolder.h"

namespace dw::test {
namespace {

using app::ScriptCommand;
using app::ScriptPlayer;
using namespace platform::display;

// A single table covers good and bad scripts: a case with an empty error must parse, and its
// commands are then checked one by one, while the others must fail with a message that begins with
// the text given.
TEST(ScriptPlayer, ReadsEachCommandAndNamesTheLineOfAMistake) {
  struct Case {
    const char* text;
    const char* error;  // "" when the script is good
  };
  const Case cases[] = {
    { "# a comment\n\nclick ui_login.btn_login\nclick 960 540\ntype kaito the ninja\nkey ENTER\nkey F12\nkey q\n"
      "wait screen Panels.Village\nwait part slot_0\nwait text slot_0.txt_name Kaito\nwait 250\ntimeout 5\n"
      "snapshot out/login.png\nseek list.next list The Straw Dummy\nclick text list The Straw Dummy\nclick text\n",
      "" },
    { "click\n", "line 1: click: needs a part path or a point X Y" },
    { "click 10 x\n", "line 1: click: a point is two numbers" },
    { "rightclick\n", "line 1: rightclick: needs a part path or a point X Y" },
    { "\n\ntype\n", "line 3: type: needs the text to type" },
    { "key RETURN\n", "line 1: key: needs one key name" },
    { "key SHIFT+\n", "line 1: key: needs one key name" },
    { "key SHIFT+RETURN\n", "line 1: key: needs one key name" },
    { "wait\n", "line 1: wait: needs screen NAME" },
    { "wait screen\n", "line 1: wait: screen needs one name" },
    { "wait text slot_0\n", "line 1: wait: text needs a part path and the text" },
    { "wait -5\n", "line 1: wait: needs screen NAME" },
    { "timeout 0\n", "line 1: timeout: needs a number of seconds above 0" },
    { "snapshot\n", "line 1: snapshot: needs a file name" },
    { "seek list.next list\n", "line 1: seek: needs the part to click, the part to look in and the text" },
    { "click text list\n", "line 1: click: text needs a part path and the text" },
    { "ok\n", "line 1: unknown command ok" },
  };
  for (const Case& c : cases) {
    auto parsed = ScriptPlayer::parse(c.text);
    if (*c.error == 0) {
      ASSERT_TRUE(parsed.ok()) << parsed.error();
      // The good script has 17 lines. Its comment and its blank line yield nothing, which leaves
      // 15 commands, and the indexes below follow the order of the script. The size is asserted
      // first so that those indexes exist.
      ASSERT_EQ(parsed->size(), 15u);
      EXPECT_EQ(ITEM_OF(*parsed, 0).line, 3);
      EXPECT_EQ(ITEM_OF(*parsed, 0).target, "ui_login.btn_login");
      EXPECT_EQ(ITEM_OF(*parsed, 1).kind, ScriptCommand::Kind::ClickPoint);
      EXPECT_EQ(ITEM_OF(*parsed, 1).y, 540);
      // The text to type is the whole rest of the line, inner spaces included, not just the next
      // word.
      EXPECT_EQ(ITEM_OF(*parsed, 2).text, "kaito the ninja");
      // For wait text the first word after text is the part path and the remainder is the text
      // sought.
      EXPECT_EQ(ITEM_OF(*parsed, 8).text, "Kaito");
      // A bare number after wait is milliseconds, while timeout takes seconds and is stored as
      // milliseconds: 250 stays 250 and 5 becomes 5000.
      EXPECT_EQ(ITEM_OF(*parsed, 9).ms, 250);
      EXPECT_EQ(ITEM_OF(*parsed, 10).ms, 5000);
      // A snapshot keeps its file name in target, the field that holds the part path for clicks.
      EXPECT_EQ(ITEM_OF(*parsed, 11).target, "out/login.png");
      EXPECT_EQ(ITEM_OF(*parsed, 12).kind, ScriptCommand::Kind::Seek);
      // Seek splits its line into three: the first word is the part to click, the second the part
      // to look in, and the rest, spaces included, the text.
      EXPECT_EQ(ITEM_OF(*parsed, 12).next, "list.next");
      EXPECT_EQ(ITEM_OF(*parsed, 12).target, "list");
      EXPECT_EQ(ITEM_OF(*parsed, 12).text, "The Straw Dummy");
      EXPECT_EQ(ITEM_OF(*parsed, 13).kind, ScriptCommand::Kind::ClickText);
      EXPECT_EQ(ITEM_OF(*parsed, 13).target, "list");
      EXPECT_EQ(ITEM_OF(*parsed, 13).text, "The Straw Dummy");
      // With nothing after it, text is taken as a part's name. With one more word, as in "click
      // text list", it is read as the text form and rejected for lacking the text.
      EXPECT_EQ(ITEM_OF(*parsed, 14).kind, ScriptCommand::Kind::ClickPart) << "a part may be named text";
    } else {
      ASSERT_FALSE(parsed.ok()) << c.text;
      // Calling rfind with position 0 can match only at the start, so this is a starts-with test:
      // the line number and the command must come first in the message.
      EXPECT_EQ(parsed.error().rfind(c.error, 0), 0u) << c.text << " gave: " << parsed.error();
    }
  }
}

// A folder of scripts for the include tests: each file's path under the folder and its text.
void writeScripts(const TempFolder& folder, const std::vector<std::pair<std::string, std::string>>& files) {
  for (const auto& [name, text] : files) {
    // An output stream does not create folders, so the parent, such as steps, has to exist before
    // the file is opened. A folder that is already there is no error.
    std::filesystem::create_directories((folder / name).parent_path());
    // Binary mode writes the newlines exactly as the test gives them on every platform.
    std::ofstream(folder / name, std::ios::binary) << text;
  }
}

TEST(ScriptPlayer, AnIncludeReadsItsScriptInPlaceFoundBesideTheIncluderOrElseBesideThePlayedScript) {
  TempFolder folder("dw_script_include");
  writeScripts(folder, { { "road.txt", "click btn_start\ninclude steps/login.txt\nclick btn_play\n" },
                         { "steps/login.txt", "# the login\ninclude form.txt\nclick ui_continue.btn_login\n" },
                         // Not beside form.txt: beside road.txt.
                         { "steps/form.txt", "click ui_continue.txt_user\ninclude steps/name.txt\n" },
                         { "steps/name.txt", "type kaito\n" } });
  auto loaded = ScriptPlayer::load((folder / "road.txt").string());
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  struct Expected {
    std::string what;  // the part clicked or the text typed
    int line;
    std::string origin;
  };
  const std::string login = " of steps/login.txt (included at line 2)";
  const std::string form = " of form.txt (included at line 2" + login + ")";
  const std::vector<Expected> expected = {
    { "btn_start", 1, "" },
    { "ui_continue.txt_user", 1, form },
    { "kaito", 1, " of steps/name.txt (included at line 2" + form + ")" },
    { "ui_continue.btn_login", 3, login },
    { "btn_play", 3, "" },
  };
  // Asserted rather than expected, since the loop indexes the loaded commands by the size of the
  // expected list.
  ASSERT_EQ(loaded->size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const ScriptCommand& c = (*loaded)[i];
    // A type command carries its word in text and a click carries its part in target, so the field
    // to compare depends on the kind.
    EXPECT_EQ(c.kind == ScriptCommand::Kind::Type ? c.text : c.target, expected[i].what) << i;
    EXPECT_EQ(c.line, expected[i].line) << i;
    EXPECT_EQ(c.origin, expected[i].origin) << i;
  }
}

TEST(ScriptPlayer, AnIncludeThatCannotBeReadNamesTheMissingFileTheCycleOrTheDepth) {
  // A chain of scripts n deep: road.txt includes d1.txt, which includes d2.txt, ... dn.txt waits.
  auto chain = [](int n) {
    // The count n leaves out road.txt itself. With n = 2, road.txt includes d1.txt, d1.txt
    // includes d2.txt, and d2.txt holds the wait, which makes two nested includes.
    std::vector<std::pair<std::string, std::string>> files { { "road.txt", "include d1.txt\n" } };
    for (int i = 1; i <= n; ++i)
      files.push_back({ "d" + std::to_string(i) + ".txt",
                        i < n ? "include d" + std::to_string(i + 1) + ".txt\n" : std::string("wait 5\n") });
    return files;
  };
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    std::string error;  // "" when the script reads
  };
  // The last two cases pin the limit from both sides: a chain of exactly MAX_INCLUDE_DEPTH
  // included scripts loads, and one more fails at the include that would go past it. Both are
  // computed from the constant, so they follow it if it changes.
  const Case cases[] = {
    { "missing",
      { { "road.txt", "wait 5\ninclude steps/none.txt\n" } },
      "line 2: include steps/none.txt: no such script (looked for " },
    { "no file", { { "road.txt", "include\n" } }, "line 1: include: needs a script file" },
    { "cycle",
      { { "road.txt", "include a.txt\n" }, { "a.txt", "include b.txt\n" }, { "b.txt", "\ninclude a.txt\n" } },
      "line 2 of b.txt (included at line 1 of a.txt (included at line 1)): include a.txt: an include cycle (a.txt -> "
      "b.txt -> a.txt)" },
    { "itself", { { "road.txt", "include road.txt\n" } }, "line 1: include road.txt: an include cycle (" },
    { "a fault inside",
      { { "road.txt", "include a.txt\n" }, { "a.txt", "wait 5\nclik btn\n" } },
      "line 2 of a.txt (included at line 1): unknown command clik" },
    { "as deep as allowed", chain(ScriptPlayer::MAX_INCLUDE_DEPTH), "" },
    { "deeper", chain(ScriptPlayer::MAX_INCLUDE_DEPTH + 1),
      "include d" + std::to_string(ScriptPlayer::MAX_INCLUDE_DEPTH + 1) + ".txt: includes nest deeper than " +
          std::to_string(ScriptPlayer::MAX_INCLUDE_DEPTH) + " scripts" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh folder. Names such as a.txt and d1.txt recur, and a file left from an
    // earlier case could satisfy an include that has to fail.
    TempFolder folder("dw_script_include");
    writeScripts(folder, c.files);
    auto loaded = ScriptPlayer::load((folder / "road.txt").string());
    if (c.error.empty()) {
      ASSERT_TRUE(loaded.ok()) << loaded.error();
      // Include lines leave no command of their own, so only the wait in the deepest script
      // remains.
      EXPECT_EQ(loaded->size(), 1u);
      continue;
    }
    ASSERT_FALSE(loaded.ok());
    // Errors from load begin with the full path of the played script, even when the mistake lies
    // in an included one. That path changes with the temporary folder, so it is checked apart from
    // the rest.
    EXPECT_EQ(loaded.error().rfind((folder / "road.txt").string() + ": ", 0), 0u) << loaded.error();
    EXPECT_NE(loaded.error().find(c.error), std::string::npos) << loaded.error();
  }
}

// Runs scripts against a real stage whose time moves only when a test advances it. Runtime, stage
// and clock last for the whole test, so a second play starts at the time and with the display list
// that the first one left.
class Played : public ::testing::Test {
 protected:
  // A filled rectangle of 100 by 50 with its top left corner at x, y: one placed at 200, 100
  // covers 200 to 300 across and 100 to 150 down. The counter is kept as a plain pointer, so it
  // must outlive the last click on the box.
  std::shared_ptr<Sprite> box(const std::string& name, double x, double y, int* clicks = nullptr) {
    auto s = std::make_shared<Sprite>();
    s->setName(name);
    s->graphics().beginFill(0x336699);
    s->graphics().drawRect(0, 0, 100, 50);
    s->setPosition(x, y);
    if (clicks) s->addEventListener(MouseEvent::CLICK, [clicks](Event&) { ++*clicks; });
    return s;
  }
  // Children added later are drawn on top, so the order in which a test adds panels and boxes
  // decides which of them hears a click.
  std::shared_ptr<Sprite> panel(const std::string& name) {
    auto p = std::make_shared<Sprite>();
    p->setName(name);
    stage->addChild(p);
    return p;
  }
  // Each frame comes frameMs of game time after the one before.
  ScriptPlayer::State play(const std::string& text, int maxFrames = 400, int64_t frameMs = 25) {
    auto parsed = ScriptPlayer::parse(text);
    EXPECT_TRUE(parsed.ok()) << parsed.error();
    return play(std::move(*parsed), maxFrames, frameMs);
  }
  // Steps the player once per frame and moves the time on only while it is still running. The
  // defaults allow 400 frames of 25 ms, 10 seconds of game time; a script not finished by then
  // returns Running, which matches neither Done nor Failed. The player is kept so that a test can
  // read its error until the next play replaces it.
  ScriptPlayer::State play(std::vector<ScriptCommand> commands, int maxFrames = 400, int64_t frameMs = 25) {
    ScriptPlayer::Client client;
    client.stage = stage;
    client.screenHost = [this] { return host; };
    // Only the name is recorded and success reported; no picture is drawn or written.
    client.snapshot = [this](const std::string& file) {
      snapshots.push_back(file);
      return true;
    };
    // The cover counts only while it has a parent. A test can therefore keep the object, take it
    // off the stage to stand for an arrived answer, and add it again later.
    client.waitingCover = [this]() -> const DisplayObject* {
      return m_waitingCover && m_waitingCover->parent() ? m_waitingCover.get() : nullptr;
    };
    player = std::make_unique<ScriptPlayer>(std::move(commands), client);
    for (int frame = 0; frame < maxFrames && player->step() == ScriptPlayer::State::Running; ++frame)
      runtime.advance(frameMs);
    return player->state();
  }

  // The order of these members matters, since they are initialised from top to bottom: the runtime
  // needs the clock, the stage needs the runtime, and panel adds the host to the stage.
  std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
  platform::Runtime runtime { clock };
  std::shared_ptr<Stage> stage = Stage::create(&runtime);
  std::shared_ptr<Sprite> host = panel("host");
  std::unique_ptr<ScriptPlayer> player;
  std::vector<std::string> snapshots;
  std::shared_ptr<Sprite> m_waitingCover;  // the client's cover while a call waits for its answer
};

TEST_F(Played, ClicksFindTheShownPartDrawnOnTopAndLandWhereThePlayerWouldClick) {
  int hiddenClicks = 0, shownClicks = 0, coverClicks = 0, pointClicks = 0;
  // The hidden panel is added first and holds a button of the same name, so a search that ignored
  // visibility could settle on the wrong one.
  auto hidden = panel("ui_continue");
  hidden->addChild(box("btn_login", 0, 0, &hiddenClicks));
  hidden->setVisible(false);
  auto first = panel("ui_login");
  first->addChild(box("btn_login", 200, 100, &shownClicks));
  auto covered = panel("ui_register");
  covered->addChild(box("btn_register", 600, 100));
  // Placed exactly over btn_register and added after its panel, so it lies on top wherever within
  // the button the click falls.
  stage->addChild(box("cover", 600, 100, &coverClicks));
  stage->addChild(box("corner", 1800, 1000, &pointClicks));

  EXPECT_EQ(ScriptPlayer::findPart(*stage, "btn_login"), first->getChildByName("btn_login"));
  // The hidden button's own visible flag is never cleared, only its panel's, so finding a part has
  // to take its ancestors into account.
  EXPECT_EQ(ScriptPlayer::findPart(*stage, "ui_continue.btn_login"), nullptr) << "hidden with its panel";
  EXPECT_EQ(play("click btn_login\nclick ui_register.btn_register\nclick 1850 1025\nsnapshot a.png\n"),
            ScriptPlayer::State::Done)
      << player->error();
  EXPECT_EQ(shownClicks, 1);
  EXPECT_EQ(hiddenClicks, 0);
  EXPECT_EQ(coverClicks, 1) << "what lies on top of a part hears the click, as with a mouse";
  EXPECT_EQ(pointClicks, 1);
  EXPECT_EQ(snapshots, std::vector<std::string> { "a.png" });

  EXPECT_EQ(play("\nclick ui_continue.btn_login\n"), ScriptPlayer::State::Failed);
  EXPECT_EQ(player->error(), "line 2: click ui_continue.btn_login: no such part is shown");
}

TEST_F(Played, AClickUnderTheCoverOfACallInFlightWaitsForItToGoAndFailsAfterTheTimeOut) {
  int claims = 0, coverClicks = 0, pointClicks = 0;
  host->addChild(box("btn_claim", 200, 100, &claims));
  host->addChild(box("corner", 1800, 1000, &pointClicks));
  m_waitingCover = box("LoadingMC", 0, 0, &coverClicks);
  // Scaled by 20 and 22, the 100 by 50 box covers 2000 by 1100 from the stage's origin, which
  // takes in both the button and the point 1850, 1025.
  m_waitingCover->setScaleX(20);
  m_waitingCover->setScaleY(22);
  stage->addChild(m_waitingCover);
  runtime.setTimeout(2000, [&] { m_waitingCover->removeFromParent(); });
  // No timeout command is given, so this also needs the default time-out to be longer than the two
  // seconds the cover stays.
  EXPECT_EQ(play("click btn_claim\nclick 1850 1025\n"), ScriptPlayer::State::Done) << player->error();
  EXPECT_EQ(claims, 1) << "the click lands once the answer took the cover away";
  EXPECT_EQ(pointClicks, 1);
  EXPECT_EQ(coverClicks, 0);
  EXPECT_GE(runtime.now(), 2000);

  stage->addChild(m_waitingCover);
  EXPECT_EQ(play("timeout 1\nclick btn_claim\n"), ScriptPlayer::State::Failed);
  EXPECT_EQ(player->error(), "line 2: click btn_claim: still under the loading overlay after 1 s");
  EXPECT_EQ(play("timeout 1\nclick 1850 1025\n"), ScriptPlayer::State::Failed);
  // A point is named by its coordinates with six decimals, whereas a part is named by the path in
  // the script.
  EXPECT_EQ(player->error(), "line 2: click at 1850.000000, 1025.000000: still under the loading overlay after 1 s");
  EXPECT_EQ(claims, 1);
  EXPECT_EQ(coverClicks, 0);
  // A cover that does not lie under the point takes no click and holds none back.
  m_waitingCover->setScaleX(1);
  m_waitingCover->setScaleY(1);
  // The cover is still on the stage and still reported, but now ends at 100 across and 50 down,
  // clear of the button that starts at 200, 100.
  EXPECT_EQ(play("click btn_claim\n"), ScriptPlayer::State::Done) << player->error();
  EXPECT_EQ(claims, 2);
}

TEST_F(Played, ARightClickOpensTheMenuUnderThePointerWithoutClickingAndAClickChoosesAnItem) {
  int clicks = 0, chosen = 0;
  auto target = box("doc", 300, 300, &clicks);
  stage->addChild(target);
  auto menu = std::make_shared<platform::ContextMenu>();
  menu->addItem("First", false, [&] { ++chosen; });
  platform::ContextMenu::setFor(target, menu);

  EXPECT_EQ(play("rightclick 10 10\n"), ScriptPlayer::State::Done) << player->error();
  EXPECT_EQ(platform::ContextMenu::shown(), nullptr) << "nothing under the pointer has a menu";
  // The open menu is reached like any other part: its items are found by path under contextMenu
  // and chosen with an ordinary left click.
  EXPECT_EQ(play("rightclick doc\nwait part contextMenu.item_0\nclick contextMenu.item_0\n"), ScriptPlayer::State::Done)
      << player->error();
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(clicks, 0) << "the right button is no click";
  EXPECT_EQ(platform::ContextMenu::shown(), nullptr) << "choosing closes the menu";
  // The item's action holds a reference to the local chosen, so the menu is taken off its target
  // before that variable goes out of scope.
  platform::ContextMenu::setFor(target, nullptr);
}

TEST_F(Played, TypingReachesTheFocusedInputFieldOnly) {
  auto field = std::make_shared<TextField>();
  field->setName("txt_user");
  field->setType(TextField::Type::Input);
  field->setWidth(300);
  field->setHeight(40);
  host->addChild(field);
  // Nothing has been clicked yet, so there is no focus, and the step fails instead of dropping the
  // text or picking the only field there is.
  EXPECT_EQ(play("type kaito\n"), ScriptPlayer::State::Failed);
  EXPECT_EQ(player->error(), "line 1: type: no input field has the focus (click one first)");
  EXPECT_EQ(field->text(), "");
  // Focus lasts from one command to the next, and a second type adds to the first: "kaito the"
  // becomes "kaito the7", and the backspace takes the 7 away again.
  EXPECT_EQ(play("click txt_user\ntype kaito the\ntype 7\nkey BACKSPACE\n"), ScriptPlayer::State::Done)
      << player->error();
  EXPECT_EQ(field->text(), "kaito the");
}

TEST_F(Played, AKeyReachesTheStageWithShiftHeldOnlyWhenItsNameSaysSo) {
  std::vector<std::tuple<std::string, uint32_t, bool>> heard;
  for (auto type : { KeyboardEvent::KEY_DOWN, KeyboardEvent::KEY_UP })
    stage->addEventListener(type, [&](Event& e) {
      // The cast holds because the listener is registered for the two keyboard event types only.
      auto& key = static_cast<KeyboardEvent&>(e);
      heard.emplace_back(e.type(), key.keyCode, key.shiftKey);
    });
  EXPECT_EQ(play("key F2\nkey SHIFT+F2\nkey SHIFT\n"), ScriptPlayer::State::Done) << player->error();
  const std::string down(KeyboardEvent::KEY_DOWN), up(KeyboardEvent::KEY_UP);
  // Every key command gives one down and one up. SHIFT+F2 only sets the flag on the events of F2
  // and sends none for the shift key itself, while SHIFT alone sends code 16 with the flag clear.
  const std::vector<std::tuple<std::string, uint32_t, bool>> expected = {
    { down, 113, false }, { up, 113, false },  { down, 113, true },
    { up, 113, true },    { down, 16, false }, { up, 16, false },
  };
  EXPECT_EQ(heard, expected);
}

TEST_F(Played, AWaitEndsWhenItsScreenPartOrTextIsShownAndFailsAfterItsTimeOut) {
  auto village = std::make_shared<Sprite>();
  village->setName("Panels.Village");
  auto label = std::make_shared<TextField>();
  label->setName("txt_name");
  village->addChild(box("btn_play", 10, 10));
  village->addChild(label);
  // Both changes are timed on the virtual clock, so they happen while the script is waiting: the
  // panel appears at 2000 ms and the name is filled in a second later.
  runtime.setTimeout(2000, [&] { host->addChild(village); });
  runtime.setTimeout(3000, [&] { label->setText("Lv. 42 Kaito"); });
  // The last wait asks for Kaito and the label reads "Lv. 42 Kaito", so containing the text is
  // enough.
  EXPECT_EQ(play("wait screen Panels.Village\nwait part btn_play\nsnapshot village.png\nwait text txt_name Kaito\n"),
            ScriptPlayer::State::Done)
      << player->error();
  EXPECT_GE(runtime.now(), 3000);
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(snapshots.back(), "village.png");

  // The clock already stands past 3000 here, so the length of the time-out has to be measured as a
  // difference.
  const int64_t started = runtime.now();
  EXPECT_EQ(play("timeout 1.5\nwait screen Panels.HUD\nsnapshot never.png\n"), ScriptPlayer::State::Failed);
  EXPECT_EQ(player->error(), "line 2: wait screen Panels.HUD: not there after 1.5 s");
  EXPECT_GE(runtime.now() - started, 1500);
  // Time moves in frames of 25 ms, so the failure may come a little after 1500; the bound leaves
  // room for fewer than four extra frames.
  EXPECT_LT(runtime.now() - started, 1600);
  // A failed step ends the script, so the snapshot after it is never taken.
  EXPECT_EQ(snapshots.back(), "village.png");
}

TEST_F(Played, AWaitOfGameTimeAlsoHoldsTheFramesThatTimeHoldsAtTheFrameRate) {
  // The table below is worked out for this rate: 1000 ms at 40 frames a second is 40 frames. At 25
  // ms each they last 1000 ms and the two conditions end together; at 250 ms each they last 10000
  // ms, and the frame count decides.
  ASSERT_EQ(runtime.frameRate(), 40);
  struct Case {
    int64_t frameMs;  // 25: a quiet machine's frames at 40 a second; 250: a busy machine's, four a second
    int64_t least, most;  // the game time the wait takes
  } cases[] = { { 25, 1000, 1025 }, { 250, 10000, 10250 } };  // forty frames of 250 ms, and one more at most
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frameMs);
    const int64_t started = runtime.now();
    EXPECT_EQ(play("wait 1000\nsnapshot after.png\n", 400, c.frameMs), ScriptPlayer::State::Done) << player->error();
    EXPECT_GE(runtime.now() - started, c.least);
    EXPECT_LE(runtime.now() - started, c.most);
  }
}

// A list of three tiles paged by a next button, as the mission board's: the script finds a name on whichever page
// and slot it stands, as a road does on game data of any size, and clicks the tile through its name.
TEST_F(Played, SeekPagesUntilTheTextIsShownAndAClickOnATextReachesItsTile) {
  // Seven names in pages of three: index = page * 3 + slot. The Straw Dummy is index 4, page 1
  // slot 1, and The Iron Warden is index 6, alone on page 2.
  const std::vector<std::string> names = { "Trouble at Marsh",   "Trouble at Cliff", "Trouble at Cedar",
                                           "Trouble at Harbour", "The Straw Dummy",  "Trouble at Ridge",
                                           "The Iron Warden" };
  auto list = panel("missionListMc");
  std::vector<std::shared_ptr<TextField>> labels;
  std::vector<int> clicked(names.size(), 0);
  int page = 0, nextClicks = 0;
  auto show = [&] {
    for (size_t slot = 0; slot < labels.size(); ++slot) {
      const size_t index = static_cast<size_t>(page) * 3 + slot;
      // Slots past the end of the names are hidden and emptied, as slots 1 and 2 are on the last
      // page, so a stale name from the page before cannot be found there.
      labels[slot]->parent()->setVisible(index < names.size());
      labels[slot]->setText(index < names.size() ? names[index] : "");
    }
  };
  for (int slot = 0; slot < 3; ++slot) {
    auto tile = box("btnMission_" + std::to_string(slot), 100, 100 + 80.0 * slot);
    auto label = std::make_shared<TextField>();
    label->setName("nameTxt");
    label->setWidth(90);
    label->setHeight(30);
    label->setPosition(5, 10);
    tile->addChild(label);
    // The slot is copied because the loop variable is gone by the time of a click, while page is
    // read by reference so that the click counts for the page then shown. The label lies inside
    // the tile, so a click on the name reaches this listener as well.
    tile->addEventListener(MouseEvent::CLICK,
                           [&, slot](Event&) { ++clicked[static_cast<size_t>(page) * 3 + static_cast<size_t>(slot)]; });
    list->addChild(tile);
    labels.push_back(label);
  }
  list->addChild(box("nextPageBtn", 400, 100));
  list->getChildByName("nextPageBtn")->addEventListener(MouseEvent::CLICK, [&](Event&) {
    ++nextClicks;
    // On the last page the button still takes clicks but no longer moves, which lets a seek go on
    // until its time-out.
    if (page < 2) ++page;
    show();
  });
  show();

  EXPECT_EQ(play("seek nextPageBtn missionListMc The Straw Dummy\nclick text missionListMc The Straw Dummy\n"),
            ScriptPlayer::State::Done)
      << player->error();
  EXPECT_EQ(nextClicks, 1) << "one page on, then it stops";
  EXPECT_EQ(clicked, (std::vector<int> { 0, 0, 0, 0, 1, 0, 0 }));
  EXPECT_EQ(play("seek nextPageBtn missionListMc Trouble at Harbour\n"), ScriptPlayer::State::Done) << player->error();
  EXPECT_EQ(nextClicks, 1) << "a text already shown is not paged for";

  EXPECT_EQ(play("timeout 2\nseek nextPageBtn missionListMc The Old Bridge\n"), ScriptPlayer::State::Failed);
  EXPECT_EQ(player->error(), "line 2: seek nextPageBtn missionListMc \"The Old Bridge\": not there after 2 s");
  EXPECT_EQ(page, 2) << "it paged to the end and on, until its time-out";
  // Slot 0 is the only tile in use on page 2 and holds The Iron Warden. Hiding the tile leaves the
  // label's text as it was, so the click must fail because of visibility alone.
  ITEM_OF(labels, 0)->parent()->setVisible(false);
  EXPECT_EQ(play("click text missionListMc The Iron Warden\n"), ScriptPlayer::State::Failed);
  EXPECT_EQ(player->error(), "line 1: click text missionListMc \"The Iron Warden\": no such text is shown");
  list->getChildByName("nextPageBtn")->setVisible(false);
  // With its button hidden the seek can no longer turn pages, and it reports that reason instead
  // of a time-out.
  EXPECT_EQ(play("seek nextPageBtn missionListMc The Old Bridge\n"), ScriptPlayer::State::Failed);
  EXPECT_EQ(player->error(),
            "line 1: seek nextPageBtn missionListMc \"The Old Bridge\": not there, and nextPageBtn is not shown");
}

TEST_F(Played, AStepOfAnIncludedScriptThatFailsNamesItsScriptAndTheInclude) {
  TempFolder folder("dw_script_include");
  writeScripts(folder,
               { { "road.txt", "wait 10\ninclude steps/open.txt\n" }, { "steps/open.txt", "\nclick btn_login\n" } });
  auto loaded = ScriptPlayer::load((folder / "road.txt").string());
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  EXPECT_EQ(play(std::move(*loaded)), ScriptPlayer::State::Failed);
  EXPECT_EQ(player->error(), "line 2 of steps/open.txt (included at line 2): click btn_login: no such part is shown");
}

}  // namespace
}  // namespace dw::test
