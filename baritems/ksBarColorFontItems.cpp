/*
 * Implements the colour and font-name bar combos, the colour combo's control, and one colour
 * dialog and one font dialog shared by every item. The dialogs are created on first use and
 * deleted by a post routine while the application object still exists. The colour combo's list
 * holds an optional automatic entry followed by the 16 basic names. Color and ItemIndex are mapped
 * through IndexOfColor and EntryColor, and FCustomColor holds any value that matches no entry. The
 * colour control splits a dialog button off the item's right edge, tracks its press from MouseDown
 * to MouseUp, and opens the dialog after closing menus. The font combo caches outline flags and
 * text widths, and skips rebuilding its drop-down list when nothing it depends on has changed.
 */
#include "baritems/ksBarColorFontItems.h"

#include "baritems/ksBarComboGlyphs.h"
#include "baritems/ksBarPickerStrs.h"
#include "baritems/ksBarPickers.h"
#include "bars/model/ksBar.h"
#include "bars/presentation/ksBarControl.h"
#include "bars/presentation/ksBarDropDownList.h"
#include "bars/presentation/ksBarPainter.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <algorithm>

using namespace ksBarPainter;

// [SECTION] Shared dialogs

namespace ksBarPickerDialogs {

namespace {

// A function-local static, so the pointer exists from the first call; QPointer becomes null if the
// dialog is deleted, which makes ColorDialog create a new one.
QPointer<QColorDialog> &ColorDialogRef()
{
    static QPointer<QColorDialog> dialog;
    return dialog;
}

QPointer<QFontDialog> &FontDialogRef()
{
    static QPointer<QFontDialog> dialog;
    return dialog;
}

// Freed while the application object still exists (a widget cannot outlive it).
void FreeDialogs()
{
    // When a dialog was never created, data() is null and deleting it does nothing.
    delete ColorDialogRef().data();
    delete FontDialogRef().data();
}

void FreeAtExit()
{
    // std::exchange returns the old flag and sets it, so the post routine is registered only once,
    // however many dialogs are created.
    static bool registered = false;
    if (!std::exchange(registered, true))
        qAddPostRoutine(FreeDialogs);
}

} // namespace

QColorDialog *ColorDialog()
{
    // Creates the dialog on the first call, or again after the QPointer became null; the option
    // makes Qt use its own dialog widget instead of the platform's.
    if (!ColorDialogRef()) {
        ColorDialogRef() = new QColorDialog;
        ColorDialogRef()->setOption(QColorDialog::DontUseNativeDialog);
        FreeAtExit();
    }
    return ColorDialogRef();
}

QFontDialog *FontDialog()
{
    if (!FontDialogRef()) {
        FontDialogRef() = new QFontDialog;
        FontDialogRef()->setOption(QFontDialog::DontUseNativeDialog);
        FreeAtExit();
    }
    return FontDialogRef();
}

} // namespace ksBarPickerDialogs

namespace {

// Closes the open menus, then runs Action once the current input event is over (the menus
// being closed are still handling it).
void AfterClosingMenus(QObject *Context, std::function<void()> Action)
{
    CloseOpenMenus();
    // A zero-delay single shot runs Action from the event loop after the current event returns;
    // because Context is passed, Qt drops the call if Context is destroyed first.
    QTimer::singleShot(0, Context, std::move(Action));
}

} // namespace

// [SECTION] TksBarColorCombo

const QList<TColor> &TksBarColorCombo::BasicColors()
{
    // The order must match BasicColorNames entry for entry, because EntryColor uses a list index
    // directly as an index into this list.
    static const QList<TColor> colors {clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clGray,
        clSilver, clRed, clLime, clYellow, clBlue, clFuchsia, clAqua, clWhite};
    return colors;
}

const QStringList &TksBarColorCombo::BasicColorNames()
{
    static const QStringList names {QStringLiteral("Black"), QStringLiteral("Maroon"),
        QStringLiteral("Green"), QStringLiteral("Olive"), QStringLiteral("Navy"), QStringLiteral("Purple"),
        QStringLiteral("Teal"), QStringLiteral("Gray"), QStringLiteral("Silver"), QStringLiteral("Red"),
        QStringLiteral("Lime"), QStringLiteral("Yellow"), QStringLiteral("Blue"), QStringLiteral("Fuchsia"),
        QStringLiteral("Aqua"), QStringLiteral("White")};
    return names;
}

TksBarColorCombo::TksBarColorCombo(QObject *AOwner)
    : TksBarCustomCombo(AOwner)
    , FAutoColorText(ksBarPickerStrs::sksAutoColor)
    , FCustomColorText(ksBarPickerStrs::sksCustomColor)
{
    SetShowEditor(false);
    SetGlyph(ksBarComboGlyphs::Glyph(ksBarComboGlyphs::gColorCombo));
    SetDropDownCount(16);
    RebuildItems();
    SetColor(clBlack);
}

bool TksBarColorCombo::IsValidColor(TColor Value)
{
    // System colours pass; otherwise only 0 to 0xFFFFFF passes, so a negative non-system value or
    // a value with the top byte set cannot be drawn.
    return IsSystemColor(Value) || (Value >= 0 && Value <= 0xFFFFFF);
}

void TksBarColorCombo::RebuildItems()
{
    QStringList names;
    // When shown, the automatic entry sits at index 0 and shifts every basic colour down by one.
    if (FShowAutoColor)
        names.append(FAutoColorText);
    names += BasicColorNames();
    SetItems(names);
}

int TksBarColorCombo::IndexOfColor(TColor Value) const
{
    // Matching is by RGB after conversion, so a system colour that resolves to a basic colour
    // selects that entry; for example, with ShowAutoColor on, clRed (index 9 in BasicColors)
    // returns 10.
    const int offset = FShowAutoColor ? 1 : 0;
    // This test comes before the validity check, so an automatic colour that IsValidColor rejects
    // still selects entry 0.
    if (FShowAutoColor && Value == FAutoColor)
        return 0;
    if (!IsValidColor(Value))
        return -1;
    const QRgb rgb = ColorToQColor(Value).rgb();
    const QList<TColor> &colors = BasicColors();
    for (int i = 0; i < colors.size(); ++i)
        if (ColorToQColor(colors.at(i)).rgb() == rgb)
            return i + offset;
    return -1;
}

TColor TksBarColorCombo::EntryColor(int AIndex) const
{
    // An out-of-range index, including -1 for no selection, yields the custom colour.
    if (AIndex < 0 || AIndex >= Items().size())
        return FCustomColor;
    if (FShowAutoColor) {
        if (AIndex == 0)
            return FAutoColor;
        --AIndex;
    }
    // value() falls back to FCustomColor for any index past the 16 colours.
    return BasicColors().value(AIndex, FCustomColor);
}

TColor TksBarColorCombo::Color() const
{
    return EntryColor(ItemIndex());
}

void TksBarColorCombo::SetColor(TColor Value)
{
    // Read from a definition, the colour waits for ShowAutoColor and AutoColor (Loaded).
    if (IsReading()) {
        FCustomColor = Value;
        return;
    }
    // Taken before FCustomColor changes, because Color() returns FCustomColor when no entry is
    // selected.
    const TColor old = Color();
    // Always stored, so Color() returns this value later whenever no entry matches it.
    FCustomColor = Value;
    const int index = IndexOfColor(Value);
    if (index != ItemIndex()) {
        SetItemIndex(index);
    } else if (index < 0 && old != Value) {
        RefreshControls();
        Change();
        RefreshControls();
    }
}

void TksBarColorCombo::Loaded()
{
    TksBarCustomCombo::Loaded();
    // Saves the colour read from the definition; the list is then rebuilt for the ShowAutoColor
    // value that has now been read, and the colour is applied to the new list.
    const TColor color = FCustomColor;
    RebuildItems();
    SetColor(color);
}

void TksBarColorCombo::SetAutoColor(TColor Value)
{
    if (FAutoColor == Value)
        return;
    // The shown colour is captured first and applied again afterwards: if entry 0 was selected,
    // the former automatic colour then becomes a basic entry or a custom colour.
    const TColor color = Color();
    FAutoColor = Value;
    if (!IsReading())
        SetColor(color);
}

void TksBarColorCombo::SetAutoColorText(const QString &Value)
{
    if (FAutoColorText == Value)
        return;
    FAutoColorText = Value;
    if (FShowAutoColor && !IsReading()) {
        // Rebuilding replaces the items, so the colour is saved first and selected again
        // afterwards.
        const TColor color = Color();
        RebuildItems();
        SetColor(color);
    }
}

void TksBarColorCombo::SetCustomColorText(const QString &Value)
{
    FCustomColorText = Value;
    RefreshControls();
}

void TksBarColorCombo::SetShowAutoColor(bool Value)
{
    if (FShowAutoColor == Value)
        return;
    // While reading, the selection means nothing yet, so the stored custom colour is kept instead.
    const TColor color = IsReading() ? FCustomColor : Color();
    FShowAutoColor = Value;
    // The count follows the entry only while it has the default for the other setting.
    if (Value && DropDownCount() == 16)
        SetDropDownCount(17);
    else if (!Value && DropDownCount() == 17)
        SetDropDownCount(16);
    if (IsReading())
        return;
    // For example, turning ShowAutoColor on while Red is at index 9 rebuilds the list, and
    // SetColor then finds Red at 10.
    RebuildItems();
    SetColor(color);
}

void TksBarColorCombo::SetShowCustomColorButton(bool Value)
{
    if (FShowCustomColorButton == Value)
        return;
    FShowCustomColorButton = Value;
    if (!IsReading())
        NotifyControls(iccSize);
}

int TksBarColorCombo::MeasureItem(int AIndex, int TextHeight) const
{
    // The height defaults to the text height plus 4; OnMeasureItem may change it, and the result
    // is clamped to at least 1.
    int h = ItemHeight() > 0 ? ItemHeight() : TextHeight + 4;
    if (OnMeasureItem)
        OnMeasureItem(const_cast<TksBarColorCombo *>(this), AIndex, h);
    return std::max(1, h);
}

int TksBarColorCombo::ItemWidth(int AIndex, const QFontMetrics &Metrics) const
{
    // Follows DrawItem's layout: a 2 px margin, the swatch, a 5 px gap, then the text.
    return 2 + SwatchWidth + 5 + Metrics.horizontalAdvance(EntryText(AIndex));
}

void TksBarColorCombo::DrawItem(QPainter *Canvas, int AIndex, const QRect &ARect, TksOwnerDrawState AState)
{
    if (OnDrawItem) {
        TksBarCustomCombo::DrawItem(Canvas, AIndex, ARect, AState);
        return;
    }
    // An index outside Items stands for the closed combo showing a custom colour.
    const bool custom = AIndex < 0 || AIndex >= Items().size();
    const TColor color = EntryColor(AIndex);
    const QString text = custom ? FCustomColorText : Items().at(AIndex);
    const QColor textColor = Canvas->pen().color();
    Canvas->fillRect(ARect, Canvas->brush());
    int x = ARect.left() + 2;
    // A custom value that IsValidColor rejects is drawn as text only, starting at the 2 px margin.
    if (!custom || IsValidColor(color)) {
        // The swatch is at least 4 px high and gets two frames: the outer one in the text colour,
        // the inner one in button shadow, with the colour filled 2 px inside.
        const QRect swatch(x, ARect.top() + 2, SwatchWidth, std::max(4, ARect.height() - 4));
        Frame(Canvas, swatch, textColor);
        Frame(Canvas, swatch.adjusted(1, 1, -1, -1), Sys(clBtnShadow));
        Canvas->fillRect(swatch.adjusted(2, 2, -2, -2), ColorToQColor(color));
        // Text starts 5 px after the swatch, as ItemWidth assumes.
        x = swatch.right() + 1 + 5;
    }
    Canvas->setPen(textColor);
    Canvas->drawText(
        QRect(x, ARect.top(), ARect.right() - x + 1, ARect.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
}

bool TksBarColorCombo::ExecuteColorDialog()
{
    QColorDialog *dialog = ksBarPickerDialogs::ColorDialog();
    const TColor shown = Color();
    // A colour that cannot be drawn seeds the dialog with black instead.
    dialog->setCurrentColor(IsValidColor(shown) ? ColorToQColor(shown) : QColor(Qt::black));
    if (dialog->exec() != QDialog::Accepted)
        return false;
    // Reached only on OK; Cancel leaves Color unchanged and returns false.
    SetColor(QColorToColor(dialog->currentColor()));
    return true;
}

void TksBarColorCombo::MenuClick(TksBarItemLink *Link)
{
    if (MenuClickRunsDialog(this, Link))
        ExecuteColorDialog();
}

// [SECTION] TksBarColorComboControl

int TksBarColorComboControl::CustomButtonWidth(int Height)
{
    // Rounds the height minus 4 down to a multiple of 7, then adds 4; for example, height 22 gives
    // 18 / 7 * 7 + 4 = 18.
    return (Height - 4) / 7 * 7 + 4;
}

QRect TksBarColorComboControl::CustomButtonRect() const
{
    TksBarColorCombo *combo = ColorCombo();
    const QRect r = ItemRect();
    if (!combo || !combo->ShowCustomColorButton() || r.isEmpty())
        return {};
    const int w = CustomButtonWidth(r.height());
    // With height 22 (button width 18), the button appears only when the item is at least 38 px
    // wide.
    if (w >= r.width() / 2)
        return {};
    // Flush with the right edge, inset by 1 px at the top and bottom.
    return QRect(r.right() - w + 1, r.top() + 1, w, r.height() - 2);
}

QRect TksBarColorComboControl::EditRect() const
{
    QRect e = TksBarComboControl::EditRect();
    const QRect button = CustomButtonRect();
    // The edit area stops 1 px left of the button, so text never runs under it.
    if (!button.isEmpty())
        e.setRight(button.left() - 1);
    return e;
}

void TksBarColorComboControl::Paint(QPainter *P, const QRect &R, TksItemPaintMode Mode)
{
    const QRect button = CustomButtonRect();
    // Without a button, a parent bar or a manager, the plain combo painting is used.
    if (button.isEmpty() || !FParent || !BarManager()) {
        TksBarComboControl::Paint(P, R, Mode);
        return;
    }
    TksBarComboControl::Paint(P, R.adjusted(0, 0, -button.width(), 0), Mode);
    // CustomButtonRect is in item coordinates; shifting it by R.topLeft() - ItemRect().topLeft()
    // maps it into the paint rectangle R.
    const QRect b = button.translated(R.topLeft() - ItemRect().topLeft());
    // The full-height column is cleared to the bar background first, so the 1 px gap left of the
    // face shows the bar.
    P->fillRect(QRect(b.left(), R.top(), b.width(), R.height()), FParent->BackgroundColor());
    const TksBarManagerStyle style = BarManager()->Style();
    const bool disabled = !GetEnabled();
    const bool pushed = CustomButtonPushed();
    const QRect face = b.adjusted(1, 0, 0, 0);
    // In flat style the face is dark when pushed, uses the selection brush when selected, and is
    // window-coloured otherwise; other styles use a button face with a sunken or raised edge.
    if (style == bmsFlat) {
        P->fillRect(
            face, pushed ? DarkBrush(style) : (Selected() ? SelectionBrush(style) : QBrush(Sys(clWindow))));
        Frame(P, face, Selected() || pushed ? Sys(clHighlight) : Sys(clBtnShadow));
    } else {
        P->fillRect(face, Sys(clBtnFace));
        if (pushed)
            SunkenOuter(P, face);
        else
            RaisedEdge(P, face);
    }
    // Three dots, as on a button that opens a dialog.
    const QColor dot = disabled ? Sys(clBtnShadow) : Sys(clBtnText);
    // In non-flat styles a pushed button shifts its dots by (1,1), like a pressed 3D button.
    const QPoint c = face.center() + (pushed && style != bmsFlat ? QPoint(1, 1) : QPoint());
    // Three 2x2 dots, 3 px apart, at x offsets -4, -1 and 2 from the face centre.
    for (int k = -1; k <= 1; ++k)
        P->fillRect(QRect(c.x() + 3 * k - 1, c.y(), 2, 2), dot);
}

void TksBarColorComboControl::OpenDialog()
{
    if (TksBarColorCombo *combo = ColorCombo()) {
        // The drop-down list is closed first so it does not stay open under the modal dialog.
        if (DroppedDown())
            CloseUp();
        // The deferred call checks the QPointer in case the combo was deleted in the meantime, and
        // checks ReadOnly and Enabled again at the time it runs.
        QPointer<TksBarColorCombo> guard(combo);
        AfterClosingMenus(combo, [guard] {
            if (guard && !guard->ReadOnly() && guard->Enabled())
                guard->ExecuteColorDialog();
        });
    }
}

void TksBarColorComboControl::MouseDown(const QPoint &Pos)
{
    TksBarColorCombo *combo = ColorCombo();
    if (!combo || !GetEnabled())
        return;
    if (CustomButtonRect().contains(Pos)) {
        // A press on the button is kept here and not forwarded, so MouseUp knows it must finish
        // it; FButtonShownPushed feeds CustomButtonPushed for painting.
        FButtonPressed = FButtonShownPushed = true;
        SetPressed(true);
        Invalidate();
        return;
    }
    TksBarPickerControl::MouseDown(Pos);
}

void TksBarColorComboControl::MouseUp(const QPoint &Pos)
{
    if (FButtonPressed) {
        FButtonPressed = FButtonShownPushed = false;
        SetPressed(false);
        Invalidate();
        // The dialog opens only if the mouse is released inside the button; releasing elsewhere
        // just clears the pressed state.
        if (CustomButtonRect().contains(Pos))
            OpenDialog();
        return;
    }
    TksBarComboControl::MouseUp(Pos);
}

bool TksBarColorComboControl::KeyDown(int Key)
{
    TksBarColorCombo *combo = ColorCombo();
    const bool enter = Key == Qt::Key_Return || Key == Qt::Key_Enter;
    // Ctrl+Return or Ctrl+Enter on the closed combo opens the dialog; the modifiers are read from
    // the application because KeyDown receives only the key.
    if (combo && enter && QApplication::keyboardModifiers().testFlag(Qt::ControlModifier)) {
        OpenDialog();
        return true;
    }
    return TksBarPickerControl::KeyDown(Key);
}

bool TksBarColorComboControl::DropDownKey(int Key, Qt::KeyboardModifiers Modifiers)
{
    // The same shortcut works while the list is dropped down; OpenDialog closes the list first.
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && Modifiers.testFlag(Qt::ControlModifier)) {
        OpenDialog();
        return true;
    }
    return TksBarComboControl::DropDownKey(Key, Modifiers);
}

// [SECTION] TksBarFontNameCombo

namespace {

// Maps each family name to its outline flag; IsTrueType fills it on demand and Refresh empties it.
QHash<QString, bool> &TrueTypeCache()
{
    static QHash<QString, bool> cache;
    return cache;
}

} // namespace

QStringList TksBarFontNameCombo::InstalledFamilies()
{
    QStringList families;
    for (const QString &f : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(f))
            families.append(f);
    // Sorted without regard to case; std::unique then removes only exact duplicates that end up
    // adjacent, so names differing only in case both stay.
    std::sort(families.begin(), families.end(),
        [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    families.erase(std::unique(families.begin(), families.end()), families.end());
    return families;
}

bool TksBarFontNameCombo::IsTrueType(const QString &Family)
{
    auto it = TrueTypeCache().constFind(Family);
    if (it == TrueTypeCache().constEnd())
        it = TrueTypeCache().insert(
            Family, QFontDatabase::families().contains(Family) && QFontDatabase::isSmoothlyScalable(Family));
    return *it;
}

TksBarFontNameCombo::TksBarFontNameCombo(QObject *AOwner)
    : TksBarCustomCombo(AOwner)
{
    SetShowEditor(false);
    SetGlyph(ksBarComboGlyphs::Glyph(ksBarComboGlyphs::gFontNameCombo));
    SetDropDownCount(12);
    SetSorted(true);
    SetWidth(160);
    SetItems(InstalledFamilies());
}

void TksBarFontNameCombo::Refresh()
{
    // The cache is cleared so families that were installed or removed are checked again.
    TrueTypeCache().clear();
    // The text is saved and set again after the list is replaced; on a bar, a family that is no
    // longer listed is ignored by SetText.
    const QString text = Text();
    SetItems(InstalledFamilies());
    SetText(text);
}

void TksBarFontNameCombo::SetText(const QString &Value)
{
    if (LinkCount() > 0 && !Value.isEmpty()) {
        const QStringList items = Items();
        // The match ignores case and the list's spelling is stored: a value "foo" becomes the
        // listed "Foo". Without links, or for an empty value, the value is passed on as is.
        const auto it = std::find_if(items.begin(), items.end(),
            [&](const QString &Name) { return Name.compare(Value, Qt::CaseInsensitive) == 0; });
        if (it == items.end())
            return;
        TksBarCustomCombo::SetText(*it);
        return;
    }
    TksBarCustomCombo::SetText(Value);
}

int TksBarFontNameCombo::ItemWidth(int AIndex, const QFontMetrics &Metrics) const
{
    // The metrics' font is told apart by numbers its engine keeps at hand, cheaper than its key.
    const QList<int> font {
        Metrics.height(), Metrics.ascent(), Metrics.averageCharWidth(), Metrics.maxWidth()};
    // A change in any of these numbers means a different list font, so every cached width is
    // dropped and measured again.
    if (font != FWidthsFont) {
        FWidthsFont = font;
        FWidths.clear();
    }
    const QString name = EntryText(AIndex);
    auto it = FWidths.constFind(name);
    if (it == FWidths.constEnd())
        it = FWidths.insert(name, Metrics.horizontalAdvance(name));
    // GlyphWidth reserves the mark's column, matching where DrawItem starts the name.
    return GlyphWidth + *it;
}

void TksBarFontNameCombo::DrawItem(QPainter *Canvas, int AIndex, const QRect &ARect, TksOwnerDrawState AState)
{
    if (OnDrawItem) {
        TksBarCustomCombo::DrawItem(Canvas, AIndex, ARect, AState);
        return;
    }
    const QString name = EntryText(AIndex);
    Canvas->fillRect(ARect, Canvas->brush());
    // An empty name gets no mark.
    if (!name.isEmpty()) {
        const QPixmap glyph = ksBarComboGlyphs::Glyph(
            IsTrueType(name) ? ksBarComboGlyphs::gTrueTypeFont : ksBarComboGlyphs::gNonTrueTypeFont);
        // The mark sits 2 px from the left and is centred vertically.
        Canvas->drawPixmap(ARect.left() + 2, ARect.top() + (ARect.height() - glyph.height()) / 2, glyph);
    }
    // Drawn at its baseline: the rectangle form lays the text out first, which a long list pays
    // for on every row.
    const QFontMetrics fm = Canvas->fontMetrics();
    // Baseline is top + (row height - font height) / 2 + ascent; for example, row 20, font height
    // 16 and ascent 12 give top + 14.
    Canvas->drawText(
        QPoint(ARect.left() + GlyphWidth, ARect.top() + (ARect.height() - fm.height()) / 2 + fm.ascent()),
        name);
}

void TksBarFontNameCombo::PrepareDropDownWindow(QWidget *Window)
{
    // Only the combo's own list box, and only without OnMeasureItem, can take the shortcut;
    // anything else is always prepared in full.
    if (!HasListBox() || Window != ListBox() || OnMeasureItem) {
        TksBarCustomCombo::PrepareDropDownWindow(Window);
        return;
    }
    // The names are compared by their shared data first: the same list costs nothing.
    const TPrepared now {
        Items(), DropDownFont(), DropDownControlWidth(), ItemHeight(), DropDownCount(), DropDownWidth()};
    // The list box count must also match, so a list box that was refilled elsewhere is prepared
    // again.
    if (now == FPrepared && ListBox()->Count() == Items().size()) {
        ListBox()->SetItemIndex(ItemIndex());
        return;
    }
    TksBarCustomCombo::PrepareDropDownWindow(Window);
    // Recorded only after a full preparation, so a skipped preparation never updates the snapshot.
    FPrepared = now;
}

bool TksBarFontNameCombo::ExecuteFontDialog()
{
    QFontDialog *dialog = ksBarPickerDialogs::FontDialog();
    // Starts from the dialog's last font, so size and style from earlier runs are kept and only
    // the family is replaced by the current text.
    QFont current = dialog->currentFont();
    if (!Text().isEmpty())
        current.setFamily(Text());
    dialog->setCurrentFont(current);
    if (dialog->exec() != QDialog::Accepted)
        return false;
    // Goes through SetText, so on a bar a family that is not in the list is ignored.
    SetText(dialog->selectedFont().family());
    return true;
}

void TksBarFontNameCombo::MenuClick(TksBarItemLink *Link)
{
    if (MenuClickRunsDialog(this, Link))
        ExecuteFontDialog();
}
