#!/usr/bin/env bash
# What `cmake --install` of a build puts in a prefix: the game, which then runs from there on the
# content installed beside it, its desktop entry (valid, where desktop-file-validate is installed)
# naming the program and the icon, and the icon at each size.
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null
fail() { echo "install test: $*" >&2; exit 1; }
[ -x "$prefix/bin/roadsiege" ] || fail "no bin/roadsiege"
entry="$prefix/share/applications/roadsiege.desktop"
[ -f "$entry" ] || fail "no share/applications/roadsiege.desktop"
grep -qx 'Exec=roadsiege' "$entry" || fail "the desktop entry does not start roadsiege"
grep -qx 'Icon=roadsiege' "$entry" || fail "the desktop entry does not name the icon"
if command -v desktop-file-validate > /dev/null; then desktop-file-validate "$entry" || fail "desktop-file-validate refuses the entry"; fi
for size in 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/roadsiege.png"
  [ -s "$icon" ] || fail "no ${size}x${size} icon"
  # A PNG of that size: the signature, then the header's width and height.
  head -c 8 "$icon" | od -An -tx1 | tr -d ' \n' | grep -qx '89504e470d0a1a0a' || fail "$icon is no PNG"
  [ "$(od -An -tu1 -j 18 -N 2 "$icon" | awk '{print $1 * 256 + $2}')" = "$size" ] || fail "$icon is not $size wide"
done
# The installed game plays on the content installed beside it: a fault put into that copy only is
# the one it reports.
echo '{"type": "NoSuchType"}' > "$prefix/share/roadsiege/content/broken.json"
set +e
"$prefix/bin/roadsiege" --headless --seconds 0.1 --data-dir "$prefix/data0" > "$prefix/out" 2>&1
code=$?
set -e
[ "$code" = 4 ] && grep -q 'broken.json' "$prefix/out" || fail "the installed game did not read its installed content (exit $code)"
rm "$prefix/share/roadsiege/content/broken.json"
report="$("$prefix/bin/roadsiege" --headless --seconds 2 --data-dir "$prefix/data" --report -)"
echo "$report" | grep -q '"state": "Start"' || fail "the installed game did not start its first level: $report"
echo "install test: ok"
