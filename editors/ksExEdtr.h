#pragma once
// The check edit: its style controller and style, its resolved look, the geometry of its box
// and caption, and the hosted check editor that grids and inspectors use. The standing-alone
// control is TksCheckEdit (editors/ksEdLib.h).

#include "editors/ksCntner.h"

#include <QPixmap>

class TksCheckEditStyleController : public TksEditStyleController
{
    Q_OBJECT

public:
    explicit TksCheckEditStyleController(QObject *AOwner = nullptr);

protected:
    TksEditBorderStyle DefaultBorderStyle() const override { return xbsNone; }
    TksEditButtonViewStyle DefaultButtonStyle() const override { return bts3D; }
};

// The process-wide controller of check editors that name none.
TksEditStyleController *DefaultCheckEditStyleController();

class TksCheckEditStyle : public TksEditStyle
{
    Q_OBJECT

public:
    explicit TksCheckEditStyle(TksInplaceEdit *Edit)
        : TksEditStyle(Edit, DefaultCheckEditStyleController())
    { }
};

struct TksCheckEditViewData : TksEditViewData
{
    QString Caption;
    bool FocusFitsText = true;
    QPixmap Glyph;
    int GlyphCount = 6;
    TksShowNullFieldStyle NullStyle = nsGrayedChecked;
    bool Pressed = false;
    TksCheckBoxState State = cbsUnchecked;
};

// [SECTION] Geometry and state rules, free of any window

// One box of the system's check-box picture.
QSize SystemCheckBoxSize();

struct TksCheckEditLayout
{
    QRect Box;
    QRect Caption; // empty with taCenter
};
TksCheckEditLayout CalcCheckEditLayout(const QRect &Content, const QSize &BoxSize, TAlignment Alignment);

// The image of a glyph strip for a state: unchecked 0, checked 1, grayed 2, plus 3 while
// pressed, folded back into the strip when it has fewer images.
int CheckGlyphIndex(TksCheckBoxState State, bool Pressed, int GlyphCount);

// What a click makes of a state.
TksCheckBoxState NextCheckState(TksCheckBoxState State, bool AllowGrayed);

// How the system box is drawn: the flags of a check-box frame control.
enum TksCheckBoxFlag { cbfChecked = 0x1, cbf3State = 0x2, cbfInactive = 0x4, cbfPushed = 0x8 };
int CheckBoxFlags(TksCheckBoxState State, TksShowNullFieldStyle NullStyle, bool Enabled, bool Pressed);
void DrawCheckBox(
    QPainter &P, const QRect &Box, int Flags, TksEditButtonViewStyle ButtonStyle, const QPalette &Palette);

// [SECTION] Hosted check editor

// Makes check edits known to screen readers; every check edit calls it when it is built.
void InstallCheckEditAccessibility();

class TksInplaceCheckEdit : public TksInplaceEdit
{
    Q_OBJECT
    Q_PROPERTY(bool AllowGrayed READ AllowGrayed WRITE SetAllowGrayed)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked STORED false)
    Q_PROPERTY(bool FullFocusRect READ FullFocusRect WRITE SetFullFocusRect)
    Q_PROPERTY(QPixmap Glyph READ Glyph WRITE SetGlyph)
    Q_PROPERTY(int GlyphCount READ GlyphCount WRITE SetGlyphCount)
    Q_PROPERTY(bool MultiLine READ MultiLine WRITE SetMultiLine)
    Q_PROPERTY(ksEditors::TksShowNullFieldStyle NullStyle READ NullStyle WRITE SetNullStyle)
    Q_PROPERTY(ksEditors::TksCheckBoxState State READ State WRITE SetState)

public:
    explicit TksInplaceCheckEdit(QWidget *AParent = nullptr);
    ~TksInplaceCheckEdit() override;

    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    bool Checked() const { return FState == cbsChecked; }
    void SetChecked(bool Value) { SetState(Value ? cbsChecked : cbsUnchecked); }
    bool FullFocusRect() const { return FFullFocusRect; }
    void SetFullFocusRect(bool Value);
    QPixmap Glyph() const { return FGlyph; }
    // A null pixmap frees the strip; otherwise the strip becomes a copy of Value.
    void SetGlyph(const QPixmap &Value);
    int GlyphCount() const { return FGlyphCount; }
    void SetGlyphCount(int Value);
    bool MultiLine() const { return FMultiLine; }
    void SetMultiLine(bool Value);
    TksShowNullFieldStyle NullStyle() const { return FNullStyle; }
    void SetNullStyle(TksShowNullFieldStyle Value);
    TksCheckBoxState State() const { return FState; }
    // A change repaints the box and raises OnClick, then OnChange, unless the value is being
    // loaded or set from data.
    void SetState(TksCheckBoxState Value);
    // Sets the state as data does: no click.
    void SetStateFromData(TksCheckBoxState Value);

    // The click action: the next state, when the editor may be modified.
    void Toggle();
    bool Pressed() const { return FPressed; }
    bool Tracking() const { return FTracking; }
    // Ends mouse tracking without a toggle (capture lost, window deactivated).
    void CancelMode();

    QSize BoxSize() const;
    TksCheckEditLayout ContentLayout() const;
    // The height AutoSize gives a standing-alone check edit; hosts use it to measure a cell.
    int ContentHeight() const;

    void CalcViewData(TksEditViewData &V) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

    void DrawContent(QPainter &P, const TksEditViewData &V, const QRect &Content) const override;
    void AdjustSize() override;
    std::unique_ptr<TksEditViewData> CreateViewData() const override;

private:
    void SetPressed(bool Value);
    void UpdateBox();

    TksCheckBoxState FState = cbsUnchecked;
    bool FPressed = false;
    bool FTracking = false;
    bool FAllowGrayed = false;
    bool FAutoSize = true;
    bool FFullFocusRect = false;
    bool FMultiLine = false;
    bool FSettingFromData = false;
    TksShowNullFieldStyle FNullStyle = nsGrayedChecked;
    QString FCaption;
    QPixmap FGlyph;
    int FGlyphCount = 6;
    int FShortcutId = 0;
};
