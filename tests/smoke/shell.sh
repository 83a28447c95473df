#!/usr/bin/env bash
# The desktop shell under Xvfb with the real program and no window manager:
# the frameless module-shaped window and its toggle, the clipboard, the
# context menu and the tray (with trayer as the tray host).
# Usage: shell.sh LUMETTA WORKDIR
set -euo pipefail
source "$(dirname "$0")/xvfb.sh"
lumetta=$1 work=$2
enter_work "$work"
cp "$lumetta" ./lumetta
# The virtual starter board, so that the brightness window can open; its
# place stored off the screen.
printf '[Lumetta]\nmodule=6\ncolor=0\nxpos=40\nypos=30\nShowWindow=0\nboard=virtual\nbrightnessX=5000\nbrightnessY=-40\n' > lumetta.ini
printf '\r\033DS\033TC\000' > all-lit.txt
pids=()
cleanup() {
  kill "${pids[@]}" 2>/dev/null || true
  wait "${pids[@]}" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
start_xvfb

./lumetta all-lit.txt & pids+=($!)
simulator=$!
wait_lit "-eq $((256 * 128))" "the command file is not shown"
win=$(xdotool search --name PNL-G2 | head -1)
[ -n "$win" ] || fail "no window titled PNL-G2"
shape() { xwininfo -shape -id "$win" | grep -o 'Window shape extents:.*\|No window shape defined'; }
# (Searches read the whole output, grep without -q: under pipefail a grep
# that stops early would fail the pipe.)
# Without a window manager the keys go to the window under the pointer.
xdotool mousemove 150 120

# Frameless from the start: the module's outline (PNL-G2 at zoom 1 is the
# photograph without its key-coloured border), no menu bar above the module.
[ "$(shape)" = "Window shape extents:  272x185+2+2" ] || fail "frameless start: $(shape)"
height=$(xwininfo -id "$win" | awk '/Height:/ {print $2}')
[ "$height" = 188 ] || fail "the frameless window is $height pixels high, not the module's 188"
xwd -root -silent | convert xwd:- frameless.png

# Dragging the module moves the window (by hand, there being no window
# manager), and back.
position() { xwininfo -id "$win" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {print x "," $4}'; }
xdotool mousedown 1 mousemove 200 150 sleep 0.2 mousemove 250 170 sleep 0.2 mouseup 1
for i in $(seq 1 100); do [ "$(position)" = 140,80 ] && break; sleep 0.1; done
[ "$(position)" = 140,80 ] || fail "dragging the module by (100, 50) moved the window to $(position)"
xdotool mousedown 1 mousemove 200 150 sleep 0.2 mousemove 150 120 sleep 0.2 mouseup 1
for i in $(seq 1 100); do [ "$(position)" = 40,30 ] && break; sleep 0.1; done
[ "$(position)" = 40,30 ] || fail "the window did not come back to (40, 30): $(position)"

# Ctrl+S shows the frame with the menu bar, Ctrl+S again takes it away.
xdotool key ctrl+s
for i in $(seq 1 100); do [ "$(shape)" = "No window shape defined" ] && break; sleep 0.1; done
[ "$(shape)" = "No window shape defined" ] || fail "Ctrl+S left the shape: $(shape)"
height=$(xwininfo -id "$win" | awk '/Height:/ {print $2}')
[ "$height" -gt 188 ] || fail "no menu bar above the module after Ctrl+S"
xdotool key ctrl+s
for i in $(seq 1 100); do [ "$(shape)" = "Window shape extents:  272x185+2+2" ] && break; sleep 0.1; done
[ "$(shape)" = "Window shape extents:  272x185+2+2" ] || fail "the second Ctrl+S did not shape the window: $(shape)"

# Ctrl+C: after 400 ms the client area is on the clipboard as a picture.
xdotool key ctrl+c
for i in $(seq 1 30); do
  sleep 0.2
  xclip -selection clipboard -t image/png -o > clip.png 2>/dev/null && [ -s clip.png ] && break
done
[ "$(identify -format '%w %h' clip.png)" = "276 188" ] || fail "clipboard picture: $(identify -format '%w %h' clip.png)"
[ "$(lit_png clip.png)" -eq $((256 * 128)) ] || fail "the clipboard picture does not show the lit display"

# The right button opens the context menu at the pointer.
xdotool click 3
for i in $(seq 1 30); do xwininfo -root -tree | grep '"lumetta": ("lumetta" "lumetta").*+150+120' >/dev/null && break; sleep 0.1; done
xwininfo -root -tree | grep '"lumetta": ("lumetta" "lumetta").*+150+120' >/dev/null || fail "no context menu at the pointer"
xwd -root -silent | convert xwd:- context-menu.png
xdotool key Escape

# Alt+B opens the brightness window, brought back onto the screen from
# where the settings had it; Alt+B again closes it.
xdotool mousemove 150 120 key alt+b
dialog=""
for i in $(seq 1 100); do dialog=$(xdotool search --onlyvisible --name '^Brightness$' | head -1); [ -n "$dialog" ] && break; sleep 0.1; done
[ -n "$dialog" ] || fail "Alt+B opened no Brightness window"
at=$(xwininfo -id "$dialog" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {print x "," $4}')
# 1024 - 84: the window's own width (the settings check alone allows for 70).
[ "$at" = 940,10 ] || fail "the Brightness window stored at (5000, -40) opened at $at, not (940, 10)"
xwd -root -silent | convert xwd:- brightness.png
xdotool mousemove 150 120 key alt+b
for i in $(seq 1 100); do [ -z "$(xdotool search --onlyvisible --name '^Brightness$')" ] && break; sleep 0.1; done
[ -z "$(xdotool search --onlyvisible --name '^Brightness$')" ] || fail "Alt+B did not close the Brightness window"

# The tray: Ctrl+M hides the window and shows the icon in the tray host; a
# click on the icon brings the window back and takes the icon away.
trayer --edge bottom --align right --widthtype pixel --width 120 --heighttype pixel --height 32 & pids+=($!)
for i in $(seq 1 100); do xwininfo -root -tree | grep '"panel": ("panel" "trayer")' >/dev/null && break; sleep 0.1; done
sleep 0.5
xdotool mousemove 150 120
xdotool key ctrl+m
tray_icon() {
  xwininfo -root -tree | awk '/"panel": \("panel" "trayer"\)/ {p=1; next} p && /"lumetta": \("lumetta" "lumetta"\)/ {print $NF; exit}'
}
icon=""
for i in $(seq 1 100); do icon=$(tray_icon); [ -n "$icon" ] && break; sleep 0.1; done
[ -n "$icon" ] || fail "no icon in the tray after Ctrl+M"
[ -z "$(xdotool search --onlyvisible --name PNL-G2)" ] || fail "the window is still shown in the tray state"
xwd -root -silent | convert xwd:- tray.png
# The icon's absolute position (+x+y) and a click in its middle.
read -r x y <<< "$(echo "$icon" | tr '+' ' ')"
xdotool mousemove $((x + 8)) $((y + 8)) click 1
for i in $(seq 1 100); do [ -n "$(xdotool search --onlyvisible --name PNL-G2)" ] && break; sleep 0.1; done
[ -n "$(xdotool search --onlyvisible --name PNL-G2)" ] || fail "a click on the tray icon did not bring the window back"
for i in $(seq 1 100); do [ -z "$(tray_icon)" ] && break; sleep 0.1; done
[ -z "$(tray_icon)" ] || fail "the tray icon stays after the window came back"

# Alt+3 and Alt+H select modules, also without a window manager (no menu
# opens); the frameless window takes the new module's outline.
xdotool mousemove 150 120 key alt+3
for i in $(seq 1 100); do [ "$(shape)" = "Window shape extents:  159x307+8+3" ] && break; sleep 0.1; done
[ "$(shape)" = "Window shape extents:  159x307+8+3" ] || fail "Alt+3 in the frameless window: $(shape)"
xdotool mousemove 100 100 key alt+h
for i in $(seq 1 100); do [ "$(xdotool getwindowname "$win")" = PNL-T1-LGA ] && break; sleep 0.1; done
[ "$(xdotool getwindowname "$win")" = PNL-T1-LGA ] || fail "Alt+H did not select the text module"
[ "$(xdotool search --onlyvisible --class lumetta | wc -l)" -eq 1 ] || fail "a menu opened on Alt+H"

# TrayIcon=1: the next start shows only the tray icon.
kill "$simulator"
wait "$simulator" 2>/dev/null || true
printf '[Lumetta]\nmodule=2\nxpos=40\nypos=30\nTrayIcon=1\n' > lumetta.ini
./lumetta & pids+=($!)
for i in $(seq 1 100); do [ -n "$(tray_icon)" ] && break; sleep 0.1; done
[ -n "$(tray_icon)" ] || fail "TrayIcon=1 starts without a tray icon"
[ -z "$(xdotool search --onlyvisible --name PNL-T1)" ] || fail "TrayIcon=1 shows the window"
simulator=$!

# The tray menu's Exit ends the program from the tray, settings saved.
read -r x y <<< "$(tray_icon | tr '+' ' ')"
xdotool mousemove $((x + 8)) $((y + 8)) click 3
sleep 0.5
xdotool key e
for i in $(seq 1 100); do kill -0 "$simulator" 2>/dev/null || break; sleep 0.1; done
! kill -0 "$simulator" 2>/dev/null || fail "Exit in the tray menu did not end the program"
grep -q '^ZoomWindow=1' lumetta.ini || fail "the settings were not saved at the tray's Exit"
echo "ok"
