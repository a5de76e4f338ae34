// SPDX-License-Identifier: LGPL-2.1-or-later
#include "demolocale.h"

#include <QtCore/QList>

using namespace VantrelDemo;

namespace
{
// A piece of a date or time format: a field ("dddd", "yyyy", "ss") or the
// literal text between fields, quotes included as written.
struct Piece
{
    QString text;
    QChar field; // the field's letter; null for literal text
};

QList<Piece> pieces(const QString &format)
{
    // Qt's letters of fields, the am/pm marker and the zone among them.
    static const QString fields = QStringLiteral("dMyhHmszaApPt");
    QList<Piece> result;
    const auto literal = [&result](const QString &text) {
        if (!result.isEmpty() && result.last().field.isNull())
            result.last().text += text;
        else
            result.append(Piece { text, QChar() });
    };
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            // Quoted text up to the closing quote; '' stands for a quote.
            qsizetype end = i + 1;
            while (end < format.size()) {
                if (format.at(end) == QLatin1Char('\'')) {
                    if (end + 1 < format.size() && format.at(end + 1) == QLatin1Char('\'')) {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            literal(format.mid(i, end + 1 - i));
            i = end + 1;
        } else if (fields.contains(c)) {
            qsizetype end = i;
            while (end < format.size() && format.at(end) == c)
                ++end;
            result.append(Piece { format.mid(i, end - i), c });
            i = end;
        } else {
            literal(QString(c));
            ++i;
        }
    }
    return result;
}

QString joined(const QList<Piece> &list)
{
    QString text;
    for (const Piece &piece : list)
        text += piece.text;
    return text;
}

// Removes the field at \a index with the literal text that ties it to the
// rest: the text after it when it comes first ("yyyy年M月" -> "M月"), else
// the text before it, and whatever follows a last field ("d MMMM yyyy 'г'.").
void removeField(QList<Piece> *list, qsizetype index)
{
    qsizetype from = index;
    qsizetype to = index + 1;
    bool fieldAfter = false;
    for (qsizetype i = index + 1; i < list->size(); ++i)
        fieldAfter = fieldAfter || !list->at(i).field.isNull();
    if (index == 0 && to < list->size() && list->at(to).field.isNull())
        ++to;
    else if (index > 0 && list->at(index - 1).field.isNull())
        --from;
    if (!fieldAfter)
        to = list->size();
    list->remove(from, to - from);
}
}

QString VantrelDemo::clockTime(const QTime &time, const QLocale &locale)
{
    QList<Piece> list = pieces(locale.timeFormat(QLocale::ShortFormat));
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        if (list.at(i).field == QLatin1Char('s') || list.at(i).field == QLatin1Char('z')) {
            removeField(&list, i);
            i = qMin(i, list.size());
        }
    }
    return locale.toString(time, joined(list).trimmed());
}

QString VantrelDemo::shortDayFormat(const QLocale &locale)
{
    QList<Piece> list = pieces(locale.dateFormat(QLocale::LongFormat));
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        Piece &piece = list[i];
        if (piece.field == QLatin1Char('y')) {
            removeField(&list, i);
            i = qMin(i, list.size());
        } else if ((piece.field == QLatin1Char('d') || piece.field == QLatin1Char('M')) && piece.text.size() == 4)
            piece.text.chop(1);
    }
    return joined(list).trimmed();
}

QString VantrelDemo::shortDay(const QDate &day, const QLocale &locale)
{
    return locale.toString(day, shortDayFormat(locale));
}
