/*
 * A plain text box that holds at most m_maxLength characters. Pasted and dropped text loses its
 * NUL characters and is cut to the room left, and typing into a full box is refused; both cases
 * emit inputRejected. The room left counts the current selection as free, since typing or pasting
 * replaces it.
 */
#include "platform/TextArea.h"

#include "platform/TypedText.h"

#include <QKeyEvent>
#include <QMimeData>

TextArea::TextArea(QWidget* parent) : QPlainTextEdit(parent) {}

bool TextArea::canInsertFromMimeData(const QMimeData* source) const
{
    return source && source->hasText() && !source->text().isEmpty();
}

void TextArea::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly() || !canInsertFromMimeData(source))
        return;
    QString text = source->text();
    TypedText::dropNul(text);
    // For example, with a limit of 10, 8 characters and no selection the room is 2, so a
    // 5-character paste inserts 2 and emits inputRejected.
    const qsizetype room = this->room();
    const bool cut = text.size() > room;
    if (cut) {
        // Never half a character.
        qsizetype n = room;
        // A cut that would end on a high surrogate drops it as well, so a surrogate pair is never
        // split.
        if (n > 0 && text.at(n - 1).isHighSurrogate())
            --n;
        text.truncate(n);
    }
    if (!text.isEmpty()) {
        insertPlainText(text);
        ensureCursorVisible();
    }
    if (cut)
        emit inputRejected();
}

void TextArea::keyPressEvent(QKeyEvent* event)
{
    // A character or a new line typed into a full box.
    const bool types = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        && ((!event->text().isEmpty() && event->text().at(0).isPrint()) || event->key() == Qt::Key_Return
            || event->key() == Qt::Key_Enter);
    // Control and Alt combinations, and keys that insert nothing, still reach the editor in a full
    // box, so shortcuts and movement keep working.
    if (types && !isReadOnly() && room() < 1) {
        event->accept();
        emit inputRejected();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

qsizetype TextArea::room() const
{
    // The document counts the separator after its last paragraph as well.
    const qsizetype length = document()->characterCount() - 1;
    const QTextCursor cursor = textCursor();
    const qsizetype selected = cursor.selectionEnd() - cursor.selectionStart();
    // For example, a limit of 5 with "abc" gives characterCount 4 and length 3; with one character
    // selected the room is 5 - (3 - 1) = 3, and it never drops below zero.
    return std::max<qsizetype>(qsizetype(m_maxLength) - (length - selected), 0);
}
