#!/usr/bin/env bash
# Builds what changed and runs every test, headless.
# With --sanitize: the same in build-sanitize/, under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox
if [ "${1:-}" = "--sanitize" ]; then
    if [ ! -f build-sanitize/build.ninja ]; then
        cmake -S . -B build-sanitize -G Ninja -DKANVORO_SANITIZE=ON
    fi
    cmake --build build-sanitize -j2
    # The sanitizers' settings are the tests' own (tests/CMakeLists.txt).
    exec ctest --test-dir build-sanitize --output-on-failure -j2
fi
ctest --test-dir build --output-on-failure -j2
