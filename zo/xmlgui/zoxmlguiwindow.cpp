// SPDX-License-Identifier: LGPL-2.1-or-later
#include "zoxmlguiwindow.h"
#include "zoshortcutsdialog_p.h"
#include "zotoolbarsdialog_p.h"
#include "zoxmlguifactory.h"

#include <QtCore/QPointer>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>

// Builds a window's menus and tool bars from its clients' documents and keeps the user's tool bar
// settings across builds and restarts. A factory rebuild arrives in buildGUI(), which records the
// living bars, lets the base builder work, then restores and watches the new bars and places the
// two standard actions. The signals connected by watch() lead to record(), which writes the INI
// file that restore() reads. The order matters: record before a build may delete bars, restore
// before watching, standard actions last.
class ZoXmlGuiWindowPrivate
{
public:
    explicit ZoXmlGuiWindowPrivate(ZoXmlGuiWindow *q)
        : q(q)
    { }

    // For a window named "main" and a bar named "edit" the group is "main/edit"; unnamed windows
    // all use "MainWindow" and so share their entries.
    QString group(const QToolBar *bar) const
    {
        const QString window = q->objectName().isEmpty() ? QStringLiteral("MainWindow") : q->objectName();
        return window + QLatin1Char('/') + bar->objectName();
    }
    // Opened anew for each use: pending values are written out when the caller's object is
    // destroyed.
    static QSettings settings()
    {
        return QSettings(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
                + QLatin1String("/zoxmlgui-toolbars.ini"),
            QSettings::IniFormat);
    }
    void restore(QToolBar *bar);
    void record(const QToolBar *bar);
    void watch(QToolBar *bar);
    void placeStandardActions();

    ZoXmlGuiWindow *q;
    ZoXMLGUIFactory *factory = nullptr;
    QAction *configureToolBars = nullptr;
    QAction *configureShortcuts = nullptr;
    QList<QPointer<QToolBar>> watched;
    // The Settings menu made for the standard actions when no document has one.
    QPointer<QMenu> ownSettingsMenu;
    bool restoring = false;
};

void ZoXmlGuiWindowPrivate::restore(QToolBar *bar)
{
    QSettings s = settings();
    s.beginGroup(group(bar));
    if (s.childKeys().isEmpty())
        return;
    restoring = true;
    const auto area = Qt::ToolBarArea(s.value(QStringLiteral("Area"), int(Qt::TopToolBarArea)).toInt());
    // The stored number may be anything: only the four single areas are accepted, so 0 or a
    // combined value leaves the bar in place. A bar already in its area is not added again, which
    // would move it behind the others.
    if (area != q->toolBarArea(bar)
        && (area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea || area == Qt::LeftToolBarArea
            || area == Qt::RightToolBarArea))
        q->addToolBar(area, bar);
    const QSize iconSize = s.value(QStringLiteral("IconSize")).toSize();
    if (iconSize.isValid() && iconSize.width() > 0 && iconSize.width() <= 256)
        bar->setIconSize(iconSize);
    // Clamped to the enum's range: 9 becomes 4 (ToolButtonFollowStyle) and -1 becomes 0
    // (ToolButtonIconOnly).
    if (s.contains(QStringLiteral("TextPosition")))
        bar->setToolButtonStyle(Qt::ToolButtonStyle(
            qBound(0, s.value(QStringLiteral("TextPosition")).toInt(), int(Qt::ToolButtonFollowStyle))));
    bar->setHidden(s.value(QStringLiteral("Hidden"), false).toBool());
    restoring = false;
}

void ZoXmlGuiWindowPrivate::record(const QToolBar *bar)
{
    if (restoring || !bar)
        return;
    QSettings s = settings();
    s.beginGroup(group(bar));
    // Only what changed is written: a build records every bar, and a file
    // written (and synced to the disk) at each one would hold up every start
    // and part switch for nothing.
    const auto put = [&s](const QString &key, const QVariant &value) {
        const QVariant stored = s.value(key);
        // The file gives back numbers and truth values as text.
        const bool same = stored.isValid()
            && (stored.metaType() == value.metaType() ? stored == value : stored.toString() == value.toString());
        if (!same)
            s.setValue(key, value);
    };
    put(QStringLiteral("Hidden"), bar->isHidden());
    put(QStringLiteral("Area"), int(q->toolBarArea(bar)));
    put(QStringLiteral("IconSize"), bar->iconSize());
    put(QStringLiteral("TextPosition"), int(bar->toolButtonStyle()));
}

// Every change a user can make to a tool bar is written at once, so that
// neither a part switch nor a crash loses it.
void ZoXmlGuiWindowPrivate::watch(QToolBar *bar)
{
    watched.append(bar);
    QObject::connect(bar->toggleViewAction(), &QAction::toggled, q, [this, bar] { record(bar); });
    QObject::connect(bar, &QToolBar::topLevelChanged, q, [this, bar] { record(bar); });
    QObject::connect(bar, &QToolBar::orientationChanged, q, [this, bar] { record(bar); });
    QObject::connect(bar, &QToolBar::iconSizeChanged, q, [this, bar] { record(bar); });
    QObject::connect(bar, &QToolBar::toolButtonStyleChanged, q, [this, bar] { record(bar); });
}

void ZoXmlGuiWindowPrivate::placeStandardActions()
{
    const QList<QAction *> standard = { configureToolBars, configureShortcuts };
    QMenu *settingsMenu = nullptr;
    for (QAction *action : standard) {
        bool placed = false;
        // Only a place in a menu counts; an action that sits on a tool bar alone still gets its
        // menu entry.
        const QList<QObject *> owners = action->associatedObjects();
        for (const QObject *owner : owners)
            placed = placed || qobject_cast<const QMenu *>(owner);
        if (placed)
            continue;
        if (!settingsMenu)
            settingsMenu = q->menu(QStringLiteral("settings"));
        if (!settingsMenu) {
            settingsMenu = q->menuBar()->addMenu(ZoXmlGuiWindow::tr("&Settings"));
            settingsMenu->setObjectName(QStringLiteral("settings"));
            ownSettingsMenu = settingsMenu;
        }
        settingsMenu->addAction(action);
    }
}

ZoXmlGuiWindow::ZoXmlGuiWindow(QWidget *parent, Qt::WindowFlags flags)
    : ZoMainWindow(parent, flags)
    , ZoXMLGUIBuilder(this)
    , d(new ZoXmlGuiWindowPrivate(this))
{
    d->factory = new ZoXMLGUIFactory(this, this);
    d->configureToolBars
        = new QAction(QIcon::fromTheme(QStringLiteral("configure-toolbars")), tr("Configure Tool&bars\u2026"), this);
    d->configureShortcuts
        = new QAction(QIcon::fromTheme(QStringLiteral("configure-shortcuts")), tr("Configure S&hortcuts\u2026"), this);
    // With the default role, macOS may move an item to the application menu because of its text.
    d->configureToolBars->setMenuRole(QAction::NoRole);
    d->configureShortcuts->setMenuRole(QAction::NoRole);
    connect(d->configureToolBars, &QAction::triggered, this, &ZoXmlGuiWindow::configureToolBars);
    connect(d->configureShortcuts, &QAction::triggered, this, &ZoXmlGuiWindow::configureShortcuts);
    // Qualified because QWidget has an addAction() too; this one registers the name for the
    // documents.
    ZoXMLGUIClient::addAction(QStringLiteral("options_configure_toolbars"), d->configureToolBars);
    ZoXMLGUIClient::addAction(QStringLiteral("options_configure_keybinding"), d->configureShortcuts);
    // The window's own document is still empty, so joining starts no build within the constructor.
    d->factory->addClient(this);
}

ZoXmlGuiWindow::~ZoXmlGuiWindow()
{
    for (const QPointer<QToolBar> &bar : std::as_const(d->watched)) {
        if (!bar)
            continue;
        d->record(bar);
        // The bars hide as the window's children are deleted, after this
        // object is gone: they must not reach it then.
        disconnect(bar, nullptr, this, nullptr);
        // The toggle action is a separate sender, which disconnecting the bar does not cover.
        disconnect(bar->toggleViewAction(), nullptr, this, nullptr);
    }
    // The factory goes first: clients destroyed later with the window's
    // children must find no factory that would rebuild into a half-destroyed
    // window.
    delete d->factory;
    d->factory = nullptr;
}

ZoXMLGUIFactory *ZoXmlGuiWindow::guiFactory() const
{
    return d->factory;
}

void ZoXmlGuiWindow::buildGUI(const QList<ZoXMLGUIClient *> &clients)
{
    // Deleted first so that this build's documents decide afresh whether there is a settings menu;
    // the standard actions lose their place with it and are placed again at the end.
    delete d->ownSettingsMenu.data();
    // Moving a tool bar to another area has no signal of its own: the state
    // is taken before a build may delete the bar.
    for (const QPointer<QToolBar> &bar : std::as_const(d->watched))
        d->record(bar);
    ZoXMLGUIBuilder::buildGUI(clients);
    d->watched.removeAll(QPointer<QToolBar>());
    const QList<QToolBar *> bars = toolBars();
    for (QToolBar *bar : bars) {
        // Bars that outlived the build keep their live state and their connections; watching one
        // twice would record each change twice.
        if (d->watched.contains(bar))
            continue;
        d->restore(bar);
        d->watch(bar);
    }
    d->placeStandardActions();
}

void ZoXmlGuiWindow::configureToolBars()
{
    // open() returns at once, so the dialog lives on the heap and deletes itself when closed.
    auto *dialog = new ZoToolBarsDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void ZoXmlGuiWindow::configureShortcuts()
{
    auto *dialog = new ZoShortcutsDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}
