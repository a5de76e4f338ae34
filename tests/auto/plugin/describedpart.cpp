// SPDX-License-Identifier: LGPL-2.1-or-later
// Fixture plugin file of a part as components ship them: metadata with an id
// and a name, and no word on being a component at all.
#include <Zo/zopluginfactory.h>

class DescribedPartFactory : public ZoPluginFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.vantrel.ZoPluginFactory" FILE "describedpart.json")
};

#include "describedpart.moc"
