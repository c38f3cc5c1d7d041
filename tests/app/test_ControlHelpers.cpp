/*
 * Drives the text, combo and list box helpers and the active-control undo against real Qt widgets,
 * simulated keys, the clipboard and in-memory record sets. Two local helpers build a two-column
 * (lID, sName) record set and fill a ComboBox from literals. Each test then calls a helper
 * directly or through installed filters and signals, and checks widget text, selection, item data,
 * record set position and the number and source of any raised AppError. The clipboard is
 * process-wide, so each test sets it just before the paste or copy it checks.
 */
#include "app/clsActiveControl.h"
#include "app/clsCboBoxHelper.h"
#include "app/clsLstBoxHelper.h"
#include "app/clsTxtBoxHelper.h"
#include "platform/AppError.h"
#include "platform/ComboBox.h"
#include "platform/DataGrid.h"
#include "platform/DatePicker.h"
#include "platform/Recordset.h"
#include "support/PinnedLocale.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QIntValidator>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {
// An in-memory record set of (lID, sName) rows; a null name stays Null.
std::unique_ptr<Recordset> namesRecordset(const QList<std::pair<int, Value>>& rows)
{
    auto rs = std::make_unique<Recordset>();
    rs->OpenInMemory({FieldInfo(QStringLiteral("lID"), FieldInfo::DataType::Integer),
                      FieldInfo(QStringLiteral("sName"), FieldInfo::DataType::Text, 50)});
    // Each row needs AddNew before its field writes and Update after them, and fields are
    // addressed by position in the order given to OpenInMemory.
    for (const auto& [id, name] : rows) {
        rs->AddNew();
        rs->Fields(0).Value(Value(id));
        rs->Fields(1).Value(name);
        rs->Update();
    }
    return rs;
}

// Converting from UTF-8 lets tests pass non-ASCII names, such as the Turkish and German ones in
// the search test.
void addItems(ComboBox& cbo, std::initializer_list<const char*> texts)
{
    for (const char* t : texts)
        cbo.AddItem(QString::fromUtf8(t));
}
}  // namespace

// ---- key filters

TEST(TxtBoxHelper, KeyFiltersKeepOnlyTheirCharacters)
{
    clsTxtBoxHelper h;
    // A filter returns a refused key as 0 and a passed key unchanged; each row states which of the
    // alpha, integer and decimal filters must pass the key.
    struct Row {
        qint16 key;
        bool alpha;
        bool integer;
        bool decimal;
    };
    // Apart from the named keys, codes come in pairs on both sides of each accepted range, so an
    // off-by-one at either edge of a range fails its row.
    const Row rows[] = {
        {8, true, true, true},                                // backspace
        {27, false, true, true},                              // escape
        {13, false, false, false},                            // enter
        {32, false, false, false}, {45, false, false, true},  // minus
        {46, false, false, true},                             // full stop
        {44, false, false, false},                            // comma
        {47, false, false, false}, {48, false, true, true},  {57, false, true, true},   {58, false, false, false},
        {64, false, false, false}, {65, true, false, false}, {90, true, false, false},  {91, false, false, false},
        {96, false, false, false}, {97, true, false, false}, {122, true, false, false}, {123, false, false, false},
        {22, false, false, false},  // Ctrl+V
    };
    for (const Row& r : rows) {
        // One loop covers every row, so the trace tags each failure with its key.
        SCOPED_TRACE(r.key);
        EXPECT_EQ(h.FilterKeyPressAlphaPi(r.key), r.alpha ? r.key : 0);
        // true selects the integer filter, which refuses minus and full stop while the decimal
        // filter (false) takes them.
        EXPECT_EQ(h.FilterKeyPressNumericPi(r.key, true), r.integer ? r.key : 0);
        EXPECT_EQ(h.FilterKeyPressNumericPi(r.key, false), r.decimal ? r.key : 0);
    }
}

TEST(TxtBoxHelper, ValuesFilterTakesTheListedCodes)
{
    clsTxtBoxHelper h;
    // A '|'-separated list of decimal character codes; the loop needs it to hold the code of every
    // character in the sample string, including the space.
    const QString timeKeys = QStringLiteral("8|13|32|48|49|50|51|52|53|54|55|56|57|58|65|77|80|97|109|112");
    for (const QChar c : QStringLiteral("12:30 pm AM"))
        EXPECT_EQ(h.FilterKeyPressValuesPi(qint16(c.unicode()), timeKeys, QStringLiteral("|")), c.unicode())
            << c.toLatin1();
    // A code missing from the list returns 0, and an empty list accepts nothing.
    EXPECT_EQ(h.FilterKeyPressValuesPi('x', timeKeys, QStringLiteral("|")), 0);
    EXPECT_EQ(h.FilterKeyPressValuesPi(8, timeKeys, QStringLiteral("|")), 8);
    EXPECT_EQ(h.FilterKeyPressValuesPi('1', QString(), QStringLiteral("|")), 0);
    // A part that is no number fails once the walk reaches it.
    EXPECT_EQ(h.FilterKeyPressValuesPi('0', QStringLiteral("48|x"), QStringLiteral("|")), '0');
    // The '0' call matches the first part and returns before reaching 'x'; '1' matches nothing
    // there, so the walk reaches 'x' and raises error 13, with a dot between class and method in
    // the source.
    try {
        h.FilterKeyPressValuesPi('1', QStringLiteral("48|x"), QStringLiteral("|"));
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 13);
        EXPECT_EQ(e.source(), QStringLiteral("clsTxtBoxHelper.FilterKeyPressValuesPi"));
    }
}

TEST(TxtBoxHelper, InstalledFilterEatsRefusedCharactersAndChecksPaste)
{
    clsTxtBoxHelper h;
    QLineEdit edit;
    edit.show();
    // true turns on the paste check: pasted text is run through the same filter and refused whole
    // if any character fails, as the "4x" and "45" pastes show.
    clsTxtBoxHelper::InstallKeyFilter(
        &edit, [&h](qint16 k) { return h.FilterKeyPressNumericPi(k, true); }, true);
    // The refused letter, minus and full stop are eaten by the filter, so only "123" reaches the
    // widget.
    QTest::keyClicks(&edit, QStringLiteral("12a-.3"));
    EXPECT_EQ(edit.text(), QStringLiteral("123"));
    // Keys without a character still work.
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.text(), QStringLiteral("23"));
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("2"));

    QGuiApplication::clipboard()->setText(QStringLiteral("4x"));
    edit.paste();
    EXPECT_EQ(edit.text(), QStringLiteral("2"));
    QGuiApplication::clipboard()->setText(QStringLiteral("45"));
    edit.paste();
    EXPECT_EQ(edit.text(), QStringLiteral("245"));
    // Text the program puts in does not lock the field.
    edit.setText(QStringLiteral("n/a"));
    // setText is not filtered and the filter judges only new keys, so the existing "n/a" stays and
    // the typed 7 is appended.
    QTest::keyClicks(&edit, QStringLiteral("7"));
    EXPECT_EQ(edit.text(), QStringLiteral("n/a7"));
}

TEST(TxtBoxHelper, NulNeverReachesTheTextHoweverItComesIn)
{
    const QChar nul(0);
    QLineEdit plain;
    ComboBox combo;
    QLineEdit numeric;  // its own validator still judges what is left
    numeric.setValidator(new QIntValidator(0, 99999, &numeric));
    QLineEdit filtered;  // a key filter that checks paste
    clsTxtBoxHelper::KeepNulOut(&plain);
    clsTxtBoxHelper::KeepNulOut(&combo);
    clsTxtBoxHelper::KeepNulOut(&numeric);
    clsTxtBoxHelper::InstallKeyFilter(
        &filtered, [](qint16 k) { return clsTxtBoxHelper().FilterKeyPressNumericPi(k, true); }, true);
    // Each entry path (setText, paste and insert) is checked on all four fields, including the
    // line edit inside the ComboBox; NUL characters vanish while the rest stay.
    for (QLineEdit* edit : {&plain, combo.lineEdit(), &numeric, &filtered}) {
        edit->setText(QStringLiteral("1") + nul + QStringLiteral("2"));
        EXPECT_EQ(edit->text(), QStringLiteral("12"));
        QGuiApplication::clipboard()->setText(nul + QStringLiteral("3") + nul);
        // end(false) moves the cursor to the end without selecting, so the paste appends instead
        // of replacing.
        edit->end(false);
        edit->paste();
        EXPECT_EQ(edit->text(), QStringLiteral("123"));
        edit->end(false);
        edit->insert(QString(nul));
        EXPECT_EQ(edit->text(), QStringLiteral("123"));
    }
    // The clipboard still holds NUL, 3, NUL, so this paste adds a 3; the "x" is then refused by
    // the QIntValidator, so stripping NUL leaves the validator in charge.
    numeric.paste();
    numeric.insert(QStringLiteral("x"));
    EXPECT_EQ(numeric.text(), QStringLiteral("1233"));
    // The ComboBox wrapper reports the same stripped text as its line edit.
    EXPECT_EQ(combo.Text(), QStringLiteral("123"));
}

// ---- combo box helper

TEST(CboBoxHelper, IncrementalSearchCompletesToTheFirstMatch)
{
    clsCboBoxHelper h;
    ComboBox cbo;
    addItems(cbo, {"Aaa", "Abb", "Acc"});
    cbo.show();

    // key is in/out: a match sets it to 0 so the caller swallows the key, while the text, list
    // index and selection show the completion.
    int key = 'A';
    h.IncrementalSearchComboP(&cbo, key);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(cbo.Text(), QStringLiteral("Aaa"));
    EXPECT_EQ(cbo.ListIndex(), 0);
    // The typed "A" stays before the cursor and the rest of the match is selected, so the next key
    // overwrites it.
    EXPECT_EQ(cbo.SelStart(), 1);
    EXPECT_EQ(cbo.SelText(), QStringLiteral("aa"));

    key = 'c';  // replaces the completed part
    // With "aa" selected, 'c' gives "Ac", whose first match is "Acc" at index 2, leaving only the
    // completed "c" selected.
    h.IncrementalSearchComboP(&cbo, key);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(cbo.ListIndex(), 2);
    EXPECT_EQ(cbo.SelText(), QStringLiteral("c"));

    // Backspace, Enter and a letter that matches no item come back unchanged for normal handling,
    // and the list index stays at 2.
    for (int passing : {8, 13, int('z')}) {
        key = passing;
        h.IncrementalSearchComboP(&cbo, key);
        EXPECT_EQ(key, passing);
        EXPECT_EQ(cbo.ListIndex(), 2);
    }
}

TEST(CboBoxHelper, IncrementalSearchFromRealKeys)
{
    clsCboBoxHelper h;
    ComboBox cbo;
    addItems(cbo, {"Aaa", "Abb", "Acc"});
    // KeyPress hands the key by pointer, so a key the helper sets to 0 is not typed again by the
    // widget.
    QObject::connect(&cbo, &ComboBox::KeyPress, &cbo, [&](int* key) { h.IncrementalSearchComboP(&cbo, *key); });
    cbo.show();
    // Lower-case 'a' still finds "Aaa", so matching ignores case and the item's own text is shown.
    QTest::keyClick(&cbo, 'a');
    EXPECT_EQ(cbo.Text(), QStringLiteral("Aaa"));
    QTest::keyClick(&cbo, 'b');
    EXPECT_EQ(cbo.Text(), QStringLiteral("Abb"));
    EXPECT_EQ(cbo.SelText(), QStringLiteral("b"));
    QTest::keyClick(&cbo, 'q');  // no item: typed as it is
    EXPECT_EQ(cbo.Text(), QStringLiteral("Abq"));
    EXPECT_EQ(cbo.ListIndex(), -1);
}

TEST(CboBoxHelper, FillFromRecordset)
{
    clsCboBoxHelper h;
    ComboBox cbo;
    addItems(cbo, {"old"});

    // An empty source still clears the old item and leaves the record set at EOF.
    auto empty = namesRecordset({});
    h.ADORecordSetToComboBox(*empty, &cbo, Value("sName"), Value("lID"));
    EXPECT_EQ(cbo.ListCount(), 0);
    EXPECT_TRUE(empty->IsEOF());

    auto rs = namesRecordset({{10, Value("Ten")}, {20, Value::null()}, {30, Value("Thirty")}});
    // Starting from the last row checks that the fill reads from the first row whatever the
    // current one, and afterwards AbsolutePosition reads 1.
    rs->MoveLast();
    h.ADORecordSetToComboBox(*rs, &cbo, Value("sName"), Value("lID"));
    ASSERT_EQ(cbo.ListCount(), 3);
    // The Null name becomes an empty item instead of being skipped, so item positions stay in line
    // with rows.
    EXPECT_EQ(cbo.List(1), QString());
    EXPECT_EQ(cbo.List(2), QStringLiteral("Thirty"));
    EXPECT_EQ(cbo.ItemData(0), 10);
    EXPECT_EQ(cbo.ItemData(2), 30);
    EXPECT_EQ(cbo.ListIndex(), -1);
    EXPECT_EQ(rs->AbsolutePosition(), 1);

    // Columns by position, no item data.
    h.ADORecordSetToComboBox(*rs, &cbo, Value(0));
    EXPECT_EQ(cbo.List(2), QStringLiteral("30"));
    EXPECT_EQ(cbo.ItemData(2), 0);

    // An unknown column name raises an AppError whose source uses a colon between class and
    // method.
    try {
        h.ADORecordSetToComboBox(*rs, &cbo, Value("sMissing"));
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.source(), QStringLiteral("clsCboBoxHelper:ADORecordSetToComboBox"));
    }
}

TEST(CboBoxHelper, ItemDataLookUpLeavesTheSelection)
{
    clsCboBoxHelper h;
    ComboBox cbo;
    addItems(cbo, {"a", "b", "c"});
    for (int i = 0; i < 3; ++i)
        cbo.ItemData(i, (i + 1) * 10);
    cbo.ListIndex(1);
    // The spy proves the lookup never moves the selection, not even for a moment.
    QSignalSpy moves(&cbo, &QComboBox::currentIndexChanged);

    EXPECT_EQ(h.getListIndexOfItemData_pl(Value(30), &cbo), 2);
    // Text "10" converts and matches the number 10; a missing value and Null both give -1, while
    // text that does not convert raises error 13.
    EXPECT_EQ(h.getListIndexOfItemData_pl(Value("10"), &cbo), 0);
    EXPECT_EQ(h.getListIndexOfItemData_pl(Value(99), &cbo), -1);
    EXPECT_EQ(h.getListIndexOfItemData_pl(Value::null(), &cbo), -1);
    EXPECT_EQ(cbo.ListIndex(), 1);
    EXPECT_EQ(moves.count(), 0);
    try {
        h.getListIndexOfItemData_pl(Value("ten"), &cbo);
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 13);
        EXPECT_EQ(e.source(), QStringLiteral("clsCboBoxHelper:getListIndexOfItemData_pl"));
    }
}

TEST(CboBoxHelper, FindsByTextAndBySortedSearch)
{
    clsCboBoxHelper h;
    ComboBox cbo;
    // An empty combo returns -1.
    EXPECT_EQ(h.BinarySearchComboBox(&cbo, QString()), -1);
    addItems(cbo, {"alpha", "Beta", "beta two", "Gamma"});
    // false means a case-blind prefix match returning the first hit ("BETA" finds "Beta" before
    // "beta two"); true needs the whole text, so "gam" misses "Gamma".
    EXPECT_EQ(h.FindStringComboBoxPl(&cbo, QStringLiteral("BETA"), false), 1);
    EXPECT_EQ(h.FindStringComboBoxPl(&cbo, QStringLiteral("beta t"), false), 2);
    EXPECT_EQ(h.FindStringComboBoxPl(&cbo, QStringLiteral("beta two"), true), 2);
    EXPECT_EQ(h.FindStringComboBoxPl(&cbo, QStringLiteral("gam"), true), -1);
    {
        // Typed text matches an entry as the user's locale folds case, as Find does.
        ComboBox names;
        addItems(names, {"Işık", "İnan", "Straße"});
        // For this block only, the Turkish locale must fold dotless ı and dotted İ as its own
        // pairs, and "STRASSE" must still match "Straße".
        const PinnedLocale turkish("tr_TR");
        EXPECT_EQ(h.FindStringComboBoxPl(&names, QStringLiteral("ışık"), true), 0);
        EXPECT_EQ(h.FindStringComboBoxPl(&names, QStringLiteral("in"), false), 1);
        EXPECT_EQ(h.FindStringComboBoxPl(&names, QStringLiteral("STRASSE"), true), 2);
    }
    // The items are in case-blind sorted order, as a binary search needs; the match is on whole
    // text, ignoring case.
    EXPECT_EQ(h.BinarySearchComboBox(&cbo, QStringLiteral("GAMMA")), 3);
    EXPECT_EQ(h.BinarySearchComboBox(&cbo, QStringLiteral("alpha")), 0);
    EXPECT_EQ(h.BinarySearchComboBox(&cbo, QStringLiteral("delta")), -1);
    // The new item's index comes back, and its data is stored with it.
    EXPECT_EQ(h.AddItemDataComboBox(&cbo, QStringLiteral("Zeta"), 77), 4);
    EXPECT_EQ(cbo.ItemData(4), 77);
}

// ---- list box helper

TEST(LstBoxHelper, ItemDataFillAndClipboard)
{
    clsLstBoxHelper h;
    QListWidget lst;
    // The new row's index comes back so callers can select it.
    EXPECT_EQ(h.AddItemDataListBoxPl(&lst, QStringLiteral("a"), 5), 0);
    EXPECT_EQ(h.AddItemDataListBoxPl(&lst, QStringLiteral("b"), 6), 1);
    lst.setCurrentRow(1);
    EXPECT_EQ(h.FindItemDataInListBoxPl(&lst, Value(5)), 0);
    EXPECT_EQ(h.FindItemDataInListBoxPl(&lst, Value(7)), -1);
    // A default Value finds nothing, and none of the lookups change the current row.
    EXPECT_EQ(h.FindItemDataInListBoxPl(&lst, Value()), -1);
    EXPECT_EQ(lst.currentRow(), 1);
    EXPECT_EQ(h.FindStringListBoxPl(&lst, QStringLiteral("B"), true), 1);

    auto rs = namesRecordset({{1, Value("a")}, {2, Value::null()}, {3, Value("c")}});
    // The fill replaces the two earlier items with three rows, keeping the Null name as an empty
    // row and rewinding the set.
    h.AdoRecordSetToListBoxP(*rs, &lst, Value("sName"), Value("lID"));
    ASSERT_EQ(lst.count(), 3);
    EXPECT_EQ(lst.item(1)->text(), QString());
    EXPECT_EQ(h.FindItemDataInListBoxPl(&lst, Value(3)), 2);
    EXPECT_EQ(rs->AbsolutePosition(), 1);

    QClipboard* cb = QGuiApplication::clipboard();
    cb->setText(QStringLiteral("before"));
    // MultiSelection lets single items be selected without clearing the others.
    lst.setSelectionMode(QAbstractItemView::MultiSelection);
    lst.clearSelection();
    // With the selected-only flag and nothing selected, the clipboard keeps its old text instead
    // of being emptied.
    h.CopyListBoxItemsToCbP(&lst, true, QStringLiteral(","));
    EXPECT_EQ(cb->text(), QStringLiteral("before"));
    // Otherwise every item, the empty one too, is written with the separator after it, giving
    // "a,,c,".
    h.CopyListBoxItemsToCbP(&lst, false, QStringLiteral(","));
    EXPECT_EQ(cb->text(), QStringLiteral("a,,c,"));
    lst.item(2)->setSelected(true);
    h.CopyListBoxItemsToCbP(&lst, true, QStringLiteral(";"));
    EXPECT_EQ(cb->text(), QStringLiteral("c;"));
    h.ClearSelectionsListBoxP(&lst);
    EXPECT_TRUE(lst.selectedItems().isEmpty());
}

// ---- active control

TEST(ActiveControl, UndoPutsBackEachKindOfControl)
{
    clsActiveControl ac;
    // With no control attached, undo returns false.
    EXPECT_FALSE(ac.ControlUndo_Mf());

    QLineEdit edit(QStringLiteral("before"));
    // Attaching a control takes a snapshot of its current value, and undo puts that snapshot back
    // whatever changed since.
    ac.Control_Pobj(&edit);
    edit.setText(QStringLiteral("after"));
    EXPECT_TRUE(ac.ControlUndo_Mf());
    EXPECT_EQ(edit.text(), QStringLiteral("before"));

    QPlainTextEdit memo(QStringLiteral("notes"));
    ac.Control_Pobj(&memo);
    memo.setPlainText(QStringLiteral("changed"));
    EXPECT_TRUE(ac.ControlUndo_Mf());
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("notes"));

    DatePicker dtp;
    // A Null date is remembered and restored as Null; attaching again takes a fresh snapshot, so
    // the second undo returns to the date set before it, not to Null.
    dtp.Value(Value::null());
    ac.Control_Pobj(&dtp);
    dtp.Value(Value(QDate(2022, 1, 2)));
    EXPECT_TRUE(ac.ControlUndo_Mf());
    EXPECT_TRUE(dtp.Value().isNull());
    dtp.Value(Value(QDate(2022, 1, 2)));
    ac.Control_Pobj(&dtp);
    dtp.Value(Value(QDate(2023, 5, 6)));
    ac.ControlUndo_Mf();
    EXPECT_EQ(dtp.Value().toDate(), QDate(2022, 1, 2));

    QCheckBox check;
    check.setChecked(true);
    ac.Control_Pobj(&check);
    check.setChecked(false);
    EXPECT_TRUE(ac.ControlUndo_Mf());
    EXPECT_TRUE(check.isChecked());

    ComboBox cbo;
    addItems(cbo, {"a", "b"});
    cbo.ListIndex(1);
    ac.Control_Pobj(&cbo);
    cbo.ListIndex(0);
    EXPECT_TRUE(ac.ControlUndo_Mf());
    EXPECT_EQ(cbo.ListIndex(), 1);

    QTabWidget tabs;
    tabs.addTab(new QWidget, QStringLiteral("one"));
    tabs.addTab(new QWidget, QStringLiteral("two"));
    // For a tab widget the snapshot is the current tab index.
    ac.Control_Pobj(&tabs);
    tabs.setCurrentIndex(1);
    EXPECT_TRUE(ac.ControlUndo_Mf());
    EXPECT_EQ(tabs.currentIndex(), 0);
}

TEST(ActiveControl, UnsupportedAndDestroyedControls)
{
    clsActiveControl ac;
    QPushButton button;
    // A push button is not a supported kind: error 380 is raised, yet the pointer is still kept
    // and undo on it returns true.
    try {
        ac.Control_Pobj(&button);
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 380);
        EXPECT_EQ(e.source(), QStringLiteral("clsActiveControl:Control_Pobj"));
    }
    EXPECT_EQ(ac.Control_Pobj(), &button);
    EXPECT_TRUE(ac.ControlUndo_Mf());

    auto edit = std::make_unique<QLineEdit>(QStringLiteral("x"));
    ac.Control_Pobj(edit.get());
    // Destroying the attached widget empties the stored pointer, so undo then returns false and
    // the getter gives nullptr.
    edit.reset();
    EXPECT_FALSE(ac.ControlUndo_Mf());
    EXPECT_EQ(ac.Control_Pobj(), nullptr);
}

TEST(ActiveControl, UndoDropsTheGridsPendingEdit)
{
    auto rs = namesRecordset({{10, Value("Ten")}, {20, Value("Twenty")}});
    DataGrid grid;
    grid.DataSource(rs.get());
    grid.show();
    // The current cell is row 0, column 1, the sName value "Ten".
    grid.setCurrentIndex(grid.model()->index(0, 1));

    clsActiveControl ac;
    ac.Control_Pobj(&grid);
    // Opening the editor and typing marks the cell modified without writing to the record set.
    grid.EditActive(true);
    auto* editor = qobject_cast<QLineEdit*>(grid.cellEditor());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Typed"));
    ASSERT_TRUE(grid.CurrentCellModified());

    // Undo on a grid cancels the open edit: the editor closes, DataChanged is false and the record
    // set still holds "Ten".
    EXPECT_TRUE(ac.ControlUndo_Mf());
    EXPECT_FALSE(grid.EditActive());
    EXPECT_FALSE(grid.DataChanged());
    EXPECT_EQ(rs->valueAt(0, 1), Value("Ten"));
}
