/*
 * Shows the tool tips of all bars in one shared window, driven by two delays. UpdateHint stores
 * the text and the link, then starts the show delay, or shows the hint at once while a hint is
 * visible or quick reshow is on. ShowHintNow resolves the text, either the fixed text or the
 * item's hint, shows the window and reuses the same delay as the hide delay. Hiding because the
 * pointer moved on turns quick reshow on for a short time; the watched manager starting to
 * customize or being destroyed drops the hint.
 */
#include "bars/presentation/ksBarHint.h"

#include "platform/Colors.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace {

// Uses the screen under P, otherwise the primary screen; the fixed 800x600 area applies only when
// no screen exists.
QRect WorkAreaAt(const QPoint &P)
{
    QScreen *screen = QGuiApplication::screenAt(P);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

} // namespace

// [SECTION] TksBarHintWindow

TksBarHintWindow::TksBarHintWindow(QWidget *Parent)
    : QWidget(Parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

// Adds 3 pixels of padding on each side: the text wraps within MaxWidth-6 (at least 1) with
// practically unlimited height, and 6 is added back each way. Example: text measuring 120x16 gives
// a 126x22 window.
QSize TksBarHintWindow::HintSize(const QString &Text, const QFont &Font, int MaxWidth)
{
    const QFontMetrics fm(Font);
    const QRect r = fm.boundingRect(
        QRect(0, 0, std::max(1, MaxWidth - 6), 100000), Qt::TextWordWrap | Qt::TextExpandTabs, Text);
    return QSize(r.width() + 6, r.height() + 6);
}

// Example: work area 0..1023 x 0..767, point (1000,760), size 100x30. The right edge 1099 is moved
// to 1023 (left 924), and the bottom 789 > 767 moves the top to 710, above the pointer. The left
// and top checks come last, so an oversized hint keeps its top-left corner inside the area.
QRect TksBarHintWindow::HintBounds(const QPoint &Point, const QSize &Size, const QRect &WorkArea)
{
    QRect r(Point, Size);
    if (r.right() > WorkArea.right())
        r.moveRight(WorkArea.right());
    if (r.bottom() > WorkArea.bottom())
        r.moveTop(Point.y() - 50);
    if (r.left() < WorkArea.left())
        r.moveLeft(WorkArea.left());
    if (r.top() < WorkArea.top())
        r.moveTop(WorkArea.top());
    return r;
}

// The manager's font is used unless there is no manager or it uses the system font, in which case
// the application font is used; wrapping is limited to the whole work-area width.
void TksBarHintWindow::ActivateHint(const QPoint &Point, const QString &Text, TksBarManager *Manager)
{
    FText = Text;
    QFont font = Manager ? Manager->Font() : QWidget::font();
    if (!Manager || Manager->UseSystemFont())
        font = QGuiApplication::font();
    setFont(font);
    const QRect wa = WorkAreaAt(Point);
    setGeometry(HintBounds(Point, HintSize(Text, font, wa.width()), wa));
    show();
    raise();
    update();
}

// The text inset of 3 pixels matches the padding in HintSize.
void TksBarHintWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, ColorToQColor(clInfoBk));
    // Raised outer edge.
    p.setPen(ColorToQColor(clBtnHighlight));
    p.drawLine(r.topLeft(), r.topRight() - QPoint(1, 0));
    p.drawLine(r.topLeft(), r.bottomLeft() - QPoint(0, 1));
    p.setPen(ColorToQColor(clBtnShadow));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.setPen(ColorToQColor(clInfoText));
    p.drawText(
        r.adjusted(3, 3, 0, 0), Qt::TextWordWrap | Qt::TextExpandTabs | Qt::AlignLeft | Qt::AlignTop, FText);
}

// [SECTION] TksBarHints

TksBarHints &TksBarHints::Instance()
{
    // Created on first use and shared by every manager.
    static TksBarHints hints;
    return hints;
}

// FShowTimer serves both delays: on expiry, a shown hint is hidden through UpdateHint(false),
// which does not start quick reshow, and a pending one is shown.
TksBarHints::TksBarHints()
{
    FShowTimer.SetOnExpire([this] {
        if (FHintShown)
            UpdateHint(FHintManager, false);
        else if (FHintManager)
            ShowHintNow();
    });
    FQuickReshowTimer.SetOnExpire([this] { FQuickReshow = false; });
    PointerPos = [] { return QCursor::pos(); };
}

// Created without a parent on first use, and again if the window has been destroyed.
TksBarHintWindow *TksBarHints::Window()
{
    if (!FWindow)
        FWindow = new TksBarHintWindow();
    return FWindow;
}

bool TksBarHints::WindowVisible() const
{
    return FWindow && FWindow->isVisible();
}

// The manager and the link are kept.
void TksBarHints::HideHint()
{
    FShowTimer.Stop();
    FHintShown = false;
    if (FWindow)
        FWindow->hide();
}

// Also acts when no manager is recorded, which covers a hint whose manager pointer was already
// cleared.
void TksBarHints::ManagerGone(TksBarManager *Manager)
{
    if (FHintManager == Manager || !FHintManager) {
        HideHint();
        FHintManager = nullptr;
        FLink = nullptr;
    }
}

// Only one manager is watched at a time; the old connections are dropped first.
void TksBarHints::Watch(TksBarManager *Manager)
{
    if (FWatched == Manager)
        return;
    QObject::disconnect(FWatchCustomizing);
    QObject::disconnect(FWatchDestroyed);
    FWatched = Manager;
    if (!Manager)
        return;
    FWatchCustomizing = QObject::connect(Manager, &TksBarManager::CustomizingChanged, [this](bool On) {
        if (On)
            ManagerGone(FWatched);
    });
    FWatchDestroyed = QObject::connect(Manager, &QObject::destroyed, [this] {
        // The pointers to it are cleared already: whatever hint is pending was its.
        FWatched = nullptr;
        ManagerGone(nullptr);
    });
}

// Calls for a customizing or designing manager, or one with hints off, are ignored and leave the
// current hint as it is. Every other call stops the timer, so the delay counts from the latest
// change. Example: moving from a hinted item to a spot without a hint (Show, no link, no text)
// hides the window and turns quick reshow on for 400 ms.
void TksBarHints::UpdateHint(TksBarManager *Manager, bool Show, const QString &Text, TksBarItemLink *Link)
{
    if (!Manager || Manager->IsCustomizing() || Manager->IsDesigning() || !Manager->ShowHint())
        return;
    FHintText = Text;
    FLink = Link;
    FHintShown = false;
    FShowTimer.Stop();
    if (Show && (Link || !Text.isEmpty())) {
        FHintManager = Manager;
        Watch(Manager);
        if (WindowVisible() || FQuickReshow)
            ShowHintNow();
        else
            FShowTimer.Start(ShowDelay);
        return;
    }
    if (WindowVisible()) {
        FWindow->hide();
        if (Show) {
            // The pointer moved on to something without a hint: the next one shows at once.
            FQuickReshowTimer.Stop();
            FQuickReshow = true;
            FQuickReshowTimer.Start(QuickReshowDelay);
        }
    }
}

// Only the part before the first '|' is used: "Save|Saves the file" with the shortcut Ctrl+S shows
// "Save (Ctrl+S)", where Ctrl+S is the shortcut's native text.
QString TksBarHints::ItemHintText(TksBarItemLink *Link, TksBarManager *Manager)
{
    TksBarItem *item = Link ? Link->Item() : nullptr;
    if (!item || !Manager)
        return {};
    if (!item->Enabled() && !Manager->ShowHintForDisabledItems())
        return {};
    QString text = item->Hint().section(QLatin1Char('|'), 0, 0);
    if (text.isEmpty())
        return {};
    if (Manager->ShowShortCutInHint() && item->ShortCut() != 0)
        text += QStringLiteral(" (") + QKeySequence(item->ShortCut()).toString(QKeySequence::NativeText)
            + QLatin1Char(')');
    return text;
}

// For item hints, an installed StillUnderPointer check skips showing once the pointer has left the
// control. The hint goes 20 px below the pointer. An empty resolved text goes through
// UpdateHint(false), which hides any visible window; after showing, the timer restarts as the hide
// delay.
void TksBarHints::ShowHintNow()
{
    TksBarManager *manager = FHintManager;
    if (!manager || (!FLink && FHintText.isEmpty()))
        return;
    if (FHintText.isEmpty() && StillUnderPointer && !StillUnderPointer(FLink))
        return;
    const QPoint at = PointerPos() + QPoint(0, 20);
    const QString text = FHintText.isEmpty() ? ItemHintText(FLink, manager) : FHintText;
    if (text.isEmpty()) {
        UpdateHint(manager, false);
        return;
    }
    Window()->ActivateHint(at, text, manager);
    FHintShown = true;
    FShowTimer.Start(HideDelay);
}
