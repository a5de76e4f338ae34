// SPDX-License-Identifier: LGPL-2.1-or-later
// The demo's own icons: read when they are first drawn, with Qt's own PNG
// reader alone, and then the same as icons made from their files.
#include "demolook.h"

#include <QtCore/QDataStream>
#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>

namespace
{
bool imagePluginMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

QString iconFile(const QString &name)
{
    return QStringLiteral(":/vantrel-demo/icons/") + name + QStringLiteral(".png");
}
}

class tst_DemoLook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // First: it needs a process in which no image plug-in was loaded yet.
    void drawnWithoutImagePlugins();
    void sameAsIconFromFile_data();
    void sameAsIconFromFile();
    void streamedAsTheIconMade();
};

// Asking every image plug-in whether it reads a file loads them all (and
// libjpeg with them); the icons are PNG files, which Qt reads itself.
void tst_DemoLook::drawnWithoutImagePlugins()
{
    QVERIFY2(!imagePluginMapped(), "an image plug-in was loaded before the test");
    QListWidget list;
    list.setIconSize(QSize(32, 32));
    for (const QString &name : { QStringLiteral("user-home"), QStringLiteral("task-due"),
             QStringLiteral("view-refresh"), QStringLiteral("vantrel-no-such-icon") }) {
        const QIcon icon = VantrelDemo::drawnIcon(name);
        QVERIFY2(!icon.isNull(), qPrintable(name));
        const QImage image = icon.pixmap(QSize(22, 22)).toImage();
        QCOMPARE(image.size(), QSize(22, 22));
        QVERIFY2(image.pixelColor(11, 11).alpha() > 0 || image.pixelColor(5, 5).alpha() > 0, qPrintable(name));
        new QListWidgetItem(icon, name, &list);
    }
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QVERIFY(!list.grab().isNull());
    QVERIFY(!imagePluginMapped());
}

void tst_DemoLook::sameAsIconFromFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    QTest::addColumn<QIcon::Mode>("mode");
    QTest::addColumn<qreal>("ratio");

    QTest::newRow("smaller") << QStringLiteral("task-due") << 16 << QIcon::Normal << 1.0;
    QTest::newRow("tool bar, disabled") << QStringLiteral("document-new") << 22 << QIcon::Disabled << 1.0;
    QTest::newRow("side bar, selected") << QStringLiteral("user-home") << 32 << QIcon::Selected << 1.0;
    QTest::newRow("active") << QStringLiteral("view-refresh") << 32 << QIcon::Active << 1.0;
    QTest::newRow("its own size") << QStringLiteral("help-about") << 64 << QIcon::Normal << 1.0;
    QTest::newRow("larger than the file") << QStringLiteral("help-about") << 100 << QIcon::Normal << 1.0;
    QTest::newRow("high density screen") << QStringLiteral("user-home") << 22 << QIcon::Normal << 2.0;
}

void tst_DemoLook::sameAsIconFromFile()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(QIcon::Mode, mode);
    QFETCH(qreal, ratio);

    const QIcon drawn = VantrelDemo::drawnIcon(name);
    const QIcon fromFile(iconFile(name));
    QVERIFY(!fromFile.isNull());
    const QSize wanted(size, size);
    QCOMPARE(drawn.actualSize(wanted, mode), fromFile.actualSize(wanted, mode));
    QCOMPARE(drawn.availableSizes(mode), fromFile.availableSizes(mode));
    const QPixmap drawnPixmap = drawn.pixmap(wanted, ratio, mode);
    const QPixmap filePixmap = fromFile.pixmap(wanted, ratio, mode);
    QCOMPARE(drawnPixmap.devicePixelRatio(), filePixmap.devicePixelRatio());
    QCOMPARE(drawnPixmap.toImage(), filePixmap.toImage());
}

// Written to a stream (as a drag's data is), the icon reads back as the
// image it shows, whether it was drawn before or not.
void tst_DemoLook::streamedAsTheIconMade()
{
    for (const bool drawnFirst : { false, true }) {
        const QIcon icon = VantrelDemo::drawnIcon(QStringLiteral("task-due"));
        const QImage expected = QIcon(iconFile(QStringLiteral("task-due"))).pixmap(22).toImage();
        if (drawnFirst)
            QCOMPARE(icon.pixmap(22).toImage(), expected);
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << icon;
        }
        QDataStream in(bytes);
        QIcon read;
        in >> read;
        QCOMPARE(in.status(), QDataStream::Ok);
        QVERIFY2(!read.isNull(), drawnFirst ? "drawn first" : "not drawn");
        QCOMPARE(read.pixmap(22).toImage(), expected);
        QVERIFY(in.atEnd());
    }
}

QTEST_MAIN(tst_DemoLook)
#include "tst_demolook.moc"
