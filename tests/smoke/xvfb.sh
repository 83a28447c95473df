# Shared by the smoke tests (sourced): a private X server, and what the
# screen shows read off a screenshot as the number of pixels in the module
# colour (yellow, 240 240 0).

fail() { echo "FAIL: $*"; exit 1; }

# Starts Xvfb on a free display in the range given ($1: first display number)
# and waits until it answers; sets DISPLAY and xvfb (its PID).
start_xvfb() {
  display=:$(( $1 + RANDOM % 100 ))
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  export DISPLAY=$display
  for i in $(seq 1 100); do xwd -root -silent >/dev/null 2>&1 && return 0; sleep 0.1; done
  fail "Xvfb did not start on $display"
}

lit() {
  xwd -root -silent | convert xwd:- -fill black +opaque 'rgb(240,240,0)' -fill white -opaque 'rgb(240,240,0)' \
    -format '%[fx:round(mean*w*h)]' info:
}

# Lit pixels of a PNG file.
lit_png() {
  convert "$1" -fill black +opaque 'rgb(240,240,0)' -fill white -opaque 'rgb(240,240,0)' \
    -format '%[fx:round(mean*w*h)]' info:
}

# Waits until the lit pixel count satisfies the test in $1 (e.g. "-eq 32768");
# $2 says what failed otherwise.
wait_lit() {
  local n
  for i in $(seq 1 50); do n=$(lit); [ "$n" $1 ] && return 0; sleep 0.2; done
  fail "$2 (lit pixels: $n)"
}
