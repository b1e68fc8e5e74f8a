// The owner form integration: the manager follows the events of its form (activation,
// minimizing, hiding, colours, fonts, screens) so that floating bars, which are windows of
// their own, stay in step with it; it saves its layout when it goes with the form; and the
// manager of an MDI frame merges the active child form's main menu into its own.
//
// Owner events, as Qt gives them:
//   WindowActivate / WindowDeactivate      floating bars shown / hidden (not in favour of one of
//                                          this manager's floating bars, another window of the
//                                          process that is no form, or the customizing form)
//   QGuiApplication::applicationStateChanged (inactive)
//                                          floating bars hidden, selection cleared
//   Hide                                   floating bars hidden
//   WindowStateChange                      minimized: floating windows hidden; restored or
//                                          maximized: shown again without activation
//   PaletteChange, ApplicationPaletteChange bars and docks repaint (child managers too)
//   FontChange, ApplicationFontChange      the system font is applied again
//   screens added, removed, resized        KeepBarsOnScreen
//   ChildAdded (a QMdiArea), Show          the MDI area is watched
//   the manager's destructor               the layout is saved (ksBarStore.cpp)

#include "bars/model/ksBar.h"
#include "platform/Application.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

QList<TksBar *> FloatingBars(const TksBarManager *Manager)
{
    QList<TksBar *> bars;
    TksBars *all = Manager->Bars();
    for (int i = 0; all && i < all->Count(); ++i) {
        TksBar *bar = all->Items(i);
        if (bar->DockingStyle() == dsNone && !bar->DockControl())
            bars.append(bar);
    }
    return bars;
}

QWidget *FloatingWindowOf(const TksBar *Bar)
{
    IksBarControl *control = Bar->Control();
    return control ? control->FloatingWindowWidget() : nullptr;
}

// The work area of the screen nearest the centre of a window.
QRect WorkAreaNear(const QWidget *Window)
{
    QScreen *screen = nullptr;
    if (Window) {
        const QPoint centre = Window->mapToGlobal(Window->rect().center());
        screen = QGuiApplication::screenAt(centre);
        if (!screen) {
            // Off every screen: the one whose work area lies nearest.
            qint64 best = std::numeric_limits<qint64>::max();
            for (QScreen *s : QGuiApplication::screens()) {
                const QRect a = s->availableGeometry();
                const qint64 dx = std::max({0, a.left() - centre.x(), centre.x() - a.right()});
                const qint64 dy = std::max({0, a.top() - centre.y(), centre.y() - a.bottom()});
                if (dx * dx + dy * dy < best) {
                    best = dx * dx + dy * dy;
                    screen = s;
                }
            }
        }
    }
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Up to end at the bottom, down to start at the top, left to end at the right, right to start
// at the left, in that order: a window larger than the work area keeps its top-left corner in.
QRect KeptInside(QRect R, const QRect &A)
{
    if (R.bottom() > A.bottom())
        R.moveBottom(A.bottom());
    if (R.top() < A.top())
        R.moveTop(A.top());
    if (R.right() > A.right())
        R.moveRight(A.right());
    if (R.left() < A.left())
        R.moveLeft(A.left());
    return R;
}

// The window a floating bar has, or would have: its frame from the host.
QRect FloatingRect(const TksBarManager *Manager, const TksBar *Bar)
{
    if (const QWidget *window = FloatingWindowOf(Bar))
        return window->frameGeometry();
    const QMargins frame = Manager->Host() ? Manager->Host()->FloatingFrame(Bar) : QMargins(4, 20, 4, 4);
    const QSize client(std::max(0, Bar->FloatClientWidth()), std::max(0, Bar->FloatClientHeight()));
    return QRect(QPoint(Bar->FloatLeft(), Bar->FloatTop()), client.grownBy(frame));
}

void MoveFloatingBar(TksBar *Bar, const QPoint &To)
{
    if (QWidget *window = FloatingWindowOf(Bar))
        window->move(To); // the control stores the new place
    Bar->SetFloatLeft(To.x());
    Bar->SetFloatTop(To.y());
}

bool IsFormWindow(const QWidget *Window)
{
    const Qt::WindowType type = Window->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet;
}

} // namespace

// [SECTION] Watching the owner form

void TksBarManager::WatchOwnerForm()
{
    QWidget *form = FOwnerForm;
    if (!form)
        return;
    form->installEventFilter(this);
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState State) {
        if (State == Qt::ApplicationActive || IsDestroying() || IsDesigning())
            return;
        ShowFloatingBars(false, nullptr);
        for (int i = 0; i < FBars->Count(); ++i)
            if (IksBarControl *control = FBars->Items(i)->Control())
                control->ClearSelection();
    });
    // The form may have handed the activation to one of its floating bars: a window taking it
    // from there takes it from the form.
    connect(app, &QGuiApplication::focusWindowChanged, this, [this](QWindow *Focus) {
        QWidget *active = QApplication::activeWindow();
        if (!Focus || !active || !FOwnerForm || IsDestroying() || IsDesigning())
            return;
        if (active != FOwnerForm->window() && !IsOwnFloatingWindow(active))
            ShowFloatingBars(false, active);
    });
    const auto watchScreen = [this](QScreen *Screen) {
        connect(Screen, &QScreen::availableGeometryChanged, this, &TksBarManager::KeepBarsOnScreen);
        connect(Screen, &QScreen::geometryChanged, this, &TksBarManager::KeepBarsOnScreen);
    };
    for (QScreen *screen : app->screens())
        watchScreen(screen);
    connect(app, &QGuiApplication::screenAdded, this, [this, watchScreen](QScreen *Screen) {
        watchScreen(Screen);
        KeepBarsOnScreen();
    });
    // The screen leaves the list after the signal: look again once it has.
    connect(app, &QGuiApplication::screenRemoved, this,
        [this] { QTimer::singleShot(0, this, &TksBarManager::KeepBarsOnScreen); });
    AttachMdiArea(form->findChild<QMdiArea *>());
}

bool TksBarManager::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == FOwnerForm) {
        HandleOwnerMessage(Event);
    } else if (Event->type() == QEvent::WindowStateChange && FMdiArea
        && qobject_cast<QMdiSubWindow *>(Watched)) {
        // A child maximized or restored: merged or unmerged once the change is complete.
        QPointer<TksBarManager> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->UpdateMdiMerge();
        });
    }
    return TComponent::eventFilter(Watched, Event);
}

void TksBarManager::HandleOwnerMessage(QEvent *Event)
{
    if (FFailed || IsDestroying() || !FOwnerForm)
        return;
    switch (Event->type()) {
    case QEvent::WindowActivate:
        if (IsDesigning())
            break;
        ShowFloatingBars(true, nullptr);
        if (!FInActivation) {
            const QScopedValueRollback guard(FInActivation, true);
            if (QMdiSubWindow *child = FMdiArea ? FMdiArea->currentSubWindow() : nullptr)
                if (TksBarManager *m = FindBarManager(child->widget()); m && !FIsCustomizing)
                    m->ShowFloatingBars(true, nullptr);
            if (FIsCustomizing && !FOwnerForm->isEnabled() && FCustomizingForm)
                FCustomizingForm->activateWindow();
        }
        break;
    case QEvent::WindowDeactivate: {
        if (IsDesigning())
            break;
        QWidget *other = QApplication::activeWindow();
        // A click on one of our floating bars: the form stays in charge of them.
        if (IsOwnFloatingWindow(other))
            break;
        ShowFloatingBars(false, other);
        if (!FInActivation) {
            const QScopedValueRollback guard(FInActivation, true);
            if (QMdiSubWindow *child = FMdiArea ? FMdiArea->currentSubWindow() : nullptr)
                if (TksBarManager *m = FindBarManager(child->widget()))
                    m->ShowFloatingBars(false, other);
        }
        break;
    }
    case QEvent::Hide:
        ShowFloatingBars(false, nullptr);
        break;
    case QEvent::Show:
        // A form shown again while it is still the active window gets no activation.
        if (!IsDesigning() && FOwnerForm->isActiveWindow())
            ShowFloatingBars(true, nullptr);
        if (!FMdiArea)
            AttachMdiArea(FOwnerForm->findChild<QMdiArea *>());
        if (FIsCustomizing && FCustomizingForm && !FCustomizingForm->isVisible())
            FCustomizingForm->show();
        break;
    case QEvent::WindowStateChange: {
        const bool minimized = FOwnerForm->isMinimized();
        for (TksBar *bar : FloatingBars(this)) {
            QWidget *window = FloatingWindowOf(bar);
            if (!window || !bar->Visible())
                continue;
            if (minimized) {
                window->hide();
            } else if (FOwnerForm->isVisible()) {
                window->show();
                window->update();
            }
        }
        break;
    }
    case QEvent::PaletteChange:
    case QEvent::ApplicationPaletteChange:
        NotifyBarControls(bccRepaint);
        NotifyDocks(dcRepaint);
        if (FMdiArea)
            for (QMdiSubWindow *child : FMdiArea->subWindowList())
                if (TksBarManager *m = FindBarManager(child->widget())) {
                    m->NotifyBarControls(bccRepaint);
                    m->NotifyDocks(dcRepaint);
                }
        break;
    case QEvent::FontChange:
    case QEvent::ApplicationFontChange:
        if (!FInFontChange) {
            const QScopedValueRollback guard(FInFontChange, true);
            ApplySystemFont();
        }
        break;
    case QEvent::ChildAdded:
        if (auto *area = qobject_cast<QMdiArea *>(static_cast<QChildEvent *>(Event)->child()))
            AttachMdiArea(area);
        break;
    default:
        break;
    }
}

bool TksBarManager::IsOwnFloatingWindow(const QWidget *Window) const
{
    if (!Window)
        return false;
    for (TksBar *bar : FloatingBars(this))
        if (FloatingWindowOf(bar) == Window)
            return true;
    return false;
}

void TksBarManager::ShowFloatingBars(bool Show, QWidget *OtherWindow)
{
    if (FInShowFloatingBars || !FOwnerForm || IsDestroying())
        return;
    const QScopedValueRollback guard(FInShowFloatingBars, true);
    if (Show) {
        if (FOwnerForm->isMinimized() || !FOwnerForm->isVisible())
            return;
        for (TksBar *bar : FloatingBars(this))
            if (QWidget *window = FloatingWindowOf(bar); window && bar->Visible()) {
                window->show();
                window->update();
            }
        return;
    }
    if (IksMenuModePresenter *presenter = MenuModePresenter()) {
        TksBarManager *menuManager = presenter->MenuModeManager();
        if (presenter->MenuModeControl() && (menuManager == this || (FIsCustomizing && !menuManager)))
            presenter->LeaveInnermostMenuMode();
    }
    if (OtherWindow) {
        // Another window of this process: only a form (other than the customizing form while
        // customizing) takes the bars' place; a floating bar, a hint or a drop-down does not.
        QWidget *top = OtherWindow->window();
        if (!IsFormWindow(top) || (FIsCustomizing && top == FCustomizingForm))
            return;
    }
    for (TksBar *bar : FloatingBars(this))
        if (QWidget *window = FloatingWindowOf(bar))
            window->hide();
}

// [SECTION] Screens

void TksBarManager::KeepBarsOnScreen()
{
    if (!FOwnerForm || IsDestroying() || IsDesigning() || !FBars)
        return;
    const QRect area = WorkAreaNear(FOwnerForm);
    if (area.isEmpty())
        return;
    for (TksBar *bar : FloatingBars(this)) {
        const QRect r = FloatingRect(this, bar);
        const QRect kept = KeptInside(r, area);
        if (kept.topLeft() != r.topLeft())
            MoveFloatingBar(bar, kept.topLeft());
    }
}

void TksBarManager::KeepBarReachable(TksBar *Bar)
{
    if (!Bar || !FOwnerForm)
        return;
    const QRect r = FloatingRect(this, Bar);
    // The caption is what the user takes the bar by.
    const int caption = Host() ? Host()->FloatingFrame(Bar).top() : 20;
    const QRect grip(r.left(), r.top(), std::max(1, r.width()), std::max(1, caption));
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(grip))
            return;
    const QRect area = WorkAreaNear(FOwnerForm);
    if (!area.isEmpty())
        MoveFloatingBar(Bar, KeptInside(r, area).topLeft());
}

// [SECTION] Saving when the manager goes

void TksBarManager::SaveStoredLayouts()
{
    if (FFailed || IsDesigning() || TComponent::IsLoading() || FBuildingCopy
        || (!FStoreInRegistry && !FStoreInIniFile))
        return;
    // A destructor cannot raise: a save that fails (a full disk, say) is reported, and the
    // previous layout is still there, since both stores write atomically.
    try {
        if (FStoreInRegistry)
            SaveToRegistry(FRegistryPath);
        if (FStoreInIniFile)
            SaveToIniFile(FIniFileName);
    } catch (const std::exception &e) {
        if (QCoreApplication::instance())
            Application().ShowException(e);
    }
}

// [SECTION] MDI merging

QMdiArea *TksBarManager::MdiArea() const
{
    return FMdiArea;
}

QMdiSubWindow *TksBarManager::ActiveChild() const
{
    return FActiveChild;
}

void TksBarManager::AttachMdiArea(QMdiArea *Area)
{
    if (!Area || FMdiArea == Area)
        return;
    if (FMdiArea)
        disconnect(FMdiArea, nullptr, this, nullptr);
    FMdiArea = Area;
    connect(Area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *Child) {
        if (Child)
            Child->installEventFilter(this);
        UpdateMdiMerge();
    });
    for (QMdiSubWindow *child : Area->subWindowList())
        child->installEventFilter(this);
}

void TksBarManager::UpdateMdiMerge()
{
    if (!FMdiArea || IsDestroying())
        return;
    QMdiSubWindow *active = FMdiArea->currentSubWindow();
    const bool maximized = active && active->isMaximized();
    const bool wasMaximized = std::exchange(FChildMaximized, maximized);
    TksBar *menu = FMainMenuBar;
    const bool lock = menu && menu->LockUpdate();
    if (menu)
        menu->SetLockUpdate(true);
    if (active == FActiveChild && active) {
        if (maximized != wasMaximized)
            MergeChild(active, maximized, FAlwaysMerge, false);
    } else {
        MergeChild(FActiveChild, false, false, true);
        MergeChild(active, true, false, false);
    }
    // The child's managers follow: only the active child's floating bars show.
    for (QMdiSubWindow *child : FMdiArea->subWindowList())
        if (TksBarManager *m = FindBarManager(child->widget()))
            m->ShowFloatingBars(child == active && FOwnerForm && FOwnerForm->isActiveWindow(), nullptr);
    FActiveChild = active;
    if (menu) {
        menu->SetLockUpdate(lock);
        if (maximized != wasMaximized)
            if (IksBarControl *control = menu->Control())
                control->BarControlChanged(bccRebuild);
    }
}

void TksBarManager::MergeChild(QMdiSubWindow *Child, bool DoMerge, bool SkipMenus, bool KeepLocked)
{
    TksBar *menu = FMainMenuBar;
    if (!menu)
        return;
    TksBarItemLinks *links = menu->ItemLinks();
    const auto underLock = [menu](auto &&Body) {
        const bool lock = menu->LockUpdate();
        menu->SetLockUpdate(true);
        Body();
        menu->SetLockUpdate(lock);
    };
    // The system menu item goes with its child (also when that child is gone already).
    const bool hasSystemMenu
        = Child && Child->systemMenu() && Child->windowFlags().testFlag(Qt::WindowSystemMenuHint);
    if (DoMerge && Child && Child->isMaximized() && hasSystemMenu) {
        underLock([&] {
            FreeTemporaryItems();
            auto *item = new TSystemMenuSubItem(FOwnerForm.data());
            item->SetWindow(Child);
            AddTemporaryItem(item);
            TksBarItemLink *link = links->Add();
            link->SetItem(item);
            link->SetIndex(0);
        });
    } else if (!DoMerge) {
        if (links->Count() > 0 && qobject_cast<TSystemMenuSubItem *>(links->Items(0)->Item()))
            underLock([&] {
                delete links->Items(0);
                FreeTemporaryItems();
            });
    }
    if (SkipMenus || !Child || !Child->widget())
        return;
    TksBarManager *child = FindBarManager(Child->widget());
    TksBar *childMenu = child ? child->MainMenuBar() : nullptr;
    if (!childMenu)
        return;
    if (DoMerge) {
        if (!FAlwaysMerge && !Child->isMaximized())
            return;
        FSavedChildMenuVisible = childMenu->Visible();
        if (OnMenuMerge) {
            OnMenuMerge(this, child, true);
        } else {
            underLock([&] {
                const QList<TksBarItemLink *> merged = childMenu->ItemLinks()->VisibleLinks();
                for (TksBarItemLink *from : merged)
                    links->Add()->Assign(from);
            });
        }
        // The child form keeps its size: only its top dock gives up the menu's room.
        childMenu->SetVisible(false);
        return;
    }
    const bool lock = menu->LockUpdate();
    menu->SetLockUpdate(true);
    const QList<TksBarItemLink *> visible = links->VisibleLinks();
    for (auto it = visible.crbegin(); it != visible.crend(); ++it)
        if ((*it)->Item() && (*it)->Item()->BarManager() == child)
            delete *it;
    if (!KeepLocked)
        menu->SetLockUpdate(lock);
    if (OnMenuMerge)
        OnMenuMerge(this, child, false);
    if (!FAlwaysMerge && !childMenu->Visible())
        childMenu->SetVisible(FSavedChildMenuVisible);
}

// [SECTION] The system menu item

QPixmap TSystemMenuSubItem::WindowIcon() const
{
    if (!FWindow)
        return {};
    QIcon icon = FWindow->windowIcon();
    if (icon.isNull())
        icon = QApplication::windowIcon();
    return icon.pixmap(16, 16);
}

void TSystemMenuSubItem::DoPopup()
{
    RebuildLinks();
    TCustomksBarSubItem::DoPopup();
}

namespace {

void FillFromMenu(TksBarItemLinks *Links, QMenu *Menu, QObject *Owner, QList<QPointer<TksBarItem>> &Made)
{
    bool group = false;
    for (QAction *action : Menu->actions()) {
        if (action->isSeparator()) {
            group = true;
            continue;
        }
        if (!action->isVisible())
            continue;
        QString caption = action->text();
        QKeySequence shortcut = action->shortcut();
        if (const qsizetype tab = caption.indexOf(u'\t'); tab >= 0) {
            if (shortcut.isEmpty())
                shortcut = QKeySequence::fromString(caption.mid(tab + 1), QKeySequence::NativeText);
            caption = caption.left(tab);
        }
        TksBarItem *item = nullptr;
        if (QMenu *sub = action->menu()) {
            auto *subItem = new TksBarSubItem(Owner);
            AddTemporaryItem(subItem);
            Made.append(subItem);
            FillFromMenu(subItem->ItemLinks(), sub, Owner, Made);
            item = subItem;
        } else {
            auto *button = new TksBarButton(Owner);
            AddTemporaryItem(button);
            Made.append(button);
            button->SetTag(Menu->actions().indexOf(action));
            if (action->isCheckable()) {
                button->SetButtonStyle(bsChecked);
                button->SetDown(action->isChecked());
            }
            const QPointer<QAction> target(action);
            button->OnClick = [target](QObject *) {
                if (target)
                    target->trigger();
            };
            item = button;
        }
        item->SetCaption(caption);
        item->SetShortCutSequence(shortcut);
        item->SetEnabled(action->isEnabled());
        if (!action->icon().isNull())
            item->SetGlyph(action->icon().pixmap(16, 16));
        TksBarItemLink *link = Links->Add();
        link->SetItem(item);
        link->SetBeginGroup(group);
        group = false;
    }
}

} // namespace

void TSystemMenuSubItem::RebuildLinks()
{
    TksBarItemLinks *links = ItemLinks();
    if (!links)
        return;
    // The items of the last opening go; other temporary items (this one among them, while it
    // is shown without a control) are not this item's to free.
    while (links->Count() > 0)
        delete links->Items(links->Count() - 1);
    FreeGeneratedItems();
    auto *sub = qobject_cast<QMdiSubWindow *>(FWindow.data());
    QMenu *menu = sub ? sub->systemMenu() : nullptr;
    if (!menu)
        return;
    QWidget *owner = BarManager() ? BarManager()->OwnerForm() : nullptr;
    FillFromMenu(
        links, menu, owner ? static_cast<QObject *>(owner) : static_cast<QObject *>(this), FGenerated);
}

TSystemMenuSubItem::~TSystemMenuSubItem()
{
    FreeGeneratedItems();
}

void TSystemMenuSubItem::FreeGeneratedItems()
{
    // Sub items first hold links to buttons: the last made go first.
    while (!FGenerated.isEmpty())
        delete FGenerated.takeLast().data();
}

void TSystemMenuSubItem::ExecuteDefaultCommand()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(FWindow.data()))
        sub->close();
}
