// SPDX-License-Identifier: LGPL-2.1-or-later
#include "zoxmlguibuilder.h"
#include "zoxmlguiclient.h"
#include "zoxmlguiclient_p.h"

#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>
#include <QtXml/QDomElement>

#include <type_traits>
#include <utility>

namespace
{
// A tool bar that is deleted hides on its way out; that is no choice of the
// user's and must not reach those who follow its visibility.
void deleteQuietly(QToolBar *bar)
{
    if (!bar)
        return;
    // The tool bar and its toggle action each report visibility through signals of their own, so
    // both are silenced before the delete.
    bar->blockSignals(true);
    bar->toggleViewAction()->blockSignals(true);
    delete bar;
}

bool isTag(const QDomElement &e, const char *tag)
{
    return e.tagName().compare(QLatin1String(tag), Qt::CaseInsensitive) == 0;
}

// The title of a menu or tool bar, translated in the client's domain.
QString textOf(const QDomElement &container, ZoXMLGUIClient *client)
{
    // The first text or title child wins; without one the name attribute serves as the title,
    // untranslated.
    for (QDomElement e = container.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (isTag(e, "text") || isTag(e, "title"))
            return ZoXMLGUIClientPrivate::get(client)->translate(e.text());
    }
    return container.attribute(QStringLiteral("name"));
}

// Adds the actions and separators below a menu or tool bar element.
template<typename Container> void fill(Container *container, const QDomElement &element, ZoXMLGUIClient *client)
{
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (isTag(e, "Action")) {
            // The action stays the client's; the container merely shows it, so one action can
            // appear in several places.
            if (QAction *action = client->action(e.attribute(QStringLiteral("name"))))
                container->addAction(action);
        } else if (isTag(e, "Separator")) {
            // Decided at compile time because QToolBar has no addMenu(): a Menu element inside a
            // tool bar is skipped.
            container->addSeparator();
        } else if constexpr (std::is_same_v<Container, QMenu>) {
            if (isTag(e, "Menu")) {
                // Submenus are created anew for each element and are not recorded in the builder,
                // so menu() finds top-level menus only.
                QMenu *sub = container->addMenu(textOf(e, client));
                sub->setObjectName(e.attribute(QStringLiteral("name")));
                fill(sub, e, client);
            }
        }
    }
}
}

// What the last build made. The pointers are guarded because the window owns the widgets and may
// delete them first; a deleted one reads as null and is passed over.
class ZoXMLGUIBuilderPrivate
{
public:
    explicit ZoXMLGUIBuilderPrivate(QWidget *widget)
        : widget(widget)
    { }

    QWidget *widget;
    QList<QPointer<QMenu>> menus;
    QList<QPointer<QToolBar>> toolBars;
};

ZoXMLGUIBuilder::ZoXMLGUIBuilder(QWidget *widget)
    : d(new ZoXMLGUIBuilderPrivate(widget))
{ }

ZoXMLGUIBuilder::~ZoXMLGUIBuilder() = default;

QWidget *ZoXMLGUIBuilder::widget() const
{
    return d->widget;
}

void ZoXMLGUIBuilder::buildGUI(const QList<ZoXMLGUIClient *> &clients)
{
    auto *window = qobject_cast<QMainWindow *>(d->widget);
    if (!window)
        return;
    // Deleting a menu takes its submenus along but not the clients' actions, which it does not
    // own.
    for (const QPointer<QMenu> &menu : std::as_const(d->menus))
        delete menu.data();
    d->menus.clear();
    // Tool bars are emptied, not deleted: the ones named again keep their
    // place and visibility.
    QList<QPointer<QToolBar>> previous;
    // Leaves the builder's list empty, so that toolBar() finds just the bars placed in this run.
    previous.swap(d->toolBars);
    for (const QPointer<QToolBar> &bar : std::as_const(previous)) {
        if (!bar)
            continue;
        // Listed before clear(), which detaches the actions without deleting them. Separators made
        // by addSeparator() have the bar as parent and would pile up with every rebuild; actions
        // with another parent are left alone.
        const QList<QAction *> actions = bar->actions();
        bar->clear();
        for (QAction *action : actions) {
            if (action->parent() == bar)
                delete action;
        }
    }
    const auto takePrevious = [&previous](const QString &name) -> QToolBar * {
        for (QPointer<QToolBar> &bar : previous) {
            // Nulls the slot as it hands the bar out, so that the clean-up at the end does not
            // delete a bar in use again.
            if (bar && bar->objectName() == name)
                return std::exchange(bar, nullptr).data();
        }
        return nullptr;
    };
    for (ZoXMLGUIClient *client : clients) {
        const QDomElement root = client->domDocument().documentElement();
        for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            if (isTag(e, "MenuBar")) {
                for (QDomElement m = e.firstChildElement(); !m.isNull(); m = m.nextSiblingElement()) {
                    if (!isTag(m, "Menu"))
                        continue;
                    const QString name = m.attribute(QStringLiteral("name"));
                    // A menu already built in this run is filled further: if two clients both name
                    // "file", the second one's actions follow the first one's, under the first
                    // one's title.
                    QMenu *menu = this->menu(name);
                    if (!menu) {
                        menu = window->menuBar()->addMenu(textOf(m, client));
                        menu->setObjectName(name);
                        d->menus.append(menu);
                    }
                    fill(menu, m, client);
                }
            } else if (isTag(e, "ToolBar")) {
                const QString name = e.attribute(QStringLiteral("name"));
                QToolBar *bar = toolBar(name);
                if (!bar) {
                    // Asked only after this run's bars, so a bar is taken over once and later
                    // clients add to it.
                    bar = takePrevious(name);
                    if (!bar) {
                        bar = window->addToolBar(textOf(e, client));
                        bar->setObjectName(name);
                    } else {
                        // The kept bar may have a new title, for example after a change of
                        // translation domain.
                        bar->setWindowTitle(textOf(e, client));
                    }
                    d->toolBars.append(bar);
                }
                fill(bar, e, client);
            }
        }
    }
    // What is left here was not named by any client in this run.
    for (const QPointer<QToolBar> &bar : std::as_const(previous))
        deleteQuietly(bar);
}

QToolBar *ZoXMLGUIBuilder::toolBar(const QString &name) const
{
    for (const QPointer<QToolBar> &bar : d->toolBars) {
        if (bar && bar->objectName() == name)
            return bar;
    }
    return nullptr;
}

QMenu *ZoXMLGUIBuilder::menu(const QString &name) const
{
    for (const QPointer<QMenu> &menu : d->menus) {
        if (menu && menu->objectName() == name)
            return menu;
    }
    return nullptr;
}

QList<QToolBar *> ZoXMLGUIBuilder::toolBars() const
{
    QList<QToolBar *> bars;
    // Bars deleted by the window in the meantime are left out, so the result holds no null.
    for (const QPointer<QToolBar> &bar : d->toolBars) {
        if (bar)
            bars.append(bar);
    }
    return bars;
}
