#pragma once
// Reads rich text (RTF) into a QTextDocument. The reader takes what documents of word
// processors commonly hold: character formats, paragraph alignment, indents, spacing and tab
// stops, bullet and numbered lists (the list table as well as the older paragraph numbering),
// simple tables with merged cells, PNG, JPEG and DIB pictures, Unicode and 8-bit text in the
// document's or the font's code page, and fields, shown as their result (hyperlinks keep their
// address). Ignorable destinations (\*) and destinations that hold no text (headers, notes,
// document information, style sheets) are skipped.
//
// Damaged input loads what can be loaded: unbalanced braces, a truncated file, huge numeric
// parameters, deep nesting, a \bin length past the end and pictures that are not images never
// stop the reader, and the work is bounded by the input's size. Only input that is not rich
// text at all (it does not begin with "{\rtf") raises ERtfError.

#include "platform/Exceptions.h"

#include <QByteArrayView>

class QTextCursor;
class QTextDocument;

CORVANE_DECLARE_EXCEPTION(ERtfError, EReadError)

class TRtfReader
{
public:
    // Whether Data begins, after white space, with "{\rtf".
    static bool IsRtf(QByteArrayView Data);

    // Replaces the document's contents with Data. The document's undo history is cleared.
    static void Read(QByteArrayView Data, QTextDocument *Document);
    // Inserts Data at the cursor, as a paste does: the first paragraph continues the cursor's
    // block. The cursor ends after the inserted text.
    static void Insert(QByteArrayView Data, QTextCursor &Cursor);

    // Decodes the PNG and JPEG pictures of Data ahead of a Read or Insert, which then takes
    // each decoded picture instead of decoding the same bytes again (waiting for one still
    // being decoded). Made to run on a worker thread while the user-interface thread does
    // other work; safe from any thread. A picture is taken once; the latest eight are kept.
    static void DecodePicturesAhead(QByteArrayView Data);
    // How many pictures decoded ahead wait to be taken; ForgetPicturesAhead drops them.
    static int PicturesAhead();
    static void ForgetPicturesAhead();
};
