<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>CommandLine</name>
    <message>
        <source>--format takes text, csv or json, not &apos;%1&apos;</source>
        <translation>--format erwartet text, csv oder json, nicht &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--drives takes no further options or paths</source>
        <translation>--drives nimmt keine weiteren Optionen oder Pfade</translation>
    </message>
    <message>
        <source>--list needs at least one PATH</source>
        <translation>--list braucht mindestens einen PFAD</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>Datei oder Verzeichnis nicht gefunden</translation>
    </message>
    <message>
        <source>%1: not a folder</source>
        <translation>%1: kein Ordner</translation>
    </message>
    <message>
        <source>cannot write the %1: %2</source>
        <translation>kann %1 nicht schreiben: %2</translation>
    </message>
    <message>
        <source>Try &apos;vorlant --help&apos;.
</source>
        <translation>Mehr mit &apos;vorlant --help&apos;.
</translation>
    </message>
    <message>
        <source>%1 takes no value</source>
        <translation>%1 nimmt keinen Wert</translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 braucht einen Wert</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>unbekannte Option &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--count needs a whole number of 0 or more, not &apos;%1&apos;</source>
        <translation>--count braucht eine ganze Zahl ab 0, nicht &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--count %1 is too large (at most 1000000000)</source>
        <translation>--count %1 ist zu groß (höchstens 1000000000)</translation>
    </message>
    <message>
        <source>--show takes greatest, oldest, newest or stale, not &apos;%1&apos;</source>
        <translation>--show erwartet greatest, oldest, newest oder stale, nicht &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--size takes length or disk, not &apos;%1&apos;</source>
        <translation>--size erwartet length oder disk, nicht &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--older-than needs a number of days from 0 to 1000000000, not &apos;%1&apos;</source>
        <translation>--older-than braucht eine Anzahl Tage von 0 bis 1000000000, nicht &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--older-than goes with --show stale</source>
        <translation>--older-than gehört zu --show stale</translation>
    </message>
    <message>
        <source>%1 files, %2</source>
        <translation>%1 Dateien, %2</translation>
    </message>
    <message>
        <source>interrupted</source>
        <translation>unterbrochen</translation>
    </message>
    <message>
        <source>1 folder could not be read: %1</source>
        <translation>1 Ordner konnte nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>%1 folders could not be read: first %2</source>
        <translation>%1 Ordner konnten nicht gelesen werden: zuerst %2</translation>
    </message>
    <message>
        <source>--report needs a file name</source>
        <translation>--report braucht einen Dateinamen</translation>
    </message>
    <message>
        <source>--report needs a PATH to scan</source>
        <translation>--report braucht einen PFAD zum Durchsuchen</translation>
    </message>
    <message>
        <source>the report file must end in .pdf or .rtf: %1</source>
        <translation>die Berichtsdatei muss auf .pdf oder .rtf enden: %1</translation>
    </message>
    <message>
        <source>%1: no such folder</source>
        <translation>%1: kein solcher Ordner</translation>
    </message>
    <message>
        <source>--export needs a file name (or - for standard output)</source>
        <translation>--export braucht einen Dateinamen (oder - für die Standardausgabe)</translation>
    </message>
    <message>
        <source>--depth takes a number of folder levels, not &apos;%1&apos;</source>
        <translation>--depth erwartet eine Zahl von Ordnerebenen, nicht &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--depth goes with --folders</source>
        <translation>--depth gehört zu --folders</translation>
    </message>
    <message>
        <source>--folders and --types rank by size: they take no --show</source>
        <translation>--folders und --types ordnen nach Größe: sie nehmen kein --show</translation>
    </message>
    <message>
        <source>--folders and --types need at least one PATH</source>
        <translation>--folders und --types brauchen mindestens einen PFAD</translation>
    </message>
    <message>
        <source>(no extension)</source>
        <translation>(ohne Endung)</translation>
    </message>
    <message>
        <source>--since goes with --changes</source>
        <translation>--since gehört zu --changes</translation>
    </message>
    <message>
        <source>--changes needs at least one PATH</source>
        <translation>--changes braucht mindestens einen PFAD</translation>
    </message>
    <message>
        <source>--from goes with --list, --report and --export, not with the history</source>
        <translation>--from gehört zu --list, --report und --export, nicht zum Verlauf</translation>
    </message>
    <message>
        <source>--history takes at most one PATH and --format</source>
        <translation>--history nimmt höchstens einen PFAD und --format</translation>
    </message>
    <message>
        <source>--export writes the whole scan: it takes no --count, --show, --size or --format</source>
        <translation>--export schreibt die ganze Suche: es nimmt kein --count, --show, --size oder --format</translation>
    </message>
    <message>
        <source>--export takes one PATH to scan</source>
        <translation>--export nimmt einen PFAD zum Durchsuchen</translation>
    </message>
    <message>
        <source>cannot write the scan: %1</source>
        <translation>die Suche kann nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>this build keeps no scan history</source>
        <translation>dieses Programm führt keinen Suchverlauf</translation>
    </message>
    <message>
        <source>scan history: %1</source>
        <translation>Suchverlauf: %1</translation>
    </message>
    <message>
        <source>%1; this scan is not recorded</source>
        <translation>%1; diese Suche wird nicht gespeichert</translation>
    </message>
    <message>
        <source>--since takes last or a date YYYY-MM-DD [HH:MM[:SS]], not &apos;%1&apos;</source>
        <translation>--since nimmt last oder ein Datum JJJJ-MM-TT [HH:MM[:SS]], nicht &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--since: &apos;%1&apos; is no date</source>
        <translation>--since: &apos;%1&apos; ist kein Datum</translation>
    </message>
    <message>
        <source>%1: no earlier recorded scan to compare with</source>
        <translation>%1: keine frühere gespeicherte Suche zum Vergleichen</translation>
    </message>
    <message>
        <source>%1 files</source>
        <translation>%1 Dateien</translation>
    </message>
    <message>
        <source>%1 on disk</source>
        <translation>%1 auf dem Datenträger</translation>
    </message>
    <message>
        <source>%1 free</source>
        <translation>%1 frei</translation>
    </message>
    <message>
        <source>--threads needs a whole number of 0 or more, not &apos;%1&apos;</source>
        <translation>--threads braucht eine ganze Zahl ab 0, nicht &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--threads %1 is too large (at most %2)</source>
        <translation>--threads %1 ist zu groß (höchstens %2)</translation>
    </message>
    <message>
        <source>--exclude: the pattern &apos;%1&apos; has a &apos;[&apos; without its &apos;]&apos;</source>
        <translation>--exclude: das Muster &apos;%1&apos; hat ein &apos;[&apos; ohne sein &apos;]&apos;</translation>
    </message>
    <message>
        <source>--exclude-from: cannot read &apos;%1&apos;</source>
        <translation>--exclude-from: &apos;%1&apos; kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>--exclude-from: %1, line %2: the pattern has a &apos;[&apos; without its &apos;]&apos;</source>
        <translation>--exclude-from: %1, Zeile %2: das Muster hat ein &apos;[&apos; ohne sein &apos;]&apos;</translation>
    </message>
    <message>
        <source>this scan has no dates (its files carry no mtime): it cannot rank the oldest, newest or stale files</source>
        <translation>diese Suche hat keine Datumsangaben (ihre Dateien tragen kein mtime): sie kann nicht nach den ältesten, neuesten oder veralteten Dateien ordnen</translation>
    </message>
    <message>
        <source>this scan has no sizes on disk (its files carry no dsize): --size disk cannot rank it</source>
        <translation>diese Suche hat keine Größen auf dem Datenträger (ihre Dateien tragen kein dsize): --size disk kann sie nicht ordnen</translation>
    </message>
    <message>
        <source>usage: vorlant --report FILE.pdf|FILE.rtf [--count N]
                [--show greatest|oldest|newest|stale|duplicates] [--older-than DAYS]
                [--min-size SIZE] [--size length|disk] [--threads N] [--no-history]
                [--exclude PATTERN]... PATH|--from SCAN...
</source>
        <translation>Aufruf: vorlant --report DATEI.pdf|DATEI.rtf [--count N]
                 [--show greatest|oldest|newest|stale|duplicates] [--older-than TAGE]
                 [--min-size GRÖSSE] [--size length|disk] [--threads N] [--no-history]
                 [--exclude MUSTER]... PFAD|--from SUCHE...
</translation>
    </message>
    <message>
        <source>%1: not a folder or a saved scan (.json)</source>
        <translation>%1: kein Ordner und keine gespeicherte Suche (.json)</translation>
    </message>
    <message>
        <source>1 folder</source>
        <translation>1 Ordner</translation>
    </message>
    <message>
        <source>%1 folders</source>
        <translation>%1 Ordner</translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 Datei</translation>
    </message>
    <message>
        <source>%1 and %2 excluded</source>
        <translation>%1 und %2 ausgeschlossen</translation>
    </message>
    <message>
        <source>%1 excluded</source>
        <translation>%1 ausgeschlossen</translation>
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
        <translation>Aufruf: vorlant                 öffnet das Fenster
        vorlant PFAD...         öffnet das Fenster und bietet diese Ordner statt der Laufwerke an
        vorlant --drives        gibt die Laufwerke aus, die das Fenster anbietet, eines je Zeile
        vorlant --list [--count N] [--show MODUS] [--older-than TAGE]
                [--size length|disk] [--format text|csv|json] [--threads N] PFAD...
                                durchsucht jeden PFAD (ein Laufwerk oder einen beliebigen Ordner; die
                                Suche bleibt in seinem Dateisystem) und gibt die N + 1 Dateien aus,
                                die das Diagramm zeigt, in der Reihenfolge des Diagramms
        vorlant --report DATEI.pdf|DATEI.rtf [--count N] [--show MODUS] [--older-than TAGE]
                [--size length|disk] [--threads N] PFAD...
                                durchsucht PFAD und schreibt den einseitigen Laufwerksbericht in
                                DATEI; mit mehreren PFADen eine Übersichtsseite und eine Seite je PFAD
        vorlant --changes [--since DATUM|last | --since-scan DATEI] [--count N]
                [--size length|disk] [--format text|csv|json] PFAD...
                                durchsucht jeden PFAD und gibt aus, was sich seit einer gespeicherten
                                Suche geändert hat: Ordner nach Zuwachs, dann neue, verschwundene oder
                                gewachsene Dateien unter den größten (csv: kind,delta,size,path)
        vorlant --history [--format text|csv|json] [PFAD]
                                listet die gespeicherten Suchen (von PFAD) auf, neueste zuerst
        vorlant --duplicates [--min-size GRÖSSE] [--count N] [--format text|csv|json] PFAD...
                                durchsucht jeden PFAD und gibt die N + 1 Gruppen gleicher Dateien
                                aus, die am meisten Platz verschwenden (csv:
                                group,wasted,size,copies,path); --list --show duplicates gibt
                                dasselbe aus
        vorlant --folders [--count N] [--depth T] [--size length|disk] [--format text|csv|json]
                PFAD...
                                durchsucht jeden PFAD und gibt die N + 1 größten Ordner nach der Größe
                                von allem darin aus, PFAD selbst eingeschlossen, höchstens T Ebenen
                                darunter (csv: rank,size,files,path)
        vorlant --types [--count N] [--size length|disk] [--format text|csv|json] PFAD...
                                durchsucht jeden PFAD und gibt die N + 1 größten Dateitypen nach
                                Endung aus (csv: rank,size,files,type; ohne Endung: leer)
        vorlant --export DATEI|- [AUSSCHLÜSSE] PFAD
                                durchsucht PFAD und speichert die ganze Suche in DATEI (- für die
                                Standardausgabe) im verbreiteten JSON-Exportformat, Version 1.2
        vorlant --help | --version

  --count N       N, die Dateianzahl (Vorgabe 20): N + 1 Dateien werden gezeigt
  --show MODUS    greatest (größte zuerst, die Vorgabe), oldest (älteste), newest (neueste),
                  stale (seit --older-than TAGE, Vorgabe 365, nicht geänderte Dateien, größte
                  zuerst); grew: wie --changes; duplicates: wie --duplicates
  --size ART      die Größe, nach der greatest ordnet und die gedruckt wird: length (die Länge der
                  Datei, die Vorgabe) oder disk (der belegte Platz auf dem Datenträger: eine
                  Datei mit Lücken oder eine komprimierte Datei zählt, was sie belegt)
  --threads N     Ordner, die der Suche voraus gleichzeitig gelesen werden (0: nur der suchende
                  Thread; als Vorgabe einer je Kern, 8 bis 16; eine Netzwerkplatte
                  mag mehr, eine drehende Festplatte 1)
  --format FMT    text (Rang, Größe oder Datum, bei veralteten Dateien Größe und Alter, Pfad und
                  &quot;(+N links)&quot; für eine Datei mit N weiteren Namen), csv (rank,size,mtime,path,links;
                  RFC 4180; size in Bytes, von der Art nach --size; mtime in Unix-Sekunden; links:
                  die Anzahl der Namen der Datei) oder
                  json (ein Objekt mit den Zahlen der Anteilszeile shown, total, in_use und files
                  und den Zeilen rows, Objekte mit diesen Schlüsseln); mit mehreren PFADen tragen
                  csv und json auch das Laufwerk (json: ein Array solcher Objekte). text schließt
                  jeden Block mit der Anteilszeile. Eine Datei mit mehreren Namen steht nur einmal da.
  --from DATEI    liest eine gespeicherte Suche (JSON-Exportformat; - für die Standardeingabe)
                  anstelle eines PFADs; wiederholbar. Eine Suche ohne Datumsangaben kann nicht nach
                  oldest, newest oder stale ordnen (ihr csv-mtime ist leer, ihr json-mtime null);
                  eine ohne Größen auf dem Datenträger nicht nach --size disk; eine mit gzip
                  komprimierte Suche wird beim Lesen entpackt
  --min-size GRÖSSE Dateien kürzer als GRÖSSE sind keine Duplikate (Bytes, oder mit K, M, G für
                  1024 Bytes und ihre Potenzen; Vorgabe 1M, [Options] MinSize); leere Dateien nie.
                  Dateien, die sich seit der Suche geändert haben oder nicht lesbar sind, werden
                  ausgelassen und gezählt; Prüfsummen bleiben im Verlauf, so liest eine zweite
                  Suche nur, was sich geändert hat. --threads N liest auch N Dateien zugleich
                  (Vorgabe 8)
  --since WANN    vergleicht mit der neuesten Suche vor WANN (JJJJ-MM-TT [HH:MM[:SS]], Ortszeit)
                  oder mit der vorigen (last, die Vorgabe)
  --since-scan DATEI
                  mit --changes und einem PFAD: vergleicht mit der gespeicherten Suche DATEI
                  (gelesen wie bei --from) statt mit einer aufgezeichneten
  --no-history    speichert nichts; jede andere abgeschlossene Suche wird im Verlauf behalten
                  ($XDG_DATA_HOME/vorlant/history.sqlite; [Options] KeepScans, Vorgabe 20 je
                  Laufwerk)

AUSSCHLÜSSE, bei jedem Befehl, der sucht:
  --exclude MUSTER     lässt aus, worauf MUSTER passt (wiederholbar)
  --exclude-from DATEI die Muster aus DATEI, eines je Zeile; Zeilen, die mit # beginnen, zählen nicht
  --exclude-caches     lässt Ordner aus, die eine gültige CACHEDIR.TAG enthalten
  Ein Muster ohne / passt auf einen Datei- oder Ordnernamen in jeder Tiefe; eines, das mit /
  beginnt oder ein / enthält, passt auf den Pfad ab dem durchsuchten Ordner; ein / am Ende passt
  nur auf Ordner. *, ? und [...] passen nie auf ein /, ** schon. Ein ausgeschlossener Ordner wird
  nicht betreten; wie viel ausgelassen wurde, steht am Ende auf der Standardfehlerausgabe.

Der Fortschritt geht auf die Standardfehlerausgabe, wenn sie ein Terminal ist; Strg+C bricht die
Suche ab. Ordner, die nicht gelesen werden konnten, werden am Ende auf der Standardfehlerausgabe
gezählt.
Rückgabewerte: 0 Erfolg, 1 Fehler, 2 falscher Aufruf, 130 unterbrochen (143 nach kill).
</translation>
    </message>
    <message>
        <source>--drives, --list, --duplicates, --export, --changes, --history, --folders and --types cannot be combined</source>
        <translation>--drives, --list, --duplicates, --export, --changes, --history, --folders und --types lassen sich nicht kombinieren</translation>
    </message>
    <message>
        <source>say what to do: --list, --duplicates, --folders, --types, --export, --changes, --history or --drives</source>
        <translation>sagen Sie, was zu tun ist: --list, --duplicates, --folders, --types, --export, --changes, --history oder --drives</translation>
    </message>
    <message>
        <source>--duplicates ranks duplicates: it takes no other --show</source>
        <translation>--duplicates ordnet Duplikate: es nimmt kein anderes --show</translation>
    </message>
    <message>
        <source>--duplicates needs at least one PATH</source>
        <translation>--duplicates braucht mindestens einen PFAD</translation>
    </message>
    <message>
        <source>--min-size goes with --duplicates or --show duplicates</source>
        <translation>--min-size gehört zu --duplicates oder --show duplicates</translation>
    </message>
    <message>
        <source>1 file changed since the scan and was left out of the comparison</source>
        <translation>1 Datei hat sich seit der Suche geändert und wurde beim Vergleich ausgelassen</translation>
    </message>
    <message>
        <source>%1 files changed since the scan and were left out of the comparison</source>
        <translation>%1 Dateien haben sich seit der Suche geändert und wurden beim Vergleich ausgelassen</translation>
    </message>
    <message>
        <source>1 file could not be read: %1</source>
        <translation>1 Datei konnte nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>%1 files could not be read: first %2</source>
        <translation>%1 Dateien konnten nicht gelesen werden: zuerst %2</translation>
    </message>
    <message>
        <source>this scan is of another machine: the duplicates ranking needs the files</source>
        <translation>diese Suche stammt von einem anderen Rechner: die Duplikate brauchen die Dateien</translation>
    </message>
    <message>
        <source>this scan has no dates (its files carry no mtime): the duplicates ranking cannot tell a changed file</source>
        <translation>diese Suche hat keine Datumsangaben (ihre Dateien tragen kein mtime): die Duplikatsuche kann eine geänderte Datei nicht erkennen</translation>
    </message>
    <message>
        <source>--min-size takes a size in bytes, or with K, M or G (1024 bytes and its powers), not &apos;%1&apos;</source>
        <translation>--min-size nimmt eine Größe in Bytes, oder mit K, M oder G (1024 Bytes und ihre Potenzen), nicht &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--since-scan needs a saved scan&apos;s file name</source>
        <translation>--since-scan braucht den Dateinamen einer gespeicherten Suche</translation>
    </message>
    <message>
        <source>--since-scan goes with --changes and one PATH, not with --since</source>
        <translation>--since-scan gehört zu --changes und einem PFAD, nicht zu --since</translation>
    </message>
</context>
<context>
    <name>DriveReport</name>
    <message>
        <source>Vorlant %1 — shows what fills each drive — Copyright © 2026 The Vorlant developers, GPL-3.0-or-later</source>
        <translation>Vorlant %1 — zeigt, was jedes Laufwerk füllt — Copyright © 2026 Die Vorlant-Entwickler, GPL-3.0-or-later</translation>
    </message>
    <message>
        <source> — 1 folder could not be read</source>
        <translation> — 1 Ordner konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source> — %1 folders could not be read</source>
        <translation> — %1 Ordner konnten nicht gelesen werden</translation>
    </message>
    <message>
        <source>Disk Report for Drive [drive]</source>
        <translation>Laufwerksbericht für [drive]</translation>
    </message>
    <message>
        <source>Disk Report for %1 Drives</source>
        <translation>Laufwerksbericht für %1 Laufwerke</translation>
    </message>
    <message>
        <source>Shown files</source>
        <translation>Gezeigte Dateien</translation>
    </message>
    <message>
        <source>Other space in use</source>
        <translation>Übriger belegter Platz</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>Frei</translation>
    </message>
    <message>
        <source>%1 in use, %2 free of %3
</source>
        <translation>%1 belegt, %2 frei von %3
</translation>
    </message>
    <message>
        <source>1 folder</source>
        <translation>1 Ordner</translation>
    </message>
    <message>
        <source>%1 folders</source>
        <translation>%1 Ordner</translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 Datei</translation>
    </message>
    <message>
        <source>%1 files</source>
        <translation>%1 Dateien</translation>
    </message>
    <message>
        <source> — %1 and %2 excluded</source>
        <translation> — %1 und %2 ausgeschlossen</translation>
    </message>
    <message>
        <source> — %1 excluded</source>
        <translation> — %1 ausgeschlossen</translation>
    </message>
    <message>
        <source>Treemap of %1</source>
        <translation>Treemap von %1</translation>
    </message>
</context>
<context>
    <name>Duplicates</name>
    <message>
        <source>%1 wasted, %2 copies of %3: %4 (+%5)</source>
        <translation>%1 verschwendet, %2 Kopien von %3: %4 (+%5)</translation>
    </message>
    <message>
        <source>%1 group, %2 wasted, %3 % of all files on this drive</source>
        <translation>%1 Gruppe, %2 verschwendet, %3 % aller Dateien auf diesem Laufwerk</translation>
    </message>
    <message>
        <source>%1 groups, %2 wasted, %3 % of all files on this drive</source>
        <translation>%1 Gruppen, %2 verschwendet, %3 % aller Dateien auf diesem Laufwerk</translation>
    </message>
    <message>
        <source>%1 group, %2 wasted, %3 % of all files in this folder</source>
        <translation>%1 Gruppe, %2 verschwendet, %3 % aller Dateien in diesem Ordner</translation>
    </message>
    <message>
        <source>%1 groups, %2 wasted, %3 % of all files in this folder</source>
        <translation>%1 Gruppen, %2 verschwendet, %3 % aller Dateien in diesem Ordner</translation>
    </message>
    <message>
        <source>%1 group, %2 wasted, %3 % of the space in use</source>
        <translation>%1 Gruppe, %2 verschwendet, %3 % des belegten Platzes</translation>
    </message>
    <message>
        <source>%1 groups, %2 wasted, %3 % of the space in use</source>
        <translation>%1 Gruppen, %2 verschwendet, %3 % des belegten Platzes</translation>
    </message>
    <message>
        <source>%1 group, %2 wasted, %3 % of the space on disk in this folder</source>
        <translation>%1 Gruppe, %2 verschwendet, %3 % des belegten Platzes in diesem Ordner</translation>
    </message>
    <message>
        <source>%1 groups, %2 wasted, %3 % of the space on disk in this folder</source>
        <translation>%1 Gruppen, %2 verschwendet, %3 % des belegten Platzes in diesem Ordner</translation>
    </message>
    <message>
        <source>%1 of %2 %3 compared</source>
        <translation>%1 von %2 %3 verglichen</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>keine gewöhnliche Datei</translation>
    </message>
</context>
<context>
    <name>ScanFile</name>
    <message>
        <source>byte %1 (line %2)</source>
        <translation>Byte %1 (Zeile %2)</translation>
    </message>
    <message>
        <source>the file ends too early (truncated?)</source>
        <translation>die Datei endet zu früh (abgeschnitten?)</translation>
    </message>
    <message>
        <source>expected a string</source>
        <translation>Zeichenkette erwartet</translation>
    </message>
    <message>
        <source>expected the end of a string</source>
        <translation>Ende einer Zeichenkette erwartet</translation>
    </message>
    <message>
        <source>expected a number</source>
        <translation>Zahl erwartet</translation>
    </message>
    <message>
        <source>a number beyond 64 bits</source>
        <translation>eine Zahl über 64 Bit</translation>
    </message>
    <message>
        <source>expected a whole number</source>
        <translation>ganze Zahl erwartet</translation>
    </message>
    <message>
        <source>expected true or false</source>
        <translation>true oder false erwartet</translation>
    </message>
    <message>
        <source>expected a value</source>
        <translation>Wert erwartet</translation>
    </message>
    <message>
        <source>expected &apos;,&apos; or &apos;}&apos;</source>
        <translation>&apos;,&apos; oder &apos;}&apos; erwartet</translation>
    </message>
    <message>
        <source>expected &apos;,&apos; or &apos;]&apos;</source>
        <translation>&apos;,&apos; oder &apos;]&apos; erwartet</translation>
    </message>
    <message>
        <source>a \u escape of half a character</source>
        <translation>ein \u-Escape eines halben Zeichens</translation>
    </message>
    <message>
        <source>an unknown escape in a string</source>
        <translation>ein unbekanntes Escape in einer Zeichenkette</translation>
    </message>
    <message>
        <source>a \u escape needs four hex digits</source>
        <translation>ein \u-Escape braucht vier Hexadezimalziffern</translation>
    </message>
    <message>
        <source>a compressed scan: unpack it first (gunzip)</source>
        <translation>eine komprimierte Suche: zuerst entpacken (gunzip)</translation>
    </message>
    <message>
        <source>a bad minor version</source>
        <translation>eine ungültige Unterversion</translation>
    </message>
    <message>
        <source>more data after the end of the scan</source>
        <translation>weitere Daten nach dem Ende der Suche</translation>
    </message>
    <message>
        <source>a key longer than 64 bytes</source>
        <translation>ein Schlüssel länger als 64 Bytes</translation>
    </message>
    <message>
        <source>a program name that is too long</source>
        <translation>ein zu langer Programmname</translation>
    </message>
    <message>
        <source>a program version that is too long</source>
        <translation>eine zu lange Programmversion</translation>
    </message>
    <message>
        <source>a host name that is too long</source>
        <translation>ein zu langer Rechnername</translation>
    </message>
    <message>
        <source>an entry without a name</source>
        <translation>ein Eintrag ohne Namen</translation>
    </message>
    <message>
        <source>a name longer than 65535 bytes</source>
        <translation>ein Name länger als 65535 Bytes</translation>
    </message>
    <message>
        <source>a time beyond 64 bits</source>
        <translation>eine Zeit über 64 Bit</translation>
    </message>
    <message>
        <source>an exclusion reason longer than 64 bytes</source>
        <translation>ein Ausschlussgrund länger als 64 Bytes</translation>
    </message>
    <message>
        <source>the scanned folder has no usable name</source>
        <translation>der durchsuchte Ordner hat keinen brauchbaren Namen</translation>
    </message>
    <message>
        <source>a folder path longer than 1 MiB</source>
        <translation>ein Ordnerpfad länger als 1 MiB</translation>
    </message>
    <message>
        <source>expected an entry (&apos;{&apos; or &apos;[&apos;)</source>
        <translation>Eintrag erwartet (&apos;{&apos; oder &apos;[&apos;)</translation>
    </message>
    <message>
        <source>expected %1</source>
        <translation>%1 erwartet</translation>
    </message>
    <message>
        <source>&apos;[&apos; (this is no saved scan)</source>
        <translation>&apos;[&apos; (dies ist keine gespeicherte Suche)</translation>
    </message>
    <message>
        <source>format version %1 is not known (only version 1 is)</source>
        <translation>Formatversion %1 ist unbekannt (nur Version 1 ist bekannt)</translation>
    </message>
    <message>
        <source>&apos;]&apos; at the end</source>
        <translation>&apos;]&apos; am Ende</translation>
    </message>
    <message>
        <source>the metadata object</source>
        <translation>das Metadaten-Objekt</translation>
    </message>
    <message>
        <source>timestamp</source>
        <translation>Zeitstempel</translation>
    </message>
    <message>
        <source>expected &apos;,&apos; or &apos;%1&apos;</source>
        <translation>&apos;,&apos; oder &apos;%1&apos; erwartet</translation>
    </message>
    <message>
        <source>a negative %1</source>
        <translation>ein negativer Wert für %1</translation>
    </message>
    <message>
        <source>a %1 beyond 63 bits</source>
        <translation>ein Wert für %1 über 63 Bit</translation>
    </message>
    <message>
        <source>size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>size on disk</source>
        <translation>Größe auf dem Datenträger</translation>
    </message>
    <message>
        <source>inode number</source>
        <translation>Inode-Nummer</translation>
    </message>
    <message>
        <source>device number</source>
        <translation>Gerätenummer</translation>
    </message>
    <message>
        <source>count of names</source>
        <translation>Anzahl der Namen</translation>
    </message>
    <message>
        <source>an empty name</source>
        <translation>ein leerer Name</translation>
    </message>
    <message>
        <source>the name &quot;.&quot; or &quot;..&quot;</source>
        <translation>der Name &quot;.&quot; oder &quot;..&quot;</translation>
    </message>
    <message>
        <source>a name holding &apos;/&apos; (or another path separator)</source>
        <translation>ein Name mit &apos;/&apos; (oder einem anderen Pfadtrennzeichen)</translation>
    </message>
    <message>
        <source>a name holding a NUL byte</source>
        <translation>ein Name mit einem NUL-Byte</translation>
    </message>
    <message>
        <source>the scanned folder&apos;s list</source>
        <translation>die Liste des durchsuchten Ordners</translation>
    </message>
    <message>
        <source>folders nested deeper than %1 levels</source>
        <translation>Ordner tiefer als %1 Ebenen verschachtelt</translation>
    </message>
    <message>
        <source>it could not be read when it was scanned</source>
        <translation>er konnte beim Durchsuchen nicht gelesen werden</translation>
    </message>
    <message>
        <source>an entry could not be read when it was scanned</source>
        <translation>ein Eintrag konnte beim Durchsuchen nicht gelesen werden</translation>
    </message>
    <message>
        <source>cannot unpack: out of memory</source>
        <translation>kann nicht entpacken: kein Speicher mehr frei</translation>
    </message>
    <message>
        <source>the compressed file ends too early (truncated?)</source>
        <translation>die komprimierte Datei endet zu früh (abgeschnitten?)</translation>
    </message>
    <message>
        <source>data after the end of the compressed file</source>
        <translation>Daten nach dem Ende der komprimierten Datei</translation>
    </message>
    <message>
        <source>damaged compressed data (%1)</source>
        <translation>beschädigte komprimierte Daten (%1)</translation>
    </message>
    <message>
        <source>compressed byte %1</source>
        <translation>komprimiertes Byte %1</translation>
    </message>
</context>
<context>
    <name>Selection</name>
    <message>
        <source>%1 year</source>
        <translation>%1 Jahr</translation>
    </message>
    <message>
        <source>%1 years</source>
        <translation>%1 Jahre</translation>
    </message>
    <message>
        <source>%1 month</source>
        <translation>%1 Monat</translation>
    </message>
    <message>
        <source>%1 months</source>
        <translation>%1 Monate</translation>
    </message>
    <message>
        <source>%1 day</source>
        <translation>%1 Tag</translation>
    </message>
    <message>
        <source>%1 days</source>
        <translation>%1 Tage</translation>
    </message>
    <message>
        <source> (+%1 link)</source>
        <translation> (+%1 Verknüpfung)</translation>
    </message>
    <message>
        <source> (+%1 links)</source>
        <translation> (+%1 Verknüpfungen)</translation>
    </message>
    <message>
        <source> (dated in the future)</source>
        <translation> (Datum in der Zukunft)</translation>
    </message>
    <message>
        <source>%1 file shown: %2, %3 % of the %4 of all files on this drive</source>
        <translation>%1 Datei gezeigt: %2, %3 % der %4 aller Dateien auf diesem Laufwerk</translation>
    </message>
    <message>
        <source>%1 files shown: %2, %3 % of the %4 of all files on this drive</source>
        <translation>%1 Dateien gezeigt: %2, %3 % der %4 aller Dateien auf diesem Laufwerk</translation>
    </message>
    <message>
        <source>%1 file shown: %2, %3 % of the %4 of all files in this folder</source>
        <translation>%1 Datei gezeigt: %2, %3 % der %4 aller Dateien in diesem Ordner</translation>
    </message>
    <message>
        <source>%1 files shown: %2, %3 % of the %4 of all files in this folder</source>
        <translation>%1 Dateien gezeigt: %2, %3 % der %4 aller Dateien in diesem Ordner</translation>
    </message>
    <message>
        <source>%1 file shown: %2, %3 % of the %4 in use on this drive</source>
        <translation>%1 Datei gezeigt: %2, %3 % der %4, die auf diesem Laufwerk belegt sind</translation>
    </message>
    <message>
        <source>%1 files shown: %2, %3 % of the %4 in use on this drive</source>
        <translation>%1 Dateien gezeigt: %2, %3 % der %4, die auf diesem Laufwerk belegt sind</translation>
    </message>
    <message>
        <source>%1 file shown: %2, %3 % of the %4 on disk in this folder</source>
        <translation>%1 Datei gezeigt: %2, %3 % der %4 auf dem Datenträger in diesem Ordner</translation>
    </message>
    <message>
        <source>%1 files shown: %2, %3 % of the %4 on disk in this folder</source>
        <translation>%1 Dateien gezeigt: %2, %3 % der %4 auf dem Datenträger in diesem Ordner</translation>
    </message>
    <message>
        <source> (%1 file)</source>
        <translation> (%1 Datei)</translation>
    </message>
    <message>
        <source> (%1 files)</source>
        <translation> (%1 Dateien)</translation>
    </message>
</context>
<context>
    <name>TApplication</name>
    <message>
        <source>Unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
</context>
<context>
    <name>TChart</name>
    <message>
        <source>Legend rows</source>
        <translation>Zeilen der Legende</translation>
    </message>
    <message>
        <source>1 more file is not listed</source>
        <translation>1 weitere Datei ist nicht aufgeführt</translation>
    </message>
    <message>
        <source>%1 more files are not listed</source>
        <translation>%1 weitere Dateien sind nicht aufgeführt</translation>
    </message>
    <message>
        <source>%1 bars are too thin to tell apart: widen the window or lower &quot;Files count:&quot;. The legend lists every file.</source>
        <translation>%1 Balken sind zu schmal, um sie zu unterscheiden: vergrößern Sie das Fenster oder verringern Sie &quot;Dateianzahl:&quot;. Die Legende führt jede Datei auf.</translation>
    </message>
    <message>
        <source>, value %1</source>
        <translation>, Wert %1</translation>
    </message>
</context>
<context>
    <name>TChartform</name>
    <message>
        <source> (moved to the trash)</source>
        <translation> (in den Papierkorb verschoben)</translation>
    </message>
    <message>
        <source>Files were moved to the trash; the ranking still counts them until the drive is read anew.</source>
        <translation>Dateien wurden in den Papierkorb verschoben; die Rangliste zählt sie, bis das Laufwerk neu gelesen wird.</translation>
    </message>
    <message>
        <source>Read new</source>
        <translation>Neu lesen</translation>
    </message>
    <message>
        <source>Size: %1 (%2 bytes)
On disk: %3
Changed: %4</source>
        <translation>Größe: %1 (%2 Bytes)
Auf dem Datenträger: %3
Geändert: %4</translation>
    </message>
    <message>
        <source>Open file</source>
        <translation>Datei öffnen</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message>
        <source>Copy path</source>
        <translation>Pfad kopieren</translation>
    </message>
    <message>
        <source>Move to trash…</source>
        <translation>In den Papierkorb…</translation>
    </message>
    <message>
        <source>No program could open “%1”.</source>
        <translation>Kein Programm konnte „%1“ öffnen.</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Move to trash</source>
        <translation>In den Papierkorb</translation>
    </message>
    <message>
        <source>Move “%1” (%2) to the trash?</source>
        <translation>„%1“ (%2) in den Papierkorb verschieben?</translation>
    </message>
    <message>
        <source>“%1” could not be moved to the trash. Nothing was deleted.</source>
        <translation>„%1“ konnte nicht in den Papierkorb verschoben werden. Nichts wurde gelöscht.</translation>
    </message>
    <message>
        <source>This scan was made on another machine: its files are not opened or moved here.</source>
        <translation>Diese Suche stammt von einem anderen Rechner: ihre Dateien werden hier weder geöffnet noch verschoben.</translation>
    </message>
    <message>
        <source>Comparing “%1” with “%2” byte by byte …</source>
        <translation>Vergleiche „%1“ Byte für Byte mit „%2“ …</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>%1 copies of %2 (%3 bytes each), %4 wasted:</source>
        <translation>%1 Kopien von %2 (je %3 Bytes), %4 verschwendet:</translation>
    </message>
    <message>
        <source>Copy paths</source>
        <translation>Pfade kopieren</translation>
    </message>
    <message>
        <source>Move copies to the trash…</source>
        <translation>Kopien in den Papierkorb…</translation>
    </message>
    <message>
        <source>Move copies to the trash</source>
        <translation>Kopien in den Papierkorb verschieben</translation>
    </message>
    <message>
        <source>%1 copies of %2. Tick the copies to move to the trash; at least one stays.</source>
        <translation>%1 Kopien von %2. Haken Sie die Kopien an, die in den Papierkorb sollen; mindestens eine bleibt.</translation>
    </message>
    <message>
        <source>The last copy of a group never goes to the trash: keep at least one of these %1 copies.</source>
        <translation>Die letzte Kopie einer Gruppe kommt nie in den Papierkorb: Behalten Sie mindestens eine dieser %1 Kopien.</translation>
    </message>
    <message>
        <source>“%1” and “%2” are two names of one file: moving one frees nothing.</source>
        <translation>„%1“ und „%2“ sind zwei Namen einer Datei: Einen zu verschieben gibt nichts frei.</translation>
    </message>
    <message>
        <source>“%1” could not be compared with “%2”: %3.</source>
        <translation>„%1“ konnte nicht mit „%2“ verglichen werden: %3.</translation>
    </message>
    <message>
        <source>The comparison of “%1” with “%2” was cancelled.</source>
        <translation>Der Vergleich von „%1“ mit „%2“ wurde abgebrochen.</translation>
    </message>
    <message>
        <source>“%1” no longer equals “%2” byte for byte.</source>
        <translation>„%1“ gleicht „%2“ nicht mehr Byte für Byte.</translation>
    </message>
    <message>
        <source>Nothing was moved.</source>
        <translation>Nichts wurde verschoben.</translation>
    </message>
    <message>
        <source>Move “%1” to the trash?

It equals “%2”, which stays. This frees %3.</source>
        <translation>„%1“ in den Papierkorb verschieben?

Die Datei gleicht „%2“, das bleibt. Das gibt %3 frei.</translation>
    </message>
    <message>
        <source>Move these %1 copies to the trash?

%2

They equal “%3”, which stays. This frees %4.</source>
        <translation>Diese %1 Kopien in den Papierkorb verschieben?

%2

Sie gleichen „%3“, das bleibt. Das gibt %4 frei.</translation>
    </message>
    <message>
        <source>“%1” has changed since it was scanned: it is not opened or moved here.</source>
        <translation>„%1“ hat sich seit der Suche geändert: es wird hier weder geöffnet noch verschoben.</translation>
    </message>
</context>
<context>
    <name>TFolderModel</name>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Anteil</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>Newest change</source>
        <translation>Letzte Änderung</translation>
    </message>
</context>
<context>
    <name>TFolderPanel</name>
    <message>
        <source>Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Back to the folder above (Backspace)</source>
        <translation>Zurück zum übergeordneten Ordner (Rücktaste)</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>File types</source>
        <translation>Dateitypen</translation>
    </message>
    <message>
        <source>Folders and file types</source>
        <translation>Ordner und Dateitypen</translation>
    </message>
    <message>
        <source>files without extension</source>
        <translation>Dateien ohne Endung</translation>
    </message>
    <message>
        <source>*.%1 files</source>
        <translation>*.%1-Dateien</translation>
    </message>
</context>
<context>
    <name>THistoryStore</name>
    <message>
        <source>a new history database could not be started</source>
        <translation>eine neue Verlaufsdatenbank konnte nicht angelegt werden</translation>
    </message>
    <message>
        <source>written by a newer version of Vorlant (schema %1); nothing is recorded</source>
        <translation>von einer neueren Version von Vorlant geschrieben (Schema %1); nichts wird gespeichert</translation>
    </message>
    <message>
        <source>damaged, and it cannot be moved aside: %1</source>
        <translation>beschädigt, und sie kann nicht beiseitegelegt werden: %1</translation>
    </message>
    <message>
        <source>not a usable history database; moved aside as %1, a new one is started</source>
        <translation>keine brauchbare Verlaufsdatenbank; beiseitegelegt als %1, eine neue wird angelegt</translation>
    </message>
    <message>
        <source>the database is damaged</source>
        <translation>die Datenbank ist beschädigt</translation>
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
        <translation>Abbruch</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
</context>
<context>
    <name>TListauswahldlg</name>
    <message>
        <source>Folder to scan</source>
        <translation>Zu durchsuchender Ordner</translation>
    </message>
    <message>
        <source>%1 free of %2</source>
        <translation>%1 frei von %2</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Choosing what to scan&lt;/h3&gt;</source>
        <translation>&lt;h3&gt;Auswählen, was durchsucht wird&lt;/h3&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;Tick every drive and folder you want to look at and press &quot;Ok&quot;. Each one gets a tab of its own in the main window, and all of them are scanned at the same time.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Haken Sie jedes Laufwerk und jeden Ordner an, den Sie ansehen möchten, und drücken Sie &quot;Ok&quot;. Jedes bekommt im Hauptfenster einen eigenen Reiter, und alle werden gleichzeitig durchsucht.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;Under each drive a bar shows how full it is, with its free space and its size. Your home folder and the folders you scanned lately are offered after the drives; &quot;Folder…&quot; adds any other folder, ticked. Folders named when Vorlant was started (&lt;code&gt;vorlant FOLDER…&lt;/code&gt;) arrive ticked. &quot;Abbrechen&quot; closes the selection without scanning; &quot;Read new&quot; in the main window brings it back.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Unter jedem Laufwerk zeigt ein Balken, wie voll es ist, mit freiem Platz und Größe. Ihr persönlicher Ordner und die zuletzt durchsuchten Ordner stehen nach den Laufwerken; &quot;Ordner…&quot; fügt einen beliebigen anderen Ordner angehakt hinzu. Beim Start von Vorlant genannte Ordner (&lt;code&gt;vorlant ORDNER…&lt;/code&gt;) sind angehakt. &quot;Abbrechen&quot; schließt die Auswahl ohne Suche; &quot;Neu lesen&quot; im Hauptfenster bringt sie zurück.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Using the window&lt;/h3&gt;</source>
        <translation>&lt;h3&gt;Das Fenster benutzen&lt;/h3&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;While a drive is scanned its tab shows a busy mark and the number of files found so far; &quot;Abbruch&quot; in the status window stops all scans. &quot;Show: &quot; switches between the greatest, oldest and newest files, and &quot;Files count:&quot; (digits, then Enter) sets how many are drawn, both without scanning again; &quot;Read new&quot; starts over.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Während ein Laufwerk durchsucht wird, zeigt sein Reiter eine Arbeitsmarke und die Zahl der bisher gefundenen Dateien; &quot;Abbruch&quot; im Statusfenster hält alle Suchen an. &quot;Zeigen: &quot; wechselt zwischen den größten, ältesten und neuesten Dateien, und &quot;Dateianzahl:&quot; (Ziffern, dann Eingabe) legt fest, wie viele gezeichnet werden, beides ohne neue Suche; &quot;Neu lesen&quot; beginnt von vorn.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;While a drive is scanned its chart shows the greatest files found so far. After &quot;Abbruch&quot; a chart keeps what was found, marked &quot;stopped after N files&quot;; it can be re-ranked and printed like any other, and so can every finished tab while others still scan.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Während ein Laufwerk durchsucht wird, zeigt sein Diagramm die bisher größten Dateien. Nach &quot;Abbruch&quot; behält ein Diagramm, was gefunden wurde, markiert mit &quot;angehalten nach N Dateien&quot;; es lässt sich wie jedes andere neu ordnen und drucken, ebenso jeder fertige Reiter, während andere noch suchen.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;Hover a bar for its file&apos;s size, date and path; double-click a bar or a legend line to open the folder that holds the file. &quot;Print&quot; previews a one-page report of the active chart, which prints and exports to PDF and RTF.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Zeigen Sie auf einen Balken für Größe, Datum und Pfad seiner Datei; ein Doppelklick auf einen Balken oder eine Legendenzeile öffnet den Ordner, der die Datei enthält. &quot;Drucken&quot; zeigt die Vorschau eines einseitigen Berichts des aktiven Diagramms, der sich drucken und als PDF und RTF exportieren lässt.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;&quot;Show: &quot; also ranks the stale files, what grew since the last recorded scan, and duplicates: groups of identical files, by the space their extra copies waste. Beside each chart the folder panel adds the sizes up, as a tree of folders, as totals by file type and as a treemap; picking a folder or a type ranks the chart within it, and &quot;Up&quot; or Backspace goes back out.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&quot;Zeigen: &quot; ordnet auch die veralteten Dateien, was seit der letzten aufgezeichneten Suche gewachsen ist, und Duplikate: Gruppen gleicher Dateien, nach dem Platz, den ihre überzähligen Kopien verschwenden. Neben jedem Diagramm zählt die Ordnerleiste die Größen zusammen, als Baum der Ordner, als Summen je Dateityp und als Kachelkarte; die Wahl eines Ordners oder eines Typs ordnet das Diagramm darin, und &quot;Nach oben&quot; oder die Rücktaste geht wieder hinaus.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;&quot;Open scan…&quot; here opens a saved scan (&lt;code&gt;.json&lt;/code&gt; or &lt;code&gt;.json.gz&lt;/code&gt;, the common export format) from this or any other machine; &quot;Save scan…&quot; in the main window saves the active tab&apos;s scan in that format.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&quot;Laden…&quot; öffnet hier eine gespeicherte Suche (&lt;code&gt;.json&lt;/code&gt; oder &lt;code&gt;.json.gz&lt;/code&gt;, das verbreitete Exportformat) von diesem oder einem anderen Rechner; &quot;Suche speichern…&quot; im Hauptfenster speichert die Suche des aktiven Reiters in diesem Format.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Keys&lt;/h3&gt;</source>
        <translation>&lt;h3&gt;Tasten&lt;/h3&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;F5 &quot;Read new&quot;, Ctrl+P &quot;Print&quot;, Ctrl+Q &quot;Exit&quot;, F1 this help, Ctrl+Tab and Ctrl+Shift+Tab the next and previous drive tab; Tab moves through the toolbar, the tabs and the chart. With the chart in focus the arrow keys, Page Up, Page Down, Home and End scroll its legend. In the selection the arrow keys move, Space ticks and Enter means &quot;Ok&quot;.&lt;/p&gt;</source>
        <translation>&lt;p&gt;F5 &quot;Neu lesen&quot;, Strg+P &quot;Drucken&quot;, Strg+Q &quot;Beenden&quot;, F1 diese Hilfe, Strg+Tab und Strg+Umschalt+Tab der nächste und vorige Laufwerksreiter; Tab wandert durch Werkzeugleiste, Reiter und Diagramm. Hat das Diagramm den Fokus, blättern Pfeiltasten, Bild auf, Bild ab, Pos1 und Ende in seiner Legende. In der Auswahl bewegen die Pfeiltasten, Leertaste hakt an und Eingabe bedeutet &quot;Ok&quot;.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;The window&apos;s size and position and the files count are kept in &lt;code&gt;vorlant.INI&lt;/code&gt; (next to the program, or in your configuration folder when the program is installed).&lt;/p&gt;</source>
        <translation>&lt;p&gt;Größe und Lage des Fensters und die Dateianzahl stehen in &lt;code&gt;vorlant.INI&lt;/code&gt; (neben dem Programm, oder in Ihrem Konfigurationsordner, wenn das Programm installiert ist).&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Vorlant help</source>
        <translation>Vorlant-Hilfe</translation>
    </message>
    <message>
        <source>Auswahl</source>
        <translation>Auswahl</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Hilfe</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Folder…</source>
        <translation>Ordner…</translation>
    </message>
    <message>
        <source>Nothing is ticked. Tick a drive or a folder to scan, or add one with &quot;Folder…&quot;, then press &quot;Ok&quot;.</source>
        <translation>Nichts ist angehakt. Haken Sie ein Laufwerk oder einen Ordner an oder fügen Sie einen mit &quot;Ordner…&quot; hinzu und drücken Sie dann &quot;Ok&quot;.</translation>
    </message>
    <message>
        <source>Open scan…</source>
        <translation>Laden…</translation>
    </message>
    <message>
        <source>Open scan</source>
        <translation>Suche laden</translation>
    </message>
    <message>
        <source>Saved scans (*.json *.json.gz);;All files (*)</source>
        <translation>Gespeicherte Suchen (*.json *.json.gz);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Drives and folders</source>
        <translation>Laufwerke und Ordner</translation>
    </message>
    <message>
        <source>Exclusions (one pattern per line: a name, or a path from the scanned folder; * ? [...] within a name, ** across folders):</source>
        <translation>Ausschlüsse (ein Muster je Zeile: ein Name oder ein Pfad ab dem durchsuchten Ordner; * ? [...] innerhalb eines Namens, ** über Ordner hinweg):</translation>
    </message>
    <message>
        <source>Exclusions</source>
        <translation>Ausschlüsse</translation>
    </message>
    <message>
        <source>Open a saved scan (.json)</source>
        <translation>Eine gespeicherte Suche laden (.json)</translation>
    </message>
</context>
<context>
    <name>TReport</name>
    <message>
        <source>Datei %1 kann nicht erstellt werden</source>
        <translation>Datei %1 kann nicht erstellt werden</translation>
    </message>
    <message>
        <source>Datei %1 kann nicht geöffnet werden</source>
        <translation>Datei %1 kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>The following error(s) have occured:
</source>
        <translation>Folgende Fehler sind aufgetreten:
</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Nothing prepared to export</source>
        <translation>Nichts zum Exportieren vorbereitet</translation>
    </message>
</context>
<context>
    <name>TReportPreview</name>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>PDF file...</source>
        <translation>PDF-Datei...</translation>
    </message>
    <message>
        <source>RTF file...</source>
        <translation>RTF-Datei...</translation>
    </message>
    <message>
        <source>Page width</source>
        <translation>Seitenbreite</translation>
    </message>
    <message>
        <source>Whole page</source>
        <translation>Ganze Seite</translation>
    </message>
    <message>
        <source>Page setup</source>
        <translation>Seite einrichten</translation>
    </message>
    <message>
        <source>The report could not be printed.</source>
        <translation>Der Bericht konnte nicht gedruckt werden.</translation>
    </message>
    <message>
        <source>PDF file (*.pdf)</source>
        <translation>PDF-Datei (*.pdf)</translation>
    </message>
    <message>
        <source>Rich Text file (*.rtf)</source>
        <translation>Rich-Text-Datei (*.rtf)</translation>
    </message>
</context>
<context>
    <name>TTextGauge</name>
    <message>
        <source>Wert muß zwischen %1 und %2 liegen</source>
        <translation>Wert muß zwischen %1 und %2 liegen</translation>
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
        <translation>Typ</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Anteil</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>no extension</source>
        <translation>ohne Endung</translation>
    </message>
</context>
<context>
    <name>TVorlantMainform</name>
    <message>
        <source>Drive %1</source>
        <translation>Laufwerk %1</translation>
    </message>
    <message>
        <source>
1 folder could not be read: %1</source>
        <translation>
1 Ordner konnte nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>
%1 folders could not be read, the first: %2</source>
        <translation>
%1 Ordner konnten nicht gelesen werden, der erste: %2</translation>
    </message>
    <message>
        <source>&apos;%1&apos; ist kein gültiger Integerwert</source>
        <translation>&apos;%1&apos; ist kein gültiger Integerwert</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is out of range: the files count is a whole number from 0 to %2</source>
        <translation>&apos;%1&apos; liegt außerhalb des Bereichs: die Dateianzahl ist eine ganze Zahl von 0 bis %2</translation>
    </message>
    <message>
        <source>Vorlant</source>
        <translation>Vorlant</translation>
    </message>
    <message>
        <source>Read new</source>
        <translation>Neu lesen</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Files count:</source>
        <translation>Dateianzahl:</translation>
    </message>
    <message>
        <source>Show: </source>
        <translation>Zeigen: </translation>
    </message>
    <message>
        <source>Greatest files</source>
        <translation>Größte Dateien</translation>
    </message>
    <message>
        <source>Oldest files</source>
        <translation>Älteste Dateien</translation>
    </message>
    <message>
        <source>Newest files</source>
        <translation>Neueste Dateien</translation>
    </message>
    <message>
        <source>Stale files</source>
        <translation>Veraltete Dateien</translation>
    </message>
    <message>
        <source>Older than (days):</source>
        <translation>Älter als (Tage):</translation>
    </message>
    <message>
        <source>Size: </source>
        <translation>Größe: </translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Länge</translation>
    </message>
    <message>
        <source>On disk</source>
        <translation>Belegt</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>All tabs</source>
        <translation>Alle Reiter</translation>
    </message>
    <message>
        <source>Active tab</source>
        <translation>Aktiver Reiter</translation>
    </message>
    <message>
        <source>Files count: a whole number from 0 to %1 (digits only), then Enter</source>
        <translation>Dateianzahl: eine ganze Zahl von 0 bis %1 (nur Ziffern), dann Eingabe</translation>
    </message>
    <message>
        <source>%1: scanning</source>
        <translation>%1: wird durchsucht</translation>
    </message>
    <message>
        <source>Checking Drive %1. Please stay patient..</source>
        <translation>Prüfe Laufwerk %1. Bitte etwas Geduld..</translation>
    </message>
    <message>
        <source>Scanning %1 ...</source>
        <translation>Durchsuche %1 ...</translation>
    </message>
    <message>
        <source>%1: scan failed: %2</source>
        <translation>%1: Suche fehlgeschlagen: %2</translation>
    </message>
    <message>
        <source>Scan failed: %1</source>
        <translation>Suche fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>%1: stopped after %2 files</source>
        <translation>%1: angehalten nach %2 Dateien</translation>
    </message>
    <message>
        <source>Drive %1 (stopped after %2 files)</source>
        <translation>Laufwerk %1 (angehalten nach %2 Dateien)</translation>
    </message>
    <message>
        <source>%1: %2 files</source>
        <translation>%1: %2 Dateien</translation>
    </message>
    <message>
        <source>%1: %2 files so far</source>
        <translation>%1: bisher %2 Dateien</translation>
    </message>
    <message>
        <source>Scanning %1: %2 files so far
%3</source>
        <translation>Durchsuche %1: bisher %2 Dateien
%3</translation>
    </message>
    <message>
        <source>There is no drive chart to print yet. Scan a drive first.</source>
        <translation>Es gibt noch kein Laufwerksdiagramm zum Drucken. Durchsuchen Sie zuerst ein Laufwerk.</translation>
    </message>
    <message>
        <source>There is no drive chart to print.</source>
        <translation>Es gibt kein Laufwerksdiagramm zum Drucken.</translation>
    </message>
    <message>
        <source>1 folder</source>
        <translation>1 Ordner</translation>
    </message>
    <message>
        <source>%1 folders</source>
        <translation>%1 Ordner</translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 Datei</translation>
    </message>
    <message>
        <source>%1 files</source>
        <translation>%1 Dateien</translation>
    </message>
    <message>
        <source>%1 and %2 excluded</source>
        <translation>%1 und %2 ausgeschlossen</translation>
    </message>
    <message>
        <source>%1 excluded</source>
        <translation>%1 ausgeschlossen</translation>
    </message>
    <message>
        <source>unknown machine</source>
        <translation>unbekannter Rechner</translation>
    </message>
    <message>
        <source>More tools</source>
        <translation>Weitere Werkzeuge</translation>
    </message>
    <message>
        <source>What grew</source>
        <translation>Was gewachsen ist</translation>
    </message>
    <message>
        <source>%1, scanned on %2</source>
        <translation>%1, durchsucht auf %2</translation>
    </message>
    <message>
        <source>Drive %1 (%2)</source>
        <translation>Laufwerk %1 (%2)</translation>
    </message>
    <message>
        <source>Keep history</source>
        <translation>Verlauf führen</translation>
    </message>
    <message>
        <source>Remember every finished scan, so that &quot;What grew&quot; can compare</source>
        <translation>Jede abgeschlossene Suche merken, damit &quot;Was gewachsen ist&quot; vergleichen kann</translation>
    </message>
    <message>
        <source>Scan history: %1</source>
        <translation>Suchverlauf: %1</translation>
    </message>
    <message>
        <source>%1; this scan is not recorded</source>
        <translation>%1; diese Suche wird nicht gespeichert</translation>
    </message>
    <message>
        <source>Only a finished scan can be compared with an earlier one</source>
        <translation>Nur eine abgeschlossene Suche lässt sich mit einer früheren vergleichen</translation>
    </message>
    <message>
        <source>No earlier scan of %1: nothing to compare with yet</source>
        <translation>Keine frühere Suche von %1: noch nichts zum Vergleichen</translation>
    </message>
    <message>
        <source>Nothing changed since the previous scan</source>
        <translation>Seit der vorigen Suche hat sich nichts geändert</translation>
    </message>
    <message>
        <source>Duplicates</source>
        <translation>Duplikate</translation>
    </message>
    <message>
        <source>This scan was made on another machine: finding duplicates needs its files</source>
        <translation>Diese Suche stammt von einem anderen Rechner: Duplikate finden braucht ihre Dateien</translation>
    </message>
    <message>
        <source>This scan has no dates: finding duplicates could not tell a file changed since</source>
        <translation>Diese Suche hat keine Datumsangaben: Duplikate finden könnte eine seither geänderte Datei nicht erkennen</translation>
    </message>
    <message>
        <source>Looking for duplicates ...</source>
        <translation>Suche Duplikate ...</translation>
    </message>
    <message>
        <source>No identical files of %1 or more</source>
        <translation>Keine gleichen Dateien ab %1</translation>
    </message>
    <message>
        <source>Looking for duplicates in %1:
%2</source>
        <translation>Suche Duplikate in %1:
%2</translation>
    </message>
    <message>
        <source>The search for duplicates failed: %1</source>
        <translation>Die Suche nach Duplikaten ist fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>The search for duplicates was stopped; pick the ranking again to search anew</source>
        <translation>Die Suche nach Duplikaten wurde abgebrochen; wählen Sie die Rangliste erneut, um neu zu suchen</translation>
    </message>
    <message>
        <source>%1 files were left out of the duplicates: changed since the scan or unreadable</source>
        <translation>%1 Dateien blieben bei den Duplikaten außen vor: seit dem Durchsuchen geändert oder nicht lesbar</translation>
    </message>
    <message>
        <source>Looking for duplicates. %1</source>
        <translation>Suche Duplikate. %1</translation>
    </message>
    <message>
        <source>Save scan…</source>
        <translation>Suche speichern…</translation>
    </message>
    <message>
        <source>Save scan</source>
        <translation>Suche speichern</translation>
    </message>
    <message>
        <source>Saved scans (*.json)</source>
        <translation>Gespeicherte Suchen (*.json)</translation>
    </message>
    <message>
        <source>Saving the scan of %1 …</source>
        <translation>Die Suche von %1 wird gespeichert …</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>With the treemap</source>
        <translation>Mit der Treemap</translation>
    </message>
</context>
</TS>
