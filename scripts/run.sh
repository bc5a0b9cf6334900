#!/usr/bin/env bash
# Sets up the machine, builds the suite and starts the main program on the
# demo root build/root (under Xvfb when there is no display). The root is
# made when it is missing and kept otherwise, so the PLUs and scales typed
# in stay from one start to the next; `--fresh` as the first argument makes
# it anew (its databases and settings files replaced) before the start.
# Further arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
fresh=()
if [ "${1:-}" = "--fresh" ]; then
  fresh=(--fresh)
  shift
fi
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
build/root/bin/mkroot "${fresh[@]}" build/root
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" build/root/bin/Zoltdesk "$@"
fi
exec build/root/bin/Zoltdesk "$@"
