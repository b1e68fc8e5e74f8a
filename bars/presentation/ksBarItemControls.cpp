/*
 * Builds and runs the per-link controls that a bar control lays out, paints and feeds mouse and
 * key input to: plain buttons, drop-down buttons, edits, combos and submenu items. A registry maps
 * class names to factories, filled with the built-in classes at static initialization, and
 * CreateItemControl falls back to a button control for any unknown name. Every control records its
 * address in a live set, so code that runs an item's handler, which may destroy the control,
 * checks IsLive before touching it again. Controls report changes to their parent bar control,
 * either as a rebuild or as a repaint of their own rect. Edit controls show a hidden QLineEdit
 * only while editing; combo controls also drop a window and watch the whole application's input
 * through a temporary event filter until CloseUp.
 */
#include "bars/presentation/ksBarItemControls.h"
#include "bars/presentation/ksBarOwner.h"

#include "bars/model/ksBar.h"
#include "bars/presentation/ksBarControl.h"
#include "bars/presentation/ksBarDropDownList.h"
#include "bars/presentation/ksBarHooks.h"
#include "bars/presentation/ksBarPainter.h"
#include "platform/ImageList.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QSet>

using namespace ksBarPainter;

namespace {

// Addresses of every constructed item control not yet destroyed; the constructor adds, the
// destructor removes, and IsLive only tests membership.
QSet<const TksBarItemControl *> &LiveItemControls()
{
    static QSet<const TksBarItemControl *> live;
    return live;
}

// A function-local static, so the registry is constructed on first use, whichever static
// initializer (here or in another unit) registers first.
QHash<QString, TksItemControlFactory> &Factories()
{
    static QHash<QString, TksItemControlFactory> factories;
    return factories;
}

// The one handler shared by every submenu item control; empty until SetOpenHandler sets it, and
// Open then does nothing.
TksBarSubItemControl::TOpenHandler &OpenHandler()
{
    static TksBarSubItemControl::TOpenHandler handler;
    return handler;
}

// A factory that constructs a T for the given link and parent bar control.
template<class T> TksItemControlFactory Make()
{
    return [](TksBarItemLink *link, TCustomksBarControl *parent) -> TksBarItemControl * {
        return new T(link, parent);
    };
}

// Its constructor registers the built-in control classes; QHash::insert replaces an entry, so a
// later RegisterItemControlClass with one of these names overrides it.
struct BuiltInControls
{
    BuiltInControls()
    {
        Factories().insert(QStringLiteral("TksBarButtonControl"), Make<TksBarButtonControl>());
        Factories().insert(QStringLiteral("TksBarEditControl"), Make<TksBarEditControl>());
        Factories().insert(QStringLiteral("TCustomksBarComboControl"), Make<TCustomksBarComboControl>());
        Factories().insert(QStringLiteral("TksBarComboControl"), Make<TksBarComboControl>());
        Factories().insert(QStringLiteral("TksBarSubItemControl"), Make<TksBarSubItemControl>());
        Factories().insert(QStringLiteral("TksBarContainerItemControl"), Make<TksBarContainerItemControl>());
        Factories().insert(QStringLiteral("TSystemMenuSubItemControl"), SystemMenuSubItemControlFactory());
    }
};
// Constructed during static initialization, which runs the registrations above.
const BuiltInControls builtInControls;

// Font sizes in points at the 96 dpi the looks are measured at.
int PointSize(const QFont &Font)
{
    // pointSize() is -1 for a font sized in pixels; pixels are then converted at 96 dpi, e.g. 16
    // px gives 16 * 72 / 96 = 12 pt, and never less than 1.
    if (Font.pointSize() > 0)
        return Font.pointSize();
    return std::max(1, Font.pixelSize() * 72 / 96);
}

// Picks the link's own glyph first; without one, the image index in the large image list when a
// toolbar shows large icons, else in the normal list. An invalid index gives an empty pixmap.
QPixmap GlyphOf(const TksBarItemControl *Control, bool InToolbar)
{
    TksBarManager *manager = Control->BarManager();
    QPixmap glyph = Control->GetGlyph();
    const bool large = InToolbar && manager && manager->LargeIcons();
    if (glyph.isNull()) {
        const int index = Control->GetImageIndex();
        if (large && manager->LargeImages() && manager->LargeImages()->IsValidIndex(index))
            return manager->LargeImages()->Pixmap(index);
        TImageList *images = Control->GetImages();
        if (!images || !images->IsValidIndex(index))
            return {};
        glyph = images->Pixmap(index);
    }
    // A small image shown large is doubled, e.g. 16x16 to 32x32; an entry of the large list
    // returned early and is not scaled.
    if (large)
        glyph = glyph.scaled(glyph.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return glyph;
}

} // namespace

// [SECTION] TksBarItemControl

TksBarItemControl::TksBarItemControl(TksBarItemLink *ALink, TCustomksBarControl *AParent)
    : FLink(ALink)
    , FParent(AParent)
{
    // Registered before anything else can ask IsLive about it.
    LiveItemControls().insert(this);
}

TksBarItemControl::~TksBarItemControl()
{
    // Removed first, so callbacks run by the parent or link below already see this control as
    // dead.
    LiveItemControls().remove(this);
    if (FParent)
        FParent->ItemControlDestroyed(this);
    // The link is only told when it still points at this control, so a link that already has a new
    // control keeps it.
    if (FLink && FLink->Control() == this)
        FLink->ControlDestroyed(this);
}

bool TksBarItemControl::IsLive(const TksBarItemControl *Control)
{
    return LiveItemControls().contains(Control);
}

TksBarItem *TksBarItemControl::Item() const
{
    return FLink ? FLink->Item() : nullptr;
}

TksBarManager *TksBarItemControl::BarManager() const
{
    return FLink ? FLink->BarManager() : nullptr;
}

QRect TksBarItemControl::ItemRect() const
{
    return FLink ? FLink->ItemRect : QRect();
}

// Changes that alter size or order make the parent rebuild its layout; the rest only repaint this
// item's rect.
void TksBarItemControl::ItemControlChanged(TksItemControlChange Change)
{
    if (!FParent)
        return;
    switch (Change) {
    case iccSize:
    case iccLayout:
    case iccCaption:
    case iccGlyph:
    case iccBeginGroup:
    case iccAlign:
    case iccVisible:
        FParent->BarControlChanged(bccRebuild);
        break;
    case iccEnabled:
        // A selected control that becomes disabled repaints the whole parent, since the selection
        // look spans more than the item.
        if (!GetEnabled() && FParent->SelectedItemControl() == this)
            FParent->update();
        Invalidate();
        break;
    default:
        Invalidate();
        break;
    }
}

bool TksBarItemControl::CanSelect() const
{
    return FLink && Item();
}

QString TksBarItemControl::GetCaption() const
{
    return FLink ? FLink->Caption() : QString();
}

bool TksBarItemControl::GetEnabled() const
{
    return Item() && Item()->Enabled();
}

QPixmap TksBarItemControl::GetGlyph() const
{
    return FLink ? FLink->Glyph() : QPixmap();
}

int TksBarItemControl::GetImageIndex() const
{
    return Item() ? Item()->ImageIndex() : -1;
}

TImageList *TksBarItemControl::GetImages() const
{
    return BarManager() ? BarManager()->Images() : nullptr;
}

QString TksBarItemControl::GetHint() const
{
    return Item() ? Item()->Hint() : QString();
}

int TksBarItemControl::GetShortCut() const
{
    return Item() ? Item()->ShortCut() : 0;
}

TksItemPaintMode TksBarItemControl::PaintModeOfParent() const
{
    // Menus always paint as menus; a toolbar paints rotated when its bar control is rotated.
    if (!InToolbar())
        return ipmMenu;
    return FParent->IsRotated() ? ipmRotated : ipmHorizontal;
}

bool TksBarItemControl::InToolbar() const
{
    return FParent && FParent->IsToolbar();
}

void TksBarItemControl::Paint(QPainter *Painter, const QRect &R, TksItemPaintMode)
{
    // The base look is just the bar's background, or the system button face when there is no
    // parent.
    Painter->fillRect(R, FParent ? FParent->BackgroundColor() : Sys(clBtnFace));
}

void TksBarItemControl::Invalidate()
{
    if (FParent)
        FParent->InvalidateItem(this);
}

bool TksBarItemControl::Selected() const
{
    return FParent && FParent->SelectedItemControl() == this;
}

void TksBarItemControl::SetPressed(bool Value)
{
    if (FPressed == Value)
        return;
    FPressed = Value;
    Invalidate();
}

void TksBarItemControl::Select()
{
    Invalidate();
}

void TksBarItemControl::Unselect()
{
    Invalidate();
}

void TksBarItemControl::MouseDown(const QPoint &)
{
    // A disabled control never enters the pressed state, so MouseUp cannot click it.
    if (!GetEnabled())
        return;
    SetPressed(true);
}

void TksBarItemControl::MouseUp(const QPoint &Pos)
{
    // A click needs the press to have started on this control and the release to fall inside
    // ItemRect, so Pos is in the parent bar control's coordinates.
    const bool wasPressed = FPressed;
    SetPressed(false);
    if (wasPressed && ItemRect().contains(Pos) && GetEnabled())
        Click();
}

bool TksBarItemControl::KeyDown(int Key)
{
    // Return, Enter and Space click an enabled control; any other key is left to the bar control.
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter || Key == Qt::Key_Space) && GetEnabled()) {
        Click();
        return true;
    }
    return false;
}

bool TksBarItemControl::WantsKey(int) const
{
    return false;
}

void TksBarItemControl::Click()
{
    // The link is kept in a local so the click still runs from it if the control goes away below.
    TksBarItemLink *link = FLink;
    if (!link || !Item())
        return;
    // A toolbar's command ends the menu mode its press began, before the item runs.
    if (InToolbar() && ClosesMenu())
        if (IksMenuModePresenter *presenter = TksBarHooks::Presenter();
            presenter && presenter->MenuModeControl() == FParent)
            presenter->LeaveInnermostMenuMode();
    const bool unclick = true;
    if (unclick)
        SetPressed(true);
    // The handler may free this control (a bar hidden by its own button); only the link's
    // pointer is trusted afterwards.
    QPointer<TksBarItemLink> guard(link);
    // Only compared against the live set after the handler; it is not dereferenced unless IsLive
    // says so.
    TksBarItemControl *self = this;
    try {
        link->ExecuteClick();
    } catch (...) {
        // An exception from the handler still clears the pressed look of a surviving control
        // before it propagates.
        if (IsLive(self))
            self->SetPressed(false);
        throw;
    }
    if (IsLive(self))
        self->SetPressed(false);
}

// [SECTION] TksBarButtonControl

TksBarButton *TksBarButtonControl::Button() const
{
    return qobject_cast<TksBarButton *>(Item());
}

bool TksBarButtonControl::HasUsableGlyph() const
{
    // A glyph counts when the link has one or the item's image index is valid in the manager's
    // image list.
    if (!GetGlyph().isNull())
        return true;
    TImageList *images = GetImages();
    return images && images->IsValidIndex(GetImageIndex());
}

TksBarPaintStyle TksBarButtonControl::EffectivePaintStyle() const
{
    TksBarPaintStyle style = FLink ? FLink->PaintStyle() : psStandard;
    // A standard button without any image on a toolbar shows its caption instead, so it is never
    // blank.
    if (InToolbar() && style == psStandard && !HasUsableGlyph())
        style = psCaption;
    return style;
}

bool TksBarButtonControl::ShowsCaption() const
{
    const TksBarPaintStyle style = EffectivePaintStyle();
    return style == psCaption || style == psCaptionGlyph;
}

bool TksBarButtonControl::IsDown() const
{
    TksBarButton *button = Button();
    return button && button->ButtonStyle() == bsChecked && button->Down();
}

bool TksBarButtonControl::IsDropDown() const
{
    TksBarButton *button = Button();
    return button && button->ButtonStyle() == bsDropDown;
}

void TksBarButtonControl::SetDroppedDown(bool Value)
{
    if (FDropped == Value)
        return;
    FDropped = Value;
    Invalidate();
}

// The arrow part is the rightmost DropDownArrowWidth pixels of ItemRect: with a rect from x 10 to
// 39 and an arrow width of 11 it runs from x 29 to 39.
QRect TksBarButtonControl::DropDownRect() const
{
    if (!IsDropDown() || !BarManager())
        return {};
    const QRect r = ItemRect();
    const int w = BarManager()->DropDownArrowWidth();
    return QRect(r.right() - w + 1, r.top(), w, r.height());
}

bool TksBarButtonControl::PaintsPressed() const
{
    // A checked button that is down already shows that state, so it never also paints as pressed.
    return FPressed && !IsDown() && GetEnabled();
}

int TksBarButtonControl::GetHeight() const
{
    TksBarManager *manager = BarManager();
    // Fallback size without a manager or parent: 22 high (and 23 wide in GetWidth).
    if (!manager || !FParent)
        return 22;
    // A caption needs at least the bar's text height; a lowered button adds 1 pixel on each side.
    int h = ShowsCaption() ? std::max(FParent->TextItemHeight(), manager->ButtonHeight())
                           : manager->ButtonHeight();
    if (Button() && Button()->Lowered())
        h += 2;
    return h;
}

int TksBarButtonControl::GetWidth() const
{
    TksBarManager *manager = BarManager();
    if (!manager || !FParent)
        return 23;
    int w;
    const TksBarPaintStyle style = EffectivePaintStyle();
    // Caption only adds the font's point size as padding (a 9 pt font adds 9); caption with glyph
    // adds a button square plus 4, using the button height as the square when rotated.
    if (style == psCaption || style == psCaptionGlyph) {
        const QFont font = FParent->BarFont();
        w = TCustomksBarControl::CaptionWidth(font, GetCaption());
        if (style == psCaption)
            w += PointSize(font);
        else
            w += (FParent->IsRotated() ? manager->ButtonHeight() : manager->ButtonWidth()) + 4;
    } else {
        w = manager->ButtonWidth();
    }
    if (Button() && Button()->Lowered())
        w += 2;
    // A drop-down button reserves its arrow part on top of the main part.
    if (IsDropDown())
        w += manager->DropDownArrowWidth();
    return w;
}

void TksBarButtonControl::Paint(QPainter *P, const QRect &R, TksItemPaintMode Mode)
{
    TksBarManager *manager = BarManager();
    if (!manager || !FParent)
        return;
    const TksBarManagerStyle style = manager->Style();
    const QColor bg = FParent->BackgroundColor();
    TksButtonState s;
    s.Disabled = !GetEnabled();
    s.Selected = Selected() && !s.Disabled;
    s.Down = IsDown();
    s.Pressed = PaintsPressed() || (s.Selected && FDropped && false);
    s.Dropped = FDropped;
    s.Lowered = Button() && Button()->Lowered();
    const bool rotated = Mode == ipmRotated;
    QRect main = R;
    QRect part;
    // The arrow part takes the bottom of a rotated button and the right of a horizontal one; the
    // main part ends one pixel before it.
    if (IsDropDown()) {
        const int w = manager->DropDownArrowWidth();
        if (rotated) {
            part = QRect(R.left(), R.bottom() - w + 1, R.width(), w);
            main.setBottom(part.top() - 1);
        } else {
            part = QRect(R.right() - w + 1, R.top(), w, R.height());
            main.setRight(part.left() - 1);
        }
    }
    TksButtonState mainState = s;
    mainState.Lowered = false;
    // A lowered button draws a sunken outer frame over the whole rect and shrinks the main part by
    // 1 pixel inside it.
    if (s.Lowered) {
        ButtonFrame(P, R, style, TksButtonState {false, false, false, s.Disabled, false, true}, bg);
        main.adjust(1, 1, -1, -1);
    }
    ButtonFrame(P, main, style, mainState, bg);
    if (!part.isNull())
        DropDownPart(P, part, style, s, bg, Mode == ipmMenu);

    const TksBarPaintStyle paintStyle = EffectivePaintStyle();
    // With caption and glyph the glyph gets a button-sized square at the leading edge, and the
    // caption starts after it.
    QRect square = main;
    const bool captionFollows = paintStyle == psCaptionGlyph;
    if (captionFollows) {
        if (rotated)
            square.setHeight(manager->ButtonHeight());
        else
            square.setWidth(manager->ButtonWidth());
    }
    if (paintStyle != psCaption) {
        TksButtonState glyphState = s;
        glyphState.Pressed = PaintsPressed();
        Glyph(P, square, GlyphOf(this, InToolbar()), style, glyphState);
    }
    if (paintStyle == psCaption || paintStyle == psCaptionGlyph) {
        QRect text = main;
        // Without a glyph the caption is indented by half the font's point size.
        const int lead = captionFollows ? (rotated ? square.height() : square.width())
                                        : PointSize(FParent->BarFont()) / 2;
        if (rotated)
            text.setTop(text.top() + lead);
        else
            text.setLeft(text.left() + lead);
        if (style != bmsFlat && !s.Disabled) {
            // In non-flat styles the text moves down-right by 1 pixel when down or pressed; both
            // cannot hold at once, since PaintsPressed excludes a down button.
            const int shift = (s.Down ? 1 : 0) + (PaintsPressed() ? 1 : 0);
            text.translate(shift, shift);
        }
        P->setFont(FParent->BarFont());
        Caption(P, text, GetCaption(), style, s.Disabled, Qt::AlignLeft | Qt::AlignVCenter, rotated);
    }
}

void TksBarButtonControl::MouseDown(const QPoint &Pos)
{
    if (!GetEnabled())
        return;
    // A press on the arrow part drops the menu and returns without the pressed state, so its
    // release never clicks the button.
    if (IsDropDown() && DropDownRect().contains(Pos)) {
        TksBarButton *button = Button();
        if (button && button->DropDownEnabled() && button->DropDownMenu())
            DropDown(false);
        return;
    }
    TksBarItemControl::MouseDown(Pos);
}

void TksBarButtonControl::MouseUp(const QPoint &Pos)
{
    TksBarItemControl::MouseUp(Pos);
}

bool TksBarButtonControl::WantsKey(int Key) const
{
    if (!IsDropDown())
        return false;
    // The key that opens a drop-down: Up or Down on a toolbar, Right in a menu.
    return InToolbar() ? (Key == Qt::Key_Up || Key == Qt::Key_Down) : Key == Qt::Key_Right;
}

bool TksBarButtonControl::KeyDown(int Key)
{
    if (WantsKey(Key)) {
        DropDown(true);
        return true;
    }
    return TksBarItemControl::KeyDown(Key);
}

void TksBarButtonControl::Click()
{
    TksBarButton *button = Button();
    // A checked button toggles before its handler runs, so the handler already sees the new Down
    // state.
    if (button && button->ButtonStyle() == bsChecked)
        button->SetDown(!button->Down());
    TksBarItemControl::Click();
}

void TksBarButtonControl::DropDown(bool ByKeyboard)
{
    TksBarButton *button = Button();
    if (!button || !FParent || !button->DropDownMenu())
        return;
    // Selecting the button first keeps it highlighted while its menu is open.
    FParent->SetSelectedItemControl(this);
    SetDroppedDown(true);
    const QRect r = ItemRect();
    // The menu opens beside the item in a menu or vertical bar, and just below it in a horizontal
    // toolbar.
    const bool side = !InToolbar() || FParent->IsVertical();
    const QPoint at
        = FParent->mapToGlobal(side ? r.topRight() + QPoint(1, 0) : r.bottomLeft() + QPoint(0, 1));
    TksBarButtonControl *self = this;
    // Only a mouse drop records the button's global rect, so TksBarHooks lets the release of that
    // same press leave the menu open.
    if (!ByKeyboard)
        TksBarHooks::SetDropDownOrigin(QRect(FParent->mapToGlobal(r.topLeft()), r.size()));
    button->DropDown(at.x(), at.y(), ByKeyboard);
    // A modal menu returns after closing; a modeless one clears Dropped through CloseUp.
    if (IsLive(self) && !QApplication::activePopupWidget())
        self->SetDroppedDown(false);
}

// [SECTION] TksBarWinControl

class TksBarWinControl::TEditorFilter : public QObject
{
public:
    // Forwards every event of the line editor to its owning control.
    explicit TEditorFilter(TksBarWinControl *AOwner)
        : FOwner(AOwner)
    { }
    bool eventFilter(QObject *, QEvent *Event) override { return FOwner->EditorEventFilter(Event); }

private:
    TksBarWinControl *FOwner;
};

TksBarWinControl::TksBarWinControl(TksBarItemLink *ALink, TCustomksBarControl *AParent)
    : TksBarItemControl(ALink, AParent)
{
    auto *bar = qobject_cast<TksBarControl *>(AParent);
    // No editor is created while the bar control is in drag mode; EnterEditing then does nothing
    // for this control.
    if (AParent && !(bar && bar->InDragMode())) {
        FEditor = new QLineEdit(AParent);
        FEditor->hide();
        FEditor->setFrame(false);
        FFilter = new TEditorFilter(this);
        FEditor->installEventFilter(FFilter);
        // Typing tells the item at once (OnCurChange, a string combo's list follows the text).
        QObject::connect(FEditor, &QLineEdit::textEdited, FEditor, [this] {
            // textEdited fires only for user input, not for setText, so loading the item's text
            // does not report a change.
            if (auto *item = qobject_cast<TksBarWindowItem *>(Item()); item && FEditing)
                item->DoCurChange();
        });
    }
}

TksBarWinControl::~TksBarWinControl()
{
    // A control destroyed mid-edit leaves editing without storing the text.
    if (FEditing)
        LeaveEditing(false);
    if (FEditor)
        FEditor->removeEventFilter(FFilter);
    delete FFilter;
    delete FEditor;
}

QString TksBarWinControl::ItemText() const
{
    auto *item = qobject_cast<TksBarWindowItem *>(Item());
    return item ? item->Text() : QString();
}

QString TksBarWinControl::EditText() const
{
    // Editor text is cut to 255 characters, as LeaveEditing stores it.
    return FEditor ? FEditor->text().left(255) : QString();
}

void TksBarWinControl::SetEditText(const QString &Value)
{
    if (FEditor)
        FEditor->setText(Value);
}

void TksBarWinControl::EnterEditing()
{
    if (FEditing || !FEditor || !GetEnabled())
        return;
    // Focus goes back here after editing; without a focused widget, the bar's window is used.
    FPrevFocus = QApplication::focusWidget();
    if (!FPrevFocus && FParent)
        FPrevFocus = FParent->window();
    FEditor->setFont(FParent->BarFont());
    if (BarManager() && BarManager()->Style() == bmsFlat)
        FEditor->setTextMargins(2, 0, 2, 0);
    else
        FEditor->setTextMargins(2, 0, 2, 0);
    // The editor sits one pixel inside the painted edit frame.
    FEditor->setGeometry(EditRect().adjusted(1, 1, -1, -1));
    if (auto *edit = qobject_cast<TksBarEdit *>(Item())) {
        FEditor->setReadOnly(edit->ReadOnly());
        if (edit->MaxLength() > 0)
            FEditor->setMaxLength(edit->MaxLength());
    }
    // The editor starts with the item's text, selected, so typing replaces it.
    FEditor->setText(ItemText());
    FEditing = true;
    FEditor->show();
    FEditor->setFocus(Qt::MouseFocusReason);
    FEditor->selectAll();
    if (auto *item = qobject_cast<TksBarWindowItem *>(Item()))
        item->DoEnter();
    Invalidate();
}

void TksBarWinControl::LeaveEditing(bool Store)
{
    if (!FEditing)
        return;
    // Cleared before hiding the editor: the FocusOut that hiding a focused editor sends calls
    // LeaveEditing again, which then returns at once.
    FEditing = false;
    const QString text = FEditor ? FEditor->text().left(255) : QString();
    if (FEditor) {
        const bool hadFocus = FEditor->hasFocus();
        FEditor->hide();
        if (hadFocus) {
            if (FPrevFocus)
                FPrevFocus->setFocus();
            else if (FParent && FParent->window())
                FParent->window()->setFocus();
        }
    }
    auto *item = qobject_cast<TksBarWindowItem *>(Item());
    TksBarWinControl *self = this;
    if (item) {
        TksBarManager *manager = BarManager();
        // The text reaches the item when stored explicitly or when the manager always saves typed
        // text.
        if (Store || (manager && manager->AlwaysSaveText()))
            item->SetText(text);
        item->DoExit();
    }
    // DoExit may have destroyed this control; nothing touches it afterwards unless it is still
    // live.
    if (!IsLive(self))
        return;
    Invalidate();
    EditingLeft();
}

void TksBarWinControl::MouseDown(const QPoint &Pos)
{
    if (GetEnabled() && EditRect().contains(Pos))
        EnterEditing();
}

bool TksBarWinControl::KeyDown(int Key)
{
    // Enter starts editing when not editing yet; while editing, the editor's own filter handles
    // it.
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && !FEditing) {
        EnterEditing();
        return true;
    }
    return false;
}

bool TksBarWinControl::EditorEventFilter(QEvent *Event)
{
    auto *item = qobject_cast<TksBarWindowItem *>(Item());
    switch (Event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(Event);
        int k = key->key();
        if (item) {
            // The item's key handlers see each key first; a key code of 0 afterwards, or a null
            // character after DoKeyPress, swallows the press.
            item->DoKeyDown(k, key->modifiers());
            if (k == 0)
                return true;
            if (!key->text().isEmpty()) {
                QChar c = key->text().at(0);
                item->DoKeyPress(c);
                if (c.isNull())
                    return true;
            }
        }
        if (EditorKey(k, key->modifiers(), true))
            return true;
        // Printable characters that the control does not accept are dropped before the editor sees
        // them.
        if (!key->text().isEmpty() && key->text().at(0).isPrint() && !AcceptsChar(key->text().at(0)))
            return true;
        switch (k) {
        case Qt::Key_Escape:
            LeaveEditing(false);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            LeaveEditing(true);
            if (FParent)
                FParent->ClearSelection();
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: {
            // Tab ends editing and moves the selection on, Shift+Tab back.
            const bool back = k == Qt::Key_Backtab || key->modifiers().testFlag(Qt::ShiftModifier);
            LeaveEditing(true);
            TksBarItemLinks *links = FParent ? FParent->ItemLinks() : nullptr;
            TksBarItemLink *next
                = links ? (back ? links->PrevSelectable(FLink) : links->NextSelectable(FLink)) : nullptr;
            // The neighbour is only selected when it has a control in this bar.
            if (next && next->Control())
                FParent->SetSelectedItemControl(static_cast<TksBarItemControl *>(next->Control()));
            return true;
        }
        default:
            break;
        }
        // An Alt combination abandons the edit and goes on, so the application filter can treat it
        // as an accelerator.
        if (key->modifiers() & Qt::AltModifier) {
            LeaveEditing(false);
            return false;
        }
        return false;
    }
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(Event);
        int k = key->key();
        if (item) {
            item->DoKeyUp(k, key->modifiers());
            if (k == 0)
                return true;
        }
        return EditorKey(k, key->modifiers(), false);
    }
    case QEvent::FocusOut: {
        auto *focus = static_cast<QFocusEvent *>(Event);
        // PopupFocusReason is excluded, so opening a popup such as a combo's drop-down list keeps
        // the edit alive.
        if (FEditing && focus->reason() != Qt::PopupFocusReason) {
            // Clicking elsewhere keeps what was typed only when the manager asks for it.
            LeaveEditing(false);
        }
        return false;
    }
    case QEvent::Hide:
        return false;
    default:
        return false;
    }
}

// [SECTION] TksBarEditControl

int TksBarEditControl::CaptionWidth() const
{
    auto *edit = qobject_cast<TksBarEdit *>(Item());
    if (!edit || !edit->ShowCaption() || !FParent)
        return 0;
    // Caption text plus a gap on each side; 0 when the edit shows no caption or has no parent.
    return TCustomksBarControl::CaptionWidth(FParent->BarFont(), GetCaption()) + 2 * FParent->MinGap();
}

QRect TksBarEditControl::EditRect() const
{
    const QRect r = ItemRect();
    if (r.isEmpty())
        return r;
    const int cw = CaptionWidth();
    // The edit area lies right of the caption and one pixel inside the item's top and bottom.
    return QRect(r.left() + cw, r.top() + 1, r.width() - cw, r.height() - 2);
}

int TksBarEditControl::GetWidth() const
{
    const int w = FLink ? FLink->Width() : 100;
    // The link's width, never below 20: a link 10 wide gives the caption width plus 20.
    return CaptionWidth() + std::max(w, 20);
}

int TksBarEditControl::GetMinWidth() const
{
    return CaptionWidth() + 20 + ButtonWidth();
}

int TksBarEditControl::GetHeight() const
{
    TksBarManager *manager = BarManager();
    const int text = FParent ? FParent->TextItemHeight() : 20;
    return std::max(text, manager ? manager->ButtonHeight() : 22);
}

QString TksBarEditControl::DisplayText() const
{
    auto *edit = qobject_cast<TksBarEdit *>(Item());
    return edit ? edit->DisplayText(this) : QString();
}

void TksBarEditControl::Paint(QPainter *P, const QRect &R, TksItemPaintMode)
{
    TksBarManager *manager = BarManager();
    if (!manager || !FParent)
        return;
    const TksBarManagerStyle style = manager->Style();
    const bool disabled = !GetEnabled();
    P->fillRect(R, FParent->BackgroundColor());
    P->setFont(FParent->BarFont());
    const int cw = CaptionWidth();
    if (cw > 0)
        Caption(P, QRect(R.left() + FParent->MinGap(), R.top(), cw - FParent->MinGap(), R.height()),
            GetCaption(), style, disabled, Qt::AlignLeft | Qt::AlignVCenter, false);
    const QRect edit(R.left() + cw, R.top() + 1, R.width() - cw, R.height() - 2);
    const bool hot = Selected() || IsEditing();
    P->fillRect(edit, disabled ? FParent->BackgroundColor() : Sys(clWindow));
    if (style == bmsFlat) {
        Frame(P, edit, hot ? Sys(clHighlight) : Sys(clBtnShadow));
    } else if (hot) {
        SunkenOuter(P, edit);
        SunkenOuter(P, edit.adjusted(1, 1, -1, -1));
    } else {
        Frame(P, edit, FParent->BackgroundColor());
        SunkenOuter(P, edit.adjusted(1, 1, -1, -1));
    }
    // While editing, the line editor covers the value, so only the frame is painted.
    if (!IsEditing())
        PaintValue(P, edit, disabled);
}

void TksBarEditControl::PaintValue(QPainter *P, const QRect &Edit, bool Disabled)
{
    // The value is inset 4 pixels and stops before ButtonWidth() on the right.
    const QRect text = Edit.adjusted(4, 1, -4 - ButtonWidth(), -1);
    P->setPen(Disabled ? Sys(clGrayText) : Sys(clWindowText));
    P->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, DisplayText());
}

// [SECTION] Combo controls

int TCustomksBarComboControl::ButtonWidth() const
{
    // Arrow width plus 4, or 13 without a manager.
    return BarManager() ? BarManager()->ButtonArrowWidth() + 4 : 13;
}

QRect TCustomksBarComboControl::DropButtonRect() const
{
    const QRect e = EditRect();
    if (e.isEmpty())
        return {};
    // The button sits at the right inside the edit rect, one pixel in from its top and bottom and
    // ButtonWidth() - 1 wide.
    return QRect(e.right() - ButtonWidth() + 1, e.top() + 1, ButtonWidth() - 1, e.height() - 2);
}

// Follows the program's input while a combo's window is dropped (see the class comment).
class TCustomksBarComboControl::TDropDownWatch : public QObject
{
public:
    // Installed on the application at construction, so it sees every event while the window is
    // dropped.
    explicit TDropDownWatch(TCustomksBarComboControl *AOwner)
        : FOwner(AOwner)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~TDropDownWatch() override
    {
        if (QCoreApplication *app = QCoreApplication::instance())
            app->removeEventFilter(this);
    }
    // Called from CloseUp, which can run inside this very eventFilter, so the object is deleted
    // later instead of at once.
    void Detach()
    {
        FOwner = nullptr;
        if (QCoreApplication *app = QCoreApplication::instance())
            app->removeEventFilter(this);
        deleteLater();
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        TCustomksBarComboControl *owner = FOwner;
        // An owner that was detached or destroyed makes the watch pass every event on.
        if (!owner || !IsLive(owner))
            return false;
        switch (Event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel: {
            if (!Watched->isWidgetType())
                return false;
            const QPoint global = Event->type() == QEvent::Wheel
                ? static_cast<QWheelEvent *>(Event)->globalPosition().toPoint()
                : static_cast<QMouseEvent *>(Event)->globalPosition().toPoint();
            // Presses and wheel turns over the dropped window or its own top-level windows pass on
            // untouched.
            if (OverWindowTree(owner->Window(), global))
                return false;
            // The control's own area: its button closes the window, its editor keeps it.
            TCustomksBarControl *parent = owner->ParentBarControl();
            // A press on the control itself is left to its MouseDown, which toggles the window
            // from the button; a wheel turn there still closes it.
            if (Event->type() != QEvent::Wheel && parent && parent->isVisible()
                && owner->ItemRect().contains(parent->mapFromGlobal(global)))
                return false;
            owner->CloseUp();
            return false;
        }
        case QEvent::KeyPress: {
            // The keys this watch forwards come by here again on their way to the window.
            if (Watched == owner->Window())
                return false;
            auto *key = static_cast<QKeyEvent *>(Event);
            return owner->DropDownKey(key->key(), key->modifiers());
        }
        case QEvent::ApplicationStateChange:
            // The window closes when the application stops being the active one.
            if (QGuiApplication::applicationState() != Qt::ApplicationActive)
                owner->CloseUp();
            return false;
        default:
            return false;
        }
    }

private:
    TCustomksBarComboControl *FOwner;
};

TCustomksBarComboControl::~TCustomksBarComboControl()
{
    // Closing also detaches the watch, so no filter keeps the destroyed control as owner.
    CloseUp();
}

QWidget *TCustomksBarComboControl::Window() const
{
    auto *combo = qobject_cast<TCustomksBarCombo *>(Item());
    // The combo's window counts as this control's only while this control has it dropped.
    return combo && FDropped ? combo->DropDownWindow() : nullptr;
}

bool TCustomksBarComboControl::DropDown()
{
    auto *combo = qobject_cast<TCustomksBarCombo *>(Item());
    if (!combo || combo->ReadOnly() || !GetEnabled() || FDropped || !FParent)
        return false;
    // A window of the same combo dropped by another link closes first.
    if (TksBarItemLink *current = combo->CurrentLink(); current && current != FLink)
        if (auto *other
            = dynamic_cast<TCustomksBarComboControl *>(static_cast<TksBarItemControl *>(current->Control())))
            other->CloseUp();
    // Set before the combo shows its window, so re-entrant DropDown calls return early.
    FDropped = true;
    const QRect e = EditRect();
    // Beside the control in a menu or a vertical bar, below it otherwise.
    const bool beside = !InToolbar() || FParent->IsVertical();
    const QPoint at
        = FParent->mapToGlobal(beside ? ItemRect().topRight() + QPoint(1, 0) : e.bottomLeft() + QPoint(0, 1));
    const QRect itemRect(FParent->mapToGlobal(ItemRect().topLeft()), ItemRect().size());
    // The screen's available area bounds the window; without a screen a 4000 by 4000 area is
    // assumed.
    const QRect work = FParent->screen() ? FParent->screen()->availableGeometry() : QRect(0, 0, 4000, 4000);
    combo->SetDropDownSource(FParent, FParent->BarFont(), e.width());
    TCustomksBarComboControl *self = this;
    // Runs before the window appears, so the combo's list already calls back into this control.
    DroppingDown();
    combo->DoDropDown(at.x(), at.y(), itemRect, work, beside);
    if (!IsLive(self))
        return false;
    if (!combo->DroppedDown()) {
        // Nothing was shown: the control must not look open.
        FDropped = false;
        ClosedUp();
        Invalidate();
        return false;
    }
    // The watch only exists while the window is actually shown.
    FWatch = new TDropDownWatch(this);
    Invalidate();
    return true;
}

void TCustomksBarComboControl::CloseUp()
{
    if (!FDropped)
        return;
    // Cleared first and the watch detached before DoCloseUp, so a CloseUp re-entered from the
    // item's handler returns at once.
    FDropped = false;
    if (FWatch)
        std::exchange(FWatch, nullptr)->Detach();
    TCustomksBarComboControl *self = this;
    if (auto *combo = qobject_cast<TCustomksBarCombo *>(Item()))
        combo->DoCloseUp();
    if (!IsLive(self))
        return;
    ClosedUp();
    Invalidate();
}

void TCustomksBarComboControl::EditingLeft()
{
    // Leaving the editor also closes the drop-down window.
    CloseUp();
}

bool TCustomksBarComboControl::DropDownKey(int Key, Qt::KeyboardModifiers Modifiers)
{
    auto *combo = qobject_cast<TCustomksBarCombo *>(Item());
    if (!combo)
        return false;
    const Qt::KeyboardModifiers mods
        = Modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // Escape without modifiers closes and is swallowed; Tab closes but still reaches the editor,
    // which moves the selection on.
    if (Key == Qt::Key_Escape && !mods) {
        CloseUp();
        return true;
    }
    if (Key == Qt::Key_Tab || Key == Qt::Key_Backtab) {
        CloseUp();
        return false;
    }
    // Keys the combo wants for its window are re-sent there as a copy, without the original's
    // text, and swallowed.
    if (combo->AcceptsKeyForDropDown(Key, mods)) {
        if (QWidget *window = Window()) {
            QKeyEvent copy(QEvent::KeyPress, Key, Modifiers);
            QCoreApplication::sendEvent(window, &copy);
        }
        return true;
    }
    return false;
}

void TCustomksBarComboControl::MouseDown(const QPoint &Pos)
{
    auto *combo = qobject_cast<TCustomksBarCombo *>(Item());
    // Without an editor the whole control drops the window, as its button does.
    const bool button
        = DropButtonRect().contains(Pos) || (combo && !combo->ShowEditor() && EditRect().contains(Pos));
    if (button) {
        if (FDropped)
            CloseUp();
        else
            DropDown();
        return;
    }
    TksBarEditControl::MouseDown(Pos);
}

bool TCustomksBarComboControl::KeyDown(int Key)
{
    auto *combo = qobject_cast<TCustomksBarCombo *>(Item());
    // Keys the combo accepts for its window drop it instead of reaching the base class.
    if (combo && combo->AcceptsKeyForDropDown(Key, Qt::NoModifier))
        return DropDown();
    if (combo && !combo->ShowEditor() && (Key == Qt::Key_Return || Key == Qt::Key_Enter))
        return DropDown();
    return TksBarEditControl::KeyDown(Key);
}

void TCustomksBarComboControl::Paint(QPainter *P, const QRect &R, TksItemPaintMode Mode)
{
    TksBarEditControl::Paint(P, R, Mode);
    TksBarManager *manager = BarManager();
    if (!manager || !FParent)
        return;
    const TksBarManagerStyle style = manager->Style();
    const QRect item = ItemRect();
    // DropButtonRect is in item coordinates, shifted to where R paints: an item at x 50 painted at
    // x 0 moves the button 50 pixels left.
    QRect b = DropButtonRect().translated(R.topLeft() - item.topLeft());
    TksButtonState s;
    s.Disabled = !GetEnabled();
    s.Selected = (Selected() || IsEditing()) && !s.Disabled;
    s.Dropped = FDropped;
    if (style == bmsFlat) {
        P->fillRect(b,
            FDropped ? DarkBrush(style)
                     : (s.Selected ? SelectionBrush(style) : QBrush(FParent->BackgroundColor())));
        if (s.Selected || FDropped)
            P->fillRect(QRect(b.left() - 1, b.top(), 1, b.height()), Sys(clHighlight));
    } else {
        P->fillRect(b, Sys(clBtnFace));
        if (FDropped)
            SunkenOuter(P, b);
        else
            RaisedEdge(P, b);
    }
    // In non-flat styles a dropped button's arrow moves 1 pixel down-right, as a pressed button's
    // face does.
    const QPoint c
        = b.center() + QPoint(FDropped && style != bmsFlat ? 1 : 0, FDropped && style != bmsFlat ? 1 : 0);
    Triangle(P, c, 3, Qt::DownArrow, s.Disabled ? Sys(clBtnShadow) : Sys(clBtnText));
}

QString TksBarComboControl::DisplayText() const
{
    auto *combo = qobject_cast<TksBarCustomCombo *>(Item());
    if (!combo)
        return TCustomksBarComboControl::DisplayText();
    // While editing, the typed text is shown; otherwise the entry at ItemIndex, or the combo's
    // Text when the index is out of range.
    if (IsEditing())
        return EditText();
    const int index = combo->ItemIndex();
    if (index >= 0 && index < combo->Items().size())
        return combo->Items().at(index);
    return combo->Text();
}

void TksBarComboControl::PaintValue(QPainter *P, const QRect &Edit, bool Disabled)
{
    auto *combo = qobject_cast<TksBarCustomCombo *>(Item());
    if (!combo || !FParent) {
        TCustomksBarComboControl::PaintValue(P, Edit, Disabled);
        return;
    }
    // Inside the edit frame, left of the button; the entry drawing adds its own 2 pixels.
    const bool flat = BarManager() && BarManager()->Style() == bmsFlat;
    const QRect value = Edit.adjusted(2, flat ? 2 : 1, -2 - ButtonWidth(), -1);
    TksOwnerDrawState state(odComboBoxEdit);
    if (Disabled)
        state |= odDisabled;
    // An index outside the entries is passed to DrawItem as -1.
    const int index
        = combo->ItemIndex() >= 0 && combo->ItemIndex() < combo->Items().size() ? combo->ItemIndex() : -1;
    // The painter state is saved around the clip and colours, so the combo's drawing cannot leak
    // into the rest of the bar.
    P->save();
    P->setClipRect(value);
    P->setFont(FParent->BarFont());
    P->setBrush(Disabled ? FParent->BackgroundColor() : Sys(clWindow));
    P->setPen(Disabled ? Sys(clGrayText) : Sys(clWindowText));
    combo->DrawItem(P, index, value, state);
    P->restore();
}

void TksBarComboControl::DroppingDown()
{
    auto *combo = qobject_cast<TksBarCustomCombo *>(Item());
    if (!combo)
        return;
    TksBarDropDownListBox *list = combo->ListBox();
    // Both callbacks capture this; ClosedUp clears them when the window closes.
    list->OnChoose = [this](int Index) { Choose(Index); };
    list->OnSelectionMoved = [this](int Index) {
        auto *c = qobject_cast<TksBarCustomCombo *>(Item());
        if (c && IsEditing() && Editor()) {
            Editor()->setText(c->Items().value(Index));
            Editor()->selectAll();
        }
    };
}

void TksBarComboControl::ClosedUp()
{
    auto *combo = qobject_cast<TksBarCustomCombo *>(Item());
    if (combo && combo->HasListBox()) {
        combo->ListBox()->OnChoose = nullptr;
        combo->ListBox()->OnSelectionMoved = nullptr;
    }
}

bool TksBarComboControl::DropDownKey(int Key, Qt::KeyboardModifiers Modifiers)
{
    auto *combo = qobject_cast<TksBarCustomCombo *>(Item());
    const bool plain = !(Modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    if (combo && plain && (Key == Qt::Key_Return || Key == Qt::Key_Enter)) {
        // Enter takes the selected entry; with none, an editor keeps what was typed.
        if (combo->HasListBox() && combo->ListBox()->ItemIndex() >= 0 && combo->ListBox()->OnChoose) {
            Choose(combo->ListBox()->ItemIndex());
            return true;
        }
        CloseUp();
        return false;
    }
    return TCustomksBarComboControl::DropDownKey(Key, Modifiers);
}

void TksBarComboControl::Choose(int Index)
{
    // Held through QPointer, since leaving editing and menu mode may destroy the combo's control
    // and the link.
    QPointer<TksBarCustomCombo> combo(qobject_cast<TksBarCustomCombo *>(Item()));
    QPointer<TksBarItemLink> link(FLink);
    TksBarComboControl *self = this;
    if (IsEditing())
        LeaveEditing(false);
    if (IsLive(self))
        CloseUp();
    // Marks the link as used once an entry is chosen.
    if (link)
        link->MarkUsed(true);
    // The menus close first; a combo in a menu loses its control with them.
    if (IksMenuModePresenter *presenter = TksBarHooks::Presenter())
        while (presenter->MenuModeControl() && presenter->LeaveInnermostMenuMode()) { }
    if (combo)
        combo->SetItemIndex(Index);
}

// [SECTION] Sub item controls

void TksBarSubItemControl::SetOpenHandler(TOpenHandler Handler)
{
    // Replaces any handler set before, for every submenu control.
    OpenHandler() = std::move(Handler);
}

int TksBarSubItemControl::GetWidth() const
{
    if (!FParent)
        return 40;
    const QFont font = FParent->BarFont();
    // Caption width plus the font's point size plus 1 pixel.
    return TCustomksBarControl::CaptionWidth(font, GetCaption()) + PointSize(font) + 1;
}

int TksBarSubItemControl::GetHeight() const
{
    const int text = FParent ? FParent->TextItemHeight() : 20;
    return std::max(text, BarManager() && !FParent->IsToolbar() ? 0 : text);
}

void TksBarSubItemControl::Paint(QPainter *P, const QRect &R, TksItemPaintMode Mode)
{
    TksBarManager *manager = BarManager();
    if (!manager || !FParent)
        return;
    const TksBarManagerStyle style = manager->Style();
    TksButtonState s;
    s.Disabled = !GetEnabled();
    s.Selected = Selected() && !s.Disabled;
    s.Pressed = FOpened;
    const QColor bg = FParent->BackgroundColor();
    // A flat open submenu item paints a button-face box with a shadow frame instead of a button
    // frame.
    if (style == bmsFlat && FOpened) {
        P->fillRect(R, Sys(clBtnFace));
        Frame(P, R, Sys(clBtnShadow));
    } else {
        ButtonFrame(P, R, style, s, bg);
    }
    QRect text = R;
    const bool rotated = Mode == ipmRotated;
    // A non-flat open item shifts its caption 1 pixel down-right.
    if (style != bmsFlat && FOpened)
        text.translate(1, 1);
    P->setFont(FParent->BarFont());
    Caption(P, text, GetCaption(), style, s.Disabled, Qt::AlignCenter, rotated);
}

void TksBarSubItemControl::MouseDown(const QPoint &)
{
    // A press on an enabled submenu item opens it through the shared handler.
    if (GetEnabled())
        Open(false);
}

void TksBarSubItemControl::SetOpened(bool Value)
{
    if (FOpened == Value)
        return;
    FOpened = Value;
    Invalidate();
}

void TksBarSubItemControl::Open(bool ByKeyboard)
{
    if (OpenHandler())
        OpenHandler()(this, ByKeyboard);
}

// [SECTION] Registry

void RegisterItemControlClass(const QString &ClassName, TksItemControlFactory Factory)
{
    // A name already present has its factory replaced.
    Factories().insert(ClassName, std::move(Factory));
}

TksBarItemControl *CreateItemControl(
    const QString &ClassName, TksBarItemLink *Link, TCustomksBarControl *Parent)
{
    const auto it = Factories().constFind(ClassName);
    // An unknown class name, or one registered with an empty factory, yields a button control.
    if (it != Factories().constEnd() && *it)
        return (*it)(Link, Parent);
    return new TksBarButtonControl(Link, Parent);
}
