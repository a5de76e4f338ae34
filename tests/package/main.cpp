// SPDX-License-Identifier: LGPL-2.1-or-later
// Builds a host window from the installed package and checks it works.
#include <VantrelInterface/ComponentPlugins>
#include <VantrelInterface/Core>
#include <VantrelInterface/PimUniqueApplication>
#include <VantrelInterface/Version>
#include <VantrelInterface/vantrelinterface_log.h>

#include <QtCore/QStringList>
#include <QtWidgets/QApplication>

#include <cstdio>

namespace
{
// Exits with status 0 only when a minimal Core subclass builds against the installed headers and
// runs against the installed library. The static assertions do their part at compile time; main()
// then checks the version string, a createPart() call that must fail, the log category and the
// factory, and stops with status 1 at the first mismatch. An optional argument gives the id of the
// one component that must be installed and turns on the lookup checks.
class Window : public VantrelInterface::Core
{
public:
    void showPlugin(VantrelInterface::Plugin *) override { }
    void selectPlugin(const QString &) override { }
    VantrelInterface::Plugin *currentPlugin() const override { return nullptr; }
    void pluginPartCreated(VantrelInterface::Plugin *, ZoParts::Part *) override { }
};
}

static_assert(VANTRELINTERFACE_VERSION >= VANTRELINTERFACE_VERSION_CHECK(0, 1, 0), "the version macros compare");
// The version must sort below its own next patch, as 0.1.0 does below 0.1.1.
static_assert(VANTRELINTERFACE_VERSION < VANTRELINTERFACE_VERSION_CHECK(
                  VANTRELINTERFACE_VERSION_MAJOR, VANTRELINTERFACE_VERSION_MINOR, VANTRELINTERFACE_VERSION_PATCH + 1),
    "the version macros compare");

// A program's command line is processed through the application's parser
// with nothing included but the library's header.
[[maybe_unused]] static void processCommandLine(VantrelInterface::PimUniqueApplication &app)
{
    // Compiling this call is the whole check; nothing runs it, hence the maybe_unused mark.
    app.cmdArgs()->process(app);
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (QString::fromLatin1(VANTRELINTERFACE_VERSION_STRING).split(QLatin1Char('.')).size() != 3) {
        std::fprintf(stderr, "VANTRELINTERFACE_VERSION_STRING is not major.minor.patch\n");
        return 1;
    }
    Window window;
    if (window.createPart("no-such-part-library") || window.lastErrorMessage().isEmpty()) {
        std::fprintf(stderr, "a missing part library must fail with an error text\n");
        return 1;
    }
    if (!VANTRELINTERFACE_LOG().isWarningEnabled() || window.factory() == nullptr) {
        std::fprintf(stderr, "unexpected state of the installed library\n");
        return 1;
    }
    // With the examples installed, the guide's component and the demo's are
    // found through the library, none of the files there is damaged, and the
    // guide's part is found by its name.
    if (argc > 1) {
        const QString expected = QString::fromLocal8Bit(argv[1]);
        QStringList ids;
        QMap<QString, QString> damaged;
        for (const ZoPluginMetaData &metaData : VantrelInterface::installedComponentPlugins(&damaged))
            ids.append(metaData.pluginId());
        if (!damaged.isEmpty()) {
            std::fprintf(stderr, "damaged files in the plug-in folder: %s\n",
                qPrintable(QStringList(damaged.values()).join(QLatin1Char('\n'))));
            return 1;
        }
        if (ids.join(QLatin1Char(',')) != expected) {
            std::fprintf(stderr, "installed components: \"%s\", expected \"%s\" (folders: %s)\n",
                qPrintable(ids.join(QLatin1Char(','))), qPrintable(expected),
                qPrintable(VantrelInterface::componentPluginFolders().join(QLatin1Char(','))));
            return 1;
        }
        if (!window.createPart("guide_jotter_part")) {
            std::fprintf(stderr, "the installed part is not found: %s\n", qPrintable(window.lastErrorMessage()));
            return 1;
        }
    }
    std::printf("consumer ok: %s\n", qPrintable(window.lastErrorMessage()));
    return 0;
}
