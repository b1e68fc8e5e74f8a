#pragma once
// A host for any window on a bar (TksBarControlContainerItem): on a toolbar the item's Control
// sits at the item's place in a borderless host window with the bar's background, and the item
// is as large as the control. In a menu, while customizing or without a control the item is
// drawn instead: as a command in menus, as a hatched placeholder on toolbars.
//
// The item follows its control: a resize re-lays out the bars, and a control destroyed
// elsewhere is forgotten. Released (or when the item goes), the control returns to the parent
// it had before, hidden.

#include "bars/model/ksBarItems.h"
#include "bars/presentation/ksBarItemControls.h"

#include <QPointer>
#include <QWidget>

class TksBarControlContainerItem : public TksBarItem
{
    Q_OBJECT
    Q_PROPERTY(QWidget *Control READ Control WRITE SetControl)

public:
    Q_INVOKABLE explicit TksBarControlContainerItem(QObject *AOwner = nullptr);
    ~TksBarControlContainerItem() override;

    QWidget *Control() const { return FControl; }
    // Raises EComponentError when another container item of the same manager hosts the
    // control already; the assignment is refused then.
    void SetControl(QWidget *Value);
    // The parent the control had before it was assigned.
    QWidget *HomeParent() const { return FHomeParent; }
    // Puts a hosted control back under its home parent, hidden. When that parent has gone
    // meanwhile (a form tears down its panels before its bars), the control goes too: nothing
    // else would free it.
    void ReturnHome(QWidget *Control);
    // The control's own size, not the one a client-aligned item stretches it to; and the size
    // the host gives it (its resize to that size is no change of its own).
    QSize NaturalSize() const { return FNaturalSize; }
    void SetHostedSize(const QSize &Value) { FHostedSize = Value; }

    bool HostsWindow() const override { return true; }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void ReleaseControl();

    QPointer<QWidget> FControl;
    QPointer<QWidget> FHomeParent;
    bool FHadHomeParent = false;
    QSize FNaturalSize, FHostedSize;
};

class TksBarControlContainerControl : public TksBarItemControl
{
public:
    using TksBarItemControl::TksBarItemControl;
    ~TksBarControlContainerControl() override;

    TksBarControlContainerItem *Container() const;
    // The control is shown in its host (a toolbar, not customizing, with a control).
    bool Hosting() const;
    QWidget *Host() const { return FHost; }
    bool CanSelect() const override { return !Hosting() && TksBarItemControl::CanSelect(); }
    int GetWidth() const override;
    int GetHeight() const override;
    void Arranged() override;
    void Paint(QPainter *Painter, const QRect &R, TksItemPaintMode Mode) override;
    void ItemControlChanged(TksItemControlChange Change) override;
    // "The place for the " and the control's name, or the item's caption without a control.
    QString PlaceholderText() const;

private:
    void PlaceControl();
    void HideHost();

    QPointer<QWidget> FHost;
};
