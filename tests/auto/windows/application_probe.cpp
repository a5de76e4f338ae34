// SPDX-License-Identifier: LGPL-2.1-or-later
// A Windows GUI program (it gets no console of its own) started by the
// Windows application tests:
//   vantrel_application_probe           makes a PimUniqueApplication
//   vantrel_application_probe --plain   makes a plain QApplication, for the
//                                       platform's own style
//   vantrel_application_probe --relay-with-console
//   vantrel_application_probe --relay-without-console
//                                       a parent for the probe: gives up any
//                                       console it was handed, makes one of its
//                                       own or not, and starts the probe
//                                       without options and without a console,
//                                       with this process's standard streams
// The probe writes a JSON object to the file VANTREL_PROBE_REPORT names: whether
// it is attached to a console, its style and its default font; then
// "probe-stdout" on standard output and "probe-stderr" on standard error.
#include <VantrelInterface/pimuniqueapplication.h>

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QFont>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <windows.h>

namespace
{
int relay(bool withConsole)
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    FreeConsole();
    if (withConsole && !AllocConsole())
        return 22;
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(path) + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = error;
    PROCESS_INFORMATION child = {};
    // Without a console of its own, whatever the system would hand a child.
    if (!CreateProcessW(
            nullptr, &commandLine[0], nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr, nullptr, &startup, &child))
        return 20;
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD status = 21;
    GetExitCodeProcess(child.hProcess, &status);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return int(status);
}

bool attachedToConsole()
{
    HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(console);
    return true;
}
}

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--relay-with-console") == 0)
        return relay(true);
    if (argc > 1 && std::strcmp(argv[1], "--relay-without-console") == 0)
        return relay(false);

    std::unique_ptr<QApplication> app;
    if (argc > 1 && std::strcmp(argv[1], "--plain") == 0)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<VantrelInterface::PimUniqueApplication>(argc, &argv);

    const QFont font = QApplication::font();
    const QJsonObject report {
        { QStringLiteral("console"), attachedToConsole() },
        { QStringLiteral("style"), QApplication::style()->name() },
        { QStringLiteral("family"), font.family() },
        { QStringLiteral("pointSize"), font.pointSize() },
        { QStringLiteral("noHinting"), font.hintingPreference() == QFont::PreferNoHinting },
    };
    QFile file(qEnvironmentVariable("VANTREL_PROBE_REPORT"));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(report).toJson()) < 0)
        return 10;
    file.close();

    std::fputs("probe-stdout\n", stdout);
    std::fflush(stdout);
    std::fputs("probe-stderr\n", stderr);
    std::fflush(stderr);
    return 0;
}
