#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The duplicate search against jdupes and rdfind on a generated tree (200,000 files, 5,000 groups of 2 to 4 copies
# of 16 to 512 KiB, a same-length decoy per group differing in its last byte, unique small files; about 5.5 GB,
# generated once and kept): warm wall times interleaved over R rounds, and cold ones (page cache dropped) when run
# as root, vorlant's with its default readers and with --threads 8, beside the floor (readfloor: the files that have a
# partner of the same length read whole, in inode order, by eight threads and by one); the groups compared with jdupes'
# as sets; the bytes vorlant reads (rchar) against the bound; and a second search after touching 1 % of the files.
# Usage: bench/duplicates.sh [--tree DIR] [--rounds R] [--vorlant EXE] [--no-cold]
set -euo pipefail
cd "$(dirname "$0")/.."

tree="" rounds=3 vorlant="" cold=1
while [ $# -gt 0 ]; do
    case "$1" in
        --tree) tree="$2"; shift ;;
        --rounds) rounds="$2"; shift ;;
        --vorlant) vorlant="$2"; shift ;;
        --no-cold) cold=0 ;;
        -h|--help) sed -n '3,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "bench/duplicates.sh: unknown argument '$1'" >&2; exit 2 ;;
    esac
    shift
done
tree=${tree:-${TMPDIR:-/tmp}/vorlant-dupes-tree-200000}

scripts/deps.sh build bench
# The peers, Debian packages, installed for the comparison only.
for peer in jdupes rdfind; do
    if ! command -v "$peer" >/dev/null; then
        sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q -o DPkg::Lock::Timeout=600 --no-install-recommends \
            "$peer" >&2
    fi
done
cmake --preset bench -G Ninja >/dev/null
if [ -z "$vorlant" ]; then
    cmake --build --preset bench --target vorlant gendupes readfloor >/dev/null
    vorlant=$PWD/build/bench/src/app/vorlant
else
    cmake --build --preset bench --target gendupes readfloor >/dev/null
fi

if [ ! -e "$tree.complete" ]; then
    free=$(df -Pk "$(dirname "$tree")" | awk 'NR == 2 { print $4 }')
    if [ "$free" -lt $((7 * 1024 * 1024)) ]; then
        echo "bench/duplicates.sh: the tree needs about 6 GB; $(dirname "$tree") has $((free / 1024)) MB free" >&2
        exit 1
    fi
    echo "Generating $tree ..." >&2
    rm -rf "$tree"
    build/bench/bench/gendupes "$tree"
    touch "$tree.complete"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Each measured search starts without hashes (a history of its own), recording as users run it.
# (A counter would not do: command_of runs in a subshell of its own.)
fresh_history() { mktemp -u "$work/history-XXXXXXXX.sqlite"; }

names=(vorlant jdupes rdfind)
command_of() {
    case "$1" in
        vorlant) echo "VORLANT_HISTORY_FILE=$(fresh_history) $vorlant --duplicates --min-size 1 $tree" ;;
        vorlant-t8) echo "VORLANT_HISTORY_FILE=$(fresh_history) $vorlant --duplicates --min-size 1 --threads 8 $tree" ;;
        vorlant-list) echo "VORLANT_HISTORY_FILE=$(fresh_history) $vorlant --list $tree" ;;
        jdupes) echo "jdupes -r -q $tree" ;;
        rdfind) echo "cd $work && rdfind -dryrun true -makeresultsfile false $tree" ;;
    esac
}
results=$work/results
: >"$results"
measure() { # NAME KIND
    local command
    command=$(command_of "$1")
    /usr/bin/time -f "%e" -o "$work/time" bash -c "$command" >/dev/null 2>&1
    echo "$2 $1 $(cat "$work/time")" >>"$results"
}
drop_caches() { sync; echo 3 >/proc/sys/vm/drop_caches; }
# ROUND NAME...: the names, the first ROUND (modulo their number) moved to the end, so that over the
# rounds each program runs at each place: the first run after the floor's long reads came out slower.
rotated() {
    local round=$1 i
    shift
    for ((i = 0; i < $#; i++)); do
        local k=$(((i + round) % $# + 1))
        echo "${!k}"
    done
}

echo "Warm: $rounds rounds, interleaved ..." >&2
for name in "${names[@]}"; do bash -c "$(command_of "$name")" >/dev/null 2>&1; done # fill the cache
for round in $(seq "$rounds"); do
    for name in $(rotated "$round" "${names[@]}" vorlant-list); do measure "$name" warm; done
done
can_drop=0
[ "$cold" = 1 ] && [ "$(id -u)" = 0 ] && [ -w /proc/sys/vm/drop_caches ] && can_drop=1
if [ "$can_drop" = 1 ]; then
    echo "Cold: $rounds rounds, the page cache dropped before each run ..." >&2
    # The floor: every file with a partner of the same length read whole, in inode order (the order the search
    # reads in), by eight readers at once and by one; readfloor's own clock, the list read before it starts.
    find "$tree" -type f -printf '%s %i %p\n' | awk '{ n[$1]++; p[NR] = $0 } END {
        for (i = 1; i <= NR; i++) { split(p[i], f, " "); if (n[f[1]] > 1) print p[i] } }' |
        sort -k2,2n | cut -d' ' -f3- >"$work/candidates"
    floor() { # READERS
        drop_caches
        build/bench/bench/readfloor "$1" <"$work/candidates" >"$work/floor" ||
            echo "bench/duplicates.sh: readfloor could not read every candidate" >&2
        echo "  read$1: $(cat "$work/floor")" >&2
        echo "cold read$1 $(awk '{ print $(NF - 1) }' "$work/floor")" >>"$results"
    }
    for round in $(seq "$rounds"); do
        for name in $(rotated "$round" "${names[@]}" vorlant-t8 vorlant-list); do drop_caches; measure "$name" cold; done
        floor 8
        floor 1
    done
fi

echo
echo "Wall times in seconds (median of $rounds; min-max):"
awk '{ key = $1 " " $2; t[key] = t[key] " " $3 } END { for (k in t) print k, t[k] }' "$results" | sort |
    while read -r kind name times; do
        sorted=$(echo "$times" | tr ' ' '\n' | sort -g)
        n=$(echo "$sorted" | wc -l)
        printf "  %-5s %-13s %7.2f  (%s-%s)\n" "$kind" "$name" "$(echo "$sorted" | sed -n "$(((n + 1) / 2))p")" \
            "$(echo "$sorted" | head -1)" "$(echo "$sorted" | tail -1)"
    done | tee "$work/medians"
median() { awk -v k="$1" -v n="$2" '$1 == k && $2 == n { print $3 }' "$work/medians"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3f", a / b; else print "-" }'; }
echo
echo "Ratios (targets: warm <= 0.4 x jdupes and <= 0.3 x rdfind; cold <= 0.1 x jdupes, <= 0.15 x rdfind,"
echo "        <= 1.5 x (cold --list + the eight-reader read of the candidates)):"
for kind in warm cold; do
    v=$(median "$kind" vorlant)
    [ -n "$v" ] || continue
    echo "  $kind: vorlant / jdupes $(ratio "$v" "$(median "$kind" jdupes)"), vorlant / rdfind $(ratio "$v" "$(median "$kind" rdfind)")"
done
if [ -n "$(median cold vorlant)" ]; then
    floor=$(awk -v a="$(median cold vorlant-list)" -v b="$(median cold read8)" 'BEGIN { print a + b }')
    echo "  cold: vorlant / (--list + read8) $(ratio "$(median cold vorlant)" "$floor"),"\
        "vorlant --threads 8 / (--list + read8) $(ratio "$(median cold vorlant-t8)" "$floor")"
fi

# The groups: vorlant's against jdupes' as sets of sets of paths.
"$vorlant" --duplicates --min-size 1 --count 1000000 --format csv --no-history "$tree" 2>/dev/null |
    awk -F, 'NR > 1 { sub(/\r$/, ""); g[$1] = g[$1] $5 "\n" } END { for (k in g) print g[k] }' >"$work/ours.raw"
jdupes -r -q "$tree" >"$work/theirs.raw"
canonical() { # groups separated by empty lines -> one sorted line per group, sorted
    awk 'BEGIN { RS = ""; FS = "\n" } { n = split($0, p, "\n"); line = ""
        for (i = 1; i <= n; i++) if (p[i] != "") line = line p[i] "\t"; print line }' "$1" |
        while IFS= read -r line; do echo "$line" | tr '\t' '\n' | sed '/^$/d' | sort | tr '\n' '\t'; echo; done | sort
}
canonical "$work/ours.raw" >"$work/ours"
canonical "$work/theirs.raw" >"$work/theirs"
if cmp -s "$work/ours" "$work/theirs"; then
    echo "Groups: the same as jdupes' ($(wc -l <"$work/ours") groups)"
else
    echo "Groups: DIFFERENT from jdupes' (vorlant $(wc -l <"$work/ours"), jdupes $(wc -l <"$work/theirs"); diff follows)"
    diff "$work/ours" "$work/theirs" | head -10 || true
fi

# Bytes read: rchar of one search with a fresh history, against 1.1 x the duplicates' lengths plus
# 8 KiB per other file that has a partner of the same length.
rchar_of() { # COMMAND...: the rchar of the command, read by its shell before and after (children count once reaped)
    bash -c 'b=$(awk "/^rchar/ { print \$2 }" /proc/$$/io); "$@" >/dev/null 2>&1
        a=$(awk "/^rchar/ { print \$2 }" /proc/$$/io); echo $((a - b))' rchar "$@"
}
history=$work/second.sqlite
first=$(VORLANT_HISTORY_FILE=$history rchar_of "$vorlant" --duplicates --min-size 1 "$tree")
dupbytes=$(tr '\t' '\n' <"$work/theirs" | sed '/^$/d' | tr '\n' '\0' | xargs -0 stat -c %s | awk '{ s += $1 } END { print s + 0 }')
dupfiles=$(tr '\t' '\n' <"$work/theirs" | sed -n '/./p' | wc -l)
candidates=$(find "$tree" -type f -printf '%s\n' | sort -n | uniq -c | awk '$1 > 1 { s += $1 } END { print s + 0 }')
bound=$(awk -v d="$dupbytes" -v o="$((candidates - dupfiles))" 'BEGIN { printf "%.0f", 1.1 * d + 8192 * o }')
echo "Bytes read: $first (bound $bound: 1.1 x $dupbytes bytes of duplicates + 8 KiB x $((candidates - dupfiles)) other candidates; ratio $(ratio "$first" "$bound"))"

# A second search after touching 1 % of the files reads at most 2 % of what the first read.
find "$tree" -type f | awk 'NR % 100 == 0' | tr '\n' '\0' | xargs -0 touch
second=$(VORLANT_HISTORY_FILE=$history rchar_of "$vorlant" --duplicates --min-size 1 "$tree")
echo "Second search after touching 1 % of the files: $second bytes read, $(awk -v a="$second" -v b="$first" 'BEGIN { printf "%.2f", 100 * a / b }') % of the first (target <= 2 %)"
echo "(Other work on this machine during the run makes these figures indicative.)"
