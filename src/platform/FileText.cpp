#include "platform/FileText.h"

#include "platform/LocaleText.h"

#include <QRegularExpression>
#include <QStringList>

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <ctime>
#include <optional>

namespace {

// The C library's locale of the categories in `mask`: the environment's for
// the system locale, else the installed one of the locale's name; none where
// it is not installed.
class DesktopLocale {
public:
    DesktopLocale(int mask, const QLocale& locale)
    {
        if (locale == QLocale::system()) {
            m_handle = newlocale(mask, "", nullptr);
            return;
        }
        for (const QString& name : {locale.name() + QStringLiteral(".UTF-8"), locale.name()})
            if ((m_handle = newlocale(mask, name.toLatin1().constData(), nullptr)))
                return;
    }
    ~DesktopLocale()
    {
        if (m_handle)
            freelocale(m_handle);
    }
    DesktopLocale(const DesktopLocale&) = delete;
    DesktopLocale& operator=(const DesktopLocale&) = delete;

    locale_t handle() const { return m_handle; }

private:
    locale_t m_handle = nullptr;
};

// A date whose day, month and year its numbers tell apart.
const QDate Probe(2001, 7, 4);

// A numeric date as a reader sees it: its fields in order ('d', 'M', 'y'),
// whether the day and the month have two digits, and the signs before,
// between and after them, blanks dropped (blanks alone between two fields
// stay one blank).
struct DateShape {
    QString order;
    QStringList signs;
    bool longDay = false;
    bool longMonth = false;
};

// The shape of the probe date as `shown` (plain) writes it; none for a date
// in words or with signs other than ASCII ones.
std::optional<DateShape> dateShape(const QString& shown)
{
    QStringList parts{QString()};  // signs, number, signs, number, signs, number, signs
    for (const QChar c : shown) {
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (digit != (parts.size() % 2 == 0))
            parts << QString();
        parts.back() += c;
    }
    if (parts.size() % 2 == 0)
        parts << QString();
    if (parts.size() != 7)
        return std::nullopt;
    DateShape shape;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        if (i % 2 == 1) {
            const int n = part.toInt();
            const QChar field = n == Probe.day() ? QLatin1Char('d')
                : n == Probe.month()             ? QLatin1Char('M')
                                                 : QLatin1Char('y');
            if (shape.order.contains(field))
                return std::nullopt;
            shape.order += field;
            if (field == QLatin1Char('d'))
                shape.longDay = part.size() == 2;
            else if (field == QLatin1Char('M'))
                shape.longMonth = part.size() == 2;
            continue;
        }
        if (std::any_of(part.cbegin(), part.cend(), [](QChar c) { return c.unicode() >= 0x80 || c.isLetter(); }))
            return std::nullopt;
        QString sign = part;
        sign.remove(QLatin1Char(' '));
        if (sign.isEmpty() && !part.isEmpty() && i > 0 && i < parts.size() - 1)
            sign = QStringLiteral(" ");
        shape.signs << sign;
    }
    return shape;
}

// The display pattern of a shape, with a four-digit year.
QString datePattern(const DateShape& shape)
{
    const auto literal = [](QString sign) { return sign.replace(QLatin1Char('\''), QLatin1String("''")); };
    QString pattern = literal(shape.signs.at(0));
    for (qsizetype i = 0; i < shape.order.size(); ++i) {
        switch (shape.order.at(i).unicode()) {
        case 'd': pattern += shape.longDay ? QStringLiteral("dd") : QStringLiteral("d"); break;
        case 'M': pattern += shape.longMonth ? QStringLiteral("MM") : QStringLiteral("M"); break;
        default: pattern += QStringLiteral("yyyy");
        }
        pattern += literal(shape.signs.at(i + 1));
    }
    return pattern;
}

// The probe date as the C library's short date writes it.
QString desktopDate(locale_t locale)
{
    std::tm tm{};
    tm.tm_year = Probe.year() - 1900;
    tm.tm_mon = Probe.month() - 1;
    tm.tm_mday = Probe.day();
    tm.tm_wday = Probe.dayOfWeek() % 7;
    tm.tm_yday = Probe.dayOfYear() - 1;
    char text[256];
    const size_t n = strftime_l(text, sizeof text, nl_langinfo_l(D_FMT, locale), &tm, locale);
    return LocaleText::asciiDigits(QString::fromUtf8(text, qsizetype(n)));
}

QString timePattern(const QLocale& locale)
{
    // 1:05:09 as the locale writes it gives the hours' width; 13:05:09 its day period, if any.
    const QString morning = LocaleText::asciiDigits(LocaleText::time(QTime(1, 5, 9), locale));
    const QString afternoon = LocaleText::asciiDigits(LocaleText::time(QTime(13, 5, 9), locale));
    static const QRegularExpression firstNumber(QStringLiteral("[0-9]+"));
    static const QRegularExpression around(QStringLiteral("^([^0-9]*)[0-9](?:.*[0-9])?([^0-9]*)$"));
    const bool longHours = firstNumber.match(morning).captured().size() == 2;
    const QRegularExpressionMatch m = around.match(afternoon);
    const auto dayPeriod = [](const QString& text) {
        if (text == QLatin1String("PM"))
            return QStringLiteral("AP");
        return text == QLatin1String("pm") ? QStringLiteral("ap") : QString();
    };
    const QString before = dayPeriod(m.captured(1).trimmed());
    const QString after = dayPeriod(m.captured(2).trimmed());
    if (before.isEmpty() && after.isEmpty())
        return (longHours ? QStringLiteral("HH") : QStringLiteral("H")) + QStringLiteral(":mm:ss");
    const QString clock = (longHours ? QStringLiteral("hh") : QStringLiteral("h")) + QStringLiteral(":mm:ss");
    return before.isEmpty() ? clock + QLatin1Char(' ') + after : before + QLatin1Char(' ') + clock;
}

// The desktop's decimal sign, else the locale's; "." where neither is "." or ",".
QString decimalSign(const QLocale& locale)
{
    const auto readable = [](const QString& sign) { return sign == QLatin1String(".") || sign == QLatin1String(","); };
    const DesktopLocale numeric(LC_NUMERIC_MASK, locale);
    if (numeric.handle()) {
        const QString radix = QString::fromUtf8(nl_langinfo_l(RADIXCHAR, numeric.handle()));
        if (readable(radix))
            return radix;
    }
    const QString own = locale.decimalPoint();
    return readable(own) ? own : QStringLiteral(".");
}

}  // namespace

FileText::FileText(const QLocale& locale)
    : m_locale(locale), m_dateFormat(LocaleText::dateFormat(locale)), m_timeFormat(timePattern(locale)),
      m_decimal(decimalSign(locale))
{
    const DesktopLocale dates(LC_TIME_MASK, locale);
    if (!dates.handle())
        return;
    const std::optional<DateShape> desktop = dateShape(desktopDate(dates.handle()));
    const std::optional<DateShape> own = dateShape(LocaleText::asciiDigits(LocaleText::date(Probe, locale)));
    if (desktop && !(own && own->order == desktop->order && own->signs == desktop->signs))
        m_dateFormat = datePattern(*desktop);
}

QString FileText::date(const QDate& date) const
{
    return date.isValid() ? LocaleText::asciiDigits(m_locale.toString(date, m_dateFormat)) : QString();
}

QString FileText::time(const QTime& time) const
{
    return time.isValid() ? LocaleText::asciiDigits(m_locale.toString(time, m_timeFormat)) : QString();
}

QString FileText::number(double value) const
{
    QString text = QString::number(value, 'g', 15);
    if (text.contains(QLatin1Char('e')))
        text.replace(QLatin1String("e+"), QLatin1String("E+")).replace(QLatin1String("e-"), QLatin1String("E-"));
    if (m_decimal != QLatin1String("."))
        text.replace(QLatin1Char('.'), m_decimal);
    return text;
}
