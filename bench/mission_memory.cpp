// Resident memory over the main road: the client program (the application object, headless, with the real
// renderer) against the local server plays ten mission battles in a row, each from the village over the mission
// board to the won battle, its reward and back into the village. After each return the client's resident memory is
// read (/proc/self/statm) at the moment the script's picture of the village is saved, which the log reports.
// Counters: the figure after the first and after the last mission, the highest, and the growth from the first
// return to the last (rss_growth_mb) and from the second to the last (rss_growth_after_first_mb, which leaves out
// what the first battle loads once for the whole run). DW_MEMORY_MISSIONS=N plays only the first N missions (at
// least two): the test suite's smoke run plays two, to show the road still runs; the figures are the full run's.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/RealStart.h"
#include "platform/log/Log.h"

namespace {

using namespace dw;

constexpr int MISSIONS = 10;
constexpr std::string_view VILLAGE_PICTURE = "village-after-mission-";

int missionCount() {
  const char* asked = std::getenv("DW_MEMORY_MISSIONS");
  const int n = asked ? std::atoi(asked) : MISSIONS;
  return n >= 2 && n <= MISSIONS ? n : MISSIONS;
}

double residentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The login into the village, then the straw dummy's mission of the grade C list (the third tile of its first
// page, as fixtures/scripts/mission-battle-won.txt finds it) won and claimed again and again.
std::string script(int missions) {
  std::ostringstream s;
  s << "wait screen Managers.LoginManager\nclick ui_login.btn_login\nwait part ui_continue.txt_user\n"
       "click ui_continue.txt_user\ntype kaito\nclick ui_continue.txt_pass\ntype shadowleaf\n"
       "click ui_continue.btn_login\nwait screen Panels.CharacterSelect\nwait text slot_0.txt_name Kaito\n"
       "click btn_play\nwait screen Panels.Village\nwait part rewardMC.iconMC0.icon\nclick btn_close\nwait 300\n"
       "click btn_close\nwait 300\nclick btn_close\nwait 500\n";
  for (int i = 1; i <= missions; ++i)
    s << "click btn_MissionRoom\nwait part panelMC.missionPanel.menu1.btnGrade_c\n"
         "wait text panelMC.recruitPanel.recruit0.char_name Kaito\nwait 800\n"
         "click panelMC.missionPanel.menu1.btnGrade_c\n"
         "wait text panelMC.missionPanel.missionListMc.btnMission_2.nameTxt The Straw Dummy\n"
         "click panelMC.missionPanel.missionListMc.btnMission_2\nwait part panelMC.missionPanel.detailMc.btnAccept\n"
         "click panelMC.missionPanel.detailMc.btnAccept\ntimeout 60\nwait part actionBar.skill_0.holder\nwait 500\n"
         "click actionBar.skill_0\nwait part btn_claim\nwait 500\nclick btn_claim\nwait screen Panels.Village\n"
         "timeout 30\nwait 1000\n"
      << "snapshot " << VILLAGE_PICTURE << i << ".png\n";
  return s.str();
}

void BM_TenMissionsResidentMemory(benchmark::State& state) {
  const int missions = missionCount();
  std::vector<double> figures;
  platform::Log::setSink([&](platform::Log::Level, std::string_view line) {
    if (line.find("snapshot saved to") != std::string_view::npos && line.find(VILLAGE_PICTURE) != std::string_view::npos)
      figures.push_back(residentMb());
  });
  for (auto _ : state) {
    figures.clear();
    test::RealStart start;
    if (!start.serverUp()) {
      state.SkipWithError(start.serverError().c_str());
      break;
    }
    app::Application app(start.options(start.script("ten-missions.txt", script(missions))));
    const int code = app.run();
    if (code != 0 || figures.size() != static_cast<size_t>(missions)) {
      state.SkipWithError(app.script() ? app.script()->error().c_str() : "the road did not run");
      break;
    }
  }
  platform::Log::setSink({});
  if (figures.size() != static_cast<size_t>(missions)) return;
  state.counters["rss_first_mb"] = figures.front();
  state.counters["rss_last_mb"] = figures.back();
  state.counters["rss_max_mb"] = *std::max_element(figures.begin(), figures.end());
  state.counters["rss_growth_mb"] = figures.back() - figures.front();
  state.counters["rss_growth_after_first_mb"] = figures.back() - figures[1];
  std::ostringstream each;
  for (double f : figures) each << static_cast<int>(f + 0.5) << ' ';
  state.SetLabel("MB after each mission: " + each.str());
}
BENCHMARK(BM_TenMissionsResidentMemory)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
