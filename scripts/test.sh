#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test through CTest,
# then runs each test program once whole, as one process: CTest gives every
# test a process of its own, which hides state or timers that one test leaves
# to the next.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build -j"$(nproc)" --output-on-failure --timeout 600
bash scripts/run-test-programs.sh build
