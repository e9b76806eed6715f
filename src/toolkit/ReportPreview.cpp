// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReportPreview.h"

#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

#include "toolkit/ReportEngine.h"

namespace {

/// The paper of the prepared page in millimetres; A4 upright while nothing is prepared.
QSizeF PaperOf(const TReport &report)
{
    // With no prepared page the fallback is an upright A4 sheet of 210 by 297 mm, so the zoom
    // still has a paper to fit.
    const TPreparedPage *page = report.Prepared();
    return page ? page->PaperSize() : QSizeF(210, 297);
}

} // namespace

/// The pages on grey, one below the other: white paper with a thin frame, each drawn by the
/// prepared page itself.
class TPageView : public QWidget
{
public:
    TPageView(const TReport &report, QWidget *parent)
        : QWidget(parent)
        , FReport(report)
    {
        // Switched off because paintEvent fills the whole widget with the desk colour itself
        // before it draws the papers.
        setAutoFillBackground(false);
    }
    // Sizes the widget to hold every paper, with a Border of 12 pixels around and between them,
    // then repaints. The width is the widest paper's right edge plus a border, and the height is
    // the last paper's bottom plus a border. At zoom 1 (about 3.78 pixels per mm) one A4 page
    // rounds to 794 by 1123 pixels, so the widget becomes 818 by 1147.
    void SetPixelsPerMm(double ppm)
    {
        FPpm = ppm;
        int width = 0, height = Border;
        for (const QRect &paper : PaperRects()) {
            width = std::max(width, paper.right() + 1 + Border);
            height = paper.bottom() + 1 + Border;
        }
        // With nothing prepared, the widget still takes the size of one sheet of the fallback
        // paper, although paintEvent then paints only the grey desk.
        if (FReport.PreparedPages().empty()) {
            const QSizeF paper = PaperOf(FReport);
            width = static_cast<int>(std::lround(paper.width() * ppm)) + 2 * Border;
            height = static_cast<int>(std::lround(paper.height() * ppm)) + 2 * Border;
        }
        setFixedSize(QSize(width, height));
        update();
    }
    /// Where each prepared page's paper stands in the view, top to bottom.
    std::vector<QRect> PaperRects() const
    {
        // Each page's size is rounded to whole pixels on its own, and the pages follow one another
        // with a Border gap. SetPixelsPerMm and paintEvent both work from these rectangles, so the
        // widget's size and the drawing stay in step.
        std::vector<QRect> rects;
        int top = Border;
        for (const TPreparedPage &page : FReport.PreparedPages()) {
            const QSizeF paper = page.PaperSize();
            const QSize size(static_cast<int>(std::lround(paper.width() * FPpm)),
                static_cast<int>(std::lround(paper.height() * FPpm)));
            rects.emplace_back(QPoint(Border, top), size);
            top += size.height() + Border;
        }
        return rects;
    }
    static constexpr int Border = 12;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The desk around the paper: mid grey, darker under a dark scheme; the paper stays white.
        const QColor window = palette().color(QPalette::Window);
        // darker(160) divides the window colour's brightness by 1.6; a lightness below 0.5 is what
        // counts as a dark scheme.
        p.fillRect(rect(), window.lightnessF() < 0.5 ? window.darker(160) : QColor(128, 128, 128));
        const std::vector<QRect> rects = PaperRects();
        for (size_t i = 0; i < rects.size(); ++i) {
            const QRectF paper(rects[i]);
            p.fillRect(paper, Qt::white);
            p.setPen(Qt::black);
            // The frame rectangle is widened by half a pixel each way, so its line surrounds the
            // white fill rather than lying inside it.
            p.drawRect(paper.adjusted(-0.5, -0.5, 0.5, 0.5));
            // Index i pairs each rectangle with its page because PaperRects walks PreparedPages in
            // the same order. The page draws its own content into its paper rectangle, given in
            // pixels.
            FReport.PreparedPages()[i].Render(p, paper);
        }
    }

private:
    const TReport &FReport;
    double FPpm = 1;
};

// The zoom box and the scroll area are built before the final UpdatePageView, since PixelsPerMm
// reads both. FZoom starts at 0, which matches the data of the first zoom item, so the window
// opens at page width without any change signal.
TReportPreview::TReportPreview(TReport &report, QWidget *parent)
    : QDialog(parent)
    , FReport(report)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(tr("Preview"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QToolBar(this);
    layout->addWidget(bar);

    QAction *print = bar->addAction(tr("Print"), this, &TReportPreview::PrintClick);
    print->setObjectName(QStringLiteral("actPrint"));
    print->setShortcut(QKeySequence::Print);
    auto *exportButton = new QToolButton(bar);
    exportButton->setText(tr("Export"));
    exportButton->setPopupMode(QToolButton::InstantPopup);
    exportButton->setObjectName(QStringLiteral("btnExport"));
    // InstantPopup makes a click open the menu at once, so the button has no default action of its
    // own.
    QAction *pdf = exportButton->addAction(tr("PDF file..."));
    pdf->setObjectName(QStringLiteral("actExportPdf"));
    connect(pdf, &QAction::triggered, this, &TReportPreview::ExportPdfClick);
    QAction *rtf = exportButton->addAction(tr("RTF file..."));
    rtf->setObjectName(QStringLiteral("actExportRtf"));
    connect(rtf, &QAction::triggered, this, &TReportPreview::ExportRtfClick);
    bar->addWidget(exportButton);

    FZoomBox = new QComboBox(bar);
    FZoomBox->setObjectName(QStringLiteral("cbZoom"));
    // Each item's data is the factor handed to SetZoom: 0 stands for page width, -1 for whole
    // page, and a percentage becomes a factor, such as 1.5 for 150 %.
    FZoomBox->addItem(tr("Page width"), 0.0);
    FZoomBox->addItem(tr("Whole page"), -1.0);
    for (int percent : { 50, 75, 100, 150, 200, 300 })
        FZoomBox->addItem(QStringLiteral("%1 %").arg(percent), percent / 100.0);
    bar->addWidget(FZoomBox);
    // Picking an item goes through SetZoom, whose own update of the box is blocked from signalling
    // back here.
    connect(FZoomBox, &QComboBox::currentIndexChanged, this,
        [this](int index) { SetZoom(FZoomBox->itemData(index).toDouble()); });

    QAction *setup = bar->addAction(tr("Page setup"), this, &TReportPreview::PageSetupClick);
    setup->setObjectName(QStringLiteral("actPageSetup"));

    FScroll = new QScrollArea(this);
    FScroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    FScroll->setBackgroundRole(QPalette::Dark);
    FPage = new TPageView(FReport, FScroll);
    FScroll->setWidget(FPage);
    layout->addWidget(FScroll, 1);
    // The viewport's resize events reach eventFilter, where the fitting zooms are computed again.
    FScroll->viewport()->installEventFilter(this);
    // The first UpdatePageView works from the viewport's size before the window is shown; later
    // resizes correct it through eventFilter.
    resize(1000, 700);
    UpdatePageView();
}

TReportPreview::~TReportPreview() = default;

// Stores the factor, selects the matching zoom item when the list has one, and resizes the page
// view. A factor such as 1.25 leaves the box as it is. The signal blocker stops the box's index
// change from calling SetZoom again.
void TReportPreview::SetZoom(double factor)
{
    FZoom = factor;
    const int index = FZoomBox->findData(factor);
    if (index >= 0 && index != FZoomBox->currentIndex()) {
        const QSignalBlocker block(FZoomBox);
        FZoomBox->setCurrentIndex(index);
    }
    UpdatePageView();
}

double TReportPreview::PixelsPerMm() const
{
    const QSizeF paper = PaperOf(FReport);
    const QSize room = FScroll->viewport()->size() - QSize(2 * TPageView::Border, 2 * TPageView::Border);
    // The vertical scroll bar appears at page width; leave it its room so no horizontal one follows.
    const int scrollBar = FScroll->verticalScrollBar()->sizeHint().width();
    // Page width takes the room less a scroll bar's width while no bar is shown, because the
    // widened page will bring one. With a viewport 1000 pixels wide, no bar and a 17-pixel hint,
    // (976 - 17) / 210 gives about 4.57 pixels per mm on A4. The result is never below 0.2.
    if (FZoom == 0)
        return std::max(
            0.2, (room.width() - (FScroll->verticalScrollBar()->isVisible() ? 0 : scrollBar)) / paper.width());
    // Whole page takes the smaller of the width and height scales, so the entire paper fits in the
    // viewport, again with at least 0.2.
    if (FZoom < 0)
        return std::max(0.2, std::min(room.width() / paper.width(), room.height() / paper.height()));
    // A fixed factor times 96 pixels per 25.4 mm; 1.5 gives about 5.67 pixels per mm.
    return FZoom * 96 / 25.4;
}

void TReportPreview::UpdatePageView()
{
    FPage->SetPixelsPerMm(PixelsPerMm());
}

// Only viewport resizes under a fitting zoom (0 or -1) rescale the page; fixed factors keep their
// size. The result is whatever QDialog's own filter returns.
bool TReportPreview::eventFilter(QObject *watched, QEvent *event)
{
    // The fitting zooms follow the room the page has, which the layout settles after the window's
    // own resize.
    if (watched == FScroll->viewport() && event->type() == QEvent::Resize && FZoom <= 0)
        UpdatePageView();
    return QDialog::eventFilter(watched, event);
}

void TReportPreview::PrintClick()
{
    // The report configures the printer before the dialog opens, so the dialog starts from those
    // settings. Cancelling prints nothing, and a false result from Print is reported in a message
    // box.
    QPrinter printer(QPrinter::HighResolution);
    FReport.ConfigurePrinter(printer);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!FReport.Print(printer))
        QMessageBox::critical(this, tr("Print"), tr("The report could not be printed."));
}

void TReportPreview::ExportTo(const QString &filter, const QString &suffix, bool pdf)
{
    // Cancelling the file dialog changes nothing. The suffix is appended only when the name has
    // none: "report" becomes "report.pdf", while "report.txt" stays as it is. Any std::exception
    // from the export is shown with its message text.
    QString file = QFileDialog::getSaveFileName(this, tr("Export"), QString(), filter);
    if (file.isEmpty())
        return;
    if (QFileInfo(file).suffix().isEmpty())
        file += suffix;
    try {
        if (pdf)
            FReport.ExportPdf(file.toStdString());
        else
            FReport.ExportRtf(file.toStdString());
    } catch (const std::exception &e) {
        QMessageBox::critical(this, tr("Export"), QString::fromUtf8(e.what()));
    }
}

void TReportPreview::ExportPdfClick()
{
    ExportTo(tr("PDF file (*.pdf)"), QStringLiteral(".pdf"), true);
}

void TReportPreview::ExportRtfClick()
{
    ExportTo(tr("Rich Text file (*.rtf)"), QStringLiteral(".rtf"), false);
}

void TReportPreview::PageSetupClick()
{
    // Returns at once when nothing is prepared. The dialog starts from the prepared page's layout.
    // On acceptance every prepared page takes the chosen orientation and the margins in
    // millimetres, and also the paper size unless the dialog reports a custom size, in which case
    // each page keeps its own. The view is then resized for the new papers.
    TPreparedPage *page = FReport.MutablePrepared();
    if (!page)
        return;
    std::vector<TPreparedPage> &pages = FReport.MutablePreparedPages();
    QPrinter printer;
    printer.setPageLayout(page->Layout());
    QPageSetupDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QPageLayout layout = printer.pageLayout();
    for (TPreparedPage &each : pages) {
        each.Paper = layout.pageSize().id() == QPageSize::Custom ? each.Paper : layout.pageSize().id();
        each.Orientation = layout.orientation();
        each.Margins = layout.margins(QPageLayout::Millimeter);
    }
    UpdatePageView();
}
