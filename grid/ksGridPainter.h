#pragma once
// The grid's three looks. Each part the grid draws in a look-dependent way goes through
// here: header cells and group panel buttons, the group panel, footer cells, group rows and
// their expand buttons, and the lines between cells.
//
//   lfStandard   raised three-dimensional headers, sunken footer cells
//   lfFlat       one-pixel light and dark edges
//   lfUltraFlat  flat faces separated by single shadow lines; hot headers lighten

#include "grid/ksGridTypes.h"
#include "platform/Alignment.h"

#include <QColor>
#include <QPalette>
#include <QRect>
#include <QString>

class QPainter;
class QFont;

struct TksGridHeaderCell
{
    QString Text;
    TAlignment Alignment = taLeftJustify;
    TksColumnSort Sort = csNone;
    bool Hot = false;
    bool Pressed = false;
    bool FilterButton = false; // the drop-down of the grid filter
    bool Filtered = false; // the column holds a filter condition
};

class TksGridPainter
{
public:
    explicit TksGridPainter(TksGridLookAndFeel Look, const QPalette &Palette);

    TksGridLookAndFeel Look() const { return FLook; }
    QColor Face() const { return FFace; }
    QColor Shadow() const { return FShadow; }
    QColor Highlight() const { return FHighlight; }
    QColor GridLine() const;
    QColor GroupPanelColor() const;
    QColor GroupPanelTextColor() const;
    QColor GroupRowColor() const;

    void DrawHeaderCell(QPainter &P, const QRect &R, const TksGridHeaderCell &Cell) const;
    // Where the filter button of a header cell lies.
    static QRect FilterButtonRect(const QRect &Cell);
    void DrawGroupPanel(QPainter &P, const QRect &R) const;
    void DrawFooterPanel(QPainter &P, const QRect &R) const;
    void DrawFooterCell(QPainter &P, const QRect &R, const QString &Text, TAlignment Alignment) const;
    void DrawExpandButton(QPainter &P, const QRect &R, bool Expanded) const;
    static QRect ExpandButtonRect(const QRect &Indent, int RowTop, int RowHeight);
    void DrawSortMark(QPainter &P, const QRect &R, TksColumnSort Sort) const;
    void DrawIndicator(QPainter &P, const QRect &R, int State) const;

private:
    void Edge(QPainter &P, const QRect &R, const QColor &TopLeft, const QColor &BottomRight) const;

    TksGridLookAndFeel FLook;
    QPalette FPalette;
    QColor FFace, FShadow, FHighlight, FDark, FLight, FText;
};

// Metrics shared by the parts.
constexpr int GridSortMarkWidth = 8;
constexpr int GridFilterButtonWidth = 13;
constexpr int GridCellMargin = 3;
