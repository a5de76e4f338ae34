// SPDX-License-Identifier: LGPL-2.1-or-later
// The demo shell's plug-ins: damaged plugin files are named to the user, the good ones still load, installed ones join.
#include "demolook.h"
#include "shellwindow.h"

#include <VantrelInterface/plugin.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStatusBar>

namespace
{
QByteArray demoPlugin(const char *name)
{
    QFile file(QStringLiteral(VANTREL_TEST_COMPONENT_DIR "/") + QLatin1String(name) + QStringLiteral(".so"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The shell window, counting the builds of its menus and tool bar.
class CountingShell : public ShellWindow
{
public:
    int builds = 0;

protected:
    void buildGUI(const QList<ZoXMLGUIClient *> &clients) override
    {
        ++builds;
        ShellWindow::buildGUI(clients);
    }
};
}

class tst_ShellPlugins : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void damagedFilesAreNamed();
    void installedComponentIsShown();
    void guiBuiltOnceWithItsComponents();
    void backUpsApartFromSyncs();
    void syncModuleLoadedWhenAsked();
    void ownIconsFromResources();
};

void tst_ShellPlugins::damagedFilesAreNamed()
{
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));

    const QByteArray notes = demoPlugin("vantrel_notes_plugin");
    const QByteArray agenda = demoPlugin("vantrel_agenda_plugin");
    QByteArray tasks = demoPlugin("vantrel_tasks_plugin");
    QVERIFY(!notes.isEmpty() && !agenda.isEmpty() && !tasks.isEmpty());

    // A good copy, a copy cut short as by a failed copy, and one whose
    // metadata is overwritten. The metadata is an ELF note owned by
    // "qt-project!" (twelve bytes with the padding), whose data starts with a
    // four-byte header.
    const QString good = dir.filePath(QStringLiteral("vantrel_notes_plugin.so"));
    QVERIFY(writeFile(good, notes));
    const QString truncated = dir.filePath(QStringLiteral("vantrel_agenda_plugin.so"));
    QVERIFY(writeFile(truncated, agenda.left(16 * 1024)));
    const qsizetype owner = tasks.indexOf("qt-project!");
    QVERIFY(owner >= 0);
    tasks.replace(owner + 16, 16, QByteArray(16, '\xff'));
    const QString damaged = dir.filePath(QStringLiteral("vantrel_tasks_plugin.so"));
    QVERIFY(writeFile(damaged, tasks));
    // A folder of components being tried, searched before the installed
    // ones, where the good copies of the damaged two are.
    qputenv("VANTRELINTERFACE_PLUGIN_PATH", QFile::encodeName(dir.path()));
    const auto unset = qScopeGuard([] { qunsetenv("VANTRELINTERFACE_PLUGIN_PATH"); });

    ShellWindow window;
    const QStringList errors = window.loadPlugins();

    // The damaged copies keep none of the three from loading: the agenda
    // and the tasks come from the installed folder.
    QCOMPARE(window.plugins().size(), 3);
    QCOMPARE(errors.size(), 2);
    const auto *banner = window.findChild<QLabel *>(QStringLiteral("pluginProblems"));
    QVERIFY(banner);
    QVERIFY(!banner->isHidden());
    const QString status = window.statusBar()->currentMessage();
    for (const QString &bad : { truncated, damaged }) {
        const QString shown = QDir::toNativeSeparators(bad);
        QVERIFY2(banner->text().contains(shown), qPrintable(banner->text()));
        QVERIFY2(status.contains(shown), qPrintable(status));
    }
    QVERIFY2(!banner->text().contains(QDir::toNativeSeparators(good)), qPrintable(banner->text()));
}

// A component another project installed for every shell (here the guide's,
// copied into a folder of VANTRELINTERFACE_PLUGIN_PATH) appears beside the
// demo's own, and its part is made from that folder; an id is listed once.
void tst_ShellPlugins::installedComponentIsShown()
{
    QTemporaryDir installed;
    QVERIFY2(installed.isValid(), qPrintable(installed.errorString()));
    // The guide's component, and a copy of one of the demo's own, which is
    // then shown once.
    for (const QString &file : { QStringLiteral(VANTREL_TEST_GUIDE_PLUGIN), QStringLiteral(VANTREL_TEST_GUIDE_PART),
             QStringLiteral(VANTREL_TEST_COMPONENT_DIR "/vantrel_notes_plugin.so") })
        QVERIFY(QFile::copy(file, installed.filePath(file.section(QLatin1Char('/'), -1))));
    qputenv("VANTRELINTERFACE_PLUGIN_PATH", QFile::encodeName(installed.path()));
    const auto unset = qScopeGuard([] { qunsetenv("VANTRELINTERFACE_PLUGIN_PATH"); });

    ShellWindow window;
    const QStringList errors = window.loadPlugins();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));

    QStringList identifiers;
    for (const VantrelInterface::Plugin *plugin : window.plugins())
        identifiers.append(plugin->identifier());
    identifiers.sort();
    QCOMPARE(identifiers,
        QStringList(
            { QStringLiteral("agenda"), QStringLiteral("jotter"), QStringLiteral("notes"), QStringLiteral("tasks") }));
    QCOMPARE(window.sideBar()->findItems(QStringLiteral("Jotter"), Qt::MatchExactly).size(), 1);

    VantrelInterface::Plugin *jotter = window.plugin(QStringLiteral("jotter"));
    QVERIFY(jotter);
    window.selectPlugin(QStringLiteral("jotter"));
    QCOMPARE(window.currentComponent(), QStringLiteral("jotter"));
    QVERIFY2(jotter->part(), qPrintable(window.lastErrorMessage()));
}

// The menus and tool bar are built once, when the components are known:
// each build before the window is shown delays it.
void tst_ShellPlugins::guiBuiltOnceWithItsComponents()
{
    CountingShell window;
    QVERIFY(window.menuBar()->actions().isEmpty());
    const QStringList errors = window.loadPlugins();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    QCOMPARE(window.builds, 1);
    QMenu *go = window.menu(QStringLiteral("go"));
    QVERIFY(go);
    QStringList names;
    for (const QAction *action : go->actions())
        names.append(action->objectName());
    for (const char *name : { "go_overview", "go_notes", "go_agenda", "go_tasks" })
        QVERIFY2(names.contains(QLatin1String(name)), qPrintable(names.join(QLatin1Char(' '))));
}

// The components' back-ups travel among their sync actions: the shell offers
// them under Back Up, which backs every component up, and the Sync entry
// sends and copies nothing of them.
void tst_ShellPlugins::backUpsApartFromSyncs()
{
    ShellWindow window;
    const QStringList errors = window.loadPlugins();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    const auto names = [](const QAction *entry) {
        QStringList list;
        for (const QAction *action : entry->menu()->actions())
            list.append(action->objectName());
        list.sort();
        return list;
    };
    QAction *backUp = window.action(QStringLiteral("shell_backup"));
    QAction *sync = window.action(QStringLiteral("shell_sync"));
    QVERIFY(backUp && backUp->menu() && sync && sync->menu());
    QCOMPARE(names(backUp),
        QStringList(
            { QStringLiteral("agenda_backup"), QStringLiteral("notes_backup"), QStringLiteral("tasks_backup") }));
    for (const QString &name : names(sync))
        QVERIFY2(!name.endsWith(QLatin1String("_backup")), qPrintable(name));
    QStringList fileMenu;
    for (const QAction *action : window.menu(QStringLiteral("file"))->actions())
        fileMenu.append(action->objectName());
    QVERIFY2(fileMenu.contains(QStringLiteral("shell_backup")), qPrintable(fileMenu.join(QLatin1Char(' '))));

    const QDir backups(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/vantrel-demo/backups"));
    const QStringList before = backups.entryList({ QStringLiteral("*.sqlite") }, QDir::Files);
    backUp->trigger();
    QStringList kinds;
    for (const QString &file : backups.entryList({ QStringLiteral("*.sqlite") }, QDir::Files)) {
        if (!before.contains(file))
            kinds.append(file.section(QLatin1Char('-'), 0, 0));
    }
    kinds.sort();
    QCOMPARE(kinds, QStringList({ QStringLiteral("agenda"), QStringLiteral("notes"), QStringLiteral("tasks") }));
}

bool syncModuleMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/vantrel_demo_sync.so");
}

// The sync module comes when the account's settings (or a sync) are asked
// for, not with the window, and then does what was asked.
void tst_ShellPlugins::syncModuleLoadedWhenAsked()
{
    ShellWindow window;
    QVERIFY(window.loadPlugins().isEmpty());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!syncModuleMapped());
    VantrelInterface::Plugin *agenda = window.plugin(QStringLiteral("agenda"));
    QVERIFY(agenda);
    QAction *account = nullptr;
    for (QAction *action : agenda->syncActions()) {
        if (action->objectName() == QLatin1String("sync_account"))
            account = action;
    }
    QVERIFY(account);
    account->trigger();
    QVERIFY(syncModuleMapped());
    QDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = window.findChild<QDialog *>()) && dialog->isVisible());
    QVERIFY(dialog->findChild<QWidget *>(QStringLiteral("syncUrl")));
    dialog->close();
}

// The demo's own icons, for the names an icon theme may lack, come from its
// resources; a name it has none of gets its About icon.
void tst_ShellPlugins::ownIconsFromResources()
{
    VantrelDemo::setUpLook();
    for (const QString &name :
        { QStringLiteral("task-due"), QStringLiteral("go-jump-today"), QStringLiteral("vantrel-no-such-icon") })
        QVERIFY2(!VantrelDemo::icon(name).pixmap(32).isNull(), qPrintable(name));
    QVERIFY(!VantrelDemo::drawnIcon(QStringLiteral("task-due")).pixmap(32).isNull());
    const QImage unknown = VantrelDemo::drawnIcon(QStringLiteral("vantrel-no-such-icon")).pixmap(32).toImage();
    QCOMPARE(unknown, VantrelDemo::drawnIcon(QStringLiteral("help-about")).pixmap(32).toImage());
}

QTEST_MAIN(tst_ShellPlugins)
#include "tst_shellplugins.moc"
