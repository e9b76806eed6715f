#!/usr/bin/env bash
# The Windows leg: cross-builds the core, its tests and the command-line vorlant.exe with
# MinGW-w64 (preset mingw) and runs them under Wine in a fresh, temporary Wine prefix.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build test windows
cmake --preset mingw -G Ninja >/dev/null
cmake --build --preset mingw

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/vorlant-wine.XXXXXX")
# UTC: the expected dates below are UTC dates.
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml=" TZ=UTC
cleanup() {
    wineserver -w || true
    rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
wineboot --init >/dev/null 2>&1
# A test that fails once is run a second time: diskthreadunTest has ended once in about twenty runs
# with std::terminate under Wine (not seen natively); the cause is still being looked for.
ctest --preset mingw --repeat until-pass:2

# End to end: vorlant.exe --list on a generated tree, reached through Wine's drive Z:.
tree=$(mktemp -d "${TMPDIR:-/tmp}/vorlant-tree.XXXXXX")
trap 'rm -rf "$tree" "$tree.out"; cleanup' EXIT
mkdir -p "$tree/sub/deeper"
make_file() { truncate -s "$2" "$tree/$1" && touch -m -d "@$3" "$tree/$1"; }
make_file big 5368709120 1104537600       # 5 GiB (sparse), 2005
make_file a.txt 100 631152000             # 1990
make_file sub/c.dat 3221225473 1262304000 # 2010
make_file sub/deeper/d 2000 157766400     # 1975
make_file sub/e 0 5680281600              # 2150
win=$(winepath -w "$tree" 2>/dev/null)
exe=build/mingw/src/app/vorlant.exe
# Runs vorlant.exe with the arguments and compares its output byte for byte with standard input.
expect_output() {
    wine "$exe" "$@" >"$tree.out"
    if ! cmp -s - "$tree.out"; then
        echo "FAILED: vorlant.exe $* printed:" >&2
        cat -A "$tree.out" >&2
        exit 1
    fi
}
printf 'rank,size,mtime,path,links\r\n1,5368709120,1104537600,%s\\big,1\r\n2,3221225473,1262304000,%s\\sub\\c.dat,1\r\n3,2000,157766400,%s\\sub\\deeper\\d,1\r\n' \
    "$win" "$win" "$win" | expect_output --list --format csv --count 2 "$win\\"
# The text format's dates are the user's short date (Wine takes its region from the locale; C and unset are en-US).
printf '1\t1/1/1975\t%s\\sub\\deeper\\d\n2\t1/1/1990\t%s\\a.txt\n%s\n' "$win" "$win" \
    '2 files shown: 2.05 KB, 0.0 % of the 8.00 GB of all files in this folder (5 files)' |
    expect_output --list --show oldest --count 1 "$win"
wine "$exe" --drives | grep -qx 'C:' || { echo "FAILED: vorlant.exe --drives lists no C:" >&2; exit 1; }
echo "== vorlant.exe --list under Wine: as expected"
