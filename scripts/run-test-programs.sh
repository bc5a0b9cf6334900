#!/usr/bin/env bash
# Runs every test program of a build folder once whole, as one process, a few
# at a time; prints the end of the output of each program that fails.
# Usage: scripts/run-test-programs.sh <build folder>
set -uo pipefail
build=${1:-build}
export QT_QPA_PLATFORM=offscreen
# Each program in a network namespace of its own, like under CTest.
OWN_NETWORK="$(cd "$(dirname "$0")/.." && pwd)/tests/support/own-network"
export OWN_NETWORK
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
run_one() {
    local program=$1 logs=$2
    local name
    name=$(basename "$program")
    if timeout 900 "$OWN_NETWORK" "$program" --gtest_brief=1 >"$logs/$name.log" 2>&1; then
        echo "whole run passed: $name"
    else
        echo "whole run FAILED: $name (exit $?)"
        # The failed checks and how the run ended, without the platform's chatter.
        grep -E -A6 "Failure$|^\[  FAILED  \]" "$logs/$name.log" | head -n 80
        grep -v "This plugin does not support" "$logs/$name.log" | tail -n 5
        return 1
    fi
}
export -f run_one
shopt -s nullglob
lists=("$build"/test-programs/*)
[ ${#lists[@]} -gt 0 ] || { echo "no test programs listed in $build/test-programs"; exit 1; }
cat "${lists[@]}" | xargs -P 4 -I{} bash -c 'run_one "$1" "$2"' _ {} "$logs"
