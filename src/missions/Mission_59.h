#pragma once
// Chunin stage 5, the finale: nine boxes before the battle of the player and the story allies against two of the
// village's best, five after it (showDialogueAfterBattle, called by the shell), then the chunin certificate, whose
// one click sends the stage's report with the shell's stage5_enemies. The stage has no movie of its own; the
// certificate is the movie mission/mission_59, loaded on the shell's "assets" queue when it is shown.
//
// Art of mission_59 (fixtures/art/ChuninStages.cpp): `panelMC`, the certificate animation (`nameTxt`, `rankTxt`,
// `headHolder`; filled at frame 80, clickable from frame 103); the battle background `BattleBG`.
#include <memory>

#include "com/utils/EventHandler.h"
#include "missions/ChuninBattleStage.h"
#include "missions/ChuninStoryTexts.h"
#include "shell/ScreenView.h"

namespace dw {

class Mission_59;

// The certificate animation: played from frame 2, filled with the character's name, "Chunin" and the head at frame
// 80, stopped at frame 103, where one click anywhere on it sends the stage's report and empties it.
class ChuninCertificate : public Screen::View, public std::enable_shared_from_this<ChuninCertificate> {
 public:
  static constexpr int FILL_FRAME = 80, CLICK_FRAME = 103;
  static constexpr double HEAD_SCALE = 3;
  static constexpr const char* RANK_TEXT = "Chunin";

  static std::shared_ptr<ChuninCertificate> create(std::shared_ptr<platform::display::MovieClip> panelMC,
                                                   Mission_59& parent);
  ~ChuninCertificate() override;

  // The click: the listening stopped, the stage's report sent, the certificate emptied.
  void onClick();
  bool listening() const { return m_listening; }
  const std::shared_ptr<platform::display::MovieClip>& panel() const { return panelMC; }

 private:
  ChuninCertificate(std::shared_ptr<platform::display::MovieClip> panelMC, Mission_59& parent);
  void wireFrames();
  void fill();
  void waitForClick();
  // Its frame scripts detached, panelMC emptied, its head dropped (destroy, or the stage's end).
  void teardown() override;

  std::shared_ptr<platform::display::MovieClip> panelMC;
  std::shared_ptr<platform::display::DisplayObjectContainer> head;
  bool m_listening { false };
};

class Mission_59 : public ChuninBattleStage {
 public:
  static constexpr const char* NAME = "Mission_59";
  static constexpr int SERVER_STAGE = 5;
  static constexpr const char* CERTIFICATE_MOVIE = "mission/mission_59";
  static constexpr const char* LOADER_QUEUE = "assets";

  static std::shared_ptr<Mission_59> make(main& shell, const std::shared_ptr<platform::display::MovieClip>& root);

  void showDialogueAfterBattle();
  // The certificate's movie loaded, then shown; a movie that does not load skips the certificate.
  void showCertificate();
  void finish();

  Mission_59_Language langFile;
  std::shared_ptr<ChuninCertificate> chunin;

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
