#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing kestrix needs.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail
packages=(
  # build
  cmake ninja-build g++ pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-tools-dev
  libcurl4-openssl-dev libxml2-dev libcpp-httplib-dev libsqlite3-dev libssl-dev libboost-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # the stand-in's PostgreSQL backend (libpq) and, for its tests, a server they start themselves
  # (initdb, pg_ctl; citext and pg_trgm from contrib)
  libpq-dev postgresql postgresql-contrib
  # the desktop's secret store (QtKeychain over libsecret) and, for its tests, a real one
  qtkeychain-qt6-dev libsecret-1-0 gnome-keyring dbus-daemon
  # screen readers: the accessibility bus and its Python client for the AT-SPI test
  at-spi2-core python3-pyatspi
  # tests: gzip feeds, and window-system input handed to Qt as the platform would
  zlib1g-dev qt6-base-private-dev
  # calendar files (libical) and the independent reader their tests check them with
  libical-dev python3-icalendar
  # fuzzing (scripts/fuzz.sh): clang with its libFuzzer, ASan and UBSan runtimes
  clang libclang-rt-14-dev
  # the code style check (scripts/ci/format-check.sh)
  clang-format
  libfontconfig-dev libxcb1-dev
  # Qt's own dialogs and menus in Chinese (qt_zh_CN, qtbase_zh_CN), loaded by both programs
  qt6-translations-l10n
  # real peers and a display for tests and screenshots
  tinyproxy dante-server microsocks xvfb xauth
  # the openssl command: the private authority of the stand-in's load check over TLS
  openssl
  fonts-noto-cjk fonts-droid-fallback fonts-dejavu-core imagemagick
  # Debian packages (scripts/package.sh) and their test (scripts/ci/package-test.sh)
  dpkg-dev lintian desktop-file-utils appstream systemd xdotool
)
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q "${packages[@]}"
