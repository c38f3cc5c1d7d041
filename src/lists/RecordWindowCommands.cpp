// The commands on the record and the list of a reference window: New, Save
// (with its question and its check), Delete and the sort.
#include "lists/RecordWindow.h"

#include "app/CallByName.h"
#include "app/DatabaseFault.h"
#include "app/WindowProc.h"
#include "app/clsThisApp.h"
#include "app/modapp.h"
#include "data/clsAdoConnectJet.h"
#include "platform/AppError.h"
#include "platform/DataGrid.h"
#include "platform/DatePicker.h"
#include "platform/Recordset.h"

#include <QTabWidget>

#include <optional>

namespace {
// A statement the database refused (a row other rows still refer to), as
// the record-set connection passes it on.
constexpr qint32 Refused = static_cast<qint32>(0x80044005u);
// The record set could not find the row it was to update in the table.
constexpr qint32 RowNotLocated = static_cast<qint32>(0x80040E38u);
const QString Crlf = QStringLiteral("\r\n");

void sysCmd(qint32 action, const QString& text = {})
{
    if (clsThisApp* a = modapp::ThisApp())
        a->SysCmd_g(action, text.isNull() ? QVariant() : QVariant(text));
}

// Clears the status text however the work ends.
struct StatusCleared {
    ~StatusCleared()
    {
        ignoringErrors([] { sysCmd(1); });
    }
};
}  // namespace

void RecordWindow::SetOrder_P(const QString& order)
{
    withErrorSource(QStringLiteral("SetOrder_P"), [&] {
        const StatusCleared cleared;
        sysCmd(4, text_m(690, QStringLiteral("Sorting")));
        const bool ascending = order.compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0;
        m_rs->Sort(m_rs->Fields(m_sortField).Name() + (ascending ? QString() : QStringLiteral(" DESC")));
        m_order = order;
    });
}

bool RecordWindow::Validate_mf()
{
    return withErrorSource(QStringLiteral("Validate_mf"), [&] {
        if (!SettleTyped_pf(true))
            return false;
        QString missing;
        for (const Required& r : m_required)
            if (boxText(r.box).isEmpty())
                missing += r.name + Crlf;
        if (missing.isEmpty())
            return true;
        showMessage(QStringLiteral("The following fields are required:") + Crlf + Crlf + missing, 48);
        return false;
    });
}

bool RecordWindow::SettleTyped_pf(bool say)
{
    // A typed date that is no date holds the page: said once, the field
    // keeping the text, nothing of the page read. One it reads is a change.
    return DatePicker::settleAll(this, say);
}

void RecordWindow::cmdNew_Click()
{
    guarded(m_config.formName, "cmdNew_Click", [&] {
        if (m_mode != ListPage && !SaveModifiedRecord_mf(510))
            return;
        m_mode = NewRow;
        if (ssTab1->currentIndex() == 1) {
            openDetail_m();
            SetStatusOfButtons_mf();
            SetStatusOfMdiMenus_Pf();
        } else {
            ssTab1->setCurrentIndex(1);
        }
    });
}

bool RecordWindow::SaveModifiedRecord_mf(qint32 textId)
{
    bool result = false;
    guarded(m_config.formName, "SaveModifiedRecord_mf", [&] {
        if (!SettleTyped_pf(true))
            return;
        if (!m_dirty) {
            result = true;
            return;
        }
        const QString word = QString::fromLatin1(m_config.placeholder);
        switch (showMessage(text_m(textId, QStringLiteral("Save Modified Record?"), word), 35)) {
        case 6: result = Save_mf(); break;
        case 7:
            // The edits are dropped, so that no later save writes them.
            m_dirty = false;
            result = true;
            break;
        default: break;
        }
    });
    return result;
}

void RecordWindow::cmdSave_Click()
{
    guarded(m_config.formName, "cmdSave_Click", [&] { Save_mf(); });
}

bool RecordWindow::Save_mf()
{
    bool saved = false;
    guarded(m_config.formName, "Save_mf", [&] {
        if (!SettleTyped_pf(true))
            return;
        if (m_dirty) {
            if (!Validate_mf())
                return;
            Value id;
            if (!DatabaseFault::saying(
                    text_m(4185, QStringLiteral("The | could not be saved"), QString::fromLatin1(m_config.noun)),
                    [&] { id = writeRecord_m(); }))
                return;  // said in words; the page keeps its changes
            if (id.isNullOrEmpty())
                return;
            m_rememberedId = id;
            m_mode = EditRow;
            sendRefresh_m();
        }
        m_dirty = false;
        RefreshGrid_m();
        SetStatusOfButtons_mf();
        if (m_hasCaller) {
            // The remembered id, not the current row: a new record saved
            // unchanged hands back no id (Null).
            if (QObject* caller = m_caller.data())
                CallByName::call(caller, "setObjectID_p", m_config.refreshType, m_rememberedId.toVariant());
            cmdClose_Click();
        }
        saved = true;
    });
    return saved;
}

Value RecordWindow::writeRecord_m() { return writeRow_m(); }

Value RecordWindow::writeRow_m()
{
    if (m_mode == NewRow) {
        m_rs->AddNew();
        try {
            writeDetail(*m_rs);
            m_rs->Update();
        } catch (...) {
            ignoringErrors([&] { m_rs->CancelUpdate(); });
            throw;
        }
        return m_rs->Fields(0).Value();
    }
    // The row the page shows, found by its id: a requery may have moved the
    // current row anywhere.
    bool gone = m_rememberedId.isNullOrEmpty();
    if (!gone) {
        std::unique_ptr<Recordset> row = m_rs->Clone();
        row->Find(idCriterion_m(m_rememberedId));
        gone = row->IsEOF();
        if (!gone) {
            try {
                writeDetail(*row);
                row->Update();
            } catch (const AppError& e) {
                ignoringErrors([&] { row->CancelUpdate(); });
                if (e.number() != RowNotLocated)
                    throw;
                gone = true;
            }
        }
    }
    if (!gone)
        return m_rememberedId;
    showMessage(QStringLiteral("This record has been deleted meanwhile, so your changes could not be saved."), 48);
    return Value::null();
}

void RecordWindow::cmdDelete_Click()
{
    guarded(m_config.formName, "cmdDelete_Click", [&] {
        deleteRows_p();
        SetStatusOfButtons_mf();
        SetStatusOfMdiMenus_Pf();
    });
}

void RecordWindow::deleteRows_p()
{
    withErrorSource(QString::fromLatin1(m_config.formName) + QStringLiteral(".deleteRows_p"), [&] { deleteBody_m(); });
}

void RecordWindow::deleteBody_m()
{
    if (!SettleTyped_pf(true))
        return;
    const StatusCleared cleared;
    sysCmd(4, text_m(690, QStringLiteral("Deleting")));
    const bool page = ssTab1->currentIndex() == 1;
    QString names;
    QString ids;
    const auto name = [&] {
        names += Crlf + deleteName_m();
        if (!ids.isEmpty())
            ids += QStringLiteral(", ");
        ids += QString::number(m_rs->Fields(0).Value().toLong());
    };
    // The detail page deletes the record it shows, whatever the list has
    // selected meanwhile.
    std::optional<DataGridSelBookmarks::ForCommand> selected;
    if (page) {
        if (!m_rememberedId.isNullOrEmpty() && m_rs->RecordCount() > 0) {
            m_rs->MoveFirst();
            m_rs->Find(idCriterion_m(m_rememberedId));
        }
        if (m_rememberedId.isNullOrEmpty() || m_rs->IsEOF()) {
            showMessage(text_m(720, QStringLiteral("No Record Selected")), 64);
            return;
        }
        name();
    } else {
        selected.emplace(dbgMain->SelBookmarks());
        if (!*selected) {
            showMessage(text_m(720, QStringLiteral("No Record Selected")), 64);
            return;
        }
        const DataGridSelBookmarks& rows = dbgMain->SelBookmarks();
        for (int i = 0; i < rows.Count(); ++i) {
            dbgMain->Bookmark(rows.Item(i));
            name();
        }
    }
    const QString word = QString::fromLatin1(m_config.placeholder);
    if (showMessage(text_m(540, QStringLiteral("delete the following records?"), word) + Crlf + names, 292) != 6)
        return;
    try {
        if (!DatabaseFault::saying(text_m(4186, QStringLiteral("The selected rows could not be deleted")),
                                   [&] { deleteIds_m(ids); }))
            return;
    } catch (const AppError& e) {
        if (e.number() != Refused)
            throw;
        showMessage(inUseText_m(), 48);
        return;
    }
    // The page's edits went with its record: nothing is left to ask about.
    if (page)
        m_dirty = false;
    sendRefresh_m();
    ssTab1->setCurrentIndex(0);
}

qint32 RecordWindow::deleteIds_m(const QString& ids)
{
    const QString table = QString::fromLatin1(m_config.table);
    return ado().SQLExecute_pl(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + table
                               + QLatin1Char('.') + QString::fromLatin1(m_config.idColumn) + QStringLiteral(" IN ( ")
                               + ids + QLatin1Char(')'));
}

QString RecordWindow::deleteName_m() const { return m_rs->Fields(1).Value().asText(); }
