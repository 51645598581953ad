#!/bin/sh
# Scripted play-throughs of the screens around the levels. A first run plays the
# intro through its four scenes into level 1; a later run goes title -> settings
# (the sound toggle, stored at once) -> about (a tap stops its creeping, the
# privacy-policy link opens) -> back, back -> cross-promotion (a swipe; a banner's
# play button opens nothing on the desktop) -> back -> play -> map
# -> puzzle gallery -> back (the map again) -> the professor (the intro replayed,
# skipped: the title) -> play -> map -> back (title) -> back (exit). Each run writes
# a screenshot of every screen it passes. A third run opens the fact page of an
# assembled picture. Usage: menu_playthrough.sh TRISTATE
set -u
bin=$1
dir=playthrough-menus
. "$(dirname "$0")/playthrough_common.sh"

printf '100 screenshot %s/intro.png\n' "$dir" > "$dir/first.txt"
"$bin" --headless --frames 260 --data "$dir/data" --script "$dir/first.txt" --trace "$dir/first.jsonl" \
    > "$dir/first.log" 2>&1 || { echo "first run: exit code $?"; exit 1; }
need "$dir/first.jsonl" '"introState","state":"scene1"' '"introState","state":"scene2"' \
    '"introState","state":"scene3"' '"introState","state":"scene4"' '"introEnd","state":"dispose"' \
    '"screenClose","screen":"IntroScene"' '"levelBuilt","level":"1"'
[ "$(grep -c '"introEnd"' "$dir/first.jsonl")" -eq 1 ] || { echo "the intro ended more than once"; status=1; }

cat > "$dir/later.txt" <<SCRIPT
80 screenshot $dir/title.png
85 tap 974 50
100 tap 460 275
102 screenshot $dir/settings.png
105 tap 517 373
125 screenshot $dir/about.png
126 tap 20 600
128 tap 549 320
130 back
132 back
135 tap 96 40
149 screenshot $dir/crosspromo.png
150 swipe 800 320 200 320 200
168 tap 511 470
170 back
175 tap 512 496
205 tap 75 527
235 screenshot $dir/gallery.png
240 back
275 tap 168 293
310 tap 973 589
340 tap 512 496
370 back
400 back
SCRIPT
"$bin" --headless --frames 420 --data "$dir/data" --script "$dir/later.txt" --trace "$dir/later.jsonl" \
    > "$dir/later.log" 2>&1 || { echo "later run: exit code $?"; exit 1; }
need "$dir/later.jsonl" '"screenShown","screen":"GlobalMenu"' '"screenShown","screen":"SettingsMenu"' \
    '"screenShown","screen":"AboutUsMenu"' '"action":"AboutUsMenu.close"' '"action":"SettingsMenu.close"' \
    '"screenShown","screen":"CrossPromoMenu"' '"swipe","result":"swipeLeft"' '"action":"CrossPromoMenu.close"' \
    '"screenShown","screen":"Menu"' '"screenShown","screen":"PuzzleMenu"' '"action":"PuzzleMenu.close"' \
    '"screenShown","screen":"IntroScene"' '"introEnd","state":"scene2"' '"action":"openGlobalMenu"' '"action":"exit"' \
    '"page":"SettingsMenu"' '"event":"exit"' '"openLink","url":"https://tristate-game.example/privacy"'
[ "$(grep -c '"openLink"' "$dir/later.jsonl")" -eq 1 ] || { echo "a link other than the privacy policy opened"; status=1; }
need "$dir/data/Tovrel/offline/settings.json" '"soundsVolume": "0"' '"musicVolume": "0"'
# A run with the first picture assembled: map -> gallery (the picture, its label "new" and
# play button) -> its fact page -> back (the gallery) -> back (the map) -> back (title).
mkdir -p "$dir/facts/Tovrel/offline"
printf '{"currentLevel": "4"}' > "$dir/facts/Tovrel/offline/progress.json"
printf '{"100": {"101": true, "102": true, "103": true, "104": true, "105": true, "106": true, "107": true, "108": true, "109": true}, "numAssembledParts": 9}' \
    > "$dir/facts/Tovrel/offline/puzzle.json"
cat > "$dir/facts.txt" <<SCRIPT
80 tap 512 496
110 tap 75 527
140 screenshot $dir/assembled.png
145 tap 512 506
180 screenshot $dir/fact.png
185 back
190 back
220 back
SCRIPT
"$bin" --headless --frames 240 --data "$dir/facts" --script "$dir/facts.txt" --trace "$dir/facts.jsonl" \
    > "$dir/facts.log" 2>&1 || { echo "facts run: exit code $?"; exit 1; }
need "$dir/facts.jsonl" '"screenShown","screen":"PuzzleMenu"' '"screenShown","screen":"PlayPuzzlePage"' \
    '"headTalk","name":"fact01"' '"action":"PlayPuzzlePage.close"' '"action":"PuzzleMenu.close"' '"action":"openGlobalMenu"'
need "$dir/facts/Tovrel/offline/puzzle.json" '"playing"'
for shot in intro title settings about crosspromo gallery assembled fact; do
    [ -s "$dir/$shot.png" ] || { echo "no screenshot $shot.png"; status=1; }
done
exit $status
