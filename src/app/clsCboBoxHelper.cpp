/*
 * Fills, searches and sizes a ComboBox. A recordset's rows become items with optional item data, a
 * typed key completes the box's text against its list, and the list's row height, width and
 * visible count are scaled. Most members pass their body to withErrorSource along with the source
 * name "clsCboBoxHelper:" plus the member's name. BinarySearchComboBox only works on a list
 * ordered by its upper-case text, while FindStringComboBoxPl scans in list order and drives the
 * incremental search.
 */
#include "app/clsCboBoxHelper.h"

#include "app/RecordsetFill.h"
#include "platform/AppError.h"
#include "platform/ComboBox.h"
#include "platform/Recordset.h"
#include "platform/TextOrder.h"

#include <QAbstractItemView>
#include <QFontMetrics>

namespace {
// Builds the source name from the member and returns whatever withErrorSource returns for the
// body, so each member's result passes through unchanged.
template <typename F>
auto rethrown(const char* member, F&& body)
{
    return withErrorSource(QStringLiteral("clsCboBoxHelper:") + QLatin1String(member), std::forward<F>(body));
}
}  // namespace

void clsCboBoxHelper::ADORecordSetToComboBox(Recordset& rs, ComboBox* cbo, const Value& textColumn,
                                             const Value& itemDataColumn)
{
    rethrown("ADORecordSetToComboBox", [&] {
        cbo->Clear();
        // The callback adds each row's text, and only when the row gives item data does it store
        // that data at NewIndex() right after the AddItem.
        fillFromRecordset(rs, textColumn, itemDataColumn, [cbo](const QString& text, std::optional<qint32> data) {
            cbo->AddItem(text);
            if (data)
                cbo->ItemData(cbo->NewIndex(), *data);
        });
    });
}

qint16 clsCboBoxHelper::AddItemDataComboBox(ComboBox* cbo, const QString& text, qint32 itemData)
{
    return rethrown("AddItemDataComboBox", [&] {
        cbo->AddItem(text);
        cbo->ItemData(cbo->NewIndex(), itemData);
        // The index is narrowed to qint16 for the caller.
        return qint16(cbo->NewIndex());
    });
}

qint16 clsCboBoxHelper::BinarySearchComboBox(ComboBox* cbo, const QString& text)
{
    return rethrown("BinarySearchComboBox", [&]() -> qint16 {
        // Both sides are upper-cased and then compared case-sensitively. For example, with the
        // list "ALPHA", "beta", "Gamma" and the text "Beta", middle 1 gives "BETA" equal to
        // "BETA", so the result is 1. An empty list makes high -1, skips the loop and returns -1.
        const QString wanted = text.toUpper();
        int low = 0;
        int high = cbo->ListCount() - 1;
        while (high >= low) {
            const int middle = (low + high) / 2;
            const int cmp = wanted.compare(cbo->List(middle).toUpper(), Qt::CaseSensitive);
            if (cmp < 0)
                high = middle - 1;
            else if (cmp > 0)
                low = middle + 1;
            else
                return qint16(middle);
        }
        return -1;
    });
}

void clsCboBoxHelper::DropComboBoxList(ComboBox* cbo, bool drop)
{
    if (drop)
        cbo->showPopup();
    else
        cbo->hidePopup();
}

qint32 clsCboBoxHelper::FindStringComboBoxPl(ComboBox* cbo, const QString& text, bool exact)
{
    // The first item in list order that matches wins, and -1 means none did.
    const TextOrder::Matcher wanted(text);
    for (qint32 i = 0; i < cbo->ListCount(); ++i) {
        const QString item = cbo->List(i);
        if (exact ? wanted.equals(item) : wanted.begins(item))
            return i;
    }
    return -1;
}

void clsCboBoxHelper::IncrementalSearchComboP(ComboBox* cbo, int& keyAscii)
{
    rethrown("IncrementalSearchComboP", [&] {
        // Keys outside 32 to 127 pass through untouched, keyAscii included.
        if (keyAscii < 32 || keyAscii > 127)
            return;
        const QString text = cbo->Text();
        // With a selection, only the text before it counts. For example, "Boston" with "ston"
        // selected (SelStart 2) and the key 'r' searches for "Bor", so the typed key replaces the
        // completed tail.
        const QString search = (cbo->SelLength() != 0 ? text.left(cbo->SelStart()) : text) + QChar(keyAscii);
        const qint32 found = FindStringComboBoxPl(cbo, search, false);
        if (found < 0)
            return;
        cbo->ListIndex(found);
        cbo->Text(cbo->List(found));
        // Selects the completed tail after what was typed so the next key overwrites it, and
        // zeroes keyAscii so the key itself is consumed.
        cbo->SelStart(qint32(search.size()));
        cbo->SelLength(qint32(cbo->Text().size()) - cbo->SelStart());
        keyAscii = 0;
    });
}

bool clsCboBoxHelper::IsComboBoxDropped(ComboBox* cbo) { return cbo->view() && cbo->view()->isVisible(); }

void clsCboBoxHelper::SetComboBoxItemHeight(ComboBox* cbo, float factor)
{
    rethrown("SetComboBoxItemHeight", [&] {
        // The font's line height is the floor, so a zero row hint still scales. For example, a
        // hint of 18, a font of 16 and a factor of 1.5 give a min-height of 27px.
        const int current = qMax(cbo->view()->sizeHintForRow(0), QFontMetrics(cbo->font()).height());
        const int height = Value::roundToLong(double(factor) * current);
        cbo->view()->setStyleSheet(QStringLiteral("QAbstractItemView::item { min-height: %1px; }").arg(height));
        cbo->update();
    });
}

void clsCboBoxHelper::SetComboBoxListItems(ComboBox* cbo, qint16 items)
{
    // A count below 1 is raised to 1.
    cbo->setMaxVisibleItems(qMax<int>(1, items));
}

void clsCboBoxHelper::SetComboBoxListWidth(ComboBox* cbo, float factor)
{
    rethrown("SetComboBoxListWidth", [&] {
        // A width set before counts as the list's extent, else the box's own width.
        const int extent = cbo->view()->minimumWidth();
        const int base = extent != 0 ? extent : cbo->width();
        // The result becomes the next call's extent, so calls compound. For example, a box 200
        // wide with factor 1.5 gives 300, and a second call gives 450.
        cbo->view()->setMinimumWidth(Value::roundToLong(double(factor) * base));
        cbo->update();
    });
}

qint32 clsCboBoxHelper::getListIndexOfItemData_pl(const Value& value, ComboBox* cbo)
{
    return rethrown("getListIndexOfItemData_pl", [&]() -> qint32 {
        // A null or empty value gives -1 without scanning the list.
        if (value.isNullOrEmpty())
            return -1;
        // Item data compares as a number; a text value is read as one (13 when it is not).
        const double wanted = value.toDouble();
        for (qint32 i = 0; i < cbo->ListCount(); ++i)
            if (double(cbo->ItemData(i)) == wanted)
                return i;
        return -1;
    });
}
