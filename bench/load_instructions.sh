#!/usr/bin/env bash
# Instructions of one load of a generated "AlertList.xml" beside those of libxml2's bare parse and
# free of the same file, counted by callgrind inside the timed functions of bench_persistence
# (TimedLoad, TimedParse in bench/persistence_bench.cpp): the stable figure to quote, since unlike
# the times it does not move with the machine's load. Needs valgrind and a build with the
# benchmarks (-DVUREDOD_BENCH=ON, RelWithDebInfo as configured by default).
#
# usage: bench/load_instructions.sh [-b BUILD_DIR] [CONDITIONS ...]   (default: 10000)
set -euo pipefail

build=build
while getopts "b:h" option; do
  case $option in
    b) build=$OPTARG ;;
    *) awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(10000)

if ! command -v valgrind >/dev/null; then
  echo "load_instructions.sh: valgrind is not installed (Debian: apt-get install valgrind)" >&2
  exit 2
fi
binary=$build/bench/bench_persistence
if [ ! -x "$binary" ]; then
  echo "load_instructions.sh: $binary not found; configure with -DVUREDOD_BENCH=ON and build it" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# count KIND CONDITIONS: the instructions inside the timed function of KIND (load or parse).
count() {
  local kind=$1 conditions=$2 function=TimedLoad
  [ "$kind" = parse ] && function=TimedParse
  if ! valgrind --tool=callgrind --callgrind-out-file="$work/$kind.$conditions" --collect-atstart=no \
      --toggle-collect="*$function*" "$binary" --count "$kind" "$conditions" >"$work/stdout" 2>"$work/stderr"; then
    echo "load_instructions.sh: $kind of $conditions failed:" >&2
    grep -v '^==' "$work/stderr" >&2 || true
    cat "$work/stdout" >&2
    exit 1
  fi
  awk '/^summary:/ { print $2; exit }' "$work/$kind.$conditions"
}

printf '%-12s %15s %15s %7s\n' conditions load "bare parse" ratio
for n in "${sizes[@]}"; do
  load=$(count load "$n")
  parse=$(count parse "$n")
  printf '%-12s %15s %15s %7s\n' "$n" "$load" "$parse" "$(awk -v l="$load" -v p="$parse" 'BEGIN { printf "%.2f", l / p }')"
done
