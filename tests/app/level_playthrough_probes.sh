#!/bin/sh
# level_playthrough.sh with checks on the hero's numbers in the probe lines as well.
# Usage: the arguments of level_playthrough.sh; a CHECK of the form "probe:F:FIELD<N" or
# "probe:F:FIELD>N" compares the hero's FIELD (x, y, vx, vy, thermometer) in the probe of
# frame F with N; every other CHECK goes to level_playthrough.sh as it stands.
set -u
here=$(dirname "$0")
bin=$1 name=$2 level=$3 mode=$4 frames=$5 script=$6
shift 6
probes=""
n=$#
i=0
while [ $i -lt $n ]; do
    c=$1
    shift
    case "$c" in
        probe:*) probes="$probes $c" ;;
        *) set -- "$@" "$c" ;;
    esac
    i=$((i + 1))
done
"$here/level_playthrough.sh" "$bin" "$name" "$level" "$mode" "$frames" "$script" "$@"
status=$?
trace="playthrough-$name/trace.jsonl"
for check in $probes; do
    rule=${check#probe:}
    frame=${rule%%:*}
    cmp=${rule#*:}
    case "$cmp" in
        *"<"*) field=${cmp%%<*} op="<" limit=${cmp#*<} ;;
        *">"*) field=${cmp%%>*} op=">" limit=${cmp#*>} ;;
        *) echo "bad probe check: $check"; status=1; continue ;;
    esac
    hero=$(grep "^{\"frame\":$frame," "$trace" | grep '"event":"probe"' | sed 's/.*"hero":{//' | head -n 1)
    value=$(echo "$hero" | grep -o "\"$field\":[-0-9.eE+]*" | head -n 1 | cut -d: -f2)
    if [ -z "$value" ]; then echo "no probe of frame $frame with $field"; status=1; continue; fi
    if ! awk -v v="$value" -v l="$limit" -v op="$op" 'BEGIN { exit !((op == "<") ? (v + 0 < l + 0) : (v + 0 > l + 0)) }'; then
        echo "probe of frame $frame: $field is $value, not $op $limit"
        status=1
    fi
done
exit $status
