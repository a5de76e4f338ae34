// SPDX-License-Identifier: LGPL-2.1-or-later
//! [header-top]
// The guide's shell window: a side bar of components, an overview page with
// their summaries, and the part of the component shown.
#ifndef GUIDESHELL_H
#define GUIDESHELL_H

#include <VantrelInterface/Core>

#include <Zo/ZoPluginMetaData>

#include <QtCore/QPointer>

QT_BEGIN_NAMESPACE
class QLabel;
class QListWidget;
class QStackedWidget;
class QVBoxLayout;
QT_END_NAMESPACE

namespace VantrelInterface
{
class Plugin;
class Summary;
}
//! [header-top]

//! [class]
class GuideShell : public VantrelInterface::Core
{
    Q_OBJECT
public:
    explicit GuideShell(QWidget *parent = nullptr);
    ~GuideShell() override;

    // Loads the shell plug-ins of the given plugin files, as
    // VantrelInterface::installedComponentPlugins() lists them; returns one
    // error text per file that failed.
    QStringList loadPlugins(const QList<ZoPluginMetaData> &plugins);
    // Adds a plug-in made with this window as its parent.
    void addPlugin(VantrelInterface::Plugin *plugin);

    QList<VantrelInterface::Plugin *> plugins() const { return m_plugins; }
    QList<VantrelInterface::Summary *> summaries() const { return m_summaries; }
    QWidget *currentPage() const;
    QLabel *clock() const { return m_clock; }

    // What the library asks of every shell.
    void showPlugin(VantrelInterface::Plugin *plugin) override;
    void selectPlugin(const QString &identifier) override;
    VantrelInterface::Plugin *currentPlugin() const override;
    void pluginPartCreated(VantrelInterface::Plugin *plugin, ZoParts::Part *part) override;

public Q_SLOTS:
    void showOverview();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showComponent(VantrelInterface::Plugin *plugin);
    void focusPage();
    void summaryDropped(QWidget *target, QObject *source, int alignment);
    void placeSummaries();
    void updateGuiDocument();
    void updateSideBar();
    void showCurrentInSideBar();

    QList<VantrelInterface::Plugin *> m_plugins; // lightest first
    QList<VantrelInterface::Summary *> m_summaries; // top to bottom
    QPointer<VantrelInterface::Plugin> m_current;
    QListWidget *m_sideBar;
    QStackedWidget *m_stack;
    QWidget *m_overview;
    QVBoxLayout *m_overviewLayout;
    QLabel *m_errorPage;
    QLabel *m_clock;
};

#endif
//! [class]
