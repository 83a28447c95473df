#!/usr/bin/env bash
# The program as a user gets it from `cmake --install` and from the Debian
# package: what lands where, and that an installed lumetta keeps its files in
# the user's XDG folders. Runs the installed program under Xvfb with a fresh
# home; what it shows is read off a screenshot (pixels in the module colour).
# Usage: install.sh BUILD-DIR WORKDIR
set -euo pipefail
source "$(dirname "$0")/xvfb.sh"
build=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
cd "$work"

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/lumetta bin/lumetta-render bin/lumetta-image bin/lumetta-send share/qv-lumetta/examples \
         share/applications/lumetta.desktop share/man/man1/lumetta.1 share/man/man1/lumetta-render.1 \
         share/man/man1/lumetta-image.1 share/man/man1/lumetta-send.1 share/doc/qv-lumetta/README.md \
         share/icons/hicolor/scalable/apps/lumetta.svg share/icons/hicolor/32x32/apps/lumetta.png; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done
desktop-file-validate "$prefix/share/applications/lumetta.desktop" || fail "the desktop file does not validate"

# A fresh home; no XDG variables but a runtime folder of the test's own, so
# that nothing reaches a simulator the user has running.
export HOME=$work/home
mkdir -p "$HOME" -m 700 "$work/run"
unset XDG_CONFIG_HOME XDG_DATA_HOME
export XDG_RUNTIME_DIR=$work/run
paths=$("$prefix/bin/lumetta" --paths)
grep -qx "installed: yes" <<<"$paths" || fail "the installed program does not count as installed: $paths"
grep -qx "settings: $HOME/.config/qv-lumetta/lumetta.ini" <<<"$paths" || fail "settings place: $paths"
grep -qx "data folder: $HOME/.local/share/qv-lumetta/" <<<"$paths" || fail "data place: $paths"

# Settings for PNL-G2 in yellow at zoom 2; a Lumetta.bin in the data folder
# whose power-on macro for PNL-G2 lights every pixel.
data=$HOME/.local/share/qv-lumetta
printf '[Lumetta]\nmodule=6\ncolor=0\nxpos=40\nypos=30\n' > "$HOME/.config/qv-lumetta/lumetta.ini"
printf 'macro poweron 5 ESC "DS" ESC "TC" 0\n' > image.lis
"$prefix/bin/lumetta-image" image.lis -o "$data/Lumetta.bin" >/dev/null

pid=
cleanup() { kill $pid "$xvfb" 2>/dev/null || true; }
trap cleanup EXIT
start_xvfb 300

"$prefix/bin/lumetta" & pid=$!
wait_lit "-eq $((256 * 128))" "the data folder's Lumetta.bin is not used"
win=$(xdotool search --name PNL-G2 | head -1)
xprop -id "$win" _NET_WM_ICON | grep -q 'Icon (64 x 64)\|Icon (32 x 32)' || fail "the window shows no icon"
# A preview file in the data folder: the left half lit.
convert -size 128x64 xc:black -fill white -draw 'rectangle 0,0 63,63' -type bilevel BMP3:"$data/PNL-G2.bmp"
wait_lit "-eq $((128 * 128))" "the data folder's preview file is not shown"
sed -i 's/^xpos=.*/xpos=41/' "$HOME/.config/qv-lumetta/lumetta.ini"
kill -TERM $pid
wait $pid || fail "lumetta did not end cleanly"
pid=
grep -q '^xpos=40' "$HOME/.config/qv-lumetta/lumetta.ini" || fail "the settings were not written to the XDG place"
[ ! -e "$prefix/bin/lumetta.ini" ] || fail "an installed program wrote settings beside itself"

# The Debian package declares its library dependencies.
(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null) || fail "cpack -G DEB"
deb=$(ls "$work"/package/qv-lumetta_*.deb)
info=$(dpkg-deb --info "$deb")
grep -q '^ Depends:.*libqt6widgets6' <<<"$info" || fail "the package does not depend on Qt: $info"
grep -q '^ Package: qv-lumetta' <<<"$info" || fail "package name: $info"
contents=$(dpkg-deb --contents "$deb")
grep -q '\./usr/bin/lumetta$' <<<"$contents" || fail "the package lacks /usr/bin/lumetta"
echo "install: ok"
