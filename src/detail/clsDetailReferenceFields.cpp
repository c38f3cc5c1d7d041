/*
 * Runs the segment window's header fields that point at other tables: the category, event and
 * segment-type combo boxes, plus the segment time box and the detail buttons that open reference
 * windows. Each combo is described by a Reference entry. Focus changes come through an event
 * filter, and leaving a combo queues a check that runs later from the event loop, one combo at a
 * time. A name not in a combo's list can be added in its reference window. The combo's value at
 * focus-in is held so it can be put back when the user declines or the window closes without a
 * save. Windows that save a record report it through setObjectID_p, keyed by tag.
 */
#include "detail/clsDetailReferenceFields.h"

#include "app/CallByName.h"
#include "app/ChildForms.h"
#include "app/TimeBox.h"
#include "app/WindowServices.h"
#include "app/clsActiveControl.h"
#include "app/clsCboBoxHelper.h"
#include "app/clsFamily.h"
#include "app/clsFormRefresher.h"
#include "app/clsLibrary.h"
#include "app/clsObjectHelpers.h"
#include "app/clsTxtBoxHelper.h"
#include "detail/clsAthleteAssignment.h"
#include "detail/clsSegmentDocument.h"
#include "detail/clsSegmentHeader.h"
#include "detail/clsSegmentRows.h"
#include "platform/ComboBox.h"
#include "platform/DataGrid.h"
#include "platform/Recordset.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTimer>

namespace {
const char* const Module = "frmSegmentDetail";
constexpr qint32 Yes = 6;

using WindowServices::app;
using WindowServices::showMessage;

clsCboBoxHelper& combos() { return *app().ObjectHelper_Po()->CboBoxHelper_Po(); }

// A message box or another program taking the focus and handing it back is
// no visit of the field.
bool awayAndBack(QEvent* event)
{
    // The cast is valid only because eventFilter passes focus events alone.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}
}  // namespace

clsDetailReferenceFields::clsDetailReferenceFields(clsSegmentDocument& document, const Controls& controls,
                                                   clsAthleteAssignment& athletes, QWidget* window,
                                                   std::function<clsFamily*()> family,
                                                   std::function<clsFormRefresher*()> refresher)
    : m_doc(document), m_c(controls), m_athletes(athletes), m_window(window), m_family(std::move(family)),
      m_refresher(std::move(refresher))
{
    const Controls* c = &m_c;
    // The order is fixed: OpenCategory_m, OpenEvent_m and OpenSegmentType_m index entries 0, 1 and
    // 2. Tags 1, 2 and 6 are the cases in setObjectID_p. The last list gives ids for which open_m
    // does not load the record.
    m_references = {
        {c->category,
         "frmCategory",
         "txtCategory",
         1,
         560,
         "Category Not Found, Add IT?",
         "cbolCategoryID_LostFocus",
         "OpenCategory_m",
         {1, 2}},
        {c->event,
         "frmEvent",
         "txtEvent",
         2,
         570,
         "Event Not Found, Add It?",
         "cbolEventID_LostFocus",
         "OpenEvent_m",
         {1}},
        {c->segmentType,
         "frmSegmentType",
         "txtSegmentType",
         6,
         580,
         "Segment Type Not Found, Add it?",
         "cbolSegmentTypeID_LostFocus",
         "OpenSegmentType_m",
         {1}},
    };
    for (QWidget* w : std::initializer_list<QWidget*>{c->time, c->notes, c->label, c->category, c->event,
                                                      c->segmentType, c->reviewed})
        w->installEventFilter(this);
    for (qsizetype i = 0; i < m_references.size(); ++i) {
        ComboBox* cbo = m_references[i].cbo;
        // The lambda captures the index and looks the entry up when the key arrives.
        connect(cbo, &ComboBox::KeyPress, this, [this, i](int* key) { comboKeyPress_m(m_references[i], key); });
        // A pick from the list is checked at once, as leaving the box would.
        connect(cbo, qOverload<int>(&QComboBox::activated), this, [this, cbo] { queueLeave_m(cbo); });
    }
    clsTxtBoxHelper::InstallKeyFilter(c->time, [this](qint16 key) { return txtdtSegmentTime_KeyPress(key); });
    connect(c->categoryDetails, &QPushButton::clicked, this, &clsDetailReferenceFields::cmdDetailsCategory_Click);
    connect(c->eventDetails, &QPushButton::clicked, this, &clsDetailReferenceFields::cmdDetailsEvent_Click);
    connect(c->segmentTypeDetails, &QPushButton::clicked, this, &clsDetailReferenceFields::cmdDetailsSegmentType_Click);
    // All three detail buttons start enabled.
    for (QPushButton* b : {c->categoryDetails, c->eventDetails, c->segmentTypeDetails})
        b->setEnabled(true);
}

const clsDetailReferenceFields::Reference* clsDetailReferenceFields::referenceOf(const QObject* control) const
{
    for (const Reference& r : m_references)
        if (r.cbo == control)
            return &r;
    return nullptr;
}

// ---- focus --------------------------------------------------------------------

bool clsDetailReferenceFields::eventFilter(QObject* watched, QEvent* event)
{
    // Focus-in from any watched control records it. Focus-out runs the time check for the time box
    // or queues a combo's check, and does nothing here for the other watched controls. The event
    // is never consumed.
    if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) && !awayAndBack(event)) {
        if (event->type() == QEvent::FocusIn)
            gotFocus_m(static_cast<QWidget*>(watched));
        else if (watched == m_c.time)
            txtdtSegmentTime_LostFocus();
        else if (const Reference* r = referenceOf(watched))
            queueLeave_m(r->cbo);
    }
    return QObject::eventFilter(watched, event);
}

void clsDetailReferenceFields::gotFocus_m(QWidget* control)
{
    // The procedure name used for error reports is built from the control's object name.
    const QByteArray proc = control->objectName().toLatin1() + "_GotFocus";
    guarded(Module, proc.constData(), [&] {
        if (const Reference* r = referenceOf(control))
            m_held.insert(r->cbo, {clsAthleteAssignment::SelectedId(r->cbo), r->cbo->Text()});
        if (clsActiveControl* tracker = app().ActiveControl_Po())
            tracker->Control_Pobj(control);
    });
}

// ---- the time box -------------------------------------------------------------

qint16 clsDetailReferenceFields::txtdtSegmentTime_KeyPress(qint16 KeyAscii)
{
    // Returns the key as TimeBox::keyPress leaves it. If that call throws, guarded reports it and
    // the original key goes through.
    guarded(Module, "txtdtSegmentTime_KeyPress", [&] { KeyAscii = TimeBox::keyPress(KeyAscii); });
    return KeyAscii;
}

void clsDetailReferenceFields::txtdtSegmentTime_LostFocus()
{
    guarded(Module, "txtdtSegmentTime_LostFocus", [&] {
        // Checked as the event window's time boxes are.
        TimeBox::check(m_c.time, clsSegmentHeader::timeText);
    });
}

// ---- the combos ---------------------------------------------------------------

void clsDetailReferenceFields::comboKeyPress_m(const Reference& r, int* keyAscii)
{
    const QByteArray proc = r.cbo->objectName().toLatin1() + "_KeyPress";
    guarded(Module, proc.constData(), [&] { combos().IncrementalSearchComboP(r.cbo, *keyAscii); });
}

void clsDetailReferenceFields::queueLeave_m(ComboBox* cbo)
{
    // The same combo is queued at most once, so a pick followed by a focus-out before the queue
    // runs is checked once.
    if (!m_queue.contains(cbo))
        m_queue.append(cbo);
    // A check already running, or a timer already set, will reach the new entry.
    if (m_queued || m_running)
        return;
    m_queued = true;
    QTimer::singleShot(0, this, &clsDetailReferenceFields::runQueue_m);
}

void clsDetailReferenceFields::runQueue_m()
{
    m_queued = false;
    // A box already open is asking: what was queued meanwhile waits for it.
    if (m_running)
        return;
    // A prompt's own loop can deliver more focus-outs. They are appended, and this while loop
    // takes them. The rollback clears m_running even if a check throws.
    const QScopedValueRollback running(m_running, true);
    while (!m_queue.isEmpty())
        if (const Reference* r = referenceOf(m_queue.takeFirst()))
            comboLeft_m(*r);
}

void clsDetailReferenceFields::comboLeft_m(const Reference& r)
{
    guarded(Module, r.lostFocusProc, [&] {
        // Category validation runs only when no add window was opened and the box's id differs
        // from the one the athlete list was built for.
        const bool opened = notFoundPrompt_m(r);
        // A category being added is checked when it comes back.
        if (r.tag == 1 && !opened && clsAthleteAssignment::SelectedId(r.cbo) != m_athletes.ListCategory()) {
            bool cancel = false;
            m_athletes.cbolCategoryID_Validate(cancel);
        }
    });
}

bool clsDetailReferenceFields::notFoundPrompt_m(const Reference& r)
{
    // There is nothing to check for an empty box or one with a list item picked.
    if (r.cbo->Text().isEmpty() || r.cbo->ListIndex() != -1)
        return false;
    const qint32 found = combos().FindStringComboBoxPl(r.cbo, r.cbo->Text(), true);
    if (found >= 0) {
        // Only the letter case differs: that is the item (its id is what gets saved).
        r.cbo->ListIndex(found);
        return false;
    }
    // On Yes, the reference window opens to add the typed name, and the held value is kept for
    // when it closes.
    if (showMessage(WindowServices::text(r.promptId, QString::fromLatin1(r.promptText)), 51) == Yes) {
        open_m(r, true);
        return true;
    }
    // The tracker may already hold the control the focus went to.
    restore_m(r.cbo, m_held.value(r.cbo));
    return false;
}

void clsDetailReferenceFields::restore_m(ComboBox* cbo, const Held& held)
{
    // A held id selects that item again. Otherwise an empty held text clears the selection, and
    // any other held text is typed back.
    if (!held.id.isNullOrEmpty())
        select_m(cbo, held.id);
    else if (held.text.isEmpty())
        cbo->ListIndex(-1);
    else
        cbo->Text(held.text);
}

void clsDetailReferenceFields::UnaddedNamesBack_p()
{
    // Puts back the held value in each box still waiting on an add window with nothing picked. The
    // pending entries themselves stay.
    for (auto it = m_adding.cbegin(); it != m_adding.cend(); ++it)
        if (it.key()->ListIndex() == -1)
            restore_m(it.key(), it->held);
}

void clsDetailReferenceFields::referenceClosed_m(ComboBox* cbo, const QWidget* window)
{
    const auto it = m_adding.constFind(cbo);
    // Acts only for the window that was opened for this box. A save has already removed the entry
    // through setObjectID_p, and a stale window closing does not clear a newer pending add.
    if (it == m_adding.constEnd() || it->window != window)
        return;
    const Held held = it->held;
    m_adding.erase(it);
    // Closed without a save: the name it was to add picks nothing, so the box
    // gets back what it held, unless an entry was picked meanwhile; and this
    // window, minimised for it, comes back.
    guarded(Module, referenceOf(cbo)->lostFocusProc, [&] {
        if (cbo->ListIndex() == -1)
            restore_m(cbo, held);
        comeBack_m();
    });
}

void clsDetailReferenceFields::comeBack_m()
{
    // frame_m is the window that open_m minimised: the MDI sub-window when there is one.
    QWidget* frame = frame_m();
    // A window going itself stays gone.
    if (!frame->isVisible())
        return;
    if (frame->isMinimized())
        frame->showNormal();
    // In an MDI area, the frame is also made the active sub-window.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
}

void clsDetailReferenceFields::select_m(ComboBox* cbo, const Value& id)
{
    // The text is cleared before the index is set, so typed text does not linger beside the picked
    // item.
    cbo->Text(QString());
    cbo->ListIndex(combos().getListIndexOfItemData_pl(id, cbo));
}

// ---- the reference windows ------------------------------------------------------

void clsDetailReferenceFields::cmdDetailsCategory_Click()
{
    guarded(Module, "cmdDetailsCategory_Click", [&] { OpenCategory_m(false); });
}

void clsDetailReferenceFields::cmdDetailsEvent_Click()
{
    guarded(Module, "cmdDetailsEvent_Click", [&] { OpenEvent_m(false); });
}

void clsDetailReferenceFields::cmdDetailsSegmentType_Click()
{
    guarded(Module, "cmdDetailsSegmentType_Click", [&] { OpenSegmentType_m(false); });
}

QWidget* clsDetailReferenceFields::OpenCategory_m(bool bNew) { return open_m(m_references[0], bNew); }

QWidget* clsDetailReferenceFields::OpenEvent_m(bool bNew) { return open_m(m_references[1], bNew); }

QWidget* clsDetailReferenceFields::OpenSegmentType_m(bool bNew) { return open_m(m_references[2], bNew); }

// Returns the window it opened, or null when the form could not be created or an error occurred.
QWidget* clsDetailReferenceFields::open_m(const Reference& r, bool bNew)
{
    QWidget* opened = nullptr;
    guarded(Module, r.openProc, [&] {
        QWidget* w = ChildForms::create(QString::fromLatin1(r.formName));
        if (!w)
            return;
        // Each new window gets the refresher, joins the family when there is one, and gets this
        // window as its call-back target before it is shown.
        CallByName::call(w, "FormRefresher_po", m_refresher());
        if (clsFamily* family = m_family())
            family->AddChild(w);
        CallByName::call(w, "CallBack_Pobj", m_window);
        showWindow_m(w);
        opened = w;
        if (bNew) {
            // When adding, the pending entry records the value held at focus-in and the window.
            // The destroyed connection then lets referenceClosed_m restore the box if that window
            // goes without a save.
            m_adding.insert(r.cbo, {m_held.value(r.cbo), w});
            ComboBox* cbo = r.cbo;
            connect(w, &QObject::destroyed, this, [this, cbo, w] { referenceClosed_m(cbo, w); });
            CallByName::get<bool>(w, "NewRecord_Pf");
            if (auto* name = w->findChild<QLineEdit*>(QString::fromLatin1(r.nameBox)))
                name->setText(r.cbo->Text());
            if (auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("ssTab1")))
                tabs->setTabEnabled(0, false);
            frame_m()->showMinimized();
            bringToFront_m(w);
            return;
        }
        const qint32 index = r.cbo->ListIndex();
        // Without an add, the window loads the picked record unless its id is one of the entry's
        // built-in ids.
        if (index >= 0 && !r.builtIns.contains(r.cbo->ItemData(index)))
            CallByName::get<bool>(w, "Retrieve_pf", r.cbo->ItemData(index));
    });
    return opened;
}

void clsDetailReferenceFields::NewAthlete_M(const QString& sName, qint32 lCategoryID)
{
    guarded(Module, "NewAthlete_M", [&] {
        QWidget* w = ChildForms::create(QStringLiteral("frmRoster"));
        if (!w)
            return;
        CallByName::call(w, "FormRefresher_po", m_refresher());
        CallByName::call(w, "CallBack_Pobj", m_window);
        showWindow_m(w);
        // Closed without a save (no call-back took the row), this window comes back.
        connect(w, &QObject::destroyed, this, [this] {
            // m_athleteRow still set means no call-back used it, because setAthlete_m empties it
            // first.
            if (!m_athleteRow.isEmpty()) {
                m_athleteRow = Value();
                guarded(Module, "NewAthlete_M", [&] { comeBack_m(); });
            }
        });
        if (auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("ssTab1")))
            tabs->setTabEnabled(0, false);
        CallByName::get<bool>(w, "NewRecord_Pf");
        // Runs of blanks make no empty names.
        const QStringList words = sName.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        auto* first = w->findChild<QLineEdit*>(QStringLiteral("txtFirstName"));
        auto* last = w->findChild<QLineEdit*>(QStringLiteral("txtLastName"));
        // For example, "Anna Smith" fills the first name Anna and the last name Smith, and a
        // single word goes to the last name.
        if (words.size() >= 2 && first && last) {
            first->setText(words[0]);
            last->setText(words[1]);
        } else if (words.size() == 1 && last) {
            last->setText(words[0]);
        }
        CallByName::call(w, "Dirty_pf", true);
        // Category ids 1 and 2 are not appended to the new athlete.
        if (lCategoryID != 1 && lCategoryID != 2)
            CallByName::call(w, "AppendCategory_p", lCategoryID);
        DataGrid* grid = m_c.grid;
        // The row is recorded so setAthlete_m can go back to it when the athlete is saved.
        m_athleteRow = grid->Bookmark();
        // The unlisted name must not stay in the athlete cell.
        if (grid->EditActive() && grid->Col() == clsSegmentRows::colRosterId)
            grid->cancelPendingEdit();
        frame_m()->showMinimized();
        bringToFront_m(w);
    });
}

void clsDetailReferenceFields::showWindow_m(QWidget* w)
{
    // With a host, the host shows the window; without one, it is shown on its own and deleted when
    // closed.
    if (WindowHost* main = WindowServices::host()) {
        main->ShowChild(w);
    } else {
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    }
}

void clsDetailReferenceFields::bringToFront_m(QWidget* w)
{
    // The focus a closing message box hands back must not return to this window.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        if (QMdiArea* area = sub->mdiArea())
            area->setActiveSubWindow(sub);
    (w->focusWidget() ? w->focusWidget() : w)->setFocus();
}

QWidget* clsDetailReferenceFields::frame_m() const
{
    // The MDI sub-window that wraps this window when there is one, else the window itself; this is
    // what gets minimised and restored.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(m_window->parentWidget()))
        return sub;
    return m_window;
}

// ---- the call-back -----------------------------------------------------------------

void clsDetailReferenceFields::setObjectID_p(qint32 lTag, const QVariant& vID)
{
    // Back to normal however the call ends; an error goes back to the saving window.
    // The saving window closes next: this one is the window to come back to.
    const auto restored = qScopeGuard([this] { ignoringErrors([&] { comeBack_m(); }); });
    // The scope guard above runs comeBack_m on every exit from this call, including an error.
    const Value id = Value::fromVariant(vID);
    // The entry being added has come back.
    for (const Reference& r : m_references)
        if (r.tag == lTag)
            m_adding.remove(r.cbo);
    // Each matching tag's pending add is dropped first, so the closing window's destroyed handler
    // leaves the box as set here.
    switch (lTag) {
    case 1: {
        // A new category also repaints the box and runs the athlete category check, which may move
        // athletes to the placeholder.
        select_m(m_c.category, id);
        m_c.category->update();
        bool cancel = false;
        m_athletes.cbolCategoryID_Validate(cancel);
        break;
    }
    case 2: select_m(m_c.event, id); break;
    case 6: select_m(m_c.segmentType, id); break;
    case 3: setAthlete_m(id); break;
    default: showMessage(QStringLiteral("invalid tag passed to setObjectID_p"), 48); break;
    }
}

void clsDetailReferenceFields::setAthlete_m(const Value& id)
{
    // The recorded row is taken and cleared at once, which tells NewAthlete_M's destroyed handler
    // that a call-back came.
    const Value row = m_athleteRow;
    m_athleteRow = Value();
    Recordset* rows = m_doc.rows();
    // An id that is not among the athlete value list's item values (mode 0) is not written.
    if (!rows || m_athletes.inValueItems_pl(clsSegmentRows::colRosterId, id, 0) == -1)
        return;
    DataGrid* grid = m_c.grid;
    // The row the name was typed into, unless it has gone from sight meanwhile.
    if (!row.isEmpty()) {
        // A recorded row that is null or no longer in view stops the write. With no recorded row,
        // the grid's current row is used if there is one.
        if (row.isNull() || rows->viewRowOfBookmark(row.toLong()) < 0)
            return;
        grid->Bookmark(row);
    } else if (grid->Bookmark().isNull()) {
        return;
    }
    grid->Columns(clsSegmentRows::colRosterId)->Value(id);
    grid->Update();
    // Writing the cell changes who has rows, so the checklist is rebuilt and the document marked
    // dirty.
    m_athletes.AthleteEdited_p();
}
