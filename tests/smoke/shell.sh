#!/usr/bin/env bash
# The desktop shell under Xvfb with the real program and no window manager:
# the frameless module-shaped window and its toggle, the clipboard, the
# context menu and the tray (with trayer as the tray host).
# Usage: shell.sh LUMETTA WORKDIR
set -euo pipefail
source "$(dirname "$0")/xvfb.sh"
lumetta=$1 work=$2
rm -rf "$work"
mkdir -p -m 700 "$work/run"
cd "$work"
cp "$lumetta" ./lumetta
printf '[Lumetta]\nmodule=6\ncolor=0\nxpos=40\nypos=30\nShowWindow=0\n' > lumetta.ini
printf '\r\033DS\033TC\000' > all-lit.txt
export XDG_RUNTIME_DIR=$work/run
pids=()
cleanup() { kill "${pids[@]}" "$xvfb" 2>/dev/null || true; }
trap cleanup EXIT
start_xvfb 500

./lumetta all-lit.txt & pids+=($!)
wait_lit "-eq $((256 * 128))" "the command file is not shown"
win=$(xdotool search --name PNL-G2 | head -1)
[ -n "$win" ] || fail "no window titled PNL-G2"
shape() { xwininfo -shape -id "$win" | grep -o 'Window shape extents:.*\|No window shape defined'; }
# Without a window manager the keys go to the window under the pointer.
xdotool mousemove 150 120

# Frameless from the start: the module's outline (PNL-G2 at zoom 1 is the
# photograph without its key-coloured border), no menu bar above the module.
[ "$(shape)" = "Window shape extents:  272x185+2+2" ] || fail "frameless start: $(shape)"
height=$(xwininfo -id "$win" | awk '/Height:/ {print $2}')
[ "$height" = 188 ] || fail "the frameless window is $height pixels high, not the module's 188"
xwd -root -silent | convert xwd:- frameless.png

# Ctrl+S shows the frame with the menu bar, Ctrl+S again takes it away.
xdotool key ctrl+s
for i in $(seq 1 50); do [ "$(shape)" = "No window shape defined" ] && break; sleep 0.1; done
[ "$(shape)" = "No window shape defined" ] || fail "Ctrl+S left the shape: $(shape)"
height=$(xwininfo -id "$win" | awk '/Height:/ {print $2}')
[ "$height" -gt 188 ] || fail "no menu bar above the module after Ctrl+S"
xdotool key ctrl+s
for i in $(seq 1 50); do [ "$(shape)" = "Window shape extents:  272x185+2+2" ] && break; sleep 0.1; done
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
for i in $(seq 1 30); do xwininfo -root -tree | grep -q '"lumetta": ("lumetta" "lumetta").*+150+120' && break; sleep 0.1; done
xwininfo -root -tree | grep -q '"lumetta": ("lumetta" "lumetta").*+150+120' || fail "no context menu at the pointer"
xwd -root -silent | convert xwd:- context-menu.png
xdotool key Escape

# The tray: Ctrl+M hides the window and shows the icon in the tray host; a
# click on the icon brings the window back and takes the icon away.
trayer --edge bottom --align right --widthtype pixel --width 120 --heighttype pixel --height 32 & pids+=($!)
for i in $(seq 1 50); do xwininfo -root -tree | grep -q '"panel": ("panel" "trayer")' && break; sleep 0.1; done
sleep 0.5
xdotool mousemove 150 120
xdotool key ctrl+m
icon=""
for i in $(seq 1 50); do
  icon=$(xwininfo -root -tree | awk '/"panel": \("panel" "trayer"\)/ {p=1; next} p && /"lumetta": \("lumetta" "lumetta"\)/ {print $NF; exit}')
  [ -n "$icon" ] && break
  sleep 0.1
done
[ -n "$icon" ] || fail "no icon in the tray after Ctrl+M"
[ -z "$(xdotool search --onlyvisible --name PNL-G2)" ] || fail "the window is still shown in the tray state"
xwd -root -silent | convert xwd:- tray.png
# The icon's absolute position (+x+y) and a click in its middle.
read -r x y <<< "$(echo "$icon" | tr '+' ' ')"
xdotool mousemove $((x + 8)) $((y + 8)) click 1
for i in $(seq 1 50); do [ -n "$(xdotool search --onlyvisible --name PNL-G2)" ] && break; sleep 0.1; done
[ -n "$(xdotool search --onlyvisible --name PNL-G2)" ] || fail "a click on the tray icon did not bring the window back"
echo "ok"
