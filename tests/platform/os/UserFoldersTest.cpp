// SPDX-License-Identifier: GPL-3.0-or-later
// UserFolders: the write probe and the user's folders, where others plant links (POSIX systems).
#include <gtest/gtest.h>

#include "TempDir.h"
#include "platform/os/IniFile.h"
#include "platform/os/UserFolders.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(UserFolders, WriteProbeNeverFollowsPlantedLinks)
{
    TTempDir dir;
    const std::string shared = dir / "shared";
    fs::create_directory(shared);
    ::chmod(shared.c_str(), 01777);
    const std::string victim = dir / "victim";
    std::ofstream(victim) << "precious";
    // Links sprayed over every name a probe of this process could pick from its id and a count.
    for (int i = 0; i < 64; ++i)
        fs::create_symlink(victim, shared + "/.vorlant-probe-" + std::to_string(::getpid()) + "-" + std::to_string(i));
    EXPECT_TRUE(FolderWritable(shared));
    EXPECT_EQ(ReadText(victim), "precious");
    EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 64) << "the probe is gone";
}

TEST(UserFolders, WithoutHomeTheFoldersComeFromThePasswordDatabaseOrArePrivate)
{
    TTempDir dir;
    const std::string tmp = dir / "tmp";
    fs::create_directory(tmp);
    ::chmod(tmp.c_str(), 01777);
    // What a planted fixed name would catch: the cache folder a program without HOME once used.
    fs::create_directory(dir / "elsewhere");
    fs::create_directory_symlink(dir / "elsewhere", tmp + "/vorlant");

    constexpr uid_t homeless = 54321; // a user the password database does not know
    struct Case
    {
        const char *what;
        bool asHomeless;
    };
    for (const Case c : { Case { "this user", false }, Case { "a user without a home folder", true } }) {
        SCOPED_TRACE(c.what);
        if (c.asHomeless && (::geteuid() != 0 || ::getpwuid(homeless)))
            continue; // only root can become a user the password database does not know
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::unsetenv("HOME");
            ::unsetenv("XDG_CONFIG_HOME");
            ::unsetenv("XDG_CACHE_HOME");
            ::setenv("TMPDIR", tmp.c_str(), 1);
            if (c.asHomeless && (::setgid(homeless) != 0 || ::setuid(homeless) != 0))
                ::_exit(2);
            const std::string out = WindowsDirectory() + "\n" + UserCacheFolder() + "\n";
            ::_exit(::write(pipeFds[1], out.data(), out.size()) == static_cast<ssize_t>(out.size()) ? 0 : 1);
        }
        ::close(pipeFds[1]);
        std::string out;
        char buffer[4096];
        for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
            out.append(buffer, static_cast<size_t>(n));
        ::close(pipeFds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const std::string config = out.substr(0, out.find('\n'));
        const std::string cache = out.substr(config.size() + 1, out.size() - config.size() - 2);
        if (!c.asHomeless) {
            const passwd *pw = ::getpwuid(::geteuid());
            ASSERT_NE(pw, nullptr);
            EXPECT_EQ(config, std::string(pw->pw_dir) + "/.config");
            EXPECT_EQ(cache, std::string(pw->pw_dir) + "/.cache/vorlant");
            continue;
        }
        // One folder of the user's own below the temporary folder, under a name nobody could guess.
        const std::string home = config.substr(0, config.rfind('/'));
        EXPECT_EQ(config, home + "/.config");
        EXPECT_EQ(cache, home + "/.cache/vorlant");
        EXPECT_EQ(fs::path(home).parent_path(), fs::path(tmp));
        struct stat st
        {
        };
        ASSERT_EQ(::lstat(home.c_str(), &st), 0) << home;
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        EXPECT_EQ(st.st_uid, homeless);
        ASSERT_EQ(::lstat(cache.c_str(), &st), 0) << cache;
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        EXPECT_TRUE(fs::is_empty(dir / "elsewhere")) << "the planted link was followed";
    }
}
