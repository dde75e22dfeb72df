# Shared by run.sh and test.sh: installs the Debian packages that are missing
# and builds the project. Source it; it defines functions only. Each step says
# what it does in one line and keeps the tools' own output in a log, shown
# only when the step fails.

PACKAGES=(
  cmake g++ pkg-config
  libsdl2-dev libturbojpeg0-dev libjpeg62-turbo-dev libx11-dev
  libcairo2-dev libpango1.0-dev fonts-dejavu-core
  libxext-dev libxdamage-dev
  libgl1-mesa-dri  # OpenGL in software: the window's surface on a 30-bit screen
  googletest libgtest-dev libxtst-dev xvfb libbenchmark-dev
)

# run_logged LOG COMMAND...: runs the command with its output added to LOG;
# on failure shows the end of LOG and fails.
run_logged() {
  local log=$1
  shift
  "$@" >>"$log" 2>&1 && return 0
  echo "Failed: $*; the end of $log:" >&2
  tail -n 40 "$log" >&2
  return 1
}

install_missing_packages() {
  local missing=()
  local package
  for package in "${PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  # A file of this run's own: a fixed name would be shared with other runs
  # and, where temporary files are protected, with other users.
  local log
  log=$(mktemp "${TMPDIR:-/tmp}/hydraulic-hybrid-packages.XXXXXX") || return 1
  echo "Installing ${missing[*]} (log: $log)"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  run_logged "$log" "${sudo[@]}" apt-get update -q
  run_logged "$log" "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
}

# build_from SOURCE DIR TARGET [cmake options...]: configures DIR from the
# CMake project in SOURCE with the options and builds TARGET there ("all" for
# everything).
build_from() {
  local source=$1 dir=$2 target=$3
  shift 3
  local log=$dir/build.log
  mkdir -p "$dir"
  echo "Building $target in $dir/ (log: $log)"
  : >"$log"
  run_logged "$log" cmake -S "$source" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  run_logged "$log" cmake --build "$dir" --target "$target" -j "$(nproc)"
}

# build DIR TARGET [cmake options...]: the same for the project itself.
build() {
  build_from . "$@"
}
