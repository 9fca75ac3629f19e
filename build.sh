#!/usr/bin/env bash
# Sets up, builds and then runs Qel or its tests on a Debian machine.
#   ./build.sh run    build, then start the program
#   ./build.sh test   build, then run every test (starting the servers they use)
#   ./build.sh build  only build
# Environment: BUILD_DIR (default build), BUILD_TYPE (default Release),
# QEL_SANITIZE=1 for an AddressSanitizer build.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
build_dir=${BUILD_DIR:-build}
build_type=${BUILD_TYPE:-Release}

packages=(
  build-essential cmake ninja-build pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libqt6opengl6-dev
  qtkeychain-qt6-dev libcurl4-openssl-dev libfontconfig-dev
  sqlite3 postgresql python3 python3-aiosmtpd openssl
  fonts-dejavu-core poppler-utils xvfb xauth
  dbus dbus-x11 gnome-keyring libsecret-tools
)

need_root() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "build.sh: missing Debian packages: $*" >&2
    echo "build.sh: run as root (or install them with apt-get) and try again." >&2
    exit 1
  fi
}

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    need_root "${missing[@]}"
    echo "build.sh: installing ${missing[*]}"
    apt-get update -q
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

# Arguments: extra -D options for CMake.
configure_and_build() {
  local sanitize=OFF
  [ "${QEL_SANITIZE:-0}" = 1 ] && sanitize=ON
  # Configured every time: CMake keeps its cache and only regenerates when a
  # value changed, so a new BUILD_TYPE or QEL_SANITIZE always takes effect.
  local generator=()
  [ -f "$build_dir/CMakeCache.txt" ] || generator=(-G Ninja)
  cmake -S . -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE="$build_type" -DQEL_SANITIZE="$sanitize" "$@" >/dev/null
  cmake --build "$build_dir" --parallel "$(nproc)"
}

cmd=${1:-}
case "$cmd" in
  build)
    install_missing
    configure_and_build
    ;;
  run)
    install_missing
    configure_and_build
    shift
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "build.sh: no display found (DISPLAY is not set); starting Qel inside a virtual X server (Xvfb)."
      echo "build.sh: to see the window, run this from a desktop session or with ssh -X."
      exec xvfb-run -a -s "-screen 0 1600x1000x24" "$build_dir/src/qel" "$@"
    fi
    exec "$build_dir/src/qel" "$@"
    ;;
  test)
    install_missing
    # Everything CI builds: the sanitizer copies of the hostile-input tests,
    # the benchmarks and the picture generator with its test.
    configure_and_build -DQEL_SANITIZER_TESTS=ON -DQEL_BENCHMARKS=ON -DQEL_PICTURES=ON
    exec tests/run-tests.sh "$build_dir"
    ;;
  *)
    echo "usage: ./build.sh run | test | build" >&2
    exit 2
    ;;
esac
