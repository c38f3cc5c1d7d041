/*
 * Lets a QListWidget act as a list box whose items each carry a hidden 32-bit number stored under
 * ItemDataRole. Items are added with that number by hand or from a record set, and are found again
 * by their number or their text. The public methods run their body through rethrown, so errors
 * carry a source named after the method.
 */
#include "app/clsLstBoxHelper.h"

#include "app/RecordsetFill.h"
#include "platform/AppError.h"
#include "platform/Recordset.h"
#include "platform/TextOrder.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>

namespace {
// Runs body through withErrorSource with the source "clsLstBoxHelper.<member>" and returns
// whatever body returns.
template <typename F>
auto rethrown(const char* member, F&& body)
{
    return withErrorSource(QStringLiteral("clsLstBoxHelper.") + QLatin1String(member), std::forward<F>(body));
}

// Only multi and extended selection count; under any other mode, copying "selected" items copies
// just the current row.
bool isMultiSelect(const QListWidget* lst)
{
    const auto mode = lst->selectionMode();
    return mode == QAbstractItemView::MultiSelection || mode == QAbstractItemView::ExtendedSelection;
}
}  // namespace

// A missing row and a row without data both read as 0, because an empty QVariant converts to 0.
qint32 clsLstBoxHelper::itemData(const QListWidget* lst, int row)
{
    const QListWidgetItem* item = lst->item(row);
    return item ? item->data(ItemDataRole).toInt() : 0;
}

qint16 clsLstBoxHelper::AddItemDataListBoxPl(QListWidget* lst, const QString& text, qint32 itemData)
{
    return rethrown("AddItemDataListBoxPl", [&] {
        auto* item = new QListWidgetItem(text);
        item->setData(ItemDataRole, itemData);
        lst->addItem(item);
        // The row is looked up after adding, so a sorted list reports where the item landed; the
        // row is narrowed to 16 bits.
        return qint16(lst->row(item));
    });
}

void clsLstBoxHelper::ClearSelectionsListBoxP(QListWidget* lst) { lst->clearSelection(); }

void clsLstBoxHelper::CopyListBoxItemsToCbP(QListWidget* lst, bool selectedOnly, const QString& delimiter)
{
    rethrown("CopyListBoxItemsToCbP", [&] {
        QString text;
        // A delimiter follows every copied item, the last one too: items "a" and "b" with "," give
        // "a,b,".
        if (!selectedOnly || isMultiSelect(lst)) {
            for (int i = 0; i < lst->count(); ++i)
                if (!selectedOnly || lst->item(i)->isSelected())
                    text += lst->item(i)->text() + delimiter;
        } else if (lst->currentRow() != -1) {
            text = lst->currentItem()->text() + delimiter;
        }
        // With nothing to copy the clipboard keeps what it held.
        if (text.isEmpty())
            return;
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(text);
    });
}

qint32 clsLstBoxHelper::FindItemDataInListBoxPl(QListWidget* lst, const Value& value)
{
    return rethrown("FindItemDataInListBoxPl", [&]() -> qint32 {
        if (value.isNullOrEmpty())
            return -1;
        // The item numbers are compared as doubles, so a value of 7.0 matches data 7, and the
        // first matching row wins.
        const double wanted = value.toDouble();
        for (int i = 0; i < lst->count(); ++i)
            if (double(itemData(lst, i)) == wanted)
                return i;
        return -1;
    });
}

qint32 clsLstBoxHelper::FindStringListBoxPl(QListWidget* lst, const QString& text, bool exact)
{
    const TextOrder::Matcher wanted(text);
    for (int i = 0; i < lst->count(); ++i) {
        const QString item = lst->item(i)->text();
        // Gives the first row that matches, or -1.
        if (exact ? wanted.equals(item) : wanted.begins(item))
            return i;
    }
    return -1;
}

void clsLstBoxHelper::AdoRecordSetToListBoxP(Recordset& rs, QListWidget* lst, const Value& textColumn,
                                             const Value& itemDataColumn)
{
    rethrown("AdoRecordSetToListBoxP", [&] {
        // The list is emptied first, and rows that bring no item data get 0.
        lst->clear();
        fillFromRecordset(rs, textColumn, itemDataColumn, [lst](const QString& text, std::optional<qint32> data) {
            auto* item = new QListWidgetItem(text);
            item->setData(ItemDataRole, data.value_or(0));
            lst->addItem(item);
        });
    });
}
