/*
 * Shows a table of records in two pages: a grid on the list page bound to a recordset opened from
 * the configured SQL, and a detail page of labelled text boxes bound to field indexes, with New,
 * Delete, Close and Save buttons. Form_Load opens the recordset and binds the grid, and the first
 * show places the frame. Edits in tracked boxes set m_dirty unless m_filling is on. Leaving the
 * detail page or closing goes through SaveModifiedRecord_mf, and m_closing stops a save prompt
 * from closing the window a second time. Form_Unload stores grid and position settings and
 * detaches the grid before the recordset closes.
 */
#include "lists/RecordWindow.h"

#include "app/CallByName.h"
#include "app/MenuRow.h"
#include "app/QuietActivation.h"
#include "app/WindowProc.h"
#include "app/WindowServices.h"
#include "app/clsActiveControl.h"
#include "app/clsFormRefresher.h"
#include "app/clsFormSettings.h"
#include "app/clsGridSettings.h"
#include "app/clsMessageHandler.h"
#include "app/clsStrings.h"
#include "app/clsThisApp.h"
#include "app/clsTxtBoxHelper.h"
#include "app/modapp.h"
#include "data/clsAdoConnectJet.h"
#include "platform/AppError.h"
#include "platform/DataGrid.h"
#include "platform/DatePicker.h"
#include "platform/Recordset.h"
#include "platform/TextArea.h"
#include "platform/Twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Every service reached through app(), such as ado() and the settings objects, throws AppError
// CantCreateObject when no application object exists, so callers wrap it in guarded or
// ignoringErrors.
clsThisApp& app()
{
    clsThisApp* a = modapp::ThisApp();
    if (!a)
        throw AppError(ErrNo::CantCreateObject, AppError::standardDescription(ErrNo::CantCreateObject));
    return *a;
}
}  // namespace

// The name comes from the config, so several windows sharing this class each carry their own form
// name into settings and error reports.
RecordWindow::RecordWindow(const Config& config, QWidget* parent)
    : QWidget(parent), m_config(config), m_rs(std::make_unique<Recordset>())
{
    setObjectName(QString::fromLatin1(config.formName));
    buildControls_m();
}

QSize RecordWindow::minimumSizeHint() const
{
    // The design size in twips from the config is turned into pixels for this widget, with Qt's
    // own minimum passed in as well; sizeHint returns the same size.
    return Twips::designSize(this, m_config.widthTwips, m_config.heightTwips, QWidget::minimumSizeHint());
}

QSize RecordWindow::sizeHint() const { return minimumSizeHint(); }

RecordWindow::~RecordWindow()
{
    // m_rs is freed after this body runs but before QWidget deletes child widgets, so the grid is
    // detached first and never holds a pointer to a freed recordset.
    if (dbgMain)
        dbgMain->DataSource(nullptr);
}

// ---- controls ----------------------------------------------------------------

void RecordWindow::buildControls_m()
{
    const auto button = [](QWidget* parent, const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };

    // Page order matters: index 0 is the list and index 1 the detail, and ssTab1_Click,
    // Retrieve_pf and the button and menu code all test these numbers.
    ssTab1 = new QTabWidget(this);
    ssTab1->setObjectName(QStringLiteral("ssTab1"));
    auto* listPage = new QWidget;
    dbgMain = new DataGrid(listPage);
    dbgMain->setObjectName(QStringLiteral("dbgMain"));
    dbgMain->AllowUpdate(false);
    (new QVBoxLayout(listPage))->addWidget(dbgMain);

    auto* detailPage = new QWidget;
    auto* detailOuter = new QVBoxLayout(detailPage);
    m_detailLayout = new QGridLayout;
    // Column 0 holds labels and column 1 the fields, so only the fields widen with the window.
    m_detailLayout->setColumnStretch(1, 1);
    detailOuter->addLayout(m_detailLayout, 1);
    cmdSave = button(detailPage, "cmdSave", "&Save");
    auto* saveRow = new QHBoxLayout;
    saveRow->addStretch();
    saveRow->addWidget(cmdSave);
    detailOuter->addLayout(saveRow);

    {
        // Building the pages is no change of page.
        const QSignalBlocker quiet(ssTab1);
        ssTab1->addTab(listPage, QStringLiteral("&List"));
        ssTab1->addTab(detailPage, QStringLiteral("De&tail"));
    }

    cmdNew = button(this, "cmdNew", "&New");
    cmdDelete = button(this, "cmdDelete", "&Delete");
    cmdClose = button(this, "cmdClose", "&Close");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {cmdNew, cmdDelete, cmdClose})
        buttons->addWidget(b);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(ssTab1, 1);
    outer->addLayout(buttons);

    connect(ssTab1, &QTabWidget::currentChanged, this, &RecordWindow::ssTab1_Click);
    connect(dbgMain, &DataGrid::DblClick, this, &RecordWindow::dbgMain_DblClick);
    connect(dbgMain, &DataGrid::MouseUp, this, &RecordWindow::dbgMain_MouseUp);
    connect(dbgMain, &DataGrid::GotFocus, this, [this] { recordActiveControl(dbgMain); });
    connect(cmdNew, &QPushButton::clicked, this, &RecordWindow::cmdNew_Click);
    connect(cmdSave, &QPushButton::clicked, this, &RecordWindow::cmdSave_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &RecordWindow::cmdDelete_Click);
    connect(cmdClose, &QPushButton::clicked, this, &RecordWindow::cmdClose_Click);
    // Key preview: Delete on the grid deletes the selected rows.
    dbgMain->installEventFilter(this);
}

void RecordWindow::addDetailRow(const char* labelName, const char* caption, QWidget* field)
{
    // Each call appends a new row below the existing ones, so rows appear in the order they are
    // added.
    const int row = m_detailLayout->rowCount();
    auto* label = new QLabel(QString::fromLatin1(caption));
    label->setObjectName(QString::fromLatin1(labelName));
    // The buddy lets the caption's & shortcut move focus to the field.
    label->setBuddy(field);
    m_detailLayout->addWidget(label, row, 0, Qt::AlignTop);
    m_detailLayout->addWidget(field, row, 1);
}

QLineEdit* RecordWindow::addTextRow(int field, const char* boxName, const char* labelName, const char* caption)
{
    auto* box = new QLineEdit;
    box->setObjectName(QString::fromLatin1(boxName));
    clsTxtBoxHelper::HoldLength(box);
    addDetailRow(labelName, caption, box);
    // Binding records the pair in m_textBoxes, which clearDetail, fillDetail, writeDetail and
    // openDetail_m all walk.
    bindText(field, box);
    return box;
}

QPlainTextEdit* RecordWindow::addMemoRow(int field, const char* boxName, const char* labelName, const char* caption)
{
    auto* box = new TextArea;
    box->setObjectName(QString::fromLatin1(boxName));
    // Tab leaves the memo instead of typing a tab character into it.
    box->setTabChangesFocus(true);
    clsTxtBoxHelper::HoldLength(box);
    addDetailRow(labelName, caption, box);
    bindText(field, box);
    return box;
}

void RecordWindow::bindText(int field, QWidget* box)
{
    clsTxtBoxHelper::KeepNulOut(box);
    m_textBoxes.append({field, box});
    track(box);
}

void RecordWindow::track(QWidget* control)
{
    // Changes made while openDetail_m fills the boxes are ignored, so loading a record never marks
    // it modified; isUserChange here accepts every other change.
    const auto changed = [this, control] {
        if (!m_filling && isUserChange(control))
            m_dirty = true;
    };
    if (auto* line = qobject_cast<QLineEdit*>(control))
        connect(line, &QLineEdit::textChanged, this, changed);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        connect(plain, &QPlainTextEdit::textChanged, this, changed);
    else if (auto* check = qobject_cast<QCheckBox*>(control))
        connect(check, &QCheckBox::clicked, this, changed);
    if (auto* picker = qobject_cast<DatePicker*>(control)) {
        connect(picker, &DatePicker::Change, this, changed);
        connect(picker, &DatePicker::GotFocus, this, [this, picker] { recordActiveControl(picker); });
    } else {
        // The property marks the control for eventFilter, which records it as the active control
        // when it gains focus.
        control->setProperty("recordWindowTracked", true);
        control->installEventFilter(this);
    }
}

// Only stores the box and its name in m_required.
void RecordWindow::requireField(QWidget* box, const char* name) { m_required.append({box, QString::fromLatin1(name)}); }

DataGridColumn* RecordWindow::addColumn(const char* field, const char* caption, int widthTwips)
{
    DataGridColumn* column = dbgMain->AddColumn(QString::fromLatin1(field), QString::fromLatin1(caption));
    // For example, width 1440 sets that width, while 0 or a negative width gives a hidden column
    // that still carries its field.
    if (widthTwips > 0) {
        column->Width(widthTwips);
    } else {
        // Kept out of sight, and out of reach of the keyboard and Find.
        column->Visible(false);
        column->AllowFocus(false);
    }
    return column;
}

void RecordWindow::recordActiveControl(QWidget* control)
{
    // Edit, Undo puts back what the control held when it got the focus.
    if (clsThisApp* a = modapp::ThisApp())
        if (clsActiveControl* tracker = a->ActiveControl_Po())
            ignoringErrors([&] { tracker->Control_Pobj(control); });
}

bool RecordWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && watched->property("recordWindowTracked").toBool()) {
        // Coming back from a message box or another program is no new visit of the control.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Other focus reasons, such as Tab or a mouse click, count as a fresh visit and reset the
        // Undo value.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            recordActiveControl(static_cast<QWidget*>(watched));
    } else if (watched == dbgMain && event->type() == QEvent::KeyPress
               && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // The key is consumed whether or not rows are selected, so the grid never handles Delete
        // itself.
        if (dbgMain->SelBookmarks().Count() > 0)
            cmdDelete_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QString RecordWindow::boxText(const QWidget* box)
{
    if (auto* line = qobject_cast<const QLineEdit*>(box))
        return line->text();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(box))
        return plain->toPlainText();
    // Any other widget kind reads as empty text.
    return QString();
}

void RecordWindow::setBoxText(QWidget* box, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(box))
        clsTxtBoxHelper::ShowWhole(line, text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        plain->setPlainText(text);
}

// ---- services ----------------------------------------------------------------

clsAdoConnectJet& RecordWindow::ado() { return *app().DatabaseAdo_Po(); }

QString RecordWindow::text_m(qint32 id, const QString& defaultText, const QString& word) const
{
    // An empty word passes a null Value, so no substitution is requested.
    return WindowServices::text(id, defaultText, word.isEmpty() ? Value() : Value(word));
}

QString RecordWindow::inUseText_m() const
{
    return text_m(4120, QStringLiteral("Records could not be deleted since they have already been assigned"));
}

qint32 RecordWindow::showMessage(const QString& text, qint32 style)
{
    if (clsMessageHandler* h = modapp::MessageHandler())
        return h->ShowMessage_gl(text, style);
    // Without a message handler the result is 0, which matches no button answer.
    return 0;
}

QString RecordWindow::idCriterion_m(const Value& id) const
{
    // For example, idColumn "ID" and id 42 give "ID = 42"; the id is read as a long, so text ids
    // do not survive.
    return QString::fromLatin1(m_config.idColumn) + QStringLiteral(" = ") + QString::number(id.toLong());
}

// ---- loading and closing -----------------------------------------------------------

void RecordWindow::Form_Load()
{
    guarded(m_config.formName, "Form_Load", [&] {
        setWindowTitle(text_m(m_config.captionId, QString::fromLatin1(m_config.captionDefault)));
        // Sorting starts on field 0 ascending; RefreshGrid_m reapplies m_order after each refresh.
        m_sortField = 0;
        m_order = QStringLiteral("ASC");
        ado().SQLOpenRecordset_pl(m_rs, QString::fromLatin1(m_config.listSql), clsAdoConnectJet::adOpenStatic,
                                  clsAdoConnectJet::adLockOptimistic);
        dbgMain->DataSource(m_rs.get());
        // The list page is set without a signal, so ssTab1_Click neither opens a detail nor asks
        // to save during load.
        setTabSilently_m(0);
        if (clsGridSettings* grid = app().GridSettings_Po())
            grid->RestoreSettings_pf(this, dbgMain);
    });
}

void RecordWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Position is restored only on the first show; later shows keep wherever the user left the
    // frame.
    if (!m_firstShow)
        return;
    m_firstShow = false;
    guarded(m_config.formName, "Form_Load", [&] {
        // The frame exists only once the main window shows the window.
        clsFormSettings* settings = app().FormSettings_Po();
        // When no stored position can be restored, the window is centred in the frame.
        if (settings && !settings->RestorePosition_pf(this, true))
            settings->CenterForm_p(this, WindowServices::frame());
    });
}

// Same question as closing, with message 520; true means the window may go.
bool RecordWindow::QueryUnload_pf() { return SaveModifiedRecord_mf(520); }

void RecordWindow::closeEvent(QCloseEvent* event)
{
    // After Form_Unload has run, a second close request is accepted without asking again.
    if (!m_unloaded) {
        const WindowHost* main = WindowServices::host();
        // The main window has asked already when it closes every window.
        if (!(main && main->closingApproved())) {
            bool agreed = false;
            {
                const QScopedValueRollback closing(m_closing, true);
                // m_closing stays true only during the question and returns to false afterwards,
                // even if the call throws.
                agreed = SaveModifiedRecord_mf(520);
            }
            if (!agreed) {
                event->ignore();
                return;
            }
        }
        Form_Unload();
    }
    event->accept();
}

void RecordWindow::Form_Unload()
{
    // Set first so a close event that arrives while the steps below run does not unload again.
    m_unloaded = true;
    // Each step is guarded on its own, so a failed settings save still lets the recordset close
    // and the menus reset.
    ignoringErrors([&] {
        if (clsGridSettings* grid = app().GridSettings_Po())
            grid->SaveSettings_p(this, dbgMain);
    });
    ignoringErrors([&] {
        if (clsFormSettings* settings = app().FormSettings_Po())
            settings->SavePosition_p(this);
    });
    ignoringErrors([&] {
        dbgMain->DataSource(nullptr);
        m_rs->Close();
    });
    m_caller = nullptr;
    m_hasCaller = false;
    ignoringErrors([] { app().setMenusAndButtonDefaults_g(); });
}

void RecordWindow::cmdClose_Click()
{
    guarded(m_config.formName, "cmdClose_Click", [&] {
        // A save asked for by the close itself calls back here: the close goes on anyway.
        // In the main window the frame goes with the window.
        if (!m_closing)
            close();
    });
}

// ---- members called by name -------------------------------------------------------

void RecordWindow::FormRefresher_po(clsFormRefresher* refresher)
{
    // m_refresher is replaced by the given refresher, with RefreshRequested as this window's
    // receiver.
    clsFormRefresher::Hold(m_refresher, refresher, this, &RecordWindow::RefreshRequested);
}

void RecordWindow::ForceSendRefreshRequest_p() { sendRefresh_m(); }

void RecordWindow::sendRefresh_m()
{
    // Without a refresher nothing is sent; the message carries this window's refresh type so other
    // windows of the same type can requery.
    if (m_refresher)
        m_refresher->SendRefreshRequest_p(m_config.refreshType);
}

void RecordWindow::RefreshRequested(qint32 lType, const QVariant&)
{
    guarded(m_config.formName, "moFormRefresher_RefreshRequested", [&] {
        // Requests for other types, or arriving before Form_Load or after Form_Unload, are
        // ignored.
        if (lType == m_config.refreshType && m_rs->IsOpen())
            m_rs->Requery();
    });
}

void RecordWindow::Form_Activate()
{
    guarded(m_config.formName, "Form_Activate", [&] {
        // A quiet activation skips the refresh but still updates buttons and menus.
        if (refreshesOnActivate() && !QuietActivation::active())
            RefreshGrid_m();
        SetStatusOfButtons_mf();
        SetStatusOfMdiMenus_Pf();
    });
}

void RecordWindow::SelectAllRows_p()
{
    withErrorSource(QStringLiteral("SelectAllRows_p"), [&] {
        // The row index becomes a bookmark, so every row of the recordset, not just the visible
        // ones, is selected.
        for (int row = 0; row < m_rs->RecordCount(); ++row)
            dbgMain->SelBookmarks().Add(Value(m_rs->bookmarkAt(row)));
    });
}

bool RecordWindow::Retrieve_pf(qint32 id)
{
    return withErrorSource(QStringLiteral("Retrieve_pf"), [&] {
        // From the first row: the current one may be anywhere after a requery.
        if (m_rs->RecordCount() == 0)
            return true;
        m_rs->MoveFirst();
        m_rs->Find(idCriterion_m(Value(id)));
        if (m_rs->IsEOF())
            return true;
        // setCurrentIndex on the page already shown emits no change, so the detail is filled
        // directly; EditRow is set first so openDetail_m does not treat a pending new row as one
        // to clear.
        if (ssTab1->currentIndex() == 1) {
            m_mode = EditRow;
            openDetail_m();
            SetStatusOfButtons_mf();
        } else {
            // Switching to page 1 fires ssTab1_Click, which opens the detail for the found row.
            ssTab1->setCurrentIndex(1);
        }
        return true;
    });
}

void RecordWindow::CallBack_Pobj(QObject* caller)
{
    m_caller = caller;
    // m_hasCaller mirrors whether a caller was given, so passing null clears it.
    m_hasCaller = caller != nullptr;
}

void RecordWindow::CallBack_Pobj(QWidget* caller) { CallBack_Pobj(static_cast<QObject*>(caller)); }

bool RecordWindow::NewRecord_Pf()
{
    withErrorSource(QStringLiteral("NewRecord_Pf"), [&] { cmdNew_Click(); });
    // Always true, even when cmdNew_Click raises an error.
    return true;
}

Recordset* RecordWindow::DataSource_Po() const { return m_rs.get(); }

// ---- pages ----------------------------------------------------------------------------

void RecordWindow::setTabSilently_m(int index)
{
    const QSignalBlocker quiet(ssTab1);
    ssTab1->setCurrentIndex(index);
    // m_shownTab takes the index actually shown, which stays unchanged when the index asked for is
    // out of range.
    m_shownTab = ssTab1->currentIndex();
}

void RecordWindow::ssTab1_Click(int index)
{
    guarded(m_config.formName, "ssTab1_Click", [&] {
        // m_shownTab holds the page shown before this change, since currentIndex already reports
        // the new one.
        const int previous = m_shownTab;
        m_shownTab = index;
        if (previous == 0 && index == 1) {
            openDetail_m();
        } else if (previous == 1 && index == 0) {
            // The page comes back in sight before it is asked about: a typed
            // date that is no date, or Cancel, keeps it there.
            setTabSilently_m(1);
            // Message 525 asks about the modified record; on refusal the detail stays shown and
            // the mode stays as it was.
            if (SaveModifiedRecord_mf(525)) {
                setTabSilently_m(0);
                m_mode = ListPage;
            }
        }
        SetStatusOfButtons_mf();
        SetStatusOfMdiMenus_Pf();
    });
}

void RecordWindow::openDetail_m()
{
    {
        const QScopedValueRollback filling(m_filling, true);
        // An empty table always opens as a new row, whatever mode was asked for.
        if (m_rs->RecordCount() == 0 || m_mode == NewRow) {
            m_mode = NewRow;
            m_rememberedId = Value::null();
            clearDetail();
        } else {
            // A cursor past either end, for example after a requery or failed Find, falls back to
            // the first row.
            if (m_rs->IsBOF() || m_rs->IsEOF())
                m_rs->MoveFirst();
            m_mode = EditRow;
            // Field 0 is taken as the record id; RefreshGrid_m uses it to find the row again.
            m_rememberedId = m_rs->Fields(0).Value();
            fillDetail();
        }
    }
    // Focus goes to the box bound to field 1; with several such boxes the last one wins.
    for (const auto& [field, box] : m_textBoxes)
        if (field == 1)
            box->setFocus();
    // Cleared after filling, so the freshly shown record counts as unmodified.
    m_dirty = false;
}

void RecordWindow::clearDetail()
{
    for (const auto& [field, box] : m_textBoxes)
        setBoxText(box, QString());
}

void RecordWindow::fillDetail()
{
    for (const auto& [field, box] : m_textBoxes)
        setBoxText(box, m_rs->Fields(field).Value().asText());
}

void RecordWindow::writeDetail(Recordset& row)
{
    // An empty box writes an empty text.
    for (const auto& [field, box] : m_textBoxes)
        row.Fields(field).Value(Value(boxText(box)));
}

bool RecordWindow::isUserChange(QWidget*) const { return true; }

void RecordWindow::dbgMain_DblClick()
{
    guarded(m_config.formName, "dbgMain_DblClick", [&] {
        // A double click only opens the detail when the cursor sits on a real row.
        if (m_rs->IsOpen() && !m_rs->IsBOF() && !m_rs->IsEOF())
            ssTab1->setCurrentIndex(1);
    });
}

void RecordWindow::dbgMain_MouseUp(int button, int, int, int)
{
    guarded(m_config.formName, "dbgMain_MouseUp", [&] {
        // Only button value 2 acts, and only when the selection covers exactly one column; for
        // example columns 3 to 3 passes, 3 to 5 does not.
        if (button != 2 || dbgMain->SelStartCol() < 0 || dbgMain->SelStartCol() != dbgMain->SelEndCol())
            return;
        const int field = dbgMain->Columns(dbgMain->SelStartCol())->fieldIndex();
        // A column without a field leaves the previous sort field in place.
        if (field >= 0)
            m_sortField = field;
        if (WindowHost* main = WindowServices::host())
            if (QMenu* menu = main->SortContextMenu())
                menu->exec(QCursor::pos());
        // The column selection is cleared after the menu closes so the grid returns to row
        // selection.
        dbgMain->ClearSelCols();
    });
}

// ---- list ----------------------------------------------------------------------------

void RecordWindow::RefreshGrid_m()
{
    guarded(m_config.formName, "RefreshGrid_m", [&] {
        if (!m_rs->IsOpen())
            return;
        // The order is reapplied after the refresh, then the cursor goes back to the remembered
        // row, or stays on the first row when there is none.
        dbgMain->Refresh();
        SetOrder_P(m_order);
        if (m_rs->RecordCount() == 0)
            return;
        m_rs->MoveFirst();
        if (!m_rememberedId.isNullOrEmpty())
            m_rs->Find(idCriterion_m(m_rememberedId));
    });
}

bool RecordWindow::SetStatusOfButtons_mf()
{
    // Save is enabled only on the detail page, and Delete is disabled only while a new row is
    // being entered.
    cmdSave->setEnabled(ssTab1->currentIndex() == 1);
    cmdDelete->setEnabled(m_mode != NewRow);
    // Without the config flag the New button keeps whatever state it had.
    if (m_config.setsNewButton)
        cmdNew->setEnabled(true);
    return true;
}

bool RecordWindow::SetStatusOfMdiMenus_Pf()
{
    // done stays false when there is no main window or the body stops with an error.
    bool done = false;
    guarded(m_config.formName, "SetStatusOfMdiMenus_Pf", [&] {
        WindowHost* main = WindowServices::host();
        if (!main)
            return;
        // Clipboard and Undo items are only on for the detail page, list actions such as Find and
        // sorting only for the list page.
        const bool list = ssTab1->currentIndex() == 0;
        MenuRow row;
        for (const char* item : {"mnuEditCopy", "mnuEditCut", "mnuEditPaste", "mnuEditUndo"})
            row.set(QString::fromLatin1(item), !list);
        for (const char* item : {"mnuEditDelete", "mnuEditFind", "mnuEditReplace", "mnuEditSelectAll",
                                 "mnuSortAscending", "mnuSortContext", "mnuSortDescending"})
            row.set(QString::fromLatin1(item), list);
        for (const char* item : {"mnuFileImport", "mnuViewSearchSegments", "mnuViewRoster", "mnuViewEvents",
                                 "mnuViewSegCategory", "mnuViewSegType"})
            row.set(QString::fromLatin1(item), true);
        row.set(QStringLiteral("mnuEditClear"), m_config.clearEnabled);
        main->applyMenuRow(row);
        done = true;
    });
    return done;
}
