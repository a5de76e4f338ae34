<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Jotter</name>
    <message>
        <source>Adds &lt;text&gt; to the jots.</source>
        <translation>Fügt &lt;text&gt; den Notizen hinzu.</translation>
    </message>
    <message>
        <source>Jotter already runs; the request was handed over to it.</source>
        <translation>Jotter läuft bereits; die Anfrage wurde ihm übergeben.</translation>
    </message>
</context>
<context>
    <name>JotterPart</name>
    <message>
        <source>Jot something down and press Enter</source>
        <translation>Etwas notieren und Eingabe drücken</translation>
    </message>
    <message>
        <source>&amp;Clear Jots</source>
        <translation>Notizen &amp;leeren</translation>
    </message>
    <message>
        <source>Keep Window &amp;Above</source>
        <translation>Fenster im &amp;Vordergrund halten</translation>
    </message>
</context>
<context>
    <name>JotterPlugin</name>
    <message>
        <source>Jotter</source>
        <translation>Notizblock</translation>
    </message>
    <message>
        <source>New &amp;Jot</source>
        <translation>Neue &amp;Notiz</translation>
    </message>
</context>
<context>
    <name>JotterSummary</name>
    <message>
        <source>No jots yet.</source>
        <translation>Noch keine Notizen.</translation>
    </message>
</context>
</TS>
