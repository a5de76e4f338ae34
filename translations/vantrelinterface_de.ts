<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>BusProtocol</name>
    <message>
        <source>The request is larger than any command line can be (%1 characters at most).</source>
        <translation>Die Anfrage ist länger, als eine Befehlszeile sein kann (höchstens %1 Zeichen).</translation>
    </message>
</context>
<context>
    <name>FreedesktopApplication</name>
    <message>
        <source>The platform data entry &quot;%1&quot; is not a string.</source>
        <translation>Der Plattformdaten-Eintrag „%1“ ist keine Zeichenkette.</translation>
    </message>
    <message>
        <source>The platform data entry &quot;%1&quot; is longer than %2 bytes.</source>
        <translation>Der Plattformdaten-Eintrag „%1“ ist länger als %2 Byte.</translation>
    </message>
    <message>
        <source>Cannot open %1 files at once; at most %2 can be opened together.</source>
        <translation>%1 Dateien können nicht auf einmal geöffnet werden; höchstens %2 lassen sich zusammen öffnen.</translation>
    </message>
    <message>
        <source>The addresses of the files to open are too long.</source>
        <translation>Die Adressen der zu öffnenden Dateien sind zu lang.</translation>
    </message>
    <message>
        <source>Cannot open &quot;%1&quot;: only local files (file:// addresses) can be opened.</source>
        <translation>„%1“ kann nicht geöffnet werden: Nur lokale Dateien (file://-Adressen) lassen sich öffnen.</translation>
    </message>
    <message>
        <source>Unknown action &quot;%1&quot;.</source>
        <translation>Unbekannte Aktion „%1“.</translation>
    </message>
    <message>
        <source>The action &quot;%1&quot; takes at most one text parameter.</source>
        <translation>Die Aktion „%1“ nimmt höchstens einen Textparameter.</translation>
    </message>
</context>
<context>
    <name>PimUniqueApplication</name>
    <message>
        <source>%1 is already running but busy: it has not answered yet. Your request will be delivered when it answers (waiting up to %2 seconds).</source>
        <translation>%1 läuft bereits, ist aber beschäftigt und hat noch nicht geantwortet. Ihre Anfrage wird zugestellt, sobald es antwortet (Wartezeit bis zu %2 Sekunden).</translation>
    </message>
    <message>
        <source>%1 is running but did not answer within %2 seconds; giving up. The request is not carried out unless %3 had already begun on it; if %3 is stuck, close or end it and start it again.</source>
        <translation>%1 läuft, hat aber nicht innerhalb von %2 Sekunden geantwortet; der Versuch wird aufgegeben. Die Anfrage wird nicht ausgeführt, es sei denn, %3 hatte schon damit begonnen; hängt %3, schließen oder beenden Sie es und starten Sie es neu.</translation>
    </message>
    <message>
        <source>%1 is running but could not take your request: %2</source>
        <translation>%1 läuft, konnte Ihre Anfrage aber nicht annehmen: %2</translation>
    </message>
    <message>
        <source>No request of yours is known here.</source>
        <translation>Hier ist keine Anfrage von Ihnen bekannt.</translation>
    </message>
    <message>
        <source>Too many questions about one request.</source>
        <translation>Zu viele Nachfragen zu einer Anfrage.</translation>
    </message>
    <message>
        <source>The session bus (D-Bus) is not answering; %1 waits up to %2 seconds for it.</source>
        <translation>Der Sitzungsbus (D-Bus) antwortet nicht; %1 wartet bis zu %2 Sekunden auf ihn.</translation>
    </message>
    <message>
        <source>The session bus (D-Bus) did not answer within %2 seconds, so %1 cannot tell whether it already runs, and ends. Restart the session bus or log in again, then start %1 again.</source>
        <translation>Der Sitzungsbus (D-Bus) hat nicht innerhalb von %2 Sekunden geantwortet, daher kann %1 nicht feststellen, ob es bereits läuft, und beendet sich. Starten Sie den Sitzungsbus neu oder melden Sie sich erneut an, und starten Sie %1 dann noch einmal.</translation>
    </message>
    <message>
        <source>%1 has your request and is carrying it out; waiting up to %2 seconds to hear how it ends.</source>
        <translation>%1 hat Ihre Anfrage erhalten und führt sie aus; es wird bis zu %2 Sekunden auf das Ergebnis gewartet.</translation>
    </message>
    <message>
        <source>%1 is still carrying out your request (it may be asking you something in its window); its window shows how it ends.</source>
        <translation>%1 führt Ihre Anfrage noch aus (vielleicht stellt es Ihnen in seinem Fenster eine Frage); sein Fenster zeigt, wie sie ausgeht.</translation>
    </message>
    <message>
        <source>%1 ended before it finished your request; it may not have been carried out.</source>
        <translation>%1 wurde beendet, bevor es Ihre Anfrage abgeschlossen hat; sie wurde möglicherweise nicht ausgeführt.</translation>
    </message>
    <message>
        <source>%1 could not tell how your request ended: %2</source>
        <translation>%1 konnte nicht mitteilen, wie Ihre Anfrage ausgegangen ist: %2</translation>
    </message>
    <message>
        <source>%1 (process %2)</source>
        <translation>%1 (Prozess %2)</translation>
    </message>
</context>
<context>
    <name>VantrelInterface::ComponentPlugins</name>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>%1 is empty: it may have been cut short by a failed copy.</source>
        <translation>%1 ist leer: Die Datei wurde vielleicht von einem fehlgeschlagenen Kopiervorgang abgeschnitten.</translation>
    </message>
    <message>
        <source>%1 is not a plug-in: it may be damaged, or cut short by a failed copy.</source>
        <translation>%1 ist kein Plug-in: Die Datei ist vielleicht beschädigt oder von einem fehlgeschlagenen Kopiervorgang abgeschnitten.</translation>
    </message>
    <message>
        <source>%1 is a plug-in of another kind, neither a component nor a part.</source>
        <translation>%1 ist ein Plug-in anderer Art, weder eine Komponente noch ein Teil.</translation>
    </message>
    <message>
        <source>%1 has wrong metadata: &quot;%2&quot; must be true or false, so it is neither clearly a component nor clearly a part.</source>
        <translation>%1 hat falsche Metadaten: &quot;%2&quot; muss true oder false sein, daher ist es weder eindeutig eine Komponente noch eindeutig ein Teil.</translation>
    </message>
    <message>
        <source>%1 cannot be loaded: %2</source>
        <translation>%1 kann nicht geladen werden: %2</translation>
    </message>
    <message>
        <source>%1 is marked as a component but holds no component factory: it may have been built wrongly.</source>
        <translation>%1 ist als Komponente gekennzeichnet, enthält aber keine Komponentenfabrik: Die Datei wurde vielleicht falsch gebaut.</translation>
    </message>
    <message>
        <source>%1 is a folder, not a plug-in file: it may be left over from an unpacked copy.</source>
        <translation>%1 ist ein Ordner, keine Plug-in-Datei: Er ist vielleicht von einer entpackten Kopie übrig geblieben.</translation>
    </message>
</context>
<context>
    <name>VantrelInterface::Summary</name>
    <message>
        <source>Move Up</source>
        <translation>Nach oben verschieben</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Nach unten verschieben</translation>
    </message>
    <message>
        <source>Heading of the summary</source>
        <translation>Überschrift der Zusammenfassung</translation>
    </message>
    <message>
        <source>Move Left</source>
        <translation>Nach links verschieben</translation>
    </message>
    <message>
        <source>Move Right</source>
        <translation>Nach rechts verschieben</translation>
    </message>
    <message>
        <source>Alt+Shift+Up and Alt+Shift+Down move this summary up and down; Alt+Shift+Left and Alt+Shift+Right move it to the next column.</source>
        <translation>Alt+Umschalt+Hoch und Alt+Umschalt+Runter verschieben diese Zusammenfassung nach oben und unten; Alt+Umschalt+Links und Alt+Umschalt+Rechts verschieben sie in die nächste Spalte.</translation>
    </message>
</context>
<context>
    <name>ZoAboutData</name>
    <message>
        <source>Displays version information.</source>
        <translation>Zeigt Versionsinformationen an.</translation>
    </message>
</context>
<context>
    <name>ZoPluginFactory</name>
    <message>
        <source>Could not find plugin %1</source>
        <translation>Modul %1 wurde nicht gefunden</translation>
    </message>
    <message>
        <source>Could not load plugin from %1: %2</source>
        <translation>Modul aus %1 konnte nicht geladen werden: %2</translation>
    </message>
    <message>
        <source>The plugin %1 does not provide a ZoPluginFactory</source>
        <translation>Das Modul %1 bietet keine ZoPluginFactory an</translation>
    </message>
    <message>
        <source>ZoPluginFactory could not create a %1 instance from %2</source>
        <translation>ZoPluginFactory konnte keine Instanz von %1 aus %2 erzeugen</translation>
    </message>
</context>
<context>
    <name>ZoShortcutsDialog</name>
    <message>
        <source>%1 is already the shortcut of “%2”. Clear it there first to use it here.</source>
        <translation>%1 ist bereits der Kurzbefehl von „%2“. Leeren Sie ihn dort zuerst, um ihn hier zu verwenden.</translation>
    </message>
    <message>
        <source>Configure Shortcuts</source>
        <translation>Kurzbefehle einrichten</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Aktion</translation>
    </message>
    <message>
        <source>Shortcut</source>
        <translation>Kurzbefehl</translation>
    </message>
    <message>
        <source>Component</source>
        <translation>Komponente</translation>
    </message>
    <message>
        <source>C&amp;lear</source>
        <translation>&amp;Leeren</translation>
    </message>
    <message>
        <source>&amp;Shortcut:</source>
        <translation>&amp;Kurzbefehl:</translation>
    </message>
    <message>
        <source>window</source>
        <translation>Fenster</translation>
    </message>
    <message>
        <source>The shortcuts work now but could not be saved:
%1</source>
        <translation>Die Kurzbefehle gelten jetzt, konnten aber nicht gespeichert werden:
%1</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Restore Defaults</source>
        <translation>&amp;Standard wiederherstellen</translation>
    </message>
</context>
<context>
    <name>ZoToolBarsDialog</name>
    <message>
        <source>— separator —</source>
        <translation>— Trennlinie —</translation>
    </message>
    <message>
        <source>Configure Tool Bars</source>
        <translation>Werkzeugleisten einrichten</translation>
    </message>
    <message>
        <source>&amp;Add →</source>
        <translation>&amp;Hinzufügen →</translation>
    </message>
    <message>
        <source>← &amp;Remove</source>
        <translation>← &amp;Entfernen</translation>
    </message>
    <message>
        <source>Move &amp;Up</source>
        <translation>Nach &amp;oben</translation>
    </message>
    <message>
        <source>Move &amp;Down</source>
        <translation>Nach &amp;unten</translation>
    </message>
    <message>
        <source>&amp;Tool bar:</source>
        <translation>&amp;Werkzeugleiste:</translation>
    </message>
    <message>
        <source>A&amp;vailable actions:</source>
        <translation>&amp;Verfügbare Aktionen:</translation>
    </message>
    <message>
        <source>&amp;Current actions:</source>
        <translation>&amp;Aktuelle Aktionen:</translation>
    </message>
    <message>
        <source>window</source>
        <translation>Fenster</translation>
    </message>
    <message>
        <source>component</source>
        <translation>Komponente</translation>
    </message>
    <message>
        <source>%1 &lt;%2&gt;</source>
        <translation>%1 &lt;%2&gt;</translation>
    </message>
    <message>
        <source>The changes are shown but could not be saved:
%1</source>
        <translation>Die Änderungen werden angezeigt, konnten aber nicht gespeichert werden:
%1</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>O&amp;K</translation>
    </message>
    <message>
        <source>Ca&amp;ncel</source>
        <translation>Abb&amp;rechen</translation>
    </message>
    <message>
        <source>Re&amp;store Defaults</source>
        <translation>&amp;Standard wiederherstellen</translation>
    </message>
</context>
<context>
    <name>ZoXMLGUIClient</name>
    <message>
        <source>Cannot save the GUI changes: the definition has no name to save them under</source>
        <translation>Die Änderungen der Bedienoberfläche können nicht gespeichert werden: die Definition hat keinen Namen, unter dem sie gespeichert werden könnten</translation>
    </message>
    <message>
        <source>Cannot save the GUI changes to %1: %2</source>
        <translation>Die Änderungen der Bedienoberfläche können nicht in %1 gespeichert werden: %2</translation>
    </message>
</context>
<context>
    <name>ZoXmlGuiWindow</name>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Einstellungen</translation>
    </message>
    <message>
        <source>Configure Tool&amp;bars…</source>
        <translation>&amp;Werkzeugleisten einrichten …</translation>
    </message>
    <message>
        <source>Configure S&amp;hortcuts…</source>
        <translation>&amp;Kurzbefehle einrichten …</translation>
    </message>
</context>
</TS>
