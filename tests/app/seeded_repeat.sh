#!/bin/sh
# Two headless runs of one sample level with the same --seed and script must leave the same
# trace, frame for frame and probe for probe, once what the machine's speed decides is taken out:
# the wall clock (`ms` of every line, the build `phases`) and the data folder. (Headless runs load
# a fixed number of files per frame, so a loaded machine does not start the level a frame later.)
# Usage: seeded_repeat.sh TRISTATE NAME LEVEL FRAMES SCRIPT [TEXT...]; each TEXT must appear in
# the trace (so the run shows what it is meant to repeat).
set -u
bin=$1 name=$2 level=$3 frames=$4 script=$5
shift 5
dir="seeded-$name"
rm -rf "$dir" && mkdir -p "$dir" || exit 1
printf "$script" > "$dir/script.txt"
for run in 1 2; do
    mkdir -p "$dir/data$run/Tovrel/offline"
    printf '{"currentLevel": "%s"}' "$level" > "$dir/data$run/Tovrel/offline/progress.json"
    "$bin" --headless --level "$level" --frames "$frames" --seed 5 --data "$dir/data$run" --script "$dir/script.txt" \
        --trace "$dir/trace$run.jsonl" > "$dir/log$run.txt" 2>&1 || { echo "run $run: exit code $?"; exit 1; }
    sed -e 's/"ms":[0-9.]*,//' -e 's/"phases":{[^}]*}//' -e 's/"data":"[^"]*"//' "$dir/trace$run.jsonl" > "$dir/plain$run.jsonl"
done
status=0
for text in "$@"; do
    grep -qF -- "$text" "$dir/plain1.jsonl" || { echo "trace lacks: $text"; status=1; }
done
diff "$dir/plain1.jsonl" "$dir/plain2.jsonl" > "$dir/diff.txt" || { echo "the runs differ:"; head -20 "$dir/diff.txt"; status=1; }
exit $status
