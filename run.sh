#!/usr/bin/env bash
# Setup, build, then the main job.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
if [ -x build/cli/velmora ]; then
  exec build/cli/velmora "$@"
fi
echo "Built:"
find build -maxdepth 2 -type f \( -name '*.a' -o -perm -u+x \) ! -name '*.sh' ! -path '*/CMakeFiles/*' | sort
