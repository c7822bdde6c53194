#pragma once
// Which compiled controller runs an exam stage. The tables give the controller's name by exam, stage and chapter
// ("Mission_132" runs jounin stage 1, "Mission_212" special jounin stage 6 chapter 3); the controllers register
// their makers under those names from their own files (DW_REGISTER_EXAM_STAGE). The first chapters of the special
// jounin and ninja tutor stages 1 to 5 are not in the tables: their controllers are named by the stage movie's
// exported class ("Mission_251" of mission_251) and found with getStageClass.
//
// Every lookup is free of side effects. A result is empty when the key is not in its table; a name in a table
// whose controller is not compiled in gives a result with that name and no maker, which the stage loaders refuse
// with a message instead of loading its movie.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/MovieClip.h"

namespace dw {

class main;

struct ExamStageClass {
  // Made with the shell and the loaded stage movie's root (for a movie controller: its exported class's clip);
  // null for the controllers made with the shell alone.
  using Maker = std::function<std::shared_ptr<platform::display::MovieClip>(
      main&, const std::shared_ptr<platform::display::MovieClip>& root)>;
  std::string name;
  Maker make;
  bool found() const { return !name.empty(); }
  bool compiled() const { return static_cast<bool>(make); }
};

class ExamManager {
 public:
  static const std::map<std::string, std::string, std::less<>> SPJ_CLASS_LIST;
  static const std::map<std::string, std::string, std::less<>> NINJATUTOR_CLASS_LIST;
  static const std::map<std::string, std::string, std::less<>> GRADE_S_CLASS_LIST;

  static ExamStageClass getChuninExamClass(int stage);
  static ExamStageClass getJouninExamClass(int stage);
  static ExamStageClass getSpecialJouninExamClass(int stage, int chapter);
  static ExamStageClass getNinjaTutorExamClass(int stage, int chapter);
  static ExamStageClass getGradeSClass(int stage);
  // Any controller by its name (also the movie-named ones).
  static ExamStageClass getStageClass(std::string_view name);

  // Called by DW_REGISTER_EXAM_STAGE.
  static bool registerStage(std::string name, ExamStageClass::Maker make);
};

#define DW_EXAM_STAGE_CONCAT2(a, b) a##b
#define DW_EXAM_STAGE_CONCAT(a, b) DW_EXAM_STAGE_CONCAT2(a, b)
// Registers a stage controller class under its name; Class has a constructor (main&, movie root).
#define DW_REGISTER_EXAM_STAGE(NAME, Class)                                                            \
  [[maybe_unused]] static const bool DW_EXAM_STAGE_CONCAT(dw_exam_stage_, __COUNTER__) =               \
      ::dw::ExamManager::registerStage(                                                                \
          NAME, [](::dw::main& shell, const std::shared_ptr<::platform::display::MovieClip>& root) {   \
            return std::static_pointer_cast<::platform::display::MovieClip>(Class::make(shell, root)); \
          })

}  // namespace dw
