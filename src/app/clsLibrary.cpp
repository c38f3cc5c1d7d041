/*
 * String, time and recordset helpers. They cover case-insensitive replacement and placeholder
 * filling, a sleeping wait, file and directory tests, reading a time of day through LocaleText,
 * and converting between seconds and a watch-style time text. Seconds are read from text by
 * parseTime at fixed places after the first colon; bad fields raise TypeMismatch and values beyond
 * 32 bits raise Overflow. NullToZero_g and CopyADORecordsetPrs rethrow any AppError with their own
 * name as its source.
 */
#include "app/clsLibrary.h"

#include "platform/Recordset.h"

#include "platform/AppError.h"
#include "platform/LocaleInfo.h"
#include "platform/LocaleText.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// The bound for every field and for the whole seconds of a parsed time.
constexpr qint64 kLongMax = std::numeric_limits<qint32>::max();

// CLng of a field of the time text: plain digits only, 13 otherwise, 6 when
// the number does not fit 32 bits.
qint64 fieldToLong(const QString& digits)
{
    if (digits.isEmpty())
        AppError::raise(ErrNo::TypeMismatch);
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            AppError::raise(ErrNo::TypeMismatch);
    qsizetype first = 0;
    // Leading zeros are skipped but one digit is always kept, so "0000" reads 0. More than 10
    // significant digits overflow before conversion, and "3000000000" passes that test but fails
    // the next one.
    while (first < digits.size() - 1 && digits[first] == QLatin1Char('0'))
        ++first;
    if (digits.size() - first > 10)
        AppError::raise(ErrNo::Overflow);
    const qint64 n = digits.mid(first).toLongLong();
    if (n > kLongMax)
        AppError::raise(ErrNo::Overflow);
    return n;
}

// The fraction part: the decimal sign (the locale's or ".") and its digits.
double fractionOf(QString text)
{
    const QString dec = LocaleInfo::decimalSign();
    if (dec != QLatin1String("."))
        text.replace(dec, QStringLiteral("."));
    static const QRegularExpression number(QStringLiteral("^[0-9]*\\.?[0-9]*$"));
    // Requires digits with at most one point and at least one digit, so ".5" reads 0.5 while ""
    // and "." raise TypeMismatch.
    if (!number.match(text).hasMatch() || !text.contains(QRegularExpression(QStringLiteral("[0-9]"))))
        AppError::raise(ErrNo::TypeMismatch);
    return text.toDouble();
}
}  // namespace

QString clsLibrary::StrTran_gs(const QString& text, const QString& find, const QString& replacement) const
{
    // An empty find returns the text as is; otherwise indexOf would match at every position.
    if (find.isEmpty())
        return text;
    QString result;
    qsizetype start = 0;
    // Scanning resumes after each replacement, so inserted text is never matched again. For
    // example, replacing "a" with "ab" in "aA" gives "abab".
    for (qsizetype p = text.indexOf(find, start, Qt::CaseInsensitive); p >= 0;
         p = text.indexOf(find, start, Qt::CaseInsensitive)) {
        result += QStringView(text).mid(start, p - start);
        result += replacement;
        start = p + find.size();
    }
    result += QStringView(text).mid(start);
    return result;
}

QString clsLibrary::StrInsert_gs(const QString& text, const QString& placeholder, const QList<Value>& values) const
{
    if (placeholder.isEmpty() || values.isEmpty())
        return text;
    QString result;
    qsizetype start = 0;
    for (const Value& v : values) {
        // Each value fills the next placeholder in order. Surplus values are dropped and surplus
        // placeholders stay: "%s-%s-%s" with 1 and 2 gives "1-2-%s".
        const qsizetype p = text.indexOf(placeholder, start, Qt::CaseInsensitive);
        if (p < 0)
            break;
        result += QStringView(text).mid(start, p - start);
        result += v.asText();
        start = p + placeholder.size();
    }
    result += QStringView(text).mid(start);
    return result;
}

void clsLibrary::Wait_g(qint32 seconds) const
{
    // Zero or negative seconds return at once.
    if (seconds <= 0)
        return;
    // Sleeps in short steps rather than spinning on the clock.
    const QDeadlineTimer deadline(qint64(seconds) * 1000, Qt::PreciseTimer);
    while (!deadline.hasExpired())
        QThread::msleep(static_cast<unsigned long>(std::clamp<qint64>(deadline.remainingTime(), 1, 50)));
}

// An empty path is false without asking the file system.
bool clsLibrary::lib_IsFile_gf(const QString& path) const { return !path.isEmpty() && QFileInfo(path).isFile(); }

bool clsLibrary::lib_IsDirectory_gf(const QString& path) const { return !path.isEmpty() && QFileInfo(path).isDir(); }

bool clsLibrary::ValidTime_gf(const QString& text) const { return TimeOfDay_g(text).isValid(); }

QTime clsLibrary::TimeOfDay_g(const QString& text) const
{
    // Tries a time first, then a date (which gives midnight), else returns an invalid QTime.
    if (const std::optional<QTime> time = LocaleText::readTime(text))
        return *time;
    // A date alone is that day's midnight.
    return LocaleText::readDate(text) ? QTime(0, 0) : QTime();
}

QString clsLibrary::SecondsToTime_gs(double seconds) const { return SecondsToTime(seconds); }

QString clsLibrary::SecondsToTime(double seconds, const QLocale& locale)
{
    if (!std::isfinite(seconds) || std::fabs(seconds) * 100 >= 9.2e18)
        AppError::raise(ErrNo::Overflow);
    return LocaleText::watchTime(seconds, locale);
}

double clsLibrary::parseTime(const QString& filled)
{
    QString t = filled;
    // The sign is stripped here and applied to the total, so "-0:01:00.00" gives -60.
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative)
        t.remove(0, 1);
    const qsizetype p = t.indexOf(QLatin1Char(':'));
    if (p < 0)
        AppError::raise(ErrNo::TypeMismatch);
    // Fixed places from the first ":": two minute digits after it, two second
    // digits three further on, then the decimal sign and hundredths.
    const qint64 hours = fieldToLong(t.left(p));
    const qint64 minutes = fieldToLong(t.mid(p + 1, 2));
    const qint64 secs = fieldToLong(t.mid(p + 4, 2));
    // The fraction is required. "1:02:03.45" reads hours "1", minutes "02", seconds "03" and
    // fraction ".45" for 3723.45, while "1:02:03" leaves an empty fraction and raises
    // TypeMismatch.
    const double fraction = fractionOf(t.mid(p + 6, 3));
    const qint64 whole = hours * 3600 + minutes * 60 + secs;
    // Each field fits 32 bits, but hours times 3600 can exceed kLongMax, so the sum is checked
    // again.
    if (whole > kLongMax)
        AppError::raise(ErrNo::Overflow);
    const double total = double(whole) + fraction;
    return negative ? -total : total;
}

double clsLibrary::TimeToSeconds_gd(QString& text) const
{
    // Blanks become zeros in the caller's own string, so "1: 2: 3.45" is read, and left, as
    // "1:02:03.45".
    text.replace(QLatin1Char(' '), QLatin1Char('0'));
    return parseTime(text);
}

double clsLibrary::TimeToSeconds_gd(const QString& text) const
{
    // Works on a copy so the caller's text stays as it was.
    QString filled = text;
    return TimeToSeconds_gd(filled);
}

Value clsLibrary::NullToZero_g(Value& value, const std::optional<Value>& defaultValue) const
{
    try {
        // An empty text is replaced in the caller's value by the default, or by an empty text, and
        // that value is returned.
        if (value.asText().isEmpty())
            value = defaultValue ? *defaultValue : Value(QString());
        return value;
    } catch (const AppError& e) {
        throw e.withSource(QStringLiteral("clsLibrary.NullToZero_g"));
    }
}

std::unique_ptr<Recordset> clsLibrary::CopyADORecordsetPrs(Recordset& source) const
{
    try {
        auto copy = source.DetachedCopy();
        // The copy is taken first, and the source then ends past its last row unless it was
        // already at EOF.
        if (!source.IsEOF()) {
            source.MoveLast();
            source.MoveNext();
        }
        return copy;
    } catch (const AppError& e) {
        throw e.withSource(QStringLiteral("clsLibrary.CopyADORecordsetPrs"));
    }
}
