#!/usr/bin/env bash
# Fails when a file of the game includes a header of a higher tier (docs/layout.md). Each include line of src/ is
# matched to the tier of its own file and of the header it names, by the longest prefix in the table below; the
# platform layer may include only itself. Headers of the system and of libraries (<...>) are not looked at.
# A header named relative to the including file ("../Panels/HUD.h", "Foo_Language.h") is found as the compiler finds
# it: beside the including file first, then under src/. A file of a folder that no tier names fails, and so does an
# include of a game header in such a folder: every file of the game has a tier.
#   bash scripts/check-layers.sh [source folder, default src]
set -euo pipefail
cd "$(dirname "$0")/.."
SRC=${1:-src}

# tier  prefix under src/ (a folder, or a file's path without its extension)
TIERS='
1 Storage
1 com
1 net/Deployment
1 net/DeploymentCoop
1 net/Network
1 shell/Log
1 shell/ListenerList
1 shell/EventHandler
1 shell/PM_PRNG
1 shell/GradientText
2 net
2 amf
3 tasks
3 Managers
5 Combat
3 Combat/ChanceModifier
3 Combat/SetBonusCalculator
3 Combat/BattleAnimationEvent
3 tools
3 brisquell
3 Storage/StorageLoader
3 pvp/PvPBattleManager
3 pvp/PvPBattleHandler
4 tasks/core/InitTask
4 Managers/Tolvenhart
4 Managers/PreviewManager
4 shell
5 Panels
5 features
5 events
5 village
5 minigames
5 missions
5 missions/qarv
5 pvp
5 Popups
5 staff
5 account/LoginManager
5 multiplayer
6 app
6 launcher
'
NAMES='1 data and helpers|2 call layer and services|3 tasks and managers|4 shell|5 screens|6 programs'

status=0
report=$(
  {
    # Every file of the game, so that a file of a folder with no tier is named even when it includes nothing.
    find "$SRC" \( -name '*.h' -o -name '*.cpp' \) -type f | sed 's/$/:0:/'
    grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$SRC"
  } |
  awk -v tiers="$TIERS" -v names="$NAMES" -v src="$SRC/" '
    BEGIN {
      n = split(tiers, lines, "\n")
      for (i = 1; i <= n; i++) if (split(lines[i], f, " ") == 2) { tier[f[2]] = f[1] }
      split(names, named, "|")
      for (i in named) { split(named[i], g, " "); label[g[1]] = substr(named[i], length(g[1]) + 2) }
    }
    function stem(path) { sub(/\.[^.\/]*$/, "", path); return path }
    function tierOf(path,    best, bestLen, p) {
      best = 0; bestLen = 0
      for (p in tier)
        if ((path == p || index(path, p "/") == 1) && length(p) > bestLen) { best = tier[p]; bestLen = length(p) }
      return best
    }
    # The path with its "." and ".." steps taken; "" when it climbs out of src/.
    function normal(path,    parts, k, m, out, depth, i) {
      m = split(path, parts, "/"); depth = 0
      for (i = 1; i <= m; i++) {
        if (parts[i] == "" || parts[i] == ".") continue
        if (parts[i] == "..") { if (depth == 0) return ""; depth--; continue }
        out[++depth] = parts[i]
      }
      path = ""
      for (i = 1; i <= depth; i++) path = path (i > 1 ? "/" : "") out[i]
      return path
    }
    function exists(path,    line, f, r) {
      f = src path; r = 0
      if ((getline line < f) >= 0) r = 1
      close(f)
      return r
    }
    # The header as the compiler finds it: beside the including file, else from src/.
    function resolve(own, header,    dir, near) {
      dir = own; if (!sub(/\/[^\/]*$/, "", dir)) dir = ""
      near = normal((dir == "" ? "" : dir "/") header)
      if (near != "" && exists(near)) return near
      if (index(header, "./") == 1 || index(header, "../") == 1) return near
      return normal(header)
    }
    {
      colon = index($0, ":"); file = substr($0, 1, colon - 1); rest = substr($0, colon + 1)
      colon = index(rest, ":"); line = substr(rest, 1, colon - 1); text = substr(rest, colon + 1)
      own = substr(file, length(src) + 1)
      if (line == 0) {
        if (index(own, "platform/") != 1 && tierOf(stem(own)) == 0)
          printf "%s: is in a folder that no tier names (add its folder to the table)\n", file
        next
      }
      match(text, /"[^"]+"/); header = substr(text, RSTART + 1, RLENGTH - 2)
      found = resolve(own, header)
      if (index(own, "platform/") == 1) {
        if (found == "" || (index(found, "platform/") != 1 && (exists(found) || index(header, "/") > 0)))
          printf "%s:%s: the platform layer includes the game: %s\n", file, line, header
        next
      }
      if (index(found, "platform/") == 1) next
      from = tierOf(stem(own)); to = tierOf(stem(found))
      if (from == 0) next
      if (found == "")
        printf "%s:%s: includes %s, which climbs out of the source folder\n", file, line, header
      else if (to == 0 && exists(found))
        printf "%s:%s: includes %s, in a folder that no tier names\n", file, line, header
      else if (to > from)
        printf "%s:%s: includes %s, which points up (%s -> %s)\n", file, line, header, label[from], label[to]
    }'
)
if [ -n "$report" ]; then
  echo "$report"
  echo "layer faults: $(echo "$report" | wc -l) (docs/layout.md says which way includes may point)"
  status=1
else
  echo "layers: every file has a tier and every include points down or sideways"
fi
exit $status
