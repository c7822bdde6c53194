// The generated placeholder art: every screen's art is in the client's library with the parts its code wires, and
// the village with the HUD over it draws as a whole screen (saved as snapshots/village.png in the build folder).
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/movie/ClassSpace.h"
#include "platform/render/Png.h"
#include "platform/render/Renderer.h"
#include "platform/sound/SoundBackend.h"
#include "shell/Screen.h"
#include "support/ListReads.h"
#include "support/Regex.h"
#include "support/ShellFixture.h"

namespace dw::test {
namespace {

using platform::display::DisplayObjectContainer;
using platform::movie::Movie;

std::shared_ptr<const Movie> library() {
  static auto loaded = Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/library.dwm");
  return loaded.movie;
}

TEST(Art, EveryScreenHasThePartsItsCodeWires) {
  auto movie = library();
  ASSERT_TRUE(movie) << "build the dw_content target";
  struct Case {
    std::string className;
    std::vector<std::string> parts;  // paths below the screen's art
  } cases[] = {
    { "Panels.SplashScreen",
      { "bg", "logo", "versionTxt", "progressBar.titleTxt", "progressBar.loadingIcon.progressbarNow" } },
    { "Managers.LoginManager",
      { "ui_login.btn_login",       "ui_login.btn_register",  "ui_login.btn_quicklogin", "ui_login.btn_clearSaved",
        "ui_login.btn_exitGame",    "ui_login.txt_version",   "ui_continue.txt_user",    "ui_continue.txt_pass",
        "ui_continue.btn_show",     "ui_continue.btn_hide",   "ui_continue.btn_login",   "ui_continue.btn_back",
        "ui_continue.btn_empty",    "ui_continue.txt_forgot", "ui_continue.txt_website", "ui_continue.txt_help",
        "ui_register.txt_user",     "ui_register.txt_mail",   "ui_register.txt_pass",    "ui_register.txt_repeat",
        "ui_register.btn_show1",    "ui_register.btn_hide1",  "ui_register.btn_show2",   "ui_register.btn_hide2",
        "ui_register.btn_register", "ui_register.txt_tnc",    "ui_register.txt_policy" } },
    { "Panels.Village", { "btn_MissionRoom", "btn_Scroll_Battle", "btn_Cooperative", "seasonTxt" } },
    { "Panels.HalloweenVillage", { "btn_MissionRoom", "btn_Scroll_Battle", "btn_Cooperative", "seasonTxt" } },
    { "Panels.HUD",
      { "frame.txt_name", "frame.txt_lvl", "frame.xpBar", "txt_gold", "txt_token", "rekrut", "lvStatusBar.bar.txt",
        "btn_UI_Option", "btn_Mailbox", "notification" } },
    { "ReconnectNotice", { "txt_msg", "btn_reconnect" } },
    { "CharHead", { "hair", "face", "back_hair" } },
    { "Combat.Battle",
      { "bgHolder",
        "charMc_0.charMc",
        "charMc_2.hpBar",
        "enemyMc_1.targetArrow",
        "enemyMc_2.skillMc",
        "charPetMc_0.hpBar",
        "enemyPetMc_2.charMc",
        "scrollDisplayMc_1",
        "actionBar.enemyMcInfo_2",
        "actionBar.btn_senjutsu",
        "actionBar.btn_ninjutsu",
        "actionBar1",
        "actionBar2",
        "atbBar.holder",
        "char_hpcp.btn_activate_senjutsu",
        "char_hpcp.spBar",
        "char_hpcp.black_bg",
        "atk_turnTimerTxt.txt",
        "btn_UI_Gear",
        "btnOption",
        "btn_WorldChat",
        "btn_AutoBattle",
        "logo",
        "dh_hint.captureBtn",
        "sushiMc",
        "totalDamageHint",
        "senjutsuTransition",
        "teamMc",
        "teamTxt",
        "rekrut",
        "versionTxt",
        "woodFrame",
        "char_hpcp.txt_hp",
        "char_hpcp.txt_cp",
        "char_hpcp.txt_sp",
        "char_hpcp.txt_xp",
        "char_hpcp.txt_lvl",
        "char_hpcp.txt_name",
        "char_hpcp.hpBar",
        "char_hpcp.cpBar",
        "char_hpcp.xpBar",
        "actionBar.btnAttack",
        "actionBar.btnDodge",
        "actionBar.btnCharge",
        "actionBar.btnRun",
        "actionBar.skill_0.cdTxt",
        "actionBar.skill_7.holder",
        "actionBar.senjutsu_7.holder",
        "actionBar.bl_3.holder",
        "actionBar.se_7.cdTxt",
        "actionBar.pass_11.holder",
        "actionBar.btnClassSkill_1.holder",
        "actionBar.starMC",
        "actionBar.boardMC",
        "actionBar.bloodline_Logo",
        "actionBar1.skill_7.holder",
        "actionBar2.btnAttack" } },
    { "Popups.Confirmation", { "btn_confirm", "btn_close" } },
    { "healing", { "txt" } },
    { "damagedeal", { "txt" } },
    { "Panels.CharacterSelect",
      { "previewBody.upper_body",      "previewBody.lower_body", "previewBody.left_upper_arm",
        "previewBody.left_lower_arm",  "previewBody.left_hand",  "previewBody.left_upper_leg",
        "previewBody.left_lower_leg",  "previewBody.left_shoe",  "previewBody.right_upper_arm",
        "previewBody.right_lower_arm", "previewBody.right_hand", "previewBody.right_upper_leg",
        "previewBody.right_lower_leg", "previewBody.right_shoe", "previewBody.skirt",
        "previewBody.weapon",          "previewBody.back",       "previewBody.back_hair",
        "previewBody.head.face",       "previewBody.head.hair",  "previewBody.shadow" } },
  };
  for (const Case& c : cases) {
    auto art = std::dynamic_pointer_cast<DisplayObjectContainer>(movie->make(c.className));
    ASSERT_TRUE(art) << c.className;
    for (const std::string& part : c.parts) EXPECT_TRUE(art->getChildByPath(part)) << c.className << " " << part;
  }
  // Buttons light up under the pointer; the login screen shows its first view alone.
  auto login = std::dynamic_pointer_cast<DisplayObjectContainer>(movie->make("Managers.LoginManager"));
  auto button = login->getChildByPath("ui_login.btn_login")->as<platform::display::MovieClip>();
  ASSERT_TRUE(button);
  EXPECT_EQ(button->totalFrames(), 2);
  EXPECT_TRUE(button->getChildByName("txt"));
  EXPECT_TRUE(login->getChildByName("ui_login")->visible());
  EXPECT_FALSE(login->getChildByName("ui_continue")->visible());
  EXPECT_FALSE(login->getChildByName("ui_register")->visible());

  auto slots = Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/swfpanels/GAMBA.dwm");
  ASSERT_TRUE(slots) << slots.error;
  EXPECT_TRUE(slots.movie->makeRoot()->getChildByPath("panelMC.btnClose"));
}

// Each screen of the kit declares its parts once, in its parts table: its art (in the client's library, or the
// screen's own movie for an external screen) has every required part there, of the kind the table asks for.
TEST(Art, EveryScreenArtHasTheRequiredPartsOfItsTable) {
  auto movie = library();
  ASSERT_TRUE(movie) << "build the dw_content target";
  const auto& tables = PartsTables::all();
  ASSERT_FALSE(tables.empty());
  auto isKind = [](const platform::display::DisplayObjectPtr& object, Screen::Kind kind) {
    switch (kind) {
      case Screen::Object: return object != nullptr;
      case Screen::Holder: return std::dynamic_pointer_cast<DisplayObjectContainer>(object) != nullptr;
      case Screen::Clip: return std::dynamic_pointer_cast<platform::display::MovieClip>(object) != nullptr;
      case Screen::Text: return std::dynamic_pointer_cast<platform::display::TextField>(object) != nullptr;
    }
    return false;
  };
  for (const PartsTables::Entry& table : tables) {
    SCOPED_TRACE(table.art);
    auto art = std::dynamic_pointer_cast<DisplayObjectContainer>(movie->make(table.art));
    if (!art) {
      // An external screen's own movie; "Movie#child" names a page clip on that movie's main timeline, and
      // "Movie#child@frame" that clip on the frame of that label (a tab the clip's frames bring).
      const size_t hash = table.art.find('#'), at = table.art.find('@', hash == std::string::npos ? 0 : hash);
      auto own =
          Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/swfpanels/" + table.art.substr(0, hash) + ".dwm");
      if (own) art = std::dynamic_pointer_cast<DisplayObjectContainer>(own.movie->makeRoot());
      if (art && hash != std::string::npos)
        art = std::dynamic_pointer_cast<DisplayObjectContainer>(
            art->getChildByPath(table.art.substr(hash + 1, at == std::string::npos ? at : at - hash - 1)));
      if (art && at != std::string::npos) {
        auto clip = std::dynamic_pointer_cast<platform::display::MovieClip>(art);
        ASSERT_TRUE(clip && clip->gotoAndStop(table.art.substr(at + 1))) << "no frame " << table.art.substr(at + 1);
      }
    }
    ASSERT_TRUE(art) << "no art in the library nor a movie of its own";
    for (const Screen::Part& part : table.parts) {
      const std::string path = table.root.empty() ? std::string(part.name) : table.root + "." + std::string(part.name);
      if (part.required) { EXPECT_TRUE(isKind(art->getChildByPath(path), part.kind)) << path; }
    }
  }
}

// The battle's unit holders show a level and a name on one plate: the longest of the fixture game data's enemies
// and of the grade-S dummies fits the plate whole, so that nothing of it is cut at either end.
TEST(Art, TheUnitHoldersNamePlatesHoldALevelAndTheLongestNames) {
  auto movie = library();
  ASSERT_TRUE(movie) << "build the dw_content target";
  for (const char* holder : { "EnemyHpHolder", "CharHpHolder" })
    for (const char* name :
         { "Lv.92 Ember Valley Puppeteer", "Lv.80 Peak Dummy Fumio", "Lv.40 World Boss Part Umeko" }) {
      SCOPED_TRACE(std::string(holder) + ": " + name);
      auto art = std::dynamic_pointer_cast<DisplayObjectContainer>(movie->make(holder));
      ASSERT_TRUE(art);
      auto plate = art->getChild<platform::display::TextField>("nameTxt");
      ASSERT_TRUE(plate);
      plate->setText(name);
      EXPECT_LE(plate->textWidth(), plate->width());
    }
}

// A figure, a picture or a background writes nothing the player would read as the game's internal id of a thing
// ("ene_9395" under a boss, "npc_3" across a body): a placeholder is told apart by its drawing, and a screen that
// names a thing writes its name into its own field. (A text that holds a data record, as a mission's script, is not
// shown.)
TEST(Art, NoMovieWritesAnInternalIdAsItsText) {
  static const std::regex internalId(
      "(ene|npc|pet|skill|wpn|set|hair|back|accessory|material|essential|item|mission)_"
      "[0-9][0-9_]*");
  size_t movies = 0;
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(DW_BINARY_DIR) + "/content")) {
    if (entry.path().extension() != ".dwm") continue;
    auto loaded = Movie::loadFile(entry.path().string());
    ASSERT_TRUE(loaded.movie) << entry.path() << ": " << loaded.error;
    ++movies;
    for (size_t i = 0; i < loaded.movie->symbolCount(); ++i)
      if (auto text =
              std::dynamic_pointer_cast<platform::display::TextField>(loaded.movie->makeSymbol(static_cast<int>(i))))
        if (!text->text().starts_with("{") && std::regex_search(text->text(), internalId))
          found.push_back(entry.path().lexically_relative(std::string(DW_BINARY_DIR) + "/content").string() + ": " +
                          text->text());
  }
  EXPECT_GT(movies, 1000u) << "build the dw_content target";
  std::string listed;
  for (const std::string& text : found) listed += "\n  " + text;
  EXPECT_TRUE(found.empty()) << found.size() << " texts:" << listed;
}

// The texts a timeline's clip shows on any of its frames.
std::vector<std::string> textsOnEveryFrame(const std::shared_ptr<platform::display::MovieClip>& clip) {
  std::vector<std::string> out;
  const auto collect = [&](const auto& self, const platform::display::DisplayObject& object) -> void {
    if (const auto* field = dynamic_cast<const platform::display::TextField*>(&object)) {
      if (!field->text().empty()) out.push_back(field->text());
      return;
    }
    if (const auto* container = dynamic_cast<const DisplayObjectContainer*>(&object))
      for (const auto& child : container->children())
        if (child) self(self, *child);
  };
  for (int frame = 1; frame <= clip->totalFrames(); ++frame) {
    clip->gotoAndStop(frame);
    collect(collect, *clip);
  }
  return out;
}

// What a placeholder says is what a player reads: the banner that sweeps across both a battle's start and a clan
// battle's result says neither; a dialogue portrait's plate shows its speaker's name, not the story's key for it; each
// figure of the pet page stands after its caption, on its row; and the figures over a mail reward's icon stand on a
// backing, to be read on any icon's colours.
TEST(Art, PlaceholdersSayWhatThePlayerReads) {
  auto movie = library();
  ASSERT_TRUE(movie) << "build the dw_content target";
  auto banner = std::dynamic_pointer_cast<platform::display::MovieClip>(movie->make("Animation"));
  ASSERT_TRUE(banner);
  EXPECT_EQ(textsOnEveryFrame(banner), std::vector<std::string> {}) << "the battle banner's words";

  auto dialogue = std::dynamic_pointer_cast<DisplayObjectContainer>(movie->make("Dialogue"));
  ASSERT_TRUE(dialogue);
  size_t portraits = 0;
  for (const auto& child : dialogue->children()) {
    auto portrait = std::dynamic_pointer_cast<DisplayObjectContainer>(child);
    if (!portrait || child->name().empty() || child->name() == "clickMc" || child->name() == "npcHolder") continue;
    for (const auto& part : portrait->children())
      if (auto plate = std::dynamic_pointer_cast<platform::display::TextField>(part)) {
        ++portraits;
        EXPECT_NE(plate->text(), child->name()) << "the portrait's plate reads its key";
        EXPECT_FALSE(plate->text().empty() || std::islower(static_cast<unsigned char>(ITEM_OF(plate->text(), 0))))
            << child->name() << ": \"" << plate->text() << "\"";
      }
  }
  EXPECT_GT(portraits, 20u);

  auto presets = Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/swfpanels/ArenaPreset.dwm");
  ASSERT_TRUE(presets.movie) << presets.error;
  auto pets =
      std::dynamic_pointer_cast<DisplayObjectContainer>(presets.movie->makeRoot()->getChildByPath("PetInventory"));
  ASSERT_TRUE(pets);
  for (const char* figure : { "lvTxt", "hpTxt", "mpTxt", "damageTxt", "criticalTxt", "dodgeTxt", "agilityTxt" }) {
    auto field = pets->getChild<platform::display::TextField>(figure);
    ASSERT_TRUE(field) << figure;
    bool captioned = false;
    for (const auto& child : pets->children())
      if (auto caption = std::dynamic_pointer_cast<platform::display::TextField>(child))
        captioned = captioned || (caption != field && caption->name().empty() && !caption->text().empty() &&
                                  caption->y() == field->y() && caption->x() < field->x() &&
                                  caption->x() + caption->width() <= field->x() + 1 && caption->x() > field->x() - 200);
    EXPECT_TRUE(captioned) << figure << " has no caption before it";
  }

  auto mailbox = std::dynamic_pointer_cast<DisplayObjectContainer>(movie->make("Panels.Mailbox"));
  ASSERT_TRUE(mailbox);
  size_t overIcons = 0;
  const auto backed = [&](const auto& self, const platform::display::DisplayObject& object) -> void {
    if (const auto* field = dynamic_cast<const platform::display::TextField*>(&object)) {
      if (field->name() == "amtTxt" || field->name() == "ownedTxt") {
        ++overIcons;
        EXPECT_TRUE(field->background()) << field->name() << " over a reward's icon";
      }
      return;
    }
    if (const auto* clip = dynamic_cast<const platform::display::MovieClip*>(&object))
      for (int frame = 1; frame <= clip->totalFrames(); ++frame) {
        const_cast<platform::display::MovieClip*>(clip)->gotoAndStop(frame);
        for (const auto& child : clip->children())
          if (child) self(self, *child);
      }
    else if (const auto* container = dynamic_cast<const DisplayObjectContainer*>(&object))
      for (const auto& child : container->children())
        if (child) self(self, *child);
  };
  backed(backed, *mailbox);
  EXPECT_GT(overIcons, 0u);
}

// A recruited teammate is a person on every screen: an NPC's battle body and its picture draw a figure of many parts
// (legs, robe, arms, face, eyes), not one or two bare shapes.
TEST(Art, AnNpcIsAFigureNotASilhouette) {
  for (const char* id : { "npc_1", "npc_4", "npc_107" }) {
    auto npc = Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/npcs/" + id + ".dwm");
    ASSERT_TRUE(npc.movie) << id << ": " << npc.error;
    for (const std::string& clip : { std::string(id), std::string("StaticFullBody") }) {
      auto figure = std::dynamic_pointer_cast<DisplayObjectContainer>(npc.movie->make(clip));
      ASSERT_TRUE(figure) << id << " " << clip;
      EXPECT_GE(figure->numChildren(), 10) << id << " " << clip << " draws a silhouette";
    }
  }
}

// A battle background's title stands where the battle's interface leaves it readable: under no part of the status
// panel, the agility bar, the turn timer or the top buttons.
TEST(Art, BattleBackgroundTitlesStandClearOfTheBattlesInterface) {
  auto movie = library();
  ASSERT_TRUE(movie) << "build the dw_content target";
  auto battle = std::dynamic_pointer_cast<DisplayObjectContainer>(movie->make("Combat.Battle"));
  ASSERT_TRUE(battle);
  std::vector<std::pair<std::string, platform::display::Rectangle>> interface;
  for (const char* part :
       { "char_hpcp", "atbBar", "atk_turnTimerTxt", "btn_UI_Gear", "btnOption", "btn_WorldChat", "btn_AutoBattle" }) {
    auto shown = battle->getChildByName(part);
    ASSERT_TRUE(shown) << part;
    interface.emplace_back(part, shown->getBounds(battle.get()));
  }
  size_t titles = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(DW_BINARY_DIR) + "/content/mission")) {
    if (entry.path().extension() != ".dwm") continue;
    auto background = Movie::loadFile(entry.path().string());
    ASSERT_TRUE(background.movie) << entry.path();
    if (!background.movie->hasClass("BattleBG")) continue;
    auto clip = std::dynamic_pointer_cast<platform::display::MovieClip>(background.movie->make("BattleBG"));
    ASSERT_TRUE(clip);
    for (int frame = 1; frame <= clip->totalFrames(); ++frame) {
      clip->gotoAndStop(frame);
      const auto walk = [&](const auto& self, const platform::display::DisplayObject& object) -> void {
        if (const auto* field = dynamic_cast<const platform::display::TextField*>(&object)) {
          if (field->text().empty()) return;
          ++titles;
          // The glyphs: the field's box less what its centred line leaves on either side.
          const auto box = field->getBounds(clip.get());
          const double spare = std::max(0.0, (box.width - field->textWidth()) / 2);
          const platform::display::Rectangle glyphs { box.x + spare, box.y, box.width - 2 * spare, box.height };
          for (const auto& [name, place] : interface)
            EXPECT_FALSE(glyphs.intersects(place))
                << entry.path().filename() << " frame " << frame << ": \"" << field->text() << "\" under " << name;
          return;
        }
        if (const auto* container = dynamic_cast<const DisplayObjectContainer*>(&object))
          for (const auto& child : container->children())
            if (child) self(self, *child);
      };
      walk(walk, *clip);
    }
  }
  EXPECT_GT(titles, 0u);
}

// The click every button plays: WAV data under the name the start-up asks for, beside the client program and on the
// content host, that the mixer decodes into a short sound.
TEST(Art, TheClickSoundDecodesWhereTheClientLooksForIt) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::string error;
  auto mixer = platform::openMixerBackend(&error);
  if (!mixer) GTEST_SKIP() << error;
  for (const char* folder : { "/src/app/", "/content/" }) {
    SCOPED_TRACE(folder);
    std::ifstream file(std::string(DW_BINARY_DIR) + folder + "sounds/click.mp3", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto decoded = mixer->decode(bytes);
    ASSERT_NE(decoded.sample, 0) << decoded.error;
    EXPECT_GT(decoded.lengthMs, 0);
    EXPECT_LT(decoded.lengthMs, 200);
    mixer->release(decoded.sample);
  }
}

TEST_F(ShellTest, VillageWithItsHudDrawsAsAWholeScreen) {
  ASSERT_TRUE(library());
  platform::movie::ClassSpace::applicationSpace()->addMovie(library());
  // The art alone stands for the screens here.
  auto fromArt = [](const char* name) {
    return [name](main&, const platform::Value&) { return library()->make(name); };
  };
  shell->setScreenClass("Panels.Village", fromArt("Panels.Village"));
  shell->setScreenClass("Panels.HUD", fromArt("Panels.HUD"));
  stage->addChild(shell);
  shell->loader()->removeChildren();  // the splash of the boot
  shell->loadPanel("Panels.HUD");
  shell->loadPanel("Panels.Village");
  EXPECT_EQ(hostNames(), (std::vector<std::string> { "Panels.Village", "Panels.HUD" }));

  platform::Renderer renderer;
  platform::display::BitmapData picture = renderer.renderStage(*stage);
  std::error_code ignored;  // another test may make it at the same moment
  std::filesystem::create_directories(std::string(DW_BINARY_DIR) + "/snapshots", ignored);
  EXPECT_TRUE(platform::writePng(picture, std::string(DW_BINARY_DIR) + "/snapshots/village.png"));
  // The sky at the top right is light; the HUD's bar darkens the top of the screen.
  auto rgb = [&](int x, int y) { return picture.getPixel32(x, y) & 0xFFFFFF; };
  uint32_t sky = rgb(1000, 300), bar = rgb(1000, 50);
  auto brightness = [](uint32_t c) { return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF); };
  EXPECT_GT(brightness(sky), 400u);
  EXPECT_LT(brightness(bar), brightness(sky) / 2);
}

}  // namespace
}  // namespace dw::test
