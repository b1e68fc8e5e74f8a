/*
 * Builds a component palette on a bar manager: one tab sheet per product holding a bar of large
 * image buttons, plus a checked button per product in the Pages sub item and an in-place sub item
 * per product in the Products sub item. The buttons come from a static table of entries (page,
 * name, image, motif, data flag), and each image is painted with QPainter the first time it is
 * needed. The palette object keeps these pieces together in FPages, indexed by product page.
 * Clicking a page or component button switches tabs, and a tab change marks the matching page
 * button down. Component clicks are then passed on to OnComponentClick.
 */
#include "pages/ComponentPalette.h"

#include "bars/model/ksBar.h"
#include "bars/model/ksBarItems.h"
#include "bars/model/ksBarLinks.h"
#include "bars/presentation/ksBarPainter.h"
#include "controls/ksPageControl.h"
#include "platform/Exceptions.h"
#include "platform/FormReader.h"
#include "platform/ImageList.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// [SECTION] Products and their components

// Product pages 0 to 10; page 5 holds this suite's own components.
const char *const ProductCaptions[TksComponentPalette::ProductCount] = {
    "Lattice Grid",
    "Lattice TreeList",
    "Tessera Editors",
    "Tessera DB Editors",
    "Verity Layout",
    "Corvane",
    "Scrivane Printing",
    "Orrery Chart",
    "Quillon Pivot",
    "Orrery Gauges",
    "Lumen Inspector",
};

// What a component image shows; data-aware components add a data badge to the motif.
enum TMotif {
    mGrid,
    mTree,
    mTreeCombo,
    mEdit,
    mMask,
    mMemo,
    mDate,
    mButtonEdit,
    mCheck,
    mCombo,
    mPicture,
    mSpin,
    mClock,
    mCalc,
    mLink,
    mCurrency,
    mMRU,
    mPopup,
    mLookup,
    mColor,
    mFont,
    mRadio,
    mLayout,
    mLooks,
    mDock,
    mConverter,
    mToolbar,
    mMenu,
    mNavigator,
    mStore,
    mSideBar,
    mSideMenu,
    mImageList,
    mImageCombo,
    mSpinImage,
    mPrinter,
    mChart,
    mPivot,
    mChartLink,
    mFieldList,
    mCube,
    mExport,
    mGauge,
    mInspector
};

// One palette entry. Page picks the product tab and the colour, Motif picks the drawing, and Data
// adds the badge. The same Image may be listed by more than one entry.
struct TEntryDef
{
    // Product page, 0 to ProductCount - 1. It selects the tab, the bar and the sub item that the
    // entry's button joins.
    int Page;
    const char *Name;
    int Image; // relative to the palette's image base
    TMotif Motif;
    // True for data-aware components. DrawComponentImage then paints DataBadge over the motif.
    bool Data;
};

// The editors come twice, plain on page 2 and data-aware on page 3.
struct TEditorDef
{
    const char *Suffix;
    TMotif Motif;
};
// The array index i gives image 6 + i on page 2 and 25 + i on page 3. For example, "CheckEdit" at
// index 5 gives images 11 and 30.
const TEditorDef Editors[19] = {{"Edit", mEdit}, {"MaskEdit", mMask}, {"Memo", mMemo}, {"DateEdit", mDate},
    {"ButtonEdit", mButtonEdit}, {"CheckEdit", mCheck}, {"ComboEdit", mCombo}, {"ImageEdit", mPicture},
    {"SpinEdit", mSpin}, {"TimeEdit", mClock}, {"CalcEdit", mCalc}, {"HyperLinkEdit", mLink},
    {"CurrencyEdit", mCurrency}, {"MRUEdit", mMRU}, {"PopupEdit", mPopup}, {"LookupEdit", mLookup},
    {"ColorEdit", mColor}, {"FontEdit", mFont}, {"RadioGroup", mRadio}};

// Every entry in registration order: 75 entries over 69 images.
const QList<TEntryDef> &EntryDefs()
{
    // Built once, on the first call. Later calls return the same list, so the Name pointers stay
    // fixed.
    static const QList<TEntryDef> defs = [] {
        QList<TEntryDef> d;
        d << TEntryDef {0, "ksGrid", 0, mGrid, false} << TEntryDef {0, "ksDBGrid", 1, mGrid, true}
          << TEntryDef {0, "ksTreeList", 2, mTree, false} << TEntryDef {0, "ksDBTreeList", 3, mTree, true}
          << TEntryDef {0, "ksTreeViewEdit", 4, mTreeCombo, false}
          << TEntryDef {0, "ksDBTreeViewEdit", 5, mTreeCombo, true};
        // Page 1 reuses entries 2 to 5 (the tree list and tree view edit pairs) with their own
        // images 2 to 5. It therefore adds no new image.
        for (int i = 2; i <= 5; ++i)
            d << TEntryDef {1, d[i].Name, d[i].Image, d[i].Motif, d[i].Data};
        static QList<QByteArray> names; // the generated names outlive the table
        // Page 2 gets the plain editors and page 3 the data-aware ones. For example, on page 3
        // with i = 5 this gives the name "ksDBCheckEdit", image 30, the check motif and Data true.
        for (int page : {2, 3}) {
            for (int i = 0; i < 19; ++i) {
                // Each name is kept in the static list. The entry stores only a pointer into that
                // QByteArray's data.
                names << QByteArray(page == 2 ? "ks" : "ksDB") + Editors[i].Suffix;
                d << TEntryDef {
                    page, names.last().constData(), (page == 2 ? 6 : 25) + i, Editors[i].Motif, page == 3};
            }
        }
        // Page 4 also lists entries 4 and 5 again, reusing images 4 and 5.
        d << TEntryDef {4, "ksLayoutControl", 44, mLayout, false}
          << TEntryDef {4, "ksLayoutLookAndFeelList", 45, mLooks, false}
          << TEntryDef {4, d[4].Name, 4, mTreeCombo, false} << TEntryDef {4, d[5].Name, 5, mTreeCombo, true};
        // Page 5 holds images 46 to 56.
        d << TEntryDef {5, "ksBarDockControl", 46, mDock, false}
          << TEntryDef {5, "ksBarConverter", 47, mConverter, false}
          << TEntryDef {5, "ksBarManager", 48, mToolbar, false}
          << TEntryDef {5, "ksBarPopupMenu", 49, mMenu, false}
          << TEntryDef {5, "ksBarDBNavigator", 50, mNavigator, true}
          << TEntryDef {5, "ksSideBarStore", 51, mStore, false}
          << TEntryDef {5, "ksSideBar", 52, mSideBar, false}
          << TEntryDef {5, "ksSideBarPopupMenu", 53, mSideMenu, false}
          << TEntryDef {5, "ksImageListBox", 54, mImageList, false}
          << TEntryDef {5, "ksImageComboBox", 55, mImageCombo, false}
          << TEntryDef {5, "ksSpinImage", 56, mSpinImage, false};
        d << TEntryDef {6, "ksComponentPrinter", 57, mPrinter, false}
          << TEntryDef {7, "ksChart", 58, mChart, false};
        d << TEntryDef {8, "ksPivotGrid", 59, mPivot, false}
          << TEntryDef {8, "ksDBPivotGrid", 60, mPivot, true}
          << TEntryDef {8, "ksPivotChartLink", 61, mChartLink, false}
          << TEntryDef {8, "ksPivotFieldList", 62, mFieldList, false}
          << TEntryDef {8, "ksPivotCube", 63, mCube, false}
          << TEntryDef {8, "ksPivotExporter", 64, mExport, false}
          << TEntryDef {8, "ksDBPivotCube", 65, mCube, true};
        d << TEntryDef {9, "ksGauge", 66, mGauge, false} << TEntryDef {9, "ksDBGauge", 67, mGauge, true};
        d << TEntryDef {10, "ksInspector", 68, mInspector, false};
        return d;
    }();
    return defs;
}

// [SECTION] Component images

// Each product has its own colour, so the same motif tells its products apart.
QColor ProductColor(int Page)
{
    // One colour per product page, in page order.
    static const QRgb colors[TksComponentPalette::ProductCount] = {0x2f6fb7, 0x2a8a5a, 0xb0601c, 0x8a3fa0,
        0x3c8c9c, 0xc0392b, 0x5d6d7e, 0xd4a017, 0x1f7a7a, 0x7a4a1f, 0x4a5cc0};
    // An out-of-range page is clamped to the nearest end. For example, page 12 uses the colour of
    // page 10 and page -1 the colour of page 0.
    return QColor(colors[qBound(0, Page, TksComponentPalette::ProductCount - 1)]);
}

// An input box: a white rectangle with a one-pixel dark grey frame. The half-pixel coordinates
// callers pass put the frame on pixel centres, so it stays sharp under antialiasing.
void Field(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::white);
    p.drawRect(r);
}

// A filled button with a small white downward triangle at its centre. For r = (16, 3, 6, 6) the
// centre is (19, 6), so the triangle is (16.5, 5), (21.5, 5), (19, 8).
void DropButton(QPainter &p, const QRectF &r, const QColor &c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRect(r);
    p.setBrush(Qt::white);
    const QPointF m = r.center();
    // The pen was cleared above, so only the fill is drawn.
    p.drawPolygon(QPolygonF(
        {QPointF(m.x() - 2.5, m.y() - 1), QPointF(m.x() + 2.5, m.y() - 1), QPointF(m.x(), m.y() + 2)}));
}

void Lines(QPainter &p, qreal x, qreal y, qreal w, int n, qreal step, const QColor &c)
{
    p.setPen(QPen(c, 1));
    for (int i = 0; i < n; ++i)
        p.drawLine(QPointF(x, y + i * step), QPointF(x + w, y + i * step));
}

// Paints one motif in fixed coordinates from the top-left corner, using no scaling. The painter's
// pen, brush and font are left as the last case set them.
void DrawMotif(QPainter &p, TMotif motif, const QColor &c)
{
    // The product colour c is the main tone. A darker shade is used for frames and lines, and a
    // lighter one for secondary fills.
    const QColor dark = c.darker(150), light = c.lighter(170);
    switch (motif) {
    case mGrid:
        p.setPen(QPen(dark, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 3.5, 19, 17));
        p.fillRect(QRectF(3, 4, 18, 4), c);
        for (qreal y : {12.5, 16.5})
            p.drawLine(QPointF(3, y), QPointF(21, y));
        for (qreal x : {8.5, 14.5})
            p.drawLine(QPointF(x, 4), QPointF(x, 20));
        break;
    case mTree:
        p.setPen(QPen(dark, 1));
        p.drawLine(QPointF(5.5, 6), QPointF(5.5, 18.5));
        p.drawLine(QPointF(5.5, 12.5), QPointF(10, 12.5));
        p.drawLine(QPointF(5.5, 18.5), QPointF(10, 18.5));
        p.fillRect(QRectF(2, 2, 8, 5), c);
        p.fillRect(QRectF(10, 10, 11, 5), light);
        p.fillRect(QRectF(10, 16, 11, 5), light);
        break;
    case mTreeCombo:
        Field(p, QRectF(1.5, 2.5, 21, 7));
        DropButton(p, QRectF(16, 3, 6, 6), c);
        p.setPen(QPen(dark, 1));
        p.drawLine(QPointF(6.5, 11), QPointF(6.5, 20.5));
        p.drawLine(QPointF(6.5, 20.5), QPointF(10, 20.5));
        p.fillRect(QRectF(3, 11, 7, 4), c);
        p.fillRect(QRectF(10, 18, 10, 5), light);
        break;
    case mEdit:
        Field(p, QRectF(1.5, 7.5, 21, 9));
        p.setPen(QPen(c, 2));
        p.drawLine(QPointF(5, 10), QPointF(5, 14));
        Lines(p, 8, 12, 10, 1, 0, dark);
        break;
    case mMask:
        Field(p, QRectF(1.5, 7.5, 21, 9));
        p.setPen(QPen(c, 1));
        p.setFont(QFont("Sans", 6, QFont::Bold));
        p.drawText(QRectF(2, 8, 20, 8), Qt::AlignCenter, "##-#");
        break;
    case mMemo:
        Field(p, QRectF(3.5, 2.5, 17, 19));
        Lines(p, 6, 6.5, 12, 5, 3, c);
        break;
    case mDate:
        p.setPen(QPen(dark, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 3.5, 19, 17));
        p.fillRect(QRectF(3, 4, 18, 5), c);
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 4; ++k)
                p.fillRect(QRectF(4.5 + k * 4.3, 10.5 + r * 3.3, 2.5, 2), r == 1 && k == 2 ? c : dark);
        break;
    case mButtonEdit:
        Field(p, QRectF(1.5, 7.5, 21, 9));
        p.fillRect(QRectF(15, 8, 7, 8), c);
        p.fillRect(QRectF(16, 13, 1, 1), Qt::white);
        p.fillRect(QRectF(18, 13, 1, 1), Qt::white);
        p.fillRect(QRectF(20, 13, 1, 1), Qt::white);
        break;
    case mCheck:
        Field(p, QRectF(4.5, 4.5, 15, 15));
        p.setPen(QPen(c, 2.5));
        p.drawPolyline(QPolygonF({QPointF(7, 12), QPointF(10.5, 16), QPointF(17, 7.5)}));
        break;
    case mCombo:
        Field(p, QRectF(1.5, 7.5, 21, 9));
        DropButton(p, QRectF(15, 8, 7, 8), c);
        Lines(p, 4, 12, 8, 1, 0, dark);
        break;
    case mPicture:
        Field(p, QRectF(2.5, 3.5, 19, 17));
        p.fillRect(QRectF(3, 4, 18, 16), light);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPolygon(
            QPolygonF({QPointF(3, 20), QPointF(10, 10), QPointF(15, 16), QPointF(18, 13), QPointF(21, 20)}));
        p.setBrush(QColor(240, 200, 40));
        p.drawEllipse(QPointF(16, 8), 2, 2);
        break;
    case mSpin:
        Field(p, QRectF(1.5, 6.5, 21, 11));
        p.fillRect(QRectF(15, 7, 7, 5), c);
        p.fillRect(QRectF(15, 12, 7, 5), dark);
        p.setPen(QPen(c, 1));
        p.setFont(QFont("Sans", 6, QFont::Bold));
        p.drawText(QRectF(2, 7, 12, 10), Qt::AlignCenter, "42");
        break;
    case mClock:
        p.setPen(QPen(dark, 1.5));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.setPen(QPen(c, 2));
        p.drawLine(QPointF(12, 12), QPointF(12, 6));
        p.drawLine(QPointF(12, 12), QPointF(16, 14));
        break;
    case mCalc:
        p.setPen(QPen(dark, 1));
        p.setBrush(light);
        p.drawRoundedRect(QRectF(4.5, 2.5, 15, 19), 2, 2);
        p.fillRect(QRectF(6, 4, 12, 4), Qt::white);
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                p.fillRect(QRectF(6.5 + k * 4, 10 + r * 3.7, 3, 2.5), c);
        break;
    case mLink:
        Field(p, QRectF(1.5, 7.5, 21, 9));
        p.setPen(QPen(QColor(20, 60, 220), 1));
        p.drawLine(QPointF(4, 14.5), QPointF(17, 14.5));
        p.setPen(QPen(c, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(4, 9.5, 6, 4));
        p.drawEllipse(QRectF(9, 9.5, 6, 4));
        break;
    case mCurrency:
        Field(p, QRectF(1.5, 6.5, 21, 11));
        p.setPen(QPen(c, 1));
        p.setFont(QFont("Sans", 9, QFont::Bold));
        p.drawText(QRectF(2, 6, 20, 12), Qt::AlignCenter, "$9.5");
        break;
    case mMRU:
        Field(p, QRectF(1.5, 2.5, 21, 7));
        DropButton(p, QRectF(16, 3, 6, 6), c);
        Field(p, QRectF(1.5, 10.5, 15, 11));
        p.fillRect(QRectF(2, 11, 14, 3), light);
        Lines(p, 4, 16.5, 9, 2, 3, dark);
        break;
    case mPopup:
        Field(p, QRectF(1.5, 2.5, 21, 7));
        DropButton(p, QRectF(16, 3, 6, 6), c);
        p.setPen(QPen(dark, 1));
        p.setBrush(light);
        p.drawRect(QRectF(5.5, 10.5, 16, 11));
        p.fillRect(QRectF(6, 11, 15, 3), c);
        break;
    case mLookup:
        Field(p, QRectF(1.5, 2.5, 21, 7));
        DropButton(p, QRectF(16, 3, 6, 6), c);
        p.setPen(QPen(dark, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 10.5, 21, 11));
        p.drawLine(QPointF(9.5, 11), QPointF(9.5, 21));
        p.drawLine(QPointF(2, 16.5), QPointF(22, 16.5));
        p.fillRect(QRectF(2, 11, 20, 3), light);
        break;
    case mColor:
        Field(p, QRectF(1.5, 7.5, 21, 9));
        p.fillRect(QRectF(3, 9, 4, 6), QColor(220, 40, 40));
        p.fillRect(QRectF(7, 9, 4, 6), QColor(40, 170, 60));
        p.fillRect(QRectF(11, 9, 4, 6), QColor(40, 80, 220));
        DropButton(p, QRectF(16, 8, 6, 8), c);
        break;
    case mFont:
        p.setPen(QPen(c, 1));
        p.setFont(QFont("Serif", 16, QFont::Bold));
        p.drawText(QRectF(0, 0, 15, 22), Qt::AlignCenter, "A");
        p.setPen(QPen(dark, 1));
        p.setFont(QFont("Sans", 9));
        p.drawText(QRectF(12, 8, 12, 14), Qt::AlignCenter, "a");
        break;
    case mRadio:
        p.setPen(QPen(dark, 1));
        p.setBrush(Qt::white);
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(6, 5.5 + i * 6.5), 3, 3);
        p.setBrush(c);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(6, 12), 1.6, 1.6);
        Lines(p, 11, 5.5, 10, 3, 6.5, dark);
        break;
    case mLayout:
        p.setPen(QPen(dark, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 2.5, 21, 19));
        p.fillRect(QRectF(3, 4, 8, 4), c);
        p.fillRect(QRectF(12, 4, 9, 4), light);
        p.fillRect(QRectF(3, 10, 18, 4), light);
        p.fillRect(QRectF(3, 16, 8, 4), light);
        p.fillRect(QRectF(12, 16, 9, 4), c);
        break;
    case mLooks:
        for (int i = 0; i < 3; ++i) {
            p.setPen(QPen(dark, 1));
            p.setBrush(i == 0 ? light : i == 1 ? QColor(230, 230, 230) : c);
            p.drawRect(QRectF(2.5 + i * 4, 2.5 + i * 5, 13, 9));
        }
        break;
    case mDock:
        p.setPen(QPen(dark, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 2.5, 21, 19));
        p.fillRect(QRectF(2, 3, 20, 5), c);
        p.fillRect(QRectF(4, 4, 6, 3), Qt::white);
        p.fillRect(QRectF(2, 17, 20, 4), light);
        break;
    case mConverter:
        p.fillRect(QRectF(1, 3, 9, 7), light);
        p.fillRect(QRectF(14, 14, 9, 7), c);
        p.setPen(QPen(dark, 2));
        p.drawLine(QPointF(6, 12), QPointF(14, 12));
        p.drawLine(QPointF(11, 9), QPointF(14, 12));
        p.drawLine(QPointF(11, 15), QPointF(14, 12));
        break;
    case mToolbar:
        p.setPen(QPen(dark, 1));
        p.setBrush(light);
        p.drawRect(QRectF(1.5, 7.5, 21, 9));
        for (int i = 0; i < 3; ++i)
            p.fillRect(QRectF(5 + i * 6, 9, 4, 6), c);
        p.fillRect(QRectF(2.5, 9, 1, 6), dark);
        break;
    // Both menu motifs share one frame. The side menu adds a coloured strip on the left and moves
    // the highlight and text lines right to clear it.
    case mMenu:
    case mSideMenu:
        p.setPen(QPen(dark, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 2.5, 17, 19));
        if (motif == mSideMenu)
            p.fillRect(QRectF(4, 3, 4, 18), c);
        p.fillRect(QRectF(motif == mSideMenu ? 9 : 5, 8, motif == mSideMenu ? 11 : 15, 4), light);
        Lines(p, motif == mSideMenu ? 10 : 6, 5.5, 8, 1, 0, dark);
        Lines(p, motif == mSideMenu ? 10 : 6, 15.5, 8, 2, 3, dark);
        break;
    case mNavigator:
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPolygon(QPolygonF({QPointF(2, 12), QPointF(8, 6), QPointF(8, 18)}));
        p.drawPolygon(QPolygonF({QPointF(22, 12), QPointF(16, 6), QPointF(16, 18)}));
        p.fillRect(QRectF(10, 8, 4, 8), dark);
        break;
    case mStore:
        p.setPen(QPen(dark, 1));
        p.setBrush(light);
        p.drawRect(QRectF(2.5, 8.5, 19, 13));
        p.setBrush(c);
        p.drawPolygon(QPolygonF({QPointF(2.5, 8.5), QPointF(6, 3.5), QPointF(18, 3.5), QPointF(21.5, 8.5)}));
        p.fillRect(QRectF(9, 12, 6, 2), dark);
        break;
    case mSideBar:
        p.setPen(QPen(dark, 1));
        p.setBrush(QColor(128, 128, 128));
        p.drawRect(QRectF(5.5, 1.5, 13, 21));
        p.fillRect(QRectF(6, 2, 12, 3), light);
        p.fillRect(QRectF(9, 7, 6, 5), c);
        p.fillRect(QRectF(9, 14, 6, 5), c);
        break;
    case mImageList:
        Field(p, QRectF(1.5, 2.5, 21, 19));
        for (int i = 0; i < 3; ++i) {
            p.fillRect(QRectF(3, 4 + i * 6, 4, 4), i == 1 ? QColor(240, 200, 40) : c);
            Lines(p, 9, 6.5 + i * 6, 10, 1, 0, dark);
        }
        break;
    case mImageCombo:
        Field(p, QRectF(1.5, 7.5, 21, 9));
        p.fillRect(QRectF(3, 9, 5, 6), QColor(240, 200, 40));
        Lines(p, 9, 12, 4, 1, 0, dark);
        DropButton(p, QRectF(15, 8, 7, 8), c);
        break;
    case mSpinImage:
        Field(p, QRectF(1.5, 4.5, 21, 15));
        p.fillRect(QRectF(4, 7, 9, 10), light);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(240, 200, 40));
        p.drawEllipse(QPointF(8.5, 12), 3, 3);
        p.fillRect(QRectF(15, 5, 7, 7), c);
        p.fillRect(QRectF(15, 12, 7, 7), dark);
        break;
    case mPrinter:
        p.setPen(QPen(dark, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 2.5, 11, 8));
        p.setBrush(c);
        p.drawRoundedRect(QRectF(2.5, 9.5, 19, 8), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 14.5, 11, 7));
        Lines(p, 8, 17.5, 7, 2, 2, dark);
        break;
    // The chart link motif is the chart plus two linked rings at the top.
    case mChart:
    case mChartLink:
        p.setPen(QPen(dark, 1));
        p.drawLine(QPointF(2.5, 2), QPointF(2.5, 21.5));
        p.drawLine(QPointF(2.5, 21.5), QPointF(22, 21.5));
        p.fillRect(QRectF(5, 12, 4, 9), c);
        p.fillRect(QRectF(11, 6, 4, 15), light.darker(110));
        p.fillRect(QRectF(17, 9, 4, 12), c);
        if (motif == mChartLink) {
            p.setPen(QPen(QColor(30, 30, 30), 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(12, 1, 6, 4));
            p.drawEllipse(QRectF(16, 1, 6, 4));
        }
        break;
    case mPivot:
        p.setPen(QPen(dark, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 1.5, 21, 21));
        p.fillRect(QRectF(2, 2, 7, 20), light);
        p.fillRect(QRectF(9, 2, 13, 6), c);
        for (qreal y : {12.5, 17.5})
            p.drawLine(QPointF(2, y), QPointF(22, y));
        p.drawLine(QPointF(15.5, 8), QPointF(15.5, 22));
        break;
    case mFieldList:
        p.setPen(QPen(dark, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 1.5, 17, 21));
        for (int i = 0; i < 4; ++i)
            p.fillRect(QRectF(5, 3.5 + i * 4.7, 14, 3), i % 2 ? light : c);
        break;
    case mCube:
        p.setPen(QPen(dark, 1));
        p.setBrush(c);
        p.drawPolygon(QPolygonF({QPointF(3, 8), QPointF(14, 8), QPointF(14, 21), QPointF(3, 21)}));
        p.setBrush(light);
        p.drawPolygon(QPolygonF({QPointF(3, 8), QPointF(9, 3), QPointF(20, 3), QPointF(14, 8)}));
        p.setBrush(c.darker(130));
        p.drawPolygon(QPolygonF({QPointF(14, 8), QPointF(20, 3), QPointF(20, 16), QPointF(14, 21)}));
        break;
    case mExport:
        Field(p, QRectF(2.5, 1.5, 13, 18));
        Lines(p, 5, 5.5, 8, 4, 3, dark);
        p.setPen(QPen(c, 2.5));
        p.drawLine(QPointF(11, 17), QPointF(21, 17));
        p.drawLine(QPointF(17, 13), QPointF(21, 17));
        p.drawLine(QPointF(17, 21), QPointF(21, 17));
        break;
    // The braces give the QPainterPath its own scope. Without them, the jump to the later case
    // labels would cross its initialisation and would not compile.
    case mGauge: {
        p.setPen(QPen(dark, 1.5));
        p.setBrush(Qt::white);
        QPainterPath arc;
        arc.moveTo(2, 18);
        // Sweeps 180 degrees from the left side clockwise over the top. With closeSubpath this
        // gives a half dial resting on y = 18.
        arc.arcTo(QRectF(2, 4, 20, 28), 180, -180);
        arc.closeSubpath();
        p.drawPath(arc);
        p.setPen(QPen(c, 2));
        p.drawLine(QPointF(12, 18), QPointF(17, 9));
        p.fillRect(QRectF(10, 17, 4, 3), dark);
        break;
    }
    case mInspector:
        p.setPen(QPen(dark, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 2.5, 21, 19));
        p.drawLine(QPointF(10.5, 3), QPointF(10.5, 21));
        for (int i = 1; i < 4; ++i)
            p.drawLine(QPointF(2, 2.5 + i * 4.75), QPointF(22, 2.5 + i * 4.75));
        p.fillRect(QRectF(2, 3, 8, 4), c);
        p.fillRect(QRectF(11, 8, 11, 4), light);
        break;
    }
}

// The small cylinder of the data-aware components, bottom right.
void DataBadge(QPainter &p)
{
    // Drawn after the motif, so it covers the motif's bottom-right corner.
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(250, 220, 90));
    p.drawRect(QRectF(15.5, 15.5, 7, 6));
    p.drawEllipse(QRectF(15.5, 13.5, 7, 4));
    // The lower half ellipse is the cylinder's base curve. Its angles are in sixteenths of a
    // degree, as QPainter expects.
    p.drawArc(QRectF(15.5, 19.5, 7, 4), 180 * 16, 180 * 16);
}

} // namespace

// [SECTION] TdmComponentPalette

TdmComponentPalette::TdmComponentPalette(QObject *AOwner)
    : TComponent(AOwner)
{
    SetName("dmComponentPalette");
    // The images are added to this list below, in index order from 0 to ImageCount - 1. The
    // palette constructor relies on Count() matching that when it copies them.
    ComponentImages = new TImageList(this, ImageSize, ImageSize);
    ComponentImages->SetName("ComponentImages");
    // Drawn when first shown: most palette pages stay hidden.
    for (int i = 0; i < ImageCount; ++i)
        ComponentImages->AddLazy([i] { return DrawComponentImage(i); });
}

// Paints the image for the first entry in table order that names Index. Shared images take that
// entry's page colour: image 2 is listed by both page 0 and page 1, so the page 1 button also
// shows the page 0 colour. An Index that no entry names gives a fully transparent pixmap.
QPixmap TdmComponentPalette::DrawComponentImage(int Index)
{
    QPixmap image(ImageSize, ImageSize);
    image.fill(Qt::transparent);
    for (const TEntryDef &def : EntryDefs()) {
        if (def.Image != Index)
            continue;
        // The painter lives only inside the loop body. Painting on the pixmap therefore ends
        // before it is returned.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        DrawMotif(p, def.Motif, ProductColor(def.Page));
        if (def.Data)
            DataBadge(p);
        break;
    }
    return image;
}

// [SECTION] TksComponentPalette

TksComponentPalette::TksComponentPalette(
    TksBarItem *PagesItem, TksBarItem *ProductsItem, TksPageControl *PageControl)
    : FPagesItem(PagesItem)
    , FProductsItem(ProductsItem)
    , FPageControl(PageControl)
{
    // The sub item casts here are checked once. CreatePageButtons and CreateProductPages later
    // static_cast the same items, relying on this check.
    auto *pages = qobject_cast<TCustomksBarSubItem *>(PagesItem);
    auto *products = qobject_cast<TCustomksBarSubItem *>(ProductsItem);
    if (!pages || !products || !PageControl || !pages->BarManager())
        throw EInvalidOperation("The component palette needs the Pages and Products sub items of a bar "
                                "manager and a page control.");
    // Both classes are needed by the factories CreateProductPages looks up. Checking them here
    // stops construction before any item has been created.
    for (const char *name : {"TksBarLargeButton", "TksBarInPlaceSubItem"})
        if (!IsComponentClassRegistered(QString::fromLatin1(name)))
            throw EInvalidOperation(QString("The component palette needs the bar item class %1.").arg(name));
    FBarManager = pages->BarManager();
    FImageModule = new TdmComponentPalette(this);
    // With an existing large image list, the component images are appended lazily at its end, and
    // FImageBase is set to the old count so entry indices shift past it. For example, 30 existing
    // images make entry image 48 use index 78. Without a list, the module's own list is installed
    // and FImageBase keeps its initial value.
    if (TImageList *large = FBarManager->LargeImages()) {
        FImageBase = large->Count();
        for (int i = 0; i < FImageModule->ComponentImages->Count(); ++i)
            large->AddLazy([i] { return TdmComponentPalette::DrawComponentImage(i); });
    } else {
        FBarManager->SetLargeImages(FImageModule->ComponentImages);
    }
    // This must follow the image setup, because each entry's ImageIndex adds FImageBase.
    RegisterEntries();
    // The page array is sized before the button and page builders index FPages[page].
    FPages.resize(ProductCount);
    CreatePageButtons();
    CreateProductPages();
    // The handler is set once all pages exist, so a change can always be matched against FPages.
    FPageControl->OnChange = [this](QObject *Sender) { PageChanged(Sender); };
    // Called once here, after the dock controls exist. Later calls come from the resize filter.
    FitPageControl();
}

// Installed on each product dock control. When a dock's height changes with its bar, the page
// control is refitted. The event is still passed on, not consumed.
bool TksComponentPalette::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::Resize)
        FitPageControl();
    return QObject::eventFilter(Watched, Event);
}

void TksComponentPalette::FitPageControl()
{
    // The bar's container takes the page control's size, so the control is kept as high as
    // its tabs and the thickest product bar: no empty band under the buttons.
    if (!FPageControl)
        return;
    // The height of the tallest product dock. A page with no dock adds nothing.
    int docks = 0;
    for (const TProductPage &product : std::as_const(FPages))
        if (product.DockControl)
            docks = std::max(docks, product.DockControl->height());
    // When no dock has a height yet there is nothing to fit to, so the current size is kept.
    if (docks <= 0)
        return;
    const QMargins margins = FPageControl->TabLayout().Margins;
    // For example, tab margins of 24 at the top and 2 at the bottom and a tallest dock of 40 give
    // a height of 66. The control is resized only when it differs, keeping the width.
    const int height = margins.top() + margins.bottom() + docks;
    if (FPageControl->height() != height)
        FPageControl->resize(FPageControl->width(), height);
}

TksComponentPalette::~TksComponentPalette()
{
    // Clears the tab change handler, which captures this palette.
    if (FPageControl)
        FPageControl->OnChange = nullptr;
    // The buttons stay with the form; their clicks must not reach a freed palette.
    for (TProductPage &page : FPages) {
        if (page.PageButton)
            page.PageButton->OnClick = nullptr;
        for (const QPointer<TksBarButton> &button : std::as_const(page.Buttons))
            if (button)
                button->OnClick = nullptr;
    }
    // The module and its image list are children of the palette and are freed with it. The manager
    // is detached only if it still uses that list; an existing list that received appended images
    // is left in place.
    if (FBarManager && FBarManager->LargeImages() == FImageModule->ComponentImages)
        FBarManager->SetLargeImages(nullptr);
}

QString TksComponentPalette::ProductCaption(int Page)
{
    // Any page outside 0 to ProductCount - 1 gives an empty caption.
    if (Page < 0 || Page >= ProductCount)
        return QString();
    return QString::fromLatin1(ProductCaptions[Page]);
}

void TksComponentPalette::RegisterEntries()
{
    // Copies the static table in order, so FEntries keeps the table's order. The image index is
    // shifted by FImageBase.
    for (const TEntryDef &def : EntryDefs())
        FEntries.append({def.Page, QString::fromLatin1(def.Name), FImageBase + def.Image});
}

void TksComponentPalette::CreatePageButtons()
{
    // The buttons are owned by the manager's form when it has one, otherwise by the manager
    // itself. This is the same choice CreateProductPages makes.
    QObject *form = FBarManager->OwnerForm() ? static_cast<QObject *>(FBarManager->OwnerForm()) : FBarManager;
    TksBarItemLinks *links = static_cast<TCustomksBarSubItem *>(FPagesItem)->ItemLinks();
    for (int page = 0; page < ProductCount; ++page) {
        auto *button = new TksBarButton(form);
        button->SetBarManager(FBarManager);
        button->SetCaption(ProductCaption(page));
        button->SetButtonStyle(bsChecked);
        // All page buttons share one checked style and group index. Page 0 starts down, matching
        // the first tab.
        button->SetGroupIndex(PageButtonGroup);
        // The tag holds the page number. PageOfButton reads it back to find the page from a click.
        button->SetTag(page);
        button->OnClick = [this](QObject *Sender) { PageButtonClick(Sender); };
        if (page == 0)
            button->SetDown(true);
        links->Add()->SetItem(button);
        FPages[page].PageButton = button;
    }
}

void TksComponentPalette::CreateProductPages()
{
    QObject *form = FBarManager->OwnerForm() ? static_cast<QObject *>(FBarManager->OwnerForm()) : FBarManager;
    const TComponentFactory largeButton = FindComponentFactory("TksBarLargeButton");
    const TComponentFactory inPlaceSubItem = FindComponentFactory("TksBarInPlaceSubItem");
    TksBarItemLinks *productLinks = static_cast<TCustomksBarSubItem *>(FProductsItem)->ItemLinks();
    // Every product sheet is filled with the bar painter's flat background colour.
    const QColor face = ksBarPainter::FlatBackground();
    for (int page = 0; page < ProductCount; ++page) {
        TProductPage &product = FPages[page];
        const QString caption = ProductCaption(page);

        auto *sheet = new TksTabSheet(FPageControl);
        sheet->setObjectName(QString("tsProduct%1").arg(page));
        sheet->SetCaption(caption);
        QPalette palette = sheet->palette();
        palette.setColor(QPalette::Window, face);
        sheet->setPalette(palette);
        sheet->setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // A top-aligned dock that accepts no docking. The stretch added after it keeps it at the
        // top of the sheet.
        auto *dock = new TksBarDockControl(sheet);
        dock->SetAlign(dalTop);
        dock->SetAllowDocking(false);
        dock->SetBarManager(FBarManager);
        layout->addWidget(dock);
        layout->addStretch(1);
        product.TabPage = sheet;
        product.DockControl = dock;
        // Lets FitPageControl follow this dock's size changes.
        dock->installEventFilter(this);

        TksBar *bar = FBarManager->Bars()->Add();
        bar->SetCaption(caption + " Components");
        bar->SetDockControl(dock);
        // The bar is hidden while it is filled. Together with the no-docking set, whole row and no
        // border, it stays a fixed strip on its sheet.
        bar->SetHidden(true);
        bar->SetWholeRow(true);
        bar->SetNotDocking(DockingStyleSet(dsNone) | DockingStyleSet(dsLeft) | DockingStyleSet(dsTop)
            | DockingStyleSet(dsRight) | DockingStyleSet(dsBottom));
        bar->SetBorderStyle(bbsNone);
        product.Bar = bar;

        auto *subItem = qobject_cast<TCustomksBarSubItem *>(inPlaceSubItem(form));
        subItem->SetBarManager(FBarManager);
        subItem->SetCaption(caption);
        subItem->SetTag(page);
        productLinks->Add()->SetItem(subItem);
        product.SubItem = subItem;

        // Each entry for this page gets one large button. For example, page 9 gets the ksGauge and
        // ksDBGauge buttons, with images FImageBase + 66 and FImageBase + 67.
        for (const TksPaletteEntry &entry : std::as_const(FEntries)) {
            if (entry.Page != page)
                continue;
            auto *button = qobject_cast<TksBarButton *>(largeButton(form));
            button->SetBarManager(FBarManager);
            // These properties belong to the large button class made by the factory. They are set
            // by name through Qt's property system.
            button->setProperty("AutoGrayScale", false);
            button->SetCaption(entry.ComponentName);
            button->SetPaintStyle(psCaptionInMenu);
            button->setProperty("ShowCaption", false);
            button->setProperty("LargeImageIndex", entry.ImageIndex);
            // Component buttons carry their page too. A click then switches to that page, for
            // example when it comes from the Products menu.
            button->SetTag(page);
            button->OnClick = [this](QObject *Sender) { ComponentButtonClick(Sender); };
            // The same button is linked into both the product's sub item and the product's bar. It
            // therefore appears in the menu and on the tab.
            subItem->ItemLinks()->Add()->SetItem(button);
            bar->ItemLinks()->Add()->SetItem(button);
            product.Buttons.append(button);
        }
        // Shown last, once it has its links, so its control is laid out once.
        bar->SetVisible(true);
    }
}

// Returns -1 when Sender is not a component or when its tag lies outside FPages. For example, a
// tag of 11 gives -1.
int TksComponentPalette::PageOfButton(QObject *Sender) const
{
    auto *component = qobject_cast<TComponent *>(Sender);
    if (!component)
        return -1;
    const qlonglong page = component->Tag();
    return page >= 0 && page < FPages.size() ? int(page) : -1;
}

// Clicks with no valid page, a missing page control or a freed tab sheet are ignored.
void TksComponentPalette::PageButtonClick(QObject *Sender)
{
    const int page = PageOfButton(Sender);
    if (page >= 0 && FPageControl && FPages[page].TabPage)
        FPageControl->SetActivePage(FPages[page].TabPage);
}

void TksComponentPalette::ComponentButtonClick(QObject *Sender)
{
    // The page switch comes first, so the component's tab is showing before OnComponentClick runs.
    PageButtonClick(Sender);
    if (OnComponentClick)
        OnComponentClick(Sender);
}

// Keeps the page buttons in step when the tab is changed directly. The button of the sheet now
// active is set down.
void TksComponentPalette::PageChanged(QObject *)
{
    if (!FPageControl || !FPageControl->ActivePage())
        return;
    for (const TProductPage &product : std::as_const(FPages))
        if (product.TabPage == FPageControl->ActivePage() && product.PageButton)
            product.PageButton->SetDown(true);
}

QString TksComponentPalette::ActivePageCaption() const
{
    if (!FPageControl || !FPageControl->ActivePage())
        return QString();
    return FPageControl->ActivePage()->Caption();
}

// Does nothing when Value is already the active caption. Otherwise the first page with exactly
// that caption is activated. An unknown caption leaves the active page as it was.
void TksComponentPalette::SetActivePageCaption(const QString &Value)
{
    if (!FPageControl || Value == ActivePageCaption())
        return;
    for (int i = 0; i < FPageControl->PageCount(); ++i) {
        if (FPageControl->Pages(i)->Caption() == Value) {
            FPageControl->SetActivePage(FPageControl->Pages(i));
            return;
        }
    }
}

// Each accessor returns nullptr for a page outside FPages. It also returns nullptr once the stored
// object has been freed, since the fields are QPointers.
TksBarButton *TksComponentPalette::PageButton(int Page) const
{
    return Page >= 0 && Page < FPages.size() ? FPages[Page].PageButton.data() : nullptr;
}

TksTabSheet *TksComponentPalette::TabPage(int Page) const
{
    return Page >= 0 && Page < FPages.size() ? FPages[Page].TabPage.data() : nullptr;
}

TksBar *TksComponentPalette::ProductBar(int Page) const
{
    return Page >= 0 && Page < FPages.size() ? FPages[Page].Bar.data() : nullptr;
}

TCustomksBarSubItem *TksComponentPalette::ProductSubItem(int Page) const
{
    return Page >= 0 && Page < FPages.size() ? FPages[Page].SubItem.data() : nullptr;
}

// Buttons already freed are left out, so the list may be shorter than the page's entry count.
QList<TksBarButton *> TksComponentPalette::ComponentButtons(int Page) const
{
    QList<TksBarButton *> buttons;
    if (Page >= 0 && Page < FPages.size())
        for (const QPointer<TksBarButton> &button : FPages[Page].Buttons)
            if (button)
                buttons.append(button);
    return buttons;
}

void RegisterComponentPalette()
{
    // Installs a factory that builds a palette from the three given pieces. The constructor's
    // checks can still throw from inside the factory.
    SetComponentPaletteFactory([](TksBarItem *PagesItem, TksBarItem *ProductsItem,
                                   TksPageControl *PageControl) -> std::unique_ptr<IksComponentPalette> {
        return std::make_unique<TksComponentPalette>(PagesItem, ProductsItem, PageControl);
    });
}
