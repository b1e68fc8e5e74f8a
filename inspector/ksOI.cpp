/*
 * Builds the object inspector's property model from Qt's meta-object system and drives the grid
 * rows from it. Each published property of a QObject class becomes a TksPropInfo with a kind, a
 * type name (sometimes an alias such as TColor) and read/write closures. FindPropertyEditor picks
 * an editor class for it from finders, registrations and a per-kind default.
 * GetComponentProperties hands a callback one editor per property that all selected objects share.
 * Editors convert between the property's value and the text a row shows, and may list values or
 * sub-properties; TksObjectInspector turns editors into rows, recursing into sub-properties, and
 * applies row edits back through the editors.
 */
#include "inspector/ksOI.h"

#include "inspector/ksOIPictEd.h"
#include "inspector/ksOIStrsEd.h"
#include "platform/Format.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QColorDialog>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QImage>
#include <QKeySequence>
#include <QLocale>
#include <QPixmap>
#include <QWidget>
#include <algorithm>

// [SECTION] Type information

namespace {
// Message of the EksPropertyError thrown when a property write is refused or text cannot be mapped
// to a value; several editors below reuse it.
const QString InvalidPropertyValue = QStringLiteral("Invalid property value");

// Picks the suite type name a property is shown as. A class-info entry named ksPropertyType: plus
// the property name wins, searched from the most derived class upward, so a subclass can override
// its base. Otherwise integer-like properties are guessed by name and strings by exact name;
// anything else gives an empty alias. Example: an int property BorderColor with no class info
// yields TColor.
QByteArray AliasFor(const QMetaObject *Class, const QByteArray &Property, int TypeId)
{
    const QByteArray key = "ksPropertyType:" + Property;
    for (const QMetaObject *m = Class; m; m = m->superClass()) {
        const int i = m->indexOfClassInfo(key.constData());
        if (i >= 0)
            return m->classInfo(i).value();
    }
    // Suffix test on the property name; QByteArray::endsWith is case-sensitive, so a name ending
    // in "color" does not count.
    auto ends = [&](const char *s) { return Property.endsWith(s); };
    switch (TypeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
        if (ends("Color"))
            return "TColor";
        if (ends("Cursor"))
            return "TCursor";
        // Exact names only here, unlike the suffix checks above: a property named
        // DefaultModalResult gets no alias.
        if (Property == "ModalResult")
            return "TModalResult";
        if (Property == "TabOrder")
            return "TTabOrder";
        if (ends("Charset"))
            return "TFontCharset";
        break;
    case QMetaType::QString:
        if (Property == "Caption")
            return "TCaption";
        if (Property == "Name")
            return "TComponentName";
        if (Property == "FontName")
            return "TFontName";
        if (Property == "ImeName")
            return "TImeName";
        break;
    default:
        break;
    }
    return {};
}
} // namespace

// Fills a TksPropInfo from one meta-property. Read and Write capture the QMetaProperty by value
// and work on whatever QObject they are handed. Write throws EksPropertyError when Qt refuses the
// write, so callers see a failed conversion as an exception rather than a silent no-op. Enums and
// a few other types replace these closures so that values reach the ordinal editors as a plain
// int.
TksPropInfoPtr PropInfoOf(const QMetaObject *Class, const QMetaProperty &Property)
{
    auto info = std::make_shared<TksPropInfo>();
    info->Name = Property.name();
    info->MetaType = Property.metaType();
    info->Readable = Property.isReadable();
    info->Writable = Property.isWritable();
    const int id = Property.metaType().id();
    const QByteArray alias = AliasFor(Class, info->Name, id);
    info->Read = [Property](const QObject *o) { return Property.read(o); };
    info->Write = [Property](QObject *o, const QVariant &v) {
        if (!Property.write(o, v))
            throw EksPropertyError(InvalidPropertyValue);
    };
    // Enum and flag properties return early, so an alias never renames them; flags become sets and
    // plain enums become enumerations.
    if (Property.isEnumType()) {
        info->Enum = Property.enumerator();
        info->Kind = info->Enum.isFlag() ? tkSet : tkEnumeration;
        info->TypeName = info->Enum.enumName();
        // The range is the smallest and largest key value, not the key count: keys 2, 5 and 9 give
        // 2..9. With no keys both bounds stay 0.
        int lo = INT_MAX, hi = INT_MIN;
        for (int i = 0; i < info->Enum.keyCount(); ++i) {
            lo = qMin(lo, info->Enum.value(i));
            hi = qMax(hi, info->Enum.value(i));
        }
        info->MinValue = info->Enum.keyCount() ? lo : 0;
        info->MaxValue = info->Enum.keyCount() ? hi : 0;
        // An enum read as a variant of its own type converts to int for the editors.
        info->Read = [Property](const QObject *o) { return QVariant(Property.read(o).toInt()); };
        info->Write = [Property](QObject *o, const QVariant &v) {
            if (!Property.write(o, QVariant(v.toInt())))
                throw EksPropertyError(InvalidPropertyValue);
        };
        return info;
    }
    // For other types the meta-type id picks the kind, the display name and the range; where a
    // case sets only MaxValue, the minimum is whatever TksPropInfo starts with.
    switch (id) {
    // Booleans are shown as a two-value enumeration 0..1 named Boolean, and the Boolean
    // registration maps that name to TksBoolProperty.
    case QMetaType::Bool:
        info->Kind = tkEnumeration;
        info->TypeName = "Boolean";
        info->MaxValue = 1;
        break;
    case QMetaType::Int:
        info->Kind = tkInteger;
        info->TypeName = alias.isEmpty() ? "Integer" : alias;
        info->MinValue = INT_MIN;
        info->MaxValue = INT_MAX;
        break;
    case QMetaType::UInt:
        info->Kind = tkInteger;
        info->TypeName = alias.isEmpty() ? "Cardinal" : alias;
        info->MaxValue = UINT_MAX;
        break;
    case QMetaType::Short:
        info->Kind = tkInteger;
        info->TypeName = "SmallInt";
        info->MinValue = SHRT_MIN;
        info->MaxValue = SHRT_MAX;
        break;
    case QMetaType::UShort:
        info->Kind = tkInteger;
        info->TypeName = "Word";
        info->MaxValue = USHRT_MAX;
        break;
    case QMetaType::UChar:
        info->Kind = tkInteger;
        info->TypeName = alias.isEmpty() ? "Byte" : alias;
        info->MaxValue = UCHAR_MAX;
        break;
    // Char and signed char are treated as character codes 0..255; QChar below covers the full
    // 16-bit range.
    case QMetaType::Char:
    case QMetaType::SChar:
        info->Kind = tkChar;
        info->TypeName = "Char";
        info->MaxValue = 255;
        break;
    case QMetaType::QChar:
        info->Kind = tkChar;
        info->TypeName = "Char";
        info->MaxValue = 0xFFFF;
        // Read yields the code unit as an int, so 'A' reads as 65; Write narrows the int to a
        // char16_t code unit and writes a QChar.
        info->Read = [Property](const QObject *o) {
            return QVariant(int(Property.read(o).value<QChar>().unicode()));
        };
        info->Write = [Property](QObject *o, const QVariant &v) {
            if (!Property.write(o, QVariant::fromValue(QChar(char16_t(v.toInt())))))
                throw EksPropertyError(InvalidPropertyValue);
        };
        break;
    // All 64-bit and long types share the Int64 kind and, by default, TksInt64Property, which
    // reads them through toLongLong.
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        info->Kind = tkInt64;
        info->TypeName = "Int64";
        break;
    case QMetaType::Float:
        info->Kind = tkFloat;
        info->TypeName = "Single";
        // FloatDigits is the significant-digit count TksFloatProperty formats with: 7 for float,
        // 15 for double.
        info->FloatDigits = 7;
        break;
    case QMetaType::Double:
        info->Kind = tkFloat;
        info->TypeName = "Double";
        info->FloatDigits = 15;
        break;
    case QMetaType::QString:
        info->Kind = tkLString;
        info->TypeName = alias.isEmpty() ? "String" : alias;
        break;
    case QMetaType::QColor:
        // Colours keep the suite's TColor form in the inspector.
        info->Kind = tkInteger;
        info->TypeName = "TColor";
        info->MinValue = INT_MIN;
        info->MaxValue = INT_MAX;
        // An invalid colour reads as clNone; a valid one goes through QColorToColor to the integer
        // TColor. Writes go back through ColorToQColor.
        info->Read = [Property](const QObject *o) {
            const QColor c = Property.read(o).value<QColor>();
            return QVariant(c.isValid() ? int(QColorToColor(c)) : int(clNone));
        };
        info->Write = [Property](QObject *o, const QVariant &v) {
            if (!Property.write(o, ColorToQColor(TColor(v.toInt()))))
                throw EksPropertyError(InvalidPropertyValue);
        };
        break;
    // A key sequence is handled as an integer holding its first key combination. GetOrdValue and
    // SetOrdValue do that conversion, so no Read/Write override is needed here.
    case QMetaType::QKeySequence:
        info->Kind = tkInteger;
        info->TypeName = "TShortCut";
        info->MaxValue = INT_MAX;
        break;
    // Dates and times get the float kind and the names TDate, TTime and TDateTime. The editors
    // registered for those names read the QDate, QTime and QDateTime variants directly.
    case QMetaType::QDate:
        info->Kind = tkFloat;
        info->TypeName = "TDate";
        break;
    case QMetaType::QTime:
        info->Kind = tkFloat;
        info->TypeName = "TTime";
        break;
    case QMetaType::QDateTime:
        info->Kind = tkFloat;
        info->TypeName = "TDateTime";
        break;
    // Fonts, string lists, pixmaps and images are value types in Qt, but they take the class kind
    // so that class editors apply. Their type names select the registered font, strings, bitmap
    // and picture editors.
    case QMetaType::QFont:
        info->Kind = tkClass;
        info->TypeName = "TFont";
        break;
    case QMetaType::QStringList:
        info->Kind = tkClass;
        info->TypeName = "TStrings";
        break;
    case QMetaType::QPixmap:
        info->Kind = tkClass;
        info->TypeName = "TBitmap";
        break;
    case QMetaType::QImage:
        info->Kind = tkClass;
        info->TypeName = "TPicture";
        break;
    case QMetaType::QVariant:
        info->Kind = tkVariant;
        info->TypeName = "Variant";
        break;
    // Lists, maps and byte arrays keep Qt's own type name as dynamic arrays. DefaultEditor has no
    // editor for that kind, so they show only if something is registered for the name.
    case QMetaType::QVariantList:
    case QMetaType::QVariantMap:
    case QMetaType::QByteArray:
        info->Kind = tkDynArray;
        info->TypeName = Property.typeName();
        break;
    default:
        // QObject pointer properties become class properties that carry the pointee's meta-object,
        // which the class-based registrations match on. A null meta-object falls back to the name
        // TObject. Any other type becomes a record with Qt's type name.
        if (Property.metaType().flags() & QMetaType::PointerToQObject) {
            info->Kind = tkClass;
            info->ClassType = Property.metaType().metaObject();
            info->TypeName
                = info->ClassType ? QByteArray(info->ClassType->className()) : QByteArray("TObject");
        } else {
            info->Kind = tkRecord;
            info->TypeName = Property.typeName();
        }
        break;
    }
    // The alias replaces the type name unless the property is a class. Class properties therefore
    // keep the name their editors are found by, while a class-info alias can rename a value of any
    // other type.
    if (!alias.isEmpty() && info->Kind != tkClass)
        info->TypeName = alias;
    return info;
}

// Lists only the properties a class adds beyond QObject's own, so objectName never appears. The
// list is sorted by name ignoring case; stable_sort keeps declaration order for names that differ
// only in case. A null class gives an empty list. Each call builds fresh TksPropInfo objects, so
// pointers from two calls never compare equal.
QList<TksPropInfoPtr> PublishedProperties(const QMetaObject *Class)
{
    QList<TksPropInfoPtr> list;
    if (!Class)
        return list;
    for (int i = QObject::staticMetaObject.propertyCount(); i < Class->propertyCount(); ++i)
        list.append(PropInfoOf(Class, Class->property(i)));
    std::stable_sort(list.begin(), list.end(), [](const TksPropInfoPtr &a, const TksPropInfoPtr &b) {
        return QString::fromLatin1(a->Name).compare(QString::fromLatin1(b->Name), Qt::CaseInsensitive) < 0;
    });
    return list;
}

// [SECTION] Editor classes

bool TksPropertyEditorClass::InheritsFrom(const TksPropertyEditorClass *Other) const
{
    // Walks the Parent chain starting at this class. A class counts as inheriting from itself, and
    // the root's null Parent ends the walk.
    for (const TksPropertyEditorClass *c = this; c; c = c->Parent)
        if (c == Other)
            return true;
    return false;
}

// Defines StaticClass for an editor type as a function-local static descriptor holding the class
// name, the parent's descriptor and a factory. Each class thus has one descriptor whose address
// identifies it, and FindPropertyEditor and RowClassFor compare descriptors by pointer. The
// parent's StaticClass is called on first use, so the order of definitions does not matter.
#define CORVANE_DEFINE_EDITOR(Class, ParentClass)                                                            \
    const TksPropertyEditorClass &Class::StaticClass()                                                       \
    {                                                                                                        \
        static const TksPropertyEditorClass c {                                                              \
            #Class, &ParentClass::StaticClass(), []() -> TksPropertyEditor * { return new Class; }};         \
        return c;                                                                                            \
    }

// The root of the editor hierarchy has no parent, which ends every InheritsFrom walk.
const TksPropertyEditorClass &TksPropertyEditor::StaticClass()
{
    static const TksPropertyEditorClass c {
        "TksPropertyEditor", nullptr, []() -> TksPropertyEditor * { return new TksPropertyEditor; }};
    return c;
}

// The second argument is the parent InheritsFrom follows, for example TksColorProperty, then
// TksIntegerProperty, TksOrdinalProperty and TksPropertyEditor. A row registration for a base
// class therefore also reaches its descendants.
CORVANE_DEFINE_EDITOR(TksOrdinalProperty, TksPropertyEditor)
CORVANE_DEFINE_EDITOR(TksIntegerProperty, TksOrdinalProperty)
CORVANE_DEFINE_EDITOR(TksCharProperty, TksOrdinalProperty)
CORVANE_DEFINE_EDITOR(TksEnumProperty, TksOrdinalProperty)
CORVANE_DEFINE_EDITOR(TksBoolProperty, TksEnumProperty)
CORVANE_DEFINE_EDITOR(TksInt64Property, TksPropertyEditor)
CORVANE_DEFINE_EDITOR(TksFloatProperty, TksPropertyEditor)
CORVANE_DEFINE_EDITOR(TksStringProperty, TksPropertyEditor)
CORVANE_DEFINE_EDITOR(TksComponentNameProperty, TksStringProperty)
CORVANE_DEFINE_EDITOR(TksCaptionProperty, TksStringProperty)
CORVANE_DEFINE_EDITOR(TksFontNameProperty, TksStringProperty)
CORVANE_DEFINE_EDITOR(TksImeNameProperty, TksStringProperty)
CORVANE_DEFINE_EDITOR(TksMPFilenameProperty, TksStringProperty)
CORVANE_DEFINE_EDITOR(TksSetElementProperty, TksPropertyEditor)
CORVANE_DEFINE_EDITOR(TksSetProperty, TksOrdinalProperty)
CORVANE_DEFINE_EDITOR(TksClassProperty, TksPropertyEditor)
CORVANE_DEFINE_EDITOR(TksFontProperty, TksClassProperty)
CORVANE_DEFINE_EDITOR(TksStringsProperty, TksClassProperty)
CORVANE_DEFINE_EDITOR(TksGraphicProperty, TksClassProperty)
CORVANE_DEFINE_EDITOR(TksPictureProperty, TksGraphicProperty)
CORVANE_DEFINE_EDITOR(TksComponentProperty, TksPropertyEditor)
CORVANE_DEFINE_EDITOR(TksColorProperty, TksIntegerProperty)
CORVANE_DEFINE_EDITOR(TksCursorProperty, TksIntegerProperty)
CORVANE_DEFINE_EDITOR(TksFontCharsetProperty, TksIntegerProperty)
CORVANE_DEFINE_EDITOR(TksModalResultProperty, TksIntegerProperty)
CORVANE_DEFINE_EDITOR(TksShortCutProperty, TksOrdinalProperty)
CORVANE_DEFINE_EDITOR(TksTabOrderProperty, TksIntegerProperty)
CORVANE_DEFINE_EDITOR(TksDateProperty, TksPropertyEditor)
CORVANE_DEFINE_EDITOR(TksTimeProperty, TksPropertyEditor)
CORVANE_DEFINE_EDITOR(TksDateTimeProperty, TksPropertyEditor)

// [SECTION] The editor base

TksPropertyEditor::TksPropertyEditor() = default;
TksPropertyEditor::~TksPropertyEditor() = default;

// Must run before any value access. It takes the property instances (an object plus its
// TksPropInfo, one per selected object) and the inspector used by Modified and for the component
// root; Designer may be null.
void TksPropertyEditor::Initialize(QList<TksPropInstance> Instances, TksObjectInspector *Designer)
{
    FList = std::move(Instances);
    FDesigner = Designer;
}

// The base class cannot compare values, so it reports equality only when it holds exactly one
// instance.
bool TksPropertyEditor::ValuesEqual() const
{
    return PropCount() == 1;
}

// Cycles to the next entry of the value list: the position of the current text plus one, wrapping
// to the first entry at the end or when the text is not in the list. Example: with values False,
// True and text True the index is 1, and 1+1 is past the end, so False is applied. An empty list
// does nothing.
void TksPropertyEditor::EditValue()
{
    const QStringList values = ValueList();
    if (values.isEmpty())
        return;
    const int i = int(values.indexOf(ValueText()));
    ApplyText(values.at(i < 0 || i + 1 >= values.size() ? 0 : i + 1));
}

// The base allows multi-selection and nothing else: no value list, no dialog and no
// sub-properties.
TksPropertyAttributes TksPropertyEditor::Attributes() const
{
    return paMultiSelect;
}

// Default maximum text length for the row's in-place editor; AddRows passes it to SetMaxLength.
int TksPropertyEditor::EditLimit() const
{
    return 255;
}

QString TksPropertyEditor::PropertyName() const
{
    // Name of the property Info() describes; empty when no instances are held.
    return FList.isEmpty() ? QString() : QString::fromLatin1(Info().Name);
}

void TksPropertyEditor::EnumSubProperties(const TksGetPropEditProc &) { }

QString TksPropertyEditor::ValueText() const
{
    return QStringLiteral("(Unknown)");
}

void TksPropertyEditor::EnumValues(const TksGetStrProc &) { }

void TksPropertyEditor::ApplyText(const QString &) { }

// Collects EnumValues into a list and sorts it case-insensitively only when the editor reports
// paSortList; otherwise the enumeration order stands. Pick rows and EditValue's cycling both use
// this list.
QStringList TksPropertyEditor::ValueList()
{
    QStringList values;
    EnumValues([&](const QString &v) { values.append(v); });
    if (Attributes() & paSortList)
        std::sort(values.begin(), values.end(),
            [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return values;
}

// Raises the inspector's OnChange with the inspector as sender; an editor without a designer
// notifies nobody.
void TksPropertyEditor::Modified()
{
    if (FDesigner)
        Fire(FDesigner->OnChange, static_cast<QObject *>(FDesigner));
}

// Reads through the instance's own TksPropInfo. A null object gives an invalid QVariant, which the
// typed getters turn into 0, 0.0 or an empty string.
QVariant TksPropertyEditor::GetVariant(int Index) const
{
    const TksPropInstance &p = FList.at(Index);
    return p.Object ? p.Info->Read(p.Object) : QVariant();
}

// Writes the same value to every instance that has an object, in order. If one write throws, the
// earlier instances keep the new value and the later ones keep the old.
void TksPropertyEditor::SetVariant(const QVariant &Value)
{
    for (const TksPropInstance &p : std::as_const(FList))
        if (p.Object)
            p.Info->Write(p.Object, Value);
}

// A key sequence maps to its first key combination as one int (modifiers and key together), and an
// empty sequence maps to 0. Every other variant goes through toLongLong, so booleans give 0 or 1
// and enums arrive as ints through their Read override.
qint64 TksPropertyEditor::GetOrdValue(int Index) const
{
    const QVariant v = GetVariant(Index);
    if (v.metaType().id() == QMetaType::QKeySequence) {
        const QKeySequence k = v.value<QKeySequence>();
        return k.isEmpty() ? 0 : k[0].toCombined();
    }
    return v.toLongLong();
}

// Converts the ordinal back to the type of the property Info() describes. A nonzero value becomes
// a one-key sequence and 0 an empty one; for booleans any nonzero value means true. Everything
// else is written as a 64-bit integer, and Qt or the Write closure converts it.
void TksPropertyEditor::SetOrdValue(qint64 Value)
{
    if (!FList.isEmpty() && Info().MetaType.id() == QMetaType::QKeySequence)
        SetVariant(QVariant::fromValue(Value ? QKeySequence(int(Value)) : QKeySequence()));
    else if (!FList.isEmpty() && Info().MetaType.id() == QMetaType::Bool)
        SetVariant(QVariant(Value != 0));
    else
        SetVariant(QVariant(Value));
}

double TksPropertyEditor::GetFloatValue(int Index) const
{
    return GetVariant(Index).toDouble();
}

void TksPropertyEditor::SetFloatValue(double Value)
{
    SetVariant(QVariant(Value));
}

QString TksPropertyEditor::GetStrValue(int Index) const
{
    return GetVariant(Index).toString();
}

void TksPropertyEditor::SetStrValue(const QString &Value)
{
    SetVariant(QVariant(Value));
}

qint64 TksPropertyEditor::GetInt64Value(int Index) const
{
    return GetVariant(Index).toLongLong();
}

void TksPropertyEditor::SetInt64Value(qint64 Value)
{
    SetVariant(QVariant(Value));
}

// Builds a child editor of the given class over the same objects. MakeInfo derives a new
// TksPropInfo from each instance's info, usually with closures that reach through the outer
// property. The child shares this editor's designer and is handed to Proc; AddRows takes ownership
// of it.
void TksPropertyEditor::AddSubProperty(const TksGetPropEditProc &Proc, const TksPropertyEditorClass &Class,
    const std::function<TksPropInfoPtr(const TksPropInfo &Outer)> &MakeInfo)
{
    QList<TksPropInstance> list;
    for (const TksPropInstance &p : std::as_const(FList))
        list.append({p.Object, MakeInfo(*p.Info)});
    TksPropertyEditor *editor = Class.Create();
    editor->Initialize(list, FDesigner);
    Proc(editor);
}

// [SECTION] Ordinal editors

namespace {
// Whitespace around the number is allowed. Anything toLongLong rejects, such as an empty string or
// a value beyond 64 bits, throws EConvertError quoting the original text.
qint64 ParseInteger(const QString &Text)
{
    bool ok = false;
    const qint64 v = Text.trimmed().toLongLong(&ok);
    if (!ok)
        throw EConvertError(Format("'%s' is not a valid integer value", {Text}));
    return v;
}
} // namespace

// Equal when every instance's ordinal matches the first; with one instance the loop never runs and
// the answer is true.
bool TksOrdinalProperty::ValuesEqual() const
{
    for (int i = 1; i < PropCount(); ++i)
        if (GetOrdValue(i) != GetOrdValue(0))
            return false;
    return true;
}

QString TksIntegerProperty::ValueText() const
{
    return QString::number(GetOrdValue());
}

// Checks only when the range is proper (Min below Max); a property whose bounds are equal, such as
// both left at 0, accepts any value. Example: SmallInt has the range -32768..32767, so 40000 is
// rejected.
void TksIntegerProperty::CheckRange(qint64 Value) const
{
    const TksPropInfo &i = Info();
    if (i.MinValue < i.MaxValue && (Value < i.MinValue || Value > i.MaxValue))
        throw EksPropertyError(Format("Value must be between %d and %d", {i.MinValue, i.MaxValue}));
}

// The order matters: parse, range-check, then write, so a bad value leaves every instance
// untouched.
void TksIntegerProperty::ApplyText(const QString &Text)
{
    const qint64 v = ParseInteger(Text);
    CheckRange(v);
    SetOrdValue(v);
}

// Codes below 33 (control characters and space) show as # and the decimal code, so a tab shows as
// #9; other codes show as the character itself.
QString TksCharProperty::ValueText() const
{
    const qint64 c = GetOrdValue();
    if (c < 33)
        return QStringLiteral("#%1").arg(c);
    return QString(QChar(char16_t(c)));
}

// Accepts the forms ValueText produces: empty text for 0, a single character for its code, or #
// followed by a decimal code. Any other text of two or more characters throws. Example: #65 parses
// to 65, passes the 0..255 range and writes 'A'.
void TksCharProperty::ApplyText(const QString &Text)
{
    qint64 v = 0;
    if (Text.isEmpty())
        v = 0;
    else if (Text.size() == 1)
        v = Text.at(0).unicode();
    else if (Text.at(0) == u'#') {
        bool ok = false;
        v = Text.mid(1).toLongLong(&ok);
        if (!ok)
            throw EksPropertyError(InvalidPropertyValue);
    } else {
        throw EksPropertyError(InvalidPropertyValue);
    }
    const TksPropInfo &i = Info();
    if (v < i.MinValue || v > i.MaxValue)
        throw EksPropertyError(Format("Value must be between %d and %d", {i.MinValue, i.MaxValue}));
    SetOrdValue(v);
}

// Enumerations get a sorted pick list, so ValueList sorts the names alphabetically even though
// EnumValues yields them in value order.
TksPropertyAttributes TksEnumProperty::Attributes() const
{
    return paValueList | paMultiSelect | paSortList;
}

// Clamps the value to the enum's maximum before looking up the key. It falls back to the number
// when no key has that value, for example a value in a gap between keys.
QString TksEnumProperty::ValueText() const
{
    const QMetaEnum e = Info().Enum;
    qint64 v = GetOrdValue();
    v = qMin(v, Info().MaxValue);
    const char *key = e.valueToKey(int(v));
    return key ? QString::fromLatin1(key) : QString::number(v);
}

void TksEnumProperty::EnumValues(const TksGetStrProc &Proc)
{
    const QMetaEnum e = Info().Enum;
    // In value order, as the values run from the minimum to the maximum.
    QList<std::pair<int, QString>> keys;
    for (int i = 0; i < e.keyCount(); ++i)
        keys.append({e.value(i), QString::fromLatin1(e.key(i))});
    // Stable sorting keeps keys that share a value in their declaration order.
    std::stable_sort(
        keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &k : std::as_const(keys))
        Proc(k.second);
}

// Looks the trimmed text up as a key name. QMetaEnum::keyToValue is case-sensitive, and an unknown
// name throws before anything is written.
void TksEnumProperty::ApplyText(const QString &Text)
{
    bool ok = false;
    const int v = Info().Enum.keyToValue(Text.trimmed().toLatin1().constData(), &ok);
    if (!ok)
        throw EksPropertyError(InvalidPropertyValue);
    SetOrdValue(v);
}

QString TksBoolProperty::ValueText() const
{
    return GetOrdValue() ? QStringLiteral("True") : QStringLiteral("False");
}

void TksBoolProperty::EnumValues(const TksGetStrProc &Proc)
{
    Proc(QStringLiteral("False"));
    Proc(QStringLiteral("True"));
}

// Accepts True or False in any case, otherwise any integer. So 2 is accepted, and SetOrdValue
// writes it as true for a bool property.
void TksBoolProperty::ApplyText(const QString &Text)
{
    const QString t = Text.trimmed();
    qint64 v = 0;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        v = 0;
    else if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        v = 1;
    else
        v = ParseInteger(t);
    SetOrdValue(v);
}

// [SECTION] Numbers, strings, dates

bool TksInt64Property::ValuesEqual() const
{
    // Equal when every instance's 64-bit value matches the first.
    for (int i = 1; i < PropCount(); ++i)
        if (GetInt64Value(i) != GetInt64Value(0))
            return false;
    return true;
}

QString TksInt64Property::ValueText() const
{
    return QString::number(GetInt64Value());
}

// Parses like the integer editor but applies no range check.
void TksInt64Property::ApplyText(const QString &Text)
{
    SetInt64Value(ParseInteger(Text));
}

bool TksFloatProperty::ValuesEqual() const
{
    for (int i = 1; i < PropCount(); ++i)
        if (GetFloatValue(i) != GetFloatValue(0))
            return false;
    return true;
}

QString TksFloatProperty::ValueText() const
{
    // Formats with the current locale in 'g' style using the property's FloatDigits. A float 0.1
    // widened to double prints as 0.1 at 7 digits instead of showing its binary error.
    return QLocale().toString(GetFloatValue(), 'g', Info().FloatDigits);
}

void TksFloatProperty::ApplyText(const QString &Text)
{
    // Tries the current locale first, then the C locale, so 1.5 is still accepted under a locale
    // whose decimal separator is a comma.
    bool ok = false;
    double v = QLocale().toDouble(Text.trimmed(), &ok);
    if (!ok)
        v = QLocale::c().toDouble(Text.trimmed(), &ok);
    if (!ok)
        throw EConvertError(Format("'%s' is not a valid floating point value", {Text}));
    SetFloatValue(v);
}

bool TksStringProperty::ValuesEqual() const
{
    // Strings compare exactly, case included.
    for (int i = 1; i < PropCount(); ++i)
        if (GetStrValue(i) != GetStrValue(0))
            return false;
    return true;
}

QString TksStringProperty::ValueText() const
{
    return GetStrValue();
}

void TksStringProperty::ApplyText(const QString &Text)
{
    SetStrValue(Text);
}

void TksFontNameProperty::EnumValues(const TksGetStrProc &Proc)
{
    // Offers every family the font database knows.
    for (const QString &family : QFontDatabase::families())
        Proc(family);
}

void TksImeNameProperty::EnumValues(const TksGetStrProc &Proc)
{
    // The desktop names no input methods to a program; the current one is all there is.
    const QString current = GetStrValue();
    if (!current.isEmpty())
        Proc(current);
}

// Opens a file dialog preset to the current file's folder and name, and writes the chosen path
// only if the file exists. Cancel or a missing file leaves the property unchanged. It calls
// Modified itself, since the text-based path through RowEdited is not taken.
void TksMPFilenameProperty::EditValue()
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("All files (*)"), QStringLiteral("Wave files (*.wav)"),
        QStringLiteral("Midi files (*.mid)"), QStringLiteral("Video for Windows (*.avi)")});
    const QFileInfo current(GetStrValue());
    if (!GetStrValue().isEmpty()) {
        dialog.setDirectory(current.absolutePath());
        dialog.selectFile(current.fileName());
    }
    if (ExecOIDialog(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = dialog.selectedFiles().constFirst();
    if (!QFileInfo::exists(chosen))
        return;
    SetStrValue(chosen);
    Modified();
}

namespace {
TksPropInfoPtr DateInfo(const TksPropertyEditor *E)
{
    return std::make_shared<TksPropInfo>(E->Info());
}
// An invalid date or time shows as empty text, which matches ApplyText treating empty text as a
// null value.
QString DateTimeText(const QVariant &V)
{
    switch (V.metaType().id()) {
    case QMetaType::QDate:
        return V.toDate().isValid() ? QLocale().toString(V.toDate(), QLocale::ShortFormat) : QString();
    case QMetaType::QTime:
        return V.toTime().isValid() ? QLocale().toString(V.toTime(), QLocale::ShortFormat) : QString();
    case QMetaType::QDateTime:
        return V.toDateTime().isValid() ? QLocale().toString(V.toDateTime(), QLocale::ShortFormat)
                                        : QString();
    default:
        return V.toString();
    }
}
} // namespace

QString TksDateProperty::ValueText() const
{
    return DateTimeText(GetVariant());
}

void TksDateProperty::ApplyText(const QString &Text)
{
    // Empty text writes a null QDate and so clears the value. Other text goes through the in-place
    // date editor's parser, so typed text and that editor agree.
    if (Text.trimmed().isEmpty()) {
        SetVariant(QVariant(QDate()));
        return;
    }
    const QDate d = TksInplaceDateEdit::TextToDate(Text);
    if (!d.isValid())
        throw EConvertError(Format("'%s' is not a valid date", {Text}));
    SetVariant(QVariant(d));
    Q_UNUSED(DateInfo);
}

QString TksTimeProperty::ValueText() const
{
    return DateTimeText(GetVariant());
}

void TksTimeProperty::ApplyText(const QString &Text)
{
    // Empty text writes a null QTime; other text goes through the in-place time editor's parser.
    if (Text.trimmed().isEmpty()) {
        SetVariant(QVariant(QTime()));
        return;
    }
    const QTime t = TksInplaceTimeEdit::TextToTime(Text);
    if (!t.isValid())
        throw EConvertError(Format("'%s' is not a valid time", {Text}));
    SetVariant(QVariant(t));
}

QString TksDateTimeProperty::ValueText() const
{
    return DateTimeText(GetVariant());
}

// Tries three readings in turn: the locale's short format, then ISO 8601, then a date alone, taken
// as the start of that day. Only if all three fail does it throw, before any write.
void TksDateTimeProperty::ApplyText(const QString &Text)
{
    const QString t = Text.trimmed();
    if (t.isEmpty()) {
        SetVariant(QVariant(QDateTime()));
        return;
    }
    QDateTime v = QLocale().toDateTime(t, QLocale::ShortFormat);
    if (!v.isValid())
        v = QDateTime::fromString(t, Qt::ISODate);
    if (!v.isValid()) {
        const QDate d = TksInplaceDateEdit::TextToDate(t);
        if (d.isValid())
            v = d.startOfDay();
    }
    if (!v.isValid())
        throw EConvertError(Format("'%s' is not a valid date and time", {Text}));
    SetVariant(QVariant(v));
}

// [SECTION] Sets

namespace {
// True only for a value with exactly one bit set: v & (v-1) clears the lowest set bit, so 8 & 7 is
// 0 but 12 & 11 is 8. Zero is excluded. The set editors use this to skip flag keys that combine
// several bits.
bool SingleBit(int v)
{
    return v != 0 && (unsigned(v) & (unsigned(v) - 1)) == 0;
}
} // namespace

// Compares only this element's bit FBit across the instances.
bool TksSetElementProperty::ValuesEqual() const
{
    for (int i = 1; i < PropCount(); ++i)
        if (((GetOrdValue(i) >> FBit) & 1) != ((GetOrdValue(0) >> FBit) & 1))
            return false;
    return true;
}

QString TksSetElementProperty::ValueText() const
{
    return (GetOrdValue() >> FBit) & 1 ? QStringLiteral("True") : QStringLiteral("False");
}

void TksSetElementProperty::EnumValues(const TksGetStrProc &Proc)
{
    Proc(QStringLiteral("False"));
    Proc(QStringLiteral("True"));
}

void TksSetElementProperty::ApplyText(const QString &Text)
{
    // Any text other than True (ignoring case) clears the bit.
    const bool on = Text.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    // Each instance keeps its other members.
    for (int i = 0; i < PropCount(); ++i) {
        if (!Instance(i))
            continue;
        qint64 v = GetOrdValue(i);
        v = on ? (v | (qint64(1) << FBit)) : (v & ~(qint64(1) << FBit));
        Info(i).Write(Instance(i), QVariant(v));
    }
}

// Lists the names of single-bit keys whose bit is set, in key order, comma-separated inside
// brackets. With keys A=1, B=2, C=4 and the value 5, it shows [A,C]. Combined keys are left out,
// so nothing shows twice.
QString TksSetProperty::ValueText() const
{
    const QMetaEnum e = Info().Enum;
    const qint64 v = GetOrdValue();
    QStringList names;
    for (int i = 0; i < e.keyCount(); ++i)
        if (SingleBit(e.value(i)) && (v & e.value(i)))
            names.append(QString::fromLatin1(e.key(i)));
    return u'[' + names.join(u',') + u']';
}

// Creates one element editor per single-bit key. Each element gets copies of every instance's
// TksPropInfo, so it shares the set's read/write closures but not its info objects. The bit index
// is the trailing-zero count: the value 8 gives bit 3.
void TksSetProperty::EnumSubProperties(const TksGetPropEditProc &Proc)
{
    const QMetaEnum e = Info().Enum;
    for (int i = 0; i < e.keyCount(); ++i) {
        const int value = e.value(i);
        if (!SingleBit(value))
            continue;
        const int bit = qCountTrailingZeroBits(unsigned(value));
        if (bit > 31)
            continue;
        auto *element = new TksSetElementProperty;
        QList<TksPropInstance> list;
        for (int k = 0; k < PropCount(); ++k)
            list.append({Instance(k), std::make_shared<TksPropInfo>(Info(k))});
        element->Initialize(list, Designer());
        element->SetElement(bit, QString::fromLatin1(e.key(i)));
        Proc(element);
    }
}

// [SECTION] Classes, fonts, strings, graphics

QString TksClassProperty::ValueText() const
{
    // Shows the type name in parentheses, such as (TFont), never the object's contents.
    return u'(' + QString::fromLatin1(Info().TypeName) + u')';
}

// The sub-properties are the published properties shared by all non-null objects the instances
// point to. A value type such as QFont yields no QObject here, so nothing is listed;
// TksFontProperty supplies its own parts.
void TksClassProperty::EnumSubProperties(const TksGetPropEditProc &Proc)
{
    QList<QObject *> objects;
    for (int i = 0; i < PropCount(); ++i)
        if (QObject *o = GetVariant(i).value<QObject *>())
            objects.append(o);
    if (!objects.isEmpty())
        GetComponentProperties(objects, Proc, Designer());
}

namespace {
// A font's parts as properties of the object that holds the font.
TksPropInfoPtr FontPart(const TksPropInfo &Outer, const char *Name, TksTypeKind Kind,
    const QByteArray &TypeName, std::function<QVariant(const QFont &)> Get,
    std::function<void(QFont &, const QVariant &)> Set)
{
    // Every part uses the range 1..1000 except boolean parts, which use 0..1; TksIntegerProperty
    // checks this range, for example for Size.
    auto info = std::make_shared<TksPropInfo>();
    info->Name = Name;
    info->Kind = Kind;
    info->TypeName = TypeName;
    info->MinValue = 1;
    info->MaxValue = 1000;
    if (Kind == tkEnumeration)
        info->MinValue = 0, info->MaxValue = 1;
    // Copies of the outer closures are captured instead of a reference to Outer, so the part does
    // not depend on the TksPropInfo it was made from.
    auto read = Outer.Read;
    auto write = Outer.Write;
    info->Read = [read, Get](const QObject *o) { return Get(read(o).value<QFont>()); };
    // A write reads the whole font, changes one attribute and writes the font back, so the font's
    // other attributes are kept.
    info->Write = [read, write, Set](QObject *o, const QVariant &v) {
        QFont f = read(o).value<QFont>();
        Set(f, v);
        write(o, QVariant(f));
    };
    return info;
}
} // namespace

// Adds six parts in a fixed order, each a sub-editor over the same objects built by
// AddSubProperty.
void TksFontProperty::EnumSubProperties(const TksGetPropEditProc &Proc)
{
    auto bold = [](bool TksFontBoldTag) { return TksFontBoldTag; };
    Q_UNUSED(bold);
    AddSubProperty(Proc, TksBoolProperty::StaticClass(), [](const TksPropInfo &o) {
        return FontPart(
            o, "Bold", tkEnumeration, "Boolean", [](const QFont &f) { return QVariant(int(f.bold())); },
            [](QFont &f, const QVariant &v) { f.setBold(v.toInt() != 0); });
    });
    AddSubProperty(Proc, TksBoolProperty::StaticClass(), [](const TksPropInfo &o) {
        return FontPart(
            o, "Italic", tkEnumeration, "Boolean", [](const QFont &f) { return QVariant(int(f.italic())); },
            [](QFont &f, const QVariant &v) { f.setItalic(v.toInt() != 0); });
    });
    AddSubProperty(Proc, TksFontNameProperty::StaticClass(), [](const TksPropInfo &o) {
        return FontPart(
            o, "Name", tkLString, "TFontName", [](const QFont &f) { return QVariant(f.family()); },
            [](QFont &f, const QVariant &v) { f.setFamily(v.toString()); });
    });
    AddSubProperty(Proc, TksIntegerProperty::StaticClass(), [](const TksPropInfo &o) {
        // Pixel fonts report their size in pixels, point fonts in points.
        return FontPart(
            o, "Size", tkInteger, "Integer",
            [](const QFont &f) { return QVariant(f.pixelSize() > 0 ? f.pixelSize() : f.pointSize()); },
            [](QFont &f, const QVariant &v) {
                // Keeps the font's unit: a Size of 12 means 12 pixels on a pixel-sized font and 12
                // points otherwise.
                if (f.pixelSize() > 0)
                    f.setPixelSize(v.toInt());
                else
                    f.setPointSize(v.toInt());
            });
    });
    AddSubProperty(Proc, TksBoolProperty::StaticClass(), [](const TksPropInfo &o) {
        return FontPart(
            o, "StrikeOut", tkEnumeration, "Boolean",
            [](const QFont &f) { return QVariant(int(f.strikeOut())); },
            [](QFont &f, const QVariant &v) { f.setStrikeOut(v.toInt() != 0); });
    });
    AddSubProperty(Proc, TksBoolProperty::StaticClass(), [](const TksPropInfo &o) {
        return FontPart(
            o, "Underline", tkEnumeration, "Boolean",
            [](const QFont &f) { return QVariant(int(f.underline())); },
            [](QFont &f, const QVariant &v) { f.setUnderline(v.toInt() != 0); });
    });
}

void TksFontProperty::EditValue()
{
    // Starts from the first instance's font. Only an accepted dialog writes the chosen font to
    // every instance and raises Modified.
    QFontDialog dialog(GetVariant().value<QFont>(), QApplication::activeWindow());
    if (ExecOIDialog(&dialog) != QDialog::Accepted)
        return;
    SetVariant(QVariant(dialog.selectedFont()));
    Modified();
}

void TksStringsProperty::EditValue()
{
    TksOIStrsEd dialog(QApplication::activeWindow());
    // The title joins the first object's name and the property name with a dot; an unnamed object
    // leaves only the dot and property name.
    QString owner = Instance() ? Instance()->objectName() : QString();
    dialog.setWindowTitle(owner + u'.' + PropertyName());
    // Edits the list as one text with one line per entry.
    dialog.SetText(GetVariant().toStringList().join(u'\n'));
    if (ExecOIDialog(&dialog) != QDialog::Accepted)
        return;
    QStringList lines = dialog.Text().split(u'\n');
    // The memo's last line break ends a line; it does not start an empty one.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    SetVariant(QVariant(lines));
    Modified();
}

// A pixmap is converted to a QImage, so the picture dialog always receives an image.
QImage TksGraphicProperty::Graphic() const
{
    const QVariant v = GetVariant();
    return v.metaType().id() == QMetaType::QPixmap ? v.value<QPixmap>().toImage() : v.value<QImage>();
}

// Stores the graphic back in the property's own type; a null image becomes a null pixmap instead
// of being converted.
void TksGraphicProperty::AssignGraphic(const QImage &Graphic)
{
    if (Info().MetaType.id() == QMetaType::QPixmap)
        SetVariant(QVariant(Graphic.isNull() ? QPixmap() : QPixmap::fromImage(Graphic)));
    else
        SetVariant(QVariant(Graphic));
}

// Reads and writes the value as a QImage only, the type PropInfoOf names TPicture.
QImage TksPictureProperty::Graphic() const
{
    return GetVariant().value<QImage>();
}

void TksPictureProperty::AssignGraphic(const QImage &Graphic)
{
    SetVariant(QVariant(Graphic));
}

// Tells only whether a graphic is set: any non-null image shows (TBitmap).
QString TksGraphicProperty::ValueText() const
{
    return Graphic().isNull() ? QStringLiteral("(None)") : QStringLiteral("(TBitmap)");
}

// Only empty text has an effect, clearing the graphic; any other text typed into the row is
// ignored.
void TksGraphicProperty::ApplyText(const QString &Text)
{
    if (Text.isEmpty())
        AssignGraphic(QImage());
}

QString TksGraphicProperty::ClipboardFormat() const
{
    // MIME type used for the graphic on the clipboard.
    return QStringLiteral("image/png");
}

QString TksGraphicProperty::FileFilter() const
{
    // Filter list for loading and saving, taken from the picture dialog.
    return TksOIPictEd::PictureFilter();
}

void TksGraphicProperty::EditValue()
{
    TksOIPictEd dialog(QApplication::activeWindow());
    dialog.SetPicture(Graphic());
    if (ExecOIDialog(&dialog) != QDialog::Accepted)
        return;
    AssignGraphic(dialog.Picture());
    Modified();
}

// [SECTION] Component references

namespace {
// Follows parent links up to the root; a null object gives null.
QObject *TopOwner(QObject *Object)
{
    QObject *o = Object;
    while (o && o->parent())
        o = o->parent();
    return o;
}

// Searches the root's descendants, not the root itself, for named objects of the class or a
// subclass. Unnamed objects cannot be referred to by text and are skipped. A null root or class
// gives an empty list.
QList<QObject *> ComponentsOfClass(QObject *Root, const QMetaObject *Class)
{
    QList<QObject *> found;
    if (!Root || !Class)
        return found;
    const QList<QObject *> all = Root->findChildren<QObject *>();
    for (QObject *o : all)
        if (!o->objectName().isEmpty() && o->metaObject()->inherits(Class))
            found.append(o);
    return found;
}
} // namespace

bool TksComponentProperty::ValuesEqual() const
{
    // Equal when all instances point at the same object, compared by address.
    for (int i = 1; i < PropCount(); ++i)
        if (GetVariant(i).value<QObject *>() != GetVariant(0).value<QObject *>())
            return false;
    return true;
}

QString TksComponentProperty::ValueText() const
{
    const QObject *o = GetVariant().value<QObject *>();
    // A null reference shows as empty text.
    return o ? o->objectName() : QString();
}

void TksComponentProperty::EnumValues(const TksGetStrProc &Proc)
{
    // The search root is the inspector's component root or, without a designer, the first
    // instance's topmost parent.
    QObject *root = Designer() ? Designer()->ComponentRoot() : TopOwner(Instance());
    const QMetaObject *cls = Info().ClassType;
    // Offers only objects whose class name matches the property's class exactly, although
    // ComponentsOfClass also returns subclasses; ApplyText still accepts a subclass named by hand.
    for (QObject *o : ComponentsOfClass(root, cls))
        if (qstrcmp(o->metaObject()->className(), cls->className()) == 0)
            Proc(o->objectName());
}

// Empty text writes a null reference. Otherwise the first named descendant whose name matches
// case-insensitively is taken. It must inherit the property's class and convert to the property's
// exact pointer type, or EksPropertyError is thrown before any write.
void TksComponentProperty::ApplyText(const QString &Text)
{
    if (Text.trimmed().isEmpty()) {
        SetVariant(QVariant::fromValue<QObject *>(nullptr));
        return;
    }
    QObject *root = Designer() ? Designer()->ComponentRoot() : TopOwner(Instance());
    QObject *target = nullptr;
    for (QObject *o : ComponentsOfClass(root, &QObject::staticMetaObject))
        if (o->objectName().compare(Text.trimmed(), Qt::CaseInsensitive) == 0) {
            target = o;
            break;
        }
    if (!target || !target->metaObject()->inherits(Info().ClassType))
        throw EksPropertyError(InvalidPropertyValue);
    QVariant v = QVariant::fromValue(target);
    if (!v.convert(Info().MetaType))
        throw EksPropertyError(InvalidPropertyValue);
    SetVariant(v);
}

// [SECTION] Standard identifiers

namespace {
// Pairs a numeric value with the identifier shown for it. The tables are searched in order, so the
// first entry wins when two share a value or a name.
struct TIdent
{
    int Value;
    const char *Name;
};

const TIdent ColorIdentTable[] = {{clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"},
    {clOlive, "clOlive"}, {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"}, {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"}, {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"}, {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"}, {clMenu, "clMenu"}, {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"}, {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"}, {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"}, {clAppWorkSpace, "clAppWorkSpace"}, {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"}, {clBtnFace, "clBtnFace"}, {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"}, {clBtnText, "clBtnText"}, {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"}, {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"}, {clInfoBk, "clInfoBk"}, {clNone, "clNone"}, {clDefault, "clDefault"}};

// Values missing from the table, such as -5, show as plain numbers and are still accepted as typed
// integers.
const TIdent CursorIdentTable[] = {{0, "crDefault"}, {-1, "crNone"}, {-2, "crArrow"}, {-3, "crCross"},
    {-4, "crIBeam"}, {-6, "crSizeNESW"}, {-7, "crSizeNS"}, {-8, "crSizeNWSE"}, {-9, "crSizeWE"},
    {-10, "crUpArrow"}, {-11, "crHourGlass"}, {-12, "crDrag"}, {-13, "crNoDrop"}, {-14, "crHSplit"},
    {-15, "crVSplit"}, {-16, "crMultiDrag"}, {-17, "crSQLWait"}, {-18, "crNo"}, {-19, "crAppStart"},
    {-20, "crHelp"}, {-21, "crHandPoint"}, {-22, "crSizeAll"}};

const TIdent CharsetIdentTable[] = {{0, "ANSI_CHARSET"}, {1, "DEFAULT_CHARSET"}, {2, "SYMBOL_CHARSET"},
    {77, "MAC_CHARSET"}, {128, "SHIFTJIS_CHARSET"}, {129, "HANGEUL_CHARSET"}, {130, "JOHAB_CHARSET"},
    {134, "GB2312_CHARSET"}, {136, "CHINESEBIG5_CHARSET"}, {161, "GREEK_CHARSET"}, {162, "TURKISH_CHARSET"},
    {163, "VIETNAMESE_CHARSET"}, {177, "HEBREW_CHARSET"}, {178, "ARABIC_CHARSET"}, {186, "BALTIC_CHARSET"},
    {204, "RUSSIAN_CHARSET"}, {222, "THAI_CHARSET"}, {238, "EASTEUROPE_CHARSET"}, {255, "OEM_CHARSET"}};

// Indexed by value: entry i is the name of modal result i. The table must stay in value order with
// eleven entries, because the 0..10 checks below rely on it.
const char *const ModalResultNames[] = {"mrNone", "mrOk", "mrCancel", "mrAbort", "mrRetry", "mrIgnore",
    "mrYes", "mrNo", "mrAll", "mrNoToAll", "mrYesToAll"};

// Name for a value, or the decimal number when the table has none.
template<size_t N> QString IdentText(const TIdent (&Table)[N], int Value)
{
    for (const TIdent &i : Table)
        if (i.Value == Value)
            return QString::fromLatin1(i.Name);
    return QString::number(Value);
}

// Case-insensitive name lookup that ignores surrounding whitespace; Value is set only on success.
template<size_t N> bool IdentValue(const TIdent (&Table)[N], const QString &Text, int &Value)
{
    for (const TIdent &i : Table)
        if (Text.trimmed().compare(QLatin1String(i.Name), Qt::CaseInsensitive) == 0) {
            Value = i.Value;
            return true;
        }
    return false;
}

template<size_t N> QStringList IdentNames(const TIdent (&Table)[N])
{
    QStringList names;
    for (const TIdent &i : Table)
        names.append(QString::fromLatin1(i.Name));
    return names;
}
} // namespace

// Named colours show by identifier. Others show as $ and eight upper-case hex digits of the 32-bit
// value, so 255 shows as $000000FF.
QString ColorToIdentText(TColor Color)
{
    for (const TIdent &i : ColorIdentTable)
        if (i.Value == Color)
            return QString::fromLatin1(i.Name);
    // Colours without a name show as the hexadecimal number they are stored as.
    return QStringLiteral("$%1").arg(quint32(Color), 8, 16, QLatin1Char('0')).toUpper();
}

// Only identifiers are recognised here; hex and decimal text are left to the caller.
bool IdentToColorValue(const QString &Text, TColor &Color)
{
    int v = 0;
    if (!IdentValue(ColorIdentTable, Text, v))
        return false;
    Color = v;
    return true;
}

QStringList ColorIdents()
{
    return IdentNames(ColorIdentTable);
}

QStringList CursorIdents()
{
    return IdentNames(CursorIdentTable);
}

QStringList CharsetIdents()
{
    return IdentNames(CharsetIdentTable);
}

QStringList ModalResultIdents()
{
    QStringList names;
    for (const char *n : ModalResultNames)
        names.append(QString::fromLatin1(n));
    return names;
}

// A fixed list of suggested shortcuts: Ctrl+A to Ctrl+Z, F1 to F12 plain and with Ctrl, Shift and
// Shift+Ctrl, then eight editing keys. That makes 26 + 48 + 8 = 82 entries, all in the form
// TextToShortCut parses.
QStringList ShortCutTexts()
{
    QStringList list;
    for (char c = 'A'; c <= 'Z'; ++c)
        list << QStringLiteral("Ctrl+") + QLatin1Char(c);
    for (const char *prefix : {"", "Ctrl+", "Shift+", "Shift+Ctrl+"})
        for (int f = 1; f <= 12; ++f)
            list << QLatin1String(prefix) + QStringLiteral("F%1").arg(f);
    list << "Ins"
         << "Shift+Ins"
         << "Ctrl+Ins"
         << "Del"
         << "Shift+Del"
         << "Ctrl+Del"
         << "Alt+BkSp"
         << "Shift+Alt+BkSp";
    return list;
}

namespace {
// Short names for a few keys, matching the names TextToShortCut reads back; other keys use Qt's
// portable name.
QString KeyName(int Key)
{
    switch (Key) {
    case Qt::Key_Insert:
        return QStringLiteral("Ins");
    case Qt::Key_Delete:
        return QStringLiteral("Del");
    case Qt::Key_Backspace:
        return QStringLiteral("BkSp");
    case Qt::Key_Escape:
        return QStringLiteral("Esc");
    case Qt::Key_Return:
        return QStringLiteral("Enter");
    case Qt::Key_PageUp:
        return QStringLiteral("PgUp");
    case Qt::Key_PageDown:
        return QStringLiteral("PgDn");
    default:
        return QKeySequence(Key).toString(QKeySequence::PortableText);
    }
}
} // namespace

// Uses only the first key combination and writes modifiers in the fixed order Shift, Ctrl, Alt, so
// Ctrl+Shift+F2 comes out as Shift+Ctrl+F2. Modifiers other than these three are left out of the
// text.
QString ShortCutToText(const QKeySequence &Key)
{
    if (Key.isEmpty())
        return QString();
    const QKeyCombination k = Key[0];
    QString text;
    if (k.keyboardModifiers() & Qt::ShiftModifier)
        text += QStringLiteral("Shift+");
    if (k.keyboardModifiers() & Qt::ControlModifier)
        text += QStringLiteral("Ctrl+");
    if (k.keyboardModifiers() & Qt::AltModifier)
        text += QStringLiteral("Alt+");
    return text + KeyName(k.key());
}

// Parses the form ShortCutToText writes: modifiers joined by + with the key last. Empty text or
// (None) gives an empty sequence and success. Modifiers may come in any order and case; an unknown
// modifier or key returns false and leaves Key unchanged.
bool TextToShortCut(const QString &Text, QKeySequence &Key)
{
    const QString t = Text.trimmed();
    if (t.isEmpty() || t.compare(QLatin1String("(None)"), Qt::CaseInsensitive) == 0) {
        Key = QKeySequence();
        return true;
    }
    QStringList parts = t.split(u'+');
    // "Ctrl++" names the plus key.
    if (t.endsWith(QLatin1String("++"))) {
        // Splitting Ctrl++ gives Ctrl and two empty parts; dropping one and naming the last +
        // leaves Ctrl and +.
        parts.removeLast();
        parts.last() = QStringLiteral("+");
    }
    Qt::KeyboardModifiers mods;
    // Every part but the last is a modifier.
    for (int i = 0; i + 1 < parts.size(); ++i) {
        const QString m = parts.at(i).trimmed();
        if (m.compare(QLatin1String("Shift"), Qt::CaseInsensitive) == 0)
            mods |= Qt::ShiftModifier;
        else if (m.compare(QLatin1String("Ctrl"), Qt::CaseInsensitive) == 0)
            mods |= Qt::ControlModifier;
        else if (m.compare(QLatin1String("Alt"), Qt::CaseInsensitive) == 0)
            mods |= Qt::AltModifier;
        else
            return false;
    }
    const QString name = parts.constLast().trimmed();
    if (name.isEmpty())
        return false;
    static const QHash<QString, int> names = {{"ins", Qt::Key_Insert}, {"del", Qt::Key_Delete},
        {"bksp", Qt::Key_Backspace}, {"esc", Qt::Key_Escape}, {"enter", Qt::Key_Return},
        {"pgup", Qt::Key_PageUp}, {"pgdn", Qt::Key_PageDown}};
    // The short names are looked up in lower case first. Any other name must be one plain key in
    // Qt's portable text, such as F5 or A.
    int key = names.value(name.toLower(), 0);
    if (!key) {
        const QKeySequence seq = QKeySequence::fromString(name, QKeySequence::PortableText);
        // Rejects text that Qt reads as several keys or as carrying its own modifier, so all
        // modifiers come from the parts above.
        if (seq.count() != 1 || seq[0].keyboardModifiers() != Qt::NoModifier)
            return false;
        key = seq[0].key();
        if (key == Qt::Key_unknown)
            return false;
    }
    Key = QKeySequence(QKeyCombination(mods, Qt::Key(key)));
    return true;
}

QString TksColorProperty::ValueText() const
{
    return ColorToIdentText(TColor(GetOrdValue()));
}

void TksColorProperty::EnumValues(const TksGetStrProc &Proc)
{
    for (const QString &n : ColorIdents())
        Proc(n);
}

// Accepts three forms in order. An identifier comes first. Next is $ with hex digits, read as an
// unsigned 32-bit value and stored as signed, so $FF000000 becomes -16777216. Last is a decimal
// integer, through the integer editor and its range check.
void TksColorProperty::ApplyText(const QString &Text)
{
    TColor c = 0;
    if (IdentToColorValue(Text, c)) {
        SetOrdValue(c);
        return;
    }
    const QString t = Text.trimmed();
    if (t.startsWith(u'$')) {
        bool ok = false;
        const quint32 v = t.mid(1).toUInt(&ok, 16);
        if (!ok)
            throw EConvertError(Format("'%s' is not a valid integer value", {Text}));
        SetOrdValue(qint32(v));
        return;
    }
    TksIntegerProperty::ApplyText(Text);
}

// Custom colours are loaded before the dialog runs and saved after it closes, whether or not it
// was accepted; only acceptance writes the selected colour and raises Modified.
void TksColorProperty::EditValue()
{
    QColorDialog dialog(ColorToQColor(TColor(GetOrdValue())), QApplication::activeWindow());
    // The custom colours live with the user's settings, loaded and saved with each use.
    TRegistry reg;
    const QString key = QStringLiteral("/Software/Corvane/ObjectInspector/Custom Colors");
    if (reg.OpenKeyReadOnly(key)) {
        for (int i = 0; i < QColorDialog::customCount(); ++i) {
            // Each slot has a value name of Color plus a letter: slot 0 is ColorA, slot 1 is
            // ColorB, and so on.
            const QString name = QStringLiteral("Color") + QChar(u'A' + i);
            if (reg.ValueExists(name))
                QColorDialog::setCustomColor(i, QColor::fromRgb(QRgb(reg.ReadInteger(name))));
        }
        reg.CloseKey();
    }
    const int result = ExecOIDialog(&dialog);
    try {
        if (reg.OpenKey(key, true)) {
            for (int i = 0; i < QColorDialog::customCount(); ++i)
                reg.WriteInteger(
                    QStringLiteral("Color") + QChar(u'A' + i), qint32(QColorDialog::customColor(i).rgb()));
            reg.CloseKey();
        }
    } catch (const Exception &) {
        // Custom colours that cannot be kept are no reason to lose the chosen one.
    }
    if (result != QDialog::Accepted)
        return;
    SetOrdValue(QColorToColor(dialog.selectedColor()));
    Modified();
}

QString TksCursorProperty::ValueText() const
{
    return IdentText(CursorIdentTable, int(GetOrdValue()));
}

void TksCursorProperty::EnumValues(const TksGetStrProc &Proc)
{
    for (const QString &n : CursorIdents())
        Proc(n);
}

void TksCursorProperty::ApplyText(const QString &Text)
{
    int v = 0;
    if (IdentValue(CursorIdentTable, Text, v))
        SetOrdValue(v);
    else
        TksIntegerProperty::ApplyText(Text);
}

QString TksFontCharsetProperty::ValueText() const
{
    return IdentText(CharsetIdentTable, int(GetOrdValue()));
}

void TksFontCharsetProperty::EnumValues(const TksGetStrProc &Proc)
{
    for (const QString &n : CharsetIdents())
        Proc(n);
}

void TksFontCharsetProperty::ApplyText(const QString &Text)
{
    int v = 0;
    if (IdentValue(CharsetIdentTable, Text, v))
        SetOrdValue(v);
    else
        TksIntegerProperty::ApplyText(Text);
}

QString TksModalResultProperty::ValueText() const
{
    // Values 0 to 10 index ModalResultNames directly, so 1 shows mrOk; any other value shows as
    // its number.
    const qint64 v = GetOrdValue();
    return v >= 0 && v <= 10 ? QString::fromLatin1(ModalResultNames[v]) : QString::number(v);
}

void TksModalResultProperty::EnumValues(const TksGetStrProc &Proc)
{
    for (const char *n : ModalResultNames)
        Proc(QString::fromLatin1(n));
}

// A name maps to its index in the table; text that is not a name is parsed as an integer and
// range-checked.
void TksModalResultProperty::ApplyText(const QString &Text)
{
    for (int i = 0; i <= 10; ++i)
        if (Text.trimmed().compare(QLatin1String(ModalResultNames[i]), Qt::CaseInsensitive) == 0) {
            SetOrdValue(i);
            return;
        }
    TksIntegerProperty::ApplyText(Text);
}

QString TksShortCutProperty::ValueText() const
{
    // The stored ordinal is a combined key value; 0 means no shortcut and shows (None).
    const qint64 v = GetOrdValue();
    return v == 0 ? QStringLiteral("(None)") : ShortCutToText(QKeySequence(int(v)));
}

void TksShortCutProperty::EnumValues(const TksGetStrProc &Proc)
{
    // (None) is offered first, so the shortcut can be cleared from the pick list.
    Proc(QStringLiteral("(None)"));
    for (const QString &s : ShortCutTexts())
        Proc(s);
}

// Writes the first key's combined value, or 0 for an empty sequence; SetOrdValue turns it back
// into a key sequence.
void TksShortCutProperty::ApplyText(const QString &Text)
{
    QKeySequence key;
    if (!TextToShortCut(Text, key))
        throw EksPropertyError(InvalidPropertyValue);
    SetOrdValue(key.isEmpty() ? 0 : key[0].toCombined());
}

// [SECTION] Registration

namespace {
// One editor registration. It matches by PropertyClass when that is set and by the PropertyType
// name otherwise; ObjectClass or ObjectClassName limits the objects, and a non-empty PropertyName
// limits it to one property.
struct TEditorRegistration
{
    QByteArray PropertyType;
    const QMetaObject *PropertyClass = nullptr;
    const QMetaObject *ObjectClass = nullptr;
    QByteArray ObjectClassName;
    QString PropertyName;
    const TksPropertyEditorClass *Editor;
};

// Ties an editor class, and through InheritsFrom its descendants, to the row class used to show
// it.
struct TRowRegistration
{
    const TksPropertyEditorClass *Editor;
    const QMetaObject *Row;
};

// The lists are function-local statics, so registrations made during other static initialisation
// still find them built.
QList<TEditorRegistration> &EditorRegistrations()
{
    static QList<TEditorRegistration> list;
    return list;
}

QList<TRowRegistration> &RowRegistrations()
{
    static QList<TRowRegistration> list;
    return list;
}

// Custom lookups consulted before any registration; the first one to return a class wins.
QList<TksPropertyEditorFinder> &Finders()
{
    static QList<TksPropertyEditorFinder> list;
    return list;
}

// Object test for a registration. When ObjectClass is set it uses meta-object inheritance; when
// only the name is set it compares names along the superclass chain. When neither is set it is
// true, even for a null object.
bool ObjectIsA(const QObject *Object, const TEditorRegistration &R)
{
    if (R.ObjectClass)
        return Object && Object->metaObject()->inherits(R.ObjectClass);
    if (!R.ObjectClassName.isEmpty()) {
        for (const QMetaObject *m = Object ? Object->metaObject() : nullptr; m; m = m->superClass())
            if (R.ObjectClassName == m->className())
                return true;
        return false;
    }
    return true;
}

bool HasObjectClass(const TEditorRegistration &R)
{
    return R.ObjectClass || !R.ObjectClassName.isEmpty();
}

// Fallback editor by kind when no registration matches. Kinds without an entry, such as records
// and dynamic arrays, get none, and GetComponentProperties then leaves the property out.
const TksPropertyEditorClass *DefaultEditor(TksTypeKind Kind)
{
    switch (Kind) {
    case tkInteger:
        return &TksIntegerProperty::StaticClass();
    case tkChar:
        return &TksCharProperty::StaticClass();
    case tkEnumeration:
        return &TksEnumProperty::StaticClass();
    case tkFloat:
        return &TksFloatProperty::StaticClass();
    case tkString:
    case tkLString:
    case tkWString:
        return &TksStringProperty::StaticClass();
    case tkSet:
        return &TksSetProperty::StaticClass();
    case tkClass:
        return &TksClassProperty::StaticClass();
    case tkInt64:
        return &TksInt64Property::StaticClass();
    case tkWChar:
    case tkVariant:
        return &TksPropertyEditor::StaticClass();
    default:
        return nullptr;
    }
}

// Optional hook run in place of QDialog::exec, set through SetOIDialogExec.
TksDialogExec &DialogExec()
{
    static TksDialogExec exec;
    return exec;
}
} // namespace

// Registrations are prepended, so the newest is met first when FindPropertyEditor searches. It
// keeps the first match, so among equally specific registrations the newest wins.
void RegisterPropertyEditor(const QByteArray &PropertyType, const QMetaObject *ObjectClass,
    const QString &PropertyName, const TksPropertyEditorClass &EditorClass)
{
    EditorRegistrations().prepend({PropertyType, nullptr, ObjectClass, {}, PropertyName, &EditorClass});
}

void RegisterPropertyEditor(const QByteArray &PropertyType, const QByteArray &ObjectClassName,
    const QString &PropertyName, const TksPropertyEditorClass &EditorClass)
{
    EditorRegistrations().prepend(
        {PropertyType, nullptr, nullptr, ObjectClassName, PropertyName, &EditorClass});
}

void RegisterPropertyEditorForClass(const QMetaObject *PropertyClass, const QMetaObject *ObjectClass,
    const QString &PropertyName, const TksPropertyEditorClass &EditorClass)
{
    EditorRegistrations().prepend({{}, PropertyClass, ObjectClass, {}, PropertyName, &EditorClass});
}

// Row registrations are also prepended, so RowClassFor scans them newest first.
void RegisterInspectorRowClass(const TksPropertyEditorClass &EditorClass, const QMetaObject *RowClass)
{
    RowRegistrations().prepend({&EditorClass, RowClass});
}

// Finders are appended and asked in the order they were added.
void AddPropertyEditorFinder(TksPropertyEditorFinder Finder)
{
    Finders().append(std::move(Finder));
}

// Picks the editor class for one property of an object, asking the finders first. Otherwise each
// registration must match the type (by class inheritance for PropertyClass registrations, which
// only class properties can meet, else by exact type name), the object and, if given, the property
// name ignoring case. The first match is kept; a later match replaces it only if it adds an object
// class or a property name the kept one lacks. With no match, the kind's default applies.
const TksPropertyEditorClass *FindPropertyEditor(const QObject *Object, const TksPropInfo &Info)
{
    for (const TksPropertyEditorFinder &f : std::as_const(Finders()))
        if (const TksPropertyEditorClass *c = f(Object, Info))
            return c;
    const TEditorRegistration *kept = nullptr;
    for (const TEditorRegistration &r : std::as_const(EditorRegistrations())) {
        bool typeMatches = false;
        if (r.PropertyClass)
            typeMatches = Info.Kind == tkClass && Info.ClassType && Info.ClassType->inherits(r.PropertyClass);
        else
            typeMatches = r.PropertyType == Info.TypeName;
        if (!typeMatches || !ObjectIsA(Object, r))
            continue;
        if (!r.PropertyName.isEmpty()
            && r.PropertyName.compare(QString::fromLatin1(Info.Name), Qt::CaseInsensitive) != 0)
            continue;
        if (!kept || (!HasObjectClass(*kept) && HasObjectClass(r))
            || (kept->PropertyName.isEmpty() && !r.PropertyName.isEmpty()))
            kept = &r;
    }
    if (kept)
        return kept->Editor;
    return DefaultEditor(Info.Kind);
}

// Attributes decide first: a value list gives a pick row, a dialog gives a button row. Otherwise
// registrations covering this editor class or an ancestor are scanned newest first; an exact match
// stops the scan, and without one the oldest covering registration wins. With no registration at
// all, a plain text row is used.
const QMetaObject *RowClassFor(const TksPropertyEditor *Editor)
{
    const TksPropertyAttributes a = Editor->Attributes();
    if (a & paValueList)
        return &TksInspectorTextPickRow::staticMetaObject;
    if (a & paDialog)
        return &TksInspectorTextButtonRow::staticMetaObject;
    const TksPropertyEditorClass &cls = Editor->EditorClass();
    const QMetaObject *row = nullptr;
    for (const TRowRegistration &r : std::as_const(RowRegistrations())) {
        if (!cls.InheritsFrom(r.Editor))
            continue;
        row = r.Row;
        if (r.Editor == &cls)
            break;
    }
    return row ? row : &TksInspectorTextRow::staticMetaObject;
}

// Hands Proc one new editor for each property the first object publishes that every other object
// also has, with the same name ignoring case, the same type name and the same editor class. A
// property is skipped when it has no editor, cannot be read, or is read-only and not a class. With
// several objects, editors lacking paMultiSelect are skipped too. Proc receives ownership of each
// editor.
void GetComponentProperties(
    const QList<QObject *> &Objects, const TksGetPropEditProc &Proc, TksObjectInspector *Designer)
{
    if (Objects.isEmpty() || !Objects.constFirst())
        return;
    const int n = int(Objects.size());
    struct TCandidate
    {
        TksPropInfoPtr Info;
        const TksPropertyEditorClass *Editor;
    };
    QList<TCandidate> candidates;
    const QList<TksPropInfoPtr> props = PublishedProperties(Objects.constFirst()->metaObject());
    // The walk goes backwards with prepending, which leaves the candidates in the sorted order of
    // PublishedProperties.
    for (int i = int(props.size()) - 1; i >= 0; --i) {
        const TksPropInfoPtr &p = props.at(i);
        if (p->Kind == tkUnknown || p->Kind == tkMethod)
            continue;
        const TksPropertyEditorClass *editor = FindPropertyEditor(Objects.constFirst(), *p);
        if (!editor || !p->Readable || (p->Kind != tkClass && !p->Writable))
            continue;
        if (n > 1) {
            // A throwaway instance asks the editor class for its attributes, which only an
            // instance can report.
            std::unique_ptr<TksPropertyEditor> probe(editor->Create());
            if (!(probe->Attributes() & paMultiSelect))
                continue;
        }
        candidates.prepend({p, editor});
    }
    for (const TCandidate &c : std::as_const(candidates)) {
        QList<TksPropInstance> instances {{Objects.constFirst(), c.Info}};
        bool shared = true;
        // For each further object, the first property with the same name and type name decides. A
        // different editor drops the candidate; the same editor adds that object's own TksPropInfo
        // as an instance.
        for (int k = 1; k < n && shared; ++k) {
            shared = false;
            for (const TksPropInfoPtr &q : PublishedProperties(Objects.at(k)->metaObject())) {
                if (QString::fromLatin1(q->Name).compare(
                        QString::fromLatin1(c.Info->Name), Qt::CaseInsensitive)
                        != 0
                    || q->TypeName != c.Info->TypeName)
                    continue;
                if (FindPropertyEditor(Objects.at(k), *q) != c.Editor)
                    break;
                instances.append({Objects.at(k), q});
                shared = true;
                break;
            }
        }
        if (!shared)
            continue;
        // An editor is created only once every object shares the property. Instances follow the
        // order of Objects, so instance 0 is the first object.
        TksPropertyEditor *editor = c.Editor->Create();
        editor->Initialize(instances, Designer);
        Proc(editor);
    }
}

void SetOIDialogExec(TksDialogExec Exec)
{
    DialogExec() = std::move(Exec);
}

// Every inspector dialog goes through here, so one hook changes how all of them run; without a
// hook it is a plain modal exec.
int ExecOIDialog(QDialog *Dialog)
{
    if (DialogExec())
        return DialogExec()(Dialog);
    return Dialog->exec();
}

// Runs once per process: a static flag makes every later call, such as one from each further
// inspector, do nothing. The type names are those PropInfoOf assigns or AliasFor derives.
void RegisterStandardPropertyEditors()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterPropertyEditor(
        "TColor", static_cast<const QMetaObject *>(nullptr), {}, TksColorProperty::StaticClass());
    RegisterPropertyEditor(
        "TFont", static_cast<const QMetaObject *>(nullptr), {}, TksFontProperty::StaticClass());
    RegisterPropertyEditor(
        "TFontCharset", static_cast<const QMetaObject *>(nullptr), {}, TksFontCharsetProperty::StaticClass());
    RegisterPropertyEditor(
        "TFontName", static_cast<const QMetaObject *>(nullptr), {}, TksFontNameProperty::StaticClass());
    RegisterPropertyEditor(
        "TCursor", static_cast<const QMetaObject *>(nullptr), {}, TksCursorProperty::StaticClass());
    // The one registration limited by object class name and property name, so within that class it
    // takes priority for FileName over the editor the String type would otherwise get.
    RegisterPropertyEditor("String", QByteArray("TMediaPlayer"), QStringLiteral("FileName"),
        TksMPFilenameProperty::StaticClass());
    RegisterPropertyEditor(
        "TCaption", static_cast<const QMetaObject *>(nullptr), {}, TksCaptionProperty::StaticClass());
    // Class-based registrations match any class property whose class inherits the given one.
    RegisterPropertyEditorForClass(
        &TComponent::staticMetaObject, nullptr, {}, TksComponentProperty::StaticClass());
    // Widgets act as components too (docks, controls a bar hosts).
    RegisterPropertyEditorForClass(
        &QWidget::staticMetaObject, nullptr, {}, TksComponentProperty::StaticClass());
    RegisterPropertyEditor("TComponentName", static_cast<const QMetaObject *>(nullptr), {},
        TksComponentNameProperty::StaticClass());
    RegisterPropertyEditor(
        "TImeName", static_cast<const QMetaObject *>(nullptr), {}, TksImeNameProperty::StaticClass());
    RegisterPropertyEditor(
        "TModalResult", static_cast<const QMetaObject *>(nullptr), {}, TksModalResultProperty::StaticClass());
    RegisterPropertyEditor(
        "TShortCut", static_cast<const QMetaObject *>(nullptr), {}, TksShortCutProperty::StaticClass());
    RegisterPropertyEditor(
        "TTabOrder", static_cast<const QMetaObject *>(nullptr), {}, TksTabOrderProperty::StaticClass());
    RegisterPropertyEditor(
        "TDate", static_cast<const QMetaObject *>(nullptr), {}, TksDateProperty::StaticClass());
    RegisterPropertyEditor(
        "TTime", static_cast<const QMetaObject *>(nullptr), {}, TksTimeProperty::StaticClass());
    RegisterPropertyEditor(
        "TDateTime", static_cast<const QMetaObject *>(nullptr), {}, TksDateTimeProperty::StaticClass());
    RegisterPropertyEditor(
        "Boolean", static_cast<const QMetaObject *>(nullptr), {}, TksBoolProperty::StaticClass());
    RegisterPropertyEditor(
        "TStrings", static_cast<const QMetaObject *>(nullptr), {}, TksStringsProperty::StaticClass());
    RegisterPropertyEditor(
        "TPicture", static_cast<const QMetaObject *>(nullptr), {}, TksPictureProperty::StaticClass());
    RegisterPropertyEditor(
        "TBitmap", static_cast<const QMetaObject *>(nullptr), {}, TksGraphicProperty::StaticClass());

    // Row classes per editor; an editor without an entry here uses the row of a registered
    // ancestor, as RowClassFor chooses it.
    RegisterInspectorRowClass(TksCaptionProperty::StaticClass(), &TksInspectorTextRow::staticMetaObject);
    RegisterInspectorRowClass(TksColorProperty::StaticClass(), &TksInspectorTextPickRow::staticMetaObject);
    RegisterInspectorRowClass(
        TksComponentNameProperty::StaticClass(), &TksInspectorTextRow::staticMetaObject);
    RegisterInspectorRowClass(
        TksComponentProperty::StaticClass(), &TksInspectorTextPickRow::staticMetaObject);
    RegisterInspectorRowClass(TksCursorProperty::StaticClass(), &TksInspectorTextPickRow::staticMetaObject);
    RegisterInspectorRowClass(TksDateProperty::StaticClass(), &TksInspectorTextDateRow::staticMetaObject);
    RegisterInspectorRowClass(TksDateTimeProperty::StaticClass(), &TksInspectorTextRow::staticMetaObject);
    RegisterInspectorRowClass(
        TksFontCharsetProperty::StaticClass(), &TksInspectorTextPickRow::staticMetaObject);
    RegisterInspectorRowClass(TksFontNameProperty::StaticClass(), &TksInspectorTextPickRow::staticMetaObject);
    RegisterInspectorRowClass(TksFontProperty::StaticClass(), &TksInspectorTextRow::staticMetaObject);
    RegisterInspectorRowClass(TksIntegerProperty::StaticClass(), &TksInspectorTextSpinRow::staticMetaObject);
    RegisterInspectorRowClass(TksImeNameProperty::StaticClass(), &TksInspectorTextRow::staticMetaObject);
    RegisterInspectorRowClass(
        TksModalResultProperty::StaticClass(), &TksInspectorTextPickRow::staticMetaObject);
    RegisterInspectorRowClass(TksMPFilenameProperty::StaticClass(), &TksInspectorTextRow::staticMetaObject);
    RegisterInspectorRowClass(
        TksPictureProperty::StaticClass(), &TksInspectorTextButtonRow::staticMetaObject);
    RegisterInspectorRowClass(TksShortCutProperty::StaticClass(), &TksInspectorTextPickRow::staticMetaObject);
    RegisterInspectorRowClass(
        TksStringsProperty::StaticClass(), &TksInspectorTextButtonRow::staticMetaObject);
    RegisterInspectorRowClass(TksTabOrderProperty::StaticClass(), &TksInspectorTextSpinRow::staticMetaObject);
    RegisterInspectorRowClass(TksTimeProperty::StaticClass(), &TksInspectorTextTimeRow::staticMetaObject);
}

// [SECTION] Object inspector

TksObjectInspector::TksObjectInspector(QWidget *AParent)
    : TCustomksInspectorControl(AParent)
{
    // Registers the standard editors before any object is inspected; the once-only guard makes
    // this cheap for each further inspector.
    RegisterStandardPropertyEditors();
}

TksObjectInspector::~TksObjectInspector()
{
    // Disconnects first, so the inspected object's destruction cannot reach InspectedDestroyed
    // while this inspector is being torn down.
    disconnect(FDestroyedConnection);
}

QObject *TksObjectInspector::ComponentRoot() const
{
    // An explicitly set root wins; otherwise it is the inspected object's topmost parent, which
    // may be the object itself or null.
    if (FComponentRoot)
        return FComponentRoot;
    return TopOwner(FInspected);
}

TksPropertyEditor *TksObjectInspector::EditorOf(const TksInspectorRow *Row) const
{
    // Each row owns its editor as an attachment; the cast gives null for rows whose attachment is
    // something else.
    return Row ? dynamic_cast<TksPropertyEditor *>(Row->Attachment()) : nullptr;
}

// Follows a dotted caption path from the top level down, so Font.Size finds the Size row under the
// Font row. Each step takes the first caption that matches case-insensitively, and any missing
// step gives null.
TksInspectorRow *TksObjectInspector::RowOfProperty(const QString &Path) const
{
    const QStringList parts = Path.split(u'.');
    const TksInspectorNode *parent = nullptr;
    TksInspectorRow *found = nullptr;
    for (const QString &part : parts) {
        found = nullptr;
        const int count = parent ? parent->Count() : RootCount();
        for (int i = 0; i < count; ++i) {
            const TksInspectorNode *n = parent ? parent->Items(i) : RootNodes(i);
            TksInspectorRow *row = RowOf(n);
            if (row && row->Caption().compare(part, Qt::CaseInsensitive) == 0) {
                found = row;
                parent = n;
                break;
            }
        }
        if (!found)
            return nullptr;
    }
    return found;
}

// Rebuilds all rows for a new object inside one BeginUpdate/EndUpdate pair. The focused row's
// caption is remembered before the rows are cleared, and the first row with that caption gets
// focus again afterwards; otherwise the first top-level node does. Setting the same object again
// does nothing.
void TksObjectInspector::SetInspectedComponent(QObject *Value)
{
    if (Value == FInspected)
        return;
    BeginUpdate();
    QString selected;
    if (FInspected || RowCount() > 0) {
        if (TksInspectorRow *row = FocusedRow())
            selected = row->Caption();
        HideEditor();
        ClearRows();
    }
    // The old object's destroyed signal must stop reaching this inspector before FInspected
    // changes.
    disconnect(FDestroyedConnection);
    FInspected = Value;
    if (Value) {
        FDestroyedConnection
            = connect(Value, &QObject::destroyed, this, &TksObjectInspector::InspectedDestroyed);
        // The path starts with the inspected object, so a property that points back to it is not
        // expanded.
        QList<const QObject *> path {Value};
        GetComponentProperties(
            {Value}, [&](TksPropertyEditor *editor) { AddRows(editor, nullptr, 0, path); }, this);
    }
    TksInspectorNode *focus = RootCount() > 0 ? RootNodes(0) : nullptr;
    if (!selected.isEmpty()) {
        for (int i = 0; i < RowCount(); ++i)
            if (Rows(i)->Caption().compare(selected, Qt::CaseInsensitive) == 0 && Rows(i)->Node()) {
                focus = Rows(i)->Node();
                break;
            }
    }
    SetFocusedNode(focus);
    SetTopIndex(0);
    EndUpdate();
}

void TksObjectInspector::InspectedDestroyed()
{
    // The object is gone: its rows may not read from it again.
    FInspected = nullptr;
    BeginUpdate();
    HideEditor();
    ClearRows();
    EndUpdate();
}

// Turns one editor into a row and, for sub-properties, child rows. The editor is owned from the
// start, so an early return, such as OnFilterProperty rejecting the name, deletes it. Once the row
// exists, the row owns the editor as its attachment. An error from ValueText becomes the row text
// instead of stopping the build.
void TksObjectInspector::AddRows(
    TksPropertyEditor *Editor, TksInspectorRow *Parent, int Depth, QList<const QObject *> &Path)
{
    std::unique_ptr<TksPropertyEditor> owned(Editor);
    const QString name = Editor->PropertyName();
    bool accept = true;
    if (OnFilterProperty)
        OnFilterProperty(this, name, accept);
    if (!accept)
        return;
    const TksPropertyAttributes attributes = Editor->Attributes();
    TksInspectorRow *row = AddRow(RowClassFor(Editor));
    row->SetCaption(name);
    QString text;
    try {
        text = Editor->ValueText();
    } catch (const std::exception &e) {
        text = QString::fromUtf8(e.what());
    }
    if (auto *textRow = qobject_cast<TksInspectorTextRow *>(row))
        textRow->SetText(text);
    row->SetMaxLength(Editor->EditLimit());
    // Rows with sub-properties are read-only, because their value is edited through the child
    // rows.
    row->SetReadOnly(bool(attributes & (paSubProperties | paReadOnly)));
    if (auto *pick = qobject_cast<TksInspectorTextPickRow *>(row))
        pick->SetItems(Editor->ValueList());
    // Without a parent node the row stays at the top level.
    if (Parent && Parent->Node())
        MoveNode(row->Node(), Parent->Node(), namAddChild);
    // Ownership moves to the row, which keeps Editor alive for the sub-property walk below.
    row->SetAttachment(std::unique_ptr<TksRowAttachment>(owned.release()));
    if (!(attributes & paSubProperties))
        return;
    // Objects that hold one another would nest without end: an object already on the way
    // down is not opened again, nor anything deeper than a few levels.
    QObject *held = nullptr;
    // Only a class property with a class type and an instance yields a held object. For value
    // types such as fonts, held stays null and only the depth limit applies. Top-level rows have
    // depth 0, so at most four nested levels are built below them.
    if (Editor->Info().Kind == tkClass && Editor->Info().ClassType && Editor->Instance())
        held = Editor->Info().Read(Editor->Instance()).value<QObject *>();
    if (Depth >= 4 || (held && Path.contains(held)))
        return;
    // The object stays on the path only while its own sub-properties are built, so sibling
    // properties may still show the same object.
    if (held)
        Path.append(held);
    Editor->EnumSubProperties([&](TksPropertyEditor *sub) { AddRows(sub, row, Depth + 1, Path); });
    if (held)
        Path.removeLast();
}

// Re-reads every text row from its editor after an edit that may have changed several properties;
// an editor that throws shows its message as the text.
void TksObjectInspector::RefreshRows()
{
    for (int i = 0; i < RowCount(); ++i) {
        auto *row = qobject_cast<TksInspectorTextRow *>(Rows(i));
        TksPropertyEditor *editor = EditorOf(row);
        if (!row || !editor)
            continue;
        try {
            row->SetText(editor->ValueText());
        } catch (const std::exception &e) {
            row->SetText(QString::fromUtf8(e.what()));
        }
    }
}

// Applies a committed row text through the editor, with FApplying blocking re-entry while the
// write runs. On failure it tries to write the old text back, ignoring a second failure, puts the
// old text in the row and rethrows. Only success raises Modified and refreshes all rows.
void TksObjectInspector::RowEdited(TksInspectorRow *Row)
{
    TksPropertyEditor *editor = EditorOf(Row);
    auto *row = qobject_cast<TksInspectorTextRow *>(Row);
    if (!editor || !row || FApplying)
        return;
    const QString old = editor->ValueText();
    FApplying = true;
    try {
        editor->ApplyText(row->Text());
    } catch (...) {
        try {
            editor->ApplyText(old);
        } catch (...) { }
        row->SetText(old);
        FApplying = false;
        throw;
    }
    FApplying = false;
    editor->Modified();
    RefreshRows();
}

// Live update while typing, only for editors with paAutoUpdate and only from a text in-place
// editor. A failed write is rethrown without restoring anything. On success, the other rows are
// refreshed directly, skipping this one, so the text being typed is not replaced.
void TksObjectInspector::RowValueChanged(TksInspectorRow *Row)
{
    TksPropertyEditor *editor = EditorOf(Row);
    auto *text = qobject_cast<TksInplaceTextEdit *>(Editor());
    if (!editor || !text || !(editor->Attributes() & paAutoUpdate) || FApplying)
        return;
    FApplying = true;
    try {
        editor->ApplyText(text->Text());
    } catch (...) {
        FApplying = false;
        throw;
    }
    FApplying = false;
    editor->Modified();
    // Other rows may show the value too (a caption and a name that follows it).
    for (int i = 0; i < RowCount(); ++i)
        if (Rows(i) != Row)
            if (auto *r = qobject_cast<TksInspectorTextRow *>(Rows(i)); r && EditorOf(r))
                r->SetText(EditorOf(r)->ValueText());
}

// Runs the editor's own edit (a dialog or the cycle through values) and then refreshes all rows.
// An open in-place editor is cancelled afterwards, so its text is not written back over the new
// value.
void TksObjectInspector::RunEditValue(TksInspectorRow *Row)
{
    TksPropertyEditor *editor = EditorOf(Row);
    if (!editor)
        return;
    editor->EditValue();
    RefreshRows();
    if (EditedNode() && Editor()) {
        // The editor shows what the dialog or the cycle chose.
        CancelEditor();
    }
}

// Acts only for editors with a value list or a dialog. Dialog editors raise Modified themselves;
// for value-list cycling it is raised here, and only when the shown text actually changed.
void TksObjectInspector::RowEditValue(TksInspectorRow *Row)
{
    TksPropertyEditor *editor = EditorOf(Row);
    if (!editor || !(editor->Attributes() & (paDialog | paValueList)))
        return;
    const QString before = editor->ValueText();
    RunEditValue(Row);
    if (editor->ValueText() != before && !(editor->Attributes() & paDialog))
        editor->Modified();
}

void TksObjectInspector::RowButtonClick(TksInspectorRow *Row)
{
    // Runs the edit whatever the attributes are, and leaves Modified to the editor.
    RunEditValue(Row);
}

// Rows with children and category rows draw their caption in bold.
bool TksObjectInspector::CaptionBold(const TksInspectorNode *Node) const
{
    return Node->HasChildren() || NodeIsCategory(Node);
}
