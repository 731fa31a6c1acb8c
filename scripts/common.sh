# Shared by scripts/run and scripts/test: configure and build the tree in build/.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${VELLUMIRE_BUILD_DIR:-$root/build}
jobs=${VELLUMIRE_JOBS:-$(nproc)}

# CI clones into a different folder each time: relative paths let ccache hit anyway.
export CCACHE_BASEDIR=$root
export CCACHE_NOHASHDIR=1
export CCACHE_COMPILERCHECK=content

configure_and_build() {
  local tests=$1
  shift
  cmake -S "$root" -B "$build_dir" -G Ninja \
    -DVELLUMIRE_TESTS="$tests" "$@" >/dev/null
  cmake --build "$build_dir" -j "$jobs"
}
