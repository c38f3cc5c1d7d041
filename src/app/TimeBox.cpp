#include "app/TimeBox.h"

#include "app/WindowServices.h"
#include "app/clsActiveControl.h"
#include "app/clsLibrary.h"
#include "app/clsTxtBoxHelper.h"
#include "platform/LocaleText.h"

#include <QLineEdit>
#include <QTimer>

namespace TimeBox {

QTime read(const QString& text)
{
    const clsLibrary* library = modapp::Library();
    return library ? library->TimeOfDay_g(text) : clsLibrary().TimeOfDay_g(text);
}

QString keys(const QLocale& locale)
{
    // What a box always took, then what the locale's times are written with:
    // the long time the box shows and the short one the reader also takes, in
    // the morning and the afternoon ("21.30.05", "오후 9시 30분 5초",
    // "21 h 30 min 05 s"), its AM/PM texts also where its times have none,
    // and its digits.
    QString typed = QStringLiteral("\b\r 0123456789:AMPamp") + locale.amText() + locale.pmText();
    for (const QTime& time : {QTime(9, 30, 5), QTime(21, 30, 5)})
        typed += LocaleText::time(time, locale) + locale.toString(time, QLocale::ShortFormat);
    for (int digit = 0; digit <= 9; ++digit)
        typed += locale.toString(digit);
    // The reader takes the letters in either case.
    typed += typed.toUpper() + typed.toLower();
    QStringList codes;
    for (const QChar c : typed) {
        const QString code = QString::number(c.unicode());
        // A character of two units comes as one key the filter never sees.
        if (!c.isSurrogate() && !codes.contains(code))
            codes << code;
    }
    return codes.join(QLatin1Char('|'));
}

qint16 keyPress(qint16 keyAscii)
{
    const qint16 kept = clsTxtBoxHelper().FilterKeyPressValuesPi(keyAscii, keys(), QStringLiteral("|"));
    if (kept == 0)
        WindowServices::showMessage(WindowServices::text(630, QStringLiteral("Only time-related keystrokes allowed")),
                                    48);
    return kept;
}

bool check(QLineEdit* box, const std::function<QString(const QTime&)>& format)
{
    if (box->text().isEmpty())
        return true;
    const QTime time = read(box->text());
    if (time.isValid()) {
        box->setText(format(time));
        return true;
    }
    WindowServices::showMessage(WindowServices::text(631, QStringLiteral("You have not entered a valid time")), 0);
    // Back to what the box held when it got the focus, and the focus stays.
    clsActiveControl* tracker = modapp::ThisApp() ? modapp::ThisApp()->ActiveControl_Po() : nullptr;
    if (tracker && tracker->Control_Pobj() == box)
        tracker->ControlUndo_Mf();
    // The focus change under way has to end first; the focus comes back then.
    QTimer::singleShot(0, box, [box] {
        box->activateWindow();
        box->setFocus();
    });
    return false;
}

}  // namespace TimeBox
