// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_SHELLWINDOW_H
#define VANTRELDEMO_SHELLWINDOW_H

#include "settingsdialog.h"

#include <VantrelInterface/core.h>

#include <QtCore/QHash>
#include <QtCore/QPointer>

QT_BEGIN_NAMESPACE
class QLabel;
class QListWidget;
class QMenu;
class QStackedWidget;
class QVBoxLayout;
QT_END_NAMESPACE

namespace VantrelInterface
{
class Plugin;
class Summary;
}

/*!
 * The shell's main window: a side bar of components, an overview page with
 * each component's summary, and the selected component's part. Menus and
 * tool bar come from the shell's GUI document merged with the selected
 * part's; "New" and "Sync" gather the components' actions.
 */
class ShellWindow : public VantrelInterface::Core
{
    Q_OBJECT
public:
    explicit ShellWindow(QWidget *parent = nullptr);
    ~ShellWindow() override;

    /*!
     * Loads the installed component plug-ins, the demo's among them
     * (VantrelInterface::installedComponentPlugins(); the first file of an id
     * wins). Returns one line per file that failed: a damaged plugin file,
     * as the library words it, or one whose plug-in cannot be made.
     * The lines are shown in a banner above the window's pages (object
     * name "pluginProblems") and in the status bar. Builds the window's
     * menus and tool bar, with the components' entries: until then the
     * window has none.
     */
    QStringList loadPlugins();

    /*! The plug-ins, lightest first. */
    QList<VantrelInterface::Plugin *> plugins() const;
    VantrelInterface::Plugin *plugin(const QString &identifier) const;
    /*! The summaries, column by column, top to bottom. */
    QList<QList<VantrelInterface::Summary *>> summaryColumns() const;
    VantrelInterface::Summary *summary(const QString &identifier) const;
    QListWidget *sideBar() const;
    QWidget *currentPage() const;
    /*! The identifier of the component shown, or "overview". */
    QString currentComponent() const;

    /*! Reads the window's state and the components' from the program's settings. */
    void restoreSession();
    /*! Writes them back. */
    void saveSession();

    void showPlugin(VantrelInterface::Plugin *plugin) override;
    void selectPlugin(const QString &identifier) override;
    VantrelInterface::Plugin *currentPlugin() const override;
    void pluginPartCreated(VantrelInterface::Plugin *plugin, ZoParts::Part *part) override;

public Q_SLOTS:
    void showOverview();

Q_SIGNALS:
    /*! A component (or "overview") is now shown. */
    void componentShown(const QString &identifier);
    /*! The summaries were rearranged by a drop. */
    void summariesRearranged();

protected:
    void closeEvent(QCloseEvent *event) override;
    void saveProperties(ZoConfigGroup &group) override;
    void readProperties(const ZoConfigGroup &group) override;
    void buildGUI(const QList<ZoXMLGUIClient *> &clients) override;

private:
    void setUpActions();
    void setUpGuiDocument();
    void setUpOverview();
    void addPlugin(VantrelInterface::Plugin *plugin);
    void activate(VantrelInterface::Plugin *plugin);
    void focusPart(QWidget *page);
    QList<SettingsDialog::Component> settingsComponents() const;
    void placeSummaries();
    void summaryDropped(QWidget *target, QObject *source, int alignment);
    void updateClock(const QDateTime &now);
    void updateGreeting();
    QString identifierOf(const VantrelInterface::Summary *summary) const;

    QList<VantrelInterface::Plugin *> m_plugins;
    QHash<QString, VantrelInterface::Summary *> m_summaries;
    QList<QStringList> m_columns;
    QList<QVBoxLayout *> m_columnLayouts;
    QHash<VantrelInterface::Plugin *, QPointer<QWidget>> m_pages;
    QPointer<VantrelInterface::Plugin> m_current;
    bool m_closing = false;

    QListWidget *m_sideBar;
    QStackedWidget *m_stack;
    QWidget *m_overview = nullptr;
    QLabel *m_greeting = nullptr;
    QLabel *m_errorPage = nullptr;
    QLabel *m_pluginProblems = nullptr;
    QLabel *m_clock = nullptr;
    QMenu *m_newMenu = nullptr;
    QMenu *m_syncMenu = nullptr;
    QMenu *m_backUpMenu = nullptr;
    QAction *m_newAction = nullptr;
    QAction *m_syncAction = nullptr;
    QAction *m_backUpAction = nullptr;
    QAction *m_sideBarAction = nullptr;
};

#endif
