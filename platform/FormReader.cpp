/*
 * Implements the name-to-factory registry and a JSON form reader. A Reader walks a definition
 * depth first. It puts each object into the loading state, sets its properties through meta-object
 * lookup, creates children through registered factories, and records object references as fixups.
 * Once the whole tree is read, it resolves the fixups by name and then ends loading on every
 * object it began. The JSON-to-property conversion lives in free functions that both the reader
 * and TFormReader::SetProperty use.
 */
#include "platform/FormReader.h"

#include "platform/Collection.h"
#include "platform/Colors.h"
#include "platform/Component.h"
#include "platform/Format.h"

#include <QFile>
#include <QFont>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeySequence>
#include <QMetaProperty>
#include <QWidget>

namespace {
// A function-local static, built on first use, so registrations made while other statics are being
// initialised find the map already constructed.
QHash<QString, TComponentFactory> &factories()
{
    static QHash<QString, TComponentFactory> map;
    return map;
}

const QHash<QString, TColor> &colorNames()
{
    // Keys are matched case-sensitively. The same names serve both integer properties and QColor
    // properties in convertValue.
    static const QHash<QString, TColor> names = {
        {"clBlack", clBlack},
        {"clMaroon", clMaroon},
        {"clGreen", clGreen},
        {"clOlive", clOlive},
        {"clNavy", clNavy},
        {"clPurple", clPurple},
        {"clTeal", clTeal},
        {"clGray", clGray},
        {"clSilver", clSilver},
        {"clRed", clRed},
        {"clLime", clLime},
        {"clYellow", clYellow},
        {"clBlue", clBlue},
        {"clFuchsia", clFuchsia},
        {"clAqua", clAqua},
        {"clWhite", clWhite},
        {"clNone", clNone},
        {"clDefault", clDefault},
        {"clBtnFace", clBtnFace},
        {"clBtnShadow", clBtnShadow},
        {"clBtnHighlight", clBtnHighlight},
        {"clBtnText", clBtnText},
        {"clWindow", clWindow},
        {"clWindowText", clWindowText},
        {"clHighlight", clHighlight},
        {"clHighlightText", clHighlightText},
        {"clGrayText", clGrayText},
        {"clMenu", clMenu},
        {"clMenuText", clMenuText},
        {"clInfoBk", clInfoBk},
        {"clInfoText", clInfoText},
        {"clActiveCaption", clActiveCaption},
        {"clInactiveCaption", clInactiveCaption},
        {"clCaptionText", clCaptionText},
        {"clAppWorkSpace", clAppWorkSpace},
        {"cl3DDkShadow", cl3DDkShadow},
        {"cl3DLight", cl3DLight},
    };
    return names;
}

// A reference property whose target is given by name. It is kept until every component exists, so
// a reference may name a component that is read later; where is the path used in error messages.
struct Fixup
{
    QObject *object;
    QMetaProperty property;
    QString target;
    QString where;
};

class Reader
{
public:
    explicit Reader(QObject *root)
        : FRoot(root)
    { }

    // The root's name comes from the definition only when it has none yet. Fixups resolve after
    // the whole tree is read, so forward references work, and loading ends last, so objects leave
    // the loading state only after every reference has been set.
    void run(const QJsonObject &definition)
    {
        begin(FRoot);
        if (definition.contains("name") && FRoot->objectName().isEmpty())
            setName(FRoot, definition.value("name").toString());
        readObject(FRoot, definition, qobject_cast<QWidget *>(FRoot));
        resolveFixups();
        endAll();
    }

    // Search order: the root's own name (case-insensitive), then names recorded during this read
    // (stored lower-cased, so also case-insensitive), then a recursive objectName search under the
    // root, which is case-sensitive. An empty name always gives null.
    QObject *lookup(const QString &name) const
    {
        if (name.isEmpty())
            return nullptr;
        if (FRoot->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return FRoot;
        if (QObject *o = FNames.value(name.toLower()))
            return o;
        return FRoot->findChild<QObject *>(name);
    }

    static void setValue(QObject *object, const QMetaProperty &property, const QJsonValue &value,
        const QString &where, QList<Fixup> *fixups,
        const std::function<QObject *(const QString &)> &lookupFn);

private:
    // Components, and widgets that act as components by offering invokable BeginLoading()
    // and EndLoading(), stay in the loading state until the whole definition is read.
    void begin(QObject *object)
    {
        if (auto *c = qobject_cast<TComponent *>(object)) {
            // A component that is already loading was put in that state elsewhere, so this reader
            // neither begins it again nor ends it.
            if (!c->IsLoading()) {
                c->BeginLoading();
                FLoading.append(object);
            }
        } else if (object->metaObject()->indexOfMethod("BeginLoading()") >= 0
            && object->metaObject()->indexOfMethod("EndLoading()") >= 0 && !FLoading.contains(object)) {
            QMetaObject::invokeMethod(object, "BeginLoading", Qt::DirectConnection);
            FLoading.append(object);
        }
    }

    void endAll()
    {
        // Ends objects in the order they were begun: the root first, then components in creation
        // order.
        for (QObject *o : std::as_const(FLoading)) {
            if (auto *c = qobject_cast<TComponent *>(o))
                c->EndLoading();
            else
                QMetaObject::invokeMethod(o, "EndLoading", Qt::DirectConnection);
        }
    }

    static void setName(QObject *object, const QString &name)
    {
        if (auto *c = qobject_cast<TComponent *>(object))
            c->SetName(name);
        else
            object->setObjectName(name);
    }

    void readObject(QObject *object, const QJsonObject &definition, QWidget *container)
    {
        // Error paths use the object's name, or its class name when it has none.
        const QString where = object->objectName().isEmpty()
            ? QString::fromLatin1(object->metaObject()->className())
            : object->objectName();
        readProperties(object, definition.value("properties").toObject(), where);
        const QJsonValue children = definition.value("children");
        // A missing children key reads as an empty list; any other non-array value is an error.
        if (!children.isUndefined() && !children.isArray())
            throw EReadError(Format("Error reading %s: children must be a list", {where}));
        // Children of a widget use that widget as their container; children of a non-widget
        // inherit the container passed down to it.
        QWidget *childContainer
            = qobject_cast<QWidget *>(object) ? qobject_cast<QWidget *>(object) : container;
        for (const QJsonValue &child : children.toArray()) {
            if (!child.isObject())
                throw EReadError(Format("Error reading %s: a child must be an object", {where}));
            readChild(child.toObject(), childContainer);
        }
    }

    void readChild(const QJsonObject &definition, QWidget *container)
    {
        const QString className = definition.value("class").toString();
        const QString name = definition.value("name").toString();
        const TComponentFactory factory = FindComponentFactory(className);
        if (!factory)
            throw EReadError(Format("Class %s not found", {className}));
        // Widgets live in the nearest widget; everything else belongs to the root.
        QObject *owner = FRoot;
        QObject *object = factory(owner);
        if (auto *widget = qobject_cast<QWidget *>(object)) {
            if (container && widget->parentWidget() != container)
                widget->setParent(container);
        }
        // Begun before it is named, so naming and every property assignment happen in the loading
        // state.
        begin(object);
        try {
            if (!name.isEmpty()) {
                setName(object, name);
                // Stored lower-cased so that lookup finds it whatever case a reference uses.
                FNames.insert(name.toLower(), object);
            }
        } catch (const Exception &e) {
            // If naming throws, the new object is deleted and the error is rethrown as EReadError,
            // with the child's name in the message.
            delete object;
            throw EReadError(Format("Error reading %s: %s", {name, e.Message()}));
        }
        // readObject swaps in the child itself as container if the child is a widget.
        readObject(object, definition, container);
    }

    void readProperties(QObject *object, const QJsonObject &properties, const QString &where)
    {
        const QMetaObject *meta = object->metaObject();
        for (auto it = properties.begin(); it != properties.end(); ++it) {
            // Keys are looked up exactly through the meta-object, so an unknown or misspelt key
            // fails the read.
            const int index = meta->indexOfProperty(it.key().toLatin1().constData());
            if (index < 0)
                throw EReadError(
                    Format("Error reading %s.%s: Property %s does not exist", {where, it.key(), it.key()}));
            const QMetaProperty property = meta->property(index);
            const QString at = where + u'.' + it.key();
            // Collection properties are filled item by item rather than assigned.
            if (isCollection(property)) {
                readCollection(object, property, it.value(), at);
                continue;
            }
            // Passing the fixup list defers object references instead of resolving them now.
            setValue(object, property, it.value(), at, &FFixups, {});
        }
    }

    static bool isCollection(const QMetaProperty &property)
    {
        const QMetaType type = property.metaType();
        // Only QObject-pointer properties whose pointee class derives from TCollection count as
        // collections; any other pointer property is treated as a reference.
        if (!(type.flags() & QMetaType::PointerToQObject))
            return false;
        const QMetaObject *meta = type.metaObject();
        return meta && meta->inherits(&TCollection::staticMetaObject);
    }

    void readCollection(
        QObject *object, const QMetaProperty &property, const QJsonValue &value, const QString &where)
    {
        auto *collection = qobject_cast<TCollection *>(property.read(object).value<QObject *>());
        if (!collection)
            throw EReadError(Format("Error reading %s: the collection does not exist", {where}));
        if (!value.isArray())
            throw EReadError(Format("Error reading %s: Invalid property value", {where}));
        // The collection is cleared first, so the items in the definition replace any existing
        // ones. The catch makes sure EndUpdate runs before an error escapes.
        collection->BeginUpdate();
        try {
            collection->Clear();
            int i = 0;
            for (const QJsonValue &item : value.toArray()) {
                if (!item.isObject())
                    throw EReadError(Format("Error reading %s[%d]: Invalid property value", {where, i}));
                TCollectionItem *created = collection->Add();
                // Item paths read like Bars[0], so an error points at the failing item.
                readProperties(created, item.toObject(), Format("%s[%d]", {where, i}));
                ++i;
            }
        } catch (...) {
            collection->EndUpdate();
            throw;
        }
        collection->EndUpdate();
    }

    void resolveFixups()
    {
        for (const Fixup &f : std::as_const(FFixups)) {
            QObject *target = lookup(f.target);
            if (!target)
                throw EReadError(Format(
                    "Error reading %s: Invalid property value (no component named %s)", {f.where, f.target}));
            // The target must derive from the property's pointee class. A name that resolves to an
            // object of an unrelated class fails here with a message naming the wanted class.
            const QMetaObject *wanted = f.property.metaType().metaObject();
            if (wanted && !target->metaObject()->inherits(wanted))
                throw EReadError(Format("Error reading %s: %s is not a %s",
                    {f.where, f.target, QString::fromLatin1(wanted->className())}));
            QVariant v = QVariant::fromValue(target);
            // convert turns the plain QObject* variant into the property's exact pointer type
            // before the write.
            if (!v.convert(f.property.metaType()) || !f.property.write(f.object, v))
                throw EReadError(Format("Error reading %s: Invalid property value", {f.where}));
        }
    }

    QObject *FRoot;
    QHash<QString, QObject *> FNames;
    QList<Fixup> FFixups;
    QList<QObject *> FLoading;
};

// Numbers pass through unchecked. A string may hold several keys separated by '|', and an array
// lists keys. Keys are trimmed and ORed together, so "opA | opB", with opA=1 and opB=4, gives 5.
QVariant enumValue(const QMetaProperty &property, const QJsonValue &value, bool *ok)
{
    const QMetaEnum e = property.enumerator();
    *ok = true;
    if (value.isDouble())
        return value.toInt();
    QStringList keys;
    if (value.isArray()) {
        for (const QJsonValue &k : value.toArray())
            keys.append(k.toString());
    } else if (value.isString()) {
        keys = value.toString().split(u'|', Qt::SkipEmptyParts);
    } else {
        *ok = false;
        return {};
    }
    // A plain enum needs exactly one key. An empty string yields no keys: for a plain enum that
    // fails here, and for a flag it gives 0.
    if (!e.isFlag() && keys.size() != 1) {
        *ok = false;
        return {};
    }
    int result = 0;
    for (const QString &key : std::as_const(keys)) {
        bool found = false;
        const int v = e.keyToValue(key.trimmed().toLatin1().constData(), &found);
        if (!found) {
            *ok = false;
            return {};
        }
        result |= v;
    }
    return result;
}

// *ok reports whether the JSON value suits the property type. setValue then converts the returned
// variant to the exact type.
QVariant convertValue(const QMetaProperty &property, const QJsonValue &value, bool *ok)
{
    *ok = true;
    if (property.isEnumType())
        return enumValue(property, value, ok);
    const int type = property.metaType().id();
    switch (type) {
    case QMetaType::Bool:
        *ok = value.isBool();
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Char:
    case QMetaType::SChar:
        if (value.isString()) {
            // Colours are ints too: accept their names.
            const auto it = colorNames().find(value.toString());
            if (it != colorNames().end())
                return QVariant(qlonglong(*it));
            *ok = false;
            return {};
        }
        *ok = value.isDouble() && value.toDouble() == double(qlonglong(value.toDouble()));
        return QVariant(qlonglong(value.toDouble()));
    case QMetaType::Double:
    case QMetaType::Float:
        *ok = value.isDouble();
        return value.toDouble();
    case QMetaType::QString:
        *ok = value.isString();
        return value.toString();
    case QMetaType::QByteArray: {
        // Binary properties are written as base64 text.
        if (!value.isString()) {
            *ok = false;
            return {};
        }
        // AbortOnBase64DecodingErrors makes malformed text fail instead of being partly decoded.
        const auto decoded = QByteArray::fromBase64Encoding(
            value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        *ok = bool(decoded);
        return *decoded;
    }
    case QMetaType::QStringList: {
        QStringList list;
        *ok = value.isArray();
        for (const QJsonValue &v : value.toArray())
            list.append(v.toString());
        return list;
    }
    case QMetaType::QKeySequence:
        *ok = value.isString();
        // PortableText is Qt's platform-neutral spelling, so "Ctrl+O" parses the same way on every
        // platform.
        return QKeySequence(value.toString(), QKeySequence::PortableText);
    case QMetaType::QColor: {
        if (value.isString()) {
            const auto it = colorNames().find(value.toString());
            if (it != colorNames().end())
                return ColorToQColor(*it);
            QColor c(value.toString());
            *ok = c.isValid();
            return c;
        }
        *ok = value.isDouble();
        // A number is taken as a TColor value and converted the same way as a named colour.
        return ColorToQColor(TColor(value.toInt()));
    }
    case QMetaType::QFont: {
        if (!value.isObject()) {
            *ok = false;
            return {};
        }
        const QJsonObject o = value.toObject();
        // Absent keys keep the defaults: with no size key the font keeps its default size, and
        // missing style keys read as false. If both size keys are present, pointSize is applied
        // last.
        QFont font(o.value("family").toString());
        if (o.contains("pixelSize"))
            font.setPixelSize(o.value("pixelSize").toInt());
        if (o.contains("pointSize"))
            font.setPointSize(o.value("pointSize").toInt());
        font.setBold(o.value("bold").toBool());
        font.setItalic(o.value("italic").toBool());
        font.setUnderline(o.value("underline").toBool());
        font.setStrikeOut(o.value("strikeOut").toBool());
        return font;
    }
    default:
        // Any other type receives the JSON value's own variant, and setValue's convert decides
        // whether it fits.
        return value.toVariant();
    }
}

void Reader::setValue(QObject *object, const QMetaProperty &property, const QJsonValue &value,
    const QString &where, QList<Fixup> *fixups, const std::function<QObject *(const QString &)> &lookupFn)
{
    // Read-only properties fail the read instead of being skipped.
    if (!property.isWritable())
        throw EReadError(Format("Error reading %s: the property cannot be written", {where}));
    if (property.metaType().flags() & QMetaType::PointerToQObject) {
        // Null or an empty string clears a reference by writing a null pointer of the property's
        // type.
        if (value.isNull() || (value.isString() && value.toString().isEmpty())) {
            property.write(object, QVariant(property.metaType()));
            return;
        }
        if (!value.isString())
            throw EReadError(Format("Error reading %s: Invalid property value", {where}));
        // During a full read the reference is deferred. From SetProperty, which passes no fixup
        // list, it is resolved at once through the caller's lookup, and a missing lookup or an
        // unknown name fails.
        if (fixups) {
            fixups->append({object, property, value.toString(), where});
            return;
        }
        QObject *target = lookupFn ? lookupFn(value.toString()) : nullptr;
        QVariant v = QVariant::fromValue(target);
        if (!target || !v.convert(property.metaType()) || !property.write(object, v))
            throw EReadError(Format("Error reading %s: Invalid property value", {where}));
        return;
    }
    bool ok = false;
    QVariant v = convertValue(property, value, &ok);
    // Enum values are written as the int from enumValue, without conversion. Other values are
    // converted to the property's type first, which also narrows integers.
    if (ok && property.isEnumType())
        ok = property.write(object, v);
    else if (ok) {
        if (!v.convert(property.metaType()))
            ok = false;
        else
            ok = property.write(object, v);
    }
    if (!ok)
        throw EReadError(Format("Error reading %s: Invalid property value", {where}));
}
} // namespace

void RegisterComponentFactory(const QString &ClassName, TComponentFactory Factory)
{
    factories().insert(ClassName, std::move(Factory));
}

// Keys are case-sensitive; an unknown name yields an empty factory.
TComponentFactory FindComponentFactory(const QString &ClassName)
{
    return factories().value(ClassName);
}

bool IsComponentClassRegistered(const QString &ClassName)
{
    return factories().contains(ClassName);
}

void TFormReader::Read(QObject *Root, const QJsonObject &Definition)
{
    // A fresh Reader for each call, so names, fixups and loading lists never carry over from one
    // read to the next.
    Reader(Root).run(Definition);
}

void TFormReader::Read(QObject *Root, const QByteArray &Definition)
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(Definition, &error);
    if (error.error != QJsonParseError::NoError)
        throw EReadError(
            Format("Invalid form definition at offset %d: %s", {error.offset, error.errorString()}));
    if (!doc.isObject())
        throw EReadError(QStringLiteral("Invalid form definition: the top level must be an object"));
    Read(Root, doc.object());
}

void TFormReader::ReadFile(QObject *Root, const QString &Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        throw EReadError(Format("Cannot open form definition %s", {Path}));
    Read(Root, file.readAll());
}

void TFormReader::SetProperty(QObject *Object, const QString &Name, const QJsonValue &Value,
    const std::function<QObject *(const QString &)> &Lookup)
{
    const int index = Object->metaObject()->indexOfProperty(Name.toLatin1().constData());
    if (index < 0)
        throw EReadError(Format("Property %s does not exist", {Name}));
    // The property name itself serves as the path in error messages.
    Reader::setValue(Object, Object->metaObject()->property(index), Value, Name, nullptr, Lookup);
}
