#!/usr/bin/env bash
# The local pack server run.sh starts: it serves the built packs over HTTPS
# with its own certificate, and a second start reuses that certificate.
#   CheckLocalServer.sh BUILD_DIR PYTHON3
set -euo pipefail
build="$1" py="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# A build folder of its own holding the built packs, so the check leaves the
# real one as it was.
mkdir -p "$work/build"
ln -s "$build/packserver" "$work/build/packserver"
. "$(dirname "$0")/local-server.sh"
fetch() {
  "$py" - "$VELMORA_PACK_SERVER$1" "$VELMORA_PACK_CA_FILE" "$2" <<'PY'
import ssl, sys, urllib.request
ctx = ssl.create_default_context(cafile=sys.argv[2])
with urllib.request.urlopen(sys.argv[1], context=ctx, timeout=20) as r, open(sys.argv[3], "wb") as f:
    f.write(r.read())
PY
}
pack="$(ls "$build/packserver" | grep -v '^\.' | head -n 1)"
[ -n "$pack" ] || { echo "no pack files in $build/packserver"; exit 1; }

start_local_pack_server "$work/build"
case "$VELMORA_PACK_SERVER" in https://127.0.0.1:*/) ;; *) echo "unexpected server $VELMORA_PACK_SERVER"; exit 1 ;; esac
fetch "$pack" "$work/got"
cmp "$work/got" "$build/packserver/$pack"
[ "$(stat -c %a "$work/build/packserver-local/key.pem")" = 600 ] || { echo "the key is readable by others"; exit 1; }
first="$(sha256sum <"$work/build/packserver-local/cert.pem")"

start_local_pack_server "$work/build"
[ "$(sha256sum <"$work/build/packserver-local/cert.pem")" = "$first" ] || { echo "the certificate was made again"; exit 1; }
fetch "$pack" "$work/again"
cmp "$work/again" "$build/packserver/$pack"
# Any other name is not served.
if fetch "../$pack" "$work/outside" 2>/dev/null; then echo "a path outside the folder was served"; exit 1; fi
echo "served $pack from $VELMORA_PACK_SERVER"
