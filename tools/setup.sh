# Shared by run.sh and test.sh: installs the Debian packages that are missing
# and builds the project into build/. Source it; it defines functions only.

PACKAGES=(
  cmake g++ pkg-config
  libsdl2-dev libturbojpeg0-dev libjpeg62-turbo-dev libx11-dev
  libcairo2-dev libpango1.0-dev fonts-dejavu-core
  libxext-dev libxdamage-dev
  googletest libgtest-dev libxtst-dev xvfb libbenchmark-dev
)

install_missing_packages() {
  local missing=()
  local package
  for package in "${PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
}

# build DIR [cmake options...]
build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}
