#pragma once
// The staff triple-boss battle test (F11 on the HUD): a panel that loads test enemy rows from a local JSON file into
// the enemy catalogue (in memory only) and starts a test battle against one limb boss in all three enemy slots, at a
// chosen body scale. It opens only for account type 99; starting a battle closes it.
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/DisplayObject.h"
#include "platform/display/TextField.h"
#include "platform/value/Value.h"

namespace dw {

class main;

namespace staff {

class TripleBossTest : public std::enable_shared_from_this<TripleBossTest> {
 public:
  struct Boss {
    const char* button;
    const char* id;
  };
  static constexpr Boss TRIPLE_TEST_BOSSES[] = { { "Minotaur", "ene_501" },
                                                 { "Cerberus", "ene_533" },
                                                 { "Griffin", "ene_546" },
                                                 { "Wanyudo", "ene_561" },
                                                 { "Gashadokuro", "ene_570" } };
  static constexpr double WIDTH = 900, HEIGHT = 860;

  // The shell's one test, made on first use.
  static std::shared_ptr<TripleBossTest> of(main& shell);
  explicit TripleBossTest(main& shell) : m_main(&shell) {}
  ~TripleBossTest();

  // F11: opens the panel, or closes an open one.
  void openTripleBossTest();
  void closeTripleBossTest();
  bool open() const { return static_cast<bool>(tripleTestOverlay); }

  void tripleTestStart();
  void tripleTestBrowseJson();
  // A chosen file's text (or the read's failure).
  void onTripleTestJsonRead(const std::string& bytes);
  void onTripleTestJsonError(const std::string& message);
  void pickTripleTestBoss(const Boss& boss);
  void tripleTestLog(std::string_view line);

  std::shared_ptr<platform::display::Sprite> tripleTestOverlay;
  std::shared_ptr<platform::display::TextField> tripleTestIdInput, tripleTestScaleInput, tripleTestStatus;
  std::string tripleTestJsonRef;

 private:
  void buildTripleTestUI();
  main* m_main;
};

}  // namespace staff
}  // namespace dw
