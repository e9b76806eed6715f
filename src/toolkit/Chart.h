// SPDX-License-Identifier: GPL-3.0-or-later
// Chart: TChart, a bar-chart widget that draws one TBarSeries (platform/chart/Series.h) with a title, a left value
// axis and a legend below, in a three-dimensional look with gradient bars.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

#include "platform/chart/Series.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QFontMetricsF;
class QPainter;
class QPalette;
class QScrollBar;

/// The colours the chart paints with. On screen they come from the widget's palette (a dark
/// scheme gives a dark chart); printed and exported pictures use Paper(), today's look on white.
struct TChartColours
{
    QColor Background; // plot, back wall and legend
    QColor Text; // axis labels, legend lines, notes
    QColor Title;
    QColor Grid;
    QColor Axis;
    QColor Frame; // the legend's frame and the notes' boxes
    QColor Muted; // the printed legend's line about the files left out
    bool HighContrast = false; // outlined bars, framed swatches, rank numbers on bars and legend lines

    /// Black on white with the navy title: what reports and pictures always show.
    static TChartColours Paper();
    /// Derived from `palette`'s Base and Text (Paper() for the stock light palette). The title
    /// keeps its navy on a light background and takes the palette's link colour (or its text
    /// colour) on a dark one. HighContrast when WindowText and Window differ by at least
    /// HighContrastRatio.
    static TChartColours FromPalette(const QPalette &palette);
    /// Contrast of WindowText against Window from which a scheme counts as high contrast. Stock
    /// light palettes reach about 18:1 (black on light grey), high-contrast schemes 19.5:1 and more
    /// (yellow or white on black, black on white), so the line lies between them.
    static constexpr double HighContrastRatio = 19;
};

/// The contrast ratio of two colours as the web content guidelines define it: 1 (equal) to 21
/// (black against white).
double ContrastRatio(const QColor &a, const QColor &b);
/// `colour` lightened (on a dark `background`) or darkened (on a light one) just enough to reach
/// `ratio` against `background`, keeping its hue; unchanged when it already does.
QColor WithContrast(const QColor &colour, const QColor &background, double ratio);

/// The chart of one drive. It owns its one bar series (Series()); whoever fills the series does so
/// on the GUI thread, and every change schedules a repaint.
///
/// One paint routine, PaintTo(), draws the chart into any QPainter and target rectangle: the
/// screen, a PNG or SVG file (SavePng, SaveSvg), and whatever device a caller brings (a printer,
/// a PDF writer, a metafile engine). Pixel measures (margins, swatches, bar depth) scale with the
/// device's logical resolution, with 96 dots per inch as the unit, so the picture keeps its
/// proportions on a 1200 dpi PDF as on the screen.
///
/// The legend holds one line per point: a colour swatch and the legend text (LegendText()). Lines
/// are set in up to three columns (filled top to bottom, one after the other). On screen each line
/// is elided in the middle when it is too wide for its column, and its tooltip gives its full
/// text; when the lines do not fit the space the legend may take (at most half the height), the
/// legend scrolls by rows (a scroll bar beside it, the mouse wheel over it, and the keys Up, Down,
/// Page Up, Page Down, Home and End while the chart has the focus), so every point can be reached.
/// Painted anywhere else (PaintTo: report, pictures) a line is never elided but wrapped, and the
/// lines that do not fit are left out with a last line saying how many.
///
/// When the bars are too thin to tell apart (less than MinBarWidth pixels of 96 dpi per point),
/// the plot says so at its top.
///
/// On screen the chart takes its colours from its palette (ScreenColours: a dark scheme gives a
/// dark chart, a change of scheme repaints it); bars keep 3:1 contrast against the background; a
/// high-contrast scheme outlines the bars, frames the swatches and puts each point's rank on its
/// bar and legend line. Printed and exported pictures (PaintTo) stay on white in the Paper colours.
/// Screen readers see the chart as a list of its points (InstallChartAccessibility); the keyboard
/// walks them with Left and Right (CurrentIndex).
///
/// Date-time values are drawn against the span of the points' own dates: the left axis lends its
/// margin below the earliest point when it has a sensible one (the worker's few days), else a
/// margin of a twentieth of the span (at least a day) is used; points dated after the current time
/// do not widen the span (their bars reach the top, cut by a break mark, as does any bar whose value
/// lies above the axis), unless every point is in the future. A stale
/// axis (the design range, or one left from sizes) therefore never flattens the bars.
class TChart : public QWidget
{
    Q_OBJECT
public:
    /// Called for every legend line before it is drawn: `legendText` arrives holding the default
    /// text (DefaultLegendText) and leaves holding the text shown.
    using TGetLegendTextEvent = std::function<void(TChart *sender, int index, std::string &legendText)>;
    /// The hover text of point `index` (empty: the legend text is used).
    using TGetHintEvent = std::function<std::string(int index)>;
    /// A point was double-clicked (its bar or its legend line).
    using TIndexEvent = std::function<void(int index)>;
    /// A point's context menu was asked for (right-click on its bar or legend line, or the menu
    /// key over one) at `globalPos`.
    using TIndexMenuEvent = std::function<void(int index, const QPoint &globalPos)>;

    explicit TChart(QWidget *parent = nullptr);
    ~TChart() override;

    TBarSeries &Series() { return FSeries; }
    const TBarSeries &Series() const { return FSeries; }

    /// The one-line title above the plot.
    const std::string &Title() const { return FTitle; }
    void SetTitle(const std::string &title);
    /// The three-dimensional look (bars with a top and a side face, a back wall offset). On by default.
    void SetView3D(bool value);
    /// The Qt date format of the left axis labels when the values are date-times ("dd.MM.yyyy").
    void SetDateTimeFormat(const QString &format);
    /// A line shown in the middle of the plot (for example the progress of a running scan); empty
    /// shows nothing.
    void SetStatusText(const QString &text);
    const QString &StatusText() const { return FStatusText; }

    void SetOnGetLegendText(TGetLegendTextEvent handler) { FOnGetLegendText = std::move(handler); }
    void SetOnGetHint(TGetHintEvent handler) { FOnGetHint = std::move(handler); }
    void SetOnDblClickItem(TIndexEvent handler) { FOnDblClickItem = std::move(handler); }
    void SetOnContextMenuItem(TIndexMenuEvent handler) { FOnContextMenuItem = std::move(handler); }

    /// The legend text the chart offers for point `index`: the value rounded to a whole number with
    /// thousands separators (the locale's), one blank, then the label with every carriage return
    /// turned into a blank.
    std::string DefaultLegendText(int index) const;
    /// The legend text shown: the default text passed through the legend-text event.
    std::string LegendText(int index) const;
    /// The colour of point `index`: its own when it has one, else the palette colour of its index.
    QColor PointColor(int index) const;
    /// The palette colour for the `index`-th point (repeats after the palette's length).
    static QColor PaletteColor(int index);
    /// The colours of the screen: from the widget's palette, following a change of scheme.
    TChartColours ScreenColours() const;
    /// Point `index`'s bar as drawn on `background`: its colour, with at least 3:1 contrast on a
    /// dark background (on a light one the bars keep their colours and their outlines carry the
    /// contrast, see BarOutline).
    QColor BarColor(int index, const QColor &background) const;
    /// The outline of a bar of `fill` on `background`: a darker (lighter on dark) shade of the
    /// fill with at least 3:1 contrast against the background.
    static QColor BarOutline(const QColor &fill, const QColor &background);

    /// Draws the whole chart (background, title, axis, bars, legend) into `target` on `painter`.
    /// The painter's state is saved and restored.
    void PaintTo(QPainter &painter, const QRect &target) const;
    /// The chart drawn on a white image of `size` pixels.
    QImage RenderImage(const QSize &size) const;
    /// Writes the chart as a PNG of `size` pixels; false when the file cannot be written.
    bool SavePng(const QString &fileName, const QSize &size) const;
    /// Writes the chart as an SVG of `size` pixels; false when the file cannot be written.
    bool SaveSvg(const QString &fileName, const QSize &size) const;

    /// The entry the keyboard is on (-1 for none): Left and Right move it through the ranking (the
    /// legend scrolls to keep it in sight), Return acts as a double-click, the menu key (and
    /// Shift+F10) opens its context menu. Screen readers are told of each move.
    int CurrentIndex() const { return FCurrent; }
    void SetCurrentIndex(int index);
    /// The text a screen reader reads for point `index`: its rank, the legend text and, when the
    /// value is no date, the bar's value ("3. 2.10 GB /srv/a.iso, value 2,254,857,830").
    QString AccessibleText(int index) const;
    /// What a double-click on point `index` does, and its context menu at `globalPos` (used by the
    /// keyboard and the accessibility actions).
    void ActivateItem(int index);
    void ShowItemMenu(int index, const QPoint &globalPos);

    /// The point whose bar is under `pos` (widget coordinates, as last painted), or -1.
    int BarAt(const QPoint &pos) const;
    /// The point whose legend line is under `pos`, or -1.
    int LegendItemAt(const QPoint &pos) const;
    /// Where the bar and legend line of point `index` were painted on screen (empty when hidden).
    QRect BarRect(int index) const;
    QRect LegendItemRect(int index) const;

    /// The first legend row shown on screen (0 when the legend is not scrolled), and scrolling it:
    /// the row is kept between 0 and the last row that still fills the legend.
    int LegendTopRow() const { return FLegendTop; }
    void SetLegendTopRow(int row);
    /// The legend rows on screen: all of them, and how many the legend shows at once.
    int LegendRows() const;
    int LegendRowsShown() const;
    /// Whether the bars, as last laid out on screen, are too thin to tell apart.
    bool BarsTooThin() const;
    /// The least width per point (pixels of 96 dpi) at which bars still count as apart.
    static constexpr double MinBarWidth = 3;

    QSize sizeHint() const override { return { 640, 480 }; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct TLayout;
    /// `screen`: the window's layout (elided lines, scrolled from FLegendTop, room for the scroll
    /// bar); otherwise the printed one (wrapped lines, no scrolling).
    TLayout ComputeLayout(
        const QRect &target, const QFont &font, double scale, const QPaintDevice *device, bool screen) const;
    /// The two ways of setting the legend, below `area`; each returns the legend's height.
    double ScreenLegend(TLayout &l, const QRectF &area, int cols, double maxLegend, double swatch, double pad,
        const QFontMetricsF &fm) const;
    double PrintedLegend(TLayout &l, const QRectF &area, int cols, double maxLegend, double swatch, double pad,
        const QPaintDevice *device) const;
    /// Places the scroll bar beside the legend as the screen layout says; hides it when all rows fit.
    void SyncLegendScrollBar();
    void Draw(QPainter &painter, const TLayout &layout) const;
    void SeriesChanged();
    const TLayout &ScreenLayout() const;
    QString AxisLabel(double value, double step) const;
    void AxisRange(double &lo, double &hi) const;
    void DateSpan(double &lo, double &hi) const;

    TBarSeries FSeries;
    std::string FTitle;
    bool FView3D = true;
    QString FDateTimeFormat = QStringLiteral("dd.MM.yyyy");
    QString FStatusText;
    TGetLegendTextEvent FOnGetLegendText;
    TGetHintEvent FOnGetHint;
    TIndexEvent FOnDblClickItem;
    TIndexMenuEvent FOnContextMenuItem;
    mutable std::unique_ptr<TLayout> FScreenLayout; // hit-test geometry of the last screen paint
    int FLegendTop = 0;
    int FCurrent = -1;
    bool FSyncPending = false;
    QScrollBar *FLegendScroll;
};

/// Makes screen readers see every TChart as a list (role List, named by its title) whose items
/// (role ListItem) are its points, named by TChart::AccessibleText, with the actions "Press"
/// (TChart::ActivateItem) and "ShowMenu" (TChart::ShowItemMenu). Idempotent; TChart's constructor
/// calls it.
void InstallChartAccessibility();

/// Date-time values as the series holds them (days since 30 December 1899, the time of day as the
/// fraction) to and from Qt's local date-times.
QDateTime DateTimeFromDays(double days);
double DaysFromDateTime(const QDateTime &dateTime);
