// SPDX-License-Identifier: GPL-3.0-or-later
#include "EmfWriter.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextItem>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/os/AtomicFile.h"
#include "toolkit/EmfFormat.h"
#include "toolkit/QtText.h"

using namespace Emf;

namespace {

/// Little-endian record builder.
class TRecord
{
public:
    // Every record starts with its type and a 32-bit size; the size slot at byte offset 4 stays
    // zero until Finish patches it.
    explicit TRecord(std::uint32_t type)
    {
        U32(type);
        U32(0); // size, set by Finish
    }
    void U8(std::uint8_t v) { FData.append(static_cast<char>(v)); }
    // Low byte first, so U16(0x1234) appends 0x34 then 0x12; U32 and the other writers build on
    // this, which keeps the output little-endian whatever the host's byte order.
    void U16(std::uint16_t v)
    {
        U8(static_cast<std::uint8_t>(v & 0xFF));
        U8(static_cast<std::uint8_t>(v >> 8));
    }
    void U32(std::uint32_t v)
    {
        U16(static_cast<std::uint16_t>(v & 0xFFFF));
        U16(static_cast<std::uint16_t>(v >> 16));
    }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    // Copies the float's IEEE bits rather than converting its value, so 1.0f is written as
    // 0x3F800000.
    void F32(float v)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        U32(bits);
    }
    // Writes left, top, right, bottom; QRect's right() and bottom() are inclusive, so QRect(0, 0,
    // 10, 5) is written as 0, 0, 9, 4.
    void Rect(const QRect &r)
    {
        I32(r.left());
        I32(r.top());
        I32(r.right());
        I32(r.bottom());
    }
    void Point(const QPoint &p)
    {
        I32(p.x());
        I32(p.y());
    }
    void Bytes(const QByteArray &b) { FData.append(b); }
    // Records must be a multiple of four bytes long; Pad appends zero bytes until they are, so a
    // 74-byte body grows to 76.
    void Pad()
    {
        while (FData.size() % 4)
            U8(0);
    }
    qsizetype Size() const { return FData.size(); }
    /// Patches a 32-bit value at `offset`.
    void Put(qsizetype offset, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            FData[offset + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    // Pads first so the patched size includes the padding; readers step from record to record by
    // this size.
    QByteArray Finish()
    {
        Pad();
        Put(4, static_cast<std::uint32_t>(FData.size()));
        return FData;
    }

private:
    QByteArray FData;
};

/// COLORREF (0x00BBGGRR) of `c` after blending its alpha (times `opacity`) over white.
std::uint32_t ColorRef(const QColor &c, qreal opacity)
{
    // Opacity scales the colour's own alpha; clamping keeps a product outside 0..1 from
    // extrapolating past white or past the colour.
    const qreal a = std::clamp(c.alphaF() * opacity, 0.0, 1.0);
    // Mixes each channel with white: red 200 at alpha 0.5 gives lround(100 + 127.5) = 228, and
    // alpha 0 gives 255.
    auto blend = [a](int v) { return static_cast<std::uint32_t>(std::lround(v * a + 255 * (1 - a))); };
    // Red lands in the low byte and blue in bits 16..23; the top byte stays zero.
    return blend(c.red()) | (blend(c.green()) << 8) | (blend(c.blue()) << 16);
}

// Rounds outward so the integer box covers the whole real one: (0.4, 1.6)-(2.2, 3.0) becomes (0,
// 1)-(3, 3).
QRect BoundsOf(const QRectF &r)
{
    return QRect(QPoint(static_cast<int>(std::floor(r.left())), static_cast<int>(std::floor(r.top()))),
        QPoint(static_cast<int>(std::ceil(r.right())), static_cast<int>(std::ceil(r.bottom()))));
}

// Interpolates linearly between the two stops around `t`, walking the stops in list order;
// positions before the first stop or after the last take that stop's colour, and an empty list
// gives black.
QColor GradientColorAt(const QGradientStops &stops, qreal t)
{
    if (stops.isEmpty())
        return Qt::black;
    if (t <= stops.first().first)
        return stops.first().second;
    // Finds the first stop at or past `t`; with stops 0 red and 1 blue, t = 0.25 gives f = 0.25, a
    // colour a quarter of the way to blue, alpha included.
    for (int i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].first) {
            const qreal span = stops[i].first - stops[i - 1].first;
            // Two stops at the same position give a zero span; f = 1 then takes the later stop's
            // colour instead of dividing by zero.
            const qreal f = span > 0 ? (t - stops[i - 1].first) / span : 1;
            const QColor &a = stops[i - 1].second;
            const QColor &b = stops[i].second;
            return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * f, a.greenF() + (b.greenF() - a.greenF()) * f,
                a.blueF() + (b.blueF() - a.blueF()) * f, a.alphaF() + (b.alphaF() - a.alphaF()) * f);
        }
    }
    // Reached only when `t` lies past the last stop.
    return stops.last().second;
}

/// The colour that stands for a brush we cannot write as such (patterns, textures, conical).
QColor RepresentativeColor(const QBrush &brush)
{
    // Any gradient, conical ones included, is reduced to its colour at position 0.5.
    if (const QGradient *g = brush.gradient())
        return GradientColorAt(g->stops(), 0.5);
    // A texture is averaged down to one pixel by smooth scaling; the texture image is used when
    // set, otherwise the pixmap.
    if (brush.style() == Qt::TexturePattern) {
        const QImage img = brush.textureImage().isNull() ? brush.texture().toImage() : brush.textureImage();
        if (!img.isNull())
            return img.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(0, 0);
    }
    // Solid, hatched and other pattern brushes, and a texture with no image, fall back to the
    // brush's colour.
    return brush.color();
}

/// The end-of-file record: no palette entries, the (absent) palette at offset 16, and the size of
/// this record repeated at its end.
QByteArray EofRecord()
{
    // Three fields follow type and size: palette entry count, palette offset and the record's own
    // size, 20 bytes in all, which padding leaves unchanged.
    TRecord eof(EMR_EOF);
    eof.U32(0);
    eof.U32(16);
    eof.U32(20);
    return eof.Finish();
}

} // namespace

/// The engine behind TEmfDevice. Every primitive arrives in the painter's coordinates and is mapped
/// here to device pixels (PrimitiveTransform), then written in logical units of 1/16 pixel.
class TEmfPaintEngine : public QPaintEngine
{
public:
    // These flags tell QPainter which features reach the engine directly instead of being handled
    // by QPainter first.
    explicit TEmfPaintEngine(QSize size)
        : QPaintEngine(PrimitiveTransform | PatternTransform | PixmapTransform | PatternBrush | LinearGradientFill
            | RadialGradientFill | AlphaBlend | PainterPaths | Antialiasing | BrushStroke | ConstantOpacity
            | MaskedBrush | RasterOpModes)
        , FSize(size)
    {
    }

    bool begin(QPaintDevice *device) override;
    bool end() override;
    void updateState(const QPaintEngineState &state) override;
    void drawPath(const QPainterPath &path) override;
    void drawPolygon(const QPointF *points, int pointCount, PolygonDrawMode mode) override;
    void drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr) override;
    void drawImage(const QRectF &r, const QImage &image, const QRectF &sr,
        Qt::ImageConversionFlags flags = Qt::AutoColor) override;
    void drawTextItem(const QPointF &p, const QTextItem &textItem) override;
    // A type past User, so code that checks type() can tell this engine from Qt's own ones.
    Type type() const override { return static_cast<Type>(User + 42); }

    QByteArray Data() const;

private:
    // Finish patches the size, so a record must be complete before it is passed here.
    void Emit(TRecord &record) { FRecords.append(record.Finish()); }
    // For records that are just a run of 32-bit signed values, e.g. EMR_SETWINDOWORGEX with {0,
    // 0}.
    void EmitSimple(std::uint32_t type, std::initializer_list<std::int32_t> values)
    {
        TRecord r(type);
        for (std::int32_t v : values)
            r.I32(v);
        Emit(r);
    }
    // Device pixels to the 1/16-pixel units set up in begin: (10.5, 3.03) becomes (168, 48).
    QPoint Logical(const QPointF &devicePoint) const
    {
        return QPoint(static_cast<int>(std::lround(devicePoint.x() * TEmfDevice::Scale)),
            static_cast<int>(std::lround(devicePoint.y() * TEmfDevice::Scale)));
    }

    /// Polygons in device pixels as one POLYPOLYGON (closed) or POLYPOLYLINE record.
    void EmitPolys(const QList<QPolygonF> &polys, bool closed);
    void FillDevicePath(const QPainterPath &devicePath, const QBrush &brush);
    void FillGradient(const QPainterPath &devicePath, const QBrush &brush);
    void StrokeDevicePath(const QPainterPath &devicePath);
    void SelectSolidBrush(std::uint32_t colorRef);
    void SelectNullBrush();
    void SelectPen(std::uint32_t style, std::int32_t width, std::uint32_t colorRef);
    void SelectNullPen();
    void SelectFont(const QFont &font, qreal pixelSize);
    void SetFillMode(Qt::FillRule rule);
    void SetTextColor(std::uint32_t colorRef);
    void SyncClip();
    /// Selects stock object or handle `handle`, then deletes `previous` when it was a handle of ours.
    void Select(std::uint32_t handle, std::uint32_t previous);

    // Size in pixels, already at least 1 x 1 when it comes from TEmfDevice.
    QSize FSize;
    // Slot 0 is reserved for the header, which Data builds last because it needs the final record
    // count and file size.
    QList<QByteArray> FRecords;
    // Handles: pens use 1/2, brushes 3/4, fonts 5/6, alternating so the old one can be deleted after
    // the new one is selected.
    std::uint32_t FPen = BLACK_PEN, FBrush = WHITE_BRUSH, FFont = 0;
    // Describe the pen, brush and font now selected, so a repeated request writes nothing; the
    // keys are built from numbers and never empty, so a cleared key never matches.
    QByteArray FPenKey, FBrushKey, FFontKey;
    // Mirror of device-context state last written; 0xFFFFFFFF matches no value from ColorRef,
    // whose top byte is zero, so the first text colour is always written.
    std::uint32_t FFillMode = 0, FTextColor = 0xFFFFFFFF;
    // Set when the painter's clip or transform may have changed; each drawing call runs SyncClip
    // before its output.
    bool FClipDirty = true;
    // Whether a clip is currently selected in the metafile, so removing it is written only once.
    bool FClipActive = false;
};

bool TEmfPaintEngine::begin(QPaintDevice *)
{
    // Drops all records from any earlier painting, so the device can be painted again from
    // scratch.
    FRecords.clear();
    FRecords.append(QByteArray()); // the header, written by Data()
    // Anisotropic mapping with a window 16 times the viewport makes one logical unit 1/16 pixel: a
    // 200 x 100 device gets window 3200 x 1600 over viewport 200 x 100.
    EmitSimple(EMR_SETMAPMODE, { static_cast<std::int32_t>(MM_ANISOTROPIC) });
    EmitSimple(EMR_SETWINDOWORGEX, { 0, 0 });
    EmitSimple(EMR_SETWINDOWEXTEX, { FSize.width() * TEmfDevice::Scale, FSize.height() * TEmfDevice::Scale });
    EmitSimple(EMR_SETVIEWPORTORGEX, { 0, 0 });
    EmitSimple(EMR_SETVIEWPORTEXTEX, { FSize.width(), FSize.height() });
    // Transparent background keeps the gaps of text and dashed lines unfilled; baseline alignment
    // makes the reference point written by drawTextItem the text's baseline.
    EmitSimple(EMR_SETBKMODE, { static_cast<std::int32_t>(TRANSPARENT) });
    EmitSimple(EMR_SETTEXTALIGN, { static_cast<std::int32_t>(TA_BASELINE) });
    EmitSimple(EMR_SETSTRETCHBLTMODE, { static_cast<std::int32_t>(COLORONCOLOR) });
    // The mirror returns to the starting state; the stock handles fail the "ours" test in the
    // Select helpers, so the first pen, brush and font always produce records.
    FPen = BLACK_PEN; // the state every device context starts in
    FBrush = WHITE_BRUSH;
    FFont = 0;
    FPenKey.clear();
    FBrushKey.clear();
    FFontKey.clear();
    FFillMode = 0;
    FTextColor = 0xFFFFFFFF;
    // Dirty from the start so the first drawing checks the clip; with no clip and none active,
    // SyncClip writes nothing.
    FClipDirty = true;
    FClipActive = false;
    setActive(true);
    return true;
}

bool TEmfPaintEngine::end()
{
    // Leave no object of ours selected, then delete them, so every handle is released.
    const std::uint32_t pen = FPen, brush = FBrush, font = FFont;
    // Our own handles are 1..6; stock objects carry the high bit and are never deleted.
    if (pen < 0x80000000u)
        Select(NULL_PEN, pen);
    if (brush < 0x80000000u)
        Select(NULL_BRUSH, brush);
    // Font 0 means none of ours was created; selecting SYSTEM_FONT first frees ours for deletion.
    if (font != 0)
        Select(SYSTEM_FONT, font);
    FPen = NULL_PEN;
    FBrush = NULL_BRUSH;
    FFont = 0;
    // Must be the last record; Data copies the records after slot 0 in this order.
    FRecords.append(EofRecord());
    setActive(false);
    return true;
}

QByteArray TEmfPaintEngine::Data() const
{
    const int w = FSize.width(), h = FSize.height();
    // Two zero-terminated strings followed by one more zero; its length in UTF-16 units, zeros
    // included, goes into the header.
    const QString description = QStringLiteral("Vorlant") + QChar(0) + QStringLiteral("Chart") + QChar(0) + QChar(0);
    TRecord header(EMR_HEADER);
    header.Rect(QRect(0, 0, w, h)); // bounds, inclusive: (0, 0, w - 1, h - 1)
    // frame in 0.01 mm, inclusive, at 96 dots per inch
    header.Rect(QRect(QPoint(0, 0),
        QPoint(
            static_cast<int>(std::lround(w * 2540.0 / 96)) - 1, static_cast<int>(std::lround(h * 2540.0 / 96)) - 1)));
    header.U32(ENHMETA_SIGNATURE);
    header.U32(0x10000); // version
    // Remembers where the file size goes; it is patched in `out` once all records are appended, at
    // the same offset because the header comes first.
    const qsizetype bytesAt = header.Size();
    header.U32(0); // file size, patched below
    // Counts the header too: slot 0 stands for it in FRecords. A device never begun writes header
    // plus end-of-file, hence 2.
    header.U32(FRecords.isEmpty() ? 2 : static_cast<std::uint32_t>(FRecords.size()));
    header.U16(7); // handles: 0 is reserved, ours are 1..6
    header.U16(0);
    header.U32(static_cast<std::uint32_t>(description.size()));
    // The fields written before the description take 108 bytes, so HeaderSize must match that for
    // readers to find the text.
    header.U32(HeaderSize);
    header.U32(0); // palette entries
    // reference device: 3840 x 2400 pixels = 1016 x 635 mm, exactly 96 dots per inch
    header.I32(3840);
    header.I32(2400);
    header.I32(1016);
    header.I32(635);
    header.U32(0); // pixel format size
    header.U32(0); // pixel format offset
    header.U32(0); // no OpenGL
    header.I32(1016000); // reference device in micrometres
    header.I32(635000);
    // The description as UTF-16 little-endian; Finish pads it to four bytes.
    for (QChar c : description)
        header.U16(c.unicode());
    QByteArray out = header.Finish();
    if (FRecords.isEmpty()) { // never painted: header and end-of-file only
        out += EofRecord();
    } else {
        // Starts at 1 to skip the empty placeholder, which the header replaces.
        for (qsizetype i = 1; i < FRecords.size(); ++i)
            out += FRecords[i];
    }
    // The file size covers the header and every record appended after it.
    const auto total = static_cast<std::uint32_t>(out.size());
    for (int i = 0; i < 4; ++i)
        out[bytesAt + i] = static_cast<char>((total >> (8 * i)) & 0xFF);
    return out;
}

void TEmfPaintEngine::updateState(const QPaintEngineState &state)
{
    // Only marks the clip stale; pen, brush and font are read from `state` at every draw, so their
    // changes need nothing here, while a new transform moves the clip in device pixels.
    if (state.state() & (DirtyClipPath | DirtyClipRegion | DirtyClipEnabled | DirtyTransform))
        FClipDirty = true;
}

// Selecting before deleting means the reader never deletes an object still selected in its device
// context.
void TEmfPaintEngine::Select(std::uint32_t handle, std::uint32_t previous)
{
    EmitSimple(EMR_SELECTOBJECT, { static_cast<std::int32_t>(handle) });
    // Handle 0 means nothing to delete, and values from 0x80000000 up are stock objects; neither
    // is deleted.
    if (previous != 0 && previous < 0x80000000u)
        EmitSimple(EMR_DELETEOBJECT, { static_cast<std::int32_t>(previous) });
}

void TEmfPaintEngine::SelectSolidBrush(std::uint32_t colorRef)
{
    // The key is the colour alone, and it is reused only while one of our brushes is selected.
    const QByteArray key = QByteArray::number(colorRef);
    if (key == FBrushKey && FBrush < 0x80000000u)
        return;
    // Alternates 3 and 4, taking the one not in use so Select can delete the old brush after the
    // new one is in place; with a stock brush selected, 3 is used.
    const std::uint32_t handle = FBrush == 3 ? 4 : 3;
    TRecord r(EMR_CREATEBRUSHINDIRECT);
    r.U32(handle);
    r.U32(BS_SOLID);
    r.U32(colorRef);
    r.U32(0); // hatch
    Emit(r);
    Select(handle, FBrush);
    FBrush = handle;
    FBrushKey = key;
}

// Lets outlines be drawn as polygons without being filled.
void TEmfPaintEngine::SelectNullBrush()
{
    if (FBrush == NULL_BRUSH)
        return;
    Select(NULL_BRUSH, FBrush);
    FBrush = NULL_BRUSH;
    FBrushKey.clear();
}

void TEmfPaintEngine::SelectPen(std::uint32_t style, std::int32_t width, std::uint32_t colorRef)
{
    // The key covers style, width and colour; any difference writes a new pen.
    const QByteArray key
        = QByteArray::number(style) + ',' + QByteArray::number(width) + ',' + QByteArray::number(colorRef);
    if (key == FPenKey && FPen < 0x80000000u)
        return;
    // Same alternation as brushes, between handles 1 and 2.
    const std::uint32_t handle = FPen == 1 ? 2 : 1;
    // An extended pen carries geometric width, caps and joins; no bitmap and no custom dash
    // entries are written.
    TRecord r(EMR_EXTCREATEPEN);
    r.U32(handle);
    r.U32(0); // offBmi
    r.U32(0); // cbBmi
    r.U32(0); // offBits
    r.U32(0); // cbBits
    r.U32(style);
    // Width in logical units, 16 per pixel.
    r.U32(static_cast<std::uint32_t>(width));
    r.U32(BS_SOLID);
    r.U32(colorRef);
    r.U32(0); // hatch
    r.U32(0); // style entries
    Emit(r);
    Select(handle, FPen);
    FPen = handle;
    FPenKey = key;
}

void TEmfPaintEngine::SelectNullPen()
{
    if (FPen == NULL_PEN)
        return;
    Select(NULL_PEN, FPen);
    FPen = NULL_PEN;
    FPenKey.clear();
}

void TEmfPaintEngine::SetFillMode(Qt::FillRule rule)
{
    const std::uint32_t mode = rule == Qt::WindingFill ? WINDING : ALTERNATE;
    if (mode != FFillMode) {
        EmitSimple(EMR_SETPOLYFILLMODE, { static_cast<std::int32_t>(mode) });
        FFillMode = mode;
    }
}

void TEmfPaintEngine::SetTextColor(std::uint32_t colorRef)
{
    if (colorRef != FTextColor) {
        EmitSimple(EMR_SETTEXTCOLOR, { static_cast<std::int32_t>(colorRef) });
        FTextColor = colorRef;
    }
}

// Writes the whole clip again in device pixels whenever it changes, replacing the earlier one with
// RGN_COPY rather than intersecting.
void TEmfPaintEngine::SyncClip()
{
    if (!FClipDirty)
        return;
    FClipDirty = false;
    QPainter *p = painter();
    // With no painter or no clipping, an active clip is removed by a record with no region data;
    // if none was written, nothing is emitted.
    if (!p || !p->hasClipping()) {
        if (FClipActive) {
            TRecord r(EMR_EXTSELECTCLIPRGN);
            r.U32(0); // no region data: the clip is removed
            r.U32(RGN_COPY);
            Emit(r);
            FClipActive = false;
        }
        return;
    }
    // clipPath is in the painter's logical coordinates; combinedTransform brings it to device
    // pixels like the drawing.
    const QPainterPath clip = p->combinedTransform().map(p->clipPath());
    // The clip goes out as a path bracket: polygons between begin and end path, then selected as
    // the clip.
    EmitSimple(EMR_BEGINPATH, {});
    EmitPolys(clip.toFillPolygons(), true);
    EmitSimple(EMR_ENDPATH, {});
    EmitSimple(EMR_SELECTCLIPPATH, { static_cast<std::int32_t>(RGN_COPY) });
    FClipActive = true;
}

// Rounding can make consecutive points equal; those repeats are dropped. For closed shapes a last
// point equal to the first is dropped too, and polygons left with fewer than two points are
// skipped.
void TEmfPaintEngine::EmitPolys(const QList<QPolygonF> &polys, bool closed)
{
    std::vector<std::vector<QPoint>> lists;
    QRectF bounds;
    for (const QPolygonF &poly : polys) {
        std::vector<QPoint> pts;
        for (const QPointF &pt : poly) {
            const QPoint l = Logical(pt);
            if (pts.empty() || pts.back() != l)
                pts.push_back(l);
        }
        // Closed example: (0, 0), (0.01, 0), (1, 0), (0, 0) becomes (0, 0), (0, 0), (16, 0), (0,
        // 0), then (0, 0), (16, 0) once the repeat and closing point go.
        if (closed && pts.size() > 1 && pts.front() == pts.back())
            pts.pop_back();
        if (pts.size() < 2)
            continue;
        // Bounds come from the unrounded polygons in device pixels and are rounded outward by
        // BoundsOf.
        bounds = bounds.isNull() ? poly.boundingRect() : bounds.united(poly.boundingRect());
        lists.push_back(std::move(pts));
    }
    if (lists.empty())
        return;
    // Layout: bounds, polygon count, total point count, each polygon's count, then all points in
    // order.
    TRecord r(closed ? EMR_POLYPOLYGON : EMR_POLYPOLYLINE);
    r.Rect(BoundsOf(bounds));
    r.U32(static_cast<std::uint32_t>(lists.size()));
    std::uint32_t total = 0;
    for (const auto &l : lists)
        total += static_cast<std::uint32_t>(l.size());
    r.U32(total);
    for (const auto &l : lists)
        r.U32(static_cast<std::uint32_t>(l.size()));
    for (const auto &l : lists)
        for (const QPoint &pt : l)
            r.Point(pt);
    Emit(r);
}

// Fill before stroke, so the outline is drawn over the fill.
void TEmfPaintEngine::drawPath(const QPainterPath &path)
{
    SyncClip();
    // The path arrives in painter coordinates and is mapped here to device pixels once for both
    // fill and stroke.
    const QPainterPath device = state->transform().map(path);
    const QBrush brush = state->brush();
    if (brush.style() != Qt::NoBrush)
        FillDevicePath(device, brush);
    if (state->pen().style() != Qt::NoPen)
        StrokeDevicePath(device);
}

void TEmfPaintEngine::drawPolygon(const QPointF *points, int pointCount, PolygonDrawMode mode)
{
    // A polygon becomes a path so it shares drawPath's filling and stroking; a count of zero or
    // less draws nothing.
    QPainterPath path;
    if (pointCount <= 0)
        return;
    path.moveTo(points[0]);
    for (int i = 1; i < pointCount; ++i)
        path.lineTo(points[i]);
    // Polylines are only stroked, never filled, whatever the brush.
    if (mode == PolylineMode) {
        SyncClip();
        if (state->pen().style() != Qt::NoPen)
            StrokeDevicePath(state->transform().map(path));
        return;
    }
    path.closeSubpath();
    // Every mode other than WindingMode, ConvexMode included, fills odd-even.
    path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    drawPath(path);
}

// Linear and radial gradients go to FillGradient; conical gradients, textures and patterns are
// filled solid with RepresentativeColor.
void TEmfPaintEngine::FillDevicePath(const QPainterPath &devicePath, const QBrush &brush)
{
    if (brush.gradient() && brush.gradient()->type() != QGradient::ConicalGradient) {
        FillGradient(devicePath, brush);
        return;
    }
    const QColor color = RepresentativeColor(brush);
    // A fully transparent fill writes nothing, not even a brush change.
    if (color.alphaF() * state->opacity() <= 0)
        return;
    // A null pen keeps the fill polygons free of outlines; stroking is a separate step.
    SelectNullPen();
    SelectSolidBrush(ColorRef(color, state->opacity()));
    SetFillMode(devicePath.fillRule());
    // Each subpath stays its own polygon, so the fill rule decides which overlaps become holes.
    EmitPolys(devicePath.toSubpathPolygons(), true);
}

void TEmfPaintEngine::FillGradient(const QPainterPath &devicePath, const QBrush &brush)
{
    // The format's own gradient record is not drawn by every reader, so a gradient becomes bands of
    // solid colour, each band cut to the shape; each band overlaps the next slightly so no seam shows.
    const QGradient *g = brush.gradient();
    const QRectF box = devicePath.boundingRect();
    // Brush transform first, then the painter's transform, mapping gradient coordinates to device
    // pixels.
    QTransform toDevice = brush.transform() * state->transform();
    if (g->coordinateMode() == QGradient::ObjectBoundingMode || g->coordinateMode() == QGradient::ObjectMode) {
        // In object modes gradient coordinates run 0..1 across the shape; the shape's box, mapped
        // back to painter coordinates, scales the unit square onto it before the other transforms.
        const QRectF objectBox = state->transform().inverted().mapRect(box);
        toDevice = QTransform(objectBox.width(), 0, 0, objectBox.height(), objectBox.x(), objectBox.y()) * toDevice;
    }
    SelectNullPen();
    SetFillMode(devicePath.fillRule());
    // Each band is the shape cut by a region and filled in one solid colour; empty cuts and
    // transparent colours write nothing.
    auto band = [&](const QPainterPath &region, const QColor &c) {
        const QPainterPath piece = devicePath.intersected(region);
        if (piece.isEmpty() || c.alphaF() * state->opacity() <= 0)
            return;
        SelectSolidBrush(ColorRef(c, state->opacity()));
        EmitPolys(piece.toFillPolygons(), true);
    };
    if (g->type() == QGradient::LinearGradient) {
        const auto *lg = static_cast<const QLinearGradient *>(g);
        const QPointF a = toDevice.map(lg->start()), b = toDevice.map(lg->finalStop());
        const QLineF axis(a, b);
        // An axis under half a pixel has no visible run, so the whole shape takes the end colour.
        if (axis.length() < 0.5) {
            band(devicePath, GradientColorAt(g->stops(), 1));
            return;
        }
        const QPointF dir = (b - a) / axis.length();
        const QPointF normal(-dir.y(), dir.x());
        // Each strip reaches this far on both sides of the axis, further than any distance across
        // the box, so it always spans the shape crosswise.
        const qreal reach = std::hypot(box.width(), box.height()) + axis.length() + 1;
        // Parameter range covered by the shape, in units of the axis length.
        qreal tMin = 1e9, tMax = -1e9;
        // Projects the box corners onto the axis: an axis from (0, 0) to (100, 0) and a box from x
        // 0 to 50 give tMin 0 and tMax 0.5.
        for (const QPointF &corner : { box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight() }) {
            const QPointF d = corner - a;
            const qreal t = (d.x() * dir.x() + d.y() * dir.y()) / axis.length();
            tMin = std::min(tMin, t);
            tMax = std::max(tMax, t);
        }
        // About one band per two pixels of axis, kept within 2..64: 100 pixels give 50 bands, 300
        // give 64, 3 give 2.
        const int steps = std::clamp(static_cast<int>(axis.length() / 2), 2, 64);
        auto strip = [&](qreal t0, qreal t1) {
            const QPointF p0 = a + (b - a) * t0, p1 = a + (b - a) * t1;
            QPainterPath r;
            r.moveTo(p0 - normal * reach);
            r.lineTo(p0 + normal * reach);
            r.lineTo(p1 + normal * reach);
            r.lineTo(p1 - normal * reach);
            r.closeSubpath();
            return r;
        };
        // Three quarters of a pixel in axis units: a 100-pixel axis gives 0.0075.
        const qreal overlap = 0.75 / axis.length();
        // The part of the shape before the start gets the colour at position 0.
        if (tMin < 0)
            band(strip(tMin, 0 + overlap), GradientColorAt(g->stops(), 0));
        for (int i = 0; i < steps; ++i) {
            const qreal t0 = qreal(i) / steps, t1 = qreal(i + 1) / steps;
            // Bands wholly outside the shape are skipped: with tMax 0.5 and 50 bands, i = 26 (t0
            // 0.52) and later ones are dropped.
            if (t1 < tMin || t0 > tMax)
                continue;
            // Each band is coloured at its middle; the last gets no overlap because the part past
            // 1 is painted separately.
            band(strip(t0, i + 1 == steps ? t1 : t1 + overlap), GradientColorAt(g->stops(), (t0 + t1) / 2));
        }
        if (tMax > 1)
            band(strip(1, tMax), GradientColorAt(g->stops(), 1));
        return;
    }
    // Radial: rings from the outside in, each painted over the previous one.
    const auto *rg = static_cast<const QRadialGradient *>(g);
    // Centre and radius are in gradient coordinates; toDevice maps each disc below.
    const QPointF c = rg->center();
    const qreal radius = rg->radius();
    // The whole shape first takes the colour at 1, which covers everything outside the outermost
    // ring.
    band(devicePath, GradientColorAt(g->stops(), 1));
    const int steps = 32;
    // Outermost disc first, each smaller one painted over the middle of the last: i = 31 is the
    // full radius coloured at 31.5/32, i = 0 a disc of radius/32 coloured at 1/64.
    for (int i = steps - 1; i >= 0; --i) {
        const qreal t = qreal(i + 1) / steps;
        QPainterPath disc;
        disc.addEllipse(c, radius * t, radius * t);
        // Mapping the disc through toDevice applies the brush transform and object mode; a
        // non-uniform scale turns it into an ellipse.
        band(toDevice.map(disc), GradientColorAt(g->stops(), (qreal(i) + 0.5) / steps));
    }
}

void TEmfPaintEngine::StrokeDevicePath(const QPainterPath &devicePath)
{
    const QPen pen = state->pen();
    const QColor color = RepresentativeColor(pen.brush());
    if (color.alphaF() * state->opacity() <= 0)
        return;
    // Width in device pixels: cosmetic pens (and width 0) are as wide on every device.
    qreal width = pen.widthF();
    if (width <= 0)
        width = 1;
    else if (!pen.isCosmetic())
        width *= std::sqrt(std::abs(state->transform().determinant()));
    // Geometric pens carry caps, joins and any width; dash styles go in the low bits as 1..4,
    // solid and custom dashes leaving 0.
    std::uint32_t style = PS_GEOMETRIC;
    switch (pen.style()) {
    case Qt::DashLine:
        style |= 1;
        break;
    case Qt::DotLine:
        style |= 2;
        break;
    case Qt::DashDotLine:
        style |= 3;
        break;
    case Qt::DashDotDotLine:
        style |= 4;
        break;
    default:
        break;
    }
    // Round caps and joins add no bits, as round is the zero value in the pen style.
    switch (pen.capStyle()) {
    case Qt::FlatCap:
        style |= PS_ENDCAP_FLAT;
        break;
    case Qt::SquareCap:
        style |= PS_ENDCAP_SQUARE;
        break;
    default:
        break;
    }
    // Miter and SVG miter joins both become miter.
    switch (pen.joinStyle()) {
    case Qt::BevelJoin:
        style |= PS_JOIN_BEVEL;
        break;
    case Qt::RoundJoin:
        break;
    default:
        style |= PS_JOIN_MITER;
        break;
    }
    // At least one logical unit: 1.5 pixels become 24, 0.01 pixels become 1.
    SelectPen(style, std::max(1, static_cast<int>(std::lround(width * TEmfDevice::Scale))),
        ColorRef(color, state->opacity()));
    // A null brush keeps closed outlines from being filled.
    SelectNullBrush();
    QList<QPolygonF> closed, open;
    // Subpaths of three or more points whose ends meet are written closed so the reader joins the
    // last corner; the rest are polylines.
    for (const QPolygonF &poly : devicePath.toSubpathPolygons())
        (poly.size() > 2 && poly.isClosed() ? closed : open).append(poly);
    if (!closed.isEmpty())
        EmitPolys(closed, true);
    if (!open.isEmpty())
        EmitPolys(open, false);
}

void TEmfPaintEngine::drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr)
{
    // Pixmaps take the same route as images.
    drawImage(r, pm.toImage(), sr);
}

void TEmfPaintEngine::drawImage(const QRectF &r, const QImage &image, const QRectF &sr, Qt::ImageConversionFlags)
{
    SyncClip();
    // The format's bitmaps carry no transparency: compose over white first.
    QImage src = image.copy(sr.toAlignedRect()).convertToFormat(QImage::Format_ARGB32);
    QImage rgb(src.size(), QImage::Format_RGB32);
    rgb.fill(Qt::white);
    {
        // The painter is scoped so it ends before `rgb` is read below.
        QPainter p(&rgb);
        p.setOpacity(state->opacity());
        p.drawImage(0, 0, src);
    }
    const QRectF dest = state->transform().mapRect(r); // rotations keep their bounding box
    const int w = rgb.width(), h = rgb.height();
    // Rows of 24-bit pixels padded to four bytes: width 5 gives 15 bytes, stride 16.
    const int stride = (w * 3 + 3) & ~3;
    QByteArray bits(static_cast<qsizetype>(stride) * h, 0);
    for (int y = 0; y < h; ++y) { // bottom-up rows of blue, green, red
        // A positive height in the bitmap header means rows are stored bottom-up, so the last
        // scanline goes first.
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(h - 1 - y));
        char *out = bits.data() + static_cast<qsizetype>(y) * stride;
        for (int x = 0; x < w; ++x) {
            out[3 * x] = static_cast<char>(qBlue(line[x]));
            out[3 * x + 1] = static_cast<char>(qGreen(line[x]));
            out[3 * x + 2] = static_cast<char>(qRed(line[x]));
        }
    }
    // The size written is the difference of the rounded corners, so images placed side by side
    // meet without gaps.
    const QPoint topLeft = Logical(dest.topLeft());
    const QPoint bottomRight = Logical(dest.bottomRight());
    TRecord rec(EMR_STRETCHDIBITS);
    rec.Rect(BoundsOf(dest));
    rec.I32(topLeft.x());
    rec.I32(topLeft.y());
    rec.I32(0); // xSrc
    rec.I32(0); // ySrc
    rec.I32(w);
    rec.I32(h);
    // The record's fixed part is 80 bytes (type, size, bounds and 14 fields), the 40-byte bitmap
    // header follows, and the pixels start at byte 120.
    const std::uint32_t fixed = 80, infoSize = 40;
    rec.U32(fixed); // offBmiSrc
    rec.U32(infoSize);
    rec.U32(fixed + infoSize); // offBitsSrc
    rec.U32(static_cast<std::uint32_t>(bits.size()));
    rec.U32(0); // DIB_RGB_COLORS
    rec.U32(SRCCOPY);
    rec.I32(bottomRight.x() - topLeft.x());
    rec.I32(bottomRight.y() - topLeft.y());
    // BITMAPINFOHEADER
    rec.U32(infoSize);
    rec.I32(w);
    rec.I32(h);
    rec.U16(1); // planes
    rec.U16(24); // bits per pixel
    rec.U32(0); // BI_RGB
    rec.U32(static_cast<std::uint32_t>(bits.size()));
    // 96 dots per inch is about 3779.5 per metre, written as 3780.
    rec.I32(3780); // 96 dpi in pixels per metre
    rec.I32(3780);
    rec.U32(0);
    rec.U32(0);
    rec.Bytes(bits);
    Emit(rec);
}

void TEmfPaintEngine::SelectFont(const QFont &font, qreal pixelSize)
{
    // QFontInfo gives the family the font actually resolved to, not the name requested.
    const QString family = QFontInfo(font).family();
    // A negative height asks for character height rather than cell height, in logical units: 12
    // pixels give -192.
    const int height = -std::max(1, static_cast<int>(std::lround(pixelSize * TEmfDevice::Scale)));
    const int weight = std::clamp(static_cast<int>(font.weight()), 100, 900);
    const QByteArray key = family.toUtf8() + ',' + QByteArray::number(height) + ',' + QByteArray::number(weight)
        + (font.italic() ? "i" : "") + (font.underline() ? "u" : "") + (font.strikeOut() ? "s" : "");
    // Reused only while one of our fonts is selected and every key field matches.
    if (key == FFontKey && FFont != 0)
        return;
    // Fonts alternate between handles 5 and 6, like pens and brushes.
    const std::uint32_t handle = FFont == 5 ? 6 : 5;
    TRecord r(EMR_EXTCREATEFONTINDIRECTW);
    r.U32(handle);
    // LogFont
    r.I32(height);
    r.I32(0); // width
    r.I32(0); // escapement
    r.I32(0); // orientation
    r.I32(weight);
    r.U8(font.italic() ? 1 : 0);
    r.U8(font.underline() ? 1 : 0);
    r.U8(font.strikeOut() ? 1 : 0);
    r.U8(1); // DEFAULT_CHARSET
    r.U8(0); // out precision
    r.U8(0); // clip precision
    r.U8(4); // antialiased quality
    r.U8(0); // pitch and family
    // The face name holds 32 UTF-16 units with the last always zero, so longer names are cut to
    // 31.
    for (int i = 0; i < 32; ++i)
        r.U16(i < 31 && i < family.size() ? family.at(i).unicode() : 0);
    // The rest of a LogFontPanose: full name, style, version, style size, match, reserved,
    // vendor id, culture, panose, padding; all zero.
    r.Bytes(QByteArray(static_cast<qsizetype>(LogFontPanoseSize - 92), 0));
    Emit(r);
    Select(handle, FFont);
    FFont = handle;
    FFontKey = key;
}

void TEmfPaintEngine::drawTextItem(const QPointF &p, const QTextItem &textItem)
{
    const QString text = textItem.text();
    if (text.isEmpty())
        return;
    const QTransform &t = state->transform();
    const QFont font = textItem.font();
    // Native text only under translation or an equal positive scale on both axes; rotation, shear,
    // mirroring or unequal scaling goes to outlines.
    if (t.type() > QTransform::TxScale || t.m11() <= 0 || t.m22() <= 0
        || std::abs(t.m11() - t.m22()) > 1e-6 * std::abs(t.m11())) {
        // Turned or mirrored text: written as outlines, which every reader draws the same way.
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        path.addText(p, font, text);
        SyncClip();
        // Outlines are filled with the pen's brush, the brush QPainter uses for text colour.
        FillDevicePath(t.map(path), state->pen().brush());
        return;
    }
    SyncClip();
    const QColor color = RepresentativeColor(state->pen().brush());
    if (color.alphaF() * state->opacity() <= 0)
        return;
    // Measured on the painter's device, which reports 96 dots per inch through metric.
    const QFontMetricsF metrics(font, static_cast<QPaintDevice *>(painter()->device()));
    const qreal scale = t.m11();
    // Point sizes convert at 96 dpi: 9 pt gives 12 pixels, and a scale of 2 gives 24.
    const qreal pixelSize = (font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96 / 72) * scale;
    SelectFont(font, pixelSize);
    SetTextColor(ColorRef(color, state->opacity()));
    const QPointF origin = t.map(p);
    // Character advances in logical units, rounded cumulatively so no error adds up along the text.
    std::vector<std::int32_t> dx(static_cast<size_t>(text.size()), 0);
    qint64 placed = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype next = i + 1;
        if (text.at(i).isHighSurrogate() && next < text.size())
            ++next; // the pair's advance goes to its first unit, the second gets 0
        // Each advance is the difference of rounded running widths: widths 7.3, 14.6 and 21.9
        // pixels at Scale 16 give ends 117, 234 and 350, so dx 117, 117 and 116.
        const qint64 end = std::llround(metrics.horizontalAdvance(text.left(next)) * scale * TEmfDevice::Scale);
        dx[static_cast<size_t>(i)] = static_cast<std::int32_t>(end - placed);
        placed = end;
        // Skips past the low surrogate, whose dx stays 0.
        i = next - 1;
    }
    // Bounds in device pixels from the ascent above the baseline origin, as wide as the summed
    // advances.
    const QRectF box(origin.x(), origin.y() - metrics.ascent() * scale, static_cast<qreal>(placed) / TEmfDevice::Scale,
        metrics.height() * scale);
    const QPoint ref = Logical(origin);
    TRecord r(EMR_EXTTEXTOUTW);
    r.Rect(BoundsOf(box));
    r.U32(1); // GM_COMPATIBLE
    // About 1.6536 hundredths of a millimetre per logical unit.
    const float toHundredthsMm = 2540.0f / 96 / TEmfDevice::Scale; // logical units -> 0.01 mm
    r.F32(toHundredthsMm);
    r.F32(toHundredthsMm);
    r.Point(ref);
    const auto chars = static_cast<std::uint32_t>(text.size());
    // Fixed part: 36 bytes of record head, bounds, graphics mode and scales, then 40 of text
    // header; the string starts at 76.
    const std::uint32_t fixed = 76;
    // The string is padded to four bytes: 5 characters take 10 bytes, padded to 12, so the
    // advances begin at 88.
    const std::uint32_t stringBytes = (chars * 2 + 3) & ~3u;
    r.U32(chars);
    r.U32(fixed); // offString
    r.U32(0); // options
    // With no options set, an empty rectangle written as 0, 0, -1, -1, asking for no clipping or
    // background box.
    r.Rect(QRect(QPoint(0, 0), QPoint(-1, -1)));
    r.U32(fixed + stringBytes); // offDx
    for (QChar c : text)
        r.U16(c.unicode());
    r.Pad();
    for (std::int32_t d : dx)
        r.I32(d);
    Emit(r);
}

// A width or height below 1 becomes 1, so a 0 x 0 request gives a 1 x 1 device; the engine is
// built with the adjusted size.
TEmfDevice::TEmfDevice(QSize size)
    : FSize(size.expandedTo(QSize(1, 1)))
    , FEngine(std::make_unique<TEmfPaintEngine>(FSize))
{
}

// Defined here, where TEmfPaintEngine is complete, as the unique_ptr's deleter requires.
TEmfDevice::~TEmfDevice() = default;

QPaintEngine *TEmfDevice::paintEngine() const
{
    // The same engine on every call; each QPainter begin resets its records.
    return FEngine.get();
}

QByteArray TEmfDevice::Data() const
{
    return FEngine->Data();
}

void TEmfDevice::SaveToFile(const std::string &fileName) const
{
    WriteFileOrRaise(fileName, Data());
}

int TEmfDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return FSize.width();
    case PdmHeight:
        return FSize.height();
    case PdmWidthMM:
        // At 96 dpi, 960 pixels give lround(254.0) = 254 mm.
        return static_cast<int>(std::lround(FSize.width() * 25.4 / 96));
    case PdmHeightMM:
        return static_cast<int>(std::lround(FSize.height() * 25.4 / 96));
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 24;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 96;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        // With a pixel ratio of 1, the scaled ratio is just QPaintDevice's fixed scale factor.
        return static_cast<int>(devicePixelRatioFScale());
    default:
        // All other metrics come from QPaintDevice.
        return QPaintDevice::metric(metric);
    }
}

std::string CannotCreateMessage(const std::string &fileName)
{
    // Translated in the "TReport" context, with the file name filling %1.
    return FromQString(
        QCoreApplication::translate("TReport", "Datei %1 kann nicht erstellt werden").arg(ToQString(fileName)));
}

void WriteFileOrRaise(const std::string &fileName, const QByteArray &data, TFileAccess access)
{
    // Only EFileWriteError becomes this message; any other exception passes through unchanged.
    try {
        ReplaceFileContents(fileName, std::string_view(data.constData(), static_cast<size_t>(data.size())), access);
    } catch (const EFileWriteError &) {
        throw std::runtime_error(CannotCreateMessage(fileName));
    }
}
