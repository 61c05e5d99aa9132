#!/bin/sh
# Builds the workbook reader's fuzz target with clang's libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer,
# outside the program's build tree (default /tmp/fuzz), then runs it over the fixtures on one core:
#   tests/fuzz/build.sh [out-dir] && nice -n 19 /tmp/fuzz/fuzz_workbook -max_total_time=1800 /tmp/fuzz/corpus
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-/tmp/fuzz}
mkdir -p "$out/corpus"
cp "$root"/tests/import/data/*.xls* "$root"/tests/import/data/*.*ods "$root/tests/import/data/animelist.xml" "$out/corpus/"
sources="app/import/workbook.cpp app/import/sheetcells.cpp app/import/celltext.cpp app/import/compoundfile.cpp
  app/import/csvreader.cpp app/import/odsreader.cpp app/import/xlsreader.cpp app/import/xlsxreader.cpp
  app/import/sheetpartscanner.cpp app/import/ziparchive.cpp app/core/failure.cpp app/core/westerntext.cpp app/core/xmltext.cpp"
files=""
for source in $sources; do files="$files $root/$source"; done
# shellcheck disable=SC2046,SC2086
clang++-14 -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fPIC \
  -DQT_NO_CAST_FROM_ASCII -DQT_NO_CAST_TO_ASCII -DQT_USE_QSTRINGBUILDER -DQT_NO_KEYWORDS \
  -I"$root/app/import" -I"$root/app/core" $(pkg-config --cflags Qt6Core Qt6Sql minizip sqlite3) \
  "$root/tests/fuzz/fuzz_workbook.cpp" $files \
  $(pkg-config --libs Qt6Core Qt6Sql minizip sqlite3) -lz -o "$out/fuzz_workbook"
