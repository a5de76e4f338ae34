// SPDX-License-Identifier: LGPL-2.1-or-later
// The demo shell's plug-in folder: damaged plugin files are named to the user, the good ones still load.
#include "shellwindow.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStatusBar>

namespace
{
QByteArray demoPlugin(const char *name)
{
    QFile file(QStringLiteral(VANTREL_DEMO_PLUGIN_DIR "/") + QLatin1String(name) + QStringLiteral(".so"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
}

class tst_ShellPlugins : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void damagedFilesAreNamed();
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

    ShellWindow window;
    const QStringList errors = window.loadPlugins({ dir.path() });

    QCOMPARE(window.plugins().size(), 1);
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

QTEST_MAIN(tst_ShellPlugins)
#include "tst_shellplugins.moc"
