<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>CommandLine</name>
    <message>
        <source>--format takes text, csv or json, not &apos;%1&apos;</source>
        <translation>--format takes text, csv or json, not &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--drives takes no further options or paths</source>
        <translation>--drives takes no further options or paths</translation>
    </message>
    <message>
        <source>--list needs at least one PATH</source>
        <translation>--list needs at least one PATH</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>No such file or directory</translation>
    </message>
    <message>
        <source>%1: not a folder</source>
        <translation>%1: not a folder</translation>
    </message>
    <message>
        <source>cannot write the %1: %2</source>
        <translation>cannot write the %1: %2</translation>
    </message>
    <message>
        <source>Try &apos;vorlant --help&apos;.
</source>
        <translation>Try &apos;vorlant --help&apos;.
</translation>
    </message>
    <message>
        <source>%1 takes no value</source>
        <translation>%1 takes no value</translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 needs a value</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>unknown option &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--count needs a whole number of 0 or more, not &apos;%1&apos;</source>
        <translation>--count needs a whole number of 0 or more, not &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--count %1 is too large (at most 1000000000)</source>
        <translation>--count %1 is too large (at most 1000000000)</translation>
    </message>
    <message>
        <source>--show takes greatest, oldest, newest or stale, not &apos;%1&apos;</source>
        <translation>--show takes greatest, oldest, newest or stale, not &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--size takes length or disk, not &apos;%1&apos;</source>
        <translation>--size takes length or disk, not &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--older-than needs a number of days from 0 to 1000000000, not &apos;%1&apos;</source>
        <translation>--older-than needs a number of days from 0 to 1000000000, not &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--older-than goes with --show stale</source>
        <translation>--older-than goes with --show stale</translation>
    </message>
    <message>
        <source>%1 files, %2</source>
        <translation>%1 files, %2</translation>
    </message>
    <message>
        <source>interrupted</source>
        <translation>interrupted</translation>
    </message>
    <message>
        <source>1 folder could not be read: %1</source>
        <translation>1 folder could not be read: %1</translation>
    </message>
    <message>
        <source>%1 folders could not be read: first %2</source>
        <translation>%1 folders could not be read: first %2</translation>
    </message>
    <message>
        <source>--report needs a file name</source>
        <translation>--report needs a file name</translation>
    </message>
    <message>
        <source>--report needs a PATH to scan</source>
        <translation>--report needs a PATH to scan</translation>
    </message>
    <message>
        <source>the report file must end in .pdf or .rtf: %1</source>
        <translation>the report file must end in .pdf or .rtf: %1</translation>
    </message>
    <message>
        <source>%1: no such folder</source>
        <translation>%1: no such folder</translation>
    </message>
    <message>
        <source>--export needs a file name (or - for standard output)</source>
        <translation>--export needs a file name (or - for standard output)</translation>
    </message>
    <message>
        <source>--depth takes a number of folder levels, not &apos;%1&apos;</source>
        <translation>--depth takes a number of folder levels, not &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--depth goes with --folders</source>
        <translation>--depth goes with --folders</translation>
    </message>
    <message>
        <source>--folders and --types rank by size: they take no --show</source>
        <translation>--folders and --types rank by size: they take no --show</translation>
    </message>
    <message>
        <source>--folders and --types need at least one PATH</source>
        <translation>--folders and --types need at least one PATH</translation>
    </message>
    <message>
        <source>(no extension)</source>
        <translation>(no extension)</translation>
    </message>
    <message>
        <source>--since goes with --changes</source>
        <translation>--since goes with --changes</translation>
    </message>
    <message>
        <source>--changes needs at least one PATH</source>
        <translation>--changes needs at least one PATH</translation>
    </message>
    <message>
        <source>--from goes with --list, --report and --export, not with the history</source>
        <translation>--from goes with --list, --report and --export, not with the history</translation>
    </message>
    <message>
        <source>--history takes at most one PATH and --format</source>
        <translation>--history takes at most one PATH and --format</translation>
    </message>
    <message>
        <source>--export writes the whole scan: it takes no --count, --show, --size or --format</source>
        <translation>--export writes the whole scan: it takes no --count, --show, --size or --format</translation>
    </message>
    <message>
        <source>--export takes one PATH to scan</source>
        <translation>--export takes one PATH to scan</translation>
    </message>
    <message>
        <source>cannot write the scan: %1</source>
        <translation>cannot write the scan: %1</translation>
    </message>
    <message>
        <source>this build keeps no scan history</source>
        <translation>this build keeps no scan history</translation>
    </message>
    <message>
        <source>scan history: %1</source>
        <translation>scan history: %1</translation>
    </message>
    <message>
        <source>%1; this scan is not recorded</source>
        <translation>%1; this scan is not recorded</translation>
    </message>
    <message>
        <source>--since takes last or a date YYYY-MM-DD [HH:MM[:SS]], not &apos;%1&apos;</source>
        <translation>--since takes last or a date YYYY-MM-DD [HH:MM[:SS]], not &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--since: &apos;%1&apos; is no date</source>
        <translation>--since: &apos;%1&apos; is no date</translation>
    </message>
    <message>
        <source>%1: no earlier recorded scan to compare with</source>
        <translation>%1: no earlier recorded scan to compare with</translation>
    </message>
    <message>
        <source>%1 files</source>
        <translation>%1 files</translation>
    </message>
    <message>
        <source>%1 on disk</source>
        <translation>%1 on disk</translation>
    </message>
    <message>
        <source>%1 free</source>
        <translation>%1 free</translation>
    </message>
    <message>
        <source>--threads needs a whole number of 0 or more, not &apos;%1&apos;</source>
        <translation>--threads needs a whole number of 0 or more, not &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--threads %1 is too large (at most %2)</source>
        <translation>--threads %1 is too large (at most %2)</translation>
    </message>
    <message>
        <source>--exclude: the pattern &apos;%1&apos; has a &apos;[&apos; without its &apos;]&apos;</source>
        <translation>--exclude: the pattern &apos;%1&apos; has a &apos;[&apos; without its &apos;]&apos;</translation>
    </message>
    <message>
        <source>--exclude-from: cannot read &apos;%1&apos;</source>
        <translation>--exclude-from: cannot read &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--exclude-from: %1, line %2: the pattern has a &apos;[&apos; without its &apos;]&apos;</source>
        <translation>--exclude-from: %1, line %2: the pattern has a &apos;[&apos; without its &apos;]&apos;</translation>
    </message>
    <message>
        <source>this scan has no dates (its files carry no mtime): it cannot rank the oldest, newest or stale files</source>
        <translation>this scan has no dates (its files carry no mtime): it cannot rank the oldest, newest or stale files</translation>
    </message>
    <message>
        <source>this scan has no sizes on disk (its files carry no dsize): --size disk cannot rank it</source>
        <translation>this scan has no sizes on disk (its files carry no dsize): --size disk cannot rank it</translation>
    </message>
    <message>
        <source>usage: vorlant --report FILE.pdf|FILE.rtf [--count N]
                [--show greatest|oldest|newest|stale|duplicates] [--older-than DAYS]
                [--min-size SIZE] [--size length|disk] [--threads N] [--no-history]
                [--exclude PATTERN]... PATH|--from SCAN...
</source>
        <translation>usage: vorlant --report FILE.pdf|FILE.rtf [--count N]
                [--show greatest|oldest|newest|stale|duplicates] [--older-than DAYS]
                [--min-size SIZE] [--size length|disk] [--threads N] [--no-history]
                [--exclude PATTERN]... PATH|--from SCAN...
</translation>
    </message>
    <message>
        <source>%1: not a folder or a saved scan (.json)</source>
        <translation>%1: not a folder or a saved scan (.json)</translation>
    </message>
    <message>
        <source>1 folder</source>
        <translation>1 folder</translation>
    </message>
    <message>
        <source>%1 folders</source>
        <translation>%1 folders</translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 file</translation>
    </message>
    <message>
        <source>%1 and %2 excluded</source>
        <translation>%1 and %2 excluded</translation>
    </message>
    <message>
        <source>%1 excluded</source>
        <translation>%1 excluded</translation>
    </message>
    <message>
        <source>Usage: vorlant                 open the window
       vorlant PATH...         open the window, offering these folders instead of the drives
       vorlant --drives        print the drives the window offers, one per line
       vorlant --list [--count N] [--show MODE] [--older-than DAYS]
               [--size length|disk] [--format text|csv|json] [--threads N] PATH...
                               scan each PATH (a drive or any folder; the walk stays on its file
                               system) and print the N + 1 files the chart shows, in chart order
       vorlant --report FILE.pdf|FILE.rtf [--count N] [--show MODE] [--older-than DAYS]
               [--size length|disk] [--threads N] PATH...
                               scan PATH and write the one-page drive report to FILE; with
                               several PATHs a summary page and one page per PATH
       vorlant --changes [--since DATE|last | --since-scan FILE] [--count N]
               [--size length|disk] [--format text|csv|json] PATH...
                               scan each PATH and print what changed since a recorded scan:
                               folders by growth, then files new, gone or grown among the
                               largest (csv: kind,delta,size,path)
       vorlant --history [--format text|csv|json] [PATH]
                               list the recorded scans (of PATH), newest first
       vorlant --duplicates [--min-size SIZE] [--count N] [--format text|csv|json] PATH...
                               scan each PATH and print the N + 1 groups of identical files
                               that waste most space (csv: group,wasted,size,copies,path);
                               --list --show duplicates prints the same
       vorlant --folders [--count N] [--depth D] [--size length|disk] [--format text|csv|json]
               PATH...
                               scan each PATH and print the N + 1 largest folders by the size
                               of everything in them, PATH itself included, at most D levels
                               below it (csv: rank,size,files,path)
       vorlant --types [--count N] [--size length|disk] [--format text|csv|json] PATH...
                               scan each PATH and print the N + 1 largest file types, by
                               extension (csv: rank,size,files,type; no extension: empty)
       vorlant --export FILE|- [EXCLUDES] PATH
                               scan PATH and save the whole scan to FILE (- for standard
                               output) in the common JSON export format, version 1.2
       vorlant --help | --version

  --count N       N, the files count (default 20): N + 1 files are shown
  --show MODE     greatest (largest first, the default), oldest, newest, stale (files not
                  changed for --older-than DAYS, default 365, largest first); grew: as --changes;
                  duplicates: as --duplicates
  --size KIND     the size that ranks greatest and prints: length (the file&apos;s length, the
                  default) or disk (the space it occupies on disk: a sparse or compressed file
                  counts what it occupies)
  --threads N     folders read ahead of the walk at once (0: the walking thread alone; by
                  default one per core, 8 to 16; a network disk may want more,
                  a spinning disk 1)
  --format FMT    text (rank, size or date, for stale files size and age, path, and
                  &quot;(+N links)&quot; for a file with N other names), csv (rank,size,mtime,path,links;
                  RFC 4180; size in bytes, of the --size kind; mtime in Unix seconds; links:
                  the file&apos;s number of names) or
                  json (an object with the share line&apos;s figures shown, total, in_use and files,
                  and the rows, objects with those keys); with several PATHs csv and json
                  carry the drive as well (json: an array of such objects). text ends each
                  block with the share line. A file with several names is listed once.
  --from FILE     read a saved scan (JSON export format; - for standard input) in place
                  of a PATH; repeatable. A scan without dates cannot rank oldest, newest or
                  stale (its csv mtime is empty, its json mtime null); one without sizes on disk
                  cannot rank by --size disk; a gzip-compressed scan is unpacked as it is read
  --min-size SIZE files shorter than SIZE are no duplicates (bytes, or with K, M, G for
                  1024 bytes and its powers; default 1M, [Options] MinSize); empty files never
                  are. Files that changed since the scan or cannot be read are left out and
                  counted; hashes are kept in the history, so a second search reads only what
                  changed. --threads N also reads N files at once (default 8)
  --since WHEN    compare with the newest scan before WHEN (YYYY-MM-DD [HH:MM[:SS]], local
                  time), or with the previous one (last, the default)
  --since-scan FILE
                  with --changes and one PATH: compare with the saved scan FILE (read as
                  --from reads it) instead of a recorded one
  --no-history    record nothing; every other finished scan is kept in the history
                  ($XDG_DATA_HOME/vorlant/history.sqlite; [Options] KeepScans, default 20 per
                  drive)

EXCLUDES, on every command that scans:
  --exclude PATTERN    leave out what PATTERN matches (repeatable)
  --exclude-from FILE  the patterns of FILE, one per line; lines starting with # are skipped
  --exclude-caches     leave out folders holding a valid CACHEDIR.TAG
  A pattern without / matches a file or folder name at any depth; one that starts with / or
  holds a / inside matches the path relative to the scanned folder; a trailing / matches
  folders only. *, ? and [...] never match a /, ** does. An excluded folder is not entered;
  how much was left out is said on standard error at the end.

Progress goes to standard error when it is a terminal; Ctrl+C stops the scan. Folders that
could not be read are counted on standard error at the end.
Exit codes: 0 success, 1 failure, 2 bad usage, 130 interrupted (143 when killed).
</source>
        <translation>Usage: vorlant                 open the window
       vorlant PATH...         open the window, offering these folders instead of the drives
       vorlant --drives        print the drives the window offers, one per line
       vorlant --list [--count N] [--show MODE] [--older-than DAYS]
               [--size length|disk] [--format text|csv|json] [--threads N] PATH...
                               scan each PATH (a drive or any folder; the walk stays on its file
                               system) and print the N + 1 files the chart shows, in chart order
       vorlant --report FILE.pdf|FILE.rtf [--count N] [--show MODE] [--older-than DAYS]
               [--size length|disk] [--threads N] PATH...
                               scan PATH and write the one-page drive report to FILE; with
                               several PATHs a summary page and one page per PATH
       vorlant --changes [--since DATE|last | --since-scan FILE] [--count N]
               [--size length|disk] [--format text|csv|json] PATH...
                               scan each PATH and print what changed since a recorded scan:
                               folders by growth, then files new, gone or grown among the
                               largest (csv: kind,delta,size,path)
       vorlant --history [--format text|csv|json] [PATH]
                               list the recorded scans (of PATH), newest first
       vorlant --duplicates [--min-size SIZE] [--count N] [--format text|csv|json] PATH...
                               scan each PATH and print the N + 1 groups of identical files
                               that waste most space (csv: group,wasted,size,copies,path);
                               --list --show duplicates prints the same
       vorlant --folders [--count N] [--depth D] [--size length|disk] [--format text|csv|json]
               PATH...
                               scan each PATH and print the N + 1 largest folders by the size
                               of everything in them, PATH itself included, at most D levels
                               below it (csv: rank,size,files,path)
       vorlant --types [--count N] [--size length|disk] [--format text|csv|json] PATH...
                               scan each PATH and print the N + 1 largest file types, by
                               extension (csv: rank,size,files,type; no extension: empty)
       vorlant --export FILE|- [EXCLUDES] PATH
                               scan PATH and save the whole scan to FILE (- for standard
                               output) in the common JSON export format, version 1.2
       vorlant --help | --version

  --count N       N, the files count (default 20): N + 1 files are shown
  --show MODE     greatest (largest first, the default), oldest, newest, stale (files not
                  changed for --older-than DAYS, default 365, largest first); grew: as --changes;
                  duplicates: as --duplicates
  --size KIND     the size that ranks greatest and prints: length (the file&apos;s length, the
                  default) or disk (the space it occupies on disk: a sparse or compressed file
                  counts what it occupies)
  --threads N     folders read ahead of the walk at once (0: the walking thread alone; by
                  default one per core, 8 to 16; a network disk may want more,
                  a spinning disk 1)
  --format FMT    text (rank, size or date, for stale files size and age, path, and
                  &quot;(+N links)&quot; for a file with N other names), csv (rank,size,mtime,path,links;
                  RFC 4180; size in bytes, of the --size kind; mtime in Unix seconds; links:
                  the file&apos;s number of names) or
                  json (an object with the share line&apos;s figures shown, total, in_use and files,
                  and the rows, objects with those keys); with several PATHs csv and json
                  carry the drive as well (json: an array of such objects). text ends each
                  block with the share line. A file with several names is listed once.
  --from FILE     read a saved scan (JSON export format; - for standard input) in place
                  of a PATH; repeatable. A scan without dates cannot rank oldest, newest or
                  stale (its csv mtime is empty, its json mtime null); one without sizes on disk
                  cannot rank by --size disk; a gzip-compressed scan is unpacked as it is read
  --min-size SIZE files shorter than SIZE are no duplicates (bytes, or with K, M, G for
                  1024 bytes and its powers; default 1M, [Options] MinSize); empty files never
                  are. Files that changed since the scan or cannot be read are left out and
                  counted; hashes are kept in the history, so a second search reads only what
                  changed. --threads N also reads N files at once (default 8)
  --since WHEN    compare with the newest scan before WHEN (YYYY-MM-DD [HH:MM[:SS]], local
                  time), or with the previous one (last, the default)
  --since-scan FILE
                  with --changes and one PATH: compare with the saved scan FILE (read as
                  --from reads it) instead of a recorded one
  --no-history    record nothing; every other finished scan is kept in the history
                  ($XDG_DATA_HOME/vorlant/history.sqlite; [Options] KeepScans, default 20 per
                  drive)

EXCLUDES, on every command that scans:
  --exclude PATTERN    leave out what PATTERN matches (repeatable)
  --exclude-from FILE  the patterns of FILE, one per line; lines starting with # are skipped
  --exclude-caches     leave out folders holding a valid CACHEDIR.TAG
  A pattern without / matches a file or folder name at any depth; one that starts with / or
  holds a / inside matches the path relative to the scanned folder; a trailing / matches
  folders only. *, ? and [...] never match a /, ** does. An excluded folder is not entered;
  how much was left out is said on standard error at the end.

Progress goes to standard error when it is a terminal; Ctrl+C stops the scan. Folders that
could not be read are counted on standard error at the end.
Exit codes: 0 success, 1 failure, 2 bad usage, 130 interrupted (143 when killed).
</translation>
    </message>
    <message>
        <source>--drives, --list, --duplicates, --export, --changes, --history, --folders and --types cannot be combined</source>
        <translation>--drives, --list, --duplicates, --export, --changes, --history, --folders and --types cannot be combined</translation>
    </message>
    <message>
        <source>say what to do: --list, --duplicates, --folders, --types, --export, --changes, --history or --drives</source>
        <translation>say what to do: --list, --duplicates, --folders, --types, --export, --changes, --history or --drives</translation>
    </message>
    <message>
        <source>--duplicates ranks duplicates: it takes no other --show</source>
        <translation>--duplicates ranks duplicates: it takes no other --show</translation>
    </message>
    <message>
        <source>--duplicates needs at least one PATH</source>
        <translation>--duplicates needs at least one PATH</translation>
    </message>
    <message>
        <source>--min-size goes with --duplicates or --show duplicates</source>
        <translation>--min-size goes with --duplicates or --show duplicates</translation>
    </message>
    <message>
        <source>1 file changed since the scan and was left out of the comparison</source>
        <translation>1 file changed since the scan and was left out of the comparison</translation>
    </message>
    <message>
        <source>%1 files changed since the scan and were left out of the comparison</source>
        <translation>%1 files changed since the scan and were left out of the comparison</translation>
    </message>
    <message>
        <source>1 file could not be read: %1</source>
        <translation>1 file could not be read: %1</translation>
    </message>
    <message>
        <source>%1 files could not be read: first %2</source>
        <translation>%1 files could not be read: first %2</translation>
    </message>
    <message>
        <source>this scan is of another machine: the duplicates ranking needs the files</source>
        <translation>this scan is of another machine: the duplicates ranking needs the files</translation>
    </message>
    <message>
        <source>this scan has no dates (its files carry no mtime): the duplicates ranking cannot tell a changed file</source>
        <translation>this scan has no dates (its files carry no mtime): the duplicates ranking cannot tell a changed file</translation>
    </message>
    <message>
        <source>--min-size takes a size in bytes, or with K, M or G (1024 bytes and its powers), not &apos;%1&apos;</source>
        <translation>--min-size takes a size in bytes, or with K, M or G (1024 bytes and its powers), not &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--since-scan needs a saved scan&apos;s file name</source>
        <translation>--since-scan needs a saved scan&apos;s file name</translation>
    </message>
    <message>
        <source>--since-scan goes with --changes and one PATH, not with --since</source>
        <translation>--since-scan goes with --changes and one PATH, not with --since</translation>
    </message>
</context>
<context>
    <name>DriveReport</name>
    <message>
        <source>Vorlant %1 — shows what fills each drive — Copyright © 2026 The Vorlant developers, GPL-3.0-or-later</source>
        <translation>Vorlant %1 — shows what fills each drive — Copyright © 2026 The Vorlant developers, GPL-3.0-or-later</translation>
    </message>
    <message>
        <source> — 1 folder could not be read</source>
        <translation> — 1 folder could not be read</translation>
    </message>
    <message>
        <source> — %1 folders could not be read</source>
        <translation> — %1 folders could not be read</translation>
    </message>
    <message>
        <source>Disk Report for Drive [drive]</source>
        <translation>Disk Report for Drive [drive]</translation>
    </message>
    <message>
        <source>Disk Report for %1 Drives</source>
        <translation>Disk Report for %1 Drives</translation>
    </message>
    <message>
        <source>Shown files</source>
        <translation>Shown files</translation>
    </message>
    <message>
        <source>Other space in use</source>
        <translation>Other space in use</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>Free</translation>
    </message>
    <message>
        <source>%1 in use, %2 free of %3
</source>
        <translation>%1 in use, %2 free of %3
</translation>
    </message>
    <message>
        <source>1 folder</source>
        <translation>1 folder</translation>
    </message>
    <message>
        <source>%1 folders</source>
        <translation>%1 folders</translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 file</translation>
    </message>
    <message>
        <source>%1 files</source>
        <translation>%1 files</translation>
    </message>
    <message>
        <source> — %1 and %2 excluded</source>
        <translation> — %1 and %2 excluded</translation>
    </message>
    <message>
        <source> — %1 excluded</source>
        <translation> — %1 excluded</translation>
    </message>
    <message>
        <source>Treemap of %1</source>
        <translation>Treemap of %1</translation>
    </message>
</context>
<context>
    <name>Duplicates</name>
    <message>
        <source>%1 wasted, %2 copies of %3: %4 (+%5)</source>
        <translation>%1 wasted, %2 copies of %3: %4 (+%5)</translation>
    </message>
    <message>
        <source>%1 group, %2 wasted, %3 % of all files on this drive</source>
        <translation>%1 group, %2 wasted, %3 % of all files on this drive</translation>
    </message>
    <message>
        <source>%1 groups, %2 wasted, %3 % of all files on this drive</source>
        <translation>%1 groups, %2 wasted, %3 % of all files on this drive</translation>
    </message>
    <message>
        <source>%1 group, %2 wasted, %3 % of all files in this folder</source>
        <translation>%1 group, %2 wasted, %3 % of all files in this folder</translation>
    </message>
    <message>
        <source>%1 groups, %2 wasted, %3 % of all files in this folder</source>
        <translation>%1 groups, %2 wasted, %3 % of all files in this folder</translation>
    </message>
    <message>
        <source>%1 group, %2 wasted, %3 % of the space in use</source>
        <translation>%1 group, %2 wasted, %3 % of the space in use</translation>
    </message>
    <message>
        <source>%1 groups, %2 wasted, %3 % of the space in use</source>
        <translation>%1 groups, %2 wasted, %3 % of the space in use</translation>
    </message>
    <message>
        <source>%1 group, %2 wasted, %3 % of the space on disk in this folder</source>
        <translation>%1 group, %2 wasted, %3 % of the space on disk in this folder</translation>
    </message>
    <message>
        <source>%1 groups, %2 wasted, %3 % of the space on disk in this folder</source>
        <translation>%1 groups, %2 wasted, %3 % of the space on disk in this folder</translation>
    </message>
    <message>
        <source>%1 of %2 %3 compared</source>
        <translation>%1 of %2 %3 compared</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>not a regular file</translation>
    </message>
</context>
<context>
    <name>ScanFile</name>
    <message>
        <source>byte %1 (line %2)</source>
        <translation>byte %1 (line %2)</translation>
    </message>
    <message>
        <source>the file ends too early (truncated?)</source>
        <translation>the file ends too early (truncated?)</translation>
    </message>
    <message>
        <source>expected a string</source>
        <translation>expected a string</translation>
    </message>
    <message>
        <source>expected the end of a string</source>
        <translation>expected the end of a string</translation>
    </message>
    <message>
        <source>expected a number</source>
        <translation>expected a number</translation>
    </message>
    <message>
        <source>a number beyond 64 bits</source>
        <translation>a number beyond 64 bits</translation>
    </message>
    <message>
        <source>expected a whole number</source>
        <translation>expected a whole number</translation>
    </message>
    <message>
        <source>expected true or false</source>
        <translation>expected true or false</translation>
    </message>
    <message>
        <source>expected a value</source>
        <translation>expected a value</translation>
    </message>
    <message>
        <source>expected &apos;,&apos; or &apos;}&apos;</source>
        <translation>expected &apos;,&apos; or &apos;}&apos;</translation>
    </message>
    <message>
        <source>expected &apos;,&apos; or &apos;]&apos;</source>
        <translation>expected &apos;,&apos; or &apos;]&apos;</translation>
    </message>
    <message>
        <source>a \u escape of half a character</source>
        <translation>a \u escape of half a character</translation>
    </message>
    <message>
        <source>an unknown escape in a string</source>
        <translation>an unknown escape in a string</translation>
    </message>
    <message>
        <source>a \u escape needs four hex digits</source>
        <translation>a \u escape needs four hex digits</translation>
    </message>
    <message>
        <source>a compressed scan: unpack it first (gunzip)</source>
        <translation>a compressed scan: unpack it first (gunzip)</translation>
    </message>
    <message>
        <source>a bad minor version</source>
        <translation>a bad minor version</translation>
    </message>
    <message>
        <source>more data after the end of the scan</source>
        <translation>more data after the end of the scan</translation>
    </message>
    <message>
        <source>a key longer than 64 bytes</source>
        <translation>a key longer than 64 bytes</translation>
    </message>
    <message>
        <source>a program name that is too long</source>
        <translation>a program name that is too long</translation>
    </message>
    <message>
        <source>a program version that is too long</source>
        <translation>a program version that is too long</translation>
    </message>
    <message>
        <source>a host name that is too long</source>
        <translation>a host name that is too long</translation>
    </message>
    <message>
        <source>an entry without a name</source>
        <translation>an entry without a name</translation>
    </message>
    <message>
        <source>a name longer than 65535 bytes</source>
        <translation>a name longer than 65535 bytes</translation>
    </message>
    <message>
        <source>a time beyond 64 bits</source>
        <translation>a time beyond 64 bits</translation>
    </message>
    <message>
        <source>an exclusion reason longer than 64 bytes</source>
        <translation>an exclusion reason longer than 64 bytes</translation>
    </message>
    <message>
        <source>the scanned folder has no usable name</source>
        <translation>the scanned folder has no usable name</translation>
    </message>
    <message>
        <source>a folder path longer than 1 MiB</source>
        <translation>a folder path longer than 1 MiB</translation>
    </message>
    <message>
        <source>expected an entry (&apos;{&apos; or &apos;[&apos;)</source>
        <translation>expected an entry (&apos;{&apos; or &apos;[&apos;)</translation>
    </message>
    <message>
        <source>expected %1</source>
        <translation>expected %1</translation>
    </message>
    <message>
        <source>&apos;[&apos; (this is no saved scan)</source>
        <translation>&apos;[&apos; (this is no saved scan)</translation>
    </message>
    <message>
        <source>format version %1 is not known (only version 1 is)</source>
        <translation>format version %1 is not known (only version 1 is)</translation>
    </message>
    <message>
        <source>&apos;]&apos; at the end</source>
        <translation>&apos;]&apos; at the end</translation>
    </message>
    <message>
        <source>the metadata object</source>
        <translation>the metadata object</translation>
    </message>
    <message>
        <source>timestamp</source>
        <translation>timestamp</translation>
    </message>
    <message>
        <source>expected &apos;,&apos; or &apos;%1&apos;</source>
        <translation>expected &apos;,&apos; or &apos;%1&apos;</translation>
    </message>
    <message>
        <source>a negative %1</source>
        <translation>a negative %1</translation>
    </message>
    <message>
        <source>a %1 beyond 63 bits</source>
        <translation>a %1 beyond 63 bits</translation>
    </message>
    <message>
        <source>size</source>
        <translation>size</translation>
    </message>
    <message>
        <source>size on disk</source>
        <translation>size on disk</translation>
    </message>
    <message>
        <source>inode number</source>
        <translation>inode number</translation>
    </message>
    <message>
        <source>device number</source>
        <translation>device number</translation>
    </message>
    <message>
        <source>count of names</source>
        <translation>count of names</translation>
    </message>
    <message>
        <source>an empty name</source>
        <translation>an empty name</translation>
    </message>
    <message>
        <source>the name &quot;.&quot; or &quot;..&quot;</source>
        <translation>the name &quot;.&quot; or &quot;..&quot;</translation>
    </message>
    <message>
        <source>a name holding &apos;/&apos; (or another path separator)</source>
        <translation>a name holding &apos;/&apos; (or another path separator)</translation>
    </message>
    <message>
        <source>a name holding a NUL byte</source>
        <translation>a name holding a NUL byte</translation>
    </message>
    <message>
        <source>the scanned folder&apos;s list</source>
        <translation>the scanned folder&apos;s list</translation>
    </message>
    <message>
        <source>folders nested deeper than %1 levels</source>
        <translation>folders nested deeper than %1 levels</translation>
    </message>
    <message>
        <source>it could not be read when it was scanned</source>
        <translation>it could not be read when it was scanned</translation>
    </message>
    <message>
        <source>an entry could not be read when it was scanned</source>
        <translation>an entry could not be read when it was scanned</translation>
    </message>
    <message>
        <source>cannot unpack: out of memory</source>
        <translation>cannot unpack: out of memory</translation>
    </message>
    <message>
        <source>the compressed file ends too early (truncated?)</source>
        <translation>the compressed file ends too early (truncated?)</translation>
    </message>
    <message>
        <source>data after the end of the compressed file</source>
        <translation>data after the end of the compressed file</translation>
    </message>
    <message>
        <source>damaged compressed data (%1)</source>
        <translation>damaged compressed data (%1)</translation>
    </message>
    <message>
        <source>compressed byte %1</source>
        <translation>compressed byte %1</translation>
    </message>
</context>
<context>
    <name>Selection</name>
    <message>
        <source>%1 year</source>
        <translation>%1 year</translation>
    </message>
    <message>
        <source>%1 years</source>
        <translation>%1 years</translation>
    </message>
    <message>
        <source>%1 month</source>
        <translation>%1 month</translation>
    </message>
    <message>
        <source>%1 months</source>
        <translation>%1 months</translation>
    </message>
    <message>
        <source>%1 day</source>
        <translation>%1 day</translation>
    </message>
    <message>
        <source>%1 days</source>
        <translation>%1 days</translation>
    </message>
    <message>
        <source> (+%1 link)</source>
        <translation> (+%1 link)</translation>
    </message>
    <message>
        <source> (+%1 links)</source>
        <translation> (+%1 links)</translation>
    </message>
    <message>
        <source> (dated in the future)</source>
        <translation> (dated in the future)</translation>
    </message>
    <message>
        <source>%1 file shown: %2, %3 % of the %4 of all files on this drive</source>
        <translation>%1 file shown: %2, %3 % of the %4 of all files on this drive</translation>
    </message>
    <message>
        <source>%1 files shown: %2, %3 % of the %4 of all files on this drive</source>
        <translation>%1 files shown: %2, %3 % of the %4 of all files on this drive</translation>
    </message>
    <message>
        <source>%1 file shown: %2, %3 % of the %4 of all files in this folder</source>
        <translation>%1 file shown: %2, %3 % of the %4 of all files in this folder</translation>
    </message>
    <message>
        <source>%1 files shown: %2, %3 % of the %4 of all files in this folder</source>
        <translation>%1 files shown: %2, %3 % of the %4 of all files in this folder</translation>
    </message>
    <message>
        <source>%1 file shown: %2, %3 % of the %4 in use on this drive</source>
        <translation>%1 file shown: %2, %3 % of the %4 in use on this drive</translation>
    </message>
    <message>
        <source>%1 files shown: %2, %3 % of the %4 in use on this drive</source>
        <translation>%1 files shown: %2, %3 % of the %4 in use on this drive</translation>
    </message>
    <message>
        <source>%1 file shown: %2, %3 % of the %4 on disk in this folder</source>
        <translation>%1 file shown: %2, %3 % of the %4 on disk in this folder</translation>
    </message>
    <message>
        <source>%1 files shown: %2, %3 % of the %4 on disk in this folder</source>
        <translation>%1 files shown: %2, %3 % of the %4 on disk in this folder</translation>
    </message>
    <message>
        <source> (%1 file)</source>
        <translation> (%1 file)</translation>
    </message>
    <message>
        <source> (%1 files)</source>
        <translation> (%1 files)</translation>
    </message>
</context>
<context>
    <name>TApplication</name>
    <message>
        <source>Unknown error</source>
        <translation>Unknown error</translation>
    </message>
</context>
<context>
    <name>TChart</name>
    <message>
        <source>Legend rows</source>
        <translation>Legend rows</translation>
    </message>
    <message>
        <source>1 more file is not listed</source>
        <translation>1 more file is not listed</translation>
    </message>
    <message>
        <source>%1 more files are not listed</source>
        <translation>%1 more files are not listed</translation>
    </message>
    <message>
        <source>%1 bars are too thin to tell apart: widen the window or lower &quot;Files count:&quot;. The legend lists every file.</source>
        <translation>%1 bars are too thin to tell apart: widen the window or lower &quot;Files count:&quot;. The legend lists every file.</translation>
    </message>
    <message>
        <source>, value %1</source>
        <translation>, value %1</translation>
    </message>
</context>
<context>
    <name>TChartform</name>
    <message>
        <source> (moved to the trash)</source>
        <translation> (moved to the trash)</translation>
    </message>
    <message>
        <source>Files were moved to the trash; the ranking still counts them until the drive is read anew.</source>
        <translation>Files were moved to the trash; the ranking still counts them until the drive is read anew.</translation>
    </message>
    <message>
        <source>Read new</source>
        <translation>Read new</translation>
    </message>
    <message>
        <source>Size: %1 (%2 bytes)
On disk: %3
Changed: %4</source>
        <translation>Size: %1 (%2 bytes)
On disk: %3
Changed: %4</translation>
    </message>
    <message>
        <source>Open file</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>Copy path</source>
        <translation>Copy path</translation>
    </message>
    <message>
        <source>Move to trash…</source>
        <translation>Move to trash…</translation>
    </message>
    <message>
        <source>No program could open “%1”.</source>
        <translation>No program could open “%1”.</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Move to trash</source>
        <translation>Move to trash</translation>
    </message>
    <message>
        <source>Move “%1” (%2) to the trash?</source>
        <translation>Move “%1” (%2) to the trash?</translation>
    </message>
    <message>
        <source>“%1” could not be moved to the trash. Nothing was deleted.</source>
        <translation>“%1” could not be moved to the trash. Nothing was deleted.</translation>
    </message>
    <message>
        <source>This scan was made on another machine: its files are not opened or moved here.</source>
        <translation>This scan was made on another machine: its files are not opened or moved here.</translation>
    </message>
    <message>
        <source>Comparing “%1” with “%2” byte by byte …</source>
        <translation>Comparing “%1” with “%2” byte by byte …</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>%1 copies of %2 (%3 bytes each), %4 wasted:</source>
        <translation>%1 copies of %2 (%3 bytes each), %4 wasted:</translation>
    </message>
    <message>
        <source>Copy paths</source>
        <translation>Copy paths</translation>
    </message>
    <message>
        <source>Move copies to the trash…</source>
        <translation>Move copies to the trash…</translation>
    </message>
    <message>
        <source>Move copies to the trash</source>
        <translation>Move copies to the trash</translation>
    </message>
    <message>
        <source>%1 copies of %2. Tick the copies to move to the trash; at least one stays.</source>
        <translation>%1 copies of %2. Tick the copies to move to the trash; at least one stays.</translation>
    </message>
    <message>
        <source>The last copy of a group never goes to the trash: keep at least one of these %1 copies.</source>
        <translation>The last copy of a group never goes to the trash: keep at least one of these %1 copies.</translation>
    </message>
    <message>
        <source>“%1” and “%2” are two names of one file: moving one frees nothing.</source>
        <translation>“%1” and “%2” are two names of one file: moving one frees nothing.</translation>
    </message>
    <message>
        <source>“%1” could not be compared with “%2”: %3.</source>
        <translation>“%1” could not be compared with “%2”: %3.</translation>
    </message>
    <message>
        <source>The comparison of “%1” with “%2” was cancelled.</source>
        <translation>The comparison of “%1” with “%2” was cancelled.</translation>
    </message>
    <message>
        <source>“%1” no longer equals “%2” byte for byte.</source>
        <translation>“%1” no longer equals “%2” byte for byte.</translation>
    </message>
    <message>
        <source>Nothing was moved.</source>
        <translation>Nothing was moved.</translation>
    </message>
    <message>
        <source>Move “%1” to the trash?

It equals “%2”, which stays. This frees %3.</source>
        <translation>Move “%1” to the trash?

It equals “%2”, which stays. This frees %3.</translation>
    </message>
    <message>
        <source>Move these %1 copies to the trash?

%2

They equal “%3”, which stays. This frees %4.</source>
        <translation>Move these %1 copies to the trash?

%2

They equal “%3”, which stays. This frees %4.</translation>
    </message>
    <message>
        <source>“%1” has changed since it was scanned: it is not opened or moved here.</source>
        <translation>“%1” has changed since it was scanned: it is not opened or moved here.</translation>
    </message>
</context>
<context>
    <name>TFolderModel</name>
    <message>
        <source>Folder</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>Newest change</source>
        <translation>Newest change</translation>
    </message>
</context>
<context>
    <name>TFolderPanel</name>
    <message>
        <source>Up</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>Back to the folder above (Backspace)</source>
        <translation>Back to the folder above (Backspace)</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Folders</translation>
    </message>
    <message>
        <source>File types</source>
        <translation>File types</translation>
    </message>
    <message>
        <source>Folders and file types</source>
        <translation>Folders and file types</translation>
    </message>
    <message>
        <source>files without extension</source>
        <translation>files without extension</translation>
    </message>
    <message>
        <source>*.%1 files</source>
        <translation>*.%1 files</translation>
    </message>
</context>
<context>
    <name>THistoryStore</name>
    <message>
        <source>a new history database could not be started</source>
        <translation>a new history database could not be started</translation>
    </message>
    <message>
        <source>written by a newer version of Vorlant (schema %1); nothing is recorded</source>
        <translation>written by a newer version of Vorlant (schema %1); nothing is recorded</translation>
    </message>
    <message>
        <source>damaged, and it cannot be moved aside: %1</source>
        <translation>damaged, and it cannot be moved aside: %1</translation>
    </message>
    <message>
        <source>not a usable history database; moved aside as %1, a new one is started</source>
        <translation>not a usable history database; moved aside as %1, a new one is started</translation>
    </message>
    <message>
        <source>the database is damaged</source>
        <translation>the database is damaged</translation>
    </message>
</context>
<context>
    <name>TInfoform</name>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Abbruch</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progress</translation>
    </message>
</context>
<context>
    <name>TListauswahldlg</name>
    <message>
        <source>Folder to scan</source>
        <translation>Folder to scan</translation>
    </message>
    <message>
        <source>%1 free of %2</source>
        <translation>%1 free of %2</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Choosing what to scan&lt;/h3&gt;</source>
        <translation>&lt;h3&gt;Choosing what to scan&lt;/h3&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;Tick every drive and folder you want to look at and press &quot;Ok&quot;. Each one gets a tab of its own in the main window, and all of them are scanned at the same time.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Tick every drive and folder you want to look at and press &quot;OK&quot;. Each one gets a tab of its own in the main window, and all of them are scanned at the same time.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;Under each drive a bar shows how full it is, with its free space and its size. Your home folder and the folders you scanned lately are offered after the drives; &quot;Folder…&quot; adds any other folder, ticked. Folders named when Vorlant was started (&lt;code&gt;vorlant FOLDER…&lt;/code&gt;) arrive ticked. &quot;Abbrechen&quot; closes the selection without scanning; &quot;Read new&quot; in the main window brings it back.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Under each drive a bar shows how full it is, with its free space and its size. Your home folder and the folders you scanned lately are offered after the drives; &quot;Folder…&quot; adds any other folder, ticked. Folders named when Vorlant was started (&lt;code&gt;vorlant FOLDER…&lt;/code&gt;) arrive ticked. &quot;Cancel&quot; closes the selection without scanning; &quot;Read new&quot; in the main window brings it back.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Using the window&lt;/h3&gt;</source>
        <translation>&lt;h3&gt;Using the window&lt;/h3&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;While a drive is scanned its tab shows a busy mark and the number of files found so far; &quot;Abbruch&quot; in the status window stops all scans. &quot;Show: &quot; switches between the greatest, oldest and newest files, and &quot;Files count:&quot; (digits, then Enter) sets how many are drawn, both without scanning again; &quot;Read new&quot; starts over.&lt;/p&gt;</source>
        <translation>&lt;p&gt;While a drive is scanned its tab shows a busy mark and the number of files found so far; &quot;Stop&quot; in the status window stops all scans. &quot;Show: &quot; switches between the greatest, oldest and newest files, and &quot;Files count:&quot; (digits, then Enter) sets how many are drawn, both without scanning again; &quot;Read new&quot; starts over.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;While a drive is scanned its chart shows the greatest files found so far. After &quot;Abbruch&quot; a chart keeps what was found, marked &quot;stopped after N files&quot;; it can be re-ranked and printed like any other, and so can every finished tab while others still scan.&lt;/p&gt;</source>
        <translation>&lt;p&gt;While a drive is scanned its chart shows the greatest files found so far. After &quot;Stop&quot; a chart keeps what was found, marked &quot;stopped after N files&quot;; it can be re-ranked and printed like any other, and so can every finished tab while others still scan.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;Hover a bar for its file&apos;s size, date and path; double-click a bar or a legend line to open the folder that holds the file. &quot;Print&quot; previews a one-page report of the active chart, which prints and exports to PDF and RTF.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Hover a bar for its file&apos;s size, date and path; double-click a bar or a legend line to open the folder that holds the file. &quot;Print&quot; previews a one-page report of the active chart, which prints and exports to PDF and RTF.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;&quot;Show: &quot; also ranks the stale files, what grew since the last recorded scan, and duplicates: groups of identical files, by the space their extra copies waste. Beside each chart the folder panel adds the sizes up, as a tree of folders, as totals by file type and as a treemap; picking a folder or a type ranks the chart within it, and &quot;Up&quot; or Backspace goes back out.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&quot;Show: &quot; also ranks the stale files, what grew since the last recorded scan, and duplicates: groups of identical files, by the space their extra copies waste. Beside each chart the folder panel adds the sizes up, as a tree of folders, as totals by file type and as a treemap; picking a folder or a type ranks the chart within it, and &quot;Up&quot; or Backspace goes back out.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;&quot;Open scan…&quot; here opens a saved scan (&lt;code&gt;.json&lt;/code&gt; or &lt;code&gt;.json.gz&lt;/code&gt;, the common export format) from this or any other machine; &quot;Save scan…&quot; in the main window saves the active tab&apos;s scan in that format.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&quot;Open scan…&quot; here opens a saved scan (&lt;code&gt;.json&lt;/code&gt; or &lt;code&gt;.json.gz&lt;/code&gt;, the common export format) from this or any other machine; &quot;Save scan…&quot; in the main window saves the active tab&apos;s scan in that format.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Keys&lt;/h3&gt;</source>
        <translation>&lt;h3&gt;Keys&lt;/h3&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;F5 &quot;Read new&quot;, Ctrl+P &quot;Print&quot;, Ctrl+Q &quot;Exit&quot;, F1 this help, Ctrl+Tab and Ctrl+Shift+Tab the next and previous drive tab; Tab moves through the toolbar, the tabs and the chart. With the chart in focus the arrow keys, Page Up, Page Down, Home and End scroll its legend. In the selection the arrow keys move, Space ticks and Enter means &quot;Ok&quot;.&lt;/p&gt;</source>
        <translation>&lt;p&gt;F5 &quot;Read new&quot;, Ctrl+P &quot;Print&quot;, Ctrl+Q &quot;Exit&quot;, F1 this help, Ctrl+Tab and Ctrl+Shift+Tab the next and previous drive tab; Tab moves through the toolbar, the tabs and the chart. With the chart in focus the arrow keys, Page Up, Page Down, Home and End scroll its legend. In the selection the arrow keys move, Space ticks and Enter means &quot;OK&quot;.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;The window&apos;s size and position and the files count are kept in &lt;code&gt;vorlant.INI&lt;/code&gt; (next to the program, or in your configuration folder when the program is installed).&lt;/p&gt;</source>
        <translation>&lt;p&gt;The window&apos;s size and position and the files count are kept in &lt;code&gt;vorlant.INI&lt;/code&gt; (next to the program, or in your configuration folder when the program is installed).&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Vorlant help</source>
        <translation>Vorlant help</translation>
    </message>
    <message>
        <source>Auswahl</source>
        <translation>Selection</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Hilfe</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Folder…</source>
        <translation>Folder…</translation>
    </message>
    <message>
        <source>Nothing is ticked. Tick a drive or a folder to scan, or add one with &quot;Folder…&quot;, then press &quot;Ok&quot;.</source>
        <translation>Nothing is ticked. Tick a drive or a folder to scan, or add one with &quot;Folder…&quot;, then press &quot;OK&quot;.</translation>
    </message>
    <message>
        <source>Open scan…</source>
        <translation>Open scan…</translation>
    </message>
    <message>
        <source>Open scan</source>
        <translation>Open scan</translation>
    </message>
    <message>
        <source>Saved scans (*.json *.json.gz);;All files (*)</source>
        <translation>Saved scans (*.json *.json.gz);;All files (*)</translation>
    </message>
    <message>
        <source>Drives and folders</source>
        <translation>Drives and folders</translation>
    </message>
    <message>
        <source>Exclusions (one pattern per line: a name, or a path from the scanned folder; * ? [...] within a name, ** across folders):</source>
        <translation>Exclusions (one pattern per line: a name, or a path from the scanned folder; * ? [...] within a name, ** across folders):</translation>
    </message>
    <message>
        <source>Exclusions</source>
        <translation>Exclusions</translation>
    </message>
    <message>
        <source>Open a saved scan (.json)</source>
        <translation>Open a saved scan (.json)</translation>
    </message>
</context>
<context>
    <name>TReport</name>
    <message>
        <source>Datei %1 kann nicht erstellt werden</source>
        <translation>File %1 cannot be created</translation>
    </message>
    <message>
        <source>Datei %1 kann nicht geöffnet werden</source>
        <translation>File %1 cannot be opened</translation>
    </message>
    <message>
        <source>The following error(s) have occured:
</source>
        <translation>The following error(s) have occurred:
</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Nothing prepared to export</source>
        <translation>Nothing prepared to export</translation>
    </message>
</context>
<context>
    <name>TReportPreview</name>
    <message>
        <source>Preview</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>PDF file...</source>
        <translation>PDF file...</translation>
    </message>
    <message>
        <source>RTF file...</source>
        <translation>RTF file...</translation>
    </message>
    <message>
        <source>Page width</source>
        <translation>Page width</translation>
    </message>
    <message>
        <source>Whole page</source>
        <translation>Whole page</translation>
    </message>
    <message>
        <source>Page setup</source>
        <translation>Page setup</translation>
    </message>
    <message>
        <source>The report could not be printed.</source>
        <translation>The report could not be printed.</translation>
    </message>
    <message>
        <source>PDF file (*.pdf)</source>
        <translation>PDF file (*.pdf)</translation>
    </message>
    <message>
        <source>Rich Text file (*.rtf)</source>
        <translation>Rich Text file (*.rtf)</translation>
    </message>
</context>
<context>
    <name>TTextGauge</name>
    <message>
        <source>Wert muß zwischen %1 und %2 liegen</source>
        <translation>Value must be between %1 and %2</translation>
    </message>
</context>
<context>
    <name>TTreemapView</name>
    <message>
        <source>Treemap</source>
        <translation>Treemap</translation>
    </message>
</context>
<context>
    <name>TTypesModel</name>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>no extension</source>
        <translation>no extension</translation>
    </message>
</context>
<context>
    <name>TVorlantMainform</name>
    <message>
        <source>Drive %1</source>
        <translation>Drive %1</translation>
    </message>
    <message>
        <source>
1 folder could not be read: %1</source>
        <translation>
1 folder could not be read: %1</translation>
    </message>
    <message>
        <source>
%1 folders could not be read, the first: %2</source>
        <translation>
%1 folders could not be read, the first: %2</translation>
    </message>
    <message>
        <source>&apos;%1&apos; ist kein gültiger Integerwert</source>
        <translation>&apos;%1&apos; is not a valid integer value</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is out of range: the files count is a whole number from 0 to %2</source>
        <translation>&apos;%1&apos; is out of range: the files count is a whole number from 0 to %2</translation>
    </message>
    <message>
        <source>Vorlant</source>
        <translation>Vorlant</translation>
    </message>
    <message>
        <source>Read new</source>
        <translation>Read new</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Files count:</source>
        <translation>Files count:</translation>
    </message>
    <message>
        <source>Show: </source>
        <translation>Show: </translation>
    </message>
    <message>
        <source>Greatest files</source>
        <translation>Greatest files</translation>
    </message>
    <message>
        <source>Oldest files</source>
        <translation>Oldest files</translation>
    </message>
    <message>
        <source>Newest files</source>
        <translation>Newest files</translation>
    </message>
    <message>
        <source>Stale files</source>
        <translation>Stale files</translation>
    </message>
    <message>
        <source>Older than (days):</source>
        <translation>Older than (days):</translation>
    </message>
    <message>
        <source>Size: </source>
        <translation>Size: </translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>On disk</source>
        <translation>On disk</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>All tabs</source>
        <translation>All tabs</translation>
    </message>
    <message>
        <source>Active tab</source>
        <translation>Active tab</translation>
    </message>
    <message>
        <source>Files count: a whole number from 0 to %1 (digits only), then Enter</source>
        <translation>Files count: a whole number from 0 to %1 (digits only), then Enter</translation>
    </message>
    <message>
        <source>%1: scanning</source>
        <translation>%1: scanning</translation>
    </message>
    <message>
        <source>Checking Drive %1. Please stay patient..</source>
        <translation>Checking drive %1. Please be patient...</translation>
    </message>
    <message>
        <source>Scanning %1 ...</source>
        <translation>Scanning %1 ...</translation>
    </message>
    <message>
        <source>%1: scan failed: %2</source>
        <translation>%1: scan failed: %2</translation>
    </message>
    <message>
        <source>Scan failed: %1</source>
        <translation>Scan failed: %1</translation>
    </message>
    <message>
        <source>%1: stopped after %2 files</source>
        <translation>%1: stopped after %2 files</translation>
    </message>
    <message>
        <source>Drive %1 (stopped after %2 files)</source>
        <translation>Drive %1 (stopped after %2 files)</translation>
    </message>
    <message>
        <source>%1: %2 files</source>
        <translation>%1: %2 files</translation>
    </message>
    <message>
        <source>%1: %2 files so far</source>
        <translation>%1: %2 files so far</translation>
    </message>
    <message>
        <source>Scanning %1: %2 files so far
%3</source>
        <translation>Scanning %1: %2 files so far
%3</translation>
    </message>
    <message>
        <source>There is no drive chart to print yet. Scan a drive first.</source>
        <translation>There is no drive chart to print yet. Scan a drive first.</translation>
    </message>
    <message>
        <source>There is no drive chart to print.</source>
        <translation>There is no drive chart to print.</translation>
    </message>
    <message>
        <source>1 folder</source>
        <translation>1 folder</translation>
    </message>
    <message>
        <source>%1 folders</source>
        <translation>%1 folders</translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 file</translation>
    </message>
    <message>
        <source>%1 files</source>
        <translation>%1 files</translation>
    </message>
    <message>
        <source>%1 and %2 excluded</source>
        <translation>%1 and %2 excluded</translation>
    </message>
    <message>
        <source>%1 excluded</source>
        <translation>%1 excluded</translation>
    </message>
    <message>
        <source>unknown machine</source>
        <translation>unknown machine</translation>
    </message>
    <message>
        <source>More tools</source>
        <translation>More tools</translation>
    </message>
    <message>
        <source>What grew</source>
        <translation>What grew</translation>
    </message>
    <message>
        <source>%1, scanned on %2</source>
        <translation>%1, scanned on %2</translation>
    </message>
    <message>
        <source>Drive %1 (%2)</source>
        <translation>Drive %1 (%2)</translation>
    </message>
    <message>
        <source>Keep history</source>
        <translation>Keep history</translation>
    </message>
    <message>
        <source>Remember every finished scan, so that &quot;What grew&quot; can compare</source>
        <translation>Remember every finished scan, so that &quot;What grew&quot; can compare</translation>
    </message>
    <message>
        <source>Scan history: %1</source>
        <translation>Scan history: %1</translation>
    </message>
    <message>
        <source>%1; this scan is not recorded</source>
        <translation>%1; this scan is not recorded</translation>
    </message>
    <message>
        <source>Only a finished scan can be compared with an earlier one</source>
        <translation>Only a finished scan can be compared with an earlier one</translation>
    </message>
    <message>
        <source>No earlier scan of %1: nothing to compare with yet</source>
        <translation>No earlier scan of %1: nothing to compare with yet</translation>
    </message>
    <message>
        <source>Nothing changed since the previous scan</source>
        <translation>Nothing changed since the previous scan</translation>
    </message>
    <message>
        <source>Duplicates</source>
        <translation>Duplicates</translation>
    </message>
    <message>
        <source>This scan was made on another machine: finding duplicates needs its files</source>
        <translation>This scan was made on another machine: finding duplicates needs its files</translation>
    </message>
    <message>
        <source>This scan has no dates: finding duplicates could not tell a file changed since</source>
        <translation>This scan has no dates: finding duplicates could not tell a file changed since</translation>
    </message>
    <message>
        <source>Looking for duplicates ...</source>
        <translation>Looking for duplicates ...</translation>
    </message>
    <message>
        <source>No identical files of %1 or more</source>
        <translation>No identical files of %1 or more</translation>
    </message>
    <message>
        <source>Looking for duplicates in %1:
%2</source>
        <translation>Looking for duplicates in %1:
%2</translation>
    </message>
    <message>
        <source>The search for duplicates failed: %1</source>
        <translation>The search for duplicates failed: %1</translation>
    </message>
    <message>
        <source>The search for duplicates was stopped; pick the ranking again to search anew</source>
        <translation>The search for duplicates was stopped; pick the ranking again to search anew</translation>
    </message>
    <message>
        <source>%1 files were left out of the duplicates: changed since the scan or unreadable</source>
        <translation>%1 files were left out of the duplicates: changed since the scan or unreadable</translation>
    </message>
    <message>
        <source>Looking for duplicates. %1</source>
        <translation>Looking for duplicates. %1</translation>
    </message>
    <message>
        <source>Save scan…</source>
        <translation>Save scan…</translation>
    </message>
    <message>
        <source>Save scan</source>
        <translation>Save scan</translation>
    </message>
    <message>
        <source>Saved scans (*.json)</source>
        <translation>Saved scans (*.json)</translation>
    </message>
    <message>
        <source>Saving the scan of %1 …</source>
        <translation>Saving the scan of %1 …</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>With the treemap</source>
        <translation>With the treemap</translation>
    </message>
</context>
</TS>
