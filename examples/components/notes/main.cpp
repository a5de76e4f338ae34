// SPDX-License-Identifier: LGPL-2.1-or-later
// vantrel-notes: the notes component as a program of its own. It runs once
// per session: a second start, or a start while the Vantrel shell runs,
// hands its arguments to the running instance and ends.
#include "notesdata.h"
#include "standaloneapplication.h"

using namespace VantrelDemo;

int main(int argc, char *argv[])
{
    StandaloneApplication app(argc, &argv);
    StandaloneProgram program;
    program.name = QString::fromLatin1(Notes::applicationName);
    program.title = QCoreApplication::translate("main", "Notes");
    program.shortDescription = QCoreApplication::translate("main", "Quick notes, saved as you type.");
    program.handedOverMessage = Notes::handedOverMessage();
    program.handOverFailedMessage = Notes::handOverFailedMessage();
    program.partLibrary = QStringLiteral("vantrel_notes_part");
    program.iconName = QStringLiteral("accessories-text-editor");
    program.addOptions = &Notes::addOptionsAndFiles;
    program.requests = &Notes::requestedNotes;
    return app.run(program);
}
