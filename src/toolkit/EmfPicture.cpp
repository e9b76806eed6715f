// SPDX-License-Identifier: GPL-3.0-or-later
// EmfPicture: checks an enhanced metafile's records and plays them back through a table of record handlers.
#include "EmfPicture.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <map>
#include <stdexcept>
#include <variant>

#include "toolkit/EmfFormat.h"
#include "toolkit/QtText.h"

using namespace Emf;

namespace {

// A COLORREF keeps red in its low byte, then green, then blue, and its top byte is dropped. For
// 0x00FF8000 this gives red 0x00, green 0x80 and blue 0xFF.
QColor FromColorRef(std::uint32_t c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

// Records create pens, brushes and fonts; TObject holds one of these three in the player's map,
// keyed by the object index that the record carries.
struct TPenObject
{
    QPen Pen;
};
struct TBrushObject
{
    QBrush Brush;
};
struct TFontObject
{
    QFont Font;
};
using TObject = std::variant<TPenObject, TBrushObject, TFontObject>;

/// The device context state that SAVEDC keeps and RESTOREDC brings back.
struct TDcState
{
    // The defaults are MM_TEXT, zero origins and unit extents, so logical and device units agree
    // until records change them.
    std::uint32_t MapMode = MM_TEXT;
    QPoint WindowOrg, WindowExt { 1, 1 }, ViewportOrg, ViewportExt { 1, 1 };
    QPen Pen { Qt::black, 0 };
    QBrush Brush { Qt::white };
    QFont Font;
    QColor TextColor { Qt::black };
    std::uint32_t TextAlign = 0;
    Qt::FillRule FillRule = Qt::OddEvenFill;
    // Clip counts only while Clipped is set, and ApplyClip otherwise clips to the target alone.
    bool Clipped = false;
    QPainterPath Clip; ///< in device pixels
};

} // namespace

TEmfPicture::TEmfPicture(const QByteArray &data)
    : FData(data)
{
    const auto size = static_cast<std::uint32_t>(FData.size());
    // The data must have at least 88 bytes, a header record type at offset 0 and the format's
    // signature at offset 40.
    if (size < 88 || U32(0) != EMR_HEADER || U32(40) != ENHMETA_SIGNATURE)
        throw std::runtime_error("not an enhanced metafile (no EMF header)");
    // The left, top, right and bottom values sit at offsets 8, 12, 16 and 20. A QRect built from
    // two points is inclusive, so its width is right - left + 1.
    FBounds = QRect(QPoint(I32(8), I32(12)), QPoint(I32(16), I32(20)));
    std::uint32_t offset = 0;
    while (offset < size) {
        // Because offset < size, the subtraction size - offset cannot wrap, and comparing sizes
        // against it checks each bound without overflow.
        if (size - offset < 8)
            throw std::runtime_error("EMF record cut off at byte " + std::to_string(offset));
        const std::uint32_t type = U32(offset), recordSize = U32(offset + 4);
        if (recordSize < 8 || recordSize % 4 != 0 || recordSize > size - offset)
            throw std::runtime_error("EMF record of bad size at byte " + std::to_string(offset));
        FRecords.push_back({ type, offset, recordSize });
        offset += recordSize;
        // The walk stops at the first EOF record, and any bytes after it are never parsed.
        if (type == EMR_EOF)
            break;
    }
    if (FRecords.empty() || FRecords.back().Type != EMR_EOF)
        throw std::runtime_error("EMF has no end-of-file record");
    // The header's total at offset 48 must equal the end of the EOF record, and its count at 52
    // must equal the records read. A header of 108 bytes, a polygon of 40 and an EOF of 20 must
    // declare 168 bytes and 3 records.
    if (U32(48) != offset || U32(52) != FRecords.size())
        throw std::runtime_error("EMF header counts do not match its records");
}

TEmfPicture TEmfPicture::FromFile(const std::string &fileName)
{
    QFile file(ToQString(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + fileName);
    try {
        return TEmfPicture(file.readAll());
    } catch (const std::runtime_error &e) {
        // The parse error is raised again with the file name in front of it.
        throw std::runtime_error(fileName + ": " + e.what());
    }
}

std::uint32_t TEmfPicture::U32(std::uint32_t offset) const
{
    // The offset is widened before adding 4, so an offset near the top of the 32-bit range cannot
    // wrap. Such a read returns 0.
    if (static_cast<qsizetype>(offset) + 4 > FData.size())
        return 0;
    const auto *b = reinterpret_cast<const unsigned char *>(FData.constData()) + offset;
    // The bytes are assembled little-endian. The top byte is cast to unsigned before the 24-bit
    // shift, so no signed int overflows.
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

namespace {

/// One record as a handler sees it: where its parameters start and where it ends (file offsets).
struct TRecord
{
    std::uint32_t Offset = 0; ///< the record's first byte
    std::uint32_t Size = 0;
    std::uint32_t Body = 0; ///< the first byte after the type and size
    std::uint32_t End = 0; ///< one past the record's last byte
};

/// The state of one playback: the painter and its mapping onto the target, the device context,
/// the saved contexts, the created objects and the path being recorded.
struct TPlayer
{
    TPlayer(const TEmfPicture &picture, QPainter &painter, const QRectF &target)
        : Picture(picture)
        , Painter(painter)
        , Base(painter.worldTransform())
        // device pixels of the picture -> painter coordinates
        , DeviceToTarget(QTransform::fromTranslate(-picture.Bounds().left(), -picture.Bounds().top())
              * QTransform::fromScale(
                  target.width() / picture.Bounds().width(), target.height() / picture.Bounds().height())
              * QTransform::fromTranslate(target.left(), target.top()))
    {
        // TargetClip is in the painter coordinates of Base, and every clip the player sets is cut
        // down to it.
        TargetClip.addRect(target);
    }

    std::uint32_t U32(std::uint32_t offset) const { return Picture.U32(offset); }
    std::int32_t I32(std::uint32_t offset) const { return Picture.I32(offset); }
    QPoint PointAt(std::uint32_t offset) const { return QPoint(I32(offset), I32(offset + 4)); }

    QTransform LogicalToDevice() const
    {
        // Under MM_TEXT, or with a zero window extent, only the origins are applied, one logical
        // unit is one device pixel, and no division by zero can happen.
        if (Dc.MapMode == MM_TEXT || Dc.WindowExt.x() == 0 || Dc.WindowExt.y() == 0)
            return QTransform::fromTranslate(-Dc.WindowOrg.x(), -Dc.WindowOrg.y())
                * QTransform::fromTranslate(Dc.ViewportOrg.x(), Dc.ViewportOrg.y());
        // Otherwise the window origin goes to zero, the point is scaled by viewport extent over
        // window extent, and then it is moved to the viewport origin. With extents of 1000 by 1000
        // and 100 by -100 and zero origins, logical (500,200) becomes device (50,-20), so y flips.
        return QTransform::fromTranslate(-Dc.WindowOrg.x(), -Dc.WindowOrg.y())
            * QTransform::fromScale(
                qreal(Dc.ViewportExt.x()) / Dc.WindowExt.x(), qreal(Dc.ViewportExt.y()) / Dc.WindowExt.y())
            * QTransform::fromTranslate(Dc.ViewportOrg.x(), Dc.ViewportOrg.y());
    }

    /// Clips to the target, and to the context's clip path when it has one.
    void ApplyClip()
    {
        // The painter is reset to Base before the clip is set, because setClipPath reads the
        // current world transform and DeviceToTarget maps the clip into Base coordinates.
        Painter.setWorldTransform(Base);
        Painter.setClipPath(Dc.Clipped ? DeviceToTarget.map(Dc.Clip).intersected(TargetClip) : TargetClip);
    }

    /// Makes the painter draw in the context's logical units.
    void UseLogical() { Painter.setWorldTransform(LogicalToDevice() * DeviceToTarget * Base); }

    /// Up to `count` points stored from `offset` on, as far as they lie before `end`.
    QPolygonF PointsAt(std::uint32_t offset, std::uint32_t count, std::uint32_t end) const
    {
        QPolygonF poly;
        // The loop stops at the first point whose 8 bytes would pass `end`, so a count larger than
        // the record holds yields only the points the record holds.
        for (std::uint32_t i = 0; i < count && offset + 8 * i + 8 <= end; ++i)
            poly << QPointF(I32(offset + 8 * i), I32(offset + 8 * i + 4));
        return poly;
    }

    /// Draws polygons (`closed`: filled and outlined) or polylines, or adds them to the path
    /// being recorded.
    void DrawPolys(const QList<QPolygonF> &polys, bool closed)
    {
        // While a path is being recorded nothing is drawn. The shapes go into Path in logical
        // units, and only OnSelectClipPath uses it.
        if (InPath) {
            for (const QPolygonF &poly : polys) {
                if (poly.isEmpty())
                    continue;
                Path.moveTo(poly.first());
                for (int i = 1; i < poly.size(); ++i)
                    Path.lineTo(poly[i]);
                if (closed)
                    Path.closeSubpath();
            }
            return;
        }
        UseLogical();
        if (closed) {
            // All polygons go into one path under the context's fill rule, so overlapping parts of
            // a polypolygon fill or leave holes according to that rule.
            QPainterPath p;
            p.setFillRule(Dc.FillRule);
            for (const QPolygonF &poly : polys) {
                p.addPolygon(poly);
                p.closeSubpath();
            }
            Painter.setPen(Dc.Pen);
            Painter.setBrush(Dc.Brush);
            Painter.drawPath(p);
        } else {
            // Polylines take the pen only, and the current brush is not used for them.
            Painter.setPen(Dc.Pen);
            for (const QPolygonF &poly : polys)
                Painter.drawPolyline(poly);
        }
    }

    const TEmfPicture &Picture;
    QPainter &Painter;
    const QTransform Base;
    const QTransform DeviceToTarget;
    QPainterPath TargetClip;
    TDcState Dc;
    // The stack of contexts pushed by SAVEDC. OnRestoreDc pops from its end.
    std::vector<TDcState> Saved;
    // The created objects, keyed by the index each creation record carries. A later creation with
    // the same index replaces the earlier object.
    std::map<std::uint32_t, TObject> Objects;
    bool InPath = false;
    QPainterPath Path; ///< logical units
};

// --- device context ---

void OnSetMapMode(TPlayer &p, const TRecord &r)
{
    p.Dc.MapMode = p.U32(r.Body);
}

/// The window and viewport origins and extents: one point each.
template<QPoint TDcState::*Field> void OnSetDcPoint(TPlayer &p, const TRecord &r)
{
    p.Dc.*Field = p.PointAt(r.Body);
}

void OnSetPolyFillMode(TPlayer &p, const TRecord &r)
{
    p.Dc.FillRule = p.U32(r.Body) == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
}

void OnSetTextAlign(TPlayer &p, const TRecord &r)
{
    p.Dc.TextAlign = p.U32(r.Body);
}

void OnSetTextColor(TPlayer &p, const TRecord &r)
{
    p.Dc.TextColor = FromColorRef(p.U32(r.Body));
}

void OnSaveDc(TPlayer &p, const TRecord &)
{
    p.Saved.push_back(p.Dc);
}

void OnRestoreDc(TPlayer &p, const TRecord &r)
{
    const std::int32_t n = p.I32(r.Body);
    // Only negative values are followed, and they count back from the newest saved state. A value
    // of -1 restores the last saved state and drops it, and -2 restores the one before that and
    // drops both. Zero, positive values and counts deeper than the stack are ignored.
    const auto back = static_cast<size_t>(n < 0 ? -n : 0);
    if (back > 0 && back <= p.Saved.size()) {
        p.Dc = p.Saved[p.Saved.size() - back];
        p.Saved.resize(p.Saved.size() - back);
        // A restored state may carry a different clip, so the painter's clip is set again.
        p.ApplyClip();
    }
}

// --- objects ---

void OnCreatePen(TPlayer &p, const TRecord &r)
{
    const std::uint32_t o = r.Body;
    // The object index is at 0, the style at 4, the width at 8 and the colour at 16. Every style
    // other than PS_NULL draws a solid line.
    const std::uint32_t style = p.U32(o + 4);
    QPen pen(FromColorRef(p.U32(o + 16)), p.I32(o + 8));
    pen.setStyle((style & PS_STYLE_MASK) == PS_NULL ? Qt::NoPen : Qt::SolidLine);
    p.Objects[p.U32(o)] = TPenObject { pen };
}

void OnExtCreatePen(TPlayer &p, const TRecord &r)
{
    const std::uint32_t o = r.Body;
    const std::uint32_t style = p.U32(o + 20);
    // The object index is at 0, the style at 20, the width at 24 and the colour at 32.
    QPen pen(FromColorRef(p.U32(o + 32)), static_cast<qreal>(p.U32(o + 24)));
    static const Qt::PenStyle styles[]
        = { Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen };
    const std::uint32_t s = style & PS_STYLE_MASK;
    // Style values 0 to 5 index the table, and anything larger draws solid.
    pen.setStyle(s < 6 ? styles[s] : Qt::SolidLine);
    // A non-geometric pen becomes cosmetic with width 0, so it is one device pixel wide whatever
    // the mapping's scale.
    if (!(style & PS_GEOMETRIC)) {
        pen.setCosmetic(true);
        pen.setWidth(0);
    }
    const std::uint32_t cap = style & PS_ENDCAP_MASK, join = style & PS_JOIN_MASK;
    // Any cap or join value other than those tested falls back to round.
    pen.setCapStyle(cap == PS_ENDCAP_FLAT ? Qt::FlatCap : cap == PS_ENDCAP_SQUARE ? Qt::SquareCap : Qt::RoundCap);
    pen.setJoinStyle(join == PS_JOIN_MITER ? Qt::MiterJoin : join == PS_JOIN_BEVEL ? Qt::BevelJoin : Qt::RoundJoin);
    p.Objects[p.U32(o)] = TPenObject { pen };
}

void OnCreateBrushIndirect(TPlayer &p, const TRecord &r)
{
    const std::uint32_t o = r.Body;
    const std::uint32_t style = p.U32(o + 4);
    // Every style other than BS_NULL gives a solid brush in the record's colour.
    p.Objects[p.U32(o)] = TBrushObject { style == BS_NULL ? QBrush(Qt::NoBrush) : QBrush(FromColorRef(p.U32(o + 8))) };
}

void OnExtCreateFontIndirectW(TPlayer &p, const TRecord &r)
{
    const std::uint32_t o = r.Body;
    QString face;
    // The face name is up to 32 UTF-16 units from offset 32, and it stops at the first zero unit.
    for (std::uint32_t i = 0; i < 32; ++i) {
        const auto c = static_cast<char16_t>(p.U32(o + 32 + 2 * i) & 0xFFFF);
        if (c == 0)
            break;
        face += QChar(c);
    }
    QFont font(face);
    // One glyph per character, as the record's advances assume: no ligatures, so a copied
    // or extracted "file" stays "file".
    font.setStyleStrategy(QFont::PreferNoShaping);
    const std::int32_t height = p.I32(o + 4);
    // negative: the character height; positive: the cell height, of which about 80 % is the em
    font.setPixelSize(std::max(1, height < 0 ? -height : height * 4 / 5));
    // The weight is clamped to the range that QFont accepts.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(p.I32(o + 20), 1, 1000)));
    // The italic, underline and strike-out flags are the three low bytes of the value at offset
    // 24.
    font.setItalic((p.U32(o + 24) & 0xFF) != 0);
    font.setUnderline(((p.U32(o + 24) >> 8) & 0xFF) != 0);
    font.setStrikeOut(((p.U32(o + 24) >> 16) & 0xFF) != 0);
    p.Objects[p.U32(o)] = TFontObject { font };
}

void OnSelectObject(TPlayer &p, const TRecord &r)
{
    const std::uint32_t h = p.U32(r.Body);
    // A handle equal to one of the stock constants selects a fixed pen or brush without looking at
    // the created objects.
    switch (h) {
    case WHITE_BRUSH:
        p.Dc.Brush = QBrush(Qt::white);
        return;
    case BLACK_BRUSH:
        p.Dc.Brush = QBrush(Qt::black);
        return;
    case NULL_BRUSH:
        p.Dc.Brush = QBrush(Qt::NoBrush);
        return;
    case WHITE_PEN:
        p.Dc.Pen = QPen(Qt::white, 0);
        return;
    case BLACK_PEN:
        p.Dc.Pen = QPen(Qt::black, 0);
        return;
    case NULL_PEN:
        p.Dc.Pen = QPen(Qt::NoPen);
        return;
    default:
        break;
    }
    const auto it = p.Objects.find(h);
    // An unknown handle is ignored, and the current pen, brush and font stay.
    if (it == p.Objects.end())
        return;
    if (const auto *pen = std::get_if<TPenObject>(&it->second))
        p.Dc.Pen = pen->Pen;
    else if (const auto *brush = std::get_if<TBrushObject>(&it->second))
        p.Dc.Brush = brush->Brush;
    else if (const auto *font = std::get_if<TFontObject>(&it->second))
        p.Dc.Font = font->Font;
}

void OnDeleteObject(TPlayer &p, const TRecord &r)
{
    // Erasing removes the object only from the map. A pen, brush or font already copied into the
    // context keeps drawing.
    p.Objects.erase(p.U32(r.Body));
}

// --- drawing ---

/// EMR_POLYGON (closed) and EMR_POLYLINE: bounds, count, points.
template<bool Closed> void OnPoly(TPlayer &p, const TRecord &r)
{
    // After the 16-byte bounds, the count is at 16 and the points start at 20.
    p.DrawPolys({ p.PointsAt(r.Body + 20, p.U32(r.Body + 16), r.End) }, Closed);
}

/// EMR_POLYPOLYGON (closed) and EMR_POLYPOLYLINE: bounds, number of polygons, total points, each
/// polygon's count, then all points.
template<bool Closed> void OnPolyPoly(TPlayer &p, const TRecord &r)
{
    const std::uint32_t o = r.Body;
    const std::uint32_t n = p.U32(o + 16);
    // Each polygon needs at least a 4-byte count, so a number of polygons above Size / 4 cannot
    // fit and the record is dropped. This also bounds the loop.
    if (n > r.Size / 4)
        return;
    QList<QPolygonF> polys;
    std::uint32_t pointsOffset = o + 24 + 4 * n;
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t count = p.U32(o + 24 + 4 * i);
        polys.append(p.PointsAt(pointsOffset, count, r.End));
        // The next polygon's points start 8 bytes per point after this polygon's points.
        pointsOffset += 8 * count;
    }
    p.DrawPolys(polys, Closed);
}

void OnRectangle(TPlayer &p, const TRecord &r)
{
    // The two corners are read as points and drawn as one closed, filled polygon.
    const QRectF rect(QPointF(p.PointAt(r.Body)), QPointF(p.PointAt(r.Body + 8)));
    p.DrawPolys({ QPolygonF(rect) }, true);
}

void OnExtTextOutW(TPlayer &p, const TRecord &r)
{
    const std::uint32_t o = r.Body;
    // The reference point is at 28, the character count at 36 and the string offset at 40. The
    // string offset is counted from the record's first byte.
    const QPointF ref(p.I32(o + 28), p.I32(o + 32));
    const std::uint32_t chars = p.U32(o + 36), offString = p.U32(o + 40);
    // The sum is taken in 64 bits, so a huge count cannot wrap, and the text must end inside the
    // record.
    if (static_cast<std::uint64_t>(offString) + 2ull * chars > r.Size)
        return;
    QString text;
    for (std::uint32_t i = 0; i < chars; ++i)
        text += QChar(static_cast<char16_t>(p.U32(r.Offset + offString + 2 * i) & 0xFFFF));
    p.UseLogical();
    p.Painter.setFont(p.Dc.Font);
    p.Painter.setPen(p.Dc.TextColor);
    const QFontMetricsF m(p.Dc.Font);
    QPointF at = ref;
    const std::uint32_t vertical = p.Dc.TextAlign & TA_BASELINE;
    // drawText places the baseline. TA_TOP therefore moves the point down by the ascent, TA_BOTTOM
    // moves it up by the descent, and TA_BASELINE leaves it as it is.
    if (vertical == 0)
        at.ry() += m.ascent(); // TA_TOP
    else if (vertical == TA_BOTTOM)
        at.ry() -= m.descent();
    const std::uint32_t horizontal = p.Dc.TextAlign & TA_CENTER;
    // Centred text shifts left by half its advance, and right-aligned text shifts left by the
    // whole advance.
    if (horizontal == TA_CENTER)
        at.rx() -= m.horizontalAdvance(text) / 2;
    else if (horizontal == TA_RIGHT)
        at.rx() -= m.horizontalAdvance(text);
    p.Painter.drawText(at, text);
}

/// Uncompressed 24- and 32-bit bitmaps, bottom-up or top-down.
void OnStretchDiBits(TPlayer &p, const TRecord &r)
{
    const std::uint32_t o = r.Body;
    // The destination position is at 16 and 20 and its size at 64 and 68. The header, bits offset
    // and byte count come at 40, 48 and 52, each relative to the record start.
    const QRectF dest(p.I32(o + 16), p.I32(o + 20), p.I32(o + 64), p.I32(o + 68));
    const std::uint32_t offBmi = p.U32(o + 40), offBits = p.U32(o + 48), cbBits = p.U32(o + 52);
    const std::uint32_t info = r.Offset + offBmi;
    const std::int32_t w = p.I32(info + 4), h = p.I32(info + 8);
    const std::uint32_t bpp = p.U32(info + 12) >> 16, compression = p.U32(info + 16);
    // Only uncompressed 24- or 32-bit images are drawn, with a positive width and a nonzero height
    // of at most 32768 in each direction.
    if (w <= 0 || h == 0 || w > 1 << 15 || std::abs(h) > 1 << 15 || compression != 0 || (bpp != 24 && bpp != 32))
        return;
    // Rows are padded to 4 bytes. Ten pixels at 24 bits take 30 bytes, so the stride is 32.
    const std::uint32_t stride = (static_cast<std::uint32_t>(w) * (bpp / 8) + 3) & ~3u;
    const std::uint32_t rows = static_cast<std::uint32_t>(std::abs(h));
    if (static_cast<std::uint64_t>(stride) * rows > cbBits || offBits + cbBits > r.Size)
        return;
    QImage img(w, static_cast<int>(rows), QImage::Format_RGB32);
    const auto *bits = reinterpret_cast<const unsigned char *>(p.Picture.Data().constData()) + r.Offset + offBits;
    for (std::uint32_t y = 0; y < rows; ++y) {
        // A positive height stores rows bottom-up, so image row y comes from stored row rows - 1 -
        // y.
        const unsigned char *line = bits + static_cast<size_t>(h > 0 ? rows - 1 - y : y) * stride;
        auto *out = reinterpret_cast<QRgb *>(img.scanLine(static_cast<int>(y)));
        for (std::int32_t x = 0; x < w; ++x) {
            const unsigned char *px = line + x * (bpp / 8);
            // Pixels are stored blue, green, red. The fourth byte of a 32-bit pixel is not read.
            out[x] = qRgb(px[2], px[1], px[0]);
        }
    }
    p.UseLogical();
    p.Painter.drawImage(dest, img);
}

// --- paths and clipping ---

void OnBeginPath(TPlayer &p, const TRecord &)
{
    p.InPath = true;
    // Beginning a path discards any path recorded before.
    p.Path = QPainterPath();
}

void OnEndPath(TPlayer &p, const TRecord &)
{
    // Ending a path stops the recording but keeps Path for a later SELECTCLIPPATH.
    p.InPath = false;
}

void OnSelectClipPath(TPlayer &p, const TRecord &r)
{
    // The path is mapped to device pixels with the mapping in force now, so later mapping changes
    // do not move the clip.
    QPainterPath device = p.LogicalToDevice().map(p.Path);
    device.setFillRule(p.Dc.FillRule);
    // RGN_AND intersects with an existing clip. Every other mode replaces the clip, and so does
    // RGN_AND when there is no clip yet.
    if (p.U32(r.Body) == RGN_AND && p.Dc.Clipped)
        p.Dc.Clip = p.Dc.Clip.intersected(device);
    else
        p.Dc.Clip = device;
    p.Dc.Clipped = true;
    // The path is used up by the selection, and the next path starts empty.
    p.Path = QPainterPath();
    p.ApplyClip();
}

/// Only the form that removes the clip region (no region data, RGN_COPY) is understood.
void OnExtSelectClipRgn(TPlayer &p, const TRecord &r)
{
    // A region data size of 0 at the body's start, together with RGN_COPY, removes the clip.
    if (p.U32(r.Body) == 0 && p.U32(r.Body + 4) == RGN_COPY) {
        p.Dc.Clipped = false;
        p.ApplyClip();
    }
}

using TRecordHandler = void (*)(TPlayer &, const TRecord &);

/// The records Play() draws or follows; every other record (EMR_HEADER, EMR_EOF, the modes our
/// drawing ignores, records of other programs) is skipped. A handler reads what lies outside its
/// record as 0 where the data ends, and checks the counts and offsets it follows itself.
const std::map<std::uint32_t, TRecordHandler> RecordHandlers = {
    { EMR_SETMAPMODE, OnSetMapMode },
    { EMR_SETWINDOWORGEX, OnSetDcPoint<&TDcState::WindowOrg> },
    { EMR_SETWINDOWEXTEX, OnSetDcPoint<&TDcState::WindowExt> },
    { EMR_SETVIEWPORTORGEX, OnSetDcPoint<&TDcState::ViewportOrg> },
    { EMR_SETVIEWPORTEXTEX, OnSetDcPoint<&TDcState::ViewportExt> },
    { EMR_SETPOLYFILLMODE, OnSetPolyFillMode },
    { EMR_SETTEXTALIGN, OnSetTextAlign },
    { EMR_SETTEXTCOLOR, OnSetTextColor },
    { EMR_SAVEDC, OnSaveDc },
    { EMR_RESTOREDC, OnRestoreDc },
    { EMR_CREATEPEN, OnCreatePen },
    { EMR_EXTCREATEPEN, OnExtCreatePen },
    { EMR_CREATEBRUSHINDIRECT, OnCreateBrushIndirect },
    { EMR_EXTCREATEFONTINDIRECTW, OnExtCreateFontIndirectW },
    { EMR_SELECTOBJECT, OnSelectObject },
    { EMR_DELETEOBJECT, OnDeleteObject },
    { EMR_POLYGON, OnPoly<true> },
    { EMR_POLYLINE, OnPoly<false> },
    { EMR_POLYPOLYGON, OnPolyPoly<true> },
    { EMR_POLYPOLYLINE, OnPolyPoly<false> },
    { EMR_RECTANGLE, OnRectangle },
    { EMR_EXTTEXTOUTW, OnExtTextOutW },
    { EMR_STRETCHDIBITS, OnStretchDiBits },
    { EMR_BEGINPATH, OnBeginPath },
    { EMR_ENDPATH, OnEndPath },
    { EMR_SELECTCLIPPATH, OnSelectClipPath },
    { EMR_EXTSELECTCLIPRGN, OnExtSelectClipRgn },
};

} // namespace

void TEmfPicture::Play(QPainter &painter, const QRectF &target) const
{
    // An empty picture, or bounds without area, draws nothing. This also keeps DeviceToTarget from
    // dividing by zero.
    if (FRecords.empty() || FBounds.width() <= 0 || FBounds.height() <= 0)
        return;
    // The painter's state is saved because the handlers change its transform, clip, pen, brush and
    // font, and restore() undoes them all.
    painter.save();
    TPlayer player(*this, painter, target);
    player.ApplyClip();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const TRecordInfo &rec : FRecords) {
        const auto handler = RecordHandlers.find(rec.Type);
        if (handler != RecordHandlers.end())
            handler->second(player, { rec.Offset, rec.Size, rec.Offset + 8, rec.Offset + rec.Size });
    }
    painter.restore();
}
