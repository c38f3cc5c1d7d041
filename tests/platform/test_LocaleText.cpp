/*
 * Checks that LocaleText's writers and readers agree: each date, time, number, watch time and
 * date-time it formats in every locale Qt lists must read back as the same value. Typed text must
 * give one exact value or be refused. The tables pair a locale and a typed text with the value it
 * must yield, and an invalid QDate or QTime or a nullopt stands for refusal. Two-digit years are
 * placed against a fixed Today, so the results do not depend on the day the tests run. Number
 * reading is also checked against Value, so both accept and refuse the same texts.
 */
#include "platform/LocaleText.h"
#include "platform/Value.h"
#include "support/PinnedLocale.h"

#include <QLocale>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <optional>

namespace {
// Fixed reference date given to readDate and fullYear, so a text such as "1/15/30" resolves
// against it rather than against the clock.
const QDate Today(2026, 12, 10);
}  // namespace

// What the program shows, it reads back as the same value, in every locale Qt
// knows: no century lost to a two-digit year, no time lost to a zone's brackets,
// a literal letter or another script's digits, no number to its group signs,
// no long date to its names of months and weekdays.
TEST(LocaleText, EveryLocaleReadsBackTheDatesAndTimesItShows)
{
    // 1925 and 2035 lie on either side of the two-digit-year window around Today, so a shown
    // two-digit year would read back in the wrong century and fail.
    const QList<QDate> dates = {QDate(1925, 6, 1), QDate(2035, 7, 4), QDate(2024, 2, 10), QDate(1999, 12, 31)};
    // Midnight, noon plus a second and 23:59:59 test the AM/PM edges and the seconds field.
    const QList<QTime> times = {QTime(0, 0), QTime(9, 30), QTime(12, 0, 1), QTime(14, 5, 30), QTime(23, 59, 59)};
    // quoted captures the text between single quotes in a Qt time pattern, its literal words, and
    // latin finds any ASCII letter left over.
    static const QRegularExpression quoted(QStringLiteral("'([^']+)'")), latin(QStringLiteral("[A-Za-z]"));
    int locales = 0;
    for (const QLocale& locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        ++locales;
        for (const QDate& d : dates)
            for (const QLocale::FormatType type : {QLocale::ShortFormat, QLocale::LongFormat}) {
                // Both the short and the long form must read back, and the long one brings month
                // and weekday names to the reader.
                const QString shown = LocaleText::date(d, locale, type);
                EXPECT_EQ(LocaleText::readDate(shown, locale, {}, Today), d)
                    << locale.name().toStdString() << " " << shown.toStdString();
            }
        for (const QTime& t : times) {
            const QString shown = LocaleText::time(t, locale);
            EXPECT_EQ(LocaleText::readTime(shown, locale), t)
                << locale.name().toStdString() << " " << shown.toStdString();
            // A shown time must not carry empty brackets left by a dropped zone name, surrounding
            // blanks or a trailing comma.
            EXPECT_FALSE(shown.contains(QLatin1String("()")) || shown.contains(QLatin1String("[]"))
                         || shown != shown.trimmed() || shown.endsWith(QLatin1Char(',')))
                << locale.name().toStdString() << " " << shown.toStdString();
            // Its Latin letters are its AM/PM text's or its pattern's words: no letter
            // Qt cannot fill reaches the screen as it stands ("B9:30:00").
            QStringList words = {locale.amText(), locale.pmText()};
            for (auto quotes = quoted.globalMatch(locale.timeFormat(QLocale::LongFormat)); quotes.hasNext();)
                words << quotes.next().captured(1);
            // Longest words are removed first, so a short word that sits inside a longer one
            // cannot cut it and leave its other letters behind.
            std::sort(words.begin(), words.end(),
                      [](const QString& a, const QString& b) { return a.size() > b.size(); });
            QString letters = shown;
            for (const QString& word : words)
                letters.remove(word, Qt::CaseInsensitive);
            EXPECT_FALSE(letters.contains(latin)) << locale.name().toStdString() << " " << shown.toStdString();
        }
        // 1000000 has digits enough for group signs, and the written form must still read back as
        // the exact value.
        for (const double n : {0.1, -2.5, 1000000.0})
            EXPECT_EQ(LocaleText::readNumber(LocaleText::number(n, -1, locale), locale), n)
                << locale.name().toStdString();
        // generalNumber must also read back where it writes exponent form, as for 1e20 and
        // -1.5e-5.
        for (const double n : {-2.5, 1e20, -1.5e-5})
            EXPECT_EQ(LocaleText::readNumber(LocaleText::generalNumber(n, locale), locale), n)
                << locale.name().toStdString() << " " << LocaleText::generalNumber(n, locale).toStdString();
        const std::optional<LocaleText::WatchTime> watch =
            LocaleText::readWatchTime(LocaleText::watchTime(5025.67, locale), locale);
        // 5025.67 seconds is 3600 + 23 × 60 + 45.67, so the reader must give 1 hour, 23 minutes
        // and 45.67 seconds.
        EXPECT_TRUE(watch && watch->hours == 1 && watch->minutes == 23 && watch->seconds == 45.67)
            << locale.name().toStdString() << " " << LocaleText::watchTime(5025.67, locale).toStdString();
        const QDateTime dt(QDate(1925, 6, 1), QTime(14, 5, 30));
        EXPECT_EQ(LocaleText::readDateTime(LocaleText::dateTime(dt, locale), locale), dt)
            << locale.name().toStdString();
    }
    // Guards against an empty pass: the loop must have run over more than 300 locales.
    EXPECT_GT(locales, 300);
}

TEST(LocaleText, TypedDatesGiveExactlyThatDateOrNone)
{
    const struct {
        const char* locale;
        const char* typed;
        QDate expected;  // invalid: refused
    } cases[] = {
        {"en_US", "7/4/2035", QDate(2035, 7, 4)},
        {"en_US", "6/1/1925", QDate(1925, 6, 1)},
        {"en_US", "1925-06-01", QDate(1925, 6, 1)},
        {"en_US", "1/15/30", QDate(2030, 1, 15)},
        {"en_US", "Feb 10, 2024", QDate(2024, 2, 10)},
        {"en_US", "15 Feb 2022", QDate(2022, 2, 15)},
        {"en_US", "2/30/2024", {}},
        {"en_GB", "04/07/2035", QDate(2035, 7, 4)},
        {"de_DE", "04.07.2035", QDate(2035, 7, 4)},
        {"de_DE", "1.6.25", QDate(2025, 6, 1)},
        {"de_DE", "10. Februar 2024", QDate(2024, 2, 10)},
        {"de_DE", "Sonntag, 10. März 2024", QDate(2024, 3, 10)},
        {"fr_FR", "4 juil. 2035", QDate(2035, 7, 4)},
        {"es_ES", "4/7/35", QDate(2035, 7, 4)},
        {"ja_JP", "2035/07/04", QDate(2035, 7, 4)},
        {"ja_JP", "2035年7月4日", QDate(2035, 7, 4)},
        {"hu_HU", "2035. 07. 04.", QDate(2035, 7, 4)},
        {"C", "4 Jul 2035", QDate(2035, 7, 4)},
        {"C", "31 Feb 2022", {}},
        {"C", "14:05:30", {}},
        {"C", "abc", {}},
        {"C", "1/2", {}},
        {"C", "1/2/203", {}},
        {"de_DE", "04.07.2035 x", {}},
        // Only the forms the reader names: one sign between two parts, a year
        // of two or four digits, a weekday that fits, the locale's short names.
        {"da_DK", "//1//2//2024//", {}},
        {"fi_FI", "1..2.2024", {}},
        {"C", "1 2 3", {}},
        {"en_US", "Sunday, February 10, 2024", {}},
        {"de_CH", "Sonntag, 10. Februar 2024", {}},
        {"tr_TR", "10 Şubat 2024 Pazar", {}},
        {"ko_KR", "2024년 2월 10일 일요일", {}},
        {"ar_EG",
         "الأحد، ١٠ فبراير "
         "٢٠٢٤",
         {}},
        {"ja_JP", "2024年2月10日土曜日", QDate(2024, 2, 10)},
        {"ja_JP", "2024年2月10日日曜日", {}},
        {"th_TH", "4 ก.ค. 2035", QDate(2035, 7, 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        const std::optional<QDate> read =
            LocaleText::readDate(QString::fromUtf8(c.typed), QLocale(QString::fromLatin1(c.locale)), {}, Today);
        // A refusal comes back as nullopt, and value_or turns it into an invalid QDate, so one
        // comparison checks accepted and refused cases alike, such as "2/30/2024" in en_US.
        EXPECT_EQ(read.value_or(QDate()), c.expected);
    }
}

// With Today in 2026, 45 stays at 2045 and 47 falls back to 1947. Moving today to 2060 moves the
// window, so 29 gives 2029 and 81 gives 1981.
TEST(LocaleText, TwoDigitYearsMoveWithToday)
{
    EXPECT_EQ(LocaleText::fullYear(30, Today), 2030);
    EXPECT_EQ(LocaleText::fullYear(45, Today), 2045);
    EXPECT_EQ(LocaleText::fullYear(47, Today), 1947);
    EXPECT_EQ(LocaleText::fullYear(29, QDate(2060, 1, 1)), 2029);
    EXPECT_EQ(LocaleText::fullYear(81, QDate(2060, 1, 1)), 1981);
}

TEST(LocaleText, TypedTimesGiveExactlyThatTimeOrNone)
{
    const struct {
        const char* locale;
        const char* typed;
        // An invalid QTime marks a text that must be refused.
        QTime expected;
    } cases[] = {
        {"es_ES", "9:30:00", QTime(9, 30)},
        {"ja_JP", "9時30分00秒", QTime(9, 30)},
        {"fi_FI", "9.30.00", QTime(9, 30)},
        {"fi_FI", "9:30", QTime(9, 30)},
        {"en_US", "2:05 PM", QTime(14, 5)},
        {"en_US", "2:05 p.m.", QTime(14, 5)},
        {"en_US", "12 am", QTime(0, 0)},
        {"es_ES", "2:05 p. m.", QTime(14, 5)},
        {"ko_KR", "오후 2:05:30", QTime(14, 5, 30)},
        {"de_DE", "23:59:59", QTime(23, 59, 59)},
        {"de_DE", "25:00", {}},
        {"de_DE", "9", {}},
        {"de_DE", "9:30 xy", {}},
        {"en_US", "13:00 PM", {}},
        {"C", "2024-02-10", {}},
        // Only the forms the reader names: AM/PM before or after the numbers,
        // never a blank alone between them, after "." two digits, and a date is no time.
        {"en_US", "12:00 PM 3", {}},
        {"ja_JP", "9:30 午後 5", {}},
        {"C", "1 2 3", {}},
        {"ko_KR", "1 2 3", {}},
        {"tr_TR", "21 30", {}},
        {"en_US", "1.5", {}},
        {"fi_FI", "1.5", {}},
        {"da_DK", "21.30.5", {}},
        {"fi_FI", "21.30.05", QTime(21, 30, 5)},
        {"de_DE", "1.2.24", {}},
        {"en_US", "9:5 pm", QTime(21, 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        const auto read = LocaleText::readTime(QString::fromUtf8(c.typed), QLocale(QString::fromLatin1(c.locale)));
        // "9:5 pm" is taken as 21:05 while "21.30.5" is refused: after a colon one digit will do,
        // after a point the reader wants two.
        EXPECT_EQ(read.value_or(QTime()), c.expected);
    }
}

// One text, one number: what a check accepts is what a value stores.
TEST(LocaleText, ANumberIsReadOneWayOrRefused)
{
    const struct {
        const char* locale;
        const char* typed;
        std::optional<double> expected;
    } cases[] = {
        {"de_DE", "25,5", 25.5},    {"de_DE", "25.500", std::nullopt}, {"de_DE", "25.5", std::nullopt},
        {"de_DE", "-3", -3},        {"en_US", "25.5", 25.5},           {"en_US", "1,000", std::nullopt},
        {"fr_FR", "25,5", 25.5},    {"fr_FR", "25.5", 25.5},           {"C", "1e3", 1000},
        {"ja_JP", "25.5", 25.5},    {"hu_HU", "25,5", 25.5},           {"es_ES", "1.000", std::nullopt},
        {"C", "nan", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        // The one-argument readNumber and Value take no locale, so each case's locale reaches them
        // through the PinnedLocale held for this loop body.
        const PinnedLocale locale{QLocale(QString::fromLatin1(c.locale))};
        const QString text = QString::fromUtf8(c.typed);
        EXPECT_EQ(LocaleText::readNumber(text), c.expected);
        EXPECT_EQ(Value(text).isNumeric(), c.expected.has_value());
        if (c.expected) {
            EXPECT_EQ(Value(text).toDouble(), *c.expected);
        }
    }
}
