/*
 * Implements tab sheets and the page control that holds them, including tabs that carry other
 * widgets docked into the control. A sheet joins a control through InsertPage, either from
 * SetPageControl or from the ChildAdded event, and leaves through RemovePage; the control keeps
 * the page order in FPages and the shown page in FActivePage. Every change that can move a tab
 * ends in UpdateTabLayout, which builds a TksTabStripInput from the pages and asks the FButtons
 * painter for the layout; painting, hit testing and scrolling all read that stored FLayout. The
 * control's destructor sets FDestroying and clears each sheet's back pointer, so sheets destroyed
 * afterwards never call back into it.
 */
#include "controls/ksPageControl.h"

#include "platform/Accessible.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/FormReader.h"
#include "platform/Format.h"
#include "platform/ImageList.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QRubberBand>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Cuts the text at the first CR or LF and returns all of it when there is none; for example,
// "Log\r\nmore" gives "Log".
QString FirstLine(const QString &Text)
{
    const qsizetype end = Text.indexOf(QRegularExpression(QStringLiteral("[\\r\\n]")));
    return end < 0 ? Text : Text.left(end);
}

// Where a dragged control's frame, and the control when it floats, has its top-left corner.
QPoint FloatCorner(const QPoint &Pointer)
{
    // The frame sits 8 pixels up and left of the pointer, so the pointer stays inside it; for
    // example, pointer (300, 200) gives corner (292, 192).
    return Pointer - QPoint(8, 8);
}

} // namespace

// [SECTION] Tab sheet

TksTabSheet::TksTabSheet(QWidget *AOwner)
    : QWidget(nullptr)
{
    // The sheet starts hidden, and only ChangeActivePage shows it. An owner that is a page control
    // takes the sheet as a page; any other owner only becomes its parent.
    setAutoFillBackground(true);
    hide();
    if (auto *control = qobject_cast<TksCustomPageControl *>(AOwner))
        SetPageControl(control);
    else if (AOwner)
        setParent(AOwner);
}

// When the control is being destroyed, its destructor has already cleared FPageControl, so
// RemovePage is skipped then.
TksTabSheet::~TksTabSheet()
{
    // The docked control is destroyed with this sheet's children; its destroyed signal must not
    // reach the sheet then.
    if (FDockedControl)
        disconnect(FDockedControl, nullptr, this, nullptr);
    // Removing the active page makes RemovePage activate another page before this one is gone.
    if (FPageControl)
        FPageControl->RemovePage(this);
}

// The cached prepared caption depends on the text, so it is dropped, and the tab widths are laid
// out again.
void TksTabSheet::SetCaption(const QString &Value)
{
    if (FCaption == Value)
        return;
    FCaption = Value;
    FPrepared.reset();
    if (FPageControl)
        FPageControl->UpdateTabLayout();
}

// A page whose tab is hidden stays in FPages but drops out of TabCount, TabIndex and the strip
// layout.
void TksTabSheet::SetTabVisible(bool Value)
{
    if (FTabVisible == Value)
        return;
    FTabVisible = Value;
    if (FPageControl)
        FPageControl->UpdateTabLayout();
}

void TksTabSheet::SetHighlighted(bool Value)
{
    FHighlighted = Value;
}

// Values below -1 are ignored. Only a repaint follows, because the image size comes from the image
// list, not from the index.
void TksTabSheet::SetImageIndex(int Value)
{
    if (Value < -1 || Value == FImageIndex)
        return;
    FImageIndex = Value;
    if (FPageControl)
        FPageControl->update();
}

// Returns the position in FPages, which counts pages with hidden tabs too, or -1 when the sheet
// has no control; compare TabIndex.
int TksTabSheet::PageIndex() const
{
    return FPageControl ? int(FPageControl->FPages.indexOf(const_cast<TksTabSheet *>(this))) : -1;
}

// Negative values are ignored silently, while values past the end throw; with 3 pages, Value 5
// reports "between 0 and 2".
void TksTabSheet::SetPageIndex(int Value)
{
    if (!FPageControl || Value < 0)
        return;
    const int last = FPageControl->PageCount() - 1;
    if (Value > last)
        throw EListError(
            Format("%d is an invalid PageIndex value.  PageIndex must be between 0 and %d", {Value, last}));
    FPageControl->MovePage(this, Value);
}

// The sheet leaves the old control first, which may activate another page there. It is hidden so
// it does not appear before it becomes active. Reparenting sends ChildAdded, which can already
// insert the page; the duplicate check in InsertPage makes the second insertion harmless.
void TksTabSheet::SetPageControl(TksCustomPageControl *Value)
{
    if (FPageControl == Value)
        return;
    if (FPageControl)
        FPageControl->RemovePage(this);
    hide();
    setParent(Value);
    if (Value)
        Value->InsertPage(this);
}

// Only pages with visible tabs that come before this one are counted. With FPages [A shown, B
// hidden, C shown], C gets 1. The result is -1 when TabShowing() is false.
int TksTabSheet::TabIndex() const
{
    if (!TabShowing())
        return -1;
    int index = 0;
    for (TksTabSheet *page : FPageControl->FPages) {
        if (page == this)
            return index;
        if (page->FTabVisible)
            ++index;
    }
    return -1;
}

// The caption is built once and cached in FPrepared. The Font argument matters only on the first
// call after the cache is reset, so every font change must reset the cache, as changeEvent does.
const TksTabCaption &TksTabSheet::Prepared(const QFont &Font) const
{
    if (!FPrepared)
        FPrepared = PrepareTabCaption(FCaption, Font);
    return *FPrepared;
}

// Example: "Save && &Quit" becomes "Save & Quit", with the mnemonic at index 7 ('Q'). Only the
// first mnemonic is kept, and a trailing lone "&" is shown as it is. MnemonicX and MnemonicWidth
// place the underline measured from the start of the text.
TksTabCaption PrepareTabCaption(const QString &Caption, const QFont &Font)
{
    // "&&" shows one ampersand; a single "&" underlines the character after it.
    QString shown;
    int mnemonic = -1;
    for (int i = 0; i < Caption.size(); ++i) {
        if (Caption[i] == QLatin1Char('&') && i + 1 < Caption.size()) {
            ++i;
            if (Caption[i] != QLatin1Char('&') && mnemonic < 0)
                mnemonic = int(shown.size());
        }
        shown += Caption[i];
    }
    const QFontMetrics fm(Font);
    TksTabCaption c;
    c.Text.setTextFormat(Qt::PlainText);
    c.Text.setText(shown);
    c.Text.prepare(QTransform(), Font);
    // An empty caption is measured as one space, so its tab still has some width.
    c.Width = fm.horizontalAdvance(shown.isEmpty() ? QStringLiteral(" ") : shown);
    c.Height = fm.height();
    c.Ascent = fm.ascent();
    if (mnemonic >= 0) {
        c.MnemonicX = fm.horizontalAdvance(shown.left(mnemonic));
        c.MnemonicWidth = fm.horizontalAdvance(shown.at(mnemonic));
    }
    return c;
}

// The tab of a disabled sheet is painted differently (paint context Enabled list), so the strip
// has to repaint.
void TksTabSheet::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && FPageControl)
        FPageControl->update();
}

// When the pointer moves from the strip onto the sheet, this clears the hot tab and any hovered
// scroll button.
void TksTabSheet::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (FPageControl)
        FPageControl->PointerLeftStrip();
}

void TksTabSheet::SetShowing(bool Value)
{
    // Does nothing when the sheet already has the requested visibility, so OnShow or OnHide fires
    // only on a real change.
    if (isHidden() != Value)
        return;
    setVisible(Value);
    SafeCall([&] { Fire(Value ? OnShow : OnHide, static_cast<QObject *>(this)); });
}

// [SECTION] Page control: construction and properties

TksCustomPageControl::TksCustomPageControl(QWidget *AParent)
    : QWidget(AParent)
    , FButtons(CreateTabStripPainter(kstsFlat))
    , FScrollTimer(new QTimer(this))
{
    // The default painter is the flat style. The timer repeats every 150 ms while a scroll button
    // is held. The first layout sets the margins before any page exists.
    InstallPageControlAccessibility();
    resize(200, 200);
    setFocusPolicy(Qt::TabFocus);
    FScrollTimer->setInterval(150);
    connect(FScrollTimer, &QTimer::timeout, this, &TksCustomPageControl::ScrollTimerTick);
    UpdateMouseTracking();
    UpdateTabLayout();
}

TksCustomPageControl::~TksCustomPageControl()
{
    // From here on RemovePage, UpdateTabLayout and the ChildAdded handling do nothing.
    FDestroying = true;
    // The drag frame is made without a parent, so it does not go away with the widget tree.
    delete FDragFrame;
    // The sheets go with the widget tree; they must not call back into a half-destroyed control.
    for (TksTabSheet *page : std::as_const(FPages))
        page->FPageControl = nullptr;
    FPages.clear();
    FActivePage = nullptr;
}

TksTabStyle TksCustomPageControl::Style() const
{
    return FButtons->Style();
}

void TksCustomPageControl::SetStyle(TksTabStyle Value)
{
    if (Value == Style())
        return;
    // Replacing the painter drops any hot tab and held scroll button, because both refer to the
    // old layout; mouse tracking depends on whether the new painter has hot scroll buttons.
    FButtons = CreateTabStripPainter(Value);
    SetHotTab(-1);
    EndScrollTracking();
    UpdateMouseTracking();
    UpdateTabLayout();
}

void TksCustomPageControl::SetTabPosition(TksTabPosition Value)
{
    if (Value == FTabPosition)
        return;
    FTabPosition = Value;
    // Tabs on the side turn multi-line on; moving them back to the top or bottom does not turn it
    // off.
    if (Value == kstpLeft || Value == kstpRight)
        FMultiLine = true;
    UpdateTabLayout();
}

void TksCustomPageControl::SetMultiLine(bool Value)
{
    if (Value == FMultiLine)
        return;
    FMultiLine = Value;
    // Scrolling applies only to a single line. After the reset, MakeActiveTabVisible does nothing
    // in multi-line mode; when going back to one line, it scrolls the active tab into view.
    FFirstVisible = 0;
    MakeActiveTabVisible();
    UpdateTabLayout();
}

void TksCustomPageControl::SetRaggedRight(bool Value)
{
    if (Value == FRaggedRight)
        return;
    FRaggedRight = Value;
    // This setting affects only the multi-line layout, so no relayout is needed otherwise.
    if (FMultiLine)
        UpdateTabLayout();
}

void TksCustomPageControl::SetScrollOpposite(bool Value)
{
    if (Value == FScrollOpposite)
        return;
    FScrollOpposite = Value;
    // Like RaggedRight, this matters only to a multi-line layout.
    if (FMultiLine)
        UpdateTabLayout();
}

void TksCustomPageControl::SetHideButtons(bool Value)
{
    if (Value == FHideButtons)
        return;
    FHideButtons = Value;
    UpdateTabLayout();
}

void TksCustomPageControl::SetHotTrack(bool Value)
{
    if (Value == FHotTrack)
        return;
    FHotTrack = Value;
    // Mouse tracking can stay on after this when the painter has hot scroll buttons.
    if (!Value)
        SetHotTab(-1);
    UpdateMouseTracking();
}

void TksCustomPageControl::SetOwnerDraw(bool Value)
{
    if (Value == FOwnerDraw)
        return;
    FOwnerDraw = Value;
    update();
}

void TksCustomPageControl::SetTabHeight(int Value)
{
    // Negative sizes are clamped to 0.
    Value = std::max(0, Value);
    if (Value == FTabHeight)
        return;
    FTabHeight = Value;
    UpdateTabLayout();
}

void TksCustomPageControl::SetTabWidth(int Value)
{
    Value = std::max(0, Value);
    if (Value == FTabWidth)
        return;
    FTabWidth = Value;
    UpdateTabLayout();
}

void TksCustomPageControl::SetImages(TImageList *Value)
{
    if (Value == FImages)
        return;
    // The old list's connections are dropped, so its signals no longer reach this control.
    if (FImages)
        disconnect(FImages, nullptr, this, nullptr);
    FImages = Value;
    if (Value) {
        // Clears the pointer when the list is destroyed, so layout and paint never use a deleted
        // list.
        connect(Value, &QObject::destroyed, this, [this] {
            FImages = nullptr;
            UpdateTabLayout();
        });
        // A new image size changes every tab's width, new pictures only the paint.
        connect(Value, &TImageList::ImagesChanged, this, [this] {
            UpdateTabLayout();
            update();
        });
    }
    UpdateTabLayout();
}

bool TksCustomPageControl::TabStop() const
{
    // Any focus policy other than NoFocus counts as a tab stop.
    return focusPolicy() != Qt::NoFocus;
}

void TksCustomPageControl::SetTabStop(bool Value)
{
    setFocusPolicy(Value ? Qt::TabFocus : Qt::NoFocus);
}

void TksCustomPageControl::SetColor(TColor Value)
{
    if (Value == FColor)
        return;
    FColor = Value;
    update();
}

// [SECTION] Pages and tabs

TksTabSheet *TksCustomPageControl::Pages(int Index) const
{
    // An out-of-range index gives nullptr.
    return Index >= 0 && Index < FPages.size() ? FPages[Index] : nullptr;
}

QList<TksTabSheet *> TksCustomPageControl::TabbedPages() const
{
    QList<TksTabSheet *> result;
    for (TksTabSheet *page : FPages)
        if (page->FTabVisible)
            result.append(page);
    return result;
}

int TksCustomPageControl::TabCount() const
{
    // Counts only pages whose tab is visible.
    return int(std::count_if(FPages.begin(), FPages.end(), [](TksTabSheet *p) { return p->FTabVisible; }));
}

// The inverse of TabIndex: the counter goes down at each visible tab. Tab 1 among [A shown, B
// hidden, C shown] is C.
TksTabSheet *TksCustomPageControl::PageOfTab(int TabIndex) const
{
    if (TabIndex < 0)
        return nullptr;
    for (TksTabSheet *page : FPages)
        if (page->FTabVisible && TabIndex-- == 0)
            return page;
    return nullptr;
}

// When the active page has a hidden tab, the result is the next visible tab after it, else the
// nearest one before it, else -1. For [A shown, B hidden and active, C shown], the result is C's
// index, 1.
int TksCustomPageControl::ActiveTabIndex() const
{
    if (!FActivePage)
        return -1;
    if (FActivePage->FTabVisible)
        return FActivePage->TabIndex();
    const int at = int(FPages.indexOf(FActivePage));
    for (int i = at + 1; i < FPages.size(); ++i)
        if (FPages[i]->FTabVisible)
            return FPages[i]->TabIndex();
    for (int i = at - 1; i >= 0; --i)
        if (FPages[i]->FTabVisible)
            return FPages[i]->TabIndex();
    return -1;
}

// The search wraps around the list. A Page not in the list (such as nullptr) starts at the far
// end, so the first step lands on index 0 going forward or on the last page going back. With 3
// pages, going forward from index 2 gives index 0. The result can be Page itself when it is the
// only match, and nullptr when nothing matches.
TksTabSheet *TksCustomPageControl::NextPageOf(TksTabSheet *Page, bool GoForward, bool TabsOnly) const
{
    const int n = int(FPages.size());
    if (n == 0)
        return nullptr;
    int i = int(FPages.indexOf(Page));
    if (i < 0)
        i = GoForward ? n - 1 : 0;
    const int start = i;
    do {
        i = GoForward ? (i + 1) % n : (i + n - 1) % n;
        if (!TabsOnly || FPages[i]->FTabVisible)
            return FPages[i];
    } while (i != start);
    return nullptr;
}

void TksCustomPageControl::SelectAdjacentPage(bool GoForward, bool TabsOnly)
{
    TksTabSheet *page = NextPageOf(FActivePage, GoForward, TabsOnly);
    // No change happens when the search comes back to the active page itself or OnChanging
    // refuses.
    if (page && page != FActivePage && CanChange(page))
        ChangeActivePage(page);
}

void TksCustomPageControl::SetActivePage(TksTabSheet *Value)
{
    // A page that belongs to another control is ignored; nullptr is accepted and leaves no page
    // active.
    if (Value && Value->FPageControl != this)
        return;
    if (Value == FActivePage || !CanChange(Value))
        return;
    ChangeActivePage(Value);
}

bool TksCustomPageControl::CanChange(TksTabSheet *NewPage)
{
    // Without an OnChanging handler, every change is allowed.
    bool allow = true;
    if (OnChanging)
        OnChanging(this, NewPage, allow);
    return allow;
}

// OnChanging is not consulted here; callers that need the veto call CanChange first. OnShow of the
// new page fires before FActivePage changes, and OnHide of the old page fires after it changes.
void TksCustomPageControl::ChangeActivePage(TksTabSheet *Page)
{
    if (Page == FActivePage)
        return;
    TksTabSheet *old = FActivePage;
    QWidget *focus = window()->focusWidget();
    const bool focusInOld = old && focus && old->isAncestorOf(focus);
    if (focusInOld) {
        // The focus leaves the old page first, by way of the page itself. A control inside that
        // will not let it go (it takes the focus back) keeps its page: the switch is abandoned.
        const Qt::FocusPolicy policy = old->focusPolicy();
        // ClickFocus makes setFocus work even when the page's own policy is NoFocus; the policy is
        // restored right after the check.
        old->setFocusPolicy(Qt::ClickFocus);
        old->setFocus(Qt::OtherFocusReason);
        const bool left = window()->focusWidget() == old;
        old->setFocusPolicy(policy);
        if (!left) {
            // An abandoned switch still lays the strip out again and fires OnChange.
            UpdateTabLayout();
            Fire(OnChange, static_cast<QObject *>(this));
            return;
        }
    }
    if (Page) {
        Page->setGeometry(contentsRect());
        Page->raise();
        Page->SetShowing(true);
    }
    FActivePage = Page;
    if (old)
        old->SetShowing(false);
    if (focusInOld) {
        // The focus must not stay on a hidden page: it goes to the new page's first control
        // that takes it, else to the control itself.
        QWidget *next = nullptr;
        // The first child, in findChildren order, that takes tab focus and is visible and enabled
        // gets the focus.
        if (Page)
            for (QWidget *w : Page->findChildren<QWidget *>())
                if (w->focusPolicy() & Qt::TabFocus && w->isVisibleTo(Page) && w->isEnabled()) {
                    next = w;
                    break;
                }
        (next ? next : static_cast<QWidget *>(this))->setFocus(Qt::OtherFocusReason);
    }
    // Scrolling, relayout and the accessibility notice all come before OnChange, so handlers see
    // the final state.
    MakeActiveTabVisible();
    UpdateTabLayout();
    if (Page)
        NotifyAccessiblePartFocus(this, Page);
    Fire(OnChange, static_cast<QObject *>(this));
}

void TksCustomPageControl::InsertPage(TksTabSheet *Page)
{
    // Duplicates are ignored, which makes the ChildAdded path and the SetPageControl path safe to
    // run together.
    if (FPages.contains(Page))
        return;
    FPages.append(Page);
    Page->FPageControl = this;
    // The control's font may differ from the one used before, so the cached caption is dropped.
    Page->FPrepared.reset();
    Page->setGeometry(contentsRect());
    // The first page becomes active without asking OnChanging.
    if (!FActivePage)
        ChangeActivePage(Page);
    else
        UpdateTabLayout();
}

void TksCustomPageControl::RemovePage(TksTabSheet *Page)
{
    // Pages not in the list and any removal during teardown are ignored.
    if (FDestroying || !FPages.contains(Page))
        return;
    if (Page == FActivePage) {
        // The next page with a tab, wrapping around, is looked up while this page is still listed.
        // FActivePage is cleared first, so ChangeActivePage takes no old page into account and
        // asks no OnChanging. When no other page has a tab, OnChange still fires with no page
        // active.
        TksTabSheet *next = NextPageOf(Page, true, true);
        FActivePage = nullptr;
        if (next && next != Page)
            ChangeActivePage(next);
        else
            Fire(OnChange, static_cast<QObject *>(this));
    }
    FPages.removeOne(Page);
    Page->FPageControl = nullptr;
    // A hot tab index past the new tab count would point at no tab.
    if (FHotTab >= TabCount())
        FHotTab = -1;
    UpdateTabLayout();
}

void TksCustomPageControl::MovePage(TksTabSheet *Page, int NewIndex)
{
    // NewIndex must be a valid position; SetPageIndex checks it before calling.
    const int from = int(FPages.indexOf(Page));
    if (from < 0 || from == NewIndex)
        return;
    FPages.move(from, NewIndex);
    UpdateTabLayout();
}

// [SECTION] Layout

TksTabStripInput TksCustomPageControl::MakeInput() const
{
    // CaptionWidths has one entry per page with a visible tab, in FPages order, so entry i matches
    // TabIndex i. ActiveTab is -1 when the active page's tab is hidden.
    TksTabStripInput in;
    in.ControlSize = size();
    in.TabPosition = FTabPosition;
    in.MultiLine = FMultiLine;
    in.RaggedRight = FRaggedRight;
    in.HideButtons = FHideButtons;
    in.TabHeight = FTabHeight;
    in.TabWidth = FTabWidth;
    const QFontMetrics fm(font());
    in.TextHeight = fm.height();
    for (TksTabSheet *page : FPages) {
        if (!page->FTabVisible)
            continue;
        in.CaptionWidths.append(page->Prepared(font()).Width);
    }
    if (FImages)
        in.ImageSize = QSize(FImages->Width(), FImages->Height());
    in.ActiveTab = FActivePage ? FActivePage->TabIndex() : -1;
    in.FirstVisible = FFirstVisible;
    return in;
}

void TksCustomPageControl::MakeActiveTabVisible()
{
    // Only single-line strips scroll. The painter picks a first visible tab that brings the active
    // one into view; callers run UpdateTabLayout afterwards.
    if (FMultiLine || !FActivePage)
        return;
    TksTabStripInput in = MakeInput();
    FFirstVisible = FButtons->FirstVisibleFor(in, in.ActiveTab);
}

void TksCustomPageControl::UpdateTabLayout()
{
    if (FDestroying)
        return;
    // The painter may correct the first visible tab. The margins it returns set contentsRect,
    // which the active page fills.
    FLayout = FButtons->Layout(MakeInput());
    FFirstVisible = FLayout.FirstVisible;
    if (FHotTab >= FLayout.Tabs.size())
        FHotTab = -1;
    if (contentsMargins() != FLayout.Margins)
        setContentsMargins(FLayout.Margins);
    if (FActivePage && FActivePage->geometry() != contentsRect())
        FActivePage->setGeometry(contentsRect());
    update();
}

void TksCustomPageControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new width can push the active tab out of view, so it is scrolled back before the relayout.
    MakeActiveTabVisible();
    UpdateTabLayout();
}

void TksCustomPageControl::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
        // Caption widths depend on the font, so every cached caption is rebuilt on the next
        // layout.
        for (TksTabSheet *page : std::as_const(FPages))
            page->FPrepared.reset();
        UpdateTabLayout();
        break;
    case QEvent::PaletteChange:
    case QEvent::EnabledChange:
        update();
        break;
    default:
        break;
    }
}

bool TksCustomPageControl::event(QEvent *event)
{
    // A sheet given this control as its parent widget (as a form reader does) becomes a page.
    if (event->type() == QEvent::ChildAdded && !FDestroying) {
        auto *sheet = qobject_cast<TksTabSheet *>(static_cast<QChildEvent *>(event)->child());
        if (sheet && !sheet->FPageControl) {
            sheet->hide();
            InsertPage(sheet);
        }
    }
    // Ctrl+Tab would otherwise move the focus; here it turns the pages, also while a control
    // inside a page has the focus.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            && key->modifiers().testFlag(Qt::ControlModifier)) {
            // Accepting the override makes the key arrive as a key press at keyPressEvent instead
            // of being handled as a shortcut.
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

// [SECTION] Painting

TksTabPaintContext TksCustomPageControl::MakePaintContext() const
{
    // The lists run parallel to the tabs. Layout and prepared captions are held as pointers, so
    // the context is valid only during this paint.
    TksTabPaintContext c;
    c.Layout = &FLayout;
    c.Palette = palette();
    c.Colors = TksTabColors(c.Palette);
    c.Font = font();
    c.Color = ColorToQColor(FColor, palette());
    int tab = 0;
    for (TksTabSheet *page : FPages) {
        if (!page->FTabVisible)
            continue;
        c.Captions.append(page->FCaption);
        c.PreparedCaptions.append(&page->Prepared(font()));
        c.Enabled.append(page->isEnabled() && isEnabled());
        int image = page->FImageIndex;
        if (OnGetImageIndex)
            OnGetImageIndex(const_cast<TksCustomPageControl *>(this), int(FPages.indexOf(page)), image);
        c.ImageIndexes.append(image);
        ++tab;
    }
    c.Images = FImages;
    c.ActiveTab = FActivePage ? FActivePage->TabIndex() : -1;
    c.HotTab = FHotTab;
    c.Focused = hasFocus();
    c.HideButtons = FHideButtons;
    c.ScrollState = FScrollState;
    return c;
}

void TksCustomPageControl::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setClipRegion(event->region());
    TksTabPaintContext c = MakePaintContext();
    // While OnDrawTab runs, FCanvas points at the live painter and is cleared afterwards. Saving
    // and restoring the painter keeps the handler's state changes from reaching the remaining
    // tabs.
    if (FOwnerDraw && OnDrawTab)
        c.DrawTab = [this](QPainter &painter, int tab, const QRect &rect, bool active) {
            FCanvas = &painter;
            painter.save();
            SafeCall([&] { OnDrawTab(this, tab, rect, active); });
            painter.restore();
            FCanvas = nullptr;
            return true;
        };
    FButtons->PaintAll(p, c);
}

// [SECTION] Mouse: tabs, scroll buttons, hot tracking

void TksCustomPageControl::UpdateMouseTracking()
{
    // Tracking is needed for hot tabs and for hot scroll buttons alike.
    setMouseTracking(FHotTrack || FButtons->HotScrollButtons());
}

void TksCustomPageControl::SetHotTab(int Value)
{
    if (Value == FHotTab)
        return;
    const int old = FHotTab;
    FHotTab = Value;
    // The old and the new hot tab are each repainted with a 2-pixel margin around them; an index
    // of -1 is skipped.
    for (int t : {old, Value})
        if (t >= 0 && t < FLayout.Tabs.size())
            update(FLayout.Tabs[t].Rect.adjusted(-2, -2, 2, 2));
}

void TksCustomPageControl::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // Only left clicks on the strip are handled, and none when the buttons are hidden.
    if (event->button() != Qt::LeftButton || contentsRect().contains(pos) || FHideButtons) {
        QWidget::mousePressEvent(event);
        return;
    }
    // FScrollState holds 1 or 2 while the left or right button is held, 3 or 4 when the pointer
    // has slid off that button, 5 or 6 while one is hovered, and 0 otherwise. A press scrolls one
    // step at once, and the timer repeats the step.
    if (const int button = FLayout.ScrollButtonAt(pos)) {
        FScrollState = button;
        ScrollTabs(FFirstVisible + (button == 1 ? -1 : 1));
        FScrollTimer->start();
        update(FLayout.ScrollLeft.united(FLayout.ScrollRight));
        return;
    }
    const int tab = FLayout.TabAt(pos, FActivePage ? FActivePage->TabIndex() : -1);
    if (tab < 0)
        return;
    TksTabSheet *page = PageOfTab(tab);
    // OnChanging can veto the click. When it allows, the page is already active at the next test,
    // so a drag can start on the same click that activates it.
    if (page && page != FActivePage)
        SetActivePage(page);
    else if (page && FButtons->FocusOnActiveClick() && !hasFocus())
        setFocus(Qt::MouseFocusReason);
    if (page && page == FActivePage && page->FDockedControl && DragsDockedControls()) {
        FDragSheet = page;
        FDragStart = event->globalPosition().toPoint();
    }
}

void TksCustomPageControl::mouseMoveEvent(QMouseEvent *event)
{
    if (FDragSheet && (event->buttons() & Qt::LeftButton)) {
        const QPoint global = event->globalPosition().toPoint();
        // The drag begins only after the pointer moves startDragDistance in Manhattan length. The
        // keyboard is grabbed so Escape reaches keyPressEvent and can cancel the drag.
        if (!FDragging && (global - FDragStart).manhattanLength() >= QApplication::startDragDistance()) {
            FDragging = true;
            FDragFrame = new QRubberBand(QRubberBand::Rectangle);
            grabKeyboard();
        }
        if (FDragging) {
            const QSize size
                = FDragSheet->FDockedControl ? FDragSheet->FDockedControl->size() : QSize(100, 100);
            FDragFrame->setGeometry(QRect(FloatCorner(global), size));
            FDragFrame->show();
            return;
        }
    }
    const QPoint pos = event->position().toPoint();
    const int button = FLayout.ScrollButtonAt(pos);
    int state = FScrollState;
    if (FScrollState >= 1 && FScrollState <= 4) {
        // Example: a left button is held (1) and the pointer slides off, so state becomes 3 and
        // the timer stops scrolling; sliding back restores 1.
        const int pressed = FScrollState > 2 ? FScrollState - 2 : FScrollState;
        state = button == pressed ? pressed : pressed + 2;
    } else if (FButtons->HotScrollButtons()) {
        state = button ? button + 4 : 0;
    }
    if (state != FScrollState) {
        FScrollState = state;
        update(FLayout.ScrollLeft.united(FLayout.ScrollRight));
    }
    // The hot tab stays frozen while a scroll button is held.
    if (FHotTrack && !(FScrollState >= 1 && FScrollState <= 4))
        SetHotTab(button ? -1 : FLayout.TabAt(pos, FActivePage ? FActivePage->TabIndex() : -1));
    QWidget::mouseMoveEvent(event);
}

void TksCustomPageControl::mouseReleaseEvent(QMouseEvent *event)
{
    if (FDragSheet && event->button() == Qt::LeftButton) {
        FinishTabDrag(event->globalPosition().toPoint(), true);
        return;
    }
    if (FScrollState >= 1 && FScrollState <= 4) {
        EndScrollTracking();
        // After release, a painter with hot scroll buttons shows the button under the pointer as
        // hovered (5 or 6).
        if (FButtons->HotScrollButtons())
            if (const int button = FLayout.ScrollButtonAt(event->position().toPoint()))
                FScrollState = button + 4;
        update(FLayout.ScrollLeft.united(FLayout.ScrollRight));
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void TksCustomPageControl::leaveEvent(QEvent *event)
{
    PointerLeftStrip();
    QWidget::leaveEvent(event);
}

void TksCustomPageControl::PointerLeftStrip()
{
    SetHotTab(-1);
    // Only the hover states (5 and 6) are cleared; a held button keeps its state until release.
    if (FScrollState >= 5) {
        FScrollState = 0;
        update(FLayout.ScrollLeft.united(FLayout.ScrollRight));
    }
}

void TksCustomPageControl::EndScrollTracking()
{
    FScrollTimer->stop();
    FScrollState = 0;
}

void TksCustomPageControl::ScrollTimerTick()
{
    // Only states 1 and 2 scroll, so holding a button while the pointer is off it pauses the
    // scrolling.
    if (FScrollState == 1)
        ScrollTabs(FFirstVisible - 1);
    else if (FScrollState == 2)
        ScrollTabs(FFirstVisible + 1);
}

void TksCustomPageControl::ScrollTabs(int NewFirstVisible)
{
    // Example: with 5 tabs, a request for 7 becomes 4. Moving right is refused once the painter
    // reports no room to scroll; moving left is not checked.
    NewFirstVisible = std::clamp(NewFirstVisible, 0, std::max(0, TabCount() - 1));
    if (NewFirstVisible == FFirstVisible)
        return;
    if (NewFirstVisible > FFirstVisible && !FButtons->CanScrollRight(FLayout))
        return;
    FFirstVisible = NewFirstVisible;
    UpdateTabLayout();
}

// [SECTION] Docking

bool TksCustomPageControl::DragsDockedControls() const
{
    // Dragging out or floating docked controls happens only in these two styles.
    return Style() == kstsTabs || Style() == kstsFlat;
}

TksTabSheet *TksCustomPageControl::SheetOfDockedControl(const QWidget *Control) const
{
    // A null control never matches.
    for (TksTabSheet *page : FPages)
        if (Control && page->FDockedControl == Control)
            return page;
    return nullptr;
}

TksTabSheet *TksCustomPageControl::DockControl(QWidget *Control)
{
    // Docking needs FDockSite. The control itself and its ancestors are refused, since reparenting
    // them would make a cycle. A control already docked here returns its existing sheet.
    if (!FDockSite || !Control || Control == this || Control->isAncestorOf(this))
        return nullptr;
    if (TksTabSheet *sheet = SheetOfDockedControl(Control))
        return sheet;
    // A control docked elsewhere leaves its old sheet first.
    if (auto *oldSheet = qobject_cast<TksTabSheet *>(Control->parentWidget()))
        if (oldSheet->FDockedControl == Control && oldSheet->FPageControl)
            oldSheet->FPageControl->ReleaseDockedControl(Control);
    // Passing this control as owner makes the new sheet a page.
    auto *sheet = new TksTabSheet(this);
    sheet->FDockedControl = Control;
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    Control->setParent(sheet, Qt::Widget);
    layout->addWidget(Control);
    Control->show();
    // The filter keeps the tab caption and tab visibility in step with the control.
    Control->installEventFilter(this);
    connect(Control, &QObject::destroyed, sheet, [sheet] {
        // The control went with its own owner: the sheet has nothing left to show.
        sheet->FDockedControl = nullptr;
        sheet->deleteLater();
    });
    sheet->SetCaption(FirstLine(Control->windowTitle()));
    // OnChanging can refuse the activation; the sheet is still returned.
    SetActivePage(sheet);
    return sheet;
}

TksTabSheet *TksCustomPageControl::ReleaseDockedControl(QWidget *Control)
{
    TksTabSheet *sheet = SheetOfDockedControl(Control);
    if (!sheet)
        return nullptr;
    // The filter and the destroyed connection are removed first, so the control's later life no
    // longer touches this control or the deleted sheet.
    Control->removeEventFilter(this);
    disconnect(Control, &QObject::destroyed, sheet, nullptr);
    sheet->FDockedControl = nullptr;
    // The control is unparented before the sheet is deleted, so it does not die with the sheet.
    Control->setParent(nullptr);
    // Removing the sheet activates the next page that has a tab.
    delete sheet;
    return nullptr;
}

void TksCustomPageControl::FloatControl(QWidget *Control, const QPoint &GlobalPos)
{
    if (!SheetOfDockedControl(Control))
        return;
    // The size is read while the control is still docked and then given to the floating window.
    const QSize size = Control->size();
    ReleaseDockedControl(Control);
    // The control becomes a tool window with its corner at GlobalPos.
    Control->setParent(nullptr, Qt::Tool);
    Control->resize(size);
    Control->move(GlobalPos);
    Control->show();
    Control->raise();
}

bool TksCustomPageControl::eventFilter(QObject *Watched, QEvent *Event)
{
    // Title changes update the caption, and showing or hiding the control toggles its tab; no
    // event is consumed.
    auto *control = qobject_cast<QWidget *>(Watched);
    if (TksTabSheet *sheet = control ? SheetOfDockedControl(control) : nullptr) {
        switch (Event->type()) {
        case QEvent::WindowTitleChange:
            sheet->SetCaption(FirstLine(control->windowTitle()));
            break;
        case QEvent::ShowToParent:
            sheet->SetTabVisible(true);
            break;
        case QEvent::HideToParent:
            sheet->SetTabVisible(false);
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

void TksCustomPageControl::FinishTabDrag(const QPoint &GlobalPos, bool Drop)
{
    // The frame is deleted before widgetAt runs, so the frame itself cannot be the widget found
    // under the drop point.
    delete FDragFrame;
    FDragFrame = nullptr;
    if (FDragging)
        releaseKeyboard();
    const bool dragged = FDragging;
    FDragging = false;
    TksTabSheet *sheet = FDragSheet;
    FDragSheet = nullptr;
    // Escape and double-click pass Drop false and only cancel; a press that never passed the drag
    // distance does nothing either.
    if (!Drop || !dragged || !sheet || !sheet->FDockedControl)
        return;
    QWidget *control = sheet->FDockedControl;
    TksCustomPageControl *target = nullptr;
    // The search walks up from the widget under the drop point to the nearest page control that is
    // a dock site.
    for (QWidget *w = QApplication::widgetAt(GlobalPos); w && !target; w = w->parentWidget())
        if (auto *site = qobject_cast<TksCustomPageControl *>(w); site && site->FDockSite)
            target = site;
    // A drop on this same control changes nothing; a drop where there is no dock site floats the
    // control at the frame's corner.
    if (target == this)
        return;
    if (target)
        target->DockControl(control);
    else
        FloatControl(control, FloatCorner(GlobalPos));
}

void TksCustomPageControl::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // A double-click on the tab of a docked control floats it at the sheet's screen position,
    // after cancelling the drag its first press prepared.
    if (event->button() == Qt::LeftButton && !contentsRect().contains(pos) && DragsDockedControls()) {
        const int tab = FLayout.TabAt(pos, FActivePage ? FActivePage->TabIndex() : -1);
        TksTabSheet *page = tab >= 0 ? PageOfTab(tab) : nullptr;
        if (page && page->FDockedControl) {
            FinishTabDrag(event->globalPosition().toPoint(), false);
            QWidget *control = page->FDockedControl;
            FloatControl(control, page->mapToGlobal(QPoint(0, 0)));
            return;
        }
    }
    QWidget::mouseDoubleClickEvent(event);
}

// [SECTION] Keyboard and focus

void TksCustomPageControl::keyPressEvent(QKeyEvent *event)
{
    if (FDragging && event->key() == Qt::Key_Escape) {
        FinishTabDrag(QPoint(), false);
        event->accept();
        return;
    }
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    if (ctrl && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
        // Shift together with Tab also steps backwards. Ctrl+Tab wraps around through NextPageOf.
        const bool back = event->key() == Qt::Key_Backtab || event->modifiers().testFlag(Qt::ShiftModifier);
        SelectAdjacentPage(!back, true);
        event->accept();
        return;
    }
    if (hasFocus() && !ctrl && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        // Arrows step through the tabs and stop at either end.
        const bool forward = event->key() == Qt::Key_Right;
        // With no active page, at is -1: Right starts at index 0, and Left finds nothing. Pages
        // with hidden tabs are skipped.
        const int at = int(FPages.indexOf(FActivePage));
        for (int i = at + (forward ? 1 : -1); i >= 0 && i < FPages.size(); i += forward ? 1 : -1)
            if (FPages[i]->FTabVisible) {
                SetActivePage(FPages[i]);
                break;
            }
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TksCustomPageControl::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The strip draws focus (paint context Focused), so gaining or losing focus repaints it.
    update();
}

void TksCustomPageControl::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void RegisterPageControlClasses()
{
    RegisterComponentClass<TksPageControl>();
    RegisterComponentClass<TksTabSheet>();
}
