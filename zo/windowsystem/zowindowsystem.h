// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ZOWINDOWSYSTEM_H
#define ZOWINDOWSYSTEM_H

#include "zowindowsystem_export.h"

#include <QtCore/QString>

QT_BEGIN_NAMESPACE
class QWindow;
QT_END_NAMESPACE

/*!
 * \brief Window-system queries and window activation for the running program.
 *
 * The single-instance classes use it to pass a later start's activation
 * token on and to raise the running instance's window.
 */
namespace ZoWindowSystem
{
/*! True when the program runs on X11 (Qt's "xcb" platform). */
ZOWINDOWSYSTEM_EXPORT bool isPlatformX11();
/*! True when the program runs on Wayland (a Qt platform whose name starts with "wayland"). */
ZOWINDOWSYSTEM_EXPORT bool isPlatformWayland();

/*!
 * Sets the activation token the next window activation uses. On Wayland, Qt's
 * platform takes it from the environment variable XDG_ACTIVATION_TOKEN when a
 * window asks to be activated, so the token is put there.
 */
ZOWINDOWSYSTEM_EXPORT void setCurrentXdgActivationToken(const QString &token);
/*! The token last given to setCurrentXdgActivationToken(). */
ZOWINDOWSYSTEM_EXPORT QString currentXdgActivationToken();

/*!
 * Shows, raises and activates \a window. \a time is the user time of the
 * request on X11 (0 for "now"); other platforms ignore it. A null window is
 * ignored.
 */
ZOWINDOWSYSTEM_EXPORT void activateWindow(QWindow *window, long time = 0);
}

#endif
