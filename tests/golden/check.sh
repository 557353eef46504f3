#!/usr/bin/env bash
# Runs talven on one golden case and compares stdout, stderr and the exit status.
#
# A case is a folder holding:
#   args    the arguments after the program name (shell words; $MODELS names
#           the shared model collection, $CASE the case's scratch folder)
#   stdout  expected standard output (absent: must be empty)
#   stderr  expected standard error  (absent: must be empty)
#   status  expected exit status     (absent: 0)
#   mask    optional sed script applied to both outputs before comparing, in place
#           of the default mask below (for timings and other run-dependent text)
#   shared  optional lines "<file in golden/models/> <name in the case>": model
#           files the cases share, copied into the case under the given name
# The program runs as "talven" (argv[0]) inside a scratch copy of the case
# folder, so models it translates never land in the source tree.
set -u
talven="$1"; case_src="$2"; MODELS="$3"
here="$(cd "$(dirname "$0")" && pwd)"
CASE="$(mktemp -d)"
trap 'rm -rf "$CASE"' EXIT
cp -r "$case_src"/. "$CASE"/
cd "$CASE"
if [ -f shared ]; then
  while read -r file name; do cp "$here/models/$file" "$name"; done <shared
fi
eval "set -- $(cat args)"
# The runs may use eight worker processes, whatever the caller's bound (or none) says.
( export TALVEN_JOBS=8; exec -a talven "$talven" "$@" ) >actual.stdout 2>actual.stderr </dev/null
status=$?
expected_status=0
[ -f status ] && expected_status="$(cat status)"
[ -f stdout ] || : >stdout
[ -f stderr ] || : >stderr
# The timings and memory of a run, the only text that varies between two runs of a case.
default_mask='s/^time for attractor detection=.*/time for attractor detection=T/
s/^execution time = .*/execution time = T/
s/^memory in use: .*/memory in use: M/
s/[0-9][0-9.e+-]* seconds/T seconds/g
s/^total time costs=.*/total time costs=T/
s/^time for basin computation = .*/time for basin computation = T/
s/^time cost  = .*/time cost  = T/
/^print all the time costs:$/,/^print the number of driver nodes:$/s/[0-9][0-9.e+-]*\t/T\t/g'
apply_mask() { if [ -f mask ]; then sed -f mask "$1"; else sed -e "$default_mask" "$1"; fi; }
fail=0
for stream in stdout stderr; do
  if ! diff -u <(apply_mask "$stream") <(apply_mask "actual.$stream") >"diff.$stream"; then
    echo "--- $stream differs:"; cat "diff.$stream"; fail=1
  fi
done
if [ "$status" != "$expected_status" ]; then
  echo "--- exit status $status, expected $expected_status"; fail=1
fi
exit $fail
