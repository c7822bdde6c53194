#pragma once
// An input script of fixtures/scripts/ played through the application object against a fresh local server,
// headless, as the program plays it. The pictures stay in the build folder (snapshots/<script name>/); the
// application is kept to its end, so that a test can read what the road left on the stage and in the record.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/RealStart.h"
#include "platform/render/Png.h"
#include "shell/main.h"
#include "support/BoxCheck.h"
#include "support/PictureChecks.h"
#include "support/TextOverlaps.h"

// The folder of the pictures: snapshots/ in the build folder, unless the test program names another (the staff
// program's tests keep theirs apart from the release program's, which play the same scripts at the same time).
#ifndef DW_SNAPSHOTS_DIR
#define DW_SNAPSHOTS_DIR DW_BINARY_DIR "/snapshots"
#endif

namespace dw::test {

// Fails on each unreadable text of the pictures (unreadableTexts).
inline void expectReadablePictures(const PictureTexts& texts) {
  for (const std::string& fault : unreadableTexts(texts)) ADD_FAILURE() << fault;
}

struct RoadRun {
  RealStart start;
  std::unique_ptr<app::Application> app;
  // What each picture the script saved showed of its texts, as the stage showed them then.
  PictureTexts texts;
};

// Called as each picture is saved, with its file name, while the stage still shows what the picture shows.
using AtPicture = std::function<void(const std::string& picture, RoadRun& run)>;

// Plays the script to its end; every listed picture must have been saved at stage size, and no picture may show
// texts over one another, cut or covered, or a tooltip left up (expectReadablePictures).
inline std::unique_ptr<RoadRun> playRoad(const std::string& script, const std::vector<std::string>& pictures,
                                         AtPicture atPicture = {}) {
  auto run = std::make_unique<RoadRun>();
  const std::string folder = std::string(DW_SNAPSHOTS_DIR) + "/" + std::filesystem::path(script).stem().string();
  std::filesystem::remove_all(folder);
  EXPECT_TRUE(run->start.serverUp()) << run->start.serverError();
  if (!run->start.serverUp()) return nullptr;
  run->app = std::make_unique<app::Application>(
      run->start.options(std::string(DW_SOURCE_DIR) + "/fixtures/scripts/" + script, folder));
  RoadRun* self = run.get();
  run->texts.follow(run->app->stage());
  run->app->setSnapshotObserver([self, atPicture](const std::string& file) {
    const std::string picture = std::filesystem::path(file).filename().string();
    self->texts.take(self->app->stage(), picture);
    expectContentInBoxes(self->app->stage(), picture);
    if (atPicture) atPicture(picture, *self);
  });
  const int code = run->app->run();
  expectReadablePictures(run->texts);
  EXPECT_EQ(code, 0) << run->app->script()->error();
  if (code != 0) return nullptr;
  for (const std::string& picture : pictures) {
    auto read = platform::readPng(folder + "/" + picture);
    EXPECT_TRUE(read) << picture;
    if (read) { EXPECT_EQ(read->width(), 1920) << picture; }
  }
  return run;
}

// The server's reply to a call sent through the finished run's own call layer, or nothing when none comes within
// ten seconds.
inline std::optional<platform::Value> replyTo(RoadRun& run, const std::string& method, platform::Value args) {
  std::optional<platform::Value> reply;
  run.app->document()->amf_manager->service(method, std::move(args),
                                            [&](const platform::Value& answer) { reply = answer; });
  if (!run.app->runtime().runUntil([&] { return reply.has_value(); }, 10000)) return std::nullopt;
  return reply;
}

}  // namespace dw::test
