#!/usr/bin/env bash
# The Debian package as a user gets it: built with cpack, unpacked with
# dpkg-deb -x into a temporary root (nothing is installed on the machine),
# both programs run from there, and the desktop entry, file types and
# metainfo checked by their own tools.
#   package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package_test: $*" >&2; exit 1; }

arch=$(dpkg --print-architecture)
(cd "$build" && cpack -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb="$work/deb/orvanel_${version}_${arch}.deb"
[ -f "$deb" ] || fail "no $(basename "$deb") in: $(ls "$work/deb")"

# Dependencies computed from the programs' libraries.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6core6 libqt6widgets6 libexiv2 libjpeg62-turbo qt6-qpa-plugins; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
usr="$root/usr"
for f in bin/orvanel bin/orvanel-cli share/orvanel/lng share/orvanel/aide \
  share/applications/org.orvanel.Orvanel.desktop share/icons/hicolor/scalable/apps/orvanel.svg \
  share/mime/packages/orvanel.xml share/metainfo/org.orvanel.Orvanel.metainfo.xml \
  share/man/man1/orvanel.1.gz share/man/man1/orvanel-cli.1.gz \
  share/bash-completion/completions/orvanel-cli; do
  [ -e "$usr/$f" ] || fail "missing /usr/$f"
done
for size in 16 22 24 32 48 64 128 256; do
  png="$usr/share/icons/hicolor/${size}x${size}/apps/orvanel.png"
  [ -f "$png" ] || fail "missing icon $size"
  [ "$(file -b "$png" | grep -o "$size x $size")" = "$size x $size" ] || fail "icon $size: $(file -b "$png")"
done

# The programs from the unpacked root.
[ "$("$usr/bin/orvanel-cli" --version)" = "orvanel-cli $version" ] || fail "orvanel-cli --version"
[ "$("$usr/bin/orvanel" --version)" = "orvanel $version" ] || fail "orvanel --version"
"$build/bin/orvanel-samplegen" "$work/pair" >/dev/null
"$usr/bin/orvanel-cli" render --noini --left "$work/pair/left.jpg" --right "$work/pair/right.jpg" \
  --kinds X,A --format jpg --out "$work/out" --quiet || fail "render from the package"
compgen -G "$work/out/x/*_X.jpg" >/dev/null && compgen -G "$work/out/ana/*_A.jpg" >/dev/null ||
  fail "render wrote: $(cd "$work/out" && find . -type f)"
QT_QPA_PLATFORM=offscreen "$usr/bin/orvanel" --write-lng "$work/texts.lng" >/dev/null 2>&1 ||
  fail "orvanel --write-lng"
[ -s "$work/texts.lng" ] || fail "orvanel --write-lng wrote nothing"

# The desktop files, by their own tools.
desktop-file-validate "$usr/share/applications/org.orvanel.Orvanel.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$usr/share/metainfo/org.orvanel.Orvanel.metainfo.xml" >"$work/as.log" 2>&1 ||
  { cat "$work/as.log" >&2; fail "metainfo"; }
mkdir -p "$work/mime/packages"
cp "$usr/share/mime/packages/orvanel.xml" "$work/mime/packages/"
update-mime-database "$work/mime" >"$work/mime.log" 2>&1 || { cat "$work/mime.log" >&2; fail "mime"; }
! grep -qi "error\|warning" "$work/mime.log" || { cat "$work/mime.log" >&2; fail "mime"; }
for glob in '\*.mpo' '\*.jps' '\*.prm'; do
  grep -q ":$glob$" "$work/mime/globs2" || fail "no $glob in the MIME database"
done

# The manual pages format and carry the options; the completion offers them.
zcat "$usr/share/man/man1/orvanel-cli.1.gz" | grep -q -- '\\-\\-anaglyph' || fail "man orvanel-cli"
zcat "$usr/share/man/man1/orvanel.1.gz" | grep -q -- '\\-\\-write\\-lng' || fail "man orvanel"
if command -v man >/dev/null; then
  MANWIDTH=80 man -l "$usr/share/man/man1/orvanel-cli.1.gz" 2>"$work/man.log" | grep -q "render" ||
    fail "man -l orvanel-cli"
  [ ! -s "$work/man.log" ] || { cat "$work/man.log" >&2; fail "man warnings"; }
fi
complete_words() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _orvanel_cli; echo "${COMPREPLY[*]}"' \
    _ "$usr/share/bash-completion/completions/orvanel-cli" "$@"
}
[ "$(complete_words orvanel-cli re)" = "render" ] || fail "completion of the command"
[ "$(complete_words orvanel-cli render --format j)" = "jpg jpeg" ] || fail "completion of --format"
[ "$(complete_words orvanel-cli render --anaglyph du)" = "dubois" ] || fail "completion of --anaglyph"
complete_words orvanel-cli render --sh | grep -q -- "--shard" || fail "completion of --shard"
[ "$(complete_words orvanel-cli render --kinds X,H)" = "X,HSBS X,HOU" ] || fail "completion of --kinds"
echo "package_test: $(basename "$deb") ok"
