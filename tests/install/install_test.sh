#!/usr/bin/env bash
# Installs the built tree into a temporary prefix and checks it as a desktop
# would use it: the listed files, the menu entry, the .wq file type, the
# icons at their sizes, and the installed wqplay finding its manual in
# share/wqplay.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail

build=${1:?build folder}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$(cd "$tmp" && pwd -P)/prefix
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" ||
  { cat "$tmp/install.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }

sizes=(16 24 32 48 64 128 256)
expected=(
  bin/wqplay bin/wqtool
  share/wqplay/wqplay.pdf share/wqplay/ReadMe.txt
  share/applications/wqplay.desktop
  share/mime/packages/wqplay.xml
  share/icons/hicolor/scalable/apps/wqplay.svg
)
for size in "${sizes[@]}"; do expected+=("share/icons/hicolor/${size}x${size}/apps/wqplay.png"); done
for file in "${expected[@]}"; do
  [ -s "$prefix/$file" ] || fail "not installed: $file"
done
for program in wqplay wqtool; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
done

# The menu entry as desktops read it.
desktop=$prefix/share/applications/wqplay.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate refused wqplay.desktop"
grep -qx 'Categories=AudioVideo;Video;Player;' "$desktop" || fail "categories"
grep -qx 'MimeType=application/x-wq-recording;' "$desktop" || fail "the entry does not open .wq files"
grep -q '^Name\[ru\]=' "$desktop" && grep -q '^GenericName\[ru\]=' "$desktop" ||
  fail "no Russian names"

# The file type parses and, once the database is built, *.wq names it.
xmllint --noout "$prefix/share/mime/packages/wqplay.xml" || fail "the MIME XML does not parse"
update-mime-database "$prefix/share/mime" || fail "update-mime-database refused the MIME XML"
grep -q '^[0-9]*:application/x-wq-recording:\*\.wq$' "$prefix/share/mime/globs2" 2>/dev/null ||
  fail "*.wq is not registered as application/x-wq-recording"
xmllint --noout "$prefix/share/mime/application/x-wq-recording.xml" 2>/dev/null ||
  fail "no application/x-wq-recording type in the built database"

# Each PNG is as large as its folder says (width and height from the IHDR).
for size in "${sizes[@]}"; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/wqplay.png
  [ -f "$png" ] || continue
  read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$png")
  width=$(((w1 << 24) | (w2 << 16) | (w3 << 8) | w4))
  height=$(((h1 << 24) | (h2 << 16) | (h3 << 8) | h4))
  [ "$width" = "$size" ] && [ "$height" = "$size" ] ||
    fail "${size}x${size}/apps/wqplay.png is ${width}x${height}"
done
xmllint --noout "$prefix/share/icons/hicolor/scalable/apps/wqplay.svg" || fail "the SVG icon"

# The installed programs run, and wqplay finds its manual in share/wqplay.
version=$(QT_QPA_PLATFORM=offscreen "$prefix/bin/wqplay" --version) || fail "wqplay --version"
echo "$version"
[[ $(head -n1 <<<"$version") == "wqplay "* ]] || fail "wqplay --version gave no version line"
grep -qxF "Руководство: $prefix/share/wqplay/wqplay.pdf" <<<"$version" ||
  fail "the installed wqplay does not find share/wqplay/wqplay.pdf"
"$prefix/bin/wqtool" --version >/dev/null || fail "wqtool --version"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "install tree checked: ${#expected[@]} files"
