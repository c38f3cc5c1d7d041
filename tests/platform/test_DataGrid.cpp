/*
 * Google Test cases drive a DataGrid bound to a Recordset and check that the grid's model, current
 * row, selections, editors, formats and printing follow both the record set and user input. Two
 * fixtures supply the data. DataGridTest fills an in-memory record set with five rows.
 * DataGridRequery opens an ordered query on a keyed database in a temporary directory, so changes
 * made through the connection show only after Requery. Helpers read display texts through the
 * model and type into the current cell's editor, while printing goes through PrintDialogService
 * hooks, a text-recording paint device and text runs read back from a PDF.
 */
#include "platform/AppError.h"
#include "platform/Connection.h"
#include "platform/DataGrid.h"
#include "platform/DataGridDelegate.h"
#include "platform/DataGridPrint.h"
#include "platform/KeyedDbFile.h"
#include "platform/Recordset.h"
#include "support/PdfText.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// lID, sName, lKind over five rows: 1 Delta 1, 2 alpha 2, 3 Charlie 1, 4 Bravo 2, 5 echo 1.
void fill(Recordset& rs)
{
    // Opens an empty in-memory record set with the three columns in this order, so column indexes
    // 0, 1 and 2 in every test are lID, sName and lKind.
    rs.OpenInMemory({FieldInfo(QStringLiteral("lID"), FieldInfo::DataType::Integer),
                     FieldInfo(QStringLiteral("sName"), FieldInfo::DataType::Text),
                     FieldInfo(QStringLiteral("lKind"), FieldInfo::DataType::Integer)});
    const QStringList names{"Delta", "alpha", "Charlie", "Bravo", "echo"};
    // i % 2 gives kind 1 to even indexes and 2 to odd ones: i=0 Delta gets 1 and i=1 alpha gets 2,
    // so a filter on lKind = 2 keeps only alpha and Bravo.
    for (int i = 0; i < names.size(); ++i) {
        // Each row is committed by Update before the next AddNew starts another.
        rs.AddNew();
        rs.Fields(0).Value(Value(i + 1));
        rs.Fields(1).Value(Value(names[i]));
        rs.Fields(2).Value(Value(i % 2 == 0 ? 1 : 2));
        rs.Update();
    }
    // Row 0 is current when each test starts.
    rs.MoveFirst();
}

QString shown(const DataGrid& g, int row, int col)
{
    // Reads the DisplayRole text, so value-item translations and number formats are what the tests
    // compare, not the stored value.
    return g.model()->index(row, col).data(Qt::DisplayRole).toString();
}

QStringList columnTexts(const DataGrid& g, int col)
{
    QStringList out;
    // The row count is read from the model on each call, so the list follows whatever sort or
    // filter the record set has applied.
    for (int r = 0; r < g.model()->rowCount(); ++r)
        out << shown(g, r, col);
    return out;
}

// Opens the current cell's editor, types the text and commits it.
bool typeIntoCurrentCell(DataGrid& g, const QString& text)
{
    // Opens the editor on whichever cell is current; callers set the current index first.
    g.EditActive(true);
    // A plain cell edits with a line edit; a ComboBox value-item column edits with a combo box,
    // whose own line edit is used instead.
    auto* le = qobject_cast<QLineEdit*>(g.cellEditor());
    if (!le)
        if (auto* cb = qobject_cast<QComboBox*>(g.cellEditor()))
            le = cb->lineEdit();
    // Neither kind of editor was found, so nothing is typed and the helper reports failure without
    // committing.
    if (!le)
        return false;
    le->setText(text);
    // Returns the grid's commit result, which the tests use to see a refusal by validation or by a
    // BeforeColUpdate handler.
    return g.commitPendingEdit();
}

class DataGridTest : public ::testing::Test {
protected:
    // The record set is filled before DataSource, so the grid binds to a record set that already
    // has its columns and five rows.
    void SetUp() override
    {
        fill(rs);
        grid.DataSource(&rs);
    }
    // Declared before grid, so the grid is destroyed first and never outlives the record set it
    // points at.
    Recordset rs;
    DataGrid grid;
};

}  // namespace

TEST_F(DataGridTest, ShowsRowsAndFollowsSortFilterAddAndDelete)
{
    ASSERT_EQ(grid.ColumnCount(), 3);
    EXPECT_EQ(grid.Columns(1)->Caption(), "sName");
    EXPECT_EQ(grid.model()->rowCount(), 5);
    // Before any sort the view shows the rows in insert order.
    EXPECT_EQ(columnTexts(grid, 1), QStringList({"Delta", "alpha", "Charlie", "Bravo", "echo"}));

    // The descending sort ignores case: echo comes first and alpha last, with Delta, Charlie and
    // Bravo between them.
    rs.Sort(QStringLiteral("sName DESC"));
    EXPECT_EQ(columnTexts(grid, 1), QStringList({"echo", "Delta", "Charlie", "Bravo", "alpha"}));

    // The filter applies on top of the sort, so the two kind-2 rows keep their sorted order: Bravo
    // before alpha.
    rs.Filter(QStringLiteral("lKind = 2"));
    EXPECT_EQ(columnTexts(grid, 1), QStringList({"Bravo", "alpha"}));
    // An empty filter brings back all five rows.
    rs.Filter(QString());
    EXPECT_EQ(grid.model()->rowCount(), 5);

    // The model counts the new row as soon as AddNew runs, before Update commits it.
    rs.AddNew();
    rs.Fields(1).Value(Value("foxtrot"));
    EXPECT_EQ(grid.model()->rowCount(), 6);
    rs.Update();
    EXPECT_TRUE(columnTexts(grid, 1).contains("foxtrot"));

    // The name is read from whichever row this makes current, before Delete runs, so the check
    // below holds for any row.
    rs.Bookmark(Value(grid.model()->rowCount()).toLong());  // any row; delete the current one
    const QString gone = shown(grid, rs.currentViewRow(), 1);
    rs.Delete();
    EXPECT_EQ(grid.model()->rowCount(), 5);
    EXPECT_FALSE(columnTexts(grid, 1).contains(gone));

    // Column layout survives the resets the record set causes.
    grid.Columns(2)->Visible(false);
    // Column 0 moves to display position 2 while column 2 is hidden; the sort below must keep both
    // settings.
    grid.Columns(0)->Order(2);
    rs.Sort(QStringLiteral("lID"));
    EXPECT_TRUE(grid.isColumnHidden(2));
    EXPECT_EQ(grid.Columns(0)->Order(), 2);
}

namespace {

// A grid over "SELECT * FROM t ORDER BY lID" of a keyed table t (lID, sName).
class DataGridRequery : public ::testing::Test {
protected:
    // Builds a keyed database named k with table t and the given VALUES list, opens it, and binds
    // the grid to a query ordered by lID; names must be a SQL tuple list such as ('one'), ('two').
    void open(const char* names, Recordset::Mode mode)
    {
        ASSERT_TRUE(dir.isValid());
        // sName compares with NOCASE collation; lID comes from AUTOINCREMENT unless an insert
        // supplies one, as the insert of lID 0 below does.
        conn.Open(makeKeyedDb(dir, "k",
                              (QByteArray("CREATE TABLE t (lID INTEGER PRIMARY KEY AUTOINCREMENT, sName TEXT COLLATE "
                                          "NOCASE); INSERT INTO t (sName) VALUES ")
                               + names + ";")
                                  .constData()),
                  "k");
        rs.Open(conn, QStringLiteral("SELECT * FROM t ORDER BY lID"), mode);
        grid.DataSource(&rs);
    }
    // Declared first and so destroyed last: the database directory goes only after the connection,
    // record set and grid are gone.
    QTemporaryDir dir;
    Connection conn;
    Recordset rs;
    DataGrid grid;
};

}  // namespace

TEST_F(DataGridRequery, FollowsRequeryOfAnOpenQuery)
{
    open("('one'), ('two')", Recordset::Mode::ReadOnly);
    EXPECT_EQ(grid.model()->rowCount(), 2);
    // The insert goes through the connection, so the open query sees it only after Requery; then
    // the grid shows three rows.
    conn.Execute(QStringLiteral("INSERT INTO t (sName) VALUES ('three')"));
    rs.Requery();
    EXPECT_EQ(columnTexts(grid, 1), QStringList({"one", "two", "three"}));
    // A closed record set leaves the grid with no rows.
    rs.Close();
    EXPECT_EQ(grid.model()->rowCount(), 0);
}

// The selected rows and the current row are rows, not places: they follow
// their rows through a requery, a sort, a filter and deletions here or in a
// clone, and a row that is gone drops out.
TEST_F(DataGridRequery, SelectionAndCurrentRowFollowTheirRows)
{
    open("('s1'), ('s2'), ('s3'), ('s4'), ('s5'), ('s6')", Recordset::Mode::Editable);
    // Names are read from the record set, not from the grid, so the helpers check the grid against
    // the data.
    const auto nameAt = [&](int row) { return rs.valueAt(row, 1).asText(); };
    // Finds the view row that holds a name, or returns -1 when the name is not in the view.
    const auto rowOf = [&](const QString& name) {
        for (int r = 0; r < rs.RecordCount(); ++r)
            if (nameAt(r) == name)
                return r;
        return -1;
    };
    // The selection by name in selection order, checked against what the view shows.
    const auto selected = [&] {
        QStringList names;
        // Each bookmark maps to its current view row. A bookmark with no row shows as <gone>, and
        // every row that is found must be selected in the view.
        for (int i = 0; i < grid.SelBookmarks().Count(); ++i) {
            const int row = rs.viewRowOfBookmark(grid.SelBookmarks().Item(i).toLong());
            names << (row < 0 ? QStringLiteral("<gone>") : nameAt(row));
            EXPECT_TRUE(row < 0 || grid.selectionModel()->isRowSelected(row, {})) << names.last().toStdString();
        }
        // Counting all selected view rows catches rows that are selected in the view but missing
        // from SelBookmarks.
        int shown = 0;
        for (int r = 0; r < grid.model()->rowCount(); ++r)
            shown += grid.selectionModel()->isRowSelected(r, {}) ? 1 : 0;
        EXPECT_EQ(shown, names.size());
        return names;
    };
    // A negative Row means the grid has no current row.
    const auto current = [&] { return grid.Row() < 0 ? QStringLiteral("<none>") : nameAt(grid.Row()); };

    // The selection order s4, s2, s5 differs from row order, so the checks can tell whether that
    // order is kept.
    for (const char* name : {"s4", "s2", "s5"})
        grid.SelBookmarks().Add(Value(rs.bookmarkAt(rowOf(QString::fromUtf8(name)))));
    // s5 becomes the current row and column 1 the current column.
    grid.Bookmark(Value(rs.bookmarkAt(rowOf("s5"))));
    grid.Col(1);

    // s2 sat between the other two. After the requery the selection still lists s4 and then s5.
    conn.Execute(QStringLiteral("DELETE FROM t WHERE sName = 's2'"));
    rs.Requery();
    EXPECT_EQ(selected(), (QStringList{"s4", "s5"}));
    EXPECT_EQ(current(), "s5");
    EXPECT_EQ(grid.currentIndex().row(), grid.Row());
    EXPECT_EQ(grid.Col(), 1) << "the current cell stays in its column";

    // A row that stays keeps its place in the selection when others go before it.
    conn.Execute(QStringLiteral("DELETE FROM t WHERE sName IN ('s1', 's3')"));
    // lID 0 sorts before every other row. With s1 and s3 gone and s0 added, every remaining row
    // ends up at a different view row.
    conn.Execute(QStringLiteral("INSERT INTO t (lID, sName) VALUES (0, 's0')"));
    rs.Requery();
    EXPECT_EQ(selected(), (QStringList{"s4", "s5"}));
    EXPECT_EQ(current(), "s5");

    // The descending sort puts s5 above s4 in the view, while the selection list still has s4
    // first.
    rs.Sort(QStringLiteral("sName DESC"));
    EXPECT_EQ(selected(), (QStringList{"s4", "s5"}));
    EXPECT_EQ(current(), "s5");

    // s6 is not selected, so filtering it out leaves the selection unchanged.
    rs.Filter(QStringLiteral("sName <> 's6'"));
    EXPECT_EQ(selected(), (QStringList{"s4", "s5"}));

    // Deleted through a clone: gone from the selection.
    auto clone = rs.Clone();
    clone->Find(QStringLiteral("sName = 's4'"));
    clone->Delete();
    EXPECT_EQ(selected(), QStringList{"s5"});
    // The count confirms that the clone's delete reached the table.
    EXPECT_EQ(conn.ExecuteScalar(QStringLiteral("SELECT count(*) FROM t WHERE sName = 's4'")).toLong(), 0);

    // The current row deleted elsewhere: the grid moves to the first row.
    conn.Execute(QStringLiteral("DELETE FROM t WHERE sName = 's5'"));
    rs.Requery();
    EXPECT_TRUE(selected().isEmpty());
    EXPECT_EQ(grid.Row(), 0);
    EXPECT_EQ(grid.currentIndex().row(), 0);
}

TEST_F(DataGridTest, CurrentRowFollowsTheRecordsetBothWays)
{
    // Moving the record set is enough for the view's current index to follow.
    rs.MoveLast();
    EXPECT_EQ(grid.currentIndex().row(), 4);
    EXPECT_EQ(grid.Bookmark(), Value(rs.Bookmark()));

    // Moving the view's current index also moves the record set. View row 1 is AbsolutePosition 2,
    // so positions count from 1, and column 2 becomes the grid's current column.
    grid.setCurrentIndex(grid.model()->index(1, 2));
    EXPECT_EQ(rs.AbsolutePosition(), 2);
    EXPECT_EQ(grid.Columns(1)->Value(), Value("alpha"));
    EXPECT_EQ(grid.Col(), 2);

    // bookmarkAt(2) is taken in the unsorted view, where row 2 is Charlie.
    const Value third = Value(rs.bookmarkAt(2));
    grid.Bookmark(third);
    EXPECT_EQ(rs.currentViewRow(), 2);
    EXPECT_EQ(grid.currentIndex().row(), 2);
    EXPECT_EQ(grid.Col(), 2);  // the column stays

    // A sort keeps the current row and the grid shows it where it moved.
    rs.Sort(QStringLiteral("sName"));
    // The sort keeps Charlie as the current record, and the view's current row is wherever the
    // record set now places it.
    EXPECT_EQ(grid.Columns(1)->Text(), "Charlie");
    EXPECT_EQ(grid.currentIndex().row(), rs.currentViewRow());

    rs.MoveLast();
    // Past the last row there is no current record, so both the grid's Bookmark and the column
    // values are null.
    rs.MoveNext();  // EOF
    EXPECT_TRUE(grid.Bookmark().isNull());
    EXPECT_TRUE(grid.Columns(1)->Value().isNull());
}

TEST_F(DataGridTest, RowSelectionKeepsItsOrderAndShowsInTheView)
{
    // These bookmarks are taken in the unsorted view: b4 is echo, b1 is alpha and b2 is Charlie.
    const qint32 b4 = rs.bookmarkAt(4), b1 = rs.bookmarkAt(1), b2 = rs.bookmarkAt(2);
    auto& sel = grid.SelBookmarks();
    sel.Add(Value(b4));
    sel.Add(Value(b1));
    sel.Add(Value(b2));
    // Adding a bookmark that is already listed is ignored, so the count stays at 3.
    sel.Add(Value(b1));  // already there
    ASSERT_EQ(sel.Count(), 3);
    EXPECT_EQ(sel.Item(0), Value(b4));
    EXPECT_EQ(sel.Item(2), Value(b2));
    EXPECT_TRUE(grid.selectionModel()->isRowSelected(4, {}));
    EXPECT_FALSE(grid.selectionModel()->isRowSelected(0, {}));

    // Remove takes a position in the selection list, not a view row. Removing position 0 drops b4
    // and unselects view row 4.
    sel.Remove(0);
    EXPECT_EQ(sel.Item(0), Value(b1));
    EXPECT_FALSE(grid.selectionModel()->isRowSelected(4, {}));
    // Only positions 0 and 1 exist now, and any other position throws AppError.
    EXPECT_THROW(sel.Item(5), AppError);

    // Bookmarks hold across a sort: the same records stay selected.
    rs.Sort(QStringLiteral("sName"));
    EXPECT_TRUE(grid.selectionModel()->isRowSelected(rs.viewRowOfBookmark(b1), {}));
    // A filter that hides a selected row drops it.
    rs.Filter(QStringLiteral("lKind = 1"));
    // alpha has kind 2 and is filtered out, so only b2, Charlie with kind 1, stays selected.
    ASSERT_EQ(sel.Count(), 1);
    EXPECT_EQ(sel.Item(0), Value(b2));
    sel.Clear();
    EXPECT_TRUE(grid.selectionModel()->selectedIndexes().isEmpty());

    // Rows added one by one or many at once, in any order and across view
    // changes, show as the few ranges of adjacent rows they make.
    rs.Filter(QString());
    // Lists the view rows that the selection model marks, in row order.
    const auto shownRows = [&] {
        QList<int> rows;
        for (int r = 0; r < grid.model()->rowCount(); ++r)
            if (grid.selectionModel()->isRowSelected(r, {}))
                rows << r;
        return rows;
    };
    // Maps each selected bookmark to its view row and sorts the result, so it compares with
    // shownRows whatever the selection order.
    const auto selectedRows = [&] {
        QList<int> rows;
        for (qint32 b : sel.list())
            rows << rs.viewRowOfBookmark(b);
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    // Rows 3, 1 and 2 are adjacent, so the view holds them as a single range and
    // selection().size() is 1.
    for (int r : {3, 1, 2})
        sel.Add(Value(rs.bookmarkAt(r)));
    EXPECT_EQ(shownRows(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(grid.selectionModel()->selection().size(), 1);
    // Adding a list appends only new bookmarks, in list order. Row 2 is already selected, so rows
    // 4 and 0 become items 3 and 4, and rows 0 to 4 form one range.
    sel.Add(std::vector<qint32>{rs.bookmarkAt(4), rs.bookmarkAt(2), rs.bookmarkAt(0)});
    ASSERT_EQ(sel.Count(), 5);
    EXPECT_EQ(sel.Item(3), Value(rs.bookmarkAt(4)));
    EXPECT_EQ(sel.Item(4), Value(rs.bookmarkAt(0)));
    EXPECT_EQ(shownRows(), (QList<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(grid.selectionModel()->selection().size(), 1);
    // Removes item 2, the bookmark of row 2, leaving a gap that the sort then moves around.
    sel.Remove(2);
    rs.Sort(QStringLiteral("sName DESC"));
    EXPECT_EQ(shownRows(), selectedRows());
    rs.AddNew();
    rs.Fields(0).Value(Value(6));
    rs.Fields(1).Value(Value("foxtrot"));
    rs.Update();
    // The new row is current after Update, so rs.Bookmark() adds it as the fifth item. The next
    // line re-adds item 0 through its view row and changes nothing.
    sel.Add(Value(rs.Bookmark()));
    sel.Add(Value(rs.bookmarkAt(rs.viewRowOfBookmark(sel.Item(0).toLong()))));  // already there
    ASSERT_EQ(sel.Count(), 5);
    EXPECT_EQ(shownRows(), selectedRows());
    EXPECT_EQ(shownRows().size(), 5);
}

TEST_F(DataGridTest, HeaderClickSelectsTheColumn)
{
    // The grid must be shown and exposed so that header section positions exist and mouse clicks
    // land on them.
    grid.resize(500, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // A row is selected first, so the test can see a column click clear it.
    grid.SelBookmarks().Add(Value(rs.bookmarkAt(0)));
    QSignalSpy heads(&grid, &DataGrid::HeadClick);
    QHeaderView* h = grid.horizontalHeader();
    const int before = rs.currentViewRow();

    // Clicks 5 pixels into section 1 of the horizontal header.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(1) + 5, 5));
    ASSERT_EQ(heads.count(), 1);
    EXPECT_EQ(heads.at(0).at(0).toInt(), 1);
    EXPECT_EQ(grid.SelStartCol(), 1);
    EXPECT_EQ(grid.SelEndCol(), 1);
    EXPECT_EQ(grid.SelBookmarks().Count(), 0);
    EXPECT_TRUE(grid.selectionModel()->isColumnSelected(1, {}));
    EXPECT_EQ(rs.currentViewRow(), before);  // the current row does not move

    // A shift-click on column 2 extends the column selection from column 1.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(h->sectionViewportPosition(2) + 5, 5));
    EXPECT_EQ(grid.selectedColumns(), QList<int>({1, 2}));

    // This spy is created after the left clicks, so it counts only the right click.
    QSignalSpy ups(&grid, &DataGrid::MouseUp);
    QTest::mouseClick(h->viewport(), Qt::RightButton, {}, QPoint(h->sectionViewportPosition(1) + 5, 5));
    ASSERT_EQ(ups.count(), 1);
    // The right click raises MouseUp with 2 as its first argument but raises no HeadClick, so
    // heads stays at the 2 from the left clicks.
    EXPECT_EQ(ups.at(0).at(0).toInt(), 2);
    EXPECT_EQ(heads.count(), 2);  // a right click selects nothing

    // ClearSelCols sets SelStartCol back to -1 and clears the view's column selection.
    grid.ClearSelCols();
    EXPECT_EQ(grid.SelStartCol(), -1);
    EXPECT_FALSE(grid.selectionModel()->isColumnSelected(1, {}));
}

TEST_F(DataGridTest, RowHeaderClicksBuildAnOrderedSelection)
{
    grid.resize(500, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QHeaderView* v = grid.verticalHeader();
    // Aims at the middle of row r's section in the vertical header.
    const auto rowPoint = [&](int r) {
        return QPoint(v->width() / 2, v->sectionViewportPosition(r) + v->sectionSize(r) / 2);
    };
    // The header needs some width for clicks at its middle to hit it.
    ASSERT_GT(v->width(), 5);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, rowPoint(3));
    // Control adds to the selection, and the list keeps click order: row 3, then row 0.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::ControlModifier, rowPoint(0));
    ASSERT_EQ(grid.SelBookmarks().Count(), 2);
    EXPECT_EQ(grid.SelBookmarks().Item(0), Value(rs.bookmarkAt(3)));
    EXPECT_EQ(grid.SelBookmarks().Item(1), Value(rs.bookmarkAt(0)));
    // A control-click on a selected row takes it out, leaving only row 0.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::ControlModifier, rowPoint(3));
    EXPECT_EQ(grid.SelBookmarks().Count(), 1);
    // Shift extends from the row clicked last, which replaces the selection.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::ShiftModifier, rowPoint(1));
    // A shift-click from row 3 to row 1 replaces the selection with rows 3, 2 and 1 in that order.
    // Row 0 drops out, and row 2, lying between them, is selected.
    ASSERT_EQ(grid.SelBookmarks().Count(), 3);
    EXPECT_EQ(grid.SelBookmarks().Item(0), Value(rs.bookmarkAt(3)));
    EXPECT_EQ(grid.SelBookmarks().Item(2), Value(rs.bookmarkAt(1)));
    EXPECT_TRUE(grid.selectionModel()->isRowSelected(2, {}));
    EXPECT_FALSE(grid.selectionModel()->isRowSelected(0, {}));
}

TEST_F(DataGridTest, ValueItemsTranslateBothWaysAndRefuseUnlistedTexts)
{
    DataGridColumn* kind = grid.Columns(2);
    // Values 1 and 2 get display texts. Translate shows the texts, Validate refuses any text not
    // in the list, and ComboBox gives the cell a combo box editor.
    kind->ValueItems().Add(Value(1), QStringLiteral("Men"));
    kind->ValueItems().Add(Value(2), QStringLiteral("Women"));
    kind->ValueItems().Translate(true);
    kind->ValueItems().Validate(true);
    kind->ValueItems().Presentation(DataGridValueItems::ComboBox);
    EXPECT_EQ(columnTexts(grid, 2), QStringList({"Men", "Women", "Men", "Women", "Men"}));

    grid.setCurrentIndex(grid.model()->index(0, 2));
    // The typed text matches Women even though its case differs, and the value stored is 2.
    ASSERT_TRUE(typeIntoCurrentCell(grid, QStringLiteral("women")));
    EXPECT_EQ(rs.valueAt(0, 2), Value(2));
    EXPECT_EQ(shown(grid, 0, 2), "Women");

    // Refused with nobody to say why: taken back at once.
    EXPECT_FALSE(typeIntoCurrentCell(grid, QStringLiteral("Kids")));
    // With no receiver for ValueNotInList, the refused commit also closes the editor.
    EXPECT_FALSE(grid.EditActive());
    QSignalSpy notInList(&grid, &DataGrid::ValueNotInList);
    // With the spy connected, ValueNotInList is raised once and the row keeps 2.
    EXPECT_FALSE(typeIntoCurrentCell(grid, QStringLiteral("Kids")));
    ASSERT_EQ(notInList.count(), 1);
    EXPECT_EQ(rs.valueAt(0, 2), Value(2));

    // A handler that adds the text to the list and asks again gets it stored.
    QObject::connect(&grid, &DataGrid::ValueNotInList, [&](int col, QString* text, bool* retry) {
        // The handler adds value 3 for the typed text and sets retry, so the commit is tried again
        // and now finds a matching item.
        grid.Columns(col)->ValueItems().Add(Value(3), *text);
        *retry = true;
    });
    EXPECT_TRUE(typeIntoCurrentCell(grid, QStringLiteral("Kids")));
    EXPECT_EQ(rs.valueAt(0, 2), Value(3));
    EXPECT_EQ(grid.Columns(2)->Text(), "Kids");
}

// The first key typed into a cell replaces what it showed, in a drop-down
// cell as in a plain one.
TEST_F(DataGridTest, TypingIntoACellReplacesItsText)
{
    // The same value items as above, so column 2 edits with a combo box while column 1 edits with
    // a line edit.
    DataGridValueItems& kinds = grid.Columns(2)->ValueItems();
    kinds.Add(Value(1), QStringLiteral("Men"));
    kinds.Add(Value(2), QStringLiteral("Women"));
    kinds.Translate(true);
    kinds.Validate(true);
    kinds.Presentation(DataGridValueItems::ComboBox);
    grid.show();
    // Key clicks need an active window, not just an exposed one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    const struct {
        int column;
        Value stored;
    } cells[] = {{1, Value("Women")}, {2, Value(2)}};
    // Column 1 stores the typed text; column 2 stores the value whose item text was typed.
    for (const auto& c : cells) {
        SCOPED_TRACE(c.column);
        grid.setCurrentIndex(grid.model()->index(0, c.column));
        grid.setFocus();
        // A printable key sent to the grid itself opens the editor, and the key's text replaces
        // the cell's text instead of being appended to it.
        QTest::keyClick(&grid, 'W');
        ASSERT_TRUE(grid.EditActive());
        // The rest of the word goes to the focused widget, which is the editor the first key
        // opened.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("omen"));
        EXPECT_EQ(lineEditOfCellEditor(grid.cellEditor())->text(), "Women");
        EXPECT_TRUE(grid.commitPendingEdit());
        EXPECT_EQ(rs.valueAt(0, c.column), c.stored);
    }
}

TEST_F(DataGridTest, BeforeColUpdateChecksAndCanCancelTheEdit)
{
    QList<Value> olds;
    // The handler upper-cases the edited text and refuses any text that does not start with T.
    // Before refusing, it puts the old value's text back.
    QObject::connect(&grid, &DataGrid::BeforeColUpdate, [&](int col, Value old, bool* cancel) {
        olds << old;
        DataGridColumn* c = grid.Columns(col);
        c->Text(c->Text().toUpper());
        if (!c->Text().startsWith('T')) {
            *cancel = true;
            c->Text(old.asText());
        }
    });
    QSignalSpy after(&grid, &DataGrid::AfterColEdit);
    // Row 1, column 1 holds alpha.
    grid.setCurrentIndex(grid.model()->index(1, 1));

    // Refused: the row keeps its value, the edit goes on with the text the handler left.
    EXPECT_FALSE(typeIntoCurrentCell(grid, QStringLiteral("x12")));
    // x12 becomes X12, which fails the check. alpha stays in the row, AfterColEdit is not raised,
    // and the editor stays open showing alpha.
    EXPECT_EQ(rs.valueAt(1, 1), Value("alpha"));
    ASSERT_EQ(olds.size(), 1);
    EXPECT_EQ(olds[0], Value("alpha"));
    EXPECT_EQ(after.count(), 0);
    ASSERT_TRUE(grid.EditActive());
    EXPECT_EQ(lineEditOfCellEditor(grid.cellEditor())->text(), "alpha");

    // The handler changes t001 to T001 and that text is stored. The row stays pending until
    // grid.Update commits it.
    EXPECT_TRUE(typeIntoCurrentCell(grid, QStringLiteral("t001")));
    EXPECT_EQ(rs.valueAt(1, 1), Value("T001"));  // stored as the handler changed it
    EXPECT_TRUE(grid.DataChanged());             // the row is not committed yet
    grid.Update();
    EXPECT_FALSE(grid.DataChanged());

    // An edit that changed nothing asks nobody.
    typeIntoCurrentCell(grid, QStringLiteral("T001"));
    // Typing the text that is already stored raises no BeforeColUpdate, so only two old values
    // were seen.
    EXPECT_EQ(olds.size(), 2);
}

// What is said after a refused commit comes in boxes, each with an event
// loop of its own, in which the grid's window may close and go: nothing more
// runs on that grid.
TEST(DataGridRefusal, NothingRunsOnAGridItsWindowDeletedWhileABoxWasUp)
{
    // Built by hand instead of from a fixture, because the window that owns the grid is deleted
    // inside the test.
    Recordset rs;
    fill(rs);
    auto* window = new QWidget;
    auto* grid = new DataGrid(window);
    grid->DataSource(&rs);
    QStringList said;
    // Refuses every commit and queues two steps to run after it. The first step deletes the window
    // and, as its child, the grid.
    QObject::connect(grid, &DataGrid::BeforeColUpdate, [&](int, Value, bool* cancel) {
        *cancel = true;
        grid->showAfterCommit([&] { said << "refused", delete window; });
        grid->showAfterCommit([&] { said << "more about the gone cell"; });
    });
    window->show();
    grid->setCurrentIndex(grid->model()->index(0, 1));
    // The refusal returns false at once; the queued steps run only when events are processed.
    EXPECT_FALSE(typeIntoCurrentCell(*grid, QStringLiteral("x")));
    QCoreApplication::processEvents();
    // Only the first step ran: once the window was gone, the second never ran.
    EXPECT_EQ(said, QStringList{"refused"});
}

TEST_F(DataGridTest, PendingEditCanBeCancelledAndBeforeColEditCanRefuse)
{
    grid.setCurrentIndex(grid.model()->index(0, 1));
    grid.EditActive(true);
    ASSERT_TRUE(grid.EditActive());
    auto* le = qobject_cast<QLineEdit*>(grid.cellEditor());
    ASSERT_NE(le, nullptr);
    le->setText(QStringLiteral("Dexter"));
    // SelStart 1 with SelLength 3 covers indexes 1 to 3 of Dexter, which is ext.
    grid.SelStart(1);
    grid.SelLength(3);
    EXPECT_EQ(grid.SelText(), "ext");
    EXPECT_TRUE(grid.CurrentCellModified());
    // Cancelling before the commit closes the editor and leaves the row at Delta.
    grid.cancelPendingEdit();
    EXPECT_FALSE(grid.EditActive());
    EXPECT_EQ(rs.valueAt(0, 1), Value("Delta"));

    // A stored cell edit not yet committed to the row is dropped too.
    ASSERT_TRUE(typeIntoCurrentCell(grid, QStringLiteral("Dexter")));
    // The committed cell edit leaves the record set in EditInProgress, and cancelPendingEdit
    // undoes that as well, restoring Delta.
    EXPECT_EQ(rs.EditMode(), Recordset::EditInProgress);
    grid.cancelPendingEdit();
    EXPECT_EQ(rs.valueAt(0, 1), Value("Delta"));
    EXPECT_FALSE(grid.DataChanged());

    // A BeforeColEdit handler that cancels keeps the editor from opening.
    QObject::connect(&grid, &DataGrid::BeforeColEdit, [](int, int, bool* cancel) { *cancel = true; });
    grid.EditActive(true);
    EXPECT_FALSE(grid.EditActive());
}

// A NUL typed or pasted into a cell never reaches the record set: no
// statement built from the value may break on it.
TEST_F(DataGridTest, NulInACellEditIsDropped)
{
    // QChar(0) is the NUL character, which each case places somewhere different.
    const QChar nul(0);
    const struct {
        QString typed;
        Value stored;
    } cases[] = {
        {QStringLiteral("De") + nul + QStringLiteral("xter"), Value("Dexter")},
        {nul + QStringLiteral("Dex"), Value("Dex")},
        {QStringLiteral("Dex") + nul + nul, Value("Dex")},
        {QString(nul), Value::null()},
    };
    QStringList checked;
    // Records the column text that the check sees, which must already be free of NUL.
    QObject::connect(&grid, &DataGrid::BeforeColUpdate,
                     [&](int col, Value, bool*) { checked << grid.Columns(col)->Text(); });
    // Each case starts at row 0, column 1 and calls rs.Update afterwards, so the next case begins
    // on a committed row. A text made only of NUL stores null.
    for (const auto& c : cases) {
        grid.setCurrentIndex(grid.model()->index(0, 1));
        ASSERT_TRUE(typeIntoCurrentCell(grid, c.typed));
        EXPECT_EQ(rs.valueAt(0, 1), c.stored);
        EXPECT_FALSE(checked.last().contains(nul)) << "the check sees the text that is stored";
        rs.Update();
    }
    // A listed column matches the text without the NUL.
    DataGridColumn* kind = grid.Columns(2);
    kind->ValueItems().Add(Value(1), QStringLiteral("Men"));
    kind->ValueItems().Add(Value(2), QStringLiteral("Women"));
    kind->ValueItems().Translate(true);
    kind->ValueItems().Validate(true);
    grid.setCurrentIndex(grid.model()->index(0, 2));
    // Wo, NUL, men becomes Women, which matches the list and stores 2.
    ASSERT_TRUE(typeIntoCurrentCell(grid, QStringLiteral("Wo") + nul + QStringLiteral("men")));
    EXPECT_EQ(rs.valueAt(0, 2), Value(2));
}

TEST_F(DataGridTest, OwnCellEditorTakingFocusIsNotALostFocus)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new QLineEdit(&window);
    // The fixture's grid goes into a window beside a second control, so focus can move between the
    // two.
    grid.setParent(&window);
    layout->addWidget(&grid);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy got(&grid, &DataGrid::GotFocus);
    QSignalSpy lost(&grid, &DataGrid::LostFocus);
    // Focusing the grid raises GotFocus once, after events are processed.
    grid.setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(got.count(), 1);

    grid.setCurrentIndex(grid.model()->index(0, 1));
    grid.EditActive(true);
    ASSERT_NE(grid.cellEditor(), nullptr);
    // Focus moving to the grid's own editor raises neither LostFocus nor a second GotFocus.
    grid.cellEditor()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), grid.cellEditor());
    EXPECT_EQ(lost.count(), 0);
    EXPECT_EQ(got.count(), 1);

    // Focus moving to the other control is a real loss and raises LostFocus once.
    other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(lost.count(), 1);

    // A window raised by the cell check takes the focus away from the editor:
    // once it is gone, the grid has the focus back, not the next control.
    QWidget box;
    // The handler shows and activates a second window while the commit runs, which takes focus
    // from the editor. box is the connection's context, so the connection ends when box is
    // destroyed.
    QObject::connect(&grid, &DataGrid::BeforeColUpdate, &box, [&](int, Value, bool*) {
        box.show();
        box.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
    });
    grid.setFocus();
    grid.EditActive(true);
    grid.cellEditor()->setFocus();
    EXPECT_TRUE(typeIntoCurrentCell(grid, QStringLiteral("checked")));
    // After box closes and the window is active again, the focus is on the grid.
    box.close();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::focusWidget(), &grid);
    // Takes the grid out of the window before the window is destroyed. A QWidget deletes its
    // children, and the grid is a fixture member rather than a heap object.
    grid.setParent(nullptr);
}

TEST_F(DataGridTest, HiddenColumnRemembersItsWidthAndFormatsApply)
{
    // A Width of 1500 shows as 100 pixels here. The same ratio of 15 turns the 80-pixel drag below
    // into 1200.
    grid.Columns(1)->Width(1500);
    EXPECT_EQ(grid.columnWidth(1), 100);
    // Hiding the column sets its section width to 0 while Width keeps 1500, so showing it again
    // restores 100 pixels.
    grid.Columns(1)->Visible(false);
    EXPECT_EQ(grid.columnWidth(1), 0);
    EXPECT_DOUBLE_EQ(grid.Columns(1)->Width(), 1500);
    grid.Columns(1)->Visible(true);
    EXPECT_EQ(grid.columnWidth(1), 100);
    grid.horizontalHeader()->resizeSection(1, 80);  // a user drag
    EXPECT_DOUBLE_EQ(grid.Columns(1)->Width(), 1200);

    // This format passes each value to the FormatText signal. The handler prefixes #, so lID 3 in
    // view row 2 shows as #3.
    grid.Columns(0)->NumberFormat(QStringLiteral("FormatText Event"));
    QObject::connect(&grid, &DataGrid::FormatText,
                     [](int, Value* v) { *v = Value(QStringLiteral("#") + v->asText()); });
    EXPECT_EQ(shown(grid, 2, 0), "#3");
    // A numeric pattern is formatted through the default locale, so 3 appears with two decimals
    // and that locale's separator.
    grid.Columns(0)->NumberFormat(QStringLiteral("0.00"));
    EXPECT_EQ(shown(grid, 2, 0), QLocale().toString(3.0, 'f', 2));
    // Only columns 0 to 2 exist.
    EXPECT_THROW(grid.Columns(3), AppError);
    // "General Number" is the general form: no grouping, no exponent below 1E+15.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(formatCellValue(Value(100000.0), QStringLiteral("General Number")), "100000");
    EXPECT_EQ(formatCellValue(Value(0.0001), QStringLiteral("General Number")), "0.0001");
    // A named time format shows the locale's time, as every shown time is.
    const struct {
        const char *locale, *shown;
    } times[] = {{"en_US", "5:36:09 PM"},  {"de_DE", "17:36:09"},  {"fi_FI", "17.36.09"},
                 {"zh_TW", "下午5:36:09"}, {"ar_EG", "٥:٣٦:٠٩ م"}, {"ko_KR", "오후 5시 36분 9초"}};
    // Each locale is made the default before 17:36:09 is formatted with Medium Time.
    for (const auto& t : times) {
        QLocale::setDefault(QLocale(QString::fromLatin1(t.locale)));
        EXPECT_EQ(formatCellValue(Value(QTime(17, 36, 9)), QStringLiteral("Medium Time")), QString::fromUtf8(t.shown))
            << t.locale;
    }
    // Restores the system locale so later tests are not affected.
    QLocale::setDefault(QLocale::system());
}

namespace {

// A paint device that keeps the texts drawn on it, with where they were drawn.
class TextRecorder : public QPaintDevice {
public:
    // One drawn text together with its position in device coordinates.
    struct Item {
        QString text;
        QPointF pos;
    };
    class Engine : public QPaintEngine {
    public:
        // Claims every feature. Every drawing call except drawTextItem does nothing, so only text
        // is kept.
        explicit Engine(std::vector<Item>* items) : QPaintEngine(AllFeatures), m_items(items) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        void drawTextItem(const QPointF& p, const QTextItem& ti) override
        {
            // The position is mapped through the painter's transform, so items compare in device
            // coordinates whatever translation the painting used.
            m_items->push_back({ti.text(), painter()->transform().map(p)});
        }
        Type type() const override { return User; }

    private:
        std::vector<Item>* m_items;
    };

    TextRecorder() : m_engine(&items) {}
    // paintEngine is const in QPaintDevice, so the member engine is handed out through a
    // const_cast.
    QPaintEngine* paintEngine() const override { return const_cast<Engine*>(&m_engine); }
    std::vector<Item> items;

protected:
    // Reports a 2000 by 2800 device at 300 dpi. 2000/300 inches is about 169 mm and 2800/300
    // inches about 237 mm, so the millimetre sizes agree with the pixel sizes.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return 2000;
        case PdmHeight: return 2800;
        case PdmWidthMM: return 169;
        case PdmHeightMM: return 237;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 300;
        case PdmDepth: return 32;
        case PdmNumColors: return 0x7fffffff;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    Engine m_engine;
};

// Returns the first recorded item whose text matches exactly, or nullptr.
const TextRecorder::Item* findText(const std::vector<TextRecorder::Item>& items, const QString& t)
{
    for (const auto& i : items)
        if (i.text == t)
            return &i;
    return nullptr;
}

}  // namespace

TEST_F(DataGridTest, PrintsTheHeaderAndTheRowsToAPdf)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("grid.pdf");
    // The hooks make a printer count as available and point every prepared printer at a PDF file
    // in the temporary directory.
    PrintDialogService::Hooks hooks;
    hooks.printerAvailable = [] { return true; };
    hooks.preparePrinter = [&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
    };
    PrintDialogService::install(hooks);

    // Adds 150 rows, with ids 100 to 249 named row100 to row249, to the five filled ones.
    for (int i = 0; i < 150; ++i) {  // enough rows for several pages
        rs.AddNew();
        rs.Fields(0).Value(Value(100 + i));
        rs.Fields(1).Value(Value(QStringLiteral("row%1").arg(100 + i)));
        rs.Update();
    }
    // The hidden lKind column must not appear in print.
    grid.Columns(2)->Visible(false);
    DataGridPrintInfo* info = grid.PrintInfo();
    // Tabs split a header line into left, centre and right parts, and newlines start new lines.
    // The last line begins with a tab, so its left part is empty.
    info->PageHeader(QStringLiteral("SEGMENT #: T1\tmiddle\tright side\nsecond line\n\t2024-05-01"));
    info->PrintData();

    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    // Page objects are counted by /Type /Page followed by a newline or a space, which leaves out
    // the /Type /Pages tree node.
    const int pageObjects = int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page "));
    EXPECT_GT(pageObjects, 1);
    f.close();

    // The pages as a reader sees them, as first set up and as set up again:
    // the texts within the margins, which leave room on paper; a gap of two
    // blanks at least between every two columns; each caption aligned as its
    // column's values.
    constexpr double pointsPerMm = 72 / 25.4;
    // Margins in millimetres for the page-setup hook. install is called again so that PageSetup
    // uses it.
    const QMarginsF setUp(25, 20, 30, 35);
    hooks.pageSetup = [&](QPrinter& p) { return p.setPageMargins(setUp, QPageLayout::Millimeter); };
    PrintDialogService::install(hooks);
    for (const bool pageSetup : {false, true}) {
        SCOPED_TRACE(pageSetup);
        if (pageSetup) {
            ASSERT_TRUE(info->PageSetup());
        }
        info->PrintData();
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QList<PdfPage> pages = pdfPages(f.readAll());
        f.close();
        ASSERT_GT(pages.size(), 1);
        // In millimetres: in points the layout rounds them to whole points.
        const QMarginsF margins =
            (pageSetup ? setUp : info->printer().pageLayout().margins(QPageLayout::Millimeter)) * pointsPerMm;
        // The margins come from the setup values when page setup ran, otherwise from the printer's
        // layout. They are converted at 72/25.4, about 2.835 points per millimetre, so the 10 mm
        // floor here is about 28.3 points.
        EXPECT_GE(std::min({margins.left(), margins.top(), margins.right(), margins.bottom()}), 10 * pointsPerMm);
        QStringList outside, tight;
        for (const PdfPage& page : pages) {
            QMap<int, QList<PdfRun>> lines;  // by baseline
            for (const PdfRun& run : page.runs) {
                // A run is outside when it crosses a margin by more than half a point; its top is
                // taken as the baseline minus the font size.
                if (run.left < margins.left() - 0.5 || run.right > page.width - margins.right() + 0.5
                    || run.baseline - run.size < margins.top() - 0.5
                    || run.baseline > page.height - margins.bottom() + 0.5)
                    outside << run.text;
                // Runs are grouped into lines by their baseline rounded to whole points.
                lines[qRound(run.baseline)] << run;
            }
            for (QList<PdfRun> line : lines) {
                std::sort(line.begin(), line.end(), [](const PdfRun& a, const PdfRun& b) { return a.left < b.left; });
                // Two neighbouring runs on a line count as too tight when the gap between them is
                // less than half the font size.
                for (qsizetype i = 1; i < line.size(); ++i)
                    if (line[i].left - line[i - 1].right < line[i].size / 2)
                        tight << line[i - 1].text + " " + line[i].text;
            }
        }
        EXPECT_TRUE(outside.isEmpty()) << qPrintable(outside.mid(0, 3).join(" | "));
        EXPECT_TRUE(tight.isEmpty()) << qPrintable(tight.mid(0, 3).join(" | "));
        // Returns the first run on page one with this text, or records a failure and returns an
        // empty run.
        const auto run = [&](const QString& text) {
            for (const PdfRun& r : pages.first().runs)
                if (r.text == text)
                    return r;
            ADD_FAILURE() << "not printed: " << qPrintable(text);
            return PdfRun();
        };
        // lID lines up on the right with the numbers below it, and sName lines up on the left with
        // the texts below it.
        EXPECT_NEAR(run("lID").right, run("5").right, 0.5);  // numbers flush right
        EXPECT_NEAR(run("lID").right, run("100").right, 0.5);
        EXPECT_NEAR(run("sName").left, run("row100").left, 0.5);  // texts flush left
    }

    // The same painting, recorded: header parts left, centre and right; the rows; no hidden column.
    TextRecorder rec;
    QPainter painter(&rec);
    int pages = 0;
    // The callback runs between pages, so painting n pages calls it n-1 times; the returned page
    // count is one more than the number of calls.
    const int painted = info->paint(painter, QRect(0, 0, 2000, 2800), 300, [&] { ++pages; });
    painter.end();
    EXPECT_EQ(painted, pages + 1);
    // The header's three tab parts must lie left to right on one baseline, within a point of each
    // other.
    const auto* left = findText(rec.items, "SEGMENT #: T1");
    const auto* mid = findText(rec.items, "middle");
    const auto* right = findText(rec.items, "right side");
    ASSERT_TRUE(left && mid && right);
    EXPECT_LT(left->pos.x(), mid->pos.x());
    EXPECT_LT(mid->pos.x(), right->pos.x());
    EXPECT_NEAR(left->pos.y(), right->pos.y(), 1.0);
    EXPECT_NE(findText(rec.items, "second line"), nullptr);
    EXPECT_NE(findText(rec.items, "2024-05-01"), nullptr);
    EXPECT_NE(findText(rec.items, "Delta"), nullptr);
    // row249 is the last row added, so it must appear among the painted texts.
    EXPECT_NE(findText(rec.items, "row249"), nullptr);
    EXPECT_NE(findText(rec.items, "sName"), nullptr);
    // The hidden column's caption is never drawn.
    EXPECT_EQ(findText(rec.items, "lKind"), nullptr);

    // With no printer available, PrintData throws an AppError numbered 482.
    hooks.printerAvailable = [] { return false; };
    PrintDialogService::install(hooks);
    try {
        info->PrintData();
        ADD_FAILURE() << "printed without a printer";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 482);
    }
    // Installing empty hooks removes the test hooks so later tests do not use them.
    PrintDialogService::install({});
}
