#!/usr/bin/env bash
# The balance report over the whole campaign, its levels shared among several processes at
# once, then joined into one table, chart and count file. Each play's seed depends only on the
# seed, the level and the play's index, so the joined report is the one a single run would give.
#
#   tools/balance.sh [-b BINARY] [-j JOBS] [-n TRIES] [-l A-B] [-o SVG] [-J JSON] [-x "MORE OPTIONS"]
#
# Defaults: build/rel/slingahoy, 6 processes, 30 plays per level and bot, levels 1-36,
# balance.svg and balance.json in the current folder. -x passes more options to every run,
# e.g. -x "--aim-error 9 --seed 2".
set -u

bin=build/rel/slingahoy
jobs=6
tries=30
levels=1-36
svg=balance.svg
out=balance.json
extra=""
while getopts "b:j:n:l:o:J:x:h" opt; do
    case "$opt" in
        b) bin="$OPTARG" ;;
        j) jobs="$OPTARG" ;;
        n) tries="$OPTARG" ;;
        l) levels="$OPTARG" ;;
        o) svg="$OPTARG" ;;
        J) out="$OPTARG" ;;
        x) extra="$OPTARG" ;;
        *) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
    esac
done
if [[ ! -x "$bin" ]]; then
    echo "balance: no program at $bin (build it first, or pass -b)" >&2
    exit 2
fi
if ! [[ "$levels" =~ ^([0-9]+)-([0-9]+)$ ]] || ((BASH_REMATCH[1] < 1 || BASH_REMATCH[2] > 36 || BASH_REMATCH[1] > BASH_REMATCH[2])); then
    echo "balance: -l needs FROM-TO, levels from 1 to 36" >&2
    exit 2
fi
from=${BASH_REMATCH[1]}
to=${BASH_REMATCH[2]}
((jobs < 1)) && jobs=1

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# One level a run, so slow and quick levels spread over the processes; the last levels, with the
# most hazards to wait out, go first so that none is left running alone at the end.
run() {  # LEVEL
    local n="$1"
    mkdir -p "$work/$n/data"
    # shellcheck disable=SC2086 # split on purpose: several options in one
    "$bin" --headless --balance --tries "$tries" --levels "$n-$n" --data-dir "$work/$n/data" \
        --balance-svg "$work/$n/chart.svg" --balance-json "$work/$n/run.json" $extra >"$work/$n/out" 2>"$work/$n/err" ||
        { echo "balance: level $n failed:" >&2; cat "$work/$n/err" >&2; return 1; }
    echo "balance: level $n done" >&2
}
export -f run
export bin tries work extra

seq "$to" -1 "$from" | xargs -P "$jobs" -I{} bash -c 'run {}' || exit 1
files=$(seq "$from" "$to" | sed "s|.*|$work/&/run.json|" | paste -sd, -)
# shellcheck disable=SC2086
"$bin" --headless --balance --balance-merge "$files" --balance-svg "$svg" --balance-json "$out" $extra
