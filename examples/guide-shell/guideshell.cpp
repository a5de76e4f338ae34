// SPDX-License-Identifier: LGPL-2.1-or-later
//! [source-top]
#include "guideshell.h"

#include <VantrelInterface/Plugin>
#include <VantrelInterface/Summary>
#include <VantrelInterface/UniqueAppHandler>

#include <Zo/ZoPluginFactory>
#include <Zo/ZoPluginMetaData>
#include <ZoParts/Part>

#include <QtCore/QLocale>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtGui/QIcon>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <utility>

using VantrelInterface::Plugin;
using VantrelInterface::Summary;
//! [source-top]

//! [constructor]
GuideShell::GuideShell(QWidget *parent)
    : Core(parent)
    , m_sideBar(new QListWidget(this))
    , m_stack(new QStackedWidget(this))
    , m_overview(new QWidget(m_stack))
    , m_overviewLayout(new QVBoxLayout(m_overview))
    , m_errorPage(new QLabel(m_stack))
    , m_clock(new QLabel(this))
{
    auto *central = new QWidget(this);
    auto *layout = new QHBoxLayout(central);
    m_sideBar->setFixedWidth(160);
    layout->addWidget(m_sideBar);
    layout->addWidget(m_stack, 1);
    setCentralWidget(central);
    m_overviewLayout->addStretch(1);
    m_stack->addWidget(m_overview);
    m_stack->addWidget(m_errorPage);
    // The arrows walk the side bar: what they reach is shown and the focus
    // stays in the side bar. A click or Return hands the keyboard to it.
    connect(m_sideBar, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0)
            return;
        const QString identifier = m_sideBar->item(row)->data(Qt::UserRole).toString();
        for (Plugin *plugin : std::as_const(m_plugins)) {
            if (plugin->identifier() == identifier) {
                showComponent(plugin);
                return;
            }
        }
        showOverview();
    });
    connect(m_sideBar, &QListWidget::itemClicked, this, &GuideShell::focusPage);
    connect(m_sideBar, &QListWidget::itemActivated, this, &GuideShell::focusPage);

    // The shell's own menus; the shown part's menus and tool bars join them.
    auto *quit = new QAction(tr("&Quit"), this);
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, this, &QWidget::close);
    ZoXMLGUIClient::addAction(QStringLiteral("file_quit"), quit);
    updateGuiDocument();

    // The clock every component can follow: a tick each minute, and a
    // signal when the date changes.
    statusBar()->addPermanentWidget(m_clock);
    m_clock->setText(QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    connect(this, &Core::minuteChanged, this,
        [this](const QDateTime &now) { m_clock->setText(QLocale().toString(now, QLocale::ShortFormat)); });
    connect(this, &Core::dayChanged, this, [this](const QDate &day) {
        for (Summary *summary : std::as_const(m_summaries))
            summary->updateSummary(true);
        statusBar()->showMessage(tr("A new day: %1").arg(QLocale().toString(day, QLocale::LongFormat)));
    });

    // A start of a component's own program brings this window to the front.
    VantrelInterface::UniqueAppHandler::setMainWidget(this);
    showOverview();
}

GuideShell::~GuideShell()
{
    // The plug-ins go first, while the window is whole: each deletes its part
    // and its handler gives the component's bus name back.
    const QList<Plugin *> plugins = std::exchange(m_plugins, {});
    qDeleteAll(plugins);
}
//! [constructor]

//! [load]
QStringList GuideShell::loadPlugins(const QList<ZoPluginMetaData> &plugins)
{
    QStringList errors;
    for (const ZoPluginMetaData &metaData : plugins) {
        const ZoPluginFactory::Result<Plugin> result
            = ZoPluginFactory::instantiatePlugin<Plugin>(metaData, this, { metaData.fileName() });
        if (!result) {
            errors.append(result.errorString);
            continue;
        }
        if (result.plugin->disabled()) {
            delete result.plugin;
            continue;
        }
        addPlugin(result.plugin);
    }
    return errors;
}

void GuideShell::addPlugin(Plugin *plugin)
{
    const auto at = std::upper_bound(
        m_plugins.begin(), m_plugins.end(), plugin, [](Plugin *a, Plugin *b) { return a->weight() < b->weight(); });
    m_plugins.insert(at, plugin);
    if (Summary *summary = plugin->createSummaryWidget(m_overview)) {
        m_summaries.append(summary);
        connect(summary, &Summary::summaryWidgetDropped, this, &GuideShell::summaryDropped);
        connect(
            summary, &Summary::message, this, [this](const QString &text) { statusBar()->showMessage(text, 5000); });
        placeSummaries();
    }
    updateSideBar();
    updateGuiDocument();
}
//! [load]

//! [show]
// Puts the keyboard focus on the first widget of page that takes it, so that
// what the user types right after choosing a component reaches the component.
static void focusPage(QWidget *page)
{
    for (QWidget *widget = page->nextInFocusChain(); widget != page; widget = widget->nextInFocusChain()) {
        if (page->isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled()
            && widget->isVisibleTo(page)) {
            widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    page->setFocus(Qt::OtherFocusReason);
}

void GuideShell::showComponent(Plugin *plugin)
{
    // The first call builds the part; pluginPartCreated() then adds its widget.
    ZoParts::Part *part = plugin->part();
    if (part && part->widget()) {
        plugin->aboutToSelect();
        m_stack->setCurrentWidget(part->widget());
        activatePart(part); // the shell's menus and tool bar merged with the part's
        focusPage(part->widget());
    } else {
        m_errorPage->setText(tr("%1 could not be loaded:\n%2").arg(plugin->title(), lastErrorMessage()));
        m_stack->setCurrentWidget(m_errorPage);
        activatePart(nullptr);
    }
    m_current = plugin;
    showCurrentInSideBar();
}

// The focus goes to the first widget of the page shown that Tab reaches, so
// that the first thing typed there is not lost.
void GuideShell::focusPage()
{
    QWidget *page = m_stack->currentWidget();
    for (QWidget *widget = page->nextInFocusChain(); widget != page; widget = widget->nextInFocusChain()) {
        if (page->isAncestorOf(widget) && widget->isEnabled() && !widget->isHidden()
            && (widget->focusPolicy() & Qt::TabFocus)) {
            widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void GuideShell::pluginPartCreated(Plugin *, ZoParts::Part *part)
{
    if (part->widget())
        m_stack->addWidget(part->widget());
}

void GuideShell::showPlugin(Plugin *plugin)
{
    showComponent(plugin);
    focusPage();
    raise();
}

void GuideShell::selectPlugin(const QString &identifier)
{
    for (Plugin *plugin : std::as_const(m_plugins)) {
        if (plugin->identifier() == identifier) {
            showComponent(plugin);
            focusPage();
            return;
        }
    }
    showOverview();
}

Plugin *GuideShell::currentPlugin() const
{
    return m_current;
}

void GuideShell::showOverview()
{
    for (Summary *summary : std::as_const(m_summaries))
        summary->updateSummary(false);
    m_stack->setCurrentWidget(m_overview);
    activatePart(nullptr);
    m_current = nullptr;
    showCurrentInSideBar();
}
//! [show]

//! [drop]
// A summary dropped on another goes above or below it, by the half of the
// target it was dropped on. A drag from another program has no source.
void GuideShell::summaryDropped(QWidget *target, QObject *source, int alignment)
{
    auto *moved = qobject_cast<Summary *>(source);
    auto *anchor = qobject_cast<Summary *>(target);
    if (!moved || moved == anchor || !m_summaries.contains(moved) || !m_summaries.contains(anchor))
        return;
    m_summaries.removeOne(moved);
    const qsizetype at = m_summaries.indexOf(anchor);
    m_summaries.insert(alignment == Qt::AlignTop ? at : at + 1, moved);
    placeSummaries();
}

void GuideShell::placeSummaries()
{
    for (Summary *summary : std::as_const(m_summaries))
        m_overviewLayout->removeWidget(summary);
    for (qsizetype i = 0; i < m_summaries.size(); ++i)
        m_overviewLayout->insertWidget(int(i), m_summaries.at(i));
}
//! [drop]

//! [rest]
void GuideShell::closeEvent(QCloseEvent *event)
{
    for (Plugin *plugin : std::as_const(m_plugins)) {
        if (!plugin->queryClose()) {
            event->ignore();
            return;
        }
    }
    Core::closeEvent(event);
}

QWidget *GuideShell::currentPage() const
{
    return m_stack->currentWidget();
}

// The side bar: the overview, then the components that want a place there.
void GuideShell::updateSideBar()
{
    const QSignalBlocker blocker(m_sideBar);
    m_sideBar->clear();
    auto *overview = new QListWidgetItem(tr("Overview"), m_sideBar);
    overview->setData(Qt::UserRole, QString());
    m_sideBar->setCurrentItem(overview);
    for (Plugin *plugin : std::as_const(m_plugins)) {
        if (!plugin->showInSideBar())
            continue;
        auto *item = new QListWidgetItem(QIcon::fromTheme(plugin->icon()), plugin->title(), m_sideBar);
        item->setData(Qt::UserRole, plugin->identifier());
        if (plugin == m_current)
            m_sideBar->setCurrentItem(item);
    }
}

// Marks the entry of what is shown. The entries stay as they are, so that a
// click on one is still a click when the entry has been marked.
void GuideShell::showCurrentInSideBar()
{
    const QSignalBlocker blocker(m_sideBar);
    const QString identifier = m_current ? m_current->identifier() : QString();
    for (int row = 0; row < m_sideBar->count(); ++row) {
        if (m_sideBar->item(row)->data(Qt::UserRole).toString() == identifier)
            m_sideBar->setCurrentRow(row);
    }
}

// The shell's own GUI document: a File menu with every component's "new"
// actions and Quit, and the main tool bar that the parts' tool bars join.
void GuideShell::updateGuiDocument()
{
    QString newEntries;
    for (Plugin *plugin : std::as_const(m_plugins)) {
        const QList<QAction *> actions = plugin->newActions();
        for (qsizetype i = 0; i < actions.size(); ++i) {
            const QString name = QStringLiteral("new_%1_%2").arg(plugin->identifier()).arg(i);
            ZoXMLGUIClient::addAction(name, actions.at(i));
            newEntries += QStringLiteral("<Action name=\"%1\"/>").arg(name.toHtmlEscaped());
        }
    }
    setXML(QStringLiteral("<gui name=\"guide_shell\"><MenuBar>"
                          "<Menu name=\"file\"><text>&amp;File</text>%1<Separator/><Action name=\"file_quit\"/></Menu>"
                          "</MenuBar><ToolBar name=\"mainToolBar\"><text>Main Toolbar</text>%1</ToolBar></gui>")
               .arg(newEntries));
}
//! [rest]
