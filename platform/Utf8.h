#pragma once
// Text of stored files from its UTF-8 bytes. QString::fromUtf8 takes a leading U+FEFF for a
// byte order mark and drops it; in a value or a name read on its own it is a character that
// was written, so it is kept. (A file's own mark is handled where the file is read.)

#include <QByteArrayView>
#include <QString>

inline QString Utf8ToString(QByteArrayView Bytes)
{
    QString text = QString::fromUtf8(Bytes);
    if (Bytes.startsWith("\xEF\xBB\xBF"))
        text.prepend(QChar(0xFEFF));
    return text;
}
