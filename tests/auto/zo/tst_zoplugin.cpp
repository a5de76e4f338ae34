// SPDX-License-Identifier: LGPL-2.1-or-later
// Tests of plugin loading: ZoPluginMetaData's file form, ZoPluginFactory::loadFactory errors and instantiatePlugin<T>.
#include <Zo/zoparts_part.h>
#include <Zo/zopluginfactory.h>
#include <Zo/zopluginmetadata.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPluginLoader>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTranslator>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

// Takes real files through the steps of plugin loading: metadata, factory, part. The fixtures are
// a plugin that makes a part, one whose factory makes something else, one whose root object is no
// factory, a plain text file and an ordinary shared library. initTestCase() has to come first,
// since it writes the text file, makes the copy with the lib prefix and adds the folders in which
// base names are looked up. The declaration here lets the error reason serve as a column of test
// data.
Q_DECLARE_METATYPE(ZoPluginFactory::ResultErrorReason)

namespace
{
// The result is compared as a string with the file names and error texts that the library reports,
// so it has to be spelled the same way.
QString pluginPath(const char *name)
{
    // Absolute as the system writes it (under Wine the build's folders are on drive Z:).
    return QFileInfo(QDir(QStringLiteral(VANTREL_TEST_PLUGIN_DIR))
                         .filePath(QLatin1String(name) + QLatin1String(VANTREL_TEST_PLUGIN_SUFFIX)))
        .absoluteFilePath();
}

// Loaders of one file share a single root object, and the plugin stays loaded when this temporary
// loader goes away, so the pointer remains valid after the return. It is null when the file cannot
// be loaded.
QObject *rootObject(const char *name)
{
    return QPluginLoader(pluginPath(name)).instance();
}

// Has to equal the library's source text character for character, because the translator below
// recognises the request by comparing it.
const char s_instantiationError[] = "ZoPluginFactory could not create a %1 instance from %2";

// Translates the instantiation error and remembers how it was asked for it.
class RecordingTranslator : public QTranslator
{
public:
    // For other texts the null string tells Qt that this translator has nothing to offer, and they
    // stay as they are. The function is const, hence the mutable members that record the request.
    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override
    {
        if (qstrcmp(sourceText, s_instantiationError) != 0)
            return QString();
        context_ = QByteArray(context);
        disambiguation_ = disambiguation;
        n_ = n;
        return QStringLiteral("Kein %1 aus %2");
    }
    // A translator with no catalogue loaded calls itself empty, and installTranslator() then
    // returns false, which the test would take for a failure.
    bool isEmpty() const override { return false; }

    mutable QByteArray context_;
    // The start values differ from the null pointer and the -1 expected later, so those checks
    // cannot pass unless translate() really was called.
    mutable const char *disambiguation_ = "unset";
    mutable int n_ = 0;
};
}

class tst_ZoPlugin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void metaData_data();
    void metaData();
    void loadFactory_data();
    void loadFactory();
    void instantiatePart_data();
    void instantiatePart();
    void instantiateWrongObject_data();
    void instantiateWrongObject();
    void instantiationErrorIsTranslated();

private:
    // The copy that initTestCase() makes of the part plugin. It is the same plugin under another
    // file name, in a folder of its own.
    QString prefixedPart() const
    {
        return QFileInfo(m_dir.filePath(QStringLiteral("prefixed/libtst_zo_prefixedpart" VANTREL_TEST_PLUGIN_SUFFIX)))
            .absoluteFilePath();
    }

    // Lives as long as the test object, as the rows and the added library path refer to files in
    // it; the folder is removed with it.
    QTemporaryDir m_dir;
};

void tst_ZoPlugin::initTestCase()
{
    QVERIFY2(m_dir.isValid(), qPrintable(m_dir.errorString()));
    // Has the suffix of a plugin, so it is turned down for its content and not for its name.
    QFile text(m_dir.filePath(QStringLiteral("notaplugin" VANTREL_TEST_PLUGIN_SUFFIX)));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("this is not a shared library\n");
    text.close();
    // A fixture that was not built is named here, instead of causing puzzling failures in the
    // tests that load it.
    for (const char *name : { "tst_core_partplugin", "tst_core_notpartplugin", "tst_zo_notfactoryplugin" })
        QVERIFY2(QFile::exists(pluginPath(name)), name);
    QCoreApplication::addLibraryPath(QStringLiteral(VANTREL_TEST_PLUGIN_DIR));
    // A plugin file named "lib<name>", as CMake names module files by default.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("prefixed")));
    QVERIFY(QFile::copy(pluginPath("tst_core_partplugin"), prefixedPart()));
    QCoreApplication::addLibraryPath(m_dir.filePath(QStringLiteral("prefixed")));
}

void tst_ZoPlugin::metaData_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("fileName");
    // When false, the name is not checked, as there is no plugin to read it from.
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("pluginId");

    const QString part = pluginPath("tst_core_partplugin");
    QTest::newRow("absolute path") << part << part << true << QStringLiteral("tst_core_partplugin");
    QTest::newRow("base name found in the library paths")
        << QStringLiteral("tst_core_partplugin") << part << true << QStringLiteral("tst_core_partplugin");
    // The lookup adds the lib prefix by itself. The id is still tst_core_partplugin although the
    // file is called libtst_zo_prefixedpart, so it does not come from the file name.
    QTest::newRow("base name of a file named lib<name>")
        << QStringLiteral("tst_zo_prefixedpart") << prefixedPart() << true << QStringLiteral("tst_core_partplugin");
    // When nothing is found, the given name serves as both file name and id, so an error text can
    // still say what was asked for.
    QTest::newRow("missing name kept as given")
        << QStringLiteral("tst_zo_nosuchplugin") << QStringLiteral("tst_zo_nosuchplugin") << false
        << QStringLiteral("tst_zo_nosuchplugin");
    QTest::newRow("empty name") << QString() << QString() << false << QString();
}

void tst_ZoPlugin::metaData()
{
    QFETCH(QString, given);
    QFETCH(QString, fileName);
    QFETCH(bool, valid);
    QFETCH(QString, pluginId);

    const ZoPluginMetaData data(given);
    QCOMPARE(data.fileName(), fileName);
    QCOMPARE(data.isValid(), valid);
    QCOMPARE(data.pluginId(), pluginId);
    if (valid)
        QCOMPARE(data.name(), QStringLiteral("Test part"));
}

// The loader's failures each give a clear text naming the file; the first
// column is the file, relative ones resolved in the temporary directory.
void tst_ZoPlugin::loadFactory_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<ZoPluginFactory::ResultErrorReason>("reason");
    // Just the beginning is fixed here; loadFactory() checks separately that the text contains the
    // file. The row that succeeds leaves it empty and never uses it.
    QTest::addColumn<QString>("errorStart");

    QTest::newRow("factory") << pluginPath("tst_core_partplugin") << ZoPluginFactory::NO_PLUGIN_ERROR << QString();
    QTest::newRow("missing file") << m_dir.filePath(QStringLiteral("missing" VANTREL_TEST_PLUGIN_SUFFIX))
                                  << ZoPluginFactory::INVALID_PLUGIN << QStringLiteral("Could not find plugin ");
    QTest::newRow("text file") << m_dir.filePath(QStringLiteral("notaplugin" VANTREL_TEST_PLUGIN_SUFFIX))
                               << ZoPluginFactory::INVALID_PLUGIN << QStringLiteral("Could not load plugin from ");
    // A genuine library without plugin data ends with the same reason and the same opening words
    // as a file that is no library at all.
    QTest::newRow("shared library that is no plugin")
        << QStringLiteral(VANTREL_TEST_ZOCOREADDONS_FILE) << ZoPluginFactory::INVALID_PLUGIN
        << QStringLiteral("Could not load plugin from ");
    QTest::newRow("root object is no factory")
        << pluginPath("tst_zo_notfactoryplugin") << ZoPluginFactory::INVALID_FACTORY << QStringLiteral("The plugin ");
}

void tst_ZoPlugin::loadFactory()
{
    QFETCH(QString, file);
    QFETCH(ZoPluginFactory::ResultErrorReason, reason);
    QFETCH(QString, errorStart);

    const ZoPluginFactory::Result<ZoPluginFactory> result = ZoPluginFactory::loadFactory(ZoPluginMetaData(file));
    QCOMPARE(result.errorReason, reason);
    // The one row that succeeds is checked here and returns; the checks further down expect a
    // failure.
    if (reason == ZoPluginFactory::NO_PLUGIN_ERROR) {
        QVERIFY2(result.plugin, qPrintable(result.errorString));
        QVERIFY(result.errorString.isEmpty());
        // The plugin's one root object, kept loaded.
        QCOMPARE(result.plugin, rootObject("tst_core_partplugin"));
        return;
    }
    QVERIFY(!result.plugin);
    QVERIFY2(result.errorString.startsWith(errorStart), qPrintable(result.errorString));
    QVERIFY2(result.errorString.contains(file), qPrintable(result.errorString));
    // One is the translated text and the other the source text; they are equal here because no
    // translator is installed.
    QCOMPARE(result.errorText, result.errorString);

    // instantiatePlugin passes the loader's failure on unchanged.
    const ZoPluginFactory::Result<ZoParts::Part> part
        = ZoPluginFactory::instantiatePlugin<ZoParts::Part>(ZoPluginMetaData(file));
    QVERIFY(!part.plugin);
    QCOMPARE(part.errorString, result.errorString);
    QCOMPARE(part.errorText, result.errorText);
    QCOMPARE(part.errorReason, reason);
}

// The parent widget handed to the part is the parent object when that is a widget.
void tst_ZoPlugin::instantiatePart_data()
{
    // Empty stands for a null parent.
    QTest::addColumn<QString>("parentKind");

    QTest::newRow("widget parent") << QStringLiteral("widget");
    QTest::newRow("plain object parent") << QStringLiteral("object");
    QTest::newRow("no parent") << QString();
}

void tst_ZoPlugin::instantiatePart()
{
    QFETCH(QString, parentKind);

    // Both possible parents are declared before the part's unique_ptr and so outlive it. The part
    // is deleted first and takes itself off its parent's list, so it is not deleted a second time.
    QWidget widget;
    QObject object;
    QObject *parent = parentKind == QLatin1String("widget") ? &widget
        : parentKind == QLatin1String("object")             ? &object
                                                            : nullptr;
    // A string and a number, so the comparison below shows that the values arrive in order and
    // with their types.
    const QVariantList args { QStringLiteral("one"), 2 };

    const ZoPluginFactory::Result<ZoParts::Part> result = ZoPluginFactory::instantiatePlugin<ZoParts::Part>(
        ZoPluginMetaData(pluginPath("tst_core_partplugin")), parent, args);
    QVERIFY2(result.plugin, qPrintable(result.errorString));
    std::unique_ptr<ZoParts::Part> part(result.plugin);
    QCOMPARE(int(result.errorReason), int(ZoPluginFactory::NO_PLUGIN_ERROR));
    QVERIFY(result.errorString.isEmpty());
    QCOMPARE(part->parent(), parent);
    QVERIFY(part->widget());
    // The part's own parent may be any object, but a widget can have only a widget as parent: in
    // the "object" row and without a parent this expects null.
    QCOMPARE(part->widget()->parentWidget(), parent == &widget ? &widget : nullptr);
    QCOMPARE(part->property("args").toList(), args);

    // The part owns its widget.
    QPointer<QWidget> partWidget = part->widget();
    // QPointer becomes null when its object is destroyed, which makes the next check proof that
    // the widget went with the part.
    part.reset();
    QVERIFY(!partWidget);
}

// A factory that makes a plain object, or nothing, for a part.
void tst_ZoPlugin::instantiateWrongObject_data()
{
    // The string "nothing" makes the fixture's factory return no object; with an empty list it
    // makes a plain one.
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<bool>("withParent");

    QTest::newRow("plain object, with parent") << QVariantList() << true;
    QTest::newRow("plain object, without parent") << QVariantList() << false;
    QTest::newRow("nothing") << QVariantList { QStringLiteral("nothing") } << true;
}

void tst_ZoPlugin::instantiateWrongObject()
{
    QFETCH(QVariantList, args);
    QFETCH(bool, withParent);

    QWidget parent;
    const QString file = pluginPath("tst_core_notpartplugin");
    // The warning puts quotation marks around the path, while the error text below has none.
    // ignoreMessage() compares the whole text and fails the test if the warning never comes.
    const QByteArray frameworkLine = "Could not create a ZoParts::Part instance from \"" + file.toUtf8() + '"';
    QTest::ignoreMessage(QtWarningMsg, frameworkLine.constData());

    const ZoPluginFactory::Result<ZoParts::Part> result = ZoPluginFactory::instantiatePlugin<ZoParts::Part>(
        ZoPluginMetaData(file), withParent ? &parent : nullptr, args);

    QVERIFY(!result.plugin);
    // Pins the number as well as the enumerator, so inserting a reason before it breaks this test.
    QCOMPARE(int(result.errorReason), 3);
    QCOMPARE(int(ZoPluginFactory::INVALID_ZOPLUGINFACTORY_INSTANTIATION), 3);
    const QString expected = QLatin1String("ZoPluginFactory could not create a ZoParts::Part instance from ") + file;
    QCOMPARE(result.errorString, expected);
    QCOMPARE(result.errorText, expected);

    // The factory was asked for the part class by its meta-object's name, and
    // what it made instead is gone.
    QObject *factory = rootObject("tst_core_notpartplugin");
    QVERIFY(factory);
    QCOMPARE(factory->property("lastInterface").toByteArray(), QByteArray("ZoParts::Part"));
    // The counter and the empty list of children belong together: a plain object left behind would
    // show in the first even when it was made without a parent.
    QCOMPARE(factory->property("liveObjects").toInt(), 0);
    QVERIFY(parent.children().isEmpty());
}

void tst_ZoPlugin::instantiationErrorIsTranslated()
{
    RecordingTranslator translator;
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // Declared after the translator and therefore run before it is destroyed, so the application
    // is never left with a dangling pointer, not even after a failed check.
    auto removeTranslator = qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });

    const QString file = pluginPath("tst_core_notpartplugin");
    // The warning is expected in English although the translator is already installed; it is not
    // the text that gets translated.
    QTest::ignoreMessage(QtWarningMsg,
        QByteArray("Could not create a ZoParts::Part instance from \"" + file.toUtf8() + '"').constData());
    const ZoPluginFactory::Result<ZoParts::Part> result
        = ZoPluginFactory::instantiatePlugin<ZoParts::Part>(ZoPluginMetaData(file));

    // The placeholders are filled in after translation: "Kein %1 aus %2" becomes "Kein
    // ZoParts::Part aus " and the path. errorText keeps the source wording.
    QCOMPARE(result.errorString, QLatin1String("Kein ZoParts::Part aus ") + file);
    QCOMPARE(result.errorText, QLatin1String("ZoPluginFactory could not create a ZoParts::Part instance from ") + file);
    // A catalogue finds a text by its context and disambiguation, so a change to either would
    // silently lose existing translations. The -1 checked below means that no plural form was
    // asked for.
    QCOMPARE(translator.context_, QByteArray("ZoPluginFactory"));
    QVERIFY(translator.disambiguation_ == nullptr);
    QCOMPARE(translator.n_, -1);
}

QTEST_MAIN(tst_ZoPlugin)
#include "tst_zoplugin.moc"
