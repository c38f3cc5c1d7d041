#include "platform/EmptyPasteGuard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
// The one-line box a key sent to this widget types into: the widget itself,
// an editable combo box's or a date or number field's (which hand their keys
// on to it); null for any other.
QLineEdit* lineEditFor(QObject* receiver)
{
    if (auto* edit = qobject_cast<QLineEdit*>(receiver))
        return edit;
    if (auto* combo = qobject_cast<QComboBox*>(receiver))
        return combo->lineEdit();
    if (auto* field = qobject_cast<QAbstractSpinBox*>(receiver))
        return field->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    return nullptr;
}

// The clipboard a paste key reads: Ctrl+Shift+Insert takes the X11 selection
// where there is one, as the box itself does.
QClipboard::Mode modeOf(const QKeyEvent* key)
{
    const bool selection = key->key() == Qt::Key_Insert
        && (key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) == (Qt::ControlModifier | Qt::ShiftModifier);
    return selection && QGuiApplication::clipboard()->supportsSelection() ? QClipboard::Selection
                                                                          : QClipboard::Clipboard;
}
}  // namespace

EmptyPasteGuard::EmptyPasteGuard(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

EmptyPasteGuard::~EmptyPasteGuard()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool EmptyPasteGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!key->matches(QKeySequence::Paste))
        return false;
    const QLineEdit* edit = lineEditFor(watched);
    if (!edit || edit->isReadOnly())
        return false;
    if (!QGuiApplication::clipboard()->text(modeOf(key)).isEmpty())
        return false;
    key->accept();
    return true;
}
