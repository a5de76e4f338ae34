// SPDX-License-Identifier: LGPL-2.1-or-later
// The host window of the tests and benchmarks: a Core that records what the
// library asks of its shell and answers nothing else.
#ifndef RECORDINGHOST_H
#define RECORDINGHOST_H

#include <VantrelInterface/core.h>

#include <Zo/zoparts_part.h>

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QStringList>

class RecordingHost : public VantrelInterface::Core
{
public:
    using VantrelInterface::Core::Core;
    // The framework window's save and restore hooks, callable from tests.
    using VantrelInterface::Core::readProperties;
    using VantrelInterface::Core::saveProperties;

    void showPlugin(VantrelInterface::Plugin *plugin) override { shown.append(plugin); }
    void selectPlugin(const QString &name) override { selected.append(name); }
    VantrelInterface::Plugin *currentPlugin() const override { return nullptr; }
    void pluginPartCreated(VantrelInterface::Plugin *plugin, ZoParts::Part *part) override
    {
        created.append(qMakePair(plugin, part));
        if (deleteAnnouncedParts)
            delete part;
    }

    /*! The parts announced through pluginPartCreated(), in order. */
    QList<ZoParts::Part *> createdParts() const
    {
        QList<ZoParts::Part *> parts;
        for (const auto &entry : created)
            parts.append(entry.second);
        return parts;
    }

    QList<VantrelInterface::Plugin *> shown;
    QStringList selected;
    QList<QPair<VantrelInterface::Plugin *, ZoParts::Part *>> created;
    // Deletes each part as soon as it is announced, as a shell that drops it would.
    bool deleteAnnouncedParts = false;
};

#endif
