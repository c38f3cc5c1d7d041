/*
 * Checks how clsDetailRowEditor reads text typed into the segment-detail grid. CheckCell_pl
 * returns 0 when it takes a text and a refusal number otherwise, and CheckText_ps gives the
 * message for such a number. SecondsFromTyped_pd, RateFromTyped_pd, CumSeconds_pd and StoreTyped_p
 * turn what was taken into stored seconds, rates and distances. Each case pins a locale first,
 * because the decimal and group signs, the digits and the numbers in the messages all follow the
 * current locale. The second test stores every taken text into an in-memory Recordset, to show
 * that the check and the store read it the same way.
 */
#include "support/PinnedLocale.h"

#include "app/clsLibrary.h"
#include "detail/clsDetailRowEditor.h"
#include "detail/clsSegmentRows.h"
#include "platform/Field.h"
#include "platform/LocaleText.h"
#include "platform/Recordset.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using Col = clsSegmentRows::Column;
using Editor = clsDetailRowEditor;

TEST(DetailRowChecks, CellChecksAndTypedValues)
{
    const PinnedLocale c;  // types C's forms ("12.5", "1,000" is no number)
    // Each row gives the column, the typed text, the row's label and the expected refusal, where 0
    // means taken. The label matters for rates: T001 refuses 2.5 but takes an empty rate, while
    // r004 and R004 take one, so the case of the label's letter does not matter.
    const struct {
        int column;
        const char *typed, *label;
        qint32 refusedBy;
    } checks[] = {{Col::colLabel, "t12", "", 0},
                  {Col::colLabel, "X001", "", 590},
                  {Col::colLabel, "T", "", 590},
                  {Col::colLabel, "R", "", 590},
                  {Col::colLabel, "T1A", "", 590},
                  {Col::colLabel, "T1.5", "", 590},
                  {Col::colRateDisplay, "2.5", "T001", 4170},
                  {Col::colRateDisplay, "", "T001", 0},
                  {Col::colRateDisplay, "30", "r004", 0},
                  {Col::colRateDisplay, "fast", "R004", 610},
                  {Col::colCumTimeDisplay, "9999", "", 0},
                  {Col::colCumTimeDisplay, "1,000", "", 605},
                  {Col::colCumTimeDisplay, "00:04'30.00", "", 0},  // as the cell shows a time
                  {Col::colCumTimeDisplay, "00:04'3", "", 605},
                  // A number out of range says the range, never "not numeric".
                  {Col::colRateDisplay, "1e-310", "R004", 611},
                  {Col::colRateDisplay, "-1", "R004", 611},
                  {Col::colRateDisplay, "1e999", "R004", 611},
                  {Col::colRateDisplay, "0", "R004", 0},
                  {Col::colRateDisplay, "1000", "R004", 0},
                  {Col::colCumTimeDisplay, "-5", "", 606},
                  {Col::colCumTimeDisplay, "1e308", "", 606},
                  {Col::colCumTimeDisplay, "3000000000", "", 606},
                  {Col::colCumTimeDisplay, "995959.99", "", 0},
                  {Col::colCumTimeDisplay, "1000000", "", 606},
                  {Col::colDistance, "1e999", "", 601},
                  {Col::colDistance, "-5", "", 601},
                  {Col::colDistance, "x", "", 600},
                  {Col::colDistance, " 12.5 ", "", 0}};
    for (const auto& c : checks) {
        QString text = QString::fromLatin1(c.typed);
        // text is passed by reference so the check may rewrite it; << c.typed names the failing
        // row in the output.
        EXPECT_EQ(Editor::CheckCell_pl(c.column, text, QString::fromLatin1(c.label)), c.refusedBy) << c.typed;
    }
    // A taken label is also rewritten in place, without its surrounding spaces and upper-cased, so
    // " r005 " becomes "R005".
    QString label = QStringLiteral(" r005 ");
    Editor::CheckCell_pl(Col::colLabel, label, {});
    EXPECT_EQ(label, "R005");

    // A typed number is read as hhmmss.hh from the right. 9999 is 99 min 99 s = 6039 s, so seconds
    // past 59 pass in this form. 12345.67 is 3600 + 1380 + 45.67 = 5025.67 and 120 is 80. 0.005
    // comes back rounded to hundredths as 0.01.
    const std::pair<double, double> times[] = {{9999, 6039}, {12345.67, 5025.67}, {120, 80}, {0.005, 0.01}};
    for (const auto& [typed, seconds] : times)
        EXPECT_EQ(Editor::SecondsFromTyped_pd(typed), std::optional<double>(seconds)) << typed;
    // A negative time gives no value at all, not a number.
    EXPECT_FALSE(Editor::SecondsFromTyped_pd(-5));
    // With the unit {2, 60.0}, a typed 30 is expected to store 2.0, which is 60 / 30, and an empty
    // or zero text stores 0. With {1, 1.0}, 2.5 is stored as typed.
    const Editor::RateUnit spm{2, 60.0}, spc{1, 1.0};
    EXPECT_EQ(Editor::RateFromTyped_pd("30", spm), 2.0);
    EXPECT_EQ(Editor::RateFromTyped_pd("", spm), 0.0);
    EXPECT_EQ(Editor::RateFromTyped_pd("0", spm), 0.0);  // no division by zero
    EXPECT_EQ(Editor::RateFromTyped_pd("2.5", spc), 2.5);
}

// A typed number is read one way in each locale: the check takes what the
// store stores, and a text the check refuses is stored as nothing else. A
// time is also typed as its cell shows it, or the tail of that.
TEST(DetailRowChecks, OneReadingOfATypedNumberInEachLocale)
{
    const int dist = Col::colDistance, rate = Col::colRateDisplay, cum = Col::colCumTimeDisplay;
    const struct {
        const char* locale;
        int column;
        const char* typed;
        qint32 refusedBy;
        double stored;  // dDistance, dRate or dCumTime, when taken
    } cases[] = {
        {"C", dist, "25.5", 0, 25.5},
        {"C", dist, "25,5", 600, 0},
        {"en_US", dist, "25.500", 0, 25.5},
        {"en_US", dist, "1,000", 600, 0},
        {"en_US", cum, "05'20.50", 0, 320.5},
        {"en_GB", rate, "25,5", 610, 0},
        {"en_GB", cum, "03'50", 0, 230},
        {"de_DE", dist, "25.500", 600, 0},  // the group sign: never 25.5 checked and 25500 stored
        {"de_DE", dist, "25.5", 600, 0},
        {"de_DE", dist, "25,5", 0, 25.5},
        {"de_DE", dist, "1e999", 601, 0},
        {"de_DE", rate, "25.500", 610, 0},
        {"de_DE", rate, "25,5", 0, 25.5},
        {"de_DE", rate, "1000,5", 611, 0},
        {"de_DE", cum, "25.500", 605, 0},
        {"de_DE", cum, "12345,67", 0, 5025.67},
        {"de_DE", cum, "05'20,50", 0, 320.5},
        {"de_DE", cum, "05'20.50", 605, 0},
        {"de_DE", cum, "00:05'20,5", 0, 320.5},
        {"de_DE", cum, "1:05'20", 0, 3920},
        {"de_DE", cum, "100:00'00", 606, 0},
        {"de_DE", cum, "05'2", 605, 0},
        {"de_DE", cum, "05'20e1", 605, 0},
        {"fr_FR", dist, "25,5", 0, 25.5},
        {"fr_FR", dist, "25.5", 0, 25.5},
        {"fr_FR", cum, "05'20,50", 0, 320.5},
        {"es_ES", dist, "1.000", 600, 0},
        {"es_ES", rate, "0,1", 0, 0.1},
        {"es_ES", cum, "03'50", 0, 230},
        {"ja_JP", dist, "25,5", 600, 0},
        {"ja_JP", cum, "05'20.50", 0, 320.5},
        {"ja_JP", cum, "05'20,50", 605, 0},
        {"hu_HU", dist, "1\u00a0000", 600, 0},
        {"hu_HU", dist, "25,5", 0, 25.5},
        {"hu_HU", cum, "59'59,99", 0, 3599.99},
        // The shown form in the locale's digits, and minutes or seconds past 59 refused in words.
        {"ar_EG", cum, "٠٢'١٠٫٢٥", 0, 130.25},
        {"ar_EG", cum, "٠٠:٠٢'١٠", 0, 130},
        {"fa_IR", cum, "۰۲'۱۰٫۲۵", 0, 130.25},
        {"de_DE", cum, "01'75", 608, 0},
        {"fi_FI", cum, "75'00", 608, 0},
        {"ja_JP", cum, "00:01'60.00", 608, 0},
    };
    // The in-memory table has one field per grid column. A name that starts with 'd' and does not
    // end in "Display" gets a Double field, and every other name gets a Variant.
    QList<FieldInfo> fields;
    for (const QString& name : clsSegmentRows::ColumnNames())
        fields << FieldInfo(name,
                            name.startsWith('d') && !name.endsWith("Display") ? FieldInfo::DataType::Double
                                                                              : FieldInfo::DataType::Variant);
    const Editor::RateUnit perCycle{1, 1.0};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        const PinnedLocale pinned{QLocale(QString::fromLatin1(c.locale))};
        QString text = QString::fromUtf8(c.typed);
        // Label R001 lets the rate column take a rate, so only the form of the text decides.
        const qint32 refused = Editor::CheckCell_pl(c.column, text, QStringLiteral("R001"));
        EXPECT_EQ(refused, c.refusedBy);
        // Only a text that is both expected and found to be taken goes on to the store; a mismatch
        // has already been reported just above.
        if (refused || c.refusedBy)
            continue;
        Recordset rows;
        rows.OpenInMemory(fields);
        rows.AddNew();
        // The text stored is the one CheckCell_pl may have rewritten.
        Editor::StoreTyped_p(rows, c.column, Value(text), perCycle);
        rows.Update();
        // Display columns map to stored ones: rate to colRate and cum to colCumTime, while
        // distance is stored in colDistance itself.
        const int field = c.column == dist ? Col::colDistance : c.column == rate ? Col::colRate : Col::colCumTime;
        EXPECT_DOUBLE_EQ(rows.valueAt(0, field).toDouble(), c.stored);
    }

    // What the cell shows, and its tails, read back as the time they show.
    for (const char* name :
         {"C", "en_US", "en_GB", "de_DE", "fr_FR", "es_ES", "ja_JP", "hu_HU", "ar_EG", "fa_IR", "fr_CH", "de_CH"}) {
        SCOPED_TRACE(name);
        const PinnedLocale pinned{QLocale(QString::fromLatin1(name))};
        // 5025.67 s shows as 01:23'45.67 in the locale's signs and digits. mid(3) leaves 23'45.67
        // = 23*60 + 45.67 = 1425.67, and mid(3, 5) leaves 23'45 = 1425.
        const QString shown = clsLibrary::SecondsToTime(5025.67);
        EXPECT_EQ(Editor::CumSeconds_pd(shown), std::optional(5025.67));
        EXPECT_EQ(Editor::CumSeconds_pd(shown.mid(3)), std::optional(1425.67));
        EXPECT_EQ(Editor::CumSeconds_pd(shown.mid(3, 5)), std::optional(1425.0));
        // One screen, one set of digits: the cells' times and the refusals' examples are the locale's.
        for (const qint32 refusal : {606, 608})
            EXPECT_EQ(Editor::CheckText_ps(refusal).contains(QRegularExpression("[0-9]")), QLocale().zeroDigit() == "0")
                << refusal;
    }

    // The limits a refusal names are written as the locale writes numbers.
    const struct {
        const char* locale;
        qint32 refusal;
        const char* said;
    } refusals[] = {
        {"C", 601, "Distance must be a number from 0 to 1000000"},
        {"en_US", 601, "Distance must be a number from 0 to 1000000"},
        {"de_DE", 611, "Rate must be from 0,1 to 1000 (0 or nothing for no rate)"},
        {"fr_FR", 611, "Rate must be from 0,1 to 1000 (0 or nothing for no rate)"},
        {"ja_JP", 611, "Rate must be from 0.1 to 1000 (0 or nothing for no rate)"},
        {"de_DE", 606,
         "Cum must be a time from 00:00'00,00 to 99:59'59,99\r\nType a time as the cell shows it (01:23'45,67), "
         "without its hours (23'45,67 or 23'45), or as the digits hhmmss,hh: 12345,67 is 01:23'45,67, 120 is "
         "00:01'20,00"},
        {"en_GB", 605,
         "Cum must be numeric\r\nType a time as the cell shows it (01:23'45.67), without its hours (23'45.67 or "
         "23'45), or as the digits hhmmss.hh: 12345.67 is 01:23'45.67, 120 is 00:01'20.00"},
    };
    // Each message is compared whole, so a limit written with the wrong decimal sign, such as 0.1
    // under de_DE, fails the case.
    for (const auto& r : refusals) {
        const PinnedLocale pinned{QLocale(QString::fromLatin1(r.locale))};
        EXPECT_EQ(Editor::CheckText_ps(r.refusal), QString::fromUtf8(r.said)) << r.locale;
    }
}
