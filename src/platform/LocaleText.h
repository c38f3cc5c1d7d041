#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

#include <optional>

// Where a date, a time or a number meets text: one writer that shows it in the
// user's locale and one reader that takes what a user types, pastes or
// replaces. What the writer shows, the reader reads back as the same value in
// every locale; nothing else in the program parses or formats these on its own.
namespace LocaleText {

// ---- writers ----
// The locale's short (or long) date with a four-digit year, so 1925 and 2025 never look alike.
QString date(const QDate& date, const QLocale& locale = QLocale(), QLocale::FormatType type = QLocale::ShortFormat);
// The locale's long time without its zone part (plain times have none).
QString time(const QTime& time, const QLocale& locale = QLocale());
QString dateTime(const QDateTime& dateTime, const QLocale& locale = QLocale());
// The display patterns the writers use, for widgets that show dates and times themselves.
QString dateFormat(const QLocale& locale = QLocale(), QLocale::FormatType type = QLocale::ShortFormat);
QString timeFormat(const QLocale& locale = QLocale());
// A number as the locale writes it, with `decimals` places (-1: as few as show
// it exactly) and no group signs: the reader refuses them, and a limit a
// refusal names must be one the user can type.
QString number(double value, int decimals = -1, const QLocale& locale = QLocale());
// A number in its general form: up to 15 significant digits, plain from 1E-04
// to below 1E+15, else with the locale's exponent ("1E+15", "1E-05"); no group signs.
QString generalNumber(double value, const QLocale& locale = QLocale());
// A span of time as a stopwatch shows it: hours (at least two digits), ":",
// minutes, "'", seconds, the decimal sign and hundredths ("01:23'45.67"),
// rounded to hundredths first; "-" before a negative one. Nothing for a
// number no watch shows (not finite, or beyond 2^63 hundredths).
QString watchTime(double seconds, const QLocale& locale = QLocale());

// Digits of any script as ASCII ones, without the marks that only steer the
// writing direction (files for other programs, the reader's first step).
QString asciiDigits(const QString& text);

// ---- readers ----
// A date: the day, the month (its number or name) and the year of two or four
// digits in the order of `format` (the locale's short date when empty; with a
// month's name, of the first of it and the long date that names months; four
// digits first are year, month, day; beside a month's name, four digits are
// the year), apart by blanks, the locale's own separators or one of "/", ".",
// "-", ","; with the locale's words and a weekday's name that fits the date;
// or yyyy-mm-dd. Digits of any script. A two-digit year falls in the hundred
// years around `today`.
std::optional<QDate> readDate(const QString& text, const QLocale& locale = QLocale(), const QString& format = {},
                              const QDate& today = QDate::currentDate());
// A time of day: hours, then minutes and seconds, apart by ":" or the signs
// and words the locale's times use (blanks alone do not part them; after "."
// or ",", which also part decimals and dates, minutes and seconds have two
// digits), with the locale's or English AM/PM before the hours or after the
// last number; an hour alone only with AM/PM.
std::optional<QTime> readTime(const QString& text, const QLocale& locale = QLocale());
// A date and a time, or either ISO form.
std::optional<QDateTime> readDateTime(const QString& text, const QLocale& locale = QLocale());
// A number in the locale's form or with "." as the decimal sign, never with
// group signs: one reading for every text, so the check and the store agree.
std::optional<double> readNumber(const QString& text, const QLocale& locale = QLocale());
// A stopwatch time as watchTime shows it, or without its hours ("23'45.67",
// "23'45"): two digits of minutes and of seconds, the hundredths read as every
// typed number is; digits of any script. The parts come as typed: whether the
// minutes and seconds stay below 60 is the caller's to say.
struct WatchTime {
    qint64 hours = 0;
    qint64 minutes = 0;
    double seconds = 0;  // with its hundredths
};
std::optional<WatchTime> readWatchTime(const QString& text, const QLocale& locale = QLocale());

// The year a two-digit year names: within 80 years before and 19 after `today`.
int fullYear(int twoDigitYear, const QDate& today = QDate::currentDate());

}  // namespace LocaleText
