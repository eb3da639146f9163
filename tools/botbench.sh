#!/usr/bin/env bash
# Plays the bot's whole game from a fresh save over many seeds and tells how many reach the
# last level, and where the others stopped; then, level by level, where games were lost.
#
#   tools/botbench.sh [-b BINARY] [-n SEEDS] [-s FIRST_SEED] [-l LEVEL] [-d DT] [-t SECONDS] [-j JOBS]
#                     [-x "MORE OPTIONS"]
#
# Defaults: build/rel/slingahoy, 20 seeds from 1, level 36, the game's own frame step, 300 s a
# run, 4 runs at once. A run that has not ended in time is counted as "timeout". -x passes more
# options to every run, e.g. -x "--launcher cannon-v2".
set -u

bin=build/rel/slingahoy
seeds=20
first=1
level=36
dt=""
limit=300
jobs=4
extra=""
while getopts "b:n:s:l:d:t:j:x:h" opt; do
    case "$opt" in
        b) bin="$OPTARG" ;;
        n) seeds="$OPTARG" ;;
        s) first="$OPTARG" ;;
        l) level="$OPTARG" ;;
        d) dt="$OPTARG" ;;
        t) limit="$OPTARG" ;;
        j) jobs="$OPTARG" ;;
        x) extra="$OPTARG" ;;
        *) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
    esac
done
if [[ ! -x "$bin" ]]; then
    echo "botbench: no program at $bin (build it first, or pass -b)" >&2
    exit 2
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

one() {  # one SEED: prints "seed code level games seconds"
    local seed="$1" dir="$work/$1" code start end stopped games lostat
    mkdir -p "$dir/data"
    local args=(--headless --autoplay --until-level "$level" --data-dir "$dir/data" --seed "$seed" --log "$dir/log")
    [[ -n "$dt" ]] && args+=(--dt "$dt")
    # shellcheck disable=SC2206 # split on purpose: several options in one
    [[ -n "$extra" ]] && args+=($extra)
    start=$(date +%s.%N)
    timeout "$limit" "$bin" "${args[@]}" >"$dir/out" 2>&1
    code=$?
    end=$(date +%s.%N)
    # The last level that was announced is where the run stopped.
    stopped=$(grep -Eo '(throw|cannon shot) [0-9]* at level [0-9]*' "$dir/log" 2>/dev/null | tail -1 | awk '{print $NF}')
    games=$(grep -c 'Autoplay: a new game' "$dir/log" 2>/dev/null)
    # A game ends at the level of its last throw: one line per lost game, for the summary.
    lostat=$(awk '/Autoplay: (throw|cannon shot) [0-9]* at level/ {for (i = 1; i < NF; i++) if ($i == "level") l = $(i + 1)}
                  /Autoplay: a new game|Autoplay: the game ended/ {print l}' "$dir/log" 2>/dev/null)
    [[ -n "$lostat" ]] && printf '%s\n' "$lostat" >"$dir/lost"
    printf '%s %s %s %s %.1f\n' "$seed" "$code" "${stopped:--}" "$((games + 1))" "$(echo "$end - $start" | bc)"
}
export -f one
export work bin level dt limit extra

printf 'seeds %s..%s, level %s, dt %s, limit %ss%s\n' "$first" "$((first + seeds - 1))" "$level" "${dt:-default}" "$limit" "${extra:+, options $extra}"
seq "$first" "$((first + seeds - 1))" | xargs -P "$jobs" -I{} bash -c 'one {}' | sort -n >"$work/results"
won=0
timeouts=0
while read -r seed code stopped games secs; do
    case "$code" in
        0) what="reached level $level"; won=$((won + 1)) ;;
        124) what="timeout (last throw at level $stopped)"; timeouts=$((timeouts + 1)) ;;
        3) what="game over at level $stopped" ;;
        *) what="exit $code (last throw at level $stopped)" ;;
    esac
    printf 'seed %3s  %-40s games %s  %ss\n' "$seed" "$what" "$games" "$secs"
done <"$work/results"
printf 'won %d of %d, %d timed out\n' "$won" "$seeds" "$timeouts"
if compgen -G "$work/*/lost" >/dev/null; then
    printf 'games lost, by level:'
    cat "$work"/*/lost | sort -n | uniq -c | awk '{printf " %s (%s)", $2, $1}'
    printf '\n'
else
    printf 'no game lost at any level\n'
fi
