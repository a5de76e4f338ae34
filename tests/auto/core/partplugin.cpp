// SPDX-License-Identifier: LGPL-2.1-or-later
// Fixture plugin whose factory makes a part.
#include "testpart.h"

#include <Zo/zopluginfactory.h>

class TestPartFactory : public ZoPluginFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.vantrel.ZoPluginFactory" FILE "partplugin.json")
public:
    TestPartFactory() { registerPlugin<TestPart>(); }
};

#include "partplugin.moc"
