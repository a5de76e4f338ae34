// SPDX-License-Identifier: LGPL-2.1-or-later
#include "zoxmlguibuilder.h"
#include "zoxmlguiclient.h"

#include <QtGui/QAction>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>
#include <QtXml/QDomElement>

#include <type_traits>

namespace
{
bool isTag(const QDomElement &e, const char *tag)
{
    return e.tagName().compare(QLatin1String(tag), Qt::CaseInsensitive) == 0;
}

QString textOf(const QDomElement &container)
{
    for (QDomElement e = container.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (isTag(e, "text"))
            return e.text();
    }
    return container.attribute(QStringLiteral("name"));
}

// Adds the actions and separators below a menu or tool bar element.
template<typename Container> void fill(Container *container, const QDomElement &element, ZoXMLGUIClient *client)
{
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (isTag(e, "Action")) {
            if (QAction *action = client->action(e.attribute(QStringLiteral("name"))))
                container->addAction(action);
        } else if (isTag(e, "Separator")) {
            container->addSeparator();
        } else if constexpr (std::is_same_v<Container, QMenu>) {
            if (isTag(e, "Menu")) {
                QMenu *sub = container->addMenu(textOf(e));
                sub->setObjectName(e.attribute(QStringLiteral("name")));
                fill(sub, e, client);
            }
        }
    }
}
}

ZoXMLGUIBuilder::ZoXMLGUIBuilder(QWidget *widget)
    : m_widget(widget)
{ }

ZoXMLGUIBuilder::~ZoXMLGUIBuilder() = default;

QWidget *ZoXMLGUIBuilder::widget() const
{
    return m_widget;
}

void ZoXMLGUIBuilder::clearGUI()
{
    for (const QPointer<QMenu> &menu : std::as_const(m_menus))
        delete menu.data();
    for (const QPointer<QToolBar> &bar : std::as_const(m_toolBars))
        delete bar.data();
    m_menus.clear();
    m_toolBars.clear();
}

void ZoXMLGUIBuilder::buildGUI(const QList<ZoXMLGUIClient *> &clients)
{
    auto *window = qobject_cast<QMainWindow *>(m_widget);
    if (!window)
        return;
    clearGUI();
    for (ZoXMLGUIClient *client : clients) {
        const QDomElement root = client->domDocument().documentElement();
        for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            if (isTag(e, "MenuBar")) {
                for (QDomElement m = e.firstChildElement(); !m.isNull(); m = m.nextSiblingElement()) {
                    if (!isTag(m, "Menu"))
                        continue;
                    const QString name = m.attribute(QStringLiteral("name"));
                    QMenu *menu = this->menu(name);
                    if (!menu) {
                        menu = window->menuBar()->addMenu(textOf(m));
                        menu->setObjectName(name);
                        m_menus.append(menu);
                    }
                    fill(menu, m, client);
                }
            } else if (isTag(e, "ToolBar")) {
                const QString name = e.attribute(QStringLiteral("name"));
                QToolBar *bar = toolBar(name);
                if (!bar) {
                    bar = window->addToolBar(textOf(e));
                    bar->setObjectName(name);
                    m_toolBars.append(bar);
                }
                fill(bar, e, client);
            }
        }
    }
}

QToolBar *ZoXMLGUIBuilder::toolBar(const QString &name) const
{
    for (const QPointer<QToolBar> &bar : m_toolBars) {
        if (bar && bar->objectName() == name)
            return bar;
    }
    return nullptr;
}

QMenu *ZoXMLGUIBuilder::menu(const QString &name) const
{
    for (const QPointer<QMenu> &menu : m_menus) {
        if (menu && menu->objectName() == name)
            return menu;
    }
    return nullptr;
}

QList<QToolBar *> ZoXMLGUIBuilder::toolBars() const
{
    QList<QToolBar *> bars;
    for (const QPointer<QToolBar> &bar : m_toolBars) {
        if (bar)
            bars.append(bar);
    }
    return bars;
}
