// SPDX-License-Identifier: GPL-3.0-or-later
// The settings store's costs: one value written to and read from an INI file and a registry hive
// of a realistic size (every write re-reads, rewrites and renames the whole file under a lock), and
// a window's start and close on an INI file of 10 MB.
#include <benchmark/benchmark.h>

#include "platform/forms/Application.h"
#include "platform/os/IniFile.h"
#include "platform/os/Registry.h"
#include "winstate/FakePlacement.h"
#include "winstate/WinRstor.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <string>

namespace {

/// A temporary folder for one benchmark.
struct TBenchDir
{
    std::string Path;
    TBenchDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorlant-ws-bench-XXXXXX").string();
        Path = ::mkdtemp(pattern.data());
    }
    ~TBenchDir() { std::filesystem::remove_all(Path); }
};

/// An INI file with `sections` sections of ten values each, like a form with many list controls.
void IniWrite(benchmark::State &state)
{
    TBenchDir dir;
    TIniFile ini(dir.Path + "/App.INI");
    for (int s = 0; s < state.range(0); ++s)
        for (int v = 0; v < 10; ++v)
            ini.WriteString("TForm1_Controls\\list" + std::to_string(s), "item_" + std::to_string(v), "some text");
    int i = 0;
    for (auto _ : state)
        ini.WriteInteger("WindowsRestorer", "TVorlantMainform_Width", ++i);
}
BENCHMARK(IniWrite)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

void IniRead(benchmark::State &state)
{
    TBenchDir dir;
    TIniFile ini(dir.Path + "/App.INI");
    for (int s = 0; s < state.range(0); ++s)
        for (int v = 0; v < 10; ++v)
            ini.WriteString("TForm1_Controls\\list" + std::to_string(s), "item_" + std::to_string(v), "some text");
    ini.WriteString("Options", "Filecount", "35");
    for (auto _ : state)
        benchmark::DoNotOptimize(ini.ReadString("Options", "Filecount", "20"));
}
BENCHMARK(IniRead)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

/// A hive with `keys` keys of ten values each.
void HiveWrite(benchmark::State &state)
{
    TBenchDir dir;
    TRegistryStore reg({ dir.Path + "/user", dir.Path + "/machine", dir.Path + "/autostart" });
    for (int k = 0; k < state.range(0); ++k) {
        std::string key = "Software\\Bench\\key" + std::to_string(k);
        reg.CreateKey(HKeyCurrentUser, key);
        for (int v = 0; v < 10; ++v)
            reg.WriteString(HKeyCurrentUser, key, "value" + std::to_string(v), "some text");
    }
    reg.CreateKey(HKeyCurrentUser, "Software\\Bench");
    std::uint32_t i = 0;
    for (auto _ : state)
        reg.WriteDWord(HKeyCurrentUser, "Software\\Bench", "Width", ++i);
}
BENCHMARK(HiveWrite)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

void HiveRead(benchmark::State &state)
{
    TBenchDir dir;
    TRegistryStore reg({ dir.Path + "/user", dir.Path + "/machine", dir.Path + "/autostart" });
    for (int k = 0; k < state.range(0); ++k) {
        std::string key = "Software\\Bench\\key" + std::to_string(k);
        reg.CreateKey(HKeyCurrentUser, key);
        for (int v = 0; v < 10; ++v)
            reg.WriteString(HKeyCurrentUser, key, "value" + std::to_string(v), "some text");
    }
    reg.WriteDWord(HKeyCurrentUser, "Software\\Bench", "Width", 640);
    for (auto _ : state)
        benchmark::DoNotOptimize(reg.ReadDWord(HKeyCurrentUser, "Software\\Bench", "Width"));
}
BENCHMARK(HiveRead)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

class TBenchBridge : public TWinStateBridge
{
public:
    TFakePlacement Window;
    TFormPlacement *Placement() override { return &Window; }
};

/// The executable in the benchmark's folder, so that the store's INI file lies next to it.
class TBenchApp : public TPlainApplication
{
public:
    std::string Exe;
    std::string ExeName() const override { return Exe; }
};

/// A window's start and close on an INI file of 10 MB, as the main window runs them: the store
/// opens and probes the file, the geometry and the files count are read; on closing they are
/// written back. Prints the seconds of each as the counters start_s and close_s. The file holds
/// other forms' list sections with the window's own sections last (0), or a window section of a
/// million values (1).
void IniStoreStartAndClose(benchmark::State &state)
{
    TBenchDir dir;
    TBenchApp app;
    app.Exe = dir.Path + "/vorlant";
    SetApplication(&app);
    auto registry = std::make_shared<TRegistryStore>(
        TRegistryPlaces { dir.Path + "/user", dir.Path + "/machine", dir.Path + "/autostart" });
    {
        constexpr long Size = 10 * 1024 * 1024;
        std::ofstream ini(dir.Path + "/vorlant.INI", std::ios::binary);
        if (state.range(0) == 0)
            for (int s = 0; ini.tellp() < Size; ++s) {
                ini << "[TForm" << s << "_Controls\\lbFiles]\n";
                for (int v = 0; v < 10; ++v)
                    ini << "lbFiles_Item" << v << "=/home/user/some/folder/file" << v << ".txt\n";
            }
        ini << "[WindowsRestorer]\nTForm_Width=640\nTForm_Height=480\nTForm_Top=20\nTForm_Left=30\n"
               "TForm_Monitor=0\nTForm_WindowState=0\n";
        for (int v = 0; state.range(0) == 1 && ini.tellp() < Size; ++v)
            ini << "Value" << v << "=1\n";
        ini << "[Options]\nFilecount=35\n";
    }
    using TClock = std::chrono::steady_clock;
    double start = 0, close = 0;
    for (auto _ : state) {
        TForm form(nullptr);
        auto *wr = new TWinRestorer(&form, registry);
        wr->SetName("wr"); // the component whose value events keep the files count
        wr->SetBridge(std::make_unique<TBenchBridge>());
        auto filecount = [wr](TObject *, TComponent *, std::string &, std::string) {
            benchmark::DoNotOptimize(wr->ReadString("Options", "Filecount", "20"));
            return false;
        };
        wr->SetOnReadComponentValue(filecount);
        wr->SetOnSaveComponentValue([wr](TObject *, TComponent *, std::string &, std::string) {
            wr->WriteString("Options", "Filecount", "36");
            return false;
        });
        wr->Loaded();
        const auto t0 = TClock::now();
        form.DoCreate();
        const auto t1 = TClock::now();
        form.DoClose();
        const auto t2 = TClock::now();
        start += std::chrono::duration<double>(t1 - t0).count();
        close += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    state.counters["start_s"] = benchmark::Counter(start, benchmark::Counter::kAvgIterations);
    state.counters["close_s"] = benchmark::Counter(close, benchmark::Counter::kAvgIterations);
    SetApplication(nullptr);
}
BENCHMARK(IniStoreStartAndClose)->Arg(0)->Arg(1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
