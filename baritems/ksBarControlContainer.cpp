/*
 * Lets a bar item carry an ordinary widget, which its bar control shows inside a host child of the
 * bar window while on a toolbar. SetControl records where the widget came from and its own size,
 * then watches it through an event filter and its destroyed signal. Arranged leads to
 * PlaceControl, which creates the host when first needed, reparents the widget into it and sizes
 * it. The item and control share FHostedSize: PlaceControl writes it, and eventFilter reads it to
 * tell host-imposed resizes from the widget's own. ReleaseControl, ReturnHome and the host's
 * GiveBack hand the widget back.
 */
#include "baritems/ksBarControlContainer.h"

#include "baritems/ksBarExtTypes.h"
#include "bars/model/ksBar.h"
#include "bars/presentation/ksBarControl.h"
#include "bars/presentation/ksBarPainter.h"
#include "platform/Exceptions.h"

#include <QEvent>
#include <QPainter>
#include <QResizeEvent>

using namespace ksBarPainter;

namespace {

// Where a hosted control sits on its bar. Going away (its bar control freed, by the model or by
// Qt), it first gives the control back to the parent it came from, so that the control never
// goes down with a bar.
class TksControlHost : public QWidget
{
public:
    TksControlHost(QWidget *Parent, TksBarControlContainerItem *Item)
        : QWidget(Parent)
        , FItem(Item)
    {
        setObjectName(QStringLiteral("ControlHost"));
        // Auto-fill paints the host with the Window colour that PlaceControl sets, so a control
        // narrower than the item shows bar background around it.
        setAutoFillBackground(true);
    }
    // Runs before QWidget's destructor would delete the children, so the hosted control is moved
    // out first.
    ~TksControlHost() override { GiveBack(); }
    void GiveBack()
    {
        // Only direct children are handed back; the control's own children travel with it.
        for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // FItem is a QPointer, so once the item is freed every child takes the else branch, as
            // does any child that is not the item's current control: it is hidden and left without
            // a parent.
            if (FItem && FItem->Control() == child) {
                FItem->ReturnHome(child);
            } else {
                child->hide();
                child->setParent(nullptr);
            }
        }
    }

private:
    QPointer<TksBarControlContainerItem> FItem;
};

} // namespace

// [SECTION] TksBarControlContainerItem

TksBarControlContainerItem::TksBarControlContainerItem(QObject *AOwner)
    : TksBarItem(AOwner)
{ }

TksBarControlContainerItem::~TksBarControlContainerItem()
{
    ReleaseControl();
}

void TksBarControlContainerItem::SetControl(QWidget *Value)
{
    // Assigning the same widget again, or null twice, changes nothing and keeps the recorded
    // sizes.
    if (FControl == Value)
        return;
    // The duplicate check runs before any state changes, so after the throw the old control is
    // still hosted.
    if (Value && FBarManager) {
        for (int i = 0; i < FBarManager->ItemCount(); ++i) {
            auto *other = qobject_cast<TksBarControlContainerItem *>(FBarManager->Items(i));
            if (other && other != this && other->Control() == Value)
                throw EComponentError(ksBarExtStrs::sksCannotAssignControl);
        }
    }
    // The previous control goes home before the new one is taken.
    ReleaseControl();
    FControl = Value;
    if (Value) {
        FHomeParent = Value->parentWidget();
        // FHomeParent is a QPointer and turns null both when there never was a parent and when the
        // parent was destroyed; this flag tells the two apart for ReturnHome.
        FHadHomeParent = FHomeParent != nullptr;
        FNaturalSize = Value->size();
        // An empty hosted size means any resize other than the natural one counts as the control's
        // own.
        FHostedSize = QSize();
        Value->installEventFilter(this);
        // A control destroyed elsewhere is forgotten: the bars lay out without it.
        connect(Value, &QObject::destroyed, this, [this] {
            // FControl, a QPointer, is already null here; clearing the home as well leaves nothing
            // to return.
            FHomeParent = nullptr;
            if (!IsLoading())
                NotifyControls(iccSize);
        });
    }
    // While loading no re-layout is requested.
    if (!IsLoading())
        NotifyControls(iccSize);
}

void TksBarControlContainerItem::ReleaseControl()
{
    QWidget *control = FControl;
    if (!control)
        return;
    // FControl is cleared before ReturnHome, so ReturnHome's own detach branch does not run; the
    // filter and the connection are removed here instead.
    FControl = nullptr;
    control->removeEventFilter(this);
    disconnect(control, &QObject::destroyed, this, nullptr);
    ReturnHome(control);
    FHomeParent = nullptr;
    FHadHomeParent = false;
}

void TksBarControlContainerItem::ReturnHome(QWidget *Control)
{
    // The home parent existed but has since been destroyed. The control is detached first when it
    // is the current one, so deleting it does not fire the destroyed handler and ask for a layout.
    if (FHadHomeParent && !FHomeParent) {
        if (Control == FControl) {
            FControl = nullptr;
            Control->removeEventFilter(this);
            disconnect(Control, &QObject::destroyed, this, nullptr);
        }
        delete Control;
        return;
    }
    // Back where it came from, hidden, unless it is there already.
    if (Control->parentWidget() != FHomeParent) {
        Control->hide();
        // With no home parent ever recorded, FHomeParent is null and the control becomes a hidden
        // top-level widget.
        Control->setParent(FHomeParent);
    }
}

bool TksBarControlContainerItem::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == FControl && Event->type() == QEvent::Resize) {
        // Sizes the host gives it (a client-aligned item) come back here too: only a size the
        // control took by itself re-lays out the bars.
        const QSize size = static_cast<QResizeEvent *>(Event)->size();
        // For example, when the host stretches a client-aligned control to 200 x 22, FHostedSize
        // is 200 x 22 and that event is ignored; when the control resizes itself to 120 x 30, that
        // becomes its natural size and the bars re-lay out.
        if (size != FHostedSize && size != FNaturalSize) {
            FNaturalSize = size;
            if (!IsLoading())
                NotifyControls(iccSize);
        }
    }
    // The filter never consumes the event.
    return TksBarItem::eventFilter(Watched, Event);
}

// [SECTION] TksBarControlContainerControl

TksBarControlContainerControl::~TksBarControlContainerControl()
{
    if (FHost) {
        // The control is handed back before the host is deleted, so it is not deleted as the
        // host's child.
        static_cast<TksControlHost *>(FHost.data())->GiveBack();
        delete FHost.data();
    }
}

TksBarControlContainerItem *TksBarControlContainerControl::Container() const
{
    return qobject_cast<TksBarControlContainerItem *>(Item());
}

bool TksBarControlContainerControl::Hosting() const
{
    TksBarControlContainerItem *item = Container();
    TksBarManager *manager = BarManager();
    // Hosting is refused in customize and design modes and off toolbars, even with a control
    // assigned.
    return item && item->Control() && InToolbar() && manager && !manager->IsCustomizing()
        && !manager->IsDesigning();
}

QString TksBarControlContainerControl::PlaceholderText() const
{
    TksBarControlContainerItem *item = Container();
    if (item && item->Control())
        return ksBarExtStrs::sksPlaceForControl + item->Control()->objectName();
    // Without a control, the caption with its accelerator stripped names the placeholder.
    return ksBarExtStrs::sksPlaceForControl + StripAccelerator(GetCaption());
}

int TksBarControlContainerControl::GetWidth() const
{
    TksBarControlContainerItem *item = Container();
    // When hosting, the item takes the control's natural width. Otherwise it is as wide as the
    // placeholder text plus 8, matching the 4-pixel insets in Paint: text 92 pixels wide gives
    // 100. Without a bar the width is 100.
    if (item && item->Control() && InToolbar())
        return item->NaturalSize().width();
    if (!FParent)
        return 100;
    return QFontMetrics(FParent->BarFont()).horizontalAdvance(PlaceholderText()) + 8;
}

int TksBarControlContainerControl::GetHeight() const
{
    TksBarControlContainerItem *item = Container();
    if (item && item->Control() && InToolbar())
        return item->NaturalSize().height();
    TksBarManager *manager = BarManager();
    const int text = FParent ? FParent->TextItemHeight() : 20;
    // Without a bar and without a manager this is max(20, 22) = 22.
    return std::max(text, manager ? manager->ButtonHeight() : 22);
}

void TksBarControlContainerControl::ItemControlChanged(TksItemControlChange Change)
{
    TksBarItemControl::ItemControlChanged(Change);
    // Any change that ends hosting, such as customizing starting, hides the host and returns the
    // control.
    if (!Hosting())
        HideHost();
}

void TksBarControlContainerControl::HideHost()
{
    if (!FHost)
        return;
    static_cast<TksControlHost *>(FHost.data())->GiveBack();
    // The host is kept for reuse, not deleted.
    FHost->hide();
}

void TksBarControlContainerControl::Arranged()
{
    PlaceControl();
}

void TksBarControlContainerControl::PlaceControl()
{
    const QRect r = ItemRect();
    // An empty item rect, such as an item that is not placed, also hides the host.
    if (!Hosting() || r.isEmpty()) {
        HideHost();
        return;
    }
    TksBarControlContainerItem *item = Container();
    QWidget *control = item->Control();
    // Created once as a child of the bar window and reused on later arrangements.
    if (!FHost)
        FHost = new TksControlHost(FParent, item);
    QPalette palette = FHost->palette();
    palette.setColor(QPalette::Window, FParent->BackgroundColor());
    FHost->setPalette(palette);
    FHost->setGeometry(r);
    if (control->parentWidget() != FHost)
        control->setParent(FHost);
    // A client-aligned item is stretched along its line; the control fills it.
    const QSize size = item->Align() == iaClient ? r.size() : item->NaturalSize();
    // Must be set before setGeometry, whose resize event reaches eventFilter.
    item->SetHostedSize(size);
    control->setGeometry(QRect(QPoint(0, 0), size));
    control->show();
    FHost->show();
}

void TksBarControlContainerControl::Paint(QPainter *P, const QRect &R, TksItemPaintMode Mode)
{
    if (!FParent)
        return;
    P->fillRect(R, FParent->BackgroundColor());
    // While hosting the host covers the rect, and in a menu only the background is painted here.
    if (Hosting() || Mode == ipmMenu)
        return;
    // The placeholder: framed and hatched in the shadow colour, with the control's name.
    const QColor shadow = Sys(clBtnShadow);
    P->save();
    P->setClipRect(R);
    P->setPen(shadow);
    // Each line rises one rect height over one height of width, so it runs at 45 degrees. Starting
    // one height left of R lets the lines cover the left corner too. The lines are 6 pixels apart,
    // and the clip keeps them inside R.
    for (int x = R.left() - R.height(); x < R.right(); x += 6)
        P->drawLine(x, R.bottom(), x + R.height(), R.top());
    P->restore();
    Frame(P, R, shadow);
    P->setFont(FParent->BarFont());
    P->setPen(GetEnabled() ? Sys(clBtnText) : Sys(clGrayText));
    const QRect text = R.adjusted(4, 1, -4, -1);
    // A band of background behind the label, 2 pixels inside the text rect at top and bottom and
    // no wider than it, keeps the text readable over the hatching.
    P->fillRect(QRect(text.left(), text.top() + 2,
                    std::min(text.width(), QFontMetrics(P->font()).horizontalAdvance(PlaceholderText())),
                    text.height() - 4),
        FParent->BackgroundColor());
    P->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, PlaceholderText());
}
