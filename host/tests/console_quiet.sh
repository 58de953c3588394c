#!/bin/sh
# The host's console carries only the module's own lines: without a runtime
# folder from the session (a service, a cron job) it makes a private one
# instead of letting Qt warn about it, and tightens one left open.
# usage: console_quiet.sh KAVRA_HOST WORKDIR
set -u
host=$1 work=$2
rm -rf "$work" && mkdir -p "$work/tmp" && cd "$work" || exit 1
unset XDG_RUNTIME_DIR
export TMPDIR="$work/tmp" QT_QPA_PLATFORM=offscreen
runtime="$TMPDIR/kavra-runtime-$(id -u)"
failed=0
for case in new open; do
  [ "$case" = open ] && chmod 0755 "$runtime"
  "$host" --db "$case.db" init > out.txt 2> err.txt || { failed=1; echo "FAIL $case: init failed"; cat err.txt; }
  if [ -s err.txt ]; then failed=1; echo "FAIL $case: the console got:"; cat err.txt; fi
  mode=$(stat -c %a "$runtime" 2>/dev/null)
  if [ "$mode" != 700 ]; then failed=1; echo "FAIL $case: runtime folder mode ${mode:-missing}"; fi
done
[ "$failed" = 0 ] && echo "console quiet"
