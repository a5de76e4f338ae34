// SPDX-License-Identifier: LGPL-2.1-or-later
// Tests of ZoWindowSystem on a real X server: platform names, activation tokens and window activation.
#include <Zo/zowindowsystem.h>

#include <QtCore/QProcess>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

// Checks the window system queries, the activation token and window activation against the live
// platform. A process keeps one platform for its lifetime, so other platforms are seen by starting
// tst_zo_helper with a different QT_QPA_PLATFORM and comparing the line it prints. The token test
// needs nothing but the environment, while activation uses two real widgets and waits for the X
// server to report the change.
class tst_ZoWindowSystem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void platform_data();
    void platform();
    void activationToken();
    void activateWindow_data();
    void activateWindow();
};

void tst_ZoWindowSystem::initTestCase()
{
    // A skip in initTestCase() skips the test functions too, so none of them runs on another
    // platform.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server (the test runs under xvfb-run)");
}

// The platform each run sees: this process on X, helpers on other platforms.
void tst_ZoWindowSystem::platform_data()
{
    // Empty means that this process is asked directly and no helper is started.
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("expected");

    QTest::newRow("xcb, this process") << QString() << QStringLiteral("x11=true wayland=false");
    QTest::newRow("xcb, a helper") << QStringLiteral("xcb") << QStringLiteral("x11=true wayland=false");
    QTest::newRow("offscreen") << QStringLiteral("offscreen") << QStringLiteral("x11=false wayland=false");
    QTest::newRow("minimal") << QStringLiteral("minimal") << QStringLiteral("x11=false wayland=false");
}

void tst_ZoWindowSystem::platform()
{
    QFETCH(QString, platform);
    QFETCH(QString, expected);

    if (platform.isEmpty()) {
        const QString seen
            = QStringLiteral("x11=%1 wayland=%2")
                  .arg(ZoWindowSystem::isPlatformX11() ? QLatin1String("true") : QLatin1String("false"),
                      ZoWindowSystem::isPlatformWayland() ? QLatin1String("true") : QLatin1String("false"));
        QCOMPARE(seen, expected);
        return;
    }
    QProcess helper;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The variable is read when the helper makes its application object, so it must be in the
    // environment before the start.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    helper.setProcessEnvironment(env);
    helper.start(QStringLiteral(VANTREL_TEST_BIN_DIR "/tst_zo_helper"), { QStringLiteral("platform") });
    QVERIFY2(helper.waitForFinished(30000), qPrintable(helper.errorString()));
    QVERIFY2(helper.exitCode() == 0, qPrintable(QString::fromLocal8Bit(helper.readAllStandardError())));
    // The helper ends its line with a line break, which trimmed() removes.
    QCOMPARE(QString::fromLocal8Bit(helper.readAllStandardOutput()).trimmed(), expected);
}

void tst_ZoWindowSystem::activationToken()
{
    // The token lives in the process environment, which later tests and the helpers they start
    // would otherwise inherit.
    auto restore = qScopeGuard([] { ZoWindowSystem::setCurrentXdgActivationToken(QString()); });
    // Qt's Wayland platform takes the token from the environment when a
    // window asks to be activated.
    ZoWindowSystem::setCurrentXdgActivationToken(QStringLiteral("token-42"));
    QCOMPARE(ZoWindowSystem::currentXdgActivationToken(), QStringLiteral("token-42"));
    QCOMPARE(qgetenv("XDG_ACTIVATION_TOKEN"), QByteArray("token-42"));

    // An empty token must remove the variable: one that is set but empty would still count as set
    // in the last check.
    ZoWindowSystem::setCurrentXdgActivationToken(QString());
    QVERIFY(ZoWindowSystem::currentXdgActivationToken().isEmpty());
    QVERIFY(!qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));
}

// The state of the window before activateWindow(window, 0).
void tst_ZoWindowSystem::activateWindow_data()
{
    QTest::addColumn<QString>("before");

    QTest::newRow("never shown") << QStringLiteral("hidden");
    QTest::newRow("shown, another window active") << QStringLiteral("behind");
}

void tst_ZoWindowSystem::activateWindow()
{
    QFETCH(QString, before);

    QWidget window;
    window.resize(200, 100);
    // Asking for the id creates the native window. Without it windowHandle() would be null in the
    // "never shown" row, and a null window is ignored.
    window.winId();
    QWidget other;
    other.resize(200, 100);
    if (before == QLatin1String("behind")) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        other.show();
        other.activateWindow();
        // The other window must be active before the call; otherwise this one might still be
        // active from its own showing, and the test would prove nothing.
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!window.isActiveWindow());
    }

    ZoWindowSystem::activateWindow(window.windowHandle(), 0);
    // In the "never shown" row it is the activation itself that has to show the window.
    QVERIFY(window.isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Activation is a request to the X server and takes effect later through events, so the state
    // is polled and not read once.
    QTRY_VERIFY(window.isActiveWindow());
    QCOMPARE(QGuiApplication::focusWindow(), window.windowHandle());

    // A null window is ignored.
    ZoWindowSystem::activateWindow(nullptr, 0);
}

QTEST_MAIN(tst_ZoWindowSystem)
#include "tst_zowindowsystem.moc"
