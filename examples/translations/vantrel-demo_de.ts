<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About %1</source>
        <translation>Über %1</translation>
    </message>
    <message>
        <source>Built on VantrelInterface %1, running with Qt %2.</source>
        <translation>Erstellt mit VantrelInterface %1, läuft mit Qt %2.</translation>
    </message>
    <message>
        <source>Licence: GNU Lesser General Public License, version 2.1 or later (LGPL-2.1-or-later). This program comes with no warranty.</source>
        <translation>Lizenz: GNU Lesser General Public License, Version 2.1 oder später (LGPL-2.1-or-later). Für dieses Programm besteht keine Gewährleistung.</translation>
    </message>
    <message>
        <source>Components</source>
        <translation>Komponenten</translation>
    </message>
    <message>
        <source>version %1</source>
        <translation>Version %1</translation>
    </message>
</context>
<context>
    <name>Agenda</name>
    <message>
        <source>Today</source>
        <translation>Heute</translation>
    </message>
    <message>
        <source>Tomorrow</source>
        <translation>Morgen</translation>
    </message>
    <message>
        <source>Calendar files (.ics) whose events are added.</source>
        <translation>Kalenderdateien (.ics), deren Termine hinzugefügt werden.</translation>
    </message>
</context>
<context>
    <name>AgendaPart</name>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>&amp;New Entry</source>
        <translation>&amp;Neuer Termin</translation>
    </message>
    <message>
        <source>&amp;Delete Entry</source>
        <translation>Termin &amp;löschen</translation>
    </message>
    <message>
        <source>&amp;Previous Day</source>
        <translation>&amp;Vorheriger Tag</translation>
    </message>
    <message>
        <source>&amp;Today</source>
        <translation>&amp;Heute</translation>
    </message>
    <message>
        <source>N&amp;ext Day</source>
        <translation>Nä&amp;chster Tag</translation>
    </message>
    <message>
        <source>Today, %1</source>
        <translation>Heute, %1</translation>
    </message>
    <message>
        <source>Nothing planned for this day.</source>
        <translation>Für diesen Tag ist nichts geplant.</translation>
    </message>
    <message>
        <source>Add an entry to this day, e.g. “14:30 Call Sam”</source>
        <translation>Einen Termin an diesem Tag hinzufügen, z. B. „14:30 Sam anrufen“</translation>
    </message>
    <message>
        <source>Agenda</source>
        <translation>Termine</translation>
    </message>
    <message>
        <source>&amp;Sync with Server</source>
        <translation>Mit dem Server &amp;abgleichen</translation>
    </message>
    <message>
        <source>Sync &amp;Account...</source>
        <translation>Abgleich&amp;konto ...</translation>
    </message>
    <message>
        <source>&amp;Agenda</source>
        <translation>&amp;Termine</translation>
    </message>
    <message>
        <source>Main Toolbar</source>
        <translation>Haupt-Werkzeugleiste</translation>
    </message>
    <message>
        <source>Entries of the day</source>
        <translation>Einträge des Tages</translation>
    </message>
    <message>
        <source>New entry</source>
        <translation>Neuer Eintrag</translation>
    </message>
</context>
<context>
    <name>AgendaPlugin</name>
    <message>
        <source>Agenda</source>
        <translation>Termine</translation>
    </message>
    <message>
        <source>New &amp;Agenda Entry</source>
        <translation>Neuer &amp;Termin</translation>
    </message>
    <message>
        <source>Back Up &amp;Agenda</source>
        <translation>&amp;Termine sichern</translation>
    </message>
    <message>
        <source>&amp;Sync Agenda</source>
        <translation>Termine a&amp;bgleichen</translation>
    </message>
    <message>
        <source>Sync Acc&amp;ount...</source>
        <translation>Abgleich&amp;konto ...</translation>
    </message>
</context>
<context>
    <name>AgendaSummary</name>
    <message>
        <source>Nothing coming up.</source>
        <translation>Nichts steht an.</translation>
    </message>
    <message>
        <source>1 entry today</source>
        <translation>Heute 1 Termin</translation>
    </message>
    <message>
        <source>%1 entries today</source>
        <translation>Heute %1 Termine</translation>
    </message>
</context>
<context>
    <name>ClosePrompt</name>
    <message>
        <source>Your latest changes in %1 could not be saved.</source>
        <translation>Ihre letzten Änderungen in %1 konnten nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>%1

Save Again tries once more. Close Anyway closes now: what could not be saved is kept for the next start where possible, and is lost otherwise. Cancel keeps the window open.</source>
        <translation>%1

„Erneut speichern“ versucht es noch einmal. „Trotzdem schließen“ schließt jetzt: Was nicht gespeichert werden konnte, wird für den nächsten Start aufbewahrt, wo das möglich ist, und geht sonst verloren. „Abbrechen“ lässt das Fenster offen.</translation>
    </message>
    <message>
        <source>&amp;Save Again</source>
        <translation>&amp;Erneut speichern</translation>
    </message>
    <message>
        <source>Close &amp;Anyway</source>
        <translation>&amp;Trotzdem schließen</translation>
    </message>
</context>
<context>
    <name>DemoPart</name>
    <message>
        <source>Click to hide</source>
        <translation>Zum Ausblenden klicken</translation>
    </message>
</context>
<context>
    <name>DesktopEntry</name>
    <message>
        <source>Vantrel</source>
        <translation>Vantrel</translation>
    </message>
    <message>
        <source>Personal Information Manager</source>
        <translation>Persönliche Informationsverwaltung</translation>
    </message>
    <message>
        <source>Notes, agenda and tasks in one window</source>
        <translation>Notizen, Termine und Aufgaben in einem Fenster</translation>
    </message>
    <message>
        <source>notes;agenda;tasks;calendar;</source>
        <extracomment>Search words of a launcher entry, each followed by a semicolon</extracomment>
        <translation>Notizen;Termine;Aufgaben;Kalender;</translation>
    </message>
    <message>
        <source>Vantrel Notes</source>
        <translation>Vantrel Notizen</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
    <message>
        <source>Quick notes, saved as you type</source>
        <translation>Schnelle Notizen, beim Tippen gespeichert</translation>
    </message>
    <message>
        <source>note;memo;</source>
        <extracomment>Search words of a launcher entry, each followed by a semicolon</extracomment>
        <translation>Notiz;Memo;</translation>
    </message>
    <message>
        <source>New Note</source>
        <translation>Neue Notiz</translation>
    </message>
    <message>
        <source>Vantrel Agenda</source>
        <translation>Vantrel Termine</translation>
    </message>
    <message>
        <source>Agenda</source>
        <translation>Termine</translation>
    </message>
    <message>
        <source>Your day at a glance</source>
        <translation>Ihr Tag auf einen Blick</translation>
    </message>
    <message>
        <source>appointment;meeting;calendar;</source>
        <extracomment>Search words of a launcher entry, each followed by a semicolon</extracomment>
        <translation>Termin;Besprechung;Kalender;</translation>
    </message>
    <message>
        <source>Vantrel gathers your notes, your agenda and your tasks in one window. An overview page shows what matters today from each of them, and every one opens with a click or a key.</source>
        <translation>Vantrel vereint Ihre Notizen, Termine und Aufgaben in einem Fenster. Eine Übersichtsseite zeigt, was heute bei jedem davon wichtig ist, und jedes öffnet sich mit einem Klick oder einer Taste.</translation>
    </message>
    <message>
        <source>Features:</source>
        <translation>Funktionen:</translation>
    </message>
    <message>
        <source>Notes saved as you type, and an agenda and a task list beside them</source>
        <translation>Notizen, die beim Tippen gespeichert werden, daneben Termine und eine Aufgabenliste</translation>
    </message>
    <message>
        <source>Summaries you can rearrange with the mouse or the keyboard</source>
        <translation>Übersichten, die sich mit Maus oder Tastatur anordnen lassen</translation>
    </message>
    <message>
        <source>The overview page with the summaries of notes, agenda and tasks</source>
        <translation>Die Übersichtsseite mit den Übersichten von Notizen, Terminen und Aufgaben</translation>
    </message>
    <message>
        <source>Installable components, translations, and everything reachable by keyboard.</source>
        <translation>Installierbare Komponenten, Übersetzungen und alles mit der Tastatur erreichbar.</translation>
    </message>
    <message>
        <source>Vantrel Tasks</source>
        <translation>Vantrel Aufgaben</translation>
    </message>
    <message>
        <source>Tasks</source>
        <translation>Aufgaben</translation>
    </message>
    <message>
        <source>What needs doing, ticked off when done</source>
        <translation>Was zu tun ist, abgehakt, wenn es erledigt ist</translation>
    </message>
    <message>
        <source>to-do;task;checklist;</source>
        <extracomment>Search words of a launcher entry, each followed by a semicolon</extracomment>
        <translation>Aufgabe;To-do;Checkliste;</translation>
    </message>
    <message>
        <source>Notes, Agenda and Tasks also run as programs of their own, handing over to the shell when it is open</source>
        <translation>Notizen, Termine und Aufgaben laufen auch als eigene Programme und übergeben an die Shell, wenn sie offen ist</translation>
    </message>
    <message>
        <source>Agenda and Tasks open calendar files, and Notes opens text files</source>
        <translation>Termine und Aufgaben öffnen Kalenderdateien, Notizen öffnet Textdateien</translation>
    </message>
</context>
<context>
    <name>Notes</name>
    <message>
        <source>Text files, each added as a note.</source>
        <translation>Textdateien, jede als Notiz hinzugefügt.</translation>
    </message>
</context>
<context>
    <name>NotesPart</name>
    <message>
        <source>&amp;New Note</source>
        <translation>&amp;Neue Notiz</translation>
    </message>
    <message>
        <source>&amp;Delete Note</source>
        <translation>Notiz &amp;löschen</translation>
    </message>
    <message>
        <source>&amp;Keep Window Above</source>
        <translation>Fenster im &amp;Vordergrund halten</translation>
    </message>
    <message>
        <source>(empty note)</source>
        <translation>(leere Notiz)</translation>
    </message>
    <message>
        <source>No notes yet. Choose New Note to write one.</source>
        <translation>Noch keine Notizen. Wählen Sie „Neue Notiz“, um eine zu schreiben.</translation>
    </message>
    <message>
        <source>Write your note here.</source>
        <translation>Schreiben Sie hier Ihre Notiz.</translation>
    </message>
    <message>
        <source>Delete Note</source>
        <translation>Notiz löschen</translation>
    </message>
    <message>
        <source>Delete the note “%1”?</source>
        <translation>Die Notiz „%1“ löschen?</translation>
    </message>
    <message>
        <source>&amp;Notes</source>
        <translation>&amp;Notizen</translation>
    </message>
    <message>
        <source>Main Toolbar</source>
        <translation>Haupt-Werkzeugleiste</translation>
    </message>
    <message>
        <source>“%1” was changed in another window while you wrote here. Nothing was overwritten: your text is kept as a note of its own, and the other version is unchanged.</source>
        <translation>„%1“ wurde in einem anderen Fenster geändert, während Sie hier schrieben. Nichts wurde überschrieben: Ihr Text ist als eigene Notiz aufbewahrt, die andere Fassung ist unverändert.</translation>
    </message>
    <message>
        <source>“%1” was also changed in another window; both changes are kept in it.</source>
        <translation>„%1“ wurde auch in einem anderen Fenster geändert; beide Änderungen sind darin enthalten.</translation>
    </message>
    <message>
        <source>Notes that could not be saved when Notes last ended were saved now: %1.</source>
        <translation>Notizen, die beim letzten Beenden von Notizen nicht gespeichert werden konnten, wurden jetzt gespeichert: %1.</translation>
    </message>
    <message>
        <source>Notes that could not be saved when Notes last ended are kept, and will be saved as soon as possible: %1.</source>
        <translation>Notizen, die beim letzten Beenden von Notizen nicht gespeichert werden konnten, sind aufbewahrt und werden gespeichert, sobald es geht: %1.</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
    <message>
        <source>Note text</source>
        <translation>Text der Notiz</translation>
    </message>
    <message>
        <source>“%1” was not opened: %2.</source>
        <translation>„%1“ wurde nicht geöffnet: %2.</translation>
    </message>
    <message>
        <source>“%1” is a note already.</source>
        <translation>„%1“ ist bereits eine Notiz.</translation>
    </message>
    <message>
        <source>“%1” is open as a note that cannot be saved yet: %2</source>
        <translation>„%1“ ist als Notiz geöffnet, die noch nicht gespeichert werden kann: %2</translation>
    </message>
    <message>
        <source>“%1” added as a note.</source>
        <translation>„%1“ als Notiz hinzugefügt.</translation>
    </message>
    <message>
        <source>“%1” was deleted in another window while you wrote here. Your text is kept: the note is back.</source>
        <translation>„%1“ wurde in einem anderen Fenster gelöscht, während Sie hier schrieben. Ihr Text ist erhalten: Die Notiz ist wieder da.</translation>
    </message>
</context>
<context>
    <name>NotesPlugin</name>
    <message>
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
    <message>
        <source>New &amp;Note</source>
        <translation>Neue &amp;Notiz</translation>
    </message>
    <message>
        <source>Back Up &amp;Notes</source>
        <translation>&amp;Notizen sichern</translation>
    </message>
</context>
<context>
    <name>NotesSummary</name>
    <message>
        <source>(empty note)</source>
        <translation>(leere Notiz)</translation>
    </message>
    <message>
        <source>No notes yet.</source>
        <translation>Noch keine Notizen.</translation>
    </message>
    <message>
        <source>1 note</source>
        <translation>1 Notiz</translation>
    </message>
    <message>
        <source>%1 notes</source>
        <translation>%1 Notizen</translation>
    </message>
</context>
<context>
    <name>SampleData</name>
    <message>
        <source>Welcome to Vantrel

Each component on the left is a plug-in loaded from a plugin file. Notes are saved as you type.

Try it from a terminal while this window is open:
    vantrel-notes --new &quot;Buy milk&quot;</source>
        <translation>Willkommen bei Vantrel

Jede Komponente links ist ein Plug-in, das aus einer Moduldatei geladen wird. Notizen werden beim Tippen gespeichert.

Probieren Sie es in einem Terminal aus, während dieses Fenster offen ist:
    vantrel-notes --new &quot;Milch kaufen&quot;</translation>
    </message>
    <message>
        <source>Shopping list
- bread
- coffee
- apples</source>
        <translation>Einkaufsliste
- Brot
- Kaffee
- Äpfel</translation>
    </message>
    <message>
        <source>Ideas for the weekend
Bike ride along the river, then the market.</source>
        <translation>Ideen fürs Wochenende
Radtour am Fluss entlang, dann auf den Markt.</translation>
    </message>
    <message>
        <source>Call with the bank</source>
        <translation>Telefonat mit der Bank</translation>
    </message>
    <message>
        <source>Pick up the bike</source>
        <translation>Fahrrad abholen</translation>
    </message>
    <message>
        <source>Yoga class</source>
        <translation>Yogakurs</translation>
    </message>
    <message>
        <source>Dentist</source>
        <translation>Zahnarzt</translation>
    </message>
    <message>
        <source>Sam&apos;s birthday</source>
        <translation>Sams Geburtstag</translation>
    </message>
    <message>
        <source>Book train tickets</source>
        <translation>Zugtickets buchen</translation>
    </message>
    <message>
        <source>Renew the library card</source>
        <translation>Bibliotheksausweis verlängern</translation>
    </message>
    <message>
        <source>Water the plants</source>
        <translation>Pflanzen gießen</translation>
    </message>
    <message>
        <source>Send the photos to Alex</source>
        <translation>Die Fotos an Alex schicken</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Configure Vantrel</source>
        <translation>Vantrel einrichten</translation>
    </message>
    <message>
        <source>Settings pages</source>
        <translation>Einstellungsseiten</translation>
    </message>
    <message>
        <source>&amp;Lines on the overview:</source>
        <translation>&amp;Zeilen in der Übersicht:</translation>
    </message>
    <message>
        <source>Lines on the overview</source>
        <translation>Zeilen in der Übersicht</translation>
    </message>
    <message>
        <source>How many items the summary lists on the overview page</source>
        <translation>Wie viele Einträge die Zusammenfassung auf der Übersichtsseite zeigt</translation>
    </message>
    <message>
        <source>No component has settings.</source>
        <translation>Keine Komponente hat Einstellungen.</translation>
    </message>
    <message>
        <source>Components</source>
        <translation>Komponenten</translation>
    </message>
    <message>
        <source>Sync Account</source>
        <translation>Abgleichkonto</translation>
    </message>
</context>
<context>
    <name>ShellWindow</name>
    <message>
        <source>Overview</source>
        <translation>Übersicht</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Neu</translation>
    </message>
    <message>
        <source>Create something new in the component shown</source>
        <translation>Etwas Neues in der angezeigten Komponente anlegen</translation>
    </message>
    <message>
        <source>S&amp;ync</source>
        <translation>&amp;Abgleichen</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Overview</source>
        <translation>&amp;Übersicht</translation>
    </message>
    <message>
        <source>Show &amp;Side Bar</source>
        <translation>&amp;Seitenleiste anzeigen</translation>
    </message>
    <message>
        <source>&amp;About Vantrel</source>
        <translation>&amp;Über Vantrel</translation>
    </message>
    <message>
        <source>&amp;Configure Vantrel…</source>
        <translation>Vantrel &amp;einrichten …</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Go</source>
        <translation>&amp;Gehe zu</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Einstellungen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Main Toolbar</source>
        <translation>Haupt-Werkzeugleiste</translation>
    </message>
    <message>
        <source>Drag a panel onto another to put it above or below it. Double-click a panel to open it.</source>
        <translation>Ziehen Sie ein Feld auf ein anderes, um es darüber oder darunter abzulegen. Doppelklicken Sie auf ein Feld, um es zu öffnen.</translation>
    </message>
    <message>
        <source>Good morning</source>
        <translation>Guten Morgen</translation>
    </message>
    <message>
        <source>Good afternoon</source>
        <translation>Guten Tag</translation>
    </message>
    <message>
        <source>Good evening</source>
        <translation>Guten Abend</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Some components could not be loaded: %1</source>
        <translation>Einige Komponenten konnten nicht geladen werden: %1</translation>
    </message>
    <message>
        <source>Some components could not be loaded:</source>
        <translation>Einige Komponenten konnten nicht geladen werden:</translation>
    </message>
    <message>
        <source>%1 (also open as its own program)</source>
        <translation>%1 (auch als eigenes Programm geöffnet)</translation>
    </message>
    <message>
        <source>%1 moved above %2</source>
        <translation>%1 über %2 verschoben</translation>
    </message>
    <message>
        <source>%1 moved below %2</source>
        <translation>%1 unter %2 verschoben</translation>
    </message>
    <message>
        <source>Overview — Vantrel</source>
        <translation>Übersicht — Vantrel</translation>
    </message>
    <message>
        <source>%1 could not be loaded.

%2</source>
        <translation>%1 konnte nicht geladen werden.

%2</translation>
    </message>
    <message>
        <source>%1 — Vantrel</source>
        <translation>%1 — Vantrel</translation>
    </message>
    <message>
        <source>%1 is also open as its own program; both windows share its data.</source>
        <translation>%1 ist auch als eigenes Programm geöffnet; beide Fenster teilen sich die Daten.</translation>
    </message>
    <message>
        <source>Components</source>
        <translation>Komponenten</translation>
    </message>
    <message>
        <source>Choose a component to show it; Return moves into it.</source>
        <translation>Wählen Sie eine Komponente, um sie anzuzeigen; die Eingabetaste wechselt hinein.</translation>
    </message>
    <message>
        <source>A summary of each component. Alt+Shift+Up and Alt+Shift+Down move the summary that has the focus, Alt+Shift+Left and Alt+Shift+Right move it to the other column.</source>
        <translation>Eine Zusammenfassung jeder Komponente. Alt+Umschalt+Hoch und Alt+Umschalt+Runter verschieben die Zusammenfassung mit dem Fokus, Alt+Umschalt+Links und Alt+Umschalt+Rechts verschieben sie in die andere Spalte.</translation>
    </message>
    <message>
        <source>Sync every component with its server</source>
        <translation>Alle Komponenten mit ihrem Server abgleichen</translation>
    </message>
    <message>
        <source>&amp;Back Up</source>
        <translation>&amp;Sichern</translation>
    </message>
    <message>
        <source>Back up the data of every component</source>
        <translation>Die Daten aller Komponenten sichern</translation>
    </message>
</context>
<context>
    <name>Sync</name>
    <message>
        <source>No password store (secret service) runs on this desktop, so the password cannot be kept safely.</source>
        <translation>Auf dieser Arbeitsumgebung läuft kein Passwortspeicher (Secret Service), daher kann das Passwort nicht sicher aufbewahrt werden.</translation>
    </message>
    <message>
        <source>The password store refused access to the password.</source>
        <translation>Der Passwortspeicher hat den Zugriff auf das Passwort verweigert.</translation>
    </message>
    <message>
        <source>No password is kept for this account yet.</source>
        <translation>Für dieses Konto ist noch kein Passwort hinterlegt.</translation>
    </message>
    <message>
        <source>The password store failed: %1</source>
        <translation>Der Passwortspeicher hat einen Fehler gemeldet: %1</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>Abgleich</translation>
    </message>
    <message>
        <source>Sync is not installed: %1 was not found.</source>
        <translation>Der Abgleich ist nicht installiert: %1 wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>Sync could not be loaded: %1</source>
        <translation>Der Abgleich konnte nicht geladen werden: %1</translation>
    </message>
    <message>
        <source>%1 was not opened: %2</source>
        <translation>%1 wurde nicht geöffnet: %2</translation>
    </message>
</context>
<context>
    <name>Tasks</name>
    <message>
        <source>Calendar files (.ics) whose to-dos are added.</source>
        <translation>Kalenderdateien (.ics), deren Aufgaben hinzugefügt werden.</translation>
    </message>
</context>
<context>
    <name>TasksPart</name>
    <message>
        <source>What needs doing?</source>
        <translation>Was ist zu tun?</translation>
    </message>
    <message>
        <source>Add Task</source>
        <translation>Aufgabe hinzufügen</translation>
    </message>
    <message>
        <source>&amp;New Task</source>
        <translation>&amp;Neue Aufgabe</translation>
    </message>
    <message>
        <source>&amp;Delete Task</source>
        <translation>Aufgabe &amp;löschen</translation>
    </message>
    <message>
        <source>&amp;Remove Completed</source>
        <translation>Erledigte &amp;entfernen</translation>
    </message>
    <message>
        <source>No tasks yet.</source>
        <translation>Noch keine Aufgaben.</translation>
    </message>
    <message>
        <source>%1 open, %2 done</source>
        <translation>%1 offen, %2 erledigt</translation>
    </message>
    <message>
        <source>&amp;Tasks</source>
        <translation>&amp;Aufgaben</translation>
    </message>
    <message>
        <source>Main Toolbar</source>
        <translation>Haupt-Werkzeugleiste</translation>
    </message>
    <message>
        <source>“%1” was changed in another window at the same time. Nothing was overwritten: your version is kept as a task of its own.</source>
        <translation>„%1“ wurde gleichzeitig in einem anderen Fenster geändert. Nichts wurde überschrieben: Ihre Fassung ist als eigene Aufgabe aufbewahrt.</translation>
    </message>
    <message>
        <source>New task</source>
        <translation>Neue Aufgabe</translation>
    </message>
    <message>
        <source>Tasks</source>
        <translation>Aufgaben</translation>
    </message>
    <message>
        <source>“%1” was removed in another window at the same time. Your change is kept: the task is back.</source>
        <translation>„%1“ wurde gleichzeitig in einem anderen Fenster entfernt. Ihre Änderung ist erhalten: Die Aufgabe ist wieder da.</translation>
    </message>
</context>
<context>
    <name>TasksPlugin</name>
    <message>
        <source>Tasks</source>
        <translation>Aufgaben</translation>
    </message>
    <message>
        <source>New &amp;Task</source>
        <translation>Neue &amp;Aufgabe</translation>
    </message>
    <message>
        <source>Back Up &amp;Tasks</source>
        <translation>&amp;Aufgaben sichern</translation>
    </message>
    <message>
        <source>S&amp;ync Tasks</source>
        <translation>Aufgaben ab&amp;gleichen</translation>
    </message>
</context>
<context>
    <name>TasksSummary</name>
    <message>
        <source>No tasks yet.</source>
        <translation>Noch keine Aufgaben.</translation>
    </message>
    <message>
        <source>All done.</source>
        <translation>Alles erledigt.</translation>
    </message>
    <message>
        <source>%1 open, %2 done</source>
        <translation>%1 offen, %2 erledigt</translation>
    </message>
</context>
<context>
    <name>Tour</name>
    <message>
        <source>%1 is not a folder.</source>
        <translation>%1 ist kein Ordner.</translation>
    </message>
    <message>
        <source>%1 holds files that no earlier tour made, and the tour deletes what it finds in its folder. Choose a new or empty folder.</source>
        <translation>%1 enthält Dateien, die keine frühere Tour angelegt hat, und die Tour löscht, was sie in ihrem Ordner findet. Wählen Sie einen neuen oder leeren Ordner.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be made.</source>
        <translation>Der Ordner %1 kann nicht angelegt werden.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be marked as the tour&apos;s: %2</source>
        <translation>Der Ordner %1 kann nicht als Ordner der Tour gekennzeichnet werden: %2</translation>
    </message>
    <message>
        <source>What an earlier tour left in %1 cannot be removed.</source>
        <translation>Was eine frühere Tour in %1 hinterlassen hat, kann nicht entfernt werden.</translation>
    </message>
</context>
<context>
    <name>VantrelDemo::Agenda</name>
    <message>
        <source>Adds an entry called &lt;title&gt;.</source>
        <translation>Fügt einen Termin namens &lt;title&gt; hinzu.</translation>
    </message>
    <message>
        <source>Time of the added entry (HH:mm).</source>
        <translation>Uhrzeit des hinzugefügten Termins (HH:mm).</translation>
    </message>
    <message>
        <source>Day of the added entry (yyyy-MM-dd); today by default.</source>
        <translation>Tag des hinzugefügten Termins (yyyy-MM-dd); standardmäßig heute.</translation>
    </message>
    <message>
        <source>Agenda is already open, on its own or in the Vantrel shell: the request was handed over to it.</source>
        <translation>Termine ist bereits geöffnet, als eigenes Programm oder in der Vantrel-Shell: Die Anfrage wurde dorthin übergeben.</translation>
    </message>
    <message>
        <source>Syncs the agenda and the tasks once with the server of the sync account, prints what it did and ends: with status 0 when everything was synced. A running Agenda, or the Vantrel shell, does the sync.</source>
        <translation>Gleicht die Termine und die Aufgaben einmal mit dem Server des Abgleichkontos ab, gibt aus, was dabei geschah, und endet: mit Status 0, wenn alles abgeglichen wurde. Laufen die Termine oder die Vantrel-Shell bereits, gleichen diese ab.</translation>
    </message>
    <message>
        <source>The running Agenda could not do all that was asked: its window says why. An entry it has not saved yet is kept and saved on its own once it can; what it refused is not kept.</source>
        <translation>Das laufende Programm Termine konnte nicht alles Verlangte ausführen: Sein Fenster nennt den Grund. Einen Termin, den es noch nicht speichern konnte, behält es und speichert ihn von selbst, sobald es kann; was es abgelehnt hat, behält es nicht.</translation>
    </message>
</context>
<context>
    <name>VantrelDemo::DemoPlugin</name>
    <message>
        <source>a component of the Vantrel demo, in a plugin file of its own</source>
        <translation>eine Komponente der Vantrel-Demo, in einer eigenen Moduldatei</translation>
    </message>
    <message>
        <source>%1 could not be backed up: %2</source>
        <translation>%1 konnte nicht gesichert werden: %2</translation>
    </message>
    <message>
        <source>%1 backed up to %2</source>
        <translation>%1 nach %2 gesichert</translation>
    </message>
    <message>
        <source>%1 could not be synced: the component could not be loaded.</source>
        <translation>%1 konnte nicht abgeglichen werden: Die Komponente konnte nicht geladen werden.</translation>
    </message>
</context>
<context>
    <name>VantrelDemo::DemoSummary</name>
    <message>
        <source>Open %1</source>
        <translation>%1 öffnen</translation>
    </message>
</context>
<context>
    <name>VantrelDemo::ItemModel</name>
    <message>
        <source>Changed %1</source>
        <translation>Geändert %1</translation>
    </message>
</context>
<context>
    <name>VantrelDemo::ItemStore</name>
    <message>
        <source>The folder %1 is read-only, so nothing can be written there.</source>
        <translation>Der Ordner %1 ist schreibgeschützt, daher kann dort nichts geschrieben werden.</translation>
    </message>
    <message>
        <source>The disk is full. Free some space and try again.</source>
        <translation>Der Datenträger ist voll. Geben Sie Platz frei und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Another program kept the data locked for more than %1 seconds. Try again in a moment.</source>
        <translation>Ein anderes Programm hat die Daten länger als %1 Sekunden gesperrt. Versuchen Sie es gleich noch einmal.</translation>
    </message>
    <message>
        <source>The data file is damaged.</source>
        <translation>Die Datendatei ist beschädigt.</translation>
    </message>
    <message>
        <source>The disk reported an error (%1).</source>
        <translation>Der Datenträger hat einen Fehler gemeldet (%1).</translation>
    </message>
    <message>
        <source>The data file could not be opened.</source>
        <translation>Die Datendatei konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Permission was denied.</source>
        <translation>Der Zugriff wurde verweigert.</translation>
    </message>
    <message>
        <source>Unknown error.</source>
        <translation>Unbekannter Fehler.</translation>
    </message>
    <message>
        <source>%1 cannot be used (%2) and could not be moved aside. Nothing will be saved until it is fixed or removed.</source>
        <translation>%1 kann nicht verwendet werden (%2) und konnte nicht beiseitegelegt werden. Nichts wird gespeichert, bis die Datei repariert oder entfernt ist.</translation>
    </message>
    <message>
        <source>%1 could not be used (%2). It was kept as %3 and %4 starts empty.</source>
        <translation>%1 konnte nicht verwendet werden (%2). Die Datei wurde als %3 aufbewahrt, und %4 beginnt leer.</translation>
    </message>
    <message>
        <source>The folder %1 could not be created. Nothing can be saved.</source>
        <translation>Der Ordner %1 konnte nicht angelegt werden. Nichts kann gespeichert werden.</translation>
    </message>
    <message>
        <source>is a link that leads nowhere</source>
        <translation>ist eine Verknüpfung, die ins Leere führt</translation>
    </message>
    <message>
        <source>is a folder, not a file</source>
        <translation>ist ein Ordner, keine Datei</translation>
    </message>
    <message>
        <source>is not a regular file</source>
        <translation>ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>the file %1 beside it %2</source>
        <translation>die Datei %1 daneben %2</translation>
    </message>
    <message>
        <source>it %1</source>
        <translation>sie %1</translation>
    </message>
    <message>
        <source>%1 could not be read (%2). Nothing will be saved until it can be read.</source>
        <translation>%1 konnte nicht gelesen werden (%2). Nichts wird gespeichert, bis die Datei lesbar ist.</translation>
    </message>
    <message>
        <source>it is not a database</source>
        <translation>sie ist keine Datenbank</translation>
    </message>
    <message>
        <source>it is damaged: %1</source>
        <translation>sie ist beschädigt: %1</translation>
    </message>
    <message>
        <source>%1 was written by a newer program (format %2). It is shown read-only so that nothing in it is lost.</source>
        <translation>%1 wurde von einem neueren Programm geschrieben (Format %2). Die Datei wird schreibgeschützt angezeigt, damit nichts darin verloren geht.</translation>
    </message>
    <message>
        <source>%1 could not be opened: %2</source>
        <translation>%1 konnte nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>The folder %1 is read-only: %2 is shown as it is, and nothing can be saved.</source>
        <translation>Der Ordner %1 ist schreibgeschützt: %2 wird unverändert angezeigt, und nichts kann gespeichert werden.</translation>
    </message>
    <message>
        <source>%1 could not be created: %2</source>
        <translation>%1 konnte nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>It was not imported and was left as it is; %1 starts empty.</source>
        <translation>Die Datei wurde nicht importiert und unverändert gelassen; %1 beginnt leer.</translation>
    </message>
    <message>
        <source>%1 is not a regular file. %2</source>
        <translation>%1 ist keine gewöhnliche Datei. %2</translation>
    </message>
    <message>
        <source>%1 is too large (%2 bytes). %3</source>
        <translation>%1 ist zu groß (%2 Byte). %3</translation>
    </message>
    <message>
        <source>%1 could not be read (%2). %3</source>
        <translation>%1 konnte nicht gelesen werden (%2). %3</translation>
    </message>
    <message>
        <source>%1 at byte %2</source>
        <translation>%1 bei Byte %2</translation>
    </message>
    <message>
        <source>it holds no data object</source>
        <translation>sie enthält kein Datenobjekt</translation>
    </message>
    <message>
        <source>it is not a %1 file</source>
        <translation>sie ist keine %1-Datei</translation>
    </message>
    <message>
        <source>it has no list of items</source>
        <translation>sie hat keine Liste von Einträgen</translation>
    </message>
    <message>
        <source>its format %1 is not one this program knows</source>
        <translation>ihr Format %1 kennt dieses Programm nicht</translation>
    </message>
    <message>
        <source>%1 could not be imported (%2). %3</source>
        <translation>%1 konnte nicht importiert werden (%2). %3</translation>
    </message>
    <message>
        <source>the data file cannot be used.</source>
        <translation>die Datendatei kann nicht verwendet werden.</translation>
    </message>
    <message>
        <source>%1 could not be saved: %2</source>
        <translation>%1 konnte nicht gespeichert werden: %2</translation>
    </message>
    <message>
        <source>%1 could not be saved in %2. %3</source>
        <translation>%1 konnte nicht in %2 gespeichert werden. %3</translation>
    </message>
    <message>
        <source>The new entry</source>
        <translation>Der neue Eintrag</translation>
    </message>
    <message>
        <source>The new entries</source>
        <translation>Die neuen Einträge</translation>
    </message>
    <message>
        <source>Your change</source>
        <translation>Ihre Änderung</translation>
    </message>
    <message>
        <source>The removal</source>
        <translation>Das Entfernen</translation>
    </message>
    <message>
        <source>there is nothing to back up</source>
        <translation>es gibt nichts zu sichern</translation>
    </message>
    <message>
        <source>The synced changes</source>
        <translation>Die abgeglichenen Änderungen</translation>
    </message>
    <message>
        <source>The sync settings</source>
        <translation>Die Abgleich-Einstellungen</translation>
    </message>
    <message>
        <source>%1 could not be used (%2), but another program has it open, so it was left as it is. %3 is shown read-only; close the other programs that show it and open %3 again.</source>
        <translation>%1 konnte nicht verwendet werden (%2), aber ein anderes Programm hat die Datei geöffnet, daher blieb sie, wie sie ist. %3 wird schreibgeschützt angezeigt; schließen Sie die anderen Programme, die sie anzeigen, und öffnen Sie %3 erneut.</translation>
    </message>
    <message>
        <source>%1 could not be brought up to date: %2</source>
        <translation>%1 konnte nicht auf den neuen Stand gebracht werden: %2</translation>
    </message>
    <message>
        <source>%1 is not saved yet: %2 is being checked, which takes a moment for a large file. It will be saved when the check is done.</source>
        <translation>%1 ist noch nicht gespeichert: %2 wird geprüft, was bei einer großen Datei einen Moment dauert. Es wird gespeichert, sobald die Prüfung fertig ist.</translation>
    </message>
    <message>
        <source>%1 could not be checked for damage, as it could not be read whole: most likely another program has it open. It is shown read-only and checked again in a moment; changes are saved once it is known to be sound.</source>
        <translation>%1 konnte nicht auf Schäden geprüft werden, da sie sich nicht ganz lesen ließ: vermutlich hat ein anderes Programm sie geöffnet. Sie wird schreibgeschützt gezeigt und gleich noch einmal geprüft; Änderungen werden gespeichert, sobald feststeht, dass sie in Ordnung ist.</translation>
    </message>
    <message>
        <source>the folder %1 could not be made</source>
        <translation>der Ordner %1 ließ sich nicht anlegen</translation>
    </message>
    <message>
        <source>%1 is not saved yet: %2 could not be checked for damage, as another program holds it. It will be saved once it can be checked.</source>
        <translation>%1 ist noch nicht gespeichert: %2 ließ sich nicht auf Schäden prüfen, weil ein anderes Programm die Datei festhält. Gespeichert wird, sobald sie geprüft werden kann.</translation>
    </message>
</context>
<context>
    <name>VantrelDemo::Notes</name>
    <message>
        <source>Adds a note with &lt;text&gt;.</source>
        <translation>Fügt eine Notiz mit &lt;text&gt; hinzu.</translation>
    </message>
    <message>
        <source>Adds an empty note.</source>
        <translation>Fügt eine leere Notiz hinzu.</translation>
    </message>
    <message>
        <source>Notes is already open, on its own or in the Vantrel shell: the request was handed over to it.</source>
        <translation>Notizen ist bereits geöffnet, als eigenes Programm oder in der Vantrel-Shell: Die Anfrage wurde dorthin übergeben.</translation>
    </message>
    <message>
        <source>The running Notes could not do all that was asked: its window says why. A note it has not saved yet is kept and saved on its own once it can; what it refused is not kept.</source>
        <translation>Das laufende Programm Notizen konnte nicht alles Verlangte ausführen: Sein Fenster nennt den Grund. Eine Notiz, die es noch nicht speichern konnte, behält es und speichert sie von selbst, sobald es kann; was es abgelehnt hat, behält es nicht.</translation>
    </message>
</context>
<context>
    <name>VantrelDemo::OpenedFile</name>
    <message>
        <source>it is a folder, not a file</source>
        <translation>das ist ein Ordner, keine Datei</translation>
    </message>
    <message>
        <source>it is a pipe, not a file</source>
        <translation>das ist eine Pipe, keine Datei</translation>
    </message>
    <message>
        <source>it is a socket, not a file</source>
        <translation>das ist ein Socket, keine Datei</translation>
    </message>
    <message>
        <source>it is a device, not a file</source>
        <translation>das ist ein Gerät, keine Datei</translation>
    </message>
    <message>
        <source>it cannot be read (%1)</source>
        <translation>die Datei kann nicht gelesen werden (%1)</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 KB</translation>
    </message>
    <message>
        <source>it is larger than %1</source>
        <translation>die Datei ist größer als %1</translation>
    </message>
    <message>
        <source>there is no such file</source>
        <translation>diese Datei gibt es nicht</translation>
    </message>
    <message>
        <source>it is not text in UTF-8</source>
        <translation>die Datei ist kein Text in UTF-8</translation>
    </message>
    <message>
        <source>it is not a text file</source>
        <translation>die Datei ist keine Textdatei</translation>
    </message>
</context>
<context>
    <name>VantrelDemo::StandaloneWindow</name>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;About %1</source>
        <translation>&amp;Über %1</translation>
    </message>
    <message>
        <source>About %1</source>
        <translation>Über %1</translation>
    </message>
    <message>
        <source>&lt;h3&gt;%1 %2&lt;/h3&gt;&lt;p&gt;%3&lt;/p&gt;&lt;p&gt;Part of the Vantrel demo. Started while the Vantrel shell runs, this program hands over to the shell.&lt;/p&gt;</source>
        <translation>&lt;h3&gt;%1 %2&lt;/h3&gt;&lt;p&gt;%3&lt;/p&gt;&lt;p&gt;Teil der Vantrel-Demo. Wird dieses Programm gestartet, während die Vantrel-Shell läuft, übergibt es an die Shell.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>The %1 component could not be loaded:
%2</source>
        <translation>Die Komponente %1 konnte nicht geladen werden:
%2</translation>
    </message>
</context>
<context>
    <name>VantrelDemo::Sync::AccountDialog</name>
    <message>
        <source>Sync Account</source>
        <translation>Abgleichkonto</translation>
    </message>
</context>
<context>
    <name>VantrelDemo::Sync::AccountWidget</name>
    <message>
        <source>https://calendar.example.org/</source>
        <translation>https://kalender.example.org/</translation>
    </message>
    <message>
        <source>Kept in your desktop&apos;s password store</source>
        <translation>Wird im Passwortspeicher aufbewahrt</translation>
    </message>
    <message>
        <source>Your agenda and tasks can be kept in step with a calendar server (CalDAV) on all your devices.</source>
        <translation>Ihre Termine und Aufgaben lassen sich über einen Kalenderserver (CalDAV) auf all Ihren Geräten abgleichen.</translation>
    </message>
    <message>
        <source>&amp;Server address:</source>
        <translation>&amp;Serveradresse:</translation>
    </message>
    <message>
        <source>&amp;User name:</source>
        <translation>&amp;Benutzername:</translation>
    </message>
    <message>
        <source>&amp;Password:</source>
        <translation>&amp;Passwort:</translation>
    </message>
    <message>
        <source>Enter the address of your calendar server, for example https://calendar.example.org/.</source>
        <translation>Geben Sie die Adresse Ihres Kalenderservers ein, zum Beispiel https://kalender.example.org/.</translation>
    </message>
    <message>
        <source>Enter your user name on the server.</source>
        <translation>Geben Sie Ihren Benutzernamen auf dem Server ein.</translation>
    </message>
</context>
<context>
    <name>VantrelDemo::Sync::CalDavSync</name>
    <message>
        <source>Synced: %1 received, %2 sent, %3 removed here, %4 removed on the server.</source>
        <translation>Abgeglichen: %1 empfangen, %2 gesendet, %3 hier entfernt, %4 auf dem Server entfernt.</translation>
    </message>
    <message>
        <source>Sync failed: %1</source>
        <translation>Abgleich fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Changed both here and on the server, both versions kept: %1.</source>
        <translation>Sowohl hier als auch auf dem Server geändert, beide Fassungen behalten: %1.</translation>
    </message>
    <message>
        <source>The server address &quot;%1&quot; is not a web address (https://...).</source>
        <translation>Die Serveradresse „%1“ ist keine Webadresse (https://...).</translation>
    </message>
    <message>
        <source>The server address must begin with https://, so that your password is not sent unprotected. Plain http:// is only used for a server on this computer.</source>
        <translation>Die Serveradresse muss mit https:// beginnen, damit Ihr Passwort nicht ungeschützt gesendet wird. Einfaches http:// wird nur für einen Server auf diesem Rechner verwendet.</translation>
    </message>
    <message>
        <source>The data file cannot be written.</source>
        <translation>Die Datendatei kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>The sync was cancelled. What was synced so far is kept.</source>
        <translation>Der Abgleich wurde abgebrochen. Was bis dahin abgeglichen wurde, bleibt erhalten.</translation>
    </message>
    <message>
        <source>The server %1 could not be found. Check its address and your network connection.</source>
        <translation>Der Server %1 wurde nicht gefunden. Prüfen Sie seine Adresse und Ihre Netzwerkverbindung.</translation>
    </message>
    <message>
        <source>The server %1 is not answering (the connection was refused). It may be stopped; try again later.</source>
        <translation>Der Server %1 antwortet nicht (die Verbindung wurde abgelehnt). Vielleicht ist er angehalten; versuchen Sie es später erneut.</translation>
    </message>
    <message>
        <source>The certificate of %1 could not be trusted (%2), so nothing was sent to it.</source>
        <translation>Dem Zertifikat von %1 konnte nicht vertraut werden (%2), daher wurde nichts dorthin gesendet.</translation>
    </message>
    <message>
        <source>The connection to %1 was lost while %2. Nothing was half saved: the next sync carries on from here.</source>
        <translation>Die Verbindung zu %1 ist beim %2 abgebrochen. Nichts wurde halb gespeichert: Der nächste Abgleich macht hier weiter.</translation>
    </message>
    <message>
        <source>%1 could not be reached: %2</source>
        <translation>%1 ist nicht erreichbar: %2</translation>
    </message>
    <message>
        <source>The server %1 refused the user name or password. Check them in the sync account settings.</source>
        <translation>Der Server %1 hat den Benutzernamen oder das Passwort abgelehnt. Prüfen Sie beides in den Einstellungen des Abgleichkontos.</translation>
    </message>
    <message>
        <source>The server %1 refused %2: permission denied.</source>
        <translation>Der Server %1 hat das %2 abgelehnt: Zugriff verweigert.</translation>
    </message>
    <message>
        <source>The server %1 has nothing at %2.</source>
        <translation>Der Server %1 hat nichts unter %2.</translation>
    </message>
    <message>
        <source>The server %1 is full or refuses data this large, so %2 was not possible.</source>
        <translation>Der Server %1 ist voll oder nimmt so große Daten nicht an, daher war das %2 nicht möglich.</translation>
    </message>
    <message>
        <source>The server %1 had a problem while %2 (%3 %4). Try again later.</source>
        <translation>Der Server %1 hatte beim %2 ein Problem (%3 %4). Versuchen Sie es später erneut.</translation>
    </message>
    <message>
        <source>The server %1 refused %2 (%3 %4).</source>
        <translation>Der Server %1 hat das %2 abgelehnt (%3 %4).</translation>
    </message>
    <message>
        <source>Looking for your calendars...</source>
        <translation>Ihre Kalender werden gesucht ...</translation>
    </message>
    <message>
        <source>looking for your calendars</source>
        <translation>Suchen nach Ihren Kalendern</translation>
    </message>
    <message>
        <source>Agenda</source>
        <translation>Termine</translation>
    </message>
    <message>
        <source>Tasks</source>
        <translation>Aufgaben</translation>
    </message>
    <message>
        <source>Making a calendar for %1 on the server...</source>
        <translation>Auf dem Server wird ein Kalender für %1 angelegt ...</translation>
    </message>
    <message>
        <source>making a calendar</source>
        <translation>Anlegen eines Kalenders</translation>
    </message>
    <message>
        <source>Looking for changes on the server...</source>
        <translation>Änderungen auf dem Server werden gesucht ...</translation>
    </message>
    <message>
        <source>looking for changes</source>
        <translation>Suchen nach Änderungen</translation>
    </message>
    <message>
        <source>Receiving changes...</source>
        <translation>Änderungen werden empfangen ...</translation>
    </message>
    <message>
        <source>receiving changes</source>
        <translation>Empfangen von Änderungen</translation>
    </message>
    <message>
        <source>&quot;%1&quot; (removed here, changed on the server: kept)</source>
        <translation>„%1“ (hier entfernt, auf dem Server geändert: behalten)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; (removed on the server, changed here: kept)</source>
        <translation>„%1“ (auf dem Server entfernt, hier geändert: behalten)</translation>
    </message>
    <message>
        <source>Sending changes...</source>
        <translation>Änderungen werden gesendet ...</translation>
    </message>
    <message>
        <source>removing an item</source>
        <translation>Entfernen eines Eintrags</translation>
    </message>
    <message>
        <source>sending a change</source>
        <translation>Senden einer Änderung</translation>
    </message>
    <message>
        <source>receiving a change</source>
        <translation>Empfangen einer Änderung</translation>
    </message>
    <message>
        <source>it repeats on set days of the month or year, which this program cannot move to another day; move it in a calendar program that edits repeating entries.</source>
        <translation>es wiederholt sich an festen Tagen des Monats oder Jahres, die dieses Programm nicht auf einen anderen Tag verschieben kann; verschieben Sie es in einem Kalenderprogramm, das sich wiederholende Einträge bearbeitet.</translation>
    </message>
    <message>
        <source>it repeats on a set weekday of the month or year (such as the second Monday), which this program cannot move to another day; move it in a calendar program that edits repeating entries.</source>
        <translation>es wiederholt sich an einem festen Wochentag des Monats oder Jahres (etwa dem zweiten Montag), den dieses Programm nicht auf einen anderen Tag verschieben kann; verschieben Sie es in einem Kalenderprogramm, das sich wiederholende Einträge bearbeitet.</translation>
    </message>
    <message>
        <source>it repeats at set times of the day, which this program cannot move to another time; move it in a calendar program that edits repeating entries.</source>
        <translation>es wiederholt sich zu festen Tageszeiten, die dieses Programm nicht auf eine andere Zeit verschieben kann; verschieben Sie es in einem Kalenderprogramm, das sich wiederholende Einträge bearbeitet.</translation>
    </message>
    <message>
        <source>it repeats in set months, which this program cannot move to another month; move it in a calendar program that edits repeating entries.</source>
        <translation>es wiederholt sich in festen Monaten, die dieses Programm nicht in einen anderen Monat verschieben kann; verschieben Sie es in einem Kalenderprogramm, das sich wiederholende Einträge bearbeitet.</translation>
    </message>
    <message>
        <source>a part of its occurrences was changed from one occurrence onwards in another program, which this program cannot move with the rest; move it in a calendar program that edits repeating entries.</source>
        <translation>ein Teil seiner Termine wurde in einem anderen Programm ab einem Termin geändert, was dieses Programm nicht mit dem Rest verschieben kann; verschieben Sie es in einem Kalenderprogramm, das sich wiederholende Einträge bearbeitet.</translation>
    </message>
    <message>
        <source>it repeats, and this program can only mark all of its occurrences done or not done at once; mark an occurrence in a calendar program that edits repeating tasks.</source>
        <translation>sie wiederholt sich, und dieses Programm kann nur alle ihre Termine auf einmal als erledigt oder nicht erledigt markieren; markieren Sie einen Termin in einem Kalenderprogramm, das sich wiederholende Aufgaben bearbeitet.</translation>
    </message>
    <message>
        <source>its start &quot;%1&quot; cannot be read.</source>
        <translation>sein Beginn „%1“ kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>a repeating entry cannot be changed between all-day and timed here.</source>
        <translation>ein sich wiederholender Eintrag kann hier nicht zwischen ganztägig und mit Uhrzeit geändert werden.</translation>
    </message>
    <message>
        <source>its %1 &quot;%2&quot; cannot be read.</source>
        <translation>sein %1 „%2“ kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>its repetition rule &quot;%1&quot; cannot be read.</source>
        <translation>seine Wiederholungsregel „%1“ kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was not sent: its copy on the server cannot be read.</source>
        <translation>„%1“ wurde nicht gesendet: seine Kopie auf dem Server kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was not sent: %2</source>
        <translation>„%1“ wurde nicht gesendet: %2</translation>
    </message>
    <message>
        <source>its time zone &quot;%1&quot; is not known.</source>
        <translation>seine Zeitzone „%1“ ist nicht bekannt.</translation>
    </message>
    <message>
        <source>The server %1 sent this program on to another server, %2, while %3. Nothing was sent there, not your password either, and nothing was synced. If your calendars have moved, enter their new address in the sync account settings.</source>
        <translation>Der Server %1 hat dieses Programm beim %3 an einen anderen Server weitergeleitet, %2. Dorthin wurde nichts gesendet, auch nicht Ihr Passwort, und nichts wurde abgeglichen. Wenn Ihre Kalender umgezogen sind, geben Sie ihre neue Adresse in den Einstellungen des Abgleichkontos ein.</translation>
    </message>
    <message>
        <source>The server %1 named another server, %2, as the place of your calendars. Nothing was sent there, not your password either, and nothing was synced. If your calendars are there, enter that address in the sync account settings.</source>
        <translation>Der Server %1 hat einen anderen Server, %2, als Ort Ihrer Kalender genannt. Dorthin wurde nichts gesendet, auch nicht Ihr Passwort, und nichts wurde abgeglichen. Wenn Ihre Kalender dort sind, geben Sie diese Adresse in den Einstellungen des Abgleichkontos ein.</translation>
    </message>
    <message>
        <source>The server %1 sent more than this program reads at once (%2 MB) while %3. Nothing of it was used.</source>
        <translation>Der Server %1 hat beim %3 mehr gesendet, als dieses Programm auf einmal liest (%2 MB). Nichts davon wurde verwendet.</translation>
    </message>
    <message>
        <source>The reply of %1 while %2 was not whole (%3). Nothing of it was used: the next sync carries on from here.</source>
        <translation>Die Antwort von %1 beim %2 war nicht vollständig (%3). Nichts davon wurde verwendet: Der nächste Abgleich macht hier weiter.</translation>
    </message>
    <message>
        <source>Everything else was synced.</source>
        <translation>Alles andere wurde abgeglichen.</translation>
    </message>
    <message>
        <source>looking for your calendar</source>
        <translation>Suchen nach Ihrem Kalender</translation>
    </message>
    <message>
        <source>The calendar %1 is no longer on the server %2. Nothing was changed: your entries are kept here. You have another calendar there (%3); sync with it only if you want its entries here and yours there.</source>
        <translation>Der Kalender %1 ist nicht mehr auf dem Server %2. Nichts wurde geändert: Ihre Einträge bleiben hier erhalten. Sie haben dort einen anderen Kalender (%3); gleichen Sie nur dann mit ihm ab, wenn Sie seine Einträge hier und Ihre dort haben möchten.</translation>
    </message>
    <message>
        <source>The calendar %1 was gone from the server; your entries were sent to %2.</source>
        <translation>Der Kalender %1 war nicht mehr auf dem Server; Ihre Einträge wurden an %2 gesendet.</translation>
    </message>
    <message>
        <source>a new calendar</source>
        <translation>einen neuen Kalender</translation>
    </message>
    <message>
        <source>The server %1 answered that the calendar %2 was not there, and then that it was. Nothing was changed; try again later.</source>
        <translation>Der Server %1 hat geantwortet, dass der Kalender %2 nicht da sei, und dann, dass er da sei. Nichts wurde geändert; versuchen Sie es später noch einmal.</translation>
    </message>
    <message numerus="yes">
        <source>The calendar on the server had none of the %n entries synced before (it was made anew or emptied); they are kept here and were sent to it again.</source>
        <translation>
            <numerusform>Der Kalender auf dem Server hatte den einen zuvor abgeglichenen Eintrag nicht (er wurde neu angelegt oder geleert); der Eintrag bleibt hier erhalten und wurde erneut an ihn gesendet.</numerusform>
            <numerusform>Der Kalender auf dem Server hatte keinen der %n zuvor abgeglichenen Einträge (er wurde neu angelegt oder geleert); sie bleiben hier erhalten und wurden erneut an ihn gesendet.</numerusform>
        </translation>
    </message>
    <message>
        <source>The server %1 sent changes that cannot be read. Nothing of them was used: the next sync carries on from here.</source>
        <translation>Der Server %1 hat Änderungen gesendet, die sich nicht lesen lassen. Nichts davon wurde verwendet: Der nächste Abgleich macht hier weiter.</translation>
    </message>
    <message>
        <source>The server %1 sent an entry that cannot be read (%2). Nothing of it was used.</source>
        <translation>Der Server %1 hat einen Eintrag gesendet, der sich nicht lesen lässt (%2). Nichts davon wurde verwendet.</translation>
    </message>
    <message>
        <source>The next sync asks for it again.</source>
        <translation>Der nächste Abgleich fragt erneut danach.</translation>
    </message>
    <message>
        <source>The server %1 sent a list that cannot be read. Nothing was changed: the next sync asks again.</source>
        <translation>Der Server %1 hat eine Liste gesendet, die sich nicht lesen lässt. Nichts wurde geändert: Der nächste Abgleich fragt erneut.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not on the server %2, which refused it (%3); it is kept here and sent again once you change it.</source>
        <translation>„%1“ ist nicht auf dem Server %2, der den Eintrag abgelehnt hat (%3); er bleibt hier erhalten und wird erneut gesendet, sobald Sie ihn ändern.</translation>
    </message>
    <message>
        <source>The server %1 refused to remove &quot;%2&quot; (%3); the next sync asks again.</source>
        <translation>Der Server %1 hat das Entfernen von „%2“ abgelehnt (%3); der nächste Abgleich fragt erneut.</translation>
    </message>
    <message>
        <source>The server %1 refused &quot;%2&quot; (%3); it is kept here and sent again once you change it.</source>
        <translation>Der Server %1 hat „%2“ abgelehnt (%3); der Eintrag bleibt hier erhalten und wird erneut gesendet, sobald Sie ihn ändern.</translation>
    </message>
    <message>
        <source>The entry &quot;%1&quot; on the server %2 is larger than this program reads at once (%3 MB) and was skipped; the next sync tries again.</source>
        <translation>Der Eintrag „%1“ auf dem Server %2 ist größer, als dieses Programm auf einmal liest (%3 MB), und wurde übersprungen; der nächste Abgleich versucht es erneut.</translation>
    </message>
    <message>
        <source>The server %1 did not send the entry &quot;%2&quot;; it was skipped, and the next sync asks for it again.</source>
        <translation>Der Server %1 hat den Eintrag „%2“ nicht gesendet; er wurde übersprungen, und der nächste Abgleich fragt erneut danach.</translation>
    </message>
    <message>
        <source>The calendar %1 on the server %2 cannot be found.</source>
        <translation>Der Kalender %1 auf dem Server %2 wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>The server %1 sent this program from one address to the next without end while %2. Nothing was synced.</source>
        <translation>Der Server %1 hat dieses Programm beim %2 ohne Ende von einer Adresse zur nächsten geschickt. Nichts wurde abgeglichen.</translation>
    </message>
    <message>
        <source>It is kept here, to be sent once it can be written.</source>
        <translation>Er bleibt hier erhalten und wird gesendet, sobald er sich schreiben lässt.</translation>
    </message>
    <message>
        <source>The agenda is being synced already; try again when that sync is done.</source>
        <translation>Die Termine werden schon abgeglichen; versuchen Sie es wieder, wenn dieser Abgleich fertig ist.</translation>
    </message>
    <message>
        <source>The tasks are being synced already; try again when that sync is done.</source>
        <translation>Die Aufgaben werden schon abgeglichen; versuchen Sie es wieder, wenn dieser Abgleich fertig ist.</translation>
    </message>
</context>
<context>
    <name>VantrelDemo::Sync::CalendarImport</name>
    <message>
        <source>“%1” was not opened: %2.</source>
        <translation>„%1“ wurde nicht geöffnet: %2.</translation>
    </message>
    <message>
        <source>it is not a calendar file</source>
        <translation>die Datei ist keine Kalenderdatei</translation>
    </message>
    <message>
        <source>it holds no events</source>
        <translation>die Datei enthält keine Termine</translation>
    </message>
    <message>
        <source>it holds no to-dos</source>
        <translation>die Datei enthält keine Aufgaben</translation>
    </message>
    <message>
        <source>it holds no events, only a to-do, which Tasks opens</source>
        <translation>die Datei enthält keine Termine, nur eine Aufgabe, die das Programm Aufgaben öffnet</translation>
    </message>
    <message>
        <source>it holds no events, only %1 to-dos, which Tasks opens</source>
        <translation>die Datei enthält keine Termine, nur %1 Aufgaben, die das Programm Aufgaben öffnet</translation>
    </message>
    <message>
        <source>it holds no to-dos, only an event, which Agenda opens</source>
        <translation>die Datei enthält keine Aufgaben, nur einen Termin, den das Programm Termine öffnet</translation>
    </message>
    <message>
        <source>it holds no to-dos, only %1 events, which Agenda opens</source>
        <translation>die Datei enthält keine Aufgaben, nur %1 Termine, die das Programm Termine öffnet</translation>
    </message>
    <message>
        <source>“%1” was not imported: %2</source>
        <translation>„%1“ wurde nicht übernommen: %2</translation>
    </message>
    <message>
        <source>1 event added</source>
        <translation>1 Termin hinzugefügt</translation>
    </message>
    <message>
        <source>%1 events added</source>
        <translation>%1 Termine hinzugefügt</translation>
    </message>
    <message>
        <source>1 to-do added</source>
        <translation>1 Aufgabe hinzugefügt</translation>
    </message>
    <message>
        <source>%1 to-dos added</source>
        <translation>%1 Aufgaben hinzugefügt</translation>
    </message>
    <message>
        <source>%1 already in Agenda</source>
        <translation>%1 schon in Termine</translation>
    </message>
    <message>
        <source>%1 already in Tasks</source>
        <translation>%1 schon in Aufgaben</translation>
    </message>
    <message>
        <source>1 event that cannot be read left out</source>
        <translation>1 unlesbarer Termin ausgelassen</translation>
    </message>
    <message>
        <source>%1 events that cannot be read left out</source>
        <translation>%1 unlesbare Termine ausgelassen</translation>
    </message>
    <message>
        <source>1 to-do that cannot be read left out</source>
        <translation>1 unlesbare Aufgabe ausgelassen</translation>
    </message>
    <message>
        <source>%1 to-dos that cannot be read left out</source>
        <translation>%1 unlesbare Aufgaben ausgelassen</translation>
    </message>
    <message>
        <source>1 to-do left for Tasks</source>
        <translation>1 Aufgabe bleibt für das Programm Aufgaben</translation>
    </message>
    <message>
        <source>%1 to-dos left for Tasks</source>
        <translation>%1 Aufgaben bleiben für das Programm Aufgaben</translation>
    </message>
    <message>
        <source>1 event left for Agenda</source>
        <translation>1 Termin bleibt für das Programm Termine</translation>
    </message>
    <message>
        <source>%1 events left for Agenda</source>
        <translation>%1 Termine bleiben für das Programm Termine</translation>
    </message>
    <message>
        <source>“%1”: %2.</source>
        <extracomment>Between the parts of what opening a calendar file did: &quot;2 events added, 1 to-do left for Tasks&quot;</extracomment>
        <translation>„%1“: %2.</translation>
    </message>
    <message>
        <source>, </source>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>VantrelDemo::Sync::CalendarsSync</name>
    <message>
        <source>Agenda</source>
        <translation>Termine</translation>
    </message>
    <message>
        <source>Tasks</source>
        <translation>Aufgaben</translation>
    </message>
    <message>
        <source>No sync account is set up. Set one up with Sync Account... in the Agenda menu of the agenda, or in the Sync menu of the Vantrel shell.</source>
        <translation>Es ist kein Abgleichkonto eingerichtet. Richten Sie eines mit „Abgleichkonto ...“ im Menü „Termine“ der Termine ein oder im Menü „Abgleichen“ der Vantrel-Shell.</translation>
    </message>
    <message>
        <source>Reading the password...</source>
        <translation>Das Passwort wird gelesen ...</translation>
    </message>
    <message>
        <source>%1 was not synced: %2</source>
        <translation>%1 wurde nicht abgeglichen: %2</translation>
    </message>
    <message>
        <source>%1: %2 (%3 of %4)</source>
        <translation>%1: %2 (%3 von %4)</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>VantrelDemo::Sync::HandedOverSync</name>
    <message>
        <source>%1 (process %2)</source>
        <translation>%1 (Prozess %2)</translation>
    </message>
    <message>
        <source>%1 ended before the sync finished; it may not have been carried out.</source>
        <translation>%1 wurde beendet, bevor der Abgleich fertig war; er wurde möglicherweise nicht ausgeführt.</translation>
    </message>
    <message>
        <source>%1 has told nothing of the sync for %2 seconds: it may be stuck. The sync is not known to have been done; if %3 is stuck, close or end it and sync again.</source>
        <translation>%1 hat seit %2 Sekunden nichts über den Abgleich mitgeteilt: Es hängt möglicherweise. Ob abgeglichen wurde, ist nicht bekannt; wenn %3 hängt, schließen oder beenden Sie es und gleichen Sie erneut ab.</translation>
    </message>
    <message>
        <source>%1 could not tell how the sync went: %2</source>
        <translation>%1 konnte nicht mitteilen, wie der Abgleich verlaufen ist: %2</translation>
    </message>
    <message>
        <source>%1 did not begin the sync.</source>
        <translation>%1 hat den Abgleich nicht begonnen.</translation>
    </message>
    <message>
        <source>%1 is still syncing after %2 minutes; this stops waiting. The sync goes on there: sync again later to learn how it went.</source>
        <translation>%1 gleicht nach %2 Minuten noch immer ab; hier wird nicht länger gewartet. Der Abgleich läuft dort weiter: Gleichen Sie später erneut ab, um zu erfahren, wie er verlaufen ist.</translation>
    </message>
    <message>
        <source>%1 is syncing the agenda and the tasks; waiting for it to finish.</source>
        <translation>%1 gleicht die Termine und die Aufgaben ab; es wird gewartet, bis der Abgleich fertig ist.</translation>
    </message>
    <message>
        <source>its answer cannot be read.</source>
        <translation>seine Antwort lässt sich nicht lesen.</translation>
    </message>
</context>
<context>
    <name>VantrelDemo::Sync::SyncRequests</name>
    <message>
        <source>Too many starts wait for the sync.</source>
        <translation>Zu viele Starts warten auf den Abgleich.</translation>
    </message>
</context>
<context>
    <name>VantrelDemo::Sync::SyncRunner</name>
    <message>
        <source>%1: reading the password...</source>
        <translation>%1: Das Passwort wird gelesen ...</translation>
    </message>
    <message>
        <source>%1 was not synced: %2</source>
        <translation>%1 wurde nicht abgeglichen: %2</translation>
    </message>
    <message>
        <source>Sync %1</source>
        <translation>%1 abgleichen</translation>
    </message>
    <message>
        <source>Set up the account now?</source>
        <translation>Das Konto jetzt einrichten?</translation>
    </message>
    <message>
        <source>Cancel Sync</source>
        <translation>Abgleich abbrechen</translation>
    </message>
    <message>
        <source>%1: %2 (%3 of %4)</source>
        <translation>%1: %2 (%3 von %4)</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>These were changed both here and on the server. Both versions are kept, so that nothing is lost; remove the one you do not want:

%1</source>
        <translation>Diese Einträge wurden sowohl hier als auch auf dem Server geändert. Beide Fassungen bleiben erhalten, damit nichts verloren geht; entfernen Sie die, die Sie nicht möchten:

%1</translation>
    </message>
    <message>
        <source>Sync with your other calendar now? Its entries are added here, and yours are sent there.</source>
        <translation>Jetzt mit Ihrem anderen Kalender abgleichen? Seine Einträge kommen hierher, und Ihre werden dorthin gesendet.</translation>
    </message>
</context>
<context>
    <name>VantrelDemo::Tasks</name>
    <message>
        <source>Adds an open task called &lt;title&gt;.</source>
        <translation>Fügt eine offene Aufgabe namens &lt;title&gt; hinzu.</translation>
    </message>
    <message>
        <source>Tasks is already open, on its own or in the Vantrel shell: the request was handed over to it.</source>
        <translation>Aufgaben ist bereits geöffnet, als eigenes Programm oder in der Vantrel-Shell: Die Anfrage wurde dorthin übergeben.</translation>
    </message>
    <message>
        <source>The running Tasks could not do all that was asked: its window says why. A task it has not saved yet is kept and saved on its own once it can; what it refused is not kept.</source>
        <translation>Das laufende Programm Aufgaben konnte nicht alles Verlangte ausführen: Sein Fenster nennt den Grund. Eine Aufgabe, die es noch nicht speichern konnte, behält es und speichert sie von selbst, sobald es kann; was es abgelehnt hat, behält es nicht.</translation>
    </message>
</context>
<context>
    <name>VantrelDemo::UnsavedEntries</name>
    <message>
        <source>Nothing to add: the text is empty.</source>
        <translation>Nichts hinzuzufügen: Der Text ist leer.</translation>
    </message>
    <message>
        <source>Nothing to add: “%1” has no title.</source>
        <translation>Nichts hinzuzufügen: „%1“ hat keinen Titel.</translation>
    </message>
    <message>
        <source>Additions to %1 that could not be saved when it last ended were saved now: %2.</source>
        <translation>Was beim letzten Beenden von %1 nicht hinzugefügt werden konnte, wurde jetzt gespeichert: %2.</translation>
    </message>
    <message>
        <source>Additions to %1 that could not be saved when it last ended are kept, and will be saved as soon as possible: %2.</source>
        <translation>Was beim letzten Beenden von %1 nicht hinzugefügt werden konnte, ist aufbewahrt und wird gespeichert, sobald es geht: %2.</translation>
    </message>
    <message>
        <source>“%1” was not added: %2 It could not be read again to be kept (%3); open it again later.</source>
        <translation>„%1“ wurde nicht hinzugefügt: %2 Die Datei ließ sich nicht noch einmal lesen, um sie aufzubewahren (%3); öffnen Sie sie später noch einmal.</translation>
    </message>
    <message>
        <source>“%1” is open, but not saved yet: %2 It is kept, and added on its own once it can be.</source>
        <translation>„%1“ ist geöffnet, aber noch nicht gespeichert: %2 Die Datei wird aufbewahrt und von selbst hinzugefügt, sobald das möglich ist.</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Agenda</source>
        <translation>Termine</translation>
    </message>
    <message>
        <source>Your day at a glance.</source>
        <translation>Ihr Tag auf einen Blick.</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
    <message>
        <source>Quick notes, saved as you type.</source>
        <translation>Schnelle Notizen, beim Tippen gespeichert.</translation>
    </message>
    <message>
        <source>Shows the component &lt;id&gt; (notes, agenda, tasks, overview).</source>
        <translation>Zeigt die Komponente &lt;id&gt; (notes, agenda, tasks, overview).</translation>
    </message>
    <message>
        <source>Vantrel</source>
        <translation>Vantrel</translation>
    </message>
    <message>
        <source>Notes, agenda and tasks in one window.</source>
        <translation>Notizen, Termine und Aufgaben in einem Fenster.</translation>
    </message>
    <message>
        <source>Gives empty components a few example items.</source>
        <translation>Gibt leeren Komponenten ein paar Beispieleinträge.</translation>
    </message>
    <message>
        <source>Runs the scripted tour, writing screenshots and a report into &lt;dir&gt;.</source>
        <translation>Führt die vorgegebene Tour aus und schreibt Bildschirmfotos und einen Bericht nach &lt;dir&gt;.</translation>
    </message>
    <message>
        <source>Vantrel already runs; it was brought to the front.</source>
        <translation>Vantrel läuft bereits und wurde in den Vordergrund geholt.</translation>
    </message>
    <message>
        <source>vantrel-shell: cannot run the tour: %1</source>
        <translation>vantrel-shell: Die Tour kann nicht laufen: %1</translation>
    </message>
    <message>
        <source>Tasks</source>
        <translation>Aufgaben</translation>
    </message>
    <message>
        <source>What needs doing, ticked off when done.</source>
        <translation>Was zu tun ist, abgehakt, wenn es erledigt ist.</translation>
    </message>
    <message>
        <source>--sync is done on its own: start vantrel-agenda once to add the entry, and once to sync.</source>
        <translation>--sync geht nur für sich allein: Starten Sie vantrel-agenda einmal, um den Termin hinzuzufügen, und einmal zum Abgleichen.</translation>
    </message>
    <message>
        <source>The running Agenda could not begin the sync.</source>
        <translation>Der laufende Termine-Kalender konnte den Abgleich nicht beginnen.</translation>
    </message>
</context>
</TS>
