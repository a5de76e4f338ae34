// SPDX-License-Identifier: LGPL-2.1-or-later
// Tests of the GUI-client layer: client and factory lifetimes, shared documents, GUI files and the menus and tool bars
// built from them.
#include <Zo/zoparts_part.h>
#include <Zo/zoxmlguibuilder.h>
#include <Zo/zoxmlguiclient.h>
#include <Zo/zoxmlguifactory.h>
#include <Zo/zoxmlguiwindow.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTranslator>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace
{
// A client with a document and the actions it names, made from "name" strings.
class Client : public ZoXMLGUIClient
{
public:
    // Without a document the client starts empty, as the tests of file loading need. The text of
    // an action is its name, so what actionTexts() returns can be compared directly with the names
    // in the XML.
    explicit Client(const QString &xml = QString(), const QStringList &actionNames = QStringList())
    {
        if (!xml.isEmpty())
            setXML(xml);
        for (const QString &name : actionNames) {
            m_actions.push_back(std::make_unique<QAction>(name));
            addAction(name, m_actions.back().get());
        }
    }

private:
    // The client owns its actions; they have no QObject parent. Members are destroyed before the
    // base class, so the actions are gone, and have left their widgets, by the time the
    // ZoXMLGUIClient destructor runs.
    std::vector<std::unique_ptr<QAction>> m_actions;
};

// For "bar" and the one action "a" this gives <gui><ToolBar name="bar"><Action
// name="a"/></ToolBar></gui>. Names go in unescaped, so they must not contain a quote, an
// ampersand or a less-than sign.
QString toolBarXml(const QString &bar, const QStringList &actions)
{
    QString xml = QLatin1String("<gui><ToolBar name=\"") + bar + QLatin1String("\">");
    for (const QString &action : actions)
        xml += QLatin1String("<Action name=\"") + action + QLatin1String("\"/>");
    return xml + QLatin1String("</ToolBar></gui>");
}

// The texts of a widget's actions, "|" for a separator and ">name" for a sub-menu.
QStringList actionTexts(const QWidget *widget)
{
    // The widget must exist: it is dereferenced at once, and the tests pass the results of
    // toolBar() and menu() straight in.
    QStringList texts;
    const QList<QAction *> actions = widget->actions();
    for (const QAction *action : actions) {
        // Separators and sub-menus are actions too, so they are sorted out before the text is
        // taken. A sub-menu is listed by its object name and not by its title: the one titled
        // "Recent" appears as ">recent".
        if (action->isSeparator())
            texts.append(QStringLiteral("|"));
        else if (action->menu())
            texts.append(QLatin1Char('>') + action->menu()->objectName());
        else
            texts.append(action->text());
    }
    return texts;
}

// The names come in document order from any depth. The tag is matched exactly, so a lower-case
// "action" is not found, while an Action element inside ActionProperties would be counted along
// with those on the bars.
QStringList actionElements(const QDomDocument &document)
{
    QStringList names;
    const QDomNodeList actions = document.elementsByTagName(QStringLiteral("Action"));
    for (int i = 0; i < actions.size(); ++i)
        names.append(actions.at(i).toElement().attribute(QStringLiteral("name")));
    return names;
}
}

// The class has no members and no init slot: the tests build the windows, clients and files they
// need themselves, so one can run alone or be moved without affecting the others.
class tst_ZoXmlGui : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void destroyedClientLeavesFactory();
    void destroyedFactoryDetachesClients_data();
    void destroyedFactoryDetachesClients();
    void clientMovesBetweenFactories();
    void domDocumentSharesNodes();
    void builderMakesMenusAndToolBars();
    void replaceXMLFile_data();
    void replaceXMLFile();
    void replaceWithEmptyFile();
    void failedLoadKeepsDocument_data();
    void failedLoadKeepsDocument();
    void unusableDefaultFileKeepsGui_data();
    void unusableDefaultFileKeepsGui();
    void localFileVersion_data();
    void localFileVersion();
    void badLocalFile_data();
    void badLocalFile();
    void hiddenActionStaysHidden();
    void textsTranslated();
    void textsExtractedForLinguist();
};

// Deleting a client must take it out of its factory, announce that once and remove what was built
// for it.
void tst_ZoXmlGui::destroyedClientLeavesFactory()
{
    ZoXmlGuiWindow window;
    ZoXMLGUIFactory *factory = window.guiFactory();
    QVERIFY(factory);
    QCOMPARE(window.factory(), factory);

    // On the heap, so that the test can delete the client while the window and its factory live
    // on.
    auto *client
        = new Client(toolBarXml(QStringLiteral("mainToolBar"), { QStringLiteral("a") }), { QStringLiteral("a") });
    factory->addClient(client);
    QCOMPARE(client->factory(), factory);
    QVERIFY(window.toolBar(QStringLiteral("mainToolBar")));
    QList<ZoXMLGUIClient *> removed;
    // The signal comes while the client is being destroyed, so the slot just stores the pointer
    // and calls nothing on it. The count is checked right after the delete, with no return to the
    // event loop, so the signal has to arrive during the delete itself.
    connect(factory, &ZoXMLGUIFactory::clientRemoved, this, [&removed](ZoXMLGUIClient *gone) { removed.append(gone); });

    // Compared by address only: the client is gone.
    const auto address = reinterpret_cast<quintptr>(client);
    delete client;
    QCOMPARE(removed.size(), 1);
    QCOMPARE(reinterpret_cast<quintptr>(removed.first()), address);
    QVERIFY(!factory->clients().contains(removed.first()));
    QCOMPARE(factory->clients().size(), 1); // the window itself
    // Its tool bar went with it, and rebuilding touches nothing of it.
    QVERIFY(!window.toolBar(QStringLiteral("mainToolBar")));
    // If the factory still held something of the deleted client, this rebuild would reach freed
    // memory or bring the tool bar back.
    factory->rebuild();
    QVERIFY(window.toolBars().isEmpty());
}

void tst_ZoXmlGui::destroyedFactoryDetachesClients_data()
{
    QTest::addColumn<bool>("ownedByWindow");

    QTest::newRow("factory of its own") << false;
    QTest::newRow("factory of a window") << true;
}

// The reverse case of destroyedClientLeavesFactory(): the factory goes first, and the clients that
// outlive it must no longer point to it.
void tst_ZoXmlGui::destroyedFactoryDetachesClients()
{
    QFETCH(bool, ownedByWindow);

    Client outside(toolBarXml(QStringLiteral("bar"), { QStringLiteral("a") }), { QStringLiteral("a") });
    // A client with neither document nor actions has nothing built for it, but it must be detached
    // just the same.
    Client plain;
    ZoXmlGuiWindow *window = ownedByWindow ? new ZoXmlGuiWindow : nullptr;
    // A window owns its factory, which therefore ends with the window. The factory made here
    // belongs to the test, which deletes it below.
    ZoXMLGUIFactory *factory = window ? window->guiFactory() : new ZoXMLGUIFactory(nullptr);
    factory->addClient(&outside);
    factory->addClient(&plain);
    // A part that is the window's child is destroyed with it, after the factory.
    QPointer<ZoParts::Part> child;
    if (window) {
        child = new ZoParts::Part(window);
        child->setXML(toolBarXml(QStringLiteral("bar"), { QStringLiteral("b") }));
        factory->addClient(child);
    }

    if (window)
        delete window;
    else
        delete factory;

    // In the window row this shows that the part really was destroyed along with its parent, so
    // its destructor has run without harm. In the other row no part was made and the pointer is
    // null from the start.
    QVERIFY(!child);
    QVERIFY(!outside.factory());
    QVERIFY(!plain.factory());
    // A document change or the client's own end must not reach the freed factory.
    QVERIFY(outside.setXML(toolBarXml(QStringLiteral("other"), { QStringLiteral("a") })));
}

void tst_ZoXmlGui::clientMovesBetweenFactories()
{
    ZoXMLGUIFactory first(nullptr);
    ZoXMLGUIFactory second(nullptr);
    Client client;

    first.addClient(&client);
    // Adding the client to a second factory must take it out of the first, because a client
    // reports a single factory. The repeated call on the next line must change nothing: the list
    // still holds the client once, not twice.
    second.addClient(&client);
    second.addClient(&client);
    QCOMPARE(client.factory(), &second);
    QVERIFY(first.clients().isEmpty());
    QCOMPARE(second.clients(), QList<ZoXMLGUIClient *> { &client });

    second.removeClient(&client);
    QVERIFY(!client.factory());
    QVERIFY(second.clients().isEmpty());
}

// domDocument() returns a handle to the client's own nodes and not a copy. Changes made through
// any such handle must therefore show in the others and in the next rebuild.
void tst_ZoXmlGui::domDocumentSharesNodes()
{
    ZoXmlGuiWindow window;
    auto *part = new ZoParts::Part(&window);
    part->setXML(
        toolBarXml(QStringLiteral("mainToolBar"), { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }));
    // The actions are declared after the window and so are destroyed before it; QAction takes
    // itself off the widgets that show it.
    QAction a(QStringLiteral("a")), b(QStringLiteral("b")), c(QStringLiteral("c"));
    part->addAction(QStringLiteral("a"), &a);
    part->addAction(QStringLiteral("b"), &b);
    part->addAction(QStringLiteral("c"), &c);
    window.guiFactory()->addClient(part);
    QCOMPARE(actionTexts(window.toolBar(QStringLiteral("mainToolBar"))),
        (QStringList { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }));

    // Remove "b" through one handle and rename the bar through another.
    QDomDocument handle = part->domDocument();
    QDomElement bar = handle.documentElement().firstChildElement(QStringLiteral("ToolBar"));
    // The bar holds "a", "b" and "c", so index 1 is "b".
    bar.removeChild(bar.elementsByTagName(QStringLiteral("Action")).at(1));
    // The handle is a temporary that ends with this statement. The new name survives because it is
    // written to the shared node; with a copy it would be lost here.
    part->domDocument().documentElement().firstChildElement().setAttribute(
        QStringLiteral("name"), QStringLiteral("renamed"));

    // Each change is read back through a handle other than the one it was made with: the removal
    // through a fresh one, the renaming through the one taken earlier.
    QCOMPARE(actionElements(part->domDocument()), (QStringList { QStringLiteral("a"), QStringLiteral("c") }));
    QCOMPARE(handle.documentElement().firstChildElement().attribute(QStringLiteral("name")), QStringLiteral("renamed"));
    // QDom nodes notify nobody, so the window needs a rebuild to follow the edits. The bar must
    // then be found under its new name, and not under the old one as well.
    window.guiFactory()->rebuild();
    QVERIFY(!window.toolBar(QStringLiteral("mainToolBar")));
    QCOMPARE(actionTexts(window.toolBar(QStringLiteral("renamed"))),
        (QStringList { QStringLiteral("a"), QStringLiteral("c") }));
}

// Two clients share a tool bar and a menu by name, and each must add to them without disturbing
// what the other put there. Removing the second client afterwards must undo exactly its share.
void tst_ZoXmlGui::builderMakesMenusAndToolBars()
{
    ZoXmlGuiWindow window;
    Client first(
        QStringLiteral("<gui name=\"first\">"
                       "<MenuBar><Menu name=\"file\"><text>&amp;File</text>"
                       "<Action name=\"open\"/><Separator/>"
                       "<Menu name=\"recent\"><text>Recent</text><Action name=\"last\"/></Menu>"
                       "</Menu></MenuBar>"
                       "<ToolBar name=\"mainToolBar\"><text>Main</text>"
                       "<Action name=\"open\"/><Separator/><Action name=\"last\"/><Action name=\"unknown\"/></ToolBar>"
                       "</gui>"),
        { QStringLiteral("open"), QStringLiteral("last") });
    // Element names are matched whatever their case; bars of one name merge.
    Client second(QStringLiteral("<gui name=\"second\"><toolbar name=\"mainToolBar\"><action name=\"print\"/></toolbar>"
                                 "<ToolBar name=\"extra\"><Action name=\"print\"/></ToolBar>"
                                 "<MenuBar><Menu name=\"file\"><Action name=\"print\"/></Menu></MenuBar></gui>"),
        { QStringLiteral("print") });

    window.guiFactory()->addClient(&first);
    window.guiFactory()->addClient(&second);
    window.guiFactory()->rebuild(); // rebuilding does not duplicate

    QToolBar *main = window.toolBar(QStringLiteral("mainToolBar"));
    QVERIFY(main);
    // The title comes from the bar's text element in the first document; the second client's bar
    // of that name has no text and must not clear it.
    QCOMPARE(main->windowTitle(), QStringLiteral("Main"));
    // "open", the separator and "last" come from the first client. "unknown" has no action behind
    // it and is left out without leaving a gap. "print" follows from the second client, which was
    // added later.
    QCOMPARE(actionTexts(main),
        (QStringList { QStringLiteral("open"), QStringLiteral("|"), QStringLiteral("last"), QStringLiteral("print") }));
    QVERIFY(window.toolBar(QStringLiteral("extra")));
    // The two documents hold three tool bar elements, but two of them share a name and must end up
    // as one widget.
    QCOMPARE(window.findChildren<QToolBar *>().size(), 2);

    QMenu *file = window.menu(QStringLiteral("file"));
    QVERIFY(file);
    // The XML parser turns &amp; back into &, which Qt reads as the mark of the menu's shortcut
    // letter.
    QCOMPARE(file->title(), QStringLiteral("&File"));
    // The second client's "print" comes after the sub-menu, so merging appends at the end of the
    // existing menu.
    QCOMPARE(actionTexts(file),
        (QStringList {
            QStringLiteral("open"), QStringLiteral("|"), QStringLiteral(">recent"), QStringLiteral("print") }));
    // File, and the Settings menu the window adds for its standard actions.
    QCOMPARE(window.menuBar()->actions().size(), 2);
    auto *recent = file->findChild<QMenu *>(QStringLiteral("recent"));
    QVERIFY(recent);
    QCOMPARE(actionTexts(recent), QStringList { QStringLiteral("last") });

    // The second client leaves: its bar goes, the shared ones lose its action.
    window.guiFactory()->removeClient(&second);
    QVERIFY(!window.toolBar(QStringLiteral("extra")));
    QCOMPARE(window.findChildren<QToolBar *>().size(), 1);
    QCOMPARE(actionTexts(window.toolBar(QStringLiteral("mainToolBar"))),
        (QStringList { QStringLiteral("open"), QStringLiteral("|"), QStringLiteral("last") }));
    QCOMPARE(actionTexts(window.menu(QStringLiteral("file"))),
        (QStringList { QStringLiteral("open"), QStringLiteral("|"), QStringLiteral(">recent") }));
}

// Which document a client holds after switching to a default and a local file.
void tst_ZoXmlGui::replaceXMLFile_data()
{
    QTest::addColumn<bool>("defaultExists");
    QTest::addColumn<bool>("localExists");
    // The name of the bar the client must hold afterwards; it tells which of the three documents
    // was used: "default", "local" or the original "before".
    QTest::addColumn<QString>("bar");

    // The local tool bar has another name: there is nothing of the default's for it to replace.
    QTest::newRow("both: the default, merged") << true << true << QStringLiteral("default");
    QTest::newRow("default only") << true << false << QStringLiteral("default");
    // A local file holds the user's changes to a default. Without that default it is not used as a
    // document of its own.
    QTest::newRow("local only: nothing to merge it over") << false << true << QStringLiteral("before");
    QTest::newRow("neither: the document is kept") << false << false << QStringLiteral("before");
}

void tst_ZoXmlGui::replaceXMLFile()
{
    QFETCH(bool, defaultExists);
    QFETCH(bool, localExists);
    QFETCH(QString, bar);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString defaultFile = dir.filePath(QStringLiteral("default-test.rc"));
    const QString localFile = dir.filePath(QStringLiteral("local-test.rc"));
    // Gives true once the text was accepted for writing; the file is closed when f goes out of
    // scope, before the client reads it. The parameter bar hides the fetched column of the same
    // name.
    auto write = [](const QString &file, const QString &bar) {
        QFile f(file);
        return f.open(QIODevice::WriteOnly) && f.write(toolBarXml(bar, { QStringLiteral("a") }).toUtf8()) > 0;
    };
    if (defaultExists)
        QVERIFY(write(defaultFile, QStringLiteral("default")));
    if (localExists)
        QVERIFY(write(localFile, QStringLiteral("local")));

    ZoXmlGuiWindow window;
    Client client(toolBarXml(QStringLiteral("before"), { QStringLiteral("a") }), { QStringLiteral("a") });
    window.guiFactory()->addClient(&client);

    client.replaceXMLFile(defaultFile, localFile, false);
    // Both paths are remembered even in the rows where the files don't exist. A failed
    // setXMLFile() differs: it leaves xmlFile() empty, as failedLoadKeepsDocument() checks.
    QCOMPARE(client.xmlFile(), defaultFile);
    QCOMPARE(client.localXMLFile(), localFile);
    QCOMPARE(client.domDocument().documentElement().firstChildElement().attribute(QStringLiteral("name")), bar);
    // The window's GUI follows the new document.
    QVERIFY(window.toolBar(bar));
    // The bar of the former document must be gone and not stand beside the new one.
    QCOMPARE(window.toolBars().size(), 1);
}

// A part without menus or tool bars is saved as an empty file: reading it back
// gives an empty document, quietly.
void tst_ZoXmlGui::replaceWithEmptyFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString defaultFile = dir.filePath(QStringLiteral("default-empty.rc"));
    QFile f(defaultFile);
    // Opening for writing and closing again leaves a file of zero bytes. The file has to exist: a
    // missing default would keep the old document, as the "neither" row above shows.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();

    ZoXmlGuiWindow window;
    Client client(toolBarXml(QStringLiteral("before"), { QStringLiteral("a") }), { QStringLiteral("a") });
    window.guiFactory()->addClient(&client);
    // Set before the load, so that any warning from here on fails the test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    client.replaceXMLFile(defaultFile, dir.filePath(QStringLiteral("local-empty.rc")), false);
    QVERIFY2(client.xmlError().isEmpty(), qPrintable(client.xmlError()));
    // An empty file counts as a valid definition with nothing in it. The document "before" must
    // therefore be replaced and its tool bar removed, unlike after a failed load.
    QVERIFY(client.domDocument().documentElement().isNull());
    QVERIFY(window.toolBars().isEmpty());
}

// A document that cannot be read or parsed: false, the document kept, and one
// warning whose text is xmlError(), naming the file and where it broke.
void tst_ZoXmlGui::failedLoadKeepsDocument_data()
{
    QTest::addColumn<QString>("fileName"); // empty: the document is given as a string
    QTest::addColumn<QByteArray>("content"); // null: the file does not exist
    QTest::addColumn<QString>("errorStart");

    // The default QByteArray is null, which the test tells apart from an empty one: null means
    // that no file is written.
    QTest::newRow("missing file") << QStringLiteral("missing.rc") << QByteArray()
                                  << QStringLiteral("Cannot read GUI definition ");
    QTest::newRow("malformed file") << QStringLiteral("broken.rc") << QByteArray("<gui>\n<ToolBar name=\"x\">\n</gui>")
                                    << QStringLiteral("Cannot parse GUI definition ");
    // A document given as a string has no path, so the position follows the fixed words directly;
    // "1:" is the line where parsing failed.
    QTest::newRow("malformed string") << QString() << QByteArray("<gui><ToolBar></gui>")
                                      << QStringLiteral("Cannot parse GUI definition 1:");
}

void tst_ZoXmlGui::failedLoadKeepsDocument()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, errorStart);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = fileName.isEmpty() ? QString() : dir.filePath(fileName);
    if (!path.isEmpty() && !content.isNull()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(content), content.size());
    }

    Client client(toolBarXml(QStringLiteral("before"), { QStringLiteral("a") }));
    // ignoreMessage() takes up a single matching warning and fails the test if none comes.
    // Together with failOnWarning() on the next line, which catches whatever else is printed, this
    // demands exactly one warning.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(errorStart)));
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    const bool loaded = path.isEmpty() ? client.setXML(QString::fromUtf8(content)) : client.setXMLFile(path);

    QVERIFY(!loaded);
    QVERIFY2(client.xmlError().startsWith(errorStart), qPrintable(client.xmlError()));
    if (!path.isEmpty()) {
        QVERIFY2(client.xmlError().contains(path), qPrintable(client.xmlError()));
        // The path of a file that failed to load must not be recorded as the client's file.
        QVERIFY(client.xmlFile().isEmpty());
    }
    QCOMPARE(client.domDocument().documentElement().firstChildElement().attribute(QStringLiteral("name")),
        QStringLiteral("before"));

    // The next good document clears the error.
    QVERIFY(client.setXML(toolBarXml(QStringLiteral("after"), { QStringLiteral("a") })));
    // The error describes the latest load, so a caller can't mistake an old failure for a new one.
    QVERIFY(client.xmlError().isEmpty());
}

// A default file that is a FIFO or a folder is no GUI definition, not an
// empty one: the window keeps its menus and tool bars, and the warning says
// why. A FIFO without a writer would also block a plain open.
void tst_ZoXmlGui::unusableDefaultFileKeepsGui_data()
{
    QTest::addColumn<QString>("kind");

#ifdef Q_OS_UNIX
    QTest::newRow("FIFO") << QStringLiteral("fifo");
#endif
    QTest::newRow("folder") << QStringLiteral("folder");
}

void tst_ZoXmlGui::unusableDefaultFileKeepsGui()
{
    QFETCH(QString, kind);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString defaultFile = dir.filePath(QStringLiteral("default-odd.rc"));
    if (kind == QLatin1String("fifo")) {
#ifdef Q_OS_UNIX
        // Mode 0600 lets the owner read the FIFO, so a refusal must come from the kind of file and
        // not from its permissions.
        QCOMPARE(::mkfifo(QFile::encodeName(defaultFile).constData(), 0600), 0);
#endif
    } else {
        // A folder is made under the very name where the GUI file is expected.
        QVERIFY(QDir().mkpath(defaultFile));
    }

    ZoXmlGuiWindow window;
    Client client(toolBarXml(QStringLiteral("before"), { QStringLiteral("a") }), { QStringLiteral("a") });
    window.guiFactory()->addClient(&client);
    // The full text is compared, so the warning and xmlError() have to agree word for word,
    // including the path.
    const QString expected = QStringLiteral("Cannot read GUI definition %1: not a regular file").arg(defaultFile);
    QTest::ignoreMessage(QtWarningMsg, qPrintable(expected));
    client.replaceXMLFile(defaultFile, dir.filePath(QStringLiteral("local-odd.rc")), false);
    QCOMPARE(client.xmlError(), expected);
    // replaceXMLFile() is handed an unusable default, and the window must go on showing the bar of
    // the document the client already had.
    QVERIFY(window.toolBar(QStringLiteral("before")));

    // The expectation above was used up by the first warning; the second load needs one of its
    // own.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(expected));
    QVERIFY(!client.setXMLFile(defaultFile));
    QCOMPARE(client.xmlError(), expected);
    QCOMPARE(actionTexts(window.toolBar(QStringLiteral("before"))), QStringList { QStringLiteral("a") });
}

// Writes \a content to \a file; false when it cannot.
bool writeFile(const QString &file, const QByteArray &content)
{
    QFile f(file);
    // A short write counts as a failure too, so a test can't go on with a truncated file.
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

// With "2", the action "b" and "Ctrl+K" this gives a gui element with version="2", a tool bar
// "main" holding "b", and an ActionProperties element that sets the shortcut of "a". A null
// version leaves the attribute out, whereas an empty one would write version="". Without a
// shortcut there is no ActionProperties element.
QByteArray versioned(const QString &version, const QStringList &onBar, const QString &shortcutOfA = QString())
{
    QString xml = QStringLiteral("<gui name=\"v\"%1><ToolBar name=\"main\">")
                      .arg(version.isNull() ? QString() : QStringLiteral(" version=\"%1\"").arg(version));
    for (const QString &action : onBar)
        xml += QLatin1String("<Action name=\"") + action + QLatin1String("\"/>");
    xml += QLatin1String("</ToolBar>");
    if (!shortcutOfA.isEmpty())
        xml += QStringLiteral("<ActionProperties><Action name=\"a\" shortcut=\"%1\"/></ActionProperties>")
                   .arg(shortcutOfA);
    return (xml + QLatin1String("</gui>")).toUtf8();
}

// The rule: a local file as new as its default (or newer) gives its tool bars
// and its shortcuts; an older one (no version counts as 0) only its shortcuts.
void tst_ZoXmlGui::localFileVersion_data()
{
    QTest::addColumn<QString>("defaultVersion"); // null: no attribute
    QTest::addColumn<QString>("localVersion");
    QTest::addColumn<bool>("localToolBar");

    QTest::newRow("same version") << QStringLiteral("2") << QStringLiteral("2") << true;
    QTest::newRow("local newer") << QStringLiteral("2") << QStringLiteral("3") << true;
    QTest::newRow("local older") << QStringLiteral("3") << QStringLiteral("2") << false;
    // The missing version counts as 0, and 0 is older than 1, so the default's tool bar stays.
    QTest::newRow("local without version, default versioned") << QStringLiteral("1") << QString() << false;
    // Both count as 0 and are therefore equal, which is enough for the local tool bar to be used.
    QTest::newRow("neither versioned") << QString() << QString() << true;
    // A version that can't be read as a number must not let the local file pass for a new one; it
    // is treated like an older file.
    QTest::newRow("local version not a number") << QStringLiteral("1") << QStringLiteral("x") << false;
}

void tst_ZoXmlGui::localFileVersion()
{
    QFETCH(QString, defaultVersion);
    QFETCH(QString, localVersion);
    QFETCH(bool, localToolBar);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString defaultFile = dir.filePath(QStringLiteral("default-v.rc"));
    const QString localFile = dir.filePath(QStringLiteral("local-v.rc"));
    QVERIFY(writeFile(defaultFile, versioned(defaultVersion, { QStringLiteral("a"), QStringLiteral("b") })));
    // The local bar drops "a" but sets a shortcut for it. The bar then shows which file supplied
    // it, and the shortcut shows separately whether the local properties were taken over.
    QVERIFY(writeFile(localFile, versioned(localVersion, { QStringLiteral("b") }, QStringLiteral("Ctrl+K"))));

    ZoXmlGuiWindow window;
    // The client starts without a document, so both the bar and the shortcut can come from nowhere
    // but the two files.
    Client client(QString(), { QStringLiteral("a"), QStringLiteral("b") });
    window.guiFactory()->addClient(&client);
    client.replaceXMLFile(defaultFile, localFile, false);

    const QStringList expected
        = localToolBar ? QStringList { QStringLiteral("b") } : QStringList { QStringLiteral("a"), QStringLiteral("b") };
    QCOMPARE(actionTexts(window.toolBar(QStringLiteral("main"))), expected);
    // The shortcuts name actions one by one and are always kept.
    QCOMPARE(client.action(QStringLiteral("a"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+K")));
    // An outdated local file is still a good one: it stays in place and is not renamed as the bad
    // ones in badLocalFile() are.
    QVERIFY(QFile::exists(localFile));
}

// A local file that cannot be used: set aside with a warning, the default
// used, and nothing waits (a FIFO without a writer would block a plain open).
void tst_ZoXmlGui::badLocalFile_data()
{
    QTest::addColumn<QString>("kind");

#ifdef Q_OS_UNIX
    QTest::newRow("FIFO") << QStringLiteral("fifo");
#endif
    QTest::newRow("directory") << QStringLiteral("directory");
    QTest::newRow("empty") << QStringLiteral("empty");
    QTest::newRow("only white space") << QStringLiteral("blank");
    QTest::newRow("100 000 levels deep") << QStringLiteral("deep");
    QTest::newRow("larger than the limit") << QStringLiteral("large");
    QTest::newRow("corrupt XML") << QStringLiteral("corrupt");
    QTest::newRow("random bytes") << QStringLiteral("random");
    QTest::newRow("another root element") << QStringLiteral("root");
}

// Each kind puts something unusable at the local path and then expects the same result: one
// warning, the default's tool bar, and the bad file moved out of the way.
void tst_ZoXmlGui::badLocalFile()
{
    QFETCH(QString, kind);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString defaultFile = dir.filePath(QStringLiteral("default-v.rc"));
    const QString localFile = dir.filePath(QStringLiteral("local-v.rc"));
    QVERIFY(writeFile(defaultFile, versioned(QStringLiteral("1"), { QStringLiteral("a"), QStringLiteral("b") })));

    if (kind == QLatin1String("fifo")) {
#ifdef Q_OS_UNIX
        QCOMPARE(::mkfifo(QFile::encodeName(localFile).constData(), 0600), 0);
#endif
    } else if (kind == QLatin1String("directory")) {
        QVERIFY(QDir().mkpath(localFile));
    } else if (kind == QLatin1String("empty")) {
        QVERIFY(writeFile(localFile, QByteArray()));
    } else if (kind == QLatin1String("blank")) {
        QVERIFY(writeFile(localFile, "\n  \n"));
    } else if (kind == QLatin1String("deep")) {
        // The XML is well formed and just nested very deeply, at 7 bytes a level about 700 kB.
        // Code that calls itself once per level could run out of stack on it.
        const int depth = 100000;
        QVERIFY(writeFile(
            localFile, "<gui>" + QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth) + "</gui>"));
    } else if (kind == QLatin1String("large")) {
        // A valid document of the right version, padded with a comment of maxFileSize()
        // characters. With the markup around it the file is over the limit, so its size is the one
        // reason to refuse it.
        QByteArray big = versioned(QStringLiteral("1"), { QStringLiteral("b") });
        big.insert(big.indexOf("<ToolBar"), "<!--" + QByteArray(ZoXMLGUIClient::maxFileSize(), 'x') + "-->");
        QVERIFY(writeFile(localFile, big));
    } else if (kind == QLatin1String("corrupt")) {
        // The Action element is not closed, so the parser meets the end of gui too early.
        QVERIFY(writeFile(localFile, "<gui version=\"1\"><ToolBar name=\"main\"><Action name=\"b\"></gui>"));
    } else if (kind == QLatin1String("random")) {
        QByteArray noise;
        // The bytes follow a fixed formula, starting 13, 252, 235, so a failure can be repeated.
        // Since 7919 is odd, each run of 256 bytes holds every byte value once, zero included.
        for (int i = 0; i < 4096; ++i)
            noise.append(char((i * 7919 + 13) % 256));
        QVERIFY(writeFile(localFile, noise));
    } else {
        // The version and the tool bar would both be acceptable; the root element alone is wrong.
        // If it were not checked, the bar would show just "b".
        QVERIFY(
            writeFile(localFile, "<html version=\"1\"><ToolBar name=\"main\"><Action name=\"b\"/></ToolBar></html>"));
    }

    ZoXmlGuiWindow window;
    Client client(QString(), { QStringLiteral("a"), QStringLiteral("b") });
    window.guiFactory()->addClient(&client);
    // The argument replaces both places marked %1. The path is escaped because its dots would
    // otherwise match any character. The end is anchored, so a name such as .bad.1 doesn't pass
    // for the first file set aside.
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(QStringLiteral("^Ignoring the local GUI definition %1 .*the file is kept as %1\\.bad$")
                               .arg(QRegularExpression::escape(localFile))));
    client.replaceXMLFile(defaultFile, localFile, false);

    // Both actions show that the bar is the default's: where a bad file names an action for the
    // bar at all, it is just "b".
    QCOMPARE(
        actionTexts(window.toolBar(QStringLiteral("main"))), QStringList({ QStringLiteral("a"), QStringLiteral("b") }));
    // The error is set although the default was loaded and the GUI is usable, so a caller can
    // still report that the local file was dropped.
    QVERIFY(client.xmlError().startsWith(QLatin1String("Ignoring the local GUI definition")));
    if (kind == QLatin1String("fifo") || kind == QLatin1String("directory"))
        QVERIFY2(client.xmlError().contains(QLatin1String("(not a regular file)")), qPrintable(client.xmlError()));
    // Kept aside, and the name is free for the user's next changes.
    QVERIFY(!QFileInfo::exists(localFile));
    QVERIFY(QFileInfo::exists(localFile + QLatin1String(".bad")));
    // A second bad file does not replace the first one kept aside.
    QVERIFY(writeFile(localFile, QByteArray()));
    // The name ending in .bad is taken by now, so the next file must get the ending .bad.1. An
    // empty local file serves as the second bad one, whatever the first was.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("kept as .*\\.bad\\.1$")));
    client.replaceXMLFile(defaultFile, localFile, false);
    QVERIFY(QFileInfo::exists(localFile + QLatin1String(".bad")));
}

// The host's rule wins: a local tool bar naming a hidden action does not bring it back.
void tst_ZoXmlGui::hiddenActionStaysHidden()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString defaultFile = dir.filePath(QStringLiteral("default-v.rc"));
    const QString localFile = dir.filePath(QStringLiteral("local-v.rc"));
    QVERIFY(writeFile(defaultFile, versioned(QStringLiteral("1"), { QStringLiteral("a") })));
    // The versions are equal, so the local tool bar is the one used. It names "b", which the
    // default's bar lacks, so without the hiding rule "b" would appear.
    QVERIFY(writeFile(localFile, versioned(QStringLiteral("1"), { QStringLiteral("b"), QStringLiteral("a") })));

    ZoXmlGuiWindow window;
    Client client(QString(), { QStringLiteral("a"), QStringLiteral("b") });
    window.guiFactory()->addClient(&client);
    // Set before the files are loaded, so the rule is in force when the local bar is merged in.
    client.setHiddenToolBarActions({ QStringLiteral("b") });
    client.replaceXMLFile(defaultFile, localFile, false);
    QCOMPARE(actionTexts(window.toolBar(QStringLiteral("main"))), QStringList { QStringLiteral("a") });
    // The hidden action is missing from the merged document too and not just from the widget, so a
    // rebuild from that document can't bring it back.
    QVERIFY(!actionElements(client.domDocument()).contains(QStringLiteral("b")));
}

void tst_ZoXmlGui::textsTranslated()
{
    QTranslator german;
    QVERIFY2(german.load(QStringLiteral(TEST_GERMAN_CATALOGUE)), TEST_GERMAN_CATALOGUE);
    QVERIFY(QCoreApplication::installTranslator(&german));
    // The guard also runs when a check returns early, so the German texts don't leak into later
    // tests. It is declared after the translator and therefore runs before the translator is
    // destroyed.
    const auto removeTranslator = qScopeGuard([&german] { QCoreApplication::removeTranslator(&german); });

    ZoXmlGuiWindow window;
    Client client(QString(), { QStringLiteral("a") });
    // The domain is the context under which the texts are looked up. It must equal the one written
    // to the generated strings, which textsExtractedForLinguist() checks. It is set before the
    // file is loaded.
    client.setTranslationDomain(QStringLiteral("zoxmlgui_test"));
    QVERIFY2(client.setXMLFile(QStringLiteral(TEST_GUI_FILE)), qPrintable(client.xmlError()));
    window.guiFactory()->addClient(&client);
    QCOMPARE(window.menu(QStringLiteral("edit"))->title(), QStringLiteral("&Bearbeiten"));
    QCOMPARE(window.toolBar(QStringLiteral("mainToolBar"))->windowTitle(), QStringLiteral("Hauptwerkzeugleiste"));

    // Without a domain the texts stay as written.
    Client plain(QString(), { QStringLiteral("a") });
    QVERIFY(plain.setXMLFile(QStringLiteral(TEST_GUI_FILE)));
    // The first client leaves before the second comes; with both present they would share the menu
    // "edit", and its German title could remain.
    window.guiFactory()->removeClient(&client);
    window.guiFactory()->addClient(&plain);
    // The translator is still installed, so the English title is due to the missing domain and not
    // to a missing translation.
    QCOMPARE(window.menu(QStringLiteral("edit"))->title(), QStringLiteral("&Edit"));
}

// lupdate reads the generated file: each text once, under the domain, as the
// builder will look it up.
void tst_ZoXmlGui::textsExtractedForLinguist()
{
    QFile f(QStringLiteral(TEST_GUI_STRINGS));
    QVERIFY2(f.open(QIODevice::ReadOnly), TEST_GUI_STRINGS);
    const QByteArray generated = f.readAll();
    QCOMPARE(generated.count("QT_TRANSLATE_NOOP(\"zoxmlgui_test\", \"&Edit\")"), 1);
    QCOMPARE(generated.count("QT_TRANSLATE_NOOP(\"zoxmlgui_test\", \"Main Toolbar\")"), 1);
    // The total equals the two texts counted above, so nothing else was extracted and no text
    // stands there again under another domain.
    QCOMPARE(generated.count("QT_TRANSLATE_NOOP("), 2);
}

// The tests create widgets, which need a QApplication; with QtWidgets in use this macro makes one
// before the first test runs.
QTEST_MAIN(tst_ZoXmlGui)
#include "tst_zoxmlgui.moc"
