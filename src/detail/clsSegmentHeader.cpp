/*
 * Links the window's controls tagged EDITFIELD to the segment's fields, shows a segment's values
 * in them, and copies them back while reporting whether anything changed. Bind_p must run first,
 * since every other method walks the m_fields list it builds. TakeLoadedValues_p records each
 * field's value as loaded. CopyAndCompare_pf later measures the controls against those recorded
 * values. Each control kind (line edit, plain text edit, ComboBox, DatePicker, check box) has its
 * own rule for showing and for reading a value.
 */
#include "detail/clsSegmentHeader.h"

#include "app/TimeBox.h"
#include "app/WindowServices.h"
#include "app/clsCboBoxHelper.h"
#include "app/clsTxtBoxHelper.h"
#include "data/clsBrSegment.h"
#include "platform/ComboBox.h"
#include "platform/DatePicker.h"
#include "platform/LocaleText.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
const QString EditFieldTag = QStringLiteral("EDITFIELD");
// A time box cleared through its input mask holds this, which counts as no time.
const QString EmptyTimeMask = QStringLiteral("__:__:__ __");
const QString Crlf = QStringLiteral("\r\n");

// Only the fReviewed field, matched in any letter case, is compared by whether it is ticked rather
// than by its exact value.
bool isFlag(const QString& field) { return field.compare(QLatin1String("fReviewed"), Qt::CaseInsensitive) == 0; }
bool isTime(const QString& field) { return field.compare(QLatin1String("dtSegmentTime"), Qt::CaseInsensitive) == 0; }
// Null or empty counts as unticked; any other value is ticked when it converts to true.
bool ticked(const Value& v) { return !v.isNullOrEmpty() && v.toBool(); }
}  // namespace

void clsSegmentHeader::Bind_p(QWidget* root)
{
    // Cleared first so that binding again does not add every control a second time.
    m_fields.clear();
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // The tag is upper-cased before the compare, so "EditField" or "editfield" also marks a
        // control.
        if (w->property("Tag").toString().toUpper() != EditFieldTag)
            continue;
        clsEditField field;
        field.EditControl = w;
        // The field name is the object name without its first three characters, so
        // "txtsSegmentLabel" binds to "sSegmentLabel" and "cbolCategoryID" to "lCategoryID".
        field.FieldName = w->objectName().mid(3);
        m_fields.push_back(field);
    }
}

void clsSegmentHeader::TakeLoadedValues_p(const clsBrSegment& segment)
{
    // These values are the baseline that CopyAndCompare_pf compares against, so they must be taken
    // again after each load or save.
    for (clsEditField& f : m_fields)
        f.FieldValue = segment.Fields(f.FieldName);
}

void clsSegmentHeader::Show_p(const clsBrSegment& segment, clsCboBoxHelper& combos) const
{
    for (const clsEditField& f : m_fields) {
        QWidget* w = f.EditControl.data();
        const Value v = segment.Fields(f.FieldName);
        if (auto* box = qobject_cast<QLineEdit*>(w)) {
            // A time value is shown through timeText, which uses the locale's time format; any
            // other value is shown as its text.
            clsTxtBoxHelper::ShowWhole(box, v.kind() == Value::Kind::Time ? timeText(v.toTime()) : v.asText());
        } else if (auto* notes = qobject_cast<QPlainTextEdit*>(w)) {
            notes->setPlainText(v.asText());
        } else if (auto* cbo = qobject_cast<ComboBox*>(w)) {
            // Empty text clears the selection with index -1; otherwise the item whose item data
            // equals the value is selected.
            cbo->ListIndex(v.asText().isEmpty() ? -1 : combos.getListIndexOfItemData_pl(v, cbo));
        } else if (auto* picker = qobject_cast<DatePicker*>(w)) {
            picker->Value(v);
        } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
            check->setChecked(ticked(v));  // Null shows unticked
        } else {
            WindowServices::showMessage(QStringLiteral("Invalid type of control used in updateDisplay_mf"), 48);
        }
    }
}

QString clsSegmentHeader::timeText(const QTime& time) { return LocaleText::time(time); }

bool clsSegmentHeader::CopyAndCompare_pf(clsBrSegment& segment) const
{
    bool changed = false;
    for (const clsEditField& f : m_fields) {
        QWidget* w = f.EditControl.data();
        Value v;
        if (auto* box = qobject_cast<QLineEdit*>(w)) {
            // The time box is read as the time it was checked as: a Dane's
            // "07.05.09" is five past seven, not 7 May 2009.
            const QTime time = isTime(f.FieldName) ? TimeBox::read(box->text()) : QTime();
            // A box that is not the time box, or a time that does not read, keeps its raw text as
            // the value.
            v = time.isValid() ? Value(time) : Value(box->text());
        } else if (auto* notes = qobject_cast<QPlainTextEdit*>(w)) {
            // Stored notes keep the line ends the program has always written.
            v = Value(notes->toPlainText().replace(QLatin1Char('\n'), Crlf));
        } else if (auto* cbo = qobject_cast<ComboBox*>(w)) {
            // Typed text that picks no item raises 381.
            v = cbo->Text().isEmpty() ? Value::null() : Value(cbo->ItemData(cbo->ListIndex()));
        } else if (auto* picker = qobject_cast<DatePicker*>(w)) {
            v = picker->Value();
        } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
            // Ticked is stored as -1 and unticked as 0.
            v = Value(check->isChecked() ? -1 : 0);
        } else {
            WindowServices::showMessage(QStringLiteral("Invalid type of control used in SetObjAndCheckForDirty_mf"),
                                        48);
            // The unknown control's field is neither written to the segment nor counted as a
            // change.
            continue;
        }
        // A cleared box is a value too: the field is emptied.
        const QString shown = v.asText();
        // Both an empty text and the unfilled time mask store Null rather than an empty string.
        if (shown.isEmpty() || shown == EmptyTimeMask)
            v = Value::null();
        segment.Fields(f.FieldName, v);

        // The compare uses the value read back from the segment, so any conversion the segment
        // applies when storing is part of it.
        const Value now = segment.Fields(f.FieldName);
        const Value& loaded = f.FieldValue;
        // Null against non-Null is a change, two Nulls are not, and two non-Nulls are a change
        // only when they differ. For example, a flag loaded as Null and now 0 is unticked both
        // times, so it is no change.
        if (isFlag(f.FieldName))
            changed = changed || ticked(now) != ticked(loaded);  // unticked and never set say the same
        else if (now.isNull() != loaded.isNull())
            changed = true;
        else if (!now.isNull() && now != loaded)
            changed = true;
    }
    return changed;
}
