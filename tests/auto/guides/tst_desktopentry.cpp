// SPDX-License-Identifier: LGPL-2.1-or-later
// Windows of a single-instance program pair with its launcher entry: the
// desktop file id is the bus name, and the X11 class is the entry's StartupWMClass.
#include <VantrelInterface/PimUniqueApplication>
#include <VantrelInterface/vantrelinterface_config.h>

#include <Zo/ZoAboutData>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

namespace
{
const QString applicationName = QStringLiteral("guide_jotter");

// The value of key in the [Desktop Entry] group of a desktop file.
QString desktopEntryValue(const QString &fileName, const QString &key)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    }
    return QString();
}
}

class tst_DesktopEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void desktopFileNameIsTheBusName()
    {
        const QString desktopFile = QStringLiteral(GUIDE_DESKTOP_FILE);
        QCOMPARE(QGuiApplication::desktopFileName() + QStringLiteral(".desktop"), QFileInfo(desktopFile).fileName());
    }

    void windowClassIsTheStartupWMClass()
    {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"),
            { QStringLiteral("-id"), QString::number(window.winId()), QStringLiteral("WM_CLASS") });
        QVERIFY(xprop.waitForFinished(10000));
        const QString output = QString::fromLocal8Bit(xprop.readAllStandardOutput());
        // WM_CLASS(STRING) = "<instance>", "<class>"
        const QRegularExpressionMatch match
            = QRegularExpression(QStringLiteral("WM_CLASS\\(STRING\\) = \"[^\"]*\", \"([^\"]*)\"")).match(output);
        QVERIFY2(match.hasMatch(), qPrintable(output));
        QCOMPARE(
            match.captured(1), desktopEntryValue(QStringLiteral(GUIDE_DESKTOP_FILE), QStringLiteral("StartupWMClass")));
    }

    // Every launcher entry of ours, named after its program's bus name, gives
    // that program's application name as the window class.
    void entriesNameTheirWindowClass_data()
    {
        QTest::addColumn<QString>("file");
        const QStringList files = QStringLiteral(DESKTOP_FILES).split(QLatin1Char('|'));
        for (const QString &file : files)
            QTest::newRow(qPrintable(QFileInfo(file).fileName())) << file;
    }

    void entriesNameTheirWindowClass()
    {
        QFETCH(QString, file);
        const QString wmClass = desktopEntryValue(file, QStringLiteral("StartupWMClass"));
        QVERIFY2(!wmClass.isEmpty(), qPrintable(file));
        QCOMPARE(QFileInfo(file).fileName(),
            QStringLiteral(VANTRELINTERFACE_ORGANISATION_PREFIX) + wmClass + QStringLiteral(".desktop"));
    }
};

int main(int argc, char *argv[])
{
    // The application of the guide's program, as its main() makes it.
    VantrelInterface::PimUniqueApplication app(argc, &argv);
    ZoAboutData about(applicationName, QStringLiteral("Jotter"), QStringLiteral("1.0"));
    app.setAboutData(about);
    tst_DesktopEntry test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktopentry.moc"
