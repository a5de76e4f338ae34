// SPDX-License-Identifier: LGPL-2.1-or-later
// Fixture plugin file of a broken build of the component fixture (the same
// id): it cannot be loaded, as it needs a variable no library gives, as a
// build against another version would.
#include <Zo/zopluginfactory.h>

extern "C" int vantrelTestVariableNoLibraryHas;

class UnloadableFactory : public ZoPluginFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.vantrel.ZoPluginFactory" FILE "unloadableplugin.json")

public:
    UnloadableFactory() { setObjectName(QString::number(vantrelTestVariableNoLibraryHas)); }
};

// A data reference is bound when the file is loaded, not when first used.
extern "C" int *vantrelTestNeeded;
int *vantrelTestNeeded = &vantrelTestVariableNoLibraryHas;

#include "unloadableplugin.moc"
