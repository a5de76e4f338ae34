// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELINTERFACE_PLUGIN_H
#define VANTRELINTERFACE_PLUGIN_H

#include "vantrelinterface_export.h"

#include <Zo/zoaboutdata.h>
#include <Zo/zoxmlguiclient.h>

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <memory>

QT_BEGIN_NAMESPACE
class QAction;
class QDropEvent;
class QMimeData;
class QWidget;
QT_END_NAMESPACE

class ZoConfigGroup;
class ZoPluginMetaData;

namespace ZoParts
{
class Part;
}

namespace VantrelInterface
{
class Core;
class Summary;

/*!
 * \brief The base of every component plug-in a shell loads: one object per
 * component, bound to the shell's host window.
 *
 * A component derives from Plugin and implements buildPart(), usually with
 * loadPart() after setPartLibraryName(). The plug-in carries what the shell
 * shows of the component (identifier, title, icon, side-bar flag, weight, its
 * "new" and "sync" actions) and the hooks the shell calls; every hook but
 * buildPart() has a working default. The library itself calls only
 * buildPart(), invisibleToolbarActions() and select(); which other hooks a
 * shell calls, and when, is the shell's choice.
 *
 * Lifetime, in order:
 * 1. Construction: the plug-in takes its application name as object name
 *    and joins the host window's GUI factory.
 * 2. part(), on first demand: buildPart() makes the part; the hidden tool bar
 *    actions are taken out of its GUI document, which is written to the
 *    plug-in's default GUI definition file; the part is switched to the
 *    default and local files; Core::pluginPartCreated() tells the shell.
 * 3. aboutToSelect(), each time the shell is about to show the component.
 * 4. Destruction: the plug-in deletes its part, if it still exists, and
 *    leaves the GUI factory.
 *
 * GUI definition files, in the user's writable generic data folder
 * (QStandardPaths::GenericDataLocation): the default file "vantrel/default-"
 * followed by the pluginName given to the constructor and ".rc", for example
 * "~/.local/share/vantrel/default-guide_jotter.rc" on Linux, rewritten from
 * the part's document each time a part is made; and the local file, the
 * component's user file ZoXMLGUIClient::userXMLFile() named by the part's
 * document ("vantrel/local-guide_jotter.rc"; "vantrel/local-" followed by the
 * pluginName when the document has no name). The component's own program
 * uses the same local file, so the user's shortcuts and tool bars apply in
 * both. The library writes the local file only once, when it does not exist
 * and a local file named after the plug-in (as earlier versions named it)
 * does: that file is copied. The local file is merged over the default.
 *
 * Ownership: the shell owns the plug-in (usually as a QObject child of its
 * window). The plug-in owns its part once part() has returned it, and any
 * UniqueAppWatcher and UniqueAppHandler made with it (as QObject children).
 * The host window and the actions given to insertNewAction() and
 * insertSyncAction() are not owned.
 *
 * The plug-in lives in the GUI thread. The order of the virtual operations is
 * part of the library's binary interface: new ones go at the end.
 *
 * \sa Core, Summary, UniqueAppWatcher, \ref md_docs_component "Writing a component"
 */
class VANTRELINTERFACE_EXPORT Plugin : public QObject, virtual public ZoXMLGUIClient
{
    Q_OBJECT
public:
    /*!
     * Makes the plug-in of \a core (not null; the window must belong to a GUI
     * factory, as every Core does) with the QObject \a parent, usually the
     * same window, and adds the plug-in to the window's GUI factory.
     *
     * \a appName becomes the object name (read as Latin-1): it is the
     * component's application name, the one its standalone program runs
     * under, from which the bus names and object paths of the single-instance
     * hand-over are built; use only letters, digits and underscores.
     * \a pluginName is the base name of the part's GUI definition files; null
     * means \a appName, and an empty name switches those files off (the
     * part's document is then left as the part made it, hidden actions
     * included). \a metadata is accepted for the plug-in's loader and not
     * kept.
     */
    Plugin(Core *core, QObject *parent, const ZoPluginMetaData &metadata, const char *appName,
        const char *pluginName = nullptr);
    /*!
     * Deletes the part, if it still exists, and leaves the host window's GUI
     * factory. Watchers and handlers go with the plug-in's children, giving
     * back the bus name a handler holds.
     */
    ~Plugin() override;

    /*! The shell's key for the component, as set with setIdentifier(); empty until set. */
    QString identifier() const;
    /*! The component's name for people, as set with setTitle(); empty until set. */
    QString title() const;
    /*! The theme icon name of the component, as set with setIcon(); empty until set. */
    QString icon() const;
    /*!
     * The file name of the component's standalone program, as set with
     * setExecutableName(), or empty. bringToForeground() activates the
     * process that runs it.
     */
    QString executableName() const;
    /*!
     * Whether the component is switched off, as set with setDisabled(); false
     * until set. The library does not read it: a shell may skip disabled
     * plug-ins.
     */
    bool disabled() const;
    /*! The host window given to the constructor; not owned. */
    Core *core() const;
    /*! The "new" actions, in insertion order. Not owned. */
    QList<QAction *> newActions() const;
    /*! The "sync" actions, in insertion order. Not owned. */
    QList<QAction *> syncActions() const;

    /*! Sets the shell's key for the component to \a identifier, as Core::selectPlugin() takes it. */
    void setIdentifier(const QString &identifier);
    /*!
     * Sets the component's name for people to \a title, already translated.
     * Shells read title() when they list the component: a later change is
     * not announced, so set it in the constructor.
     */
    void setTitle(const QString &title);
    /*!
     * Sets the component's icon to the theme icon name \a icon; read, as
     * title() is, when the shell lists the component.
     */
    void setIcon(const QString &icon);
    /*! Sets the file name of the component's standalone program to \a name (see executableName()). */
    void setExecutableName(const QString &name);
    /*!
     * Sets the part library loadPart() asks the host window for: a plugin
     * file name or path, as Core::createPart() takes it.
     */
    void setPartLibraryName(const QByteArray &name);
    /*! Sets the value the default showInSideBar() returns; true until set. */
    void setShowInSideBar(bool show);
    /*! Switches the component off or on for the shell (see disabled()). */
    void setDisabled(bool disabled);

    /*!
     * Appends \a action to newActions(), for the shell's New menu; no check
     * for null or duplicates. The action is not owned: give it a parent,
     * usually the plug-in.
     */
    void insertNewAction(QAction *action);
    /*!
     * Appends \a action to syncActions(), for the shell's Sync menu; no check
     * for null or duplicates. The action is not owned.
     */
    void insertSyncAction(QAction *action);

    /*!
     * Returns the component's part, building it with buildPart() on the first
     * call and again after the part was destroyed; later calls return the
     * same part.
     *
     * A new part loses the tool bar actions named by
     * invisibleToolbarActions() (menus keep them), its document is written to
     * the default GUI definition file and the part is switched to the default
     * and local files; then the shell is told with Core::pluginPartCreated().
     * When the default file cannot be written whole (a full disk, a FIFO or
     * a folder in its place, which is left as it is), a warning says so and
     * the part keeps its own document, less the hidden actions, without
     * being switched to the files. From then on the plug-in owns the part and
     * deletes it when the plug-in is destroyed.
     *
     * Returns null when buildPart() returns null (the next call tries again),
     * and also when the shell deleted the part from within
     * pluginPartCreated().
     */
    ZoParts::Part *part();

    /*!
     * Called by the shell right before it shows the component: points the
     * part at the plug-in's GUI definition files again if it now names other
     * files, then calls select(). Does not create the part.
     */
    void aboutToSelect();

    /*!
     * Registers, on the first call, the plug-in's own bus name on the session
     * bus: the organisation prefix, the object name, ".unique-" and the
     * process id (for example "org.vantrel.guide_jotter.unique-4242"), and
     * returns it. Later calls return the same name without registering again.
     * Whether the bus accepted the name is not checked. The library never
     * calls it.
     */
    QString registerClient();

    /*!
     * Whether the component's standalone program runs now, for the shell to
     * tell the user. The library never calls it. Default: false; a plug-in
     * with a UniqueAppWatcher returns UniqueAppWatcher::isRunningStandalone().
     */
    virtual bool isRunningStandalone() const;
    /*!
     * Brings the component's standalone program to the front. The library
     * never calls it. Default: activateWindowForProcess() with
     * executableName(), when that is set; nothing otherwise.
     */
    virtual void bringToForeground();
    /*!
     * The component's about-data, for a shell's About box. The library never
     * calls it. Default: about-data with three empty strings.
     */
    virtual ZoAboutData aboutData();
    /*!
     * Called by aboutToSelect() when the component is about to be shown, for
     * example to give a widget the focus. Default: nothing.
     */
    virtual void select();
    /*!
     * Tells the component its settings changed. Called by slotConfigUpdated();
     * the library calls neither. Default: nothing.
     */
    virtual void configUpdated();
    /*!
     * Makes the component's widget for the shell's overview page, a child of
     * \a parent, which owns it. Called by the shell when it builds its
     * overview; the library never calls it. Default: null, no summary.
     */
    virtual Summary *createSummaryWidget(QWidget *parent);
    /*!
     * Whether the shell lists the component in its side bar. The library
     * never calls it. Default: the value of setShowInSideBar(), true until
     * set.
     */
    virtual bool showInSideBar() const;
    /*!
     * Whether the shell may close now; a component with unsaved work can ask
     * the user and return false to keep the shell open. The library never
     * calls it. Default: true.
     */
    virtual bool queryClose() const;
    /*!
     * The component's place in the shell's lists, lower first. The library
     * never calls it. Default: 0.
     */
    virtual int weight() const;
    /*!
     * Names of the part's actions that the shell's tool bars must not show,
     * for actions that make sense only in the standalone program. Called by
     * part() each time a new part is made; the actions stay in the part's
     * menus. Default: none.
     */
    virtual QStringList invisibleToolbarActions() const;
    /*!
     * Whether the component can take \a data dropped on it in the shell.
     * The library never calls it. Default: false.
     */
    virtual bool canDecodeMimeData(const QMimeData *data) const;
    /*!
     * Reads the component's saved state from \a group, when the shell
     * restores its session. The library never calls it. Default: nothing.
     */
    virtual void readProperties(const ZoConfigGroup &group);
    /*!
     * Saves the component's state into \a group, when the shell saves its
     * session. The library never calls it. Default: nothing.
     */
    virtual void saveProperties(ZoConfigGroup &group);
    /*!
     * Handles \a event, a drop on the component in the shell that
     * canDecodeMimeData() accepted. The library never calls it. Default:
     * nothing.
     */
    virtual void processDropEvent(QDropEvent *event);
    /*!
     * Tells the component the user changed shortcuts. The library never
     * calls it. Default: nothing.
     */
    virtual void shortcutChanged();

protected:
    /*!
     * Creates the component's part and returns it, or null on failure. Called
     * only by part(), when the plug-in has no part; the plug-in takes the
     * part over. Every plug-in implements it, usually as
     * \code
     * return loadPart();
     * \endcode
     */
    virtual ZoParts::Part *buildPart() = 0;
    /*! Does nothing: the plug-in takes no extension calls, and does not pass them to its GUI client base. */
    void virtual_hook(int id, void *data) override;

    /*!
     * Asks the host window for the part of the part library set with
     * setPartLibraryName() (the empty name when none was set, which fails):
     * Core::createPart(), which returns the window's existing part of that
     * library or loads a new one, or null with Core::lastErrorMessage().
     */
    ZoParts::Part *loadPart();

public Q_SLOTS:
    /*! Calls configUpdated(); for shells that connect a settings signal. */
    void slotConfigUpdated();

private:
    Q_DISABLE_COPY(Plugin)
    class PluginPrivate;
    std::unique_ptr<PluginPrivate> d;
};
}

#endif
