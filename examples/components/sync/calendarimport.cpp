// SPDX-License-Identifier: LGPL-2.1-or-later
#include "calendarimport.h"
#include "itemstore.h"
#include "openedfile.h"
#include "syncjournal.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSet>
#include <QtCore/QStringList>

using namespace VantrelDemo;

namespace
{
// Turns one calendar file into items of a store and one sentence for the user. The file is read,
// split into calendar objects and parsed before the store is touched; a file that cannot be
// opened, is no calendar or holds nothing of the wanted kind is refused on the way. The store then
// calls back for the items to add, and that callback drops entries whose UID is already known. The
// counts gathered on the way make up the message.
struct Texts
{
    Q_DECLARE_TR_FUNCTIONS(VantrelDemo::Sync::CalendarImport)
};

// The reason goes in as a clause without a full stop, since the sentence adds its own.
QString refused(const QString &name, const QString &reason)
{
    return Texts::tr("\u201c%1\u201d was not opened: %2.").arg(name, reason);
}

// The UIDs of the entries the store holds: an item's id is its UID, but for
// an item synced from a server copy that shares its UID with another, whose
// UID is its copy's.
QSet<QString> knownUids(ItemStore *store, Sync::Kind kind)
{
    QSet<QString> uids;
    const QList<QJsonObject> items = store->items();
    for (const QJsonObject &item : items)
        uids.insert(item.value(QStringLiteral("id")).toString());
    const QList<SyncJournal::Record> records = store->journal()->records();
    for (const SyncJournal::Record &record : records) {
        // A record whose id is not in the set adds nothing, so what only the journal still knows
        // does not keep an entry from being added.
        if (uids.contains(record.id) && !record.ics.isEmpty())
            uids.insert(Sync::itemFromIcs(kind, record.ics).value(QStringLiteral("id")).toString());
    }
    return uids;
}
}

Sync::Imported Sync::importCalendarFile(ItemStore *store, Kind kind, const QString &path)
{
    Imported imported;
    const bool events = kind == Kind::Events;
    const OpenedFile file = readOpenedFile(path, maxCalendarFileSize);
    if (!file.refusal.isEmpty()) {
        imported.message = refused(file.name, file.refusal);
        return imported;
    }
    const CalendarFile calendar = splitCalendarFile(kind, file.text);
    if (!calendar.isCalendar) {
        imported.message = refused(file.name, Texts::tr("it is not a calendar file"));
        return imported;
    }
    // Nothing of the wanted kind: with others at 0 the reason says only that, with 1 it names the
    // single entry, and with 3 it gives the number and the component that opens them.
    if (calendar.objects.isEmpty()) {
        QString reason;
        if (calendar.others == 0)
            reason = events ? Texts::tr("it holds no events") : Texts::tr("it holds no to-dos");
        else if (events)
            reason = calendar.others == 1
                ? Texts::tr("it holds no events, only a to-do, which Tasks opens")
                : Texts::tr("it holds no events, only %1 to-dos, which Tasks opens").arg(calendar.others);
        else
            reason = calendar.others == 1
                ? Texts::tr("it holds no to-dos, only an event, which Agenda opens")
                : Texts::tr("it holds no to-dos, only %1 events, which Agenda opens").arg(calendar.others);
        imported.message = refused(file.name, reason);
        return imported;
    }

    // Read before the change, where libical's work holds no lock.
    QList<QJsonObject> read;
    int unreadable = 0;
    for (const QString &object : calendar.objects) {
        QJsonObject item = itemFromIcs(kind, object);
        // An empty item means the object could not be read. It is counted and the rest of the file
        // still goes in.
        if (item.isEmpty()) {
            ++unreadable;
            continue;
        }
        // Sent whole when first synced: the copy and the item as it shows it.
        item.insert(QStringLiteral("copyOf"),
            QJsonObject { { QStringLiteral("ics"), object }, { QStringLiteral("base"), item } });
        // The base was built before copyOf was inserted, so it holds the plain item and not
        // itself.
        read.append(item);
    }
    int already = 0;
    QList<QJsonObject> added;
    // With nothing readable the store is not called, and the message tells of the unreadable
    // entries instead of a failed import.
    const bool stored = read.isEmpty() || store->addDecided([&] {
        // Both results start afresh here, so they stay right should the store run this more than
        // once.
        already = 0;
        added.clear();
        QSet<QString> known = knownUids(store, kind);
        for (const QJsonObject &item : std::as_const(read)) {
            const QString uid = item.value(QStringLiteral("id")).toString();
            if (known.contains(uid)) {
                ++already;
                continue;
            }
            // Catches a UID repeated within the file: with b in the store, a file of a, b, a adds
            // one entry and counts two as already there.
            known.insert(uid);
            added.append(item);
        }
        return added;
    });
    if (!stored) {
        imported.message = Texts::tr("\u201c%1\u201d was not imported: %2").arg(file.name, store->problem().trimmed());
        return imported;
    }

    // Each count in words of its own: the catalogues have no plural forms.
    const auto count = [](int n, const QString &one, const QString &many) { return n == 1 ? one : many.arg(n); };
    // Never left empty: each object was counted as added, already there or unreadable, and there
    // is at least one.
    QStringList parts;
    const int addedCount = int(added.size());
    if (addedCount > 0)
        parts.append(events ? count(addedCount, Texts::tr("1 event added"), Texts::tr("%1 events added"))
                            : count(addedCount, Texts::tr("1 to-do added"), Texts::tr("%1 to-dos added")));
    if (already > 0)
        parts.append(
            events ? Texts::tr("%1 already in Agenda").arg(already) : Texts::tr("%1 already in Tasks").arg(already));
    if (unreadable > 0)
        parts.append(events ? count(unreadable, Texts::tr("1 event that cannot be read left out"),
                         Texts::tr("%1 events that cannot be read left out"))
                            : count(unreadable, Texts::tr("1 to-do that cannot be read left out"),
                                Texts::tr("%1 to-dos that cannot be read left out")));
    if (calendar.others > 0)
        parts.append(events
                ? count(calendar.others, Texts::tr("1 to-do left for Tasks"), Texts::tr("%1 to-dos left for Tasks"))
                : count(calendar.others, Texts::tr("1 event left for Agenda"), Texts::tr("%1 events left for Agenda")));
    //: Between the parts of what opening a calendar file did: "2 events added, 1 to-do left for Tasks"
    imported.message = Texts::tr("\u201c%1\u201d: %2.").arg(file.name, parts.join(Texts::tr(", ")));
    // Duplicates and entries of the other kind do not count as failure: a file opened again gives
    // true, with first empty.
    imported.ok = unreadable == 0;
    if (!added.isEmpty()) {
        imported.first = added.constFirst();
        imported.first.remove(QStringLiteral("copyOf"));
    }
    return imported;
}
