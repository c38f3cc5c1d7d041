/*
 * Drives the segment detail window through its widgets against the fixture's database, covering
 * opening, creating, closing with or without saving, list refreshes, row deletion, failed opens
 * and typing into new rows. Message boxes go to the fixture's recorder, which replies with the
 * answers queued by the test and keeps what was shown. Tests can then assert whether a question or
 * an error appeared. Saved state is checked either by single queries or by comparing a dump of the
 * database taken before an action. Tests that compare formatted numbers or times pin the C locale
 * first.
 */
#include "DetailFixture.h"
#include "support/PinnedLocale.h"

#include "app/clsFormRefresher.h"
#include "platform/ComboBox.h"
#include "platform/DatePicker.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using Col = clsSegmentRows::Column;

namespace {
// The close prompt's text, used to tell the save question apart from error boxes.
const QString SaveQuestion = QStringLiteral("Save Modified Record?");
// Return codes queued for the box recorder to answer with.
constexpr int Yes = 6, No = 7, Cancel = 2;

// Grid columns 8 to 11 carry the rate, DiPS, speed and distance captions, in the order the
// expected lists use.
QStringList captions(DataGrid* grid)
{
    QStringList c;
    for (int i : {8, 9, 10, 11})
        c << grid->Columns(i)->Caption();
    return c;
}
}  // namespace

TEST_F(DetailFixture, OpensWithHeaderRowsDerivedValuesAndUnitCaptions)
{
    const PinnedLocale c;  // expects C's forms ("00:02'00.00", "4.17")
    frmSegmentDetail& w = open(1);
    EXPECT_EQ((QStringList{w.txtsSegmentLabel->text(), w.dtpdtSegmentDate->Value().toDate().toString(Qt::ISODate),
                           w.txtdtSegmentTime->text(), w.cbolCategoryID->Text(), w.cbolEventId->Text(),
                           w.txtmNotes->toPlainText()}),
              (QStringList{"7", "2024-02-10", "08:15:00", "Juniors", "Regatta North", "calm water"}));
    EXPECT_TRUE(w.chkfReviewed->isChecked());

    QStringList order;
    for (int r = 0; r < rows().RecordCount(); ++r)
        order << rows().valueAt(r, Col::colLabel).asText();
    // Segment 1's five rows appear with time and rate rows alternating.
    EXPECT_EQ(order, (QStringList{"T000", "R001", "T001", "R002", "T002"}));
    EXPECT_EQ(text("R001", Col::colDips), "8.33");
    EXPECT_EQ(text("R001", Col::colRateDisplay), "2");
    EXPECT_EQ(text("T001", Col::colSpeed), "4.17");
    EXPECT_EQ(text("T002", Col::colLap), "00:02'10.00");
    // T002's cumulative time is T001's 120 s plus its own 130 s lap, 250 s in all.
    EXPECT_EQ(text("T002", Col::colCumTimeDisplay), "00:04'10.00");
    EXPECT_EQ(captions(w.dbgMain), (QStringList{"Rate (s/cyc)", "DiPS (m)", "Speed (m/s)", "Dist (m)"}));
    // Only columns 0, 1, 2, 4 and 7 are hidden. The column index is streamed into the failure
    // message.
    for (int c = 0; c < clsSegmentRows::ColumnCount; ++c)
        EXPECT_EQ(w.dbgMain->Columns(c)->Visible(), !(QList<int>{0, 1, 2, 4, 7}.contains(c))) << c;

    // One athlete's rows alone: R002 spans 0 to 250 s, T002's lap is 250 s;
    // the current row stays where it was.
    rows().Filter(QStringLiteral("lRosterId = 2"));
    // The bookmark of the last filtered row is taken to check that reordering leaves the current
    // row in place.
    rows().MoveLast();
    const Value current = w.dbgMain->Bookmark();
    // Reordering recalculates over the filtered rows only, so the derived values now come from
    // athlete 2's rows alone.
    w.SetOrder_P("ASC");
    EXPECT_EQ(text("R002", Col::colDips), "10");
    EXPECT_EQ(text("T002", Col::colSpeed), "4");
    EXPECT_EQ(w.dbgMain->Bookmark(), current);

    // Nothing changed: closing asks nothing.
    EXPECT_TRUE(w.close());
    // No edit was made, so closing shows no box at all.
    EXPECT_EQ(boxes.count(), 0);
}

// A downloaded segment has no event: the window shows the placeholder, and
// that is no change of the user's. A save stores the placeholder.
TEST_F(DetailFixture, MissingReferencesAndUnitsAreThePlaceholderNotAChange)
{
    // A NULL event stands for a downloaded segment.
    db().Execute(QStringLiteral("UPDATE tblSegment SET lEventID = NULL WHERE lSegmentID = 2"));
    frmSegmentDetail& w = open(2);
    // Both lists fall back to the entry with id 1 when the stored reference is missing.
    EXPECT_EQ(w.cbolCategoryID->ItemData(w.cbolCategoryID->ListIndex()), 1);
    EXPECT_EQ(w.cbolEventId->ItemData(w.cbolEventId->ListIndex()), 1);
    EXPECT_EQ(w.segment().lRateTypeID().toLong(), 1);  // setting 200
    // Showing the placeholders does not count as an edit, so closing asks nothing.
    EXPECT_TRUE(w.close());
    EXPECT_EQ(boxes.count(), 0);

    frmSegmentDetail& again = open(2);
    // A real edit makes the save write the placeholder ids too, so the stored pair reads "1/1".
    again.txtsSegmentLabel->setText(QStringLiteral("9"));
    again.cmdSave->click();
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT lCategoryID || '/' || lEventID FROM tblSegment WHERE lSegmentID = 2")).asText(),
        "1/1");
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(DetailFixture, NewLabelIsTheDaysLargestWholeNumberPlusOne)
{
    const PinnedLocale c;  // expects C's forms ("00:02'00.00", "4.17")
    const struct {
        QStringList labels;
        const char* expected;
    } cases[] = {{{}, "1"},
                 {{"1", "2", "3", "4", "5", "6", "7", "8", "9"}, "10"},
                 {{"9", "10"}, "11"},
                 {{"A", "3", "2b"}, "4"},
                 {{"A"}, "1"}};
    // Labels are inserted on today's date because the new label is counted among that day's
    // segments. "9", "10" gives 11, so labels compare as numbers, not text. "A", "3", "2b" gives
    // 4, because only "3" is a whole number.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Rows above id 2 are removed each round, so only this case's labels are on today's date.
        db().Execute(QStringLiteral("DELETE FROM tblSegment WHERE lSegmentID > 2"));
        for (const QString& label : c.labels)
            db().Execute(QStringLiteral("INSERT INTO tblSegment (sSegmentLabel, dtSegmentDate) VALUES ('%1', '%2')")
                             .arg(label, today));
        // A fresh window per case, so each new label is computed from the current table.
        window = std::make_unique<frmSegmentDetail>();
        ASSERT_TRUE(window->NewRecord_Pf());
        EXPECT_EQ(window->txtsSegmentLabel->text(), c.expected);
    }
    // The new segment: today, the defaults, one time row at 0, and a flag never set shows unticked.
    frmSegmentDetail& w = *window;
    EXPECT_EQ(w.dtpdtImportDate->Value().toDate(), QDate::currentDate());
    EXPECT_FALSE(w.chkfReviewed->isChecked());
    ASSERT_EQ(rows().RecordCount(), 1);
    EXPECT_EQ(text("T000", Col::colLap), "00:00'00.00");
    EXPECT_EQ(cell("T000", Col::colRosterId).toLong(), 1);
    // A new segment asks even when untouched. Answering No closes without storing it.
    boxes.answer(No);
    EXPECT_TRUE(w.close());
    EXPECT_EQ(boxes.count(), 1);  // a new segment always asks
}

TEST_F(DetailFixture, ClosingAsksSavesOrStays)
{
    const struct {
        const char* name;
        std::function<void(frmSegmentDetail&)> edit;
        QList<int> answers;
        bool closes;
        QString firstBox;
        int boxCount;
        const char* failingTrigger;
    } cases[] = {
        {"Cancel",
         [](frmSegmentDetail& w) { w.txtmNotes->setPlainText("rough"); },
         {Cancel},
         false,
         SaveQuestion,
         1,
         nullptr},
        {"No", [](frmSegmentDetail& w) { w.txtmNotes->setPlainText("rough"); }, {No}, true, SaveQuestion, 1, nullptr},
        {"Yes, saved",
         [](frmSegmentDetail& w) { w.txtmNotes->setPlainText("rough"); },
         {Yes},
         true,
         SaveQuestion,
         1,
         nullptr},
        {"Yes, save fails",
         [](frmSegmentDetail& w) { w.Dirty_pf(true); },
         {Yes},
         false,
         SaveQuestion,
         2,
         "BEFORE UPDATE ON tblSegment BEGIN SELECT RAISE(ABORT, 'refused'); END"},
        {"unreadable time",
         [](frmSegmentDetail& w) { w.txtdtSegmentTime->setText("25:99"); },
         {},
         false,
         QString(),
         1,
         nullptr},
        {"empty label, nothing else changed",
         [](frmSegmentDetail& w) { w.txtsSegmentLabel->clear(); },
         {},
         false,
         QStringLiteral("The following fields are required:\r\n\r\nSegment Label\r\n"),
         1,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        frmSegmentDetail& w = open(1);
        // The trigger is installed after opening, so the load succeeds and only the save's update
        // of tblSegment is refused.
        if (c.failingTrigger)
            db().Execute(QStringLiteral("CREATE TEMP TRIGGER refuse ") + QLatin1String(c.failingTrigger));
        // Every case except the successful save must leave this dump unchanged.
        const QString before = dump();
        c.edit(w);
        for (int a : c.answers)
            boxes.answer(a);
        // Cancel, a failed save, a time that cannot be read and a missing required label all keep
        // the window open.
        EXPECT_EQ(w.close(), c.closes);
        ASSERT_EQ(boxes.count(), c.boxCount);
        // Cases without an expected text only check that the first box was an error rather than
        // the save question.
        if (!c.firstBox.isNull())
            EXPECT_EQ(boxes.shown().first().text, c.firstBox);
        else
            EXPECT_NE(boxes.shown().first().text, SaveQuestion);  // the error, not the question
        if (QString(c.name) == "Yes, saved")
            EXPECT_EQ(scalar("SELECT mNotes FROM tblSegment WHERE lSegmentID = 1").asText(), "rough");
        else
            EXPECT_EQ(dump(), before);
        // The trigger is dropped so later cases can save.
        if (c.failingTrigger)
            db().Execute(QStringLiteral("DROP TRIGGER refuse"));
    }
}

TEST_F(DetailFixture, RefreshRefillsAListAndKeepsItsChoice)
{
    frmSegmentDetail& w = open(1);
    clsFormRefresher* refresher = app->FormRefresher_po();
    const int categories = w.cbolCategoryID->ListCount();
    db().Execute(QStringLiteral("INSERT INTO tblCategory (lCategoryID, sCategory) VALUES (5, 'Masters')"));
    // Two other request codes leave the category list as loaded, even though the table now has
    // another row.
    for (int ignored : {4, 5})
        refresher->SendRefreshRequest_p(ignored);
    EXPECT_EQ(w.cbolCategoryID->ListCount(), categories);
    // A category request refills the list with the new entry and keeps the chosen category 3.
    refresher->SendRefreshRequest_p(clsFormRefresher::rtCategory);
    EXPECT_EQ(w.cbolCategoryID->ListCount(), categories + 1);
    EXPECT_EQ(w.cbolCategoryID->ItemData(w.cbolCategoryID->ListIndex()), 3);

    refresher->SendRefreshRequest_p(clsFormRefresher::rtSegmentType);
    EXPECT_EQ(w.cbolSegmentTypeID->ItemData(w.cbolSegmentTypeID->ListIndex()), 2);
    // An event picked here and deleted elsewhere leaves nothing picked.
    w.cbolEventId->ListIndex(w.cbolEventId->findText("Cup"));
    db().Execute(QStringLiteral("DELETE FROM tblEvent WHERE lEventID = 3"));
    refresher->SendRefreshRequest_p(clsFormRefresher::rtEvent);
    EXPECT_EQ(w.cbolEventId->ListIndex(), -1);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(DetailFixture, DeleteKeyStartsRowDeletionOnlyWithRowsSelected)
{
    frmSegmentDetail& w = open(1);
    // The button is enabled directly, so only the key handling decides whether it is clicked.
    w.cmdDeleteRow->setEnabled(true);
    QSignalSpy clicked(w.cmdDeleteRow, &QPushButton::clicked);
    QTest::keyClick(w.dbgMain, Qt::Key_Delete);
    EXPECT_EQ(clicked.count(), 0);
    // Row 1 is selected. The key then starts deletion only when the grid has focus, not when a
    // header box has it.
    w.dbgMain->SelBookmarks().Add(Value(rows().bookmarkAt(1)));
    QTest::keyClick(w.txtsSegmentLabel, Qt::Key_Delete);
    EXPECT_EQ(clicked.count(), 0);  // not from the header boxes
    QTest::keyClick(w.dbgMain, Qt::Key_Delete);
    EXPECT_EQ(clicked.count(), 1);
}

// A segment that cannot be opened in full is said once, in words, and leaves
// no window that could save over the stored one.
TEST_F(DetailFixture, ASegmentThatFailsToOpenIsSaidOnceAndNothingCanBeSaved)
{
    const QString stored = dump();
    const struct {
        const char* name;
        const char* says;
    } cases[] = {{"locked", "the database is in use by another program. Nothing was changed"},
                 {"damaged", "the database file is damaged. Nothing was changed"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        Connection other;
        if (QString(c.name) == "locked") {
            // A second connection holding an exclusive transaction keeps the window's connection
            // from reading the file.
            other.Open(folder.databasePath(), QString::fromLatin1(TempProgramFolder::DefaultPassword));
            other.Execute(QStringLiteral("BEGIN EXCLUSIVE"));
        } else {
            // Four bytes of the rate units' first page, read only once the rows are worked out.
            running.reset();
            other.Open(folder.databasePath(), QString::fromLatin1(TempProgramFolder::DefaultPassword));
            const qint64 page =
                other.ExecuteScalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'tblRateType'"), {})
                    .toLong();
            other.Close();
            QFile file(folder.databasePath());
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            // The root page number counts from 1. With 1024-byte pages, this offset lands 512
            // bytes into the table's first page.
            ASSERT_TRUE(file.seek((page - 1) * 1024 + 512));
            QByteArray bytes = file.read(4);
            for (char& b : bytes)
                b = char(b ^ 0x5a);
            ASSERT_TRUE(file.seek((page - 1) * 1024 + 512));
            file.write(bytes);
            file.close();
            // The fixture's app pointer must follow the restarted app, or later calls would use
            // the stopped one.
            running = std::make_unique<RunningApp>();
            app = running->get();
        }
        window = std::make_unique<frmSegmentDetail>();
        window->FormRefresher_po(app->FormRefresher_po());
        EXPECT_FALSE(window->Retrieve_pf(1));
        // The lock is released before the dump, which needs to read the file.
        if (other.IsOpen())
            other.Execute(QStringLiteral("ROLLBACK"));
        // A failed open shows exactly one box, starting with a fixed phrase and naming the cause.
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_TRUE(boxes.last().text.startsWith(QStringLiteral("The segment could not be opened: ") + c.says))
            << boxes.last().text.toStdString();
        EXPECT_FALSE(window->cmdSave->isEnabled());
        window->txtsSegmentLabel->setText("77");
        // Calling the save slot directly bypasses the disabled button. It must still write nothing
        // and show no further box.
        QMetaObject::invokeMethod(window.get(), "cmdSave_Click");
        EXPECT_TRUE(window->close());
        EXPECT_EQ(boxes.count(), 1);
        EXPECT_EQ(dump(), stored);
    }
}

// Right after Add Time or Add Rate the new row's first cell to fill has the
// focus: the digits typed next land in it.
TEST_F(DetailFixture, TypingRightAfterAddingARowFillsTheNewRow)
{
    const PinnedLocale c;  // types C's "12345.6"
    frmSegmentDetail& w = open(1);
    // Keys reach the focused widget only once the window is active, so the test waits for that.
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const struct {
        QPushButton* button;
        const char* label;
        const char* typed;
        const char* seconds;
    } cases[] = {{w.cmdAddTime, "T003", "130", "90"}, {w.cmdAddRate, "R003", "12345.6", "5025.6"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The button gets focus first, so the click behaves like a user's and the window can move
        // focus to the new row's cell.
        c.button->setFocus();
        QTest::mouseClick(c.button, Qt::LeftButton);
        // Each key goes where the focus is, as a keyboard's would.
        for (const char* k = c.typed; *k; ++k)
            QTest::keyClick(QApplication::focusWidget(), *k);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Enter reaches the cell editor first. Processing events lets the value be stored before
        // it is checked.
        QCoreApplication::processEvents();  // Enter stores once the editor had the key
        // After storing, the new row is still the current one, with the label that follows the
        // existing T002 or R002.
        EXPECT_EQ(rows().Fields(Col::colLabel).Value().asText(), c.label);
        EXPECT_EQ(text(c.label, Col::colCumTime), QString(c.seconds));
    }
    EXPECT_EQ(boxes.count(), 0);
}
