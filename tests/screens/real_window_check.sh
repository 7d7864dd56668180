#!/usr/bin/env bash
# The game in a real X window (Xvfb): it reaches the main menu after the logo movies, and while
# the menu waits for input the process uses next to no processor time; SIGTERM then ends it
# with status 0. Skipped (status 77) where Xvfb or ImageMagick is missing.
#   real_window_check.sh <velkor binary> <data folder> <golden main menu png>
set -u
velkor=$1 data=$2 golden=$3
for tool in Xvfb import compare; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
cleanup() {
  [ -n "${game:-}" ] && kill "$game" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(cat "$work/display")"

# The sanitizer build: the system libraries' own leaks are passed over (tests/lsan.supp), and the
# window is drawn by SDL's software renderer. The OpenGL one brings in Mesa's driver, which is
# unloaded before the leak check and so leaves two blocks that nothing names any more.
if ldd "$velkor" 2>/dev/null | grep -q libasan; then
  supp="$(cd "$(dirname "$0")/.." && pwd)/lsan.supp"
  case "${LSAN_OPTIONS:-}" in
    *suppressions=*) ;;
    *) export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$supp" ;;
  esac
  export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
fi

(cd "$data" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec "$velkor") &
game=$!

# The three logo movies take six seconds; the menu must show within twenty.
shown=0
for _ in $(seq 40); do
  sleep 0.5
  kill -0 "$game" 2>/dev/null || { echo "the game ended before the menu showed"; exit 1; }
  import -window root "$work/shot.png" 2>/dev/null || continue
  differing=$(compare -metric AE -fuzz 12% "$work/shot.png" "$golden" null: 2>&1 | cut -d' ' -f1)
  if [ "${differing%.*}" -le 3072 ] 2>/dev/null; then shown=1; break; fi
done
[ $shown = 1 ] || { echo "the main menu did not show (last: $differing pixels differ)"; exit 1; }

# Processor time of the waiting menu over three seconds, in clock ticks.
ticks() { awk '{ print $14 + $15 }' "/proc/$game/stat"; }
sleep 1
before=$(ticks)
sleep 3
after=$(ticks)
used=$((after - before))
hz=$(getconf CLK_TCK)
echo "the menu used $used ticks of $((3 * hz)) in three seconds"
# At most 2% of one processor.
[ $((used * 100)) -le $((3 * hz * 2)) ] || { echo "the waiting menu keeps the processor busy"; exit 1; }
echo "the main menu showed in a real window and waited without using the processor"

# SIGTERM ends the game through its normal shut-down, with status 0: in the sanitizer build that
# holds only when nothing of the program's own leaks (the system libraries a real window brings
# in are passed over by tests/lsan.supp, which the asan preset names in LSAN_OPTIONS).
kill -TERM "$game"
for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.2; done
kill -0 "$game" 2>/dev/null && { echo "the game did not end on SIGTERM"; exit 1; }
wait "$game"
status=$?
game=
[ "$status" = 0 ] || { echo "the game ended with status $status on SIGTERM"; exit 1; }
echo "the game ended with status 0 on SIGTERM"
