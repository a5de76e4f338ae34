// SPDX-License-Identifier: LGPL-2.1-or-later
// Prints, one per line, texts of a program built on the library as the user
// sees them: a standard dialog button (Qt's catalogue), a shortcut's key
// names (Qt's) and a text of the library's own. Run by tst_translations.
#include <VantrelInterface/vantrelinterface_log.h>

#include <QtGui/QKeySequence>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Uses the library, as every program built on it does: a library the
    // program does not use is not loaded.
    qCDebug(VANTRELINTERFACE_LOG) << "translation probe";
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    const QString lines[] = {
        box.button(QDialogButtonBox::Cancel)->text(),
        QKeySequence(Qt::CTRL | Qt::Key_S).toString(QKeySequence::NativeText),
        QCoreApplication::translate("VantrelInterface::Summary", "Move Up"),
    };
    for (const QString &line : lines)
        std::printf("%s\n", line.toUtf8().constData());
    return 0;
}
