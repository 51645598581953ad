#!/bin/sh
# --until-screen on a fresh data folder (the first screen is the intro) and on one with
# progress stored (the title screen): each run ends soon after its first screen, well
# before its frame limit, with the loading overlay gone, and leaves its screenshot.
# Usage: until_screen.sh TRISTATE
set -u
bin=$1
dir=until-screen
rm -rf "$dir" && mkdir -p "$dir/data2/Tovrel/offline" || exit 1
printf '{"currentLevel": "4"}' > "$dir/data2/Tovrel/offline/progress.json"
status=0
for n in 1 2; do
    data="$dir/data"; [ $n -eq 2 ] && data="$dir/data2"
    "$bin" --headless --frames 900 --until-screen --data "$data" --trace "$dir/run$n.jsonl" \
        --screenshot "$dir/run$n.png" > "$dir/run$n.log" 2>&1 || { echo "run $n: exit code $?"; exit 1; }
    test -s "$dir/run$n.png" || { echo "run $n: no screenshot"; status=1; }
    grep '"loadingScreen"' "$dir/run$n.jsonl" | tail -1 | grep -q '"shown":false' ||
        { echo "run $n: the loading overlay still shows at the end"; status=1; }
    frames=$(grep '"event":"exit"' "$dir/run$n.jsonl" | sed 's/.*"frames":\([0-9]*\).*/\1/')
    [ "${frames:-900}" -lt 900 ] || { echo "run $n: ran to the frame limit"; status=1; }
done
grep -q '"screenShown","screen":"IntroScene"' "$dir/run1.jsonl" || { echo "run 1: no intro"; status=1; }
! grep -q '"levelBuilt"' "$dir/run1.jsonl" || { echo "run 1: went on into the level"; status=1; }
grep -q '"screenShown","screen":"GlobalMenu"' "$dir/run2.jsonl" || { echo "run 2: no title screen"; status=1; }
exit $status
