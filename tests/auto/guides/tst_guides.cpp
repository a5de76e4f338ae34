// SPDX-License-Identifier: LGPL-2.1-or-later
// Runs the guides' examples: the guide shell with the Jotter plug-in and part,
// and guide_jotter handing a start over to the shell or to itself on a bus.
#include "guideshell.h"
#include "jotterinterface.h"

#include <VantrelInterface/componentplugins.h>
#include <VantrelInterface/plugin.h>
#include <VantrelInterface/summary.h>
#include <VantrelInterface/uniqueapphandler.h>
#include <VantrelInterface/vantrelinterface_config.h>

#include <Zo/zoparts_part.h>
#include <Zo/zopluginmetadata.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>

#include <memory>

using VantrelInterface::Plugin;
using VantrelInterface::Summary;

namespace
{
// Most tests build a GuideShell in this process, load the installed components into it and check
// what the window shows or which component has the focus. The hand-over tests also run
// guide_jotter as a separate process and watch which side owns this bus name, as the owner is the
// one that gets later starts. Because the shell answers such calls from this process, waiting for
// the program must keep the event loop running; a blocking wait would leave the call unanswered.
const QString jotterService = QStringLiteral(VANTRELINTERFACE_ORGANISATION_PREFIX "guide_jotter");

// How a test chooses a component in the shell.
enum class Way { ReturnKey, Click, FromOutside };

// A second component with only a summary, so that summaries can be rearranged.
class SecondPlugin : public Plugin
{
public:
    explicit SecondPlugin(VantrelInterface::Core *core)
        : Plugin(core, core, ZoPluginMetaData(), "guide_second")
    {
        // The key by which the rows of dropRearrangesSummaries() refer to this component.
        setIdentifier(QStringLiteral("second"));
        setTitle(QStringLiteral("Second"));
    }
    Summary *createSummaryWidget(QWidget *parent) override { return new Summary(parent); }
    // The drop test counts on this summary standing behind the Jotter's at first, and checks that
    // before it drops anything.
    int weight() const override { return 50; }

protected:
    // There is no part to show, so the tests never select this component.
    ZoParts::Part *buildPart() override { return nullptr; }
};

// guide_jotter started in its own process, its output gathered as it comes.
class JotterProgram
{
public:
    // Starts the program at once. Its error output is passed on to the test's own, so warnings
    // stay visible without getting into the text the tests search.
    explicit JotterProgram(const QStringList &arguments)
    {
        m_process.setProgram(QStringLiteral(GUIDE_JOTTER_PROGRAM));
        m_process.setArguments(arguments);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    // Reached with the program still running when a check returned early, for example. Left alive,
    // it would keep the bus name and upset the tests that follow.
    ~JotterProgram()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Waits, with the event loop running, for a line holding text.
    bool waitForOutput(const QByteArray &text)
    {
        // Searches everything gathered so far, so a line that came earlier counts at once, and one
        // that arrives in two pieces is still found. Gives up after 20 seconds.
        return QTest::qWaitFor(
            [&] {
                m_output += m_process.readAllStandardOutput();
                return m_output.contains(text);
            },
            20000);
    }
    // Waits, with the event loop running (the shell may be called), for the end.
    bool waitForExit()
    {
        const bool ended = QTest::qWaitFor([&] { return m_process.state() == QProcess::NotRunning; }, 20000);
        // Fetches what the program printed between the last read and its end, so that output() is
        // complete for the checks that follow.
        m_output += m_process.readAllStandardOutput();
        // Coming to an end is not enough: a crash or a non-zero exit code counts as failure too.
        return ended && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }
    // Asks the program to quit and blocks without running the event loop. News of the freed bus
    // name is therefore handled only when the caller waits again. If the program does not end in 5
    // seconds, the destructor kills it.
    void stop()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    // Holds only what the waiting functions have read; it does not read by itself.
    QByteArray output() const { return m_output; }

private:
    QProcess m_process;
    QByteArray m_output;
};

// Gives the owner's unique connection name, something like ":1.42". When nobody owns the service
// the reply is an error and the result is an empty string.
QString nameOwner(const QString &service)
{
    return QDBusConnection::sessionBus().interface()->serviceOwner(service).value();
}

// The unique name of this process's session bus connection. If nameOwner() returns the same, the
// shell in this process holds the service.
QString ownName()
{
    return QDBusConnection::sessionBus().baseService();
}

// The jots of the plug-in's part, through the part's interface; none when the part has no such interface.
QStringList jotsOf(Plugin *plugin)
{
    // A missing part casts to null as well, so the callers' comparisons fail with a readable list
    // instead of crashing.
    const auto *jotter = qobject_cast<Jotter::PartInterface *>(plugin->part());
    return jotter ? jotter->jots() : QStringList();
}

// Gathers the labels at any depth. The tests look for a piece of the joined text, so they do not
// depend on how many labels there are or how they are nested.
QString summaryText(Summary *summary)
{
    QStringList texts;
    const QList<QLabel *> labels = summary->findChildren<QLabel *>();
    for (const QLabel *label : labels)
        texts.append(label->text());
    return texts.join(QLatin1Char('|'));
}
}

class tst_Guides : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY2(QDBusConnection::sessionBus().isConnected(), "the test needs a session bus"); }

    void shellLoadsTheComponent()
    {
        GuideShell window;
        const QStringList errors = window.loadPlugins(VantrelInterface::installedComponentPlugins());
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
        QCOMPARE(window.plugins().size(), 1);
        Plugin *jotter = window.plugins().constFirst();
        // Two names for two purposes: the identifier is what selectPlugin() takes, while the
        // object name matches the program's name at the end of jotterService.
        QCOMPARE(jotter->identifier(), QStringLiteral("jotter"));
        QCOMPARE(jotter->objectName(), QStringLiteral("guide_jotter"));
        QCOMPARE(window.summaries().size(), 1);
        // The summary has to work without the part, which does not exist yet, as the next check
        // shows.
        QVERIFY2(summaryText(window.summaries().constFirst()).contains(QStringLiteral("No jots yet.")),
            qPrintable(summaryText(window.summaries().constFirst())));
        // The part is made when the component is first shown, not before.
        QVERIFY(window.findChildren<ZoParts::Part *>().isEmpty());
        // No current plug-in means that the overview is showing.
        QCOMPARE(window.currentPlugin(), nullptr);
    }

    void selectingShowsThePartWithoutTheHiddenAction()
    {
        GuideShell window;
        window.loadPlugins(VantrelInterface::installedComponentPlugins());
        Plugin *jotter = window.plugins().constFirst();

        window.selectPlugin(QStringLiteral("jotter"));
        QCOMPARE(window.currentPlugin(), jotter);
        ZoParts::Part *part = jotter->part();
        QVERIFY2(part, qPrintable(window.lastErrorMessage()));
        QCOMPARE(window.currentPage(), part->widget());
        // Typing goes into the component shown, not into the side bar.
        const auto *jotEdit = part->widget()->findChild<QLineEdit *>(QStringLiteral("jotEdit"));
        QVERIFY(jotEdit);
        // Asks the window for its focus widget instead of using hasFocus(), because the window is
        // never shown here and hasFocus() is only true in an active window.
        QCOMPARE(window.focusWidget(), jotEdit);

        const QToolBar *bar = window.toolBar(QStringLiteral("mainToolBar"));
        QVERIFY(bar);
        QVERIFY(bar->actions().contains(part->action(QStringLiteral("jotter_clear"))));
        // Makes sure that the action exists. If it did not, the lookup below would give null,
        // which no tool bar contains, and the check would pass for the wrong reason.
        QVERIFY(part->action(QStringLiteral("jotter_keep_above")));
        QVERIFY(!bar->actions().contains(part->action(QStringLiteral("jotter_keep_above"))));
        // Hidden from tool bars only: the part's menu keeps the action.
        const QMenu *menu = window.menu(QStringLiteral("jotter"));
        QVERIFY(menu);
        QVERIFY(menu->actions().contains(part->action(QStringLiteral("jotter_keep_above"))));
        // The shell's "new" action from the plug-in is in the File menu.
        QVERIFY(window.menu(QStringLiteral("file"))->actions().contains(jotter->newActions().constFirst()));

        QFile written(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/vantrel/default-guide_jotter.rc"));
        QVERIFY2(written.open(QIODevice::ReadOnly), qPrintable(written.fileName()));
        // Counts mentions in the file on disk: an action listed in both menu and tool bar would
        // give 2.
        QCOMPARE(written.readAll().count("jotter_keep_above"), 1); // in the menu, not the tool bar

        // Back on the overview, the summary shows what was jotted.
        auto *jots = qobject_cast<Jotter::PartInterface *>(part);
        QVERIFY2(jots, "the part does not implement Jotter::PartInterface");
        jots->addJot(QStringLiteral("Water the plants"));
        window.showOverview();
        QCOMPARE(window.currentPlugin(), nullptr);
        // The tool bar must lose the part's actions along with the part, or they would act on a
        // component that is no longer in view.
        QVERIFY(!window.toolBar(QStringLiteral("mainToolBar"))
                     ->actions()
                     .contains(part->action(QStringLiteral("jotter_clear"))));
        QVERIFY2(summaryText(window.summaries().constFirst()).contains(QStringLiteral("Water the plants")),
            qPrintable(summaryText(window.summaries().constFirst())));
    }

    // The summary named dragged is dropped on the one named target, and the alignment says on
    // which side. From jotter, second: jotter dropped below second is taken out and put behind it,
    // giving second, jotter; dropped above second it is already in place.
    void dropRearrangesSummaries_data()
    {
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QStringList>("order");

        const QStringList unchanged { QStringLiteral("jotter"), QStringLiteral("second") };
        QTest::newRow("below the next one")
            << "jotter"
            << "second" << int(Qt::AlignBottom) << QStringList { QStringLiteral("second"), QStringLiteral("jotter") };
        QTest::newRow("above the one before")
            << "second"
            << "jotter" << int(Qt::AlignTop) << QStringList { QStringLiteral("second"), QStringLiteral("jotter") };
        QTest::newRow("above the next one: stays") << "jotter"
                                                   << "second" << int(Qt::AlignTop) << unchanged;
        QTest::newRow("onto itself") << "jotter"
                                     << "jotter" << int(Qt::AlignBottom) << unchanged;
        QTest::newRow("from another program") << ""
                                              << "jotter" << int(Qt::AlignBottom) << unchanged;
    }

    void dropRearrangesSummaries()
    {
        QFETCH(QString, dragged);
        QFETCH(QString, target);
        QFETCH(int, alignment);
        QFETCH(QStringList, order);

        GuideShell window;
        window.loadPlugins(VantrelInterface::installedComponentPlugins());
        window.addPlugin(new SecondPlugin(&window));
        QHash<QString, Summary *> byName;
        // Pairs plug-ins and summaries by position. That is valid only before the first drop,
        // because a drop changes the order of the summaries.
        for (Plugin *plugin : window.plugins())
            byName.insert(plugin->identifier(), window.summaries().at(window.plugins().indexOf(plugin)));
        // The expected orders in the rows assume this starting order.
        QCOMPARE(window.summaries(),
            (QList<Summary *> { byName.value(QStringLiteral("jotter")), byName.value(QStringLiteral("second")) }));

        Summary *targetSummary = byName.value(target);
        // Emits the signal a real drop would cause, so no drag has to be simulated. A name that
        // byName does not hold gives a null pointer here, the case of a drop from another program.
        Q_EMIT targetSummary->summaryWidgetDropped(targetSummary, byName.value(dragged), alignment);

        QList<Summary *> expected;
        for (const QString &name : order)
            expected.append(byName.value(name));
        QCOMPARE(window.summaries(), expected);
        // The overview page's layout shows them in that order too.
        const QLayout *page = expected.constFirst()->parentWidget()->layout();
        // indexOf() returns -1 for a widget missing from the layout, which would satisfy the
        // comparison below, so its presence is checked first.
        QVERIFY(page->indexOf(expected.constFirst()) >= 0);
        QVERIFY(page->indexOf(expected.constFirst()) < page->indexOf(expected.constLast()));
    }

    // Emits the window's clock signals with a fixed moment, 4 March 2031 at 05:06, so the test
    // need not wait for a real minute or day to pass. The expected texts are formatted with the
    // same locale, so it passes under any locale.
    void followsTheClock()
    {
        GuideShell window;
        window.loadPlugins(VantrelInterface::installedComponentPlugins());
        const QDateTime minute(QDate(2031, 3, 4), QTime(5, 6));
        Q_EMIT window.minuteChanged(minute);
        QCOMPARE(window.clock()->text(), QLocale().toString(minute, QLocale::ShortFormat));
        Q_EMIT window.dayChanged(minute.date());
        // Only the date is looked for, as the message may have other words around it.
        QVERIFY2(window.statusBar()->currentMessage().contains(QLocale().toString(minute.date(), QLocale::LongFormat)),
            qPrintable(window.statusBar()->currentMessage()));
    }

    void programHandsOverToTheShell()
    {
        GuideShell window;
        window.loadPlugins(VantrelInterface::installedComponentPlugins());
        Plugin *jotter = window.plugins().constFirst();
        QCOMPARE(VantrelInterface::UniqueAppHandler::mainWidget(), &window);
        // guide_jotter does not run: the shell holds its name.
        QVERIFY(!jotter->isRunningStandalone());
        // Loading the component is enough to take the name; the window has not been shown yet.
        QCOMPARE(nameOwner(jotterService), ownName());

        JotterProgram later({ QStringLiteral("--jot"), QStringLiteral("Buy milk") });
        // The program ends only after the shell in this process has answered, which it does while
        // waitForExit() runs the event loop.
        QVERIFY2(later.waitForExit(), later.output().constData());
        QVERIFY2(later.output().contains("handed over"), later.output().constData());
        QCOMPARE(window.currentPlugin(), jotter);
        QCOMPARE(jotsOf(jotter), QStringList { QStringLiteral("Buy milk") });
        // The test never shows the window, so it is the hand-over that brought it up.
        QVERIFY(window.isVisible());
    }

    void programHandsOverToItselfThenToTheShell()
    {
        // The first start is the one instance; a later one hands over to it.
        JotterProgram first({ QStringLiteral("--jot"), QStringLiteral("Call Ann") });
        QVERIFY2(first.waitForOutput("Jotter runs as guide_jotter"), first.output().constData());
        // Checks without waiting again, so the program has to print the jot from its own command
        // line before it says that it runs.
        QVERIFY(first.output().contains("Jotted: Call Ann"));
        JotterProgram later({ QStringLiteral("--jot"), QStringLiteral("Book a table") });
        QVERIFY2(later.waitForExit(), later.output().constData());
        QVERIFY2(later.output().contains("handed over"), later.output().constData());
        // The jot of the later process has to turn up in the output of the first one: the
        // arguments went across, not just the request to come forward.
        QVERIFY2(first.waitForOutput("Jotted: Book a table"), first.output().constData());

        // A shell started now leaves the name to the program...
        GuideShell window;
        window.loadPlugins(VantrelInterface::installedComponentPlugins());
        Plugin *jotter = window.plugins().constFirst();
        QVERIFY(jotter->isRunningStandalone());
        QVERIFY(nameOwner(jotterService) != ownName());

        // ...and takes it when the program ends.
        first.stop();
        // Polls because the shell learns of the freed name through the event loop, which did not
        // run during stop().
        QTRY_COMPARE_WITH_TIMEOUT(nameOwner(jotterService), ownName(), 20000);
        QVERIFY(!jotter->isRunningStandalone());
    }

    void choosingFocusesTheComponent_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("Return in the side bar") << int(Way::ReturnKey);
        QTest::newRow("a click in the side bar") << int(Way::Click);
        QTest::newRow("chosen from outside") << int(Way::FromOutside);
    }

    // However the component is chosen, the focus moves into it, and what the
    // user types next is a jot; the arrows keep walking the side bar.
    void choosingFocusesTheComponent()
    {
        // The column is an int, a type QtTest already knows, so the enum need not be registered;
        // the switch casts it back.
        QFETCH(int, way);
        GuideShell window;
        window.loadPlugins(VantrelInterface::installedComponentPlugins());
        window.show();
        window.activateWindow();
        // A widget only has the keyboard focus in an active window, so without this wait the focus
        // checks below could fail at random.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Before any part exists, the side bar is the window's only list.
        auto *sideBar = window.findChild<QListWidget *>();
        QVERIFY(sideBar);
        sideBar->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(sideBar->hasFocus());

        Plugin *jotter = window.plugins().constFirst();
        switch (Way(way)) {
        case Way::ReturnKey:
            // Moves from the overview in the first row to the Jotter in the second. That already
            // shows the component but leaves the focus in the list; only Return moves it.
            QTest::keyClick(sideBar, Qt::Key_Down);
            QCOMPARE(window.currentPlugin(), jotter);
            QVERIFY2(sideBar->hasFocus(), "the arrows walk the side bar");
            QTest::keyClick(sideBar, Qt::Key_Return);
            break;
        case Way::Click:
            // Item views get their mouse events through the viewport, and visualItemRect() is in
            // its coordinates. Item 1 is the Jotter, below the overview.
            QTest::mouseClick(sideBar->viewport(), Qt::LeftButton, Qt::NoModifier,
                sideBar->visualItemRect(sideBar->item(1)).center());
            break;
        case Way::FromOutside:
            window.selectPlugin(QStringLiteral("jotter"));
            break;
        }
        QCOMPARE(window.currentPlugin(), jotter);
        auto *edit = window.currentPage()->findChild<QLineEdit *>(QStringLiteral("jotEdit"));
        QVERIFY(edit);
        // The focus may move only once the event loop runs, so this polls. On failure the message
        // names the class that has the focus instead.
        QTRY_VERIFY2(edit->hasFocus(),
            QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
        // The keys go to whatever has the focus, not straight to the line edit, so the jot proves
        // that a user's typing would arrive there.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Call the plumber"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(jotsOf(jotter), QStringList { QStringLiteral("Call the plumber") });
    }

    // The same plug-in in two folders of VANTRELINTERFACE_PLUGIN_PATH (a copy
    // being tried before the built one): listed once, from the first folder,
    // and the part it loads by name is the one beside it.
    void samePluginInTwoFoldersListedOnce()
    {
        QTemporaryDir first, second;
        QVERIFY(first.isValid() && second.isValid());
        const QDir built(QStringLiteral(GUIDE_COMPONENT_DIR));
        // Wildcards on both sides, because the prefix and suffix of a plug-in file depend on the
        // platform.
        const QStringList plugins = built.entryList({ QStringLiteral("*guide_jotter_plugin*") }, QDir::Files);
        const QStringList parts = built.entryList({ QStringLiteral("*guide_jotter_part*") }, QDir::Files);
        QCOMPARE(plugins.size(), 1);
        QCOMPARE(parts.size(), 1);
        const QString file = plugins.constFirst();
        // Each folder gets both files, so that plug-in and part could wrongly be taken from
        // different folders; the last check would reveal that.
        for (const QTemporaryDir *dir : { &first, &second }) {
            QVERIFY(QFile::copy(built.filePath(file), dir->filePath(file)));
            QVERIFY(QFile::copy(built.filePath(parts.constFirst()), dir->filePath(parts.constFirst())));
        }
        const QByteArray path = qgetenv("VANTRELINTERFACE_PLUGIN_PATH");
        // Puts the variable back even when a check returns early, so that later tests find the
        // built plug-ins again. The guard holds path by reference, which therefore has to be
        // declared before it.
        const auto restore = qScopeGuard([&path] { qputenv("VANTRELINTERFACE_PLUGIN_PATH", path); });
        // Three folders hold the plug-in now, the built one last, so the position in the path
        // alone has to decide.
        qputenv("VANTRELINTERFACE_PLUGIN_PATH",
            QFile::encodeName(QStringList { first.path(), second.path(), built.path() }.join(QDir::listSeparator())));

        QStringList found;
        const QList<ZoPluginMetaData> listed = VantrelInterface::installedComponentPlugins();
        for (const ZoPluginMetaData &metaData : listed) {
            // Other plug-ins may be listed as well, so only this id is collected. Comparing the
            // whole list afterwards checks the folder and the single entry in one go.
            if (metaData.pluginId() == QLatin1String("guide_jotter_plugin"))
                found.append(metaData.fileName());
        }
        QCOMPARE(found, QStringList { QDir::cleanPath(first.filePath(file)) });
        // Looks the part up by name alone, the way it is loaded, and expects the copy that lies
        // beside the listed plug-in.
        QCOMPARE(QDir::cleanPath(ZoPluginMetaData(QStringLiteral("guide_jotter_part")).fileName()),
            QDir::cleanPath(first.filePath(parts.constFirst())));
    }
};

// Creates a QApplication, which the shell's widgets need, so this test has to have a display or a
// platform plug-in that stands in for one.
QTEST_MAIN(tst_Guides)
#include "tst_guides.moc"
