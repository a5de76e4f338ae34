// SPDX-License-Identifier: LGPL-2.1-or-later
// The launcher of a single-instance program: a small executable without Qt
// that makes a later start's hand-over itself, before the dynamic loader
// brings in Qt and before an application object sets up fonts and platform
// plugins a hand-over never uses.
//
// Everything both sides of the hand-over must agree on (names, paths, waits,
// what each error means, the texts) comes from handoverprotocol.h, which the
// library's bus code reads too. When nobody holds the program's instance
// lock (see there), no instance runs: the launcher loads the program at
// once, without connecting to the bus. Otherwise it makes exactly the calls
// PimUniqueApplication::start() makes, with the same bus name, object path,
// interface, arguments, working directory and startup id, asks how the
// request ended as start() does, and tells the user the same. It connects
// to the bus with the same deadline. Whenever it cannot be sure of doing the
// same as the full program (a command line it does not fully understand, a
// platform whose rules it cannot read, no session bus, no owner, an owner
// that does not serve the interface, a locale whose texts may be
// translated), it loads the full program from its module and runs its main()
// in this process, which then behaves exactly as the program always did, its
// own start() included.
//
// Everything that tells one program from another comes from the header
// vantrel_add_program() generates:
//   VANTREL_LAUNCHER_APPLICATION    the application name, e.g. "vantrel_notes"
//   VANTREL_LAUNCHER_SERVICE        the bus name
//   VANTREL_LAUNCHER_INTERFACE      the single-instance interface
//   VANTREL_LAUNCHER_MODULE         the full program's module, relative to
//                                   the launcher's folder
//   VANTREL_LAUNCHER_OPTIONS        the program's options: entries separated
//                                   by ',', names of one entry by '|', a
//                                   trailing '=' when the option takes a value
//   VANTREL_LAUNCHER_HANDED_OVER    printed on stdout after a hand-over
//                                   (nothing when empty)
//   VANTREL_LAUNCHER_FAILED         printed on stderr when the instance
//                                   answers non-zero, or tells so as the
//                                   outcome of the request (then the exit
//                                   status); empty: the answer is not
//                                   looked at
//   VANTREL_LAUNCHER_TIMEOUT        the hand-over timeout in milliseconds
//   VANTREL_LAUNCHER_DEFAULT_PLATFORM  Qt's default platform plugin name

#include "handoverprotocol.h"
#include "vantrellauncher_config.h"

#include <dbus/dbus.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using namespace VantrelInterface::HandOverProtocol;

const std::string application = VANTREL_LAUNCHER_APPLICATION;

/*
 * libdbus-1, loaded only once a start may hand over. Linked to the launcher,
 * it and the libraries it brings (libsystemd and six more) would stand
 * before the program's own libraries in every symbol lookup the dynamic
 * loader makes while it loads the program's module, and make every first
 * start slower than the program started on its own; loaded here, it costs a
 * hand-over what linking it would.
 */
#define VANTREL_LAUNCHER_DBUS_FUNCTIONS(X)                                                                             \
    X(bus_set_unique_name)                                                                                             \
    X(connection_close)                                                                                                \
    X(connection_dispatch)                                                                                             \
    X(connection_open_private)                                                                                         \
    X(connection_read_write)                                                                                           \
    X(connection_send_with_reply)                                                                                      \
    X(connection_send_with_reply_and_block)                                                                            \
    X(connection_set_exit_on_disconnect)                                                                               \
    X(connection_unref)                                                                                                \
    X(error_free)                                                                                                      \
    X(error_init)                                                                                                      \
    X(message_append_args)                                                                                             \
    X(message_get_args)                                                                                                \
    X(message_get_error_name)                                                                                          \
    X(message_get_sender)                                                                                              \
    X(message_get_type)                                                                                                \
    X(message_iter_append_basic)                                                                                       \
    X(message_iter_append_fixed_array)                                                                                 \
    X(message_iter_close_container)                                                                                    \
    X(message_iter_get_arg_type)                                                                                       \
    X(message_iter_get_basic)                                                                                          \
    X(message_iter_has_next)                                                                                           \
    X(message_iter_init)                                                                                               \
    X(message_iter_init_append)                                                                                        \
    X(message_iter_open_container)                                                                                     \
    X(message_new_method_call)                                                                                         \
    X(message_set_auto_start)                                                                                          \
    X(message_unref)                                                                                                   \
    X(pending_call_cancel)                                                                                             \
    X(pending_call_get_completed)                                                                                      \
    X(pending_call_steal_reply)                                                                                        \
    X(pending_call_unref)                                                                                              \
    X(validate_utf8)

struct LibDbus
{
#define X(name) decltype(&::dbus_##name) name = nullptr;
    VANTREL_LAUNCHER_DBUS_FUNCTIONS(X)
#undef X
};
LibDbus dbus;

/*! Loads libdbus-1 (its stable interface, soname 3); false when it cannot be used. */
bool loadDbus()
{
    void *library = dlopen("libdbus-1.so.3", RTLD_LAZY | RTLD_LOCAL);
    if (!library)
        return false;
#define X(name)                                                                                                        \
    dbus.name = reinterpret_cast<decltype(dbus.name)>(dlsym(library, "dbus_" #name));                                  \
    if (!dbus.name)                                                                                                    \
        return false;
    VANTREL_LAUNCHER_DBUS_FUNCTIONS(X)
#undef X
    return true;
}

using ProgramMain = int (*)(int, char **);

/*! Runs the full program in this process, exactly as if it had been started itself. */
[[noreturn]] void runFullProgram(int argc, char **argv)
{
    std::string path;
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) {
        self[length] = '\0';
        path.assign(self);
        path.erase(path.rfind('/') + 1);
    }
    path += VANTREL_LAUNCHER_MODULE;
    void *module = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    auto programMain = module ? reinterpret_cast<ProgramMain>(dlsym(module, "main")) : nullptr;
    if (!programMain) {
        std::fprintf(stderr, "%s: cannot load the program: %s\n", argv[0], dlerror());
        std::exit(127);
    }
    std::exit(programMain(argc, argv));
}

/*! Whether \a text is UTF-8 that the bus library accepts as a string. */
bool isValidUtf8(const char *text)
{
    DBusError error;
    dbus.error_init(&error);
    // The bus library's own check, so that nothing it would refuse (and
    // abort on) is ever appended to a message.
    const bool valid = dbus.validate_utf8(text, &error) == TRUE;
    dbus.error_free(&error);
    return valid;
}

/*! Options the Qt application object takes off the command line before the program sees it. */
bool isQtOption(const char *argument)
{
    static const char *const names[] = { "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
        "geometry", "qwindowtitle", "title", "qwindowicon", "icon", "reverse", "session", "testability", "display",
        "name", "style", "stylesheet", "widgetcount", "qmljsdebugger", "nograb", "dograb", "visual", "ncols", "cmap",
        "sync", "fn", "font", "bg", "background", "fg", "foreground", "btn", "button", "im", "inputstyle", "noxim",
        "disablesessionmanager", "graphicssystem", "qdevel", "dialogs" };
    if (argument[0] != '-')
        return false;
    std::string name(argument + (argument[1] == '-' ? 2 : 1));
    name = name.substr(0, name.find('='));
    for (const char *qtName : names) {
        if (name == qtName)
            return true;
    }
    return false;
}

struct Option
{
    std::vector<std::string> names;
    bool takesValue = false;
};

std::vector<Option> programOptions()
{
    std::vector<Option> options;
    const std::string declared = VANTREL_LAUNCHER_OPTIONS;
    size_t start = 0;
    while (start < declared.size()) {
        size_t end = declared.find(',', start);
        if (end == std::string::npos)
            end = declared.size();
        std::string entry = declared.substr(start, end - start);
        start = end + 1;
        if (entry.empty())
            continue;
        Option option;
        if (entry.back() == '=') {
            option.takesValue = true;
            entry.pop_back();
        }
        size_t from = 0;
        while (from <= entry.size()) {
            size_t bar = entry.find('|', from);
            if (bar == std::string::npos)
                bar = entry.size();
            if (bar > from)
                option.names.push_back(entry.substr(from, bar - from));
            from = bar + 1;
        }
        options.push_back(option);
    }
    return options;
}

/*! The option \a argument names in the forms the launcher is sure of ("--name", "-n"), or nullptr. */
const Option *findOption(const std::vector<Option> &options, const std::string &argument)
{
    for (const Option &option : options) {
        for (const std::string &name : option.names) {
            const std::string form = (name.size() == 1 ? "-" : "--") + name;
            if (argument == form)
                return &option;
        }
    }
    return nullptr;
}

/*!
 * Whether the command line is one whose meaning the launcher is sure of: no
 * option Qt takes for itself, only the program's own options in their plain
 * forms, each value present, and every argument valid UTF-8. Anything else
 * (--help, --version, an unknown option, a missing value, "--name=value")
 * goes to the full program, which answers it as it always did.
 */
bool isPlainCommandLine(int argc, char **argv)
{
    const std::vector<Option> options = programOptions();
    bool optionsEnded = false;
    for (int i = 0; i < argc; ++i) {
        const char *argument = argv[i];
        if (!isValidUtf8(argument) || isQtOption(argument))
            return false;
        if (i == 0 || optionsEnded || argument[0] != '-')
            continue;
        if (std::strcmp(argument, "--") == 0) {
            optionsEnded = true;
            continue;
        }
        const Option *option = findOption(options, argument);
        if (!option)
            return false;
        if (option->takesValue) {
            if (++i >= argc)
                return false;
            if (!isValidUtf8(argv[i]) || isQtOption(argv[i]))
                return false;
        }
    }
    return true;
}

/*! The value of the environment variable \a name, empty when unset. */
std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

/*!
 * Whether the launcher's messages are the ones the program prints: they are
 * English, so only a locale whose messages are English (or untranslated)
 * may see them.
 */
bool messagesAreEnglish()
{
    for (const char *variable : { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const std::string value = environment(variable);
        if (value.empty())
            continue;
        if (std::strcmp(variable, "LANGUAGE") == 0) {
            // A list of languages: every one of them must be English.
            size_t start = 0;
            while (start <= value.size()) {
                size_t end = value.find(':', start);
                if (end == std::string::npos)
                    end = value.size();
                const std::string language = value.substr(start, end - start);
                if (!language.empty() && language.compare(0, 2, "en") != 0 && language != "C"
                    && language.compare(0, 2, "C.") != 0 && language != "POSIX")
                    return false;
                start = end + 1;
            }
            continue;
        }
        return value == "C" || value.compare(0, 2, "C.") == 0 || value == "POSIX" || value.compare(0, 2, "en") == 0;
    }
    return true;
}

/*!
 * Whether Qt's logging is set up to print more than its default: then the
 * program may write lines of its own on a hand-over, and the program runs.
 */
bool loggingIsConfigured()
{
    for (const char *variable : { "QT_LOGGING_RULES", "QT_LOGGING_CONF", "QT_MESSAGE_PATTERN", "QT_FATAL_WARNINGS",
             "QT_DEBUG_PLUGINS", "QT_LOGGING_DEBUG", "QT_LOGGING_TO_CONSOLE" }) {
        if (!environment(variable).empty())
            return true;
    }
    std::string home = environment("XDG_CONFIG_HOME");
    if (home.empty() && !environment("HOME").empty())
        home = environment("HOME") + "/.config";
    std::string folders = environment("XDG_CONFIG_DIRS");
    if (folders.empty())
        folders = "/etc/xdg";
    folders = home + ':' + folders;
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        struct stat info
        {
        };
        if (!folder.empty() && stat((folder + "/QtProject/qtlogging.ini").c_str(), &info) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

enum class Platform { Wayland, Other, Unsure };

/*!
 * The platform the full program's application object would choose, read
 * from the environment as Qt reads it. Unsure where the program might not
 * start at all (no display to connect to, a plugin that may fail), where Qt
 * would try a list of platforms in turn: the full program then shows what
 * happens, as it always did.
 */
Platform platform()
{
    std::string name = VANTREL_LAUNCHER_DEFAULT_PLATFORM;
    const std::string sessionType = environment("XDG_SESSION_TYPE");
    const std::string chosen = environment("QT_QPA_PLATFORM");
    if (sessionType == "x11" && name.find("xcb") == std::string::npos) {
        name = "xcb";
    } else if (sessionType == "wayland" && name.find("wayland") == std::string::npos) {
        name = "wayland";
    }
    if (!chosen.empty())
        name = chosen;
    if (name.find(';') != std::string::npos)
        return Platform::Unsure;
    name = name.substr(0, name.find(':'));
    if (name == "offscreen" || name == "minimal")
        return Platform::Other;
    if (name == "xcb")
        return environment("DISPLAY").empty() ? Platform::Unsure : Platform::Other;
    if (name == "wayland" || name == "wayland-egl") {
        std::string socket = environment("WAYLAND_DISPLAY");
        if (socket.empty())
            socket = "wayland-0";
        if (socket[0] != '/') {
            const std::string runtime = environment("XDG_RUNTIME_DIR");
            if (runtime.empty())
                return Platform::Unsure;
            socket = runtime + '/' + socket;
        }
        struct stat info
        {
        };
        return stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) ? Platform::Wayland : Platform::Unsure;
    }
    return Platform::Unsure;
}

/*!
 * Whether the runtime folder is one Qt takes without a warning: set, a
 * folder of this user's, private to it.
 */
bool runtimeFolderIsSound()
{
    const std::string runtime = environment("XDG_RUNTIME_DIR");
    struct stat info
    {
    };
    return !runtime.empty() && stat(runtime.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid()
        && (info.st_mode & 07777) == 0700;
}

long long nowMs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void tellUser(const std::string &text)
{
    std::fputs((text + '\n').c_str(), stderr);
    std::fflush(stderr);
}

/*! "vantrel-notes (process 1234)", with the process id the bus daemon has for the owner of the service. */
std::string describeOwner(DBusConnection *bus, const char *service = VANTREL_LAUNCHER_SERVICE)
{
    const std::string name = application;
    DBusMessage *call = dbus.message_new_method_call(
        DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "GetConnectionUnixProcessID");
    if (!call || !dbus.message_append_args(call, DBUS_TYPE_STRING, &service, DBUS_TYPE_INVALID)) {
        if (call)
            dbus.message_unref(call);
        return name;
    }
    DBusError error;
    dbus.error_init(&error);
    DBusMessage *reply = dbus.connection_send_with_reply_and_block(bus, call, DBUS_TIMEOUT_USE_DEFAULT, &error);
    dbus.message_unref(call);
    dbus_uint32_t pid = 0;
    const bool known = reply && dbus.message_get_args(reply, &error, DBUS_TYPE_UINT32, &pid, DBUS_TYPE_INVALID);
    if (reply)
        dbus.message_unref(reply);
    dbus.error_free(&error);
    return known ? format(Text::owner, { name, std::to_string(pid) }) : name;
}

void closeBus(DBusConnection *bus)
{
    dbus.connection_close(bus);
    dbus.connection_unref(bus);
}

/*!
 * Reads and writes \a bus until \a pending completes or \a timeout
 * milliseconds have passed; calls \a notice once if it has not after
 * busyNoticeDelay. Returns whether it completed or the connection was lost
 * (takeReply() then gives null).
 */
template<typename Notice> bool waitFor(DBusConnection *bus, DBusPendingCall *pending, int timeout, Notice notice)
{
    const long long begun = nowMs();
    bool noticed = false;
    while (!dbus.pending_call_get_completed(pending)) {
        const long long waited = nowMs() - begun;
        if (waited >= timeout)
            return false;
        if (!noticed && waited >= busyNoticeDelay) {
            noticed = true;
            notice();
            continue;
        }
        const long long next = noticed || timeout < busyNoticeDelay ? timeout : busyNoticeDelay;
        const bool connected = dbus.connection_read_write(bus, static_cast<int>(next - waited));
        while (dbus.connection_dispatch(bus) == DBUS_DISPATCH_DATA_REMAINS) { }
        if (!connected)
            break;
    }
    return true;
}

/*!
 * The reply \a pending received, or null when the connection was lost
 * before any came; gives \a pending up.
 */
DBusMessage *takeReply(DBusPendingCall *pending)
{
    // Asking a call that never completed for its reply aborts the process.
    DBusMessage *reply = dbus.pending_call_get_completed(pending) ? dbus.pending_call_steal_reply(pending) : nullptr;
    dbus.pending_call_unref(pending);
    return reply;
}

/*!
 * Connects to the session bus as the program's start() does, but with a
 * deadline: libdbus greets the daemon without one, and a stopped daemon
 * would keep the start waiting forever. Returns null when there is no bus to
 * connect to (the program then runs and decides). A bus that does not
 * answer within the hand-over timeout ends the launcher with the program's
 * message and status 1; the user hears after busNoticeDelay why it waits.
 */
DBusConnection *connectSessionBus()
{
    DBusError error;
    dbus.error_init(&error);
    DBusConnection *bus = dbus.connection_open_private(environment("DBUS_SESSION_BUS_ADDRESS").c_str(), &error);
    dbus.error_free(&error);
    if (!bus)
        return nullptr;
    dbus.connection_set_exit_on_disconnect(bus, FALSE);
    DBusMessage *hello = dbus.message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello");
    DBusPendingCall *pending = nullptr;
    const int timeout = VANTREL_LAUNCHER_TIMEOUT;
    const bool sent = hello && dbus.connection_send_with_reply(bus, hello, &pending, busTimeout(timeout));
    if (hello)
        dbus.message_unref(hello);
    if (!sent || !pending) {
        closeBus(bus);
        return nullptr;
    }
    const std::string wait = std::to_string(seconds(timeout));
    const bool answered = waitFor(bus, pending, timeout, [&] {
        if (timeout > busNoticeDelay)
            tellUser(format(Text::busNotAnswering, { application, wait }));
    });
    if (!answered) {
        tellUser(format(Text::busDidNotAnswer, { application, wait }));
        std::fflush(stdout);
        std::_Exit(EXIT_FAILURE);
    }
    DBusMessage *reply = takeReply(pending);
    const char *uniqueName = nullptr;
    const bool greeted = reply && dbus.message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN
        && dbus.message_get_args(reply, nullptr, DBUS_TYPE_STRING, &uniqueName, DBUS_TYPE_INVALID)
        && dbus.bus_set_unique_name(bus, uniqueName);
    if (reply)
        dbus.message_unref(reply);
    if (!greeted) {
        closeBus(bus);
        return nullptr;
    }
    return bus;
}

/*!
 * Asks \a owner, the unique name that took the request, how it ended, as
 * the program's start() does: returns the integer it answered, 0 when it
 * does not tell outcomes or is still at work (the user hears so), and ends
 * the launcher with status 1 when it left without saying.
 */
int learnOutcome(DBusConnection *bus, const std::string &owner, const std::string &path)
{
    DBusMessage *call = dbus.message_new_method_call(
        owner.c_str(), (path + outcomePathSuffix).c_str(), VANTREL_LAUNCHER_INTERFACE, outcomeMethod);
    DBusPendingCall *pending = nullptr;
    const bool sent = call && dbus.connection_send_with_reply(bus, call, &pending, busTimeout(outcomeWait));
    if (call)
        dbus.message_unref(call);
    if (!sent || !pending) {
        tellUser(format(Text::cannotTell, { application, "out of memory" }));
        std::exit(EXIT_FAILURE);
    }
    const bool answered = waitFor(bus, pending, outcomeWait, [&] {
        tellUser(
            format(Text::carryingOut, { describeOwner(bus, owner.c_str()), std::to_string(seconds(outcomeWait)) }));
    });
    if (!answered) {
        dbus.pending_call_cancel(pending);
        dbus.pending_call_unref(pending);
        tellUser(format(Text::stillCarryingOut, { describeOwner(bus, owner.c_str()) }));
        return 0;
    }
    DBusMessage *reply = takeReply(pending);
    int result = 0;
    if (reply && dbus.message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN) {
        DBusMessageIter values;
        dbus_int32_t answer = 0;
        if (dbus.message_iter_init(reply, &values) && dbus.message_iter_get_arg_type(&values) == DBUS_TYPE_INT32
            && !dbus.message_iter_has_next(&values)) {
            dbus.message_iter_get_basic(&values, &answer);
            result = answer;
        }
    } else {
        // No reply at all: the connection was lost, as when the owner left.
        const OutcomeError meaning = reply ? outcomeError(dbus.message_get_error_name(reply)) : OutcomeError::OwnerLeft;
        if (meaning != OutcomeError::NotTold) {
            if (meaning == OutcomeError::OwnerLeft) {
                tellUser(format(Text::endedBeforeFinished, { application }));
            } else {
                const char *message = nullptr;
                dbus.message_get_args(reply, nullptr, DBUS_TYPE_STRING, &message, DBUS_TYPE_INVALID);
                tellUser(format(Text::cannotTell, { application, message ? message : "" }));
            }
            if (reply)
                dbus.message_unref(reply);
            std::exit(EXIT_FAILURE);
        }
    }
    if (reply)
        dbus.message_unref(reply);
    return result;
}
}

int main(int argc, char **argv)
{
    // Nobody holds the instance lock, so no instance runs: the program
    // starts as the instance, and the launcher has no reason to connect to
    // the bus. The program's start() still makes sure through the bus.
    if (instanceLockState(std::getenv("XDG_RUNTIME_DIR"), VANTREL_LAUNCHER_SERVICE) == LockState::Free || !loadDbus())
        runFullProgram(argc, argv);

    // What the launcher cannot be sure to do as the program does, the program does.
    if (argc < 1 || !isPlainCommandLine(argc, argv) || !messagesAreEnglish() || loggingIsConfigured()
        || environment("DBUS_SESSION_BUS_ADDRESS").empty())
        runFullProgram(argc, argv);

    // The startup id is the activation token, and only on Wayland.
    const Platform where = platform();
    if (where == Platform::Unsure || !runtimeFolderIsSound())
        runFullProgram(argc, argv);
    std::string startupId;
    if (where == Platform::Wayland) {
        startupId = environment("XDG_ACTIVATION_TOKEN");
        if (!isValidUtf8(startupId.c_str()))
            runFullProgram(argc, argv);
    }

    std::vector<char> cwd(PATH_MAX + 1);
    while (!getcwd(cwd.data(), cwd.size())) {
        if (errno != ERANGE)
            runFullProgram(argc, argv);
        cwd.resize(cwd.size() * 2);
    }
    if (!isValidUtf8(cwd.data()))
        runFullProgram(argc, argv);

    DBusConnection *bus = connectSessionBus();
    if (!bus)
        runFullProgram(argc, argv);

    // newInstance(ay startupId, as arguments, s workingDirectory), as start()
    // sends it: to the name at once, a name without an owner answers so. The
    // bus must not start a program for it from a service file.
    const std::string path = objectPath(application);
    DBusMessage *call = dbus.message_new_method_call(
        VANTREL_LAUNCHER_SERVICE, path.c_str(), VANTREL_LAUNCHER_INTERFACE, newInstanceMethod);
    if (!call) {
        closeBus(bus);
        runFullProgram(argc, argv);
    }
    dbus.message_set_auto_start(call, FALSE);
    DBusMessageIter iter;
    DBusMessageIter array;
    dbus.message_iter_init_append(call, &iter);
    const char *id = startupId.data();
    const int idLength = static_cast<int>(startupId.size());
    bool built = dbus.message_iter_open_container(&iter, DBUS_TYPE_ARRAY, DBUS_TYPE_BYTE_AS_STRING, &array)
        && dbus.message_iter_append_fixed_array(&array, DBUS_TYPE_BYTE, &id, idLength)
        && dbus.message_iter_close_container(&iter, &array)
        && dbus.message_iter_open_container(&iter, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING_AS_STRING, &array);
    for (int i = 0; built && i < argc; ++i) {
        const char *argument = argv[i];
        built = dbus.message_iter_append_basic(&array, DBUS_TYPE_STRING, &argument);
    }
    const char *directory = cwd.data();
    built = built && dbus.message_iter_close_container(&iter, &array)
        && dbus.message_iter_append_basic(&iter, DBUS_TYPE_STRING, &directory);
    if (!built) {
        dbus.message_unref(call);
        closeBus(bus);
        runFullProgram(argc, argv);
    }

    // The bus gets a longer timeout than the wait, so that a "no reply"
    // error before the deadline can only mean that the owner went away.
    const int timeout = VANTREL_LAUNCHER_TIMEOUT;
    DBusPendingCall *pending = nullptr;
    const bool sent = dbus.connection_send_with_reply(bus, call, &pending, busTimeout(timeout));
    dbus.message_unref(call);
    if (!sent || !pending) {
        closeBus(bus);
        runFullProgram(argc, argv);
    }

    const std::string wait = std::to_string(seconds(timeout));
    const bool answered = waitFor(bus, pending, timeout, [&] {
        tellUser(format(Text::busy, { describeOwner(bus), wait }));
    });
    if (!answered) {
        tellUser(format(Text::gaveUp, { describeOwner(bus), wait, application }));
        return EXIT_FAILURE;
    }

    DBusMessage *reply = takeReply(pending);
    if (reply && dbus.message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN) {
        dbus_int32_t answer = 0;
        DBusMessageIter values;
        const bool isInteger = dbus.message_iter_init(reply, &values)
            && dbus.message_iter_get_arg_type(&values) == DBUS_TYPE_INT32 && !dbus.message_iter_has_next(&values);
        if (isInteger)
            dbus.message_iter_get_basic(&values, &answer);
        const std::string owner = dbus.message_get_sender(reply) ? dbus.message_get_sender(reply) : "";
        dbus.message_unref(reply);
        if (!isInteger) {
            // An answer, but not this interface's: the program runs as the instance.
            closeBus(bus);
            runFullProgram(argc, argv);
        }
        // 0: the owner has the request; it may tell how it ended.
        if (answer == 0)
            answer = learnOutcome(bus, owner, path);
        closeBus(bus);
        const char *failed = VANTREL_LAUNCHER_FAILED;
        if (answer != 0 && failed[0] != '\0') {
            std::fprintf(stderr, "%s\n", failed);
            return answer;
        }
        const char *handedOver = VANTREL_LAUNCHER_HANDED_OVER;
        if (handedOver[0] != '\0')
            std::printf("%s\n", handedOver);
        return 0;
    }

    // Not served, or the owner went away (no reply at all: the connection was
    // lost): the program runs as the instance, or hands over to whoever
    // took the name meanwhile.
    if (!reply || callError(dbus.message_get_error_name(reply)) != CallError::Failed) {
        if (reply)
            dbus.message_unref(reply);
        closeBus(bus);
        runFullProgram(argc, argv);
    }
    const char *message = nullptr;
    dbus.message_get_args(reply, nullptr, DBUS_TYPE_STRING, &message, DBUS_TYPE_INVALID);
    tellUser(format(Text::refused, { describeOwner(bus), message ? message : "" }));
    dbus.message_unref(reply);
    closeBus(bus);
    return EXIT_FAILURE;
}
