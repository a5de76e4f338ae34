<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Jotter</name>
    <message>
        <location filename="jotteroptions.h" line="24"/>
        <source>Adds &lt;text&gt; to the jots.</source>
        <translation>Fügt &lt;text&gt; den Notizen hinzu.</translation>
    </message>
</context>
<context>
    <name>JotterPart</name>
    <message>
        <location filename="jotterpart.cpp" line="30"/>
        <source>Jot something down and press Enter</source>
        <translation>Etwas notieren und Eingabe drücken</translation>
    </message>
    <message>
        <location filename="jotterpart.cpp" line="67"/>
        <source>&amp;Clear Jots</source>
        <translation>Notizen &amp;leeren</translation>
    </message>
    <message>
        <location filename="jotterpart.cpp" line="78"/>
        <source>Keep Window &amp;Above</source>
        <translation>Fenster im &amp;Vordergrund halten</translation>
    </message>
</context>
<context>
    <name>JotterPlugin</name>
    <message>
        <location filename="jotterplugin.cpp" line="69"/>
        <source>Jotter</source>
        <translation>Notizblock</translation>
    </message>
    <message>
        <location filename="jotterplugin.cpp" line="74"/>
        <source>New &amp;Jot</source>
        <translation>Neue &amp;Notiz</translation>
    </message>
</context>
<context>
    <name>JotterSummary</name>
    <message>
        <location filename="jotterplugin.cpp" line="129"/>
        <source>No jots yet.</source>
        <translation>Noch keine Notizen.</translation>
    </message>
</context>
</TS>
