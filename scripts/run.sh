#!/usr/bin/env bash
# Runs the client against the stand-in service on this machine:
#   1. installs the Debian packages when the build tools are missing (scripts/install-deps.sh,
#      needs root or sudo),
#   2. builds kestrix, kestrix-service and Pendrix in build/ (KX_BUILD_DIR to change),
#   3. starts kestrix-service with its demo data on 127.0.0.1 (KX_SERVICE_HOST to change),
#      unless a service already answers there,
#   4. points the client's settings (build/bin/config/config.ini) at that service,
#   5. starts kestrix. Log in as "demo" with the password "demo123".
# A service this script started is stopped again when the client ends.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${KX_BUILD_DIR:-$root/build}
host=${KX_SERVICE_HOST:-127.0.0.1}
data=${KX_SERVICE_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/kestrix-service}

say() { printf '%s\n' "$*"; }

# The client is a desktop program: without a display there is nothing to show it on.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  say "kestrix needs a graphical desktop, and none is available here (DISPLAY and WAYLAND_DISPLAY are not set)."
  say "Do one of these:"
  say "  - run this command in a terminal of your desktop session;"
  say "  - from another machine, log in with X forwarding (ssh -X user@this-machine) and run it there;"
  say "  - to try it without a screen, run it on a virtual display and take a screenshot:"
  say "      xvfb-run -a -s '-screen 0 1280x800x24' bash scripts/run.sh"
  say "    (the window is then invisible; 'import -window root shot.png' in the same session captures it)."
  exit 2
fi

# 1. Packages.
missing=0
for tool in cmake ninja g++ pkg-config; do
  command -v "$tool" >/dev/null 2>&1 || missing=1
done
if [ "$missing" = 0 ]; then
  for module in Qt6WebEngineWidgets libcurl libxml-2.0 sqlite3 fontconfig; do
    pkg-config --exists "$module" 2>/dev/null || missing=1
  done
fi
if [ "$missing" = 1 ]; then
  say "Installing the packages kestrix needs (scripts/install-deps.sh)..."
  bash "$root/scripts/install-deps.sh"
fi

# 2. Build.
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target kestrix kestrix-service Pendrix kx_assets

# 3. The service.
answers() {
  # The balance script answers with the login server's address once the service is up.
  (exec 3<>"/dev/tcp/$host/10011") 2>/dev/null || return 1
  local reply
  reply=$(exec 3<>"/dev/tcp/$host/10011"
          printf 'GET /balance.php?http=shttp.balance?version=3 HTTP/1.0\r\nHost: %s\r\nContent-Type: QVCLNT\r\nContent-Version: QV0200\r\n\r\n' "$host" >&3
          timeout 3 cat <&3) || return 1
  case "$reply" in *"$host:10012"*) return 0 ;; esac
  return 1
}
service_pid=
if answers; then
  say "Using the kestrix-service already running on $host."
else
  mkdir -p "$data"
  log=$build/kestrix-service.log
  say "Starting kestrix-service on $host (data in $data, log in $log)..."
  "$build/bin/kestrix-service" --host "$host" --data "$data" >"$log" 2>&1 &
  service_pid=$!
  for _ in $(seq 100); do
    answers && break
    kill -0 "$service_pid" 2>/dev/null || { say "kestrix-service did not start:"; cat "$log"; exit 1; }
    sleep 0.1
  done
  answers || { say "kestrix-service does not answer on $host:10011; see $log"; exit 1; }
fi
stop_service() {
  if [ -n "$service_pid" ]; then
    kill "$service_pid" 2>/dev/null && wait "$service_pid" 2>/dev/null || true
  fi
}
trap stop_service EXIT

# 4. The settings: service and balance host (the other keys keep their values).
config=$build/bin/config/config.ini
if [ ! -f "$config" ]; then
  install -m 600 "$build/bin/config/config.ini.template" "$config"
fi
set_key() {
  local key=$1 value=$2
  if grep -qi "^[[:space:]]*$key[[:space:]]*=" "$config"; then
    sed -i "s|^[[:space:]]*$key[[:space:]]*=.*|$key=$value\r|I" "$config"
  else
    printf '%s=%s\r\n' "$key" "$value" >>"$config"
  fi
}
grep -qi '^\[config\]' "$config" || printf '[config]\r\n' >>"$config"
set_key servicehost "$host"
set_key balancehost "$host"

# 5. The client. The stand-in service is on this machine, so the client's check for a network
# connection is answered yes even when the machine has no other network.
say "Starting kestrix: log in as demo / demo123."
case "$host" in 127.*|localhost) export KESTRIX_FORCE_ONLINE=1 ;; esac
# The embedded browser's sandbox does not run as root.
[ "$(id -u)" = 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
"$build/bin/kestrix"
