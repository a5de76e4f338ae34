// SPDX-License-Identifier: LGPL-2.1-or-later
// installedComponentPlugins(): the folders of VANTRELINTERFACE_PLUGIN_PATH before the installed one, and the damaged
// plugin files named with a reason.
#include <componentplugins.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTranslator>
#include <QtTest/QTest>

namespace
{
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString libraryName(const QString &base)
{
    return base + QStringLiteral(VANTREL_TEST_PLUGIN_SUFFIX);
}

enum class Damage {
    Empty,
    CutShort,
    NotAPlugin,
    OtherKind,
    WrongMetaData,
    NoFactory,
    Unloadable,
    Folder,
    LinkToNothing,
};

enum class Folder {
    First,
    Second,
};
}

Q_DECLARE_METATYPE(Damage)
Q_DECLARE_METATYPE(Folder)

class tst_ComponentPlugins : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void damagedFilesAreNamed_data();
    void damagedFilesAreNamed();
    void damageLoggedWhenNotAsked();
    void eachFolderOnceInOrder();
    void installedFolderLast_data();
    void installedFolderLast();
    void brokenCopyKeepsNoGoodOneOut();
    void firstFolderWins_data();
    void firstFolderWins();
    void damageIsToldInGerman();

private:
    QStringList folders() const { return { m_first->path(), m_second->path() }; }

    std::unique_ptr<QTemporaryDir> m_first;
    std::unique_ptr<QTemporaryDir> m_second;
};

void tst_ComponentPlugins::init()
{
    m_first = std::make_unique<QTemporaryDir>();
    m_second = std::make_unique<QTemporaryDir>();
    QVERIFY(m_first->isValid() && m_second->isValid());
    // Two folders of components not installed, as a developer tries them,
    // alone: the build's own plug-in folder holds the demo's components.
    qputenv("VANTRELINTERFACE_PLUGIN_PATH", QFile::encodeName(folders().join(QDir::listSeparator())));
    qputenv("VANTRELINTERFACE_PLUGIN_PATH_ONLY", "1");
}

void tst_ComponentPlugins::cleanup()
{
    qunsetenv("VANTRELINTERFACE_PLUGIN_PATH");
    qunsetenv("VANTRELINTERFACE_PLUGIN_PATH_ONLY");
    m_first.reset();
    m_second.reset();
}

void tst_ComponentPlugins::damagedFilesAreNamed_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<Folder>("folder");
    QTest::addColumn<QStringList>("reason");

    const auto words = [](const char *text) { return QString::fromLatin1(text).split(QLatin1Char('|')); };
    QTest::newRow("empty file") << Damage::Empty << Folder::First << words("is empty");
    QTest::newRow("cut short by a failed copy") << Damage::CutShort << Folder::First << words("not a plug-in");
    QTest::newRow("library that is no plug-in") << Damage::NotAPlugin << Folder::First << words("not a plug-in");
    QTest::newRow("plug-in of another kind") << Damage::OtherKind << Folder::First << words("plug-in of another kind");
    QTest::newRow("metadata that marks no clear kind")
        << Damage::WrongMetaData << Folder::First << words("X-Vantrel-Shell-Plugin|true or false");
    QTest::newRow("component without a factory")
        << Damage::NoFactory << Folder::First << words("holds no component factory");
    QTest::newRow("component that cannot be loaded, with the loader's reason")
        << Damage::Unloadable << Folder::First << words("cannot be loaded|vantrelTestVariableNoLibraryHas");
    QTest::newRow("folder named like a plug-in") << Damage::Folder << Folder::First << words("is a folder");
    QTest::newRow("link to a file that is gone") << Damage::LinkToNothing << Folder::First << words("cannot be read");
    QTest::newRow("empty file, second folder") << Damage::Empty << Folder::Second << words("is empty");
    QTest::newRow("component without a factory, second folder")
        << Damage::NoFactory << Folder::Second << words("holds no component factory");
}

// Beside a good component, a part and a file that is not a library, one
// damaged file: it alone is named, with its path and what is wrong, and the
// good component is still listed.
void tst_ComponentPlugins::damagedFilesAreNamed()
{
    QFETCH(Damage, damage);
    QFETCH(Folder, folder);
    QFETCH(QStringList, reason);

    const QByteArray component = readFile(QStringLiteral(VANTREL_TEST_COMPONENT_FIXTURE));
    QVERIFY(!component.isEmpty());
    const QDir first(m_first->path());
    const QDir target(folder == Folder::First ? m_first->path() : m_second->path());
    QVERIFY(writeFile(first.filePath(libraryName(QStringLiteral("component"))), component));
    QVERIFY(
        QFile::copy(QStringLiteral(VANTREL_TEST_PART_FIXTURE), target.filePath(libraryName(QStringLiteral("part")))));
    // A part described as components ship theirs: an id, a name, and no
    // word on being a component, which makes it a part, not a damaged file.
    QVERIFY(QFile::copy(QStringLiteral(VANTREL_TEST_DESCRIBED_PART_FIXTURE),
        target.filePath(libraryName(QStringLiteral("described")))));
    QVERIFY(writeFile(target.filePath(QStringLiteral("README.txt")), "Not a library.\n"));

    // Named to come before the good component: a damaged file of its id
    // (the broken build) is looked at, not skipped as a copy.
    const QString damaged = target.filePath(libraryName(QStringLiteral("broken")));
    QByteArray bytes;
    switch (damage) {
    case Damage::Empty:
        break;
    case Damage::CutShort:
        bytes = component.left(4096);
        break;
    case Damage::NotAPlugin:
        bytes = readFile(QStringLiteral(VANTREL_TEST_ZOCOREADDONS_FILE));
        break;
    case Damage::OtherKind:
        bytes = readFile(QStringLiteral(VANTREL_TEST_OTHER_KIND_FIXTURE));
        break;
    case Damage::WrongMetaData:
        bytes = readFile(QStringLiteral(VANTREL_TEST_WRONG_METADATA_FIXTURE));
        break;
    case Damage::NoFactory:
        bytes = readFile(QStringLiteral(VANTREL_TEST_NO_FACTORY_FIXTURE));
        break;
    case Damage::Unloadable:
        bytes = readFile(QStringLiteral(VANTREL_TEST_UNLOADABLE_FIXTURE));
        break;
    case Damage::Folder:
        QVERIFY(target.mkpath(damaged));
        QVERIFY(writeFile(QDir(damaged).filePath(QStringLiteral("README.txt")), "Unpacked here.\n"));
        break;
    case Damage::LinkToNothing:
        QVERIFY(QFile::link(target.filePath(QStringLiteral("gone.so")), damaged));
        break;
    }
    if (damage != Damage::Folder && damage != Damage::LinkToNothing) {
        QVERIFY(damage == Damage::Empty || !bytes.isEmpty());
        QVERIFY(writeFile(damaged, bytes));
    }

    QMap<QString, QString> damagedFiles;
    const QList<ZoPluginMetaData> found = VantrelInterface::installedComponentPlugins(&damagedFiles);

    QVERIFY2(damagedFiles.size() == 1, qPrintable(QStringList(damagedFiles.values()).join(QLatin1Char(10))));
    QCOMPARE(damagedFiles.keys(), QStringList { damaged });
    const QString message = damagedFiles.value(damaged);
    QVERIFY2(message.contains(QDir::toNativeSeparators(damaged)), qPrintable(message));
    for (const QString &word : std::as_const(reason))
        QVERIFY2(message.contains(word), qPrintable(message));
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().pluginId(), QStringLiteral("componenttest_plugin"));
}

// A shell that does not ask for the damaged files still has them told, in
// the log, not dropped.
void tst_ComponentPlugins::damageLoggedWhenNotAsked()
{
    const QString damaged = QDir(m_second->path()).filePath(libraryName(QStringLiteral("damaged")));
    QVERIFY(QFile::copy(QStringLiteral(VANTREL_TEST_NO_FACTORY_FIXTURE), damaged));
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(
            QRegularExpression::escape(QDir::toNativeSeparators(damaged)) + QStringLiteral(".*factory")));
    QVERIFY(VantrelInterface::installedComponentPlugins().isEmpty());
}

// A folder listed twice, or once more written another way, is searched
// once, where it was listed first; folders that are not there, and empty
// entries, are left out. The parts are looked for in the same order.
void tst_ComponentPlugins::eachFolderOnceInOrder()
{
    const QString first = m_first->path();
    const QString second = m_second->path();
    const QString sep = QDir::listSeparator();
    const QString missing = QDir(first).filePath(QStringLiteral("not-there"));
    const QString secondAgain = QDir(first).filePath(QStringLiteral("../") + QFileInfo(second).fileName());
    qputenv("VANTRELINTERFACE_PLUGIN_PATH",
        QFile::encodeName(
            QStringList { first, missing, QString(), second, first + QLatin1Char('/'), secondAgain }.join(sep)));
    QCOMPARE(VantrelInterface::componentPluginFolders(), folders());

    VantrelInterface::installedComponentPlugins();
    const QStringList searched = QCoreApplication::libraryPaths().mid(0, 2);
    QCOMPARE(searched, QStringList({ QDir(first).canonicalPath(), QDir(second).canonicalPath() }));
}

void tst_ComponentPlugins::installedFolderLast_data()
{
    QTest::addColumn<QByteArray>("only");
    QTest::addColumn<bool>("withInstalled");

    QTest::newRow("unset: the installed folder last") << QByteArray() << true;
    QTest::newRow("1: the listed folders alone") << QByteArrayLiteral("1") << false;
    QTest::newRow("0: the installed folder last") << QByteArrayLiteral("0") << true;
}

// The folders of VANTRELINTERFACE_PLUGIN_PATH come first, then the one
// beside the library (here the build's), unless the listed ones are asked
// for alone.
void tst_ComponentPlugins::installedFolderLast()
{
    QFETCH(QByteArray, only);
    QFETCH(bool, withInstalled);

    const QString installed = QDir::cleanPath(QStringLiteral(VANTREL_TEST_INSTALLED_COMPONENT_DIR));
    QVERIFY(QDir().mkpath(installed));
    if (only.isEmpty())
        qunsetenv("VANTRELINTERFACE_PLUGIN_PATH_ONLY");
    else
        qputenv("VANTRELINTERFACE_PLUGIN_PATH_ONLY", only);
    QStringList expected = folders();
    if (withInstalled)
        expected.append(installed);
    QCOMPARE(VantrelInterface::componentPluginFolders(), expected);
}

// A broken build of a component in the first folder (one being tried) is
// named, and the good one of the same id in a later folder is still listed.
void tst_ComponentPlugins::brokenCopyKeepsNoGoodOneOut()
{
    const QString name = libraryName(QStringLiteral("component"));
    const QString broken = QDir(m_first->path()).filePath(name);
    const QString good = QDir(m_second->path()).filePath(name);
    QVERIFY(QFile::copy(QStringLiteral(VANTREL_TEST_UNLOADABLE_FIXTURE), broken));
    QVERIFY(QFile::copy(QStringLiteral(VANTREL_TEST_COMPONENT_FIXTURE), good));

    QMap<QString, QString> damagedFiles;
    const QList<ZoPluginMetaData> found = VantrelInterface::installedComponentPlugins(&damagedFiles);
    QCOMPARE(damagedFiles.keys(), QStringList { broken });
    QCOMPARE(found.size(), 1);
    QCOMPARE(QDir::cleanPath(found.first().fileName()), QDir::cleanPath(good));
}

void tst_ComponentPlugins::firstFolderWins_data()
{
    QTest::addColumn<bool>("inFirst");
    QTest::addColumn<bool>("inSecond");

    QTest::newRow("second folder only") << false << true;
    QTest::newRow("first folder only") << true << false;
    QTest::newRow("both: the first wins") << true << true;
}

// A component is listed from whichever folder has it, and the same id once,
// from the first folder.
void tst_ComponentPlugins::firstFolderWins()
{
    QFETCH(bool, inFirst);
    QFETCH(bool, inSecond);

    const QString name = libraryName(QStringLiteral("component"));
    const QString firstCopy = QDir(m_first->path()).filePath(name);
    const QString secondCopy = QDir(m_second->path()).filePath(name);
    if (inFirst)
        QVERIFY(QFile::copy(QStringLiteral(VANTREL_TEST_COMPONENT_FIXTURE), firstCopy));
    if (inSecond)
        QVERIFY(QFile::copy(QStringLiteral(VANTREL_TEST_COMPONENT_FIXTURE), secondCopy));

    QMap<QString, QString> damagedFiles;
    const QList<ZoPluginMetaData> found = VantrelInterface::installedComponentPlugins(&damagedFiles);
    QVERIFY2(damagedFiles.isEmpty(), qPrintable(QStringList(damagedFiles.values()).join(QLatin1Char('\n'))));
    QCOMPARE(found.size(), 1);
    QCOMPARE(QDir::cleanPath(found.first().fileName()), QDir::cleanPath(inFirst ? firstCopy : secondCopy));
}

// The sentence is for people: a German user reads it in German, from the
// catalogue compiled into the library.
void tst_ComponentPlugins::damageIsToldInGerman()
{
    QTranslator german;
    QVERIFY(german.load(QLocale(QLocale::German), QStringLiteral("vantrelinterface"), QStringLiteral("_"),
        QStringLiteral(":/vantrelinterface/i18n")));
    QCoreApplication::installTranslator(&german);
    const auto remove = qScopeGuard([&german] { QCoreApplication::removeTranslator(&german); });

    const QString damaged = QDir(m_first->path()).filePath(libraryName(QStringLiteral("damaged")));
    QVERIFY(writeFile(damaged, QByteArray()));
    QMap<QString, QString> damagedFiles;
    VantrelInterface::installedComponentPlugins(&damagedFiles);
    const QString message = damagedFiles.value(damaged);
    QVERIFY2(message.contains(QDir::toNativeSeparators(damaged)) && message.contains(QStringLiteral("ist leer")),
        qPrintable(message));
}

QTEST_GUILESS_MAIN(tst_ComponentPlugins)
#include "tst_componentplugins.moc"
