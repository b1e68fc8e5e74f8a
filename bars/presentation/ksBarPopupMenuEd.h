#pragma once
// The submenu editor: keeps the menu of a link collection that is normally shown only as a
// popup (a sub item's links, a popup menu's links) open in customizing mode, so that links
// can be dropped into it and edited. It is a caption strip ("Corvane SubMenu Editor") with the
// menu hanging below it: dragging the strip moves both, its close button closes both.
//
// One editor exists per process. It goes when it is closed, when the owner of its links is
// freed, when nullptr is bound, or when the manager leaves customizing mode.

#include "bars/model/ksBarTypes.h"

#include <QPointer>
#include <QWidget>

class TksBarSubMenuControl;

class TksBarSubMenuEditor : public QWidget
{
    Q_OBJECT

public:
    TksBarSubMenuEditor();
    ~TksBarSubMenuEditor() override;
    static TksBarSubMenuEditor *Current();

    TksBarItemLinks *Links() const { return FLinks; }
    // Binds the editor to Links; nullptr frees it.
    void SetLinks(TksBarItemLinks *Value);
    // The menu below the caption (nullptr while it is closed).
    TksBarSubMenuControl *SubMenu() const;
    // Shows the menu below the caption when it is not open (not while an item being dragged
    // would make the menu's sub item contain itself).
    void FormActivate();

    static constexpr int CaptionHeight = 18;
    QRect CloseButtonRect() const;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void moveEvent(QMoveEvent *Event) override;

private:
    void PlaceSubMenu();

    QPointer<TksBarItemLinks> FLinks;
    QMetaObject::Connection FLinksGone, FCustomizingEnds;
    QPoint FDragOffset;
    bool FMoving = false;
};

// Enters customizing mode for the links' manager and shows the editor bound to Links.
void ShowSubMenuEditor(TksBarItemLinks *Links);
