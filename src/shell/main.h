#pragma once
// The document object: the root of the client's display tree, made once when the client starts and alive for the
// whole run. It boots the client (AppManager), hosts every screen and popup in its screen host `loader`, and is
// the service desk that every screen holds: each screen is made with `main` as its first argument.
//
// Layers, bottom to top: `loader` (screens and the popups they open), then on `main` itself the one overlay slot
// `loaderMC` (loading overlay or error screen), the dialogue box and the staff panels; on the stage above `main`
// the version label, the shared tooltip and the profiler readout.
//
// The definitions are split by role: main.cpp (construction, boot, render scale, full screen, version label,
// staff keys), main_screens.cpp (the screen host), main_services.cpp (what the call layer asks of the shell).
// Other services of the shell add their own main_*.cpp beside these.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "Storage/SkillByteCache.h"
#include "com/utils/EventHandler.h"
#include "net/ShellServices.h"
#include "platform/display/Filters.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/loader/AssetLoader.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/LocalStore.h"
#include "platform/value/Value.h"
#include "platform/window/Window.h"

namespace platform {
class Renderer;
}
namespace platform::display {
class KeyboardEvent;
}
namespace platform::movie {
class ClassSpace;
class Movie;
}  // namespace platform::movie

namespace dw {

namespace rewards {
struct LoginGift;
}

class CharacterModel;
class Destroyable;
class OutfitManager;
class StatManager;
class ToolTip;
class ArenaBuffs;
class ExamSkillPool;
class Library;
class PetInfo;
class SenjutsuInfo;
class SenjutsuLevelLearnRequirements;
class SenjutsuSkillDescriptions;
class SenjutsuSkillLevel;
class SkillBuffs;
class SkillCatalogue;
class SkillMovieLoad;

class main : public platform::display::MovieClip, public ShellBattleFlags, public ShellServices {
 public:
  using DisplayObject = platform::display::DisplayObject;
  using DisplayObjectPtr = platform::display::DisplayObjectPtr;
  using LoaderQueuePtr = std::shared_ptr<platform::LoaderQueue>;

  // What the program hands the document object: where it draws, the native window (none when headless), the local
  // store of settings and window bounds, and the asset loader whose queues fetch from the content host.
  struct Platform {
    platform::Window* window { nullptr };
    std::shared_ptr<platform::store::LocalStore> store;
    platform::AssetLoader* assets { nullptr };
    // True on Android and iOS (no window bounds, the iOS screen roots); the desktop client leaves it false.
    bool mobile { false };
    // What draws the stage (its display quality); none in tests that draw nothing.
    platform::Renderer* renderer { nullptr };
  };

  // --- constants -----------------------------------------------------------------------------------------------
  static constexpr int REWARD_SLOTS = 10;
  static constexpr std::array<std::string_view, 2> THEMED_BGM_TRACKS = { "anniv", "battle" };
  static constexpr uint64_t SKILL_BYTE_CACHE_MAX = SkillByteCache::MAX;
  static constexpr std::array<std::string_view, 5> TRIPLE_TEST_BOSSES = { "Minotaur", "Cerberus", "Griffin", "Wanyudo",
                                                                          "Gashadokuro" };
  static constexpr std::array<std::string_view, 5> TRIPLE_TEST_BOSS_IDS = { "ene_501", "ene_533", "ene_546", "ene_561",
                                                                            "ene_570" };
  static constexpr std::string_view DEBUG_PANEL_NAME = "MyPanel";
  static constexpr double STAGE_WIDTH = 1920, STAGE_HEIGHT = 1080;
  static constexpr uint32_t STAGE_COLOR = 0x666666;
  // The seven loader queues made at start-up, 10 connections each; "panels" is also `panelLoader`.
  static constexpr std::array<std::string_view, 7> START_QUEUES = { "panels",  "assets",       "combat", "skills",
                                                                    "talents", "specialclass", "etc" };
  static constexpr int QUEUE_CONNECTIONS = 10;
  static constexpr int TEMP_QUEUE_CONNECTIONS = 12;
  // On iOS: the class of each external screen movie's root, by movie name, learned at its first load.
  static inline std::map<std::string, std::string, std::less<>> iosScreenRoots;

  // Made with the platform's services; boots as soon as it is on the stage (at once when added already).
  static std::shared_ptr<main> create(Platform platform);
  explicit main(Platform platform);
  ~main() override;

  // --- boot, render scale, full screen, version label, staff keys (main.cpp) ------------------------------------
  void applyRenderScale(double scale);
  void onFullScreenChange();
  // The window's interactive full screen. Without a window the client keeps the state it was asked for and
  // announces each change on the stage as the window does (Event::FULLSCREEN).
  bool fullScreen() const;
  void setFullScreen(bool on);
  // The stage's display quality ("LOW", "MEDIUM", "HIGH", "BEST"), kept by the renderer when there is one.
  std::string displayQuality() const;
  void setDisplayQuality(std::string_view quality);
  // Shows the client version at the bottom left: the text given, or Character::client_version; its first line, cut
  // after VERSION_MOST bytes.
  static constexpr size_t VERSION_MOST = 40;
  void updateVersionLabel(std::optional<std::string> text = std::nullopt);
  void onGlobalAdminKey(platform::display::KeyboardEvent& event);
  bool isPaymentSupported() const { return false; }
  void removeAllChild(DisplayObject* container);
  const std::shared_ptr<platform::display::TextField>& versionLabel() const { return m_versionLabel; }

  // Staff tools of other parts of the client register here; each is optional. The key handler offers keys to
  // them only while the staff tools are on and the account may use them.
  struct StaffTools {
    std::function<bool(uint32_t keyCode, bool shift)> onLayoutKey;  // true when the enemy layout tool used the key
    std::function<void()> togglePositionLab, toggleTalentLab, toggleFpsDebug, showQarvTests, cycleBattlePerf,
        toggleCombatInspector;
    // The switches of the two tools that have one of their own (Shift+F1, Shift+F2).
    std::function<void()> switchEncyTagger, switchIconLab;
    std::function<void(bool backwards)> stepBossAnim;
    std::function<void(double delta)> scaleBossBody;
  };
  static inline StaffTools staffTools;

  // --- screen host (main_screens.cpp) ---------------------------------------------------------------------------
  // Opens a screen by its qualified class name. Returns the kept screen for a kept name, the new screen when keep
  // is set, and nothing otherwise.
  DisplayObjectPtr loadPanel(std::string name, bool keep = false, const platform::Value& argument = nullptr);
  void openRecharge(const platform::Value& ignored = nullptr);
  void handleVillageHUDVisibility(bool visible = true);
  void removeAllChildsFromLoader();
  // Empties the host and makes the clip (or the loaded exam stage movie) its only content.
  void loadSwfPanel(DisplayObjectPtr clip = nullptr);
  // An external screen: art from swfpanels/<movie>, driven by the compiled controller of that name.
  void loadExternalSwfPanel(std::string name, std::string movie, bool useScript = false);
  void removeExternalSwfPanel();
  // A screen class of that name: registered, set by a test, or art of the program's library.
  bool screenClassExists(std::string_view name) const;
  // One further movie for a standalone screen, on a queue of its own; the callback gets its root, or null.
  void loadPanelAssetSwf(std::string address, std::function<void(DisplayObjectPtr)> callback);
  void removeLoadedPanel(std::string_view name);
  void removeAllLoadedPanels();
  std::string villageThemeClass() const;
  LoaderQueuePtr getLoader(std::string_view name);
  LoaderQueuePtr getTempLoader() override;
  // The call layer: amf_manager, made here when the start-up failed before it made one.
  AmfManager* amf() override;
  // Exam-stage battles hide the host's visible screens and show them again afterwards; hides before a restore add
  // up, and the restore shows every screen they hid that is still in the host.
  void hideLoaderChildrenForBattle();
  void restoreLoaderChildrenAfterBattle();
  // Back to the login screen: battle information reset, battle ended, the seven queues emptied, the kept screens
  // destroyed and forgotten.
  void logout();
  // The kept screen of a name, or null.
  DisplayObjectPtr keptScreen(std::string_view name) const;

  // Puts a screen class under a name for this shell only, ahead of the registry (tests use their own screens).
  using ScreenFactory = std::function<DisplayObjectPtr(main&, const platform::Value&)>;
  void setScreenClass(std::string name, ScreenFactory factory) {
    m_screenClasses[std::move(name)] = std::move(factory);
  }

  // --- unit and skill movies (main_loaders.cpp) -----------------------------------------------------------------
  // A movie as its waiting caller gets it: the movie, its main timeline, and the class space that makes its
  // exported classes. Ids are given without folder or extension ("ene_31", "skill_1022").
  struct MovieLoad {
    std::string path;  // the folder and id ("enemy/ene_31")
    std::shared_ptr<const platform::movie::Movie> movie;
    std::shared_ptr<platform::display::MovieClip> content;
    std::shared_ptr<platform::movie::ClassSpace> classSpace;
  };
  using MovieCallback = std::function<void(const MovieLoad&)>;
  using LoadFailed = std::function<void(const std::string& reason)>;
  using LoadedItems = std::vector<std::shared_ptr<platform::LoaderItem>>;

  // Longer than an on-demand download's own idle time-out, so a fetch that is slow but moving is not cut short.
  static constexpr int64_t SKILL_LOAD_TIMEOUT_MS = 20000;

  // Bodies and skills on a queue ("combat"): every call is a load and a completion of its own, also for a movie
  // asked for before, so two units of one id each get their own copy. A movie that fails calls nothing; the unit
  // loader's own watchdog keeps the battle going.
  void loadEnemySWF(std::string_view enemyId, MovieCallback onComplete);
  void loadNpcSWF(std::string_view npcId, MovieCallback onComplete);
  void loadPetSWF(std::string_view petId, MovieCallback onComplete);
  void loadSkillSWF(std::string_view skillId, MovieCallback onComplete);
  // The battles' skill loader. The movie gets a class space of its own (its classes are not the program's, and two
  // skills' classes of one name do not clash); a local file's bytes are kept in the run's skill byte cache (64 MiB,
  // emptied whole when a file would take it past the bound), so a skill loaded again reads no file. Skill clips of
  // the movie's root and its direct children (SkillClip) are stopped and given a target and an effect holder before
  // onComplete sees them. A load that fails or has not arrived within SKILL_LOAD_TIMEOUT_MS calls onFailed instead,
  // and when a PvP battle is playing that very skill, its handler hears that the skill has finished. The movie is
  // read through the queue given (a screen's own, which the load leaves standing), else through one of its own.
  void battleLoadSkillSWF(const std::string& skillId, MovieCallback onComplete, LoadFailed onFailed = {},
                          LoaderQueuePtr on = nullptr);
  // A batch of skill movies on "etc": onComplete once, with the queue's items, when the whole queue has loaded.
  // A later batch replaces the callback of one still loading.
  void loadSkillSWF2(const std::vector<std::string>& skillIds, std::function<void(const LoadedItems&)> onComplete);
  // The skill's name into nameField (when given) at once, and its movie's `icon` part into holder once it arrived.
  void getSkillIcon(std::string_view skillId, const std::shared_ptr<platform::display::DisplayObjectContainer>& holder,
                    platform::display::TextField* nameField = nullptr);
  static void onSkillSWFLoaded(const MovieLoad& load,
                               const std::shared_ptr<platform::display::DisplayObjectContainer>& holder);
  // Skill loads under way.
  size_t skillLoadsRunning() const { return m_skillLoads.size(); }

  // --- battle starters (Combat/BattleStarters.cpp, beside the battle's facade they set the battle up through) ----
  // An event battle on the background (matchType is not read): a battle screen still open is destroyed first, the
  // background becomes Character::mission_id, the ids join the player side and then the enemy side, in order.
  void startFight(std::string_view matchType, const std::vector<std::string>& playerIds,
                  const std::vector<std::string>& enemyIds, const std::string& background);
  // A co-op raid battle on the stage, with the co-op flags set after the set-up that clears them.
  void startFightPvE(const std::vector<std::string>& playerIds, const std::vector<std::string>& enemyIds,
                     const std::string& battleStage, bool isHost = false, int slot = 0);
  // Staff tools on the first enemy's body: rescale it by delta (relative to the battle's enemy scale, never
  // below 0.05), or play its next (previous) body animation; each says what it did in a notice.
  void scaleBossBody(double delta);
  void stepBossAnim(bool back);
  int bossAnimIdx { -1 };

  // --- exam stages and stage movies (missions/ExamStageLoaders.cpp, beside the stage controllers) -------------
  // The stage's movie comes from mission/ on the "panels" queue and its compiled controller is chosen by name
  // (missions/ExamManager.h). A stage that cannot open says why and leaves the screen host as it was, so the
  // player stays on the board: without an equipped skill, for a name outside the exam's table or a controller this
  // client does not have, and when the movie fails to load (the loading overlay is then taken down).
  static constexpr std::string_view NO_SKILL_EQUIPPED = "Please equip at least 1 skill";
  static constexpr std::string_view STAGE_LOAD_FAILED = "The stage could not be loaded. Please try again.";
  static constexpr std::string_view STAGE_NOT_AVAILABLE = "This stage cannot be opened in this client yet.";
  // The boards ask this before they send the start of a stage, which spends the attempt on the server: false (and
  // the message shown) when no skill is equipped.
  bool canStartExamStage();
  // "stage1".."stage5" (the chunin exam: loadStage; the jounin exam); "stage1c1".."stage6c3" ("stage6c3" for the
  // special jounin exam only). False when the stage does not open.
  bool loadStage(std::string_view stage);
  bool loadJouninStage(std::string_view stage);
  bool loadSpecialJouninStage(std::string_view stage);
  bool loadNinjaTutorStage(std::string_view stage);
  // The screen host emptied, then the clip (the stage controller when none) as its only content.
  void loadSwfPanel1(DisplayObjectPtr clip = nullptr);
  // Grade-S stages 4 and 5: the map screen sets the stage flag and a counter of 0 first.
  bool loadStage4GradeS();
  bool loadStage5GradeS();
  // Battle n of the stage (1 to 7 for stage 4, 1 to 4 for stage 5), from the stage's walk map.
  void startStage4GradeSBattle(int n);
  void startStage5GradeSBattle(int n);
  // After a won battle: the walk map shown again with that battle's enemy marked killed, the battle screen
  // destroyed.
  void continueStage4GradeS();
  void continueStage5GradeS();
  // The ambush run of the grade-S map (swfpanels/Ambush) and each of its engagements.
  struct AmbushBattleData {
    std::vector<std::string> random_enemy, final_enemy;
    int current_engagement { 0 }, min_engagement { 0 }, max_engagement { 0 };
  };
  bool loadAmbushBattle();
  void startAmbushBattle();
  void continueAmbushBattle();
  // A minigame movie of the mission board: folder/movieName, its compiled controller named className.
  bool loadMissionMiniGame(std::string movieName, std::string className, std::string folder = "mission");
  // The enemy's figure (its body looping its stand-by label) into the holder, emptied first.
  void getEnemy(std::string_view enemyId, const std::shared_ptr<platform::display::DisplayObjectContainer>& holder);
  // getEnemy, unless onEnemySWFLoaded has placed an exam enemy's body already (the loading overlay taken down).
  void checkIfExamEnemyLoaded(std::string_view enemyId,
                              const std::shared_ptr<platform::display::DisplayObjectContainer>& holder);
  // From a loaded enemy movie (loadEnemySWF): its class named exam_enemy, looping its stand-by label, into holder,
  // then the loading overlay taken down. A movie without that class places nothing (main_movie_screens.cpp).
  void onEnemySWFLoaded(const MovieLoad& load,
                        const std::shared_ptr<platform::display::DisplayObjectContainer>& holder);
  // Movie screens of swfpanels/ run by the compiled controller of the movie's name (DW_REGISTER_FEATURE), made with
  // the art before it is shown: pvp_panel (its root, kept as a bitmap) becomes the host's only content, as an
  // external screen; ValentineKekkaiGame (the movie's class of that name; its controller makes the player's figure
  // with createPlayerMc) goes on the shell object above the host, replacing one open before. False, with a message,
  // when the controller is not compiled in; a movie that fails takes the loading overlay down and says so.
  static constexpr std::string_view SCREEN_LOAD_FAILED = "The screen could not be loaded. Please try again.";
  static constexpr std::string_view SCREEN_NOT_AVAILABLE = "This screen cannot be opened in this client yet.";
  bool loadPvpPanel();
  bool loadKekkai();
  DisplayObjectPtr kekkai_mc;
  std::shared_ptr<Destroyable> kekkai_game;
  // folder/name on the "combat" queue (the battle's backgrounds); onComplete once it has loaded.
  void loadSwf(std::string_view folder, std::string_view name, MovieCallback onComplete);
  // The end of an exam stage: any battle destroyed, every exam flag and the exam skill pool off, the stage
  // controller emptied, the exam enemy forgotten.
  void resetExamBooleans();
  std::string exam_msn_class;

  // --- jounin stage 2, the tower (missions/ExamFlowJounin2.cpp) --------------------------------------------------
  // Tower battle n (1 to 4, on floors 2 to 5), fought alone against the exam enemy, or against enemy when one is
  // given (the fourth: the player's own character); the floor's picture is hidden under the battle.
  void startJouninStage2(int battle, std::string enemy = "");
  // After a won tower battle: the floor shown again with its kill flag set, the beaten enemy's holder emptied, the
  // battle closed; after the fourth, the tower's closing words.
  void continueJouninExamStage2();

  // --- jounin exam stages 4 and 5 (missions/ExamFlowJounin45.cpp) -------------------------------------------------
  // Stage 4 is one team battle against three temple spirits; its win hands over to finishStage4Jounin. Stage 5's
  // first battle (step 1) stops once the snake is down to 40 % of its health and calls continueStage5Jounin() with
  // step 0, which opens the stage's mid-battle dialogue; continueStage5Jounin(2) opens the second battle, whose win
  // hands over to finishStage5Jounin. The team mates fight in both and are commanded by the player. An enemy given
  // to startJouninStage5 is only kept in exam_enemy.
  void startJouninStage4();
  void startJouninStage5(int step, std::string_view enemy = {});
  void continueStage5Jounin(int step = 0);
  void finishStage4Jounin();
  void finishStage5Jounin();

  // --- custom missions (missions/CustomMissionStarters.cpp) -------------------------------------------------------
  // A server-defined mission of the board, run by a CustomMissionRunner kept in customMissionRunner; a running
  // one is cleaned up first.
  void startCustomMission(std::string missionId);
  // A community mission, run by a QarvMission kept in qarvMission from its mission movie qarv_<id>; an open one is
  // destroyed first (the village and the HUD come back). rewardId names the custom mission whose reward the run
  // claims at its end, "" for a run without reward. A launch that fails shows QARV_LAUNCH_FAILED and the reason.
  static constexpr std::string_view QARV_LAUNCH_FAILED = "QARV 2016 launch failed: ";
  void startQarv2016Mission(std::string id, std::string rewardId = "");
  // The mission that hears of every hit of its battles: the open community mission; null when none.
  std::shared_ptr<class BattleHitListener> battleHitListener() const;
  DisplayObjectPtr exam_enemy_mc;
  bool exam_enemy_loaded { false };
  AmbushBattleData ambushBattleData;

  // --- what the call layer and the start-up tasks ask of the shell (main_services.cpp) -------------------------
  std::shared_ptr<platform::display::Stage> stage() override;
  std::shared_ptr<platform::display::DisplayObjectContainer> loader() override { return m_loader; }
  std::shared_ptr<platform::display::DisplayObjectContainer> makeArt(std::string_view className) override;
  // The toast and the notice (main_feedback.cpp).
  void showMessage(std::string_view text) override;
  void getNotice(std::string_view text);

  // --- feedback surfaces and button services (main_feedback.cpp) --------------------------------------------------
  void giveMessage(std::string_view text);
  // The small messages that giveMessage shows made ahead (a battle announces every cast with one).
  void keepMessagesReady();
  void getUpdate();
  void getPromotion(const platform::Value& banner);
  void showConfirmation(std::string_view text, std::function<void()> onConfirm, std::function<void()> onClose = {});
  void loading(bool show) override;
  bool loadingShown() override;
  void callStatus(const std::optional<std::string>& text) override;
  void showOnTop(const std::shared_ptr<platform::display::DisplayObject>& notice) override;
  // The error screen takes the overlay slot; a loading overlay that is up stays beneath it until loading(false).
  void showInOverlaySlot(DisplayObjectPtr screen);
  using ButtonHandler = EventHandler::Listener;
  void initButton(const DisplayObjectPtr& button, ButtonHandler onClick = {}, std::string_view label = "");
  void initButtonOn(EventHandler& registry, const DisplayObjectPtr& button, ButtonHandler onClick = {},
                    std::string_view label = "");
  // Dims the button and takes its click away from every registry that holds one, until initButton(On) again; the
  // hover frames stay.
  void initButtonDisable(const DisplayObjectPtr& button, ButtonHandler onClick = {}, std::string_view label = "");
  void removeButtonListener(const DisplayObjectPtr& button);
  void clearEvents() { eventHandler->removeAllEventListeners(); }
  void onOutButton(platform::display::Event& event);
  void onOverButton(platform::display::Event& event);
  void disableButton(DisplayObject& button);
  void enableButton(DisplayObject& button);
  // disableButton and then enableButton (a live slot refreshed): the state the two leave, without the dimmed look
  // made and dropped in between.
  void disableThenEnableButton(DisplayObject& button);
  // The room the dimmed look of a button takes, made ahead (a battle's slots at its load), so that dimming it and
  // making it live again later take none. What the button shows and answers does not change.
  void keepRoomToDim(DisplayObject& button);
  void disableClip(DisplayObject& object);
  void enableClip(DisplayObject& object);
  void modifyButton(const DisplayObjectPtr& button, class NLOptimizer& registry, std::string_view mode = "",
                    ButtonHandler onClick = {});
  std::string setAmountAndReturnItemIdIfNeeded(const std::string& rewardId, DisplayObject* slot);
  std::shared_ptr<EventHandler> eventHandler = std::make_shared<EventHandler>();
  // Filters of each button name before modifyButton dimmed it; nullopt once enabled again.
  std::map<std::string, std::optional<platform::display::FilterList>, std::less<>> modifiedButtons;
  std::shared_ptr<class FeedbackServices> feedback;

  // --- item and skill previews (main_previews.cpp) ---------------------------------------------------------------
  // The click handler of preview buttons: the clicked control's metaData.itemId opens the skill preview when it
  // names a skill ("skill_" in it), else the item preview, on top of the screen host.
  void openPreview(platform::display::Event& event);
  void openPreview(std::string_view itemId);

  // --- error and ban screens (main_errors.cpp) ------------------------------------------------------------------
  // The error screen for a code (a server reply's `error`, or any text in its place; none counts as "2000"), on
  // top of the shell object and of every earlier error screen, in the overlay slot.
  void getError(const platform::Value& code = nullptr);
  // The ban screen in the screen host, for the four fields of a login reply's ban record.
  void showBanInfo(const platform::Value& type, const platform::Value& reason, const platform::Value& message,
                   const platform::Value& punishment);
  // Opens the support page (the game's web host, "/discord") in the browser.
  void customerServiceRedirect();

  // --- background music (main_music.cpp) ------------------------------------------------------------------------
  // Starts or resumes a track while music is on; a track of THEMED_BGM_TRACKS plays its village theme's variant
  // when the theme has one (a variant that fails to load falls back to the stock track for the rest of the run).
  void startBgm(std::string_view id = "anniv");
  // Pauses every sound, music and effects alike.
  void stopAllBgm();
  void stopBgm() {}
  std::string themedBgmId(std::string_view id) const;
  void watchBgmThemeLoad(const std::string& variant, const std::string& stock);
  std::set<std::string, std::less<>> bgmThemeFailed;

  // --- the way into play (main_village.cpp) ---------------------------------------------------------------------
  // Opens the village (the theme picks its class); a new character plays the tutorial instead. Entering from
  // character select (recheckGift) asks for the login gift once more; other entries ask only when it was never
  // asked.
  void loadVillageAndHUD(bool recheckGift = false);

  // --- the tutorial (main_tutorial.cpp) ---------------------------------------------------------------------------
  static constexpr std::string_view TUTORIAL_MISSION = "msn0";
  static constexpr std::string_view TUTORIAL_BATTLE_CODE = "tutorial";
  // The opening line, then the battle.
  void startTutorialDialogue();
  // The mission and battle code of the tutorial, then the battle engine's starter.
  void startTutorialBattle();
  // The battle engine calls it once the tutorial battle is won: three closing lines, then completeTutorial.
  void showPostTutorialDialogue();
  // The record's new-character mark cleared, "Tutorial.complete" sent (its answer is not read), the tutorial
  // battle torn down, the village, the HUD and the default music. No login gift is asked for on this way.
  void completeTutorial();
  // A dialogue box over any open one, without a portrait.
  void _showDialogueShin(std::vector<std::string> lines, std::function<void()> callback);
  // Registered by the battle engine at start-up: makes the battle screen and starts the tutorial battle on it; and
  // clears the engine's tutorial state once the tutorial is complete.
  static std::function<void(main&)>& tutorialBattleStarter() {
    static std::function<void(main&)> starter;
    return starter;
  }
  static std::function<void()>& tutorialFinished() {
    static std::function<void()> finished;
    return finished;
  }

  // --- the training grounds (main_tutorial.cpp) -------------------------------------------------------------------
  static constexpr std::string_view TRAINING_NEEDS_SKILL = "Please equip at least 1 skill";
  // A test battle of the player's character against three training dummies, at the character's own level; refused
  // with a toast while no skill is equipped.
  void startTrainingGrounds();
  // Registered by the battle engine at start-up: replaces any battle screen with a new one and starts the test
  // battle on it.
  static std::function<void(main&)>& trainingBattleStarter() {
    static std::function<void(main&)> starter;
    return starter;
  }

  // --- the login gift (main_gift.cpp) -----------------------------------------------------------------------------
  // Asks the server whether a gift waits; a gift is added to the record and shown in the reward popup, whose confirm
  // button claims it and asks again, so waiting gifts come one after another. Closing the popup otherwise claims
  // nothing.
  void checkLoginGift();
  void onLoginGiftData(const platform::Value& reply);
  void showLoginGift(const rewards::LoginGift& gift);
  void claimLoginGift(int giftId);
  void onLoginGiftClaimed(const platform::Value& reply);
  // Whether the gift was asked for since the last entry from character select.
  bool _loginGiftChecked { false };

  // --- the reward popup (main_gift.cpp) -------------------------------------------------------------------------
  // Shows up to twelve rewards (an array, or ids joined by ",") in the reward popup on top of the screen host, with
  // the theme's background; kind 1 titles it "Congratulations !" / "You got" and kind 2 "Congratulations !" / "You
  // learned" unless a title or text is given, other kinds keep the art's texts. Returns the popup, or null when
  // there is nothing to show. Showing adds nothing to the player record.
  std::shared_ptr<class GetReward> giveReward(int kind, const platform::Value& rewards,
                                              std::string_view theme = "default",
                                              std::optional<std::string> title = std::nullopt,
                                              std::optional<std::string> text = std::nullopt);
  // The market screens hand every reply to this first: a successful reply whose extraData carries rewards has them
  // added to the record and shown (kind 1, default theme and texts).
  void applyMarketRewards(const platform::Value& reply);

  // --- the battle result (main_battle_result.cpp) -----------------------------------------------------------------
  // The end of a PvE battle: the result popup on top of the screen host, with the items (an array of reward ids, or
  // "Lost" / "Run") and the gold added to the player record, and the level-up popup over it when a level was gained.
  // The popup's claim tears the battle down and returns to the village and the screen of the return flags.
  std::shared_ptr<class MissionReward> battleRewards(const std::string& xp, const std::string& gold,
                                                     const platform::Value& items, bool levelUp,
                                                     const platform::Value& reply = nullptr);
  // After a battle's claim: opens the feature screen of the first return flag of the record that is set (squad war,
  // crew war, the tower, the two event menus, then ext_event_panel) and clears the squad, crew and tower flags.
  void returnAfterBattle();
  // Leaves a battle that ends without a result popup: the battle torn down, the village and the HUD, the feature
  // screen of the return flags, the record's battle information reset.
  void leaveBattleToVillage();

  // --- chains of battles (main_battle_result.cpp) ---------------------------------------------------------------
  // A feature that runs a chain of battles (grade-S stages, ambush runs, two-step event specials, exam stages,
  // community missions) registers each step that a battle's end hands over to, by the step's name
  // ("startGradeSBattle", "continueAmbushBattle", "continueStage3", "showFailDialog", ...); the battle end calls it
  // with the chain's counter. A name that no feature registered is logged and does nothing: returns false.
  using BattleChainStep = std::function<void(int counter)>;
  std::map<std::string, BattleChainStep, std::less<>> battleChains;
  bool continueBattleChain(std::string_view step, int counter = 0);
  // The Confronting Death run (events/ConfrontingDeathRun.cpp): a scene of the event's story played by its
  // dialogue player (the movie swfpanels/ConfrontingDeathDialogue on the "panels" queue, its root added on top of
  // the screen host; the scene name kept in confronting_death_scene), and battle "battle_1" or "battle_2" of the
  // run, fought in mode "EVENT" under the event's flag: the battle screen before it destroyed, the run's counter
  // raised, the background and the enemies from the record "confrontingdeath2025". The battle end hands a won first
  // battle (2) and an accepted finish (3) to the chain step "loadConfrontingDeathDialogue", which plays "scene_2"
  // and "scene_3".
  void loadConfrontingDeathDialogue(const std::string& scene);
  void startConfrontingDeathBattle(const std::string& battle);
  std::string confronting_death_scene;
  // The navigation menu registers how to open the crew village; a crew war returns there.
  static inline std::function<void(main&)> openCrewWar;

  // --- level-up and promotion (main_progress.cpp) -----------------------------------------------------------------
  // Opens the level-up popup on top of the screen host.
  void levelUp();
  // The exam boards call these once the server confirmed the promotion, with the reply's reward ids: the rank is
  // set, the rewards added to the record, the HUD refreshed and the rewards shown. An empty list changes nothing.
  void makeChunin(const platform::Value& rewards);
  void makeJounin(const platform::Value& rewards);
  // A new head clip (art class "CharHead") dressed as the player: hair, face and their colours arrive as their
  // movies load. The builder of the previous head is destroyed (that head is emptied); only one lives at a time.
  std::shared_ptr<platform::display::DisplayObjectContainer> getPlayerHead();
  std::shared_ptr<OutfitManager> outfitManagerTemp;
  // A new figure of the player for exam and event maps, outside any battle (src/Combat/PlayerFigure.cpp): the battle
  // state is reset with no battle screen first, so the figure reads an empty mode; it asks the server for the
  // player's record and dresses itself, without health, action or effect managers. Its body slot (`bodySlot()`)
  // is drawn 1.7 times as large. Each call makes a new one.
  std::shared_ptr<CharacterModel> createPlayerMc();

  // --- the dialogue box (main_dialogue.cpp) ---------------------------------------------------------------------
  // Opens the box on top of the shell object with a portrait of its art by name. An open box is replaced: it is
  // emptied and its callback never runs. The callback runs after the box has closed on the click after the last line.
  void showDialogue(std::vector<std::string> lines, std::function<void()> callback = {},
                    std::string_view portrait = "shin");
  // Opens a further box, over any open one, with the caller's portrait clip (or none) in its portrait holder.
  void showDialogueNew(std::vector<std::string> lines, std::function<void()> callback = {},
                       DisplayObjectPtr portrait = nullptr);
  // Puts the player's name in place of the first "[playername]" of each line; returns the same lines.
  static std::vector<std::string>& replaceVariables(std::vector<std::string>& lines);
  // The click handler of the box: the next line, or after the last one the box closes and the callback runs.
  void nextDialog();
  std::shared_ptr<class Dialogue> dialogue;
  std::vector<std::string> dialogue_texts;
  size_t dialogue_nr { 0 };
  std::function<void()> dialogue_callback;

  // --- the shared tooltip (main_tooltip.cpp) ---------------------------------------------------------------------
  // Hover handlers for reward icons whose `item_id` (or `item_id_2`, preferred) a screen set: the item's text,
  // following the mouse, 350 wide, on top of the stage.
  void newToolTiponOver(platform::display::Event& event);
  void toolTiponOut(platform::display::Event* event = nullptr);
  // The hover text of a reward id: currencies by amount, skills, weapons, pets and other items from the catalogues.
  static std::string getTooltipTextForItem(std::string_view id);
  // The tooltip taken at start-up for the battle's own tooltips.
  std::shared_ptr<ToolTip> getPvpTooltip() const { return pvp_tooltip; }
  std::shared_ptr<ToolTip> pvp_tooltip;

  // --- catalogues, for screens that hold only `main` (main_catalogues.cpp) ----------------------------------------
  // Each names its static catalogue class (call its members through the value). The skill catalogue is the
  // exam's skill pool instead while use_exam_skill_pool is set: one pool, made on first use and kept.
  PetInfo getPetLibrary() const;
  Library getLibrary() const;
  const SkillCatalogue& getSkillLibrary();
  SkillBuffs getSkillBuffs() const;
  ArenaBuffs getArenaBuffs() const;
  SenjutsuInfo getSenjutsuInfo() const;
  SenjutsuSkillDescriptions getSenjutsuSkillDescriptions() const;
  SenjutsuSkillLevel getSenjutsuSkillLevel() const;
  SenjutsuLevelLearnRequirements getSenjutsuLevelLearnRequirements() const;
  std::shared_ptr<ExamSkillPool> exam_skill_pool;

  const Platform& platformServices() const { return m_platform; }
  platform::Runtime& runtime() const;

  // --- fields --------------------------------------------------------------------------------------------------
  // overlay slot on main above the screen host
  DisplayObjectPtr loaderMC;
  // services made at start-up
  LoaderQueuePtr panelLoader;
  std::shared_ptr<AmfManager> amf_manager;
  std::shared_ptr<StatManager> stat_manager;
  std::shared_ptr<OutfitManager> outfit_manager;
  platform::display::FilterList dimFilter;
  // running screens (null when absent)
  DisplayObjectPtr HUD, combat, pveMenu, man_pan, village2, village2Content, exam_stage, confirmation, GetNotice;
  std::shared_ptr<class CustomMissionRunner> customMissionRunner;
  std::shared_ptr<class QarvMission> qarvMission;
  // screen host state
  DisplayObjectPtr panel_graph;
  std::string panel_class;
  std::string extSwfPanel, extSwfName;
  std::shared_ptr<void> extClassLoaded;
  DisplayObjectPtr extContent;
  bool useScript { false };
  // settings
  bool bgm_enabled { false };
  double renderScale { 1 };
  // battle bookkeeping
  int battleCount { 0 };
  bool use_exam_skill_pool { false };
  // exam and event battle state beyond the flags of ShellBattleFlags
  bool is_ambush_battle { false };
  std::string exam_msn { "mission/mission_55" };
  std::vector<std::string> stage3_enemies { "ene_65", "ene_63", "ene_64" };
  std::vector<std::string> stage4_enemies { "ene_68", "ene_67", "ene_66" };
  std::vector<std::string> stage5_enemies { "ene_45", "ene_59" };
  std::vector<std::string> grade_s_battle_enemies;
  // counters of the battle chains
  int grade_s_battle_counter { 0 }, thanksgiving_battle_counter { 0 }, valentine_battle_counter { 0 },
      sakura_battle_counter { 0 }, confronting_death_battle_counter { 0 }, poseidon_battle_counter { 0 };
  DisplayObjectPtr exam_panel_mc;

 private:
  void boot();
  void placeVersionLabel();
  bool isPopup(std::string_view name) const;
  DisplayObjectPtr makeScreen(std::string_view name, const platform::Value& argument);
  bool isExamStageBattle() const;
  void silenceOutgoingLoaderChildren();
  bool openBattle();
  void leaveTutorialBattle();
  void onExternalSwfPanelLoaded(const std::shared_ptr<platform::LoaderItem>& item);
  void openControlledScreen(const std::string& name, DisplayObjectPtr art);
  void openOwnClassScreen(const std::string& name, DisplayObjectPtr screen);

  Platform m_platform;
  std::shared_ptr<platform::display::Sprite> m_loader;
  std::shared_ptr<platform::display::TextField> m_versionLabel;
  bool m_booted { false };
  bool m_fullScreen { false };  // without a window
  std::string m_quality { "HIGH" };  // without a renderer
  std::map<std::string, DisplayObjectPtr, std::less<>> m_keptScreens;
  std::map<std::string, ScreenFactory, std::less<>> m_screenClasses;
  std::vector<DisplayObjectPtr> m_hiddenForBattle;
  std::map<std::string, LoaderQueuePtr, std::less<>> m_queues;
  platform::LoaderQueue::ListenerToken m_extToken { 0 };
  // unit and skill movies (main_loaders.cpp)
  void loadMovieOnQueue(std::string_view queueName, std::string path, MovieCallback onComplete);
  // One movie of a loader queue, loaded once under a key of its own: onMovie gets the movie, or onFail why there is
  // none (it did not load, or its bytes are no movie). The item and both listeners leave the queue with the answer;
  // with emptyAfter the whole queue is emptied then. The callbacks hold the shell weakly where they need it.
  void loadMovieOnce(const LoaderQueuePtr& queue, const std::string& address,
                     std::function<void(const std::shared_ptr<platform::movie::Movie>&)> onMovie,
                     const LoadFailed& onFail, bool emptyAfter = false);
  void startSkillLoad(uint64_t serial, const std::string& address);
  bool loadSkillLocalBytes(SkillMovieLoad& load);
  void loadSkillFromAddress(SkillMovieLoad& load);
  void skillBytesArrived(uint64_t serial, const std::string& bytes);
  void endSkillLoad(uint64_t serial, const std::string& failure);
  std::map<uint64_t, std::shared_ptr<SkillMovieLoad>> m_skillLoads;
  std::function<void(const LoadedItems&)> loadSkillSWF2Callback;
  platform::LoaderQueue::ListenerToken m_skillBatchToken { 0 };
  std::vector<platform::display::EventListenerId> m_stageListeners;
};

}  // namespace dw
