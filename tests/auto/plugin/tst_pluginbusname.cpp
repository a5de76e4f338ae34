// SPDX-License-Identifier: LGPL-2.1-or-later
// Plugin::registerClient(): the plug-in's own name on a private session bus.
#include "testplugin.h"

#include <VantrelInterface/vantrelinterface_config.h>

#include <QtCore/QCoreApplication>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtTest/QTest>

#include <memory>

namespace
{
QString expectedName(const QString &objectName)
{
    return QLatin1String(VANTRELINTERFACE_ORGANISATION_PREFIX) + objectName + QLatin1String(".unique-")
        + QString::number(QCoreApplication::applicationPid());
}

// The unique connection name owning \a name, or empty.
QString ownerOf(const QString &name)
{
    const QDBusReply<QString> reply = QDBusConnection::sessionBus().interface()->serviceOwner(name);
    return reply.isValid() ? reply.value() : QString();
}
}

class tst_PluginBusName : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void nameFormat_data();
    void nameFormat();
    void builtAndRegisteredOnce_data();
    void builtAndRegisteredOnce();
    void sameObjectNameSharesTheName();

private:
    std::unique_ptr<RecordingHost> m_core;
};

void tst_PluginBusName::initTestCase()
{
    QVERIFY2(
        QDBusConnection::sessionBus().isConnected(), qPrintable(QDBusConnection::sessionBus().lastError().message()));
}

void tst_PluginBusName::init()
{
    m_core = std::make_unique<RecordingHost>();
}

void tst_PluginBusName::cleanup()
{
    m_core.reset();
}

void tst_PluginBusName::nameFormat_data()
{
    QTest::addColumn<QByteArray>("appName");
    QTest::addColumn<QString>("renamedTo"); // null: keep the constructor's name
    QTest::addColumn<QString>("expectedObjectPart");
    QTest::addColumn<bool>("taken");

    QTest::newRow("application name") << QByteArray("format") << QString() << QStringLiteral("format") << true;
    // Two dots in a row: the bus refuses the name, the string comes back all the same.
    QTest::newRow("empty object name") << QByteArray() << QString() << QString() << false;
    QTest::newRow("character without a Latin-1 form")
        << QByteArray("format") << QStringLiteral("a\u0100b") << QStringLiteral("a?b") << false;
}

void tst_PluginBusName::nameFormat()
{
    QFETCH(QByteArray, appName);
    QFETCH(QString, renamedTo);
    QFETCH(QString, expectedObjectPart);
    QFETCH(bool, taken);

    TestPlugin plugin(m_core.get(), appName.constData());
    if (!renamedTo.isNull())
        plugin.setObjectName(renamedTo);
    const QString name = plugin.registerClient();
    QCOMPARE(name, expectedName(expectedObjectPart));
    QCOMPARE(ownerOf(name) == QDBusConnection::sessionBus().baseService(), taken);
}

void tst_PluginBusName::builtAndRegisteredOnce_data()
{
    QTest::addColumn<QByteArray>("appName");
    QTest::addColumn<bool>("taken");

    QTest::newRow("registered name") << QByteArray("once") << true;
    QTest::newRow("refused name") << QByteArray() << false;
}

void tst_PluginBusName::builtAndRegisteredOnce()
{
    QFETCH(QByteArray, appName);
    QFETCH(bool, taken);
    QDBusConnection bus = QDBusConnection::sessionBus();

    TestPlugin plugin(m_core.get(), appName.constData());
    const QString first = plugin.registerClient();
    QCOMPARE(ownerOf(first) == bus.baseService(), taken);
    if (taken)
        QVERIFY(bus.unregisterService(first));

    // The name was built once: a new object name changes nothing, and the
    // bus is not asked again, neither to take back the released name nor to
    // retry a refused one.
    plugin.setObjectName(QStringLiteral("renamed"));
    QCOMPARE(plugin.registerClient(), first);
    QVERIFY(ownerOf(first).isEmpty());
    QVERIFY(ownerOf(expectedName(QStringLiteral("renamed"))).isEmpty());
}

void tst_PluginBusName::sameObjectNameSharesTheName()
{
    auto first = std::make_unique<TestPlugin>(m_core.get(), "shared");
    TestPlugin second(m_core.get(), "shared");
    const QString name = first->registerClient();
    QCOMPARE(second.registerClient(), name);
    QCOMPARE(ownerOf(name), QDBusConnection::sessionBus().baseService());

    // Nothing releases the name: the plug-in that remains keeps it.
    first.reset();
    QCOMPARE(ownerOf(name), QDBusConnection::sessionBus().baseService());
}

QTEST_MAIN(tst_PluginBusName)
#include "tst_pluginbusname.moc"
