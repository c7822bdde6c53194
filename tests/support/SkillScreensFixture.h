#pragma once
// The skill screens against the local server: the login road's document object and art library, the generated
// game data in the skill catalogue and GameData, and Kaito (devserver/fixtures/accounts.json) signed in as the
// character in play with the record the screens read.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Managers/Crypt.h"
#include "Managers/SkillIconCache.h"
#include "Storage/GameDataCatalogues.h"
#include "Storage/data/DataTape.h"
#include "components/SkillPreviewPane.h"
#include "platform/zlib/Zlib.h"
#include "shell/Notices.h"
#include "shell/PreviewManager.h"
#include "support/LoginFixture.h"

namespace dw::test {

class SkillScreensTest : public LoginRoadTest {
 protected:
  void SetUp() override {
    LoginRoadTest::SetUp();
    if (HasFatalFailure()) return;
    SkillIconCache::reset();
    GameDataCatalogues::resetAll();
    for (const char* name : { "skills", "gamedata" }) {
      std::ifstream in(std::string(DW_BINARY_DIR) + "/gamedata/small/" + name + ".bin", std::ios::binary);
      std::string packed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      auto inflated = platform::zlib::inflate(platform::ByteView(packed));
      ASSERT_TRUE(inflated) << name << ": build the dw_gamedata target";
      auto parsed = DataTape::parse(platform::toText(*inflated));
      ASSERT_TRUE(parsed.error.empty()) << parsed.error;
      ASSERT_TRUE(GameDataCatalogues::construct(name, TapeView(parsed.tape.get(), 0)));
    }
    stage->addChild(shell);
    signIn();
  }
  void TearDown() override {
    GameDataCatalogues::resetAll();
    SkillIconCache::reset();
    LoginRoadTest::TearDown();
  }

  platform::Value call(const std::string& name, platform::Value args) {
    platform::Value reply;
    bool done = false;
    shell->amf_manager->service(name, std::move(args), [&](const platform::Value& r) {
      reply = r;
      done = true;
    });
    EXPECT_TRUE(runtime.runUntil([&] { return done; }, 30000)) << name;
    return reply;
  }

  // Kaito as the server knows him after sign-in: level 42, fire, a premium account with 250 tokens.
  void signIn() {
    auto sealed = Crypt::encrypt("shadowleaf", Character::login_cipher_key, Crypt::ivText(Character::login_cipher_iv));
    ASSERT_TRUE(sealed);
    platform::Value reply =
        call("SystemLogin.loginUser", platform::Value::array({ "kaito", *sealed, Character::login_cipher_iv, "", "",
                                                               Character::login_cipher_key, "", "", 10 }));
    ASSERT_EQ(reply["status"], platform::Value(1));
    Character::sessionkey = platform::toString(reply["sessionkey"]);
    Character::char_id = 70001;
    platform::Value data =
        call("SystemLogin.getCharacterData", platform::Value::array({ 70001, Character::sessionkey }));
    Character::character_lvl = "42";
    Character::character_element_1 = "2";
    Character::character_element_2 = "0";
    Character::character_element_3 = "0";
    Character::account_type = 1;
    Character::account_tokens = platform::toInt(data["tokens"]);
    Character::character_gold = "210000";
    Character::character_skills = platform::toString(data["character_inventory"]["char_skills"]);
    Character::character_skill_set = Character::character_equipped_skills =
        platform::toString(data["character_sets"]["skills"]);
  }

  // Runs the clock until the condition holds (replies and icons arrive).
  bool until(const std::function<bool()>& done, int ms = 30000) { return runtime.runUntil(done, ms); }
  void settle(int ms = 300) {
    runtime.runUntil([] { return false; }, ms);
  }

  std::vector<std::string> notices() {
    std::vector<std::string> out;
    for (const auto& child : shell->loader()->children())
      if (auto notice = std::dynamic_pointer_cast<GetNotice>(child))
        out.push_back(notice->txt_msg() ? notice->txt_msg()->text() : std::string());
    return out;
  }
  void dismissNotices() {
    for (const auto& child : std::vector(shell->loader()->children()))
      if (std::dynamic_pointer_cast<GetNotice>(child)) child->removeFromParent();
  }

  static platform::display::DisplayObjectPtr childOf(const platform::display::DisplayObjectPtr& owner,
                                                     std::string_view name) {
    auto* c = dynamic_cast<platform::display::DisplayObjectContainer*>(owner.get());
    return c ? c->getChildByName(name) : nullptr;
  }
  static std::string textOf(const platform::display::DisplayObjectPtr& owner, std::string_view name) {
    auto t = std::dynamic_pointer_cast<platform::display::TextField>(childOf(owner, name));
    return t ? t->text() : std::string("<none>");
  }

  // What the pane draws around its stage (its frame and buttons), on the stage: everything of it but skillMc.
  platform::display::Rectangle paneArea(const platform::display::DisplayObjectContainer& pane) const {
    platform::display::Rectangle area;
    for (const auto& child : pane.children()) {
      const auto box = child->getBounds(stage.get());
      // The cover the pane stands on dims the whole screen: it is no part of the pane.
      const bool cover = box.width >= stage->stageWidth() && box.height >= stage->stageHeight();
      if (child->name() != "skillMc" && !cover) area = area.united(box);
    }
    return area;
  }

  // The preview button of a screen plays the chosen skill in the pane: the overlay comes and goes, the pane shows
  // the skill's clip in skillMc playing from frame 2, mirrored as the player's side and dressed in the player's
  // outfit, inside the pane; replay starts it again and exit ends it and hides the pane.
  void expectPreviewPlays(const SkillPreviewPane& pane, const platform::display::DisplayObjectPtr& button) {
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->visible());
    ASSERT_TRUE(pane.pane());
    EXPECT_FALSE(pane.pane()->visible());
    click(button);
    EXPECT_TRUE(overlayUp());
    ASSERT_TRUE(until([&] { return pane.clip() != nullptr && !overlayUp(); }));
    auto clip = pane.clip();
    EXPECT_TRUE(pane.pane()->visible());
    EXPECT_EQ(clip->parent(), childOf(pane.pane(), "skillMc").get());
    EXPECT_TRUE(clip->isPlaying());
    EXPECT_LT(clip->scaleX(), 0) << "mirrored, as the player's side stands";
    // The whole animation fits the box at the figure's own size: no screen-wide effect of the clip shrinks it.
    EXPECT_DOUBLE_EQ(clip->scaleY(), PreviewManager::BASE_SCALE);
    ASSERT_TRUE(pane.player());
    EXPECT_EQ(pane.player()->outfitBuilders().size(), 1u) << "the figure wears the character's outfit";
    // The figure plays inside the pane, frame after frame, dressed as the parts come in.
    const platform::display::Rectangle area = paneArea(*pane.pane());
    ASSERT_FALSE(area.isEmpty());
    for (int f = 0; f < clip->totalFrames() && clip->isPlaying(); ++f) {
      const platform::display::Rectangle figure = clip->getBounds(stage.get());
      if (!figure.isEmpty()) {
        EXPECT_TRUE(figure.x >= area.x && figure.right() <= area.right() && figure.y >= area.y &&
                    figure.bottom() <= area.bottom())
            << "frame " << clip->currentFrame() << ": the figure " << figure.x << "," << figure.y << " " << figure.width
            << "x" << figure.height << " leaves the pane " << area.x << "," << area.y << " " << area.width << "x"
            << area.height;
      }
      settle(25);
    }
    settle(200);
    click(childOf(pane.pane(), "replayBtn"));
    EXPECT_EQ(clip->currentFrame(), 2);
    click(childOf(pane.pane(), "exitBtn"));
    EXPECT_FALSE(pane.pane()->visible());
    EXPECT_EQ(pane.clip(), nullptr);
    EXPECT_EQ(clip->parent(), nullptr);
  }
};

}  // namespace dw::test
