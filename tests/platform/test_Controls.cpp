/*
 * Tests the ComboBox and DatePicker controls through real key events as well as property calls. A
 * fixture fills a combo box with three items and gives it focus, and the tests check how its
 * index, text, items, item data, selection and KeyPress hook affect one another. The DatePicker
 * tests cover null round trips, text and time values and a box without a check box. Across many
 * locales and formats, they also check that typed text is taken only as an exact date or refused
 * with a message that quotes the last date. A helper types the way a keyboard does, so the edit
 * sees modifier presses and text that comes without a key code.
 */
#include "platform/AppError.h"
#include "platform/ComboBox.h"
#include "platform/DatePicker.h"
#include "platform/LocaleText.h"
#include "support/PinnedLocale.h"
#include "support/ScriptedMessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
// Each test gets a new box holding Aaa, Abb and Acc, shown and focused so its key clicks act as on
// a box the user is typing in.
class ComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* t : {"Aaa", "Abb", "Acc"})
            cbo.AddItem(QString::fromLatin1(t));
        cbo.show();
        cbo.setFocus();
    }
    ComboBox cbo;
};
}  // namespace

// Adding items picks none: ListIndex stays -1 and the text is empty, while NewIndex gives the
// position of the last item added, here the third.
TEST_F(ComboBoxTest, FillingSelectsNothing)
{
    EXPECT_EQ(cbo.ListCount(), 3);
    EXPECT_EQ(cbo.ListIndex(), -1);
    EXPECT_EQ(cbo.Text(), QString());
    EXPECT_EQ(cbo.NewIndex(), 2);
}

// Typing after a pick keeps the text but drops the index, and Enter does not turn the typed text
// into a new item.
TEST_F(ComboBoxTest, TypingLeavesNoItemSelectedAndEnterAddsNothing)
{
    cbo.ListIndex(1);
    ASSERT_EQ(cbo.Text(), QStringLiteral("Abb"));
    QTest::keyClicks(&cbo, QStringLiteral("x"));
    EXPECT_EQ(cbo.ListIndex(), -1);
    EXPECT_EQ(cbo.Text(), QStringLiteral("Abbx"));
    QTest::keyClick(&cbo, Qt::Key_Return);
    EXPECT_EQ(cbo.ListCount(), 3);
    EXPECT_EQ(cbo.ListIndex(), -1);
    EXPECT_EQ(cbo.Text(), QStringLiteral("Abbx"));
    // The arrow keys pick again.
    QTest::keyClick(&cbo, Qt::Key_Down);
    // Down steps from index 1, which the underlying combo box still holds after the typing, to 2.
    EXPECT_EQ(cbo.ListIndex(), 2);
    EXPECT_EQ(cbo.Text(), QStringLiteral("Acc"));
}

// Typed text that matches an item exactly still leaves the index at -1.
TEST_F(ComboBoxTest, TypedItemTextIsNoPickEvenOnEnter)
{
    cbo.lineEdit()->clear();
    QTest::keyClicks(&cbo, QStringLiteral("Acc"));
    QTest::keyClick(&cbo, Qt::Key_Enter);
    EXPECT_EQ(cbo.ListIndex(), -1);
    EXPECT_EQ(cbo.ListCount(), 3);
}

// Setting Text keeps the index. Once typing drops the index, picking the same index again restores
// the item's text and fires Click once, even though Qt's own index never changed.
TEST_F(ComboBoxTest, TextKeepsIndexAndPickingAgainRestoresItemText)
{
    cbo.ListIndex(2);
    cbo.Text(QStringLiteral("zzz"));
    EXPECT_EQ(cbo.ListIndex(), 2);
    EXPECT_EQ(cbo.Text(), QStringLiteral("zzz"));

    QTest::keyClicks(&cbo, QStringLiteral("q"));
    ASSERT_EQ(cbo.ListIndex(), -1);
    QSignalSpy clicks(&cbo, &ComboBox::Click);
    cbo.ListIndex(2);  // the index Qt still holds
    EXPECT_EQ(cbo.ListIndex(), 2);
    EXPECT_EQ(cbo.Text(), QStringLiteral("Acc"));
    EXPECT_EQ(clicks.count(), 1);

    cbo.ListIndex(-1);
    EXPECT_EQ(cbo.Text(), QString());
}

// AddItem with a position inserts there, giving First, Aaa, Abb, Acc. List past the end gives an
// empty string, and ItemData defaults to 0.
TEST_F(ComboBoxTest, ItemsDataAndSelection)
{
    cbo.AddItem(QStringLiteral("First"), 0);
    EXPECT_EQ(cbo.NewIndex(), 0);
    EXPECT_EQ(cbo.List(0), QStringLiteral("First"));
    EXPECT_EQ(cbo.List(9), QString());
    cbo.ItemData(3, -7);
    EXPECT_EQ(cbo.ItemData(3), -7);
    EXPECT_EQ(cbo.ItemData(0), 0);
    // After the first row is removed, the -7 moves with Acc from row 3 to row 2. Positions past
    // the end throw AppError instead.
    cbo.RemoveItem(0);
    EXPECT_EQ(cbo.List(0), QStringLiteral("Aaa"));
    EXPECT_EQ(cbo.ItemData(2), -7);
    EXPECT_THROW(cbo.RemoveItem(3), AppError);
    EXPECT_THROW(cbo.ListIndex(3), AppError);

    // On Abcdef, start 2 and length 3 select cde. A length of 99 is held to the four characters
    // left, giving cdef.
    cbo.Text(QStringLiteral("Abcdef"));
    cbo.SelStart(2);
    cbo.SelLength(3);
    EXPECT_EQ(cbo.SelStart(), 2);
    EXPECT_EQ(cbo.SelLength(), 3);
    EXPECT_EQ(cbo.SelText(), QStringLiteral("cde"));
    cbo.SelLength(99);  // held to the text
    EXPECT_EQ(cbo.SelText(), QStringLiteral("cdef"));

    cbo.Clear();
    EXPECT_EQ(cbo.ListCount(), 0);
    EXPECT_EQ(cbo.Text(), QString());
    EXPECT_EQ(cbo.ListIndex(), -1);
}

TEST_F(ComboBoxTest, KeyPressCanDropOrReplaceAKey)
{
    // The handler gets the key code by pointer: setting it to 0 drops the key and any other value
    // replaces it, so xaxb arrives as Ab.
    QObject::connect(&cbo, &ComboBox::KeyPress, &cbo, [](int* key) {
        if (*key == 'x')
            *key = 0;
        else if (*key == 'a')
            *key = 'A';
    });
    cbo.lineEdit()->clear();
    QTest::keyClicks(&cbo, QStringLiteral("xaxb"));
    EXPECT_EQ(cbo.Text(), QStringLiteral("Ab"));
}

// Null clears the value but leaves the edit showing the last date, with one Change. An empty
// string and an empty Value read as null too.
TEST(DatePicker, NullRoundTripKeepsTheShownDate)
{
    DatePicker dtp;
    const QDate day(2021, 6, 14);
    dtp.Value(Value(day));
    EXPECT_EQ(dtp.Value().kind(), Value::Kind::Date);
    EXPECT_EQ(dtp.Value().toDate(), day);

    QSignalSpy changes(&dtp, &DatePicker::Change);
    dtp.Value(Value::null());
    EXPECT_TRUE(dtp.Value().isNull());
    EXPECT_EQ(dtp.date(), day);
    EXPECT_EQ(changes.count(), 1);

    dtp.Value(Value(day.addDays(1)));
    dtp.Value(Value(""));
    EXPECT_TRUE(dtp.Value().isNull());
    dtp.Value(Value());
    EXPECT_TRUE(dtp.Value().isNull());

    // Ticking takes the date still shown.
    dtp.Checked(true);
    EXPECT_EQ(dtp.Value().toDate(), day.addDays(1));
    // Clicking the check box unticks it again, so the value goes back to null.
    dtp.checkBoxWidget()->click();
    EXPECT_TRUE(dtp.Value().isNull());
}

// ISO text is read as a date, while unreadable text throws and keeps the date held before.
TEST(DatePicker, TextsTimesAndNoCheckBox)
{
    DatePicker dtp;
    dtp.Value(Value("2020-02-29"));
    EXPECT_EQ(dtp.Value().toDate(), QDate(2020, 2, 29));
    EXPECT_THROW(dtp.Value(Value("no date")), AppError);
    EXPECT_EQ(dtp.Value().toDate(), QDate(2020, 2, 29));

    DatePicker time;
    time.setFormat(DatePicker::Format::Time);
    time.Value(Value(QTime(12, 30)));
    EXPECT_EQ(time.Value().kind(), Value::Kind::Time);
    EXPECT_EQ(time.Value().toTime(), QTime(12, 30));

    DatePicker plain;
    // Without a check box, null cannot be held, so the value stays a date.
    plain.CheckBox(false);
    plain.Value(Value::null());
    EXPECT_FALSE(plain.Value().isNull());
}

namespace {
// Select all, then the text, as a keyboard sends them: Ctrl and Shift are
// pressed on their own before the key they modify; a character off the
// Latin keys comes as its text alone, as an input method sends it.
void typeAsAKeyboardDoes(QWidget* w, const QString& text)
{
    // Ctrl goes down alone, then Ctrl+A selects all, then Ctrl comes up.
    QTest::keyPress(w, Qt::Key_Control);
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyRelease(w, Qt::Key_Control, Qt::ControlModifier);
    for (const QChar ch : text) {
        if (ch.unicode() > 0x7f) {
            // Anything above 0x7f goes as text with no key code.
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        } else if (ch.isUpper()) {
            // Capitals are wrapped in their own Shift press and release.
            QTest::keyPress(w, Qt::Key_Shift);
            QTest::keyClick(w, ch.toLatin1(), Qt::ShiftModifier);
            QTest::keyRelease(w, Qt::Key_Shift, Qt::ShiftModifier);
        } else {
            QTest::keyClicks(w, QString(ch));
        }
    }
}

}  // namespace

// Typed text is read as a whole when the field is left: the day, the month
// (name or number) and the year in the order shown give exactly that date;
// anything else is refused in words and the field keeps its last date. The
// field shows four-digit years, reads its own text back, and a field left
// without typing keeps its date exactly. The arrow keys still step the field
// under the cursor.
TEST(DatePicker, TypedTextGivesExactlyThatDateOrARefusal)
{
    const QDate kept(2021, 6, 14);
    const QString Shown = QStringLiteral("shown");  // the text the field shows for the expected date
    // Each case starts from before, 14 Jun 2021 unless set. In the Up case, Up takes the typed 15
    // Feb 2022 and then steps the year under the cursor, giving 15 Feb 2023. A null typed value
    // with a key checks that moving through the field or leaving it keeps the date exactly, even
    // before 1752. 0099-12-31 falls below the lowest date accepted.
    const struct {
        const char* format;  // empty: the locale's short date
        const char* typed;   // null: nothing typed
        QDate expected;      // invalid: refused
        int key = 0;         // pressed after typing, instead of leaving the field
        QDate before = {2021, 6, 14};
    } cases[] = {
        {"d MMM yyyy", "15 Feb 2022", {2022, 2, 15}},
        {"d MMM yyyy", "1 Jan 2021", {2021, 1, 1}},
        {"d MMM yyyy", "3 3 2020", {2020, 3, 3}},
        {"d MMM yyyy", "29 february 2024", {2024, 2, 29}},
        {"d MMM yyyy", "7 Dec 21", {2021, 12, 7}},
        {"d MMM yyyy", "2019-11-30", {2019, 11, 30}},
        {"d MMM yyyy", "15 Feb 2022", {2022, 2, 15}, Qt::Key_Return},
        {"d MMM yyyy", "15 Feb 2022", {2023, 2, 15}, Qt::Key_Up},
        {"dd/MM/yyyy", "15/02/2022", {2022, 2, 15}},
        {"dd/MM/yyyy", "9 10 2022", {2022, 10, 9}},
        {"M/d/yy", "2/15/22", {2022, 2, 15}},
        {"d MMM yyyy", "31 Feb 2022", {}},
        {"d MMM yyyy", "15 Fbr 2022", {}},
        {"d MMM yyyy", "15 Feb", {}},
        {"d MMM yyyy", "hello", {}},
        {"d MMM yyyy", "\b", {}},
        {"dd/MM/yyyy", "15#02#2022", {}},
        {"d MMM yyyy", "15 Fbr 2022", {}, Qt::Key_Return},
        {"", "shown", {1925, 6, 1}},
        {"", "shown", {2035, 7, 4}},
        {"", "1925-06-01", {1925, 6, 1}},
        {"", "31 Feb 2022", {}},
        {"", nullptr, {1925, 6, 1}, Qt::Key_Right, {1925, 6, 1}},
        {"", nullptr, {1925, 6, 1}, Qt::Key_Left, {1925, 6, 1}},
        {"", nullptr, {1925, 6, 1}, Qt::Key_Tab, {1925, 6, 1}},
        {"", nullptr, {2035, 7, 4}, Qt::Key_End, {2035, 7, 4}},
        {"", nullptr, {2035, 7, 4}, Qt::Key_Tab, {2035, 7, 4}},
        {"", nullptr, {1700, 1, 1}, Qt::Key_Tab, {1700, 1, 1}},  // before the calendar reform, kept
        {"", "shown", {100, 1, 1}},
        {"", "0099-12-31", {}},
    };
    // The locales include right-to-left ones whose digits differ from Latin.
    for (const char* locale :
         {"C", "en_US", "en_GB", "de_DE", "fr_FR", "es_ES", "ja_JP", "hu_HU", "bg_BG", "ar_EG", "fa_IR"}) {
        const PinnedLocale scope(locale);
        for (const auto& c : cases) {
            const QString format = QString::fromLatin1(c.format);
            // This gives the text the field should show for a date: the locale's short date
            // without a format, or the format as the locale writes it.
            const auto show = [&](const QDate& d) {
                return format.isEmpty() ? LocaleText::date(d) : QLocale().toString(d, format);
            };
            const QString typed = c.typed == Shown ? show(c.expected) : QString::fromLatin1(c.typed);
            SCOPED_TRACE(std::string(locale) + " " + c.format + " / " + typed.toStdString());
            // A new ScriptedMessages for each case records only that case's messages.
            ScriptedMessages boxes;
            QWidget window;
            auto* layout = new QVBoxLayout(&window);
            auto* picker = new DatePicker;
            // The line edit gives the focus somewhere to go, so leaving the picker is a real focus
            // change.
            auto* other = new QLineEdit;
            layout->addWidget(picker);
            layout->addWidget(other);
            if (!format.isEmpty())
                picker->setCustomFormat(format);
            picker->Value(Value(c.before));
            window.show();
            QApplication::setActiveWindow(&window);
            picker->editWidget()->setFocus();
            // This polls for up to 2000 ms until the edit has the focus.
            QTRY_VERIFY_WITH_TIMEOUT(picker->editWidget()->hasFocus(), 2000);
            QSignalSpy changes(picker, &DatePicker::Change);

            if (c.typed)
                typeAsAKeyboardDoes(picker->editWidget(), typed);
            if (c.key)
                QTest::keyClick(picker->editWidget(), Qt::Key(c.key));
            // The field is left unless a key followed typing; in that case the key alone decides
            // whether the text is taken.
            if (!c.typed || !c.key)
                other->setFocus(Qt::TabFocusReason);
            // Lets the focus-out handling and any message run before the checks.
            QTest::qWait(0);
            QApplication::processEvents();

            // A refusal leaves the date held before in place.
            const QDate shown = c.expected.isValid() ? c.expected : c.before;
            EXPECT_EQ(picker->Value().toDate(), shown);
            EXPECT_EQ(picker->editWidget()->text(), show(shown));
            // Taken, then stepped.
            const bool taken = c.typed && c.expected.isValid();
            // Nothing taken gives no Change, Up gives two (take, then step), and anything else
            // gives one.
            EXPECT_EQ(changes.count(), !taken ? 0 : c.key == Qt::Key_Up ? 2 : 1);
            ASSERT_EQ(boxes.count(), c.expected.isValid() ? 0 : 1);
            if (!c.expected.isValid()) {
                EXPECT_EQ(boxes.last().style, 48);
                // The refusal quotes the date the field keeps, as the field shows it.
                EXPECT_TRUE(boxes.last().text.contains(show(c.before))) << boxes.last().text.toStdString();
            }
        }
        // Four digits, always.
        DatePicker picker;
        picker.Value(Value(QDate(1925, 6, 1)));
        EXPECT_EQ(picker.editWidget()->text(), LocaleText::date(QDate(1925, 6, 1))) << locale;
        // The year must appear as the locale writes 1925 without a group separator, and so in the
        // locale's own digits.
        QLocale digits;
        digits.setNumberOptions(QLocale::OmitGroupSeparator);
        EXPECT_TRUE(picker.editWidget()->text().contains(digits.toString(1925))) << locale;
    }
    // A date outside those the database holds is refused naming them; a
    // pasted page is refused at once, quoting only its head.
    ScriptedMessages boxes;
    DatePicker picker;
    // The message names the lowest date accepted, 1 Jan 100.
    EXPECT_FALSE(picker.takeText(QStringLiteral("0099-12-31")));
    EXPECT_TRUE(boxes.last().text.contains(LocaleText::date(QDate(100, 1, 1)))) << boxes.last().text.toStdString();
    // Five million characters are refused, and the message quoting them stays under 400
    // characters.
    EXPECT_FALSE(picker.takeText(QString(5'000'000, QLatin1Char('7'))));
    EXPECT_LT(boxes.last().text.size(), 400);
    boxes.clear();

    // Without typing, Up steps the field under the cursor: here the month.
    picker.setLocale(QLocale::c());  // the cursor's path through the fields is C's
    picker.setLayoutDirection(Qt::LeftToRight);
    picker.setCustomFormat(QStringLiteral("d MMM yyyy"));
    picker.Value(Value(kept));
    picker.show();
    QApplication::setActiveWindow(&picker);
    picker.editWidget()->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(picker.editWidget()->hasFocus(), 2000);
    for (Qt::Key k : {Qt::Key_Home, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Up})
        QTest::keyClick(picker.editWidget(), k);
    EXPECT_EQ(picker.Value().toDate(), QDate(2021, 7, 14));
    EXPECT_EQ(boxes.count(), 0);
}
