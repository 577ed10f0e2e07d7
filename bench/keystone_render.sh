#!/usr/bin/env bash
# Times `orvanel-cli render --kinds X,A,L,R` of a 6000 x 4000 JPEG pair whose
# views carry a keystone correction (each view resampled once through it
# when read) against the same render without the correction, alternated in
# this script. Prints each round's ratio with the load average, then the
# median (target: at most 1.3).
#   bench/keystone_render.sh [build folder] [work folder] [rounds]
#   (defaults: build-bench, /tmp/orvanel-keystone-bench, 5; the pair is made once)
set -euo pipefail
build="${1:-build-bench}"
work="${2:-/tmp/orvanel-keystone-bench}"
rounds="${3:-5}"
cli="$(cd "$build" 2>/dev/null && pwd)/bin/orvanel-cli"
if [ ! -x "$cli" ]; then
  echo "keystone_render: $cli not found; build orvanel-cli in $build first" >&2
  exit 2
fi
mkdir -p "$work"
cd "$work"
if [ ! -s l.jpg ] || [ ! -s r.jpg ]; then
  echo "making the 6000 x 4000 pair (once)..." >&2
  convert -seed 7 -size 1500x1000 plasma:fractal -resize 6000x4000! \
    -attenuate 0.4 +noise Gaussian -quality 92 l.jpg
  convert l.jpg -virtual-pixel edge -distort SRT "3000,2000 1 -1.5 3012,1994" -quality 92 r.jpg
fi

write_prm() { # name, then the [Perspective] lines (none for the plain one)
  {
    printf '[Orvanel-3D]\nversion=1.3\nfichier=Parametres\n[Stereo]\ntype=1\n'
    printf '[separator]\ndecimal=.\nthousand=,\n'
    printf '[Left]\nfilename=%s/l.jpg\nrot=0\npt[1].x=3000\npt[1].y=2000\n' "$work"
    printf '[Right]\nfilename=%s/r.jpg\nrot=6.2570' "$work"
    printf '\nposx=-12\nposy=6\npt[1].x=3012\npt[1].y=1994\n'
    shift
    for line in "$@"; do printf '%s\n' "$line"; done
  } > "$1"
}
write_prm plain.prm
write_prm keystone.prm "[Perspective]" leftyaw=-1.5 leftpitch=0.75 leftfocal=7200 \
  rightyaw=1.5 rightpitch=-0.75 rightfocal=7200

run() { # prm
  local start end
  rm -rf out
  start=$(date +%s.%N)
  "$cli" render --noini --prm "$1" --kinds X,A,L,R --format jpg --quality 90 \
    --out "$work/out" --overwrite >/dev/null
  end=$(date +%s.%N)
  python3 -c "print($end - $start)"
}

ratios=()
for i in $(seq 1 "$rounds"); do
  plain=$(run plain.prm)
  corrected=$(run keystone.prm)
  ratio=$(python3 -c "print(f'{$corrected / $plain:.3f}')")
  ratios+=("$ratio")
  echo "round $i: with keystone ${corrected} s, without ${plain} s, ratio $ratio, load $(cut -d' ' -f1-3 /proc/loadavg)"
done
python3 - "${ratios[@]}" <<'PY'
import statistics, sys
r = sorted(float(x) for x in sys.argv[1:])
m = statistics.median(r)
print(f"keystone render / plain render: median {m:.3f} over {len(r)} rounds "
      f"({'within' if m <= 1.3 else 'ABOVE'} the 1.3 target)")
PY
