#pragma once
// The colour combo and the font-name combo: string combos whose lists are drawn by the items
// themselves (a colour swatch or a font-kind mark before each name), and the colour and font
// dialogs they share, one of each for the program's lifetime.
//
// The colour combo's entries are "(automatic)" (with ShowAutoColor) and the 16 basic colours;
// its Color is the entry's colour, or a custom colour that matches no entry and shows
// CustomColorText. The font-name combo lists the installed font families, sorted, each marked
// as an outline (TrueType / OpenType) font or a bitmap font.

#include "baritems/ksBarPickers.h"
#include "bars/model/ksBarItems.h"
#include "bars/presentation/ksBarItemControls.h"
#include "platform/Colors.h"

#include <QFont>
#include <QHash>
#include <QStringList>

class QColorDialog;
class QFontDialog;

namespace ksBarPickerDialogs {
// The dialogs every item of the program shares; made on first use, freed at exit.
QColorDialog *ColorDialog();
QFontDialog *FontDialog();
} // namespace ksBarPickerDialogs

class TksBarColorCombo : public TksBarCustomCombo
{
    Q_OBJECT
    Q_PROPERTY(int AutoColor READ AutoColor WRITE SetAutoColor)
    Q_PROPERTY(QString AutoColorText READ AutoColorText WRITE SetAutoColorText)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(QString CustomColorText READ CustomColorText WRITE SetCustomColorText)
    Q_PROPERTY(bool ShowAutoColor READ ShowAutoColor WRITE SetShowAutoColor)
    Q_PROPERTY(bool ShowCustomColorButton READ ShowCustomColorButton WRITE SetShowCustomColorButton)
    Q_PROPERTY(bool ShowEditor READ ShowEditor WRITE SetShowEditor)

public:
    Q_INVOKABLE explicit TksBarColorCombo(QObject *AOwner = nullptr);

    // The 16 colours and their names, in the list's order.
    static const QList<TColor> &BasicColors();
    static const QStringList &BasicColorNames();

    TColor AutoColor() const { return FAutoColor; }
    void SetAutoColor(TColor Value);
    QString AutoColorText() const { return FAutoColorText; }
    void SetAutoColorText(const QString &Value);
    // The selected entry's colour, or the custom colour when no entry is selected.
    TColor Color() const;
    // Selects the entry of the same RGB value (the automatic entry for AutoColor when shown);
    // another colour selects no entry and shows CustomColorText.
    void SetColor(TColor Value);
    QString CustomColorText() const { return FCustomColorText; }
    void SetCustomColorText(const QString &Value);
    bool ShowAutoColor() const { return FShowAutoColor; }
    void SetShowAutoColor(bool Value);
    bool ShowCustomColorButton() const { return FShowCustomColorButton; }
    void SetShowCustomColorButton(bool Value);

    // The colour an entry stands for (-1: the value shown when no entry is selected).
    TColor EntryColor(int AIndex) const;
    // Whether a colour can be drawn: a plain RGB value or a system colour.
    static bool IsValidColor(TColor Value);

    int MeasureItem(int AIndex, int TextHeight) const override;
    int ItemWidth(int AIndex, const QFontMetrics &Metrics) const override;
    void DrawItem(QPainter *Canvas, int AIndex, const QRect &ARect, TksOwnerDrawState AState) override;
    static constexpr int SwatchWidth = 30;

    // Runs the shared colour dialog seeded with the shown colour; OK sets Color.
    bool ExecuteColorDialog();
    // A click in a menu: OnClick when assigned, else the dialog unless read-only.
    void MenuClick(TksBarItemLink *Link);

protected:
    void Loaded() override;

private:
    void RebuildItems();
    int IndexOfColor(TColor Value) const;

    TColor FAutoColor = clWindowText;
    QString FAutoColorText;
    TColor FCustomColor = clBlack;
    QString FCustomColorText;
    bool FShowAutoColor = false;
    bool FShowCustomColorButton = false;
};

class TksBarColorComboControl : public TksBarPickerControl<TksBarComboControl, TksBarColorCombo>
{
public:
    using TksBarPickerControl::TksBarPickerControl;

    TksBarColorCombo *ColorCombo() const { return PickerItem(); }
    // The custom colour button at the right of the combo: ((height - 4) / 7) * 7 + 4 wide, shown
    // only when narrower than half the item; empty otherwise.
    QRect CustomButtonRect() const;
    static int CustomButtonWidth(int Height);
    QRect EditRect() const override;
    bool CustomButtonPushed() const { return FButtonPressed && FButtonShownPushed; }

    void Paint(QPainter *Painter, const QRect &R, TksItemPaintMode Mode) override;
    void MouseDown(const QPoint &Pos) override;
    void MouseUp(const QPoint &Pos) override;
    bool KeyDown(int Key) override;
    bool DropDownKey(int Key, Qt::KeyboardModifiers Modifiers) override;

private:
    void OpenDialog();

    bool FButtonPressed = false;
    bool FButtonShownPushed = false;
};

class TksBarFontNameCombo : public TksBarCustomCombo
{
    Q_OBJECT
    Q_PROPERTY(bool ShowEditor READ ShowEditor WRITE SetShowEditor)

public:
    Q_INVOKABLE explicit TksBarFontNameCombo(QObject *AOwner = nullptr);

    // The installed families, sorted; read again with Refresh.
    static QStringList InstalledFamilies();
    // Whether a family is an outline (TrueType / OpenType) font.
    static bool IsTrueType(const QString &Family);
    void Refresh();

    // On a bar only a listed name is taken (in the list's spelling); others are ignored.
    void SetText(const QString &Value) override;

    int ItemWidth(int AIndex, const QFontMetrics &Metrics) const override;
    void DrawItem(QPainter *Canvas, int AIndex, const QRect &ARect, TksOwnerDrawState AState) override;
    static constexpr int GlyphWidth = 20;

    // Runs the shared font dialog with the current name; OK sets the name.
    bool ExecuteFontDialog();
    void MenuClick(TksBarItemLink *Link);

protected:
    // The list of hundreds of families is measured once for a font, a width and a set of names;
    // opened again with the same, it only selects the current name.
    void PrepareDropDownWindow(QWidget *Window) override;

private:
    struct TPrepared
    {
        QStringList Items;
        QFont Font;
        int ControlWidth = -1, ItemHeight = -1, DropDownCount = -1, DropDownWidth = -1;
        bool operator==(const TPrepared &) const = default;
    };
    TPrepared FPrepared;
    // The list measures every name each time it opens: the widths are kept per font.
    mutable QList<int> FWidthsFont;
    mutable QHash<QString, int> FWidths;
};

// The font-name combo's control: a string combo's, except that a click in a menu runs the font
// dialog.
class TksBarFontNameComboControl : public TksBarPickerControl<TksBarComboControl, TksBarFontNameCombo>
{
public:
    using TksBarPickerControl::TksBarPickerControl;

    TksBarFontNameCombo *FontCombo() const { return PickerItem(); }
};
