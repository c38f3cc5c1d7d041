/*
 * Extends DetailFixture with helpers for the row tests. They move the current row by label, type
 * into a grid cell through its editor, add rows to the grid's selected bookmarks, and read stored
 * columns back as strings.
 */
#pragma once

#include "DetailFixture.h"

#include "detail/clsSegmentRows.h"
#include "platform/DataGrid.h"
#include "platform/DataGridDelegate.h"
#include "platform/Recordset.h"

#include <QLineEdit>
#include <QStringList>

// The segment window over segment 1, with the moves, typing and selection the
// row tests share.
class RowEditing : public DetailFixture {
protected:
    using Col = clsSegmentRows::Column;

    // Picks the nth matching row, counting from 0 in record-set order. nth-- == 0 is evaluated
    // only for rows whose label matches, so nth 1 selects the second match. If nothing matches, a
    // failure is recorded but the test goes on.
    void moveTo(const QString& label, int nth = 0)
    {
        for (int r = 0; r < rows().RecordCount(); ++r)
            if (rows().valueAt(r, Col::colLabel).asText() == label && nth-- == 0)
                return rows().setCurrentViewRow(r);
        ADD_FAILURE() << "no row " << label.toStdString();
    }
    // Types into a shown cell as the user does: open the editor, type, commit.
    void type(const QString& label, int column, const QString& text)
    {
        moveTo(label);
        window->dbgMain->Col(column);
        window->dbgMain->EditActive(true);
        lineEditOfCellEditor(window->dbgMain->cellEditor())->setText(text);
        window->dbgMain->EditActive(false);
    }
    void select(const QString& label, int nth = 0)
    {
        moveTo(label, nth);
        window->dbgMain->SelBookmarks().Add(window->dbgMain->Bookmark());
    }
    QStringList labels() { return stored(rows(), {Col::colLabel}); }
    // Joins the given columns of each row with '|', one string per row in record order. An empty
    // record set gives an empty list.
    static QStringList stored(const Recordset& rs, const QList<int>& columns)
    {
        QStringList all;
        for (int r = 0; r < rs.RecordCount(); ++r) {
            QStringList row;
            for (int c : columns)
                row << rs.valueAt(r, c).asText();
            all << row.join('|');
        }
        return all;
    }
};
