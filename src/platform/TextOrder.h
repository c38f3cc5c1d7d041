#pragma once

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <array>
#include <vector>

class QCollator;

// How texts compare in the user's locale, in one place: the order of the
// lists and how the case of letters folds when a text is searched for. The
// record sets' Sort and the database's LOCALE collation compare through it,
// and the database's LIKE, the record sets' filters and Find match through
// it, so what a list puts side by side, a search finds alike.
//
// The locale is the desktop's collation (LC_COLLATE where it is set apart
// from LANG), or the default a program or test set with QLocale::setDefault.
// Case folds as the locale's own capitals and small letters have it: full
// folding, so "STRASSE" finds "Straße", and Turkish dotted and dotless i in
// Turkish ("istanbul" finds "İstanbul", "ışık" finds "IŞIK"), where the
// other locales keep "ı" a letter of its own, as their order does.
namespace TextOrder {

// The name queries give the collation: "ORDER BY sName COLLATE LOCALE".
inline constexpr const char* CollationName = "LOCALE";

// This thread's collator for the current locale; made again when the locale changes.
const QCollator& collator();

// Only texts that differ in case alone are equal: where the locale also
// takes others for one (a soft hyphen it skips, an "Å" written as "A" and a
// ring), they still come in one order, code point by code point.
int compare(QStringView a, QStringView b);
int compare(const QCollator& order, QStringView a, QStringView b);

// How one locale folds the case of each character, worked out once a
// character.
class Folding {
public:
    explicit Folding(const QLocale& locale);
    // An ASCII character folded, or 0 where it folds to more than one unit.
    char16_t ascii(char16_t c) const { return m_ascii[c]; }
    // Any character folded: a view that holds until the next call.
    QStringView of(char32_t c) const;

private:
    QString make(char32_t c) const;
    QLocale m_locale;
    std::array<char16_t, 128> m_ascii{};
    mutable QHash<char32_t, QString> m_others;
};

// This thread's folding for the current locale, for a pass over many texts
// (as collator() is); made again when the locale changes.
const Folding& folding();

// Where a text is found in another, in units of the text searched.
struct Found {
    qsizetype start = -1;
    qsizetype length = 0;
    bool isFound() const { return start >= 0; }
};

// A text with its case folded, character by character (a character being a
// code point), and where each character's folded form lies: a match is
// always of whole characters of the text, though "ß" folds to two letters.
class Folded {
public:
    explicit Folded(QStringView text);
    Folded(QStringView text, const Folding& folding);

    QStringView text() const { return QStringView(m_folded.constData(), m_folded.size()); }
    // Characters of the original text.
    qsizetype size() const { return m_size; }
    // Where character k (size() for the end) begins in the original text.
    qsizetype offsetOf(qsizetype k) const { return m_starts.empty() ? k : m_starts[size_t(k)].source; }
    // Character k folded.
    QStringView foldOf(qsizetype k) const
    {
        return m_starts.empty()
            ? text().sliced(k, 1)
            : text().sliced(m_starts[size_t(k)].folded, m_starts[size_t(k) + 1].folded - m_starts[size_t(k)].folded);
    }
    // The character after a folded text matched from character k; -1 when
    // it does not match there or would end inside a character.
    qsizetype matchAt(qsizetype k, QStringView folded) const
    {
        if (!m_starts.empty())
            return matchAcross(k, folded);
        const qsizetype to = k + folded.size();
        return to <= m_folded.size() && !folded.isEmpty() && m_folded[k] == folded.front().unicode()
                && QStringView(m_folded.constData() + k, folded.size()) == folded
            ? to
            : -1;
    }
    // The first match of a folded text that begins at or after the offset
    // `from` of the original text.
    Found find(QStringView folded, qsizetype from = 0) const;

private:
    qsizetype matchAcross(qsizetype k, QStringView folded) const;
    struct Start {
        qsizetype source, folded;
    };
    QVarLengthArray<char16_t, 64> m_folded;
    // Empty while every character is one unit folded to one unit; else one
    // per character and one for the end.
    std::vector<Start> m_starts;
    qsizetype m_size = 0;
};

QString fold(QStringView text);

// Typed text against a list's entries, as Find and the search match: equal,
// or the beginning of the entry, once case is folded ("ışık" is "Işık" in
// Turkish). `wanted` is folded once for a pass over a list.
class Matcher {
public:
    explicit Matcher(QStringView wanted) : m_wanted(fold(wanted)) {}
    bool equals(QStringView text) const { return fold(text) == m_wanted; }
    bool begins(QStringView text) const { return fold(text).startsWith(m_wanted); }

private:
    QString m_wanted;
};

}  // namespace TextOrder
