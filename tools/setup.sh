# Shared by run.sh and test.sh: installs the Debian packages that are missing
# and builds the project. Source it; it defines functions only. Each step says
# what it does in one line and keeps the tools' own output in a log, shown
# only when the step fails.

PACKAGES=(
  cmake g++ pkg-config
  libsdl2-dev libturbojpeg0-dev libjpeg62-turbo-dev libx11-dev
  libcairo2-dev libpango1.0-dev fonts-dejavu-core
  libxext-dev libxdamage-dev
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
  local log=${TMPDIR:-/tmp}/hydraulic-hybrid-packages.log
  echo "Installing ${missing[*]} (log: $log)"
  : >"$log"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  run_logged "$log" "${sudo[@]}" apt-get update -q
  run_logged "$log" "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
}

# build DIR TARGET [cmake options...]: configures DIR with the options and
# builds TARGET there ("all" for everything).
build() {
  local dir=$1 target=$2
  shift 2
  local log=$dir/build.log
  mkdir -p "$dir"
  echo "Building $target in $dir/ (log: $log)"
  : >"$log"
  run_logged "$log" cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  run_logged "$log" cmake --build "$dir" --target "$target" -j "$(nproc)"
}
