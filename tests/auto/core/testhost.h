// SPDX-License-Identifier: LGPL-2.1-or-later
// The smallest shell window: a Core with the four shell operations doing nothing.
#ifndef TST_CORE_TESTHOST_H
#define TST_CORE_TESTHOST_H

#include <VantrelInterface/core.h>

class TestHost : public VantrelInterface::Core
{
public:
    using VantrelInterface::Core::Core;
    // The framework window's save and restore hooks, callable from tests.
    using VantrelInterface::Core::readProperties;
    using VantrelInterface::Core::saveProperties;

    void showPlugin(VantrelInterface::Plugin *) override
    {
    }
    void selectPlugin(const QString &) override
    {
    }
    VantrelInterface::Plugin *currentPlugin() const override
    {
        return nullptr;
    }
    void pluginPartCreated(VantrelInterface::Plugin *, ZoParts::Part *) override
    {
    }
};

#endif
