/*
 * Turns a filter text into a tree of conditions that rows are tested against, and reads sort lists
 * and orders values for sorting. Criteria runs tokenize and then Parser, a recursive descent in
 * which OR binds loosest, then AND, then NOT, with parentheses and single comparisons at the
 * bottom. Every field name is turned into a column through the lookup while parsing, so evaluate
 * later reads a row only by column through RowValue. LIKE patterns become LikePattern atoms with
 * case-folded literal runs once, at parse time, and likeMatchAtoms walks them for each row. A bad
 * text is refused by throwing AppError: BadArguments for syntax, ItemNotFound for a field the
 * lookup does not know.
 */
#include "platform/RecordsetFilter.h"

#include "platform/AppError.h"
#include "platform/LocaleText.h"
#include "platform/TextOrder.h"

#include <QCollator>
#include <QDateTime>
#include <QRegularExpression>

#include <cmath>
#include <optional>
#include <vector>

namespace RecordsetExpr {

namespace {

// The error number every syntax refusal from badCriteria carries.
constexpr qint32 BadArguments = 3001;

// Never returns: it throws, naming the reason and quoting the whole criteria text, so callers need
// no value after calling it.
[[noreturn]] void badCriteria(const QString& text, const QString& why)
{
    throw AppError(BadArguments,
                   QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in conflict "
                                  "with one another. (%1 in \"%2\")")
                       .arg(why, text));
}

// Thrown when the lookup gives a negative column; the name is the one typed, with any brackets
// already removed.
[[noreturn]] void unknownField(const QString& name)
{
    throw AppError(ErrNo::ItemNotFound,
                   QStringLiteral("Item cannot be found in the collection corresponding to the requested name or "
                                  "ordinal. (%1)")
                       .arg(name));
}

// Keywords (AND, OR, NOT, IS, NULL, LIKE, ESCAPE, TRUE, FALSE) have no kind of their own: they
// arrive as Name tokens and isKeyword tells them apart, in any case.
enum class Tok { End, Name, Text, Number, Date, Op, LParen, RParen, Comma };

struct Token {
    Tok kind = Tok::End;
    QString text;  // identifier, operator, or literal text
    // Set only for Number tokens; every other kind leaves it 0.
    double number = 0;
};

// A single pass from left to right that always ends the list with an End token, so the parser can
// peek without a bounds check. For example, "[Age] >= 18 AND Name LIKE 'A*'" gives Name "Age", Op
// ">=", Number 18, Name "AND", Name "Name", Name "LIKE", Text "A*", End.
std::vector<Token> tokenize(const QString& s)
{
    std::vector<Token> out;
    int i = 0;
    const int n = s.size();
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('(')) {
            out.push_back({Tok::LParen, QStringLiteral("("), 0});
            ++i;
        } else if (c == QLatin1Char(')')) {
            out.push_back({Tok::RParen, QStringLiteral(")"), 0});
            ++i;
        } else if (c == QLatin1Char(',')) {
            out.push_back({Tok::Comma, QStringLiteral(","), 0});
            ++i;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quotes inside are doubled, as the program's quoting writes them.
            QString lit;
            // Skips the opening quote; the same character, single or double, is the one that must
            // close the text.
            ++i;
            bool closed = false;
            while (i < n) {
                if (s.at(i) == c) {
                    // A doubled quote is one quote in the text: 'It''s' reads as It's and goes on
                    // scanning.
                    if (i + 1 < n && s.at(i + 1) == c) {
                        lit.append(c);
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                lit.append(s.at(i++));
            }
            if (!closed)
                badCriteria(s, QStringLiteral("unterminated text"));
            out.push_back({Tok::Text, lit, 0});
        } else if (c == QLatin1Char('#')) {
            // A date literal runs to the next '#' with no way to escape it; its inner text is
            // trimmed and read later by parseDateLiteral.
            const int close = s.indexOf(QLatin1Char('#'), i + 1);
            if (close < 0)
                badCriteria(s, QStringLiteral("unterminated date"));
            out.push_back({Tok::Date, s.mid(i + 1, close - i - 1).trimmed(), 0});
            i = close + 1;
        } else if (c == QLatin1Char('[')) {
            // Brackets let a field name hold blanks or signs; the name ends at the first ']'.
            const int close = s.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0)
                badCriteria(s, QStringLiteral("unterminated name"));
            out.push_back({Tok::Name, s.mid(i + 1, close - i - 1), 0});
            i = close + 1;
        } else if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('=') || c == QLatin1Char('!')) {
            QString op(c);
            // Only "<=", ">=", "<>", "==" and "!=" take a second character, so "=<" becomes two
            // tokens and the parser refuses the second one as a missing value.
            if (i + 1 < n
                && (s.at(i + 1) == QLatin1Char('=') || (c == QLatin1Char('<') && s.at(i + 1) == QLatin1Char('>'))))
                op.append(s.at(++i));
            if (op == QLatin1String("!"))
                badCriteria(s, QStringLiteral("unexpected '!'"));
            // "!=" and "==" are rewritten to "<>" and "=" here, so evaluate only ever sees six
            // operators.
            if (op == QLatin1String("!="))
                op = QStringLiteral("<>");
            if (op == QLatin1String("=="))
                op = QStringLiteral("=");
            out.push_back({Tok::Op, op, 0});
            ++i;
        } else if (c.isDigit() || c == QLatin1Char('.')
                   || ((c == QLatin1Char('-') || c == QLatin1Char('+')) && i + 1 < n
                       && (s.at(i + 1).isDigit() || s.at(i + 1) == QLatin1Char('.')))) {
            int j = i + 1;
            while (j < n && (s.at(j).isDigit() || s.at(j) == QLatin1Char('.')))
                ++j;
            if (j < n && (s.at(j) == QLatin1Char('e') || s.at(j) == QLatin1Char('E'))) {
                int k = j + 1;
                if (k < n && (s.at(k) == QLatin1Char('-') || s.at(k) == QLatin1Char('+')))
                    ++k;
                // The exponent is taken only when a digit follows the 'e' and its optional sign;
                // otherwise the 'e' is left to start the next token.
                if (k < n && s.at(k).isDigit()) {
                    j = k;
                    while (j < n && s.at(j).isDigit())
                        ++j;
                }
            }
            bool ok = false;
            const QString numText = s.mid(i, j - i);
            const double d = numText.toDouble(&ok);  // always "." whatever the locale
            if (!ok)
                badCriteria(s, QStringLiteral("bad number '%1'").arg(numText));
            out.push_back({Tok::Number, numText, d});
            i = j;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i + 1;
            // A '.' is part of a bare name, so "Orders.Total" is one Name token.
            while (j < n && (s.at(j).isLetterOrNumber() || s.at(j) == QLatin1Char('_') || s.at(j) == QLatin1Char('.')))
                ++j;
            out.push_back({Tok::Name, s.mid(i, j - i), 0});
            i = j;
        } else {
            badCriteria(s, QStringLiteral("unexpected '%1'").arg(c));
        }
    }
    out.push_back({Tok::End, QString(), 0});
    return out;
}

// Case-blind, so "and", "And" and "AND" all count as the keyword.
bool isKeyword(const Token& t, const char* word)
{
    return t.kind == Tok::Name && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Reads a date literal, trying in turn an ISO date-time, "yyyy-MM-dd HH:mm:ss", an ISO date,
// month-first "M/d/yyyy" with an optional time after the first blank, and last the user's locale
// through LocaleText. On return *time is valid only if a time was read, and the date is invalid if
// nothing read; "3/4/2024 10:00:00" gives March 4, 2024 with 10:00.
QDate parseDateLiteral(const QString& t, QTime* time)
{
    *time = QTime();
    QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (dt.isValid()) {
        *time = dt.time();
        return dt.date();
    }
    QDate d = QDate::fromString(t, Qt::ISODate);
    if (!d.isValid()) {
        // Date literals between # are month first, as the query language reads them.
        const QString datePart = t.section(QLatin1Char(' '), 0, 0);
        d = QDate::fromString(datePart, QStringLiteral("M/d/yyyy"));
        if (d.isValid() && t.contains(QLatin1Char(' ')))
            *time = Value(t.section(QLatin1Char(' '), 1)).toTime();
    }
    // Otherwise the user's own text, read as typed text is.
    if (!d.isValid())
        d = LocaleText::readDate(t).value_or(QDate());
    return d;
}

// Booleans count as numbers, so a Yes/No field compares with a number literal by value.
bool isNumberKind(Value::Kind k)
{
    return k == Value::Kind::Long || k == Value::Kind::Double || k == Value::Kind::Boolean;
}

double numberOf(const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Long: return v.toLong();
    // True is -1 and False is 0, so True sorts and compares below False.
    case Value::Kind::Boolean: return v.toBool() ? -1 : 0;
    default: return v.toDouble();
    }
}

// Puts every date-like value on one scale: a date at midnight, a time on the fixed day 1899-12-30,
// text read as a date literal or else as "HH:mm:ss". Nothing for other kinds or for unreadable
// text, which leaves the pair unordered.
std::optional<QDateTime> dateTimeOf(const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Date: return QDateTime(v.toDate(), QTime(0, 0));
    case Value::Kind::Time: return QDateTime(QDate(1899, 12, 30), v.toTime());
    case Value::Kind::DateTime: return v.toDateTime();
    case Value::Kind::Text: {
        QTime t;
        const QDate d = parseDateLiteral(v.toText().trimmed(), &t);
        if (d.isValid())
            return QDateTime(d, t.isValid() ? t : QTime(0, 0));
        const QTime tm = QTime::fromString(v.toText().trimmed(), QStringLiteral("HH:mm:ss"));
        if (tm.isValid())
            return QDateTime(QDate(1899, 12, 30), tm);
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

int sign(double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

// Compares a field's value with a literal; nullopt when they cannot be compared.
std::optional<int> compareValues(const Value& field, const Value& lit)
{
    const Value::Kind fk = field.kind();
    const Value::Kind lk = lit.kind();
    // When either side is a number kind, both sides are compared as numbers if both are numbers or
    // numeric text (text "10" against 9 gives 1); otherwise as text if one side is text, and not
    // at all for a number against a date.
    if (isNumberKind(fk) || isNumberKind(lk)) {
        if ((isNumberKind(fk) || field.isNumeric()) && (isNumberKind(lk) || lit.isNumeric()))
            return sign(numberOf(field) - numberOf(lit));
        if (fk == Value::Kind::Text || lk == Value::Kind::Text)
            return TextOrder::compare(field.asText(), lit.asText());
        return std::nullopt;
    }
    if (field.isDateLike() || lit.isDateLike()) {
        const auto a = dateTimeOf(field);
        const auto b = dateTimeOf(lit);
        if (!a || !b)
            return std::nullopt;
        // A date compared with a time compares only what both have.
        if (fk == Value::Kind::Time || lk == Value::Kind::Time)
            return sign(double(a->time().msecsTo(b->time())) * -1.0);
        if (fk == Value::Kind::Date || lk == Value::Kind::Date)
            return sign(double(b->date().daysTo(a->date())));
        return sign(double(b->msecsTo(*a)));
    }
    return TextOrder::compare(field.asText(), lit.asText());
}

// The greedy two-pointer match: on a mismatch only the last star takes one
// more character, so no choice is ever tried twice (time |text| x |pattern|
// at worst, never exponential). A run of letters is matched whole, as the
// locale folds case; one wildcard takes one character, a code point.
bool likeMatchAtoms(QStringView text, const std::vector<LikeAtom>& atoms, QStringView runs)
{
    // The text is folded once here, the same way the pattern's runs were folded in
    // LikePattern::read, so the runs match it directly.
    const TextOrder::Folded t(text);
    const size_t n = atoms.size();
    size_t a = 0;
    size_t star = n;  // the last star seen; n: none yet
    qsizetype ti = 0, starText = 0;
    while (ti < t.size()) {
        // A star first tries to take nothing; its place in the pattern and in the text are kept so
        // that a later mismatch can come back and let it take one more character.
        if (a < n && atoms[a].kind == LikeAtom::Any) {
            star = a++;
            starText = ti;
            continue;
        }
        if (a < n && atoms[a].kind == LikeAtom::One) {
            ++a;
            ++ti;
            continue;
        }
        if (a < n) {
            // matchAt gives the position just past the run when the run matches at ti, else a
            // negative value.
            if (const qsizetype next = t.matchAt(ti, runs.sliced(atoms[a].from, atoms[a].length)); next >= 0) {
                ++a;
                ti = next;
                continue;
            }
        }
        if (star == n)
            return false;
        // Restarts just after the last star, with that star now covering one more character. For
        // pattern "%ab" and text "aab": "ab" fails at 0, so the star takes "a" and "ab" then
        // matches at 1.
        a = star + 1;
        ti = ++starText;
    }
    // Stars left over at the end of the text match nothing, so "abc" matches "abc%".
    while (a < n && atoms[a].kind == LikeAtom::Any)
        ++a;
    return a == n;
}

}  // namespace

// One node type serves the whole tree: Or and And use left and right, Not uses left only, and the
// leaves use column together with op and literal for Compare, or literal and pattern for Like.
// Children are owned through unique_ptr, so the tree is freed with its root. A node left at its
// default type Never fails every row.
struct Node {
    enum class Type { Or, And, Not, Compare, Like, IsNull, IsNotNull, Never };
    Type type = Type::Never;
    std::unique_ptr<Node> left, right;
    int column = -1;
    QString op;
    Value literal;
    LikePattern pattern;
};

namespace {

class Parser {
public:
    // Tokenizing happens here, so a bad token is refused before any parsing starts.
    Parser(const QString& text, const FieldLookup& lookup) : m_text(text), m_lookup(lookup), m_toks(tokenize(text)) {}

    // The whole text must form one expression: anything left over is refused. An empty text is
    // refused too, since the first token then is End where a field name is needed.
    std::unique_ptr<Node> parseAll()
    {
        auto n = parseOr();
        if (peek().kind != Tok::End)
            badCriteria(m_text, QStringLiteral("unexpected '%1'").arg(peek().text));
        return n;
    }

private:
    const Token& peek() const { return m_toks[m_i]; }
    // Never steps past the final End token, so taking again at the end keeps returning End.
    const Token& take() { return m_toks[m_i < m_toks.size() - 1 ? m_i++ : m_i]; }

    // Left-associative: "a OR b OR c" becomes Or(Or(a, b), c).
    std::unique_ptr<Node> parseOr()
    {
        auto left = parseAnd();
        while (isKeyword(peek(), "OR")) {
            take();
            auto n = std::make_unique<Node>();
            n->type = Node::Type::Or;
            n->left = std::move(left);
            n->right = parseAnd();
            left = std::move(n);
        }
        return left;
    }

    // AND binds tighter than OR: "a OR b AND c" becomes Or(a, And(b, c)).
    std::unique_ptr<Node> parseAnd()
    {
        auto left = parseUnary();
        while (isKeyword(peek(), "AND")) {
            take();
            auto n = std::make_unique<Node>();
            n->type = Node::Type::And;
            n->left = std::move(left);
            n->right = parseUnary();
            left = std::move(n);
        }
        return left;
    }

    std::unique_ptr<Node> parseUnary()
    {
        // NOT applies to one unary term only, so "NOT a AND b" becomes And(Not(a), b); it may
        // repeat, as in "NOT NOT a".
        if (isKeyword(peek(), "NOT")) {
            take();
            auto n = std::make_unique<Node>();
            n->type = Node::Type::Not;
            n->left = parseUnary();
            return n;
        }
        if (peek().kind == Tok::LParen) {
            take();
            auto n = parseOr();
            if (peek().kind != Tok::RParen)
                badCriteria(m_text, QStringLiteral("missing ')'"));
            take();
            return n;
        }
        return parseComparison();
    }

    // Only constants are accepted on the right: text, a number, a #date#, NULL, TRUE or FALSE. Any
    // other name, such as a second field, is refused as "a value was expected".
    Value parseLiteral()
    {
        const Token t = take();
        switch (t.kind) {
        case Tok::Text: return Value(t.text);
        case Tok::Number: {
            const double d = t.number;
            // Whole numbers within the 32-bit range become 32-bit integers and every other number
            // stays a double: 18 gives qint32 18, while 2.5 and 3e9 stay doubles.
            if (d == std::floor(d) && std::abs(d) <= 2147483647.0)
                return Value(qint32(d));
            return Value(d);
        }
        case Tok::Date: {
            QTime time;
            const QDate d = parseDateLiteral(t.text, &time);
            if (!d.isValid()) {
                // A #...# literal that holds no date may still be a plain time such as #14:30:00#.
                const QTime only = QTime::fromString(t.text, QStringLiteral("HH:mm:ss"));
                if (only.isValid())
                    return Value(only);
                badCriteria(m_text, QStringLiteral("bad date '%1'").arg(t.text));
            }
            // A date-time at exactly midnight is stored as a plain date, so #2024-03-04 00:00:00#
            // compares as a date, by days.
            if (time.isValid() && time != QTime(0, 0))
                return Value(QDateTime(d, time));
            return Value(d);
        }
        case Tok::Name:
            if (t.text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
                return Value::null();
            if (t.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
                return Value(true);
            if (t.text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
                return Value(false);
            break;
        default: break;
        }
        badCriteria(m_text, QStringLiteral("a value was expected"));
    }

    // The field always comes first and is turned into a column here; "5 < [A]" is refused. After
    // it come IS [NOT] NULL, [NOT] LIKE with an optional ESCAPE, or an operator and a literal.
    std::unique_ptr<Node> parseComparison()
    {
        const Token nameTok = take();
        if (nameTok.kind != Tok::Name)
            badCriteria(m_text, QStringLiteral("a field name was expected"));
        const int column = m_lookup(nameTok.text);
        if (column < 0)
            unknownField(nameTok.text);
        auto n = std::make_unique<Node>();
        n->column = column;
        if (isKeyword(peek(), "IS")) {
            take();
            bool negate = false;
            if (isKeyword(peek(), "NOT")) {
                take();
                negate = true;
            }
            if (!isKeyword(peek(), "NULL"))
                badCriteria(m_text, QStringLiteral("NULL expected after IS"));
            take();
            n->type = negate ? Node::Type::IsNotNull : Node::Type::IsNull;
            return n;
        }
        bool notLike = false;
        if (isKeyword(peek(), "NOT")) {
            take();
            notLike = true;
            if (!isKeyword(peek(), "LIKE"))
                badCriteria(m_text, QStringLiteral("LIKE expected after NOT"));
        }
        if (isKeyword(peek(), "LIKE")) {
            take();
            const Value lit = parseLiteral();
            n->type = Node::Type::Like;
            n->literal = lit;
            char32_t escape = 0;
            if (isKeyword(peek(), "ESCAPE")) {
                take();
                // The first code point of the ESCAPE text is the escape character; an empty text
                // leaves 0, which means no escape.
                const QString esc = parseLiteral().asText();
                if (!esc.isEmpty())
                    escape = esc.toUcs4().front();
            }
            // Built with the filter rules, so '*' and '?' are wildcards beside '%' and '_'; a
            // number literal is matched as its text.
            n->pattern = LikePattern::filter(lit.asText(), escape);
            if (notLike) {
                auto outer = std::make_unique<Node>();
                outer->type = Node::Type::Not;
                outer->left = std::move(n);
                return outer;
            }
            return n;
        }
        if (peek().kind != Tok::Op)
            badCriteria(m_text, QStringLiteral("a comparison was expected after '%1'").arg(nameTok.text));
        n->type = Node::Type::Compare;
        n->op = take().text;
        n->literal = parseLiteral();
        return n;
    }

    QString m_text;
    const FieldLookup& m_lookup;
    std::vector<Token> m_toks;
    size_t m_i = 0;
};

// AND and OR short-circuit, so the right side is not evaluated when the left side already decides
// the result.
bool evaluate(const Node& n, const RowValue& row)
{
    switch (n.type) {
    case Node::Type::Or: return evaluate(*n.left, row) || evaluate(*n.right, row);
    case Node::Type::And: return evaluate(*n.left, row) && evaluate(*n.right, row);
    case Node::Type::Not: return !evaluate(*n.left, row);
    // Empty values count as Null here, in the same way Compare and Like treat them.
    case Node::Type::IsNull: return row(n.column).isNullOrEmpty();
    case Node::Type::IsNotNull: return !row(n.column).isNullOrEmpty();
    case Node::Type::Never: return false;
    case Node::Type::Like: {
        const Value& v = row(n.column);
        if (v.isNullOrEmpty() || n.literal.isNullOrEmpty())
            return false;
        return n.pattern.matches(v.asText());
    }
    case Node::Type::Compare: {
        const Value& v = row(n.column);
        // "= NULL" matches nothing, like any comparison with Null.
        if (v.isNullOrEmpty() || n.literal.isNullOrEmpty())
            return false;
        std::optional<int> c;
        // An AppError thrown while comparing fails just this row instead of the whole filter.
        try {
            c = compareValues(v, n.literal);
        } catch (const AppError&) {
            return false;
        }
        // Values that cannot be ordered, such as a number against a date, fail every operator,
        // "<>" included.
        if (!c)
            return false;
        if (n.op == QLatin1String("="))
            return *c == 0;
        if (n.op == QLatin1String("<>"))
            return *c != 0;
        if (n.op == QLatin1String("<"))
            return *c < 0;
        if (n.op == QLatin1String(">"))
            return *c > 0;
        if (n.op == QLatin1String("<="))
            return *c <= 0;
        if (n.op == QLatin1String(">="))
            return *c >= 0;
        return false;
    }
    }
    return false;
}

}  // namespace

// Parses at once, so any syntax or field-name error is thrown from the constructor. The lookup is
// used only while this constructor runs, since the tree keeps columns and not names.
Criteria::Criteria(const QString& text, const FieldLookup& lookup)
{
    Parser p(text, lookup);
    m_root = p.parseAll();
}

// Defined here, where Node is a complete type, so the owned tree can be destroyed and moved.
Criteria::~Criteria() = default;
Criteria::Criteria(Criteria&&) noexcept = default;
Criteria& Criteria::operator=(Criteria&&) noexcept = default;

// A Criteria that has no root, as after a move, matches no row.
bool Criteria::matches(const RowValue& row) const { return m_root && evaluate(*m_root, row); }

// Compiles a pattern into atoms: Any for '%' (and '*' for filters), One for '_' (and '?'), and Run
// for a stretch of literal characters whose folded forms are appended to m_runs. The escape makes
// the next character literal, even a wildcard or the escape itself: with '\', "10\%%" gives Run
// "10%" then Any.
LikePattern LikePattern::read(QStringView pattern, char32_t escape, bool sql)
{
    LikePattern read;
    read.m_escape = escape;
    // Folded once, whole: each character keeps its place, so a run of
    // literal characters is the run of their folded forms.
    const TextOrder::Folded folded(pattern);
    qsizetype run = -1;  // where the current run begins in m_runs
    // Starts a new run at the current end of m_runs when none is open, then adds the folded
    // character.
    const auto literal = [&](qsizetype k) {
        if (run < 0)
            run = read.m_runs.size();
        read.m_runs += folded.foldOf(k);
    };
    // Closes the open run as an atom that points at its start and length in m_runs.
    const auto endRun = [&] {
        if (run >= 0)
            read.m_atoms.push_back({LikeAtom::Run, run, read.m_runs.size() - run});
        run = -1;
    };
    for (qsizetype k = 0; k < folded.size(); ++k) {
        // A character is a code point: an emoji is one as much as a letter is.
        const QStringView c = pattern.sliced(folded.offsetOf(k), folded.offsetOf(k + 1) - folded.offsetOf(k));
        // A surrogate pair is joined into one code point, so it can equal the escape character.
        const char32_t cp = c.size() == 2 ? QChar::surrogateToUcs4(c[0], c[1]) : char32_t(c[0].unicode());
        if (escape != 0 && cp == escape) {
            if (k + 1 < folded.size())
                literal(++k);
            else if (sql)
                read.m_never = true;  // as SQLite has it: an escape with nothing after it matches nothing
            else
                literal(k);  // at the very end, the escape stands for itself
        } else if (cp == U'%' || (!sql && cp == U'*')) {
            endRun();
            // Adjacent stars merge into one Any, since "%%a" matches exactly what "%a" does and
            // each extra star would only add more retrying.
            if (read.m_atoms.empty() || read.m_atoms.back().kind != LikeAtom::Any)
                read.m_atoms.push_back({LikeAtom::Any});
        } else if (cp == U'_' || (!sql && cp == U'?')) {
            endRun();
            read.m_atoms.push_back({LikeAtom::One});
        } else {
            literal(k);
        }
    }
    endRun();
    return read;
}

LikePattern LikePattern::filter(QStringView pattern, char32_t escape) { return read(pattern, escape, false); }

LikePattern LikePattern::sql(QStringView pattern, char32_t escape) { return read(pattern, escape, true); }

bool LikePattern::matches(QStringView text) const { return !m_never && likeMatchAtoms(text, m_atoms, m_runs); }

// Compiles the pattern on each call, using the filter rules and leaving the escape at its default.
bool likeMatch(const QString& text, const QString& pattern) { return LikePattern::filter(pattern).matches(text); }

// Reads a comma-separated sort list, with each key optionally followed by ASC or DESC and then
// NULLS FIRST or NULLS LAST. "[Last Name] DESC NULLS LAST, Age" gives the column of "Last Name"
// descending with nulls last, then Age ascending. An unknown name throws, and an empty text gives
// no keys.
QList<SortKey> parseSort(const QString& text, const FieldLookup& lookup)
{
    QList<SortKey> keys;
    const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString part : parts) {
        part = part.trimmed();
        if (part.isEmpty())
            continue;
        SortKey key;
        // Built once and shared by every call.
        static const QRegularExpression nulls(QStringLiteral("\\s+NULLS\\s+(FIRST|LAST)$"),
                                              QRegularExpression::CaseInsensitiveOption);
        if (const QRegularExpressionMatch m = nulls.match(part); m.hasMatch()) {
            key.nullsLast = m.captured(1).compare(QLatin1String("LAST"), Qt::CaseInsensitive) == 0;
            part = part.left(m.capturedStart()).trimmed();
        }
        QString name = part;
        const int blank = part.lastIndexOf(QLatin1Char(' '));
        // A part that ends in ']' is a bracketed name alone, so a blank inside the brackets is
        // never taken as the start of a direction word.
        if (blank > 0 && !part.endsWith(QLatin1Char(']'))) {
            const QString dir = part.mid(blank + 1);
            if (dir.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0) {
                key.descending = true;
                name = part.left(blank).trimmed();
            } else if (dir.compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0) {
                name = part.left(blank).trimmed();
            }
        }
        if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
            name = name.mid(1, name.size() - 2);
        key.column = lookup(name);
        if (key.column < 0)
            unknownField(name);
        keys.append(key);
    }
    return keys;
}

// Nulls and empty values sort before everything else, then numbers (booleans included), then
// date-like values, then text. So Long 3 sorts before "abc", and True (-1) sorts before 0.
int compareForSort(const Value& a, const Value& b, const QCollator& text)
{
    const bool an = a.isNullOrEmpty();
    const bool bn = b.isNullOrEmpty();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    auto rank = [](const Value& v) {
        if (isNumberKind(v.kind()))
            return 0;
        if (v.isDateLike())
            return 1;
        return 2;
    };
    const int ra = rank(a);
    const int rb = rank(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    if (ra == 0) {
        // Two Longs compare exactly as integers instead of through a subtraction in doubles.
        if (a.kind() == Value::Kind::Long && b.kind() == Value::Kind::Long) {
            const qint32 x = a.toLong(), y = b.toLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        return sign(numberOf(a) - numberOf(b));
    }
    if (ra == 1)  // as numbers: a day and its fraction, no date-time with a zone to build
        return sign(a.toDouble() - b.toDouble());
    // Text is ordered by the collator the caller passes in.
    return TextOrder::compare(text, a.toText(), b.toText());
}

}  // namespace RecordsetExpr
