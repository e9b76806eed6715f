// SPDX-License-Identifier: GPL-3.0-or-later
#include "Chartformun.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/os/DateTimeText.h"
#include "platform/os/DisplayText.h"
#include "scan/Fllist.h"
#include "scan/Selection.h"
#include "scan/filefunction.h"
#include "toolkit/QtApplication.h"

TChartform::TChartform()
{
    SetName("Chartform");
    setObjectName(QStringLiteral("Chartform"));
    Chart1 = new TChart(this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->SetTitle("TChart");
    Chart1->SetView3D(true);
    Chart1->SetDateTimeFormat(QStringLiteral("dd.MM.yyyy"));
    Series1 = &Chart1->Series();
    // The worker sets the range; until then the design range stands.
    Series1->LeftAxis().SetMaximum(238);
    Series1->LeftAxis().SetAutomatic(false);
    Chart1->SetOnGetLegendText(
        [this](TChart *sender, int index, std::string &text) { Chart1GetLegendText(sender, 0, index, text); });
    Chart1->SetOnGetHint([this](int index) { return HintText(index); });
    Chart1->SetOnDblClickItem([this](int index) {
        std::string folder = FolderOf(index);
        if (FOnOpenFolder)
            FOnOpenFolder(folder);
        else
            QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(folder))));
    });
    SetOnCreate([this](TObject *sender) { FormCreate(sender); });
    FinishCreate();
}

TChartform::~TChartform() = default;

void TChartform::FormCreate(TObject *)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Chart1);
}

void TChartform::Chart1GetLegendText(TChart *, int, int index, std::string &legendText)
{
    if (FFolderMode) {
        if (index >= 0 && index < static_cast<int>(FFolderBars.size()))
            legendText = FFolderBars[static_cast<size_t>(index)].Legend;
        return;
    }
    std::string head = legendText.substr(0, legendText.find(' '));
    // The path after the first blank is the point's label with its carriage returns blanked; it is
    // shown from the label itself, escaped as every view shows names, so that a name cannot break
    // the line, fake an escape or reorder the text.
    const std::string tail = DisplayName(Series1->Point(index).Label);
    if (Series1->DateTime()) {
        head = FormatDateTimeC(Series1->Point(index).Y);
    } else {
        // The size comes back from the digits of the formatted value, whatever the locale's
        // thousands separator. All 64 bits count: files of 2 GiB and more show their true size.
        std::uint64_t n = 0;
        for (char c : head)
            if (c >= '0' && c <= '9')
                n = n > (UINT64_MAX - 9) / 10 ? UINT64_MAX : n * 10 + static_cast<unsigned>(c - '0');
        head = FormatFileSize(static_cast<std::int64_t>(std::min<std::uint64_t>(n, INT64_MAX)));
    }
    legendText = head + " " + tail;
    if (const TFileObject *record = FRecordOf ? FRecordOf(index) : nullptr)
        legendText += OtherNamesNote(record->Links());
}

void TChartform::Clear()
{
    if (FFolderMode) {
        FFolderMode = false;
        FFolderBars.clear();
        SetScanStatus({});
    }
    Series1->Clear();
}

void TChartform::ShowFolderBars(const std::vector<TFolderBar> &bars, const std::string &note)
{
    Series1->BeginUpdate();
    Clear();
    FFolderMode = true;
    FFolderBars = bars;
    Series1->SetDateTime(false);
    double lo = 0, hi = 0;
    for (const TFolderBar &bar : bars) {
        Series1->Add(bar.Value, bar.Legend, clTeeColor);
        lo = std::min(lo, bar.Value);
        hi = std::max(hi, bar.Value);
    }
    Series1->LeftAxis().SetMinMax(lo, hi);
    Series1->EndUpdate();
    SetScanStatus(note);
}

void TChartform::AddBar(double value, const std::string &label, const TFileObject &)
{
    Series1->Add(value, label, clTeeColor);
}

void TChartform::SetDateTime(bool value)
{
    Series1->SetDateTime(value);
}

void TChartform::SetAxisRange(const TAxisRange &range)
{
    TChartAxis &axis = Series1->LeftAxis();
    if (range.Fit == TAxisFit::Fixed) {
        axis.SetMinMax(range.Minimum, range.Maximum);
    } else {
        axis.SetMinimum(range.Minimum);
        axis.SetMaximum(range.Maximum);
    }
}

std::string TChartform::HintText(int index) const
{
    if (index < 0 || index >= Series1->Count())
        return {};
    const TFileObject *record = FRecordOf && !FFolderMode ? FRecordOf(index) : nullptr;
    if (!record)
        return Chart1->LegendText(index);
    return "Size: " + FormatFileSize(record->Size()) + " (" + FormatCount(record->Size()) + " bytes)\nOn disk: "
        + FormatFileSize(record->DiskSize()) + "\nChanged: " + FormatDateTimeC(record->DateTime()) + "\n"
        + DisplayName(Series1->Point(index).Label) + OtherNamesNote(record->Links());
}

std::string TChartform::FolderOf(int index) const
{
    if (index < 0 || index >= Series1->Count())
        return {};
    if (FFolderMode)
        return FFolderBars[static_cast<size_t>(index)].Folder;
    std::string folder = ExtractPath(Series1->Point(index).Label);
    // ExtractPath keeps the trailing separator; drop it except for the root itself.
    if (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\') && folder[folder.size() - 2] != ':')
        folder.pop_back();
    return folder;
}

void TChartform::SetScanStatus(const std::string &text)
{
    Chart1->SetStatusText(ToQString(text));
}
