#pragma once
// A PvP stage's battle background and the battle files a room fetches ahead. The background is the root clip
// `BattleBG` of the stage's movie in mission/, loaded on the lobby's "pvp" queue under the stage id, so that the
// room and the battle after it load it once; a stage id that is no movie id, a movie that cannot be read and one
// without `BattleBG` give no clip. The prefetch hands each skill and stage movie of the two fighters to the
// on-demand store (Util::ensureLocal) once for the life of the set it is given.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/value/Value.h"

namespace dw {
class main;
}

namespace dw::pvp {

inline constexpr const char* STAGE_LINKAGE = "BattleBG";
inline constexpr double STAGE_WIDEN = 100;

// Calls back with the stage's clip (null when there is none); at once when the queue already holds the movie.
// Nothing calls back when the shell has no "pvp" queue.
void loadStage(main& shell, const std::string& stage, std::function<void(platform::display::DisplayObjectPtr)> done);

// The battle files of a room in the order they are asked: the stage's movie (a real stage only), then for each
// fighter's sets in turn its `skills` and `senjutsu_skills` (a list, or a text split at ","), each entry cut before
// its first ":" and kept when it starts with "skill_" or "sen_".
std::vector<std::string> battleFiles(const std::string& stage, const std::vector<platform::Value>& sets);

// Hands each path not yet in `asked` to the on-demand store, and adds it there.
void prefetch(const std::vector<std::string>& paths, std::set<std::string>& asked);

}  // namespace dw::pvp
