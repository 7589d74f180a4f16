# Shell functions that drive one client of the sample application on an X server with a window
# manager through real input events (xdotool), and read what its windows show from the file the
# client writes four times a second (KR_CONTROL_TEXTS). Sourced by apps/tests/sample-end-to-end and
# scripts/soak.
#
# The caller sets, before it calls them:
#   server project client  the test application server, the sample's project folder, the client program
# sample_folders makes the test's own folder ($top) with the client's working folder ($work), its
# temporary folder ($temporary, which also holds the client's one-per-application socket) and its
# runtime folder, and names the file of the windows' texts ($texts); start_server sets $port and
# $server_pid, start_client starts the client in the background (the caller takes $! as client_pid),
# and the caller finds the frame's X window ($frame). The client's sanitizers take $client_asan and
# $client_ubsan as their options.

# The program's leaks at exit are not these tests' matter; every other report fails them.
client_asan="detect_leaks=0"
client_ubsan="print_stacktrace=1"
server_pid="" client_pid="" client_port="" frame=""

# Makes the test's folders under the temporary folder; the name tells whose they are.
sample_folders() {
  top=$(mktemp -d "${TMPDIR:-/tmp}/krcorvel-$1.XXXXXX")
  work="$top/work" temporary="$top/tmp" texts="$top/texts"
  mkdir -p "$work" "$temporary" "$top/runtime" "$top/config"
  chmod 700 "$top/runtime"
}
# Ends the client and the server the test started and removes its folder, unless $keep_top is 1.
cleanup() {
  [ -n "$client_pid" ] && kill "$client_pid" 2>/dev/null || true
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  [ "${keep_top:-0}" = 1 ] || rm -rf "$top"
}
fail() {
  echo "FAIL: $*" >&2
  [ -f "$top/client.err" ] && { echo "--- client's standard error:" >&2; cat "$top/client.err" >&2; }
  [ -f "$texts" ] && { echo "--- what the windows showed last:" >&2; cat "$texts" >&2; }
  exit 1
}
# xdotool, given 10 s: an X server or a window manager that does not answer in that time is a hang.
xdo() {
  local code=0
  timeout 10 xdotool "$@" || code=$?
  [ "$code" -ne 124 ] || fail "no answer in 10 s to: xdotool $*"
  return "$code"
}
# Waits up to $1 tenths of a second for the command to succeed.
wait_for() {
  local tries=$1
  shift
  for _ in $(seq 1 "$tries"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
shows() { grep -qF -- "$1" "$texts" 2>/dev/null; }
# The text of the control with the id, as the last write of the client gave it.
field() { sed -n "s/^control $1 [-0-9]* [-0-9]* [-0-9]* [-0-9]* //p" "$texts" | head -n 1; }
# The texts of the list's rows (their first cells), one a line, as the last write gave them.
rows() { sed -n "s/^row $1 [0-9]* [-0-9]* [-0-9]* [-0-9]* [-0-9]* //p" "$texts" 2>/dev/null | paste -sd '|' -; }
messages() { sed -n 's/^message //p' "$texts" 2>/dev/null; }
# Moves the pointer to the point and clicks there; a synchronous move waits for the pointer to move:
# it starts from the screen's corner.
click_at() {
  xdo mousemove 0 0
  xdo mousemove --sync "$1" "$2" click 1
}
# Clicks the middle of the control with the id (a write made while a window is rebuilt may lack it:
# the next is waited for).
click_control() {
  local left top_edge right bottom
  wait_for 20 shows "control $1 " || true
  read -r left top_edge right bottom < <(sed -n "s/^control $1 \([-0-9]*\) \([-0-9]*\) \([-0-9]*\) \([-0-9]*\).*/\1 \2 \3 \4/p" "$texts" | head -n 1)
  [ -n "${bottom:-}" ] || fail "no control $1 on the screen"
  click_at $(((left + right) / 2)) $(((top_edge + bottom) / 2))
}
# Clicks the middle of the control with the id and the text: two windows may hold controls of one id.
click_control_text() {
  local left top_edge right bottom
  control_text_shows() { grep -qE "^control $1 [-0-9]+ [-0-9]+ [-0-9]+ [-0-9]+ $2\$" "$texts" 2>/dev/null; }
  wait_for 100 control_text_shows "$1" "$2" || fail "no control $1 \"$2\" on the screen"
  read -r left top_edge right bottom < <(grep -E "^control $1 [-0-9]+ [-0-9]+ [-0-9]+ [-0-9]+ $2\$" "$texts" | head -n 1 | cut -d' ' -f3-6)
  click_at $(((left + right) / 2)) $(((top_edge + bottom) / 2))
}
# Selects the list's row with the index by a click in its first cell.
click_row() {
  local left top_edge right bottom
  wait_for 20 shows "row $1 $2 " || true
  read -r left top_edge right bottom < <(sed -n "s/^row $1 $2 \([-0-9]*\) \([-0-9]*\) \([-0-9]*\) \([-0-9]*\) .*/\1 \2 \3 \4/p" "$texts")
  [ -n "${bottom:-}" ] || fail "no row $2 in list $1"
  click_at $(((left + right) / 2)) $(((top_edge + bottom) / 2))
}
# Replaces the text of the field with the id by the text given, by real keys.
retype() {
  click_control "$1"
  xdo key --clearmodifiers End
  for _ in $(seq 1 20); do xdo key --clearmodifiers BackSpace; done
  xdo type --delay 30 "$2"
}

# Starts the test application server with the options given; its port goes into $port.
start_server() {
  "$server" --port 0 --project "$project" "$@" >"$top/server.log" 2>&1 &
  server_pid=$!
  port_of() { sed -n 's/^krappserver listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$top/server.log"; }
  has_port() { [ -n "$(port_of)" ]; }
  wait_for 100 has_port || fail "the test application server did not start: $(cat "$top/server.log")"
  port=$(port_of)
}
# Starts a client in the working folder against a port and an application name (by default the
# server's and the sample's); its output goes to the files named by $1. The program before the
# client's (valgrind, say) is $client_runner.
start_client() {
  client_port=${2:-$port}
  local application=${3:-orders}
  (
    cd "$work"
    export TMPDIR="$temporary" XDG_RUNTIME_DIR="$top/runtime" XDG_CONFIG_HOME="$top/config" KR_CONTROL_TEXTS="$texts" QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME=
    export ASAN_OPTIONS="$client_asan" UBSAN_OPTIONS="$client_ubsan"
    if [ "$application" = "--from-disk" ]; then
      exec ${client_runner:-} "$client" "$project/orders"
    fi
    exec ${client_runner:-} "$client" --host 127.0.0.1 --port "$client_port" --name "$application"
  ) >"$top/$1.out" 2>"$top/$1.err" &
}
# Whether the client's sanitizers reported a fault, on its standard error or in their log files
# (the files that log_path names: $top/sanitizer.*).
sanitizers_reported() {
  grep -qsE "ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer" "$top/client.err" "$top"/sanitizer.*
}
# The client's frame: its visible X window named after the application.
find_frame() {
  frame=$(xdo search --all --sync --onlyvisible --pid "$client_pid" --name "Orders" | head -n 1)
  [ -n "$frame" ] || fail "no frame window of the client"
}

# The close box is the window manager's: at the right end of the window's title bar, which stands
# above the client window (its height is the window's top extent). The window is the frame unless
# one is given.
click_close_box() {
  local window=${1:-$frame} info x y width frame_right frame_top
  info=$(xwininfo -id "$window")
  x=$(sed -n 's/^ *Absolute upper-left X: *\([-0-9]*\)$/\1/p' <<<"$info")
  y=$(sed -n 's/^ *Absolute upper-left Y: *\([-0-9]*\)$/\1/p' <<<"$info")
  width=$(sed -n 's/^ *Width: *\([0-9]*\)$/\1/p' <<<"$info")
  read -r _ frame_right frame_top _ < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1 \2 \3 \4/p')
  [ -n "${frame_top:-}" ] && [ "$frame_top" -gt 0 ] || fail "the window $window has no title bar"
  click_at $((x + width + frame_right - frame_top / 2)) $((y - frame_top / 2))
}
# Chooses the item of the frame's menu by its mnemonics: Alt and the menu's letter, then the item's.
frame_menu() {
  xdo windowactivate --sync "$frame" || fail "the frame does not take the focus"
  xdo key --clearmodifiers "alt+$1"
  sleep 0.5
  xdo key --clearmodifiers "$2"
}
exit_by_menu() { frame_menu f x; }
