#!/bin/sh
# A new player's first level, the way the player meets it: a fresh data folder and no
# --level, so the intro plays into level 1. Two swipes win it: one to the right rolls the
# droplet over the atoms H and O and the ice row (it cools, it stays water) to the foot of
# the ledge, and the tutorial moves from "SWIPE >" to "JUMP ^"; a swipe up and to the right
# lands it on the ledge, over the second H and into the finish flower. The win window opens,
# progress "2" is stored, and the next run on the same folder opens the title screen, whose
# play button opens the map. Usage: first_run_playthrough.sh TRISTATE
set -u
bin=$1
dir=playthrough-firstrun
. "$(dirname "$0")/playthrough_common.sh"

printf '%s\n' "320 screenshot $dir/level1.png" "330 swipe 300 300 500 300 60" "400 probe" \
    "440 swipe 500 400 560 250 100" "590 screenshot $dir/win.png" > "$dir/first.txt"
"$bin" --headless --frames 600 --data "$dir/data" --script "$dir/first.txt" --trace "$dir/first.jsonl" \
    > "$dir/first.log" 2>&1 || { echo "first run: exit code $?"; exit 1; }
need "$dir/first.jsonl" '"introEnd","state":"dispose"' '"screenClose","screen":"IntroScene"' \
    '"levelBuilt","level":"1","mode":"NormalGameMode"' '"endInit","level":"1"' \
    '"machine":"tutorial","step":"1","status":"use"' '"machine":"tutorial","step":"1","status":"done"' \
    '"machine":"tutorial","step":"2","status":"use"' '"tutorialEnd","machine":"tutorial"' \
    '"state":"WATER","thermometer":0.' \
    '"levelEnd","level":"1","result":"win","atoms":3' '"windowOpen","window":"WinWindow"'
[ "$(grep -c '"name":"collectAnyAtom"' "$dir/first.jsonl")" -eq 3 ] || { echo "not three atoms collected"; status=1; }
! grep -q '"state":"ICE"' "$dir/first.jsonl" || { echo "the droplet froze"; status=1; }
need "$dir/data/Tovrel/offline/progress.json" '"currentLevel": "2"'
test -s "$dir/win.png" || { echo "no screenshot of the win window"; status=1; }

printf '100 tap 512 495\n' > "$dir/later.txt"
"$bin" --headless --frames 200 --data "$dir/data" --script "$dir/later.txt" --trace "$dir/later.jsonl" \
    > "$dir/later.log" 2>&1 || { echo "later run: exit code $?"; exit 1; }
need "$dir/later.jsonl" '"screenShown","screen":"GlobalMenu"' '"screenShown","screen":"Menu"' '"mapBuilt","levels":80' '"hero":"1"'
! grep -q 'IntroScene' "$dir/later.jsonl" || { echo "the intro played again"; status=1; }
! grep -q '"levelBuilt"' "$dir/later.jsonl" || { echo "a level opened without a tap on the map"; status=1; }
exit $status
