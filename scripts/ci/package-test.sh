#!/usr/bin/env bash
# Tries the Debian packages made by scripts/package.sh the way a user gets them:
#     bash scripts/ci/package-test.sh [PACKAGE_DIR]        (default build/packages; needs root)
#  1. checks the packages (lintian errors, desktop entries, AppStream entry, systemd unit),
#  2. installs both with apt-get, so that their dependencies resolve,
#  3. runs the installed service as its system user on 127.1.0.9 with its real data folder, and
#     the installed client as another user (nobody) on a private X display: first start (the
#     settings file comes from the template), then a keyboard login as demo that also ticks the
#     start-with-the-desktop box, until the main window shows and the feeds have been fetched;
#     starts Pendrix from its launcher,
#  4. purges both packages and checks that nothing of theirs is left besides the user's own
#     files and the system user (which Debian keeps).
# Whatever happens, the programs it started are stopped, the packages purged and its temporary
# folder removed. Every wait is bounded.
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
  exec sudo -E bash "$0" "$@"
fi

root=$(cd "$(dirname "$0")/../.." && pwd)
packages=${1:-$root/build/packages}
host=127.1.0.9 # clear of 127.0.0.x (a developer's own service) and of the tests' 127.2-251.x.x
user=nobody
service_user=kestrix-service
data=/var/lib/kestrix-service
export LC_ALL=C.UTF-8 DEBIAN_FRONTEND=noninteractive

say() { printf 'package-test: %s\n' "$*"; }
fail() {
  say "FAILED: $*"
  exit 1
}

shopt -s nullglob
client_debs=("$packages"/kestrix_*.deb)
service_debs=("$packages"/kestrix-service_*.deb)
if [ "${#client_debs[@]}" -ne 1 ] || [ "${#service_debs[@]}" -ne 1 ]; then
  fail "expected one kestrix_*.deb and one kestrix-service_*.deb in $packages (scripts/package.sh makes them)"
fi
client_deb=$(realpath "${client_debs[0]}")
service_deb=$(realpath "${service_debs[0]}")

work=$(mktemp -d /tmp/kx-package-test.XXXXXX)
chmod 0755 "$work"
service_pid='' client_pid='' pendrix_pid='' xvfb_pid='' display=

stop() { # pid: SIGTERM, then SIGKILL after 5 s
  local pid=$1
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null || true; return 0; }
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
installed() { dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null | grep -qv '^not-installed$'; }
# shellcheck disable=SC2317 # (the trap calls it)
cleanup() {
  local status=$?
  if [ "$status" -ne 0 ]; then
    if [ -n "$xvfb_pid" ] && command -v import >/dev/null; then
      import -display "$display" -window root "$root/build/package-test-failure.png" 2>/dev/null \
        && say "screen at the failure: build/package-test-failure.png"
    fi
    for log in "$work"/*.log "$data/access.log" "$work/home/.config/kestrix/config.ini"; do
      [ -f "$log" ] || continue
      say "--- $log"
      tail -n 30 "$log" | cat -v
    done
  fi
  stop "$pendrix_pid"
  stop "$client_pid"
  stop "$service_pid"
  stop "$xvfb_pid"
  for package in kestrix kestrix-service; do
    if installed "$package"; then
      apt-get purge -y -q "$package" >/dev/null 2>&1 || dpkg --purge "$package" >/dev/null 2>&1 || true
    fi
  done
  rm -rf "$work"
  if [ "$status" -eq 0 ]; then say "passed"; else say "failed"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

wait_for() { # seconds description command...: tries the command until it succeeds or time is up
  local seconds=$1 what=$2
  local deadline=$((SECONDS + seconds))
  shift 2
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || fail "no $what within $seconds s"
    sleep 0.2
  done
}

# 1. The packages themselves ---------------------------------------------------------------------
say "lintian"
lintian --tag-display-limit 0 "$client_deb" "$service_deb" >"$work/lintian.log" 2>&1 || true
if grep -E '^E: ' "$work/lintian.log"; then
  fail "lintian reports errors"
fi
grep -E '^[W]: ' "$work/lintian.log" | sed 's/^/  /' || true

mkdir "$work/content"
dpkg-deb -x "$client_deb" "$work/content"
dpkg-deb -x "$service_deb" "$work/content"
say "desktop-file-validate, appstreamcli validate"
desktop-file-validate "$work"/content/usr/share/applications/*.desktop \
  || fail "desktop entries do not validate"
appstreamcli validate --no-net "$work"/content/usr/share/metainfo/*.metainfo.xml \
  || fail "the AppStream entry does not validate"
for size in 16 22 24 32 48 64 128 256; do
  for icon in org.example.kestrix org.example.pendrix; do
    [ -f "$work/content/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png" ] \
      || fail "no ${size}x${size} icon $icon"
  done
done

# 2. Installation --------------------------------------------------------------------------------
say "apt-get install $(basename "$client_deb") $(basename "$service_deb")"
apt-get install -y -q "$client_deb" "$service_deb" >"$work/apt-install.log" 2>&1 \
  || fail "apt-get install failed"

[ "$(readlink -f /usr/bin/kestrix)" = /usr/lib/kestrix/kestrix ] || fail "/usr/bin/kestrix does not lead to the program"
[ "$(readlink -f /usr/bin/pendrix)" = /usr/lib/kestrix/app/Pendrix ] || fail "/usr/bin/pendrix does not lead to Pendrix"
for binary in /usr/lib/kestrix/kestrix /usr/lib/kestrix/lib/libkx_pages.so /usr/lib/kestrix/app/Pendrix \
              /usr/sbin/kestrix-service; do
  if ldd "$binary" | grep -q 'not found'; then
    ldd "$binary"
    fail "$binary misses libraries"
  fi
done
for path in config/config.ini.template config/put.dat images/bg.jpg app/help/index.html dll; do
  [ -e "/usr/lib/kestrix/$path" ] || fail "the program folder lacks $path"
done
[ ! -e /usr/lib/kestrix/config/config.ini ] || fail "the package brings a settings file"

passwd_line=$(getent passwd "$service_user") || fail "no system user $service_user"
IFS=: read -r _ _ service_uid _ _ service_home service_shell <<<"$passwd_line"
[ "$service_uid" -lt 1000 ] || fail "$service_user is not a system user (uid $service_uid)"
[ "$service_shell" = /usr/sbin/nologin ] || fail "$service_user has the shell $service_shell"
[ "$service_home" = "$data" ] || fail "$service_user's home is $service_home"
[ "$(stat -c '%U %a' "$data")" = "$service_user 700" ] || fail "$data is $(stat -c '%U %a' "$data")"
[ "$(stat -c '%U %a' /etc/kestrix-service/kestrix-service.conf)" = "root 600" ] \
  || fail "the options file is $(stat -c '%U %a' /etc/kestrix-service/kestrix-service.conf)"
dpkg-query -W -f='${Conffiles}\n' kestrix-service | grep -q ' /etc/kestrix-service/kestrix-service.conf ' \
  || fail "the options file is not a conffile"
[ -L /etc/systemd/system/multi-user.target.wants/kestrix-service.service ] \
  || fail "the unit was not enabled"
if command -v systemd-analyze >/dev/null; then
  say "systemd-analyze verify"
  systemd-analyze verify --man=no /lib/systemd/system/kestrix-service.service \
    || fail "the unit does not verify"
  systemd-analyze security --offline=yes /lib/systemd/system/kestrix-service.service 2>/dev/null \
    | tail -n 1 | sed 's/^/  /' || true
fi

# 3. The installed programs ----------------------------------------------------------------------
# The service as its unit runs it: its own user, its data folder, the options of the unit's file
# with this test's address.
say "kestrix-service on $host"
setpriv --reuid="$service_user" --regid="$service_user" --clear-groups -- \
  /usr/sbin/kestrix-service --host "$host" --data "$data" >"$work/service.log" 2>&1 &
service_pid=$!
wait_for 15 "ready line from kestrix-service" grep -qx ready "$work/service.log"

# A private display that only this test's cookie opens.
display_number=93
while [ -e "/tmp/.X11-unix/X$display_number" ] || [ -e "/tmp/.X$display_number-lock" ]; do
  display_number=$((display_number + 1))
done
display=:$display_number
export XAUTHORITY=$work/Xauthority
: >"$XAUTHORITY"
chmod 0600 "$XAUTHORITY"
xauth -q -f "$XAUTHORITY" add "$display" . "$(mcookie)"
chown "$user" "$XAUTHORITY"
Xvfb "$display" -noreset -screen 0 1280x800x24 -nolisten tcp -auth "$XAUTHORITY" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
wait_for 10 "X display $display" xdotool getdisplaygeometry

home=$work/home
mkdir -m 0700 "$home" "$work/runtime"
chown "$user" "$home" "$work/runtime"
# Runs a command as the test's user, in its own environment. The programs started in the
# background with it are the very processes whose ids the test keeps (setpriv and env exec).
as_user=(setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups --reset-env --
         env HOME="$home" XDG_RUNTIME_DIR="$work/runtime" DISPLAY="$display" XAUTHORITY="$XAUTHORITY"
         LANG=C.UTF-8 KESTRIX_FORCE_ONLINE=1)
window() { xdotool search --onlyvisible --name "$1"; }

# First start: the settings file is made from the installed template.
say "kestrix, first start as $user"
"${as_user[@]}" /usr/bin/kestrix >"$work/client-first.log" 2>&1 &
client_pid=$!
wait_for 30 "login window" window '^QuorvelVantelo2\.0$'
config=$home/.config/kestrix/config.ini
[ -f "$config" ] || fail "no settings file $config after the first start"
[ "$(stat -c '%U %a' "$config")" = "$user 600" ] || fail "$config is $(stat -c '%U %a' "$config")"
[ "$(stat -c '%U %a' "$(dirname "$config")")" = "$user 700" ] || fail "$(dirname "$config") is not private"
cmp -s "$config" /usr/lib/kestrix/config/config.ini.template || fail "$config is not the template"
stop "$client_pid"
client_pid=

# Point the settings at the test's service (as scripts/run.sh does) and log in by keyboard.
"${as_user[@]}" sed -i -e "s|^servicehost=.*|servicehost=$host\r|I" -e "s|^balancehost=.*|balancehost=$host\r|I" "$config"
if ! grep -q "^servicehost=$host" "$config" || ! grep -q "^balancehost=$host" "$config"; then
  fail "could not set the service address in $config"
fi
say "kestrix, login as demo"
"${as_user[@]}" /usr/bin/kestrix >"$work/client.log" 2>&1 &
client_pid=$!
wait_for 30 "login window" window '^QuorvelVantelo2\.0$'
login=$(window '^QuorvelVantelo2\.0$' | head -n 1)
xdotool windowactivate --sync "$login" 2>/dev/null || xdotool windowfocus --sync "$login"
sleep 0.5
# user name, password, then on to "开机启动" (remember password, start with the desktop) to tick
# it, back to the password field, Return.
xdotool type --delay 40 demo
xdotool key Tab
xdotool type --delay 40 demo123
xdotool key Tab Tab space shift+Tab shift+Tab Return
wait_for 60 "main window" window '^欢迎使用--'
wait_for 30 "login and feed requests in the access log" \
  bash -c "grep -q 'login.php?http=shttp.login_in?ua=demo' '$data/access.log' && grep -q '/content/xml/' '$data/access.log'"
grep -q 'pw=\*\*\*' "$data/access.log" || fail "the access log holds a password"
! grep -q demo123 "$data/access.log" || fail "the access log holds the password"
say "main window: $(xdotool getwindowname "$(window '^欢迎使用--' | head -n 1)")"

autostart=$home/.config/autostart/kestrix.desktop
[ -f "$autostart" ] || fail "ticking 开机启动 wrote no $autostart"
grep -qx 'Exec="/usr/bin/kestrix"' "$autostart" || fail "the autostart entry does not start /usr/bin/kestrix: $(grep Exec "$autostart")"
desktop-file-validate "$autostart" || fail "the autostart entry does not validate"

say "pendrix"
"${as_user[@]}" /usr/bin/pendrix >"$work/pendrix.log" 2>&1 &
pendrix_pid=$!
wait_for 30 "Pendrix window" window 'Quorvel实用小工具'

stop "$pendrix_pid"
pendrix_pid=
stop "$client_pid"
client_pid=
stop "$service_pid"
service_pid=
[ -s "$data/kestrix.db" ] || fail "the service kept no database in $data"

# 4. Purge ---------------------------------------------------------------------------------------
dpkg -L kestrix kestrix-service >"$work/files.list"
# Removing keeps the service's data and options; only the purge deletes them.
say "apt-get remove kestrix kestrix-service"
apt-get remove -y -q kestrix kestrix-service >"$work/apt-remove.log" 2>&1 || fail "apt-get remove failed"
if [ -e /usr/sbin/kestrix-service ] || [ -e /usr/lib/kestrix ]; then fail "apt-get remove left the programs"; fi
[ -s "$data/kestrix.db" ] || fail "apt-get remove deleted the service's data"
[ -f /etc/kestrix-service/kestrix-service.conf ] || fail "apt-get remove deleted the options file"
# kestrix has no conffiles and is gone already; apt-get knows only what dpkg still lists.
known=()
for package in kestrix kestrix-service; do
  if installed "$package"; then known+=("$package"); fi
done
[ "${#known[@]}" -gt 0 ] || fail "apt-get remove forgot the service's options file"
say "apt-get purge ${known[*]}"
apt-get purge -y -q "${known[@]}" >"$work/apt-purge.log" 2>&1 || fail "apt-get purge failed"
for package in kestrix kestrix-service; do
  ! installed "$package" || fail "$package is still known to dpkg after the purge"
done
left=0
while read -r path; do
  [ -d "$path" ] && continue # shared folders such as /usr/bin (or /lib, a link to /usr/lib) stay
  if [ -e "$path" ] || [ -L "$path" ]; then
    say "left behind: $path"
    left=1
  fi
done <"$work/files.list"
[ "$left" -eq 0 ] || fail "files of the packages are left"
for path in /usr/lib/kestrix /etc/kestrix-service "$data" /usr/share/doc/kestrix /usr/share/doc/kestrix-service \
            /etc/systemd/system/multi-user.target.wants/kestrix-service.service \
            /etc/systemd/system/kestrix-service.service \
            /var/lib/systemd/deb-systemd-helper-enabled/kestrix-service.service.dsh-also \
            /var/lib/systemd/deb-systemd-helper-enabled/multi-user.target.wants/kestrix-service.service \
            /var/lib/systemd/deb-systemd-helper-masked/kestrix-service.service; do
  if [ -e "$path" ] || [ -L "$path" ]; then fail "$path is left after the purge"; fi
done
[ -f "$config" ] || fail "the purge took the user's own settings"
getent passwd "$service_user" >/dev/null && say "system user $service_user kept (Debian keeps system users)"
exit 0
