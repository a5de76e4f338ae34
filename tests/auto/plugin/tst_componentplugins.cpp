// SPDX-License-Identifier: LGPL-2.1-or-later
// findComponentPlugins(): a shell's folders before the installed ones, and the damaged plugin files named with a
// reason.
#include <componentplugins.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTranslator>
#include <QtTest/QTest>

using VantrelInterface::findComponentPlugins;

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
};

enum class Folder {
    Shell,
    Installed,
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
    void shellFoldersComeFirst_data();
    void shellFoldersComeFirst();
    void damageIsToldInGerman();

private:
    std::unique_ptr<QTemporaryDir> m_shell;
    std::unique_ptr<QTemporaryDir> m_installed;
};

void tst_ComponentPlugins::init()
{
    m_shell = std::make_unique<QTemporaryDir>();
    m_installed = std::make_unique<QTemporaryDir>();
    QVERIFY(m_shell->isValid() && m_installed->isValid());
    // The folder of installed components, as a user tries one.
    qputenv("VANTRELINTERFACE_PLUGIN_PATH", QFile::encodeName(m_installed->path()));
}

void tst_ComponentPlugins::cleanup()
{
    qunsetenv("VANTRELINTERFACE_PLUGIN_PATH");
    m_shell.reset();
    m_installed.reset();
}

void tst_ComponentPlugins::damagedFilesAreNamed_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<Folder>("folder");
    QTest::addColumn<QString>("reason");

    QTest::newRow("empty file") << Damage::Empty << Folder::Shell << QStringLiteral("is empty");
    QTest::newRow("cut short by a failed copy") << Damage::CutShort << Folder::Shell << QStringLiteral("not a plug-in");
    QTest::newRow("library that is no plug-in")
        << Damage::NotAPlugin << Folder::Shell << QStringLiteral("not a plug-in");
    QTest::newRow("plug-in of another kind")
        << Damage::OtherKind << Folder::Shell << QStringLiteral("plug-in of another kind");
    QTest::newRow("empty file, installed") << Damage::Empty << Folder::Installed << QStringLiteral("is empty");
    QTest::newRow("library that is no plug-in, installed")
        << Damage::NotAPlugin << Folder::Installed << QStringLiteral("not a plug-in");
}

// Beside a good component, a part and a file that is not a library, one
// damaged file: it alone is named, with its path and what is wrong, and the
// good component is still listed.
void tst_ComponentPlugins::damagedFilesAreNamed()
{
    QFETCH(Damage, damage);
    QFETCH(Folder, folder);
    QFETCH(QString, reason);

    const QByteArray component = readFile(QStringLiteral(VANTREL_TEST_COMPONENT_FIXTURE));
    QVERIFY(!component.isEmpty());
    const QDir shell(m_shell->path());
    const QDir target(folder == Folder::Shell ? m_shell->path() : m_installed->path());
    QVERIFY(writeFile(shell.filePath(libraryName(QStringLiteral("component"))), component));
    QVERIFY(
        QFile::copy(QStringLiteral(VANTREL_TEST_PART_FIXTURE), target.filePath(libraryName(QStringLiteral("part")))));
    QVERIFY(writeFile(target.filePath(QStringLiteral("README.txt")), "Not a library.\n"));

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
    }
    QVERIFY(damage == Damage::Empty || !bytes.isEmpty());
    const QString damaged = target.filePath(libraryName(QStringLiteral("damaged")));
    QVERIFY(writeFile(damaged, bytes));

    QMap<QString, QString> damagedFiles;
    const QList<ZoPluginMetaData> found = findComponentPlugins({ m_shell->path() }, &damagedFiles);

    QCOMPARE(damagedFiles.keys(), QStringList { damaged });
    const QString message = damagedFiles.value(damaged);
    QVERIFY2(message.contains(QDir::toNativeSeparators(damaged)), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().pluginId(), QStringLiteral("componenttest_plugin"));
}

void tst_ComponentPlugins::shellFoldersComeFirst_data()
{
    QTest::addColumn<bool>("inShellFolder");
    QTest::addColumn<bool>("installed");

    QTest::newRow("installed only") << false << true;
    QTest::newRow("shell's own only") << true << false;
    QTest::newRow("both: the shell's own wins") << true << true;
}

// A component installed for every shell is listed beside a shell's own
// folders, and the same id is listed once, from the shell's folder.
void tst_ComponentPlugins::shellFoldersComeFirst()
{
    QFETCH(bool, inShellFolder);
    QFETCH(bool, installed);

    const QString name = libraryName(QStringLiteral("component"));
    const QString shellCopy = QDir(m_shell->path()).filePath(name);
    const QString installedCopy = QDir(m_installed->path()).filePath(name);
    if (inShellFolder)
        QVERIFY(QFile::copy(QStringLiteral(VANTREL_TEST_COMPONENT_FIXTURE), shellCopy));
    if (installed)
        QVERIFY(QFile::copy(QStringLiteral(VANTREL_TEST_COMPONENT_FIXTURE), installedCopy));

    QMap<QString, QString> damagedFiles;
    const QList<ZoPluginMetaData> found = findComponentPlugins({ m_shell->path() }, &damagedFiles);
    QVERIFY2(damagedFiles.isEmpty(), qPrintable(QStringList(damagedFiles.values()).join(QLatin1Char('\n'))));
    QCOMPARE(found.size(), 1);
    QCOMPARE(QDir::cleanPath(found.first().fileName()), QDir::cleanPath(inShellFolder ? shellCopy : installedCopy));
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

    const QString damaged = QDir(m_shell->path()).filePath(libraryName(QStringLiteral("damaged")));
    QVERIFY(writeFile(damaged, QByteArray()));
    QMap<QString, QString> damagedFiles;
    findComponentPlugins({ m_shell->path() }, &damagedFiles);
    const QString message = damagedFiles.value(damaged);
    QVERIFY2(message.contains(QDir::toNativeSeparators(damaged)) && message.contains(QStringLiteral("ist leer")),
        qPrintable(message));
}

QTEST_GUILESS_MAIN(tst_ComponentPlugins)
#include "tst_componentplugins.moc"
