#!/usr/bin/env bash
# The scan history's figures on a generated tree, warm cache: what recording adds to `vorlant --list`
# (against --no-history, interleaved in one run), `--changes` against a plain `--list`, and how
# much the database grows per recorded scan. bench/run.sh calls it; it also runs alone.
# Usage: bench/history_bench.sh VORLANT TREE [ROUNDS]
set -euo pipefail
vorlant=$1
tree=$2
rounds=${3:-3}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VORLANT_HISTORY_FILE=$work/history.sqlite
results=$work/results

# Appends "name wall" to the results.
timed() {
    local name=$1
    shift
    /usr/bin/time -f "%e" -o "$work/time" "$@" >/dev/null 2>&1
    echo "$name $(tail -1 "$work/time")" >>"$results"
}
dbsize() {
    # The last connection to close folds the journal into the file; count both all the same.
    local total=0 f
    for f in "$VORLANT_HISTORY_FILE" "$VORLANT_HISTORY_FILE-wal"; do
        [ -e "$f" ] && total=$((total + $(stat -c %s "$f")))
    done
    echo "$total"
}

echo "History: warming the cache ..." >&2
"$vorlant" --list "$tree" >/dev/null 2>&1 # also the scan that --changes compares with
recorded=1
for ((round = 1; round <= rounds; round++)); do
    echo "History: round $round of $rounds ..." >&2
    timed plain "$vorlant" --list --no-history "$tree"
    before=$(dbsize)
    timed record "$vorlant" --list "$tree"
    echo "growth $(($(dbsize) - before))" >>"$results"
    timed changes "$vorlant" --changes "$tree"
    recorded=$((recorded + 2))
done

echo
echo "Scan history on $tree, warm cache, $rounds interleaved rounds (medians):"
awk -v recorded="$recorded" -v size="$(dbsize)" '
    { v[$1] = v[$1] " " $2 }
    function median(list,   n, a, i, j, t) {
        n = split(list, a, " ")
        for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    END {
        p = median(v["plain"]); r = median(v["record"]); c = median(v["changes"]); g = median(v["growth"])
        printf "  --list --no-history %6.2f s\n  --list (recording)  %6.2f s   x%.3f (target: <= 1.10)\n", p, r, r / p
        printf "  --changes           %6.2f s   x%.3f of --list --no-history (target: <= 1.15)\n", c, c / p
        printf "  database growth per recorded scan: %.2f MB (target: <= 8); %d scans: %.1f MB\n",
               g / 1e6, recorded, size / 1e6
    }' "$results"
