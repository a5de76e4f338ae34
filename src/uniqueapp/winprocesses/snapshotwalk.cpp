// SPDX-License-Identifier: LGPL-2.1-or-later
#include "snapshotwalk.h"

namespace VantrelInterface
{
namespace WinProcesses
{
    namespace
    {
        // szExeFile is meant to be null-terminated; never read past its end if not.
        std::u16string_view exeFileName(const ProcessEntry &entry)
        {
            std::size_t length = 0;
            while (length < ExeFileCapacity && entry.exeFile[length] != u'\0')
                ++length;
            return std::u16string_view(entry.exeFile, length);
        }

        // Whether the process belongs to the user whose SID is \a ownUser.
        bool sameUser(Platform &platform, Sid ownUser, std::uint32_t processId)
        {
            const Handle process = platform.openProcess(processId);
            if (!process)
                return false;
            const Sid user = processUserSid(platform, process);
            const bool same = user && platform.equalSid(ownUser, user);
            platform.release(user);
            platform.closeHandle(process);
            return same;
        }
    }

    Sid copySid(Platform &platform, Sid sid)
    {
        if (!sid)
            return nullptr;
        const std::uint32_t length = platform.sidLength(sid);
        Sid copy = platform.allocate(length);
        if (!copy)
            return nullptr;
        if (!platform.copySid(length, copy, sid)) {
            platform.release(copy);
            return nullptr;
        }
        return copy;
    }

    Sid processUserSid(Platform &platform, Handle process)
    {
        const Handle token = platform.openProcessToken(process);
        if (!token)
            return nullptr;

        std::uint32_t size = 0;
        platform.tokenUserInformation(token, nullptr, 0, size);
        if (platform.lastError() != ErrorInsufficientBuffer || size < sizeof(TokenUserRecord)) {
            platform.closeHandle(token);
            return nullptr;
        }

        void *buffer = platform.allocate(size);
        if (!buffer || !platform.tokenUserInformation(token, buffer, size, size)) {
            platform.release(buffer);
            platform.closeHandle(token);
            return nullptr;
        }

        const Sid user = static_cast<const TokenUserRecord *>(buffer)->sid;
        const Sid result = user ? copySid(platform, user) : nullptr;
        platform.closeHandle(token);
        platform.release(buffer);
        return result;
    }

    bool findProcesses(Platform &platform, std::u16string_view exeFile, std::vector<std::uint32_t> &processIds)
    {
        const Handle snapshot = platform.createProcessSnapshot();
        if (snapshot == invalidHandle())
            return false;

        ProcessEntry entry;
        if (!platform.process32First(snapshot, entry)) {
            platform.closeHandle(snapshot);
            return false;
        }

        do {
            if (exeFileName(entry) != exeFile)
                continue;
            // Our own user is read again for each match: a match is rare, and
            // nothing is kept between entries that could go stale or leak.
            const Sid ownUser = processUserSid(platform, platform.currentProcess());
            const bool accepted = !ownUser || sameUser(platform, ownUser, entry.processId);
            platform.release(ownUser);
            if (accepted)
                processIds.push_back(entry.processId);
        } while (platform.process32Next(snapshot, entry));

        platform.closeHandle(snapshot);
        return true;
    }

    bool findWindowStep(Platform &platform, WindowHandle window, WindowSearch &search)
    {
        if (!(platform.windowStyle(window) & WindowVisibleStyle))
            return true;
        std::uint32_t processId = 0;
        platform.windowProcessId(window, processId);
        if (processId != search.processId)
            return true;
        search.window = window;
        return false;
    }

    void activateProcessWindow(Platform &platform, std::uint32_t processId)
    {
        if (processId == 0)
            return;
        WindowSearch search { processId, nullptr };
        platform.enumWindows(search);
        if (search.window)
            platform.setForegroundWindow(search.window);
    }
}
}
