#pragma once
// The default glyphs of the picker combos and the marks of the font list's entries, drawn at
// 16 x 16 (the size of the bar manager's images). Each is drawn once per process.

#include <QPixmap>
#include <QString>

namespace ksBarComboGlyphs {

enum TGlyph {
    gColorCombo, // "KSBARCOLORCOMBO"
    gFontNameCombo, // "KSBARFONTNAMECOMBO"
    gDateCombo, // "KSBARDATECOMBO"
    gTreeViewCombo, // "KSBARTREEVIEWCOMBO"
    gImageCombo, // "KSBARIMAGECOMBO"
    gLookupCombo, // "KSBARLOOKUPCOMBO"
    gTrueTypeFont, // "KSBARTRUETYPEFONT"
    gNonTrueTypeFont, // "KSBARNONTRUETYPEFONT"
};

QPixmap Glyph(TGlyph Which);
// By resource name; a null pixmap for a name that is not one of the above.
QPixmap Glyph(const QString &ResourceName);

} // namespace ksBarComboGlyphs
