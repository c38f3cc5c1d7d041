/*
 * Searches segments by the conditions on the first page, lists the matches in a grid on the
 * second, and from that list opens, deletes, sorts and exports segments. Construction builds the
 * controls, then Form_Load fills the category and type boxes and opens an empty list. Each search
 * turns the boxes into a clsSearchSegment, whose SQL opens a static read-only recordset held in
 * m_rs and bound to the grid. After each change of page or list, RefreshGrid_m and
 * SetStatusOfMdiMenus_Pf set the buttons, the default button and the main window's menus. Delete
 * and export both turn the selected rows into a comma-separated list of segment IDs (field 0) for
 * SQL IN clauses.
 */
#include "search/frmSegmentList.h"

#include "app/WindowServices.h"
#include "app/clsActiveControl.h"

#include "app/CallByName.h"
#include "app/ChildForms.h"
#include "app/DatabaseFault.h"
#include "app/MenuRow.h"
#include "app/WindowHost.h"
#include "app/WindowProc.h"
#include "app/clsCboBoxHelper.h"
#include "app/clsFormRefresher.h"
#include "app/clsFormSettings.h"
#include "app/clsGridSettings.h"
#include "app/clsHourglass.h"
#include "app/clsMessageHandler.h"
#include "app/clsStrings.h"
#include "app/clsThisApp.h"
#include "app/clsTxtBoxHelper.h"
#include "app/modapp.h"
#include "data/clsAdoConnectJet.h"
#include "platform/AppError.h"
#include "platform/ComboBox.h"
#include "platform/DataGrid.h"
#include "platform/DatePicker.h"
#include "platform/Recordset.h"
#include "platform/Twips.h"
#include "search/clsExportToFile.h"
#include "search/clsSearchSegment.h"

#include <QCloseEvent>
#include <QCursor>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Names the window and is the source that guarded reports errors under.
const char* const Module = "frmSegmentList";
// The text an unused box shows; counts() reads it as no condition.
const QString All = QStringLiteral("<ALL>");

// A function-local static shared by every window of this class for the life of the program; while
// it is empty, cmdExport_Click falls back to askWithDialog.
frmSegmentList::SaveFileAsker& saveFileAsker()
{
    static frmSegmentList::SaveFileAsker asker;
    return asker;
}

// Gives nullopt when the user cancels, else the first selected file, or an empty text if the
// dialog returned none.
std::optional<QString> askWithDialog(QWidget* parent, const QString& title, const QString& filter,
                                     const QString& defaultName)
{
    // "description|pattern" pairs become Qt's "description (pattern)"; a
    // description that already shows its pattern, such as "(*.txt)", stands alone.
    QStringList filters;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Walks the parts in pairs, so a last description without a pattern is dropped. Example:
    // "(*.txt)|*.txt" builds the pattern "(*.txt)"; the description already ends with it, so the
    // filter stays "(*.txt)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString pattern = QLatin1Char('(') + parts[i + 1] + QLatin1Char(')');
        filters << (parts[i].endsWith(pattern) ? parts[i] : parts[i] + QLatin1Char(' ') + pattern);
    }
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);  // asks before replacing a file
    dialog.setFileMode(QFileDialog::AnyFile);       // a new file is the usual answer
    dialog.setNameFilters(filters);
    dialog.selectFile(defaultName);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFiles().value(0);
}

// Raises CantCreateObject without an application object, so every caller can use the reference it
// returns.
clsThisApp& app()
{
    clsThisApp* a = modapp::ThisApp();
    if (!a)
        throw AppError(ErrNo::CantCreateObject, AppError::standardDescription(ErrNo::CantCreateObject));
    return *a;
}

clsAdoConnectJet& ado() { return *app().DatabaseAdo_Po(); }

// Does nothing without an application object. A null text goes as an invalid QVariant, so
// sysCmd(1) sends no text; the callers use 4 with a text to show a status and 1 to clear it.
void sysCmd(qint32 action, const QString& text = {})
{
    if (clsThisApp* a = modapp::ThisApp())
        a->SysCmd_g(action, text.isNull() ? QVariant() : QVariant(text));
}

// Gives the handler's answer, or 0 without a handler; deleteBody_m goes on only on 6, so no
// handler means no delete.
qint32 showMessage(const QString& text, qint32 style, const QString& details = {})
{
    if (clsMessageHandler* h = modapp::MessageHandler())
        return h->ShowMessage_gl(text, style, details);
    return 0;
}

// Clears the status text however the work ends.
struct StatusCleared {
    // Errors are swallowed because this destructor may run while an error is already on its way
    // out.
    ~StatusCleared()
    {
        ignoringErrors([] { sysCmd(1); });
    }
};

// A box takes part in the search when it holds something other than "<ALL>".
bool counts(const QString& text) { return !text.isEmpty() && text != All; }

QString clsName() { return QString::fromLatin1(Module); }
}  // namespace

// Sets the asker for every window of this class; an empty function brings back the file dialog.
void frmSegmentList::setSaveFileAsker(SaveFileAsker asker) { saveFileAsker() = std::move(asker); }

// Form_Load uses the controls, so they must be built first.
frmSegmentList::frmSegmentList(QWidget* parent) : QWidget(parent)
{
    setObjectName(clsName());
    buildControls_m();
    Form_Load();
}

QSize frmSegmentList::minimumSizeHint() const
{
    return Twips::designSize(this, DesignWidth, DesignHeight, QWidget::minimumSizeHint());
}

// Both hints give the design size, so the window opens no smaller than it was laid out.
QSize frmSegmentList::sizeHint() const { return minimumSizeHint(); }

frmSegmentList::~frmSegmentList()
{
    // The focus leaves the controls while QWidget takes the window down, when
    // this class is gone: their handlers must not run then.
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
    // The grid lets go of the recordset before the members, m_rs among them, are destroyed.
    if (dbgMain)
        dbgMain->DataSource(nullptr);
}

QString frmSegmentList::text_m(qint32 id, const QString& defaultText) const
{
    return WindowServices::text(id, defaultText);
}

// ---- controls --------------------------------------------------------------

void frmSegmentList::buildControls_m()
{
    // Returns the widget so a call can name it and go on using it.
    const auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    // Auto-default is off so that only the button RefreshGrid_m makes default answers Enter; the
    // minimum size is 1215 by 375 twips.
    const auto button = [&](QWidget* parent, const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), parent);
        named(b, name);
        b->setAutoDefault(false);
        b->setMinimumSize(Twips::toPixels(b, 1215, 375));
        return b;
    };

    // Page 0 is the search and page 1 the list; SetTab_p, ssTab1_Click, RefreshGrid_m and the
    // menus all test these indexes.
    ssTab1 = new QTabWidget(this);
    named(ssTab1, "ssTab1");
    auto* searchPage = new QWidget;
    auto* listPage = new QWidget;
    ssTab1->addTab(searchPage, QStringLiteral("Sea&rch"));
    ssTab1->addTab(listPage, QStringLiteral("&List"));

    fraSearch = new QGroupBox(searchPage);
    named(fraSearch, "fraSearch");
    auto* search = new QGridLayout(fraSearch);

    // Boxes and buttons keep their design widths; the labels take what their text needs.
    const auto label = [&](const char* name, const char* caption, int row, int column) {
        auto* l = new QLabel(QString::fromLatin1(caption), fraSearch);
        named(l, name);
        search->addWidget(l, row, column);
        return l;
    };
    // A box spans columns 1 and 2 of its row.
    const auto box = [&](QWidget* w, const char* name, int row) {
        named(w, name);
        w->setMinimumWidth(Twips::toPixelsX(w, 2400));
        search->addWidget(w, row, 1, 1, 2);
    };
    // The event filter gives these boxes their focus handling in eventFilter.
    const auto lineEdit = [&](const char* name, int row) {
        auto* e = new QLineEdit(fraSearch);
        box(e, name, row);
        e->installEventFilter(this);
        clsTxtBoxHelper::KeepNulOut(e);
        clsTxtBoxHelper::HoldLength(e);
        return e;
    };
    const auto combo = [&](const char* name, int row) {
        auto* c = new ComboBox(fraSearch);
        box(c, name, row);
        clsTxtBoxHelper::KeepNulOut(c);
        clsTxtBoxHelper::HoldLength(c);
        return c;
    };
    // Pickers go in the column they are given: From in 1, To in 3, with a "To:" label in column 2
    // between them.
    const auto picker = [&](const char* name, int row, int column) {
        auto* d = new DatePicker(fraSearch);
        named(d, name);
        d->setMinimumWidth(Twips::toPixelsX(d, 1800));
        search->addWidget(d, row, column);
        return d;
    };

    label("lblSegment", "Segment Number:", 0, 0);
    txtSegmentNumber = lineEdit("txtSegmentNumber", 0);
    label("lblRosterLastName", "Roster Last Name:", 1, 0);
    txtLastName = lineEdit("txtLastName", 1);
    label("lblEvent", "Event:", 2, 0);
    txtEvent = lineEdit("txtEvent", 2);
    label("lblSegmentCategory", "Athlete Category:", 3, 0);
    cboCategory = combo("cboCategory", 3);
    label("lblSegmentType", "Segment Type:", 4, 0);
    cboSegmentType = combo("cboSegmentType", 4);
    label("Label3", "Segment Status:", 5, 0);
    cboSegmentStatus = combo("cboSegmentStatus", 5);
    label("Label5", "Import  Date From:", 6, 0);
    dtpImportDateFrom = picker("dtpImportDateFrom", 6, 1);
    label("Label4", "To:", 6, 2);
    label("Label2", "To:", 7, 2);
    dtpImportDateTo = picker("dtpImportDateTo", 6, 3);
    label("Label1", "Segment Date From:", 7, 0);
    dtpSegmentDateFrom = picker("dtpSegmentDateFrom", 7, 1);
    dtpSegmentDateTo = picker("dtpSegmentDateTo", 7, 3);
    cmdSearch = button(fraSearch, "cmdSearch", "&Search");
    cmdClear = button(fraSearch, "cmdClear", "Cle&ar");
    search->addWidget(cmdSearch, 0, 5);
    search->addWidget(cmdClear, 1, 5);
    // Column 4 takes the spare width so the buttons in column 5 stay at the right; row 8 takes the
    // spare height.
    search->setColumnStretch(4, 1);
    search->setRowStretch(8, 1);
    (new QVBoxLayout(searchPage))->addWidget(fraSearch);

    // A read-only grid; the column order below is relied on, since columns 0, 3 to 7 are addressed
    // by index here and in InitializeForm_m.
    dbgMain = new DataGrid(listPage);
    named(dbgMain, "dbgMain");
    dbgMain->AllowUpdate(false);
    const struct {
        const char* field;
        const char* caption;
    } columns[] = {
        {"dtImportDate", "Import Date"},   {"sSegmentLabel", "Segment"},     {"sEvent", "Event"},
        {"sCategory", "Category"},         {"sSegmentType", "Segment Type"}, {"dtSegmentDate", "Segment Date"},
        {"dtSegmentTime", "Segment Time"}, {"fReviewed", "Reviewed?"}};
    for (const auto& c : columns)
        dbgMain->AddColumn(QString::fromLatin1(c.field), QString::fromLatin1(c.caption));
    // Columns 0 and 5, the two dates, have their cells sent through dbgMain_FormatText.
    dbgMain->Columns(0)->NumberFormat(QStringLiteral("FormatText Event"));
    dbgMain->Columns(5)->NumberFormat(QStringLiteral("FormatText Event"));
    dbgMain->Columns(6)->NumberFormat(QStringLiteral("Medium Time"));
    // A check mark stands for the picture of a reviewed segment.
    DataGridValueItems& reviewed = dbgMain->Columns(7)->ValueItems();
    // Stored values are shown through the items: -1 (True) as a check mark, 0 as nothing.
    reviewed.Translate(true);
    reviewed.Add(Value(-1), QString(QChar(0x2714)));
    reviewed.Add(Value(0), QString());
    (new QVBoxLayout(listPage))->addWidget(dbgMain);

    cmdDetails = button(this, "cmdDetails", "De&tails...");
    cmdExport = button(this, "cmdExport", "Ex&port");
    cmdNew = button(this, "cmdNew", "&New");
    cmdDelete = button(this, "cmdDelete", "&Delete");
    cmdClose = button(this, "cmdClose", "&Close");

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdDetails);
    buttons->addWidget(cmdExport);
    buttons->addStretch(1);
    buttons->addWidget(cmdNew);
    buttons->addWidget(cmdDelete);
    buttons->addWidget(cmdClose);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(ssTab1, 1);
    outer->addLayout(buttons);

    // Clicks and the grid's events go to the handlers below, each of which reports its own errors.
    connect(cmdSearch, &QPushButton::clicked, this, &frmSegmentList::cmdSearch_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmSegmentList::cmdClear_Click);
    connect(cmdDetails, &QPushButton::clicked, this, &frmSegmentList::cmdDetails_Click);
    connect(cmdNew, &QPushButton::clicked, this, &frmSegmentList::cmdNew_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmSegmentList::cmdDelete_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmSegmentList::cmdExport_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmSegmentList::cmdClose_Click);
    connect(ssTab1, &QTabWidget::currentChanged, this, &frmSegmentList::ssTab1_Click);
    connect(dbgMain, &DataGrid::DblClick, this, &frmSegmentList::dbgMain_DblClick);
    connect(dbgMain, &DataGrid::MouseUp, this, &frmSegmentList::dbgMain_MouseUp);
    connect(dbgMain, &DataGrid::FormatText, this, &frmSegmentList::dbgMain_FormatText);

    // The object name is copied into each handler so it can name itself in guarded error reports.
    for (ComboBox* cbo : {cboCategory, cboSegmentType, cboSegmentStatus}) {
        const QByteArray name = cbo->objectName().toLatin1();
        // Only the completion of the typed beginning applies, not Qt's own.
        cbo->setCompleter(nullptr);
        // The helper works on a copy of the key, and the result is written back through the
        // pointer, so the combo sees whatever key the helper left.
        connect(cbo, &ComboBox::KeyPress, this, [this, cbo, name](int* keyAscii) {
            guarded(Module, (name + "_KeyPress").constData(), [&] {
                int key = *keyAscii;
                clsCboBoxHelper().IncrementalSearchComboP(cbo, key);
                *keyAscii = key;
            });
        });
        connect(cbo, &ComboBox::GotFocus, this, [this, cbo, name] {
            guarded(Module, (name + "_GotFocus").constData(), [&] {
                clsTxtBoxHelper::SelectAllText(cbo);
                recordActiveControl_m(cbo);
            });
        });
        // A box left with no list item chosen shows "<ALL>" again, so it sets no condition.
        connect(cbo, &ComboBox::LostFocus, this, [cbo, name] {
            guarded(Module, (name + "_LostFocus").constData(), [&] {
                if (cbo->ListIndex() < 0)
                    cbo->Text(All);
            });
        });
    }
    for (DatePicker* d : {dtpImportDateFrom, dtpImportDateTo, dtpSegmentDateFrom, dtpSegmentDateTo})
        connect(d, &DatePicker::GotFocus, this, [this, d] { recordActiveControl_m(d); });
    // Leaving a From picker fills an empty To picker of its pair.
    const auto copyToEmpty = [](DatePicker* from, DatePicker* to) {
        // Reading either picker may raise; the error is dropped so leaving a picker never reports
        // one.
        try {
            const Value date = from->Value();
            // Typed text that is no date is no date to copy: the search refuses it.
            if (!from->hasTyped() && to->Value().asText().isEmpty())
                to->Value(date);
        } catch (const AppError&) {
        }
    };
    // Only the From pickers copy; leaving a To picker copies nothing back.
    connect(dtpImportDateFrom, &DatePicker::LostFocus, this,
            [this, copyToEmpty] { copyToEmpty(dtpImportDateFrom, dtpImportDateTo); });
    connect(dtpSegmentDateFrom, &DatePicker::LostFocus, this,
            [this, copyToEmpty] { copyToEmpty(dtpSegmentDateFrom, dtpSegmentDateTo); });

    // Key preview: Enter presses the default button, Delete on the grid deletes.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

bool frmSegmentList::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    // Only the three search line edits get this focus handling; the combos have their own signals.
    const bool searchBox = box && (box == txtSegmentNumber || box == txtLastName || box == txtEvent);
    if (searchBox && event->type() == QEvent::FocusIn) {
        guarded(Module, (box->objectName() + QStringLiteral("_GotFocus")).toLatin1().constData(), [&] {
            clsTxtBoxHelper::SelectAllText(box);
            recordActiveControl_m(box);
        });
    } else if (searchBox && event->type() == QEvent::FocusOut) {
        // An emptied box shows "<ALL>" again, so counts() sees no condition.
        guarded(Module, (box->objectName() + QStringLiteral("_LostFocus")).toLatin1().constData(), [&] {
            if (box->text().isEmpty())
                box->setText(All);
        });
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* w = qobject_cast<QWidget*>(watched);
        // A key in any child of the grid, such as its cell editor, counts as in the grid.
        const bool inGrid = w && (w == dbgMain || dbgMain->isAncestorOf(w));
        // Delete in the grid is used up even with nothing selected, and is left alone while a cell
        // is being edited.
        if (key->key() == Qt::Key_Delete && inGrid && !dbgMain->EditActive()) {
            if (dbgMain->SelBookmarks().Count() > 0)
                cmdDelete_Click();
            return true;
        }
        // Enter on a push button is that button's own; elsewhere it clicks the default button
        // RefreshGrid_m chose, if it can be pressed.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !qobject_cast<QPushButton*>(watched)
            && m_defaultButton && m_defaultButton->isEnabled() && m_defaultButton->isVisible()) {
            m_defaultButton->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// A tracker that fails does not stop the focus change: its errors are ignored.
void frmSegmentList::recordActiveControl_m(QWidget* control)
{
    // Edit, Undo puts back what the control held when it got the focus.
    if (auto* app = modapp::ThisApp())
        if (auto* tracker = app->ActiveControl_Po())
            ignoringErrors([&] { tracker->Control_Pobj(control); });
}

// ---- loading and closing -----------------------------------------------------

void frmSegmentList::Form_Load()
{
    guarded(Module, "Form_Load", [&] {
        setWindowTitle(text_m(3260, QStringLiteral("Segment List")));
        clsGridSettings grid;
        // The settings live under the application's base registry section.
        grid.BaseRegistrySectionKeyName_ps(app().RegistryBaseSectionKeyName().toString());
        grid.RestoreSettings_pf(this, dbgMain);
        InitializeForm_m();
        SetTab_p(0);
        // Already on page 0, so the page change did not run: set its state here.
        ssTab1_Click(0);
    });
}

void frmSegmentList::InitializeForm_m()
{
    guarded(Module, "InitializeForm_m", [&] {
        // Cleared once here and again at the end, when the status box has its "<ALL>" item to
        // select.
        cmdClear_Click();
        // The first list is empty: "= NULL" matches no segment.
        clsSearchSegment search;
        search.Initialize_p(ado().ConnectString_ps());
        search.ClearCriteria_p();
        // The list opens with the condition lSegmentID = NULL.
        search.lSegmentID()->SetCriteria_p(QStringLiteral("="), Value::null());
        openList_m(search.GetSearchSqlString_ps());
        // Columns 3 and 4 lose any value items, so they show the field text as read.
        dbgMain->Columns(3)->ValueItems().Clear();
        dbgMain->Columns(4)->ValueItems().Clear();

        clsCboBoxHelper combos;
        std::unique_ptr<Recordset> rs;
        // Category 2 is left out of the box.
        ado().SQLOpenRecordset_pl(rs,
                                  QStringLiteral("SELECT lCategoryID, sCategory FROM tblCategory WHERE lCategoryID <> ")
                                      + QString::number(2),
                                  clsAdoConnectJet::adOpenStatic, clsAdoConnectJet::adLockReadOnly);
        combos.ADORecordSetToComboBox(*rs, cboCategory, Value("sCategory"), Value("lCategoryID"));
        // The same pointer serves the second query once the first recordset is closed.
        rs->Close();
        ado().SQLOpenRecordset_pl(rs, QStringLiteral("SELECT lSegmentTypeID, sSegmentType FROM tblSegmentType"),
                                  clsAdoConnectJet::adOpenStatic, clsAdoConnectJet::adLockReadOnly);
        combos.ADORecordSetToComboBox(*rs, cboSegmentType, Value("sSegmentType"), Value("lSegmentTypeID"));
        rs->Close();

        // Items and their data: "<ALL>" 0, "Reviewed" -1, "Unreviewed" 0. "<ALL>" and "Unreviewed"
        // share 0, so comboCriterion_m tests the item's text, not its data.
        cboSegmentStatus->Clear();
        cboSegmentStatus->AddItem(All);
        cboSegmentStatus->ItemData(cboSegmentStatus->NewIndex(), 0);
        cboSegmentStatus->AddItem(QStringLiteral("Reviewed"));
        cboSegmentStatus->ItemData(cboSegmentStatus->NewIndex(), -1);
        cboSegmentStatus->AddItem(QStringLiteral("Unreviewed"));
        cboSegmentStatus->ItemData(cboSegmentStatus->NewIndex(), 0);
        cmdClear_Click();
    });
}

void frmSegmentList::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Runs only on the first show; later shows keep the size the user left.
    if (m_firstResize)
        return;
    m_firstResize = true;
    guarded(Module, "Form_Load", [&] {
        // The frame exists only once the main window shows the window; it
        // opens wide enough for every column.
        clsFormSettings::FitColumns_p(this, dbgMain);
        clsFormSettings settings;
        settings.BaseRegistrySectionKeyName_ps(app().RegistryBaseSectionKeyName().toString());
        // Without a stored position the window is centred on the main frame.
        if (!settings.RestorePosition_pf(this, true))
            settings.CenterForm_p(this, WindowServices::frame());
    });
}

void frmSegmentList::closeEvent(QCloseEvent* event)
{
    // A typed date that is no date holds the window, by whatever way it is
    // closed; after the main window asked every child, the answer stands.
    const WindowHost* main = WindowServices::host();
    // SettleTyped_pf(true) says why a typed date is refused; the close is then ignored. Once the
    // main window has approved closing, no picker is asked.
    if (!(main && main->closingApproved()) && !SettleTyped_pf(true)) {
        event->ignore();
        return;
    }
    // Each step ignores its own errors so the others still run and the window still closes.
    ignoringErrors([&] {
        clsGridSettings grid;
        grid.BaseRegistrySectionKeyName_ps(app().RegistryBaseSectionKeyName().toString());
        grid.SaveSettings_p(this, dbgMain);
    });
    ignoringErrors([&] {
        clsFormSettings settings;
        settings.BaseRegistrySectionKeyName_ps(app().RegistryBaseSectionKeyName().toString());
        settings.SavePosition_p(this);
    });
    ignoringErrors([&] {
        // The grid lets go before the recordset is closed and freed.
        dbgMain->DataSource(nullptr);
        if (m_rs)
            m_rs->Close();
        m_rs.reset();
    });
    ignoringErrors([&] { app().setMenusAndButtonDefaults_g(); });
    event->accept();
}

void frmSegmentList::cmdClose_Click()
{
    guarded(Module, "cmdClose_Click", [&] {
        // Hosted in an MDI frame, the frame is closed so it goes with the window.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });
}

// ---- members called by name --------------------------------------------------

void frmSegmentList::FormRefresher_po(clsFormRefresher* refresher)
{
    // Keeps the refresher in m_refresher and routes its requests to RefreshRequested.
    clsFormRefresher::Hold(m_refresher, refresher, this, &frmSegmentList::RefreshRequested);
}

clsFormRefresher* frmSegmentList::formRefresher() const { return m_refresher.data(); }

void frmSegmentList::ForceSendRefreshRequest_p()
{
    if (m_refresher)
        m_refresher->SendRefreshRequest_p(clsFormRefresher::rtSegmentList);
}

void frmSegmentList::RefreshRequested(qint32 lType, const QVariant& vArg)
{
    guarded(Module, "moFormRefresher_RefreshRequested", [&] {
        // Before a list is open there is nothing to read again.
        if (!m_rs || !m_rs->IsOpen())
            return;
        // A segment saved in its detail window: only its row is read again,
        // which comes, changes or goes as the search has it.
        bool isID = false;
        // Field 0 is the segment ID. Example: rtSegmentDetail with vArg 42 rereads only rows whose
        // field 0 is 42; a non-number, 0 or any other type of request requeries the whole list.
        const qint32 segmentID = vArg.toInt(&isID);
        if (lType == clsFormRefresher::rtSegmentDetail && isID && segmentID > 0)
            m_rs->RequeryRows(0, Value(segmentID));
        else
            m_rs->Requery();
    });
    // The buttons follow the requeried list (a delete elsewhere may have emptied it).
    RefreshGrid_m();
}

void frmSegmentList::Form_Activate()
{
    RefreshGrid_m();
    SetStatusOfMdiMenus_Pf();
}

void frmSegmentList::SetTab_p(qint32 tab) { ssTab1->setCurrentIndex(tab); }

void frmSegmentList::ImportDateFrom_p(const QDate& date)
{
    // An invalid date empties the picker.
    dtpImportDateFrom->Value(date.isValid() ? Value(date) : Value());
}

void frmSegmentList::ImportDateTo_p(const QDate& date)
{
    dtpImportDateTo->Value(date.isValid() ? Value(date) : Value());
}

void frmSegmentList::SelectAllRows_p()
{
    withErrorSource(QStringLiteral("SelectAllRows_p"), [&] {
        if (!m_rs || !m_rs->IsOpen())
            throw AppError(3704, QStringLiteral("Operation is not allowed when the object is closed."));
        // A clone walks the rows so the grid's current row does not move; all bookmarks are added
        // to the selection at once.
        std::unique_ptr<Recordset> copy = m_rs->Clone();
        std::vector<qint32> rows;
        rows.reserve(size_t(copy->RecordCount()));
        // With no rows there is no first row to move to, and the loop runs no time.
        if (copy->RecordCount() > 0)
            copy->MoveFirst();
        while (!copy->IsEOF()) {
            rows.push_back(copy->Bookmark());
            copy->MoveNext();
        }
        copy->Close();
        dbgMain->SelBookmarks().Add(rows);
    });
}

void frmSegmentList::SetOrder_P(const QString& order)
{
    withErrorSource(QStringLiteral("SetOrder_P"), [&] {
        sysCmd(4, text_m(690, QStringLiteral("Sorting")));
        // The column chosen by a right-click in dbgMain_MouseUp is kept; without one, the grid's
        // current column is sorted.
        if (m_sortColumn < 0)
            m_sortColumn = dbgMain->Col();
        // Any order other than "ASC" sorts descending. Example: column 2 and "DESC" give "sEvent
        // DESC"; "ASC" gives "sEvent " with a trailing space.
        const QString direction = order == QLatin1String("ASC") ? QString() : QStringLiteral("DESC");
        if (!m_rs)
            throw AppError(3704, QStringLiteral("Operation is not allowed when the object is closed."));
        m_rs->Sort(dbgMain->Columns(m_sortColumn)->DataField() + QLatin1Char(' ') + direction);
        m_sortOrder = order;
        sysCmd(1);
    });
}

// ---- the search ----------------------------------------------------------------

void frmSegmentList::cmdSearch_Click()
{
    // guarded reports whatever Search_p raises.
    guarded(Module, "cmdSearch_Click", [&] { Search_p(); });
}

void frmSegmentList::Search_p()
{
    withErrorSource(QStringLiteral("Search_p"), [&] { searchBody_m(); });
}

// Settles the typed text of every picker in the search frame; with say true, a refusal is told to
// the user.
bool frmSegmentList::SettleTyped_pf(bool say) { return DatePicker::settleAll(fraSearch, say); }

void frmSegmentList::searchBody_m()
{
    // The search reads the dates the page shows, not those before the typing.
    if (!SettleTyped_pf(true))
        return;
    // Hourglass and status text end with these objects, on any way out.
    clsHourglass busy;
    StatusCleared cleared;
    sysCmd(4, text_m(2000, QStringLiteral("Searching")));
    clsSearchSegment search;
    search.Initialize_p(ado().ConnectString_ps());
    fillCriteria_m(search);
    openList_m(search.GetSearchSqlString_ps());
    // m_rs is now the new list: openList_m swapped it in.
    if (m_rs->RecordCount() > 0)
        SetTab_p(1);
    else
        showMessage(text_m(2005, QStringLiteral("No records match the entered criteria")), 64);
    RefreshGrid_m();
    SetStatusOfMdiMenus_Pf();
}

void frmSegmentList::fillCriteria_m(clsSearchSegment& search)
{
    const QString like = QStringLiteral("Like");
    const QString equal = QStringLiteral("=");
    // Text boxes match anywhere: "smith" becomes the Like pattern "*smith*". The segment number
    // must match exactly.
    if (counts(txtLastName->text()))
        search.sLastName()->SetCriteria_p(like, Value(QLatin1Char('*') + txtLastName->text() + QLatin1Char('*')));
    if (counts(txtEvent->text()))
        search.sEvent()->SetCriteria_p(like, Value(QLatin1Char('*') + txtEvent->text() + QLatin1Char('*')));
    if (counts(txtSegmentNumber->text()))
        search.sSegmentLabel()->SetCriteria_p(equal, Value(txtSegmentNumber->text()));
    // nullopt means the box sets no condition.
    if (const auto id = comboCriterion_m(cboCategory))
        search.lCategoryID()->SetCriteria_p(equal, Value(*id));
    if (const auto id = comboCriterion_m(cboSegmentType))
        search.lSegmentTypeID()->SetCriteria_p(equal, Value(*id));
    if (const auto flag = comboCriterion_m(cboSegmentStatus))
        search.fReviewed()->SetCriteria_p(equal, Value(*flag));
    // true chooses the import date criterion, false the segment date.
    setDateCriterion_m(search, true, dtpImportDateFrom->Value(), dtpImportDateTo->Value());
    setDateCriterion_m(search, false, dtpSegmentDateFrom->Value(), dtpSegmentDateTo->Value());
}

std::optional<qint32> frmSegmentList::comboCriterion_m(ComboBox* cbo)
{
    if (!counts(cbo->Text()))
        return std::nullopt;
    // An index of -1 means the text was typed, not picked from the list.
    qint32 index = cbo->ListIndex();
    if (index < 0) {
        // Typed text: an item's own text (any case) picks it; anything else
        // sets no condition, as leaving the box would have shown.
        index = clsCboBoxHelper().FindStringComboBoxPl(cbo, cbo->Text(), true);
        if (index < 0) {
            cbo->Text(All);
            return std::nullopt;
        }
        // The found item is selected so the box shows what is searched for.
        cbo->ListIndex(index);
    }
    // The status box's own "<ALL>" item, typed in any case, means every segment.
    if (cbo->List(index) == All)
        return std::nullopt;
    // The item's data is the condition: a category or type ID, or -1 or 0 for the status box.
    return cbo->ItemData(index);
}

void frmSegmentList::setDateCriterion_m(clsSearchSegment& search, bool importDates, const Value& from, const Value& to)
{
    clsSearchCriteriaItem* item = importDates ? search.dtImportDate() : search.dtSegmentDate();
    // Testing as text makes Empty and Null both count as no date.
    const bool hasFrom = !from.asText().isEmpty();
    const bool hasTo = !to.asText().isEmpty();
    if (hasFrom && !hasTo)
        item->SetCriteria_p(QStringLiteral(">="), from);
    else if (!hasFrom && hasTo)
        item->SetCriteria_p(QStringLiteral("<="), to);
    else if (hasFrom && hasTo) {
        const QDate a = from.toDate();
        const QDate b = to.toDate();
        // Only the date parts are compared. Example: From 5 March and To 1 March give Between 1
        // March and 5 March; the same day twice gives "="; two empty pickers give no condition.
        if (a == b)
            item->SetCriteria_p(QStringLiteral("="), from);
        else
            item->SetCriteria_p(QStringLiteral("Between"), QList<Value>{Value(std::min(a, b)), Value(std::max(a, b))});
    }
}

void frmSegmentList::openList_m(const QString& sql)
{
    // Opened before the old list goes, so a failure leaves the list as it was.
    std::unique_ptr<Recordset> fresh;
    // If opening fails, m_rs and the grid stay as they were.
    ado().SQLOpenRecordset_pl(fresh, sql, clsAdoConnectJet::adOpenStatic, clsAdoConnectJet::adLockReadOnly);
    dbgMain->DataSource(fresh.get());
    // After the swap, fresh holds the old list, closed once the grid is bound to the new one.
    std::swap(m_rs, fresh);
    dbgMain->ReBind();
    if (fresh)
        fresh->Close();
}

void frmSegmentList::cmdClear_Click()
{
    guarded(Module, "cmdClear_Click", [&] {
        // The pickers end empty: first today's date, then an empty text.
        for (DatePicker* d : {dtpImportDateFrom, dtpImportDateTo, dtpSegmentDateFrom, dtpSegmentDateTo})
            d->Value(Value(QDate::currentDate()));
        for (QLineEdit* box : {txtSegmentNumber, txtLastName, txtEvent})
            box->setText(All);
        for (ComboBox* cbo : {cboCategory, cboSegmentType, cboSegmentStatus}) {
            const int index = cbo->findText(All, Qt::MatchExactly);
            if (index >= 0) {
                cbo->ListIndex(index);
            } else {
                // A box without an "<ALL>" item shows the text with no item chosen.
                cbo->ListIndex(-1);
                cbo->Text(All);
            }
        }
        for (DatePicker* d : {dtpImportDateFrom, dtpImportDateTo, dtpSegmentDateFrom, dtpSegmentDateTo})
            d->Value(Value(QString()));
    });
}

// ---- pages, buttons and menus -------------------------------------------------------

void frmSegmentList::ssTab1_Click(int)
{
    // Leaving the search page with a typed date that is no date: the page
    // comes back and says why.
    if (ssTab1->currentIndex() == 1 && !SettleTyped_pf(false)) {
        // The blocker keeps setting the page back from running this handler again; the second
        // settle says why.
        const QSignalBlocker quiet(ssTab1);
        ssTab1->setCurrentIndex(0);
        SettleTyped_pf(true);
    }
    const bool searchPage = ssTab1->currentIndex() == 0;
    fraSearch->setEnabled(searchPage);
    // The grid takes no focus while the search page is up.
    dbgMain->setFocusPolicy(searchPage ? Qt::NoFocus : Qt::StrongFocus);
    RefreshGrid_m();
    SetStatusOfMdiMenus_Pf();
}

void frmSegmentList::RefreshGrid_m()
{
    guarded(Module, "RefreshGrid_m", [&] {
        // true only on the list page with an open list that has rows.
        const bool rows = ssTab1->currentIndex() == 1 && m_rs && m_rs->IsOpen() && m_rs->RecordCount() > 0;
        for (QPushButton* b : {cmdDetails, cmdExport, cmdDelete})
            b->setEnabled(rows);
        cmdNew->setEnabled(true);
        cmdClose->setEnabled(true);
        // The list page with no rows keeps Search as the default button, as the search page does.
        m_defaultButton = rows ? cmdDetails : cmdSearch;
        cmdDetails->setDefault(rows);
        cmdSearch->setDefault(!rows);
        // On the list page Tab walks the list and its buttons only.
        const Qt::FocusPolicy searchFocus = rows ? Qt::ClickFocus : Qt::StrongFocus;
        cmdSearch->setFocusPolicy(searchFocus);
        cmdClear->setFocusPolicy(searchFocus);
    });
}

bool frmSegmentList::SetStatusOfMdiMenus_Pf()
{
    // Stays false when there is no main window or an error was reported.
    bool done = false;
    guarded(Module, "SetStatusOfMdiMenus_Pf", [&] {
        WindowHost* main = WindowServices::host();
        if (!main)
            return;
        // The list page enables delete, select all, sort and export; the search page the edit
        // commands; the views and import are always on.
        const bool list = ssTab1->currentIndex() == 1;
        MenuRow row;
        for (const char* item : {"mnuEditDelete", "mnuEditSelectAll", "mnuSortContext", "mnuSortAscending",
                                 "mnuSortDescending", "mnuFileExport"})
            row.set(QString::fromLatin1(item), list);
        for (const char* item : {"mnuEditUndo", "mnuEditCut", "mnuEditCopy", "mnuEditPaste", "mnuEditClear"})
            row.set(QString::fromLatin1(item), !list);
        for (const char* item : {"mnuFileImport", "mnuViewSearchSegments", "mnuViewRoster", "mnuViewEvents",
                                 "mnuViewSegCategory", "mnuViewSegType"})
            row.set(QString::fromLatin1(item), true);
        main->applyMenuRow(row);
        done = true;
    });
    return done;
}

void frmSegmentList::cmdDetails_Click()
{
    guarded(Module, "cmdDetails_Click", [&] { openSegmentDetail_m(false); });
}

void frmSegmentList::cmdNew_Click()
{
    guarded(Module, "cmdNew_Click", [&] { openSegmentDetail_m(true); });
}

void frmSegmentList::openSegmentDetail_m(bool newRecord)
{
    // A segment has one detail window: two would each save over the other's edits.
    if (!newRecord && activateOpenDetail_m(m_rs->Fields(0).Value().toLong()))
        return;
    QWidget* detail = ChildForms::create(QStringLiteral("frmSegmentDetail"));
    // Until the detail window is registered, Details and New open nothing.
    if (!detail)
        return;
    // The detail window gets the same refresher, so its saves reach RefreshRequested.
    CallByName::call(detail, "FormRefresher_po", m_refresher.data());
    if (WindowHost* main = WindowServices::host())
        main->ShowChild(detail);
    else {
        // With no main window to host it, the detail window deletes itself when closed.
        detail->setAttribute(Qt::WA_DeleteOnClose);
        detail->show();
    }
    // NewRecord_Pf or Retrieve_pf with the current row's ID tells whether the window could show
    // its segment.
    const bool shown = newRecord ? CallByName::get<bool>(detail, "NewRecord_Pf")
                                 : CallByName::get<bool>(detail, "Retrieve_pf", m_rs->Fields(0).Value().toLong());
    // A segment that could not be shown (deleted meanwhile) leaves no empty window.
    if (!shown)
        detail->close();
}

bool frmSegmentList::activateOpenDetail_m(qint32 segmentID)
{
    WindowHost* main = WindowServices::host();
    if (!main)
        return false;
    // A match needs both the object name and the window's own SegmentID_pl.
    for (QWidget* w : main->childWindows()) {
        if (w->objectName() == QLatin1String("frmSegmentDetail")
            && CallByName::get<qint32>(w, "SegmentID_pl") == segmentID) {
            main->activateChild(w);
            return true;
        }
    }
    return false;
}

void frmSegmentList::dbgMain_DblClick()
{
    // Acts only when Details is enabled: the list page with rows.
    if (cmdDetails->isEnabled())
        cmdDetails_Click();
}

void frmSegmentList::dbgMain_MouseUp(int button, int, int, int)
{
    guarded(Module, "dbgMain_MouseUp", [&] {
        // Only the right button (2) on a selection of exactly one column; other clicks are left
        // alone.
        if (button != 2 || dbgMain->SelStartCol() < 0 || dbgMain->SelStartCol() != dbgMain->SelEndCol())
            return;
        // Remembered for SetOrder_P, which the sort menu reaches.
        m_sortColumn = dbgMain->SelStartCol();
        if (WindowHost* main = WindowServices::host())
            if (QMenu* menu = main->SortContextMenu())
                menu->exec(QCursor::pos());
        // The column selection is cleared after the menu closes.
        dbgMain->ClearSelCols();
    });
}

void frmSegmentList::dbgMain_FormatText(int, Value* value)
{
    try {
        // A date or date and time cell shows only its date in the short form; a value that cannot
        // convert is shown unchanged.
        if (value && value->isDateLike())
            *value = Value(clsExportToFile::ShortDate_gs(value->toDate()));
    } catch (const AppError&) {
    }
}

// ---- deletion -------------------------------------------------------------------

void frmSegmentList::cmdDelete_Click()
{
    guarded(Module, "cmdDelete_Click", [&] {
        deleteRows_p();
        RefreshGrid_m();
        SetStatusOfMdiMenus_Pf();
    });
}

void frmSegmentList::deleteRows_p()
{
    withErrorSource(QStringLiteral("deleteRows_p"), [&] { deleteBody_m(); });
}

void frmSegmentList::deleteBody_m()
{
    StatusCleared cleared;
    sysCmd(4, text_m(690, QStringLiteral("Deleting")));
    DataGridSelBookmarks& selected = dbgMain->SelBookmarks();
    const DataGridSelBookmarks::ForCommand rows(selected);
    // A false value means there is nothing selected to act on.
    if (!rows) {
        showMessage(text_m(720, QStringLiteral("No Record Selected")), 64);
        return;
    }
    // The question names the first segments and how many more there are; the
    // box's details list every one. A box naming a thousand would reach past
    // the screen and hide its buttons.
    constexpr int Named = 10;
    const QString crlf = QStringLiteral("\r\n");
    QStringList segments;
    QStringList ids;
    // Read in place: moving the grid through a thousand rows costs more than
    // the delete. The last one ends up current, as if it had.
    for (int i = 0; i < selected.Count(); ++i) {
        // A bookmark with no row in the view stops the whole delete before anything is asked.
        const int row = m_rs->viewRowOfBookmark(selected.Item(i).toLong());
        if (row < 0)
            throw AppError(ErrNo::NoCurrentRecord, AppError::standardDescription(ErrNo::NoCurrentRecord));
        // Field 6 is shown as a short date when it holds a date, else as its text; field 1 is the
        // segment label.
        const Value date = m_rs->valueAt(row, 6);
        segments << QStringLiteral("Segment # ") + m_rs->valueAt(row, 1).asText() + QStringLiteral(" Timed On ")
                + (date.isDateLike() ? clsExportToFile::ShortDate_gs(date.toDate()) : date.asText());
        ids << QString::number(m_rs->valueAt(row, 0).toLong());
    }
    // The last selected row becomes the current one.
    dbgMain->Bookmark(selected.Item(selected.Count() - 1));
    // Example: 25 selected name 10 and "and 15 more", with all 25 in the details; 9 selected give
    // -1, no tail and no details.
    const int more = selected.Count() - Named;
    clsThisApp& a = app();
    const QString question =
        a.Strings_po()->IniStringFromID_pf(a.StringsIniFile_ps(), a.Language_ps(), Value(550),
                                           QStringLiteral("delete the following records (and related detail)?"),
                                           Value("Category"))
        + crlf + crlf + segments.mid(0, Named).join(crlf)
        + (more > 0 ? crlf + QStringLiteral("and %1 more").arg(more) : QString());
    // Only the answer 6 goes on to the delete.
    if (showMessage(question, 292, more > 0 ? segments.join(crlf) : QString()) != 6)
        return;

    // A false result means the delete failed and was reported; no refresh is sent.
    if (!DatabaseFault::saying(text_m(4188, QStringLiteral("The selected segments could not be deleted")),
                               [&] { deleteSegments_m(ids.join(QStringLiteral(", "))); }))
        return;
    // Committed: whatever a refresh does now cannot undo the delete.
    if (m_refresher)
        m_refresher->SendRefreshRequest_p(clsFormRefresher::rtSegmentList);
}

void frmSegmentList::deleteSegments_m(const QString& ids)
{
    clsAdoConnectJet& db = ado();
    // Rollback only after the transaction began; its own errors are ignored so the first error is
    // the one that leaves.
    bool begun = false;
    try {
        db.BeginTrans_pf();
        begun = true;
        // Details go first, in the same transaction as their segments.
        db.SQLExecute_pl(QStringLiteral("DELETE FROM tblSegmentDetail WHERE lSegmentID IN (") + ids + QLatin1Char(')'));
        // No segment row deleted raises 4120, and the rollback brings the details back too.
        if (db.SQLExecute_pl(QStringLiteral("DELETE FROM tblSegment WHERE lSegmentID IN (") + ids + QLatin1Char(')'))
            < 1)
            throw AppError(
                4120,
                text_m(4120, QStringLiteral("Records could not be deleted since they have already been assigned")));
        db.CommitTrans_pf();
    } catch (...) {
        if (begun)
            ignoringErrors([&] { db.Rollback_pf(); });
        throw;
    }
}

// ---- export -----------------------------------------------------------------------

void frmSegmentList::Export_p() { cmdExport_Click(); }

void frmSegmentList::cmdExport_Click()
{
    guarded(Module, "cmdExport_Click", [&] {
        if (!m_rs || !m_rs->IsOpen())
            throw AppError(3704, QStringLiteral("Operation is not allowed when the object is closed."));
        // A search that found nothing leaves nothing to write: say so before asking for a file.
        const QString nothing =
            QStringLiteral("There is nothing to export: the list shows no segments. Search for them first.");
        // Nothing to export means no selection and no current row.
        if (dbgMain->SelBookmarks().Count() == 0 && dbgMain->Bookmark().isNullOrEmpty()) {
            showMessage(nothing, 64);
            return;
        }
        // The suggested name is "ZrDataExport", today's date as yyyyMMdd, and ".txt".
        const QString defaultName = QStringLiteral("ZrDataExport")
            + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt");
        const SaveFileAsker& asker = saveFileAsker();
        const std::optional<QString> path = (asker ? asker : SaveFileAsker(askWithDialog))(
            this, QStringLiteral("Export File Save"), QStringLiteral("(*.txt)|*.txt"), defaultName);
        // nullopt is a cancel and ends quietly; an empty path is told to the user.
        if (!path)
            return;  // cancelled
        if (path->isEmpty()) {
            showMessage(QStringLiteral("You must select a file to export to"), 64);
            return;
        }
        clsExportToFile writer;
        sysCmd(4, QStringLiteral("Building criteria for export .."));
        DataGridSelBookmarks& selected = dbgMain->SelBookmarks();
        // With no selection the current row is taken; false when there is neither.
        if (!selected.SelectCurrentWhenEmpty()) {  // emptied while the dialog was up
            showMessage(nothing, 64);
            return;
        }
        // A clone is moved to each bookmark, so the grid's current row stays; the IDs read like
        // "12, 15".
        std::unique_ptr<Recordset> copy = m_rs->Clone();
        QString ids;
        for (int i = 0; i < selected.Count(); ++i) {
            copy->Bookmark(selected.Item(i).toLong());
            if (!ids.isEmpty())
                ids += QStringLiteral(", ");
            ids += QString::number(copy->Fields(0).Value().toLong());
        }
        copy->Close();

        sysCmd(4, QStringLiteral("Opening data for export .."));
        // The writer is given the connection and the IDs, not the list.
        writer.Segments_p(ado().Connection(), ids);
        sysCmd(4, QStringLiteral("Exporting data .."));
        try {
            writer.Export_p(*path);
        } catch (const AppError& e) {
            // A full disk and segments deleted meanwhile are shown as warnings in the writer's
            // words; any other error goes to guarded.
            if (!clsExportToFile::isSaidInWords(e.number()))
                throw;
            sysCmd(1);
            showMessage(e.description(), 48);
            return;
        }
        sysCmd(1);
    });
}
