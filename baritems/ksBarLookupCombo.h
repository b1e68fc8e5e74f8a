#pragma once
// The lookup combo: a combo whose value (KeyValue) is the key of a record of a lookup dataset
// and whose text is that record's list field. The user picks the record by typing (each
// character searches the text field, case-insensitively and by prefix, and completes the
// text with the rest of the found value selected), from the drop-down list of the records
// (one column per list field, hosted in the resizable drop-down frame), or, clicked in a menu,
// in the "Select value" dialog.
//
// The list reads the records through a data link whose window is the list's rows, so it never
// copies the table: painting a row makes the link's record of that row current, reads the
// fields and puts the cursor back.

#include "baritems/ksBarDropDownFrame.h"
#include "baritems/ksBarPickers.h"
#include "bars/model/ksBarItems.h"
#include "bars/presentation/ksBarItemControls.h"
#include "platform/Colors.h"
#include "platform/data/DB.h"

#include <QAbstractScrollArea>
#include <QDialog>
#include <QPointer>
#include <QVariant>

class QBasicTimer;
class QLineEdit;
class QPushButton;
class TksBarLookupCombo;
class TksBarPopupLookupControl;

class TksBarLookupLink : public TDataLink
{
public:
    explicit TksBarLookupLink(TksBarLookupCombo *Combo)
        : FCombo(Combo)
    { }

protected:
    void ActiveChanged() override;
    void LayoutChanged() override;
    void DataSetChanged() override;

private:
    TksBarLookupCombo *FCombo;
};

class TksBarPopupLookupLink : public TDataLink
{
public:
    explicit TksBarPopupLookupLink(TksBarPopupLookupControl *List)
        : FList(List)
    { }

protected:
    void ActiveChanged() override;
    void LayoutChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled(int Distance) override;

private:
    TksBarPopupLookupControl *FList;
};

// One column of the list: where it starts and how wide it is, in client coordinates.
struct TksLookupColumn
{
    int Left = 0;
    int Width = 0;
};

// The list's columns for fields of the given display widths (in characters) in a client of
// ClientWidth pixels, CharWidth pixels a character: every column but the last is
// CharWidth x width + 4 wide and followed by a one-pixel grid line; the last takes the rest.
// Columns that would start at or beyond the client's right edge are left out.
QList<TksLookupColumn> LookupColumns(const QList<int> &DisplayWidths, int CharWidth, int ClientWidth);

// The interval of the list's automatic scrolling while the pointer is Distance pixels beyond
// its top or bottom edge.
inline int LookupAutoScrollInterval(int Distance)
{
    return std::max(0, 200 - 15 * Distance);
}

class TksBarPopupLookupControl : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int MaxRows = 100;

    explicit TksBarPopupLookupControl(TksBarLookupCombo *Combo, QWidget *Parent = nullptr);
    ~TksBarPopupLookupControl() override;

    TksBarLookupCombo *Combo() const { return FCombo; }
    // Dialog mode: the list is a child of the "Select value" dialog and selects into Editor.
    bool DialogMode() const { return FDialogMode; }
    void SetDialogMode(bool Value, QLineEdit *Editor = nullptr);

    TDataSource *DataSource() const { return FLink.DataSource(); }
    void SetDataSource(TDataSource *Value);
    QString FieldNames() const { return FFieldNames; }
    void SetFieldNames(const QString &Value);
    int TextFieldIndex() const { return FTextFieldIndex; }
    void SetTextFieldIndex(int Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    bool HasFields() const { return FHasFields; }
    TField *TextField() const { return FTextField; }

    // Visible rows (R), the link's current row (A) and the rows that hold records (N).
    int RowCount() const { return FRowCount; }
    // Drop-down mode: 1 .. 100 rows, and the height that shows them (with the grip row).
    void SetRowCount(int Value);
    int ActiveRow() const { return FActiveRow; }
    int FilledRows() const { return FFilledRows; }
    // The text height of the list's font.
    int RowHeight() const;
    QRect RowRect(int Row) const;
    // The height of the frame's grip part above or below the rows (0 without resizing).
    int GripPart() const;

    // Rereads A and N, the scroll bar and the picture.
    void Refresh();
    void ResolveFields();
    // Moves the dataset by Distance records and selects the new current record.
    void MoveBy(int Distance);
    // The current record's text goes into the editor, which selects it all.
    void SelectCurrent();
    // Moves to the row under client Y (clamped into the client area) and selects it.
    void SelectRowAt(int Y);
    // One step of the scrolling while the pointer is held beyond an edge; restarts the timer.
    void AutoScrollStep();
    bool Tracking() const { return FTracking; }
    int AutoScrollInterval() const { return FAutoScrollInterval; }

    // A double-click on the current row (the dialog accepts).
    std::function<void()> OnDblClick;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void timerEvent(QTimerEvent *Event) override;
    bool viewportEvent(QEvent *Event) override;

private:
    void UpdateScrollBar();
    void ScrollAction(int Action);
    void StopTracking();
    QLineEdit *TargetEditor() const;

    TksBarLookupCombo *FCombo;
    TksBarPopupLookupLink FLink;
    QString FFieldNames;
    int FTextFieldIndex = 0;
    QList<TField *> FFields;
    TField *FTextField = nullptr;
    bool FHasFields = false;
    TColor FColor = clWindow;
    int FRowCount = 7;
    int FActiveRow = 0;
    int FFilledRows = 0;
    bool FDialogMode = false;
    QPointer<QLineEdit> FDialogEditor;
    bool FTracking = false;
    int FTimerId = 0;
    int FAutoScrollInterval = -1;
    int FMouseY = 0;
    bool FSettingScrollBar = false;
};

class TksBarLookupCombo : public TCustomksBarCombo
{
    Q_OBJECT
    Q_PROPERTY(bool AllowResizing READ AllowResizing WRITE SetAllowResizing)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(bool ImmediateDropDown READ ImmediateDropDown WRITE SetImmediateDropDown)
    Q_PROPERTY(QString KeyField READ KeyField WRITE SetKeyField)
    Q_PROPERTY(QString ListField READ ListField WRITE SetListField)
    Q_PROPERTY(int ListFieldIndex READ ListFieldIndex WRITE SetListFieldIndex)
    Q_PROPERTY(TDataSource *ListSource READ ListSource WRITE SetListSource)
    Q_PROPERTY(int RowCount READ RowCount WRITE SetRowCount STORED true)
    Q_PROPERTY(QString Text READ Text WRITE SetText STORED false)
    Q_PROPERTY(int PopupWidth READ PopupWidth WRITE SetPopupWidth)

public:
    Q_INVOKABLE explicit TksBarLookupCombo(QObject *AOwner = nullptr);
    ~TksBarLookupCombo() override;

    bool AllowResizing() const { return FAllowResizing; }
    void SetAllowResizing(bool Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    bool ImmediateDropDown() const { return FImmediateDropDown; }
    void SetImmediateDropDown(bool Value) { FImmediateDropDown = Value; }
    QString KeyField() const { return FKeyFieldName; }
    void SetKeyField(const QString &Value);
    QString ListField() const { return FListFieldNames; }
    void SetListField(const QString &Value);
    int ListFieldIndex() const { return FListFieldIndex; }
    void SetListFieldIndex(int Value);
    TDataSource *ListSource() const { return FLink.DataSource(); }
    void SetListSource(TDataSource *Value);
    int RowCount() const { return FRowCount; }
    void SetRowCount(int Value);
    int PopupWidth() const { return FPopupWidth; }
    void SetPopupWidth(int Value) { FPopupWidth = std::max(0, Value); }

    QVariant KeyValue() const { return FKeyValue; }
    void SetKeyValue(const QVariant &Value);

    TNotifyEvent OnKeyValueChange;

    // The resolved fields of the lookup dataset (none while the link is inactive).
    TField *KeyFieldObject() const { return FKeyField; }
    TField *TextField() const { return FTextField; }
    const QList<TField *> &ListFields() const { return FListFields; }
    bool Searching() const { return FSearching; }
    QString SearchText() const { return FSearchText; }
    bool Confirmed() const { return FConfirmed; }

    TksBarPopupLookupControl *List() const { return FList; }
    TksBarDropDownFrame *DropDownFrame() const { return FFrame; }
    // The dialog while it runs (tests close it from a timer).
    QDialog *Dialog() const { return FDialog; }

    QWidget *DropDownWindow() override;
    bool AcceptsKeyForDropDown(int Key, Qt::KeyboardModifiers Shift) override;
    // A character typed into the editor (the control's or the dialog's): true when the combo
    // used it, as it does every character while it has a text field; Enter, Tab and Esc are
    // left to the editor.
    bool TypeChar(QChar Key);

    void ResolveFields();
    void DataChanged();
    bool LocateKey();
    void ApplyKeyValue();
    // Stores the key field's current value as KeyValue without comparing, and applies it.
    void ChooseCurrent();
    void StopSearching();
    // Runs the "Select value" dialog; returns whether OK was pressed.
    bool ExecuteDialog(QWidget *Parent);
    void MenuClick(TksBarItemLink *Link);

    // For the control: the list position key and the confirmation flag at the edges of editing.
    void EditingStarted();
    void EditingEnded(const QString &EditorText);
    void SetConfirmed(bool Value) { FConfirmed = Value; }
    // The editor that typing and the list act on: the dialog's while it runs, else the editor
    // of the link being edited.
    QLineEdit *TargetEditor() const;
    void SetTargetText(const QString &Value);

protected:
    void PrepareDropDownWindow(QWidget *Window) override;
    void DropDownWindowClosed(QWidget *Window) override;
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    friend class TksBarPopupLookupControl;
    void FrameResized();
    void CloseList();

    bool FAllowResizing = true;
    TColor FColor = clWindow;
    bool FImmediateDropDown = false;
    QString FKeyFieldName;
    QString FListFieldNames;
    int FListFieldIndex = 0;
    int FRowCount = 7;
    int FPopupWidth = 0;
    QVariant FKeyValue;
    TksBarLookupLink FLink;
    TField *FKeyField = nullptr;
    TField *FTextField = nullptr;
    QList<TField *> FListFields;
    QVariant FListPositionKey;
    bool FSearching = false;
    QString FSearchText;
    bool FConfirmed = false;
    TksBarPopupLookupControl *FList;
    QPointer<TksBarDropDownFrame> FFrame;
    QPointer<QDialog> FDialog;
    QPointer<QLineEdit> FDialogEdit;
};

// In a menu a press beside the drop button, or Enter, runs the "Select value" dialog.
class TksBarLookupComboControl : public TksBarPickerControl<TCustomksBarComboControl, TksBarLookupCombo>
{
    using TBase = TksBarPickerControl<TCustomksBarComboControl, TksBarLookupCombo>;

public:
    TksBarLookupComboControl(TksBarItemLink *ALink, TCustomksBarControl *AParent);

    TksBarLookupCombo *LookupCombo() const;
    void MouseDown(const QPoint &Pos) override;
    bool KeyDown(int Key) override;
    bool DropDownKey(int Key, Qt::KeyboardModifiers Modifiers) override;

protected:
    bool EditorKey(int Key, Qt::KeyboardModifiers Modifiers, bool Press) override;
    void EditingLeft() override;
    void DroppingDown() override;

private:
    bool FForwarding = false;
};

// "Select value": an edit over the list in dialog mode, OK and Cancel beside them.
class TksBarLookupDialog : public QDialog
{
    Q_OBJECT

public:
    TksBarLookupDialog(TksBarLookupCombo *Combo, QWidget *Parent = nullptr);

    QLineEdit *Edit() const { return FEdit; }
    TksBarPopupLookupControl *List() const { return FList; }
    QPushButton *OKButton() const { return FOK; }
    QPushButton *CancelButton() const { return FCancel; }

    // The metrics for an edit of height H: the buttons' size and the gap.
    static QSize ButtonSize(int EditHeight);
    static int Gap(int EditHeight) { return EditHeight / 4; }

protected:
    void resizeEvent(QResizeEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void Arrange();

    TksBarLookupCombo *FCombo;
    QLineEdit *FEdit;
    TksBarPopupLookupControl *FList;
    QPushButton *FOK, *FCancel;
};

void RegisterLookupComboItem();
