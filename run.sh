#!/usr/bin/env bash
# Setup, build, then the main job: applies an edit list to a photo with the
# velmora command line and prints the path of the result under ./out/.
#   ./run.sh                 the bundled example action set on a bundled example photo
#   ./run.sh PHOTO [EDITS]   EDITS (default: the example action set) on PHOTO (a file or a folder)
#   ./run.sh --app [PHOTO]   opens the editor in a window (PHOTO opened in it), with
#                            the packs the build made served on 127.0.0.1 (unless
#                            VELMORA_PACK_SERVER names another server)
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
if [ "${1:-}" = "--app" ]; then
  shift
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
  cmake --build build -j"$(nproc)"
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "velmora-app needs a display (no DISPLAY or WAYLAND_DISPLAY is set)." >&2
    echo "Without one, edit photos with the command line: ./run.sh PHOTO [EDITS]" >&2
    echo "or build/cli/velmora apply EDITS PHOTO OUTPUT." >&2
    exit 1
  fi
  if [ -z "${VELMORA_PACK_SERVER:-}" ]; then
    # shellcheck source=tools/packserver/local-server.sh
    . tools/packserver/local-server.sh
    start_local_pack_server "$PWD/build" || echo "packs: downloads will fail; the editor opens anyway" >&2
  fi
  exec build/cli/velmora-app "$@"
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target velmora

PHOTO="${1:-Assets/samples/sample1.jpg}"
EDITS="${2:-examples/actionSet.xml}"
mkdir -p out
name="$(basename "$PHOTO")"
if [ -d "$PHOTO" ]; then
  exec build/cli/velmora apply "$EDITS" "$PHOTO" "out/$name"
fi
exec build/cli/velmora apply "$EDITS" "$PHOTO" "out/${name%.*}-edited.jpg"
