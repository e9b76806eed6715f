// SPDX-License-Identifier: GPL-3.0-or-later
// BarSink: TBarSink, all a scan worker knows of its output (a drive view's bars, or rows for the command
// line), TShare, the share line's figures, and TBarRows, the sink that collects the bars as rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TFileObject;

/// How a value-axis range is applied.
enum class TAxisFit {
    /// While the first fill adds its bars: Minimum is set, then Maximum (so a minimum above the old
    /// maximum is never asked for), and the axis' automatic scaling stays as it is.
    Growing,
    /// After a re-ranking: both bounds in one step (the smaller one as minimum, a range narrower
    /// than 1e-10 widened to that width), and automatic scaling off.
    Fixed,
};

/// A range of the value axis, as the axis-range rule (Selection.h) asks for it.
struct TAxisRange
{
    double Minimum = 0;
    double Maximum = 0;
    TAxisFit Fit = TAxisFit::Growing;
    bool operator==(const TAxisRange &) const = default;
};

/// What the shown files' share is a share of.
enum class TShareBase : std::uint8_t {
    LengthOfDrive, ///< the total length of every file scanned on a whole file system
    LengthOfFolder, ///< the total length of every file scanned in a folder
    InUseOnDrive, ///< the space in use on the scanned file system
    DiskOfFolder, ///< the total space on disk of every file scanned in a folder
};

/// The figures of the share line under a chart: how much the shown files weigh against the whole.
struct TShare
{
    int Shown = 0; ///< files shown
    std::int64_t ShownBytes = 0; ///< their sizes, of the size kind that ranks
    std::int64_t Total = 0; ///< the whole Base names, in bytes
    TShareBase Base = TShareBase::LengthOfFolder;
    std::int64_t Files = 0; ///< files scanned
    std::int64_t InUse = -1; ///< the file system's space in use when a whole one was scanned, else -1
    bool operator==(const TShare &) const = default;
};

/// TBarSink: the narrow output of a scan worker. The worker clears it, then hands over the shown
/// records in batches: between BeginUpdate and EndUpdate it states the date-time flag and the axis
/// range and appends the batch's bars. Every call comes on the thread that the worker's synchronous
/// calls run on (the GUI thread), never from two threads at once. The worker does not own its sink;
/// the sink must outlive the worker.
class TBarSink
{
public:
    virtual ~TBarSink() = default;
    /// Removes every bar.
    virtual void Clear() = 0;
    /// Appends a bar after those already held. `value`: the size in bytes, or a date-time (days
    /// since 30 December 1899, local time); `label`: the file's full path as the bar shows it;
    /// `record`: the file behind the bar, valid during the call only (a sink that needs more of it
    /// copies what it needs).
    virtual void AddBar(double value, const std::string &label, const TFileObject &record) = 0;
    /// Whether the values are date-times (views then show them as dates).
    virtual void SetDateTime(bool value) = 0;
    /// Sets the value axis' range as `range.Fit` says.
    virtual void SetAxisRange(const TAxisRange &range) = 0;
    /// The share line's figures of the bars now held; comes after a fill's last batch and after each
    /// re-rank. By default ignored.
    virtual void SetShare(const TShare &) { }
    /// Whether a bar's text adds its file's age, counted to `now` (seconds since 1970 UTC); -1 for no
    /// age. Comes before the bars it applies to. By default ignored.
    virtual void SetAgeAt(std::int64_t) { }
    /// Bracket a batch of calls (not nested): a view may hold back its redraw from BeginUpdate until
    /// EndUpdate and then redraw once. EndUpdate comes even when a call in between raised.
    virtual void BeginUpdate() { }
    virtual void EndUpdate() { }
};

/// One bar kept by TBarRows.
struct TBarRow
{
    double Value = 0;
    std::string Label;
    std::int64_t Size = 0; ///< the file's size in bytes
    std::int64_t DiskSize = 0; ///< the space it occupies on disk in bytes (TFileObject::DiskSize)
    std::int64_t MTime = 0; ///< its last change, in seconds since 1970 (UTC)
    std::uint32_t Links = 1; ///< its number of names (TFileObject::Links)
};

/// TBarRows: the row collector. It keeps every bar with its file's sizes, time and count of names,
/// the date-time flag, the share, the age's "now" and the last axis range as they were asked for (no widening: that is
/// a view's business). The command line prints its rows; the core's tests read them.
class TBarRows : public TBarSink
{
public:
    void Clear() override { FRows.clear(); }
    void AddBar(double value, const std::string &label, const TFileObject &record) override;
    void SetDateTime(bool value) override { FDateTime = value; }
    void SetAxisRange(const TAxisRange &range) override
    {
        FAxisRange = range;
        FAxisSet = true;
    }
    void SetShare(const TShare &share) override { FShare = share; }
    void SetAgeAt(std::int64_t now) override { FAgeAt = now; }

    const std::vector<TBarRow> &Rows() const { return FRows; }
    int Count() const { return static_cast<int>(FRows.size()); }
    bool DateTime() const { return FDateTime; }
    /// The last range asked for; meaningful only when AxisSet() is true.
    const TAxisRange &AxisRange() const { return FAxisRange; }
    bool AxisSet() const { return FAxisSet; }
    const TShare &Share() const { return FShare; }
    /// The "now" the rows' ages count to, or -1 when they show none.
    std::int64_t AgeAt() const { return FAgeAt; }

private:
    std::vector<TBarRow> FRows;
    bool FDateTime = false;
    TAxisRange FAxisRange;
    bool FAxisSet = false;
    TShare FShare;
    std::int64_t FAgeAt = -1;
};
