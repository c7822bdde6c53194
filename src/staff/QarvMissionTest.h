#pragma once
// The staff QARV mission test (F1 of the shell's staff keys): a panel of buttons that start the first chapters of
// the special jounin and ninja tutor exam stages, and community missions by id, outside the boards; it also ends
// the open community mission. It opens only
// while the build's switch is on (Character::DEBUG_TOOLS) and for account type 99; each start closes it.
#include <functional>
#include <memory>
#include <string>

#include "platform/display/DisplayObject.h"
#include "platform/display/TextField.h"

namespace dw {

class main;

namespace staff {

class QarvMissionTest : public std::enable_shared_from_this<QarvMissionTest> {
 public:
  struct StageButton {
    const char* caption;
    const char* stage;  // what the exam's stage loader opens
    const char* label;  // named in the notice
  };
  static constexpr StageButton SPECIAL_JOUNIN_ROW[] = {
    { "QARV mission_200", "stage1c1", "mission_200" }, { "QARV mission_202", "stage2c1", "mission_202" },
    { "QARV mission_203", "stage3c1", "mission_203" }, { "QARV mission_204", "stage4c1", "mission_204" },
    { "QARV mission_201", "stage5c1", "mission_201" },
  };
  static constexpr StageButton NINJA_TUTOR_ROW[] = {
    { "QARV mission_250", "stage1c1", "mission_250" }, { "QARV mission_249", "stage2c1", "mission_249" },
    { "QARV mission_248", "stage3c1", "mission_248" }, { "QARV mission_247", "stage4c1", "mission_247" },
    { "QARV mission_251", "stage5c1", "mission_251" },
  };
  struct MissionButton {
    const char* caption;
    const char* id;  // the community mission started
    const char* label;  // named in the notice
  };
  static constexpr MissionButton ORIGINALS_ROW[] = {
    { "2016 46", "46", "mission_46 (battle)" },
    { "2016 104", "104", "mission_104 (1 map)" },
    { "2016 252", "252", "mission_252 (3 maps)" },
    { "2016 133", "133", "mission_133 (5 maps)" },
  };
  static constexpr double WIDTH = 1240, HEIGHT = 760;

  // The shell's one test, made on first use.
  static std::shared_ptr<QarvMissionTest> of(main& shell);
  explicit QarvMissionTest(main& shell) : m_main(&shell) {}
  ~QarvMissionTest();

  // F1: opens the panel, or closes an open one.
  void showDebugQarvMissions();
  void closeDebugQarvMissions();
  bool open() const { return static_cast<bool>(debugQarvOverlay); }

  // "LOAD ANY ID": the typed community mission; an empty input keeps the panel open with a notice.
  void loadDebugQarvTyped();
  // "DESTROY OPEN MISSION": closes the panel and ends the open community mission, if there is one.
  void destroyOpenQarvMission();
  // The action of one exam-stage button and of one community mission button.
  std::function<void()> pickDebugQarvMission(std::string stage, std::string label, bool ninjaTutor);
  std::function<void()> pickDebugQarv2016(std::string id, std::string label);

  std::shared_ptr<platform::display::Sprite> debugQarvOverlay;
  std::shared_ptr<platform::display::TextField> debugQarvIdInput;

 private:
  void buildDebugQarvMissionsUI();
  main* m_main;
};

}  // namespace staff
}  // namespace dw
