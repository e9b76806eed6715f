#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Saved scans and exclude rules on the benchmark's tree, warm cache, interleaved rounds: `vorlant
# --export` against `vorlant --list` and ncdu's extended export, `vorlant --list --from` on ncdu's
# export against ncdu and gdu reading it, and `--list` with 20 exclude rules against `--list`.
# Usage: bench/savedscans.sh --tree DIR --vorlant EXE [--rounds R]   (bench/run.sh calls it)
set -euo pipefail

tree="" vorlant="" rounds=3
while [ $# -gt 0 ]; do
    case "$1" in
        --tree) tree="$2"; shift ;;
        --vorlant) vorlant="$2"; shift ;;
        --rounds) rounds="$2"; shift ;;
        -h|--help) sed -n '3,6p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "bench/savedscans.sh: unknown argument '$1'" >&2; exit 2 ;;
    esac
    shift
done
[ -d "$tree" ] && [ -x "$vorlant" ] || { echo "bench/savedscans.sh: needs --tree DIR and --vorlant EXE" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ours=$work/vorlant.json ncdus=$work/ncdu.json
# Recording the scan is not what these lines measure, where the program can be told so.
nohistory=""
"$vorlant" --help | grep -q -- --no-history && nohistory="--no-history"
# Twenty rules that leave nothing out of the generated tree: names, paths, folders only, "**".
excludes=""
for p in '*.iso' '*.vmdk' 'node_modules/' '.cache/' '__pycache__/' '*.tmp~' '/proc' '/no/such/dir' \
    'a/**/never' '**/.snapshot' '[xyz]*.bak' '?.swp' 'Thumbs.db' '.DS_Store' '*.part' 'lost+found/' \
    '/var/cache/**' '*.o.d' 'CMakeFiles/' '.git/'; do
    excludes+=" --exclude '$p'"
done

names=(vorlant-list vorlant-export ncdu-export vorlant-from ncdu-read gdu-read vorlant-exclude20)
command_of() {
    case "$1" in
        vorlant-list) echo "$vorlant --list $nohistory $tree" ;;
        vorlant-export) echo "$vorlant --export $ours $tree" ;;
        ncdu-export) echo "ncdu -0 -x -e -o $ncdus $tree" ;;
        vorlant-from) echo "$vorlant --list $nohistory --from $ncdus" ;;
        ncdu-read) echo "ncdu -f $ncdus -o /dev/null" ;;
        gdu-read) echo "gdu -n -p -f $ncdus" ;;
        vorlant-exclude20) echo "$vorlant --list $nohistory $excludes $tree" ;;
    esac
}
results=$work/results
measure() {
    /usr/bin/time -f "%e %U %S %M" -o "$work/time" bash -c "$(command_of "$1")" >/dev/null 2>&1
    echo "$1 $(tail -1 "$work/time")" >>"$results"
}

echo "Saved scans: warming the cache ..." >&2
for name in "${names[@]}"; do
    bash -c "$(command_of "$name")" >/dev/null 2>&1
done
for ((round = 1; round <= rounds; round++)); do
    echo "Saved scans: round $round of $rounds ..." >&2
    for name in "${names[@]}"; do
        measure "$name"
    done
done
files=$(find "$tree" -xdev ! -type d | wc -l)
baseline=$(/usr/bin/time -f "%M" "$vorlant" --list "$work" 2>&1 >/dev/null | tail -1)

echo
echo "Saved scans and exclude rules: $tree ($files files), warm cache, $rounds interleaved rounds (medians)"
awk -v files="$files" -v baseline="$baseline" -v ours="$(stat -c %s "$ours")" -v theirs="$(stat -c %s "$ncdus")" '
    { wall[$1] = wall[$1] " " $2; cpu[$1] = cpu[$1] " " ($3 + $4); if ($5 > mem[$1]) mem[$1] = $5 }
    function median(list,   n, a, i, j, t) {
        n = split(list, a, " ")
        for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    END {
        split("vorlant-list vorlant-export ncdu-export vorlant-from ncdu-read gdu-read vorlant-exclude20", order, " ")
        printf "%-18s %8s %8s %10s\n", "program", "wall s", "cpu s", "peak MiB"
        for (i = 1; i <= 7; i++) {
            n = order[i]; w[n] = median(wall[n]); c[n] = median(cpu[n])
            printf "%-18s %8.2f %8.2f %10.1f\n", n, w[n], c[n], mem[n] / 1024
        }
        printf "\n--export / --list:                 %.2f (target: <= 1.15)\n", w["vorlant-export"] / w["vorlant-list"]
        printf "--export / ncdu -e -o:             %.2f (target: <= 0.6; processor time %.2f)\n",
               w["vorlant-export"] / w["ncdu-export"], c["vorlant-export"] / c["ncdu-export"]
        printf "export size, ours / ncdu -e:       %.2f (%.1f MiB / %.1f MiB; target: <= 1)\n", ours / theirs,
               ours / 1048576, theirs / 1048576
        printf "--list --from / ncdu -f -o:        %.2f (target: <= 1; processor time %.2f)\n",
               w["vorlant-from"] / w["ncdu-read"], c["vorlant-from"] / c["ncdu-read"]
        printf "--list --from / gdu -f:            %.2f (target: <= 0.25)\n", w["vorlant-from"] / w["gdu-read"]
        printf "--list --from peak memory above the empty baseline: %.1f bytes per file\n",
               (mem["vorlant-from"] - baseline) * 1024 / files
        printf "--list with 20 exclude rules / --list: %.3f (target: <= 1.05)\n",
               w["vorlant-exclude20"] / w["vorlant-list"]
    }' "$results"
