#!/usr/bin/env bash
# Start-up, peak memory and idle-frame CPU of the program against the bare window
# (tools/barewindow), measured side by side: the runs of every program are interleaved and the
# medians reported. Several builds of the program may be given to compare them in one run.
# Needs a display (run under xvfb-run -a -s "-screen 0 1920x1080x24").
#
#   tools/perfbench.sh BAREWINDOW PROGRAM [PROGRAM...]   (ROUNDS=7 by default)
set -euo pipefail
bare=${1:?usage: tools/perfbench.sh BAREWINDOW PROGRAM [PROGRAM...]}
shift
rounds=${ROUNDS:-7}
idle=${IDLE_FRAMES:-300}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# One run: "wall_ms peak_KiB cpu_ms".
run() {
    local t0 t1 out kib user sys
    t0=$(date +%s%N)
    /usr/bin/time -o "$data/time" -f "%M %U %S" "$@" >/dev/null 2>&1 || true
    out=$(tail -1 "$data/time")
    t1=$(date +%s%N)
    read -r kib user sys <<<"$out"
    echo "$(( (t1 - t0) / 1000000 )) $kib $(awk -v u="$user" -v s="$sys" 'BEGIN{printf "%d", (u+s)*1000}')"
}
median() { sort -n | awk '{a[NR]=$1} END{print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

declare -A col
for ((r = 0; r < rounds; ++r)); do
    col[bare]+="$(run "$bare" --frames 1)"$'\n'
    col[bareidle]+="$(run "$bare" --frames "$idle" --fps 60)"$'\n'
    i=0
    for p in "$@"; do
        col[game$i]+="$(run "$p" --scene game --frames 1 --data-dir "$data/p$i")"$'\n'
        col[menu$i]+="$(run "$p" --scene Main --frames 1 --data-dir "$data/p$i")"$'\n'
        col[idle$i]+="$(run "$p" --scene Main --frames "$idle" --data-dir "$data/p$i")"$'\n'
        i=$((i + 1))
    done
done
field() { printf '%s' "${col[$1]}" | awk -v f="$2" 'NF{print $f}' | median; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{printf "%.2f", (b > 0 ? a/b : 0)}'; }
bw=$(field bare 1); bm=$(field bare 2)
perframe() { awk -v a="$1" -v b="$2" -v n="$idle" 'BEGIN{printf "%.3f", (a-b)/(n-1)}'; }
bpf=$(perframe "$(field bareidle 3)" "$(field bare 3)")
printf '%-44s %9s %6s %9s %6s %10s %6s\n' "" "first_ms" "x" "peak_MiB" "x" "idle_ms" "x"
printf '%-44s %9s %6s %9.1f %6s %10s %6s\n' "bare window" "$bw" 1 "$(awk -v a="$bm" 'BEGIN{print a/1024}')" 1 "$bpf" 1
i=0
for p in "$@"; do
    for s in game menu; do
        w=$(field "$s$i" 1); m=$(field "$s$i" 2)
        extra="" ; extraX=""
        if [ "$s" = menu ]; then
            extra=$(perframe "$(field "idle$i" 3)" "$(field "menu$i" 3)"); extraX=$(ratio "$extra" "$bpf")
        fi
        printf '%-44s %9s %6s %9.1f %6s %10s %6s\n' "$p ($s)" "$w" "$(ratio "$w" "$bw")" \
            "$(awk -v a="$m" 'BEGIN{print a/1024}')" "$(ratio "$m" "$bm")" "$extra" "$extraX"
    done
    i=$((i + 1))
done
echo "first_ms: launch to exit after one drawn frame; peak_MiB: peak resident memory;"
echo "idle_ms: CPU per frame of an idle capped window ($idle frames less one), the menu for the program;"
echo "$rounds interleaved rounds, medians."
