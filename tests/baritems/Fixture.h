/*
 * Test fixture that builds and shows a 700 by 400 form holding a bar manager in the given style,
 * an image list of three 16 by 16 coloured glyphs, the installed presentation and one bar named
 * Bar. Tests add items with Add, dock and show the bar with Show, and reach its painted controls
 * through BarControl, Control and Shot. Send and Click deliver mouse events straight to a widget
 * through sendEvent, and Settle runs pending events and deferred deletions after each step that
 * changes the screen.
 */
#pragma once
// A shown form with a bar manager, its presentation and the extended items registered, for the
// tests of the extended items on screen; synthetic mouse events go straight to the widgets.

#include "baritems/ksBarExtItems.h"
#include "bars/model/ksBar.h"
#include "bars/presentation/ksBarControl.h"
#include "bars/presentation/ksBarDock.h"
#include "bars/presentation/ksBarSubMenu.h"
#include "platform/ImageList.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <memory>

struct ExtForm
{
    explicit ExtForm(TksBarManagerStyle Style = bmsEnhanced)
    {
        // The extended item classes are registered before anything is created.
        RegisterExtItems();
        form = std::make_unique<QWidget>();
        form->resize(700, 400);
        form->move(40, 40);
        manager = new TksBarManager(form.get());
        manager->SetStyle(Style);
        manager->SetUseSystemFont(false);
        images = new TImageList(form.get(), 16, 16);
        for (QColor c : {QColor(0, 0, 160), QColor(160, 0, 0), QColor(0, 160, 0)}) {
            QPixmap glyph(16, 16);
            glyph.fill(Qt::transparent);
            // Each glyph is a 12 by 12 square on a transparent ground, two pixels in from every
            // edge.
            QPainter(&glyph).fillRect(2, 2, 12, 12, c);
            images->Add(glyph);
        }
        manager->SetImages(images);
        presentation = TksBarPresentation::Install(manager);
        bar = manager->Bars()->Add();
        bar->SetName("Bar");
        bar->SetCaption("Bar");
        form->show();
    }
    ~ExtForm()
    {
        // Closes open menus, then flushes their pending deletions while the form still exists, as
        // the destructor body runs before the members are destroyed.
        TksMenuSystem::Instance().CloseAll();
        Settle();
    }
    template<class T> T *Add(const QString &Caption, TksBar *On = nullptr)
    {
        // The item is owned by the form and linked onto On, or onto the fixture's bar when On is
        // null.
        auto *item = new T(form.get());
        item->SetCaption(Caption);
        (On ? On : bar)->ItemLinks()->Add()->SetItem(item);
        return item;
    }
    void Show(TksBarDockingStyle Side = dsTop)
    {
        bar->SetDockingStyle(Side);
        bar->SetVisible(true);
        Settle();
    }
    TksBarControl *BarControl() const { return dynamic_cast<TksBarControl *>(bar->Control()); }
    template<class C = TksBarItemControl> C *Control(int Index) const
    {
        // Gives null when the item's control is not a C.
        return dynamic_cast<C *>(static_cast<TksBarItemControl *>(bar->ItemLinks()->Items(Index)->Control()));
    }
    // The toolbar painted, as the user sees it.
    QImage Shot() const { return BarControl()->grab().toImage(); }
    static void Settle()
    {
        // Deferred deletions are flushed before and after processing events, so deletions posted
        // while events run are also carried out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void Send(QWidget *W, QEvent::Type Type, const QPoint &Local)
    {
        // The press reports the left button held and the release reports none held, while both
        // name the left button as the one that changed.
        const Qt::MouseButtons buttons = Type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent e(Type, Local, W->mapToGlobal(Local), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(W, &e);
    }
    static void Click(QWidget *W, const QPoint &Local)
    {
        Send(W, QEvent::MouseButtonPress, Local);
        Send(W, QEvent::MouseButtonRelease, Local);
    }
    std::unique_ptr<QWidget> form;
    TksBarManager *manager;
    TImageList *images;
    TksBarPresentation *presentation;
    TksBar *bar;
};
