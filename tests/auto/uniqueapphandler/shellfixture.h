// SPDX-License-Identifier: LGPL-2.1-or-later
// A small shell for the handler and watcher tests: a host window that records showPlugin, a plug-in that counts its
// parts, and handlers.
#ifndef SHELLFIXTURE_H
#define SHELLFIXTURE_H

#include <VantrelInterface/core.h>
#include <VantrelInterface/plugin.h>
#include <VantrelInterface/uniqueapphandler.h>

#include <Zo/zoparts_part.h>
#include <Zo/zopluginmetadata.h>

#include <QtCore/QCommandLineParser>
#include <QtCore/QList>
#include <QtCore/QPair>

class ShellCore : public VantrelInterface::Core
{
public:
    void showPlugin(VantrelInterface::Plugin *plugin) override { shown.append(plugin); }
    void selectPlugin(const QString &) override { }
    VantrelInterface::Plugin *currentPlugin() const override { return nullptr; }
    void pluginPartCreated(VantrelInterface::Plugin *, ZoParts::Part *) override { ++partsCreated; }

    QList<VantrelInterface::Plugin *> shown;
    int partsCreated = 0;
};

class ComponentPlugin : public VantrelInterface::Plugin
{
public:
    ComponentPlugin(ShellCore *core, const QString &name)
        : VantrelInterface::Plugin(core, nullptr, ZoPluginMetaData(), name.toLatin1().constData(), "")
    { }

    int buildCalls = 0;

protected:
    ZoParts::Part *buildPart() override
    {
        ++buildCalls;
        return new ZoParts::Part(core());
    }
};

/*! A handler that keeps the default activate(). */
class DefaultHandler : public VantrelInterface::UniqueAppHandler
{
public:
    using UniqueAppHandler::UniqueAppHandler;
    void addCommandLineOptions(QCommandLineParser *) override { }
};

/*!
 * A component's handler with the options of its program (among them --help
 * and --version, as the program's about-data adds them), recording what
 * activate() receives and returning a chosen value.
 */
class ComponentHandler : public VantrelInterface::UniqueAppHandler
{
public:
    using UniqueAppHandler::UniqueAppHandler;

    void addCommandLineOptions(QCommandLineParser *parser) override
    {
        parser->addHelpOption();
        parser->addVersionOption();
        parser->addOption(
            QCommandLineOption(QStringLiteral("view"), QStringLiteral("The view to open."), QStringLiteral("name")));
        parser->addPositionalArgument(QStringLiteral("items"), QStringLiteral("Items to open."));
    }

    int activate(const QStringList &arguments, const QString &workingDirectory) override
    {
        calls.append(qMakePair(arguments, workingDirectory));
        // What newInstance() parsed, read without parsing again; null outside newInstance().
        const QCommandLineParser *parsed = parsedArguments();
        views.append(parsed ? parsed->value(QStringLiteral("view")) : QStringLiteral("(not parsed)"));
        return result;
    }

    QList<QPair<QStringList, QString>> calls;
    QStringList views;
    int result = 0;
};

#endif
