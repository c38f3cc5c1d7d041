#pragma once

#include <QPlainTextEdit>

#include <limits>

// The program's multi-line box. It takes only the plain text a paste or drop
// offers, whichever way it comes (keys, context menu, the middle button) and
// ignores anything else: Qt's own box crashes on X11 when the clipboard's
// owner is gone and the offered data holds no format at all.
//
// Like a line edit it can hold what the user brings in to a most: what a
// paste or drop brings past it is cut, a key typed past it is refused, and
// inputRejected says so. Text the program puts in stays whole.
class TextArea : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextArea(QWidget* parent = nullptr);

    int maxLength() const { return m_maxLength; }
    void setMaxLength(int chars) { m_maxLength = std::max(chars, 0); }

signals:
    void inputRejected();

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // How many more characters the box takes in place of its selection.
    qsizetype room() const;

    int m_maxLength = std::numeric_limits<int>::max();
};
