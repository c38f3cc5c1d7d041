#pragma once

#include <QLocale>
#include <QString>
#include <QTime>

#include <functional>

class QLineEdit;

// The time-of-day boxes of the event window and the segment header: one
// reader and one check for both.
namespace TimeBox {

// The time of day a text names; invalid for a text that is no time. A date
// alone names midnight.
QTime read(const QString& text);

// The keys a box takes, as a list of character codes for the values filter
// ("8|13|32|48|..."): backspace, Enter, blank, the digits, ":", the letters
// of AM and PM, and every sign, letter and digit the locale writes its times
// and its AM/PM texts with.
QString keys(const QLocale& locale = QLocale());

// The key filter of a box: a key not among keys() is dropped and said with
// text 630 (exclamation). The key to use, 0 for none.
qint16 keyPress(qint16 keyAscii);

// The check made as the user leaves a box: an empty box or a time passes,
// the time rewritten with `format`. Anything else is said once (text 631),
// the box gets back what it held when it got the focus, and the focus
// returns to it. False when the text was refused.
bool check(QLineEdit* box, const std::function<QString(const QTime&)>& format);

}  // namespace TimeBox
