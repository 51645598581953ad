#!/bin/sh
# A scripted play-through of one sample level: tristate --level ID --mode MODE on a data
# folder whose progress frontier is level 4 (or $PLAYTHROUGH_PROGRESS), driven by a script, then checks of the trace
# and the stores. Usage: level_playthrough.sh TRISTATE NAME ID MODE FRAMES SCRIPT CHECK...
# Each CHECK is a fixed string that must appear in the trace, or "!" followed by one that
# must not, "=N:TEXT" for one that must appear on exactly N lines, or "store:FILE:TEXT" for a
# text in a store file. $PLAYTHROUGH_ARGS adds options
# to the run (e.g. --joystick buttons1).
set -u
bin=$1 name=$2 level=$3 mode=$4 frames=$5 script=$6
shift 6
dir="playthrough-$name"
rm -rf "$dir" && mkdir -p "$dir/data/Tovrel/offline" || exit 1
printf '{"currentLevel": "%s"}' "${PLAYTHROUGH_PROGRESS:-4}" > "$dir/data/Tovrel/offline/progress.json"
printf "$script" > "$dir/script.txt"
# shellcheck disable=SC2086
"$bin" --headless --level "$level" --mode "$mode" --frames "$frames" --data "$dir/data" ${PLAYTHROUGH_ARGS:-} \
    --script "$dir/script.txt" --trace "$dir/trace.jsonl" > "$dir/log.txt" 2>&1 || { echo "exit code $?"; exit 1; }
status=0
for check in "$@"; do
    case "$check" in
        store:*)
            file=$(echo "$check" | cut -d: -f2); text=$(echo "$check" | cut -d: -f3-)
            grep -qF -- "$text" "$dir/data/Tovrel/offline/$file.json" || { echo "store $file lacks: $text"; status=1; } ;;
        =*)
            count=${check#=}; count=${count%%:*}; text=${check#=*:}
            found=$(grep -cF -- "$text" "$dir/trace.jsonl")
            [ "$found" = "$count" ] || { echo "trace has $found, not $count, lines with: $text"; status=1; } ;;
        !*)
            text=${check#!}
            ! grep -qF -- "$text" "$dir/trace.jsonl" || { echo "trace has: $text"; status=1; } ;;
        *)
            grep -qF -- "$check" "$dir/trace.jsonl" || { echo "trace lacks: $check"; status=1; } ;;
    esac
done
exit $status
