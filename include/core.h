// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELINTERFACE_CORE_H
#define VANTRELINTERFACE_CORE_H

#include "vantrelinterface_export.h"

#include <Zo/zoparts_mainwindow.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>

#include <memory>

namespace ZoParts
{
class Part;
}

namespace VantrelInterface
{
class CorePrivate;
class Plugin;

/*!
 * The abstract main window of a shell that hosts components.
 *
 * A shell derives its window from Core and implements the four pure virtual
 * operations. Core keeps one part per part library (createPart()), remembers
 * the error text of the last failed creation (lastErrorMessage()), and drives
 * a common clock: minuteChanged() every 60 seconds from construction and
 * dayChanged() on the first tick that sees a new local date.
 *
 * Core builds no GUI of its own: menus, tool bars, the side bar and the place
 * of the parts' widgets are the shell's. The window belongs to its own GUI
 * factory from construction on, so plug-ins can join it right away.
 */
class VANTRELINTERFACE_EXPORT Core : public ZoParts::MainWindow
{
    Q_OBJECT
public:
    explicit Core(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~Core() override;

    /*!
     * Returns the part made from the part library \a library, creating it on
     * the first request and after the previous part was destroyed. The part's
     * QObject parent is this window; the plug-in that asked for it deletes it.
     * Returns null when the library cannot be loaded or makes no part; the
     * reason is then in lastErrorMessage() and written as a warning.
     */
    ZoParts::Part *createPart(const char *library);

    /*! The error text of the most recent failed createPart(); empty until one failed. */
    QString lastErrorMessage() const;

    /*! Asks the shell to bring \a plugin to the front (called when its program is started again). */
    virtual void showPlugin(Plugin *plugin) = 0;
    /*! Asks the shell to select the plug-in whose identifier is \a identifier. Not called by the library. */
    virtual void selectPlugin(const QString &identifier) = 0;
    /*! The plug-in the shell shows now, or null. Not called by the library. */
    virtual Plugin *currentPlugin() const = 0;
    /*! Tells the shell that \a plugin has just created \a part (never null). */
    virtual void pluginPartCreated(Plugin *plugin, ZoParts::Part *part) = 0;

Q_SIGNALS:
    /*! The local date changed; the argument is the new date. */
    void dayChanged(const QDate &);
    /*! Emitted once a minute with the current local date and time. */
    void minuteChanged(const QDateTime &);

private:
    friend class CorePrivate;
    Q_DISABLE_COPY(Core)
    std::unique_ptr<CorePrivate> d;
};
}

#endif
