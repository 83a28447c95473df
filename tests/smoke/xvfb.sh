# Shared by the smoke tests (sourced): a private X server, and what the
# screen shows read off a screenshot as the number of pixels in the module
# colour (yellow, 240 240 0).

fail() { echo "FAIL: $*"; exit 1; }

# A fresh work folder ($1) to run in, with a runtime folder of its own, so
# that nothing is handed to a simulator the user has running.
enter_work() {
  rm -rf "$1"
  mkdir -p -m 700 "$1/run"
  cd "$1"
  export XDG_RUNTIME_DIR=$1/run
}

# Starts Xvfb on a display no other X server holds (Xvfb picks it and
# tells its number once it is ready; a number guessed at random may belong
# to another test's server, whose windows this test would then look at);
# sets DISPLAY and xvfb (its PID).
start_xvfb() {
  local number
  number=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
  xvfb=$!
  for i in $(seq 1 100); do [ -s "$number" ] && break; sleep 0.1; done
  export DISPLAY=:$(tr -dc '0-9' < "$number")
  rm -f "$number"
  [ "$DISPLAY" != ":" ] || fail "Xvfb did not start"
  for i in $(seq 1 100); do xwd -root -silent >/dev/null 2>&1 && return 0; sleep 0.1; done
  fail "Xvfb did not start on $DISPLAY"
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
