/*
 * Builds a shown 600 by 400 form (by default) with a bar manager, a one-image list and the real
 * presentation installed, for tests that look at bars on screen. AddBar fills a bar with buttons
 * that use the single image, docks it and makes it visible, then settles the event queue so its
 * control is in place. Send and Click build mouse events and deliver them straight to a widget,
 * with no real cursor, and Settle flushes deferred deletions around an event-processing pass.
 */
#pragma once
// A shown form with a bar manager, its presentation and one 16 x 16 image, for the tests of
// bars on screen; synthetic mouse events go straight to the widgets.

#include "bars/model/ksBar.h"
#include "bars/presentation/ksBarControl.h"
#include "bars/presentation/ksBarDock.h"
#include "platform/ImageList.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <memory>

struct ScreenForm
{
    explicit ScreenForm(TksBarManagerStyle Style = bmsEnhanced, int Width = 600)
    {
        form = std::make_unique<QWidget>();
        form->resize(Width, 400);
        form->move(100, 100);
        manager = new TksBarManager(form.get());
        manager->SetStyle(Style);
        manager->SetUseSystemFont(false);
        images = new TImageList(form.get(), 16, 16);
        QPixmap glyph(16, 16);
        glyph.fill(Qt::transparent);
        // A transparent 16 x 16 pixmap with a 10 x 10 filled square at (3, 3), so each button has
        // a visible glyph at image index 0.
        QPainter(&glyph).fillRect(3, 3, 10, 10, QColor(0, 0, 160));
        images->Add(glyph);
        manager->SetImages(images);
        presentation = TksBarPresentation::Install(manager);
        form->show();
    }
    TksBarButton *AddButton(TksBar *Bar, const QString &Name)
    {
        auto *button = new TksBarButton(form.get());
        button->SetName(Name);
        button->SetCaption(Name);
        button->SetImageIndex(0);
        // Every button gets its own new link at the end of the bar's links.
        Bar->ItemLinks()->Add()->SetItem(button);
        return button;
    }
    TksBar *AddBar(const QString &Caption, int Buttons, TksBarDockingStyle Side = dsTop)
    {
        TksBar *bar = manager->Bars()->Add();
        bar->SetName(Caption);
        bar->SetCaption(Caption);
        for (int i = 0; i < Buttons; ++i)
            AddButton(bar, QStringLiteral("%1Button%2").arg(Caption).arg(i));
        bar->SetDockingStyle(Side);
        bar->SetVisible(true);
        Settle();
        return bar;
    }
    // Null if the bar has no control or its control is not a TksBarControl.
    static TksBarControl *Control(TksBar *Bar) { return dynamic_cast<TksBarControl *>(Bar->Control()); }
    static TksBarItemControl *ItemControl(TksBarItemLink *Link)
    {
        return Link ? static_cast<TksBarItemControl *>(Link->Control()) : nullptr;
    }
    static void Settle()
    {
        // processEvents does not run deferredDelete events on its own, so they are sent
        // explicitly; the second pass catches deletions queued while processing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void Send(
        QWidget *W, QEvent::Type Type, const QPoint &Local, Qt::MouseButton Button = Qt::LeftButton)
    {
        const QPoint global = W->mapToGlobal(Local);
        // Follows Qt's convention that buttons holds the state after the event: a press of the
        // left button has button and buttons both left, a release has button left and buttons
        // empty, and a move has both empty.
        const Qt::MouseButton button = Type == QEvent::MouseMove ? Qt::NoButton : Button;
        const Qt::MouseButtons buttons = Type == QEvent::MouseButtonRelease || Type == QEvent::MouseMove
            ? Qt::MouseButtons()
            : Qt::MouseButtons(Button);
        QMouseEvent e(Type, Local, global, button, buttons, Qt::NoModifier);
        // Delivered synchronously to W, so the widget has handled the event by the time Send
        // returns.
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
};
