// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTREL_POINTERSCRIPT_H
#define VANTREL_POINTERSCRIPT_H

// Drives the X pointer with xdotool for the tests and the demo shell's tour,
// which both make real drags between summaries.

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTimer>

#include <functional>

// Runs xdotool commands one after the other. Each step waits until its
// process has finished and its condition holds before the next one starts
// (a step without arguments runs nothing and only waits),
// so the pointer never runs ahead of the application. It is driven by timers
// and process signals alone, because during the drag the application sits in
// the drag's own event loop.
class PointerScript : public QObject
{
public:
    struct Step
    {
        QString what;
        QStringList arguments;
        std::function<bool()> done;
    };

    PointerScript(const QString &xdotool, const QList<Step> &steps)
        : m_xdotool(xdotool)
        , m_steps(steps)
    {
        m_poll.setInterval(10);
        connect(&m_poll, &QTimer::timeout, this, [this] {
            if (m_steps.at(m_current).done()) {
                m_poll.stop();
                next();
            }
        });
        connect(&m_process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
            if (status != QProcess::NormalExit || exitCode != 0)
                fail(QStringLiteral("xdotool failed: ") + QString::fromLocal8Bit(m_process.readAllStandardError()));
            else
                m_poll.start();
        });
        connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                fail(QStringLiteral("xdotool did not start: ") + m_process.errorString());
        });
        // Should a step never complete, releasing the button ends any drag
        // in progress, so the test fails instead of hanging in the drag loop.
        m_deadline.setSingleShot(true);
        m_deadline.setInterval(20000);
        connect(&m_deadline, &QTimer::timeout, this, [this] { fail(QStringLiteral("timed out")); });
    }

    void start()
    {
        m_deadline.start();
        next();
    }

    bool isFinished() const { return m_finished; }
    bool hasFailed() const { return !m_error.isEmpty(); }
    /*! Why the script stopped early, or empty. */
    QString error() const { return m_error; }
    QString report() const
    {
        if (m_finished && m_error.isEmpty())
            return QStringLiteral("all steps done");
        const QString step = m_current < m_steps.size() ? m_steps.at(m_current).what : QStringLiteral("end");
        return QStringLiteral("stopped at step %1 (%2): %3").arg(m_current).arg(step, m_error);
    }

private:
    void next()
    {
        ++m_current;
        if (m_current == m_steps.size()) {
            m_finished = true;
            m_deadline.stop();
            return;
        }
        if (m_steps.at(m_current).arguments.isEmpty())
            m_poll.start();
        else
            m_process.start(m_xdotool, m_steps.at(m_current).arguments);
    }

    void fail(const QString &error)
    {
        if (!m_error.isEmpty())
            return;
        m_error = error.isEmpty() ? QStringLiteral("failed") : error;
        m_poll.stop();
        m_deadline.stop();
        QProcess::execute(m_xdotool, { QStringLiteral("mouseup"), QStringLiteral("1") });
    }

    QString m_xdotool;
    QList<Step> m_steps;
    int m_current = -1;
    bool m_finished = false;
    QString m_error;
    QProcess m_process;
    QTimer m_poll;
    QTimer m_deadline;
};

#endif
