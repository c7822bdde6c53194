// What the HUD's refresh and the chat pane cost: setBasicData, which nearly every balance change calls (texts and
// frames only), loadFrame (the stat rules), and one live chat message on a pane already holding its 200 rows (the
// oldest row goes, the rest move up, the new one is built from the row art).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "amf/amfConnect.h"
#include "components/WorldChat.h"
#include "platform/movie/ClassSpace.h"
#include "platform/movie/Movie.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "shell/AppManager.h"
#include "support/GameHarness.h"
#include "village/HUD.h"

namespace {

using namespace dw;
using platform::Value;

struct World : test::GameHarness {
  std::shared_ptr<main> shell;
  platform::amf::ScriptedGateway gateway { runtime };

  World() {
    static const bool art = [] {
      auto library = platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/library.dwm");
      if (library) platform::movie::ClassSpace::applicationSpace()->addMovie(library.movie);
      return static_cast<bool>(library);
    }();
    (void)art;
    start();
    shell = main::create(services());
    amfConnect::useGateway([this] { return gateway.connect(); });
    shell->amf_manager = std::make_shared<AmfManager>();
    stage->addChild(shell);
    Character::character_name = "Kaito";
    Character::character_lvl = "42";
    Character::character_rank = "3";
    Character::character_xp = "1200";
    Character::character_recruit_ids = { "npc_1" };
  }
  ~World() {
    shell->removeAllLoadedPanels();
    amfConnect::useGateway({});
    amfConnect::resetAll();
    AppManager::reset();
    stop();
  }
};

void BM_HudSetBasicData(benchmark::State& state) {
  World world;
  auto hud = std::dynamic_pointer_cast<HUD>(world.shell->loadPanel("Panels.HUD"));
  if (!hud) return state.SkipWithError("the HUD did not open");
  int gold = 0;
  for (auto _ : state) {
    Character::character_gold = std::to_string(++gold);
    hud->setBasicData();
  }
}
BENCHMARK(BM_HudSetBasicData);

void BM_HudLoadFrame(benchmark::State& state) {
  World world;
  auto hud = std::dynamic_pointer_cast<HUD>(world.shell->loadPanel("Panels.HUD"));
  if (!hud) return state.SkipWithError("the HUD did not open");
  for (auto _ : state) hud->loadFrame();
}
BENCHMARK(BM_HudLoadFrame);

void BM_ChatMessageOnAFullPane(benchmark::State& state) {
  World world;
  auto panel = std::make_shared<WorldChat>(*world.shell, Value("global"));
  world.shell->loader()->addChild(panel);
  world.runtime.advance(static_cast<int64_t>(WorldChat::SLIDE_SECONDS * 1000) + 10);
  const Value message { { "character",
                          { { "id", 5 }, { "name", "Five" }, { "level", 30 }, { "rank", 3 }, { "premium", 0 } } },
                        { "message", "a line of an ordinary length for the world chat" } };
  Value history = Value::array();
  for (size_t i = 0; i < RealtimeChat::maxMessages; ++i) history.push_back(message);
  if (!panel->socket()) {
    state.SkipWithError("no socket");
    return;
  }
  panel->socket()->receive("history", Value::array({ history }));
  const Value args = Value::array({ message });
  for (auto _ : state) panel->socket()->receive("message", args);
  // No row on the pane: the messages were refused, and nothing was laid out.
  if (panel->rowCount() == 0) state.SkipWithError("the pane shows no row");
  state.counters["rows"] = static_cast<double>(panel->rowCount());
  panel->destroy();
}
BENCHMARK(BM_ChatMessageOnAFullPane);

}  // namespace
