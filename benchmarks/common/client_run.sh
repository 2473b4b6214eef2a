# Sourced by the benchmarks that run the client against a stand-in of their own
# (common/stand_in.sh) on a private X server (common/private_xvfb.sh). Expects `host`, `build`,
# `kestrix`, `driver` and `work` to be set, and `fail` and `start_private_xvfb` defined.
#
# http_get PORT TARGET
#   The body of a GET to the stand-in, with the client's header tokens.
# first_reference_page
#   Sets `page` to the content page of the first reference item of the latest day that has one
#   (the page a bare web view shows).
# make_program_folder
#   Makes `app`: the program itself copied (it finds its folder from its own path), the build's
#   pictures and modules linked, its settings pointing at the stand-in.
# start_client_desktop
#   Starts the private X server, gives the client a home, settings and runtime folders of its
#   own under `work`, and starts the driver that owns the tray (sets tray_pid).
# stop_group PGID
#   SIGTERM to a process group started with setsid (a program and its web processes).
# end_client_run PGID...
#   Stops those process groups, the tray driver, the X server and the stand-in, and removes
#   `work`: what the benchmark's exit trap does.

http_get() {
  local reply
  reply=$(exec 3<>"/dev/tcp/$host/$1"
          printf 'GET %s HTTP/1.0\r\nHost: %s\r\nContent-Type: QVCLNT\r\nContent-Version: QV0200\r\n\r\n' "$2" "$host" >&3
          timeout 10 cat <&3) || return 1
  printf '%s' "${reply#*$'\r\n\r\n'}"
}

first_reference_page() {
  local back day id
  page=
  for back in 0 1 2 3 4 5 6; do
    day=$(date -d "-$back day" +%Y%m%d)
    id=$(http_get 10021 "/content/xml/ckzx/$day.xml" | grep -ao ' id="[0-9]*"' | head -n1 | tr -dc 0-9) || true
    if [ -n "$id" ]; then page="http://$host:10021/content/html/ckzx/$id.html"; return 0; fi
  done
  fail "no reference item in the last week"
}

make_program_folder() {
  local d f
  app=$work/app
  mkdir -p "$app/config" "$work/home" "$work/run"
  chmod 700 "$work/run"
  cp "$kestrix" "$app/"
  for d in images app dll lib; do ln -s "$(cd "$build/bin/$d" && pwd)" "$app/$d"; done
  for f in "$build"/bin/config/*; do
    case "$(basename "$f")" in config.ini | config.ini.template) ;; *) cp "$f" "$app/config/" ;; esac
  done
  sed -e "s|^servicehost=.*|servicehost=$host\r|I" -e "s|^balancehost=.*|balancehost=$host\r|I" \
      "$build/bin/config/config.ini.template" >"$app/config/config.ini"
  chmod 600 "$app/config/config.ini"
}

start_client_desktop() {
  start_private_xvfb "$work"
  export QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1 KESTRIX_FORCE_ONLINE=1
  export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
  export XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/run TMPDIR=$work/run
  unset DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER
  # The embedded browser's sandbox does not run as root.
  if [ "$(id -u)" = 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
  "$driver" tray >"$work/tray.out" 2>&1 &
  tray_pid=$!
  for _ in $(seq 100); do
    grep -q ready "$work/tray.out" && break
    sleep 0.05
  done
}

stop_group() { [ -n "$1" ] && kill -TERM -- "-$1" 2>/dev/null || true; }

end_client_run() {
  local group
  for group in "$@"; do stop_group "$group"; done
  [ -n "${tray_pid:-}" ] && kill "$tray_pid" 2>/dev/null
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  stop_stand_in
  rm -rf "$work"
}
