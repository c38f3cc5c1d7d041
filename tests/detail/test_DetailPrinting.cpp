/*
 * Checks how a segment's detail window prints, using hooks installed into PrintDialogService that
 * decide whether a printer exists and what the preview, page setup and print dialogs answer. Each
 * test opens segment 1, calls Print_P with or without a preview, and reads the resulting PDF back
 * through pdfTexts to check the header, the column captions and the cell texts. The hooks point
 * every print at a file in a temporary folder. Every test ends by installing empty hooks so the
 * next test starts without them.
 */
#include "RowEditingFixture.h"
#include "support/PdfText.h"
#include "support/PinnedLocale.h"

#include "detail/clsDetailGridCommands.h"
#include "platform/ComboBox.h"
#include "platform/DataGridPrint.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
constexpr int No = 7;
}  // namespace

TEST_F(RowEditing, PrintsTheSegmentWithItsHeaderOrSaysThereIsNoPrinter)
{
    const PinnedLocale c;  // expects C's forms ("00:02'00.00", "4.17")
    // Empty fields print as "Not Assigned": here the empty third and fourth entries give the
    // import date and event. "Race" and "Juniors" start the second line, and the seventh and
    // eighth entries form a third line joined by a tab.
    EXPECT_EQ(clsDetailGridCommands::PageHeader_ps({"7", "2/10/24", "", "", "Race", "Juniors", "Note", "today", ""}),
              "SEGMENT #:7   DATE:2/10/24   IMPORT DATE:Not Assigned\n   EVENT:Not Assigned   TYPE:Race   "
              "CATEGORY:Juniors\nNote\ttoday");
    QTemporaryDir dir;
    const QString pdf = dir.filePath("segment.pdf");
    bool available = false;
    PrintDialogService::Hooks hooks;
    // The hook reads `available` by reference, so setting it to true later changes the answer
    // without installing the hooks again.
    hooks.printerAvailable = [&] { return available; };
    hooks.preparePrinter = [&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
    };
    // The preview paints straight into the printer and answers Close, so a print with a preview
    // and one without both write the same file.
    hooks.preview = [](QPrinter& p, const QString&, const PrintDialogService::Paint& paint) {
        paint(&p);
        return PrintDialogService::PreviewChoice::Close;
    };
    PrintDialogService::install(hooks);

    frmSegmentDetail& w = open(1);
    w.cmdPrintGrid->click();
    // With no printer, the button shows exactly one message and no PDF is written.
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "No default printer has been specified. Please install a printer.");
    EXPECT_EQ(boxes.last().style, 64);  // style 0 gets the information icon
    EXPECT_FALSE(QFile::exists(pdf));

    available = true;
    // Clearing the event selection makes the printed header say "EVENT:Not Assigned".
    w.cbolEventId->ListIndex(-1);
    for (bool preview : {false, true}) {
        w.Print_P(preview);
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList texts = pdfTexts(file.readAll());
        // The page opens with the two header lines and today's date, each as its own text.
        EXPECT_EQ(texts.mid(0, 3),
                  (QStringList{"SEGMENT #:7   DATE:" + Value(QDate(2024, 2, 10)).asText()
                                   + "   IMPORT DATE:" + Value(QDate(2024, 3, 1)).asText(),
                               "   EVENT:Not Assigned   TYPE:Race   CATEGORY:Juniors",
                               Value(QDate::currentDate()).asText()}));
        for (const char* shown : {"mem", "Cum", "T001", "00:02'00.00", "4.17", "8.33", "start", "R002"})
            EXPECT_TRUE(texts.contains(shown)) << shown;
        // Cells print under their captions such as "Cum", never under the stored field name.
        EXPECT_FALSE(texts.contains("dCumTime"));
        file.remove();
    }
    // Printing once a printer is available adds no message to the one from the first attempt.
    EXPECT_EQ(boxes.count(), 1);
    PrintDialogService::install({});
}

TEST_F(RowEditing, ThePrintedPageHoldsEveryColumnWholeAndThePreviewTakesMostOfTheScreen)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("segment.pdf");
    PrintDialogService::Hooks hooks;
    hooks.printerAvailable = [] { return true; };
    hooks.preparePrinter = [&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        p.setPageOrientation(QPageLayout::Portrait);
    };
    PrintDialogService::install(hooks);
    frmSegmentDetail& w = open(1);
    moveTo("T001");
    const QString comment = QStringLiteral("a comment that runs on well past the width of its column");
    rows().Fields(Col::colComments).Value(Value(comment));
    // At 30000 the comments column alone is wider than a portrait page. Every visible caption must
    // still print, along with the whole comment and no ellipsis (U+2026), so the columns have to
    // be fitted rather than cut.
    for (double commentsWidth : {0.0, 30000.0}) {  // as shown; then wider than the page on its own
        SCOPED_TRACE(commentsWidth);
        if (commentsWidth > 0)
            w.dbgMain->Columns(Col::colComments)->Width(commentsWidth);
        w.Print_P(false);
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList texts = pdfTexts(file.readAll());
        for (int c = 0; c < w.dbgMain->ColumnCount(); ++c) {
            if (w.dbgMain->Columns(c)->Visible()) {
                EXPECT_TRUE(texts.contains(w.dbgMain->Columns(c)->Caption())) << c;
            }
        }
        EXPECT_TRUE(texts.contains("All Competitors"));
        EXPECT_TRUE(texts.contains(comment));
        EXPECT_EQ(texts.filter(QChar(0x2026)), QStringList());  // nothing cut short
        file.remove();
    }

    QSize preview;
    QTimer poll;  // looks at the real preview as soon as it is up
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
            preview = dialog->size();
            // Rejecting the modal preview lets Print_P return so the size can be checked.
            dialog->reject();
        }
    });
    poll.start(20);
    w.Print_P(true);
    const QSize screen = w.screen()->availableGeometry().size();
    // The preview must cover at least three quarters of each dimension of the available screen,
    // for example 1440 by 810 on a 1920 by 1080 screen.
    EXPECT_GE(preview.width(), screen.width() * 3 / 4);
    EXPECT_GE(preview.height(), screen.height() * 3 / 4);
    PrintDialogService::install({});
}

TEST_F(RowEditing, ThePreviewsPrintAndPageSetupCloseItFirstAndUseTheDialogService)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("segment.pdf");
    QStringList asked;  // the service's dialogs, and any other modal dialog that came up
    PrintDialogService::Hooks hooks;
    hooks.printerAvailable = [] { return true; };
    hooks.preparePrinter = [&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
    };
    // Each is asked with no dialog left open over the window.
    hooks.pageSetup = [&](QPrinter&) {
        // Records whether any modal dialog is still open when the hook runs; "over nothing" means
        // the preview was closed before the hook was called.
        asked << QStringLiteral("page setup over ") + (QApplication::activeModalWidget() ? "a dialog" : "nothing");
        return true;
    };
    hooks.printDialog = [&](QPrinter&) {
        asked << QStringLiteral("print over ") + (QApplication::activeModalWidget() ? "a dialog" : "nothing");
        return true;
    };
    PrintDialogService::install(hooks);
    frmSegmentDetail& w = open(1);

    // The user presses the preview's Page Setup, then, in the preview that
    // comes back, its Print.
    QStringList presses = {QStringLiteral("Page setup"), QStringLiteral("Print")};
    QPointer<QWidget> lastPreview;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* preview = qobject_cast<QPrintPreviewDialog*>(modal);
        // Any modal dialog other than a preview is logged by class name and closed, so it shows up
        // in `asked` instead of blocking the test.
        if (modal && !preview) {
            asked << QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        } else if (preview && preview != lastPreview) {
            lastPreview = preview;
            const QString text = presses.isEmpty() ? QString() : presses.takeFirst();
            for (QAction* a : preview->findChildren<QAction*>())
                if (!text.isEmpty()
                    && a->text() == QCoreApplication::translate("QPrintPreviewDialog", qPrintable(text)))
                    QTimer::singleShot(0, a, &QAction::trigger);
        } else if (preview) {
            preview->reject();  // nothing left to press
        }
    });
    poll.start(20);
    w.Print_P(true);
    poll.stop();
    // Page setup and then print were each asked once, with the preview already closed both times.
    EXPECT_EQ(asked, (QStringList{"page setup over nothing", "print over nothing"}));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdfTexts(file.readAll()).contains("T001"));
    PrintDialogService::install({});
}

// A file picked in the print dialog is written once and said; File, Print
// after it goes to the default printer again.
TEST_F(RowEditing, AFilePickedInThePrintDialogIsSaidAndNotWrittenAgain)
{
    QTemporaryDir dir;
    const QString picked = dir.filePath("picked.pdf");
    const QString paper = dir.filePath("paper.pdf");  // stands for the default printer
    QStringList aimedAt;                              // the file each print started out writing
    PrintDialogService::Hooks hooks;
    hooks.printerAvailable = [] { return true; };
    hooks.preparePrinter = [&](QPrinter& p) {
        // Records the file each print aims at before it is pointed back to `paper`; an empty entry
        // means no output file was carried over from an earlier print.
        aimedAt << p.outputFileName();
        p.setOutputFileName(paper);
    };
    // Choosing Print from the preview calls the print-dialog hook, which picks a file.
    hooks.preview = [](QPrinter&, const QString&, const PrintDialogService::Paint&) {
        return PrintDialogService::PreviewChoice::Print;
    };
    hooks.printDialog = [&](QPrinter& p) {
        p.setOutputFileName(picked);
        return true;
    };
    PrintDialogService::install(hooks);
    frmSegmentDetail& w = open(1);

    w.Print_P(true);
    QFile file(picked);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdfTexts(file.readAll()).contains("T001"));
    file.close();
    ASSERT_EQ(boxes.count(), 1);
    // The message names the picked file using the platform's native separators.
    EXPECT_EQ(boxes.last().text, "Printed to the file " + QDir::toNativeSeparators(picked));
    EXPECT_EQ(boxes.last().style, 64);

    ASSERT_TRUE(QFile::remove(picked));
    for (int i = 0; i < 2; ++i)
        w.Print_P(false);
    // There are three empty entries, one for the print through the preview and one for each of the
    // two direct prints, so the picked file is never reused.
    EXPECT_EQ(aimedAt, (QStringList{"", "", ""}));
    EXPECT_FALSE(QFile::exists(picked));
    EXPECT_TRUE(QFile::exists(paper));
    EXPECT_EQ(boxes.count(), 1);
    PrintDialogService::install({});
}
