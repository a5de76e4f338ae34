// SPDX-License-Identifier: LGPL-2.1-or-later
// Tests of the XML GUI window as a user meets it: the tool bar and shortcut dialogs and the local files they write,
// tool bar state across part switches and restarts, and one GUI build per part switch.
#include <Zo/zoparts_mainwindow.h>
#include <Zo/zoparts_part.h>
#include <Zo/zoxmlguifactory.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QKeySequenceEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeWidget>

namespace
{
// Builds a whole document with a single bar. The bar's name doubles as its title text, and an
// empty action list gives a bar with nothing on it. Names go in without XML escaping, so callers
// must pass plain ones.
QString toolBarXml(const QString &guiName, const QString &bar, const QStringList &actions)
{
    // The two-argument arg() fills both placeholders in one pass, so a name holding a percent
    // marker is not expanded a second time.
    QString xml = QStringLiteral("<gui name=\"%1\"><ToolBar name=\"%2\"><text>%2</text>").arg(guiName, bar);
    for (const QString &action : actions)
        xml += QLatin1String("<Action name=\"") + action + QLatin1String("\"/>");
    return xml + QLatin1String("</ToolBar></gui>");
}

// A part with named actions and a one-tool-bar document.
class TestPart : public ZoParts::Part
{
public:
    // onBar is what the document places and actions is what exists; the two may differ. In
    // toolBarsDialog the bar list is empty and x, y and z exist, so whatever shows up on the bar
    // must come from the files given to replaceXMLFile().
    TestPart(const QString &guiName, const QString &bar, const QStringList &onBar, const QStringList &actions)
    {
        // The text equals the name, which lets texts() results be compared with action names.
        for (const QString &name : actions)
            addAction(name, new QAction(name, this));
        setXML(toolBarXml(guiName, bar, onBar));
    }
};

// A window that counts its GUI builds.
class Window : public ZoParts::MainWindow
{
public:
    // Registers a, b and c but places only a and b by default, so c exists without being on a bar.
    explicit Window(const QStringList &onBar = { QStringLiteral("a"), QStringLiteral("b") })
    {
        for (const QString &name : { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }) {
            auto *action = new QAction(name, this);
            // QWidget has addAction() overloads of its own; the qualified call picks the one that
            // registers the action under a name.
            ZoXMLGUIClient::addAction(name, action);
        }
        // Set before setXML(), because setting it afterwards would overwrite a shortcut already
        // restored from the local file. The second half of shortcutsDialog relies on a coming up
        // with none.
        action(QStringLiteral("a"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
        setXML(toolBarXml(QStringLiteral("testwindow"), QStringLiteral("mainToolBar"), onBar));
    }
    // Counts every build that arrives through virtual dispatch, then forwards it unchanged. Builds
    // triggered by setXML() in the constructor body would count too, so tests take a baseline or
    // zero the counter first.
    void buildGUI(const QList<ZoXMLGUIClient *> &clients) override
    {
        ++builds;
        ZoParts::MainWindow::buildGUI(clients);
    }
    int builds = 0;
};

// Lists the actions in widget order, with a bar character for each separator, so an unexpected
// separator makes a comparison fail. Hidden actions are listed as well.
QStringList texts(const QWidget *widget)
{
    QStringList names;
    const QList<QAction *> actions = widget->actions();
    for (const QAction *action : actions)
        names.append(action->isSeparator() ? QStringLiteral("|") : action->text());
    return names;
}

// Reads the action name from the user role and not the displayed text, so the result does not
// depend on how the dialog labels its rows.
QStringList listNames(const QListWidget *list)
{
    QStringList names;
    for (int row = 0; row < list->count(); ++row)
        names.append(list->item(row)->data(Qt::UserRole).toString());
    return names;
}

// Without a match the current row stays as it was; with duplicates the last match wins.
void selectName(QListWidget *list, const QString &name)
{
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->data(Qt::UserRole).toString() == name)
            list->setCurrentRow(row);
    }
}

// Searches the whole subtree by class and object name together, so a widget of the right name but
// another class counts as missing. The warning tells which lookup gave the null.
template<typename T> T *child(QWidget *dialog, const char *name)
{
    T *found = dialog->findChild<T *>(QLatin1String(name));
    if (!found)
        qWarning("no child %s", name);
    return found;
}

// Returns null both when the action is not registered and when triggering it leaves no dialog of
// that name, so one check in the caller covers both.
QDialog *openDialog(ZoXmlGuiWindow *window, const char *actionName, const char *dialogName)
{
    QAction *action = window->action(QLatin1String(actionName));
    if (!action)
        return nullptr;
    // The dialog has to open without blocking: with a nested exec() here, control would not come
    // back until it was closed, and the tests could not operate it.
    action->trigger();
    return window->findChild<QDialog *>(QLatin1String(dialogName));
}

// A file that cannot be opened gives the same empty result as an empty one. Checks that some text
// is absent therefore also pass when the file does not exist.
QByteArray readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}

class tst_ZoXmlGuiWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void standardActionsInSettingsMenu();
    void toolBarsDialog();
    void shortcutsDialog();
    void toolBarStateSurvivesSwitchAndRestart();
    void oneBuildPerSwitch();

private:
    // Holds the part's default and local files, apart from the standard locations where the
    // window's own file goes. The directory is deleted with the test object.
    QTemporaryDir m_dir;
};

// Runs once, before the first init(). Test mode must be on by then, since init() deletes the
// standard locations recursively and would otherwise hit the user's real data.
void tst_ZoXmlGuiWindow::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

void tst_ZoXmlGuiWindow::init()
{
    // Every test starts with no local files and no saved tool bar state.
    for (const auto location : { QStandardPaths::AppDataLocation, QStandardPaths::AppConfigLocation }) {
        QDir dir(QStandardPaths::writableLocation(location));
        // A false result is accepted as long as the directory is gone.
        QVERIFY(dir.removeRecursively() || !dir.exists());
    }
    // Emptied by deleting and recreating the same path, which m_dir keeps. The directory must
    // exist again because opening a file for writing does not create it.
    QDir(m_dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_dir.path()));
}

void tst_ZoXmlGuiWindow::standardActionsInSettingsMenu()
{
    // This window's own document has no menu bar, so the settings menu can only be one the window
    // supplies itself.
    Window window;
    QMenu *settings = window.findChild<QMenu *>(QStringLiteral("settings"));
    QVERIFY(settings);
    QCOMPARE(settings->actions().size(), 2);
    QCOMPARE(settings->actions().at(0), window.action(QStringLiteral("options_configure_toolbars")));
    QCOMPARE(settings->actions().at(1), window.action(QStringLiteral("options_configure_keybinding")));
    // A document that places them gets no extra menu.
    window.setXML(QStringLiteral("<gui name=\"testwindow\"><MenuBar><Menu name=\"tools\"><text>Tools</text>"
                                 "<Action name=\"options_configure_toolbars\"/>"
                                 "<Action name=\"options_configure_keybinding\"/></Menu></MenuBar></gui>"));
    // No event loop runs in between, so the old menu must no longer be found under the window when
    // setXML() returns; one merely queued with deleteLater() would still turn up here.
    QVERIFY(!window.findChild<QMenu *>(QStringLiteral("settings")));
    QCOMPARE(window.menu(QStringLiteral("tools"))->actions().size(), 2);
}

void tst_ZoXmlGuiWindow::toolBarsDialog()
{
    const QString defaultFile = m_dir.filePath(QStringLiteral("default-notes.rc"));
    const QString localFile = m_dir.filePath(QStringLiteral("local-notes.rc"));
    {
        // The inner scope closes the file, so its content is flushed before it is read back.
        QFile f(defaultFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(toolBarXml(
            QStringLiteral("notes"), QStringLiteral("mainToolBar"), { QStringLiteral("x"), QStringLiteral("y") })
                    .toUtf8());
    }
    const QByteArray defaultContent = readAll(defaultFile);
    const QStringList partActions = { QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z") };

    {
        Window window;
        // Declared after the window and so destroyed first, while it is still the active part.
        TestPart part(QStringLiteral("notes"), QStringLiteral("mainToolBar"), {}, partActions);
        part.replaceXMLFile(defaultFile, localFile);
        window.activatePart(&part);
        // Both documents name the same bar, so it is merged: the window's a and b come first, then
        // the part's x and y.
        QCOMPARE(texts(window.toolBar(QStringLiteral("mainToolBar"))),
            QStringList({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("x"), QStringLiteral("y") }));

        QDialog *dialog = openDialog(&window, "options_configure_toolbars", "ZoToolBarsDialog");
        QVERIFY(dialog);
        auto *combo = child<QComboBox>(dialog, "toolBarCombo");
        auto *available = child<QListWidget>(dialog, "availableList");
        auto *current = child<QListWidget>(dialog, "currentList");
        QVERIFY(combo && available && current);
        QCOMPARE(combo->count(), 2); // the window's part of the bar and the part's
        combo->setCurrentIndex(1);
        QCOMPARE(listNames(current), QStringList({ QStringLiteral("x"), QStringLiteral("y") }));
        QVERIFY(listNames(available).contains(QStringLiteral("z")));
        QVERIFY(!listNames(available).contains(QStringLiteral("x")));

        // Add z after y, remove x, move z up.
        current->setCurrentRow(1);
        selectName(available, QStringLiteral("z"));
        QTest::mouseClick(child<QPushButton>(dialog, "addButton"), Qt::LeftButton);
        QCOMPARE(listNames(current), QStringList({ QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z") }));
        current->setCurrentRow(0);
        QTest::mouseClick(child<QPushButton>(dialog, "removeButton"), Qt::LeftButton);
        // Removing x left y, z. Moving z from row 1 up to row 0 gives z, y.
        selectName(current, QStringLiteral("z"));
        QTest::mouseClick(child<QPushButton>(dialog, "upButton"), Qt::LeftButton);
        QCOMPARE(listNames(current), QStringList({ QStringLiteral("z"), QStringLiteral("y") }));
        // Taken just before OK, so that accepting the dialog must account for exactly one build,
        // however many edits were made.
        const int before = window.builds;
        child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(window.builds, before + 1);
        QCOMPARE(texts(window.toolBar(QStringLiteral("mainToolBar"))),
            QStringList({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("z"), QStringLiteral("y") }));
    }
    // The change went to the part's local file only.
    QCOMPARE(readAll(defaultFile), defaultContent);
    QVERIFY(QFile::exists(localFile));
    QVERIFY(!QFile::exists(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/local-testwindow.rc")));

    // A new window reads it back, and the reset returns to the default.
    Window window;
    // Built exactly like the first part, so the order z, y can only come from the local file.
    TestPart part(QStringLiteral("notes"), QStringLiteral("mainToolBar"), {}, partActions);
    part.replaceXMLFile(defaultFile, localFile);
    window.activatePart(&part);
    QCOMPARE(texts(window.toolBar(QStringLiteral("mainToolBar"))),
        QStringList({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("z"), QStringLiteral("y") }));
    QDialog *dialog = openDialog(&window, "options_configure_toolbars", "ZoToolBarsDialog");
    QVERIFY(dialog);
    child<QComboBox>(dialog, "toolBarCombo")->setCurrentIndex(1);
    QTest::mouseClick(child<QPushButton>(dialog, "resetButton"), Qt::LeftButton);
    // The reset shows in the list at once, before OK applies it to the bar.
    QCOMPARE(listNames(child<QListWidget>(dialog, "currentList")),
        QStringList({ QStringLiteral("x"), QStringLiteral("y") }));
    child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(texts(window.toolBar(QStringLiteral("mainToolBar"))),
        QStringList({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("x"), QStringLiteral("y") }));
    // After a reset the local file must not keep a copy of the default bar.
    QVERIFY(!readAll(localFile).contains("ToolBar"));
}

void tst_ZoXmlGuiWindow::shortcutsDialog()
{
    // Finds a top-level row by the action name in the user role of column 0, or gives null. Column
    // 1 shows the shortcut.
    const auto rowOf = [](QTreeWidget *list, const QString &name) -> QTreeWidgetItem * {
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            if (list->topLevelItem(i)->data(0, Qt::UserRole).toString() == name)
                return list->topLevelItem(i);
        }
        return nullptr;
    };
    {
        Window window;
        QDialog *dialog = openDialog(&window, "options_configure_keybinding", "ZoShortcutsDialog");
        QVERIFY(dialog);
        auto *list = child<QTreeWidget>(dialog, "shortcutList");
        auto *edit = child<QKeySequenceEdit>(dialog, "shortcutEdit");
        auto *conflict = child<QLabel>(dialog, "conflictLabel");
        QVERIFY(list && edit && conflict);

        // Ctrl+A belongs to a: refused for b, with a's name.
        list->setCurrentItem(rowOf(list, QStringLiteral("b")));
        // A refusal has three visible effects, checked in turn: the message names the owner, b's
        // row stays empty, and the editor drops the rejected sequence.
        edit->setKeySequence(QKeySequence(QStringLiteral("Ctrl+A")));
        QVERIFY2(conflict->text().contains(QStringLiteral("\u201ca\u201d")), qPrintable(conflict->text()));
        QVERIFY(rowOf(list, QStringLiteral("b"))->text(1).isEmpty());
        QVERIFY(edit->keySequence().isEmpty());

        // An accepted sequence must also clear the earlier conflict message.
        edit->setKeySequence(QKeySequence(QStringLiteral("Ctrl+B")));
        QVERIFY(conflict->text().isEmpty());
        list->setCurrentItem(rowOf(list, QStringLiteral("a")));
        // Frees Ctrl+A inside the dialog, before OK. The conflict check for c must therefore see
        // the edited state.
        QTest::mouseClick(child<QPushButton>(dialog, "clearButton"), Qt::LeftButton);
        // Now free, Ctrl+A can go to c.
        list->setCurrentItem(rowOf(list, QStringLiteral("c")));
        edit->setKeySequence(QKeySequence(QStringLiteral("Ctrl+A")));
        QVERIFY(conflict->text().isEmpty());
        child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();

        QVERIFY(window.action(QStringLiteral("a"))->shortcut().isEmpty());
        QCOMPARE(window.action(QStringLiteral("b"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+B")));
        QCOMPARE(window.action(QStringLiteral("c"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));
    }
    const QString localFile
        = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/local-testwindow.rc");
    QVERIFY(readAll(localFile).contains("ActionProperties"));

    // The constructor gives a Ctrl+A again, so finding it empty proves that a cleared shortcut is
    // stored as a change of its own.
    Window window;
    QVERIFY(window.action(QStringLiteral("a"))->shortcut().isEmpty());
    QCOMPARE(window.action(QStringLiteral("b"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+B")));
    QCOMPARE(window.action(QStringLiteral("c"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));
    QDialog *dialog = openDialog(&window, "options_configure_keybinding", "ZoShortcutsDialog");
    QVERIFY(dialog);
    QTest::mouseClick(child<QPushButton>(dialog, "resetButton"), Qt::LeftButton);
    child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    // The action a had no shortcut when this dialog opened, so the reset must know the default
    // apart from the current value.
    QCOMPARE(window.action(QStringLiteral("a"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));
    QVERIFY(window.action(QStringLiteral("b"))->shortcut().isEmpty());
    QVERIFY(window.action(QStringLiteral("c"))->shortcut().isEmpty());
    QVERIFY(!readAll(localFile).contains("ActionProperties"));
}

void tst_ZoXmlGuiWindow::toolBarStateSurvivesSwitchAndRestart()
{
    const QStringList actions = { QStringLiteral("x") };
    {
        Window window;
        // notes and agenda add to the window's own bar, which therefore outlives a switch, while
        // extra brings a bar that goes away with it.
        TestPart notes(QStringLiteral("notes"), QStringLiteral("mainToolBar"), actions, actions);
        TestPart agenda(QStringLiteral("agenda"), QStringLiteral("mainToolBar"), actions, actions);
        TestPart extra(QStringLiteral("extra"), QStringLiteral("extraToolBar"), actions, actions);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activatePart(&notes);
        window.toolBar(QStringLiteral("mainToolBar"))->toggleViewAction()->trigger();
        // isHidden() reads the bar's own flag. isVisible() also depends on the window and would
        // prove nothing at the end of this test, where the second window is never shown.
        QVERIFY(window.toolBar(QStringLiteral("mainToolBar"))->isHidden());

        window.activatePart(&agenda);
        QVERIFY(window.toolBar(QStringLiteral("mainToolBar"))->isHidden());

        // A tool bar that only one part brings is made anew on its return, in its last state.
        window.activatePart(&extra);
        window.toolBar(QStringLiteral("extraToolBar"))->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // Moved as a drag would move it (QMainWindow hides a bar it moves).
        window.addToolBar(Qt::BottomToolBarArea, window.toolBar(QStringLiteral("extraToolBar")));
        window.toolBar(QStringLiteral("extraToolBar"))->show();
        window.activatePart(&agenda);
        QVERIFY(!window.toolBar(QStringLiteral("extraToolBar")));
        window.activatePart(&extra);
        // Looked up afresh, since the earlier bar went away with the switch to agenda.
        QToolBar *bar = window.toolBar(QStringLiteral("extraToolBar"));
        QVERIFY(bar);
        QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QCOMPARE(window.toolBarArea(bar), Qt::BottomToolBarArea);
        QVERIFY(!bar->isHidden());
    }
    // And after a restart.
    Window window;
    // No part is activated here, so the hidden state must be restored for the bar from the
    // window's own document.
    QVERIFY(window.toolBar(QStringLiteral("mainToolBar"))->isHidden());
}

void tst_ZoXmlGuiWindow::oneBuildPerSwitch()
{
    Window window;
    const QStringList actions = { QStringLiteral("x") };
    TestPart notes(QStringLiteral("notes"), QStringLiteral("mainToolBar"), actions, actions);
    TestPart agenda(QStringLiteral("agenda"), QStringLiteral("mainToolBar"), actions, actions);
    // Drops the builds made during construction, so the counts below belong to the switches alone.
    window.builds = 0;
    window.activatePart(&notes);
    QCOMPARE(window.builds, 1);
    window.activatePart(&agenda);
    QCOMPARE(window.builds, 2);
    // Activating the part that is already active must not build again.
    window.activatePart(&agenda);
    QCOMPARE(window.builds, 2);
    window.activatePart(nullptr);
    QCOMPARE(window.builds, 3);
    // With no part active, only the window itself remains as a client.
    QCOMPARE(window.guiFactory()->clients().size(), 1);
}

QTEST_MAIN(tst_ZoXmlGuiWindow)
#include "tst_zoxmlguiwindow.moc"
