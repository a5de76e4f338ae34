// SPDX-License-Identifier: LGPL-2.1-or-later
#include "sampledata.h"

#include "../components/notes/notesdata.h"
#include "itemstore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

using VantrelDemo::ItemStore;

namespace
{
// The context of the sample texts in the demo's translations.
struct SampleData
{
    // The macro gives the struct a static tr(), so free functions and lambdas can translate
    // without a QObject. The struct's name is the translation context, so renaming it would detach
    // the existing translations.
    Q_DECLARE_TR_FUNCTIONS(SampleData)
};

// Fills a component's store on its first start only: items the user removed
// do not come back.
void seed(const QSharedPointer<ItemStore> &store, const std::function<void(QJsonArray &)> &fill)
{
    // Both tests come before the fill function runs: a store that was not just created is left
    // alone even when it is empty, and one that already holds items gets no more.
    if (!store->wasCreated() || store->count() > 0)
        return;
    QJsonArray items;
    fill(items);
    QList<QJsonObject> objects;
    for (const QJsonValue &value : std::as_const(items))
        objects.append(value.toObject());
    // The batch goes over in one call, in the order it was filled. toObject() turns a value that
    // is not an object into an empty one, so a fill function must append objects.
    store->addItems(objects);
}

// Builds one item from key and value pairs under a fresh id. The id goes in first and insert()
// replaces an existing key, so a field named "id" in the list would win over the new one.
QJsonObject item(std::initializer_list<std::pair<QString, QJsonValue>> fields)
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), ItemStore::newId());
    for (const auto &field : fields)
        object.insert(field.first, field.second);
    return object;
}
}

void addSampleData()
{
    // One reading of the clock serves all three stores. The lambdas capture it by reference, which
    // holds because seed() runs them before it returns.
    const QDateTime now = QDateTime::currentDateTime();
    seed(ItemStore::forKind(QStringLiteral("notes"), ItemStore::Order::NewestFirst, &VantrelDemo::Notes::title),
        [&](QJsonArray &items) {
            items.append(item(
                { { QStringLiteral("text"),
                      SampleData::tr(
                          "Welcome to Vantrel\n\nEach component on the left is a plug-in loaded from a plugin file. "
                          "Notes are saved as you type.\n\nTry it from a terminal while this window is open:\n"
                          "    vantrel-notes --new \"Buy milk\"") },
                    { QStringLiteral("modified"), now.toString(Qt::ISODate) } }));
            items.append(
                item({ { QStringLiteral("text"), SampleData::tr("Shopping list\n- bread\n- coffee\n- apples") },
                    { QStringLiteral("modified"), now.toString(Qt::ISODate) } }));
            items.append(
                item({ { QStringLiteral("text"),
                           SampleData::tr("Ideas for the weekend\nBike ride along the river, then the market.") },
                    { QStringLiteral("modified"), now.toString(Qt::ISODate) } }));
        });
    seed(ItemStore::forKind(QStringLiteral("agenda"), ItemStore::Order::OldestFirst), [&](QJsonArray &items) {
        // Times from the next full hour on, so that the overview shows what is next.
        QDateTime slot(now.date(), QTime(now.time().hour(), 0));
        const QList<std::pair<int, QString>> plan = { { 1, SampleData::tr("Call with the bank") },
            { 3, SampleData::tr("Pick up the bike") }, { 5, SampleData::tr("Yoga class") } };
        for (const auto &[hours, title] : plan) {
            // At 14:35 the slot is 14:00 and the entries fall at 15:00, 17:00 and 19:00. At 22:10
            // they fall at 23:00, then 01:00 and 03:00 the next day, which is why the date is
            // taken from this value and not from today's.
            const QDateTime at = slot.addSecs(hours * 3600);
            items.append(item({ { QStringLiteral("date"), at.date().toString(Qt::ISODate) },
                { QStringLiteral("time"), at.time().toString(QStringLiteral("HH:mm")) },
                { QStringLiteral("title"), title } }));
        }
        // Counting in calendar days rolls over month ends: on 31 January this entry is dated 1
        // February.
        items.append(item({ { QStringLiteral("date"), now.date().addDays(1).toString(Qt::ISODate) },
            { QStringLiteral("time"), QStringLiteral("10:00") },
            { QStringLiteral("title"), SampleData::tr("Dentist") } }));
        items.append(item({ { QStringLiteral("date"), now.date().addDays(2).toString(Qt::ISODate) },
            { QStringLiteral("time"), QString() }, { QStringLiteral("title"), SampleData::tr("Sam's birthday") } }));
    });
    seed(ItemStore::forKind(QStringLiteral("tasks"), ItemStore::Order::OldestFirst), [&](QJsonArray &items) {
        items.append(item(
            { { QStringLiteral("title"), SampleData::tr("Book train tickets") }, { QStringLiteral("done"), false } }));
        items.append(item({ { QStringLiteral("title"), SampleData::tr("Renew the library card") },
            { QStringLiteral("done"), false } }));
        items.append(item(
            { { QStringLiteral("title"), SampleData::tr("Water the plants") }, { QStringLiteral("done"), true } }));
        items.append(item({ { QStringLiteral("title"), SampleData::tr("Send the photos to Alex") },
            { QStringLiteral("done"), false } }));
    });
}
