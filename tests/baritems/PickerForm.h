/*
 * Builds a shown test window holding a bar manager and one toolbar, so picker items can be placed
 * on the bar and driven by mouse events. The constructor registers the extended item classes
 * before it creates any item. Add places each item on the bar through a new item link. Show docks
 * the bar and drains the event queue, and only after that does ItemControl find the controls the
 * presentation has built. The destructor closes open menus before the form and its children are
 * freed.
 */
#pragma once
// A shown form with a bar manager, its presentation and one toolbar, for the tests of the picker
// items on screen. Synthetic mouse events go straight to the widgets.

#include "baritems/ksBarExtItems.h"
#include "bars/model/ksBar.h"
#include "bars/presentation/ksBarControl.h"
#include "bars/presentation/ksBarDock.h"
#include "bars/presentation/ksBarSubMenu.h"
#include "platform/Fonts.h"

#include <QApplication>
#include <QMouseEvent>
#include <memory>

struct PickerForm
{
    explicit PickerForm(TksBarManagerStyle Style = bmsEnhanced)
    {
        // Registration comes before any item is created. A second call adds nothing, as the
        // registration test checks.
        RegisterExtItems();
        form = std::make_unique<QWidget>();
        form->resize(600, 400);
        form->move(50, 50);
        // The manager is parented to the form, so the form's unique_ptr frees it. The raw pointers
        // held below are not owned.
        manager = new TksBarManager(form.get());
        manager->SetStyle(Style);
        manager->SetUseSystemFont(false);
        // A fixed font instead of the system one, so the sizes the tests compare depend on this
        // font alone.
        manager->SetFont(MakeFont(QStringLiteral("Tahoma"), 11));
        presentation = TksBarPresentation::Install(manager);
        bar = manager->Bars()->Add();
        bar->SetCaption(QStringLiteral("Pickers"));
        form->show();
    }
    // Drop-downs and menus a test left open are closed while the form they belong to still exists.
    ~PickerForm() { TksMenuSystem::Instance().CloseAll(); }
    template<class T> T *Add(const QString &Name, int Width = 120)
    {
        auto *item = new T(form.get());
        item->SetName(Name);
        item->SetCaption(Name);
        item->SetWidth(Width);
        // The form owns the item as its parent. The link is what places it on the bar, in Add
        // order, so the first Add is index 0 for ItemControl.
        bar->ItemLinks()->Add()->SetItem(item);
        return item;
    }
    void Show()
    {
        bar->SetDockingStyle(dsTop);
        bar->SetVisible(true);
        Settle();
    }
    template<class C = TCustomksBarComboControl> C *ItemControl(int Index) const
    {
        // dynamic_cast gives nullptr when the link's control is not a C.
        return dynamic_cast<C *>(bar->ItemLinks()->Items(Index)->Control());
    }
    static void Settle()
    {
        // Deferred deletions are flushed both before and after the queued events. Controls
        // replaced while events run are then gone before a test looks controls up again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::unique_ptr<QWidget> form;
    TksBarManager *manager;
    TksBarPresentation *presentation;
    TksBar *bar;
};

// Mouse events with the left button as a person holds it: pressed from the press to the release.
inline void SendMouse(QWidget *W, QEvent::Type Type, const QPoint &Local)
{
    // button is the one that changed, which is none for a move. buttons is the state after the
    // event: left held for a press or a move, empty after a release.
    const Qt::MouseButton button = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = Type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::LeftButton;
    QMouseEvent e(Type, QPointF(Local), QPointF(W->mapToGlobal(Local)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(W, &e);
}

// A press and a release at one point, with no move between them.
inline void ClickAt(QWidget *W, const QPoint &Local)
{
    SendMouse(W, QEvent::MouseButtonPress, Local);
    SendMouse(W, QEvent::MouseButtonRelease, Local);
}
