// SPDX-License-Identifier: LGPL-2.1-or-later
// A counting plug-in shared by the plug-in tests.
#ifndef TESTPLUGIN_H
#define TESTPLUGIN_H

#include "recordinghost.h"

#include <VantrelInterface/plugin.h>

#include <Zo/zoparts_part.h>
#include <Zo/zopluginmetadata.h>

#include <QtCore/QPointer>

#include <functional>

// A plug-in whose part comes from a replaceable builder, and that counts the
// hooks the library calls.
class TestPlugin : public VantrelInterface::Plugin
{
public:
    TestPlugin(RecordingHost *core, const char *appName, const char *pluginName = nullptr)
        : VantrelInterface::Plugin(core, nullptr, ZoPluginMetaData(), appName, pluginName)
    { }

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
