#!/usr/bin/env bash
# The two Debian packages, unpacked with dpkg -x into a temporary root and run from there: the
# game for three headless frames, the server answering /health with its packaged settings file
# and reporting itself ready on a stand-in for systemd's notification socket;
# the unit, the AppStream metadata and the packages checked by systemd-analyze, appstreamcli and
# lintian where they are installed. Uses the packages in build/package; builds them first
# (scripts/package) when TAVRIN_TEST_PACKAGES=1, and is skipped (77) when there are none.
set -euo pipefail
source_dir=$1
packages=$source_dir/build/package

if [[ "${TAVRIN_TEST_PACKAGES:-}" == "1" ]]; then
  TAVRIN_PACKAGE_JOBS=${TAVRIN_PACKAGE_JOBS:-6} bash "$source_dir/scripts/package" >/dev/null
fi
shopt -s nullglob
debs=("$packages"/tavrin_*.deb "$packages"/tavrin-server_*.deb)
if [[ ${#debs[@]} -ne 2 ]]; then
  echo "package test: no packages in $packages; run scripts/package or set TAVRIN_TEST_PACKAGES=1"
  exit 77
fi

work=$(mktemp -d)
server_pid=""
cleanup() {
  [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "package test: $*" >&2
  exit 1
}
root=$work/root
for deb in "${debs[@]}"; do
  dpkg -x "$deb" "$root"
done

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

version=$(sed -n 's/^project(Tavrin VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
for deb in "${debs[@]}"; do
  [[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "$deb is not version $version"
done
[[ $(dpkg-deb -f "${debs[0]}" Depends) == *fonts-dejavu-core* ]] || fail "tavrin does not depend on its fonts"
[[ $(dpkg-deb -f "${debs[0]}" Depends) == *libsdl2-2.0-0* ]] || fail "tavrin's library dependencies are missing"

# Run from the unpacked tree, with no way back to the build tree's assets.
export TAVRIN_ASSETS_DIR=
"$root/usr/bin/tavrin" --version | grep -qx "tavrin $version" || fail "tavrin --version"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$root/usr/bin/tavrin" --headless --frames 3 \
  --data-dir "$work/game" --embedded-port "$(free_port)" >"$work/game.log" 2>&1 ||
  { cat "$work/game.log"; fail "tavrin --headless --frames 3 failed"; }
grep -q "no assets folder" "$work/game.log" && { cat "$work/game.log"; fail "tavrin did not find its assets"; }
"$root/usr/bin/tavrin-sim" hand AS KH | grep -q "21" || fail "tavrin-sim hand"
"$root/usr/bin/tavrin-bots" --version | grep -qx "tavrin-bots $version" || fail "tavrin-bots --version"

# Stands in for systemd's notification socket: the server says READY=1 there once it listens.
python3 - "$work/notify" "$work/notified" <<'PY' &
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
s.bind(sys.argv[1])
s.settimeout(20)
try:
    open(sys.argv[2], "wb").write(s.recv(4096))
except OSError:
    pass
PY
notify_pid=$!
for _ in $(seq 50); do [[ -S "$work/notify" ]] && break; sleep 0.1; done
port=$(free_port)
NOTIFY_SOCKET=$work/notify "$root/usr/bin/tavrin-server" --config "$root/etc/tavrin/server.toml" \
  --port "$port" --data-dir "$work/server" >"$work/server.log" 2>&1 &
server_pid=$!
python3 - "$port" <<'PY' || { cat "$work/server.log"; fail "tavrin-server did not answer /health"; }
import sys, time, urllib.request
for _ in range(100):
    try:
        with urllib.request.urlopen(f"http://127.0.0.1:{sys.argv[1]}/health", timeout=1) as answer:
            if answer.status == 200:
                sys.exit(0)
    except OSError:
        time.sleep(0.1)
sys.exit(1)
PY
kill -TERM "$server_pid"
wait "$server_pid" || fail "tavrin-server did not stop cleanly on SIGTERM"
server_pid=""
grep -q '^{"note":"listening on' "$work/server.log" || fail "no JSON log line from the server"
wait "$notify_pid" || true
if [[ $(dpkg-deb -f "${debs[1]}" Depends) == *libsystemd0* ]]; then
  grep -q "READY=1" "$work/notified" 2>/dev/null || fail "tavrin-server did not report itself ready"
  grep -q "^Type=notify" "$root/lib/systemd/system/tavrin-server.service" || fail "the unit waits for no readiness"
fi

if command -v systemd-analyze >/dev/null; then
  # The unit as installed, pointed at the unpacked program.
  sed "s|^ExecStart=/usr/bin/|ExecStart=$root/usr/bin/|" "$root/lib/systemd/system/tavrin-server.service" \
    >"$work/tavrin-server.service"
  # A container without systemd's own units lacks sysinit.target; that says nothing of ours.
  systemd-analyze --man=no verify "$work/tavrin-server.service" >"$work/verify.log" 2>&1 || true
  if grep -v "sysinit.target" "$work/verify.log"; then
    fail "systemd-analyze verify found problems in the unit"
  fi
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root/usr/share/metainfo/org.tavrin.Tavrin.metainfo.xml" ||
    fail "appstreamcli refused the metadata"
fi
if command -v lintian >/dev/null; then
  for deb in "${debs[@]}"; do
    lintian --fail-on error "$deb" || fail "lintian found errors in $deb"
  done
fi
echo "package test: both packages install and run from $root"
