/*
 * Tests the MDI main window through the ShellTest fixture: openMain builds the window, then each
 * test checks the menu bar, toolbar, check marks, status bar and child windows against expected
 * values. Expected menus come from the Tree table, and describe flattens a live QMenu into
 * "name|caption|shortcut" lines so a whole menu compares as one list. Help and web tests read back
 * the fixture's launched URLs and scripted message boxes, and launchResult controls whether a
 * launch reports success. HelpOpensInAWebBrowserOnly instead installs the real launcher over shell
 * scripts on a fake PATH. The last test runs the full program start and Exit without the fixture.
 */
#include "FakeChildren.h"
#include "ShellFixture.h"

#include "platform/RegistryStore.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolBar>

namespace {
// One expected menu item: object name, caption with its & accelerator, and shortcut in portable
// text, empty when there is none.
struct Entry {
    const char* name;
    const char* caption;  // "-" for a separator
    const char* shortcut;
};
// One top-level menu: the object name and caption checked against the menu-bar action, then its
// entries in display order.
struct Menu {
    const char* name;
    const char* caption;
    QList<Entry> entries;  // a submenu's entries follow it, marked by a leading ">"
};

// The menu bar as the program's menu table gives it.
const QList<Menu> Tree = {
    {"mnuFile",
     "&File",
     {{"mnuFileImport", "&Upload Watch Data...", ""},
      {"mnuFileExport", "&Export To File", ""},
      {"mnuFileBar2", "-", ""},
      {"mnuFilePageSetup", "Page Set&up...", ""},
      {"mnuFilePrintPreview", "Print Pre&view...", ""},
      {"mnuFilePrint", "&Print...", "Ctrl+P"},
      {"mnuFileBar4", "-", ""},
      {"mnuFileExit", "E&xit", ""}}},
    {"mnuEdit",
     "&Edit",
     {{"mnuEditUndo", "&Undo", "Ctrl+Z"},
      {"mnuEditBar1", "-", ""},
      {"mnuEditCut", "Cu&t", "Ctrl+X"},
      {"mnuEditCopy", "&Copy", "Ctrl+C"},
      {"mnuEditPaste", "&Paste", "Ctrl+V"},
      {"mnuEditFillDown", "Fill Do&wn", ""},
      {"mnuEditBar2", "-", ""},
      {"mnuEditClear", "Cle&ar", ""},
      {"mnuEditDelete", "&Delete", ""},
      {"mnuEditSelectAll", "Se&lect All", "Ctrl+A"},
      {"mnuEditBar3", "-", ""},
      {"mnuEditFind", "&Find...", "Ctrl+F"},
      {"mnuEditReplace", "R&eplace...", "Ctrl+H"}}},
    {"mnuView",
     "&View",
     {{"mnuViewSearchSegments", "Sea&rch...", ""},
      {"mnuViewBar1", "-", ""},
      {"mnuViewAllSegments", "&Segment List...", ""},
      {"mnuViewRoster", "Athlete &List...", ""},
      {"mnuViewSegCategory", "Athlete &Categories...", ""},
      {"mnuViewEvents", "&Events...", ""},
      {"mnuViewSegType", "Segment &Types...", ""},
      {"mnuViewBar2", "-", ""},
      {"mnuViewRateType", "R&ate Display", ""},
      {">mnuViewRatesStrokesPerMinute", "Strokes/&Minute", ""},
      {">mnuViewRatesSecondsPerCycle", "&Seconds/Cycle", ""},
      {"mnuViewDistanceSpeedType", "&Distance/Speed Units", ""},
      {">mnuViewDistanceFeet", "&Feet (ft/min)", ""},
      {">mnuViewDistanceKilometers", "&Kilometers (km/hr)", ""},
      {">mnuViewDistanceMeters", "&Meters (m/sec)", ""},
      {">mnuViewDistanceMiles", "M&iles (mph)", ""},
      {">mnuViewDistanceYards", "&Yards (yard/min)", ""},
      {"mnuViewBar3", "-", ""},
      {"mnuViewDistanceSpeed", "Distance/S&peed", ""},
      {"mnuViewDiPS", "D&iPS", ""},
      {"mnuViewComments", "Co&mments", ""}}},
    {"mnuWindow",
     "&Window",
     {{"mnuWindowTileHorizontally", "Tile &Horizontally", ""},
      {"mnuWindowTileVertically", "Tile &Vertically", ""},
      {"mnuWindowCascade", "&Cascade", ""},
      {"mnuWindowArrangeIcons", "&Arrange Icons", ""}}},
    {"mnuHelp",
     "&Help",
     {{"mnuHelpContents", "Help &Contents...", ""},
      {"mnuHelpSearch", "&Search For Help On...", ""},
      {"mnuHelpBar1", "-", ""},
      {"mnuHelpOnTheWeb", "ZR on the &Web", ""},
      {"mnuHelpBar2", "-", ""},
      {"mnuHelpAbout", "&About Splitwerk...", ""}}},
};

// One line an action: "name|caption|shortcut", submenu entries indented.
QStringList describe(const QMenu* menu, const QString& indent = {})
{
    // Walks the actions in display order and recurses into submenus, so one call covers a menu
    // with its nested entries.
    QStringList lines;
    for (QAction* a : menu->actions()) {
        if (a->menu()) {
            // A submenu's header line uses the submenu's object name rather than the action's, has
            // an empty shortcut field and no indent, matching Tree where headers sit unmarked
            // among their menu's entries.
            lines << a->menu()->objectName() + QLatin1Char('|') + a->text() + QLatin1Char('|');
            // The entries under the header get one more ">" than their parent, so
            // mnuViewRateType's two entries come out as ">name|caption|".
            lines << describe(a->menu(), indent + QLatin1Char('>'));
        } else {
            // A separator prints "-" in place of its text; PortableText makes a shortcut read
            // "Ctrl+P" whatever the platform's native key names are.
            lines << indent + a->objectName() + QLatin1Char('|') + (a->isSeparator() ? QStringLiteral("-") : a->text())
                    + QLatin1Char('|') + a->shortcut().toString(QKeySequence::PortableText);
        }
    }
    return lines;
}

// Controlled items enabled while no child window is open: the import item and the view items that
// open list windows.
const QStringList NoChildOn = {"mnuFileImport", "mnuViewSearchSegments", "mnuViewRoster",
                               "mnuViewEvents", "mnuViewSegCategory",    "mnuViewSegType"};
// Toolbar action object names in order, fourteen entries; an empty string marks one of the three
// separator positions.
const QStringList ToolbarKeys = {"Import", "Export", "",        "Cut",    "Copy",  "Paste",    "",
                                 "Search", "",       "Segment", "Roster", "Event", "Category", "Type"};
}  // namespace

TEST_F(ShellTest, MenuTreeHasEveryItemWithItsCaptionAndShortcut)
{
    openMain();
    const QList<QAction*> tops = main->menuBar()->actions();
    // Asserting the count keeps the tops[m] indexing below in range.
    ASSERT_EQ(tops.size(), Tree.size());
    for (int m = 0; m < Tree.size(); ++m) {
        const Menu& expected = Tree[m];
        ASSERT_NE(tops[m]->menu(), nullptr);
        EXPECT_EQ(tops[m]->menu()->objectName(), QLatin1String(expected.name));
        EXPECT_EQ(tops[m]->text(), QLatin1String(expected.caption));
        QStringList want;
        // Builds lines in describe's shape, e.g. {"mnuFilePrint", "&Print...", "Ctrl+P"} becomes
        // "mnuFilePrint|&Print...|Ctrl+P".
        for (const Entry& e : expected.entries)
            want << QStringLiteral("%1|%2|%3")
                        .arg(QLatin1String(e.name), QLatin1String(e.caption), QLatin1String(e.shortcut));
        // Streaming the menu name labels which menu failed.
        EXPECT_EQ(describe(tops[m]->menu()), want) << expected.name;
    }

    // The sort pop-up stays out of the menu bar.
    QMenu* sort = main->SortContextMenu();
    ASSERT_NE(sort, nullptr);
    EXPECT_EQ(describe(sort), (QStringList{"mnuSortAscending|Sort Ascending|", "mnuSortDescending|Sort Descending|"}));
    // The pop-up is still found by name through MenuItem, as its own menu action.
    EXPECT_EQ(main->MenuItem("mnuSortContext"), sort->menuAction());
}

// Checks the state right after openMain, before any child window or row has been applied.
TEST_F(ShellTest, AfterLoadTheNoChildRowAndTheDesignCheckMarksStand)
{
    openMain();
    // Each item MenuRow controls is enabled exactly when NoChildOn lists it.
    for (const QString& name : MenuRow::controlledItems())
        EXPECT_EQ(main->MenuItem(name)->isEnabled(), NoChildOn.contains(name)) << qPrintable(name);
    // Items outside the controlled set and the top-level menus stay enabled.
    for (const char* name : {"mnuFileExit", "mnuViewAllSegments", "mnuWindowCascade", "mnuHelpContents", "mnuHelpAbout",
                             "mnuFile", "mnuEdit", "mnuView", "mnuWindow", "mnuHelp"})
        EXPECT_TRUE(item(name)->isEnabled()) << name;

    QStringList checked;
    // The mnu prefix keeps actions with other names, such as the toolbar's, out of the list.
    for (QAction* a : main->findChildren<QAction*>())
        if (a->isChecked() && a->objectName().startsWith(QLatin1String("mnu")))
            checked << a->objectName();
    // Sorting makes the comparison independent of findChildren's order.
    checked.sort();
    EXPECT_EQ(checked,
              (QStringList{"mnuViewComments", "mnuViewDiPS", "mnuViewDistanceMeters", "mnuViewDistanceSpeed",
                           "mnuViewRatesStrokesPerMinute"}));

    // The toolbar: fourteen entries, the three separators, buttons mirroring their items.
    const QList<QAction*> entries = main->Toolbar()->actions();
    ASSERT_EQ(entries.size(), ToolbarKeys.size());
    for (int i = 0; i < entries.size(); ++i) {
        // A toolbar entry is a separator exactly where the expected key is empty.
        EXPECT_EQ(entries[i]->isSeparator(), ToolbarKeys[i].isEmpty()) << i;
        if (!ToolbarKeys[i].isEmpty()) {
            EXPECT_EQ(entries[i]->objectName(), ToolbarKeys[i]);
        }
    }
    // With no child open these four buttons are off and every other button is on.
    const QStringList off = {"Export", "Cut", "Copy", "Paste"};
    for (const QString& key : ToolbarKeys) {
        if (!key.isEmpty()) {
            EXPECT_EQ(main->ToolbarButton(key)->isEnabled(), !off.contains(key)) << qPrintable(key);
        }
    }
    EXPECT_EQ(main->ToolbarButton("Type")->toolTip(), QStringLiteral("Segment Type"));
    EXPECT_EQ(main->ToolbarButton("Segment")->toolTip(), QStringLiteral("Segments"));
    EXPECT_FALSE(main->ToolbarButton("Import")->icon().isNull());
    // Loading the window raises no message box.
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(ShellTest, TooltipsComeFromTheStringsFile)
{
    // The strings file is edited before openMain, since the tooltips are checked on a freshly
    // built window.
    QFile file(folder.stringsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    text.replace(QStringLiteral("3000=Import"), QStringLiteral("3000=Upload from the watch"));
    // Removes the whole 3100 line, newline included, leaving that key absent from the file.
    text.replace(QStringLiteral("3100=Segment Type\n"), QStringLiteral("\n"));
    // Truncate drops the old content, so a shorter text leaves no tail of the previous file
    // behind.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
    file.close();

    openMain();
    EXPECT_EQ(main->ToolbarButton("Import")->toolTip(), QStringLiteral("Upload from the watch"));
    // With its line removed, the Type button still shows "Segment Type", so a missing entry does
    // not leave the tooltip empty.
    EXPECT_EQ(main->ToolbarButton("Type")->toolTip(), QStringLiteral("Segment Type"));
}

TEST_F(ShellTest, RowsSetAllItemsAndTheToolbarFollows)
{
    openMain();
    const QStringList viewLists = {"mnuViewSearchSegments", "mnuViewRoster", "mnuViewEvents", "mnuViewSegCategory",
                                   "mnuViewSegType"};
    const QStringList sort = {"mnuSortAscending", "mnuSortContext", "mnuSortDescending"};
    // Find, download and review windows.
    const QList<QStringList> rows = {viewLists, viewLists + QStringList{"mnuEditUndo"},
                                     viewLists + sort + QStringList{"mnuEditUndo"}};
    for (const QStringList& on : rows) {
        // Each item is enabled exactly when the row lists it; the toolbar buttons follow their
        // items, so Import stays off and the view buttons stay on.
        main->applyMenuRow(MenuRow(on));
        for (const QString& name : MenuRow::controlledItems())
            EXPECT_EQ(main->MenuItem(name)->isEnabled(), on.contains(name)) << qPrintable(name);
        EXPECT_FALSE(main->ToolbarButton("Import")->isEnabled());
        for (const char* key : {"Search", "Segment", "Roster", "Event", "Category", "Type"})
            EXPECT_TRUE(main->ToolbarButton(key)->isEnabled()) << key;
    }
    // The last row included mnuSortContext, so the pop-up's menu action is enabled.
    EXPECT_TRUE(main->SortContextMenu()->menuAction()->isEnabled());

    // A row with everything on lights the buttons too; the application's
    // defaults bring the no-child state back.
    enableAll();
    for (const char* key : {"Import", "Export", "Cut", "Copy", "Paste"})
        EXPECT_TRUE(main->ToolbarButton(key)->isEnabled()) << key;
    // Restores the no-child row: Export goes back off and Import back on.
    app->setMenusAndButtonDefaults_g();
    for (const QString& name : MenuRow::controlledItems())
        EXPECT_EQ(main->MenuItem(name)->isEnabled(), NoChildOn.contains(name)) << qPrintable(name);
    EXPECT_FALSE(main->ToolbarButton("Export")->isEnabled());
    EXPECT_TRUE(main->ToolbarButton("Import")->isEnabled());
}

TEST_F(ShellTest, DetailWindowUnitChecks)
{
    openMain();
    // Builds one character per item in a fixed order, "x" for checked and "." for not, the two
    // rate items first, then the five distance items.
    auto marks = [this] {
        QString s;
        for (const char* name :
             {"mnuViewRatesSecondsPerCycle", "mnuViewRatesStrokesPerMinute", "mnuViewDistanceMeters",
              "mnuViewDistanceKilometers", "mnuViewDistanceMiles", "mnuViewDistanceYards", "mnuViewDistanceFeet"})
            s += item(name)->isChecked() ? QLatin1Char('x') : QLatin1Char('.');
        return s;
    };
    // Traced through marks: rate 1 checks seconds/cycle and 2 strokes/minute; distance 1 checks
    // meters, 2 kilometers, 3 miles, 4 yards, 5 feet.
    main->setUnitChecks(1, 1);
    EXPECT_EQ(marks(), QStringLiteral("x.x...."));
    main->setUnitChecks(2, 2);
    EXPECT_EQ(marks(), QStringLiteral(".x.x..."));
    // A rate of 7 matches neither rate item, so both are cleared and only miles is checked.
    main->setUnitChecks(7, 3);
    EXPECT_EQ(marks(), QStringLiteral("....x.."));
    main->setUnitChecks(1, 4);
    EXPECT_EQ(marks(), QStringLiteral("x....x."));
    main->setUnitChecks(2, 5);
    EXPECT_EQ(marks(), QStringLiteral(".x....x"));
    // Out-of-range values in both places clear every check in both groups.
    main->setUnitChecks(0, 9);
    EXPECT_EQ(marks(), QStringLiteral("......."));
}

TEST_F(ShellTest, StatusTextGoesToTheFirstPanelWhileTheWindowLives)
{
    // Forces the US English locale for the date check and restores the system locale when the test
    // ends, even on failure.
    struct UsLocale {
        UsLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
        ~UsLocale() { QLocale::setDefault(QLocale::system()); }
    } scope;
    openMain();
    // Code 4 puts the text in the first panel; code 1 below clears it.
    app->SysCmd_g(4, QStringLiteral("Sorting"));
    EXPECT_EQ(main->StatusText(), QStringLiteral("Sorting"));
    EXPECT_EQ(main->findChild<QLabel*>("stbStatusText")->text(), QStringLiteral("Sorting"));
    app->SysCmd_g(1);
    EXPECT_EQ(main->StatusText(), QString());
    // Today with its century.
    const QDate today = QDate::currentDate();
    // The date panel shows month/day/year unpadded, with the full four-digit year.
    EXPECT_EQ(main->findChild<QLabel*>("stbStatusDate")->text(),
              QStringLiteral("%1/%2/%3").arg(today.month()).arg(today.day()).arg(today.year()));
    // Destroys the window; later SysCmd_g and defaults calls must then do nothing rather than
    // touch it.
    main.reset();
    app->SysCmd_g(4, QStringLiteral("nobody listens"));  // no window: nothing happens
    app->setMenusAndButtonDefaults_g();
}

TEST_F(ShellTest, HelpOpensTheProgramFoldersHelpFileOrSaysItIsMissing)
{
    // Without the help file in the program folder, both help items show the same box and launch
    // nothing.
    openMain();
    click("mnuHelpContents");
    click("mnuHelpSearch");
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Help File Not Found, Contact Software Supplier."));
    EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("Help File Not Found, Contact Software Supplier."));
    EXPECT_EQ(boxes.shown()[0].style & 0x70, 64);
    EXPECT_TRUE(launched.isEmpty());

    boxes.clear();
    // With the file copied into the program folder, both items launch it and no box appears.
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(SPLITWERK_RESOURCES_DIR "/splitwerk.html"), folder.path() + "/splitwerk.html"));
    click("mnuHelpContents");
    click("mnuHelpSearch");
    EXPECT_EQ(boxes.count(), 0);
    ASSERT_EQ(launched.size(), 2);
    EXPECT_EQ(launched[0], QUrl::fromLocalFile(folder.path() + "/splitwerk.html"));
    // Search opens the same file at the "data" fragment; Contents opens it plain.
    EXPECT_EQ(launched[1].fragment(), QStringLiteral("data"));
    EXPECT_EQ(launched[1].toLocalFile(), folder.path() + "/splitwerk.html");

    // No browser to take it: where the file is, in words.
    launchResult = false;
    click("mnuHelpContents");
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text,
              QStringLiteral("No web browser is set up on this computer to show the help. The help "
                             "is the file %1: open it with a web browser.")
                  .arg(QDir::toNativeSeparators(folder.path() + "/splitwerk.html")));
    EXPECT_EQ(boxes.last().style & 0x70, 64);
}

// The desktop's launcher takes any page and may hand it to a terminal's text
// editor, or to nothing: the help goes to a web browser only, found as the
// desktop would, else the box says where the file is.
TEST_F(ShellTest, HelpOpensInAWebBrowserOnly)
{
    openMain();
    const QString help = folder.path() + "/splitwerk.html";
    ASSERT_TRUE(QFile::copy(QStringLiteral(SPLITWERK_RESOURCES_DIR "/splitwerk.html"), help));
    // Passing an empty launcher reinstates the real one, so clicks now run the scripts written
    // below.
    UrlLauncher::install({});  // the real launcher, over the programs below
    QTemporaryDir fake;
    const QString bin = fake.filePath("bin"), ran = fake.filePath("ran");
    ASSERT_TRUE(QDir().mkpath(bin) && QDir().mkpath(fake.filePath("share/applications")));
    // Writes a shell script into the fake bin folder and makes it executable by its owner; the
    // ASSERT inside returns only from the lambda.
    const auto program = [&](const QString& name, const QByteArray& body) {
        QFile f(bin + '/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + body + "\n");
        f.close();
        f.setPermissions(f.permissions() | QFile::ExeOwner);
    };
    // Adds a desktop entry under the fake data folder; the case table's desktopDefault names one
    // of these.
    const auto desktopEntry = [&](const char* name, const char* lines) {
        QFile f(fake.filePath(QStringLiteral("share/applications/") + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("[Desktop Entry]\nType=Application\nName=X\nExec=x %u\n") + lines + "\n");
    };
    desktopEntry("vim.desktop", "Terminal=true\nCategories=Utility;TextEditor;");
    desktopEntry("web.desktop", "Categories=Network;WebBrowser;");
    const QByteArray noted = "echo \"${0##*/} $*\" >> '" + QFile::encodeName(ran) + "'";
    struct Environment {
        const char* names[4] = {"PATH", "XDG_DATA_DIRS", "XDG_DATA_HOME", "BROWSER"};
        // A null saved value means the variable was unset, so the destructor unsets it rather than
        // setting it empty.
        QByteArray saved[4] = {qgetenv(names[0]), qgetenv(names[1]), qgetenv(names[2]), qgetenv(names[3])};
        ~Environment()
        {
            for (int i = 0; i < 4; ++i)
                saved[i].isNull() ? qunsetenv(names[i]) : qputenv(names[i], saved[i]);
        }
    } restored;
    // PATH holds only the fake bin folder, so a program lookup finds only the scripts each case
    // writes.
    qputenv("PATH", QFile::encodeName(bin));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(fake.filePath("share")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(fake.filePath("home")));

    // FullyEncoded gives the URL text the way the scripts receive it on their command lines.
    const QString url = QUrl::fromLocalFile(help).toString(QUrl::FullyEncoded);
    const struct {
        const char* name;
        QStringList programs;        // those on the path, each noting its run
        const char* desktopDefault;  // what xdg-mime names for pages
        const char* browserVariable;
        QString opened;  // the run noted; empty for none, and the box instead
    } cases[] = {
        {"a terminal's editor takes pages, no browser", {"xdg-open", "xdg-mime"}, "vim.desktop", "", {}},
        {"nothing at all", {}, "", "", {}},
        {"a terminal's editor takes pages, a browser is installed",
         {"xdg-open", "xdg-mime", "x-www-browser"},
         "vim.desktop",
         "",
         "x-www-browser " + url},
        {"the desktop's default is a browser",
         {"xdg-open", "xdg-mime", "x-www-browser"},
         "web.desktop",
         "",
         "xdg-open " + url},
        {"only the user's BROWSER",
         {"xdg-open", "xdg-mime", "mybrowser"},
         "",
         "nothere:mybrowser --new %s",
         "mybrowser --new " + url},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty bin folder and no log, so no script or log line from the
        // previous case remains.
        QDir(bin).removeRecursively();
        QDir().mkpath(bin);
        QFile::remove(ran);
        for (const QString& name : c.programs)
            program(name, name == "xdg-mime" ? QByteArray("echo ") + c.desktopDefault : noted);
        qputenv("BROWSER", c.browserVariable);
        boxes.clear();
        click("mnuHelpContents");
        if (c.opened.isEmpty()) {
            ASSERT_EQ(boxes.count(), 1);
            EXPECT_TRUE(boxes.last().text.contains(QDir::toNativeSeparators(help))) << qPrintable(boxes.last().text);
            // A launch runs asynchronously, so the test waits before checking that no script wrote
            // the log.
            QTest::qWait(300);
            EXPECT_FALSE(QFile::exists(ran));
        } else {
            EXPECT_EQ(boxes.count(), 0);
            QFile log(ran);
            // Waits up to five seconds for the first log line, then a little longer so any further
            // write lands before the log is read.
            ASSERT_TRUE(QTest::qWaitFor([&] { return log.size() > 0; }, 5000));
            QTest::qWait(100);
            ASSERT_TRUE(log.open(QIODevice::ReadOnly));
            EXPECT_EQ(QString::fromLocal8Bit(log.readAll()).trimmed(), c.opened);
        }
    }
}

TEST_F(ShellTest, WebPageOpensTextThousandAndAFailedLaunchIsOneError)
{
    openMain();
    // The web item launches its fixed page and shows no box on success.
    click("mnuHelpOnTheWeb");
    ASSERT_EQ(launched.size(), 1);
    EXPECT_EQ(launched[0], QUrl(QStringLiteral("https://example.org/splitwerk/")));
    EXPECT_EQ(boxes.count(), 0);

    launchResult = false;
    // A failed launch gives exactly one box, whose text includes 31.
    click("mnuHelpOnTheWeb");
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().text.contains(QStringLiteral("31"))) << qPrintable(boxes.last().text);
}

TEST_F(ShellTest, ExitWithOneChildRefusingLeavesEverythingOpen)
{
    openMain();
    // Cleared so the checks below see only the calls the exit makes.
    callLog().clear();
    auto* first = new FakeChild(QStringLiteral("frmSegmentList"));
    auto* refusing = new FakeChild(QStringLiteral("frmSegmentDetail"));
    auto* bare = new BareChild(QStringLiteral("frmRoster"));
    refusing->agreesToClose = false;
    show(first);
    show(refusing);
    show(bare);
    // The main window's registry key; Width stays empty until an exit completes.
    const QString saved = QStringLiteral("SOFTWARE\\Splitwerk\\FormSettings\\MDIMain");

    // One child refusing stops the exit: no child closes, not even the one that agreed, the window
    // and application object remain, and no position is saved.
    click("mnuFileExit");
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 3);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(bare->isVisible());
    EXPECT_EQ(modapp::ThisApp(), app.get());  // no shut-down ran
    EXPECT_TRUE(RegistryStore::value(saved, QStringLiteral("Width")).isEmpty());
    // Both fake children were asked whether they agree to close.
    EXPECT_TRUE(callLog().contains("frmSegmentList.QueryUnload_pf"));
    EXPECT_TRUE(callLog().contains("frmSegmentDetail.QueryUnload_pf"));

    // Once every child agrees, they all close, the position is kept and the program ends.
    refusing->agreesToClose = true;
    // Deletion is deferred, so a guarded pointer lets the wait below see the child go.
    QPointer<QWidget> gone(first);
    click("mnuFileExit");
    EXPECT_FALSE(main->isVisible());
    // The application object is released once the shut-down completes.
    EXPECT_EQ(modapp::ThisApp(), nullptr);
    EXPECT_FALSE(RegistryStore::value(saved, QStringLiteral("Width")).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(gone.isNull(), 2000);
}

TEST_F(ShellTest, WindowMenuListsTheChildrenAndChecksTheCurrentOne)
{
    openMain();
    auto* a = new BareChild(QStringLiteral("frmRoster"));
    a->setWindowTitle(QStringLiteral("Athletes"));
    auto* b = new BareChild(QStringLiteral("frmEvent"));
    b->setWindowTitle(QStringLiteral("Events"));
    show(a);
    show(b);
    QMenu* menu = main->findChild<QMenu*>("mnuWindow");
    // Emitted twice to show that the child list is rebuilt each time rather than appended.
    emit menu->aboutToShow();
    emit menu->aboutToShow();  // rebuilt, not appended
    QStringList names;
    QStringList checked;
    const QList<QAction*> actions = menu->actions();
    // Four fixed Window items, a separator, then one numbered entry per child window.
    ASSERT_EQ(actions.size(), 7);
    EXPECT_TRUE(actions[4]->isSeparator());
    for (QAction* action : actions.mid(5)) {
        names << action->text();
        if (action->isChecked())
            checked << action->text();
    }
    EXPECT_EQ(names, (QStringList{"&1 Athletes", "&2 Events"}));
    // The child shown last is the active one, so only its entry is checked.
    EXPECT_EQ(checked, QStringList{"&2 Events"});

    // Triggering the first child's entry makes it the active form.
    actions[5]->trigger();
    EXPECT_EQ(main->ActiveForm_mo(), a);
    EXPECT_EQ(main->ActiveFormName_ms(), QStringLiteral("frmRoster"));
}

TEST_F(ShellTest, TilingPutsWindowsAboveEachOtherOrSideBySide)
{
    openMain();
    auto* a = new BareChild(QStringLiteral("frmRoster"));
    auto* b = new BareChild(QStringLiteral("frmEvent"));
    QMdiSubWindow* sa = show(a);
    QMdiSubWindow* sb = show(b);
    // The viewport's rect is the space the tiling fills.
    const QRect area = main->mdiArea()->viewport()->rect();
    // Horizontal tiling stacks the windows, each full width; vertical tiling below puts them side
    // by side, each full height.
    click("mnuWindowTileHorizontally");
    EXPECT_EQ(sa->width(), area.width());
    EXPECT_EQ(sb->width(), area.width());
    EXPECT_EQ(sa->height() + sb->height(), area.height());
    EXPECT_NE(sa->y(), sb->y());
    click("mnuWindowTileVertically");
    EXPECT_EQ(sa->height(), area.height());
    EXPECT_EQ(sa->width() + sb->width(), area.width());
    EXPECT_NE(sa->x(), sb->x());
}

TEST_F(ShellTest, ActivatingAnotherChildRunsItsFormActivateOnce)
{
    openMain();
    callLog().clear();
    auto* list = new FakeChild(QStringLiteral("frmSegmentList"));
    auto* detail = new FakeChild(QStringLiteral("frmSegmentDetail"));
    QMdiSubWindow* s1 = show(list);
    show(detail);
    // Set twice: activating the already active window must not run Form_Activate again.
    main->mdiArea()->setActiveSubWindow(s1);
    main->mdiArea()->setActiveSubWindow(s1);
    // One run for each show, then a single run for the switch back to the list.
    EXPECT_EQ(callLog(),
              (QStringList{"frmSegmentList.Form_Activate", "frmSegmentDetail.Form_Activate",
                           "frmSegmentList.Form_Activate"}));
}

TEST_F(ShellTest, WhenAChildClosesTheRowOfTheWindowThenActiveStands)
{
    openMain();
    const QStringList listRow = {"mnuFileExport", "mnuEditDelete", "mnuEditSelectAll", "mnuFileImport"};
    const QStringList reviewRow = {"mnuSortAscending", "mnuEditUndo"};
    const QStringList rosterRow = {"mnuViewRoster", "mnuEditClear"};
    // Lists the enabled controlled items, sorted and joined into a std::string so a failure prints
    // a readable difference.
    auto rowNow = [&] {
        QStringList on;
        for (const QString& name : MenuRow::controlledItems())
            if (item(name.toLatin1().constData())->isEnabled())
                on << name;
        on.sort();
        return on.join(QLatin1Char(' ')).toStdString();
    };
    auto sorted = [](QStringList l) {
        l.sort();
        return l.join(QLatin1Char(' ')).toStdString();
    };
    // Closing is deferred, so this waits up to two seconds for the subwindow count to drop.
    auto closeAndSettle = [&](QWidget* w) {
        const auto before = main->mdiArea()->subWindowList().size();
        w->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return main->mdiArea()->subWindowList().size() < before; }, 2000));
    };

    auto* review = new RowChild(QStringLiteral("frmImportSegment"), reviewRow);
    show(review);
    auto* list = new RowChild(QStringLiteral("frmSegmentList"), listRow);
    show(list);              // as the review's Save opens the list
    // Closing the review, which is not active, leaves the active list's row in place.
    closeAndSettle(review);  // the review closes behind the active list
    EXPECT_EQ(rowNow(), sorted(listRow));
    EXPECT_TRUE(main->ToolbarButton("Export")->isEnabled());

    // The active child closing hands over to the one activated next.
    auto* roster = new RowChild(QStringLiteral("frmRoster"), rosterRow);
    show(roster);
    EXPECT_EQ(rowNow(), sorted(rosterRow));
    // Closing the active roster activates the list, whose row then applies again.
    closeAndSettle(roster);
    EXPECT_EQ(rowNow(), sorted(listRow));

    // The last one leaves the no-child row.
    closeAndSettle(list);
    EXPECT_EQ(rowNow(), sorted(NoChildOn));
}

// Started as the program starts, Exit runs the whole shut-down: the temporary
// views go, and the version stamp is written once the application object is released.
TEST(ShellStartUp, ExitEndsTheProgramThroughTheShutDownSequence)
{
    // Runs without the fixture, with its own program folder and scripted boxes.
    TempProgramFolder folder;
    ScriptedMessages boxes;
    ASSERT_TRUE(folder.makeProgramFiles());
    QPointer<mdiMain> window;
    // The factory builds and shows the window; the QPointer becomes null if the window is deleted.
    modapp::setMainWindowFactory([&window] {
        window = new mdiMain;
        window->show();
        return true;
    });
    // Main returns 0 once start-up is done, leaving the window and application object alive.
    ASSERT_EQ(modapp::Main(), 0);
    ASSERT_TRUE(window);
    ASSERT_NE(modapp::ThisApp(), nullptr);
    const QString versionKey = QStringLiteral("SOFTWARE\\Splitwerk\\General");
    // Stores a different version first, so the value written on exit can be seen.
    RegistryStore::setValue(versionKey, QStringLiteral("Version"), QStringLiteral("0.0.0"));
    // A temporary view the shut-down sequence is expected to drop.
    ASSERT_TRUE(folder.execSql(QStringLiteral("CREATE VIEW qryTempLeft AS SELECT 1")));

    // Triggering Exit directly runs the whole sequence: application released, window hidden,
    // version stamp written.
    window->MenuItem(QStringLiteral("mnuFileExit"))->trigger();
    EXPECT_EQ(modapp::ThisApp(), nullptr);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(RegistryStore::value(versionKey, QStringLiteral("Version")), QStringLiteral("2.3.1"));
    EXPECT_EQ(window->StatusText(), QString());  // the last status step cleared the bar
    EXPECT_EQ(boxes.count(), 0);
    // The view is gone: making it again succeeds.
    QString error;
    // Creating the view again succeeds only if the shut-down dropped it.
    EXPECT_TRUE(folder.execSql(QStringLiteral("CREATE VIEW qryTempLeft AS SELECT 2"), &error)) << qPrintable(error);
    // Clean-up: deletes the window, clears the factory and releases whatever the start-up left
    // behind.
    delete window.data();
    modapp::setMainWindowFactory({});
    modapp::releaseAll();
}
