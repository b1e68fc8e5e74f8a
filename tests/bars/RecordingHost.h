/*
 * Stands in for the on-screen presentation of a bar manager. Each bar, submenu and item control
 * the manager asks for is a plain recording object that appends every change notification it gets.
 * The host keeps lists of the live controls, and each control's destructor removes it from its
 * list, so a test can see which controls currently exist. Dock and item notifications sent to the
 * host itself are kept as pairs, so a test can count, for example, how often a dock was
 * re-arranged.
 */
#pragma once
// A presentation that records what the model tells it: bar controls, submenu controls and
// item controls are plain objects that log their notifications, so tests can check which
// control was told what, and how often the docks were re-arranged.

#include "bars/model/ksBar.h"

#include <QList>
#include <QPair>
#include <QString>

struct RecordingHost;

struct RecordingItemControl : IksBarItemControl
{
    RecordingItemControl(RecordingHost *AHost, TksBarItemLink *ALink, QString AClass)
        : Host(AHost)
        , Link(ALink)
        , ControlClass(std::move(AClass))
    { }
    // Defined after RecordingHost, because it needs the complete host type to reach ItemControls.
    ~RecordingItemControl() override;
    void ItemControlChanged(TksItemControlChange Change) override { Changes.append(Change); }
    bool IsActive() const override { return Active; }
    bool IsEditing() const override { return Editing; }
    QString EditText() const override { return Text; }
    void SetEditText(const QString &Value) override { Text = Value; }
    int Count(TksItemControlChange Change) const { return int(Changes.count(Change)); }

    RecordingHost *Host;
    TksBarItemLink *Link;
    QString ControlClass;
    QList<TksItemControlChange> Changes;
    bool Active = false;
    bool Editing = false;
    QString Text;
};

struct RecordingBarControl : IksBarControl
{
    RecordingBarControl(RecordingHost *AHost, TksBar *ABar, TksBarItemLinks *ALinks)
        : Host(AHost)
        , Bar(ABar)
        , Links(ALinks)
    { }
    ~RecordingBarControl() override;
    void BarControlChanged(TksBarControlChange Change) override { Changes.append(Change); }
    void ShowDocked(TksDockControl *Dock, TksBarDockingStyle Style, const QPoint &) override
    {
        DockedIn = Dock;
        Side = Style;
    }
    // Floating only resets Side; DockedIn keeps the last dock it was shown in.
    void ShowFloating(const QPoint &, bool) override { Side = dsNone; }
    // Submenu controls are created with a null Bar, so only toolbar controls answer true.
    bool IsToolbar() const override { return Bar != nullptr; }
    TksBarDockingStyle DockingStyle() const override { return Side; }
    TksBarItemLinks *OpenedFromLinks() const override { return OpenedFrom; }
    QRect ClientRect() const override { return Client; }
    int Count(TksBarControlChange Change) const { return int(Changes.count(Change)); }

    RecordingHost *Host;
    TksBar *Bar;
    TksBarItemLinks *Links;
    TksDockControl *DockedIn = nullptr;
    TksBarDockingStyle Side = dsNone;
    TksBarItemLinks *OpenedFrom = nullptr;
    QRect Client;
    QList<TksBarControlChange> Changes;
};

struct RecordingHost : IksBarManagerHost
{
    IksBarControl *CreateBarControl(TksBar *Bar) override
    {
        // A toolbar's control records the bar's own item links.
        auto *c = new RecordingBarControl(this, Bar, Bar->ItemLinks());
        BarControls.append(c);
        ++BarControlsCreated;
        return c;
    }
    // Submenu controls go into BarControls but are not counted in BarControlsCreated, which counts
    // only toolbar controls.
    IksBarControl *CreateSubMenuControl(TksBarItemLinks *Links) override
    {
        auto *c = new RecordingBarControl(this, nullptr, Links);
        BarControls.append(c);
        return c;
    }
    IksBarItemControl *CreateItemControl(TksBarItemLink *Link, const QString &ControlClass) override
    {
        auto *c = new RecordingItemControl(this, Link, ControlClass);
        ItemControls.append(c);
        return c;
    }
    void DockChanged(TksDockControl *Dock, TksDockChange Change) override
    {
        DockChanges.append({Dock, Change});
    }
    void ItemChanged(TksBarItem *Item, TksItemControlChange Change) override
    {
        ItemChanges.append({Item, Change});
    }
    void CustomizingModeChanged(bool On) override { CustomizingForm = On; }

    int DockChangeCount(TksDockChange Change) const
    {
        int n = 0;
        for (const auto &c : DockChanges)
            n += c.second == Change;
        return n;
    }
    // The casts are unchecked and only valid while this recording host created the control; a bar
    // or link without a control gives null.
    RecordingBarControl *ControlOf(const TksBar *Bar) const
    {
        return static_cast<RecordingBarControl *>(Bar->Control());
    }
    static RecordingItemControl *ControlOf(const TksBarItemLink *Link)
    {
        return static_cast<RecordingItemControl *>(Link->Control());
    }

    QList<RecordingBarControl *> BarControls;
    QList<RecordingItemControl *> ItemControls;
    int BarControlsCreated = 0;
    QList<QPair<TksDockControl *, TksDockChange>> DockChanges;
    QList<QPair<TksBarItem *, TksItemControlChange>> ItemChanges;
    bool CustomizingForm = false;
};

// Keeps ItemControls holding only live controls, so a test can check that hiding a bar left no
// item controls behind.
inline RecordingItemControl::~RecordingItemControl()
{
    Host->ItemControls.removeAll(this);
}

inline RecordingBarControl::~RecordingBarControl()
{
    Host->BarControls.removeAll(this);
}
