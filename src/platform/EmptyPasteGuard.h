#pragma once

#include <QObject>

// Qt's one-line box pastes the clipboard's text over its selection even when
// the clipboard holds no text: Ctrl+V or Shift+Insert then empty the
// selection. That box sits inside more than the windows' own boxes (an
// editable combo box, a date field, a grid's cell editor), so one watcher
// over the whole application takes a paste key from every one of them while
// the clipboard has no text: a paste with nothing to paste changes nothing, as
// the context menu's Paste and the middle button already leave it. The
// multi-line boxes see to their own (TextArea). One is made at start-up.
class EmptyPasteGuard : public QObject {
public:
    explicit EmptyPasteGuard(QObject* parent = nullptr);
    ~EmptyPasteGuard() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
