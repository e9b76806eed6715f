// SPDX-License-Identifier: GPL-3.0-or-later
// The report layer on the real writers: expressions, preparation and its error report, PDF through
// Qt (checked with poppler's tools), RTF (read back), printing and the preview window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cstdlib>

#include "FileSizeLimit.h"
#include "toolkit/EmfWriter.h"
#include "toolkit/ReportEngine.h"
#include "toolkit/ReportPreview.h"
#include "toolkit/RtfTestReader.h"
#include "toolkit/RtfWriter.h"
#include "toolkit/TestTools.h"

namespace {

/// An EMF of `size` with a red and a blue half, saved to `file`.
void WriteEmf(const QString &file, QSize size)
{
    // Builds the drawing in memory. The blue half's width is the rest of the width, not width/2
    // again, so odd sizes leave no gap: for 301 px, red covers 0..149 and blue covers 150..300.
    TEmfDevice emf(size);
    QPainter p(&emf);
    p.fillRect(QRect(0, 0, size.width() / 2, size.height()), Qt::red);
    p.fillRect(QRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height()), Qt::blue);
    // The painter is ended before SaveToFile, so all of the drawing is on the device before it is
    // written out.
    p.end();
    emf.SaveToFile(file.toStdString());
}

/// A landscape A4 template like the drive report: title, picture, footer.
struct TSampleReport
{
    // Title and Picture are the objects returned by page.Add, kept so the tests can change their
    // content after construction. ShownErrors and ErrorReports record the list the error handler
    // last received and how many times it ran.
    TReport Report;
    TReportMemo *Title;
    TReportPicture *Picture;
    QStringList ShownErrors;
    int ErrorReports = 0;

    // Holds the template itself. The lambda below captures this, so an instance must stay where it
    // was built and must not be copied or moved.
    TSampleReport()
    {
        TReportPage &page = Report.Page();
        page.Orientation = QPageLayout::Landscape;
        // Rectangles are in millimetres. The 277 mm width is the printable width of landscape A4
        // with 10 mm margins, which the PDF test measures from.
        Title = page.Add<TReportMemo>(QStringLiteral("Memo1"), QRectF(0, 1, 277, 30));
        Title->Text = QStringLiteral("Disk Report for Drive [drive]");
        Title->Font = QFont(QStringLiteral("Arial"), 16, QFont::Bold, true);
        Title->Alignment = Qt::AlignHCenter | Qt::AlignTop;
        Picture = page.Add<TReportPicture>(QStringLiteral("Picture1"), QRectF(0, 15, 277, 167));
        // The category name starts with a space. It shows up among VariableNames but gives an
        // error when used as a value.
        Report.AddCategory(QStringLiteral(" New Category1"));
        // Declares drive with an empty value, so the name exists before any test sets it.
        Report.SetVariable(QStringLiteral("drive"), QVariant());
        Report.SetOnShowErrors([this](const QStringList &e) {
            ShownErrors = e;
            ++ErrorReports;
        });
    }
};

/// Runs `check` on the first modal window that opens, then closes it.
void OnNextModal(std::function<void(QWidget *)> check)
{
    // The timer's parent is qApp, so it outlives the caller. It checks every 20 ms until a modal
    // window exists, which lets the check run inside that window's own event loop while the test
    // is blocked in exec.
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, check] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            timer->stop();
            check(w);
            // Closing the window ends its modal loop, so the blocked call in the test returns.
            w->close();
            // The timer is the sender of the running slot, so it is deleted later and not at once.
            timer->deleteLater();
        }
    });
    timer->start(20);
}

} // namespace

TEST(TReport, EvaluatesExpressionsThroughGetValueThenVariables)
{
    TReport report;
    report.AddCategory(QStringLiteral(" New Category1"));
    report.SetVariable(QStringLiteral("drive"), QStringLiteral("var"));
    report.SetVariable(QStringLiteral("empty"), QVariant());
    // The handler is asked first. A name it leaves untouched falls through to the variables, such
    // as empty below.
    report.SetOnGetValue([](const QString &name, QVariant &value) {
        if (name == QLatin1String("drive"))
            value = QStringLiteral("C:");
        if (name == QLatin1String("tricky"))
            value = QStringLiteral("[drive]");
    });
    struct Case
    {
        QString text, expected;
        int errors;
    };
    // Each case lists its text, the expected result and how many errors it gives. An unknown name
    // gives an empty result and one error. An empty value gives nothing in its place. An unclosed
    // bracket stays as written. A value that contains brackets is not expanded again. Page# and
    // TotalPages# are built in.
    const Case cases[] = {
        { QStringLiteral("Disk Report for Drive [drive]"), QStringLiteral("Disk Report for Drive C:"), 0 },
        { QStringLiteral("[Drive]"), QString(), 1 }, // names are case-sensitive: no such variable
        { QStringLiteral("[empty]|"), QStringLiteral("|"), 0 },
        { QStringLiteral("[tricky]"), QStringLiteral("[drive]"), 0 }, // values are not evaluated again
        { QStringLiteral("a [b"), QStringLiteral("a [b"), 0 },
        { QStringLiteral("[ New Category1]"), QString(), 1 }, // a category is no value
        { QStringLiteral("[Page#] of [TotalPages#]"), QStringLiteral("1 of 1"), 0 },
    };
    // Each case gets a fresh error list, so the counts do not add up across cases.
    for (const Case &c : cases) {
        QStringList errors;
        EXPECT_EQ(report.Evaluate(c.text, errors), c.expected) << c.text.toStdString();
        EXPECT_EQ(errors.size(), c.errors) << c.text.toStdString();
    }
    // Without the handler the variable answers.
    report.SetOnGetValue(nullptr);
    QStringList errors;
    EXPECT_EQ(report.Evaluate(QStringLiteral("[drive]"), errors), QStringLiteral("var"));
    EXPECT_EQ(report.VariableNames(),
        (QStringList { QStringLiteral(" New Category1"), QStringLiteral("drive"), QStringLiteral("empty") }));
}

TEST(TReport, PrepareCallsBeforePrintPerObjectAndCollectsErrors)
{
    QTemporaryDir dir;
    const QString emf = dir.filePath(QStringLiteral("tmp.emf"));
    WriteEmf(emf, QSize(300, 200));
    TSampleReport s;
    // Object lookup ignores case, so "picture1" finds Picture1, unlike names in expressions. An
    // unknown name gives nullptr.
    EXPECT_EQ(s.Report.FindObject(QStringLiteral("picture1")), s.Picture);
    EXPECT_EQ(s.Report.FindObject(QStringLiteral("Picture2")), nullptr);
    QStringList calls;
    // Runs once per object, in page order. drive is set during Memo1's own call and still reaches
    // its text, so the text is evaluated after that object's handler has run.
    s.Report.SetOnBeforePrint([&](TReportObject *sender) {
        calls << sender->Name();
        s.Picture->LoadFromFile(emf.toStdString());
        s.Report.SetVariable(QStringLiteral("drive"), QStringLiteral("D:"));
    });
    ASSERT_TRUE(s.Report.PrepareReport());
    EXPECT_EQ(calls, (QStringList { QStringLiteral("Memo1"), QStringLiteral("Picture1") }));
    const TPreparedPage *page = s.Report.Prepared();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->Items.size(), 2u);
    EXPECT_EQ(page->Items[0].Text, QStringLiteral("Disk Report for Drive D:"));
    EXPECT_EQ(page->Items[1].PixelSize(), QSize(300, 200));
    // 300 x 200 in a 277 x 167 frame: full height, centred across.
    const QRectF fitted = page->Items[1].PictureRect();
    EXPECT_NEAR(fitted.height(), 167, 1e-9);
    EXPECT_NEAR(fitted.center().x(), 138.5, 1e-9);
    EXPECT_EQ(s.ErrorReports, 0);

    // A failing handler: every error is collected, the report shows them once, nothing is prepared.
    s.Report.SetOnBeforePrint([](TReportObject *sender) {
        throw std::runtime_error("Datei /x/" + sender->Name().toStdString() + " kann nicht erstellt werden");
    });
    EXPECT_FALSE(s.Report.PrepareReport());
    EXPECT_EQ(s.Report.Prepared(), nullptr);
    EXPECT_EQ(s.ErrorReports, 1);
    EXPECT_EQ(s.ShownErrors,
        (QStringList { QStringLiteral("Datei /x/Memo1 kann nicht erstellt werden"),
            QStringLiteral("Datei /x/Picture1 kann nicht erstellt werden") }));
}

TEST(TReport, DefaultErrorReportIsAMessageBox)
{
    TReport report;
    // [nope] names no variable, so preparation fails. No error handler is set, so the default
    // report applies.
    report.Page().Add<TReportMemo>(QStringLiteral("Memo1"), QRectF(0, 0, 50, 10))->Text = QStringLiteral("[nope]");
    QString shown;
    // Armed before PrepareReport because the message box is modal and blocks that call until the
    // timer closes it.
    OnNextModal([&](QWidget *w) {
        if (auto *box = qobject_cast<QMessageBox *>(w))
            shown = box->text();
    });
    EXPECT_FALSE(report.PrepareReport());
    EXPECT_TRUE(shown.startsWith(QStringLiteral("The following error(s) have occured:\n"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("[nope]")));
}

TEST(TReport, ExportsOneLandscapeA4PdfPageWithTextAndEmbeddedFonts)
{
    QTemporaryDir dir;
    const QString emf = dir.filePath(QStringLiteral("tmp.emf"));
    // 600 x 400 has the same 1.5 ratio, so the picture gets the fitted size traced in the previous
    // test.
    WriteEmf(emf, QSize(600, 400));
    TSampleReport s;
    s.Report.SetOnBeforePrint([&](TReportObject *) {
        s.Picture->LoadFromFile(emf.toStdString());
        s.Report.SetVariable(QStringLiteral("drive"), QStringLiteral("C:"));
    });
    ASSERT_TRUE(s.Report.PrepareReport());
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    s.Report.ExportPdf(pdf.toStdString());

    // An empty output is read as a missing or failing tool.
    const QString info = RunTool(QStringLiteral("pdfinfo"), { pdf });
    ASSERT_FALSE(info.isEmpty()) << "pdfinfo (poppler-utils) missing or failed";
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    // 842 x 595 pt is A4 (297 x 210 mm) across at 72 pt per inch, which shows that landscape
    // reached the PDF.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+842 x 595 pts")))) << info.toStdString();
    EXPECT_TRUE(RunTool(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") })
                    .contains(QStringLiteral("Disk Report for Drive C:")));
    // mid(2) skips the two heading lines of pdffonts. Every other non-blank line is a font and
    // must show a yes column for embedding.
    const QStringList fonts = RunTool(QStringLiteral("pdffonts"), { pdf }).split(QLatin1Char('\n')).mid(2);
    ASSERT_FALSE(fonts.join(QString()).trimmed().isEmpty());
    for (const QString &line : fonts) {
        if (!line.trimmed().isEmpty()) {
            EXPECT_TRUE(line.contains(QStringLiteral(" yes "))) << "not embedded: " << line.toStdString();
        }
    }

    // The picture is drawn as vectors: rendering the page shows both halves at their places.
    const QString png = dir.filePath(QStringLiteral("page"));
    // -singlefile writes exactly one file named png plus ".png". 20 dpi is enough to sample the
    // two colour halves.
    RunTool(QStringLiteral("pdftoppm"),
        { QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
            png });
    const QImage page(png + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    // Picture 600 x 400 fitted to 277 x 167 mm: 250.5 x 167 mm, from x = 10 + 13.25 mm.
    auto at = [&](double xMm, double yMm) {
        return page.pixelColor(int(xMm / 297 * page.width()), int(yMm / 210 * page.height()));
    };
    EXPECT_GT(at(60, 110).red(), 200);
    EXPECT_LT(at(60, 110).blue(), 80);
    EXPECT_GT(at(230, 110).blue(), 200);
    EXPECT_EQ(at(5, 110), QColor(Qt::white)); // margin
}

TEST(TReport, RtfHoldsTitlePictureAndEscapesHostileText)
{
    QTemporaryDir dir;
    const QString emf = dir.filePath(QStringLiteral("tmp.emf"));
    WriteEmf(emf, QSize(500, 300));
    // Mixes RTF's own control characters (braces, backslash, a \par word) with non-ASCII text and
    // a character outside the basic plane. All of it must come back as text.
    const QString hostile = QStringLiteral("/mnt/{x}\\y Größe ☃ 😀 \\par }{");
    TSampleReport s;
    s.Report.SetOnGetValue([&](const QString &name, QVariant &value) {
        if (name == QLatin1String("drive"))
            value = hostile;
    });
    s.Report.SetOnBeforePrint([&](TReportObject *) { s.Picture->LoadFromFile(emf.toStdString()); });
    ASSERT_TRUE(s.Report.PrepareReport());
    const QString file = dir.filePath(QStringLiteral("report.rtf"));
    s.Report.ExportRtf(file.toStdString());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray rtf = f.readAll();
    // Each byte must be below 0x80, so every non-ASCII character has to be written as an escape.
    for (char c : rtf)
        ASSERT_TRUE(static_cast<unsigned char>(c) < 0x80) << "RTF must be 7-bit";
    const TRtfContent content = ReadRtf(rtf);
    EXPECT_TRUE(content.Balanced);
    EXPECT_TRUE(content.Text.contains(QStringLiteral("Disk Report for Drive ") + hostile))
        << content.Text.toStdString();
    EXPECT_EQ(content.Pictures, 1);
    EXPECT_EQ(content.Blips, QStringList { QStringLiteral("emfblip") });
    // The embedded picture bytes must equal the loaded EMF byte for byte.
    EXPECT_EQ(content.FirstPictureData, s.Picture->Emf().Data());
    // The control words must include pngblip as well, while the reader lists only emfblip for the
    // picture.
    for (const char *word : { "landscape", "lndscpsxn", "pngblip" })
        EXPECT_TRUE(content.Words.contains(QLatin1String(word))) << word;
    // 297 mm / 25.4 × 1440 = 16837.8, rounded to 16838 twips. 210 mm gives 11905.5, rounded to
    // 11906.
    EXPECT_TRUE(content.Words.contains(QStringLiteral("paperw"))); // 297 mm = 16838 twips
    EXPECT_TRUE(rtf.contains("\\paperw16838\\paperh11906"));

    // A raster picture goes in as PNG alone.
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::green);
    const QString png = dir.filePath(QStringLiteral("p.png"));
    ASSERT_TRUE(image.save(png));
    // Loading a PNG into the same picture and preparing again replaces the earlier page.
    s.Report.SetOnBeforePrint([&](TReportObject *) { s.Picture->LoadFromFile(png.toStdString()); });
    ASSERT_TRUE(s.Report.PrepareReport());
    // RtfDocument builds the RTF in memory from the prepared page, with no file involved.
    const TRtfContent raster = ReadRtf(RtfDocument(*s.Report.Prepared()));
    EXPECT_EQ(raster.Pictures, 1);
    EXPECT_EQ(raster.Blips, QStringList { QStringLiteral("pngblip") });
    EXPECT_EQ(QImage::fromData(raster.FirstPictureData).pixelColor(5, 5), QColor(Qt::green));
}

TEST(TReport, PrintsThroughQPrinterAndRefusesUnwritableOutputs)
{
    QTemporaryDir dir;
    TSampleReport s;
    s.Report.SetVariable(QStringLiteral("drive"), QStringLiteral("E:"));
    ASSERT_TRUE(s.Report.PrepareReport());
    QPrinter printer(QPrinter::HighResolution);
    // The printer takes its paper and orientation from the report. The output file name then makes
    // Qt write a PDF that the poppler tools can read.
    s.Report.ConfigurePrinter(printer);
    const QString out = dir.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(out);
    ASSERT_TRUE(s.Report.Print(printer));
    EXPECT_TRUE(
        RunTool(QStringLiteral("pdftotext"), { out, QStringLiteral("-") }).contains(QStringLiteral("Drive E:")));
    EXPECT_TRUE(RunTool(QStringLiteral("pdfinfo"), { out })
                    .contains(QRegularExpression(QStringLiteral("Page size:\\s+842 x 595 pts"))));

    // "plain" is a regular file, so no path below it can be created, whoever runs the test.
    QFile blocker(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    for (const char *name : { "plain/r.pdf", "plain/r.rtf" }) {
        const std::string file = dir.filePath(QString::fromLatin1(name)).toStdString();
        try {
            if (QString::fromLatin1(name).endsWith(QLatin1String("pdf")))
                s.Report.ExportPdf(file);
            else
                s.Report.ExportRtf(file);
            // ADD_FAILURE, unlike FAIL, lets the loop go on to the second format.
            ADD_FAILURE() << "no error for " << name;
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(std::string(e.what()), "Datei " + file + " kann nicht erstellt werden");
        }
    }
}

// Pages prepared one after the other, and one placed in front, reach every output in order, each
// export page with its own paper; preparing with a clear starts over with one page.
TEST(TReport, SeveralPagesReachPdfPrinterAndRtfInOrder)
{
    QTemporaryDir dir;
    TSampleReport s;
    for (const QString &drive : { QStringLiteral("A:"), QStringLiteral("B:") }) {
        s.Report.SetVariable(QStringLiteral("drive"), drive);
        // True clears the earlier pages only for A:. B: is added after it, giving two pages.
        ASSERT_TRUE(s.Report.PrepareReport(drive == QLatin1String("A:")));
    }
    // A copy of the page Prepared() returns, cut down to its first item, the title, turned upright
    // and given new text.
    TPreparedPage cover = *s.Report.Prepared();
    cover.Orientation = QPageLayout::Portrait;
    cover.Items.resize(1);
    cover.Items[0].Text = QStringLiteral("Cover");
    // Index 0 puts the cover in front of both drive pages.
    s.Report.InsertPreparedPage(0, cover);
    ASSERT_EQ(s.Report.PreparedPages().size(), 3u);

    const QString pdf = dir.filePath(QStringLiteral("r.pdf")), printed = dir.filePath(QStringLiteral("p.pdf"));
    s.Report.ExportPdf(pdf.toStdString());
    QPrinter printer(QPrinter::HighResolution);
    s.Report.ConfigurePrinter(printer);
    printer.setOutputFileName(printed);
    ASSERT_TRUE(s.Report.Print(printer));
    const QStringList titles = { QStringLiteral("Cover"), QStringLiteral("Drive A:"), QStringLiteral("Drive B:") };
    // Exporting and printing must give the same three pages in the same order.
    for (const QString &file : { pdf, printed }) {
        EXPECT_TRUE(RunTool(QStringLiteral("pdfinfo"), { file })
                        .contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))));
        for (int page = 1; page <= 3; ++page) {
            const QString n = QString::number(page);
            const QString text = RunTool(QStringLiteral("pdftotext"),
                { QStringLiteral("-f"), n, QStringLiteral("-l"), n, file, QStringLiteral("-") });
            EXPECT_TRUE(text.contains(titles[page - 1])) << file.toStdString() << " " << page;
        }
    }
    // With -f and -l, pdfinfo prints each page's size. The cover must be upright (595 x 842) while
    // page 2 stays across.
    const QString sizes = RunTool(QStringLiteral("pdfinfo"),
        { QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("2"), pdf });
    EXPECT_TRUE(sizes.contains(QRegularExpression(QStringLiteral("Page +1 size:\\s+595 x 842"))))
        << sizes.toStdString();
    EXPECT_TRUE(sizes.contains(QRegularExpression(QStringLiteral("Page +2 size:\\s+842 x 595"))))
        << sizes.toStdString();

    const TRtfContent rtf = ReadRtf(RtfDocument(s.Report.PreparedPages()));
    EXPECT_TRUE(rtf.Balanced);
    // Three pages give two section breaks. Only the two landscape sections carry lndscpsxn.
    EXPECT_EQ(rtf.Words.count(QStringLiteral("sect")), 2);
    EXPECT_EQ(rtf.Words.count(QStringLiteral("lndscpsxn")), 2); // the cover's section is upright
    EXPECT_LT(rtf.Text.indexOf(QStringLiteral("Cover")), rtf.Text.indexOf(QStringLiteral("Drive A:")));
    EXPECT_LT(rtf.Text.indexOf(QStringLiteral("Drive A:")), rtf.Text.indexOf(QStringLiteral("Drive B:")));

    // Preparing with a clear drops every page, including the inserted cover.
    ASSERT_TRUE(s.Report.PrepareReport(true));
    EXPECT_EQ(s.Report.PreparedPages().size(), 1u);
}

#ifndef _WIN32
TEST(TReportPreview, FailedExportIsShownAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.pdf"));
    {
        // An earlier file at the target path, which the failed export must leave as it is.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the old report");
    }
    TSampleReport s;
    s.Report.SetVariable(QStringLiteral("drive"), QStringLiteral("C:"));
    ASSERT_TRUE(s.Report.PrepareReport());
    TReportPreview preview(s.Report);
    // Answers the file dialog, agrees to replace the old file, and keeps the error's text.
    QString shown;
    // Answers every modal window of the export in turn. Before it accepts a dialog or clicks Yes,
    // it arms itself again, because that action opens the next modal (the overwrite question, then
    // the error box), and that window would block without a watcher. It reads itself through a
    // reference, so it can re-arm.
    std::function<void(QWidget *)> answer = [&](QWidget *w) {
        if (auto *dialog = qobject_cast<QFileDialog *>(w)) {
            if (QWidget *typing = dialog->focusWidget())
                typing->clearFocus(); // the dialog leaves a name field alone while it has the focus
            dialog->selectFile(file);
            OnNextModal(answer);
            static_cast<QDialog *>(dialog)->accept(); // as the dialog's Save button does
        } else if (auto *box = qobject_cast<QMessageBox *>(w)) {
            // The critical box is the export error. Its text is kept and OnNextModal closes it.
            // Any other box with a Yes button is the overwrite question.
            if (box->icon() == QMessageBox::Critical)
                shown = box->text();
            else if (QAbstractButton *yes = box->button(QMessageBox::Yes)) {
                OnNextModal(answer);
                yes->click();
            }
        }
    };
    OnNextModal(answer);
    {
        // The export runs while diskFull, built with 1024, is in scope. The test then expects a
        // write failure, which the scope's end lifts before the checks.
        TFileSizeLimit diskFull(1024);
        preview.ExportPdfClick();
    }
    EXPECT_EQ(shown, QStringLiteral("Datei %1 kann nicht erstellt werden").arg(file));
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("the old report"));
    // Only the old file remains, hidden files included, so the failed export left nothing else in
    // the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("report.pdf") });
}
#endif

TEST(TReportPreview, OpensModalMaximisedAtPageWidthWithItsFourCommands)
{
    TSampleReport s;
    s.Report.SetVariable(QStringLiteral("drive"), QStringLiteral("C:"));
    ASSERT_TRUE(s.Report.PrepareReport());
    // An ASSERT inside the lambda returns only from the lambda, so seen shows that the check
    // reached this far at all.
    bool seen = false;
    OnNextModal([&](QWidget *w) {
        auto *preview = qobject_cast<TReportPreview *>(w);
        ASSERT_NE(preview, nullptr);
        seen = true;
        EXPECT_TRUE(preview->isModal());
        EXPECT_TRUE(preview->windowState() & Qt::WindowMaximized);
        // Zoom 0 is page width, measured below.
        EXPECT_EQ(preview->Zoom(), 0);
        auto *scroll = preview->findChild<QScrollArea *>();
        // The maximised geometry may reach the window a few events after it became modal (more so on
        // a loaded machine): let it settle before measuring.
        for (int i = 0; i < 200 && std::abs(scroll->widget()->width() - scroll->viewport()->width()) > 30; ++i) {
            QThread::msleep(5);
            QCoreApplication::processEvents();
        }
        // page width: the paper (plus its grey border) spans the viewport's width
        EXPECT_NEAR(scroll->widget()->width(), scroll->viewport()->width(), 30);
        QStringList commands;
        // Actions without text are skipped, so only the named commands count.
        for (QAction *a : preview->findChild<QToolBar *>()->actions())
            if (!a->text().isEmpty())
                commands << a->text();
        EXPECT_EQ(commands, (QStringList { QStringLiteral("Print"), QStringLiteral("Page setup") }));
        QStringList exports;
        for (QAction *a : preview->findChild<QToolButton *>(QStringLiteral("btnExport"))->actions())
            exports << a->text();
        EXPECT_EQ(exports, (QStringList { QStringLiteral("PDF file..."), QStringLiteral("RTF file...") }));
        EXPECT_NE(preview->findChild<QComboBox *>(QStringLiteral("cbZoom")), nullptr);
        if (qEnvironmentVariableIsSet("VORLANT_DUMP"))
            preview->grab().save(QStringLiteral("/tmp/preview.png"));
        // Page-width scale, kept to compare after the zoom changes.
        const double wide = preview->PixelsPerMm();
        preview->SetZoom(1);
        // Zoom 1 is actual size: 96 px per inch / 25.4 ≈ 3.78 px per mm.
        EXPECT_NEAR(preview->PixelsPerMm(), 96 / 25.4, 1e-9);
        // Zoom -1 fits the whole page, so the page widget fits inside the viewport with 1 px to
        // spare.
        preview->SetZoom(-1); // whole page: all of it in view
        EXPECT_LE(scroll->widget()->height(), scroll->viewport()->height() + 1);
        EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width() + 1);
        EXPECT_GT(wide, 1);
    });
    // Blocks as a modal window until OnNextModal has run the check and closed it.
    s.Report.ShowPreparedReport();
    EXPECT_TRUE(seen);
}
