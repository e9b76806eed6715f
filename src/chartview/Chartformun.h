// SPDX-License-Identifier: GPL-3.0-or-later
// Chartformun: TChartform, the view of one scanned drive: a bar chart of its largest, oldest or
// newest files (or of the folders that grew) with a legend of readable sizes (or dates) and full
// paths, and the bar sink its worker fills.
#pragma once

#include <QWidget>

#include "platform/chart/Series.h"
#include "scan/BarSink.h"
#include "toolkit/Chart.h"
#include "toolkit/QtForm.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TFileObject;

/// TChartform: the chart view. The main window creates one per picked drive (without owner; it
/// frees it), hosts it in the drive's tab and sets its title; the drive's worker fills it as its
/// TBarSink (the bars go to Series1, the range to its left axis) on the GUI thread; the report
/// renders Chart1 (TChart::PaintTo).
class TChartform : public TQtForm<QWidget>, public TBarSink
{
public:
    TChartform();
    ~TChartform() override;

    /// The chart, filling the whole form: title "TChart" until the main window sets "Drive ...",
    /// hidden bottom axis, left axis in a manual range with "dd.mm.yyyy" date labels, legend below.
    TChart *Chart1;
    /// Its one bar series: one point per ranked file, every point in its own palette colour.
    TBarSeries *Series1;

    /// The legend rule: `legendText` arrives as the chart's default text (the value with thousands
    /// separators, a blank, the path) and leaves as the size text of FormatFileSize (or, when the
    /// values are date-times, the point's FormatDateTimeC), a blank, and the point's path as
    /// DisplayName shows it. Only the first blank ends the value; the size is read back from the
    /// digits of the default text. When the record source knows the file and it has other names,
    /// OtherNamesNote follows. The command line's `text` format prints the same texts.
    void Chart1GetLegendText(TChart *sender, int legendStyle, int index, std::string &legendText);

    /// Where the hover and legend texts find the file behind a point; nullptr for none.
    void SetRecordSource(std::function<const TFileObject *(int pointIndex)> source) { FRecordOf = std::move(source); }
    /// The hover text of point `index`: size (FormatFileSize and FormatCount bytes), size on disk,
    /// last change (FormatDateTimeC), the path as DisplayName shows it with OtherNamesNote; the
    /// legend line when the point has no record.
    std::string HintText(int index) const;

    /// Opens a folder for the user; by default the desktop's file manager. Double-clicking a bar or
    /// a legend line opens the folder that holds the point's file.
    void SetOnOpenFolder(std::function<void(const std::string &folder)> handler) { FOnOpenFolder = std::move(handler); }
    /// The folder part of point `index`'s path ("/" for a file in the root).
    std::string FolderOf(int index) const;

    /// One bar of a folder ranking ("What grew"): its value (a change in bytes, negative for a
    /// shrink), its finished legend text, and the folder a double-click opens.
    struct TFolderBar
    {
        double Value = 0;
        std::string Legend;
        std::string Folder;
    };
    /// Shows folder bars in place of the file bars, with a fixed value axis from the smallest
    /// value (0 when none is negative) to the largest: the legend and the hover show each bar's
    /// Legend, a double-click opens its Folder. Clear (the next file fill) ends it. `bars` empty:
    /// no bars, and `note` (say, that there is nothing to compare with) in the middle of the chart.
    void ShowFolderBars(const std::vector<TFolderBar> &bars, const std::string &note = {});
    /// Whether folder bars are shown.
    bool ShowsFolderBars() const { return FFolderMode; }

    /// Shows the progress of a running scan in the middle of the chart; an empty text removes it.
    void SetScanStatus(const std::string &text);

    /// The sink, over Series1: Clear removes every point; AddBar appends a point with the chart's
    /// default colour (its X is the number of points before it); SetDateTime sets the series' flag;
    /// SetAxisRange sets the left axis as the range's Fit says (Growing: Minimum, then Maximum, so a
    /// bound that would cross the other raises EChartException; Fixed: TChartAxis::SetMinMax);
    /// BeginUpdate and EndUpdate bracket Series1's changes, so the chart redraws once per batch.
    void Clear() override;
    void AddBar(double value, const std::string &label, const TFileObject &record) override;
    void SetDateTime(bool value) override;
    void SetAxisRange(const TAxisRange &range) override;
    void BeginUpdate() override { Series1->BeginUpdate(); }
    void EndUpdate() override { Series1->EndUpdate(); }

    std::string ClassName() const override { return "TChartform"; }

private:
    void FormCreate(TObject *sender);

    std::function<const TFileObject *(int)> FRecordOf;
    std::function<void(const std::string &)> FOnOpenFolder;
    std::vector<TFolderBar> FFolderBars;
    bool FFolderMode = false;
};
