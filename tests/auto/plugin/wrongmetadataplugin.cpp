// SPDX-License-Identifier: LGPL-2.1-or-later
// Fixture plugin file whose metadata marks it for shells with a word where a
// yes or no belongs: neither clearly a component nor clearly a part.
#include <Zo/zopluginfactory.h>

class WrongMetaDataFactory : public ZoPluginFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.vantrel.ZoPluginFactory" FILE "wrongmetadataplugin.json")
};

#include "wrongmetadataplugin.moc"
