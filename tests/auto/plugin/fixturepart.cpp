// SPDX-License-Identifier: LGPL-2.1-or-later
// A part plugin for the plug-in tests: a widget and three named actions, two
// of them on a tool bar and one in a menu.
#include <Zo/zoparts_part.h>
#include <Zo/zopluginfactory.h>

#include <QtGui/QAction>
#include <QtWidgets/QLabel>

class FixturePart : public ZoParts::Part
{
    Q_OBJECT
public:
    FixturePart(QWidget *parentWidget, QObject *parent, const QVariantList &)
        : ZoParts::Part(parent)
    {
        setWidget(new QLabel(QStringLiteral("fixture"), parentWidget));
        for (const char *name : { "fixture_new", "fixture_print", "fixture_find" })
            addAction(QLatin1String(name), new QAction(QLatin1String(name), this));
        setXML(QStringLiteral("<gui name=\"fixture\">"
                              "<MenuBar><Menu name=\"file\"><Action name=\"fixture_print\"/></Menu></MenuBar>"
                              "<ToolBar name=\"mainToolBar\"><text>Main</text>"
                              "<Action name=\"fixture_new\"/><Action name=\"fixture_print\"/>"
                              "<Action name=\"fixture_find\"/></ToolBar>"
                              "</gui>"));
    }
};

class FixturePartFactory : public ZoPluginFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.vantrel.ZoPluginFactory")
public:
    FixturePartFactory() { registerPlugin<FixturePart>(); }
};

#include "fixturepart.moc"
