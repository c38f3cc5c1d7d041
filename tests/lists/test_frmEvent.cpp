/*
 * Tests the event window's detail page: time boxes that filter keystrokes and check the time when
 * left, and date pickers that may stay null and keep the start no later than the end. They also
 * check that typed times and dates are read in each pinned locale before saving. Each test opens
 * the window through the fixture, opens row 2 (or 3), drives its widgets with QTest or direct
 * calls, and checks the boxes recorded by the fixture and the column text from stored().
 * PinnedLocale holds one locale per loop pass, and each pass puts the row back with SQL
 * afterwards.
 */
#include "lists/ListsFixture.h"
#include "support/PinnedLocale.h"

#include "lists/frmEvent.h"
#include "platform/DatePicker.h"
#include "platform/LocaleText.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include <functional>

namespace {
// The text a time box shows once left, in the current locale's form, e.g. longTime(13, 30) for a
// box typed as "1:30 pm".
QString longTime(int h, int m) { return LocaleText::time(QTime(h, m)); }

// Each locale's own forms, and those of most desktops.
const char* const Locales[] = {"es_ES", "ja_JP", "fi_FI", "da_DK", "ko_KR", "en_US", "de_DE", "C"};
}  // namespace

class EventWindow : public ListsTest {
protected:
    // Returns the stored column as text, with NULL written as the word "NULL", so an empty time or
    // date can be told apart from a stored one.
    QString stored(const char* column, int id)
    {
        return value(QStringLiteral("SELECT COALESCE(%1, 'NULL') FROM tblEvent WHERE lEventID = %2")
                         .arg(QLatin1String(column))
                         .arg(id));
    }
};

TEST_F(EventWindow, TimeBoxesTakeTimeKeysOnlyAndValidTimesOnLeaving)
{
    frmEvent* w = open<frmEvent>();
    w->show();
    w->activateWindow();
    // Key clicks and focus changes below reach the boxes only once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    openRow(w, 2);
    w->txtStartTime->setFocus();
    w->txtStartTime->clear();
    // "x" and "/" are refused, with one box each, so "1:3x0 p/m" leaves "1:30 pm".
    QTest::keyClicks(w->txtStartTime, QStringLiteral("1:3x0 p/m"));
    EXPECT_EQ(w->txtStartTime->text(), QStringLiteral("1:30 pm"));
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.last().text, QStringLiteral("Only time-related keystrokes allowed"));
    EXPECT_EQ(boxes.last().style, 48);
    // Backspace and "M" make "1:30 pM". Tab leaves the box, which accepts it and rewrites it in
    // the long form of 13:30.
    QTest::keyClick(w->txtStartTime, Qt::Key_Backspace);
    QTest::keyClick(w->txtStartTime, 'M');
    QTest::keyClick(w->txtStartTime, Qt::Key_Tab);  // Tab leaves the box; no key refused
    EXPECT_EQ(boxes.count(), 2);
    EXPECT_EQ(w->txtStartTime->text(), longTime(13, 30));

    // Saved from inside the box (Alt+S), then left: the box writes the same
    // time in full, which is nothing to ask about on closing.
    w->txtStartTime->setFocus();
    w->txtStartTime->selectAll();
    QTest::keyClicks(w->txtStartTime, QStringLiteral("9:30"));
    // The Alt+S mnemonic saves without the box being left first; "9:30" is still read and stored
    // as 09:30:00.
    QTest::keyClick(w->windowHandle(), Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->dirty(); }));  // the button's click comes a moment later
    EXPECT_EQ(stored("dtStartTime", 2), QStringLiteral("09:30:00"));
    // Leaving now only rewrites the stored time in its long form, which must not make the page
    // dirty again.
    QTest::keyClick(w->txtStartTime, Qt::Key_Tab);
    EXPECT_EQ(w->txtStartTime->text(), longTime(9, 30));
    EXPECT_FALSE(w->dirty());

    w->txtEndTime->setFocus();
    // "25:00" is no time. Moving the focus away brings one box, puts back the text the box held on
    // focus-in (17:00), and returns the focus; the spy waits for that focus change.
    w->txtEndTime->setText(QStringLiteral("25:00"));
    QSignalSpy focusBack(qApp, &QApplication::focusChanged);
    w->txtNotes->setFocus();
    ASSERT_TRUE(focusBack.wait(5000));
    ASSERT_EQ(boxes.count(), 3);
    EXPECT_EQ(boxes.last().text, QStringLiteral("You have not entered a valid time"));
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(w->txtEndTime->text(), longTime(17, 0)) << "what the box held when it got the focus";
    EXPECT_TRUE(w->txtEndTime->hasFocus());
}

TEST_F(EventWindow, ANewEventStartsTodayWithoutTimesAndAnEmptiedTimeIsStoredAsNull)
{
    frmEvent* w = open<frmEvent>();
    openRow(w, 2);
    // Row 2 starts at 8:30. New sets both dates to today and leaves both times empty.
    EXPECT_EQ(w->txtStartTime->text(), longTime(8, 30));
    w->cmdNew->click();
    EXPECT_EQ(w->dtpStartDate->Value().toDate(), QDate::currentDate());
    EXPECT_EQ(w->dtpEndDate->Value().toDate(), QDate::currentDate());
    EXPECT_TRUE(w->txtStartTime->text().isEmpty() && w->txtEndTime->text().isEmpty());

    openRow(w, 2);
    // An emptied start time is stored as NULL, "9 pm" as 21:00:00 and "9:5 pm" as 21:05:00, while
    // the start date stays 2024-04-12.
    w->txtStartTime->clear();
    w->txtEndTime->setText(QStringLiteral("9 pm"));
    w->cmdSave->click();
    EXPECT_EQ(stored("dtStartTime", 2), QStringLiteral("NULL"));
    EXPECT_EQ(stored("dtEndTime", 2), QStringLiteral("21:00:00"));
    w->txtEndTime->setText(QStringLiteral("9:5 pm"));  // one digit of minutes is still the time typed
    w->cmdSave->click();
    EXPECT_EQ(stored("dtEndTime", 2), QStringLiteral("21:05:00"));
    EXPECT_EQ(stored("dtStartDate", 2), QStringLiteral("2024-04-12"));
}

TEST_F(EventWindow, AnEventWithoutDatesKeepsThemNullAndOnlyTwoDatesAreKeptInOrder)
{
    frmEvent* w = open<frmEvent>();
    openRow(w, 2);  // a row with dates before, which must not show through
    openRow(w, 3);
    // Row 3 has no dates; the pickers must report null, and their shown date must not be row 2's
    // start date.
    EXPECT_TRUE(w->dtpStartDate->Value().isNull() && w->dtpEndDate->Value().isNull());
    EXPECT_NE(w->dtpStartDate->date(), QDate(2024, 4, 12));
    w->txtDescription->setText(QStringLiteral("changed"));
    // Saving another change keeps all four date and time columns NULL.
    w->cmdSave->click();
    for (const char* column : {"dtStartDate", "dtEndDate", "dtStartTime", "dtEndTime"})
        EXPECT_EQ(stored(column, 3), QStringLiteral("NULL")) << column;
    // Setting only the start date leaves the end date null, but it still marks the page dirty.
    w->dtpStartDate->Value(Value(QDate(2024, 5, 1)));  // the end date is still unset
    EXPECT_TRUE(w->dtpEndDate->Value().isNull());
    EXPECT_TRUE(w->dirty());

    // The page still holds the unsaved start date, so an answer is queued for any question raised
    // by opening row 2.
    boxes.answer(7);
    openRow(w, 2);
    // A start date after the end date moves the end date up to it; an end date before the start
    // date moves the start date back to it.
    w->dtpStartDate->Value(Value(QDate(2024, 4, 20)));
    EXPECT_EQ(w->dtpEndDate->Value().toDate(), QDate(2024, 4, 20));
    w->dtpEndDate->Value(Value(QDate(2024, 4, 1)));
    EXPECT_EQ(w->dtpStartDate->Value().toDate(), QDate(2024, 4, 1));
    EXPECT_TRUE(w->dirty());
}

// The boxes show the stored times in the user's locale; leaving them without
// typing says nothing, and a save of another change keeps the times exactly.
TEST_F(EventWindow, SavingOnlyANewNameKeepsTheTimesAndDatesInEveryLocale)
{
    for (const char* locale : Locales) {
        SCOPED_TRACE(locale);
        // Each pass resets row 2 to times with seconds and a start date of 1700-01-01, which the
        // page must show and save back unchanged.
        ASSERT_TRUE(folder.execSql(QStringLiteral("UPDATE tblEvent SET dtStartTime = '07:05:09', dtEndTime = "
                                                  "'23:59:59', dtStartDate = '1700-01-01' WHERE lEventID = 2")));
        const PinnedLocale guard(locale);
        frmEvent* w = open<frmEvent>();
        openRow(w, 2);
        boxes.clear();
        for (QLineEdit* box : {w->txtStartTime, w->txtEndTime}) {
            for (const QEvent::Type type : {QEvent::FocusIn, QEvent::FocusOut}) {
                // Focus events are sent straight to each time box, so no active window is needed.
                // Entering and leaving without typing must raise no box.
                QFocusEvent e(type, Qt::TabFocusReason);
                QApplication::sendEvent(box, &e);
            }
        }
        EXPECT_EQ(boxes.count(), 0) << (boxes.count() ? boxes.last().text.toStdString() : std::string());
        w->txtEvent->setText(QStringLiteral("Regatta ") + QLatin1String(locale));
        // Saving only the new name must keep the seconds of both times and the old start date
        // exactly.
        w->cmdSave->click();
        EXPECT_EQ(stored("sEvent", 2), QStringLiteral("Regatta ") + QLatin1String(locale));
        EXPECT_EQ(stored("dtStartTime", 2), QStringLiteral("07:05:09"));
        EXPECT_EQ(stored("dtEndTime", 2), QStringLiteral("23:59:59"));
        EXPECT_EQ(stored("dtStartDate", 2), QStringLiteral("1700-01-01"));
    }
}

// A time typed or pasted in the locale's form is stored; one that is no time
// is said in words on Save, nothing is stored and the page keeps the text.
TEST_F(EventWindow, ATypedTimeIsStoredOrRefusedInWordsNeverStoredAsNothing)
{
    // Each case types one text into the end time of row 2 under a locale. For example, en_US "7:05
    // pm" is stored as 19:05:00, while "13:00 PM" is refused. Under C, "2024-02-29" is read as
    // midnight, but "2023-02-29" is refused.
    const struct {
        const char* locale;
        const char* typed;
        const char* stored;  // nullptr: refused
    } cases[] = {
        {"es_ES", "19:05:09", "19:05:09"}, {"ja_JP", "19時05分09秒", "19:05:09"}, {"fi_FI", "19.05.09", "19:05:09"},
        {"da_DK", "07.05.09", "07:05:09"}, {"ko_KR", "오후 7:05:09", "19:05:09"}, {"en_US", "7:05 pm", "19:05:00"},
        {"de_DE", "7:05", "07:05:00"},     {"C", "2024-02-29", "00:00:00"},       {"es_ES", "25:00", nullptr},
        {"ja_JP", "9時75分", nullptr},     {"fi_FI", "19.05.09.1", nullptr},      {"da_DK", "12", nullptr},
        {"ko_KR", "오후 13:00", nullptr},  {"en_US", "13:00 PM", nullptr},        {"de_DE", "9:30 x", nullptr},
        {"C", "2023-02-29", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        const PinnedLocale guard(c.locale);
        frmEvent* w = open<frmEvent>();
        openRow(w, 2);
        boxes.clear();
        const QString typed = QString::fromUtf8(c.typed);
        w->txtEndTime->setText(typed);  // saved from inside the box: no leaving check first
        w->cmdSave->click();
        // An accepted text is saved with no box and leaves the page clean. A refused one brings
        // one box and leaves 17:00:00 stored, with the page dirty and the typed text kept.
        if (c.stored) {
            EXPECT_EQ(boxes.count(), 0);
            EXPECT_EQ(stored("dtEndTime", 2), QString::fromLatin1(c.stored));
            EXPECT_FALSE(w->dirty());
        } else {
            ASSERT_EQ(boxes.count(), 1);
            EXPECT_EQ(boxes.last().text, QStringLiteral("You have not entered a valid time"));
            EXPECT_EQ(stored("dtEndTime", 2), QStringLiteral("17:00:00"));
            EXPECT_TRUE(w->dirty());
            EXPECT_EQ(w->txtEndTime->text(), typed);
        }
        // Puts back row 2's end time for the next case.
        ASSERT_TRUE(folder.execSql(QStringLiteral("UPDATE tblEvent SET dtEndTime = '17:00:00' WHERE lEventID = 2")));
    }
}

// A date typed and not left is what every command of the page reads, with
// nothing else changed: one it reads is saved or asked about; one that is no
// date is said once, holds the page with its text, and nothing is stored.
TEST_F(EventWindow, ACommandReadsTheDateTypedNotTheOneBefore)
{
    // Five commands that read the page: two ways to save, closing, the List tab and New. Each is
    // tried with a date it can read and one it cannot.
    const std::pair<const char*, std::function<void(frmEvent*)>> ways[] = {
        {"Save", [](frmEvent* w) { QTest::mouseClick(w->cmdSave, Qt::LeftButton); }},
        {"Alt+S", [](frmEvent* w) { QTest::keyClick(w->windowHandle(), Qt::Key_S, Qt::AltModifier); }},
        {"close", [](frmEvent* w) { w->close(); }},
        {"the List tab",
         [](frmEvent* w) {
             QTabBar* tabs = w->ssTab1->tabBar();
             QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
         }},
        {"New", [](frmEvent* w) { QTest::mouseClick(w->cmdNew, Qt::LeftButton); }},
    };
    for (const auto& [way, command] : ways) {
        for (const bool readable : {true, false}) {
            SCOPED_TRACE(std::string(way) + (readable ? " readable" : " refused"));
            frmEvent* w = open<frmEvent>();
            w->show();
            QApplication::setActiveWindow(w);
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
            openRow(w, 2);
            // Keys go to the picker's inner line edit, so the date is only typed and not yet
            // committed when the command runs.
            QDateTimeEdit* date = w->dtpStartDate->editWidget();
            auto* field = date->findChild<QLineEdit*>();
            date->setFocus();
            field->selectAll();
            const QString typed = QString::fromLatin1(readable ? "1925-06-01" : "31 Feb 2022");
            QTest::keyClicks(field, typed);
            boxes.clear();
            // An answer is queued for any question the command asks before it goes on.
            boxes.answer(6);
            command(w);
            const bool mnemonic = way == std::string("Alt+S");
            // Alt+S clicks the button with a short animation, so the test waits 300 ms before
            // checking.
            QTest::qWait(mnemonic ? 300 : 0);  // a mnemonic's animated click
            if (readable) {
                EXPECT_EQ(stored("dtStartDate", 2), QStringLiteral("1925-06-01"));
                // Save and Alt+S store the date without a box; close, the List tab and New show
                // one box.
                ASSERT_EQ(boxes.count(), mnemonic || way == std::string("Save") ? 0 : 1);
            } else {
                ASSERT_EQ(boxes.count(), 1);
                // An unreadable date brings one box quoting it. Nothing is stored, the field keeps
                // the text, the detail page stays, and the window is not unloaded.
                EXPECT_TRUE(boxes.last().text.startsWith(QStringLiteral("\"31 Feb 2022\" is not a date.")))
                    << boxes.last().text.toStdString();
                EXPECT_EQ(stored("dtStartDate", 2), QStringLiteral("2024-04-12"));
                EXPECT_EQ(field->text(), typed);
                EXPECT_EQ(w->ssTab1->currentIndex(), 1);
                EXPECT_FALSE(w->unloaded());
                QTest::keyClick(field, Qt::Key_Escape);
            }
            // Hides the window and puts back row 2's start date before the next pass.
            w->hide();
            ASSERT_TRUE(
                folder.execSql(QStringLiteral("UPDATE tblEvent SET dtStartDate = '2024-04-12' WHERE lEventID = 2")));
        }
    }
}
