#!/usr/bin/env bash
# Installs every Debian 12 package needed to build, run and test Tessaline.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail

packages=(
  # build tools
  build-essential cmake ninja-build pkg-config clang-format
  # Qt 6 Widgets/Sql/Test, its SQLite and PostgreSQL drivers, Chinese translations
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql qt6-translations-l10n libgl-dev
  # printing and PDF come with Qt's base; charts for the statistics (their CMake package
  # needs Qt's OpenGL one, which Debian ships apart); lupdate/lrelease for the
  # interface's translations
  qt6-charts-dev libqt6opengl6-dev qt6-l10n-tools qt6-tools-dev
  # password hashing, spreadsheet writers
  libsodium-dev libgsf-1-dev libxlsxwriter-dev
  # SHA-256 with the processor's own instructions, for the change log's chain of hashes
  libssl-dev
  # the JPEG library, with which tests write pictures in every layout cameras use
  libjpeg-dev
  # the embedded engine's own interface (rows read straight from it), the server's C client
  libsqlite3-dev libpq-dev
  # spreadsheet readers for the import (.xls and the zip container of .xlsx)
  libfreexl-dev libzip-dev
  # fonts so Chinese text renders; printed pages use WenQuanYi Micro Hei, whose characters a PDF
  # reader copies back as the characters written (Noto CJK's shared radical shapes come back
  # as radicals)
  fonts-noto-cjk fonts-wqy-microhei
  # the shared-server backend, used by the tests
  postgresql postgresql-contrib
  # the server's own backup programs (pg_dump, pg_restore) and the SQLite shell, which the
  # backup benchmark runs for comparison; GNU time, which counts a benchmarked process's own
  # peak memory
  postgresql-client sqlite3 time
  # independent spreadsheet readers and a reference writer for tests and benchmarks
  python3 python3-xlrd python3-xlwt python3-openpyxl python3-olefile python3-psycopg2 gnumeric
  # reading the text back out of printed PDFs in tests
  poppler-utils
  # a virtual display, a window manager, key presses and screenshots for trying the windows
  # by hand
  xvfb openbox xdotool x11-apps netpbm
  # the Debian package and its checks (scripts/package.sh)
  dpkg-dev fakeroot lintian desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
