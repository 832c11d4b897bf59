#!/usr/bin/env bash
# Builds Tolvane a second time, with AddressSanitizer and
# UndefinedBehaviorSanitizer, into build-asan/ and runs the whole test suite
# there. A finding ends the program that hit it with an error and a stack
# trace, so the test fails. Debug: quicker to build, and assertions stay on.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_CXX_FLAGS="$sanitize -fno-omit-frame-pointer" \
      -DCMAKE_EXE_LINKER_FLAGS="$sanitize" -DCMAKE_SHARED_LINKER_FLAGS="$sanitize" >/dev/null
cmake --build build-asan -j"$(nproc)"
# Leaks count, except fontconfig's own: it loses 288 bytes while it parses
# its configuration files, in every program that draws text.
printf 'leak:libfontconfig.so\n' >build-asan/lsan-suppressions.txt
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1:detect_stack_use_after_return=1:detect_leaks=1"
export LSAN_OPTIONS="suppressions=$PWD/build-asan/lsan-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
