// SPDX-License-Identifier: LGPL-2.1-or-later
// Fixture plugin file marked as a component whose root object is no
// component factory, as when the factory's base class was left out.
#include <QtCore/QObject>
#include <QtCore/QtPlugin>

class NoFactoryPlugin : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.vantrel.ZoPluginFactory" FILE "nofactoryplugin.json")
};

#include "nofactoryplugin.moc"
