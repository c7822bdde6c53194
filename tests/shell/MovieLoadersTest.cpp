// The shell's loaders of unit and skill movies over real loads: bodies from a content folder through the "combat"
// queue, skill movies from application storage through the skill loader with its byte cache, the priming of skill
// clips, and how a skill that fails or does not arrive ends (its caller told, a PvP turn going on).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "Managers/PvPBattleManager.h"
#include "Storage/SkillByteCache.h"
#include "com/utils/SkillClip.h"
#include "com/utils/Util.h"
#include "platform/movie/ClassSpace.h"
#include "platform/movie/ClipClasses.h"
#include "platform/movie/Movie.h"
#include "shell/AppManager.h"
#include "shell/main.h"
#include "support/ClosedPort.h"
#include "support/GameHarness.h"
#include "support/ListReads.h"
#include "support/TempFolder.h"

namespace dw {
namespace {

using platform::Value;
using platform::display::DisplayObjectPtr;
using platform::display::MovieClip;

// A skill clip with code of its own: it records what priming gave it.
class RecordingSkillClip : public MovieClip, public SkillClip {
 public:
  RecordingSkillClip(std::shared_ptr<const platform::display::Timeline> timeline,
                     std::shared_ptr<const platform::display::SymbolMaker> maker)
      : MovieClip(std::move(timeline), std::move(maker)) {}
  void setTarget(const DisplayObjectPtr& t) override { targets.push_back(t); }
  bool wantsSpecialEffectHolder() const override { return true; }
  void setSpecialEffectHolder(const DisplayObjectPtr& h) override { holders.push_back(h); }
  std::vector<DisplayObjectPtr> targets, holders;
};
DW_REGISTER_CLASS(platform::movie::ClipClasses, "LoaderTestSkillClip", RecordingSkillClip);

// A movie whose root holds a part named `part` (a two-frame clip, playing), and `extra` spaces of padding.
std::string bodyMovie(const std::string& part, const std::string& exported = "", size_t padding = 0) {
  std::string cls = exported.empty() ? "" : R"("class":")" + exported + R"(",)";
  return R"({"format":"dwmovie","version":1,"root":0,"symbols":[
    {"type":"clip","frames":[{"children":[{"symbol":1,"name":")" +
         part + R"("}]}]},
    {"type":"clip",)" +
         cls + R"("frames":[{},{}]}]})" + std::string(padding, ' ');
}

class MovieLoaders : public ::testing::Test, protected test::GameHarness {
 protected:
  void SetUp() override {
    if (const char* saved = std::getenv("DUSKWARDEN_STORAGE_DIR")) m_savedStorage = saved;
    ::setenv("DUSKWARDEN_STORAGE_DIR", storage.path().c_str(), 1);
    Util::resetCaches();
    SkillByteCache::shared().clear();
    start(content.path().string());
    // Nothing listens here: a skill missing from storage cannot be fetched.
    Character::cdn = NO_CONTENT_HOST;
    shell = main::create(services());
  }
  void TearDown() override {
    PvPBattleManager::BATTLE_HANDLER = nullptr;
    shell.reset();
    AppManager::reset();
    stop();
    SkillByteCache::shared().clear();
    Util::resetCaches();
    if (m_savedStorage)
      ::setenv("DUSKWARDEN_STORAGE_DIR", m_savedStorage->c_str(), 1);
    else
      ::unsetenv("DUSKWARDEN_STORAGE_DIR");
  }

  static void write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  void writeContent(const std::string& path, const std::string& text) { write(content / (path + ".dwm"), text); }
  void writeSkill(const std::string& id, const std::string& text) { write(storage / ("skills/" + id + ".dwm"), text); }

  struct SkillOutcome {
    std::optional<main::MovieLoad> load;
    std::optional<std::string> failure;
    bool ended() const { return load || failure; }
  };
  void loadSkill(const std::string& id, SkillOutcome& out) {
    shell->battleLoadSkillSWF(
        id, [&out](const main::MovieLoad& l) { out.load = l; }, [&out](const std::string& why) { out.failure = why; });
  }
  bool settle(const std::function<bool()>& done) { return runtime.runUntil(done, 10000); }

  test::TempFolder content { "dw_loaders_content" };
  test::TempFolder storage { "dw_loaders_storage" };
  std::shared_ptr<main> shell;

 private:
  std::optional<std::string> m_savedStorage;
};

TEST_F(MovieLoaders, EachBodyRequestGetsItsOwnCopyFromItsFolderOnTheCombatQueue) {
  struct Case {
    const char* folder;
    void (main::*load)(std::string_view, main::MovieCallback);
    const char* id;
  };
  const Case cases[] = {
    { "enemy/", &main::loadEnemySWF, "ene_31" },
    { "npcs/", &main::loadNpcSWF, "npc_2" },
    { "pets/", &main::loadPetSWF, "pet_4" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    writeContent(std::string(c.folder) + c.id, bodyMovie(c.id));
    std::vector<main::MovieLoad> loads;
    // Two units of one id, asked for one right after the other.
    for (int i = 0; i < 2; ++i) ((*shell).*c.load)(c.id, [&loads](const main::MovieLoad& l) { loads.push_back(l); });
    auto combat = shell->getLoader("combat");
    ASSERT_TRUE(combat);
    EXPECT_EQ(combat->itemsTotal(), 2u);
    ASSERT_TRUE(settle([&] { return loads.size() == 2; }));
    EXPECT_EQ(loads[0].path, std::string(c.folder) + c.id);
    ASSERT_TRUE(loads[0].content && loads[1].content);
    EXPECT_NE(loads[0].content, loads[1].content);
    EXPECT_TRUE(loads[0].content->getChildByName(c.id));
    EXPECT_TRUE(loads[1].content->getChildByName(c.id));
    // Used items leave the queue.
    EXPECT_EQ(combat->itemsTotal(), 0u);
  }
}

TEST_F(MovieLoaders, ABodyThatFailsCallsNothingAndLeavesTheQueue) {
  int calls = 0;
  shell->loadEnemySWF("ene_404", [&](const main::MovieLoad&) { ++calls; });
  writeContent("enemy/ene_bad", "not a movie");
  shell->loadEnemySWF("ene_bad", [&](const main::MovieLoad&) { ++calls; });
  auto combat = shell->getLoader("combat");
  ASSERT_TRUE(settle([&] { return combat->itemsTotal() == 0; }));
  runtime.advance(1000);
  EXPECT_EQ(calls, 0);
}

TEST_F(MovieLoaders, AStoredSkillIsReadOnceAndItsMovieGetsAClassSpaceOfItsOwn) {
  writeSkill("skill_7", bodyMovie("first", "skill_7"));
  SkillOutcome first;
  loadSkill("skill_7", first);
  ASSERT_TRUE(settle([&] { return first.ended(); }));
  ASSERT_TRUE(first.load) << first.failure.value_or("");
  EXPECT_EQ(first.load->path, "skills/skill_7");
  EXPECT_EQ(SkillByteCache::shared().count(), 1u);

  // The file changes on disk; the second load still gets the bytes read the first time.
  writeSkill("skill_7", bodyMovie("second", "skill_7"));
  SkillOutcome second;
  loadSkill("skill_7", second);
  EXPECT_FALSE(second.ended()) << "a load ends after the call, also from the cache";
  ASSERT_TRUE(settle([&] { return second.ended(); }));
  ASSERT_TRUE(second.load);
  EXPECT_TRUE(second.load->content->getChildByName("first"));
  EXPECT_FALSE(second.load->content->getChildByName("second"));
  EXPECT_NE(first.load->content, second.load->content);

  // The skill's class is made from its own space, which the program's does not share.
  ASSERT_TRUE(second.load->classSpace);
  EXPECT_TRUE(second.load->classSpace->make("skill_7"));
  EXPECT_EQ(second.load->classSpace->parent(), platform::movie::ClassSpace::platformSpace());
  EXPECT_FALSE(platform::movie::ClassSpace::applicationSpace()->hasDefinition("skill_7"));
  EXPECT_EQ(shell->skillLoadsRunning(), 0u);
}

TEST_F(MovieLoaders, CastsOfACachedSkillShareOneParseUntilItsBytesAreReadAgain) {
  writeSkill("skill_9", bodyMovie("first", "skill_9"));
  SkillOutcome first, again;
  loadSkill("skill_9", first);
  ASSERT_TRUE(settle([&] { return first.ended(); }));
  loadSkill("skill_9", again);
  ASSERT_TRUE(settle([&] { return again.ended(); }));
  ASSERT_TRUE(first.load && again.load) << first.failure.value_or("") << again.failure.value_or("");
  EXPECT_EQ(first.load->movie, again.load->movie);
  // One movie, yet every cast gets a root and a class space of its own.
  EXPECT_NE(first.load->content, again.load->content);
  EXPECT_NE(first.load->classSpace, again.load->classSpace);

  // Once the cache has let the bytes go, the file is read and parsed anew: the changed file shows.
  SkillByteCache::shared().clear();
  writeSkill("skill_9", bodyMovie("second", "skill_9"));
  SkillOutcome reread;
  loadSkill("skill_9", reread);
  ASSERT_TRUE(settle([&] { return reread.ended(); }));
  ASSERT_TRUE(reread.load) << reread.failure.value_or("");
  EXPECT_NE(reread.load->movie, first.load->movie);
  EXPECT_TRUE(reread.load->content->getChildByName("second"));
  EXPECT_FALSE(reread.load->content->getChildByName("first"));
}

TEST_F(MovieLoaders, LargeSkillsKeepTheRunsCacheWithinItsBound) {
  // Three files of 25 MiB: the third would take the cache to 75 MiB, so it empties first and holds the third alone.
  const size_t padding = 25u << 20;
  std::vector<uint64_t> sizes;
  for (const char* id : { "skill_31", "skill_32", "skill_33" }) {
    writeSkill(id, bodyMovie(id, "", padding));
    SkillOutcome out;
    loadSkill(id, out);
    ASSERT_TRUE(settle([&] { return out.ended(); }));
    ASSERT_TRUE(out.load) << out.failure.value_or("");
    EXPECT_TRUE(out.load->content->getChildByName(id));
    sizes.push_back(SkillByteCache::shared().size());
    EXPECT_LE(SkillByteCache::shared().size(), main::SKILL_BYTE_CACHE_MAX);
  }
  const uint64_t one = std::filesystem::file_size(storage / "skills/skill_33.dwm");
  EXPECT_EQ(sizes, (std::vector<uint64_t> { one, 2 * one, one }));
  EXPECT_EQ(SkillByteCache::shared().count(), 1u);
}

TEST_F(MovieLoaders, SkillClipsAreStoppedAndGivenATargetAndAnEffectHolderBeforeTheCallerSeesThem) {
  // The root's child is a skill clip with code; a plain clip beside it is left as it is.
  writeSkill("skill_9", R"({"format":"dwmovie","version":1,"root":0,"symbols":[
    {"type":"clip","frames":[{"children":[{"symbol":1,"name":"skill_9"},{"symbol":2,"name":"plain"}]}]},
    {"type":"clip","class":"LoaderTestSkillClip","frames":[{},{}]},
    {"type":"clip","frames":[{},{}]}]})");
  std::shared_ptr<RecordingSkillClip> seen;
  size_t targetsSeen = 0;
  bool playingSeen = true, plainPlaying = false;
  shell->battleLoadSkillSWF("skill_9", [&](const main::MovieLoad& load) {
    seen = std::dynamic_pointer_cast<RecordingSkillClip>(load.content->getChildByName("skill_9"));
    if (!seen) return;
    targetsSeen = seen->targets.size();
    playingSeen = seen->isPlaying();
    auto plain = std::dynamic_pointer_cast<MovieClip>(load.content->getChildByName("plain"));
    plainPlaying = plain && plain->isPlaying();
  });
  ASSERT_TRUE(settle([&] { return seen != nullptr; }));
  EXPECT_EQ(targetsSeen, 1u);
  EXPECT_FALSE(playingSeen);
  EXPECT_TRUE(plainPlaying);
  ASSERT_EQ(seen->holders.size(), 1u);
  ASSERT_TRUE(ITEM_OF(seen->targets, 0));
  // The holder is kept on the clip, so whoever primes the clip again hands it the same one.
  auto* kept = seen->property<DisplayObjectPtr>("__compatSpecialEffectHolder");
  ASSERT_TRUE(kept);
  EXPECT_EQ(*kept, seen->holders[0]);
}

TEST_F(MovieLoaders, AFailingSkillTellsItsCallerAndThePvPTurnOnlyWhenItIsTheSkillBeingPlayed) {
  std::vector<std::pair<std::string, Value>> sent;
  auto handler = std::make_shared<PvPBattleHandler>(
      [&sent](const std::string& event, Value args) { sent.emplace_back(event, std::move(args)); }, "b-17");
  PvPBattleManager::BATTLE_HANDLER = handler;
  handler->startAnimation("skill_404");
  bool applied = false;
  handler->whenAnimationDone([&] { applied = true; });

  // One fetched ahead of time (not the one playing), one that is missing, one that is no movie.
  writeSkill("skill_bad", "{ broken");
  SkillOutcome ahead, missing, broken;
  loadSkill("skill_405", ahead);
  loadSkill("skill_bad", broken);
  ASSERT_TRUE(settle([&] { return ahead.ended() && broken.ended(); }));
  EXPECT_TRUE(ahead.failure && broken.failure);
  EXPECT_TRUE(sent.empty()) << "a skill nobody is playing ends nobody's turn";
  EXPECT_TRUE(handler->animationPlaying());

  loadSkill("skill_404", missing);
  ASSERT_TRUE(settle([&] { return missing.ended(); }));
  ASSERT_TRUE(missing.failure);
  EXPECT_FALSE(missing.load);
  EXPECT_FALSE(handler->animationPlaying());
  EXPECT_TRUE(applied);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, "Battle.action.finished");
  EXPECT_EQ(sent[0].second,
            Value::array({ Value { { "battle_id", "b-17" }, { "action", "skill" }, { "skillId", "skill_404" } } }));
  EXPECT_EQ(shell->skillLoadsRunning(), 0u);
}

TEST_F(MovieLoaders, ASkillThatDoesNotArriveInTimeFailsAndAChainOfLoadsGoesOn) {
  test::SilentPort silent;
  ASSERT_TRUE(silent.ok());
  // Loaded by address, as in the web build, from a content host that never answers.
  Character::web = true;
  assets->setBaseUrl(silent.httpUrl("/"));
  // A caller that loads its skills one after another, as a battle's set-up does: each is given up at its time-out
  // and the chain reaches its end.
  std::vector<std::string> chain { "skill_1", "skill_2", "skill_3" };
  std::vector<std::string> ended;
  std::function<void(size_t)> next = [&](size_t i) {
    if (i == chain.size()) return;
    auto go = [&, i] {
      ended.push_back(chain[i]);
      next(i + 1);
    };
    shell->battleLoadSkillSWF(
        chain[i], [go](const main::MovieLoad&) { go(); }, [go](const std::string&) { go(); });
  };
  next(0);
  for (int s = 0; s < 3 * main::SKILL_LOAD_TIMEOUT_MS / 1000 + 5 && ended.size() < chain.size(); ++s)
    runtime.advance(1000);
  EXPECT_EQ(ended, chain);
  EXPECT_EQ(shell->skillLoadsRunning(), 0u);
  Character::web = false;
}

}  // namespace
}  // namespace dw
