#!/usr/bin/env bash
# The SDK as an integrator meets it. From a build folder that `make test` has built (BUILD, default
# "build"): installs into a temporary prefix; compiles every installed header on its own; builds the
# example host against the installed tree alone, once through the CMake package and once through
# pkg-config, plays the example's feed with each and compares the alerts they print; then makes the
# Debian packages, lists them, runs the packaged host from their unpacked contents and checks them
# with lintian, which must report no error. Any failure ends the script with a non-zero status.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
build=${BUILD:-build}
jobs=$(nproc)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "check-sdk: $*" >&2
  exit 1
}

# The programs keep their options, logs and data out of the user's home.
export XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state XDG_DATA_HOME=$work/data

# The packages install under /usr, whose libraries Debian keeps in its multiarch folder; the same
# configuration installs anywhere else with --prefix.
cmake -S . -B "$build" -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j "$jobs"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")

echo "-- cmake --install into a temporary prefix"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for library in vuredod vuredod-host vuredod-platform; do
  soname=$(readelf -d "$prefix/$libdir/lib$library.so.$version" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
  [ "$soname" = "lib$library.so.${version%%.*}" ] || fail "lib$library.so.$version has the SONAME '$soname'"
done
[ -x "$prefix/bin/vuredod-host" ] || fail "vuredod-host is not installed"
"$prefix/bin/vuredod-host" --help >/dev/null
for file in share/applications/vuredod-host.desktop share/icons/hicolor/scalable/apps/vuredod-host.svg \
            share/man/man1/vuredod-host.1.gz share/doc/libvuredod-dev/integrating.md; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done

echo "-- each public header compiles on its own"
headers=$(cd "$prefix/include/vuredod" && find . -name '*.h' | sed 's|^\./||' | sort)
echo "$(echo "$headers" | wc -l) headers under include/vuredod"
echo "$headers" | xargs -P "$jobs" -I{} sh -c \
  'printf "#include \"%s\"\n" "$1" | g++ -std=c++20 -fsyntax-only -Wall -Wextra -Werror -I"$2" -x c++ - \
     || { echo "check-sdk: $1 does not compile on its own" >&2; exit 255; }' sh {} "$prefix/include/vuredod"

# A data folder with the example's alert list, the feed played into it, and what must come out.
play_example() {
  local program=$1 folder=$2
  mkdir -p "$folder"
  cp "$source_dir/examples/minimal-host/data/AlertList.xml" "$folder/"
  if ! VUREDOD_LANG=zh_TW "$program" "$folder" \
       "$source_dir/examples/minimal-host/data/feed.txt" >"$folder.out" 2>"$folder.err"; then
    cat "$folder.err" >&2
    fail "$program failed"
  fi
  diff -u "$source_dir/examples/minimal-host/data/expected-output.txt" "$folder.out" \
    || fail "$program printed other alerts than expected"
  # Fini saved the day's history: one entry per alert printed.
  local entries
  entries=$(cat "$folder"/AlertHist_*.xml 2>/dev/null | grep -c '<List ID=' || true)
  [ "$entries" -eq 5 ] || fail "the history of $folder holds $entries entries, not 5"
  # The program ran on the installed libraries, not on those of the build folder.
  local loaded
  loaded=$(ldd "$program" | grep -c "libvuredod.*=> $prefix/$libdir/" || true)
  [ "$loaded" -eq 3 ] || { ldd "$program" >&2; fail "$program does not load the three libraries of $prefix"; }
}

echo "-- the example host, built with the CMake package of the prefix"
cp -r examples/minimal-host "$work/example-src"
cmake -S "$work/example-src" -B "$work/example" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >/dev/null
found=$(sed -n 's/^VuRedod_DIR:PATH=//p' "$work/example/CMakeCache.txt")
[ "$found" = "$prefix/$libdir/cmake/VuRedod" ] || fail "the example found VuRedod in '$found'"
cmake --build "$work/example" >/dev/null
play_example "$work/example/minimal-host" "$work/run-cmake"
cat "$work/run-cmake.out"

echo "-- the example host, built with pkg-config"
export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
[ "$(pkg-config --modversion vuredod)" = "$version" ] || fail "pkg-config gives vuredod $(pkg-config --modversion vuredod)"
# Qt's headers need position-independent code of the program, which its pkg-config files leave out.
# shellcheck disable=SC2046 # the flags are words
g++ -std=c++20 -fPIC -o "$work/minimal-host-pc" "$work/example-src/main.cpp" $(pkg-config --cflags --libs vuredod) \
  -Wl,-rpath,"$prefix/$libdir"
play_example "$work/minimal-host-pc" "$work/run-pkg-config"

echo "-- Debian packages"
(cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null)
packages=("$work"/deb/*.deb)
[ ${#packages[@]} -eq 3 ] || fail "cpack made ${#packages[@]} packages, not 3"
for deb in "${packages[@]}"; do
  echo "== $(basename "$deb")"
  dpkg-deb -f "$deb" Package Version Depends Recommends
  dpkg-deb -c "$deb"
done
deb_version=$(dpkg-deb -f "$work/deb/libvuredod0_"*.deb Version)
dpkg-deb -f "$work/deb/libvuredod0_"*.deb Depends | grep -q 'libqt6widgets6' || fail "libvuredod0 does not depend on Qt Widgets"
for package in libvuredod-dev vuredod-host; do
  dpkg-deb -f "$work/deb/${package}_"*.deb Depends | grep -q "libvuredod0 (= $deb_version)" \
    || fail "$package does not depend on libvuredod0 (= $deb_version)"
done
# The packaged host on the packaged libraries, unpacked side by side.
for deb in "${packages[@]}"; do
  dpkg-deb -x "$deb" "$work/root"
done
mkdir -p "$work/run-deb"
cp examples/minimal-host/data/AlertList.xml "$work/run-deb/"
VUREDOD_LANG=zh_TW "$work/root/usr/bin/vuredod-host" --headless --data-folder "$work/run-deb" \
  --feed examples/minimal-host/data/feed.txt >"$work/run-deb.out" || fail "the packaged vuredod-host failed"
summary=$(tail -n 1 "$work/run-deb.out")
case $summary in
  "summary: 9 records delivered, 5 alerts fired, "*) ;;
  *) fail "the packaged vuredod-host ended with '$summary'" ;;
esac

echo "-- lintian"
status=0
lintian --fail-on error "${packages[@]}" >"$work/lintian.txt" 2>&1 || status=$?
grep -v 'running with root privileges' "$work/lintian.txt" || true
[ "$status" -eq 0 ] || fail "lintian reports errors"
echo "-- the SDK checks passed"
