// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef MESSAGECAPTURE_H
#define MESSAGECAPTURE_H

#include "vantrelinterface_log.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QStringList>

// Turns the library's debug messages on and collects their texts while it
// lives; every other message goes on to the previous handler.
class MessageCapture
{
public:
    MessageCapture()
    {
        QLoggingCategory::setFilterRules(
            QLatin1String(VANTRELINTERFACE_LOG().categoryName()) + QStringLiteral(".debug=true"));
        s_current = this;
        m_previous = qInstallMessageHandler(handler);
    }

    ~MessageCapture()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
        QLoggingCategory::setFilterRules(QString());
    }

    QStringList debugMessages() const { return m_debug; }

private:
    Q_DISABLE_COPY(MessageCapture)

    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtDebugMsg && qstrcmp(context.category, VANTRELINTERFACE_LOG().categoryName()) == 0)
            s_current->m_debug.append(message);
        else
            s_current->m_previous(type, context, message);
    }

    QtMessageHandler m_previous = nullptr;
    QStringList m_debug;
    static inline MessageCapture *s_current = nullptr;
};

#endif
