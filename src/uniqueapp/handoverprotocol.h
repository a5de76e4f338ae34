// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELINTERFACE_HANDOVERPROTOCOL_H
#define VANTRELINTERFACE_HANDOVERPROTOCOL_H

// The single-instance hand-over as both of its sides speak it: the launcher
// (launcher/vantrellauncher.cpp), which is built without Qt, and the
// library's bus code (busprotocol_p.h), which builds its Qt types from what
// is here. Names and paths, how long a start waits and when it says why,
// what each error answer means, and the English texts a start prints.
// Standard C++ and POSIX only; installed beside the launcher's source, which
// vantrel_add_program() compiles in the projects that use it.

#include <climits>
#include <cstring>
#include <initializer_list>
#include <string>

#if defined(__linux__)
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// Marks a text the library translates (lupdate reads it as
// QT_TRANSLATE_NOOP); the launcher prints it as it is.
#define VANTREL_HANDOVER_TEXT(context, text) text

namespace VantrelInterface::HandOverProtocol
{
// --- Names ------------------------------------------------------------------

/*! The method a start calls: newInstance(ay startupId, as arguments, s workingDirectory) -> i. */
constexpr const char newInstanceMethod[] = "newInstance";

/*!
 * Where a start learns how its request ended. A standalone program answers
 * newInstance with 0 as soon as it has the request, and carries it out
 * afterwards from its event loop, so that a question it asks or long work
 * never holds the start. A start that got 0 then calls outcomeMethod at the
 * object path followed by outcomePathSuffix, on the unique name that
 * answered; it answers with the integer activate() returned for the caller's
 * latest request (0: carried out), as soon as that is known. A peer without
 * that object (the shell's handler, which answers newInstance with
 * activate()'s result, or a program built before) has nothing more to say:
 * its 0 stands.
 */
constexpr const char outcomeMethod[] = "outcome";
constexpr const char outcomePathSuffix[] = "/HandOver";

/*!
 * Whether the code unit \a unit may stand in an object path element: only
 * ASCII letters, digits and underscores may.
 */
constexpr bool isPathElementUnit(unsigned int unit)
{
    return (unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z') || (unit >= '0' && unit <= '9') || unit == '_';
}

/*! What follows the application name in the object path. */
constexpr const char objectPathSuffix[] = "_PimApplication";

/*!
 * The object path at which the single-instance interface is served: "/", the
 * application name and objectPathSuffix, with every code unit an element
 * cannot hold (a hyphen in "vantrel-notes", say) written as an underscore;
 * without this the path would be refused by the bus and the hand-over could
 * never happen. The library applies the rule to the UTF-16 units of the
 * name; the launcher's names are ASCII (vantrel_add_program() checks), so
 * both make the same path.
 */
inline std::string objectPath(const std::string &applicationName)
{
    std::string path = '/' + applicationName + objectPathSuffix;
    for (size_t i = 1; i < path.size(); ++i) {
        if (!isPathElementUnit(static_cast<unsigned char>(path[i])))
            path[i] = '_';
    }
    return path;
}

// --- Waits ------------------------------------------------------------------

/*!
 * How long a start waits for the outcome once the running instance has the
 * request, in milliseconds. An addition normally takes a moment, but the
 * demo's store waits up to 3 s for another program's write lock on each
 * write, and an addition may take two (text still unsaved, then the new
 * entry): 8 s covers both on a loaded machine. Past that the instance is
 * most likely asking its user something, and the start tells its own user
 * so rather than keep them waiting for an answer given elsewhere. A desktop
 * launcher's Activate, Open or ActivateAction call is answered within the
 * same time.
 */
constexpr int outcomeWait = 8000;

/*!
 * How long a program waits silently for the session bus before it tells the
 * user that the bus does not answer: about the time a person starts to
 * wonder.
 */
constexpr int busNoticeDelay = 1000;

/*! How long a start waits silently for the instance's answer before it tells the user why it waits. */
constexpr int busyNoticeDelay = 1000;

/*!
 * What the bus is given on top of a start's own wait when a call is sent:
 * the start gives up by its own clock, so that a "no reply" error before its
 * deadline can only mean that the peer went away.
 */
constexpr int replyMargin = 10000;

/*! The timeout a call waited for \a wait milliseconds is sent with. */
constexpr int busTimeout(int wait)
{
    return wait < INT_MAX - replyMargin ? wait + replyMargin : INT_MAX;
}

// --- Error answers ----------------------------------------------------------

/*! What an error answer to newInstance means for the start. */
enum class CallError {
    NotServed, // nobody there speaks the interface: the start runs as the instance
    NoOwner, // the name has no owner (any more): the start registers it
    Failed, // a live owner refused the request: the start tells why and fails
};

/*! What an error answer to the question how a request ended means. */
enum class OutcomeError {
    NotTold, // the owner does not tell outcomes: its 0 stands
    OwnerLeft, // the owner ended before it said: the request may not have been carried out
    Failed, // any other: the start cannot tell, and fails
};

/*!
 * The error names a start knows, and what each means as the answer to
 * newInstance and as the answer to the outcome question. "No reply" comes
 * before the start's own deadline only when the peer left (see replyMargin),
 * and a lost connection means nobody can be reached through it.
 */
struct ErrorMeaning
{
    const char *name;
    CallError call;
    OutcomeError outcome;
};
constexpr ErrorMeaning errorMeanings[] = {
    { "org.freedesktop.DBus.Error.UnknownObject", CallError::NotServed, OutcomeError::NotTold },
    { "org.freedesktop.DBus.Error.UnknownInterface", CallError::NotServed, OutcomeError::NotTold },
    { "org.freedesktop.DBus.Error.UnknownMethod", CallError::NotServed, OutcomeError::NotTold },
    { "org.freedesktop.DBus.Error.InvalidArgs", CallError::NotServed, OutcomeError::Failed },
    { "org.freedesktop.DBus.Error.InvalidSignature", CallError::NotServed, OutcomeError::Failed },
    { "org.freedesktop.DBus.Error.Disconnected", CallError::NotServed, OutcomeError::OwnerLeft },
    { "org.freedesktop.DBus.Error.ServiceUnknown", CallError::NoOwner, OutcomeError::OwnerLeft },
    { "org.freedesktop.DBus.Error.NameHasNoOwner", CallError::NoOwner, OutcomeError::OwnerLeft },
    { "org.freedesktop.DBus.Error.NoReply", CallError::NoOwner, OutcomeError::OwnerLeft },
};

/*! The meaning of the error \a name (null: none given) as the answer to newInstance. */
inline CallError callError(const char *name)
{
    for (const ErrorMeaning &meaning : errorMeanings) {
        if (name && std::strcmp(name, meaning.name) == 0)
            return meaning.call;
    }
    return CallError::Failed;
}

/*! The meaning of the error \a name (null: none given) as the answer to the outcome question. */
inline OutcomeError outcomeError(const char *name)
{
    for (const ErrorMeaning &meaning : errorMeanings) {
        if (name && std::strcmp(name, meaning.name) == 0)
            return meaning.outcome;
    }
    return OutcomeError::Failed;
}

// --- Texts ------------------------------------------------------------------

/*!
 * What a start tells its user, in English, with Qt's placeholders: the
 * library translates them (context "PimUniqueApplication"), the launcher,
 * which runs only where messages are English, prints them as they are.
 * Both fill them in with format().
 */
namespace Text
{
    // %1: the program, %2: seconds.
    constexpr const char busNotAnswering[] = VANTREL_HANDOVER_TEXT(
        "PimUniqueApplication", "The session bus (D-Bus) is not answering; %1 waits up to %2 seconds for it.");
    constexpr const char busDidNotAnswer[] = VANTREL_HANDOVER_TEXT("PimUniqueApplication",
        "The session bus (D-Bus) did not answer within %2 seconds, so %1 cannot tell whether it already runs, and "
        "ends. "
        "Restart the session bus or log in again, then start %1 again.");
    // %1: the running program as owner(), %2: seconds.
    constexpr const char busy[] = VANTREL_HANDOVER_TEXT("PimUniqueApplication",
        "%1 is already running but busy: it has not answered yet. Your request will be delivered when it answers "
        "(waiting up to %2 seconds).");
    // %1: the running program as owner(), %2: seconds, %3: the program.
    constexpr const char gaveUp[] = VANTREL_HANDOVER_TEXT("PimUniqueApplication",
        "%1 is running but did not answer within %2 seconds; giving up. The request is not carried out unless %3 had "
        "already begun on it; if %3 is stuck, close or end it and start it again.");
    // %1: the running program as owner(), %2: its reason.
    constexpr const char refused[]
        = VANTREL_HANDOVER_TEXT("PimUniqueApplication", "%1 is running but could not take your request: %2");
    // %1: the running program as owner(), %2: seconds.
    constexpr const char carryingOut[] = VANTREL_HANDOVER_TEXT("PimUniqueApplication",
        "%1 has your request and is carrying it out; waiting up to %2 seconds to hear how it ends.");
    // %1: the running program as owner().
    constexpr const char stillCarryingOut[] = VANTREL_HANDOVER_TEXT("PimUniqueApplication",
        "%1 is still carrying out your request (it may be asking you something in its window); its window shows how it "
        "ends.");
    // %1: the program.
    constexpr const char endedBeforeFinished[] = VANTREL_HANDOVER_TEXT(
        "PimUniqueApplication", "%1 ended before it finished your request; it may not have been carried out.");
    // %1: the program, %2: the reason.
    constexpr const char cannotTell[]
        = VANTREL_HANDOVER_TEXT("PimUniqueApplication", "%1 could not tell how your request ended: %2");
    // %1: the program, %2: the process id the bus has for the running one.
    constexpr const char owner[] = VANTREL_HANDOVER_TEXT("PimUniqueApplication", "%1 (process %2)");
}

/*!
 * \a text with %1 to %9 replaced by the \a arguments in one pass, so that a
 * placeholder inside an argument stays as it is; a placeholder without an
 * argument is kept.
 */
inline std::string format(const std::string &text, std::initializer_list<std::string> arguments)
{
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        const size_t n = i + 1 < text.size() ? static_cast<size_t>(text[i + 1] - '1') : arguments.size();
        if (text[i] == '%' && n < 9 && n < arguments.size()) {
            result += *(arguments.begin() + n);
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

/*! Seconds in whole numbers, rounded up, as the texts give a wait of \a msecs. */
constexpr int seconds(int msecs)
{
    return msecs > INT_MAX - 999 ? INT_MAX / 1000 : (msecs + 999) / 1000;
}

/*
 * The instance lock. The process that owns a program's bus name (its
 * instance, or the shell's handler on the program's behalf) holds a lock on
 * the file "<service>.lock" in the user's runtime folder for as long as it
 * owns the name. A start that finds the lock free knows, without asking the
 * bus, that no instance runs: the launcher then starts the program at once,
 * and the program's start() registers the name without asking first.
 *
 * The lock only ever saves a question; the bus name stays the arbiter. A
 * start that took the lock still registers the name and hands over when that
 * fails (an owner built before the lock existed, or one whose runtime folder
 * differs); a lock held by a process that owns no name (a start that has not
 * registered yet) sends a start the way it went before: ask the owner, and
 * register when there is none. So two simultaneous first starts still make
 * one instance, and a lock can never keep a start from becoming the
 * instance. The kernel releases the lock of a process that ends, also one
 * that crashed, so no stale lock outlives its holder. Without a private
 * runtime folder nobody uses the lock and every start asks the bus.
 *
 * The lock is an open file description lock (F_OFD_SETLK): it belongs to the
 * open file, not the process, so that opening and closing the same file
 * elsewhere in the process (the launcher looking before it loads the
 * program) never drops it, and looking at it (F_OFD_GETLK) takes nothing
 * that could make a starting instance fail to take it.
 */

/*! What a start can tell of the instance lock without taking it. */
enum class LockState {
    Free, // nobody holds it: no instance runs
    Held, // somebody holds it: an instance most likely runs
    Unknown, // no private runtime folder, or no such locks here
};

/*!
 * Whether \a folder is a runtime folder the lock may live in: set, absolute,
 * a folder of this user's that nobody else may enter. A folder others can
 * write to would let them hold a lock in our name.
 */
inline bool isPrivateRuntimeFolder(const char *folder)
{
#if defined(__linux__)
    struct stat info
    {
    };
    return folder && folder[0] == '/' && stat(folder, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid()
        && (info.st_mode & 077) == 0;
#else
    (void)folder;
    return false;
#endif
}

/*! The lock file of \a service in \a runtimeFolder. */
inline std::string instanceLockPath(const char *runtimeFolder, const std::string &service)
{
    return std::string(runtimeFolder) + '/' + service + ".lock";
}

/*! Whether the lock of \a service in \a runtimeFolder is held, without taking it. */
inline LockState instanceLockState(const char *runtimeFolder, const std::string &service)
{
#if defined(__linux__) && defined(F_OFD_GETLK)
    if (!isPrivateRuntimeFolder(runtimeFolder))
        return LockState::Unknown;
    const int fd = open(instanceLockPath(runtimeFolder, service).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno == ENOENT ? LockState::Free : LockState::Unknown; // never held: nobody made the file
    struct flock lock
    {
    };
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const bool asked = fcntl(fd, F_OFD_GETLK, &lock) == 0;
    close(fd);
    if (!asked)
        return LockState::Unknown;
    return lock.l_type == F_UNLCK ? LockState::Free : LockState::Held;
#else
    (void)runtimeFolder;
    (void)service;
    return LockState::Unknown;
#endif
}

/*!
 * Takes the lock of \a service in \a runtimeFolder: returns the file
 * descriptor that holds it until it is closed, or -1 when somebody else
 * holds it or the lock cannot be used here. The descriptor is closed on
 * exec, so that programs this process starts do not hold it after it ends.
 */
inline int takeInstanceLock(const char *runtimeFolder, const std::string &service)
{
#if defined(__linux__) && defined(F_OFD_SETLK)
    if (!isPrivateRuntimeFolder(runtimeFolder))
        return -1;
    const int fd
        = open(instanceLockPath(runtimeFolder, service).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -1;
    struct flock lock
    {
    };
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        close(fd);
        return -1;
    }
    return fd;
#else
    (void)runtimeFolder;
    (void)service;
    return -1;
#endif
}

/*! Gives up the lock \a fd took (-1: none). */
inline void releaseInstanceLock(int fd)
{
#if defined(__linux__)
    if (fd >= 0)
        close(fd);
#else
    (void)fd;
#endif
}
}

#endif
