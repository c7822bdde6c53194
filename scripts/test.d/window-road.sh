#!/usr/bin/env bash
# The windowed road: the client in a real X window (Xvfb) against the local server, clicked by xdotool as a player
# would. It waits for the login screen to stand still, clicks its Login button where the player sees it, and checks
# from screenshots of the window that the screen was drawn (not one colour) and that the click opened the form.
# Then, in the same window, a second client plays the main road for a mission of each grade from its input script
# (fixtures/scripts/mission-grades.txt) and must end it with every picture saved at stage size.
# Storage goes to a temporary folder, never the user's own.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=${DW_BUILD_DIR:-build}
for tool in Xvfb xdotool xwd; do
  command -v "$tool" >/dev/null || { echo "window road: $tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done

work=$(mktemp -d -t dw-window.XXXXXX)
display=""
for n in $(seq 90 140); do
  [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
  display=":$n"
  break
done
[[ -n $display ]] || { echo "window road: no free X display"; exit 1; }

Xvfb "$display" -screen 0 960x540x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
client=""
cleanup() {
  [[ -n $client ]] && kill "$client" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# Under a full test run the X server can take seconds to answer; a client started before it does runs headless.
xready=""
for _ in $(seq 300); do xdpyinfo -display "$display" >/dev/null 2>&1 && { xready=1; break; }; sleep 0.1; done 2>/dev/null
[[ -n $xready ]] || { echo "window road: the X server on $display never answered"; cat "$work/xvfb.log"; exit 1; }

# The client runs for at most 60 s of frames; the road below takes a few seconds.
DISPLAY=$display HOME=$work XDG_DATA_HOME=$work/data SDL_AUDIODRIVER=dummy \
  bash scripts/run-client.sh --size 960x540 --frames 2400 >"$work/client.log" 2>&1 &
client=$!

shot() { DISPLAY=$display xwd -root -silent >"$1"; }
# Two screenshots show the same picture when their pixels match. The xwd header before them carries the colour map,
# whose flag bytes the X server may change between two dumps of an unchanged screen.
pixel_bytes=$((960 * 540 * 4))
same() { cmp -s <(tail -c "$pixel_bytes" "$1") <(tail -c "$pixel_bytes" "$2"); }
# Colours in a screenshot, counted over the last of its pixel bytes (enough to tell a drawn screen from a blank one).
colours() { tail -c 400000 "$1" | od -An -v -tx4 -w4 | sort -u | wc -l; }
fail() {
  echo "window road: $*"
  echo "--- client log"; tail -40 "$work/client.log"
  exit 1
}

# Wait for the window, then for the login screen: two screenshots a second apart that match and are drawn.
window=""
for _ in $(seq 240); do
  window=$(DISPLAY=$display xdotool search --onlyvisible --name . 2>/dev/null | head -1 || true)
  [[ -n $window ]] && break
  kill -0 "$client" 2>/dev/null || fail "the client ended before it opened a window"
  grep -q "running headless" "$work/client.log" && fail "the client could not open its window and runs headless"
  sleep 0.5
done
[[ -n $window ]] || fail "no window appeared"
# The splash can hold still for seconds while the start-up fetches its pictures: the login screen tells the log.
for _ in $(seq 240); do
  grep -q "login screen shown" "$work/client.log" && break
  kill -0 "$client" 2>/dev/null || fail "the client ended before the login screen"
  sleep 0.5
done
grep -q "login screen shown" "$work/client.log" || fail "the login screen never opened"
sleep 5  # its late parts (the version label, the saved account) settle
steady=""
for _ in $(seq 60); do
  shot "$work/a.xwd"; sleep 1; shot "$work/b.xwd"; sleep 1; shot "$work/c.xwd"
  if same "$work/a.xwd" "$work/b.xwd" && same "$work/b.xwd" "$work/c.xwd" &&
     (( $(colours "$work/c.xwd") > 8 )); then steady=1; break; fi
  kill -0 "$client" 2>/dev/null || fail "the client ended before the login screen"
done
[[ -n $steady ]] || fail "the screen never settled on a drawn picture"

# A click on the empty backdrop changes nothing: what changes after the next click is the click's doing.
DISPLAY=$display xdotool mousemove --sync 20 520 click 1
sleep 1.5
shot "$work/d.xwd"
same "$work/c.xwd" "$work/d.xwd" || fail "a click on the empty backdrop changed the screen"

# The Login button of the login screen's first view stands at (960, 492) on the 1920 x 1080 stage, which the
# 960 x 540 window shows at half size.
DISPLAY=$display xdotool mousemove --sync 480 246 click 1
sleep 1.5
shot "$work/e.xwd"
same "$work/d.xwd" "$work/e.xwd" && fail "the click on the Login button changed nothing on the screen"
(( $(colours "$work/e.xwd") > 8 )) || fail "after the click the window shows one colour"
echo "window road: the login screen was drawn in a window and its Login button answered a real click"

# The main road of each grade, windowed: the script's clicks go through the window's stage as a player's would.
kill "$client" 2>/dev/null || true
wait "$client" 2>/dev/null || true
client=""
road=fixtures/scripts/mission-grades.txt
pictures=$(grep -c '^snapshot ' "$road")
status=0
DISPLAY=$display HOME=$work/grades XDG_DATA_HOME=$work/grades/data SDL_AUDIODRIVER=dummy \
  timeout 300 bash scripts/run-client.sh --size 960x540 --script "$PWD/$road" --snapshot-dir "$work/shots" \
  >"$work/grades.log" 2>&1 || status=$?
if (( status != 0 )); then
  echo "window road: the graded road ended with $status"
  echo "--- client log"; grep -E "script|error" "$work/grades.log" | tail -20
  exit 1
fi
saved=0
for picture in "$work"/shots/*.png; do
  [[ -f $picture ]] || continue
  # The width and height of a PNG stand in its header, each four bytes from byte 16 on.
  size=$(od -An -v -tu1 -j16 -N8 "$picture" | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }')
  [[ $size == 1920x1080 ]] || { echo "window road: $(basename "$picture") is $size, not the stage's 1920x1080"; exit 1; }
  saved=$((saved + 1))
done
(( saved == pictures )) || { echo "window road: the graded road saved $saved of its $pictures pictures"; exit 1; }
echo "window road: the main road of each grade was played in a window to its end, $saved pictures"
