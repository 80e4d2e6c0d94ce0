#!/usr/bin/env bash
# Times `velmora apply` of a one-record brightness action set against
# `vips linear` on a 4000 x 3000 JPEG at quality 0.9, and the folder form on
# 16 such photos against 16 runs of vips. Installs vips (libvips-tools) for
# itself. Prints the best of three runs of each, in seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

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
VELMORA=build/cli/velmora

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# A smooth 4000 x 3000 photo: a small generated scene enlarged.
python3 tools/make_sample_photos.py 0 400 300 "$WORK/small.ppm"
vips resize "$WORK/small.ppm" "$WORK/photo.jpg[Q=90]" 10 --kernel cubic
mkdir -p "$WORK/in" "$WORK/out-velmora" "$WORK/out-vips"
for i in $(seq -w 1 16); do cp "$WORK/photo.jpg" "$WORK/in/photo$i.jpg"; done
cat >"$WORK/bright.xml" <<'XML'
<actionSet><title>Brightness</title><operationList>
  <operation><type>brightness</type><delta>10</delta></operation>
</operationList></actionSet>
XML

best() {  # best of three wall times of the command
  local best="" t
  for _ in 1 2 3; do
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc)" -eq 1 ]; then best=$t; fi
  done
  printf '%.3f' "$best"
}

vips_folder() {
  for f in "$WORK"/in/*.jpg; do
    vips linear "$f" "$WORK/out-vips/$(basename "$f")[Q=90]" 1 25
  done
}

one_velmora=$(best "$VELMORA" apply "$WORK/bright.xml" "$WORK/photo.jpg" "$WORK/one.jpg" --quality 0.9)
one_vips=$(best vips linear "$WORK/photo.jpg" "$WORK/one-vips.jpg[Q=90]" 1 25)
folder_velmora=$(best "$VELMORA" apply "$WORK/bright.xml" "$WORK/in" "$WORK/out-velmora" --quality 0.9)
folder_vips=$(best vips_folder)

echo "one 4000x3000 photo:  velmora ${one_velmora} s   vips ${one_vips} s"
echo "16 photos (folder):   velmora ${folder_velmora} s   vips ${folder_vips} s"
