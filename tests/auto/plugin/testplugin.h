// SPDX-License-Identifier: LGPL-2.1-or-later
// A counting host window and a counting plug-in shared by the plug-in tests.
#ifndef TESTPLUGIN_H
#define TESTPLUGIN_H

#include <VantrelInterface/core.h>
#include <VantrelInterface/plugin.h>

#include <Zo/zoparts_part.h>
#include <Zo/zopluginmetadata.h>

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QPointer>

#include <functional>

// A shell window that records every part its plug-ins announce.
class TestCore : public VantrelInterface::Core
{
public:
    void showPlugin(VantrelInterface::Plugin *) override { }
    void selectPlugin(const QString &) override { }
    VantrelInterface::Plugin *currentPlugin() const override { return nullptr; }
    void pluginPartCreated(VantrelInterface::Plugin *plugin, ZoParts::Part *part) override
    {
        created.append(qMakePair(plugin, part));
        if (deleteAnnouncedParts)
            delete part;
    }

    QList<ZoParts::Part *> createdParts() const
    {
        QList<ZoParts::Part *> parts;
        for (const auto &entry : created)
            parts.append(entry.second);
        return parts;
    }

    QList<QPair<VantrelInterface::Plugin *, ZoParts::Part *>> created;
    bool deleteAnnouncedParts = false;
};

// A plug-in whose part comes from a replaceable builder, and that counts the
// hooks the library calls.
class TestPlugin : public VantrelInterface::Plugin
{
public:
    TestPlugin(TestCore *core, const char *appName, const char *pluginName = nullptr)
        : VantrelInterface::Plugin(core, nullptr, ZoPluginMetaData(), appName, pluginName)
    {
    }

    // Public for the tests.
    using VantrelInterface::Plugin::loadPart;

    QStringList invisibleToolbarActions() const override
    {
        ++hiddenListAsked;
        return hidden;
    }

    void select() override
    {
        ++selectCalls;
        if (lastBuilt) {
            xmlFileAtSelect = lastBuilt->xmlFile();
            localXmlFileAtSelect = lastBuilt->localXMLFile();
        }
    }

    void configUpdated() override { ++configUpdatedCalls; }

    std::function<ZoParts::Part *(TestPlugin *)> builder;
    QStringList hidden;
    mutable int hiddenListAsked = 0;
    int buildCalls = 0;
    int selectCalls = 0;
    int configUpdatedCalls = 0;
    QPointer<ZoParts::Part> lastBuilt;
    QString xmlFileAtSelect;
    QString localXmlFileAtSelect;

protected:
    ZoParts::Part *buildPart() override
    {
        ++buildCalls;
        lastBuilt = builder ? builder(this) : nullptr;
        return lastBuilt;
    }
};

#endif
