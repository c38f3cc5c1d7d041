/*
 * Keeps the selected rows as bookmarks in selection order in m_list, with m_members holding the
 * same bookmarks for duplicate checks. The view's selection is drawn from m_runs, a map from first
 * to last view row of each block of consecutive selected rows. m_runsValid says whether the runs
 * still match the list. Add updates them in place when it can. Remove, assign, toggle and
 * dropRowsGone mark them stale, and mirror rebuilds them. showRuns hands the runs and the grid's
 * selected columns to the selection model.
 */
#include "platform/DataGridSelBookmarks.h"

#include "platform/AppError.h"
#include "platform/DataGrid.h"
#include "platform/Recordset.h"
#include "platform/RecordsetModel.h"

#include <QItemSelectionModel>

#include <algorithm>
#include <iterator>

void DataGridSelBookmarks::Add(const Value& bookmark)
{
    // The value goes in as a long and takes the same path as a list of bookmarks.
    const qint32 b = bookmark.toLong();
    Add(std::span<const qint32>(&b, 1));
}

void DataGridSelBookmarks::Add(std::span<const qint32> bookmarks)
{
    bool added = false;
    bool shownChanged = false;
    const int rows = m_grid->m_model->rowCount();
    for (const qint32 b : bookmarks) {
        // A bookmark already selected keeps its place in the list.
        if (!m_members.insert(b).second)
            continue;
        m_list.push_back(b);
        added = true;
        // Stale runs are not patched row by row; mirror rebuilds them once after the loop.
        if (!m_runsValid || !m_grid->m_rs)
            continue;
        const int r = m_grid->m_rs->viewRowOfBookmark(b);
        // A bookmark outside the view, or past the model's rows, stays in the list but is not
        // shown.
        if (r >= 0 && r < rows) {
            addToRuns(r);
            shownChanged = true;
        }
    }
    // Nothing added and no shown row changed: the view is left alone.
    if (added && !m_runsValid)
        mirror();
    else if (shownChanged)
        showRuns();
}

Value DataGridSelBookmarks::Item(int index) const
{
    if (index < 0 || index >= Count())
        AppError::raise(ErrNo::SubscriptOutOfRange, {}, QStringLiteral("SelBookmarks"));
    return Value(m_list[size_t(index)]);
}

void DataGridSelBookmarks::Remove(int index)
{
    if (index < 0 || index >= Count())
        AppError::raise(ErrNo::SubscriptOutOfRange, {}, QStringLiteral("SelBookmarks"));
    m_members.erase(m_list[size_t(index)]);
    m_list.erase(m_list.begin() + index);
    // A removal can split a run, so the runs are rebuilt from the whole list.
    m_runsValid = false;
    mirror();
}

void DataGridSelBookmarks::Clear()
{
    clearQuietly();
    showRuns();
}

bool DataGridSelBookmarks::SelectCurrentWhenEmpty()
{
    if (!m_list.empty())
        return true;
    const Value current = m_grid->Bookmark();
    // No current row: nothing selected and false for the caller.
    if (current.isNullOrEmpty())
        return false;
    Add(current);
    return true;
}

DataGridSelBookmarks::ForCommand::ForCommand(DataGridSelBookmarks& rows) : m_rows(rows)
{
    m_own = rows.m_list.empty();
    m_any = rows.SelectCurrentWhenEmpty();
    // The command owns the selection only when it added the current row itself; a user's selection
    // is never cleared by the destructor.
    m_own = m_own && m_any;
}

DataGridSelBookmarks::ForCommand::~ForCommand()
{
    if (!m_own)
        return;
    // A destructor must not let an exception out.
    try {
        m_rows.Clear();
    } catch (...) {
        // The view has gone with its window: nothing left to unselect.
    }
}

void DataGridSelBookmarks::clearQuietly()
{
    m_list.clear();
    m_members.clear();
    m_runs.clear();
    // Empty runs match an empty list, so they count as valid.
    m_runsValid = true;
}

void DataGridSelBookmarks::assign(const std::vector<qint32>& bookmarks)
{
    m_list.clear();
    m_members.clear();
    // A bookmark given twice is selected once, where it came first.
    for (const qint32 b : bookmarks)
        if (m_members.insert(b).second)
            m_list.push_back(b);
    // The view keeps its old selection until mirror runs.
    m_runsValid = false;
}

void DataGridSelBookmarks::toggle(qint32 bookmark)
{
    if (m_members.erase(bookmark) > 0) {
        // m_members and m_list hold the same bookmarks, so find succeeds here.
        m_list.erase(std::find(m_list.begin(), m_list.end(), bookmark));
    } else {
        m_members.insert(bookmark);
        m_list.push_back(bookmark);
    }
    m_runsValid = false;
}

void DataGridSelBookmarks::dropRowsGone()
{
    const Recordset* rs = m_grid->m_rs;
    if (!rs || !rs->IsOpen()) {
        clearQuietly();
        return;
    }
    // The predicate also drops each bookmark from m_members, keeping set and list equal.
    m_list.erase(std::remove_if(m_list.begin(), m_list.end(),
                                [&](qint32 b) {
                                    if (rs->viewRowOfBookmark(b) >= 0)
                                        return false;
                                    m_members.erase(b);
                                    return true;
                                }),
                 m_list.end());
    m_runsValid = false;
}

void DataGridSelBookmarks::mirror()
{
    m_runs.clear();
    const int rows = m_grid->m_model->rowCount();
    if (rows > 0 && m_grid->m_rs) {
        std::vector<int> viewRows;
        viewRows.reserve(m_list.size());
        for (qint32 b : m_list) {
            const int r = m_grid->m_rs->viewRowOfBookmark(b);
            if (r >= 0 && r < rows)
                viewRows.push_back(r);
        }
        std::sort(viewRows.begin(), viewRows.end());
        for (size_t i = 0; i < viewRows.size();) {
            size_t j = i;
            // View rows 3, 4, 5, 9 give the runs 3→5 and 9→9; "<=" takes a repeated row into the
            // run it follows.
            while (j + 1 < viewRows.size() && viewRows[j + 1] <= viewRows[j] + 1)
                ++j;
            m_runs.emplace(viewRows[i], viewRows[j]);
            i = j + 1;
        }
    }
    m_runsValid = true;
    showRuns();
}

void DataGridSelBookmarks::addToRuns(int viewRow)
{
    // The run starting first after viewRow; the one before it may hold viewRow or end just above
    // it.
    auto after = m_runs.upper_bound(viewRow);
    const bool joinsAfter = after != m_runs.end() && after->first == viewRow + 1;
    if (after != m_runs.begin()) {
        const auto before = std::prev(after);
        if (before->second >= viewRow)
            return;
        if (before->second == viewRow - 1) {
            // Runs 2→4 and 6→8 with row 5 added become one run 2→8.
            before->second = joinsAfter ? after->second : viewRow;
            if (joinsAfter)
                m_runs.erase(after);
            return;
        }
    }
    // Keys are run starts, so a run growing upward is erased and put back under its new start.
    if (joinsAfter) {
        const int last = after->second;
        m_runs.erase(after);
        m_runs.emplace(viewRow, last);
    } else {
        m_runs.emplace(viewRow, viewRow);
    }
}

void DataGridSelBookmarks::showRuns()
{
    QItemSelectionModel* sm = m_grid->selectionModel();
    if (!sm)
        return;
    const RecordsetModel& model = *m_grid->m_model;
    const int rows = model.rowCount();
    const int cols = model.columnCount();
    QItemSelection sel;
    if (rows > 0 && cols > 0 && m_grid->m_rs) {
        for (const auto& [first, last] : m_runs)
            if (first < rows)
                sel.select(model.index(first, 0), model.index(std::min(last, rows - 1), cols - 1));
        for (int c : m_grid->selectedColumns())
            sel.select(model.index(0, c), model.index(rows - 1, c));
    }
    // ClearAndSelect replaces whatever the view had, so an empty selection clears it.
    sm->select(sel, QItemSelectionModel::ClearAndSelect);
}
