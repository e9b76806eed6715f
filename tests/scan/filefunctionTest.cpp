// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "TestLocales.h"
#include "platform/forms/Application.h"
#include "platform/os/DateTimeText.h"
#include "platform/os/DisplayText.h"
#include "platform/os/Drives.h"
#include "platform/os/Threads.h"
#include "scan/filefunction.h"

#include <algorithm>
#include <atomic>
#include <iostream>

// The rules themselves are tested with platform/os/Paths; these are the names the program calls.
TEST(filefunction, PathHelpersUseTheNativeRules)
{
#ifdef _WIN32
    // On Windows the drive root "C:\" normalizes to the bare drive "C:", and a drive-relative name
    // such as "C:boot.ini" keeps just "C:" as its path.
    EXPECT_EQ(PathDelim, '\\');
    EXPECT_EQ(NormalizePath("C:\\"), "C:");
    EXPECT_EQ(ExtractPath("C:\\Windows\\notepad.exe"), "C:\\Windows\\");
    EXPECT_EQ(ExtractPath("C:boot.ini"), "C:");
#else
    EXPECT_EQ(PathDelim, '/');
    // NormalizePath collapses doubled separators and drops the trailing one, so "/tmp//x/" becomes
    // "/tmp/x".
    EXPECT_EQ(NormalizePath("/tmp//x/"), "/tmp/x");
    EXPECT_EQ(ExtractPath("/home/user/file.txt"), "/home/user/");
    // ExtractPath keeps the trailing delimiter, so a file directly under the root yields "/"
    // rather than an empty text.
    EXPECT_EQ(ExtractPath("/file"), "/");
#endif
    // A bare name has no directory part, so the result is empty on both platforms.
    EXPECT_EQ(ExtractPath("file"), "");
}

TEST(filefunction, FormatFileSize)
{
    // Pinning the C locale fixes "." as decimal point and "," as thousands separator, so the
    // table's texts do not depend on the machine's settings.
    TScopedLocale c("C");
    // A larger unit is used once the count reaches 1024 of the smaller one: 1536 / 1024 = 1.5
    // gives "1.50 KB", while 1048575 is one byte short of a mebibyte, so it stays in KB and
    // 1023.999 rounds to "1,024.00 KB"; INT64_MAX / 2^60 is just under 8, shown as "8.00 EB".
    const std::pair<std::int64_t, const char *> table[] = {
        { 0, "0 Bytes" },
        { 1023, "1023 Bytes" },
        { 1024, "1.00 KB" },
        { 1536, "1.50 KB" },
        { 1048575, "1,024.00 KB" },
        { 1048576, "1.00 MB" },
        { 5000000, "4.77 MB" },
        { 1073741824, "1.00 GB" },
        { 1099511627775, "1,024.00 GB" },
        // The legend shows tebibytes and more instead of an empty text.
        { 1099511627776, "1.00 TB" },
        { 5 * 1099511627776LL + 1099511627776LL / 2, "5.50 TB" },
        { 1125899906842624LL, "1.00 PB" },
        { INT64_MAX, "8.00 EB" },
    };
    // Streaming n on failure names the row that broke.
    for (const auto &[n, expected] : table)
        EXPECT_EQ(FormatFileSize(n), expected) << "n = " << n;
}

// Every text people read follows the user's locale (the environment's, whatever the process has
// set): its decimal and thousands separators and its short date and long time; unit names stay.
// Without a chosen locale the program's own forms apply, with ISO dates.
TEST(filefunction, TextsFollowTheUserLocale)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows takes the numbers' and dates' formats from the user's regional settings";
#endif
    // Times are day serials whose fraction is the time of day: 14:05:09 is 50709 seconds, divided
    // by 86400.
    const double leapAfternoon = 45351 + (14 * 3600 + 5 * 60 + 9) / 86400.0; // 2024-02-29 14:05:09
    const double midnight1950 = 18415; // 1950-06-01 00:00:00
    const double year2170 = 98619 + 0.5; // 2170-01-02 12:00:00
    const struct
    {
        std::string Locale;
        std::vector<std::string> Shown;
    } table[] = {
        { "C",
            { "1023 Bytes", "1.50 KB", "1,024.00 KB", "4.77 MB", "1,234,567", "2024-02-29 14:05:09", "1950-06-01",
                "2170-01-02 12:00:00" } },
        { "en_US.UTF-8",
            { "1023 Bytes", "1.50 KB", "1,024.00 KB", "4.77 MB", "1,234,567", "02/29/2024 02:05:09 PM", "06/01/1950",
                "01/02/2170 12:00:00 PM" } },
        { "de_DE.UTF-8",
            { "1023 Bytes", "1,50 KB", "1.024,00 KB", "4,77 MB", "1.234.567", "29.02.2024 14:05:09", "01.06.1950",
                "02.01.2170 12:00:00" } },
        { "fr_FR.UTF-8",
            { "1023 Bytes", "1,50 KB", "1\u202F024,00 KB", "4,77 MB", "1\u202F234\u202F567", "29/02/2024 14:05:09",
                "01/06/1950", "02/01/2170 12:00:00" } },
    };
    for (const auto &row : table) {
        // A non-empty reason means the locale cannot be used here, so the row is reported and
        // skipped instead of failing.
        if (const std::string problem = TestLocaleProblem(row.Locale); !problem.empty()) {
            std::cerr << "[  SKIPPED ] " << row.Locale << ": " << problem << "\n";
            continue;
        }
        // The scoped locale is restored at the end of each iteration, so one row's settings do not
        // leak into the next or into later tests.
        TScopedLocale locale(row.Locale);
        // The midnight value is shown as a date alone, while the other two carry their time.
        const std::vector<std::string> shown = { FormatFileSize(1023), FormatFileSize(1536), FormatFileSize(1048575),
            FormatFileSize(5000000), FormatCount(1234567), FormatDateTimeC(leapAfternoon),
            FormatDateTimeC(midnight1950), FormatDateTimeC(year2170) };
        EXPECT_EQ(shown, row.Shown) << row.Locale;
    }
}

TEST(filefunction, GetDrivesIfType)
{
    // A null list is an error that throws runtime_error naming the function; reaching FAIL means
    // nothing was thrown.
    try {
        GetDrivesIfType(nullptr, DRIVE_FIXED, true);
        FAIL() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "No drivelist in filefunction.GetDrivesIfType");
    }
    // The root file system of this machine is a fixed, non-empty drive; the list is not cleared.
    std::vector<std::string> all { "keep" }, nonEmpty;
    // With false every fixed drive is listed, with true only the non-empty ones, so each entry of
    // nonEmpty must also appear in all.
    GetDrivesIfType(&all, DRIVE_FIXED, false);
    GetDrivesIfType(&nonEmpty, DRIVE_FIXED, true);
    // Drives are appended, so the entry already in the list stays first.
    EXPECT_EQ(all.front(), "keep");
    if (PathDelim == '/') {
        EXPECT_NE(std::find(nonEmpty.begin(), nonEmpty.end(), "/"), nonEmpty.end());
    }
    for (const auto &drive : nonEmpty)
        EXPECT_NE(std::find(all.begin(), all.end(), drive), all.end()) << drive;
    if (PathDelim == '/') { // every Linux drive is a mounted file system, so none lacks its root
        std::vector<std::string> none;
        // DRIVE_NO_ROOT_DIR therefore matches no drive here.
        GetDrivesIfType(&none, DRIVE_NO_ROOT_DIR, false);
        EXPECT_TRUE(none.empty());
    }
}

TEST(filefunction, DriveTypesFromFileSystems)
{
    // Each case gives a file-system type, its device's removable and optical flags, and the drive
    // type expected from them.
    struct TCase
    {
        const char *FsType;
        bool Removable, Optical;
        std::uint32_t Expected;
    };
    const TCase table[] = {
        { "ext4", false, false, DRIVE_FIXED },
        { "btrfs", false, false, DRIVE_FIXED },
        { "vfat", true, false, DRIVE_REMOVABLE },
        { "nfs4", false, false, DRIVE_REMOTE },
        { "cifs", false, false, DRIVE_REMOTE },
        { "fuse.sshfs", false, false, DRIVE_REMOTE },
        { "iso9660", false, false, DRIVE_CDROM },
        { "udf", true, true, DRIVE_CDROM },
        { "tmpfs", false, false, DRIVE_RAMDISK },
    };
    for (const auto &c : table)
        EXPECT_EQ(DriveTypeFromFileSystem(c.FsType, c.Removable, c.Optical), c.Expected) << c.FsType;
    // A path that is not a mount point maps to DRIVE_NO_ROOT_DIR.
    EXPECT_EQ(DriveTypeOf("/no/such/mount/point"), DRIVE_NO_ROOT_DIR);
}

namespace {

// Served turns true only once the main thread runs the call the worker hands over through
// Synchronize.
class TOneCall : public TThread
{
public:
    // Terminating and waiting in the destructor keeps the thread from outliving the test that owns
    // it.
    ~TOneCall() override { TerminateAndWait(); }
    std::atomic<bool> Served { false };

protected:
    void Execute() override
    {
        Synchronize([this] { Served = true; });
    }
};

} // namespace

TEST(filefunction, DelayWaitsAndServesCalls)
{
    Delay(0);
    TOneCall worker;
    worker.Resume();
    const std::uint32_t start = TickCount();
    Delay(60);
    // The wait must last at least the 60 ticks asked for, not end early.
    EXPECT_GE(TickCount() - start, 60u);
    EXPECT_TRUE(worker.Served); // served inside the wait
}

TEST(filefunction, DelayZeroProcessesNothingAndTerminationEndsWait)
{
    // Terminate on this application is what ends the later wait; the application is removed at the
    // end so later tests see none.
    TPlainApplication app;
    SetApplication(&app);
    {
        TOneCall worker;
        worker.Resume();
        Delay(0);
        // A zero delay does not serve pending synchronized calls, so the worker's call is still
        // waiting.
        EXPECT_FALSE(worker.Served);
        app.Terminate();
        const std::uint32_t start = TickCount();
        Delay(5000);
        // After Terminate the 5000-tick wait returns early; 1000 ticks leaves slack while staying
        // far below the time asked for.
        EXPECT_LT(TickCount() - start, 1000u);
    } // the worker's end is waited for while its call is served
    SetApplication(nullptr);
}
