// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScanHistory.h"

#include "platform/forms/Application.h"
#include "platform/os/Translate.h"
#include "platform/os/UserFolders.h"
#include "scan/filefunction.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <unordered_set>

namespace fs = std::filesystem;

namespace {

// "Vorl": tells our databases from any other SQLite file.
constexpr int ApplicationId = 0x566F726C;

// The schema, one step per version: step k brings version k to k + 1. Never edit a step that has
// shipped; add one.
const char *const Migrations[] = {
    R"sql(
    CREATE TABLE scans (
        id INTEGER PRIMARY KEY,
        drive BLOB NOT NULL,
        started INTEGER NOT NULL, ended INTEGER NOT NULL,
        files INTEGER NOT NULL, folders INTEGER NOT NULL, unreadable INTEGER NOT NULL,
        total_length INTEGER NOT NULL, total_disk INTEGER NOT NULL,
        free_space INTEGER NOT NULL, total_space INTEGER NOT NULL);
    CREATE INDEX scans_by_drive ON scans (drive, ended);
    -- path: relative to the scan's drive, '' for the drive itself
    CREATE TABLE folders (
        scan INTEGER NOT NULL, path BLOB NOT NULL,
        own_length INTEGER NOT NULL, own_disk INTEGER NOT NULL, own_files INTEGER NOT NULL,
        total_length INTEGER NOT NULL, total_disk INTEGER NOT NULL, total_files INTEGER NOT NULL,
        PRIMARY KEY (scan, path)) WITHOUT ROWID;
    -- ranking: 0 greatest, 1 oldest, 2 newest; rank from 1
    CREATE TABLE top_files (
        scan INTEGER NOT NULL, ranking INTEGER NOT NULL, rank INTEGER NOT NULL,
        path BLOB NOT NULL, length INTEGER NOT NULL, disk INTEGER NOT NULL, mtime INTEGER NOT NULL,
        PRIMARY KEY (scan, ranking, rank)) WITHOUT ROWID;
    )sql",
    // Each folder path once per drive, and per scan only numbers: a scan writes far fewer bytes.
    R"sql(
    CREATE TABLE drives (id INTEGER PRIMARY KEY, drive BLOB NOT NULL UNIQUE);
    CREATE TABLE folder_paths (id INTEGER PRIMARY KEY, drive INTEGER NOT NULL, path BLOB NOT NULL);
    CREATE INDEX folder_paths_by_drive ON folder_paths (drive);
    CREATE TABLE folder_totals (
        scan INTEGER NOT NULL, folder INTEGER NOT NULL,
        own_length INTEGER NOT NULL, own_disk INTEGER NOT NULL, own_files INTEGER NOT NULL,
        total_length INTEGER NOT NULL, total_disk INTEGER NOT NULL, total_files INTEGER NOT NULL,
        PRIMARY KEY (scan, folder)) WITHOUT ROWID;
    INSERT INTO drives (drive) SELECT DISTINCT drive FROM scans ORDER BY drive;
    INSERT INTO folder_paths (drive, path)
        SELECT DISTINCT d.id, f.path FROM folders f JOIN scans s ON s.id = f.scan JOIN drives d ON d.drive = s.drive
        ORDER BY 1, 2;
    INSERT INTO folder_totals
        SELECT f.scan, p.id, f.own_length, f.own_disk, f.own_files, f.total_length, f.total_disk, f.total_files
        FROM folders f JOIN scans s ON s.id = f.scan JOIN drives d ON d.drive = s.drive
        JOIN folder_paths p ON p.drive = d.id AND p.path = f.path;
    DROP TABLE folders;
    )sql",
    // The duplicate search's content hashes, one row per file (device and inode), valid while its
    // length and time are those kept; whole_* NULL while only its end blocks were read.
    R"sql(
    CREATE TABLE content_hashes (
        device INTEGER NOT NULL, inode INTEGER NOT NULL, length INTEGER NOT NULL, mtime INTEGER NOT NULL,
        ends_low INTEGER NOT NULL, ends_high INTEGER NOT NULL, whole_low INTEGER, whole_high INTEGER,
        used INTEGER NOT NULL,
        PRIMARY KEY (device, inode)) WITHOUT ROWID;
    )sql",
    // A scan's folder totals in one value (WriteTotals) rather than a row per folder: recording
    // 50,000 folders writes one row. Scans recorded before keep their rows in folder_totals.
    R"sql(
    CREATE TABLE scan_folders (scan INTEGER PRIMARY KEY, totals BLOB NOT NULL);
    )sql",
    // Content hashes in rows of neighbouring inodes (THashEntry) rather than a row per file: a search
    // keeps the hashes of hundreds of thousands of files, and writing a row each took a sixth of a
    // warm search. The hashes kept before are forgotten: their files are read again once.
    R"sql(
    DROP TABLE content_hashes;
    CREATE TABLE content_hash_blocks (
        device INTEGER NOT NULL, block INTEGER NOT NULL, entries BLOB NOT NULL,
        PRIMARY KEY (device, block)) WITHOUT ROWID;
    )sql",
};
static_assert(std::size(Migrations) == THistoryStore::SchemaVersion);

// A database that is not one, or is damaged: moved aside rather than reported.
bool IsDamage(int code)
{
    code &= 0xFF;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

struct EDamaged
{
};

// One prepared statement, finalized when it goes.
class TStatement
{
public:
    TStatement(sqlite3 *db, const char *sql)
        : FDb(db)
    {
        Check(sqlite3_prepare_v2(db, sql, -1, &FStmt, nullptr));
    }
    ~TStatement() { sqlite3_finalize(FStmt); }
    TStatement(const TStatement &) = delete;
    TStatement &operator=(const TStatement &) = delete;

    TStatement &BindNull(int index)
    {
        Check(sqlite3_bind_null(FStmt, index));
        return *this;
    }
    TStatement &Bind(int index, std::int64_t value)
    {
        Check(sqlite3_bind_int64(FStmt, index, value));
        return *this;
    }
    // Texts are bound as bytes: file names need not be UTF-8.
    TStatement &Bind(int index, const std::string &value)
    {
        Check(sqlite3_bind_blob64(FStmt, index, value.data(), value.size(), SQLITE_STATIC));
        return *this;
    }
    /// True while a row is there.
    bool Step()
    {
        const int rc = sqlite3_step(FStmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            Check(rc);
        return false;
    }
    void Run()
    {
        Step();
        Reset();
    }
    /// Ready to be bound and stepped again.
    void Reset() { sqlite3_reset(FStmt); }
    std::int64_t Int(int column) const { return sqlite3_column_int64(FStmt, column); }
    std::string Text(int column) const { return std::string(View(column)); }
    /// The column's bytes without a copy, valid until the next step.
    std::string_view View(int column) const
    {
        const void *data = sqlite3_column_blob(FStmt, column);
        return data ? std::string_view(
                   static_cast<const char *>(data), static_cast<size_t>(sqlite3_column_bytes(FStmt, column)))
                    : std::string_view();
    }

private:
    void Check(int rc)
    {
        if (rc == SQLITE_OK)
            return;
        if (IsDamage(rc))
            throw EDamaged {};
        throw EHistoryError(sqlite3_errmsg(FDb));
    }

    sqlite3 *FDb;
    sqlite3_stmt *FStmt = nullptr;
};

void Execute(sqlite3 *db, const char *sql)
{
    char *message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK)
        return;
    std::string text = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    if (IsDamage(rc))
        throw EDamaged {};
    throw EHistoryError(text);
}

// As Execute, for a statement that SQLite may refuse as busy without waiting (switching a new
// database to WAL while another process starts it too): tried again until `timeoutMs` has passed.
void ExecuteWaiting(sqlite3 *db, const char *sql, int timeoutMs)
{
    for (int waited = 0;; waited += 20) {
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            return;
        if (IsDamage(rc))
            throw EDamaged {};
        if (((rc & 0xFF) != SQLITE_BUSY && (rc & 0xFF) != SQLITE_LOCKED) || waited >= timeoutMs)
            throw EHistoryError(sqlite3_errstr(rc));
        sqlite3_sleep(20);
    }
}

std::int64_t PragmaValue(sqlite3 *db, const char *sql)
{
    TStatement s(db, sql);
    return s.Step() ? s.Int(0) : 0;
}

// Sets the connection's page cache size as the pragma takes it (a negative value: KiB). A hint:
// a connection that refuses it goes on with the size it has.
void SetCacheSize(sqlite3 *db, std::int64_t size)
{
    sqlite3_exec(db, ("PRAGMA cache_size=" + std::to_string(size)).c_str(), nullptr, nullptr, nullptr);
}

// The connection's page cache held to `kib` KiB while it lives, then as it was.
class TCacheLimit
{
public:
    TCacheLimit(sqlite3 *db, std::int64_t kib)
        : FDb(db)
        , FBefore(PragmaValue(db, "PRAGMA cache_size"))
    {
        SetCacheSize(db, -kib);
    }
    ~TCacheLimit() { SetCacheSize(FDb, FBefore); }
    TCacheLimit(const TCacheLimit &) = delete;
    TCacheLimit &operator=(const TCacheLimit &) = delete;

private:
    sqlite3 *FDb;
    std::int64_t FBefore;
};

// A transaction that rolls back unless committed.
class TTransaction
{
public:
    // IMMEDIATE: a second writer waits here (busy timeout) rather than failing at its first write.
    explicit TTransaction(sqlite3 *db, const char *begin = "BEGIN IMMEDIATE")
        : FDb(db)
    {
        Execute(db, begin);
    }
    ~TTransaction()
    {
        if (!FDone)
            sqlite3_exec(FDb, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit()
    {
        Execute(FDb, "COMMIT");
        FDone = true;
    }

private:
    sqlite3 *FDb;
    bool FDone = false;
};

TScanSummary ReadSummary(const TStatement &s)
{
    return TScanSummary { s.Int(0), s.Text(1), s.Int(2), s.Int(3), s.Int(4), s.Int(5), s.Int(6), s.Int(7), s.Int(8),
        s.Int(9), s.Int(10) };
}

constexpr const char *SummaryColumns
    = "id, drive, started, ended, files, folders, unreadable, total_length, total_disk, free_space, total_space";

// One folder's totals in a scan, with the number of its path in folder_paths.
struct TNumberedTotal
{
    std::int64_t Folder = 0;
    TFolderTotal Totals;
};

// A number as a varint of its zigzag form: 7 bits a byte, lowest first, the high bit set while more
// follow; small values of either sign take one byte.
void PutNumber(std::string &out, std::int64_t value)
{
    std::uint64_t u = (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
    for (; u >= 0x80; u >>= 7)
        out += static_cast<char>(u | 0x80);
    out += static_cast<char>(u);
}

// Reads a PutNumber value from the front of `in`; false when `in` ends inside it or it is too long.
bool TakeNumber(std::string_view &in, std::int64_t &value)
{
    std::uint64_t u = 0;
    for (int shift = 0; shift < 64 && !in.empty(); shift += 7) {
        const auto byte = static_cast<std::uint8_t>(in.front());
        in.remove_prefix(1);
        u |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) {
            value = static_cast<std::int64_t>(u >> 1) ^ -static_cast<std::int64_t>(u & 1);
            return true;
        }
    }
    return false;
}

// Raises the error of a failed SQLite call `rc` on `db`.
void Check(sqlite3 *db, int rc)
{
    if (rc == SQLITE_OK)
        return;
    if (IsDamage(rc))
        throw EDamaged {};
    throw EHistoryError(sqlite3_errmsg(db));
}

// Writes the folder totals of scan `scan` as scan_folders keeps them: per folder, in ascending
// folder number, the number's step from the one before and the six totals, each a PutNumber
// value. `numbered` holds each folder's number with its index in `folders`, sorted by number. The
// row is made at its length, of zeros, and then written over in pieces, so that neither the value
// nor SQLite's copy of it is ever whole in memory.
void WriteTotals(sqlite3 *db, std::int64_t scan, const std::vector<std::pair<std::int64_t, std::size_t>> &numbered,
    const TFolderSource &folders)
{
    const auto pack = [&](const auto &put) {
        std::int64_t previous = 0;
        for (const auto &[folder, index] : numbered) {
            put(folder - previous);
            previous = folder;
            const TFolderTotal t = folders.Totals(index);
            for (const std::int64_t v :
                { t.OwnLength, t.OwnDisk, t.OwnFiles, t.TotalLength, t.TotalDisk, t.TotalFiles })
                put(v);
        }
    };
    std::string piece;
    std::int64_t length = 0;
    pack([&](std::int64_t v) {
        piece.clear();
        PutNumber(piece, v);
        length += static_cast<std::int64_t>(piece.size());
    });
    if (length > std::numeric_limits<int>::max())
        throw EHistoryError(sqlite3_errstr(SQLITE_TOOBIG));
    TStatement insert(db, "INSERT INTO scan_folders VALUES (?, zeroblob(?))");
    insert.Bind(1, scan).Bind(2, length).Run();
    sqlite3_blob *blob = nullptr;
    Check(db, sqlite3_blob_open(db, "main", "scan_folders", "totals", scan, 1, &blob));
    const std::unique_ptr<sqlite3_blob, int (*)(sqlite3_blob *)> closing(blob, sqlite3_blob_close);
    constexpr std::size_t PieceSize = 64 * 1024;
    piece.clear();
    int offset = 0;
    const auto write = [&] {
        Check(db, sqlite3_blob_write(blob, piece.data(), static_cast<int>(piece.size()), offset));
        offset += static_cast<int>(piece.size());
        piece.clear();
    };
    pack([&](std::int64_t v) {
        PutNumber(piece, v);
        if (piece.size() >= PieceSize)
            write();
    });
    write();
}

// A map of folder totals as a TFolderSource.
class TMapFolders : public TFolderSource
{
public:
    explicit TMapFolders(const TFolderTotals &folders)
    {
        FEntries.reserve(folders.size());
        for (const auto &entry : folders)
            FEntries.push_back(&entry);
    }
    std::size_t Count() const override { return FEntries.size(); }
    void Path(std::size_t i, std::string &path) const override { path = FEntries[i]->first; }
    TFolderTotal Totals(std::size_t i) const override { return FEntries[i]->second; }

private:
    std::vector<const TFolderTotals::value_type *> FEntries;
};

// The totals WriteTotals made, by ascending folder number. Raises EHistoryError when `in` is not such.
std::vector<TNumberedTotal> UnpackTotals(std::string_view in)
{
    std::vector<TNumberedTotal> rows;
    std::uint64_t folder = 0; // unsigned: a damaged step wraps rather than overflows
    while (!in.empty()) {
        std::int64_t v[7];
        for (std::int64_t &x : v)
            if (!TakeNumber(in, x))
                throw EHistoryError(Translate("THistoryStore", "the database is damaged"));
        folder += static_cast<std::uint64_t>(v[0]);
        rows.push_back({ static_cast<std::int64_t>(folder), TFolderTotal { v[1], v[2], v[3], v[4], v[5], v[6] } });
    }
    const auto byFolder = [](const TNumberedTotal &a, const TNumberedTotal &b) { return a.Folder < b.Folder; };
    if (!std::is_sorted(rows.begin(), rows.end(), byFolder))
        std::sort(rows.begin(), rows.end(), byFolder);
    return rows;
}

// Deletes the folder paths of `drive` (number `driveId`) that none of its kept scans has.
void SweepFolderPaths(sqlite3 *db, std::int64_t driveId, const std::string &drive)
{
    std::unordered_set<std::int64_t> used;
    TStatement rows(db, "SELECT t.folder FROM folder_totals t JOIN scans s ON s.id = t.scan WHERE s.drive = ?");
    rows.Bind(1, drive);
    while (rows.Step())
        used.insert(rows.Int(0));
    TStatement packed(db, "SELECT f.totals FROM scan_folders f JOIN scans s ON s.id = f.scan WHERE s.drive = ?");
    packed.Bind(1, drive);
    while (packed.Step())
        for (const TNumberedTotal &t : UnpackTotals(packed.View(0)))
            used.insert(t.Folder);
    std::vector<std::int64_t> unused;
    TStatement paths(db, "SELECT id FROM folder_paths WHERE drive = ?");
    paths.Bind(1, driveId);
    while (paths.Step())
        if (used.count(paths.Int(0)) == 0)
            unused.push_back(paths.Int(0));
    TStatement remove(db, "DELETE FROM folder_paths WHERE id = ?");
    for (const std::int64_t id : unused)
        remove.Bind(1, id).Run();
}

std::string TimeSuffix()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

} // namespace

THistoryStore::THistoryStore(const std::string &file)
    : FFile(file)
{
    const fs::path folder = fs::path(file).parent_path();
    std::error_code ec;
    if (!folder.empty() && !fs::exists(folder, ec)) {
        fs::create_directories(folder.parent_path(), ec);
        ::mkdir(folder.c_str(), 0700); // the history names the user's files
    }
    OpenOrRenew();
}

THistoryStore::~THistoryStore()
{
    Close();
}

void THistoryStore::KeepPages(std::int64_t kib)
{
    if (FDb)
        SetCacheSize(FDb, kib > 0 ? -kib : DefaultCacheSize);
}

void THistoryStore::Close()
{
    sqlite3_close_v2(FDb);
    FDb = nullptr;
    FPreloaded.reset(); // a preload belongs to the connection that read it
}

void THistoryStore::OpenOrRenew()
{
    if (TryOpen())
        return;
    MoveAside();
    if (!TryOpen())
        throw EHistoryError(FFile + ": " + Translate("THistoryStore", "a new history database could not be started"));
}

bool THistoryStore::TryOpen()
{
    // SQLite counts every allocation under a lock of its own unless told not to before it starts;
    // nothing here asks for those counts.
    static const bool noCounts = [] { return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK; }();
    (void)noCounts;
    Close();
    // One thread at a time uses a store: its connection needs no locks of its own.
    const int rc = sqlite3_open_v2(FFile.c_str(), &FDb,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const std::string reason = FDb ? sqlite3_errmsg(FDb) : sqlite3_errstr(rc);
        Close();
        if (IsDamage(rc))
            return false;
        throw EHistoryError(FFile + ": " + reason);
    }
    try {
        sqlite3_busy_timeout(FDb, BusyTimeoutMs);
        ExecuteWaiting(FDb, "PRAGMA journal_mode=WAL", BusyTimeoutMs);
        Execute(FDb, "PRAGMA synchronous=NORMAL");
        TTransaction transaction(FDb);
        const std::int64_t appId = PragmaValue(FDb, "PRAGMA application_id");
        const std::int64_t version = PragmaValue(FDb, "PRAGMA user_version");
        if (appId == 0 && version == 0) {
            if (PragmaValue(FDb, "SELECT count(*) FROM sqlite_master") != 0)
                return false; // another program's database
            Execute(FDb, ("PRAGMA application_id=" + std::to_string(ApplicationId)).c_str());
        } else if (appId != ApplicationId) {
            return false;
        } else if (version > SchemaVersion) {
            throw EHistoryError(FFile + ": "
                + FormatText(Translate("THistoryStore",
                                 "written by a newer version of Vorlant (schema %1); nothing is recorded"),
                    { std::to_string(version) }));
        }
        for (std::int64_t step = version; step < SchemaVersion; ++step)
            Execute(FDb, Migrations[step]);
        if (version != SchemaVersion)
            Execute(FDb, ("PRAGMA user_version=" + std::to_string(SchemaVersion)).c_str());
        transaction.Commit();
    } catch (const EDamaged &) {
        return false;
    } catch (const EHistoryError &e) {
        Close();
        const std::string what = e.what();
        throw EHistoryError(what.rfind(FFile, 0) == 0 ? what : FFile + ": " + what);
    }
    return true;
}

void THistoryStore::MoveAside()
{
    Close();
    const std::string aside = FFile + ".corrupt-" + TimeSuffix();
    std::error_code ec;
    fs::rename(FFile, aside, ec);
    if (ec)
        throw EHistoryError(FFile + ": "
            + FormatText(Translate("THistoryStore", "damaged, and it cannot be moved aside: %1"), { ec.message() }));
    for (const char *journal : { "-wal", "-shm" })
        if (fs::exists(FFile + journal, ec))
            fs::rename(FFile + journal, aside + journal, ec);
    FNotice = FFile + ": "
        + FormatText(
            Translate("THistoryStore", "not a usable history database; moved aside as %1, a new one is started"),
            { aside });
}

template<typename TWork> auto THistoryStore::Guarded(TWork work) -> decltype(work())
{
    try {
        return work();
    } catch (const EDamaged &) {
        // Damage found only now: start afresh, as on opening, and try once more.
        MoveAside();
        OpenOrRenew();
        try {
            return work();
        } catch (const EDamaged &) {
            throw EHistoryError(FFile + ": " + Translate("THistoryStore", "the database is damaged"));
        }
    } catch (const EHistoryError &e) {
        throw EHistoryError(FFile + ": " + e.what());
    }
}

std::int64_t THistoryStore::Record(const TScanRecord &scan, int keepScans)
{
    return Guarded([&] {
        // Recording writes and reads little back: a small cache is enough, and it keeps the pages of
        // the scans it deletes from growing the program at its fullest, beside the finished scan.
        const TCacheLimit limit(FDb, RecordCacheKiB);
        TTransaction transaction(FDb);
        const TScanSummary &s = scan.Summary;
        TStatement insertScan(FDb,
            "INSERT INTO scans (drive, started, ended, files, folders, unreadable, total_length, total_disk, "
            "free_space, total_space) VALUES (?,?,?,?,?,?,?,?,?,?)");
        insertScan.Bind(1, s.Drive).Bind(2, s.Started).Bind(3, s.Ended).Bind(4, s.Files).Bind(5, s.Folders);
        insertScan.Bind(6, s.Unreadable).Bind(7, s.TotalLength).Bind(8, s.TotalDisk).Bind(9, s.FreeSpace);
        insertScan.Bind(10, s.TotalSpace).Run();
        const std::int64_t id = sqlite3_last_insert_rowid(FDb);

        const std::int64_t driveId = DriveId(s.Drive);
        const TMapFolders mapped(scan.Folders);
        const TFolderSource &folders = scan.FolderSource ? *scan.FolderSource : mapped;
        const std::vector<std::int64_t> pathIds = FolderPathIds(driveId, s.Drive, folders);
        std::vector<std::pair<std::int64_t, std::size_t>> numbered(pathIds.size());
        for (std::size_t i = 0; i < numbered.size(); ++i)
            numbered[i] = { pathIds[i], i };
        std::sort(numbered.begin(), numbered.end());
        WriteTotals(FDb, id, numbered, folders);
        TStatement insertTop(FDb, "INSERT INTO top_files VALUES (?,?,?,?,?,?,?)");
        for (std::int64_t ranking = 0; ranking < 3; ++ranking) {
            std::int64_t rank = 0;
            for (const TTopRecord &r : scan.Top[ranking]) {
                insertTop.Bind(1, id).Bind(2, ranking).Bind(3, ++rank).Bind(4, r.Path).Bind(5, r.Length);
                insertTop.Bind(6, r.DiskSize).Bind(7, r.MTime).Run();
            }
        }

        // The scans beyond the newest keepScans of this drive go with their rows.
        TStatement old(FDb, "SELECT id FROM scans WHERE drive = ? ORDER BY ended DESC, id DESC LIMIT -1 OFFSET ?");
        old.Bind(1, s.Drive).Bind(2, std::max(keepScans, 1));
        std::vector<std::int64_t> gone;
        while (old.Step())
            gone.push_back(old.Int(0));
        for (const char *sql : { "DELETE FROM folder_totals WHERE scan = ?", "DELETE FROM scan_folders WHERE scan = ?",
                 "DELETE FROM top_files WHERE scan = ?", "DELETE FROM scans WHERE id = ?" }) {
            TStatement remove(FDb, sql);
            for (std::int64_t g : gone)
                remove.Bind(1, g).Run();
        }
        // Paths of folders no kept scan has any more: swept once they are as many as the scan's
        // own, so that a sweep (a look at every kept scan's folders) stays rare.
        if (!gone.empty()
            && PragmaValue(FDb, ("SELECT count(*) FROM folder_paths WHERE drive = " + std::to_string(driveId)).c_str())
                > 2 * static_cast<std::int64_t>(folders.Count()))
            SweepFolderPaths(FDb, driveId, s.Drive);
        transaction.Commit();
        return id;
    });
}

std::int64_t THistoryStore::DriveId(const std::string &drive)
{
    TStatement find(FDb, "SELECT id FROM drives WHERE drive = ?");
    find.Bind(1, drive);
    if (find.Step())
        return find.Int(0);
    TStatement insert(FDb, "INSERT INTO drives (drive) VALUES (?)");
    insert.Bind(1, drive).Run();
    return sqlite3_last_insert_rowid(FDb);
}

void THistoryStore::Preload(const std::string &drive)
{
    Guarded([&] {
        FPreloaded.reset();
        FPreloadedPaths.clear();
        // One read transaction: the paths and the version they belong to are of the same moment.
        Execute(FDb, "BEGIN");
        try {
            TStatement paths(
                FDb, "SELECT p.id, p.path FROM folder_paths p JOIN drives d ON d.id = p.drive WHERE d.drive = ?");
            paths.Bind(1, drive);
            while (paths.Step())
                FPreloadedPaths.emplace_back(ContentHashOf(paths.View(1)), paths.Int(0));
            std::sort(FPreloadedPaths.begin(), FPreloadedPaths.end());
            // After the first read, which fixed the moment the transaction sees.
            FPreloadedVersion = PragmaValue(FDb, "PRAGMA data_version");
        } catch (...) {
            sqlite3_exec(FDb, "ROLLBACK", nullptr, nullptr, nullptr);
            FPreloadedPaths.clear();
            throw;
        }
        Execute(FDb, "COMMIT");
        FPreloaded = drive;
        // The pages read stay no longer than the paths' numbers need them: the scan goes on meanwhile.
        sqlite3_db_release_memory(FDb);
    });
}

std::vector<std::int64_t> THistoryStore::FolderPathIds(
    std::int64_t driveId, const std::string &drive, const TFolderSource &folders)
{
    // Paths are matched by their 128-bit hashes, which is what the preload holds: a few bytes a
    // folder rather than its path twice over. Two paths of one drive with the same hash are not to
    // be expected in the lifetime of the universe.
    std::vector<std::pair<TContentHash, std::size_t>> wanted(folders.Count());
    std::string path;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        folders.Path(i, path);
        wanted[i] = { ContentHashOf(path), i };
    }
    std::sort(wanted.begin(), wanted.end());
    std::vector<std::int64_t> ids(wanted.size(), 0);
    const auto match = [&](const TContentHash &hash, std::int64_t id) {
        const auto it = std::lower_bound(
            wanted.begin(), wanted.end(), hash, [](const auto &w, const TContentHash &h) { return w.first < h; });
        if (it != wanted.end() && it->first == hash)
            ids[it->second] = id;
    };
    // data_version changes only with another connection's commits: unchanged, the preload is the
    // drive's paths as they are now.
    const bool preloaded
        = FPreloaded && *FPreloaded == drive && PragmaValue(FDb, "PRAGMA data_version") == FPreloadedVersion;
    FPreloaded.reset(); // used up, whichever way
    if (preloaded) {
        for (const auto &[hash, id] : FPreloadedPaths)
            match(hash, id);
    } else {
        TStatement known(FDb, "SELECT id, path FROM folder_paths WHERE drive = ?");
        known.Bind(1, driveId);
        while (known.Step())
            match(ContentHashOf(known.View(1)), known.Int(0));
    }
    FPreloadedPaths = {};
    wanted = {};
    TStatement insert(FDb, "INSERT INTO folder_paths (drive, path) VALUES (?, ?)");
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == 0) {
            folders.Path(i, path);
            insert.Bind(1, driveId).Bind(2, path).Run();
            ids[i] = sqlite3_last_insert_rowid(FDb);
        }
    return ids;
}

std::vector<TScanSummary> THistoryStore::Scans(const std::string &drive)
{
    return Guarded([&] {
        const std::string sql = std::string("SELECT ") + SummaryColumns + " FROM scans"
            + (drive.empty() ? "" : " WHERE drive = ?") + " ORDER BY ended DESC, id DESC";
        TStatement s(FDb, sql.c_str());
        if (!drive.empty())
            s.Bind(1, drive);
        std::vector<TScanSummary> scans;
        while (s.Step())
            scans.push_back(ReadSummary(s));
        return scans;
    });
}

std::optional<TScanSummary> THistoryStore::ScanBefore(
    const std::string &drive, std::int64_t before, std::int64_t exceptId)
{
    return Guarded([&]() -> std::optional<TScanSummary> {
        const std::string sql = std::string("SELECT ") + SummaryColumns
            + " FROM scans WHERE drive = ? AND ended < ? AND id <> ? ORDER BY ended DESC, id DESC LIMIT 1";
        TStatement s(FDb, sql.c_str());
        s.Bind(1, drive).Bind(2, before).Bind(3, exceptId);
        if (!s.Step())
            return std::nullopt;
        return ReadSummary(s);
    });
}

TFolderTotals THistoryStore::Folders(std::int64_t id)
{
    return Guarded([&] {
        TFolderTotals folders;
        TStatement packed(FDb,
            "SELECT f.totals, d.id FROM scan_folders f JOIN scans s ON s.id = f.scan JOIN drives d ON d.drive = "
            "s.drive "
            "WHERE f.scan = ?");
        packed.Bind(1, id);
        if (packed.Step()) {
            const std::vector<TNumberedTotal> rows = UnpackTotals(packed.View(0));
            TStatement paths(FDb, "SELECT id, path FROM folder_paths WHERE drive = ?");
            paths.Bind(1, packed.Int(1));
            while (paths.Step()) {
                const std::int64_t folder = paths.Int(0);
                const auto row = std::lower_bound(rows.begin(), rows.end(), folder,
                    [](const TNumberedTotal &r, std::int64_t f) { return r.Folder < f; });
                if (row != rows.end() && row->Folder == folder)
                    folders.emplace(paths.Text(1), row->Totals);
            }
            return folders;
        }
        // A scan recorded before the totals were packed: a row per folder.
        TStatement s(FDb,
            "SELECT p.path, t.own_length, t.own_disk, t.own_files, t.total_length, t.total_disk, t.total_files "
            "FROM folder_totals t JOIN folder_paths p ON p.id = t.folder WHERE t.scan = ?");
        s.Bind(1, id);
        while (s.Step())
            folders.emplace_hint(
                folders.end(), s.Text(0), TFolderTotal { s.Int(1), s.Int(2), s.Int(3), s.Int(4), s.Int(5), s.Int(6) });
        return folders;
    });
}

std::vector<TTopRecord> THistoryStore::Top(std::int64_t id, TTopRanking ranking)
{
    return Guarded([&] {
        TStatement s(
            FDb, "SELECT path, length, disk, mtime FROM top_files WHERE scan = ? AND ranking = ? ORDER BY rank");
        s.Bind(1, id).Bind(2, static_cast<std::int64_t>(ranking));
        std::vector<TTopRecord> top;
        while (s.Step())
            top.push_back(TTopRecord { s.Text(0), s.Int(1), s.Int(2), s.Int(3) });
        return top;
    });
}

namespace {

// SQLite keeps signed 64-bit integers: the unsigned identities and hashes are stored bit for bit.
std::int64_t Signed(std::uint64_t v)
{
    return static_cast<std::int64_t>(v);
}
std::uint64_t Unsigned(std::int64_t v)
{
    return static_cast<std::uint64_t>(v);
}

} // namespace

std::optional<TFileHashes> THistoryStore::FindHashes(const TFileKey &key)
{
    const std::vector<std::optional<TKeptHashes>> found = FindHashes(std::vector<TFileKey> { key });
    return found[0] ? std::optional<TFileHashes>(found[0]->Hashes) : std::nullopt;
}

namespace {

// Kept hashes lie in rows of 1 << HashBlockBits neighbouring inodes of one device: `entries` holds one
// entry per file, in inode order, each EntryBytes long and little-endian: a flag byte (1: the whole
// file's hash is known), then inode, length, last-write time, the end blocks' hash (low, high), the
// whole file's hash (low, high) and when a search last kept or used it.
//
// The inodes of a block have two rows (RowOf): one for files read whole in a pass of their own
// (longer than their two end blocks), one for the others. A search keeps the end blocks of all its
// candidates while it reads the few that are alike whole; at its end it then rewrites only the small
// rows of those. Lookups take a file's entry from the first row when its length and time match there,
// else from the second; an entry left behind in the other row by a change matches no longer.
constexpr int HashBlockBits = 7;
constexpr std::size_t EntryBytes = 1 + 8 * 8;

struct THashEntry
{
    std::uint64_t Inode = 0;
    std::int64_t Size = 0, MTime = 0;
    TFileHashes Hashes;
    std::int64_t Used = 0;
};

// The rows of a file's block: RowOf(inode, false), and the next for the files read whole apart.
std::int64_t RowOf(std::uint64_t inode, bool readWholeApart)
{
    return static_cast<std::int64_t>(inode >> HashBlockBits) * 2 + (readWholeApart ? 1 : 0);
}

std::int64_t RowOf(const TFileKey &key, const TFileHashes &h)
{
    return RowOf(key.Inode, h.HasWhole && key.Size > 2 * EndBlock);
}

void PutWord(std::string &out, std::uint64_t v)
{
    for (int b = 0; b < 8; ++b)
        out += static_cast<char>((v >> (8 * b)) & 0xFF);
}

std::uint64_t WordAt(std::string_view in, std::size_t at)
{
    std::uint64_t v = 0;
    for (int b = 7; b >= 0; --b)
        v = (v << 8) | static_cast<unsigned char>(in[at + static_cast<std::size_t>(b)]);
    return v;
}

std::string EntriesBlob(const std::vector<THashEntry> &entries)
{
    std::string out;
    out.reserve(entries.size() * EntryBytes);
    for (const THashEntry &e : entries) {
        out += static_cast<char>(e.Hashes.HasWhole ? 1 : 0);
        for (const std::uint64_t v : { e.Inode, Unsigned(e.Size), Unsigned(e.MTime), e.Hashes.Ends.Low,
                 e.Hashes.Ends.High, e.Hashes.Whole.Low, e.Hashes.Whole.High, Unsigned(e.Used) })
            PutWord(out, v);
    }
    return out;
}

// The entries of a row; a row whose length is no whole number of entries is damaged, and is read
// as none (its files are read again).
std::vector<THashEntry> Entries(std::string_view blob)
{
    std::vector<THashEntry> entries;
    if (blob.size() % EntryBytes != 0)
        return entries;
    entries.resize(blob.size() / EntryBytes);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const std::size_t at = k * EntryBytes;
        THashEntry &e = entries[k];
        e.Hashes.HasWhole = blob[at] == 1;
        e.Inode = WordAt(blob, at + 1);
        e.Size = Signed(WordAt(blob, at + 9));
        e.MTime = Signed(WordAt(blob, at + 17));
        e.Hashes.Ends = TContentHash { WordAt(blob, at + 25), WordAt(blob, at + 33) };
        if (e.Hashes.HasWhole)
            e.Hashes.Whole = TContentHash { WordAt(blob, at + 41), WordAt(blob, at + 49) };
        e.Used = Signed(WordAt(blob, at + 57));
    }
    return entries;
}

} // namespace

std::vector<std::optional<TKeptHashes>> THistoryStore::FindHashes(const std::vector<TFileKey> &keys)
{
    return Guarded([&] {
        // In key order: each row is then read once, for all the keys that lie in it.
        std::vector<std::tuple<std::uint64_t, std::uint64_t, std::size_t>> order(keys.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = { keys[i].Device, keys[i].Inode, i };
        std::sort(order.begin(), order.end());
        std::vector<std::optional<TKeptHashes>> found(keys.size());
        TTransaction transaction(FDb, "BEGIN");
        TStatement row(FDb, "SELECT entries FROM content_hash_blocks WHERE device = ? AND block = ?");
        std::vector<THashEntry> entries[2]; // of the block's two rows: read whole apart, and the others
        for (std::size_t k = 0; k < order.size(); ++k) {
            const auto &[device, inode, i] = order[k];
            if (k == 0 || device != std::get<0>(order[k - 1])
                || RowOf(inode, false) != RowOf(std::get<1>(order[k - 1]), false))
                for (int r = 0; r < 2; ++r) {
                    entries[r] = row.Bind(1, Signed(device)).Bind(2, RowOf(inode, r == 0)).Step()
                        ? Entries(row.View(0))
                        : std::vector<THashEntry> {};
                    row.Reset();
                }
            for (const std::vector<THashEntry> &in : entries) {
                const auto at = std::lower_bound(in.begin(), in.end(), inode,
                    [](const THashEntry &e, std::uint64_t wanted) { return e.Inode < wanted; });
                if (at != in.end() && at->Inode == inode && at->Size == keys[i].Size && at->MTime == keys[i].MTime) {
                    found[i] = TKeptHashes { at->Hashes, at->Used };
                    break;
                }
            }
        }
        transaction.Commit();
        return found;
    });
}

void THistoryStore::StoreHashes(const std::vector<std::pair<TFileKey, TFileHashes>> &hashes)
{
    Guarded([&] {
        std::vector<std::tuple<std::uint64_t, std::int64_t, std::size_t>> order(hashes.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = { hashes[i].first.Device, RowOf(hashes[i].first, hashes[i].second), i };
        std::sort(order.begin(), order.end());
        TTransaction transaction(FDb);
        const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
        TStatement read(FDb, "SELECT entries FROM content_hash_blocks WHERE device = ? AND block = ?");
        TStatement write(FDb, "INSERT OR REPLACE INTO content_hash_blocks VALUES (?, ?, ?)");
        // Row by row: what the row keeps, with each of the files that lie in it put in or replaced.
        for (std::size_t from = 0; from < order.size();) {
            const std::uint64_t device = std::get<0>(order[from]);
            const std::int64_t block = std::get<1>(order[from]);
            // The kept entries first, this store's after them in their order: of a file's the last wins.
            std::vector<THashEntry> merged;
            if (read.Bind(1, Signed(device)).Bind(2, block).Step())
                merged = Entries(read.View(0));
            read.Reset();
            for (; from < order.size() && std::get<0>(order[from]) == device && std::get<1>(order[from]) == block;
                 ++from) {
                const auto &[key, h] = hashes[std::get<2>(order[from])];
                merged.push_back(THashEntry { key.Inode, key.Size, key.MTime, h, now });
            }
            std::stable_sort(merged.begin(), merged.end(),
                [](const THashEntry &a, const THashEntry &b) { return a.Inode < b.Inode; });
            std::size_t kept = 0;
            for (std::size_t k = 0; k < merged.size(); ++k)
                if (k + 1 == merged.size() || merged[k + 1].Inode != merged[k].Inode)
                    merged[kept++] = merged[k];
            merged.resize(kept);
            write.Bind(1, Signed(device)).Bind(2, block).Bind(3, EntriesBlob(merged)).Run();
        }
        // Forgetting reads the whole table: once a day is enough, not every time a search stores.
        const bool forget = now - FForgotten >= 86400;
        if (forget)
            ForgetUnusedHashes(now - static_cast<std::int64_t>(HashDays) * 86400);
        transaction.Commit();
        if (forget)
            FForgotten = now;
    });
}

// Within a transaction: rewrites each row without the entries last used before `before`, and drops
// the rows left empty.
void THistoryStore::ForgetUnusedHashes(std::int64_t before)
{
    std::vector<std::tuple<std::int64_t, std::int64_t, std::string>> changed;
    {
        TStatement rows(FDb, "SELECT device, block, entries FROM content_hash_blocks");
        while (rows.Step()) {
            std::vector<THashEntry> entries = Entries(rows.View(2));
            if (std::erase_if(entries, [before](const THashEntry &e) { return e.Used < before; }) > 0
                || entries.empty())
                changed.emplace_back(rows.Int(0), rows.Int(1), EntriesBlob(entries));
        }
    }
    TStatement write(FDb, "INSERT OR REPLACE INTO content_hash_blocks VALUES (?, ?, ?)");
    TStatement remove(FDb, "DELETE FROM content_hash_blocks WHERE device = ? AND block = ?");
    for (const auto &[device, block, blob] : changed)
        if (blob.empty())
            remove.Bind(1, device).Bind(2, block).Run();
        else
            write.Bind(1, device).Bind(2, block).Bind(3, blob).Run();
}

bool THistoryStore::HasHashes()
{
    return Guarded([&] { return TStatement(FDb, "SELECT 1 FROM content_hash_blocks LIMIT 1").Step(); });
}

bool THistoryHashCache::Find(const TFileKey &key, TFileHashes &hashes)
{
    std::vector<char> found;
    std::vector<TFileHashes> all;
    FindAll({ key }, found, all);
    if (found[0])
        hashes = all[0];
    return found[0];
}

void THistoryHashCache::FindAll(
    const std::vector<TFileKey> &keys, std::vector<char> &found, std::vector<TFileHashes> &hashes)
{
    found.assign(keys.size(), 0);
    hashes.assign(keys.size(), TFileHashes {});
    try {
        const std::vector<std::optional<TKeptHashes>> kept = FStore.FindHashes(keys);
        // A file's hashes are kept again once a day of use, so that HashDays counts from the last
        // search that needed them without every search rewriting every row.
        const std::int64_t dayAgo = static_cast<std::int64_t>(std::time(nullptr)) - 86400;
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (kept[i]) {
                found[i] = 1;
                hashes[i] = kept[i]->Hashes;
                if (kept[i]->Used < dayAgo)
                    FPending.emplace_back(keys[i], hashes[i]);
            }
    } catch (const EHistoryError &e) {
        if (FError.empty())
            FError = e.what();
    }
}

THistoryHashCache::THistoryHashCache(THistoryStore &store)
    : FStore(store)
{
    FStore.KeepPages(HashPagesKiB);
}

THistoryHashCache::~THistoryHashCache()
{
    FStore.KeepPages(0);
}

bool THistoryHashCache::Empty()
{
    try {
        return !FStore.HasHashes();
    } catch (const EHistoryError &e) {
        if (FError.empty())
            FError = e.what();
        return true; // a store that cannot be read holds nothing for this search
    }
}

void THistoryHashCache::Store(const TFileKey &key, const TFileHashes &hashes)
{
    FPending.emplace_back(key, hashes);
}

void THistoryHashCache::Flush()
{
    try {
        if (!FPending.empty())
            FStore.StoreHashes(FPending);
    } catch (const EHistoryError &e) {
        if (FError.empty())
            FError = e.what();
    }
    FPending.clear();
}

std::string DefaultHistoryFile()
{
    if (const char *file = std::getenv("VORLANT_HISTORY_FILE"); file && *file)
        return file;
    // A portable copy: the program's INI file beside it, in a folder that is the user's alone.
    const std::string exe = ExecutablePath();
    const std::string folder = ExtractPath(exe);
    struct stat st
    {
    };
    std::error_code ec;
    if (!exe.empty() && fs::exists(fs::path(exe).replace_extension(".INI"), ec) && ::stat(folder.c_str(), &st) == 0
        && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 && FolderWritable(folder))
        return folder + "history.sqlite";
    fs::path base;
    if (const char *xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        base = xdg;
    else
        base = fs::path(HomeFolder()) / ".local" / "share";
    return (base / "vorlant" / "history.sqlite").string();
}
