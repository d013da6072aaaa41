#!/usr/bin/env bash
# Installs the Debian packages Zodikon needs to build, run and test. Idempotent:
# packages already present are left alone and apt is not called at all then.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-charts-dev qt6-svg-dev
  qt6-webengine-dev qt6-translations-l10n libgl1-mesa-dri
  xvfb xauth fonts-dejavu-core fonts-symbola
  libswe-dev swetest swe-basic-data
  libgtest-dev libgmock-dev libbenchmark-dev locales poppler-utils
  libsqlite3-dev mdbtools-dev libfontconfig-dev
  dpkg-dev file lintian desktop-file-utils appstream libxcb1-dev
  fp-units-db valgrind  # a real Jet file for the old-data tests; the sanitizer script
  procps  # pgrep and ps for the test command's watch over orphaned helpers
  libgeonames-dev libgeonames-common libhowardhinnant-date-dev tzdata
  parallel  # the chart table split over cores and machines (its test)
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
