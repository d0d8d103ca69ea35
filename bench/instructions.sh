#!/usr/bin/env bash
# Instructions per record of the manager's dispatch, counted by callgrind, beside the raw floor of
# the same work (bench_dispatch, bench/dispatch_bench.cpp): the figure to quote, since unlike the
# times it does not move with the machine's load. Needs valgrind (Debian: apt-get install
# valgrind), which CI does not install, and a build with the benchmarks (-DVUREDOD_BENCH=ON,
# RelWithDebInfo as configured by default).
#
# usage: bench/instructions.sh [-b BUILD_DIR] [-n RECORDS] [SYMBOLSxCONDITIONS ...]
#   default cases: 1000x3, the symbols at 5 conditions (100 to 100000) and the conditions at
#   1000 symbols (1 to 100); a record of a symbol without alerts is always counted too.
set -euo pipefail

build=build
records=20000
while getopts "b:n:h" option; do
  case $option in
    b) build=$OPTARG ;;
    n) records=$OPTARG ;;
    *) awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
cases=("$@")
if [ ${#cases[@]} -eq 0 ]; then
  cases=(1000x3 100x5 1000x5 10000x5 100000x5 1000x1 1000x20 1000x100)
fi
for c in "${cases[@]}"; do
  if ! [[ $c =~ ^[0-9]+x[0-9]+$ ]]; then
    echo "instructions.sh: a case is SYMBOLSxCONDITIONS, not \"$c\"" >&2
    exit 2
  fi
done

if ! command -v valgrind >/dev/null; then
  echo "instructions.sh: valgrind is not installed; it counts the instructions (Debian: apt-get install valgrind)" >&2
  exit 2
fi
binary=$build/bench/bench_dispatch
if [ ! -x "$binary" ]; then
  echo "instructions.sh: $binary not found; configure with -DVUREDOD_BENCH=ON and build it" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# count KIND SYMBOLS CONDITIONS: instructions a record inside the timed function of KIND.
count() {
  local kind=$1 symbols=$2 conditions=$3 function=TimedDelivery
  [ "$kind" = floor ] && function=TimedRawFloor
  if ! valgrind --tool=callgrind --callgrind-out-file="$work/out" --collect-atstart=no \
      --toggle-collect="*$function*" "$binary" --count "$kind" "$symbols" "$conditions" "$records" \
      >"$work/stdout" 2>"$work/stderr"; then
    echo "instructions.sh: $kind ${symbols}x$conditions failed:" >&2
    grep -v '^==' "$work/stderr" >&2 || true
    exit 1
  fi
  if ! grep -qx "delivered $records" "$work/stdout"; then
    echo "instructions.sh: $kind ${symbols}x$conditions did not deliver $records records" >&2
    exit 1
  fi
  local total
  total=$(awk '/^summary:/ { print $2; exit }' "$work/out")
  echo $(((total + records / 2) / records))
}

echo "instructions a record ($records records each, after one delivery of every record of the case)"
printf '%-24s %10s %10s %7s\n' "symbols x conditions" dispatch floor ratio
declare -A dispatch floor
for c in "${cases[@]}"; do
  symbols=${c%x*}
  conditions=${c#*x}
  dispatch[$c]=$(count dispatch "$symbols" "$conditions")
  floor[$c]=$(count floor "$symbols" "$conditions")
  ratio=$(awk -v d="${dispatch[$c]}" -v f="${floor[$c]}" 'BEGIN { printf "%.2f", d / f }')
  printf '%-24s %10s %10s %7s\n' "$c" "${dispatch[$c]}" "${floor[$c]}" "$ratio"
done
printf '%-24s %10s\n' "symbol without alerts" "$(count absent 1000 3)"

# The cost of each condition more on a symbol, where the case list spans a range of conditions at
# 1000 symbols.
if [ -n "${dispatch[1000x1]:-}" ] && [ -n "${dispatch[1000x100]:-}" ]; then
  printf '%-24s %10s %10s\n' "each further condition" \
    $(((dispatch[1000x100] - dispatch[1000x1]) / 99)) $(((floor[1000x100] - floor[1000x1]) / 99))
fi
