// The record-window design, tried in full on the category window and in
// short on all four.
#include "lists/ListsFixture.h"

#include "WindowKinds.h"
#include "app/ChildForms.h"
#include "app/clsFormRefresher.h"
#include "lists/frmCategory.h"
#include "lists/frmEvent.h"
#include "lists/frmRoster.h"
#include "lists/frmSegmentType.h"
#include "shell/clsFindAndReplace.h"
#include "shell/mdiMain.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

// One row of the parameter table for each list window. It holds how to build the window, the View
// menu item that opens it, and its table with key and name columns. It also holds the line edit
// the name is typed into, and the tag a caller receives when a picked row is saved. That tag also
// decides whether Edit Clear is enabled (it is off for tag 1). The last two fields name a row that
// segment 1 uses, and the line the delete question shows for it.
struct Kind {
    const char* name;
    RecordWindow* (*make)();
    const char* menuItem;
    const char* table;
    const char* idColumn;
    const char* nameBox;
    const char* nameColumn;
    qint32 tag;
    int usedId;        // a row segment 1 uses
    QString usedName;  // its line in the delete question
};
// googletest calls this overload to print a Kind, so failures and parameter listings show the
// window name rather than the struct's raw bytes.
void PrintTo(const Kind& kind, std::ostream* os) { *os << kind.name; }

// Matches the plain function pointer in Kind: each call builds a fresh W with new, and the caller
// takes ownership (openKind puts it into the fixture's windows list).
template <class W>
RecordWindow* make()
{
    return new W;
}

// For the roster, usedName is "Hanna, Ida" because the delete question shows last and first name,
// while stored() reads only sLastName; the test at the end of ARowASegmentUsesIsNotDeleted cuts at
// the comma for that reason.
const Kind Kinds[] = {
    {"frmCategory", make<frmCategory>, "mnuViewSegCategory", "tblCategory", "lCategoryID", "txtCategory", "sCategory",
     1, 3, "Juniors"},
    {"frmSegmentType", make<frmSegmentType>, "mnuViewSegType", "tblSegmentType", "lSegmentTypeID", "txtSegmentType",
     "sSegmentType", 6, 2, "Race"},
    {"frmEvent", make<frmEvent>, "mnuViewEvents", "tblEvent", "lEventID", "txtEvent", "sEvent", 2, 2, "Regatta"},
    {"frmRoster", make<frmRoster>, "mnuViewRoster", "tblRoster", "lRosterID", "txtLastName", "sLastName", 3, 2,
     "Hanna, Ida"},
};
}  // namespace

// Every TEST_P below runs once per entry of Kinds; GetParam() returns the current Kind.
class EveryList : public ListsTest, public ::testing::WithParamInterface<Kind> {
protected:
    // Builds the current kind through its make pointer and keeps it alive in the fixture's
    // windows. It then hands the window the application's form refresher before returning it, so
    // that saves and deletes in one open window reach the others, as the tests check on a second
    // window.
    RecordWindow* openKind()
    {
        windows.emplace_back(GetParam().make());
        windows.back()->FormRefresher_po(app->FormRefresher_po());
        return windows.back().get();
    }
    // What the detail window does for a new entry: its text in the name box.
    static void fillName(RecordWindow* w, const QString& name)
    {
        // The name box is found by the object name stored in the Kind. The roster also needs a
        // first name, and it counts only the user's own edits, so its dirty flag is set by hand
        // after the text is set from code.
        w->findChild<QLineEdit*>(QString::fromLatin1(GetParam().nameBox))->setText(name);
        if (auto* roster = qobject_cast<frmRoster*>(w)) {
            roster->txtFirstName->setText(QStringLiteral("Kim"));
            roster->Dirty_pf(true);
        }
    }
    // Builds the query from the Kind, e.g. for frmCategory and id 3: "SELECT sCategory FROM
    // tblCategory WHERE lCategoryID = 3". The id is pasted in as text, so it must be numeric.
    QString stored(const QVariant& id)
    {
        const Kind& k = GetParam();
        return value(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                .arg(QLatin1String(k.nameColumn), QLatin1String(k.table), QLatin1String(k.idColumn), id.toString()));
    }
    // Counts every row of the table, locked built-in rows included, so only differences between
    // two counts mean anything.
    QString rows() { return value(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(GetParam().table)); }
};

TEST_P(EveryList, AnEmptyListOpensNothingDeletesNothingSelectsNothing)
{
    // Segment details and segments go first so that no row of the table is still referenced.
    // Roster-category links are kept only for roster 1. Then every unlocked row (fSysLock = 0) of
    // the kind's table is deleted, leaving the list empty.
    ASSERT_TRUE(
        folder.execSql(QStringLiteral("DELETE FROM tblSegmentDetail; DELETE FROM tblSegment; DELETE FROM "
                                      "tblRoster_Category WHERE lRosterID <> 1; DELETE FROM %1 WHERE fSysLock = 0;")
                           .arg(QLatin1String(GetParam().table))));
    RecordWindow* w = openKind();
    // A double-click on an empty grid must not switch to the detail page.
    emit w->dbgMain->DblClick();
    EXPECT_EQ(w->ssTab1->currentIndex(), 0);
    // New still works on an empty list: it shows the detail page in NewRow mode with no remembered
    // id, and going back to the list leaves that mode.
    w->cmdNew->click();
    EXPECT_EQ(w->ssTab1->currentIndex(), 1);
    EXPECT_EQ(w->mode(), RecordWindow::NewRow);
    EXPECT_TRUE(w->rememberedId().isNull());
    w->ssTab1->setCurrentIndex(0);
    EXPECT_EQ(w->mode(), RecordWindow::ListPage);
    // Delete with nothing selected asks no question; it shows one box with the text and style
    // checked below.
    w->deleteRows_p();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, QStringLiteral("No Record Selected"));
    EXPECT_EQ(boxes.last().style, 64);
    // Select-all on an empty grid selects no bookmark.
    w->SelectAllRows_p();
    EXPECT_EQ(w->dbgMain->SelBookmarks().Count(), 0);
}

TEST_P(EveryList, ANewRowReachesEveryWindowASecondSaveUpdatesItAndTheCallerGetsItsId)
{
    // Counted first so that the end can prove two saves of one new entry added exactly one row.
    const int before = rows().toInt();
    RecordWindow* other = openKind();
    RecordWindow* w = openKind();
    w->NewRecord_Pf();
    fillName(w, QStringLiteral("Zeta"));  // by the program, as the detail window does: still a change
    w->cmdSave->click();
    // The first save gives the new row its key; the window remembers it and switches to EditRow,
    // so the next save updates that row instead of inserting another.
    const QVariant id = w->rememberedId().toVariant();
    EXPECT_EQ(stored(id), QStringLiteral("Zeta"));
    EXPECT_EQ(w->mode(), RecordWindow::EditRow);
    // The second window was never touched; it lists the new id only through the shared refresher.
    EXPECT_TRUE(listedIds(other).contains(id.toInt()));
    EXPECT_EQ(w->DataSource_Po()->Fields(0).Value().toLong(), id.toInt()) << "the list returns to the saved row";
    fillName(w, QStringLiteral("Eta"));
    w->cmdSave->click();
    EXPECT_EQ(stored(id), QStringLiteral("Eta"));
    EXPECT_EQ(rows().toInt(), before + 1);
    // A NUL pasted into a box of the page never gets in; the save stores the rest.
    QGuiApplication::clipboard()->setText(QStringLiteral("Et") + QChar(0) + QStringLiteral("a2"));
    auto* name = w->findChild<QLineEdit*>(QString::fromLatin1(GetParam().nameBox));
    name->selectAll();
    name->paste();
    for (QPlainTextEdit* memo : w->findChildren<QPlainTextEdit*>()) {
        memo->selectAll();
        memo->paste();
        EXPECT_EQ(memo->toPlainText(), QStringLiteral("Eta2"));
    }
    if (auto* roster = qobject_cast<frmRoster*>(w))
        roster->Dirty_pf(true);  // it counts the user's own changes only
    w->cmdSave->click();
    EXPECT_EQ(stored(id), QStringLiteral("Eta2"));

    // FakeCaller records what a picking window hands back. The picker is told its caller before
    // New, so its save reports the Kind's tag and the new row's key once, then unloads the picker.
    // No message box appears anywhere in this test.
    FakeCaller caller;
    RecordWindow* picker = openKind();
    picker->CallBack_Pobj(&caller);
    picker->NewRecord_Pf();
    fillName(picker, QStringLiteral("Theta"));
    picker->cmdSave->click();
    ASSERT_EQ(caller.tags, QList<qint32>{GetParam().tag});
    EXPECT_EQ(stored(caller.ids.value(0)), QStringLiteral("Theta"));
    EXPECT_TRUE(picker->unloaded());
    EXPECT_EQ(boxes.count(), 0);
}

TEST_P(EveryList, ARowASegmentUsesIsNotDeleted)
{
    // Every window says the one text of the strings file, in a plain box.
    QFile ini(folder.stringsPath());
    // Rewrites the entry keyed 4120 in the fixture's strings file before the window is opened. The
    // in-use message is then a known text, which shows that every kind reads it from that file.
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    QString texts = QString::fromUtf8(ini.readAll());
    ini.close();
    texts.replace(QRegularExpression(QStringLiteral("\\n4120=[^\\n]*")), QStringLiteral("\n4120=Still in use: kept."));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(texts.toUtf8());
    ini.close();
    RecordWindow* w = openKind();
    // Selecting the used row and deleting gives exactly two boxes: the question naming the row,
    // then the in-use message. The row stays stored and listed.
    select(w, {GetParam().usedId});
    boxes.answer(6);
    w->cmdDelete->click();
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("delete the following records?\r\n\r\n") + GetParam().usedName);
    EXPECT_EQ(boxes.shown()[0].style, 292);
    EXPECT_EQ(boxes.last().text, QStringLiteral("Still in use: kept."));
    EXPECT_EQ(boxes.last().style, 48);
    // stored() returns only the name column, so "Hanna, Ida" is cut to "Hanna" before comparing;
    // for the other kinds usedName has no comma and is compared whole.
    EXPECT_EQ(stored(GetParam().usedId), GetParam().usedName.section(QLatin1Char(','), 0, 0));
    EXPECT_TRUE(listedIds(w).contains(GetParam().usedId));
}

TEST_P(EveryList, TheViewMenuOpensItAndItsPagesSetTheMenus)
{
    // Registers each window kind so the main window's menu items can create them.
    WindowKinds::registerAll();
    mdiMain main;
    main.show();
    // The test waits until the main window is active; the child opened by the menu item is then
    // read back as the active form.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    main.MenuItem(QString::fromLatin1(GetParam().menuItem))->trigger();
    auto* w = qobject_cast<RecordWindow*>(main.ActiveForm_mo());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), QLatin1String(GetParam().name));
    // Reports whether the main window's menu item with that object name is enabled.
    const auto on = [&](const char* item) { return main.MenuItem(QString::fromLatin1(item))->isEnabled(); };
    // On the list page, Delete and sorting are on, while Copy and Print are off.
    EXPECT_TRUE(on("mnuEditDelete") && on("mnuSortAscending") && !on("mnuEditCopy") && !on("mnuFilePrint"));
    EXPECT_EQ(on("mnuEditClear"), GetParam().tag != 1);
    // On the detail page Delete turns off and Copy turns on, on both the menu and the toolbar
    // button; Clear keeps the same state on both pages.
    w->ssTab1->setCurrentIndex(1);
    EXPECT_TRUE(!on("mnuEditDelete") && on("mnuEditCopy") && main.ToolbarButton(QStringLiteral("Copy"))->isEnabled());
    EXPECT_EQ(on("mnuEditClear"), GetParam().tag != 1);
    // Closing is not immediate, so the spy waits up to 5 s for the window's destruction.
    // Afterwards no list window is active: Delete is off, and the View menu items stay on.
    QSignalSpy gone(w, &QObject::destroyed);
    w->cmdClose->click();
    ASSERT_TRUE(gone.wait(5000));
    EXPECT_TRUE(!on("mnuEditDelete") && on("mnuViewSegCategory"));
}

// The hidden key column is never searched: no id is found, none is replaced,
// and an empty find text stops at a cell the user can see.
TEST_P(EveryList, FindAndReplaceNeverReachTheHiddenKey)
{
    RecordWindow* w = openKind();
    const QList<int> ids = listedIds(w);
    // Clears the recorded boxes, then runs the engine on w. An empty text searches any part of a
    // field, any other text the whole field; the helper returns the last message shown.
    auto find = [&](const QString& text, qint32 mode, std::optional<QString> with = {}) {
        boxes.clear();
        clsFindAndReplace().Find_P(w, text, mode, with,
                                   text.isEmpty() ? QStringLiteral("Any Part Of Field") : QStringLiteral("Whole Field"),
                                   false, clsFindAndReplace::TextCompare);
        return boxes.last().text;
    };
    // Each listed key, searched as a whole field, finds nothing, because the key column is hidden
    // from the search.
    for (int id : ids)
        EXPECT_EQ(find(QString::number(id), clsFindAndReplace::FindFirst),
                  QStringLiteral("no records match the selected criteria"));
    // Replacing the first key reports no further match, and the ids listed afterwards are the same
    // as before.
    EXPECT_EQ(find(QString::number(ids.first()), clsFindAndReplace::ReplaceAll, QStringLiteral("99")),
              QStringLiteral("no further records match the selected criteria"));
    EXPECT_EQ(listedIds(w), ids);
    EXPECT_EQ(find(QString(), clsFindAndReplace::FindFirst),
              QStringLiteral("There is nothing to find: the Find What box is empty."));
}

// The name generator appends each Kind's window name, e.g. Lists/EveryList.RowsTest/frmCategory.
INSTANTIATE_TEST_SUITE_P(Lists, EveryList, ::testing::ValuesIn(Kinds),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the design in full, on the category window ---------------------------------------

using CategoryWindow = ListsTest;

TEST_F(CategoryWindow, LeavingAChangedPageCancelKeepsItNoDropsTheEdits)
{
    frmCategory* w = open<frmCategory>();
    // Filling the page from a row must leave it clean; only the edit below makes it dirty.
    openRow(w, 3);
    EXPECT_FALSE(w->dirty()) << "filling the page is no change";
    w->txtCategory->setText(QStringLiteral("Juniors A"));
    // With answer 2 queued, leaving the page is refused: one question box, the page stays in
    // EditRow, and the typed text is kept.
    boxes.answer(2);
    w->ssTab1->setCurrentIndex(0);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, QStringLiteral("Save Modified Record?"));
    EXPECT_EQ(boxes.last().style, 35);
    EXPECT_EQ(w->ssTab1->currentIndex(), 1);
    EXPECT_EQ(w->mode(), RecordWindow::EditRow);
    EXPECT_EQ(w->txtCategory->text(), QStringLiteral("Juniors A"));

    // With answer 7 queued, the page is left and the edits are dropped. Closing then asks nothing
    // more, so two boxes in all, and row 3 is unchanged.
    boxes.answer(7);
    w->ssTab1->setCurrentIndex(0);
    EXPECT_EQ(w->ssTab1->currentIndex(), 0);
    EXPECT_EQ(w->mode(), RecordWindow::ListPage);
    w->cmdClose->click();  // nothing left to ask about, nothing written
    EXPECT_TRUE(w->unloaded());
    EXPECT_EQ(boxes.count(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT sCategory FROM tblCategory WHERE lCategoryID = 3")),
              QStringLiteral("Juniors"));
}

TEST_F(CategoryWindow, ASaveWritesTheRowThePageShowsWhateverTheListDidMeanwhile)
{
    frmCategory* a = open<frmCategory>();
    frmCategory* b = open<frmCategory>();
    // Window a holds unsaved edits of row 4 while b inserts "Aaa". The insert makes a requery and
    // move its current row, yet a's save still writes row 4. Row 4's empty description box is
    // stored as '', and the untouched rows keep NULL.
    openRow(a, 4);
    a->txtCategory->setText(QStringLiteral("Seniors B"));
    b->NewRecord_Pf();
    b->txtCategory->setText(QStringLiteral("Aaa"));
    b->cmdSave->click();  // a requeries; its current row moves
    a->cmdSave->click();
    EXPECT_EQ(value(QStringLiteral(
                  "SELECT group_concat(sCategory || '=' || COALESCE(sDescription, 'NULL'), '|') FROM (SELECT * FROM "
                  "tblCategory WHERE fSysLock = 0 ORDER BY lCategoryID)")),
              QStringLiteral("Juniors=Under 18|Seniors B=|Masters=NULL|Veterans=NULL|Aaa="))
        << "empty boxes write empty texts";

    // Row 5 is opened in a, then deleted through b. a's save reports that it was deleted meanwhile
    // and keeps the page dirty. The six rows at the start, plus "Aaa", minus row 5, give 6.
    openRow(a, 5);  // and another window deletes it
    a->txtNotes->setPlainText(QStringLiteral("note"));
    b->ssTab1->setCurrentIndex(0);
    select(b, {5});
    boxes.answer(6);
    b->deleteRows_p();
    a->cmdSave->click();
    EXPECT_TRUE(boxes.last().text.contains(QStringLiteral("deleted meanwhile")));
    EXPECT_TRUE(a->dirty());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM tblCategory")), QStringLiteral("6"));
}

TEST_F(CategoryWindow, TheQuestionNamesEveryRowAndTheSortSurvivesARefresh)
{
    frmCategory* a = open<frmCategory>();
    frmCategory* b = open<frmCategory>();
    // With rows 4 and 5 selected, the question lists both names, one per line after a blank line.
    // Answer 7 deletes neither.
    select(a, {4, 5});
    boxes.answer(7);
    a->deleteRows_p();
    EXPECT_EQ(boxes.last().text, QStringLiteral("delete the following records?\r\n\r\nSeniors\r\nMasters"));
    EXPECT_EQ(listedIds(a), (QList<int>{3, 4, 5, 7})) << "No deletes nothing";

    // After the descending sort, b's new row (key 8) appears first once a is activated and
    // refreshes, so the sort survives the refresh.
    a->SetOrder_P(QStringLiteral("desc"));
    EXPECT_EQ(listedIds(a), (QList<int>{7, 5, 4, 3}));
    b->NewRecord_Pf();
    b->txtCategory->setText(QStringLiteral("Youth"));
    b->cmdSave->click();
    a->Form_Activate();
    EXPECT_EQ(listedIds(a), (QList<int>{8, 7, 5, 4, 3}));
}

TEST_F(CategoryWindow, ThePickerHandsBackTheRowItShowsAndNothingForAnUntouchedNewRow)
{
    FakeCaller caller;
    frmCategory* w = open<frmCategory>();
    w->CallBack_Pobj(&caller);
    w->Retrieve_pf(1);  // a built-in row is not listed: the list page stays
    EXPECT_EQ(w->ssTab1->currentIndex(), 0);
    // Retrieving row 4 fills the page; Save hands back 4 to the caller and unloads the picker.
    w->Retrieve_pf(4);
    EXPECT_EQ(w->txtCategory->text(), QStringLiteral("Seniors"));
    w->cmdSave->click();
    EXPECT_EQ(caller.ids, QList<QVariant>{4});
    EXPECT_TRUE(w->unloaded());

    frmCategory* fresh = open<frmCategory>();
    fresh->CallBack_Pobj(&caller);
    // Saving a new entry with nothing typed hands back a null id and stores no row, as the final
    // count of 6 confirms.
    fresh->NewRecord_Pf();
    fresh->cmdSave->click();
    ASSERT_EQ(caller.ids.size(), 2);
    EXPECT_TRUE(caller.ids[1].isNull());
    EXPECT_TRUE(fresh->unloaded());

    // The caller is destroyed before the save, so the window must not call it back. It still
    // unloads and shows no box.
    frmCategory* orphan = open<frmCategory>();
    {
        FakeCaller gone;
        orphan->CallBack_Pobj(&gone);
    }
    orphan->Retrieve_pf(3);
    orphan->cmdSave->click();  // the caller closed first: skipped, and the window still closes
    EXPECT_TRUE(orphan->unloaded());
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM tblCategory")), QStringLiteral("6"));
}

// A Delete that does not go through (No, or a row in use) leaves nothing
// behind: the next Delete on the page asks about and deletes the record the
// page shows, and the list keeps no row the user did not select.
TEST_F(CategoryWindow, ADeleteTakesTheRecordThePageShowsAndLeavesNoSelectionOfItsOwn)
{
    // Two ways a delete can fail: row 4 with answer 7, which gets the question, and row 3, which
    // is in use, with answer 6, which gets the assigned message. Neither may leave a selected row
    // behind.
    const struct {
        int first;
        int answer;
        const char* said;
    } cases[] = {{4, 7, "delete the following records?\r\n\r\nSeniors"},
                 {3, 6, "Records could not be deleted since they have already been assigned"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        frmCategory* w = open<frmCategory>();
        openRow(w, c.first);
        boxes.clear();
        boxes.answer(c.answer);
        w->cmdDelete->click();
        EXPECT_EQ(boxes.last().text, QString::fromLatin1(c.said));
        EXPECT_EQ(w->dbgMain->SelBookmarks().Count(), 0);

        // After a new "Youth" is saved on the same page, Delete asks about "Youth" and not about
        // the earlier row. It deletes only that row, leaving keys 3,4,5,7 above 2, and returns to
        // the list.
        w->cmdNew->click();
        w->txtCategory->setText(QStringLiteral("Youth"));
        w->cmdSave->click();
        boxes.answer(6);
        w->cmdDelete->click();
        EXPECT_EQ(boxes.last().text, QStringLiteral("delete the following records?\r\n\r\nYouth"));
        EXPECT_EQ(value(QStringLiteral("SELECT group_concat(lCategoryID) FROM tblCategory WHERE lCategoryID > 2")),
                  QStringLiteral("3,4,5,7"));
        EXPECT_EQ(w->ssTab1->currentIndex(), 0);

        // On the list, the current row deleted for itself is unselected again on No.
        boxes.answer(7);
        // The grid's current row is moved to the first record, and the delete selects it for the
        // question. Answer 7 must unselect it again.
        w->dbgMain->Bookmark(Value(w->DataSource_Po()->bookmarkAt(0)));
        w->deleteRows_p();
        EXPECT_EQ(w->dbgMain->SelBookmarks().Count(), 0);
    }
}

TEST_F(CategoryWindow, TheSegmentTypeWindowReportsRowsAlreadyGone)
{
    frmSegmentType* w = open<frmSegmentType>();
    // Row 3 is removed behind the window's back, while the window still lists it. The spy then
    // counts refresh requests raised by the delete.
    ASSERT_TRUE(folder.execSql(QStringLiteral("DELETE FROM tblSegmentType WHERE lSegmentTypeID = 3")));
    QSignalSpy refreshes(app->FormRefresher_po(), &clsFormRefresher::RefreshRequested);
    select(w, {3});
    boxes.answer(6);
    w->cmdDelete->click();
    ASSERT_EQ(boxes.count(), 2);  // the question, then the message
    // Not "already assigned": it was gone, and the list follows.
    EXPECT_TRUE(
        boxes.last().text.startsWith(QStringLiteral("The selected segment types had already been deleted elsewhere")))
        << boxes.last().text.toStdString();
    // The delete reports that the row was already gone, in a style-64 box. It sends one refresh
    // request, and the list then holds only key 2.
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(refreshes.count(), 1);
    EXPECT_EQ(listedIds(w), (QList<int>{2}));
}
