/*
 * Tests TFormReader::Read, which builds components into a given owner from a JSON form definition.
 * Each entry under "children" names a registered class, a component name and properties, and each
 * value is converted according to the property's type: enum and flag names, colour names, key
 * sequences, component references by name and collections given as lists of property objects.
 * References may name components defined later in the text, and the objects stay inside a loading
 * bracket while they are read, so that Loaded runs once after the whole definition. Bad input
 * raises EReadError, whose message says where reading failed.
 */
#include "platform/Collection.h"
#include "platform/Colors.h"
#include "platform/Component.h"
#include "platform/FormReader.h"

#include <QKeySequence>
#include <QTest>

// A small component family standing for what forms hold: enums, sets, references,
// collections whose items refer to components.
class TTestWidgetLike : public TComponent
{
    Q_OBJECT
public:
    using TComponent::TComponent;
};

// A collection item holding a component reference and a flag, so a definition can give items that
// refer to components by name.
class TTestLink : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(TComponent *Item READ Item WRITE SetItem)
    Q_PROPERTY(bool BeginGroup MEMBER FBeginGroup)
public:
    using TCollectionItem::TCollectionItem;
    TComponent *Item() const { return FItem; }
    void SetItem(TComponent *Value) { FItem = Value; }
    TComponent *FItem = nullptr;
    bool FBeginGroup = false;
};

class TTestLinks : public TOwnedCollection<TTestLink>
{
    Q_OBJECT
public:
    using TOwnedCollection<TTestLink>::TOwnedCollection;
};

// Carries one property of each kind the reader converts: string, integer, enum, flags, a colour
// held as an integer, key sequence, component reference and owned collection.
class TTestComponent : public TComponent
{
    Q_OBJECT
public:
    enum TTestStyle { tsStandard, tsEnhanced, tsFlat };
    // Q_ENUM records the value names, so "tsFlat" can be read by name and "tsNone" is rejected.
    Q_ENUM(TTestStyle)
    enum TTestOption { toA = 1, toB = 2, toC = 4 };
    // Registered as flags so that a list of names, or a single name, combines into one value, as
    // the definition for first shows.
    Q_DECLARE_FLAGS(TTestOptions, TTestOption)
    Q_FLAG(TTestOptions)

private:
    // moc reads Q_PROPERTY whatever the access section, so these properties remain writable
    // through the meta-object system.
    Q_PROPERTY(QString Caption MEMBER FCaption)
    Q_PROPERTY(int Size MEMBER FSize)
    Q_PROPERTY(TTestStyle Style MEMBER FStyle)
    Q_PROPERTY(TTestOptions Options READ Options WRITE SetOptions)
    Q_PROPERTY(int Color MEMBER FColor)
    Q_PROPERTY(QKeySequence ShortCut MEMBER FShortCut)
    Q_PROPERTY(TTestComponent *Partner MEMBER FPartner)
    Q_PROPERTY(TTestLinks *Links READ Links)

public:
    // The component makes its own Links collection as its child, so the property is never null.
    explicit TTestComponent(QObject *AOwner = nullptr)
        : TComponent(AOwner)
        , FLinks(new TTestLinks(this))
    { }
    // Links has no WRITE: the reader fills the existing collection rather than assigning a new
    // one.
    TTestLinks *Links() const { return FLinks; }
    TTestOptions Options() const { return FOptions; }
    void SetOptions(TTestOptions Value) { FOptions = Value; }

    QString FCaption;
    int FSize = 0;
    TTestStyle FStyle = tsStandard;
    TTestOptions FOptions;
    int FColor = 0;
    QKeySequence FShortCut;
    TTestComponent *FPartner = nullptr;
    TTestLinks *FLinks;
    bool loadingWhenPartnerSet = false;
    int loadedCalls = 0;

protected:
    // Counts the calls so tests can check that Loaded ran exactly once after reading.
    void Loaded() override
    {
        TComponent::Loaded();
        ++loadedCalls;
    }
};

// A non-component (as widgets are) that asks for the loading bracket.
class TTestLoadingWidget : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TTestComponent *Partner READ Partner WRITE SetPartner)
public:
    // Being Q_INVOKABLE, the constructor can be called through the meta-object to create the
    // object by class name, and BeginLoading and EndLoading can likewise be invoked by name.
    Q_INVOKABLE explicit TTestLoadingWidget(QObject *AOwner = nullptr)
        : QObject(AOwner)
    { }
    // loading counts the open brackets, and ended counts the brackets closed.
    Q_INVOKABLE void BeginLoading() { ++loading; }
    Q_INVOKABLE void EndLoading()
    {
        --loading;
        ++ended;
    }
    TTestComponent *Partner() const { return FPartner; }
    // Records whether a loading bracket was open when the reference was set.
    void SetPartner(TTestComponent *Value)
    {
        FPartner = Value;
        partnerSetWhileLoading = loading > 0;
    }
    TTestComponent *FPartner = nullptr;
    int loading = 0;
    int ended = 0;
    bool partnerSetWhileLoading = false;
};

class tst_FormReader : public QObject
{
    Q_OBJECT
private slots:
    // Registration lets a definition name these classes under "class", TTestLoadingWidget included
    // although it is not a TComponent.
    void initTestCase()
    {
        RegisterComponentClass<TTestComponent>();
        RegisterComponentClass<TTestWidgetLike>();
        RegisterComponentClass<TTestLoadingWidget>();
    }

    void objectsOfferingTheLoadingBracketGetIt()
    {
        TComponent form;
        // Partner names "c", which is defined after w, so the reference is resolved only once both
        // objects exist.
        TFormReader::Read(&form, QByteArray(R"({"children": [
            {"class": "TTestLoadingWidget", "name": "w", "properties": {"Partner": "c"}},
            {"class": "TTestComponent", "name": "c"} ]})"));
        auto *w = form.findChild<TTestLoadingWidget *>("w");
        QVERIFY(w);
        QVERIFY(w->FPartner);
        QVERIFY(w->partnerSetWhileLoading); // references land before the bracket closes
        // loading back at 0 with ended at 1 shows one bracket, opened once and closed once.
        QCOMPARE(w->loading, 0);
        QCOMPARE(w->ended, 1);
    }

    void readsPropertiesChildrenAndForwardReferences()
    {
        TComponent form;
        // Options appears both as a list of names and as one name, Color as a colour name, and
        // each object under Links becomes one collection item.
        TFormReader::Read(&form, QByteArray(R"({
            "name": "frmTest",
            "children": [
              { "class": "TTestComponent", "name": "first",
                "properties": { "Caption": "&Open...", "Size": 23, "Style": "tsFlat",
                                "Options": ["toA", "toC"], "Color": "clBtnFace",
                                "ShortCut": "Ctrl+O", "Partner": "second",
                                "Links": [ {"Item": "second", "BeginGroup": true}, {"Item": "first"} ] } },
              { "class": "TTestComponent", "name": "second", "properties": { "Options": "toB" } }
            ] })"));
        QCOMPARE(form.Name(), QString("frmTest"));
        auto *first = qobject_cast<TTestComponent *>(form.FindComponent("first"));
        auto *second = qobject_cast<TTestComponent *>(form.FindComponent("second"));
        QVERIFY(first && second);
        QCOMPARE(first->FCaption, QString("&Open..."));
        QCOMPARE(first->FSize, 23);
        QCOMPARE(first->FStyle, TTestComponent::tsFlat);
        // toA | toC combines 1 and 4 into 5.
        QCOMPARE(int(first->FOptions), int(TTestComponent::toA | TTestComponent::toC));
        QCOMPARE(second->FOptions, TTestComponent::TTestOptions(TTestComponent::toB));
        QCOMPARE(first->FColor, int(clBtnFace));
        QCOMPARE(first->FShortCut, QKeySequence(Qt::CTRL | Qt::Key_O));
        // Partner names second, defined after first: a forward reference.
        QCOMPARE(first->FPartner, second);
        QCOMPARE(first->Links()->Count(), 2);
        QCOMPARE(first->Links()->Items(0)->Item(), second);
        QVERIFY(first->Links()->Items(0)->FBeginGroup);
        // An item may refer to the very component that owns the collection.
        QCOMPARE(first->Links()->Items(1)->Item(), first);
        // Loaded ran once for each, after the whole definition.
        QCOMPARE(first->loadedCalls, 1);
        QCOMPARE(second->loadedCalls, 1);
        QVERIFY(!first->IsLoading());
    }

    // Each row pairs a bad definition with a fragment its error message must contain; errors in a
    // property name the component and the property, as in x.Nope.
    void badDefinitionsRaiseWithWhere_data()
    {
        QTest::addColumn<QByteArray>("definition");
        QTest::addColumn<QString>("message");
        QTest::newRow("not json") << QByteArray("{ nope") << "Invalid form definition at offset";
        QTest::newRow("top level list") << QByteArray("[]") << "the top level must be an object";
        QTest::newRow("unknown class")
            << QByteArray(R"({"children":[{"class":"TNoSuch","name":"x"}]})") << "Class TNoSuch not found";
        QTest::newRow("unknown property")
            << QByteArray(R"({"children":[{"class":"TTestComponent","name":"x","properties":{"Nope":1}}]})")
            << "Error reading x.Nope: Property Nope does not exist";
        QTest::newRow("bad enum name") << QByteArray(
            R"({"children":[{"class":"TTestComponent","name":"x","properties":{"Style":"tsNone"}}]})")
                                       << "Error reading x.Style: Invalid property value";
        QTest::newRow("string for an integer") << QByteArray(
            R"({"children":[{"class":"TTestComponent","name":"x","properties":{"Size":"big"}}]})")
                                               << "Error reading x.Size: Invalid property value";
        QTest::newRow("dangling reference") << QByteArray(
            R"({"children":[{"class":"TTestComponent","name":"x","properties":{"Partner":"ghost"}}]})")
                                            << "no component named ghost";
        // w exists but is a TTestWidgetLike, while Partner takes only a TTestComponent.
        QTest::newRow("reference of the wrong class")
            << QByteArray(R"({"children":[{"class":"TTestComponent","name":"x","properties":{"Partner":"w"}},
                                         {"class":"TTestWidgetLike","name":"w"}]})")
            << "w is not a TTestComponent";
        // Two children named x under the same form clash.
        QTest::newRow("duplicate names") << QByteArray(
            R"({"children":[{"class":"TTestComponent","name":"x"},{"class":"TTestComponent","name":"x"}]})")
                                         << "A component named x already exists";
        QTest::newRow("collection not a list")
            << QByteArray(R"({"children":[{"class":"TTestComponent","name":"x","properties":{"Links":{}}}]})")
            << "Error reading x.Links: Invalid property value";
    }
    // The full message is shown when the fragment is missing, to make a failure easy to read.
    void badDefinitionsRaiseWithWhere()
    {
        QFETCH(QByteArray, definition);
        QFETCH(QString, message);
        TComponent form;
        try {
            TFormReader::Read(&form, definition);
            // Reached only if Read returned without raising.
            QFAIL("no exception");
        } catch (const EReadError &e) {
            QVERIFY2(e.Message().contains(message), qPrintable(e.Message()));
        }
    }
};

QTEST_MAIN(tst_FormReader)
#include "tst_FormReader.moc"
