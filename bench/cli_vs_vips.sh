#!/usr/bin/env bash
# Whole-process cases of `velmora apply` on 4000 x 3000 JPEGs (quality 0.9),
# each as a ratio in one run: against `vips` doing the same work, against the
# empty edit list, and peak memory against vips and the decoded photo
# (45.8 MiB); then the folder form on 128 photos of 3 MP against vips, with
# the cores it keeps busy. Rows with a limit end in "met" or "NOT MET".
# Installs vips (libvips-tools) for itself. Times are the best of three runs.
#   bench/cli_vs_vips.sh [PHOTOS]   PHOTOS: photos of the 12 MP folder cases (default 64)
# SMALL_PHOTOS (default 128) photos of 3 MP in the last folder case.
# VELMORA_EXE names another build of velmora to time (it reads this build's
# package assets).
set -euo pipefail
cd "$(dirname "$0")/.."
PHOTOS="${1:-64}"
SMALL_PHOTOS="${SMALL_PHOTOS:-128}"

if ! command -v vips >/dev/null; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends libvips-tools
fi

./setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j4 --target velmora >/dev/null
VELMORA="${VELMORA_EXE:-build/cli/velmora}"
cmake --build build -j4 --target velmora_assets >/dev/null 2>&1 || true
export VELMORA_PACKAGE_DIR="${VELMORA_PACKAGE_DIR:-$PWD/build}"
CORES=$(nproc)

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# A smooth 4000 x 3000 photo: a small generated scene enlarged.
python3 tools/make_sample_photos.py 0 400 300 "$WORK/small.ppm"
vips resize "$WORK/small.ppm" "$WORK/photo.jpg[Q=90]" 10 --kernel cubic
mkdir -p "$WORK/in" "$WORK/in3"
for i in $(seq -w 1 "$PHOTOS"); do cp "$WORK/photo.jpg" "$WORK/in/photo$i.jpg"; done
vips resize "$WORK/small.ppm" "$WORK/photo3.jpg[Q=90]" 5 --kernel cubic
for i in $(seq -w 1 "$SMALL_PHOTOS"); do cp "$WORK/photo3.jpg" "$WORK/in3/photo$i.jpg"; done

edits() {  # edits NAME OPERATION-XML...
  local name=$1
  shift
  { echo "<actionSet><title>$name</title><operationList>"; printf '%s\n' "$@"; echo "</operationList></actionSet>"; } \
    >"$WORK/$name.xml"
}
edits empty
edits gauss '<operation><type>blur</type><imageWidth>4000</imageWidth><imageHeight>3000</imageHeight><radius>10</radius><isDirectional>0</isDirectional><angle>0</angle></operation>'
edits gauss3 '<operation><type>blur</type><imageWidth>2000</imageWidth><imageHeight>1500</imageHeight><radius>10</radius><isDirectional>0</isDirectional><angle>0</angle></operation>'
edits rotate '<operation><type>freeRotation</type><angle>7</angle></operation>'
edits cropturn '<operation><type>crop</type><imageWidth>4000</imageWidth><imageHeight>3000</imageHeight><left>200</left><top>150</top><width>3600</width><height>2700</height></operation>' \
  '<operation><type>rotation</type><isOrientationChanged>1</isOrientationChanged><_11>0</_11><_12>1</_12><_21>-1</_21><_22>0</_22><_31>0</_31><_32>0</_32></operation>'
LOOKS="1951 155 156 1802 1800 1801 1803 89 123 124 125 126 127 128"
for id in $LOOKS; do edits "look$id" "<operation><type>effect</type><id>$id</id><level>0</level><flip>0</flip></operation>"; done

# best NAME COMMAND...: best of three; sets NAME_wall (s) and NAME_cores (cpu / wall)
best() {
  local name=$1
  shift
  local line
  line=$(python3 - "$@" <<'PY'
import resource, subprocess, sys, time
best = None
for _ in range(3):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    subprocess.run(["bash", "-c", " ".join(sys.argv[1:])], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    wall = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    if best is None or wall < best[0]:
        best = (wall, cpu / wall)
print(f"{best[0]:.3f} {best[1]:.1f}")
PY
)
  read -r "${name}_wall" "${name}_cores" <<<"$line"
}
# rss NAME COMMAND...: peak memory of one run alone (MiB)
rss() {
  local name=$1
  shift
  /usr/bin/time -o "$WORK/rss" -f '%M' bash -c "$*" >/dev/null 2>&1
  printf -v "${name}_rss" '%.0f' "$(echo "$(tail -1 "$WORK/rss") / 1024" | bc -l)"
}
ratio() { echo "scale=2; $1 / $2" | bc; }
# verdict VALUE MOST: "met" when VALUE <= MOST
verdict() { if [ "$(echo "$1 <= $2" | bc)" = 1 ]; then echo met; else echo "NOT MET"; fi; }
DECODED=45.8

apply() { "$VELMORA" apply "$WORK/$1.xml" "$WORK/photo.jpg" "$WORK/out-$1.jpg" --quality 0.9; }
vips_folder_gauss() {  # vips_folder_gauss [INDIR]
  local in="${1:-$WORK/in}"
  mkdir -p "$WORK/out-vips"
  find "$in" -name '*.jpg' -print0 |
    xargs -0 -P "$CORES" -I{} sh -c 'vips gaussblur "$1" "$2/$(basename "$1")[Q=90]" 10' _ {} "$WORK/out-vips"
}
# vips' crop and quarter turn: two runs through its own uncompressed format
vips_cropturn() {
  vips extract_area "$WORK/photo.jpg" "$WORK/vc.v" 200 150 3600 2700 && vips rot "$WORK/vc.v" "$WORK/vc.jpg[Q=90]" d90
}

export VELMORA WORK CORES
export -f apply vips_folder_gauss vips_cropturn
echo "whole process, one run; this host: $CORES workers"
printf '%-48s %10s %10s %s\n' "case" "velmora" "reference" "ratio"

best fg "$VELMORA" apply "$WORK/gauss.xml" "$WORK/in" "$WORK/out-fg" --quality 0.9
best vfg vips_folder_gauss
printf '%-48s %9ss %9ss %s (velmora on %s cores)\n' "folder, $PHOTOS photos, Gaussian 10 / vips $CORES at a time" \
  "$fg_wall" "$vfg_wall" "$(ratio "$fg_wall" "$vfg_wall")" "$fg_cores"

best fc "$VELMORA" apply "$WORK/cropturn.xml" "$WORK/in" "$WORK/out-fc" --quality 0.9
printf '%-48s %9ss %10s cores used %s of %s\n' "folder, $PHOTOS photos, crop + quarter turn" "$fc_wall" "-" "$fc_cores" "$CORES"

# versus NAME LABEL VIPS-COMMAND...: one photo through edit list NAME against vips.
versus() {
  local name=$1 label=$2
  shift 2
  best mine apply "$name"
  best theirs "$@"
  rss mine apply "$name"
  rss theirs "$@"
  printf '%-48s %9ss %9ss %s\n' "one photo, $label / vips" "$mine_wall" "$theirs_wall" "$(ratio "$mine_wall" "$theirs_wall")"
  printf '%-48s %8sMiB %8sMiB %s (%s of decoded) %s\n' "  peak memory / vips" "$mine_rss" "$theirs_rss" \
    "$(ratio "$mine_rss" "$theirs_rss")" "$(ratio "$mine_rss" "$DECODED")" "$(verdict "$mine_rss" "$theirs_rss")"
}
versus gauss "Gaussian 10" vips gaussblur "$WORK/photo.jpg" "$WORK/vg.jpg[Q=90]" 10
versus rotate "free rotation 7" vips rotate "$WORK/photo.jpg" "$WORK/vr.jpg[Q=90]" 7
versus cropturn "crop + quarter turn" vips_cropturn
versus empty "empty edit list (vips copy)" vips copy "$WORK/photo.jpg" "$WORK/ve.jpg[Q=90]"

best e apply empty
rss e apply empty
printf '%-48s %9ss %10s peak %sMiB\n' "one photo, empty edit list" "$e_wall" "-" "$e_rss"
for id in $LOOKS; do
  best l apply "look$id"
  rss l apply "look$id"
  printf '%-48s %9ss %9ss %s (peak %s of decoded)\n' "look $id / empty edit list" "$l_wall" "$e_wall" \
    "$(ratio "$l_wall" "$e_wall")" "$(ratio "$l_rss" "$DECODED")"
done

best fs "$VELMORA" apply "$WORK/gauss3.xml" "$WORK/in3" "$WORK/out-fs" --quality 0.9
best vfs vips_folder_gauss "$WORK/in3"
printf '%-48s %9ss %9ss %s (most 0.35) %s\n' "folder, $SMALL_PHOTOS photos of 3 MP, Gaussian 10 / vips" \
  "$fs_wall" "$vfs_wall" "$(ratio "$fs_wall" "$vfs_wall")" "$(verdict "$(ratio "$fs_wall" "$vfs_wall")" 0.35)"
printf '%-48s %10s %10s %s of %s (least %s) %s\n' "  cores velmora kept busy" "-" "-" "$fs_cores" "$CORES" \
  "$((CORES - 2))" "$(verdict "$((CORES - 2))" "$fs_cores")"
