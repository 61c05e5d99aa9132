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
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp"
    # The sanitizers print their own stacks; Qt Test's crash handler would attach a debugger after their abort.
    export QTEST_DISABLE_STACK_DUMP=1
    exec ctest --test-dir build-sanitize --output-on-failure -j2
fi
ctest --test-dir build --output-on-failure -j2
