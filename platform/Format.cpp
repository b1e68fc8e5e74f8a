/*
 * Scans the format one character at a time, copying plain text and replacing each marker with the
 * next argument in order. A marker is '%' followed by any '-' or '0' flags, a width, an optional
 * precision and a conversion letter. Width only pads a value and never cuts it; precision cuts
 * only %s.
 */
#include "platform/Format.h"

#include <vector>

QString Format(const QString &format, std::initializer_list<QVariant> args)
{
    const std::vector<QVariant> values(args);
    size_t next = 0;
    QString out;
    out.reserve(format.size() + 16);
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = format.at(i);
        if (c != u'%') {
            out += c;
            continue;
        }
        // "%%" gives one literal percent and uses no argument.
        if (i + 1 < n && format.at(i + 1) == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        bool leftAlign = false, zeroPad = false;
        while (j < n && (format.at(j) == u'-' || format.at(j) == u'0')) {
            (format.at(j) == u'-' ? leftAlign : zeroPad) = true;
            ++j;
        }
        int width = 0, precision = -1;
        while (j < n && format.at(j).isDigit())
            width = width * 10 + format.at(j++).digitValue();
        if (j < n && format.at(j) == u'.') {
            precision = 0;
            ++j;
            while (j < n && format.at(j).isDigit())
                precision = precision * 10 + format.at(j++).digitValue();
        }
        // When the text or the arguments run out, the marker is copied as written: Format("%d of
        // %d", {3}) gives "3 of %d".
        if (j >= n || next >= values.size()) {
            out += format.mid(i, j - i + 1);
            i = j;
            continue;
        }
        const QVariant &v = values[next++];
        QString piece;
        switch (format.at(j).unicode()) {
        case 'd':
        case 'i':
            piece = QString::number(v.toLongLong());
            break;
        case 'u':
            piece = QString::number(v.toULongLong());
            break;
        case 'x':
            piece = QString::number(v.toULongLong(), 16);
            break;
        case 'X':
            piece = QString::number(v.toULongLong(), 16).toUpper();
            break;
        case 'f':
            // Default precisions are 2 for f, 6 for e and 15 for g, so %f of 3.14159 gives 3.14.
            piece = QString::number(v.toDouble(), 'f', precision < 0 ? 2 : precision);
            break;
        case 'e':
            piece = QString::number(v.toDouble(), 'e', precision < 0 ? 6 : precision);
            break;
        case 'g':
            piece = QString::number(v.toDouble(), 'g', precision < 0 ? 15 : precision);
            break;
        case 'c':
            piece = v.typeId() == QMetaType::QString ? v.toString().left(1) : QString(QChar(v.toInt()));
            break;
        case 's':
            piece = v.toString();
            if (precision >= 0)
                piece.truncate(precision);
            break;
        // An unknown letter is copied as written, and its argument goes to the next marker.
        default:
            out += format.mid(i, j - i + 1);
            --next;
            i = j;
            continue;
        }
        if (piece.size() < width) {
            // Zero padding applies only to right alignment, and '-' pads with spaces on the right:
            // %05d of 42 gives 00042, while %-5d gives "42" followed by three spaces.
            const QChar fill = zeroPad && !leftAlign ? u'0' : u' ';
            piece = leftAlign ? piece.leftJustified(width, u' ') : piece.rightJustified(width, fill);
        }
        out += piece;
        i = j;
    }
    return out;
}
