#!/usr/bin/env bash
# Sets up the machine, builds the suite, makes a fresh demo root in build/root
# and starts the main program (under Xvfb when there is no display).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
build/root/bin/mkroot --fresh build/root
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" build/root/bin/Zoltdesk "$@"
fi
exec build/root/bin/Zoltdesk "$@"
