/*
 * Shows a Recordset as a table, through a RecordsetModel, and keeps its own list of columns, each
 * with its field, caption and a width kept in twips. Its selection is also its own: whole rows
 * held as bookmarks in m_selBookmarks, or a range of columns between a start and an end, which the
 * view only mirrors. The current cell follows the record set's current row both ways, and
 * m_syncing stops each side from echoing the other. Editing raises Before/After events around the
 * cell editor. A text the record set refuses keeps its editor open and its cell current. Messages
 * raised during a commit are queued and shown once the commit is over.
 */
#include "platform/DataGrid.h"

#include "platform/AppError.h"
#include "platform/AppInfo.h"
#include "platform/DataGridDelegate.h"
#include "platform/DataGridPrint.h"
#include "platform/MessagePresenter.h"
#include "platform/Recordset.h"
#include "platform/RecordsetModel.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Error number raised by Columns and Col when the index lies outside the grid's columns.
constexpr qint32 SubscriptOutOfRange = 9;

// Maps a Qt button to the value MouseUp reports: left 1, right 2, middle 4, any other button 0.
int buttonNumber(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

// Adds up the modifier bits for MouseUp: Shift 1, Control 2, Alt 4, so Shift+Control gives 3 and
// Alt alone gives 4.
int shiftNumber(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

}  // namespace

// --- grid ---------------------------------------------------------------------

DataGrid::DataGrid(QWidget* parent) : QTableView(parent), m_model(std::make_unique<RecordsetModel>(this))
{
    // The model is held by m_model; the destructor detaches it from the view before the members
    // go.
    setModel(m_model.get());
    // The delegate has the grid as its parent, so it goes with the grid.
    setItemDelegate(new DataGridDelegate(this));
    // Selections are ours (ordered rows, a column range); the view only shows them.
    setSelectionMode(QAbstractItemView::NoSelection);
    // A typed key may open an editor, but edit() lets only printable characters do so.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);

    QHeaderView* h = horizontalHeader();
    h->setSectionsClickable(true);
    h->setSectionsMovable(false);
    h->setHighlightSections(true);
    // A header click selects the column without moving the current row.
    disconnect(h, SIGNAL(sectionPressed(int)), this, nullptr);
    disconnect(h, SIGNAL(sectionEntered(int)), this, nullptr);
    // A header click sets the column range and raises HeadClick; see onSectionClicked.
    connect(h, &QHeaderView::sectionClicked, this, &DataGrid::onSectionClicked);
    // Widths the user drags are stored back into the columns, in twips.
    connect(h, &QHeaderView::sectionResized, this, &DataGrid::onSectionResized);
    // Watching the header's viewport lets a release on the header raise MouseUp like one on the
    // cells.
    h->viewport()->installEventFilter(this);

    QHeaderView* v = verticalHeader();
    v->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height: the font's height plus 6 pixels.
    v->setDefaultSectionSize(fontMetrics().height() + 6);
    // Record selectors: narrow, but wide enough to click.
    v->setMinimumWidth(fontMetrics().height());
    connect(v, &QHeaderView::sectionClicked, this, &DataGrid::onRowHeaderClicked);

    // A reset rebuilds the header, so the visual order is saved just before it and put back right
    // after it.
    connect(m_model.get(), &QAbstractItemModel::modelAboutToBeReset, this, &DataGrid::snapshotOrder);
    connect(m_model.get(), &QAbstractItemModel::modelReset, this, &DataGrid::restoreLayout);
    // Rows that move in the view take the selection's runs along.
    const auto runsMoved = [this] { m_selBookmarks.viewChanged(); };
    connect(m_model.get(), &QAbstractItemModel::modelReset, this, runsMoved);
    connect(m_model.get(), &QAbstractItemModel::layoutChanged, this, runsMoved);
    connect(m_model.get(), &QAbstractItemModel::rowsInserted, this, runsMoved);
    connect(m_model.get(), &QAbstractItemModel::rowsRemoved, this, runsMoved);
    // Focus is followed application-wide so that moving into the grid's own editor or drop-down
    // does not count as leaving the grid.
    if (qApp)
        connect(qApp, &QApplication::focusChanged, this, &DataGrid::onFocusChanged);
}

DataGrid::~DataGrid()
{
    // Cutting these links means no focus change or record set signal reaches the grid while it is
    // being destroyed.
    if (qApp)
        disconnect(qApp, nullptr, this, nullptr);
    if (m_rs)
        disconnect(m_rs, nullptr, this, nullptr);
    // The view goes before the model it shows.
    setModel(nullptr);
}

void DataGrid::DataSource(Recordset* rs)
{
    // Typed text belongs to the old record set's row, so it is dropped before switching.
    dropEditor();
    if (m_rs)
        disconnect(m_rs, nullptr, this, nullptr);
    m_rs = rs;
    // Bookmarks of the old record set mean nothing in the new one.
    m_selBookmarks.clearQuietly();
    m_selStartCol = m_selEndCol = -1;
    // Only columns made automatically are rebuilt from the new fields; columns added by hand stay,
    // and bindColumns looks up their field indexes again.
    if (m_autoColumns)
        m_columns.clear();
    bindColumns();
    m_model->setRecordset(rs);
    if (rs) {
        connect(rs, &Recordset::currentChanged, this, &DataGrid::onRecordsetCurrentChanged);
        connect(rs, &Recordset::rowsReset, this, &DataGrid::onRowsReset);
        connect(rs, &Recordset::rowRemoved, this, [this] { onRowsReset(); });
        // Once the record set is destroyed the grid holds no pointer to it, so later calls see no
        // record set at all.
        connect(rs, &QObject::destroyed, this, [this] {
            m_rs = nullptr;
            m_model->setRecordset(nullptr);
        });
    }
    // Puts the current cell on the new record set's current row and mirrors the emptied selection.
    onRowsReset();
}

void DataGrid::ReBind()
{
    dropEditor();
    // Automatic columns are made again only when the field count has changed; otherwise they keep
    // their widths and captions.
    if (m_autoColumns && m_rs && m_rs->IsOpen() && ColumnCount() != m_rs->FieldCount())
        m_columns.clear();
    bindColumns();
    m_model->reset();
    onRowsReset();
}

void DataGrid::Refresh()
{
    // A full dataChanged makes the view ask for every cell again; with no rows or no columns only
    // the repaint remains.
    const int rows = m_model->rowCount();
    const int cols = m_model->columnCount();
    if (rows > 0 && cols > 0)
        emit m_model->dataChanged(m_model->index(0, 0), m_model->index(rows - 1, cols - 1));
    viewport()->update();
}

void DataGrid::bindColumns()
{
    // Automatic columns are made only when there are none and the record set is open, one per
    // field, each named and captioned after its field.
    const bool open = m_rs && m_rs->IsOpen();
    if (m_columns.empty() && open) {
        m_autoColumns = true;
        for (int i = 0; i < m_rs->FieldCount(); ++i) {
            auto c = std::make_unique<DataGridColumn>(this, i);
            c->m_dataField = c->m_caption = m_rs->fieldInfo(i).name;
            m_columns.push_back(std::move(c));
        }
    }
    for (auto& c : m_columns) {
        // Every column, whether made here or by hand, finds its field by name: -1 when the set is
        // closed or the column has no data field.
        c->m_fieldIndex = (open && !c->m_dataField.isEmpty()) ? m_rs->FieldIndex(c->m_dataField) : -1;
        // A column without a width gets the header's default width, converted from pixels to
        // twips.
        if (c->m_width <= 0)
            c->m_width = Twips::fromPixelsX(this, horizontalHeader()->defaultSectionSize());
    }
}

DataGridColumn* DataGrid::Columns(int index) const
{
    // The index is the column's position in m_columns, which is also its logical section in the
    // view.
    if (index < 0 || index >= ColumnCount())
        AppError::raise(SubscriptOutOfRange, {}, QStringLiteral("DataGrid"));
    return m_columns[size_t(index)].get();
}

DataGridColumn* DataGrid::AddColumn(const QString& dataField, const QString& caption)
{
    // The grid now counts its columns as made by hand, so DataSource and ReBind keep them.
    m_autoColumns = false;
    // ColumnCount() before the push, so the new column's index equals its position.
    auto c = std::make_unique<DataGridColumn>(this, ColumnCount());
    c->m_dataField = dataField;
    // Only a null caption falls back to the data field; an empty caption stays empty.
    c->m_caption = caption.isNull() ? dataField : caption;
    c->m_width = Twips::fromPixelsX(this, horizontalHeader()->defaultSectionSize());
    if (m_rs && m_rs->IsOpen() && !dataField.isEmpty())
        c->m_fieldIndex = m_rs->FieldIndex(dataField);
    DataGridColumn* added = c.get();
    m_columns.push_back(std::move(c));
    m_model->columnsChanged();
    return added;
}

void DataGrid::ClearColumns()
{
    dropEditor();
    // With no columns left, the next bindColumns on an open record set makes automatic ones again.
    m_columns.clear();
    m_autoColumns = false;
    m_selStartCol = m_selEndCol = -1;
    m_model->columnsChanged();
}

void DataGrid::columnChanged(DataGridColumn* c)
{
    // A column the model does not show yet has no header section to update.
    if (c->m_index < m_model->columnCount()) {
        emit m_model->headerDataChanged(Qt::Horizontal, c->m_index, c->m_index);
        // Refetches the whole current row, since -1 stands for every column.
        RefetchCol(-1);
        viewport()->update();
    }
}

void DataGrid::applyColumnLayout(DataGridColumn* c)
{
    if (c->m_index >= m_model->columnCount())
        return;
    // Set while sizing here, so onSectionResized does not take these sizes for a user's drag.
    m_layingOut = true;
    setColumnHidden(c->m_index, !c->m_visible);
    if (c->m_visible)
        setColumnWidth(c->m_index, Twips::toPixelsX(this, c->m_width));
    m_layingOut = false;
    // A hidden column drops out of selectedColumns, so the mirrored selection must be redone.
    if (!c->m_visible && (m_selStartCol >= 0))
        mirrorSelection();
}

void DataGrid::snapshotOrder()
{
    // A reset forgets the current cell; the row comes back from the record
    // set, the column from here.
    m_columnBeforeReset = currentIndex().column();
    QHeaderView* h = horizontalHeader();
    m_visualOrder.clear();
    // Saves, for each visual position, the logical column shown there.
    for (int v = 0; v < h->count(); ++v)
        m_visualOrder.push_back(h->logicalIndex(v));
}

void DataGrid::restoreLayout()
{
    // A model reset gives the header fresh sections: put widths, hidden
    // columns and the order back from the columns.
    QHeaderView* h = horizontalHeader();
    m_layingOut = true;
    // Sections beyond the grid's columns, or columns beyond the sections, are left alone.
    const int n = std::min(h->count(), ColumnCount());
    // The saved order is used only if the section count has not changed. Traced: saved [2,0,1]
    // over a fresh 0,1,2 header; v=0 moves logical 2 from visual 2 to 0, giving 2,0,1; v=1 and v=2
    // already match.
    if (int(m_visualOrder.size()) == h->count()) {
        for (int v = 0; v < int(m_visualOrder.size()); ++v) {
            const int from = h->visualIndex(m_visualOrder[size_t(v)]);
            if (from >= 0 && from != v)
                h->moveSection(from, v);
        }
    }
    for (int i = 0; i < n; ++i) {
        const DataGridColumn* c = m_columns[size_t(i)].get();
        h->setSectionHidden(i, !c->m_visible);
        if (c->m_visible)
            h->resizeSection(i, Twips::toPixelsX(this, c->m_width));
    }
    m_layingOut = false;
}

void DataGrid::onSectionResized(int logical, int, int newSize)
{
    // Sizes set by applyColumnLayout or restoreLayout, or sizes of hidden sections, are not
    // stored.
    if (m_layingOut || logical < 0 || logical >= ColumnCount() || horizontalHeader()->isSectionHidden(logical))
        return;
    // Hiding a column shrinks it to 0 first: that is not a width to remember.
    if (!m_columns[size_t(logical)]->m_visible)
        return;
    // Stored in twips, so the width survives a change of screen resolution.
    m_columns[size_t(logical)]->m_width = Twips::fromPixelsX(this, newSize);
}

// --- position ---------------------------------------------------------------------

Value DataGrid::Bookmark() const
{
    const int row = Row();
    // A null value means there is no current row; a row of 0 or more implies an open record set.
    return row < 0 ? Value::null() : Value(m_rs->bookmarkAt(row));
}

void DataGrid::Bookmark(const Value& bookmark)
{
    // A null or empty bookmark is ignored rather than raising an error.
    if (!m_rs || bookmark.isNullOrEmpty())
        return;
    m_rs->Bookmark(bookmark.toLong());  // the record set's signal moves the view
}

int DataGrid::Col() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : -1;
}

void DataGrid::Col(int column)
{
    // The column is checked before the row, so an index outside the columns raises an error even
    // with no current row.
    if (column < 0 || column >= ColumnCount())
        AppError::raise(SubscriptOutOfRange, {}, QStringLiteral("DataGrid"));
    const int row = Row();
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex idx = m_model->index(row, column);
    // The program moving on takes back a refused text.
    if (holdsRefusedCell() && idx != m_editIndex)
        dropEditor();
    // NoUpdate because the grid keeps its own selection; only the current cell moves.
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
    scrollTo(idx);
}

// The current row is the record set's current view row, not the view's current index.
int DataGrid::Row() const { return (m_rs && m_rs->IsOpen()) ? m_rs->currentViewRow() : -1; }

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // Leaving a cell commits its editor (and closes it when the text is taken).
    QTableView::currentChanged(current, previous);
    if (!m_syncing && holdsRefusedCell() && current != m_editIndex) {
        // A refused cell stays current: the record set does not move, and the
        // view goes back once this change is over.
        const QPersistentModelIndex back = m_editIndex;
        // Queued, so the current cell goes back only after Qt has finished this change; the
        // persistent index follows its row if rows move meanwhile.
        QMetaObject::invokeMethod(
            this,
            [this, back] {
                if (back.isValid() && holdsRefusedCell())
                    selectionModel()->setCurrentIndex(back, QItemSelectionModel::NoUpdate);
            },
            Qt::QueuedConnection);
        return;
    }
    // m_syncing is set while the grid follows the record set, so that echo is ignored. A move
    // within the same row changes only the column and leaves the record set alone.
    if (m_syncing || !m_rs || !m_rs->IsOpen() || !current.isValid() || current.row() == m_rs->currentViewRow())
        return;
    // A pending row edit that is gone after the move was ended by the move itself, and this is
    // reported as AfterUpdate.
    const bool pending = m_rs->EditMode() != Recordset::EditNone;
    m_syncing = true;
    try {
        m_rs->setCurrentViewRow(current.row());
    } catch (const AppError& e) {
        // A refusal while leaving the row is shown once the commit is over, not from inside the
        // view's change.
        tellAfterCommit(e.description());
    }
    m_syncing = false;
    if (pending && m_rs->EditMode() == Recordset::EditNone)
        emit AfterUpdate();
}

void DataGrid::onRecordsetCurrentChanged(int viewRow)
{
    if (m_syncing)
        return;
    // The record set moved on its own: typed text of another row is dropped.
    dropEditor();
    m_syncing = true;
    // A row outside the model clears the current cell instead of pointing at nothing.
    if (viewRow < 0 || viewRow >= m_model->rowCount()) {
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    } else {
        // After a reset the view has forgotten its column, so the column saved by snapshotOrder is
        // used.
        int col = currentIndex().isValid() ? currentIndex().column() : m_columnBeforeReset;
        // A column that is gone or hidden gives way to the first visible column in visual order:
        // with logical 0 hidden and order 0,1,2, column 1.
        if (col < 0 || col >= m_model->columnCount() || isColumnHidden(col)) {
            col = -1;
            for (int v = 0; v < horizontalHeader()->count() && col < 0; ++v)
                if (!horizontalHeader()->isSectionHidden(horizontalHeader()->logicalIndex(v)))
                    col = horizontalHeader()->logicalIndex(v);
        }
        if (col >= 0) {
            const QModelIndex idx = m_model->index(viewRow, col);
            selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
            scrollTo(idx);
        }
    }
    m_syncing = false;
}

void DataGrid::onRowsReset()
{
    // Selected rows no longer in the view drop out of the selection.
    m_selBookmarks.dropRowsGone();
    // Rows have moved or gone, so a Shift-click needs a fresh anchor.
    m_rowAnchor = -1;
    mirrorSelection();
    onRecordsetCurrentChanged(Row());
}

// --- selection ----------------------------------------------------------------------

void DataGrid::SelStartCol(int column)
{
    // Any negative value is stored as -1, which means no end is set.
    m_selStartCol = column < 0 ? -1 : column;
    mirrorSelection();
}

void DataGrid::SelEndCol(int column)
{
    m_selEndCol = column < 0 ? -1 : column;
    mirrorSelection();
}

void DataGrid::ClearSelCols()
{
    m_selStartCol = m_selEndCol = -1;
    mirrorSelection();
}

QList<int> DataGrid::selectedColumns() const
{
    QList<int> cols;
    // No range at all while either end is unset or lies outside the columns.
    if (m_selStartCol < 0 || m_selEndCol < 0 || m_selStartCol >= ColumnCount() || m_selEndCol >= ColumnCount())
        return cols;
    const QHeaderView* h = horizontalHeader();
    // The range runs in visual order whichever end is on the left. With visual order [2,0,1], a
    // start of 1 and an end of 2 give visual 2 and 0, swapped to 0..2: columns 2, 0 and 1.
    int from = h->visualIndex(m_selStartCol);
    int to = h->visualIndex(m_selEndCol);
    if (from > to)
        std::swap(from, to);
    for (int v = from; v <= to; ++v) {
        const int logical = h->logicalIndex(v);
        if (!h->isSectionHidden(logical))
            cols.append(logical);
    }
    return cols;
}

void DataGrid::mirrorSelection() { m_selBookmarks.mirror(); }

void DataGrid::onSectionClicked(int logical)
{
    if (logical < 0 || logical >= ColumnCount())
        return;
    // Shift extends from an existing start; otherwise the clicked column starts a range of one.
    if ((QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) && m_selStartCol >= 0) {
        m_selEndCol = logical;
    } else {
        m_selStartCol = m_selEndCol = logical;
    }
    // Keeps the start on the visual left. Shift-clicking column 1 from a start of 3 (order
    // unchanged) gives start 1 and end 3.
    if (horizontalHeader()->visualIndex(m_selStartCol) > horizontalHeader()->visualIndex(m_selEndCol))
        std::swap(m_selStartCol, m_selEndCol);
    // Rows and columns are never selected together: a column click drops the selected rows.
    m_selBookmarks.clearQuietly();
    mirrorSelection();
    emit HeadClick(logical);
}

void DataGrid::onRowHeaderClicked(int row)
{
    if (!m_rs || !m_rs->IsOpen() || row < 0 || row >= m_model->rowCount())
        return;
    const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
    // Rows are kept by bookmark, so a selected row stays selected when the view reorders its rows.
    const qint32 b = m_rs->bookmarkAt(row);
    m_selStartCol = m_selEndCol = -1;
    // Control toggles one row and makes it the anchor for a later Shift-click.
    if (mods & Qt::ControlModifier) {
        m_selBookmarks.toggle(b);
        m_rowAnchor = row;
    } else if ((mods & Qt::ShiftModifier) && m_rowAnchor >= 0 && m_rowAnchor < m_model->rowCount()) {
        // Shift selects from the anchor to the clicked row, both included, and replaces the
        // selection while keeping the anchor: anchor 5 and a click on 2 collect rows 5, 4, 3, 2.
        std::vector<qint32> range;
        range.reserve(size_t(std::abs(row - m_rowAnchor) + 1));
        const int step = row >= m_rowAnchor ? 1 : -1;
        for (int r = m_rowAnchor;; r += step) {
            range.push_back(m_rs->bookmarkAt(r));
            if (r == row)
                break;
        }
        m_selBookmarks.assign(range);
    } else {
        m_selBookmarks.assign({b});
        m_rowAnchor = row;
    }
    mirrorSelection();
}

// --- editing -------------------------------------------------------------------------

bool DataGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Everything the grid does not handle here, including a second edit while one is open, goes to
    // the plain view.
    if (!index.isValid() || state() == EditingState || !m_rs || !m_rs->IsOpen() || index.column() >= ColumnCount())
        return QTableView::edit(index, trigger, event);
    const bool editable = m_model->flags(index) & Qt::ItemIsEditable;
    DataGridColumn* c = m_columns[size_t(index.column())].get();

    // A check-box column toggles on a click instead of opening an editor.
    if (editable && c->ValueItems().Presentation() == DataGridValueItems::CheckBox && event
        && event->type() == QEvent::MouseButtonRelease) {
        // A cancelled BeforeColEdit still returns true, so no editor opens on the click.
        bool cancel = false;
        emit BeforeColEdit(index.column(), 0, &cancel);
        if (cancel)
            return true;
        try {
            const Value old = m_rs->valueAt(index.row(), c->fieldIndex());
            bool refuse = false;
            emit BeforeColUpdate(index.column(), old, &refuse);
            if (!refuse) {
                m_syncing = true;
                // Null or empty counts as false, so a null cell becomes true. m_syncing keeps a
                // record set move from dropping editors or echoing into the view meanwhile.
                m_rs->setValueAt(index.row(), c->fieldIndex(), Value(!(old.isNullOrEmpty() ? false : old.toBool())));
                m_syncing = false;
            }
        } catch (const AppError& e) {
            m_syncing = false;
            tellAfterCommit(e.description());
        }
        // AfterColEdit comes whether the toggle was refused, failed or stored.
        emit AfterColEdit(index.column());
        return true;
    }

    // AllEditTriggers, which EditActive(true) passes, opens an editor whatever the triggers are.
    bool willEdit = editable && (trigger == AllEditTriggers || (editTriggers() & trigger));
    int key = 0;
    if (willEdit && trigger == AnyKeyPressed) {
        const auto* ke = (event && event->type() == QEvent::KeyPress) ? static_cast<QKeyEvent*>(event) : nullptr;
        // Only a printable character starts an edit, and it is passed to BeforeColEdit as the key;
        // Tab (9), or arrow keys with no text, do not.
        if (!ke || ke->text().isEmpty() || ke->text().at(0).unicode() < 32)
            willEdit = false;
        else
            key = ke->text().at(0).unicode();
    }
    if (!willEdit)
        return QTableView::edit(index, trigger, event);
    bool cancel = false;
    emit BeforeColEdit(index.column(), key, &cancel);
    if (cancel)
        return true;
    // The cell's edit text at the start, which CurrentCellModified compares against.
    m_editOriginalText = editText(index.row(), index.column());
    m_commitAttempted = false;
    return QTableView::edit(index, trigger, event);
}

void DataGrid::editorOpened(QWidget* editor, const QModelIndex& index)
{
    // Records the editor now shown and its cell, with every refusal and hold flag cleared for a
    // fresh edit.
    m_editor = editor;
    m_editIndex = index;
    m_refused = false;
    m_editorHeld = false;
}

void DataGrid::tabFromEditor(bool forward)
{
    const int column = m_editIndex.column();
    // A refused value keeps the cell current: the user has been told why.
    if (!commitPendingEdit() || column < 0)
        return;
    const QHeaderView* h = horizontalHeader();
    int row = Row();
    int visual = h->visualIndex(column);
    const int rows = m_model->rowCount();
    // Walks the visual columns, wrapping to the next or previous row at either end, and stops
    // silently past the first or last row. Forward from the last column of row 3 goes to row 4
    // with visual -1, then on to 0.
    while (row >= 0 && row < rows) {
        visual += forward ? 1 : -1;
        if (visual < 0 || visual >= h->count()) {
            row += forward ? 1 : -1;
            visual = forward ? -1 : h->count();
            continue;
        }
        const QModelIndex idx = m_model->index(row, h->logicalIndex(visual));
        // Hidden and read-only cells are skipped. Moving the current cell to another row moves the
        // record set through currentChanged.
        if (!h->isSectionHidden(idx.column()) && (m_model->flags(idx) & Qt::ItemIsEditable)) {
            selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
            scrollTo(idx);
            return;
        }
    }
}

void DataGrid::commitData(QWidget* editor)
{
    if (editor != m_editor || !EditActive())
        return;
    // While a refusal is being told, focus changes (to its box, say) check
    // nothing again.
    if ((m_refused || m_editorHeld) && (!m_afterCommit.empty() || m_showingAfterCommit))
        return;
    // Starts as a success and not silent; a failed store reported during the base commit clears
    // m_lastStoreOk. Only a refusal that is not silent keeps the editor open.
    m_lastStoreOk = true;
    m_silentRefusal = false;
    QTableView::commitData(editor);
    m_refused = !m_lastStoreOk && !m_silentRefusal;
}

void DataGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Only the editor the view has open is closed, and once: a second request
    // (a focus change after the commit that closed it) finds nothing to do.
    if (editor != m_editor || !EditActive())
        return;
    // A refused text stays to be put right; Escape takes it back.
    if (m_refused && hint != QAbstractItemDelegate::RevertModelCache)
        return;
    // While the message about a held editor is waiting or showing, closing waits, unless Escape
    // reverts the cell.
    if (m_editorHeld && (!m_afterCommit.empty() || m_showingAfterCommit)
        && hint != QAbstractItemDelegate::RevertModelCache)
        return;
    // AfterColEdit is raised only for an edit whose commit was attempted; the column is taken
    // before the fields are cleared.
    const int column = m_commitAttempted ? m_editIndex.column() : -1;
    m_editor = nullptr;
    m_editIndex = QPersistentModelIndex();
    m_commitAttempted = false;
    m_refused = false;
    // A message box shown while the edit was checked holds the focus now:
    // the grid takes the editor's place as its window's focus, or the focus
    // would go on to the next control, in another child window perhaps.
    if (!editor->hasFocus() && window()->focusWidget()
        && (window()->focusWidget() == editor || editor->isAncestorOf(window()->focusWidget())))
        setFocus();
    QTableView::closeEditor(editor, hint);
    if (column >= 0)
        emit AfterColEdit(column);
}

QString DataGrid::editorText() const
{
    // An editor that is not a line edit yields empty text; the Sel properties below act on nothing
    // as well.
    const QLineEdit* le = lineEditOfCellEditor(m_editor);
    return le ? le->text() : QString();
}

void DataGrid::setEditorText(const QString& text)
{
    if (QLineEdit* le = lineEditOfCellEditor(m_editor))
        le->setText(text);
}

void DataGrid::dropEditor()
{
    if (!m_editor)
        return;
    // The flags are cleared first so closeEditor does not keep a refused editor open.
    m_refused = false;
    m_editorHeld = false;
    m_commitAttempted = false;
    closeEditor(m_editor, QAbstractItemDelegate::NoHint);
    // One the view let go of itself (a reset, its row removed) is forgotten.
    m_editor = nullptr;
    m_editIndex = QPersistentModelIndex();
}

bool DataGrid::EditActive() const
{
    // The view lets go of an editor by itself when its row goes or the rows are reset.
    return m_editor && m_editIndex.isValid() && indexWidget(m_editIndex) == m_editor;
}

void DataGrid::EditActive(bool on)
{
    // Turning it on opens an editor at the current cell. Turning it off commits, and a refused
    // text keeps the editor open.
    if (on && !EditActive()) {
        const QModelIndex i = currentIndex();
        if (i.isValid())
            edit(i, AllEditTriggers, nullptr);
    } else if (!on && EditActive()) {
        commitPendingEdit();
    }
}

int DataGrid::SelStart() const
{
    const QLineEdit* le = lineEditOfCellEditor(m_editor);
    if (!le)
        return 0;
    // With no selection the start is the caret's position.
    return le->hasSelectedText() ? le->selectionStart() : le->cursorPosition();
}

void DataGrid::SelStart(int position)
{
    if (QLineEdit* le = lineEditOfCellEditor(m_editor))
        le->setCursorPosition(std::clamp(position, 0, int(le->text().size())));
}

int DataGrid::SelLength() const
{
    const QLineEdit* le = lineEditOfCellEditor(m_editor);
    return le ? int(le->selectedText().size()) : 0;
}

void DataGrid::SelLength(int length)
{
    if (QLineEdit* le = lineEditOfCellEditor(m_editor)) {
        const int start = SelStart();
        // The length is clamped to the text after the start: in "abcdef" from position 4, a length
        // of 10 selects 2.
        le->setSelection(start, std::clamp(length, 0, int(le->text().size()) - start));
    }
}

QString DataGrid::SelText() const
{
    const QLineEdit* le = lineEditOfCellEditor(m_editor);
    return le ? le->selectedText() : QString();
}

bool DataGrid::CurrentCellModified() const { return EditActive() && editorText() != m_editOriginalText; }

bool DataGrid::DataChanged() const
{
    // The cell being typed in, or a row edit still pending in the record set, counts as changed.
    if (CurrentCellModified())
        return true;
    return m_rs && m_rs->IsOpen() && m_rs->EditMode() != Recordset::EditNone;
}

bool DataGrid::commitPendingEdit()
{
    if (!EditActive())
        return true;
    QWidget* editor = m_editor;
    // A refused text returns false with its editor kept open. A store that failed silently closes
    // the editor but still returns false.
    commitData(editor);
    if (m_refused)
        return false;
    const bool stored = m_lastStoreOk;
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return stored;
}

void DataGrid::showAfterCommit(std::function<void()> box)
{
    // Only the first box of a burst schedules a run; later ones join the queue. The queued call
    // shows the boxes outside the commit that raised them.
    m_afterCommit.push_back(std::move(box));
    if (m_afterCommit.size() == 1)
        QMetaObject::invokeMethod(this, &DataGrid::runAfterCommit, Qt::QueuedConnection);
}

void DataGrid::tellAfterCommit(const QString& text)
{
    showAfterCommit([text] { MessagePresenter::show(text, MessageBoxStyle::Exclamation, AppInfo::title()); });
}

void DataGrid::tellKeepingEditor(const QString& text)
{
    if (m_editorHeld)
        return;  // said once for a burst of keys
    m_editorHeld = true;
    tellAfterCommit(text);
}

void DataGrid::runAfterCommit()
{
    std::vector<std::function<void()>> boxes;
    // Taking the batch empties the queue, so a box queued while these show schedules a run of its
    // own.
    boxes.swap(m_afterCommit);
    m_showingAfterCommit = true;
    // A box runs its own event loop, in which the grid's window may go.
    const QPointer<DataGrid> alive(this);
    for (const auto& box : boxes) {
        try {
            box();
        } catch (...) {
            // Handlers report their own errors; nothing may cross the event loop.
        }
        if (!alive)
            return;  // what is left was about cells that are gone
    }
    m_showingAfterCommit = false;
    // A held editor gets the focus back once its message has been read, unless its text was
    // refused.
    if (m_editorHeld) {
        m_editorHeld = false;
        if (EditActive() && !m_refused)
            m_editor->setFocus();
    }
    // The user goes on where the text was refused.
    if (holdsRefusedCell()) {
        m_editor->setFocus();
        if (QLineEdit* le = lineEditOfCellEditor(m_editor))
            le->selectAll();
    }
}

void DataGrid::cancelPendingEdit()
{
    // Typed text goes first, then the record set's pending edit; refetching shows the stored
    // values again.
    dropEditor();
    if (m_rs && m_rs->IsOpen() && m_rs->EditMode() != Recordset::EditNone) {
        try {
            m_rs->CancelUpdate();
        } catch (const AppError&) {
            // Nothing left to drop.
        }
    }
    RefetchRow();
}

bool DataGrid::Update()
{
    // Whatever the cell editor holds is committed before the row is saved.
    commitPendingEdit();
    if (m_rs && m_rs->IsOpen() && m_rs->EditMode() != Recordset::EditNone) {
        bool cancel = false;
        emit BeforeUpdate(&cancel);
        if (cancel)
            return false;
        // An error from the record set's Update reaches the caller, and AfterUpdate is then not
        // raised.
        m_rs->Update();
        emit AfterUpdate();
    }
    // True also when nothing was pending.
    return true;
}

QString DataGrid::editText(int viewRow, int column) const
{
    // Columns raises the error for a column outside the grid.
    const DataGridColumn* c = Columns(column);
    if (!m_rs || c->fieldIndex() < 0)
        return {};
    const Value v = m_rs->valueAt(viewRow, c->fieldIndex());
    const DataGridValueItems& items = c->ValueItems();
    // A value its list no longer holds is edited as the owner shows it, not as its raw value.
    if (items.Translate() && items.indexOfValue(v) < 0 && c->NumberFormat() == DataGridColumn::FormatTextEvent)
        return cellText(viewRow, column);
    // The text offered for editing comes from the value list's display form, whether or not the
    // list translates.
    return items.displayFor(v);
}

QString DataGrid::cellText(int viewRow, int column) const
{
    const DataGridColumn* c = Columns(column);
    if (!m_rs || c->fieldIndex() < 0)
        return {};
    Value v = m_rs->valueAt(viewRow, c->fieldIndex());
    const DataGridValueItems& items = c->ValueItems();
    // Shown text is found in order: a translated list entry, then the FormatText event, then the
    // column's number format.
    if (items.Translate() && items.indexOfValue(v) >= 0)
        return items.displayFor(v);
    if (c->NumberFormat() == DataGridColumn::FormatTextEvent) {
        // The event lets its handler change v in place; const_cast allows emitting from this const
        // method.
        emit const_cast<DataGrid*>(this)->FormatText(column, &v);
        return v.asText();
    }
    return formatCellValue(v, c->NumberFormat());
}

void DataGrid::RefetchCol(int column) { m_model->refetch(Row(), column); }

// A null bookmark refetches the current row; otherwise the bookmark's row in the current view.
void DataGrid::RefetchRow(const Value& bookmark)
{
    if (!m_rs || !m_rs->IsOpen())
        return;
    const int row = bookmark.isNullOrEmpty() ? Row() : m_rs->viewRowOfBookmark(bookmark.toLong());
    m_model->refetch(row, -1);
}

DataGridPrintInfo* DataGrid::PrintInfo()
{
    // Made on first use and kept for the grid's lifetime.
    if (!m_printInfo)
        m_printInfo = std::make_unique<DataGridPrintInfo>(this);
    return m_printInfo.get();
}

// --- events -------------------------------------------------------------------------

bool DataGrid::ownsWidget(const QWidget* w) const
{
    // Across windows too: a cell's drop-down list is a window of its own.
    for (; w; w = w->parentWidget())
        if (w == this)
            return true;
    // No parent chain led back to the grid.
    return false;
}

void DataGrid::onFocusChanged(QWidget*, QWidget* now)
{
    // The menu bar opened from the keyboard only visits: the cell editor stays.
    if (qobject_cast<QMenuBar*>(now))
        return;
    // Focus moving into the grid's own cell editor stays inside the grid.
    const bool inside = ownsWidget(now);
    // GotFocus and LostFocus fire only on crossing into or out of the grid, so moving between
    // cells or into the editor raises neither.
    if (inside && !m_hasFocus) {
        m_hasFocus = true;
        emit GotFocus();
    } else if (!inside && m_hasFocus) {
        m_hasFocus = false;
        emit LostFocus();
    }
}

void DataGrid::mousePressEvent(QMouseEvent* event)
{
    // A click elsewhere has just tried to commit a refused text: the cell stays current.
    if (holdsRefusedCell()) {
        // Marks the press as swallowed so its release is swallowed too.
        m_pressHeld = true;
        event->accept();
        return;
    }
    // A plain click on a cell ends the row or column selection.
    if (event->button() == Qt::LeftButton && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))
        && indexAt(event->position().toPoint()).isValid() && (m_selBookmarks.Count() > 0 || m_selStartCol >= 0)) {
        m_selBookmarks.clearQuietly();
        m_selStartCol = m_selEndCol = -1;
        mirrorSelection();
    }
    QTableView::mousePressEvent(event);
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (holdsRefusedCell()) {
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton)
        emit DblClick();
    QTableView::mouseDoubleClickEvent(event);
}

void DataGrid::mouseReleaseEvent(QMouseEvent* event)
{
    // Drops the release of a swallowed press, and clears the mark for the next click.
    if (std::exchange(m_pressHeld, false)) {
        event->accept();
        return;
    }
    QTableView::mouseReleaseEvent(event);
    // MouseUp reports coordinates relative to the grid, not to its viewport.
    const QPoint p = viewport()->mapTo(this, event->position().toPoint());
    emit MouseUp(buttonNumber(event->button()), shiftNumber(event->modifiers()), p.x(), p.y());
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        // Header releases are mapped to grid coordinates as well, and the header still gets the
        // event.
        const QPoint p = horizontalHeader()->viewport()->mapTo(this, me->position().toPoint());
        emit MouseUp(buttonNumber(me->button()), shiftNumber(me->modifiers()), p.x(), p.y());
    }
    return QTableView::eventFilter(watched, event);
}

void DataGrid::keyPressEvent(QKeyEvent* event)
{
    // Escape with no editor open but a row edit pending cancels that edit; with an editor open the
    // view's Escape handling applies.
    if (event->key() == Qt::Key_Escape && !EditActive() && DataChanged()) {
        cancelPendingEdit();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}
