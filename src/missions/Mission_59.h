#pragma once
// Chunin stage 5, the finale: nine boxes before the battle of the player and the story allies against two of the
// village's best, five after it (showDialogueAfterBattle, called by the shell), then the chunin certificate, whose
// one click sends the stage's report with the shell's stage5_enemies. The stage has no movie of its own; the
// certificate is the movie mission/mission_59, loaded on the shell's "assets" queue when it is shown.
//
// Art of mission_59 (fixtures/art/ChuninStages.cpp): `panelMC`, the certificate animation (`nameTxt`, `rankTxt`,
// `headHolder`; filled at frame 80, clickable from frame 103); the battle background `BattleBG`.
#include <memory>

#include "missions/ChuninBattleStage.h"
#include "missions/ChuninStoryTexts.h"
#include "missions/ExamCertificate.h"

namespace dw {

class Mission_59 : public ChuninBattleStage {
 public:
  static constexpr const char* NAME = "Mission_59";
  static constexpr int SERVER_STAGE = 5;
  static constexpr const char* CERTIFICATE_MOVIE = "mission/mission_59";
  static constexpr const char* LOADER_QUEUE = "assets";
  static constexpr ExamCertificate::Look CERTIFICATE { "", "Chunin", true };

  static std::shared_ptr<Mission_59> make(main& shell, const std::shared_ptr<platform::display::MovieClip>& root);

  void showDialogueAfterBattle();
  // The certificate's movie loaded, then shown; a movie that does not load skips the certificate.
  void showCertificate();
  void finish();

  Mission_59_Language langFile;
  // Played from frame 2: one click anywhere on it once it stops sends the stage's report and empties it.
  std::shared_ptr<ExamCertificate> chunin;

 protected:
  void onPassed() override;
  // The certificate and its load dropped.
  void teardown() override;

 private:
  explicit Mission_59(main& shell);
  void begin();
  void onCertificateLoaded(const std::string& bytes);

  uint64_t m_certificateToken { 0 }, m_certificateError { 0 };
  bool m_loading { false };
};

}  // namespace dw
