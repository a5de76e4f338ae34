// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELINTERFACE_HANDOVERPROTOCOL_H
#define VANTRELINTERFACE_HANDOVERPROTOCOL_H

// The single-instance hand-over as both of its sides speak it: the launcher
// (vantrellauncher.cpp), which is built without Qt, and the library's bus
// code (uniqueapp/busprotocol_p.h). Standard C++ and POSIX only; installed
// beside the launcher's source, which vantrel_add_program() compiles in the
// projects that use it.

#include <string>

#if defined(__linux__)
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace VantrelInterface::HandOverProtocol
{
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
