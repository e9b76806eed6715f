// SPDX-License-Identifier: GPL-3.0-or-later
#include "Chart.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QSvgGenerator>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/os/DisplayText.h"
#include "toolkit/QtApplication.h"

// The geometry and colours of one rendering, in the target's coordinates. ComputeLayout fills it
// and Draw paints from it. For the screen it is cached in FScreenLayout, where hit tests, keys and
// the legend scroll bar read it too.
struct TChart::TLayout
{
    QRect Target;
    // Device pixels per 96-dpi pixel; paddings, pen widths and offsets are multiplied by it.
    double Scale = 1;
    QFont Font;
    QFont TitleFont;
    QRectF TitleRect;
    QRectF Plot; // front plane of the plot, without the depth
    // How far the back wall is shifted up and to the right for the 3D look; 0 in the flat view.
    double Depth = 0;
    // The value range of the vertical axis; AxisRange leaves AxisHi above AxisLo.
    double AxisLo = 0;
    double AxisHi = 1;
    std::vector<double> Ticks;
    // The distance between ticks in axis units (bytes, or days for dates). Ticks of a month or
    // more are placed by the calendar instead.
    double TickStep = 1;
    std::vector<QRectF> Bars; // front faces; empty rect for a point outside the range
    std::vector<bool> BeyondTop; // the point's value lies above the axis: its bar is cut at the top
    QRectF LegendRect;
    std::vector<QRectF> LegendItems; // one per point; empty when the line is not shown
    std::vector<QStringList> LegendShown; // the lines of each text: elided (screen) or wrapped
    // The height of one legend line; a wrapped printed text takes several.
    double LineHeight = 0;
    int LegendRows = 0; // screen: rows of the whole legend, and how many show from which
    int LegendRowsShown = 0;
    // The first legend row shown: FLegendTop clamped to the rows that can scroll.
    int LegendTop = 0;
    int LegendCols = 1;
    QRectF LegendScrollBar; // screen: where the scroll bar goes; empty when every row shows
    QString LegendMore; // printed: the line about the points left out, or empty
    bool TooThin = false;
    TChartColours Colours;
};

namespace {

// A palette of clearly distinct colours, chosen to stay apart on screen and in print.
const QColor Palette[] = {
    QColor(0xd6, 0x27, 0x28),
    QColor(0x1f, 0x77, 0xb4),
    QColor(0xff, 0xbf, 0x00),
    QColor(0x2c, 0xa0, 0x2c),
    QColor(0x94, 0x67, 0xbd),
    QColor(0xff, 0x7f, 0x0e),
    QColor(0x17, 0xbe, 0xcf),
    QColor(0x8c, 0x56, 0x4b),
    QColor(0xe3, 0x77, 0xc2),
    QColor(0x7f, 0x7f, 0x7f),
    QColor(0xbc, 0xbd, 0x22),
    QColor(0x00, 0x33, 0x99),
    QColor(0x99, 0x00, 0x33),
    QColor(0x33, 0x99, 0x66),
    QColor(0xff, 0x99, 0x66),
    QColor(0x66, 0x33, 0x00),
};
// PaletteColor cycles through the palette using this count.
constexpr int PaletteSize = static_cast<int>(sizeof(Palette) / sizeof(Palette[0]));

// `from` moved towards `to` by the fraction `f`.
QColor Blend(const QColor &from, const QColor &to, double f)
{
    // Linear in each RGB channel: f = 0 gives `from` and f = 1 gives `to`. The result is always
    // opaque.
    return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * f),
        static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * f),
        static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * f));
}

// A round step near `raw`: 1, 2, 2.5 or 5 times a power of ten.
double NiceStep(double raw)
{
    // Zero, negative, NaN and infinite input give 1, so an empty or broken span still yields a
    // positive step.
    if (!(raw > 0) || !std::isfinite(raw))
        return 1;
    // mag is the power of ten at or below raw, and the first multiple that reaches raw wins. For
    // example, 3.7 gives mag 1 and step 5, and 0.03 gives mag 0.01 and step 0.05.
    double mag = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : { 1.0, 2.0, 2.5, 5.0, 10.0 })
        if (m * mag >= raw)
            return m * mag;
    return 10 * mag;
}

struct TSizeUnit
{
    double Factor;
    const char *Name;
};

// Returns the largest binary unit not above `span`: 5e9 gives GB (1024^3), and 500 gives Bytes.
TSizeUnit SizeUnitFor(double span)
{
    static const TSizeUnit units[]
        = { { 1099511627776.0, "TB" }, { 1073741824.0, "GB" }, { 1048576.0, "MB" }, { 1024.0, "KB" } };
    for (const auto &u : units)
        if (span >= u.Factor)
            return u;
    return { 1, "Bytes" };
}

const QDate DayZero(1899, 12, 30);

// `text` broken into lines no wider than `width`: at word boundaries where it can, anywhere inside
// a word too long for a line (a path without blanks).
QStringList WrappedLines(const QString &text, const QFont &font, const QPaintDevice *device, double width)
{
    QTextLayout layout(text, font, const_cast<QPaintDevice *>(device));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    // The line width is kept at 1 or more, so a column narrower than its padding still yields
    // lines.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(width, 1.0));
        QString part = text.mid(line.textStart(), line.textLength());
        // A line broken at a blank keeps that blank in its range; it is dropped so it takes no
        // room.
        while (part.endsWith(QLatin1Char(' ')))
            part.chop(1);
        lines << part;
    }
    layout.endLayout();
    // An empty text still gives one empty line, so every legend entry takes at least one row.
    return lines.isEmpty() ? QStringList { QString() } : lines;
}

} // namespace

double ContrastRatio(const QColor &a, const QColor &b)
{
    // Relative luminance with the sRGB transfer curve. The ratio runs from 1 (equal luminance) to
    // 21 for black on white: (1 + 0.05) / (0 + 0.05).
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor WithContrast(const QColor &colour, const QColor &background, double ratio)
{
    // Moves away from the background: towards white on a dark one, towards black on a light one.
    const QColor towards = background.lightnessF() < 0.5 ? QColor(Qt::white) : QColor(Qt::black);
    QColor c = colour;
    // Tries 20 steps of 5% from the original colour and stops at the first that reaches `ratio`;
    // if none does, the result is pure white or black.
    for (int step = 1; step <= 20 && ContrastRatio(c, background) < ratio; ++step)
        c = Blend(colour, towards, step / 20.0);
    return c;
}

TChartColours TChartColours::Paper()
{
    TChartColours c;
    c.Background = Qt::white;
    c.Text = Qt::black;
    c.Title = QColor(0x00, 0x00, 0x80);
    c.Grid = QColor(0xd0, 0xd0, 0xd0);
    c.Axis = QColor(0x60, 0x60, 0x60);
    c.Frame = QColor(0xa0, 0xa0, 0xa0);
    c.Muted = QColor(0x60, 0x60, 0x60);
    return c;
}

TChartColours TChartColours::FromPalette(const QPalette &palette)
{
    // Starts from the paper colours, so the title keeps Paper's colour unless the checks below
    // replace it.
    TChartColours c = Paper();
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    c.Background = base;
    c.Text = text;
    // The stock grey steps, measured from the background towards the text.
    c.Grid = Blend(base, text, 0x2f / 255.0);
    c.Axis = Blend(base, text, 0x9f / 255.0);
    c.Frame = Blend(base, text, 0x5f / 255.0);
    c.Muted = c.Axis;
    // On a dark base, the palette's link colour titles the chart if it reaches 4.5:1 against the
    // base; otherwise the plain text colour does.
    if (base.lightnessF() < 0.5) {
        const QColor link = palette.color(QPalette::Link);
        c.Title = ContrastRatio(link, base) >= 4.5 ? link : text;
    } else if (ContrastRatio(c.Title, base) < 4.5) {
        c.Title = text;
    }
    // High contrast is judged from the window colours. It then strengthens grid and frame, and
    // makes Draw add thick outlines, rank numbers and numbered legend texts.
    c.HighContrast
        = ContrastRatio(palette.color(QPalette::WindowText), palette.color(QPalette::Window)) >= HighContrastRatio;
    if (c.HighContrast) {
        c.Grid = c.Axis;
        c.Frame = text;
    }
    return c;
}

QDateTime DateTimeFromDays(double days)
{
    // Splits the value into whole days from DayZero and the fraction as milliseconds. For example,
    // 2.5 gives two days later at 12:00, and -0.25 floors to day -1 and adds 18 hours.
    double whole = std::floor(days);
    qint64 ms = std::llround((days - whole) * 86400000.0);
    QDateTime dt(DayZero.addDays(static_cast<qint64>(whole)), QTime(0, 0));
    return dt.addMSecs(ms);
}

double DaysFromDateTime(const QDateTime &dateTime)
{
    // The inverse of DateTimeFromDays, applied to the date and time as they are given.
    return static_cast<double>(DayZero.daysTo(dateTime.date())) + dateTime.time().msecsSinceStartOfDay() / 86400000.0;
}

TChart::TChart(QWidget *parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_AlwaysShowToolTips); // hovering a bar informs even when the window is not active
    // Opaque painting: Draw fills the whole target with the background first, so Qt need not clear
    // it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus); // the keys scroll the legend
    FLegendScroll = new QScrollBar(Qt::Vertical, this);
    FLegendScroll->setObjectName(QStringLiteral("LegendScrollBar"));
    FLegendScroll->setFocusPolicy(Qt::NoFocus); // the chart itself takes the keys
    FLegendScroll->setAccessibleName(tr("Legend rows"));
    FLegendScroll->hide();
    // The scroll bar's value is the legend's top row. SyncLegendScrollBar blocks this signal while
    // it sets the bar from the layout.
    QObject::connect(FLegendScroll, &QScrollBar::valueChanged, this, [this](int row) { SetLegendTopRow(row); });
    // Any change to the points drops the cached layout and schedules a legend resync.
    FSeries.SetOnChange([this] { SeriesChanged(); });
    InstallChartAccessibility();
}

TChart::~TChart()
{
    // Unhooks the callback that captures `this`, so no later series change calls into the chart
    // being destroyed.
    FSeries.SetOnChange(nullptr);
}

void TChart::SetTitle(const std::string &title)
{
    FTitle = title;
    // Title, 3D view and date format all change the layout, so they go through the same reset as
    // the points.
    SeriesChanged();
}

void TChart::SetView3D(bool value)
{
    FView3D = value;
    SeriesChanged();
}

void TChart::SetDateTimeFormat(const QString &format)
{
    FDateTimeFormat = format;
    SeriesChanged();
}

void TChart::SetStatusText(const QString &text)
{
    // The status note does not enter the layout, so a new text needs only a repaint.
    if (text == FStatusText)
        return;
    FStatusText = text;
    update();
}

void TChart::SeriesChanged()
{
    FScreenLayout.reset();
    // Keeps the keyboard entry within the points; with no points it becomes -1.
    FCurrent = std::min(FCurrent, FSeries.Count() - 1);
    update();
    // Once the changes of this turn of the event loop are done: a series filled bar by bar would
    // otherwise lay the legend out for every bar.
    if (!FSyncPending && (FLegendScroll->isVisible() || FSeries.Count() > 0)) {
        // Only one deferred sync is queued per event-loop turn. A visible scroll bar is also
        // synced after the points are gone, so that it hides.
        FSyncPending = true;
        QTimer::singleShot(0, this, [this] {
            FSyncPending = false;
            SyncLegendScrollBar();
            if (QAccessible::isActive()) { // the entries changed
                QAccessibleEvent changed(this, QAccessible::ObjectReorder);
                QAccessible::updateAccessibility(&changed);
            }
        });
    }
}

void TChart::SetLegendTopRow(int row)
{
    // The top row ranges from 0 to the rows minus the rows shown, so the last page stays full: 20
    // rows with 5 shown allow tops 0 to 15.
    const int top = std::clamp(row, 0, std::max(0, LegendRows() - LegendRowsShown()));
    if (top == FLegendTop)
        return;
    FLegendTop = top;
    // The visible legend items move, so the cached layout is rebuilt at its next read.
    FScreenLayout.reset();
    update();
    SyncLegendScrollBar();
}

int TChart::LegendRows() const
{
    return ScreenLayout().LegendRows;
}

int TChart::LegendRowsShown() const
{
    return ScreenLayout().LegendRowsShown;
}

bool TChart::BarsTooThin() const
{
    return ScreenLayout().TooThin;
}

void TChart::SyncLegendScrollBar()
{
    const TLayout &l = ScreenLayout();
    // Takes back the top that the layout clamped, for example after a resize that shows more rows.
    FLegendTop = l.LegendTop;
    const bool scrolled = !l.LegendScrollBar.isEmpty();
    if (scrolled) {
        // Setting the range and value would emit valueChanged and re-enter SetLegendTopRow; the
        // blocker keeps this quiet.
        const QSignalBlocker quiet(FLegendScroll);
        // The bar's value is the top row and its page step is the rows shown: 20 rows with 5 shown
        // give range 0 to 15 and page 5.
        FLegendScroll->setRange(0, l.LegendRows - l.LegendRowsShown);
        FLegendScroll->setPageStep(l.LegendRowsShown);
        FLegendScroll->setValue(l.LegendTop);
        FLegendScroll->setGeometry(l.LegendScrollBar.toAlignedRect());
    }
    FLegendScroll->setVisible(scrolled);
}

void TChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The size decides how many legend rows fit, and so whether and where the scroll bar shows.
    SyncLegendScrollBar();
}

void TChart::wheelEvent(QWheelEvent *event)
{
    const TLayout &l = ScreenLayout();
    // The wheel scrolls the legend only while the pointer is over it and it can scroll; otherwise
    // the base class gets the event.
    if (!l.LegendScrollBar.isEmpty() && l.LegendRect.contains(event->position())) {
        // One notch (120 eighths of a degree) moves three rows, as lists do.
        const int rows = -event->angleDelta().y() * 3 / 120;
        if (rows != 0)
            SetLegendTopRow(FLegendTop + rows);
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}

void TChart::SetCurrentIndex(int index)
{
    // -1 means no entry. Indices past the last point clamp to it, so Right on the last entry stays
    // there.
    index = std::clamp(index, -1, FSeries.Count() - 1);
    if (index == FCurrent)
        return;
    FCurrent = index;
    // An entry out of sight is scrolled in: it becomes the top row when it lies above the view,
    // and the bottom row when below. With 5 rows shown, row 12 gives top 8.
    if (index >= 0 && LegendItemRect(index).isEmpty()) {
        const TLayout &l = ScreenLayout();
        if (!l.LegendScrollBar.isEmpty()) {
            // Maps the index to its row in row-major order, the order the scrolled legend uses.
            const int row = index / std::max(1, l.LegendCols);
            SetLegendTopRow(row < FLegendTop ? row : row - l.LegendRowsShown + 1);
        }
    }
    update();
    // Screen readers follow the keyboard entry as the focused child.
    if (index >= 0 && hasFocus() && QAccessible::isActive()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(index);
        QAccessible::updateAccessibility(&focus);
    }
}

void TChart::ActivateItem(int index)
{
    if (index >= 0 && index < FSeries.Count() && FOnDblClickItem)
        FOnDblClickItem(index);
}

void TChart::ShowItemMenu(int index, const QPoint &globalPos)
{
    if (index >= 0 && index < FSeries.Count() && FOnContextMenuItem)
        FOnContextMenuItem(index, globalPos);
}

QString TChart::AccessibleText(int index) const
{
    if (index < 0 || index >= FSeries.Count())
        return QString();
    // The 1-based rank comes first, then the legend text. The value is added only when the values
    // are not dates.
    QString text = QStringLiteral("%1. %2").arg(index + 1).arg(ToQString(LegendText(index)));
    if (!FSeries.DateTime()) {
        // Below 9.2e18 the rounded value fits in a qlonglong and is formatted as a grouped
        // integer; beyond that, the double form with no decimals is used.
        const double y = std::round(FSeries.Point(index).Y);
        text += tr(", value %1")
                    .arg(std::fabs(y) < 9.2e18 ? QLocale().toString(static_cast<qlonglong>(y))
                                               : QLocale().toString(y, 'f', 0));
    }
    return text;
}

void TChart::keyPressEvent(QKeyEvent *event)
{
    // A page keeps one row of the previous page in sight, so 6 rows shown move by 5.
    const int page = std::max(1, LegendRowsShown() - 1);
    // Shift+F10 opens the item menu the way the keyboard's menu key does, at the current entry.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        contextMenuEvent(&menu);
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
        // Left stops at 0, and from -1 it selects the first entry.
        SetCurrentIndex(std::max(0, FCurrent - 1));
        break;
    case Qt::Key_Right:
        SetCurrentIndex(FCurrent + 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ActivateItem(FCurrent);
        break;
    case Qt::Key_Up:
        SetLegendTopRow(FLegendTop - 1);
        break;
    case Qt::Key_Down:
        SetLegendTopRow(FLegendTop + 1);
        break;
    case Qt::Key_PageUp:
        SetLegendTopRow(FLegendTop - page);
        break;
    case Qt::Key_PageDown:
        SetLegendTopRow(FLegendTop + page);
        break;
    case Qt::Key_Home:
        SetLegendTopRow(0);
        break;
    case Qt::Key_End:
        // Any row past the end works here; SetLegendTopRow clamps it to the last full page.
        SetLegendTopRow(LegendRows());
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

std::string TChart::DefaultLegendText(int index) const
{
    const auto &p = FSeries.Point(index);
    QLocale locale;
    double rounded = std::round(p.Y);
    QString value = std::fabs(rounded) < 9.2e18 ? locale.toString(static_cast<qlonglong>(rounded))
                                                : locale.toString(rounded, 'f', 0);
    std::string label = p.Label;
    // Carriage returns in the label are shown as blanks.
    std::replace(label.begin(), label.end(), '\r', ' ');
    return FromQString(value) + " " + label;
}

std::string TChart::LegendText(int index) const
{
    std::string text = DefaultLegendText(index);
    // The handler may rewrite the text in place; it receives the chart as non-const.
    if (FOnGetLegendText)
        FOnGetLegendText(const_cast<TChart *>(this), index, text);
    return text;
}

QColor TChart::PaletteColor(int index)
{
    // Wraps negative indices too: -1 gives ((-1 % 16) + 16) % 16 = 15.
    return Palette[((index % PaletteSize) + PaletteSize) % PaletteSize];
}

TChartColours TChart::ScreenColours() const
{
    return TChartColours::FromPalette(palette());
}

QColor TChart::BarColor(int index, const QColor &background) const
{
    const QColor c = PointColor(index);
    // On a dark background the bar colour is moved towards white until it reaches 3:1 against the
    // background; on a light one it is used as it is.
    return background.lightnessF() < 0.5 ? WithContrast(c, background, 3) : c;
}

QColor TChart::BarOutline(const QColor &fill, const QColor &background)
{
    // The outline is one shade away from the fill (lighter on dark, darker on light), then pushed
    // to 3:1 against the background.
    return WithContrast(background.lightnessF() < 0.5 ? fill.lighter(130) : fill.darker(130), background, 3);
}

QColor TChart::PointColor(int index) const
{
    std::uint32_t c = FSeries.Point(index).Color;
    // clTeeColor marks a point without a colour of its own; such a point takes the palette colour
    // of its index.
    if (c == clTeeColor)
        return PaletteColor(index);
    // Colours are stored as 0x00BBGGRR.
    return QColor(static_cast<int>(c & 0xff), static_cast<int>((c >> 8) & 0xff), static_cast<int>((c >> 16) & 0xff));
}

void TChart::AxisRange(double &lo, double &hi) const
{
    const auto &axis = FSeries.LeftAxis();
    // A fixed axis keeps its range for sizes; for dates, DateSpan still adjusts it below.
    if (!axis.Automatic()) {
        lo = axis.Minimum();
        hi = axis.Maximum();
    } else if (FSeries.Count() == 0) {
        lo = 0;
        hi = 1;
    } else {
        lo = hi = FSeries.Point(0).Y;
        for (const auto &p : FSeries.Points()) {
            lo = std::min(lo, p.Y);
            hi = std::max(hi, p.Y);
        }
        // Dates get a day of margin on each side. Size ranges include 0, so bars stand on zero.
        if (FSeries.DateTime()) {
            lo -= 1;
            hi += 1;
        } else {
            lo = std::min(lo, 0.0);
        }
    }
    if (FSeries.DateTime() && FSeries.Count() > 0)
        DateSpan(lo, hi);
    // Equal ends (all values 0, say) would give a zero span and a division by zero in the layout,
    // so a tiny span replaces it.
    if (!(hi > lo))
        hi = lo + 1e-10;
}

void TChart::DateSpan(double &lo, double &hi) const
{
    // Dates count from 1899: bars drawn from the axis' zero or from a range set for sizes would all
    // look alike, and one file with a wrong clock would push the others' tops together.
    const double now = DaysFromDateTime(QDateTime::currentDateTime());
    // first and last are the extreme dates. lastPast is the latest date not after now, so future
    // dates do not set the top.
    double first = FSeries.Point(0).Y, last = first;
    double lastPast = -std::numeric_limits<double>::infinity();
    for (const auto &p : FSeries.Points()) {
        first = std::min(first, p.Y);
        last = std::max(last, p.Y);
        if (p.Y <= now)
            lastPast = std::max(lastPast, p.Y);
    }
    if (lastPast < first)
        lastPast = last; // every point is in the future
    const double span = lastPast - first;
    // How far below the first date the range began: 1 for the automatic range above.
    const double axisMargin = first - lo;
    // A margin that already sits close below the data (at most a quarter of the span, or 31 days)
    // is kept. Otherwise the margin is 5% of the span, but at least one day. For example, 100 days
    // of data on an axis starting at 0 gives a margin of 5.
    const double margin
        = axisMargin > 0 && axisMargin <= std::max(span / 4, 31.0) ? axisMargin : std::max(span / 20, 1.0);
    lo = first - margin;
    // Points later than lastPast plus the margin end above the axis and are drawn cut off at the
    // top.
    hi = lastPast + margin;
}

QString TChart::AxisLabel(double value, double step) const
{
    QLocale locale;
    if (FSeries.DateTime())
        return locale.toString(DateTimeFromDays(value), FDateTimeFormat);
    // The unit comes from the larger of value and step, so ticks on one axis may differ. With a
    // step of 0.5 GB, 1.5 GB is labelled in GB, but 0.5 GB becomes 512 MB.
    TSizeUnit unit = SizeUnitFor(std::max(std::fabs(value), step));
    double scaled = value / unit.Factor;
    double scaledStep = step / unit.Factor;
    int decimals = 0; // as many as the step needs: 0.25 GB steps show two
    // Adds decimals until the scaled step times 10^decimals is whole, up to 3: 0.25 needs 2, and
    // 1/3 stops at 3.
    while (decimals < 3
        && std::fabs(scaledStep * std::pow(10, decimals) - std::round(scaledStep * std::pow(10, decimals))) > 1e-6)
        ++decimals;
    if (value == 0)
        return QStringLiteral("0");
    return ToQString(FormatNumber(scaled, decimals)) + QLatin1Char(' ') + QLatin1String(unit.Name);
}

double TChart::ScreenLegend(TLayout &l, const QRectF &area, int cols, double maxLegend, double swatch, double pad,
    const QFontMetricsF &fm) const
{
    const int n = FSeries.Count();
    const double lineH = l.LineHeight;
    // Rows of the whole legend: 10 points in 3 columns give 4.
    int rows = (n + cols - 1) / cols;
    // The rows shown are as many as fit in maxLegend, but at least 1 even when none fits.
    const int rowsShown = std::max(1, std::min(rows, static_cast<int>(maxLegend / lineH)));
    const bool scrolled = rows > rowsShown;
    l.LegendRows = rows;
    l.LegendCols = cols;
    l.LegendRowsShown = rowsShown;
    // A legend that does not scroll always starts at row 0.
    l.LegendTop = scrolled ? std::clamp(FLegendTop, 0, rows - rowsShown) : 0;
    const double legendHeight = rowsShown * lineH + pad;
    l.LegendRect = QRectF(area.left(), area.bottom() - legendHeight, area.width(), legendHeight);
    double width = area.width();
    if (scrolled) {
        // The scroll bar takes one scroll-bar width from the right of the legend.
        const double barW = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        width -= barW + 2 * l.Scale; // and a gap, so that no line touches the bar
        l.LegendScrollBar
            = QRectF(area.right() - barW, l.LegendRect.top() + 2 * l.Scale, barW, legendHeight - 2 * l.Scale);
    }
    const double colW = width / cols;
    for (int i = 0; i < n; ++i) {
        // A legend that scrolls reads row by row, so that the ranks follow each other as it moves.
        const int col = scrolled ? i % cols : i / rows;
        // A legend that does not scroll fills its columns top to bottom, so with 10 points in 2
        // columns point 7 sits in column 1, row 2; scrolled, it sits in column 1, row 3. Rows
        // outside the view keep an empty item rect.
        const int row = (scrolled ? i / cols : i % rows) - l.LegendTop;
        if (row < 0 || row >= rowsShown)
            continue;
        QRectF item(l.LegendRect.left() + col * colW, l.LegendRect.top() + pad + row * lineH, colW, lineH);
        l.LegendItems[static_cast<size_t>(i)] = item;
        // The text width leaves room for the swatch and the paddings.
        double textW = colW - swatch - 4 * pad;
        QString text = ToQString(LegendText(i));
        // In high contrast the rank is prefixed, matching the numbers drawn above the bars.
        if (l.Colours.HighContrast)
            text = QStringLiteral("%1. %2").arg(i + 1).arg(text);
        // Elided in the middle, so both the start and the end of a long path stay visible.
        l.LegendShown[static_cast<size_t>(i)] = QStringList { fm.elidedText(text, Qt::ElideMiddle, textW) };
    }
    return legendHeight;
}

double TChart::PrintedLegend(TLayout &l, const QRectF &area, int cols, double maxLegend, double swatch, double pad,
    const QPaintDevice *device) const
{
    const int n = FSeries.Count();
    const double lineH = l.LineHeight;
    const double colW = area.width() / cols;
    const double textW = colW - swatch - 4 * pad;
    int totalLines = 0;
    for (int i = 0; i < n; ++i) {
        // Printed texts are wrapped in full rather than elided, so paper shows whole paths.
        l.LegendShown[static_cast<size_t>(i)] = WrappedLines(ToQString(LegendText(i)), l.Font, device, textW);
        totalLines += static_cast<int>(l.LegendShown[static_cast<size_t>(i)].size());
    }
    // The number of lines that fit under maxLegend after the padding, at least 1.
    const int capacity = std::max(1, static_cast<int>((maxLegend - pad) / lineH));
    // Places the texts column by column, at most `room` lines to a column; returns how many fit.
    std::vector<QPointF> at(static_cast<size_t>(n));
    int used = 0;
    const auto place = [&](int room) {
        int col = 0, line = 0, shown = 0;
        used = 0;
        for (int i = 0; i < n; ++i) {
            const int lines = static_cast<int>(l.LegendShown[static_cast<size_t>(i)].size());
            // A text never splits across columns. It moves to the next column when it would
            // overflow, unless it is the first text of its column.
            if (line > 0 && line + lines > room) {
                ++col;
                line = 0;
            }
            // Placing stops at the first text that has no column left or is taller than a column;
            // that text and the rest are not listed.
            if (col >= cols || lines > room)
                break;
            at[static_cast<size_t>(i)] = QPointF(col * colW, line * lineH);
            line += lines;
            used = std::max(used, line);
            ++shown;
        }
        return shown;
    };
    // As even as the texts allow: columns grow line by line until every text fits or they are
    // full; then one line is kept for saying how many were left out.
    int shown = 0;
    // room starts at an even share, ceil(totalLines / cols). Texts of 1, 2, 1, 1 and 1 lines in 2
    // columns start at 3, which places all five: column 0 gets 1+2 lines, column 1 gets 1+1+1.
    for (int room = std::min(capacity, (totalLines + cols - 1) / cols); room <= capacity && shown < n; ++room)
        shown = place(room);
    // If not all texts are placed yet, one line less per column leaves the bottom line free for
    // LegendMore.
    if (shown < n)
        shown = place(capacity - 1);
    const int more = n - shown;
    // used is the tallest column from the last call to place.
    const double legendHeight = (used + (more > 0 ? 1 : 0)) * lineH + pad;
    l.LegendRect = QRectF(area.left(), area.bottom() - legendHeight, area.width(), legendHeight);
    for (int i = 0; i < shown; ++i) {
        const QPointF p = at[static_cast<size_t>(i)];
        l.LegendItems[static_cast<size_t>(i)] = QRectF(l.LegendRect.left() + p.x(), l.LegendRect.top() + pad + p.y(),
            colW, lineH * static_cast<double>(l.LegendShown[static_cast<size_t>(i)].size()));
    }
    if (more > 0)
        l.LegendMore = more == 1 ? tr("1 more file is not listed")
                                 : tr("%1 more files are not listed").arg(QLocale().toString(more));
    return legendHeight;
}

TChart::TLayout TChart::ComputeLayout(
    const QRect &target, const QFont &font, double scale, const QPaintDevice *device, bool screen) const
{
    TLayout l;
    l.Target = target;
    l.Scale = scale;
    l.Colours = screen ? ScreenColours() : TChartColours::Paper();
    l.Font = font;
    l.TitleFont = font;
    l.TitleFont.setBold(true);
    // A font sized in pixels reports a point size of -1; its title font then keeps the same size
    // and is only made bold.
    if (l.TitleFont.pointSizeF() > 0)
        l.TitleFont.setPointSizeF(l.TitleFont.pointSizeF() * 1.25);
    QFontMetricsF fm(font, const_cast<QPaintDevice *>(device));
    QFontMetricsF tfm(l.TitleFont, const_cast<QPaintDevice *>(device));
    const double pad = 6 * scale;
    const int n = FSeries.Count();

    QRectF area = QRectF(target).adjusted(pad, pad, -pad, -pad);
    // Without a title, the title rect has zero height and the plot starts right below the padding.
    l.TitleRect = QRectF(area.left(), area.top(), area.width(), FTitle.empty() ? 0 : tfm.height() + pad);

    // Legend: one line per point, in as few columns as keep the lines readable and the legend
    // within half of the height.
    l.LegendItems.assign(static_cast<size_t>(n), QRectF());
    l.LegendShown.assign(static_cast<size_t>(n), QStringList());
    double legendHeight = 0;
    if (n > 0) {
        const double lineH = fm.height() + 3 * scale;
        const double swatch = fm.height() * 0.8;
        const double minColumn = 380 * scale;
        const double maxLegend = area.height() * 0.5;
        l.LineHeight = lineH;
        // At most 3 columns, each at least 380 scaled pixels wide.
        int maxCols = std::clamp(static_cast<int>(area.width() / minColumn), 1, 3);
        int cols = 1;
        // Adds columns until the rows fit in half the area. For example, 20 points of 20 px each
        // against 300 px need 2 columns (10 rows, 200 px).
        while (cols < maxCols && std::ceil(static_cast<double>(n) / cols) * lineH > maxLegend)
            ++cols;
        // More than 8 points take two columns whenever the width allows it, even if one column
        // would fit.
        if (n > 8 && cols < maxCols && cols < 2)
            cols = 2;
        if (screen)
            legendHeight = ScreenLegend(l, area, cols, maxLegend, swatch, pad, fm);
        else
            legendHeight = PrintedLegend(l, area, cols, maxLegend, swatch, pad, device);
    }

    // Plot: between the title and the legend, right of the axis labels.
    AxisRange(l.AxisLo, l.AxisHi);
    double top = l.TitleRect.bottom() + pad;
    double bottom = area.bottom() - legendHeight - pad;
    double plotH = std::max(bottom - top, 10.0);
    // Roughly one tick per 2.5 text lines of plot height, between 2 and 10 ticks.
    int tickCount = std::clamp(static_cast<int>(plotH / (fm.height() * 2.5)), 2, 10);
    double span = l.AxisHi - l.AxisLo;
    if (FSeries.DateTime()) {
        // The steps in days are: an hour, six hours, a day, two days, a week and two weeks; then
        // mean months (30.436875 = 365.2425 / 12) of 1, 3 and 6; then years of 1, 2, 5, 10, 20 and
        // 50.
        static const double steps[] = { 1.0 / 24, 1.0 / 4, 1, 2, 7, 14, 30.436875, 91.310625, 182.62125, 365.2425,
            730.485, 1826.2125, 3652.425, 7304.85, 18262.125 };
        // Takes the smallest step that gives at most tickCount ticks, or the largest step when
        // none does.
        l.TickStep = steps[std::size(steps) - 1];
        for (double s : steps)
            if (s >= span / tickCount) {
                l.TickStep = s;
                break;
            }
    } else {
        TSizeUnit unit = SizeUnitFor(std::max(std::fabs(l.AxisHi), std::fabs(l.AxisLo)));
        // Steps are round numbers in the unit of the larger axis end: 0 to 3.5 GB with 7 ticks
        // gives NiceStep(0.5) = 0.5 GB.
        l.TickStep = NiceStep(span / unit.Factor / tickCount) * unit.Factor;
    }
    double labelW = 0;
    if (span > 1e-9 && FSeries.DateTime() && l.TickStep >= 28) {
        // Steps of months and years fall on the first of a month (of a year, for whole years), so
        // that the labels name dates that mean something, not every 365.24th day since 1899.
        const int months = std::max(1, static_cast<int>(std::lround(l.TickStep / 30.436875)));
        const QDate low = DateTimeFromDays(l.AxisLo).date();
        // The first tick is aligned to the step. With 3 months, a low month of May starts at
        // April; with 60 months, the year is rounded down to a multiple of 5.
        QDate d = months % 12 == 0 ? QDate(low.year() - low.year() % (months / 12), 1, 1)
                                   : QDate(low.year(), low.month() - (low.month() - 1) % months, 1);
        // At most 64 ticks. Ticks before AxisLo are skipped, and the first tick after AxisHi ends
        // the loop.
        for (; d.isValid() && l.Ticks.size() < 64; d = d.addMonths(months)) {
            const double t = DaysFromDateTime(QDateTime(d, QTime(0, 0)));
            if (t > l.AxisHi)
                break;
            if (t < l.AxisLo)
                continue;
            l.Ticks.push_back(t);
            labelW = std::max(labelW, fm.horizontalAdvance(AxisLabel(t, l.TickStep)));
        }
    } else if (span > 1e-9) {
        // Starts at the first multiple of the step at or above AxisLo. The tolerance of 1e-9 steps
        // keeps a tick at AxisHi that rounding would push just past it.
        for (double t = std::ceil(l.AxisLo / l.TickStep) * l.TickStep;
             t <= l.AxisHi + l.TickStep * 1e-9 && l.Ticks.size() < 64; t += l.TickStep) {
            l.Ticks.push_back(t);
            labelW = std::max(labelW, fm.horizontalAdvance(AxisLabel(t, l.TickStep)));
        }
    }
    // The depth is at most 12 scaled pixels and at most a quarter of one point's share of the
    // width, so crowded bars get a shallow 3D.
    l.Depth = FView3D ? std::min(12 * scale, area.width() / std::max(n, 1) * 0.25) : 0;
    double left = area.left() + labelW + 2 * pad;
    double right = area.right() - l.Depth;
    // The plot top moves down by the depth, so the back wall, shifted up by it, stays below the
    // title. Width and height are kept at 10 at least.
    l.Plot = QRectF(left, top + l.Depth, std::max(right - left, 10.0), std::max(bottom - top - l.Depth, 10.0));

    // Bars: one slot per point, from the value origin (0 or the axis bottom) to the value.
    l.Bars.assign(static_cast<size_t>(n), QRectF());
    l.BeyondTop.assign(static_cast<size_t>(n), false);
    if (n > 0) {
        const double slot = l.Plot.width() / n;
        // Bars take 70% of their slot and are centred in it.
        const double barW = slot * 0.7;
        // TooThin makes Draw add a note; a single bar is never too thin.
        l.TooThin = n > 1 && slot < MinBarWidth * scale;
        auto yOf = [&](double v) {
            double f = (v - l.AxisLo) / (l.AxisHi - l.AxisLo);
            // Values outside the axis are clamped to the plot's edges, so no bar leaves the plot.
            return l.Plot.bottom() - std::clamp(f, 0.0, 1.0) * l.Plot.height();
        };
        // Bars rise from 0 when the axis contains it, or else from the nearer end; a date axis,
        // far above 0, draws them up from its bottom.
        double origin = yOf(std::clamp(0.0, l.AxisLo, l.AxisHi));
        for (int i = 0; i < n; ++i) {
            double y = yOf(FSeries.Point(i).Y);
            double x = l.Plot.left() + i * slot + (slot - barW) / 2;
            // Negative values hang below the origin, since the rect spans from the higher y to the
            // lower.
            l.Bars[static_cast<size_t>(i)] = QRectF(x, std::min(y, origin), barW, std::fabs(origin - y));
            l.BeyondTop[static_cast<size_t>(i)] = FSeries.Point(i).Y > l.AxisHi;
        }
    }
    return l;
}

void TChart::Draw(QPainter &p, const TLayout &l) const
{
    const double s = l.Scale;
    const TChartColours &ink = l.Colours;
    // The whole target is filled first, which the widget's opaque painting relies on.
    p.fillRect(l.Target, ink.Background);
    p.setRenderHint(QPainter::Antialiasing, true);

    if (!FTitle.empty()) {
        p.setFont(l.TitleFont);
        p.setPen(ink.Title);
        p.drawText(l.TitleRect, Qt::AlignHCenter | Qt::AlignTop, ToQString(FTitle));
    }
    p.setFont(l.Font);

    // Back wall (white, no pen) with the grid, offset by the depth.
    const QPointF off(l.Depth, -l.Depth);
    QRectF wall = l.Plot.translated(off);
    p.fillRect(wall, ink.Background);
    const double span = l.AxisHi - l.AxisLo;
    QPen gridPen(ink.Grid, std::max(1.0, s * 0.75));
    QPen axisPen(ink.Axis, std::max(1.0, s));
    for (double t : l.Ticks) {
        // Maps ticks linearly: AxisLo at the plot bottom, AxisHi at its top.
        double y = l.Plot.bottom() - (t - l.AxisLo) / span * l.Plot.height();
        p.setPen(gridPen);
        // In 3D, each grid line starts with a diagonal from the front edge back to the wall.
        if (l.Depth > 0)
            p.drawLine(QPointF(l.Plot.left(), y), QPointF(l.Plot.left(), y) + off);
        p.drawLine(QPointF(wall.left(), y - l.Depth), QPointF(wall.right(), y - l.Depth));
        p.setPen(axisPen);
        p.drawLine(QPointF(l.Plot.left() - 4 * s, y), QPointF(l.Plot.left(), y));
        // The label box runs from the target's left edge to just left of the tick mark and is 40
        // scaled pixels tall around the tick; right alignment makes the labels end at the axis.
        QRectF label(l.Target.left(), y - 20 * s, l.Plot.left() - 6 * s - l.Target.left(), 40 * s);
        p.setPen(ink.Text);
        p.drawText(label, Qt::AlignRight | Qt::AlignVCenter, AxisLabel(t, l.TickStep));
    }
    // Left wall edge and floor edge.
    p.setPen(axisPen);
    p.drawLine(l.Plot.bottomLeft(), l.Plot.topLeft());
    if (l.Depth > 0) {
        p.setPen(gridPen);
        p.drawLine(l.Plot.bottomLeft(), l.Plot.bottomLeft() + off);
        p.drawLine(l.Plot.bottomLeft() + off, l.Plot.bottomRight() + off);
        p.drawLine(l.Plot.topLeft() + off, l.Plot.bottomLeft() + off);
    }

    // Bars: a vertical gradient on the front face; top and side faces for depth.
    const double d = l.Depth * 0.8;
    for (size_t i = 0; i < l.Bars.size(); ++i) {
        const QRectF &b = l.Bars[i];
        if (b.width() <= 0)
            continue;
        const QColor c = BarColor(static_cast<int>(i), ink.Background);
        // The side face (darker) and top face (lighter) are drawn before the front face, which
        // covers their shared edges.
        if (d > 0 && b.height() >= 0) {
            QPolygonF side(
                { b.topRight(), b.topRight() + QPointF(d, -d), b.bottomRight() + QPointF(d, -d), b.bottomRight() });
            QPolygonF topFace(
                { b.topLeft(), b.topLeft() + QPointF(d, -d), b.topRight() + QPointF(d, -d), b.topRight() });
            p.setPen(Qt::NoPen);
            p.setBrush(c.darker(150));
            p.drawPolygon(side);
            p.setBrush(c.lighter(130));
            p.drawPolygon(topFace);
        }
        // The gradient runs from a lighter tone at the top to the bar colour at the bottom.
        QLinearGradient g(b.topLeft(), b.bottomLeft());
        g.setColorAt(0, c.lighter(160));
        g.setColorAt(1, c);
        // In high contrast every bar is outlined in the text colour, at least 2 px wide.
        p.setPen(ink.HighContrast ? QPen(ink.Text, std::max(2.0, 1.5 * s))
                                  : QPen(BarOutline(c, ink.Background), std::max(1.0, 0.5 * s)));
        p.setBrush(g);
        p.drawRect(b);
        if (ink.HighContrast) { // the rank above the bar, where its width allows
            const QString rank = QString::number(i + 1);
            const QFontMetricsF fm(l.Font, p.device());
            // The rank is drawn only when it fits across the bar and its side face.
            if (fm.horizontalAdvance(rank) <= b.width() + d) {
                p.setPen(ink.Text);
                p.drawText(QRectF(b.left() - 20 * s, b.top() - fm.height() - d, b.width() + d + 40 * s, fm.height()),
                    Qt::AlignHCenter | Qt::AlignBottom, rank);
            }
        }
        // Only bars taller than 16 scaled pixels get the band, which lies between 5 and 14 scaled
        // pixels below the top.
        if (l.BeyondTop[i] && b.height() > 16 * s) {
            // A white band across the bar near its top, as an axis break: the value goes on
            // beyond the plot.
            const double y = b.top() + 6 * s;
            p.setPen(QPen(c.darker(150), std::max(1.0, s)));
            p.setBrush(ink.Background);
            p.drawPolygon(QPolygonF({ QPointF(b.left(), y + 3 * s), QPointF(b.right(), y - 1 * s),
                QPointF(b.right(), y + 4 * s), QPointF(b.left(), y + 8 * s) }));
        }
    }
    p.setBrush(Qt::NoBrush);

    // Notes on the plot: at its top while bars stand, so that they hide as few as possible.
    const auto note = [&](const QString &text, Qt::Alignment where) {
        QFontMetricsF fm(l.Font, p.device());
        const QRectF inside = l.Plot.adjusted(10 * s, 8 * s, -10 * s, -8 * s);
        // The box is the bounding rect of the wrapped text, padded by 10 by 6 scaled pixels.
        QRectF box = fm.boundingRect(inside, where | Qt::TextWordWrap, text).adjusted(-10 * s, -6 * s, 10 * s, 6 * s);
        QColor fill = ink.Background;
        // About 90% opaque, so the bars behind the note show faintly.
        fill.setAlpha(230);
        p.setPen(ink.Frame);
        p.setBrush(fill);
        p.drawRoundedRect(box, 4 * s, 4 * s);
        p.setPen(ink.Text);
        p.drawText(inside, where | Qt::TextWordWrap, text);
        p.setBrush(Qt::NoBrush);
    };
    if (!FStatusText.isEmpty())
        note(FStatusText, FSeries.Count() > 0 ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignCenter);
    // Placed at the plot's bottom, apart from the status note at the top.
    if (l.TooThin)
        note(tr("%1 bars are too thin to tell apart: widen the window or lower \"Files count:\". "
                "The legend lists every file.")
                 .arg(QLocale().toString(FSeries.Count())),
            Qt::AlignHCenter | Qt::AlignBottom);

    // Legend.
    if (!l.LegendRect.isEmpty()) {
        QFontMetricsF fm(l.Font, p.device());
        const double swatch = fm.height() * 0.8;
        p.setPen(ink.Frame);
        p.drawRect(l.LegendRect.adjusted(0, 2 * s, 0, 0));
        for (size_t i = 0; i < l.LegendItems.size(); ++i) {
            const QRectF &r = l.LegendItems[i];
            if (r.isEmpty())
                continue;
            // The swatch is centred on the item's first line.
            QRectF sw(r.left() + 6 * s, r.top() + (l.LineHeight - swatch) / 2, swatch, swatch);
            p.setPen(ink.HighContrast ? QPen(ink.Text, std::max(2.0, 1.5 * s)) : QPen(ink.Text));
            p.setBrush(BarColor(static_cast<int>(i), ink.Background));
            p.drawRect(sw);
            p.setBrush(Qt::NoBrush);
            // The entry's focus frame is drawn only when painting on the widget itself while it
            // has focus, never in images, SVGs or prints.
            if (static_cast<int>(i) == FCurrent && hasFocus() && p.device() == this) { // the keyboard's entry
                QStyleOptionFocusRect option;
                option.initFrom(this);
                option.rect = r.toAlignedRect().adjusted(1, 0, -1, 0);
                option.backgroundColor = ink.Background;
                style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
                p.setPen(ink.Text);
            }
            const QStringList &lines = l.LegendShown[i];
            // One rect per line of the text, LineHeight apart; on screen each text has exactly one
            // line.
            for (qsizetype k = 0; k < lines.size(); ++k) {
                QRectF text(sw.right() + 6 * s, r.top() + static_cast<double>(k) * l.LineHeight,
                    r.right() - sw.right() - 10 * s, l.LineHeight);
                p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, lines[k]);
            }
        }
        if (!l.LegendMore.isEmpty()) {
            p.setPen(ink.Muted);
            // The line about the texts left out is right-aligned in the legend's bottom line,
            // which PrintedLegend reserved for it.
            QRectF more(l.LegendRect.left() + 6 * s, l.LegendRect.bottom() - l.LineHeight - 2 * s,
                l.LegendRect.width() - 12 * s, l.LineHeight);
            p.drawText(more, Qt::AlignRight | Qt::AlignVCenter, l.LegendMore);
        }
    }
}

void TChart::PaintTo(QPainter &painter, const QRect &target) const
{
    // save and restore keep the caller's painter state, since Draw changes pens, brushes, font and
    // render hints.
    painter.save();
    // The scale is the device's logical DPI against 96, or 1 without a device.
    double scale = painter.device() ? painter.device()->logicalDpiY() / 96.0 : 1.0;
    // screen = false gives paper colours and the wrapped printed legend, whatever the widget's
    // palette.
    TLayout layout = ComputeLayout(target, font(), scale, painter.device(), false);
    Draw(painter, layout);
    painter.restore();
}

QImage TChart::RenderImage(const QSize &size) const
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    PaintTo(p, QRect(QPoint(0, 0), size));
    return image;
}

bool TChart::SavePng(const QString &fileName, const QSize &size) const
{
    return RenderImage(size).save(fileName, "PNG");
}

bool TChart::SaveSvg(const QString &fileName, const QSize &size) const
{
    QSvgGenerator svg;
    svg.setFileName(fileName);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    // 96 matches the DPI that PaintTo divides by, so SVG units line up with the size given.
    svg.setResolution(96);
    svg.setTitle(ToQString(FTitle));
    QPainter p;
    if (!p.begin(&svg))
        return false;
    PaintTo(p, QRect(QPoint(0, 0), size));
    return p.end();
}

const TChart::TLayout &TChart::ScreenLayout() const
{
    // The layout is cached until it is reset or the widget's rect changes, so a resize needs no
    // explicit reset.
    if (!FScreenLayout || FScreenLayout->Target != rect())
        FScreenLayout = std::make_unique<TLayout>(ComputeLayout(rect(), font(), logicalDpiY() / 96.0, this, true));
    return *FScreenLayout;
}

void TChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const TLayout &l = ScreenLayout();
    Draw(p, l);
    if (hasFocus()) { // the keys go to the legend: its frame shows where the focus is
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // Frames the legend, where the keys act, or the whole widget when there is no legend.
        option.rect = (l.LegendRect.isEmpty() ? QRectF(rect()) : l.LegendRect).toAlignedRect().adjusted(2, 2, -2, -2);
        option.backgroundColor = l.Colours.Background;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
}

int TChart::BarAt(const QPoint &pos) const
{
    const auto &l = ScreenLayout();
    for (size_t i = 0; i < l.Bars.size(); ++i) {
        // The whole column above a bar counts, so that short bars are easy to point at.
        QRectF column(l.Bars[i].left(), l.Plot.top() - l.Depth, l.Bars[i].width() + l.Depth, l.Plot.height() + l.Depth);
        if (l.Bars[i].width() > 0 && column.contains(pos))
            return static_cast<int>(i);
    }
    return -1;
}

int TChart::LegendItemAt(const QPoint &pos) const
{
    const auto &l = ScreenLayout();
    for (size_t i = 0; i < l.LegendItems.size(); ++i)
        if (l.LegendItems[i].contains(pos))
            return static_cast<int>(i);
    return -1;
}

QRect TChart::BarRect(int index) const
{
    const auto &l = ScreenLayout();
    return index >= 0 && index < static_cast<int>(l.Bars.size()) ? l.Bars[static_cast<size_t>(index)].toAlignedRect()
                                                                 : QRect();
}

QRect TChart::LegendItemRect(int index) const
{
    const auto &l = ScreenLayout();
    return index >= 0 && index < static_cast<int>(l.LegendItems.size())
        ? l.LegendItems[static_cast<size_t>(index)].toAlignedRect()
        : QRect();
}

bool TChart::event(QEvent *event)
{
    // On focus without an entry, the first legend item that has a rect becomes current. With a
    // scrolled legend, that is the first row in sight; if no item has a rect, it is the last
    // point.
    if (event->type() == QEvent::FocusIn && FCurrent < 0 && FSeries.Count() > 0) {
        // The keyboard starts on the first entry in sight, so a screen reader has one to read.
        int first = 0;
        while (first + 1 < FSeries.Count() && LegendItemRect(first).isEmpty())
            ++first;
        SetCurrentIndex(first);
    } else if (event->type() == QEvent::FocusIn && FCurrent >= 0 && QAccessible::isActive()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(FCurrent);
        QAccessible::updateAccessibility(&focus);
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        update(); // the focus frame
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        int index = BarAt(help->pos());
        // Bars are hit-tested first, then legend items.
        if (index < 0)
            index = LegendItemAt(help->pos());
        if (index < 0) {
            // With nothing under the pointer, any shown tip closes and the event counts as
            // handled.
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        // An empty hint from the handler falls back to the legend text.
        std::string hint = FOnGetHint ? FOnGetHint(index) : std::string();
        if (hint.empty())
            hint = LegendText(index);
        QToolTip::showText(help->globalPos(), ToQString(hint), this);
        return true;
    }
    return QWidget::event(event);
}

void TChart::changeEvent(QEvent *event)
{
    // A change of scheme arrives as a new palette; fonts change the layout.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange
        || event->type() == QEvent::StyleChange) {
        // Colours and font metrics are part of the layout, so it is rebuilt and the scroll bar is
        // placed anew.
        FScreenLayout.reset();
        update();
        SyncLegendScrollBar();
    }
    QWidget::changeEvent(event);
}

void TChart::contextMenuEvent(QContextMenuEvent *event)
{
    // From the keyboard, the menu opens at the current entry: its legend item, else its bar, else
    // the widget's centre.
    if (event->reason() == QContextMenuEvent::Keyboard && FCurrent >= 0) {
        QRect at = LegendItemRect(FCurrent);
        if (at.isEmpty())
            at = BarRect(FCurrent);
        ShowItemMenu(FCurrent, mapToGlobal(at.isEmpty() ? rect().center() : at.center()));
        return;
    }
    int index = BarAt(event->pos());
    if (index < 0)
        index = LegendItemAt(event->pos());
    if (index >= 0 && FOnContextMenuItem)
        FOnContextMenuItem(index, event->globalPos());
    else
        QWidget::contextMenuEvent(event);
}

void TChart::mouseDoubleClickEvent(QMouseEvent *event)
{
    QPoint pos = event->position().toPoint();
    int index = BarAt(pos);
    if (index < 0)
        index = LegendItemAt(pos);
    // Double-clicking a bar or legend item activates it, as Return does for the keyboard entry.
    if (index >= 0 && FOnDblClickItem)
        FOnDblClickItem(index);
    else
        QWidget::mouseDoubleClickEvent(event);
}
