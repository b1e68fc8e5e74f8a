#pragma once
// The drop-down list of a string combo (TksBarCustomCombo): the combo's entries in a borderless
// top-level window that never takes the focus, like the menus. While it is open it belongs to
// the bar control that dropped it, so that the menus' outside-click rule counts a click on the
// list as one on that bar's windows; its keys are forwarded by the combo control's drop-down
// watch (ksBarItemControls.h). The combo measures and draws every entry (MeasureItem, ItemWidth,
// DrawItem), so owner-drawn combos - colour swatches, font names, images - reuse the list as
// it is.
//
// The geometry is a value (TksListGeometry) computed from the entry heights, the client height
// and the top index; the window paints what it says and hit-tests with it.

#include "bars/model/ksBarItems.h"
#include "bars/model/ksBarTypes.h"

#include <QFont>
#include <QList>
#include <QRect>
#include <QWidget>
#include <functional>

class QScrollBar;

namespace ksBarDropDownList {

struct TksListGeometry
{
    // The rows shown from the top index, each with its entry's index.
    struct TRow
    {
        int Index;
        QRect Rect;
    };
    QList<TRow> Rows;
    // Rows wholly shown: what Page Up and Page Down move by.
    int PageCount = 0;
};

// Stacks the entries from TopIndex inside Client, heights from Heights; a row that does not
// fit wholly is shown cut off but does not count for the page.
TksListGeometry LayoutList(const QList<int> &Heights, int TopIndex, const QRect &Client);
// The top index that keeps Index in view when the list shows rows of Heights in ClientHeight
// pixels from Top.
int TopIndexShowing(const QList<int> &Heights, int Top, int Index, int ClientHeight);
// The largest top index that still fills ClientHeight.
int LastTopIndex(const QList<int> &Heights, int ClientHeight);

} // namespace ksBarDropDownList

class TksBarDropDownListBox : public TksBarComboList
{
    Q_OBJECT

public:
    explicit TksBarDropDownListBox(TksBarCustomCombo *ACombo);
    // Makes these the lists string combos drop down.
    static void Install();

    TksBarCustomCombo *Combo() const { return FCombo; }

    // Measures the combo's entries in Font, sizes the window for a control edit area of
    // ControlWidth (TksBarCustomCombo::DropDownListSize) and selects the combo's ItemIndex.
    void Prepare(const QFont &Font, int ControlWidth) override;
    int Count() const { return int(FHeights.size()); }
    int ItemIndex() const { return FItemIndex; }
    // Selects an entry (-1: none) and scrolls it into view.
    void SetItemIndex(int Value);
    int TopIndex() const { return FTopIndex; }
    void SetTopIndex(int Value);
    QRect EntryRect(int Index) const;
    int EntryAt(const QPoint &Pos) const;
    const ksBarDropDownList::TksListGeometry &Geometry() const { return FGeometry; }
    QScrollBar *ScrollBar() const { return FScrollBar; }
    bool ScrollBarShown() const;
    // The entries' area, inside the frame and left of the scroll bar.
    QRect ListRect() const;
    // One-pixel frame and one-pixel gap around the entries.
    static constexpr int Border = 2;

    // The text being typed points at Index: when Exact it is selected, otherwise nothing is
    // selected and the entry is scrolled to the top.
    void ShowTyped(int Index, bool Exact) override;

    // The user chose an entry: released the mouse button over it, or pressed Enter.
    std::function<void(int Index)> OnChoose;
    // The keyboard moved the selection.
    std::function<void(int Index)> OnSelectionMoved;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void wheelEvent(QWheelEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;

private:
    void Relayout();
    void MoveSelection(int Index);

    TksBarCustomCombo *FCombo;
    QScrollBar *FScrollBar;
    QFont FFont;
    QList<int> FHeights;
    ksBarDropDownList::TksListGeometry FGeometry;
    int FItemIndex = -1;
    int FTopIndex = 0;
    bool FSettingScrollBar = false;
};
