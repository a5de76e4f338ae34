// SPDX-License-Identifier: LGPL-2.1-or-later
// A full disk for the tests: no file of the process may grow while a piece
// of work runs, and a write past the limit fails instead of ending the
// process.
#ifndef FULLDISK_H
#define FULLDISK_H

#include <QtCore/qglobal.h>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>

#include <functional>

// Runs \a work while no file can grow, and gives back what it returns.
template<typename Work> auto whileFilesCannotGrow(Work &&work) -> decltype(work())
{
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlim_t was = limit.rlim_cur;
    limit.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &limit);
    struct Restore
    {
        rlimit limit;
        rlim_t was;
        void (*previous)(int);
        ~Restore()
        {
            limit.rlim_cur = was;
            setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, previous);
        }
    } restore { limit, was, previous };
    return work();
}

// A full disk from its construction until end() (or its destruction), for
// work that goes on in the event loop meanwhile (a dialog answered later).
// With \a room, a nearly full one: no file may grow past that many bytes, so
// that a small file still fits where a database's page does not.
class FilesCannotGrow
{
public:
    explicit FilesCannotGrow(rlim_t room = 0)
        : m_previous(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &m_limit);
        m_was = m_limit.rlim_cur;
        m_limit.rlim_cur = room;
        setrlimit(RLIMIT_FSIZE, &m_limit);
    }
    ~FilesCannotGrow() { end(); }
    FilesCannotGrow(const FilesCannotGrow &) = delete;
    FilesCannotGrow &operator=(const FilesCannotGrow &) = delete;

    // Room again.
    void end()
    {
        if (m_ended)
            return;
        m_ended = true;
        m_limit.rlim_cur = m_was;
        setrlimit(RLIMIT_FSIZE, &m_limit);
        std::signal(SIGXFSZ, m_previous);
    }

private:
    void (*m_previous)(int);
    rlimit m_limit {};
    rlim_t m_was = 0;
    bool m_ended = false;
};
#endif

#endif
