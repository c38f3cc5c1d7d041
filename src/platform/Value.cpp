#include "platform/Value.h"

#include "platform/AppError.h"
#include "platform/LocaleText.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace {
// Both helpers throw and never return, so a switch case that calls them needs no return after it.
[[noreturn]] void mismatch() { throw AppError(ErrNo::TypeMismatch, {}); }
[[noreturn]] void overflow() { throw AppError(ErrNo::Overflow, {}); }

// Text to number as a user's text is read everywhere (the locale's form, or
// "." where that is no group sign), and VB's words and literals beside it. "nan" and "inf" are words, not
// numbers, as they always were to the program.
bool parseNumber(const QString& text, double& out)
{
    const QString t = text.trimmed();
    // Tried in order: the locale's number, then True as -1 and False as 0 in any case, then &H
    // hexadecimal, so "TRUE" gives -1 and "&Hff" gives 255. Anything else, "&H" alone included,
    // returns false and leaves out untouched.
    if (const std::optional<double> n = LocaleText::readNumber(t)) {
        out = *n;
        return true;
    }
    bool ok = false;
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        out = -1;
        return true;
    }
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        out = 0;
        return true;
    }
    // Hexadecimal and octal literals of the &H / &O form.
    if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        const qlonglong n = t.mid(2).toLongLong(&ok, 16);
        if (ok) {
            out = double(n);
            return true;
        }
    }
    return false;
}

double toDoubleOrMismatch(const Value& v) { return v.toDouble(); }

bool isIntegral(const Value& v)
{
    // These kinds have whole numbers: Long, Boolean (-1 or 0) and Empty (0). Arithmetic may answer
    // a Long only when both operands are one of these.
    return v.kind() == Value::Kind::Long || v.kind() == Value::Kind::Boolean || v.kind() == Value::Kind::Empty;
}

Value fromDouble(double d, bool preferLong)
{
    // A result inside qint32 becomes a Long, so Long 2 plus Boolean True gives Long 1, while 3e9
    // stays a Double. With integral operands d is whole, so int(d) drops no fraction.
    if (preferLong && d >= std::numeric_limits<qint32>::min() && d <= std::numeric_limits<qint32>::max())
        return Value(int(d));
    return Value(d);
}
}  // namespace

Value::Value(bool b) : m_kind(Kind::Boolean), m_bits(0) { m_bool = b; }
Value::Value(int n) : m_kind(Kind::Long), m_bits(0) { m_long = n; }
// A 64-bit number inside the qint32 range is a Long and any other is a Double: 2147483648 becomes
// Double 2147483648.0.
Value::Value(qint64 n) : m_bits(0)
{
    if (n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max()) {
        m_kind = Kind::Long;
        m_long = qint32(n);
    } else {
        m_kind = Kind::Double;
        m_double = double(n);
    }
}
Value::Value(double d) : m_kind(Kind::Double), m_double(d) {}
Value::Value(const QString& s) : m_kind(Kind::Text), m_text(s) {}
Value::Value(const char* s) : m_kind(Kind::Text), m_text(QString::fromUtf8(s)) {}
Value::Value(const QDate& d) : Value(d.isValid() ? dateAndTime(Kind::Date, d.toJulianDay(), 0) : null()) {}
Value::Value(const QTime& t) : Value(t.isValid() ? dateAndTime(Kind::Time, Day0, t.msecsSinceStartOfDay()) : null()) {}
Value::Value(const QDateTime& dt)
    : Value(dt.isValid() ? dateAndTime(Kind::DateTime, dt.date().toJulianDay(), dt.time().msecsSinceStartOfDay())
                         : null())
{
}

// Callers pass a Julian day and milliseconds since midnight, and operator== compares exactly these
// two fields for the date kinds.
Value Value::dateAndTime(Kind kind, qint64 julianDay, qint32 msecs)
{
    Value v;
    v.m_kind = kind;
    v.m_julianDay = julianDay;
    v.m_msecs = msecs;
    return v;
}

Value Value::null()
{
    Value v;
    v.m_kind = Kind::Null;
    return v;
}

Value Value::fromVariant(const QVariant& v)
{
    // An invalid QVariant becomes Empty and a null one becomes Null, except a null QString, which
    // falls to the default case and becomes Text. toVariant's typed Int null comes back as Null.
    if (!v.isValid())
        return Value();
    if (v.isNull() && v.typeId() != QMetaType::QString)
        return null();
    switch (v.typeId()) {
    case QMetaType::Bool: return Value(v.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::UShort:
    case QMetaType::UChar: return Value(v.toInt());
    // Unsigned and 64-bit types go through the qint64 constructor, so a value beyond qint32
    // becomes a Double instead of being cut.
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong: return Value(qint64(v.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float: return Value(v.toDouble());
    case QMetaType::QDate: return Value(v.toDate());
    case QMetaType::QTime: return Value(v.toTime());
    case QMetaType::QDateTime: return Value(v.toDateTime());
    default: return Value(v.toString());
    }
}

QVariant Value::toVariant() const
{
    switch (m_kind) {
    case Kind::Empty: return QVariant();
    case Kind::Null: return QVariant(QMetaType(QMetaType::Int));  // a typed null
    case Kind::Boolean: return QVariant(m_bool);
    case Kind::Long: return QVariant(m_long);
    case Kind::Double: return QVariant(m_double);
    case Kind::Text: return QVariant(m_text);
    case Kind::Date: return QVariant(datePart());
    case Kind::Time: return QVariant(timePart());
    case Kind::DateTime: return QVariant(QDateTime(datePart(), timePart()));
    }
    return QVariant();
}

bool Value::isNumeric() const
{
    // Empty counts as numeric because it reads as 0. Text counts only when parseNumber reads it,
    // and Null and the date kinds do not count.
    switch (m_kind) {
    case Kind::Empty:
    case Kind::Boolean:
    case Kind::Long:
    case Kind::Double: return true;
    case Kind::Text: {
        double d;
        return parseNumber(m_text, d);
    }
    default: return false;
    }
}

bool Value::toBool() const
{
    // Text goes through parseNumber, so "0" is False, "-1" and "True" are True, and "abc" throws.
    // Null throws, and every other kind tests its number against 0.
    switch (m_kind) {
    case Kind::Empty: return false;
    case Kind::Boolean: return m_bool;
    case Kind::Text: {
        double d;
        if (!parseNumber(m_text, d))
            mismatch();
        return d != 0;
    }
    case Kind::Null: mismatch();
    default: return toDouble() != 0;
    }
}

qint32 Value::roundToLong(double d)
{
    // NaN, and any value that rounds outside qint32, throws Overflow. Ties go to even: 2.5 gives
    // 2, 3.5 gives 4 and -2.5 gives -2.
    if (std::isnan(d))
        overflow();
    const double r = std::nearbyint(d);  // default rounding mode: half to even
    if (r < double(std::numeric_limits<qint32>::min()) || r > double(std::numeric_limits<qint32>::max()))
        overflow();
    return qint32(r);
}

qint32 Value::toLong() const
{
    if (m_kind == Kind::Long)
        return m_long;
    return roundToLong(toDouble());
}

double Value::toDouble() const
{
    switch (m_kind) {
    case Kind::Empty: return 0;
    case Kind::Null: mismatch();
    case Kind::Boolean: return m_bool ? -1 : 0;
    case Kind::Long: return m_long;
    case Kind::Double: return m_double;
    case Kind::Text: {
        double d;
        if (!parseNumber(m_text, d))
            mismatch();
        return d;
    }
    // For example, 6:00 on 31 December 1899 gives 1.25, and noon on a Time alone gives 0.5.
    case Kind::Date:
    case Kind::Time:
    case Kind::DateTime: {
        // Days since 30 December 1899, the fraction being the time of day.
        return double(m_julianDay - Day0) + m_msecs / 86400000.0;
    }
    }
    mismatch();
}

QString Value::toText() const
{
    switch (m_kind) {
    case Kind::Empty: return QString();
    case Kind::Null: mismatch();
    // True and False are spelled in English whatever the locale; a Long is written by
    // QString::number, and Double and the date kinds go through LocaleText.
    case Kind::Boolean: return m_bool ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Long: return QString::number(m_long);
    case Kind::Double: return generalNumber(m_double);
    case Kind::Text: return m_text;
    case Kind::Date: return LocaleText::date(datePart());
    case Kind::Time: return LocaleText::time(timePart());
    case Kind::DateTime: return LocaleText::dateTime(QDateTime(datePart(), timePart()));
    }
    return QString();
}

QString Value::generalNumber(double d) { return LocaleText::generalNumber(d); }

// Null and Empty give an empty string here, where toText would throw for Null.
QString Value::asText() const { return isNullOrEmpty() ? QString() : toText(); }

QDate Value::toDate() const
{
    switch (m_kind) {
    case Kind::Date:
    case Kind::DateTime: return datePart();
    // A Time alone lies on day 0 of the serial, which is 30 December 1899.
    case Kind::Time: return QDate(1899, 12, 30);
    case Kind::Text: {
        if (const std::optional<QDate> d = LocaleText::readDate(m_text))
            return *d;
        // Text is read as a date first and then as a date and time, keeping the date part; if
        // neither reads, it throws TypeMismatch.
        if (const std::optional<QDateTime> dt = LocaleText::readDateTime(m_text))
            return dt->date();
        mismatch();
    }
    case Kind::Long:
    // The day is the floor of the number: 2.75 gives 1 January 1900, and -0.5 gives 29 December
    // 1899.
    case Kind::Double: return QDate(1899, 12, 30).addDays(qint64(std::floor(toDouble())));
    default: mismatch();
    }
}

QTime Value::toTime() const
{
    switch (m_kind) {
    case Kind::Time:
    case Kind::DateTime: return timePart();
    case Kind::Date: return QTime(0, 0);
    case Kind::Text: {
        if (const std::optional<QTime> t = LocaleText::readTime(m_text))
            return *t;
        if (const std::optional<QDateTime> dt = LocaleText::readDateTime(m_text))
            return dt->time();
        mismatch();
    }
    case Kind::Long:
    case Kind::Double: {
        // Only the fraction above the floor counts, so -0.25 gives 0.75, which is 18:00. The %
        // keeps a fraction that rounds up to a whole day, such as 0.9999999999, at 00:00.
        const double frac = toDouble() - std::floor(toDouble());
        return QTime(0, 0).addMSecs(int(std::llround(frac * 86400000.0)) % 86400000);
    }
    default: mismatch();
    }
}

QDateTime Value::toDateTime() const
{
    // Text must read as a whole date and time here. Any other kind joins toDate and toTime, so
    // Double 1.5 gives 31 December 1899 at 12:00.
    if (m_kind == Kind::Text) {
        if (const std::optional<QDateTime> dt = LocaleText::readDateTime(m_text))
            return *dt;
        mismatch();
    }
    return QDateTime(toDate(), toTime());
}

double Value::val(const QString& text)
{
    // Blanks anywhere are skipped; reading stops at the first character that
    // cannot continue the number.
    QString s;
    // Blanks are removed before reading, so " 1 2 3abc" reads as 123.
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            s.append(c);
    int i = 0;
    const int n = s.size();
    QString num;
    if (i < n && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+')))
        num.append(s[i++]);
    bool digits = false, dot = false;
    // Only ASCII digits and a single dot continue the number, so "1.2.3" gives 1.2.
    while (i < n) {
        const QChar c = s[i];
        if (c.isDigit() && c.unicode() < 128) {
            num.append(c);
            digits = true;
            ++i;
        } else if (c == QLatin1Char('.') && !dot) {
            num.append(c);
            dot = true;
            ++i;
        } else
            break;
    }
    // An exponent is kept only when digits follow it: "12e5" gives 1200000, while "12e" and "12e+"
    // give 12.
    if (digits && i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        int j = i + 1;
        QString ex = QStringLiteral("e");
        if (j < n && (s[j] == QLatin1Char('-') || s[j] == QLatin1Char('+')))
            ex.append(s[j++]);
        bool expDigits = false;
        while (j < n && s[j].isDigit() && s[j].unicode() < 128) {
            ex.append(s[j++]);
            expDigits = true;
        }
        if (expDigits)
            num.append(ex);
    }
    // A lone sign or dot, or text with no digits, gives 0; ".5" has a digit and gives 0.5.
    if (!digits)
        return 0;
    // The C locale reads the dot whatever the user's locale is.
    return QLocale::c().toDouble(num);
}

bool Value::operator==(const Value& o) const
{
    // Values of the same kind compare field by field: Null equals Null, Text compares exactly and
    // with case, and a NaN Double is unequal to itself.
    if (m_kind == o.m_kind) {
        switch (m_kind) {
        case Kind::Empty:
        case Kind::Null: return true;
        case Kind::Boolean: return m_bool == o.m_bool;
        case Kind::Long: return m_long == o.m_long;
        case Kind::Double: return m_double == o.m_double;
        case Kind::Text: return m_text == o.m_text;
        default: return m_julianDay == o.m_julianDay && m_msecs == o.m_msecs;
        }
    }
    // Null never equals any other kind, Empty included.
    if (isNull() || o.isNull())
        return false;
    if (m_kind == Kind::Text || o.m_kind == Kind::Text) {
        const Value& txt = m_kind == Kind::Text ? *this : o;
        const Value& other = m_kind == Kind::Text ? o : *this;
        // Empty equals only empty text.
        if (other.isEmpty())
            return txt.m_text.isEmpty();
        double d;
        // Text that is not a number equals no other kind. Otherwise "1" equals Long 1, and "-1"
        // equals Boolean True.
        if (!parseNumber(txt.m_text, d))
            return false;
        try {
            return d == other.toDouble();
        } catch (const AppError&) {
            return false;
        }
    }
    // The remaining mixed kinds compare as numbers: Boolean True equals Long -1, Long 2 equals
    // Double 2.0, and a Date equals its day serial.
    try {
        return toDouble() == o.toDouble();
    } catch (const AppError&) {
        return false;
    }
}

namespace {
template <class Op>
Value arith(const Value& a, const Value& b, Op op, bool integral)
{
    // Null in either operand gives Null before any conversion, so text that is not a number throws
    // only when the other operand is not Null.
    if (a.isNull() || b.isNull())
        return Value::null();
    const double r = op(toDoubleOrMismatch(a), toDoubleOrMismatch(b));
    // Text "1" plus Long 2 gives Double 3, because Text is not integral. Long plus Double stays a
    // Double even when the result is whole.
    return fromDouble(r, integral && isIntegral(a) && isIntegral(b));
}
}  // namespace

Value operator+(const Value& a, const Value& b)
{
    // Only two Texts are joined; Text with any other kind is added as numbers through arith.
    if (a.kind() == Value::Kind::Text && b.kind() == Value::Kind::Text)
        return Value(a.m_text + b.m_text);
    return arith(
        a, b, [](double x, double y) { return x + y; }, true);
}
Value operator-(const Value& a, const Value& b)
{
    return arith(
        a, b, [](double x, double y) { return x - y; }, true);
}
Value operator*(const Value& a, const Value& b)
{
    return arith(
        a, b, [](double x, double y) { return x * y; }, true);
}
Value operator/(const Value& a, const Value& b)
{
    // The quotient is always a Double: Long 6 / Long 3 gives Double 2. A zero divisor, Empty
    // included, throws before any division.
    if (a.isNull() || b.isNull())
        return Value::null();
    const double d = b.toDouble();
    if (d == 0)
        throw AppError(11, QStringLiteral("Division by zero"));
    return Value(a.toDouble() / d);
}

// Record sets hold a Value a cell: it must stay this small.
static_assert(sizeof(Value) == 32, "a Value is four words");
