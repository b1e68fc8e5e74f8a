#pragma once
// The quick-customization bar: pressing the mark of a toolbar drops a small bar below the mark
// that holds the links the toolbar has no room for. Its links are copies over a hidden
// temporary TksBar that the quick bar owns; each copy remembers the link it stands for, so a
// click counts as a use of the toolbar's own link.
//
//   mark 0/1 --press--> mark 2: quick bar open --press on the mark, a click on one of its
//   links, a click or wheel turn anywhere else, the owner hidden--> quick bar freed, mark 0/1
//
// One quick bar exists at a time in the process.

#include "bars/presentation/ksBarControl.h"

#include <QPointer>
#include <functional>

class TksBarQuickControl : public TksBarControl
{
    Q_OBJECT

public:
    // Opens the quick bar of Owner below its mark; an open one of another bar closes first.
    static TksBarQuickControl *Open(TksBarControl *Owner);
    // Closes the open quick bar when it belongs to Owner (any owner when nullptr).
    static void Close(TksBarControl *Owner = nullptr);
    static TksBarQuickControl *Current();

    ~TksBarQuickControl() override;

    TksBarControl *OwnerControl() const { return FOwner; }
    TksBar *TemporaryBar() const { return FTempBar; }
    // The links of the temporary bar: one copy per link of the owner that does not fit.
    TksBarItemLinks *QuickLinks() const;

    // Frame around the links: 3 pixels in bmsFlat plus the 2-pixel shadow, else 4 pixels.
    static QMargins QuickFrame(TksBarManagerStyle Style);
    // Where a quick bar of Size goes next to a mark (both in screen coordinates): below it,
    // right-aligned (left-aligned for a floating flat owner), or at its top-right on a vertical
    // side; then kept inside WorkArea.
    static QRect Placement(const QRect &Mark, const QSize &Size, TksBarDockingStyle OwnerSide,
        TksBarManagerStyle Style, const QRect &WorkArea);
    // The owner's mark in screen coordinates (docked or in the floating caption).
    static QRect MarkOnScreen(TksBarControl *Owner);

    // The customizing entries ("&Add or Remove Buttons") come with the customizing form:
    // the handler may append links to the quick bar after the copies.
    using TCustomizeLinksHandler = std::function<void(TksBarQuickControl *, TksBarItemLinks *)>;
    static void SetCustomizeLinksHandler(TCustomizeLinksHandler Handler);

    void Release() override;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;
    void leaveEvent(QEvent *Event) override;
    void Rebuild() override;

private:
    TksBarQuickControl(TksBarControl *AOwner, TksBar *ATempBar);
    void Relayout();
    void Dismiss();

    QPointer<TksBarControl> FOwner;
    TksBar *FTempBar;
    bool FDismissed = false;
};
