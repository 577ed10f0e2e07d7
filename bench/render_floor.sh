#!/usr/bin/env bash
# Times `orvanel-cli render --kinds X,A,L,R` of a generated 6000 x 4000 JPEG
# pair (quality 90, 4:4:4, the right view turned by 1.5 degrees) against, in
# alternated rounds on the same files:
#   floor  - codec_floor: the two views decoded and the render's outputs'
#            pixels encoded by libjpeg-turbo (or zlib and libpng) alone, on
#            every core;
#   vips   - a vips script: the right view turned and cropped, the left one
#            cropped, then X joined, A band-joined, L and R written, on every
#            core (skipped, with a note, when vips is missing);
#   magick - one ImageMagick command doing the same, with a colour anaglyph
#            (MAGICK=0 skips it: it takes twenty times as long as the rest).
# Each round prints its times and the load average; then the medians, the
# ratios render/floor and render/vips, and the render's peak memory.
#   bench/render_floor.sh [build folder] [work folder] [rounds] [formats]
#   (defaults: build-bench, /tmp/orvanel-floor-bench, 5, "jpg png")
set -euo pipefail
build="${1:-build-bench}"
work="${2:-/tmp/orvanel-floor-bench}"
rounds="${3:-5}"
formats="${4:-jpg png}"
bin="$(cd "$build" 2>/dev/null && pwd)/bin"
cli="$bin/orvanel-cli"
floor="$bin/codec_floor"
for p in "$cli" "$floor"; do
  if [ ! -x "$p" ]; then
    echo "render_floor: $p not found; build orvanel-cli and codec_floor in $build" >&2
    echo "  (configure with -DORVANEL_BENCH=ON)" >&2
    exit 2
  fi
done
have_vips=1
if ! command -v vips >/dev/null 2>&1; then
  have_vips=0
  echo "render_floor: vips is missing, its peer is skipped (bash scripts/setup --bench installs it)" >&2
fi
have_magick=1
if [ "${MAGICK:-1}" = 0 ] || ! command -v convert >/dev/null 2>&1; then
  have_magick=0
  echo "render_floor: the ImageMagick peer is skipped" >&2
fi
mkdir -p "$work"
cd "$work"

angle_deg=1.5
if [ ! -s l.jpg ] || [ ! -s r.jpg ]; then
  echo "making the 6000 x 4000 pair (once)..." >&2
  convert -seed 7 -size 1500x1000 plasma:fractal -resize 6000x4000! \
    -attenuate 0.4 +noise Gaussian -quality 90 -sampling-factor 1x1 l.jpg
  convert l.jpg -virtual-pixel edge -distort SRT "3000,2000 1 -$angle_deg 3012,1994" \
    -quality 90 -sampling-factor 1x1 r.jpg
fi
cat > pair.prm <<PRM
[Orvanel-3D]
version=1.3
fichier=Parametres
[Stereo]
type=1
[separator]
decimal=.
thousand=,
[Left]
filename=$work/l.jpg
rot=0
pt[1].x=3000
pt[1].y=2000
[Right]
filename=$work/r.jpg
rot=$(python3 -c "import math; print(repr(2 * math.pi - math.radians($angle_deg)))")
posx=-12
posy=6
pt[1].x=3012
pt[1].y=1994
PRM
# ImageMagick's default policy is too small for these pictures.
cat > policy.xml <<'XML'
<policymap>
  <policy domain="resource" name="memory" value="8GiB"/>
  <policy domain="resource" name="map" value="8GiB"/>
  <policy domain="resource" name="area" value="2GP"/>
  <policy domain="resource" name="disk" value="16GiB"/>
</policymap>
XML
export MAGICK_CONFIGURE_PATH="$work"

load() { cut -d' ' -f1 /proc/loadavg; }

# "wall processor" seconds of a command and its children; its output is dropped.
seconds() {
  local TIMEFORMAT='%R %U %S' t
  t=$({ time "$@" >/dev/null 2>>errors.log; } 2>&1)
  python3 -c "w, u, s = map(float, '$t'.split()); print(f'{w:.3f} {u + s:.3f}')"
}

ours() { # format; peak memory (KiB) and processor seconds into render.time
  rm -rf out
  /usr/bin/time -f '%M %U %S' -o render.time \
    "$cli" render --noini --prm pair.prm --kinds X,A,L,R --format "$1" --quality 90 \
    --out "$work/out" --overwrite
}

# Prints the floor's own seconds: reading the render's pixels is not counted.
codec() {
  rm -rf floor && mkdir floor
  "$floor" "$1" l.jpg r.jpg "$fw" "$fh" "$gap" 90 floor given/X."$1" given/A."$1" given/L."$1" given/R."$1"
}

vips_job() {
  rm -rf vips && mkdir vips
  local save
  if [ "$1" = jpg ]; then save="[Q=90,subsample_mode=off]"; else save="[compression=1,filter=up]"; fi
  # The cut views as vips files, read by address by the four writers.
  vips extract_area l.jpg vips/L.v "$fx" "$fy" "$fw" "$fh" &
  vips affine r.jpg vips/R.v "$vips_matrix" --oarea "$vips_area" &
  wait
  vips copy vips/L.v "vips/L.$1$save" &
  vips copy vips/R.v "vips/R.$1$save" &
  vips join vips/R.v vips/L.v "vips/X.$1$save" horizontal --shim "$gap" &
  (vips extract_band vips/L.v vips/Lr.v 0 &&
    vips extract_band vips/R.v vips/Rgb.v 1 --n 2 &&
    vips bandjoin "vips/Lr.v vips/Rgb.v" "vips/A.$1$save") &
  wait
  rm -f vips/*.v
}

magick_job() {
  rm -rf im && mkdir im
  local opt
  if [ "$1" = jpg ]; then opt=(-quality 90 -sampling-factor 1x1); else
    opt=(-define png:compression-level=1 -define png:compression-filter=2)
  fi
  convert l.jpg -crop "$crop" +repage -write mpr:L +delete \
    \( r.jpg -virtual-pixel black -distort SRT "3012,1994 1 $angle_deg 3000,2000" \
    -crop "$crop" +repage \) -write mpr:R +delete \
    mpr:L "${opt[@]}" -write "im/L.$1" +delete \
    mpr:R "${opt[@]}" -write "im/R.$1" +delete \
    \( mpr:R -background black -splice "${gap}x0+${fw}+0" \) mpr:L +append \
    "${opt[@]}" -write "im/X.$1" +delete \
    \( mpr:L -channel R -separate +channel \) \
    \( mpr:R -channel G -separate +channel \) \
    \( mpr:R -channel B -separate +channel \) \
    -set colorspace sRGB -combine -type TrueColor "${opt[@]}" "im/A.$1"
}

for format in $formats; do
  # The frame and the band between the views as the render makes them.
  ours "$format" >/dev/null
  # The floor encodes the render's own pixels (a resampled view compresses
  # better than a cut one).
  rm -rf given && mkdir given
  for k in X A L R; do cp out/*/*_"$k.$format" given/"$k.$format"; done
  read -r fw fh < <(identify -format "%w %h\n" out/l/*_L."$format")
  read -r xw < <(identify -format "%w\n" out/x/*_X."$format")
  gap=$((xw - 2 * fw))
  fx=$(((6000 - fw) / 2))
  fy=$(((4000 - fh) / 2))
  crop="${fw}x${fh}+${fx}+${fy}"
  read -r vips_matrix vips_area < <(python3 - "$angle_deg" "$fw" "$fh" <<'PY'
import math, sys
a = math.radians(float(sys.argv[1])); w, h = int(sys.argv[2]), int(sys.argv[3])
c, s = math.cos(a), math.sin(a)
# Turned about the origin: the right view's centre (3012, 1994) lands here.
x, y = c * 3012 - s * 1994, s * 3012 + c * 1994
print(f"{c:.9f},{-s:.9f},{s:.9f},{c:.9f} {round(x - w / 2)},{round(y - h / 2)},{w},{h}")
PY
  )
  vips_matrix="${vips_matrix//,/ }"
  vips_area="${vips_area//,/ }"
  echo "== $format: frame $fw x $fh, X $xw wide; $(nproc) cores; $rounds rounds =="
  declare -A wall cpu
  mem=() loads=()
  peers=(render floor)
  [ $have_vips = 1 ] && peers+=(vips)
  [ $have_magick = 1 ] && peers+=(magick)
  for ((i = 1; i <= rounds; ++i)); do
    l0=$(load)
    line="round $i:"
    for p in "${peers[@]}"; do
      case $p in
        render) read -r w c < <(seconds ours "$format")
          read -r kib _ < render.time
          mem+=("$kib") ;;
        floor) read -r w c < <(codec "$format") ;;
        vips) read -r w c < <(seconds vips_job "$format") ;;
        magick) read -r w c < <(seconds magick_job "$format") ;;
      esac
      wall[$p]+=" $w" cpu[$p]+=" $c"
      line+="  $p $w s (cpu $c)"
      [ "$p" = render ] && line+=" $((kib / 1024)) MiB"
    done
    loads+=("$l0" "$(load)")
    echo "$line  load $l0-$(load)"
  done
  python3 - "$format" "${wall[render]}" "${cpu[render]}" "${wall[floor]}" "${cpu[floor]}" \
    "${wall[vips]:-}" "${cpu[vips]:-}" "${wall[magick]:-}" "${cpu[magick]:-}" <<'PY'
import statistics, sys
f = sys.argv[1]
m = [statistics.median(map(float, a.split())) if a.strip() else None for a in sys.argv[2:]]
rw, rc, fw, fc, vw, vc, mw, mc = m
print(f"{f} medians: render {rw:.3f} s (cpu {rc:.3f})  floor {fw:.3f} s (cpu {fc:.3f})", end="")
if vw: print(f"  vips {vw:.3f} s (cpu {vc:.3f})", end="")
if mw: print(f"  magick {mw:.3f} s (cpu {mc:.3f})", end="")
print()
print(f"{f} render/floor {rw / fw:.2f} (cpu {rc / fc:.2f}, goal 1.5)", end="")
if vw: print(f"  render/vips {rw / vw:.2f} (cpu {rc / vc:.2f}, goal 0.35)", end="")
if mw: print(f"  render/magick {rw / mw:.3f} (cpu {rc / mc:.3f})", end="")
print()
PY
  echo "$format render peak memory: $(python3 -c "import sys; v = sorted(int(x) for x in sys.argv[1:]); print(f'{v[len(v) // 2] / 1024:.0f} MiB median, {v[-1] / 1024:.0f} MiB at most (goal 300)')" "${mem[@]}")"
  echo "$format load average during the rounds: $(python3 -c "import sys; v = [float(x) for x in sys.argv[1:]]; print(f'{min(v):.2f}-{max(v):.2f}')" "${loads[@]}")"
  unset wall cpu
done
