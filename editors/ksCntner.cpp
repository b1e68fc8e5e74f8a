/*
 * Keeps editors in step with shared style settings and paints them from resolved values. A style
 * controller keeps a list of linked editors. After a property changes, it calls StyleChanged on
 * each and fires OnStyleChanged, but not while an update is open or while loading. Each editor's
 * TksEditStyle returns its own field once that value's flag is assigned; otherwise it returns the
 * editor's own controller's value, else the default controller's. On every paint the editor builds
 * view data from the style and its hover, focus and enabled state, then draws the frame and the
 * content inside the frame widths.
 */
#include "editors/ksCntner.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>

// [SECTION] Style controllers

TksStyleController::TksStyleController(QObject *AOwner)
    : TComponent(AOwner)
{ }

TksStyleController::~TksStyleController()
{
    // Editors test IsDestroying before unlinking, so they leave FLinks alone from here on.
    Destroying();
}

void TksStyleController::AddLink(TksInplaceEdit *Edit)
{
    // Null and already linked editors are ignored, so each editor is notified at most once per
    // change.
    if (Edit && !FLinks.contains(Edit))
        FLinks.append(Edit);
}

void TksStyleController::RemoveLink(TksInplaceEdit *Edit)
{
    FLinks.removeOne(Edit);
}

void TksStyleController::EndUpdate()
{
    // The count never drops below zero. Changed returns while it is still positive, so only the
    // outermost EndUpdate notifies the editors.
    if (FUpdateCount > 0)
        --FUpdateCount;
    Changed();
}

void TksStyleController::Changed()
{
    // Changes made while loading are dropped here; Loaded calls Changed once loading ends.
    if (FUpdateCount > 0 || IsLoading())
        return;
    // A restyle may run code that links or unlinks editors; walk a copy.
    const QList<TksInplaceEdit *> links = FLinks;
    for (TksInplaceEdit *edit : links)
        if (FLinks.contains(edit))
            NotifyEditor(edit);
}

void TksStyleController::Loaded()
{
    TComponent::Loaded();
    Changed();
}

void TksStyleController::NotifyEditor(TksInplaceEdit *Edit)
{
    Edit->StyleChanged();
    // The editor has already restyled when OnStyleChanged fires.
    Fire(OnStyleChanged, static_cast<QObject *>(this), static_cast<QObject *>(Edit));
}

TksEditStyleController::TksEditStyleController(QObject *AOwner)
    : TksStyleController(AOwner)
{ }

// Equal values return early, so reassigning a property never triggers a restyle.
#define CORVANE_CONTROLLER_SETTER(Name, Type)                                                                \
    void TksEditStyleController::Set##Name(Type Value)                                                       \
    {                                                                                                        \
        if (F##Name == Value)                                                                                \
            return;                                                                                          \
        F##Name = Value;                                                                                     \
        Changed();                                                                                           \
    }

CORVANE_CONTROLLER_SETTER(BorderColor, TColor)
CORVANE_CONTROLLER_SETTER(BorderStyle, TksEditBorderStyle)
CORVANE_CONTROLLER_SETTER(ButtonStyle, TksEditButtonViewStyle)
CORVANE_CONTROLLER_SETTER(ButtonTransparence, TksEditButtonTransparence)
CORVANE_CONTROLLER_SETTER(Edges, TksEditEdges)
CORVANE_CONTROLLER_SETTER(HotTrack, bool)
CORVANE_CONTROLLER_SETTER(Shadow, bool)
#undef CORVANE_CONTROLLER_SETTER

void TksEditStyleController::Assign(const TksEditStyleController *Source)
{
    if (!Source || Source == this)
        return;
    // Batches the seven setters so that linked editors restyle once instead of up to seven times.
    BeginUpdate();
    SetBorderColor(Source->BorderColor());
    SetBorderStyle(Source->BorderStyle());
    SetButtonStyle(Source->ButtonStyle());
    SetButtonTransparence(Source->ButtonTransparence());
    SetEdges(Source->Edges());
    SetHotTrack(Source->HotTrack());
    SetShadow(Source->Shadow());
    EndUpdate();
}

void TksEditStyleController::RestoreDefaults()
{
    BeginUpdate();
    SetBorderColor(clWindowFrame);
    SetBorderStyle(DefaultBorderStyle());
    SetButtonStyle(DefaultButtonStyle());
    SetButtonTransparence(ebtNone);
    SetEdges(AllEditEdges);
    SetHotTrack(false);
    SetShadow(false);
    EndUpdate();
}

void TksEditStyleController::NotifyEditor(TksInplaceEdit *Edit)
{
    // The default controller stays linked to every editor of its kind; editors that name a
    // controller of their own follow that one only.
    if (Edit->StyleController() && Edit->StyleController() != this)
        return;
    TksStyleController::NotifyEditor(Edit);
}

TksEditStyleController *DefaultEditStyleController()
{
    // A function-local static created on first use. It is shared by every TksEditStyle built
    // without a controller.
    static TksEditStyleController controller;
    return &controller;
}

// [SECTION] Edit style

TksEditStyle::TksEditStyle(TksInplaceEdit *Edit, TksEditStyleController *ADefaultController)
    : QObject(Edit)
    , FEdit(Edit)
    , FDefaultController(ADefaultController ? ADefaultController : DefaultEditStyleController())
{
    // Linked for the style's lifetime and unlinked in the destructor, so the default controller's
    // list tracks live styles.
    FDefaultController->AddLink(FEdit);
}

TksEditStyle::~TksEditStyle()
{
    FDefaultController->RemoveLink(FEdit);
}

const TksEditStyleController *TksEditStyle::ActiveController() const
{
    // The editor's own controller takes precedence over the default one.
    if (FEdit && FEdit->StyleController())
        return FEdit->StyleController();
    return DefaultController();
}

void TksEditStyle::SetAssignedValues(TksEditStyleValues Value)
{
    if (Value == FAssignedValues)
        return;
    FAssignedValues = Value;
    Changed();
}

template<class T> void TksEditStyle::WriteValue(T &Field, const T &Value, TksEditStyleValue Flag)
{
    // Writing marks the value as assigned even if it equals the inherited one. This pins it, so
    // later controller changes no longer reach it. Only a repeated write of an assigned value is
    // skipped.
    if (FAssignedValues.testFlag(Flag) && Field == Value)
        return;
    Field = Value;
    FAssignedValues |= Flag;
    Changed();
}

#define CORVANE_STYLE_VALUE(Name, Type, Flag)                                                                \
    Type TksEditStyle::Name() const                                                                          \
    {                                                                                                        \
        return FAssignedValues.testFlag(Flag) ? F##Name : ActiveController()->Name();                        \
    }                                                                                                        \
    void TksEditStyle::Set##Name(Type Value)                                                                 \
    {                                                                                                        \
        WriteValue(F##Name, Value, Flag);                                                                    \
    }

CORVANE_STYLE_VALUE(BorderColor, TColor, svBorderColor)
CORVANE_STYLE_VALUE(BorderStyle, TksEditBorderStyle, svBorderStyle)
CORVANE_STYLE_VALUE(ButtonStyle, TksEditButtonViewStyle, svButtonStyle)
CORVANE_STYLE_VALUE(ButtonTransparence, TksEditButtonTransparence, svButtonTransparence)
CORVANE_STYLE_VALUE(Edges, TksEditEdges, svEdges)
CORVANE_STYLE_VALUE(HotTrack, bool, svHotTrack)
CORVANE_STYLE_VALUE(Shadow, bool, svShadow)
#undef CORVANE_STYLE_VALUE

void TksEditStyle::Assign(const TksEditStyle *Source)
{
    // Copies Source's resolved values through its getters. Every value becomes assigned here, even
    // ones Source inherited, and each setter restyles the editor separately.
    if (!Source || Source == this)
        return;
    SetBorderColor(Source->BorderColor());
    SetBorderStyle(Source->BorderStyle());
    SetButtonStyle(Source->ButtonStyle());
    SetButtonTransparence(Source->ButtonTransparence());
    SetEdges(Source->Edges());
    SetHotTrack(Source->HotTrack());
    SetShadow(Source->Shadow());
}

void TksEditStyle::RestoreDefaults()
{
    // Clearing the flags makes every value follow the controller again. The stored fields stay as
    // they are but are no longer read.
    FAssignedValues = {};
    Changed();
}

void TksEditStyle::Changed()
{
    if (FEdit)
        FEdit->StyleChanged();
}

// [SECTION] Resolved look

TksEditBorderStyle RaisedBorderStyle(TksEditBorderStyle Style)
{
    // Raises a border one step for hot tracking: None to Flat, Single to Thick, Flat to 3D. Thick
    // and 3D stay the same.
    switch (Style) {
    case xbsNone:
        return xbsFlat;
    case xbsSingle:
        return xbsThick;
    case xbsFlat:
        return xbs3D;
    default:
        return Style;
    }
}

TksEditButtonViewStyle DefaultButtonStyleFor(TksEditBorderStyle Style)
{
    // Resolves btsDefault from the border actually shown, which may already be raised.
    switch (Style) {
    case xbsNone:
        return btsSimple;
    case xbsSingle:
        return btsHotFlat;
    case xbsFlat:
        return btsFlat;
    default:
        return bts3D;
    }
}

QMargins TksEditViewData::FrameWidths(TksEditBorderStyle Style, TksEditEdges Edges, bool Shadow)
{
    // These widths must match what DrawFrame paints: one ring for Single and Flat, two for Thick
    // and 3D.
    int w = 0;
    switch (Style) {
    case xbsNone:
        w = 0;
        break;
    case xbsSingle:
    case xbsFlat:
        w = 1;
        break;
    case xbsThick:
    case xbs3D:
        w = 2;
        break;
    }
    QMargins m(
        Edges & edgLeft ? w : 0, Edges & edgTop ? w : 0, Edges & edgRight ? w : 0, Edges & edgBottom ? w : 0);
    // The shadow band takes two more pixels on the right and bottom. For example, xbs3D on all
    // edges with a shadow gives margins of 2,2,4,4.
    if (Shadow) {
        m.setRight(m.right() + 2);
        m.setBottom(m.bottom() + 2);
    }
    return m;
}

// [SECTION] Editor base

TksInplaceEdit::TksInplaceEdit(QWidget *AParent)
    : TksInplaceEdit(AParent, [](TksInplaceEdit *Edit) { return new TksEditStyle(Edit); })
{ }

TksInplaceEdit::TksInplaceEdit(QWidget *AParent, TStyleFactory CreateStyle)
    : QWidget(AParent)
    , FStyle(CreateStyle(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover, false);
    resize(121, 21);
}

TksInplaceEdit::~TksInplaceEdit()
{
    // Skipped while the controller is tearing down, since it is already dropping its links.
    if (FStyleController && !FStyleController->IsDestroying())
        FStyleController->RemoveLink(this);
    // The style is deleted here rather than left to QObject child cleanup, so its destructor
    // unlinks from the default controller while the editor still exists. The pointer is then
    // nulled because the destroyed handler tests FStyle.
    delete FStyle;
    FStyle = nullptr;
}

void TksInplaceEdit::SetStyle(TksEditStyle *Value)
{
    // Copies values rather than taking ownership. A null value or the editor's own style is
    // ignored.
    if (Value && Value != FStyle)
        FStyle->Assign(Value);
}

void TksInplaceEdit::SetStyleController(TksEditStyleController *Value)
{
    if (Value == FStyleController)
        return;
    if (FStyleController) {
        // Drops the destroyed handler attached to the old controller, so its later deletion no
        // longer touches this editor.
        disconnect(FStyleController, nullptr, this, nullptr);
        if (!FStyleController->IsDestroying())
            FStyleController->RemoveLink(this);
    }
    FStyleController = Value;
    if (Value) {
        Value->AddLink(this);
        // Freed controllers leave the editor on the default one.
        connect(Value, &QObject::destroyed, this, [this] {
            FStyleController = nullptr;
            if (FStyle)
                StyleChanged();
        });
        Value->Notify(this);
    } else {
        // With no controller left, values fall back to the default controller, so the editor
        // restyles at once.
        StyleChanged();
    }
}

void TksInplaceEdit::SetAlignment(TAlignment Value)
{
    // Records an explicit assignment even when the value is unchanged. Only a real change restyles
    // the editor.
    FAlignmentSet = true;
    if (Value == FAlignment)
        return;
    FAlignment = Value;
    StyleChanged();
}

void TksInplaceEdit::SetReadOnly(bool Value)
{
    // Read-only state does not change the look, so nothing is repainted.
    FReadOnlySet = true;
    FReadOnly = Value;
}

void TksInplaceEdit::SetColor(TColor Value)
{
    if (Value == FColor)
        return;
    FColor = Value;
    update();
}

void TksInplaceEdit::SetValue(const QVariant &Value)
{
    // An equal variant neither repaints nor fires OnChange.
    if (Value == FValue)
        return;
    FValue = Value;
    update();
    Fire(OnChange, static_cast<QObject *>(this));
}

bool TksInplaceEdit::CanModify() const
{
    if (FReadOnly)
        return false;
    // A hosted editor defers to its host's HostCanEdit callback, when one is set.
    if (FHosted && HostCanEdit)
        return HostCanEdit();
    return true;
}

void TksInplaceEdit::StyleChanged()
{
    ++FRestyleCount;
    AdjustSize();
    update();
}

std::unique_ptr<TksEditViewData> TksInplaceEdit::CreateViewData() const
{
    return std::make_unique<TksEditViewData>();
}

void TksInplaceEdit::CalcViewData(TksEditViewData &V) const
{
    V.Enabled = isEnabled();
    V.Focused = hasFocus();
    // Selected means hovered, or focused while enabled; it drives hot tracking and button
    // transparency.
    V.Selected = FHot || (V.Focused && V.Enabled);

    V.BorderColor = ColorToQColor(FStyle->BorderColor(), palette());
    V.BorderStyle = FStyle->BorderStyle();
    // Resolution order matters. A hot-tracked xbsSingle becomes xbsThick, and a btsDefault button
    // then resolves to bts3D rather than btsHotFlat.
    if (V.Selected && FStyle->HotTrack())
        V.BorderStyle = RaisedBorderStyle(V.BorderStyle);
    V.ButtonStyle = FStyle->ButtonStyle();
    if (V.ButtonStyle == btsDefault)
        V.ButtonStyle = DefaultButtonStyleFor(V.BorderStyle);
    const TksEditButtonTransparence t = FStyle->ButtonTransparence();
    // ebtInactive hides buttons only while the editor is not selected.
    V.ButtonTransparent = t == ebtAlways || (t == ebtInactive && !V.Selected);
    V.Edges = FStyle->Edges();
    V.Shadow = FStyle->Shadow();

    V.Bounds = rect();
    // Frame widths come from the resolved border, so a hot-tracked raise also shrinks the content
    // area.
    V.InnerOffsets = TksEditViewData::FrameWidths(V.BorderStyle, V.Edges, V.Shadow);
    V.Font = font();
    // A disabled editor ignores its own Color and uses button-face colors.
    if (V.Enabled) {
        V.BackgroundColor = ColorToQColor(FColor, palette());
        V.TextColor = palette().color(QPalette::WindowText);
    } else {
        V.BackgroundColor = ColorToQColor(clBtnFace, palette());
        V.TextColor = ColorToQColor(clBtnShadow, palette());
    }
    V.Alignment = FAlignment;
    V.Value = FValue;
}

TksEditViewData TksInplaceEdit::ViewData() const
{
    TksEditViewData v;
    CalcViewData(v);
    return v;
}

void TksInplaceEdit::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The view data is rebuilt on every paint from the current style and state, so nothing cached
    // can go stale.
    std::unique_ptr<TksEditViewData> v = CreateViewData();
    CalcViewData(*v);
    DrawFrame(p, *v);
    DrawContent(p, *v, v->Bounds.marginsRemoved(v->InnerOffsets));
}

void TksInplaceEdit::DrawFrame(QPainter &P, const TksEditViewData &V) const
{
    QRect r = V.Bounds;
    const QPalette &pal = palette();
    const QColor face = ColorToQColor(clBtnFace, pal), shadow = ColorToQColor(clBtnShadow, pal),
                 dark = ColorToQColor(cl3DDkShadow, pal), light = ColorToQColor(cl3DLight, pal),
                 highlight = ColorToQColor(clBtnHighlight, pal);
    // Paints a two-pixel shadow inset two pixels from the top and left. The frame then uses the
    // rectangle without that band, matching the extra right and bottom margins in FrameWidths.
    if (V.Shadow) {
        P.fillRect(QRect(r.right() - 1, r.top() + 2, 2, r.height() - 2), shadow);
        P.fillRect(QRect(r.left() + 2, r.bottom() - 1, r.width() - 2, 2), shadow);
        r.adjust(0, 0, -2, -2);
    }
    // Draws a one-pixel line of one edge at the given inset, and only for the edges enabled in
    // V.Edges.
    auto side = [&](TksEditEdge edge, int inset, const QColor &c) {
        if (!(V.Edges & edge))
            return;
        const QRect in = r.adjusted(inset, inset, -inset, -inset);
        switch (edge) {
        case edgLeft:
            P.fillRect(QRect(in.left(), in.top(), 1, in.height()), c);
            break;
        case edgTop:
            P.fillRect(QRect(in.left(), in.top(), in.width(), 1), c);
            break;
        case edgRight:
            P.fillRect(QRect(in.right(), in.top(), 1, in.height()), c);
            break;
        case edgBottom:
            P.fillRect(QRect(in.left(), in.bottom(), in.width(), 1), c);
            break;
        }
    };
    auto frame = [&](int inset, const QColor &tl, const QColor &br) {
        side(edgLeft, inset, tl);
        side(edgTop, inset, tl);
        side(edgRight, inset, br);
        side(edgBottom, inset, br);
    };
    // Single and Thick use BorderColor in one or two rings. Flat and 3D use a shadow top-left with
    // a highlight bottom-right, and 3D adds a darker inner ring.
    switch (V.BorderStyle) {
    case xbsNone:
        break;
    case xbsSingle:
        frame(0, V.BorderColor, V.BorderColor);
        break;
    case xbsThick:
        frame(0, V.BorderColor, V.BorderColor);
        frame(1, V.BorderColor, V.BorderColor);
        break;
    case xbsFlat:
        frame(0, shadow, highlight);
        break;
    case xbs3D:
        frame(0, shadow, highlight);
        frame(1, dark, light);
        break;
    }
    Q_UNUSED(face);
}

void TksInplaceEdit::DrawContent(QPainter &P, const TksEditViewData &V, const QRect &Content) const
{
    if (!V.Transparent)
        P.fillRect(Content, V.BackgroundColor);
    P.setPen(V.TextColor);
    P.setFont(V.Font);
    // Any alignment other than center or right justify draws left-aligned. The text keeps a
    // two-pixel horizontal padding.
    const Qt::Alignment align = V.Alignment == taCenter ? Qt::AlignHCenter
        : V.Alignment == taRightJustify                 ? Qt::AlignRight
                                                        : Qt::AlignLeft;
    P.drawText(Content.adjusted(2, 0, -2, 0), align | Qt::AlignVCenter, V.Value.toString());
}

void TksInplaceEdit::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    // Hovering makes the editor selected, which can raise the border and change frame widths, so
    // it needs a full restyle and not just a repaint.
    FHot = true;
    StyleChanged();
    Fire(OnMouseEnter, static_cast<QObject *>(this));
}

void TksInplaceEdit::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    FHot = false;
    StyleChanged();
    Fire(OnMouseLeave, static_cast<QObject *>(this));
}

void TksInplaceEdit::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Focus changes only repaint and skip AdjustSize, even though a hot-tracked border may change
    // width.
    update();
}

void TksInplaceEdit::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void TksInplaceEdit::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Enabled state and font both affect the view data and size, so they restyle.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange)
        StyleChanged();
}
