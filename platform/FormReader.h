#pragma once
// Form definitions: text resources that describe a form's components and their published
// properties, read by one generic reader that creates registered classes by name and sets
// their Q_PROPERTYs through the meta-object system.
//
// The format is JSON. One object per component:
//
//   {
//     "class": "TksBarManager",            registered class name (ignored for the root)
//     "name": "BarManager1",               the component's Name
//     "properties": {
//       "Style": "bmsFlat",                enumeration value by name
//       "Options": ["opA", "opB"],         a set (Q_FLAG) as names, or "opA|opB"
//       "Images": "BarManagerImages",      a reference to another component, by name
//       "Color": "clBtnFace",              a colour by name, or "#RRGGBB", or a number
//       "Font": {"family": "Tahoma", "pixelSize": 11, "bold": true},
//       "ShortCut": "Ctrl+O",
//       "Data": "AAECAw==",                 a binary property as base64
//       "Bars": [ { "Caption": "Main Menu", "ItemLinks": [ {"Item": "biFileOpen"} ] } ]
//     },                                    a collection: one property object per item
//     "children": [ ... ]                   components this one contains
//   }
//
// References resolve after the whole definition is read, so they may point forward. Every
// TComponent read is in the loading state from its creation until the end of the read, when
// Loaded() runs once for each, in creation order. Children that are widgets get the nearest
// widget of the definition as their parent; other components are owned by the root.

#include "platform/Exceptions.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <functional>
#include <type_traits>

class QWidget;

using TComponentFactory = std::function<QObject *(QObject *AOwner)>;

// Makes a class creatable by name from definitions. Registering a name twice replaces it.
void RegisterComponentFactory(const QString &ClassName, TComponentFactory Factory);
TComponentFactory FindComponentFactory(const QString &ClassName);
bool IsComponentClassRegistered(const QString &ClassName);

template<class T>
void RegisterComponentClass(const QString &ClassName = QString::fromLatin1(T::staticMetaObject.className()))
{
    RegisterComponentFactory(ClassName, [](QObject *owner) -> QObject * {
        if constexpr (std::is_base_of_v<QWidget, T>)
            return new T(qobject_cast<QWidget *>(owner));
        else
            return new T(owner);
    });
}

class TFormReader
{
public:
    // Reads Definition into Root: Root's own properties, then its children, then references.
    // Raises EReadError naming the component and property that could not be read.
    static void Read(QObject *Root, const QByteArray &Definition);
    static void Read(QObject *Root, const QJsonObject &Definition);
    // Reads a definition from a file or a Qt resource path (":/forms/main.json").
    static void ReadFile(QObject *Root, const QString &Path);

    // Sets one property from a definition value, for callers that apply parts of a definition
    // themselves (a reset, say). References are resolved through Lookup.
    static void SetProperty(QObject *Object, const QString &Name, const QJsonValue &Value,
        const std::function<QObject *(const QString &)> &Lookup);
};
