#pragma once
// [SECTION] Tab strip geometry
//
// The page control's tab strip as plain values: the painter of a style turns a
// TksTabStripInput (sizes, side, flags, caption widths) into a TksTabLayout (rows, tab
// rectangles, scroll buttons, the page rectangle) without touching a window, and the widget
// paints and hit-tests what the layout says.

#include <QList>
#include <QMargins>
#include <QMetaType>
#include <QObject>
#include <QRect>
#include <QSize>

namespace ksPageControl {
Q_NAMESPACE
enum TksTabStyle { kstsTabs, kstsButtons, kstsFlatButtons, kstsFlat };
Q_ENUM_NS(TksTabStyle)
enum TksTabPosition { kstpTop, kstpBottom, kstpLeft, kstpRight };
Q_ENUM_NS(TksTabPosition)
} // namespace ksPageControl

using ksPageControl::TksTabPosition;
using ksPageControl::TksTabStyle;
using enum ksPageControl::TksTabStyle;
using enum ksPageControl::TksTabPosition;

// What the layout of a tab strip depends on. Caption widths are the text widths of the tab
// captions in the control's font (an empty caption measured as one space).
struct TksTabStripInput
{
    QSize ControlSize {200, 200};
    TksTabPosition TabPosition = kstpTop;
    bool MultiLine = false;
    bool RaggedRight = false;
    bool HideButtons = false;
    int TabHeight = 0;
    int TabWidth = 0;
    int TextHeight = 13;
    QList<int> CaptionWidths;
    QSize ImageSize; // empty when the control has no image list
    int ActiveTab = -1;
    int FirstVisible = 0;
};

// One tab of the strip, in tab order. Rect is in control coordinates and null when the tab is
// not placed (scrolled out of a single row).
struct TksPageControlButton
{
    int Width = 0;
    int Row = 1;
    QRect Rect;
};

struct TksTabLayout
{
    TksTabPosition TabPosition = kstpTop;
    QSize ControlSize;
    QList<TksPageControlButton> Tabs;
    int FirstVisible = 0;
    int RowCount = 1;
    int StripTabHeight = 0;
    int StripDepth = 0;
    int StripInset = 0;
    int StripLength = 0;
    QRect StripRect; // the band that holds the tabs (empty when the strip is hidden)
    QRect PageRect; // what the pages see: the client area
    QMargins Margins; // ControlSize minus PageRect, as contents margins
    QRect ScrollLeft;
    QRect ScrollRight;

    bool HasScrollButtons() const { return !ScrollRight.isNull(); }
    bool IsVertical() const { return TabPosition == kstpLeft || TabPosition == kstpRight; }
    // The placed tab under Pos, or -1. The active tab is tested first since it is painted on top.
    int TabAt(const QPoint &Pos, int ActiveTab = -1) const;
    // 1 for the left (previous) scroll button, 2 for the right (next) one, 0 for neither.
    int ScrollButtonAt(const QPoint &Pos) const;
};

// Row breaking of a multi-line strip. Rows are 1-based; Widths are the widths after
// balancing and stretching (or the input widths, cut to Length, with RaggedRight).
struct TksRowBreak
{
    QList<int> Widths;
    QList<int> Rows;
    int RowCount = 0;
};
TksRowBreak BreakTabRows(const QList<int> &Widths, int Length, bool RaggedRight);
