// The header fields of the detail window: the time box, the combos'
// completion and not-found prompts, and the round trip through the
// reference windows that hands a picked or new id back.
#include "HeaderFixture.h"
#include "support/PinnedLocale.h"

#include "lists/frmEvent.h"
#include "lists/frmRoster.h"
#include "platform/DatePicker.h"
#include "platform/LocaleText.h"
#include "search/frmSegmentList.h"

#include <QAbstractSpinBox>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QImage>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <optional>

namespace {
constexpr int Yes = 6, No = 7, Cancel = 2;
}  // namespace

TEST_F(HeaderFixture, TimeBoxTakesTimeKeysOnlyAndWritesATimeInFullOnLeaving)
{
    std::optional<PinnedLocale> english(std::in_place, "en_US");
    QLineEdit* box = open(1).txtdtSegmentTime;
    box->clear();
    QTest::keyClicks(box, "12:30 pm");
    EXPECT_EQ(boxes.count(), 0);
    QTest::keyClicks(box, "x");
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "Only time-related keystrokes allowed");
    EXPECT_EQ(boxes.last().style, 48);
    EXPECT_EQ(box->text(), "12:30 pm");
    focus(box, QEvent::FocusOut);
    EXPECT_EQ(box->text(), "12:30:00 PM");  // the locale's long time
    // A text that is no time is said once, as in the event window, and the
    // box gets back what it held when it got the focus.
    const struct {
        const char *typed, *shown;
        int said;
    } left[] = {{"9:5 pm", "9:05:00 PM", 0},    {"7 AM", "7:00:00 AM", 0},   {"23:15:09", "11:15:09 PM", 0},
                {"25:61:61", "12:30:00 PM", 1}, {"99:99", "12:30:00 PM", 1}, {"13 pm", "12:30:00 PM", 1},
                {"12", "12:30:00 PM", 1}};
    for (const auto& c : left) {
        box->setText("12:30:00 PM");
        focus(box, QEvent::FocusIn);
        box->setText(c.typed);
        boxes.clear();
        focus(box, QEvent::FocusOut);
        EXPECT_EQ(box->text(), c.shown) << c.typed;
        EXPECT_EQ(boxes.count(), c.said) << c.typed;
    }
    EXPECT_EQ(boxes.last().text, "You have not entered a valid time");

    // Save and Close with an unreadable time: one message in words, nothing stored.
    box->setText("25:61:61");
    boxes.clear();
    window->cmdSave->click();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "You have not entered a valid time");
    EXPECT_FALSE(window->close());
    EXPECT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.last().text, "You have not entered a valid time");
    EXPECT_EQ(scalar("SELECT dtSegmentTime FROM tblSegment WHERE lSegmentID = 1").asText(), "08:15:00");

    box->setText("9:5 pm");
    focus(box, QEvent::FocusOut);
    window->cmdSave->click();
    EXPECT_EQ(scalar("SELECT dtSegmentTime FROM tblSegment WHERE lSegmentID = 1").asText(), "21:05:00");
    english.reset();

    // Left and saved with another change, the time stays that time, also
    // where it looks like a date ("07.05.09" to a Dane).
    for (const char* name : {"da_DK", "fi_FI", "ja_JP", "ko_KR", "C"}) {
        SCOPED_TRACE(name);
        const PinnedLocale locale(name);
        ASSERT_TRUE(folder.execSql("UPDATE tblSegment SET dtSegmentTime = '07:05:09' WHERE lSegmentID = 1"));
        QLineEdit* shown = open(1).txtdtSegmentTime;
        focus(shown, QEvent::FocusIn);
        focus(shown, QEvent::FocusOut);
        window->txtmNotes->setPlainText(name);
        boxes.clear();
        window->cmdSave->click();
        EXPECT_EQ(boxes.count(), 0);
        EXPECT_EQ(scalar("SELECT dtSegmentTime || ' ' || mNotes FROM tblSegment WHERE lSegmentID = 1").asText(),
                  QStringLiteral("07:05:09 ") + QLatin1String(name));
    }
}

// The time a box shows, typed key by key into the segment's time box and an
// event's: no key is refused, and the time is stored. Morning and afternoon
// bring in both AM/PM texts where the locale shows one.
TEST_F(HeaderFixture, TimeBoxesTakeEveryKeyOfTheTimesTheyShow)
{
    const auto type = [](QLineEdit* box, const QString& text) {
        box->clear();
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    };
    for (const char* name :
         {"fi_FI", "da_DK", "ja_JP", "ko_KR", "ar_EG", "fa_IR", "fr_CA", "bg_BG", "en_US", "de_DE"}) {
        SCOPED_TRACE(name);
        const PinnedLocale locale(name);
        const QString evening = LocaleText::time(QTime(21, 30, 5));
        const QString morning = LocaleText::time(QTime(9, 5, 0));
        boxes.clear();

        QLineEdit* segmentTime = open(1).txtdtSegmentTime;
        focus(segmentTime, QEvent::FocusIn);
        type(segmentTime, evening);
        EXPECT_EQ(segmentTime->text(), evening);
        focus(segmentTime, QEvent::FocusOut);
        window->cmdSave->click();

        frmEvent event;
        event.FormRefresher_po(app->FormRefresher_po());
        event.cmdNew->click();
        event.txtEvent->setText(QLatin1String(name));
        type(event.txtStartTime, morning);
        type(event.txtEndTime, evening);
        EXPECT_EQ(event.txtStartTime->text() + " / " + event.txtEndTime->text(), morning + " / " + evening);
        event.cmdSave->click();

        EXPECT_EQ(boxes.count(), 0) << (boxes.count() ? boxes.last().text.toStdString() : std::string());
        EXPECT_EQ(scalar("SELECT dtSegmentTime FROM tblSegment WHERE lSegmentID = 1").asText(), "21:30:05");
        EXPECT_EQ(scalar(QStringLiteral("SELECT dtStartTime || ' ' || dtEndTime FROM tblEvent WHERE sEvent = '%1'")
                             .arg(QLatin1String(name)))
                      .asText(),
                  "09:05:00 21:30:05");
        ASSERT_TRUE(folder.execSql("UPDATE tblSegment SET dtSegmentTime = '08:15:00' WHERE lSegmentID = 1"));
    }
}

// Each combo: completion or a case-only difference asks nothing; an unknown
// name asks, No and Cancel bring back what the box held, Yes opens the
// reference window on the name, and its save (nobody types there) selects it.
TEST_F(HeaderFixture, ANameTypedInAComboIsCompletedOrAddedAndComesBackSelected)
{
    frmSegmentDetail* w = openInMain(1);
    focus(w->cbolEventId, QEvent::FocusIn);
    w->cbolEventId->lineEdit()->clear();
    QTest::keyClicks(w->cbolEventId, "cu");
    EXPECT_EQ(w->cbolEventId->ItemData(w->cbolEventId->ListIndex()), 3);
    typeOver(w->cbolSegmentTypeID, "RACE");
    focus(w->cbolSegmentTypeID, QEvent::FocusOut);
    EXPECT_EQ(w->cbolSegmentTypeID->ItemData(w->cbolSegmentTypeID->ListIndex()), 2);
    EXPECT_EQ(boxes.count(), 0);

    const struct {
        ComboBox* cbo;
        const char* question;
        int answer;
        const char* before;
        const char* form;
        const char* name;
        const char* table;
    } cases[] = {
        {w->cbolEventId, "Event Not Found, Add It?", Cancel, "Cup", "frmEvent", "Spring Cup", "tblEvent WHERE sEvent"},
        {w->cbolSegmentTypeID, "Segment Type Not Found, Add it?", No, "Race", "frmSegmentType", "Sprint",
         "tblSegmentType WHERE sSegmentType"},
        {w->cbolCategoryID, "Category Not Found, Add IT?", No, "Under 18", "frmCategory", "Juniors",
         "tblCategory WHERE sCategory"}};
    for (const auto& c : cases) {
        boxes.clear();
        typeOver(c.cbo, c.name);
        boxes.answer(c.answer);
        focus(c.cbo, QEvent::FocusOut);
        ASSERT_EQ(boxes.count(), 1) << c.question;
        EXPECT_EQ(boxes.last().text, c.question);
        EXPECT_EQ(boxes.last().style, 51);
        EXPECT_EQ(c.cbo->Text(), c.before);

        typeOver(c.cbo, c.name);
        boxes.answer(Yes);
        focus(c.cbo, QEvent::FocusOut);
        auto* rw = qobject_cast<RecordWindow*>(child(c.form));
        ASSERT_TRUE(rw) << c.form;
        EXPECT_TRUE(minimized(w));
        EXPECT_EQ(main->ActiveForm_mo(), rw);
        EXPECT_FALSE(rw->ssTab1->isTabEnabled(0));
        if (c.cbo == w->cbolCategoryID)
            boxes.answer(Yes);  // a new category links no athlete: Ida's rows go to the placeholder
        rw->cmdSave->click();
        settle();
        EXPECT_FALSE(child(c.form)) << c.form;
        EXPECT_FALSE(minimized(w));
        EXPECT_EQ(main->ActiveForm_mo(), w);
        const QString sql = QStringLiteral("SELECT group_concat(rowid) FROM ") + c.table + " = '" + c.name + "'";
        EXPECT_EQ(scalar(sql).toLong(), c.cbo->ItemData(c.cbo->ListIndex()));
    }
    ASSERT_EQ(boxes.count(), 3);
    EXPECT_TRUE(boxes.last().text.contains("Ida Hanna"));
    EXPECT_EQ(text("T002", clsSegmentRows::colRosterId), "1");
    EXPECT_TRUE(w->Dirty_pf());
}

// A reference window opened for a new name and closed without saving gives
// the header back what it held and the window back from its minimised
// state: Save and Close work again.
TEST_F(HeaderFixture, AReferenceWindowClosedWithoutSavingGivesTheHeaderBack)
{
    frmSegmentDetail* w = openInMain(1);
    const QString before = dump();
    const struct {
        ComboBox* cbo;
        const char* form;
        const char* held;
    } cases[] = {{w->cbolCategoryID, "frmCategory", "Under 18"},
                 {w->cbolEventId, "frmEvent", "Regatta North"},
                 {w->cbolSegmentTypeID, "frmSegmentType", "Race"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        boxes.clear();
        typeOver(c.cbo, "Masters");
        boxes.answer(Yes);
        focus(c.cbo, QEvent::FocusOut);
        QWidget* rw = child(c.form);
        ASSERT_TRUE(rw);
        EXPECT_TRUE(minimized(w));
        boxes.answer(No);  // its own "Save Modified Record?"
        rw->parentWidget()->close();
        settle();
        EXPECT_FALSE(child(c.form));
        EXPECT_FALSE(minimized(w));
        EXPECT_EQ(main->ActiveForm_mo(), w);
        const int asked = boxes.count();
        EXPECT_EQ(c.cbo->Text(), c.held);
        w->cmdSave->click();
        EXPECT_EQ(boxes.count(), asked);
    }
    // The same for a new athlete typed into a row.
    typeAthlete(*w, "T001", "Kim Lund");
    boxes.answer(Yes);
    settle();
    QWidget* roster = child("frmRoster");
    ASSERT_TRUE(roster);
    EXPECT_TRUE(minimized(w));
    boxes.answer(No);
    roster->parentWidget()->close();
    settle();
    EXPECT_FALSE(child("frmRoster"));
    EXPECT_FALSE(minimized(w));
    EXPECT_EQ(main->ActiveForm_mo(), w);
    // Closing the segment while the name is still being added closes its
    // window first (No to its question); the name was never an entry.
    typeOver(w->cbolEventId, "Masters");
    boxes.answer(Yes);
    focus(w->cbolEventId, QEvent::FocusOut);
    ASSERT_TRUE(child("frmEvent"));
    boxes.answer(No);
    EXPECT_TRUE(w->parentWidget()->close());
    settle();
    EXPECT_FALSE(child("frmSegmentDetail"));
    EXPECT_EQ(dump(), before);
}

// A new athlete typed into a row: three words give first and last name, the
// segment's category comes along, and the row takes the saved athlete.
TEST_F(HeaderFixture, ANewAthleteTypedIntoARowComesBackIntoIt)
{
    frmSegmentDetail* w = openInMain(1);
    typeAthlete(*w, "T001", "Ann Lee Smith");
    boxes.answer(Yes);
    settle();
    ASSERT_EQ(boxes.count(), 1);
    auto* roster = qobject_cast<frmRoster*>(child("frmRoster"));
    ASSERT_TRUE(roster);
    EXPECT_EQ(roster->txtFirstName->text() + "/" + roster->txtLastName->text(), "Ann/Lee");
    ASSERT_EQ(roster->lstSelected->count(), 1);
    EXPECT_EQ(roster->lstSelected->item(0)->text(), "Under 18");
    EXPECT_TRUE(minimized(w));

    roster->cmdSave->click();
    settle();
    const qint32 ann = scalar("SELECT lRosterID FROM tblRoster WHERE sLastName = 'Lee'").toLong();
    EXPECT_EQ(text("T001", clsSegmentRows::colRosterId), QString::number(ann));
    EXPECT_EQ(w->dbgMain->cellText(w->dbgMain->Row(), clsSegmentRows::colRosterId), "Ann Lee");
    EXPECT_TRUE(checklist(*w).contains(QString::number(ann) + "+"));
    EXPECT_FALSE(minimized(w));
    EXPECT_FALSE(child("frmRoster"));
}

TEST_F(HeaderFixture, SetObjectIdTagsAndAWindowRestored)
{
    frmSegmentDetail* w = openInMain(1);
    const QString before = dump();
    // Eva is inactive, so not in the value list: no row changes.
    w->setObjectID_p(3, QVariant(30));
    EXPECT_EQ(athletesShown(), "T000:1 R001:1 T001:1 R002:2 T002:2");
    EXPECT_FALSE(w->Dirty_pf());

    w->parentWidget()->showMinimized();
    w->setObjectID_p(5, QVariant(4));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "invalid tag passed to setObjectID_p");
    EXPECT_EQ(boxes.last().style, 48);
    EXPECT_FALSE(minimized(w));

    // Tag 1 runs the category check: Ida is not a Senior; No keeps category 3.
    boxes.answer(No);
    w->setObjectID_p(1, QVariant(4));
    EXPECT_EQ(w->cbolCategoryID->Text(), "Under 18");
    EXPECT_TRUE(w->close());  // nothing changed: no question
    EXPECT_EQ(boxes.count(), 2);
    EXPECT_EQ(dump(), before);
}

// The reference windows outlive their caller: each saves once and closes.
TEST_F(HeaderFixture, AReferenceWindowClosedAfterItsCallerSavesOnceAndCloses)
{
    frmSegmentDetail* w = openInMain(1);
    const QString before = dump();
    typeAthlete(*w, "T001", "Kim Lund");
    boxes.answer(Yes);
    settle();
    QPointer<frmRoster> roster = qobject_cast<frmRoster*>(child("frmRoster"));
    typeOver(w->cbolCategoryID, "Masters");
    boxes.answer(Yes);
    focus(w->cbolCategoryID, QEvent::FocusOut);
    ASSERT_TRUE(roster && child("frmCategory"));

    // The segment closes its category window, which asks to save (Yes: the
    // call-back reaches the closing segment, its category check gets No),
    // then the segment asks (No).
    for (int answer : {Yes, No, No})
        boxes.answer(answer);
    w->parentWidget()->close();
    settle();
    EXPECT_FALSE(child("frmSegmentDetail"));
    EXPECT_FALSE(child("frmCategory"));
    ASSERT_TRUE(roster);
    roster->cmdSave->click();
    settle();
    EXPECT_FALSE(roster);
    EXPECT_EQ(scalar("SELECT count(*) FROM tblRoster WHERE sLastName = 'Lund'").toLong(), 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM tblCategory WHERE sCategory = 'Masters'").toLong(), 1);
    EXPECT_EQ(dump(), before);
}

namespace {
// Every kind of one-line box a paste reaches: the detail window of segment 1
// in a running main window (its header, its notes and its cells), an event's
// page and the search page beside it.
class PasteFixture : public HeaderFixture {
protected:
    void openBoxes()
    {
        w = openInMain(1);
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        detail = main->mdiArea()->currentSubWindow();
        events = new frmEvent;
        events->FormRefresher_po(app->FormRefresher_po());
        eventWindow = main->showChild(events);
        events->ssTab1->setCurrentIndex(1);
        list = new frmSegmentList;
        list->FormRefresher_po(app->FormRefresher_po());
        search = main->showChild(list);
    }
    // Opens the editor of a cell of T001, which has a comment.
    std::function<QWidget*()> cell(int column)
    {
        return [this, column]() -> QWidget* {
            w->DataSource_Po()->setCurrentViewRow(2);
            w->dbgMain->Col(column);
            w->dbgMain->EditActive(true);
            return w->dbgMain->cellEditor();
        };
    }

    frmSegmentDetail* w = nullptr;
    frmEvent* events = nullptr;
    frmSegmentList* list = nullptr;
    QMdiSubWindow* detail = nullptr;
    QMdiSubWindow* eventWindow = nullptr;
    QMdiSubWindow* search = nullptr;
};
}  // namespace

// A paste of megabytes is cut to what the box's column holds, and said in
// words naming the limit: a text column's 255 characters, a memo's 65,535,
// the segment label's own 50. A box that kept it whole would stall every key.
TEST_F(PasteFixture, APasteOfMegabytesIsCutToWhatItsBoxHoldsInWords)
{
    ASSERT_NO_FATAL_FAILURE(openBoxes());
    const QString box255 = "This box holds at most 255 characters: the rest was not taken.";
    const QString memo = "This box holds at most 65535 characters: the rest was not taken.";
    const struct {
        const char* what;
        QMdiSubWindow* window;
        std::function<QWidget*()> box;  // the widget the keys go to
        int holds;
        QString says;
    } kinds[] = {
        {"the segment label", detail, [this] { return w->txtsSegmentLabel; }, 50,
         "The segment label holds at most 50 characters: the rest was not taken."},
        {"the event combo box", detail, [this] { return w->cbolEventId; }, 255, box255},
        {"the segment's notes", detail, [this] { return w->txtmNotes; }, 65535, memo},
        {"a Comments cell", detail, cell(clsSegmentRows::colComments), 255,
         "Comments holds at most 255 characters: the rest was not taken."},
        {"an Athlete cell", detail, cell(clsSegmentRows::colRosterId), 255,
         "Athlete holds at most 255 characters: the rest was not taken."},
        {"an event's name", eventWindow, [this] { return events->txtEvent; }, 255, box255},
        {"an event's notes", eventWindow, [this] { return events->findChild<QPlainTextEdit*>(); }, 65535, memo},
        {"the search page's event", search, [this] { return list->txtEvent; }, 255, box255},
    };
    // Five megabytes in lines of 76, as base64 writes them.
    QString pasted;
    pasted.reserve(5'000'000);
    while (pasted.size() < 5'000'000)
        pasted += QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+/=-\n");
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.what);
        main->mdiArea()->setActiveSubWindow(kind.window);
        QWidget* box = kind.box();
        ASSERT_TRUE(box);
        auto* area = qobject_cast<QPlainTextEdit*>(box);
        QLineEdit* edit = lineEditOfCellEditor(box);
        ASSERT_TRUE(area || edit);
        box->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(box->hasFocus(), 2000);
        auto* combo = qobject_cast<ComboBox*>(box);
        const qint32 picked = combo ? combo->ListIndex() : -1;
        if (area)
            area->selectAll();
        else
            edit->selectAll();
        boxes.clear();
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        settle();
        EXPECT_EQ(area ? area->toPlainText() : edit->text(), pasted.left(kind.holds));
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().text, kind.says);
        // Back as it was, before the next box takes the focus.
        if (w->dbgMain->isAncestorOf(box))
            w->dbgMain->cancelCellEdit();
        else if (combo)
            combo->ListIndex(picked);
        else if (area)
            area->clear();
        else
            edit->clear();
    }
}

// A paste with no text on the clipboard changes no one-line box, of any kind
// and by any way of pasting: Qt's own box puts the empty text in place of
// the selection.
TEST_F(PasteFixture, APasteWithNoTextChangesNoBox)
{
    ASSERT_NO_FATAL_FAILURE(openBoxes());
    const struct {
        const char* what;
        QMdiSubWindow* window;
        std::function<QWidget*()> box;  // the widget the keys go to
    } kinds[] = {
        {"the segment label", detail, [this] { return w->txtsSegmentLabel; }},
        {"the event combo box", detail, [this] { return w->cbolEventId; }},
        {"the segment date", detail, [this] { return w->dtpdtSegmentDate->editWidget(); }},
        {"a Comments cell", detail, cell(clsSegmentRows::colComments)},
        {"an Athlete cell", detail, cell(clsSegmentRows::colRosterId)},
        {"an event's name", eventWindow, [this] { return events->txtEvent; }},
        {"an event's start date", eventWindow, [this] { return events->dtpStartDate->editWidget(); }},
        {"the search page's event", search, [this] { return list->txtEvent; }},
    };
    const struct {
        const char* what;
        std::function<QMimeData*()> make;
    } offers[] = {
        {"nothing", [] { return new QMimeData; }},
        {"an empty text",
         [] {
             auto* data = new QMimeData;
             data->setText(QString());
             return data;
         }},
        {"an image",
         [] {
             auto* data = new QMimeData;
             data->setImageData(QImage(2, 2, QImage::Format_ARGB32));
             return data;
         }},
    };
    const QList<std::pair<const char*, std::function<void(QWidget*, QLineEdit*)>>> ways = {
        {"Ctrl+V", [](QWidget* box, QLineEdit*) { QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier); }},
        {"Shift+Insert", [](QWidget* box, QLineEdit*) { QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier); }},
        {"the context menu",
         [](QWidget*, QLineEdit* edit) {
             std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
             const QList<QAction*> items = menu->actions();
             const auto paste = std::find_if(items.begin(), items.end(), [](const QAction* item) {
                 return item->text().startsWith(QLatin1String("&Paste"));
             });
             ASSERT_NE(paste, items.end());
             if ((*paste)->isEnabled())
                 (*paste)->trigger();
         }},
        {"Edit, Paste",
         [this](QWidget*, QLineEdit*) {
             QAction* paste = main->MenuItem(QStringLiteral("mnuEditPaste"));
             ASSERT_TRUE(paste && paste->isEnabled());
             paste->trigger();
         }},
    };
    QClipboard* clip = QGuiApplication::clipboard();
    for (const auto& kind : kinds) {
        main->mdiArea()->setActiveSubWindow(kind.window);
        QWidget* box = kind.box();
        ASSERT_TRUE(box) << kind.what;
        QLineEdit* edit = lineEditOfCellEditor(box);
        if (auto* field = qobject_cast<QAbstractSpinBox*>(box))
            edit = field->findChild<QLineEdit*>();
        ASSERT_TRUE(edit) << kind.what;
        box->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(box->hasFocus(), 2000);
        const QString shown = edit->text();
        ASSERT_FALSE(shown.isEmpty()) << kind.what;
        for (const auto& offer : offers) {
            for (const auto& [way, paste] : ways) {
                SCOPED_TRACE(std::string(kind.what) + ", " + offer.what + ", " + way);
                edit->selectAll();
                clip->setMimeData(offer.make());
                paste(box, edit);
                EXPECT_EQ(edit->selectedText(), shown);
                if (edit->text() != shown) {
                    ADD_FAILURE() << edit->text().toStdString();
                    edit->setText(shown);  // for the next way
                }
            }
        }
        w->dbgMain->EditActive(false);
        settle();
    }
    EXPECT_EQ(boxes.count(), 0) << (boxes.count() ? boxes.last().text.toStdString() : std::string());
    EXPECT_FALSE(w->Dirty_pf());
}
