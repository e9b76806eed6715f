#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every text the program shows is translated: runs lupdate over src/ into copies of the
# .ts files (so texts added to the code count even when the .ts files were not updated) and fails
# on any message left unfinished, empty or no longer in the code, and on a translation that lost or
# added a %N placeholder. Usage: check.sh LUPDATE SRC_DIR TS_FILE... [-- LUPDATE_OPTION...]
set -euo pipefail

lupdate=$1 src=$2
shift 2
ts=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do ts+=("$1"); shift; done
[ $# -gt 0 ] && shift
options=()
# Without -no-obsolete: a text gone from the code stays in the copy, marked vanished, and fails.
for o in "$@"; do [ "$o" = "-no-obsolete" ] || options+=("$o"); done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copies=()
for f in "${ts[@]}"; do
    cp "$f" "$work/"
    copies+=("$work/$(basename "$f")")
done
"$lupdate" -silent "${options[@]}" "$src" -ts "${copies[@]}" >"$work/lupdate.log" 2>&1 \
    || { cat "$work/lupdate.log" >&2; exit 1; }

status=0
for f in "${copies[@]}"; do
    # perl: part of every Debian system. One message per <message> element.
    perl -0777 -ne '
        my $file = $ARGV; $file =~ s{.*/}{};
        my $bad = 0;
        while (m{<message[^>]*>(.*?)</message>}sg) {
            my $m = $1;
            my ($source) = $m =~ m{<source>(.*?)</source>}s;
            my ($attrs, $text) = $m =~ m{<translation([^>]*)>(.*?)</translation>}s;
            $attrs //= ""; $text //= "";
            my $problem;
            if ($attrs =~ /type="unfinished"/) { $problem = "not translated" }
            elsif ($attrs =~ /type="(vanished|obsolete)"/) { $problem = "no longer in the code" }
            elsif ($text eq "") { $problem = "empty translation" }
            else {
                my %want = map { $_ => 1 } $source =~ /%(\d)/g;
                my %have = map { $_ => 1 } $text =~ /%(\d)/g;
                my $a = join(",%", sort keys %want), $b = join(",%", sort keys %have);
                $problem = "placeholders %$a in the source, %$b in the translation" if $a ne $b;
            }
            next unless $problem;
            print STDERR "$file: $problem: $source\n";
            $bad = 1;
        }
        exit $bad;
    ' "$f" || status=1
done
[ $status -eq 0 ] && echo "check.sh: ${#copies[@]} translations complete"
exit $status
