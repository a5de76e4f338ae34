// SPDX-License-Identifier: LGPL-2.1-or-later
// Builds a host window from the installed package and checks it works.
#include <VantrelInterface/core.h>
#include <VantrelInterface/vantrelinterface_log.h>

#include <QtWidgets/QApplication>

#include <cstdio>

namespace
{
class Window : public VantrelInterface::Core
{
public:
    void showPlugin(VantrelInterface::Plugin *) override { }
    void selectPlugin(const QString &) override { }
    VantrelInterface::Plugin *currentPlugin() const override { return nullptr; }
    void pluginPartCreated(VantrelInterface::Plugin *, ZoParts::Part *) override { }
};
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Window window;
    if (window.createPart("no-such-part-library") || window.lastErrorMessage().isEmpty()) {
        std::fprintf(stderr, "a missing part library must fail with an error text\n");
        return 1;
    }
    if (!VANTRELINTERFACE_LOG().isWarningEnabled() || window.factory() == nullptr) {
        std::fprintf(stderr, "unexpected state of the installed library\n");
        return 1;
    }
    std::printf("consumer ok: %s\n", qPrintable(window.lastErrorMessage()));
    return 0;
}
