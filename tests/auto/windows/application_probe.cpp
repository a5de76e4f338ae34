// SPDX-License-Identifier: LGPL-2.1-or-later
// A Windows GUI program (it gets no console of its own) started by the
// Windows application tests:
//   vantrel_application_probe           makes a PimUniqueApplication
//   vantrel_application_probe --plain   makes a plain QApplication, for the
//                                       platform's own style
//   vantrel_application_probe --relay   starts the probe again, without
//                                       options, with this process's standard
//                                       streams; being a GUI program with no
//                                       console, it is a parent without one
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
int relay()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(path) + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child = {};
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child))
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
    if (argc > 1 && std::strcmp(argv[1], "--relay") == 0)
        return relay();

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
