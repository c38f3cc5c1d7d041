/*
 * Drives the segment list window's export from end to end: each test fills the list through
 * SearchFixture, selects segments, calls Export_p and reads back the file of tab-ended fields and
 * CR LF lines. The Export fixture replaces the save-file dialog with a lambda that records the
 * question and returns its path, or nothing when cancel is set. It also registers a progress form
 * that is created only while g_offerProgress is true. lines() and fields() split the file and
 * check its line and field endings. Locale tests change QLocale's process-wide default, which
 * TearDown resets, and one test reads the file with the C library's own locales.
 */
#include "SearchFixture.h"

#include "app/ChildForms.h"
#include "app/clsFormRefresher.h"
#include "platform/DataGrid.h"
#include "search/clsExportToFile.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <iostream>

namespace {
using Ids = QList<int>;

// Stands in for the progress window and remembers what it was told.
class FakeProgress : public QWidget {
    Q_OBJECT
public:
    // Named like the form it replaces, so the factory registered under "frmProgress" hands out an
    // object with that name.
    FakeProgress() { setObjectName(QStringLiteral("frmProgress")); }
    Q_INVOKABLE void ProgressBarMax_p(qint32 max) { lastMax = max; }
    Q_INVOKABLE void progressBarValue_p(qint32 value) { values << value; }
    // Static so the test sees what the factory's instance was told; it stays -1 until a maximum
    // arrives, and both are reset in each SetUp.
    static inline qint32 lastMax = -1;
    static inline QList<qint32> values;
};

// Read by the form factory at each call, not at registration: while false, no progress form is
// created and the export runs without one.
bool g_offerProgress = false;

class Export : public SearchFixture {
protected:
    void SetUp() override
    {
        SearchFixture::SetUp();
        ChildForms::registerForm(QStringLiteral("frmProgress"),
                                 [] { return g_offerProgress ? new FakeProgress : nullptr; });
        g_offerProgress = false;
        FakeProgress::lastMax = -1;
        FakeProgress::values.clear();
        path = dir.filePath(QStringLiteral("out.txt"));
        // Each question is recorded as title|filter|default name. The answer is the fixture's
        // path, or nullopt when cancel is set, and an emptied path stands for a dialog closed with
        // no name.
        frmSegmentList::setSaveFileAsker([this](QWidget*, const QString& title, const QString& filter,
                                                const QString& defaultName) -> std::optional<QString> {
            asked << title + QLatin1Char('|') + filter + QLatin1Char('|') + defaultName;
            return cancel ? std::nullopt : std::optional<QString>(path);
        });
    }
    void TearDown() override
    {
        // Tests set QLocale's default for the whole process, and resetting it keeps one test's
        // locale out of the next.
        QLocale::setDefault(QLocale::system());
        SearchFixture::TearDown();
    }

    QByteArray written() const
    {
        QFile f(path);
        // A missing file gives "<missing>", so a comparison fails with a visible text instead of
        // matching empty content.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // The file's lines without their CR LF endings; fails when a line lacks one.
    QList<QByteArray> lines() const
    {
        QByteArray all = written();
        EXPECT_TRUE(all.endsWith("\r\n"));
        // After the final CR LF is cut and the rest split on LF, every line but the last keeps a
        // CR after its last tab. That CR is stripped so all lines look alike.
        all.chop(2);
        QList<QByteArray> out = all.split('\n');
        for (QByteArray& l : out) {
            EXPECT_TRUE(l.endsWith("\t\r") || &l == &out.last()) << l.constData();
            if (l.endsWith('\r'))
                l.chop(1);
        }
        return out;
    }
    QList<QByteArray> fields(const QByteArray& line) const
    {
        QList<QByteArray> f = line.split('\t');
        // A line a TAB b TAB splits into a, b and an empty piece, and that piece must be empty.
        // Dropping it leaves the fields.
        EXPECT_TRUE(f.last().isEmpty());  // every field, the last included, ends in a tab
        f.removeLast();
        return f;
    }

    QTemporaryDir dir;
    QString path;
    bool cancel = false;
    QStringList asked;
};
}  // namespace

TEST_F(Export, TwoSegmentsWithFiveAndThreeRowsGiveNineLinesOfNineteenFields)
{
    // Notes with CR LF and a tab check that each row stays on one line: in f[4] they come out as
    // "one  two x", with two blanks for CR LF and one for the tab.
    ASSERT_TRUE(
        folder.execSql(QStringLiteral("UPDATE tblSegment SET mNotes = 'one' || char(13,10) || 'two' || char(9) || 'x' "
                                      "WHERE lSegmentID = 2")));
    searchAll();
    select({1, 2});
    g_offerProgress = true;
    window->Export_p();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, QStringLiteral("Data export to file '") + path + QStringLiteral("' is complete"));
    ASSERT_EQ(asked.size(), 1);
    // The default name is ZrDataExport plus today's date as yyyyMMdd, offered with the .txt
    // filter.
    EXPECT_EQ(asked.first(),
              QStringLiteral("Export File Save|(*.txt)|*.txt|ZrDataExport")
                  + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt"));

    const QList<QByteArray> all = lines();
    // A header line plus five rows of segment 1 and three of segment 2; 19 tabs means 19 fields on
    // each line.
    ASSERT_EQ(all.size(), 9);
    EXPECT_EQ(written().count("\r\n"), 9);
    for (const QByteArray& l : all)
        EXPECT_EQ(l.count('\t'), 19) << l.constData();
    EXPECT_EQ(fields(all[0]).first(), "Segment");
    EXPECT_EQ(fields(all[0]).last(), "Segment Detail Comments");
    EXPECT_EQ(fields(all[0])[10], "Distance Type");
    // Each segment's rows in the watch's order (their times put the rate rows first).
    std::vector<std::string> rows;
    for (int i = 1; i < all.size(); ++i) {
        const QList<QByteArray> f = fields(all[i]);
        rows.push_back((f[0] + ' ' + f[11]).toStdString());
        if (f[0] == "2") {
            EXPECT_EQ(f[4], "one  two x");       // line breaks and tab as blanks
            // Field 18 is field 4 plus 14, and that segment's detail comments are Null, so they
            // come out empty.
            EXPECT_EQ(f[4 + 14], QByteArray());  // Null comment
        }
    }
    EXPECT_EQ(
        rows,
        (std::vector<std::string>{"1 T001", "1 T002", "1 T003", "1 R001", "1 R002", "2 T001", "2 T002", "2 R001"}));
    // The eight data rows make the bar's maximum, and the last value reaches it with fewer than
    // eight updates.
    EXPECT_EQ(FakeProgress::lastMax, 8);
    // The bar ends full, and does not repaint for every row.
    ASSERT_FALSE(FakeProgress::values.isEmpty());
    EXPECT_EQ(FakeProgress::values.last(), 8);
    EXPECT_LT(FakeProgress::values.size(), 8);
}

TEST_F(Export, SegmentWithoutRowsGivesEmptyRowFieldsAndNoSelectionTakesTheCurrentRow)
{
    searchAll();
    // Nothing is selected; only the current row is set, to segment 6's view row by bookmark, and
    // the export must take it as the selection.
    window->dbgMain->Bookmark(Value(window->listRecordset()->bookmarkAt(viewRowOf(6))));
    window->cmdExport->click();
    const QList<QByteArray> all = lines();
    ASSERT_EQ(all.size(), 2);
    const QList<QByteArray> f = fields(all[1]);
    ASSERT_EQ(f.size(), 19);
    EXPECT_EQ(f[0], "6");
    EXPECT_EQ(f[4], QByteArray());  // Null note
    EXPECT_EQ(f[6], "a|b");
    // Segment 6 has no detail rows, so row fields 11 to 18 are empty while the segment fields stay
    // filled.
    for (int i = 11; i < 19; ++i)
        EXPECT_TRUE(f[i].isEmpty()) << i;
    // The current row became the selection.
    ASSERT_EQ(window->dbgMain->SelBookmarks().Count(), 1);
    EXPECT_EQ(window->dbgMain->SelBookmarks().Item(0).toLong(), window->listRecordset()->bookmarkAt(viewRowOf(6)));
}

TEST_F(Export, ASegmentWithoutAnEventCarriesTheEventTheListShows)
{
    // With no event, the list shows "Unassigned", and each exported row of segment 2 must carry
    // that same text in field 6 instead of an empty field.
    ASSERT_TRUE(folder.execSql(QStringLiteral("UPDATE tblSegment SET lEventID = NULL WHERE lSegmentID = 2")));
    searchAll();
    const Value shown = window->listRecordset()->valueAt(viewRowOf(2), 2);
    EXPECT_EQ(shown.asText(), QStringLiteral("Unassigned"));
    select({2});
    window->Export_p();
    const QList<QByteArray> all = lines();
    ASSERT_EQ(all.size(), 4);
    for (int i = 1; i < all.size(); ++i)
        EXPECT_EQ(fields(all[i])[6], shown.asText().toLatin1()) << i;
}

TEST_F(Export, DecimalCommaLocaleWritesCommasWithoutGrouping)
{
    // In German, the cumulative time in field 12 uses a decimal comma without group signs, dates
    // are dd.MM.yyyy with four-digit years, and the time field begins 08:15:00.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    searchAll();
    select({1});
    window->Export_p();
    const QList<QByteArray> all = lines();
    ASSERT_EQ(all.size(), 6);
    QList<QByteArray> cum;
    for (int i = 1; i < all.size(); ++i)
        cum << fields(all[i])[12];
    EXPECT_TRUE(cum.contains("1234,5")) << cum.join(' ').constData();
    EXPECT_TRUE(cum.contains("61,25"));
    const QList<QByteArray> first = fields(all[1]);
    EXPECT_EQ(first[1], "01.03.2024");  // four-digit year
    EXPECT_EQ(first[2], "10.02.2024");
    EXPECT_TRUE(first[3].startsWith("08:15:00")) << first[3].constData();
}

TEST_F(Export, ExistingFileIsReplacedOnlyWhenTheExportSucceeds)
{
    // A failed export says why in words, and the old file survives it.
    SmallDisk disk;
    // Each failure first writes "old content" to its target. spoil then makes the fault, or
    // returns false where this account cannot, and that case is reported as skipped.
    const QString ownPath = path;
    const struct {
        const char* name;
        int segment;
        QString file;
        std::function<bool()> spoil;  // false: this account cannot make the fault
        QString says;
    } failures[] = {
        {"every segment deleted after the list was made", 5, ownPath,
         [&] {
             return folder.execSql(QStringLiteral("DELETE FROM tblSegmentDetail WHERE lSegmentID = 5;"
                                                  "DELETE FROM tblSegment WHERE lSegmentID = 5;"));
         },
         QStringLiteral("There is nothing to export: the segments selected were deleted after the list was made.")},
        {"a full disk", 3, disk.filePath(QStringLiteral("out.txt")), [&] { return disk.isReady() && disk.fill(); },
         QStringLiteral("The export was not written: the disk has no room left for ")
             + QDir::toNativeSeparators(disk.filePath(QStringLiteral("out.txt")))},
    };
    searchAll();
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        path = f.file;
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old content");
        }
        window->dbgMain->SelBookmarks().Clear();
        select({f.segment});
        boxes.clear();
        if (!f.spoil()) {
            std::cout << "[  SKIPPED ] " << f.name << ": only root can make this fault here\n";
            continue;
        }
        window->Export_p();
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_TRUE(boxes.last().text.startsWith(f.says)) << boxes.last().text.toStdString();
        // Style bits under the mask 0x70 must be 48 here, as in the partial-export message below,
        // while the empty-list refusal gives 64.
        EXPECT_EQ(boxes.last().style & 0x70, 48);
        // The old file is untouched, and no out.txt.* file is left beside it after a failed
        // export.
        EXPECT_EQ(written(), "old content");
        EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList({QStringLiteral("out.txt.*")}, QDir::Files),
                  QStringList());
    }

    // After both failures, exporting segment 3 to the fixture's path still works, and the
    // apostrophe of O'Brien reaches field 15 as stored.
    path = ownPath;
    boxes.clear();
    window->dbgMain->SelBookmarks().Clear();
    select({3});
    window->Export_p();
    ASSERT_EQ(lines().size(), 2);
    EXPECT_EQ(fields(lines()[1])[15], "O'Brien");
}

TEST_F(Export, CancelEndsSilentlyAndAnEmptyNameAsksForAFile)
{
    searchAll();
    select({1});
    cancel = true;
    // Cancelling writes nothing and shows no message, while an empty name that comes back is
    // answered with a message.
    window->Export_p();
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_FALSE(QFile::exists(path));
    cancel = false;
    path.clear();
    window->Export_p();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, QStringLiteral("You must select a file to export to"));
}

TEST_F(Export, AListASearchLeftEmptySaysThereIsNothingToExportBeforeAskingForAFile)
{
    // A search for "zzz" matches nothing and reports it. The export must then refuse with style 64
    // before the dialog is asked, so asked stays empty.
    window->txtSegmentNumber->setText(QStringLiteral("zzz"));
    window->Search_p();
    ASSERT_EQ(boxes.count(), 1);  // no match
    boxes.clear();
    window->Export_p();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().text.startsWith(QStringLiteral("There is nothing to export")))
        << boxes.last().text.toStdString();
    EXPECT_EQ(boxes.last().style & 0x70, 64);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

// The segment time as a spreadsheet of the user's locale reads a time: ":"
// between its parts and ASCII digits everywhere, the hours as the locale has
// them, AM/PM only where the locale writes AM and PM (LibreOffice takes
// 오후 and م where Gnumeric does not).
TEST_F(Export, TheSegmentTimeIsWrittenWithColonsInEveryLocale)
{
    // Segment 3 at 07:05:09 and segment 5 at 23:59:59 test a morning hour below ten and the last
    // second of the day.
    ASSERT_TRUE(
        folder.execSql(QStringLiteral("UPDATE tblSegment SET dtSegmentTime = '07:05:09' WHERE lSegmentID = 3;"
                                      "UPDATE tblSegment SET dtSegmentTime = '23:59:59' WHERE lSegmentID = 5;")));
    const struct {
        const char* locale;
        const char* morning;
        const char* night;
    } cases[] = {
        {"en_US", "7:05:09 AM", "11:59:59 PM"}, {"en_GB", "07:05:09", "23:59:59"}, {"de_DE", "07:05:09", "23:59:59"},
        {"fr_FR", "07:05:09", "23:59:59"},      {"C", "07:05:09", "23:59:59"},     {"da_DK", "07:05:09", "23:59:59"},
        {"fi_FI", "7:05:09", "23:59:59"},       {"es_ES", "7:05:09", "23:59:59"},  {"ja_JP", "7:05:09", "23:59:59"},
        {"ko_KR", "7:05:09", "23:59:59"},       {"ar_EG", "7:05:09", "23:59:59"},  {"fa_IR", "7:05:09", "23:59:59"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // The default locale is picked before searching, so the list and the export both use it,
        // and the selection is cleared because each pass selects again.
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        window->dbgMain->SelBookmarks().Clear();
        searchAll();
        select({3, 5});
        window->Export_p();
        const QList<QByteArray> all = lines();
        ASSERT_EQ(all.size(), 3);
        EXPECT_EQ(QString::fromUtf8(fields(all[1])[3]), QString::fromUtf8(c.morning));
        EXPECT_EQ(QString::fromUtf8(fields(all[2])[3]), QString::fromUtf8(c.night));
    }
}

// The C library's locales the build made (tests/CMakeLists.txt), found while this stands.
class BuiltLocales {
public:
    // Remembers whether LOCPATH was set and its value, then points it at the build's locale
    // directory so newlocale finds the locales made there.
    BuiltLocales() : m_had(qEnvironmentVariableIsSet("LOCPATH")), m_old(qgetenv("LOCPATH"))
    {
        qputenv("LOCPATH", SPLITWERK_TEST_LOCPATH);
    }
    ~BuiltLocales()
    {
        // Restores the earlier LOCPATH, or removes it if there was none, so later tests see the
        // environment as it was.
        if (m_had)
            qputenv("LOCPATH", m_old);
        else
            qunsetenv("LOCPATH");
    }

private:
    bool m_had;
    QByteArray m_old;
};

// A coach's spreadsheet reads the file by the desktop's conventions, the C
// library's LC_TIME and LC_NUMERIC, as LibreOffice Calc and Gnumeric do where
// Qt's locale data differs (da_DK dates, fr_CH decimals): each date and
// number must be one that reader takes whole, in ASCII without direction marks.
TEST_F(Export, ASpreadsheetReadsTheDatesAndNumbersByTheDesktopsConventions)
{
    // A 1925 date needs its four-digit year to keep its century, and 1234.5 has digits enough to
    // be grouped; the expected texts have neither group signs nor two-digit years.
    ASSERT_TRUE(folder.execSql(
        QStringLiteral("UPDATE tblSegment SET dtSegmentDate = '1925-03-04' WHERE lSegmentID = 3;"
                       "UPDATE tblSegmentDetail SET dCumTime = 1234.5, dDistance = 0.000123 WHERE lSegmentID = 3;")));
    const struct {
        const char* locale;
        const char* date;
        const char* cum;
        const char* distance;
    } cases[] = {
        {"da_DK", "04-03-1925", "1234,5", "0,000123"}, {"fr_CH", "04.03.1925", "1234.5", "0.000123"},
        {"ar_EG", "4/3/1925", "1234.5", "0.000123"},   {"fa_IR", "1925/3/4", "1234.5", "0.000123"},
        {"de_CH", "04.03.1925", "1234.5", "0.000123"}, {"de_DE", "04.03.1925", "1234,5", "0,000123"},
        {"en_US", "3/4/1925", "1234.5", "0.000123"},   {"fi_FI", "4.3.1925", "1234,5", "0,000123"},
        {"ja_JP", "1925/03/04", "1234.5", "0.000123"}, {"sv_SE", "1925-03-04", "1234,5", "0,000123"},
    };
    // Kept for the whole loop, since LOCPATH must point at the built locales while newlocale runs.
    const BuiltLocales built;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        const QByteArray name = QByteArray(c.locale) + ".UTF-8";
        // newlocale gives nullptr where the build made no such locale, and the handle is released
        // by freelocale at the end of each pass.
        locale_t desktop = newlocale(LC_ALL_MASK, name.constData(), nullptr);
        ASSERT_NE(desktop, nullptr) << "the build made no C library locale " << name.constData() << " in "
                                    << SPLITWERK_TEST_LOCPATH << ": install the package locales and build again";
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        window->dbgMain->SelBookmarks().Clear();
        searchAll();
        select({3});
        window->Export_p();
        const QList<QByteArray> all = lines();
        ASSERT_EQ(all.size(), 2);
        // Every byte is below 0x80: plain ASCII, so no Arabic or Persian digits and no direction
        // marks.
        EXPECT_TRUE(std::all_of(all[1].cbegin(), all[1].cend(), [](char b) { return uchar(b) < 0x80; }))
            << all[1].constData();
        const QList<QByteArray> f = fields(all[1]);
        EXPECT_EQ(f[2].toStdString(), c.date);
        EXPECT_EQ(f[12].toStdString(), c.cum);
        EXPECT_EQ(f[14].toStdString(), c.distance);

        // The desktop's numbers, and its date where it writes one in numbers alone (four-digit years).
        for (const auto& [text, value] : {std::pair{f[12], 1234.5}, std::pair{f[14], 0.000123}}) {
            char* end = nullptr;
            // strtod_l under the desktop locale must give the exact value and consume every
            // character, as with "1234,5" in da_DK.
            EXPECT_EQ(strtod_l(text.constData(), &end, desktop), value) << text.constData();
            EXPECT_EQ(end, text.constData() + text.size()) << text.constData();
        }
        QByteArray dateForm = nl_langinfo_l(D_FMT, desktop);
        // The %O and %E modifiers are dropped and %y is widened to %Y, since the file writes
        // four-digit years. The field codes are then removed to see what is left.
        dateForm.replace("%O", "%").replace("%E", "%").replace("%y", "%Y");
        QString signs = QString::fromUtf8(dateForm);
        for (const char* field : {"%d", "%e", "%m", "%Y"})
            signs.remove(QLatin1String(field));
        // A format is parsed back only when numbers and separators are all it holds, with no names
        // or other codes left; "%d.%m.%Y" leaves two points and is checked.
        if (std::none_of(signs.cbegin(), signs.cend(),
                         [](QChar ch) { return ch.isLetter() || ch == QLatin1Char('%'); })) {
            std::tm tm{};
            const char* end = strptime_l(f[2].constData(), dateForm.constData(), &tm, desktop);
            EXPECT_TRUE(end && *end == 0) << dateForm.constData() << " " << f[2].constData();
            // tm counts years from 1900 and months from 0, hence the offsets.
            EXPECT_EQ(QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday), QDate(1925, 3, 4)) << dateForm.constData();
        }
        freelocale(desktop);
    }
}

// Segments another window or program deleted after the list was made are left
// out of the file, and the closing message says how many.
TEST_F(Export, TheClosingMessageCountsTheSegmentsDeletedSinceTheListWasMade)
{
    searchAll();
    select({1, 2, 3, 4, 5, 6});
    // Segments 2 and 4 are deleted after the list was made, as another program would do.
    ASSERT_TRUE(folder.execSql(QStringLiteral("DELETE FROM tblSegmentDetail WHERE lSegmentID IN (2, 4);"
                                              "DELETE FROM tblSegment WHERE lSegmentID IN (2, 4);")));
    window->Export_p();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text,
              QStringLiteral("Data export to file '") + path
                  + QStringLiteral("' is complete. The file leaves out 2 of the segments selected: "
                                   "they were deleted after the list was made. Search again to "
                                   "bring the list up to date."));
    EXPECT_EQ(boxes.last().style & 0x70, 48);
    QStringList segments;
    for (const QByteArray& l : lines().mid(1))
        segments << QString::fromLatin1(fields(l).first());
    // Each detail row repeats its segment, so duplicates go, and the rest must keep the list's
    // order without 2 and 4.
    segments.removeDuplicates();
    EXPECT_EQ(segments, (QStringList{"1", "3", "A1", "6"}));
}

TEST(ExportValueText, NullsTabsAndNumbersAsTheFileHoldsThem)
{
    // In ValueText_gs, Null gives an empty string, a number has no group signs, a tab becomes one
    // blank and CR LF two. ShortDate_gs gives en_US's M/d/yyyy form.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(clsExportToFile::ValueText_gs(Value::null()), QString());
    EXPECT_EQ(clsExportToFile::ValueText_gs(Value(1234567.25)), QStringLiteral("1234567.25"));
    EXPECT_EQ(clsExportToFile::ValueText_gs(Value(QStringLiteral("a\tb\r\nc"))), QStringLiteral("a b  c"));
    EXPECT_EQ(clsExportToFile::ShortDate_gs(QDate(2001, 7, 24)), QStringLiteral("7/24/2001"));
    QLocale::setDefault(QLocale::system());
}

#include "test_Export.moc"
