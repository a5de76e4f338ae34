// SPDX-License-Identifier: LGPL-2.1-or-later
// Tests of the XML GUI window as a user meets it: the tool bar and shortcut dialogs and the local files they write,
// tool bar state across part switches and restarts, and one GUI build per part switch.
#include "fulldisk.h"

#include <Zo/zoparts_mainwindow.h>
#include <Zo/zoparts_part.h>
#include <Zo/zoxmlguifactory.h>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTranslator>
#include <QtGui/QAction>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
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

#include <functional>

#ifdef Q_OS_UNIX
#include <csignal>

#include <sys/resource.h>
#endif

namespace
{
// Joins the names into the markup without escaping, so they must be free of characters such as &
// and <. The bar's name also serves as its title. For ("notes", "mainToolBar", {x, y}) the result
// is a gui element named notes with one ToolBar that holds a text element and the actions x and y
// in that order. An empty list gives a bar with only its title.
QString toolBarXml(const QString &guiName, const QString &bar, const QStringList &actions)
{
    QString xml = QStringLiteral("<gui name=\"%1\"><ToolBar name=\"%2\"><text>%2</text>").arg(guiName, bar);
    for (const QString &action : actions)
        xml += QLatin1String("<Action name=\"") + action + QLatin1String("\"/>");
    return xml + QLatin1String("</ToolBar></gui>");
}

// A part with named actions and a one-tool-bar document.
class TestPart : public ZoParts::Part
{
public:
    // onBar is what the document places on the bar, actions is what the part offers. A name in
    // actions but not in onBar can still be added by the user, and an empty onBar leaves the
    // placing to a default file given later with replaceXMLFile.
    TestPart(const QString &guiName, const QString &bar, const QStringList &onBar, const QStringList &actions)
    {
        // Each action's text is its name, so texts() can be compared with plain lists of names.
        // The part is the parent and deletes the actions with itself.
        for (const QString &name : actions)
            addAction(name, new QAction(name, this));
        setXML(toolBarXml(guiName, bar, onBar));
    }
};

// A window that counts its GUI builds.
class Window : public ZoParts::MainWindow
{
public:
    // By default a and b are on the bar and c is not, which leaves c free for tests that need an
    // action without a place or a shortcut. The document name testwindow is what makes the
    // window's local file local-testwindow.rc.
    explicit Window(const QStringList &onBar = { QStringLiteral("a"), QStringLiteral("b") })
    {
        for (const QString &name : { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }) {
            auto *action = new QAction(name, this);
            // Named through its class because QWidget has addAction functions of its own.
            ZoXMLGUIClient::addAction(name, action);
        }
        // The default shortcut has to be there before setXML, which brings in the user's saved
        // changes. Set afterwards, it would overwrite a saved change, and shortcutsDialog()
        // expects a cleared shortcut of a to stay cleared in a new window.
        action(QStringLiteral("a"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
        setXML(toolBarXml(QStringLiteral("testwindow"), QStringLiteral("mainToolBar"), onBar));
    }
    // Counts a build before passing it on. A virtual call made while the base class is still being
    // constructed does not reach this override, so such a build is not in the count.
    void buildGUI(const QList<ZoXMLGUIClient *> &clients) override
    {
        ++builds;
        ZoParts::MainWindow::buildGUI(clients);
    }
    // Building up the window can already raise this, so tests set it to 0 or note its value before
    // the step they measure.
    int builds = 0;
};

// Gives the actions in the order the widget holds them, so that one comparison covers both the
// choice and the order. A separator shows up as "|" and cannot be overlooked.
QStringList texts(const QWidget *widget)
{
    QStringList names;
    const QList<QAction *> actions = widget->actions();
    for (const QAction *action : actions)
        names.append(action->isSeparator() ? QStringLiteral("|") : action->text());
    return names;
}

// Reads the action names from the user data of the rows, not the text shown, so the result does
// not depend on how the dialog words or translates an action.
QStringList listNames(const QListWidget *list)
{
    QStringList names;
    for (int row = 0; row < list->count(); ++row)
        names.append(list->item(row)->data(Qt::UserRole).toString());
    return names;
}

// A name that is not in the list leaves the current row as it was, so callers compare the list
// after the step that relies on the selection.
void selectName(QListWidget *list, const QString &name)
{
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->data(Qt::UserRole).toString() == name)
            list->setCurrentRow(row);
    }
}

// Searches the whole tree below the dialog by object name and type. A child of that name but
// another type also counts as missing. The warning puts the name in the log, since many callers
// use the result directly.
template<typename T> T *child(QWidget *dialog, const char *name)
{
    T *found = dialog->findChild<T *>(QLatin1String(name));
    if (!found)
        qWarning("no child %s", name);
    return found;
}

// Triggers the action as a menu click would, then looks the dialog up by object name among the
// window's descendants. That works only if trigger() returns while the dialog is open, and if the
// dialog belongs to the window. The result is null both for an unknown action and for a dialog
// that did not appear.
QDialog *openDialog(ZoXmlGuiWindow *window, const char *actionName, const char *dialogName)
{
    QAction *action = window->action(QLatin1String(actionName));
    if (!action)
        return nullptr;
    action->trigger();
    return window->findChild<QDialog *>(QLatin1String(dialogName));
}

// Types \a keys into a key field, one combination after the other, as a user does.
void type(QKeySequenceEdit *edit, const QKeySequence &keys)
{
    // A sequence can hold several combinations: "Ctrl+X, Esc" has a count of 2 and becomes two
    // separate key clicks, the second without modifiers.
    for (int i = 0; i < keys.count(); ++i)
        QTest::keyClick(edit, keys[i].key(), keys[i].keyboardModifiers());
}

// Types \a keys and waits until the field has finished recording them.
bool record(QKeySequenceEdit *edit, const QKeySequence &keys)
{
    // The spy is connected before the first key, so the signal cannot slip by. The field sends it
    // only some time after the last key, hence the wait. False means that the wait ran out.
    QSignalSpy finished(edit, &QKeySequenceEdit::editingFinished);
    type(edit, keys);
    return QTest::qWaitFor([&finished] { return finished.size() > 0; });
}

// Looks at top-level rows only and matches the action name in the user data of column 0. In the
// shortcut list, column 1 shows the shortcut and column 2 the component.
QTreeWidgetItem *rowOf(QTreeWidget *list, const QString &name)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->data(0, Qt::UserRole).toString() == name)
            return list->topLevelItem(i);
    }
    return nullptr;
}

// A file that is missing or cannot be opened reads as empty. Checks that something is not in the
// file therefore also pass when there is no file at all, while checks that something is in it
// fail.
QByteArray readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}

// Qt Test runs each private slot as a test and takes the rows from the slot of the same name
// ending in _data. init() runs before every row as well, so no row sees what the one before it
// left on disk.
class tst_ZoXmlGuiWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void standardActionsInSettingsMenu();
    void toolBarsDialog();
    void shortcutsDialog();
    void changeNotSavedOnAFullDisk_data();
    void changeNotSavedOnAFullDisk();
    void unsavedChangesTold_data();
    void unsavedChangesTold();
    void shortcutRecording_data();
    void shortcutRecording();
    void dialogMnemonics_data();
    void dialogMnemonics();
    void componentsByDisplayName();
    void userFileSharedByShellAndProgram_data();
    void userFileSharedByShellAndProgram();
    void formerProgramFileReadOnce_data();
    void formerProgramFileReadOnce();
    void toolBarFromTheShellKeepsWhatItHides();
    void toolBarStateSurvivesSwitchAndRestart();
    void toolBarFileWrittenOnlyOnChange();
    void oneBuildPerSwitch();

private:
    // One folder for the whole run, emptied by init(). Tests put default files here, and local
    // files that should lie outside the standard locations.
    QTemporaryDir m_dir;
};

// Test mode moves the standard locations away from the user's real files. It must be on before
// init() first runs, because init() deletes whole folders at those locations.
void tst_ZoXmlGuiWindow::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

void tst_ZoXmlGuiWindow::init()
{
    // Every test starts with no local files and no saved tool bar state.
    for (const auto location : { QStandardPaths::AppDataLocation, QStandardPaths::AppConfigLocation }) {
        // These two locations depend on the application name, so this clears the folders of the
        // test program's own name only. The programs some tests pretend to be are cleared by path
        // further down.
        QDir dir(QStandardPaths::writableLocation(location));
        QVERIFY(dir.removeRecursively() || !dir.exists());
    }
    // Nor components' user files, nor files of the programs the tests pretend to be.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // The path is put together by hand because the application name at this point is the test's
    // own, not notes-program or shell-program. Without this, a shortcut saved by one row would
    // still be there for the next.
    const QString organisation = QCoreApplication::organizationName();
    for (const QString &folder :
        { data + QStringLiteral("/vantrel"), data + QLatin1Char('/') + organisation + QStringLiteral("/notes-program"),
            data + QLatin1Char('/') + organisation + QStringLiteral("/shell-program") }) {
        QDir dir(folder);
        QVERIFY(dir.removeRecursively() || !dir.exists());
    }
    QDir(m_dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_dir.path()));
}

// The window's document has no menus at all, so the two standard actions must turn up in a
// settings menu made for them, tool bars first and shortcuts second.
void tst_ZoXmlGuiWindow::standardActionsInSettingsMenu()
{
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
    // The menu must be gone from the window's children as soon as setXML() returns. One merely
    // emptied or hidden would still be found here.
    QVERIFY(!window.findChild<QMenu *>(QStringLiteral("settings")));
    QCOMPARE(window.menu(QStringLiteral("tools"))->actions().size(), 2);
}

// Takes one change through its whole life: rearrange the part's bar in the dialog, press OK, find
// the change in the part's local file, read it back in a new window, and reset it. The part's own
// document leaves the bar empty, so x and y on the bar prove that the default file was read.
void tst_ZoXmlGuiWindow::toolBarsDialog()
{
    const QString defaultFile = m_dir.filePath(QStringLiteral("default-notes.rc"));
    const QString localFile = m_dir.filePath(QStringLiteral("local-notes.rc"));
    {
        QFile f(defaultFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(toolBarXml(
            QStringLiteral("notes"), QStringLiteral("mainToolBar"), { QStringLiteral("x"), QStringLiteral("y") })
                    .toUtf8());
    }
    // Kept to show at the end of the first half that saving left the default file as it was, byte
    // for byte.
    const QByteArray defaultContent = readAll(defaultFile);
    const QStringList partActions = { QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z") };

    {
        Window window;
        TestPart part(QStringLiteral("notes"), QStringLiteral("mainToolBar"), {}, partActions);
        part.replaceXMLFile(defaultFile, localFile);
        window.activatePart(&part);
        // Window and part both name mainToolBar, so their actions share one bar: a and b from the
        // window first, then x and y from the part.
        QCOMPARE(texts(window.toolBar(QStringLiteral("mainToolBar"))),
            QStringList({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("x"), QStringLiteral("y") }));

        QDialog *dialog = openDialog(&window, "options_configure_toolbars", "ZoToolBarsDialog");
        QVERIFY(dialog);
        auto *combo = child<QComboBox>(dialog, "toolBarCombo");
        auto *available = child<QListWidget>(dialog, "availableList");
        auto *current = child<QListWidget>(dialog, "currentList");
        QVERIFY(combo && available && current);
        QCOMPARE(combo->count(), 2); // the window's part of the bar and the part's
        // Entry 0 is the window's share of the bar and entry 1 the part's. Editing entry 1 must
        // not touch a and b.
        combo->setCurrentIndex(1);
        QCOMPARE(listNames(current), QStringList({ QStringLiteral("x"), QStringLiteral("y") }));
        QVERIFY(listNames(available).contains(QStringLiteral("z")));
        QVERIFY(!listNames(available).contains(QStringLiteral("x")));

        // Add z after y, remove x, move z up.
        current->setCurrentRow(1);
        // With y on row 1 as the current row, the added z lands on row 2, which gives x, y, z.
        selectName(available, QStringLiteral("z"));
        QTest::mouseClick(child<QPushButton>(dialog, "addButton"), Qt::LeftButton);
        QCOMPARE(listNames(current), QStringList({ QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z") }));
        // Removing row 0 takes x away and leaves y, z. Moving z up from row 1 then gives z, y, an
        // order that differs from the default in both content and sequence.
        current->setCurrentRow(0);
        QTest::mouseClick(child<QPushButton>(dialog, "removeButton"), Qt::LeftButton);
        selectName(current, QStringLiteral("z"));
        QTest::mouseClick(child<QPushButton>(dialog, "upButton"), Qt::LeftButton);
        QCOMPARE(listNames(current), QStringList({ QStringLiteral("z"), QStringLiteral("y") }));
        // Noted right before OK, so only what OK sets off is counted. It must be a single build,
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
    // local-testwindow.rc is the window's local file. It would exist if the change had been saved
    // for the wrong one of the two clients that share the bar.
    QVERIFY(!QFile::exists(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/local-testwindow.rc")));

    // A new window reads it back, and the reset returns to the default.
    Window window;
    TestPart part(QStringLiteral("notes"), QStringLiteral("mainToolBar"), {}, partActions);
    part.replaceXMLFile(defaultFile, localFile);
    window.activatePart(&part);
    // No dialog has been opened in this window yet, so the order z, y can only come from the local
    // file.
    QCOMPARE(texts(window.toolBar(QStringLiteral("mainToolBar"))),
        QStringList({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("z"), QStringLiteral("y") }));
    QDialog *dialog = openDialog(&window, "options_configure_toolbars", "ZoToolBarsDialog");
    QVERIFY(dialog);
    child<QComboBox>(dialog, "toolBarCombo")->setCurrentIndex(1);
    QTest::mouseClick(child<QPushButton>(dialog, "resetButton"), Qt::LeftButton);
    QCOMPARE(listNames(child<QListWidget>(dialog, "currentList")),
        QStringList({ QStringLiteral("x"), QStringLiteral("y") }));
    child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(texts(window.toolBar(QStringLiteral("mainToolBar"))),
        QStringList({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("x"), QStringLiteral("y") }));
    // After the reset no tool bar element may be left in the local file, or it would go on hiding
    // later changes of the default. The check also holds if the file was removed, because
    // readAll() then gives nothing.
    QVERIFY(!readAll(localFile).contains("ToolBar"));
}

// Moves Ctrl+A from a to c and gives Ctrl+B to b, which covers a refusal, a clearing and a reuse
// in one dialog. Then a new window must show the same shortcuts, and a reset must bring back the
// defaults: Ctrl+A for a, nothing for b and c.
void tst_ZoXmlGuiWindow::shortcutsDialog()
{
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
        QVERIFY(record(edit, QKeySequence(QStringLiteral("Ctrl+A"))));
        // The name is looked for with its curly quotes, since a bare letter a would be found in
        // almost any message.
        QVERIFY2(conflict->text().contains(QStringLiteral("\u201ca\u201d")), qPrintable(conflict->text()));
        // A refusal changes neither the row nor the field: b had no shortcut, so both are empty
        // again.
        QVERIFY(rowOf(list, QStringLiteral("b"))->text(1).isEmpty());
        QVERIFY(edit->keySequence().isEmpty());

        QVERIFY(record(edit, QKeySequence(QStringLiteral("Ctrl+B"))));
        QVERIFY(conflict->text().isEmpty());
        list->setCurrentItem(rowOf(list, QStringLiteral("a")));
        // The dialog has to judge conflicts by its own pending state. Clearing a here, without OK,
        // is enough to make Ctrl+A free for c a few lines on.
        QTest::mouseClick(child<QPushButton>(dialog, "clearButton"), Qt::LeftButton);
        // Now free, Ctrl+A can go to c.
        list->setCurrentItem(rowOf(list, QStringLiteral("c")));
        QVERIFY(record(edit, QKeySequence(QStringLiteral("Ctrl+A"))));
        QVERIFY(conflict->text().isEmpty());
        child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();

        QVERIFY(window.action(QStringLiteral("a"))->shortcut().isEmpty());
        QCOMPARE(window.action(QStringLiteral("b"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+B")));
        QCOMPARE(window.action(QStringLiteral("c"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));
    }
    const QString localFile
        = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/local-testwindow.rc");
    // The actions belong to the window, so their shortcuts go to the window's local file.
    QVERIFY(readAll(localFile).contains("ActionProperties"));

    Window window;
    // Checked right after construction: the saved shortcuts must apply without a dialog or a part,
    // and an emptied shortcut must count as a change too, or a would be back at Ctrl+A.
    QVERIFY(window.action(QStringLiteral("a"))->shortcut().isEmpty());
    QCOMPARE(window.action(QStringLiteral("b"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+B")));
    QCOMPARE(window.action(QStringLiteral("c"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));
    QDialog *dialog = openDialog(&window, "options_configure_keybinding", "ZoShortcutsDialog");
    QVERIFY(dialog);
    // One click resets every action, whichever row is current. It has to take Ctrl+A from c as
    // well as give it back to a, otherwise two actions would share the key.
    QTest::mouseClick(child<QPushButton>(dialog, "resetButton"), Qt::LeftButton);
    child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(window.action(QStringLiteral("a"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));
    QVERIFY(window.action(QStringLiteral("b"))->shortcut().isEmpty());
    QVERIFY(window.action(QStringLiteral("c"))->shortcut().isEmpty());
    QVERIFY(!readAll(localFile).contains("ActionProperties"));
}

void tst_ZoXmlGuiWindow::changeNotSavedOnAFullDisk_data()
{
    // The dialog's object name does two jobs in the test: it finds the dialog and decides which
    // kind of change is made.
    QTest::addColumn<QString>("dialogName");

    QTest::newRow("shortcuts") << QStringLiteral("ZoShortcutsDialog");
    QTest::newRow("tool bars") << QStringLiteral("ZoToolBarsDialog");
}

// The disk is full as the user saves a change: the dialog says it could not
// be saved and stays open, and the file with the earlier changes is kept as
// it was. A file that cannot grow stands for the full disk.
void tst_ZoXmlGuiWindow::changeNotSavedOnAFullDisk()
{
#ifndef Q_OS_UNIX
    QSKIP("A file that cannot grow stands for the full disk on Unix only");
#else
    QFETCH(QString, dialogName);
    const QString localFile
        = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/local-testwindow.rc");
    {
        // An ordinary save first, so that a file with content is there. Only then can the test
        // tell a failed save that keeps the old file from one that leaves it cut short or empty.
        Window window;
        QDialog *dialog = openDialog(&window, "options_configure_keybinding", "ZoShortcutsDialog");
        QVERIFY(dialog);
        child<QTreeWidget>(dialog, "shortcutList")
            ->setCurrentItem(rowOf(child<QTreeWidget>(dialog, "shortcutList"), QStringLiteral("b")));
        QVERIFY(record(child<QKeySequenceEdit>(dialog, "shortcutEdit"), QKeySequence(QStringLiteral("Ctrl+B"))));
        child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    }
    const QByteArray before = readAll(localFile);
    // Makes sure the first save really happened. Two empty results would also compare equal at the
    // end.
    QVERIFY(before.contains("Ctrl+B"));

    Window window;
    const bool shortcuts = dialogName == QLatin1String("ZoShortcutsDialog");
    QDialog *dialog = openDialog(
        &window, shortcuts ? "options_configure_keybinding" : "options_configure_toolbars", qPrintable(dialogName));
    QVERIFY(dialog);
    // Either branch makes one change that is not in the file yet: Ctrl+Y for c, or a taken off the
    // bar so that only b is left.
    if (shortcuts) {
        auto *list = child<QTreeWidget>(dialog, "shortcutList");
        list->setCurrentItem(rowOf(list, QStringLiteral("c")));
        QVERIFY(record(child<QKeySequenceEdit>(dialog, "shortcutEdit"), QKeySequence(QStringLiteral("Ctrl+Y"))));
    } else {
        auto *current = child<QListWidget>(dialog, "currentList");
        selectName(current, QStringLiteral("a"));
        QTest::mouseClick(child<QPushButton>(dialog, "removeButton"), Qt::LeftButton);
        QCOMPARE(listNames(current), QStringList { QStringLiteral("b") });
    }
    // An expected message that never comes fails the test, so this also checks that the warning is
    // given. The path is escaped because its dots would match any character, and the pattern stops
    // after the colon because the reason differs between systems.
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(QLatin1Char('^')
            + QRegularExpression::escape(QStringLiteral("Cannot save the GUI changes to %1: ").arg(localFile))));
    // Only the click on OK runs under the limit. Opening the dialog, making the change and reading
    // the file back all happen outside it.
    whileFilesCannotGrow(
        [dialog] { child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click(); });
    QVERIFY2(dialog->isVisible(), "the dialog closed as if the change had been saved");
    // The two dialogs report through different labels: the shortcut dialog uses the one that also
    // shows conflicts.
    const QString told = child<QLabel>(dialog, shortcuts ? "conflictLabel" : "errorLabel")->text();
    QVERIFY2(told.contains(QLatin1String("could not be saved")), qPrintable(told));
    // Compared byte for byte, so a file that was emptied, shortened or partly rewritten by the
    // failed save is noticed.
    QCOMPARE(readAll(localFile), before);
    // The change works for now.
    if (shortcuts)
        QCOMPARE(window.action(QStringLiteral("c"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+Y")));
    else
        QCOMPARE(texts(window.toolBar(QStringLiteral("mainToolBar"))), QStringList { QStringLiteral("b") });
#endif
}

void tst_ZoXmlGuiWindow::unsavedChangesTold_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("dialog");

    QTest::newRow("tool bar editor") << "options_configure_toolbars"
                                     << "ZoToolBarsDialog";
    QTest::newRow("shortcut editor") << "options_configure_keybinding"
                                     << "ZoShortcutsDialog";
}

// A change that cannot be saved is told in the user's language, with the file and the reason.
void tst_ZoXmlGuiWindow::unsavedChangesTold()
{
    QFETCH(QString, action);
    QFETCH(QString, dialog);

    QTranslator translator;
    // Loaded and installed before the window and its dialogs are made, so that their texts are
    // looked up in German from the start. The macro has to expand to a plain string literal, as
    // QStringLiteral accepts nothing else.
    QVERIFY(translator.load(QStringLiteral(LIBRARY_GERMAN_CATALOGUE)));
    QCoreApplication::installTranslator(&translator);
    // A failed QVERIFY returns at once, so the translator is taken out by a guard. Otherwise the
    // tests that follow would meet German texts.
    const auto restore = qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });

    // A regular file where the local file's folder should be: nothing can be saved below it.
    const QString blocker = action == QLatin1String("options_configure_toolbars")
        ? m_dir.filePath(QStringLiteral("blocker"))
        : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    {
        QFile f(blocker);
        // Opening for writing creates the file. This works for the program's data folder only
        // because init() has removed that folder, as a path that is still a folder cannot be
        // opened as a file.
        QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(blocker));
    }
    // init() would not clear this away: it removes folders, and a regular file at that path does
    // not exist as a QDir. Left behind, it would keep later tests from saving anything there.
    const auto unblock = qScopeGuard([blocker] { QFile::remove(blocker); });
    // The window's local file, which the shortcut row needs. The tool bar row changes the part
    // instead and sets its own path below.
    QString localFile = blocker + QStringLiteral("/local-testwindow.rc");

    Window window;
    TestPart part(QStringLiteral("notes"), QStringLiteral("mainToolBar"), {}, { QStringLiteral("x") });
    QDialog *opened = nullptr;
    QLabel *told = nullptr;
    if (action == QLatin1String("options_configure_toolbars")) {
        const QString defaultFile = m_dir.filePath(QStringLiteral("default-notes.rc"));
        QFile f(defaultFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(toolBarXml(QStringLiteral("notes"), QStringLiteral("mainToolBar"), { QStringLiteral("x") }).toUtf8());
        // Closed before the part reads the file, since written data may still be in the buffer
        // until then.
        f.close();
        localFile = blocker + QStringLiteral("/local-notes.rc");
        part.replaceXMLFile(defaultFile, localFile);
        window.activatePart(&part);
        opened = openDialog(&window, "options_configure_toolbars", "ZoToolBarsDialog");
        QVERIFY(opened);
        // Entry 1 is the part's share of the bar, so the removal of x on row 0 has to be saved to
        // the part's local file below the blocker.
        child<QComboBox>(opened, "toolBarCombo")->setCurrentIndex(1);
        auto *current = child<QListWidget>(opened, "currentList");
        current->setCurrentRow(0);
        QTest::mouseClick(child<QPushButton>(opened, "removeButton"), Qt::LeftButton);
        told = child<QLabel>(opened, "errorLabel");
    } else {
        opened = openDialog(&window, "options_configure_keybinding", "ZoShortcutsDialog");
        QVERIFY(opened);
        child<QTreeWidget>(opened, "shortcutList")
            ->setCurrentItem(rowOf(child<QTreeWidget>(opened, "shortcutList"), QStringLiteral("b")));
        QVERIFY(record(child<QKeySequenceEdit>(opened, "shortcutEdit"), QKeySequence(QStringLiteral("Ctrl+B"))));
        told = child<QLabel>(opened, "conflictLabel");
    }
    // Compares the class name, where openDialog() went by the object name. The two are the same
    // word for both editors.
    QCOMPARE(QString::fromLatin1(opened->metaObject()->className()), dialog);
    QVERIFY(told);
    child<QDialogButtonBox>(opened, "buttonBox")->button(QDialogButtonBox::Ok)->click();

    // The change holds for this session, the dialog stays open and says why it is not kept.
    QVERIFY(opened->isVisible());
    const QString text = told->text();
    // The path is expected with the platform's own separators, as a user would read it, not with
    // Qt's forward slashes.
    QVERIFY2(text.contains(QStringLiteral("können nicht in ") + QDir::toNativeSeparators(localFile)), qPrintable(text));
    // The English wording must not appear next to the German one, for example in a reason added
    // untranslated.
    QVERIFY2(!text.contains(QStringLiteral("Cannot save")), qPrintable(text));
    QVERIFY(!QFile::exists(localFile));
}

void tst_ZoXmlGuiWindow::shortcutRecording_data()
{
    QTest::addColumn<QString>("typed"); // what the user types into b's key field
    QTest::addColumn<bool>("finishes"); // whether the field ends a recording
    QTest::addColumn<QString>("expected"); // b's shortcut after OK
    QTest::addColumn<bool>("refused");

    QTest::newRow("a free key is taken") << "Ctrl+Y" << true << "Ctrl+Y" << false;
    // Ctrl+A belongs to a, so the recording ends but is refused, and b goes back to Ctrl+B.
    QTest::newRow("a taken key keeps the old shortcut") << "Ctrl+A" << true << "Ctrl+B" << true;
    QTest::newRow("Esc alone is not recorded") << "Esc" << false << "Ctrl+B" << false;
    // Ctrl+X on its own would be free and taken. The Esc that follows before the recording ends
    // must discard it, so no end is reported and b keeps Ctrl+B.
    QTest::newRow("Esc cancels a recording") << "Ctrl+X, Esc" << false << "Ctrl+B" << false;
}

// Keys typed into the field as a user types them, through the recording
// delay, and what OK then gives the action.
void tst_ZoXmlGuiWindow::shortcutRecording()
{
    QFETCH(QString, typed);
    QFETCH(bool, finishes);
    QFETCH(QString, expected);
    QFETCH(bool, refused);

    Window window;
    // Gives b a shortcut to fall back on. With an empty one, a refused or cancelled recording
    // could not be told from one that cleared the shortcut.
    window.action(QStringLiteral("b"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+B")));
    QDialog *dialog = openDialog(&window, "options_configure_keybinding", "ZoShortcutsDialog");
    QVERIFY(dialog);
    auto *list = child<QTreeWidget>(dialog, "shortcutList");
    auto *edit = child<QKeySequenceEdit>(dialog, "shortcutEdit");
    auto *conflict = child<QLabel>(dialog, "conflictLabel");
    QVERIFY(list && edit && conflict);
    list->setCurrentItem(rowOf(list, QStringLiteral("b")));

    // Uses type() with its own spy instead of record(), because in two of the rows the signal must
    // not come. Those rows wait the full 1.8 seconds, long enough for a recording to end if it
    // were going to.
    QSignalSpy finished(edit, &QKeySequenceEdit::editingFinished);
    type(edit, QKeySequence(typed));
    // The field ends a recording a second after the last key.
    QCOMPARE(QTest::qWaitFor([&finished] { return finished.size() > 0; }, 1800), finishes);
    // Esc closes a QDialog by default, so the key field has to keep the key to itself.
    QVERIFY(dialog->isVisible());
    QCOMPARE(conflict->text().isEmpty(), !refused);
    // The list shows shortcuts in the platform's notation, so the expected text is made in the
    // same form. The key field is compared as a sequence and needs no such step.
    QCOMPARE(rowOf(list, QStringLiteral("b"))->text(1), QKeySequence(expected).toString(QKeySequence::NativeText));
    QCOMPARE(edit->keySequence(), QKeySequence(expected));

    child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(window.action(QStringLiteral("b"))->shortcut(), QKeySequence(expected));
    // Matters most in the refused row: b must not take Ctrl+A away from its owner.
    QCOMPARE(window.action(QStringLiteral("a"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));
}

void tst_ZoXmlGuiWindow::dialogMnemonics_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("german");

    QTest::newRow("shortcut editor") << "options_configure_keybinding"
                                     << "ZoShortcutsDialog" << false;
    QTest::newRow("tool bar editor") << "options_configure_toolbars"
                                     << "ZoToolBarsDialog" << false;
    QTest::newRow("shortcut editor, German") << "options_configure_keybinding"
                                             << "ZoShortcutsDialog" << true;
    QTest::newRow("tool bar editor, German") << "options_configure_toolbars"
                                             << "ZoToolBarsDialog" << true;
}

// Every button of the editors has a mnemonic, and no two share one.
void tst_ZoXmlGuiWindow::dialogMnemonics()
{
    QFETCH(QString, action);
    QFETCH(QString, dialog);
    QFETCH(bool, german);

    // The library's catalogue, which carries the Zo layer's texts.
    QTranslator translator;
    if (german) {
        QVERIFY(translator.load(QStringLiteral(LIBRARY_GERMAN_CATALOGUE)));
        QCoreApplication::installTranslator(&translator);
    }
    // Made in the English rows too, where removing a translator that was never installed does
    // nothing.
    const auto restore = qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
    Window window;
    // The converted names are temporaries that live until the call has returned, which is as long
    // as openDialog() needs the pointers.
    QDialog *opened = openDialog(&window, action.toLatin1().constData(), dialog.toLatin1().constData());
    QVERIFY(opened);
    QStringList texts;
    // The search goes through all levels, so the buttons inside the button box are included and
    // must not clash with the dialog's own.
    const QList<QAbstractButton *> buttons = opened->findChildren<QAbstractButton *>();
    for (const QAbstractButton *button : buttons)
        texts.append(button->text());
    const QList<QLabel *> labels = opened->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        // A label's mnemonic works only through a buddy, the field it moves the focus to. Labels
        // without one are plain text and need none.
        if (label->buddy())
            texts.append(label->text());
    }
    QSet<QString> seen;
    for (const QString &text : std::as_const(texts)) {
        // Turns the marked letter into a key: "&Add" gives Alt+A, and a text without a marked
        // letter gives an empty sequence. The letter's case does not matter, so "&Add" and "T&ake"
        // count as a clash.
        const QString key = QKeySequence::mnemonic(text).toString();
        QVERIFY2(!key.isEmpty(), qPrintable(QStringLiteral("no mnemonic: ") + text));
        QVERIFY2(!seen.contains(key), qPrintable(QStringLiteral("mnemonic used twice: ") + text));
        // Cancel is a standard button, whose text does not come from the dialog's own code.
        // Finding it in a German dialog shows a text that was left out of the translation.
        QVERIFY2(!german || !text.contains(QStringLiteral("Cancel")), qPrintable(text + QStringLiteral(" in German")));
        seen.insert(key);
    }
    // The loop would pass without a single check if no buttons were found, so a minimum number of
    // texts is required.
    QVERIFY(texts.size() >= 3);
}

// A component is listed by the name people know it by, not its document's name.
void tst_ZoXmlGuiWindow::componentsByDisplayName()
{
    Window window;
    // The document is called notes_part and the display name is Notes. As the two differ, the
    // checks below show which one a dialog uses.
    TestPart part(
        QStringLiteral("notes_part"), QStringLiteral("mainToolBar"), { QStringLiteral("x") }, { QStringLiteral("x") });
    part.setComponentDisplayName(QStringLiteral("Notes"));
    window.activatePart(&part);

    QDialog *dialog = openDialog(&window, "options_configure_keybinding", "ZoShortcutsDialog");
    QVERIFY(dialog);
    QTreeWidgetItem *row = rowOf(child<QTreeWidget>(dialog, "shortcutList"), QStringLiteral("x"));
    QVERIFY(row);
    QCOMPARE(row->text(2), QStringLiteral("Notes"));
    dialog->close();

    dialog = openDialog(&window, "options_configure_toolbars", "ZoToolBarsDialog");
    QVERIFY(dialog);
    auto *combo = child<QComboBox>(dialog, "toolBarCombo");
    QCOMPARE(combo->count(), 2);
    // Entry 1 is the part's share of mainToolBar. The window uses the same bar name, so the
    // component in angle brackets is what tells the two entries apart.
    QVERIFY2(combo->itemText(1).contains(QStringLiteral("<Notes>")), qPrintable(combo->itemText(1)));
}

namespace
{
// Where a program keeps the user's files: its name picks its data folder.
enum class Host { Program, Shell };

// The component's part as a host shows it: a program of its own leaves the
// local file to the part; a shell's plug-in switches the part to a default
// file of its own and the component's user file.
std::unique_ptr<TestPart> componentIn(Host host, const QString &defaultFile)
{
    // The name comes first because the program's data folder follows from it, and the part looks
    // for the user's changes as it is set up. The name is global and stays changed, so callers
    // restore it with a guard.
    QCoreApplication::setApplicationName(
        host == Host::Program ? QStringLiteral("notes-program") : QStringLiteral("shell-program"));
    auto part = std::make_unique<TestPart>(
        QStringLiteral("notes_part"), QStringLiteral("notesBar"), QStringList(), QStringList { QStringLiteral("x") });
    // Only the shell uses defaultFile, so callers that ask for the program may pass an empty path.
    // The default written here is the part's own document, unchanged, so the two hosts differ only
    // in where they look for files.
    if (host == Host::Shell) {
        QFile file(defaultFile);
        if (file.open(QIODevice::WriteOnly))
            file.write(part->domDocument().toString().toUtf8());
        file.close();
        // Comes after close(), so that the part finds the complete default file. From here on the
        // part reads the component's user file in place of one it chose itself.
        part->replaceXMLFile(defaultFile, ZoXMLGUIClient::userXMLFile(QStringLiteral("notes_part")));
    }
    return part;
}
}

void tst_ZoXmlGuiWindow::userFileSharedByShellAndProgram_data()
{
    // The hosts travel through the table as plain ints and are turned back with Host() in the
    // test.
    QTest::addColumn<int>("setIn");
    QTest::addColumn<int>("seenIn");

    QTest::newRow("set in the program, seen in the shell") << int(Host::Program) << int(Host::Shell);
    QTest::newRow("set in the shell, seen in the program") << int(Host::Shell) << int(Host::Program);
    QTest::newRow("set in the program, seen in it again") << int(Host::Program) << int(Host::Program);
}

// A shortcut given to a component's action where it runs on its own applies
// where the shell shows it, and the other way round: one file per component.
void tst_ZoXmlGuiWindow::userFileSharedByShellAndProgram()
{
    QFETCH(int, setIn);
    QFETCH(int, seenIn);
    const QString defaultFile = m_dir.filePath(QStringLiteral("default-notes.rc"));
    // The name is copied as the guard is made, before componentIn() changes it. init() works out
    // its folders from the application name, so a name left behind would make it clear the wrong
    // ones.
    const auto restoreName
        = qScopeGuard([name = QCoreApplication::applicationName()] { QCoreApplication::setApplicationName(name); });
    {
        Window window;
        const std::unique_ptr<TestPart> part = componentIn(Host(setIn), defaultFile);
        window.activatePart(part.get());
        QDialog *dialog = openDialog(&window, "options_configure_keybinding", "ZoShortcutsDialog");
        QVERIFY(dialog);
        auto *list = child<QTreeWidget>(dialog, "shortcutList");
        list->setCurrentItem(rowOf(list, QStringLiteral("x")));
        QVERIFY(record(child<QKeySequenceEdit>(dialog, "shortcutEdit"), QKeySequence(QStringLiteral("Ctrl+J"))));
        child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
        // The shortcut must work in the running program at once, not only after the file is read
        // again.
        QCOMPARE(part->action(QStringLiteral("x"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+J")));
    }
    const QString userFile = ZoXMLGUIClient::userXMLFile(QStringLiteral("notes_part"));
    QVERIFY2(readAll(userFile).contains("Ctrl+J"), qPrintable(userFile));

    // No window is needed here: a part that has just been made must already carry the shortcut
    // saved by the other host.
    const std::unique_ptr<TestPart> part = componentIn(Host(seenIn), defaultFile);
    QCOMPARE(part->action(QStringLiteral("x"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+J")));
}

void tst_ZoXmlGuiWindow::formerProgramFileReadOnce_data()
{
    QTest::addColumn<bool>("shared"); // the component's user file exists already
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("full"); // the disk is full at the first read

    // The old program file always holds Ctrl+P and the user file, where there is one, Ctrl+U. The
    // shortcut the action ends up with therefore names the file that was used.
    QTest::newRow("no user file yet: the program's is carried over") << false << "Ctrl+P" << false;
    QTest::newRow("the user file wins") << true << "Ctrl+U" << false;
#ifdef Q_OS_UNIX
    QTest::newRow("the disk is full: carried over at the next read") << false << "Ctrl+P" << true;
#endif
}

// Earlier versions kept the part's changes in the program's data folder: they
// are read once, when the component has no user file yet, and never lost.
void tst_ZoXmlGuiWindow::formerProgramFileReadOnce()
{
    QFETCH(bool, shared);
    QFETCH(QString, expected);
    QFETCH(bool, full);
    const auto restoreName
        = qScopeGuard([name = QCoreApplication::applicationName()] { QCoreApplication::setApplicationName(name); });
    QCoreApplication::setApplicationName(QStringLiteral("notes-program"));
    // Builds the exact bytes of a local file with one shortcut for x. The same function gives the
    // expected content at the end, so the comparison covers the whole file.
    const auto local = [](const char *keys) {
        return QByteArray("<gui name=\"notes_part\"><ActionProperties><Action name=\"x\" shortcut=\"") + keys
            + QByteArray("\"/></ActionProperties></gui>");
    };
    // Has to follow setApplicationName(), as the location is worked out from the current name and
    // would otherwise be the test program's own folder.
    const QString former
        = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/local-notes_part.rc");
    const QString userFile = ZoXMLGUIClient::userXMLFile(QStringLiteral("notes_part"));
    // The program's file is written in every row, the user file only where shared is set. Each is
    // closed at the end of its turn, before a part reads it.
    for (const QString &file : { former, userFile }) {
        if (file == userFile && !shared)
            continue;
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(local(file == former ? "Ctrl+P" : "Ctrl+U"));
    }

#ifndef Q_OS_UNIX
    Q_UNUSED(full)
#else
    if (full) {
        // Read from the program's file, which stays the one read until it is carried over.
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QLatin1Char('^')
                + QRegularExpression::escape(QStringLiteral("Cannot carry %1 over to %2: ").arg(former, userFile))));
        // The shortcut must work even though the copy fails, so the part has to fall back on the
        // program's file. A failed QCOMPARE in here leaves only the lambda; the test is marked as
        // failed, but the lines after it still run.
        whileFilesCannotGrow([&] {
            QCOMPARE(
                componentIn(Host::Program, QString())->action(QStringLiteral("x"))->shortcut(), QKeySequence(expected));
        });
        // Not even an empty or partial user file may remain. An existing user file wins at the
        // next read, so a remnant would hide the user's changes for good.
        QVERIFY2(!QFileInfo::exists(userFile), readAll(userFile).prepend("a user file was made of: ").constData());
    }
#endif
    // In the full-disk row this is the second read, now with room to write, and it must make up
    // for the copy that failed.
    const std::unique_ptr<TestPart> part = componentIn(Host::Program, QString());
    QCOMPARE(part->action(QStringLiteral("x"))->shortcut(), QKeySequence(expected));
    // Carrying over copies and does not move: the program's file keeps its content in every row.
    QCOMPARE(readAll(former), local("Ctrl+P"));
    // A new user file is an exact copy of the program's file. One that was there before is not
    // merged with it and stays at Ctrl+U.
    QCOMPARE(readAll(userFile), local(shared ? "Ctrl+U" : "Ctrl+P"));
    // Once carried over, the program's own file is not read again.
    QVERIFY(QFile::remove(former));
    // With the program's file deleted, the shortcut can only come from the user file.
    QCOMPARE(componentIn(Host::Program, QString())->action(QStringLiteral("x"))->shortcut(), QKeySequence(expected));
}

// A shell hides some of a component's tool bar actions (a plug-in's rule).
// A tool bar the user arranges there, without seeing those, keeps them in the
// component's own program, where they belong, at their default place.
void tst_ZoXmlGuiWindow::toolBarFromTheShellKeepsWhatItHides()
{
    // The part offers all three actions and places them in its own document as x, y, z. Only the
    // shell's default file leaves out y.
    const QStringList all { QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z") };
    const auto restoreName
        = qScopeGuard([name = QCoreApplication::applicationName()] { QCoreApplication::setApplicationName(name); });
    {
        // The shell: the default file lacks the hidden action, as a plug-in writes it.
        QCoreApplication::setApplicationName(QStringLiteral("shell-program"));
        const QString defaultFile = m_dir.filePath(QStringLiteral("default-notes.rc"));
        QFile file(defaultFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(toolBarXml(
            QStringLiteral("notes_part"), QStringLiteral("notesBar"), { QStringLiteral("x"), QStringLiteral("z") })
                       .toUtf8());
        file.close();
        Window window;
        TestPart part(QStringLiteral("notes_part"), QStringLiteral("notesBar"), all, all);
        // Tells the part that y is hidden. That sets it apart from x, which the user takes off the
        // bar below and which must stay off.
        part.setHiddenToolBarActions({ QStringLiteral("y") });
        part.replaceXMLFile(defaultFile, ZoXMLGUIClient::userXMLFile(QStringLiteral("notes_part")));
        window.activatePart(&part);
        QCOMPARE(texts(window.toolBar(QStringLiteral("notesBar"))),
            (QStringList { QStringLiteral("x"), QStringLiteral("z") }));

        QDialog *dialog = openDialog(&window, "options_configure_toolbars", "ZoToolBarsDialog");
        QVERIFY(dialog);
        auto *combo = child<QComboBox>(dialog, "toolBarCombo");
        QCOMPARE(combo->count(), 2);
        combo->setCurrentIndex(1);
        auto *current = child<QListWidget>(dialog, "currentList");
        // y is missing from the dialog too, so the list saved with OK says nothing about it.
        QCOMPARE(listNames(current), (QStringList { QStringLiteral("x"), QStringLiteral("z") }));
        current->setCurrentRow(0);
        QTest::mouseClick(child<QPushButton>(dialog, "removeButton"), Qt::LeftButton);
        child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(texts(window.toolBar(QStringLiteral("notesBar"))), QStringList { QStringLiteral("z") });
    }
    // The program: the user's change is there, and y too, where it was.
    QCoreApplication::setApplicationName(QStringLiteral("notes-program"));
    Window window;
    TestPart part(QStringLiteral("notes_part"), QStringLiteral("notesBar"), all, all);
    window.activatePart(&part);
    // The program starts from its own document with x, y, z. The user's removal of x applies, and
    // y keeps its default place before z, which gives y, z.
    QCOMPARE(
        texts(window.toolBar(QStringLiteral("notesBar"))), (QStringList { QStringLiteral("y"), QStringLiteral("z") }));
}

// Covers three ways a tool bar has to keep its state: one that stays while parts change, one that
// is deleted and made again with its part, and one in a new window that reads what was saved.
void tst_ZoXmlGuiWindow::toolBarStateSurvivesSwitchAndRestart()
{
    const QStringList actions = { QStringLiteral("x") };
    {
        Window window;
        TestPart notes(QStringLiteral("notes"), QStringLiteral("mainToolBar"), actions, actions);
        TestPart agenda(QStringLiteral("agenda"), QStringLiteral("mainToolBar"), actions, actions);
        TestPart extra(QStringLiteral("extra"), QStringLiteral("extraToolBar"), actions, actions);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activatePart(&notes);
        window.toolBar(QStringLiteral("mainToolBar"))->toggleViewAction()->trigger();
        // Asks for isHidden() because isVisible() is also false for a bar whose window is not
        // shown, as in the last check of this test.
        QVERIFY(window.toolBar(QStringLiteral("mainToolBar"))->isHidden());

        window.activatePart(&agenda);
        // The new part brings its own actions for mainToolBar, but the bar is still the one the
        // user hid. A switch must not bring it back.
        QVERIFY(window.toolBar(QStringLiteral("mainToolBar"))->isHidden());

        // A tool bar that only one part brings is made anew on its return, in its last state.
        window.activatePart(&extra);
        window.toolBar(QStringLiteral("extraToolBar"))->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // Moved as a drag would move it (QMainWindow hides a bar it moves).
        window.addToolBar(Qt::BottomToolBarArea, window.toolBar(QStringLiteral("extraToolBar")));
        window.toolBar(QStringLiteral("extraToolBar"))->show();
        window.activatePart(&agenda);
        // With its only part gone the bar is gone as well, so its style, area and visibility have
        // to be remembered elsewhere until the part returns.
        QVERIFY(!window.toolBar(QStringLiteral("extraToolBar")));
        window.activatePart(&extra);
        // Looked up again, since the bar from before the switch no longer exists and a pointer to
        // it would be dangling.
        QToolBar *bar = window.toolBar(QStringLiteral("extraToolBar"));
        QVERIFY(bar);
        QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QCOMPARE(window.toolBarArea(bar), Qt::BottomToolBarArea);
        QVERIFY(!bar->isHidden());
    }
    // And after a restart.
    Window window;
    // This window is never shown and has no part, so the hidden state can only come from what the
    // first window saved.
    QVERIFY(window.toolBar(QStringLiteral("mainToolBar"))->isHidden());
}

// Every build records the tool bars; the file is written only when one of
// them changed, not at every start and part switch.
void tst_ZoXmlGuiWindow::toolBarFileWrittenOnlyOnChange()
{
    Window window;
    const QStringList actions = { QStringLiteral("x") };
    TestPart notes(QStringLiteral("notes"), QStringLiteral("mainToolBar"), actions, actions);
    TestPart agenda(QStringLiteral("agenda"), QStringLiteral("mainToolBar"), actions, actions);
    // Both parts are shown once before the measurement, so that neither of them brings a tool bar
    // the file does not know yet.
    window.activatePart(&notes);
    window.activatePart(&agenda);
    const QString file = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
        + QStringLiteral("/zoxmlgui-toolbars.ini");
    QVERIFY(QFileInfo::exists(file));
    // Dated back, so that a write shows in the time.
    const QDateTime past = QDateTime::currentDateTime().addDays(-1);
    {
        QFile f(file);
        // ReadWrite keeps the content, where WriteOnly would empty the file. setFileTime() works
        // only on an open file, so open() has to come first in the condition.
        QVERIFY(f.open(QIODevice::ReadWrite) && f.setFileTime(past, QFileDevice::FileModificationTime));
    }
    // The minute of leeway covers file systems that store times coarsely. If the file is dated
    // yesterday 12:00, anything after 12:01 yesterday counts as written, and a real write carries
    // today's time.
    const auto writtenSince = [&file, &past] { return QFileInfo(file).lastModified() > past.addSecs(60); };
    window.activatePart(&notes);
    // A rebuild without a part switch, the other way to record the tool bars with nothing changed.
    window.guiFactory()->rebuild();
    QVERIFY(!writtenSince());

    // Changes the bar without any build. The next line looks at the file with no return to the
    // event loop in between, so the write has to happen at once and not on a timer.
    window.toolBar(QStringLiteral("mainToolBar"))->setIconSize(QSize(40, 40));
    QVERIFY(writtenSince());
    window.activatePart(&agenda);
    // The new size belongs to the bar and not to the part that was active when it was set.
    QCOMPARE(window.toolBar(QStringLiteral("mainToolBar"))->iconSize(), QSize(40, 40));
}

// Follows the count through four switches: to notes 1, to agenda 2, to agenda again still 2
// because nothing changes, and to no part 3.
void tst_ZoXmlGuiWindow::oneBuildPerSwitch()
{
    Window window;
    const QStringList actions = { QStringLiteral("x") };
    TestPart notes(QStringLiteral("notes"), QStringLiteral("mainToolBar"), actions, actions);
    TestPart agenda(QStringLiteral("agenda"), QStringLiteral("mainToolBar"), actions, actions);
    // Leaves out whatever was built while the window was set up.
    window.builds = 0;
    window.activatePart(&notes);
    QCOMPARE(window.builds, 1);
    window.activatePart(&agenda);
    QCOMPARE(window.builds, 2);
    window.activatePart(&agenda);
    QCOMPARE(window.builds, 2);
    window.activatePart(nullptr);
    QCOMPARE(window.builds, 3);
    // Without a part only the window itself may remain as a client. A part left in the list would
    // keep its actions in the GUI.
    QCOMPARE(window.guiFactory()->clients().size(), 1);
}

// Makes the main function with a QApplication, which widgets need. The moc file is included at the
// end because a class with Q_OBJECT in a source file needs its generated code in that same file.
QTEST_MAIN(tst_ZoXmlGuiWindow)
#include "tst_zoxmlguiwindow.moc"
