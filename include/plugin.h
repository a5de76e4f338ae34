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
 * The base of every component plug-in a shell loads: one object per
 * component, bound to the shell's host window.
 *
 * A component derives from Plugin and implements buildPart(), usually with
 * loadPart() after setPartLibraryName(). The plug-in carries what the shell
 * shows of the component (identifier, title, icon, side-bar flag, weight, its
 * "new" and "sync" actions) and the hooks the shell calls; every hook but
 * buildPart() has a working default.
 *
 * The plug-in joins the host window's GUI factory at construction, creates
 * its part on first use through part(), and deletes the part when it is
 * destroyed.
 */
class VANTRELINTERFACE_EXPORT Plugin : public QObject, virtual public ZoXMLGUIClient
{
    Q_OBJECT
public:
    /*!
     * Makes the plug-in of \a core (not null; the window must belong to a GUI
     * factory). \a appName becomes the object name (read as Latin-1): it is
     * the component's application name, from which bus names are built.
     * \a pluginName is the base name of the part's GUI definition files; null
     * means \a appName, and an empty name switches those files off.
     * \a metadata is accepted for the plug-in's loader and not kept.
     */
    Plugin(Core *core, QObject *parent, const ZoPluginMetaData &metadata, const char *appName,
           const char *pluginName = nullptr);
    ~Plugin() override;

    QString identifier() const;
    QString title() const;
    QString icon() const;
    /*! The file name of the component's standalone program, or empty. */
    QString executableName() const;
    bool disabled() const;
    /*! The host window. */
    Core *core() const;
    /*! The "new" actions, in insertion order. Not owned. */
    QList<QAction *> newActions() const;
    /*! The "sync" actions, in insertion order. Not owned. */
    QList<QAction *> syncActions() const;

    void setIdentifier(const QString &identifier);
    void setTitle(const QString &title);
    void setIcon(const QString &icon);
    void setExecutableName(const QString &name);
    /*! The part library loadPart() asks the host window for. */
    void setPartLibraryName(const QByteArray &name);
    void setShowInSideBar(bool show);
    void setDisabled(bool disabled);

    /*! Appends \a action to newActions(); no check for null or duplicates. */
    void insertNewAction(QAction *action);
    /*! Appends \a action to syncActions(); no check for null or duplicates. */
    void insertSyncAction(QAction *action);

    /*!
     * The component's part, built with buildPart() on first use and after it
     * was destroyed. A new part loses the hidden tool bar actions, is switched
     * to the plug-in's GUI definition files, and is announced to the host
     * window with Core::pluginPartCreated(). Null when buildPart() fails.
     */
    ZoParts::Part *part();

    /*! Called by the shell before it shows the component: re-points the part at its GUI files, then select(). */
    void aboutToSelect();

    /*! Registers, once, the plug-in's own bus name (prefix, object name, ".unique-", pid) and returns it. */
    QString registerClient();

    /*! True while the component's standalone program runs. Default: false. */
    virtual bool isRunningStandalone() const;
    /*! Brings the component's standalone program to the front, when executableName() is set. */
    virtual void bringToForeground();
    /*! The component's about-data. Default: built from three empty strings. */
    virtual ZoAboutData aboutData();
    /*! Called by aboutToSelect() when the component is about to be shown. Default: nothing. */
    virtual void select();
    /*! Called by slotConfigUpdated(). Default: nothing. */
    virtual void configUpdated();
    /*! The component's widget for the overview page, owned by \a parent. Default: null. */
    virtual Summary *createSummaryWidget(QWidget *parent);
    /*! Whether the shell lists the component in its side bar. Default: the stored flag (true). */
    virtual bool showInSideBar() const;
    /*! Whether the shell may close now. Default: true. */
    virtual bool queryClose() const;
    /*! Place in the shell's lists, lower first. Default: 0. */
    virtual int weight() const;
    /*! Names of the part's tool bar actions the shell's tool bars must not show. Default: none. */
    virtual QStringList invisibleToolbarActions() const;
    /*! Whether the component can take \a data dropped on it. Default: false. */
    virtual bool canDecodeMimeData(const QMimeData *data) const;
    /*! Reads the component's saved state. Default: nothing. */
    virtual void readProperties(const ZoConfigGroup &group);
    /*! Saves the component's state. Default: nothing. */
    virtual void saveProperties(ZoConfigGroup &group);
    /*! Handles data dropped on the component. Default: nothing. */
    virtual void processDropEvent(QDropEvent *event);
    /*! Called when the user changed shortcuts. Default: nothing. */
    virtual void shortcutChanged();

protected:
    /*! Creates the component's part; called only by part(). */
    virtual ZoParts::Part *buildPart() = 0;
    /*! Does nothing: the plug-in takes no extension calls. */
    void virtual_hook(int id, void *data) override;

    /*! Asks the host window for the part of the part library (the empty name when none was set). */
    ZoParts::Part *loadPart();

public Q_SLOTS:
    /*! Calls configUpdated(). */
    void slotConfigUpdated();

private:
    Q_DISABLE_COPY(Plugin)
    class PluginPrivate;
    std::unique_ptr<PluginPrivate> d;
};
}

#endif
