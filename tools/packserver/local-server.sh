# Sourced by run.sh: serves the packs the build made (BUILD/packserver) over
# HTTPS on 127.0.0.1 and points the app at it through the environment.
#   start_local_pack_server BUILD_DIR
# The certificate and key are made once in BUILD_DIR/packserver-local (the key
# readable by its owner only); the server stops when the process that sourced
# this file (after exec, the app) ends.
start_local_pack_server() {
  local build="$1"
  local here
  here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
  local dir="$build/packserver-local"
  local root="$build/packserver"
  if [ ! -d "$root" ]; then
    echo "packs: no served folder at $root (build the project first)" >&2
    return 1
  fi
  mkdir -p "$dir"
  if [ ! -s "$dir/cert.pem" ] || [ ! -s "$dir/key.pem" ] ||
     ! openssl x509 -checkend 86400 -noout -in "$dir/cert.pem" >/dev/null 2>&1; then
    (umask 077 && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
      -keyout "$dir/key.pem" -out "$dir/cert.pem" -days 30 -subj "/CN=127.0.0.1" \
      -addext "subjectAltName=IP:127.0.0.1" >/dev/null 2>&1) || {
      echo "packs: openssl could not make the server's certificate" >&2
      return 1
    }
  fi
  rm -f "$dir/ports"
  local py=/usr/bin/python3
  [ -x "$py" ] || py=python3
  "$py" "$here/packserver.py" --root "$root" --cert "$dir/cert.pem" --key "$dir/key.pem" \
    --port-file "$dir/ports" --exit-with-parent </dev/null >/dev/null 2>&1 &
  local server=$! port="" _http
  for _ in $(seq 1 100); do
    if [ -s "$dir/ports" ] && read -r port _http <"$dir/ports"; then break; fi
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$port" ]; then
    echo "packs: the local pack server did not start" >&2
    return 1
  fi
  export VELMORA_PACK_SERVER="https://127.0.0.1:$port/"
  export VELMORA_PACK_CA_FILE="$dir/cert.pem"
  export NO_PROXY="127.0.0.1${NO_PROXY:+,$NO_PROXY}" no_proxy="127.0.0.1${no_proxy:+,$no_proxy}"
  echo "packs: served from $root at $VELMORA_PACK_SERVER" >&2
}
