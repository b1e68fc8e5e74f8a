/*
 * Draws and runs a check-box editor that can sit hosted in a grid or inspector cell or stand alone
 * on a form. Free functions hold the rules: CalcCheckEditLayout places the box and caption,
 * NextCheckState cycles the state, CheckBoxFlags turns state, null style, enabled and pressed into
 * drawing flags, and DrawCheckBox paints those flags in a button style. The editor keeps the
 * state, caption, glyph strip and press tracking. Keyboard, mouse and mnemonic input all end in
 * Toggle, which goes through SetState. CalcViewData copies the fields into view data that
 * DrawContent paints.
 */
#include "editors/ksExEdtr.h"

#include <QAccessible>

#include <QBitmap>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>

// [SECTION] Controller and style

TksCheckEditStyleController::TksCheckEditStyleController(QObject *AOwner)
    : TksEditStyleController(AOwner)
{
    // A check edit draws no edit border by default, and its box uses the 3D button style.
    FBorderStyle = xbsNone;
    FButtonStyle = bts3D;
}

TksEditStyleController *DefaultCheckEditStyleController()
{
    // One shared instance, built on the first call and kept until program exit.
    static TksCheckEditStyleController controller;
    return &controller;
}

// [SECTION] Rules

QSize SystemCheckBoxSize()
{
    // The classic check-box picture is four columns by three rows of 13-pixel boxes.
    return {13, 13};
}

// Centred alignment puts the box alone in the middle of Content and leaves Caption empty.
// Otherwise Content is inset 2 pixels, the box is centred vertically at one side, and the caption
// takes the rest, 3 pixels away from it. Example: Content 100 x 20 at the origin with a 13 x 13
// box gives r from (2,2) to (97,17) and top 3; left-justified, the box spans x 2..14 and the
// caption x 18..97; right-justified, the box spans x 85..97 and the caption x 2..81.
TksCheckEditLayout CalcCheckEditLayout(const QRect &Content, const QSize &BoxSize, TAlignment Alignment)
{
    TksCheckEditLayout L;
    if (Alignment == taCenter) {
        L.Box = QRect(QPoint(Content.left() + (Content.width() - BoxSize.width()) / 2,
                          Content.top() + (Content.height() - BoxSize.height()) / 2),
            BoxSize);
        return L;
    }
    const QRect r = Content.adjusted(2, 2, -2, -2);
    const int top = r.top() + (r.height() - BoxSize.height()) / 2;
    if (Alignment == taLeftJustify) {
        L.Box = QRect(QPoint(r.left(), top), BoxSize);
        L.Caption = QRect(QPoint(L.Box.right() + 1 + 3, r.top()), r.bottomRight());
    } else {
        L.Box = QRect(QPoint(r.right() + 1 - BoxSize.width(), top), BoxSize);
        L.Caption = QRect(r.topLeft(), QPoint(L.Box.left() - 1 - 3, r.bottom()));
    }
    return L;
}

// The base index is 0 for unchecked, 1 for checked and 2 for grayed, and pressed adds 3. A pressed
// index past the strip falls back to the unpressed frame: checked and pressed is 4, and with 3
// glyphs 4 % 3 gives 1.
int CheckGlyphIndex(TksCheckBoxState State, bool Pressed, int GlyphCount)
{
    int index = State == cbsChecked ? 1 : State == cbsGrayed ? 2 : 0;
    if (Pressed)
        index += 3;
    while (index >= GlyphCount && index > 2)
        index %= 3;
    return index;
}

// With AllowGrayed the cycle is unchecked, grayed, checked, unchecked; without it only unchecked
// and checked alternate, and the result always differs from State.
TksCheckBoxState NextCheckState(TksCheckBoxState State, bool AllowGrayed)
{
    switch (State) {
    case cbsUnchecked:
        return AllowGrayed ? cbsGrayed : cbsChecked;
    case cbsChecked:
        return cbsUnchecked;
    case cbsGrayed:
        return cbsChecked;
    }
    return cbsUnchecked;
}

// A disabled box is always drawn pushed and three-state, so its inside gets the face colour;
// checked and grayed show a mark and unchecked shows none. When enabled, grayed is three-state,
// and the null style adds an inactive or a checked look.
int CheckBoxFlags(TksCheckBoxState State, TksShowNullFieldStyle NullStyle, bool Enabled, bool Pressed)
{
    if (!Enabled)
        return cbf3State | cbfPushed | (State != cbsUnchecked ? cbfChecked : cbfInactive);
    int flags = 0;
    switch (State) {
    case cbsChecked:
        flags = cbfChecked;
        break;
    case cbsGrayed:
        flags = cbf3State;
        if (NullStyle == nsInactive)
            flags |= cbfInactive;
        else if (NullStyle == nsGrayedChecked)
            flags |= cbfChecked;
        break;
    case cbsUnchecked:
        break;
    }
    if (Pressed)
        flags |= cbfPushed;
    return flags;
}

// [SECTION] Box drawing

namespace {

// Top and left edges take TopLeft. Bottom and right are drawn afterwards, so the top-right and
// bottom-left corner pixels end up in BottomRight.
void Frame1(QPainter &P, const QRect &R, const QColor &TopLeft, const QColor &BottomRight)
{
    P.fillRect(QRect(R.left(), R.top(), R.width(), 1), TopLeft);
    P.fillRect(QRect(R.left(), R.top(), 1, R.height()), TopLeft);
    P.fillRect(QRect(R.left(), R.bottom(), R.width(), 1), BottomRight);
    P.fillRect(QRect(R.right(), R.top(), 1, R.height()), BottomRight);
}

// The check-box frame control: a sunken two-pixel frame, or a one-pixel one when flat, a
// white or face-coloured inside and the check mark.
void DrawFrameControlCheck(QPainter &P, const QRect &Box, int Flags, bool Flat, const QPalette &Pal)
{
    const QColor face = ColorToQColor(clBtnFace, Pal), shadow = ColorToQColor(clBtnShadow, Pal),
                 dark = ColorToQColor(cl3DDkShadow, Pal), light = ColorToQColor(cl3DLight, Pal),
                 highlight = ColorToQColor(clBtnHighlight, Pal), window = ColorToQColor(clWindow, Pal),
                 text = ColorToQColor(clWindowText, Pal);
    QRect inside;
    if (Flat) {
        Frame1(P, Box, shadow, shadow);
        inside = Box.adjusted(1, 1, -1, -1);
    } else {
        Frame1(P, Box, shadow, highlight);
        Frame1(P, Box.adjusted(1, 1, -1, -1), dark, light);
        inside = Box.adjusted(2, 2, -2, -2);
    }
    // Three-state plus checked is the grayed look: a face fill dotted with the highlight colour.
    const bool grayed = (Flags & cbf3State) && (Flags & cbfChecked);
    // A pushed or inactive box gets a plain face fill, which wins over the grayed pattern.
    if (Flags & (cbfPushed | cbfInactive))
        P.fillRect(inside, face);
    else if (grayed) {
        P.fillRect(inside, face);
        P.fillRect(inside, QBrush(highlight, Qt::Dense4Pattern));
    } else
        P.fillRect(inside, window);
    if (Flags & cbfChecked) {
        // The mark is drawn in the shadow colour for three-state or inactive boxes and in the
        // window text colour otherwise.
        const QColor mark = (Flags & (cbf3State | cbfInactive)) ? shadow : text;
        // A 7 x 7 tick: three-pixel columns that fall, then rise.
        static const int tops[7] = {2, 3, 4, 3, 2, 1, 0};
        // The tick is centred in the inside. For a 13 x 13 box with the 3D frame the inside is 9 x
        // 9, so the tick starts one pixel in.
        const int x0 = inside.left() + (inside.width() - 7) / 2;
        const int y0 = inside.top() + (inside.height() - 7) / 2;
        for (int i = 0; i < 7; ++i)
            P.fillRect(QRect(x0 + i, y0 + tops[i], 1, 3), mark);
    }
}

} // namespace

void DrawCheckBox(
    QPainter &P, const QRect &Box, int Flags, TksEditButtonViewStyle ButtonStyle, const QPalette &Pal)
{
    // Some cases clip, then restore and save again, so the frame drawn after them is unclipped and
    // the final restore stays paired.
    P.save();
    const QColor shadow = ColorToQColor(clBtnShadow, Pal), highlight = ColorToQColor(clBtnHighlight, Pal),
                 face = ColorToQColor(clBtnFace, Pal);
    switch (ButtonStyle) {
    case bts3D:
    case btsDefault:
        DrawFrameControlCheck(P, Box, Flags, false, Pal);
        break;
    case btsFlat:
        // Clipping one pixel in hides the flat control's own frame. The box then gets a two-pixel
        // frame instead: a shadow and highlight outline with a face-coloured ring inside it.
        P.setClipRect(Box.adjusted(1, 1, -1, -1), Qt::IntersectClip);
        DrawFrameControlCheck(P, Box, Flags, true, Pal);
        P.restore();
        P.save();
        Frame1(P, Box, shadow, highlight);
        Frame1(P, Box.adjusted(1, 1, -1, -1), face, face);
        break;
    case btsSimple:
        // The flat control is drawn one pixel larger on each side and clipped to Box, so its frame
        // falls outside and its fill covers the whole box. A one-pixel shadow outline then goes on
        // Box's edge.
        P.setClipRect(Box, Qt::IntersectClip);
        DrawFrameControlCheck(P, Box.adjusted(-1, -1, 1, 1), Flags, true, Pal);
        P.restore();
        P.save();
        Frame1(P, Box, shadow, shadow);
        break;
    case btsHotFlat:
        DrawFrameControlCheck(P, Box, Flags, true, Pal);
        break;
    }
    P.restore();
}

// [SECTION] Hosted check editor

TksInplaceCheckEdit::TksInplaceCheckEdit(QWidget *AParent)
    : TksInplaceEdit(
        AParent, [](TksInplaceEdit *Edit) -> TksEditStyle * { return new TksCheckEditStyle(Edit); })
{
    // Editors start hosted; the standalone check edit turns this off in its own constructor.
    SetHosted(true);
    InstallCheckEditAccessibility();
}

TksInplaceCheckEdit::~TksInplaceCheckEdit() = default;

void TksInplaceCheckEdit::SetAutoSize(bool Value)
{
    if (Value == FAutoSize)
        return;
    FAutoSize = Value;
    StyleChanged();
}

void TksInplaceCheckEdit::SetCaption(const QString &Value)
{
    if (Value == FCaption)
        return;
    FCaption = Value;
    // The old mnemonic is released before one is grabbed for the new caption, so only the current
    // caption's key toggles the box. A caption with no mnemonic letter leaves the id at 0.
    if (FShortcutId)
        releaseShortcut(FShortcutId);
    FShortcutId = 0;
    const QKeySequence mnemonic = QKeySequence::mnemonic(Value);
    if (!mnemonic.isEmpty())
        FShortcutId = grabShortcut(mnemonic);
    StyleChanged();
}

void TksInplaceCheckEdit::SetFullFocusRect(bool Value)
{
    if (Value == FFullFocusRect)
        return;
    FFullFocusRect = Value;
    update();
}

void TksInplaceCheckEdit::SetGlyph(const QPixmap &Value)
{
    FGlyph = Value;
    StyleChanged();
}

void TksInplaceCheckEdit::SetGlyphCount(int Value)
{
    // Negative counts are ignored. Zero is kept; it makes BoxSize fall back to the system size,
    // and DrawContent then draws the system box.
    if (Value == FGlyphCount || Value < 0)
        return;
    FGlyphCount = Value;
    // The count affects size and drawing only while a glyph strip is set.
    if (!FGlyph.isNull())
        StyleChanged();
}

void TksInplaceCheckEdit::SetMultiLine(bool Value)
{
    if (Value == FMultiLine)
        return;
    FMultiLine = Value;
    // Only an auto-sized standalone editor changes its height with wrapping; in every other case a
    // repaint is enough.
    if (FAutoSize && !IsHosted())
        StyleChanged();
    else
        update();
}

void TksInplaceCheckEdit::SetNullStyle(TksShowNullFieldStyle Value)
{
    if (Value == FNullStyle)
        return;
    FNullStyle = Value;
    UpdateBox();
}

void TksInplaceCheckEdit::SetState(TksCheckBoxState Value)
{
    if (Value == FState)
        return;
    FState = Value;
    UpdateBox();
    // Assistive tools are told that the checked and mixed states may have changed.
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        changed.checked = true;
        changed.checkStateMixed = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
    // Changes loaded from data raise no OnClick or OnChange; user toggles and direct calls do.
    if (!FSettingFromData) {
        Fire(OnClick, static_cast<QObject *>(this));
        Fire(OnChange, static_cast<QObject *>(this));
    }
}

void TksInplaceCheckEdit::SetStateFromData(TksCheckBoxState Value)
{
    FSettingFromData = true;
    SetState(Value);
    FSettingFromData = false;
}

void TksInplaceCheckEdit::Toggle()
{
    // Clicks, Space and mnemonics all arrive here, so a read-only editor ignores every one of
    // them.
    if (!CanModify())
        return;
    SetState(NextCheckState(FState, FAllowGrayed));
    // This comes after SetState, so OnClick and OnChange handlers run before the editor is marked
    // modified.
    SetModified(true);
}

void TksInplaceCheckEdit::SetPressed(bool Value)
{
    if (Value == FPressed)
        return;
    FPressed = Value;
    UpdateBox();
}

void TksInplaceCheckEdit::UpdateBox()
{
    // Only the box, grown by one pixel, is repainted; state and press do not change the caption.
    update(ContentLayout().Box.adjusted(-1, -1, 1, 1));
}

void TksInplaceCheckEdit::CancelMode()
{
    // Ends a mouse press without toggling.
    if (!FTracking)
        return;
    FTracking = false;
    SetPressed(false);
}

QSize TksInplaceCheckEdit::BoxSize() const
{
    // The strip is split into GlyphCount equal frames: a 78-pixel strip of 6 glyphs gives
    // 13-pixel-wide boxes.
    if (!FGlyph.isNull() && FGlyphCount > 0)
        return {FGlyph.width() / FGlyphCount, FGlyph.height()};
    return SystemCheckBoxSize();
}

TksCheckEditLayout TksInplaceCheckEdit::ContentLayout() const
{
    const QMargins inner
        = TksEditViewData::FrameWidths(Style()->BorderStyle(), Style()->Edges(), Style()->Shadow());
    return CalcCheckEditLayout(rect().marginsRemoved(inner), BoxSize(), Alignment());
}

int TksInplaceCheckEdit::ContentHeight() const
{
    const QFontMetrics fm(font());
    const int borderHeight = 1;
    // Hosted editors add 3 pixels to the font height, and standalone ones add 2 per border plus 2,
    // which is 4. The box, the glyph and a side caption's wrapped height plus 4 can each raise it.
    int h = fm.height() + (IsHosted() ? 3 : 2 * borderHeight + 2);
    h = std::max(h, BoxSize().height());
    if (!FGlyph.isNull())
        h = std::max(h, FGlyph.height());
    if (Alignment() != taCenter) {
        const QRect caption = ContentLayout().Caption;
        const int flags = Qt::TextShowMnemonic | Qt::TextExpandTabs
            | (FMultiLine ? Qt::TextWordWrap : Qt::TextSingleLine);
        // The tall rectangle leaves height unbounded, so the full wrapped caption is measured. The
        // width is kept at least 1 so wrapping has something to wrap to.
        const QRect measured
            = fm.boundingRect(QRect(0, 0, std::max(1, caption.width()), 10000), flags, FCaption);
        h = std::max(h, measured.height() + 4);
    }
    return h;
}

void TksInplaceCheckEdit::AdjustSize()
{
    // A host sizes its editor, so only an auto-sized standalone editor sets its own height; the
    // width is kept.
    if (!IsHosted() && FAutoSize) {
        const int h = ContentHeight();
        if (h != height())
            resize(width(), h);
        updateGeometry();
    }
}

QSize TksInplaceCheckEdit::sizeHint() const
{
    const QFontMetrics fm(font());
    // The width is the box plus its two 2-pixel insets and 2 more. A side caption adds its
    // advance, the 3-pixel gap and 2; a centred box needs no room for a caption.
    const int captionWidth = Alignment() == taCenter ? 0 : fm.horizontalAdvance(FCaption) + 3 + 2;
    return {BoxSize().width() + 4 + captionWidth + 2, ContentHeight()};
}

QSize TksInplaceCheckEdit::minimumSizeHint() const
{
    return {BoxSize().width() + 4, ContentHeight()};
}

std::unique_ptr<TksEditViewData> TksInplaceCheckEdit::CreateViewData() const
{
    return std::make_unique<TksCheckEditViewData>();
}

void TksInplaceCheckEdit::CalcViewData(TksEditViewData &V) const
{
    TksInplaceEdit::CalcViewData(V);
    V.DrawMode = FMultiLine ? edmWordWrap : edmSingleLineVCenter;
    // For view data not made by CreateViewData the cast fails and only the base fields are set.
    if (auto *c = dynamic_cast<TksCheckEditViewData *>(&V)) {
        c->Caption = FCaption;
        c->FocusFitsText = !FFullFocusRect;
        c->Glyph = FGlyph;
        c->GlyphCount = FGlyphCount;
        c->NullStyle = FNullStyle;
        c->Pressed = FPressed;
        c->State = FState;
    }
}

// [SECTION] Input

bool TksInplaceCheckEdit::event(QEvent *event)
{
    if (event->type() == QEvent::Shortcut) {
        auto *shortcut = static_cast<QShortcutEvent *>(event);
        // An id of 0 means no mnemonic is grabbed, so it never matches; shortcuts with other ids
        // go to the base.
        if (shortcut->shortcutId() == FShortcutId && FShortcutId) {
            // A disabled, hidden or non-tab-focusable editor still swallows its mnemonic but does
            // not toggle.
            if (isEnabled() && isVisible() && (focusPolicy() & Qt::TabFocus)) {
                setFocus(Qt::ShortcutFocusReason);
                Toggle();
            }
            return true;
        }
    }
    return TksInplaceEdit::event(event);
}

void TksInplaceCheckEdit::keyPressEvent(QKeyEvent *event)
{
    // Space only presses the box, and the toggle waits for the release, as with a button.
    // Auto-repeated presses are consumed with no effect.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        if (!event->isAutoRepeat() && !FPressed)
            SetPressed(true);
        event->accept();
        return;
    }
    // In a host, Left and Right move to the next cell (true means right) and never reach the base
    // editor.
    if (IsHosted() && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) && HostMoveCell) {
        HostMoveCell(event->key() == Qt::Key_Right);
        event->accept();
        return;
    }
    TksInplaceEdit::keyPressEvent(event);
}

void TksInplaceCheckEdit::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        // Toggles only if this editor saw the Space press, so a release whose press went elsewhere
        // changes nothing.
        if (FPressed) {
            SetPressed(false);
            Toggle();
        }
        event->accept();
        return;
    }
    TksInplaceEdit::keyReleaseEvent(event);
}

void TksInplaceCheckEdit::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        FTracking = true;
        // A left press anywhere in the widget, caption included, presses the box. Moving out while
        // the button is held releases it visually, and moving back presses it again.
        SetPressed(rect().contains(event->position().toPoint()));
    }
    TksInplaceEdit::mousePressEvent(event);
}

void TksInplaceCheckEdit::mouseMoveEvent(QMouseEvent *event)
{
    if (FTracking)
        SetPressed(rect().contains(event->position().toPoint()));
    TksInplaceEdit::mouseMoveEvent(event);
}

void TksInplaceCheckEdit::mouseReleaseEvent(QMouseEvent *event)
{
    if (FTracking && event->button() == Qt::LeftButton) {
        const bool wasPressed = FPressed;
        FTracking = false;
        SetPressed(false);
        // Releasing outside the widget has already cleared the press, so only a release inside
        // toggles.
        if (wasPressed)
            Toggle();
    }
    TksInplaceEdit::mouseReleaseEvent(event);
}

void TksInplaceCheckEdit::focusOutEvent(QFocusEvent *event)
{
    // Losing focus to a popup or another window ends a drag; other focus changes leave tracking
    // on.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        CancelMode();
    TksInplaceEdit::focusOutEvent(event);
}

// [SECTION] Painting

namespace {

// Inverts every other pixel of a one-pixel frame, as a focus rectangle drawn by inversion.
void InvertFocusRect(QPainter &P, const QRect &R)
{
    P.save();
    // XOR with white inverts the pixels, so drawing the same rectangle again restores them.
    P.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const QColor white(Qt::white);
    for (int x = R.left(); x <= R.right(); x += 2) {
        P.fillRect(QRect(x, R.top(), 1, 1), white);
        // A one-pixel-high rectangle has its top and bottom in the same row, and inverting that
        // row twice would cancel out.
        if (R.bottom() != R.top())
            P.fillRect(QRect(x, R.bottom(), 1, 1), white);
    }
    // The sides start two rows down and stop above the bottom row. This keeps the
    // every-other-pixel spacing and leaves corners already inverted alone.
    for (int y = R.top() + 2; y < R.bottom(); y += 2) {
        P.fillRect(QRect(R.left(), y, 1, 1), white);
        if (R.right() != R.left())
            P.fillRect(QRect(R.right(), y, 1, 1), white);
    }
    P.restore();
}

} // namespace

void TksInplaceCheckEdit::DrawContent(QPainter &P, const TksEditViewData &V, const QRect &Content) const
{
    const auto &C = static_cast<const TksCheckEditViewData &>(V);
    const TksCheckEditLayout L = CalcCheckEditLayout(Content, BoxSize(), C.Alignment);

    if (C.Alignment != taCenter) {
        const int flags = Qt::AlignLeft | Qt::TextShowMnemonic | Qt::TextExpandTabs
            | (C.DrawMode == edmWordWrap ? Qt::TextWordWrap | Qt::AlignTop
                                         : Qt::TextSingleLine | Qt::AlignVCenter);
        // A transparent editor leaves the background under both the caption and the box as it was.
        if (!C.Transparent)
            P.fillRect(Content, C.BackgroundColor);
        P.save();
        P.setFont(C.Font);
        P.setClipRect(L.Caption, Qt::IntersectClip);
        if (C.Enabled) {
            P.setPen(C.TextColor);
            QRect textRect;
            P.drawText(L.Caption, flags, C.Caption, &textRect);
            // Clipping is switched off so the focus rectangle, one pixel wider than the text, can
            // reach past the caption area.
            P.setClipping(false);
            if (C.Focused) {
                if (!C.FocusFitsText)
                    InvertFocusRect(P, L.Caption);
                else if (!C.Caption.isEmpty())
                    InvertFocusRect(
                        P, textRect.adjusted(-1, -1, 1, 1).intersected(L.Caption.adjusted(-1, -1, 1, 1)));
            }
        } else {
            // Disabled captions are embossed: a highlight copy one pixel down and right, then the
            // shadow text on top.
            P.setPen(ColorToQColor(clBtnHighlight, palette()));
            P.drawText(L.Caption.translated(1, 1), flags, C.Caption);
            P.setPen(ColorToQColor(clBtnShadow, palette()));
            P.drawText(L.Caption, flags, C.Caption);
        }
        P.restore();
    } else if (!C.Transparent) {
        P.fillRect(Content, C.BackgroundColor);
    }

    if (!C.Glyph.isNull() && C.GlyphCount > 0) {
        const int w = C.Glyph.width() / C.GlyphCount;
        const int index = CheckGlyphIndex(C.State, C.Pressed, C.GlyphCount);
        // The frame is cut from the strip at index times frame width. The mask colour comes from
        // the whole strip, so every frame shares one transparent colour.
        QPixmap image = C.Glyph.copy(index * w, 0, w, C.Glyph.height());
        // The strip's bottom-left pixel is its transparent colour.
        const QImage source = C.Glyph.toImage();
        const QColor transparent = source.pixelColor(0, source.height() - 1);
        image.setMask(
            QBitmap::fromImage(image.toImage().createMaskFromColor(transparent.rgb(), Qt::MaskInColor)));
        // The box is cleared with the background even on a transparent editor, and the glyph takes
        // the place of the system box entirely.
        P.fillRect(L.Box, C.BackgroundColor);
        P.drawPixmap(L.Box.topLeft(), image);
        return;
    }
    DrawCheckBox(
        P, L.Box, CheckBoxFlags(C.State, C.NullStyle, C.Enabled, C.Pressed), C.ButtonStyle, palette());
}
