#!/usr/bin/env bash
# The benchmarks of a whole run against the bare window (tools/barewindow), side by side in one
# run: start-up, peak memory and idle-frame CPU (tools/perfbench.sh), then a bot's whole game in
# a window with --stats while the bare window runs as many frames beside it, for the longest
# frame and the draw calls of the busiest level. The game steps 1/60 s a frame, as a headless
# game of the same seed does, so the two play the same throws. Needs a display (run under
# xvfb-run -a -s "-screen 0 1920x1080x24").
#
#   tools/gamebench.sh [-b BUILD_DIR] [-s SEED] [-l LEVEL] [-o OUT_DIR] [-r ROUNDS]
#
# Defaults: build/rel, seed 1, level 36, a fresh folder, 7 rounds of tools/perfbench.sh (0 skips
# it). OUT_DIR keeps game.json, bare.json and headless.json (the --stats files).
set -euo pipefail
build=build/rel
seed=1
level=36
out=""
rounds=7
while getopts "b:s:l:o:r:h" opt; do
    case "$opt" in
        b) build="$OPTARG" ;;
        s) seed="$OPTARG" ;;
        l) level="$OPTARG" ;;
        o) out="$OPTARG" ;;
        r) rounds="$OPTARG" ;;
        *) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
    esac
done
game="$build/slingahoy"
bare="$build/barewindow"
for p in "$game" "$bare"; do
    [[ -x "$p" ]] || { echo "gamebench: no program at $p (build it first, or pass -b)" >&2; exit 2; }
done
[[ -n "${DISPLAY:-}" ]] || { echo "gamebench: needs a display" >&2; exit 2; }
here="$(cd "$(dirname "$0")" && pwd)"
[[ -n "$out" ]] || out="$(mktemp -d)"
mkdir -p "$out"
size=1280x720

if ((rounds > 0)); then
    echo "== start-up, peak memory, idle frames ($rounds rounds)"
    ROUNDS="$rounds" "$here/perfbench.sh" "$bare" "$game"
    echo
    # The same start-up from inside each program: its start to its first presented frame.
    first() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["firstFrameSeconds"])' "$1"; }
    median() { sort -n | awk '{a[NR]=$1} END{print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
    : >"$out/first-bare"; : >"$out/first-game"; : >"$out/first-menu"
    for ((r = 0; r < rounds; ++r)); do
        "$bare" --size "$size" --frames 1 --stats "$out/f.json" && first "$out/f.json" >>"$out/first-bare"
        for s in game menu; do
            scene=game; [[ "$s" = menu ]] && scene=Main
            rm -rf "$out/data-first"
            "$game" --scene "$scene" --frames 1 --size "$size" --data-dir "$out/data-first" --stats "$out/f.json" \
                >/dev/null 2>&1 && first "$out/f.json" >>"$out/first-$s"
        done
    done
    fb=$(median <"$out/first-bare")
    for s in game menu; do
        fs=$(median <"$out/first-$s")
        awk -v s="$s" -v a="$fs" -v b="$fb" 'BEGIN{printf "firstFrameSeconds (%s): %.3f s against %.3f s, x %.2f\n", s, a, b, a / b}'
    done
    echo
fi

echo "== a whole game: seed $seed to level $level, $size"
rm -rf "$out/data-headless" "$out/data-window"
code=0
"$game" --headless --autoplay --until-level "$level" --seed "$seed" --data-dir "$out/data-headless" \
    --stats "$out/headless.json" >"$out/headless.log" 2>&1 || code=$?
frames=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["frames"])' "$out/headless.json")
echo "headless: exit $code, $frames frames"
# Side by side: the bare window swaps as many frames at 60 Hz while the game plays.
"$bare" --size "$size" --frames "$frames" --fps 60 --stats "$out/bare.json" &
barepid=$!
code=0
"$game" --autoplay --until-level "$level" --seed "$seed" --dt 0.0166666667 --size "$size" \
    --data-dir "$out/data-window" --stats "$out/game.json" --log "$out/game.log" >/dev/null 2>&1 || code=$?
wait "$barepid"
echo "window: exit $code"

python3 - "$out/game.json" "$out/bare.json" <<'PY'
import json, sys
g = json.load(open(sys.argv[1]))
b = json.load(open(sys.argv[2]))
def ratio(a, c):
    return f"{a / c:.2f}" if c else "n/a"
print(f"{'':34} {'game':>10} {'bare':>10} {'x':>7}")
for name, key in (("longest frame, ms", "frameMs"), ("longest frame's work, ms", "workMs")):
    print(f"{name:34} {g[key]['max']:10.1f} {b[key]['max']:10.1f} {ratio(g[key]['max'], b[key]['max']):>7}")
for p in ("p50", "p99"):
    print(f"{'frame ' + p + ', ms':34} {g['frameMs'][p]:10.1f} {b['frameMs'][p]:10.1f} {ratio(g['frameMs'][p], b['frameMs'][p]):>7}")
print(f"{'frames':34} {g['frames']:10} {b['frames']:10}")
print(f"{'peak resident, MiB':34} {g['peakResidentBytes'] / 2**20:10.1f} {b['peakResidentBytes'] / 2**20:10.1f} "
      f"{ratio(g['peakResidentBytes'], b['peakResidentBytes']):>7}")
levels = g.get("levels", [])
if levels:
    busiest = max(levels, key=lambda l: (l["drawCallsMedian"], l["drawCallsMax"]))
    most = max(levels, key=lambda l: l["drawCallsMax"])
    print(f"{'draw calls, busiest level (median)':34} {busiest['drawCallsMedian']:10} {0:10} {'n/a':>7}"
          f"   level {busiest['level']}, max {busiest['drawCallsMax']} at frame {busiest.get('drawCallsMaxAtFrame')}")
    print(f"{'draw calls, most in a frame':34} {most['drawCallsMax']:10} {0:10} {'n/a':>7}   level {most['level']}")
    print(f"textures {g['textures']} ({g['atlasPages']} atlas pages), {g['textureBytes'] / 2**20:.1f} MiB at the end")
    print("allocations per steady frame %s (%s steady frames, %s allocating, at most %s)" % (
        g["allocationsPerSteadyFrame"], g["steadyFrames"], g["allocatingSteadyFrames"], g["allocationsMaxSteadyFrame"]))
    print("\nlevel  frames  calls(median max)  work max ms  frame max ms")
    for l in levels:
        print(f"{l['level']:5} {l['frames']:7} {l['drawCallsMedian']:9} {l['drawCallsMax']:4} {l['workMsMax']:12.1f} {l['frameMsMax']:13.1f}")
print("\nlongest frames of the game:")
for f in g["longestFrames"]:
    print(f"  frame {f['frame']:6} level {f['level']:2}: {f['frameMs']:7.1f} ms (work {f['workMs']:.1f}), "
          f"{f['allocations']} allocations, {f['unsettledBy'] or 'in play'}")
print("The bare window draws nothing (one clear a frame), so draw calls have no ratio.")
PY
echo "figures kept in $out"
