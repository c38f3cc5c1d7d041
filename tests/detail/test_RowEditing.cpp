/*
 * Drives frmSegmentDetail as a user would: typing into grid cells, adding, deleting, sorting,
 * filling down and clearing rows, and saving. It then checks both the grid and the
 * tblSegmentDetail rows that result. The fixture's boxes records each message box shown and
 * replies with the answer queued by boxes.answer, so every test asserts exactly which questions
 * were asked and how many. Several tests show the form, alone or inside an mdiMain, and pump
 * events, because a refused cell is told only after its commit returns. Until Escape or a
 * corrected text, the editor, the focus and the stored data must stay as they were.
 */
#include "HeaderFixture.h"
#include "RowEditingFixture.h"
#include "support/PinnedLocale.h"

#include "detail/clsDetailRowEditor.h"
#include "platform/ComboBox.h"
#include "platform/DatePicker.h"
#include "platform/LocaleText.h"
#include "search/frmSegmentList.h"
#include "shell/mdiMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using Col = clsSegmentRows::Column;

namespace {
// Replies queued with boxes.answer before each action that asks a question.
constexpr int Yes = 6, No = 7, Cancel = 2;
}  // namespace

TEST_F(RowEditing, TypedAddedAndDeletedRowsAreSavedAsTheGridShowedThem)
{
    const PinnedLocale c;  // types and expects C's forms ("00:02'00.00", "2.5")
    frmSegmentDetail& w = open(1);
    moveTo("T000");  // stored as the find engine stores a replacement
    rows().Fields(Col::colComments).Value(Value("x"));
    w.dbgMain->Update();
    EXPECT_TRUE(w.Dirty_pf());
    // Writing through the recordset marked the form dirty. The flag is cleared so the unchanged
    // and refused edits below can be shown not to set it.
    w.Dirty_pf(false);

    type("T001", Col::colCumTimeDisplay, "00:02'00.00");  // committed unchanged: no edit
    type("T001", Col::colRateDisplay, "2.5");
    // -12345 is a number out of range, so the box is the range message with its examples and not
    // "not numeric".
    type("T001", Col::colCumTimeDisplay, "-12345");
    QCoreApplication::processEvents();  // a refusal is told once its commit has returned
    // Two boxes: one for the rate typed into a T row and one for the negative time. The unchanged
    // time raised none.
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.shown()[0].text, "You may only enter rates for rate rows");
    EXPECT_EQ(boxes.shown()[0].style, 64);
    EXPECT_EQ(boxes.shown()[1].text,
              "Cum must be a time from 00:00'00.00 to 99:59'59.99\r\nType a time as the cell shows it (01:23'45.67), "
              "without its hours (23'45.67 or 23'45), or as the digits hhmmss.hh: 12345.67 is 01:23'45.67, 120 is "
              "00:01'20.00");
    EXPECT_FALSE(w.Dirty_pf());

    type("T001", Col::colDistance, "480");
    // Speed is worked out from the new distance: 480 over T001's 120 s (00:02'00) is 4.
    EXPECT_EQ(text("T001", Col::colSpeed), "4");
    type("R002", Col::colRateDisplay, "2.25");
    // The lowercase label is upper-cased and kept as T12.
    type("T002", Col::colLabel, "t12");
    w.cmdAddRate->click();
    type("R003", Col::colRateDisplay, "1.9");
    w.cmdAddTime->click();
    type("T013", Col::colCumTimeDisplay, "500");          // numbered on from T12
    EXPECT_EQ(text("T013", Col::colLap), "00:00'50.00");  // 300 s after T12's 250 s
    type("T013", Col::colComments, "finish");
    type("T013", Col::colLabel, "T999");
    w.cmdAddTime->click();
    w.cmdAddTime->click();
    // Time rows added after T999 are labelled T1000 and T1001, past three digits.
    EXPECT_EQ(labels().mid(4), (QStringList{"T12", "R003", "T999", "T1000", "T1001"}));
    EXPECT_TRUE(cell("T1001", Col::colLap).isNull());  // added rows wait for the next recalculation
    type("T1001", Col::colLabel, "T1000");             // two rows not saved yet, one label

    moveTo("T001");
    // T001's distance is changed to 600 behind the grid. The delete below recalculates it to 600 /
    // 120 = 5 even though it is answered No.
    rows().Fields(Col::colDistance).Value(Value(600.0));
    rows().Update();
    boxes.answer(No);
    w.deleteRows_p();  // the current row, selected for the question only
    // After No, nothing stays selected: the current row was selected only for the question.
    EXPECT_EQ(w.dbgMain->SelBookmarks().Count(), 0);
    // One of the two rows now labelled T1000 is selected. It stays selected after No, and the Yes
    // below deletes only it.
    select("T1000", 1);
    boxes.answer(No);
    w.deleteRows_p();
    EXPECT_EQ(boxes.last().text, "delete the following records?\r\n\r\nT1000");
    EXPECT_EQ(boxes.last().style, 292);
    // Still 9 rows: the 5 the form opened with plus the 4 added, since No deleted nothing.
    EXPECT_EQ(rows().RecordCount(), 9);
    EXPECT_EQ(text("T001", Col::colSpeed), "5");  // recalculated all the same
    EXPECT_EQ(w.dbgMain->SelBookmarks().Count(), 1);
    boxes.answer(Yes);
    w.deleteRows_p();
    select("R001");
    boxes.answer(Yes);
    w.deleteRows_p();
    w.cmdSave->click();
    // Six boxes in all: the two refusals and the four delete questions. Save asked nothing.
    EXPECT_EQ(boxes.count(), 6);

    // Sorted by ordinal position, the grid is in the order the SELECT below uses, so the two lists
    // compare row for row.
    rows().Sort(QStringLiteral("lOrdinalPosition"));
    const QStringList grid = stored(rows(),
                                    {Col::colOrdinalPosition, Col::colLabel, Col::colCumTime, Col::colRate,
                                     Col::colDistance, Col::colRosterId, Col::colComments});
    Recordset saved;
    saved.Open(db(),
               QStringLiteral("SELECT lOrdinalPosition, sSegmentDetailLabel, dCumTime, dRate, dDistance, "
                              "lRosterId, sComments FROM tblSegmentDetail WHERE lSegmentID = 1 "
                              "ORDER BY lOrdinalPosition"));
    EXPECT_EQ(stored(saved, {0, 1, 2, 3, 4, 5, 6}), grid);
    // Ordinal 1 went with R001. The selected T1000 is gone, and the row renamed from T1001 is
    // saved as T1000, with no time because it was never recalculated.
    EXPECT_EQ(grid,
              (QStringList{"0|T000|0|0|0|1|x", "2|T001|120|0|600|1|start", "3|R002|180|2.25||2|", "4|T12|250|0|1000|2|",
                           "5|R003||1.9||1|", "6|T999|300|0||1|finish", "7|T1000||0||1|"}));
    EXPECT_FALSE(w.Dirty_pf());
}

TEST_F(RowEditing, SortSelectAllFillDownAndClear)
{
    const PinnedLocale c;  // expects C's forms ("00:02'00.00", "4.17")
    // A third athlete, so the fill-down below has an id other than 1 to copy.
    db().Execute(QStringLiteral("INSERT INTO tblRoster (lRosterID, sLastName, sFirstName) VALUES (3, 'Berg', 'Ana')"));
    frmSegmentDetail& w = open(1);
    moveTo("T002");
    rows().Fields(Col::colDistance).Value(Value(2000.0));
    w.SetSpeedType_p(1);  // recalculates: T001 4.17, T002 15.38 m/s
    emit w.dbgMain->HeadClick(Col::colSpeed);
    w.SetOrder_P("ASC");
    EXPECT_EQ(labels(), (QStringList{"T000", "T001", "T002", "R001", "R002"}));  // by number, empty last
    // Descending reverses only the rows that have a speed; the rate rows stay last.
    w.SetOrder_P("DESC");
    EXPECT_EQ(labels(), (QStringList{"T002", "T001", "T000", "R001", "R002"}));
    EXPECT_EQ(text("T002", Col::colLap), "00:02'10.00");  // no recalculation off the time columns
    emit w.dbgMain->HeadClick(Col::colLabel);
    w.SetOrder_P("DESC");
    EXPECT_EQ(labels(), (QStringList{"T002", "R002", "T001", "R001", "T000"}));  // entry order
    emit w.dbgMain->HeadClick(Col::colCumTimeDisplay);
    w.SetOrder_P("DESC");
    EXPECT_EQ(text("T001", Col::colLap), "00:00'00.00");  // measured from the row above
    w.SetOrder_P("ASC");
    // Select all takes every row's bookmark, in view order.
    w.SelectAllRows_p();
    EXPECT_EQ(w.dbgMain->SelBookmarks().list(),
              (std::vector<qint32>{rows().bookmarkAt(0), rows().bookmarkAt(1), rows().bookmarkAt(2),
                                   rows().bookmarkAt(3), rows().bookmarkAt(4)}));
    w.dbgMain->SelBookmarks().Clear();

    // The form is clean before the fill-downs, so each refused one can be shown to leave it
    // untouched.
    w.Dirty_pf(false);
    QSignalSpy athletes(w.rowEditor(), &clsDetailRowEditor::AthletesChanged);
    // With Comments hidden, fill-down refuses that column as it refuses Lap.
    w.SetGridColumns_p(Col::colComments, false);
    for (int column : {int(Col::colLap), int(Col::colComments)}) {
        w.dbgMain->Col(column);
        EXPECT_FALSE(w.FillDown_pf()) << column;
    }
    EXPECT_FALSE(w.Dirty_pf());
    moveTo("R001");
    rows().Fields(Col::colRosterId).Value(Value(3));
    rows().Update();
    w.dbgMain->Col(Col::colRosterId);
    EXPECT_TRUE(w.FillDown_pf());
    // In ascending time order (T000 R001 T001 R002 T002), filling from R001 copies 3 to every row
    // below and leaves T000 at 1. AthletesChanged fires once for the whole fill.
    EXPECT_EQ(stored(rows(), {Col::colRosterId}), (QStringList{"1", "3", "3", "3", "3"}));
    EXPECT_EQ(athletes.count(), 1);
    EXPECT_TRUE(w.Dirty_pf());
    moveTo("T001");
    w.dbgMain->Col(Col::colCumTimeDisplay);
    EXPECT_TRUE(w.FillDown_pf());  // the stored seconds go down with the shown time
    EXPECT_EQ(cell("T002", Col::colCumTime).toDouble(), 120.0);
    // T002's time now equals T001's 120 s, so T002's lap is 0.
    EXPECT_EQ(text("T002", Col::colLap), "00:00'00.00");

    // A block over label to time: labels and rates stay, times become 0.
    w.dbgMain->SelStartCol(Col::colLabel);
    w.dbgMain->SelEndCol(Col::colCumTimeDisplay);
    // Cancel leaves the block as it was.
    boxes.answer(Cancel);
    w.ClearSelection_p();
    EXPECT_EQ(cell("T002", Col::colCumTime).toDouble(), 120.0);
    boxes.answer(Yes);
    w.ClearSelection_p();
    EXPECT_EQ(boxes.last().text, "Clear currently selected grid elements?");
    EXPECT_EQ(boxes.last().style, 35);
    EXPECT_EQ(labels(), (QStringList{"T000", "R001", "T001", "R002", "T002"}));
    EXPECT_EQ(cell("T002", Col::colCumTime).toDouble(), 0.0);
    EXPECT_EQ(cell("R002", Col::colRate).toDouble(), 2.5);
    // Selected rows: the current column emptied as typed; an athlete becomes athlete 1.
    w.dbgMain->ClearSelCols();
    select("R001");
    select("R002");
    for (int column : {int(Col::colRateDisplay), int(Col::colRosterId)}) {
        w.dbgMain->Col(column);
        boxes.answer(Yes);
        w.ClearSelection_p();
    }
    // The rows are R001, T001 and R002. Both selected rows hold rate 0, shown as 0, and athlete 1,
    // while the unselected T001 keeps its empty rate text and athlete 3.
    EXPECT_EQ(stored(rows(), {Col::colRate, Col::colRateDisplay, Col::colRosterId}).mid(1, 3),
              (QStringList{"0|0|1", "0||3", "0|0|1"}));

    // Everything shown goes; the athlete filter stays.
    rows().Filter(QStringLiteral("lRosterId = 1"));
    w.SelectAllRows_p();
    boxes.answer(Yes);
    w.deleteRows_p();
    EXPECT_EQ(rows().RecordCount(), 0);
    EXPECT_EQ(rows().Filter(), "lRosterId = 1");
    // With no rows left to select, delete answers with a box instead of a question.
    w.deleteRows_p();
    EXPECT_EQ(boxes.last().text, "No Record Selected");
}

// Hundreds of rows would fill the screen and hide the box's buttons.
TEST_F(RowEditing, DeleteOfManyRowsNamesTheFirstTenAndHowManyMoreAndListsEveryOneInTheDetails)
{
    frmSegmentDetail& w = open(1);
    // 295 added to the 5 rows the segment opens with make 300.
    for (int i = 0; i < 295; ++i)
        w.cmdAddTime->click();
    w.SelectAllRows_p();
    boxes.answer(No);
    w.deleteRows_p();
    ASSERT_EQ(boxes.count(), 1);
    const QStringList every = labels();
    ASSERT_EQ(every.size(), 300);
    // The question names the first ten labels and counts the other 300 - 10 = 290.
    EXPECT_EQ(boxes.last().text,
              "delete the following records?\r\n\r\nT000\r\nR001\r\nT001\r\nR002\r\nT002\r\nT003\r\n"
              "T004\r\nT005\r\nT006\r\nT007\r\nand 290 more");
    // The details hold all 300 labels, one per line.
    EXPECT_EQ(boxes.last().details, every.join("\r\n"));
    EXPECT_EQ(rows().RecordCount(), 300);
}

TEST_F(RowEditing, TabStoresTheCellAndGoesOnAlongTheRowEnterStaysEscapeTakesItBack)
{
    const PinnedLocale c;  // types and expects C's forms ("00:02'00.00", "2.5")
    frmSegmentDetail& w = open(1);
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    // Each step opens an editor on one cell, types, presses a key, then checks where the current
    // cell went, whether the editor stayed open and what the cell shows.
    const struct {
        const char* label;
        int column;
        const char* typed;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* thenRow;
        int thenColumn;
        const char* stored;    // the cell's text afterwards
        bool refused = false;  // the editor stays open on the typed text
    } steps[] = {
        // 1 min 30 s, and on to the next column that takes typing (Lap is worked out).
        {"T001", Col::colCumTimeDisplay, "130", Qt::Key_Tab, none, "T001", Col::colRateDisplay, "00:01'30.00"},
        {"T001", Col::colRateDisplay, "", Qt::Key_Backtab, Qt::ShiftModifier, "T001", Col::colCumTimeDisplay, ""},
        {"T001", Col::colComments, "wind", Qt::Key_Tab, none, "R002", Col::colLabel, "wind"},
        {"R002", Col::colLabel, "R002", Qt::Key_Backtab, Qt::ShiftModifier, "T001", Col::colComments, "R002"},
        {"T001", Col::colDistance, "x", Qt::Key_Tab, none, "T001", Col::colDistance, "500", true},
        {"T001", Col::colDistance, "480", Qt::Key_Return, none, "T001", Col::colDistance, "480"},
        {"T001", Col::colDistance, "900", Qt::Key_Escape, none, "T001", Col::colDistance, "480"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.typed) + " in " + s.label);
        moveTo(s.label);
        w.dbgMain->Col(s.column);
        w.dbgMain->EditActive(true);
        QWidget* editor = w.dbgMain->cellEditor();
        ASSERT_NE(editor, nullptr);
        // The text is set straight into the line edit, so the key alone decides whether it is
        // stored, moved on from or taken back.
        lineEditOfCellEditor(editor)->setText(QString::fromLatin1(s.typed));
        QTest::keyClick(editor, s.key, s.modifiers);
        QCoreApplication::processEvents();  // Enter stores once the editor had the key
        EXPECT_EQ(w.dbgMain->EditActive(), s.refused);
        EXPECT_EQ(rows().valueAt(rows().currentViewRow(), Col::colLabel).asText(), s.thenRow);
        EXPECT_EQ(w.dbgMain->Col(), s.thenColumn);
        // An empty expected text skips the check of the cell's shown text.
        if (*s.stored) {
            EXPECT_EQ(text(s.label, s.column), s.stored);
        }
    }
    // Only the typed x raised a box.
    ASSERT_EQ(boxes.count(), 1);  // for the refused distance
    EXPECT_TRUE(boxes.last().text.contains("Distance"));
}

namespace {
// Collects the Qt warnings given while it lives.
class QtWarnings {
public:
    // Creating an instance empties the shared list and installs collect. The list and the previous
    // handler are static because Qt calls a plain function with no object, so two live instances
    // would share and clear the same list.
    QtWarnings()
    {
        s_seen.clear();
        s_previous = qInstallMessageHandler(&collect);
    }
    // Puts back the handler found at construction, so instances must end in reverse order of
    // creation.
    ~QtWarnings() { qInstallMessageHandler(s_previous); }
    const QStringList& seen() const { return s_seen; }

private:
    // Keeps only warnings, and passes every message on to the handler it replaced so the usual
    // handling still happens.
    static void collect(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type == QtWarningMsg)
            s_seen << text;
        s_previous(type, context, text);
    }
    static inline QStringList s_seen;
    static inline QtMessageHandler s_previous = nullptr;
};

// Opens the current row's rate cell and types a text no rate is, the editor
// keeping the focus; null when no editor opened.
QLineEdit* typeNoRate(DataGrid* grid)
{
    // The caller's current row is kept; only the column moves.
    grid->Col(Col::colRateDisplay);
    grid->EditActive(true);
    QLineEdit* editor = lineEditOfCellEditor(grid->cellEditor());
    if (editor) {
        editor->setFocus();
        // A text that is no number, so the rate check refuses it.
        editor->setText(QStringLiteral("First1"));
    }
    return editor;
}
}  // namespace

// However the user leaves a cell whose text is refused, the box comes once,
// after the commit, while the editor stays open on the text to be put right.
TEST_F(RowEditing, ARefusedCellIsToldAfterItsCommitAndKeepsItsEditor)
{
    frmSegmentDetail& w = open(1);
    DataGrid* grid = w.dbgMain;
    // A menu bar inside the form gives one more way to leave the cell: focus moving to the bar.
    auto* bar = new QMenuBar(&w);
    bar->addMenu(QStringLiteral("View"));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    moveTo("T002");
    const QPoint otherCell =
        grid->visualRect(grid->model()->index(rows().currentViewRow(), Col::colCumTimeDisplay)).center();

    // A real box is a window of its own: it takes the focus while it is up.
    bool leaving = false, toldWhileLeaving = false;
    QWidget stand;
    auto* button = new QPushButton(QStringLiteral("OK"), &stand);
    // Each box takes the window focus away and gives it back, as a real one does. toldWhileLeaving
    // records a box shown while leave() was still running, which would mean the box came before
    // the commit returned.
    boxes.whileShown([&] {
        toldWhileLeaving = toldWhileLeaving || leaving;
        stand.show();
        stand.activateWindow();
        button->setFocus();
        QCoreApplication::processEvents();
        stand.hide();
        w.activateWindow();
        QCoreApplication::processEvents();
    });
    const std::pair<const char*, std::function<void(QWidget*)>> ways[] = {
        {"Tab", [](QWidget* editor) { QTest::keyClick(editor, Qt::Key_Tab); }},
        {"Enter", [](QWidget* editor) { QTest::keyClick(editor, Qt::Key_Return); }},
        {"Down", [](QWidget* editor) { QTest::keyClick(editor, Qt::Key_Down); }},
        {"a click on another cell",
         [&](QWidget*) { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, otherCell); }},
        {"the menu bar", [&](QWidget*) { bar->setFocus(Qt::MenuBarFocusReason); }},
    };
    // Warnings from the whole loop are gathered and checked for closeEditor after it.
    const QtWarnings warnings;
    for (const auto& [way, leave] : ways) {
        SCOPED_TRACE(way);
        boxes.clear();
        // Each way starts on R001's rate cell, whose stored rate is 2.
        moveTo("R001");
        QLineEdit* editor = typeNoRate(grid);
        ASSERT_NE(editor, nullptr);
        leaving = true;
        leave(editor);
        leaving = false;
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();  // the view's own queued steps, then the box's
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().text, "Rate must be numeric");
        EXPECT_FALSE(toldWhileLeaving);
        // The same editor must stay open on the same text with the focus, on the same row and
        // column, and nothing may be stored.
        ASSERT_TRUE(grid->EditActive());
        EXPECT_EQ(lineEditOfCellEditor(grid->cellEditor()), editor);
        EXPECT_EQ(editor->text(), "First1");
        EXPECT_EQ(QApplication::focusWidget(), editor);
        EXPECT_EQ(rows().valueAt(rows().currentViewRow(), Col::colLabel).asText(), "R001");
        EXPECT_EQ(grid->Col(), int(Col::colRateDisplay));
        EXPECT_EQ(cell("R001", Col::colRate).toDouble(), 2.0);
        EXPECT_FALSE(w.Dirty_pf());
        QTest::keyClick(editor, Qt::Key_Escape);  // taken back
        EXPECT_FALSE(grid->EditActive());
    }
    // None of the ways above may give a warning that mentions closeEditor.
    EXPECT_EQ(warnings.seen().filter("closeEditor"), QStringList());

    // Put right, it is stored once and the grid goes on.
    QSignalSpy edits(grid, &DataGrid::AfterColEdit);
    moveTo("R001");
    QLineEdit* editor = typeNoRate(grid);
    ASSERT_NE(editor, nullptr);
    // This first Tab is refused, and the editor stays open.
    QTest::keyClick(editor, Qt::Key_Tab);
    QCoreApplication::processEvents();
    editor->setText(QStringLiteral("30"));
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(cell("R001", Col::colRate).toDouble(), 30.0);
    EXPECT_EQ(edits.count(), 1);
    // After the stored rate, Tab goes on to colDistance.
    EXPECT_EQ(grid->Col(), int(Col::colDistance));
    EXPECT_TRUE(w.Dirty_pf());
    w.hide();
}

namespace {
using RefusedCellInMain = HeaderFixture;
}  // namespace

// Closing, saving, printing or leaving the window over a refused cell: the
// refusal is said once while the window stands, which keeps the editor on the
// refused text and saves (or prints) nothing. Escape gives the stored value back, and the window
// closes as usual. A typed date that is no date holds the window the same way.
TEST_F(RefusedCellInMain, CloseSaveAndOtherWindowsWaitForARefusedCell)
{
    // Emits aboutToShow first, as when the menu opens, then returns the Window menu entry whose
    // text starts with "&" plus the number and a space, or null if none does.
    const auto windowMenuEntry = [this](int number) {
        auto* menu = main->findChild<QMenu*>(QStringLiteral("mnuWindow"));
        emit menu->aboutToShow();
        for (QAction* a : menu->actions())
            if (a->text().startsWith(QStringLiteral("&%1 ").arg(number)))
                return a;
        return static_cast<QAction*>(nullptr);
    };
    const std::pair<const char*, std::function<void(frmSegmentDetail&)>> ways[] = {
        {"Close", [](frmSegmentDetail& w) { QTest::mouseClick(w.cmdClose, Qt::LeftButton); }},
        {"the close box", [](frmSegmentDetail& w) { w.parentWidget()->close(); }},
        {"Save", [](frmSegmentDetail& w) { QTest::mouseClick(w.cmdSave, Qt::LeftButton); }},
        {"Ctrl+Tab", [this](frmSegmentDetail&) { main->mdiArea()->activateNextSubWindow(); }},
        {"the Window menu", [&](frmSegmentDetail&) { windowMenuEntry(2)->trigger(); }},
        {"Ctrl+P", [this](frmSegmentDetail&) { main->findChild<QAction*>(QStringLiteral("mnuFilePrint"))->trigger(); }},
    };
    for (const auto& [way, leave] : ways) {
        SCOPED_TRACE(way);
        // A QPointer, so a window that did close reads as null instead of dangling.
        QPointer<frmSegmentDetail> w = openInMain(1);
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        // A second detail window, on segment 2, gives Ctrl+Tab and the Window menu a window to
        // switch to.
        auto* other = new frmSegmentDetail;
        main->ShowChild(other);
        ASSERT_TRUE(other->Retrieve_pf(2));
        main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
        // The stored data before any edit; nothing may change it while the cell is refused.
        const QString before = dump();
        boxes.clear();
        w->txtmNotes->setPlainText(QStringLiteral("rough"));  // not to be saved while the cell is refused
        DataGrid* grid = w->dbgMain;
        for (int r = 0; r < rows().RecordCount(); ++r)
            if (rows().valueAt(r, Col::colLabel).asText() == "R001")
                rows().setCurrentViewRow(r);
        QLineEdit* editor = typeNoRate(grid);
        ASSERT_NE(editor, nullptr);

        leave(*w);
        for (int i = 0; i < 3; ++i)
            settle();
        // The window must still exist and still be the active form, with the editor, its text and
        // the focus unchanged.
        ASSERT_TRUE(w);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().text, "Rate must be numeric");
        EXPECT_EQ(main->ActiveForm_mo(), w.data());
        ASSERT_TRUE(grid->EditActive());
        EXPECT_EQ(lineEditOfCellEditor(grid->cellEditor()), editor);
        EXPECT_EQ(editor->text(), "First1");
        EXPECT_EQ(QApplication::focusWidget(), editor);
        // The rough notes were not saved either.
        EXPECT_EQ(dump(), before);

        // Escape takes the edit back, and the rate cell shows the stored 2 again, written as the
        // locale writes numbers.
        QTest::keyClick(editor, Qt::Key_Escape);
        EXPECT_FALSE(grid->EditActive());
        EXPECT_EQ(text("R001", Col::colRateDisplay), LocaleText::number(2));
        // Close now asks whether to save the notes. No drops them, the window goes, and the stored
        // data is as before.
        boxes.answer(No);
        QTest::mouseClick(w->cmdClose, Qt::LeftButton);
        settle();
        EXPECT_FALSE(w);
        EXPECT_EQ(boxes.last().text, "Save Modified Record?");
        EXPECT_EQ(dump(), before);
    }

    // The segment date typed over and not left for another field: every way
    // of closing, saving, printing or leaving the window says the refusal
    // once and holds the window, the field keeping the text.
    const auto systemMenuClose = [](frmSegmentDetail& w) {
        for (QAction* a : qobject_cast<QMdiSubWindow*>(w.parentWidget())->systemMenu()->actions())
            if (a->text().remove(QLatin1Char('&')) == QLatin1String("Close"))
                a->trigger();
    };
    // Declared outside the ways so the click on the other window reaches the second window of the
    // current round.
    QPointer<frmSegmentDetail> second;
    const std::pair<const char*, std::function<void(frmSegmentDetail&)>> dateWays[] = {
        {"the close box",
         [](frmSegmentDetail& w) {
             w.parentWidget()->setFocus(Qt::MouseFocusReason);  // a click on the frame focuses the window
             w.parentWidget()->close();
         }},
        {"Ctrl+F4",
         [](frmSegmentDetail&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier); }},
        {"the window's menu", systemMenuClose},
        {"File, Exit", [this](frmSegmentDetail&) { main->close(); }},
        {"Alt+S", [this](frmSegmentDetail&) { QTest::keyClick(main->windowHandle(), Qt::Key_S, Qt::AltModifier); }},
        {"Save", [](frmSegmentDetail& w) { QTest::mouseClick(w.cmdSave, Qt::LeftButton); }},
        {"Close", [](frmSegmentDetail& w) { QTest::mouseClick(w.cmdClose, Qt::LeftButton); }},
        {"Print Grid", [](frmSegmentDetail& w) { QTest::mouseClick(w.cmdPrintGrid, Qt::LeftButton); }},
        {"Ctrl+P", [this](frmSegmentDetail&) { main->findChild<QAction*>(QStringLiteral("mnuFilePrint"))->trigger(); }},
        {"Ctrl+Tab", [this](frmSegmentDetail&) { main->mdiArea()->activateNextSubWindow(); }},
        {"the Window menu", [&](frmSegmentDetail&) { windowMenuEntry(2)->trigger(); }},
        {"a click on the other window",
         [&](frmSegmentDetail&) { QTest::mouseClick(second->txtsSegmentLabel, Qt::LeftButton); }},
    };
    // A real box is a window of its own: the field gets the focus back after it.
    QWidget stand;
    auto* button = new QPushButton(QStringLiteral("OK"), &stand);
    // After each box the main window is activated again, so the date field's window gets the focus
    // back.
    boxes.whileShown([&] {
        stand.show();
        stand.activateWindow();
        button->setFocus();
        QCoreApplication::processEvents();
        stand.hide();
        main->activateWindow();
        QCoreApplication::processEvents();
    });
    for (const auto& [way, leave] : dateWays) {
        SCOPED_TRACE(way);
        QPointer<frmSegmentDetail> w = openInMain(1);
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        second = new frmSegmentDetail;
        main->ShowChild(second);
        ASSERT_TRUE(second->Retrieve_pf(2));
        main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
        const QString before = dump();
        // The date as shown before typing, expected back after Escape.
        const QString shown = w->dtpdtSegmentDate->editWidget()->text();
        boxes.clear();
        w->txtmNotes->setPlainText(QStringLiteral("rough"));  // not to be saved while the date is refused
        QDateTimeEdit* date = w->dtpdtSegmentDate->editWidget();
        auto* field = date->findChild<QLineEdit*>();
        date->setFocus();
        // Waits until the date edit really has the focus, so the typing reaches its field.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == date; }));
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("31 Feb 2022"));

        leave(*w);
        for (int i = 0; i < 3; ++i)
            settle();
        QTest::qWait(300);  // a button's animated click
        settle();
        ASSERT_TRUE(w);
        ASSERT_EQ(boxes.count(), 1);
        // The box quotes the typed text first.
        EXPECT_TRUE(boxes.last().text.startsWith("\"31 Feb 2022\" is not a date.")) << boxes.last().text.toStdString();
        EXPECT_EQ(main->ActiveForm_mo(), w.data());
        EXPECT_EQ(dump(), before);
        EXPECT_EQ(field->text(), "31 Feb 2022");
        EXPECT_EQ(QApplication::focusWidget(), date);
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_EQ(field->text(), shown);
        boxes.answer(No);
        QTest::mouseClick(w->cmdClose, Qt::LeftButton);
        settle();
        EXPECT_FALSE(w);
        EXPECT_EQ(boxes.last().text, "Save Modified Record?");
        EXPECT_EQ(dump(), before);
        // Deleting the subwindow removes the second window before the next round opens a new one.
        delete second->parentWidget();
    }
}

// No or Cancel to a new athlete gives the athlete cell back what it showed;
// what else was typed into the row stays, and is saved.
TEST_F(RowEditing, ANameTypedOverAnAthleteReplacesItAndNoTakesItBack)
{
    // No and Cancel both decline the new athlete and are checked alike, each on a freshly opened
    // form.
    for (int answer : {No, Cancel}) {
        SCOPED_TRACE(answer);
        boxes.clear();
        frmSegmentDetail& w = open(1);
        DataGrid* grid = w.dbgMain;
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        type("T001", Col::colComments, "wind");  // the row's edit is not committed yet
        grid->Col(Col::colRosterId);
        grid->setFocus();
        // A letter typed on the athlete cell opens its editor with that letter, and the rest is
        // typed into it.
        QTest::keyClick(grid, 'S');
        ASSERT_TRUE(grid->EditActive());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("mith"));
        EXPECT_EQ(lineEditOfCellEditor(grid->cellEditor())->text(), "Smith");
        boxes.answer(answer);
        // Enter commits a name no roster row has, which asks whether to add it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();  // Enter stores once the editor had the key; then the question
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().text, "Athlete Not Found, Add?");
        EXPECT_FALSE(grid->EditActive());
        EXPECT_EQ(text("T001", Col::colRosterId), "1");
        EXPECT_EQ(text("T001", Col::colComments), "wind");
        w.cmdSave->click();
        // Saved as the comment typed earlier in the row followed by the athlete it had: wind1.
        EXPECT_EQ(
            scalar("SELECT sComments || lRosterId FROM tblSegmentDetail WHERE sSegmentDetailLabel = 'T001'").asText(),
            "wind1");
        // The comment is set back so the next answer starts from the same stored row.
        db().Execute(
            QStringLiteral("UPDATE tblSegmentDetail SET sComments = 'start' WHERE sSegmentDetailLabel = 'T001'"));
        w.hide();
    }
}

TEST_F(RowEditing, MenusFollowThePageAndTheUnits)
{
    // The checked unit items tested further down follow the distance and rate types written here.
    db().Execute(QStringLiteral("UPDATE tblSegment SET lDistanceTypeID = 4, lRateTypeID = 2 WHERE lSegmentID = 1"));
    auto main = std::make_unique<mdiMain>();
    main->show();
    const auto on = [&](const char* item) { return main->MenuItem(QString::fromLatin1(item))->isEnabled(); };
    const auto checked = [&](const char* item) { return main->MenuItem(QString::fromLatin1(item))->isChecked(); };
    auto* w = new frmSegmentDetail;
    main->ShowChild(w);
    ASSERT_TRUE(w->Retrieve_pf(1));
    // On page 0, each grid item listed is enabled, and on page 1 it is disabled. Cut, copy, paste,
    // undo and import stay on either way, while export and clear stay off.
    for (bool details : {true, false}) {
        w->ssTab1->setCurrentIndex(details ? 0 : 1);
        for (const char* item :
             {"mnuFilePrint", "mnuFilePrintPreview", "mnuFilePageSetup", "mnuEditDelete", "mnuEditFillDown",
              "mnuEditFind", "mnuEditReplace", "mnuEditSelectAll", "mnuSortAscending", "mnuSortDescending",
              "mnuViewComments", "mnuViewDiPS", "mnuViewDistanceSpeed", "mnuViewDistanceSpeedType", "mnuViewRateType"})
            EXPECT_EQ(on(item), details) << item;
        for (const char* item : {"mnuEditCut", "mnuEditCopy", "mnuEditPaste", "mnuEditUndo", "mnuFileImport"})
            EXPECT_TRUE(on(item)) << item;
        EXPECT_FALSE(on("mnuFileExport") || on("mnuEditClear"));
    }
    QStringList marks;
    for (const char* item :
         {"mnuViewDistanceFeet", "mnuViewDistanceMeters", "mnuViewDistanceKilometers", "mnuViewDistanceMiles",
          "mnuViewDistanceYards", "mnuViewRatesSecondsPerCycle", "mnuViewRatesStrokesPerMinute"})
        if (checked(item))
            marks << item;
    EXPECT_EQ(marks, (QStringList{"mnuViewDistanceYards", "mnuViewRatesStrokesPerMinute"}));
    // A rate type neither rate item matches, taken up when the form is activated again, leaves
    // both items unchecked.
    w->SetRateType_p(7);
    w->Form_Activate();
    EXPECT_FALSE(checked("mnuViewRatesStrokesPerMinute") || checked("mnuViewRatesSecondsPerCycle"));

    // The sort menu pops up over one selected column only and sorts this window.
    w->ssTab1->setCurrentIndex(0);
    QMenu* sort = main->SortContextMenu();
    emit w->dbgMain->MouseUp(2, 0, 5, 5);
    w->dbgMain->SelStartCol(Col::colLabel);
    w->dbgMain->SelEndCol(Col::colCumTimeDisplay);
    emit w->dbgMain->MouseUp(2, 0, 5, 5);
    // The menu does not show with no selected column, nor over a block of several columns.
    EXPECT_FALSE(sort->isVisible());
    emit w->dbgMain->HeadClick(Col::colLabel);
    w->dbgMain->SelEndCol(Col::colLabel);
    emit w->dbgMain->MouseUp(2, 0, 5, 5);
    // A single column selected from the header click opens the menu, and the column selection is
    // cleared once it is up.
    EXPECT_TRUE(sort->isVisible());
    EXPECT_EQ(w->dbgMain->SelStartCol(), -1);
    main->MenuItem(QStringLiteral("mnuSortDescending"))->trigger();
    sort->hide();
    // shown is set to this form before labels() reads the grid; descending by label is entry order
    // reversed.
    shown = w;
    EXPECT_EQ(labels().first(), "T002");
    main.reset();
}

// Alt and a menu's letter take the focus to the menu bar and back: Cut and
// Copy act on the selection the box had, which stays shown. A cell being
// edited stays open, and the search page does not select a box's whole text
// as on a new visit.
TEST_F(RowEditing, CutAndCopyFromTheKeyboardsMenuTakeTheSelectionTheBoxHad)
{
    auto main = std::make_unique<mdiMain>();
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    auto* w = new frmSegmentDetail;
    w->FormRefresher_po(app->FormRefresher_po());
    QMdiSubWindow* detail = main->showChild(w);
    ASSERT_TRUE(w->Retrieve_pf(1));
    auto* list = new frmSegmentList;
    list->FormRefresher_po(app->FormRefresher_po());
    QMdiSubWindow* search = main->showChild(list);
    shown = w;
    // Puts the cell editor on T001's comments and returns its line edit.
    const auto cell = [&] {
        moveTo("T001");
        w->dbgMain->Col(Col::colComments);
        w->dbgMain->EditActive(true);
        return lineEditOfCellEditor(w->dbgMain->cellEditor());
    };
    const struct {
        const char* what;
        QMdiSubWindow* sub;
        std::function<QLineEdit*()> box;
        Qt::Key item;
    } cases[] = {
        {"copy, the label", detail, [&] { return w->txtsSegmentLabel; }, Qt::Key_C},
        {"cut, the label", detail, [&] { return w->txtsSegmentLabel; }, Qt::Key_T},
        {"copy, the event", detail, [&] { return w->cbolEventId->lineEdit(); }, Qt::Key_C},
        {"copy, a cell being edited", detail, cell, Qt::Key_C},
        {"cut, a cell being edited", detail, cell, Qt::Key_T},
        {"cut, the search page's name", search, [&] { return list->txtLastName; }, Qt::Key_T},
    };
    QClipboard* clip = QGuiApplication::clipboard();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        main->mdiArea()->setActiveSubWindow(c.sub);
        QLineEdit* box = c.box();
        ASSERT_TRUE(box);
        // An editable combo box keeps its own text; every other box gets a known one.
        if (!qobject_cast<QComboBox*>(box->parentWidget()))
            box->setText(QStringLiteral("calm start"));
        // Some boxes take the focus through a proxy, so keys go to whichever widget really has it.
        QWidget* focus = box->focusProxy() ? box->focusProxy() : box;
        focus->setFocus();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), focus, 2000);
        const QString text = box->text();
        // The clipboard is preset so a copy that did nothing would show.
        clip->setText(QStringLiteral("before"));
        // Caret to the end, then five Shift+Left presses select the last five characters: for
        // "calm start" that is "start".
        box->end(false);
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(focus, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(focus, Qt::Key_E, Qt::AltModifier);
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget(), 2000);
        QTest::keyClick(QApplication::activePopupWidget(), c.item);
        EXPECT_EQ(clip->text(), text.right(5));
        // Cut leaves "calm " with nothing selected; Copy leaves the text and its selection, and in
        // both cases the focus returns to the box.
        EXPECT_EQ(box->text(), c.item == Qt::Key_T ? text.chopped(5) : text);
        EXPECT_EQ(box->selectedText(), c.item == Qt::Key_T ? QString() : text.right(5));
        EXPECT_EQ(QApplication::focusWidget(), focus);
        EXPECT_EQ(boxes.count(), 0) << (boxes.count() ? boxes.last().text.toStdString() : std::string());
        // Closes any cell editor so the next case starts without one.
        w->dbgMain->EditActive(false);
    }
    main.reset();
}
