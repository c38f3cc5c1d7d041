/*
 * Manages which athlete each segment row belongs to. The main grid's athlete column gets a value
 * list of roster names. A checklist grid lists every athlete who has rows, with a check showing
 * whether the main grid's filter lets that athlete's rows through. Toggling a check rebuilds the
 * row filter from the checked ids, sorts by cumulative time and recalculates. A typed name that is
 * not in the list is offered for adding, through NewAthleteWanted, once the edit has ended.
 * Changing the category can move athletes who are not linked to it onto the placeholder entry.
 * Rows come from the document; roster names and category links are read straight from the
 * database.
 */
#include "detail/clsAthleteAssignment.h"

#include "app/WindowServices.h"
#include "app/clsCboBoxHelper.h"
#include "app/clsObjectHelpers.h"
#include "data/clsAdoConnectJet.h"
#include "detail/clsSegmentDocument.h"
#include "detail/clsSegmentRows.h"
#include "platform/ComboBox.h"
#include "platform/DataGrid.h"
#include "platform/Recordset.h"
#include "platform/TextOrder.h"

#include <QPointer>
#include <QSet>
#include <QTimer>

namespace {
const char* const Module = "frmSegmentDetail";
const QString Crlf = QStringLiteral("\r\n");
// The showMessage answer compared against to mean the user agreed.
constexpr qint32 Yes = 6;
// In the main grid, the athlete column is the rows' roster-id column.
constexpr int colAthlete = clsSegmentRows::colRosterId;
// The checklist's columns.
constexpr int rosterId = 0, rosterName = 1, rosterShown = 2;

using WindowServices::app;
using WindowServices::showMessage;

clsAdoConnectJet& ado() { return *app().DatabaseAdo_Po(); }

// First name, a blank and last name; a missing part counts as empty.
const QString AthleteName =
    QStringLiteral("COALESCE(tblRoster.sFirstName, '') || ' ' || COALESCE(tblRoster.sLastName, '')");

// A LIKE operand matching the text anywhere, its wildcards taken literally.
QString containing(const QString& text)
{
    // The backslash is escaped first, so the backslashes added for % and _ are not doubled again.
    // This matches the ESCAPE clause in similarNames_m. For example, 50%_a becomes %50\%\_a%.
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('%'), QLatin1String("\\%"))
        .replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}
}  // namespace

clsAthleteAssignment::clsAthleteAssignment(clsSegmentDocument& document, DataGrid* grid, DataGrid* checklist,
                                           ComboBox* category)
    : m_doc(document), m_grid(grid), m_checklist(checklist), m_category(category)
{
    // Builds the checklist's three columns to match the recordset fields: a hidden id, the name,
    // and a check column whose stored -1 shows a check mark and 0 shows blank. It then wires the
    // grid signals handled below.
    DataGrid* roster = checklist;
    roster->AddColumn(QStringLiteral("lRosterId"), QStringLiteral("lRosterId"))->Visible(false);
    // Both columns fit the grid's width.
    roster->AddColumn(QStringLiteral("sAthlete"), QStringLiteral("Competing Athlete"))->Width(2700);
    DataGridColumn* display = roster->AddColumn(QStringLiteral("fActive"), QStringLiteral("Display?"));
    display->Width(1000);
    DataGridValueItems& shown = display->ValueItems();
    shown.Translate(true);
    shown.Presentation(DataGridValueItems::CheckBox);
    shown.Add(Value(-1), QString(QChar(0x2714)));
    shown.Add(Value(0), QString());

    connect(grid, &DataGrid::ValueNotInList, this, &clsAthleteAssignment::dbgMain_ValueNotInList);
    connect(grid, &DataGrid::FormatText, this, &clsAthleteAssignment::dbgMain_FormatText);
    connect(roster, &DataGrid::BeforeColEdit, this, &clsAthleteAssignment::dbgRosterForDetail_BeforeColEdit);
    connect(roster, &DataGrid::AfterUpdate, this, &clsAthleteAssignment::dbgRosterForDetail_AfterUpdate);
}

// ignoringErrors keeps a failure in detaching from leaving the destructor. Detaching first means
// the grid is not left bound to m_roster when m_roster is destroyed.
clsAthleteAssignment::~clsAthleteAssignment()
{
    // The grid lets go of the checklist before it goes.
    ignoringErrors([&] { m_checklist->DataSource(nullptr); });
}

Value clsAthleteAssignment::SelectedId(const ComboBox* cbo)
{
    // Null when nothing is picked (index -1); otherwise the picked item's data, which is its
    // record id.
    const qint32 index = cbo->ListIndex();
    return index >= 0 ? Value(cbo->ItemData(index)) : Value::null();
}

// ---- the value list ------------------------------------------------------------------

void clsAthleteAssignment::Load_p(const Value& vCategoryID)
{
    // Calls the unguarded builders, so any error reaches Load_p's caller instead of being reported
    // here.
    rebuildChecklist_m();
    buildValueList_m(vCategoryID);
}

void clsAthleteAssignment::MakeAthleteValueItems_m(const Value& vCategoryID)
{
    // Runs the same build inside guarded, which reports an error under this module rather than
    // letting it propagate.
    guarded(Module, "MakeAthleteValueItems_m", [&] { buildValueList_m(vCategoryID); });
}

void clsAthleteAssignment::buildValueList_m(const Value& vCategoryID)
{
    // The ids are whole numbers of our own: safe to write into the statement.
    const QString select = QStringLiteral("SELECT DISTINCT tblRoster.lRosterID, ") + AthleteName
        + QStringLiteral(" AS sAthlete FROM tblRoster ");
    // Without a category, every active athlete is listed; with one, only active athletes linked to
    // it through tblRoster_Category are listed. The category id goes into the text as a whole
    // number.
    const QString which = vCategoryID.isNullOrEmpty()
        ? QStringLiteral("WHERE tblRoster.fActive <> 0")
        : QStringLiteral("INNER JOIN tblRoster_Category ON tblRoster.lRosterID = tblRoster_Category.lRosterID "
                         "WHERE tblRoster_Category.lCategoryID = ")
            + QString::number(vCategoryID.toLong()) + QStringLiteral(" AND tblRoster.fActive <> 0");
    // The placeholder is always there, under its last name, and only once.
    const QString placeholder = QString::number(Placeholder);
    // The first SELECT leaves the placeholder out and the UNION adds it back by id alone, so it
    // appears whether or not it is active or linked. The ORDER BY sorts the combined result.
    const QString sql = select + which + QStringLiteral(" AND tblRoster.lRosterID <> ") + placeholder
        + QStringLiteral(" UNION SELECT lRosterID, sLastName FROM tblRoster WHERE lRosterID = ") + placeholder
        + QStringLiteral(" ORDER BY sAthlete COLLATE LOCALE");
    std::unique_ptr<Recordset> rs;
    ado().SQLOpenRecordset_pl(rs, sql, clsAdoConnectJet::adOpenStatic, clsAdoConnectJet::adLockReadOnly);
    // Translate and the ComboBox presentation let the cell store the id while showing and offering
    // the name.
    DataGridValueItems& items = m_grid->Columns(colAthlete)->ValueItems();
    items.Clear();
    items.Translate(true);
    items.Validate(true);
    items.Presentation(DataGridValueItems::ComboBox);
    for (; !rs->IsEOF(); rs->MoveNext())
        items.Add(rs->Fields(0).Value(), rs->Fields(1).Value().asText());
    rs->Close();
    // A row of an athlete now in another category, or inactive, still shows the
    // name; the drop-down and typing keep to the list.
    QHash<qint32, QString> names;
    // A second read, with no category or active condition, maps every roster id to its name for
    // dbgMain_FormatText.
    ado().SQLOpenRecordset_pl(rs,
                              QStringLiteral("SELECT lRosterID, ") + AthleteName + QStringLiteral(" FROM tblRoster"),
                              clsAdoConnectJet::adOpenStatic, clsAdoConnectJet::adLockReadOnly);
    for (; !rs->IsEOF(); rs->MoveNext())
        names.insert(rs->Fields(0).Value().toLong(), rs->Fields(1).Value().asText());
    rs->Close();
    m_names = std::move(names);
    // Paired with the FormatText connection made in the constructor, so the athlete cell's text
    // comes from dbgMain_FormatText.
    m_grid->Columns(colAthlete)->NumberFormat(QStringLiteral("FormatText Event"));
    // Remembers the category the list was built for, as a whole number or null.
    // cbolCategoryID_Validate restores it when the user declines, and comboLeft_m compares the
    // category box against it.
    m_listCategory = vCategoryID.isNullOrEmpty() ? Value::null() : Value(vCategoryID.toLong());
    m_grid->Refresh();
}

void clsAthleteAssignment::dbgMain_FormatText(int col, Value* value)
{
    // Only numeric values in the athlete column are replaced; an id missing from m_names keeps
    // showing its number.
    if (col != colAthlete || !value || !value->isNumeric())
        return;
    const auto name = m_names.constFind(value->toLong());
    if (name != m_names.constEnd())
        *value = Value(*name);
}

qint32 clsAthleteAssignment::inValueItems_pl(qint32 lColIndex, const Value& vValue, qint32 lMode) const
{
    // With lMode 1 the comparison is against each item's shown name; with any other mode it is
    // against the item's value as text. The first match's value is returned as a whole number, and
    // -1 is returned when nothing matches.
    const DataGridValueItems& items = m_grid->Columns(lColIndex)->ValueItems();
    const TextOrder::Matcher wanted(vValue.asText());
    for (int i = 0; i < items.Count(); ++i) {
        const ValueItem& item = items.Item(i);
        if (wanted.equals(lMode == 1 ? item.DisplayValue() : item.Value().asText()))
            return item.Value().toLong();
    }
    return -1;
}

// ---- the checklist --------------------------------------------------------------------

bool clsAthleteAssignment::RetrieveRoster_mf()
{
    bool ok = false;
    // On an error, guarded reports it and ok stays false.
    guarded(Module, "RetrieveRoster_mf", [&] { ok = rebuildChecklist_m(); });
    return ok;
}

bool clsAthleteAssignment::rebuildChecklist_m()
{
    // Without open rows, the checklist is left as it is and false is returned.
    Recordset* rows = m_doc.rows();
    if (!rows || !rows->IsOpen())
        return false;
    // One pass over every row, whatever the filter shows, for the athletes
    // named; one over the rows the filter lets through, for those checked.
    const auto athletesOf = [](const Recordset& view) {
        QSet<qint32> ids;
        // Collects the distinct non-empty roster ids over every record the given view holds.
        for (int r = 0, n = view.RecordCount(); r < n; ++r) {
            const Value id = view.valueAt(r, colAthlete);
            if (!id.isNullOrEmpty())
                ids.insert(id.toLong());
        }
        return ids;
    };
    // The temporary clone lives until the end of this statement, long enough for the walk.
    const QSet<qint32> named = athletesOf(*rows->Clone());
    // A segment without rows has an empty checklist.
    auto fresh = std::make_unique<Recordset>();
    fresh->OpenInMemory({FieldInfo(QStringLiteral("lRosterId"), FieldInfo::DataType::Integer),
                         FieldInfo(QStringLiteral("sAthlete"), FieldInfo::DataType::Text),
                         FieldInfo(QStringLiteral("fActive"), FieldInfo::DataType::Boolean)});
    // The IN list is built only from whole-number ids. An id with no tblRoster record gets no
    // checklist row, because rows are added only for records the query returns.
    if (!named.isEmpty()) {
        // Checked: the athlete has a row among those the filter lets through,
        // as the filter reads the rows now.
        std::unique_ptr<Recordset> filtered = rows->Clone();
        // The second clone gets the live filter applied again, so shown holds only the athletes
        // whose rows are visible now.
        filtered->Filter(rows->Filter());
        const QSet<qint32> shown = athletesOf(*filtered);
        QStringList ids;
        ids.reserve(named.size());
        for (const qint32 id : named)
            ids << QString::number(id);
        std::unique_ptr<Recordset> listed;
        ado().SQLOpenRecordset_pl(listed,
                                  QStringLiteral("SELECT DISTINCT tblRoster.lRosterID, ") + AthleteName
                                      + QStringLiteral(" AS sAthlete FROM tblRoster WHERE lRosterID IN (")
                                      + ids.join(QStringLiteral(", ")) + QStringLiteral(") ORDER BY lRosterID"),
                                  clsAdoConnectJet::adOpenStatic, clsAdoConnectJet::adLockReadOnly);
        for (; !listed->IsEOF(); listed->MoveNext()) {
            const qint32 id = listed->Fields(0).Value().toLong();
            fresh->AddNew();
            fresh->Fields(rosterId).Value(Value(id));
            fresh->Fields(rosterName).Value(listed->Fields(1).Value());
            fresh->Fields(rosterShown).Value(Value(shown.contains(id)));
            fresh->Update();
        }
        listed->Close();
        // Puts the checklist's current row on its first entry.
        if (fresh->RecordCount() > 0)
            fresh->MoveFirst();
    }
    // The grid is bound to the new recordset before the old one is touched. After the swap, fresh
    // holds the previous checklist, which is closed with errors ignored and freed when fresh goes
    // out of scope.
    m_checklist->DataSource(fresh.get());
    std::swap(m_roster, fresh);
    if (fresh)
        ignoringErrors([&] { fresh->Close(); });
    return true;
}

void clsAthleteAssignment::Requery_p()
{
    // The check marks keep describing the filter in force.
    RetrieveRoster_mf();
    // Rebuilds the value list for the category now picked in the box, then rebinds so the grid
    // shows both rebuilt lists.
    MakeAthleteValueItems_m(SelectedId(m_category));
    m_grid->ReBind();
}

void clsAthleteAssignment::AthleteEdited_p()
{
    // A changed athlete cell can add an athlete to the checklist or remove one, so the checklist
    // is rebuilt before the document is marked dirty.
    RetrieveRoster_mf();
    m_doc.setDirty(true);
}

void clsAthleteAssignment::dbgRosterForDetail_BeforeColEdit(int, int, bool* cancel)
{
    // Any edit of a row toggles it instead.
    if (cancel)
        *cancel = true;
    // The cancel flag is already set, so the cell edit is dropped even if the toggle below fails.
    guarded(Module, "dbgRosterForDetail_BeforeColEdit", [&] {
        if (!m_roster || !m_roster->IsOpen() || m_roster->IsBOF() || m_roster->IsEOF())
            return;
        const Value shown = m_roster->Fields(rosterShown).Value();
        // An empty or false mark becomes true, and a true mark becomes false.
        m_roster->Fields(rosterShown).Value(Value(!(!shown.isNullOrEmpty() && shown.toBool())));
        m_checklist->Update();
    });
}

void clsAthleteAssignment::dbgRosterForDetail_AfterUpdate()
{
    guarded(Module, "dbgRosterForDetail_AfterUpdate", [&] {
        Recordset* rows = m_doc.rows();
        if (!rows || !m_roster)
            return;
        // A clone walks the checklist: its own current row stays.
        QString filter;
        // Walks from the clone's first record to EOF, so every checklist entry is seen.
        std::unique_ptr<Recordset> checklist = m_roster->Clone();
        for (; !checklist->IsEOF(); checklist->MoveNext()) {
            const Value shown = checklist->Fields(rosterShown).Value();
            if (!shown.isNullOrEmpty() && shown.toBool())
                filter += QStringLiteral("lRosterID = ") + QString::number(checklist->Fields(rosterId).Value().toLong())
                    + QStringLiteral(" OR ");
        }
        // Checked entries give a clause such as "lRosterID = 4 OR lRosterID = 9", and chopped(3)
        // drops the last "OR ". With nothing checked, the filter compares lRosterID with NULL.
        filter = filter.isEmpty() ? QStringLiteral("lRosterID = NULL") : filter.chopped(3);
        // Rows are sorted by cumulative time ascending before the filter is applied, and
        // recalculate then derives the values in the new visible order.
        m_doc.setSortColumn(clsSegmentRows::colCumTime);
        m_doc.sort(QStringLiteral("ASC"));
        rows->Filter(filter);
        m_doc.recalculate();
    });
}

// ---- a typed name not in the list ---------------------------------------------------------

void clsAthleteAssignment::dbgMain_ValueNotInList(int col, QString* text, bool* retry)
{
    // Only the athlete column is handled, and only when both out-parameters are given.
    if (col != colAthlete || !text || !retry)
        return;
    // The cell keeps its value; the question waits until the edit has ended,
    // which may be a focus change.
    *retry = false;
    // m_asking blocks a second prompt while one is waiting or showing.
    if (m_asking)
        return;
    m_asking = true;
    // The typed text and the row's bookmark are kept, because the grid may have moved on by the
    // time the timer fires.
    m_typedName = *text;
    m_typedRow = m_grid->Bookmark();
    // A zero-delay singleShot runs the question from the event loop after this handler returns.
    QTimer::singleShot(0, this, &clsAthleteAssignment::askNewAthlete_m);
}

void clsAthleteAssignment::askNewAthlete_m()
{
    // The question's own event loop may see the window go.
    const QPointer<clsAthleteAssignment> alive(this);
    // Errors are reported under the ValueNotInList procedure name, because this is its deferred
    // half.
    guarded(Module, "dbgMain_ValueNotInList", [&] {
        const QString names = similarNames_m(m_typedName);
        const QString question = WindowServices::text(710, QStringLiteral("Athlete Not Found, Add?"), Value(names));
        const qint32 answer = showMessage(question, 51);
        // alive is null if this object was destroyed during the message box's loop; nothing after
        // that may touch members.
        if (!alive)
            return;
        if (answer != Yes) {
            // The cell never took the name: it gets back what it showed, and
            // the row keeps what else was typed into it.
            const Value row = m_grid->Bookmark();
            // The edit is cancelled only while the grid is still editing the athlete column of the
            // same row the name was typed into.
            if (m_grid->EditActive() && m_grid->Col() == colAthlete && !row.isNullOrEmpty()
                && !m_typedRow.isNullOrEmpty() && row.toLong() == m_typedRow.toLong())
                m_grid->cancelCellEdit();
            return;
        }
        Recordset* rows = m_doc.rows();
        // If the typed row is still in the view, the grid returns to it before the signal goes
        // out, so the new athlete can land there.
        if (rows && !m_typedRow.isNullOrEmpty() && rows->viewRowOfBookmark(m_typedRow.toLong()) >= 0)
            m_grid->Bookmark(m_typedRow);
        const Value category = SelectedId(m_category);
        // A null category is sent as 0.
        emit NewAthleteWanted(m_typedName, category.isNull() ? 0 : category.toLong());
    });
    // m_asking is cleared only while the object still exists, and also after an error inside
    // guarded.
    if (alive)
        m_asking = false;
}

QString clsAthleteAssignment::similarNames_m(const QString& typed) const
{
    // The typed text is bound, never spliced: quotes and wildcards stay letters.
    const QString like = QStringLiteral(" LIKE ? ESCAPE '\\'");
    Recordset rs;
    // The same %text% pattern is bound three times, matching the full name, the first name or the
    // last name.
    rs.Open(*ado().Connection(),
            QStringLiteral("SELECT DISTINCT ") + AthleteName + QStringLiteral(" AS sAthlete FROM tblRoster WHERE ")
                + AthleteName + like + QStringLiteral(" OR sFirstName") + like + QStringLiteral(" OR sLastName") + like,
            {Value(containing(typed)), Value(containing(typed)), Value(containing(typed))}, Recordset::Mode::ReadOnly);
    if (rs.RecordCount() == 0)
        return QString();
    // Matches come back one per line, with two line breaks before them and one more after, ready
    // to be set into the question's text. No match gives an empty string.
    QString list = Crlf + Crlf;
    for (; !rs.IsEOF(); rs.MoveNext())
        list += rs.Fields(0).Value().asText() + Crlf;
    return list + Crlf;
}

// ---- the category -------------------------------------------------------------------------

void clsAthleteAssignment::cbolCategoryID_Validate(bool&)
{
    // The bool parameter is not read.
    guarded(Module, "cbolCategoryID_Validate", [&] {
        ComboBox* cbo = m_category;
        Value category = SelectedId(cbo);
        // The check needs both a picked category and an open checklist; otherwise only the
        // rebuilds at the end run.
        if (!category.isNull() && m_roster && m_roster->IsOpen()) {
            QSet<qint32> linked;
            std::unique_ptr<Recordset> links;
            ado().SQLOpenRecordset_pl(links,
                                      QStringLiteral("SELECT lRosterID FROM tblRoster_Category WHERE lCategoryID = ")
                                          + QString::number(category.toLong()),
                                      clsAdoConnectJet::adOpenStatic, clsAdoConnectJet::adLockReadOnly);
            for (; !links->IsEOF(); links->MoveNext())
                linked.insert(links->Fields(0).Value().toLong());
            links->Close();
            QString names;
            QList<qint32> outside;
            std::unique_ptr<Recordset> athletes = m_roster->Clone();
            for (; !athletes->IsEOF(); athletes->MoveNext()) {
                const qint32 id = athletes->Fields(rosterId).Value().toLong();
                // The placeholder is never listed as being outside a category.
                if (id != Placeholder && !linked.contains(id)) {
                    names += Crlf + athletes->Fields(rosterName).Value().asText();
                    outside << id;
                }
            }
            if (!outside.isEmpty()) {
                const QString question = WindowServices::text(
                    4160,
                    QStringLiteral("If you change the category, These Athletes will be changed to 'All Competitors' "
                                   "on this segment.  Continue?"),
                    Value(Crlf + Crlf + names + Crlf + Crlf));
                if (showMessage(question, 3) == Yes) {
                    // A move the close could not see would be lost.
                    if (moveToPlaceholder_m(outside) > 0)
                        m_doc.setDirty(true);
                } else {
                    // On refusal, the box goes back to the category the value list was built for,
                    // or to no selection when that is null. The rebuilds below then use that
                    // category.
                    category = m_listCategory;
                    cbo->ListIndex(
                        category.isNull()
                            ? -1
                            : app().ObjectHelper_Po()->CboBoxHelper_Po()->getListIndexOfItemData_pl(category, cbo));
                }
            }
        }
        // These run whether or not anything was moved or refused, so both lists follow the
        // category in effect.
        m_grid->ReBind();
        RetrieveRoster_mf();
        MakeAthleteValueItems_m(category);
    });
}

int clsAthleteAssignment::moveToPlaceholder_m(const QList<qint32>& ids)
{
    Recordset* rows = m_doc.rows();
    if (!rows)
        return 0;
    // Ends any cell edit before the rows are changed underneath the grid.
    m_grid->EditActive(false);
    int moved = 0;
    // The clone walks every row from the first, and each matching row is written and updated on
    // its own. The count returned tells the caller whether anything changed.
    std::unique_ptr<Recordset> all = rows->Clone();
    for (; !all->IsEOF(); all->MoveNext()) {
        const Value id = all->Fields(colAthlete).Value();
        if (!id.isNullOrEmpty() && ids.contains(id.toLong())) {
            all->Fields(colAthlete).Value(Value(Placeholder));
            all->Update();
            ++moved;
        }
    }
    return moved;
}
