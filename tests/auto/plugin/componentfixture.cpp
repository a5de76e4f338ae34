// SPDX-License-Identifier: LGPL-2.1-or-later
// Fixture plugin file of a component: its metadata marks it for shells; the
// listing reads the metadata only, so the factory registers nothing.
#include <Zo/zopluginfactory.h>

class ComponentFixtureFactory : public ZoPluginFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.vantrel.ZoPluginFactory" FILE "componentfixture.json")
};

#include "componentfixture.moc"
