#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

// Dates, times and numbers in files other programs read (the export): forms
// the spreadsheets of the user's locale (LibreOffice Calc, Gnumeric) read as
// values. Four-digit years, ASCII digits, no direction marks, no group signs;
// where Qt's locale data and the desktop's differ (da_DK writes 04-03-1925,
// fr_CH 12.34), the desktop's: the C library's LC_TIME and LC_NUMERIC, which
// the spreadsheets follow, where that locale is installed. The texts start
// from LocaleText's writer; this is the one place that reads the C library's
// locale, so LocaleText stays on Qt's data alone.
class FileText {
public:
    // The forms of `locale`, looked up once for a whole file. The system
    // locale's desktop is the environment's (LC_ALL, LC_TIME, LC_NUMERIC,
    // LANG); another locale's is the C library's locale of the same name.
    explicit FileText(const QLocale& locale = QLocale());

    // The locale's short date, or the desktop's where its numeric date differs
    // in the order of its fields or the signs between them.
    QString date(const QDate& date) const;
    // The locale's hours with ":" between hours, minutes and seconds (a
    // spreadsheet takes "07.05.09" for 7 May 2009), on a 12-hour clock only
    // where its day periods are AM and PM: every spreadsheet reads 23:59:59,
    // while 오후 11:59:59 or 11:59:59 م are text to one or the other.
    QString time(const QTime& time) const;
    // Fifteen significant digits, as the file has always held them, with the
    // desktop's decimal sign.
    QString number(double value) const;

private:
    QLocale m_locale;
    QString m_dateFormat;
    QString m_timeFormat;
    QString m_decimal;
};
