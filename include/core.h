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
 * \brief The abstract main window of a shell that hosts components.
 *
 * A shell derives its main window from Core and implements the four pure
 * virtual operations. Core adds three things to the part-hosting main window
 * of the Zo layer (ZoParts::MainWindow):
 *
 * - a registry of parts, one per part library: createPart() loads a part
 *   the first time a library is asked for and returns the same part until it
 *   is destroyed; lastErrorMessage() tells why the last creation failed;
 * - a common clock: minuteChanged() once a minute and dayChanged() when the
 *   local date has changed, for the shell and its components;
 * - the calls through which the library asks the shell to show a plug-in
 *   (showPlugin()) and tells it that a plug-in's part now exists
 *   (pluginPartCreated()).
 *
 * Core builds no GUI of its own: menus, tool bars, the side bar and the place
 * of the parts' widgets are the shell's. The window is its own GUI builder
 * and a GUI client, and it belongs to its own GUI factory (factory(),
 * guiFactory()) from construction on, so that plug-ins made with it can join
 * that factory at once. The save and restore hooks inherited from
 * ZoMainWindow keep their empty defaults.
 *
 * Ownership: the shell owns the window; the window owns its private data and
 * its clock timer. Parts made by createPart() have the window as QObject
 * parent, but the plug-in that asked for a part deletes it when the plug-in
 * is destroyed; a part still alive when the window is destroyed goes with the
 * window's children. The window does not own the plug-ins: the shell does
 * (typically by making them with the window as parent, or deleting them in
 * its destructor).
 *
 * Everything runs in the GUI thread.
 *
 * The order of the virtual operations is part of the library's binary
 * interface: new ones go at the end.
 *
 * \sa Plugin, \ref md_docs_shell "Writing a shell"
 */
class VANTRELINTERFACE_EXPORT Core : public ZoParts::MainWindow
{
    Q_OBJECT
public:
    /*!
     * Makes the window with the QWidget \a parent and window \a flags (both
     * passed to QMainWindow unchanged) and starts the clock: the first
     * minuteChanged() comes 60 seconds after construction, not on a clock
     * minute, and no signal is emitted before it.
     */
    explicit Core(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    /*!
     * Drops the part registry and stops the clock. Parts still alive and
     * still children of the window are deleted with its children; plug-ins
     * should be deleted first, so that each deletes its own part while the
     * window is whole.
     */
    ~Core() override;

    /*!
     * Returns the part made from the part library \a library, loading it on
     * the first request and again after the previous part was destroyed.
     *
     * \a library is the plugin file's name, read as Latin-1: an absolute path,
     * or a name looked up in the application's library paths
     * (QCoreApplication::libraryPaths(), with and without the platform's
     * prefix and suffix), like QPluginLoader does. Names are compared byte
     * for byte: names that differ in case are different libraries. A null
     * name is the empty name.
     *
     * The part is created through the plugin file's ZoPluginFactory with this
     * window as its QObject parent and as its parent widget. The window keeps
     * the part in its registry until the part is destroyed, but does not own
     * it: Plugin::part() deletes it with the plug-in. createPart() neither
     * shows nor places the part.
     *
     * Returns null when the library cannot be loaded or makes no part; the
     * reason is then in lastErrorMessage() and written as a warning on
     * VANTRELINTERFACE_LOG(). A failure leaves nothing behind: the next call
     * tries again.
     *
     * Plug-ins normally call it through Plugin::loadPart().
     */
    ZoParts::Part *createPart(const char *library);

    /*!
     * Returns the translated error text of the most recent createPart() that
     * failed. Empty until one failed; a later success does not clear it.
     */
    QString lastErrorMessage() const;

    /*!
     * Asks the shell to bring \a plugin to the front: select it and show its
     * part. The library calls it from UniqueAppHandler::activate() when the
     * component's standalone program is started while the shell holds its
     * bus name, after the shared main widget (UniqueAppHandler::mainWidget())
     * has been shown and activated. The result of the shell's work is not
     * looked at.
     */
    virtual void showPlugin(Plugin *plugin) = 0;
    /*!
     * Asks the shell to select the plug-in whose Plugin::identifier() is
     * \a identifier. The library never calls it; plug-ins may, for example
     * from one of their "new" actions.
     */
    virtual void selectPlugin(const QString &identifier) = 0;
    /*!
     * Returns the plug-in the shell shows now, or null (for instance while an
     * overview page is shown). The library never calls it.
     */
    virtual Plugin *currentPlugin() const = 0;
    /*!
     * Tells the shell that \a plugin has just created \a part (never null).
     *
     * Plugin::part() calls it once per new part, after the hidden tool bar
     * actions have been taken out of the part's GUI document and the part
     * has been switched to the plug-in's GUI definition files. A shell
     * typically puts Part::widget() in the place where it shows components.
     */
    virtual void pluginPartCreated(Plugin *plugin, ZoParts::Part *part) = 0;

Q_SIGNALS:
    /*!
     * The local date has changed; the argument is the new date. Emitted on
     * the first clock tick that sees a date other than the one seen before
     * (so up to a minute after midnight, and also after the system clock or
     * the time zone was changed in either direction), just before that tick's
     * minuteChanged(). Several days passing between two ticks give one
     * signal with the current date.
     */
    void dayChanged(const QDate &);
    /*!
     * Emitted every 60 seconds, counted from the window's construction, with
     * the current local date and time.
     */
    void minuteChanged(const QDateTime &);

private:
    friend class CorePrivate;
    Q_DISABLE_COPY(Core)
    std::unique_ptr<CorePrivate> d;
};
}

#endif
