// SPDX-License-Identifier: LGPL-2.1-or-later
#include "zowindowsystem.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>

namespace
{
// Reports the Qt platform by name, keeps the activation token in one function-local string and
// brings windows to the front.
QString &storedToken()
{
    static QString token;
    return token;
}
}

bool ZoWindowSystem::isPlatformX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool ZoWindowSystem::isPlatformWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void ZoWindowSystem::setCurrentXdgActivationToken(const QString &token)
{
    // The string and the environment variable change together; an empty token removes the variable
    // instead of leaving it set but empty.
    storedToken() = token;
    if (token.isEmpty())
        qunsetenv("XDG_ACTIVATION_TOKEN");
    else
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
}

QString ZoWindowSystem::currentXdgActivationToken()
{
    return storedToken();
}

void ZoWindowSystem::activateWindow(QWindow *window, long time)
{
    Q_UNUSED(time)
    if (!window)
        return;
    if (!window->isVisible())
        window->show();
    // Only the minimized bit is cleared, so a maximized window comes back maximized.
    if (window->windowState() & Qt::WindowMinimized)
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->raise();
    window->requestActivate();
}
