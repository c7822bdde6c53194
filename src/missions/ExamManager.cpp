/*
 * Resolves an exam stage to the name and maker of its controller. The chunin and jounin lookups
 * compute the name from the stage number, the others read it from a table or take it from the
 * caller. Each resolved name is then looked up in one registry, filled by registerStage, so a name
 * here and its registration must match exactly.
 */
#include "missions/ExamManager.h"

namespace dw {

namespace {

// Registrations run from static initialisers in other source files, in no fixed order; a
// function-local static is built on first use, so the map exists for whichever comes first.
std::map<std::string, ExamStageClass::Maker, std::less<>>& makers() {
  static std::map<std::string, ExamStageClass::Maker, std::less<>> registered;
  return registered;
}

ExamStageClass named(std::string_view name) {
  if (name.empty()) return {};
  auto it = makers().find(name);
  return { std::string(name), it == makers().end() ? nullptr : it->second };
}

ExamStageClass fromTable(const std::map<std::string, std::string, std::less<>>& table, const std::string& key) {
  auto it = table.find(key);
  return it == table.end() ? ExamStageClass {} : named(it->second);
}

std::string key(int stage, int chapter) { return std::to_string(stage) + "_" + std::to_string(chapter); }

}  // namespace

const std::map<std::string, std::string, std::less<>> ExamManager::SPJ_CLASS_LIST = {
  { "1_2", "Mission_205" }, { "2_2", "Mission_206" }, { "3_2", "Mission_207" }, { "4_2", "Mission_208" },
  { "5_2", "Mission_209" }, { "6_1", "Mission_210" }, { "6_2", "Mission_211" }, { "6_3", "Mission_212" },
};
const std::map<std::string, std::string, std::less<>> ExamManager::NINJATUTOR_CLASS_LIST = {
  { "1_2", "Mission_259" }, { "2_2", "Mission_260" }, { "3_2", "Mission_261" }, { "4_2", "Mission_262" },
  { "5_2", "Mission_263" }, { "6_1", "Mission_264" }, { "6_2", "Mission_265" },
};
const std::map<std::string, std::string, std::less<>> ExamManager::GRADE_S_CLASS_LIST = {
  { "4", "Mission_277" },
  { "5", "Mission_278" },
};

ExamStageClass ExamManager::getChuninExamClass(int stage) {
  if (stage < 1 || stage > 5) return {};
  // Stage 1 gives Mission_55 and stage 5 Mission_59; without the range check, stage 6 would yield
  // Mission_60 and count as found.
  return named("Mission_" + std::to_string(54 + stage));
}

ExamStageClass ExamManager::getJouninExamClass(int stage) {
  if (stage < 1 || stage > 5) return {};
  return named("Mission_" + std::to_string(131 + stage));
}

ExamStageClass ExamManager::getSpecialJouninExamClass(int stage, int chapter) {
  return fromTable(SPJ_CLASS_LIST, key(stage, chapter));
}

ExamStageClass ExamManager::getNinjaTutorExamClass(int stage, int chapter) {
  return fromTable(NINJATUTOR_CLASS_LIST, key(stage, chapter));
}

ExamStageClass ExamManager::getGradeSClass(int stage) { return fromTable(GRADE_S_CLASS_LIST, std::to_string(stage)); }

ExamStageClass ExamManager::getStageClass(std::string_view name) { return named(name); }

bool ExamManager::registerStage(std::string name, ExamStageClass::Maker make) {
  // Registering a name again replaces its earlier maker. The constant true only gives the macro's
  // static bool an initialiser.
  makers()[std::move(name)] = std::move(make);
  return true;
}

}  // namespace dw
