// SPDX-License-Identifier: LGPL-2.1-or-later
#include "windowbus.h"

#include <QtCore/QCoreApplication>

#include <QtCore/QTimer>
#include <QtDBus/QDBusConnection>
#include <QtGui/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>

using namespace VantrelDemo;

// Answers calls from the session bus about one main window. The slots that describe the window
// read it at the time of the call and return an empty value once it is gone, while the component
// slots pass the call to the two functions given to setComponentAccess(). The object is registered
// from its constructor to its destructor, and as a child of the window it goes with it.
bool WindowBus::scriptingRequested()
{
    return qEnvironmentVariable("VANTREL_DEMO_SCRIPTING") == QLatin1String("1");
}

// Only slots marked Q_SCRIPTABLE are exported, so a new one needs that mark to be reachable.
WindowBus::WindowBus(QMainWindow *window)
    : QObject(window)
    , m_window(window)
{
    // The interface is named here, not by class info, as its prefix is the
    // build's.
    QDBusConnection::sessionBus().registerObject(
        QLatin1String(objectPath), QLatin1String(interfaceName), this, QDBusConnection::ExportScriptableSlots);
}

WindowBus::~WindowBus()
{
    QDBusConnection::sessionBus().unregisterObject(QLatin1String(objectPath));
}

// Both functions are copied and called on later requests, so what they refer to must last as long
// as they are set.
void WindowBus::setComponentAccess(
    const std::function<QString()> &current, const std::function<bool(const QString &)> &select)
{
    m_current = current;
    m_select = select;
}

QStringList WindowBus::toolBarActions() const
{
    QStringList names;
    if (!m_window)
        return names;
    // Direct children only: tool bars nested deeper, inside an embedded widget, are not listed.
    const QList<QToolBar *> bars = m_window->findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly);
    for (const QToolBar *bar : bars) {
        const QList<QAction *> actions = bar->actions();
        for (const QAction *action : actions) {
            if (!action->isSeparator() && action->isVisible())
                names.append(action->objectName());
        }
    }
    return names;
}

qlonglong WindowBus::processId() const
{
    return QCoreApplication::applicationPid();
}

QString WindowBus::currentComponent() const
{
    return m_current ? m_current() : QString();
}

bool WindowBus::selectComponent(const QString &identifier)
{
    // Without a function the one component is "", so an empty identifier gives true and any other
    // false.
    return m_select ? m_select(identifier) : identifier.isEmpty();
}

QString WindowBus::windowTitle() const
{
    return m_window ? m_window->windowTitle() : QString();
}

QStringList WindowBus::menuTitles() const
{
    QStringList titles;
    if (!m_window)
        return titles;
    // menuBar() creates an empty bar when the window has none, so the pointer is not null.
    const QList<QAction *> menus = m_window->menuBar()->actions();
    for (const QAction *menu : menus) {
        if (menu->isVisible())
            titles.append(menu->text());
    }
    return titles;
}

QString WindowBus::notice() const
{
    if (!m_window)
        return QString();
    // The parts' notice banners (demopart.h); those of parts not shown are hidden with them.
    const QList<QLabel *> banners = m_window->findChildren<QLabel *>(QStringLiteral("noticeBanner"));
    // isVisibleTo() asks whether the banner would show if the window did, so a notice is found
    // even while the window itself is hidden. The first such banner wins.
    for (const QLabel *banner : banners) {
        if (banner->isVisibleTo(m_window))
            return banner->text();
    }
    return QString();
}

// The window is the timer's context object: if it is destroyed first, nothing is called.
void WindowBus::close()
{
    // Closed after the reply is sent: the caller is not left waiting on a
    // program that is on its way out.
    if (m_window)
        QTimer::singleShot(0, m_window.data(), &QWidget::close);
}
