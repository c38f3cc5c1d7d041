#include "platform/LocaleText.h"

#include <QRegularExpression>

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// One piece of a display pattern: a field ("d", "MMM", "yyyy", "HH", "AP" ...)
// or the literal text between fields.
struct FormatPart {
    QString text;
    bool field = false;
};

std::vector<FormatPart> formatParts(const QString& format)
{
    static const QString fieldLetters = QStringLiteral("dMyhHmszaApt");
    std::vector<FormatPart> parts;
    bool dayPeriod = false;      // an AM/PM field of Qt's own
    qsizetype otherPeriod = -1;  // the part that stands for a day period Qt cannot fill
    const auto literal = [&parts](QChar c) {
        if (parts.empty() || parts.back().field)
            parts.push_back({QString(), false});
        parts.back().text += c;
    };
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            // Quoted text; two quotes stand for one.
            qsizetype j = i + 1;
            if (j < format.size() && format.at(j) == QLatin1Char('\'')) {
                literal(c);
                i = j + 1;
                continue;
            }
            for (; j < format.size() && format.at(j) != QLatin1Char('\''); ++j)
                literal(format.at(j));
            i = j + 1;
        } else if (fieldLetters.contains(c)) {
            qsizetype j = i + 1;
            if ((c == QLatin1Char('a') || c == QLatin1Char('A')) && j < format.size()
                && format.at(j).toLower() == QLatin1Char('p'))
                ++j;
            else
                while (j < format.size() && format.at(j) == c)
                    ++j;
            dayPeriod = dayPeriod || c == QLatin1Char('a') || c == QLatin1Char('A');
            parts.push_back({format.mid(i, j - i), true});
            i = j;
        } else if (c.isLetter() && c.unicode() < 128) {
            // A letter of the patterns' language Qt cannot fill would be shown as
            // it stands ("B9:30:00"): a day period (b, B) becomes Qt's AM/PM,
            // any other is left out.
            qsizetype j = i + 1;
            while (j < format.size() && format.at(j) == c)
                ++j;
            if ((c == QLatin1Char('b') || c == QLatin1Char('B')) && otherPeriod < 0) {
                otherPeriod = qsizetype(parts.size());
                parts.push_back({QStringLiteral("AP"), true});
            }
            i = j;
        } else {
            literal(c);
            ++i;
        }
    }
    if (dayPeriod && otherPeriod >= 0)
        parts.erase(parts.begin() + otherPeriod);
    return parts;
}

// Back to a pattern: literal text quoted where it holds a field letter or a quote.
QString joinParts(const std::vector<FormatPart>& parts)
{
    static const QRegularExpression needsQuotes(QStringLiteral("[A-Za-z']"));
    QString out;
    for (const FormatPart& p : parts) {
        if (p.field || !p.text.contains(needsQuotes)) {
            out += p.text;
        } else {
            QString quoted = p.text;
            quoted.replace(QLatin1String("'"), QLatin1String("''"));
            out += QLatin1Char('\'') + quoted + QLatin1Char('\'');
        }
    }
    return out;
}

bool isFieldOf(const FormatPart& p, char letter) { return p.field && p.text.at(0) == QLatin1Char(letter); }

// Brackets left empty once the zone is gone: "9:30:00 ()" is no way to show a time.
QString withoutEmptyBrackets(QString text)
{
    static const QRegularExpression empty(QStringLiteral("[(\\[{（［]\\s*[)\\]}）］]"));
    text.remove(empty);
    return text;
}

bool isWordChar(char32_t c) { return QChar::isLetter(c) || QChar::isMark(c); }

bool isDigit(char32_t c) { return QChar::category(c) == QChar::Number_DecimalDigit && QChar::digitValue(c) >= 0; }

QString fromChars(const QList<uint>& chars, qsizetype from = 0, qsizetype count = -1)
{
    const QList<uint> part = chars.mid(from, count);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(part.constData()), part.size());
}

// The runs of letters (with their marks) in a text, by code points: the
// letters of some scripts lie outside 16 bits.
QStringList wordsOf(const QString& text)
{
    QStringList words;
    QList<uint> word;
    const QList<uint> chars = text.toUcs4() << ' ';
    for (const uint c : chars) {
        if (isWordChar(c)) {
            word << c;
        } else if (!word.isEmpty()) {
            words << QString::fromUcs4(reinterpret_cast<const char32_t*>(word.constData()), word.size());
            word.clear();
        }
    }
    return words;
}

// Words of the literal text of patterns: "г." after a Bulgarian year, 年月日
// in a Japanese date, "h" in a French Canadian time. Typed, they separate as
// punctuation does.
QStringList literalWords(const QStringList& formats)
{
    QStringList words;
    for (const QString& f : formats)
        for (const FormatPart& p : formatParts(f))
            if (!p.field)
                words << wordsOf(p.text);
    return words;
}

QString withoutDots(QString s)
{
    s.remove(QLatin1Char('.'));
    return s.trimmed();
}

// The words of an AM/PM text, folded: "p. m." and "PM" are both "pm".
QString dayPeriodKey(const QString& text) { return wordsOf(text).join(QString()).toCaseFolded(); }

// The signs between the fields of patterns, and `common` ones a user types.
QString literalSigns(const QStringList& formats, const QString& common)
{
    QString signs = common;
    for (const QString& f : formats)
        for (const FormatPart& p : formatParts(f))
            if (!p.field)
                for (QChar c : p.text)
                    if (!c.isLetterOrNumber())
                        signs += c;
    return signs;
}

// Text as it is compared: by code points, each folded, without the marks that
// only steer the writing direction.
QList<uint> foldedChars(const QString& text)
{
    QList<uint> out;
    for (const uint c : text.toUcs4())
        if (QChar::category(c) != QChar::Other_Format)
            out << QChar::toCaseFolded(char32_t(c));
    return out;
}

// A name or a word a date or a time may hold, folded: a month's name (bit m of
// `months`), a weekday's (bit d of `days`), an AM/PM text (`half` 1 or 2) or
// a word of the patterns' literal text. One text may be several: "mar" is a
// Spanish Tuesday and March.
struct Phrase {
    QList<uint> text;
    quint16 months = 0;
    quint8 days = 0;
    quint8 half = 0;
    bool literal = false;
};

class Phrases {
public:
    // The text as shown and without its dots ("juil." and "juil").
    template <typename Mark>
    void add(const QString& text, Mark mark)
    {
        for (const QString& form : {text.trimmed(), withoutDots(text)}) {
            const QList<uint> chars = foldedChars(form);
            // A name of digits alone (Dzongkha's short months) would take a number's place.
            if (std::all_of(chars.cbegin(), chars.cend(), [](uint c) { return isDigit(c); }))
                continue;
            auto known = std::find_if(m_list.begin(), m_list.end(), [&](const Phrase& p) { return p.text == chars; });
            if (known == m_list.end())
                known = m_list.insert(m_list.end(), Phrase{chars});
            mark(*known);
        }
    }
    // The longest first, so that "Juni" is never read as "Jun" and a stray "i".
    std::vector<Phrase> sorted() &&
    {
        std::stable_sort(m_list.begin(), m_list.end(),
                         [](const Phrase& a, const Phrase& b) { return a.text.size() > b.text.size(); });
        return std::move(m_list);
    }

private:
    std::vector<Phrase> m_list;
};

// One piece of typed text: a number (its digits, of any script, as ASCII
// digits), one of the phrases, or a run of letters none of them is; with the
// signs (blanks left out) that stand between it and the piece before.
struct Piece {
    QString digits;
    const Phrase* phrase = nullptr;
    QString word;
    QString signsBefore;
};

struct Reading {
    std::vector<Piece> pieces;
    QString signsAfter;
};

// No date or time is longer: a paste of pages is refused at once.
constexpr qsizetype LongestText = 200;

// Cuts a text into pieces. Letters are read as the phrases they begin with,
// the longest first, and taken back when the rest cannot be read so: a
// Thai weekday runs into the word after it, a Basque month into its ending.
// Every other character is a blank or one of `signs`, or the text is none.
class Scanner {
public:
    Scanner(const QString& text, const std::vector<Phrase>& phrases, const QString& signs)
        : m_chars(foldedChars(text)), m_phrases(phrases), m_signs(signs.toUcs4())
    {
    }

    std::optional<Reading> read()
    {
        Reading reading;
        if (m_chars.size() > LongestText)
            return std::nullopt;
        m_failed.assign(size_t(m_chars.size()), false);
        return from(0, reading) ? std::optional(std::move(reading)) : std::nullopt;
    }

private:
    bool startsAt(qsizetype i, const Phrase& p) const
    {
        // Never a piece of a number: "M06" is not the start of "M061".
        const qsizetype end = i + p.text.size();
        return end <= m_chars.size() && std::equal(p.text.cbegin(), p.text.cend(), m_chars.cbegin() + i)
            && !(end < m_chars.size() && isDigit(p.text.back()) && isDigit(m_chars.at(end)));
    }

    bool from(qsizetype i, Reading& reading)
    {
        QString signs;
        for (; i < m_chars.size(); ++i) {
            const char32_t c = m_chars.at(i);
            if (isDigit(c) || isWordChar(c))
                break;
            if (!QChar::isSpace(c) && !m_signs.contains(c))
                return false;
            if (!QChar::isSpace(c))
                signs += fromChars(m_chars, i, 1);
        }
        if (i == m_chars.size()) {
            reading.signsAfter = signs;
            return true;
        }
        // What follows a place is read the same whichever way the text came to it.
        if (m_failed[size_t(i)])
            return false;
        const size_t kept = reading.pieces.size();
        const auto then = [&](Piece piece, qsizetype end) {
            piece.signsBefore = signs;
            reading.pieces.push_back(std::move(piece));
            if (from(end, reading))
                return true;
            reading.pieces.resize(kept);
            return false;
        };
        for (const Phrase& p : m_phrases)
            if (startsAt(i, p) && then(Piece{{}, &p, {}, {}}, i + p.text.size()))
                return true;
        Piece piece;
        qsizetype end = i;
        if (isDigit(m_chars.at(i))) {
            for (; end < m_chars.size() && isDigit(m_chars.at(end)); ++end)
                piece.digits += QChar(u'0' + QChar::digitValue(char32_t(m_chars.at(end))));
        } else {
            while (end < m_chars.size() && isWordChar(m_chars.at(end)))
                ++end;
            piece.word = fromChars(m_chars, i, end - i);
        }
        if (then(std::move(piece), end))
            return true;
        m_failed[size_t(i)] = true;
        return false;
    }

    const QList<uint> m_chars;
    const std::vector<Phrase>& m_phrases;
    const QList<uint> m_signs;
    std::vector<bool> m_failed;  // places from which the rest cannot be read
};

// The runs of signs in patterns' literal text, blanks left out (", " is ",",
// "., " is ".,"): between two pieces, before the first and after the last.
struct SignRuns {
    QStringList between, leading, trailing;
};

SignRuns signRuns(const QStringList& formats)
{
    SignRuns runs;
    for (const QString& f : formats) {
        const std::vector<FormatPart> parts = formatParts(f);
        for (size_t k = 0; k < parts.size(); ++k) {
            if (parts[k].field)
                continue;
            QStringList found;
            QString run;
            bool wordFirst = false, wordLast = false;
            for (const uint c : parts[k].text.toUcs4()) {
                if (isWordChar(c) || isDigit(c)) {
                    wordFirst = wordFirst || (run.isEmpty() && found.isEmpty());
                    if (!run.isEmpty())
                        found << std::exchange(run, QString());
                    wordLast = true;
                } else if (!QChar::isSpace(c) && QChar::category(c) != QChar::Other_Format) {
                    run += QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
                    wordLast = false;
                }
            }
            if (!run.isEmpty())
                found << run;
            if (found.isEmpty())
                continue;
            runs.between << found;
            if (k == 0 && !wordFirst)
                runs.leading << found.first();
            if (k + 1 == parts.size() && !wordLast)
                runs.trailing << found.last();
        }
    }
    return runs;
}

bool fits(const QString& signs, const QStringList& runs) { return signs.isEmpty() || runs.contains(signs); }

// The names of months and weekdays in the locale and in English, and the
// literal words of `formats`.
std::vector<Phrase> dateWords(const QLocale& locale, const QStringList& formats)
{
    Phrases words;
    for (const QLocale& loc : {locale, QLocale::c()}) {
        for (int m = 1; m <= 12; ++m)
            for (const QString& name :
                 {loc.monthName(m, QLocale::LongFormat), loc.monthName(m, QLocale::ShortFormat),
                  loc.standaloneMonthName(m, QLocale::LongFormat), loc.standaloneMonthName(m, QLocale::ShortFormat)})
                words.add(name, [m](Phrase& p) { p.months |= quint16(1 << m); });
        for (int d = 1; d <= 7; ++d)
            for (const QLocale::FormatType f : {QLocale::LongFormat, QLocale::ShortFormat})
                for (const QString& name : {loc.dayName(d, f), loc.standaloneDayName(d, f)})
                    words.add(name, [d](Phrase& p) { p.days |= quint8(1 << d); });
    }
    for (const QString& word : literalWords(formats))
        words.add(word, [](Phrase& p) { p.literal = true; });
    return std::move(words).sorted();
}

// The AM/PM texts of the locale and of English, and the literal words of `formats`.
std::vector<Phrase> timeWords(const QLocale& locale, const QStringList& formats)
{
    Phrases words;
    for (const QLocale& loc : {locale, QLocale::c()}) {
        words.add(loc.amText(), [](Phrase& p) { p.half = 1; });
        words.add(loc.pmText(), [](Phrase& p) { p.half = 2; });
    }
    for (const QString& word : literalWords(formats))
        words.add(word, [](Phrase& p) { p.literal = true; });
    return std::move(words).sorted();
}

// The phrases of the last locale and patterns asked for: a list of many
// texts reads them in one locale.
template <typename Make>
const std::vector<Phrase>& remembered(const QLocale& locale, const QStringList& formats, Make make)
{
    struct Last {
        QLocale locale;
        QStringList formats;
        std::vector<Phrase> phrases;
    };
    thread_local std::optional<Last> last;
    if (!last || last->locale != locale || last->formats != formats)
        last = Last{locale, formats, make(locale, formats)};
    return last->phrases;
}

// 'd', 'M' and 'y' in the order a date pattern has them.
QList<QChar> fieldOrder(const QString& pattern)
{
    QList<QChar> order;
    for (const FormatPart& p : formatParts(pattern)) {
        const QChar c = p.field ? p.text.at(0) : QChar();
        if (p.field && p.text.startsWith(QLatin1String("ddd")))
            continue;  // a weekday name, read as a word
        if ((c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y')) && !order.contains(c))
            order.append(c);
    }
    return order;
}

bool namesMonths(const QString& pattern)
{
    for (const FormatPart& p : formatParts(pattern))
        if (p.field && p.text.startsWith(QLatin1String("MMM")))
            return true;
    return false;
}

QString plainDigits(const QString& text) { return LocaleText::asciiDigits(text).trimmed(); }

// The locale's decimal sign and zero digit, looked up once for the many
// texts of a grid.
struct Signs {
    QLocale locale;
    QString decimal;
    QString zero;
};

const Signs& signsOf(const QLocale& locale)
{
    thread_local std::optional<Signs> last;
    if (!last || last->locale != locale)
        last = Signs{locale, locale.decimalPoint(), locale.zeroDigit()};
    return *last;
}

// The locale's digits for ASCII ones.
QString localDigits(QString text, const QLocale& locale)
{
    const QString& zero = signsOf(locale).zero;
    if (zero == QLatin1String("0"))
        return text;
    if (zero.size() == 1) {  // in place: a grid of many rows shows these
        for (QChar& c : text)
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                c = QChar(char16_t(zero.at(0).unicode() + (c.unicode() - u'0')));
        return text;
    }
    const char32_t first = zero.toUcs4().value(0);
    QString out;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            const char32_t digit = first + (c.unicode() - u'0');
            out += QString::fromUcs4(&digit, 1);
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

namespace LocaleText {

QString asciiDigits(const QString& text)
{
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return text;
    QString out;
    for (const uint c : text.toUcs4()) {
        if (QChar::category(c) == QChar::Other_Format)
            continue;
        if (isDigit(c))
            out += QChar(u'0' + QChar::digitValue(char32_t(c)));
        else
            out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
    }
    return out;
}

QString dateFormat(const QLocale& locale, QLocale::FormatType type)
{
    std::vector<FormatPart> parts = formatParts(locale.dateFormat(type));
    for (FormatPart& p : parts)
        if (isFieldOf(p, 'y'))
            p.text = QStringLiteral("yyyy");
    return joinParts(parts);
}

namespace {

// A time pattern without its zone part (plain times have none).
QString withoutZone(const QString& pattern)
{
    std::vector<FormatPart> parts;
    for (FormatPart& p : formatParts(pattern)) {
        if (isFieldOf(p, 't'))
            continue;
        if (!p.field && !parts.empty() && !parts.back().field)
            parts.back().text += p.text;  // the text around the zone joins up
        else
            parts.push_back(std::move(p));
    }
    for (FormatPart& p : parts)
        if (!p.field)
            p.text = withoutEmptyBrackets(p.text);
    // Blanks that led to the zone or followed it: "9時30分00秒 " ends at its 秒.
    if (!parts.empty() && !parts.front().field) {
        QString& text = parts.front().text;
        qsizetype blanks = 0;
        while (blanks < text.size() && text.at(blanks).isSpace())
            ++blanks;
        text.remove(0, blanks);
    }
    // And a comma that led to it: Albanian's "9:30:05 E PASDITES, CET".
    if (!parts.empty() && !parts.back().field) {
        static const QString separators = QStringLiteral(",;\u060C\u3001");
        QString& text = parts.back().text;
        while (!text.isEmpty() && (text.back().isSpace() || separators.contains(text.back())))
            text.chop(1);
    }
    std::erase_if(parts, [](const FormatPart& p) { return !p.field && p.text.isEmpty(); });
    return joinParts(parts);
}

}  // namespace

QString timeFormat(const QLocale& locale) { return withoutZone(locale.timeFormat(QLocale::LongFormat)); }

QString date(const QDate& d, const QLocale& locale, QLocale::FormatType type)
{
    return d.isValid() ? locale.toString(d, dateFormat(locale, type)) : QString();
}

QString time(const QTime& t, const QLocale& locale)
{
    return t.isValid() ? locale.toString(t, timeFormat(locale)) : QString();
}

QString dateTime(const QDateTime& dt, const QLocale& locale)
{
    if (!dt.isValid())
        return QString();
    return date(dt.date(), locale) + QLatin1Char(' ') + time(dt.time(), locale);
}

QString number(double value, int decimals, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(value, 'f', decimals < 0 ? QLocale::FloatingPointShortest : decimals);
}

QString generalNumber(double value, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(value, 'G', 15);
}

QString watchTime(double seconds, const QLocale& locale)
{
    if (!std::isfinite(seconds) || std::fabs(seconds) * 100 >= 9.2e18)
        return QString();
    // Whole hundredths first, so 59.999 carries into the minute instead of
    // showing 60 seconds.
    const qint64 cs = std::llround(std::fabs(seconds) * 100);
    // Written in place: a grid of many rows shows one of these a row.
    char16_t digits[40];
    char16_t* p = digits;
    const auto two = [&p](qint64 n) {
        char16_t reversed[20];
        int k = 0;
        do {
            reversed[k++] = char16_t(u'0' + n % 10);
            n /= 10;
        } while (n > 0);
        if (k < 2)
            reversed[k++] = u'0';
        while (k > 0)
            *p++ = reversed[--k];
    };
    if (seconds < 0 && cs != 0)
        *p++ = u'-';
    two(cs / 360000);
    *p++ = u':';
    two((cs / 6000) % 60);
    *p++ = u'\'';
    two((cs / 100) % 60);
    const qsizetype head = p - digits;
    two(cs % 100);
    const QString& decimal = signsOf(locale).decimal;
    QString text;
    text.reserve(p - digits + decimal.size());
    text.append(QStringView(digits, head)).append(decimal).append(QStringView(digits + head, p - digits - head));
    return localDigits(text, locale);
}

int fullYear(int twoDigitYear, const QDate& today)
{
    const int first = today.year() - 80;
    int year = first - first % 100 + twoDigitYear;
    if (year < first)
        year += 100;
    return year;
}

std::optional<QDate> readDate(const QString& typed, const QLocale& locale, const QString& format, const QDate& today)
{
    const QString text = typed.trimmed();
    static const QRegularExpression iso(QStringLiteral("^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})$"));
    if (const QRegularExpressionMatch m = iso.match(text); m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        return d.isValid() ? std::optional(d) : std::nullopt;
    }

    const QString pattern = format.isEmpty() ? locale.dateFormat(QLocale::ShortFormat) : format;
    const QStringList formats = {pattern, locale.dateFormat(QLocale::ShortFormat),
                                 locale.dateFormat(QLocale::LongFormat)};
    const QString signs = literalSigns(formats, QStringLiteral("/.-,"));
    const std::optional<Reading> reading = Scanner(text, remembered(locale, formats, dateWords), signs).read();
    if (!reading)
        return std::nullopt;
    // One sign or the locale's own run of them between two pieces: "//1//2//" is no date.
    const SignRuns runs = signRuns(formats);
    QStringList between = runs.between;
    for (const QChar c : signs)
        if (!c.isSpace())
            between << QString(c);
    QStringList numbers;
    std::vector<const Phrase*> names;
    for (size_t k = 0; k < reading->pieces.size(); ++k) {
        const Piece& piece = reading->pieces[k];
        if (!fits(piece.signsBefore, k == 0 ? runs.leading : between))
            return std::nullopt;
        if (!piece.digits.isEmpty())
            numbers << piece.digits;
        else if (piece.phrase)
            names.push_back(piece.phrase);
        else
            return std::nullopt;  // a word that is no name
    }
    if (!fits(reading->signsAfter, runs.trailing))
        return std::nullopt;

    // Two numbers need a month's name; where a name could be either, the
    // weekday comes first ("mar, 10 mar 2024").
    const Phrase* monthName = nullptr;
    if (numbers.size() == 2) {
        for (const Phrase* p : names)
            if (p->months != 0 && (!monthName || (p->days == 0 && !p->literal) || monthName->days != 0))
                monthName = p;
        if (!monthName || std::popcount(monthName->months) != 1)
            return std::nullopt;
    }
    const int namedMonth = monthName ? std::countr_zero(monthName->months) : 0;

    QList<QChar> order = fieldOrder(pattern);
    if (namedMonth > 0)
        for (const QString& p : {pattern, locale.dateFormat(QLocale::LongFormat)})
            if (namesMonths(p)) {
                order = fieldOrder(p);
                break;
            }
    if (order.size() != 3)
        order = {QLatin1Char('d'), QLatin1Char('M'), QLatin1Char('y')};
    if (namedMonth > 0) {
        order.removeAll(QLatin1Char('M'));
        if (numbers.size() == 2 && numbers.at(0).size() == 4 && numbers.at(1).size() <= 2)
            order = {QLatin1Char('y'), QLatin1Char('d')};
        else if (numbers.size() == 2 && numbers.at(1).size() == 4 && numbers.at(0).size() <= 2)
            order = {QLatin1Char('d'), QLatin1Char('y')};
    }
    if (numbers.size() != order.size())
        return std::nullopt;
    // Four digits first: year, month, day, whatever the locale's order.
    if (namedMonth == 0 && numbers.at(0).size() == 4 && order.at(0) != QLatin1Char('y'))
        order = {QLatin1Char('y'), QLatin1Char('M'), QLatin1Char('d')};

    int day = 0, month = namedMonth, year = -1;
    for (qsizetype i = 0; i < order.size(); ++i) {
        const QString& n = numbers.at(i);
        switch (order.at(i).unicode()) {
        case 'd':
            if (n.size() > 2)
                return std::nullopt;
            day = n.toInt();
            break;
        case 'M':
            if (n.size() > 2)
                return std::nullopt;
            month = n.toInt();
            break;
        default:
            if (n.size() != 2 && n.size() != 4)
                return std::nullopt;
            year = n.size() == 2 ? fullYear(n.toInt(), today) : n.toInt();
        }
    }
    const QDate d(year, month, day);
    if (!d.isValid())
        return std::nullopt;
    // Every other name is a word of the locale's dates or the date's weekday.
    for (const Phrase* p : names)
        if (p != monthName && !p->literal && !(p->days & (1 << d.dayOfWeek())))
            return std::nullopt;
    return d;
}

std::optional<QTime> readTime(const QString& typed, const QLocale& locale)
{
    const QString text = typed.trimmed();
    const QStringList formats = {withoutZone(locale.timeFormat(QLocale::ShortFormat)),
                                 withoutZone(locale.timeFormat(QLocale::LongFormat))};
    // Between the numbers, ":" or the signs of the locale's times; around an
    // AM/PM text its own signs too: "p.m.", "منجهند، شام".
    const QString clockSigns = literalSigns(formats, QStringLiteral(":"));
    const QString signs = clockSigns + QStringLiteral(".") + locale.amText() + locale.pmText();
    const std::optional<Reading> reading =
        text.isEmpty() ? std::nullopt : Scanner(text, remembered(locale, formats, timeWords), signs).read();
    if (!reading)
        return std::nullopt;
    const SignRuns runs = signRuns(formats);
    QStringList numbers;
    QString before, after;  // the letters of an AM/PM text before the hours or after the last number
    QString parting;        // the signs since the last number
    bool parted = false;    // a word of the locale's times stands since the last number
    for (size_t k = 0; k < reading->pieces.size(); ++k) {
        const Piece& piece = reading->pieces[k];
        if (k == 0 && !fits(piece.signsBefore, runs.leading))
            return std::nullopt;
        parting += piece.signsBefore;
        if (!piece.digits.isEmpty()) {
            if (!after.isEmpty() || piece.digits.size() > 2)
                return std::nullopt;
            if (!numbers.isEmpty()) {
                if (!parted && parting.isEmpty())
                    return std::nullopt;  // "1 2 3" is no time
                for (const QChar c : parting)
                    if (!clockSigns.contains(c))
                        return std::nullopt;
                // After a sign that also parts decimals and dates, the minutes
                // and seconds have their two digits: "1.5" is no time.
                if (piece.digits.size() < 2
                    && (parting.contains(QLatin1Char('.')) || parting.contains(QLatin1Char(','))))
                    return std::nullopt;
            }
            numbers << piece.digits;
            parting.clear();
            parted = false;
        } else if (piece.phrase && piece.phrase->literal && piece.phrase->half == 0) {
            parted = true;
        } else {
            (numbers.isEmpty() ? before : after) += piece.phrase ? fromChars(piece.phrase->text) : piece.word;
        }
    }
    if (!reading->pieces.empty() && !reading->pieces.back().digits.isEmpty()
        && !fits(reading->signsAfter, runs.trailing))
        return std::nullopt;
    if (!before.isEmpty() && !after.isEmpty())
        return std::nullopt;
    int half = 0;  // 1 AM, 2 PM
    if (const QString period = before + after; !period.isEmpty()) {
        const QString key = dayPeriodKey(period);
        if (key == dayPeriodKey(locale.amText()) || key == QLatin1String("am") || key == QLatin1String("a"))
            half = 1;
        else if (key == dayPeriodKey(locale.pmText()) || key == QLatin1String("pm") || key == QLatin1String("p"))
            half = 2;
        else
            return std::nullopt;
    }
    if (numbers.isEmpty() || numbers.size() > 3 || (numbers.size() == 1 && half == 0))
        return std::nullopt;
    int hour = numbers.at(0).toInt();
    if (half != 0) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        hour = hour % 12 + (half == 2 ? 12 : 0);
    }
    const QTime t(hour, numbers.value(1).toInt(), numbers.value(2).toInt());
    return t.isValid() ? std::optional(t) : std::nullopt;
}

std::optional<QDateTime> readDateTime(const QString& typed, const QLocale& locale)
{
    const QString text = typed.trimmed();
    const QDateTime iso = QDateTime::fromString(text, Qt::ISODate);
    if (iso.isValid())
        return QDateTime(iso.date(), iso.time());
    const QDateTime spaced = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (spaced.isValid())
        return spaced;
    if (const std::optional<QDate> d = readDate(text, locale))
        return QDateTime(*d, QTime(0, 0));
    // The date's words, then the time's.
    static const QRegularExpression blank(QStringLiteral("\\s+"));
    const QStringList words = text.split(blank, Qt::SkipEmptyParts);
    for (qsizetype cut = 1; cut < words.size(); ++cut) {
        const std::optional<QDate> d = readDate(words.mid(0, cut).join(QLatin1Char(' ')), locale);
        if (!d)
            continue;
        if (const std::optional<QTime> t = readTime(words.mid(cut).join(QLatin1Char(' ')), locale))
            return QDateTime(*d, *t);
    }
    return std::nullopt;
}

std::optional<double> readNumber(const QString& typed, const QLocale& locale)
{
    // Qt's own reader refuses some of its locales' numbers (a sign with a
    // direction mark, digits of another script, an exponent in words): the
    // text is brought to ASCII digits and signs here, then read in the "." form.
    QString text = plainDigits(typed);
    if (text.isEmpty())
        return std::nullopt;
    const auto withSign = [&locale](QString part) {
        for (const auto& [sign, ascii] : {std::pair{plainDigits(locale.negativeSign()), QStringLiteral("-")},
                                          std::pair{QStringLiteral("\u2212"), QStringLiteral("-")},
                                          std::pair{plainDigits(locale.positiveSign()), QStringLiteral("+")}})
            if (!sign.isEmpty() && part.startsWith(sign))
                return ascii + part.mid(sign.size());
        return part;
    };
    text = withSign(text);
    if (const QString exponent = plainDigits(locale.exponential());
        !exponent.isEmpty() && exponent.compare(QLatin1String("e"), Qt::CaseInsensitive) != 0)
        text.replace(exponent, QStringLiteral("e"));
    if (const qsizetype e = text.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive); e >= 0)
        text = text.left(e + 1) + withSign(text.mid(e + 1));
    const QString decimal = plainDigits(locale.decimalPoint());
    const QString group = plainDigits(locale.groupSeparator());
    // A group sign is refused, never read one way here and another there:
    // under de_DE "25.500" is neither 25.5 nor 25500.
    if (!group.isEmpty() && group != decimal && text.contains(group))
        return std::nullopt;
    if (decimal != QLatin1String(".") && text.contains(decimal))
        text.replace(decimal, QLatin1String("."));
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double d = c.toDouble(text, &ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

std::optional<WatchTime> readWatchTime(const QString& typed, const QLocale& locale)
{
    static const QRegularExpression shown(
        QStringLiteral("^(?:([0-9]{1,9}):)?([0-9][0-9])'([0-9][0-9](?:[^0-9\\s:'eE+-]+[0-9][0-9]?)?)$"));
    const QRegularExpressionMatch m = shown.match(plainDigits(typed));
    if (!m.hasMatch())
        return std::nullopt;
    // The seconds are read as every typed number is, so a "." that is this
    // locale's group sign is no decimal sign here either.
    const std::optional<double> seconds = readNumber(m.captured(3), locale);
    if (!seconds)
        return std::nullopt;
    return WatchTime{m.captured(1).toLongLong(), m.captured(2).toLongLong(), *seconds};
}

}  // namespace LocaleText
