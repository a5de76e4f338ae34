// A component's standalone program for the activation test, built on
// PimUniqueApplication. Its application name (and so its bus name) is its
// executable's file name, so that every start of one copy joins the same
// instance. The running instance keeps a hidden main window and writes
// "ready" once it is the single instance, and "activate visible|hidden" (the
// state of its main window) for each activate call; a later start hands over
// and ends.
#include <VantrelInterface/pimuniqueapplication.h>
#include <Zo/zoaboutdata.h>

#include <QtCore/QFileInfo>
#include <QtWidgets/QMainWindow>

#include <cstdio>
#include <memory>

namespace
{
class StandaloneApplication : public VantrelInterface::PimUniqueApplication
{
public:
    using PimUniqueApplication::PimUniqueApplication;

    QMainWindow *mainWindow = nullptr;

    int activate(const QStringList &, const QString &) override
    {
        std::printf("activate %s\n", mainWindow && mainWindow->isVisible() ? "visible" : "hidden");
        std::fflush(stdout);
        return 0;
    }
};
}

int main(int argc, char **argv)
{
    StandaloneApplication app(argc, &argv);
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    ZoAboutData about(name, name, QStringLiteral("1.0"));
    app.setAboutData(about);
    if (!VantrelInterface::PimUniqueApplication::start(QCoreApplication::arguments()))
        return 0;

    auto window = std::make_unique<QMainWindow>();
    app.mainWindow = window.get();
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
