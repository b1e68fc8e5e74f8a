/*
 * Builds a bare form with a bar manager whose host is the recording presentation, and offers
 * helpers that add bars, create items on the form and link items into a bar's or an item's links.
 */
#pragma once
// A form with its manager and the recording presentation, for the model tests.

#include "RecordingHost.h"

#include <QWidget>
#include <memory>

struct BarFixture
{
    BarFixture()
    {
        form = std::make_unique<QWidget>();
        manager = new TksBarManager(form.get());
        manager->SetHost(&host);
    }
    TksBar *AddBar(const QString &Caption, TksBarDockingStyle Style = dsTop, bool Visible = true)
    {
        TksBar *bar = manager->Bars()->Add();
        bar->SetCaption(Caption);
        bar->SetDockingStyle(Style);
        bar->SetVisible(Visible);
        return bar;
    }
    template<class T = TksBarButton> T *AddItem(const QString &Name, int Category = 0)
    {
        // Items are created with the form as their owner argument and belong to no bar until Link
        // adds them to some links.
        auto *item = new T(form.get());
        item->SetName(Name);
        item->SetCategory(Category);
        return item;
    }
    TksBarItemLink *Link(TksBarItemLinks *Links, TksBarItem *Item)
    {
        TksBarItemLink *link = Links->Add();
        link->SetItem(Item);
        return link;
    }
    // Declared before form so it is destroyed after it: recording controls that are destroyed
    // along with the form remove themselves from this host's lists.
    RecordingHost host;
    std::unique_ptr<QWidget> form;
    TksBarManager *manager;
};
