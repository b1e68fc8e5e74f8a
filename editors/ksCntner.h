#pragma once
// Edit styles and style controllers, and the editor base they style.
//
// Every editor owns a TksEditStyle with seven look values. A value is either assigned on the
// style itself (its flag is in AssignedValues) or read from a controller: the one the editor
// names in StyleController, else the process-wide default controller of the style's kind.
// Before each paint the editor resolves its style into a TksEditViewData, which is where hot
// tracking and the default button style take effect.

#include "platform/Alignment.h"
#include "platform/Colors.h"
#include "platform/Component.h"
#include "platform/Events.h"

#include <QFlags>
#include <QFont>
#include <QMargins>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

namespace ksEditors {
Q_NAMESPACE
enum TksEditBorderStyle { xbsNone, xbsSingle, xbsThick, xbsFlat, xbs3D };
Q_ENUM_NS(TksEditBorderStyle)
enum TksEditButtonViewStyle { btsDefault, bts3D, btsFlat, btsSimple, btsHotFlat };
Q_ENUM_NS(TksEditButtonViewStyle)
enum TksEditButtonTransparence { ebtNone, ebtInactive, ebtAlways, ebtHideInactive };
Q_ENUM_NS(TksEditButtonTransparence)
// Sets are flags, one bit per value in declaration order.
enum TksEditEdge { edgLeft = 0x1, edgTop = 0x2, edgRight = 0x4, edgBottom = 0x8 };
Q_DECLARE_FLAGS(TksEditEdges, TksEditEdge)
Q_FLAG_NS(TksEditEdges)
enum TksEditStyleValue {
    svBorderColor = 0x01,
    svBorderStyle = 0x02,
    svButtonStyle = 0x04,
    svButtonTransparence = 0x08,
    svEdges = 0x10,
    svHotTrack = 0x20,
    svShadow = 0x40
};
Q_DECLARE_FLAGS(TksEditStyleValues, TksEditStyleValue)
Q_FLAG_NS(TksEditStyleValues)
enum TksCheckBoxState { cbsUnchecked, cbsChecked, cbsGrayed };
Q_ENUM_NS(TksCheckBoxState)
enum TksShowNullFieldStyle { nsUnchecked, nsInactive, nsGrayedChecked };
Q_ENUM_NS(TksShowNullFieldStyle)
} // namespace ksEditors

Q_DECLARE_OPERATORS_FOR_FLAGS(ksEditors::TksEditEdges)
Q_DECLARE_OPERATORS_FOR_FLAGS(ksEditors::TksEditStyleValues)

using ksEditors::TksCheckBoxState;
using ksEditors::TksEditBorderStyle;
using ksEditors::TksEditButtonTransparence;
using ksEditors::TksEditButtonViewStyle;
using ksEditors::TksEditEdge;
using ksEditors::TksEditEdges;
using ksEditors::TksEditStyleValue;
using ksEditors::TksEditStyleValues;
using ksEditors::TksShowNullFieldStyle;
using enum ksEditors::TksEditBorderStyle;
using enum ksEditors::TksEditButtonViewStyle;
using enum ksEditors::TksEditButtonTransparence;
using enum ksEditors::TksEditEdge;
using enum ksEditors::TksEditStyleValue;
using enum ksEditors::TksCheckBoxState;
using enum ksEditors::TksShowNullFieldStyle;

constexpr TksEditEdges AllEditEdges = TksEditEdges(edgLeft | edgTop | edgRight | edgBottom);
constexpr TksEditStyleValues AllEditStyleValues = TksEditStyleValues(0x7F);

class TksInplaceEdit;

// [SECTION] Style controllers

using TksStyleChangedEvent = std::function<void(QObject *Sender, QObject *Link)>;

class TksStyleController : public TComponent
{
    Q_OBJECT

public:
    explicit TksStyleController(QObject *AOwner = nullptr);
    ~TksStyleController() override;

    // Linked editors are not owned; each unlinks itself when it goes.
    void AddLink(TksInplaceEdit *Edit);
    void RemoveLink(TksInplaceEdit *Edit);
    int LinkCount() const { return int(FLinks.size()); }
    TksInplaceEdit *Links(int Index) const { return FLinks.value(Index); }

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }
    // Restyles the linked editors in link order, unless an update or loading is under way.
    void Changed();
    // Restyles one linked editor, as Changed does for each.
    void Notify(TksInplaceEdit *Edit) { NotifyEditor(Edit); }

    TksStyleChangedEvent OnStyleChanged;

protected:
    void Loaded() override;
    virtual void NotifyEditor(TksInplaceEdit *Edit);

private:
    QList<TksInplaceEdit *> FLinks;
    int FUpdateCount = 0;
};

class TksEditStyleController : public TksStyleController
{
    Q_OBJECT
    Q_PROPERTY(int BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(ksEditors::TksEditBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(ksEditors::TksEditButtonViewStyle ButtonStyle READ ButtonStyle WRITE SetButtonStyle)
    Q_PROPERTY(ksEditors::TksEditButtonTransparence ButtonTransparence READ ButtonTransparence WRITE
            SetButtonTransparence)
    Q_PROPERTY(ksEditors::TksEditEdges Edges READ Edges WRITE SetEdges)
    Q_PROPERTY(bool HotTrack READ HotTrack WRITE SetHotTrack)
    Q_PROPERTY(bool Shadow READ Shadow WRITE SetShadow)

public:
    explicit TksEditStyleController(QObject *AOwner = nullptr);

    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor Value);
    TksEditBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TksEditBorderStyle Value);
    TksEditButtonViewStyle ButtonStyle() const { return FButtonStyle; }
    void SetButtonStyle(TksEditButtonViewStyle Value);
    TksEditButtonTransparence ButtonTransparence() const { return FButtonTransparence; }
    void SetButtonTransparence(TksEditButtonTransparence Value);
    TksEditEdges Edges() const { return FEdges; }
    void SetEdges(TksEditEdges Value);
    bool HotTrack() const { return FHotTrack; }
    void SetHotTrack(bool Value);
    bool Shadow() const { return FShadow; }
    void SetShadow(bool Value);

    // Both run inside an update, so that each editor restyles once.
    void Assign(const TksEditStyleController *Source);
    virtual void RestoreDefaults();

protected:
    void NotifyEditor(TksInplaceEdit *Edit) override;
    // The values of a new controller of this kind.
    virtual TksEditBorderStyle DefaultBorderStyle() const { return xbs3D; }
    virtual TksEditButtonViewStyle DefaultButtonStyle() const { return btsDefault; }

    TColor FBorderColor = clWindowFrame;
    TksEditBorderStyle FBorderStyle = xbs3D;
    TksEditButtonViewStyle FButtonStyle = btsDefault;
    TksEditButtonTransparence FButtonTransparence = ebtNone;
    TksEditEdges FEdges = AllEditEdges;
    bool FHotTrack = false;
    bool FShadow = false;
};

// The process-wide controller of every editor that names none.
TksEditStyleController *DefaultEditStyleController();

// [SECTION] Edit style

class TksEditStyle : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ksEditors::TksEditStyleValues AssignedValues READ AssignedValues WRITE SetAssignedValues)
    Q_PROPERTY(int BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(ksEditors::TksEditBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(ksEditors::TksEditButtonViewStyle ButtonStyle READ ButtonStyle WRITE SetButtonStyle)
    Q_PROPERTY(ksEditors::TksEditButtonTransparence ButtonTransparence READ ButtonTransparence WRITE
            SetButtonTransparence)
    Q_PROPERTY(ksEditors::TksEditEdges Edges READ Edges WRITE SetEdges)
    Q_PROPERTY(bool HotTrack READ HotTrack WRITE SetHotTrack)
    Q_PROPERTY(bool Shadow READ Shadow WRITE SetShadow)

public:
    // Links Edit to the default controller (ADefaultController, or the edit style
    // controller when none is given) for the style's lifetime.
    explicit TksEditStyle(TksInplaceEdit *Edit, TksEditStyleController *ADefaultController = nullptr);
    ~TksEditStyle() override;

    TksInplaceEdit *Edit() const { return FEdit; }
    TksEditStyleValues AssignedValues() const { return FAssignedValues; }
    void SetAssignedValues(TksEditStyleValues Value);

    TColor BorderColor() const;
    void SetBorderColor(TColor Value);
    TksEditBorderStyle BorderStyle() const;
    void SetBorderStyle(TksEditBorderStyle Value);
    TksEditButtonViewStyle ButtonStyle() const;
    void SetButtonStyle(TksEditButtonViewStyle Value);
    TksEditButtonTransparence ButtonTransparence() const;
    void SetButtonTransparence(TksEditButtonTransparence Value);
    TksEditEdges Edges() const;
    void SetEdges(TksEditEdges Value);
    bool HotTrack() const;
    void SetHotTrack(bool Value);
    bool Shadow() const;
    void SetShadow(bool Value);

    // Writes the seven values of Source as Source reads them, so all become assigned.
    void Assign(const TksEditStyle *Source);
    void RestoreDefaults();
    virtual TksEditStyleController *DefaultController() const { return FDefaultController; }
    // The controller the unassigned values come from.
    const TksEditStyleController *ActiveController() const;
    // Tells the editor to restyle.
    void Changed();

    // Only assigned values are written out; the form writer asks these.
    bool IsBorderColorStored() const { return FAssignedValues & svBorderColor; }
    bool IsBorderStyleStored() const { return FAssignedValues & svBorderStyle; }
    bool IsButtonStyleStored() const { return FAssignedValues & svButtonStyle; }
    bool IsButtonTransparenceStored() const { return FAssignedValues & svButtonTransparence; }
    bool IsEdgesStored() const { return FAssignedValues & svEdges; }
    bool IsHotTrackStored() const { return FAssignedValues & svHotTrack; }
    bool IsShadowStored() const { return FAssignedValues & svShadow; }

private:
    template<class T> void WriteValue(T &Field, const T &Value, TksEditStyleValue Flag);

    TksInplaceEdit *FEdit;
    TksEditStyleController *FDefaultController;
    TksEditStyleValues FAssignedValues;
    TColor FBorderColor = clWindowFrame;
    TksEditBorderStyle FBorderStyle = xbs3D;
    TksEditButtonViewStyle FButtonStyle = btsDefault;
    TksEditButtonTransparence FButtonTransparence = ebtNone;
    TksEditEdges FEdges = AllEditEdges;
    bool FHotTrack = false;
    bool FShadow = false;
};

// [SECTION] Resolved look

enum TksEditDrawMode { edmSingleLine, edmSingleLineVCenter, edmWordWrap };

struct TksEditViewData
{
    virtual ~TksEditViewData() = default;

    bool Enabled = true;
    bool Focused = false;
    bool Selected = false;
    QColor BorderColor;
    TksEditBorderStyle BorderStyle = xbs3D;
    TksEditButtonViewStyle ButtonStyle = bts3D;
    bool ButtonTransparent = false;
    TksEditEdges Edges = AllEditEdges;
    bool Shadow = false;
    bool Transparent = false;
    QRect Bounds;
    QMargins InnerOffsets;
    TksEditDrawMode DrawMode = edmSingleLine;
    QFont Font;
    QColor BackgroundColor;
    QColor TextColor;
    TAlignment Alignment = taLeftJustify;
    QVariant Value;

    // The frame's thickness on each side for a border style, edges and shadow.
    static QMargins FrameWidths(TksEditBorderStyle Style, TksEditEdges Edges, bool Shadow);
};

// Steps 1 and 2 of the resolution: hot tracking raises the border style of a selected
// editor, and the default button style follows the (raised) border style.
TksEditBorderStyle RaisedBorderStyle(TksEditBorderStyle Style);
TksEditButtonViewStyle DefaultButtonStyleFor(TksEditBorderStyle Style);

// [SECTION] Editor base

class TksInplaceEdit : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(TksEditStyle *Style READ Style WRITE SetStyle)
    Q_PROPERTY(TksEditStyleController *StyleController READ StyleController WRITE SetStyleController)
    Q_PROPERTY(ksPlatform::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(int Color READ Color WRITE SetColor)

public:
    explicit TksInplaceEdit(QWidget *AParent = nullptr);
    ~TksInplaceEdit() override;

    TksEditStyle *Style() const { return FStyle; }
    // Copies Value into the editor's own style.
    void SetStyle(TksEditStyle *Value);
    TksEditStyleController *StyleController() const { return FStyleController; }
    void SetStyleController(TksEditStyleController *Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    QVariant Value() const { return FValue; }
    void SetValue(const QVariant &Value);

    bool IsHot() const { return FHot; }
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }
    // Hosted editors live in a grid or inspector cell; the host decides whether they may edit.
    bool IsHosted() const { return FHosted; }
    void SetHosted(bool Value) { FHosted = Value; }
    std::function<bool()> HostCanEdit;
    // A hosted editor asks its host to move to the previous (false) or next (true) cell.
    std::function<void(bool Forward)> HostMoveCell;
    virtual bool CanModify() const;

    // Recomputes the size when AutoSize applies, then repaints.
    virtual void StyleChanged();
    int RestyleCount() const { return FRestyleCount; }

    // The resolved look for the current state, built afresh for each use.
    virtual void CalcViewData(TksEditViewData &V) const;
    TksEditViewData ViewData() const;

    TNotifyEvent OnChange;
    TNotifyEvent OnClick;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TNotifyEvent OnValidate;

protected:
    // For derived editors whose style is of another kind (another default controller).
    using TStyleFactory = TksEditStyle *(*)(TksInplaceEdit *Edit);
    TksInplaceEdit(QWidget *AParent, TStyleFactory CreateStyle);

    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

    // The frame for the resolved border style; then the content inside InnerOffsets.
    virtual void DrawFrame(QPainter &P, const TksEditViewData &V) const;
    virtual void DrawContent(QPainter &P, const TksEditViewData &V, const QRect &Content) const;
    virtual void AdjustSize() { }
    virtual std::unique_ptr<TksEditViewData> CreateViewData() const;

    bool FAlignmentSet = false;
    bool FReadOnlySet = false;

private:
    TksEditStyle *FStyle;
    QPointer<TksEditStyleController> FStyleController;
    TAlignment FAlignment = taLeftJustify;
    bool FReadOnly = false;
    TColor FColor = clWindow;
    QVariant FValue;
    bool FHot = false;
    bool FModified = false;
    bool FHosted = false;
    int FRestyleCount = 0;
};
