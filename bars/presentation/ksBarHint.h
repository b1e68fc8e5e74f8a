#pragma once
// Tool tips of all bars: one shared hint window and the timing around it.
//
//   UpdateHint(Show)  --1000 ms-->  ShowHintNow  --10000 ms-->  hidden
//   hidden because the pointer moved on  ->  for 400 ms a new hint shows at once
//
// The delays are TksDelay objects (ksBarTimers.h): tests fire them directly.

#include "bars/model/ksBar.h"
#include "bars/presentation/ksBarTimers.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class TksBarHintWindow : public QWidget
{
    Q_OBJECT

public:
    explicit TksBarHintWindow(QWidget *Parent = nullptr);

    // Sets the text and font, sizes the window to the text inside the work area of the
    // screen at Point and shows it there without activating it.
    void ActivateHint(const QPoint &Point, const QString &Text, TksBarManager *Manager);
    QString Text() const { return FText; }

    // Where a hint of Size goes for Point inside WorkArea.
    static QRect HintBounds(const QPoint &Point, const QSize &Size, const QRect &WorkArea);
    // The window size for Text in Font, words wrapped within MaxWidth.
    static QSize HintSize(const QString &Text, const QFont &Font, int MaxWidth);

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    QString FText;
};

class TksBarHints
{
public:
    static TksBarHints &Instance();

    // Called when the selected item control changes (Text empty; Link is the selected
    // control's link, nullptr when there is none or its bar is in menu mode) or for a bar
    // element with a fixed text (the mark, the expand button, the detach strip).
    void UpdateHint(
        TksBarManager *Manager, bool Show, const QString &Text = {}, TksBarItemLink *Link = nullptr);
    void ShowHintNow();
    void HideHint();
    // A manager that goes away or starts customizing drops its hint.
    void ManagerGone(TksBarManager *Manager);

    // The text an item's hint shows: the short part of its Hint, with the shortcut appended
    // when the manager asks for it; empty when nothing is to be shown.
    static QString ItemHintText(TksBarItemLink *Link, TksBarManager *Manager);

    TksBarHintWindow *Window();
    bool HintShown() const { return FHintShown; }
    bool QuickReshow() const { return FQuickReshow; }
    TksDelay &ShowTimer() { return FShowTimer; }
    TksDelay &QuickReshowTimer() { return FQuickReshowTimer; }

    // The pointer position (tests set a fixed one) and the check that the item control
    // under the pointer is still the selected one.
    std::function<QPoint()> PointerPos;
    std::function<bool(TksBarItemLink *)> StillUnderPointer;

    static constexpr int ShowDelay = 1000;
    static constexpr int HideDelay = 10000;
    static constexpr int QuickReshowDelay = 400;

private:
    TksBarHints();
    bool WindowVisible() const;
    // The hint's manager hides it when it starts customizing or goes away.
    void Watch(TksBarManager *Manager);

    QPointer<TksBarHintWindow> FWindow;
    QPointer<TksBarManager> FHintManager;
    QPointer<TksBarManager> FWatched;
    QMetaObject::Connection FWatchCustomizing, FWatchDestroyed;
    QPointer<TksBarItemLink> FLink;
    QString FHintText;
    bool FHintShown = false;
    bool FQuickReshow = false;
    TksDelay FShowTimer;
    TksDelay FQuickReshowTimer;
};
