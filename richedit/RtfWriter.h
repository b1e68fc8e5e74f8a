#pragma once
// Writes a QTextDocument as rich text (RTF) that TRtfReader reads back to the same document and
// that word processors open: fonts and colours in tables, character formats, paragraph
// alignment, indents, spacing and tab stops, lists in a list table (with the item text before
// each item for readers that know no lists), tables with merged cells and backgrounds,
// pictures as PNG or JPEG (a picture read from RTF is written with the bytes it was read
// with) and hyperlinks as fields. Text outside ASCII is written in windows-1252 where that
// code page has it, else as Unicode.

#include <QByteArray>

class QTextDocument;

class TRtfWriter
{
public:
    // Pictures are looked up in Resources, or in Document itself when it is null (a document
    // made from a selection has no resources of its own).
    static QByteArray Write(const QTextDocument *Document, const QTextDocument *Resources = nullptr);
};
