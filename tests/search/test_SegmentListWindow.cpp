/*
 * Drives frmSegmentList windows through real mouse, key and layout behaviour to check what the
 * user sees: selection on click, typed "<all>" in the combos, label fit and overlap, the export
 * save dialog, MDI cascading, the export completion message shown over the progress window, and
 * the refusal of an invalid typed date. Tests named SegmentListWindow use the plain SearchFixture
 * window. SegmentListInMain builds a shown, active mdiMain, registers a frmProgress factory and
 * opens each list as an MDI child through openList. TearDown destroys the main window before
 * swapping the factory for one that returns null, and only then hands back to the base fixture.
 */
#include "SearchFixture.h"

#include "app/ChildForms.h"
#include "app/frmProgress.h"
#include "platform/ComboBox.h"
#include "platform/DatePicker.h"
#include "platform/MessagePresenter.h"
#include "shell/mdiMain.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {
using Ids = QList<int>;

// All of the label's text fits inside it, on one line or wrapped.
bool showsWholeText(const QLabel& label)
{
    // contentsRect leaves out the label's frame and margins, and the text is measured with the
    // label's own alignment and wrap flags, so the measurement follows the way the label lays out
    // its text.
    const QRect room = label.contentsRect();
    const int flags = int(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0);
    const QRect needed = label.fontMetrics().boundingRect(room, flags, label.text());
    // The empty-room check matters for empty or tiny labels: a zero-width label with no text
    // measures 0 by 0, which would otherwise pass the two size comparisons.
    return !room.isEmpty() && needed.width() <= room.width() && needed.height() <= room.height();
}

using SegmentListWindow = SearchFixture;

// The list windows inside a running main window, with the real progress window.
class SegmentListInMain : public SearchFixture {
protected:
    void SetUp() override
    {
        SearchFixture::SetUp();
        // With this factory the export opens a real frmProgress, whose status label the export
        // test inspects while the completion message is up.
        ChildForms::registerForm(QStringLiteral("frmProgress"), [] { return new frmProgress; });
        main = std::make_unique<mdiMain>();
        main->resize(1100, 800);
        main->show();
        main->activateWindow();
        // The window must be active so that simulated clicks, focus changes and shortcuts such as
        // Alt+S and Ctrl+W reach it; an assertion failing here ends SetUp.
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }
    void TearDown() override
    {
        // The main window and its child windows go first, while the real factory is still
        // registered; only then is the factory replaced.
        main.reset();
        ChildForms::registerForm(QStringLiteral("frmProgress"), [] { return nullptr; });
        SearchFixture::TearDown();
    }
    frmSegmentList* openList()
    {
        auto* list = new frmSegmentList;
        // Sharing the application's refresher lets refresh requests sent elsewhere reach this
        // list.
        list->FormRefresher_po(app->FormRefresher_po());
        main->ShowChild(list);
        return list;
    }
    // The MDI area wraps each child in a QMdiSubWindow, so the parent is the frame whose position
    // cascades and whose deletion closes the child; the cast gives null for a widget that is not
    // wrapped this way.
    static QMdiSubWindow* frame(QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }

    std::unique_ptr<mdiMain> main;
};
}  // namespace

// Focus is moved to cmdClear before each click, so every click is a fresh focus-in by mouse;
// "<ALL>" must then be wholly selected so that typing "7" replaces it.
TEST_F(SegmentListInMain, ClickIntoASearchBoxSelectsItsWholeTextSoTypingReplacesIt)
{
    frmSegmentList* list = openList();
    for (QLineEdit* box : {list->txtSegmentNumber, list->txtLastName, list->txtEvent, list->cboCategory->lineEdit(),
                           list->cboSegmentType->lineEdit(), list->cboSegmentStatus->lineEdit()}) {
        SCOPED_TRACE(box->parentWidget()->objectName().toStdString() + "/" + box->objectName().toStdString());
        list->cmdClear->setFocus();
        ASSERT_FALSE(box->hasFocus());
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        QCoreApplication::processEvents();  // the click's own work is done
        EXPECT_TRUE(box->hasFocus());
        EXPECT_EQ(box->selectedText(), QStringLiteral("<ALL>"));
        QTest::keyClicks(box, QStringLiteral("7"));
        EXPECT_EQ(box->text(), QStringLiteral("7"));
    }
}

// ListIndex(-1) drops the selected item, so only the lowercase typed text remains; the search must
// treat it as no condition, list all six segments and write it back as "<ALL>".
TEST_F(SegmentListWindow, AllTypedInAnyCaseInAComboSetsNoCondition)
{
    for (ComboBox* cbo : {window->cboCategory, window->cboSegmentType, window->cboSegmentStatus}) {
        SCOPED_TRACE(cbo->objectName().toStdString());
        window->SetTab_p(0);
        window->cmdClear->click();
        cbo->ListIndex(-1);
        cbo->Text(QStringLiteral("<all>"));
        window->Search_p();
        EXPECT_EQ(sortedIds(), (Ids{1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(cbo->Text(), QStringLiteral("<ALL>"));
    }
}

TEST_F(SegmentListWindow, EveryLabelShowsItsWholeTextBesideItsBox)
{
    // The window is shown so that its layout assigns real geometry before sizes and overlaps are
    // measured.
    window->show();
    const QList<QLabel*> labels = window->fraSearch->findChildren<QLabel*>();
    // Exactly ten labels are expected in fraSearch; the fit test below applies to every one of
    // them, at any depth.
    ASSERT_EQ(labels.size(), 10);
    for (const QLabel* label : labels) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_TRUE(label->text().endsWith(QLatin1Char(':')));
        EXPECT_TRUE(showsWholeText(*label));
        // Overlap is checked only against fraSearch's direct children, which share the labels'
        // coordinate space.
        for (const QWidget* other : window->fraSearch->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other == label)
                continue;
            EXPECT_FALSE(label->geometry().intersects(other->geometry())) << other->objectName().toStdString();
        }
    }
}

TEST_F(SegmentListWindow, SaveDialogOffersTextFilesOnceUnderTheDefaultName)
{
    searchAll();
    select({1});
    QStringList filters;
    QString file;
    // cmdExport->click() blocks inside the dialog's own event loop, so the timer fires from within
    // that loop every 10 ms and reads the dialog's filters and proposed file before rejecting it,
    // which lets click() return.
    QTimer poll;  // answers the real dialog as soon as it is up
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            filters = dialog->nameFilters();
            file = dialog->selectedFiles().value(0);
            dialog->reject();
        }
    });
    poll.start(10);
    window->cmdExport->click();
    EXPECT_EQ(filters, QStringList{QStringLiteral("(*.txt)")});
    // The proposed name is "ZrDataExport", then today's date as eight digits (yyyyMMdd), then
    // ".txt".
    EXPECT_TRUE(file.endsWith(QStringLiteral("/ZrDataExport")
                              + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt")))
        << file.toStdString();
    // Cancelling the dialog must bring up no message at all.
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(SegmentListInMain, NewListWindowsCascadeInsteadOfCoveringEachOther)
{
    QList<QPoint> places;
    for (int i = 0; i < 3; ++i)
        places << frame(openList())->pos();
    // The second window must sit one positive step to the right and the same distance down from
    // the first, and the third one further step on.
    const QPoint step = places[1] - places[0];
    EXPECT_GT(step.x(), 0);
    EXPECT_EQ(step.x(), step.y());
    EXPECT_EQ(places[2] - places[1], step);
}

TEST_F(SegmentListInMain, ExportShowsTheWholePathAndReturnsToTheListThatExported)
{
    frmSegmentList* first = openList();
    first->Search_p();
    frmSegmentList* second = openList();
    second->Search_p();
    // The second list, opened last, is the active form and does the export; the first list exists
    // so that the return to the exporting list can be checked.
    ASSERT_EQ(main->ActiveForm_mo(), second);
    QTemporaryDir dir;
    QMdiArea* area = main->mdiArea();
    // One path that fits the document area, one far wider than it.
    for (const int length : {50, 600}) {
        SCOPED_TRACE(length);
        QStringList parts;
        // length / 50 parts of 49 letters each, using "a", then "b" and so on: 50 gives one part,
        // while 600 gives twelve parts (a to l), which makes the path more than 599 characters
        // long.
        for (int i = 0; i < length / 50; ++i)
            parts << QString(49, QLatin1Char('a' + i));
        const QString path = dir.filePath(parts.join(QLatin1Char('/'))) + QStringLiteral(".txt");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        // The asker replaces the file dialog and returns the prepared path, so the export runs
        // without any user input.
        frmSegmentList::setSaveFileAsker(
            [&](QWidget*, const QString&, const QString&, const QString&) { return std::optional<QString>(path); });
        bool seen = false;
        // The completion message stands while the progress window is still up.
        MessagePresenter::install([&](const QString& text, int, const QString&) {
            // The last visible frmProgress is taken. With none, or with no lblStatus, the message
            // is answered 1 and nothing is checked, so seen stays false and the check after the
            // export fails.
            frmProgress* progress = nullptr;
            for (frmProgress* candidate : main->findChildren<frmProgress*>())
                if (candidate->isVisible())
                    progress = candidate;
            auto* label = progress ? progress->findChild<QLabel*>(QStringLiteral("lblStatus")) : nullptr;
            if (!label)
                return 1;
            seen = text.contains(path);
            EXPECT_TRUE(showsWholeText(*label)) << label->width() << " " << label->text().toStdString();
            // Line breaks are removed before the comparison because wrapping may split the long
            // path across lines.
            EXPECT_TRUE(QString(label->text()).remove(QLatin1Char('\n')).endsWith(path)) << label->text().toStdString();
            EXPECT_TRUE(progress->rect().contains(QRect(label->mapTo(progress, QPoint()), label->size())))
                << progress->width() << "x" << progress->height() << " label " << label->width() << "x"
                << label->height() << " frame " << frame(progress)->width() << " area " << area->viewport()->width();
            // Even the 600-character path must not push the progress frame outside the MDI
            // viewport.
            EXPECT_TRUE(area->viewport()->rect().contains(frame(progress)->geometry()));
            return 1;
        });
        // Making the first row current gives the export a record to write.
        second->dbgMain->Bookmark(Value(second->listRecordset()->bookmarkAt(0)));
        second->Export_p();
        EXPECT_TRUE(seen);
        EXPECT_TRUE(QFile::exists(path));
        EXPECT_EQ(main->ActiveForm_mo(), second);
        // Two sub-windows remain, which means the progress window is gone once the export returns.
        EXPECT_EQ(area->subWindowList().size(), 2);
    }
}

// A typed date that is no date is said before the search, the page change or
// the close reads the page: said once, nothing searched, the window and its
// text kept.
TEST_F(SegmentListInMain, ARefusedTypedDateStopsTheSearchAndTheCloseBeforeTheyRun)
{
    // Five routes into the same check: the Search button, Enter, the Alt+S mnemonic, the Ctrl+W
    // close and a switch to the List tab.
    const std::pair<const char*, std::function<void(frmSegmentList*)>> ways[] = {
        {"Search", [](frmSegmentList* w) { QTest::mouseClick(w->cmdSearch, Qt::LeftButton); }},
        {"Enter", [](frmSegmentList*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }},
        {"Alt+S", [this](frmSegmentList*) { QTest::keyClick(main->windowHandle(), Qt::Key_S, Qt::AltModifier); }},
        {"Ctrl+W", [this](frmSegmentList*) { QTest::keyClick(main->windowHandle(), Qt::Key_W, Qt::ControlModifier); }},
        {"the List tab", [](frmSegmentList* w) { w->ssTab1->setCurrentIndex(1); }},
    };
    for (const auto& [way, command] : ways) {
        SCOPED_TRACE(way);
        QPointer<frmSegmentList> w = openList();
        // A valid date is set first so the field holds date text; selectAll then lets the typed
        // impossible date replace it entirely.
        w->dtpSegmentDateFrom->Value(Value(QDate(2024, 3, 1)));
        QDateTimeEdit* date = w->dtpSegmentDateFrom->editWidget();
        auto* field = date->findChild<QLineEdit*>();
        date->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == date; }));
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("31 Feb 2022"));
        // Clearing the collected messages here leaves only those raised by the command to be
        // counted.
        boxes.clear();
        command(w);
        QTest::qWait(way == std::string("Alt+S") ? 300 : 0);  // a mnemonic's animated click
        // QPointer becomes null if the window was deleted, so this catches a close that went ahead
        // despite the bad date.
        ASSERT_TRUE(w);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_TRUE(boxes.last().text.startsWith(QStringLiteral("\"31 Feb 2022\" is not a date.")))
            << boxes.last().text.toStdString();
        EXPECT_EQ(w->listRecordset()->RecordCount(), 0);
        EXPECT_EQ(w->ssTab1->currentIndex(), 0);
        EXPECT_EQ(field->text(), QStringLiteral("31 Feb 2022"));
        QTest::keyClick(field, Qt::Key_Escape);
        // Deleting the sub-window frame also deletes the list inside it, leaving a clean main
        // window for the next route.
        delete frame(w);
    }
}
