// SPDX-License-Identifier: LGPL-2.1-or-later
// Plugin: construction, defaults, actions, the part's life, the GUI definition files and aboutToSelect().
#include "fulldisk.h"
#include "testplugin.h"

#include <Zo/zoxmlguifactory.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>
#include <QtXml/QDomDocument>

#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#endif

using VantrelInterface::Plugin;

namespace
{
// The directory macro must expand to a string literal, since the compiler joins the two literals
// into one. The path carries no library suffix.
const char fixtureLibrary[] = VANTREL_TEST_PLUGIN_DIR "/plugintest_part";

// Builds the part from the fixture plugin file, through the host window.
ZoParts::Part *loadFixture(TestPlugin *plugin)
{
    // The library name must be set before loadPart(), which asks the host for the library by that
    // name.
    plugin->setPartLibraryName(fixtureLibrary);
    return plugin->loadPart();
}

// Builds a part in this process from a GUI document.
std::function<ZoParts::Part *(TestPlugin *)> partFrom(const QString &xml)
{
    // The text is captured by value because the returned function is stored in a plug-in's builder
    // and runs later, when the caller's string may be gone. The part is a child of the host, as a
    // loaded fixture part is.
    return [xml](TestPlugin *plugin) {
        auto *part = new ZoParts::Part(plugin->core());
        part->setXML(xml);
        return part;
    };
}

// An empty result can mean an empty file or one that could not be opened, so callers compare with
// non-empty bytes or check the result first.
QByteArray readFile(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly truncates an existing file. The folder must already exist, because QFile does not
// create it; a failed open or a short write gives false.
bool writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What the library must write for a document: toString(1) in UTF-8.
QByteArray serialised(const QString &xml)
{
    QDomDocument doc;
    // Parsing and writing again gives the text the same indentation and attribute layout as the
    // library's output, so the two can be compared byte for byte. Malformed XML gives an empty
    // array.
    return doc.setContent(xml) ? doc.toString(1).toUtf8() : QByteArray();
}

// The order of the list is kept, so comparing the result checks the order of the actions as well
// as their presence.
QStringList objectNames(const QList<QAction *> &actions)
{
    QStringList names;
    for (const QAction *action : actions)
        names.append(action->objectName());
    return names;
}

// The names of the actions on the first tool bar of a document.
QStringList toolBarActions(const QDomDocument &doc)
{
    QStringList names;
    // A document without a ToolBar gives a null element here. Its children are null too, so the
    // loop does not run and the list stays empty. The tag is matched exactly, and only direct
    // children are read, not actions inside groups.
    const QDomElement toolBar = doc.documentElement().firstChildElement(QStringLiteral("ToolBar"));
    for (QDomElement e = toolBar.firstChildElement(QStringLiteral("Action")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("Action")))
        names.append(e.attribute(QStringLiteral("name")));
    return names;
}

// The names stand in the order of the fixture's tool bar, which noGuiFilesWithoutPluginName()
// compares against.
const QStringList allFixtureActions { QStringLiteral("fixture_new"), QStringLiteral("fixture_print"),
    QStringLiteral("fixture_find") };
}

class tst_Plugin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void construction_data();
    void construction();
    void defaultsOfAFreshPlugin();
    void metaObject();
    void actionsAreListedNotOwned();

    void partIsBuiltOnceAndAnnouncedOnce();
    void buildPartReturningNullIsRetried();
    void partDeletedOutsideIsForgottenAndRebuilt();
    void partDroppedByTheHostWhileAnnounced();
    void destructor_data();
    void destructor();
    void loadPartAsksTheHostAndKeepsNothing();

    void toolBarWalk_data();
    void toolBarWalk();
    void shellToolBarLacksHiddenActions_data();
    void shellToolBarLacksHiddenActions();
    void noGuiFilesWithoutPluginName();
    void aboutToSelect_data();
    void aboutToSelect();
    void defaultFileNotWritten_data();
    void defaultFileNotWritten();
    void localFileIsTheComponents_data();
    void localFileIsTheComponents();

private:
    // Mirrors the path the library has to use: kind "default" and base "abc" give m_dataPath
    // followed by /vantrel/default-abc.rc. It only builds the name and does not touch the disk.
    QString guiFile(const char *kind, const QString &base) const
    {
        return m_dataPath + QLatin1String("/vantrel/") + QLatin1String(kind) + QLatin1Char('-') + base
            + QLatin1String(".rc");
    }
    QString defaultFile(const QString &base) const { return guiFile("default", base); }
    QString localFile(const QString &base) const { return guiFile("local", base); }

    // Owns the temporary folder and removes it when reset. It stays null on Windows, where
    // m_dataPath names the test mode's folder instead.
    std::unique_ptr<QTemporaryDir> m_dataDir;
    /*! The data folder the plug-in writes to, empty at the start of each test function. */
    QString m_dataPath;
    // Created after the data folder is in place and destroyed before the folder goes. The plug-ins
    // in the tests hold a pointer to it, so they must be gone before cleanup() runs.
    std::unique_ptr<RecordingHost> m_core;
};

void tst_Plugin::init()
{
    // A fresh data directory for every test function: the files of one test
    // must not satisfy the checks of the next.
#ifdef Q_OS_WIN
    // Windows takes the data folder from the system, not the environment:
    // the test mode's own folder stands in, emptied first.
    QStandardPaths::setTestModeEnabled(true);
    // Ask for the path only after test mode is on: the next line deletes the whole folder, and
    // without test mode that would be the user's real data.
    m_dataPath = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QVERIFY(QDir(m_dataPath).removeRecursively());
    QVERIFY(QDir().mkpath(m_dataPath));
#else
    m_dataDir = std::make_unique<QTemporaryDir>();
    QVERIFY2(m_dataDir->isValid(), qPrintable(m_dataDir->errorString()));
    m_dataPath = m_dataDir->path();
    // The variable must be set before the host or a plug-in looks up the data folder. The
    // comparison that follows proves that Qt resolves the location to the temporary folder, so no
    // test can write into the user's own files.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataPath));
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), m_dataPath);
#endif
    m_core = std::make_unique<RecordingHost>();
    // The constructor of a plug-in is expected to register with this factory, so a host without
    // one would make the later checks meaningless.
    QVERIFY(m_core->factory());
}

void tst_Plugin::cleanup()
{
    // The host goes first, taking any parts still parented to it, while the data folder exists.
    // Resetting a null pointer does nothing, so this also holds where m_dataDir was never set or
    // init() stopped early.
    m_core.reset();
    m_dataDir.reset();
#ifdef Q_OS_WIN
    QDir(m_dataPath).removeRecursively();
#endif
}

void tst_Plugin::construction_data()
{
    QTest::addColumn<QByteArray>("appName");
    // A separate flag is needed because constData() of a null QByteArray still points to an empty
    // string, and a null name and an empty name mean different things to the plug-in.
    QTest::addColumn<bool>("appNameNull");
    QTest::addColumn<QByteArray>("pluginName");
    QTest::addColumn<bool>("pluginNameNull");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("fileBase");

    QTest::newRow("null plugin name falls back to the app name")
        << QByteArray("abc") << false << QByteArray() << true << QStringLiteral("abc") << QStringLiteral("abc");
    QTest::newRow("own plugin name") << QByteArray("abc") << false << QByteArray("xyz") << false
                                     << QStringLiteral("abc") << QStringLiteral("xyz");
    // The single byte e9 is a whole letter in Latin-1 but malformed in UTF-8, so decoding the name
    // as UTF-8 would fail this row. Both the object name and the file name are checked.
    QTest::newRow("names read as Latin-1") << QByteArray("caf\xe9") << false << QByteArray() << true
                                           << QStringLiteral("caf\u00e9") << QStringLiteral("caf\u00e9");
    // Without an app name the object name stays empty, while the files still take their name from
    // the plug-in name.
    QTest::newRow("null app name") << QByteArray() << true << QByteArray("xyz") << false << QString()
                                   << QStringLiteral("xyz");
}

void tst_Plugin::construction()
{
    QFETCH(QByteArray, appName);
    QFETCH(bool, appNameNull);
    QFETCH(QByteArray, pluginName);
    QFETCH(bool, pluginNameNull);
    QFETCH(QString, objectName);
    QFETCH(QString, fileBase);

    // The pointers come from the fetched byte arrays, which live until the end of the function and
    // so outlast the plug-in.
    TestPlugin plugin(
        m_core.get(), appNameNull ? nullptr : appName.constData(), pluginNameNull ? nullptr : pluginName.constData());
    QCOMPARE(plugin.objectName(), objectName);
    QCOMPARE(plugin.core(), static_cast<VantrelInterface::Core *>(m_core.get()));
    // No part exists yet, so this shows that construction alone registers the client. The cast is
    // needed because the factory lists the GUI-client base, which has a different address from the
    // QObject base.
    QVERIFY(m_core->factory()->clients().contains(static_cast<ZoXMLGUIClient *>(&plugin)));

    // The GUI definition files carry the plugin name.
    plugin.builder = partFrom(QStringLiteral("<gui><ToolBar name=\"t\"/></gui>"));
    ZoParts::Part *part = plugin.part();
    QVERIFY(part);
    QVERIFY2(QFileInfo::exists(defaultFile(fileBase)), qPrintable(defaultFile(fileBase)));
    QCOMPARE(part->xmlFile(), defaultFile(fileBase));
    // Only the name of the local file is checked. The client is pointed at it even though nothing
    // here has created it.
    QCOMPARE(part->localXMLFile(), localFile(fileBase));
}

void tst_Plugin::defaultsOfAFreshPlugin()
{
    TestPlugin plugin(m_core.get(), "abc");
    QVERIFY(plugin.identifier().isEmpty());
    QVERIFY(plugin.title().isEmpty());
    QVERIFY(plugin.icon().isEmpty());
    QVERIFY(plugin.executableName().isEmpty());
    QVERIFY(plugin.newActions().isEmpty());
    QVERIFY(plugin.syncActions().isEmpty());
    QVERIFY(plugin.showInSideBar());
    QVERIFY(!plugin.disabled());
    QCOMPARE(plugin.weight(), 0);
    QVERIFY(plugin.queryClose());
    QVERIFY(!plugin.isRunningStandalone());
    QMimeData mime;
    mime.setText(QStringLiteral("dropped"));
    QVERIFY(!plugin.canDecodeMimeData(&mime));
    QVERIFY(!plugin.createSummaryWidget(nullptr));
    // The qualified call goes past the override in TestPlugin, which would return its own list and
    // raise the counter, and reaches the library's default.
    QVERIFY(plugin.Plugin::invisibleToolbarActions().isEmpty());
    const ZoAboutData about = plugin.aboutData();
    QVERIFY(about.componentName().isEmpty());
    QVERIFY(about.displayName().isEmpty());
    QVERIFY(about.version().isEmpty());
    // None of the queries above may build the part as a side effect.
    QCOMPARE(plugin.buildCalls, 0);

    // The virtual side-bar query reads the stored flag.
    plugin.setShowInSideBar(false);
    QVERIFY(!plugin.showInSideBar());
}

void tst_Plugin::metaObject()
{
    TestPlugin plugin(m_core.get(), "abc");
    ZoXMLGUIClient *client = &plugin;
    Plugin *base = &plugin;
    // The GUI-client base sits at another address than the QObject one.
    QVERIFY(static_cast<void *>(client) != static_cast<void *>(base));
    // The cast by name has to return the adjusted address of the GUI-client base. Returning the
    // object's own address would give callers a broken pointer.
    QCOMPARE(plugin.qt_metacast("ZoXMLGUIClient"), static_cast<void *>(client));
    QCOMPARE(plugin.qt_metacast("VantrelInterface::Plugin"), static_cast<void *>(base));

    const QMetaObject &mo = Plugin::staticMetaObject;
    QCOMPARE(mo.className(), "VantrelInterface::Plugin");
    // Subtracting the offset leaves out inherited methods, so this counts only what Plugin itself
    // declares. Adding a signal, slot or invokable to Plugin changes the number.
    QCOMPARE(mo.methodCount() - mo.methodOffset(), 1);
    const QMetaMethod slot = mo.method(mo.methodOffset());
    QCOMPARE(slot.methodSignature(), QByteArray("slotConfigUpdated()"));
    QCOMPARE(slot.methodType(), QMetaMethod::Slot);
    QCOMPARE(slot.access(), QMetaMethod::Public);
    QCOMPARE(mo.propertyCount() - mo.propertyOffset(), 0);
    QCOMPARE(mo.classInfoCount() - mo.classInfoOffset(), 0);

    // Sender and receiver share a thread, so the call is direct and the counter can be read at
    // once. It shows that the slot reaches the virtual configUpdated().
    QVERIFY(QMetaObject::invokeMethod(&plugin, "slotConfigUpdated"));
    QCOMPARE(plugin.configUpdatedCalls, 1);
}

void tst_Plugin::actionsAreListedNotOwned()
{
    // The actions have no parent and belong to these pointers. If the plug-in deleted them too,
    // they would be freed twice at the end of the test.
    auto newAction = std::make_unique<QAction>();
    auto otherAction = std::make_unique<QAction>();
    QPointer<QAction> watchNew(newAction.get());
    auto plugin = std::make_unique<TestPlugin>(m_core.get(), "abc");

    plugin->insertNewAction(newAction.get());
    plugin->insertNewAction(otherAction.get());
    // Inserting the same action again is deliberate: the list keeps duplicates and insertion
    // order, giving new, other, new.
    plugin->insertNewAction(newAction.get());
    plugin->insertSyncAction(otherAction.get());
    QCOMPARE(plugin->newActions(), (QList<QAction *> { newAction.get(), otherAction.get(), newAction.get() }));
    QCOMPARE(plugin->syncActions(), QList<QAction *> { otherAction.get() });

    plugin.reset();
    QVERIFY(!watchNew.isNull());
}

void tst_Plugin::partIsBuiltOnceAndAnnouncedOnce()
{
    TestPlugin plugin(m_core.get(), "abc");
    plugin.builder = loadFixture;
    ZoParts::Part *part = plugin.part();
    QVERIFY2(part, qPrintable(m_core->lastErrorMessage()));
    // The second call must return the stored part. The counters below would read 2 if it built,
    // filtered or announced the part again.
    QCOMPARE(plugin.part(), part);

    QCOMPARE(plugin.buildCalls, 1);
    QCOMPARE(plugin.hiddenListAsked, 1);
    QCOMPARE(m_core->created.size(), 1);
    QCOMPARE(m_core->created.first().first, static_cast<Plugin *>(&plugin));
    QCOMPARE(m_core->created.first().second, part);
    // Made by the host window from the plugin file.
    QCOMPARE(part->parent(), static_cast<QObject *>(m_core.get()));
    QCOMPARE(part->metaObject()->className(), "FixturePart");
}

void tst_Plugin::buildPartReturningNullIsRetried()
{
    TestPlugin plugin(m_core.get(), "abc");
    // With no builder set, buildPart() returns null. That result must not be remembered, and it
    // must cause no announcement, no question about hidden actions and no file.
    QVERIFY(!plugin.part());
    QCOMPARE(plugin.buildCalls, 1);
    QVERIFY(m_core->created.isEmpty());
    QCOMPARE(plugin.hiddenListAsked, 0);
    QVERIFY(!QFileInfo::exists(defaultFile(QStringLiteral("abc"))));

    plugin.builder = loadFixture;
    ZoParts::Part *part = plugin.part();
    QVERIFY2(part, qPrintable(m_core->lastErrorMessage()));
    // One failed and one successful attempt make two calls, but only the successful one is
    // announced.
    QCOMPARE(plugin.buildCalls, 2);
    QCOMPARE(m_core->createdParts(), QList<ZoParts::Part *> { part });
    QVERIFY(QFileInfo::exists(defaultFile(QStringLiteral("abc"))));
}

void tst_Plugin::partDeletedOutsideIsForgottenAndRebuilt()
{
    TestPlugin plugin(m_core.get(), "abc");
    plugin.builder = loadFixture;
    plugin.hidden = QStringList { QStringLiteral("fixture_print") };

    // Selecting before any part exists builds nothing and still selects.
    plugin.aboutToSelect();
    QCOMPARE(plugin.selectCalls, 1);
    QCOMPARE(plugin.buildCalls, 0);
    // Even the vantrel subfolder must not have been created.
    QVERIFY(QDir(m_dataPath).isEmpty());

    QPointer<ZoParts::Part> first = plugin.part();
    QVERIFY2(first, qPrintable(m_core->lastErrorMessage()));
    const QString file = defaultFile(QStringLiteral("abc"));
    const QByteArray written = readFile(file);
    QVERIFY(!written.isEmpty());
    // A longer stale file must be replaced whole by the next creation.
    QVERIFY(writeFile(file, written + QByteArray(200, ' ') + "<!-- stale -->"));

    delete first.data();
    // The plug-in forgot the part: selecting touches nothing.
    plugin.aboutToSelect();
    QCOMPARE(plugin.selectCalls, 2);
    QCOMPARE(plugin.buildCalls, 1);

    ZoParts::Part *second = plugin.part();
    QVERIFY2(second, qPrintable(m_core->lastErrorMessage()));
    QCOMPARE(plugin.buildCalls, 2);
    // The list is asked for once per creation, so the rebuilt part is filtered afresh rather than
    // from a remembered answer.
    QCOMPARE(plugin.hiddenListAsked, 2);
    QCOMPARE(m_core->created.size(), 2);
    QCOMPARE(m_core->created.last().second, second);
    QCOMPARE(readFile(file), written);
    QCOMPARE(toolBarActions(second->domDocument()),
        (QStringList { QStringLiteral("fixture_new"), QStringLiteral("fixture_find") }));
}

void tst_Plugin::partDroppedByTheHostWhileAnnounced()
{
    TestPlugin plugin(m_core.get(), "abc");
    plugin.builder = loadFixture;
    m_core->deleteAnnouncedParts = true;
    // The part is built and announced, then lost during the announcement. part() has to notice
    // this and return null instead of a dangling pointer, and the next call has to build again.
    QVERIFY(!plugin.part());
    QCOMPARE(m_core->created.size(), 1);

    m_core->deleteAnnouncedParts = false;
    QVERIFY(plugin.part());
    QCOMPARE(plugin.buildCalls, 2);
    QCOMPARE(m_core->created.size(), 2);
}

void tst_Plugin::destructor_data()
{
    QTest::addColumn<bool>("deletedOutside");
    QTest::newRow("deletes its live part") << false;
    QTest::newRow("part deleted outside first") << true;
}

void tst_Plugin::destructor()
{
    QFETCH(bool, deletedOutside);
    // Held by pointer so that the plug-in can be destroyed in the middle of the test, while the
    // host and the QPointer to the part are still there to be checked.
    auto plugin = std::make_unique<TestPlugin>(m_core.get(), "abc");
    plugin->builder = loadFixture;
    QPointer<ZoParts::Part> part = plugin->part();
    QVERIFY2(part, qPrintable(m_core->lastErrorMessage()));
    if (deletedOutside)
        delete part.data();

    // A second delete of a part deleted outside shows up as a crash (or
    // under AddressSanitizer as a double free) right here.
    plugin.reset();
    QVERIFY(part.isNull());
    QCOMPARE(m_core->created.size(), 1);
}

void tst_Plugin::loadPartAsksTheHostAndKeepsNothing()
{
    TestPlugin plugin(m_core.get(), "abc");

    // No library name set: the host is asked for the empty name.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\"Could not find plugin")));
    QVERIFY(!plugin.loadPart());
    QCOMPARE(m_core->lastErrorMessage(), QStringLiteral("Could not find plugin \"\""));

    // A part that loadPart() returns is neither kept nor announced.
    plugin.setPartLibraryName(fixtureLibrary);
    ZoParts::Part *loaded = plugin.loadPart();
    QVERIFY2(loaded, qPrintable(m_core->lastErrorMessage()));
    // loadPart() was called directly, so buildPart() never ran, and the steps that follow it in
    // part(), such as announcing and writing files, did not run either.
    QCOMPARE(plugin.buildCalls, 0);
    QVERIFY(m_core->created.isEmpty());
    QVERIFY(QDir(m_dataPath).isEmpty());

    // The host hands out the part it registered; part() then keeps it.
    plugin.builder = loadFixture;
    QCOMPARE(plugin.part(), loaded);
    QCOMPARE(plugin.buildCalls, 1);
    QCOMPARE(m_core->createdParts(), QList<ZoParts::Part *> { loaded });
}

void tst_Plugin::toolBarWalk_data()
{
    // Each row gives the part's GUI document, the names to hide and the document that must result.
    // The expected text is normalised by serialised(), so its layout does not matter.
    QTest::addColumn<QString>("document");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QString>("expected");

    const QStringList x { QStringLiteral("x") };
    const QString abc = QStringLiteral("<gui><ToolBar name=\"t\"><Action name=\"a\"/><Action name=\"b\"/>"
                                       "<Action name=\"c\"/></ToolBar></gui>");

    QTest::newRow("tag names in any case; emptied tool bars stay")
        << QStringLiteral("<gui><toolbar name=\"a\"><action name=\"x\"/><ACTION name=\"x\"/></toolbar>"
                          "<TOOLBAR name=\"b\"><action name=\"x\"/><ACTION name=\"x\"/></TOOLBAR></gui>")
        << x << QStringLiteral("<gui><toolbar name=\"a\"/><TOOLBAR name=\"b\"/></gui>");
    QTest::newRow("names match case-sensitively")
        << QStringLiteral("<gui><ToolBar name=\"t\"><Action name=\"print\"/></ToolBar></gui>")
        << QStringList { QStringLiteral("Print") }
        << QStringLiteral("<gui><ToolBar name=\"t\"><Action name=\"print\"/></ToolBar></gui>");
    // Removing an element while walking its siblings can lose the place: if the walk stopped or
    // skipped after removing a, then b would survive. Only c may remain.
    QTest::newRow("adjacent hidden actions")
        << abc << QStringList { QStringLiteral("a"), QStringLiteral("b") }
        << QStringLiteral("<gui><ToolBar name=\"t\"><Action name=\"c\"/></ToolBar></gui>");
    QTest::newRow("hidden action between kept ones")
        << abc << QStringList { QStringLiteral("b") }
        << QStringLiteral("<gui><ToolBar name=\"t\"><Action name=\"a\"/><Action name=\"c\"/></ToolBar></gui>");
    QTest::newRow("action under the root stays")
        << QStringLiteral("<gui><Action name=\"x\"/><ToolBar name=\"t\"/></gui>") << x
        << QStringLiteral("<gui><Action name=\"x\"/><ToolBar name=\"t\"/></gui>");
    QTest::newRow("action in a menu stays")
        << QStringLiteral("<gui><MenuBar><Menu name=\"m\"><Action name=\"x\"/></Menu></MenuBar>"
                          "<Menu name=\"n\"><Action name=\"x\"/></Menu></gui>")
        << x
        << QStringLiteral("<gui><MenuBar><Menu name=\"m\"><Action name=\"x\"/></Menu></MenuBar>"
                          "<Menu name=\"n\"><Action name=\"x\"/></Menu></gui>");
    // Only direct children of the tool bar are removed. Of the two actions named x, the one inside
    // Group stays and the one beside it goes.
    QTest::newRow("action a level deeper in a tool bar stays")
        << QStringLiteral(
               "<gui><ToolBar name=\"t\"><Group><Action name=\"x\"/></Group><Action name=\"x\"/></ToolBar></gui>")
        << x << QStringLiteral("<gui><ToolBar name=\"t\"><Group><Action name=\"x\"/></Group></ToolBar></gui>");
    QTest::newRow("action without a name kept")
        << QStringLiteral("<gui><ToolBar name=\"t\"><Action/><Action name=\"x\"/></ToolBar></gui>") << x
        << QStringLiteral("<gui><ToolBar name=\"t\"><Action/></ToolBar></gui>");
    // A missing name attribute reads as an empty string, which equals the null string in the list.
    // The action named x is not listed here, so it stays.
    QTest::newRow("action without a name removed by a hidden empty string")
        << QStringLiteral("<gui><ToolBar name=\"t\"><Action/><Action name=\"x\"/></ToolBar></gui>")
        << QStringList { QString() } << QStringLiteral("<gui><ToolBar name=\"t\"><Action name=\"x\"/></ToolBar></gui>");
    // The ActionList shares the hidden name but not the tag, so it must stay. The text holds
    // letters outside ASCII and outside Latin-1, so a wrong encoding shows up in the byte
    // comparison.
    QTest::newRow("other tool bar children stay; text written as UTF-8")
        << QStringLiteral("<gui><ToolBar name=\"t\"><text>W\u00f6rk \u2013 \u65e5</text><Separator/>"
                          "<ActionList name=\"x\"/><Action name=\"x\"/></ToolBar></gui>")
        << x
        << QStringLiteral("<gui><ToolBar name=\"t\"><text>W\u00f6rk \u2013 \u65e5</text><Separator/>"
                          "<ActionList name=\"x\"/></ToolBar></gui>");
    // The default file is written even when there is nothing to remove.
    QTest::newRow("nothing hidden: written unchanged") << abc << QStringList() << abc;
}

void tst_Plugin::toolBarWalk()
{
    QFETCH(QString, document);
    QFETCH(QStringList, hidden);
    QFETCH(QString, expected);
    const QByteArray expectedBytes = serialised(expected);
    // Guards the test itself: a malformed expected document gives empty bytes, which would equal
    // the result of reading a missing file.
    QVERIFY(!expectedBytes.isEmpty());

    TestPlugin plugin(m_core.get(), "walk");
    plugin.builder = partFrom(document);
    plugin.hidden = hidden;
    ZoParts::Part *part = plugin.part();
    QVERIFY(part);
    QCOMPARE(plugin.hiddenListAsked, 1);

    const QByteArray bytes = readFile(defaultFile(QStringLiteral("walk")));
    QCOMPARE(QString::fromUtf8(bytes), QString::fromUtf8(expectedBytes)); // readable on failure
    QCOMPARE(bytes, expectedBytes);
    // The part's client was switched to the written file and read it back.
    QVERIFY2(part->xmlError().isEmpty(), qPrintable(part->xmlError()));
    QCOMPARE(part->domDocument().toString(1).toUtf8(), expectedBytes);
}

void tst_Plugin::shellToolBarLacksHiddenActions_data()
{
    QTest::addColumn<QByteArray>("localFileContent");
    QTest::addColumn<QStringList>("expectedToolBar");

    // Empty content means that no local file is written, so the client falls back to the default
    // file.
    QTest::newRow("default file") << QByteArray()
                                  << QStringList { QStringLiteral("fixture_new"), QStringLiteral("fixture_find") };
    // The user's tool bar is used, but the shell's rule wins over it.
    QTest::newRow("local file naming the hidden action")
        << QByteArray("<gui><ToolBar name=\"mainToolBar\"><Action name=\"fixture_find\"/>"
                      "<Action name=\"fixture_print\"/></ToolBar></gui>")
        << QStringList { QStringLiteral("fixture_find") };
}

void tst_Plugin::shellToolBarLacksHiddenActions()
{
    QFETCH(QByteArray, localFileContent);
    QFETCH(QStringList, expectedToolBar);

    if (!localFileContent.isEmpty()) {
        // The local file has to exist before part() runs, because that is when the client is
        // switched and reads it. The plug-in has not made the folder yet, so the test does.
        QVERIFY(QDir().mkpath(m_dataPath + QLatin1String("/vantrel")));
        QVERIFY(writeFile(localFile(QStringLiteral("abc")), localFileContent));
    }
    TestPlugin plugin(m_core.get(), "abc");
    plugin.builder = loadFixture;
    plugin.hidden = QStringList { QStringLiteral("fixture_print") };
    ZoParts::Part *part = plugin.part();
    QVERIFY2(part, qPrintable(m_core->lastErrorMessage()));

    // The shell builds its GUI from the part, as it does when it shows it.
    m_core->activatePart(part);
    const QToolBar *bar = m_core->toolBar(QStringLiteral("mainToolBar"));
    QVERIFY(bar);
    // With the local file, fixture_new is absent because the user's bar does not list it, and
    // fixture_print because it is hidden. This leaves fixture_find alone.
    QCOMPARE(objectNames(bar->actions()), expectedToolBar);
    // The default file lacks the hidden action whichever file the client reads.
    QDomDocument written;
    QVERIFY(written.setContent(readFile(defaultFile(QStringLiteral("abc")))));
    QCOMPARE(toolBarActions(written), (QStringList { QStringLiteral("fixture_new"), QStringLiteral("fixture_find") }));
}

void tst_Plugin::noGuiFilesWithoutPluginName()
{
    // An empty plug-in name is not a null one: null falls back to the app name, while empty
    // switches the GUI files off. The object name still comes from the app name.
    TestPlugin plugin(m_core.get(), "abc", "");
    QCOMPARE(plugin.objectName(), QStringLiteral("abc"));
    plugin.builder = loadFixture;
    plugin.hidden = QStringList { QStringLiteral("fixture_print") };

    ZoParts::Part *part = plugin.part();
    QVERIFY2(part, qPrintable(m_core->lastErrorMessage()));
    QCOMPARE(m_core->created.size(), 1);
    plugin.aboutToSelect();
    QCOMPARE(plugin.selectCalls, 1);

    // Without files there is no filtering, so fixture_print stays on the tool bar although it is
    // listed as hidden.
    QCOMPARE(plugin.hiddenListAsked, 0);
    QCOMPARE(toolBarActions(part->domDocument()), allFixtureActions);
    QVERIFY(part->xmlFile().isEmpty());
    QVERIFY(part->localXMLFile().isEmpty());
    QVERIFY(QDir(m_dataPath).isEmpty());
}

void tst_Plugin::aboutToSelect_data()
{
    QTest::addColumn<QString>("clientDefault");
    QTest::addColumn<QString>("clientLocal");
    QTest::addColumn<bool>("switched");

    // "default"/"local" stand for the plug-in's own files; anything else is a
    // file elsewhere.
    QTest::newRow("client names both files") << QStringLiteral("default") << QStringLiteral("local") << false;
    // One differing name is enough to require a switch. This row and the next change one name
    // each, so a check that compared only one of the two would fail.
    QTest::newRow("client names another local file")
        << QStringLiteral("default") << QStringLiteral("/elsewhere/local.rc") << true;
    QTest::newRow("client names another default file")
        << QStringLiteral("/elsewhere/default.rc") << QStringLiteral("local") << true;
}

void tst_Plugin::aboutToSelect()
{
    QFETCH(QString, clientDefault);
    QFETCH(QString, clientLocal);
    QFETCH(bool, switched);
    const QString ownDefault = defaultFile(QStringLiteral("abc"));
    // The local file is the component's, named by the part's document.
    const QString ownLocal = localFile(QStringLiteral("fixture"));

    TestPlugin plugin(m_core.get(), "abc");
    plugin.builder = loadFixture;
    ZoParts::Part *part = plugin.part();
    QVERIFY2(part, qPrintable(m_core->lastErrorMessage()));
    QCOMPARE(part->xmlFile(), ownDefault);
    QCOMPARE(part->localXMLFile(), ownLocal);
    if (switched)
        part->replaceXMLFile(clientDefault == QLatin1String("default") ? ownDefault : clientDefault,
            clientLocal == QLatin1String("local") ? ownLocal : clientLocal);

    // A switch reloads the client's document from the default file, so the
    // document's identity tells whether the client was switched.
    const QDomDocument before = part->domDocument();
    plugin.aboutToSelect();
    QCOMPARE(plugin.selectCalls, 1);
    // select() comes after the switch.
    QCOMPARE(plugin.xmlFileAtSelect, ownDefault);
    QCOMPARE(plugin.localXmlFileAtSelect, ownLocal);
    QCOMPARE(part->domDocument() == before, !switched);

    // Once switched, selecting again leaves the client alone.
    const QDomDocument after = part->domDocument();
    plugin.aboutToSelect();
    QCOMPARE(plugin.selectCalls, 2);
    QVERIFY(part->domDocument() == after);
}

void tst_Plugin::defaultFileNotWritten_data()
{
    QTest::addColumn<QString>("trouble");
    QTest::addColumn<QString>("reason"); // in the warning, when it is the library's own

    QTest::newRow("the data folder is a file") << QStringLiteral("blocked") << QString();
    QTest::newRow("a folder in its place") << QStringLiteral("folder") << QString();
#ifdef Q_OS_UNIX
    QTest::newRow("a FIFO in its place") << QStringLiteral("fifo") << QStringLiteral("not a regular file");
    // A file that cannot grow stands for the full disk.
    QTest::newRow("the disk is full") << QStringLiteral("full") << QString();
#endif
}

// The default file cannot be written: the part keeps its menus and tool bars
// without the hidden actions, a FIFO keeps nobody waiting, and nothing half
// written is left to be read back as a GUI without menus.
void tst_Plugin::defaultFileNotWritten()
{
    QFETCH(QString, trouble);
    QFETCH(QString, reason);

    const QString file = defaultFile(QStringLiteral("abc"));
    const QString folder = QFileInfo(file).absolutePath();
    // A regular file where the directory should be: neither the directory nor
    // the file in it can be made, whatever the user's rights.
    if (trouble == QLatin1String("blocked"))
        QVERIFY(writeFile(folder, "not a directory"));
    else
        QVERIFY(QDir().mkpath(trouble == QLatin1String("folder") ? file : folder));
#ifdef Q_OS_UNIX
    if (trouble == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
#endif
    const QRegularExpression warning(QLatin1Char('^')
        + QRegularExpression::escape(QLatin1String("error writing to \"") + file + QLatin1String("\": ") + reason));
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^error writing to")));

    TestPlugin plugin(m_core.get(), "abc");
    plugin.builder = loadFixture;
    plugin.hidden = QStringList { QStringLiteral("fixture_print") };
    const auto build = [&] {
#ifdef Q_OS_UNIX
        if (trouble == QLatin1String("full")) {
            return whileFilesCannotGrow([&] { return plugin.part(); });
        }
#endif
        return plugin.part();
    };
    QTest::ignoreMessage(QtWarningMsg, warning);
    QPointer<ZoParts::Part> part = build();
    QVERIFY2(part, qPrintable(m_core->lastErrorMessage()));
    QCOMPARE(m_core->createdParts(), QList<ZoParts::Part *> { part.data() });
    // The removals stay in the part's document, but the client is not switched.
    const QStringList shown { QStringLiteral("fixture_new"), QStringLiteral("fixture_find") };
    QCOMPARE(toolBarActions(part->domDocument()), shown);
    QVERIFY(part->xmlFile().isEmpty());

    // What stands in the file's place is refused as a GUI definition, not read as an empty one.
    if (trouble == QLatin1String("folder") || trouble == QLatin1String("fifo"))
        QTest::ignoreMessage(
            QtWarningMsg, qPrintable(QStringLiteral("Cannot read GUI definition %1: not a regular file").arg(file)));
    plugin.aboutToSelect();
    QCOMPARE(plugin.xmlFileAtSelect, file);
    QCOMPARE(plugin.localXmlFileAtSelect, localFile(QStringLiteral("fixture")));
    QCOMPARE(toolBarActions(part->domDocument()), shown);

    // One warning for each creation of the part.
    delete part.data();
    QTest::ignoreMessage(QtWarningMsg, warning);
    QVERIFY(build());
    QCOMPARE(m_core->created.size(), 2);
    if (trouble == QLatin1String("blocked")) {
        QCOMPARE(readFile(folder), QByteArray("not a directory"));
    } else {
        const QFileInfo left(file);
        QCOMPARE(left.exists(), trouble != QLatin1String("full"));
        QCOMPARE(left.isDir(), trouble == QLatin1String("folder"));
        QVERIFY(!left.isFile());
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
    }
}

void tst_Plugin::localFileIsTheComponents_data()
{
    QTest::addColumn<QString>("documentName"); // of the part's GUI document
    QTest::addColumn<bool>("pluginFile"); // a local file named after the plug-in, as earlier versions wrote
    QTest::addColumn<bool>("componentFile"); // the component's user file already there
    QTest::addColumn<QString>("used"); // the local file the part reads
    QTest::addColumn<QString>("shortcut"); // fixture_find's after the switch

    QTest::newRow("the component's file") << "fixture" << false << true << "fixture"
                                          << "Ctrl+J";
    QTest::newRow("the plug-in's file carried over once") << "fixture" << true << false << "fixture"
                                                          << "Ctrl+P";
    QTest::newRow("the component's file wins") << "fixture" << true << true << "fixture"
                                               << "Ctrl+J";
    QTest::newRow("a nameless document keeps the plug-in's file") << "" << true << false << "abc"
                                                                  << "Ctrl+P";
}

// The shell's part reads the component's user file, the one the component's
// own program writes; a file that earlier versions named after the plug-in
// is taken over when there is none yet, and left as it was.
void tst_Plugin::localFileIsTheComponents()
{
    QFETCH(QString, documentName);
    QFETCH(bool, pluginFile);
    QFETCH(bool, componentFile);
    QFETCH(QString, used);
    QFETCH(QString, shortcut);

    const auto localWith = [](const QString &name, const char *keys) {
        return QStringLiteral("<gui name=\"%1\"><ActionProperties><Action name=\"fixture_find\" shortcut=\"%2\"/>"
                              "</ActionProperties></gui>")
            .arg(name, QLatin1String(keys))
            .toUtf8();
    };
    QVERIFY(QDir().mkpath(m_dataPath + QLatin1String("/vantrel")));
    const QByteArray former = localWith(QStringLiteral("abc"), "Ctrl+P");
    if (pluginFile)
        QVERIFY(writeFile(localFile(QStringLiteral("abc")), former));
    if (componentFile)
        QVERIFY(writeFile(localFile(QStringLiteral("fixture")), localWith(QStringLiteral("fixture"), "Ctrl+J")));

    // Nothing to carry over is no failure to report.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Cannot carry")));
    TestPlugin plugin(m_core.get(), "abc");
    plugin.builder = [documentName](TestPlugin *owner) {
        auto *part = new ZoParts::Part(owner->core());
        for (const QString &name : allFixtureActions)
            part->addAction(name, new QAction(name, part));
        part->setXML(QStringLiteral("<gui name=\"%1\"><ToolBar name=\"mainToolBar\"><Action name=\"fixture_find\"/>"
                                    "</ToolBar></gui>")
                         .arg(documentName));
        return part;
    };
    ZoParts::Part *part = plugin.part();
    QVERIFY2(part, qPrintable(m_core->lastErrorMessage()));
    plugin.aboutToSelect();
    QCOMPARE(part->localXMLFile(), localFile(used));
    QCOMPARE(part->action(QStringLiteral("fixture_find"))->shortcut(), QKeySequence(shortcut));
    // The plug-in's file is never changed.
    if (pluginFile)
        QCOMPARE(readFile(localFile(QStringLiteral("abc"))), former);
}

// Creates a QApplication, not just a core application, when Qt Widgets is in use. The fixture's
// label and the host's tool bars need one.
QTEST_MAIN(tst_Plugin)
#include "tst_plugin.moc"
