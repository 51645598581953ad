#!/bin/sh
# scripts/setup against a stand-in apt-get whose lock another package manager holds:
# it waits and installs once the lock is free, gives up with a clear message when the
# lock stays held past its bounded wait, and fails at once on any other error.
# Usage: setup_lock.sh SOURCE_DIR
set -u
src=$1
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/bin"
# Nothing is installed, and the user is root: setup goes straight to apt-get.
printf '#!/bin/sh\nexit 0\n' > "$dir/bin/dpkg-query"
printf '#!/bin/sh\necho 0\n' > "$dir/bin/id"
# apt-get: locked for its first $LOCKED calls; $FAIL makes it fail otherwise.
cat > "$dir/bin/apt-get" <<'FAKE'
#!/bin/sh
n=$(cat "$STATE/calls" 2>/dev/null || echo 0)
echo $((n + 1)) > "$STATE/calls"
if [ "$n" -lt "$LOCKED" ]; then
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
  exit 100
fi
[ -n "${FAIL:-}" ] && { echo "E: Unable to locate package nosuch" >&2; exit 100; }
echo "$*" >> "$STATE/done"
exit 0
FAKE
chmod +x "$dir/bin/"*
status=0
run() {  # run LOCKED WAIT [FAIL]: setup's exit code; its stderr in $dir/err
    rm -rf "$dir/state" && mkdir "$dir/state"
    STATE="$dir/state" LOCKED=$1 TRISTATE_SETUP_LOCK_WAIT=$2 FAIL=${3:-} PATH="$dir/bin:$PATH" \
        bash "$src/scripts/setup" > "$dir/out" 2> "$dir/err"
}

run 2 30; rc=$?
[ $rc -eq 0 ] || { echo "locked twice: exit code $rc"; cat "$dir/err"; status=1; }
grep -q 'waiting up to 30 s' "$dir/err" || { echo "locked twice: no waiting line"; status=1; }
[ "$(grep -c 'waiting' "$dir/err")" -eq 1 ] || { echo "locked twice: the waiting line repeats"; status=1; }
grep -q '^install ' "$dir/state/done" 2>/dev/null || { echo "locked twice: nothing installed"; status=1; }

run 1000 2; rc=$?
[ $rc -eq 1 ] || { echo "locked for good: exit code $rc"; status=1; }
grep -q 'still holds the lock after 2 s' "$dir/err" || { echo "locked for good: no clear message"; cat "$dir/err"; status=1; }
grep -q 'held by process 4242' "$dir/err" || { echo "locked for good: the holder is not named"; status=1; }
[ ! -e "$dir/state/done" ] || { echo "locked for good: apt-get ran past the lock"; status=1; }

run 0 30 fail; rc=$?
[ $rc -eq 1 ] || { echo "other error: exit code $rc"; status=1; }
grep -q 'Unable to locate package' "$dir/err" || { echo "other error: apt-get's message is lost"; status=1; }
! grep -q 'waiting' "$dir/err" || { echo "other error: setup waited"; status=1; }
[ "$(cat "$dir/state/calls")" -eq 1 ] || { echo "other error: apt-get was retried"; status=1; }
exit $status
