/*
 * Cleans and shortens text a user enters: dropNul strips NULs and shifts a cursor to match, and
 * head cuts a text to a short one-line quote.
 */
#include "platform/TypedText.h"

namespace TypedText {
namespace {
constexpr int QuotedLength = 40;
}

void dropNul(QString& text, int* pos)
{
    // With "a\0b\0c" and pos 3, one NUL stands before the cursor, so pos becomes 2 and the text
    // "abc".
    if (pos && *pos > 0)
        *pos -= int(QStringView(text).left(*pos).count(QChar(0)));
    text.remove(QChar(0));
}

QString head(const QString& text)
{
    qsizetype n = std::min(text.size(), qsizetype(QuotedLength));
    if (n < text.size() && n > 0 && text.at(n - 1).isHighSurrogate())
        --n;  // a character is never cut in two
    QString quoted = text.left(n);
    for (QChar& c : quoted)
        if (c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    if (n < text.size())
        quoted += QChar(0x2026);
    return quoted;
}
}  // namespace TypedText
