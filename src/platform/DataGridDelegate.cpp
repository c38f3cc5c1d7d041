/*
 * Formats a cell value for display and supplies the grid's cell editors. A cell value is formatted
 * by a named format or a simple digit picture. Each editor is either an editable combo box of the
 * column's display texts or a frameless line edit. Its length is capped from the bound field's
 * type, and it is loaded with the cell's edit text. Its text goes back through the model's
 * setData, whose outcome the grid keeps in m_lastStoreOk. Tab and Shift+Tab are taken from the
 * editor and handed to the grid's tabFromEditor.
 */
#include "platform/DataGridDelegate.h"

#include "platform/AppError.h"
#include "platform/DataGrid.h"
#include "platform/LocaleText.h"
#include "platform/Recordset.h"
#include "platform/TypedText.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

// A combo box yields its own line edit, which Qt gives only to editable combo boxes; createEditor
// always makes them editable.
QLineEdit* lineEditOfCellEditor(QWidget* editor)
{
    if (auto* le = qobject_cast<QLineEdit*>(editor))
        return le;
    if (auto* cb = qobject_cast<QComboBox*>(editor))
        return cb->lineEdit();
    return nullptr;
}

QString formatCellValue(const Value& v, const QString& format)
{
    // An empty format, or a null or empty value, shows the plain text without any conversion being
    // tried.
    if (format.isEmpty() || v.isNullOrEmpty())
        return v.asText();
    const QLocale loc;
    try {
        // The locale's time, as every shown time: no fixed "05:36 PM" among German dates.
        if (format.compare(QLatin1String("Medium Time"), Qt::CaseInsensitive) == 0)
            return LocaleText::time(v.toTime(), loc);
        // Short Time is a fixed 24-hour hours:minutes text, e.g. 17:36, whatever the locale.
        if (format.compare(QLatin1String("Short Time"), Qt::CaseInsensitive) == 0)
            return v.toTime().toString(QStringLiteral("HH:mm"));
        if (format.compare(QLatin1String("Long Time"), Qt::CaseInsensitive) == 0)
            return LocaleText::time(v.toTime(), loc);
        if (format.compare(QLatin1String("Short Date"), Qt::CaseInsensitive) == 0)
            return LocaleText::date(v.toDate(), loc);
        if (format.compare(QLatin1String("Long Date"), Qt::CaseInsensitive) == 0)
            return LocaleText::date(v.toDate(), loc, QLocale::LongFormat);
        // Past the time and date names only numbers go on, so a text such as "abc" under "Fixed"
        // shows as it is.
        if (!v.isNumeric())
            return v.asText();
        const double d = v.toDouble();
        if (format.compare(QLatin1String("General Number"), Qt::CaseInsensitive) == 0)
            return Value::generalNumber(d);
        if (format.compare(QLatin1String("Fixed"), Qt::CaseInsensitive) == 0)
            return LocaleText::number(d, 2, loc);
        if (format.compare(QLatin1String("Standard"), Qt::CaseInsensitive) == 0)
            return loc.toString(d, 'f', 2);
        if (format.compare(QLatin1String("Percent"), Qt::CaseInsensitive) == 0)
            return loc.toString(d * 100, 'f', 2) + QLatin1Char('%');
        if (format.contains(QLatin1Char('0')) || format.contains(QLatin1Char('#'))) {
            const int dot = format.indexOf(QLatin1Char('.'));
            // Decimals are the characters after the first dot: "0.00" gives 2, "#,##0" gives 0; a
            // comma picks QLocale's toString, otherwise LocaleText::number.
            const int decimals = dot < 0 ? 0 : int(format.size()) - dot - 1;
            return format.contains(QLatin1Char(',')) ? loc.toString(d, 'f', decimals)
                                                     : LocaleText::number(d, decimals, loc);
        }
    } catch (const AppError&) {
    }
    // Reached when a conversion raised AppError or no name or picture matched, e.g. "Yes/No".
    return v.asText();
}

DataGridDelegate::DataGridDelegate(DataGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

QWidget* DataGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const DataGridColumn* c = m_grid->Columns(index.column());
    const DataGridValueItems& items = c->ValueItems();
    QWidget* editor = nullptr;
    // An empty value list always gets a line edit, even with a drop-down presentation or a button.
    if (items.Count() > 0 && (items.isDropDown() || c->Button())) {
        auto* cb = new QComboBox(parent);
        cb->setEditable(true);
        // NoInsert keeps typed text out of the list, so the drop-down offers only the column's
        // items.
        cb->setInsertPolicy(QComboBox::NoInsert);
        for (int i = 0; i < items.Count(); ++i)
            cb->addItem(items.Item(i).DisplayValue());
        // After sorting, combo positions no longer follow ValueItems order, which is why
        // setEditorData finds the entry by its text.
        if (items.Presentation() == DataGridValueItems::SortedComboBox)
            cb->model()->sort(0);
        editor = cb;
    } else {
        auto* le = new QLineEdit(parent);
        le->setFrame(false);
        editor = le;
    }
    // A cell takes from the user what its column holds; past that the editor
    // cuts, and says so once the edit is done.
    QLineEdit* le = lineEditOfCellEditor(editor);
    // Never null here: both editor kinds built above have a line edit.
    le->setMaxLength(typedLength(index.column()));
    connect(le, &QLineEdit::inputRejected, editor, [this, le, caption = c->Caption()] {
        // inputRejected can fire for other refusals too; the size check keeps the message to a cut
        // at the length limit.
        if (le->text().size() >= le->maxLength())
            m_grid->tellKeepingEditor(QStringLiteral("%1 holds at most %2 characters: the rest was not taken.")
                                          .arg(caption)
                                          .arg(le->maxLength()));
    });
    // The grid is told of every editor before the view gets it.
    m_grid->editorOpened(editor, index);
    return editor;
}

int DataGridDelegate::typedLength(int column) const
{
    const Recordset* rs = m_grid->DataSource();
    const int field = m_grid->Columns(column)->fieldIndex();
    const FieldInfo::DataType type =
        rs && rs->IsOpen() && field >= 0 ? rs->Fields(field).DataType() : FieldInfo::DataType::Variant;
    if (type == FieldInfo::DataType::Text)
        return rs->Fields(field).DefinedSize();
    if (type == FieldInfo::DataType::Memo)
        return TypedText::MemoLength;
    // A number, a date, a time or a name from the column's list: a short text.
    return FieldInfo::defaultSizeOf(FieldInfo::DataType::Text);
}

void DataGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    // What the cell holds already stays whole; the limit is on what the user adds.
    if (QLineEdit* le = lineEditOfCellEditor(editor); le && le->maxLength() < text.size())
        le->setMaxLength(int(text.size()));
    if (auto* cb = qobject_cast<QComboBox*>(editor)) {
        // MatchFixedString makes the lookup case-insensitive; an unlisted text gives index -1 and
        // is still set as the edit text below.
        cb->setCurrentIndex(cb->findText(text, Qt::MatchFixedString));
        cb->setEditText(text);
        // The first key typed replaces the text, as in every other cell.
        cb->lineEdit()->selectAll();
    } else if (auto* le = qobject_cast<QLineEdit*>(editor)) {
        le->setText(text);
    }
}

void DataGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (QLineEdit* le = lineEditOfCellEditor(editor))
        m_grid->m_lastStoreOk = model->setData(index, le->text(), Qt::EditRole);
}

bool DataGridDelegate::eventFilter(QObject* object, QEvent* event)
{
    // Tab and Shift+Tab store the cell and go on along the row, as in a
    // spreadsheet; Qt's own next-item step would land wherever the current
    // cell is put back after the store.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        // Tab with Ctrl or Alt goes on to the default handling.
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // True only for a plain Tab; Backtab or Shift+Tab asks for the previous cell.
            m_grid->tabFromEditor(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
