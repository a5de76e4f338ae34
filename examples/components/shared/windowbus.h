// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_WINDOWBUS_H
#define VANTRELDEMO_WINDOWBUS_H

#include "vantreldemo_shared_export.h"
#include <VantrelInterface/vantrelinterface_config.h>

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <functional>

QT_BEGIN_NAMESPACE
class QMainWindow;
QT_END_NAMESPACE

namespace VantrelDemo
{
/*!
 * The demo windows' scripting interface on the session bus: object
 * "/MainWindow", interface "<prefix>demo.MainWindow" (the build's
 * organisation prefix, "org.vantrel." by default). Scripts (and the
 * demo's tests) ask a running program what it shows and tell it to close,
 * which goes through the window's normal close path.
 *
 * Only scripted runs export it (see scriptingRequested()): in the programs
 * people use, no other process on the session bus may close their windows
 * or switch what they show.
 */
class VANTRELDEMO_SHARED_EXPORT WindowBus : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *objectPath = "/MainWindow";
    static constexpr const char *interfaceName = VANTRELINTERFACE_ORGANISATION_PREFIX "demo.MainWindow";

    /*!
     * True when the environment variable VANTREL_DEMO_SCRIPTING is "1": the
     * demo's tests, its tour and its benchmarks set it. The windows make a
     * WindowBus only then.
     */
    static bool scriptingRequested();

    /*! Serves \a window; registers itself on the session bus. */
    explicit WindowBus(QMainWindow *window);
    ~WindowBus() override;

    /*! How currentComponent() and selectComponent() are answered; by default there is one component, "". */
    void setComponentAccess(
        const std::function<QString()> &current, const std::function<bool(const QString &)> &select);

public Q_SLOTS:
    /*! The object names of the actions on the window's tool bars, in order. */
    Q_SCRIPTABLE QStringList toolBarActions() const;
    /*! The identifier of the component the window shows. */
    Q_SCRIPTABLE QString currentComponent() const;
    /*! Shows the component \a identifier; false when there is none of that name. */
    Q_SCRIPTABLE bool selectComponent(const QString &identifier);
    /*! The window's title. */
    Q_SCRIPTABLE QString windowTitle() const;
    /*! The titles of the menus on the window's menu bar, in order, as shown (with their '&'). */
    Q_SCRIPTABLE QStringList menuTitles() const;
    /*! The text of the notice the window shows about the user's entries (of the component shown), or empty. */
    Q_SCRIPTABLE QString notice() const;
    /*! Closes the window as the user would (asking the components first). */
    Q_SCRIPTABLE void close();
    /*!
     * The program's process id, for a bus that cannot tell whose a name is
     * (one reached over TCP, as the Windows programs do under Wine).
     */
    Q_SCRIPTABLE qlonglong processId() const;

private:
    QPointer<QMainWindow> m_window;
    std::function<QString()> m_current;
    std::function<bool(const QString &)> m_select;
};
}

#endif
