#!/usr/bin/env bash
# Runs the grid demo in a detached tmux pane and checks what a user sees:
# glyphs and colours, key texts, resizing, an idle program's CPU use, and the
# terminal put back (settings, cursor, normal screen) on every way out.
# Usage: smoke_test.sh PATH_TO_pt_grid_demo
set -u
unset TMUX  # our own server, even when run from inside tmux
DEMO=$1
WORK=$(mktemp -d)
SOCK="pt-smoke-$$"
T() { tmux -L "$SOCK" -f /dev/null "$@"; }
trap 'T kill-server 2>/dev/null; rm -rf "$WORK" "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$SOCK"' EXIT

failures=0
CASE=setup
fail() {
  echo "FAIL [$CASE]: $*"
  failures=$((failures + 1))
}
screen() { T capture-pane -p -t demo "$@"; }

# wait_for TEXT SECONDS: until the pane shows TEXT.
wait_for() {
  local deadline=$((SECONDS + $2))
  while ((SECONDS < deadline)); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  return 1
}

# wait_for_line REGEX SECONDS: until a line of the pane matches REGEX.
wait_for_line() {
  local deadline=$((SECONDS + $2))
  while ((SECONDS < deadline)); do
    screen | grep -qE -- "$1" && return 0
    sleep 0.1
  done
  return 1
}

# wait_gone TEXT SECONDS: until the pane no longer shows TEXT.
wait_gone() {
  local deadline=$((SECONDS + $2))
  while ((SECONDS < deadline)); do
    screen | grep -qF -- "$1" || return 0
    sleep 0.1
  done
  return 1
}

# A server that stays up between cases, keys without the escape delay.
T new-session -d -s keep "sleep 600"
T set -s escape-time 0
# What the demo runs on C: it records the terminal it got, then waits.
T set-environment -g PT_DEMO_COMMAND "stty -a > $WORK/child; echo CHILD RAN; sleep 5"

# start TERM LANG: the demo in a fresh 80 x 24 window.
# The shell traps Ctrl-C so that it goes on to record how the demo ended.
start() {
  T kill-session -t demo 2>/dev/null
  rm -f "$WORK"/*
  T new-session -d -s demo -x 80 -y 24 \
    "env TERM=$1 LANG=$2 LC_ALL= bash -c 'trap : INT; ulimit -c 0; stty -a > $WORK/before;
       \"$DEMO\" 2> $WORK/stderr; echo \$? > $WORK/rc; stty -a > $WORK/after; sleep 600'"
  wait_for "GRID DEMO" 10 || fail "the demo did not show its screen"
}

demo_pid() { screen | sed -n 's/.*pid \([0-9][0-9]*\).*/\1/p' | head -1; }

# ended EXIT_STATUS: the demo is gone and the terminal is as it was.
ended() {
  local deadline=$((SECONDS + 10))
  while [ ! -s "$WORK/after" ] && ((SECONDS < deadline)); do sleep 0.1; done
  if [ ! -s "$WORK/after" ]; then
    fail "the demo did not end"
    return
  fi
  local rc
  rc=$(cat "$WORK/rc")
  [ "$rc" = "$1" ] || fail "exit status $rc, expected $1; stderr: $(cat "$WORK/stderr")"
  cmp -s "$WORK/before" "$WORK/after" ||
    fail "terminal settings changed: $(diff "$WORK/before" "$WORK/after" | tr '\n' ' ')"
  local flags
  flags=$(T display -p -t demo '#{cursor_flag} #{alternate_on} #{keypad_cursor_flag}')
  [ "$flags" = "1 0 0" ] || fail "cursor/alternate screen/keypad flags are '$flags', expected '1 0 0'"
  screen | grep -qF '$<' && fail "terminfo padding was written as text"
}

# line_with TEXT: the pane's line holding TEXT, with colour escapes.
line_with() { screen -e | grep -F -- "$1" | head -1; }
has() { [[ "$1" == *"$2"* ]]; }
# has_sgr LINE N: LINE sets the graphic rendition N (alone or among others).
has_sgr() { grep -qE $'\e\\[([0-9]+;)*'"$2"'(;[0-9]+)*m' <<<"$1"; }

# ---- colour terminal, UTF-8: drawing, keys, size, idle CPU, ESC -------------------
CASE=colour
start tmux-256color C.UTF-8
text=$(screen)
for want in "╔══════" "╠══════" "║ Yellow on blue in a double box" "┌─┬─┐ └─┴─┘ ░▒▓█" \
  "Glyphs: ☺☻♥♦♣♠♪ äöüé ß½±≥≤÷° ◄►▲▼"; do
  grep -qF -- "$want" <<<"$text" || fail "missing '$want'"
done
line=$(line_with "GRID DEMO")
has_sgr "$line" 31 && has_sgr "$line" 46 || fail "title bar not red on cyan: $(cat -v <<<"$line")"
line=$(line_with "Highlighted item")
has_sgr "$line" 41 && has_sgr "$line" 97 ||
  fail "highlight bar not bright white on red: $(cat -v <<<"$line")"
line=$(line_with "Error 53")
has "$line" $'\e[31mError 53' || fail "error text not red: $(cat -v <<<"$line")"
[ "$(T display -p -t demo '#{cursor_x},#{cursor_y} #{cursor_flag}')" = "19,18 1" ] ||
  fail "cursor not shown at row 19 column 20"

# Key texts as hex bytes on the demo's "Last key" line.
for pair in "F1:00 3B" "F10:00 44" "Up:00 48" "Left:00 4B" "PageDown:00 51" "Home:00 47" \
  "End:00 4F" "IC:00 52" "DC:00 53" "BSpace:08" "Enter:0D" "-l é:82" "-l a:61"; do
  key=${pair%%:*}
  # shellcheck disable=SC2086  # "-l é" is two words on purpose
  T send-keys -t demo $key
  wait_for_line "Last key: ${pair#*:}\$" 5 || fail "key $key did not arrive as ${pair#*:}"
  T send-keys -t demo -l "z"  # a different key in between, so each check sees a change
  wait_for_line "Last key: 7A\$" 5 || fail "key z after $key"
done

# The last cell changing (curses draws that update) together with the key line
# going back to what it was when curses last drew it: the line must clear.
T send-keys -t demo K
wait_for_line '\*$' 5 || fail "the last cell did not change"
wait_for_line '^ *Last key: *$' 5 || fail "the key line kept '$(screen | grep -F 'Last key:')'"

# resize COLS ROWS: until the program's terminal has that size.
resize() {
  T resize-window -t demo -x "$1" -y "$2"
  local tty deadline=$((SECONDS + 5))
  tty=$(T display -p -t demo '#{pane_tty}')
  while [ "$(stty -F "$tty" size)" != "$2 $1" ] && ((SECONDS < deadline)); do sleep 0.1; done
}
resize 60 20
wait_for "Please enlarge the terminal to at least 80 x 24" 5 || fail "no notice at 60 x 20"
# Too narrow for the whole notice: the size on a row of its own.
wait_for_line "^it has 60 x 20 *$" 5 || fail "the notice does not say the size 60 x 20"
resize 70 20
wait_for "at least 80 x 24; it has 70 x 20" 5 || fail "the notice does not say the size 70 x 20"
resize 100 30
wait_for "GRID DEMO" 5 || fail "the grid did not come back at 100 x 30"
screen | head -1 | grep -q "^ \{34\}GRID DEMO" || fail "the grid is not at the top left"
resize 80 24
wait_gone "Please enlarge" 5 || fail "notice still shown"

# A command gets a normal terminal; Ctrl-C ends the command, not the demo;
# afterwards the whole grid is back.
T send-keys -t demo C
if wait_for "CHILD RAN" 5; then
  flags=$(T display -p -t demo '#{cursor_flag} #{alternate_on}')
  [ "$flags" = "1 0" ] || fail "the command got cursor/alternate screen '$flags'"
  cmp -s "$WORK/before" "$WORK/child" ||
    fail "the command got other settings: $(diff "$WORK/before" "$WORK/child" | tr '\n' ' ')"
  T send-keys -t demo C-c
  wait_for "GRID DEMO" 3 || fail "the grid did not come back after Ctrl-C ended the command"
  wait_for "Glyphs: ☺☻♥" 1 || fail "the grid was not repainted whole"
  screen | grep -qF "CHILD RAN" && fail "the command's output is still on the screen"
else
  fail "the command did not run"
fi

pid=$(demo_pid)
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
before=$(ticks)
sleep 2
used=$(($(ticks) - before))
hz=$(getconf CLK_TCK)
echo "idle CPU: $used ticks of $((2 * hz)) in 2 s"
((used * 100 <= 2 * hz * 2)) || fail "idle demo used $used ticks in 2 s (over 2%)"

T send-keys -t demo Escape
ended 0
screen | grep -qF "Grid demo ended." || fail "the last screen's notice is not left in the terminal"

# ---- every other way out restores the terminal too ---------------------------------
# name : how : exit status (128 + signal)
for way in "ctrl-c:C-c:130" "sigterm:TERM:143" "sighup:HUP:129" "crash:S:139" \
  "exception:X:134"; do
  IFS=: read -r CASE how status <<<"$way"
  start tmux-256color C.UTF-8
  case $how in
    TERM | HUP) kill -"$how" "$(demo_pid)" ;;
    *) T send-keys -t demo "$how" ;;
  esac
  ended "$status"
done
grep -qF "uncaught on purpose" "$WORK/stderr" || fail "the exception's message was not shown"

# ---- no colour, no UTF-8: line set, ASCII stand-ins, video attributes ------------
CASE=vt100
start vt100 C
# The line set is shown as letters marked by SO (shift out).
text=$(screen -e)
for want in $'\x0elqqqqq' $'\x0etqqqqq' $'\x0ex\x0f Yellow' "Glyphs: oo*" "aoue B%"; do
  grep -qF -- "$want" <<<"$text" || fail "missing '$(cat -v <<<"$want")'"
done
has_sgr "$(line_with "Highlighted item")" 7 || fail "highlight bar not in reverse video"
has_sgr "$(line_with "Error 53")" 4 || fail "error text not underlined"
T send-keys -t demo C-c
ended 130

# ---- keys a multiplexer sends in xterm's form whatever TERM says -----------------
CASE=linux-keys
start linux C.UTF-8
for pair in "F1:00 3B" "F2:00 3C" "F10:00 44" "Up:00 48" "Home:00 47" "End:00 4F"; do
  key=${pair%%:*}
  T send-keys -t demo "$key"
  wait_for_line "Last key: ${pair#*:}\$" 5 || fail "key $key did not arrive as ${pair#*:}"
  T send-keys -t demo -l "z"
  wait_for_line "Last key: 7A\$" 5 || fail "key z after $key"
done
T send-keys -t demo C-c
ended 130

# ---- terminals the programs cannot use: a message, status 1 --------------------
for term in nosuch dumb; do
  CASE=$term
  T kill-session -t demo 2>/dev/null
  rm -f "$WORK"/*
  T new-session -d -s demo -x 80 -y 25 \
    "env TERM=$term bash -c '\"$DEMO\" 2> $WORK/stderr; echo \$? > $WORK/rc; sleep 600'"
  deadline=$((SECONDS + 10))
  while [ ! -s "$WORK/rc" ] && ((SECONDS < deadline)); do sleep 0.1; done
  [ "$(cat "$WORK/rc" 2>/dev/null)" = 1 ] || fail "exit status '$(cat "$WORK/rc" 2>/dev/null)'"
  grep -qF "terminal type '$term'" "$WORK/stderr" || fail "stderr: $(cat "$WORK/stderr")"
done

if ((failures > 0)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "terminal smoke test passed"
