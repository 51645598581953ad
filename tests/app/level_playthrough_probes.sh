#!/bin/sh
# level_playthrough.sh with checks on the hero's numbers in the probe lines as well.
# Usage: the arguments of level_playthrough.sh; a CHECK of the form "probe:F:FIELD<N" or
# "probe:F:FIELD>N" compares the hero's FIELD (x, y, vx, vy, thermometer) in the probe of
# frame F with N; "still:F1-F2:FIELD<N" asks that FIELD vary by less than N over the probes
# of frames F1 to F2; every other CHECK goes to level_playthrough.sh as it stands.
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
        probe:* | still:*) probes="$probes $c" ;;
        *) set -- "$@" "$c" ;;
    esac
    i=$((i + 1))
done
"$here/level_playthrough.sh" "$bin" "$name" "$level" "$mode" "$frames" "$script" "$@"
status=$?
trace="playthrough-$name/trace.jsonl"
heroField() { # FRAME FIELD: the field of the hero in the probe of that frame
    grep "^{\"frame\":$1," "$trace" | grep '"event":"probe"' | sed 's/.*"hero":{//' | head -n 1 |
        grep -o "\"$2\":[-0-9.eE+]*" | head -n 1 | cut -d: -f2
}
for check in $probes; do
    case "$check" in
        still:*)
            rule=${check#still:}
            range=${rule%%:*} cmp=${rule#*:}
            first=${range%-*} last=${range#*-} field=${cmp%%<*} limit=${cmp#*<}
            values=""
            f=$first
            while [ "$f" -le "$last" ]; do
                values="$values $(heroField "$f" "$field")"
                f=$((f + 1))
            done
            if ! echo "$values" | awk -v l="$limit" -v field="$field" '{ if (NF < 2) exit 1; lo = hi = $1
                    for (i = 2; i <= NF; i++) { if ($i < lo) lo = $i; if ($i > hi) hi = $i }
                    if (hi - lo >= l) { printf "%s varies by %g\n", field, hi - lo; exit 1 } }'; then
                echo "probes of frames $range: $field does not stay within $limit"
                status=1
            fi
            continue ;;
    esac
    rule=${check#probe:}
    frame=${rule%%:*}
    cmp=${rule#*:}
    case "$cmp" in
        *"<"*) field=${cmp%%<*} op="<" limit=${cmp#*<} ;;
        *">"*) field=${cmp%%>*} op=">" limit=${cmp#*>} ;;
        *) echo "bad probe check: $check"; status=1; continue ;;
    esac
    value=$(heroField "$frame" "$field")
    if [ -z "$value" ]; then echo "no probe of frame $frame with $field"; status=1; continue; fi
    if ! awk -v v="$value" -v l="$limit" -v op="$op" 'BEGIN { exit !((op == "<") ? (v + 0 < l + 0) : (v + 0 > l + 0)) }'; then
        echo "probe of frame $frame: $field is $value, not $op $limit"
        status=1
    fi
done
exit $status
