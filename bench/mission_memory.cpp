// Resident memory over the main road: the client program (the application object, headless, with the real
// renderer) against the local server plays ten different mission battles, each from the village over the mission
// board to its end, its result popup and back into the village, with a logout between the two characters and one
// at the end. The missions: the level 85 sage's SS training and the first grade-S stage, then kaito's grade C, B, A,
// daily and TP training straw dummies, the Iron Warden (lost), the training grounds (run from) and the community
// mission of the old bridge (its own enemies and lines).
//
// Headless, the stage is drawn only for a picture, so the script takes those a player would see most: each battle,
// its result popup, the village after it and the login screen. The client's resident memory (/proc/self/statm) is
// read when the pictures of the village and of the login screen (before the first login and after each logout) are
// saved, which the log reports. Counters: the highest resident memory of the whole run (VmHWM), the figure at the first login screen, the
// highest at a picture, the figure after each battle and after the last logout, and what the last logout kept over
// the first login screen. DW_MEMORY_MISSIONS set to a figure below ten plays only the sage's two missions and its
// logout: the test suite's smoke run does so, to show the road still runs; the figures are the full run's.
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
constexpr std::string_view MISSION_PICTURE = "village-after-mission-";
constexpr std::string_view LOGIN_PICTURE = "login-";

// The smoke run's missions (the sage's two) or the full run's ten.
int missionCount() {
  const char* asked = std::getenv("DW_MEMORY_MISSIONS");
  return asked && std::atoi(asked) < MISSIONS ? 2 : MISSIONS;
}

double residentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The highest resident memory of the process so far (VmHWM of /proc/self/status).
double peakMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

std::string login(const std::string& user, const std::string& password, const std::string& name, bool clearUser) {
  std::string s =
      "wait screen Managers.LoginManager\nclick ui_login.btn_login\nwait part ui_continue.txt_user\n"
      "click ui_continue.txt_user\n";
  if (clearUser) s += "key END\nkey BACKSPACE\nkey BACKSPACE\nkey BACKSPACE\nkey BACKSPACE\nkey BACKSPACE\n";
  s += "type " + user + "\nclick ui_continue.txt_pass\ntype " + password + "\nclick ui_continue.btn_login\n" +
       "wait screen Panels.CharacterSelect\nwait text slot_0.txt_name " + name + "\nclick btn_play\n" +
       "wait screen Panels.Village\nwait screen Panels.HUD\nwait 800\n";
  return s;
}

// The popups over the village at kaito's entry: the login gift, the promotion banner and the news board.
const std::string KAITO_POPUPS =
    "wait part rewardMC.iconMC0.icon\nclick btn_close\nwait 300\nclick btn_close\nwait 300\n"
    "click btn_close\nwait 500\n";

std::string logout(int n) {
  std::ostringstream s;
  s << "click btn_UI_Option\nwait part btn_logout\nwait 300\nclick btn_logout\nwait screen Managers.LoginManager\n"
       "wait 1000\nsnapshot "
    << LOGIN_PICTURE << n << ".png\n";
  return s.str();
}

std::string afterMission(int n) {
  std::ostringstream s;
  s << "wait screen Panels.Village\ntimeout 30\nwait 1000\nsnapshot " << MISSION_PICTURE << n << ".png\n";
  return s.str();
}

// From the village: the board, a tab ("" for the story tab, "other"), a grade, a number of pages on, a mission of
// the list by its slot and name, its start, a jutsu that wins, the claim.
std::string boardMission(const std::string& tab, const std::string& grade, int pages, int slot, const std::string& name,
                         const std::string& recruit) {
  std::ostringstream s;
  s << "click btn_MissionRoom\nwait part panelMC.missionPanel.menu1.btnGrade_c\n"
    << "wait text panelMC.recruitPanel.recruit0.char_name " << recruit << "\nwait 800\n";
  const std::string menu = tab.empty() ? "menu1" : "menu2";
  if (!tab.empty())
    s << "click panelMC.missionPanel." << tab << "\nwait part panelMC.missionPanel." << menu << ".btnGrade_" << grade
      << "\nwait 300\n";
  s << "click panelMC.missionPanel." << menu << ".btnGrade_" << grade << "\n"
    << "wait part panelMC.missionPanel.missionListMc.btnMission_0\nwait 300\n";
  for (int p = 1; p <= pages; ++p)
    s << "click panelMC.missionPanel.missionListMc.nextPageBtn\nwait text panelMC.missionPanel.missionListMc.pageTxt "
      << p + 1 << "/\nwait 300\n";
  const std::string button = "panelMC.missionPanel.missionListMc.btnMission_" + std::to_string(slot);
  s << "wait text " << button << ".nameTxt " << name << "\nclick " << button << "\n"
    << "wait part panelMC.missionPanel.detailMc.btnAccept\nclick panelMC.missionPanel.detailMc.btnAccept\n";
  return s.str();
}

// Headless, the stage is drawn only for a picture: one of the battle and one of its result popup, as the road's
// scripts take them, so that what the drawing keeps is measured too.
std::string picture(const std::string& what, int n) { return "snapshot " + what + "-" + std::to_string(n) + ".png\n"; }

std::string winWithAJutsu(int n) {
  return "timeout 60\nwait part actionBar.skill_0.holder\nwait 500\n" + picture("battle", n) +
         "click actionBar.skill_0\nwait part btn_claim\nwait 500\n" + picture("result", n) + "click btn_claim\n";
}

std::string script(int missions) {
  std::ostringstream s;
  int n = 0;
  s << "wait screen Managers.LoginManager\nwait 1000\nsnapshot " << LOGIN_PICTURE << 0 << ".png\n";
  // The sage: the SS training straw dummy and the first grade-S stage.
  s << login("sage", "hermitpeak", "Gamarei", false) << "click btn_close\nwait 500\n";
  ++n;
  s << boardMission("other", "ss", 1, 1, "The Straw Dummy of the Peak", "Gamarei") << winWithAJutsu(n)
    << afterMission(n);
  ++n;
  s << "click btn_MissionRoom\nwait part panelMC.missionPanel.menu1.btnGrade_s\n"
       "wait text panelMC.recruitPanel.recruit0.char_name Gamarei\nwait 800\n"
       "click panelMC.missionPanel.menu1.btnGrade_s\nwait part panelMC.missionPanel.gradeSList.eightymission_0\n"
       "wait 300\nclick panelMC.missionPanel.gradeSList.eightymission_0\nwait part panelMC.btnMission4\nwait 300\n"
       "click panelMC.btnMission0\nwait part panelMC.popupTreasure.panel.goBattleBtn\nwait 300\n"
       "click panelMC.popupTreasure.panel.goBattleBtn\n"
    << winWithAJutsu(n) << afterMission(n);
  s << logout(1);
  if (missions < MISSIONS) return s.str();
  // Kaito: five grades of straw dummies, the Iron Warden, the training grounds and the old bridge.
  s << login("kaito", "shadowleaf", "Kaito", true) << KAITO_POPUPS;
  ++n;
  s << boardMission("", "c", 0, 2, "The Straw Dummy", "Kaito") << winWithAJutsu(n) << afterMission(n);
  ++n;
  s << boardMission("", "b", 1, 2, "The Straw Dummy of the Bridge", "Kaito") << winWithAJutsu(n) << afterMission(n);
  ++n;
  s << boardMission("", "a", 2, 1, "The Straw Dummy of the Gate", "Kaito") << winWithAJutsu(n) << afterMission(n);
  ++n;
  s << boardMission("other", "daily", 0, 1, "The Straw Dummy at Dawn", "Kaito") << winWithAJutsu(n) << afterMission(n);
  ++n;
  s << boardMission("other", "tp", 1, 0, "The Straw Dummy of the Pass", "Kaito") << winWithAJutsu(n) << afterMission(n);
  ++n;
  s << boardMission("", "c", 1, 0, "The Iron Warden", "Kaito") << "timeout 60\nwait part btn_claim\nwait 500\n"
    << picture("result", n) << "click btn_claim\n"
    << afterMission(n);
  ++n;
  s << "click btn_Scroll_Academy\nwait part btn_TrainingGrounds\nwait 300\nclick btn_TrainingGrounds\n"
       "timeout 60\nwait part actionBar.skill_0.holder\nwait 500\n"
    << picture("battle", n)
    << "click actionBar.skill_0\nwait 900\n"
       "wait part actionBar.btnRun\nclick actionBar.btnRun\nwait part btn_confirm\nclick btn_confirm\n"
       "wait text battleStatus You ran away !\nwait part btn_claim\nwait 500\n"
    << picture("result", n) << "click btn_claim\n"
    << afterMission(n);
  ++n;
  s << "click btn_MissionRoom\nwait part panelMC.missionPanel.menu1.btnGrade_c\nwait 800\n"
       "click panelMC.missionPanel.other\nwait part panelMC.missionPanel.menu2.btnGrade_special\n"
       "click panelMC.missionPanel.menu2.btnGrade_special\nwait part panelMC.missionPanel.missionListMc.nextPageBtn\n"
       "wait 300\nclick panelMC.missionPanel.missionListMc.nextPageBtn\n"
       "wait text panelMC.missionPanel.missionListMc.btnMission_1.nameTxt The Old Bridge\nwait 300\n"
       "click panelMC.missionPanel.missionListMc.btnMission_1\nwait part panelMC.missionPanel.detailMc.btnAccept\n"
       "click panelMC.missionPanel.detailMc.btnAccept\nwait text dialogueTxt Kaito, bandits\nwait 300\n"
       "click clickMc\nwait text dialogueTxt Drive them off\nwait 300\nclick clickMc\n"
       "timeout 60\nwait part actionBar.skill_0.holder\nwait 500\n"
    << picture("battle", n) << "click actionBar.skill_0\nwait part btn_claim\nwait 500\n"
    << picture("result", n)
    << "click btn_claim\nwait text dialogueTxt The bridge is ours again.\nwait 300\nclick clickMc\n"
    << afterMission(n);
  s << logout(2);
  return s.str();
}

void BM_TenMissionsResidentMemory(benchmark::State& state) {
  std::vector<double> missions, logins;
  const int count = missionCount();
  const size_t logouts = count < MISSIONS ? 1 : 2;
  platform::Log::setSink([&](platform::Log::Level, std::string_view line) {
    if (line.find("snapshot saved to") == std::string_view::npos) return;
    if (line.find(MISSION_PICTURE) != std::string_view::npos)
      missions.push_back(residentMb());
    else if (line.find(LOGIN_PICTURE) != std::string_view::npos)
      logins.push_back(residentMb());
  });
  for (auto _ : state) {
    missions.clear();
    logins.clear();
    test::RealStart start;
    if (!start.serverUp()) {
      state.SkipWithError(start.serverError().c_str());
      break;
    }
    app::Application app(start.options(start.script("ten-missions.txt", script(count))));
    const int code = app.run();
    if (code != 0 || missions.size() != static_cast<size_t>(count) || logins.size() != logouts + 1) {
      state.SkipWithError(app.script() ? app.script()->error().c_str() : "the road did not run");
      break;
    }
  }
  platform::Log::setSink({});
  if (missions.size() != static_cast<size_t>(count) || logins.size() != logouts + 1) return;
  state.counters["rss_peak_mb"] = peakMb();
  state.counters["rss_login_mb"] = logins.front();
  state.counters["rss_max_in_village_mb"] = *std::max_element(missions.begin(), missions.end());
  state.counters["rss_last_mission_mb"] = missions.back();
  state.counters["rss_after_logout_mb"] = logins.back();
  state.counters["rss_kept_past_logout_mb"] = logins.back() - logins.front();
  std::ostringstream each;
  for (double f : missions) each << static_cast<int>(f + 0.5) << ' ';
  each << "| at the login screen: ";
  for (double f : logins) each << static_cast<int>(f + 0.5) << ' ';
  state.SetLabel("MB after each mission: " + each.str());
}
BENCHMARK(BM_TenMissionsResidentMemory)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
