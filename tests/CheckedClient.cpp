// The client program with the road tests' picture checks, for the tests that run several clients side by side (each
// a process of its own, support/ClientProcess.h): it plays as src/app/main.cpp does, and as each picture is saved it
// checks what the stage shows then as playRoad does (tests/road/RoadScript.h): covered and cut texts, tooltips left up,
// content that leaves its box, a battle's rising texts and the toasts in the player's way. Each finding is printed on a line of its own after PICTURE_FAULT (ClientProcess::pictureFaults reads
// them); the run ends with the script's own code.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Application.h"
#include "support/BoxCheck.h"
#include "support/ClientProcess.h"
#include "support/PictureChecks.h"

int main(int argc, char** argv) {
  std::string error;
  auto options = dw::app::Options::parse(argc, argv, &error);
  if (!options) return std::fprintf(stderr, "%s\n", error.c_str()), 2;
  dw::app::Application app(*options);
  dw::test::PictureTexts texts;
  texts.follow(app.stage());
  std::vector<std::string> faults;
  app.setSnapshotObserver([&](const std::string& file) {
    const std::string picture = std::filesystem::path(file).filename().string();
    texts.take(app.stage(), picture);
    for (std::string& fault : dw::test::contentOutOfBoxes(app.stage(), picture)) faults.push_back(std::move(fault));
  });
  const int code = app.run();
  for (std::string& fault : dw::test::unreadableTexts(texts)) faults.push_back(std::move(fault));
  for (const std::string& fault : faults) std::printf("%s%s\n", dw::test::ClientProcess::PICTURE_FAULT, fault.c_str());
  std::fflush(stdout);
  return code;
}
