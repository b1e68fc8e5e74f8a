#pragma once
// The object inspector: the published properties of an object as rows of an inspector grid,
// each row carrying a property editor that turns the value into text and back, lists the
// allowed values, opens a dialog or adds sub-properties.
//
// Published properties are the object's Q_PROPERTYs (QObject's own objectName left out), in
// name order. Each gets a type kind and a type name from its meta type; Qt keeps no typedef
// names, so the suite's aliases are recognised by name: an int property named ...Color is a
// TColor, ...Cursor a TCursor, ModalResult a TModalResult, TabOrder a TTabOrder, ...Charset a
// TFontCharset; a string property Caption is a TCaption, Name a TComponentName, FontName a
// TFontName, ImeName a TImeName. A class names any other alias itself with
// Q_CLASSINFO("ksPropertyType:<Property>", "<Type>").
//
// Editors are chosen by type name, object class and property name from registrations (newest
// first), else by type kind; rows by editor class.

#include "inspector/ksInspct.h"

#include <QMetaEnum>
#include <QMetaProperty>
#include <QPointer>
#include <memory>

class QDialog;
class TksObjectInspector;

namespace ksOI {
Q_NAMESPACE
enum TksPropertyAttribute {
    paValueList = 0x01,
    paSubProperties = 0x02,
    paDialog = 0x04,
    paMultiSelect = 0x08,
    paAutoUpdate = 0x10,
    paSortList = 0x20,
    paReadOnly = 0x40
};
Q_DECLARE_FLAGS(TksPropertyAttributes, TksPropertyAttribute)
Q_FLAG_NS(TksPropertyAttributes)
enum TksTypeKind {
    tkUnknown,
    tkInteger,
    tkChar,
    tkEnumeration,
    tkFloat,
    tkString,
    tkSet,
    tkClass,
    tkMethod,
    tkWChar,
    tkLString,
    tkWString,
    tkVariant,
    tkArray,
    tkRecord,
    tkInterface,
    tkInt64,
    tkDynArray
};
Q_ENUM_NS(TksTypeKind)
} // namespace ksOI

Q_DECLARE_OPERATORS_FOR_FLAGS(ksOI::TksPropertyAttributes)

using ksOI::TksPropertyAttribute;
using ksOI::TksPropertyAttributes;
using ksOI::TksTypeKind;
using enum ksOI::TksPropertyAttribute;
using enum ksOI::TksTypeKind;

CORVANE_DECLARE_EXCEPTION(EksPropertyError, Exception)

// [SECTION] Type information

// One property as the editors see it: its kind and type name, its range, and how to read and
// write it on an object (through the meta-object system, or through a containing value such
// as a font's size inside the font).
struct TksPropInfo
{
    QByteArray Name;
    QByteArray TypeName;
    TksTypeKind Kind = tkUnknown;
    QMetaType MetaType;
    QMetaEnum Enum;
    const QMetaObject *ClassType = nullptr;
    bool Readable = true;
    bool Writable = true;
    qint64 MinValue = 0;
    qint64 MaxValue = 0;
    int FloatDigits = 15;
    std::function<QVariant(const QObject *)> Read;
    std::function<void(QObject *, const QVariant &)> Write;
};
using TksPropInfoPtr = std::shared_ptr<const TksPropInfo>;

TksPropInfoPtr PropInfoOf(const QMetaObject *Class, const QMetaProperty &Property);
// The published properties of a class, in name order.
QList<TksPropInfoPtr> PublishedProperties(const QMetaObject *Class);

struct TksPropInstance
{
    QPointer<QObject> Object;
    TksPropInfoPtr Info;
};

// [SECTION] Property editors

class TksPropertyEditor;
// An editor class: its name, its parent class, and how to make one.
struct TksPropertyEditorClass
{
    const char *Name;
    const TksPropertyEditorClass *Parent;
    TksPropertyEditor *(*Create)();
    bool InheritsFrom(const TksPropertyEditorClass *Other) const;
};

#define CORVANE_PROPERTY_EDITOR(Class)                                                                       \
public:                                                                                                      \
    static const TksPropertyEditorClass &StaticClass();                                                      \
    const TksPropertyEditorClass &EditorClass() const override                                               \
    {                                                                                                        \
        return StaticClass();                                                                                \
    }

using TksGetPropEditProc = std::function<void(TksPropertyEditor *Editor)>;
using TksGetStrProc = std::function<void(const QString &Value)>;

class TksPropertyEditor : public TksRowAttachment
{
public:
    TksPropertyEditor();
    ~TksPropertyEditor() override;
    static const TksPropertyEditorClass &StaticClass();
    virtual const TksPropertyEditorClass &EditorClass() const { return StaticClass(); }

    // Slots, in order.
    virtual bool ValuesEqual() const;
    virtual void EditValue();
    virtual TksPropertyAttributes Attributes() const;
    virtual int EditLimit() const;
    virtual QString PropertyName() const;
    virtual void EnumSubProperties(const TksGetPropEditProc &Proc);
    virtual QString ValueText() const;
    virtual void EnumValues(const TksGetStrProc &Proc);
    virtual void ApplyText(const QString &Text);

    void Initialize(QList<TksPropInstance> Instances, TksObjectInspector *Designer);
    int PropCount() const { return int(FList.size()); }
    QObject *Instance(int Index = 0) const { return FList.value(Index).Object; }
    const TksPropInfo &Info(int Index = 0) const { return *FList.at(Index).Info; }
    TksObjectInspector *Designer() const { return FDesigner; }
    // All values of the value list, in the order the row shows them.
    QStringList ValueList();
    // Raised after every write, through the inspector's change notification.
    void Modified();

protected:
    QVariant GetVariant(int Index = 0) const;
    // Writes every instance.
    void SetVariant(const QVariant &Value);
    qint64 GetOrdValue(int Index = 0) const;
    void SetOrdValue(qint64 Value);
    double GetFloatValue(int Index = 0) const;
    void SetFloatValue(double Value);
    QString GetStrValue(int Index = 0) const;
    void SetStrValue(const QString &Value);
    qint64 GetInt64Value(int Index = 0) const;
    void SetInt64Value(qint64 Value);
    // Sub-property editors over the same instances, for values held inside this property.
    void AddSubProperty(const TksGetPropEditProc &Proc, const TksPropertyEditorClass &Class,
        const std::function<TksPropInfoPtr(const TksPropInfo &Outer)> &Info);

private:
    QList<TksPropInstance> FList;
    TksObjectInspector *FDesigner = nullptr;
};

class TksOrdinalProperty : public TksPropertyEditor
{
    CORVANE_PROPERTY_EDITOR(TksOrdinalProperty)
public:
    bool ValuesEqual() const override;
    int EditLimit() const override { return 63; }
};

class TksIntegerProperty : public TksOrdinalProperty
{
    CORVANE_PROPERTY_EDITOR(TksIntegerProperty)
public:
    QString ValueText() const override;
    void ApplyText(const QString &Text) override;

protected:
    // The range check of integer and character values.
    void CheckRange(qint64 Value) const;
};

class TksCharProperty : public TksOrdinalProperty
{
    CORVANE_PROPERTY_EDITOR(TksCharProperty)
public:
    QString ValueText() const override;
    void ApplyText(const QString &Text) override;
};

class TksEnumProperty : public TksOrdinalProperty
{
    CORVANE_PROPERTY_EDITOR(TksEnumProperty)
public:
    TksPropertyAttributes Attributes() const override;
    QString ValueText() const override;
    void EnumValues(const TksGetStrProc &Proc) override;
    void ApplyText(const QString &Text) override;
};

class TksBoolProperty : public TksEnumProperty
{
    CORVANE_PROPERTY_EDITOR(TksBoolProperty)
public:
    QString ValueText() const override;
    void EnumValues(const TksGetStrProc &Proc) override;
    void ApplyText(const QString &Text) override;
};

class TksInt64Property : public TksPropertyEditor
{
    CORVANE_PROPERTY_EDITOR(TksInt64Property)
public:
    bool ValuesEqual() const override;
    int EditLimit() const override { return 63; }
    QString ValueText() const override;
    void ApplyText(const QString &Text) override;
};

class TksFloatProperty : public TksPropertyEditor
{
    CORVANE_PROPERTY_EDITOR(TksFloatProperty)
public:
    bool ValuesEqual() const override;
    QString ValueText() const override;
    void ApplyText(const QString &Text) override;
};

class TksStringProperty : public TksPropertyEditor
{
    CORVANE_PROPERTY_EDITOR(TksStringProperty)
public:
    bool ValuesEqual() const override;
    QString ValueText() const override;
    void ApplyText(const QString &Text) override;
};

class TksComponentNameProperty : public TksStringProperty
{
    CORVANE_PROPERTY_EDITOR(TksComponentNameProperty)
public:
    TksPropertyAttributes Attributes() const override { return {}; }
    int EditLimit() const override { return 63; }
};

class TksCaptionProperty : public TksStringProperty
{
    CORVANE_PROPERTY_EDITOR(TksCaptionProperty)
public:
    TksPropertyAttributes Attributes() const override { return paMultiSelect | paAutoUpdate; }
};

class TksFontNameProperty : public TksStringProperty
{
    CORVANE_PROPERTY_EDITOR(TksFontNameProperty)
public:
    TksPropertyAttributes Attributes() const override { return paValueList | paMultiSelect | paSortList; }
    void EnumValues(const TksGetStrProc &Proc) override;
};

class TksImeNameProperty : public TksStringProperty
{
    CORVANE_PROPERTY_EDITOR(TksImeNameProperty)
public:
    TksPropertyAttributes Attributes() const override { return paValueList | paMultiSelect | paSortList; }
    void EnumValues(const TksGetStrProc &Proc) override;
};

class TksMPFilenameProperty : public TksStringProperty
{
    CORVANE_PROPERTY_EDITOR(TksMPFilenameProperty)
public:
    TksPropertyAttributes Attributes() const override { return paDialog; }
    void EditValue() override;
};

class TksSetElementProperty : public TksPropertyEditor
{
    CORVANE_PROPERTY_EDITOR(TksSetElementProperty)
public:
    TksSetElementProperty() = default;
    void SetElement(int Bit, const QString &Name)
    {
        FBit = Bit;
        FName = Name;
    }
    bool ValuesEqual() const override;
    TksPropertyAttributes Attributes() const override { return paValueList | paMultiSelect | paSortList; }
    QString PropertyName() const override { return FName; }
    QString ValueText() const override;
    void EnumValues(const TksGetStrProc &Proc) override;
    void ApplyText(const QString &Text) override;

private:
    int FBit = 0;
    QString FName;
};

class TksSetProperty : public TksOrdinalProperty
{
    CORVANE_PROPERTY_EDITOR(TksSetProperty)
public:
    TksPropertyAttributes Attributes() const override { return paSubProperties | paMultiSelect | paReadOnly; }
    QString ValueText() const override;
    void EnumSubProperties(const TksGetPropEditProc &Proc) override;
};

class TksClassProperty : public TksPropertyEditor
{
    CORVANE_PROPERTY_EDITOR(TksClassProperty)
public:
    TksPropertyAttributes Attributes() const override { return paSubProperties | paMultiSelect | paReadOnly; }
    QString ValueText() const override;
    void EnumSubProperties(const TksGetPropEditProc &Proc) override;
};

class TksFontProperty : public TksClassProperty
{
    CORVANE_PROPERTY_EDITOR(TksFontProperty)
public:
    TksPropertyAttributes Attributes() const override
    {
        return paSubProperties | paDialog | paMultiSelect | paReadOnly;
    }
    void EditValue() override;
    void EnumSubProperties(const TksGetPropEditProc &Proc) override;
};

class TksStringsProperty : public TksClassProperty
{
    CORVANE_PROPERTY_EDITOR(TksStringsProperty)
public:
    TksPropertyAttributes Attributes() const override { return paDialog | paReadOnly; }
    void EditValue() override;
    void EnumSubProperties(const TksGetPropEditProc &) override { }
};

class TksGraphicProperty : public TksClassProperty
{
    CORVANE_PROPERTY_EDITOR(TksGraphicProperty)
public:
    TksPropertyAttributes Attributes() const override { return paDialog; }
    QString ValueText() const override;
    void ApplyText(const QString &Text) override;
    void EditValue() override;
    void EnumSubProperties(const TksGetPropEditProc &) override { }
    // After slot 8.
    virtual QImage Graphic() const;
    virtual void AssignGraphic(const QImage &Graphic);
    virtual QString ClipboardFormat() const;
    virtual QString FileFilter() const;
};

class TksPictureProperty : public TksGraphicProperty
{
    CORVANE_PROPERTY_EDITOR(TksPictureProperty)
public:
    QImage Graphic() const override;
    void AssignGraphic(const QImage &Graphic) override;
};

class TksComponentProperty : public TksPropertyEditor
{
    CORVANE_PROPERTY_EDITOR(TksComponentProperty)
public:
    TksPropertyAttributes Attributes() const override { return paValueList | paMultiSelect | paSortList; }
    int EditLimit() const override { return 127; }
    bool ValuesEqual() const override;
    QString ValueText() const override;
    void EnumValues(const TksGetStrProc &Proc) override;
    void ApplyText(const QString &Text) override;
};

class TksColorProperty : public TksIntegerProperty
{
    CORVANE_PROPERTY_EDITOR(TksColorProperty)
public:
    TksPropertyAttributes Attributes() const override { return paValueList | paDialog | paMultiSelect; }
    QString ValueText() const override;
    void EnumValues(const TksGetStrProc &Proc) override;
    void ApplyText(const QString &Text) override;
    void EditValue() override;
};

class TksCursorProperty : public TksIntegerProperty
{
    CORVANE_PROPERTY_EDITOR(TksCursorProperty)
public:
    TksPropertyAttributes Attributes() const override { return paValueList | paMultiSelect | paSortList; }
    QString ValueText() const override;
    void EnumValues(const TksGetStrProc &Proc) override;
    void ApplyText(const QString &Text) override;
};

class TksFontCharsetProperty : public TksIntegerProperty
{
    CORVANE_PROPERTY_EDITOR(TksFontCharsetProperty)
public:
    TksPropertyAttributes Attributes() const override { return paValueList | paMultiSelect | paSortList; }
    QString ValueText() const override;
    void EnumValues(const TksGetStrProc &Proc) override;
    void ApplyText(const QString &Text) override;
};

class TksModalResultProperty : public TksIntegerProperty
{
    CORVANE_PROPERTY_EDITOR(TksModalResultProperty)
public:
    TksPropertyAttributes Attributes() const override { return paValueList | paMultiSelect; }
    QString ValueText() const override;
    void EnumValues(const TksGetStrProc &Proc) override;
    void ApplyText(const QString &Text) override;
};

class TksShortCutProperty : public TksOrdinalProperty
{
    CORVANE_PROPERTY_EDITOR(TksShortCutProperty)
public:
    TksPropertyAttributes Attributes() const override { return paValueList | paMultiSelect; }
    QString ValueText() const override;
    void EnumValues(const TksGetStrProc &Proc) override;
    void ApplyText(const QString &Text) override;
};

class TksTabOrderProperty : public TksIntegerProperty
{
    CORVANE_PROPERTY_EDITOR(TksTabOrderProperty)
public:
    TksPropertyAttributes Attributes() const override { return {}; }
};

class TksDateProperty : public TksPropertyEditor
{
    CORVANE_PROPERTY_EDITOR(TksDateProperty)
public:
    QString ValueText() const override;
    void ApplyText(const QString &Text) override;
};

class TksTimeProperty : public TksPropertyEditor
{
    CORVANE_PROPERTY_EDITOR(TksTimeProperty)
public:
    QString ValueText() const override;
    void ApplyText(const QString &Text) override;
};

class TksDateTimeProperty : public TksPropertyEditor
{
    CORVANE_PROPERTY_EDITOR(TksDateTimeProperty)
public:
    QString ValueText() const override;
    void ApplyText(const QString &Text) override;
};

// [SECTION] Texts of the standard identifiers

QString ColorToIdentText(TColor Color);
// False when Text is not a colour identifier.
bool IdentToColorValue(const QString &Text, TColor &Color);
QStringList ColorIdents();
QStringList CursorIdents();
QStringList CharsetIdents();
QStringList ModalResultIdents();
// The 82 shortcuts the shortcut editor offers, after "(None)".
QStringList ShortCutTexts();
QString ShortCutToText(const QKeySequence &Key);
// False when Text names no shortcut; an empty text or "(None)" is no shortcut.
bool TextToShortCut(const QString &Text, QKeySequence &Key);

// [SECTION] Registration

// An editor for properties of a type (a type name, or a class for class types), on objects
// of a class (or any) and with a name (or any). Newest first.
void RegisterPropertyEditor(const QByteArray &PropertyType, const QMetaObject *ObjectClass,
    const QString &PropertyName, const TksPropertyEditorClass &EditorClass);
// As above, with the object class given by name (classes this library does not know).
void RegisterPropertyEditor(const QByteArray &PropertyType, const QByteArray &ObjectClassName,
    const QString &PropertyName, const TksPropertyEditorClass &EditorClass);
void RegisterPropertyEditorForClass(const QMetaObject *PropertyClass, const QMetaObject *ObjectClass,
    const QString &PropertyName, const TksPropertyEditorClass &EditorClass);
void RegisterInspectorRowClass(const TksPropertyEditorClass &EditorClass, const QMetaObject *RowClass);
using TksPropertyEditorFinder
    = std::function<const TksPropertyEditorClass *(const QObject *Object, const TksPropInfo &Info)>;
void AddPropertyEditorFinder(TksPropertyEditorFinder Finder);

// The editor class for a property of an object; null when the property is not shown.
const TksPropertyEditorClass *FindPropertyEditor(const QObject *Object, const TksPropInfo &Info);
const QMetaObject *RowClassFor(const TksPropertyEditor *Editor);

// Calls Proc once per shown property of all Objects with a new editor over all of them; Proc
// takes ownership.
void GetComponentProperties(
    const QList<QObject *> &Objects, const TksGetPropEditProc &Proc, TksObjectInspector *Designer = nullptr);

// Dialogs run through this, so that tests and the demo's scripted runs can answer them.
using TksDialogExec = std::function<int(QDialog *Dialog)>;
void SetOIDialogExec(TksDialogExec Exec);
int ExecOIDialog(QDialog *Dialog);

// [SECTION] Object inspector

using TksFilterPropertyEvent
    = std::function<void(QObject *Sender, const QString &PropertyName, bool &Accept)>;

class TksObjectInspector : public TCustomksInspectorControl
{
    Q_OBJECT
    Q_PROPERTY(QObject *InspectedComponent READ InspectedComponent WRITE SetInspectedComponent)

public:
    Q_INVOKABLE explicit TksObjectInspector(QWidget *AParent = nullptr);
    ~TksObjectInspector() override;

    QObject *InspectedComponent() const { return FInspected; }
    void SetInspectedComponent(QObject *Value);
    // Reads every row's text from its editor again.
    void RefreshRows();
    TksPropertyEditor *EditorOf(const TksInspectorRow *Row) const;
    TksInspectorRow *RowOfProperty(const QString &Path) const;

    // Where component references are looked up; the inspected object's top-most owner when
    // none is set.
    QObject *ComponentRoot() const;
    void SetComponentRoot(QObject *Value) { FComponentRoot = Value; }

    TksFilterPropertyEvent OnFilterProperty;
    // After every value the inspector has written.
    TNotifyEvent OnChange;

protected:
    void RowEdited(TksInspectorRow *Row) override;
    void RowValueChanged(TksInspectorRow *Row) override;
    void RowEditValue(TksInspectorRow *Row) override;
    void RowButtonClick(TksInspectorRow *Row) override;
    bool CaptionBold(const TksInspectorNode *Node) const override;

private:
    friend class TksPropertyEditor;
    void AddRows(TksPropertyEditor *Editor, TksInspectorRow *Parent, int Depth, QList<const QObject *> &Path);
    void InspectedDestroyed();
    void RunEditValue(TksInspectorRow *Row);

    QPointer<QObject> FInspected;
    QPointer<QObject> FComponentRoot;
    QMetaObject::Connection FDestroyedConnection;
    bool FApplying = false;
};

// Registers the program's editors and row classes; a second call does nothing.
void RegisterStandardPropertyEditors();
