// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextGauge2.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <numbers>

#include "toolkit/QtApplication.h"

namespace {

std::string RangeMessage(long long lo, long long hi)
{
    // The message is translated through TTextGauge's context, with lo and hi filled in as %1 and
    // %2.
    return FromQString(TTextGauge::tr("Wert muß zwischen %1 und %2 liegen").arg(lo).arg(hi));
}

// Fills left..right-1, top..bottom-1 (right and bottom edges excluded); the image clips the rest.
void Fill(QPainter &p, int left, int top, int right, int bottom, const QColor &colour)
{
    // An empty or inverted range draws nothing instead of a rectangle with a negative size.
    if (right > left && bottom > top)
        p.fillRect(QRect(left, top, right - left, bottom - top), colour);
}

// An off-screen image of `size`, all black (the system colour of window frames).
QImage BlackImage(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(Qt::black));
    return image;
}

// dest := dest xor source, pixel by pixel.
void XorOnto(QImage &dest, const QImage &source)
{
    const int h = std::min(dest.height(), source.height());
    const int w = std::min(dest.width(), source.width());
    for (int y = 0; y < h; ++y) {
        auto *d = reinterpret_cast<quint32 *>(dest.scanLine(y));
        auto *s = reinterpret_cast<const quint32 *>(source.constScanLine(y));
        for (int x = 0; x < w; ++x)
            d[x] = ((d[x] ^ s[x]) & 0x00ffffffu) | 0xff000000u;
    }
}

int Round(double v)
{
    return static_cast<int>(std::nearbyint(v)); // ties to even under the default rounding mode
}

// The angle (degrees, counter-clockwise from three o'clock) of `pt` on the ellipse in `box`.
double AngleOn(const QRectF &box, QPointF pt)
{
    QPointF c = box.center();
    double rx = box.width() / 2, ry = box.height() / 2;
    if (rx <= 0 || ry <= 0)
        return 0;
    // Dividing by the radii maps the ellipse onto a unit circle before taking the angle. y is
    // negated because screen y grows downward while angles run counter-clockwise.
    return std::atan2(-(pt.y() - c.y()) / ry, (pt.x() - c.x()) / rx) * 180 / std::numbers::pi;
}

// A pie in the box left, top, right, bottom (right and bottom excluded), counter-clockwise from
// the radial through `start` to the radial through `end`; equal radials give the whole ellipse.
void Pie(QPainter &p, int left, int top, int right, int bottom, QPointF start, QPointF end)
{
    QRectF box(left, top, right - left - 1, bottom - top - 1);
    double a = AngleOn(box, start);
    // Adding 720 before fmod keeps the span positive. For example, a start at 90° and an end at 0°
    // give (0-90+720) mod 360 = 270°.
    double span = std::fmod(AngleOn(box, end) - a + 720.0, 360.0);
    if (span < 1e-9)
        span = 360;
    // QPainter::drawPie takes its angles in sixteenths of a degree.
    p.drawPie(box, Round(a * 16), Round(span * 16));
}

// The gauge as screen readers see it: a progress bar with its value and the text it shows.
class TGaugeAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit TGaugeAccessible(TTextGauge *gauge)
        : QAccessibleWidget(gauge, QAccessible::ProgressBar)
    {
    }
    const TTextGauge *Gauge() const { return static_cast<const TTextGauge *>(widget()); }
    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        // The value always reads as the shown text. The name falls back to it only when the widget
        // has no accessible name of its own.
        if (t == QAccessible::Value || (t == QAccessible::Name && own.isEmpty()))
            return Gauge()->DisplayText();
        return own;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface *>(this)
                                                   : QAccessibleWidget::interface_cast(type);
    }
    QVariant currentValue() const override { return Gauge()->Progress(); }
    // The value cannot be set through accessibility; the call is ignored.
    void setCurrentValue(const QVariant &) override { }
    QVariant maximumValue() const override { return Gauge()->MaxValue(); }
    QVariant minimumValue() const override { return Gauge()->MinValue(); }
    QVariant minimumStepSize() const override { return 1; }
};

QAccessibleInterface *GaugeFactory(const QString &, QObject *object)
{
    // Any object that is a TTextGauge, subclasses included, gets the progress-bar interface.
    if (auto *gauge = dynamic_cast<TTextGauge *>(object))
        return new TGaugeAccessible(gauge);
    return nullptr;
}

} // namespace

TTextGauge::TTextGauge(QWidget *parent, TComponent *owner)
    : QWidget(parent)
    , TComponent(owner)
    , FColor(palette().color(QPalette::Base))
{
    // PaintImage always returns an image the size of the widget that covers every pixel, so no
    // background clearing is needed.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(100, 100);
    // The factory is installed once per process, on the first gauge built.
    static const bool accessible = [] {
        QAccessible::installFactory(GaugeFactory);
        return true;
    }();
    (void)accessible;
}

QString TTextGauge::DisplayText() const
{
    return FCaption.empty() ? QString::number(CurrentPercent()) + QLatin1Char('%') : ToQString(FCaption);
}

void TTextGauge::RepaintNow()
{
    if (QAccessible::isActive()) {
        // Screen readers get the new value before the synchronous repaint.
        QAccessibleValueChangeEvent changed(this, FProgress);
        QAccessible::updateAccessibility(&changed);
    }
    repaint();
}

int TTextGauge::PercentOf(int part, int whole)
{
    if (whole == 0)
        return 0;
    // Truncates toward zero. For example, part 1 of whole 3 gives 33, and whole 0 gives 0 instead
    // of dividing by zero.
    return static_cast<int>(static_cast<long double>(part) * 100.0L / static_cast<long double>(whole));
}

int TTextGauge::ShareOf(int percent, int size)
{
    // Two roundings in the 64-bit mantissa, as the original: 0.01L lies just below 0.01.
    volatile long double share = static_cast<long double>(percent) * 0.01L;
    volatile long double product = static_cast<long double>(size) * share;
    // The cast truncates. For example, 50 percent of 101 gives 50.5 and then 50.
    return static_cast<int>(product);
}

int TTextGauge::CurrentPercent() const
{
    auto diff
        = [](int a, int b) { return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b)); };
    return PercentOf(diff(FProgress, FMinValue), diff(FMaxValue, FMinValue));
}

void TTextGauge::SetMinValue(int value)
{
    if (value == FMinValue)
        return;
    // The minimum may not exceed the maximum; equal values are allowed.
    if (value > FMaxValue)
        throw EInvalidOperation(RangeMessage(-2147483647LL, static_cast<long long>(FMaxValue) - 1));
    FMinValue = value;
    // Progress is pulled up so that it stays inside the new range.
    if (FProgress < value)
        FProgress = value;
    RepaintNow();
}

void TTextGauge::SetMaxValue(int value)
{
    if (value == FMaxValue)
        return;
    if (value < FMinValue)
        throw EInvalidOperation(RangeMessage(static_cast<long long>(FMinValue) + 1, 2147483647LL));
    FMaxValue = value;
    // Progress is pulled down so that it stays inside the new range; OnSetMax sees the new
    // maximum.
    if (FProgress > value)
        FProgress = value;
    if (EventsAllowed() && FOnSetMax)
        FOnSetMax(this, FMaxValue);
    RepaintNow();
}

void TTextGauge::SetProgress(int value)
{
    const int before = CurrentPercent();
    value = std::clamp(value, FMinValue, FMaxValue);
    if (value == FProgress)
        return;
    FProgress = value;
    // FProgress is stored even when the percentage stays the same, but only a change in percent
    // notifies and repaints. For example, with range 0..1000, moving from 5 to 6 stays at 0% and
    // draws nothing.
    if (CurrentPercent() == before)
        return;
    if (EventsAllowed() && FOnSetValue)
        FOnSetValue(this, FProgress);
    RepaintNow();
}

void TTextGauge::SetCaption(const std::string &value)
{
    if (value == FCaption)
        return;
    FCaption = value;
    // Only a deferred update; unlike the value setters it sends no accessibility event.
    update();
}

#define VORLANT_GAUGE_SETTER(Name, Type)                                                                               \
    void TTextGauge::Set##Name(Type value)                                                                             \
    {                                                                                                                  \
        if (value == F##Name)                                                                                          \
            return;                                                                                                    \
        F##Name = value;                                                                                               \
        RepaintNow();                                                                                                  \
    }
// Each generated setter stores a changed value and repaints; none of them calls an event handler.
VORLANT_GAUGE_SETTER(Kind, TTextGaugeKind)
VORLANT_GAUGE_SETTER(ShowText, bool)
VORLANT_GAUGE_SETTER(BorderStyle, TBorderStyle)
VORLANT_GAUGE_SETTER(ForeColor, const QColor &)
VORLANT_GAUGE_SETTER(BackColor, const QColor &)
VORLANT_GAUGE_SETTER(Color, const QColor &)
#undef VORLANT_GAUGE_SETTER

QImage TTextGauge::PaintImage() const
{
    QImage image = BlackImage(QSize(std::max(width(), 1), std::max(height(), 1)));
    int L = 0, T = 0, R = width(), B = height();
    // A single border leaves a one-pixel black frame, because the image starts black and drawing
    // is inset by one on each side.
    if (FBorderStyle == bsSingle) {
        ++L;
        ++T;
        --R;
        --B;
    }
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        const int single = FBorderStyle == bsSingle ? 1 : 0;
        switch (FKind) {
        case gkText:
            Fill(p, L, T, R, B, FBackColor);
            break;
        case gkHorizontalBar:
        case gkVerticalBar: {
            const int W = R - L + 1, H = B - T + 1;
            Fill(p, L, T, R, B, FBackColor);
            if (FKind == gkHorizontalBar) {
                // With no border and a width of 100: L=0, R=100, W=101, and 50% gives
                // ShareOf(50,101)=50, which fills columns 0..49.
                int F = std::min(ShareOf(CurrentPercent(), W), W);
                if (F > 0)
                    Fill(p, L, T, F, H, FForeColor); // right and bottom are F and H themselves
            } else {
                // The fill is capped at H-1 so that its top row H-F is at least 1.
                int F = ShareOf(CurrentPercent(), H);
                if (F >= H)
                    F = H - 1;
                Fill(p, L, H - F, W, H, FForeColor);
            }
            break;
        }
        case gkPie: {
            const int W = R - L + single, H = B - T + single;
            Fill(p, L, T, R, B, FColor);
            p.setPen(QPen(FForeColor, 1));
            p.setBrush(FBackColor);
            p.drawEllipse(QRectF(L, T, W - L - 1, H - T - 1));
            if (CurrentPercent() > 0) {
                p.setBrush(FForeColor);
                const int MX = W / 2, MY = H / 2;
                // 0% maps to the top, and each 25% turns a quarter counter-clockwise. At 25%, A is
                // π and the start point is (2·MX, MY), so the pie runs from three o'clock back to
                // the top. At 100% the start is the top again and Pie draws the whole ellipse.
                const double A = (CurrentPercent() / 50.0 + 0.5) * std::numbers::pi;
                Pie(p, L, T, W, H, QPointF(Round(MX * (1 - std::cos(A))), Round(MY * (1 - std::sin(A)))),
                    QPointF(MX, 0));
            }
            break;
        }
        case gkNeedle: {
            const int X = L, W = R - L + single, H = B - T + single;
            Fill(p, L, T, R, B, FColor);
            p.setBrush(FBackColor);
            p.setPen(QPen(FForeColor, 1));
            // A box twice the height with both radials on its horizontal diameter makes the pie
            // the upper half-ellipse, the dial face.
            Pie(p, X, T, W, 2 * H - 1, QPointF(X + W, B - 1), QPointF(X, B - 1));
            p.drawLine(X, B, X + W - 1, B);
            if (CurrentPercent() > 0) {
                const int MX = width() / 2;
                // A runs from 0 at the left through π/2 straight up (50%) to π at the right
                // (100%).
                const double A = CurrentPercent() / 100.0 * std::numbers::pi;
                p.drawLine(MX, B - 1, Round(MX * (1 - std::cos(A))), Round((B - 1) * (1 - std::sin(A))));
            }
            break;
        }
        }
    }
    if (FShowText)
        PaintText(image, L, T, R, B);
    return image;
}

void TTextGauge::PaintText(QImage &image, int left, int top, int right, int bottom) const
{
    // Text is drawn white on black and then XORed in. Under each text pixel the gauge colour is
    // inverted; elsewhere black leaves it unchanged.
    QImage text = BlackImage(image.size());
    const QString s = DisplayText();
    QFont f = font();
    f.setStyleStrategy(QFont::NoAntialias); // exact inversion: text pixels are all or nothing
    QFontMetrics fm(f);
    // Moves the top edge so that one line of text sits centred vertically between top and bottom.
    top = top + (bottom - top) / 2 - fm.height() / 2;
    {
        QPainter p(&text);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(left, top, right - left, bottom - top), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, s);
    }
    XorOnto(image, text);
}

void TTextGauge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The whole gauge is composed off-screen each time and copied in one draw.
    p.drawImage(0, 0, PaintImage());
}
