#!/bin/sh
# Checks the level clock of a play-through trace around its pauses: probes at frames A and
# B, both inside one pause, read the same clock; a probe at frame C, in a later pause,
# reads that clock plus the running time since the resume between B and C (within one
# frame, at 30 frames a second). Usage: pause_clock.sh TRACE A B C
set -u
trace=$1 a=$2 b=$3 c=$4
clock() { grep "\"frame\":$1,.*\"event\":\"probe\"" "$trace" | grep -o '"clock":[0-9.]*' | cut -d: -f2; }
resumeFrame=$(grep '"event":"resume"' "$trace" | grep -o '"frame":[0-9]*' | cut -d: -f2 |
    awk -v b="$b" -v c="$c" '$1 > b && $1 < c { print; exit }')
pauseFrame=$(grep '"event":"pause"' "$trace" | grep -o '"frame":[0-9]*' | cut -d: -f2 |
    awk -v r="$resumeFrame" '$1 > r { print; exit }')
ca=$(clock "$a") cb=$(clock "$b") cc=$(clock "$c")
echo "clocks $ca $cb $cc, resume at $resumeFrame, pause again at $pauseFrame"
[ -n "$ca" ] && [ -n "$cc" ] && [ -n "$resumeFrame" ] && [ -n "$pauseFrame" ] || exit 1
awk -v a="$ca" -v b="$cb" -v c="$cc" -v r="$resumeFrame" -v p="$pauseFrame" 'BEGIN {
    if (a != b) { print "the clock moved during the pause"; exit 1 }
    d = c - b - (p - r) / 30; if (d < 0) d = -d
    if (d > 1.5 / 30) { print "the clock did not go on from the pause"; exit 1 }
}'
