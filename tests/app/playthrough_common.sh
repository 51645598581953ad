# Sourced by the play-through scripts of several runs once $dir names their folder: makes
# the folder afresh, starts $status at 0 and gives need FILE TEXT..., which sets $status to 1
# and names each text the file lacks.
rm -rf "$dir" && mkdir -p "$dir" || exit 1
status=0
need() {
    file=$1
    shift
    for text in "$@"; do
        grep -qF -- "$text" "$file" || { echo "$file lacks: $text"; status=1; }
    done
}
