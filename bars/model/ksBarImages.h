#pragma once
// The demo's item glyphs (the image list BarManagerImages): 16 x 16 pictures at the image
// indexes the main window's items use, and their 32 x 32 counterparts for large icons. The
// pictures are embedded at build time from the icon theme that bars/model/images/BarManagerImages.map
// names; an index the theme cannot supply gets a plain drawn glyph, never a gap.

#include <QList>
#include <QPixmap>

class QObject;
class TImageList;

namespace ksBarImages {
// The indexes the map lists, in order.
QList<int> MappedIndexes();
// Whether the build embedded a picture for Index at Size (16 or 32).
bool HasEmbedded(int Index, int Size);
// The picture for Index at Size: the embedded one, else the drawn stand-in.
QPixmap Picture(int Index, int Size);
// An image list of Size x Size holding every index up to the highest mapped one; each
// picture is decoded the first time it is drawn.
TImageList *CreateImageList(QObject *Owner, int Size);
} // namespace ksBarImages
